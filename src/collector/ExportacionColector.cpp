/*
 * Exports the checked purchase orders to a collector folder as a header file and a detail file,
 * then marks the exported order lines in the database under a mark that names the branch, letter
 * and depot. Ejecuta runs the whole path: Arma reads the window's order list and detail grid into
 * a Contenido, LeeAtadas adds the tie data, Excede checks file sizes, Escribe holds the folder and
 * writes the pair with its record, and Marcar runs the marking batch inside one transaction.
 * Before COMMIT, Coteja counts what was marked and Revisa checks that the folder still holds this
 * export's pair. A COMMIT whose answer was lost is settled by reading the marks again. Marked
 * lines whose pair is gone are offered for release from the collector through Perdida.
 */
#include "collector/ExportacionColector.h"

#include "collector/BloqueoColector.h"
#include "collector/FormatoColector.h"
#include "collector/ParColector.h"
#include "collector/SesionColector.h"
#include "data/DB_Dll.h"
#include "platform/AdoRecordset.h"
#include "platform/FalloDeLectura.h"
#include "platform/CajaTexto.h"
#include "platform/ComboVB.h"
#include "platform/DialogoComun.h"
#include "platform/ErrVB.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/MSFlexGrid.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/CargaOrdenesDetalle.h"
#include "posting/ContextoRecepcion.h"
#include "posting/DetalleRecepcion.h"
#include "posting/GrillasDetalle.h"
#include "posting/ScriptRecepcion.h"
#include "reception/EstadoLineaOC.h"
#include "reception/Frm_Velmora.h"
#include "startup/ModGlobal.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

using G = GrillasDetalle;

namespace {

// Set while an export runs. Ejecuta refuses to start a second one while it is set, and EnCurso
// reports it; the session object built in Ejecuta is given this flag.
bool sEnCurso = false;

// Line break used in every message box text and between the statements of the marking batch.
const QString kCR = QStringLiteral("\r\n");

// A reason set between parentheses in a sentence that goes on: without its own full stop (a
// database's words end with one).
QString EnParentesis(QString motivo)
{
    // Trimming comes first, so trailing blanks after the last full stop do not keep it. For
    // example, "Timeout expired.. " becomes "Timeout expired".
    motivo = motivo.trimmed();
    while (motivo.endsWith(QLatin1Char('.')))
        motivo.chop(1);
    return motivo;
}

// Bar codes of the grid's articles, read in lists of at most 400 codes.
struct Barras {
    // The DUN code and the plain bar code of one article, both taken as text from the database's
    // view; an article that is not found reads as two empty strings.
    QString dun;
    QString barra;
};
QHash<QString, Barras> LeeBarras(const QStringList& codigos)
{
    // Keyed by the article code trimmed and upper-cased, so a lookup must use the same form. If an
    // article appears twice in the answer, the later row replaces the earlier one.
    QHash<QString, Barras> r;
    DB_Dll& db = ModGlobal::gDB();
    // Codes go in chunks of 400 so the IN list stays bounded. For example, 950 codes make three
    // queries, of 400, 400 and 150 codes.
    for (int desde = 0; desde < codigos.size(); desde += 400) {
        QStringList lista;
        // Each code is padded to 25 characters before it is quoted, the width the query compares
        // IDARTICULO at.
        for (int i = desde; i < codigos.size() && i < desde + 400; ++i)
            lista << DB_Dll::SQLValue(Utilidades::RellenaCodigo(codigos[i], 25), QStringLiteral("'"));
        AdoRecordset rs;
        SesionColector::Abre(QStringLiteral("SELECT IDARTICULO, CODIGOBARRADUN, CODIGOBARRA FROM V_MA_ARTICULOS "
                                            "with(nolock) WHERE IDARTICULO IN (")
                                 + lista.join(QLatin1Char(',')) + QLatin1Char(')'),
                             rs);
        while (!rs.EOF_()) {
            Barras b{Utilidades::NzTexto(rs.Valor(QStringLiteral("CODIGOBARRADUN"))),
                     Utilidades::NzTexto(rs.Valor(QStringLiteral("CODIGOBARRA")))};
            r.insert(vb::Trim(Utilidades::NzTexto(rs.Valor(QStringLiteral("IDARTICULO")))).toUpper(), b);
            rs.MoveNext();
        }
        // The recordset is closed after every chunk, before the next query is opened on it.
        db.CierraRecordset(rs);
    }
    return r;
}

} // namespace

bool ExportacionColector::EnCurso()
{
    return sEnCurso;
}

QString ExportacionColector::Carpeta(const QString& ArchivoElegido)
{
    // Backslashes become forward slashes before QFileInfo reads the path.
    QString ruta = ArchivoElegido;
    ruta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(ruta);
    // A chosen path that is a folder is used as it is; anything else resolves to its parent. For
    // example, "C:\datos\OCCABE" gives "C:/datos" when no folder of that name exists.
    if (info.isDir())
        return info.absoluteFilePath();
    return info.absolutePath();
}

QString ExportacionColector::Marca() const
{
    // The depot box can be missing, and then the mark ends with an empty depot part.
    CajaTexto* deposito = w.Campo(QStringLiteral("IdDeposito"));
    // The mark reads "EN COLECTORA|" followed by branch, "-", letter, "|" and depot. With branch
    // 0001, letter A and depot 3 it is "EN COLECTORA|0001-A|3". The same text is written by the
    // UPDATE batch, counted by SinMarcar and Lee, and stored in the record.
    return QStringLiteral("EN COLECTORA|") + w.cboSuc->Text() + QLatin1Char('-') + w.cboLetra->Text()
           + QLatin1Char('|') + (deposito ? deposito->Text() : QString());
}

QStringList ExportacionColector::Contenido::Ordenes() const
{
    // Each order appears once, in the order its first written row appears in escritas.
    QStringList ordenes;
    for (const auto& [orden, grupo] : escritas)
        if (!ordenes.contains(orden))
            ordenes << orden;
    return ordenes;
}

