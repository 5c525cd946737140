// Randomized check of the engine's conservation rules against a model of
// what each voucher must store: random vouchers of every kind (in, out,
// transfer, production) with every kind of line, caller settings and dates in
// several months and periods, several vouchers sharing a number through their
// complements, each case posted in script mode (one batch, as a save runs it)
// and in executing mode. After each case: the rows of each line add up to its
// quantity, base quantity and whole numbers, lot by lot as the model says; a
// transfer brings into one depot, lot by lot, what it took out of the other;
// an entry number holds one voucher's lines and balances; both modes store
// the same rows and entries.
//
// VELMORA_CASOS_MOTOR sets the number of cases (300 by default),
// VELMORA_SEMILLA_MOTOR the first case's seed (each case i runs with seed + i;
// a failure prints its case's seed and a smaller case that still fails).
#include "PruebaMotor.h"

#include <QDate>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>

namespace {

// Joins lot and serial inside each serial item that Celdas writes.
const QString Y = QString(QChar(0x00FF));

enum class Sentido { Entrada, Salida, Transferencia, Produccion };

// Voucher kind code, the value passed to tipo() as its third argument (null for none), and the
// direction the model gives its lines.
struct Tipo {
    const char* tc;
    const char* es;
    Sentido sentido;
};

// Indexes 0 and 1 are the incoming kinds AJP and SI, which NuevoCaso favours. The model expects
// the remito kind RM to use reason MR's account 5.2.01.
const Tipo kTipos[] = {
    {"AJP", "E", Sentido::Entrada}, {"SI", "E", Sentido::Entrada},  {"AJN", "S", Sentido::Salida},
    {"VS", "S", Sentido::Salida},   {"RM", "S", Sentido::Salida},   {"TR", nullptr, Sentido::Transferencia},
    {"OP", nullptr, Sentido::Produccion},
};

// The ways a grid line can describe lots, serials, sizes, weight or boxes. Celdas writes each one
// into cells, and Partes states what it must store.
enum class Clase {
    Simple,
    LoteSinCantidad,
    LotesConCantidades,
    Series,
    Talles,
    Pesable,
    PesableConLotes,
    CajasConSeries,
    CajasConLotes,
    Perecedero,
    PerecederoSinFecha,
    LotesSinCantidades,   // out: refused (nothing tells how much of each lot)
    BanderasVacias,       // lots with quantities, the flag cells empty (as the reception leaves them)
};
// Indexed by int(Clase) in Describe, so the order must follow the enum.
const char* const kNombresClase[] = {"simple",       "lote_sin_cantidad", "lotes_con_cantidades", "series",
                                     "talles",       "pesable",           "pesable_con_lotes",    "cajas_con_series",
                                     "cajas_con_lotes", "perecedero",     "perecedero_sin_fecha", "lotes_sin_cantidades",
                                     "banderas_vacias"};

// One sub-line the model expects: lot, serial and quantity (in the line's unit).
struct Parte {
    QString lote, serie;
    long long cantidad;   // ten-thousandths
};

// cantidad and costo are multiples of 0.5 and 0.25, so their products stay exact in
// ten-thousandths.
struct Renglon {
    QString articulo;
    Clase clase = Clase::Simple;
    double cantidad = 1;        // in halves
    QStringList lotes;          // lots, sizes or serials of the lists
    QList<int> cantidades;      // their quantities
    double costo = 1;           // in quarters
    int bultos = 0, kilos = 0, metros = 0;
    int pesoMilesimos = 0;      // weighed lines: the weight in thousandths
    bool insumo = false;        // production: an input (out) rather than the product (in)
};

// tipo indexes kTipos. Vouchers with the same kind and number are told apart by complemento.
struct Comprobante {
    int tipo = 0;
    int numero = 1;
    int complemento = 1;
    QString fecha;
    int periodo = 2026;
    QList<Renglon> renglones;
};

// The seed is kept so that a failure can name it.
struct Caso {
    unsigned long long semilla = 0;
    bool asientos = true;
    bool motivoConCuenta = true;
    bool equivalencia = false;   // ConfirmaUDEquiv: base quantity from column 10
    QString loteFijo;
    QList<Comprobante> comprobantes;
};

// Converts an amount to ten-thousandths so that every comparison is on integers: 2.5 becomes
// 25000.
long long D(double v) { return std::llround(v * 10000); }

// A grid cell's amount, as the operator's settings write it.
QString Texto(double v) { return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); }

// Turns ten-thousandths back into four-decimal text: 25000 becomes "2.5000". Both modes' rows pass
// through it, so their text compares equal.
QString Sn(long long diezmilesimos)
{
    return QString::number(double(diezmilesimos) / 10000, 'f', 4);
}

// Returns +1 for lines that bring stock in and −1 for lines that take it out. For a transfer this
// is the first pass, out of the source depot. For production, inputs go out and products come in.
// The final 0 is reached by no Sentido value.
int Direccion(const Comprobante& c, const Renglon& r)
{
    switch (kTipos[c.tipo].sentido) {
    case Sentido::Entrada: return 1;
    case Sentido::Salida: return -1;
    case Sentido::Transferencia: return -1;   // its first pass
    case Sentido::Produccion: return r.insumo ? -1 : 1;
    }
    return 0;
}

