/*
 * Runs the stock and numbering lookups against the database. It chooses a voucher book and its
 * number, finds the next journal-entry number, spreads a quantity over a deposit's lots and reads
 * an article's production inputs. It also reads unit equivalences and the conversions built on
 * them, fills a grid row's unit columns and reads an article's stock. Each database routine runs
 * as steps in a PasoConReintento whose handler decides on a failed step, and a Cierre closes its
 * recordsets on every exit. Paired entry points share one body; one drops the handler's error and
 * the other raises it.
 */
#include "numbering/Stock.h"

#include "numbering/AuxiliaresNumeracion.h"
#include "numbering/Talonario.h"
#include "numbering/ast.h"
#include "data/DB_Dll.h"
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"
#include "platform/MSFlexGrid.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

#include <QStringBuilder>
#include <QCoreApplication>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

using namespace AuxiliaresNumeracion;

// A whole number written for a statement.
QString Entero(long long n) { return QString::number(n); }

} // namespace

namespace Stock {

QString ObtieneTCNumeracion(const QString& TC)
{
    // A "NUM_" setting for the kind, when present, names the kind whose numbering is used;
    // otherwise the kind numbers itself.
    const QString valor = vb::Trim(ModGlobal::Cfg(QStringLiteral("NUM_") + vb::Trim(TC)));
    return valor.isEmpty() ? TC : valor;
}

// Takes the first acceptable book of the kind and fills Sucursal, Numero, Letra, NroHasta and
// ModificaNumeracion from it. With Fallo given, the first error answered other than retry is kept
// there.
void Obtener_Nro_Comprobante_Contable(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                                      bool& ModificaNumeracion, const QString& Fecha, const QString& UNegocio,
                                      QString& NroHasta, std::optional<ErrVB>* Fallo)
{
    AdoRecordset rs, rsUsuario;
    Cierre cierre{{&rs, &rsUsuario}};
    PasoConReintento r(Fallo ? Manejador("Obtener_Nro_Comprobante_Contable", *Fallo)
                             : Manejador("Obtener_Nro_Comprobante_Contable"));
    // Runs one step in its own Ejecuta; a false result ends the routine and leaves the outputs as
    // they stand.
    auto paso = [&r](const std::function<void()>& f) { return r.Ejecuta({f}); };

    const QString tc = vb::Trim(TC);
    // Book codes are matched padded to four characters.
    const QString K = Rellena(tc, 4);
    QString filtro;
    bool agotado = false;
    bool elegido = false;

    // The user's own branch and letter for the kinds that carry them.
    if (EnLista(tc, {"OT", "FC", "NC", "ND"}) && vb::Trim(Sucursal).isEmpty()) {
        // The leading "*" marks the user's branch as forced, so the block below turns it into a
        // filter on the books. A "0000" branch counts as none.
        if (!paso([&] {
                if (ModGlobal::ExisteRegistro(QStringLiteral("TA_Usuarios"), ModGlobal::gUsuarioLogeado,
                                              QStringLiteral("Nombre"), &rsUsuario, 8, QString(), true)) {
                    const QString sucot = vb::Trim(Nz(rsUsuario[QStringLiteral("sucot")]));
                    if (!sucot.isEmpty() && sucot != QLatin1String("0000")) {
                        Sucursal = QStringLiteral("*") + sucot;
                        const QString letot = Nz(rsUsuario[QStringLiteral("letot")]);
                        if (!vb::Trim(letot).isEmpty())
                            Letra = letot;
                    }
                }
            }))
            return;
    }
    // A blank letter defaults to X here, and again for each book.
    if (vb::Trim(Letra).isEmpty())
        Letra = QStringLiteral("X");
    {
        const QString l = vb::Trim(Letra);
        // A letter given as "*A" is forced: it becomes "A", and the books must list A among their
        // letters.
        if (l.size() > 1 && l.startsWith(QLatin1Char('*'))) {
            Letra = l.mid(1);
            filtro = QStringLiteral(" AND (LETRAs LIKE(") + Q(QStringLiteral("%") + Letra + QStringLiteral("%")) +
                     QStringLiteral(")) ");
        }
    }
    {
        const QString s = vb::Trim(Sucursal);
        if (s.size() > 1 && s.startsWith(QLatin1Char('*'))) {
            Sucursal = s.mid(1);
            // The branch filter replaces any letter filter: "*0003" becomes "0003", and the books
            // must default to branch 3. If no book of the kind matches, the filter is dropped
            // entirely.
            filtro = QStringLiteral(" AND A_SUC_DEFAULT = ") + Entero(std::llround(vb::Val(Sucursal)));
            if (!paso([&] {
                    db().AbrirLectura(QStringLiteral("SELECT * FROM V_TA_CPTE  WHERE CODIGO = ") + Q(K) +
                                          QStringLiteral(" ") + filtro,
                                      rs);
                    if (rs.EOF_())
                        filtro.clear();
                }))
                return;
        }
    }

    // With a business unit, books of that unit and books without one both qualify. Ordering by
    // TALONARIO makes the lowest book number come first.
    if (!paso([&] {
            if (vb::Trim(UNegocio).isEmpty())
                db().AbrirLectura(QStringLiteral("SELECT * FROM V_TA_CPTE   WHERE CODIGO = ") + Q(K) + filtro +
                                      QStringLiteral(" ORDER BY TALONARIO"),
                                  rs);
            else
                db().AbrirLectura(QStringLiteral("SELECT * FROM V_TA_CPTE WHERE  CODIGO = ") + Q(K) +
                                      QStringLiteral(" AND (UNEGOCIO = ") + Q(Rellena(UNegocio, 4)) +
                                      QStringLiteral(" OR (UNEGOCIO = '' OR UNEGOCIO is null) ) ") + filtro +
                                      QStringLiteral("  ORDER BY TALONARIO"),
                                  rs);
        }))
        return;
    // If the unit found nothing, every book of the kind is read again, without the unit and
    // without the forced letter or branch filter.
    if (!paso([&] {
            if (rs.EOF_() && !vb::Trim(UNegocio).isEmpty())
                db().AbrirLectura(QStringLiteral("SELECT * FROM V_TA_CPTE  WHERE CODIGO = ") + Q(K) +
                                      QStringLiteral(" ORDER BY TALONARIO"),
                                  rs);
        }))
        return;

    bool sinLibros = false;
    if (!paso([&] { sinLibros = rs.EOF_(); }))
        return;
    // With no book at all, unpadded defaults are returned, and NroHasta and ModificaNumeracion
    // keep their incoming values.
    if (sinLibros) {
        Sucursal = QStringLiteral("1");
        Numero = QStringLiteral("1");
        Letra = QStringLiteral("X");
        return;
    }

    bool finDeLibros = false;
    // Books are tried in order; each pass either chooses the current book or rejects it and moves
    // to the next.
    while (!elegido) {
        if (!paso([&] { finDeLibros = rs.EOF_(); }))
            return;
        if (finDeLibros)
            break;
        // A Termina in any check below ends this book's steps before the last one, which is the
        // step that chooses the book.
        const bool sigue = r.Ejecuta({
            [&] {
                const QVariant letras = rs[QStringLiteral("Letras")];
                // A book whose letters do not include the present letter switches it to its own
                // first letter, except for OT. Example: letter "B" with letters "AC" gives "A".
                // The switched letter carries on to later books.
                if (!letras.isNull() && vb::InStr(letras.toString(), vb::Trim(Letra)) == 0 &&
                    !Igual(tc, QStringLiteral("OT")))
                    Letra = vb::Left(letras.toString(), 1);
            },
            [&] {
                if (vb::Trim(Letra).isEmpty())
                    Letra = QStringLiteral("X");
            },
            [&] {
                const QString L = vb::Trim(Letra);
                const QVariant ultimo = rs[Talonario::Columna(L, QStringLiteral("_ULTIMO_NRO"))];
                const QVariant hasta = rs[Talonario::Columna(L, QStringLiteral("_NRO_HASTA"))];
                // A book with no last or final number, or whose last number has reached its final
                // one, is used up. agotado stays set for the closing message even if later books
                // are rejected for other reasons.
                if (ultimo.isNull() || hasta.isNull() ||
                    !(Utilidades::ADouble(ultimo) < Utilidades::ADouble(hasta))) {
                    agotado = true;
                    r.Termina();
                }
            },
            [&] {
                if (Fecha.isEmpty())
                    return;
                // This check applies only when a date is asked for and an expiry is stored for the
                // letter. A book that expires before that date is skipped; a Fecha that is no date
                // raises the type mismatch through ADate.
                const QVariant vence = rs[Talonario::ColumnaVence(vb::Trim(Letra))];
                if (vb::Trim(Nz(vence)).isEmpty())
                    return;
                if (!(ADate(vence) >= ADate(Fecha))) {
                    r.Termina();
                }
            },
            [&] {
                // For FC, OT and PR, a given branch must equal the book's default branch for the
                // letter, compared as numbers.
                if (EnLista(tc, {"FC", "OT", "PR"}) && !vb::Trim(Sucursal).isEmpty() &&
                    vb::Val(Sucursal) !=
                        Utilidades::ADouble(rs[Talonario::Columna(vb::Trim(Letra), QStringLiteral("_SUC_DEFAULT"))])) {
                    r.Termina();
                }
            },
            [&] {
                const QString L = vb::Trim(Letra);
                const double suc = Utilidades::ADouble(rs[Talonario::Columna(L, QStringLiteral("_SUC_DEFAULT"))]);
                const double ult = Utilidades::ADouble(rs[Talonario::Columna(L, QStringLiteral("_ULTIMO_NRO"))]);
                const double hasta = Utilidades::ADouble(rs[Talonario::Columna(L, QStringLiteral("_NRO_HASTA"))]);
                // Example: branch 3 and last number 145 give "0003" and "00000145", and a last
                // number of 0 gives "00000001". Numero is the stored last number, not one more.
                Sucursal = Formatea(suc, "0000");
                Numero = ult == 0 ? QStringLiteral("00000001") : Formatea(ult, "00000000");
                NroHasta = Formatea(hasta, "00000000");
                // The chosen book's number is left in ast::gTalonarioActual, shared with the rest
                // of the voucher code.
                ast::gTalonarioActual = static_cast<int>(Utilidades::ALong(rs[QStringLiteral("TALONARIO")]));
                ModificaNumeracion = ModGlobal::ValorLogico(Nz(rs[QStringLiteral("Modificanumeracion")]), true);
                agotado = false;
                elegido = true;
            },
        });
        if (!sigue)
            return;
        // A rejected book moves the reader on; the loop ends after the last book.
        if (!elegido && !paso([&] { rs.MoveNext(); }))
            return;
    }

    Letra = vb::Trim(Letra);
    // The message shows only when no book was chosen and at least one was found used up. Books
    // rejected only for expiry or branch end silently.
    if (!elegido && agotado)
        Operador::actual().MsgBox(QStringLiteral("Todos los talonarios del comprobante ") + TC +
                                      QStringLiteral(" se encuentran utilizados, debe dar de alta un nuevo "
                                                     "talonario para el comprobante ") +
                                      TC,
                                  vb::vbOKOnly, QCoreApplication::applicationName());
}

QString AsignarNumeroComprobante(const QString& TC, QString& Sucursal, QString& Letra)
{
    AdoRecordset rs;
    Cierre cierre{{&rs}};
    PasoConReintento r(Manejador("AsignarNumeroComprobante"));
    QString numero;
    QString resultado;
    bool modifica = false;
    r.Ejecuta({
        [&] {
            // Sucursal, numero and Letra are filled by ast::Obtener_Nro_Comprobante for the
            // current business unit.
            ast::Obtener_Nro_Comprobante(TC, Sucursal, numero, Letra, modifica, true, QString(),
                                         ModGlobal::gUNegocio, false);
        },
        [&] {
            // The voucher id is branch (4), number (8) and letter (1): "0001", "00000045" and "A"
            // give "000100000045A".
            db().AbrirLectura(QStringLiteral("SELECT TC,IDCOMPROBANTE From V_MV_STOCK  with(nolock) WHERE TC = ") +
                                  Q(TC) + QStringLiteral(" AND IDCOMPROBANTE = ") + Q(Sucursal + numero + Letra),
                              rs);
        },
        [&] {
            // A new number is taken only when that id already has stock movements. It is the
            // highest id for the branch and letter, characters 5 to 12, plus one: "000100000050A"
            // gives "00000051".
            if (rs.EOF_())
                return;
            db().AbrirLectura(QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS ULTIMO From V_MV_STOCK  with(nolock) "
                                             "WHERE TC = ") +
                                  Q(TC) + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 1, 4)= ") + Q(Sucursal) +
                                  QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 13, 1)= ") + Q(Letra),
                              rs);
            if (rs.EOF_() || rs[QStringLiteral("ULTIMO")].isNull())
                numero = QStringLiteral("00000001");
            else
                numero = Formatea(vb::Val(vb::Mid(rs[QStringLiteral("ULTIMO")].toString(), 5, 8)) + 1, "00000000");
        },
        [&] { resultado = Sucursal + numero + Letra; },
    });
    // The result is empty when a step fails before the last one.
    return resultado;
}

