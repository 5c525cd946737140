// Which line group each row of a collector file without its tie stands for: a
// table of orders as a storekeeper meets them after an export (lines received,
// taken out, edited, added; the same folder imported twice), each row's answer
// asserted.
#include "collector/EmparejaColector.h"
#include "../common/AzarDePrueba.h"

#include <QSet>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace {

using E = EmparejaColector;
using M = E::Motivo;

// A row or a group: its text, its article ("A" unless told), and for a group whether it is held.
E::Fila Fila(const char* texto, const char* cuenta, const char* articulo = "A")
{
    return {QString::fromLatin1(texto), articulo[0] ? QStringList{QString::fromLatin1(articulo)} : QStringList{},
            QString::fromLatin1(cuenta)};
}
E::Grupo Grupo(const char* texto, bool retenido = true, const char* articulo = "A")
{
    return {QString::fromLatin1(texto), QString::fromLatin1(articulo), retenido};
}

struct Esperado {
    M motivo;
    int grupo = -1;
    QList<int> aMano = {};
};

const char* Nombre(M m)
{
    switch (m) {
    case M::Ubicada: return "Ubicada";
    case M::CuentasDistintas: return "CuentasDistintas";
    case M::MenosFilas: return "MenosFilas";
    case M::MasFilas: return "MasFilas";
    case M::Ida: return "Ida";
    case M::Idas: return "Idas";
    case M::SinLinea: return "SinLinea";
    case M::SinOtraLinea: return "SinOtraLinea";
    case M::SinRetenidas: return "SinRetenidas";
    case M::SinArticulo: return "SinArticulo";
    }
    return "?";
}

} // namespace

