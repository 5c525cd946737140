#pragma once
// Small helpers shared by the files of the voucher engine: SQL literals,
// fitted codes, conversions, settings, reads and the error protocol.
#include "data/DB_Dll.h"
#include "engine/CamposInsert.h"
#include "platform/AdoRecordset.h"
#include "platform/ConfiguracionRegional.h"
#include "platform/ErrVB.h"
#include "platform/Moneda.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace motor {

inline DB_Dll& DB() { return ModGlobal::gDB(); }

// ---- literals ----
// Quoted as DB_Dll::SQLValue(v, "'") quotes a text, without the detour through a variant.
inline QString Lit(const QString& v)
{
    QString r;
    r.reserve(v.size() + 2);
    AgregaCitado(r, v);
    return r;
}
inline QString Num(const QString& v) { return DB_Dll::SQLValue(v, QStringLiteral("@")); }
inline QString Num(Moneda v) { return v.aInvariante(); }
inline QString Num(double v) { return Num(Moneda::desdeDouble(v)); }
inline QString Num(long long v) { return QString::number(v); }
// Dates enter statements in an unambiguous form (ODBC canonical, style 120)
// whatever the workstation's or the server's date format; a text that is not
// a date goes in quoted, for the database to refuse.
inline QString LitFecha(const QDateTime& fecha)
{
    return QStringLiteral("CONVERT(DATETIME, '") + fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        + QStringLiteral("', 120)");
}
inline QString LitFecha(const QString& fecha)
{
    const auto leida = vb::LeeFecha(vb::Trim(fecha));
    return leida ? LitFecha(*leida) : Lit(fecha);
}
// LitFecha, kept while a ClsCmnCptes::Retencion lives (for the same text and date order).
QString LitFechaRetenida(const QString& fecha);

// ---- texts and codes ----
inline QString Trim(const QString& s) { return vb::Trim(s); }
inline bool Blanco(const QString& s) { return vb::Trim(s).isEmpty(); }
inline QString Rellena(const QString& s, int ancho) { return Utilidades::RellenaCodigo(s, ancho); }
inline bool Igual(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }
inline bool EnLista(const QString& v, std::initializer_list<const char*> lista)
{
    for (const char* e : lista)
        if (Igual(v, QLatin1String(e)))
            return true;
    return false;
}
inline QString SinApostrofos(const QString& s)
{
    QString r = s;
    return r.remove(QLatin1Char('\''));
}
inline Moneda Cur(const QString& s) { return Utilidades::ACurrency(s); }
inline double Dbl(const QString& s) { return Utilidades::ADouble(s); }
inline QString Nz(const QVariant& v) { return Utilidades::NzTexto(v); }

// ---- settings ----
inline QString Cfg(const QString& clave) { return ModGlobal::Cfg(clave); }
inline bool CfgSi(const QString& clave) { return Igual(Cfg(clave), QStringLiteral("SI")); }

// ---- reads ----
// Opens a forward-only, read-only recordset; a read that did not open raises
// its own error into the caller's handler.
inline void Abre(const QString& sql, AdoRecordset& rs)
{
    DB().AbrirLectura(sql, rs);
}
inline void Cierra(AdoRecordset& rs) { DB().CierraRecordset(rs); }

// ---- operator ----
inline void Eventos() { Operador::actual().ProcesaEventos(); }

// ---- error protocol ----
// A step runner whose failures go to the data class's error box under the
// routine's name: 4 runs the step again, 5 goes on, anything else leaves.
inline PasoConReintento Pasos(const QString& rutina)
{
    return PasoConReintento([rutina](const ErrVB& e) {
        return DB().TratamientoErrores(e, QVariant(), rutina.isEmpty() ? QVariant() : QVariant(rutina));
    });
}

// Codes of a list fitted and quoted, in chunks small enough for one IN (…).
QStringList ListasIn(const QStringList& codigos, int ancho, int porTrozo = 400);

} // namespace motor

// ---- state of one posting run ----
#include "engine/ClsCmnCptes.h"

#include <QHash>
#include <QSet>

class MSFlexGrid;

struct DatosArticuloMotor {
    bool existe = false;
    QString costo;
    QString cuentaProveedor;
    QString procedencia;
};

struct DatosDespachoMotor {
    QString controladoPor;
    QString idOrigen;
};

struct ClsCmnCptes::Corrida {
    MSFlexGrid& grid;
    const QString& TC;
    const QString& SucNroLetra;
    const QString& IdComplemento;
    const QString& Fecha;
    QString& IdDeposito;
    QString& IdDepositoDestino;
    QString& IdMotivoStock;
    QString& TcOrigen;
    QString& ComprobanteOrigen;
    bool EsTransferencia;
    const QString& Cuenta;
    bool GeneraSentenciaSQL;
    QString& SqlTemp;
    bool& HayError;
    const QString& IdTecnico;
    QString& LoteFijo;
    const QString& Aduana;
    const QString& LoteOrigen;
    int SignoRemota;
    bool MuestraCartel;
    const QString& IdVendedor;
    float SecuenciaFija;
    const QString& ArtMoneda;
    Moneda ArtCotizacion;

