/*
 * Tests the scripted operator that stands in for the interactive one. An Instalado object makes it
 * Operador::actual() for its scope and puts the previous operator back when the scope ends.
 * Answers queued with the responde* calls are used up in order by MsgBox, InputBox, the file
 * pickers, the calendar and the printer call, and the calls are recorded for later checks. A
 * question with no queued answer gets a default (the default button, empty text, false, Rejected)
 * and is noted in sinRespuesta, while pendientes counts queued answers never used.
 */
#include "platform/OperadorGuionado.h"

#include <QDialog>
#include <QLineEdit>
#include <QPrinter>
#include <gtest/gtest.h>

TEST(OperadorGuionado, InstaladoReemplazaYRestauraElSeam)
{
    // Captured before installing, so the check after the scope can prove the old operator was
    // restored.
    Operador* antes = &Operador::actual();
    {
        OperadorGuionado::Instalado op;
        EXPECT_EQ(&Operador::actual(), op.get());
    }
    // Once op's destructor has run, actual() points at the earlier operator again.
    EXPECT_EQ(&Operador::actual(), antes);
}

TEST(OperadorGuionado, MsgBoxDevuelveLaRespuestaGuionadaYAnotaLaLlamada)
{
    OperadorGuionado::Instalado op;
    op->respondeMsgBox(vb::vbNo);
    const int r = Operador::actual().MsgBox(QStringLiteral("¿Confirma?"), vb::vbYesNo + vb::vbQuestion,
                                            QStringLiteral("ATENCIÓN"));
    EXPECT_EQ(r, vb::vbNo);
    ASSERT_EQ(op->llamadas().size(), 1);
    const auto& l = op->llamadas().first();
    EXPECT_EQ(l.tipo, OperadorGuionado::Tipo::MsgBox);
    EXPECT_EQ(l.texto, QStringLiteral("¿Confirma?"));
    EXPECT_EQ(l.estilo, vb::vbYesNo + vb::vbQuestion);
    EXPECT_EQ(l.titulo, QStringLiteral("ATENCIÓN"));
    // The one queued answer was used, so nothing is left pending and nothing went unanswered.
    EXPECT_EQ(op->pendientes(), 0);
    EXPECT_TRUE(op->sinRespuesta().isEmpty());
}

TEST(OperadorGuionado, RespuestasEnOrden)
{
    OperadorGuionado::Instalado op;
    op->respondeMsgBox(vb::vbRetry);
    op->respondeMsgBox(vb::vbIgnore);
    // Answers are used first in, first out: vbRetry goes to "a" and vbIgnore to "b".
    EXPECT_EQ(Operador::actual().MsgBox("a", vb::vbAbortRetryIgnore), vb::vbRetry);
    EXPECT_EQ(Operador::actual().MsgBox("b", vb::vbAbortRetryIgnore), vb::vbIgnore);
    EXPECT_EQ(op->mensajes(), (QStringList{"a", "b"}));
}

TEST(OperadorGuionado, CajaDeSoloAceptarNoNecesitaGuion)
{
    OperadorGuionado::Instalado op;
    // A box whose only button is OK needs no queued answer: it returns vbOK and is not noted as
    // unanswered.
    EXPECT_EQ(Operador::actual().MsgBox(QStringLiteral("Listo"), vb::vbInformation), vb::vbOK);
    EXPECT_TRUE(op->sinRespuesta().isEmpty());
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Listo"));
}

TEST(OperadorGuionado, PreguntaSinGuionQuedaAnotadaYDevuelveElBotonPorDefecto)
{
    struct Caso { int estilo; int esperada; };
    // The answer is the button picked by the vbDefaultButtonN flag, or the first button without
    // one: YesNo gives vbYes, while YesNo plus DefaultButton2 gives vbNo.
    const Caso casos[] = {
        {vb::vbYesNo, vb::vbYes},
        {vb::vbYesNo + vb::vbDefaultButton2, vb::vbNo},
        {vb::vbYesNoCancel + vb::vbDefaultButton3, vb::vbCancel},
        {vb::vbOKCancel, vb::vbOK},
        {vb::vbRetryCancel + vb::vbDefaultButton2, vb::vbCancel},
        {vb::vbAbortRetryIgnore + vb::vbDefaultButton2, vb::vbRetry},
    };
    // A fresh Instalado for each case, so sinRespuesta holds only this case's note.
    for (const Caso& c : casos) {
        OperadorGuionado::Instalado op;
        EXPECT_EQ(Operador::actual().MsgBox("x", c.estilo), c.esperada) << c.estilo;
        ASSERT_EQ(op->sinRespuesta().size(), 1);
        EXPECT_TRUE(op->sinRespuesta().first().contains("sin respuesta"));
    }
}

