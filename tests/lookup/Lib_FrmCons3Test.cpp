// The lookup list dialog driven as the operator would.
#include "PruebaConsultas.h"
#include "../common/Plantado.h"

#include "lookup/ReglasConsulta.h"
#include "platform/ErrVB.h"
#include "platform/LectorLineas.h"
#include "platform/Despacho.h"
#include "platform/OperadorQt.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

// Tests that drive the lookup list dialog as an operator would: key presses, search boxes, buttons
// and its own sorting. abre fills the dialog's public fields and loads it inside evento, which is
// the same order the driver uses. The tests then check the model, the one search combo per column,
// the server-side search that narrows the statement, the checked mode, and the widths kept in
// CONSULTASLEN.DVK. Failing reads, unreadable width files and non-files under the files' names
// must each show exactly one operator box and never stop the lookup.
class Lista : public PruebaConsultas {
protected:
    std::unique_ptr<Lib_FrmCons3> abre(const QString& sql, bool checks = false, const QString& devuelto = QString(),
                                       const QString& defecto = QString())
    {
        auto l = std::make_unique<Lib_FrmCons3>();
        l->SQL = sql;
        l->CheckBoxes = checks;
        l->CampoDevuelto = devuelto;
        l->ValoresDefault = defecto;
        // The list sorts itself only when the statement has no ORDER BY of its own.
        l->OrdenarPorLwv = !sql.contains("ORDER BY", Qt::CaseInsensitive);
        // Carga runs the statement and builds columns and rows; inside evento its errors end in
        // the operator's box.
        evento([&] { l->Carga(); });
        return l;
    }
};

