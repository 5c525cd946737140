// Every voucher kind the engine posts, every kind of line, both modes: the
// rows of each line add up to it (quantity and base quantity), the two sides
// of a transfer carry the same rows, and the voucher has one balanced entry;
// a row the operator retried after a failed read posts as if none had failed.
#include "PruebaMotor.h"

#include "../common/OperadorConAccion.h"

#include "platform/Utilidades.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <cmath>
#include <tuple>

namespace {

const QString Y = QString(QChar(0x00FF));

enum class Sentido { Entrada, Salida, Transferencia, Produccion };

struct TipoDeComprobante {
    const char* tc;
    const char* es;   // column ES of the voucher kind (nullptr: by its code)
    Sentido sentido;
};

const TipoDeComprobante kTipos[] = {
    {"AJP", "E", Sentido::Entrada},       {"SI", "E", Sentido::Entrada},  {"AJN", "S", Sentido::Salida},
    {"VS", "S", Sentido::Salida},         {"RM", "S", Sentido::Salida},   {"TR", nullptr, Sentido::Transferencia},
    {"OP", nullptr, Sentido::Produccion},
};

struct ClaseDeLinea {
    const char* nombre;
    const char* cantidad;
    double base;                    // the line in its base unit (its weight, its equivalent quantity)
    QMap<int, QString> celdas;      // in either direction
    QMap<int, QString> entrando;    // lists of a line coming in
    QMap<int, QString> saliendo;    // lists of a line going out (item and quantity)
    bool confirmaEquivalencia = false;
};

QString Series(int n)
{
    QString r = QStringLiteral("|");
    for (int i = 1; i <= n; ++i)
        r += QStringLiteral("L1") + Y + QStringLiteral("S%1|").arg(i);
    return r;
}

QString Unos(int n)
{
    return QStringLiteral("|") + QStringLiteral("1|").repeated(n);
}

const QList<ClaseDeLinea>& Clases()
{
    static const QList<ClaseDeLinea> clases{
        {"simple", "4", 4, {}, {}, {}},
        {"un_lote", "4", 4, {{20, "1"}, {21, "|L1|"}, {22, "|4|"}}, {}, {}},
        {"lotes", "4", 4, {{20, "1"}, {21, "|L1|L2|"}, {22, "|1|3|"}}, {}, {}},
        {"lote_repetido", "4", 4, {{20, "1"}, {21, "|L1|L1|"}, {22, "|3|1|"}}, {}, {}},
        {"lotes_repetidos", "4", 4, {{20, "1"}, {21, "|L1|L2|L1|"}, {22, "|1|2|1|"}}, {}, {}},
        {"series", "4", 4, {{19, "1"}}, {{22, Series(4)}}, {{21, Series(4)}, {22, Unos(4)}}},
        {"talles", "4", 4, {{61, "1"}, {21, "|38-ROJO-M|40-AZUL-F|"}, {22, "|1|3|"}}, {}, {}},
        {"pesable", "12", 6.075, {{76, "1"}, {41, "KG"}, {8, "1"}, {74, "6,075"}}, {}, {}},
        {"pesable_con_lotes", "12", 6.075,
         {{76, "1"}, {41, "KG"}, {8, "1"}, {74, "6,075"}, {20, "1"}, {21, "|L1|L2|"}, {22, "|4|8|"}}, {}, {}},
        {"cajas_con_series", "5", 50, {{5, "CAJ"}, {8, "10"}, {30, "*"}, {74, "50"}, {19, "1"}}, {{22, Series(5)}},
         {{21, Series(5)}, {22, Unos(5)}}},
        {"cajas_con_lotes", "5", 50,
         {{5, "CAJ"}, {8, "10"}, {30, "*"}, {74, "50"}, {20, "1"}, {21, "|L1|L2|"}, {22, "|2|3|"}}, {}, {}},
        {"equivalencia", "4", 20, {{9, "KG"}, {10, "20"}, {20, "1"}, {21, "|L1|L2|"}, {22, "|1|3|"}}, {}, {}, true},
        {"banderas_vacias", "4", 4, {{19, ""}, {20, ""}, {61, ""}, {46, ""}}, {}, {}},
        {"banderas_vacias_con_lotes", "4", 4,
         {{19, ""}, {20, ""}, {61, ""}, {46, ""}, {21, "|L1|L2|"}, {22, "|1|3|"}}, {}, {}},
    };
    return clases;
}

using Caso = std::tuple<int, int, bool>;   // kind, line, executing

struct FilaGuardada {
    QString articulo, deposito, lote, serie;
    double cantidad = 0, cantidadUD = 0;
    int bultos = 0, kilos = 0, metros = 0;   // CANT_BL, CANT_KG, CANT_M3
};

// Every line carries whole numbers of bales, kilograms and cubic metres.
const int kBultos = 5, kKilos = 7, kMetros = 3;

long long Diezmilesimos(double v) { return std::llround(v * 10000); }

class CuadreDeComprobantes : public PruebaMotor, public ::testing::WithParamInterface<Caso> {
protected:
    void SetUp() override
    {
        PruebaMotor::SetUp();
        if (HasFatalFailure())
            return;
        configura(QStringLiteral("AsientosXStock"), QStringLiteral("SI"));
        configura(QStringLiteral("MotivoStockRemito"), QStringLiteral("MR"));
        ASSERT_TRUE(ejecuta("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) VALUES "
                            "('M1  ', 'Movimiento', '5.1.01'), ('MR  ', 'Remitos', '5.2.01')"));
        articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.01"));
        articulo(QStringLiteral("A2"), QStringLiteral("0"), QStringLiteral("1.3.02"));
    }

