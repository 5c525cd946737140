#include "posting/GrabacionInforme.h"

#include "data/DB_Dll.h"
#include "engine/ClsCmnCptes.h"
#include "numbering/ast.h"
#include "platform/AccionConfirmada.h"
#include "platform/AdoConnection.h"
#include "platform/AvisoError.h"
#include "platform/AdoErrors.h"
#include "platform/AdoRecordset.h"
#include "platform/Equipo.h"
#include "platform/FalloDeLectura.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/Progreso.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/ContextoRecepcion.h"
#include "posting/GrillasDetalle.h"
#include "posting/LineasImportadas.h"
#include "platform/MSFlexGrid.h"
#include "posting/ScriptRecepcion.h"
#include "startup/ModGlobal.h"
#include "platform/LiteralTsql.h"
#include "platform/Lectura.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QUuid>

#include <algorithm>
#include <optional>

namespace {

const QString CR = QStringLiteral("\r");
const QString CRLF = QStringLiteral("\r\n");

QString Dentro(const QString& valor)
{
    QString v = valor;
    return v.replace(QLatin1Char('\''), QStringLiteral("''"));
}

// A failure the provider did not list still fails the batch.
void AnotaFalla(DB_Dll& db, const ErrVB& e)
{
    if (db.gCnn.Errors().Count() == 0)
        db.gCnn.Errors().Add(AdoError{int(e.Number), e.Description, QString(), 0, QString()});
}

// Marks a run under way and clears the mark on every way out.
class Marca {
public:
    explicit Marca(bool& m) : mM(m) { mM = true; }
    ~Marca() { mM = false; }

private:
    bool& mM;
};

} // namespace

QString GrabacionInforme::SentenciaCierre(const QString& entrada)
{
    const QString orden = Dentro(entrada.mid(1));
    if (entrada.startsWith(QLatin1Char('0')))
        return QStringLiteral("UPDATE C_MV_CPTE SET CERRADA = 1, COMENTARIOS = "
                              "rtrim(ltrim(substring(ISNULL(COMENTARIOS,''),1,80))) + ' ** SIN RECEPCION' WHERE TC = "
                              "'OC' AND IDCOMPROBANTE = '")
               + orden + QStringLiteral("'");
    return QStringLiteral("UPDATE C_MV_CPTE SET CERRADA = 1 WHERE TC = 'OC' AND IDCOMPROBANTE = '") + orden
           + QStringLiteral("'");
}

void GrabacionInforme::ActualizarDatos()
{
    if (mEnCurso) {
        // A second save while one runs (the walk lets window events in).
        *c.mError = true;
        return;
    }
    if (c.Cargado.Grabado() || c.Cargado.Retenido()) {
        // Stored, or maybe stored, by an earlier run: saving it again would post it twice.
        *c.mError = true;
        *c.mNumeroDuplicado = false;
        Operador::actual().MsgBox(DetalleCargado::Mensaje(c.Cargado.Grabado() ? DetalleCargado::Motivo::Grabado
                                                                              : DetalleCargado::Motivo::Incierto,
                                                          c.Cargado.Informe()),
                                  vb::vbInformation, QStringLiteral("Aviso al Operador"));
        return;
    }
    c.ReporteDejadoEnBloqueo = false;
    Marca marca(mEnCurso);
    bool seguir = false;
    PasoConReintento r([&](const ErrVB& e) {
        mLote.clear();   // no batch was finished
        mPiezas.clear();
        // A read that failed was told where it failed: the save ends, nothing stored.
        const int respuesta = FalloDeLectura::Respuesta(e);
        ModGlobal::gProgreso().Cierra();
        *c.mError = true;
        return respuesta == vb::vbRetry ? respuesta : int(vb::vbCancel);
    });
    r.DejaTrasLecturaFallida();
    if (!r.Ejecuta({[&] {
            // Settings read again on each attempt, once within it.
            ModGlobal::CfgRetenida retenida;
            ClsCmnCptes::Retencion datosDelMotor;
            seguir = Ejecuta();
        }}))
        return;
    if (!seguir)
        return;
    switch (Corre()) {
    case Desenlace::NoGrabado:
        return;
    case Desenlace::Incierto:
        // Maybe stored under this number: the next number would post it a second time.
        *c.mError = true;
        *c.mNumeroDuplicado = false;
        c.Cargado.Retiene(mIdInforme);
        return;
    case Desenlace::Grabado:
        break;
    }
    c.Cargado.Graba(mIdInforme);
    if (!c.ImprimeReporte)
        return;
    // The report is stored: a failure in showing it is told as what it leaves undone, and the
    // action goes on (the positions, the blank report), whose reads run on their own.
    const QString grabado = DetalleCargado::QuedoGrabado(mIdInforme);
    const QString verloLuego = QStringLiteral("Para ver el reporte más tarde, escriba el número del informe en el "
                                              "encabezado y cargue sus datos para visualizarlos: el botón \"Reporte\" "
                                              "(F11) lo muestra.\r\n")
        + QStringLiteral("Si la base sigue bloqueada y el depósito usa posiciones, asígnelas más tarde desde el "
                         "programa de posiciones.\r\n")
        + DetalleCargado::SigueEnBlanco();
    try {
        const LecturasDeAccion::Aparte aparte;
        const AccionConfirmada confirmada(grabado, QStringLiteral("mostrar su reporte"), verloLuego);
        c.ImprimeReporte();
    } catch (const std::exception& e) {
        // A failed read was told where it failed; left at the lock's box, that box spoke for the
        // steps after it too.
        if (const auto* leida = dynamic_cast<const ErrVB*>(&e); leida && LecturasDeAccion::EsFallida(e))
            c.ReporteDejadoEnBloqueo = leida->EnBloqueo();
        if (!LecturasDeAccion::EsFallida(e)) {
            const AccionConfirmada confirmada(grabado, QStringLiteral("mostrar su reporte"), verloLuego);
            Utilidades::MuestraError(ErrVB::desde(e), vb::vbOKOnly | vb::vbExclamation,
                                     QStringLiteral("ImprimeReporte"));
        }
    }
}

