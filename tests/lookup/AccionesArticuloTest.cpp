// Article lookups: stock colours, price captions, the shortage report (F12),
// the maintenance launcher and the quantity keys.
#include "PruebaConsultas.h"

#include "lookup/ReglasConsulta.h"
#include "platform/Despacho.h"

#include <QKeyEvent>
#include <QTableView>
#include <QTest>

class Articulos : public PruebaConsultas {
protected:
    // Builds a lookup for the given statement and loads it inside evento. The level strings are
    // colour values: with the punto de pedido at 0, rows with positive stock take level 1, and its
    // "255" is expected to appear as QColor(255, 0, 0). Level 4 is a blank, which leaves the
    // colour invalid.
    std::unique_ptr<Lib_FrmCons3> abre(const QString& sql, const QString& muestra = "SI")
    {
        auto l = std::make_unique<Lib_FrmCons3>();
        l->SQL = sql;
        l->MuestraStock = muestra;
        l->StkNivel1 = "255";
        l->StkNivel2 = "65280";
        l->StkNivel3 = "16711680";
        l->StkNivel4 = " ";
        evento([&] { l->Carga(); });
        return l;
    }
    // A key of the list, as its own event: whether it was used.
    template <class F>
    bool tecla(F&& f)
    {
        // The key handler runs inside evento, so its result is passed out through this local.
        bool usada = false;
        evento([&] { usada = f(); });
        return usada;
    }
};

TEST_F(Articulos, NivelDeStock)
{
    struct Caso { double pp, s; int nivel; };
    // Traced cases: a punto de pedido of 0 with stock 5 gives 1; 10 with 12 gives 2; 10 with 3
    // gives 3. Stock equal to the punto, zero or negative stock, or a negative punto all give 4.
    for (const Caso& c : {Caso{0, 5, 1}, Caso{10, 12, 2}, Caso{10, 3, 3}, Caso{10, 10, 4}, Caso{0, 0, 4},
                          Caso{0, -2, 4}, Caso{-1, 5, 4}})
        EXPECT_EQ(ReglasConsulta::NivelStock(c.pp, c.s), c.nivel) << c.pp << " " << c.s;
}

TEST_F(Articulos, FilasPintadasPorStock)
{
    // With every punto de pedido at 0, each row is either level 1 (positive stock) or level 4,
    // which is the split the loop below checks.
    ejecuta("UPDATE V_MA_ARTICULOS SET PUNTOPEDIDO = 0");
    auto l = abre("SELECT IDARTICULO, DESCRIPCION, PUNTOPEDIDO, Stock FROM VT_MA_ARTICULOS ORDER BY IDARTICULO");
    ASSERT_GT(l->Modelo().Filas(), 0);
    for (int i = 0; i < l->Modelo().Filas(); ++i) {
        const auto& f = l->Modelo().FilaEn(i);
        // The stock is read from column 3, which is Stock in the statement above.
        const double s = l->Modelo().Texto(i, 3).toDouble();
        if (s > 0) {
            EXPECT_EQ(f.color, QColor(255, 0, 0)) << i;
            EXPECT_TRUE(f.negrita);
        } else {
            EXPECT_FALSE(f.color.isValid()) << i;  // state 4 has a blank colour
            EXPECT_FALSE(f.negrita);
        }
    }
    // Without a Stock field, or with the flag off, or with a single column: nothing is painted.
    for (auto sql : {"SELECT IDARTICULO, DESCRIPCION, PUNTOPEDIDO FROM VT_MA_ARTICULOS",
                     "SELECT Stock FROM VT_MA_ARTICULOS"}) {
        auto sin = abre(sql);
        for (int i = 0; i < sin->Modelo().Filas(); ++i)
            EXPECT_FALSE(sin->Modelo().FilaEn(i).negrita) << sql;
    }
    // Passing "NO" for MuestraStock leaves every row uncoloured even though the Stock field is
    // present.
    auto apagado = abre("SELECT IDARTICULO, PUNTOPEDIDO, Stock FROM VT_MA_ARTICULOS", "NO");
    for (int i = 0; i < apagado->Modelo().Filas(); ++i)
        EXPECT_FALSE(apagado->Modelo().FilaEn(i).color.isValid());
    // None of the loads above may show a message.
    EXPECT_TRUE(op->mensajes().isEmpty());
}

