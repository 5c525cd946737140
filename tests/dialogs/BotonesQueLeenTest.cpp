// Every button and key of the line dialogs that reads, with another program taking the database
// before each statement it sends and the storekeeper answering the lock's box every way: the
// lock's boxes and no other, the dialog closed and nothing given back or stored from a read that
// failed; when the storekeeper's Reintentar lets the read run, what a clean press gives. And each
// in a real QDialog::exec: no exception crosses Qt's code, the action that showed it ends.
#include "PruebaDialogos.h"

#include "../common/BloqueoEnSentencia.h"
#include "../common/PruebaConBloqueo.h"

#include "dialogs/FrmCargaLotesySeries.h"
#include "dialogs/FrmDespacho.h"
#include "dialogs/FrmLoteyPosicion.h"
#include "dialogs/FrmOcView.h"
#include "dialogs/FrmPerecedero.h"
#include "dialogs/FrmTalle.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/ComboVB.h"
#include "platform/OperadorQt.h"
#include "platform/VistaPreviaTeclas.h"

#include <algorithm>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <vector>
#include <memory>

namespace {

class BotonesQueLeen : public PruebaConBloqueo<PruebaDialogos> {
protected:
    void SetUp() override
    {
        PruebaConBloqueo<PruebaDialogos>::SetUp();
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT OR REPLACE INTO TA_ORIGEN (IdOrigen, Descripcion) VALUES "
                                           "('CHN ', 'China'), ('O''X ', 'Origen con apóstrofo')")));
    }
    void TearDown() override
    {
        qInstallMessageHandler(nullptr);
        PruebaConBloqueo<PruebaDialogos>::TearDown();
    }

    // One button or key of a dialog that reads.
    struct Boton {
        const char* nombre;
        // The dialog as the action that shows it leaves it, with what the storekeeper typed.
        std::function<std::unique_ptr<QDialog>(BotonesQueLeen&)> prepara;
        std::function<void(QDialog&)> pulsa;
        // What the dialog shows and gives back, as a clean press leaves it.
        std::function<QString(QDialog&)> entrega;
        // What the action that showed the dialog receives from it.
        std::function<QString(QDialog&)> devuelve;
        // What is stored (empty: the press stores nothing).
        std::function<QString(BotonesQueLeen&)> guardado = [](BotonesQueLeen&) { return QString(); };
        // The statement that writes (0: none). Left at the lock, the write's own box tells it.
        int escritura = 0;
        // What a lock's box after the write says is stored.
        const char* hecho = "";
        // The write's last statement, when it is a transaction of several: the other program cannot take the
        // database between its first and its end.
        int finEscritura = 0;
        int ultimaDeLaEscritura() const { return std::max(escritura, finEscritura); }
    };

    static void Teclea(EditorGrillaDialogo& e, MSFlexGrid& g, CajaTexto& edt, int fila, int col, const QString& texto)
    {
        g.MueveA(fila, col);
        edita(e, texto.at(0).unicode());
        edt.setText(texto);
        teclaEditor(e, 13);
    }
    static void Tecla(QObject* ventana, int codigo)
    {
        auto* previa = ventana->findChild<VistaPreviaTeclas*>();
        ASSERT_NE(previa, nullptr);
        int tecla = codigo, shift = 0;
        emit previa->KeyDown(tecla, shift);
    }
    static void Enter(CajaTexto* c)
    {
        int tecla = 13, shift = 0;
        emit c->KeyDown(tecla, shift);
    }
    // The boxes shown, but the lock's.
    QStringList otrasCajas() const
    {
        QStringList r;
        for (const QString& m : op->mensajes())
            if (!m.contains(kBloqueada))
                r << m;
        return r;
    }

    static std::vector<Boton> Botones();
};

