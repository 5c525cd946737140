#pragma once
// Test fixture: every test gets a fresh program folder (a temporary folder that
// $VELMORA_CARPETA points at) holding a fresh embedded database file built from
// the schema, with or without the demo data.
//
//   class MiPrueba : public BaseDePrueba {};                 // empty database
//   class MiPruebaDemo : public BaseDePruebaDemo {};         // demo data set
//   TEST_F(MiPrueba, Algo) { ejecuta("INSERT ..."); EXPECT_EQ(valor("SELECT ...").toInt(), 1); }
//
// The database is built once per test binary into a template and copied per
// test, so a fixture costs a file copy.
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

#include "LecturasVigiladas.h"

class BaseDePrueba : public ::testing::Test
{
protected:
    explicit BaseDePrueba(bool conDemo = false);
    ~BaseDePrueba() override;

    void SetUp() override;
    void TearDown() override;

    // The program folder ($VELMORA_CARPETA) and the database file inside it.
    QString carpeta() const;
    QString rutaBase() const;
    // The connection text of the test database for the program's ADO layer.
    QString cadenaConexion() const;
    // Opens the program's main data-access object on the test database, as an
    // administrator (what the start-up leaves behind for the rest of the program).
    void conectaBasePrincipal();
    // Lets it go: a transaction a failed test left open is rolled back, the
    // connection closed and the object left as a fresh, closed one.
    void desconectaBasePrincipal();

    // A connection to the test database (QSQLITE, collation registered), opened
    // on first use and closed at the end of the test.
    QSqlDatabase conexion();
    QString nombreConexion() const { return mNombreConexion; }

    // Runs one or more statements (SQLite dialect) on conexion(); false with
    // the message in `error` when one fails.
    bool ejecuta(const QString& sql, QString* error = nullptr);
    // First column of the first row, or a null QVariant when there is no row.
    QVariant valor(const QString& sql);
    // Writes one setting of the configuration table.
    void configura(const QString& clave, const QString& valor);
    // Reads of the table or view `nombre` fail from now on ("no such table"):
    // it moves to "<nombre>_SANA". lecturaSana puts it back.
    bool rompeLectura(const QString& nombre);
    // Only the reads that return a row `condicion` selects fail (SQLite's
    // "malformed JSON"): `nombre` becomes a view over what it was whose
    // `columna` cannot be worked out for those rows (the column loses its
    // collation: pick one the reads do not compare).
    bool rompeLectura(const QString& nombre, const QString& columna, const QString& condicion);
    bool lecturaSana(const QString& nombre);

    // The test calls the data layer, the settings or the engine itself, not through a window's
    // event: it is their entry point, and its reads are not watched (LecturasVigiladas.h). A test
    // that drives the window does not say it: its reads come in by the window's events.
    void esSuPropiaEntrada();

private:
    bool mConDemo;
    std::unique_ptr<QTemporaryDir> mCarpeta;
    QString mNombreConexion;
    QByteArray mCarpetaAnterior;
    bool mHabiaCarpeta = false;
    std::unique_ptr<LecturasVigiladas::EntradaPropia> mEntradaPropia;
};

// The same fixture with the demo data loaded.
class BaseDePruebaDemo : public BaseDePrueba
{
protected:
    BaseDePruebaDemo() : BaseDePrueba(true) {}
};
