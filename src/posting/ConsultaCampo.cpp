#include "posting/ConsultaCampo.h"

#include "platform/CajaTexto.h"
#include "platform/ConfiguracionRegional.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/ContextoRecepcion.h"
#include "startup/ModGlobal.h"

namespace {
bool Es(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}
} // namespace

QString ConsultaCampo::SentenciaOrdenes()
{
    QString top = vb::Trim(ModGlobal::gTopDefault);
    long long n = Utilidades::ALong(top);
    if (top.isEmpty() || n <= 0)
        n = 1000;
    return QStringLiteral("SELECT TOP ") + QString::number(n)
           + QStringLiteral(" FECHA, TC, IDCOMPROBANTE, CUENTA FROM C_MV_CPTE  with(nolock) WHERE TC ='OC' ORDER BY "
                            "IDCOMPROBANTE DESC");
}

QString ConsultaCampo::Busca(const QString& sql, const QString& campo) const
{
    if (!Busqueda)
        return QString();
    try {
        return Busqueda(sql, campo);
    } catch (...) {
        return QString();
    }
}

void ConsultaCampo::CmdConsultar()
{
    CajaTexto* texto = *c.mTexto;
    if (!texto)
        return;
    const QString tag = texto->Tag();
    if (tag.isEmpty())
        return;
    if (Es(tag, "Fecha")) {
        Utilidades::Calendario(mFechaCalendario);
        // A calendar that gives back no date leaves the box as it was.
        if (vb::IsDate(mFechaCalendario))
            texto->setText(vb::Format(QVariant(vb::CDate(mFechaCalendario)),
                                      ConfiguracionRegional::actual().MascaraFechaCorta()));
    } else if (Es(tag, "V_TA_DEPOSITO")) {
        texto->setText(vb::Trim(Busca(QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("IDDEPOSITO"))));
    } else if (Es(tag, "MV_INVENTARIOS")) {
        texto->setText(vb::Trim(Busca(QStringLiteral("MV_INVENTARIOS"), QStringLiteral("IdInventario"))));
    } else if (Es(tag, "VT_PROVEEDORES")) {
        texto->setText(vb::Trim(Busca(QStringLiteral("VT_PROVEEDORES"), QStringLiteral("CODIGO"))));
    } else if (Es(tag, "V_TA_MotivoStock")) {
        texto->setText(vb::Trim(Busca(QStringLiteral("V_TA_MotivoStock"), QStringLiteral("IDMOTIVOSTOCK"))));
    } else if (Es(tag, "OC")) {
        const QString v = Busca(SentenciaOrdenes(), QStringLiteral("IDCOMPROBANTE"));
        if (!vb::Trim(v).isEmpty()) {
            c.setTexto(QStringLiteral("SUC"), v.mid(0, 4));
            c.setTexto(QStringLiteral("NRO"), v.mid(4, 8));
            c.setTexto(QStringLiteral("LTR"), v.mid(12, 1));
        }
    } else {
        return;
    }
    if (texto->objectName().compare(QLatin1String("txtfields"), Qt::CaseInsensitive) == 0 && c.TxtFields_KeyDown)
        c.TxtFields_KeyDown(texto->Index());
}