QString ObtieneTipoRegCont(const QString& TC)
{
    AdoRecordset rs;
    Cierre cierre{{&rs}};
    PasoConReintento r(Manejador("ObtieneTipoRegCont$"));
    QString resultado;
    r.Ejecuta({
        [&] {
            db().AbrirLectura(QStringLiteral("SELECT * FROM MA_SUBDIARIOSCOMPROBANTES  with(nolock)  WHERE TC = ") +
                                  Q(Rellena(vb::Trim(TC), 0)),
                              rs);
        },
        [&] {
            // Four blanks come back when the kind has no subdiary row, and Termina skips the
            // remaining steps.
            if (rs.EOF_()) {
                resultado = QStringLiteral("    ");
                r.Termina();
            }
        },
        [&] {
            const QVariant subdiario = rs[QStringLiteral("Subdiario")];
            // A Null subdiary is raised as invalid use of Null and goes to the routine's handler.
            if (subdiario.isNull())
                throw ErrVB(ErrVB::UsoNoValidoDeNull, ErrVB::DescripcionEstandar(ErrVB::UsoNoValidoDeNull));
            AdoRecordset rsSub;
            // The inner recordset has its own Cierre, so it closes when this step ends.
            Cierre c2{{&rsSub}};
            db().AbrirLectura(QStringLiteral("SELECT * FROM MA_SUBDIARIOS  with(nolock)  WHERE CODIGO = ") +
                                  Q(subdiario.toString()),
                              rsSub);
            // Four blanks also come back when the subdiary code is not in MA_SUBDIARIOS.
            resultado = rsSub.EOF_() ? QStringLiteral("    ") : Nz(subdiario);
        },
    });
    return resultado;
}