bool GrabacionInforme::Ejecuta()
{
    Operador& op = Operador::actual();
    const QString suc = c.Texto(QStringLiteral("SUCURSAL"));
    const QString nro = c.Texto(QStringLiteral("NUMERO"));
    QString letra = c.Texto(QStringLiteral("LETRA"));
    mLote.clear();
    mOrdenes.clear();
    mPiezas.clear();

    // 1. Number.
    if (!Utilidades::EsNumerico(suc)) {
        *c.mError = true;
        op.MsgBox(QStringLiteral("EL CAMPO SUCURSAL DEBE SER NUMERICO"), vb::vbOKOnly);
        return false;
    }
    if (!Utilidades::EsNumerico(nro)) {
        *c.mError = true;
        op.MsgBox(QStringLiteral("EL CAMPO NUMERO DEBE SER NUMERICO"), vb::vbOKOnly);
        return false;
    }
    if ((suc + nro + letra).size() != 13) {
        *c.mError = true;
        op.MsgBox(QStringLiteral("ERROR EN FORMATO DE LA NUMERACION, DEBE SER: SsssNnnnnnnnL") + CRLF
                      + QStringLiteral("4 digitos para Sucursal, 8 para Numero y 1 para Letra"),
                  vb::vbInformation, QStringLiteral("Aviso al Operador"));
        return false;
    }

    // 2. Confirmation.
    if (vb::Trim(*c.mNumeroAsignado).isEmpty()) {
        const int r = op.MsgBox(QStringLiteral("¿Está seguro que desea Grabar el IR (Informe de Recepción): ") + suc
                                    + QStringLiteral("-") + nro + QStringLiteral("-") + letra + QStringLiteral(" ?"),
                                vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2, QStringLiteral("ATENCIÓN"));
        if (r != vb::vbYes) {
            *c.mError = true;
            return false;
        }
    }

    // 3, 4. The stock grid and the walk.
    c.mCmnCptes().InicializaGrids(nullptr, c.MsFlexGridStock, nullptr, nullptr, c.txtEditStock, nullptr, c.ventana,
                                  QStringLiteral("IR"), nullptr);
    // 5. The batch runs to megabytes: the walk writes its statements straight
    // into it, once, and it is tested for emptiness without a copy (only line
    // breaks and blanks).
    QString& cuerpo = mLote;
    {
        // Room for about a kilobyte per stock row (one per line, one per serial)
        // taken at once: growing a text of megabytes step by step holds two
        // copies of it at each step.
        const MSFlexGrid& g = *c.MSFlexGrid1;
        qsizetype filas = 0;
        for (int r = 1; r < g.Rows(); ++r)
            filas += 4 + g.TextMatrix(r, GrillasDetalle::cNroSerie).count(QLatin1Char('|'));
        cuerpo.reserve(4096 + filas * 1024);
    }
    const auto pieza = [&](const QString& s) {
        mPiezas.append({cuerpo.size(), s.size()});
        cuerpo += s;
    };
    pieza(QStringLiteral("BEGIN TRANSACTION "));
    cuerpo += CR + CR;
    const qsizetype inicio = cuerpo.size();
    ScriptRecepcion script(c);
    script.Destino = &mLote;
    script.DestinoPiezas = &mPiezas;
    if (!script.ArmaScriptRecepcion()) {
        mLote.clear();
        mPiezas.clear();
        *c.mError = true;
        return false;
    }
    mOrdenes = script.Ordenes;
    // A report that would store neither a stock movement nor the closing of an
    // order left short would only use up its number.
    const auto sinMovimientos = [&] {
        mLote.clear();
        mPiezas.clear();
        *c.mError = true;
        op.MsgBox(QStringLiteral("No se detectaron movimientos.") + CRLF
                      + QStringLiteral("Imposible generar el Informe de Recepción."),
                  vb::vbInformation, QStringLiteral("Aviso al Usuario"));
        return false;
    };
    const bool vacio = std::all_of(cuerpo.cbegin() + inicio, cuerpo.cend(),
                                   [](QChar ch) { return ch == u'\r' || ch == u' '; });
    if (vacio || (!script.Movimientos && !script.Faltante))
        return sinMovimientos();

    // 6. Numbering.
    QString tc = QStringLiteral("IR");
    QString numeracion;
    const QString siguiente = QString::number(static_cast<long long>(vb::Val(nro)) + 1);
    ast::ActualizaNumeracionComprobante(tc, QStringLiteral("STOCK"), suc, siguiente, letra, true, numeracion, true,
                                        false);
    cuerpo += CRLF;
    pieza(numeracion);

    // 7. Orders left short.
    bool cierra = false;
    if (script.Faltante) {
        QString pregunta = QStringLiteral("Las siguientes Ordenes de Compra quedaron con Pendientes: ");
        for (const QString& e : script.OrdenesCortas)
            pregunta += CRLF + e.mid(1);
        pregunta += CRLF + QStringLiteral("¿Desea Finalizarlas?");
        // No leaves the orders pending, as they were: Esc answers it.
        if (op.MsgBox(pregunta, vb::vbYesNo | vb::vbQuestion | vb::vbEscapeNo, QStringLiteral("ATENCIÓN")) == vb::vbYes
            && op.MsgBox(QStringLiteral("IMPORTANTE!!!") + CRLF
                             + QStringLiteral("DICHAS ORDENES DE COMPRA CON PENDIENTES SE DARÁN POR FINALIZADAS.") + CRLF
                             + QStringLiteral("¿CONFIRMA?"),
                         vb::vbYesNo | vb::vbQuestion | vb::vbEscapeNo, QStringLiteral("ATENCIÓN"))
                   == vb::vbYes) {
            cuerpo += CRLF;
            for (const QString& e : script.OrdenesCortas) {
                cuerpo += CRLF;
                pieza(SentenciaCierre(e));
            }
            cierra = true;
        }
    }
    if (!script.Movimientos && !cierra)
        return sinMovimientos();

    // 8. Run.
    mIdInforme = suc + nro + letra;
    cuerpo += CR;
    return true;
}

