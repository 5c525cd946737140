// Toolbar actions, function keys and the renumbering of a taken report number.
#include "reception/Frm_Velmora.h"

#include "data/DB_Dll.h"
#include "numbering/ast.h"
#include "platform/AccionConfirmada.h"
#include "platform/CajaTexto.h"
#include "platform/Despacho.h"
#include "platform/FalloDeLectura.h"
#include "platform/Lectura.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/DetalleCargado.h"
#include "posting/DetalleRecepcion.h"
#include "reception/PedidoPosiciones.h"
#include "reception/UtilMir.h"
#include "startup/ModGlobal.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace {
const QString kNumeroSinLeer = QStringLiteral(
    "No se pudo leer el número del Informe de Recepción: no se grabó nada.\r\nPulse \"Grabar\" de nuevo para volver "
    "a leerlo; si la lectura vuelve a fallar, revise el disco o la conexión de la base de datos.");

// The button's own Enabled, whatever its frame says.
bool Habilitado(const QWidget* w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}
} // namespace

void Frm_Velmora::UtilMir1_click(QString& BTag)
{
    // A toolbar word is an event whoever presses it (the toolbar, a key, a caller driving the window).
    Despacho::Evento([&] { PalabraDeBarra(BTag); }, this);
}

void Frm_Velmora::PalabraDeBarra(QString& BTag)
{
    Operador& op = Operador::actual();
    if (!UtilMir1->Enabled()) {
        op.MsgBox(QStringLiteral("PROCESANDO ESPERE...!"), vb::vbInformation, QStringLiteral("ATENCION"));
        return;
    }
    UtilMir1->setEnabled(false);

    // The handler's error protocol: error 5 is passed over; otherwise the
    // operator retries (4), goes on (5) or leaves the handler.
    bool dejar = false;
    // The action ended at a read that failed (told where it failed): nothing more of it runs.
    bool sinLeer = false;
    PasoConReintento pasos(
        [](const ErrVB& e) { return FalloDeLectura::Respuesta(e, QVariant(), QStringLiteral("UtilMir1_click")); });
    pasos.Ignora(ErrVB::LlamadaNoValida).DejaTrasLecturaFallida();
    auto paso = [&](const PasoConReintento::Paso& sentencia) -> bool {
        if (dejar)
            return false;
        if (pasos.Ejecuta({sentencia}))
            return true;
        dejar = true;
        sinLeer = sinLeer || pasos.UltimoError().YaDicha();
        return false;
    };
    auto sale = [&] {
        mGrabando = false;
        // What was not read is read again at the next press.
        if (sinLeer)
            UtilMir1->setGrabarEnabled(true);
        UtilMir1->setEnabled(true);
    };

    const QString palabra = BTag.toUpper();
    if (palabra == QLatin1String("NUEVO")) {
        paso([&] { Inicializa(); });
    } else if (palabra == QLatin1String("GRABAR")) {
        // Every read of the checks, the save and what follows it: one that fails ends "Grabar".
        LecturasDeAccion lecturas;
        int Intentos = 0;
        bool valido = false;
        paso([&] { mGrabando = true; });
        // A number whose read failed is read again; still unread, nothing is saved.
        if (mNumeroSinLeer)
            paso([&] { AsignaNumeracion(); });
        if (mNumeroSinLeer) {
            if (!mNumeroSinLeer->EnBloqueo())
                op.MsgBox(kNumeroSinLeer, vb::vbExclamation, QStringLiteral("Aviso al Operador"));
            UtilMir1->setGrabarEnabled(true);
            return sale();
        }
        if (dejar)
            return sale();
        paso([&] { valido = Datosvalidos(); });
        // The checks moved to the next free number and could not read it: nothing was saved.
        if (mNumeroSinLeer) {
            if (!mNumeroSinLeer->EnBloqueo())
                op.MsgBox(kNumeroSinLeer, vb::vbExclamation, QStringLiteral("Aviso al Operador"));
            UtilMir1->setGrabarEnabled(true);
            return sale();
        }
        if (dejar)
            return sale();
        if (!valido) {
            UtilMir1->setGrabarEnabled(true);
        } else {
            bool terminado = false;
            for (;;) {
                if (Intentos > 20) {
                    op.MsgBox(QStringLiteral("Se ha detectado la numeracion duplicada!") + QStringLiteral("\r\n")
                                  + QStringLiteral("Cambie la misma y vuelva a intentarlo!"),
                              vb::vbInformation, QStringLiteral("Atención"));
                    terminado = true;
                    break;
                }
                paso([&] { ActualizarDatos(); });
                if (dejar)
                    return sale();
                if (!mNumeroDuplicado)
                    break;
                ++Intentos;
                mError = false;
                mNumeroDuplicado = false;
                paso([&] { AsignaNumeracion(); });
                if (mNumeroSinLeer) {
                    if (!mNumeroSinLeer->EnBloqueo())
                        op.MsgBox(kNumeroSinLeer, vb::vbExclamation, QStringLiteral("Aviso al Operador"));
                    mError = true;   // nothing was saved
                    sinLeer = false;
                    dejar = false;
                    break;
                }
                paso([&] {
                    mNumeroAsignado = TextoCampo(QStringLiteral("SUCURSAL")) + QLatin1Char(' ')
                        + TextoCampo(QStringLiteral("NUMERO")) + TextoCampo(QStringLiteral("LETRA"));
                });
                if (dejar)
                    return sale();
            }
            if (!terminado && !mError) {
                // The report is stored: what follows only reads, and a failed read is told as what
                // it leaves undone (the action's later reads fail with it, without a box).
                const QString grabado = DetalleCargado::QuedoGrabado(Detalle().ctx.Cargado.Informe());
                paso([&] {
                    const AccionConfirmada confirmada(
                        grabado, QStringLiteral("asignar posiciones"),
                        QStringLiteral("Sus posiciones no se asignaron: asígnelas más tarde desde el programa de "
                                       "posiciones.\r\n")
                            + DetalleCargado::SigueEnBlanco(),
                        Detalle().ctx.ReporteDejadoEnBloqueo);
                    const QString deposito = TextoCampo(QStringLiteral("iddeposito"));
                    const bool conPosiciones = ModGlobal::gDB().ExisteEnTabla(
                        QStringLiteral("ma_posiciones"), Utilidades::RellenaCodigo(deposito.trimmed(), 4),
                        QStringLiteral("iddeposito"), nullptr, 8, QString(), true);
                    if (!conPosiciones)
                        return;
                    if (op.MsgBox(QStringLiteral("Desea Asignar Posiciones ?"),
                                  vb::vbYesNo + vb::vbQuestion + vb::vbEscapeNo,
                                  QStringLiteral("Atención!"))
                        != vb::vbYes)
                        return;
                    const QString informe = TextoCampo(QStringLiteral("SUCURSAL"))
                        + TextoCampo(QStringLiteral("NUMERO")) + TextoCampo(QStringLiteral("LETRA"));
                    const QString pedido = PedidoPosiciones::Pedido(informe, TextoCampo(QStringLiteral("IDDEPOSITO")));
                    if (pedido.isEmpty()) {
                        // Only plain codes travel to the positions program.
                        const QString deposito = TextoCampo(QStringLiteral("IDDEPOSITO")).trimmed();
                        op.MsgBox(PedidoPosiciones::EsCodigoDeposito(deposito)
                                      ? QStringLiteral("No se pueden asignar posiciones: el número del informe \"")
                                            + informe + QStringLiteral("\" no es válido para el programa de posiciones.")
                                      : QStringLiteral("No se pueden asignar posiciones: el depósito \"") + deposito
                                            + QStringLiteral("\" no es un código de depósito válido para el programa "
                                                             "de posiciones (hasta 4 letras, números, \"-\" o \"_\")."),
                                  vb::vbExclamation | vb::vbOKOnly, QStringLiteral("Atención!"));
                        return;
                    }
                    // A positions program that is not installed is told by name: nothing to retry.
                    const QString programa = ModGlobal::ProgramaDePedido(pedido);
                    if (!QFileInfo(programa).isFile()) {
                        op.MsgBox(QStringLiteral("El programa de posiciones %1 no está instalado en esta estación (%2).")
                                      .arg(QFileInfo(programa).fileName(), QDir::toNativeSeparators(programa)),
                                  vb::vbExclamation | vb::vbOKOnly, QStringLiteral("Atención!"));
                        return;
                    }
                    QString adicional;
                    long long pid = 0;
                    ModGlobal::MenuExes(pedido, adicional, pid);
                });
                // The report is stored: a read that failed after it does not keep the window from
                // its blank report (the later reads of the action fail without asking again).
                if (sinLeer)
                    dejar = false;
                paso([&] {
                    if (!mNumeroAsignado.isEmpty()) {
                        op.MsgBox(QStringLiteral("El numero asignado es: ") + mNumeroAsignado, vb::vbInformation,
                                  QStringLiteral("Aviso al Operador"));
                        mNumeroAsignado.clear();
                    }
                });
                paso([&] {
                    const AccionConfirmada confirmada(
                        grabado, QStringLiteral("leer el número y el depósito del informe siguiente"),
                        DetalleCargado::SigueEnBlanco());
                    Inicializa();
                });
                paso([&] {
                    if (CajaTexto* c = Campo(QStringLiteral("cuenta")))
                        c->setFocus();
                });
                if (dejar)
                    return sale();
            }
            if (!terminado)
                UtilMir1->setGrabarEnabled(true);
        }
    } else if (palabra == QLatin1String("CONSULTAR")) {
        paso([&] { CmdConsultar(); });
    } else if (palabra == QLatin1String("CERRAR")) {
        // As the close box: after this action, outside every action, so that nothing the program's
        // end releases is still held by one.
        Despacho::Cierra(this);
    } else if (palabra == QLatin1String("CANCELAR")) {
        paso([&] {
            if (ConfirmaAbandono()) {
                // One answer at the lock's box ends the action: nothing more is read.
                if (Inicializa()) {
                    std::optional<AccionConfirmada> dicho;
                    PasaAInformeNuevo(dicho);
                    AbrirRecordset(mTabla);
                }
                TxtFields[0]->setFocus();
            }
        });
    }
    // "BORRAR", "PLANILLA" and "REPORTE" do nothing but what follows.
    if (dejar)
        return sale();
    mGrabando = false;
    UtilMir1->setGrabarEnabled(true);
    UtilMir1->setEnabled(true);
}

