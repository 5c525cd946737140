// ModGlobal: article, record and account lookups, the user's depot and a
// customs dispatch's data.
#include "startup/ModGlobal.h"
#include "startup/ModGlobalInterno.h"

#include "platform/FalloDeLectura.h"
#include "platform/Moneda.h"
#include "platform/Operador.h"
#include "startup/ProgramasHermanos.h"

namespace ModGlobal {
using namespace interno;

// =====================================================================
// Lookups
// =====================================================================
bool BuscarArticulo(QString& Codigo, AdoRecordset& Lrcs, bool SoloLectura, bool& PorCodigoBarra,
                    QString& Descripcion, const QString& CuentaProveedor, QString& UdBase, const QString& IdLista,
                    double& Cantidad, Moneda& Precio, QString& Lote, const QString& TC, int& AvisoUNegocio)
{
    Q_UNUSED(Precio);
    // A blank or all-space code returns false at once, before any output is touched.
    if (Trim(Codigo).isEmpty())
        return false;
    // UdBase is cleared first so that a lookup that finds nothing leaves it empty; consulta
    // refills it from the first row of any query that returns one.
    UdBase.clear();
    AdoRecordset& rs = Lrcs;
    // Read-only callers get a forward-only, read-only cursor; other callers get a dynamic,
    // optimistic one, so they can edit the row left in Lrcs.
    const int cursor = SoloLectura ? ado::adOpenForwardOnly : ado::adOpenDynamic;
    const int bloqueo = SoloLectura ? ado::adLockReadOnly : ado::adLockOptimistic;
    // A query that failed raises into the caller's handler: it is no "not found".
    auto consulta = [&](const QString& sql) -> bool {
        // Every query reuses the caller's recordset, so when the function returns, Lrcs holds the
        // result of the last query that ran, whether it found a row or not.
        gDB().AbrirLectura(sql, rs, nullptr, cursor, bloqueo, -1, true);
        if (!rs.BOF() && !rs.EOF_()) {
            UdBase = texto(rs.Valor(QStringLiteral("UdBase")));
            return true;
        }
        return false;
    };
    // Each hit rewrites Codigo with the row's IdArticulo, so the caller gets the article id
    // whatever code was typed (barcode, DUN, alternate or supplier code).
    auto id = [&] { return texto(rs.Valor(QStringLiteral("IdArticulo"))); };

    // A code of three characters or fewer is never tried as a barcode first.
    if (Codigo.size() <= 3)
        PorCodigoBarra = false;

    // A quantity in front: "3*code".
    if (Codigo.contains(QLatin1Char('*')) && Codigo.size() >= 3) {
        const int p = Codigo.indexOf(QLatin1Char('*'));
        const Moneda c = Utilidades::ACurrency(Codigo.left(p));
        Cantidad = c.aDouble();
        if (c != Moneda())
            Codigo = Trim(Codigo.mid(p + 1));
    }

    // A lot in front: "123A456".
    if (gAsignacionAutomaticaDeLoteING || gAsignacionAutomaticaDeLoteINGOP) {
        const int p = Codigo.indexOf(QLatin1Char('A'), 0, Qt::CaseInsensitive);
        if (Codigo.size() >= 3 && p >= 0) {
            const QString antes = Codigo.left(p);
            const QString despues = Codigo.mid(p + 1);
            if (vb::IsNumeric(antes) && vb::IsNumeric(despues)) {
                Lote = Trim(antes);
                Codigo = Trim(despues);
            } else if (p == 0 && vb::IsNumeric(despues)) {
                Lote.clear();
                Codigo = Trim(despues);
            }
        }
    }

    bool hallado = false;
    bool saltaCascada = false;
    // A hit on the barcode here sets saltaCascada, which skips the sign handling, the whole
    // cascade and the supplier search.
    if (PorCodigoBarra) {
        if (consulta(QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE codigobarra =  ")
                     + literal(ajusta(Codigo, 25)))) {
            hallado = true;
            Codigo = id();
            saltaCascada = true;
        }
    }

    if (!saltaCascada) {
        // Weighed-article barcodes: only the sign is dropped (no scale mask is configured).
        if (vb::IsNumeric(Codigo)) {
            const QString t = Trim(Codigo);
            const bool pesable = (Codigo.size() == 13 && Codigo.startsWith(QLatin1Char('2')))
                || (Codigo.size() == 14 && Codigo.startsWith(QStringLiteral("-2")))
                || (t.size() == 12 && t.startsWith(QLatin1Char('0')))
                || (t.size() == 13 && t.startsWith(QStringLiteral("-0")))
                || (t.size() == 13 && t.startsWith(QLatin1Char('0')));
            if (pesable && Codigo.startsWith(QLatin1Char('-')) && (t.size() == 13 || t.size() == 14))
                Codigo = Codigo.mid(1);
        }

        // The first query that returns a row wins. The order is: the id (or the barcode when
        // PorCodigoBarra), then the main barcode, the DUN code, the four alternate barcodes, and
        // the id again. The DUN and alternate queries put their own unit in IDUNIDAD (the base
        // unit when null), while UDBASE stays the base unit.
        const QStringList cascada{
            PorCodigoBarra ? QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE codigobarra =  ")
                           : QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = "),
            QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE codigobarra =  "),
            QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRADUN = "),
            QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB1,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA1 = "),
            QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB2,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA2 = "),
            QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB3,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA3 = "),
            QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB4,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA4 = "),
            QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = "),
        };
        for (const QString& q : cascada) {
            if (consulta(q + literal(ajusta(Codigo, 25)))) {
                hallado = true;
                Codigo = id();
                break;
            }
        }
        // Supplier codes are tried only when the cascade found nothing and a supplier account is
        // given.
        if (!hallado && !Trim(CuentaProveedor).isEmpty()) {
            auto porProveedor = [&](const QString& codigo) {
                return consulta(QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = ")
                                + literal(codigo) + QStringLiteral(" and CuentaProveedor = ")
                                + literal(Trim(CuentaProveedor)));
            };
            bool encontrado = false;
            // With a price list given, its cost-type ('C') row maps the supplier's article code to
            // the article id. The article is then reread, so rs ends on the full article row. With
            // no list, or no price row, the code is matched against CodigoArtProveedor for that
            // account.
            if (!Trim(IdLista).isEmpty()) {
                if (consulta(QStringLiteral("SELECT IDARTICULO,IDARTICULOPROVEEDOR,idunidad as UdBase FROM V_MA_PRECIOS "
                                            "WHERE IDARTICULOPROVEEDOR = ")
                             + literal(ajusta(Codigo, 25)) + QStringLiteral(" and IDLISTA = ")
                             + literal(ajusta(Trim(IdLista), 4)) + QStringLiteral(" AND TIPOLISTA = 'C'"))) {
                    Codigo = texto(rs.Valor(QStringLiteral("IDARTICULO")));
                    encontrado = consulta(QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE idarticulo = ")
                                          + literal(ajusta(Codigo, 25)));
                } else {
                    encontrado = porProveedor(ajusta(Codigo, 25));
                }
            } else {
                encontrado = porProveedor(ajusta(Codigo, 25));
            }
            if (encontrado) {
                hallado = true;
                Codigo = id();
            } else if (Codigo.contains(QLatin1Char('.'))) {
                if (porProveedor(Trim(Codigo))) {
                    hallado = true;
                    Codigo = id();
                }
            }
        }
    }

    // Descripcion is taken from whatever row rs is on, so it is set only when the last query run
    // returned a row.
    if (!rs.BOF() && !rs.EOF_())
        Descripcion = texto(rs.Valor(QStringLiteral("Descripcion")));

    // Business unit: only the programs that sell by business unit check it,
    // and never for pro-forma vouchers or orders. An article without a unit
    // belongs to every unit.
    if (hallado && gRazonSocialPorUneg && ProgramasHermanos::ControlaUnidadNegocio()
        && !igualSinMayusculas(Trim(TC), QStringLiteral("FP")) && !igualSinMayusculas(Trim(TC), QStringLiteral("NCFP"))
        && !igualSinMayusculas(Trim(TC), QStringLiteral("NP")) && rs.Fields().IndiceDe(QStringLiteral("UNEGOCIO")) >= 0) {
        const QString unidad = Trim(texto(rs.Valor(QStringLiteral("UNEGOCIO"))));
        if (!unidad.isEmpty() && !igualSinMayusculas(unidad, Trim(gUNegocio))) {
            // AvisoUNegocio selects the reaction to an article from another unit. With 0, a box is
            // shown and the result becomes false, although Codigo already holds the article id.
            // With 1, only the value 2 is stored and the hit stands. Any other value lets the hit
            // through without a word.
            if (AvisoUNegocio == 0) {
                Operador::actual().MsgBox(
                    QStringLiteral("Este articulo pertenece a una unidad de negocio distinta a la seleccionada"),
                    vb::vbInformation | vb::vbOKOnly, QStringLiteral("Aviso al operador"));
                hallado = false;
            } else if (AvisoUNegocio == 1) {
                AvisoUNegocio = 2;
            }
        }
    }
    return hallado;
}

// Returns true when the built SELECT returns at least one row. Without Where, TipoDato picks the
// comparison: 8 compares the trimmed column with a quoted literal, 7 pastes the trimmed value
// bare, and 3 to 5 pass it through valorNumerico and SQLValue. Any other value, null included,
// pastes Valor as given. A Where that already contains " WHERE " is appended as is; otherwise the
// keyword is added. A failed step goes to the abort/retry/ignore box and leaves the result false.
bool ExisteRegistro(const QString& Tabla, const QString& Valor, const QString& Campo, AdoRecordset* Lrcs,
                    const QVariant& TipoDato, const QString& Where, bool AbrirSoloLectura)
{
    bool resultado = false;
    QString sql;
    auto manejador = [](const ErrVB& e) {
        return Utilidades::CajaDeError(e, e.Description, vb::vbAbortRetryIgnore | vb::vbCritical,
                                       QStringLiteral("Aviso al Operador"));
    };
    if (!paso(
            [&] {
                if (Where.isEmpty()) {
                    const int tipo = TipoDato.isNull() ? -1 : TipoDato.toInt();
                    sql = QStringLiteral("SELECT * FROM ") + Tabla;
                    if (tipo == 8)
                        sql += QStringLiteral("  with(nolock)  WHERE LTRIM(RTRIM(") + Campo + QStringLiteral(")) =")
                            + literal(Valor);
                    else if (tipo == 7)
                        sql += QStringLiteral("  with(nolock)  WHERE ") + Campo + QStringLiteral(" = ") + Trim(Valor)
                            + QLatin1Char(' ');
                    else if (tipo == 3 || tipo == 4 || tipo == 5)
                        sql += QStringLiteral("  with(nolock)  WHERE ") + Campo + QStringLiteral(" = ")
                            + Trim(DB_Dll::SQLValue(valorNumerico(Valor), QStringLiteral("@")));
                    else
                        sql += QStringLiteral("  with(nolock)  WHERE ") + Campo + QStringLiteral(" = ") + Valor;
                } else {
                    sql = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)  ")
                        + (Where.contains(QStringLiteral(" WHERE "), Qt::CaseInsensitive) ? QStringLiteral(" ")
                                                                                           : QStringLiteral(" WHERE "))
                        + Where;
                }
            },
            manejador))
        return resultado;
    // The statement passes through SS_TSinonimos before it is opened, so both recordset branches
    // run the rewritten text.
    if (!paso([&] { sql = gDB().SS_TSinonimos(sql); }, manejador))
        return resultado;
    // A caller's recordset is closed if open and then reopened. It keeps its own cursor and lock
    // types unless AbrirSoloLectura is set. Without one, a local forward-only recordset is used
    // and closed afterwards.
    if (Lrcs) {
        paso(
            [&] {
                if (Lrcs->State() != ado::adStateClosed)
                    Lrcs->Close();
                const int cursor = AbrirSoloLectura ? int(ado::adOpenForwardOnly) : Lrcs->CursorType();
                const int bloqueo = AbrirSoloLectura ? int(ado::adLockReadOnly) : Lrcs->LockType();
                Lrcs->Open(sql, gDB().gCnn, cursor, bloqueo);
                resultado = !Lrcs->BOF();
            },
            manejador);
    } else {
        AdoRecordset propio;
        paso(
            [&] {
                propio.Open(sql, gDB().gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
                resultado = !propio.BOF();
            },
            manejador);
        cierra(propio);
    }
    return resultado;
}

// Searches MA_CUENTAS first by the column PorCodigoOpcional selects, then by the other one.
// Example: "X" with the flag false finds no Codigo "X"; a CodigoOpcional "X" row with Codigo
// "1100" then sets Codigo to "1100" and the flag to true. A first try by CodigoOpcional that fails
// retries by Codigo and leaves both arguments as they were. Lrcs stays on the last query run.
bool ExisteCuenta(QString& Codigo, AdoRecordset& Lrcs, bool SoloLectura, bool& PorCodigoOpcional)
{
    const int cursor = SoloLectura ? ado::adOpenForwardOnly : ado::adOpenDynamic;
    const int bloqueo = SoloLectura ? ado::adLockReadOnly : ado::adLockOptimistic;
    auto consulta = [&](const char* columna) {
        // A read that failed raises its own cause, never "no such account".
        gDB().AbrirLectura(QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE ") + QLatin1String(columna)
                               + QStringLiteral(" =  ") + literal(Codigo),
                           Lrcs, nullptr, cursor, bloqueo, -1, true);
        return !Lrcs.BOF() && !Lrcs.EOF_();
    };
    if (consulta(PorCodigoOpcional ? "CodigoOpcional" : "Codigo")) {
        Codigo = texto(Lrcs.Valor(QStringLiteral("Codigo")));
        return true;
    }
    if (PorCodigoOpcional)
        return consulta("Codigo");
    if (consulta("CodigoOpcional")) {
        PorCodigoOpcional = true;
        Codigo = texto(Lrcs.Valor(QStringLiteral("Codigo")));
        return true;
    }
    return false;
}

QString DepositoUsuario(const QString& Usuario, bool PorDiferencia, QString& MotivoDif, bool& ModificaDif)
{
    DB_Dll& db = gDB();
    // A read left at the lock's box gives no depot: the depot is proposed from every read or not at all,
    // and no read follows the operator's answer.
    auto dejada = [&db](bool leida) {
        // Only a read that failed at the lock box throws; any other failed read lets the function
        // go on with an empty value for that item.
        if (leida || !db.UltimoFallo() || !db.UltimoFallo()->EnBloqueo())
            return;
        throw FalloDeLectura::Marcado(
            ado::E_FAIL, QStringLiteral("No se pudo leer el depósito del usuario: la base de datos está bloqueada."),
            MotivoLectura::Bloqueo);
    };
    auto cfg = [&](const QString& clave) {
        const std::optional<QString> v = CfgSalvoBloqueo(clave);
        dejada(v.has_value());
        return v.value_or(QString());
    };
    auto datos = [&](const QString& campo) {
        const QVariant v = db.DatosTabla(QStringLiteral("TA_USUARIOS"), Usuario, campo, QStringLiteral("NOMBRE"), 8,
                                         QString(), true, false);
        dejada(v.isValid());
        return texto(v);
    };
    // The settings and the user's row are read before the unit's. The unit is the user's UNEGOCIO,
    // or the UNEGOCIO setting when that is blank.
    const QString centro = Trim(cfg(QStringLiteral("DEPOSITO_CENTRODISTRIBUCION")));
    const QString porDefecto = Trim(cfg(QStringLiteral("DepositoDefault")));
    const QString depositoUsuario = datos(QStringLiteral("IDDEPOSITO"));
    QString unidad = datos(QStringLiteral("UNEGOCIO"));
    if (Trim(unidad).isEmpty())
        unidad = cfg(QStringLiteral("UNEGOCIO"));

    QString respuesta;
    AdoRecordset rs;
    db.AbrirRecordset(QStringLiteral("Select * from v_ta_unidadnegocio  with(nolock)  where codigo = ")
                          + literal(ajusta(unidad, 4))
                          + QStringLiteral(" and (not depositosasociados is null or depositosasociados <> '')"),
                      rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    dejada(rs.State() == ado::adStateOpen);
    if (!rs.BOF() && !rs.EOF_()) {
        respuesta = PorDiferencia ? texto(rs.Valor(QStringLiteral("IDDEPOSITODIF")))
                                  : texto(rs.Valor(QStringLiteral("DEPOSITOSASOCIADOS")));
        MotivoDif = texto(rs.Valor(QStringLiteral("MOTIVOPARADIFERENCIAS")));
        const QString modifica = texto(rs.Valor(QStringLiteral("MODIFICADIFERENCIAS")));
        // An empty MODIFICADIFERENCIAS gives true. Any other value gives the opposite of what
        // ValorLogico reads from it.
        ModificaDif = modifica.isEmpty() ? true : !ValorLogico(modifica, false);
        db.CierraRecordset(rs);
    } else {
        db.AbrirRecordset(QStringLiteral("Select * from @admin_v_ta_deposito  with(nolock)  where UNIDADNEGOCIO = ")
                              + literal(unidad) + QStringLiteral(" ORDER BY IDDEPOSITO"),
                          rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
        dejada(rs.State() == ado::adStateOpen);
        QStringList depositos;
        while (!rs.BOF() && !rs.EOF_()) {
            depositos << texto(rs.Valor(QStringLiteral("IdDeposito")));
            rs.MoveNext();
        }
        // The central distribution depot wins wherever it stands among the unit's depots.
        bool hayCentro = false;
        for (const QString& d : depositos)
            hayCentro = hayCentro || (!centro.isEmpty() && igualSinMayusculas(Trim(d), centro));
        bool defectoVisto = false;
        if (hayCentro) {
            respuesta = centro;
        } else {
            // The walk follows IDDEPOSITO order, so without a match it ends on the last depot.
            // Meeting the user's depot stops the walk. DepositoDefault counts only if met before
            // that stop. Example: depots 1, 2, 3 with the user's depot 2 and the default 1 end on
            // "2" with the default seen, and the next step then gives "1". With the default 3, the
            // result stays "2".
            for (const QString& d : depositos) {
                respuesta = d;
                const QString id = Trim(d);
                if (!Trim(depositoUsuario).isEmpty() && igualSinMayusculas(id, Trim(depositoUsuario))) {
                    respuesta = depositoUsuario;
                    break;
                }
                if (!porDefecto.isEmpty() && igualSinMayusculas(id, porDefecto))
                    defectoVisto = true;
            }
        }
        if (!igualSinMayusculas(Trim(respuesta), centro) && !porDefecto.isEmpty()
            && !igualSinMayusculas(Trim(respuesta), porDefecto) && defectoVisto)
            respuesta = porDefecto;
        db.CierraRecordset(rs);
    }
    // When the unit gives no depot at all, the user's own IDDEPOSITO is returned, which may itself
    // be empty.
    return respuesta.isEmpty() ? depositoUsuario : respuesta;
}

// Reads the stk_despachos row by trimmed lot number. ControladoPor is overwritten only with a
// non-blank value, and IdOrigen only when the row's Descripcion is non-blank. Otherwise both keep
// what the caller passed. The return value is always an empty QVariant.
QVariant DatosDespacho(const QString& NroLote, QString& ControladoPor, QString& IdOrigen)
{
    AdoRecordset rs;
    gDB().AbrirLectura(QStringLiteral(" select * from stk_despachos where ltrim(rtrim(NroLote)) = ")
                           + literal(Trim(NroLote)),
                       rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    if (!rs.BOF() && !rs.EOF_()) {
        const QString controlado = Trim(texto(rs.Valor(QStringLiteral("ControladoPor"))));
        if (!controlado.isEmpty())
            ControladoPor = controlado;
        if (!Trim(texto(rs.Valor(QStringLiteral("Descripcion")))).isEmpty())
            IdOrigen = Trim(texto(rs.Valor(QStringLiteral("IdOrigen"))));
    }
    gDB().CierraRecordset(rs);
    return QVariant();
}

} // namespace ModGlobal