std::vector<BotonesQueLeen::Boton> BotonesQueLeen::Botones()
{
    std::vector<Boton> b;
    // The serials typed for TALA-500, checked against its stock.
    const auto series = [](BotonesQueLeen&) {
        auto d = std::make_unique<FrmCargaLotesySeries>();
        d->Cantidad = 2;
        d->EsSerie = true;
        d->Articulo = QStringLiteral("TALA-500");
        abre([&] { d->CargaDatos(); });
        Teclea(d->Editor(), *d->MSFlexGrid1, *d->TxtEdit, 1, 1, QStringLiteral("SN-NUEVO-1"));
        Teclea(d->Editor(), *d->MSFlexGrid1, *d->TxtEdit, 2, 1, QStringLiteral("SN-NUEVO-2"));
        return std::unique_ptr<QDialog>(std::move(d));
    };
    const auto entregaSeries = [](QDialog& q) {
        auto& d = static_cast<FrmCargaLotesySeries&>(q);
        return QString::number(d.result()) + QLatin1Char('/') + d.Series + QLatin1Char('/') + d.Lotes;
    };
    b.push_back({"lotes y series: Aceptar", series,
                 [](QDialog& q) { pulsa(static_cast<FrmCargaLotesySeries&>(q).CmdAceptar); }, entregaSeries,
                 entregaSeries});
    b.push_back({"lotes y series: F2", series, [](QDialog& q) { Tecla(&q, 113); }, entregaSeries, entregaSeries});

    // The customs dispatch: the origin's description is read when it is accepted, entered or
    // looked up.
    const auto aduana = [](BotonesQueLeen& t) {
        t.op->registraModal(QStringLiteral("Lib_FrmCons3"), [](QDialog& d) {
            auto& l = static_cast<Lib_FrmCons3&>(d);
            l.SeleccionaFila(l.Busqueda(0, QStringLiteral("Brasil")) - 1);
            evento(&l, [&] { l.CmdAceptar_Click(); });
            return int(QDialog::Accepted);
        });
        // The lookups' driver, as the start-up builds it.
        abre([] { ModGlobal::gConsultas(); });
        auto d = std::make_unique<FrmDespacho>();
        d->Origen = QStringLiteral("CHN");
        d->Articulo = QStringLiteral("ADHE-001");
        abre([&] { d->Form_Load(); });
        d->Campo(QStringLiteral("Despacho"))->setText(QStringLiteral("D-1"));
        d->Campo(QStringLiteral("Aduana"))->setText(QStringLiteral("Buenos Aires"));
        d->Campo(QStringLiteral("Origen"))->setText(QStringLiteral("O'X"));
        // The origin was the last field the storekeeper was in.
        emit d->Campo(QStringLiteral("Origen"))->GotFocus();
        return std::unique_ptr<QDialog>(std::move(d));
    };
    const auto entregaAduana = [](QDialog& q) {
        auto& d = static_cast<FrmDespacho&>(q);
        QString r = QString::number(d.result()) + QLatin1Char('/') + d.Campo(QStringLiteral("Origen"))->Text()
                    + QLatin1Char('/') + d.LblDesc->text();
        if (d.result() == QDialog::Accepted)
            r += QLatin1Char('/') + d.Origen + QLatin1Char('/') + d.Despacho + QLatin1Char('/') + d.Aduana;
        return r;
    };
    const auto devuelveAduana = [](QDialog& q) -> QString {
        auto& d = static_cast<FrmDespacho&>(q);
        if (d.result() != QDialog::Accepted)
            return QStringLiteral("nada");
        return d.Origen + QLatin1Char('/') + d.Despacho + QLatin1Char('/') + d.Aduana;
    };
    b.push_back({"despacho: Aceptar", aduana, [](QDialog& q) { pulsa(static_cast<FrmDespacho&>(q).CmdAceptar); },
                 entregaAduana, devuelveAduana});
    b.push_back({"despacho: F2", aduana, [](QDialog& q) { Tecla(&q, 113); }, entregaAduana,
                 devuelveAduana});
    b.push_back({"despacho: Enter en el origen", aduana,
                 [](QDialog& q) { Enter(static_cast<FrmDespacho&>(q).Campo(QStringLiteral("Origen"))); },
                 entregaAduana, devuelveAduana});
    b.push_back({"despacho: Consultar", aduana, [](QDialog& q) { pulsa(static_cast<FrmDespacho&>(q).CmdConsultar); },
                 entregaAduana, devuelveAduana});

    // An order in the collector taken out of it from its state view, answered Sí.
    b.push_back({"vista de la orden: quitar del colector",
                 [](BotonesQueLeen& t) {
                     t.ejecuta(QStringLiteral("DELETE FROM C_MV_CPTE WHERE IDCOMPROBANTE = '000900000031X'"));
                     t.ejecuta(QStringLiteral("DELETE FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000900000031X'"));
                     t.ejecuta(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, FECHA_A_VENCER, "
                                              "ANULADA, CERRADA, BLOQUEADO, FINALIZADO) VALUES ('OC  ', '000900000031X', "
                                              "'PRV001', '2026-11-01 00:00:00', '2030-12-31 00:00:00', 0, 0, 0, 0)"));
                     t.ejecuta(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, IDARTICULO, "
                                              "CANTIDAD, RECEPCIONADO, CONTROLADOPOR) VALUES ('OC  ', '000900000031X', 1, "
                                              "'TORN-001', 5, 0, 'EN COLECTORA|0009-X|1')"));
                     auto v = std::make_unique<FrmOcView>();
                     v->suc = QStringLiteral("0009");
                     v->Nro = QStringLiteral("00000031");
                     v->Ltr = QStringLiteral("x");
                     abre([&] { v->Form_Load(); });
                     return std::unique_ptr<QDialog>(std::move(v));
                 },
                 [](QDialog& q) {
                     dynamic_cast<OperadorGuionado&>(Operador::actual()).respondeMsgBox(vb::vbYes);
                     pulsa(static_cast<FrmOcView&>(q).cmdColector);
                 },
                 [](QDialog& q) { return QString::number(q.result()); },
                 [](QDialog& q) { return QString::number(q.result()); },
                 [](BotonesQueLeen& t) {
                     return t.valor(QStringLiteral("SELECT CONTROLADOPOR FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = "
                                                   "'000900000031X'"))
                         .toString();
                 },
                 1, "La OC 000900000031x quedó fuera del colector",
                 // The release's transaction: its opening, its count of the held lines, the UPDATE, the count
                 // again and the COMMIT.
                 5});
    return b;
}

