// The tie's proof that it is the pair's: the header as its export wrote it,
// read back as the detail's rows are read.
#include "collector/AtaduraColector.h"
#include "collector/FormatoColector.h"

#include <gtest/gtest.h>

using F = FormatoColector;

namespace {

// A tie of an export of two orders: their header lines, and one row of each.
AtaduraColector Atadura(const QByteArray& cabecera)
{
    AtaduraColector a;
    a.exportacion = QStringLiteral("00000000000000aa");
    a.DeCabecera(cabecera);
    F::Fila f;
    f.codigoBarra = QStringLiteral("00007790001000");
    f.descripcion = QStringLiteral("Articulo largo dos");
    f.codigo = QStringLiteral("DD-0002");
    f.pedido = QStringLiteral("33");
    f.cantUdVta = QStringLiteral("0");
    for (const char* numero : {"010002", "000101"}) {
        f.numeroColector = QString::fromLatin1(numero);
        AtaduraColector::Fila& fila = a.filas[int(a.filas.size()) + 1];
        fila.orden = QStringLiteral("000100") + f.numeroColector + QLatin1Char('X');
        fila.texto = F::LineaDetalle(f).left(F::AnchoEscrito);
    }
    return a;
}

} // namespace

// A header copied back with other line ends, padded or marked at its end is
// still its export's, as the detail's rows are; one whose order numbers are
// not those written is not. The tie records only the bytes its export wrote,
// as every tie did: one written before reads the same.
TEST(AtaduraColector, LaCabeceraSeComparaComoLasFilasDelDetalle)
{
    const QStringList escritas{QStringLiteral("010002-00"), QStringLiteral("000101-00")};
    const QByteArray cabecera = F::Codifica(escritas);
    ASSERT_EQ(cabecera, QByteArray("010002-00\r\n000101-00\r\n"));
    // The tie as the export records it, through its file.
    const std::optional<AtaduraColector> a = AtaduraColector::Decodifica(Atadura(cabecera).Codifica());
    ASSERT_TRUE(a.has_value());
    const QStringList detalle{a->filas.value(1).texto + QStringLiteral("000002") + QStringLiteral("00000000"),
                              a->filas.value(2).texto + QStringLiteral("000001") + QStringLiteral("00000000")};
    const QString otra = QStringLiteral("el OCCABE.DAT de la carpeta no es el que grabó su exportación");
    const struct {
        const char* caso;
        QByteArray copia;
        bool suya;
    } casos[] = {
        {"como se escribió", "010002-00\r\n000101-00\r\n", true},
        {"fines LF", "010002-00\n000101-00\n", true},
        {"fines CR", "010002-00\r000101-00\r", true},
        {"sin el último fin", "010002-00\r\n000101-00", true},
        {"Ctrl-Z al final", "010002-00\r\n000101-00\r\n\x1A", true},
        {"Ctrl-Z tras la última", "010002-00\r\n000101-00\x1A", true},
        {"tres Ctrl-Z al final", "010002-00\r\n000101-00\r\n\x1A\x1A\x1A", true},
        {"un registro de 128 lleno de Ctrl-Z", QByteArray("010002-00\r\n000101-00\r\n") + QByteArray(106, '\x1A'), true},
        {"líneas rellenas", "010002-00   \r\n000101-00          \r\n", true},
        {"una línea en blanco al final", "010002-00\r\n000101-00\r\n\r\n", true},
        {"todo junto", "010002-00 \n000101-00  \x1A", true},
        {"Ctrl-Z y CR LF al final", "010002-00\r\n000101-00\r\n\x1A\r\n", true},
        {"Ctrl-Z y NUL al final", QByteArray("010002-00\r\n000101-00\r\n\x1A") + QByteArray(40, '\0'), true},
        {"NUL solos al final", QByteArray("010002-00\r\n000101-00") + QByteArray(40, '\0'), true},
        {"UTF-8 con marca", "\xEF\xBB\xBF" "010002-00\r\n000101-00\r\n", true},
        {"falta una orden", "010002-00\r\n", false},
        {"falta una orden, fines LF", "000101-00\n", false},
        {"una orden cambiada", "010003-00\r\n000101-00\r\n", false},
        {"una orden de más", "010002-00\r\n000101-00\r\n000102-00\r\n", false},
        {"en otro orden", "000101-00\r\n010002-00\r\n", false},
        {"un blanco delante", " 010002-00\r\n000101-00\r\n", false},
        {"un Ctrl-Z que no es el final", "010002-00\x1A\r\n000101-00\r\n", false},
        {"vacía", "", false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(a->DeLaCabecera(c.copia), c.suya) << c.caso;
        EXPECT_EQ(a->Ajena(c.copia, detalle), c.suya ? QString() : otra) << c.caso;
    }
    // The detail's rows read back the same ways.
    const QByteArray filas = F::Codifica(detalle);
    for (const QByteArray& copia : {QByteArray(filas).replace("\r\n", "\n"), filas + "\x1A", filas + "\x1A\x1A\x1A",
                                    filas + QByteArray(128 - filas.size() % 128, '\x1A'), filas.chopped(2),
                                    filas + "\x1A\r\n", filas + "\x1A" + QByteArray(64, '\0'), filas + QByteArray(64, '\0'),
                                    filas + "\r\n  \r\n",
                                    QByteArray(filas).replace("\r\n", "    \r\n")})
        EXPECT_EQ(a->Ajena(cabecera, F::Lineas(copia)), QString()) << copia.toStdString();
}

// Each tied line's unit, base unit and equivalence go through the file and back, and so do the
// order's lines the export did not read; a tie an earlier version wrote (no units, or no such
// lines) is no tie, and says why.
TEST(AtaduraColector, CadaLineaLlevaSuUnidadYUnaAtaduraSinUnidadesNoSeUsa)
{
    AtaduraColector a = Atadura(QByteArray("010002-00\r\n000101-00\r\n"));
    a.filas[1].lineas.append({QStringLiteral("7"), QStringLiteral("DD-0002"), QStringLiteral("PRV001"), Moneda(33),
                              Moneda(0), QStringLiteral("CJ"), QStringLiteral("UN"), Moneda(12)});
    a.ajenas[QStringLiteral("000100010002X")].append({QStringLiteral("5"), QStringLiteral("DD-0002"),
                                                      QStringLiteral("PRV009"), Moneda(70), Moneda(2),
                                                      QStringLiteral("UN"), QStringLiteral("UN"), Moneda(1)});
    const std::optional<AtaduraColector> leida = AtaduraColector::Decodifica(a.Codifica());
    ASSERT_TRUE(leida);
    const AtaduraColector::Linea& l = leida->filas.value(1).lineas.value(0);
    EXPECT_TRUE(l == a.filas[1].lineas.front());
    ASSERT_EQ(leida->ajenas.value(QStringLiteral("000100010002X")).size(), 1);
    EXPECT_TRUE(leida->ajenas.value(QStringLiteral("000100010002X")).front()
                == a.ajenas.value(QStringLiteral("000100010002X")).front());
    EXPECT_EQ(l.Unidad(), QStringLiteral("CJ x 12"));
    AtaduraColector::Linea otra = l;
    otra.equivalencia = Moneda(6);
    EXPECT_FALSE(l.MismaUnidad(otra));
    otra = l;
    otra.unidad = QStringLiteral("cj");
    EXPECT_TRUE(l.MismaUnidad(otra));
    otra.unidadBase = QStringLiteral("KG");
    EXPECT_FALSE(l == otra);
    EXPECT_EQ(otra.Unidad(true), QStringLiteral("cj x 12 KG"));

    const struct {
        const char* forma;
        QString porque;
    } viejas[] = {
        {"velmora atadura 1\n", QStringLiteral("la escribió una versión anterior del programa, que no registraba la "
                                               "unidad de cada línea")},
        {"velmora atadura 2\n", QStringLiteral("la escribió una versión anterior del programa, que no registraba las "
                                               "líneas de otros proveedores de cada orden")},
    };
    for (const auto& v : viejas) {
        QByteArray vieja = a.Codifica();
        vieja.replace("velmora atadura 3\n", v.forma);
        QString porque;
        EXPECT_FALSE(AtaduraColector::Decodifica(vieja, &porque)) << v.forma;
        EXPECT_EQ(porque, v.porque);
    }
}