int ObtieneNroAsiento(const QVariant& Mes, const QVariant& Periodo, const QVariant& TipoReg, int UltimoEnLote)
{
    AdoRecordset rs, rsCosto;
    Cierre cierre{{&rs, &rsCosto}};
    PasoConReintento r(Manejador("ValidaTCRegistraciones"));
    int numero = 0;
    QString mes, condicion;
    bool enCosto = false;
    const bool completo = r.Ejecuta({
        [&] {
            // Month and period go in as numbers, whatever text they came in.
            mes = Entero(std::llround(vb::Val(Utilidades::NzTexto(Mes))));
            const QString periodo = Entero(std::llround(vb::Val(Utilidades::NzTexto(Periodo))));
            const QString tipo = vb::Trim(Utilidades::NzTexto(TipoReg));
            // A given type narrows the search to it. A blank type matches rows whose type is
            // Chr(255) followed by "RS", or empty.
            if (!tipo.isEmpty())
                condicion = QStringLiteral(" AND TIPO_REG = ") + Q(tipo) + QStringLiteral(" AND PERIODO = ") + periodo;
            else
                condicion = QStringLiteral(" AND (TIPO_REG = ") + Q(vb::Chr(255) + QStringLiteral("RS")) +
                            QStringLiteral(" OR TIPO_REG = '') AND PERIODO = ") + periodo;
        },
        [&] {
            db().AbrirLectura(QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOS "
                                             "WITH(NOLOCK) WHERE MES_OPERATIVO = ") +
                                  mes + condicion,
                              rs, &db().gCnn);
            // The next number is the highest in the month, period and type plus one, or 1 when
            // there is none. Example: a highest of 40 gives 41; with UltimoEnLote 45 it becomes
            // 46.
            if (!rs.EOF_() && !rs[QStringLiteral("Nro_Asiento")].isNull())
                numero = static_cast<int>(Utilidades::ALong(rs[QStringLiteral("Nro_Asiento")])) + 1;
            else
                numero = 1;
            // Numbers already taken in the caller's pending batch are taken too.
            if (UltimoEnLote >= numero)
                numero = UltimoEnLote + 1;
            // Closed here because rs is read no further.
            db().CierraRecordset(rs);
        },
        [&] {
            db().AbrirLectura(QStringLiteral("SELECT [NUMERO ASIENTO] AS [NRO_ASIENTO] FROM "
                                             "@ADMIN_MV_ASIENTOSCCOSTO WITH(NOLOCK) WHERE MES_OPERATIVO = ") +
                                  mes + condicion + QStringLiteral(" AND [NUMERO ASIENTO] = ") + Entero(numero),
                              rsCosto, &db().gCnn);
            // The candidate is checked against the cost-centre entries of the same month, period
            // and type.
            enCosto = !rsCosto.EOF_() && !rsCosto[QStringLiteral("Nro_Asiento")].isNull();
        },
        [&] {
            if (!enCosto)
                return;
            // If the number is taken there, the cost-centre table's highest plus one replaces it:
            // 46 taken, with a highest of 48, gives 49.
            db().AbrirLectura(QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM "
                                             "@ADMIN_MV_ASIENTOSCCOSTO WITH(NOLOCK) WHERE MES_OPERATIVO = ") +
                                  mes + condicion,
                              rsCosto, &db().gCnn);
            if (!rsCosto.EOF_() && !rsCosto[QStringLiteral("Nro_Asiento")].isNull())
                numero = static_cast<int>(Utilidades::ALong(rsCosto[QStringLiteral("Nro_Asiento")])) + 1;
        },
    });
    // A result of 0 signals that the steps did not all run.
    return completo ? numero : 0;
}