// Each statement a button or key sends, the lock taken right before it and the storekeeper
// answering every way: a read left at the lock shows the lock's boxes and no box after them,
// closes its dialog and gives back and stores nothing; a write left at the lock shows the lock's
// boxes alone and stores nothing, the dialog still usable; once the storekeeper's Reintentar lets the
// statement run, the press ends as a clean one.
TEST_F(BotonesQueLeen, CadaLecturaDejadaEnElBloqueoEsLaUnicaCajaYNoEntregaNada)
{
    for (const Boton& boton : Botones()) {
        SCOPED_TRACE(boton.nombre);
        op->olvida();
        auto limpio = boton.prepara(*this);
        limpio->show();
        const QString guardadoAntes = boton.guardado(*this);
        op->olvida();
        int n = 0;
        {
            BloqueoEnSentencia cuenta(ModGlobal::gDB().gCnn, rutaBase(), 0);
            boton.pulsa(*limpio);
            n = cuenta.sentencias();
        }
        const QStringList cajasLimpias = op->mensajes();
        const QString entregaLimpia = boton.entrega(*limpio);
        const QString guardadoLimpio = boton.guardado(*this);
        limpio.reset();
        ASSERT_GT(n, 0) << "no lee";
        for (int k = 1; k <= n; ++k) {
            if (k > boton.escritura && k <= boton.ultimaDeLaEscritura())
                continue;
            for (Respuesta modo : kRespuestas) {
                SCOPED_TRACE(testing::Message() << "sentencia " << k << ", " << Nombre(modo));
                op->olvida();
                alm->cajasDeBloqueo = 0;
                alm->modo = modo;
                auto d = boton.prepara(*this);
                d->show();
                const QString antes = boton.entrega(*d);
                const QString devueltoAntes = boton.devuelve(*d);
                op->olvida();
                QString bloqueada;
                {
                    BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), k);
                    alm->bloqueo = &bloqueo;
                    boton.pulsa(*d);
                    alm->bloqueo = nullptr;
                    ASSERT_TRUE(bloqueo.tomado()) << bloqueo.textos().join(QStringLiteral(" ## ")).toStdString();
                    ASSERT_EQ(bloqueo.tomadoEn(), k);
                    bloqueada = bloqueo.sentenciaBloqueada();
                }
                SCOPED_TRACE(bloqueada.toStdString());
                const QStringList cajas = op->mensajes();
                const QStringList otras = otrasCajas();
                // The boxes that are not the lock's are those a clean press shows up to there.
                ASSERT_LE(otras.size(), cajasLimpias.size()) << this->cajas().toStdString();
                EXPECT_EQ(otras, cajasLimpias.mid(0, otras.size())) << this->cajas().toStdString();
                if (k == boton.escritura && modo != Respuesta::ReintentarLibera) {
                    // A write left at the lock's box: the lock's boxes alone, nothing stored, the dialog
                    // still usable. Reintentar once the other program let go runs it as a clean press.
                    const int esperadas = modo == Respuesta::ReintentarAlTope ? DB_Dll::ReintentosDeBloqueo : 1;
                    EXPECT_EQ(alm->cajasDeBloqueo, esperadas) << this->cajas().toStdString();
                    EXPECT_TRUE(cajas.last().contains(kBloqueada)) << this->cajas().toStdString();
                    EXPECT_EQ(boton.guardado(*this), guardadoAntes);
                    EXPECT_EQ(boton.entrega(*d), antes);
                    EXPECT_TRUE(d->isVisible());
                } else if (modo == Respuesta::ReintentarLibera) {
                    EXPECT_EQ(alm->cajasDeBloqueo, 1) << this->cajas().toStdString();
                    EXPECT_EQ(otras, cajasLimpias) << this->cajas().toStdString();
                    EXPECT_EQ(boton.entrega(*d), entregaLimpia);
                    EXPECT_EQ(boton.guardado(*this), guardadoLimpio);
                } else {
                    const int esperadas = modo == Respuesta::ReintentarAlTope ? DB_Dll::ReintentosDeBloqueo : 1;
                    EXPECT_EQ(alm->cajasDeBloqueo, esperadas) << this->cajas().toStdString();
                    ASSERT_GE(cajas.size(), esperadas);
                    for (const QString& c : cajas.mid(cajas.size() - esperadas)) {
                        EXPECT_TRUE(c.contains(kBloqueada)) << "una caja tras la del bloqueo: " << c.toStdString();
                        // After the write the box says what is stored, never that nothing was lost.
                        if (boton.escritura && k > boton.ultimaDeLaEscritura()) {
                            EXPECT_TRUE(c.contains(QString::fromUtf8(boton.hecho))) << c.toStdString();
                            EXPECT_FALSE(c.contains(QStringLiteral("Nada se perdió"))) << c.toStdString();
                        }
                    }
                    EXPECT_EQ(boton.devuelve(*d), devueltoAntes);
                    EXPECT_EQ(boton.guardado(*this),
                              k > boton.ultimaDeLaEscritura() && boton.escritura ? guardadoLimpio : guardadoAntes);
                    EXPECT_FALSE(d->isVisible());
                }
            }
        }
    }
}

