/*
 * Checks, and where needed completes, the value of one header box or detail-grid editor of a
 * receiving report when the operator leaves it. CampoValida runs the rule inside a retry step, and
 * Regla picks the rule by the box's data field, matched without regard to case. Each refusal sets
 * mError, shows a critical box and throws Rechazo, which CampoValida catches, so a rule stops at
 * its first refusal. Detail rules write into the per-line grid and record each row's worked-out
 * quantity in CantidadesDeVenta. Consolida then copies the article's total onto its row of the
 * second grid.
 */
#include "posting/ValidacionCampo.h"

#include "data/DB_Dll.h"
#include "engine/ClsCmnCptes.h"
#include "numbering/ast.h"
#include "platform/AdoRecordset.h"
#include "platform/FalloDeLectura.h"
#include "platform/CajaTexto.h"
#include "platform/ConfiguracionRegional.h"
#include "platform/MSFlexGrid.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/ContextoRecepcion.h"
#include "posting/DialogosLinea.h"
#include "posting/LotesVencimiento.h"
#include "posting/GrillasDetalle.h"
#include "startup/ModGlobal.h"

#include <QDate>
#include <QLabel>

using G = GrillasDetalle;

namespace {

// A refusal already told to the operator ends the rule.
struct Rechazo {};

// Case-insensitive equality against an ASCII literal, used to match data-field names however the
// form spells them.
bool Es(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Non-numeric text and text that fails the currency conversion come back unchanged. A number is
// made whole, its absolute value is padded with leading zeros to the given width and the sign is
// put back. For example, "12" at 4 digits becomes "0012" and "-5" becomes "-0005". A value already
// wider than the width is kept whole, because rightJustified is not asked to truncate.
QString Relleno(const QString& t, int digitos)
{
    if (!vb::IsNumeric(t))
        return t;
    try {
        const Moneda m = vb::CCur(t);
        const long long n = m.aEntero();
        QString s = QString::number(n < 0 ? -n : n).rightJustified(digitos, QLatin1Char('0'));
        return n < 0 ? QLatin1Char('-') + s : s;
    } catch (const ErrVB&) {
        return t;
    }
}

// Today's date as text, written into the header's FECHA box once a supplier is accepted.
QString Hoy()
{
    return Utilidades::NzTexto(QDate::currentDate());
}

} // namespace

// Returns nothing for non-numeric text. Numeric text goes through MonedaDeTexto, so a caller tests
// the result before using it.
std::optional<Moneda> ValidacionCampo::Cantidad(const QString& Texto)
{
    if (!vb::IsNumeric(Texto))
        return std::nullopt;
    return Utilidades::MonedaDeTexto(Texto);
}

// Numeric text gets the too-large message. Callers show it only after Cantidad has refused the
// text, so this covers numbers MonedaDeTexto could not hold.
QString ValidacionCampo::AvisoCantidad(const QString& Texto)
{
    if (!vb::IsNumeric(Texto))
        return QStringLiteral("Debe Ingresar un Valor Numérico.");
    return QStringLiteral("El número ") + vb::Trim(Texto)
           + QStringLiteral(" es demasiado grande para una cantidad (como máximo 922.337.203.685.477).");
}

// A counter held in the shared context, so renumbering attempts accumulate across saves until
// ReglaLetra resets it at its limit.
int ValidacionCampo::Renumeraciones() const
{
    return *c.mRenumeraciones;
}

// mError is set before the box and the throw, so the refusal is recorded even though the throw
// unwinds past the rest of the rule.
void ValidacionCampo::Rechaza(const QString& mensaje)
{
    *c.mError = true;
    Operador::actual().MsgBox(mensaje, vb::vbCritical | vb::vbOKOnly, QStringLiteral("Aviso al operador..."));
    throw Rechazo{};
}

// Prefixes the message with the row's line reference only when the context supplies LineaDeFila.
void ValidacionCampo::RechazaLinea(int fila, const QString& mensaje)
{
    Rechaza(c.LineaDeFila ? G::ConLinea(mensaje, c.LineaDeFila(fila)) : mensaje);
}

// mError is cleared first, so a refusal from an earlier box does not carry over into this check.
void ValidacionCampo::CampoValida(CajaTexto& Texto)
{
    *c.mError = false;
    // Reintentar runs the rule again; any other answer leaves the value refused, as does a failure
    // already answered at the lock's box (or told where the read failed), with no second box: a rule
    // cut short by an error never counts as accepted.
    PasoConReintento r([](const ErrVB& e) {
        // Only a retry answer is kept; every other answer becomes cancel, which leaves the value
        // refused.
        const int respuesta = FalloDeLectura::Respuesta(e, QVariant(), QStringLiteral("CAMPO_VALIDA"));
        return respuesta == vb::vbRetry ? respuesta : int(vb::vbCancel);
    });
    r.DejaTrasLecturaFallida();
    const bool validada = r.Ejecuta({[&] {
        const QString t = vb::Trim(Texto.Text());
        const QString f = vb::Trim(Texto.DataField());
        try {
            // Any field whose name is found inside this text, such as IdLista or Nombre, is
            // refused when left empty, before its own rule runs.
            if (!f.isEmpty() && vb::InStr(QStringLiteral("IdLista , Nombre"), f) > 0 && t.isEmpty())
                Rechaza(QStringLiteral("Se debe informar el Campo: ") + f);
            Regla(Texto, f, t);
        } catch (const Rechazo&) {
        }
    }});
    // A step that ended through an error rather than a retry counts as refused.
    if (!validada)
        *c.mError = true;
}

void ValidacionCampo::Regla(CajaTexto& Texto, const QString& f, const QString& t)
{
    // A field not listed here is accepted with no check at all.
    if (Es(f, "SUCURSAL") || Es(f, "SUC"))
        ReglaRelleno(Texto, t, 4);
    else if (Es(f, "NUMERO") || Es(f, "NRO"))
        ReglaRelleno(Texto, t, 8);
    else if (Es(f, "LETRA"))
        ReglaLetra();
    else if (Es(f, "CUENTA"))
        ReglaCuenta(Texto, t);
    else if (Es(f, "Fecha"))
        ReglaFecha(t);
    else if (Es(f, "IdDeposito"))
        ReglaDeposito(t);
    else if (Es(f, "Cantidad"))
        ReglaCantidad(Texto, t);
    else if (Es(f, "CantidadUds"))
        ReglaCantidadUds(Texto, t);
    else if (Es(f, "AuxCoeficiente"))
        ReglaCoeficiente(t);
}

// ---- header ----

void ValidacionCampo::ReglaRelleno(CajaTexto& Texto, const QString& t, int digitos)
{
    // For example, branch "7" becomes "0007" and number "123" becomes "00000123".
    Texto.setText(Relleno(t, digitos));
}

// Looks for a stock row of type IR whose id is branch, number and letter joined. Padded by the
// earlier rules, this gives a 13-character key, such as "0001" + "00000123" + "A".
bool ValidacionCampo::InformeExiste(const QString& s, const QString& n, const QString& l) const
{
    // A number whose stored rows could not be read is not a free one: the rule's error box decides.
    return ModGlobal::gDB().ExisteLeido(
        QStringLiteral("V_MV_STOCK"), QString(), QString(), nullptr, 8,
        QStringLiteral(" TC = 'IR' AND IDCOMPROBANTE = ") + DB_Dll::SQLValue(s + n + l, QStringLiteral("'")), true);
}

void ValidacionCampo::ReglaLetra()
{
    QString s = c.Texto(QStringLiteral("SUCURSAL"));
    QString n = c.Texto(QStringLiteral("NUMERO"));
    QString l = c.Texto(QStringLiteral("LETRA"));
    if (InformeExiste(s, n, l)) {
        // Outside a save the operator chooses. Yes loads the existing report for viewing and
        // returns without checking the numbering; No refuses the value.
        if (!*c.mGrabando) {
            const int r = Operador::actual().MsgBox(
                QStringLiteral("El Comprobante ya existe.\r\n¿Desea cargar los datos para su visualización?"),
                vb::vbQuestion | vb::vbYesNo, QStringLiteral("ATENCIÓN"));
            if (r == vb::vbYes) {
                if (c.CargaIRParaVisualizar)
                    c.CargaIRParaVisualizar();
                return;   // the viewer's own refusal stays in mError
            }
            Rechaza(QStringLiteral("Comprobante ya ingresado!!!"));
        }
        // While saving a taken number moves on to the next free one, a
        // bounded number of times.
        for (;;) {
            // Each pass asks for a new number, counts the attempt and reads the three boxes again.
            // At kLimiteRenumeraciones the counter goes back to zero before the refusal, so the
            // next save starts counting afresh.
            if (c.AsignaNumeracion)
                c.AsignaNumeracion();
            ++(*c.mRenumeraciones);
            if (*c.mRenumeraciones >= kLimiteRenumeraciones) {
                *c.mRenumeraciones = 0;
                Rechaza(QStringLiteral("Comprobante ya ingresado, cambien la numeracion y vuelva a intentarlo!!!"));
            }
            s = c.Texto(QStringLiteral("SUCURSAL"));
            n = c.Texto(QStringLiteral("NUMERO"));
            l = c.Texto(QStringLiteral("LETRA"));
            if (!InformeExiste(s, n, l))
                break;
        }
    }
    // A number that was free, or was made free by the loop, must still fit the configured point of
    // sale and numbering.
    ValidaNumeroNuevo(s, n, l);
}

bool ValidacionCampo::ValidaNumeroNuevo(const QString& s, const QString& n, const QString& l)
{
    QString propuesto;
    // Checks that the branch and letter belong to the IR voucher configuration of the current
    // business unit.
    if (!ast::ValidaPuntoVenta(QStringLiteral("IR"), s, l, propuesto, 0, ModGlobal::gUNegocio))
        Rechaza(QStringLiteral("El punto de venta informado no corresponde con la configuración del comprobante "
                               "ingresado.\r\nVerifique las Tablas de Comprobantes"));
    QString letra = l;
    QString mensaje;
    // The number is checked against the date in the header's Fecha box; the refusal text is
    // whatever the check wrote into mensaje.
    if (!ast::ValidaNumeroComprobante(QStringLiteral("IR"), s, n, letra, mensaje, c.Texto(QStringLiteral("Fecha"))))
        Rechaza(mensaje);
    // Returns true whenever it returns at all, because every refusal throws.
    return true;
}

// A supplier is sought first by CODIGO, then by CODIGOOPCIONAL. When only the optional code
// matches, the box is rewritten with the supplier's main CODIGO. The label shows razon_social, and
// FECHA is reset to today whenever a supplier is accepted.
void ValidacionCampo::ReglaCuenta(CajaTexto& Texto, const QString& t)
{
    // The name follows its box: no supplier, no name.
    if (t.isEmpty()) {
        if (c.lblProv)
            c.lblProv->setText(QStringLiteral("..."));
        return;
    }
    DB_Dll& db = ModGlobal::gDB();
    AdoRecordset rs;
    // A supplier that could not be looked up is refused by the rule's error box, not as missing.
    const auto busca = [&](const QString& campo) {
        try {
            return db.ExisteLeido(QStringLiteral("VT_PROVEEDORES"), t, campo, &rs, 8, QString(), true);
        } catch (const ErrVB&) {
            if (c.lblProv)
                c.lblProv->setText(QStringLiteral("..."));
            // The label is reset and the error rethrown to the retry step, so a failed read is
            // answered there rather than as an unknown supplier.
            throw;
        }
    };
    if (!busca(QStringLiteral("CODIGO"))) {
        if (!busca(QStringLiteral("CODIGOOPCIONAL"))) {
            if (c.lblProv)
                c.lblProv->setText(QStringLiteral("..."));
            db.CierraRecordset(rs);
            Rechaza(QStringLiteral("El proveedor ingresado no existe!!!"));
        }
        Texto.setText(vb::Trim(Utilidades::NzTexto(rs.Valor(QStringLiteral("CODIGO")))));
    }
    if (c.lblProv)
        c.lblProv->setText(Utilidades::NzTexto(rs.Valor(QStringLiteral("razon_social"))));
    db.CierraRecordset(rs);
    c.setTexto(QStringLiteral("FECHA"), Hoy());
}

// An empty date and an unreadable date are refused with different messages.
void ValidacionCampo::ReglaFecha(const QString& t)
{
    if (t.isEmpty())
        Rechaza(QStringLiteral("Debe Ingresar una Fecha!!!"));
    if (!vb::IsDate(t))
        Rechaza(QStringLiteral("Debe Ingresar un Formato de Fecha Válido!!!"));
}

void ValidacionCampo::ReglaDeposito(const QString& t)
{
    if (t.isEmpty())
        Rechaza(QStringLiteral("Debe ingresar un depósito!!!"));
    DB_Dll& db = ModGlobal::gDB();
    AdoRecordset rs;
    bool hallado = false;
    try {
        // The typed code is padded to 4 characters before the lookup, and the depot label shows
        // the row's Descripcion.
        hallado = db.ExisteLeido(QStringLiteral("V_TA_DEPOSITO"), Utilidades::RellenaCodigo(t, 4),
                                 QStringLiteral("IDDEPOSITO"), &rs, 8, QString(), true);
    } catch (const ErrVB&) {
        // Refused by the rule's error box, not as a depot that does not exist.
        if (c.LblDescDeposito)
            c.LblDescDeposito->setText(QStringLiteral("..."));
        throw;
    }
    if (!hallado) {
        db.CierraRecordset(rs);
        if (c.LblDescDeposito)
            c.LblDescDeposito->setText(QStringLiteral("..."));
        Rechaza(QStringLiteral("El depósito ingresado no existe!!!"));
    }
    if (c.LblDescDeposito)
        c.LblDescDeposito->setText(Utilidades::NzTexto(rs.Valor(QStringLiteral("Descripcion"))));
    db.CierraRecordset(rs);
}

// ---- detail grid ----

bool ValidacionCampo::EsEditorDetalle(const CajaTexto& Texto) const
{
    // Compares identity when the context knows the editor; otherwise it falls back to the object's
    // name, compared without regard to case.
    if (c.txtEdit1)
        return &Texto == c.txtEdit1;
    return Texto.objectName().compare(QLatin1String("txtEdit1"), Qt::CaseInsensitive) == 0;
}

// An empty cell skips every check and only consolidates with a default Moneda. Zero sets the
// sale-unit quantity to 0 and records the row. A positive value typed in the detail editor may
// open the line dialogs and work out the sale units; a value from any other box only consolidates.
void ValidacionCampo::ReglaCantidad(CajaTexto& Texto, const QString& t)
{
    MSFlexGrid& g = *c.MSFlexGrid1;
    const int fila = g.Row();
    Moneda v;
    if (!t.isEmpty()) {
        const auto leida = Cantidad(t);
        if (!leida)
            RechazaLinea(fila, AvisoCantidad(t));
        // Safe to dereference, because RechazaLinea throws when the text was refused.
        v = *leida;
        if (v < Moneda(0))
            RechazaLinea(fila, QStringLiteral("La cantidad no puede ser menor a 0."));
        if (v == Moneda(0)) {
            g.setTextMatrix(fila, G::cCantUdVta, QStringLiteral("0"));
            c.CantidadesDeVenta.insert(fila, t);
        } else if (EsEditorDetalle(Texto)) {
            bool dialogos = true;
            // More than the ordered quantity is refused unless the line is in the global KG unit.
            // An accepted KG overrun then skips the lot, serial and size dialogs.
            if (v > Utilidades::ACurrency(g.TextMatrix(fila, G::cPedido))) {
                if (!G::Iguales(g.TextMatrix(fila, G::cUD), vb::Trim(ModGlobal::gUnidadDeMedidaKG)))
                    RechazaLinea(fila, QStringLiteral("La cantidad definida no puede superar a la cantidad "
                                                      "establecida en la Orden de Compra."));
                dialogos = false;
            }
            if (dialogos && !c.SinDialogosDeLinea)
                DialogosDeLinea(fila, v);
            UnidadesDeVenta(fila, t, v, *c.mGrabando);
        }
    }
    Consolida(v);
}

// cNroLote holds the expiry date alone (yyyyMMdd) for a perishable line without lots, or lots
// combined with the date through LotesVencimiento. A size line reuses cNroLote for sizes and
// cNroSerie for their quantities. Returns true whenever it returns, because refusals throw.
bool ValidacionCampo::DialogosDeLinea(int fila, const Moneda& v)
{
    MSFlexGrid& g = *c.MSFlexGrid1;
    const bool lote = G::Bandera(g.TextMatrix(fila, G::cPideLote));
    const bool serie = G::Bandera(g.TextMatrix(fila, G::cPideSerie));
    const bool perecedero = G::Bandera(g.TextMatrix(fila, G::cPerecedero));
    const bool talle = G::Bandera(g.TextMatrix(fila, G::cPideTalle));

    // A perishable line with lots or serials keeps its date with the lots.
    const bool conLotes = serie || lote;
    QString vencimiento;
    if (perecedero) {
        const QString actual = conLotes ? LotesVencimiento::Fecha(g.TextMatrix(fila, G::cNroLote))
                                        : g.TextMatrix(fila, G::cNroLote);
        QString despacho = actual;
        // The stored yyyyMMdd text is reshaped to dd/MM/yyyy before the expiry dialog opens.
        if (!vb::Trim(actual).isEmpty())
            despacho = vb::Right(actual, 2) + QLatin1Char('/') + vb::Mid(actual, 5, 2) + QLatin1Char('/') + vb::Left(actual, 4);
        const QString fecha = DialogosLinea::actual().Vencimiento(despacho, G::ArticuloDeFila(g, fila));
        if (!vb::IsDate(fecha))
            RechazaLinea(fila, QStringLiteral("Fecha de Vencimiento incorrecta"));
        const QDate d = vb::CDate(fecha).date();
        vencimiento = d.toString(QStringLiteral("yyyyMMdd"));
        if (!conLotes)
            g.setTextMatrix(fila, G::cNroLote, vencimiento);
    }
    if (serie || lote) {
        QString serieNvo;
        QString loteNvo;
        const QString lotesAnt = perecedero ? LotesVencimiento::Lotes(g.TextMatrix(fila, G::cNroLote))
                                            : g.TextMatrix(fila, G::cNroLote);
        // The lot dialog is asked for lots whenever the line is perishable, even without lot
        // tracking, so the date has lots to sit beside.
        c.mCmnCptes().PideSerieLote(g.TextMatrix(fila, G::cCodigo), v.aDouble(), g.TextMatrix(fila, G::cNroSerie),
                                    lotesAnt, serieNvo, loteNvo, serie, lote || perecedero, false,
                                    c.Texto(QStringLiteral("IdDeposito")));
        if (perecedero && !LotesVencimiento::AvisoLoteLargo(loteNvo).isEmpty())
            RechazaLinea(fila, LotesVencimiento::AvisoLoteLargo(loteNvo));
        g.setTextMatrix(fila, G::cNroSerie, serieNvo);
        g.setTextMatrix(fila, G::cNroLote, perecedero ? LotesVencimiento::Combina(loteNvo, vencimiento) : loteNvo);
    }
    if (talle) {
        QString talles = g.TextMatrix(fila, G::cNroLote);
        QString cantidades = g.TextMatrix(fila, G::cNroSerie);
        DialogosLinea::actual().Talles(talles, cantidades, v.aDouble(), g.TextMatrix(fila, G::cCodigo), false,
                                       G::ArticuloDeFila(g, fila));
        g.setTextMatrix(fila, G::cNroLote, talles);
        g.setTextMatrix(fila, G::cNroSerie, cantidades);
    }
    return true;
}

// Only rows whose units were already worked out are revisited. A cell still equal to the recorded
// quantity, or empty, unreadable or negative, is left as it is without any message.
void ValidacionCampo::DerivaDeLaCelda(int fila)
{
    MSFlexGrid& g = *c.MSFlexGrid1;
    const auto hecha = c.CantidadesDeVenta.constFind(fila);
    if (hecha == c.CantidadesDeVenta.constEnd())
        return;   // never worked out: the posting converts the quantity itself
    const QString t = vb::Trim(g.TextMatrix(fila, G::cCantidad));
    if (*hecha == t)
        return;
    const auto leida = Cantidad(t);
    if (t.isEmpty() || !leida || *leida < Moneda(0))
        return;
    if (*leida == Moneda(0)) {
        g.setTextMatrix(fila, G::cCantUdVta, QStringLiteral("0"));
        c.CantidadesDeVenta.insert(fila, t);
    } else {
        // As typed: the sale units follow the quantity, not the other way round.
        UnidadesDeVenta(fila, t, *leida, false);
    }
    Consolida(*leida);
}

// When the sale unit equals the line unit, the coefficient becomes 1 and the sale quantity is the
// typed text. With "*", outside a save, the sale units are quantity × coefficient: 10 × 12 gives
// 120.00. While saving, the coefficient is instead recomputed as sale units / quantity.
void ValidacionCampo::UnidadesDeVenta(int fila, const QString& t, const Moneda& v, bool grabando)
{
    MSFlexGrid& g = *c.MSFlexGrid1;
    c.CantidadesDeVenta.insert(fila, t);
    const QString tipo = g.TextMatrix(fila, G::cTipoCoeficiente);
    if (G::Iguales(vb::Trim(g.TextMatrix(fila, G::cUdVta)), vb::Trim(g.TextMatrix(fila, G::cUD)))) {
        g.setTextMatrix(fila, G::cUdsXBl, QStringLiteral("1"));
        g.setTextMatrix(fila, G::cCantUdVta, t);
        return;
    }
    const Moneda uds = Utilidades::ACurrency(g.TextMatrix(fila, G::cCantUdVta));
    const Moneda coef = Utilidades::ACurrency(g.TextMatrix(fila, G::cUdsXBl));
    auto dos = [](double x) { return ModGlobal::FmtMoneda(Moneda::desdeDouble(x).aTexto(), 2, false); };
    // The division by v is reached only for a non-zero quantity, because both callers handle 0
    // before coming here.
    if (tipo == QLatin1String("*")) {
        if (grabando)
            g.setTextMatrix(fila, G::cUdsXBl, dos(uds.aDouble() / v.aDouble()));
        else
            g.setTextMatrix(fila, G::cCantUdVta, dos(v.aDouble() * coef.aDouble()));
    } else if (tipo == QLatin1String("/")) {
        // The direct equivalence divides: sale units = quantity / coefficient.
        if (grabando) {
            // With "/", outside a save, 10 / 4 gives 2.50 sale units. While saving, the
            // coefficient becomes quantity / sale units. A zero divisor leaves the cell unchanged.
            if (uds != Moneda(0))
                g.setTextMatrix(fila, G::cUdsXBl, dos(v.aDouble() / uds.aDouble()));
        } else if (coef != Moneda(0)) {
            g.setTextMatrix(fila, G::cCantUdVta, dos(v.aDouble() / coef.aDouble()));
        }
    }
    // Without an equivalence the sale-unit quantity stays as typed (the
    // posting converts the line itself while it is 0).
}

// The total is the new value of the current row plus the quantities of the other type-A rows of
// the first grid with the same code and unit. For example, 5 here and 3 on another row give 8.
// Only the first matching type-A row of the second grid receives the total; when none matches,
// nothing is written.
void ValidacionCampo::Consolida(const Moneda& v)
{
    MSFlexGrid& g1 = *c.MSFlexGrid1;
    MSFlexGrid& g2 = *c.MSFlexGrid2;
    const int r = g1.Row();
    const QString codigo = vb::Trim(g1.TextMatrix(r, G::cCodigo));
    const QString unidad = vb::Trim(g1.TextMatrix(r, G::cUD));
    Moneda total = v;
    const int filas1 = g1.Rows();
    for (int i = 1; i < filas1; ++i) {
        if (i != r && G::Iguales(vb::Trim(g1.TextMatrix(i, G::cCodigo)), codigo)
            && G::Iguales(vb::Trim(g1.TextMatrix(i, G::cUD)), unidad)
            && G::Iguales(g1.TextMatrix(i, G::cTipo), QStringLiteral("A")))
            total += Utilidades::ACurrency(g1.TextMatrix(i, G::cCantidad));
        // Lets the operator's pending events run between rows of a long grid.
        Operador::actual().ProcesaEventos();
    }
    const int filas2 = g2.Rows();
    for (int i = 1; i < filas2; ++i) {
        if (G::Iguales(vb::Trim(g2.TextMatrix(i, G::kCodigo)), codigo)
            && G::Iguales(vb::Trim(g2.TextMatrix(i, G::kUD)), unidad)
            && G::Iguales(g2.TextMatrix(i, G::kTipo), QStringLiteral("A"))) {
            g2.setTextMatrix(i, G::kCantidad, total.aTexto());
            break;
        }
        Operador::actual().ProcesaEventos();
    }
}

// The quantity cell must already hold a value above 0, and the typed sale units must be above 0.
// Only the detail editor updates the row, and it records the cell's quantity so DerivaDeLaCelda
// leaves these units alone.
void ValidacionCampo::ReglaCantidadUds(CajaTexto& Texto, const QString& t)
{
    MSFlexGrid& g = *c.MSFlexGrid1;
    const int fila = g.Row();
    const auto leida = Cantidad(t);
    if (!leida)
        Rechaza(AvisoCantidad(t));
    const Moneda cantidad = Utilidades::ACurrency(g.TextMatrix(fila, G::cCantidad));
    if (cantidad <= Moneda(0))
        Rechaza(QStringLiteral("Debe confirmar la cantidad ingresada."));
    const Moneda v = *leida;
    if (v <= Moneda(0))
        Rechaza(QStringLiteral("La cantidad debe ser mayor a 0."));
    if (!EsEditorDetalle(Texto))
        return;
    // The sale units typed are now those of the quantity the cell holds.
    c.CantidadesDeVenta.insert(fila, vb::Trim(g.TextMatrix(fila, G::cCantidad)));
    auto dos = [](double x) { return ModGlobal::FmtMoneda(Moneda::desdeDouble(x).aTexto(), 2, false); };
    const QString tipo = g.TextMatrix(fila, G::cTipoCoeficiente);
    // Same units give 1. With "/", the coefficient is quantity / units. Any other type divides
    // units by quantity: 120 units for 10 gives 12.00.
    if (G::Iguales(vb::Trim(g.TextMatrix(fila, G::cUdVta)), vb::Trim(g.TextMatrix(fila, G::cUD))))
        g.setTextMatrix(fila, G::cUdsXBl, QStringLiteral("1"));
    else if (tipo == QLatin1String("/"))
        g.setTextMatrix(fila, G::cUdsXBl, dos(cantidad.aDouble() / v.aDouble()));
    else
        g.setTextMatrix(fila, G::cUdsXBl, dos(v.aDouble() / cantidad.aDouble()));
}

// An empty value is accepted as it is, and 0 sets the sale units to 0. Any other value gives sale
// units = quantity × coefficient whatever the line's coefficient type: 10 × 2.5 gives 25.00.
void ValidacionCampo::ReglaCoeficiente(const QString& t)
{
    MSFlexGrid& g = *c.MSFlexGrid1;
    const int fila = g.Row();
    if (t.isEmpty())
        return;
    const auto leido = Cantidad(t);
    if (!leido)
        Rechaza(AvisoCantidad(t));
    const Moneda coef = *leido;
    if (coef < Moneda(0))
        Rechaza(QStringLiteral("La cantidad no puede ser menor a 0."));
    if (coef == Moneda(0)) {
        g.setTextMatrix(fila, G::cCantUdVta, QStringLiteral("0"));
        return;
    }
    const double cant = Utilidades::ACurrency(g.TextMatrix(fila, G::cCantidad)).aDouble();
    g.setTextMatrix(fila, G::cCantUdVta,
                    ModGlobal::FmtMoneda(Moneda::desdeDouble(cant * coef.aDouble()).aTexto(), 2, false));
}
