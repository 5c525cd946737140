// ClsCmnCptes: creation, the sign of a voucher kind, pending quantities, the
// automatic lot, the pipe-list members and the stock balance queries.
#include "engine/ClsCmnCptes.h"

#include "engine/ClsCmnCptesInterno.h"
#include "engine/ListaPipe.h"
#include "numbering/Stock.h"

#include <QRegularExpression>

using namespace motor;

namespace {
// Counts the posting runs under way. It sits at namespace scope, so every instance shares it, and
// PosteoEnCurso answers for any of them. Guardia only raises it from 0, so it stays at 0 or 1.
int gPosteosEnCurso = 0;

// A flag column as the runtime reads it; nullopt for Null.
std::optional<bool> Bandera(const QVariant& v)
{
    // A Null column gives nullopt, so ObtieneStock can tell an unset flag apart from a false one.
    if (v.isNull())
        return std::nullopt;
    // A column already typed as a boolean is taken as it is. Every other type goes through its
    // trimmed text.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString t = Trim(v.toString());
    if (Igual(t, QStringLiteral("True")) || Igual(t, QStringLiteral("Verdadero")))
        return true;
    // Empty text counts as false, not as Null.
    if (Igual(t, QStringLiteral("False")) || Igual(t, QStringLiteral("Falso")) || t.isEmpty())
        return false;
    // Any other text is read as a number and is true when it is nonzero. For example, "1" gives
    // true and "0" gives false.
    return Utilidades::ADouble(t) != 0.0;
}

// Digits of a whole number without its leading zeros ("" for zero).
QString SinCerosIniciales(const QString& digitos)
{
    // Skips the leading '0' characters, so "007" gives "7" and "000" gives "".
    qsizetype i = 0;
    while (i < digitos.size() && digitos.at(i) == QLatin1Char('0'))
        ++i;
    return digitos.mid(i);
}

// A whole number written in digits, plus one.
QString MasUno(const QString& digitos)
{
    // Empty input is treated as "0", so the "" that SinCerosIniciales gives for zero comes back as
    // "1".
    QString r = digitos.isEmpty() ? QStringLiteral("0") : digitos;
    // Adds one from the rightmost digit with a carry, for example "199" to "200". The number is
    // held as text, so its length has no limit.
    for (qsizetype i = r.size() - 1; i >= 0; --i) {
        if (r.at(i) == QLatin1Char('9')) {
            r[i] = QLatin1Char('0');
        } else {
            r[i] = QChar(r.at(i).unicode() + 1);
            return r;
        }
    }
    // The carry ran out of the leftmost digit, so every digit was 9. For example, "99" becomes
    // "00" here and then "100".
    return QLatin1Char('1') + r;
}
} // namespace

// Splits the codes into comma-joined literal lists of at most porTrozo codes each. For example, 5
// codes with porTrozo 2 give lists of 2, 2 and 1 codes. With porTrozo 0 or below the count never
// matches, so all codes land in one list. An empty input gives an empty result.
QStringList motor::ListasIn(const QStringList& codigos, int ancho, int porTrozo)
{
    QStringList trozos;
    QString actual;
    int enTrozo = 0;
    for (const QString& c : codigos) {
        // A comma goes only between codes of the same list, never at the start of a new one.
        if (enTrozo > 0)
            actual += QLatin1Char(',');
        // With ancho above zero each code is trimmed and padded to ancho. Otherwise it is quoted
        // exactly as given.
        actual += Lit(ancho > 0 ? Rellena(Trim(c), ancho) : c);
        if (++enTrozo == porTrozo) {
            trozos << actual;
            actual.clear();
            enTrozo = 0;
        }
    }
    // Keeps the last, shorter list. Without this, a count that is not a multiple of porTrozo would
    // lose its tail.
    if (enTrozo > 0)
        trozos << actual;
    return trozos;
}

// ---------------------------------------------------------------- creation

