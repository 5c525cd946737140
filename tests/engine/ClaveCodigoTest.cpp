// The key of the engine's per-run caches is the code trimmed and case-folded,
// whatever road builds it.
#include "engine/ClsCmnCptesInterno.h"

#include <gtest/gtest.h>

TEST(ClaveCodigo, IgualQueRecortarYPlegar)
{
    for (const char* codigo : {"", "   ", "ART-0001", "  art-0001   ", "Ñandú 7 ", "ÁRBOL", "a\tb ", "Straße",
                               "x", " ZZ9|@`[{ ", "ǅ", "codigo con espacios  internos "}) {
        const QString c = QString::fromUtf8(codigo);
        EXPECT_EQ(motor::Clave(c), vb::Trim(c).toCaseFolded()) << codigo;
    }
}
