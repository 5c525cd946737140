#pragma once
// A run-time error as the program's routines trap it: number, description and
// source, like the runtime's Err object. Program code throws it where the
// suite's runtime would raise an error, and error dialogs show it.

#include <QString>
#include <QByteArray>
#include <exception>

// Why a read of the data layer or of the settings failed, told by the failure itself: set where
// its box was shown (the lock's box, the error box), never guessed afterwards from the connection.
enum class MotivoLectura : unsigned char {
    Ninguno,  // not a failed read: an error of the routine itself
    Bloqueo,  // the database another program holds, left at the lock's box (the operator answered there)
    Enlace,   // the link to the server (or to the database file) was lost
    Disco,    // the disk failed or is full
    Otro,     // any other failure of the read
};

// What kind of failure of the program itself an exception of the C++ library stood for (`ErrVB::desde`):
// the box says it in Spanish by its kind; the library's own words go to DVERR.LOG, never to a box.
enum class FallaInterna : unsigned char {
    Ninguna,     // an error of the runtime's kind, raised as an `ErrVB`
    SinMemoria,  // the program ran out of memory (std::bad_alloc)
    Otra,        // any other exception, or one of no known type
};

class ErrVB : public std::exception {
public:
    // The error numbers the program tests or raises.
    enum Numero : long {
        LlamadaNoValida = 5,          // invalid procedure call or argument
        Desbordamiento = 6,           // overflow
        SubindiceFueraDeIntervalo = 9,
        DivisionPorCero = 11,
        TiposNoCoinciden = 13,        // type mismatch
        ErrorInterno = 51,
        NombreArchivoIncorrecto = 52,
        ArchivoNoEncontrado = 53,
        ArchivoYaAbierto = 55,
        EntradaMasAllaDelFinal = 62,
        PermisoDenegado = 70,
        AccesoRutaArchivo = 75,
        RutaNoEncontrada = 76,
        ObjetoNoEstablecido = 91,     // object variable not set
        UsoNoValidoDeNull = 94,
        ElementoNoEncontrado = 3265,  // item not found in the collection
        SinRegistroActual = 3021,     // BOF or EOF, no current record
        OperacionNoPermitida = 3219,  // operation not allowed in this context
        ObjetoCerrado = 3704,         // operation not allowed when the object is closed
        ConexionNoValida = 3709,
        ObjetoAbierto = 3705,
        CancelarElegido = 32755,      // a common dialog was cancelled
    };

    ErrVB() = default;
    explicit ErrVB(long Number, const QString& Description = QString(), const QString& Source = QString());

    long Number = 0;
    QString Description;
    QString Source;
    // Running the failed step again cannot get past it (a transaction lost with its link: only
    // ending the transaction does), so its box offers no Retry.
    bool SinReintento = false;
    // Why the read failed (`Ninguno` for an error that is no failed read).
    MotivoLectura Motivo = MotivoLectura::Ninguno;
    // The kind of internal failure it stands for (`Ninguna` for an error raised as an `ErrVB`).
    FallaInterna Interna = FallaInterna::Ninguna;
    // A read made inside an action (`LecturasDeAccion`) failed, and its box was shown where it
    // failed: no handler goes past it with an empty value nor shows it again; it reaches the
    // action's one place, which ends the action with nothing stored from it.
    bool Dicha = false;

    // Left at the lock's box: the operator answered there.
    bool EnBloqueo() const { return Motivo == MotivoLectura::Bloqueo; }
    // The operator already saw a box for it (the lock's, or the one where it failed): nobody
    // shows another one.
    bool YaDicha() const { return Dicha || EnBloqueo(); }
    // The same failure with its reason.
    ErrVB ConMotivo(MotivoLectura motivo) const
    {
        ErrVB e = *this;
        e.Motivo = motivo;
        return e;
    }

    const char* what() const noexcept override;

    // The runtime's own wording of a standard error number ("" for others).
    static QString DescripcionEstandar(long numero);
    // Any other exception as a run-time error: number 51, the Spanish sentence of its kind as description
    // (`Interna`); the library's words (`what()`, with the exception's type) are appended to DVERR.LOG of
    // the program folder as it is converted, beside that sentence. An `ErrVB` comes back as it is.
    static ErrVB desde(const std::exception& e);
    // The same for a failure of that kind whose words are `detalle` (an exception of no known type).
    static ErrVB DeFallaInterna(FallaInterna tipo, const QString& detalle);
    // What the operator reads of an internal failure of that kind: what happened and what to do.
    static QString DescripcionInterna(FallaInterna tipo);

private:
    mutable QByteArray mWhat;
};
