// ClsCmnCptes: the column models of the voucher grids (tasks, articles,
// other concepts, totals) and the binding of a floating editor to a column.
#include "engine/ClsCmnCptes.h"

#include "engine/ClsCmnCptesInterno.h"
#include "platform/CajaTexto.h"
#include "platform/MSFlexGrid.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QLineEdit>
#include <QWidget>
#include <optional>

using namespace motor;

namespace {

// Every width is stored in twips, and each pixel measured counts as 15.
constexpr int kTwipsPorPixel = 15;

// Widths are measured in the calling window's font, in twips.
class Medidor {
public:
    // Without a window, the application font is used. A font different from the cached one empties
    // the cache before any width is measured.
    explicit Medidor(const QWidget* obj) : mFuente(obj ? obj->font() : QApplication::font()), mMetricas(mFuente)
    {
        // The grids are laid out again for every order of a posting: widths
        // of the same font are measured once.
        Anchos& a = anchos();
        if (!a.fuente || *a.fuente != mFuente) {
            a.fuente = mFuente;
            a.deX.clear();
        }
    }
    // The width of n letters "X" is cached per n for the current font. For example, if "XXXXXXX"
    // measures 56 pixels, X(7) gives 840 and later calls return it without measuring.
    int X(int n) const
    {
        QHash<int, int>& deX = anchos().deX;
        const auto visto = deX.constFind(n);
        if (visto != deX.cend())
            return *visto;
        const int ancho = Texto(QString(n, QLatin1Char('X')));
        deX.insert(n, ancho);
        return ancho;
    }
    int Texto(const QString& texto) const { return mMetricas.horizontalAdvance(texto) * kTwipsPorPixel; }

private:
    // One cache per thread, shared by every Medidor on it, so it outlives each grid layout.
    struct Anchos {
        std::optional<QFont> fuente;
        QHash<int, int> deX;
    };
    static Anchos& anchos()
    {
        thread_local Anchos a;
        return a;
    }
    QFont mFuente;
    QFontMetrics mMetricas;
};

// First letter of each word upper case, the others lower case.
QString TipoTitulo(const QString& texto)
{
    // Letters and digits after any other character start a word, while an apostrophe continues it.
    // For example, "NRO. DE LOTE" gives "Nro. De Lote" and "O'NEIL" gives "O'neil".
    QString r = texto.toLower();
    bool inicio = true;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QChar ch = r.at(i);
        if (ch.isLetterOrNumber() || ch == QLatin1Char('\'')) {
            if (inicio)
                r[i] = ch.toUpper();
            inicio = false;
        } else {
            inicio = true;
        }
    }
    return r;
}

// Row 0 holds the column titles.
void Columna(MSFlexGrid& g, int col, const QString& titulo, int ancho)
{
    g.setTextMatrix(0, col, titulo);
    g.setColWidth(col, ancho);
}

} // namespace

