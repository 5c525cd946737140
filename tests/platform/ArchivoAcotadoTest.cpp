// Small files read whole: refused when larger than their kind can be.
#include "platform/ArchivoAcotado.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ArchivoAcotado, LeeHastaElLimiteYRechazaLoMayor)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString ruta = d.filePath(QStringLiteral("a.dat"));
    const struct {
        int bytes;
        bool leido;
    } casos[] = {{0, true}, {10, true}, {11, false}};
    for (const auto& c : casos) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(c.bytes, 'x'));
        f.close();
        const ArchivoAcotado::Lectura l = ArchivoAcotado::Lee(ruta, 10);
        EXPECT_EQ(l.leido(), c.leido) << c.bytes;
        EXPECT_EQ(l.grande, !c.leido) << c.bytes;
        EXPECT_EQ(l.bytes.size(), c.leido ? c.bytes : 0) << c.bytes;
        EXPECT_EQ(l.tamano, c.bytes);
    }
    const ArchivoAcotado::Lectura falta = ArchivoAcotado::Lee(d.filePath(QStringLiteral("no.dat")), 10);
    EXPECT_FALSE(falta.leido());
    EXPECT_FALSE(falta.grande);
    EXPECT_FALSE(falta.error.isEmpty());
}