// One outgoing line whose lots have no quantities refuses the whole voucher. corre then expects an
// error with exactly one message, and the model expects nothing from that voucher.
bool Rechazado(const Comprobante& c)
{
    for (const Renglon& r : c.renglones)
        if (r.clase == Clase::LotesSinCantidades && Direccion(c, r) == -1)
            return true;
    return false;
}

// Returns "|L1|L2|" for {L1, L2}, and an empty string for an empty list.
QString Lista(const QStringList& items)
{
    return items.isEmpty() ? QString() : QStringLiteral("|") + items.join(QLatin1Char('|')) + QStringLiteral("|");
}

// Returns "|1|0|2|" for {1, 0, 2}.
QString ListaCantidades(const QList<int>& cantidades)
{
    QStringList t;
    for (int q : cantidades)
        t << QString::number(q);
    return Lista(t);
}

// The line's base quantity (ten-thousandths) and whether the model knows it.
long long Base(const Caso& caso, const Renglon& r)
{
    // Weighed lines return the weight: thousandths × 10 gives ten-thousandths, so 2500 becomes
    // 25000. The weight check comes first, so it also overrides equivalence.
    if (r.clase == Clase::Pesable || r.clase == Clase::PesableConLotes)
        return 10LL * r.pesoMilesimos;
    // With equivalence on, the base is five times the quantity, the value Celdas writes to cell
    // 10. Boxes are ten units each, matching cell 8.
    if (caso.equivalencia)
        return D(r.cantidad * 5);
    if (r.clase == Clase::CajasConSeries || r.clase == Clase::CajasConLotes)
        return D(r.cantidad * 10);
    return D(r.cantidad);
}

// The grid cells of a line going in the direction given.
QMap<int, QString> Celdas(const Caso& caso, const Renglon& r, int direccion)
{
    // Cells every line starts from, with all the flags at 0.
    QMap<int, QString> c{{6, QStringLiteral("3")},  {19, QStringLiteral("0")}, {20, QStringLiteral("0")},
                         {61, QStringLiteral("0")}, {46, QStringLiteral("0")}, {38, Texto(r.costo)},
                         {17, QStringLiteral("8")},  {63, QString::number(r.bultos)},
                         {64, QString::number(r.kilos)}, {62, QString::number(r.metros)}};
    // Equivalence writes KG and five times the quantity, the figure Base expects.
    if (caso.equivalencia) {
        c[9] = QStringLiteral("KG");
        c[10] = Texto(r.cantidad * 5);
    }
    // Sets flag 20 and writes the lots to cell 21 and their quantities to 22.
    const auto lotesYCantidades = [&] {
        c[20] = QStringLiteral("1");
        c[21] = Lista(r.lotes);
        c[22] = ListaCantidades(r.cantidades);
    };
    // Sets flag 19, with items of the form L1, separator, serial. Coming in, the items go to cell
    // 22. Going out, they go to 21 and each takes quantity 1 in 22, so three serials give
    // "|1|1|1|".
    const auto series = [&] {
        c[19] = QStringLiteral("1");
        QStringList items;
        for (const QString& s : r.lotes)
            items << QStringLiteral("L1") + Y + s;
        if (direccion == 1) {
            c[22] = Lista(items);
        } else {
            c[21] = Lista(items);
            c[22] = QStringLiteral("|") + QStringLiteral("1|").repeated(r.lotes.size());
        }
    };
    switch (r.clase) {
    case Clase::Simple: break;
    case Clase::LoteSinCantidad:
    case Clase::LotesSinCantidades:
        c[20] = QStringLiteral("1");
        c[21] = Lista(r.lotes);
        break;
    case Clase::LotesConCantidades: lotesYCantidades(); break;
    case Clase::Series: series(); break;
    // Sizes use flag 61 and the same two lists as lots.
    case Clase::Talles:
        c[61] = QStringLiteral("1");
        c[21] = Lista(r.lotes);
        c[22] = ListaCantidades(r.cantidades);
        break;
    // Cell 74 holds the weight with three decimals and a comma: 2500 thousandths become "2,500".
    case Clase::Pesable:
    case Clase::PesableConLotes:
        c[76] = QStringLiteral("1");
        c[41] = QStringLiteral("KG");
        c[8] = QStringLiteral("1");
        c[74] = QString::number(r.pesoMilesimos / 1000.0, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
        if (r.clase == Clase::PesableConLotes)
            lotesYCantidades();
        break;
    // Boxes of ten: cell 74 gets ten times the quantity, and cell 30 a star.
    case Clase::CajasConSeries:
    case Clase::CajasConLotes:
        c[5] = QStringLiteral("CAJ");
        c[8] = QStringLiteral("10");
        c[30] = QStringLiteral("*");
        c[74] = Texto(r.cantidad * 10);
        if (r.clase == Clase::CajasConSeries)
            series();
        else
            lotesYCantidades();
        break;
    // A perishable line sets flag 46 and writes its single lot text to cell 21, not as a list.
    case Clase::Perecedero:
        c[46] = QStringLiteral("1");
        c[21] = r.lotes.value(0);
        break;
    case Clase::PerecederoSinFecha: c[46] = QStringLiteral("1"); break;
    // The lists are filled and then every flag cell is emptied. Partes still expects the rows lot
    // by lot.
    case Clase::BanderasVacias:
        lotesYCantidades();
        c[19] = c[20] = c[61] = c[46] = QString();
        break;
    }
    return c;
}

// The sub-lines the model expects of a line in a direction: an incoming line
// takes the caller's fixed lot where it has none (but for sizes), a perishable
// line its date; an outgoing one never the fixed lot.
QList<Parte> Partes(const Caso& caso, const Renglon& r, int direccion)
{
    // A fixed lot applies to incoming lines only, so it is dropped for outgoing ones.
    const QString fijo = direccion == 1 ? caso.loteFijo : QString();
    QList<Parte> p;
    switch (r.clase) {
    case Clase::Simple:
    case Clase::PerecederoSinFecha:
    // These classes make one sub-line holding the whole quantity, in the fixed lot or in none.
    case Clase::Pesable: p << Parte{fijo, QString(), D(r.cantidad)}; break;
    case Clase::LoteSinCantidad:
    case Clase::Perecedero: p << Parte{r.lotes.value(0), QString(), D(r.cantidad)}; break;
    case Clase::LotesConCantidades:
    case Clase::PesableConLotes:
    case Clase::CajasConLotes:
    case Clase::Talles:
    case Clase::BanderasVacias:
        // Items of quantity 0 make no sub-line. A lot named twice makes two parts that sum under
        // one key later.
        for (qsizetype i = 0; i < r.lotes.size(); ++i)
            if (r.cantidades.at(i) != 0)
                p << Parte{r.lotes.at(i), QString(), D(r.cantidades.at(i))};
        break;
    case Clase::Series:
    case Clase::CajasConSeries:
        // Each serial is one unit in lot L1.
        for (const QString& s : r.lotes)
            p << Parte{QStringLiteral("L1"), s, D(1)};
        break;
    // This class gives no sub-lines. It is generated only for outgoing lines, which refuse their
    // voucher.
    case Clase::LotesSinCantidades: break;
    }
    return p;
}

// What a transfer's incoming side makes of its outgoing sub-lines.
QList<Parte> Entrantes(const Caso& caso, const Renglon& r, QList<Parte> salen)
{
    // The incoming side of a transfer puts lot-less sub-lines into the fixed lot, except for
    // sizes. It works on its own copy of the list.
    for (Parte& p : salen)
        if (p.lote.isEmpty() && r.clase != Clase::Talles)
            p.lote = caso.loteFijo;
    return salen;
}

// ---- the generator ----

struct Azar {
    std::mt19937_64 g;
    explicit Azar(unsigned long long s) : g(s) {}
    // Bounds are inclusive. uno needs a list that is not empty, and moneda returns true with the
    // given percent chance.
    int entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); }
    bool moneda(int porCiento = 50) { return entre(1, 100) <= porCiento; }
    template <typename T> const T& uno(const QList<T>& l) { return l.at(entre(0, int(l.size()) - 1)); }
};

