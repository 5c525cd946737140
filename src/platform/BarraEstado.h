#pragma once
// Headless status bar: the panels a voucher screen shows its line details in,
// numbered from 1, each with its Key and Text. A panel number outside
// 1..Count raises the control's index error.
#include <QString>
#include <vector>

class PanelEstado {
public:
    QString Key;
    QString Text;
};

class BarraEstado {
public:
    class Paneles {
    public:
        int Count() const { return int(mPaneles.size()); }
        // 1-based.
        PanelEstado& Item(int indice);
        PanelEstado& operator()(int indice) { return Item(indice); }
        PanelEstado& Add(const QString& clave = QString(), const QString& texto = QString());
        void Clear() { mPaneles.clear(); }

    private:
        std::vector<PanelEstado> mPaneles;
    };

    Paneles& Panels() { return mPaneles; }

private:
    Paneles mPaneles;
};
