#pragma once
// Fixture of the voucher search tests: the demo database as the program's main
// connection, and a scripted operator.
#include "../common/PruebaDemoConectada.h"

class PruebaConsComprobantes : public PruebaDemoConectada {};