namespace {
// A setting the class is built on: one that could not be read raises (told already) rather than
// build a class that would post an IVA of 0 or drop the journal entry.
QString LeidaParaElMotor(const QString& clave)
{
    const Lectura<QString> leida = ModGlobal::CfgLeida(clave);
    // Without a connection nothing was read nor told: the class keeps its defaults.
    if (leida.fallida() && DB().gOpenFlag) {
        // The failure is reported before it is thrown, so the caller of the constructor gets an
        // error that the operator has already been told about.
        LecturasDeAccion::SiActiva(*leida.fallo);
        throw *leida.fallo;
    }
    // Without an open connection a failed read still returns its value, and the class is built
    // from that value.
    return leida.valor;
}
} // namespace

// Reads the three settings once. Any failed read while connected propagates out, so no instance is
// built from a partial configuration.
ClsCmnCptes::ClsCmnCptes()
{
    mPIVA = Cur(LeidaParaElMotor(QStringLiteral("PIVA"))).aDouble();
    // Only the text "SI", in any letter case, turns on the journal entries for stock.
    mAsientosXStock = LeidaParaElMotor(QStringLiteral("AsientosXStock")).compare(QStringLiteral("SI"), Qt::CaseInsensitive)
        == 0;
    // The leading number of the setting; overflow of the 16-bit range raises.
    gLenDesc = vb::CInt(vb::Val(LeidaParaElMotor(QStringLiteral("LenDescripcion"))));
    // A setting that is unset or has no leading number yields 0. That falls back to 100, the same
    // as the field's default.
    if (gLenDesc == 0)
        gLenDesc = 100;
}

ClsCmnCptes::~ClsCmnCptes() = default;

// Reads the shared counter, so it answers for runs started by any instance.
bool ClsCmnCptes::PosteoEnCurso()
{
    return gPosteosEnCurso > 0;
}

// The run holds this while it posts; a second run finds it taken.
ClsCmnCptes::Guardia::Guardia() : mTomada(gPosteosEnCurso == 0)
{
    // mTomada was set only if no run held the slot. A refused guard leaves the counter alone, so
    // its destructor cannot release the slot held by the first run.
    if (mTomada)
        ++gPosteosEnCurso;
}

ClsCmnCptes::Guardia::~Guardia()
{
    // Only the guard that took the slot gives it back.
    if (mTomada)
        --gPosteosEnCurso;
}

// ---------------------------------------------------------------- sign

