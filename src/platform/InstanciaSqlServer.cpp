/*
 * Asks the browsing service of a server host over UDP for the TCP port of a named instance. Puerto
 * resolves the host, opens one datagram socket per address, and sends the request to each address.
 * It resends every second and waits on all sockets until an answer names the instance, or until
 * the deadline passes. PuertoDeRespuesta reads each answer. FijaPuertoDeBusqueda changes the UDP
 * port that Puerto queries.
 */
#include "platform/InstanciaSqlServer.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace InstanciaSqlServer {

namespace {

// The UDP port queried; FijaPuertoDeBusqueda changes it for every later call.
int gPuertoBusqueda = 1434;

// "ServerName;H;InstanceName;I;IsClustered;No;Version;V;tcp;1433;;" → the tcp port of `instancia`.
int PuertoDeRespuesta(const QByteArray& r, const QString& instancia)
{
    // Only answers whose first byte is 0x05 are read. The first three bytes are skipped before the
    // text is split.
    if (r.size() < 4 || static_cast<unsigned char>(r[0]) != 0x05)
        return 0;
    // One answer may list several instances, each ending in ";;".
    const QString texto = QString::fromLatin1(r.mid(3));
    for (const QString& bloque : texto.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        const QStringList p = bloque.split(u';');
        QString nombre;
        int puerto = 0;
        // Fields come as name and value pairs. For example, "InstanceName;SQLEXPRESS;…;tcp;1433"
        // gives 1433 when the instance matches, ignoring case.
        for (int i = 0; i + 1 < p.size(); i += 2) {
            if (p[i].compare(u"InstanceName", Qt::CaseInsensitive) == 0)
                nombre = p[i + 1];
            else if (p[i].compare(u"tcp", Qt::CaseInsensitive) == 0)
                puerto = p[i + 1].toInt();
        }
        if (puerto > 0 && puerto <= 65535 && nombre.compare(instancia, Qt::CaseInsensitive) == 0)
            return puerto;
    }
    return 0;
}

} // namespace

// Zero or negative values restore the default port 1434.
void FijaPuertoDeBusqueda(int puerto) { gPuertoBusqueda = puerto > 0 ? puerto : 1434; }

int Puerto(const QString& servidor, const QString& instancia, int segundos, QString& error)
{
    // The overall deadline is at least one second, even when `segundos` is zero or negative.
    const QDeadlineTimer plazo(qint64(segundos > 0 ? segundos : 1) * 1000);
    addrinfo pista{};
    pista.ai_socktype = SOCK_DGRAM;
    addrinfo* direcciones = nullptr;
    const QByteArray host = servidor.toUtf8();
    const QByteArray servicio = QByteArray::number(gPuertoBusqueda);
    // A lookup failure or an empty address list ends the call with an error before any socket is
    // opened.
    if (getaddrinfo(host.constData(), servicio.constData(), &pista, &direcciones) != 0 || !direcciones) {
        error = QStringLiteral("No se encuentra el servidor \"%1\": el nombre no existe en la red.").arg(servidor);
        return 0;
    }
    QList<int> sockets;
    QList<const addrinfo*> destinos;
    for (const addrinfo* a = direcciones; a; a = a->ai_next) {
        const int s = socket(a->ai_family, SOCK_DGRAM, 0);
        if (s >= 0) {
            sockets << s;
            destinos << a;
        }
    }
    // The request is the byte 0x04, the instance name in Latin-1, then a zero byte.
    const QByteArray pedido = QByteArray(1, '\x04') + instancia.toLatin1() + QByteArray(1, '\0');
    int puerto = 0;
    // Asked again every second until the time-out: a datagram may be lost.
    while (puerto == 0 && !sockets.isEmpty()) {
        for (int i = 0; i < sockets.size(); ++i)
            sendto(sockets[i], pedido.constData(), static_cast<size_t>(pedido.size()), 0, destinos[i]->ai_addr,
                   destinos[i]->ai_addrlen);
        const QDeadlineTimer reenvio(1000);
        while (puerto == 0) {
            // Each wait lasts until whichever comes first: the overall deadline or the next
            // resend.
            const qint64 resta = qMin(plazo.remainingTime(), reenvio.remainingTime());
            if (resta <= 0)
                break;
            QList<pollfd> esperas;
            for (int s : std::as_const(sockets))
                esperas.append(pollfd{s, POLLIN, 0});
            // When nothing arrives in time, the loop recomputes the remaining time and stops once
            // it reaches zero.
            if (poll(esperas.data(), static_cast<nfds_t>(esperas.size()), static_cast<int>(resta)) <= 0)
                continue;
            for (const pollfd& e : std::as_const(esperas)) {
                if (!(e.revents & POLLIN))
                    continue;
                char respuesta[4096];
                const ssize_t n = recv(e.fd, respuesta, sizeof(respuesta), 0);
                // The first answer that names the instance with a valid port ends both loops,
                // because `puerto` is no longer zero.
                if (n > 0 && (puerto = PuertoDeRespuesta(QByteArray(respuesta, static_cast<qsizetype>(n)), instancia)))
                    break;
            }
        }
        if (plazo.hasExpired())
            break;
    }
    // Sockets and the address list are released on every path that reaches here, whether or not a
    // port was found.
    for (int s : std::as_const(sockets))
        close(s);
    freeaddrinfo(direcciones);
    if (puerto == 0)
        error = QStringLiteral("El servidor \"%1\" no informó el puerto de la instancia \"%2\" dentro del tiempo "
                               "de espera (%3 s): el servicio SQL Server Browser (UDP %4) no respondió. Verifique el "
                               "nombre de la instancia o escriba su puerto: %1,puerto.")
                    .arg(servidor, instancia)
                    .arg(segundos > 0 ? segundos : 1)
                    .arg(gPuertoBusqueda);
    return puerto;
}

} // namespace InstanciaSqlServer
