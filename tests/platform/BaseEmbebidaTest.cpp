/*
 * Checks the embedded database the program runs on. The checks cover the schema it creates, the
 * demo data loaded into it, and the server-like rules it enforces: codes too long for their
 * column, keys compared without regard to case or trailing blanks, and duplicate document keys.
 * BaseVaciaTest works on an empty schema. BaseDemoTest works on the demo data and inserts
 * receiving rows through Movimiento, then reads them back through the stock views. The free tests
 * drive BaseEmbebida directly: Crea, Abre and Cierra on temporary files, and Sentencias splitting
 * a script into statements that are run one by one.
 */
#include "platform/BaseEmbebida.h"

#include "../common/BaseDePrueba.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Adds nothing to BaseDePrueba; it only gives the empty-schema tests their own fixture name.
class BaseVaciaTest : public BaseDePrueba
{
};

class BaseDemoTest : public BaseDePruebaDemo
{
protected:
    // A receiving-report row as the posting writes it (fitted codes).
    QString Movimiento(const QString& idComprobante, const QString& complemento, int secuencia,
                       const QString& articulo = QStringLiteral("PINT-020"), const QString& lote = QStringLiteral("L-NUEVO"))
    {
        // The complement is inserted as written, so passing "NULL" stores an SQL NULL rather than
        // text. Article and lot are padded with blanks to 25 characters, so "PINT-020" becomes
        // those 8 characters plus 17 blanks. Quantity is always 7, against order 000100000103A.
        return QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdDeposito, "
                              "IdPosicion, IdArticulo, Descripcion, NroLote, IdUnidad, Cantidad, IdMotivoStock, "
                              "Tc_Origen, IdComprobante_Origen) VALUES ('IR  ', '%1', %2, %3, '2026-12-14 00:00:00', "
                              "'1   ', '', '%4', 'Prueba', '%5', 'UN  ', 7, 'IOC ', 'OC', '000100000103A')")
            .arg(idComprobante, complemento)
            .arg(secuencia)
            .arg(articulo.leftJustified(25, QLatin1Char(' ')), lote.leftJustified(25, QLatin1Char(' ')));
    }
};

TEST_F(BaseVaciaTest, LaCarpetaDelProgramaApuntaALaDePrueba)
{
    // The program's folder variable must hold the test folder in native separators.
    EXPECT_EQ(qEnvironmentVariable("VELMORA_CARPETA"), QDir::toNativeSeparators(carpeta()));
    EXPECT_TRUE(BaseEmbebida::Existe(rutaBase()));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MA_ARTICULOS").toInt(), 0);
}

TEST_F(BaseVaciaTest, LasTablasYVistasDelProgramaExisten)
{
    // Names are listed in the case the program writes them; each must count exactly once, and
    // INFORMATION_SCHEMA_TABLES must list itself.
    const char* nombres[] = {"C_MV_CPTE", "c_mv_cpteinsumos", "C_MV_CPTETAREAS", "C_MV_CPTE_OBSERV", "V_MV_STOCK",
                             "STK_SERIES_Y_LOTES", "STK_SALDOS_UNIDADES", "STK_STOCK_UDKG", "stk_despachos",
                             "VT_V_MV_CPTEINSUMOS_CONS2", "VT_V_MV_Stock_Cons", "VT_V_MV_INSUMOS_APLICACION",
                             "CO_OC_RecibidasPendienteFac", "V_TA_CPTE", "TA_COMPROBANTES", "VT_TA_Cpte",
                             "V_MV_CTROL_CPTE", "MV_VIAJES", "MV_ASIENTOS", "MV_ASIENTOSCCOSTO",
                             "MA_SUBDIARIOSCOMPROBANTES", "MA_SUBDIARIOS", "MA_CUENTAS", "V_MA_ARTICULOS",
                             "VT_MA_ARTICULOS", "V_MA_PRECIOS", "V_MA_INSUMOS", "S_TA_EQUIV", "V_TA_UNIDAD",
                             "V_TA_DEPOSITO", "V_TA_UNIDADNEGOCIO", "MA_POSICIONES", "AC_SALDOSLAYOUT",
                             "V_TA_MOTIVOSTOCK", "V_TA_MOTIVOCPRA", "VT_PROVEEDORES", "v_ta_origen", "V_TA_TPV",
                             "TA_CONFIGURACION", "TA_USUARIOS", "Control_Acceso", "TA_TAREAS", "TA_MENU", "AUX_ERR",
                             "V_MV_FALTANTES", "SS_V_TA_DEPOSITO", "SS_MV_ASIENTOS", "SS_MA_CUENTAS", "V_MV_CPTE",
                             "V_MV_CPTEINSUMOS", "MV_APLICACION", "INFORMATION_SCHEMA_TABLES"};
    for (const char* n : nombres) {
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA_TABLES WHERE TABLE_NAME = '%1'")
                            .arg(QLatin1String(n)))
                      .toInt(),
                  1)
            << n;
    }
    // A lower-case table name and a column name containing a space must still be found.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INFORMATION_SCHEMA_COLUMNS WHERE TABLE_NAME = 'mv_asientos' "
                    "AND COLUMN_NAME = 'NUMERO ASIENTO'")
                  .toInt(),
              1);
}

