/*
 * Keeps a grid of cell texts with the behaviour of the MSFlexGrid control. Each row holds one text
 * per column, an optional format vector created on the first format write, and a height where -1
 * means the default; columns keep a width (-1 for the default) and an alignment. Every accessor
 * checks its indices and throws ErrVB with the grid's error numbers. Changes of size go through
 * ajustaActual to keep the current cell and the scroll position in range, and then notify
 * listeners, which stay silent while Redraw is off. Moving the current cell always passes through
 * mueveActual, so its three events keep their order.
 */
#include "MSFlexGrid.h"

#include "ErrVB.h"

#include <QLocale>
#include <algorithm>

namespace {

// [[noreturn]] lets every check below rely on an out-of-range index never falling through to the
// vector access.
[[noreturn]] void lanza(int numero, const char* descripcion)
{
    throw ErrVB(numero, QString::fromUtf8(descripcion), QStringLiteral("MSFlexGrid"));
}

// A cell text read as a number, under the regional settings first.
bool comoNumero(const QString& texto, double& valor)
{
    // Text that is empty or only spaces is never a number, so the generic sort can place it first.
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    // The regional reading comes first; the C locale then accepts a point decimal such as "1.5"
    // when the regional settings reject it.
    valor = QLocale().toDouble(t, &ok);
    if (!ok)
        valor = QLocale::c().toDouble(t, &ok);
    return ok;
}

// <0, 0, >0 as the grid's sort kinds compare two cell texts in ascending order.
int compara(const QString& a, const QString& b, int orden)
{
    // Descending kinds compare the same way as ascending ones; setSort reverses the result.
    switch (orden) {
    case flex::flexSortNumericAscending:
    case flex::flexSortNumericDescending: {
        double x = 0, y = 0;
        // In numeric kinds a text that is not a number counts as 0, so "abc" ties with "0".
        if (!comoNumero(a, x))
            x = 0;
        if (!comoNumero(b, y))
            y = 0;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case flex::flexSortStringNoCaseAscending:
    case flex::flexSortStringNoCaseDescending:
        return QString::compare(a, b, Qt::CaseInsensitive);
    case flex::flexSortStringAscending:
    case flex::flexSortStringDescending:
        return QString::compare(a, b, Qt::CaseSensitive);
    default: {
        // Generic: empty first, then numbers by value, then texts alphabetically.
        if (a.isEmpty() || b.isEmpty())
            return a.isEmpty() ? (b.isEmpty() ? 0 : -1) : 1;
        double x = 0, y = 0;
        const bool nx = comoNumero(a, x), ny = comoNumero(b, y);
        if (nx && ny)
            return x < y ? -1 : (x > y ? 1 : 0);
        // A number sorts before any non-numeric text, so "12" comes before "abc".
        if (nx != ny)
            return nx ? -1 : 1;
        const int sinCaso = QString::compare(a, b, Qt::CaseInsensitive);
        // The case-sensitive pass only breaks ties, so "A" (65) lands before "a" (97) in a fixed
        // order.
        return sinCaso != 0 ? sinCaso : QString::compare(a, b, Qt::CaseSensitive);
    }
    }
}

} // namespace

MSFlexGrid::MSFlexGrid(QObject* parent)
    : QObject(parent)
{
    // The grid starts with two rows of mCols empty texts; widths start at -1, which reads back as
    // the default width.
    mFilas.resize(2);
    for (Fila& f : mFilas)
        f.textos.resize(mCols);
    mAnchos.assign(mCols, -1);
    mAlineaciones.assign(mCols, flex::flexAlignGeneral);
}

MSFlexGrid::~MSFlexGrid() = default;

void MSFlexGrid::compruebaCelda(int fila, int columna) const
{
    // Used by every cell accessor; both Rows() and mCols bound the indices, so a zero-sized grid
    // rejects any cell.
    if (fila < 0 || fila >= Rows() || columna < 0 || columna >= mCols)
        lanza(flex::errSubindice, "Subscript out of range");
}

void MSFlexGrid::avisaCelda(int fila, int columna)
{
    // While Redraw is off, cell changes are not announced; setRedraw(true) later announces the
    // whole structure instead.
    if (mRedraw)
        emit celdaCambiada(fila, columna);
}

void MSFlexGrid::avisaEstructura()
{
    if (mRedraw)
        emit estructuraCambiada();
}

void MSFlexGrid::setRows(int filas)
{
    if (filas < 0)
        lanza(flex::errSubindice, "Invalid Rows value");
    const int antes = Rows();
    if (filas == antes)
        return;
    // Shrinking drops rows from the end, their formats with them.
    mFilas.resize(filas);
    // Only the new rows need sizing; the existing ones already hold mCols texts.
    for (int r = antes; r < filas; ++r)
        mFilas[r].textos.resize(mCols);
    // FixedRows can never exceed the row count, so it shrinks along with the grid.
    if (mFixedRows > filas)
        mFixedRows = filas;
    ajustaActual();
    // Growing from 3 to 5 rows emits filasAgregadas(3, 4); shrinking, or growing with Redraw off,
    // falls to avisaEstructura.
    if (filas > antes && mRedraw)
        emit filasAgregadas(antes, filas - 1);
    else
        avisaEstructura();
}

void MSFlexGrid::setCols(int columnas)
{
    if (columnas < 0)
        lanza(flex::errSubindice, "Invalid Cols value");
    if (columnas == mCols)
        return;
    mCols = columnas;
    for (Fila& f : mFilas) {
        f.textos.resize(columnas);
        // Format vectors resize too, keeping each row's formats, when present, exactly mCols long
        // as formatoEscribible and formato assume.
        if (f.formatos)
            f.formatos->resize(columnas);
    }
    mAnchos.resize(columnas, -1);
    mAlineaciones.resize(columnas, flex::flexAlignGeneral);
    if (mFixedCols > columnas)
        mFixedCols = columnas;
    ajustaActual();
    avisaEstructura();
}

void MSFlexGrid::setFixedRows(int n)
{
    // n may equal Rows(), making every row fixed; the first scrollable row becomes the top row.
    if (n < 0 || n > Rows())
        lanza(flex::errFilaInvalida, "Invalid FixedRows value");
    mFixedRows = n;
    mTopRow = n;
    ajustaActual();
    avisaEstructura();
}

void MSFlexGrid::setFixedCols(int n)
{
    if (n < 0 || n > mCols)
        lanza(flex::errColumnaInvalida, "Invalid FixedCols value");
    mFixedCols = n;
    mLeftCol = n;
    ajustaActual();
    avisaEstructura();
}

// Keeps the current cell and the scroll position inside the grid after its
// size changed; the cell moves silently, as the control does on a resize.
void MSFlexGrid::ajustaActual()
{
    const int ultimaFila = std::max(0, Rows() - 1);
    const int ultimaCol = std::max(0, mCols - 1);
    // The lower bound uses min(fixed, last) so that std::clamp always gets lo <= hi: with 3 rows
    // all fixed, last is 2 and the row clamps to 2; on an empty grid both bounds are 0.
    mRow = std::clamp(mRow, std::min(mFixedRows, ultimaFila), ultimaFila);
    mCol = std::clamp(mCol, std::min(mFixedCols, ultimaCol), ultimaCol);
    mTopRow = std::clamp(mTopRow, std::min(mFixedRows, ultimaFila), ultimaFila);
    mLeftCol = std::clamp(mLeftCol, std::min(mFixedCols, ultimaCol), ultimaCol);
}

QString MSFlexGrid::TextMatrix(int fila, int columna) const
{
    compruebaCelda(fila, columna);
    return mFilas[fila].textos[columna];
}

void MSFlexGrid::setTextMatrix(int fila, int columna, const QString& texto)
{
    compruebaCelda(fila, columna);
    mFilas[fila].textos[columna] = texto;
    avisaCelda(fila, columna);
}

QString MSFlexGrid::TextArray(int indice) const
{
    if (mCols <= 0 || indice < 0)
        lanza(flex::errSubindice, "Subscript out of range");
    // Indices run row by row: with 4 columns, index 9 is row 2, column 1. An index past the last
    // row throws in compruebaCelda.
    return TextMatrix(indice / mCols, indice % mCols);
}

void MSFlexGrid::setTextArray(int indice, const QString& texto)
{
    if (mCols <= 0 || indice < 0)
        lanza(flex::errSubindice, "Subscript out of range");
    setTextMatrix(indice / mCols, indice % mCols, texto);
}

void MSFlexGrid::AddItem(const QString& elemento, int fila)
{
    // A negative row, or one equal to Rows(), appends.
    if (fila < 0)
        fila = Rows();
    if (fila > Rows())
        lanza(flex::errSubindice, "Subscript out of range");
    Fila nueva;
    nueva.textos.resize(mCols);
    const QStringList partes = elemento.split(QLatin1Char('\t'));
    // Tab-separated parts fill columns from the left; parts beyond mCols are dropped and missing
    // ones stay empty.
    for (int c = 0; c < mCols && c < partes.size(); ++c)
        nueva.textos[c] = partes[c];
    mFilas.insert(mFilas.begin() + fila, std::move(nueva));
    ajustaActual();
    // Only an append is announced as added rows; an insertion elsewhere shifts rows and needs a
    // full structure change.
    if (fila == Rows() - 1 && mRedraw)
        emit filasAgregadas(fila, fila);
    else
        avisaEstructura();
}

void MSFlexGrid::RemoveItem(int fila)
{
    if (fila < 0 || fila >= Rows())
        lanza(flex::errSubindice, "Subscript out of range");
    mFilas.erase(mFilas.begin() + fila);
    ajustaActual();
    avisaEstructura();
}

void MSFlexGrid::Clear()
{
    // Clear keeps the size, widths, heights and alignments; only texts and formats go.
    for (Fila& f : mFilas) {
        for (QString& t : f.textos)
            t.clear();
        f.formatos.reset();
    }
    avisaEstructura();
}

void MSFlexGrid::mueveActual(int fila, int columna)
{
    // Setting the cell it already holds raises no events. The events are emitted whether or not
    // Redraw is on.
    if (fila == mRow && columna == mCol)
        return;
    emit LeaveCell();
    mRow = fila;
    mCol = columna;
    emit RowColChange();
    emit EnterCell();
}

void MSFlexGrid::setRow(int fila)
{
    if (fila < 0 || fila >= Rows())
        lanza(flex::errFilaInvalida, "Invalid Row value");
    mueveActual(fila, mCol);
}

void MSFlexGrid::setCol(int columna)
{
    if (columna < 0 || columna >= mCols)
        lanza(flex::errColumnaInvalida, "Invalid Col value");
    mueveActual(mRow, columna);
}

void MSFlexGrid::MueveA(int fila, int columna)
{
    if (fila < 0 || fila >= Rows())
        lanza(flex::errFilaInvalida, "Invalid Row value");
    if (columna < 0 || columna >= mCols)
        lanza(flex::errColumnaInvalida, "Invalid Col value");
    mueveActual(fila, columna);
}

QString MSFlexGrid::Text() const
{
    return TextMatrix(mRow, mCol);
}

void MSFlexGrid::setText(const QString& texto)
{
    setTextMatrix(mRow, mCol, texto);
}

const MSFlexGrid::Formato* MSFlexGrid::formato(int fila, int columna) const
{
    compruebaCelda(fila, columna);
    const Fila& f = mFilas[fila];
    // A row that never had a format written answers nullptr, and the readers below then give 0 or
    // false.
    return f.formatos ? &(*f.formatos)[columna] : nullptr;
}

MSFlexGrid::Formato& MSFlexGrid::formatoEscribible(int fila, int columna)
{
    compruebaCelda(fila, columna);
    Fila& f = mFilas[fila];
    // The first format write on a row allocates mCols default formats for the whole row.
    if (!f.formatos)
        f.formatos = std::make_unique<std::vector<Formato>>(mCols);
    return (*f.formatos)[columna];
}

int MSFlexGrid::colorFondo(int fila, int columna) const
{
    const Formato* f = formato(fila, columna);
    return f ? f->fondo : 0;
}

int MSFlexGrid::colorTexto(int fila, int columna) const
{
    const Formato* f = formato(fila, columna);
    return f ? f->texto : 0;
}

bool MSFlexGrid::negrita(int fila, int columna) const
{
    const Formato* f = formato(fila, columna);
    return f && f->negrita;
}

int MSFlexGrid::CellBackColor() const { return colorFondo(mRow, mCol); }
int MSFlexGrid::CellForeColor() const { return colorTexto(mRow, mCol); }
bool MSFlexGrid::CellFontBold() const { return negrita(mRow, mCol); }

void MSFlexGrid::setCellBackColor(int color)
{
    formatoEscribible(mRow, mCol).fondo = color;
    avisaCelda(mRow, mCol);
}

void MSFlexGrid::setCellForeColor(int color)
{
    formatoEscribible(mRow, mCol).texto = color;
    avisaCelda(mRow, mCol);
}

void MSFlexGrid::setCellFontBold(bool valor)
{
    formatoEscribible(mRow, mCol).negrita = valor;
    avisaCelda(mRow, mCol);
}

int MSFlexGrid::ColWidth(int columna) const
{
    if (columna < 0 || columna >= mCols)
        lanza(flex::errSubindice, "Subscript out of range");
    // A stored -1 means no width was set and reads back as kAnchoColumna.
    return mAnchos[columna] < 0 ? flex::kAnchoColumna : mAnchos[columna];
}

void MSFlexGrid::setColWidth(int columna, int twips)
{
    if (columna < -1 || columna >= mCols)
        lanza(flex::errSubindice, "Subscript out of range");
    // Any negative width is stored as -1, restoring the default.
    const int valor = twips < 0 ? -1 : twips;
    // Column -1 applies to every column and announces a structure change; a single column
    // announces only its width.
    if (columna == -1) {
        std::fill(mAnchos.begin(), mAnchos.end(), valor);
        avisaEstructura();
        return;
    }
    mAnchos[columna] = valor;
    if (mRedraw)
        emit anchoCambiado(columna);
}

int MSFlexGrid::ColAlignment(int columna) const
{
    if (columna < 0 || columna >= mCols)
        lanza(flex::errSubindice, "Subscript out of range");
    return mAlineaciones[columna];
}

void MSFlexGrid::setColAlignment(int columna, int alineacion)
{
    if (columna < -1 || columna >= mCols)
        lanza(flex::errSubindice, "Subscript out of range");
    // Column -1 sets the alignment of every column.
    if (columna == -1)
        std::fill(mAlineaciones.begin(), mAlineaciones.end(), alineacion);
    else
        mAlineaciones[columna] = alineacion;
    avisaEstructura();
}

int MSFlexGrid::RowHeight(int fila) const
{
    if (fila < 0 || fila >= Rows())
        lanza(flex::errSubindice, "Subscript out of range");
    return mFilas[fila].alto < 0 ? flex::kAltoFila : mFilas[fila].alto;
}

void MSFlexGrid::setRowHeight(int fila, int twips)
{
    if (fila < -1 || fila >= Rows())
        lanza(flex::errSubindice, "Subscript out of range");
    const int valor = twips < 0 ? -1 : twips;
    // Row -1 sets the height of every row; a negative height restores the default.
    if (fila == -1)
        for (Fila& f : mFilas)
            f.alto = valor;
    else
        mFilas[fila].alto = valor;
    avisaEstructura();
}

void MSFlexGrid::setSort(int orden)
{
    // Only the rows below the fixed ones are sorted, by the current column; fewer than two such
    // rows leave nothing to do.
    if (orden == flex::flexSortNone || mCol < 0 || mCol >= mCols || Rows() - mFixedRows < 2)
        return;
    const bool descendente = orden == flex::flexSortGenericDescending || orden == flex::flexSortNumericDescending
        || orden == flex::flexSortStringNoCaseDescending || orden == flex::flexSortStringDescending;
    const int clave = mCol;
    // Each cell is read as a number once, not at every comparison: the rows are
    // sorted as positions, then moved to their places.
    const bool porNumero = orden != flex::flexSortStringNoCaseAscending && orden != flex::flexSortStringNoCaseDescending
        && orden != flex::flexSortStringAscending && orden != flex::flexSortStringDescending;
    const int desde = mFixedRows;
    const int n = Rows() - desde;
    struct Leida {
        bool numero = false;
        double valor = 0;
    };
    std::vector<Leida> leidas(static_cast<size_t>(n));
    if (porNumero)
        for (int i = 0; i < n; ++i) {
            Leida& l = leidas[static_cast<size_t>(i)];
            l.numero = comoNumero(mFilas[static_cast<size_t>(desde + i)].textos[clave], l.valor);
        }
    const auto texto = [&](int i) -> const QString& { return mFilas[static_cast<size_t>(desde + i)].textos[clave]; };
    const auto comparaPosiciones = [&](int i, int j) {
        const Leida& x = leidas[static_cast<size_t>(i)];
        const Leida& y = leidas[static_cast<size_t>(j)];
        // In the numeric kinds a non-number counts as 0, as in compara.
        if (orden == flex::flexSortNumericAscending || orden == flex::flexSortNumericDescending) {
            const double a = x.numero ? x.valor : 0;
            const double b = y.numero ? y.valor : 0;
            return a < b ? -1 : (a > b ? 1 : 0);
        }
        if (!porNumero)
            return compara(texto(i), texto(j), orden);
        // Generic: empty first, then numbers by value, then texts alphabetically.
        const QString& a = texto(i);
        const QString& b = texto(j);
        if (a.isEmpty() || b.isEmpty())
            return a.isEmpty() ? (b.isEmpty() ? 0 : -1) : 1;
        if (x.numero && y.numero)
            return x.valor < y.valor ? -1 : (x.valor > y.valor ? 1 : 0);
        if (x.numero != y.numero)
            return x.numero ? -1 : 1;
        const int sinCaso = QString::compare(a, b, Qt::CaseInsensitive);
        return sinCaso != 0 ? sinCaso : QString::compare(a, b, Qt::CaseSensitive);
    };
    std::vector<int> posiciones(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        posiciones[static_cast<size_t>(i)] = i;
    // stable_sort keeps equal rows in their prior order; descending reverses the comparison rather
    // than the result, so ties keep that order in both directions.
    std::stable_sort(posiciones.begin(), posiciones.end(), [&](int i, int j) {
        const int r = comparaPosiciones(i, j);
        return descendente ? r > 0 : r < 0;
    });
    // The rows are moved out into their sorted order first, because the positions index the rows
    // as they stood before the sort.
    std::vector<Fila> ordenadas;
    ordenadas.reserve(static_cast<size_t>(n));
    for (int i : posiciones)
        ordenadas.push_back(std::move(mFilas[static_cast<size_t>(desde + i)]));
    for (int i = 0; i < n; ++i)
        mFilas[static_cast<size_t>(desde + i)] = std::move(ordenadas[static_cast<size_t>(i)]);
    avisaEstructura();
}

void MSFlexGrid::setTopRow(int fila)
{
    if (fila < 0 || fila >= Rows())
        lanza(flex::errFilaInvalida, "Invalid Row value");
    // A row inside the fixed area is raised to the first scrollable one: with one fixed row,
    // asking for row 0 gives row 1.
    fila = std::max(fila, std::min(mFixedRows, Rows() - 1));
    if (fila == mTopRow)
        return;
    mTopRow = fila;
    if (mRedraw)
        emit topRowCambiado(fila);
}

void MSFlexGrid::setLeftCol(int columna)
{
    if (columna < 0 || columna >= mCols)
        lanza(flex::errColumnaInvalida, "Invalid Col value");
    // Clamped like setTopRow, but no signal is emitted.
    mLeftCol = std::max(columna, std::min(mFixedCols, mCols - 1));
}

bool MSFlexGrid::celdaDeLaVista(int& left, int& top, int& width, int& height) const
{
    // The view's provider is asked only on a non-empty grid; otherwise the position is computed
    // from widths and heights.
    return mProveedorCelda && Rows() > 0 && mCols > 0 && mProveedorCelda(mRow, mCol, left, top, width, height);
}

int MSFlexGrid::CellLeft() const
{
    int l, t, w, h;
    if (celdaDeLaVista(l, t, w, h))
        return l;
    int x = 0;
    // The fixed columns left of the current one count first; then only the scrollable columns from
    // LeftCol on. With FixedCols 1, LeftCol 3 and Col 5 this gives the widths of columns 0, 3 and
    // 4.
    for (int c = 0; c < mFixedCols && c < mCol; ++c)
        x += ColWidth(c);
    for (int c = std::max(mLeftCol, mFixedCols); c < mCol; ++c)
        x += ColWidth(c);
    return x;
}

int MSFlexGrid::CellTop() const
{
    int l, t, w, h;
    if (celdaDeLaVista(l, t, w, h))
        return t;
    int y = 0;
    for (int r = 0; r < mFixedRows && r < mRow; ++r)
        y += RowHeight(r);
    for (int r = std::max(mTopRow, mFixedRows); r < mRow; ++r)
        y += RowHeight(r);
    return y;
}

int MSFlexGrid::CellWidth() const
{
    int l, t, w, h;
    if (celdaDeLaVista(l, t, w, h))
        return w;
    // An empty grid has no current cell, so it reports 0 instead of throwing in ColWidth.
    return Rows() == 0 || mCols == 0 ? 0 : ColWidth(mCol);
}

int MSFlexGrid::CellHeight() const
{
    int l, t, w, h;
    if (celdaDeLaVista(l, t, w, h))
        return h;
    return Rows() == 0 || mCols == 0 ? 0 : RowHeight(mRow);
}

void MSFlexGrid::setGeometria(int left, int top, int width, int height)
{
    // The geometry is only stored; nothing is emitted.
    mLeft = left;
    mTop = top;
    mWidth = width;
    mHeight = height;
}

void MSFlexGrid::setRedraw(bool redibuja)
{
    if (redibuja == mRedraw)
        return;
    mRedraw = redibuja;
    // Turning Redraw back on emits one structure change to cover everything left unannounced while
    // it was off.
    if (redibuja)
        emit estructuraCambiada();
}

void MSFlexGrid::Refresh()
{
    if (mRedraw)
        emit estructuraCambiada();
}
