#pragma once
// Files a program hands to someone else, written so that a full or failing
// disk is never taken for a file written: every call is checked, every byte
// written and synced to the disk before the file counts (the disk may refuse
// buffered bytes only when they leave the buffer), and a failure comes back
// as the file and its reason in Spanish.
#include <QByteArray>
#include <QString>
#include <functional>

class ArchivoEnDisco {
public:
    // The calls that change the disk.
    enum class Llamada { Abrir, Escribir, Sincronizar, Cerrar, Renombrar, Borrar };

    // Asked before each call with its kind and file: an error number other
    // than 0 makes the call fail with it, as the disk would (tests only).
    static inline std::function<int(Llamada, const QString& Ruta)> Falla;

    struct Resultado {
        QString ruta;      // the file the failing call was about
        int numero = 0;    // the system's error number; 0 when it succeeded
        bool ok() const { return numero == 0; }
        QString Motivo() const { return ArchivoEnDisco::Motivo(numero); }
    };

    // Writes `Bytes` into `Ruta` (created, or emptied first), syncs it to the
    // disk and closes it. A file that could not be written whole is removed.
    static Resultado Graba(const QString& Ruta, const QByteArray& Bytes);
    // Gives `Desde` the name `Hasta`, replacing a file of that name.
    static Resultado Renombra(const QString& Desde, const QString& Hasta);
    // Removes the file; one already absent counts as removed.
    static Resultado Borra(const QString& Ruta);

    // The reason of a system error number, for the operator.
    static QString Motivo(int Numero);
};
