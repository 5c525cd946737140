#include "collector/ImportacionColector.h"

#include "collector/AtaduraColector.h"
#include "collector/BloqueoColector.h"
#include "collector/EmparejaColector.h"
#include "collector/ExportacionColector.h"
#include "collector/FormatoColector.h"
#include "collector/ParColector.h"
#include "collector/SesionColector.h"
#include "data/DB_Dll.h"
#include "engine/ItemLista.h"
#include "numbering/Stock.h"
#include "platform/ArchivoAcotado.h"
#include "platform/AdoRecordset.h"
#include "platform/FalloDeLectura.h"
#include "platform/CajaTexto.h"
#include "platform/ColacionEspanol.h"
#include "platform/ComboVB.h"
#include "platform/DialogoComun.h"
#include "platform/ErrVB.h"
#include "platform/MSFlexGrid.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/CargaOrdenesDetalle.h"
#include "posting/DetalleRecepcion.h"
#include "posting/ContextoRecepcion.h"
#include "posting/GrillasDetalle.h"
#include "posting/LineasImportadas.h"
#include "posting/ScriptRecepcion.h"
#include "posting/ValidacionCampo.h"
#include "lookup/ReglasConsulta.h"
#include "reception/EstadoLineaOC.h"
#include "reception/Frm_Velmora.h"
#include "reception/UtilMir.h"
#include "startup/ModGlobal.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <optional>
#include <vector>

using G = GrillasDetalle;

namespace {

bool sEnCurso = false;

const QString kCR = QStringLiteral("\r\n");
const QString kPrefijo = QStringLiteral("EN COLECTORA|");

// A read of the import that failed and was told where it failed (its box shown): it ends the import.
bool Fallida(const ErrVB& e)
{
    return e.YaDicha();
}

QString Nz(const AdoRecordset& rs, const char* campo)
{
    return Utilidades::NzTexto(rs.Valor(QString::fromLatin1(campo)));
}

QString Clave(const QString& a, const QString& b)
{
    return vb::Trim(a).toUpper() + QChar(0x1F) + vb::Trim(b).toUpper();
}

// The supplier an export read an order's lines of, told by the suppliers of
// the lines it marked (it marks the lines it read, of its written articles):
// their one supplier, or none (every line) when they are of several or some
// are of none. Suppliers are one as the database compares them (letter case
// and trailing blanks ignored, a leading blank or a tab not), since the
// export's read selected its lines so.
QString CuentaExportada(const QStringList& cuentas)
{
    if (cuentas.isEmpty() || vb::Trim(cuentas.front()).isEmpty())
        return QString();
    for (const QString& c : cuentas)
        if (ColacionEspanol::Compara(c, cuentas.front()) != 0)
            return QString();
    return cuentas.front();
}

// "1" for a true flag, "0" for false or null.
QString Bandera(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("0");
    return G::Bandera(Utilidades::NzTexto(v)) ? QStringLiteral("1") : QStringLiteral("0");
}

bool EnColectora(const QString& estado)
{
    return estado.startsWith(kPrefijo, Qt::CaseInsensitive);
}

// The letter box text the lines were exported with ("EN COLECTORA|0001-C|0005" → "C").
QString LetraDeMarca(const QString& estado)
{
    const QString medio = estado.mid(kPrefijo.size()).section(QLatin1Char('|'), 0, 0);
    const int guion = medio.lastIndexOf(QLatin1Char('-'));
    return guion < 0 ? QString() : medio.mid(guion + 1);
}

// Runs `consulta` on lists of at most 400 quoted values.
template <class F>
void PorListas(const QStringList& valores, const QString& antes, const QString& despues, F&& fila)
{
    DB_Dll& db = ModGlobal::gDB();
    for (int desde = 0; desde < valores.size(); desde += 400) {
        QStringList lista;
        for (int i = desde; i < valores.size() && i < desde + 400; ++i)
            lista << DB_Dll::SQLValue(valores[i], QStringLiteral("'"));
        AdoRecordset rs;
        SesionColector::Abre(antes + lista.join(QLatin1Char(',')) + despues, rs);
        while (!rs.EOF_()) {
            fila(rs);
            rs.MoveNext();
        }
        db.CierraRecordset(rs);
    }
}

} // namespace


// One run of the import: what it read from the database and how far it got.
struct ImportacionColector::Corrida {
    explicit Corrida(Frm_Velmora& ventana) : w(ventana)
    {
        g1v.setCols(G::ColumnasDetalle);
        g1v.setRows(2);
        g2v.setCols(G::ColumnasConsolidada);
        g2v.setRows(2);
        cv.MSFlexGrid1 = &g1v;
        cv.MSFlexGrid2 = &g2v;
        cv.txtEdit1 = &editor;
        cv.TxtFields = w.TxtFields;
        cv.ventana = &w;
        cv.mError = &w.mError;
        cv.mGrabando = &w.mGrabando;
        cv.mConsulta = &w.mConsulta;
        cv.mCmnCptes = [this]() -> ClsCmnCptes& { return w.CmnCptes(); };
    }

    // A line of the file whose six digits named one held order.
    struct Linea {
        int n = 0;   // in the file, from 1
        FormatoColector::Detalle d;
        QString orden;
    };
    // The order lines of one order and article that make one row, grouped as the manual load groups them.
    struct Grupo {
        QString idArticulo, descripcion, unidad, importe, serie, lote, unidadBase, equivalencia;
        QString clave;   // the loader's group key (ScriptRecepcion::ClaveLineaOrden)
        Moneda cantidad;
        Moneda recibido;
        bool retenida = false;   // a line of the group is still held in the collector
        bool ajenas = false;     // the group holds a line of another supplier than the one asked, or of none
        QString deposito;        // from a line held in the collector
    };
    struct Articulo {
        QString descripcion, unidad, dun, barra, pesableTexto;
        QString lote, serie, perecedero, talle, porcentaje;
        bool pesable = false;
    };
    struct Equivalencia {
        bool tiene = false;
        QString operador;
        double coeficiente = 0;
    };

    // The export's tie of each detail line it wrote to its order lines (a
    // pair written before the tie was recorded has none, and is placed as before).
    using LineaAtada = AtaduraColector::Linea;
    struct FilaAtada {
        QString texto;   // what the export wrote of the line
        QList<LineaAtada> lineas;   // none: not known when it was written
    };
    // An order line as it stands now: as the tie records one, its state and its group.
    struct LineaActual {
        LineaAtada linea;
        QString estado, clave;
    };
    // Reads what placing the lines needs; the window does not change. A
    // failure throws, and a second call starts again.
    void Prepara(const QStringList& archivo);
    // A row of the per-order grid made for a line, not yet in the grids.
    struct Fila {
        QStringList celdas;   // the 21 columns
        Grupo gr;
        bool udsEditables = false;   // weighable, sold in another unit: column 19 is typed too
        std::optional<QString> cantidadDeVenta;   // the quantity its sale units were worked out for
    };

    // Places lines[i] whole, or lists it. A failed read throws and leaves
    // nothing of the line in the grids.
    void Coloca(int i);
    // Takes the tie's rows of the orders and reads their lines as they stand now.
    void LeeAtaduras(const QStringList& ordenes);
    // Reads what the save checks the lines placed against (`LineasImportadas`). A failed read throws.
    void LeeVistas(const QStringList& ordenes);
    // Pairs each file line of the orders with the row written it came back
    // as: the tie's, or without one (`SinAtadura`) the row the export would
    // write today of each line group. Never by its place in the file.
    void Empareja(const QStringList& ordenes);
    // A group of `grupos`: its key there and its place in the list.
    using Ref = std::pair<QString, int>;
    // Without a tie: the file's lines `delArchivo` of `orden`, paired by `EmparejaColector` with
    // every group of the order (`posibles`), held in the collector or not; a count lands on the
    // group of `grupos` of the same lines.
    void SinAtadura(const QString& orden, const QList<int>& delArchivo);
    // Why the file's lines `iguales`, rows alike, cannot each take its own count ("" when they
    // all brought the same one): `frase` with how many, the order and every count read.
    QString CuentasDistintas(const QList<int>& iguales, const QString& frase, const QString& orden) const;
    // The order's articles a file line may be of: those sharing its six characters (now, or when
    // the rows were written) that its bar code names.
    QStringList Nombrados(const QString& orden, const FormatoColector::Detalle& d) const;
    // A file line as the pairing tells lines apart: its code and the order's articles its bar code names.
    QString Senal(const QString& orden, const FormatoColector::Detalle& d) const;
    // What tells a row apart without the tie: `Senal`, its description as written and its depot mark.
    QString Distintivo(const QString& orden, const FormatoColector::Detalle& d) const;
    // The detail line the export would write today of the group `gr` of `orden` (the row a load
    // makes of it now, the export's depot `deposito`, its "Pedido" `pedido`, no sale units), as
    // the file reads it back: "" when its article is not found.
    QString Hoy(const QString& orden, const Grupo& gr, const QString& deposito, const QString& pedido) const;
    // The unit equivalence of an article's unit to its sale unit; nullopt when it could not be
    // read (a read of the action that failed throws).
    std::optional<Equivalencia> Equivalente(const QString& articulo, const QString& unidad, const QString& unidadBase);
    // A weighed article's "Pedido" in a unit: ordered of the lines the export wrote less received
    // of it in that unit, as the load sums them. A failed read throws.
    Moneda PedidoPesable(const QString& orden, const QString& articulo, const QString& unidad);
    // The "Pedido" a load shows today of the group `gr` of `orden` in the unit `unidad` (the row's);
    // nullopt when its unit equivalence could not be read. A failed read of the action throws.
    std::optional<Moneda> Pedido(const QString& orden, const Grupo& gr, const QString& unidad);
    // lines[i] on the group `gr`, its count as read unless the collector cannot tell apart
    // `candidatos` (the articles its bar code names) or it stands for rows alike: then with 0
    // for typing by hand, the line listed.
    void ColocaEn(int i, const Grupo& gr, const QStringList& candidatos);
    // lines[i] of an order with a tie: placed on the lines its row was written
    // for, while they are still what the export saw, or listed with why not.
    void ColocaAtada(int i);
    // Why the order lines tied to a row cannot take its count now ("" when they can); `clave`: their
    // group. `porUnidad`: only because a line's unit changed since (`clave` its group now).
    QString Desatada(const Linea& linea, const FilaAtada& fila, QString& clave, bool* porUnidad = nullptr) const;
    // Lists a placed line whose count could not be read, for typing by hand.
    void Ilegible(const Linea& l);
    // What the collector counted on a line, as the operator is told it: the count, or why it cannot be read.
    static QString Contado(const Linea& l);
    // Lists a line of rows written alike that came back with different
    // counts (`indistintas`, `porque`), placed with nothing received; one whose
    // count cannot be read is listed as such.
    void Indistinta(const Linea& l, const QString& porque);
    // The order's article "code - description" by the article alone: which of
    // its lines a line of rows alike stands for is not known.
    QString DelArticulo(const QString& codigo) const
    {
        const auto art = datos.constFind(codigo.toUpper());
        return art == datos.constEnd() || art->descripcion.isEmpty() ? codigo
                                                                      : codigo + QStringLiteral(" - ") + art->descripcion;
    }
    // The row of the order line `gr` for lines[i], its quantity rule run as
    // if the count were typed (0 when `aMano`); nullopt when the line was
    // left out (NoImportada). A failed read throws.
    std::optional<Fila> Arma(int i, const Grupo& gr, const Articulo& art, bool aMano);
    // The row joins the grids (the order's header row first when it changes).
    void Une(const Linea& l, const Fila& fila);
    // lines[i] is left out by a failure: listed, nothing of it in the grids.
    void NoImportada(int i, const QString& motivo);
    // After the lines: consolidated counts, the depot and the current cell.
    void Cierra();