TEST_F(BaseVaciaTest, CodigoMasLargoQueSuColumnaFallaConRestriccionTrunc)
{
    QString error;
    // The error must name the truncation constraint, and a four-character code must be accepted,
    // which puts the limit at 4.
    EXPECT_FALSE(ejecuta("INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, DESCRIPCION) VALUES ('12345', 'x')", &error));
    EXPECT_TRUE(error.contains("trunc_V_TA_DEPOSITO_IDDEPOSITO")) << error.toStdString();
    EXPECT_TRUE(ejecuta("INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, DESCRIPCION) VALUES ('1234', 'x')"));
}

TEST_F(BaseVaciaTest, ClaveDeConfiguracionSinDistinguirMayusculas)
{
    ASSERT_TRUE(ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('MOTIVOSTOCKDEFAULT', 'AJU')"));
    EXPECT_EQ(valor("SELECT VALOR FROM ta_configuracion WHERE CLAVE = 'MotivoStockDefault'").toString(), "AJU");
    QString error;
    // The key differs from the stored one only in case and a trailing blank, and must still break
    // uniqueness.
    EXPECT_FALSE(ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('motivostockdefault ', 'X')", &error));
    EXPECT_TRUE(error.contains("UNIQUE")) << error.toStdString();
}

TEST_F(BaseDemoTest, ElConjuntoDemoEstaCompleto)
{
    EXPECT_EQ(valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'MotivoStockVelmora'").toString(), "IOC");
    EXPECT_EQ(valor("SELECT DESCRIPCION FROM V_TA_MOTIVOSTOCK WHERE IDMOTIVOSTOCK = 'IOC'").toString(),
              "Ingreso por orden de compra");
    EXPECT_EQ(valor("SELECT UNEGOCIO FROM ta_usuarios WHERE Nombre = 'deposito'").toString(), "CEN ");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_TA_DEPOSITO").toInt(), 3);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM SS_V_TA_DEPOSITO WHERE UNIDADNEGOCIO = 'CEN'").toInt(), 2);
    EXPECT_EQ(valor("SELECT RAZON_SOCIAL FROM VT_PROVEEDORES WHERE CODIGO = 'prv003'").toString(),
              QStringLiteral("Iluminación Núñez de Ángel Peña"));
    EXPECT_EQ(valor("SELECT USALOTE FROM V_MA_ARTICULOS WHERE IDARTICULO = 'PINT-020'").toInt(), 1);
    EXPECT_EQ(valor("SELECT USASERIE FROM V_MA_ARTICULOS WHERE IDARTICULO = 'tala-500'").toInt(), 1);
    EXPECT_EQ(valor("SELECT PESABLE FROM V_MA_ARTICULOS WHERE IDARTICULO = 'CLAV-200'").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE IDARTICULO = 'caño-110'").toInt(), 1);
    EXPECT_EQ(valor("SELECT Coeficiente FROM S_TA_EQUIV WHERE IdArticulo = 'LAMP-LED' AND IDUNIDAD = 'CAJ' "
                    "AND IDUNIDAD_EQUIV = 'UN'")
                  .toDouble(),
              10.0);
}

TEST_F(BaseDemoTest, HayOrdenesAbiertasPorProveedorSucursalYLetra)
{
    // Uses IFNULL and a literal date, the embedded dialect of the server's ISNULL and getDate().
    const char* abiertas = "SELECT COUNT(*) FROM C_MV_CPTE WHERE TC = 'OC' AND ANULADA = 0 "
                           "AND IFNULL(CERRADA,0) = 0 AND FECHA_A_VENCER > '2026-12-14'";
    EXPECT_EQ(valor(abiertas).toInt(), 7);
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT CUENTA) FROM C_MV_CPTE WHERE TC = 'OC' AND ANULADA = 0 "
                    "AND FECHA_A_VENCER > '2026-12-14'")
                  .toInt(),
              4);
    // Joins the branch (characters 1 to 4) and the letter (character 13): '000100000103A' gives
    // '0001A'.
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT substr(IDCOMPROBANTE,1,4) || substr(IDCOMPROBANTE,13,1)) FROM C_MV_CPTE "
                    "WHERE TC = 'OC' AND ANULADA = 0")
                  .toInt(),
              4);
    // Every open order has lines, and the collector order is marked on its lines.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM C_MV_CPTE o WHERE o.TC = 'OC' AND NOT EXISTS (SELECT 1 FROM "
                    "C_MV_CPTEINSUMOS l WHERE l.TC = o.TC AND l.IDCOMPROBANTE = o.IDCOMPROBANTE)")
                  .toInt(),
              0);
    // Exactly one order line carries the collector mark at the start of CONTROLADOPOR.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE CONTROLADOPOR LIKE 'en colectora|%'").toInt(), 1);
}