ExportacionColector::Contenido ExportacionColector::Arma() const
{
    Contenido c;
    const QString letra = w.cboLetra->Text();
    CajaTexto* cajaDeposito = w.Campo(QStringLiteral("IdDeposito"));
    const QString deposito = cajaDeposito ? cajaDeposito->Text() : QString();
    const QString marca = DB_Dll::SQLValue(Marca(), QStringLiteral("'"));
    CajaTexto* cajaCuenta = w.Campo(QStringLiteral("CUENTA"));
    const QString cuentaCaja = cajaCuenta ? cajaCuenta->Text() : QString();

    // ListView items are numbered from 1. Each checked order adds exactly one header line.
    ListView& lista = *w.LvwOC;
    for (int i = 1; i <= lista.ListItemsCount(); ++i) {
        ListItem* item = lista.ListItems(i);
        if (item->Checked())
            c.cabecera << FormatoColector::LineaCabecera(item->SubItems(2), letra);
    }

    MSFlexGrid& g = *w.MSFlexGrid1;
    QStringList codigos;
    QSet<QString> vistos;
    // This first pass gathers each distinct article code once, compared case-insensitively and
    // kept in its first spelling, so LeeBarras can read every bar code before any detail line is
    // built. Grid row 0 is the heading and is skipped.
    for (int r = 1; r < g.Rows(); ++r) {
        if (!G::Iguales(g.TextMatrix(r, G::cTipo), QStringLiteral("A")))
            continue;
        const QString codigo = vb::Trim(g.TextMatrix(r, G::cCodigo));
        if (!vistos.contains(codigo.toUpper())) {
            vistos.insert(codigo.toUpper());
            codigos << codigo;
        }
    }
    const QHash<QString, Barras> barras = LeeBarras(codigos);

    // Article rows that come before the first CPTE row take row 1's number as their order.
    QString orden = g.Rows() > 1 ? g.TextMatrix(1, G::cNumero) : QString();
    // The articles of each order that share the six characters the file carries.
    struct Corte {
        QList<FormatoColector::Barras> articulos;
        QStringList nombres;
    };
    QHash<QString, Corte> porCorte;
    for (int r = 1; r < g.Rows(); ++r) {
        // Events are processed on every grid row, so the window keeps answering while a long grid
        // is read.
        Operador::actual().ProcesaEventos();
        const QString tipo = g.TextMatrix(r, G::cTipo);
        if (G::Iguales(tipo, QStringLiteral("CPTE"))) {
            // A CPTE row starts a new order. It writes no detail line itself; the article rows
            // after it belong to it.
            orden = g.TextMatrix(r, G::cNumero);
            continue;
        }
        if (!G::Iguales(tipo, QStringLiteral("A")))
            continue;
        const QString codigo = vb::Trim(g.TextMatrix(r, G::cCodigo));
        // An article missing from the bar code answer gets two empty codes, and the detail line is
        // built with those.
        const Barras b = barras.value(codigo.toUpper());
        bool pedidoCorto = false;
        bool udsCortas = false;
        // Every article row adds one detail line, and c.escritas gets exactly one entry for it
        // right after. Atadura depends on that parallel indexing, since c.detalle[i] and
        // c.escritas[i] are the same row.
        c.detalle << LineaDe(orden, letra, deposito, b.dun, b.barra,
                             {g.TextMatrix(r, G::cDescripcion), codigo, g.TextMatrix(r, G::cPedido),
                              g.TextMatrix(r, G::cCantUdVta)},
                             &pedidoCorto, &udsCortas);
        // The marked lines are kept once per order and article, with the code padded to 25 as the
        // database compares it. Repeated rows of an article add no second pair.
        const std::pair<QString, QString> linea{orden, Utilidades::RellenaCodigo(codigo, 25)};
        if (!c.lineas.contains(linea))
            c.lineas << linea;
        // The group of order lines the row was loaded from, while the row is still of its article.
        QString grupo = w.Detalle().ctx.ClavesCarga.value(r);
        // The load key's text before the 0x1F separator, trimmed, must equal the row's code
        // case-folded. A key with no separator is compared whole, because left(-1) returns the
        // whole string. A cleared group leaves the row tied to no lines.
        if (vb::Trim(grupo.left(grupo.indexOf(QChar(0x1F)))) != codigo.toCaseFolded())
            grupo.clear();
        c.escritas.append({orden, grupo});
        // The lines the load read of the order: of the supplier it read them of.
        if (!c.cuentas.contains(orden))
            c.cuentas.insert(orden, w.Detalle().ctx.LineasLeidas.Cuenta(orden).value_or(cuentaCaja));
        // One UPDATE is made per article row, so an article repeated in the grid is updated more
        // than once. The condition uses the same order and account as SinMarcar, Lee and
        // LeeAtadas, so the counts later cover exactly the lines updated here.
        c.sentencias << QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = ") + marca + QStringLiteral(" WHERE ")
                            + CargaOrdenesDetalle::CondicionLineas(orden, c.cuentas.value(orden))
                            + QStringLiteral(" AND IDARTICULO = ")
                            + DB_Dll::SQLValue(Utilidades::RellenaCodigo(codigo, 25), QStringLiteral("'"));
        const QString nombre = QStringLiteral("OC ") + orden + QStringLiteral(": ") + codigo;
        // Rows are grouped by order plus the code's first AnchoCodigo characters, upper-cased.
        // Articles that differ only after those characters land in the same Corte.
        Corte& mismos = porCorte[orden.toUpper() + QChar(0x1F) + codigo.left(FormatoColector::AnchoCodigo).toUpper()];
        // Names are compared case-insensitively, so each article enters its Corte once, however
        // many rows it has.
        if (!mismos.nombres.contains(nombre, Qt::CaseInsensitive)) {
            mismos.nombres << nombre;
            mismos.articulos.append({codigo, b.dun, b.barra});
        }
        // Rows whose ordered quantity or sale units did not fit the line's width are listed for
        // the warning in Advierte, each with the grid's full quantity.
        if (pedidoCorto || udsCortas)
            c.acortadas << nombre + QStringLiteral(" (pedido ") + g.TextMatrix(r, G::cPedido) + QLatin1Char(')');
    }
    // The import tells them apart by the bar code written, with the same rule.
    for (const Corte& mismos : std::as_const(porCorte))
        for (qsizetype i = 0; mismos.articulos.size() > 1 && i < mismos.articulos.size(); ++i) {
            const FormatoColector::Barras& a = mismos.articulos.at(i);
            const QString escrita = FormatoColector::CodigoBarra(a.dun, a.unidad, a.codigo);
            if (FormatoColector::ArticulosDeLaBarra(mismos.articulos, escrita).size() > 1)
                c.codigosLargos << mismos.nombres.at(i);
        }
    // Sorted so the warning lists the articles in a stable order.
    c.codigosLargos.sort();
    // What the rows stood for at the detail's load: the marking is checked against it.
    const LineasCargadas& leidas = w.Detalle().ctx.LineasLeidas;
    // The loaded groups are copied once per order. An order the load has no groups for stays out
    // of cargadas, and Coteja then reports it as incompleta.
    for (const auto& [orden, articulo] : std::as_const(c.lineas))
        if (const LineasCargadas::Grupos* grupos = leidas.DeOrden(orden); grupos && !c.cargadas.contains(orden))
            c.cargadas.insert(orden, *grupos);
    return c;
}

QString ExportacionColector::LineaDe(const QString& orden, const QString& letra, const QString& deposito,
                                     const QString& dun, const QString& barra, const Celdas& fila, bool* pedidoAcortado,
                                     bool* udsAcortadas)
{
    // Builds one detail line. The collector number comes from order and letter, and the bar code
    // is chosen from DUN, plain code and article code by FormatoColector. The two flags report
    // what the format had to shorten.
    FormatoColector::Fila f;
    f.numeroColector = FormatoColector::NumeroColector(orden, letra);
    f.codigoBarra = FormatoColector::CodigoBarra(dun, barra, fila.codigo);
    f.descripcion = fila.descripcion;
    f.deposito = deposito;
    f.codigo = fila.codigo;
    f.pedido = fila.pedido;
    f.cantUdVta = fila.cantUdVta;
    return FormatoColector::LineaDetalle(f, pedidoAcortado, udsAcortadas);
}

