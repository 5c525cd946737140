// Printing the receiving report shown in the header.
#include "reception/Frm_Velmora.h"

#include "data/DB_Dll.h"
#include "platform/CajaTexto.h"
#include "platform/DialogoComun.h"
#include "platform/MotorReporte.h"
#include "platform/Operador.h"
#include "reception/ReporteIROC.h"
#include "startup/ModGlobal.h"

namespace {
// A formula value between single quotes, every inner quote doubled.
QString Citado(const QString& valor)
{
    // For example, a'b becomes 'a''b'.
    return QLatin1Char('\'') + QString(valor).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}
} // namespace

void Frm_Velmora::ImprimeReporte()
{
    // Any answer but Yes leaves without touching the report engine.
    if (Operador::actual().MsgBox(QStringLiteral("¿Desea visualizar un reporte con la información Almacenada?"),
                                  vb::vbYesNo + vb::vbQuestion, QStringLiteral("ATENCIÓN"))
        != vb::vbYes)
        return;

    MotorReporte& motor = ModGlobal::gMotorReporte();
    motor.Reinicia(0);
    DialogoComun dialogo;
    dialogo.MuestraImpresora();
    // The dialog decides where the report goes: to the printer when its option is set, to the
    // screen otherwise.
    motor.Destino(dialogo.OpcionImpresion() ? MotorReporte::crImpresora : MotorReporte::crPantalla);

    const QString nombre = ModGlobal::Cfg(QStringLiteral("NOMBRE"));
    const QString calle = ModGlobal::Cfg(QStringLiteral("CALLE"));
    const QString numero = ModGlobal::Cfg(QStringLiteral("NUMERO"));
    const QString piso = ModGlobal::Cfg(QStringLiteral("PISO"));
    const QString localidad = ModGlobal::Cfg(QStringLiteral("LOCALIDAD"));
    const QString telefono = ModGlobal::Cfg(QStringLiteral("Telefono"));
    // Eight formulas, of which the last three are left empty.
    const QStringList formulas = {
        QStringLiteral("NombreEmpresa = ") + Citado(nombre),
        QStringLiteral("Direccion = ") + Citado(calle + QLatin1Char(' ') + numero + QLatin1Char(' ') + piso),
        QStringLiteral("Localidad = ") + Citado(localidad),
        QStringLiteral("Telefono = ") + Citado(telefono),
        QStringLiteral("Parametros = 'IR - Detallado por Ordenes de Compra'"),
        QString(), QString(), QString(),
    };

    auto texto = [this](const char* campo) {
        CajaTexto* c = Campo(QString::fromLatin1(campo));
        return c ? c->Text() : QString();
    };
    // The three header texts joined: "0001", "00000042" and "R" give "000100000042R". A missing
    // box adds nothing.
    const QString identidad = texto("SUCURSAL") + texto("NUMERO") + texto("LETRA");
    // Only stock rows of that voucher whose type is IR are printed.
    const QString seleccion = QStringLiteral("{v_mv_stock.Idcomprobante} =") + DB_Dll::SQLValue(identidad, QStringLiteral("'"))
        + QStringLiteral(" and {v_mv_stock.tc} = 'IR'");
    // The printer the operator chose in the dialog, not the system default.
    ReporteIROC::ConImpresora usa(dialogo.Impresora());
    motor.Ejecuta(QStringLiteral("IR-OC"), QStringList{QString()}, seleccion, ModGlobal::gCadenaDSN, formulas);
}

void Frm_Velmora::cmdReporte_Click()
{
    ImprimeReporte();
}
