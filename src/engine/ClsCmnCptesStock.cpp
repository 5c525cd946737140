// ClsCmnCptes: the stock posting run — set-up, passes, the line loop, the
// lot and serial sub-lines and the stock movement row of each sub-line.
#include "engine/ClsCmnCptes.h"

#include "engine/CamposInsert.h"
#include "engine/ClsCmnCptesInterno.h"
#include "engine/ListaPipe.h"
#include "platform/ConfiguracionRegional.h"
#include "platform/MSFlexGrid.h"
#include "platform/Progreso.h"

#include <QSet>

using namespace motor;

namespace {

const QString kPorDefault = QStringLiteral("PorDefault");
const QString kNULL = QStringLiteral("NULL");

bool EsNull(const QString& v) { return Igual(Trim(v), kNULL); }

// A lot with a trailing character 255 (a lot-and-serial item without its
// serial) loses that character; blanks of the fitting are never taken for it.
QString SinChr255Final(const QString& lote)
{
    QString t = vb::RTrim(lote);
    if (t.endsWith(ListaPipe::Chr255))
        t.chop(1);
    return t;
}

// What a posting's runs read once (see ClsCmnCptes::Retencion).
struct Retenidos {
    int nivel = 0;
    QHash<QString, int> signos;
    QHash<QString, bool> compras;
    QString fechaDe;
    ConfiguracionRegional::OrdenFecha fechaOrden{};
    QString fechaLiteral;
};

Retenidos& retenidos()
{
    static Retenidos r;
    return r;
}

// The accounting kind of the run's entry, from the voucher kind and what
// its rows left: the origin kind, the loan mark and the account.
int TipoMovDeCorrida(const ClsCmnCptes::Corrida& c)
{
    const QString origen = Utilidades::SinComillas(c.TcOrigen);
    if (Igual(c.TC, QStringLiteral("IR")) && Igual(origen, QStringLiteral("OC")))
        return 5;
    if (Igual(c.TC, QStringLiteral("RMC")))
        return 5;
    if (Igual(c.TC, QStringLiteral("IR")) && Igual(origen, QStringLiteral("RM")))
        return 4;
    if (Igual(c.TC, QStringLiteral("RM")) && c.comodato)
        return 2;
    if (Igual(c.TC, QStringLiteral("RM")) && Igual(Trim(Cfg(QStringLiteral("CuentaCtroDist"))), Trim(c.cuentaTrabajo)))
        return 3;
    if (Igual(c.TC, QStringLiteral("RM")))
        return 1;
    return 0;
}

} // namespace

ClsCmnCptes::Retencion::Retencion() { ++retenidos().nivel; }

ClsCmnCptes::Retencion::~Retencion()
{
    Retenidos& r = retenidos();
    if (--r.nivel == 0)
        r = Retenidos{};
}

// ---------------------------------------------------------------- helpers of the run

bool ClsCmnCptes::PasoCorrida(Corrida& c, const std::function<void()>& paso)
{
    PasoConReintento r([](const ErrVB& e) {
        ModGlobal::gProgreso().Cierra();
        return DB().TratamientoErrores(e, QVariant(), QStringLiteral("ActualizaStock"));
    });
    if (r.Ejecuta({paso}))
        return true;
    c.HayError = true;
    return false;
}

namespace {

// The lot as the row stores it: fitted to 25 with its blanks after, except
// the run's automatic lot, which keeps its blanks in front.
QString AjustaLote(const ClsCmnCptes::Corrida& c, const QString& lote)
{
    const QString t = Trim(lote);
    if (c.loteFijoAutomatico && !t.isEmpty() && t == Trim(c.LoteFijo))
        return ClsCmnCptes::LoteAutomaticoAjustado(t);
    return Rellena(t, 25);
}

QString AjustaSerie(const QString& serie) { return Rellena(Trim(serie), 25); }

} // namespace

// Reads the article data of every code of the grid in a few statements, so
// the rows need no query of their own. Made on the run's first need of it:
// a run whose rows carry their cost and account needs none.
void motor::PrecargaArticulos(ClsCmnCptes::Corrida& c)
{
    MSFlexGrid& g = c.grid;
    QStringList codigos;
    QSet<QString> vistos;
    for (int fila = 1; fila < g.Rows(); ++fila) {
        const QString codigo = Trim(g.TextMatrix(fila, 0));
        if (!codigo.isEmpty()) {
            const QString k = Clave(codigo);
            if (!vistos.contains(k)) {
                vistos.insert(k);
                codigos << codigo;
            }
        }
    }

    AdoRecordset rs;
    QHash<QString, DatosArticuloMotor> leidos;
    for (const QString& trozo : ListasIn(codigos, 25)) {
        Abre(QStringLiteral("SELECT IDARTICULO, COSTO, CUENTAPROVEEDOR, PROCEDENCIA FROM V_MA_ARTICULOS  with(nolock)  "
                            "WHERE IDARTICULO IN (")
                 + trozo + QLatin1Char(')'),
             rs);
        while (!rs.EOF_()) {
            const QString k = Clave(Nz(rs.Valor(0)));
            if (!leidos.contains(k)) {
                DatosArticuloMotor d;
                d.existe = true;
                d.costo = Nz(rs.Valor(1));
                d.cuentaProveedor = Nz(rs.Valor(2));
                d.procedencia = Nz(rs.Valor(3));
                leidos.insert(k, d);
            }
            rs.MoveNext();
        }
        Cierra(rs);
    }
    // Kept only once every read went through: a read given up is read again.
    for (auto it = leidos.cbegin(); it != leidos.cend(); ++it)
        if (!c.articulos.contains(it.key()))
            c.articulos.insert(it.key(), it.value());
    for (const QString& codigo : codigos) {
        const QString k = Clave(codigo);
        if (!c.articulos.contains(k))
            c.articulos.insert(k, DatosArticuloMotor{});
    }
    c.articulosLeidos = true;
}