TEST_F(Articulos, TitulosDeLasListasDePrecios)
{
    // With the NOM_PCLASE3 key removed, the PRECIO3 caption becomes " ", while PRECIO1 still gets
    // "Lista Mayorista".
    ejecuta("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'NOM_PCLASE3'");
    auto l = abre("SELECT IDARTICULO, PRECIO1, PRECIO3 FROM STK_MA_ARTICULOS");
    EXPECT_EQ(l->Modelo().Cabeceras(), (QStringList{"IDARTICULO", "Lista Mayorista", " "}));
    // Busqueda's result is used here as a 1-based row number, hence the minus one.
    EXPECT_EQ(l->Modelo().Texto(l->Busqueda(0, "TORN-001") - 1, 1), "25");
    // Captions follow the article views the suite names; other statements keep the field names.
    auto otra = abre("SELECT IDARTICULO, PRECIO1 FROM VT_MA_ARTICULOS");
    EXPECT_EQ(otra->Modelo().Cabeceras().value(1), "PRECIO1");
}

TEST_F(Articulos, F12InformaElFaltante)
{
    // The doubled quote in the SQL literal stores one apostrophe, and the message and the stored
    // description below are checked with that one apostrophe.
    ejecuta("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'Tornillo 1/4'' x 2' WHERE IDARTICULO = 'TORN-001'");
    auto l = abre("SELECT IDARTICULO, DESCRIPCION FROM VT_MA_ARTICULOS ORDER BY IDARTICULO");
    l->SeleccionaFila(l->Busqueda(0, "TORN-001") - 1);
    // Answering No leaves the table empty, while the question box still shows the code, the
    // description and its title.
    op->respondeMsgBox(vb::vbNo);
    QTest::keyClick(l->ListView1(), Qt::Key_F12);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_FALTANTES").toInt(), 0);
    EXPECT_EQ(op->ultimoMensaje(), "Desea informar el articulo TORN-001 Tornillo 1/4' x 2\r\ncomo un faltante de stock?");
    EXPECT_EQ(op->llamadas().last().titulo, "Atención!");

    op->respondeMsgBox(vb::vbYes);
    QTest::keyClick(l->ListView1(), Qt::Key_F12);
    EXPECT_EQ(valor("SELECT Descripcion FROM V_MV_FALTANTES").toString(), "Tornillo 1/4' x 2");
    // The code is stored left-justified to 25 characters.
    EXPECT_EQ(valor("SELECT IdArticulo FROM V_MV_FALTANTES").toString(), QString("TORN-001").leftJustified(25));
    EXPECT_EQ(valor("SELECT Usuario FROM V_MV_FALTANTES").toString(), ModGlobal::gDB().gUsuario);
    EXPECT_FALSE(valor("SELECT FechaHora FROM V_MV_FALTANTES").isNull());

    // Not an article lookup: the key passes through.
    auto otra = abre("SELECT IDDEPOSITO FROM V_TA_DEPOSITO");
    otra->SeleccionaFila(0);
    // On a lookup that is not over articles, ReportaFaltante returns false, so F12 is left to
    // other handlers.
    EXPECT_FALSE(tecla([&] { return otra->ReportaFaltante(); }));
    // No idarticulo column: an empty code fitted to 25.
    auto sinCodigo = abre("SELECT DESCRIPCION FROM VT_MA_ARTICULOS WHERE IDARTICULO = 'TORN-001'");
    sinCodigo->SeleccionaFila(0);
    op->respondeMsgBox(vb::vbYes);
    EXPECT_TRUE(tecla([&] { return sinCodigo->ReportaFaltante(); }));
    // Without an IDARTICULO column the stored code is 25 blanks.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_FALTANTES WHERE IdArticulo = '" + QString(25, ' ') + "'").toInt(), 1);
}

TEST_F(Articulos, ProgramaDelBotonNuevo)
{
    struct Caso { const char* tabla; const char* programa; const char* parametro; };
    // Clients and suppliers open the same program and are told apart by "1" or "0". Generic tables
    // are passed their own name as they were given, and the remaining tables get an empty
    // parameter. The table names appear in mixed case.
    for (const Caso& c : {Caso{"vt_clientes", "SHELL:ABM_TERCEROS", "1"}, Caso{"VT_PROVEEDORES", "SHELL:ABM_TERCEROS", "0"},
                          Caso{"MA_CUENTAS", "SHELL:ABM_TABLAS", "MA_CUENTAS"},
                          Caso{"V_TA_RUBROS", "SHELL:ABM_TABLAS", "V_TA_RUBROS"},
                          Caso{"V_TA_Tecnicos", "SHELL:ABM_TECNICOS", ""}, Caso{"V_TA_VENDEDORES", "SHELL:ABM_VENDEDORES", ""},
                          Caso{"VT_MA_ARTICULOS", "SHELL:ABM_ARTICULOS", ""}}) {
        QString programa, parametro;
        ReglasConsulta::ProgramaMantenimiento(c.tabla, programa, parametro);
        EXPECT_EQ(programa, c.programa) << c.tabla;
        EXPECT_EQ(parametro, c.parametro) << c.tabla;
    }
    // A program that is not installed: the error box, then "Opcion no Implementada!".
    auto l = abre("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS");
    // The error box is answered with Ignore. After it comes the "Opcion no Implementada!" box,
    // which makes exactly two messages.
    op->respondeMsgBox(vb::vbIgnore);
    Despacho::Evento([&] { l->CmdNuevo_Click(); });
    ASSERT_EQ(op->mensajes().size(), 2);
    EXPECT_TRUE(op->mensajes()[1].startsWith("Opcion no Implementada!"));
    // The box names the program's path, under a random test folder that may spell "pwd" by chance.
    const QString caja = QString(op->mensajes()[0]).remove(carpeta());
    EXPECT_FALSE(caja.contains("Pwd", Qt::CaseInsensitive)) << caja.toStdString();
    EXPECT_FALSE(caja.contains("@Password", Qt::CaseInsensitive)) << caja.toStdString();
}