    // One line of the grid: its article, its direction (+1 in, -1 out, 0 both
    // ways) and what it should add up to.
    struct Renglon {
        QString articulo;
        int sentido;
        double cantidad;
        double base;
    };

    void agrega(MSFlexGrid& g, QList<Renglon>& renglones, const QString& articulo, int sentido,
                const ClaseDeLinea& clase, bool comoInsumo)
    {
        QMap<int, QString> celdas{{6, QStringLiteral("3")},  {19, QStringLiteral("0")}, {20, QStringLiteral("0")},
                                  {61, QStringLiteral("0")}, {46, QStringLiteral("0")}, {38, QStringLiteral("10")},
                                  {17, QStringLiteral("8")},  {63, QString::number(kBultos)},
                                  {64, QString::number(kKilos)}, {62, QString::number(kMetros)}};
        const auto suma = [&](const QMap<int, QString>& m) {
            for (auto it = m.cbegin(); it != m.cend(); ++it)
                celdas[it.key()] = it.value();
        };
        suma(clase.celdas);
        suma(sentido == 1 ? clase.entrando : clase.saliendo);
        if (comoInsumo)
            celdas[28] = sentido == 1 ? QStringLiteral("-1") : QStringLiteral("0");
        linea(g, articulo, QString::fromLatin1(clase.cantidad), celdas);
        renglones << Renglon{articulo, sentido, QString::fromLatin1(clase.cantidad).toDouble(), clase.base};
    }

    QList<FilaGuardada> filas(const QString& tc)
    {
        QList<FilaGuardada> r;
        QSqlQuery q(conexion());
        q.exec(QStringLiteral("SELECT TRIM(IdArticulo), TRIM(IdDeposito), IFNULL(TRIM(NroLote), ''), "
                              "IFNULL(TRIM(NroSerie), ''), Cantidad, CantidadUD, CANT_BL, CANT_KG, CANT_M3 FROM V_MV_STOCK "
                              "WHERE TC = '%1' "
                              "ORDER BY Secuencia")
                   .arg(tc));
        while (q.next())
            r << FilaGuardada{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString(), q.value(4).toDouble(), q.value(5).toDouble(),
                              q.value(6).toInt(),    q.value(7).toInt(),    q.value(8).toInt()};
        return r;
    }

    // The rows of one article in one depot add up to the line with its sign.
    void sumanLaLinea(const QList<FilaGuardada>& filas, const Renglon& r, const QString& deposito, int signo)
    {
        SCOPED_TRACE((r.articulo + QStringLiteral(" en ") + deposito).toStdString());
        double cantidad = 0, base = 0;
        int n = 0, bultos = 0, kilos = 0, metros = 0;
        for (const FilaGuardada& f : filas) {
            if (f.articulo != r.articulo || f.deposito != deposito)
                continue;
            ++n;
            EXPECT_GT(f.cantidad * signo, 0) << "fila " << n;
            cantidad += f.cantidad;
            base += f.cantidadUD;
            bultos += f.bultos;
            kilos += f.kilos;
            metros += f.metros;
        }
        EXPECT_GT(n, 0);
        EXPECT_EQ(Diezmilesimos(cantidad), Diezmilesimos(signo * r.cantidad));
        EXPECT_EQ(Diezmilesimos(base), Diezmilesimos(signo * r.base));
        EXPECT_EQ(bultos, signo * kBultos);
        EXPECT_EQ(kilos, signo * kKilos);
        EXPECT_EQ(metros, signo * kMetros);
    }