    // A line for the operator: its order and article are the order's, named
    // in full, once the line was matched to them; the file's characters before,
    // with no control character raw in a box.
    QString Nombre(const Linea& l) const
    {
        return QStringLiteral("Línea %1 (orden %2, artículo %3)")
            .arg(l.n)
            .arg(l.orden.isEmpty() ? ItemLista::Visible(vb::Trim(l.d.numeroColector)) : l.orden,
                 articulos.value(l.n, ItemLista::Visible(vb::Trim(l.d.codigo))));
    }
    // The order's article "code - description": the description of the
    // order line `gr` (of its first line when none), else the article's.
    QString Completo(const QString& orden, const QString& codigo, const Grupo* gr = nullptr) const
    {
        QString descripcion = gr ? gr->descripcion : grupos.value(Clave(orden, codigo)).front().descripcion;
        if (descripcion.isEmpty()) {
            const auto art = datos.constFind(codigo.toUpper());
            if (art != datos.constEnd())
                descripcion = art->descripcion;
        }
        return descripcion.isEmpty() ? codigo : codigo + QStringLiteral(" - ") + descripcion;
    }
    void NoUbicada(const Linea& l, const QString& motivo) { noUbicadas << Nombre(l) + QStringLiteral(": ") + motivo; }

    Frm_Velmora& w;
    std::vector<Linea> lineas;
    bool hayLineas = false;
    QStringList noUbicadas;
    QStringList noImportadas;
    QStringList aMano;   // placed with nothing received: the count could not be read, or not its article
    QString deposito;

    QHash<QString, QStringList> cuentasMarcadas;     // order → suppliers of its lines held in the collector, as stored
    QHash<QString, QString> cuentas;                 // order → the supplier the export read its lines of
    QHash<QString, std::vector<Grupo>> grupos;   // order and article → groups in load order
    QHash<QString, std::vector<Grupo>> posibles; // without a tie: order → every group of every line, the rows the export
                                                 // may have written (`grupos` holds those a count may land on)
    QStringList enOrden;                         // the keys of `grupos` in load order
    QHash<QString, QStringList> porCorte;        // order and the code as the file carries it → articles
    QHash<QString, Articulo> datos;
    QSet<QString> conEquivalencias;
    QHash<QString, Equivalencia> equivalencias;  // only lookups that answered

    LineasImportadas::Lectura vistas;                    // every line of the orders, as `LeeVistas` read them
    std::optional<AtaduraColector> atadura;              // the tie of the pair read, when it is that pair's
    QHash<QString, QStringList> atados;                  // order → the articles of its rows written
    QHash<QString, QString> cuentaAtada;                 // order → the supplier the export read its lines of
    QHash<QString, QList<LineaAtada>> ajenasAtadas;      // order → its lines the export did not read, as they stood
    QHash<QString, QSet<QString>> registradasAtadas;     // order → the ids of every line its tie records
    // Order → the articles and units (`Clave`) of which a line the tie records no longer reads as it
    // recorded it (true: a line the export did not read).
    QHash<QString, QHash<QString, bool>> cambiadasAtadas;
    QHash<QString, QMap<int, FilaAtada>> atadas;         // order → its rows written, by their place in the file
    QHash<QString, QHash<QString, LineaActual>> actuales;   // order → its lines by id
    QHash<QString, QHash<QString, Grupo>> porClave;      // order → the groups the export read, by their key
    QHash<int, int> filaDe;            // a file line's index → the row written it came back as
    QHash<int, QString> sinFila;       // a file line's index → why it is no row written
    QHash<int, QString> indistintas;   // a file line's index → why its row, written alike to others, is typed by hand

    QHash<int, Ref> grupoDe;         // without a tie: a file line's index → the held group that takes it
    struct AMano {
        QList<Ref> grupos;   // the held groups of its articles no line took: in the detail with 0
        QString porque;
    };
    QHash<int, AMano> aManoDe;       // without a tie: a file line's index → typed by hand, and why
    QSet<Ref> puestos;               // groups in the detail for typing by hand
    QSet<QString> puestasAtadas;     // with a tie: order and group in the detail for typing by hand
    QHash<QString, QString> letras;  // order → the letter box its lines were exported with
    QHash<QString, Moneda> pesables; // order, article and unit → a weighed article's "Pedido"
    mutable QHash<QString, QStringList> yaNombrados;   // order, code and bar code → `Nombrados`
    QHash<QString, QList<FormatoColector::Barras>> catalogo;   // six characters a line carries → the articles sharing them
    mutable QHash<QString, FormatoColector::IndiceBarras> indices;   // order and six characters → `Nombrados`' rule

    QHash<int, QString> articulos;   // line number → the order's article it was matched to, in full
    QHash<QString, int> consolidadas;   // code and unit → row of the consolidated grid
    QString anterior;
    int primera = -1;

    // The validation runs on a work grid holding the one row, so that its
    // consolidated sum does not scan every row already imported (the sums are
    // set once at the end), and so that a line that fails leaves no row.
    ContextoRecepcion cv;
    MSFlexGrid g1v;
    MSFlexGrid g2v;
    CajaTexto editor;
    ValidacionCampo validacion{cv};
};

