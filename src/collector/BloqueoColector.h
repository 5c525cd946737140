#pragma once
// The collector's folder held by one program at a time, for the whole of the
// export's file phase and marking, and while the import reads a pair: two
// workstations may share the folder. The hold is the file
// "OCCABE.DAT.~velmora-en-uso~", created only where none stands, naming the
// workstation, the program and its start, and carrying the record lock of
// the file while the holder lives.
//
// A hold left by a program that no longer runs is taken over: on the same
// workstation (same boot) the record lock, or the program's number and start,
// tell; from another workstation the record lock where the shared folder
// carries it, else the file's age by the disk's own clock (the holder touches
// it at each step; one not touched for `VidaSinSenal` is taken for left
// behind: only a holder that can be neither read nor tested). A file that
// says nothing, its record lock free, was left by a program stopped before
// writing it; a link under the hold's name holds nothing. Who finds the
// folder held waits a moment, then gives up.
#include "platform/ArchivoEnDisco.h"

#include <QString>
#include <functional>

class BloqueoColector {
public:
    explicit BloqueoColector(const QString& Carpeta);
    ~BloqueoColector();
    BloqueoColector(const BloqueoColector&) = delete;
    BloqueoColector& operator=(const BloqueoColector&) = delete;

    enum class Estado { Tomada, EnUso, Fallo };
    struct Resultado {
        Estado estado = Estado::Fallo;
        QString quien;                     // EnUso: the workstation holding it
        ArchivoEnDisco::Resultado fallo;   // Fallo: the call that failed
        // Fallo: what stands under the hold's name is no holder's file (a
        // folder, a pipe, a device): no one can hold the folder until it goes.
        bool ajeno = false;
    };
    // Takes the folder, waiting a moment while another program holds it.
    Resultado Toma();
    bool Tomada() const { return mArchivo.abierto(); }
    // Still this program's (a holder judged left behind may have lost it);
    // touches the file, as a sign of life.
    bool Sigue();
    // Gives the folder up (only its own hold is removed).
    void Libera();
    // This hold's own mark: the export's temporary files carry it.
    const QString& Id() const { return mId; }

    // Who holds the folder now, for a program that cannot write it: empty
    // when no living program does.
    static QString Ocupante(const QString& Carpeta);

    static QString NombreArchivo() { return QStringLiteral("OCCABE.DAT.~velmora-en-uso~"); }
    // For the operator: what stands under the hold's name instead of a
    // holder's file, and what to do with it.
    static QString Ajeno(const QString& Carpeta);
    // A waiter makes `Intentos` attempts, `Espera` between two of them.
    static constexpr int Intentos = 20;
    static constexpr qint64 VidaSinSenal = 120;   // seconds
    // The pause between two attempts (100 ms; tests count instead).
    static inline std::function<void()> Espera;

    // What a hold's file says.
    struct Dueno {
        QString equipo;       // the workstation's name
        QString arranque;     // its boot: the same one is the same running workstation
        qint64 proceso = 0;
        QString inicio;       // the program's start, as the system counts it
        QString id;
        bool reservado = false;   // it took the record lock
        bool leido = false;       // the file said all of it
    };
    static Dueno Lee(const QByteArray& Contenido);

private:
    // `Ajeno`: something else than a file under the hold's name.
    enum class Juicio { Vivo, Abandonado, Desaparecido, Ajeno };
    Juicio Juzga(const QString& ruta, Dueno& dueno) const;
    // The rename that took it away (its failure, when it could not be).
    ArchivoEnDisco::Resultado QuitaAbandonado(const QString& ruta, const QString& idAbandonado);
    ArchivoEnDisco::Resultado Crea(const std::function<QByteArray(bool)>& contenido);

    QString mCarpeta;
    QString mRuta;
    QString mId;
    ArchivoEnDisco::Abierto mArchivo;
};
