/*
 * Runs the lookup for the header box that has the focus. By the box's Tag it opens the calendar,
 * the latest orders or a table's list, and writes what was chosen into the box or boxes. It then
 * commits a header box through the window's Enter handler. Every header box and both labels are
 * copied first, so a commit whose reads fail can be put back as if nothing was chosen.
 */
#include "posting/ConsultaCampo.h"

#include "platform/CajaTexto.h"
#include "platform/ConfiguracionRegional.h"
#include "platform/Lectura.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/ContextoRecepcion.h"
#include "startup/ModGlobal.h"

#include <QLabel>

#include <algorithm>
#include <iterator>

namespace {
// Case-insensitive match of a Tag against a Latin-1 literal; every Tag test goes through it.
bool Es(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}
} // namespace

QString ConsultaCampo::SentenciaOrdenes()
{
    // The row count comes from gTopDefault; when that is blank or gives zero or less, 1000 is
    // used, so "250" gives TOP 250.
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
    // With no installed Buscador, or one that throws, the lookup counts as closed: "" makes the
    // caller change nothing.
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
    // A box with no Tag has no lookup.
    const QString tag = texto->Tag();
    if (tag.isEmpty())
        return;
    // A lookup closed without a choice changes nothing: the box keeps its
    // value and its label, and is not validated again.
    QStringList antes;
    for (CajaTexto* caja : c.TxtFields)
        antes << caja->Text();
    const QString proveedor = c.lblProv ? c.lblProv->text() : QString();
    const QString deposito = c.LblDescDeposito ? c.LblDescDeposito->text() : QString();
    if (Es(tag, "Fecha")) {
        Utilidades::Calendario(mFechaCalendario);
        if (!vb::IsDate(mFechaCalendario))
            return;
        texto->setText(vb::Format(QVariant(vb::CDate(mFechaCalendario)),
                                  ConfiguracionRegional::actual().MascaraFechaCorta()));
    } else if (Es(tag, "OC")) {
        const QString v = Busca(SentenciaOrdenes(), QStringLiteral("IDCOMPROBANTE"));
        // The chosen id is split by position: for "000100000123A", SUC gets "0001", NRO "00000123"
        // and LTR "A".
        if (vb::Trim(v).isEmpty())
            return;
        c.setTexto(QStringLiteral("SUC"), v.mid(0, 4));
        c.setTexto(QStringLiteral("NRO"), v.mid(4, 8));
        c.setTexto(QStringLiteral("LTR"), v.mid(12, 1));
    } else {
        // The table of each tag and the column it gives back.
        static const struct {
            const char* tag;
            const char* campo;
        } tablas[] = {
            {"V_TA_DEPOSITO", "IDDEPOSITO"},
            {"MV_INVENTARIOS", "IdInventario"},
            {"VT_PROVEEDORES", "CODIGO"},
            {"V_TA_MotivoStock", "IDMOTIVOSTOCK"},
        };
        const auto* t = std::find_if(std::begin(tablas), std::end(tablas), [&](const auto& t) { return Es(tag, t.tag); });
        if (t == std::end(tablas))
            return;
        // For these tags the table name itself is passed in place of a statement.
        const QString v = vb::Trim(Busca(QString::fromLatin1(t->tag), QString::fromLatin1(t->campo)));
        if (v.isEmpty())
            return;
        texto->setText(v);
    }
    // Only the header boxes are committed, and only once the window has installed its key handler.
    if (texto->objectName().compare(QLatin1String("txtfields"), Qt::CaseInsensitive) == 0 && c.TxtFields_KeyDown) {
        // A choice whose commit could not read (the supplier's or the depot's name) is not taken:
        // the boxes and their labels go back to what they held, as when the lookup is closed.
        const bool falloAntes = LecturasDeAccion::Fallo().has_value();
        const auto vuelve = [&] {
            if (falloAntes || !LecturasDeAccion::Fallo())
                return;
            for (int i = 0; i < c.TxtFields.size() && i < antes.size(); ++i)
                c.TxtFields[i]->setText(antes[i]);
            if (c.lblProv)
                c.lblProv->setText(proveedor);
            if (c.LblDescDeposito)
                c.LblDescDeposito->setText(deposito);
        };
        try {
            c.TxtFields_KeyDown(texto->Index());
        } catch (...) {
            vuelve();
            // The boxes are restored before the exception goes on to the caller.
            throw;
        }
        vuelve();
    }
}
