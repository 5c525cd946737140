/*
 * Proposes, checks and records voucher numbers against the numbering books of a voucher kind, and
 * tells whether a voucher already has a journal entry. Obtener_Nro_Comprobante starts from the
 * book proposal given by Stock and pushes it past identifiers or entries already stored.
 * ValidaPuntoVenta and ValidaNumeroComprobante check a branch, letter and number against the
 * books. ActualizaNumeracionComprobante writes the used number back into the book that
 * LibroDelNumero picks, either directly or as SQL text for the caller; it calls the validation
 * first, which defaults the letter and sets the global gTalonarioActual. Every letter reaches a
 * column name through Talonario::Columna.
 */
#include "numbering/ast.h"

#include "numbering/Stock.h"
#include "numbering/AuxiliaresNumeracion.h"
#include "numbering/Talonario.h"
#include "data/DB_Dll.h"
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"
#include "platform/Lectura.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

#include <QDateTime>
#include <cmath>
#include <functional>
#include <vector>
#include <optional>

namespace {

using namespace AuxiliaresNumeracion;

QString NumeroSQL(double v)
{
    // Whole values print as integers (12 → "12") and others with four decimals (1.5 → "1.5000").
    // The 9e15 bound keeps the cast to long long exact, since a double holds every integer only up
    // to about 9.007e15.
    if (std::floor(v) == v && std::fabs(v) < 9e15)
        return QString::number(static_cast<long long>(v));
    return QString::number(v, 'f', 4);
}

// Runs a step of a routine that goes on past its errors; false when it failed.
bool Sigue(const std::function<void()>& paso)
{
    try {
        paso();
        return true;
    } catch (const std::exception& e) {
        // A failed read of an action ends the action, not the step.
        if (LecturasDeAccion::EsFallida(e))
            throw;
        // Any other failure is swallowed: the caller moves on to its next step with whatever
        // values the failed step left.
        return false;
    }
}

// A flag held as text in a book: Null is false, anything else true unless it says no.
bool Bandera(const QVariant& v) { return !v.isNull() && ModGlobal::ValorLogico(Nz(v), true); }

// A book that issues numbers without a range: both limits 0 and free numbering.
bool SinRango(const AdoRecordset& rs, const QString& L)
{
    const QVariant desde = rs[Talonario::Columna(L, QStringLiteral("_NRO_DESDE"))];
    const QVariant hasta = rs[Talonario::Columna(L, QStringLiteral("_NRO_HASTA"))];
    const QVariant modifica = rs[QStringLiteral("Modificanumeracion")];
    // A null limit or flag makes the book count as ranged, so all three columns must hold values
    // for the book to be free.
    return !desde.isNull() && !hasta.isNull() && !modifica.isNull() && Utilidades::ADouble(desde) == 0 &&
           Utilidades::ADouble(hasta) == 0 && ModGlobal::ValorLogico(Nz(modifica), true);
}

bool EnRango(const AdoRecordset& rs, const QString& L, double numero)
{
    const QVariant desde = rs[Talonario::Columna(L, QStringLiteral("_NRO_DESDE"))];
    const QVariant hasta = rs[Talonario::Columna(L, QStringLiteral("_NRO_HASTA"))];
    // Both limits are inclusive and a null one answers false: with 1 and 500, 500 is in range and
    // 501 is not.
    return !desde.isNull() && !hasta.isNull() && numero >= Utilidades::ADouble(desde) &&
           numero <= Utilidades::ADouble(hasta);
}

// The book of a kind that records a number used in a branch, read from the
// kind's own books rather than from whatever book was current before: the
// book of the branch whose range holds the new next number (the last such),
// else the one whose range holds the number used, else a book without range,
// else the first book of the branch. nullopt when the kind has no book there.
std::optional<int> LibroDelNumero(const QString& tabla, const QString& condicion, const QString& L, double sucursal,
                                  double numero)
{
    AdoRecordset rs;
    Cierre cierre{{&rs}};
    // Only books whose branch column for the letter equals the branch are read, in book order, so
    // "last" means the highest book number.
    db().AbrirLectura(QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral("  with(nolock)  WHERE ") + condicion +
                          QStringLiteral(" AND ") + Talonario::Columna(L, QStringLiteral("_SUC_DEFAULT")) +
                          QStringLiteral(" = ") + NumeroSQL(sucursal) + QStringLiteral(" ORDER BY TALONARIO"),
                      rs);
    std::optional<int> primero, conSiguiente, conUsado, sinRango;
    // In a table without that column, no book is taken as free and the column is never read.
    const bool conModifica = rs.Fields().IndiceDe(QStringLiteral("Modificanumeracion")) >= 0;
    while (!rs.EOF_()) {
        const int libro = static_cast<int>(Utilidades::ALong(rs[QStringLiteral("TALONARIO")]));
        if (!primero)
            primero = libro;
        // Later matches overwrite earlier ones, while sinRango keeps the first. Take books 1
        // (1–100) and 2 (101–200) with numero 101: conSiguiente is 2 and conUsado is 1, so book 2
        // is returned.
        if (EnRango(rs, L, numero))
            conSiguiente = libro;
        if (EnRango(rs, L, numero - 1))
            conUsado = libro;
        if (!sinRango && conModifica && SinRango(rs, L))
            sinRango = libro;
        rs.MoveNext();
    }
    if (conSiguiente)
        return conSiguiente;
    if (conUsado)
        return conUsado;
    if (sinRango)
        return sinRango;
    return primero;
}

// A kind's EXTERNO flag as its first book holds it ("" for none); a lookup
// that failed raises instead of reading as a kind that is not external.
QString LeeExterno(const QString& TC)
{
    return DB_Dll::DatoLeido(db().DatosTabla(QStringLiteral("V_TA_CPTE"), vb::Trim(TC), QStringLiteral("EXTERNO"),
                                             QStringLiteral("CODIGO"), 8, QString(), true, false),
                             QStringLiteral("si el comprobante ") + vb::Trim(TC)
                                 + QStringLiteral(" se numera fuera del sistema"));
}

} // namespace

