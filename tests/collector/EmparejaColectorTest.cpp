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

// The same with the quantity ordered it carries, or that the export would write of it today.
E::Fila Fila(const char* texto, const char* cuenta, const char* articulo, const char* pedido)
{
    E::Fila f = Fila(texto, cuenta, articulo);
    f.pedido = QString::fromLatin1(pedido);
    return f;
}
E::Grupo Grupo(const char* texto, bool retenido, const char* articulo, const char* pedido)
{
    E::Grupo g = Grupo(texto, retenido, articulo);
    g.pedido = QString::fromLatin1(pedido);
    return g;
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
    case M::Cambiadas: return "Cambiadas";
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
         {Grupo("alfa"), Grupo("beta"), Grupo("gamma'", true, "B")},
         {{M::SinLinea, -1, {1}}, {M::Ubicada, 0}}},
        // Delta left the collector since and the file does not bring its row: its count may have
        // gone onto Alfa's line.
        {"sin texto, y una línea ida sin su fila",
         {Fila("gamma", "5"), Fila("alfa", "1")},
         {Grupo("alfa"), Grupo("beta"), Grupo("delta", false)},
         {{M::SinLinea, -1, {1}}, {M::Cambiadas}}},
        // Another supplier's line of the article, which the export did not read, counts for nothing.
        {"una línea de otro proveedor",
         {Fila("alfa", "1")},
         {Grupo("alfa"), [] { E::Grupo g = Grupo("beta", false); g.escrita = false; return g; }()},
         {{M::Ubicada, 0}}},
        // The file brings a row of the article more than the export would write today.
        {"sin texto, todos leídos por otras filas",
         {Fila("gamma", "5"), Fila("alfa", "1"), Fila("beta", "2")},
         {Grupo("alfa"), Grupo("beta")},
         {{M::SinOtraLinea}, {M::Cambiadas}, {M::Cambiadas}}},
        {"sin texto, ninguno retenido", {Fila("gamma", "5")}, {Grupo("alfa", false)}, {{M::SinRetenidas}}},
        {"sin texto, de otro artículo no hay nada",
         {Fila("gamma", "5", "B")},
         {Grupo("alfa")},
         {{M::SinRetenidas}}},
        // Alfa taken out since, its row brought twice: each is its one group's, listed.
        {"una fila traída dos veces, su línea ya no está",
         {Fila("alfa", "2"), Fila("beta", "3"), Fila("alfa", "9")},
         {Grupo("alfa", false), Grupo("beta")},
         {{M::Ida, 0}, {M::Cambiadas}, {M::Ida, 0}}},
        {"una fila traída tres veces", {Fila("alfa", "2"), Fila("alfa", "2"), Fila("alfa", "2")}, {Grupo("alfa")},
         {{M::MasFilas}, {M::MasFilas}, {M::MasFilas}}},
        {"todas las de un texto traídas dos veces",
         {Fila("t", "1"), Fila("t", "1"), Fila("t", "1"), Fila("t", "1")},
         {Grupo("t", false), Grupo("t")},
         {{M::Idas}, {M::Idas}, {M::Idas}, {M::Idas}}},
        // What the export would write today of the article's groups, against what the rows carry.
        {"las cantidades pedidas de hoy",
         {Fila("alfa", "2", "A", "000033"), Fila("beta", "3", "A", "000033")},
         {Grupo("alfa", true, "A", "000033"), Grupo("beta", true, "A", "000033")},
         {{M::Ubicada, 0}, {M::Ubicada, 1}}},
        // Beta's count received since on Alfa's line (its article's first in that unit), the
        // order exported again and the old file back.
        {"recibida en la línea vecina, el archivo viejo de nuevo",
         {Fila("alfa", "2", "A", "000033"), Fila("beta", "3", "A", "000033")},
         {Grupo("alfa", true, "A", "000030"), Grupo("beta", true, "A", "000033")},
         {{M::Cambiadas}, {M::Cambiadas}}},
        {"el archivo no trae la otra línea del artículo",
         {Fila("beta", "3", "A", "000033")},
         {Grupo("alfa", true, "A", "000030"), Grupo("beta", true, "A", "000033")},
         {{M::Cambiadas}}},
        {"una línea de otro artículo cambiada no importa",
         {Fila("alfa", "2", "A", "000033"), Fila("x", "3", "B", "000010")},
         {Grupo("alfa", true, "A", "000033"), Grupo("x", true, "B", "000007")},
         {{M::Ubicada, 0}, {M::Cambiadas}}},
        // A row whose description was edited since stands for its held group by its quantity alone.
        {"una descripción cambiada, las cantidades de hoy",
         {Fila("alfa", "2", "A", "000033"), Fila("beta'", "3", "A", "000020")},
         {Grupo("alfa", true, "A", "000033"), Grupo("beta", true, "A", "000020")},
         {{M::Ubicada, 0}, {M::SinLinea, -1, {1}}}},
        {"una descripción cambiada, otra cantidad",
         {Fila("alfa", "2", "A", "000033"), Fila("beta'", "3", "A", "000020")},
         {Grupo("alfa", true, "A", "000033"), Grupo("beta", true, "A", "000017")},
         {{M::Cambiadas}, {M::SinLinea, -1, {1}}}},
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
        // The file just as the export wrote it, nothing changed since: every row with one count
        // for rows alike lands.
        bool intacto = agregados == 0 && devueltas.size() == escritos.size();
        for (const Escrito& e : escritos)
            intacto = intacto && e.retenido;
        for (const Devuelta& d : devueltas)
            intacto = intacto && d.delGrupo >= 0;
        for (qsizetype i = 0; intacto && i < r.size(); ++i) {
            bool unaCuenta = true;
            for (const Devuelta& o : devueltas)
                unaCuenta = unaCuenta && (o.texto != devueltas[size_t(i)].texto || o.cuenta == devueltas[size_t(i)].cuenta);
            EXPECT_EQ(Nombre(r[i].motivo), std::string(unaCuenta ? "Ubicada" : "CuentasDistintas"));
        }
    }
}