void ImportacionColector::Corrida::Prepara(const QStringList& archivo)
{
    lineas.clear();
    noUbicadas.clear();
    grupos.clear();
    posibles.clear();
    enOrden.clear();
    porCorte.clear();
    cuentasMarcadas.clear();
    cuentas.clear();
    datos.clear();
    conEquivalencias.clear();
    cuentaAtada.clear();
    ajenasAtadas.clear();
    registradasAtadas.clear();
    cambiadasAtadas.clear();
    atadas.clear();
    actuales.clear();
    atados.clear();
    porClave.clear();
    filaDe.clear();
    sinFila.clear();
    indistintas.clear();
    grupoDe.clear();
    aManoDe.clear();
    puestasAtadas.clear();
    letras.clear();
    pesables.clear();
    yaNombrados.clear();
    catalogo.clear();
    indices.clear();
    hayLineas = !archivo.isEmpty();
    const QString letraCaja = w.cboLetra->Text();
    DB_Dll& db = ModGlobal::gDB();

    // Orders held in the collector, by the six digits each was exported with.
    QHash<QString, QStringList> porNumero;
    QHash<QString, QString> retenidas;   // each of them, by its id in capitals
    {
        QSet<QString> vistos;
        AdoRecordset rs;
        SesionColector::Abre(QStringLiteral("SELECT DISTINCT IDCOMPROBANTE, CONTROLADOPOR, CUENTA FROM C_MV_CPTEINSUMOS "
                                            "with(nolock) WHERE TC = 'OC' AND CONTROLADOPOR LIKE 'EN COLECTORA|%'"),
                             rs);
        while (!rs.EOF_()) {
            const QString id = vb::Trim(Nz(rs, "IDCOMPROBANTE"));
            // A line without a supplier counts as a blank one: neither can be the supplier the export read.
            cuentasMarcadas[id.toUpper()] << Nz(rs, "CUENTA");
            retenidas.insert(id.toUpper(), id);
            QString letra = LetraDeMarca(Nz(rs, "CONTROLADOPOR"));
            if (letra.isEmpty())
                letra = letraCaja;
            letras.insert(id.toUpper(), letra);
            const QString numero = FormatoColector::NumeroColector(id, letra);
            if (!vistos.contains(numero + id.toUpper())) {
                vistos.insert(numero + id.toUpper());
                porNumero[numero] << id;
            }
            rs.MoveNext();
        }
        db.CierraRecordset(rs);
    }

    // The orders the tie's rows were written for, by the six digits written; the article each row was
    // written for, by what it carries but its bar code ("" where rows of two articles read alike).
    QHash<QString, QStringList> atadasPorNumero;
    QHash<QString, QString> articuloAtado;
    if (atadura)
        for (const AtaduraColector::Fila& f : std::as_const(atadura->filas)) {
            if (!f.lineas.isEmpty()) {
                const QString escrito = AtaduraColector::Escrito(f.texto);
                const auto ya = articuloAtado.constFind(escrito);
                articuloAtado.insert(escrito, ya == articuloAtado.constEnd()
                                                      || ya->compare(f.lineas.front().articulo, Qt::CaseInsensitive) == 0
                                                  ? f.lineas.front().articulo
                                                  : QString());
            }
            QStringList& o = atadasPorNumero[FormatoColector::CortaDetalle(f.texto).numeroColector];
            if (!o.contains(vb::Trim(f.orden), Qt::CaseInsensitive))
                o << vb::Trim(f.orden);
        }

    // Each line's order: the one its row was written for, by the tie; else by its six digits.
    QStringList ordenes;
    QSet<QString> ordenesVistas;
    for (int i = 0; i < archivo.size(); ++i) {
        // A blank line holds no count.
        if (vb::Trim(archivo[i]).isEmpty())
            continue;
        // Its fields would name no order or article, and its text is not shown.
        if (FormatoColector::ConControl(archivo[i])) {
            noUbicadas << QStringLiteral("Línea %1: no es una línea de la Colectora (tiene caracteres de control).")
                              .arg(i + 1);
            continue;
        }
        Linea l{i + 1, FormatoColector::CortaDetalle(archivo[i]), QString()};
        const QStringList atada = atadasPorNumero.value(l.d.numeroColector);
        QStringList candidatas = porNumero.value(l.d.numeroColector);
        if (atada.size() == 1) {
            const auto retenida = retenidas.constFind(atada.front().toUpper());
            if (retenida == retenidas.constEnd()) {
                // Named by the order and the article its row was written for.
                l.orden = atada.front();
                if (const QString a = articuloAtado.value(AtaduraColector::Escrito(archivo[i])); !a.isEmpty())
                    articulos.insert(l.n, a);
                NoUbicada(l, QStringLiteral("la Orden de Compra ") + atada.front()
                                 + QStringLiteral(" para la que se escribió ya no está en la Colectora (fue recibida o "
                                                  "quitada de la Colectora)."));
                continue;
            }
            candidatas = QStringList{*retenida};
        }
        if (candidatas.isEmpty()) {
            NoUbicada(l, QStringLiteral("no corresponde a ninguna Orden de Compra enviada a la Colectora."));
            continue;
        }
        if (candidatas.size() > 1) {
            NoUbicada(l, QStringLiteral("corresponde a varias Órdenes de Compra enviadas a la Colectora (")
                             + candidatas.join(QStringLiteral(", ")) + QStringLiteral(")."));
            continue;
        }
        l.orden = candidatas.first();
        if (!ordenesVistas.contains(l.orden.toUpper())) {
            ordenesVistas.insert(l.orden.toUpper());
            ordenes << l.orden;
        }
        lineas.push_back(l);
    }

    // The lines of those orders the export wrote, grouped and ordered as the
    // manual load groups and orders them: the same read the export's load
    // made, of the supplier it read them of. Lines already received or taken
    // out of the collector are read too, so the supplier is told by the
    // order's lines still marked, not the marked lines themselves.
    auto lee = [&](const QString& orden, const QString& cuenta, const QString& ajenas) {
        std::vector<Grupo> leidos;
        AdoRecordset rs;
        SesionColector::Abre(
            CargaOrdenesDetalle::LecturaLineas(
                orden, cuenta,
                QStringLiteral(", MAX(CASE WHEN CONTROLADOPOR LIKE 'EN COLECTORA|%' THEN CONTROLADOPOR ELSE NULL END) "
                               "AS ENCOLECTORA, MAX(CASE WHEN ")
                    + EstadoLineaOC::CondicionEnColectora() + QStringLiteral(" THEN 1 ELSE 0 END) AS RETENIDA")
                    + (ajenas.isEmpty() ? QString()
                                        : QStringLiteral(", SUM(CASE WHEN CUENTA = ")
                                              + DB_Dll::SQLValue(ajenas, QStringLiteral("'"))
                                              + QStringLiteral(" THEN 0 ELSE 1 END) AS AJENAS"))),
            rs);
        while (!rs.EOF_()) {
            Grupo gr;
            gr.idArticulo = vb::Trim(Nz(rs, "IDARTICULO"));
            gr.descripcion = vb::Trim(Nz(rs, "DESCRIPCION"));
            gr.unidad = vb::Trim(Nz(rs, "IDUNIDAD"));
            gr.serie = Nz(rs, "nro_serie");
            gr.lote = vb::Trim(Nz(rs, "nro_lote"));
            gr.unidadBase = Nz(rs, "IdUnidadBase");
            gr.equivalencia = Nz(rs, "Equiv_UdBase");
            gr.importe = vb::Trim(Nz(rs, "IMPORTE"));
            gr.clave = ScriptRecepcion::ClaveLineaOrden(rs);
            gr.cantidad = Utilidades::ACurrency(rs.Valor(QStringLiteral("CANTIDAD")));
            gr.recibido = Utilidades::ACurrency(rs.Valor(QStringLiteral("RECEPCIONADO")));
            gr.retenida = Utilidades::ACurrency(rs.Valor(QStringLiteral("RETENIDA"))) != Moneda(0);
            gr.ajenas = !ajenas.isEmpty() && Utilidades::ACurrency(rs.Valor(QStringLiteral("AJENAS"))) != Moneda(0);
            const QString estado = Nz(rs, "ENCOLECTORA");
            if (EnColectora(estado))
                gr.deposito = vb::Trim(estado.section(QLatin1Char('|'), -1));
            leidos.push_back(gr);
            rs.MoveNext();
        }
        db.CierraRecordset(rs);
        return leidos;
    };
    LeeVistas(ordenes);
    LeeAtaduras(ordenes);
    for (const QString& orden : std::as_const(ordenes)) {
        if (atadas.contains(orden.toUpper())) {
            // Tied: the groups of the lines the export read, by their key.
            const QString cuenta = cuentaAtada.value(orden.toUpper());
            cuentas.insert(orden.toUpper(), cuenta);
            QHash<QString, Grupo>& claves = porClave[orden.toUpper()];
            for (const Grupo& gr : lee(orden, cuenta, QString())) {
                claves.insert(gr.clave, gr);
                const QString clave = Clave(orden, gr.idArticulo);
                if (!grupos.contains(clave))
                    enOrden << clave;
                grupos[clave].push_back(gr);
            }
            continue;
        }
        const QString cuenta = CuentaExportada(cuentasMarcadas.value(orden.toUpper()));
        cuentas.insert(orden.toUpper(), cuenta);
        // Every line, telling the groups that hold a line of another supplier or of none: without
        // them, the supplier's lines are every line.
        const std::vector<Grupo> todos = lee(orden, QString(), cuenta);
        const bool conAjenas = std::any_of(todos.begin(), todos.end(), [](const Grupo& g) { return g.ajenas; });
        // Those lines no longer held, the export may have read the supplier's lines alone (its box
        // filled) or every line (the box empty, the other lines saved since): every group of every
        // line is a row it may have written, and a count lands only on the supplier's lines.
        const std::vector<Grupo> suyos = conAjenas ? lee(orden, cuenta, QString()) : todos;
        for (const Grupo& gr : suyos) {
            const QString clave = Clave(orden, gr.idArticulo);
            if (!grupos.contains(clave))
                enOrden << clave;
            grupos[clave].push_back(gr);
        }
        posibles.insert(orden.toUpper(), todos);
    }

    // The articles of those lines and which of them have unit equivalences.
    QStringList codigos;
    QSet<QString> vistos;
    for (const auto& [clave, lista] : grupos.asKeyValueRange())
        for (const Grupo& gr : lista)
            if (!vistos.contains(gr.idArticulo.toUpper())) {
                vistos.insert(gr.idArticulo.toUpper());
                codigos << Utilidades::RellenaCodigo(gr.idArticulo, 25);
            }
    for (const std::vector<Grupo>& lista : std::as_const(posibles))
        for (const Grupo& gr : lista)
            if (!vistos.contains(gr.idArticulo.toUpper())) {
                vistos.insert(gr.idArticulo.toUpper());
                codigos << Utilidades::RellenaCodigo(gr.idArticulo, 25);
            }
    for (const QStringList& lista : std::as_const(atados))
        for (const QString& a : lista)
            if (!vistos.contains(a.toUpper())) {
                vistos.insert(a.toUpper());
                codigos << Utilidades::RellenaCodigo(a, 25);
            }
    PorListas(codigos, QStringLiteral("SELECT * FROM V_MA_ARTICULOS with(nolock) WHERE IDARTICULO IN ("),
              QStringLiteral(")"), [&](AdoRecordset& rs) {
                  Articulo a;
                  a.descripcion = vb::Trim(Nz(rs, "DESCRIPCION"));
                  a.unidad = vb::Trim(Nz(rs, "IDUNIDAD"));
                  a.dun = Nz(rs, "CODIGOBARRADUN");
                  a.barra = Nz(rs, "CODIGOBARRA");
                  a.lote = Bandera(rs.Valor(QStringLiteral("UsaLote")));
                  a.serie = Bandera(rs.Valor(QStringLiteral("UsaSerie")));
                  a.perecedero = Bandera(rs.Valor(QStringLiteral("Perecedero")));
                  a.talle = Bandera(rs.Valor(QStringLiteral("UsaTalle")));
                  a.porcentaje = Bandera(rs.Valor(QStringLiteral("InsumosPorPorcentaje")));
                  const QVariant pesable = rs.Valor(QStringLiteral("pesable"));
                  a.pesableTexto = pesable.isNull() ? QStringLiteral("0") : Utilidades::NzTexto(pesable);
                  a.pesable = !pesable.isNull() && G::Bandera(Utilidades::NzTexto(pesable));
                  datos.insert(vb::Trim(Nz(rs, "IDARTICULO")).toUpper(), a);
              });
    PorListas(codigos, QStringLiteral("SELECT DISTINCT IDARTICULO FROM S_TA_EQUIV with(nolock) WHERE IDARTICULO IN ("),
              QStringLiteral(")"),
              [&](AdoRecordset& rs) { conEquivalencias.insert(vb::Trim(Nz(rs, "IDARTICULO")).toUpper()); });

    // The catalogue's articles sharing the six characters a line carries (a longer code is cut there).
    QStringList cortes;
    for (const Linea& l : lineas) {
        const QString corte = vb::Trim(l.d.codigo).toUpper();
        if (corte.size() == FormatoColector::AnchoCodigo && !catalogo.contains(corte)) {
            catalogo.insert(corte, {});
            cortes << corte;
        }
    }
    for (qsizetype desde = 0; desde < cortes.size(); desde += 100) {
        QStringList condiciones;
        for (qsizetype i = desde; i < cortes.size() && i < desde + 100; ++i)
            condiciones << QStringLiteral("IDARTICULO LIKE '") + ReglasConsulta::LiteralLike(cortes[i]) + QStringLiteral("%'");
        AdoRecordset rs;
        SesionColector::Abre(QStringLiteral("SELECT IDARTICULO, CODIGOBARRADUN, CODIGOBARRA FROM V_MA_ARTICULOS "
                                            "with(nolock) WHERE ")
                                 + condiciones.join(QStringLiteral(" OR ")),
                             rs);
        while (!rs.EOF_()) {
            const QString codigo = vb::Trim(Nz(rs, "IDARTICULO"));
            const auto c = catalogo.find(codigo.left(FormatoColector::AnchoCodigo).toUpper());
            if (c != catalogo.end())
                c->append({codigo, Nz(rs, "CODIGOBARRADUN"), Nz(rs, "CODIGOBARRA")});
            rs.MoveNext();
        }
        db.CierraRecordset(rs);
    }

    // The articles of each order by the code the file carries: the code
    // itself, or its first six characters when it is longer; in the order the
    // manual load shows them.
    for (const QString& clave : std::as_const(enOrden)) {
        const QString codigo = grupos.value(clave).front().idArticulo;
        porCorte[Clave(clave.section(QChar(0x1F), 0, 0), codigo.left(FormatoColector::AnchoCodigo))] << codigo;
    }
    // And those of the lines a row may be of, of another supplier.
    for (const auto& [orden, lista] : posibles.asKeyValueRange())
        for (const Grupo& gr : lista) {
            QStringList& delCorte = porCorte[Clave(orden, gr.idArticulo.left(FormatoColector::AnchoCodigo))];
            if (!delCorte.contains(gr.idArticulo, Qt::CaseInsensitive))
                delCorte << gr.idArticulo;
        }
    Empareja(ordenes);
}

void ImportacionColector::Corrida::Coloca(int i)
{
    const Linea& l = lineas[size_t(i)];
    if (atadas.contains(l.orden.toUpper())) {
        ColocaAtada(i);
        return;
    }
    // Where the pairing put it (`Empareja`): never by its place in the file.
    if (const auto sin = sinFila.constFind(i); sin != sinFila.constEnd()) {
        NoUbicada(l, *sin);
        return;
    }
    if (const auto g = grupoDe.constFind(i); g != grupoDe.constEnd()) {
        ColocaEn(i, (*grupos.constFind(g->first))[size_t(g->second)], Nombrados(l.orden, l.d));
        return;
    }
    const auto m = aManoDe.constFind(i);
    if (m == aManoDe.constEnd())
        return;
    // Its articles' held groups no line took are placed once with nothing
    // received, for the operator to type what came in of each.
    std::vector<Fila> filas;
    QList<Ref> colocados;
    for (const Ref& ref : m->grupos) {
        if (puestos.contains(ref))
            continue;
        const Grupo& gr = (*grupos.constFind(ref.first))[size_t(ref.second)];
        const auto art = datos.constFind(gr.idArticulo.toUpper());
        if (art == datos.constEnd())
            continue;
        auto fila = Arma(i, gr, *art, true);
        if (!fila)
            return;
        filas.push_back(std::move(*fila));
        colocados << ref;
    }
    for (const Fila& fila : filas)
        Une(l, fila);
    for (const Ref& ref : std::as_const(colocados))
        puestos.insert(ref);
    const bool enDetalle = std::any_of(m->grupos.begin(), m->grupos.end(), [&](const Ref& r) { return puestos.contains(r); });
    if (!enDetalle) {
        NoUbicada(l, QStringLiteral("el artículo ") + (*grupos.constFind(m->grupos.front().first)).front().idArticulo
                         + QStringLiteral(" no existe."));
        return;
    }
    aMano << Nombre(l) + QStringLiteral(": ") + m->porque + QStringLiteral("; ") + Contado(l) + QLatin1Char('.');
}

void ImportacionColector::Corrida::ColocaEn(int i, const Grupo& gr, const QStringList& candidatos)
{
    const Linea& l = lineas[size_t(i)];
    const auto art = datos.constFind(gr.idArticulo.toUpper());
    if (art == datos.constEnd()) {
        NoUbicada(l, QStringLiteral("el artículo ") + gr.idArticulo + QStringLiteral(" no existe."));
        return;
    }
    // The collector cannot tell apart articles sharing the bar code (the export warned): typed by hand.
    const bool dudosa = candidatos.size() > 1;
    // Nor rows written alike that came back with different counts: each of their lines is typed by hand.
    const auto indistinta = indistintas.constFind(i);
    const bool igual = indistinta != indistintas.constEnd();
    if (igual)
        articulos.insert(l.n, DelArticulo(gr.idArticulo));
    else if (!dudosa)
        articulos.insert(l.n, Completo(l.orden, gr.idArticulo, &gr));
    // A count that cannot be read places its order line with nothing received,
    // for the operator to type what came in (and the order counts as short).
    auto armada = Arma(i, gr, *art, dudosa || igual || !l.d.cuentasValidas());
    if (!armada)
        return;
    Une(l, *armada);
    if (igual && !dudosa) {
        Indistinta(l, *indistinta);
        return;
    }
    if (dudosa) {
        aMano << Nombre(l) + QStringLiteral(": puede ser de varios artículos de la Orden de Compra ") + l.orden
                     + QStringLiteral(" (") + candidatos.join(QStringLiteral(", ")) + QLatin1Char(')')
                     + (l.d.cuentasValidas() ? QStringLiteral("; la Colectora contó ") + l.d.cantidad().aTexto()
                                             : QString())
                     + QLatin1Char('.');
        return;
    }
    Ilegible(l);
}

