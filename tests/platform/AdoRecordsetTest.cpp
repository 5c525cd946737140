/*
 * Tests AdoRecordset against an SQLite file that each test creates in a temporary directory. The
 * fixture opens the connection, then creates TIPOS with SQL Server–style types, a collation and a
 * default, and inserts a full row and a row with only COD. The tests check field types and sizes
 * taken from the declared columns, blank padding of fixed widths, and nulls. They also check
 * navigation and its ADO error numbers, shared copies, the active connection, editing through
 * AddNew, setValue, Update and CancelUpdate, the cases that refuse writes, and GetRows. The last
 * test counts, through ContadorSqlite, the SQLite work needed to read fifty thousand rows.
 */
#include "platform/AdoConnection.h"
#include "platform/AdoRecordset.h"
#include "platform/RegistroSentencias.h"
#include "platform/ErrVB.h"

#include "../common/ContadorSqlite.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fixture. dir and cn are members, so each test gets its own database file and connection.
class AdoRs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString ruta = dir.filePath(QStringLiteral("rs.db"));
        // An empty file is created first, so the Data Source path names an existing file when Open
        // runs.
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        cn.Open(QStringLiteral("PROVIDER=SQLite;Data Source=%1;").arg(ruta));
        {
            // SQLite's own table definition: not a statement the program sends.
            const RegistroSentencias::Pausa sinRegistro;
            // ID is AUTOINCREMENT, so the two inserted rows get IDs 1 and 2 and a row added later
            // gets 3. DEF defaults to 42.
            ejecuta("CREATE TABLE TIPOS (ID INTEGER PRIMARY KEY AUTOINCREMENT, COD CHAR(4) COLLATE MODERN_SPANISH_CI_AS, "
                    "NCOD NCHAR(3), NOMBRE VARCHAR(30) COLLATE MODERN_SPANISH_CI_AS, NNOM NVARCHAR(40), N INT, "
                    "CHICO SMALLINT, GRANDE BIGINT, ACTIVO BIT, PRECIO MONEY, CANT DECIMAL(18,4), PESO FLOAT, "
                    "FECHA DATETIME, NOTA TEXT, DEF INT DEFAULT 42)");
        }
        ejecuta("INSERT INTO TIPOS (COD, NCOD, NOMBRE, NNOM, N, CHICO, GRANDE, ACTIVO, PRECIO, CANT, PESO, FECHA, NOTA) "
                "VALUES ('AB', 'x', 'Primero', 'uno', 7, 2, 5000000000, 1, 12.5, 3.25, 0.5, '2026-12-01 08:30:00', 'n')");
        // Row 2 sets only COD. Every other column is null except ID and DEF.
        ejecuta("INSERT INTO TIPOS (COD) VALUES ('CD')");
    }

    // The affected count is discarded, and any exception from Execute goes out to the test.
    void ejecuta(const char* sql)
    {
        long long n = 0;
        cn.Execute(QString::fromUtf8(sql), n);
    }

    // Returns the Number of an ErrVB thrown by f, or 0 if f throws nothing. Any other exception
    // passes through.
    static long numeroDe(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const ErrVB& e) {
            return e.Number;
        }
        return 0;
    }

    // Members are destroyed in reverse order, so cn is closed before dir removes the directory and
    // its file.
    QTemporaryDir dir;
    AdoConnection cn;
};

