#include "posting/ValidacionInforme.h"

#include "data/DB_Dll.h"
#include "engine/ClsCmnCptes.h"
#include "engine/ItemLista.h"
#include "platform/CajaTexto.h"
#include "platform/FalloDeLectura.h"
#include "platform/MSFlexGrid.h"
#include "platform/Operador.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/ContextoRecepcion.h"
#include "posting/DialogosLinea.h"
#include "posting/EditorCelda.h"
#include "posting/LotesVencimiento.h"
#include "posting/GrillasDetalle.h"
#include "posting/ValidacionCampo.h"
#include "startup/ModGlobal.h"

#include <QDate>
#include <cmath>

using G = GrillasDetalle;

namespace {

// A valid yyyymmdd date.
bool FechaGuardada(const QString& texto)
{
    const QString t = vb::Trim(texto);
    return t.size() == 8 && QDate::fromString(t, QStringLiteral("yyyyMMdd")).isValid();
}

} // namespace

void ValidacionInforme::Avisa(const QString& mensaje)
{
    Operador::actual().MsgBox(mensaje, vb::vbCritical | vb::vbOKOnly, QStringLiteral("Aviso al operador..."));
}

bool ValidacionInforme::Falla(const QString& mensaje)
{
    *c.mError = true;
    Avisa(mensaje);
    return false;
}

QString ValidacionInforme::Linea(int r) const
{
    MSFlexGrid& g = *c.MSFlexGrid1;
    QString orden;
    for (int f = r; f >= 1 && orden.isEmpty(); --f)
        if (G::Iguales(g.TextMatrix(f, G::cTipo), QStringLiteral("CPTE")))
            orden = vb::Trim(g.TextMatrix(f, G::cNumero));
    return G::NombreLinea(G::ArticuloDeFila(g, r), orden);
}

QString ValidacionInforme::Incompleta(int r, const QString& que) const
{
    return QStringLiteral("No se grabó el Informe de Recepción: faltan ") + que + QStringLiteral(" de ") + Linea(r)
           + QStringLiteral(": deben informarse tantos como la cantidad ")
           + vb::Trim(c.MSFlexGrid1->TextMatrix(r, G::cCantidad)) + QStringLiteral(".");
}

QString ValidacionInforme::NoCoinciden(int r, int columna, bool perecedero) const
{
    const QString lista = c.MSFlexGrid1->TextMatrix(r, columna);
    const QString sucio = ItemLista::ItemConControl(lista);
    if (!sucio.isEmpty())
        return QStringLiteral("\"") + ItemLista::Visible(sucio) + QStringLiteral("\" contiene ")
               + ItemLista::Defecto(sucio);
    const QString q = vb::Trim(c.MSFlexGrid1->TextMatrix(r, G::cCantidad));
    const int dados = LotesVencimiento::LotesDados(lista, perecedero);
    if (dados == vb::CDbl(q))
        return QString();
    return QStringLiteral("se informaron ") + QString::number(dados) + QStringLiteral(" y la cantidad es ") + q;
}

bool ValidacionInforme::HayInforme()
{
    const DetalleCargado::Motivo motivo = c.Cargado.NoSeGraba(c.OrdenesMarcadas(), *c.mConsulta);
    if (motivo == DetalleCargado::Motivo::Ninguno)
        return true;
    *c.mError = true;
    // A report viewed is the one its header names; one the save stored or may have stored, its own.
    const QString informe = c.Cargado.Grabado() || c.Cargado.Retenido()
        ? c.Cargado.Informe()
        : c.Texto(QStringLiteral("SUCURSAL")) + c.Texto(QStringLiteral("NUMERO")) + c.Texto(QStringLiteral("LETRA"));
    Operador::actual().MsgBox(DetalleCargado::Mensaje(motivo, informe), vb::vbInformation,
                              QStringLiteral("Aviso al Operador"));
    return false;
}

bool ValidacionInforme::Datosvalidos()
{
    *c.mError = false;
    try {
        for (CajaTexto* caja : c.TxtFields) {
            if (!caja)
                continue;
            if (c.CampoValida)
                c.CampoValida(*caja);
            else
                mCampo.CampoValida(*caja);
            if (*c.mError)
                return false;
        }
        MSFlexGrid& g = *c.MSFlexGrid1;
        // A value still in the editor would reach its cell when the walk
        // leaves it, after that row was checked: it goes in first, as the
        // cell being left takes it (the box let go without its Validate, so
        // no rule runs on it mid-save).
        if (c.txtEdit1 && !c.txtEdit1->isHidden()) {
            c.txtEdit1->SueltaFoco();
            EditorCelda::Confirma(g, *c.txtEdit1);
        }
        const int filas = g.Rows();
        for (int r = 1; r < filas; ++r) {
            if (!Fila(r) || *c.mError)
                break;
        }
    } catch (const std::exception& e) {
        // A failure already answered at the lock's box (or told where it failed) gets no second box.
        FalloDeLectura::Respuesta(ErrVB::desde(e), QVariant(), QStringLiteral("CAMPO_VALIDA"));
        *c.mError = true;
    }
    return !*c.mError;
}