bool GrabacionInforme::Falla(DB_Dll& db, const QString& lote)
{
    AdoErrors& errores = db.gCnn.Errors();
    if (errores.Count() == 0)
        return false;
    const int nativo = errores.Item(0).NativeError;
    const QString descripcion = errores.Item(0).Description;
    // The failed-script row is support's: the server's own words when it gave them.
    const QString soporte = errores.Item(0).Detalle.isEmpty() ? descripcion : errores.Item(0).Detalle;
    *c.mError = true;
    errores.Clear();
    try {
        db.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
    } catch (...) {
    }
    db.gCnn.Errors().Clear();
    if (db.gCnn.EnlaceCaido()) {
        // The link went with the transaction: nothing of it is stored, and the save asks nothing
        // about the connection while it is told; the next use opens another session. The batch
        // is kept in the log instead of AUX_ERR.
        db.AnotaLoteEnRegistro(QStringLiteral("GrabacionInforme"),
                               QStringLiteral("No se grabó el Informe de Recepción ")
                                   + DetalleCargado::NumeroVisible(mIdInforme) + QStringLiteral(": ") + soporte,
                               lote);
    } else {
        ModGlobal::GrabarErrorAux(lote, ModGlobal::NombreEjecutable(), nativo, soporte);
    }
    if (nativo == 2627)
        *c.mNumeroDuplicado = true;
    else
        Operador::actual().MsgBox(descripcion, vb::vbCritical, QStringLiteral("Aviso al operador"));
    return true;
}

bool GrabacionInforme::Excedida(DB_Dll& db)
{
    // The quantities were checked against what was pending when the orders
    // were loaded; another workstation may have received the same articles
    // since. The batch holds the write lock now, so this reading is current.
    // Kilograms may go above the order, as when typed.
    const QString kg = Dentro(vb::Trim(ModGlobal::gUnidadDeMedidaKG));
    const QString sql =
        QStringLiteral("SELECT s.IdComprobante_Origen, s.IdArticulo FROM V_MV_STOCK s WHERE s.TC = 'IR' AND "
                       "s.IdComprobante = '")
        + Dentro(mIdInforme)
        + QStringLiteral("' AND s.Tc_Origen = 'OC' AND rtrim(s.IdUnidad) <> '") + kg
        + QStringLiteral("' GROUP BY s.IdComprobante_Origen, s.IdArticulo, s.IdUnidad HAVING SUM(s.Cantidad) > 0 AND "
                         "(SELECT SUM(ISNULL(t.Cantidad, 0)) FROM V_MV_STOCK t WHERE t.TC = 'IR' AND t.Tc_Origen = "
                         "'OC' AND t.IdComprobante_Origen = s.IdComprobante_Origen AND t.IdArticulo = s.IdArticulo "
                         "AND t.IdUnidad = s.IdUnidad AND ISNULL(t.Anulado, 0) = 0) > (SELECT "
                         "SUM(ISNULL(o.CANTIDAD, 0)) FROM C_MV_CPTEINSUMOS o WHERE o.TC = 'OC' AND o.IDCOMPROBANTE = "
                         "s.IdComprobante_Origen AND o.IDARTICULO = s.IdArticulo AND o.IDUNIDAD = s.IdUnidad)");
    QString detalle;
    try {
        AdoRecordset rs = db.gCnn.Execute(sql);
        while (!rs.EOF_()) {
            detalle += CRLF + vb::Trim(Utilidades::NzTexto(rs.Valor(0))) + QStringLiteral(": ")
                       + vb::Trim(Utilidades::NzTexto(rs.Valor(1)));
            rs.MoveNext();
        }
    } catch (const ErrVB& e) {
        AnotaFalla(db, e);
        return Falla(db, mLote);
    }
    if (detalle.isEmpty())
        return false;
    return Rechaza(db, QStringLiteral("La cantidad definida no puede superar a la cantidad establecida en la "
                                      "Orden de Compra.")
                           + detalle);
}

bool GrabacionInforme::NoPendiente(DB_Dll& db)
{
    QString lista;
    for (const QString& o : mOrdenes)
        if (!vb::Trim(o).isEmpty())
            lista += (lista.isEmpty() ? QStringLiteral("'") : QStringLiteral(", '")) + Dentro(o) + QStringLiteral("'");
    if (lista.isEmpty())
        return false;
    // The update lock holds the orders until the commit on a server; on the
    // embedded database the open transaction already holds the write lock.
    const QString sql = QStringLiteral("SELECT IDCOMPROBANTE, ISNULL(CERRADA, 0), ISNULL(ANULADA, 0), "
                                       "ISNULL(FINALIZADO, 0), ISNULL(BLOQUEADO, 0) FROM C_MV_CPTE WITH (UPDLOCK, "
                                       "HOLDLOCK) WHERE TC = 'OC' AND IDCOMPROBANTE IN (")
                        + lista + QStringLiteral(")");
    QHash<QString, QString> estados;
    try {
        AdoRecordset rs = db.gCnn.Execute(sql);
        while (!rs.EOF_()) {
            QString estado;
            if (Utilidades::ALong(Utilidades::NzTexto(rs.Valor(2))) != 0)
                estado = QStringLiteral("anulada");
            else if (Utilidades::ALong(Utilidades::NzTexto(rs.Valor(1))) != 0)
                estado = QStringLiteral("cerrada");
            else if (Utilidades::ALong(Utilidades::NzTexto(rs.Valor(3))) != 0)
                estado = QStringLiteral("finalizada");
            else if (Utilidades::ALong(Utilidades::NzTexto(rs.Valor(4))) != 0)
                estado = QStringLiteral("bloqueada");
            estados.insert(vb::Trim(Utilidades::NzTexto(rs.Valor(0))).toUpper(), estado);
            rs.MoveNext();
        }
    } catch (const ErrVB& e) {
        AnotaFalla(db, e);
        return Falla(db, mLote);
    }
    QString detalle;
    for (const QString& o : mOrdenes) {
        if (vb::Trim(o).isEmpty())
            continue;
        const auto it = estados.constFind(vb::Trim(o).toUpper());
        if (it == estados.constEnd())
            detalle += CRLF + vb::Trim(o) + QStringLiteral(": ya no existe");
        else if (!it->isEmpty())
            detalle += CRLF + vb::Trim(o) + QStringLiteral(": ") + *it;
    }
    if (detalle.isEmpty())
        return false;
    return Rechaza(db, QStringLiteral("No se grabó el Informe de Recepción: desde que se cargaron, otro puesto "
                                      "modificó estas Ordenes de Compra, que ya no están pendientes:")
                           + detalle + CRLF + QStringLiteral("Vuelva a cargar las órdenes."));
}

