#pragma once
// The configurable lookup driver. The start-up fills these fields before any
// lookup runs; the dialogs themselves come with the lookup subsystem.
#include <QString>

class Lib_ClsCons3
{
public:
    // Connection text the lookup dialog uses for its own queries.
    QString gConnString;
    // A bare table or view name takes its columns and filter from the mask file.
    bool gUsarMascarasConsultas = false;
    // Full path of the mask file "consultas.dvk".
    QString gRutaMascaraConsultas;
};
