/*
 * Keeps, per order keyed trimmed and upper-cased, the groups of lines a detail load read, with
 * rows sharing a group key summed, and whether that order's read finished. DeOrden hands out only
 * the groups of an order marked complete.
 */
#include "posting/LineasCargadas.h"

#include "platform/AdoRecordset.h"
#include "platform/Utilidades.h"
#include "posting/ScriptRecepcion.h"

QString LineasCargadas::Clave(const QString& orden)
{
    return orden.trimmed().toUpper();
}

void LineasCargadas::Empieza(const QString& orden, const QString& cuenta)
{
    Orden o;
    o.cuenta = cuenta;
    // insert replaces any earlier entry, so a new Empieza drops the order's groups and its
    // completed mark.
    mOrdenes.insert(Clave(orden), o);
}

std::optional<QString> LineasCargadas::Cuenta(const QString& orden) const
{
    const auto o = mOrdenes.constFind(Clave(orden));
    if (o == mOrdenes.constEnd())
        return std::nullopt;
    return o->cuenta;
}

void LineasCargadas::Anota(const QString& orden, const AdoRecordset& rs)
{
    Grupo& g = mOrdenes[Clave(orden)].grupos[ScriptRecepcion::ClaveLineaOrden(rs)];
    const Grupo fila = DeFila(rs);
    // Rows of one key read as one: the database groups them so.
    if (g.lineas == 0) {
        // A group whose first row carried 0 lines is replaced whole by the next row.
        g = fila;
        return;
    }
    g.lineas += fila.lineas;
    // An empty sum converts to 0.0, so adding it to another sum gives that sum.
    g.cantidad = Suma(g.cantidad.toDouble() + fila.cantidad.toDouble());
    g.recepcionado = Suma(g.recepcionado.toDouble() + fila.recepcionado.toDouble());
}

void LineasCargadas::Completa(const QString& orden)
{
    mOrdenes[Clave(orden)].completa = true;
}

const LineasCargadas::Grupos* LineasCargadas::DeOrden(const QString& orden) const
{
    const auto o = mOrdenes.constFind(Clave(orden));
    return o == mOrdenes.constEnd() || !o->completa ? nullptr : &o->grupos;
}

LineasCargadas::Grupo LineasCargadas::DeFila(const AdoRecordset& rs)
{
    Grupo g;
    g.lineas = Utilidades::NzTexto(rs.Valor(QStringLiteral("LINEAS"))).toLongLong();
    g.cantidad = Suma(rs.Valor(QStringLiteral("CANTIDAD")));
    g.recepcionado = Suma(rs.Valor(QStringLiteral("RECEPCIONADO")));
    return g;
}

QString LineasCargadas::Suma(const QVariant& valor)
{
    if (valor.isNull())
        return QString();
    bool ok = false;
    const double d = valor.toDouble(&ok);
    // A value that does not convert to a number is kept as trimmed text. At 15 significant digits,
    // 0.1 + 0.2 prints as 0.3.
    return ok ? QString::number(d, 'g', 15) : valor.toString().trimmed();
}
