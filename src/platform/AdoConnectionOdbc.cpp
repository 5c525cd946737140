// AdoConnection's ODBC road: connecting through the ODBC API and sending the layer's own statements.
#include "platform/AdoConnection.h"

#include "platform/AdoConnectionInterno.h"
#include "platform/AvisoError.h"
#include "platform/ConexionOdbc.h"
#include "platform/LoteOdbc.h"

using namespace ado_conexion;

namespace {

// What the operator reads when the link is lost inside a transaction, and at its COMMIT (the
// driver's words go to the error's detail).
QString TransaccionPerdida()
{
    return QStringLiteral("Se perdió la comunicación con el servidor en medio de una transacción: la transacción "
                          "se perdió y no se grabó nada de ella.");
}

QString ConfirmacionIncierta()
{
    return QStringLiteral("Se perdió la comunicación con el servidor mientras se confirmaba la transacción: no se "
                          "sabe si quedó grabada.");
}

QString EnlacePerdido()
{
    return QStringLiteral("Se perdió la comunicación con el servidor.");
}

} // namespace

void AdoConnection::Suelta(const QString& motivo)
{
    if (!d->odbc)
        return;
    // The server rolls back the open transaction of the session it loses: the caller must end
    // it, and nothing it sends meanwhile may be stored on its own on the next session.
    if (d->nivelTransaccion > 0 || d->transaccionDeTexto)
        d->transaccionPerdida = TransaccionPerdida();
    // One the layer dropped already (a lost link) is only marked.
    if (d->odbc->hdbc())
        d->cierraOdbc(motivo);
    d->soltada = true;
}

void AdoConnection::Impl::reabreSiSoltada()
{
    if (!soltada || estado != ado::adStateOpen || reabriendo || !transaccionPerdida.isEmpty())
        return;
    reabriendo = true;
    struct Fin {
        bool& reabriendo;
        ~Fin() { reabriendo = false; }
    } fin{reabriendo};
    AdoConnection conexion(propio.lock());
    Reapertura r = AdoConnection::ReabreSesion ? AdoConnection::ReabreSesion(conexion) : Reapertura::SinDueno;
    QString porque;
    if (r == Reapertura::SinDueno) {
        // Nobody to ask: opened again as it was, with its own text and login.
        try {
            if (estado == ado::adStateOpen)
                cierraBase();
            conexion.Open(cadena, usuario, clave);
        } catch (const ErrVB& e) {
            // The server's own words of a refused login are not the operator's.
            porque = e.Number == ado::E_FAIL ? e.Description
                                             : QStringLiteral("el servidor no aceptó el inicio de sesión");
        }
    }
    if (estado == ado::adStateOpen && !soltada && odbc && odbc->hdbc())
        return;
    errores.Clear();
    AdoError e;
    e.Number = ado::E_FAIL;
    e.SQLState = QStringLiteral("08S01");
    e.Source = fuente();
    e.Description = QStringLiteral("Se perdió la comunicación con el servidor y no pudo abrirse otra sesión.");
    if (!porque.isEmpty())
        e.Description += QStringLiteral(" (") + porque + u')';
    e.Detalle = motivoCierre;
    falla(e);
}

bool AdoConnection::EnlaceCaido() const
{
    return d->odbc && !d->odbc->hdbc();
}

void AdoConnection::Impl::fallaSinEnlace()
{
    AdoError e;
    e.Number = ado::E_FAIL;
    e.SQLState = QStringLiteral("08003");
    e.Source = fuente();
    e.Description = QStringLiteral("No hay conexión con el servidor.");
    if (odbc && !odbc->hdbc()) {
        // Dropped by the layer: the link was lost, or a transaction's end could not be brought to agree.
        e.SQLState = QStringLiteral("08S01");
        e.Description = EnlacePerdido();
        e.Detalle = motivoCierre;
    }
    falla(e);
}

