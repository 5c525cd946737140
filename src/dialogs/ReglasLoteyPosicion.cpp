/*
 * Loads the article's balances at the depot's positions, and lots when both apply, into a
 * five-column grid in the line's unit. It adds one depot-level row for stock held without a
 * position, then either restores the previous spread or proposes one. It checks edits against each
 * row's available quantity and, on accept, writes the pipe lists of positions and lots. CargaDatos
 * must run first: it sets EsPosicionYLote, which InicializaGrid, VerificaAnteriores, Acepta and
 * the editor settings read, and mFilaDeposito, set by InicializaGrid and VerificaAnteriores, marks
 * the depot row for the restore and the accept.
 */
#include "dialogs/ReglasLoteyPosicion.h"

#include "data/DB_Dll.h"
#include "dialogs/ReglasComunes.h"
#include "engine/ItemLista.h"
#include "engine/ListaPipe.h"
#include "numbering/Stock.h"
#include "platform/AdoRecordset.h"
#include "platform/CajaTexto.h"
#include "platform/MSFlexGrid.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

namespace {

using reglas::Pasos;
using reglas::Propio;

// Wraps a code as a single-quoted SQL literal through DB_Dll::SQLValue, for the depot and article
// filters.
QString Lit(const QString& s)
{
    return DB_Dll::SQLValue(s, QStringLiteral("'"));
}

} // namespace

ReglasLoteyPosicion::ReglasLoteyPosicion(DialogoLoteyPosicion& variables, MSFlexGrid& grilla)
    : v(variables), g(grilla)
{
}

void ReglasLoteyPosicion::CargaDatos()
{
    // The steps run in this order: EsPosicionYLote is set first because the caption, the grid
    // header and the balance query all depend on it.
    Pasos({
        [&] { EsPosicionYLote = v.EsPosicion && v.EsLote; },
        [&] {
            const QString dep = QStringLiteral(" (Deposito: ") + v.Deposito + QLatin1Char(')');
            if (EsPosicionYLote)
                Caption = QStringLiteral("Posiciones y Lotes") + dep;
            else if (v.EsPosicion)
                Caption = QStringLiteral("Posiciones") + dep;
            else if (v.EsLote)
                Caption = QStringLiteral("Números de Lote") + dep;
            else
                Caption = QStringLiteral("Posiciones");
        },
        [&] { Etiqueta = Propio(ArticuloDescripcion); },
        [&] { InicializaGrid(); },
        [&] { VerificaAnteriores(); },
        [&] {
            // With at least one data row, the cursor lands on the quantity column of the last row.
            if (g.Rows() > 1)
                g.MueveA(g.Rows() - 1, 4);
        },
    });
}

void ReglasLoteyPosicion::InicializaGrid()
{
    // Fixed rows and columns drop to zero before the resize so that the grid can shrink to one
    // row; row 0 and column 0 then become the fixed header and position column.
    g.Clear();
    g.setFixedRows(0);
    g.setFixedCols(0);
    g.setCols(5);
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(1);
    mFilaDeposito = -1;
    if (!v.EsPosicion)
        return;
    g.setTextMatrix(0, 0, QStringLiteral("POSICION"));
    // Without lots, column 1 stays in the grid at zero width, so columns 2 to 4 keep their
    // indexes.
    if (EsPosicionYLote)
        g.setTextMatrix(0, 1, QStringLiteral("LOTE"));
    else
        g.setColWidth(1, 0);
    g.setTextMatrix(0, 2, QStringLiteral("UNIDAD"));
    g.setTextMatrix(0, 3, QStringLiteral("DISPONIBLE"));
    g.setTextMatrix(0, 4, QStringLiteral("CANT."));
    g.setColAlignment(0, flex::flexAlignCenterTop);
    g.setColAlignment(1, flex::flexAlignCenterTop);
}

