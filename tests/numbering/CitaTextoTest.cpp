// The numbering module's quoting gives what the data class's SQLValue gives for a text.
#include "data/DB_Dll.h"
#include "numbering/AuxiliaresNumeracion.h"
#include "platform/Utilidades.h"

#include <gtest/gtest.h>

TEST(CitaTexto, IgualQueSQLValue)
{
    const QString textos[] = {
        QString(),
        QStringLiteral(""),
        QStringLiteral("CLAV-200                 "),
        QStringLiteral("'"),
        QStringLiteral("''"),
        QStringLiteral("O'Hara"),
        QStringLiteral("'al principio"),
        QStringLiteral("al final'"),
        QStringLiteral("a'b''c'''d"),
        QStringLiteral("Ñandú ' cañería"),
    };
    for (const QString& t : textos)
        EXPECT_EQ(AuxiliaresNumeracion::Q(t), DB_Dll::SQLValue(t, QStringLiteral("'"))) << qPrintable(t);
}

// Codes are filled with blanks after them to their width; a text as wide or wider stays.
TEST(CitaTexto, RellenaCodigo)
{
    const struct Caso {
        const char* codigo;
        int ancho;
        const char* esperado;
    } casos[] = {
        {"IR", 4, "IR  "}, {"", 3, "   "}, {"ABCD", 4, "ABCD"}, {"ABCDE", 4, "ABCDE"}, {"X", 0, "X   "}, {" a", 3, " a "},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Utilidades::RellenaCodigo(QString::fromUtf8(c.codigo), c.ancho), QString::fromUtf8(c.esperado))
            << c.codigo << "/" << c.ancho;
}