TEST_F(BaseDemoTest, TalonariosDeIRyOC)
{
    EXPECT_EQ(valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'IR' AND UNEGOCIO IS NULL").toInt(), 2);
    EXPECT_EQ(valor("SELECT SISTEMA FROM V_TA_CPTE WHERE CODIGO = 'IR' AND TALONARIO = 2").toString(), "STOCK");
    EXPECT_EQ(valor("SELECT LETRAS FROM V_TA_CPTE WHERE CODIGO = 'OC' AND TALONARIO = 1").toString(), "AX");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_TA_CPTE WHERE CODIGO = 'OC' AND VenceA > '2026-12-14'").toInt(), 1);
    // The book query of each business unit finds its own book first.
    const char* libro = "SELECT TALONARIO FROM V_TA_CPTE WHERE CODIGO = 'IR  ' AND (UNEGOCIO = '%1' OR "
                        "(UNEGOCIO = '' OR UNEGOCIO IS NULL)) ORDER BY TALONARIO";
    // With the rows ordered by TALONARIO, CEN is expected to get book 2 and NOR book 1.
    EXPECT_EQ(valor(QString::fromLatin1(libro).arg("CEN ")).toInt(), 2);
    EXPECT_EQ(valor(QString::fromLatin1(libro).arg("NOR ")).toInt(), 1);
    // The branch check reads A_SUC_DEFAULT whatever letter the book serves.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_TA_CPTE WHERE CODIGO = 'IR' AND a_suc_default = 2 AND UNEGOCIO = 'NOR '")
                  .toInt(),
              1);
    // TC = 'IR' is expected to match rows stored as 'IR  ', since trailing blanks do not count in
    // comparisons.
    EXPECT_EQ(valor("SELECT MAX(idcomprobante) FROM V_MV_STOCK WHERE TC = 'IR' AND substr(IDCOMPROBANTE,1,4) = '0001' "
                    "AND substr(IDCOMPROBANTE,13,1) = 'X'")
                  .toString(),
              "000100000001X");
}

