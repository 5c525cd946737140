#pragma once
// A run-time error as the program's routines trap it: number, description and
// source, like the runtime's Err object. Program code throws it where the
// suite's runtime would raise an error, and error dialogs show it.

#include <QString>
#include <QByteArray>
#include <exception>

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
    // The read was left at the lock box of a database another program holds: the operator
    // answered there, so the action it belongs to ends without a box of its own.
    bool DejadaEnBloqueo = false;
    // A read made inside an action (`LecturasDeAccion`) failed, and its box was shown where it
    // failed: no handler goes past it with an empty value nor shows it again; it reaches the
    // action's one place, which ends the action with nothing stored from it.
    bool LecturaFallida = false;

    const char* what() const noexcept override;

    // The runtime's own wording of a standard error number ("" for others).
    static QString DescripcionEstandar(long numero);
    // Any other exception as a run-time error (number 51, its text as description).
    static ErrVB desde(const std::exception& e);

private:
    mutable QByteArray mWhat;
};
