/*
 * Records where the detail grids' content came from: nothing, ticked orders, the collector import,
 * a saved report, or a report whose save is in doubt. The loading and reset calls set that origin.
 * NoSeGraba compares it with the orders ticked now to decide whether a save may post. Mensaje
 * turns each refusal into the operator's text.
 */
#include "posting/DetalleCargado.h"

void DetalleCargado::Vacia()
{
    mOrigen = Origen::Nada;
    mOrdenes.clear();
    mInforme.clear();
}

void DetalleCargado::CargaOrdenes(const QStringList& ordenes)
{
    // The orders are kept normalized, so the later comparison ignores case, spaces, order and
    // repeats.
    mOrigen = Origen::Ordenes;
    mOrdenes = Normaliza(ordenes);
    mInforme.clear();
}

void DetalleCargado::CargaColectora()
{
    mOrigen = Origen::Colectora;
    // A collector import keeps no orders, and NoSeGraba lets it post whatever is ticked.
    mOrdenes.clear();
    mInforme.clear();
}

void DetalleCargado::Graba(const QString& informe)
{
    // Only the origin and the report id change; the id feeds the messages' number.
    mOrigen = Origen::Grabado;
    mInforme = informe;
}

void DetalleCargado::Retiene(const QString& informe)
{
    mOrigen = Origen::Retenido;
    mInforme = informe;
}

QStringList DetalleCargado::Normaliza(const QStringList& ordenes)
{
    QStringList r;
    for (const QString& o : ordenes) {
        // Ids are trimmed and uppercased, and blanks dropped, so [" oc2", "OC1", "oc1 ", ""] gives
        // ["OC1", "OC2"].
        const QString t = o.trimmed().toUpper();
        if (!t.isEmpty())
            r << t;
    }
    r.sort();
    r.removeDuplicates();
    return r;
}

DetalleCargado::Motivo DetalleCargado::NoSeGraba(const QStringList& marcadas, bool viendo) const
{
    // A report being viewed is stored whatever its grids hold.
    if (viendo || mOrigen == Origen::Grabado)
        return Motivo::Grabado;
    if (mOrigen == Origen::Retenido)
        return Motivo::Incierto;
    switch (mOrigen) {
    case Origen::Nada:
        return Motivo::SinOrdenes;
    case Origen::Colectora:
        return Motivo::Ninguno;
    case Origen::Ordenes:
        // Ticks that differ from the loaded orders after normalizing refuse the save as other
        // orders.
        return Normaliza(marcadas) == mOrdenes ? Motivo::Ninguno : Motivo::OtrasOrdenes;
    case Origen::Grabado:
    case Origen::Retenido:
        break;
    }
    // Any origin value outside the switch is treated as already saved, which refuses the save.
    return Motivo::Grabado;
}

QString DetalleCargado::Mensaje(Motivo motivo, const QString& informe)
{
    switch (motivo) {
    case Motivo::Ninguno:
        // No refusal gives an empty message.
        return QString();
    case Motivo::SinOrdenes:
        return QStringLiteral("No hay Ordenes de Compra cargadas en el detalle.\r\n"
                              "Marque las órdenes en la lista (se llena con [F9] Cargar) y abra la solapa "
                              "\"Detalle por Orden de Compra\" antes de grabar.");
    case Motivo::OtrasOrdenes:
        return QStringLiteral("El detalle no corresponde a las Ordenes de Compra marcadas ahora en la lista: no se "
                              "graba.\r\nCancele la carga y vuelva a cargar las órdenes.");
    case Motivo::Grabado:
    case Motivo::Incierto:
        break;
    }
    // Only a saved or doubtful report reaches here; both name the report's number when it has one.
    const QString numero = NumeroEnTexto(informe);
    if (motivo == Motivo::Incierto)
        return QStringLiteral("No se sabe si el Informe de Recepción") + numero
            + QStringLiteral(" quedó grabado: puede estarlo, y este detalle no se graba otra vez.\r\n")
            + ComoSeguirIncierto(informe);
    return QStringLiteral("El Informe de Recepción") + numero
        + QStringLiteral(" ya está grabado: no se graba otra vez.\r\n"
                         "Pulse \"Cancelar\" (Esc) para dejarlo y empezar otro informe.");
}

QString DetalleCargado::ComoSeguirIncierto(const QString& informe)
{
    // Only what this window reaches: "Ver" on an order, and the report's number typed in the header.
    return QStringLiteral("Para saberlo, pulse \"Cancelar\" (Esc): \"Ver\", con la sucursal, el número y la letra "
                          "de una de sus órdenes, lista los informes de recepción de esa orden, y el número")
        + NumeroEnTexto(informe)
        + QStringLiteral(" escrito en el encabezado muestra el informe si quedó grabado. Compruebe que sea el suyo: "
                         "otro puesto pudo grabar otro informe con ese número. Si no está, vuelva a cargar las "
                         "órdenes: sus pendientes mostrarán lo que falta recibir.");
}

QString DetalleCargado::NumeroEnTexto(const QString& informe)
{
    const QString id = informe.trimmed();
    // Only a trimmed id of exactly 13 characters is shown, with a leading space. Any other id
    // gives "", so the sentence reads on without a number.
    return id.size() == 13 ? QLatin1Char(' ') + NumeroVisible(id) : QString();
}

QString DetalleCargado::NumeroVisible(const QString& id)
{
    // For "000100000123A" this gives "0001-00000123-A".
    return id.mid(0, 4) + QLatin1Char('-') + id.mid(4, 8) + QLatin1Char('-') + id.mid(12);
}

QString DetalleCargado::QuedoGrabado(const QString& informe)
{
    return QStringLiteral("El Informe de Recepción") + NumeroEnTexto(informe) + QStringLiteral(" quedó grabado.");
}

QString DetalleCargado::SigueEnBlanco()
{
    return QStringLiteral("La ventana pasa a un informe nuevo; si su número o su depósito quedan vacíos, pulse "
                          "\"Nuevo\" para leerlos.");
}
