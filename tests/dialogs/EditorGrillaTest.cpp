// The grid editor shared by the line dialogs, on the lot and serial dialog's settings.
#include "PruebaDialogos.h"

#include "dialogs/EditorGrillaDialogo.h"
#include "dialogs/FrmCargaLotesySeries.h"
#include "dialogs/ReglasComunes.h"

class EditorGrilla : public PruebaDialogos {
protected:
    std::unique_ptr<FrmCargaLotesySeries> dialogo(int filas)
    {
        auto d = std::make_unique<FrmCargaLotesySeries>();
        d->Cantidad = filas;
        d->EsSerie = true;
        d->Articulo = QStringLiteral("TALA-500");
        abre([&] { d->CargaDatos(); });
        return d;
    }
};

TEST_F(EditorGrilla, TeclasDelEditor)
{
    auto d = dialogo(3);
    MSFlexGrid& g = *d->MSFlexGrid1;
    EditorGrillaDialogo& e = d->Editor();
    g.setTextMatrix(2, 1, QStringLiteral("ABC"));
    // A letter replaces the text; Space opens it with the cell's text, caret at the end.
    g.MueveA(2, 1);
    edita(e, 'Z');
    EXPECT_EQ(d->TxtEdit->Text(), QStringLiteral("Z"));
    teclaEditor(e, 27);
    EXPECT_FALSE(e.Editando());
    EXPECT_EQ(g.TextMatrix(2, 1), QStringLiteral("ABC"));
    edita(e, 32);
    EXPECT_EQ(d->TxtEdit->Text(), QStringLiteral("ABC"));
    EXPECT_EQ(d->TxtEdit->SelStart(), 3);
    // Up on the first data row stays out of the header.
    teclaEditor(e, 38);
    EXPECT_EQ(g.Row(), 1);
    edita(e, 32);
    teclaEditor(e, 38);
    EXPECT_EQ(g.Row(), 1);
    // Enter on the last row adds no row.
    g.MueveA(3, 1);
    edita(e, 'Q');
    teclaEditor(e, 13);
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.TextMatrix(3, 1), QStringLiteral("Q"));
}

TEST_F(EditorGrilla, LlenarBlanquearYCompletar)
{
    auto d = dialogo(4);
    MSFlexGrid& g = *d->MSFlexGrid1;
    EditorGrillaDialogo& e = d->Editor();
    g.setTextMatrix(2, 1, QStringLiteral(" X1 "));
    g.MueveA(2, 1);
    evento(&e, [&] { e.Llena(); });
    EXPECT_EQ(Columna(g, 1), (QStringList{"", " X1 ", "X1", "X1"}));
    g.MueveA(4, 1);
    evento(&e, [&] { e.Llena(); });
    EXPECT_EQ(Columna(g, 1), (QStringList{"", " X1 ", "X1", "X1"}));
    g.MueveA(2, 1);
    evento(&e, [&] { e.Blanquea(); });
    EXPECT_EQ(Columna(g, 1), (QStringList{"", " X1 ", "", ""}));
    // CompletaTodoIgual with an empty first row changes nothing.
    reglas::CompletaTodoIgual(g, 1);
    EXPECT_EQ(Columna(g, 1), (QStringList{"", " X1 ", "", ""}));
    g.setTextMatrix(1, 1, QStringLiteral("R1"));
    reglas::CompletaTodoIgual(g, 1);
    EXPECT_EQ(Columna(g, 1), (QStringList{"R1", " X1 ", "R1", "R1"}));
}

TEST_F(EditorGrilla, AnchosAutomaticos)
{
    auto d = dialogo(2);
    MSFlexGrid& g = *d->MSFlexGrid1;
    EXPECT_EQ(g.ColWidth(0), 0);
    const int ancho = g.ColWidth(1);
    g.setTextMatrix(1, 1, QString(30, QLatin1Char('S')));
    d->Editor().AjustaAnchoColumnas(d->fontMetrics());
    EXPECT_GT(g.ColWidth(1), ancho);
    EXPECT_EQ(g.ColWidth(0), 0);
}
