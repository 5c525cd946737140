/*
 * Rules of the lots-and-serials load dialog, working on the caller's DialogoCargaLotesySeries and
 * on the grid the dialog shows. Seleccion() picks between two modes. In entry mode the rows are
 * sized from the quantity and the operator types lots or serials; in selection mode the rows are
 * the article's stock in the warehouse and the operator types a quantity for each. Carga reads the
 * configuration, CargaDatos builds the caption and the grid and restores earlier choices, the
 * Ajustes callbacks check each edit, and Acepta writes the result into v.Lotes and v.Series as
 * bar-separated lists. In selection mode those two lists run in parallel: v.Lotes holds the row
 * keys and v.Series their quantities.
 */
#include "dialogs/ReglasLotesySeries.h"

#include "data/DB_Dll.h"
#include "dialogs/ReglasComunes.h"
#include "engine/ItemLista.h"
#include "engine/ListaPipe.h"
#include "platform/AdoRecordset.h"
#include "platform/CajaTexto.h"
#include "platform/ErrVB.h"
#include "platform/MSFlexGrid.h"
#include "platform/Operador.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

#include <QSet>

#include <cmath>

namespace {

using reglas::Pasos;
using reglas::Propio;

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

ReglasLotesySeries::ReglasLotesySeries(DialogoCargaLotesySeries& variables, MSFlexGrid& grilla)
    : v(variables), g(grilla)
{
}

void ReglasLotesySeries::Carga()
{
    // The asterisk serial form is on only when the setting trims to SI in any letter case, for
    // example " si "; any other value, blank included, leaves it off.
    mFormatoAsterisco
        = vb::Trim(ModGlobal::Cfg(QStringLiteral("ART_FormatoSerieAsterisco"))).compare(QLatin1String("SI"),
                                                                                         Qt::CaseInsensitive)
          == 0;
}

void ReglasLotesySeries::CargaDatos()
{
    // Each step runs even if an earlier one fails. The order matters: the caption step may undo
    // EsSerieYLote, and the grid must be built before earlier values and existing quantities are
    // laid on it.
    Pasos({
        [&] { EsSerieYLote = v.EsSerie && v.EsLote; },
        [&] {
            const QString dep = QStringLiteral(" (Deposito: ") + v.Deposito + QLatin1Char(')');
            if (v.EsTalle) {
                Caption = QStringLiteral("Talles, Colores, Sexo") + dep;
                // A size article with both flags loses the lot flag in the caller's variables as
                // well, so the grid has two columns and Acepta puts column 1 into v.Series.
                if (EsSerieYLote) {
                    EsSerieYLote = false;
                    v.EsLote = false;
                }
            } else if (EsSerieYLote) {
                Caption = QStringLiteral("Números de Lote y Serie") + dep;
            } else if (v.EsSerie) {
                Caption = QStringLiteral("Números de Serie") + dep;
            } else if (v.EsLote) {
                Caption = QStringLiteral("Números de Lote") + dep;
            } else {
                // With neither flag set, the caption names no warehouse.
                Caption = QStringLiteral("Numeros de Serie");
            }
        },
        [&] { Etiqueta = Propio(v.Articulo); },
        [&] { InicializaGrid(); },
        [&] { VerificaAnteriores(); },
        [&] { VerificaExistenciasEnGrilla(); },
    });
}

void ReglasLotesySeries::InicializaGrid()
{
    // Entry mode has a header row plus one row per unit of the quantity, with column 0 hidden; the
    // serial and lot columns get their headers.
    if (!Seleccion()) {
        g.Clear();
        g.setFixedRows(0);
        g.setFixedCols(0);
        g.setCols(EsSerieYLote ? 3 : 2);
        // The sum is rounded, not the quantity: 2.5 gives 3.5 → 4 rows, 1.5 gives 2.5 → 2.
        g.setRows(vb::CLng(v.Cantidad + 1.0));
        g.setFixedRows(1);
        g.setFixedCols(1);
        g.setColWidth(0, 0);
        if (v.EsSerie)
            g.setTextMatrix(0, ColumnaSerie(), QStringLiteral("Número de Serie"));
        if (EsSerieYLote)
            g.setTextMatrix(0, ColumnaLote(), QStringLiteral("Número de Lote"));
        // A quantity below 0.5 leaves only the header row, so there is no cell to move to;
        // otherwise the cursor starts at the lot column when both are kept, and at column 1
        // otherwise.
        if (g.Rows() > 1)
            g.MueveA(1, EsSerieYLote ? ColumnaLote() : 1);
        return;
    }
    // In selection mode column 0 holds the lot (or the size-colour-sex), 1 the serial, 2 the stock
    // and 3 the quantity. The first two columns are fixed, and only the header row exists until
    // VerificaAnteriores adds the stock rows.
    g.Clear();
    g.setFixedRows(0);
    g.setFixedCols(0);
    g.setRows(1);
    g.setCols(4);
    g.setFixedCols(2);
    g.setTextMatrix(0, 0, v.EsTalle ? QStringLiteral("TALLE-COLOR-SEXO") : QStringLiteral("LOTE"));
    g.setTextMatrix(0, 1, QStringLiteral("SERIE"));
    g.setTextMatrix(0, 2, QStringLiteral("CANT. STOCK"));
    g.setTextMatrix(0, 3, QStringLiteral("CANT. "));
    g.setColAlignment(0, flex::flexAlignCenterTop);
    g.setColAlignment(1, flex::flexAlignCenterTop);
    // Columns the article does not track are hidden by width rather than removed, so the column
    // numbers are the same in every case.
    if (!v.EsSerie)
        g.setColWidth(1, 0);
    if (!v.EsLote)
        g.setColWidth(0, 0);
}

// Spreads a previous list over the entry column, one item per row from row 1.
void ReglasLotesySeries::Reparte(const QString& fuente, int columna)
{
    // A source made only of bars and blanks places nothing.
    if (vb::Trim(QString(fuente).remove(QLatin1Char('|'))).isEmpty())
        return;
    // Up to two leading bars are dropped, and each item must end in a bar: "|A|B|" puts A in row 1
    // and B in row 2, while in "|A|B" the trailing B is not placed. The loop also stops when the
    // grid runs out of rows or only blanks are left.
    QString resto = vb::Trim(fuente);
    for (int i = 0; i < 2 && resto.startsWith(QLatin1Char('|')); ++i)
        resto.remove(0, 1);
    int fila = 1;
    while (fila < g.Rows()) {
        const qsizetype barra = resto.indexOf(QLatin1Char('|'));
        if (barra < 0)
            break;
        g.setTextMatrix(fila, columna, resto.left(barra));
        ++fila;
        resto = resto.mid(barra + 1);
        if (vb::Trim(resto).isEmpty())
            break;
    }
}

QString ReglasLotesySeries::Clave(int fila) const
{
    // Lot and serial joined by Chr255 form the key of a selection row, the same form that the
    // items of v.Lotes and v.LotesExistentes are matched against.
    return vb::Trim(g.TextMatrix(fila, 0)) + ListaPipe::Chr255 + vb::Trim(g.TextMatrix(fila, 1));
}

int ReglasLotesySeries::FilaDeClave(const QString& clave) const
{
    // Keys match without regard to case and the first matching row wins; the result is -1 when no
    // row matches.
    for (int f = 1; f < g.Rows(); ++f) {
        if (Clave(f).compare(clave, Qt::CaseInsensitive) == 0)
            return f;
    }
    return -1;
}

void ReglasLotesySeries::VerificaAnteriores()
{
    // Entry mode restores the earlier lists into the grid: with both flags each list goes to its
    // own column, otherwise series and lots are joined into column 1.
    if (!Seleccion()) {
        if (EsSerieYLote) {
            Reparte(v.SeriesAnteriores, ColumnaSerie());
            Reparte(v.LotesAnteriores, ColumnaLote());
        } else {
            Reparte(v.SeriesAnteriores + v.LotesAnteriores, 1);
        }
        return;
    }
    DB_Dll& db = ModGlobal::gDB();
    AdoRecordset rs;
    mHayStock = false;
    // Stock that could not be read is not "no stock": the loading ends here.
    db.AbrirLectura(QStringLiteral("SELECT * FROM STK_SERIES_Y_LOTES with(nolock) WHERE IdArticulo = ")
                        + DB_Dll::SQLValue(Utilidades::RellenaCodigo(v.Articulo, 25), QStringLiteral("'"))
                        + QStringLiteral(" AND CANTIDAD > 0 AND IDDEPOSITO = ")
                        + DB_Dll::SQLValue(v.Deposito, QStringLiteral("'"))
                        + QStringLiteral(" ORDER BY NROLOTE, NROSERIE"),
                    rs);
    // Each stock row appends a grid row. The lot is left blank for serial-only articles, and the
    // quantity starts empty.
    while (!rs.EOF_()) {
        mHayStock = true;
        const int f = g.Rows();
        g.setRows(f + 1);
        g.setTextMatrix(f, 0, v.EsLote || !v.EsSerie ? vb::Trim(Utilidades::NzTexto(rs.Valor(QStringLiteral("NroLote"))))
                                                     : QString());
        g.setTextMatrix(f, 1, vb::Trim(Utilidades::NzTexto(rs.Valor(QStringLiteral("NroSerie")))));
        g.setTextMatrix(f, 2, celda::Escribe(Utilidades::ADouble(rs.Valor(QStringLiteral("Cantidad")))));
        g.setTextMatrix(f, 3, QString());
        rs.MoveNext();
    }
    db.CierraRecordset(rs);

    // Earlier choices that are no longer among the stock rows are appended with stock and quantity
    // 0, so they still show. An item without Chr255 is taken as a lot with an empty serial; a bare
    // Chr255 or a blank item is skipped.
    const QStringList previos = ListaPipe::Items(v.Lotes);
    for (const QString& item : previos) {
        if (item == QString(ListaPipe::Chr255) || vb::Trim(item).isEmpty())
            continue;
        if (FilaDeClave(item.contains(ListaPipe::Chr255) ? item : item + ListaPipe::Chr255) >= 0)
            continue;
        const qsizetype p = item.indexOf(ListaPipe::Chr255);
        const int f = g.Rows();
        g.setRows(f + 1);
        g.setTextMatrix(f, 0, p >= 0 ? item.left(p) : item);
        g.setTextMatrix(f, 1, p >= 0 ? item.mid(p + 1) : QString());
        g.setTextMatrix(f, 2, QStringLiteral("0"));
        g.setTextMatrix(f, 3, QStringLiteral("0"));
    }
    // With no stock rows nothing more is done: no extra row is added and no quantities are set,
    // even if earlier choices were appended.
    if (!mHayStock)
        return;
    g.setRows(g.Rows() + 1);
    // With earlier choices, each row takes the quantity found at the position its key has in
    // v.Lotes, read from the parallel v.Series; otherwise the quantity is spread over the stock.
    if (!vb::Trim(v.Lotes).isEmpty()) {
        for (int f = 1; f < g.Rows(); ++f) {
            const int pos = ListaPipe::Busca(v.Lotes, Clave(f));
            g.setTextMatrix(f, 3, celda::Escribe(celda::Lee(ListaPipe::Extrae(v.Series, pos))));
        }
    } else {
        CompletaCantidades();
    }
}

void ReglasLotesySeries::VerificaExistenciasEnGrilla()
{
    if (!Seleccion())
        return;
    // Quantities already taken elsewhere come off the stock of each matching row; the keys are in
    // v.LotesExistentes and their quantities at the same positions in v.SeriesExistentes. A stock
    // of 10 with 4 taken leaves 6, and keys not in the grid are ignored.
    Pasos({[&] {
        if (vb::Trim(v.LotesExistentes).isEmpty())
            return;
        const QStringList claves = ListaPipe::Items(v.LotesExistentes);
        const QStringList cantidades = ListaPipe::Items(v.SeriesExistentes);
        for (int i = 0; i < claves.size(); ++i) {
            const QString& k = claves.at(i);
            const int f = FilaDeClave(k.contains(ListaPipe::Chr255) ? k : k + ListaPipe::Chr255);
            if (f < 0)
                continue;
            g.setTextMatrix(f, 2, celda::Escribe(celda::Lee(g.TextMatrix(f, 2)) - celda::Lee(cantidades.value(i))));
        }
    }});
    // Earlier choices keep their quantities. Otherwise every quantity is reset to 0 and proposed
    // again over the reduced stock, replacing what CompletaCantidades wrote; this runs in its own
    // step, so a failed subtraction does not stop it.
    if (!vb::Trim(v.Lotes).isEmpty())
        return;
    Pasos({[&] {
        for (int f = 1; f < g.Rows(); ++f)
            g.setTextMatrix(f, 3, QStringLiteral("0"));
        ProponeCantidades();
    }});
}

void ReglasLotesySeries::ProponeCantidades()
{
    reglas::ProponeCantidades(g, v.Cantidad, 2, 3);
}

void ReglasLotesySeries::CompletaCantidades()
{
    double resto = v.Cantidad;
    for (int f = 1; f < g.Rows(); ++f) {
        // Each row takes the smaller of its stock and what is left, and a row whose share comes
        // out 0 while something is left takes all of the rest. For example, quantity 5 with stocks
        // 3 and 0 gives 3, then 2.
        double d = qMin(celda::Lee(g.TextMatrix(f, 2)), resto);
        if (d == 0 && resto > 0)
            d = resto;
        resto -= d;
        g.setTextMatrix(f, 3, celda::Escribe(d));
        if (resto <= 0)
            break;
    }
}

double ReglasLotesySeries::SumaFilas(int MenosCual) const
{
    return reglas::SumaColumna(g, 3, MenosCual);
}

bool ReglasLotesySeries::ValidaCantidadCantidadPedida() const
{
    // The comparison is exact: 4.999 against 5 counts as different and sends the accept to the
    // adjustment question.
    return SumaFilas(-1) == v.Cantidad;
}

bool ReglasLotesySeries::CampoValida(CajaTexto& Texto)
{
    // mError is cleared on each call and set only through Rechaza.
    mError = false;
    const QString texto = vb::Trim(Texto.Text());
    auto rechaza = [&](const QString& mensaje) { return reglas::Rechaza(mError, mensaje); };
    // Quantity cells in selection mode are the ones Propiedades gives DataField Cantidad. They
    // must be blank or numeric, not negative and whole: 2.5 is refused because nearbyint gives 2,
    // while 3 passes.
    if (Seleccion() && vb::Trim(Texto.DataField()).compare(QLatin1String("Cantidad"), Qt::CaseInsensitive) == 0) {
        if (!texto.isEmpty() && !vb::IsNumeric(texto) && !Utilidades::EsNumerico(texto))
            return rechaza(QStringLiteral("Debe Ingresar un Valor Numérico."));
        const double cant = celda::Lee(texto);
        if (cant < 0)
            return rechaza(QStringLiteral("La Cantidad no puede ser Menor a Cero"));
        if (cant != std::nearbyint(cant))
            return rechaza(QStringLiteral("No Puede Informase Cantidades que no Sean Enteras"));
        // The warehouse becomes Ignorar when it is blank, and the side of the key that the article
        // does not track also becomes Ignorar.
        IdDeposito = v.Deposito;
        if (v.Deposito.isEmpty() && vb::Trim(IdDeposito).isEmpty())
            IdDeposito = QStringLiteral("Ignorar");
        QString lote = g.TextMatrix(g.Row(), 0);
        QString serie = g.TextMatrix(g.Row(), 1);
        if (!(v.EsLote && v.EsSerie)) {
            if (v.EsLote)
                serie = QStringLiteral("Ignorar");
            if (v.EsSerie)
                lote = QStringLiteral("Ignorar");
        }
        const double stock = Utilidades::ACurrency(g.TextMatrix(g.Row(), 2)).aDouble();
        // The stock cap applies when the row has a lot and its serial reads Ignorar, which the
        // steps above make it for lot-only articles. For example, a stock of 4 with 6 typed is
        // refused, while a serial-only row is not capped here.
        if (cant > stock && !lote.isEmpty() && serie.compare(QLatin1String("ignorar"), Qt::CaseInsensitive) == 0)
            return rechaza(QStringLiteral("La Cantidad supera a la cantidad disponible en Stock"));
        return true;
    }
    // The other selection columns pass without checks.
    if (Seleccion())
        return true;
    // A lot or serial typed, pasted or scanned: what a scanner sends around
    // it goes, a bar or a line end inside it is refused.
    const QString item = ItemLista::Limpia(Texto.Text());
    const QString aviso = ItemLista::Aviso(NombreItem(g.Col()), item, g.Row());
    if (!aviso.isEmpty())
        return rechaza(aviso);
    Texto.setText(item);
    // A value typed in row 1 is written to its cell at once and copied into the empty rows of
    // column 1, so one entry can fill the whole list.
    if (g.Row() == 1) {
        g.setText(item);
        reglas::CompletaTodoIgual(g, 1);
    }
    return true;
}

QString ReglasLotesySeries::NombreItem(int columna) const
{
    // Picks the subject used in messages about a cell, from the column and the article's flags.
    if (EsSerieYLote)
        return columna == ColumnaLote() ? QStringLiteral("El lote") : QStringLiteral("El número de serie");
    if (v.EsSerie)
        return QStringLiteral("El número de serie");
    if (v.EsTalle)
        return QStringLiteral("El talle");
    return QStringLiteral("El lote");
}

// Every entry cell as the editor's check leaves it: a text that reached its
// cell without that check (the editor let go by the mouse) is checked here.
bool ReglasLotesySeries::EntradasValidas()
{
    // The first bad cell gets the cursor and the refusal, which sets mError; a cell whose cleaned
    // text differs from what it holds is rewritten with the cleaned text.
    for (int col : {ColumnaLote(), ColumnaSerie()}) {
        if (col < 0)
            continue;
        for (int f = 1; f < g.Rows(); ++f) {
            const QString t = g.TextMatrix(f, col);
            const QString item = ItemLista::Limpia(t);
            const QString aviso = ItemLista::Aviso(NombreItem(col), item, f);
            if (!aviso.isEmpty()) {
                g.MueveA(f, col);
                reglas::Rechaza(mError, aviso);
                return false;
            }
            if (item != t)
                g.setTextMatrix(f, col, item);
        }
    }
    return true;
}

QString ReglasLotesySeries::Lista(int columna) const
{
    // With no data rows the result is an empty string. Otherwise each row adds its trimmed text,
    // with a blank written as "-" so the positions are kept: rows A, blank, B give "|A|-|B|".
    if (g.Rows() < 2)
        return QString();
    QString r = QStringLiteral("|");
    r.reserve(g.Rows() * 12);
    for (int f = 1; f < g.Rows(); ++f) {
        const QString t = vb::Trim(g.TextMatrix(f, columna));
        r += t.isEmpty() ? QStringLiteral("-") : t;
        r += QLatin1Char('|');
    }
    return r;
}

// A serial number still in stock of the article names a unit already received: receiving it
// again would put two units under one number. One query for the whole list; a read that
// failed raises.
bool ReglasLotesySeries::SerieYaEnStock(int col)
{
    // A blank article is not checked and passes.
    if (vb::Trim(v.Articulo).isEmpty())
        return true;
    DB_Dll& db = ModGlobal::gDB();
    AdoRecordset rs;
    // Serials are grouped over every warehouse of the article, and only those whose total is above
    // zero count as in stock. The comparison is made on upper case, so letter case does not
    // matter.
    db.AbrirLectura(QStringLiteral("SELECT NROSERIE FROM STK_SERIES_Y_LOTES with(nolock) WHERE IdArticulo = ")
                        + DB_Dll::SQLValue(Utilidades::RellenaCodigo(vb::Trim(v.Articulo), 25), QStringLiteral("'"))
                        + QStringLiteral(" GROUP BY NROSERIE HAVING SUM(CANTIDAD) > 0"),
                    rs);
    QSet<QString> enStock;
    while (!rs.EOF_()) {
        enStock.insert(vb::Trim(Utilidades::NzTexto(rs.Valor(QStringLiteral("NROSERIE")))).toUpper());
        rs.MoveNext();
    }
    db.CierraRecordset(rs);
    if (enStock.isEmpty())
        return true;
    for (int f = 1; f < g.Rows(); ++f) {
        const QString t = vb::Trim(g.TextMatrix(f, col));
        // Blanks and the "-" placeholder are skipped. The first serial found in stock stops the
        // accept, with the cursor on it.
        if (t.isEmpty() || t == QLatin1String("-") || !enStock.contains(t.toUpper()))
            continue;
        g.MueveA(f, col);
        Operador::actual().MsgBox(QStringLiteral("El número de serie ") + t + QStringLiteral(" de la fila ")
                                      + QString::number(f)
                                      + QStringLiteral(" ya está en stock. Cada unidad debe tener su propio número de serie."),
                                  vb::vbExclamation, QStringLiteral("Aviso al Operador"));
        return false;
    }
    return true;
}

bool ReglasLotesySeries::Acepta()
{
    Operador& op = Operador::actual();
    if (!Seleccion()) {
        // In entry mode the cells are cleaned and checked first, then row 1 fills the empty rows,
        // so the checks below see the final texts.
        if (!EntradasValidas())
            return false;
        reglas::CompletaTodoIgual(g, 1);
        // With the asterisk form on, every non-blank serial must contain *, and the first one that
        // does not stops the accept.
        if (v.EsSerie && mFormatoAsterisco) {
            const int col = ColumnaSerie();
            for (int f = 1; f < g.Rows(); ++f) {
                const QString t = vb::Trim(g.TextMatrix(f, col));
                if (!t.isEmpty() && !t.contains(QLatin1Char('*'))) {
                    op.MsgBox(QStringLiteral("Segun configuracion del sistema, debe informar NRODESERIE * CANTIDAD ")
                                  + kCrLf + QStringLiteral("Verifique la configuracion del sistema - Stock / Otros"),
                              vb::vbOKOnly);
                    return false;
                }
            }
        }
        // Without the asterisk form each row is one unit: a serial number twice would put two units
        // under one number (the copy of row 1 into the empty rows does that unnoticed).
        if (v.EsSerie && !v.EsTalle && !mFormatoAsterisco) {
            const int col = ColumnaSerie();
            QSet<QString> vistas;
            vistas.reserve(g.Rows());
            for (int f = 1; f < g.Rows(); ++f) {
                const QString t = vb::Trim(g.TextMatrix(f, col));
                if (t.isEmpty() || t == QLatin1String("-"))
                    continue;
                // Duplicates are compared on upper case, so A1 and a1 count as the same serial;
                // the cursor goes to the second occurrence.
                if (vistas.contains(t.toUpper())) {
                    g.MueveA(f, col);
                    op.MsgBox(QStringLiteral("El número de serie ") + t
                                  + QStringLiteral(" está repetido en la fila ") + QString::number(f)
                                  + QStringLiteral(". Cada unidad debe tener su propio número de serie."),
                              vb::vbExclamation, QStringLiteral("Aviso al Operador"));
                    return false;
                }
                vistas.insert(t.toUpper());
            }
            // A check that could not be read lets nothing through: its read's box was the one box,
            // and the accept ends at its door (the dialog closes, the action that showed it ends).
            if (!SerieYaEnStock(col))
                return false;
        }
        // With both flags each column makes its own list, and lot-only articles put column 1 in
        // v.Lotes. Every other case, sizes included, puts column 1 in v.Series and clears v.Lotes.
        if (EsSerieYLote) {
            v.Lotes = Lista(ColumnaLote());
            v.Series = Lista(ColumnaSerie());
        } else if (v.EsLote && !v.EsSerie) {
            v.Lotes = Lista(1);
            v.Series.clear();
        } else {
            v.Lotes.clear();
            v.Series = Lista(1);
        }
        return true;
    }

    // In selection mode a sum that differs from the quantity goes to the operator, who may take
    // the sum as the new v.Cantidad; a refusal stops the accept.
    if (!ValidaCantidadCantidadPedida()
        && !reglas::AjustaCantidad(v.Cantidad, SumaFilas(-1), v.MostrarForm,
                                   QStringLiteral("El Stock es Menor a la cantidad solicitada ")))
        return false;
    // When only the header row exists, both lists come back empty.
    if (g.Rows() < 2) {
        v.Lotes.clear();
        v.Series.clear();
        return true;
    }
    // Keys and quantities are written at the same positions, with a blank quantity written as "-":
    // rows L1 with 2 and L2 with a blank give keys "|L1+Chr255|L2+Chr255|" and quantities "|2|-|".
    QString lotes = QStringLiteral("|");
    QString cantidades = QStringLiteral("|");
    for (int f = 1; f < g.Rows(); ++f) {
        lotes += Clave(f) + QLatin1Char('|');
        const QString c = vb::Trim(g.TextMatrix(f, 3));
        cantidades += (c.isEmpty() ? QStringLiteral("-") : c) + QLatin1Char('|');
    }
    v.Lotes = lotes;
    v.Series = cantidades;
    return true;
}

AjustesEditorGrilla ReglasLotesySeries::Ajustes()
{
    AjustesEditorGrilla a;
    // In selection mode Rechaza answers true for the stock column and false for the rest; in entry
    // mode it always answers false.
    a.Rechaza = [this](int, int col) { return Seleccion() && col == 2; };
    // Quantity cells get DataField Cantidad, which is what CampoValida checks for, along with
    // MaxLength 0 and an empty Tag.
    a.Propiedades = [this](CajaTexto& e, int col) {
        if (Seleccion() && (col == 2 || col == 3)) {
            e.setDataField(QStringLiteral("Cantidad"));
            e.setMaxLength(0);
            e.setTag(QString());
        }
    };
    a.CampoValida = [this](CajaTexto& e) { return CampoValida(e); };
    // Enter goes to column 3 in selection mode and to the serial column in entry mode.
    a.ColumnaEnter = [this] {
        if (Seleccion())
            return 3;
        return ColumnaSerie();
    };
    a.TrasEnter = [this] {
        if (Seleccion())
            g.setCol(3);
    };
    // In entry mode, moving on steps right through the columns only when both lot and serial are
    // kept, and stops at the last one; selection mode always comes back to column 3.
    a.OtraColumna = [this] {
        if (EsSerieYLote && !Seleccion() && g.Col() < g.Cols() - 1)
            g.setCol(g.Col() + 1);
        else if (Seleccion())
            g.setCol(3);
    };
    return a;
}
