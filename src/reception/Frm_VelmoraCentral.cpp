// The optional connection to a central server.
#include "reception/Frm_Velmora.h"

#include "data/DB_Dll.h"
#include "platform/FalloDeLectura.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

// The server counts as present when TPV_SERVER has any non-blank text.
bool Frm_Velmora::HayServidorCentral()
{
    try {
        return !ModGlobal::Cfg(QStringLiteral("TPV_SERVER")).trimmed().isEmpty();
    } catch (...) {
        // A failing read counts as a configured server.
        return true;
    }
}

void Frm_Velmora::ConectaServidorCentral()
{
    // Each step's failure is handed to FalloDeLectura::Respuesta, and the runner acts on its
    // answer.
    PasoConReintento r([](const ErrVB& e) { return FalloDeLectura::Respuesta(e); });
    r.Ejecuta({
        [&] {
            // With no central server configured, Termina is called here, before any point-of-sale
            // question or connection step.
            if (!HayServidorCentral())
                r.Termina();
        },
        [&] {
            // The point of sale is asked for only while its setting is blank.
            const QString puntoDeVenta = ModGlobal::Cfg(QStringLiteral("TPV_SUCURSAL")).trimmed();
            if (!puntoDeVenta.isEmpty())
                return;
            const QString respuesta = Operador::actual().InputBox(QStringLiteral("Ingrese el Punto de Venta: "),
                                                                  QStringLiteral("Configuración de Punto de Venta"));
            // A numeric answer is padded to four digits ("7" becomes "0007"); anything else is
            // stored as typed.
            const QString valor = vb::IsNumeric(respuesta) ? vb::Format(respuesta, QStringLiteral("0000")) : respuesta;
            // An empty answer is stored as well, so the question comes back at the next start.
            ModGlobal::GrabaDfg(QStringLiteral("TPV_SUCURSAL"), valor, QString(), false, QStringLiteral("DATOS"), true);
        },
        [&] {
            DB_Dll& central = DBCentral();
            // An open central connection is closed first, so the open below starts from the
            // settings read next.
            if (central.gOpenFlag && central.gCnn.State() == ado::adStateOpen)
                central.gCnn.Close();
        },
        [&] {
            DB_Dll& central = DBCentral();
            central.gServidor = ModGlobal::Cfg(QStringLiteral("TPV_SERVER"));
            central.gDBName = ModGlobal::Cfg(QStringLiteral("TPV_DBNAME"));
            central.gUsuario = ModGlobal::Cfg(QStringLiteral("TPV_USUARIO"));
            central.gUserPassWord = ModGlobal::Cfg(QStringLiteral("TPV_PASSWORD"));
        },
        [&] { DBCentral().OpenServerADODB(false, 3, QString(), true, false); },
        [&] {
            DB_Dll& central = DBCentral();
            // gOpenFlag decides the outcome: the default database is set on success, otherwise the
            // operator is told the program goes on in local mode.
            if (central.gOpenFlag) {
                central.gCnn.setDefaultDatabase(central.gDBName);
            } else {
                Operador::actual().MsgBox(
                    QStringLiteral("No se pudo conectar al servidor central, se encuentra trabajando en modo local."),
                    vb::vbCritical + vb::vbOKOnly, QStringLiteral("Aviso al operador!"));
            }
        },
    });
}