namespace {
// The body of ArticuloTieneLotes; `Fallo` receives the error that an answer
// other than Reintentar left it with (the answer then means nothing).
bool LotesEnDeposito(const QString& IdArticulo, const QString& IdDeposito, QList<RegCodigoCantidad>& Lotes,
                     double Cantidad, std::optional<ErrVB>& Fallo)
{
    // This deposit name returns false at once and leaves Lotes as it was.
    if (Igual(IdDeposito, QStringLiteral("ELDELGRID")))
        return false;
    AdoRecordset rs;
    Cierre cierre{{&rs}};
    PasoConReintento r(Manejador("ArticuloTieneLotes", Fallo));
    bool resultado = false;
    double tomado = 0;
    r.Ejecuta({
        [&] {
            // Only lots with a positive quantity are read, in lot-number order, so the lowest lot
            // numbers are drawn first.
            db().AbrirLectura(QStringLiteral("SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = ") +
                                  Q(Rellena(IdArticulo, 25)) + QStringLiteral(" AND CANTIDAD > 0 AND IDDEPOSITO = ") +
                                  Q(Rellena(vb::Trim(IdDeposito), 4)) +
                                  QStringLiteral(" AND NROLOTE IS NOT NULL ORDER BY NROLOTE"),
                              rs);
        },
        [&] {
            Lotes.clear();
            // Once the lots are read, the list restarts with one fresh element, whose code and
            // unit hold NUL characters until assigned.
            Lotes.append(RegCodigoCantidad());
        },
        [&] { resultado = !rs.EOF_(); },
        [&] {
            // With no lots, that element gets blanks and the whole quantity, and the result is
            // false.
            if (!resultado) {
                RegCodigoCantidad& resto = Lotes.last();
                resto.AsignaCodigo(QString());
                resto.AsignaUnidad(QString());
                resto.Cantidad = Cantidad;
                r.Termina();
            }
        },
        [&] {
            while (!rs.EOF_()) {
                RegCodigoCantidad& lote = Lotes.last();
                lote.AsignaCodigo(Nz(rs[QStringLiteral("NroLote")]));
                lote.AsignaUnidad(QString());
                const double q = Utilidades::ADouble(Nz(rs[QStringLiteral("Cantidad")]));
                // The lot that reaches the quantity gives only the remainder and ends the loop;
                // otherwise a new element is appended only while rows remain. Example: 5 asked
                // from lots of 4 and 3 gives 4 and 1.
                if (tomado + q >= Cantidad) {
                    lote.Cantidad = Cantidad - tomado;
                    tomado += lote.Cantidad;
                    break;
                }
                lote.Cantidad = q;
                tomado += q;
                rs.MoveNext();
                if (!rs.EOF_())
                    Lotes.append(RegCodigoCantidad());
            }
        },
        [&] {
            // Lots short of the quantity leave a blank-coded element with the rest: 10 asked from
            // lots of 4 and 3 gives 4, 3 and then 3 without a lot.
            if (Cantidad > tomado) {
                RegCodigoCantidad resto;
                resto.AsignaCodigo(QString());
                resto.AsignaUnidad(QString());
                resto.Cantidad = Cantidad - tomado;
                Lotes.append(resto);
            }
        },
    });
    return resultado;
}
} // namespace

