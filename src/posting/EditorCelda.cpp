#include "posting/EditorCelda.h"

#include "platform/CajaTexto.h"
#include "platform/Controles.h"
#include "platform/MSFlexGrid.h"
#include "platform/FalloDeLectura.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "posting/ContextoRecepcion.h"
#include "posting/GrillasDetalle.h"
#include "startup/ModGlobal.h"

#include <QAbstractScrollArea>
#include <QScopedValueRollback>
#include <QStringList>
#include <functional>
#include <optional>

namespace {

constexpr int kTwips = 15;

// One step under the editor's error protocol: error 5 is passed over, other
// errors are shown (a failure already told leaves without a box); false: leave the operation.
bool Paso(const char* rutina, const std::function<void()>& paso)
{
    PasoConReintento r(
        [rutina](const ErrVB& e) { return FalloDeLectura::Respuesta(e, QVariant(), QString::fromLatin1(rutina)); });
    r.Ignora(ErrVB::LlamadaNoValida).DejaTrasLecturaFallida();
    return r.Ejecuta({paso});
}

// What a quantity's validation may write besides the cell: the rest of the
// per-order grid's current row (sale units, lots, serials, expiry date,
// sizes) and the consolidated quantities.
class HuellaValidacion {
public:
    explicit HuellaValidacion(ContextoRecepcion& c) : c(c)
    {
        if (MSFlexGrid* g1 = c.MSFlexGrid1) {
            mFila = g1->Row();
            for (int col = 0; col < g1->Cols(); ++col)
                mCeldas << g1->TextMatrix(mFila, col);
            mCantidadDeVenta = c.CantidadesDeVenta.value(mFila);
            mConCantidadDeVenta = c.CantidadesDeVenta.contains(mFila);
        }
        if (MSFlexGrid* g2 = c.MSFlexGrid2)
            for (int r = 1; r < g2->Rows(); ++r)
                mConsolidadas << g2->TextMatrix(r, GrillasDetalle::kCantidad);
    }
    void Repone() const
    {
        if (MSFlexGrid* g1 = c.MSFlexGrid1)
            for (int col = 0; col < mCeldas.size() && col < g1->Cols(); ++col)
                if (g1->TextMatrix(mFila, col) != mCeldas.at(col))
                    g1->setTextMatrix(mFila, col, mCeldas.at(col));
        if (mConCantidadDeVenta)
            c.CantidadesDeVenta.insert(mFila, mCantidadDeVenta);
        else
            c.CantidadesDeVenta.remove(mFila);
        if (MSFlexGrid* g2 = c.MSFlexGrid2)
            for (int r = 1; r <= mConsolidadas.size() && r < g2->Rows(); ++r)
                g2->setTextMatrix(r, GrillasDetalle::kCantidad, mConsolidadas.at(r - 1));
    }

private:
    ContextoRecepcion& c;
    int mFila = 0;
    QStringList mCeldas;
    QStringList mConsolidadas;
    QString mCantidadDeVenta;
    bool mConCantidadDeVenta = false;
};

} // namespace

QString EditorCelda::CampoDeColumna(int Columna)
{
    if (Columna == GrillasDetalle::cUdsXBl)
        return QStringLiteral("AuxCoeficiente");
    if (Columna == GrillasDetalle::cCantUdVta)
        return QStringLiteral("CantidadUds");
    return QStringLiteral("Cantidad");
}

void EditorCelda::TextPropiedades(CajaTexto& Texto, int Columna)
{
    Texto.setMaxLength(0);
    Texto.setDataField(CampoDeColumna(Columna));
}

QWidget* EditorCelda::Vista(CajaTexto& Edt)
{
    QWidget* padre = Edt.parentWidget();
    if (!padre)
        return nullptr;
    if (qobject_cast<QAbstractScrollArea*>(padre))
        return padre;
    QWidget* abuelo = padre->parentWidget();
    if (qobject_cast<QAbstractScrollArea*>(abuelo))
        return abuelo;
    return nullptr;
}

void EditorCelda::Confirma(MSFlexGrid& MsFlexGrid, CajaTexto& Edt)
{
    if (Edt.isHidden())
        return;
    MsFlexGrid.setText(Edt.Text());
    Edt.hide();
}

void EditorCelda::Abandona(CajaTexto& Edt)
{
    // The box gives up the focus first: hidden while holding it, it would
    // be validated against the grid's current row on the way out.
    Edt.SueltaFoco();
    Edt.hide();
    Edt.clear();
}

void EditorCelda::Desplaza(MSFlexGrid& MsFlexGrid)
{
    if (MsFlexGrid.CellTop() + MsFlexGrid.CellHeight() > MsFlexGrid.Height() && MsFlexGrid.TopRow() + 1 < MsFlexGrid.Rows())
        MsFlexGrid.setTopRow(MsFlexGrid.TopRow() + 1);
}

