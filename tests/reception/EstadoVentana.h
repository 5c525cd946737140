#pragma once
// What the reception window shows and lets the storekeeper do, control by control, to compare
// two states of it (`Estado`), and the lines where two such states differ (`Diferencias`).
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/MSFlexGrid.h"
#include "reception/Frm_Velmora.h"
#include "reception/UtilMir.h"

#include <QAbstractButton>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>

#include <algorithm>
#include <functional>
#include <string>

// What every control of the window shows and lets the operator do, one line
// per control, named by its place among the window's children.
inline QStringList Estado(Frm_Velmora& v)
{
    QStringList r;
    std::function<void(QObject*, const QString&)> recorre = [&](QObject* o, const QString& camino) {
        QHash<QString, int> vistos;
        // The tab bar's scroll arrows are the toolkit's, laid out only when shown.
        if (qobject_cast<QTabBar*>(o))
            return;
        QObjectList hijos = o->children();
        // A stack's pages in their tabs' order: which page was raised last is no state of the window.
        if (auto* pila = qobject_cast<QStackedWidget*>(o))
            std::stable_sort(hijos.begin(), hijos.end(), [pila](QObject* a, QObject* b) {
                const auto indice = [pila](QObject* h) { return h->isWidgetType() ? pila->indexOf(static_cast<QWidget*>(h)) : -1; };
                return indice(a) < indice(b);
            });
        for (QObject* hijo : std::as_const(hijos)) {
            // A control is named by its class, its name and which of its namesakes it is (a tab's page
            // by its tab: the pages' order among the children follows the tab shown).
            QString nombre = QString::fromLatin1(hijo->metaObject()->className()) + QLatin1Char(':') + hijo->objectName();
            const int cual = qobject_cast<QStackedWidget*>(o) && hijo->isWidgetType()
                ? qobject_cast<QStackedWidget*>(o)->indexOf(static_cast<QWidget*>(hijo))
                : vistos[nombre]++;
            const QString aqui = camino + QLatin1Char('/') + nombre + QLatin1Char('#') + QString::number(cual);
            if (auto* w = qobject_cast<QWidget*>(hijo)) {
                QString linea = aqui + (w->isEnabled() ? QStringLiteral(" habilitado") : QStringLiteral(" inhabilitado"))
                    + (w->isHidden() ? QStringLiteral(" oculto") : QStringLiteral(" visible"));
                if (auto* l = qobject_cast<QLabel*>(w))
                    linea += QStringLiteral(" texto=") + l->text();
                if (auto* b = qobject_cast<QAbstractButton*>(w))
                    linea += QStringLiteral(" texto=") + b->text() + (b->isChecked() ? QStringLiteral(" tildado") : QString());
                if (auto* e = qobject_cast<QLineEdit*>(w))
                    linea += QStringLiteral(" texto=") + e->text();
                if (auto* t = qobject_cast<QTabBar*>(w)) {
                    linea += QStringLiteral(" actual=") + QString::number(t->currentIndex());
                    for (int k = 0; k < t->count(); ++k)
                        linea += QStringLiteral(" solapa%1=%2%3")
                                     .arg(k)
                                     .arg(t->isTabEnabled(k) ? QStringLiteral("habilitada") : QStringLiteral("bloqueada"))
                                     .arg(t->isTabVisible(k) ? QString() : QStringLiteral(",oculta"));
                }
                if (auto* lista = qobject_cast<ListView*>(w)) {
                    linea += QStringLiteral(" tildes=") + (lista->Checkboxes() ? QStringLiteral("sí") : QStringLiteral("no"));
                    for (int k = 1; k <= lista->ListItemsCount(); ++k) {
                        ListItem* it = lista->ListItems(k);
                        linea += QStringLiteral(" [") + (it->Checked() ? QStringLiteral("x") : QStringLiteral(" "));
                        for (int c = 1; c < 10; ++c)
                            linea += QLatin1Char('|') + it->SubItems(c);
                        linea += QLatin1Char(']');
                    }
                }
                r << linea;
            } else if (auto* g = qobject_cast<MSFlexGrid*>(hijo)) {
                QString linea = aqui + QStringLiteral(" filas=%1 columnas=%2").arg(g->Rows()).arg(g->Cols());
                for (int f = 0; f < g->Rows(); ++f)
                    for (int c = 0; c < g->Cols(); ++c)
                        linea += QLatin1Char('|') + g->TextMatrix(f, c);
                r << linea;
            }
            recorre(hijo, aqui);
        }
    };
    recorre(&v, QString());
    const UtilMir& b = *v.UtilMir1;
    r << QStringLiteral("barra: ocupada=%1 nuevo=%2 borrar=%3 grabar=%4 cancelar=%5 cerrar=%6 reporte=%7")
             .arg(!b.Enabled())
             .arg(b.NuevoEnabled())
             .arg(b.BorrarEnabled())
             .arg(b.GrabarEnabled())
             .arg(b.CancelarEnabled())
             .arg(b.CerrarEnabled())
             .arg(b.ReporteEnabled());
    r << QStringLiteral("viendo un informe=%1").arg(v.mConsulta);
    return r;
}

// The lines of two states that differ, for the failure's message.
inline std::string Diferencias(const QStringList& a, const QStringList& b)
{
    QStringList d;
    for (int i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            d << QStringLiteral("  antes: ") + a.value(i).left(400) + QStringLiteral("\n  nueva: ") + b.value(i).left(400);
    return d.join(QLatin1Char('\n')).toStdString();
}