bool ArticuloTieneLotes(const QString& IdArticulo, const QString& IdDeposito, QList<RegCodigoCantidad>& Lotes,
                        double Cantidad)
{
    std::optional<ErrVB> fallo;
    // Any error the handler leaves is dropped, so only the result tells.
    return LotesEnDeposito(IdArticulo, IdDeposito, Lotes, Cantidad, fallo);
}

bool LotesDelArticulo(const QString& IdArticulo, const QString& IdDeposito, QList<RegCodigoCantidad>& Lotes,
                      double Cantidad)
{
    std::optional<ErrVB> fallo;
    const bool resultado = LotesEnDeposito(IdArticulo, IdDeposito, Lotes, Cantidad, fallo);
    // Same body, but the handler's error is raised to the caller.
    if (fallo)
        throw std::move(*fallo);
    return resultado;
}

bool IdArticuloTieneInsumos(const QString& IdArticulo, QList<RegCodigoCantidad>& Insumos, bool SoloVerificar)
{
    AdoRecordset rs;
    Cierre cierre{{&rs}};
    PasoConReintento r(Manejador("IdArticuloTieneInsumos"));
    bool resultado = false;
    r.Ejecuta({
        [&] {
            db().AbrirLectura(QStringLiteral("SELECT * FROM V_MA_INSUMOS  with(nolock)  WHERE IDARTICULO = ") +
                                  Q(Rellena(vb::Trim(IdArticulo), 25)),
                              rs);
        },
        [&] {
            Insumos.clear();
            // Once read, Insumos restarts with one fresh element. With no inputs, or with
            // SoloVerificar, it stays that single element.
            Insumos.append(RegCodigoCantidad());
        },
        [&] { resultado = !rs.EOF_(); },
        [&] {
            if (!resultado || SoloVerificar)
                r.Termina();
        },
        [&] {
            // Each row fills the last element and appends a fresh one, so the list ends with an
            // unassigned element: two inputs give three elements.
            while (!rs.EOF_()) {
                RegCodigoCantidad& insumo = Insumos.last();
                insumo.AsignaCodigo(Nz(rs[QStringLiteral("IdArticuloInsumo")]));
                insumo.AsignaUnidad(Nz(rs[QStringLiteral("IdUnidadInsumo")]));
                insumo.Cantidad = Utilidades::ADouble(Nz(rs[QStringLiteral("Cantidad")]));
                Insumos.append(RegCodigoCantidad());
                rs.MoveNext();
            }
        },
    });
    return resultado;
}

