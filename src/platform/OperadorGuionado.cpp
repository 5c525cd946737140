/*
 * Implements the scripted operator. Message, input, file, calendar and printer boxes each take the
 * oldest answer queued for their kind, or a fallback when none is left. They record the call with
 * its texts and answer, and note the missing answer. Boxes first run an optional hook through
 * Caja. Modal dialogs go to handlers registered by objectName and end with Despacho::TrasModal,
 * which is given the failure state seen before the dialog. Instalado puts a fresh script in force
 * for a scope and restores the previous seam when it ends.
 */
#include "OperadorGuionado.h"

#include "platform/Despacho.h"

#include <QCoreApplication>

namespace {

// The answer of a box's default button: what Enter would have chosen.
int respuestaPorDefecto(int estilo)
{
    static const int botones[6][3] = {
        {vb::vbOK, vb::vbOK, vb::vbOK},
        {vb::vbOK, vb::vbCancel, vb::vbCancel},
        {vb::vbAbort, vb::vbRetry, vb::vbIgnore},
        {vb::vbYes, vb::vbNo, vb::vbCancel},
        {vb::vbYes, vb::vbNo, vb::vbNo},
        {vb::vbRetry, vb::vbCancel, vb::vbCancel},
    };
    // The low three bits pick the button set; 6 and 7 fall back to OK only. vbYesNo |
    // vbDefaultButton2 gives set 4, button 1, which is vbNo.
    int juego = estilo & 7;
    if (juego > 5)
        juego = 0;
    int boton = 0;
    // When both default-button bits are set, the third button wins.
    if (estilo & vb::vbDefaultButton3)
        boton = 2;
    else if (estilo & vb::vbDefaultButton2)
        boton = 1;
    return botones[juego][boton];
}

} // namespace

OperadorGuionado::OperadorGuionado() = default;
OperadorGuionado::~OperadorGuionado() = default;

void OperadorGuionado::respondeMsgBox(int respuesta) { mMsgBox.enqueue(respuesta); }
void OperadorGuionado::respondeInputBox(const QString& texto) { mInputBox.enqueue(texto); }
void OperadorGuionado::respondeArchivoAbrir(const QString& ruta) { mAbrir.enqueue(ruta); }
void OperadorGuionado::respondeArchivoGuardar(const QString& ruta) { mGuardar.enqueue(ruta); }
void OperadorGuionado::respondeCalendario(const QDate& fecha) { mCalendario.enqueue(fecha); }
void OperadorGuionado::cancelaCalendario() { mCalendario.enqueue(std::nullopt); }
void OperadorGuionado::respondeImpresora(bool acepta) { mImpresora.enqueue(acepta); }
void OperadorGuionado::respondeProgreso(bool detener) { mProgreso.enqueue(detener); }

void OperadorGuionado::detenProgresoEnLlamada(int n)
{
    // detenProgresoEnLlamada(3) queues false, false, true, so the third ProgresoActualiza asks to
    // stop.
    for (int i = 1; i < n; ++i)
        mProgreso.enqueue(false);
    mProgreso.enqueue(true);
}

void OperadorGuionado::registraModal(const QString& nombreObjeto, std::function<int(QDialog&)> manejador)
{
    // insert replaces any handler registered earlier under the same name.
    mModales.insert(nombreObjeto, std::move(manejador));
}

void OperadorGuionado::alMostrarCaja(std::function<void(Tipo)> accion)
{
    mAlMostrarCaja = std::move(accion);
}

void OperadorGuionado::alProcesarEventos(std::function<void()> accion)
{
    mAlProcesarEventos = std::move(accion);
}

QList<OperadorGuionado::Llamada> OperadorGuionado::llamadasDe(Tipo tipo) const
{
    QList<Llamada> resultado;
    for (const Llamada& l : mLlamadas)
        if (l.tipo == tipo)
            resultado << l;
    return resultado;
}

QStringList OperadorGuionado::mensajes() const
{
    QStringList resultado;
    for (const Llamada& l : mLlamadas)
        if (l.tipo == Tipo::MsgBox)
            resultado << l.texto;
    return resultado;
}