int ClsCmnCptes::ObtieneSignoComprobante(const QString& TC, bool LibroIVA)
{
    // Stays 0 unless a step sets it. The last step turns a remaining 0 into 1.
    int resultado = 0;
    AdoRecordset rs;
    auto r = Pasos(QStringLiteral("ObtieneSignoComprobante%"));
    r.Ejecuta({
        [&] {
            // The kind code is trimmed and padded to 4 before the lookup.
            Abre(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO=")
                     + Lit(Rellena(Trim(TC), 4)),
                 rs);
        },
        [&] {
            // An unknown kind shows the operator a message, closes the recordset, sets the result
            // to 0 and calls Termina.
            if (rs.EOF_()) {
                Operador::actual().MsgBox(
                    QStringLiteral("El Tipo de Comprobante informado no existe en la tabla de comprobantes"),
                    vb::vbCritical | vb::vbOKOnly, QStringLiteral("Aviso al operador!!!"));
                Cierra(rs);
                resultado = 0;
                r.Termina();
            }
        },
        [&] {
            // Without LibroIVA the ES column decides first: E gives +1 and S gives -1. After that
            // the listed kinds decide. A kind matching nothing stays 0 and ends up as +1. For
            // example, FC with a blank ES gives -1.
            if (!LibroIVA) {
                const QString es = Nz(rs.Valor(QStringLiteral("ES")));
                if (Igual(es, QStringLiteral("E")))
                    resultado = 1;
                else if (Igual(es, QStringLiteral("S")))
                    resultado = -1;
                else if (EnLista(TC, {"IR", "AJP", "FCC", "NDC", "LNDC", "FPC", "NC", "RMC"}))
                    resultado = 1;
                else if (EnLista(TC, {"VS", "AJN", "FC", "ND", "FP", "NCC", "LNCC", "RM", "TR"}))
                    resultado = -1;
                // This leaves only the current step; the following step still closes the
                // recordset.
                return;
            }
            // With LibroIVA the order matters. ND follows DebitoProveedor before anything else.
            // The listed kinds get +1 even when Signo says otherwise. Only then is Signo used,
            // then the credit-note kinds, and finally Sistema with DebeHaber.
            const QVariant signo = rs.Valor(QStringLiteral("Signo"));
            if (Igual(TC, QStringLiteral("ND")))
                resultado = DebitoProveedor ? -1 : 1;
            else if (EnLista(TC, {"FCC", "NDC", "LNDC", "FC", "TK", "TKFC", "FP", "FPC"}))
                resultado = 1;
            else if (!signo.isNull())
                resultado = vb::CInt(signo);
            else if (EnLista(TC, {"NC", "NCC", "LNCC", "NCP", "NCCP"}))
                resultado = -1;
            else {
                const QString sistema = Nz(rs.Valor(QStringLiteral("Sistema")));
                const QString debeHaber = Nz(rs.Valor(QStringLiteral("DebeHaber")));
                // Ventas with H, or Compras with D, gives -1. Every other pair gives +1, including
                // blank or unknown values.
                if ((Igual(sistema, QStringLiteral("Ventas")) && Igual(debeHaber, QStringLiteral("H")))
                    || (Igual(sistema, QStringLiteral("Compras")) && Igual(debeHaber, QStringLiteral("D"))))
                    resultado = -1;
                else
                    resultado = 1;
            }
        },
        [&] {
            Cierra(rs);
            // Any zero left by the earlier steps becomes +1.
            if (resultado == 0)
                resultado = 1;
        },
    });
    return resultado;
}

bool ClsCmnCptes::TieneSPNL(const QString& Tcp, const QString& IdCptep)
{
    AdoRecordset rs;
    Abre(QStringLiteral("Select * from v_mv_stock where tc = 'spnl' and tc_origen = ") + Lit(Tcp)
             + QStringLiteral(" and idcomprobante_origen = ") + Lit(IdCptep),
         rs);
    // True when at least one stock movement of kind spnl names this voucher as its origin.
    const bool hay = !rs.EOF_();
    Cierra(rs);
    return hay;
}

double ClsCmnCptes::CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& IdArticulo,
                                    double* Aplicado)
{
    // Both queries below share this condition. The voucher id is trimmed but not padded, while the
    // article is padded to 25.
    const QString condicion = QStringLiteral(" WHERE (TC = ") + Lit(TC) + QStringLiteral(") AND IDCOMPROBANTE = ")
        + Lit(Trim(SucNroLetra)) + QStringLiteral(" AND IDARTICULO = ") + Lit(Rellena(Trim(IdArticulo), 25));
    AdoRecordset rs;
    Abre(QStringLiteral("SELECT * FROM VT_V_MV_CPTEINSUMOS_CONS2  with(nolock) ") + condicion, rs);
    // The ordered quantity comes from the first matching row, or 0 when there is none.
    double pedida = rs.EOF_() ? 0.0 : Dbl(Nz(rs.Valor(QStringLiteral("Cantidad"))));
    // The same recordset is reopened for the delivered total, so the first row is no longer
    // readable after this line.
    Abre(QStringLiteral("SELECT SUM(CANTIDAD) AS CANTIDAD FROM VT_V_MV_Stock_Cons") + condicion, rs);
    const double entregada = rs.EOF_() ? 0.0 : Dbl(Nz(rs.Valor(QStringLiteral("CANTIDAD"))));
    Cierra(rs);
    // When more was delivered than ordered, the result is 0, never negative. For example, ordered
    // 10 and delivered 12 makes pedida 12, so 0 is returned and Aplicado is 12.
    if (pedida < entregada)
        pedida = entregada;
    if (Aplicado)
        *Aplicado = entregada;
    return pedida - entregada;
}

// ---------------------------------------------------------------- automatic lot

