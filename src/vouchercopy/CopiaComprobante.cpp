// The voucher copy's entry: the state of one call, the source queries, the
// tax correction of branch-9999 orders and the order of the loaders.
#include "vouchercopy/CopiaComprobante.h"

#include "engine/ClsCmnCptes.h"
#include "engine/ClsCmnCptesInterno.h"
#include "numbering/ast.h"
#include "platform/MSFlexGrid.h"
#include "startup/ProgramasHermanos.h"

using namespace motor;

namespace {
// The number of copies running in the process. Turno only increments it from 0, so it never goes
// above 1.
int gCopiasEnCurso = 0;

// Holds the copy slot while a copy runs.
struct Turno {
    // Takes the slot only when it is free. A Turno built while a copy runs gets tomado false and
    // changes nothing.
    Turno() : tomado(gCopiasEnCurso == 0)
    {
        if (tomado)
            ++gCopiasEnCurso;
    }
    // Releases only what this Turno took, so a refused attempt never drops the running copy's
    // slot.
    ~Turno()
    {
        if (tomado)
            --gCopiasEnCurso;
    }
    bool tomado;
};
} // namespace

// True while an Ejecuta holds the slot.
bool CopiaComprobante::EnCurso()
{
    return gCopiasEnCurso > 0;
}

// g1, g2 and g3 bind to the grids the parameters point at. Those pointers must therefore be
// non-null and outlive this object.
CopiaComprobante::CopiaComprobante(ClsCmnCptes& clase, ParametrosCopia& parametros)
    : mClase(clase), p(parametros), g1(*parametros.MSFlexGrid1), g2(*parametros.MSFlexGrid2),
      g3(*parametros.MSFlexGrid3)
{
}

// Errors are reported under the name AsignarDatosComprobante, whatever the step that failed.
int CopiaComprobante::respuesta(const ErrVB& e)
{
    return Utilidades::MuestraError(e, QVariant(), QStringLiteral("AsignarDatosComprobante"));
}

// ---------------------------------------------------------------- fields

QVariant CopiaComprobante::campo(const AdoRecordset& rs, const char* nombre) const
{
    // Field names come in as Latin-1 C strings and are looked up on the given recordset.
    return rs.Valor(QString::fromLatin1(nombre));
}

QString CopiaComprobante::texto(const AdoRecordset& rs, const char* nombre) const
{
    // A null field reaches callers as text through Nz instead of as a null variant.
    return Nz(campo(rs, nombre));
}

QString CopiaComprobante::recortado(const AdoRecordset& rs, const char* nombre) const
{
    return Trim(texto(rs, nombre));
}

bool CopiaComprobante::nulo(const AdoRecordset& rs, const char* nombre) const
{
    // Lets callers test a field before numero, which throws on null.
    return campo(rs, nombre).isNull();
}

double CopiaComprobante::numero(const AdoRecordset& rs, const char* nombre) const
{
    const QVariant v = campo(rs, nombre);
    // A null throws an invalid-use-of-Null ErrVB instead of returning 0, so the surrounding step
    // fails.
    if (v.isNull())
        throw ErrVB(ErrVB::UsoNoValidoDeNull, ErrVB::DescripcionEstandar(ErrVB::UsoNoValidoDeNull));
    return vb::CDbl(v);
}

double CopiaComprobante::alCambio(const AdoRecordset& rs, const char* nombre) const
{
    // Multiplies the field by the header's Cotizacion. For example, 100 at a rate of 3.5 gives
    // 350.
    return vb::CDbl(texto(rs, nombre)) * vb::CDbl(texto(LrcsCabecera, "Cotizacion"));
}

QString CopiaComprobante::importe(const AdoRecordset& rs, const char* nombre) const
{
    // With ConvertirMoneda the amount is converted at the header rate. Otherwise the trimmed
    // stored text is formatted as it is.
    const QString valor = p.ConvertirMoneda ? Trim(vb::TextoDeDouble(alCambio(rs, nombre))) : recortado(rs, nombre);
    return ModGlobal::FmtMoneda(valor, -1, false);
}

QString CopiaComprobante::Bandera(const QVariant& v)
{
    // Non-zero and non-null give "-1", while null or zero give "0". For example, 5 gives "-1".
    return !v.isNull() && Utilidades::ADouble(v) != 0 ? QStringLiteral("-1") : QStringLiteral("0");
}

