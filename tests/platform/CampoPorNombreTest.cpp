// Fields asked by name: a name asked again by the same text, in results of one
// shape, gives the same column as the first time; other spellings still work.
#include "../common/BaseDePrueba.h"
#include "platform/AdoConnection.h"
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"
#include "platform/VB.h"

#include <gtest/gtest.h>
#include <cmath>
#include <optional>

namespace {

class CampoPorNombre : public BaseDePruebaDemo {
protected:
    void SetUp() override
    {
        BaseDePruebaDemo::SetUp();
        ASSERT_TRUE(ejecuta(QStringLiteral("CREATE TABLE PRUEBA_CAMPO (ID INTEGER PRIMARY KEY, Codigo VARCHAR(6), "
                                           "NOMBRE VARCHAR(20)); INSERT INTO PRUEBA_CAMPO VALUES (1, 'A', 'uno'), "
                                           "(2, 'B', 'dos'), (3, 'C', 'tres');")));
        cn.Open(cadenaConexion());
    }
    AdoConnection cn;
};

TEST_F(CampoPorNombre, ElMismoTextoDaLaMismaColumnaEnCadaResultado)
{
    const QString nombre = QStringLiteral("nombre");   // asked by the same text every time
    const QString codigo = QStringLiteral("CODIGO");
    const QString falta = QStringLiteral("NoEsta");
    for (int id = 1; id <= 3; ++id) {
        AdoRecordset rs = cn.Execute(QStringLiteral("SELECT ID, Codigo, NOMBRE FROM PRUEBA_CAMPO WHERE ID = ") +
                                     QString::number(id));
        ASSERT_FALSE(rs.EOF_());
        const char* esperado[] = {"uno", "dos", "tres"};
        EXPECT_EQ(rs.Valor(nombre).toString(), QString::fromLatin1(esperado[id - 1]));
        EXPECT_EQ(rs.Valor(codigo).toString(), QString(QChar(u'A' + id - 1)));
        // Other spellings and texts built anew find the same columns.
        EXPECT_EQ(rs.Valor(QString::fromLatin1("NoMbRe")).toString(), QString::fromLatin1(esperado[id - 1]));
        EXPECT_EQ(rs.Valor(QString::fromLatin1(" id ")).toInt(), id);
        EXPECT_THROW(rs.Valor(falta), ErrVB) << id;
    }
    // A result of another shape: the same texts, other columns.
    AdoRecordset otra = cn.Execute(QStringLiteral("SELECT NOMBRE, ID FROM PRUEBA_CAMPO WHERE ID = 2"));
    EXPECT_EQ(otra.Valor(nombre).toString(), QStringLiteral("dos"));
    EXPECT_THROW(otra.Valor(codigo), ErrVB);
}

TEST(TextoDeDoubleEntero, IgualQueConQuinceCifras)
{
    // Whole numbers take a shorter road; the text is the one of 15 significant digits.
    for (double v : {1.0, -1.0, 5.0, 100.0, -250.0, 123456789012345.0, -999999999999999.0, 4503599627370496.0 / 8,
                     1e15, -1e15, 1e16, 2.5, -0.5, 1e-7, 1234567.125}) {
        QString esperado = QString::number(v, 'g', 15);
        esperado.replace(QChar('e'), QChar('E'));
        esperado.replace(QChar('.'), vb::TextoDeDouble(0.5).at(1));
        EXPECT_EQ(vb::TextoDeDouble(v), esperado) << v;
    }
    EXPECT_EQ(vb::TextoDeDouble(-0.0), QStringLiteral("0"));
}

TEST(NumeroRegionalDigitos, LosDigitosSeLeenComoAntes)
{
    // Plain digits, with a decimal part or without, take a shorter road: same results.
    const QString d = vb::TextoDeDouble(0.5).mid(1, 1);   // the regional decimal sign
    const struct Caso {
        QString texto;
        std::optional<QString> esperado;
    } casos[] = {
        {"5", QStringLiteral("5")},
        {"007", QStringLiteral("007")},
        {"12" + d + "50", QStringLiteral("12.50")},
        {"12" + d, QStringLiteral("12")},
        {d + "5", QStringLiteral("0.5")},
        {" 12" + d + "5 ", QStringLiteral("12.5")},
        {"12" + d + "5" + d + "1", std::nullopt},
        {"-3", QStringLiteral("-3")},
        {"1E3", QStringLiteral("1E3")},
        {"12a", std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(vb::NumeroRegionalAInvariante(c.texto), c.esperado) << c.texto.toStdString();
}

} // namespace