std::shared_ptr<AdoField::Datos> AdoConnection::Impl::ordenOdbc(const QString& sql, long long* afectadas, Orden orden)
{
    // The one place the ODBC road sends from, so the record is what the server got.
    anota(sql);
    const bool enTransaccion = nivelTransaccion > 0 || transaccionDeTexto;
    const ResultadoLoteOdbc r = EjecutaLoteOdbc(odbc ? odbc->hdbc() : nullptr, sql, commandTimeout);
    if (!r.ejecutado)
        fallaSinEnlace();
    // The record that tells the link is gone: the driver's, or a server's error that ends the
    // session. A time-out or a cancel the driver then gave up on stays what the caller is told.
    int perdido = -1;
    bool tiempo = false;
    for (int i = 0; i < r.errores.size(); ++i) {
        tiempo = tiempo || r.errores[i].estado.startsWith(QLatin1String("HYT")) || r.errores[i].estado == u"HY008";
        if (perdido < 0 && (EnlacePerdido(r.errores[i], r.conexionMuerta) || FinDeSesion(r.errores[i])))
            perdido = i;
    }
    const bool sinEnlace = r.conexionMuerta || perdido >= 0;
    QString palabras;
    if (sinEnlace) {
        const int i = perdido >= 0 ? perdido : int(r.errores.size()) - 1;
        if (i >= 0) {
            palabras = sinClave(sinMarcas(r.errores[i].texto));
            // The server's error just before the driver's may be what ended the session.
            if (i > 0 && r.errores[i - 1].nativo > 0 && !FinDeSesion(r.errores[i]))
                palabras = sinClave(sinMarcas(r.errores[i - 1].texto)) + QStringLiteral(" / ") + palabras;
        } else {
            palabras = QStringLiteral("La conexión se cortó.");
        }
        if (orden == Orden::Sentencia && enTransaccion)
            // The server rolls back the transaction of the session it lost.
            transaccionPerdida = TransaccionPerdida();
    }
    if (perdido >= 0 || (sinEnlace && !tiempo)) {
        // The lost link comes first, as what the caller must act on (a lost connection: the data
        // class reconnects), whatever the server said of the batch before it.
        AdoError e = errorOdbc(perdido >= 0 ? r.errores[perdido] : DiagnosticoOdbc{QStringLiteral("08S01"), 0, palabras},
                               true);
        e.Description = EnlacePerdido();
        e.Detalle = palabras;
        if (orden == Orden::Confirma) {
            // The COMMIT may have been carried out before the link went: only the server knows.
            e.SQLState = QStringLiteral("08007");
            e.Description = ConfirmacionIncierta();
        } else if (!transaccionPerdida.isEmpty()) {
            e.Description = transaccionPerdida;
        }
        errores.Add(e);
    }
    for (int i = 0; i < r.errores.size(); ++i)
        if (i != perdido)
            errores.Add(errorOdbc(r.errores[i], false));
    // A link the driver gave up is dropped here, so that what follows fails at once as a
    // lost connection (the data class reconnects) instead of as a command of its own.
    if (sinEnlace && odbc)
        cierraOdbc(palabras);
    if (afectadas)
        *afectadas = r.afectadas;
    lanzaPrimerError(errores, transaccionPerdida);
    return r.ultimo;
}

void AdoConnection::Impl::cierraOdbc(const QString& motivo)
{
    motivoCierre = motivo;
    odbc->Cierra();
    // Whatever ended the session (the server, the network, a time-out that took the link, the
    // layer's own drop), the next use opens another, once a transaction lost with it is ended.
    soltada = true;
}