void EditorCelda::FocoAGrilla(MSFlexGrid& MsFlexGrid, CajaTexto& Edt)
{
    if (QWidget* vista = Vista(Edt))
        vista->setFocus();
    Operador::actual().ProcesaEventos();
    // The grid taking the focus commits the editor into the cell being left;
    // without a view on screen the commit is made here.
    Confirma(MsFlexGrid, Edt);
}

void EditorCelda::MsflexGridEdt(MSFlexGrid& MsFlexGrid, CajaTexto& Edt, int KeyAscii)
{
    if (MsFlexGrid.CellBackColor() != GrillasDetalle::ColorEditables)
        return;
    Paso("MSFLEXGRIDEDT", [&] {
        const int x = (MsFlexGrid.CellLeft()) / kTwips;
        const int y = (MsFlexGrid.CellTop()) / kTwips;
        QPoint p(x, y);
        if (QWidget* vista = Vista(Edt))
            p = Edt.parentWidget()->mapFrom(vista, p);
        Edt.setGeometry(p.x(), p.y(), MsFlexGrid.CellWidth() / kTwips, MsFlexGrid.CellHeight() / kTwips);
    }) && Paso("MSFLEXGRIDEDT", [&] { Edt.show(); })
        && Paso("MSFLEXGRIDEDT", [&] { TextPropiedades(Edt, MsFlexGrid.Col()); }) && Paso("MSFLEXGRIDEDT", [&] {
               if (KeyAscii >= 0 && KeyAscii <= 32) {
                   Edt.setText(MsFlexGrid.Text());
                   Edt.setSelStart(1000);
               } else {
                   Edt.setText(QString(QChar(KeyAscii)));
                   Edt.setSelStart(1);
               }
           }) && Paso("MSFLEXGRIDEDT", [&] { Desplaza(MsFlexGrid); }) && Paso("MSFLEXGRIDEDT", [&] {
               Edt.raise();
               Edt.setFocus();
           });
}

void EditorCelda::EditKeyCode(MSFlexGrid& MsFlexGrid, CajaTexto& Edt, int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    const int ultima = MsFlexGrid.Rows() - 1;
    switch (KeyCode) {
    case 13:
        Paso("EditKeyCode", [&] { FocoAGrilla(MsFlexGrid, Edt); }) && Paso("EditKeyCode", [&] {
            if (MsFlexGrid.Row() < ultima)
                MsFlexGrid.setRow(MsFlexGrid.Row() + 1);
            while (MsFlexGrid.CellBackColor() != GrillasDetalle::ColorEditables && MsFlexGrid.Row() < ultima)
                MsFlexGrid.setRow(MsFlexGrid.Row() + 1);
        });
        break;
    case 27:
        Paso("EditKeyCode", [&] { Edt.hide(); }) && Paso("EditKeyCode", [&] {
            if (QWidget* vista = Vista(Edt))
                vista->setFocus();
        });
        break;
    case 38:
        Paso("EditKeyCode", [&] { FocoAGrilla(MsFlexGrid, Edt); }) && Paso("EditKeyCode", [&] {
            if (MsFlexGrid.Row() > MsFlexGrid.FixedRows())
                MsFlexGrid.setRow(MsFlexGrid.Row() - 1);
        });
        break;
    case 40:
        Paso("EditKeyCode", [&] { FocoAGrilla(MsFlexGrid, Edt); }) && Paso("EditKeyCode", [&] {
            if (MsFlexGrid.Row() < ultima)
                MsFlexGrid.setRow(MsFlexGrid.Row() + 1);
        });
        break;
    default:
        break;
    }
    Paso("EditKeyCode", [&] { Desplaza(MsFlexGrid); });
}

void EditorCelda::EditorKeyDown(MSFlexGrid& MsFlexGrid, CajaTexto& Edt, int KeyCode)
{
    if (!ModGlobal::gControles().EsTeclaNavegacion(KeyCode))
        return;
    // Esc drops the value, and with it all its validation wrote: the line
    // keeps the sale units, lots and consolidated quantity of the quantity
    // the cell keeps. Its validation still refuses what it would refuse,
    // but opens none of the line's dialogs: their answers would be dropped.
    std::optional<HuellaValidacion> antes;
    if (KeyCode == 27)
        antes.emplace(c);
    {
        const QScopedValueRollback<bool> sinDialogos(c.SinDialogosDeLinea, KeyCode == 27);
        if (c.CampoValida)
            c.CampoValida(Edt);
    }
    if (antes)
        antes->Repone();
    if (*c.mError)
        return;
    *c.mTexto = &Edt;
    TextPropiedades(Edt, MsFlexGrid.Col());
    EditKeyCode(MsFlexGrid, Edt, KeyCode, 0);
}

void EditorCelda::EditorKeyPress(MSFlexGrid& MsFlexGrid, CajaTexto& Edt, int& KeyAscii)
{
    *c.mTexto = &Edt;
    TextPropiedades(Edt, MsFlexGrid.Col());
    ModGlobal::gControles().FiltraTecla(&Edt, KeyAscii);
    if (KeyAscii == 13)
        KeyAscii = 0;
}
