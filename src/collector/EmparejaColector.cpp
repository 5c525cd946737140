#include "collector/EmparejaColector.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <utility>

QList<EmparejaColector::Resultado> EmparejaColector::SinAtadura(const QList<Fila>& filas, const QList<Grupo>& grupos)
{
    QList<Resultado> r(filas.size());
    // The groups by their text, and by article (in capitals), in the order given.
    QHash<QString, QList<int>> porTexto;
    QHash<QString, QList<int>> porArticulo;
    for (int g = 0; g < grupos.size(); ++g) {
        porTexto[grupos[g].texto] << g;
        porArticulo[grupos[g].articulo.toUpper()] << g;
    }
    // The rows by their text, in file order.
    QMap<QString, QList<int>> traidas;
    for (int f = 0; f < filas.size(); ++f)
        traidas[filas[f].texto] << f;

    QSet<int> leidos;   // the groups some row reads as: never offered for another row's count
    QList<int> sinTexto;
    for (auto t = traidas.cbegin(); t != traidas.cend(); ++t) {
        const QList<int>& suyas = t.value();
        const QList<int> posibles = porTexto.value(t.key());
        if (posibles.isEmpty()) {
            sinTexto << suyas;
            continue;
        }
        int idas = 0;
        for (int g : posibles) {
            leidos.insert(g);
            idas += grupos[g].retenido ? 0 : 1;
        }
        const int iguales = int(posibles.size());
        const int n = int(suyas.size());
        Motivo motivo = Motivo::Ubicada;
        if (idas > 0)
            motivo = iguales == 1 ? Motivo::Ida : Motivo::Idas;
        else if (n < iguales)
            motivo = Motivo::MenosFilas;
        else if (n > iguales)
            motivo = Motivo::MasFilas;
        QStringList cuentas;
        for (int f : suyas)
            cuentas << filas[f].cuenta;
        if (motivo == Motivo::Ubicada && cuentas.count(cuentas.front()) != cuentas.size())
            motivo = Motivo::CuentasDistintas;
        for (int k = 0; k < n; ++k) {
            Resultado& x = r[suyas[k]];
            x.motivo = motivo;
            x.iguales = iguales;
            x.traidas = n;
            x.idas = idas;
            if (motivo == Motivo::Ubicada || motivo == Motivo::CuentasDistintas)
                x.grupo = posibles[k];
            // However many times the file brings it, a row whose one group left is that group's.
            else if (motivo == Motivo::Ida)
                x.grupo = posibles.front();
            x.filas = suyas;
        }
    }
    // A row like no group: which of its articles' lines it is, is not known.
    for (int f : std::as_const(sinTexto)) {
        Resultado& x = r[f];
        if (filas[f].articulos.isEmpty()) {
            x.motivo = Motivo::SinArticulo;
            continue;
        }
        bool retenidos = false;
        for (const QString& a : filas[f].articulos)
            for (int g : porArticulo.value(a.toUpper())) {
                ++x.iguales;
                if (!grupos[g].retenido)
                    continue;
                retenidos = true;
                if (!leidos.contains(g))
                    x.aMano << g;
            }
        x.traidas = 1;
        x.motivo = !x.aMano.isEmpty() ? Motivo::SinLinea : retenidos ? Motivo::SinOtraLinea : Motivo::SinRetenidas;
    }
    Comparadas(filas, grupos, porTexto, r);
    return r;
}

namespace {

// Articles joined when a text is written by groups of both, or a row names both.
struct Clases {
    QHash<QString, QString> padre;
    QString raiz(const QString& a)
    {
        QString x = a;
        while (padre.value(x, x) != x)
            x = padre.value(x);
        padre.insert(a, x);
        return x;
    }
    void une(const QString& a, const QString& b)
    {
        const QString ra = raiz(a), rb = raiz(b);
        if (ra != rb)
            padre.insert(ra, rb);
    }
};

} // namespace

void EmparejaColector::Comparadas(const QList<Fila>& filas, const QList<Grupo>& grupos,
                                  const QHash<QString, QList<int>>& porTexto, QList<Resultado>& r)
{
    Clases clases;
    QSet<QString> conGrupo;
    for (const Grupo& g : grupos)
        conGrupo.insert(g.articulo.toUpper());
    for (const QList<int>& deTexto : porTexto)
        for (int g : deTexto)
            clases.une(grupos[g].articulo.toUpper(), grupos[deTexto.front()].articulo.toUpper());
    // The class of each row: of the groups of its text, else of the articles its bar code names.
    QList<QString> deFila(filas.size());
    QSet<QString> llevados;   // texts some row carries
    for (qsizetype f = 0; f < filas.size(); ++f) {
        const auto t = porTexto.constFind(filas[f].texto);
        if (t != porTexto.constEnd()) {
            llevados.insert(filas[f].texto);
            deFila[f] = clases.raiz(grupos[t->front()].articulo.toUpper());
            continue;
        }
        QString primero;
        for (const QString& a : filas[f].articulos) {
            if (!conGrupo.contains(a.toUpper()))
                continue;
            if (primero.isEmpty())
                primero = a.toUpper();
            else
                clases.une(primero, a.toUpper());
        }
        deFila[f] = primero;
    }
    for (QString& c : deFila)
        if (!c.isEmpty())
            c = clases.raiz(c);

    // What the export would write today of each class: a row for each group its read takes, held
    // in the collector or not (a line received, taken out or added since included), with its
    // quantity ordered today.
    struct Cuenta {
        QMap<std::pair<QString, QString>, int> conTexto;   // text and quantity → groups less rows
        QMap<QString, int> sinTexto;                        // groups no row reads as, by quantity
        bool distinta = false;
    };
    QHash<QString, Cuenta> porClase;
    for (const Grupo& g : grupos) {
        if (!g.escrita)
            continue;
        Cuenta& c = porClase[clases.raiz(g.articulo.toUpper())];
        if (llevados.contains(g.texto))
            ++c.conTexto[{g.texto, g.pedido}];
        else
            ++c.sinTexto[g.pedido];
    }
    // Less what the file brings: a row of a group's text takes its text and quantity; a row like no
    // group (its description edited since) a held group no row reads as, by its quantity alone.
    for (qsizetype f = 0; f < filas.size(); ++f) {
        if (deFila[f].isEmpty())
            continue;
        Cuenta& c = porClase[deFila[f]];
        if (llevados.contains(filas[f].texto)) {
            int& n = c.conTexto[{filas[f].texto, filas[f].pedido}];
            c.distinta = c.distinta || n <= 0;
            --n;
        } else {
            int& n = c.sinTexto[filas[f].pedido];
            c.distinta = c.distinta || n <= 0;
            --n;
        }
    }
    for (qsizetype f = 0; f < filas.size(); ++f) {
        Resultado& x = r[f];
        if (deFila[f].isEmpty() || (x.motivo != Motivo::Ubicada && x.motivo != Motivo::CuentasDistintas))
            continue;
        const Cuenta& c = porClase[deFila[f]];
        bool faltan = false;
        for (int n : c.conTexto)
            faltan = faltan || n != 0;
        for (int n : c.sinTexto)
            faltan = faltan || n != 0;
        if (!c.distinta && !faltan)
            continue;
        x.motivo = Motivo::Cambiadas;
        x.incompleta = !c.distinta;
        x.grupo = -1;
    }
}