void ReglasLoteyPosicion::VerificaAnteriores()
{
    QStringList posiciones, cantidades, lotes;
    // The previous lists are decomposed only when the dialog restores an earlier spread; otherwise
    // the three lists stay empty.
    if (v.EsConsultaDePosicionLote)
        ListaPipe::DescomponePosicionCantidad(v.PosicionesAnteriores, v.LotesAnteriores, posiciones, cantidades,
                                              lotes);

    const bool conLote = EsPosicionYLote;
    // Position rows are read when any of the three flags is set. The depot-level row below is read
    // in every case.
    const bool carga = EsPosicionYLote || v.EsConsultaDePosicionLote || v.EsPosicion;
    DB_Dll& db = ModGlobal::gDB();
    const QString deposito = Lit(Utilidades::RellenaCodigo(v.Deposito, 4));
    const QString articulo = Lit(Utilidades::RellenaCodigo(v.Articulo, 25));
    // Balances are kept in their base unit; the grid shows them in the line's unit.
    QString unidad = Utilidades::RellenaCodigo(v.IUNIDAD, 4);
    if (carga) {
        // Balances that could not be read end the loading here: nothing is
        // proposed on what they would have held.
        AdoRecordset rs;
        db.AbrirLectura(QStringLiteral("SELECT AC_SALDOSLAYOUT.idposicion, ")
                            + (conLote ? QStringLiteral("AC_SALDOSLAYOUT.nrolote, ") : QString())
                            + QStringLiteral("AC_SALDOSLAYOUT.idunidadbase, isnull(AC_SALDOSLAYOUT.saldo, 0) AS "
                                             "disponible FROM AC_SALDOSLAYOUT with(nolock) INNER JOIN MA_POSICIONES "
                                             "with(nolock) ON AC_SALDOSLAYOUT.iddeposito = MA_POSICIONES.iddeposito "
                                             "AND AC_SALDOSLAYOUT.idposicion = MA_POSICIONES.idposicion WHERE "
                                             "AC_SALDOSLAYOUT.iddeposito = ")
                            + deposito + QStringLiteral(" AND AC_SALDOSLAYOUT.idarticulo = ") + articulo
                            + QStringLiteral(" AND AC_SALDOSLAYOUT.saldo > 0 ORDER BY AC_SALDOSLAYOUT.nrolote, "
                                             "MA_POSICIONES.ordeningreso, AC_SALDOSLAYOUT.idposicion"),
                        rs);
        // Each balance row starts with quantity 0. Its available amount is converted from the
        // record's base unit into the line's unit, both padded to four characters.
        while (!rs.EOF_()) {
            const int f = g.Rows();
            g.setRows(f + 1);
            g.setTextMatrix(f, 0, vb::Trim(Utilidades::NzTexto(rs.Valor(QStringLiteral("idposicion")))));
            if (conLote)
                g.setTextMatrix(f, 1, vb::Trim(Utilidades::NzTexto(rs.Valor(QStringLiteral("nrolote")))));
            g.setTextMatrix(f, 2, v.IUNIDAD);
            const QString base = Utilidades::RellenaCodigo(Utilidades::NzTexto(rs.Valor(QStringLiteral("idunidadbase"))), 4);
            const double disponible = Utilidades::ADouble(rs.Valor(QStringLiteral("disponible")));
            g.setTextMatrix(f, 3, celda::Escribe(Stock::ConvierteCantidadDesdeUnidad(v.Articulo, unidad, disponible, base)));
            g.setTextMatrix(f, 4, QStringLiteral("0"));
            rs.MoveNext();
        }
        db.CierraRecordset(rs);
    }

    // The balance held without a position, every unit of it converted into
    // the line's unit like the position rows.
    AdoRecordset rs;
    db.AbrirLectura(QStringLiteral("SELECT isnull(SALDO, 0) AS SALDO, IDUNIDADBASE FROM AC_SALDOSLAYOUT with(nolock) "
                                   "WHERE IDDEPOSITO = ")
                        + deposito + QStringLiteral(" AND IDARTICULO = ") + articulo
                        + QStringLiteral(" AND idposicion is null"),
                    rs);
    // All records without a position are summed after each is converted, and the row is added only
    // when at least one record exists. A saldo of 0 still gives a row.
    bool hay = false;
    double saldo = 0;
    while (!rs.EOF_()) {
        hay = true;
        const QString base = Utilidades::RellenaCodigo(Utilidades::NzTexto(rs.Valor(QStringLiteral("IDUNIDADBASE"))), 4);
        saldo += Stock::ConvierteCantidadDesdeUnidad(v.Articulo, unidad,
                                                     Utilidades::ADouble(rs.Valor(QStringLiteral("SALDO"))), base);
        rs.MoveNext();
    }
    db.CierraRecordset(rs);
    if (hay) {
        const int f = g.Rows();
        g.setRows(f + 1);
        g.setTextMatrix(f, 0, QStringLiteral("DEPOSITO ") + v.Deposito);
        g.setTextMatrix(f, 3, celda::Escribe(saldo));
        g.setTextMatrix(f, 4, QStringLiteral("0"));
        mFilaDeposito = f;
    }

    // The restore replaces the proposal: after it the method returns without calling
    // ProponeCantidades.
    if (v.EsConsultaDePosicionLote) {
        // Every decomposed item except the last is restored; with three positions n is 2, and with
        // an empty list n is 0.
        const int n = qMax(0, int(posiciones.size()) - 1);
        for (int i = 0; i < n; ++i) {
            // The restore stops at the first item without its lot.
            if (EsPosicionYLote && i >= lotes.size())
                break;
            const QString p = posiciones.at(i);
            for (int f = 1; f < g.Rows(); ++f) {
                bool coincide;
                // An empty position is the depot row, the key Acepta writes for it. A named
                // position never matches the depot row and needs the lot too when lots apply.
                // Items that match no row are dropped.
                if (p.isEmpty())
                    coincide = f == mFilaDeposito;
                else
                    coincide = f != mFilaDeposito && g.TextMatrix(f, 0).compare(p, Qt::CaseInsensitive) == 0
                               && (!EsPosicionYLote
                                   || g.TextMatrix(f, 1).compare(lotes.value(i), Qt::CaseInsensitive) == 0);
                if (coincide) {
                    g.setTextMatrix(f, 4, cantidades.value(i));
                    break;
                }
            }
        }
        return;
    }
    if (v.EsPosicion)
        ProponeCantidades();
}

