#include "platform/ErrVB.h"

ErrVB::ErrVB(long number, const QString& description, const QString& source)
    : Number(number), Description(description.isEmpty() ? DescripcionEstandar(number) : description), Source(source)
{
}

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

ErrVB ErrVB::desde(const std::exception& e)
{
    if (auto* vb = dynamic_cast<const ErrVB*>(&e))
        return *vb;
    return ErrVB(ErrorInterno, QString::fromLocal8Bit(e.what()));
}
