// The law of a read that failed, on a storekeeper's session drawn at random on the demo database:
// whatever step meets another program holding the database, at whatever statement of it, and
// however the storekeeper answers the lock's box, the step shows the lock's box alone (as many as
// the answer asks) and leaves the window and the database either as they were before it (the
// action ended) or, when the read went on, as the same session without the lock leaves them;
// never a mix. The session then goes on (the step done again when it ended) and ends as the model.
//
// The model is the same session run first on its own copy of the demo database without the lock:
// what the window shows and the database holds after each of its steps, the statements each sends
// and the boxes each shows.
#include "PruebaVentana.h"

#include "../common/AzarDePrueba.h"
#include "../common/BloqueoEnSentencia.h"
#include "../common/LecturasVigiladas.h"
#include "../common/PruebaConBloqueo.h"

#include "dialogs/FrmOcView.h"
#include "platform/ComboVB.h"
#include "platform/Despacho.h"
#include "platform/MotorReporte.h"
#include "reception/ReporteIROC.h"
#include "reception/UtilMir.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <iostream>
#include <optional>

namespace {

using G = GrillasDetalle;

// One step of the storekeeper's, drawn from what the window offers at that moment.
struct Paso {
    enum class Tipo { Proveedor, Deposito, F9, Tilde, Detalle, Cantidad, Nuevo, Cancelar, Grabar, Ver, CargarOC };
    Tipo tipo = Tipo::F9;
    QString texto;       // supplier, depot, order id
    int fila = 0;        // grid row of a quantity
    int cantidad = 0;
    bool si = true;      // "¿Realmente desea abandonar…?", "¿Está seguro que desea Grabar…?"
    bool finaliza = false, reporte = false, posiciones = false;   // Grabar's later questions

    QString describe() const
    {
        const auto sn = [](bool b) { return b ? QStringLiteral("Sí") : QStringLiteral("No"); };
        switch (tipo) {
        case Tipo::Proveedor: return QStringLiteral("proveedor '%1'").arg(texto);
        case Tipo::Deposito: return QStringLiteral("depósito %1").arg(texto);
        case Tipo::F9: return QStringLiteral("F9");
        case Tipo::Tilde: return QStringLiteral("tilde %1").arg(texto);
        case Tipo::Detalle: return QStringLiteral("detalle");
        case Tipo::Cantidad: return QStringLiteral("cantidad %1 fila %2").arg(cantidad).arg(fila);
        case Tipo::Nuevo: return QStringLiteral("Nuevo");
        case Tipo::Cancelar: return QStringLiteral("Cancelar (%1)").arg(sn(si));
        case Tipo::Grabar:
            return QStringLiteral("Grabar (%1, finalizar %2, reporte %3, posiciones %4)")
                .arg(sn(si), sn(finaliza), sn(reporte), sn(posiciones));
        case Tipo::Ver: return QStringLiteral("Ver %1").arg(texto);
        case Tipo::CargarOC: return QStringLiteral("Cargar %1 (%2)").arg(texto, sn(si));
        }
        return QString();
    }
};

// The storekeeper: the step's own questions as the step says, the lock's box as `modo` says.
class Almacenero : public OperadorDelBloqueo {
public:
    const Paso* paso = nullptr;
    int MsgBox(const QString& mensaje, int estilo, const QString& titulo) override
    {
        if (mensaje.contains(kBloqueada))
            return OperadorDelBloqueo::MsgBox(mensaje, estilo, titulo);
        const auto responde = [&](bool si) { respondeMsgBox(si ? vb::vbYes : vb::vbNo); };
        const bool si = !paso || paso->si;
        if (mensaje.contains(QStringLiteral("¿Realmente desea abandonar la carga de datos?"))
            || mensaje.contains(QStringLiteral("¿Está seguro que desea Grabar")))
            responde(si);
        else if (mensaje.contains(QStringLiteral("¿Desea Finalizarlas?")))
            responde(paso && paso->finaliza);
        else if (mensaje.contains(QStringLiteral("¿Desea visualizar un reporte"))) {
            responde(paso && paso->reporte);
            // The print dialog cancelled: the report to the screen, drawn to a file.
            if (paso && paso->reporte)
                respondeImpresora(false);
        } else if (mensaje.contains(QStringLiteral("Desea Asignar Posiciones")))
            responde(paso && paso->posiciones);
        return OperadorGuionado::MsgBox(mensaje, estilo, titulo);
    }
};

const QRegularExpression kHora(QStringLiteral("\\d\\d:\\d\\d(:\\d\\d(\\.\\d+)?)?"));

} // namespace

