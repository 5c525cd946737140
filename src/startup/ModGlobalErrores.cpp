// ModGlobal: the central error box (ManejoError) and the failed-script table AUX_ERR.
#include "startup/ModGlobal.h"
#include "startup/ModGlobalInterno.h"

#include "platform/ArchivoEnDisco.h"

#include "platform/Equipo.h"
#include "platform/Operador.h"
#include "platform/LiteralTsql.h"

#include <QDateTime>
#include <QFile>

namespace ModGlobal {
using namespace interno;

// =====================================================================
// Central error box and failed-script table
// =====================================================================
namespace {
QString respuestaEnPalabra(int r)
{
    switch (r) {
    case vb::vbCancel: return QStringLiteral("Cancelar");
    case vb::vbAbort: return QStringLiteral("Abortar");
    case vb::vbRetry: return QStringLiteral("Reintentar");
    case vb::vbIgnore: return QStringLiteral("Ignorar");
    case vb::vbYes: return QStringLiteral("Sí");
    case vb::vbNo: return QStringLiteral("No");
    default: return QString();
    }
}

// The server refused a value too long for its column (8152; 2628 names the column).
bool Truncado(AdoConnection& cnn)
{
    for (int i = 0; i < cnn.Errors().Count(); ++i) {
        const int n = cnn.Errors().Item(i).NativeError;
        if (n == 8152 || n == 2628)
            return true;
    }
    return false;
}
} // namespace

int ManejoError(const ErrVB& ErrObj, const QVariant& Botones, const QVariant& Rutina)
{
    QString carpeta = Trim(qEnvironmentVariable("TEMP"));
    if (carpeta.isEmpty())
        carpeta = Equipo::CarpetaTemporal();
    carpeta = Utilidades::CarpetaConBarra(carpeta);
    if (!carpeta.endsWith(QLatin1Char('/')) && !carpeta.endsWith(QLatin1Char('\\')))
        carpeta += QLatin1Char('/');
    const QString archivo = carpeta + QStringLiteral("DVERR.LOG");

    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(ErrObj.Number)
        + QStringLiteral(") ") + Trim(ocultaClaves(ErrObj.Description));
    const QString parteRutina = Rutina.isNull() ? QString() : QStringLiteral(" - ") + Rutina.toString();
    const QString titulo = ErrObj.Source + parteRutina + QStringLiteral(" Aviso al operador!!! - 2 ");

    if (ErrObj.Number == 0)
        return 0;

    const int estilo = Botones.isNull() ? (vb::vbAbortRetryIgnore | vb::vbCritical) : Botones.toInt();
    // A failed read of an action was told and logged where it failed.
    if (ErrObj.Dicha)
        return Utilidades::CajaDeError(ErrObj, mensaje, estilo, titulo);
    // The log tells the button pressed, which may not be the answer the caller gets.
    int pulsado = 0;
    const int respuesta = Utilidades::CajaDeError(ErrObj, mensaje, estilo, titulo, &pulsado);

    ignora([&] {
        const QDateTime ahora = QDateTime::currentDateTime();
        const QString linea = ahora.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ')
            + ahora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ") + Trim(parteRutina)
            + QStringLiteral(" Mensaje ") + Trim(mensaje) + QStringLiteral(" Respondió : ")
            + respuestaEnPalabra(pulsado) + kCRLF;
        // Only to a file, never through a link (the temporary folder is everyone's).
        ArchivoEnDisco::Agrega(archivo, vb::AAnsi(linea), false);
    });
    return respuesta;
}

bool GrabarErrorAux(const QString& SQL, QString& Proceso, long long NroError, const QString& Descripcion)
{
    if (Proceso.isEmpty())
        Proceso = NombreEjecutable();
    AdoRecordset rs;
    bool grabada = false;
    try {
        // Opened on the connection itself: a failure here is passed over without a box.
        rs.Open(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), gDB().gCnn, ado::adOpenDynamic,
                ado::adLockOptimistic);
        // Within the suite's widths (Proceso 100, PC and Usuario 50): a value too long would lose the row.
        // The description is the suite's first 250 characters, whatever bytes they take.
        rs.AddNew();
        rs.Fields().Item(QStringLiteral("Proceso")).setValue(LiteralTsql::CabeEn(Proceso, 100));
        rs.Fields().Item(QStringLiteral("Fecha"))
            .setValue(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm")));
        rs.Fields().Item(QStringLiteral("Error")).setValue(NroError);
        const QString descripcion = LiteralTsql::PrimerosCaracteres(ocultaClaves(Descripcion), 250);
        rs.Fields().Item(QStringLiteral("Descripcion")).setValue(descripcion);
        rs.Fields().Item(QStringLiteral("SQL")).setValue(ocultaClaves(SQL));
        rs.Fields().Item(QStringLiteral("PC")).setValue(LiteralTsql::CabeEn(Equipo::NombrePC(), 50));
        rs.Fields().Item(QStringLiteral("Usuario")).setValue(LiteralTsql::CabeEn(gDB().gUsuario, 50));
        try {
            rs.Update();
        } catch (const std::exception&) {
            // A column that counts bytes (a UTF-8 collation) may not hold 250 accented characters: the
            // row goes once more with what of them fits its 250 bytes, rather than not at all.
            if (!Truncado(gDB().gCnn) || LiteralTsql::CabeEn(descripcion, 250) == descripcion)
                throw;
            rs.Fields().Item(QStringLiteral("Descripcion")).setValue(LiteralTsql::CabeEn(descripcion, 250));
            rs.Update();
        }
        grabada = true;
    } catch (const std::exception&) {
        ignora([&] { rs.CancelUpdate(); });
    }
    ignora([&] { gDB().CierraRecordset(rs); });
    return grabada;
}

bool GrabarErrorAux(const QString& SQL, const QString& Proceso, long long NroError, const QString& Descripcion)
{
    QString copia = Proceso;
    return GrabarErrorAux(SQL, copia, NroError, Descripcion);
}

} // namespace ModGlobal
