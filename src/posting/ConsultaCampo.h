#pragma once
// The lookup of the field being edited: by the box's Tag, the calendar or
// the list of a table (suppliers, depots…), or the latest purchase orders for
// the three order boxes; once something is chosen the header box is committed
// as by Enter. Closed without a choice, it changes nothing.
#include <QString>
#include <functional>

class CajaTexto;
struct ContextoRecepcion;

class ConsultaCampo {
public:
    explicit ConsultaCampo(ContextoRecepcion& ctx) : c(ctx) {}

    // The list lookup: a full statement or a table name, the column to give
    // back; returns the chosen value ("" when the list is closed). The lookup
    // dialogs install it; until then every list counts as closed.
    using Buscador = std::function<QString(const QString& SQL, const QString& CampoDevuelto)>;
    static inline Buscador Busqueda;

    void CmdConsultar();

    // The order lookup's statement (n rows, newest id first).
    static QString SentenciaOrdenes();

    const QString& FechaCalendario() const { return mFechaCalendario; }

private:
    QString Busca(const QString& sql, const QString& campo) const;

    ContextoRecepcion& c;
    QString mFechaCalendario;
};