QString CopiaComprobante::celda(int columna) const
{
    // celda and pon both work on row mFila, so CargaFilaArticulo sets mFila before any row step
    // runs.
    return g2.TextMatrix(mFila, columna);
}

void CopiaComprobante::pon(int columna, const QString& valor)
{
    g2.setTextMatrix(mFila, columna, valor);
}

// ---------------------------------------------------------------- entry

void CopiaComprobante::Ejecuta()
{
    // The article loop yields to the event loop; a copy started meanwhile
    // would write into grids the first one is still filling.
    Turno turno;
    if (!turno.tomado) {
        Operador::actual().MsgBox(QStringLiteral("Ya se está copiando un comprobante. Espere a que termine la copia "
                                                 "en curso."),
                                  vb::vbExclamation | vb::vbOKOnly, QStringLiteral("Aviso al operador"));
        return;
    }
    // Prepara returns false when the header is not found, and the copy stops without opening any
    // other source.
    if (!Prepara() || mAbandonada)
        return;
    AbreFuentes();
    if (mAbandonada)
        return;

    // IdReparto is stored as text of up to 10 characters.
    if (!lEsCompras)
        paso([&] {
            // Val reads the text's number and nearbyint rounds it to the nearest whole value, so
            // "12.6" gives 13.
            p.IdRepartoRM = static_cast<long long>(std::nearbyint(vb::Val(texto(LrcsCabecera, "IdReparto"))));
        });

    // Tasks come first, then articles, then other concepts. Each loader checks mAbandonada itself.
    CargaTareas();
    CargaArticulos();
    CargaOtrosConceptos();
    // Left by the operator: the header is not handed back either.
    if (mAbandonada)
        return;

    // The header is handed back only when the caller supplied a place for it.
    if (p.LrcsCpte)
        *p.LrcsCpte = LrcsCabecera;
    // Closes the three line sources opened by AbreFuentes.
    Cierra(LrcsTareas);
    Cierra(LrcsInsumos);
    Cierra(LrcsObserv);
}