TEST(EmparejaColector, CadaFilaSoloDondeNadaDesdeLaExportacionPuedeHacerlaDeOtra)
{
    const struct {
        const char* nombre;
        QList<E::Fila> filas;
        QList<E::Grupo> grupos;
        QList<Esperado> esperado;
    } casos[] = {
        {"una fila, su línea", {Fila("alfa", "5")}, {Grupo("alfa")}, {{M::Ubicada, 0}}},
        // Alfa UN and Beta CJ told apart by their descriptions, returned in the other order.
        {"dos textos, vueltos al revés",
         {Fila("beta", "2"), Fila("alfa", "1")},
         {Grupo("alfa"), Grupo("beta")},
         {{M::Ubicada, 1}, {M::Ubicada, 0}}},
        // The same folder imported a second time: Alfa was received by the first one.
        {"la misma carpeta dos veces",
         {Fila("alfa", "5")},
         {Grupo("alfa", false), Grupo("beta")},
         {{M::Ida, 0}}},
        {"una línea recibida entera desde entonces, la otra no vuelve",
         {Fila("beta", "5")},
         {Grupo("alfa"), Grupo("beta", false)},
         {{M::Ida, 1}}},
        // Lines differing only in unit or quantity are rows alike.
        {"filas iguales, una cuenta",
         {Fila("torn", "3"), Fila("torn", "3")},
         {Grupo("torn"), Grupo("torn")},
         {{M::Ubicada, 0}, {M::Ubicada, 1}}},
        {"filas iguales, cuentas distintas (cantidades cambiadas desde la exportación)",
         {Fila("torn", "3"), Fila("torn", "2")},
         {Grupo("torn"), Grupo("torn")},
         {{M::CuentasDistintas, 0}, {M::CuentasDistintas, 1}}},
        {"una de dos filas iguales", {Fila("torn", "3")}, {Grupo("torn"), Grupo("torn")}, {{M::MenosFilas}}},
        {"dos filas iguales, una línea", {Fila("torn", "3"), Fila("torn", "3")}, {Grupo("torn")},
         {{M::MasFilas}, {M::MasFilas}}},
        // Two lines alike, the first taken out of the collector since: the row may be either's.
        {"igual a una línea quitada", {Fila("igual", "5")}, {Grupo("igual", false), Grupo("igual")}, {{M::Idas}}},
        {"iguales a una línea quitada, con la misma cuenta",
         {Fila("igual", "5"), Fila("igual", "5")},
         {Grupo("igual"), Grupo("igual", false)},
         {{M::Idas}, {M::Idas}}},
        {"iguales, todas idas", {Fila("igual", "5")}, {Grupo("igual", false), Grupo("igual", false)}, {{M::Idas}}},
        // A line added to the order since, of the same text: the row may be either's.
        {"una línea agregada que se escribe igual", {Fila("alfa", "5")}, {Grupo("alfa"), Grupo("alfa")},
         {{M::MenosFilas}}},
        // A row whose description was edited since: never on the article's one held group left.
        {"sin texto, el único grupo retenido", {Fila("alfa'", "5")}, {Grupo("alfa")}, {{M::SinLinea, -1, {0}}}},
        {"sin texto, los grupos que ninguna fila lee",
         {Fila("gamma", "5"), Fila("alfa", "1")},
         {Grupo("alfa"), Grupo("beta"), Grupo("delta", false)},
         {{M::SinLinea, -1, {1}}, {M::Ubicada, 0}}},
        {"sin texto, todos leídos por otras filas",
         {Fila("gamma", "5"), Fila("alfa", "1"), Fila("beta", "2")},
         {Grupo("alfa"), Grupo("beta")},
         {{M::SinOtraLinea}, {M::Ubicada, 0}, {M::Ubicada, 1}}},
        {"sin texto, ninguno retenido", {Fila("gamma", "5")}, {Grupo("alfa", false)}, {{M::SinRetenidas}}},
        {"sin texto, de otro artículo no hay nada",
         {Fila("gamma", "5", "B")},
         {Grupo("alfa")},
         {{M::SinRetenidas}}},
        {"un código de barras que no nombra ningún artículo", {Fila("x", "5", "")}, {Grupo("alfa")},
         {{M::SinArticulo}}},
        // A bar code that names two articles: each one's held groups no row reads as.
        {"sin texto, de dos artículos",
         {{QStringLiteral("ab"), {QStringLiteral("A"), QStringLiteral("b")}, QStringLiteral("5")}},
         {Grupo("alfa"), Grupo("beta", true, "B"), Grupo("gamma", false, "B")},
         {{M::SinLinea, -1, {0, 1}}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QList<E::Resultado> r = E::SinAtadura(c.filas, c.grupos);
        ASSERT_EQ(r.size(), c.esperado.size());
        for (qsizetype i = 0; i < r.size(); ++i) {
            EXPECT_EQ(Nombre(r[i].motivo), std::string(Nombre(c.esperado[i].motivo))) << "fila " << i;
            EXPECT_EQ(r[i].grupo, c.esperado[i].grupo) << "fila " << i;
            EXPECT_EQ(r[i].aMano, c.esperado[i].aMano) << "fila " << i;
        }
    }
}

// What the listings say: how many groups of the row's text, how many rows, how many left.
TEST(EmparejaColector, LasCifrasDeCadaListado)
{
    const QList<E::Resultado> menos = E::SinAtadura({Fila("t", "1")}, {Grupo("t"), Grupo("t"), Grupo("t")});
    EXPECT_EQ(menos[0].iguales, 3);
    EXPECT_EQ(menos[0].traidas, 1);
    const QList<E::Resultado> idas =
        E::SinAtadura({Fila("t", "1"), Fila("t", "2")}, {Grupo("t", false), Grupo("t"), Grupo("t", false)});
    for (const E::Resultado& x : idas) {
        EXPECT_EQ(x.iguales, 3);
        EXPECT_EQ(x.idas, 2);
        EXPECT_EQ(x.traidas, 2);
        EXPECT_EQ(x.filas, QList<int>({0, 1}));
    }
    const QList<E::Resultado> sin = E::SinAtadura({Fila("z", "1")}, {Grupo("a"), Grupo("b", false), Grupo("c", true, "B")});
    EXPECT_EQ(sin[0].iguales, 2);   // the groups of its article, held or not
}

// The law of the pairing, against a model of the export: an order's groups,
// each written as one row with one of a few texts; since the export some
// groups left the collector and some were added; the collector brings back a
// random subset of the rows, with random counts, in any order, and sometimes
// a row with a text no group has. A row lands on a group only when the model
// knows it is that group's (its text is that of exactly the groups the export
// wrote, every one held, the file brings all of them with one count); no two
// rows land on one group; a group placed with 0 for typing by hand is held.
TEST(EmparejaColector, UnaCuentaSoloCaeEnSuPropiaLineaContraUnModelo)
{
    AzarDePrueba azar("VELMORA_CASOS_EMPAREJA", 2000);
    auto entre = [&](int a, int b) { return azar.entre(a, b); };
    for (int caso = 0; caso < azar.casos; ++caso) {
        SCOPED_TRACE("semilla " + std::to_string(azar.semilla) + ", caso " + std::to_string(caso));
        // The export: groups, each with a text among a few (rows alike share one) and an article.
        struct Escrito {
            int texto;
            int articulo;
            bool retenido = true;
            bool agregado = false;
        };
        std::vector<Escrito> escritos(size_t(entre(1, 7)));
        for (Escrito& e : escritos) {
            e.texto = entre(0, 3);
            e.articulo = e.texto % 2;
        }
        // Since the export: lines received or taken out, lines added.
        for (Escrito& e : escritos)
            e.retenido = entre(0, 3) != 0;
        const int agregados = entre(0, 2) == 0 ? entre(1, 2) : 0;
        for (int k = 0; k < agregados; ++k) {
            const int t = entre(0, 4);
            escritos.push_back({t, t % 2, entre(0, 1) == 0, true});
        }
        // The rows the collector returns: each row written (of the groups there at the export) at
        // most once, and a row of a text never written; shuffled.
        struct Devuelta {
            int texto;
            int delGrupo;   // -1: a text no group was written with
            int cuenta;
        };
        std::vector<Devuelta> devueltas;
        for (size_t g = 0; g < escritos.size(); ++g)
            if (!escritos[g].agregado && entre(0, 4) != 0)
                devueltas.push_back({escritos[g].texto, int(g), entre(0, 2)});
        if (entre(0, 5) == 0)
            devueltas.push_back({7, -1, entre(0, 2)});
        std::shuffle(devueltas.begin(), devueltas.end(), azar.motor());

        QList<E::Grupo> grupos;
        for (const Escrito& e : escritos)
            grupos.append({QString::number(e.texto), QString::number(e.articulo), e.retenido});
        QList<E::Fila> filas;
        for (const Devuelta& d : devueltas)
            filas.append({QString::number(d.texto), {QString::number(d.texto % 2)}, QString::number(d.cuenta)});
        const QList<E::Resultado> r = E::SinAtadura(filas, grupos);
        ASSERT_EQ(r.size(), filas.size());

        QSet<int> tomados;
        for (qsizetype i = 0; i < r.size(); ++i) {
            const Devuelta& d = devueltas[size_t(i)];
            if (r[i].motivo == M::Ubicada || r[i].motivo == M::CuentasDistintas) {
                const int g = r[i].grupo;
                ASSERT_GE(g, 0);
                EXPECT_FALSE(tomados.contains(g)) << "dos filas en un grupo";
                tomados.insert(g);
                EXPECT_TRUE(escritos[size_t(g)].retenido);
                // Known to be its group: every group of its text was written by the export, is held,
                // and the file brought all of them.
                int deTexto = 0, traidas = 0;
                bool todosEscritosYRetenidos = true;
                for (const Escrito& e : escritos)
                    if (e.texto == d.texto) {
                        ++deTexto;
                        todosEscritosYRetenidos = todosEscritosYRetenidos && e.retenido && !e.agregado;
                    }
                for (const Devuelta& o : devueltas)
                    traidas += o.texto == d.texto ? 1 : 0;
                EXPECT_TRUE(todosEscritosYRetenidos);
                EXPECT_EQ(traidas, deTexto);
                EXPECT_EQ(escritos[size_t(g)].texto, d.texto);
                // With one count it makes no difference which takes which; otherwise typed by hand.
                bool unaCuenta = true;
                for (const Devuelta& o : devueltas)
                    unaCuenta = unaCuenta && (o.texto != d.texto || o.cuenta == d.cuenta);
                EXPECT_EQ(r[i].motivo == M::Ubicada, unaCuenta);
            } else if (r[i].motivo == M::Ida) {
                ASSERT_GE(r[i].grupo, 0);
                EXPECT_FALSE(escritos[size_t(r[i].grupo)].retenido);
                EXPECT_EQ(escritos[size_t(r[i].grupo)].texto, d.texto);
            } else {
                EXPECT_EQ(r[i].grupo, -1);
            }
            for (int g : r[i].aMano) {
                EXPECT_TRUE(escritos[size_t(g)].retenido);
                EXPECT_NE(escritos[size_t(g)].texto, d.texto);
            }
        }
        // A row that is its group's, the group held and the file's rows of its text all there with one
        // count, lands.
        for (qsizetype i = 0; i < r.size(); ++i) {
            const Devuelta& d = devueltas[size_t(i)];
            if (d.delGrupo < 0)
                continue;
            int deTexto = 0, traidas = 0;
            bool retenidos = true, unaCuenta = true;
            for (const Escrito& e : escritos)
                if (e.texto == d.texto) {
                    ++deTexto;
                    retenidos = retenidos && e.retenido;
                }
            for (const Devuelta& o : devueltas)
                if (o.texto == d.texto) {
                    ++traidas;
                    unaCuenta = unaCuenta && o.cuenta == d.cuenta;
                }
            if (retenidos && traidas == deTexto && unaCuenta) {
                EXPECT_EQ(Nombre(r[i].motivo), std::string("Ubicada"));
            }
        }
    }
}
