#pragma once
// Headless model of the flex grid the windows and the posting engine use as a
// text matrix: cells with text, back/fore colour and bold; a current cell
// (Row, Col) through which colours are read and set; widths in twips (0
// hides a column); generic sort; the VB events LeaveCell / EnterCell /
// RowColChange when the current cell moves, by code or by the operator.
// MSFlexGridVista shows one on screen.
//
// Storage is one flat vector per row; formatting is allocated only for rows
// that get some, so the 101-column stock grid with thousands of rows stays
// small. Invalid indexes raise the grid's run-time errors as ErrVB
// (381 subscript, 30009 row, 30010 column).

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace flex {
// Values of the Sort property.
enum Orden : int {
    flexSortNone = 0, flexSortGenericAscending = 1, flexSortGenericDescending = 2,
    flexSortNumericAscending = 3, flexSortNumericDescending = 4,
    flexSortStringNoCaseAscending = 5, flexSortStringNoCaseDescending = 6,
    flexSortStringAscending = 7, flexSortStringDescending = 8,
};
// Values of ColAlignment.
enum Alineacion : int {
    flexAlignLeftTop = 0, flexAlignLeftCenter = 1, flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3, flexAlignCenterCenter = 4, flexAlignCenterBottom = 5,
    flexAlignRightTop = 6, flexAlignRightCenter = 7, flexAlignRightBottom = 8, flexAlignGeneral = 9,
};
// Run-time error numbers of the grid.
enum Error : int { errSubindice = 381, errFilaInvalida = 30009, errColumnaInvalida = 30010 };
constexpr int kAnchoColumna = 960;   // default column width, twips
constexpr int kAltoFila = 240;       // default row height, twips
constexpr int kTwipsPorPixel = 15;
} // namespace flex

class MSFlexGrid : public QObject {
    Q_OBJECT
public:
    explicit MSFlexGrid(QObject* parent = nullptr);
    ~MSFlexGrid() override;

    // --- size ---
    int Rows() const { return int(mFilas.size()); }
    void setRows(int filas);            // keeps the cells of the rows that stay
    int Cols() const { return mCols; }
    void setCols(int columnas);         // keeps the cells of the columns that stay
    int FixedRows() const { return mFixedRows; }
    void setFixedRows(int n);
    int FixedCols() const { return mFixedCols; }
    void setFixedCols(int n);

    // --- cells ---
    QString TextMatrix(int fila, int columna) const;
    void setTextMatrix(int fila, int columna, const QString& texto);
    // Cell by one index, row * Cols + column (row 0: the titles).
    QString TextArray(int indice) const;
    void setTextArray(int indice, const QString& texto);
    // Adds a row at the end (or before fila) with its cells from a tab-separated text.
    void AddItem(const QString& elemento, int fila = -1);
    void RemoveItem(int fila);
    // Empties every cell's text and formatting; counts and widths stay.
    void Clear();

    // --- current cell ---
    int Row() const { return mRow; }
    void setRow(int fila);
    int Col() const { return mCol; }
    void setCol(int columna);
    // Moves row and column at once (one LeaveCell / EnterCell pair), as a click does.
    void MueveA(int fila, int columna);
    QString Text() const;
    void setText(const QString& texto);
    // Colours as the suite gives them (&H00BBGGRR); 0 = the grid's default.
    int CellBackColor() const;
    void setCellBackColor(int color);
    int CellForeColor() const;
    void setCellForeColor(int color);
    bool CellFontBold() const;
    void setCellFontBold(bool negrita);

    // Formatting of any cell without moving the current one (for the view).
    int colorFondo(int fila, int columna) const;
    int colorTexto(int fila, int columna) const;
    bool negrita(int fila, int columna) const;

    // --- columns and rows ---
    int ColWidth(int columna) const;
    void setColWidth(int columna, int twips);   // -1 as column: every column; -1 as width: default
    int ColAlignment(int columna) const;
    void setColAlignment(int columna, int alineacion);
    int RowHeight(int fila) const;
    void setRowHeight(int fila, int twips);

    // --- sorting: the non-fixed rows by the current column ---
    void setSort(int orden);

    // --- scrolling and geometry (twips, relative to the grid) ---
    int TopRow() const { return mTopRow; }
    void setTopRow(int fila);
    int LeftCol() const { return mLeftCol; }
    void setLeftCol(int columna);
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;
    // The control's place and size in its container; the view keeps them current.
    int Left() const { return mLeft; }
    int Top() const { return mTop; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    void setGeometria(int left, int top, int width, int height);
    // The view on screen knows where a cell really is (header height, grid
    // lines, frame); while one is set, CellLeft/Top/Width/Height ask it.
    using ProveedorCelda = std::function<bool(int fila, int columna, int& left, int& top, int& width, int& height)>;
    void setProveedorCelda(ProveedorCelda proveedor) { mProveedorCelda = std::move(proveedor); }

    // --- drawing ---
    bool Redraw() const { return mRedraw; }
    void setRedraw(bool redibuja);   // off: no change signals; on again: one full refresh
    void Refresh();

signals:
    // VB events of the control, raised whenever the current cell moves.
    void LeaveCell();
    void EnterCell();
    void RowColChange();
    // For the view.
    void celdaCambiada(int fila, int columna);
    void filasAgregadas(int desde, int hasta);
    void estructuraCambiada();
    void anchoCambiado(int columna);
    void topRowCambiado(int fila);

private:
    struct Formato {
        int fondo = 0;
        int texto = 0;
        bool negrita = false;
    };
    struct Fila {
        std::vector<QString> textos;
        std::unique_ptr<std::vector<Formato>> formatos;   // only when some cell is formatted
        int alto = -1;
    };

    void compruebaCelda(int fila, int columna) const;
    Formato& formatoEscribible(int fila, int columna);
    const Formato* formato(int fila, int columna) const;
    void mueveActual(int fila, int columna);
    void ajustaActual();
    void avisaCelda(int fila, int columna);
    void avisaEstructura();
    bool celdaDeLaVista(int& left, int& top, int& width, int& height) const;

    std::vector<Fila> mFilas;
    int mCols = 2;
    int mFixedRows = 1;
    int mFixedCols = 1;
    int mRow = 1;
    int mCol = 1;
    int mTopRow = 1;
    int mLeftCol = 1;
    std::vector<int> mAnchos;
    std::vector<int> mAlineaciones;
    bool mRedraw = true;
    ProveedorCelda mProveedorCelda;
    int mLeft = 0, mTop = 0, mWidth = 4800, mHeight = 3000;
};
