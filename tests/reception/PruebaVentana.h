#pragma once
// Fixture of the reception window's tests: a fresh demo database, the
// scripted operator, the window loaded from a parameter string naming the
// test database, and the module's globals put back afterwards.
#include "../common/BaseDePrueba.h"

#include "data/DB_Dll.h"
#include "platform/CajaTexto.h"
#include "platform/Despacho.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/MSFlexGrid.h"
#include "platform/MSFlexGridVista.h"
#include "platform/OperadorGuionado.h"
#include "platform/Moneda.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/GrillasDetalle.h"
#include "reception/Frm_Velmora.h"
#include "startup/ModGlobal.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <memory>

// The storekeeper answers each question by what it asks: every entry whose text the message
// holds queues its answer.
class OperadorPorPregunta : public OperadorGuionado {
public:
    struct Respuesta {
        QString pregunta;
        int respuesta;
    };
    QList<Respuesta> respuestas;
    int MsgBox(const QString& mensaje, int estilo, const QString& titulo) override
    {
        for (const Respuesta& r : std::as_const(respuestas))
            if (mensaje.contains(r.pregunta))
                respondeMsgBox(r.respuesta);
        return OperadorGuionado::MsgBox(mensaje, estilo, titulo);
    }
};

class PruebaVentana : public BaseDePruebaDemo {
protected:
    void SetUp() override
    {
        BaseDePruebaDemo::SetUp();
        if (HasFatalFailure())
            return;
        mInstalado = std::make_unique<OperadorGuionado::Instalado>();
        op = mInstalado->get();
        Frm_Velmora::FinPrograma = [this] { ++finales; };
    }

    void TearDown() override
    {
        ventana.reset();
        ModGlobal::LiberaTodo();
        DB_Dll::PedirAcceso = nullptr;
        ModGlobal::gUsuarioLogeado.clear();
        ModGlobal::gUNegocio.clear();
        ModGlobal::gCantidadDecimales.clear();
        ModGlobal::gTablaConfiguracion.clear();
        ModGlobal::gIdControlAcceso = 0;
        Frm_Velmora::FinPrograma = nullptr;
        op = nullptr;
        mInstalado.reset();
        BaseDePruebaDemo::TearDown();
    }

    // The parameter string that names the test database.
    QString cadena() const
    {
        return QStringLiteral("@Server=EMBEBIDA; @DbName=") + rutaBase()
            + QStringLiteral("; @Usuario=SUPERVISOR; @Password=; @Caja=1;");
    }

    // Creates and loads the window (what the program does at start).
    template <class V = Frm_Velmora>
    V& abre()
    {
        auto v = std::make_unique<V>();
        V& ref = *v;
        ventana = std::move(v);
        EXPECT_TRUE(ventana->Form_Load(cadena()));
        return ref;
    }

    CajaTexto* caja(const char* campo) const { return ventana->Campo(QString::fromLatin1(campo)); }
    void escribe(const char* campo, const QString& texto) { caja(campo)->setText(texto); }
    // The report's 13-character id as the header boxes show it.
    QString numeroInforme() const
    {
        return caja("SUCURSAL")->Text() + caja("NUMERO")->Text() + caja("LETRA")->Text();
    }
    // GRABAR, answering yes to the three confirmations (number, short orders,
    // confirmation) and no to the three offers after it (report, positions…).
    void grabaConfirmando()
    {
        for (int i = 0; i < 3; ++i)
            op->respondeMsgBox(vb::vbYes);
        for (int i = 0; i < 3; ++i)
            op->respondeMsgBox(vb::vbNo);
        QString tag = QStringLiteral("GRABAR");
        Despacho::Evento([&] { ventana->UtilMir1_click(tag); });
    }
    // Enter on a header box, as the operator commits it: the box's own key event, so the
    // window's handler runs as one event (its reads held) the way the program runs it.
    void enter(const char* campo)
    {
        int k = 13;
        int s = 0;
        emit caja(campo)->KeyDown(k, s);
    }
    // A key as the window receives it (F9 = 120, Esc = 27…).
    void tecla(int codigo)
    {
        int k = codigo;
        int s = 0;
        Despacho::Evento([&] { ventana->Form_KeyDown(k, s); });
    }
    // A supplier typed in its box and Enter.
    void proveedor(const QString& codigo)
    {
        escribe("Cuenta", codigo);
        enter("Cuenta");
    }
    // The window opened, PRV001 and depot 1 (the depot filter as asked), F9 and order 000100000101X ticked.
    void marcaLaOrden101(bool filtro = true)
    {
        abre();
        if (!filtro)
            ventana->chkFiltroDep->setChecked(false);
        proveedor(QStringLiteral("PRV001"));
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        tecla(120);
        ListItem* orden = item(QStringLiteral("000100000101X"));
        ASSERT_NE(orden, nullptr);
        orden->setChecked(true);
    }

