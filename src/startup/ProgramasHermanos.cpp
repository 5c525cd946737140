/*
 * Keeps the three sibling program names and the business-unit list in one function-local static
 * that starts from the fixed defaults. Getters return copies, the Fija* calls overwrite one entry
 * each, and Restablece rebuilds them all. The Es* checks compare a name with the running
 * executable's name, ignoring case.
 */
#include "startup/ProgramasHermanos.h"

#include "startup/ModGlobal.h"

namespace {
const QString kPrimero = QStringLiteral("VLMREPARTO");
const QString kSegundo = QStringLiteral("VLMFACREM");
const QString kTercero = QStringLiteral("VLMPEDIDOS");
const QStringList kUnidadNegocio{QStringLiteral("VLMVENTAS"), QStringLiteral("VLMFACREM")};

struct Nombres {
    QString primero = kPrimero;
    QString segundo = kSegundo;
    QString tercero = kTercero;
    QStringList unidadNegocio = kUnidadNegocio;
};

Nombres& nombres()
{
    // Built on the first call, so every getter and setter sees the defaults until a Fija* call
    // changes them.
    static Nombres n;
    return n;
}
} // namespace

namespace ProgramasHermanos {

QString Primero() { return nombres().primero; }
QString Segundo() { return nombres().segundo; }
QString Tercero() { return nombres().tercero; }
QStringList UnidadNegocio() { return nombres().unidadNegocio; }

void FijaPrimero(const QString& nombre) { nombres().primero = nombre; }
void FijaSegundo(const QString& nombre) { nombres().segundo = nombre; }
void FijaTercero(const QString& nombre) { nombres().tercero = nombre; }
void FijaUnidadNegocio(const QStringList& lista) { nombres().unidadNegocio = lista; }
// Assigning a fresh Nombres copies the k* defaults back, which undoes every earlier Fija* call at
// once.
void Restablece() { nombres() = Nombres(); }

bool EsEste(const QString& nombre)
{
    // An empty name never matches, so FijaPrimero("") makes EsPrimero false even when the
    // executable name is empty too.
    return !nombre.isEmpty() && QString::compare(ModGlobal::NombreEjecutable(), nombre, Qt::CaseInsensitive) == 0;
}

bool EsPrimero() { return EsEste(Primero()); }
bool EsSegundo() { return EsEste(Segundo()); }
bool EsTercero() { return EsEste(Tercero()); }

bool ControlaUnidadNegocio()
{
    // Returns true on the first matching entry, and an empty list gives false; with the defaults,
    // running as VLMFACREM makes this true and EsSegundo true as well.
    for (const QString& n : UnidadNegocio())
        if (EsEste(n))
            return true;
    return false;
}

} // namespace ProgramasHermanos