TEST_F(Lista, ColumnasFilasYBusquedaLocal)
{
    auto l = abre("SELECT DESCRIPCION, IDDEPOSITO FROM V_TA_DEPOSITO ORDER BY DESCRIPCION");
    EXPECT_EQ(l->windowTitle(), "Consulta...");
    // A sizable tool window whose bar shows only the close button.
    EXPECT_TRUE(l->windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_FALSE(l->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // There is one search combo per result column, and each combo's DataField property names its
    // column.
    EXPECT_EQ(l->Modelo().Cabeceras(), (QStringList{"DESCRIPCION", "IDDEPOSITO"}));
    EXPECT_EQ(l->CmbSearchCount(), 2);
    EXPECT_EQ(l->CmbSearch(1)->property("DataField").toString(), "IDDEPOSITO");
    EXPECT_EQ(l->TablaConsulta(), "V_TA_DEPOSITO");
    ASSERT_EQ(l->Modelo().Filas(), 3);
    // IndiceColumna is 1-based, trims its argument and ignores case, and returns 0 for a name that
    // is not present.
    EXPECT_EQ(l->IndiceColumna(" iddeposito "), 2);
    EXPECT_EQ(l->IndiceColumna("otra"), 0);
    // Busqueda matches the trimmed text as a prefix without regard to case and returns a 1-based
    // row. Empty text matches row 1 and no match gives 0.
    EXPECT_EQ(l->Busqueda(0, " depósito n"), 3);
    EXPECT_EQ(l->Busqueda(1, "2"), 2);
    EXPECT_EQ(l->Busqueda(0, ""), 1);
    EXPECT_EQ(l->Busqueda(0, "zz"), 0);

    // Typing in a combo selects the first match. FilaSeleccionada is 0-based, so the row Busqueda
    // would call 2 reads 1 here.
    l->CmbSearch(0)->setEditText("Depósito M");
    EXPECT_EQ(l->FilaSeleccionada(), 1);
    l->CmbSearch(0)->setEditText("zz");
    EXPECT_EQ(l->FilaSeleccionada(), 1);  // nothing matches: the selection stays
}

TEST_F(Lista, TeclasDeLaListaEscribenEnLaCajaDeBusqueda)
{
    auto l = abre("SELECT IDDEPOSITO, DESCRIPCION FROM V_TA_DEPOSITO ORDER BY IDDEPOSITO");
    l->show();
    // A keypad digit pressed in the list is written into the first search box, which then selects
    // row index 2 for "3".
    QTest::keyClick(l->ListView1(), Qt::Key_3, Qt::KeypadModifier);
    EXPECT_EQ(l->CmbSearch(0)->currentText(), "3");
    EXPECT_EQ(l->FilaSeleccionada(), 2);
    l->ListView1()->setFocus();
    // Backspace in the list removes the last character from the search box.
    QTest::keyClick(l->ListView1(), Qt::Key_Backspace);
    EXPECT_EQ(l->CmbSearch(0)->currentText(), "");
    l->ListView1()->setFocus();
    QTest::keyClick(l->ListView1(), Qt::Key_2);
    EXPECT_EQ(l->CmbSearch(0)->currentText(), "2");
    EXPECT_EQ(l->FilaSeleccionada(), 1);
    // Enter in the list accepts the selected row.
    l->CampoDevuelto = "IDDEPOSITO";
    l->ListView1()->setFocus();
    QTest::keyClick(l->ListView1(), Qt::Key_Return);
    // The returned value is CampoDevuelto's column taken from the selected row.
    EXPECT_EQ(l->ValorDevuelto.toString(), "2");  // the row's text is trimmed
    EXPECT_EQ(l->result(), QDialog::Accepted);
}

TEST_F(Lista, FlechaDesdeLaBusquedaLlevaALaListaConUnaFilaElegida)
{
    auto l = abre("SELECT RAZON_SOCIAL, CODIGO FROM VT_PROVEEDORES ORDER BY RAZON_SOCIAL");
    l->CampoDevuelto = "CODIGO";
    l->show();
    l->CmbSearch(0)->setEditText("dist");
    // The server search leaves a single row for "dist".
    evento([&] { l->BusquedaServidor(0); });
    ASSERT_EQ(l->Modelo().Filas(), 1);
    l->CmbSearch(0)->setFocus();
    // Down arrow in the search box moves focus to the list and selects row 0 when nothing was
    // selected.
    QTest::keyClick(l->CmbSearch(0)->lineEdit(), Qt::Key_Down);
    EXPECT_EQ(l->FilaSeleccionada(), 0);
    QTest::keyClick(l->ListView1(), Qt::Key_Return);
    EXPECT_EQ(l->ValorDevuelto.toString(), "PRV004");
}

TEST_F(Lista, OrdenPorColumnaInvierteCadaVez)
{
    auto l = abre("SELECT IDDEPOSITO, DESCRIPCION FROM V_TA_DEPOSITO");
    EXPECT_EQ(l->Modelo().Texto(0, 0), "1");  // sorted by itself: no ORDER BY
    // OrdenaPorColumna takes a 1-based column and flips the direction on every call, whichever
    // column it is given.
    l->OrdenaPorColumna(1);
    EXPECT_EQ(l->Modelo().Texto(0, 0), "3");
    l->OrdenaPorColumna(1);
    EXPECT_EQ(l->Modelo().Texto(0, 0), "1");
    l->OrdenaPorColumna(2);  // another column flips again
    EXPECT_EQ(l->Modelo().Texto(0, 1), "Depósito Norte");
}

TEST_F(Lista, BusquedaEnElServidorSeSuma)
{
    auto l = abre("SELECT RAZON_SOCIAL, CODIGO FROM VT_PROVEEDORES ORDER BY RAZON_SOCIAL");
    l->CmbSearch(0)->setEditText("pin");
    // A server search appends "where COL like 'text%'" before the ORDER BY, reloads the list and
    // clears the box.
    evento([&] { l->BusquedaServidor(0); });
    EXPECT_EQ(l->Modelo().Filas(), 1);
    EXPECT_TRUE(l->CmbSearch(0)->currentText().isEmpty());
    EXPECT_EQ(l->SQL, "SELECT RAZON_SOCIAL, CODIGO FROM VT_PROVEEDORES  where RAZON_SOCIAL like 'pin%' "
                      "ORDER BY RAZON_SOCIAL  ");
    l->CmbSearch(1)->setEditText("X");
    // A second search adds its condition with " and ", so the conditions accumulate;
    // CmdNueva_Click restores the unfiltered list.
    evento([&] { l->BusquedaServidor(1); });
    EXPECT_EQ(l->Modelo().Filas(), 0);
    EXPECT_TRUE(l->SQL.contains(" and CODIGO like 'X%' "));
    Despacho::Evento([&] { l->CmdNueva_Click(); });
    EXPECT_EQ(l->Modelo().Filas(), 5);  // every supplier of the demo again
}

TEST_F(Lista, TextoDelOperadorSoloComoLiteral)
{
    struct Caso { const char* texto; bool like; const char* patron; };
    // PatronOperador doubles quotes and brackets %, _ and [ so they match literally, and turns *
    // into %. With the second argument true, spaces also become %.
    for (const Caso& c : {Caso{"o'b", false, "o''b"}, Caso{"50%", false, "50[%]"}, Caso{"a_b*c", false, "a[_]b%c"},
                          Caso{"[x", false, "[[]x"}, Caso{"dos pal", true, "dos%pal"}, Caso{"", true, ""},
                          Caso{"x' OR 1=1 --", false, "x'' OR 1=1 --"}}) {
        EXPECT_EQ(ReglasConsulta::PatronOperador(c.texto, c.like), c.patron) << c.texto;
    }
    QString base = "SELECT A FROM T WHERE B = 1 GROUP BY A ORDER BY A", cola;
    // The condition goes in before GROUP BY. A true last argument wraps the pattern in % on both
    // sides, so empty text gives '%%'. A false one only appends %, so "t" gives 't%'.
    EXPECT_EQ(ReglasConsulta::SentenciaBusqueda(base, base, cola, "A", "", true),
              "SELECT A FROM T WHERE B = 1  and A like '%%' GROUP BY A ORDER BY A");
    QString b2 = "SELECT A FROM V_MA_ARTICULOS WHERE v_ma_articulos.X = 1 ", c2;
    // The column takes the v_ma_articulos qualifier already written in the statement.
    EXPECT_EQ(ReglasConsulta::SentenciaBusqueda(b2, b2, c2, "A", "t", false),
              "SELECT A FROM V_MA_ARTICULOS WHERE v_ma_articulos.X = 1  and v_ma_articulos.A like 't%' ");

    // A quote and a percent sign typed by the operator find themselves, nothing more.
    ejecuta("INSERT INTO MA_PROVEEDORES (CODIGO, RAZON_SOCIAL) VALUES ('Q1', 'O''Brien 50% S.A.'), "
            "('Q2', 'O''Brien 500 S.A.')");
    auto l = abre("SELECT RAZON_SOCIAL, CODIGO FROM VT_PROVEEDORES ORDER BY RAZON_SOCIAL");
    // The quote and the percent sign are matched literally, so O'Brien 500 S.A. is not found.
    l->CmbSearch(0)->setEditText("O'Brien 50%");
    evento([&] { l->BusquedaServidor(0); });
    ASSERT_EQ(l->Modelo().Filas(), 1);
    EXPECT_EQ(l->Modelo().Texto(0, 1), "Q1");
}

TEST_F(Lista, ChecksConValoresPorDefectoEnterosYAceptar)
{
    ejecuta("CREATE TABLE TV (V VARCHAR(4), D VARCHAR(10)); "
            "INSERT INTO TV VALUES ('1', 'uno'), ('2', 'dos'), ('12', 'doce'), ('', 'vacio'), ('123', 'mucho')");
    // The default "12" marks only the exact value, not "1" or "123".
    auto l = abre("SELECT V, D FROM TV ORDER BY D", true, "V", "12");
    QStringList marcadas;
    for (int i = 0; i < l->Modelo().Filas(); ++i)
        if (l->Modelo().FilaEn(i).marcada)
            marcadas << l->Modelo().Texto(i, 0);
    EXPECT_EQ(marcadas, QStringList{"12"});
    // Defaults split on commas and semicolons, trimmed; an empty value never counts as a default.
    EXPECT_TRUE(ReglasConsulta::EsValorPorDefecto("2", "1, 2 ;12"));
    EXPECT_FALSE(ReglasConsulta::EsValorPorDefecto("", "1,,2"));

    auto l2 = abre("SELECT V, D FROM TV ORDER BY D", true);
    Despacho::Evento([&] { l2->CmdTodos_Click(); });
    // Sorted by D, row 0 is "doce", so the values come back in row order for dos, mucho, uno and
    // vacio.
    l2->Modelo().setMarcada(0, false);  // "doce"
    Despacho::Evento([&] { l2->CmdAceptar_Click(); });
    // With no CampoDevuelto given, the checked mode returns the first column, and ValorDevuelto
    // stays invalid.
    EXPECT_EQ(l2->CampoDevuelto, "V");
    EXPECT_EQ(*l2->Valores, (QStringList{"2", "123", "1", ""}));
    EXPECT_FALSE(l2->ValorDevuelto.isValid());
}

TEST_F(Lista, AnchosDeColumnaYFiltroInicial)
{
    ejecuta("CREATE TABLE TW (LARGO VARCHAR(200), IMPORTE MONEY, C VARCHAR(4)); INSERT INTO TW VALUES ('b', 1, 'x')");
    auto ancho = [](const Lib_FrmCons3& l, int n) {
        return QFontMetrics(l.ListView1()->font()).horizontalAdvance(QString(n, QLatin1Char('X')));
    };
    auto l = abre("SELECT LARGO, IMPORTE FROM TW ORDER BY LARGO");
    // Widths are measured in 'X' characters: VARCHAR(200) gets 60 and MONEY gets 12. "@10" in
    // ValoresDefault adds ten to each, giving 70 and 22.
    EXPECT_EQ(l->ListView1()->columnWidth(0), ancho(*l, 60));
    EXPECT_EQ(l->ListView1()->columnWidth(1), ancho(*l, 12));
    auto l10 = abre("SELECT LARGO, IMPORTE FROM TW ORDER BY LARGO", false, QString(), "@10");
    EXPECT_EQ(l10->ListView1()->columnWidth(0), ancho(*l10, 70));
    EXPECT_EQ(l10->ListView1()->columnWidth(1), ancho(*l10, 22));

    auto f = std::make_unique<Lib_FrmCons3>();
    f->SQL = "SELECT IDDEPOSITO, DESCRIPCION FROM V_TA_DEPOSITO ORDER BY IDDEPOSITO";
    // FiltroInicial is typed into the first box at load and selects the match, here row index 2.
    f->FiltroInicial = "3";
    evento([&] { f->Carga(); });
    EXPECT_EQ(f->CmbSearch(0)->currentText(), "3");
    EXPECT_EQ(f->FilaSeleccionada(), 2);
}

TEST_F(Lista, SentenciaVaciaSoloAplicaElAspecto)
{
    // With an empty statement Carga only sets up the dialog's look and builds no columns.
    auto l = abre(QString());
    EXPECT_EQ(l->Modelo().columnCount(), 0);
    EXPECT_EQ(l->Modelo().Filas(), 0);
    auto v = abre("SELECT IDDEPOSITO FROM V_TA_DEPOSITO WHERE 1 = 0");
    EXPECT_EQ(v->Modelo().Cabeceras(), QStringList{"IDDEPOSITO"});
    v->CampoDevuelto = "IDDEPOSITO";
    Despacho::Evento([&] { v->CmdAceptar_Click(); });
    // Accepting a list with no rows returns nothing.
    EXPECT_FALSE(v->ValorDevuelto.isValid());
}

TEST_F(Lista, BotonesConNuevaBusquedaOculta)
{
    auto l = abre(QString());
    auto* aceptar = l->findChild<QPushButton*>("CmdAceptar");
    auto* cancelar = l->findChild<QPushButton*>("CmdCancelar");
    l->show();
    // With new search hidden, Aceptar and Cancelar share the width and stay apart and inside the
    // form.
    l->OcultaNuevaBusqueda();
    l->resize(200, l->height());
    EXPECT_EQ(aceptar->width(), cancelar->width());
    EXPECT_LT(cancelar->x() + cancelar->width(), l->width());
    EXPECT_GT(cancelar->x(), aceptar->x() + aceptar->width() - 1);
}

TEST_F(Lista, AnchosGuardadosSeAplicanYSeGrabanAlCerrar)
{
    const QString ruta = QDir(carpeta()).filePath("CONSULTASLEN.DVK");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each line of the widths file is a quoted table name followed by pipe-separated widths in
    // twips.
    f.write("\"v_ta_deposito\",\"1500|900|\"\r\n\"OTRA\",\"1|\"\r\n");
    f.close();
    auto l = abre("SELECT DESCRIPCION, IDDEPOSITO FROM V_TA_DEPOSITO ORDER BY DESCRIPCION");
    // At 15 twips per pixel, 1500 becomes 100 and 900 becomes 60; the table name is matched
    // without case.
    EXPECT_EQ(l->ListView1()->columnWidth(0), 100);
    EXPECT_EQ(l->ListView1()->columnWidth(1), 60);
    // Each search combo starts where its column starts.
    EXPECT_EQ(l->CmbSearch(1)->x(), 100);

    l->ListView1()->setColumnWidth(1, 80);
    evento([&] { l->Form_Unload(); });  // without GrabarCfg nothing is written
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file stays byte for byte as written.
    EXPECT_EQ(f.readAll(), QByteArray("\"v_ta_deposito\",\"1500|900|\"\r\n\"OTRA\",\"1|\"\r\n"));
    f.close();

    auto g = abre("SELECT DESCRIPCION, IDDEPOSITO FROM V_TA_DEPOSITO ORDER BY DESCRIPCION");
    g->GrabarCfg = true;
    g->ListView1()->setColumnWidth(1, 80);
    evento([&] { g->Form_Unload(); });
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The 80-pixel column is saved as 1200 twips, and the table's line is rewritten in upper case
    // at the end while the other lines are kept.
    EXPECT_EQ(f.readAll(), QByteArray("\"OTRA\",\"1|\"\r\n\"V_TA_DEPOSITO\",\"1500|1200|\"\r\n"));
}

// A statement that cannot be opened: the read's box is the only one and names what is missing;
// the column building tells nothing more; the list stays empty.
TEST_F(Lista, UnaConsultaQueNoSeAbreSeDiceUnaVez)
{
    // The answer is queued for the data layer's box; pendientes of 0 below shows that it was used.
    op->respondeMsgBox(vb::vbAbort);  // the data layer's box
    auto l = abre("SELECT CODIGO FROM TABLA_QUE_NO_EXISTE");
    EXPECT_EQ(op->pendientes(), 0);
    ASSERT_EQ(op->mensajes().size(), 1) << op->ultimoMensaje().toStdString();
    EXPECT_TRUE(op->mensajes()[0].contains("TABLA_QUE_NO_EXISTE")) << op->mensajes()[0].toStdString();
    EXPECT_TRUE(l->Modelo().Cabeceras().isEmpty());
    EXPECT_EQ(l->Modelo().Filas(), 0);
}

// A width file that cannot be read to its end keeps every line: the save is
// refused with the unload's error box.
TEST_F(Lista, AnchosQueNoSePuedenLeerNoSeReemplazan)
{
    const QString ruta = QDir(carpeta()).filePath("CONSULTASLEN.DVK");
    // One line longer than LectorLineas::LargoMaximo makes the whole file unreadable.
    const QByteArray ilegible = "\"OTRA\",\"1|\"\r\n" + QByteArray(LectorLineas::LargoMaximo + 1, '9') + "\r\n";
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ilegible);
    f.close();
    auto g = abre("SELECT DESCRIPCION, IDDEPOSITO FROM V_TA_DEPOSITO ORDER BY DESCRIPCION");
    g->GrabarCfg = true;
    evento([&] { g->Form_Unload(); });
    ASSERT_EQ(op->llamadas().size(), 1);
    EXPECT_EQ(op->llamadas().first().titulo, "Aviso al Operador");
    // Masking with 0xF0 keeps only the box's icon bits.
    EXPECT_EQ(op->llamadas().first().estilo & 0xF0, vb::vbCritical);
    EXPECT_TRUE(op->ultimoMensaje().contains("CONSULTASLEN.DVK")) << op->ultimoMensaje().toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ilegible);
}