QString ImportacionColector::Corrida::Contado(const Linea& l)
{
    using C = FormatoColector::Cuenta;
    const C cantidad = FormatoColector::EstadoCuenta(l.d.contado);
    const C uds = FormatoColector::EstadoCuenta(l.d.contadoUds);
    if (cantidad == C::Valida && uds == C::Valida)
        return QStringLiteral("la Colectora contó ") + l.d.cantidad().aTexto();
    return cantidad != C::Valida ? QStringLiteral("la cantidad contada \"") + ItemLista::Visible(vb::Trim(l.d.contado))
                                       + (cantidad == C::Negativa ? QStringLiteral("\" es negativa")
                                                                  : QStringLiteral("\" no es un número"))
                                 : QStringLiteral("las unidades contadas \"")
                                       + ItemLista::Visible(vb::Trim(l.d.contadoUds))
                                       + (uds == C::Negativa ? QStringLiteral("\" son negativas")
                                                             : QStringLiteral("\" no son un número"));
}

void ImportacionColector::Corrida::Ilegible(const Linea& l)
{
    if (!l.d.cuentasValidas())
        aMano << Nombre(l) + QStringLiteral(": ") + Contado(l) + QLatin1Char('.');
}

void ImportacionColector::Corrida::Indistinta(const Linea& l, const QString& porque)
{
    if (l.d.cuentasValidas())
        aMano << Nombre(l) + QStringLiteral(": ") + porque + QStringLiteral("; en esta la Colectora contó ")
                     + l.d.cantidad().aTexto() + QLatin1Char('.');
    else
        Ilegible(l);
}

namespace {

// What the export wrote of a row, as it reads back from the file, but its bar
// code: a collector may write another bar code of the same article.
QString Escrito(const FormatoColector::Detalle& d)
{
    QString t = d.descripcion + d.marcaDeposito + d.codigo + d.pedido + d.udsVta;
    qsizetype n = t.size();
    while (n > 0 && t[n - 1] == QLatin1Char(' '))
        --n;
    return t.left(n).toUpper();
}

// A line's counted quantity as the operator is told it: the number read, or the text as the file carries it.
QString Contada(const FormatoColector::Detalle& d)
{
    return d.cantidadValida() ? d.cantidad().aTexto() : QLatin1Char('"') + vb::Trim(d.contado) + QLatin1Char('"');
}

// The held test of `EstadoLineaOC::CondicionEnColectora`: its first twelve characters, any case.
bool Retenida(const QString& estado)
{
    return estado.left(12).compare(QStringLiteral("EN COLECTORA"), Qt::CaseInsensitive) == 0;
}

} // namespace

void ImportacionColector::Corrida::LeeAtaduras(const QStringList& ordenes)
{
    if (ordenes.isEmpty() || !atadura)
        return;
    QSet<QString> pedidas;
    for (const QString& orden : ordenes)
        pedidas.insert(orden.toUpper());
    QHash<QString, QString> leidas;   // the supplier each order was read of, by the order in capitals
    for (auto c = atadura->cuentas.cbegin(); c != atadura->cuentas.cend(); ++c)
        leidas.insert(vb::Trim(c.key()).toUpper(), c.value());
    for (auto o = atadura->ajenas.cbegin(); o != atadura->ajenas.cend(); ++o)
        if (pedidas.contains(vb::Trim(o.key()).toUpper())) {
            ajenasAtadas.insert(vb::Trim(o.key()).toUpper(), o.value());
            for (const LineaAtada& l : o.value())
                registradasAtadas[vb::Trim(o.key()).toUpper()].insert(l.id);
        }
    for (auto f = atadura->filas.cbegin(); f != atadura->filas.cend(); ++f) {
        const QString orden = vb::Trim(f->orden).toUpper();
        if (!pedidas.contains(orden))
            continue;
        FilaAtada& fila = atadas[orden][f.key()];
        fila.texto = f->texto;
        fila.lineas = f->lineas;
        for (const LineaAtada& l : f->lineas)
            registradasAtadas[orden].insert(l.id);
        cuentaAtada.insert(orden, leidas.value(orden));
        for (const LineaAtada& l : f->lineas)
            if (!l.articulo.isEmpty() && !atados.value(orden).contains(l.articulo, Qt::CaseInsensitive))
                atados[orden] << l.articulo;
    }
    DB_Dll& db = ModGlobal::gDB();
    for (const QString& orden : ordenes) {
        const QString o = orden.toUpper();
        const auto filas = atadas.constFind(o);
        if (filas == atadas.constEnd())
            continue;
        // Every line of the order as it stands now.
        QHash<QString, LineaActual>& hoy = actuales[o];
        AdoRecordset rs;
        SesionColector::Abre(AtaduraColector::Lectura(CargaOrdenesDetalle::CondicionLineas(orden, QString()),
                                                      QStringLiteral(", CONTROLADOPOR"), true),
                             rs);
        while (!rs.EOF_()) {
            LineaActual a;
            a.linea = AtaduraColector::DeLaLectura(rs);
            a.estado = Nz(rs, "CONTROLADOPOR");
            a.clave = ScriptRecepcion::ClaveLineaOrden(rs);
            hoy.insert(a.linea.id, a);
            rs.MoveNext();
        }
        db.CierraRecordset(rs);
        // The articles and units of which a recorded line no longer reads as recorded.
        QHash<QString, bool>& cambiadas = cambiadasAtadas[o];
        auto anota = [&](const LineaAtada& l, bool ajena) {
            const auto ahora = hoy.constFind(l.id);
            if (ahora != hoy.constEnd() && ahora->linea.recibido == l.recibido && ahora->linea.cantidad == l.cantidad)
                return;
            const QString clave = Clave(l.articulo, l.unidad);
            cambiadas.insert(clave, ajena && cambiadas.value(clave, true));
        };
        for (const FilaAtada& f : *filas)
            for (const LineaAtada& l : f.lineas)
                anota(l, false);
        for (const LineaAtada& l : ajenasAtadas.value(o))
            anota(l, true);
    }
}

QStringList ImportacionColector::Corrida::Nombrados(const QString& orden, const FormatoColector::Detalle& d) const
{
    // Asked for each line, each group's row and each line placed: the rule runs once per bar code.
    const QString clave = Clave(orden, d.codigo) + QChar(0x1F) + d.codigoBarra;
    if (const auto hecho = yaNombrados.constFind(clave); hecho != yaNombrados.constEnd())
        return *hecho;
    // The order's articles sharing the six characters, now or when the rows were written.
    QStringList porCodigo = porCorte.value(Clave(orden, d.codigo));
    for (const QString& a : atados.value(orden.toUpper()))
        if (vb::Trim(a.left(FormatoColector::AnchoCodigo)).compare(vb::Trim(d.codigo), Qt::CaseInsensitive) == 0
            && !porCodigo.contains(a, Qt::CaseInsensitive))
            porCodigo << a;
    // Among the order's articles and the catalogue's sharing the six characters: a row of an
    // article taken off the order is not another article's that shares them, when its bar code tells.
    const QString corte = Clave(orden, d.codigo);
    auto indice = indices.constFind(corte);
    if (indice == indices.constEnd()) {
        QList<FormatoColector::Barras> barras;
        QSet<QString> deLaOrden;
        for (const QString& codigo : std::as_const(porCodigo)) {
            const auto art = datos.constFind(codigo.toUpper());
            barras.append({codigo, art == datos.constEnd() ? QString() : art->dun,
                           art == datos.constEnd() ? QString() : art->barra});
            deLaOrden.insert(codigo.toUpper());
        }
        for (const FormatoColector::Barras& b : catalogo.value(vb::Trim(d.codigo).toUpper()))
            if (!deLaOrden.contains(b.codigo.toUpper()))
                barras.append(b);
        indice = indices.insert(corte, FormatoColector::IndiceBarras(barras));
    }
    if (!porCodigo.isEmpty() && indice->Articulos() > 1) {
        const QStringList nombrados = indice->Nombrados(d.codigoBarra);
        porCodigo.removeIf([&](const QString& a) { return !nombrados.contains(a, Qt::CaseInsensitive); });
    }
    yaNombrados.insert(clave, porCodigo);
    return porCodigo;
}

QString ImportacionColector::Corrida::Senal(const QString& orden, const FormatoColector::Detalle& d) const
{
    QStringList nombrados = Nombrados(orden, d);
    for (QString& a : nombrados)
        a = a.toUpper();
    nombrados.sort();
    return vb::Trim(d.codigo).toUpper() + QChar(0x1F) + nombrados.join(QChar(0x1F));
}

std::optional<ImportacionColector::Corrida::Equivalencia>
ImportacionColector::Corrida::Equivalente(const QString& articulo, const QString& unidad, const QString& unidadBase)
{
    const QString codigo25 = Utilidades::RellenaCodigo(articulo, 25);
    const QString clave = codigo25 + QChar(0x1F) + unidad + QChar(0x1F) + unidadBase;
    if (const auto eq = equivalencias.constFind(clave); eq != equivalencias.constEnd())
        return *eq;
    Equivalencia e;
    QString base = unidadBase;
    bool sinUnidad = false;
    try {
        e.tiene = Stock::EquivalenciasDelArticulo(codigo25, unidad, e.operador, base, e.coeficiente, sinUnidad);
    } catch (const ErrVB& fallo) {
        // A failed read of the action (its box shown where it failed) ends the whole import.
        if (Fallida(fallo))
            throw;
        return std::nullopt;
    }
    equivalencias.insert(clave, e);
    return e;
}

Moneda ImportacionColector::Corrida::PedidoPesable(const QString& orden, const QString& articulo, const QString& unidad)
{
    const QString clave = Clave(orden, articulo) + QChar(0x1F) + vb::Trim(unidad).toUpper();
    if (const auto p = pesables.constFind(clave); p != pesables.constEnd())
        return *p;
    DB_Dll& db = ModGlobal::gDB();
    const QString ud4 = Utilidades::RellenaCodigo(unidad, 4);
    const QString codigo25 = Utilidades::RellenaCodigo(articulo, 25);
    AdoRecordset r;
    // Ordered of the lines the export wrote, as the load sums them.
    const QString cuenta = cuentas.value(orden.toUpper());
    SesionColector::Abre(
        CargaOrdenesDetalle::LecturaPedidosPesable(orden, CargaOrdenesDetalle::FiltroCuenta(cuenta), codigo25, ud4), r);
    const Moneda pedidos = r.EOF_() ? Moneda(0) : Utilidades::ACurrency(r.Valor(QStringLiteral("Pedidos")));
    db.CierraRecordset(r);
    SesionColector::Abre(CargaOrdenesDetalle::LecturaRecibidoPesable(orden, codigo25, ud4), r);
    const Moneda recibido = r.EOF_() ? Moneda(0) : Utilidades::ACurrency(r.Valor(QStringLiteral("Recibido")));
    db.CierraRecordset(r);
    pesables.insert(clave, pedidos - recibido);
    return pedidos - recibido;
}

std::optional<Moneda> ImportacionColector::Corrida::Pedido(const QString& orden, const Grupo& gr, const QString& unidad)
{
    const auto art = datos.constFind(gr.idArticulo.toUpper());
    // A weighed article sold in another unit shows its unit's sums, as the load does.
    if (art != datos.constEnd() && art->pesable && conEquivalencias.contains(gr.idArticulo.toUpper())) {
        const std::optional<Equivalencia> e = Equivalente(gr.idArticulo, unidad, gr.unidadBase);
        if (!e)
            return std::nullopt;
        if (e->tiene)
            return PedidoPesable(orden, gr.idArticulo, unidad);
    }
    return CargaOrdenesDetalle::Pendiente(gr.cantidad, gr.recibido);
}