TEST_F(Articulos, TeclasDeCantidad)
{
    bool desmarcar = false;
    // An empty quantity becomes "1.0". Taking one from "1.0" gives "0.00" and sets desmarcar,
    // while "3.0" gives "2.0" and clears it.
    EXPECT_EQ(ReglasConsulta::CantidadMas(""), "1.0");
    EXPECT_EQ(ReglasConsulta::CantidadMenos("1.0", desmarcar), "0.00");
    EXPECT_TRUE(desmarcar);
    EXPECT_EQ(ReglasConsulta::CantidadMenos("3.0", desmarcar), "2.0");
    EXPECT_FALSE(desmarcar);

    // The answer after Shift+Insert: any answer that is not zero is written and ticks the
    // row; "." is the decimal point of the cell whatever the regional settings.
    struct Caso {
        const char* respuesta;
        const char* celda;
        bool marcada;
    };
    for (const Caso& c : {Caso{"-2", "-2.00", true}, Caso{"-0.5", "-0.50", true}, Caso{"3.456", "3.46", true},
                          Caso{"2,5", "2.00", true}, Caso{"7 cajas", "7.00", true}, Caso{"0", "0.00", false},
                          Caso{"", "0.00", false}, Caso{"abc", "0.00", false}}) {
        // marcar starts opposite to the expected value, so each case proves CantidadIngresada sets
        // it. For example, "3.456" rounds to "3.46", "2,5" keeps only the 2, "7 cajas" keeps the
        // 7, and "abc" gives "0.00" unticked.
        bool marcar = !c.marcada;
        EXPECT_EQ(ReglasConsulta::CantidadIngresada(c.respuesta, marcar), c.celda) << c.respuesta;
        EXPECT_EQ(marcar, c.marcada) << c.respuesta;
    }

    auto l = std::make_unique<Lib_FrmCons3>();
    l->SQL = "SELECT IDARTICULO, 0 AS [**Cantidad**] FROM VT_MA_ARTICULOS ORDER BY IDARTICULO";
    // UsaCantidades turns on the quantity keys; without it the keys below are not expected to act.
    l->UsaCantidades = true;
    evento([&] { l->Carga(); });
    l->SeleccionaFila(0);
    // 45 is the Insert key code: with 0 as the second argument it adds one and ticks the row. With
    // 1 (Shift) it asks through the input box, whose answer "2,5" is then written as "2.00".
    EXPECT_TRUE(tecla([&] { return l->ListaTecla(45, 0); }));
    EXPECT_EQ(l->Modelo().Texto(0, 1), "1.0");
    EXPECT_TRUE(l->Modelo().FilaEn(0).marcada);
    op->respondeInputBox("2,5");
    EXPECT_TRUE(tecla([&] { return l->ListaTecla(45, 1); }));
    EXPECT_EQ(l->Modelo().Texto(0, 1), "2.00");
    // 46 is the Delete key code: two presses take 2.00 down to "0.00" and untick the row.
    EXPECT_TRUE(tecla([&] { return l->ListaTecla(46, 0); }));
    EXPECT_TRUE(tecla([&] { return l->ListaTecla(46, 0); }));
    EXPECT_EQ(l->Modelo().Texto(0, 1), "0.00");
    EXPECT_FALSE(l->Modelo().FilaEn(0).marcada);
    op->respondeInputBox("-3");
    // A negative answer ("-3") is written and ticks the row again, because any answer that is not
    // zero ticks it.
    EXPECT_TRUE(tecla([&] { return l->ListaTecla(45, 1); }));
    EXPECT_EQ(l->Modelo().Texto(0, 1), "-3.00");
    EXPECT_TRUE(l->Modelo().FilaEn(0).marcada);
}