bool EnLista(Clase c, std::initializer_list<Clase> lista)
{
    return std::find(lista.begin(), lista.end(), c) != lista.end();
}

Renglon NuevoRenglon(Azar& a, const QString& articulo, bool entrante, bool puedeRechazar)
{
    Renglon r;
    r.articulo = articulo;
    QList<Clase> clases{Clase::Simple,        Clase::LoteSinCantidad, Clase::LotesConCantidades, Clase::Series,
                        Clase::Talles,        Clase::Pesable,         Clase::PesableConLotes,    Clase::CajasConSeries,
                        Clase::CajasConLotes, Clase::Perecedero,      Clase::PerecederoSinFecha,
                        Clase::BanderasVacias};
    // Picks one of the twelve classes. Only an outgoing line, with a 4 % chance, becomes
    // LotesSinCantidades.
    r.clase = a.uno(clases);
    if (!entrante && puedeRechazar && a.moneda(4))
        r.clase = Clase::LotesSinCantidades;
    // The quantity is 1 to 6. Only classes without a list may lose half, so 3 can become 2.5, and
    // list quantities stay whole.
    r.cantidad = a.entre(1, 6);
    // Lines without a list of their own may carry a fraction.
    if (EnLista(r.clase, {Clase::Simple, Clase::Pesable, Clase::Perecedero, Clase::PerecederoSinFecha,
                          Clase::LoteSinCantidad})
        && a.moneda(30))
        r.cantidad -= 0.5;
    // The cost runs from 4/4 = 1 to 80/4 = 20 in quarters.
    r.costo = a.entre(4, 80) / 4.0;
    r.bultos = a.entre(0, 9);
    r.kilos = a.entre(0, 9);
    r.metros = a.entre(0, 9);
    const QStringList lotes{QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")};
    const auto reparte = [&](QStringList nombres, bool distintos) {
        // Two or more items, some possibly of quantity 0 (and lots repeated);
        // the quantities add up to the line.
        const int n = a.entre(2, 3);
        // Each item but the last takes a random share of what remains, and the last takes the
        // rest. Three items over 5 could be 2, 0, 3. With distintos set, takeAt removes each name
        // once it is used.
        int resto = int(r.cantidad);
        for (int i = 0; i < n; ++i) {
            const int q = i == n - 1 ? resto : a.entre(0, resto);
            resto -= q;
            r.lotes << (distintos ? nombres.takeAt(a.entre(0, int(nombres.size()) - 1)) : a.uno(nombres));
            r.cantidades << q;
        }
        if (resto != 0 || std::all_of(r.cantidades.cbegin(), r.cantidades.cend(), [](int q) { return q == 0; }))
            r.cantidades.last() += resto;
    };
    switch (r.clase) {
    case Clase::LoteSinCantidad: r.lotes << a.uno(lotes); break;
    case Clase::LotesSinCantidades: r.lotes << QStringLiteral("L1") << QStringLiteral("L2"); break;
    case Clase::LotesConCantidades:
    case Clase::PesableConLotes:
    case Clase::CajasConLotes: reparte(lotes, false); break;
    // The sizes of a line are distinct: an incoming line counts its sizes once each.
    // An empty size flag is a set one coming in: the items are counted once each.
    case Clase::BanderasVacias: reparte(lotes, true); break;
    case Clase::Talles: reparte({QStringLiteral("38-ROJO-M"), QStringLiteral("40-AZUL-F"), QStringLiteral("42")}, true); break;
    case Clase::Series:
    case Clase::CajasConSeries:
        // One serial per unit, S1 to Sn. These classes never get a fraction.
        for (int i = 1; i <= r.cantidad; ++i)
            r.lotes << QStringLiteral("S%1").arg(i);
        break;
    case Clase::Perecedero: r.lotes << a.uno(QStringList{QStringLiteral("20280101"), QStringLiteral("20271231")}); break;
    default: break;
    }
    if (r.clase == Clase::Pesable || r.clase == Clase::PesableConLotes)
        r.pesoMilesimos = a.entre(1, 9999);
    return r;
}

Caso NuevoCaso(unsigned long long semilla)
{
    Azar a(semilla);
    Caso c;
    c.semilla = semilla;
    // Entries are on 80 % of the time, the reason has an account 80 %, equivalence is on 15 %, and
    // the fixed lot F1 is set 30 %.
    c.asientos = a.moneda(80);
    c.motivoConCuenta = a.moneda(80);
    c.equivalencia = a.moneda(15);
    c.loteFijo = a.moneda(30) ? QStringLiteral("F1") : QString();
    const QStringList fechas{QStringLiteral("03/11/2026"), QStringLiteral("20/11/2026"), QStringLiteral("14/12/2026"),
                             QStringLiteral("31/12/2026"), QStringLiteral("05/01/2027")};
    const int n = a.entre(1, 4);
    QHash<QString, int> complementos;
    for (int i = 0; i < n; ++i) {
        Comprobante v;
        // Few kinds and numbers: vouchers share numbers across complements.
        v.tipo = a.moneda(40) ? a.entre(0, 1) : a.entre(0, int(std::size(kTipos)) - 1);
        v.numero = a.entre(1, 2);
        v.complemento = ++complementos[QStringLiteral("%1/%2").arg(v.tipo).arg(v.numero)];
        v.fecha = a.uno(fechas);
        // Periods come out 2026 three times in four, so some months repeat across periods.
        v.periodo = a.moneda(75) ? 2026 : 2027;
        const int lineas = a.entre(1, 3);
        const QStringList articulos{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"),
                                    QStringLiteral("A4")};
        QStringList libres = articulos;
        for (int k = 0; k < lineas; ++k) {
            // Now and then an article twice in one voucher.
            const QString art = a.moneda(20) ? a.uno(articulos) : libres.takeAt(a.entre(0, int(libres.size()) - 1));
            const Sentido s = kTipos[v.tipo].sentido;
            // A production line is an input half the time, and only the products come in.
            const bool insumo = s == Sentido::Produccion && a.moneda(50);
            const bool entrante = s == Sentido::Entrada || (s == Sentido::Produccion && !insumo);
            Renglon r = NuevoRenglon(a, art, entrante, true);
            r.insumo = insumo;
            v.renglones << r;
        }
        c.comprobantes << v;
    }
    return c;
}

// Builds the readable case printed with a failure: settings, then one line per voucher with its
// rows.
QString Describe(const Caso& c)
{
    QStringList t;
    t << QStringLiteral("asientos=%1 motivoConCuenta=%2 equivalencia=%3 loteFijo='%4'")
             .arg(c.asientos)
             .arg(c.motivoConCuenta)
             .arg(c.equivalencia)
             .arg(c.loteFijo);
    for (const Comprobante& v : c.comprobantes) {
        QStringList lineas;
        for (const Renglon& r : v.renglones)
            lineas << QStringLiteral("%1 %2%3 q=%4 %5/%6 costo=%7 peso=%8")
                          .arg(r.articulo, QLatin1String(kNombresClase[int(r.clase)]),
                               r.insumo ? QStringLiteral("(insumo)") : QString())
                          .arg(r.cantidad)
                          .arg(r.lotes.join(QLatin1Char(',')), ListaCantidades(r.cantidades))
                          .arg(r.costo)
                          .arg(r.pesoMilesimos);
        t << QStringLiteral("  %1 %2-%3 %4 periodo %5: %6")
                 .arg(QLatin1String(kTipos[v.tipo].tc))
                 .arg(v.numero)
                 .arg(v.complemento)
                 .arg(v.fecha)
                 .arg(v.periodo)
                 .arg(lineas.join(QStringLiteral("; ")));
    }
    return t.join(QLatin1Char('\n'));
}

// ---- what was stored ----

struct Guardado {
    // filas and asientos are sorted, so fallas can compare the two modes row by row.
    QStringList filas;     // every stock row, as both modes must store it (sorted)
    QStringList asientos;  // voucher, period, month, register type, account, side: amount (sorted)
    QStringList errores;   // the rules the stored data breaks
};

class ConservacionMotor : public PruebaMotor {
protected:
    // Returns at once if the base SetUp failed. Reasons M1 (5.1.01), M2 (no account) and MR
    // (5.2.01) are set up, and A2 and A3 share 1.3.02, so their lines merge on one account.
    void SetUp() override
    {
        PruebaMotor::SetUp();
        if (HasFatalFailure())
            return;
        configura(QStringLiteral("MotivoStockRemito"), QStringLiteral("MR"));
        ASSERT_TRUE(ejecuta("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) VALUES "
                            "('M1  ', 'Movimiento', '5.1.01'), ('M2  ', 'Sin cuenta', NULL), "
                            "('MR  ', 'Remitos', '5.2.01')"));
        articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.01"));
        articulo(QStringLiteral("A2"), QStringLiteral("0"), QStringLiteral("1.3.02"));
        articulo(QStringLiteral("A3"), QStringLiteral("0"), QStringLiteral("1.3.02"));
        // An article without an account reaches no entry line.
        articulo(QStringLiteral("A4"), QStringLiteral("0"));
        // Registers every kind in kTipos with its E, S or empty value.
        for (const Tipo& t : kTipos)
            tipo(QString::fromLatin1(t.tc), QStringLiteral("STOCK"), t.es ? QString::fromLatin1(t.es) : QString());
    }

    // corre sets the global period for each voucher, so it is set back here.
    void TearDown() override
    {
        ModGlobal::gPeriodo = 2026;
        PruebaMotor::TearDown();
    }

    // Posts the case in one mode and checks what it stored against the model.
    Guardado corre(const Caso& caso, bool ejecutando);
    // The rules broken by a case, in either mode or between them.
    QStringList fallas(const Caso& caso);
};

// Empties both tables, writes the case's settings, and builds a fresh engine. It then posts each
// voucher, reads what was stored, and checks the rows and the entries against the model.
Guardado ConservacionMotor::corre(const Caso& caso, bool ejecutando)
{
    Guardado r;
    ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK"));
    ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS"));
    configura(QStringLiteral("AsientosXStock"), caso.asientos ? QStringLiteral("SI") : QStringLiteral("NO"));
    configura(QStringLiteral("ConfirmaUDEquiv"), caso.equivalencia ? QStringLiteral("SI") : QStringLiteral("NO"));
    nuevoMotor();
    const QString modo = ejecutando ? QStringLiteral("ejecutando: ") : QStringLiteral("guion: ");
    QString lote;
    for (const Comprobante& v : caso.comprobantes) {
        const Tipo& t = kTipos[v.tipo];
        const QString tc = QString::fromLatin1(t.tc);
        MSFlexGrid g;
        preparaGrilla(g, tc);
        for (const Renglon& rr : v.renglones) {
            QMap<int, QString> celdas = Celdas(caso, rr, Direccion(v, rr));
            if (t.sentido == Sentido::Produccion)
                celdas[28] = rr.insumo ? QStringLiteral("0") : QStringLiteral("-1");
            // The quantity is written as comma text, 2.5 as "2,50". Production lines mark inputs 0
            // and products −1 in cell 28.
            linea(g, rr.articulo, Texto(rr.cantidad), celdas);
        }
        Posteo p;
        p.tc = tc;
        // The source depot is 3 and a transfer's destination is 7, the depots the model expects.
        p.sucNroLetra = QStringLiteral("0001%1X").arg(v.numero, 8, 10, QLatin1Char('0'));
        p.complemento = QString::number(v.complemento);
        p.fecha = v.fecha;
        p.deposito = QStringLiteral("3");
        p.motivo = caso.motivoConCuenta ? QStringLiteral("M1") : QStringLiteral("M2");
        p.tcOrigen.clear();
        p.origen.clear();
        p.loteFijo = caso.loteFijo;
        p.genera = !ejecutando;
        if (t.sentido == Sentido::Transferencia) {
            p.transferencia = true;
            p.destino = QStringLiteral("7");
        }
        ModGlobal::gPeriodo = v.periodo;
        // The message count is taken before posting. A refused voucher must add exactly one
        // message, and any other voucher none.
        const qsizetype mostrados = op->mensajes().size();
        postea(g, p);
        const QString quien = modo + tc + QLatin1Char(' ') + p.sucNroLetra + QLatin1Char('-') + p.complemento;
        if (Rechazado(v)) {
            if (!p.hayError || op->mensajes().size() != mostrados + 1)
                r.errores << quien + QStringLiteral(": no fue rechazado con un aviso");
            continue;
        }
        if (p.hayError) {
            r.errores << quien + QStringLiteral(": error ") + op->ultimoMensaje();
            continue;
        }
        if (op->mensajes().size() != mostrados)
            r.errores << quien + QStringLiteral(": aviso inesperado ") + op->ultimoMensaje();
        // Refused vouchers and vouchers in error add nothing. In script mode, all the scripts run
        // as one batch after the loop, as a save runs them.
        lote += p.sql;
    }
    if (!ejecutando && !ejecutaLote(lote))
        r.errores << modo + QStringLiteral("el lote falló: ") + mErrorLote;

    // The stock rows of each line, by depot, lot and serial.
    struct Suma {
        long long cantidad = 0, base = 0;
        long long bultos = 0, kilos = 0, metros = 0;
    };
    QMap<QString, Suma> porLinea;        // voucher|article|depot
    QMap<QString, long long> porLote;    // voucher|article|depot|lot|serial
    QSqlQuery q(conexion());
    // Fourteen columns, with the texts trimmed and nulls turned into empty strings. Cantidad and
    // CantidadUD (columns 8 and 9) are normalised through D and Sn, so equal values print alike in
    // both modes.
    q.exec(QStringLiteral(
        "SELECT TRIM(TC), IdComprobante, IdComplemento, TRIM(IdArticulo), TRIM(IdDeposito), "
        "IFNULL(TRIM(IDDEPOSITO_DESTINO), ''), IFNULL(TRIM(NroLote), ''), IFNULL(TRIM(NroSerie), ''), Cantidad, "
        "CantidadUD, CANT_BL, CANT_KG, CANT_M3, IFNULL(TRIM(IdMotivoStock), '') FROM V_MV_STOCK"));
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < 14; ++i)
            campos << (i >= 8 && i <= 9 ? Sn(D(q.value(i).toDouble())) : q.value(i).toString());
        r.filas << campos.join(QLatin1Char(' '));
        // The voucher key is TC/IdComprobante/IdComplemento, compared with the model's "kind/0001
        // + number + X/complement". A key with no expected match is reported as rows of a line
        // that is not posted.
        const QString comprobante = campos.mid(0, 3).join(QLatin1Char('/'));
        const QString clave = comprobante + QLatin1Char('|') + campos.at(3) + QLatin1Char('|') + campos.at(4);
        Suma& s = porLinea[clave];
        s.cantidad += D(q.value(8).toDouble());
        s.base += D(q.value(9).toDouble());
        s.bultos += q.value(10).toLongLong();
        s.kilos += q.value(11).toLongLong();
        s.metros += q.value(12).toLongLong();
        porLote[clave + QLatin1Char('|') + campos.at(6) + QLatin1Char('|') + campos.at(7)] += D(q.value(8).toDouble());
    }
    r.filas.sort();

    QMap<QString, Suma> esperadas;
    QMap<QString, long long> lotesEsperados;
    // The entry's article-side amount per voucher, period, month and account.
    QMap<QString, long long> valores;
    // The model, built from the case alone. Refused vouchers are skipped, and each line adds its
    // signed expectations per depot.
    for (const Comprobante& v : caso.comprobantes) {
        if (Rechazado(v))
            continue;
        const Tipo& t = kTipos[v.tipo];
        const QString comprobante = QStringLiteral("%1/0001%2X/%3")
                                        .arg(QLatin1String(t.tc))
                                        .arg(v.numero, 8, 10, QLatin1Char('0'))
                                        .arg(v.complemento);
        for (const Renglon& rr : v.renglones) {
            const auto espera = [&](const QString& deposito, int signo, const QList<Parte>& partes) {
                const QString clave = comprobante + QLatin1Char('|') + rr.articulo + QLatin1Char('|') + deposito;
                Suma& s = esperadas[clave];
                s.cantidad += signo * D(rr.cantidad);
                s.base += signo * Base(caso, rr);
                s.bultos += signo * rr.bultos;
                s.kilos += signo * rr.kilos;
                s.metros += signo * rr.metros;
                for (const Parte& p : partes)
                    lotesEsperados[clave + QLatin1Char('|') + p.lote + QLatin1Char('|') + p.serie] +=
                        signo * p.cantidad;
            };
            const int dir = Direccion(v, rr);
            // Every line moves in depot 3 in its direction. A transfer also brings the same parts
            // into 7, with the fixed lot filled in by Entrantes.
            espera(QStringLiteral("3"), dir, Partes(caso, rr, dir));
            if (t.sentido == Sentido::Transferencia)
                espera(QStringLiteral("7"), 1, Entrantes(caso, rr, Partes(caso, rr, -1)));
            const QDate fecha = QDate::fromString(v.fecha, QStringLiteral("dd/MM/yyyy"));
            // The same accounts as SetUp: A1 on 1.3.01, A2 and A3 on 1.3.02, and A4 on none.
            const QString cuenta = rr.articulo == QLatin1String("A1")   ? QStringLiteral("1.3.01")
                                   : rr.articulo == QLatin1String("A4") ? QString()
                                                                        : QStringLiteral("1.3.02");
            // Each line's value, cost × quantity, is added per voucher, period, month and account.
            // For example, 3.25 × 2.5 = 8.125 is 81250.
            if (!cuenta.isEmpty())
                valores[QStringLiteral("%1/0001%2X %3 %4 %5")
                            .arg(QLatin1String(t.tc))
                            .arg(v.numero, 8, 10, QLatin1Char('0'))
                            .arg(v.periodo)
                            .arg(fecha.month())
                            .arg(cuenta)] += D(rr.costo * rr.cantidad);
        }
    }
    // A line with no stored rows reads as an all-zero Suma, so it fails here.
    for (auto it = esperadas.cbegin(); it != esperadas.cend(); ++it) {
        const Suma& s = porLinea.value(it.key());
        const Suma& e = it.value();
        if (s.cantidad != e.cantidad || s.base != e.base || s.bultos != e.bultos || s.kilos != e.kilos
            || s.metros != e.metros)
            r.errores << modo + it.key()
                    + QStringLiteral(": suman %1 %2 %3/%4/%5, el renglón %6 %7 %8/%9/%10")
                          .arg(Sn(s.cantidad), Sn(s.base))
                          .arg(s.bultos)
                          .arg(s.kilos)
                          .arg(s.metros)
                          .arg(Sn(e.cantidad), Sn(e.base))
                          .arg(e.bultos)
                          .arg(e.kilos)
                          .arg(e.metros);
    }
    for (auto it = porLinea.cbegin(); it != porLinea.cend(); ++it)
        if (!esperadas.contains(it.key()))
            r.errores << modo + it.key() + QStringLiteral(": filas de un renglón que no se postea");
    for (auto it = lotesEsperados.cbegin(); it != lotesEsperados.cend(); ++it)
        if (porLote.value(it.key()) != it.value())
            r.errores << modo + it.key()
                    + QStringLiteral(": el lote suma %1, se esperaba %2").arg(Sn(porLote.value(it.key())), Sn(it.value()));
    // Only lots whose stored sum is not zero count as unexpected.
    for (auto it = porLote.cbegin(); it != porLote.cend(); ++it)
        if (it.value() != 0 && !lotesEsperados.contains(it.key()))
            r.errores << modo + it.key() + QStringLiteral(": lote inesperado ") + Sn(it.value());

    // Each entry number holds one voucher's lines, and balances.
    q.exec(QStringLiteral("SELECT PERIODO, Mes_Operativo, Tipo_Reg, [Numero Asiento], "
                          "COUNT(DISTINCT TRIM(TC) || SUCURSAL || NUMERO || LETRA), "
                          "SUM(CASE WHEN [DEBE-HABER] = 'D' THEN Importe ELSE -Importe END) FROM MV_ASIENTOS "
                          "GROUP BY PERIODO, Mes_Operativo, Tipo_Reg, [Numero Asiento]"));
    while (q.next()) {
        const QString asiento = QStringLiteral("%1/%2 #%3").arg(q.value(0).toString(), q.value(1).toString(),
                                                                q.value(3).toString());
        if (q.value(4).toInt() != 1)
            r.errores << modo + QStringLiteral("el asiento ") + asiento + QStringLiteral(" tiene %1 comprobantes")
                                                                      .arg(q.value(4).toInt());
        if (D(q.value(5).toDouble()) != 0)
            r.errores << modo + QStringLiteral("el asiento ") + asiento + QStringLiteral(" no balancea: ")
                    + Sn(D(q.value(5).toDouble()));
    }
    // The entries of each voucher, month by month: its accounts as the model values them.
    QMap<QString, long long> cuentas;
    // Sums each voucher's accounts per period and month, debits positive and credits negative. The
    // key has the same form as valores, so the two can be looked up against each other.
    q.exec(QStringLiteral("SELECT TRIM(TC), SUCURSAL || NUMERO || LETRA, PERIODO, Mes_Operativo, TRIM(Tipo_Reg), "
                          "Cuenta, [DEBE-HABER], SUM(Importe) FROM MV_ASIENTOS "
                          "GROUP BY TRIM(TC), SUCURSAL, NUMERO, LETRA, PERIODO, Mes_Operativo, Tipo_Reg, Cuenta, "
                          "[DEBE-HABER]"));
    while (q.next()) {
        r.asientos << QStringLiteral("%1/%2 %3 %4 '%5' %6 %7 %8")
                          .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                               q.value(6).toString(), Sn(D(q.value(7).toDouble())));
        const long long importe = D(q.value(7).toDouble());
        const QString clave = QStringLiteral("%1/%2 %3 %4 %5")
                                  .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                       q.value(3).toString(), q.value(5).toString());
        cuentas[clave] += q.value(6).toString() == QLatin1String("D") ? importe : -importe;
    }
    r.asientos.sort();
    // With entries, each voucher and month values its lines on their articles'
    // accounts (the side by the kind), against one counter-account.
    QMap<QString, long long> contrapartidas;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        const QString tc = it.key().section(QLatin1Char('/'), 0, 0);
        // An entry is expected only when entries are on and the reason has an account. RM is the
        // exception: it always takes MR's 5.2.01, whatever the caller's reason. Absolute values
        // are compared because the side depends on the kind.
        const bool conAsiento = caso.asientos && (caso.motivoConCuenta || tc == QLatin1String("RM"));
        const long long guardado = cuentas.value(it.key());
        const long long esperado = conAsiento ? it.value() : 0;
        if (std::llabs(guardado) != esperado)
            r.errores << modo + it.key() + QStringLiteral(": la cuenta lleva %1, se esperaba %2")
                                               .arg(Sn(guardado), Sn(esperado));
        // The counter-account key is the voucher, period and month with 5.2.01 or 5.1.01. It sums
        // the expected values of all the voucher's accounts, so 0 is expected when there is no
        // entry.
        const QString contra = it.key().section(QLatin1Char(' '), 0, 2) + QLatin1Char(' ')
            + (tc == QLatin1String("RM") ? QStringLiteral("5.2.01") : QStringLiteral("5.1.01"));
        contrapartidas[contra] += esperado;
    }
    for (auto it = contrapartidas.cbegin(); it != contrapartidas.cend(); ++it)
        if (std::llabs(cuentas.value(it.key())) != it.value())
            r.errores << modo + it.key() + QStringLiteral(": la contrapartida lleva %1, se esperaba %2")
                                               .arg(Sn(cuentas.value(it.key())), Sn(it.value()));
    // Any other account with a balance that is not zero is reported.
    for (auto it = cuentas.cbegin(); it != cuentas.cend(); ++it)
        if (it.value() != 0 && !valores.contains(it.key()) && !contrapartidas.contains(it.key()))
            r.errores << modo + it.key() + QStringLiteral(": cuenta inesperada ") + Sn(it.value());
    return r;
}