void AdoConnection::Impl::abreOdbc(const QString& texto, int espera, const QString& servidor,
                                   const QDeadlineTimer& plazo)
{
    // The driver's login time-out is whole seconds: what is left, rounded, and one at least.
    const int login = static_cast<int>(qMax<qint64>(1, (plazo.remainingTime() + 500) / 1000));
    auto conexion = std::make_unique<ConexionOdbc>();
    QList<DiagnosticoOdbc> registros;
    if (conexion->Abre(texto, login, registros)) {
        odbc = std::move(conexion);
        motivoCierre.clear();
        transaccionDeTexto = false;
        return;
    }
    errores.Clear();
    // A refusal by the server itself (a login, a database) is told by its number; the driver's
    // words about the network are told in Spanish. Their own text goes to the detail.
    const DiagnosticoOdbc* propio = nullptr;
    const DiagnosticoOdbc* motivo = nullptr;
    QStringList textos;
    for (const DiagnosticoOdbc& x : std::as_const(registros)) {
        textos << sinMarcas(x.texto);
        const bool red = x.estado.startsWith(QLatin1String("08")) || x.estado.startsWith(QLatin1String("HYT"))
            || (x.nativo >= 20000 && x.nativo < 21000);
        if (!red && x.nativo > 0 && !propio)
            propio = &x;
        if (!motivo && (x.estado.startsWith(QLatin1String("HYT")) || x.nativo == 20013 || x.nativo == 20009))
            motivo = &x;
    }
    AdoError e;
    e.Source = fuente();
    e.Number = ado::E_FAIL;
    const bool sinControlador =
        !registros.isEmpty() && registros.first().estado == QLatin1String(ConexionOdbc::EstadoSinControlador);
    if (sinControlador) {
        textos.removeFirst();
        e.SQLState = QLatin1String(ConexionOdbc::EstadoSinControlador);
        e.Description = sinClave(
            QStringLiteral("No está instalado el controlador ODBC \"%1\" con el que el programa se conecta con "
                           "SQL Server: el administrador de ODBC de este equipo no lo tiene registrado. Instálelo "
                           "(en Debian, el paquete tdsodbc: apt-get install tdsodbc) y regístrelo en odbcinst.ini "
                           "(odbcinst -i -d -f /usr/share/tdsodbc/odbcinst.ini), o pídaselo al administrador del "
                           "equipo.")
                .arg(QLatin1String(ConexionOdbc::Controlador)));
        e.Detalle = sinClave(textos.join(QStringLiteral(" / ")));
    } else if (propio) {
        e = errorOdbc(*propio);
    } else {
        const DiagnosticoOdbc& x = motivo ? *motivo : registros.first();
        e.SQLState = x.estado.startsWith(QLatin1String("HYT")) ? x.estado : QStringLiteral("08001");
        e.NativeError = x.nativo;
        QString porque;
        if (x.estado.startsWith(QLatin1String("HYT")))
            porque = QStringLiteral("El servidor %1 no respondió dentro del tiempo de espera de la conexión (%2 s).")
                         .arg(servidor)
                         .arg(espera);
        else if (x.nativo == 20013)
            porque = QStringLiteral("No se encuentra el servidor %1: el nombre no existe en la red.").arg(servidor);
        else if (x.nativo == 20009)
            porque = QStringLiteral("El servidor %1 no está disponible: no existe, está apagado o no acepta "
                                    "conexiones en ese puerto.")
                         .arg(servidor);
        else
            porque = QStringLiteral("No se pudo conectar con el servidor %1.").arg(servidor);
        e.Description = sinClave(porque);
        e.Detalle = sinClave(textos.join(QStringLiteral(" / ")));
    }
    errores.Add(e);
    for (const DiagnosticoOdbc& x : std::as_const(registros)) {
        AdoError r;
        r.Source = fuente();
        r.Number = ado::E_FAIL;
        r.SQLState = x.estado;
        r.NativeError = x.nativo;
        // The first error's detail holds every record's words.
        r.Description = AvisoError::Texto(AvisoError::DeServidor(x.estado, x.nativo), espera);
        if (propio != &x && !(sinControlador && &x == &registros.first()))
            errores.Add(r);
    }
    cierraBase();
    throw ErrVB(e.Number, e.Description, e.Source);
}