class LeyDeLaLectura : public PruebaConBloqueo<PruebaVentana, Almacenero> {
protected:
    void SetUp() override
    {
        PruebaConBloqueo::SetUp();
        if (HasFatalFailure())
            return;
        mVisto.clear();
        mRenderizadorAnterior = MotorReporte::renderizador();
        auto reporte = ReporteIROC::Instala();
        reporte->ArchivoPdf = QDir(carpeta()).filePath(QStringLiteral("IR-OC.pdf"));
        instalaProgramaDePosiciones();
        if (HasFatalFailure())
            return;
        // What the order view showed, as the storekeeper reads it.
        alm->registraModal(QStringLiteral("FrmOcView"), [this](QDialog& d) {
            auto& vista = static_cast<FrmOcView&>(d);
            QStringList r{vista.lblTitulo->text()};
            for (const QCheckBox* c : vista.chkEstado)
                r << c->text() + (c->isChecked() ? QStringLiteral("=1") : QStringLiteral("=0"));
            for (int i = 1; i <= vista.LvwIRs->ListItemsCount(); ++i)
                r << vista.LvwIRs->ListItems(i)->SubItems(2);
            mVisto = r.join(QLatin1Char(' '));
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override
    {
        PruebaConBloqueo::TearDown();
        if (mRenderizadorAnterior)
            MotorReporte::instalaRenderizador(mRenderizadorAnterior);
        mRenderizadorAnterior.reset();
    }

    void barra(const char* palabra)
    {
        QString tag = QString::fromLatin1(palabra);
        Despacho::Evento([&] { ventana->UtilMir1_click(tag); });
    }
    void tipeaOrden(const QString& id)
    {
        escribe("SUC", id.left(4));
        escribe("NRO", id.mid(4, 8));
        escribe("LTR", id.mid(12));
    }

    // A step the window offers now, drawn with weights so that loads, ticks and saves meet.
    Paso dibuja(AzarDePrueba& azar)
    {
        Frm_Velmora& v = *ventana;
        using T = Paso::Tipo;
        const bool enLista = v.SSTab1->currentIndex() == 0;
        const QStringList ordenes{QStringLiteral("000100000101X"), QStringLiteral("000100000102X"),
                                  QStringLiteral("000100000103A"), QStringLiteral("000100000104X")};
        for (;;) {
            static const int pesos[] = {2, 1, 3, 4, 3, 4, 1, 1, 3, 1, 1};
            int t = 0;
            int tirada = azar.entre(1, 24);
            while (tirada > pesos[t]) {
                tirada -= pesos[t];
                ++t;
            }
            Paso p;
            p.tipo = T(t);
            p.si = azar.entre(0, 3) > 0;
            switch (p.tipo) {
            case T::Proveedor: {
                if (!v.FrmEnc->isEnabled())
                    continue;
                const char* proveedores[] = {"PRV001", "PRV001", "PRV002", ""};
                p.texto = QString::fromLatin1(proveedores[azar.entre(0, 3)]);
                return p;
            }
            case T::Deposito:
                if (!v.FrmEnc->isEnabled())
                    continue;
                p.texto = QString::number(azar.entre(1, 2));
                return p;
            case T::F9:
                if (!v.cmdCargar->isEnabled())
                    continue;
                return p;
            case T::Tilde:
                if (!enLista || !v.LvwOC->Checkboxes() || v.LvwOC->ListItemsCount() == 0)
                    continue;
                p.texto = v.LvwOC->ListItems(azar.entre(1, v.LvwOC->ListItemsCount()))->SubItems(2);
                return p;
            case T::Detalle:
                if (!enLista || !v.SSTab1->isTabEnabled(1))
                    continue;
                return p;
            case T::Cantidad: {
                if (v.SSTab1->currentIndex() != 1)
                    continue;
                const QList<int> filas = lineasSimples(*ventana->MSFlexGrid1);
                if (filas.isEmpty())
                    continue;
                p.fila = filas[azar.entre(0, int(filas.size()) - 1)];
                p.cantidad = azar.entre(1, 2);
                return p;
            }
            case T::Nuevo:
                return p;
            case T::Cancelar:
                if (!v.UtilMir1->CancelarEnabled())
                    continue;
                return p;
            case T::Grabar:
                p.si = azar.entre(0, 4) > 0;
                p.finaliza = azar.entre(0, 1);
                p.reporte = azar.entre(0, 1);
                p.posiciones = azar.entre(0, 1);
                return p;
            case T::Ver:
            case T::CargarOC:
                p.texto = ordenes[azar.entre(0, int(ordenes.size()) - 1)];
                return p;
            }
        }
    }

    // Does the step as the storekeeper does, each event through its door, reads watched.
    void haz(const Paso& p)
    {
        Frm_Velmora& v = *ventana;
        using T = Paso::Tipo;
        alm->paso = &p;
        mVisto.clear();
        LecturasVigiladas vigiladas;
        switch (p.tipo) {
        case T::Proveedor: proveedor(p.texto); break;
        case T::Deposito:
            escribe("IdDeposito", p.texto);
            enter("IdDeposito");
            break;
        case T::F9: tecla(120); break;
        case T::Tilde:
            if (ListItem* it = item(p.texto)) {
                it->setChecked(!it->Checked());
                emit v.LvwOC->ItemCheck(it);
            }
            break;
        case T::Detalle: v.SSTab1->setCurrentIndex(1); break;
        case T::Cantidad: {
            v.MSFlexGrid1->MueveA(p.fila, G::cCantidad);
            int ascii = '0' + p.cantidad;
            emit v.VistaGrilla1->KeyPress(ascii);
            if (v.txtEdit1->isHidden())
                break;
            v.txtEdit1->setText(QString::number(p.cantidad));
            int k = 13;
            int s = 0;
            emit v.txtEdit1->KeyDown(k, s);
            break;
        }
        case T::Nuevo: barra("NUEVO"); break;
        case T::Cancelar: barra("CANCELAR"); break;
        case T::Grabar: barra("GRABAR"); break;
        case T::Ver:
            tipeaOrden(p.texto);
            v.cmdVer->click();
            break;
        case T::CargarOC:
            tipeaOrden(p.texto);
            v.cmdCargarOC->click();
            break;
        }
        alm->paso = nullptr;
    }

    // What the window shows and the database holds: the window's lines first, then "base:" lines.
    QStringList foto()
    {
        Frm_Velmora& v = *ventana;
        QStringList f;
        f << QStringLiteral("pestaña %1 detalle %2 consulta %3").arg(v.SSTab1->currentIndex()).arg(v.EnDetalle()).arg(v.mConsulta);
        f << QStringLiteral("habilitados: encabezado %1 cargar %2 barra %3 cancelar %4 pestaña %5")
                 .arg(v.FrmEnc->isEnabled())
                 .arg(v.cmdCargar->isEnabled())
                 .arg(v.UtilMir1->Enabled())
                 .arg(v.UtilMir1->CancelarEnabled())
                 .arg(v.SSTab1->isTabEnabled(1));
        QStringList cajas;
        for (const char* c : {"Cuenta", "IdDeposito", "SUCURSAL", "NUMERO", "LETRA", "SUC", "NRO", "LTR"})
            cajas << QString::fromLatin1(c) + QLatin1Char('=') + caja(c)->Text();
        f << cajas.join(QLatin1Char(' '));
        f << QStringLiteral("sucursal %1 letra %2 filtro %3").arg(v.cboSuc->Text(), v.cboLetra->Text()).arg(v.chkFiltroDep->isChecked());
        QStringList lista;
        for (int i = 1; i <= v.LvwOC->ListItemsCount(); ++i)
            lista << v.LvwOC->ListItems(i)->SubItems(2) + (v.LvwOC->ListItems(i)->Checked() ? QStringLiteral("*") : QString());
        f << QStringLiteral("lista: ") + lista.join(QLatin1Char(' '));
        f << QStringLiteral("por orden: ") + porOrden().join(QStringLiteral(" | "));
        f << QStringLiteral("consolidado: ") + consolidado().join(QLatin1Char(' '));
        f << QStringLiteral("visto: ") + mVisto;
        // Every table of the database, row by row; times of day left out (the two runs differ there).
        if (mTablas.isEmpty()) {
            QSqlQuery tablas(conexion());
            tablas.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
            QStringList nombres;
            while (tablas.next())
                nombres << tablas.value(0).toString();
            for (const QString& t : std::as_const(nombres)) {
                QSqlQuery c(conexion());
                c.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(t));
                QStringList columnas;
                while (c.next())
                    columnas << QStringLiteral("quote(\"%1\")").arg(c.value(1).toString());
                mTablas << QStringLiteral("SELECT '%1: ' || ifnull(group_concat(x, ' ; '), '') FROM (SELECT %2 AS x FROM \"%1\" ORDER BY 1)")
                               .arg(t, columnas.join(QStringLiteral(" || '|' || ")));
            }
        }
        QSqlQuery q(conexion());
        q.setForwardOnly(true);
        for (const QString& sql : std::as_const(mTablas)) {
            q.exec(sql);
            q.next();
            f << QStringLiteral("base: ") + q.value(0).toString().replace(kHora, QStringLiteral("h"));
        }
        return f;
    }
    // The lines of two pictures that differ, for a failure's message.
    static std::string diferencia(const QStringList& a, const QStringList& b)
    {
        std::string r;
        for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
            const QString x = i < a.size() ? a[i] : QString();
            const QString y = i < b.size() ? b[i] : QString();
            if (x != y)
                r += "\n  - " + x.left(600).toStdString() + "\n  + " + y.left(600).toStdString();
        }
        return r;
    }
    // The picture with no order view on screen: how the window stands when a step begins.
    static QStringList sinVisto(QStringList f)
    {
        for (QString& l : f)
            if (l.startsWith(QStringLiteral("visto: ")))
                l = QStringLiteral("visto: ");
        return f;
    }
    // The window as a step that ended at a failed read may leave it: as it was; for F9, also with
    // no list at all (the old one taken away as the new one was asked for: a list not read whole
    // is not shown); an order's number typed before "Ver" or "Cargar" stays typed.
    static QList<QStringList> terminado(const Paso& p, const QStringList& antes, const QStringList& despues)
    {
        QList<QStringList> r{sinVisto(antes)};
        if (p.tipo == Paso::Tipo::F9) {
            QStringList f = r.first();
            for (QString& l : f)
                if (l.startsWith(QStringLiteral("lista: ")))
                    l = QStringLiteral("lista: ");
            r << f;
        }
        // An order loaded by its number during a detail, Sí to leaving it: the detail is left, the
        // window back at the order list as it was, when the order could not be read.
        if (p.tipo == Paso::Tipo::CargarOC && p.si && antes.first().contains(QStringLiteral("detalle 1"))) {
            QStringList f = r.first();
            for (int i = 0; i < f.size(); ++i) {
                if (f[i].startsWith(QStringLiteral("pestaña ")) || f[i].startsWith(QStringLiteral("habilitados:")))
                    f[i] = despues.value(i);
                else if (f[i].startsWith(QStringLiteral("por orden: ")))
                    f[i] = QStringLiteral("por orden: ");
                else if (f[i].startsWith(QStringLiteral("consolidado: ")))
                    f[i] = QStringLiteral("consolidado: ");
            }
            r << f;
        }
        // The order's number is typed before the button: that stays.
        if (p.tipo == Paso::Tipo::Ver || p.tipo == Paso::Tipo::CargarOC) {
            for (QStringList& f : r) {
                for (QString& l : f) {
                    if (!l.startsWith(QStringLiteral("Cuenta=")))
                        continue;
                    QStringList c = l.split(QLatin1Char(' '));
                    for (QString& x : c) {
                        if (x.startsWith(QStringLiteral("SUC=")))
                            x = QStringLiteral("SUC=") + p.texto.left(4);
                        else if (x.startsWith(QStringLiteral("NRO=")))
                            x = QStringLiteral("NRO=") + p.texto.mid(4, 8);
                        else if (x.startsWith(QStringLiteral("LTR=")))
                            x = QStringLiteral("LTR=") + p.texto.mid(12);
                    }
                    l = c.join(QLatin1Char(' '));
                }
            }
        }
        return r;
    }
    // The blank report a reset leaves when one of its reads failed: the database as the step
    // without the lock left it, the window too but for the report's number and depot, which may be
    // left empty (never another number).
    static bool enBlancoSinLeer(const QStringList& ahora, const QStringList& limpia)
    {
        if (ahora.size() != limpia.size())
            return false;
        for (int i = 0; i < ahora.size(); ++i) {
            if (ahora[i] == limpia[i])
                continue;
            if (!ahora[i].startsWith(QStringLiteral("Cuenta=")))
                return false;
            const QStringList a = ahora[i].split(QLatin1Char(' '));
            const QStringList b = limpia[i].split(QLatin1Char(' '));
            if (a.size() != b.size())
                return false;
            for (int j = 0; j < a.size(); ++j) {
                const QString clave = a[j].section(QLatin1Char('='), 0, 0);
                const bool vacio = a[j].endsWith(QLatin1Char('='))
                    && QStringList{"IdDeposito", "SUCURSAL", "NUMERO", "LETRA"}.contains(clave);
                if (a[j] != b[j] && !vacio)
                    return false;
            }
        }
        return true;
    }
    // The storekeeper's boxes other than the lock's.
    QStringList suyas() const
    {
        QStringList r;
        for (const QString& m : op->mensajes())
            if (!m.contains(kBloqueada))
                r << m;
        return r;
    }
    // PRV001, depot 1, F9, order 101X ticked and its detail open with 1 TORN-001 typed; then, when
    // asked, order 102X typed in the order boxes.
    void detalleCon101(bool otraTipeada)
    {
        empieza();
        proveedor(QStringLiteral("PRV001"));
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        tecla(120);
        ASSERT_NE(item(QStringLiteral("000100000101X")), nullptr);
        item(QStringLiteral("000100000101X"))->setChecked(true);
        ventana->SSTab1->setCurrentIndex(1);
        tipea(QStringLiteral("TORN-001"), QStringLiteral("1"));
        if (otraTipeada)
            tipeaOrden(QStringLiteral("000100000102X"));
        op->olvida();
    }
    void empieza()
    {
        abre();
        ModGlobal::gDB().gCnn.setCommandTimeout(1);
        op->olvida();
    }

    // The model of one session: after each step, its picture, its statements and its boxes.
    struct Modelo {
        QList<Paso> pasos;
        QList<QStringList> fotos;   // fotos[0]: before the first step
        QList<int> sentencias;
        QList<QStringList> cajas;
    };
    Modelo sesionLimpia(AzarDePrueba& azar, int largo)
    {
        Modelo m;
        empieza();
        m.fotos << foto();
        for (int i = 0; i < largo && !HasFatalFailure(); ++i) {
            m.pasos << dibuja(azar);
            op->olvida();
            {
                BloqueoEnSentencia cuenta(ModGlobal::gDB().gCnn, rutaBase(), 0);
                haz(m.pasos.last());
                m.sentencias << cuenta.sentencias();
            }
            m.cajas << op->mensajes();
            m.fotos << foto();
        }
        return m;
    }

    // The session again on a fresh copy, step l meeting the lock at its statement k.
    void sesionBloqueada(const Modelo& m, int l, int k, Respuesta modo)
    {
        reabre();
        empieza();
        ASSERT_TRUE(foto() == m.fotos[0]) << diferencia(m.fotos[0], foto());
        for (int i = 0; i < m.pasos.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "paso " << i + 1 << ": " << m.pasos[i].describe().toStdString());
            op->olvida();
            if (i != l) {
                haz(m.pasos[i]);
                const QStringList ahora = foto();
                ASSERT_TRUE(ahora == m.fotos[i + 1]) << diferencia(m.fotos[i + 1], ahora);
                continue;
            }
            alm->modo = modo;
            alm->cajasDeBloqueo = 0;
            QString sentencia;
            bool tomado = false;
            {
                BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), k);
                alm->bloqueo = &bloqueo;
                haz(m.pasos[i]);
                alm->bloqueo = nullptr;
                tomado = bloqueo.tomado();
                sentencia = bloqueo.sentenciaBloqueada();
            }
            SCOPED_TRACE(testing::Message() << "sentencia bloqueada: " << sentencia.left(200).toStdString());
            const int esperadas = !tomado ? 0 : modo == Respuesta::ReintentarAlTope ? DB_Dll::ReintentosDeBloqueo : 1;
            EXPECT_EQ(alm->cajasDeBloqueo, esperadas) << cajas().toStdString();
            const QStringList propias = suyas();
            const QStringList limpias = m.cajas[i];
            const QStringList ahora = foto();
            const QList<QStringList> finales = terminado(m.pasos[i], m.fotos[i], m.fotos[i + 1]);
            const bool comoAntes = finales.contains(ahora);
            const bool comoDespues = ahora == m.fotos[i + 1];
            const Paso::Tipo tipo = m.pasos[i].tipo;
            if (!comoAntes && !comoDespues
                && (tipo == Paso::Tipo::Grabar || tipo == Paso::Tipo::Nuevo || tipo == Paso::Tipo::Cancelar)
                && enBlancoSinLeer(ahora, m.fotos[i + 1])) {
                // The blank report a reset goes on to whatever it could not read (after a save's
                // COMMIT: the box says the report is stored): its number or depot left empty,
                // which "Nuevo" reads.
                for (const QString& c : op->mensajes().filter(kBloqueada)) {
                    if (tipo == Paso::Tipo::Grabar)
                        EXPECT_TRUE(c.contains(QStringLiteral("quedó grabado."))) << c.toStdString();
                    EXPECT_FALSE(c.contains(QStringLiteral("Nada se perdió")) || c.contains(QStringLiteral("sin hacer")))
                        << c.toStdString();
                }
                EXPECT_EQ(propias, limpias.mid(0, propias.size())) << cajas().toStdString();
                ++enBlanco;
                op->olvida();
                alm->modo = Respuesta::Cancelar;
                const Paso nuevo{Paso::Tipo::Nuevo};
                haz(nuevo);
                const QStringList otra = foto();
                ASSERT_TRUE(otra == m.fotos[i + 1]) << "tras \"Nuevo\":" << diferencia(m.fotos[i + 1], otra);
                continue;
            }
            ASSERT_TRUE(comoAntes || comoDespues)
                << "ni antes:" << diferencia(finales.last(), ahora) << "\nni después:" << diferencia(m.fotos[i + 1], ahora)
                << "\ncajas: " << cajas().toStdString();
            if (comoDespues && !comoAntes) {
                // The read went on: the step's own boxes, all of them.
                EXPECT_EQ(propias, limpias) << cajas().toStdString();
                ++seguidos;
            } else {
                // It ended: the boxes shown before the lock's, no more; then the step is done again.
                EXPECT_EQ(propias, limpias.mid(0, propias.size())) << cajas().toStdString();
                // A detail left at the storekeeper's Sí is not told as nothing lost. A lock met before
                // the question (while the typed order is looked up) left nothing yet, and may say so.
                if (ahora != finales.first()) {
                    bool dejado = false;
                    for (const QString& c : op->mensajes()) {
                        dejado = dejado || c.contains(QStringLiteral("¿Realmente desea abandonar"));
                        if (dejado && c.contains(kBloqueada)) {
                            EXPECT_FALSE(c.contains(QStringLiteral("Nada se perdió"))
                                         && m.fotos[i].first().contains(QStringLiteral("detalle 1"))
                                         && !ahora.first().contains(QStringLiteral("detalle 1")))
                                << c.toStdString();
                        }
                    }
                }
                ++terminados;
                op->olvida();
                alm->modo = Respuesta::Cancelar;
                haz(m.pasos[i]);
                const QStringList otra = foto();
                ASSERT_TRUE(otra == m.fotos[i + 1]) << "hecho otra vez:" << diferencia(m.fotos[i + 1], otra);
            }
        }
    }

    int terminados = 0, seguidos = 0, enBlanco = 0, sinLectura = 0;

    QString mVisto;
    QStringList mTablas;   // one statement per table that gives its rows as one text
    std::shared_ptr<RenderizadorReporte> mRenderizadorAnterior;
};

