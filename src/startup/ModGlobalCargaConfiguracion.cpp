// ModGlobal: the settings the start-up loads from the configuration table
// into the program's globals (CargarConfiguracion).
#include "startup/ModGlobal.h"
#include "startup/ModGlobalInterno.h"

#include "platform/Moneda.h"
#include "platform/Operador.h"

#include <QRegularExpression>

namespace ModGlobal {
using namespace interno;

// =====================================================================
// Settings loaded at start-up
// =====================================================================
namespace {
// A configuration text that is a plain number ("." as decimal point).
bool esNumeroPlano(const QString& t)
{
    // Accepts surrounding spaces, an optional sign, and digits with an optional "." fraction, or a
    // bare ".5". "12", "-3.5" and " .5 " pass; "1,5" and "1e3" do not.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    return re.match(t).hasMatch();
}
} // namespace

// Each setting is read in its own ignora call, so one failed read does not stop the rest.
// gUsuarioLogeado must already be set for the user row. gUsaFacturaProforma is read before that
// row, which can only turn it off. Numbers that fail to parse are collected and reported together
// at the end.
void CargarConfiguracion(const QString& Ruta)
{
    Q_UNUSED(Ruta);
    gTablaConfiguracion = QStringLiteral("ta_configuracion");
    QStringList valoresMalos;

    auto esSi = [](const QString& v) { return igualSinMayusculas(v, QStringLiteral("SI")); };
    auto esNo = [](const QString& v) { return igualSinMayusculas(v, QStringLiteral("NO")); };
    auto leeSi = [&](const char* clave, bool& destino) { ignora([&] { destino = esSi(Cfg(QLatin1String(clave))); }); };
    auto leeTexto = [&](const char* clave, QString& destino) { ignora([&] { destino = Trim(Cfg(QLatin1String(clave))); }); };
    // Empty: off; otherwise on unless "NO".
    auto leeNoVacioNiNo = [&](const char* clave, bool& destino) {
        ignora([&] {
            const QString v = Cfg(QLatin1String(clave));
            destino = Trim(v).isEmpty() ? false : !esNo(v);
        });
    };
    // A number where one is expected: a text that is not one is reported and
    // the setting keeps its default.
    // The default of these settings is 0 (as an empty one reads).
    auto numero = [&](const char* clave, const QString& valor) -> double {
        if (!Trim(valor).isEmpty() && !esNumeroPlano(valor)) {
            valoresMalos << QStringLiteral("%1 = \"%2\"").arg(QLatin1String(clave), Trim(valor));
            return 0.0;
        }
        return valorNumerico(valor);
    };
    // A blank amount gives Moneda() without being reported; only a non-numeric text is listed.
    auto importe = [&](const char* clave, const QString& valor) -> Moneda {
        const QString t = Trim(valor);
        if (t.isEmpty())
            return Moneda();
        if (!esNumeroPlano(t)) {
            valoresMalos << QStringLiteral("%1 = \"%2\"").arg(QLatin1String(clave), t);
            return Moneda();
        }
        return Moneda::desdeInvariante(t).value_or(Moneda());
    };

    leeSi("MostrarStockenConsultas", gMostrarStockenConsultas);
    leeTexto("TituloClientes", gTituloClientes);
    leeTexto("TituloProveedores", gTituloProveedores);
    leeSi("EXIGECLAVECONSULTALIKEARTICULOS", gExigeClaveConsultaLikeArticulos);
    leeSi("UsaConsultaLike", gUsaConsultaLike);
    ignora([&] { gCantidadDecimales = Cfg(QStringLiteral("CantidadDecimales")); });
    leeSi("SS_CONFIDENCIALIDAD", gSSConfidencialidad);
    leeSi("UsaMultilesMonedas", gUsaMultilesMonedas);
    leeSi("UsaFacturaProforma", gUsaFacturaProforma);
    leeSi("USACCOSTO", gUsaCCosto);
    leeSi("USA_STK_STOCK_UDKG", gUsaStkStockUdKg);

    ignora([&] {
        AdoRecordset rs;
        try {
            gDB().AbrirRecordset(QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ")
                                     + literal(gUsuarioLogeado),
                                 rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
            // If the user has no row, or the query throws, gUNegocio falls back to "   1" when it
            // is still empty.
            if (!rs.EOF_()) {
                gUNegocio = texto(rs.Valor(QStringLiteral("UNegocio")));
                if (gUsaFacturaProforma) {
                    const QVariant v = rs.Valor(QStringLiteral("verproforma"));
                    if (!v.isNull())
                        gUsaFacturaProforma = v.toString() != QStringLiteral("0") && v.toBool();
                }
            }
        } catch (const std::exception&) {
        }
        cierra(rs);
        if (gUNegocio.isEmpty())
            gUNegocio = QStringLiteral("   1");
    });

    leeTexto("UNIDADDEMEDIDA_M3", gUnidadDeMedidaM3);
    leeTexto("UNIDADDEMEDIDA_BL", gUnidadDeMedidaBL);
    leeTexto("UNIDADDEMEDIDA_KG", gUnidadDeMedidaKG);
    ignora([&] { gPeriodo = entero16(numero("PERIODO", Cfg(QStringLiteral("PERIODO")))); });
    ignora([&] { gRazonSocialPorUneg = esSi(Trim(Cfg(QStringLiteral("RazonSocialPorUneg")))); });
    ignora([&] { gValidaCodigoBarra = esSi(Trim(Cfg(QStringLiteral("VALIDACODIGOBARRA")))); });

    // The colours are parsed as amounts and then made integers. A zero or unparsable background
    // becomes 0xFFFF00.
    ignora([&] { gColorFondo = importe("CFondo", Cfg(QStringLiteral("CFondo"))).aEntero(); });
    ignora([&] { gColorLetra = importe("CLetra", Cfg(QStringLiteral("CLetra"))).aEntero(); });
    if (gColorFondo == 0)
        gColorFondo = 0xFFFF00;

    // Unlike leeNoVacioNiNo, a blank value leaves the work-order module on; only "NO" turns it
    // off.
    ignora([&] { gModuloOrdenDeTrabajo = !esNo(Trim(Cfg(QStringLiteral("ModuloOrdenDeTrabajo")))); });
    leeNoVacioNiNo("V_ModificaCPrecio", gVModificaCPrecio);
    leeNoVacioNiNo("C_ModificaCPrecio", gCModificaCPrecio);
    leeNoVacioNiNo("MADERERA", gMaderera);
    leeTexto("MAD_TIRAS", gMadTiras);
    leeTexto("MAD_P2", gMadP2);
    leeTexto("MAD_ML", gMadML);
    leeTexto("MAD_M2", gMadM2);
    leeTexto("MAD_HOJAS", gMadHojas);
    leeTexto("MAD_ML_P2", gMadMLP2);
    leeTexto("MAD_M2_P2", gMadM2P2);
    leeTexto("MAD_ML_M2", gMadMLM2);
    leeTexto("CuentaCtroDist", gCuentaCtroDist);
    ignora([&] { gMaxDto = importe("MaxDto", Cfg(QStringLiteral("MaxDto"))); });
    ignora([&] { gMaxDtoProforma = importe("MaxDtoProforma", Cfg(QStringLiteral("MaxDtoProforma"))); });
    leeNoVacioNiNo("PideClave_StockNeg", gPideClaveStockNeg);
    leeNoVacioNiNo("PideClave_MarkUpBase", gPideClaveMarkUpBase);
    leeNoVacioNiNo("PideClave_LimiteCredito", gPideClaveLimiteCredito);
    leeSi("SS_BloqueoActivo", gSSBloqueoActivo);
    leeSi("UTILIZARFECHADIA", gUtilizarFechaDia);
    leeSi("AsignacionAutomaticaDeLoteING", gAsignacionAutomaticaDeLoteING);
    leeSi("AsignacionAutomaticaDeLoteINGOP", gAsignacionAutomaticaDeLoteINGOP);

    // CONDIVAEMPRESA is read first, then CONDIVA when that gives 0, and 1 when both give 0.
    ignora([&] {
        gCondIvaEmpresa = entero16(numero("CONDIVAEMPRESA", Cfg(QStringLiteral("CONDIVAEMPRESA"))));
        if (gCondIvaEmpresa == 0)
            gCondIvaEmpresa = entero16(numero("CONDIVA", Cfg(QStringLiteral("CONDIVA"))));
    });
    if (gCondIvaEmpresa == 0)
        gCondIvaEmpresa = 1;

    ignora([&] { gTopDefault = Cfg(QStringLiteral("Top_Default")); });
    // A blank Top_Default becomes "1000".
    if (Trim(gTopDefault).isEmpty())
        gTopDefault = QStringLiteral("1000");

    // All the bad numbers are shown in one box, one per line, in the order they were read.
    if (!valoresMalos.isEmpty())
        Operador::actual().MsgBox(
            QStringLiteral("Los siguientes valores de la configuración no son números válidos; se usa su valor por "
                           "defecto:")
                + kCRLF + valoresMalos.join(kCRLF),
            vb::vbExclamation | vb::vbOKOnly, QStringLiteral("Aviso al Operador"));
}

} // namespace ModGlobal