TEST_F(Lista, LaFilaElegidaSigueSiendoLaMismaAlOrdenar)
{
    auto l = abre("SELECT IDDEPOSITO, DESCRIPCION FROM V_TA_DEPOSITO ORDER BY IDDEPOSITO");
    // The selection follows its row through the sort rather than staying on an index.
    l->SeleccionaFila(1);
    l->OrdenaPorColumna(1);  // descending: 3, 2, 1
    EXPECT_EQ(l->Modelo().Texto(l->FilaSeleccionada(), 0), "2");
    l->SeleccionaFila(0);
    l->OrdenaPorColumna(1);
    EXPECT_EQ(l->Modelo().Texto(l->FilaSeleccionada(), 0), "3");
}

TEST_F(Lista, MilFilasSinUnControlPorFila)
{
    QString sql = "CREATE TABLE TM (CODIGO VARCHAR(10), DESCRIPCION VARCHAR(40)); INSERT INTO TM VALUES ";
    // Codes run C0000 to C1199, padded to four digits.
    for (int i = 0; i < 1200; ++i)
        sql += QStringLiteral("%1('C%2', 'Artículo %2')").arg(i ? "," : "").arg(i, 4, 10, QLatin1Char('0'));
    ejecuta(sql);
    auto pocas = abre("SELECT TOP 3 DESCRIPCION, CODIGO FROM TM ORDER BY CODIGO");
    auto d = driver();
    const QString sentencia = arma(*d, "TM");
    // TOP 1000 cuts the 1200 rows down to 1000.
    EXPECT_EQ(sentencia, "SELECT TOP 1000 DESCRIPCION,CODIGO FROM TM  ORDER BY DESCRIPCION");
    auto muchas = abre(sentencia);
    ASSERT_EQ(muchas->Modelo().Filas(), 1000);
    // The same number of child objects as a three-row list shows that no widget is made per row.
    EXPECT_EQ(muchas->findChildren<QObject*>().size(), pocas->findChildren<QObject*>().size());
    muchas->CmbSearch(0)->setEditText("Artículo 0999");
    EXPECT_EQ(muchas->FilaSeleccionada(), 999);
    muchas->OrdenaPorColumna(1);
    // Sorting descending by description puts Artículo 0999 first, and the selection follows it to
    // index 0.
    EXPECT_EQ(muchas->FilaSeleccionada(), 0);
}

