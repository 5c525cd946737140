#pragma once
// The suite's text box: a QLineEdit with the properties its windows use
// (DataField, Tag, Index in a control array, MaxLength, Locked,
// CausesValidation, SelStart/SelLength, BackColor) and its events as signals
// with VB's arguments, reference arguments included (connect them directly):
//
//   KeyDown(KeyCode, Shift)  every key before the box acts; KeyCode 0 eats it
//   KeyPress(KeyAscii)       typed characters; 0 eats it, another code types that
//   Validate(Cancel)         the box is about to lose the focus to a control whose
//                            CausesValidation is on; Cancel keeps the focus here
//   GotFocus / LostFocus     focus moves inside the window (not when another
//                            window such as a message box takes it for a while;
//                            a focus that code moved on meanwhile is lost, without
//                            Validate, when another control of the window takes it)
//   MouseDown(Button, Shift, X, Y), Change
//
// MaxLength limits typing only (0 = no limit); text set by code is kept whole.
// A box that asks for it (RecortaPegado) drops the blanks and line ends
// around what is pasted into it (Ctrl+V, Shift+Ins, the middle button).

#include <QClipboard>
#include <QLineEdit>
#include <QPointer>

class CajaTexto : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)
    Q_PROPERTY(int Index READ Index WRITE setIndex)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(bool CausesValidation READ CausesValidation WRITE setCausesValidation)
    Q_PROPERTY(QString Tabla READ Tabla WRITE setTabla)
public:
    explicit CajaTexto(QWidget* parent = nullptr);
    ~CajaTexto() override;

    QString DataField() const { return mDataField; }
    void setDataField(const QString& campo) { mDataField = campo; }
    QString Tag() const { return mTag; }
    void setTag(const QString& tag) { mTag = tag; }
    int Index() const { return mIndex; }           // -1: not in a control array
    void setIndex(int indice) { mIndex = indice; }
    int MaxLength() const { return mMaxLength; }
    void setMaxLength(int largo);
    bool Locked() const { return isReadOnly(); }
    void setLocked(bool bloqueada) { setReadOnly(bloqueada); }
    bool CausesValidation() const { return mCausesValidation; }
    void setCausesValidation(bool valida) { mCausesValidation = valida; }
    QString Tabla() const { return mTabla; }       // table the box was bound to (Controles.EnlazaCampos)
    void setTabla(const QString& tabla) { mTabla = tabla; }
    bool RecortaPegado() const { return mRecortaPegado; }
    void setRecortaPegado(bool recorta) { mRecortaPegado = recorta; }

    // Pastes the clipboard into the box without the blanks and line ends around it.
    static void PegaSinBordes(QLineEdit& caja, QClipboard::Mode modo = QClipboard::Clipboard);
    // A press or release that pastes into a line edit: Ctrl+V or Shift+Ins, the middle button.
    static bool EsPegado(const QKeyEvent& evento);
    static bool EsPegado(const QMouseEvent& evento);

    QString Text() const { return text(); }
    void setText(const QString& texto) { QLineEdit::setText(texto); }
    int SelStart() const;
    void setSelStart(int posicion);                // past the end: at the end
    int SelLength() const;
    void setSelLength(int largo);                  // selects from SelStart
    int BackColor() const;
    void setBackColor(int colorVB);

    // Gives up the focus as the box's handlers see it (LostFocus, no
    // Validate): what was being typed in it is over.
    void SueltaFoco();

    // Moves the focus on as Tab (siguiente) or Shift+Tab would, with the
    // box's Validate first; false when Cancel kept it here or nothing takes it.
    bool pasaFoco(bool siguiente);

    // The CausesValidation of any control: the property when it has one, else on.
    static bool CausaValidacion(const QWidget* control);
    // The control Tab (siguiente) or Shift+Tab would give the focus to from desde.
    static QWidget* destinoTab(QWidget* desde, bool siguiente);

signals:
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void Validate(bool& Cancel);
    void GotFocus();
    void LostFocus();
    void MouseDown(int Button, int Shift, int X, int Y);
    void Change();

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    bool focusNextPrevChild(bool siguiente) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool validaAntesDeIrA(QWidget* destino);   // true: Cancel
    void pierdeFocoVB();
    bool cabeUnoMas() const;

    QString mDataField;
    QString mTag;
    QString mTabla;
    int mIndex = -1;
    int mMaxLength = 0;
    bool mCausesValidation = true;
    bool mRecortaPegado = false;
    bool mConFoco = false;     // has the focus as the box's handlers see it
    bool mValidado = false;    // Validate already ran for the focus change under way
    bool mComePulsacion = false;  // a cancelled Validate: the press that asked for the focus is dropped
    bool mFocoEnOtraVentana = false;  // holds the focus for its handlers while another window has it
    int mBackColor = 0xFFFFFF;
};