// A session of 4 to 12 steps at random; one step meets the lock at a statement drawn from its
// clean count, answered one of the four ways. VELMORA_SEMILLA replays a run, VELMORA_CASOS_LEY
// sets how many sessions.
TEST_F(LeyDeLaLectura, UnaSesionAlAzarContraUnModelo)
{
    AzarDePrueba azar("VELMORA_CASOS_LEY", 150);
    int fallidos = 0;
    for (int caso = 0; caso < azar.casos; ++caso) {
        if (caso > 0)
            reabre();
        const Modelo m = sesionLimpia(azar, azar.entre(4, 12));
        ASSERT_FALSE(HasFatalFailure());
        QList<int> conSentencias;
        for (int i = 0; i < m.pasos.size(); ++i)
            if (m.sentencias[i] > 0)
                conSentencias << i;
        if (conSentencias.isEmpty()) {
            ++sinLectura;
            continue;
        }
        const int l = conSentencias[azar.entre(0, int(conSentencias.size()) - 1)];
        const int k = azar.entre(1, m.sentencias[l]);
        const Respuesta modo = kRespuestas[azar.entre(0, 3)];
        QStringList guion;
        for (int i = 0; i < m.pasos.size(); ++i)
            guion << (i == l ? QStringLiteral("[") + m.pasos[i].describe() + QStringLiteral("]") : m.pasos[i].describe());
        if (qEnvironmentVariableIsSet("VELMORA_PASOS"))
            std::cout << "  caso " << caso << ": " << guion.join(QStringLiteral(" > ")).toStdString() << "\n";
        SCOPED_TRACE(testing::Message() << "caso " << caso << ": " << guion.join(QStringLiteral(" > ")).toStdString()
                                        << "; bloqueo en la sentencia " << k << " de " << m.sentencias[l] << ", "
                                        << Nombre(modo));

        const int antes = testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        sesionBloqueada(m, l, k, modo);
        if (testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != antes
            && ++fallidos >= 5)
            break;
    }
    std::cout << "  " << terminados << " pasos terminados en el bloqueo, " << seguidos << " seguidos tras él, "
              << enBlanco << " informes en blanco con número o depósito sin leer, " << sinLectura
              << " sesiones sin lecturas\n";
}