namespace ast {

QString LetraComprobante(QString& CondicionEmpresa, QString& CondicionTercero)
{
    // A company condition other than 1 gives "C" (Val of non-numeric text is 0, so such text also
    // gives "C"). With 1, a third-party condition up to 2 gives "A" and above it "B": "1", "3" →
    // "B".
    if (vb::Val(CondicionEmpresa) != 1)
        return QStringLiteral("C");
    return vb::Val(CondicionTercero) <= 2 ? QStringLiteral("A") : QStringLiteral("B");
}

void Obtener_Nro_Comprobante(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                             bool& ModificaNumeracion, bool ControlaUsados, const QString& Auxiliar,
                             const QString& UNegocio, bool SinRedireccion, std::optional<ErrVB>* Fallo)
{
    Q_UNUSED(Auxiliar);
    // An empty kind leaves every output as the caller passed it.
    if (TC.isEmpty())
        return;
    AdoRecordset rs;
    Cierre cierre{{&rs}};
    // With Fallo, the handler records the failure there. Each paso runs one step, and a false
    // answer makes the routine return with the values set so far.
    PasoConReintento r(Fallo ? Manejador("Obtener_Nro_Comprobante", *Fallo) : Manejador("Obtener_Nro_Comprobante"));
    auto paso = [&r](const std::function<void()>& f) { return r.Ejecuta({f}); };

    const QString tc = vb::Trim(TC);
    QString tcLibros = TC;
    // SinRedireccion keeps the kind's own books instead of those named by its NUM_ setting.
    if (!paso([&] {
            if (!SinRedireccion)
                tcLibros = Stock::ObtieneTCNumeracion(TC);
        }))
        return;
    if (!paso([&] {
            QString nroHasta;
            Stock::Obtener_Nro_Comprobante_Contable(tcLibros, Sucursal, Numero, Letra, ModificaNumeracion, QString(),
                                                    UNegocio, nroHasta, Fallo);
        }))
        return;
    // The book could not be read: there is no number to check against the used ones.
    if (Fallo && *Fallo)
        return;
    // Without ControlaUsados, the book's proposal is returned unchecked.
    if (!ControlaUsados)
        return;

    // The parts are joined as they stand, so the identifier matches a stored 13-character one only
    // when they already carry widths 4, 8 and 1.
    auto id = [&] { return Sucursal + Numero + Letra; };

    // The proposal moves past the highest identifier stored for its branch and letter.
    auto controlIdentificador = [&](const QString& tabla) {
        bool existe = false;
        r.Ejecuta({
            [&] {
                db().AbrirLectura(QStringLiteral("SELECT * From ") + tabla +
                                      QStringLiteral("  with(nolock)  WHERE TC = ") + Q(TC) +
                                      QStringLiteral(" AND IDCOMPROBANTE = ") + Q(id()),
                                  rs);
                existe = !rs.EOF_();
                // When the proposed identifier is not stored yet, Termina ends the sequence and
                // the proposal stands.
                if (!existe)
                    r.Termina();
            },
            [&] {
                // The branch is characters 1–4 and the letter is character 13 of the identifier,
                // the layout Talonario::SucNroLetra builds.
                db().AbrirLectura(QStringLiteral("SELECT MAX(idcomprobante) AS ULTIMO From ") + tabla +
                                      QStringLiteral(" WHERE TC = ") + Q(TC) +
                                      QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE,1,4)= ") + Q(Sucursal) +
                                      QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE,13,1) = ") + Q(Letra),
                                  rs);
            },
            [&] {
                if (rs.EOF_() || rs[QStringLiteral("ULTIMO")].isNull())
                    return;
                const double m = vb::Val(vb::Mid(rs[QStringLiteral("ULTIMO")].toString(), 5, 8));
                // Characters 5–12 are the number. A highest "000100000457B" with proposal 450
                // gives "00000458"; a proposal already above 457 is kept.
                if (!(vb::Val(Numero) > m))
                    Numero = Formatea(m + 1, "00000000");
            },
        });
    };

    // Travel vouchers are checked against MV_VIAJES and the stock kinds below against V_MV_STOCK;
    // both return without the entry checks that follow.
    if (EnLista(tc, {"VJ"})) {
        controlIdentificador(QStringLiteral("MV_VIAJES"));
        return;
    }
    if (EnLista(tc, {"AJP", "AJN", "VS", "IR"})) {
        controlIdentificador(QStringLiteral("V_MV_STOCK"));
        return;
    }

    bool tieneAsiento = false;
    // The entry check reads without locks (last argument true).
    if (!paso([&] {
            QString asiento;
            tieneAsiento = ComprobanteTieneAsiento(TC, Sucursal, Numero, Letra, asiento, QString(), true);
        }))
        return;
    // A proposal that already has an entry is replaced by the highest entry number of the kind,
    // branch and letter plus one, or by 00000001 when there is none.
    if (tieneAsiento) {
        QVariant ultimo;
        r.Ejecuta({
            [&] {
                db().AbrirLectura(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO From MV_ASIENTOS with(nolock) WHERE "
                                                 "TC = ") +
                                      Q(TC) + QStringLiteral(" AND SUCURSAL= ") + Q(Sucursal) +
                                      QStringLiteral(" AND LETRA = ") + Q(Letra),
                                  rs);
            },
            [&] {
                if (!rs.EOF_())
                    ultimo = rs[QStringLiteral("ULTIMO")];
                if (ultimo.isNull())
                    Numero = QStringLiteral("00000001");
                else
                    Numero = Formatea(vb::Val(ultimo.toString()) + 1, "00000000");
            },
            [&] {
                // Only for CBFP, and only when entries exist, can the voucher table push the
                // number further: entries up to 120 give 121, and a stored identifier with number
                // 130 then gives 131.
                if (!Igual(tc, QStringLiteral("CBFP")) || ultimo.isNull())
                    return;
                db().AbrirLectura(QStringLiteral("SELECT MAX(idcomprobante) AS ULTIMO From V_MV_CPTE WHERE TC = ") +
                                      Q(TC) + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE,1,4)= ") + Q(Sucursal) +
                                      QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE,13,1) = ") + Q(Letra),
                                  rs);
                if (rs.EOF_() || rs[QStringLiteral("ULTIMO")].isNull())
                    return;
                const double m = vb::Val(vb::Mid(rs[QStringLiteral("ULTIMO")].toString(), 5, 8));
                if (m > vb::Val(Numero))
                    Numero = Formatea(m + 1, "00000000");
            },
        });
        return;
    }
    // These kinds keep the proposal once it has no entry; the control row below is left alone for
    // them.
    if (EnLista(tc, {"OPG", "PG", "FC", "NC", "ND", "NP", "GF", "PR", "RM", "TK", "TKFC", "FP", "SI", "TRP"}))
        return;
    // Purchase orders use C_MV_CPTE: an unused proposal stands, and a used one becomes the highest
    // stored number plus one.
    if (EnLista(tc, {"OC"})) {
        r.Ejecuta({
            [&] {
                db().AbrirLectura(QStringLiteral("SELECT * From C_MV_CPTE  with(nolock)  WHERE TC = ") + Q(TC) +
                                      QStringLiteral(" AND IDCOMPROBANTE = ") + Q(id()),
                                  rs);
                if (rs.EOF_())
                    r.Termina();
            },
            [&] {
                // NUMERO is compared as text, so '99999999' is left out of the maximum.
                db().AbrirLectura(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO From C_MV_CPTE  with(nolock) WHERE "
                                                 "TC = ") +
                                      Q(TC) + QStringLiteral(" AND SUCURSAL = ") + Q(Sucursal) +
                                      QStringLiteral(" AND NUMERO < '99999999' AND LETRA = ") + Q(Letra) +
                                      QStringLiteral(" "),
                                  rs);
            },
            [&] {
                if (rs.EOF_() || rs[QStringLiteral("ULTIMO")].isNull())
                    Numero = QStringLiteral("00000001");
                else
                    Numero = Formatea(vb::Val(rs[QStringLiteral("ULTIMO")].toString()) + 1, "00000000");
            },
        });
        return;
    }
    // No entry carries the proposed number: its control row is stale.
    paso([&] {
        // This runs only for kinds not handled above whose proposal has no entry. The number of
        // deleted rows is not looked at.
        QString sql = QStringLiteral("DELETE V_MV_CTROL_CPTE WHERE TC = ") + Q(TC) + QStringLiteral(" AND SUCURSAL = ") +
                      Q(Sucursal) + QStringLiteral(" AND NUMERO = ") + Q(Numero) + QStringLiteral(" AND LETRA = ") +
                      Q(Letra);
        long long afectados = 0;
        db().EjecutaConsultaSQL(sql, afectados);
    });
}