TEST(OperadorGuionado, InputBoxArchivosCalendarioEImpresora)
{
    OperadorGuionado::Instalado op;
    op->respondeInputBox(QStringLiteral("0001"));
    op->respondeArchivoAbrir(QStringLiteral("/tmp/OCDETA.DAT"));
    // A null QString is queued as the save answer, the same value a cancel gives.
    op->respondeArchivoGuardar(QString());
    op->respondeCalendario(QDate(2026, 2, 28));
    // Queues a second calendar answer meaning cancel, so the second Calendario call returns false.
    op->cancelaCalendario();
    op->respondeImpresora(true);

    auto& s = Operador::actual();
    EXPECT_EQ(s.InputBox("Sucursal", "T", "9999"), QStringLiteral("0001"));
    EXPECT_EQ(s.ArchivoAbrir("Abrir", "/tmp", "*.DAT"), QStringLiteral("/tmp/OCDETA.DAT"));
    EXPECT_EQ(s.ArchivoGuardar("Guardar", "/tmp", "*.DAT"), QString());
    QDate f(2026, 1, 1);
    EXPECT_TRUE(s.Calendario(f));
    EXPECT_EQ(f, QDate(2026, 2, 28));
    EXPECT_FALSE(s.Calendario(f));
    // The cancelled call leaves the date as the first call set it.
    EXPECT_EQ(f, QDate(2026, 2, 28));
    QPrinter impresora;
    EXPECT_TRUE(s.Impresora(impresora));
    EXPECT_EQ(op->pendientes(), 0);
    EXPECT_TRUE(op->sinRespuesta().isEmpty());
    // InputBox's default text is kept in the recorded call's extra field.
    EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::InputBox).first().extra, QStringLiteral("9999"));

    // Nothing scripted: cancel answers, each noted.
    EXPECT_EQ(s.InputBox("otra"), QString());
    EXPECT_FALSE(s.Calendario(f));
    // Both unscripted calls are noted, one each.
    EXPECT_EQ(op->sinRespuesta().size(), 2);
}

TEST(OperadorGuionado, ProgresoSeDetieneEnLaLlamadaPedida)
{
    OperadorGuionado::Instalado op;
    // Only the third ProgresoActualiza reports a stop request; the calls before and after it
    // return false.
    op->detenProgresoEnLlamada(3);
    auto& s = Operador::actual();
    s.ProgresoMuestra(QStringLiteral("Cargando Información"));
    EXPECT_TRUE(op->progresoAbierto());
    EXPECT_FALSE(s.ProgresoActualiza("Cargando Información", "Espere Por Favor", "1"));
    EXPECT_FALSE(s.ProgresoActualiza("Cargando Información", "Espere Por Favor", "2"));
    EXPECT_TRUE(s.ProgresoActualiza("Cargando Información", "Espere Por Favor", "3"));
    EXPECT_FALSE(s.ProgresoActualiza("Cargando Información", "Espere Por Favor", "4"));
    s.ProgresoCierra();
    EXPECT_FALSE(op->progresoAbierto());
    // All four updates are recorded, the one after the stop included.
    EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::ProgresoActualiza).size(), 4);
    EXPECT_TRUE(op->sinRespuesta().isEmpty());
}

TEST(OperadorGuionado, MuestraModalUsaElManejadorPorNombre)
{
    OperadorGuionado::Instalado op;
    QDialog dialogo;
    dialogo.setObjectName(QStringLiteral("FrmSerieLote"));
    auto* caja = new QLineEdit(&dialogo);
    // The handler is chosen by the dialog's objectName and works on the real widgets; its return
    // value is what MuestraModal gives back.
    op->registraModal(QStringLiteral("FrmSerieLote"), [caja](QDialog& d) {
        caja->setText(QStringLiteral("L1|L2|"));
        d.accept();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(Operador::actual().MuestraModal(dialogo), QDialog::Accepted);
    EXPECT_EQ(caja->text(), QStringLiteral("L1|L2|"));

    QDialog otro;
    otro.setObjectName(QStringLiteral("Desconocido"));
    // With no handler for this name, the answer is Rejected and the note names the dialog.
    EXPECT_EQ(Operador::actual().MuestraModal(otro), QDialog::Rejected);
    ASSERT_EQ(op->sinRespuesta().size(), 1);
    EXPECT_TRUE(op->sinRespuesta().first().contains("Desconocido"));
}

TEST(OperadorGuionado, ProcesaEventosCuentaYPuedeActuar)
{
    OperadorGuionado::Instalado op;
    int veces = 0;
    // The callback runs on each ProcesaEventos, and the operator keeps its own count as well.
    op->alProcesarEventos([&] { ++veces; });
    Operador::actual().ProcesaEventos();
    Operador::actual().ProcesaEventos();
    EXPECT_EQ(veces, 2);
    EXPECT_EQ(op->eventosProcesados(), 2);
}

TEST(OperadorGuionado, PendientesCuentaLoQueNoSeUso)
{
    OperadorGuionado::Instalado op;
    op->respondeMsgBox(vb::vbYes);
    op->respondeInputBox("x");
    // Two queued answers that were never used remain pending.
    EXPECT_EQ(op->pendientes(), 2);
}