QString ClsCmnCptes::ObtieneLoteAutomatico()
{
    // Automatic lots are the stored lots that begin with a blank. The greatest
    // one is taken by number, not by text, so lots of different widths (or
    // stored by other programs with their blanks elsewhere) still count right.
    AdoRecordset rs;
    // Only lots whose stored text starts with a blank are selected. Grouping on the trimmed text
    // makes repeated lots count once.
    Abre(QStringLiteral("SELECT LTRIM(RTRIM(NroLote)) AS Lote From v_mv_stock WHERE (SUBSTRING(NroLote, 1, 1) = ' ') "
                        "GROUP BY LTRIM(RTRIM(NroLote))"),
         rs);
    // Lots with any non-digit character after trimming are ignored. So are empty ones, since the
    // pattern needs at least one digit.
    static const QRegularExpression soloDigitos(QStringLiteral("^[0-9]+$"));
    QString mayor;
    bool hay = false;
    while (!rs.EOF_()) {
        const QString lote = Trim(Nz(rs.Valor(0)));
        if (soloDigitos.match(lote).hasMatch()) {
            const QString n = SinCerosIniciales(lote);
            // Numbers are compared without leading zeros, longer text first. Equal lengths are
            // then compared as text, which matches numeric order. For example, "0099" gives "99",
            // which loses to "100".
            if (!hay || n.size() > mayor.size() || (n.size() == mayor.size() && n > mayor))
                mayor = n;
            hay = true;
        }
        rs.MoveNext();
    }
    Cierra(rs);
    // When no stored lot is all digits, numbering starts at 1.
    if (!hay)
        return QStringLiteral("1");
    // For example, a greatest lot of 199 gives "200". Working on text avoids any integer overflow.
    return MasUno(mayor);
}

QString ClsCmnCptes::LoteAutomaticoAjustado(const QString& lote)
{
    const QString t = Trim(lote);
    if (t.size() >= 25)
        return t.left(25);
    // Pads the lot on the left with blanks to a width of 25, for example "200" becomes 22 blanks
    // followed by "200". That leading blank is what ObtieneLoteAutomatico selects on. Text of 25
    // or more characters is cut to its first 25 characters and gets no blank.
    return QString(25 - t.size(), QLatin1Char(' ')) + t;
}

// ---------------------------------------------------------------- pipe lists

QString ClsCmnCptes::StrSerieLote(const QString& Serie_Lote)
{
    return ListaPipe::ParaMostrar(Serie_Lote);
}

void ClsCmnCptes::DescomponeSerieLote(const QString& Serie_Lote, QStringList& arreglo)
{
    arreglo = ListaPipe::Descompone(Serie_Lote);
}

void ClsCmnCptes::DescomponePosicionCantidadLote(const QString& Posicion_Lote, const QString& PIPELotes,
                                                 QStringList& ArrPosiciones, QStringList& ArrCantidades,
                                                 QStringList& ArrLote)
{
    ListaPipe::DescomponePosicionCantidad(Posicion_Lote, PIPELotes, ArrPosiciones, ArrCantidades, ArrLote);
}

int ClsCmnCptes::Cuenta_Series_Lotes(const QString& PipeSeries, const QString& PIPELotes, bool SinConsolidar)
{
    return ListaPipe::Cuenta(PipeSeries, PIPELotes, SinConsolidar);
}

QString ClsCmnCptes::ExtraeSerieLoteConValor(QString& Serie, QString& Lote)
{
    // Removes the character from the caller's own strings before splitting them.
    Lote.remove(ListaPipe::Chr255);
    Serie.remove(ListaPipe::Chr255);
    const QStringList cantidades = ListaPipe::Descompone(Serie);
    const QStringList lotes = ListaPipe::Descompone(Lote);
    for (qsizetype i = 0; i < cantidades.size(); ++i) {
        // The first quantity above zero picks the lot at the same position. If the lot list is
        // shorter, value gives an empty string.
        if (Cur(Trim(cantidades.at(i))) > Moneda(0))
            return lotes.value(i);
    }
    // Returned when no quantity is above zero, or when both lists are empty.
    return QString();
}

