/*
 * Handles the suite's "@Key=value;" parameter string. Valor finds the value of one key, Lee fills
 * the public fields through it, and Escribe builds a string in the suite's own form that Valor
 * reads back because it ignores case.
 */
#include "startup/CadenaParametros.h"

namespace {
// VB's Trim: blanks only, not tabs or line ends.
QString recortaBlancos(const QString& s)
{
    // For example, "  3 \t" gives "3 \t": the tab stops the trimming from the right.
    int i = 0, j = s.size();
    while (i < j && s.at(i) == QLatin1Char(' '))
        ++i;
    while (j > i && s.at(j - 1) == QLatin1Char(' '))
        --j;
    return s.mid(i, j - i);
}
} // namespace

QString CadenaParametros::Valor(const QString& texto, const QString& clave, bool* hallada)
{
    // An empty key is found at position 0, so it sets hallada to true yet returns an empty value.
    const int pos = texto.indexOf(clave, 0, Qt::CaseInsensitive);
    if (hallada)
        *hallada = pos >= 0;
    if (pos < 0 || clave.isEmpty())
        return QString();
    const int desde = pos + clave.size();
    // The search starts after the key. "@Caja = 3 ;x" gives " = 3 ", which becomes "3" once the
    // "=" is removed and the blanks are trimmed.
    const int fin = texto.indexOf(QLatin1Char(';'), desde);
    QString crudo;
    if (fin >= 0)
        crudo = texto.mid(desde, fin - desde);
    else if (clave.compare(QLatin1String("@ParametroAdicional"), Qt::CaseInsensitive) == 0)
        crudo = texto.mid(desde, clave.size());
    else
        return QString();
    // An "=" inside the value goes too, so "a=b" reads as "ab".
    crudo.remove(QLatin1Char('='));
    return recortaBlancos(crudo);
}

void CadenaParametros::Lee(const QString& texto)
{
    mTexto = texto;
    ParametroAdicional = Valor(texto, QStringLiteral("@ParametroAdicional"));
    Menu = Valor(texto, QStringLiteral("@Menu"));
    Server = Valor(texto, QStringLiteral("@Server"));
    DbName = Valor(texto, QStringLiteral("@DbName"));
    // "@Usuario" also matches the start of "@UsuarioLogeado", so whichever comes first in the text
    // gives Usuario.
    Usuario = Valor(texto, QStringLiteral("@Usuario"));
    Password = Valor(texto, QStringLiteral("@Password"));
    UsuarioLogeado = Valor(texto, QStringLiteral("@UsuarioLogeado"));
    bool hayCaja = false;
    Caja = Valor(texto, QStringLiteral("@Caja"), &hayCaja);
    // The default applies only when the key is absent. A key with no ";" after it leaves Caja
    // empty.
    if (!hayCaja)
        Caja = QStringLiteral("1");
}

QString CadenaParametros::Escribe(const QString& servidor, const QString& dbName, const QString& usuario,
                                  const QString& password, const QString& parametroAdicional,
                                  const QString& usuarioLogeado, const QString& caja)
{
    return QStringLiteral(" ; @server=") + servidor + QStringLiteral("; @dbname=") + dbName
        + QStringLiteral("; @usuario=") + usuario + QStringLiteral("; @Password=") + password
        + QStringLiteral("; @ParametroAdicional=") + parametroAdicional + QStringLiteral("; ")
        + QLatin1String(MarcaSuite) + QStringLiteral(" ; @UsuarioLogeado = ") + usuarioLogeado
        + QStringLiteral("; @Caja=") + caja + QStringLiteral(";");
}