bool ValidaPuntoVenta(const QString& TC, const QString& Sucursal, const QString& Letra, QString& Numero,
                      int ControlaAsiento, const QString& UNegocio)
{
    bool resultado = false;
    // Branch 9900 starts out accepted, so it passes without a book of its own; a kind with no
    // books at all still gets false below.
    if (Igual(Sucursal, QStringLiteral("9900")))
        resultado = true;

    // The reads the answer depends on raise their failure to the caller's
    // handler: a branch whose books could not be read is neither accepted nor
    // refused as one they do not hold.
    const QString externo = LeeExterno(TC);
    // External kinds are accepted before any book is read.
    if (!externo.isEmpty() && ModGlobal::ValorLogico(externo, true))
        return true;

    // A kind without books has no branch to check against, whatever else fails.
    if (!db().ExisteLeido(QStringLiteral("V_TA_CPTE"), TC, QStringLiteral("CODIGO"), nullptr, 8, QString(), true))
        return false;

    // Val and then NumeroSQL turn "0001" into 1, so the branch is compared as a number.
    const QString sucursal = NumeroSQL(vb::Val(Sucursal));
    AdoRecordset rs, rsUnidad;
    Cierre cierre{{&rs, &rsUnidad}};
    db().AbrirLectura(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = ") + Q(TC) +
                          QStringLiteral(" and a_suc_default =") + sucursal,
                      rs);
    // Any book of the kind for the branch accepts it; the unit check below can still refuse it.
    const bool hayLibro = !rs.EOF_();
    if (hayLibro) {
        resultado = true;
        if (!vb::Trim(Letra).isEmpty()) {
            Sigue([&] {
                // Only the first book row found gives the last number. A null one raises inside
                // Sigue, so Numero keeps the caller's value.
                const QVariant ultimo = rs[Talonario::Columna(Letra, QStringLiteral("_ULTIMO_NRO"))];
                if (ultimo.isNull())
                    throw ErrVB(ErrVB::UsoNoValidoDeNull, ErrVB::DescripcionEstandar(ErrVB::UsoNoValidoDeNull));
                Numero = Formatea(Utilidades::ADouble(ultimo), "00000000");
            });
            // conAsiento starts true, so a failed entry check leaves it true and the number is
            // still taken from the entries.
            bool conAsiento = ControlaAsiento != 0;
            if (conAsiento)
                Sigue([&] {
                    QString asiento;
                    conAsiento = ComprobanteTieneAsiento(TC, Sucursal, Numero, Letra, asiento, QString(), true);
                });
            if (conAsiento) {
                AdoRecordset rsAsiento;
                Cierre c2{{&rsAsiento}};
                Sigue([&] {
                    db().AbrirLectura(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO From MV_ASIENTOS with(nolock) "
                                                     "WHERE TC = ") +
                                          Q(TC) + QStringLiteral(" AND SUCURSAL= ") + Q(Sucursal) +
                                          QStringLiteral(" AND LETRA = ") + Q(Letra),
                                      rsAsiento);
                });
                Sigue([&] {
                    // No entries give 00000001; otherwise the result is the highest entry number
                    // plus one.
                    if (rsAsiento.EOF_() || rsAsiento[QStringLiteral("Ultimo")].isNull())
                        Numero = QStringLiteral("00000001");
                    else
                        Numero = Formatea(vb::Val(rsAsiento[QStringLiteral("Ultimo")].toString()) + 1, "00000000");
                });
            }
        }
        if (!vb::Trim(UNegocio).isEmpty()) {
            // The branch is kept when some book of it carries this unit or no unit at all.
            db().AbrirLectura(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = ") + Q(TC) +
                                  QStringLiteral(" and a_suc_default =") + sucursal +
                                  QStringLiteral(" and (unegocio = ") + Q(Rellena(UNegocio, 4)) +
                                  // A book whose unit is empty or blank has none, as the book choice reads it.
                                  QStringLiteral(" or unegocio = '' or unegocio is null)"),
                              rsUnidad);
            if (rsUnidad.EOF_()) {
                Operador::actual().MsgBox(
                    QStringLiteral("La unidad de negocio actual es distinta al punto de venta utilizado"),
                    vb::vbInformation | vb::vbOKOnly, QStringLiteral("Aviso al operador"));
                // Numero may already have been changed above when this check refuses the branch.
                resultado = false;
            }
        }
    }
    return resultado;
}