QString ObtieneUnidadArticulo(const QString& IdArticulo)
{
    AdoRecordset rs;
    Cierre cierre{{&rs}};
    // No retry steps here: a failure goes straight to the caller. Inside Equivalencias, that
    // caller is a step with its own handler.
    db().AbrirLectura(QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = ") +
                        Q(Rellena(IdArticulo, 25)),
                      rs);
    return vb::Trim(Nz(rs[QStringLiteral("IdUnidad")]));
}

namespace {
// The lookup of IdArticuloTieneEquivalencias; `Fallo` receives the error that
// an answer other than Reintentar left it with (the answer then means nothing).
bool Equivalencias(const QString& IdArticulo, const QString& IdUnidadEquiv, QString& Operador, QString& IdUnidad,
                   double& Coeficiente, bool& SinUnidad, std::optional<ErrVB>& Fallo)
{
    AdoRecordset rs;
    Cierre cierre{{&rs}};
    PasoConReintento r(Manejador("IdArticuloTieneEquivalencias", Fallo));
    bool resultado = false;
    QString unidad;
    QString articulo;   // quoted once for both directions
    auto consulta = [&](const QString& primera, const QString& segunda) -> QString {
        // A code already fitted to its width (no leading blank) is its own trimmed and refilled form.
        if (articulo.isNull())
            articulo = Q(IdArticulo.size() == 25 && IdArticulo.front() != QLatin1Char(' ')
                             ? IdArticulo
                             : Rellena(vb::Trim(IdArticulo), 25));
        // Built in one piece: a load asks this for every article it shows.
        return QStringLiteral("SELECT * FROM  S_TA_EQUIV  with(nolock)  WHERE IdArticulo = ") % articulo
               % QLatin1String(" AND IDUNIDAD = ") % Q(Rellena(vb::Trim(primera), 4))
               % QLatin1String(" AND IDUNIDAD_EQUIV = ") % Q(Rellena(vb::Trim(segunda), 4));
    };
    bool directo = false;
    r.Ejecuta({
        [&] {
            // Coeficiente and SinUnidad are reset, but Operador is written only when a row is
            // found.
            Coeficiente = 0;
            SinUnidad = false;
        },
        [&] { unidad = IdUnidad.isEmpty() ? ObtieneUnidadArticulo(IdArticulo) : IdUnidad; },
        [&] {
            // A unit from the caller is used as is, and an empty one is read from the article. The
            // unit found is written back to IdUnidad. With no unit at all, SinUnidad is set and
            // the result is false.
            if (vb::Trim(unidad).isEmpty()) {
                SinUnidad = true;
                r.Termina();
            }
        },
        [&] { IdUnidad = unidad; },
        [&] { db().AbrirLectura(consulta(IdUnidad, IdUnidadEquiv), rs); },
        [&] {
            // The row from the article's unit to the wanted unit gives "/". Only when that row is
            // missing is the row the other way round read, which gives "*".
            if (!rs.EOF_()) {
                directo = true;
                resultado = true;
            }
        },
        [&] {
            if (!directo)
                return;
            Coeficiente = vb::CDbl(rs[QStringLiteral("Coeficiente")]);
            Operador = QStringLiteral("/");
            r.Termina();
        },
        [&] { db().AbrirLectura(consulta(IdUnidadEquiv, IdUnidad), rs); },
        [&] {
            // If neither direction has a row, the result is false, Coeficiente is 0 and Operador
            // is left as it came.
            if (rs.EOF_())
                r.Termina();
            else
                resultado = true;
        },
        [&] {
            Coeficiente = vb::CDbl(rs[QStringLiteral("Coeficiente")]);
            Operador = QStringLiteral("*");
        },
    });
    return resultado;
}
} // namespace

