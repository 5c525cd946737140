#include "startup/LBM_Common.h"

#include "platform/ArchivoEnDisco.h"
#include "platform/CarpetaPrograma.h"
#include "platform/ErrVB.h"
#include "platform/VB.h"

#include <QDir>

namespace LBM_Common {

QString RutaArchivoBases() { return CarpetaPrograma::Archivo(QStringLiteral("BASES.TXT")); }

void RegistraBaseEnLista(const QString& Nombre, const QString& DbName, const QString& Usuario,
                         const QString& Password, const QString& Servidor, const QString& Alternativo,
                         bool EsOracle)
{
    // Passwords stay out of the file: whoever picks the entry types it.
    Q_UNUSED(Password);
    QString sufijo;
    if (!Alternativo.isEmpty())
        sufijo = QLatin1Char('/') + Alternativo + QLatin1Char(':') + gPuertoBases;
    else if (!gPuertoBases.isEmpty())
        sufijo = QLatin1Char(':') + gPuertoBases;
    QString servidor = Servidor;
    if (EsOracle)
        servidor = QLatin1Char('#') + servidor;
    if (vb::Trim(gArchivoBases).isEmpty())
        gArchivoBases = RutaArchivoBases();

    const QString linea = vb::Trim(Nombre) + QLatin1Char(',') + vb::Trim(DbName) + QLatin1Char(',')
        + vb::Trim(Usuario) + QLatin1Char(',') + QLatin1Char(',') + vb::Trim(servidor) + sufijo
        + QStringLiteral("\r\n");
    // Only to a file (a pipe or a folder under the name is refused without
    // waiting for it), the line synced before it counts as written.
    const ArchivoEnDisco::Resultado r = ArchivoEnDisco::Agrega(gArchivoBases, vb::AAnsi(linea), true);
    if (!r.ok())
        throw ErrVB(ErrVB::PermisoDenegado,
                    QStringLiteral("No se pudo escribir la lista de conexiones %1: %2")
                        .arg(QDir::toNativeSeparators(gArchivoBases), r.Motivo()),
                    QStringLiteral("RegistraBaseEnLista"));
}

} // namespace LBM_Common