QString ImportacionColector::Corrida::Hoy(const QString& orden, const Grupo& gr, const QString& deposito,
                                         const QString& pedido) const
{
    // The row a load makes of the group now, as the file reads it back: what a workstation cannot
    // write in it reads as it was written. Its quantity ordered tells no row apart without the
    // tie: it only tells whether the group still reads as the export left it.
    const auto art = datos.constFind(gr.idArticulo.toUpper());
    if (art == datos.constEnd())
        return QString();
    return FormatoColector::Lineas(
               FormatoColector::Codifica({ExportacionColector::LineaDe(orden, letras.value(orden.toUpper()), deposito,
                                                                       art->dun, art->barra,
                                                                       {gr.descripcion, gr.idArticulo, pedido,
                                                                        QStringLiteral("0")})}))
        .value(0);
}

void ImportacionColector::Corrida::Empareja(const QStringList& ordenes)
{
    // The file's lines of each order, in file order.
    QHash<QString, QList<int>> deOrden;
    for (size_t k = 0; k < lineas.size(); ++k)
        deOrden[lineas[k].orden.toUpper()] << int(k);
    for (const QString& orden : ordenes) {
        const QString o = orden.toUpper();
        const auto filas = atadas.constFind(o);
        if (filas == atadas.constEnd()) {
            // A pair without a usable tie: the rows the export would write today of the order's groups.
            SinAtadura(orden, deOrden.value(o));
            continue;
        }
        // Each file line of the order is the tie's row written with the same
        // code, the same articles named by its bar code and the same text,
        // whatever the order the collector returns them in. Rows written alike
        // are the same bytes: they take their counts only when each brought
        // the same one, so that it makes no difference which takes which; with
        // different counts each is placed for typing by hand. When the file
        // brings fewer or more of them than were written none is placed.
        auto senal = [&](const FormatoColector::Detalle& d) { return Senal(orden, d) + QChar(0x1E) + Escrito(d); };
        QMap<QString, QList<int>> enArchivo;
        for (int k : deOrden.value(o))
            enArchivo[senal(lineas[size_t(k)].d)] << k;
        QMap<QString, QList<int>> escritas;   // the tie's rows, by their places
        for (auto f = filas->cbegin(); f != filas->cend(); ++f)
            escritas[senal(FormatoColector::CortaDetalle(f->texto))] << f.key();
        for (auto a = enArchivo.cbegin(); a != enArchivo.cend(); ++a) {
            const QList<int>& traidas = a.value();
            const QList<int> iguales = escritas.value(a.key());
            const qsizetype escritasIguales = iguales.size();
            QString motivo;
            if (escritasIguales == 0)
                motivo = QStringLiteral("la exportación no escribió esa línea para la Orden de Compra ") + orden
                         + QLatin1Char('.');
            else if (traidas.size() < escritasIguales)
                motivo = QStringLiteral("la exportación escribió %1 líneas iguales de ese artículo para la Orden de Compra "
                                        "%2 y el archivo trae %3: no se puede saber de cuáles de sus líneas son las "
                                        "cantidades.")
                             .arg(escritasIguales)
                             .arg(orden)
                             .arg(traidas.size());
            else if (traidas.size() > escritasIguales)
                motivo = QStringLiteral("el archivo trae %1 líneas iguales de ese artículo para la Orden de Compra %2 y la "
                                        "exportación escribió %3: no se puede saber cuál es la de cada línea.")
                             .arg(traidas.size())
                             .arg(orden)
                             .arg(escritasIguales);
            if (!motivo.isEmpty()) {
                // Named by the article the export wrote the rows for, when they were all of one.
                QString articulo;
                for (int lugar : iguales)
                    for (const LineaAtada& l : filas->value(lugar).lineas)
                        articulo = articulo.isEmpty() || articulo.compare(l.articulo, Qt::CaseInsensitive) == 0
                                       ? l.articulo
                                       : QStringLiteral("\x1F");
                for (int k : traidas) {
                    sinFila.insert(k, motivo);
                    if (!articulo.isEmpty() && articulo != QStringLiteral("\x1F"))
                        articulos.insert(lineas[size_t(k)].n, DelArticulo(articulo));
                }
                continue;
            }
            const QString porque = CuentasDistintas(traidas, QStringLiteral("la exportación escribió %1 líneas iguales de "
                                                                            "ese artículo para la Orden de Compra %2 y la "
                                                                            "Colectora las devolvió con cantidades "
                                                                            "distintas (%3): no se puede saber cuál es la "
                                                                            "de cada línea"),
                                                    orden);
            for (qsizetype k = 0; k < traidas.size(); ++k) {
                filaDe.insert(traidas[k], iguales[k]);
                if (!porque.isEmpty())
                    indistintas.insert(traidas[k], porque);
            }
        }
    }
}

QString ImportacionColector::Corrida::CuentasDistintas(const QList<int>& iguales, const QString& frase,
                                                       const QString& orden) const
{
    // What a line brings that placing reads: its count, and whether its sale units can be read.
    QStringList contadas, dichas;
    for (int k : iguales) {
        const FormatoColector::Detalle& d = lineas[size_t(k)].d;
        dichas << Contada(d);
        contadas << dichas.back() + (d.cantidadUdsValida() ? QString() : QChar(0x1F) + vb::Trim(d.contadoUds));
    }
    if (contadas.count(contadas.front()) == contadas.size())
        return QString();
    return QString(frase).arg(iguales.size()).arg(orden, dichas.join(QStringLiteral(", ")));
}

QString ImportacionColector::Corrida::Distintivo(const QString& orden, const FormatoColector::Detalle& d) const
{
    return Senal(orden, d) + QChar(0x1E) + FormatoColector::SinRelleno(d.descripcion).toUpper() + QChar(0x1F)
           + d.marcaDeposito;
}

void ImportacionColector::Corrida::SinAtadura(const QString& orden, const QList<int>& delArchivo)
{
    const QString oc = QStringLiteral("la Orden de Compra ") + orden;
    const std::vector<Grupo>& todos = *posibles.constFind(orden.toUpper());
    // One depot for the export's rows: the one its lines were marked with.
    QString deposito;
    for (const Grupo& gr : todos)
        if (deposito.isEmpty())
            deposito = gr.deposito;
    // Every group of the order, held in the collector or not, by the row the export would write of it
    // today; and the group a count may land on, of the same lines of the supplier the export read.
    QList<EmparejaColector::Grupo> deOrden;
    QList<const Grupo*> suyos;
    QList<Ref> refs;
    for (const Grupo& gr : todos) {
        const auto art = datos.constFind(gr.idArticulo.toUpper());
        if (art == datos.constEnd())
            continue;
        Ref ref{Clave(orden, gr.idArticulo), -1};
        const auto v = grupos.constFind(ref.first);
        for (size_t k = 0; v != grupos.constEnd() && k < v->size(); ++k)
            if ((*v)[k].clave == gr.clave)
                ref.second = int(k);
        // Its "Pedido" as a load of the export's read shows it today (of the lines of the supplier it
        // read); one that cannot be worked out reads as no row's.
        const Grupo& leido = ref.second >= 0 ? (*v)[size_t(ref.second)] : gr;
        const std::optional<Moneda> pedido = Pedido(orden, leido, gr.descripcion.isEmpty() ? art->unidad : gr.unidad);
        const QString hoy = Hoy(orden, gr, gr.deposito.isEmpty() ? deposito : gr.deposito,
                                pedido ? pedido->aTexto() : QStringLiteral("0"));
        if (hoy.isEmpty())
            continue;
        const FormatoColector::Detalle escrito = FormatoColector::CortaDetalle(hoy);
        suyos << &gr;
        refs << ref;
        deOrden.append({Distintivo(orden, escrito), gr.idArticulo, gr.retenida,
                        pedido ? escrito.pedido : QStringLiteral("\x1F"), ref.second >= 0});
    }
    QList<EmparejaColector::Fila> filas;
    for (int k : delArchivo) {
        const FormatoColector::Detalle& d = lineas[size_t(k)].d;
        filas.append({Distintivo(orden, d), Nombrados(orden, d), QString(), d.pedido});
    }
    // Rows alike land only when all brought one count; the count as placing reads it tells.
    for (qsizetype i = 0; i < filas.size(); ++i) {
        const FormatoColector::Detalle& d = lineas[size_t(delArchivo[i])].d;
        filas[i].cuenta = Contada(d) + (d.cantidadUdsValida() ? QString() : QChar(0x1F) + vb::Trim(d.contadoUds));
    }
    const QList<EmparejaColector::Resultado> pares = EmparejaColector::SinAtadura(filas, deOrden);
    using M = EmparejaColector::Motivo;
    // What sets a row like no group apart from its article's: the depot mark alone (its lines were
    // marked for another depot since), or its description.
    auto distinta = [&](qsizetype fila, bool varias) {
        const QString& texto = filas[fila].texto;
        const QString sinMarca = texto.left(texto.lastIndexOf(QChar(0x1F)));
        for (const EmparejaColector::Grupo& g : std::as_const(deOrden))
            if (g.texto.left(g.texto.lastIndexOf(QChar(0x1F))) == sinMarca)
                return QStringLiteral("su marca de depósito no es la de la línea: se marcó para otro depósito después de "
                                      "la exportación");
        return varias ? QStringLiteral("su descripción no es la de ninguna")
                      : QStringLiteral("su descripción no es la de la orden");
    };
    for (qsizetype i = 0; i < pares.size(); ++i) {
        const int k = delArchivo[i];
        const Linea& l = lineas[size_t(k)];
        EmparejaColector::Resultado p = pares[i];
        p.aMano.removeIf([&](int g) { return refs[g].second < 0; });
        if (p.motivo == M::SinLinea && p.aMano.isEmpty())
            p.motivo = M::SinOtraLinea;
        const QStringList& nombrados = filas[i].articulos;
        // Named by its article, when its bar code names one: which of its lines it is, may not be known.
        if (nombrados.size() == 1 && p.motivo != M::Ubicada)
            articulos.insert(l.n, DelArticulo(nombrados.front()));
        QList<int> iguales;   // the file's lines of its text
        for (int f : p.filas)
            iguales << delArchivo[f];
        const QString contada = QStringLiteral("; ") + Contado(l) + QLatin1Char('.');
        // A held group always holds lines of the supplier the export read: it is one of `grupos`.
        if ((p.motivo == M::Ubicada || p.motivo == M::CuentasDistintas) && refs[p.grupo].second < 0) {
            sinFila.insert(k, QStringLiteral("no se puede saber de qué línea de ") + oc + QStringLiteral(" es."));
            continue;
        }
        switch (p.motivo) {
        case M::Ubicada:
            grupoDe.insert(k, refs[p.grupo]);
            break;
        case M::CuentasDistintas:
            grupoDe.insert(k, refs[p.grupo]);
            indistintas.insert(k, CuentasDistintas(iguales, QStringLiteral("el archivo trae %1 líneas iguales de ese "
                                                                           "artículo para la Orden de Compra %2 con "
                                                                           "cantidades distintas (%3): no se puede saber "
                                                                           "cuál es la de cada línea"),
                                                   orden));
            break;
        case M::MenosFilas:
            sinFila.insert(k, QStringLiteral("la Orden de Compra %2 tiene en la Colectora %1 líneas de ese artículo que se "
                                             "escriben iguales y el archivo trae %3: no se puede saber de cuáles de sus "
                                             "líneas son las cantidades.")
                                  .arg(p.iguales)
                                  .arg(orden)
                                  .arg(p.traidas));
            break;
        case M::MasFilas:
            sinFila.insert(k, QStringLiteral("el archivo trae %1 líneas iguales de ese artículo para la Orden de Compra %2 "
                                             "y la orden tiene en la Colectora %3 que se %4 así: no se puede saber cuál es "
                                             "la de cada línea.")
                                  .arg(p.traidas)
                                  .arg(orden,
                                       p.iguales == 1 ? QStringLiteral("una sola línea")
                                                      : QStringLiteral("%1 líneas").arg(p.iguales),
                                       p.iguales == 1 ? QStringLiteral("escribe") : QStringLiteral("escriben")));
            break;
        case M::Ida: {
            // Its line's row, no longer held: a count imported again would be received twice.
            articulos.insert(l.n, Completo(orden, suyos[p.grupo]->idArticulo, suyos[p.grupo]));
            sinFila.insert(k, QStringLiteral("esa línea de ") + oc
                                  + QStringLiteral(" ya no está en la Colectora (fue recibida o quitada de la Colectora)."));
            break;
        }
        case M::Idas:
            sinFila.insert(k, p.idas == p.iguales
                                  ? QStringLiteral("las %1 líneas de ese artículo de %2 que se escriben así ya no están en "
                                                   "la Colectora (fueron recibidas o quitadas de la Colectora).")
                                        .arg(p.iguales)
                                        .arg(oc)
                                  : QStringLiteral("%1 tiene %2 líneas de ese artículo que se escriben iguales y %3 "
                                                   "de ellas %4 en la Colectora (%5 o quitada%6 de la Colectora): no "
                                                   "se puede saber de cuál es la cantidad")
                                            .arg(oc)
                                            .arg(p.iguales)
                                            .arg(p.idas)
                                            .arg(p.idas == 1 ? QStringLiteral("ya no está") : QStringLiteral("ya no están"),
                                                 p.idas == 1 ? QStringLiteral("fue recibida")
                                                             : QStringLiteral("fueron recibidas"),
                                                 p.idas == 1 ? QString() : QStringLiteral("s"))
                                        + contada);
            break;
        case M::SinLinea: {
            QList<Ref> aMano;
            for (int g : p.aMano)
                aMano << refs[g];
            aManoDe.insert(k, {aMano, nombrados.size() > 1
                                          ? QStringLiteral("puede ser de varios artículos de ") + oc + QStringLiteral(" (")
                                                + nombrados.join(QStringLiteral(", ")) + QLatin1Char(')')
                                      : p.iguales == 1
                                          ? QStringLiteral("no es igual a la única línea de ese artículo de %1 (%2): no "
                                                           "se puede saber si es la suya")
                                                .arg(oc, distinta(i, false))
                                          : QStringLiteral("no es igual a ninguna de las %1 líneas de ese artículo de %2 "
                                                           "(%3): no se puede saber de cuál es")
                                                .arg(p.iguales)
                                                .arg(oc, distinta(i, true))});
            break;
        }
        case M::SinOtraLinea:
            sinFila.insert(k, nombrados.size() > 1
                                  ? QStringLiteral("puede ser de varios artículos de ") + oc + QStringLiteral(" (")
                                        + nombrados.join(QStringLiteral(", ")) + QStringLiteral("): ") + oc
                                        + QStringLiteral(" no tiene otra línea de ellos en la Colectora.")
                                  : QStringLiteral("no es igual a ninguna línea de ese artículo de ") + oc
                                        + QStringLiteral(" (") + distinta(i, true)
                                        + QStringLiteral("), y las de ese artículo que siguen en la Colectora son de otras "
                                                         "líneas del archivo")
                                        + contada);
            break;
        case M::SinRetenidas:
            sinFila.insert(k, QStringLiteral("las líneas de ese artículo de ") + oc
                                  + QStringLiteral(" ya no están en la Colectora (fueron recibidas o quitadas de la "
                                                   "Colectora)."));
            break;
        case M::Cambiadas:
            // Its count may have been received already, or be of another quantity than is left.
            sinFila.insert(k, p.incompleta
                                  ? QStringLiteral("el archivo no trae todas las líneas de ese artículo que la exportación "
                                                   "escribió para ") + oc
                                        + QStringLiteral(": no se puede saber si alguna se recibió desde entonces")
                                        + contada
                                  : QStringLiteral("las cantidades pedidas de ese artículo en ") + oc
                                        + QStringLiteral(" no son las que escribió la exportación (se recibió o se "
                                                         "cambió una línea después de la exportación, o el archivo es "
                                                         "de una exportación anterior)")
                                        + contada);
            break;
        case M::SinArticulo: {
            const QStringList porCodigo = porCorte.value(Clave(orden, l.d.codigo));
            sinFila.insert(k, porCodigo.isEmpty() ? QStringLiteral("el artículo no está en ") + oc + QLatin1Char('.')
                              : porCodigo.size() == 1
                                  ? QStringLiteral("su código de barras no es el del artículo ") + porCodigo.front()
                                        + QStringLiteral(" de ") + oc + QLatin1Char('.')
                                  : QStringLiteral("varios artículos de ") + oc
                                        + QStringLiteral(" comienzan con ese código (")
                                        + porCodigo.join(QStringLiteral(", "))
                                        + QStringLiteral(") y su código de barras no es el de ninguno."));
            break;
        }
        }
    }
}