// The dispatch data of every lot the lines may carry, in a few statements;
// made on the run's first lot.
void motor::PrecargaDespachos(ClsCmnCptes::Corrida& c)
{
    MSFlexGrid& g = c.grid;
    QStringList lotes;
    QSet<QString> lotesVistos;
    const auto agregaLote = [&](const QString& lote) {
        const QString t = Trim(lote);
        if (t.isEmpty())
            return;
        const QString k = Clave(t);
        if (!lotesVistos.contains(k)) {
            lotesVistos.insert(k);
            lotes << t;
        }
    };
    const auto agregaItem = [&](const QString& item, bool soloConChr255) {
        const qsizetype p = item.indexOf(ListaPipe::Chr255);
        if (p < 0) {
            if (!soloConChr255)
                agregaLote(item);
            return;
        }
        agregaLote(item.left(p));
        agregaLote(SinChr255Final(Trim(item)));
    };
    for (int fila = 1; fila < g.Rows(); ++fila) {
        const QString c21 = g.TextMatrix(fila, 21);
        if (!Blanco(c21)) {
            agregaLote(c21);
            for (const QString& item : ListaPipe::Items(c21))
                agregaItem(item, false);
        }
        const QString c22 = g.TextMatrix(fila, 22);
        if (c22.contains(ListaPipe::Chr255)) {
            for (const QString& item : ListaPipe::Items(c22))
                agregaItem(item, true);
        }
    }
    agregaLote(c.LoteFijo);

    AdoRecordset rs;
    QHash<QString, DatosDespachoMotor> leidos;
    for (const QString& trozo : ListasIn(lotes, 0)) {
        Abre(QStringLiteral(" select NroLote, ControladoPor, Descripcion, IdOrigen from stk_despachos "
                            "where ltrim(rtrim(NroLote)) IN (")
                 + trozo + QLatin1Char(')'),
             rs);
        while (!rs.EOF_()) {
            const QString k = Clave(Nz(rs.Valor(0)));
            if (!leidos.contains(k)) {
                DatosDespachoMotor d;
                d.controladoPor = Trim(Nz(rs.Valor(1)));
                if (!Blanco(Nz(rs.Valor(2))))
                    d.idOrigen = Trim(Nz(rs.Valor(3)));
                leidos.insert(k, d);
            }
            rs.MoveNext();
        }
        Cierra(rs);
    }
    for (auto it = leidos.cbegin(); it != leidos.cend(); ++it)
        if (!c.despachos.contains(it.key()))
            c.despachos.insert(it.key(), it.value());
    for (const QString& lote : lotes) {
        const QString k = Clave(lote);
        if (!c.despachos.contains(k))
            c.despachos.insert(k, DatosDespachoMotor{});
    }
    c.despachosLeidos = true;
}

QString motor::LitFechaRetenida(const QString& fecha)
{
    Retenidos& ret = retenidos();
    if (ret.nivel == 0)
        return LitFecha(fecha);
    const auto orden = ConfiguracionRegional::actual().Orden();
    if (ret.fechaLiteral.isNull() || ret.fechaDe != fecha || ret.fechaOrden != orden) {
        ret.fechaDe = fecha;
        ret.fechaOrden = orden;
        ret.fechaLiteral = LitFecha(fecha);
    }
    return ret.fechaLiteral;
}

QString motor::UNegocioSQL()
{
    if (Igual(Trim(ModGlobal::gUNegocio), QStringLiteral("Null")))
        return kNULL;
    return Lit(Rellena(Trim(ModGlobal::gUNegocio), 4));
}

QString motor::ComplementoSQL(const QString& complemento)
{
    const QString t = Trim(complemento);
    qsizetype i = t.startsWith(QLatin1Char('-')) ? 1 : 0;
    bool entero = i < t.size();
    for (; entero && i < t.size(); ++i)
        entero = t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9');
    return entero ? t : Num(t);
}

const DatosArticuloMotor& motor::ArticuloDeCorrida(ClsCmnCptes::Corrida& c, const QString& codigo)
{
    const QString k = Clave(codigo);
    auto it = c.articulos.constFind(k);
    if (it != c.articulos.constEnd())
        return *it;
    if (!c.articulosLeidos) {
        PrecargaArticulos(c);
        it = c.articulos.constFind(k);
        if (it != c.articulos.constEnd())
            return *it;
    }
    AdoRecordset rs;
    Abre(QStringLiteral("SELECT TOP 1 IDARTICULO, COSTO, CUENTAPROVEEDOR, PROCEDENCIA FROM V_MA_ARTICULOS  "
                        "with(nolock)  WHERE IDARTICULO = ")
             + Lit(Rellena(Trim(codigo), 25)),
         rs);
    DatosArticuloMotor d;
    if (!rs.EOF_()) {
        d.existe = true;
        d.costo = Nz(rs.Valor(1));
        d.cuentaProveedor = Nz(rs.Valor(2));
        d.procedencia = Nz(rs.Valor(3));
    }
    Cierra(rs);
    return *c.articulos.insert(k, d);
}

namespace {

DatosDespachoMotor DespachoDe(ClsCmnCptes::Corrida& c, const QString& lote)
{
    const QString k = Clave(lote);
    auto it = c.despachos.constFind(k);
    if (it != c.despachos.constEnd())
        return *it;
    if (!c.despachosLeidos) {
        PrecargaDespachos(c);
        it = c.despachos.constFind(k);
        if (it != c.despachos.constEnd())
            return *it;
    }
    DatosDespachoMotor d;
    ModGlobal::DatosDespacho(Trim(lote), d.controladoPor, d.idOrigen);
    c.despachos.insert(k, d);
    return d;
}

} // namespace