QString ExportacionColector::Excede(const QString& carpeta, const Contenido& c, const QByteArray& cabecera,
                                   const QByteArray& detalle)
{
    // The folder is used only to print the full path of the file that is too large.
    const QDir dir(carpeta);
    const struct {
        QString nombre;
        qint64 bytes;
        qsizetype lineas;
    } archivos[] = {{FormatoColector::NombreCabecera(), cabecera.size(), c.cabecera.size()},
                    {FormatoColector::NombreDetalle(), detalle.size(), c.detalle.size()}};
    // The header is checked before the detail, and only the first file over the limit is reported.
    // An empty return means both fit.
    for (const auto& a : archivos)
        // The import's own limit: a larger file would never come back.
        if (a.bytes > FormatoColector::TamanoMaximo)
            return QStringLiteral("El archivo ") + QDir::toNativeSeparators(dir.filePath(a.nombre))
                   + QStringLiteral(" ocuparía ") + vb::Format(double(a.bytes), QStringLiteral("#,##0"))
                   + QStringLiteral(" bytes (") + vb::Format(double(a.lineas), QStringLiteral("#,##0"))
                   + QStringLiteral(" líneas), más de los ")
                   + vb::Format(double(FormatoColector::TamanoMaximo), QStringLiteral("#,##0"))
                   + QStringLiteral(" que puede leer la importación de la Colectora.") + kCR
                   + QStringLiteral("Exporte menos Órdenes de Compra por vez.") + kCR
                   + QStringLiteral("Exportación Cancelada.");
    return QString();
}

bool ExportacionColector::Escribe(const QString& carpeta, const Contenido& c, const QByteArray& cabecera,
                                  const QByteArray& detalle, const QByteArray& registro,
                                  std::unique_ptr<BloqueoColector>& bloqueo, std::unique_ptr<ParColector>& par) const
{
    // The same message text serves every attempt. A failure here always means nothing was marked,
    // because the marking runs only after this returns true.
    const QString nativa = QDir::toNativeSeparators(carpeta);
    const QString sinMarcar = QStringLiteral("Ninguna línea de las Órdenes de Compra se marcó EN COLECTORA.");
    for (;;) {
        // Each attempt holds the folder anew, under a mark of its own.
        bloqueo = std::make_unique<BloqueoColector>(carpeta);
        // Toma leads to three branches. Tomada writes the pair. Fallo builds an error from the
        // reason or the other holder. EnUso asks the operator to wait and retry.
        const BloqueoColector::Resultado toma = bloqueo->Toma();
        QString error;
        if (toma.estado == BloqueoColector::Estado::Tomada) {
            par = std::make_unique<ParColector>(carpeta, *bloqueo);
            // Pone gets the record to write beside the files and the tie built for this lock's id.
            // Juzga is passed along with them.
            const ParColector::Resultado r = par->Pone(cabecera, detalle, Atadura(c, cabecera, bloqueo->Id()), registro,
                                                       &ExportacionColector::Juzga);
            // On success the lock and the pair stay held in the caller's pointers, because marking
            // must happen while the folder is still this export's.
            if (r.puesto)
                return true;
            error = r.error;
        } else if (toma.estado == BloqueoColector::Estado::Fallo) {
            // A pair a stopped export set aside there is named: this program cannot give it back.
            const QString apartados =
                ParColector::Apartados(carpeta, toma.ajeno ? QStringLiteral("no se pudo reservar la carpeta")
                                                           : toma.fallo.Motivo())
                    .Nota();
            error = QStringLiteral("No se pudo reservar la carpeta ") + nativa + QStringLiteral(" para la exportación")
                    + (toma.ajeno ? QStringLiteral(".") + kCR + BloqueoColector::Ajeno(carpeta)
                                  : QStringLiteral(": ") + toma.fallo.Motivo() + QLatin1Char('.'))
                    + kCR + (apartados.isEmpty() ? QString() : apartados + kCR)
                    + QStringLiteral("La carpeta quedó como estaba.");
        }
        // After a failed attempt, both the pair and the lock are dropped before the operator is
        // asked. A retry then starts over with a new lock.
        par.reset();
        bloqueo->Libera();
        int respuesta;
        // An occupied folder gets a retry-or-cancel warning naming the other workstation, if
        // known. Every other failure is shown as error 75 with the error text built above. When
        // Pone failed, that text is Pone's own error.
        if (toma.estado == BloqueoColector::Estado::EnUso)
            respuesta = Operador::actual().MsgBox(
                QStringLiteral("La carpeta ") + nativa + QStringLiteral(" está en uso por otra exportación a la Colectora")
                    + (toma.quien.isEmpty() ? QString() : QStringLiteral(" (equipo ") + toma.quien + QLatin1Char(')'))
                    + QStringLiteral("; esta exportación no grabó nada en ella.") + kCR + sinMarcar + kCR
                    + QStringLiteral("Espere a que aquella termine y vuelva a intentarlo."),
                vb::vbRetryCancel + vb::vbExclamation, QStringLiteral("Aviso al Usuario"));
        else
            respuesta = Utilidades::MuestraError(
                ErrVB(75, QStringLiteral("No se pudieron grabar los archivos de la Colectora.") + kCR + error + kCR
                              + sinMarcar),
                vb::vbRetryCancel | vb::vbCritical);
        // Any answer but Retry ends the loop with false. By then the folder is already released.
        if (respuesta != vb::vbRetry)
            return false;
    }
}

QByteArray ExportacionColector::Registro(const QString& marca, const QList<std::pair<QString, QString>>& lineas,
                                         const Cuentas& cuentas, bool previas)
{
    // The record is plain UTF-8 lines. First come "marca=" and "previas=si|no", then one
    // "linea=order<TAB>article" per marked line, then one "cuenta=order<TAB>account" per order.
    // Juzga parses exactly this layout.
    QByteArray r = "velmora exportacion\nmarca=" + marca.toUtf8() + "\nprevias=" + (previas ? "si" : "no") + '\n';
    for (const auto& [orden, articulo] : lineas)
        r += "linea=" + orden.toUtf8() + '\t' + articulo.toUtf8() + '\n';
    // A mark without these lines (an earlier version's) marked every line of its orders' articles.
    for (auto c = cuentas.cbegin(); c != cuentas.cend(); ++c)
        if (!vb::Trim(c.value()).isEmpty())
            r += "cuenta=" + c.key().toUtf8() + '\t' + c.value().toUtf8() + '\n';
    return r;
}

std::optional<bool> ExportacionColector::Marcadas(const QString& marca,
                                                  const QList<std::pair<QString, QString>>& lineas,
                                                  const Cuentas& cuentas, std::optional<ErrVB>* fallo)
{
    // With no lines to check the export is never taken as marked, and no query runs.
    if (lineas.isEmpty())
        return false;
    // The true argument asks SinMarcar to reconnect. A read error passes up as nullopt, with the
    // error left in fallo.
    const std::optional<QStringList> sinMarcar = SinMarcar(marca, lineas, cuentas, true, fallo);
    if (!sinMarcar)
        return std::nullopt;
    return sinMarcar->isEmpty();
}

