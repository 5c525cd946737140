// One item the operator gives a line's list: what surrounds it goes, what
// would corrupt the lists or be stored as typed is refused by name.
#include "engine/ItemLista.h"

#include <gtest/gtest.h>

// Limpia removes only surrounding white space, including no-break spaces and line separators;
// Defecto names each forbidden kind found, joined with commas and a final "y".
TEST(ItemLista, SeQuitaLoQueLoRodeaYSeRechazaLoQueLleveDentro)
{
    const struct {
        const char* texto;
        const char* limpio;
        // Names what makes the text unusable as an item.
        const char* defecto;   // "" when it can be an item
    } casos[] = {
        {"  S1 ", "S1", ""},
        {"\tL-7\r\n", "L-7", ""},
        {"\r\nL 7\n", "L 7", ""},
        {"\xC2\xA0L8\xE2\x80\xA8", "L8", ""},   // no-break space, line separator
        {"Lote ÿ Ñ", "Lote ÿ Ñ", ""},
        {"A|B", "A|B", "\"|\""},
        {"|", "|", "\"|\""},
        {"PEGADO-1\nPEGADO-2", "PEGADO-1\nPEGADO-2", "un salto de línea"},
        {"PEGADO-1\r\nPEGADO-2|X", "PEGADO-1\r\nPEGADO-2|X", "un salto de línea y \"|\""},
        {"P\tQ", "P\tQ", "una tabulación"},
        {"X\x01Y", "X\x01Y", "un carácter de control"},
        {"X\x7FY\tZ\nW|", "X\x7FY\tZ\nW|", "un salto de línea, una tabulación, un carácter de control y \"|\""},
        {"", "", ""},
    };
    for (const auto& c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        const QString limpio = ItemLista::Limpia(texto);
        EXPECT_EQ(limpio, QString::fromUtf8(c.limpio)) << c.texto;
        EXPECT_EQ(ItemLista::Defecto(limpio).toStdString(), c.defecto) << c.texto;
        // The warning is empty exactly when Defecto finds nothing.
        EXPECT_EQ(ItemLista::Aviso(QStringLiteral("El lote"), limpio, 2).isEmpty(), *c.defecto == 0) << c.texto;
    }
}

TEST(ItemLista, ElAvisoNombraElTextoYLaFila)
{
    // Visible shows the CRLF pair as a single ¶ in the message, and the row number given is quoted
    // as is.
    EXPECT_EQ(ItemLista::Aviso(QStringLiteral("El número de serie"), QStringLiteral("PEGADO-1\r\nPEGADO-2|X"), 2),
              QStringLiteral("El número de serie \"PEGADO-1¶PEGADO-2|X\" de la fila 2 contiene un salto de línea y "
                             "\"|\".\r\nNo puede contener \"|\", que separa las listas, ni saltos de línea, "
                             "tabulaciones u otros caracteres de control: corríjalo."));
    // A tab shows as · and a lone CR as ¶.
    EXPECT_EQ(ItemLista::Visible(QStringLiteral("A\tB\rC")), QStringLiteral("A·B¶C"));
}

TEST(ItemLista, UnaListaConUnItemConControl)
{
    // Returns the first item holding a control character, or an empty string if none does.
    EXPECT_EQ(ItemLista::ItemConControl(QStringLiteral("|DUP-1|PEGADO-1\nPEGADO-2|X|")),
              QStringLiteral("PEGADO-1\nPEGADO-2"));
    EXPECT_EQ(ItemLista::ItemConControl(QStringLiteral("|A|B|")), QString());
    // The 0xFF marker is not a control character, so lists carrying it pass.
    EXPECT_EQ(ItemLista::ItemConControl(QStringLiteral("|Aÿ1|Bÿ2|")), QString());
    EXPECT_TRUE(ItemLista::ListaConControl(QStringLiteral("|A\t|")));
}
