#pragma once
// Headless tab control: which tabs show and their captions, numbered from 0.
// A tab number outside 0..Tabs-1 raises the control's index error.
#include <QString>
#include <vector>

class Pestanas {
public:
    explicit Pestanas(int tabs = 3);

    int Tabs() const { return int(mTabs.size()); }
    void setTabs(int tabs);
    bool TabVisible(int indice) const;
    void setTabVisible(int indice, bool visible);
    QString TabCaption(int indice) const;
    void setTabCaption(int indice, const QString& titulo);

private:
    struct Pestana {
        QString titulo;
        bool visible = true;
    };
    const Pestana& pestana(int indice) const;
    std::vector<Pestana> mTabs;
};