void ReglasLoteyPosicion::ProponeCantidades()
{
    // Hands the requested quantity, the available column 3 and the quantity column 4 to the shared
    // proposal.
    reglas::ProponeCantidades(g, v.Cantidad1, 3, 4);
}

double ReglasLoteyPosicion::SumaFilas(int MenosCual) const
{
    return reglas::SumaColumna(g, 4, MenosCual);
}

bool ReglasLoteyPosicion::ValidaCantidadCantidadPedida() const
{
    // An exact comparison of doubles: the quantities typed must add up to Cantidad1 precisely.
    return SumaFilas(-1) == v.Cantidad1;
}

bool ReglasLoteyPosicion::CampoValida(CajaTexto& Texto)
{
    mError = false;
    const QString texto = vb::Trim(Texto.Text());
    auto rechaza = [&](const QString& mensaje) { return reglas::Rechaza(mError, mensaje); };
    // Only the quantity column carries the "Cantidad" data field, which Ajustes sets. An empty
    // text counts as 0 and passes; a negative value, a non-number, or more than the current row's
    // available amount is refused.
    if (vb::Trim(Texto.DataField()).compare(QLatin1String("Cantidad"), Qt::CaseInsensitive) == 0) {
        if (celda::Lee(texto) < 0)
            return rechaza(QStringLiteral("La Cantidad no puede ser Menor a Cero"));
        if (!texto.isEmpty() && !vb::IsNumeric(texto))
            return rechaza(QStringLiteral("Debe Ingresar un Valor Numérico."));
        const double cant = texto.isEmpty() ? 0 : vb::CDbl(texto);
        if (cant > celda::Lee(g.TextMatrix(g.Row(), 3)))
            return rechaza(QStringLiteral("No hay disponible para esa posicion"));
        return true;
    }
    if (g.Row() == 1) {
        g.setText(texto);
        reglas::CompletaTodoIgual(g, 2);
    }
    return true;
}