bool ValidaNumeroComprobante(const QString& TC, const QString& Sucursal, const QString& Numero, QString& Letra,
                             QString& Mensaje, const QString& Fecha)
{
    const QChar CR(13);
    const double numero = vb::Val(Numero);
    // The result starts from this value. A zero or negative number therefore fails unless the book
    // is free or external, and its message is only the closing advice.
    const bool positivo = numero > 0;

    // A blank letter is allowed and becomes "X". Any other text outside ListaLetras is refused
    // with the list in the message, and Letra is left unchanged.
    if (!vb::Trim(Letra).isEmpty() && !Talonario::LetraValida(Letra)) {
        Mensaje = QStringLiteral(" La letra Informada no es Valida, la misma debe ser ") + Talonario::ListaLetras;
        return false;
    }
    if (Letra.isEmpty())
        Letra = QStringLiteral("X");
    const QString L = Letra;

    // External kinds are valid with an empty message, before the books are read.
    const QString externo = LeeExterno(TC);
    if (!externo.isEmpty() && ModGlobal::ValorLogico(externo, true)) {
        Mensaje.clear();
        return true;
    }

    const QString K = Rellena(vb::Trim(TC), 4);
    AdoRecordset rs;
    Cierre cierre{{&rs}};
    db().AbrirLectura(QStringLiteral("Select * from v_ta_cpte  with(nolock)  where codigo = ") + Q(K) +
                          QStringLiteral(" and ") + Talonario::Columna(L, QStringLiteral("_SUC_DEFAULT")) +
                          QStringLiteral(" = ") + NumeroSQL(Utilidades::ACurrency(Sucursal).aDouble()),
                      rs);
    bool externoFila = false;
    // The loop stops at the first free or external book. Otherwise every book whose range holds
    // the number becomes gTalonarioActual, and the last one wins. When none does, gTalonarioActual
    // keeps what an earlier call left in it.
    while (!rs.EOF_()) {
        externoFila = Bandera(rs[QStringLiteral("Externo")]);
        if (SinRango(rs, L) || externoFila)
            break;
        if (EnRango(rs, L, numero))
            gTalonarioActual = static_cast<int>(Utilidades::ALong(rs[QStringLiteral("Talonario")]));
        rs.MoveNext();
    }

    // The current book is read again by its number; when it is missing, the message says the
    // numbering must be set up.
    db().AbrirLectura(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = ") + Q(K) +
                          QStringLiteral(" and Talonario = ") + QString::number(gTalonarioActual),
                      rs);
    if (rs.EOF_()) {
        Mensaje = QStringLiteral("Debe configurar la numeracióN de Comprobantes");
        return false;
    }
    // externoFila is true only when the loop broke on an external book.
    if (SinRango(rs, L) || externoFila) {
        Mensaje.clear();
        return true;
    }

    bool resultado = positivo;
    // Expiry is checked only when a date is given and the Vence column for the letter holds a
    // non-blank date earlier than it.
    if (!Fecha.isEmpty()) {
        const QVariant vence = rs[Talonario::ColumnaVence(L)];
        if (!vb::Trim(Nz(vence)).isEmpty() && ADate(vence) < ADate(Fecha)) {
            resultado = false;
            Mensaje = QStringLiteral("El rango de numeracion del comprobante ") + TC + QStringLiteral(" Control nro: ") +
                      QString::number(gTalonarioActual) +
                      QStringLiteral(" se encuenta vencida...! Debe dar de alta un nuevo talonario para el comprobante ") +
                      TC;
        }
    }
    const QVariant desde = rs[Talonario::Columna(L, QStringLiteral("_NRO_DESDE"))];
    const QVariant hasta = rs[Talonario::Columna(L, QStringLiteral("_NRO_HASTA"))];
    auto lineaLimite = [&](const char* parametro, const QVariant& limite) {
        return QString(CR) + QStringLiteral("El Número de comprobante (") + NumeroSQL(numero) +
               QStringLiteral(") no respeta el parametro ") + QString::fromLatin1(parametro) +
               QStringLiteral(" del comprobante (") + Nz(limite) + QStringLiteral(") , Nro de Control: ") +
               QString::number(gTalonarioActual);
    };
    // Limits are checked only while the number is still valid, so at most one limit line is added,
    // and a null limit fails. With 1 to 500 and number 600, only the NRO HASTA line is added.
    if (resultado && !(!desde.isNull() && numero >= Utilidades::ADouble(desde))) {
        Mensaje += lineaLimite("NRO DESDE", desde);
        resultado = false;
    }
    if (resultado && !(!hasta.isNull() && numero <= Utilidades::ADouble(hasta))) {
        Mensaje += lineaLimite("NRO HASTA", hasta);
        resultado = false;
    }
    // The closing advice is always appended, and the whole message is cleared when the number is
    // valid.
    Mensaje += QString(CR) + QString(CR) +
               QStringLiteral("Verifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");
    if (resultado)
        Mensaje.clear();
    return resultado;
}

