// ModGlobal: the lookups' mask file "consultas.dvk" the start-up writes when
// it is missing.
#include "startup/ModGlobal.h"
#include "startup/ModGlobalInterno.h"

#include "lookup/Lib_ClsCons3.h"
#include "lookup/MascaraConsultas.h"
#include "platform/ArchivoAcotado.h"
#include "platform/ArchivoPropio.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace ModGlobal {
using namespace interno;

// =====================================================================
// Lookup masks
// =====================================================================
namespace {

// The eleven default masks, one record each.
QByteArray MascarasPorDefecto()
{
    struct Mascara {
        const char* titulo;
        const char* tabla;
        const char* campos;
    };
    static const Mascara kMascaras[] = {
        {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
        {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
        {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
        {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
        {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
        {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"},
        {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
        {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"},
        {"TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|"},
        {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"},
        {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"},
    };
    QByteArray bytes;
    for (const Mascara& m : kMascaras)
        bytes += MascaraConsultas::Registro({Trim(QLatin1String(m.titulo)), QLatin1String(m.tabla),
                                             Trim(QLatin1String(m.campos)), Trim(QString())});
    return bytes;
}

ErrVB Falla(const QString& ruta, const QString& motivo)
{
    return ErrVB(ErrVB::PermisoDenegado,
                 QStringLiteral("No se pudo escribir el archivo de consultas %1: %2. No quedó grabado; se volverá "
                                "a crear en el próximo inicio del programa.")
                     .arg(QDir::toNativeSeparators(ruta), motivo),
                 QStringLiteral("CrearMascarasConsultas"));
}

// Puts `bytes` under `ruta`: written whole apart, under a new name of its own
// (a name another process or user could foresee would let them plant a link
// there), synced, then named; over the file there (`reemplaza`) or only where
// nothing stands. The file comes into place whole or not at all, so that a
// start that could not write it tells so and the next one writes it again.
ArchivoEnDisco::Resultado Pone(const QString& ruta, const QByteArray& bytes, bool reemplaza)
{
    QString aparte;
    ArchivoEnDisco::Resultado r = ArchivoPropio::GrabaTemporal(ruta, bytes, aparte);
    if (r.ok())
        r = reemplaza ? ArchivoEnDisco::Renombra(aparte, ruta) : ArchivoEnDisco::Mueve(aparte, ruta);
    if (!r.ok()) {
        if (!aparte.isEmpty())
            ArchivoEnDisco::Borra(aparte);
        return r;
    }
    ArchivoEnDisco::SincronizaCarpeta(QFileInfo(ruta).absolutePath());
    return r;
}

} // namespace

// =====================================================================
// Lookup masks
// =====================================================================
void CrearMascarasSiFaltan()
{
    const QString ruta = gConsultas().gRutaMascaraConsultas;
    ArchivoEnDisco::Resultado r = Pone(ruta, MascarasPorDefecto(), false);
    if (r.numero == EEXIST) {
        // Another start of the program wrote it meanwhile: the file is there, whole.
        using Tipo = ArchivoEnDisco::Datos::Tipo;
        const Tipo tipo = ArchivoEnDisco::Examina(ruta).tipo;
        if (tipo == Tipo::Archivo)
            return;
        // What stands there instead is named.
        if (ArchivoEnDisco::Enlace(ruta))
            r.numero = ELOOP;
        else if (tipo != Tipo::Ninguno)
            r.numero = tipo == Tipo::Carpeta ? EISDIR : ENXIO;
    }
    if (!r.ok())
        throw Falla(ruta, ArchivoPropio::Motivo(r));
}

void CrearMascarasConsultas()
{
    const QString ruta = gConsultas().gRutaMascaraConsultas;
    if (!QFileInfo(ruta).isFile()) {
        CrearMascarasSiFaltan();
        return;
    }
    // Records already in the file stay first (whole records only); one
    // writer at a time, so that no other's records are lost or doubled.
    ArchivoPropio::Reserva reserva;
    ArchivoEnDisco::Resultado r = reserva.Toma(ruta);
    if (!r.ok())
        throw Falla(ruta, QStringLiteral("no se pudo reservar %1 (%2)")
                              .arg(QDir::toNativeSeparators(r.ruta), ArchivoPropio::Motivo(r)));
    const ArchivoAcotado::Lectura actual = ArchivoAcotado::Lee(ruta, MascaraConsultas::TamanoMaximo);
    if (!actual.leido())
        throw Falla(ruta, actual.Motivo(MascaraConsultas::TamanoMaximo));
    QByteArray bytes = actual.bytes;
    bytes.truncate(bytes.size() / RegistroMascara::Largo * RegistroMascara::Largo);
    r = Pone(ruta, bytes + MascarasPorDefecto(), true);
    if (!r.ok())
        throw Falla(ruta, ArchivoPropio::Motivo(r));
}

} // namespace ModGlobal