bool GrabacionInforme::CambiadasTrasImportar(DB_Dll& db)
{
    const QStringList ordenes = c.Importadas.Ordenes();
    if (ordenes.isEmpty())
        return false;
    // The read the import made of the same lines, now holding them: on a server the update lock
    // keeps another save from receiving them until this one commits.
    LineasImportadas::Lectura ahora;
    try {
        for (const QString& sql : LineasImportadas::Sentencias(ordenes, true)) {
            AdoRecordset rs = db.gCnn.Execute(sql);
            if (db.gCnn.Errors().Count() > 0)
                break;
            LineasImportadas::Lee(rs, ahora);
        }
    } catch (const ErrVB& e) {
        AnotaFalla(db, e);
        return Falla(db, mLote);
    }
    if (db.gCnn.Errors().Count() > 0)
        return Falla(db, mLote);
    QStringList recibidas;
    QStringList cambiadas;
    for (const QString& o : ordenes) {
        switch (c.Importadas.Compara(o, ahora)) {
        case LineasImportadas::Cambio::Ninguno:
            break;
        case LineasImportadas::Cambio::Recibidas:
            recibidas << o;
            break;
        case LineasImportadas::Cambio::Cambiadas:
            cambiadas << o;
            break;
        }
    }
    if (recibidas.isEmpty() && cambiadas.isEmpty())
        return false;
    const auto ordenesDe = [](const QStringList& lista) {
        return (lista.size() == 1 ? QStringLiteral("la Orden de Compra ") : QStringLiteral("las Órdenes de Compra "))
            + lista.join(QStringLiteral(", "));
    };
    QString mensaje;
    if (!recibidas.isEmpty())
        mensaje = QStringLiteral("Otro Informe de Recepción recibió líneas de ") + ordenesDe(recibidas)
            + QStringLiteral(" después de la importación de la Colectora");
    if (!cambiadas.isEmpty())
        mensaje += (mensaje.isEmpty() ? QStringLiteral("Las líneas de ") : QStringLiteral("; las líneas de "))
            + ordenesDe(cambiadas)
            + QStringLiteral(" ya no están en la Colectora como las encontró la importación (se quitaron de la "
                             "Colectora, se volvieron a exportar o se modificaron)");
    const bool varias = recibidas.size() + cambiadas.size() > 1;
    return Rechaza(db, mensaje + QStringLiteral(": no se grabó nada.") + CRLF
                           + QStringLiteral("Vuelva a importar los archivos de la Colectora o cargue ")
                           + (varias ? QStringLiteral("las órdenes") : QStringLiteral("la orden"))
                           + QStringLiteral(" de nuevo."));
}

bool GrabacionInforme::Rechaza(DB_Dll& db, const QString& mensaje)
{
    *c.mError = true;
    try {
        db.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
    } catch (...) {
    }
    Operador::actual().MsgBox(mensaje, vb::vbCritical, QStringLiteral("Aviso al operador"));
    return true;
}

bool GrabacionInforme::CorreLote(DB_Dll& db)
{
    Progreso& progreso = ModGlobal::gProgreso();
    try {
        progreso.Muestra(QStringLiteral("Grabando Datos"), 0);
    } catch (...) {
    }
    try {
        progreso.Actualiza(QStringLiteral("Grabando Datos"), QStringLiteral("Espere Por Favor"));
    } catch (...) {
    }
    // The transaction opens first, so that the orders are checked under its
    // lock before anything is written; the rest of the batch follows.
    const QString apertura = QStringLiteral("BEGIN TRANSACTION ");
    bool abierta = false;
    try {
        long long afectados = 0;
        // Another program holding the database: its box, Reintentar / Cancelar, within the bound;
        // Cancelar ends the save with nothing written.
        const std::optional<ErrVB> fallo = FalloDeLectura::ReintentaEnBloqueo(
            [&]() -> std::optional<ErrVB> {
                QString inicio = apertura;
                db.EjecutaConsultaSQL(inicio, afectados);
                if (db.gCnn.Errors().Count() == 0)
                    return std::nullopt;
                const AdoError& primero = db.gCnn.Errors().Item(0);
                const ErrVB error(primero.Number, primero.Description);
                const ErrVB fallo = error.ConMotivo(db.MotivoDe(error));
                // Any other failure stays on the connection for the batch's outcome below.
                if (fallo.EnBloqueo())
                    db.gCnn.Errors().Clear();
                return fallo;
            },
            [&](const ErrVB& bloqueo, int& veces) {
                return db.CajaDeBloqueo(bloqueo, veces, QStringLiteral("GrabacionInforme"));
            });
        abierta = !fallo;
        if (fallo && fallo->EnBloqueo()) {
            *c.mError = true;
            try {
                progreso.Cierra();
            } catch (...) {
            }
            return false;
        }
        if (abierta && (NoPendiente(db) || CambiadasTrasImportar(db))) {
            try {
                progreso.Cierra();
            } catch (...) {
            }
            return false;
        }
        if (abierta) {
            // The server gets the batch text; the embedded database takes its
            // statements as they were joined, without reading the text again.
            // The opening statement has run already.
            const qsizetype desde = mLote.startsWith(apertura) ? apertura.size() : 0;
            QList<QStringView> piezas;
            piezas.reserve(mPiezas.size());
            for (const auto& [desde, largo] : std::as_const(mPiezas)) {
                const QStringView p = QStringView(mLote).mid(desde, largo);
                if (desde != 0 || p != apertura)
                    piezas.append(p);
            }
            db.EjecutaLoteSQL(mLote, desde, piezas, afectados);
        }
    } catch (const ErrVB& e) {
        AnotaFalla(db, e);
    } catch (...) {
    }
    try {
        progreso.Cierra();
    } catch (...) {
    }

    // 9. Outcome of the batch, then of the commit: only a committed report is saved.
    if (Falla(db, mLote))
        return false;
    return !Excedida(db);
}