QString ImportacionColector::Corrida::Desatada(const Linea& linea, const FilaAtada& fila, QString& clave,
                                              bool* porUnidad) const
{
    if (porUnidad)
        *porUnidad = false;
    const QString& orden = linea.orden;
    const QString oc = QStringLiteral("la Orden de Compra ") + orden;
    if (fila.lineas.isEmpty())
        return QStringLiteral("la exportación no registró de qué línea de ") + oc + QStringLiteral(" es.");
    const QHash<QString, LineaActual> hoy = actuales.value(orden.toUpper());
    const QString suya = fila.lineas.size() == 1 ? QStringLiteral("esa línea de ") : QStringLiteral("una de las líneas de ");
    clave.clear();
    bool varias = false;
    for (const LineaAtada& l : fila.lineas) {
        const auto actual = hoy.constFind(l.id);
        if (actual == hoy.constEnd())
            return suya + oc + QStringLiteral(" fue borrada después de la exportación.");
        const LineaAtada* a = &actual->linea;
        if (a->articulo.compare(l.articulo, Qt::CaseInsensitive) != 0)
            return QStringLiteral("a ") + suya + oc + QStringLiteral(" se le cambió el artículo después de la exportación (era ")
                   + l.articulo + QStringLiteral(", ahora es ") + a->articulo + QStringLiteral(").");
        if (ColacionEspanol::Compara(a->cuenta, l.cuenta) != 0)
            return QStringLiteral("a ") + suya + oc
                   + QStringLiteral(" se le cambió el proveedor después de la exportación (era \"") + l.cuenta
                   + QStringLiteral("\", ahora es \"") + a->cuenta + QStringLiteral("\").");
        if (a->cantidad != l.cantidad)
            return QStringLiteral("a ") + suya + oc
                   + QStringLiteral(" se le cambió la cantidad pedida después de la exportación (era ")
                   + l.cantidad.aTexto() + QStringLiteral(", ahora es ") + a->cantidad.aTexto() + QStringLiteral(").");
        if (!Retenida(actual->estado))
            return suya + oc
                   + QStringLiteral(" ya no está en la Colectora (fue recibida o quitada de la Colectora).");
        // The collector counted in the unit the row was written in: received in another, it would
        // be another quantity.
        if (!l.MismaUnidad(*a)) {
            // Typed by hand in its unit now, on its group as it stands.
            clave = actual->clave;
            if (porUnidad)
                *porUnidad = true;
            return QStringLiteral("la unidad de ") + suya + oc + QStringLiteral(" cambió desde la exportación: ")
                   + l.CambioDeUnidad(*a) + QStringLiteral("; ") + Contado(linea) + QLatin1Char('.');
        }
        if (a->recibido != l.recibido)
            return suya + oc + QStringLiteral(" se recibió en parte después de la exportación.");
        // What is received of an article and unit fills its lines in line order, every supplier's: the
        // row's count may have gone onto another of them. Every line the tie records of its article and
        // unit must read as the export left it.
        if (const auto cambio = cambiadasAtadas.value(orden.toUpper()).constFind(Clave(l.articulo, l.unidad));
            cambio != cambiadasAtadas.value(orden.toUpper()).constEnd())
            return QStringLiteral("otra línea de ese artículo y unidad de ") + oc + (*cambio ? QStringLiteral(" (de otro proveedor)") : QString())
                   + QStringLiteral(" se recibió, se cambió o se borró después de la exportación: no se puede saber si la "
                                    "cantidad ya se recibió.");
        // One the tie knows nothing of that comes before it in line order fills first.
        const QSet<QString> registradas = registradasAtadas.value(orden.toUpper());
        for (const LineaActual& otra : hoy)
            if (!registradas.contains(otra.linea.id) && otra.linea.articulo.compare(a->articulo, Qt::CaseInsensitive) == 0
                && otra.linea.unidad.compare(a->unidad, Qt::CaseInsensitive) == 0
                && otra.linea.id.toLongLong() < a->id.toLongLong())
                return oc + QStringLiteral(" tiene antes otra línea de ese artículo y unidad que la exportación no "
                                           "registró: lo que se recibe llena primero esa línea, y no se puede saber si "
                                           "la cantidad ya se recibió.");
        if (clave.isEmpty())
            clave = actual->clave;
        else if (clave != actual->clave)
            varias = true;
    }
    if (varias)
        return QStringLiteral("las líneas de ") + oc
               + QStringLiteral(" ya no son una sola línea del detalle (se les cambió la descripción, la unidad o el "
                                "lote después de la exportación).");
    // The row's group holds the tied lines and no other of the supplier the export read.
    const QString cuenta = cuentaAtada.value(orden.toUpper());
    qsizetype enGrupo = 0;
    for (const LineaActual& a : hoy)
        if (a.clave == clave && (vb::Trim(cuenta).isEmpty() || ColacionEspanol::Compara(a.linea.cuenta, cuenta) == 0))
            ++enGrupo;
    if (enGrupo != fila.lineas.size() || !porClave.value(orden.toUpper()).contains(clave))
        return QStringLiteral("a ") + suya + oc
               + QStringLiteral(" se le agregaron líneas iguales o se dividió después de la exportación.");
    return QString();
}

void ImportacionColector::Corrida::ColocaAtada(int i)
{
    const Linea& l = lineas[size_t(i)];
    const QString orden = l.orden.toUpper();
    const auto sin = sinFila.constFind(i);
    if (sin != sinFila.constEnd()) {
        NoUbicada(l, *sin);
        return;
    }
    const FilaAtada fila = atadas.value(orden).value(filaDe.value(i));
    QString clave;
    bool porUnidad = false;
    const QString porque = Desatada(l, fila, clave, &porUnidad);
    if (!porque.isEmpty()) {
        if (!fila.lineas.isEmpty()) {
            const QString articulo = fila.lineas.front().articulo;
            articulos.insert(l.n, grupos.contains(Clave(l.orden, articulo)) ? Completo(l.orden, articulo) : articulo);
        }
        // The collector counted in the unit the row was written in: its line, still held, goes in
        // the detail with nothing received in its unit now, for the operator to type what came in.
        const QHash<QString, Grupo> claves = porClave.value(orden);
        const auto gr = claves.constFind(clave);
        if (porUnidad && gr != claves.constEnd()) {
            const auto art = datos.constFind(gr->idArticulo.toUpper());
            if (art != datos.constEnd()) {
                if (!puestasAtadas.contains(Clave(orden, clave))) {
                    auto armada = Arma(i, *gr, *art, true);
                    if (!armada)
                        return;
                    Une(l, *armada);
                    puestasAtadas.insert(Clave(orden, clave));
                }
                aMano << Nombre(l) + QStringLiteral(": ") + porque;
                return;
            }
        }
        NoUbicada(l, porque);
        return;
    }
    const Grupo gr = porClave.value(orden).value(clave);
    // The bar code read back must still name the article the row was written for.
    const QStringList porCodigo = porCorte.value(Clave(l.orden, l.d.codigo));
    QStringList candidatos{gr.idArticulo};
    if (porCodigo.size() > 1) {
        QList<FormatoColector::Barras> barras;
        for (const QString& codigo : porCodigo) {
            const auto art = datos.constFind(codigo.toUpper());
            barras.append({codigo, art == datos.constEnd() ? QString() : art->dun,
                           art == datos.constEnd() ? QString() : art->barra});
        }
        candidatos = FormatoColector::ArticulosDeLaBarra(barras, l.d.codigoBarra);
        if (!candidatos.contains(gr.idArticulo, Qt::CaseInsensitive)) {
            NoUbicada(l, QStringLiteral("su código de barras no es el del artículo ") + gr.idArticulo
                             + QStringLiteral(" que la exportación escribió en esa línea."));
            return;
        }
    }
    ColocaEn(i, gr, candidatos);
}