TEST_F(BaseDemoTest, NumeroDeRecepcionRepetidoFallaComoClaveDuplicada)
{
    ASSERT_TRUE(ejecuta(Movimiento("000100000002X", "1", 1)));
    QString error;
    EXPECT_FALSE(ejecuta(Movimiento("000100000002X", "1", 1), &error));
    EXPECT_TRUE(error.contains("UNIQUE constraint failed")) << error.toStdString();
    // Same number with the kind written unfitted, and a Null complement against complement 0.
    ASSERT_TRUE(ejecuta(Movimiento("000100000003X", "NULL", 1)));
    // Two NULL complements must collide, unlike NULLs under a plain UNIQUE, and NULL must also
    // collide with 0.
    EXPECT_FALSE(ejecuta(Movimiento("000100000003X", "NULL", 1), &error));
    ASSERT_TRUE(ejecuta(Movimiento("000100000004X", "0", 1)));
    EXPECT_FALSE(ejecuta(Movimiento("000100000004X", "NULL", 1), &error));
    // Another sequence or complement of the same report is a new row.
    EXPECT_TRUE(ejecuta(Movimiento("000100000002X", "1", 2)));
    EXPECT_TRUE(ejecuta(Movimiento("000100000002X", "2", 1)));
}

TEST_F(BaseDemoTest, NumeroDeControlRepetidoFallaComoClaveDuplicada)
{
    QString error;
    // Unpadded 'IR' and lower-case 'x' are expected to collide with the demo's control row.
    EXPECT_FALSE(ejecuta("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('IR', '0001', '00000001', 'x')",
                         &error));
    EXPECT_TRUE(error.contains("UNIQUE constraint failed")) << error.toStdString();
}

TEST_F(BaseDemoTest, MovimientoGrabadoApareceEnLasVistasDeStock)
{
    const double antes = valor("SELECT IFNULL(SUM(CANTIDAD),0) FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'PINT-020' "
                               "AND IDDEPOSITO = '1'")
                             .toDouble();
    // Six units of PINT-020 are already in deposit '1' before the insert.
    EXPECT_EQ(antes, 6.0);
    ASSERT_TRUE(ejecuta(Movimiento("000100000002X", "1", 1)));
    // The lot is queried in lower case and the deposit unpadded, and the new lot must show all 7
    // units.
    EXPECT_EQ(valor("SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'pint-020' AND IDDEPOSITO = '1' "
                    "AND NROLOTE = 'l-nuevo'")
                  .toDouble(),
              7.0);
    // The unit balance adds the 7 new units to the 6 already there, giving 13.
    EXPECT_EQ(valor("SELECT STOCK FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = 'PINT-020' AND IDDEPOSITO = '1' "
                    "AND EQUIVALENCIA = 'UN'")
                  .toDouble(),
              13.0);
    EXPECT_EQ(valor("SELECT CantidadUd FROM STK_STOCK_UDKG WHERE IDARTICULO = 'PINT-020' AND IDDEPOSITO = '1'").toDouble(),
              13.0);
    EXPECT_EQ(valor("SELECT CANTIDAD FROM VT_V_MV_Stock_Cons WHERE TC = 'OC' AND IDCOMPROBANTE = '000100000103A' "
                    "AND IDARTICULO = 'PINT-020'")
                  .toDouble(),
              7.0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CO_OC_RecibidasPendienteFac WHERE IDCOMPROBANTE = '000100000103A'").toInt(), 1);
    // An annulled movement leaves the balances.
    ASSERT_TRUE(ejecuta("UPDATE V_MV_STOCK SET Anulado = 1 WHERE TC = 'IR' AND IdComprobante = '000100000002X'"));
    EXPECT_EQ(valor("SELECT SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'PINT-020' AND IDDEPOSITO = '1'")
                  .toDouble(),
              6.0);
}

TEST_F(BaseDemoTest, LasVistasConservanLaColacionDeSusColumnas)
{
    // Lower-case keys must still match through the views, so the views must keep the columns' case
    // rules.
    EXPECT_EQ(valor("SELECT saldo FROM AC_SALDOSLAYOUT WHERE idposicion = 'a-01-01' AND idarticulo = 'pint-020' "
                    "AND nrolote = 'l2409-a' AND idunidadbase = 'un'")
                  .toDouble(),
              4.0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM AC_SALDOSLAYOUT WHERE idposicion IS NULL AND iddeposito = '3'").toInt(), 1);
    EXPECT_EQ(valor("SELECT Descripcion FROM VT_TA_Cpte WHERE Codigo = 'ir'").toString(),
              QStringLiteral("Ingreso por recepción de OC"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VT_TA_Cpte WHERE Descripcion = 'ORDEN DE COMPRA'").toInt(), 1);
}

TEST(BaseEmbebida, CreaNoPisaUnArchivoExistente)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("b.db");
    QString error;
    // The first Crea makes a bare schema; the second, asked for demo data, must refuse the
    // existing file, name its path in the error, and leave the file in place.
    ASSERT_TRUE(BaseEmbebida::Crea(ruta, false, &error)) << error.toStdString();
    EXPECT_FALSE(BaseEmbebida::Crea(ruta, true, &error));
    EXPECT_TRUE(error.contains(ruta));
    EXPECT_TRUE(BaseEmbebida::Existe(ruta));
}

TEST(BaseEmbebida, CrearElEsquemaConDemoDejaLaBaseCompleta)
{
    // How long it takes is bench/'s business; here only that it is complete.
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(BaseEmbebida::Crea(dir.filePath("r.db"), true, &error)) << error.toStdString();
    EXPECT_TRUE(BaseEmbebida::Existe(dir.filePath("r.db")));
    {
        // The handle and query live in this block so they are destroyed before Cierra closes the
        // named connection.
        QSqlDatabase db = BaseEmbebida::Abre(dir.filePath("r.db"), QStringLiteral("completa"), &error);
        ASSERT_TRUE(db.isOpen()) << error.toStdString();
        QSqlQuery q(db);
        // More than 20 tables, plus rows in orders and in movements, show that both the schema and
        // the demo data ran.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'), "
                                          "(SELECT COUNT(*) FROM C_MV_CPTE), (SELECT COUNT(*) FROM V_MV_STOCK)")));
        ASSERT_TRUE(q.next());
        EXPECT_GT(q.value(0).toInt(), 20);
        EXPECT_GT(q.value(1).toInt(), 0);
        EXPECT_GT(q.value(2).toInt(), 0);
    }
    BaseEmbebida::Cierra(QStringLiteral("completa"));
}