// A reload (F5) keeps the list's look: bold headers as at the first load.
TEST_F(Lista, LaBusquedaEnElServidorConservaLaLetraDeLaCabecera)
{
    auto l = abre("SELECT RAZON_SOCIAL, CODIGO FROM VT_PROVEEDORES ORDER BY RAZON_SOCIAL");
    l->show();
    // The events are processed so the header font is applied before it is read.
    QApplication::processEvents();
    const QFont antes = l->ListView1()->horizontalHeader()->font();
    EXPECT_TRUE(antes.bold());
    l->CmbSearch(0)->setEditText("dist");
    evento([&] { l->BusquedaServidor(0); });
    QApplication::processEvents();
    EXPECT_EQ(l->ListView1()->horizontalHeader()->font(), antes);
}


// A pipe, a link to an endless device, a folder or a file far larger than the
// suite's under the mask file's or the widths file's name never holds the
// lookup (blocked opening a pipe, or reading without end): the mask file is
// taken as absent (the lookup's own statement), the widths as not saved, and
// the one box the refused save gives names the file.
TEST_F(Lista, LoQueNoEsUnArchivoBajoLosNombresDeLasConsultasNoLasDetiene)
{
    const QString anchos = QDir(carpeta()).filePath("CONSULTASLEN.DVK");
    const QString sql = "SELECT DESCRIPCION, IDDEPOSITO FROM V_TA_DEPOSITO ORDER BY DESCRIPCION";
    // The widths with no file present serve as the expected widths for every case below.
    const QList<int> porDefecto = [&] {
        auto l = abre(sql);
        return QList<int>{l->ListView1()->columnWidth(0), l->ListView1()->columnWidth(1)};
    }();
    auto d = driver();
    ASSERT_TRUE(QFile::remove(mascaras));
    // With no mask file the driver uses the table's own columns, ordered by CODIGO.
    const QString sinMascara = arma(*d, "VT_PROVEEDORES");
    for (const Plantado p : kPlantados) {
        SCOPED_TRACE(NombrePlantado(p));
        // The operator's record is cleared for each kind, which the single-message checks below
        // count on.
        op->olvida();
        // The mask file.
        Planta(p, mascaras);
        EXPECT_EQ(arma(*d, "VT_PROVEEDORES"), sinMascara);
        EXPECT_TRUE(sinMascara.endsWith("FROM VT_PROVEEDORES  ORDER BY CODIGO")) << sinMascara.toStdString();
        try {
            // Writing the masks must throw an ErrVB whose text names the mask file.
            ModGlobal::CrearMascarasConsultas();
            ADD_FAILURE() << "las máscaras no se pueden escribir ahí";
        } catch (const ErrVB& e) {
            EXPECT_TRUE(e.Description.contains(QDir::toNativeSeparators(mascaras))) << e.Description.toStdString();
        }
        SiguePlantado(p, mascaras);
        QuitaPlantado(mascaras);

        // The widths file: read at the load, written at the unload.
        Planta(p, anchos);
        auto l = abre(sql);
        // The widths file is ignored on load, so the default widths apply and no message is shown.
        EXPECT_EQ((QList<int>{l->ListView1()->columnWidth(0), l->ListView1()->columnWidth(1)}), porDefecto);
        EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(" / ").toStdString();
        l->GrabarCfg = true;
        // The save is refused with one box that names the widths file.
        evento([&] { l->Form_Unload(); });
        ASSERT_EQ(op->mensajes().size(), 1) << op->mensajes().join(" / ").toStdString();
        EXPECT_TRUE(op->ultimoMensaje().contains(QDir::toNativeSeparators(anchos))) << op->ultimoMensaje().toStdString();
        SiguePlantado(p, anchos);
        QuitaPlantado(anchos);
    }
}