std::optional<QStringList> ExportacionColector::SinMarcar(const QString& marca,
                                                          const QList<std::pair<QString, QString>>& lineas,
                                                          const Cuentas& cuentas, bool reconecta,
                                                          std::optional<ErrVB>* fallo)
{
    // Each order's articles, in lists of at most 200.
    QMap<QString, QStringList> porOrden;
    // Articles are grouped by order, because each order's condition depends on its own account.
    for (const auto& [orden, articulo] : lineas)
        porOrden[orden] << articulo;
    const QString valorMarca = DB_Dll::SQLValue(marca, QStringLiteral("'"));
    QStringList faltan;
    try {
        for (auto o = porOrden.cbegin(); o != porOrden.cend(); ++o)
            for (qsizetype desde = 0; desde < o.value().size(); desde += 200) {
                QStringList lista;
                for (qsizetype i = desde; i < o.value().size() && i < desde + 200; ++i)
                    lista << DB_Dll::SQLValue(o.value().at(i), QStringLiteral("'"));
                const QString donde = QStringLiteral(" FROM C_MV_CPTEINSUMOS WHERE ")
                                      + CargaOrdenesDetalle::CondicionLineas(o.key(), cuentas.value(o.key()))
                                      + QStringLiteral(" AND IDARTICULO IN (") + lista.join(QLatin1Char(',')) + QLatin1Char(')');
                // Runs one COUNT(*) over this chunk's lines, plus an extra condition, and closes
                // the recordset before returning the number.
                auto cuenta = [&](const QString& condicion) {
                    AdoRecordset rs;
                    SesionColector::Abre(QStringLiteral("SELECT COUNT(*) AS N") + donde + condicion, rs, reconecta);
                    const qint64 n = Utilidades::NzTexto(rs.Valor(QStringLiteral("N"))).toLongLong();
                    ModGlobal::gDB().CierraRecordset(rs);
                    return n;
                };
                // An order line the export wrote and the database no longer holds is not marked either.
                const qint64 n = cuenta(QString());
                // The marked lines are counted only when any lines exist. For example, n = 5 and m
                // = 4 lists the order, n = 0 lists it without a second query, and n = m = 5 leaves
                // it out.
                const qint64 m = n == 0 ? 0 : cuenta(QStringLiteral(" AND CONTROLADOPOR = ") + valorMarca);
                // An order is listed once, even when several of its chunks fail.
                if ((n == 0 || m != n) && !faltan.contains(o.key()))
                    faltan << o.key();
            }
    } catch (const ErrVB& e) {
        // The error is handed back only when the caller asked for it. In every case the result is
        // nullopt, which callers must tell apart from an empty list, meaning all lines were
        // marked.
        if (fallo)
            *fallo = e;
        return std::nullopt;
    }
    return faltan;
}

ExportacionColector::Leidas ExportacionColector::Lee(const QStringList& ordenes, const Cuentas& cuentas,
                                                     const QString& marca)
{
    // Fills, for each order, the lines as they read now and, by line key, how many rows carry this
    // mark.
    Leidas r;
    for (const QString& orden : ordenes) {
        AdoRecordset rs;
        // Inside the marking's transaction its own session reads what it marked,
        // waiting for no one's uncommitted lines.
        SesionColector::Abre(CargaOrdenesDetalle::LecturaLineas(orden, cuentas.value(orden),
                                                                QStringLiteral(", SUM(CASE WHEN CONTROLADOPOR = ")
                                                                    + DB_Dll::SQLValue(marca, QStringLiteral("'"))
                                                                    + QStringLiteral(" THEN 1 ELSE 0 END) AS M"),
                                                                false),
                             rs, false);
        // Empieza, Anota for each row, then Completa: each order is started even when the read
        // returns no rows. Coteja relies on that when it dereferences DeOrden for every order.
        r.lineas.Empieza(orden, cuentas.value(orden));
        QHash<QString, qint64>& marcadas = r.marcadas[orden];
        while (!rs.EOF_()) {
            r.lineas.Anota(orden, rs);
            // The extra M column is 1 for each row already holding the mark. Summed by line key,
            // it counts the marked lines of each group.
            marcadas[ScriptRecepcion::ClaveLineaOrden(rs)] += Utilidades::NzTexto(rs.Valor(QStringLiteral("M"))).toLongLong();
            rs.MoveNext();
        }
        ModGlobal::gDB().CierraRecordset(rs);
        r.lineas.Completa(orden);
    }
    return r;
}

std::optional<ExportacionColector::Cotejo> ExportacionColector::Coteja(const Contenido& c, const QString& marca,
                                                                       QString* error)
{
    // Lee and LeeAtadas are read inside the marking transaction, right after its UPDATEs. A read
    // error returns nullopt with its description, and Marcar then rolls back.
    const QStringList ordenes = c.Ordenes();
    QHash<QString, QSet<QString>> exportados;   // the articles marked, by order
    for (const auto& [orden, articulo] : c.lineas)
        exportados[orden].insert(vb::Trim(articulo).toCaseFolded());
    Leidas ahora;
    Atadas atadas;
    try {
        ahora = Lee(ordenes, c.cuentas, marca);
        atadas = LeeAtadas(ordenes, c.cuentas, false);
    } catch (const ErrVB& e) {
        if (error)
            *error = e.Description.trimmed();
        return std::nullopt;
    }
    Cotejo r;
    for (const QString& orden : std::as_const(ordenes)) {
        // DeOrden is dereferenced without a check. This relies on Lee having started every order
        // in ordenes.
        const LineasCargadas::Grupos& hoy = *ahora.lineas.DeOrden(orden);
        // Every line of the articles marked holds the marking text.
        const QHash<QString, qint64>& marcadas = ahora.marcadas.value(orden);
        for (auto g = hoy.cbegin(); g != hoy.cend(); ++g) {
            const QString articulo = g.key().left(g.key().indexOf(QChar(0x1F)));
            // A group of an exported article counts as unmarked when its marked rows differ from
            // its number of lines. For example, 3 lines with 2 marked lists the order.
            if (exportados.value(orden).contains(articulo) && marcadas.value(g.key()) != g.value().lineas
                && !r.sinMarcar.contains(orden))
                r.sinMarcar << orden;
        }
        // The order's lines are still those its rows were loaded from, with the same quantities.
        const auto cargada = c.cargadas.constFind(orden);
        // Three checks, in this order: an order the load read nothing of is incompleta; loaded
        // groups that differ from today's make it cambiada; and so do tie lines that differ from
        // those read before the files were written.
        if (cargada == c.cargadas.cend())
            r.incompletas << orden;
        else if (*cargada != hoy)
            r.cambiadas << orden;
        // And the lines the tie beside the files records.
        else if (atadas.value(orden) != c.atadas.value(orden))
            r.cambiadas << orden;
    }
    // Each line written is still there: its group, or at least its article.
    for (const auto& [orden, grupo] : c.escritas)
        if (!grupo.isEmpty() && !ahora.lineas.DeOrden(orden)->contains(grupo) && !r.cambiadas.contains(orden))
            r.cambiadas << orden;
    // An order is named once, for what went wrong first.
    for (const QString& orden : std::as_const(r.cambiadas)) {
        // Priority is cambiadas first, then incompletas, then sinMarcar. For example, an order
        // both changed and unmarked is reported only as changed.
        r.sinMarcar.removeAll(orden);
        r.incompletas.removeAll(orden);
    }
    for (const QString& orden : std::as_const(r.incompletas))
        r.sinMarcar.removeAll(orden);
    // Each list is sorted, so Marcar's message names the orders in a stable order.
    r.sinMarcar.sort();
    r.cambiadas.sort();
    r.incompletas.sort();
    return r;
}