GrabacionInforme::Desenlace GrabacionInforme::Corre()
{
    DB_Dll& db = ModGlobal::gDB();
    const QString copia = mLote;
    bool conFila = true;
    bool anotada = false;
    for (;;) {
        if (!CorreLote(db))
            return Desenlace::NoGrabado;
        // The embedded database always learns its COMMIT's outcome: only a server's can be
        // lost, and only there is the attempt's row worth its cost.
        if (!conFila || db.gCnn.Dialecto() != ado::Dialecto::SqlServer)
            break;
        const Intento intento = AnotaIntento(db);
        if (intento == Intento::Perdido)
            return Desenlace::NoGrabado;
        anotada = intento == Intento::Anotado;
        if (intento != Intento::Deshecho)
            break;
        // Nothing of this run is stored: once more without the row, which cannot stand in the
        // way of a save.
        conFila = false;
    }
    db.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
    if (db.ConfirmacionIncierta())
        return Verifica(db, copia, anotada);
    if (Falla(db, mLote))
        return Desenlace::NoGrabado;
    if (db.gCnn.EnTransaccion()) {
        db.gCnn.Errors().Add(AdoError{0, QStringLiteral("La transacción no pudo confirmarse."), QString(), 0, QString()});
        Falla(db, mLote);
        return Desenlace::NoGrabado;
    }
    *c.mError = false;
    if (anotada)
        BorraIntento(db);

    // 10. Central server.
    Central(copia);
    return Desenlace::Grabado;
}

namespace {

const QString kPuntoIntento = QStringLiteral("VelmoraIntento");

// The link went with the transaction (the data class reconnects): the report's own failure.
bool SinEnlace(const AdoErrors& errores)
{
    return errores.Count() > 0 && errores.Item(0).Number == ado::E_FAIL;
}

// For DVERR.LOG: the server's own words when it gave them.
QString Motivo(const AdoError& e)
{
    return (e.Detalle.isEmpty() ? e.Description : e.Detalle) + QStringLiteral(" (") + QString::number(e.NativeError)
        + QLatin1Char(')');
}

// A whole number the server gave; empty for NULL or anything else.
std::optional<long long> Entero(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const long long n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(n) : std::nullopt;
}

} // namespace

