#pragma once
// A window's key preview: its KeyDown sees every key pressed in the window
// before the focused control does. Setting KeyCode to 0 keeps the key from
// the control; otherwise the control receives it as usual.
//
//   auto* previa = new VistaPreviaTeclas(this);
//   connect(previa, &VistaPreviaTeclas::KeyDown, this, &Frm::Form_KeyDown);

#include <QObject>
#include <QPointer>

class QWidget;

class VistaPreviaTeclas : public QObject {
    Q_OBJECT
public:
    explicit VistaPreviaTeclas(QWidget* ventana);
    ~VistaPreviaTeclas() override;

    bool activa() const { return mActiva; }
    void setActiva(bool activa) { mActiva = activa; }   // KeyPreview True/False

signals:
    void KeyDown(int& KeyCode, int& Shift);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QPointer<QWidget> mVentana;
    bool mActiva = true;
};
