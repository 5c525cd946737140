#pragma once
// Which line group of an order each row of a collector file stands for, when
// the export's tie cannot tell (a pair without a usable tie). Plain values
// in, one answer per row out: no database, no window.
//
// Without the tie a row is known only by what the export wrote of it that
// does not change afterwards: its code, the articles its bar code names, its
// description and its depot mark. The quantity ordered, the sale units and the
// unit change with a reception, an edit or a unit change, so rows differing
// only in them are rows alike. A row's possible lines are every group of the
// order whose row reads the same, held in the collector or not (received,
// taken out or finished since the export). A count lands only where its row
// can be exactly one group's and that group is still held; rows alike only
// when the file brings as many of them as the order has groups of that text,
// every group held and every count the same (then it makes no difference
// which takes which). Nothing is ever placed by elimination, by a quantity or
// on the only held group left. And a row lands only while its article's
// lines read as the export left them: the file's rows of the article carry,
// between them, the quantity ordered the export would write today of each of
// its groups (a save puts an article's receipt in a unit on its first line,
// so one row alone can read unchanged while its count was received).
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class EmparejaColector {
public:
    // A row of the file, of one order.
    struct Fila {
        QString texto;           // what tells rows apart (the same key as a group's)
        QStringList articulos;   // the order's articles its bar code names
        QString cuenta;          // its count as placing reads it: rows alike land only when all are equal
        QString pedido;          // the quantity ordered it carries, as written
    };
    // A line group of the order, of one of the articles the file's rows may name.
    struct Grupo {
        QString texto;      // what the export would write of it today, told apart as a row is
        QString articulo;
        bool retenido = false;   // a line of it is still held in the collector
        QString pedido;          // the quantity ordered the export would write of it today
        bool escrita = true;     // the export would write it today (a line of the supplier its read took)
    };

    enum class Motivo {
        Ubicada,            // on `grupo`
        CuentasDistintas,   // one of rows alike that brought different counts: `grupo` in the detail with 0,
                            // the row listed for typing by hand with every count (of `filas`)
        MenosFilas,         // the order has `iguales` groups of its text, all held, and the file brings `traidas`
        MasFilas,
        Ida,                // its one possible group (`grupo`) left the collector
        Idas,               // `idas` of the `iguales` groups of its text left the collector
        SinLinea,           // like no group: typed by hand, the held groups of its articles no row
                            // reads as (`aMano`) put in the detail with 0
        SinOtraLinea,       // like no group, and every held group of its articles is another row's text
        SinRetenidas,       // like no group, and no group of its articles is held
        SinArticulo,        // its bar code names no article of the order
        Cambiadas,          // would land, but its article's rows do not carry what the export would write of
                            // its groups today: a quantity received or changed since (`incompleta`: the file
                            // lacks rows of them)
    };
    struct Resultado {
        Motivo motivo = Motivo::SinArticulo;
        int grupo = -1;
        QList<int> aMano;
        int iguales = 0;     // groups of its text (SinLinea: of its articles)
        int traidas = 0;     // rows of its text in the file
        int idas = 0;
        QList<int> filas;    // the rows of its text, in file order (but SinLinea and the others like no group)
        bool incompleta = false;   // Cambiadas: every row read as the export would write it today, but not all came
    };

    // One answer per row, in the rows' order; group numbers index `Grupos`.
    static QList<Resultado> SinAtadura(const QList<Fila>& Filas, const QList<Grupo>& Grupos);

private:
    // Rows that would land become Cambiadas where their article's rows do not carry what the
    // export would write today.
    static void Comparadas(const QList<Fila>& Filas, const QList<Grupo>& Grupos,
                           const QHash<QString, QList<int>>& PorTexto, QList<Resultado>& R);
};