QString OperadorGuionado::ultimoMensaje() const
{
    const QStringList todos = mensajes();
    return todos.isEmpty() ? QString() : todos.last();
}

int OperadorGuionado::pendientes() const
{
    // Queued progress answers that merely say "go on" are not owed to anyone.
    int progreso = 0;
    for (bool detener : mProgreso)
        if (detener)
            ++progreso;
    // A nonzero total means some scripted answers were never asked for.
    return int(mMsgBox.size() + mInputBox.size() + mAbrir.size() + mGuardar.size() + mCalendario.size()
               + mImpresora.size()) + progreso;
}

void OperadorGuionado::olvida()
{
    // Queued answers and registered handlers are kept; only the record, the missing-answer notes
    // and the event count are cleared.
    mLlamadas.clear();
    mSinRespuesta.clear();
    mEventos = 0;
}

namespace {
// As on screen, a box of the running action ends the stretch of its work that showed it (what it
// held is brought up to date, the normal pointer back), and the action works again after it.
struct Caja {
    Caja(const std::function<void(OperadorGuionado::Tipo)>& alMostrar, OperadorGuionado::Tipo tipo)
    {
        if (alMostrar)
            alMostrar(tipo);
    }
    const Accion::Dialogo deLaAccion{nullptr};
};
} // namespace

void OperadorGuionado::anota(const Llamada& llamada)
{
    mLlamadas << llamada;
}

void OperadorGuionado::faltaRespuesta(const QString& que, const QString& texto)
{
    mSinRespuesta << QStringLiteral("sin respuesta: %1: %2").arg(que, texto);
}

int OperadorGuionado::MsgBox(const QString& mensaje, int estilo, const QString& titulo)
{
    const Caja caja(mAlMostrarCaja, Tipo::MsgBox);
    int respuesta;
    if (!mMsgBox.isEmpty()) {
        respuesta = mMsgBox.dequeue();
    } else {
        respuesta = respuestaPorDefecto(estilo);
        // An OK-only box needs no decision, so its default answer is not noted as missing.
        if ((estilo & 7) != vb::vbOKOnly)
            faltaRespuesta(QStringLiteral("MsgBox"), mensaje);
    }
    anota({Tipo::MsgBox, mensaje, estilo, titulo, QString(), respuesta});
    return respuesta;
}

QString OperadorGuionado::InputBox(const QString& mensaje, const QString& titulo, const QString& porDefecto)
{
    const Caja caja(mAlMostrarCaja, Tipo::InputBox);
    QString respuesta;
    if (!mInputBox.isEmpty())
        respuesta = mInputBox.dequeue();
    else
        faltaRespuesta(QStringLiteral("InputBox"), mensaje);
    anota({Tipo::InputBox, mensaje, 0, titulo, porDefecto, respuesta});
    return respuesta;
}

QString OperadorGuionado::ArchivoAbrir(const QString& titulo, const QString& carpeta, const QString& filtro)
{
    const Caja caja(mAlMostrarCaja, Tipo::ArchivoAbrir);
    QString respuesta;
    if (!mAbrir.isEmpty())
        respuesta = mAbrir.dequeue();
    else
        faltaRespuesta(QStringLiteral("ArchivoAbrir"), titulo);
    // The folder and filter are stored joined by ";;" in the extra field.
    anota({Tipo::ArchivoAbrir, titulo, 0, titulo, carpeta + QStringLiteral(";;") + filtro, respuesta});
    return respuesta;
}

QString OperadorGuionado::ArchivoGuardar(const QString& titulo, const QString& carpeta, const QString& filtro)
{
    const Caja caja(mAlMostrarCaja, Tipo::ArchivoGuardar);
    QString respuesta;
    if (!mGuardar.isEmpty())
        respuesta = mGuardar.dequeue();
    else
        faltaRespuesta(QStringLiteral("ArchivoGuardar"), titulo);
    anota({Tipo::ArchivoGuardar, titulo, 0, titulo, carpeta + QStringLiteral(";;") + filtro, respuesta});
    return respuesta;
}

