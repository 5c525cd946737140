#pragma once
// Files a program hands to someone else, written so that a full or failing
// disk is never taken for a file written: every call is checked, every byte
// written and synced to the disk before the file counts (the disk may refuse
// buffered bytes only when they leave the buffer), and a failure comes back
// as the file and its reason in Spanish.
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>
#include <optional>

class ArchivoEnDisco {
public:
    // The calls that change the disk.
    enum class Llamada { Abrir, Escribir, Sincronizar, Cerrar, Renombrar, Borrar, Enlazar, SincronizarCarpeta, Tocar };

    // Asked before each call with its kind and file: an error number other
    // than 0 makes the call fail with it, as the disk would (tests only).
    static inline std::function<int(Llamada, const QString& Ruta)> Falla;
    // Asked before a second name is given: true makes the disk of `Ruta`
    // refuse it as FAT, exFAT or some network shares do (EPERM) where `Falla`
    // lets the call run (tests only: this machine may have no such disk).
    static inline std::function<bool(const QString& Ruta)> SinSegundosNombres;

    struct Resultado {
        QString ruta;      // the file the failing call was about
        int numero = 0;    // the system's error number; 0 when it succeeded
        bool ok() const { return numero == 0; }
        QString Motivo() const { return ArchivoEnDisco::Motivo(numero); }
    };

    // Writes `Bytes` into `Ruta` (created, or emptied first), syncs it to the
    // disk and closes it. A file that could not be written whole is removed.
    static Resultado Graba(const QString& Ruta, const QByteArray& Bytes);
    // Writes `Bytes` into a file created new under `Ruta` (EEXIST where
    // anything stands under the name, a link included: never written through
    // it), syncs it and closes it. A file that could not be written whole is removed.
    static Resultado GrabaNuevo(const QString& Ruta, const QByteArray& Bytes);
    // Appends `Bytes` to the file `Ruta` (created when missing) and syncs it;
    // only to a file: a folder fails with EISDIR, a pipe or a device with
    // ENXIO, without waiting for them; a link under the name fails with ELOOP
    // unless `SigueEnlaces`.
    static Resultado Agrega(const QString& Ruta, const QByteArray& Bytes, bool SigueEnlaces);
    // The ends of a file about to take an append: its size and its first and
    // last bytes (at most `Ancho` each); a size below 0 when it cannot be read.
    struct Extremos {
        static constexpr int Ancho = 4;
        qint64 tamano = 0;
        QByteArray inicio;
        QByteArray fin;
    };
    // As `Agrega`, the bytes worked out from the file as it stands once
    // opened, on the same descriptor (what ends it decides how to go on).
    static Resultado Agrega(const QString& Ruta, const std::function<QByteArray(const Extremos&)>& Bytes,
                            bool SigueEnlaces);
    // Gives `Desde` the name `Hasta`, replacing a file of that name.
    static Resultado Renombra(const QString& Desde, const QString& Hasta);
    // Gives `Desde` the name `Hasta` only where nothing stands under it
    // (EEXIST otherwise): a name another program gave a file meanwhile is
    // never written over.
    static Resultado Mueve(const QString& Desde, const QString& Hasta);
    // Gives the file `Desde` the second name `Hasta`; never replaces a file of
    // that name (EEXIST). File systems without such names answer EPERM or
    // EOPNOTSUPP (`SinEnlaces`).
    static Resultado Enlaza(const QString& Desde, const QString& Hasta);
    static bool SinEnlaces(int Numero);
    // Removes the file; one already absent counts as removed.
    static Resultado Borra(const QString& Ruta);
    // Syncs the folder's names (files created, renamed, removed) to the disk.
    // A file system that cannot sync a folder has nothing more to write.
    static Resultado SincronizaCarpeta(const QString& Carpeta);

    // A file kept open: created only where no file of its name stands, its
    // bytes written and synced, the record lock of the whole file taken when
    // the file system grants it. Closing it (or the program ending in any way)
    // gives the record lock up.
    class Abierto {
    public:
        Abierto() = default;
        ~Abierto();
        Abierto(const Abierto&) = delete;
        Abierto& operator=(const Abierto&) = delete;
        bool abierto() const { return mDescriptor >= 0; }
        bool reservado() const { return mReservado; }
        const QString& ruta() const { return mRuta; }
        void Cierra();

    private:
        friend class ArchivoEnDisco;
        int mDescriptor = -1;
        bool mReservado = false;
        QString mRuta;
    };
    // Creates `Ruta` (EEXIST when a file of that name stands) and takes its
    // record lock; then writes what `Contenido` gives (it is told whether the
    // lock was granted) and syncs it. A file that could not be written whole
    // is removed.
    static Resultado Crea(const QString& Ruta, const std::function<QByteArray(bool Reservado)>& Contenido,
                          Abierto& Archivo);
    // Sets the open file's modification time to the disk's present time.
    static Resultado Toca(const Abierto& Archivo);
    // Whether a program holds the record lock of the file (another open file
    // of this program counts too); nullopt when the file system cannot tell.
    static std::optional<bool> Reservado(const QString& Ruta);

    // What stands under a name (a last symbolic link followed).
    struct Datos {
        enum class Tipo { Ninguno, Archivo, Carpeta, Otro };
        Tipo tipo = Tipo::Ninguno;
        bool soloLectura = false;   // no one may write it (its permissions, or ours)
        qint64 modificado = 0;      // nanoseconds since 1970, by the disk's clock
        quint64 dispositivo = 0;
        quint64 nodo = 0;
        bool existe() const { return tipo != Tipo::Ninguno; }
    };
    static Datos Examina(const QString& Ruta);
    static Datos Examina(const Abierto& Archivo);
    // Something stands under the name, even a symbolic link that leads nowhere.
    static bool Ocupado(const QString& Ruta);
    // A symbolic link stands under the name (whether it leads anywhere or not).
    static bool Enlace(const QString& Ruta);
    // Both names name one file (two names of it).
    static bool MismoArchivo(const QString& A, const QString& B);

    // The reason of a system error number, for the operator, in Spanish (the
    // one table of them); `Lectura`: the file was being read, not written.
    static QString Motivo(int Numero, bool Lectura = false);
    // The reason of a failed call on a Qt file: `Numero` is errno read right
    // after it (used only when it is the file's own error).
    static QString Motivo(const QFileDevice& Archivo, int Numero, bool Lectura = false);
};