GrabacionInforme::Intento GrabacionInforme::AnotaIntento(DB_Dll& db)
{
    // When a COMMIT's answer is lost and the COMMIT never ran, the number is free again: another
    // workstation may store its own report under it before the check runs. Only a row of this
    // attempt's own, written in its transaction, tells the two apart. If it stays, it was
    // committed with the report.
    const QString numero = DetalleCargado::NumeroVisible(mIdInforme);
    mIntento = QStringLiteral("Grabación del Informe de Recepción ") + numero + QStringLiteral(", intento ")
        + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + QStringLiteral(": esta fila se borra al grabarse el informe. Si queda, el informe se grabó, pero la fila no "
                         "pudo borrarse o no se supo que se grabó.");
    mIdIntento = 0;
    // The suite's widths (Proceso 100, PC and Usuario 50): a value too long would refuse the row.
    // The description is 232 bytes in UTF-8: within Descripcion's 250 in any collation.
    // What the server made of the INSERT comes back in the same round trip: how many rows it
    // wrote and its key, for the removal and the check to find it by. The row is read back by
    // its text, which no other row holds: a site's AUX_ERR may have no ID column, or one that
    // is no identity, and a batch that named it would not compile or never see its row.
    QString sql = QStringLiteral("SAVE TRANSACTION ") + kPuntoIntento + CRLF
        + QStringLiteral("INSERT INTO AUX_ERR ([Proceso], [Fecha], [Error], [Descripcion], [SQL], [PC], [Usuario]) "
                         "VALUES (N'")
        + Dentro(LiteralTsql::CabeEn(ModGlobal::NombreEjecutable(), 100)) + QStringLiteral("', '")
        + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm")) + QStringLiteral("', 0, N'")
        + Dentro(mIntento) + QStringLiteral("', '', N'") + Dentro(LiteralTsql::CabeEn(Equipo::NombrePC(), 50)) + QStringLiteral("', N'")
        + Dentro(LiteralTsql::CabeEn(db.gUsuario, 50)) + QStringLiteral("')") + CRLF
        + QStringLiteral("SELECT @@ROWCOUNT AS Filas, CAST(SCOPE_IDENTITY() AS bigint) AS ID, "
                         "COLUMNPROPERTY(OBJECT_ID(N'AUX_ERR'), N'ID', 'IsIdentity') AS EsIdentidad, "
                         "(SELECT COUNT(*) FROM AUX_ERR WITH (NOLOCK) WHERE ")
        + CondicionIntento(QString()) + QStringLiteral(") AS Vista");
    long long filas = 0;
    AdoErrors& errores = db.gCnn.Errors();
    QString motivo;
    {
        AdoRecordset rs;
        db.EjecutaConsultaSQL(sql, filas, rs);
        if (errores.Count() == 0) {
            // Written only as the server counts it: one row, and its key when ID is the table's
            // identity (a customer's AUX_ERR may have none). A trigger or a view that drops it,
            // or an INSTEAD OF trigger that writes it out of this scope, answers without error;
            // a row not written would be looked for in vain after a lost COMMIT, and its absence
            // taken for a report not stored.
            // Written is not enough: a trigger may move the row away after answering that it wrote
            // it. Only a row read back, by the condition the check after a lost COMMIT uses, inside
            // the transaction, stands to tell that COMMIT's outcome.
            long long escritas = -1;   // -1: not told
            long long clave = 0;
            bool identidad = false;
            long long vista = -1;      // -1: not read back
            try {
                if (rs.State() == ado::adStateOpen && !rs.EOF_()) {
                    escritas = Entero(rs.Valor(0)).value_or(-1);
                    clave = Entero(rs.Valor(1)).value_or(0);
                    identidad = Entero(rs.Valor(2)).value_or(0) == 1;
                    if (rs.Fields().Count() > 3)
                        vista = Entero(rs.Valor(3)).value_or(-1);
                }
            } catch (const std::exception&) {
                escritas = -1;
            }
            errores.Clear();
            if (escritas == 1 && (!identidad || clave > 0) && vista == 1) {
                mIdIntento = identidad ? clave : 0;
                return Intento::Anotado;
            }
            if (escritas < 0)
                motivo = QStringLiteral("el servidor no dijo cuántas filas escribió");
            else if (escritas != 1 || (identidad && clave <= 0))
                motivo = QStringLiteral("el servidor escribió ") + QString::number(escritas)
                    + (escritas == 1 ? QStringLiteral(" fila") : QStringLiteral(" filas"))
                    + (identidad && clave <= 0 ? QStringLiteral(", sin clave") : QString());
            else
                motivo = QStringLiteral("el servidor escribió 1 fila, pero no estaba al leerla de nuevo por su texto "
                                        "en la misma transacción (")
                    + (vista < 0 ? QStringLiteral("no se pudo leer") : QString::number(vista) + QStringLiteral(" filas"))
                    + QLatin1Char(')');
        }
    }
    if (motivo.isEmpty()) {
        if (SinEnlace(errores)) {
            Falla(db, mLote);
            return Intento::Perdido;
        }
        motivo = Motivo(errores.Item(0));
    }
    errores.Clear();
    // Back to before the row (a trigger may have let it in with its error), and how the
    // transaction stands: an error can end it (a trigger's ROLLBACK) or leave it unable to commit.
    sql = QStringLiteral("IF XACT_STATE() = 1 ROLLBACK TRANSACTION ") + kPuntoIntento + CRLF
        + QStringLiteral("SELECT XACT_STATE() AS Estado");
    std::optional<long long> estado;   // empty: not read
    {
        AdoRecordset rs;
        db.EjecutaConsultaSQL(sql, filas, rs);
        if (SinEnlace(errores)) {
            Falla(db, mLote);
            return Intento::Perdido;
        }
        try {
            if (errores.Count() == 0 && rs.State() == ado::adStateOpen && !rs.EOF_())
                estado = Entero(rs.Valor(0));
        } catch (const std::exception&) {
        }
        errores.Clear();
    }
    const QString rutina = QStringLiteral("GrabacionInforme.AnotaIntento");
    const QString cabeza = QStringLiteral("Grabación del Informe de Recepción ") + numero
        + QStringLiteral(": su fila de control no pudo anotarse en AUX_ERR: ") + motivo;
    if (estado == 1LL) {
        db.AnotaEnRegistro(rutina, cabeza + QStringLiteral(". Se graba sin ella: si se pierde la respuesta a su "
                                                           "confirmación, no podrá verificarse."));
        return Intento::SinFila;
    }
    try {
        db.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
    } catch (...) {
    }
    if (SinEnlace(errores)) {
        Falla(db, mLote);
        return Intento::Perdido;
    }
    errores.Clear();
    db.AnotaEnRegistro(rutina, cabeza
                           + (estado ? QStringLiteral(". Con ella terminó la transacción (estado ")
                                           + QString::number(*estado) + QLatin1Char(')')
                                     : QStringLiteral(". No pudo leerse cómo quedó la transacción (estado desconocido)"))
                           + QStringLiteral(", que se deshizo: el informe se graba de nuevo sin la fila."));
    return Intento::Deshecho;
}

QString GrabacionInforme::CondicionIntento(const QString& clave) const
{
    QString donde = clave.isEmpty() ? QString() : QStringLiteral("[ID] = ") + clave + QStringLiteral(" AND ");
    return donde + QStringLiteral("[Error] = 0 AND [Descripcion] = N'") + Dentro(mIntento) + QStringLiteral("'");
}

QString GrabacionInforme::DondeIntento() const
{
    return CondicionIntento(mIdIntento > 0 ? QString::number(mIdIntento) : QString());
}

