#include "BaseDePrueba.h"