// The same in a real QDialog::exec (offscreen), the lock taken before the first read the press
// sends and the storekeeper answering Cancelar: the dialog closes at its event's door, nothing
// crosses Qt's event loop (no Qt message about an exception), and the action that showed the
// dialog ends when exec returns.
TEST_F(BotonesQueLeen, EnUnExecRealElDialogoCierraYLaAccionTerminaEnSuPuerta)
{
    struct Capturados {
        static void Anota(QtMsgType, const QMessageLogContext&, const QString& m) { lista() << m; }
        static QStringList& lista()
        {
            static QStringList l;
            return l;
        }
    };
    for (const Boton& boton : Botones()) {
        SCOPED_TRACE(boton.nombre);
        // The first statement of the press that reads.
        int k = 0;
        {
            op->olvida();
            auto limpio = boton.prepara(*this);
            BloqueoEnSentencia cuenta(ModGlobal::gDB().gCnn, rutaBase(), 0);
            boton.pulsa(*limpio);
            for (int i = 0; i < cuenta.textos().size() && !k; ++i)
                if (cuenta.textos()[i].trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
                    k = i + 1;
        }
        ASSERT_GT(k, 0);
        op->olvida();
        alm->cajasDeBloqueo = 0;
        alm->modo = Respuesta::Cancelar;
        Capturados::lista().clear();
        qInstallMessageHandler(&Capturados::Anota);
        bool despues = false;
        bool abierto = false;
        std::unique_ptr<QDialog> d;
        std::unique_ptr<BloqueoEnSentencia> bloqueo;
        const Despacho::Fin fin = Despacho::Evento([&] {
            d = boton.prepara(*this);
            bloqueo = std::make_unique<BloqueoEnSentencia>(ModGlobal::gDB().gCnn, rutaBase(), k);
            alm->bloqueo = bloqueo.get();
            QDialog* q = d.get();
            const Boton* b = &boton;
            QTimer::singleShot(0, q, [q, b] { b->pulsa(*q); });
            // Queued after the press: a dialog its failed event left open is closed here, so the
            // test never waits on it.
            QTimer::singleShot(0, q, [q, &abierto] {
                if (q->isVisible()) {
                    abierto = true;
                    q->reject();
                }
            });
            OperadorQt real;
            real.MuestraModal(*d);
            despues = true;
        });
        alm->bloqueo = nullptr;
        qInstallMessageHandler(nullptr);
        ASSERT_TRUE(bloqueo && bloqueo->tomado());
        bloqueo.reset();
        EXPECT_EQ(fin, Despacho::Fin::LecturaFallida);
        EXPECT_FALSE(despues);
        EXPECT_FALSE(abierto);
        EXPECT_EQ(alm->cajasDeBloqueo, 1) << cajas().toStdString();
        EXPECT_TRUE(op->mensajes().last().contains(kBloqueada)) << cajas().toStdString();
        for (const QString& m : Capturados::lista())
            EXPECT_FALSE(m.contains(QStringLiteral("exception"), Qt::CaseInsensitive)) << m.toStdString();
    }
}

// The dialogs' other buttons and keys read nothing: what they need was read while the action that
// shows the dialog loaded it. One that comes to read belongs in the table above.
TEST_F(BotonesQueLeen, LosDemasBotonesNoLeen)
{
    struct Caso {
        const char* nombre;
        std::function<std::unique_ptr<QDialog>(BotonesQueLeen&)> prepara;
        std::function<void(QDialog&)> pulsa;
    };
    const auto talles = [](BotonesQueLeen&) {
        auto d = std::make_unique<FrmTalle>();
        d->Reglas().CantidadPedida = 4;
        d->Reglas().eIdArticulo = QStringLiteral("GUAN-010");
        abre([&] { d->Form_Load(); });
        d->dpdTalle->setListIndex(1);
        d->dpdColor->setListIndex(0);
        d->dpdSexo->setListIndex(1);
        d->txtCantidad->setText(QStringLiteral("4"));
        return std::unique_ptr<QDialog>(std::move(d));
    };
    const auto posiciones = [this](BotonesQueLeen&) {
        ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK WHERE IdArticulo = 'LAMP-LED'"));
        ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdDeposito, IdPosicion, "
                                 "IdArticulo, IdUnidad, IdUnidadBase, Cantidad) VALUES ('AJP', 'P1', 1, '1   ', "
                                 "'A-01-01', 'LAMP-LED', 'UN', 'UN', 5)"));
        auto d = std::make_unique<FrmLoteyPosicion>();
        d->Cantidad1 = 3;
        d->EsPosicion = true;
        d->IUNIDAD = QStringLiteral("UN");
        d->Articulo = QStringLiteral("LAMP-LED");
        d->Deposito = QStringLiteral("1");
        abre([&] { d->CargaDatos(); });
        return std::unique_ptr<QDialog>(std::move(d));
    };
    const auto seleccion = [this](BotonesQueLeen&) {
        ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK WHERE IdArticulo = 'PINT-020'"));
        ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdDeposito, IdArticulo, NroLote, "
                                 "Cantidad) VALUES ('AJP', 'XL1', 1, '1   ', 'PINT-020', 'L1', 5)"));
        auto d = std::make_unique<FrmCargaLotesySeries>();
        d->Cantidad = 3;
        d->Articulo = QStringLiteral("PINT-020");
        d->EsConsultaDeSerieLote = true;
        d->EsLote = true;
        d->Deposito = QStringLiteral("1   ");
        abre([&] { d->CargaDatos(); });
        return std::unique_ptr<QDialog>(std::move(d));
    };
    const auto series = [](BotonesQueLeen&) {
        auto d = std::make_unique<FrmCargaLotesySeries>();
        d->Cantidad = 3;
        d->EsSerie = true;
        d->Articulo = QStringLiteral("TALA-500");
        abre([&] { d->CargaDatos(); });
        return std::unique_ptr<QDialog>(std::move(d));
    };
    const auto accion = [](QDialog& q, int i) { q.findChild<QToolBar*>()->actions().at(i)->trigger(); };
    const Caso casos[] = {
        {"talles: Enter en la cantidad", talles, [](QDialog& q) { Enter(static_cast<FrmTalle&>(q).txtCantidad); }},
        {"talles: Aceptar", talles,
         [](QDialog& q) {
             auto& d = static_cast<FrmTalle&>(q);
             Enter(d.txtCantidad);
             pulsa(d.CmdAceptar);
         }},
        {"talles: Cancelar", talles, [](QDialog& q) { pulsa(static_cast<FrmTalle&>(q).CmdCancelar); }},
        {"posiciones: Aceptar", posiciones, [](QDialog& q) { pulsa(static_cast<FrmLoteyPosicion&>(q).CmdAceptar); }},
        {"posiciones: Llenar, Blanquear, Proponer", posiciones,
         [&](QDialog& q) {
             for (int i : {0, 1, 2})
                 accion(q, i);
         }},
        {"posiciones: el editor", posiciones,
         [](QDialog& q) {
             auto& d = static_cast<FrmLoteyPosicion&>(q);
             d.MSFlexGrid1->MueveA(1, d.MSFlexGrid1->Cols() - 1);
             edita(d.Editor(), '2');
             teclaEditor(d.Editor(), 13);
         }},
        {"lotes en stock: Aceptar", seleccion,
         [](QDialog& q) { pulsa(static_cast<FrmCargaLotesySeries&>(q).CmdAceptar); }},
        {"series: el editor, Llenar y Blanquear", series,
         [&](QDialog& q) {
             auto& d = static_cast<FrmCargaLotesySeries&>(q);
             Teclea(d.Editor(), *d.MSFlexGrid1, *d.TxtEdit, 1, 1, QStringLiteral("S-1"));
             for (int i : {0, 1})
                 accion(q, i);
         }},
        {"series: Cancelar", series, [](QDialog& q) { pulsa(static_cast<FrmCargaLotesySeries&>(q).CmdCancelar); }},
        {"vencimiento: Aceptar",
         [](BotonesQueLeen&) {
             auto d = std::make_unique<FrmPerecedero>();
             d->txtFecha->setText(QStringLiteral("1/2/2025"));
             return std::unique_ptr<QDialog>(std::move(d));
         },
         [](QDialog& q) { pulsa(static_cast<FrmPerecedero&>(q).cmdAceptar); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto d = c.prepara(*this);
        d->show();
        BloqueoEnSentencia cuenta(ModGlobal::gDB().gCnn, rutaBase(), 0);
        c.pulsa(*d);
        EXPECT_EQ(cuenta.sentencias(), 0) << cuenta.textos().join(QStringLiteral(" / ")).toStdString();
    }
}

} // namespace
