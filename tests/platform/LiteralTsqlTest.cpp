// A value cut to a column's width: what a server under any collation holds.
#include "../common/AzarDePrueba.h"
#include "platform/LiteralTsql.h"

#include <gtest/gtest.h>

namespace {

int Unidades(const QString& s) { return int(s.size()); }
int Bytes(const QString& s) { return int(s.toUtf8().size()); }

TEST(CabeEn, CortaPorUnidadesYPorBytesSinPartirUnCaracter)
{
    const QString ene = QStringLiteral("Ñ");                          // 2 bytes
    const QString euro = QStringLiteral("€");                         // 3 bytes
    const QString clave = QString::fromUcs4(U"\U0001F511", 1);        // 2 units, 4 bytes
    struct Caso {
        QString texto;
        int ancho;
        QString esperado;
    } casos[] = {
        {QString(60, QLatin1Char('x')), 50, QString(50, QLatin1Char('x'))},
        {QString(50, QLatin1Char('x')), 50, QString(50, QLatin1Char('x'))},
        {QStringLiteral("corto"), 50, QStringLiteral("corto")},
        {QString(), 50, QString()},
        // 30 "Ñ" are 30 characters but 60 bytes: a UTF-8 collation holds 25.
        {ene.repeated(30), 50, ene.repeated(25)},
        // 49 bytes then a 2-byte letter: it does not fit whole, so it is left out.
        {QString(49, QLatin1Char('x')) + ene, 50, QString(49, QLatin1Char('x'))},
        {QString(48, QLatin1Char('x')) + euro, 50, QString(48, QLatin1Char('x'))},
        {QString(47, QLatin1Char('x')) + euro, 50, QString(47, QLatin1Char('x')) + euro},
        // A pair of surrogates is never split.
        {QString(49, QLatin1Char('x')) + clave, 50, QString(49, QLatin1Char('x'))},
        {QString(46, QLatin1Char('x')) + clave + QStringLiteral("yy"), 50, QString(46, QLatin1Char('x')) + clave},
        {QStringLiteral("Depósito"), 0, QString()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(LiteralTsql::CabeEn(c.texto, c.ancho), c.esperado)
            << c.texto.toStdString() << " en " << c.ancho;
}

// Whatever the text: a prefix of it, within the width in units and in bytes, whole characters,
// and the longest such prefix.
TEST(CabeEn, AlAzarElPrefijoMasLargoQueCabe)
{
    AzarDePrueba azar("VELMORA_CASOS_CABE", 2000);
    const QString piezas[] = {QStringLiteral("a"), QStringLiteral("Z"), QStringLiteral("ñ"), QStringLiteral("é"),
                              QStringLiteral("€"), QString::fromUcs4(U"\U0001F511", 1), QStringLiteral("'")};
    for (int caso = 0; caso < azar.casos; ++caso) {
        QString texto;
        const int largo = azar.entre(0, 70);
        for (int i = 0; i < largo; ++i)
            texto += piezas[azar.entre(0, int(std::size(piezas)) - 1)];
        const int ancho = azar.entre(0, 60);
        const QString r = LiteralTsql::CabeEn(texto, ancho);
        SCOPED_TRACE(texto.toStdString() + " en " + std::to_string(ancho));
        ASSERT_TRUE(texto.startsWith(r));
        ASSERT_LE(Unidades(r), ancho);
        ASSERT_LE(Bytes(r), ancho);
        ASSERT_FALSE(!r.isEmpty() && r.back().isHighSurrogate());
        if (r.size() < texto.size()) {
            const int siguiente = texto.at(r.size()).isHighSurrogate() ? 2 : 1;
            const QString mas = texto.left(r.size() + siguiente);
            ASSERT_TRUE(Unidades(mas) > ancho || Bytes(mas) > ancho);
        }
    }
}

// A count of characters is characters, whatever bytes they take; only a pair of surrogates is
// kept whole.
TEST(PrimerosCaracteres, CuentaCaracteresNoBytes)
{
    const QString a = QStringLiteral("á");
    const QString euro = QStringLiteral("€");
    const QString clave = QString::fromUcs4(U"\U0001F511", 1);
    const QString mixto = QStringLiteral("Reposición de cañerías, válvulas y codos de 1/2\" para la obra de Jujuy");
    ASSERT_EQ(mixto.size(), 70);
    struct Caso {
        QString texto;
        int cantidad;
        QString esperado;
    } casos[] = {
        {a.repeated(50), 50, a.repeated(50)},
        {a.repeated(60), 50, a.repeated(50)},
        {mixto, 50, mixto.left(50)},
        {QString(49, QLatin1Char('x')) + QStringLiteral("é"), 50, QString(49, QLatin1Char('x')) + QStringLiteral("é")},
        {euro.repeated(20), 50, euro.repeated(20)},
        {a.repeated(300), 250, a.repeated(250)},
        {QString(49, QLatin1Char('x')) + clave, 50, QString(49, QLatin1Char('x'))},
        {QString(48, QLatin1Char('x')) + clave + QStringLiteral("y"), 50, QString(48, QLatin1Char('x')) + clave},
        {QString(), 50, QString()},
        {QStringLiteral("Depósito"), 0, QString()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(LiteralTsql::PrimerosCaracteres(c.texto, c.cantidad), c.esperado)
            << c.texto.toStdString() << " a " << c.cantidad;
}

} // namespace