bool CopiaComprobante::Prepara()
{
    bool seguir = false;
    paso([&] {
        // Settings the rows read, once for the whole copy.
        lPreciosFinales = CfgSi(QStringLiteral("PreciosFinales"));
        // Settings are read once here, so every row of the copy sees the same values.
        lDescargaStockRemitos = CfgSi(QStringLiteral("DescargaStockRemitos"));
        // Negated quantities: asked by the caller, or a delivery note into a credit note.
        lCantidadNegativa = p.IdRepartoRM == -98
            || (Igual(p.TC, QStringLiteral("RM"))
                && (Igual(p.CpteDestino, QStringLiteral("NC")) || Igual(p.CpteDestino, QStringLiteral("NCFP"))));
        lEntregaParcialRemito = ModGlobal::ValorLogico(Cfg(QStringLiteral("EntregaParcialRemito")), true);
        lPideDepositoEnCptes = CfgSi(QStringLiteral("PideDepositoEnCptes"));
        mFacturaNPPreparadas = CfgSi(QStringLiteral("FacturaNPPreparadas"));
        mOrdenaPorCodigo = CfgSi(QStringLiteral("OrdenaPorCodigo"));
        QString condicionEmpresa = Cfg(QStringLiteral("CONDIVA"));
        mUnidadKG = Trim(ModGlobal::gUnidadDeMedidaKG);
        mMadTiras = Trim(ModGlobal::gMadTiras);
        mPrimerHermano = ProgramasHermanos::EsPrimero();
        mSegundoHermano = ProgramasHermanos::EsSegundo();
        mTercerHermano = ProgramasHermanos::EsTercero();

        lPrefijo = p.Compras ? QStringLiteral("C_") : QStringLiteral("V_");
        // TC is padded to 4 characters and the voucher id is trimmed. Purchases then filter by
        // supplier, and sales filter by complement.
        const QString base = QStringLiteral(" WHERE TC = ") + Lit(Rellena(Trim(p.TC), 4))
            + QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(Trim(p.SucNroLetra));
        lWhere = p.Compras ? base + QStringLiteral(" AND CUENTA = ") + Lit(p.Proveedor)
                           : base + QStringLiteral(" AND IdComplemento = ") + ComplementoSQL(p.IdComplemento);
        lOrderBy = QStringLiteral(" ORDER BY ID ");

        // The destination's letter first, so the printed-lines limit is the
        // one of the letter the new voucher takes.
        if (DestinoFactura() && p.LetraDestino.isEmpty())
            p.LetraDestino = QStringLiteral("A");
        AdoRecordset rs;
        Abre(QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC=") + Lit(p.CpteDestino)
                 + QStringLiteral(" AND LETRA=") + Lit(p.LetraDestino) + QStringLiteral(" ORDER BY ID"),
             rs);
        // When no print configuration exists for the destination and letter, the value is 9999,
        // which CargaArticulos treats as no limit. Otherwise the first row in ID order is used.
        lCantLineas = rs.EOF_() ? 9999 : Cur(Nz(rs.Valor(QStringLiteral("CantLineas")))).aEntero();
        Cierra(rs);

        // Without its header there is nothing to copy from.
        Abre(QStringLiteral("SELECT * FROM ") + lPrefijo + QStringLiteral("MV_CPTE  ") + lWhere + lOrderBy,
             LrcsCabecera);
        // seguir stays false, so Prepara returns false and Ejecuta stops.
        if (LrcsCabecera.EOF_()) {
            Operador::actual().MsgBox(QStringLiteral("No se encontró el comprobante ") + Trim(p.TC)
                                          + QLatin1Char(' ') + Trim(p.SucNroLetra)
                                          + QStringLiteral(": no se copió ninguna línea."),
                                      vb::vbExclamation | vb::vbOKOnly, QStringLiteral("Aviso al operador"));
            return;
        }
        // A null IdReparto stays nullopt, so neither the -1 nor the 0 quantity rules match it.
        mRepartoCabecera = nulo(LrcsCabecera, "IdReparto")
            ? std::nullopt
            : std::optional<double>(vb::Val(texto(LrcsCabecera, "IdReparto")));
        mCondIvaCabecera = recortado(LrcsCabecera, "CondicionIva");
        QString condicionTercero = texto(LrcsCabecera, "CondicionIva");
        // The letter comes from the company's and the counterpart's tax conditions.
        // CorrigeImpuestos only rewrites prices when it is "A".
        mLetraCabecera = ast::LetraComprobante(condicionEmpresa, condicionTercero);
        seguir = true;
    });
    if (!seguir)
        return false;

    // The correction rewrites sales lines: a purchases source has none.
    if (!p.Compras && Igual(p.SucNroLetra.left(4), QStringLiteral("9999")) && Igual(p.TC, QStringLiteral("NP")))
        CorrigeImpuestos();

    paso([&] {
        // The kind's SISTEMA column decides lEsCompras, and Ejecuta reads IdRepartoRM only when it
        // is false.
        lEsCompras = Igual(Nz(DB().DatosTabla(QStringLiteral("V_TA_CPTE"), p.TC, QStringLiteral("SISTEMA"),
                                               QStringLiteral("Codigo"), 8, QString(), true, false)),
                           QStringLiteral("COMPRAS"));
    });
    return !mAbandonada;
}

