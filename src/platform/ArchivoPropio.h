#pragma once
// The files the program keeps for itself in its folder (the lookup files, the
// error log), a folder several workstations and users may share. A write past
// a file-size limit fails as a write, told as a full disk is, and never ends
// the program. A file the program rewrites is written whole under a new name
// nobody can foresee (created new: never through a name or a link that stands
// there) and then renamed into place, one writer at a time; what a process that
// no longer runs left half-written under such a name the next start removes.
#include "platform/ArchivoEnDisco.h"

#include <QString>
#include <QStringList>
#include <functional>

class ArchivoPropio {
public:
    // Past a file-size limit (RLIMIT_FSIZE) a write fails with EFBIG instead
    // of the system ending the program (SIGXFSZ); the database's writes too.
    static void SinSenalPorTamano();

    // A new name beside `Prefijo` (a path): the prefix, this workstation (the
    // start of its name and its Equipo::Huella), this process's id, a random
    // part and ".nuevo".
    static QString NombreTemporal(const QString& Prefijo);
    // Source of the random part (tests only; the system's random source otherwise).
    static inline std::function<quint64()> Aleatorio;

    // Writes `Bytes` into a file created new under a name of
    // NombreTemporal(Prefijo), synced and closed; its path in `Ruta`, empty
    // when nothing was left of it.
    static ArchivoEnDisco::Resultado GrabaTemporal(const QString& Prefijo, const QByteArray& Bytes, QString& Ruta);

    // Removes from `Carpeta` what stands under a name of NombreTemporal of one
    // of `Prefijos` (file names) given by a process of this workstation that
    // no longer runs; nothing of another workstation, of a running process, or
    // of another name, nor a name that does not say its workstation (the
    // former "<prefix>.<id>.nuevo"). The names removed.
    static QStringList BorraAbandonados(const QString& Carpeta, const QStringList& Prefijos);

    // One writer at a time for a file read, changed and written back: the
    // record lock of a file beside it (RutaReserva), never written, which
    // stays in the folder. It is given up when the object goes, or when the
    // program ends in any way.
    class Reserva {
    public:
        Reserva() = default;
        ~Reserva() { Libera(); }
        Reserva(const Reserva&) = delete;
        Reserva& operator=(const Reserva&) = delete;
        // Takes it, waiting a bounded time while another program holds it
        // (then EAGAIN). A file system that keeps no locks lets it be taken.
        ArchivoEnDisco::Resultado Toma(const QString& Archivo);
        void Libera();

    private:
        int mDescriptor = -1;
    };
    static QString RutaReserva(const QString& Archivo) { return Archivo + QStringLiteral(".lck"); }

    // The reason of a failed call for the operator: a link under a name the
    // program does not follow is said as such.
    static QString Motivo(const ArchivoEnDisco::Resultado& Resultado);
};
