// ClsCmnCptes: the voucher screens' grid utilities: the printed-lines limit,
// item counts, status-bar details, control totals, painting and repeated codes.
#include "engine/ClsCmnCptes.h"

#include "engine/ClsCmnCptesInterno.h"
#include "platform/BarraEstado.h"
#include "platform/MSFlexGrid.h"
#include "platform/Pestanas.h"

#include <cmath>

using namespace motor;

namespace {
constexpr int kAmarillo = 0xC0FFFF;
constexpr int kNaranja = 0xC0E0FF;
constexpr int kAzul = 0xFF0000;

// A row counts as used when its column 0 is not blank.
bool Usada(const MSFlexGrid& g, int fila)
{
    return !Blanco(g.TextMatrix(fila, 0));
}

// Counts used rows from row 1, skipping the titles row; a null grid counts 0.
long long FilasUsadas(const MSFlexGrid* g)
{
    long long n = 0;
    if (g)
        for (int r = 1; r < g->Rows(); ++r)
            if (Usada(*g, r))
                ++n;
    return n;
}

// The repeated-code finders: data rows only, the row being edited skipped.
bool Repetido(const MSFlexGrid& g, const QString& codigo, long long FilaIgnorar, long long& FilaEncontrada)
{
    // Returns at the first trimmed code equal to the searched one under Igual. With no match,
    // FilaEncontrada is not written.
    const QString buscado = Trim(codigo);
    const int filas = g.Rows();
    for (int r = 1; r < filas; ++r) {
        // A FilaIgnorar of 0 or out of range skips no data row.
        if (r == FilaIgnorar)
            continue;
        if (Igual(Trim(g.TextMatrix(r, 0)), buscado)) {
            FilaEncontrada = r;
            return true;
        }
    }
    return false;
}
} // namespace

// ---------------------------------------------------------------- line limit and counts

bool ClsCmnCptes::ValidaCantidadLineasCpte(const QString& TC, const QString& letra, MSFlexGrid* MSFlexGrid1,
                                           MSFlexGrid* MSFlexGrid2, MSFlexGrid* MSFlexGrid3, int& CantLineas,
                                           long long& CantLineasUsadas, long long Agragarle, int LineasAnteriores)
{
    // Electronic vouchers have no printed-lines limit: CantLineas becomes 0 and the check passes
    // without a query.
    if (esElectronica) {
        CantLineas = 0;
        return true;
    }
    bool resultado = false;
    auto r = Pasos(QStringLiteral("ValidaCantidadLineasCpte"));
    r.Ejecuta({
        [&] {
            // A LineasAnteriores of -1 skips the query, so CantLineas keeps the value the caller
            // passed in.
            if (LineasAnteriores == -1)
                return;
            AdoRecordset rs;
            Abre(QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC=") + Lit(TC)
                     + QStringLiteral(" AND LETRA=") + Lit(letra) + QStringLiteral(" ORDER BY ID"),
                 rs);
            // No configuration row for this TC and letter gives 0. With several rows, the one with
            // the lowest ID is read.
            CantLineas = rs.EOF_() ? 0 : vb::CLng(QVariant::fromValue(Cur(Nz(rs.Valor(QStringLiteral("CantLineas"))))));
            Cierra(rs);
        },
        [&] {
            // A limit of 0 means no limit, so the check passes without counting rows.
            if (CantLineas == 0) {
                resultado = true;
                r.Termina();
            }
        },
        [&] {
            CantLineasUsadas = FilasUsadas(MSFlexGrid1) + FilasUsadas(MSFlexGrid2) + FilasUsadas(MSFlexGrid3);
            // Counts used rows across all three grids. With a limit of 20, 18 rows used and 3 to
            // add, 21 exceeds the limit and the result is false; 2 to add gives true.
            resultado = CantLineasUsadas + Agragarle <= CantLineas;
        },
    });
    return resultado;
}