std::optional<ImportacionColector::Corrida::Fila> ImportacionColector::Corrida::Arma(int i, const Grupo& gr,
                                                                                    const Articulo& art, bool aMano)
{
    const Linea& l = lineas[size_t(i)];

    // The row is made on the work grid and joins the window's grid only when complete.
    MSFlexGrid& f = g1v;
    for (int c = 0; c < G::ColumnasDetalle; ++c)
        f.setTextMatrix(1, c, QString());
    f.setTextMatrix(1, G::cCodigo, gr.idArticulo);
    if (!gr.descripcion.isEmpty()) {
        f.setTextMatrix(1, G::cDescripcion, gr.descripcion);
        f.setTextMatrix(1, G::cUD, gr.unidad);
    } else {
        f.setTextMatrix(1, G::cDescripcion, art.descripcion);
        f.setTextMatrix(1, G::cUD, art.unidad);
    }
    const QString unidad = f.TextMatrix(1, G::cUD);
    const QString contada = aMano ? QStringLiteral("0") : l.d.cantidad().aTexto();
    f.setTextMatrix(1, G::cPedido, CargaOrdenesDetalle::Pendiente(gr.cantidad, gr.recibido).aTexto());
    f.setTextMatrix(1, G::cCantidad, contada);
    f.setTextMatrix(1, G::cImporte, vb::Trim(gr.importe));
    f.setTextMatrix(1, G::cTipo, QStringLiteral("A"));
    f.setTextMatrix(1, G::cPideLote, art.lote);
    f.setTextMatrix(1, G::cPideSerie, art.serie);
    f.setTextMatrix(1, G::cNroLote, gr.lote);
    f.setTextMatrix(1, G::cPerecedero, art.perecedero);
    f.setTextMatrix(1, G::cPideTalle, art.talle);
    f.setTextMatrix(1, G::cInsumosPorPorcentaje, art.porcentaje);
    f.setTextMatrix(1, G::cUdVta, gr.unidadBase);
    f.setTextMatrix(1, G::cCantUdVta, QStringLiteral("0"));
    f.setTextMatrix(1, G::cPesable, art.pesableTexto);
    Equivalencia e;
    if (conEquivalencias.contains(gr.idArticulo.toUpper())) {
        const std::optional<Equivalencia> eq = Equivalente(gr.idArticulo, unidad, gr.unidadBase);
        if (!eq) {
            // Its sale units would be computed without the conversion: nothing of the line is stored.
            NoImportada(i, QStringLiteral("no se pudo leer la equivalencia de unidades del artículo ") + gr.idArticulo
                               + QLatin1Char('.'));
            return std::nullopt;
        }
        e = *eq;
    }
    if (e.tiene) {
        f.setTextMatrix(1, G::cTipoCoeficiente, e.operador);
        f.setTextMatrix(1, G::cUdsXBl, Moneda::desdeDouble(e.coeficiente).aTexto());
        if (const std::optional<Moneda> pedido = Pedido(l.orden, gr, unidad))
            f.setTextMatrix(1, G::cPedido, pedido->aTexto());
    } else {
        f.setTextMatrix(1, G::cTipoCoeficiente, QStringLiteral("1"));
        f.setTextMatrix(1, G::cUdsXBl, gr.equivalencia);
    }

    // The count as if typed: the quantity validation on this row. Its dialogs
    // name the depot the line comes into: the one its order line was exported for.
    if (!gr.deposito.isEmpty())
        if (CajaTexto* caja = w.Campo(QStringLiteral("IdDeposito")))
            caja->setText(gr.deposito);
    f.MueveA(1, G::cCantidad);
    editor.setText(contada);
    w.TextPropiedades(&editor, G::cCantidad);
    cv.CantidadesDeVenta.clear();
    // The grid behind does not show the line yet: a refusal names it.
    cv.LineaDeFila = [linea = G::NombreLinea(G::ArticuloDeFila(f, 1), l.orden)](int) { return linea; };
    validacion.CampoValida(editor);

    Fila fila;
    fila.gr = gr;
    for (int c = 0; c < G::ColumnasDetalle; ++c)
        fila.celdas << (c == G::cCantidad ? contada : f.TextMatrix(1, c));
    fila.udsEditables = !G::Iguales(vb::Trim(gr.unidadBase), vb::Trim(unidad)) && art.pesable;
    if (cv.CantidadesDeVenta.contains(1))
        fila.cantidadDeVenta = cv.CantidadesDeVenta.value(1);
    return fila;
}

void ImportacionColector::Corrida::Une(const Linea& l, const Fila& fila)
{
    const Grupo& gr = fila.gr;
    MSFlexGrid& g1 = *w.MSFlexGrid1;
    MSFlexGrid& g2 = *w.MSFlexGrid2;
    if (l.orden.compare(anterior, Qt::CaseInsensitive) != 0)
        G::EscribeCabeceraOrden(g1, QStringLiteral("OC"), l.orden);
    anterior = l.orden;
    const int r1 = G::AgregaFila(g1);
    if (primera < 0)
        primera = r1;
    G::Pinta(g1, r1, G::cTC, G::ColorArticulos);
    G::Pinta(g1, r1, G::cNumero, G::ColorArticulos);
    G::Pinta(g1, r1, G::cCantidad, G::ColorEditables);
    for (int c = 0; c < G::ColumnasDetalle; ++c)
        g1.setTextMatrix(r1, c, fila.celdas.at(c));
    if (fila.udsEditables)
        G::Pinta(g1, r1, G::cCantUdVta, G::ColorEditables);
    // The save takes the amounts of exactly these order lines, and takes them out of the collector.
    w.Detalle().ctx.ClavesCarga.insert(r1, gr.clave);
    w.Detalle().ctx.Importadas.Anota(l.orden, gr.clave, vistas);
    if (fila.cantidadDeVenta)
        w.Detalle().ctx.CantidadesDeVenta.insert(r1, *fila.cantidadDeVenta);
    if (!gr.deposito.isEmpty())
        deposito = gr.deposito;

    // The consolidated row of the article and unit gathers what each order still expects.
    const QString claveK = Clave(gr.idArticulo, gr.unidad);
    const Moneda expecta = gr.cantidad - gr.recibido;
    const auto k2 = consolidadas.constFind(claveK);
    if (k2 != consolidadas.constEnd()) {
        g2.setTextMatrix(*k2, G::kPedido, (Utilidades::ACurrency(g2.TextMatrix(*k2, G::kPedido)) + expecta).aTexto());
    } else {
        const int r = G::AgregaFila(g2);
        G::Pinta(g2, r, G::kOCs, G::ColorArticulos);
        G::Pinta(g2, r, G::kConsolidado, G::ColorArticulos);
        G::Pinta(g2, r, G::kCantidad, G::ColorAutoActualizables);
        g2.setTextMatrix(r, G::kCodigo, gr.idArticulo);
        g2.setTextMatrix(r, G::kDescripcion, gr.descripcion);
        g2.setTextMatrix(r, G::kUD, gr.unidad);
        g2.setTextMatrix(r, G::kPedido, (expecta < Moneda(0) ? Moneda(0) : expecta).aTexto());
        g2.setTextMatrix(r, G::kTipo, QStringLiteral("A"));
        consolidadas.insert(claveK, r);
    }
}

void ImportacionColector::Corrida::NoImportada(int i, const QString& motivo)
{
    noImportadas << Nombre(lineas[size_t(i)]) + QStringLiteral(": ") + motivo;
}

void ImportacionColector::Corrida::Cierra()
{
    MSFlexGrid& g1 = *w.MSFlexGrid1;
    MSFlexGrid& g2 = *w.MSFlexGrid2;
    if (primera > 0)
        g1.setColWidth(G::cImporte, 0);

    // The consolidated count is the sum of the per-order counts of the code and
    // unit, as the validation keeps it: the collector's sale units are not added again.
    QHash<QString, Moneda> sumas;
    for (int r = 1; r < g1.Rows(); ++r)
        if (G::Iguales(g1.TextMatrix(r, G::cTipo), QStringLiteral("A")))
            sumas[Clave(g1.TextMatrix(r, G::cCodigo), g1.TextMatrix(r, G::cUD))] +=
                Utilidades::ACurrency(g1.TextMatrix(r, G::cCantidad));
    for (const auto& [claveK, fila] : consolidadas.asKeyValueRange())
        g2.setTextMatrix(fila, G::kCantidad, sumas.value(claveK).aTexto());

    if (!deposito.isEmpty()) {
        if (CajaTexto* caja = w.Campo(QStringLiteral("IdDeposito")))
            caja->setText(deposito);
        w.LblDescDeposito->setText(Utilidades::NzTexto(ModGlobal::gDB().DatosTabla(
            QStringLiteral("V_TA_DEPOSITO"), Utilidades::RellenaCodigo(deposito, 4), QStringLiteral("DESCRIPCION"),
            QStringLiteral("IDDEPOSITO"), 8, QString(), true, false)));
    }
    if (primera > 0)
        g1.MueveA(primera, G::cCantidad);
}

ImportacionColector::ImportacionColector(Frm_Velmora& ventana) : w(ventana) {}

ImportacionColector::~ImportacionColector() = default;

bool ImportacionColector::EnCurso()
{
    return sEnCurso;
}

QString ImportacionColector::Busca(const QString& carpeta, const QString& nombre)
{
    const QDir dir(carpeta);
    if (QFileInfo(dir.filePath(nombre)).isFile())
        return dir.filePath(nombre);
    const QStringList todos = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& otro : todos)
        if (otro.compare(nombre, Qt::CaseInsensitive) == 0)
            return dir.filePath(otro);
    return QString();
}

void ImportacionColector::ModoDetalle()
{
    w.DetalleOn(true);
    // In view mode the tab switch neither asks for a depot nor loads the ticked
    // orders, and while the import runs it reads no stored report either
    // (locking the order tab while it shows already moves to tab 1).
    w.mConsulta = true;
    w.FijaDetalle(true);
    // The lines placed come from the collector: nothing to export back to it.
    w.cmdExportar->setEnabled(false);
    w.SSTab1->setCurrentIndex(1);
    w.mConsulta = false;
    w.FormateaGrillas();
    // The lines placed are what a save posts: orders of the file, not of the list.
    w.Detalle().ctx.Cargado.CargaColectora();
}

void ImportacionColector::Informa() const
{
    if (mNoUbicadas.isEmpty())
        return;
    Operador::actual().MsgBox(QStringLiteral("Las cantidades de estas líneas de la Colectora no se pudieron ubicar en la "
                                             "recepción y no se importaron:")
                                  + kCR + SesionColector::Lista(mNoUbicadas),
                              vb::vbExclamation, QStringLiteral("Aviso al Usuario"));
}