void GrabacionInforme::BorraIntento(DB_Dll& db)
{
    // The report is stored: the removal never holds the window more than a moment, whoever
    // holds AUX_ERR, nor makes the save told otherwise.
    const int espera = db.gCnn.CommandTimeout();
    db.gCnn.setCommandTimeout(espera > 0 ? std::min(espera, 5) : 5);
    db.EjecutaConsultaSQL(QStringLiteral("SET LOCK_TIMEOUT 2000") + CRLF + QStringLiteral("DELETE FROM AUX_ERR WHERE ")
                          + DondeIntento() + CRLF + QStringLiteral("SET LOCK_TIMEOUT -1"));
    AdoErrors& errores = db.gCnn.Errors();
    if (errores.Count() > 0) {
        const AdoError& primero = errores.Item(0);
        const QString motivo = Motivo(primero);
        // Refused by the server, the row stays; with the answer lost (a time-out, a cut) the
        // DELETE may have run.
        const bool sinRespuesta = SinEnlace(errores) || primero.SQLState.startsWith(QLatin1String("HYT"))
            || primero.SQLState.startsWith(QLatin1String("08")) || primero.SQLState == u"HY008";
        errores.Clear();
        // A batch cancelled half-way leaves its short wait on the session: put back, or, without
        // an answer to that either, the session is dropped and opened again at its next use (a
        // lost link took the old one with its wait, and is opened again alike). Never a
        // reconnection here: the report is stored, and neither told nor copied to the central
        // server yet.
        if (db.gCnn.State() == ado::adStateOpen && !db.gCnn.EnlaceCaido()) {
            db.EjecutaConsultaSQL(QStringLiteral("SET LOCK_TIMEOUT -1"));
            const QString porque = errores.Count() > 0 ? Motivo(errores.Item(0)) : QString();
            errores.Clear();
            if (!porque.isEmpty())
                db.gCnn.Suelta(QStringLiteral("la sesión quedó con una espera de bloqueo corta: ") + porque);
        }
        errores.Clear();
        const QString numero = DetalleCargado::NumeroVisible(mIdInforme);
        db.AnotaEnRegistro(QStringLiteral("GrabacionInforme.BorraIntento"),
                           sinRespuesta
                               ? QStringLiteral("El Informe de Recepción ") + numero
                                     + QStringLiteral(" quedó grabado, pero no se sabe si su fila de control se borró "
                                                      "de AUX_ERR: ")
                                     + motivo + QStringLiteral(". La fila puede quedar o no.")
                               : QStringLiteral("El Informe de Recepción ") + numero
                                     + QStringLiteral(" quedó grabado, pero su fila de control no pudo borrarse de "
                                                      "AUX_ERR: ")
                                     + motivo + QStringLiteral(". La fila queda."));
    }
    db.gCnn.setCommandTimeout(espera);
}

GrabacionInforme::Desenlace GrabacionInforme::Verifica(DB_Dll& db, const QString& copia, bool conFila)
{
    Operador& op = Operador::actual();
    const QString numero = DetalleCargado::NumeroVisible(mIdInforme);
    const QString descripcion = db.gCnn.Errors().Item(0).Description;
    const bool sinRespuesta = db.ConfirmacionSinRespuesta() == AvisoError::Motivo::TiempoAgotado;
    db.gCnn.Errors().Clear();
    *c.mError = true;
    const QString causa = (sinRespuesta ? QStringLiteral("El servidor no respondió a tiempo al confirmar la grabación "
                                                         "del Informe de Recepción ")
                                        : QStringLiteral("Se perdió la comunicación con el servidor justo al confirmar "
                                                         "la grabación del Informe de Recepción "))
        + numero + QStringLiteral(", y no se sabe si quedó grabado.") + CRLF;
    // Maybe stored: the detail is held (not saved again from this window), and the box says how
    // to learn the outcome and start over.
    const QString buscarlo = DetalleCargado::ComoSeguirIncierto(mIdInforme);
    if (!conFila) {
        // Nothing of this attempt's own to look for: its number would not tell it from another
        // workstation's report.
        op.MsgBox(causa + QStringLiteral("No se pudo verificar si quedó grabado.") + CRLF + buscarlo, vb::vbCritical,
                  QStringLiteral("Aviso al operador"));
        db.RecuperaConexion();
        return Desenlace::Incierto;
    }
    op.MsgBox(causa + QStringLiteral("Al aceptar, el programa se vuelve a conectar y lo verifica."), vb::vbExclamation,
              QStringLiteral("Aviso al operador"));
    // The link is lost, or may be after a time-out: reconnect before asking (the operator may
    // end the program here while the server stays down).
    if (!db.RecuperaConexion())
        return Desenlace::Incierto;
    // This attempt's own row, and no report of the same number stored by another workstation.
    // A locking read: one that read the last committed version (a database with row versioning
    // on) would miss a COMMIT the server is still finishing.
    // The read is part of the check: its failure is told by the check's own box, never by the
    // generic error box first (retrying there would not tell the outcome either).
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM AUX_ERR WITH (READCOMMITTEDLOCK) WHERE ") + DondeIntento();
    long long filas = -1;
    try {
        AdoRecordset rs = db.gCnn.Execute(sql);
        if (!rs.EOF_())
            filas = Utilidades::ALong(Utilidades::NzTexto(rs.Valor(0)));
        rs.Close();
    } catch (const std::exception&) {
    }
    if (filas < 0) {
        const AdoErrors& errores = db.gCnn.Errors();
        const AvisoError::Motivo motivo = errores.Count() > 0
            ? AvisoError::DeServidor(errores.Item(0).SQLState, errores.Item(0).NativeError)
            : AvisoError::Motivo::Desconocido;
        QString porque;
        switch (motivo) {
        case AvisoError::Motivo::EsperaDeBloqueo:
        case AvisoError::Motivo::Interbloqueo:
            porque = QStringLiteral("otro puesto tenía tomada la fila que lo dice y no la liberó a tiempo");
            break;
        case AvisoError::Motivo::TiempoAgotado:
            porque = QStringLiteral("el servidor no respondió a tiempo a la consulta que lo verifica");
            break;
        case AvisoError::Motivo::EnlacePerdido:
            porque = QStringLiteral("se perdió otra vez la comunicación con el servidor");
            break;
        default:
            porque = QStringLiteral("el servidor no contestó la consulta que lo verifica (el detalle quedó en "
                                    "DVERR.LOG)");
            break;
        }
        db.gCnn.Errors().Clear();
        const QString texto = QStringLiteral("No se pudo verificar si el Informe de Recepción ") + numero
            + QStringLiteral(" quedó grabado: ") + porque + QLatin1Char('.');
        db.AnotaEnRegistro(QStringLiteral("GrabacionInforme.Verifica"), texto);
        op.MsgBox(texto + CRLF + buscarlo, vb::vbCritical, QStringLiteral("Aviso al operador"));
        return Desenlace::Incierto;
    }
    if (filas == 0) {
        ModGlobal::GrabarErrorAux(mLote, ModGlobal::NombreEjecutable(), 0, descripcion);
        op.MsgBox(QStringLiteral("Se verificó que el Informe de Recepción ") + numero
                      + QStringLiteral(" no quedó grabado: no se guardó nada de él.") + CRLF
                      + QStringLiteral("Puede volver a grabarlo."),
                  vb::vbExclamation, QStringLiteral("Aviso al operador"));
        return Desenlace::NoGrabado;
    }
    *c.mError = false;
    op.MsgBox(QStringLiteral("Se verificó que el Informe de Recepción quedó grabado con el número ") + numero
                  + QLatin1Char('.'),
              vb::vbInformation, QStringLiteral("Aviso al operador"));
    BorraIntento(db);
    Central(copia);
    return Desenlace::Grabado;
}

