// The key that joins a posted line to its order lines: each part trimmed of
// blanks and upper-cased, whatever road the text takes.
#include "platform/VB.h"
#include "posting/ScriptRecepcion.h"

#include <gtest/gtest.h>

TEST(ClaveLinea, PartesRecortadasEnMayusculas)
{
    const char* textos[] = {"", "  art-01 ", "Tornillo ½\" ", "cañería", "straße", "UN  ", "ǆ", " a b "};
    for (const char* a : textos) {
        for (const char* b : textos) {
            const QString x = QString::fromUtf8(a), y = QString::fromUtf8(b);
            const QString esperado = vb::Trim(x).toUpper() + QLatin1Char('\x1f') + vb::Trim(y).toUpper()
                + QLatin1Char('\x1f') + vb::Trim(y).toUpper() + QLatin1Char('\x1f') + vb::Trim(x).toUpper();
            EXPECT_EQ(ScriptRecepcion::ClaveLinea(x, y, y, x), esperado) << a << " / " << b;
        }
    }
}