    // The order of the pending list with that id (nullptr when not listed).
    ListItem* item(const QString& id) const
    {
        for (int i = 1; i <= ventana->LvwOC->ListItemsCount(); ++i)
            if (ventana->LvwOC->ListItems(i)->SubItems(2) == id)
                return ventana->LvwOC->ListItems(i);
        return nullptr;
    }

    // A purchase order of branch 0001 letter X, open until 2030, bound for depot 1.
    void orden(const QString& id, const QString& cuenta = QStringLiteral("PRV001"), const QString& extra = QString())
    {
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, NOMBRE, FECHA, FECHA_A_VENCER, "
                                           "IDMOTIVOCPRAVTA, COMENTARIOS, IMPORTE, ANULADA, CERRADA, BLOQUEADO, FINALIZADO, "
                                           "IDDEPOSITODESTINO) VALUES ('OC  ', '%1', '%2', 'Proveedor de prueba', "
                                           "'2026-11-01 00:00:00', '2030-12-31 00:00:00', 'REP ', 'Concepto %1', 100, 0, 0, 0, 0, "
                                           "'1   ')")
                                .arg(id, cuenta)));
        if (!extra.isEmpty()) {
            ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTE SET %1 WHERE IDCOMPROBANTE = '%2'").arg(extra, id)));
        }
    }
    // One line of an order: quantities as SQL texts ("NULL" allowed) and its state.
    void linea(const QString& id, int secuencia, const QString& cantidad, const QString& recibido,
               const QString& estado = QStringLiteral("NULL"))
    {
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, IDARTICULO, CANTIDAD, "
                                           "RECEPCIONADO, CONTROLADOPOR) VALUES ('OC  ', '%1', %2, 'TORN-001', %3, %4, %5)")
                                .arg(id)
                                .arg(secuencia)
                                .arg(cantidad, recibido, estado)));
    }

    // The per-order grid's first row of an article after row `desde` (-1: none).
    int fila(const QString& codigo, int desde = 0) const
    {
        const MSFlexGrid& g = *ventana->MSFlexGrid1;
        for (int r = desde + 1; r < g.Rows(); ++r)
            if (vb::Trim(g.TextMatrix(r, GrillasDetalle::cCodigo)) == codigo)
                return r;
        return -1;
    }
    // A quantity typed as the storekeeper does: a key on the cell opens the floating editor,
    // then the text and Enter, which the quantity's rule must take.
    void tipea(int r, const QString& texto)
    {
        MSFlexGrid& g = *ventana->MSFlexGrid1;
        g.MueveA(r, GrillasDetalle::cCantidad);
        int ascii = texto.at(0).unicode();
        emit ventana->VistaGrilla1->KeyPress(ascii);
        CajaTexto* e = ventana->txtEdit1;
        ASSERT_FALSE(e->isHidden()) << "the editor did not open on row " << r;
        e->setText(texto);
        int k = 13;
        int s = 0;
        emit e->KeyDown(k, s);
        const auto* guion = dynamic_cast<const OperadorGuionado*>(&Operador::actual());
        ASSERT_FALSE(ventana->mError) << g.TextMatrix(r, GrillasDetalle::cCodigo).toStdString() << ": "
                                      << (guion ? guion->ultimoMensaje().toStdString() : std::string());
    }
    void tipea(const QString& codigo, const QString& texto)
    {
        const int r = fila(codigo);
        ASSERT_GT(r, 0) << codigo.toStdString();
        tipea(r, texto);
    }

    // The stock rows and the order lines, as one text.
    QString foto()
    {
        return valor(QStringLiteral("SELECT group_concat(x, ' | ') FROM (SELECT rtrim(TC) || ' ' || IdComprobante || ' ' "
                                    "|| rtrim(IdArticulo) || '=' || Cantidad AS x FROM V_MV_STOCK ORDER BY 1)"))
                   .toString()
            + QStringLiteral("\n")
            + valor(QStringLiteral("SELECT group_concat(x, ' | ') FROM (SELECT IDCOMPROBANTE || ' ' || SECUENCIA || ' ' "
                                   "|| ifnull(RECEPCIONADO, '-') || ' ' || ifnull(CONTROLADOPOR, '-') AS x FROM "
                                   "C_MV_CPTEINSUMOS ORDER BY 1)"))
                  .toString();
    }

    // A stored report's number typed into the header boxes; the answers a save left unused are spent.
    void escribeNumero(const QString& numero)
    {
        for (const char* campo : {"SUCURSAL", "NUMERO", "LETRA"})
            caja(campo)->setEnabled(true);
        escribe("SUCURSAL", numero.left(4));
        escribe("NUMERO", numero.mid(4, 8));
        escribe("LETRA", numero.mid(12));
        for (int i = op->pendientes(); i > 0; --i)
            op->MsgBox(QString());
    }
    // Types a stored report's number into the blank window, as the operator
    // does, accepts to view it and turns to the per-order tab.
    void veInforme(const QString& numero)
    {
        escribeNumero(numero);
        op->olvida();
        op->respondeMsgBox(vb::vbYes);
        Despacho::Evento([&] { ventana->CampoValida(caja("LETRA")); }, ventana.get());
        ASSERT_FALSE(ventana->mError) << op->ultimoMensaje().toStdString();
        ASSERT_TRUE(ventana->mConsulta);
        ventana->SSTab1->setCurrentIndex(1);
    }
    // The per-order grid as one "order: article=quantity …" text per order,
    // and the consolidated one as sorted "article=quantity" items.
    QStringList porOrden() const
    {
        using G = GrillasDetalle;
        const MSFlexGrid& g = *ventana->MSFlexGrid1;
        QStringList r;
        for (int f = 1; f < g.Rows(); ++f) {
            if (g.TextMatrix(f, G::cTipo) == QLatin1String("CPTE"))
                r << g.TextMatrix(f, G::cNumero) + QLatin1Char(':');
            else if (!r.isEmpty())
                r.last() += QLatin1Char(' ') + g.TextMatrix(f, G::cCodigo) + QLatin1Char('=') + g.TextMatrix(f, G::cCantidad);
        }
        return r;
    }
    QStringList consolidado() const
    {
        using G = GrillasDetalle;
        const MSFlexGrid& g = *ventana->MSFlexGrid2;
        QStringList r;
        for (int f = 2; f < g.Rows(); ++f)
            r << g.TextMatrix(f, G::kCodigo) + QLatin1Char('=') + g.TextMatrix(f, G::kCantidad);
        r.sort();
        return r;
    }
    // The detail's lines where any quantity up to 2 is taken with no dialog of its own.
    static QList<int> lineasSimples(const MSFlexGrid& g)
    {
        using G = GrillasDetalle;
        QList<int> filas;
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, G::cTipo) == QLatin1String("A") && g.TextMatrix(r, G::cUD) == QLatin1String("UN")
                && Utilidades::ACurrency(g.TextMatrix(r, G::cPedido)) >= Moneda(2)
                && g.TextMatrix(r, G::cPideLote) == QLatin1String("0")
                && g.TextMatrix(r, G::cPideSerie) == QLatin1String("0")
                && g.TextMatrix(r, G::cPerecedero) == QLatin1String("0")
                && g.TextMatrix(r, G::cPideTalle) == QLatin1String("0"))
                filas << r;
        return filas;
    }
    // The positions program, installed in the program folder: it only ends.
    void instalaProgramaDePosiciones() const
    {
        QFile programa(QDir(carpeta()).filePath(QStringLiteral("UBICA_INGRESO")));
        ASSERT_TRUE(programa.open(QIODevice::WriteOnly));
        programa.write("#!/bin/sh\nexit 0\n");
        programa.close();
        programa.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    std::unique_ptr<Frm_Velmora> ventana;
    OperadorGuionado* op = nullptr;
    int finales = 0;

private:
    std::unique_ptr<OperadorGuionado::Instalado> mInstalado;
};