bool ImportacionColector::LeePar(const QString& carpeta, Par& par)
{
    QString* rutas = par.rutas;
    QString& nota = par.nota;
    Operador& op = Operador::actual();
    const QDir dir(carpeta);
    const QString nombres[2] = {FormatoColector::NombreCabecera(), FormatoColector::NombreDetalle()};
    for (;;) {
        // The folder is held while the pair is read: no export replaces it
        // meanwhile, and what a stopped export set aside goes back first.
        BloqueoColector bloqueo(carpeta);
        const BloqueoColector::Resultado toma = bloqueo.Toma();
        QString quien;       // who holds the folder: "?" when not told
        QString impide;      // why the pair is not read now
        if (toma.estado == BloqueoColector::Estado::Tomada) {
            const ParColector::Recuperacion hallada = ParColector::Recupera(carpeta, &ExportacionColector::Juzga);
            nota = hallada.Nota();
            // A stopped export no one could judge (its mark unreadable, or a
            // pair of it replaced by half), or a name of the program's own
            // that is no file, leaves the folder as it is: its pair is not
            // known to be the folder's.
            if (hallada.impideLeer())
                impide = nota;
        } else if (toma.ajeno) {
            impide = BloqueoColector::Ajeno(carpeta);
        } else if (toma.estado == BloqueoColector::Estado::EnUso) {
            quien = toma.quien.isEmpty() ? QStringLiteral("?") : toma.quien;
        } else {
            // A folder this workstation cannot write (or a full disk): it is
            // still not read while an export holds it, and nothing set aside
            // can go back from here.
            quien = BloqueoColector::Ocupante(carpeta);
            nota = ParColector::Apartados(carpeta, toma.fallo.Motivo()).Nota();
        }
        // Not read now: the operator may try again.
        QString rechazo;
        if (!impide.isEmpty())
            rechazo = QStringLiteral("No se leyeron los archivos de la carpeta ") + QDir::toNativeSeparators(carpeta)
                      + QLatin1Char('.') + kCR + impide + kCR + QStringLiteral("Importación Cancelada.");
        else if (!quien.isEmpty())
            rechazo = QStringLiteral("La carpeta ") + QDir::toNativeSeparators(carpeta)
                      + QStringLiteral(" está en uso por una exportación a la Colectora")
                      + (quien == QLatin1String("?") ? QString() : QStringLiteral(" (equipo ") + quien + ')')
                      + QStringLiteral(": sus archivos no se leen mientras se graban.") + kCR
                      + QStringLiteral("Espere a que termine y vuelva a intentarlo.") + kCR
                      + QStringLiteral("Importación Cancelada.");
        if (!rechazo.isEmpty()) {
            bloqueo.Libera();
            if (op.MsgBox(rechazo, vb::vbRetryCancel + vb::vbExclamation, QStringLiteral("Aviso al Usuario")) != vb::vbRetry)
                return false;
            continue;
        }

        QString falta;
        for (int i = 0; i < 2 && falta.isEmpty(); ++i) {
            rutas[i] = Busca(carpeta, nombres[i]);
            if (rutas[i].isEmpty())
                falta = dir.filePath(nombres[i]);
        }
        // Both files are read before the window changes.
        ArchivoAcotado::Lectura leida;
        int i = 0;
        for (; falta.isEmpty() && i < 2; ++i) {
            leida = ArchivoAcotado::Lee(rutas[i], FormatoColector::TamanoMaximo);
            if (!leida.leido())
                break;
            (i == 0 ? par.cabecera : par.detalle) = leida.bytes;
        }
        // The tie of the export that wrote the pair, read under the same hold: one that cannot be read is not used.
        par.rutaAtadura = falta.isEmpty() && i == 2 ? Busca(carpeta, AtaduraColector::Nombre()) : QString();
        par.atadura.clear();
        par.atadaIlegible.clear();
        if (!par.rutaAtadura.isEmpty()) {
            const ArchivoAcotado::Lectura atada = ArchivoAcotado::Lee(par.rutaAtadura, AtaduraColector::TamanoMaximo);
            par.atadura = atada.bytes;
            if (!atada.leido())
                par.atadaIlegible = atada.Motivo(AtaduraColector::TamanoMaximo);
        }
        bloqueo.Libera();
        if (falta.isEmpty() && i == 2)
            return true;
        if (!falta.isEmpty()) {
            op.MsgBox(QStringLiteral("El archivo ") + QDir::toNativeSeparators(falta)
                          + QStringLiteral(" no se encuenta en la ruta informada.") + kCR
                          + (nota.isEmpty() ? QString() : nota + kCR)
                          + QStringLiteral("Corrija los datos ingresados y vuelva a intentarlo.") + kCR
                          + QStringLiteral("Importación Cancelada."),
                      vb::vbInformation + vb::vbOKOnly, QStringLiteral("Aviso al Usuario"));
            return false;
        }
        if (leida.grande) {
            op.MsgBox(QStringLiteral("El archivo ") + QDir::toNativeSeparators(rutas[i]) + QStringLiteral(" ocupa ")
                          + vb::Format(double(leida.tamano), QStringLiteral("#,##0"))
                          + QStringLiteral(" bytes, más de los ")
                          + vb::Format(double(FormatoColector::TamanoMaximo), QStringLiteral("#,##0"))
                          + QStringLiteral(" que puede escribir una Colectora: no es un archivo de la Colectora.")
                          + kCR + QStringLiteral("Importación Cancelada."),
                      vb::vbExclamation + vb::vbOKOnly, QStringLiteral("Aviso al Usuario"));
            return false;
        }
        const int r = Utilidades::MuestraError(
            ErrVB(75, QStringLiteral("No se pudo leer el archivo ") + QDir::toNativeSeparators(rutas[i]) +
                          QStringLiteral(" (") + leida.error + QLatin1Char(')')),
            vb::vbRetryCancel | vb::vbCritical);
        if (r != vb::vbRetry)
            return false;
    }
}

void ImportacionColector::Ejecuta()
{
    if (sEnCurso || ExportacionColector::EnCurso())
        return;
    SesionColector sesion(w, sEnCurso);
    Operador& op = Operador::actual();
    if (op.MsgBox(QStringLiteral("¿Desea realizar la importación de los datos del Colector?"),
                  vb::vbYesNo + vb::vbQuestion, QStringLiteral("Aviso al Usuario"))
        != vb::vbYes)
        return;

    DialogoComun CD;
    CD.CancelError = true;
    CD.Filter = QStringLiteral("|*.DAT");
    CD.FileName = QStringLiteral("OCCABE");
    CD.DialogTitle = QStringLiteral("ABRIR DESDE ...");
    try {
        CD.ShowOpen();
    } catch (const ErrVB& e) {
        if (e.Number == 32755)
            return;
        throw;
    }
    const QString carpeta = ExportacionColector::Carpeta(CD.FileName);

    Par par;
    if (!LeePar(carpeta, par))
        return;
    const QString* rutas = par.rutas;
    QString nota = par.nota;
    if (!nota.isEmpty())
        nota += kCR;

    // What placing the lines needs is read before the window changes: a
    // failure there leaves it waiting for orders.
    const QStringList archivo = FormatoColector::Lineas(par.detalle);
    c = std::make_unique<Corrida>(w);
    // Placed by the tie of the export that wrote this pair, when it is that one's.
    if (!par.rutaAtadura.isEmpty()) {
        QString porque = par.atadaIlegible;
        if (porque.isEmpty()) {
            c->atadura = AtaduraColector::Decodifica(par.atadura, &porque);
            if (c->atadura)
                porque = c->atadura->Ajena(par.cabecera, archivo);
        }
        if (!porque.isEmpty()) {
            c->atadura.reset();
            ModGlobal::gDB().AnotaEnRegistro(
                QStringLiteral("Importar"), QStringLiteral("No se usó la atadura ")
                                                + QDir::toNativeSeparators(par.rutaAtadura) + QStringLiteral(" (")
                                                + porque
                                                + QStringLiteral("): las líneas del archivo se ubican como las de una "
                                                                 "exportación sin atadura."));
        }
    }
    // Left at the lock's box (the operator answered there) or any other answer than Reintentar:
    // the session is let go and the step not run again.
    const auto respuesta = [&](const ErrVB& e) {
        if (FalloDeLectura::Respuesta(e, vb::vbRetryCancel | vb::vbCritical) != vb::vbRetry)
            return int(vb::vbCancel);
        return int(vb::vbRetry);
    };
    // The window is as it was.
    PasoConReintento prepara(respuesta);
    prepara.DejaTrasLecturaFallida();
    if (!prepara.Ejecuta({[&] { c->Prepara(archivo); }}))
        return;

    // The import is one action: a read that failed (left at the lock's box, the link lost, the disk)
    // ends it after the box it showed, and whatever it had placed goes, so no save posts half an
    // import; the files stay in the folder and their lines in the collector, to import again.
    auto deshace = [&] {
        c.reset();
        w.FormateaGrillas();
        w.DetalleOn(false);
        w.VuelveALasOrdenes();
    };
    ModoDetalle();
    if (c->hayLineas)
        G::EscribeTituloConsolidado(*w.MSFlexGrid2);
    const int n = int(c->lineas.size());
    // Nothing of the line is in the grids: Reintentar reads it again; else the import ends at this
    // one box, with nothing of it left.
    PasoConReintento coloca(respuesta);
    coloca.DejaTrasLecturaFallida();
    for (int i = 0; i < n; ++i) {
        if (!coloca.Ejecuta({[&] { c->Coloca(i); }})) {
            deshace();
            return;
        }
    }
    try {
        c->Cierra();   // the depot's name
    } catch (const ErrVB& e) {
        if (!Fallida(e))
            throw;
        deshace();
        return;
    }
    mNoUbicadas = c->noUbicadas;
    mNoImportadas = c->noImportadas;
    mAMano = c->aMano;
    mDeposito = c->deposito;
    Informa();
    const QString leidos = QStringLiteral("Se han leido los archivos: ") + kCR + QDir::toNativeSeparators(rutas[0]) + kCR
                           + QDir::toNativeSeparators(rutas[1]) + kCR + nota;
    if (mNoImportadas.isEmpty() && mNoUbicadas.isEmpty() && mAMano.isEmpty()) {
        op.MsgBox(QStringLiteral("Se ha importado la información de la Colectora.") + kCR + leidos
                      + QStringLiteral("Importación Finalizada."),
                  vb::vbInformation, QStringLiteral("Aviso al Usuario"));
        return;
    }
    // Some line of the file did not bring its count: the import is incomplete.
    QString partes;
    if (!mAMano.isEmpty())
        partes += QStringLiteral("De estas líneas no se pudo leer la cantidad contada o no se sabe de qué artículo o "
                                 "de qué línea de la Orden de Compra es; sus artículos quedaron en el detalle con "
                                 "cantidad 0 para que ingrese a mano la cantidad recibida:")
                  + kCR + SesionColector::Lista(mAMano) + kCR;
    if (!mNoImportadas.isEmpty())
        partes += QStringLiteral("Las cantidades de estas líneas no se importaron; sus líneas de la Orden de Compra "
                                 "siguen en la Colectora y podrán importarse otra vez:")
                  + kCR + SesionColector::Lista(mNoImportadas) + kCR;
    if (!mNoUbicadas.isEmpty())
        partes += (mNoUbicadas.size() == 1
                       ? QStringLiteral("1 línea del archivo no se pudo ubicar en la recepción (aviso anterior).")
                       : QStringLiteral("%1 líneas del archivo no se pudieron ubicar en la recepción (aviso anterior).")
                             .arg(mNoUbicadas.size()))
                  + kCR;
    op.MsgBox(QStringLiteral("La importación de la información de la Colectora quedó incompleta.") + kCR + leidos + partes
                  + QStringLiteral("Importación Incompleta."),
              vb::vbExclamation, QStringLiteral("Aviso al Usuario"));
}

void ImportacionColector::Corrida::LeeVistas(const QStringList& ordenes)
{
    // Read before the lines that tell where a count lands: a report another workstation saves
    // meanwhile is then seen by the save's check as a change, never taken for what the import saw.
    vistas.clear();
    if (ordenes.isEmpty())
        return;
    for (const QString& sql : LineasImportadas::Sentencias(ordenes, false)) {
        AdoRecordset rs;
        SesionColector::Abre(sql, rs);
        LineasImportadas::Lee(rs, vistas);
        ModGlobal::gDB().CierraRecordset(rs);
    }
}
