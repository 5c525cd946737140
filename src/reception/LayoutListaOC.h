#pragma once
// The ten columns of the two order lists of the reception window (pending
// orders and orders held in the collector) and the filling of one item from
// a purchase-order row. The item's own text stays empty: its column holds
// only the check box.
#include <QHash>
#include <QString>

#include <array>

class AdoRecordset;
class ListItem;
class ListView;
class TandaItems;

class LayoutListaOC {
public:
    enum Columna : int {
        colCheck = 0, colTC = 1, colNumero = 2, colProveedor = 3, colRazonSocial = 4, colFecha = 5,
        colVencimiento = 6, colMotivo = 7, colConcepto = 8, colImporte = 9,
    };

    // A long listing updates its progress notice (and lets events run) on its
    // first order and then once every so many orders.
    static constexpr int OrdenesPorAviso = 256;

    // The pace of a long listing (a branch lists a hundred thousand orders): a
    // notice's update, and a turn of the event loop, cost more than an order,
    // so both come on the first order and then once every OrdenesPorAviso
    // orders (a stop still comes within milliseconds); the items built apart
    // join the list when they double it (a shown list lays every row out again
    // after each insertion).
    class Ritmo {
    public:
        explicit Ritmo(TandaItems& Tanda) : mTanda(Tanda) {}
        // Once per order examined. On its turn `Avisa` updates the notice and
        // answers whether the operator asked to stop; if not, `Sirve` serves
        // the event loop. True: the listing stops, every item built so far in
        // the list.
        template <class Avisa, class Sirve>
        bool Orden(Avisa&& avisa, Sirve&& sirve)
        {
            if (!Turno())
                return false;
            if (avisa()) {
                Detiene();
                return true;
            }
            sirve();
            return false;
        }

    private:
        bool Turno();
        void Detiene();
        TandaItems& mTanda;
        int mExaminadas = 0;
    };

    // Empties the list's columns and items and lays the ten columns out.
    static void ConfiguraColumnas(ListView& Lista);
    // Fills the item from the order row at the current position. Supplier
    // name: the order's own Nombre for the pending list, the supplier
    // master's for the viewing mode and the collector list.
    // `Vistos`: the names already looked up in this listing (orders share them).
    struct Vistos {
        // Texts already worked out, by the text they come from; hashing a text
        // costs more than comparing it with the last one, which neighbours often repeat.
        struct Textos {
            QHash<QString, QString> hechos;
            QString ultimo, ultimoHecho;
            bool hayUltimo = false;
        };
        Textos motivos;
        Textos razones;
        // Where each column the item shows sits in the listing's one recordset
        // (-1: not there), found on the first row.
        std::array<int, 9> columnas{};
        bool columnasHalladas = false;
        QHash<qint64, QString> fechas;      // dates as shown
        Textos importes;                    // amounts as shown
    };
    static void LlenaItem(ListItem& Item, const AdoRecordset& Orden, bool RazonSocialDelMaestro,
                          Vistos* Vistos = nullptr);

    // The pending list's title: the supplier chosen, with its name when it has
    // one; no supplier when none is chosen.
    static QString TituloPendientes(const QString& Proveedor, const QString& RazonSocial);
};