// Walks the source lines and updates v_mv_cpteinsumos in two cases. A line with 0 tax takes the
// article's tax when that is above 0. With PreciosFinales on a letter-A, non-exempt line whose
// amounts with and without IVA are equal, IMPORTE and TOTAL are rewritten with IVA added.
void CopiaComprobante::CorrigeImpuestos()
{
    AdoRecordset lineas;
    // If the lines cannot be opened, nothing is corrected.
    if (!paso([&] {
            Abre(QStringLiteral("SELECT * FROM ") + lPrefijo + QStringLiteral("MV_CPTEINSUMOS  ") + lWhere, lineas);
        }))
        return;
    // Shows only the first error on the connection after each update.
    auto avisaError = [] {
        AdoErrors& errores = DB().gCnn.Errors();
        if (errores.Count() > 0)
            Operador::actual().MsgBox(errores.Item(0).Description, vb::vbOKOnly, QStringLiteral("Aviso al operador"));
    };
    while (!mAbandonada && !lineas.EOF_()) {
        paso([&] {
            const QString id = texto(lineas, "id");
            QString codigo = Rellena(recortado(lineas, "IdArticulo"), 25);
            bool porBarra = false;
            QString descripcion, unidad, lote;
            double cantidad = 0;
            Moneda precio;
            int control = 0;
            const bool hallado = ModGlobal::BuscarArticulo(codigo, LrcsArticulo, true, porBarra, descripcion,
                                                           QString(), unidad, QString(), cantidad, precio, lote,
                                                           QString(), control);
            // nulo is checked before each numero, because numero throws on a null field.
            if (hallado && !nulo(LrcsArticulo, "Impuestos") && !nulo(lineas, "Impuestos")
                && numero(LrcsArticulo, "Impuestos") > 0 && numero(lineas, "Impuestos") == 0) {
                DB().EjecutaConsultaSQL(QStringLiteral("update v_mv_cpteinsumos set impuestos = ")
                                        + Num(texto(LrcsArticulo, "Impuestos")) + QStringLiteral(" where id = ")
                                        + Num(id));
                avisaError();
            }
            if (lPreciosFinales && !nulo(lineas, "Exento") && !Utilidades::ADouble(campo(lineas, "Exento"))
                && mLetraCabecera == QLatin1String("A")
                && !nulo(lineas, "Importe_S_IVA") && !nulo(lineas, "Importe")
                && numero(lineas, "Importe_S_IVA") == numero(lineas, "Importe") && !nulo(lineas, "AlicIVA")
                && !nulo(lineas, "Cantidad")) {
                // For example, 100 at 21 % gives 100 × 1.21 = 121, and a quantity of 3 gives a
                // TOTAL of 363.
                const double precioFinal = numero(lineas, "Importe_S_IVA") * (1 + numero(lineas, "AlicIVA") / 100);
                DB().EjecutaConsultaSQL(QStringLiteral("update v_mv_cpteinsumos set IMPORTE = ") + Num(precioFinal)
                                        + QStringLiteral(", TOTAL = ")
                                        + Num(precioFinal * numero(lineas, "Cantidad"))
                                        + QStringLiteral(" where id = ") + Num(id));
                avisaError();
            }
        });
        lineas.MoveNext();
    }
    Cierra(lineas);
    // Also closes the article recordset left open by the lookups in the loop.
    Cierra(LrcsArticulo);
}

bool CopiaComprobante::DestinoFactura() const
{
    // FC is always an invoice destination, while FP counts as one only when copying from NP.
    return Igual(p.CpteDestino, QStringLiteral("FC"))
        || (Igual(p.CpteDestino, QStringLiteral("FP")) && Igual(p.TC, QStringLiteral("NP")));
}

// Returns the tail of the lines query. For an invoice destination with FacturaNPPreparadas and an
// NP source, the tail also keeps only lines with Cantidad at or above the prepared quantity and a
// positive quantity to invoice.
QString CopiaComprobante::OrdenInsumos(bool destinoFactura) const
{
    const bool esPedido = Igual(p.TC, QStringLiteral("NP"));
    if (!destinoFactura) {
        if (mFacturaNPPreparadas)
            return esPedido ? QStringLiteral(" ORDER BY  PALLETS ") : lOrderBy;
        if (mOrdenaPorCodigo)
            return QStringLiteral(" ORDER BY IDARTICULO ");
        return lOrderBy;
    }
    if (mFacturaNPPreparadas)
        return esPedido ? QStringLiteral(" AND ((Cantidad >= Cantidadpreparada AND CANTIDADAFACTURAR  > 0 )) "
                                         "ORDER BY PALLETS ")
                        : lOrderBy;
    if (mOrdenaPorCodigo)
        return QStringLiteral(" ORDER BY IDARTICULO");
    return esPedido ? QStringLiteral(" ORDER BY ID") : lOrderBy;
}

// All three sources share lWhere and the ID order. Tasks also take the caller's p.WhrTareas, and
// observations keep only type 'OC'.
void CopiaComprobante::AbreFuentes()
{
    paso([&] {
        Abre(QStringLiteral("SELECT * FROM ") + lPrefijo + QStringLiteral("MV_CPTETAREAS  ") + lWhere + p.WhrTareas
                 + lOrderBy,
             LrcsTareas);
    });
    paso([&] {
        // An order into an invoice reads its lines once, with the invoice's filter.
        Abre(QStringLiteral("SELECT * FROM ") + lPrefijo + QStringLiteral("MV_CPTEINSUMOS  ") + lWhere
                 + OrdenInsumos(DestinoFactura()),
             LrcsInsumos);
    });
    paso([&] {
        Abre(QStringLiteral("SELECT * FROM ") + lPrefijo + QStringLiteral("MV_CPTE_Observ  ") + lWhere
                 + QStringLiteral(" AND TIPO_OBS ='OC' ") + lOrderBy,
             LrcsObserv);
    });
}