void GrabacionInforme::Central(const QString& lote)
{
    if (!c.mDBCentral)
        return;
    DB_Dll& central = c.mDBCentral();
    if (!central.gOpenFlag)
        return;
    if (c.LblMsj)
        c.LblMsj->setText(QStringLiteral("ACTUALIZANDO SERVIDOR... ESPERE.."));
    QString texto = lote;
    long long afectados = 0;
    try {
        central.EjecutaConsultaSQL(texto, afectados);
    } catch (const ErrVB& e) {
        AnotaFalla(central, e);
    }
    AdoErrors& errores = central.gCnn.Errors();
    bool incierta = false;
    if (errores.Count() == 0) {
        central.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
        if (central.gCnn.Errors().Count() == 0) {
            if (c.LblMsj)
                c.LblMsj->setText(QStringLiteral("Servidor: ") + central.gServidor + QStringLiteral(" Db: ")
                                  + central.gDBName);
            return;
        }
        incierta = central.ConfirmacionIncierta();
    }
    // The report stays committed on the main server; the operator is told the
    // central copy failed and the batch is kept for a later replay.
    const int nativo = errores.Item(0).NativeError;
    const QString descripcion = errores.Item(0).Description;
    errores.Clear();
    // After a COMMIT of unknown outcome the layer has already ended the transaction, or dropped
    // the link.
    if (!incierta) {
        try {
            central.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
        } catch (...) {
        }
    }
    if (nativo == 0) {
        central.gOpenFlag = false;
        if (c.LblMsj)
            c.LblMsj->setText(QStringLiteral("Servidor: NO CONECTADO"));
    } else if (c.LblMsj) {
        c.LblMsj->setText(QStringLiteral("Servidor: ERROR AL ACTUALIZAR"));
    }
    if (incierta) {
        // The copy may be committed there: a blind replay would post it twice.
        const QString donde = GuardaParaReenviar(lote, nativo,
                                                 QStringLiteral("No se sabe si quedó grabado en el servidor central; "
                                                                "verificarlo allí antes de volver a enviarlo. ")
                                                     + descripcion);
        Operador::actual().MsgBox(QStringLiteral("El Informe de Recepción se grabó, pero no se sabe si su copia quedó "
                                                 "grabada en el servidor central:")
                                      + CRLF + descripcion + CRLF
                                      + QStringLiteral("Antes de volver a enviarla, verifique allí si el informe ya "
                                                       "está.")
                                      + donde,
                                  vb::vbExclamation, QStringLiteral("Aviso al operador"));
        return;
    }
    const QString donde = GuardaParaReenviar(lote, nativo, descripcion);
    Operador::actual().MsgBox(QStringLiteral("El Informe de Recepción se grabó, pero no pudo actualizarse en el "
                                             "servidor central:")
                                  + CRLF + descripcion + donde,
                              vb::vbExclamation, QStringLiteral("Aviso al operador"));
}

QString GrabacionInforme::GuardaParaReenviar(const QString& lote, long long nativo, const QString& descripcion)
{
    if (ModGlobal::GrabarErrorAux(lote, ModGlobal::NombreEjecutable(), nativo, descripcion))
        return QString();
    // The row was refused, timed out or cut with its link: the batch would be gone with the box.
    DB_Dll& db = ModGlobal::gDB();
    db.gCnn.Errors().Clear();
    const QString numero = DetalleCargado::NumeroVisible(mIdInforme);
    QString motivo;
    const QString ruta = db.AnotaLoteEnRegistro(
        QStringLiteral("GrabacionInforme.Central"),
        QStringLiteral("La copia del Informe de Recepción ") + numero
            + QStringLiteral(" para el servidor central no pudo guardarse en AUX_ERR para volver a enviarla; el lote "
                             "completo sigue. Si AUX_ERR llegó a guardarla, no la envíe dos veces. Error del servidor "
                             "central (")
            + QString::number(nativo) + QStringLiteral("): ") + descripcion,
        lote, &motivo);
    const QString cabeza = CRLF + CRLF + QStringLiteral("La copia del Informe de Recepción ") + numero
        + QStringLiteral(" no quedó guardada para volver a enviarla: no pudo anotarse en la tabla AUX_ERR del "
                         "servidor local.");
    if (!ruta.isEmpty())
        return cabeza + CRLF + QStringLiteral("El lote completo quedó en el archivo ") + QDir::toNativeSeparators(ruta)
               + QStringLiteral("; avise al soporte para volver a enviarlo.");
    return cabeza + CRLF + QStringLiteral("Tampoco pudo escribirse en el archivo ")
           + QDir::toNativeSeparators(db.RutaDelRegistro())
           + QStringLiteral(" (") + motivo + QStringLiteral("). Avise al soporte: el informe ") + numero
           + QStringLiteral(" debe enviarse de nuevo al servidor central.");
}