// Each grid is laid out only when its pointer is given. The tasks and other-concepts grids need
// their editor, or ErrVB ObjetoNoEstablecido is thrown. The articles grid's editor is optional.
// The voucher kind's system decides most of the article columns.
void ClsCmnCptes::InicializaGrids(MSFlexGrid* MSFlexGrid1, MSFlexGrid* MSFlexGrid2, MSFlexGrid* MSFlexGrid3,
                                  QLineEdit* txtEdit, QLineEdit* txtEdit2, QLineEdit* txtEdit3, QWidget* obj,
                                  const QString& TC, MSFlexGrid* MSFlexGrid4)
{
    const Medidor m(obj);

    // 1. the kind's system
    AdoRecordset rs;
    Abre(QStringLiteral("SELECT SISTEMA FROM V_TA_CPTE with(nolock) WHERE CODIGO = ") + Lit(Rellena(Trim(TC), 4)), rs);
    // An unknown kind gives an empty system, so none of the three system flags is set.
    const QString sistema = rs.EOF_() ? QString() : Trim(Nz(rs.Valor(QStringLiteral("Sistema"))));
    Cierra(rs);
    const bool esStock = Igual(sistema, QStringLiteral("STOCK"));
    const bool esVentas = Igual(sistema, QStringLiteral("VENTAS"));
    const bool esCompras = Igual(sistema, QStringLiteral("Compras"));

    // 2. amounts hidden, depot column shown
    bool pideDeposito = CfgSi(QStringLiteral("PideDepositoEnCptes"));
    bool ocultaImportes = false;
    // "OP" always hides amounts. "OT" hides them per setting and never shows the depot. "PR" only
    // drops the depot.
    if (Igual(TC, QStringLiteral("OP"))) {
        ocultaImportes = true;
    } else if (Igual(TC, QStringLiteral("OT"))) {
        ocultaImportes = CfgSi(QStringLiteral("NoMostrarImportesEnOT"));
        pideDeposito = false;
    } else if (Igual(TC, QStringLiteral("PR"))) {
        pideDeposito = false;
    }

    // 3. tasks grid
    if (MSFlexGrid1) {
        if (!txtEdit)
            throw ErrVB(ErrVB::ObjetoNoEstablecido);
        MSFlexGrid& g = *MSFlexGrid1;
        g.Clear();
        g.setRows(2);
        g.setCols(24);
        Columna(g, 0, QStringLiteral("Código"), m.X(7));
        Columna(g, 1, QStringLiteral("Descripción"), m.X(37));
        g.setColAlignment(1, flex::flexAlignLeftCenter);
        Columna(g, 2, QStringLiteral("Cantidad"), m.X(7));
        Columna(g, 3, QStringLiteral("Importe"), m.X(11));
        Columna(g, 4, QStringLiteral("Total"), m.X(11));
        if (ocultaImportes) {
            // Hidden amount columns give their width to the description, so the grid keeps its
            // total width. "OT" also folds in the quantity column.
            g.setColWidth(1, g.ColWidth(1) + g.ColWidth(3) + g.ColWidth(4));
            g.setColWidth(3, 0);
            g.setColWidth(4, 0);
            if (Igual(Trim(TC), QStringLiteral("OT"))) {
                g.setColWidth(1, g.ColWidth(1) + g.ColWidth(2));
                g.setColWidth(2, 0);
            }
        }
        // Columns 5 to 20 are hidden auxiliary columns of width 0. Columns 21 and 22 get no title,
        // and 23 is "AuxTasaIVA".
        static const char* const auxiliares[] = {
            "AuxEsExento", "ImporteSinIVA", "AuxObservAdic", "AuxFechaInicio", "AuxFechaFin", "AuxIdTecnico",
            "CodigoOriginal", "AuxFechaREALInicio", "AuxFechaREALFin", "AuxCuentaContable", "Prioridad", "Usuario",
            "AuxFhPresentacion", "AuxFhEmision", "AuxNroExp", "AuxFhEntrega"};
        for (int i = 0; i < 16; ++i)
            Columna(g, 5 + i, QLatin1String(auxiliares[i]), 0);
        Columna(g, 23, QStringLiteral("AuxTasaIVA"), 0);
        g.Refresh();
        txtEdit->setVisible(false);
    }

    // 4. title of the article column
    const QString nombreArticulos = Cfg(QStringLiteral("NombreArticulos"));
    // Both the configured name and the default "Código" go through TipoTitulo.
    const QString tituloCodigo = TipoTitulo(Blanco(nombreArticulos) ? QStringLiteral("Código") : nombreArticulos);

    // 5. articles grid
    if (MSFlexGrid2) {
        MSFlexGrid& g = *MSFlexGrid2;
        g.Clear();
        g.setRows(2);
        g.setCols(101);
        const bool udEquiv = CfgSi(QStringLiteral("ConfirmaUDEquiv"));
        const bool dvpe = Igual(TC, QStringLiteral("DVPE"));
        // Every column from 0 to 100 is given a title and a width. Columns not listed get an empty
        // title and width 0, except column 93 under "STOCK", which is skipped.
        for (int col = 0; col <= 100; ++col) {
            QString titulo;
            int ancho = 0;
            switch (col) {
            case 0: titulo = tituloCodigo; ancho = m.X(15); break;
            case 1: titulo = QStringLiteral("Descripción"); ancho = esStock ? m.X(39) : m.X(29); break;
            case 2: titulo = QStringLiteral("Lista"); break;
            case 5: titulo = QStringLiteral("UD"); ancho = m.X(4); break;
            case 6: titulo = QStringLiteral("Dep."); ancho = pideDeposito ? m.X(4) : 0; break;
            case 7: titulo = QStringLiteral("Cant."); ancho = m.X(6); break;
            case 8: titulo = QStringLiteral("AuxCoeficiente"); break;
            case 9:
                if (udEquiv) { titulo = QStringLiteral("UDEquiv"); ancho = m.X(7); }
                break;
            case 10:
                if (udEquiv) { titulo = QStringLiteral("Cant. Equiv"); ancho = m.X(9); }
                break;
            case 11: titulo = esStock ? QString() : QStringLiteral("% Dto."); break;
            case 14: titulo = QStringLiteral("Importe"); ancho = m.X(11); break;
            case 15: titulo = QStringLiteral("Total"); break;
            case 16: titulo = QStringLiteral("AuxEsExento"); break;
            case 17: titulo = QStringLiteral("AuxPrecioSinIVA"); break;
            case 18:
                if (!esStock) { titulo = QStringLiteral("TOTAL"); ancho = m.X(10); }
                break;
            case 19: titulo = QStringLiteral("AuxPideSerie"); break;
            case 20: titulo = QStringLiteral("AuxPidelote"); break;
            case 21:
                if (dvpe) { titulo = QStringLiteral("Nro. Lote"); ancho = m.Texto(QStringLiteral("Nro. de Lote")); }
                else titulo = QStringLiteral("AuxNroLote");
                break;
            case 22:
                if (dvpe) { titulo = QStringLiteral("Nro. Serie"); ancho = m.Texto(QStringLiteral("Nro. de Serie")); }
                else titulo = QStringLiteral("AuxNroSerie");
                break;
            case 23: titulo = QStringLiteral("AuxRestoPorAplicar"); break;
            case 24: titulo = QStringLiteral("AuxTipoArticulo"); break;
            case 25: titulo = QStringLiteral("AuxRubroArticulo"); break;
            case 26: titulo = QStringLiteral("AuxListaConIVA"); break;
            case 27: titulo = QStringLiteral("AuxPrecioConIVA"); break;
            case 28: titulo = QStringLiteral("AuxCantidadInsumo"); break;
            case 29: titulo = QStringLiteral("AuxImporteDescuentoArticulo"); break;
            case 30: titulo = QStringLiteral("AuxTipoCoeficiente"); break;
            case 31: titulo = QStringLiteral("AuxStockDisponible"); break;
            case 32: titulo = QStringLiteral("AuxStockMinimo"); break;
            case 33: titulo = QStringLiteral("IVA"); ancho = m.X(10); break;
            case 34: titulo = QStringLiteral("AuxCpteOrigen"); break;
            case 35: titulo = QStringLiteral("AuxIdCpteOrigen"); break;
            case 36: titulo = QStringLiteral("Lote_Origen"); break;
            case 37: titulo = QStringLiteral("Lote_Aduana"); break;
            case 40:
                if (!esStock) { titulo = QStringLiteral("Impuestos"); ancho = m.X(10); }
                break;
            case 63: titulo = QStringLiteral("Bl/Pq"); ancho = m.X(5); break;
            case 83: titulo = QStringLiteral("PideMedidas"); break;
            case 84: titulo = QStringLiteral("LargoAnt"); break;
            case 88: titulo = QStringLiteral("EnComodato"); break;
            case 89: titulo = QStringLiteral("MKBaseFamilia"); break;
            case 90: titulo = QStringLiteral("CodError"); break;
            case 91: titulo = QStringLiteral("Moneda"); break;
            case 92: titulo = QStringLiteral("Cotizacion"); break;
            case 93:
                // With system "STOCK" the column keeps what the control had.
                if (esStock)
                    continue;
                titulo = QStringLiteral("ITC");
                ancho = CfgSi(QStringLiteral("TransporteCombustibles")) ? m.X(10) : 0;
                break;
            case 95: titulo = QStringLiteral("AuxSecuenciaOrigen"); break;
            case 96: titulo = QStringLiteral("AuxRedondeoLinea"); break;
            case 97: titulo = QStringLiteral("Cod.Proveedor"); ancho = m.X(11); break;
            case 98: titulo = QStringLiteral("ColorDefault"); break;
            case 99: titulo = QStringLiteral("SexoDefault"); break;
            case 100: titulo = QStringLiteral("AuxCodigoPercepcion"); break;
            default: break;
            }
            Columna(g, col, titulo, ancho);
        }
        g.setColAlignment(0, flex::flexAlignLeftCenter);
        g.setColAlignment(1, flex::flexAlignLeftCenter);

        // The adjustments below change widths set in the loop, so their order matters. For
        // example, the discount step narrows column 14 before the hidden-amounts step folds it
        // into the description.
        const auto suma = [&](int col, int delta) { g.setColWidth(col, g.ColWidth(col) + delta); };
        // 3. price list per line
        if (esVentas && CfgSi(QStringLiteral("V_ListaPreciosPorItemArticulos"))) {
            suma(0, -m.X(1));
            suma(1, -m.X(3));
            g.setColWidth(2, m.X(4));
        }
        // 4. discount per line
        if (!esStock
            && ((Igual(sistema, QStringLiteral("Ventas")) && CfgSi(QStringLiteral("V_DescuentoPorArticulos")))
                || (esCompras
                    && Igual(Trim(Cfg(QStringLiteral("ComprasDescuentoPorArticulo"))), QStringLiteral("SI"))))) {
            suma(14, -m.X(1));
            suma(0, -m.X(1));
            suma(1, -m.X(3));
            g.setColWidth(11, m.X(5));
        }
        // 5. amounts hidden
        if (ocultaImportes) {
            suma(1, g.ColWidth(14) + g.ColWidth(15) + g.ColWidth(18));
            g.setColWidth(14, 0);
            g.setColWidth(15, 0);
            g.setColWidth(18, 0);
        }
        // 6. stock kinds
        if (esStock) {
            // Stock kinds fold Importe, less 480 twips, and Total into the description. With
            // amounts already hidden, column 14 is 0 here, so the description loses 480.
            suma(1, g.ColWidth(14) - 480);
            g.setColWidth(14, 0);
            suma(1, g.ColWidth(15));
            g.setColWidth(15, 0);
            suma(5, m.X(4));
            suma(7, m.X(7));
        }
        // 7. lumber
        if (esVentas && ModGlobal::gMaderera) {
            Columna(g, 3, QStringLiteral("Espesor"), m.X(7));
            Columna(g, 4, QStringLiteral("Ancho"), m.X(7));
            Columna(g, 8, QStringLiteral("Largo"), m.X(7));
            Columna(g, 12, QStringLiteral("UD"), m.X(4));
            Columna(g, 13, QStringLiteral("Importe"), m.X(9));
            g.setColWidth(14, 0);
            Columna(g, 87, QStringLiteral("ML/M2"), m.X(10));
        } else {
            g.setColWidth(3, 0);
            g.setColWidth(4, 0);
            g.setColWidth(12, 0);
            g.setColWidth(13, 0);
        }
        // 8. no column wider than the grid (the code column excepted)
        const int limite = g.Width() - 400;
        if (limite > 0) {
            for (int col = 1; col <= 100; ++col)
                if (g.ColWidth(col) > limite)
                    g.setColWidth(col, limite);
        }
        g.Refresh();
        if (txtEdit2)
            txtEdit2->setVisible(false);
    }

    // 6. other concepts and totals
    if (MSFlexGrid3) {
        if (!txtEdit3)
            throw ErrVB(ErrVB::ObjetoNoEstablecido);
        txtEdit3->setText(QString());
        MSFlexGrid& g = *MSFlexGrid3;
        g.Clear();
        g.setRows(2);
        g.setCols(7);
        Columna(g, 0, QStringLiteral("Detalle"), m.X(20));
        g.setColAlignment(0, flex::flexAlignLeftCenter);
        Columna(g, 1, QStringLiteral("Importe S/Iva"), m.X(8));
        Columna(g, 2, QStringLiteral("Importe"), m.X(8));
        Columna(g, 3, QStringLiteral("Cuenta"), 0);
        if (ocultaImportes) {
            g.setColWidth(0, g.ColWidth(0) + g.ColWidth(1) + g.ColWidth(2));
            g.setColWidth(1, 0);
            g.setColWidth(2, 0);
        }
        // Columns 4 and 5 stay untitled and hidden, and column 6 is not set up past Clear.
        Columna(g, 5, QString(), 0);
        Columna(g, 4, QString(), 0);
    }
    // The totals grid gets five rows and three titled columns.
    if (MSFlexGrid4) {
        MSFlexGrid& g = *MSFlexGrid4;
        g.Clear();
        g.setRows(5);
        g.setCols(3);
        Columna(g, 0, QStringLiteral("Descripcion"), m.X(50));
        g.setColAlignment(0, flex::flexAlignLeftCenter);
        Columna(g, 1, QStringLiteral("Cantidad ITEM'S"), m.X(15));
        Columna(g, 2, QStringLiteral("Cantidad"), m.X(10));
    }
}

