// ModGlobal: starting a sibling program of the suite with this run's
// parameter string (MenuExes).
#include "startup/ModGlobal.h"
#include "startup/ModGlobalInterno.h"

#include "platform/Operador.h"
#include "startup/CadenaParametros.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace ModGlobal {
using namespace interno;

// =====================================================================
// Sibling programs
// =====================================================================
namespace {
// The program of a request and its own arguments. Only the request is split
// (quotes keep a blank inside an argument): the program folder, which may
// hold blanks, is joined to the program whole.
QStringList PartesDePedido(const QString& Exe)
{
    const bool rutaCompleta = Exe.contains(QLatin1Char('\\')) || Exe.contains(QLatin1Char('/'));
    const bool conShell = rutaCompleta || Exe.contains(QStringLiteral("SHELL"), Qt::CaseInsensitive);
    QStringList partes = QProcess::splitCommand(conShell ? Exe.mid(6) : Exe);
    if (!partes.isEmpty() && !rutaCompleta)
        partes.first().prepend(CarpetaConBarra());
    return partes;
}
} // namespace

QString ProgramaDePedido(const QString& Exe)
{
    const QStringList partes = PartesDePedido(Exe);
    return partes.isEmpty() ? QString() : partes.first();
}

void MenuExes(const QString& Exe, QString& ParametroAdicional, long long& PID)
{
    const int blanco = ParametroAdicional.indexOf(QLatin1Char(' '));
    if (blanco >= 0)
        ParametroAdicional = ParametroAdicional.mid(blanco + 1);

    DB_Dll& db = gDB();
    const QString S = CadenaParametros::Escribe(db.gServidor, db.gDBName, db.gUsuario, db.gUserPassWord,
                                                ParametroAdicional, gUsuarioLogeado, gCaja);
    // The program and its own arguments; the parameter string travels as one
    // argument, so no shell ever reads it.
    QStringList partes = PartesDePedido(Exe);
    const QString programa = partes.isEmpty() ? QString() : partes.takeFirst();
    partes << S;

    const bool sigue = paso(
        [&] {
            const QFileInfo info(programa);
            if (programa.isEmpty() || !info.exists() || info.isDir())
                throw ErrVB(ErrVB::ArchivoNoEncontrado,
                            QStringLiteral("No se encontró el programa %1").arg(QDir::toNativeSeparators(programa)),
                            NombreEjecutable());
            qint64 pid = 0;
            if (!QProcess::startDetached(programa, partes, info.absolutePath(), &pid))
                throw ErrVB(ErrVB::ArchivoNoEncontrado,
                            QStringLiteral("No se pudo iniciar el programa %1").arg(QDir::toNativeSeparators(programa)),
                            NombreEjecutable());
            PID = pid;
        },
        conManejoError(QStringLiteral("MenuExes")));
    if (sigue && PID == 0)
        Operador::actual().MsgBox(QStringLiteral("Opcion no Implementada!") + kCR
                                      + QStringLiteral("Comuniquese con su proveedor de sistemas"),
                                  vb::vbCritical, QStringLiteral("Atención"));
}

} // namespace ModGlobal