bool ValidacionInforme::Vencimiento(int r)
{
    MSFlexGrid& g = *c.MSFlexGrid1;
    const QString fecha = DialogosLinea::actual().Vencimiento(QString(), G::ArticuloDeFila(g, r));
    if (!vb::IsDate(fecha))
        return Falla(G::ConLinea(QStringLiteral("Fecha de Vencimiento incorrecta"), Linea(r)));
    g.setTextMatrix(r, G::cNroLote, vb::CDate(fecha).date().toString(QStringLiteral("yyyyMMdd")));
    return true;
}

bool ValidacionInforme::Fila(int r)
{
    MSFlexGrid& g = *c.MSFlexGrid1;
    g.setRow(r);
    const QString q = g.TextMatrix(r, G::cCantidad);
    if (vb::Trim(q).isEmpty())
        return true;
    const QString codigo = g.TextMatrix(r, G::cCodigo);
    if (!G::Iguales(g.TextMatrix(r, G::cTipo), QStringLiteral("A"))) {
        // A quantity on a line whose article the master does not know would
        // be dropped by the posting while its order is marked received.
        return Falla(QStringLiteral("El artículo ") + vb::Trim(codigo)
                     + QStringLiteral(" no existe en el maestro de artículos; no puede recepcionarse."));
    }
    // The walk only moves the cursor: a refusal names its line.
    const auto fallaLinea = [&](const QString& mensaje) { return Falla(G::ConLinea(mensaje, Linea(r))); };
    const auto leida = ValidacionCampo::Cantidad(q);
    if (!leida)
        return fallaLinea(ValidacionCampo::AvisoCantidad(q));
    const Moneda v = *leida;
    if (v < Moneda(0))
        return fallaLinea(QStringLiteral("La cantidad no puede ser menor a 0."));
    if (v > Utilidades::ACurrency(g.TextMatrix(r, G::cPedido))
        && !G::Iguales(g.TextMatrix(r, G::cUD), vb::Trim(ModGlobal::gUnidadDeMedidaKG)))
        return fallaLinea(QStringLiteral("La cantidad definida no puede superar a la cantidad establecida en la Orden "
                                         "de Compra."));
    // A quantity refused while the focus moved away still reached the cell:
    // its sale units are worked out here, not left those of the one before.
    mCampo.DerivaDeLaCelda(r);
    // Sale units typed on a weighed line and refused as the focus moved away
    // reached the cell too: they are checked as their rule checks them ("0"
    // is the posting converting the quantity itself).
    const QString textoUds = vb::Trim(g.TextMatrix(r, G::cCantUdVta));
    const auto uds = ValidacionCampo::Cantidad(textoUds);
    if (!uds)
        return fallaLinea(ValidacionCampo::AvisoCantidad(textoUds));
    if (*uds < Moneda(0))
        return fallaLinea(QStringLiteral("La cantidad debe ser mayor a 0."));

    const bool lote = G::Bandera(g.TextMatrix(r, G::cPideLote));
    const bool serie = G::Bandera(g.TextMatrix(r, G::cPideSerie));
    const bool perecedero = G::Bandera(g.TextMatrix(r, G::cPerecedero));
    const bool talle = G::Bandera(g.TextMatrix(r, G::cPideTalle));
    if (!lote && !serie && !perecedero && !talle)
        return true;

    ClsCmnCptes& motor = c.mCmnCptes();
    const double plano = vb::CDbl(q);
    if ((lote || serie) && plano != std::floor(plano))
        return Falla(QStringLiteral("La cantidad de ") + vb::Trim(codigo)
                     + QStringLiteral(" debe ser entera para informar sus lotes o series."));

    // The lots of the column, without the date a perishable line keeps with them.
    const auto lotesDeColumna = [&] {
        const QString columna = g.TextMatrix(r, G::cNroLote);
        return perecedero ? LotesVencimiento::Lotes(columna) : columna;
    };
    // A perishable line's lots are stored each with its date: one that would
    // not fit with it is refused in the typing's words and asked again, with
    // what was typed, until they fit or the dialog is cancelled.
    auto pide = [&](bool conTalle, QString lotesAnt) {
        const QString fecha = perecedero ? LotesVencimiento::Fecha(g.TextMatrix(r, G::cNroLote)) : QString();
        QString serieAnt = g.TextMatrix(r, G::cNroSerie);
        for (;;) {
            QString serieNvo;
            QString loteNvo;
            motor.PideSerieLote(codigo, v.aDouble(), serieAnt, lotesAnt, serieNvo, loteNvo, serie, lote || perecedero,
                                conTalle, c.Texto(QStringLiteral("IdDeposito")));
            const QString largo = perecedero ? LotesVencimiento::AvisoLoteLargo(loteNvo) : QString();
            if (largo.isEmpty()) {
                g.setTextMatrix(r, G::cNroSerie, serieNvo);
                // A perishable line keeps its date when the dialog is cancelled.
                g.setTextMatrix(r, G::cNroLote, fecha.isEmpty() ? loteNvo : LotesVencimiento::Combina(loteNvo, fecha));
                return;
            }
            Avisa(largo);
            serieAnt = serieNvo;
            lotesAnt = loteNvo;
        }
    };
    // Only the lots the operator gave count: not a row left without lot, nor
    // the expiry date standing alone; an item holding a line end is none.
    const auto motivoLotes = [&] { return lote ? NoCoinciden(r, G::cNroLote, perecedero) : QString(); };
    // The dialog opened again says why.
    const auto repide = [&](const QString& que, const QString& motivo, bool conTalle) {
        Avisa(QStringLiteral("Se vuelven a pedir ") + que + QStringLiteral(" de ") + Linea(r) + QStringLiteral(": ")
              + motivo + QLatin1Char('.'));
        pide(conTalle, lotesDeColumna());
    };
    // Cancelled, the dialog leaves the line as it was: the save is refused
    // naming the line and what it lacks.
    const auto fallaLista = [&](const QString& que, const QString& motivo) {
        if (motivo.startsWith(QLatin1Char('"')))
            return Falla(QStringLiteral("No se grabó el Informe de Recepción: ") + que + QStringLiteral(" de ")
                         + Linea(r) + QStringLiteral(": ") + motivo + QLatin1Char('.'));
        return Falla(Incompleta(r, que));
    };

    if (const QString m = motivoLotes(); !m.isEmpty())
        repide(QStringLiteral("los lotes"), m, talle);
    // The expiry date is checked on the line itself.
    if (perecedero && plano > 0) {
        const QString lotes = g.TextMatrix(r, G::cNroLote);
        const bool falta = (lote || serie) ? LotesVencimiento::Fecha(lotes).isEmpty() : !FechaGuardada(lotes);
        if (falta)
            Avisa(QStringLiteral("Se pide la fecha de vencimiento de ") + Linea(r)
                  + QStringLiteral(": la línea no la tiene."));
        if (falta && !Vencimiento(r))
            return false;
        if (falta && (lote || serie)) {
            // The column now holds the date given; the lots it held join it.
            const QString dados = LotesVencimiento::Lotes(lotes);
            const QString largo = LotesVencimiento::AvisoLoteLargo(dados);
            if (largo.isEmpty()) {
                g.setTextMatrix(r, G::cNroLote, LotesVencimiento::Combina(dados, g.TextMatrix(r, G::cNroLote)));
            } else {
                Avisa(largo);
                pide(talle, dados);
            }
        }
    }
    // The dialog cancelled or absent leaves the lists short: the save is
    // refused, and the operator told which line is missing them.
    if (const QString m = motivoLotes(); !m.isEmpty())
        return fallaLista(QStringLiteral("los lotes"), m);
    // Likewise the serials: a row left without serial ("-") is none.
    const auto motivoSeries = [&] { return serie ? NoCoinciden(r, G::cNroSerie, false) : QString(); };
    if (const QString m = motivoSeries(); !m.isEmpty())
        repide(QStringLiteral("los números de serie"), m, false);
    if (const QString m = motivoSeries(); !m.isEmpty())
        return fallaLista(QStringLiteral("los números de serie"), m);
    if (talle && plano > 0 && g.TextMatrix(r, G::cNroLote).isEmpty())
        return Falla(QStringLiteral("Debe Informar los talles para ") + codigo + QStringLiteral(" - ")
                     + g.TextMatrix(r, G::cDescripcion));
    if (talle) {
        const QString sucio = ItemLista::ItemConControl(g.TextMatrix(r, G::cNroLote));
        if (!sucio.isEmpty())
            return Falla(QStringLiteral("No se grabó el Informe de Recepción: el talle \"") + ItemLista::Visible(sucio)
                         + QStringLiteral("\" de ") + Linea(r) + QStringLiteral(" contiene ")
                         + ItemLista::Defecto(sucio) + QLatin1Char('.'));
    }
    return true;
}