    // settings and derived flags
    bool cargaInsumos = false;
    bool loteING = false;
    bool loteINGOP = false;
    bool confirmaUDEquiv = false;
    bool irOblig = false;
    bool esCompras = false;
    bool esOP = false;
    bool spnl = false;
    bool loteFijoAutomatico = false;
    // arguments taken from each grid line
    bool tcOrigenGrilla = false;
    bool cpteOrigenGrilla = false;
    bool depositoGrilla = false;
    bool motivoGrilla = false;

    int signo = 0;
    int subLineas = 0;
    int pasada = 0;
    int pasadas = 1;
    float secuencia = 0;
    int tipoMov = 0;
    bool comodato = false;
    QString cuentaTrabajo{};
    QString depositoPrimeraPasada{};
    bool hayDepositoPrimeraPasada = false;
    bool transaccionPropia = false;
    // Executing mode: the grid rows that made stock rows, in the order they
    // made their first, each with the stock reason it left; each is valued
    // once, when the run knows its accounting kind.
    struct RenglonAValuar {
        int fila = 0;
        QString motivo;
    };
    QSet<int> filasConAsiento{};
    QList<RenglonAValuar> renglonesAValuar{};
    // Transfers: the sub-lines each grid row posted on its way out, which its
    // incoming pass posts again (both sides of a transfer carry the same rows).
    struct SubLineaPosteada {
        QString lote;
        QString serie;
        Moneda cantidad;
    };
    QHash<int, QList<SubLineaPosteada>> salidas{};

    // The stock row under construction, its room kept from row to row.
    CamposInsert campos{1400};
    // Literals every stock row of the run carries, made at its first row.
    struct Fijos {
        bool hechos = false;
        QString tc, comprobante, complemento, vendedor, moneda, cotizacion;
    } fijos{};
    // The business unit's literal, and the unit it was made from.
    QString unegocioDe{};
    QString unegocioLiteral{};

    QHash<QString, DatosArticuloMotor> articulos{};
    QHash<QString, DatosDespachoMotor> despachos{};
    // Every code and lot of the grid read in one go, on the run's first need.
    bool articulosLeidos = false;
    bool despachosLeidos = false;

    // The date's literal, read once for the run's thousands of rows.
    QString fechaLeida{};
    QString fechaLiteral{};
    const QString& LiteralFecha()
    {
        if (fechaLiteral.isNull() || fechaLeida != Fecha) {
            fechaLeida = Fecha;
            fechaLiteral = motor::LitFechaRetenida(Fecha);
        }
        return fechaLiteral;
    }
};

struct ClsCmnCptes::Linea {
    int fila = 0;
    QString lote;
    QString serie;
    double cantSub = 0;
    int subLinea = 0;
    int cuenta = 0;
    bool talle = false;
    bool pideSerie = false;
    bool pideLote = false;
    bool perecedero = false;
    // Incoming without the serial flag, column 22 giving each lot of column
    // 21 its quantity: one sub-line per item, each with its own quantity.
    bool lotesConCantidad = false;
    // The sub-line's quantity is its item's own, read from column 22.
    bool cantidadDeLista = false;
    // The quantity of the line's sub-lines written so far: each sub-line row
    // carries its share of the line's amounts, and the shares add up.
    Moneda cantidadEscrita;
    // The quantity of the sub-line's row, before its sign; given beforehand
    // when the row repeats a transfer's outgoing one (repite).
    Moneda cantidadFila;
    bool repite = false;
};

namespace motor {
// Num(v) of a grid cell written straight into the row: the amount it reads as
// in the invariant form (any decimal sign other than a point or a comma keeps
// SQLValue's own road).
inline void NumA(CamposInsert& campos, QStringView campo, const QString& v)
{
    const QChar decimal = ConfiguracionRegional::actual().SeparadorDecimal();
    if (decimal == QLatin1Char('.') || decimal == QLatin1Char(','))
        campos.AgregaNumero(campo, Utilidades::ACurrency(v));
    else
        campos.Agrega(campo, Num(v));
}
// The complement number of a row, unquoted: a whole number as it is, any
// other text as the number it stands for.
QString ComplementoSQL(const QString& complemento);
// Article data of the run's cache (read on first use when missing).
const DatosArticuloMotor& ArticuloDeCorrida(ClsCmnCptes::Corrida& c, const QString& codigo);
// The article data of every code of the run's grid, and the dispatch data of
// every lot its lines may carry, each read in a few statements.
void PrecargaArticulos(ClsCmnCptes::Corrida& c);
void PrecargaDespachos(ClsCmnCptes::Corrida& c);
// Key of the per-run caches: the code trimmed, letter case folded.
inline QString Clave(const QString& codigo)
{
    // Codes are plain ASCII as a rule: folded here in one pass, the same as
    // toCaseFolded gives them; any other text takes the general road.
    qsizetype i = 0, n = codigo.size();
    while (i < n && codigo[i] == QLatin1Char(' '))
        ++i;
    while (n > i && codigo[n - 1] == QLatin1Char(' '))
        --n;
    QString r(n - i, Qt::Uninitialized);
    QChar* destino = r.data();
    for (qsizetype k = i; k < n; ++k) {
        const char16_t ch = codigo[k].unicode();
        if (ch >= 0x80)
            return vb::Trim(codigo).toCaseFolded();
        *destino++ = QChar(ch >= u'A' && ch <= u'Z' ? char16_t(ch + 32) : ch);
    }
    return r;
}
// The business unit of the rows a run writes, fitted as every stored code is
// (stock, journal and production-input rows of one voucher join on it).
QString UNegocioSQL();
} // namespace motor