QString ClsCmnCptes::ExtraeSerieLote(const QString& Serie_Lote, int QuePosicion)
{
    return ListaPipe::Extrae(Serie_Lote, QuePosicion);
}

int ClsCmnCptes::Cantidad_Series_Lotes(const QString& Pipes)
{
    return ListaPipe::Cantidad(Pipes);
}

QString ClsCmnCptes::InsertaCHR255(const QString& iPipe)
{
    return ListaPipe::InsertaChr255(iPipe);
}

int ClsCmnCptes::Busca_Lotes_Series(const QString& PipeSeriesLotes, const QString& QueSerieLote)
{
    return ListaPipe::Busca(PipeSeriesLotes, QueSerieLote);
}

// ---------------------------------------------------------------- stock balances

void ClsCmnCptes::ObtieneStockxEquiv(const QString& IdDeposito, const QString& IdArticulo, const QString& UdBase,
                                     const QString& udEquivBuscada, double& StockUdBase, double& StockEquiv)
{
    double s = 0;
    // The balance in the base unit comes from ControlStock for the given depot, article and unit.
    Stock::ControlStock(IdDeposito, IdArticulo, UdBase, s);
    StockUdBase = s;
    // With no equivalent unit requested, StockEquiv is 0 and no conversion is made.
    if (!udEquivBuscada.isEmpty()) {
        // The conversion is handed a local copy, so the caller's UdBase stays as given.
        QString base = UdBase;
        StockEquiv = Stock::ConvierteCantidadAUnidad(IdArticulo, base, s, udEquivBuscada);
    } else {
        StockEquiv = 0;
    }
}

double ClsCmnCptes::ObtieneStockLOTE(const QString& IdArticulo, const QString& IdDeposito, const QString& NroLote)
{
    double resultado = 0;
    AdoRecordset rs;
    auto r = Pasos(QStringLiteral("ObtieneStockLOTE"));
    r.Ejecuta({
        [&] {
            // The article is trimmed and padded to 25, while the depot is padded to 4 without
            // being trimmed.
            QString sql = QStringLiteral(" SELECT SUM(CANTIDAD) AS SaldoStock FROM STK_SERIES_Y_LOTES ")
                + QStringLiteral(" WHERE IDARTICULO = ") + Lit(Rellena(Trim(IdArticulo), 25))
                + QStringLiteral(" AND IdDeposito = ") + Lit(Rellena(IdDeposito, 4)) + QLatin1Char(' ');
            // An empty lot number matches rows whose lot is empty or Null, not every lot.
            if (NroLote.isEmpty())
                sql += QStringLiteral(" AND (NroLote = '' OR NROLOTE IS NULL)");
            else
                sql += QStringLiteral(" AND NroLote = ") + Lit(Rellena(Trim(NroLote), 25)) + QLatin1Char(' ');
            Abre(sql, rs);
        },
        [&] { resultado = rs.EOF_() ? 0.0 : Dbl(Nz(rs.Valor(QStringLiteral("SaldoStock")))); },
        [&] { Cierra(rs); },
    });
    return resultado;
}