QStringList ConservacionMotor::fallas(const Caso& caso)
{
    // Runs the script mode first and then executing, and reports the errors of both. It also
    // compares their sorted rows and entries line by line.
    const Guardado guion = corre(caso, false);
    const Guardado ejecutando = corre(caso, true);
    QStringList r = guion.errores + ejecutando.errores;
    if (guion.filas != ejecutando.filas)
        r << QStringLiteral("filas distintas:\n  guion:      ") + guion.filas.join(QStringLiteral("\n              "))
                + QStringLiteral("\n  ejecutando: ") + ejecutando.filas.join(QStringLiteral("\n              "));
    if (guion.asientos != ejecutando.asientos)
        r << QStringLiteral("asientos distintos:\n  guion:      ")
                + guion.asientos.join(QStringLiteral("\n              ")) + QStringLiteral("\n  ejecutando: ")
                + ejecutando.asientos.join(QStringLiteral("\n              "));
    return r;
}

TEST_F(ConservacionMotor, CasosAlAzar)
{
    // The case count and the first seed come from the environment when set. Otherwise there are
    // 300 cases and a random seed, printed before any case runs so a failure can be repeated.
    const int casos = qEnvironmentVariableIsSet("VELMORA_CASOS_MOTOR")
        ? qEnvironmentVariableIntValue("VELMORA_CASOS_MOTOR")
        : 300;
    bool dada = false;
    unsigned long long semilla = qEnvironmentVariable("VELMORA_SEMILLA_MOTOR").toULongLong(&dada);
    if (!dada)
        semilla = std::random_device{}() * 1000003ULL + std::random_device{}();
    std::cout << "[ semilla ] VELMORA_SEMILLA_MOTOR=" << semilla << ", " << casos << " casos" << std::endl;
    int corridos = 0;
    for (int i = 0; i < casos; ++i) {
        const Caso caso = NuevoCaso(semilla + i);
        QStringList f = fallas(caso);
        ++corridos;
        if (f.isEmpty())
            continue;
        // A smaller case that still fails: vouchers, then lines, left out one by one.
        Caso menor = caso;
        bool achico = true;
        while (achico) {
            achico = false;
            for (qsizetype k = 0; k < menor.comprobantes.size() && !achico; ++k) {
                Caso prueba = menor;
                if (prueba.comprobantes.size() > 1) {
                    prueba.comprobantes.removeAt(k);
                    const QStringList g = fallas(prueba);
                    if (!g.isEmpty()) {
                        menor = prueba;
                        f = g;
                        achico = true;
                        continue;
                    }
                }
                for (qsizetype l = 0; l < menor.comprobantes.at(k).renglones.size() && !achico; ++l) {
                    if (menor.comprobantes.at(k).renglones.size() < 2)
                        break;
                    Caso otra = menor;
                    otra.comprobantes[k].renglones.removeAt(l);
                    const QStringList g = fallas(otra);
                    if (!g.isEmpty()) {
                        menor = otra;
                        f = g;
                        achico = true;
                    }
                }
            }
        }
        // Reports the failing case's seed, the smallest case found and its failures. Only the
        // first failing case is reported, because the loop stops there.
        ADD_FAILURE() << "caso " << i << ", repetible con VELMORA_SEMILLA_MOTOR=" << caso.semilla
                      << " VELMORA_CASOS_MOTOR=1\ncaso reducido:\n"
                      << Describe(menor).toStdString() << "\n"
                      << f.join(QLatin1Char('\n')).toStdString();
        break;
    }
    std::cout << "[ casos   ] " << corridos << " casos corridos" << std::endl;
}

} // namespace