TEST_F(AdoRs, TiposDeLosCamposSegunLaColumnaDeclarada)
{
    AdoRecordset rs;
    rs.Open(QStringLiteral("SELECT * FROM TIPOS WHERE ID = 1"), cn);
    struct Esperado {
        const char* campo;
        int tipo;
        long long tamano;
    };
    // Expected ADO type and DefinedSize for each declared column, e.g. DECIMAL(18,4) gives
    // adNumeric with 19, TEXT gives adLongVarChar with 2147483647, and BIT gives adBoolean with 2.
    const Esperado esperados[] = {
        {"COD", ado::adChar, 4},          {"NCOD", ado::adWChar, 3},      {"NOMBRE", ado::adVarChar, 30},
        {"NNOM", ado::adVarWChar, 40},    {"N", ado::adInteger, 4},       {"CHICO", ado::adSmallInt, 2},
        {"GRANDE", ado::adBigInt, 8},     {"ACTIVO", ado::adBoolean, 2},  {"PRECIO", ado::adCurrency, 8},
        {"CANT", ado::adNumeric, 19},     {"PESO", ado::adDouble, 8},     {"FECHA", ado::adDBTimeStamp, 16},
        {"NOTA", ado::adLongVarChar, 2147483647},
    };
    for (const Esperado& e : esperados) {
        const AdoField f = rs.Fields().Item(QString::fromLatin1(e.campo));
        EXPECT_EQ(f.Type(), e.tipo) << e.campo;
        EXPECT_EQ(f.DefinedSize(), e.tamano) << e.campo;
    }
    EXPECT_EQ(rs["COD"].toString(), QStringLiteral("AB  "));   // fixed width comes back filled
    EXPECT_EQ(rs["NCOD"].toString(), QStringLiteral("x  "));
    EXPECT_EQ(rs["NOMBRE"].toString(), QStringLiteral("Primero"));
    EXPECT_EQ(rs["N"].typeId(), QMetaType::Int);
    // 5000000000 does not fit in 32 bits, so this checks that BIGINT is read without truncation.
    EXPECT_EQ(rs["GRANDE"].toLongLong(), 5000000000LL);
    EXPECT_EQ(rs["ACTIVO"].typeId(), QMetaType::Bool);
    EXPECT_TRUE(rs["ACTIVO"].toBool());
    EXPECT_DOUBLE_EQ(rs["PRECIO"].toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(rs["CANT"].toDouble(), 3.25);
    EXPECT_EQ(rs["FECHA"].typeId(), QMetaType::QDateTime);
    EXPECT_EQ(rs["FECHA"].toDateTime(), QDateTime(QDate(2026, 12, 1), QTime(8, 30)));

    // Expressions take the type of their values.
    AdoRecordset ex = cn.Execute(QStringLiteral("SELECT COUNT(*) AS C, SUM(PESO) AS S, MAX(NOMBRE) AS M FROM TIPOS"));
    EXPECT_EQ(ex.Fields()["C"].Type(), ado::adInteger);
    EXPECT_EQ(ex.Fields()["S"].Type(), ado::adDouble);
    EXPECT_EQ(ex.Fields()["M"].Type(), ado::adVarWChar);
}

// Fixed-width texts come back filled with blanks to their width, whatever their letters.
TEST_F(AdoRs, TextosDeAnchoFijoSeRellenan)
{
    {
        const RegistroSentencias::Pausa sinRegistro;
        ejecuta("CREATE TABLE FIJOS (ID INTEGER PRIMARY KEY, C CHAR(5), N NCHAR(3))");
    }
    // Values shorter than five are padded to five characters. "ABCDEF" comes back whole, not cut.
    // "ÑA" is padded by characters, not bytes. "a''b" is an escaped apostrophe stored as a'b.
    const struct Caso {
        const char* c;
        const char* esperado;
    } casos[] = {
        {"", "     "}, {"A", "A    "}, {" A", " A   "}, {"ABCDE", "ABCDE"}, {"ABCDEF", "ABCDEF"},
        {"ÑA", "ÑA   "}, {"ÑAÑAÑ", "ÑAÑAÑ"}, {"AB   ", "AB   "}, {"a''b", "a'b  "},
    };
    int id = 0;
    // Pre-incrementing makes the IDs 1 to 9 in case order, which the ORDER BY ID read below
    // follows.
    for (const Caso& c : casos)
        ejecuta(QStringLiteral("INSERT INTO FIJOS (ID, C, N) VALUES (%1, '%2', 'x')")
                    .arg(++id)
                    .arg(QString::fromUtf8(c.c))
                    .toUtf8()
                    .constData());
    AdoRecordset rs;
    rs.Open(QStringLiteral("SELECT C, N FROM FIJOS ORDER BY ID"), cn);
    for (const Caso& c : casos) {
        ASSERT_FALSE(rs.EOF_());
        EXPECT_EQ(rs.Valor(QStringLiteral("C")).toString(), QString::fromUtf8(c.esperado)) << c.c;
        EXPECT_EQ(rs.Valor(QStringLiteral("N")).toString(), QStringLiteral("x  "));
        rs.MoveNext();
    }
}

TEST_F(AdoRs, CamposNulos)
{
    AdoRecordset rs;
    // Lowercase 'cd' must find row 2's 'CD', so the comparison on COD is expected to ignore case.
    rs.Open(QStringLiteral("SELECT * FROM TIPOS WHERE COD = 'cd'"), cn);
    ASSERT_EQ(rs.RecordCount(), 1);
    for (const char* c : {"NOMBRE", "N", "ACTIVO", "PRECIO", "FECHA", "NOTA"}) {
        const QVariant v = rs.Valor(QString::fromLatin1(c));
        EXPECT_TRUE(v.isNull()) << c;
        EXPECT_FALSE(v.isValid()) << c;   // Null is an empty QVariant
    }
    // DEF was never inserted, yet it reads 42 from the column default.
    EXPECT_EQ(rs["DEF"].toInt(), 42);
    // Field names are matched without regard to case, and the value keeps its CHAR(4) padding.
    EXPECT_EQ(rs["cod"].toString(), QStringLiteral("CD  "));
}

TEST_F(AdoRs, NavegacionYErroresDeAdo)
{
    AdoRecordset rs;
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    // A closed recordset answers EOF_ with error 3704, and opening one that is already open gives
    // 3705.
    EXPECT_EQ(numeroDe([&] { rs.EOF_(); }), 3704);
    rs.Open(QStringLiteral("SELECT ID, COD FROM TIPOS ORDER BY ID"), cn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    EXPECT_EQ(numeroDe([&] { rs.Open(QStringLiteral("SELECT 1"), cn); }), 3705);
    EXPECT_FALSE(rs.BOF());
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    // An unknown name and an index beyond the two fields both give 3265.
    EXPECT_EQ(numeroDe([&] { rs.Valor("NOEXISTE"); }), 3265);
    EXPECT_EQ(numeroDe([&] { rs.Fields().Item(5); }), 3265);
    EXPECT_EQ(rs.Fields().Count(), 2);
    EXPECT_EQ(rs.Fields()[1].Name(), QStringLiteral("COD"));
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_TRUE(rs.EOF_());
    // At EOF, reading a field or moving forward again both give 3021.
    EXPECT_EQ(numeroDe([&] { rs["ID"]; }), 3021);
    EXPECT_EQ(numeroDe([&] { rs.MoveNext(); }), 3021);
    // Even though the recordset was opened adOpenForwardOnly, moving back from EOF lands on the
    // last row.
    rs.MovePrevious();
    EXPECT_EQ(rs["ID"].toInt(), 2);
    rs.MoveFirst();
    rs.MovePrevious();
    EXPECT_TRUE(rs.BOF());
    EXPECT_EQ(numeroDe([&] { rs.MovePrevious(); }), 3021);
    rs.MoveLast();
    EXPECT_EQ(rs["ID"].toInt(), 2);
    rs.Close();
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    // After Close, RecordCount is -1, and a second Close gives 3704.
    EXPECT_EQ(rs.RecordCount(), -1);
    EXPECT_EQ(numeroDe([&] { rs.Close(); }), 3704);

    AdoRecordset vacio;
    vacio.Open(QStringLiteral("SELECT * FROM TIPOS WHERE 1 = 0"), cn);
    EXPECT_TRUE(vacio.BOF());
    EXPECT_TRUE(vacio.EOF_());
    EXPECT_EQ(vacio.RecordCount(), 0);
    // An empty result still reports all 15 TIPOS columns, with BOF and EOF both true.
    EXPECT_EQ(vacio.Fields().Count(), 15);
}

TEST_F(AdoRs, UnaCopiaDelRecordsetEsElMismoObjeto)
{
    AdoRecordset rs;
    // The copy is taken before Open, yet it sees the open state, and moving it moves rs to ID 2.
    // Both names share one object.
    AdoRecordset copia = rs;
    rs.Open(QStringLiteral("SELECT ID FROM TIPOS ORDER BY ID"), cn);
    EXPECT_EQ(copia.State(), ado::adStateOpen);
    copia.MoveNext();
    EXPECT_EQ(rs["ID"].toInt(), 2);
}

// Before it is opened a recordset answers with a closed connection of its own, the same
// one each time; opened, with the connection it was opened on; closed, with a closed one.
TEST_F(AdoRs, LaConexionActivaAntesYDespuesDeAbrir)
{
    AdoRecordset rs;
    const AdoConnection antes = rs.ActiveConnection();
    ASSERT_NE(antes.impl(), nullptr);
    EXPECT_EQ(antes.State(), ado::adStateClosed);
    EXPECT_TRUE(rs.ActiveConnection() == antes);
    // The recordset's own closed connection is a different object from cn.
    EXPECT_FALSE(antes == cn);
    rs.Open(QStringLiteral("SELECT ID FROM TIPOS ORDER BY ID"), cn);
    EXPECT_TRUE(rs.ActiveConnection() == cn);
    rs.Close();
    const AdoConnection despues = rs.ActiveConnection();
    ASSERT_NE(despues.impl(), nullptr);
    EXPECT_EQ(despues.State(), ado::adStateClosed);
    EXPECT_TRUE(rs.ActiveConnection() == despues);
    // Closing the recordset does not close the connection it was opened on.
    EXPECT_EQ(cn.State(), ado::adStateOpen);
}

TEST_F(AdoRs, AbrirUnComandoSinFilasDejaElRecordsetCerrado)
{
    AdoRecordset rs;
    // A statement that returns no rows leaves the recordset closed and does not throw.
    rs.Open(QStringLiteral("UPDATE TIPOS SET N = 1 WHERE ID = 99"), cn);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
}

TEST_F(AdoRs, ErrorAlAbrirQuedaEnLosErroresDeLaConexion)
{
    AdoRecordset rs;
    try {
        rs.Open(QStringLiteral("SELECT * FROM NOEXISTE"), cn);
        FAIL();
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, ado::DB_E_NOTABLE);
    }
    // The failure leaves exactly one connection error, with NativeError 208.
    ASSERT_EQ(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors()[0].NativeError, 208);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    AdoConnection cerrada;
    // Opening on a connection that was never opened gives 3709.
    EXPECT_EQ(numeroDe([&] { rs.Open(QStringLiteral("SELECT 1"), cerrada); }), 3709);
}

TEST_F(AdoRs, AddNewYUpdateGrabanLaFila)
{
    AdoRecordset rs;
    // The recordset is opened with a dynamic cursor and optimistic locking so it accepts writes;
    // the 1 = 0 condition starts it with no rows.
    rs.Open(QStringLiteral("SELECT * FROM TIPOS WHERE 1 = 0"), cn, ado::adOpenDynamic, ado::adLockOptimistic);
    rs.AddNew();
    EXPECT_EQ(rs.EditMode(), ado::adEditAdd);
    rs.Fields()["COD"].setValue(QStringLiteral("EF"));
    rs.Fields()["PRECIO"].setValue(3.75);
    rs.Fields()["FECHA"].setValue(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    rs.Fields()["NOMBRE"].setValue(QVariant());
    rs.Update();
    EXPECT_EQ(rs.EditMode(), ado::adEditNone);
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs["DEF"].toInt(), 42);        // read back: defaults and the new key
    // Rows 1 and 2 already exist, so the new key is 3.
    EXPECT_EQ(rs["ID"].toInt(), 3);
    rs.Close();

    // The row is read back through a separate Execute to check what was actually written.
    AdoRecordset lee = cn.Execute(QStringLiteral("SELECT PRECIO, FECHA, NOMBRE FROM TIPOS WHERE COD = 'EF'"));
    ASSERT_EQ(lee.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(lee["PRECIO"].toDouble(), 3.75);
    EXPECT_EQ(lee["FECHA"].toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    EXPECT_TRUE(lee["NOMBRE"].isNull());
}

TEST_F(AdoRs, EditarCancelarYMoverseGraba)
{
    AdoRecordset rs;
    rs.Open(QStringLiteral("SELECT ID, N, NOMBRE FROM TIPOS with(nolock) ORDER BY ID"), cn, ado::adOpenDynamic,
            ado::adLockOptimistic);
    // setValue on the current row starts an edit by itself; no separate call is needed.
    rs.Fields()["N"].setValue(100);
    EXPECT_EQ(rs.EditMode(), ado::adEditInProgress);
    rs.CancelUpdate();
    // CancelUpdate restores row 1's stored value, 7.
    EXPECT_EQ(rs["N"].toInt(), 7);
    rs.Fields()["NOMBRE"].setValue(QStringLiteral("Cambiado"));
    // Close refuses with 3219 while an edit is pending and leaves the edit in place, so the
    // following MoveNext saves it.
    EXPECT_EQ(numeroDe([&] { rs.Close(); }), 3219);
    rs.MoveNext();   // moving saves the pending edit
    EXPECT_EQ(rs.EditMode(), ado::adEditNone);
    rs.Fields()["N"].setValue(9);
    rs.Update();
    // AddNew followed by CancelUpdate adds nothing, so the count stays at 2.
    rs.AddNew();
    rs.CancelUpdate();
    EXPECT_EQ(rs.RecordCount(), 2);
    rs.Close();
    long long n = 0;
    AdoRecordset lee = cn.Execute(QStringLiteral("SELECT NOMBRE, N FROM TIPOS ORDER BY ID"), n);
    EXPECT_EQ(lee["NOMBRE"].toString(), QStringLiteral("Cambiado"));
    lee.MoveNext();
    EXPECT_EQ(lee["N"].toInt(), 9);
}

TEST_F(AdoRs, SoloLecturaNoAdmiteCambios)
{
    AdoRecordset rs;
    rs.Open(QStringLiteral("SELECT * FROM TIPOS"), cn);
    // The default Open gives a read-only recordset: both AddNew and setValue give 3251.
    EXPECT_EQ(numeroDe([&] { rs.AddNew(); }), 3251);
    EXPECT_EQ(numeroDe([&] { rs.Fields()["N"].setValue(1); }), 3251);
    AdoRecordset junta;
    junta.Open(QStringLiteral("SELECT a.ID FROM TIPOS a JOIN TIPOS b ON a.ID = b.ID"), cn, ado::adOpenDynamic,
               ado::adLockOptimistic);
    // A join of two tables gives 3251 even with optimistic locking.
    EXPECT_EQ(numeroDe([&] { junta.AddNew(); }), 3251);
}

TEST_F(AdoRs, UnaVistaSeAbreConBloqueoOptimistaPeroNoSeEscribe)
{
    ejecuta("CREATE VIEW VT AS SELECT ID, COD FROM TIPOS");
    AdoRecordset rs;
    rs.Open(QStringLiteral("SELECT * FROM VT"), cn, ado::adOpenDynamic, ado::adLockOptimistic);
    EXPECT_EQ(rs.RecordCount(), 2);
    // The view opens and reads its 2 rows, but adding through it gives 3251.
    EXPECT_EQ(numeroDe([&] { rs.AddNew(); }), 3251);
}

TEST_F(AdoRs, UpdateQueFallaDejaSuErrorYLaEdicion)
{
    ejecuta("CREATE TABLE U (C CHAR(2) PRIMARY KEY)");
    // Both rows go in through one Execute whose statements are separated by ';'.
    ejecuta("INSERT INTO U VALUES ('A'); INSERT INTO U VALUES ('B')");
    AdoRecordset rs;
    rs.Open(QStringLiteral("SELECT * FROM U ORDER BY C"), cn, ado::adOpenDynamic, ado::adLockOptimistic);
    // Changing key 'A' to 'B' duplicates row 'B'.
    rs.Fields()["C"].setValue(QStringLiteral("B"));
    try {
        rs.Update();
        FAIL();
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, ado::DB_E_INTEGRITYVIOLATION);
    }
    EXPECT_EQ(cn.Errors()[0].NativeError, 2627);
    EXPECT_EQ(rs.EditMode(), ado::adEditInProgress);
    rs.CancelUpdate();
    rs.Close();
}

TEST_F(AdoRs, GetRowsDesdeLaFilaActual)
{
    AdoRecordset rs;
    rs.Open(QStringLiteral("SELECT ID, COD FROM TIPOS ORDER BY ID"), cn);
    rs.MoveNext();
    // GetRows starts at the current row (ID 2), returns the one row left, and leaves the recordset
    // at EOF.
    const QList<QVariantList> filas = rs.GetRows();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0][0].toInt(), 2);
    EXPECT_TRUE(rs.EOF_());
    rs.MoveFirst();
    // With a limit of 1 it returns only row 1 and leaves the recordset on row 2.
    EXPECT_EQ(rs.GetRows(1).size(), 1);
    EXPECT_EQ(rs["ID"].toInt(), 2);
}