bool IdArticuloTieneEquivalencias(const QString& IdArticulo, const QString& IdUnidadEquiv, QString& Operador,
                                  QString& IdUnidad, double& Coeficiente, bool& SinUnidad, bool* Fallo)
{
    std::optional<ErrVB> fallo;
    const bool resultado = Equivalencias(IdArticulo, IdUnidadEquiv, Operador, IdUnidad, Coeficiente, SinUnidad, fallo);
    // Reports only whether an error was left, not which error.
    if (Fallo)
        *Fallo = fallo.has_value();
    return resultado;
}

bool EquivalenciasDelArticulo(const QString& IdArticulo, const QString& IdUnidadEquiv, QString& Operador,
                              QString& IdUnidad, double& Coeficiente, bool& SinUnidad)
{
    std::optional<ErrVB> fallo;
    const bool resultado = Equivalencias(IdArticulo, IdUnidadEquiv, Operador, IdUnidad, Coeficiente, SinUnidad, fallo);
    // The handler's error is raised to the caller instead of being reported.
    if (fallo)
        throw std::move(*fallo);
    return resultado;
}

namespace {
// Fixed-point currency range, beyond which a rounded result cannot be held.
constexpr double MaximoMoneda = 922337203685477.5807;

double Divide(double a, double b)
{
    // A zero coefficient raises division by zero rather than giving an infinite quantity.
    if (b == 0)
        throw ErrVB(ErrVB::DivisionPorCero, ErrVB::DescripcionEstandar(ErrVB::DivisionPorCero));
    return a / b;
}
} // namespace

double ConvierteCantidadAUnidad(const QString& IdArticulo, QString& IdUnidad, double Cantidad,
                                const QString& IdUnidadDestino)
{
    // Zero returns before any lookup, and equal units are compared ignoring case.
    if (Cantidad == 0)
        return 0;
    if (Igual(IdUnidad, IdUnidadDestino))
        return Cantidad;
    QString operador;
    double coeficiente = 0;
    bool sinUnidad = false;
    // The destination is looked up as the equivalent unit, and IdUnidad is filled from the article
    // when empty. No equivalence in either direction gives 0.
    if (!EquivalenciasDelArticulo(IdArticulo, IdUnidadDestino, operador, IdUnidad, coeficiente, sinUnidad))
        return 0;
    double resultado = 0;
    // "*" divides and "/" multiplies. With coefficient 12, "/" turns 3 into 36 and "*" turns 36
    // into 3.
    if (operador == QLatin1String("*"))
        resultado = Divide(Cantidad, coeficiente);
    else if (operador == QLatin1String("/"))
        resultado = coeficiente * Cantidad;
    // The negated comparison also rejects NaN; both cases raise overflow before the value enters
    // the currency type.
    if (!(std::fabs(resultado) <= MaximoMoneda))
        throw ErrVB(ErrVB::Desbordamiento, ErrVB::DescripcionEstandar(ErrVB::Desbordamiento));
    return Moneda::desdeDouble(resultado).aDouble();
}

double ConvierteCantidadDesdeUnidad(const QString& IdArticulo, QString& IdUnidad, double Cantidad,
                                    const QString& IdUnidadOrigen)
{
    if (Cantidad == 0)
        return 0;
    if (Igual(IdUnidadOrigen, IdUnidad))
        return Cantidad;
    QString operador;
    double coeficiente = 0;
    bool sinUnidad = false;
    // Unlike the conversion into a unit, a missing equivalence returns the quantity unchanged, not
    // 0.
    if (!EquivalenciasDelArticulo(IdArticulo, IdUnidadOrigen, operador, IdUnidad, coeficiente, sinUnidad))
        return Cantidad;
    // "*" multiplies and "/" divides, the reverse of ConvierteCantidadAUnidad for the same row.
    if (operador == QLatin1String("*"))
        return coeficiente * Cantidad;
    if (operador == QLatin1String("/"))
        return Divide(Cantidad, coeficiente);
    return Cantidad;
}