// "Nuevo", and "Cancelar" answered Sí, during a detail, the lock taken at each statement of the reset
// and answered every way: the report on screen is left before anything is read, so the lock's box
// says the window goes on to a new report and that "Nuevo" reads what stayed empty, never that
// nothing was lost or that the operation is left undone; "Nuevo" then gives the clean reset's window.
TEST_F(LeyDeLaLectura, UnInformeNuevoQueNoSeLeyoEnteroLoDiceAsi)
{
    const auto cargaDetalle = [this] { detalleCon101(false); };
    for (const char* accion : {"NUEVO", "CANCELAR"}) {
        int sentencias = 0;
        QStringList limpia;
        {
            reabre();
            cargaDetalle();
            ASSERT_FALSE(HasFatalFailure());
            BloqueoEnSentencia cuenta(ModGlobal::gDB().gCnn, rutaBase(), 0);
            barra(accion);
            sentencias = cuenta.sentencias();
        }
        limpia = foto();
        ASSERT_GT(sentencias, 0);
        for (Respuesta modo : kRespuestas) {
            for (int k = 1; k <= sentencias; ++k) {
                SCOPED_TRACE(testing::Message() << accion << ", " << Nombre(modo) << ", sentencia " << k);
                reabre();
                cargaDetalle();
                ASSERT_FALSE(HasFatalFailure());
                alm->modo = modo;
                {
                    BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), k);
                    alm->bloqueo = &bloqueo;
                    barra(accion);
                    alm->bloqueo = nullptr;
                    ASSERT_TRUE(bloqueo.tomado());
                }
                const QStringList deBloqueo = op->mensajes().filter(kBloqueada);
                EXPECT_EQ(deBloqueo.size(), modo == Respuesta::ReintentarAlTope ? DB_Dll::ReintentosDeBloqueo : 1)
                    << cajas().toStdString();
                for (const QString& c : deBloqueo) {
                    EXPECT_TRUE(c.contains(QStringLiteral("La ventana pasa a un informe nuevo."))) << c.toStdString();
                    EXPECT_FALSE(c.contains(QStringLiteral("Nada se perdió")) || c.contains(QStringLiteral("sin hacer")))
                        << c.toStdString();
                }
                EXPECT_FALSE(ventana->EnDetalle());
                op->olvida();
                alm->modo = Respuesta::Cancelar;
                barra("NUEVO");
                const QStringList ahora = foto();
                EXPECT_TRUE(ahora == limpia) << diferencia(limpia, ahora);
            }
        }
    }
}

