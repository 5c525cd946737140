#pragma once
// The quick lookup by table name: knows, for the suite's code tables, which
// column to show and which to return, and runs the lookup driver on them.
#include <QString>

namespace Def_QConsulta {

// The column rules alone (first matching rule sets the three columns; Tabla
// may be renamed). False when no rule knows the name.
bool ReglaColumnas(QString& Tabla, QString& CamposMostrados, QString& CampoDevuelto, QString& CampoExtra);

// On return CampoDevuelto holds the chosen value ("" when nothing was chosen),
// except without mask file and with Mostrar false, when no lookup runs.
void ConsultaPorTabla(QString& Tabla, QString& CamposMostrados, QString& CampoDevuelto, QString& CampoExtra,
                      bool Mostrar, QString& Where);

} // namespace Def_QConsulta