// Runs one statement of the run: appended to the caller's script, or run at
// once (inside the run's transaction), noting its grid row for the entry.
// False when the database refused it: the run ends.
bool ClsCmnCptes::EmiteSentencia(Corrida& c, const QString& sentencia, int filaAsiento)
{
    if (c.GeneraSentenciaSQL) {
        c.SqlTemp += QLatin1Char('\r');
        c.SqlTemp += sentencia;
        return true;
    }
    // A grid row is valued once, however many rows (lots, serials, passes) it makes.
    if (filaAsiento > 0 && !c.filasConAsiento.contains(filaAsiento)) {
        c.filasConAsiento.insert(filaAsiento);
        c.renglonesAValuar.append({filaAsiento, c.IdMotivoStock});
    }
    QString texto = sentencia;
    DB().gCnn.Errors().Clear();
    long long afectadas = 0;
    DB().EjecutaConsultaSQL(texto, afectadas);
    Eventos();
    if (DB().gCnn.Errors().Count() > 0) {
        Operador::actual().MsgBox(DB().gCnn.Errors().Item(0).Description, vb::vbCritical,
                                  QStringLiteral("Aviso al operador"));
        c.HayError = true;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the run

void ClsCmnCptes::ActualizaStock(MSFlexGrid& MSFlexGrid2, const QString& TC, const QString& SucNroLetra,
                                 const QString& IdComplemento, const QString& Fecha, QString& IdDeposito,
                                 QString& IdDepositoDestino, QString& IdMotivoStock, QString& TcOrigen,
                                 QString& ComprobanteOrigen, bool EsTransferencia, const QString& Cuenta,
                                 bool GeneraSentenciaSQL, QString& SqlTemp, bool& HayError, const QString& IdTecnico,
                                 QString& LoteFijo, const QString& Aduana, const QString& LoteOrigen,
                                 int SignoRemota, bool MuestraCartel, const QString& IdVendedor, float SecuenciaFija,
                                 const QString& ArtMoneda, Moneda ArtCotizacion)
{
    HayError = false;
    // The run yields to the event loop; the shared statement state of a run
    // under way must not be touched by a second one started meanwhile.
    Guardia guardia;
    if (!guardia.tomada()) {
        Operador::actual().MsgBox(QStringLiteral("Hay una grabación de stock en curso. "
                                                 "Espere a que termine y vuelva a intentarlo."),
                                  vb::vbExclamation, QStringLiteral("Aviso al Operador"));
        HayError = true;
        return;
    }
    if (Blanco(ModGlobal::gUNegocio)) {
        Operador::actual().MsgBox(QStringLiteral("ERROR EN ASIGNACION DE UNIDAD DE NEGOCIO\r\n"
                                                 "Verifique si el usuario tiene asignado una unidad de negocio"),
                                  vb::vbCritical, QStringLiteral("Atencion!"));
        HayError = true;
        return;
    }

    Corrida c{MSFlexGrid2, TC, SucNroLetra, IdComplemento, Fecha, IdDeposito, IdDepositoDestino, IdMotivoStock,
              TcOrigen, ComprobanteOrigen, EsTransferencia, Cuenta, GeneraSentenciaSQL, SqlTemp, HayError,
              IdTecnico, LoteFijo, Aduana, LoteOrigen, SignoRemota, MuestraCartel, IdVendedor, SecuenciaFija,
              ArtMoneda, ArtCotizacion};

    // Executing mode is one transaction: a failure leaves nothing behind.
    const auto deshace = [&] {
        if (c.transaccionPropia) {
            c.transaccionPropia = false;
            try {
                DB().gCnn.RollbackTrans();
            } catch (const std::exception&) {
            }
        }
    };

    bool ok = false;
    try {
        ok = PreparaCorrida(c);
        if (ok && !HayError)
            ok = CorreLineas(c);
        if (ok && !HayError) {
            Eventos();
            ok = DescargaInsumos(c);
            if (ok && !HayError && c.EsTransferencia) {
                c.pasada = 3;
                c.signo = -c.signo;
                ok = DescargaInsumos(c);
            }
        }
    } catch (const std::exception& e) {
        // An error outside the steps that can be retried one by one (a grid
        // without the stock layout's columns, say): shown, and the run ends
        // so that no partial script is committed.
        ModGlobal::gProgreso().Cierra();
        const auto* err = dynamic_cast<const ErrVB*>(&e);
        // A failed read of an action ends the caller's action, which stores nothing.
        if (err && err->Dicha) {
            HayError = true;
            deshace();
            throw;
        }
        DB().TratamientoErrores(err ? *err : ErrVB::desde(e), QVariant(), QStringLiteral("ActualizaStock"));
        ok = false;
    }
    if (!ok || HayError) {
        HayError = true;
        ModGlobal::gProgreso().Cierra();
        deshace();
        return;
    }
    if (MuestraCartel)
        ModGlobal::gProgreso().Cierra();

    // The entry of the voucher, of the same accounting kind whichever mode
    // posts it: the whole grid at the end of the script, or when executing
    // each grid row that made stock rows, once the run knows that kind.
    const auto asientoDe = [&](int fila, QString motivo, QString& asiento) {
        return PasoCorrida(c, [&] {
            QString tc = TC;
            QString suc = SucNroLetra.mid(0, 4);
            QString nro = SucNroLetra.mid(4, 8);
            QString letra = SucNroLetra.mid(12, 1);
            bool esDebito = true;
            int secuencia = 1;
            asiento = GeneraAsientoStock(MSFlexGrid2, motivo, tc, suc, nro, letra, Fecha, esDebito, c.tipoMov, fila,
                                         secuencia);
            if (mAsientoAbandonado)
                HayError = true;
        });
    };
    ok = PasoCorrida(c, [&] { c.tipoMov = TipoMovDeCorrida(c); });
    if (ok && !HayError) {
        if (GeneraSentenciaSQL) {
            QString asiento;
            ok = asientoDe(0, c.IdMotivoStock, asiento);
            if (ok && !HayError) {
                SqlTemp += QLatin1Char('\r');
                SqlTemp += asiento;
            }
        } else {
            for (const Corrida::RenglonAValuar& renglon : c.renglonesAValuar) {
                QString asiento;
                ok = asientoDe(renglon.fila, renglon.motivo, asiento);
                if (!ok || HayError)
                    break;
                if (!asiento.isEmpty() && !EmiteSentencia(c, asiento, 0))
                    break;
            }
        }
    }
    Eventos();
    if (!ok || HayError) {
        HayError = true;
        deshace();
        return;
    }

    if (c.transaccionPropia) {
        c.transaccionPropia = false;
        try {
            DB().gCnn.CommitTrans();
        } catch (const ErrVB& e) {
            Operador::actual().MsgBox(e.Description, vb::vbCritical, QStringLiteral("Aviso al operador"));
            HayError = true;
            try {
                DB().gCnn.RollbackTrans();
            } catch (const std::exception&) {
            }
        }
    }
}

bool ClsCmnCptes::PreparaCorrida(Corrida& c)
{
    PasoConReintento r([](const ErrVB& e) {
        ModGlobal::gProgreso().Cierra();
        return DB().TratamientoErrores(e, QVariant(), QStringLiteral("ActualizaStock"));
    });
    QString estampa;
    const bool ok = r.Ejecuta({
        [&] {
            c.cargaInsumos = CfgSi(QStringLiteral("CargaInsumosProduccion"));
            c.loteING = CfgSi(QStringLiteral("AsignacionAutomaticaDeLoteING"));
            c.loteINGOP = CfgSi(QStringLiteral("AsignacionAutomaticaDeLoteINGOP"));
            c.confirmaUDEquiv = CfgSi(QStringLiteral("ConfirmaUDEquiv"));
            const QString oblig = Cfg(QStringLiteral("IR_Oblig"));
            c.irOblig = !Blanco(oblig) && !Igual(oblig, QStringLiteral("NO"));
            c.tipoMov = 0;
            if (c.MuestraCartel)
                ModGlobal::gProgreso().Muestra(QStringLiteral("Grabando Stock...."), 0);
            c.cuentaTrabajo = c.Cuenta;
            c.esOP = Igual(c.TC, QStringLiteral("OP"));
        },
        [&] {
            c.TcOrigen = Rellena(Trim(c.TcOrigen), 4);
            c.spnl = c.esOP ? TieneSPNL(c.TC, c.SucNroLetra) : false;
        },
        [&] {
            if (Igual(Trim(c.TcOrigen), ELDELGRID))
                c.tcOrigenGrilla = true;
            else if (Blanco(c.TcOrigen))
                c.TcOrigen = kNULL;
            else
                c.TcOrigen = Lit(c.TcOrigen);
            if (Igual(Trim(c.ComprobanteOrigen), ELDELGRID))
                c.cpteOrigenGrilla = true;
            else if (Blanco(c.ComprobanteOrigen))
                c.ComprobanteOrigen = kNULL;
            else
                c.ComprobanteOrigen = Lit(c.ComprobanteOrigen);
        },
        [&] {
            // A kind the voucher-kind table does not know, or a sign that could
            // not be read, stops the posting: its movements would go the wrong way.
            if (c.SignoRemota != 0) {
                c.signo = c.SignoRemota;
            } else {
                Retenidos& ret = retenidos();
                const QString clave = Clave(c.TC);
                const auto it = ret.nivel > 0 ? ret.signos.constFind(clave) : ret.signos.constEnd();
                if (it != ret.signos.constEnd()) {
                    c.signo = *it;
                } else {
                    c.signo = ObtieneSignoComprobante(c.TC, false);
                    if (ret.nivel > 0 && c.signo != 0)
                        ret.signos.insert(clave, c.signo);
                }
            }
            if (c.signo == 0) {
                c.HayError = true;
                r.Termina();
            }
        },
        [&] {
            if (c.signo == 1 && ((c.esOP && c.loteINGOP) || c.loteING)) {
                c.LoteFijo = ObtieneLoteAutomatico();
                c.loteFijoAutomatico = true;
            }
        },
        [&] { Eventos(); },
        [&] {
            Retenidos& ret = retenidos();
            const QString clave = Clave(c.TC);
            const auto it = ret.nivel > 0 ? ret.compras.constFind(clave) : ret.compras.constEnd();
            if (it != ret.compras.constEnd()) {
                c.esCompras = *it;
                return;
            }
            AdoRecordset rs;
            Abre(QStringLiteral("SELECT TOP 1 SISTEMA FROM V_TA_CPTE with(nolock)  WHERE LTRIM(RTRIM(Codigo)) =")
                     + Lit(Trim(c.TC)) + QLatin1Char(' '),
                 rs);
            c.esCompras = !rs.EOF_() && Igual(Nz(rs.Valor(0)), QStringLiteral("COMPRAS"));
            Cierra(rs);
            if (ret.nivel > 0)
                ret.compras.insert(clave, c.esCompras);
        },
        [&] {
            if (Igual(Trim(c.IdDeposito), ELDELGRID))
                c.depositoGrilla = true;
            else if (!Blanco(c.IdDeposito))
                c.IdDeposito = Lit(Rellena(Trim(c.IdDeposito), 4));
            else
                c.IdDeposito = Lit(Rellena(Trim(Cfg(QStringLiteral("DepositoDefault"))), 4));
        },
        [&] {
            if (Igual(Trim(c.IdMotivoStock), ELDELGRID)) {
                c.motivoGrilla = true;
            } else {
                c.IdMotivoStock = SinApostrofos(c.IdMotivoStock);
                if (!Blanco(c.IdMotivoStock))
                    c.IdMotivoStock = Lit(Rellena(c.IdMotivoStock, 4));
                else
                    c.IdMotivoStock = Lit(Rellena(Trim(Cfg(QStringLiteral("MotivoStockDefault"))), 4));
            }
        },
        [&] {
            c.IdDepositoDestino = Blanco(c.IdDepositoDestino) ? kNULL : Lit(Rellena(Trim(c.IdDepositoDestino), 4));
        },
        [&] {
            c.pasadas = (c.EsTransferencia || c.esOP) ? 2 : 1;
            if (c.esOP && c.spnl)
                c.pasadas = 1;
            c.secuencia = c.SecuenciaFija > 0 ? c.SecuenciaFija : 0;
            if (c.esOP) {
                c.IdDepositoDestino = c.IdDeposito;
                AdoRecordset rs;
                Abre(QStringLiteral("SELECT MAX(SECUENCIA) AS MAX_SECUENCIA FROM V_MV_STOCK WHERE TC = ")
                         + Lit(Rellena(Trim(c.TC), 4)) + QStringLiteral(" AND IDCOMPROBANTE = ")
                         + Lit(c.SucNroLetra),
                     rs);
                float maximo = rs.EOF_() ? 0.0f : static_cast<float>(Dbl(Nz(rs.Valor(0))));
                Cierra(rs);
                if (maximo != 0)
                    maximo += 1;
                c.secuencia = maximo;
            }
        },
        [&] {
            // The reception date of the origin order belongs to the same batch
            // (and the same transaction) as the movements.
            const bool origenOC = !c.tcOrigenGrilla && Igual(Utilidades::SinComillas(c.TcOrigen), QStringLiteral("OC"));
            if (EnLista(c.TC, {"FCC", "RMC"}) && origenOC && !c.irOblig) {
                estampa = QStringLiteral("if exists(select * from c_mv_cpte  with(nolock)  where TC=") + c.TcOrigen
                    + QStringLiteral(" and IDCOMPROBANTE=") + c.ComprobanteOrigen
                    + QStringLiteral(" and fecharecepcion is null) ") + QStringLiteral(" UPDATE c_mv_cpte set FechaRecepcion=")
                    + LitFecha(c.Fecha) + QStringLiteral(" where TC=") + c.TcOrigen
                    + QStringLiteral(" and IDCOMPROBANTE=") + c.ComprobanteOrigen;
            }
        },
        [&] {
            if (!c.GeneraSentenciaSQL && !DB().gCnn.EnTransaccion()) {
                DB().gCnn.BeginTrans();
                c.transaccionPropia = true;
            }
        },
        [&] {
            if (!estampa.isEmpty() && !EmiteSentencia(c, estampa, 0))
                r.Termina();
        },
    });
    if (!ok)
        c.HayError = true;
    return ok && !c.HayError;
}

bool ClsCmnCptes::CorreLineas(Corrida& c)
{
    const int signoCorrida = c.signo;
    for (c.pasada = 1; c.pasada <= c.pasadas; ++c.pasada) {
        c.signo = signoCorrida;
        if (c.EsTransferencia)
            c.signo = c.pasada == 1 ? -1 : 1;
        if (c.esOP)
            c.signo = c.pasada == 1 ? 1 : -1;
        const int filas = c.grid.Rows();
        for (int fila = 1; fila < filas; ++fila) {
            const QString codigo = c.grid.TextMatrix(fila, 0);
            if (codigo.isEmpty())
                continue;
            if (Cur(c.grid.TextMatrix(fila, 7)) == Moneda(0) && Cur(c.grid.TextMatrix(fila, 63)) == Moneda(0))
                continue;
            if (c.esOP) {
                const bool marcada = c.grid.TextMatrix(fila, 28) == QLatin1String("-1");
                if ((c.pasada == 1) != marcada)
                    continue;
            }
            if (!CorteSubLineas(c, fila))
                return false;
            if (c.MuestraCartel)
                ModGlobal::gProgreso().Actualiza(QStringLiteral("Grabando Stock..."),
                                                 Trim(codigo) + QStringLiteral("  ") + c.grid.TextMatrix(fila, 1),
                                                 QString::number(fila) + QStringLiteral(" de ")
                                                     + QString::number(filas - 1));
        }
    }
    // One past the last pass, as the discharge expects it.
    c.pasada = c.pasadas + 1;
    return true;
}

// Cuts one grid line into its lot and serial sub-lines and posts each one.
// False when the run must end.
bool ClsCmnCptes::CorteSubLineas(Corrida& c, int fila)
{
    MSFlexGrid& g = c.grid;
    Linea l;
    l.fila = fila;
    const bool transferencia = c.EsTransferencia && !c.esOP;
    // Posts the sub-line as l holds it; false when the run must end.
    const auto postea = [&] {
        bool fin = false;
        // The row takes its share from the sub-line: one the operator retries
        // starts again from the sub-line as it was.
        const Linea dada = l;
        if (!PasoCorrida(c, [&] {
                l = dada;
                ArmaFilaStock(c, l);
                if (c.GeneraSentenciaSQL) {
                    // Straight into the caller's script: rows run to thousands.
                    c.SqlTemp += QLatin1Char('\r');
                    c.campos.AgregaInsertA(c.SqlTemp, QLatin1String("INSERT INTO V_MV_STOCK"));
                } else if (!EmiteSentencia(c, c.campos.Insert(QLatin1String("INSERT INTO V_MV_STOCK")), fila)) {
                    fin = true;
                }
            }))
            return false;
        if (fin || c.HayError)
            return false;
        if (transferencia && c.signo == -1)
            c.salidas[fila].append({l.lote, l.serie, l.cantidadFila});
        return true;
    };

    // A transfer brings in what it took out: its incoming pass posts again,
    // row by row, the sub-lines its outgoing pass posted, so both sides carry
    // the same lots and quantities and a line posts both sides or neither.
    // Each row still takes what the incoming rules give it: a perishable
    // line's date, or the caller's fixed lot where it came out without a lot.
    if (transferencia && c.signo == 1) {
        l.repite = true;
        const QString c21 = g.TextMatrix(fila, 21);
        const QString c46 = g.TextMatrix(fila, 46);
        const bool perecederoSinLista = ModGlobal::ValorLogico(Blanco(c46) ? QStringLiteral("0") : c46, true)
            && !c21.contains(QLatin1Char('|'));
        const bool talle = ModGlobal::ValorLogico(Trim(g.TextMatrix(fila, 61)), true);
        for (const Corrida::SubLineaPosteada& salida : c.salidas.value(fila)) {
            c.secuencia += 1;
            ++l.subLinea;
            if (c.subLineas++ % 16 == 0)
                Eventos();
            l.lote = salida.lote;
            l.serie = salida.serie;
            l.cantidadFila = salida.cantidad;
            if (perecederoSinLista)
                l.lote = AjustaLote(c, c21);
            if (Blanco(l.lote) && !Blanco(c.LoteFijo) && (perecederoSinLista || !talle))
                l.lote = AjustaLote(c, c.LoteFijo);
            if (!postea())
                return false;
        }
        return true;
    }

    // An outgoing pass reads an empty size flag as the "0" it leaves in the
    // cell: a line without sizes is posted, not dropped for want of them.
    if (c.signo == -1 && Blanco(g.TextMatrix(fila, 61)))
        g.setTextMatrix(fila, 61, QStringLiteral("0"));
    const QString c21 = g.TextMatrix(fila, 21);
    const QString c22 = g.TextMatrix(fila, 22);
    // The lists are split once per line: a line may carry thousands of serials.
    const QStringList items21 = ListaPipe::Items(c21);
    const QStringList items22 = ListaPipe::Items(c22);
    const auto item21 = [&](int j) { return items21.value(j - 1); };
    const auto item22 = [&](int j) { return items22.value(j - 1); };
    const auto leeBanderas = [&] {
        l.talle = ModGlobal::ValorLogico(Trim(g.TextMatrix(fila, 61)), true);
        l.pideSerie = ModGlobal::ValorLogico(Trim(g.TextMatrix(fila, 19)), true);
        l.pideLote = ModGlobal::ValorLogico(Trim(g.TextMatrix(fila, 20)), true);
    };
    leeBanderas();
    const QString c46 = g.TextMatrix(fila, 46);
    l.perecedero = ModGlobal::ValorLogico(Blanco(c46) ? QStringLiteral("0") : c46, true);

    const bool entrante = c.signo == 1;
    const bool saliente = c.signo == -1;
    // A perishable line's column holds its date, or its lots each with the date.
    const bool perecederoSinLista = l.perecedero && !c21.contains(QLatin1Char('|'));
    if (entrante) {
        if (l.talle || (l.pideSerie && c.EsTransferencia))
            l.cuenta = ListaPipe::Cuenta(c21, QString(), false);
        else if (l.pideSerie)
            l.cuenta = ListaPipe::Cuenta(c22, c21, true);
        else if (!Blanco(c22))
            // Without the serial flag column 22 holds the quantity of each lot
            // of column 21, not serials: each item is a sub-line of its own.
            l.cuenta = ListaPipe::CuentaPares(c22, c21);
        else
            // Lots without their quantities: the distinct lots.
            l.cuenta = ListaPipe::Cuenta(QString(), c21, false);
        l.lotesConCantidad = !l.talle && !l.pideSerie && !perecederoSinLista && !Blanco(c22) && l.cuenta > 1;
    } else if (saliente) {
        // Each item goes out with its own quantity, a lot given twice as twice.
        l.cuenta = ListaPipe::Cuenta(c21, QString(), true);
    }

    int posteadas = 0, descartadas = 0;
    for (int j = 1;; ++j) {
        c.secuencia += 1;
        l.subLinea = j;
        l.cantSub = Dbl(g.TextMatrix(fila, 7));
        l.cantidadDeLista = false;
        // Window events every few sub-lines: a line may carry thousands of
        // serials, and a pass of the event loop costs more than a row.
        if (c.subLineas++ % 16 == 0)
            Eventos();
        bool descarta = false;
        if (entrante) {
            l.lote = AjustaLote(c, item21(j));
            l.serie = AjustaSerie(item22(j));
            if (perecederoSinLista) {
                l.lote = AjustaLote(c, c21);
                if (Blanco(l.lote) && !Blanco(c.LoteFijo))
                    l.lote = AjustaLote(c, c.LoteFijo);
            } else if (l.talle) {
                const QString item = item21(j);
                if (!Blanco(item)) {
                    const qsizetype p = item.indexOf(ListaPipe::Chr255);
                    l.lote = AjustaLote(c, p >= 0 ? item.left(p) : item);
                    l.serie.clear();
                    l.cantSub = Dbl(item22(j));
                    descarta = l.cantSub == 0;
                }
            } else {
                if (!Blanco(l.lote) && l.lote.contains(ListaPipe::Chr255))
                    l.lote = AjustaLote(c, SinChr255Final(l.lote));
                if (Blanco(l.lote) && !Blanco(c.LoteFijo))
                    l.lote = AjustaLote(c, c.LoteFijo);
                if (l.pideSerie) {
                    // A transfer's column 22 holds the quantities of its items, never a serial.
                    if (c.EsTransferencia)
                        l.serie.clear();
                    const QString item = c.EsTransferencia ? item21(j) : item22(j);
                    if (!Blanco(item)) {
                        const qsizetype p = item.indexOf(ListaPipe::Chr255);
                        if (p >= 0) {
                            l.lote = item.left(p);
                            l.serie = item.mid(p + 1);
                        }
                        l.lote = AjustaLote(c, l.lote);
                        l.serie = AjustaSerie(l.serie);
                        l.cantSub = c.EsTransferencia ? Dbl(item22(j)) : 1.0;
                        l.cantidadDeLista = c.EsTransferencia;
                        descarta = l.cantSub == 0;
                    }
                } else {
                    // Column 22 holds quantities here, never a serial.
                    l.serie.clear();
                    if (l.lotesConCantidad) {
                        l.cantSub = Dbl(item22(j));
                        l.cantidadDeLista = true;
                        descarta = l.cantSub == 0 && l.pideLote;
                    } else if (c.LoteFijo.isEmpty()) {
                        if (j >= 2)
                            l.cantSub = Dbl(item22(j));
                        descarta = l.cantSub == 0 && l.pideLote;
                    }
                }
            }
        } else if (saliente) {
            if (l.talle) {
                l.lote = AjustaLote(c, item21(j));
                if (!Blanco(l.lote))
                    l.lote = AjustaLote(c, SinChr255Final(l.lote));
                l.serie.clear();
                l.cantSub = Dbl(item22(j));
                descarta = l.cantSub == 0;
            } else {
                const QString item = item21(j);
                if (!Blanco(item)) {
                    const qsizetype p = item.indexOf(ListaPipe::Chr255);
                    if (p >= 0) {
                        l.lote = item.left(p);
                        l.serie = item.mid(p + 1);
                    } else {
                        l.lote = item;
                    }
                    l.lote = AjustaLote(c, l.lote);
                    l.serie = AjustaSerie(l.serie);
                    // A single lot (or a perishable line's date) without its
                    // quantity goes out with the whole line.
                    if (!(l.cuenta <= 1 && Blanco(c22)))
                        l.cantSub = Dbl(item22(j));
                    descarta = l.cantSub == 0;
                }
            }
        } else {
            l.lote.clear();
            l.serie.clear();
        }

        if (descarta) {
            c.secuencia -= 1;
            ++descartadas;
        } else {
            if (l.cantSub < 0 && c.esOP && c.spnl)
                return true;
            if (!postea())
                return false;
            ++posteadas;
        }

        if (!entrante && !saliente)
            return true;
        leeBanderas();
        bool sigue;
        if (entrante && !(l.talle || l.pideSerie) && !l.lotesConCantidad)
            sigue = Moneda(j) < Cur(g.TextMatrix(fila, 7)) && l.cuenta > 1;
        else
            sigue = j < l.cuenta && l.cuenta > 1;
        if (!sigue)
            break;
    }
    // A line with a quantity whose lots, serials or sizes all went out
    // without one would move nothing (and a transfer bring nothing in):
    // the voucher is refused rather than stored without it.
    if (saliente && posteadas == 0 && descartadas > 0 && Cur(g.TextMatrix(fila, 7)) != Moneda(0)) {
        ModGlobal::gProgreso().Cierra();
        Operador::actual().MsgBox(QStringLiteral("El artículo ") + Trim(g.TextMatrix(fila, 0))
                                      + QStringLiteral(" no se puede grabar: ninguno de sus lotes, series o "
                                                       "talles tiene cantidad."),
                                  vb::vbExclamation, QStringLiteral("Aviso al Operador"));
        c.HayError = true;
        return false;
    }
    return true;
}

// The INSERT of one stock movement row for the sub-line.
void ClsCmnCptes::ArmaFilaStock(Corrida& c, Linea& l)
{
    MSFlexGrid& g = c.grid;
    const int f = l.fila;
    const auto celda = [&](int col) { return g.TextMatrix(f, col); };
    const QString codigo = Trim(celda(0));

    CamposInsert& campos = c.campos;
    campos.Limpia();
    Corrida::Fijos& fijos = c.fijos;
    if (!fijos.hechos) {
        fijos.hechos = true;
        fijos.tc = Lit(Rellena(c.TC, 4));
        fijos.comprobante = Lit(c.SucNroLetra);
        fijos.complemento = ComplementoSQL(c.IdComplemento);
        fijos.vendedor = Lit(c.IdVendedor);
        fijos.moneda = Lit(Rellena(c.ArtMoneda, 4));
        fijos.cotizacion = Num(c.ArtCotizacion);
    }
    campos.Agrega(u"TC", fijos.tc);
    campos.Agrega(u"IdComprobante", fijos.comprobante);
    if (!c.esCompras)
        campos.Agrega(u"IdComplemento", fijos.complemento);
    campos.Agrega(u"Secuencia", QString::number(static_cast<long long>(c.secuencia)));
    campos.Agrega(u"Fecha", c.LiteralFecha());
    if (!Blanco(ModGlobal::gCaja)) {
        ModGlobal::gCaja = SinApostrofos(ModGlobal::gCaja);
        campos.AgregaLiteral(u"IdCaja", Rellena(ModGlobal::gCaja, 4));
    }

    // A. depots
    QString deposito;
    if (c.pasada == 1) {
        if (c.SignoRemota == 1) {
            deposito = c.IdDeposito;
        } else {
            QString d = Trim(celda(6));
            if (d.isEmpty())
                d = c.IdDeposito;
            d = Rellena(d, 4);
            deposito = d.endsWith(QLatin1Char('\'')) ? d : Lit(d);
            c.depositoPrimeraPasada = deposito;
            c.hayDepositoPrimeraPasada = true;
        }
    } else {
        deposito = c.IdDepositoDestino;
    }
    campos.Agrega(u"IdDeposito", deposito);
    if (c.EsTransferencia) {
        if (c.pasada == 1)
            campos.Agrega(u"IDDEPOSITO_DESTINO", Rellena(c.IdDepositoDestino, 4));
        else
            campos.Agrega(u"IDDEPOSITO_DESTINO", c.hayDepositoPrimeraPasada
                                                                   ? Rellena(c.depositoPrimeraPasada, 4)
                                                                   : QStringLiteral("null"));
    }

    campos.AgregaLiteral(u"IdPosicion", SinApostrofos(Trim(celda(4))));
    campos.AgregaLiteral(u"IdArticulo", Rellena(codigo, 25));
    QString descripcion = Trim(celda(1));
    if (gLenDesc >= 0 && descripcion.size() > gLenDesc)
        descripcion = descripcion.left(gLenDesc);
    campos.AgregaLiteral(u"Descripcion", SinApostrofos(descripcion));

    // B. lot, serial and customs data
    const QString loteT = Trim(l.lote);
    const QString serieT = Trim(l.serie);
    DatosDespachoMotor despacho;
    if (!loteT.isEmpty())
        despacho = DespachoDe(c, l.lote);
    const auto loteLiteral = [](const QString& valor, const QString& recortado) {
        if (recortado.isEmpty())
            return kNULL;
        if (recortado.size() > 25)
            return Lit(recortado.left(25));
        return Lit(valor);
    };
    campos.Agrega(u"NroLote", loteLiteral(l.lote, loteT));
    QString controlado;
    if (!Blanco(celda(87)))
        controlado = Trim(celda(87));
    else if (!Blanco(SinApostrofos(celda(37))))
        controlado = SinApostrofos(Trim(celda(37)));
    else if (!Blanco(SinApostrofos(c.Aduana)))
        controlado = SinApostrofos(Trim(c.Aduana));
    else
        controlado = despacho.controladoPor;
    campos.AgregaLiteral(u"ControladoPor", controlado);
    QString origen;
    if (!Blanco(celda(36)))
        origen = celda(36);
    else if (!Blanco(c.LoteOrigen))
        origen = c.LoteOrigen;
    else
        origen = despacho.idOrigen;
    campos.Agrega(u"IdOrigen", Blanco(origen) ? kNULL : Lit(Rellena(Trim(origen), 4)));
    campos.Agrega(u"NroSerie", loteLiteral(l.serie, serieT));

    campos.Agrega(u"IdUnidad", Blanco(celda(5)) ? kNULL : Lit(Rellena(Trim(celda(5)), 4)));

    // C. quantity
    const Moneda cantLinea = Cur(celda(7));
    Moneda cantidad = cantLinea;
    if (l.repite) {
        cantidad = l.cantidadFila;
    } else if (c.signo == 1) {
        if (ModGlobal::ValorLogico(Trim(celda(61)), true))
            cantidad = Moneda::desdeDouble(l.cantSub);
        else if (!serieT.isEmpty() && loteT.isEmpty())
            cantidad = Moneda::desdeDouble(l.cantSub);
        else if (l.cantidadDeLista)
            // A lot that came with its own quantity posts that quantity.
            cantidad = Moneda::desdeDouble(l.cantSub);
        else if (!loteT.isEmpty() && l.cuenta > 1)
            cantidad = Moneda(1);
    } else if (c.signo == -1) {
        // An outgoing lot or serial row carries its own quantity, whatever
        // the line's unit, and the line is left as it was given: its base
        // quantity is shared out below, as on the incoming side.
        if (!loteT.isEmpty() || !serieT.isEmpty() || l.cantSub > 0)
            cantidad = Moneda::desdeDouble(l.cantSub);
    }
    l.cantidadFila = cantidad;
    const Moneda signo(c.signo);
    const Moneda Q = cantidad * signo;
    campos.AgregaNumero(u"Cantidad", Q);
    l.cantSub = 0;

    // A line cut into sub-lines (lots, serials, sizes): each row carries its
    // share of the line's amounts, and of its quantity in the base unit, by
    // quantity, so the rows add up to the line.
    const Moneda cantEscrita = l.cantidadEscrita;
    l.cantidadEscrita += cantidad;
    const bool esParte = cantLinea != Moneda(0) && cantidad != cantLinea;
    const auto parte = [&](Moneda total) {
        if (!esParte)
            return total;
        const auto hasta = [&](Moneda q) { return Moneda::desdeDouble(total.aDouble() * (q / cantLinea)); };
        return hasta(l.cantidadEscrita) - hasta(cantEscrita);
    };

    // D. base unit and quantity in it
    g.setTextMatrix(f, 9, Rellena(Trim(celda(9)), 4));
    if (celda(76).isEmpty())
        g.setTextMatrix(f, 76, QStringLiteral("0"));
    const bool conLoteOSerie = !loteT.isEmpty() || !serieT.isEmpty();
    // Each row takes its share of the line's base quantity (or weight, or
    // quantity in the equivalent unit), which may be in another unit than
    // the rows' quantities; in either direction the rows add up to the line.
    if (ModGlobal::ValorLogico(Trim(celda(76)), true)) {
        if (!Blanco(celda(41))) {
            campos.AgregaNumero(u"CantidadUD", parte(signo * Cur(celda(74))));
            campos.AgregaLiteral(u"IdUnidadBase", Rellena(Trim(celda(41)), 4));
        }
    } else if (c.confirmaUDEquiv) {
        campos.AgregaNumero(u"CantidadUD", parte(signo * Cur(celda(10))));
        campos.AgregaLiteral(u"IdUnidadBase", Rellena(Trim(celda(9)), 4));
    } else if (!Blanco(celda(41))) {
        // A line without a base quantity posts its own.
        const Moneda base = Cur(celda(74));
        campos.AgregaNumero(u"CantidadUD", base != Moneda(0) ? parte(signo * base) : Q);
        campos.AgregaLiteral(u"IdUnidadBase", Rellena(Trim(celda(41)), 4));
    } else {
        campos.AgregaNumero(u"CantidadUD", conLoteOSerie ? Q : signo * cantLinea);
        campos.AgregaLiteral(u"IdUnidadBase", Rellena(Trim(celda(5)), 4));
    }

    // E. supplier account
    QString cuenta = Trim(c.Cuenta);
    if (Igual(cuenta, kPorDefault)) {
        cuenta = Trim(ArticuloDeCorrida(c, codigo).cuentaProveedor);
        if (cuenta.isEmpty())
            cuenta = kNULL;
    }
    c.cuentaTrabajo = cuenta;
    if (!EsNull(cuenta))
        campos.AgregaLiteral(u"CuentaProveedor", cuenta);

    // G. stock reason
    if (c.motivoGrilla)
        c.IdMotivoStock = Lit(Rellena(celda(86), 4));
    campos.Agrega(u"IdMotivoStock",
                  EsNull(c.IdMotivoStock) ? kNULL : Lit(Rellena(Trim(SinApostrofos(c.IdMotivoStock)), 4)));
    if (!EsNull(c.IdMotivoStock))
        c.IdMotivoStock = SinApostrofos(c.IdMotivoStock);

    if (esParte)
        campos.AgregaNumero(u"PrecioVenta", parte(Cur(celda(14))));
    else
        NumA(campos, u"PrecioVenta", celda(14));
    NumA(campos, u"Importe_S_Iva", celda(17));

    // F. cost
    if (Cur(celda(38)) != Moneda(0))
        NumA(campos, u"Costo", celda(38));
    else
        campos.AgregaNumero(u"Costo", Cur(ArticuloDeCorrida(c, codigo).costo));

    campos.AgregaNumero(u"Impuestos", parte(Cur(celda(40)) + Cur(celda(93))));
    NumA(campos, u"DtoItem", celda(11));

    // G. origin voucher
    if (c.tcOrigenGrilla)
        c.TcOrigen = Trim(celda(34).left(4));
    if (EsNull(c.TcOrigen)) {
        campos.Agrega(u"Tc_Origen", kNULL);
    } else {
        c.TcOrigen = SinApostrofos(c.TcOrigen);
        campos.AgregaLiteral(u"Tc_Origen", c.TcOrigen);
    }
    if (c.cpteOrigenGrilla)
        c.ComprobanteOrigen = Lit(Trim(celda(34).mid(4, 13)));
    campos.Agrega(u"IdComprobante_Origen", c.ComprobanteOrigen);

    NumA(campos, u"Id_Origen", celda(35));
    // H. VAT
    if (Cur(celda(33)) == Moneda(0) && vb::CInt(Cur(celda(16)).aDouble()) != -1)
        campos.AgregaNumero(u"IVARI", Moneda::desdeDouble(mPIVA));
    else
        NumA(campos, u"IVARI", celda(33));
    NumA(campos, u"IVARNI", celda(45));
    if (!EsNull(c.IdTecnico))
        campos.AgregaLiteral(u"IdTecnico", Rellena(c.IdTecnico, 4));
    if (celda(8).isEmpty())
        g.setTextMatrix(f, 8, QStringLiteral("1"));
    NumA(campos, u"EQUIV_UDBASE", celda(8));
    NumA(campos, u"IDINSERT", celda(80));
    NumA(campos, u"IDCOMPULSA", celda(81));
    NumA(campos, u"Oferta", celda(85));
    campos.Agrega(u"IdVendedor", fijos.vendedor);
    NumA(campos, u"Importe_Ud", celda(13));
    campos.AgregaLiteral(u"Ud_Pr", Rellena(celda(12), 4));
    if (c.unegocioLiteral.isNull() || c.unegocioDe != ModGlobal::gUNegocio) {
        c.unegocioDe = ModGlobal::gUNegocio;
        c.unegocioLiteral = UNegocioSQL();
    }
    campos.Agrega(u"UNEGOCIO", c.unegocioLiteral);
    campos.Agrega(u"ARTMONEDA", fijos.moneda);
    campos.Agrega(u"ARTCOTIZACION", fijos.cotizacion);
    NumA(campos, u"EnComodato", celda(88));
    // I. loan mark
    if (!c.comodato && Cur(celda(88)) == Moneda(1))
        c.comodato = true;
    // J. whole-number quantities, each row its whole share of the line's
    const auto entero = [&](int col) {
        const long long total = vb::CLng(Dbl(celda(col)));
        if (!esParte)
            return Num(total * c.signo);
        const auto hasta = [&](Moneda q) { return static_cast<long long>(vb::CLng(total * (q / cantLinea))); };
        return Num((hasta(l.cantidadEscrita) - hasta(cantEscrita)) * c.signo);
    };
    campos.Agrega(u"CANT_BL", entero(63));
    campos.Agrega(u"CANT_KG", entero(64));
    campos.Agrega(u"CANT_M3", entero(62));
}
