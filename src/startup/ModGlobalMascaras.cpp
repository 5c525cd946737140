// ModGlobal: the lookups' mask file "consultas.dvk" the start-up writes when
// it is missing.
#include "startup/ModGlobal.h"
#include "startup/ModGlobalInterno.h"

#include "lookup/Lib_ClsCons3.h"
#include "platform/ArchivoEnDisco.h"

#include <QDir>
#include <QFile>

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
    QFile f(ruta);
    if (!f.open(QIODevice::ReadWrite)) {
        const int numero = errno;
        throw ErrVB(ErrVB::AccesoRutaArchivo,
                    QStringLiteral("No se pudo crear el archivo de consultas %1: %2")
                        .arg(QDir::toNativeSeparators(ruta), ArchivoEnDisco::Motivo(f, numero)),
                    QStringLiteral("CrearMascarasConsultas"));
    }
    for (const Mascara& m : kMascaras) {
        QByteArray registro = campo(Trim(QLatin1String(m.titulo)), 100) + campo(QLatin1String(m.tabla), 100)
            + campo(Trim(QLatin1String(m.campos)), 500) + campo(QString(), 500) + QByteArray("\r\n");
        const qint64 numero = f.size() / kLargo;
        if (!f.seek(numero * kLargo) || f.write(registro) != kLargo) {
            const int error = errno;
            throw ErrVB(ErrVB::PermisoDenegado,
                        QStringLiteral("No se pudo escribir el archivo de consultas %1: %2")
                            .arg(QDir::toNativeSeparators(ruta), ArchivoEnDisco::Motivo(f, error)),
                        QStringLiteral("CrearMascarasConsultas"));
        }
    }
    f.close();
}

} // namespace ModGlobal