TEST_F(AdoRs, DecenasDeMilesDeFilasSeLeenEnUnaPasada)
{
    ejecuta("CREATE TABLE MUCHAS (ID INTEGER PRIMARY KEY, COD CHAR(25), NOMBRE VARCHAR(60), IMPORTE MONEY, FECHA DATETIME)");
    {
        // Filled with SQLite's own row generator, not with a statement the program sends.
        const RegistroSentencias::Pausa sinRegistro;
        // The recursive query makes 50000 rows with IMPORTE equal to x * 1.5.
        ejecuta("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 50000) "
                "INSERT INTO MUCHAS SELECT x, 'A' || x, 'Nombre ' || x, x * 1.5, '2026-01-01 00:00:00' FROM n");
    }
    // The work is counted, not timed (bench/ times it): one statement reads every row once.
    ContadorSqlite contador(cn);
    ASSERT_TRUE(contador.activo());
    AdoRecordset rs;
    rs.Open(QStringLiteral("SELECT * FROM MUCHAS"), cn);
    double suma = 0;
    // The field is fetched once before the loop. Its Value follows the current row, as the sum
    // check shows.
    const AdoField importe = rs.Fields()["IMPORTE"];
    while (!rs.EOF_()) {
        suma += importe.Value().toDouble();
        rs.MoveNext();
    }
    EXPECT_EQ(rs.RecordCount(), 50000);
    // The sum is 1.5 × (1 + … + 50000) = 1.5 × 1250025000 = 1875037500.
    EXPECT_DOUBLE_EQ(suma, 1.5 * 50000.0 * 50001.0 / 2.0);
    const ContadorSqlite::Cuenta cuenta = contador.cuenta();
    // At most two statements, and no more recorridos than there are rows.
    EXPECT_LE(cuenta.sentencias, 2);
    EXPECT_LE(cuenta.recorridos, 50000);
}

} // namespace