// A key the list filters itself (F5 in a search box) whose read fails while the list is on screen
// through a real QDialog::exec: the read's box alone, nothing crosses Qt's event loop, the list
// closes with nothing returned and the action that opened it ends at its own door.
TEST_F(Lista, UnaTeclaQueFallaTerminaEnSuPuerta)
{
    // Collects every Qt log message in a function-local list so none of them can mention an
    // exception.
    struct Capturados {
        static void Anota(QtMsgType, const QMessageLogContext&, const QString& m) { lista() << m; }
        static QStringList& lista()
        {
            static QStringList l;
            return l;
        }
    };
    auto l = abre("SELECT RAZON_SOCIAL, CODIGO FROM VT_PROVEEDORES ORDER BY RAZON_SOCIAL");
    ASSERT_GT(l->Modelo().Filas(), 0);
    ASSERT_TRUE(rompeLectura(QStringLiteral("VT_PROVEEDORES")));
    op->olvida();
    op->respondeMsgBox(vb::vbAbort);  // the read's box
    Capturados::lista().clear();
    // The previous handler is restored right after the event.
    const QtMessageHandler anterior = qInstallMessageHandler(&Capturados::Anota);
    bool despues = false;
    int resultado = -1;
    const Despacho::Fin fin = evento([&] {
        // The timer fires only once exec's event loop is running; F5 in a search box starts the
        // server search that fails.
        QTimer::singleShot(0, l.get(), [&] {
            l->CmbSearch(0)->setEditText(QStringLiteral("Pin"));
            QTest::keyClick(l->CmbSearch(0)->lineEdit(), Qt::Key_F5);
        });
        OperadorQt real;
        // A failed read ends the event here, so despues stays false and resultado stays -1.
        resultado = real.MuestraModal(*l);
        despues = true;
    });
    qInstallMessageHandler(anterior);
    // The event ends with the read failure, rather than with a normal return or an exception
    // crossing the event loop.
    EXPECT_EQ(fin, Despacho::Fin::LecturaFallida);
    EXPECT_FALSE(despues);
    EXPECT_EQ(resultado, -1);
    EXPECT_EQ(op->pendientes(), 0);
    EXPECT_EQ(op->mensajes().size(), 1) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_FALSE(l->isVisible());
    EXPECT_EQ(l->ValorDevuelto, QVariant(QString()));
    for (const QString& m : Capturados::lista())
        EXPECT_FALSE(m.contains(QStringLiteral("exception"), Qt::CaseInsensitive)) << m.toStdString();
}