ExportacionColector::Atadas ExportacionColector::LeeAtadas(const QStringList& ordenes, const Cuentas& cuentas,
                                                           bool reconecta)
{
    Atadas r;
    for (const QString& orden : ordenes) {
        AdoRecordset rs;
        // Lines are read in ID order and grouped by line key, keeping the order of each group's
        // lines. Every id read is remembered.
        SesionColector::Abre(AtaduraColector::Lectura(CargaOrdenesDetalle::CondicionLineas(orden, cuentas.value(orden)))
                                 + QStringLiteral(" ORDER BY ID"),
                             rs, reconecta);
        QHash<QString, QList<AtaduraColector::Linea>>& grupos = r[orden];
        QSet<QString> leidas;
        while (!rs.EOF_()) {
            const AtaduraColector::Linea l = AtaduraColector::DeLaLectura(rs);
            leidas.insert(l.id);
            grupos[ScriptRecepcion::ClaveLineaOrden(rs)].append(l);
            rs.MoveNext();
        }
        ModGlobal::gDB().CierraRecordset(rs);
        // Read of one supplier, the order's other lines too: what is received of an article and unit
        // fills its lines in line order, whoever's they are, and the import must know what they held.
        if (vb::Trim(cuentas.value(orden)).isEmpty())
            continue;
        // The second read takes all of the order's lines, with an empty account. Lines of other
        // suppliers, not read in the first pass, go under the ClaveAjenas key.
        SesionColector::Abre(AtaduraColector::Lectura(CargaOrdenesDetalle::CondicionLineas(orden, QString()))
                                 + QStringLiteral(" ORDER BY ID"),
                             rs, reconecta);
        while (!rs.EOF_()) {
            const AtaduraColector::Linea l = AtaduraColector::DeLaLectura(rs);
            if (!leidas.contains(l.id))
                grupos[AtaduraColector::ClaveAjenas()].append(l);
            rs.MoveNext();
        }
        ModGlobal::gDB().CierraRecordset(rs);
    }
    return r;
}

QByteArray ExportacionColector::Atadura(const Contenido& c, const QByteArray& cabecera, const QString& exportacion)
{
    // The tie carries this lock's id as the export, the header as written, the account of each
    // order, and the other suppliers' lines of each order.
    AtaduraColector a;
    a.exportacion = exportacion;
    a.DeCabecera(cabecera);
    for (auto o = c.cuentas.cbegin(); o != c.cuentas.cend(); ++o)
        a.cuentas.insert(o.key(), o.value());
    for (auto o = c.atadas.cbegin(); o != c.atadas.cend(); ++o)
        if (const auto ajenas = o->constFind(AtaduraColector::ClaveAjenas()); ajenas != o->cend())
            a.ajenas.insert(o.key(), *ajenas);
    for (qsizetype i = 0; i < c.escritas.size(); ++i) {
        const auto& [orden, grupo] = c.escritas[i];
        // Tie rows are numbered from 1, so escritas[0] becomes row 1, the first detail line.
        AtaduraColector::Fila& f = a.filas[int(i) + 1];
        f.orden = orden;
        // As the file reads it back: what a workstation cannot write in it reads as it was written.
        f.texto = FormatoColector::Lineas(FormatoColector::Codifica({c.detalle.value(i)}))
                      .value(0)
                      .left(FormatoColector::AnchoEscrito);
        // A row whose lines are not known is tied to none: the import lists it for typing by hand.
        if (!grupo.isEmpty())
            f.lineas = c.atadas.value(orden).value(grupo);
    }
    return a.Codifica();
}

std::optional<bool> ExportacionColector::Juzga(const QByteArray& registro)
{
    QString marca;
    // previas starts true, so a record with no "previas=" line, or with any value but "no", is
    // judged not marked.
    bool previas = true;
    QList<std::pair<QString, QString>> lineas;
    Cuentas cuentas;
    for (const QByteArray& l : registro.split('\n')) {
        if (l.startsWith("marca="))
            marca = QString::fromUtf8(l.mid(6));
        else if (l.startsWith("previas="))
            previas = l.mid(8) != "no";
        else if (l.startsWith("linea=") || l.startsWith("cuenta=")) {
            const bool linea = l.startsWith("linea=");
            const QList<QByteArray> partes = l.mid(linea ? 6 : 7).split('\t');
            // Lines that do not split into exactly two tab-separated parts are skipped. Lines with
            // other prefixes are ignored.
            if (partes.size() != 2)
                continue;
            if (linea)
                lineas.append({QString::fromUtf8(partes[0]), QString::fromUtf8(partes[1])});
            else
                cuentas.insert(QString::fromUtf8(partes[0]), QString::fromUtf8(partes[1]));
        }
    }
    // A record whose lines already carried the mark before its files were written, or that has no
    // mark, never counts as marked. Otherwise the database is asked with Marcadas, which may
    // answer nullopt.
    if (previas || marca.isEmpty())
        return false;
    return Marcadas(marca, lineas, cuentas);
}

namespace {
QString LoteDeMarcas(const QStringList& sentencias)
{
    // The batch opens a transaction and leaves it open. Marcar ends every path with COMMIT or
    // ROLLBACK, so Coteja's reads and Revisa's checks run in between.
    QString lote = QStringLiteral("BEGIN TRANSACTION");
    for (const QString& s : sentencias)
        lote += kCR + s;
    return lote;
}
} // namespace

ExportacionColector::Marcado::Fin ExportacionColector::Revisa(BloqueoColector& bloqueo, ParColector& par)
{
    // A lost lock is reported before a changed pair, even when both happened.
    if (!bloqueo.Sigue())
        return Marcado::Fin::Ajena;
    if (!par.EnSuLugar())
        return Marcado::Fin::Cambiada;
    return Marcado::Fin::Hecho;
}

ExportacionColector::Marcado ExportacionColector::Marcar(const Contenido& c, const QString& marca,
                                                         BloqueoColector& bloqueo, ParColector& par) const
{
    using Fin = Marcado::Fin;
    DB_Dll& db = ModGlobal::gDB();
    AdoConnection& cn = db.gCnn;
    auto primerError = [&]() -> QString {
        return cn.Errors().Count() > 0 ? cn.Errors().Item(0).Description : QString();
    };
    Marcado m;
    // The result starts as Fallido, and only a COMMIT with no error turns it into Hecho.
    m.fin = Fin::Fallido;
    try {
        // The whole UPDATE batch runs as one statement. A thrown error keeps its description, and
        // the marking stops before any count.
        db.EjecutaConsultaSQL(LoteDeMarcas(c.sentencias));
    } catch (const ErrVB& e) {
        m.descripcion = e.Description;
    }
    // The connection's errors are checked even when nothing was thrown. When the collection is not
    // empty, its first error replaces any thrown description.
    if (cn.Errors().Count() > 0)
        m.descripcion = primerError();
    if (m.descripcion.isEmpty()) {
        // Counted inside the transaction: a line the database skipped without
        // an error (a trigger that ignores the update, a row another
        // workstation changed) is no line marked.
        QString error;
        const std::optional<Cotejo> cotejo = Coteja(c, marca, &error);
        QStringList motivos;
        // Each problem found adds one clause, and the clauses are joined with "; ". A nonempty
        // description from here means a rollback.
        if (!cotejo) {
            motivos << QStringLiteral("no se pudieron contar las líneas marcadas")
                           + (error.isEmpty() ? QString() : QStringLiteral(": ") + error);
        } else {
            auto ordenes = [](const QStringList& o) {
                return (o.size() == 1 ? QStringLiteral("la Orden de Compra ") : QStringLiteral("las Órdenes de Compra "))
                       + o.join(QStringLiteral(", "));
            };
            if (!cotejo->cambiadas.isEmpty())
                motivos << QStringLiteral("otro puesto cambió, borró o agregó líneas de ") + ordenes(cotejo->cambiadas)
                               + QStringLiteral(" después de que se cargó el detalle: vuelva a cargar el detalle y a "
                                                "exportar");
            if (!cotejo->incompletas.isEmpty())
                motivos << QStringLiteral("el detalle de ") + ordenes(cotejo->incompletas)
                               + QStringLiteral(" no se cargó entero: vuelva a cargar el detalle y a exportar");
            if (!cotejo->sinMarcar.isEmpty())
                motivos << QStringLiteral("el lote no dio error, pero dejó sin marcar líneas de ")
                               + ordenes(cotejo->sinMarcar);
        }
        m.descripcion = motivos.join(QStringLiteral("; "));
        // The connection's errors are cleared after Coteja's reads, so the check after COMMIT sees
        // only the COMMIT's own errors.
        cn.Errors().Clear();
    }
    if (m.descripcion.isEmpty()) {
        // The folder too, inside the transaction and right before its COMMIT:
        // the lines are marked only over this export's own pair.
        m.fin = Revisa(bloqueo, par);
        if (m.fin == Fin::Hecho) {
            // Optional hook, called just before COMMIT when set.
            if (AntesDeConfirmar)
                AntesDeConfirmar();
            try {
                db.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
            } catch (const ErrVB& e) {
                m.descripcion = e.Description;
            }
            const std::optional<SesionColector::SinRespuesta> sinRespuesta =
                SesionColector::SinRespuesta::DeLaConfirmacion();
            // If COMMIT failed and its answer was lost, the result is Incierto. If it failed with
            // an answer, it is Fallido. If COMMIT left no description, the result becomes Hecho
            // whether or not an answer was reported lost.
            m.fin = sinRespuesta ? Fin::Incierto : Fin::Fallido;
            if (sinRespuesta)
                m.sinRespuesta = *sinRespuesta;
            if (cn.Errors().Count() > 0)
                m.descripcion = primerError();
            if (m.descripcion.isEmpty()) {
                m.fin = Fin::Hecho;
                return m;
            }
        }
    }
    // Reached on any failure, on Ajena or Cambiada, and on Incierto. Errors from the rollback are
    // ignored, and the connection's errors are cleared after it.
    try {
        db.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
    } catch (...) {
    }
    cn.Errors().Clear();
    // Only Fallido is logged here. Incierto is logged by Ejecuta only when the check cannot tell.
    if (m.fin == Fin::Fallido)
        AnotaFalla(c.sentencias, m.descripcion);
    return m;
}

