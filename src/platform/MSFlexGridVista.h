#pragma once
// The flex grid on screen: a QTableView over an MSFlexGrid. It shows texts,
// colours, bold, hidden columns (width 0) and the fixed rows as the header;
// follows the grid's current cell and scroll position and moves them when the
// operator clicks or uses the arrow keys (so the grid raises LeaveCell /
// EnterCell); keeps the grid's Left/Top/Width/Height in twips; and raises the
// control's events with VB's arguments:
//   KeyDown(KeyCode, Shift)  KeyCode 0 swallows the key
//   KeyPress(KeyAscii)       printable characters, Enter, Backspace, Esc
//   Click, DblClick, MouseDown(Button, Shift, X, Y), GotFocus, LostFocus
// The grid cannot be typed into: cells change only through code (the windows'
// floating editor writes them).
// While shown, a column is never narrower than its header and cell texts need
// in the view's font, and the spare width goes to the wide columns
// (AnchoColumnas); the grid's ColWidth keeps the designed width.
// A move of the grid's current cell by code costs no layout: the view follows
// it once, when the loop is served, and before anything reads or moves the
// view (the grid's cell rectangle, its TopRow, a show, the storekeeper's keys,
// clicks, wheel, focus or scroll bars); the mouse finds the view where it is
// drawn (it follows the current cell without scrolling). A grid changed while an
// action works is neither laid out nor painted until that stretch of its work
// ends (its end, a box or dialog it shows, its dialog's handler done) or
// something reads the view.

#include <QHash>
#include <QPointer>
#include <QTableView>
#include <vector>

#include "MSFlexGrid.h"

class MSFlexGridModelo;

class MSFlexGridVista : public QTableView {
    Q_OBJECT
    Q_PROPERTY(bool CausesValidation READ CausesValidation WRITE setCausesValidation)
public:
    // With no grid the view makes and owns its own.
    explicit MSFlexGridVista(QWidget* parent = nullptr, MSFlexGrid* grilla = nullptr);
    ~MSFlexGridVista() override;

    MSFlexGrid& grilla() const { return *mGrilla; }
    // The columns that take the spare width (by default the widest designed one).
    void setColumnasAnchas(const std::vector<int>& columnas);
    bool CausesValidation() const { return mCausesValidation; }
    void setCausesValidation(bool valida) { mCausesValidation = valida; }
    // How many times the view followed the grid's current cell, and laid its rows and columns out.
    int Seguimientos() const { return mSeguimientos; }
    int Disposiciones() const { return mDisposiciones; }

signals:
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void Click();
    void DblClick();
    void MouseDown(int Button, int Shift, int X, int Y);
    void GotFocus();
    void LostFocus();

protected:
    bool event(QEvent* evento) override;
    bool viewportEvent(QEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void moveEvent(QMoveEvent* evento) override;
    void currentChanged(const QModelIndex& actual, const QModelIndex& anterior) override;

private:
    void aplicaMedidas();
    void aplicaAncho(int columna);
    void ajustaAnchos();
    void mideTodo();
    // True when the column needs more than it was known to need.
    bool mideCelda(int fila, int columna);
    bool mideCabecera(int columna);
    void siguePosicion(bool dondeEsta = false);
    // The view up to date with the grid now (laid out, on its current cell), if it waits;
    // `dondeEsta`: without scrolling from where it is drawn (a click's row is the row drawn there).
    void sigueYa(bool dondeEsta = false);
    void pideSeguir();
    void espera();
    void ponEvento();
    void sigueTopRow();
    void informaGeometria();
    bool celdaEnTwips(int fila, int columna, int& l, int& t, int& w, int& h) const;

    QPointer<MSFlexGrid> mGrilla;
    MSFlexGridModelo* mModelo = nullptr;
    bool mCausesValidation = true;
    bool mSincronizando = false;
    bool mSeguirPendiente = false;
    bool mEventoPuesto = false;
    bool mCongelada = false;          // held by the action that changes the grid (`Accion::Retiene`)
    bool mDisposicionPendiente = false;
    int mSeguimientos = 0;
    int mDisposiciones = 0;
    bool mConFoco = false;
    // What each column's texts need (pixels), measured while the view is shown.
    std::vector<int> mNecesarios;
    std::vector<int> mAnchas;
    bool mMedidasPendientes = true;
    // What each text needs in the view's font, plain [0] and bold [1]: a load writes the same
    // codes, units and quantities again and again.
    QHash<QString, int> mMedidos[2];
};