bool ActualizaNumeracionComprobante(QString& TC, const QString& Sistema, const QString& Sucursal,
                                    const QString& Numero, QString& Letra, bool GeneraSentenciaSQL,
                                    QString& SentenciaSQL, bool ForzarControl, bool SinActualizarTalonario)
{
    const QString tcLlamador = TC;
    // Step one replaces TC with the numbering kind; this restores the caller's TC on every exit,
    // including an exception.
    struct Restituye {
        QString& tc;
        QString valor;
        ~Restituye() { tc = valor; }
    } restituye{TC, tcLlamador};

    AdoRecordset rs;
    Cierre cierre{{&rs}};
    // Steps run in order; Termina ends the sequence early, leaving registrado false unless the
    // kind is external.
    PasoConReintento r(Manejador("ConsultaComprobante"));
    bool registrado = false;
    bool adelante = true;
    bool enComprobantes = false;  // the book lives only in TA_COMPROBANTES
    std::optional<int> libro;
    QString K, L;
    const double numero = Utilidades::ACurrency(Numero).aDouble();
    const double sucursal = Utilidades::ADouble(Sucursal);

    // The control row of the number used, and the book update before it.
    auto agregaControl = [&] {
        // This reads Sistema from the open book row, so it works only after the book step has
        // opened it.
        const QString sistema = Nz(rs[QStringLiteral("Sistema")]);
        // The control row records numero - 1: Numero "00000101" in branch 1 gives branch "0001"
        // and NUMERO "00000100". It is added only for Contable books, with ForzarControl, or for
        // kind OC.
        if (Igual(sistema, QStringLiteral("Contable")) || ForzarControl || Igual(vb::Trim(K), QStringLiteral("OC")))
            SentenciaSQL += QStringLiteral("\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES (") +
                            Q(K) + QStringLiteral(",") + Q(Formatea(sucursal, "0000")) + QStringLiteral(",") +
                            Q(Formatea(numero - 1, "00000000")) + QStringLiteral(",") + Q(Letra) +
                            QStringLiteral(")\r\n");
    };
    auto actualizaFila = [&] {
        // This needs the row opened dynamic with optimistic locking, as the book step does.
        rs.Fields()[Talonario::Columna(L, QStringLiteral("_ULTIMO_NRO"))].setValue(
            static_cast<long long>(std::llround(numero)));
        rs.Fields()[QStringLiteral("FechaHora_Modificacion")].setValue(
            vb::Format(QDateTime::currentDateTime(), ModGlobal::FormatoFechaHora()));
        rs.Update();
    };

    r.Ejecuta({
        [&] { TC = Stock::ObtieneTCNumeracion(TC); },
        [&] {
            // The call is made for its effects only: it defaults the letter and sets
            // gTalonarioActual. Its answer and message are dropped.
            QString mensaje;
            ValidaNumeroComprobante(TC, Sucursal, Numero, Letra, mensaje, QString());
        },
        [&] {
            if (Letra.isEmpty())
                Letra = QStringLiteral("X");
            K = Rellena(vb::Trim(TC), 4);
            // L is the validated upper-case letter, which Columna accepts again when the suffixes
            // are added.
            L = Talonario::Columna(Letra, QString());
            // V_TA_CPTE is tried first. TA_Comprobantes, filtered by system, is tried only when
            // that table has no book for the branch, and enComprobantes then tells the later steps
            // which table to write.
            libro = LibroDelNumero(QStringLiteral("V_TA_CPTE"), QStringLiteral("CODIGO = ") + Q(K), L, sucursal,
                                   numero);
            if (!libro) {
                libro = LibroDelNumero(QStringLiteral("TA_Comprobantes"),
                                       QStringLiteral("CODIGO = ") + Q(K) + QStringLiteral(" AND SISTEMA = ") +
                                           Q(vb::Trim(Sistema)),
                                       L, sucursal, numero);
                enComprobantes = libro.has_value();
            }
            if (libro)
                gTalonarioActual = *libro;
        },
        [&] {
            // With no book for the branch, an external kind counts as recorded with no SQL, and
            // any other kind with books in V_TA_CPTE ends unrecorded.
            if (libro)
                return;
            // No book of the kind for this branch: external kinds need none; a
            // book of another branch, or none at all, leaves the number unrecorded.
            db().AbrirLectura(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = ") + Q(K), rs,
                              nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
            if (!rs.EOF_()) {
                if (Bandera(rs[QStringLiteral("Externo")])) {
                    SentenciaSQL.clear();
                    registrado = true;
                }
                r.Termina();
                return;
            }
            db().AbrirLectura(QStringLiteral("SELECT * FROM TA_Comprobantes WHERE CODIGO = ") + Q(K) +
                                  QStringLiteral(" AND SISTEMA = ") + Q(vb::Trim(Sistema)),
                              rs);
            // The message appears only when the kind has no book in either table.
            if (rs.EOF_())
                Operador::actual().MsgBox(
                    QStringLiteral("Error en grabación del Comprobante, no se ha encontrado el comprobante configurado"),
                    vb::vbCritical | vb::vbOKOnly, QStringLiteral("ATENCION"));
            r.Termina();
        },
        [&] {
            if (!enComprobantes)
                db().AbrirLectura(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = ") + Q(K) +
                                      QStringLiteral(" AND TALONARIO =") + QString::number(*libro),
                                  rs, nullptr, ado::adOpenDynamic, ado::adLockOptimistic);
            else
                db().AbrirLectura(QStringLiteral("SELECT * FROM TA_Comprobantes WHERE CODIGO = ") + Q(K) +
                                      QStringLiteral(" AND SISTEMA = ") + Q(vb::Trim(Sistema)) +
                                      QStringLiteral(" AND TALONARIO = ") + QString::number(*libro),
                                  rs, nullptr, ado::adOpenDynamic, ado::adLockOptimistic);
            if (rs.EOF_())
                r.Termina();
            else
                rs.MoveFirst();
        },
        [&] {
            // A book whose branch column does not match the branch ends the sequence unrecorded.
            if (Utilidades::ADouble(Sucursal) !=
                Utilidades::ADouble(Nz(rs[Talonario::Columna(L, QStringLiteral("_SUC_DEFAULT"))])))
                r.Termina();
        },
        [&] {
            const QVariant ultimo = rs[Talonario::Columna(L, QStringLiteral("_ULTIMO_NRO"))];
            // The book never moves back: a stored last number of 120 and Numero 110 give 121 >
            // 110, so nothing is written. TA_COMPROBANTES books are always moved.
            if (!enComprobantes && !ultimo.isNull() &&
                Utilidades::ACurrency(ultimo) + Moneda(1) > Utilidades::ACurrency(Numero))
                adelante = false;
        },
        [&] {
            const QString tabla = enComprobantes ? QStringLiteral("TA_COMPROBANTES") : QStringLiteral("V_TA_CPTE");
            const QString clave = enComprobantes
                                      ? QStringLiteral(" WHERE CODIGO = ") + Q(K) + QStringLiteral(" AND SISTEMA = ") +
                                            Q(vb::Trim(Sistema)) + QStringLiteral(" AND TALONARIO=") +
                                            QString::number(*libro)
                                      : QStringLiteral(" WHERE CODIGO = ") + Q(K) + QStringLiteral(" AND TALONARIO=") +
                                            QString::number(*libro);
            if (GeneraSentenciaSQL) {
                // The UPDATE text replaces SentenciaSQL only when the book moves forward.
                // Otherwise SentenciaSQL keeps what the caller passed in, and the control row is
                // appended to it.
                if (adelante && !SinActualizarTalonario)
                    SentenciaSQL = QStringLiteral(" UPDATE ") + tabla + QStringLiteral(" SET ") +
                                   Talonario::Columna(L, QStringLiteral("_ULTIMO_NRO")) + QStringLiteral(" = ") +
                                   NumeroSQL(numero) + clave;
                agregaControl();
            } else if (adelante) {
                actualizaFila();
            }
            // The number counts as recorded even when the book was not moved.
            registrado = true;
        },
    });
    return registrado;
}

bool ComprobanteTieneAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                             QString& Asiento, const QString& Cuenta, const QVariant& UsaNoLock)
{
    // Purchase orders never have entries.
    if (Igual(TC, QStringLiteral("OC")))
        return false;
    const QString cuenta = Cuenta.isEmpty() ? QString() : QStringLiteral(" AND CUENTA = ") + Q(Cuenta);
    // An empty QVariant reads as false, which gives a locking read.
    const bool sinBloqueo = UsaNoLock.toBool();
    AdoRecordset rs;
    Cierre cierre{{&rs}};
    // Only TC goes through Rellena; branch, number and letter must arrive as stored.
    db().AbrirLectura((sinBloqueo ? QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = ")
                                  : QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = ")) +
                          Q(Rellena(TC, 4)) + QStringLiteral(" AND SUCURSAL = ") + Q(Sucursal) +
                          QStringLiteral(" AND NUMERO = ") + Q(Numero) + QStringLiteral(" AND LETRA = ") + Q(Letra) +
                          cuenta,
                      rs);
    if (rs.EOF_())
        return false;
    // The entry comes from the first matching row: month 3 and entry 45 give "03 - 000045".
    // Asiento is untouched when no row matches.
    Asiento = Formatea(Utilidades::ADouble(rs[QStringLiteral("Mes_Operativo")]), "00") + QStringLiteral(" - ") +
              Formatea(Utilidades::ADouble(rs[QStringLiteral("numero asiento")]), "000000");
    return true;
}

} // namespace ast
