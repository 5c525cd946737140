#include "collector/ImportacionColector.h"

#include "collector/ExportacionColector.h"
#include "collector/FormatoColector.h"
#include "collector/SesionColector.h"
#include "data/DB_Dll.h"
#include "numbering/Stock.h"
#include "platform/ArchivoAcotado.h"
#include "platform/AdoRecordset.h"
#include "platform/CajaTexto.h"
#include "platform/ComboVB.h"
#include "platform/DialogoComun.h"
#include "platform/ErrVB.h"
#include "platform/MSFlexGrid.h"
#include "platform/Operador.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/CargaOrdenesDetalle.h"
#include "posting/ContextoRecepcion.h"
#include "posting/GrillasDetalle.h"
#include "posting/ValidacionCampo.h"
#include "reception/Frm_Velmora.h"
#include "reception/UtilMir.h"
#include "startup/ModGlobal.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <vector>

using G = GrillasDetalle;

namespace {

bool sEnCurso = false;

const QString kCR = QStringLiteral("\r\n");
const QString kPrefijo = QStringLiteral("EN COLECTORA|");

QString Nz(const AdoRecordset& rs, const char* campo)
{
    return Utilidades::NzTexto(rs.Valor(QString::fromLatin1(campo)));
}

QString Clave(const QString& a, const QString& b)
{
    return vb::Trim(a).toUpper() + QChar(0x1F) + vb::Trim(b).toUpper();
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

// The order lines of one order and article, grouped as the manual load groups them.
struct Grupo {
    QString idArticulo, descripcion, unidad, importe, serie, lote, unidadBase, equivalencia;
    Moneda cantidad;
    Moneda recibido;
    QString deposito;   // from a line held in the collector
};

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
        db.AbrirRecordset(antes + lista.join(QLatin1Char(',')) + despues, rs);
        while (!rs.EOF_()) {
            fila(rs);
            rs.MoveNext();
        }
        db.CierraRecordset(rs);
    }
}

} // namespace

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
    w.cmdImportar->setEnabled(false);
    w.cmdCargar->setEnabled(false);
    w.UtilMir1->setGrabarEnabled(true);
    w.FrmEnc->setEnabled(false);
    // In view mode the tab switch neither asks for a depot nor loads the ticked
    // orders (locking the order tab while it shows already moves to tab 1).
    w.mConsulta = true;
    w.SSTab1->tabBar()->setTabEnabled(0, false);
    w.SSTab1->setCurrentIndex(1);
    w.mConsulta = false;
    w.FormateaGrillas();
}