void ExportacionColector::AnotaFalla(const QStringList& sentencias, const QString& descripcion) const
{
    // Setting w.mError comes first, so the window's error flag is on even when both logs fail.
    w.mError = true;
    try {
        // The batch is logged with its description. Any exception from the log write is swallowed,
        // and the connection's errors are cleared after it.
        ModGlobal::GrabarErrorAux(LoteDeMarcas(sentencias),
                                  QStringLiteral("VELMORA - EXPORTAR (ERROR:") + descripcion + QLatin1Char(')'), 0,
                                  QString());
    } catch (...) {
    }
    ModGlobal::gDB().gCnn.Errors().Clear();
    // The table may be what failed to take it: the log file has it too.
    ModGlobal::gDB().AnotaEnRegistro(QStringLiteral("Exportar"), descripcion);
}

void ExportacionColector::Perdida(const Contenido& c, const QString& estado) const
{
    Operador& op = Operador::actual();
    QStringList ordenes;
    // The orders are those of the marked lines, each once, in first-seen order.
    for (const auto& linea : c.lineas)
        if (!ordenes.contains(linea.first))
            ordenes << linea.first;
    const bool una = ordenes.size() == 1;
    const QString nombres = ordenes.join(QStringLiteral(", "));
    // The default button is the second, No, so pressing Enter leaves the orders in the collector.
    const int respuesta = op.MsgBox(
        (una ? QStringLiteral("Las líneas de la Orden de Compra ") : QStringLiteral("Las líneas de las Órdenes de Compra "))
            + nombres + QStringLiteral(" quedaron marcadas EN COLECTORA, pero ") + estado + kCR
            + QStringLiteral("La Colectora no recibirá esta exportación, y ")
            + (una ? QStringLiteral("esa Orden de Compra queda") : QStringLiteral("esas Órdenes de Compra quedan"))
            + QStringLiteral(" en el colector hasta que se ") + (una ? QStringLiteral("quite") : QStringLiteral("quiten"))
            + QStringLiteral(" de él.") + kCR + QStringLiteral("¿Las quita del colector ahora? Volverán a quedar "
                                                                "pendientes de recepción."),
        vb::vbYesNo + vb::vbExclamation + vb::vbDefaultButton2, QStringLiteral("Aviso al operador"));
    if (respuesta != vb::vbYes)
        return;
    // The collector list's release, order by order; only what the database did is told.
    QStringList quitadas;
    QStringList yaSueltas;   // no line of its was in the collector any more: nothing changed
    QStringList fallas;
    QStringList aMedias;     // its COMMIT's answer lost, and read again with some of its lines held
    QStringList porQueAMedias;
    QStringList dudosas;     // its COMMIT's answer lost, and its lines not read again
    QStringList porQueDudosas;   // each order's own: what was lost at its COMMIT may differ
    for (const QString& orden : std::as_const(ordenes)) {
        // Each order is released on its own. The first test that matches decides its list:
        // released, unknown, already free (no failure and not refused), refused under a database
        // lock, half done, or failed with its reason.
        const EstadoLineaOC::Liberacion r = EstadoLineaOC::Quita(orden);
        if (r.liberada())
            quitadas << orden;
        else if (r.desconocida()) {
            dudosas << orden;
            // Unknown and half-done orders keep their own reason at the same index as the order,
            // so each clause pairs an order with its reason.
            porQueDudosas << EnParentesis(EstadoLineaOC::Motivo(r));
        }
        else if (!r.fallo && !r.noTomada())
            yaSueltas << orden;
        else if (r.fallo && r.fallo->EnBloqueo())
            fallas << orden + QStringLiteral(" (otro programa tiene bloqueada la base de datos)");
        else if (r.aMedias()) {
            aMedias << orden;
            porQueAMedias << EnParentesis(EstadoLineaOC::Motivo(r));
        }
        else
            fallas << orden + QStringLiteral(" (") + EnParentesis(EstadoLineaOC::Motivo(r)) + QLatin1Char(')');
    }
    QStringList partes;
    if (!quitadas.isEmpty())
        partes << (quitadas.size() == 1 ? QStringLiteral("Se quitó del colector la Orden de Compra ")
                                        : QStringLiteral("Se quitaron del colector las Órdenes de Compra "))
                      + quitadas.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!yaSueltas.isEmpty())
        partes << (yaSueltas.size() == 1 ? QStringLiteral("La Orden de Compra ") + yaSueltas.first()
                                               + QStringLiteral(" ya no tenía líneas en el colector: no se cambió nada.")
                                         : QStringLiteral("Las Órdenes de Compra ") + yaSueltas.join(QStringLiteral(", "))
                                               + QStringLiteral(" ya no tenían líneas en el colector: no se cambió nada."));
    if (!fallas.isEmpty())
        partes << (fallas.size() == 1
                       ? QStringLiteral("No se pudo quitar del colector la Orden de Compra ") + fallas.first()
                             + QStringLiteral(". Sigue entera en el colector: quítela después desde \"Ver en colector\"; ")
                       : QStringLiteral("No se pudieron quitar del colector: ") + fallas.join(QStringLiteral("; "))
                             + QStringLiteral(". Siguen enteras en el colector: quítelas después desde \"Ver en "
                                              "colector\"; "))
                      + QStringLiteral("si la base de datos sigue sin tomar la liberación, avise al administrador de la "
                                       "base de datos.");
    if (aMedias.size() == 1) {
        // A single half-done order gets its reason in the sentence. Several are listed as order
        // and reason pairs.
        partes << QStringLiteral("La Orden de Compra ") + aMedias.first() + QStringLiteral(" quedó a medias (")
                      + porQueAMedias.first()
                      + QStringLiteral("): quítela después desde \"Ver en colector\" para que no le quede ninguna "
                                       "línea en el colector.");
    } else if (!aMedias.isEmpty()) {
        QStringList cada;
        for (qsizetype i = 0; i < aMedias.size(); ++i)
            cada << aMedias[i] + QStringLiteral(" (") + porQueAMedias[i] + QLatin1Char(')');
        partes << QStringLiteral("Quedaron a medias: ") + cada.join(QStringLiteral("; "))
                      + QStringLiteral(". Quítelas después desde \"Ver en colector\" para que no les quede ninguna "
                                       "línea en el colector.");
    }
    if (dudosas.size() == 1) {
        partes << QStringLiteral("No se sabe si la Orden de Compra ") + dudosas.first()
                      + QStringLiteral(" quedó fuera del colector: ") + porQueDudosas.first()
                      + QStringLiteral(". Cuando vuelva la comunicación, búsquela en \"Ver en colector\": si sigue "
                                       "allí, quítela desde esa lista.");
    } else if (!dudosas.isEmpty()) {
        QStringList cada;
        for (qsizetype i = 0; i < dudosas.size(); ++i)
            cada << dudosas[i] + QStringLiteral(" (") + porQueDudosas[i] + QLatin1Char(')');
        partes << QStringLiteral("No se sabe si quedaron fuera del colector: ") + cada.join(QStringLiteral("; "))
                      + QStringLiteral(". Cuando vuelva la comunicación, búsquelas en \"Ver en colector\": si siguen "
                                       "allí, quítelas desde esa lista.");
    }
    // The icon is critical when anything failed or was left half done, a warning when only unknown
    // results remain, and informative otherwise.
    op.MsgBox(partes.join(kCR),
              !fallas.isEmpty() || !aMedias.isEmpty() ? vb::vbCritical
              : !dudosas.isEmpty() ? vb::vbExclamation
                                   : vb::vbInformation,
              QStringLiteral("Aviso al operador"));
}