TEST(BaseEmbebida, SentenciasRespetaTextosComentariosYDisparadores)
{
    // The script has a semicolon inside a comment and inside a quoted text with a line break,
    // semicolons inside a trigger body, two statements on one line, and trailing comments that
    // must yield no statement; four statements are expected in all.
    const QString script = QStringLiteral(
        "-- comentario; con punto y coma\n"
        "INSERT INTO t VALUES ('a;\nb');\n"
        "CREATE TRIGGER tr AFTER INSERT ON t BEGIN\n"
        "  UPDATE t SET c = 1;\n"
        "  DELETE FROM u;\n"
        "END;\n"
        "SELECT 1; SELECT 2;\n"
        "/* fin; */\n"
        "-- fin\n");
    const QStringList s = BaseEmbebida::Sentencias(script);
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[3], "SELECT 2;");
    EXPECT_TRUE(s[0].endsWith("'a;\nb');"));
    EXPECT_TRUE(s[1].startsWith("CREATE TRIGGER") && s[1].endsWith("END;"));
    EXPECT_EQ(s[2], "SELECT 1;");
}

TEST(BaseEmbebida, ElEsquemaSeEjecutaSentenciaPorSentencia)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("s.db");
    QFile f(ruta);
    // Abre is given an empty file that already exists, so only the schema and demo scripts build
    // its contents.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    {
        QSqlDatabase db = BaseEmbebida::Abre(ruta, "SentenciaPorSentencia");
        ASSERT_TRUE(db.isOpen());
        // Both scripts run inside one transaction; a failing statement is reported with the
        // database error and the statement's text.
        ASSERT_TRUE(db.transaction());
        QSqlQuery q(db);
        for (const QString& s : BaseEmbebida::Sentencias(BaseEmbebida::Script("schema.sql")))
            ASSERT_TRUE(q.exec(s)) << q.lastError().text().toStdString() << "\n" << s.toStdString();
        for (const QString& s : BaseEmbebida::Sentencias(BaseEmbebida::Script("demo.sql")))
            ASSERT_TRUE(q.exec(s)) << q.lastError().text().toStdString() << "\n" << s.toStdString();
        // finish releases the query's active statement before the commit.
        q.finish();
        ASSERT_TRUE(db.commit());
    }
    BaseEmbebida::Cierra("SentenciaPorSentencia");
}

} // namespace