void ImportacionColector::Carga(const QStringList& lineas)
{
    mNoUbicadas.clear();
    mDeposito.clear();
    MSFlexGrid& g1 = *w.MSFlexGrid1;
    MSFlexGrid& g2 = *w.MSFlexGrid2;
    const QString letraCaja = w.cboLetra->Text();
    auto noUbicada = [&](int n, const FormatoColector::Detalle& d, const QString& motivo) {
        mNoUbicadas << QStringLiteral("Línea %1 (orden %2, artículo %3): ")
                               .arg(n)
                               .arg(vb::Trim(d.numeroColector), vb::Trim(d.codigo))
                           + motivo;
    };

    // Orders held in the collector, by the six digits each was exported with.
    QHash<QString, QStringList> porNumero;
    {
        QSet<QString> vistos;
        AdoRecordset rs;
        DB_Dll& db = ModGlobal::gDB();
        db.AbrirRecordset(QStringLiteral("SELECT DISTINCT IDCOMPROBANTE, CONTROLADOPOR FROM C_MV_CPTEINSUMOS with(nolock) "
                                         "WHERE TC = 'OC' AND CONTROLADOPOR LIKE 'EN COLECTORA|%'"),
                          rs);
        while (!rs.EOF_()) {
            const QString id = vb::Trim(Nz(rs, "IDCOMPROBANTE"));
            QString letra = LetraDeMarca(Nz(rs, "CONTROLADOPOR"));
            if (letra.isEmpty())
                letra = letraCaja;
            const QString numero = FormatoColector::NumeroColector(id, letra);
            if (!vistos.contains(numero + id.toUpper())) {
                vistos.insert(numero + id.toUpper());
                porNumero[numero] << id;
            }
            rs.MoveNext();
        }
        db.CierraRecordset(rs);
    }

    // Each line's order.
    struct Linea {
        int n = 0;
        FormatoColector::Detalle d;
        QString orden;
    };
    std::vector<Linea> validas;
    QStringList ordenes;
    QSet<QString> ordenesVistas;
    for (int i = 0; i < lineas.size(); ++i) {
        // A blank line holds no count.
        if (vb::Trim(lineas[i]).isEmpty())
            continue;
        Linea l{i + 1, FormatoColector::CortaDetalle(lineas[i]), QString()};
        if (!l.d.cuentasValidas()) {
            noUbicada(l.n, l.d, QStringLiteral("la cantidad contada no es un número."));
            continue;
        }
        const QStringList candidatas = porNumero.value(l.d.numeroColector);
        if (candidatas.isEmpty()) {
            noUbicada(l.n, l.d, QStringLiteral("no corresponde a ninguna Orden de Compra enviada a la Colectora."));
            continue;
        }
        if (candidatas.size() > 1) {
            noUbicada(l.n, l.d,
                      QStringLiteral("corresponde a varias Órdenes de Compra enviadas a la Colectora (")
                          + candidatas.join(QStringLiteral(", ")) + QStringLiteral(")."));
            continue;
        }
        l.orden = candidatas.first();
        if (!ordenesVistas.contains(l.orden.toUpper())) {
            ordenesVistas.insert(l.orden.toUpper());
            ordenes << l.orden;
        }
        validas.push_back(l);
    }

    // The lines of those orders, grouped and ordered by the manual load's own
    // statement, so that the k-th line of an article in the file is its k-th row.
    QHash<QString, std::vector<Grupo>> grupos;   // order and article → groups in load order
    {
        DB_Dll& db = ModGlobal::gDB();
        for (const QString& orden : std::as_const(ordenes)) {
            AdoRecordset rs;
            db.AbrirRecordset(
                QStringLiteral("SELECT IDARTICULO,DESCRIPCION,IDUNIDAD,SUM(IMPORTE) AS IMPORTE , nro_serie, nro_lote, "
                               "IdUnidadBase,Equiv_UdBase, SUM(cantidad) AS CANTIDAD,SUM(ISNULL(recepcionado,0)) AS "
                               "RECEPCIONADO, MAX(CASE WHEN CONTROLADOPOR LIKE 'EN COLECTORA|%' THEN CONTROLADOPOR "
                               "ELSE NULL END) AS ENCOLECTORA FROM C_MV_CPTEINSUMOS  with(nolock) WHERE TC = 'OC' AND "
                               "IDCOMPROBANTE = ")
                    + DB_Dll::SQLValue(orden, QStringLiteral("'")) + CargaOrdenesDetalle::AgrupaYOrdenaFilas(),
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
                gr.cantidad = Utilidades::ACurrency(rs.Valor(QStringLiteral("CANTIDAD")));
                gr.recibido = Utilidades::ACurrency(rs.Valor(QStringLiteral("RECEPCIONADO")));
                const QString estado = Nz(rs, "ENCOLECTORA");
                if (EnColectora(estado))
                    gr.deposito = vb::Trim(estado.section(QLatin1Char('|'), -1));
                grupos[Clave(orden, gr.idArticulo)].push_back(gr);
                rs.MoveNext();
            }
            db.CierraRecordset(rs);
        }
    }

    // The articles of those lines and which of them have unit equivalences.
    struct Articulo {
        QString descripcion, unidad, dun, barra, pesableTexto;
        QString lote, serie, perecedero, talle, porcentaje;
        bool pesable = false;
    };
    QHash<QString, Articulo> datos;
    QSet<QString> conEquivalencias;
    {
        QStringList codigos;
        QSet<QString> vistos;
        for (const auto& [clave, lista] : grupos.asKeyValueRange())
            for (const Grupo& gr : lista)
                if (!vistos.contains(gr.idArticulo.toUpper())) {
                    vistos.insert(gr.idArticulo.toUpper());
                    codigos << Utilidades::RellenaCodigo(gr.idArticulo, 25);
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
    }

    struct Equivalencia {
        bool tiene = false;
        QString operador;
        double coeficiente = 0;
    };
    QHash<QString, Equivalencia> equivalencias;

    // The validation runs on a work grid holding the one row, so that its
    // consolidated sum does not scan every row already imported; the sums
    // are set once at the end.
    ContextoRecepcion cv;
    MSFlexGrid g1v;
    MSFlexGrid g2v;
    CajaTexto editor;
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
    ValidacionCampo validacion(cv);

    if (!lineas.isEmpty())
        G::EscribeTituloConsolidado(g2);
    QHash<QString, int> consolidadas;   // code and unit → row of the consolidated grid
    QHash<QString, int> usados;         // order and article → groups already taken
    QString anterior;
    int primera = -1;
    // The articles of each order by the code the file carries: the code
    // itself, or its first six characters when it is longer.
    QHash<QString, QStringList> porCorte;
    for (const auto& [clave, lista] : grupos.asKeyValueRange()) {
        const QString codigo = lista.front().idArticulo;
        porCorte[Clave(clave.section(QChar(0x1F), 0, 0), codigo.left(FormatoColector::AnchoCodigo))] << codigo;
    }
    // A bar code as the collector may write it back: the one exported, the
    // box or the unit code, with or without zeros in front.
    auto sinCeros = [](const QString& barra) {
        QString t = vb::Trim(barra).toUpper();
        qsizetype i = 0;
        while (i < t.size() && t.at(i) == QLatin1Char('0'))
            ++i;
        return t.mid(i);
    };
    auto llevaLaBarra = [&](const QString& codigo, const QString& barra) {
        const QString leida = sinCeros(barra);
        if (leida.isEmpty())
            return false;
        const auto art = datos.constFind(codigo.toUpper());
        const QString dun = art == datos.constEnd() ? QString() : art->dun;
        const QString unidad = art == datos.constEnd() ? QString() : art->barra;
        for (const QString& propia : {dun, unidad, FormatoColector::CodigoBarra(dun, unidad, codigo)})
            if (sinCeros(propia) == leida)
                return true;
        return false;
    };
    for (const Linea& l : validas) {
        // The order line is found by its article code; the bar code only tells
        // apart articles whose codes share the six characters the file carries.
        const QStringList porCodigo = porCorte.value(Clave(l.orden, l.d.codigo));
        if (porCodigo.isEmpty()) {
            noUbicada(l.n, l.d, QStringLiteral("el artículo no está en la Orden de Compra ") + l.orden + QLatin1Char('.'));
            continue;
        }
        QStringList candidatos = porCodigo;
        if (candidatos.size() > 1) {
            candidatos.clear();
            for (const QString& codigo : porCodigo)
                if (llevaLaBarra(codigo, l.d.codigoBarra))
                    candidatos << codigo;
        }
        if (candidatos.isEmpty()) {
            noUbicada(l.n, l.d,
                      QStringLiteral("varios artículos de la Orden de Compra ") + l.orden
                          + QStringLiteral(" comienzan con ese código (") + porCodigo.join(QStringLiteral(", "))
                          + QStringLiteral(") y su código de barras no es el de ninguno."));
            continue;
        }
        if (candidatos.size() > 1) {
            noUbicada(l.n, l.d,
                      QStringLiteral("puede ser de varios artículos de la Orden de Compra ") + l.orden
                          + QStringLiteral(" (") + candidatos.join(QStringLiteral(", ")) + QStringLiteral(")."));
            continue;
        }
        const QString clave = Clave(l.orden, candidatos.first());
        const auto it = grupos.constFind(clave);
        int& k = usados[clave];
        if (size_t(k) >= it->size()) {
            noUbicada(l.n, l.d,
                      QStringLiteral("la Orden de Compra ") + l.orden
                          + QStringLiteral(" no tiene otra línea de ese artículo."));
            continue;
        }
        const Grupo& gr = (*it)[size_t(k)];
        const auto art = datos.constFind(gr.idArticulo.toUpper());
        ++k;
        if (!gr.deposito.isEmpty())
            mDeposito = gr.deposito;
        if (art == datos.constEnd()) {
            noUbicada(l.n, l.d, QStringLiteral("el artículo ") + gr.idArticulo + QStringLiteral(" no existe."));
            continue;
        }

        if (l.orden.compare(anterior, Qt::CaseInsensitive) != 0)
            G::EscribeCabeceraOrden(g1, QStringLiteral("OC"), l.orden);
        anterior = l.orden;

        const int f = G::AgregaFila(g1);
        if (primera < 0)
            primera = f;
        G::Pinta(g1, f, G::cTC, G::ColorArticulos);
        G::Pinta(g1, f, G::cNumero, G::ColorArticulos);
        G::Pinta(g1, f, G::cCantidad, G::ColorEditables);
        g1.setTextMatrix(f, G::cCodigo, gr.idArticulo);
        if (!gr.descripcion.isEmpty()) {
            g1.setTextMatrix(f, G::cDescripcion, gr.descripcion);
            g1.setTextMatrix(f, G::cUD, gr.unidad);
        } else {
            g1.setTextMatrix(f, G::cDescripcion, art->descripcion);
            g1.setTextMatrix(f, G::cUD, art->unidad);
        }
        const QString unidad = g1.TextMatrix(f, G::cUD);
        Moneda pendiente = gr.cantidad - gr.recibido;
        if (pendiente < Moneda(0))
            pendiente = Moneda(0);
        g1.setTextMatrix(f, G::cPedido, pendiente.aTexto());
        g1.setTextMatrix(f, G::cCantidad, l.d.cantidad().aTexto());
        g1.setTextMatrix(f, G::cImporte, vb::Trim(gr.importe));
        g1.setTextMatrix(f, G::cTipo, QStringLiteral("A"));
        g1.setTextMatrix(f, G::cPideLote, art->lote);
        g1.setTextMatrix(f, G::cPideSerie, art->serie);
        g1.setTextMatrix(f, G::cNroLote, gr.lote);
        g1.setTextMatrix(f, G::cPerecedero, art->perecedero);
        g1.setTextMatrix(f, G::cPideTalle, art->talle);
        g1.setTextMatrix(f, G::cInsumosPorPorcentaje, art->porcentaje);
        g1.setTextMatrix(f, G::cUdVta, gr.unidadBase);
        g1.setTextMatrix(f, G::cCantUdVta, QStringLiteral("0"));
        g1.setTextMatrix(f, G::cPesable, art->pesableTexto);

        const QString codigo25 = Utilidades::RellenaCodigo(gr.idArticulo, 25);
        Equivalencia e;
        if (conEquivalencias.contains(gr.idArticulo.toUpper())) {
            const QString claveEq = codigo25 + QChar(0x1F) + unidad + QChar(0x1F) + gr.unidadBase;
            auto eq = equivalencias.constFind(claveEq);
            if (eq == equivalencias.constEnd()) {
                QString base = gr.unidadBase;
                bool sinUnidad = false;
                e.tiene = Stock::IdArticuloTieneEquivalencias(codigo25, unidad, e.operador, base, e.coeficiente,
                                                              sinUnidad);
                eq = equivalencias.insert(claveEq, e);
            }
            e = *eq;
        }
        if (e.tiene) {
            g1.setTextMatrix(f, G::cTipoCoeficiente, e.operador);
            g1.setTextMatrix(f, G::cUdsXBl, Moneda::desdeDouble(e.coeficiente).aTexto());
            if (art->pesable) {
                DB_Dll& db = ModGlobal::gDB();
                const QString ud4 = DB_Dll::SQLValue(Utilidades::RellenaCodigo(unidad, 4), QStringLiteral("'"));
                const QString orden = DB_Dll::SQLValue(l.orden, QStringLiteral("'"));
                const QString articulo = DB_Dll::SQLValue(codigo25, QStringLiteral("'"));
                AdoRecordset r;
                db.AbrirRecordset(QStringLiteral("SELECT SUM(Cantidad) AS Pedidos FROM C_MV_CPTEINSUMOS with(nolock) "
                                                 "WHERE TC = 'OC' AND IDCOMPROBANTE = ")
                                      + orden + QStringLiteral(" AND idunidad = ") + ud4
                                      + QStringLiteral(" AND IDARTICULO = ") + articulo,
                                  r);
                const Moneda pedidos = r.EOF_() ? Moneda(0) : Utilidades::ACurrency(r.Valor(QStringLiteral("Pedidos")));
                db.CierraRecordset(r);
                db.AbrirRecordset(QStringLiteral("SELECT SUM(CANTIDAD) AS Recibido FROM V_MV_STOCK with(nolock) WHERE "
                                                 "TC = 'IR' AND TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN = ")
                                      + orden + QStringLiteral(" AND IDARTICULO = ") + articulo
                                      + QStringLiteral(" AND IDUNIDAD = ") + ud4 + QStringLiteral(" AND anulado = 0"),
                                  r);
                const Moneda recibido =
                    r.EOF_() ? Moneda(0) : Utilidades::ACurrency(r.Valor(QStringLiteral("Recibido")));
                db.CierraRecordset(r);
                g1.setTextMatrix(f, G::cPedido, (pedidos - recibido).aTexto());
            }
        } else {
            g1.setTextMatrix(f, G::cTipoCoeficiente, QStringLiteral("1"));
            g1.setTextMatrix(f, G::cUdsXBl, gr.equivalencia);
        }
        if (!G::Iguales(vb::Trim(gr.unidadBase), vb::Trim(unidad)) && art->pesable)
            G::Pinta(g1, f, G::cCantUdVta, G::ColorEditables);

        // The count as if typed: the quantity validation on this row.
        for (int c = 0; c < G::ColumnasDetalle; ++c)
            g1v.setTextMatrix(1, c, g1.TextMatrix(f, c));
        g1v.MueveA(1, G::cCantidad);
        editor.setText(g1.TextMatrix(f, G::cCantidad));
        w.TextPropiedades(&editor, G::cCantidad);
        validacion.CampoValida(editor);
        for (int c = 0; c < G::ColumnasDetalle; ++c)
            if (c != G::cCantidad)
                g1.setTextMatrix(f, c, g1v.TextMatrix(1, c));

        // The consolidated row of the article and unit gathers what each order still expects.
        const QString claveK = Clave(gr.idArticulo, gr.unidad);
        const Moneda expecta = gr.cantidad - gr.recibido;
        const auto k2 = consolidadas.constFind(claveK);
        if (k2 != consolidadas.constEnd()) {
            g2.setTextMatrix(*k2, G::kPedido,
                             (Utilidades::ACurrency(g2.TextMatrix(*k2, G::kPedido)) + expecta).aTexto());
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

    if (!mDeposito.isEmpty()) {
        if (CajaTexto* deposito = w.Campo(QStringLiteral("IdDeposito")))
            deposito->setText(mDeposito);
        w.LblDescDeposito->setText(Utilidades::NzTexto(ModGlobal::gDB().DatosTabla(
            QStringLiteral("V_TA_DEPOSITO"), Utilidades::RellenaCodigo(mDeposito, 4), QStringLiteral("DESCRIPCION"),
            QStringLiteral("IDDEPOSITO"), 8, QString(), true, false)));
    }
    if (primera > 0)
        g1.MueveA(primera, G::cCantidad);
}

void ImportacionColector::Informa() const
{
    if (mNoUbicadas.isEmpty())
        return;
    Operador::actual().MsgBox(QStringLiteral("Las cantidades de estas líneas de la Colectora no se pudieron ubicar en la "
                                             "recepción; deberán ingresarse a mano:")
                                  + kCR + SesionColector::Lista(mNoUbicadas),
                              vb::vbExclamation, QStringLiteral("Aviso al Usuario"));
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
    sesion.Ocupado();

    const QDir dir(carpeta);
    QString rutas[2];
    const QString nombres[2] = {FormatoColector::NombreCabecera(), FormatoColector::NombreDetalle()};
    for (int i = 0; i < 2; ++i) {
        rutas[i] = Busca(carpeta, nombres[i]);
        if (rutas[i].isEmpty()) {
            sesion.Libera();
            op.MsgBox(QStringLiteral("El archivo ") + QDir::toNativeSeparators(dir.filePath(nombres[i]))
                          + QStringLiteral(" no se encuenta en la ruta informada.") + kCR
                          + QStringLiteral("Corrija los datos ingresados y vuelva a intentarlo.") + kCR
                          + QStringLiteral("Importación Cancelada."),
                      vb::vbInformation + vb::vbOKOnly, QStringLiteral("Aviso al Usuario"));
            return;
        }
    }

    // Both files are read before the window changes.
    QByteArray contenido;
    for (int i = 0; i < 2; ++i) {
        for (;;) {
            const ArchivoAcotado::Lectura leida = ArchivoAcotado::Lee(rutas[i], FormatoColector::TamanoMaximo);
            if (leida.leido()) {
                if (i == 1)
                    contenido = leida.bytes;
                break;
            }
            sesion.Libera();
            if (leida.grande) {
                op.MsgBox(QStringLiteral("El archivo ") + QDir::toNativeSeparators(rutas[i]) + QStringLiteral(" ocupa ")
                              + vb::Format(double(leida.tamano), QStringLiteral("#,##0"))
                              + QStringLiteral(" bytes, más de los ")
                              + vb::Format(double(FormatoColector::TamanoMaximo), QStringLiteral("#,##0"))
                              + QStringLiteral(" que puede escribir una Colectora: no es un archivo de la Colectora.")
                              + kCR + QStringLiteral("Importación Cancelada."),
                          vb::vbExclamation + vb::vbOKOnly, QStringLiteral("Aviso al Usuario"));
                return;
            }
            const int r = Utilidades::MuestraError(
                ErrVB(75, QStringLiteral("No se pudo leer el archivo ") + QDir::toNativeSeparators(rutas[i]) +
                              QStringLiteral(" (") + leida.error + QLatin1Char(')')),
                vb::vbRetryCancel | vb::vbCritical);
            if (r != vb::vbRetry)
                return;
            sesion.Ocupado();
        }
    }

    ModoDetalle();
    for (;;) {
        try {
            Carga(FormatoColector::Lineas(contenido));
            break;
        } catch (const ErrVB& e) {
            sesion.Libera();
            if (Utilidades::MuestraError(e, vb::vbRetryCancel | vb::vbCritical) != vb::vbRetry)
                return;
            w.FormateaGrillas();
            sesion.Ocupado();
        }
    }
    sesion.Libera();
    Informa();
    op.MsgBox(QStringLiteral("Se ha importado la información de la Colectora.") + kCR
                  + QStringLiteral("Se han leido los archivos: ") + kCR + QDir::toNativeSeparators(rutas[0]) + kCR
                  + QDir::toNativeSeparators(rutas[1]) + kCR + QStringLiteral("Importación Finalizada."),
              vb::vbInformation, QStringLiteral("Aviso al Usuario"));
}