// An order loaded by its number during a detail, Sí to leaving the detail, the lock taken at each
// statement of the load and answered every way: before the Sí the detail stays and the box may say
// nothing was lost; after it the window is at the order list and the box says the detail was left,
// never that nothing was lost or that the operation is left undone.
TEST_F(LeyDeLaLectura, UnaOrdenQueNoSeCargoTrasDejarElDetalleLoDiceAsi)
{
    const auto cargaDetalle = [this] { detalleCon101(true); };
    int sentencias = 0;
    {
        cargaDetalle();
        ASSERT_FALSE(HasFatalFailure());
        BloqueoEnSentencia cuenta(ModGlobal::gDB().gCnn, rutaBase(), 0);
        ventana->cmdCargarOC->click();
        sentencias = cuenta.sentencias();
        ASSERT_NE(item(QStringLiteral("000100000102X")), nullptr);
    }
    ASSERT_GT(sentencias, 2);
    int tras = 0;
    for (Respuesta modo : kRespuestas) {
        for (int k = 1; k <= sentencias; ++k) {
            SCOPED_TRACE(testing::Message() << Nombre(modo) << ", sentencia " << k);
            reabre();
            cargaDetalle();
            ASSERT_FALSE(HasFatalFailure());
            alm->modo = modo;
            {
                BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), k);
                alm->bloqueo = &bloqueo;
                ventana->cmdCargarOC->click();
                alm->bloqueo = nullptr;
                ASSERT_TRUE(bloqueo.tomado());
            }
            const QStringList deBloqueo = op->mensajes().filter(kBloqueada);
            EXPECT_EQ(deBloqueo.size(), modo == Respuesta::ReintentarAlTope ? DB_Dll::ReintentosDeBloqueo : 1)
                << cajas().toStdString();
            const bool dejado = !op->mensajes().filter(QStringLiteral("¿Realmente desea abandonar")).isEmpty();
            EXPECT_EQ(ventana->EnDetalle(), !dejado);
            if (!dejado || modo == Respuesta::ReintentarLibera)
                continue;
            ++tras;
            for (const QString& c : deBloqueo) {
                EXPECT_TRUE(c.contains(QStringLiteral("La carga de datos quedó abandonada"))) << c.toStdString();
                EXPECT_FALSE(c.contains(QStringLiteral("Nada se perdió")) || c.contains(QStringLiteral("sin hacer")))
                    << c.toStdString();
            }
            EXPECT_TRUE(porOrden().isEmpty());
        }
    }
    EXPECT_GT(tras, 0);
}