void ExportacionColector::Advierte(const Contenido& c) const
{
    QStringList partes;
    // Two independent warnings, each with its own list, shown together in one box. Nothing is
    // shown when both lists are empty.
    if (!c.codigosLargos.isEmpty())
        partes << QStringLiteral("La Colectora no podrá devolver las cantidades de estos artículos: la Colectora "
                                 "lleva sólo 6 caracteres del código y en cada Orden de Compra comparten esos 6 "
                                 "caracteres y el código de barras; la importación dejará sus líneas en el detalle "
                                 "con cantidad 0 para que se ingresen a mano:")
                      + kCR + SesionColector::Lista(c.codigosLargos);
    if (!c.acortadas.isEmpty())
        partes << QStringLiteral("En estas líneas la cantidad no entra en el archivo y la Colectora la mostrará "
                                 "abreviada:")
                      + kCR + SesionColector::Lista(c.acortadas);
    if (!partes.isEmpty())
        Operador::actual().MsgBox(partes.join(kCR + kCR), vb::vbExclamation, QStringLiteral("Aviso al Usuario"));
}

void ExportacionColector::Ejecuta()
{
    if (sEnCurso)
        return;
    // The session object is built right after the re-entry check, with the running flag.
    SesionColector sesion(w, sEnCurso);
    Operador& op = Operador::actual();
    if (op.MsgBox(QStringLiteral("¿Desea realizar la exportación de los datos a Colector?"),
                  vb::vbYesNo + vb::vbQuestion, QStringLiteral("Aviso al Usuario"))
        != vb::vbYes)
        return;

    DialogoComun CD;
    // With CancelError set, cancelling the dialog throws. Error 32755 is the common dialog's
    // cancel, so it ends the export quietly; any other error is thrown again.
    CD.CancelError = true;
    CD.Filter = QStringLiteral("|*.123456789");
    CD.FileName = QStringLiteral("OCCABE");
    CD.DialogTitle = QStringLiteral("GUARDAR EN ...");
    try {
        CD.ShowSave();
    } catch (const ErrVB& e) {
        if (e.Number == 32755)
            return;
        throw;
    }
    // The chosen name only picks the folder. The files always get FormatoColector's own names.
    const QString carpeta = Carpeta(CD.FileName);

    Contenido c;
    // A failed read is retried only when the operator answered Retry at the lock's box. Any other
    // answer becomes Cancel, and Ejecuta returns having written nothing.
    PasoConReintento leeGrilla([&](const ErrVB& e) {
        // Left at the lock's box: the operator answered there; nothing was written.
        const int respuesta = FalloDeLectura::Respuesta(e);
        if (respuesta != vb::vbRetry)
            return int(vb::vbCancel);
        return respuesta;
    });
    leeGrilla.DejaTrasLecturaFallida();
    // The grid is read with the event loop running: no toolbar action meanwhile.
    if (!leeGrilla.Ejecuta({[&] {
            // Arma and LeeAtadas run together inside the busy marking, so the tie is read from the
            // same state as the grid.
            w.CargaMarcandoOcupado([&] {
                c = Arma();
                // What the tie will record, read before the files are written.
                c.atadas = LeeAtadas(c.Ordenes(), c.cuentas, true);
            });
        }}))
        return;

    // Both files are encoded once here. The same bytes are size-checked, written, and used to
    // build the tie.
    const QByteArray cabecera = FormatoColector::Codifica(c.cabecera);
    const QByteArray detalle = FormatoColector::Codifica(c.detalle);
    const QString excede = Excede(carpeta, c, cabecera, detalle);
    if (!excede.isEmpty()) {
        op.MsgBox(excede, vb::vbExclamation + vb::vbOKOnly, QStringLiteral("Aviso al Usuario"));
        return;
    }
    // The folder stays held from the files to the marking, and the earlier
    // pair stays set aside until the lines are marked.
    const QString marca = Marca();
    std::optional<ErrVB> fallo;
    // Lines already carrying this mark are found before any file is written. With no lines, the
    // check is skipped and counts as nothing unmarked.
    const std::optional<QStringList> sinMarcas =
        c.lineas.isEmpty() ? std::optional<QStringList>(QStringList())
                           : SinMarcar(marca, c.lineas, c.cuentas, true, &fallo);
    // Left at the lock's box (the operator answered there): nothing is written, no box of its own.
    if (fallo && fallo->EnBloqueo()) {
        return;
    }
    // Another failure: taken as marked, so the mark never takes an earlier byte-identical pair for its own.
    const bool previas = !c.lineas.isEmpty() && (!sinMarcas || sinMarcas->isEmpty());
    const QByteArray registro = Registro(marca, c.lineas, c.cuentas, previas);
    std::unique_ptr<BloqueoColector> bloqueo;
    std::unique_ptr<ParColector> par;
    // On false, Escribe has already released the folder and told the operator.
    if (!Escribe(carpeta, c, cabecera, detalle, registro, bloqueo, par))
        return;
    const QString nativa = QDir::toNativeSeparators(carpeta);
    const QString sinMarcar = QStringLiteral("Ninguna línea de las Órdenes de Compra se marcó EN COLECTORA.");
    // Drops the pair object and then frees the lock. Every exit after Escribe calls it, or does
    // the same in the same order.
    auto suelta = [&] {
        par.reset();
        bloqueo->Libera();
    };
    using Fin = Marcado::Fin;
    // Checked before the marking starts, and again inside it.
    Marcado m;
    // Checked before the marking starts, so a folder lost or changed right after writing never
    // opens the transaction.
    m.fin = Revisa(*bloqueo, *par);
    if (m.fin == Fin::Hecho) {
        // Optional hook, called just before marking when set.
        if (AntesDeMarcar)
            AntesDeMarcar();
        m = Marcar(c, marca, *bloqueo, *par);
    }
    // A lost folder is only released, with no Retira: what the folder holds now belongs to the
    // other program.
    if (m.fin == Fin::Ajena) {
        suelta();
        Utilidades::MuestraError(ErrVB(75, QStringLiteral("Otro programa tomó la carpeta ") + nativa
                                               + QStringLiteral(" después de que se grabaron los archivos; lo que hay "
                                                                "en ella es de aquél.")
                                               + kCR + sinMarcar),
                                 vb::vbOKOnly | vb::vbCritical);
        return;
    }
    if (m.fin == Fin::Cambiada) {
        // Retira's result text goes into the message before the lock is freed.
        const QString estado = par->Retira();
        suelta();
        Utilidades::MuestraError(ErrVB(75, QStringLiteral("Otro programa cambió el OCCABE.DAT o el OCDETA.DAT de la "
                                                          "carpeta ")
                                               + nativa
                                               + QStringLiteral(" después de que se grabaron; no se hizo la exportación.")
                                               + kCR + estado + kCR + sinMarcar),
                                 vb::vbOKOnly | vb::vbCritical);
        return;
    }
    QString verificada;
    if (m.fin == Fin::Incierto) {
        // The check reads the marks again through Marcadas. A read error is thrown inside the
        // check, so it reports that error; nullopt means the check could not tell.
        const SesionColector::Verificacion v = SesionColector::Verifica(
            m.sinRespuesta.Aviso(QStringLiteral("la marca EN COLECTORA de las líneas de las Órdenes de Compra"),
                                 QStringLiteral("si quedaron marcadas")),
            [&] {
                // A read that failed is told by the check, by its own error.
                std::optional<ErrVB> fallo;
                const std::optional<bool> marcadas = Marcadas(marca, c.lineas, c.cuentas, &fallo);
                if (fallo)
                    throw *fallo;
                return marcadas;
            });
        const std::optional<bool> hecha = v.hecha;
        // Undecided: the failure is logged, the folder is freed with the new files in place, and
        // the operator is told the next export or import of that folder will settle it.
        if (!hecha) {
            // Left as a stopped export: whoever holds the folder next settles it by the database.
            AnotaFalla(c.sentencias, m.descripcion);
            // The box says only that it could not be read again: the log says why.
            ModGlobal::gDB().AnotaEnRegistro(
                QStringLiteral("Exportar.Verifica"),
                QStringLiteral("No se pudo verificar si las líneas de las Órdenes de Compra quedaron marcadas EN "
                               "COLECTORA (")
                    + m.sinRespuesta.AlConfirmar(QStringLiteral("la marca")) + QStringLiteral("): ") + v.PorQue()
                    + QLatin1Char('.'));
            suelta();
            op.MsgBox(QStringLiteral("No se pudo verificar si las líneas de las Órdenes de Compra quedaron marcadas EN "
                                     "COLECTORA.")
                          + kCR + QStringLiteral("Los archivos de esta exportación quedan en la carpeta ") + nativa
                          + QStringLiteral(", y el par anterior apartado en ella; la próxima exportación o "
                                           "importación de esa carpeta se queda con los nuevos si las líneas quedaron "
                                           "marcadas, y si no devuelve el par anterior.")
                          + kCR + QStringLiteral("No lleve la Colectora hasta entonces."),
                      vb::vbCritical, QStringLiteral("Aviso al operador"));
            return;
        }
        // True makes the export Hecho and adds the verified line to the final message. False turns
        // it into a plain failure, logged with the lost answer's wording.
        if (*hecha) {
            m.fin = Fin::Hecho;
            verificada = QStringLiteral("Se verificó que las líneas de las Órdenes de Compra quedaron marcadas EN "
                                        "COLECTORA.");
        } else {
            // The database answered: no more doubt in the words.
            m.fin = Fin::Fallido;
            m.descripcion = m.sinRespuesta.AlConfirmar(QStringLiteral("la marca"))
                            + QStringLiteral(", y se verificó que no quedó hecha");
            AnotaFalla(c.sentencias, m.descripcion);
        }
    }
    // Reached from Marcar's own failure or from a check that found nothing marked. The pair is
    // withdrawn before the folder is freed.
    if (m.fin == Fin::Fallido) {
        // Not marked: the export is undone, the earlier pair back under its names.
        const QString estado = par->Retira();
        suelta();
        Operador::actual().MsgBox(QStringLiteral("No se hizo la exportación: la base de datos no marcó las líneas de "
                                                 "las Órdenes de Compra (")
                                      + m.descripcion + QStringLiteral(").") + kCR + estado + kCR + sinMarcar,
                                  vb::vbCritical, QStringLiteral("Aviso al operador"));
        return;
    }
    // Marked: finished only while the folder holds this export's pair.
    if (!par->EnSuLugar()) {
        const bool tomada = !bloqueo->Sigue();
        const QString estado = par->Contiene();
        suelta();
        Perdida(c, (tomada ? QStringLiteral("otro programa tomó la carpeta ")
                        : QStringLiteral("otro programa cambió el OCCABE.DAT o el OCDETA.DAT de la carpeta "))
                    + nativa + QStringLiteral(" mientras se marcaban, y en ella ya no están los archivos de esta "
                                              "exportación.")
                    + kCR + estado);
        return;
    }
    // Only a pair still in place is handed over. Hallado's text is read before the pair object is
    // dropped.
    par->Entrega();
    const QString hallado = par->Hallado();
    par.reset();
    bloqueo->Libera();
    // The warnings about shared codes and shortened quantities come after the export has
    // succeeded, before the final box.
    Advierte(c);
    const QDir dir(carpeta);
    QString texto = QStringLiteral("Se ha exportado la información para la Colectora.") + kCR
                    + QStringLiteral("Se han creado los archivos: ") + kCR
                    + QDir::toNativeSeparators(dir.filePath(FormatoColector::NombreCabecera())) + kCR
                    + QDir::toNativeSeparators(dir.filePath(FormatoColector::NombreDetalle())) + kCR;
    // Files of the same name in other letter cases are named once or as a list, since the
    // collector could read one of them instead.
    const QStringList otras = ParColector::OtrasMayusculas(carpeta);
    if (otras.size() == 1)
        texto += QStringLiteral("En la carpeta también está ") + otras[0]
                 + QStringLiteral(", con el mismo nombre en otras mayúsculas y minúsculas: la Colectora podría leerlo "
                                  "en lugar de los exportados; bórrelo o cámbiele el nombre.")
                 + kCR;
    else if (otras.size() > 1)
        texto += QStringLiteral("En la carpeta también están ") + otras.join(QStringLiteral(", "))
                 + QStringLiteral(", con el mismo nombre en otras mayúsculas y minúsculas: la Colectora podría leerlos "
                                  "en lugar de los exportados; bórrelos o cámbieles el nombre.")
                 + kCR;
    if (!hallado.isEmpty())
        texto += hallado + kCR;
    if (!verificada.isEmpty())
        texto += verificada + kCR;
    op.MsgBox(texto + QStringLiteral("Exportación Finalizada."), vb::vbInformation, QStringLiteral("Aviso al Usuario"));
    // The window is reset only after a complete export; every earlier return leaves it as it was.
    w.Inicializa();
}
