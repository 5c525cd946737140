/*
 * Common-dialog settings turned into calls on the current Operador: the file dialogs receive a
 * title, a starting path built from InitDir and FileName, and a Qt-style filter, and the chosen
 * path lands in FileName. An empty answer means cancelled and throws only when CancelError is set.
 * The printer is created on first use and kept for later calls.
 */
#include "platform/DialogoComun.h"

#include "platform/ErrVB.h"
#include "platform/Operador.h"

#include <QFileInfo>
#include <QPrinter>
#include <QStringList>

DialogoComun::DialogoComun() = default;
DialogoComun::~DialogoComun() = default;

QString DialogoComun::FiltroQt(const QString& filtro)
{
    // Pairs of description and pattern; "Texto|*.txt;*.csv" becomes "Texto (*.txt *.csv)".
    const QStringList partes = filtro.split(QChar('|'));
    QStringList salida;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        QString descripcion = partes[i].trimmed();
        QString patron = partes[i + 1].trimmed();
        patron.replace(QChar(';'), QChar(' '));
        if (descripcion.isEmpty())
            descripcion = patron;
        salida << QStringLiteral("%1 (%2)").arg(descripcion, patron);
    }
    // A filter with no "|" at all passes through as one entry; an unpaired trailing piece after
    // pairs is dropped.
    if (partes.size() % 2 == 1 && !partes.last().trimmed().isEmpty() && partes.size() == 1)
        salida << partes.last().trimmed();
    return salida.join(QStringLiteral(";;"));
}

QString DialogoComun::carpetaInicial() const
{
    // An absolute FileName is used alone; otherwise a relative one is joined under InitDir.
    if (!FileName.isEmpty() && QFileInfo(FileName).isAbsolute())
        return FileName;
    if (!InitDir.isEmpty())
        return FileName.isEmpty() ? InitDir : InitDir + QChar('/') + FileName;
    return FileName;
}

bool DialogoComun::tomaArchivo(const QString& ruta)
{
    // An empty path is the dialog's cancel; FileName keeps its previous value.
    if (ruta.isEmpty()) {
        if (CancelError)
            throw ErrVB(ErrVB::CancelarElegido);
        return false;
    }
    FileName = ruta;
    return true;
}

bool DialogoComun::ShowOpen()
{
    return tomaArchivo(Operador::actual().ArchivoAbrir(DialogTitle, carpetaInicial(), FiltroQt(Filter)));
}

bool DialogoComun::ShowSave()
{
    return tomaArchivo(Operador::actual().ArchivoGuardar(DialogTitle, carpetaInicial(), FiltroQt(Filter)));
}

QPrinter& DialogoComun::Impresora()
{
    // Created once, so settings chosen in the print dialog stay for later prints.
    if (!mImpresora)
        mImpresora = std::make_unique<QPrinter>();
    return *mImpresora;
}

bool DialogoComun::MuestraImpresora()
{
    mOpcionImpresion = Operador::actual().Impresora(Impresora());
    return mOpcionImpresion;
}
