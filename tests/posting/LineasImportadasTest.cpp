// What the save makes of the order lines a collector import placed its counts on, read again under
// its lock: unchanged and still held in the collector, received since (by another report), or
// changed otherwise; only the groups the import placed count, of the orders it placed them on.
#include "posting/LineasImportadas.h"

#include <gtest/gtest.h>

#include <functional>

using C = LineasImportadas::Cambio;
using L = LineasImportadas::Linea;

namespace {

const QString kOrden = QStringLiteral("000100000777X");
const QString kMarca = QStringLiteral("EN COLECTORA|0001-X|1");

// The order's lines as the import read them: G1 (lines 1 and 2) and G2 (line 3) held in the
// collector, G3 (line 4) received by an earlier report; another order's line 5 held.
LineasImportadas::Lectura Leidas()
{
    LineasImportadas::Lectura r;
    r[kOrden][QStringLiteral("G1")].insert(QStringLiteral("1"), L{kMarca, Moneda(0)});
    r[kOrden][QStringLiteral("G1")].insert(QStringLiteral("2"), L{kMarca, Moneda(0)});
    r[kOrden][QStringLiteral("G2")].insert(QStringLiteral("3"), L{kMarca, Moneda(0)});
    r[kOrden][QStringLiteral("G3")].insert(QStringLiteral("4"), L{QStringLiteral("RECEPCIONADO|000100000001X"), Moneda(7)});
    r[QStringLiteral("000100000778X")][QStringLiteral("G1")].insert(QStringLiteral("5"), L{kMarca, Moneda(0)});
    return r;
}

} // namespace

TEST(LineasImportadas, SoloLoQueLaImportacionUbicoYComoLoEncontro)
{
    struct Caso {
        const char* nombre;
        QStringList grupos;   // the groups of kOrden the import placed rows on
        std::function<void(LineasImportadas::Lectura&)> despues;   // what the save's read finds instead
        C esperado;
    };
    auto linea = [](LineasImportadas::Lectura& r, const char* grupo, const char* id) -> L& {
        return r[kOrden][QString::fromLatin1(grupo)][QString::fromLatin1(id)];
    };
    const QStringList g1{QStringLiteral("G1")};
    const Caso casos[] = {
        {"sin cambios", g1, [](auto&) {}, C::Ninguno},
        {"sin cambios, varios grupos", {QStringLiteral("G1"), QStringLiteral("G2")}, [](auto&) {}, C::Ninguno},
        {"recibida por otro informe", g1,
         [&](auto& r) { linea(r, "G1", "1") = L{QStringLiteral("RECEPCIONADO|000100000002X"), Moneda(3)}; }, C::Recibidas},
        {"marcada recibida en otras mayúsculas", g1,
         [&](auto& r) { linea(r, "G1", "2").estado = QStringLiteral("Recepcionado|000100000002X"); }, C::Recibidas},
        {"su cantidad recibida cambió, sigue en la colectora", g1,
         [&](auto& r) { linea(r, "G1", "2").recibido = Moneda(5); }, C::Recibidas},
        {"quitada de la colectora", g1, [&](auto& r) { linea(r, "G1", "1").estado.reset(); }, C::Cambiadas},
        {"quitada, el estado vacío", g1, [&](auto& r) { linea(r, "G1", "1").estado = QString(); }, C::Cambiadas},
        {"exportada de nuevo con otra marca", g1,
         [&](auto& r) { linea(r, "G1", "1").estado = QStringLiteral("EN COLECTORA|0001-Y|1"); }, C::Cambiadas},
        {"una línea borrada", g1, [](auto& r) { r[kOrden][QStringLiteral("G1")].remove(QStringLiteral("2")); },
         C::Cambiadas},
        {"una línea agregada al grupo", g1, [&](auto& r) { linea(r, "G1", "9") = L{kMarca, Moneda(0)}; }, C::Cambiadas},
        {"el grupo ya no existe", g1, [](auto& r) { r[kOrden].remove(QStringLiteral("G1")); }, C::Cambiadas},
        {"quitada una y recibida otra", g1,
         [&](auto& r) {
             linea(r, "G1", "1").estado.reset();
             linea(r, "G1", "2") = L{QStringLiteral("RECEPCIONADO|000100000002X"), Moneda(3)};
         },
         C::Recibidas},
        {"recibido otro grupo que no se importó", g1,
         [&](auto& r) { linea(r, "G2", "3") = L{QStringLiteral("RECEPCIONADO|000100000002X"), Moneda(3)}; }, C::Ninguno},
        {"recibida otra orden", g1,
         [](auto& r) {
             r[QStringLiteral("000100000778X")][QStringLiteral("G1")][QStringLiteral("5")].estado =
                 QStringLiteral("RECEPCIONADO|000100000002X");
         },
         C::Ninguno},
        {"un grupo que la lectura de la importación no vio", {QStringLiteral("G9")},
         [&](auto& r) { linea(r, "G9", "9") = L{kMarca, Moneda(0)}; }, C::Cambiadas},
        {"un grupo que ya no estaba en la colectora", {QStringLiteral("G3")}, [](auto&) {}, C::Cambiadas},
    };
    for (const Caso& c : casos) {
        LineasImportadas vistas;
        for (const QString& g : c.grupos)
            vistas.Anota(QStringLiteral(" 000100000777x "), g, Leidas());
        LineasImportadas::Lectura ahora = Leidas();
        c.despues(ahora);
        EXPECT_EQ(vistas.Compara(kOrden, ahora), c.esperado) << c.nombre;
        EXPECT_EQ(vistas.Ordenes(), QStringList{QStringLiteral("000100000777x")}) << c.nombre;
        // Nothing placed on another order: nothing of it is checked.
        EXPECT_EQ(vistas.Compara(QStringLiteral("000100000778X"), ahora), C::Ninguno) << c.nombre;
        vistas.Vacia();
        EXPECT_EQ(vistas.Compara(kOrden, ahora), C::Ninguno) << c.nombre;
        EXPECT_TRUE(vistas.Ordenes().isEmpty()) << c.nombre;
    }
}

// However many orders an import placed counts on, each is read once, in statements of a bounded
// list of orders (a file of thousands of orders would otherwise be one statement a server may refuse).
TEST(LineasImportadas, CadaOrdenSeLeeUnaVezEnSentenciasAcotadas)
{
    for (const int n : {1, LineasImportadas::PorSentencia, LineasImportadas::PorSentencia + 1, 1000}) {
        QStringList ordenes;
        for (int k = 0; k < n; ++k)
            ordenes << QStringLiteral("0001%1X").arg(k, 8, 10, QLatin1Char('0'));
        const QStringList sentencias = LineasImportadas::Sentencias(ordenes, true);
        EXPECT_EQ(sentencias.size(), (n + LineasImportadas::PorSentencia - 1) / LineasImportadas::PorSentencia) << n;
        for (const QString& o : ordenes)
            EXPECT_EQ(sentencias.join(QLatin1Char('\n')).count(QLatin1Char('\'') + o + QLatin1Char('\'')), 1) << o.toStdString();
        if (n == 1)
            EXPECT_EQ(sentencias.front(), LineasImportadas::Sentencia(ordenes, true));
    }
}
