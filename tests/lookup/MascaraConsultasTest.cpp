// The mask file as start-up writes it and as the driver reads it.
#include "PruebaConsultas.h"

#include "lookup/MascaraConsultas.h"

// Fixture that writes its own records into the mask file at the path `mascaras` provided by
// PruebaConsultas.
class Mascaras : public PruebaConsultas {
protected:
    // Truncates first and writes the records back to back, so an empty list leaves an empty file.
    void escribe(const QList<QByteArray>& registros)
    {
        QFile f(mascaras);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QByteArray& r : registros)
            f.write(r);
    }
    static QByteArray registro(const QByteArray& tabla, const QByteArray& campos)
    {
        QByteArray r = MascaraConsultas::Registro({"T", QString(), QString::fromLatin1(campos), QString()});
        // Overwrites bytes 100 to 199 with the table name, padded or cut to 100 bytes, so keys
        // with any bytes can be placed at the table's fixed position.
        r.replace(100, 100, tabla.leftJustified(100, ' ', true));
        return r;
    }
};

TEST_F(Mascaras, ElArchivoNuevoSeLeeDeVuelta)
{
    QFile f(mascaras);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray todo = f.readAll();
    // Eleven records of 1200 bytes plus CRLF give 11 × 1202 = 13222 bytes.
    ASSERT_EQ(todo.size(), 13222);
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(todo.mid(k * 1202 + 1200, 2), QByteArray("\r\n"));
    EXPECT_EQ(todo.mid(8 * 1202 + 100, 100), QByteArray("V_TA_Tareas").leftJustified(100, ' '));

    // Lookup trims the key and ignores its case.
    const auto m = MascaraConsultas::Busca(mascaras, " v_ta_tareas ");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Tabla, "V_TA_Tareas");
    EXPECT_EQ(m->Columnas, "Descripcion,IdTarea");
    EXPECT_TRUE(m->Filtro.isEmpty());
    EXPECT_FALSE(MascaraConsultas::Busca(mascaras, "V_TA_ORIGEN"));
}

TEST_F(Mascaras, ClavesLimpiasPrimeraGanaYComas)
{
    QByteArray nulos = "ta_a";
    // NUL and 0xFF bytes after the name are stripped, so the key reads as "ta_a" and this first
    // record wins over the later TA_A.
    nulos += QByteArray(3, '\0') + QByteArray(2, '\xff');
    escribe({registro(nulos, "|UNO|DOS|"), registro("TA_A", "|TRES|CUATRO|"), registro("TA_B", "CODIGO,DESCRIPCION"),
             registro("TA_C", "|CODIGO|"), registro("TA_D", "")});
    EXPECT_EQ(MascaraConsultas::Busca(mascaras, "TA_A")->Columnas, "UNO,DOS");
    EXPECT_EQ(MascaraConsultas::Busca(mascaras, "TA_A")->Tabla, "ta_a");
    EXPECT_EQ(MascaraConsultas::Busca(mascaras, "TA_B")->Columnas, "CODIGO,DESCRIPCION");
    EXPECT_EQ(MascaraConsultas::Busca(mascaras, "TA_C")->Columnas, "CODIGO");
    // Pipes become commas, and an empty field list yields "*".
    EXPECT_EQ(MascaraConsultas::Busca(mascaras, "TA_D")->Columnas, "*");
}

TEST_F(Mascaras, ArchivoVacioLlevaALaSentenciaAutomatica)
{
    escribe({});
    EXPECT_FALSE(MascaraConsultas::Busca(mascaras, "VT_PROVEEDORES"));
    auto d = driver();
    // With no mask the driver builds its automatic statement ordered by CODIGO.
    EXPECT_TRUE(arma(*d, "VT_PROVEEDORES").endsWith("FROM VT_PROVEEDORES  ORDER BY CODIGO"));
}