void ActualizaCantidadesUnidades(MSFlexGrid& Grilla)
{
    // Works on the grid's current row only.
    const int fila = Grilla.Row();
    auto celda = [&](int columna) { return Grilla.TextMatrix(fila, columna); };
    auto convertida = [&](const QString& unidadDestino) {
        // A copy of the unit cell is passed, so filling an empty unit from the article never
        // reaches the grid.
        QString unidad = vb::Trim(celda(5));
        const double q = Utilidades::ACurrency(celda(7)).aDouble();
        return vb::TextoDeDouble(ConvierteCantidadAUnidad(celda(0), unidad, q, unidadDestino));
    };

    // A "-1" in column 94 leaves column 63 as it is. Otherwise column 63 gets the quantity in the
    // BL unit: column 10 when column 9 is already that unit, else column 7 converted from column
    // 5's unit.
    if (celda(94) != QLatin1String("-1")) {
        if (Igual(celda(9), ModGlobal::gUnidadDeMedidaBL))
            Grilla.setTextMatrix(fila, 63, celda(10));
        else
            Grilla.setTextMatrix(fila, 63, convertida(ModGlobal::gUnidadDeMedidaBL));
    }
    // Columns 62 and 64 follow the same rule for the M3 and KG units. When column 9 is the unit,
    // they take column 7 if column 5 is that unit too, else column 10.
    if (Igual(celda(9), ModGlobal::gUnidadDeMedidaM3))
        Grilla.setTextMatrix(fila, 62, Igual(celda(9), celda(5)) ? celda(7) : celda(10));
    else
        Grilla.setTextMatrix(fila, 62, convertida(ModGlobal::gUnidadDeMedidaM3));
    if (Igual(celda(9), ModGlobal::gUnidadDeMedidaKG))
        Grilla.setTextMatrix(fila, 64, Igual(celda(9), celda(5)) ? celda(7) : celda(10));
    else
        Grilla.setTextMatrix(fila, 64, convertida(ModGlobal::gUnidadDeMedidaKG));
}

void ControlStock(const QString& IdDeposito, const QString& IdArticulo, const QString& IdUnidad, double& Stock)
{
    // A blank article returns at once and leaves Stock as it was.
    if (vb::Trim(IdArticulo).isEmpty())
        return;
    AdoRecordset rs;
    Cierre cierre{{&rs}};
    PasoConReintento r(Manejador("ControlStock"));
    QString sql;
    r.Ejecuta({
        [&] {
            const QString articulo = Q(Rellena(IdArticulo, 25));
            const QString unidad = Q(Rellena(IdUnidad, 4));
            const QString deposito = Q(Rellena(IdDeposito, 4));
            const QString udKg = QStringLiteral("SELECT CantidadUd AS STOCK FROM STK_STOCK_UDKG with(nolock) WHERE "
                                                "IDARTICULO = ") +
                                 articulo + QStringLiteral(" AND IDDEPOSITO = ") + deposito;
            // With the UdKg setting, that table is read by article and deposit, ignoring the unit.
            // Otherwise a given deposit reads its balance in the unit, and a blank deposit sums
            // the unit's balance over all deposits.
            if (ModGlobal::gUsaStkStockUdKg)
                sql = udKg;
            else if (!vb::Trim(IdDeposito).isEmpty())
                sql = QStringLiteral("SELECT STOCK AS STOCK FROM STK_SALDOS_UNIDADES with(nolock) WHERE IDARTICULO = ") +
                      articulo + QStringLiteral(" AND EQUIVALENCIA = ") + unidad + QStringLiteral(" AND IDDEPOSITO = ") +
                      deposito;
            else
                sql = QStringLiteral("SELECT SUM(STOCK) AS STOCK  FROM STK_SALDOS_UNIDADES with(nolock) WHERE "
                                     "IDARTICULO = ") +
                      articulo + QStringLiteral(" AND EQUIVALENCIA = ") + unidad + QStringLiteral(" ");
        },
        [&] { db().AbrirLectura(sql, rs); },
        [&] {
            // No row gives 0, and a Null stock reads through Nz. If a step fails, Stock keeps its
            // incoming value.
            if (rs.EOF_())
                Stock = 0;
            else
                Stock = Utilidades::ADouble(Nz(rs[QStringLiteral("Stock")]));
        },
    });
}

} // namespace Stock
