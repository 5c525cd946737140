#pragma once
// A label for a text read from the database beside a box (a supplier's name, a
// depot's description) in a room of fixed width: a text too long for it is
// shown cut with "…" and read whole in the tool tip on hover. text() is
// always the whole text; it is shown as plain text.
#include <QLabel>

class EtiquetaRecortada : public QLabel {
public:
    explicit EtiquetaRecortada(const QString& texto, QWidget* padre = nullptr);

    // What the label shows: the whole text, or its start and "…" when it does not fit.
    QString TextoVisible() const;
    bool Recortada() const { return TextoVisible() != text(); }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};
