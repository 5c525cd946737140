// ModGlobal: the lookups' mask file "consultas.dvk" the start-up writes when
// it is missing.
#include "startup/ModGlobal.h"
#include "startup/ModGlobalInterno.h"

#include "lookup/Lib_ClsCons3.h"
#include "platform/ArchivoEnDisco.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace ModGlobal {
using namespace interno;

// =====================================================================
// Lookup masks
// =====================================================================
void CrearMascarasConsultas()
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
    constexpr int kLargo = 1202;
    auto campo = [](const QString& t, int ancho) {
        QByteArray b = vb::AAnsi(t).left(ancho);
        return b + QByteArray(ancho - b.size(), ' ');
    };

    const QString ruta = gConsultas().gRutaMascaraConsultas;
    // The file is read as good whenever it stands: it comes into place whole or
    // not at all (written apart, synced, then named), so that a start that
    // could not write it tells so and the next one writes it again.
    auto falla = [&](const QString& motivo) {
        return ErrVB(ErrVB::PermisoDenegado,
                     QStringLiteral("No se pudo escribir el archivo de consultas %1: %2. No quedó grabado; se volverá "
                                    "a crear en el próximo inicio del programa.")
                         .arg(QDir::toNativeSeparators(ruta), motivo),
                     QStringLiteral("CrearMascarasConsultas"));
    };
    // Records already in a file of that name stay first (whole records only).
    QByteArray bytes;
    const bool habia = QFileInfo(ruta).isFile();
    if (habia) {
        QFile actual(ruta);
        if (!actual.open(QIODevice::ReadOnly)) {
            const int numero = errno;
            throw falla(ArchivoEnDisco::Motivo(actual, numero, true));
        }
        bytes = actual.readAll();
        if (actual.error() != QFileDevice::NoError) {
            const int numero = errno;
            throw falla(ArchivoEnDisco::Motivo(actual, numero, true));
        }
        bytes.truncate(bytes.size() / kLargo * kLargo);
    }
    for (const Mascara& m : kMascaras)
        bytes += campo(Trim(QLatin1String(m.titulo)), 100) + campo(QLatin1String(m.tabla), 100)
            + campo(Trim(QLatin1String(m.campos)), 500) + campo(QString(), 500) + QByteArray("\r\n");

    const QString aparte = ruta + QStringLiteral(".%1.nuevo").arg(QCoreApplication::applicationPid());
    ArchivoEnDisco::Resultado r = ArchivoEnDisco::Graba(aparte, bytes);
    if (r.ok())
        r = habia ? ArchivoEnDisco::Renombra(aparte, ruta) : ArchivoEnDisco::Mueve(aparte, ruta);
    if (!r.ok()) {
        ArchivoEnDisco::Borra(aparte);
        // Another start of the program wrote it meanwhile: the file is there, whole.
        if (!(r.numero == EEXIST && !habia && QFileInfo(ruta).isFile()))
            throw falla(r.Motivo());
        return;
    }
    ArchivoEnDisco::SincronizaCarpeta(QFileInfo(ruta).absolutePath());
}

} // namespace ModGlobal