long long ClsCmnCptes::CuentaItems(MSFlexGrid* MSFlexGrid1, MSFlexGrid* MSFlexGrid2, MSFlexGrid* MSFlexGrid3,
                                   long long& CantTareas, long long& CantArticulos, long long& CantOtrosConceptos,
                                   double& TotUnidades)
{
    // Returns the sum of the three counts. Each grid is counted by its used rows, and TotUnidades
    // adds column 7 of the articles grid.
    long long resultado = 0;
    auto r = Pasos(QStringLiteral("CuentaItems&"));
    r.Ejecuta({
        [&] {
            // The outputs are zeroed first, so a null grid leaves its count at 0.
            CantTareas = 0;
            CantArticulos = 0;
            CantOtrosConceptos = 0;
            TotUnidades = 0;
        },
        [&] { CantTareas = FilasUsadas(MSFlexGrid1); },
        [&] {
            if (!MSFlexGrid2)
                return;
            for (int f = 1; f < MSFlexGrid2->Rows(); ++f) {
                if (!Usada(*MSFlexGrid2, f))
                    continue;
                ++CantArticulos;
                // Each step at four decimals, as the quantities are kept.
                TotUnidades = (Moneda::desdeDouble(TotUnidades) + Cur(Trim(MSFlexGrid2->TextMatrix(f, 7)))).aDouble();
            }
        },
        [&] { CantOtrosConceptos = FilasUsadas(MSFlexGrid3); },
        [&] { resultado = CantTareas + CantArticulos + CantOtrosConceptos; },
    });
    return resultado;
}

// ---------------------------------------------------------------- status bar

void ClsCmnCptes::MuestraDetalle(const QString& Detalle, BarraEstado& StatB, long long Columna)
{
    // Writes to the panel at index Columna of the status bar's panels.
    StatB.Panels()(int(Columna)).Text = Detalle;
}

void ClsCmnCptes::MuestraDetalleTareas(MSFlexGrid& MSFlexGrid1, BarraEstado& StatB)
{
    // Shows the code and description from columns 0 and 1 of the current row in panel 4, joined as
    // "code - description".
    const int f = MSFlexGrid1.Row();
    MuestraDetalle(Trim(MSFlexGrid1.TextMatrix(f, 0)) + QStringLiteral(" - ") + Trim(MSFlexGrid1.TextMatrix(f, 1)),
                   StatB, 4);
}

void ClsCmnCptes::MuestraDetalleArticulos(MSFlexGrid& MSFlexGrid2, BarraEstado& StatB, long long Columna)
{
    // Every step on its own: a failing one is passed over.
    try {
        const int f = MSFlexGrid2.Row();
        MuestraDetalle(Trim(MSFlexGrid2.TextMatrix(f, 0)) + QStringLiteral(" - ") + Trim(MSFlexGrid2.TextMatrix(f, 1)),
                       StatB, Columna);
    } catch (const ErrVB&) {
    }
    try {
        // Panels are numbered from 1. Only the first panel keyed "Stock", compared with Igual,
        // gets column 31 of the current row.
        for (int i = 1; i <= StatB.Panels().Count(); ++i) {
            PanelEstado& panel = StatB.Panels()(i);
            if (Igual(panel.Key, QStringLiteral("Stock"))) {
                // A grid without the stock column leaves the panel as it was.
                try {
                    panel.Text = QStringLiteral("Stock: ")
                        + vb::TextoDeDouble(Utilidades::ADouble(MSFlexGrid2.TextMatrix(MSFlexGrid2.Row(), 31)));
                } catch (const ErrVB&) {
                }
                break;
            }
        }
    } catch (const ErrVB&) {
    }
}

void ClsCmnCptes::MuestraDetalleOtrosConceptos(MSFlexGrid& MSFlexGrid3, BarraEstado& StatB)
{
    // Only column 0, the code, is shown.
    MuestraDetalle(Trim(MSFlexGrid3.TextMatrix(MSFlexGrid3.Row(), 0)), StatB, 4);
}

// ---------------------------------------------------------------- control totals