// Binds an editor to the field, lookup tag and maximum length of a grid column. It clears the
// binding first, so a column without a rule leaves the editor unbound.
void ClsCmnCptes::TextPropiedades(QLineEdit& Texto, int Columna)
{
    auto* caja = qobject_cast<CajaTexto*>(&Texto);
    // A CajaTexto takes the length as given. A plain QLineEdit stores the field and tag as dynamic
    // properties, and length 0 becomes 32767.
    const auto asigna = [&](const QString& campo, const QString& tag, int largo) {
        if (caja) {
            caja->setDataField(campo);
            caja->setTag(tag);
            caja->setMaxLength(largo);
        } else {
            Texto.setProperty("DataField", campo);
            Texto.setProperty("Tag", tag);
            Texto.setMaxLength(largo > 0 ? largo : 32767);
        }
    };
    asigna(QString(), QString(), 0);

    const QString nombre = Trim(Texto.objectName());
    struct Regla {
        int col;
        const char* campo;
        const char* tag;
        int largo;
    };
    // Each rule holds column, field, lookup tag and maximum length, where 0 means no length of its
    // own.
    static const Regla tareas[] = {
        {0, "IdTarea", "v_ta_tareas", 4}, {1, "Descripcion", "", 0}, {2, "HorasEstimadas", "", 0},
        {3, "ValorHora", "", 0},          {4, "Total", "", 0},
    };
    static const Regla articulos[] = {
        {0, "IdArticulo", "v_ma_articulos", 35},
        {1, "Descripcion", "", 50},
        {2, "IdListaPrecioArticulo", "V_MA_PRECIOS", 4},
        {3, "Espesor", "", 0},
        {4, "Ancho", "", 0},
        {5, "IdUnidad", "V_TA_UNIDAD", 4},
        {6, "IdDepositoArt", "V_TA_DEPOSITO", 4},
        {7, "Cantidad", "", 0},
        {8, "Largo", "", 0},
        {9, "IdUnidadEquiv", "V_TA_UNIDAD", 4},
        {10, "CantidadEquiv", "", 0},
        {11, "PorcDtoArticulo", "", 0},
        {12, "Ud_Pr", "V_TA_UNIDAD", 4},
        {13, "Importe_Ud", "", 0},
        {14, "ArtImporte", "", 0},
        {15, "Total", "", 0},
        {40, "Impuestos", "", 0},
        {93, "ITC", "", 0},
    };
    static const Regla otros[] = {
        {0, "OCDescripcion", "MA_CUENTAS/SOLOIMPUTABLES", 200},
        {1, "OCImporteSinIva", "", 0},
        {2, "OCImporte", "", 0},
    };
    // The first rule for the column is applied. With none, the cleared binding stays.
    const auto aplica = [&](const Regla* reglas, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (reglas[i].col == Columna) {
                asigna(QLatin1String(reglas[i].campo), QLatin1String(reglas[i].tag), reglas[i].largo);
                return;
            }
        }
    };
    // The table is chosen by the editor's trimmed object name. Any other name is only cleared.
    if (Igual(nombre, QStringLiteral("TxtEdit")))
        aplica(tareas, std::size(tareas));
    else if (EnLista(nombre, {"TxtEdit2", "TXTAUX1", "TXTAUX2", "TXTAUX3"}))
        aplica(articulos, std::size(articulos));
    else if (Igual(nombre, QStringLiteral("TxtEdit3")))
        aplica(otros, std::size(otros));
}