double ClsCmnCptes::ObtieneStock(const QString& IdArticulo, QString* IdDeposito, const QString& NroLote,
                                 const QString& NroSerie, const QString& IdPosicion, QString* IdUnidad)
{
    // When a pointer is absent, a local Ignorar stands in for it. The steps below can then rewrite
    // the caller's value or the local one through the same reference.
    QString depositoLocal = Ignorar;
    QString unidadLocal = Ignorar;
    QString& deposito = IdDeposito ? *IdDeposito : depositoLocal;
    QString& unidad = IdUnidad ? *IdUnidad : unidadLocal;
    const auto esIgnorar = [](const QString& v) { return Igual(v, Ignorar); };

    double resultado = 0;
    AdoRecordset rs;
    auto r = Pasos(QStringLiteral("ObtieneStock"));
    // With neither lot nor serial restricted, the balance comes from ControlStock by depot and
    // unit, and IdPosicion plays no part.
    if (esIgnorar(NroLote) && esIgnorar(NroSerie)) {
        r.Ejecuta({
            [&] {
                // An Ignorar depot is replaced by the DepositoDefault setting padded to 4, and the
                // new value is written back through IdDeposito.
                if (esIgnorar(deposito))
                    deposito = Rellena(Trim(Cfg(QStringLiteral("DepositoDefault"))), 4);
            },
            [&] {
                if (esIgnorar(unidad)) {
                    // A unit that could not be read is not a blank one: the balance would be of no unit.
                    const QString u = DB_Dll::DatoLeido(
                        DB().DatosTabla(QStringLiteral("v_ma_articulos"), IdArticulo, QStringLiteral("IdUnidad"),
                                        QStringLiteral("IdArticulo"), 8, QString(), true, false),
                        QStringLiteral("la unidad del artículo ") + Trim(IdArticulo));
                    // The article's unit, padded to 4, is written back through IdUnidad.
                    unidad = Rellena(Trim(u), 4);
                }
            },
            [&] {
                double s = 0;
                Stock::ControlStock(deposito, IdArticulo, unidad, s);
                resultado = s;
            },
        });
        return resultado;
    }

    std::optional<bool> usaSerie, usaLote;
    QString sql;
    r.Ejecuta({
        [&] {
            Abre(QStringLiteral("SELECT USASERIE, USALOTE FROM V_MA_ARTICULOS WHERE IDARTICULO = ")
                     + Lit(Rellena(Trim(IdArticulo), 25)) + QLatin1Char(' '),
                 rs);
        },
        [&] {
            // An article missing from the master raises an error instead of returning 0.
            if (rs.EOF_())
                throw ErrVB(ErrVB::SinRegistroActual);
            // Each flag keeps Null apart from false, and the filter below relies on that.
            usaSerie = Bandera(rs.Valor(QStringLiteral("USASERIE")));
            usaLote = Bandera(rs.Valor(QStringLiteral("USALOTE")));
        },
        [&] {
            sql = QStringLiteral(" SELECT SUM(CANTIDAD) AS SaldoStock FROM STK_SERIES_Y_LOTES ")
                + QStringLiteral(" WHERE IDARTICULO = ") + Lit(Rellena(Trim(IdArticulo), 25));
            // Both blank and Ignorar add no filter. So here a blank depot sums every depot, unlike
            // the earlier path, which replaces only Ignorar.
            const auto restringe = [](const QString& v) { return !Igual(v, Ignorar) && !Blanco(v); };
            if (restringe(deposito))
                sql += QStringLiteral(" AND IdDeposito = ") + Lit(Rellena(deposito, 4)) + QLatin1Char(' ');
            if (restringe(NroLote))
                sql += QStringLiteral(" AND NroLote = ") + Lit(Rellena(Trim(NroLote), 25)) + QLatin1Char(' ');
            if (restringe(NroSerie))
                sql += QStringLiteral(" AND NroSerie = ") + Lit(Rellena(Trim(NroSerie), 25)) + QLatin1Char(' ');
            if (restringe(IdPosicion))
                sql += QStringLiteral(" AND IdPosicion = ") + Lit(Rellena(Trim(IdPosicion), 15)) + QLatin1Char(' ');
            // An article with serials but no lots counts only rows without a lot, and one with
            // lots but no serials only rows without a serial. When either flag is Null, neither
            // filter is added.
            if (usaSerie.value_or(false) && usaLote.has_value() && !*usaLote)
                sql += QStringLiteral(" AND NroLote is NULL ");
            else if (usaLote.value_or(false) && usaSerie.has_value() && !*usaSerie)
                sql += QStringLiteral(" AND NroSerie is NULL ");
        },
        [&] { Abre(sql, rs); },
        [&] { resultado = rs.EOF_() ? 0.0 : Dbl(Nz(rs.Valor(QStringLiteral("SaldoStock")))); },
        [&] { Cierra(rs); },
    });
    return resultado;
}