void ClsCmnCptes::TotalizadorControl(MSFlexGrid& MSFlexGrid1, MSFlexGrid& MSFlexGrid2, MSFlexGrid& MSFlexGrid3,
                                     MSFlexGrid& MSFlexGrid4, Pestanas& SSTab1, int AbiertoPorRubro,
                                     int AbiertoPorTipo)
{
    // Each section writes into the grid's last row and then closes it by painting it and adding a
    // row, so the last row is always the empty one being filled. The final step paints that
    // trailing row.
    MSFlexGrid& g4 = MSFlexGrid4;
    auto ultima = [&] { return g4.Rows() - 1; };
    auto cierraSeccion = [&](int color) {
        PintarFila(ultima(), g4, color);
        g4.setRows(g4.Rows() + 1);
    };
    auto r = Pasos(QStringLiteral("TotalizadorControl"));
    r.Ejecuta({
        [&] {
            // Two rows keep the titles and one row to fill.
            g4.setRows(2);
            // Row 1 stays from the last run: its texts go.
            for (int c = 0; c < g4.Cols(); ++c)
                g4.setTextMatrix(1, c, QString());
        },
        [&] {
            // A hidden tab adds no section.
            if (!SSTab1.TabVisible(0))
                return;
            long long minutos = 0;
            long long cuenta = 0;
            for (int f = 1; f < MSFlexGrid1.Rows(); ++f) {
                if (!Usada(MSFlexGrid1, f))
                    continue;
                // Column 2 holds each task's time, converted to minutes and rounded to a whole
                // minute.
                minutos += std::llround(ModGlobal::HoraAMinutos(MSFlexGrid1.TextMatrix(f, 2), QStringLiteral("HHHH"),
                                                                QStringLiteral("MM"), true));
                ++cuenta;
            }
            // Minutes carried into hours: 1:45 and 2:45 make 4:30. The sign
            // goes in front, so that -30 minutes do not read as 0:30.
            const long long absolutos = std::llabs(minutos);
            g4.setTextMatrix(ultima(), 0, SSTab1.TabCaption(0));
            g4.setTextMatrix(ultima(), 1, QString::number(cuenta));
            // 270 minutes give "4:30" and 65 give "1:05", with the minutes padded to two digits.
            g4.setTextMatrix(ultima(), 2, (minutos < 0 ? QStringLiteral("-") : QString())
                                              + QString::number(absolutos / 60) + QLatin1Char(':')
                                              + QString::number(absolutos % 60).rightJustified(2, QLatin1Char('0')));
            cierraSeccion(kAmarillo);
        },
        [&] {
            if (!SSTab1.TabVisible(1))
                return;
            QString tabla, clave;
            int columna = 0;
            // Articles are grouped by the key in column 25 when AbiertoPorRubro is -1, else by
            // column 24 when AbiertoPorTipo is -1, else by column 0. tabla and clave name where
            // each key's description is looked up.
            if (AbiertoPorRubro == -1) {
                tabla = QStringLiteral("V_ta_Rubros");
                clave = QStringLiteral("IdRubro");
                columna = 25;
            } else if (AbiertoPorTipo == -1) {
                tabla = QStringLiteral("V_ta_TipoArticulo");
                clave = QStringLiteral("IdTipo");
                columna = 24;
            } else {
                // By article: the article's own description.
                tabla = QStringLiteral("V_MA_ARTICULOS");
                clave = QStringLiteral("IdArticulo");
            }
            // The shared search list restarts with a single default entry, and each key's units
            // are then summed into it.
            ModGlobal::gListaBusqueda = {CampoValor{}};
            long long cuenta = 0;
            double unidades = 0;
            for (int f = 1; f < MSFlexGrid2.Rows(); ++f) {
                if (!Usada(MSFlexGrid2, f))
                    continue;
                const QString k = Trim(MSFlexGrid2.TextMatrix(f, columna));
                const double q = Utilidades::ADouble(MSFlexGrid2.TextMatrix(f, 7));
                const int i = ModGlobal::BuscarEnLista(k);
                // A new key is appended with its units and a known key adds to its total, so keys
                // A, B, A with 2, 1 and 3 units give A 5 and B 1.
                if (i < 0) {
                    ModGlobal::gListaBusqueda.append(CampoValor{k, vb::TextoDeDouble(q)});
                } else {
                    CampoValor& e = ModGlobal::gListaBusqueda[i];
                    e.Valor = vb::TextoDeDouble(Utilidades::ADouble(e.Valor) + q);
                }
                unidades += q;
                ++cuenta;
            }
            g4.setTextMatrix(ultima(), 0, SSTab1.TabCaption(1));
            g4.setTextMatrix(ultima(), 1, QString::number(cuenta));
            g4.setTextMatrix(ultima(), 2, vb::TextoDeDouble(unidades));
            cierraSeccion(kAmarillo);
            // With no article rows, the breakdown rows are left out.
            if (cuenta == 0)
                return;
            for (const CampoValor& e : std::as_const(ModGlobal::gListaBusqueda)) {
                const QString k = Trim(Utilidades::QuitaCaracteres(e.Campo, QString(QChar(0xFF)), QString(QChar(0))));
                // An empty key, such as that of the default entry, gets no lookup and an empty
                // description.
                const QString descripcion = k.isEmpty()
                    ? QString()
                    : Nz(DB().DatosTabla(tabla, k, QStringLiteral("Descripcion"), clave, 8, QString(), true, false));
                g4.setTextMatrix(ultima(), 0, e.Campo + QLatin1Char('-') + descripcion);
                g4.setTextMatrix(ultima(), 2, e.Valor);
                // Each key gets its own row, with its units in column 2, closed in the second
                // colour.
                cierraSeccion(kNaranja);
            }
        },
        [&] {
            if (!SSTab1.TabVisible(2))
                return;
            g4.setTextMatrix(ultima(), 0, SSTab1.TabCaption(2));
            // Other concepts show only their used-row count.
            g4.setTextMatrix(ultima(), 1, QString::number(FilasUsadas(&MSFlexGrid3)));
            cierraSeccion(kAmarillo);
        },
        [&] { PintarFila(ultima(), g4, kAzul); },
    });
}