    // Posts the case's voucher and checks its rows and its entry. With
    // `reintento` the run's first read of the articles fails and the operator
    // answers "Reintentar" once the read is sound again; in script mode the
    // script is then the one an unfailed run writes.
    void posteaYVerifica(bool reintento);
};

void CuadreDeComprobantes::posteaYVerifica(bool reintento)
{
    const auto [t, k, ejecutando] = GetParam();
    const TipoDeComprobante& tipoDe = kTipos[t];
    const ClaseDeLinea& clase = Clases().at(k);
    const QString tc = QString::fromLatin1(tipoDe.tc);
    tipo(tc, QStringLiteral("STOCK"), tipoDe.es ? QString::fromLatin1(tipoDe.es) : QString());
    if (clase.confirmaEquivalencia)
        configura(QStringLiteral("ConfirmaUDEquiv"), QStringLiteral("SI"));

    const auto llena = [&](MSFlexGrid& g, QList<Renglon>& renglones) {
        preparaGrilla(g, tc);
        const ClaseDeLinea simple{"simple", "2", 2, {{9, "UN"}, {10, "2"}}, {}, {}};
        switch (tipoDe.sentido) {
        case Sentido::Entrada:
            agrega(g, renglones, QStringLiteral("A1"), 1, clase, false);
            agrega(g, renglones, QStringLiteral("A2"), 1, simple, false);
            break;
        case Sentido::Salida:
            agrega(g, renglones, QStringLiteral("A1"), -1, clase, false);
            agrega(g, renglones, QStringLiteral("A2"), -1, simple, false);
            break;
        case Sentido::Transferencia:
            agrega(g, renglones, QStringLiteral("A1"), 0, clase, false);
            agrega(g, renglones, QStringLiteral("A2"), 0, simple, false);
            break;
        case Sentido::Produccion:
            // An input, then the product its first pass posts (and values) first.
            agrega(g, renglones, QStringLiteral("A1"), -1, clase, true);
            agrega(g, renglones, QStringLiteral("A2"), 1, clase, true);
            break;
        }
    };
    MSFlexGrid g;
    QList<Renglon> renglones;
    llena(g, renglones);

    Posteo p;
    p.tc = tc;
    p.motivo = QStringLiteral("M1");
    // The lines' depot: a second pass of "OP" posts into the voucher's own.
    p.deposito = QStringLiteral("3");
    p.tcOrigen.clear();
    p.origen.clear();
    p.genera = !ejecutando;
    if (tipoDe.sentido == Sentido::Transferencia) {
        p.transferencia = true;
        p.destino = QStringLiteral("7");
    }
    const Posteo dado = p;
    if (reintento) {
        // Each row reads its article's supplier account.
        p.cuenta = QStringLiteral("PorDefault");
        auto guion = std::make_unique<OperadorConAccion>();
        OperadorConAccion* conAccion = guion.get();
        std::unique_ptr<Operador> anterior = Operador::instala(std::move(guion));
        const auto vuelve = qScopeGuard([&] { Operador::instala(std::move(anterior)); });
        ASSERT_TRUE(rompeLectura(QStringLiteral("V_MA_ARTICULOS")));
        conAccion->alMostrar = [&](const QString&) { lecturaSana(QStringLiteral("V_MA_ARTICULOS")); };
        conAccion->respondeMsgBox(vb::vbAbort);   // the data access's
        conAccion->respondeMsgBox(vb::vbRetry);   // the run's
        postea(g, p);
        ASSERT_FALSE(p.hayError) << conAccion->ultimoMensaje().toStdString();
        ASSERT_EQ(conAccion->mensajes().size(), 2) << conAccion->mensajes().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(conAccion->pendientes(), 0);
        EXPECT_TRUE(conAccion->sinRespuesta().isEmpty());
        if (!ejecutando) {
            MSFlexGrid limpia;
            QList<Renglon> otros;
            llena(limpia, otros);
            Posteo sinFalla = dado;
            sinFalla.cuenta = p.cuenta;
            postea(limpia, sinFalla);
            ASSERT_FALSE(sinFalla.hayError);
            // The entry takes the next number: the stock rows are compared.
            const auto filasDe = [](const QString& sql) {
                return sql.split(QLatin1Char('\r'))
                    .filter(QRegularExpression(QStringLiteral("^INSERT INTO V_MV_STOCK")))
                    .join(QLatin1Char('\n'))
                    .toStdString();
            };
            EXPECT_EQ(filasDe(p.sql), filasDe(sinFalla.sql));
        }
    } else {
        postea(g, p);
        ASSERT_FALSE(p.hayError) << op->ultimoMensaje().toStdString();
    }
    if (!ejecutando) {
        ASSERT_TRUE(ejecutaLote(p.sql)) << mErrorLote.toStdString();
    }
    // Each pass reads the line as it was given.
    const QString dado74 = clase.celdas.value(74, QString::fromLatin1(clase.cantidad));
    EXPECT_EQ(Utilidades::ACurrency(g.TextMatrix(1, 74)), Utilidades::ACurrency(dado74));

    const QList<FilaGuardada> guardadas = filas(tc.leftJustified(4));
    for (const Renglon& r : renglones) {
        if (r.sentido != 0) {
            sumanLaLinea(guardadas, r, QStringLiteral("3"), r.sentido);
            continue;
        }
        sumanLaLinea(guardadas, r, QStringLiteral("3"), -1);
        sumanLaLinea(guardadas, r, QStringLiteral("7"), 1);
        // Row by row, what comes in is what went out.
        QStringList salen, entran;
        for (const FilaGuardada& f : guardadas) {
            if (f.articulo != r.articulo)
                continue;
            const double signo = f.deposito == QLatin1String("7") ? 1 : -1;
            (signo > 0 ? entran : salen) << QStringLiteral("%1/%2 %3 %4 %5 %6 %7")
                                                .arg(f.lote, f.serie)
                                                .arg(signo * f.cantidad)
                                                .arg(signo * f.cantidadUD)
                                                .arg(signo * f.bultos)
                                                .arg(signo * f.kilos)
                                                .arg(signo * f.metros);
        }
        EXPECT_EQ(entran.join(QLatin1String(" / ")).toStdString(), salen.join(QLatin1String(" / ")).toStdString())
            << r.articulo.toStdString();
    }

    // One entry number for the voucher, and its entry balances.
    QSqlQuery q(conexion());
    ASSERT_TRUE(q.exec("SELECT COUNT(*), COUNT(DISTINCT [Numero Asiento]), "
                       "SUM(CASE WHEN [DEBE-HABER] = 'D' THEN Importe ELSE 0 END), "
                       "SUM(CASE WHEN [DEBE-HABER] = 'H' THEN Importe ELSE 0 END) FROM MV_ASIENTOS"));
    ASSERT_TRUE(q.next());
    EXPECT_GT(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(Diezmilesimos(q.value(2).toDouble()), Diezmilesimos(q.value(3).toDouble()));
}

TEST_P(CuadreDeComprobantes, FilasYAsiento) { posteaYVerifica(false); }

// In script mode only: the read is mended from a second connection, which an
// executing run's open transaction keeps waiting.
class CuadreConReintento : public CuadreDeComprobantes {};

TEST_P(CuadreConReintento, FilaReintentada) { posteaYVerifica(true); }

std::string NombreDelCaso(const ::testing::TestParamInfo<Caso>& info)
{
    const auto [t, k, ejecutando] = info.param;
    return std::string(kTipos[t].tc) + "_" + Clases().at(k).nombre + (ejecutando ? "_ejecutando" : "_guion");
}

INSTANTIATE_TEST_SUITE_P(Tabla, CuadreDeComprobantes,
                         ::testing::Combine(::testing::Range(0, int(std::size(kTipos))),
                                            ::testing::Range(0, int(Clases().size())), ::testing::Bool()),
                         NombreDelCaso);

INSTANTIATE_TEST_SUITE_P(Tabla, CuadreConReintento,
                         ::testing::Combine(::testing::Range(0, int(std::size(kTipos))),
                                            ::testing::Range(0, int(Clases().size())), ::testing::Values(false)),
                         NombreDelCaso);

} // namespace
