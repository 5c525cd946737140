/*
 * Builds the program's run-time errors. A number given without words takes the runtime's standard
 * Spanish description. Any other C++ exception becomes error 51 with a Spanish sentence chosen by
 * its kind, while DeFallaInterna appends the library's own words, with the exception's type, to
 * DVERR.LOG in the program folder. Logging swallows its own failures, so a conversion made while
 * memory is short still yields an error.
 */
#include "platform/ErrVB.h"

#include "platform/ArchivoEnDisco.h"
#include "platform/CarpetaPrograma.h"
#include "platform/VB.h"

#include <QDateTime>

#include <cstdlib>
#include <cxxabi.h>
#include <new>
#include <typeinfo>

namespace {
// The exception's type as written in code ("std::out_of_range"), for support.
QString NombreDeTipo(const std::exception& e)
{
    // typeid names are mangled; __cxa_demangle returns a malloc'ed readable name, or null with a
    // nonzero estado, and then the raw name is kept. std::free(nullptr) does nothing, so freeing
    // unconditionally is fine.
    const char* crudo = typeid(e).name();
    int estado = 0;
    char* legible = abi::__cxa_demangle(crudo, nullptr, nullptr, &estado);
    const QString nombre = QString::fromLatin1(legible && estado == 0 ? legible : crudo);
    std::free(legible);
    return nombre;
}

// The library's words beside what the operator reads, in DVERR.LOG of the program folder. The log
// never stops what failed (memory may be short as it is written).
void Anota(const QString& mensaje, const QString& detalle)
{
    // Any exception from building the line or appending it is dropped, because the caller is
    // already reporting a failure and must still get its ErrVB.
    try {
        const QDateTime ahora = QDateTime::currentDateTime();
        const QString linea = ahora.toString(QStringLiteral("MM-dd-yyyy")) + u' '
            + ahora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: - Mensaje ") + mensaje
            + QStringLiteral(" Detalle: ") + detalle.trimmed() + QStringLiteral(" Respondió : \r\n");
        ArchivoEnDisco::Agrega(CarpetaPrograma::Ruta() + QStringLiteral("/DVERR.LOG"), vb::AAnsi(linea), false);
    } catch (...) {
    }
}
} // namespace

// An empty description takes the number's standard wording, e.g. ErrVB(53) reads "No se ha
// encontrado el archivo"; an unlisted number keeps an empty one.
ErrVB::ErrVB(long number, const QString& description, const QString& source)
    : Number(number), Description(description.isEmpty() ? DescripcionEstandar(number) : description), Source(source)
{
}

// Rebuilt into the mutable mWhat on each call, so the pointer lives until the next call or the
// object's end; number 11 gives "(11) División por cero".
const char* ErrVB::what() const noexcept
{
    mWhat = QStringLiteral("(%1) %2").arg(Number).arg(Description).toUtf8();
    return mWhat.constData();
}

QString ErrVB::DescripcionEstandar(long numero)
{
    switch (numero) {
    case LlamadaNoValida: return QStringLiteral("Llamada a procedimiento o argumento no válidos");
    case Desbordamiento: return QStringLiteral("Desbordamiento");
    case SubindiceFueraDeIntervalo: return QStringLiteral("El subíndice está fuera del intervalo");
    case DivisionPorCero: return QStringLiteral("División por cero");
    case TiposNoCoinciden: return QStringLiteral("No coinciden los tipos");
    case ErrorInterno: return QStringLiteral("Error interno");
    case NombreArchivoIncorrecto: return QStringLiteral("Nombre o número de archivo incorrecto");
    case ArchivoNoEncontrado: return QStringLiteral("No se ha encontrado el archivo");
    case ArchivoYaAbierto: return QStringLiteral("El archivo ya está abierto");
    case EntradaMasAllaDelFinal: return QStringLiteral("La entrada pasó del final del archivo");
    case PermisoDenegado: return QStringLiteral("Permiso denegado");
    case AccesoRutaArchivo: return QStringLiteral("Error de acceso a la ruta o el archivo");
    case RutaNoEncontrada: return QStringLiteral("No se ha encontrado la ruta de acceso");
    case ObjetoNoEstablecido:
        return QStringLiteral("Variable de tipo Object o la variable de bloque With no está establecida");
    case UsoNoValidoDeNull: return QStringLiteral("Uso no válido de Null");
    case SinRegistroActual:
        return QStringLiteral("BOF o EOF es True, o el actual registro se eliminó; la operación solicitada "
                              "requiere un registro actual.");
    case OperacionNoPermitida: return QStringLiteral("Operación no permitida en este contexto.");
    case ElementoNoEncontrado:
        return QStringLiteral("No se encontró el elemento en la colección que corresponde con el nombre o el "
                              "ordinal pedido.");
    case ObjetoCerrado: return QStringLiteral("Operación no permitida si el objeto está cerrado.");
    case ObjetoAbierto: return QStringLiteral("Operación no permitida si el objeto está abierto.");
    case ConexionNoValida:
        return QStringLiteral("La conexión no se puede usar para realizar esta operación. Está cerrada o no es "
                              "válida en este contexto.");
    case CancelarElegido: return QStringLiteral("Se eligió Cancelar.");
    default: return QString();
    }
}

QString ErrVB::DescripcionInterna(FallaInterna tipo)
{
    switch (tipo) {
    case FallaInterna::SinMemoria:
        return QStringLiteral("El programa se quedó sin memoria y la operación no terminó. Cierre otros programas y "
                              "vuelva a intentarla.");
    case FallaInterna::Ninguna:
    case FallaInterna::Otra:
        break;
    }
    // Nobody here knows how far the operation went: the operator is asked to look, not told.
    return QStringLiteral("Una falla interna del programa detuvo la operación antes de terminarla: revise si algo de "
                          "ella quedó grabado antes de repetirla. Avise al soporte: el detalle quedó en DVERR.LOG.");
}

ErrVB ErrVB::DeFallaInterna(FallaInterna tipo, const QString& detalle)
{
    // Ninguna marks errors raised as ErrVB, so an internal failure is never left with it.
    if (tipo == FallaInterna::Ninguna)
        tipo = FallaInterna::Otra;
    ErrVB err(ErrorInterno, DescripcionInterna(tipo));
    err.Interna = tipo;
    // Logged here at conversion, one line per call, whether or not the returned error is ever
    // shown.
    Anota(err.Description, detalle);
    return err;
}

ErrVB ErrVB::desde(const std::exception& e)
{
    // An ErrVB comes back unchanged, with its motive and flags, and nothing is logged.
    if (auto* vb = dynamic_cast<const ErrVB*>(&e))
        return *vb;
    // std::bad_alloc and types derived from it map to SinMemoria.
    const FallaInterna tipo =
        dynamic_cast<const std::bad_alloc*>(&e) ? FallaInterna::SinMemoria : FallaInterna::Otra;
    QString detalle;
    // Building the detail allocates and may throw when memory is short; then it stays empty and
    // the error is still produced.
    try {
        detalle = NombreDeTipo(e) + QStringLiteral(": ") + QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return DeFallaInterna(tipo, detalle);
}