// The listing tells a file lacking rows from rows that changed.
TEST(EmparejaColector, UnArchivoIncompletoSeDiceAparte)
{
    const QList<E::Resultado> falta = E::SinAtadura({Fila("beta", "3", "A", "000033")},
                                                    {Grupo("alfa", true, "A", "000033"), Grupo("beta", true, "A", "000033")});
    EXPECT_EQ(Nombre(falta[0].motivo), std::string("Cambiadas"));
    EXPECT_TRUE(falta[0].incompleta);
    const QList<E::Resultado> cambiada = E::SinAtadura(
        {Fila("alfa", "2", "A", "000033"), Fila("beta", "3", "A", "000033")},
        {Grupo("alfa", true, "A", "000030"), Grupo("beta", true, "A", "000033")});
    EXPECT_FALSE(cambiada[0].incompleta);
    EXPECT_FALSE(cambiada[1].incompleta);
}

// A count is received once, against a model of the order's lines: groups of a few articles and
// units, each written by the export with what was still to receive. Since then, drawn at random:
// reports received some of the file's own rows (a receipt of an article and unit fills its lines
// in line order; the line whose row it was leaves the collector), lines taken out, given another
// quantity or description, removed or added, the order exported again (every line held again) and
// the old file returned; the file brings each row written none, one, two or three times, with any
// counts, in any order, and rows no export wrote. The truth checked: a row placed is of the text
// its group had when it was written, on a group held now that reads as the export left it; a row
// whose count some report received already never lands; and a file just as the export wrote it,
// nothing changed since, lands whole.
TEST(EmparejaColector, UnaCuentaSeRecibeUnaSolaVezContraUnModelo)
{
    AzarDePrueba azar("VELMORA_CASOS_EMPAREJA", 2000);
    auto entre = [&](int a, int b) { return azar.entre(a, b); };
    auto seis = [](int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); };
    for (int caso = 0; caso < azar.casos; ++caso) {
        SCOPED_TRACE("semilla " + std::to_string(azar.semilla) + ", caso " + std::to_string(caso));
        struct Linea {
            int articulo, unidad, texto;   // texto: the article's, rows alike share one
            int pedida, recibida;
            bool retenida = true, escrita = true, borrada = false;
            int textoEscrito = 0, pendienteEscrita = 0, recibidaEscrita = 0;
        };
        std::vector<Linea> lineas(size_t(entre(1, 6)));
        for (Linea& l : lineas) {
            l.articulo = entre(0, 2);
            l.unidad = entre(0, 1);
            l.texto = l.articulo * 10 + entre(0, 2);
            l.pedida = entre(1, 40);
            l.recibida = entre(0, 2) == 0 ? entre(0, l.pedida) : 0;
            l.textoEscrito = l.texto;
            l.pendienteEscrita = l.pedida - l.recibida;
            l.recibidaEscrita = l.recibida;
        }
        // The file's rows: each written row none, one, two or three times; a stray row at times.
        struct Fila {
            int delGrupo;   // -1: no export wrote it
            int texto, articulo, pedido, cuenta;
            bool recibida = false;   // a report received its count since
        };
        std::vector<Fila> filas;
        for (size_t g = 0; g < lineas.size(); ++g) {
            const int veces = entre(0, 9) < 7 ? 1 : entre(0, 3);
            const int cuenta = entre(0, 3);
            for (int v = 0; v < veces; ++v)
                filas.push_back({int(g), lineas[g].texto, lineas[g].articulo, lineas[g].pendienteEscrita,
                                 entre(0, 3) == 0 ? entre(0, 3) : cuenta});
        }
        if (entre(0, 5) == 0) {
            const int a = entre(0, 3);
            // A quantity no line expects: what a row like no group carries and stands for by, when
            // it happens to be a line's, is covered by lines renamed since.
            filas.push_back({-1, a * 10 + 5, a, entre(41, 60), entre(0, 3)});
        }
        // Since the export.
        bool cambios = false;
        for (int n = entre(0, 2) == 0 ? 0 : entre(1, 4); n > 0; --n) {
            cambios = true;
            const size_t g = size_t(entre(0, int(lineas.size()) - 1));
            Linea& l = lineas[g];
            switch (entre(0, 6)) {
            case 0:
            case 1: {
                // A report received a row of this file whose count is more than nothing.
                std::vector<size_t> suyas;
                for (size_t f = 0; f < filas.size(); ++f)
                    if (filas[f].delGrupo >= 0 && filas[f].cuenta > 0 && !lineas[size_t(filas[f].delGrupo)].borrada
                        && lineas[size_t(filas[f].delGrupo)].retenida)
                        suyas.push_back(f);
                if (suyas.empty())
                    break;
                Fila& recibida = filas[suyas[size_t(entre(0, int(suyas.size()) - 1))]];
                Linea& suya = lineas[size_t(recibida.delGrupo)];
                int resto = recibida.cuenta;
                // Up to what its lines still expect: more would be refused.
                int espera = 0;
                for (const Linea& o : lineas)
                    if (!o.borrada && o.articulo == suya.articulo && o.unidad == suya.unidad)
                        espera += std::max(0, o.pedida - o.recibida);
                if (resto > espera)
                    break;
                for (Linea& o : lineas)
                    if (!o.borrada && o.articulo == suya.articulo && o.unidad == suya.unidad && resto > 0) {
                        const int toma = std::min(resto, std::max(0, o.pedida - o.recibida));
                        o.recibida += toma;
                        resto -= toma;
                    }
                for (Fila& f : filas)
                    if (f.delGrupo == recibida.delGrupo)
                        f.recibida = true;
                suya.retenida = false;
                break;
            }
            case 2: l.retenida = false; break;
            case 3: {
                // To a quantity no row of its article was written with: one that happened to read as
                // another line's row is that row to anyone without the tie.
                const int antes = l.pedida;
                l.pedida = entre(1, 40);
                for (const Linea& o : lineas)
                    if (o.articulo == l.articulo && o.escrita && std::max(0, l.pedida - l.recibida) == o.pendienteEscrita)
                        l.pedida = antes;
                break;
            }
            // Renamed to a text no row was written with: a line renamed or added as another removed
            // since, of the same quantity, is the same row to anyone without the tie.
            case 4: l.texto = l.articulo * 10 + entre(3, 4); break;
            case 5: l.borrada = true; break;
            case 6: {
                const int a = entre(0, 2);
                Linea nueva{a, entre(0, 1), a * 10 + entre(3, 4), entre(1, 40), 0};
                nueva.retenida = false;
                nueva.escrita = false;
                lineas.push_back(nueva);
                break;
            }
            }
        }
        // The order exported again: the old file comes back over the new export.
        if (cambios && entre(0, 2) == 0)
            for (Linea& l : lineas)
                l.retenida = true;

        QList<E::Grupo> grupos;
        QList<int> deGrupo;   // a group's line
        for (size_t g = 0; g < lineas.size(); ++g) {
            const Linea& l = lineas[g];
            if (l.borrada)
                continue;
            grupos.append({QString::number(l.texto), QString::number(l.articulo), l.retenida,
                           seis(std::max(0, l.pedida - l.recibida))});
            deGrupo << int(g);
        }
        std::shuffle(filas.begin(), filas.end(), azar.motor());
        QList<E::Fila> deArchivo;
        for (const Fila& f : filas)
            deArchivo.append({QString::number(f.texto), {QString::number(f.articulo)}, QString::number(f.cuenta),
                              seis(f.pedido)});
        const QList<E::Resultado> r = E::SinAtadura(deArchivo, grupos);
        ASSERT_EQ(r.size(), deArchivo.size());

        QSet<int> tomados;
        for (qsizetype i = 0; i < r.size(); ++i) {
            const Fila& f = filas[size_t(i)];
            if (r[i].motivo != M::Ubicada && r[i].motivo != M::CuentasDistintas) {
                if (r[i].motivo != M::Ida)
                    EXPECT_EQ(r[i].grupo, -1) << Nombre(r[i].motivo);
                continue;
            }
            ASSERT_GE(r[i].grupo, 0);
            ASSERT_LT(r[i].grupo, grupos.size());
            const Linea& l = lineas[size_t(deGrupo[r[i].grupo])];
            EXPECT_FALSE(tomados.contains(r[i].grupo)) << "dos filas en un grupo";
            tomados.insert(r[i].grupo);
            EXPECT_TRUE(l.retenida);
            ASSERT_GE(f.delGrupo, 0) << "una fila que nadie escribió";
            EXPECT_EQ(lineas[size_t(f.delGrupo)].textoEscrito, l.textoEscrito) << "otra línea que la suya";
            // Rows alike are the same bytes: one brought twice where its twin's is missing stands for
            // the twin to anyone.
            bool suplida = false;
            for (size_t g = 0; g < lineas.size(); ++g)
                if (lineas[g].escrita && lineas[g].textoEscrito == f.texto
                    && std::none_of(filas.begin(), filas.end(), [&](const Fila& o) { return o.delGrupo == int(g); }))
                    suplida = true;
            if (suplida)
                continue;
            // Unless what was received went onto a line that no longer tells it: its quantity changed
            // since to what it expected when written, or removed since (what only the tie tells).
            if (std::none_of(lineas.begin(), lineas.end(), [&](const Linea& o) {
                    return o.articulo == f.articulo && o.recibida != o.recibidaEscrita
                           && (o.borrada || std::max(0, o.pedida - o.recibida) == o.pendienteEscrita);
                }))
                EXPECT_FALSE(f.recibida) << "una cuenta ya recibida";
            // Its line reads as the export left it.
            EXPECT_EQ(std::max(0, l.pedida - l.recibida), l.pendienteEscrita) << "una línea que cambió desde la exportación";
            EXPECT_TRUE(l.escrita);
        }
        if (::testing::Test::HasFailure() && caso == azar.casos - 1)
            return;
        if (::testing::Test::HasFailure()) {
            // The case, to read the failure by.
            for (size_t g = 0; g < lineas.size(); ++g) {
                const Linea& l = lineas[g];
                std::cout << "  línea " << g << ": artículo " << l.articulo << " unidad " << l.unidad << " texto "
                          << l.textoEscrito << "→" << l.texto << " pedida " << l.pedida << " recibida " << l.recibida
                          << " escrita " << l.pendienteEscrita << (l.retenida ? " retenida" : "")
                          << (l.borrada ? " borrada" : "") << (l.escrita ? "" : " agregada") << "\n";
            }
            for (qsizetype i = 0; i < r.size(); ++i) {
                const Fila& f = filas[size_t(i)];
                std::cout << "  fila " << i << ": de " << f.delGrupo << " texto " << f.texto << " pedido " << f.pedido
                          << " cuenta " << f.cuenta << (f.recibida ? " recibida" : "") << " → " << Nombre(r[i].motivo)
                          << " " << r[i].grupo << "\n";
            }
            return;
        }
        // Nothing changed and the file as written: every row lands (typed by hand only where rows
        // alike came back with different counts).
        bool intacto = !cambios;
        std::vector<int> veces(lineas.size(), 0);
        for (const Fila& f : filas) {
            intacto = intacto && f.delGrupo >= 0;
            if (f.delGrupo >= 0)
                ++veces[size_t(f.delGrupo)];
        }
        for (int v : veces)
            intacto = intacto && v == 1;
        for (qsizetype i = 0; intacto && i < r.size(); ++i) {
            bool unaCuenta = true;
            for (const Fila& o : filas)
                unaCuenta = unaCuenta && (o.texto != filas[size_t(i)].texto || o.cuenta == filas[size_t(i)].cuenta);
            EXPECT_EQ(Nombre(r[i].motivo), std::string(unaCuenta ? "Ubicada" : "CuentasDistintas"));
        }
    }
}
