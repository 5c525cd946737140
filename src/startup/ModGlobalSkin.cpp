// ModGlobal: a window's skin and icon.
#include "startup/ModGlobal.h"
#include "startup/ModGlobalInterno.h"

#include "platform/Equipo.h"
#include "platform/Operador.h"
#include "startup/SkinVentana.h"

#include <QFileInfo>
#include <QIcon>
#include <QWidget>

namespace ModGlobal {
using namespace interno;

// =====================================================================
// Skin and icon
// =====================================================================
void CargarSkin(QWidget& Formulario)
{
    // The section joins the Windows user and the database name, both upper-cased, then "Styles";
    // user op1 on database Ventas reads section "OP1_VENTASStyles", so each user keeps a style per
    // database.
    const QString seccion = Equipo::UsuarioWindows().toUpper() + QLatin1Char('_') + gDB().gDBName.toUpper()
        + QStringLiteral("Styles");
    // The number is rounded with halves to even ("2.5" gives 2), and a missing key gives 4. A
    // value outside the 16-bit range becomes 0, which SkinVentana treats as its default set.
    gEstiloSkin = entero16(numeroIni(QStringLiteral("rt520kx.ini"), seccion, QStringLiteral("Styles"),
                                     QStringLiteral("4")));
    SkinVentana::Aplica(Formulario, gEstiloSkin, CarpetaConBarra());
}

void SetearIconoForm(QWidget& Formulario)
{
    // The embedded icon is tried first; one that is null or reports no sizes is not set.
    ignora([&] {
        const QIcon icono(QStringLiteral(":/ICONDORVANE"));
        if (!icono.isNull() && !icono.availableSizes().isEmpty())
            Formulario.setWindowIcon(icono);
    });
    // A dorvane.ico file, relative to the current directory, is used only when no icon is set yet.
    ignora([&] {
        if (Formulario.windowIcon().isNull() && QFileInfo::exists(QStringLiteral("dorvane.ico")))
            Formulario.setWindowIcon(QIcon(QStringLiteral("dorvane.ico")));
    });
    // The main MDI window, matched by class name or by object name without regard to case, stops
    // here and gets no toolbar style and no event processing.
    if (Formulario.metaObject()->className() == QByteArray("FRMMDI")
        || Formulario.objectName().compare(QStringLiteral("FRMMDI"), Qt::CaseInsensitive) == 0)
        return;
    // Each named child that exposes a StyleBar property gets the flat-toolbar setting; each runs
    // under its own ignora, so one failure leaves the others unaffected.
    for (const char* nombre : {"UtilMir1", "TBarRep1", "Util0011"}) {
        ignora([&] {
            QObject* control = Formulario.findChild<QObject*>(QLatin1String(nombre));
            if (control && control->metaObject()->indexOfProperty("StyleBar") >= 0)
                control->setProperty("StyleBar", gFlatToolbars);
        });
    }
    // Lets pending events, such as repaints after the icon change, run now; a failure here is
    // passed over.
    ignora([] { Operador::actual().ProcesaEventos(); });
}

} // namespace ModGlobal