bool ReglasLoteyPosicion::Acepta()
{
    // A sum that differs from the request goes to AjustaCantidad, and the accept stops when that
    // call returns false.
    if (!ValidaCantidadCantidadPedida()
        && !reglas::AjustaCantidad(v.Cantidad1, SumaFilas(-1), MostrarForm,
                                   QStringLiteral("La suma de cantidades informadas es Menor a la cantidad solicitada ")))
        return false;
    if (!v.EsPosicion)
        return true;
    // Each list opens with a bar and each kept row adds one item and a bar. A position P1 with 2
    // and the depot row with 3 give "|P1*2|*3|", and the lots "|L1||".
    QString posiciones = QStringLiteral("|");
    QString lotes = QStringLiteral("|");
    for (int f = 1; f < g.Rows(); ++f) {
        const QString cant = vb::Trim(g.TextMatrix(f, 4));
        // Rows left empty or at "0" are not written.
        if (cant.isEmpty() || cant == QLatin1String("0"))
            continue;
        // A position or lot holding a bar or a line end would corrupt the line's lists.
        for (const auto& [col, que] : {std::pair{0, QStringLiteral("La posición")}, std::pair{1, QStringLiteral("El lote")}}) {
            // The depot row's column 0 holds its label, not a position, so only its lot is
            // checked.
            if (col == 0 && f == mFilaDeposito)
                continue;
            const QString aviso = ItemLista::Aviso(que, vb::Trim(g.TextMatrix(f, col)), f);
            if (!aviso.isEmpty()) {
                g.MueveA(f, col);
                return reglas::Rechaza(mError, aviso);
            }
        }
        const QString clave = f == mFilaDeposito ? QString() : vb::Trim(g.TextMatrix(f, 0));
        posiciones += clave + QLatin1Char('*') + cant + QLatin1Char('|');
        lotes += vb::Trim(g.TextMatrix(f, 1)) + QLatin1Char('|');
    }
    v.Posiciones = posiciones;
    // Lots are written back only when the article has both positions and lots.
    if (EsPosicionYLote)
        v.Lotes = lotes;
    return true;
}

void ReglasLoteyPosicion::Toolbar(int boton)
{
    if (boton == 1 || boton == 2) {
        // Buttons 1 and 2 act only from the quantity column. They copy the current cell (1) or 0
        // (2) into every row below it; the rows above are kept.
        if (g.Col() != 4)
            return;
        const QString valor = boton == 1 ? vb::Trim(g.Text()) : QStringLiteral("0");
        for (int f = g.Row() + 1; f < g.Rows(); ++f)
            g.setTextMatrix(f, 4, valor);
        return;
    }
    if (boton == 3) {
        // Button 3 clears every quantity and proposes again from scratch.
        g.setRow(0);
        for (int f = 1; f < g.Rows(); ++f)
            g.setTextMatrix(f, 4, QStringLiteral("0"));
        ProponeCantidades();
        if (g.Rows() > 1)
            g.MueveA(g.Rows() - 1, 4);
    }
}

AjustesEditorGrilla ReglasLoteyPosicion::Ajustes()
{
    AjustesEditorGrilla a;
    // Only the quantity column (4) can be edited.
    a.Rechaza = [](int, int col) { return col < 4; };
    a.Propiedades = [](CajaTexto& e, int col) {
        if (col == 4) {
            e.setDataField(QStringLiteral("Cantidad"));
            // Column 4 gets the "Cantidad" data field, so CampoValida runs its numeric checks on
            // it.
            e.setMaxLength(0);
            e.setTag(QString());
        }
    };
    a.CampoValida = [this](CajaTexto& e) { return CampoValida(e); };
    a.ColumnaEnter = [] { return 4; };
    a.TrasEnter = [this] {
        if (EsPosicionYLote)
            g.setCol(4);
    };
    a.OtraColumna = [this] {
        if (EsPosicionYLote)
            g.setCol(g.Col() + 1);
    };
    return a;
}