bool OperadorGuionado::Calendario(QDate& fecha)
{
    const Caja caja(mAlMostrarCaja, Tipo::Calendario);
    const QDate inicial = fecha;
    bool aceptado = false;
    if (!mCalendario.isEmpty()) {
        const std::optional<QDate> elegida = mCalendario.dequeue();
        // A queued nullopt from cancelaCalendario uses up an answer but leaves fecha unchanged and
        // returns false.
        if (elegida) {
            fecha = *elegida;
            aceptado = true;
        }
    } else {
        faltaRespuesta(QStringLiteral("Calendario"), inicial.toString(Qt::ISODate));
    }
    anota({Tipo::Calendario, inicial.toString(Qt::ISODate), 0, QString(), QString(),
           aceptado ? QVariant(fecha) : QVariant()});
    return aceptado;
}

bool OperadorGuionado::Impresora(QPrinter&)
{
    const Caja caja(mAlMostrarCaja, Tipo::Impresora);
    bool acepta = false;
    if (!mImpresora.isEmpty())
        acepta = mImpresora.dequeue();
    else
        faltaRespuesta(QStringLiteral("Impresora"), QString());
    anota({Tipo::Impresora, QString(), 0, QString(), QString(), acepta});
    return acepta;
}

void OperadorGuionado::ProgresoMuestra(const QString& texto)
{
    mProgresoAbierto = true;
    anota({Tipo::ProgresoMuestra, texto, 0, QString(), QString(), QVariant()});
}

bool OperadorGuionado::ProgresoActualiza(const QString& titulo, const QString& linea, const QString& contador)
{
    // An empty queue means go on, and no missing answer is ever noted for progress.
    const bool detener = mProgreso.isEmpty() ? false : mProgreso.dequeue();
    // The counter is kept as the text, and the line and counter are joined by '|' in the extra
    // field.
    anota({Tipo::ProgresoActualiza, contador, 0, titulo, linea + QLatin1Char('|') + contador, detener});
    return detener;
}

void OperadorGuionado::ProgresoCierra()
{
    mProgresoAbierto = false;
    anota({Tipo::ProgresoCierra, QString(), 0, QString(), QString(), QVariant()});
}

void OperadorGuionado::ProcesaEventos()
{
    // Counted, not recorded: long loops call it once per row.
    ++mEventos;
    // What the hook does comes in while the action serves the event loop, as on screen.
    const Accion::SirveEventos sirve;
    // An installed hook replaces processEvents instead of running alongside it.
    if (mAlProcesarEventos)
        mAlProcesarEventos();
    else
        QCoreApplication::processEvents();
}

int OperadorGuionado::MuestraModal(QDialog& dialogo)
{
    const QString nombre = dialogo.objectName();
    // As on screen: a read of one of its events that failed ends the action that showed it.
    const bool antes = LecturasDeAccion::Fallo().has_value();
    int resultado = QDialog::Rejected;
    auto manejador = mModales.constFind(nombre);
    // A name registered with an empty function counts as not registered.
    if (manejador != mModales.constEnd() && *manejador) {
        const Accion::Dialogo deLaAccion(&dialogo);
        resultado = (*manejador)(dialogo);
    } else {
        faltaRespuesta(QStringLiteral("MuestraModal"), nombre);
        // Without a handler, the dialog is rejected and the result stays Rejected.
        dialogo.reject();
    }
    anota({Tipo::MuestraModal, nombre, 0, dialogo.windowTitle(), QString(), resultado});
    Despacho::TrasModal(antes);
    return resultado;
}

OperadorGuionado::Instalado::Instalado()
{
    auto guion = std::make_unique<OperadorGuionado>();
    mGuion = guion.get();
    // The previous seam is kept so the destructor can put it back.
    mAnterior = Operador::instala(std::move(guion));
}

// Restoring the earlier seam destroys ours and anything installed after it.
OperadorGuionado::Instalado::~Instalado()
{
    // Whatever replaced ours in the meantime goes too: the scope ends here.
    Operador::instala(std::move(mAnterior));
}
