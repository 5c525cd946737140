// ModGlobal: scripts run in one transaction (GActualizarDatoScript) and the
// builders of their INSERT and UPDATE statements.
#include "startup/ModGlobal.h"
#include "startup/ModGlobalInterno.h"

#include "collector/SesionColector.h"
#include "platform/AdoErrors.h"
#include "platform/FalloDeLectura.h"
#include "platform/Operador.h"

namespace ModGlobal {
using namespace interno;

// =====================================================================
// Scripts in one transaction
// =====================================================================
namespace {
// The lines "native : description" of the connection's errors (every one but
// the last when there are several, as the provider repeats the last one).
QString textoDeErrores(const AdoErrors& errores)
{
    QString t;
    const int n = errores.Count();
    const int hasta = n == 1 ? 1 : n - 1;
    for (int i = 0; i < hasta; ++i) {
        // A server's own number is worth showing; 0 (the link, the driver) is no number to the operator.
        if (errores.Item(i).NativeError != 0)
            t += QString::number(errores.Item(i).NativeError) + QStringLiteral(" : ");
        t += ocultaClaves(errores.Item(i).Description) + kCRLF;
    }
    return t;
}

// Runs one command of the transaction and reports whether the connection took it.
bool ejecutaControlado(const QString& sentencia, AdoErrors& copiaErrores)
{
    DB_Dll& db = gDB();
    db.gCnn.Errors().Clear();
    QString falloPropio;
    try {
        db.EjecutaConsultaSQL(sentencia);
    } catch (const std::exception& e) {
        falloPropio = comoErrVB(e).Description;
    }
    copiaErrores = db.gCnn.Errors();
    if (copiaErrores.Count() == 0 && (!falloPropio.isEmpty() || db.gCnn.State() != ado::adStateOpen)) {
        // The command never reached the database: that is a failure too.
        AdoError e;
        e.Description = falloPropio.isEmpty() ? QStringLiteral("No hay conexión con la base de datos.") : falloPropio;
        copiaErrores.Add(e);
    }
    return copiaErrores.Count() == 0;
}

// What the operator and DVERR.LOG are told of a script whose COMMIT's answer was lost, read back
// when the caller can tell its effect (and boxes may be shown: the check's box says why the
// program reconnects). Returns whether it was found stored. Never kept in AUX_ERR: it may have run.
bool confirmacionPerdida(const SesionColector::SinRespuesta& sinRespuesta, const QString& lote,
                         EfectoDeScript* Efecto, bool MostrarMensaje, QString& texto)
{
    DB_Dll& db = gDB();
    Operador& op = Operador::actual();
    QString registro = lote;
    registro.replace(kCR, QStringLiteral(" "));
    const auto anota = [&](const QString& que) {
        db.AnotaEnRegistro(QStringLiteral("GActualizarDatoScript"),
                           que + QStringLiteral(" Script: ") + registro.simplified());
    };
    if (!Efecto || !Efecto->lee || Efecto->que.isEmpty() || !MostrarMensaje) {
        texto = sinRespuesta.Aviso(QStringLiteral("la transacción"), QStringLiteral("si quedó grabada"));
        if (Efecto)
            Efecto->confirmacion = EfectoDeScript::Confirmacion::Desconocida;
        anota(texto);
        if (MostrarMensaje)
            op.MsgBox(texto, vb::vbExclamation | vb::vbOKOnly, QStringLiteral("Aviso al Operador!"));
        return false;
    }
    const QString quedo = QStringLiteral(" quedó en la base de datos");
    const QString aviso = sinRespuesta.Aviso(Efecto->que, QStringLiteral("si") + quedo);
    const SesionColector::Verificacion v = SesionColector::Verifica(aviso, Efecto->lee);
    if (!v.hecha) {
        Efecto->confirmacion = EfectoDeScript::Confirmacion::Desconocida;
        texto = QStringLiteral("No se pudo verificar si ") + Efecto->que + quedo;
        // The box says only that it could not be read back: the log says why.
        anota(aviso + QLatin1Char(' ') + texto + QStringLiteral(": ") + v.PorQue() + QLatin1Char('.'));
        texto += QLatin1Char('.');
        op.MsgBox(texto, vb::vbExclamation | vb::vbOKOnly, QStringLiteral("Aviso al Operador!"));
        return false;
    }
    Efecto->confirmacion = *v.hecha ? EfectoDeScript::Confirmacion::Hecha : EfectoDeScript::Confirmacion::NoHecha;
    texto = QStringLiteral("Se verificó que ") + Efecto->que + (*v.hecha ? quedo : QStringLiteral(" no") + quedo)
        + QLatin1Char('.');
    anota(aviso + QLatin1Char(' ') + texto);
    op.MsgBox(texto, (*v.hecha ? vb::vbInformation : vb::vbExclamation) | vb::vbOKOnly,
              QStringLiteral("Aviso al Operador!"));
    return *v.hecha;
}
} // namespace

void GActualizarDatoScript(const QStringList& Sentencias, bool& HuboError, long long& NativeError,
                           bool IgnorarDuplicado, bool IgnorarFK, QString& SentenciaEjecutada,
                           QString& MensajeError, bool MostrarMensaje, MotivoLectura* Motivo, EfectoDeScript* Efecto)
{
    HuboError = false;
    if (Motivo)
        *Motivo = MotivoLectura::Ninguno;
    if (Efecto)
        Efecto->confirmacion = EfectoDeScript::Confirmacion::Respondida;
    QString cuerpo;
    for (const QString& s : Sentencias)
        if (!Trim(s).isEmpty())
            cuerpo += kCR + s;
    if (cuerpo.isEmpty())
        return;

    const QString lote = QStringLiteral("BEGIN TRANSACTION ") + kCR + kCR + cuerpo + kCR;
    long long numero = 0;
    QString textoError;
    paso(
        [&] {
            SentenciaEjecutada = lote;
            DB_Dll& db = gDB();
            // A script that runs leaves the caller's message as it was, after an attempt that failed too.
            const QString mensajeAntes = MensajeError;
            // Why the last attempt's COMMIT left no answer: it may have been carried out.
            std::optional<SesionColector::SinRespuesta> sinRespuesta;
            // One run of the script, its transaction ended either way: its failure (why, in `Motivo`), none
            // when it was committed.
            const auto intento = [&]() -> std::optional<ErrVB> {
                HuboError = false;
                numero = 0;
                textoError.clear();
                MensajeError = mensajeAntes;
                sinRespuesta.reset();
                AdoErrors errores;
                std::optional<ErrVB> fallo;
                const auto falla = [&](const QString& antes) {
                    fallo = ErrVB(errores.Item(0).Number, errores.Item(0).Description);
                    fallo->Motivo = db.MotivoDe(*fallo);
                    numero = errores.Item(0).NativeError;
                    HuboError = true;
                    textoError = antes + textoDeErrores(errores);
                    MensajeError = textoError;
                };
                if (!ejecutaControlado(lote, errores)) {
                    falla(QString());
                    if ((IgnorarDuplicado && numero == 2627) || (IgnorarFK && numero == 547)) {
                        MensajeError = errores.Item(0).Description;
                        textoError.clear();
                    }
                    db.gCnn.Errors().Clear();
                } else {
                    if (Efecto && Efecto->antesDeConfirmar)
                        Efecto->antesDeConfirmar();
                    if (ejecutaControlado(QStringLiteral("COMMIT TRANSACTION"), errores))
                        return std::nullopt;
                    // A commit the database refuses leaves nothing saved: it is a failure. One whose
                    // answer was lost is not known to be one.
                    sinRespuesta = SesionColector::SinRespuesta::DeLaConfirmacion();
                    falla(sinRespuesta ? QString() : QStringLiteral("No se pudo confirmar la transacción.") + kCRLF);
                    db.gCnn.Errors().Clear();
                }

                AdoErrors erroresRollback;
                if (!ejecutaControlado(QStringLiteral("ROLLBACK TRANSACTION"), erroresRollback)
                    && db.gCnn.EnTransaccion()) {
                    const QString aviso = QStringLiteral("No se pudo deshacer la transacción.") + kCRLF
                        + textoDeErrores(erroresRollback);
                    if (!textoError.isEmpty())
                        textoError += aviso;
                    MensajeError += kCRLF + aviso;
                }
                db.gCnn.Errors().Clear();
                return fallo;
            };
            // A database another program holds gets the lock's box, as every statement does: Reintentar runs
            // the script again from its BEGIN; Cancelar leaves it undone, told and logged there alone.
            const std::optional<ErrVB> fallo = MostrarMensaje
                ? FalloDeLectura::ReintentaEnBloqueo(intento,
                                                     [&](const ErrVB& error, int& veces) {
                                                         return db.CajaDeBloqueo(error, veces,
                                                                                 QStringLiteral("GActualizarDatoScript"));
                                                     })
                : intento();
            if (Motivo)
                *Motivo = fallo ? fallo->Motivo : MotivoLectura::Ninguno;
            if (!fallo) {
                NativeError = 0;
                return;
            }
            if (MostrarMensaje && fallo->EnBloqueo()) {
                NativeError = numero;
                return;
            }
            if (sinRespuesta) {
                QString texto;
                if (confirmacionPerdida(*sinRespuesta, lote, Efecto, MostrarMensaje, texto)) {
                    HuboError = false;
                    MensajeError = mensajeAntes;
                    NativeError = 0;
                    if (Motivo)
                        *Motivo = MotivoLectura::Ninguno;
                    return;
                }
                MensajeError = texto;
                NativeError = numero;
                return;
            }
            if (db.gCnn.EnlaceCaido()) {
                // Nothing more is sent on a link known lost: the failed script is kept in the log instead.
                QString registro = lote;
                registro.replace(kCR, QStringLiteral(" "));
                db.AnotaEnRegistro(QStringLiteral("GActualizarDatoScript"),
                                   QString(textoError).replace(kCRLF, QStringLiteral(" ")).trimmed()
                                       + QStringLiteral(" Script: ") + registro.simplified());
            } else {
                GrabarErrorAux(lote, NombreEjecutable(), numero, textoError);
            }
            if (!Trim(textoError).isEmpty() && MostrarMensaje)
                Operador::actual().MsgBox(textoError, vb::vbCritical | vb::vbOKOnly, QStringLiteral("Aviso al Operador!"));
            NativeError = numero;
        },
        conManejoError(QStringLiteral("GActualizarDatoScript")));
}

// =====================================================================
// Statement builders
// =====================================================================
void AgregarCampo(const QString& Campo, const QString& Valor, const QString& TipoDato, bool Reiniciar)
{
    if (Reiniciar)
        gCamposSQL.clear();
    CampoValor cv;
    cv.Campo = Campo;
    if (igualSinMayusculas(Valor, QStringLiteral("NULL")))
        cv.Valor = QStringLiteral("Null");
    else
        cv.Valor = DB_Dll::SQLValue(Valor, TipoDato);
    gCamposSQL.append(cv);
}

void ArmarSentencia(QList<CampoValor>& Lista, QStringList& Script, const QString& Tabla, bool EsUpdate,
                    QString& Where, bool ConservarLista)
{
    QString sentencia;
    if (EsUpdate) {
        QStringList asignaciones;
        for (const CampoValor& cv : Lista)
            asignaciones << cv.Campo + QStringLiteral(" = ") + cv.Valor;
        if (!Where.contains(QStringLiteral("WHERE"), Qt::CaseInsensitive))
            Where = QStringLiteral(" WHERE ") + Where;
        sentencia = QStringLiteral("UPDATE ") + Tabla + QStringLiteral(" SET ") + asignaciones.join(QLatin1Char(','))
            + QLatin1Char(' ') + Where;
    } else {
        sentencia = QStringLiteral("INSERT INTO ") + Tabla + QLatin1Char(' ');
        ArmarInsertValores(sentencia, Lista, false);
    }
    Script.append(sentencia);
    Script.append(QString());
    if (!ConservarLista) {
        Lista.clear();
        Lista.append(CampoValor{});
    }
}

void ArmarInsertValores(QString& Texto, QList<CampoValor>& Lista, bool Borrar)
{
    QStringList nombres, valores;
    for (const CampoValor& cv : Lista) {
        nombres << cv.Campo;
        valores << cv.Valor;
    }
    Texto += QLatin1Char('(') + nombres.join(QLatin1Char(',')) + QLatin1Char(')') + QStringLiteral(" VALUES (")
        + valores.join(QLatin1Char(',')) + QLatin1Char(')');
    if (Borrar)
        Lista.clear();
}

} // namespace ModGlobal
