#include "collector/SesionColector.h"

#include "data/DB_Dll.h"
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"
#include "platform/FalloDeLectura.h"
#include "platform/Lectura.h"
#include "platform/ListaAcotada.h"
#include "platform/Operador.h"
#include "platform/VB.h"
#include "reception/Frm_Velmora.h"
#include "startup/ModGlobal.h"

#include <QApplication>
#include <QGroupBox>

SesionColector::SesionColector(Frm_Velmora& ventana, bool& enCurso) : w(ventana), mEnCurso(enCurso)
{
    mEnCurso = true;
    w.frmBotones->setEnabled(false);
}

SesionColector::~SesionColector()
{
    w.frmBotones->setEnabled(true);
    mEnCurso = false;
}

QString SesionColector::Lista(const QStringList& items)
{
    return ListaAcotada::De(items);
}

void SesionColector::Abre(const QString& sql, AdoRecordset& rs, bool reconecta)
{
    DB_Dll& db = ModGlobal::gDB();
    LecturasDeAccion::Lee(sql);
    // A database another program holds is offered again (bounded); left there, the failure says so,
    // and the step that read it ends without a box of its own.
    int reconexiones = 0;
    const std::optional<ErrVB> fallo = FalloDeLectura::ReintentaEnBloqueo(
        [&]() -> std::optional<ErrVB> {
            for (;; ++reconexiones) {
                try {
                    db.CierraRecordset(rs);
                    rs.Open(db.ORACLE_Dicc(db.SS_TSinonimos(sql)), db.gCnn, ado::adOpenForwardOnly,
                            ado::adLockReadOnly, -1);
                    return std::nullopt;
                } catch (const ErrVB& e) {
                    const ErrVB fallo = e.ConMotivo(db.MotivoDe(e));
                    if (!fallo.EnBloqueo() && reconecta && reconexiones < DB_Dll::ReconexionesSeguidas
                        && db.ConexionPerdida(e) && db.RecuperaConexion())
                        continue;
                    return fallo;
                }
            }
        },
        [&](const ErrVB& e, int& veces) { return db.CajaDeBloqueo(e, veces, QStringLiteral("Colectora")); });
    if (fallo)
        throw *fallo;
}

std::optional<bool> SesionColector::Verifica(const QString& aviso, const std::function<std::optional<bool>()>& lee)
{
    // Never the lost answer: only what the database holds decides.
    Operador::actual().MsgBox(aviso + QStringLiteral("\r\nAl aceptar, el programa se vuelve a conectar y lo verifica."),
                              vb::vbExclamation, QStringLiteral("Aviso al operador"));
    // Reconnected first, as the report's save does before its own check: the check is then bounded
    // by the reconnection's short command time-out (a server still rolling the dead session back
    // may hold its lines).
    if (!ModGlobal::gDB().RecuperaConexion())
        return std::nullopt;
    try {
        return lee();
    } catch (const ErrVB&) {
        return std::nullopt;
    }
}
