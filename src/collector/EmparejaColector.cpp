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
            if (motivo == Motivo::Ubicada || motivo == Motivo::CuentasDistintas || motivo == Motivo::Ida)
                x.grupo = posibles[k];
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
    return r;
}