// ---------------------------------------------------------------- painting and repeated codes

void ClsCmnCptes::PintarFila(long long Fila, MSFlexGrid& MsFlexGrid, int Color)
{
    // Cell colour applies to the current cell, so each cell of the row is made current in turn.
    // The column is restored afterwards, but the current row stays at Fila.
    const int columna = MsFlexGrid.Col();
    for (int c = 0; c < MsFlexGrid.Cols(); ++c) {
        MsFlexGrid.setCol(c);
        MsFlexGrid.setRow(int(Fila));
        MsFlexGrid.setCellBackColor(Color);
    }
    MsFlexGrid.setCol(columna);
}

void ClsCmnCptes::PintarColuma(long long Columna, MSFlexGrid& MsFlexGrid, long long FilaDesde, long long FilaHasta,
                               int Color)
{
    // Each grid call is wrapped on its own, so an ErrVB in one cell neither stops the loop nor
    // escapes.
    auto ignora = [](auto&& paso) {
        try {
            paso();
        } catch (const ErrVB&) {
        }
    };
    int fila = 0;
    ignora([&] { fila = MsFlexGrid.Row(); });
    // -1 in either bound means the grid's edge: with 5 rows, -1 and -1 paint rows 0 through 4,
    // titles included.
    const long long desde = FilaDesde == -1 ? 0 : FilaDesde;
    const long long hasta = FilaHasta == -1 ? MsFlexGrid.Rows() - 1 : FilaHasta;
    for (long long r = desde; r <= hasta; ++r) {
        ignora([&] { MsFlexGrid.setCol(int(Columna)); });
        ignora([&] { MsFlexGrid.setRow(int(r)); });
        ignora([&] { MsFlexGrid.setCellBackColor(Color); });
    }
    // The current row is put back, while the current column stays at Columna.
    ignora([&] { MsFlexGrid.setRow(fila); });
}

bool ClsCmnCptes::ExisteEnGrid(MSFlexGrid& MsFlexGrid, const QString& idArt)
{
    // Row 0 is the titles: ignoring it skips no data row.
    long long fila = 0;
    return Repetido(MsFlexGrid, idArt, 0, fila);
}

bool ClsCmnCptes::TareaRepetida(MSFlexGrid& MSFlexGrid1, const QString& Tarea, long long FilaIgnorar,
                                long long& FilaEncontrada)
{
    return Repetido(MSFlexGrid1, Tarea, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::ArticuloRepetido(MSFlexGrid& MSFlexGrid2, const QString& Articulo, long long FilaIgnorar,
                                   long long& FilaEncontrada)
{
    return Repetido(MSFlexGrid2, Articulo, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::OtrosConceptosRepetidos(MSFlexGrid& MSFlexGrid3, const QString& OtroConcepto, long long FilaIgnorar,
                                          long long& FilaEncontrada)
{
    return Repetido(MSFlexGrid3, OtroConcepto, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::NumeroEsFraccion(const QVariant& Numero)
{
    // Null raises the invalid-use-of-Null error instead of counting as zero.
    if (Numero.isNull())
        throw ErrVB(ErrVB::UsoNoValidoDeNull, ErrVB::DescripcionEstandar(ErrVB::UsoNoValidoDeNull));
    // The value goes through text to a double. 2.5 differs from its nearest integer and gives
    // true; 3 gives false.
    const double v = Utilidades::ADouble(Utilidades::NzTexto(Numero));
    // Whole numbers of any size, not only the 16-bit ones.
    return v - std::nearbyint(v) != 0;
}