bool Frm_Velmora::CierraConDetalle()
{
    // Closing takes the detail being entered with it: only with the operator's Sí.
    return mDescargada || !EnDetalle() || ConfirmaAbandono();
}

bool Frm_Velmora::ConfirmaAbandono()
{
    return Operador::actual().MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"),
                                     vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2,
                                     QStringLiteral("Aviso al Operador"))
        == vb::vbYes;
}

void Frm_Velmora::AsignaNumeracion()
{
    QString sucursal, numero, letra;
    bool editable = false;
    std::optional<ErrVB> fallo;
    try {
        ast::Obtener_Nro_Comprobante(QStringLiteral("IR"), sucursal, numero, letra, editable, true, QString(),
                                     ModGlobal::gUNegocio, false, &fallo);
    } catch (const ErrVB& e) {
        // A failed read of an action: told where it failed; no number is shown for it.
        if (!e.Dicha)
            throw;
        fallo = e;
    }
    CajaTexto* suc = Campo(QStringLiteral("SUCURSAL"));
    CajaTexto* nro = Campo(QStringLiteral("NUMERO"));
    CajaTexto* ltr = Campo(QStringLiteral("LETRA"));
    mNumeroSinLeer = fallo;
    if (mNumeroSinLeer) {
        // A read that failed (its box told why) gave no number: none is shown, and "Grabar" reads
        // it again rather than post under one no numbering book issued.
        suc->setText(QString());
        nro->setText(QString());
        ltr->setText(QString());
        // Inside an action (the renumbering of "Grabar") the action ends here.
        LecturasDeAccion::SiActiva(*fallo);
        return;
    }
    suc->setText(vb::Format(Utilidades::ALong(sucursal), QStringLiteral("0000")));
    nro->setText(vb::Format(Utilidades::ALong(numero), QStringLiteral("00000000")));
    ltr->setText(letra.trimmed());
    suc->setEnabled(editable);
    nro->setEnabled(editable);
    ltr->setEnabled(editable);
}

void Frm_Velmora::Form_KeyDown(int& KeyCode, int& Shift)
{
    // The window's keys are events whoever sends them (the key preview, a caller driving the window).
    Despacho::Evento([&] { TeclaDeVentana(KeyCode, Shift); }, this);
}

void Frm_Velmora::TeclaDeVentana(int& KeyCode, int& Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == 120 || KeyCode == 122 || KeyCode == 123) {
        if (mTeclaEnCurso)
            return;
        mTeclaEnCurso = true;
        struct Suelta {
            bool& marca;
            ~Suelta() { marca = false; }
        } suelta{mTeclaEnCurso};
        if (KeyCode == 120) {
            if (Habilitado(cmdCargar))
                cmdCargar_Click();
        } else if (KeyCode == 122) {
            if (cmdExportar->isHidden())
                cmdReporte_Click();
            else if (Habilitado(cmdExportar))
                cmdExportar_Click();
        } else {
            if (Habilitado(cmdImportar))
                cmdImportar_Click();
        }
        return;
    }
    UtilMir1->KeyAnalisis(KeyCode);
}
