#include "posting/ScriptRecepcion.h"

#include "data/DB_Dll.h"
#include "engine/ClsCmnCptes.h"
#include "numbering/Stock.h"
#include "platform/AdoRecordset.h"
#include "platform/MSFlexGrid.h"
#include "platform/Operador.h"
#include "platform/Progreso.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/ContextoRecepcion.h"
#include "posting/GrillasDetalle.h"
#include "reception/EstadoLineaOC.h"
#include "startup/ModGlobal.h"
#include "platform/LiteralTsql.h"

#include <algorithm>

using G = GrillasDetalle;

namespace {

QString Dentro(const QString& valor)
{
    QString v = valor;
    return v.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QString TextoNumero(double v)
{
    return Moneda::desdeDouble(v).aTexto();
}

} // namespace

QString ScriptRecepcion::IdInforme() const
{
    return c.Texto(QStringLiteral("SUCURSAL")) + c.Texto(QStringLiteral("NUMERO")) + c.Texto(QStringLiteral("LETRA"));
}

QString ScriptRecepcion::LiteralFecha(const QString& fecha)
{
    if (!vb::IsDate(fecha))
        return QStringLiteral("NULL");
    const QDateTime d = vb::CDate(fecha);
    // Style 120 reads the same whatever the server's date format.
    return QStringLiteral("CONVERT(DATETIME, '") + d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
           + QStringLiteral("', 120)");
}

bool ScriptRecepcion::ExisteOrdenEnLista(const QStringList& Lista, const QString& IdOrden)
{
    for (const QString& e : Lista)
        if (G::Iguales(e.mid(1), IdOrden))
            return true;
    return false;
}

QString ScriptRecepcion::ConceptoDeOrden(const QString& IdOrden)
{
    // The order's own concept, whichever road loaded it: the order list never
    // holds the orders kept in the collector. A read that fails raises.
    return LeeOrdenes({IdOrden}).value(ClaveOrden(IdOrden)).concepto;
}

QString ScriptRecepcion::ClaveOrden(const QString& id)
{
    return vb::Trim(id).toUpper();
}

QStringList ScriptRecepcion::OrdenesDeLaGrilla() const
{
    const MSFlexGrid& g = *c.MSFlexGrid1;
    QStringList ordenes;
    QSet<QString> vistas;
    for (int r = 1; r < g.Rows(); ++r) {
        if (r > 1 && !G::Iguales(g.TextMatrix(r, G::cTipo), QStringLiteral("CPTE")))
            continue;
        const QString id = g.TextMatrix(r, G::cNumero);
        if (!vistas.contains(ClaveOrden(id))) {
            vistas.insert(ClaveOrden(id));
            ordenes << id;
        }
    }
    return ordenes;
}

QHash<QString, ScriptRecepcion::DatosOrden> ScriptRecepcion::LeeOrdenes(const QStringList& ids)
{
    // An order not found reads as an empty account and concept. Parts of a
    // hundred orders keep each statement short on any server.
    constexpr qsizetype kPorParte = 100;
    QHash<QString, DatosOrden> datos;
    DB_Dll& db = ModGlobal::gDB();
    for (qsizetype desde = 0; desde < ids.size(); desde += kPorParte) {
        QString lista;
        for (const QString& id : ids.mid(desde, kPorParte))
            lista += (lista.isEmpty() ? QStringLiteral("'") : QStringLiteral(", '")) + Dentro(id) + QLatin1Char('\'');
        AdoRecordset rs;
        db.AbrirLectura(QStringLiteral("SELECT IDCOMPROBANTE, CUENTA, COMENTARIOS FROM C_MV_CPTE  with(nolock) WHERE TC "
                                       "= 'OC' AND IDCOMPROBANTE IN (")
                            + lista + QLatin1Char(')'),
                        rs);
        while (!rs.EOF_()) {
            datos.insert(ClaveOrden(Utilidades::NzTexto(rs.Valor(0))),
                         {Utilidades::NzTexto(rs.Valor(1)), Utilidades::NzTexto(rs.Valor(2))});
            rs.MoveNext();
        }
        db.CierraRecordset(rs);
    }
    return datos;
}

void ScriptRecepcion::LayoutStock()
{
    c.mCmnCptes().InicializaGrids(nullptr, c.MsFlexGridStock, nullptr, nullptr, c.txtEditStock, nullptr, c.ventana,
                                  QStringLiteral("IR"), nullptr);
}

void ScriptRecepcion::Agrega(const QString& sentencia)
{
    if (!Destino) {
        Sentencias << sentencia;
        return;
    }
    *Destino += QLatin1Char('\r');
    DestinoPiezas->append({Destino->size(), sentencia.size()});
    *Destino += sentencia;
}

void ScriptRecepcion::SentenciaDeposito()
{
    Agrega(QStringLiteral("UPDATE C_MV_CPTE SET IDDEPOSITORECEPCION = '") + Dentro(mDeposito)
                      + QStringLiteral("' WHERE TC = 'OC' AND IDCOMPROBANTE ='") + Dentro(mOrden) + QStringLiteral("'"));
}

namespace {

// The text without the blanks around it (VB's Trim), appended.
void AgregaRecortado(QString& destino, QStringView v)
{
    qsizetype i = 0, n = v.size();
    while (i < n && v[i] == QLatin1Char(' '))
        ++i;
    while (n > i && v[n - 1] == QLatin1Char(' '))
        --n;
    destino += v.mid(i, n - i);
}

// Upper-cased (mayusculas) or case-folded in place when the text is plain
// ASCII, as toUpper / toCaseFolded give it; any other text takes their road.
QString EnCaja(QString&& t, bool mayusculas)
{
    QChar* p = t.data();
    const qsizetype n = t.size();
    for (qsizetype k = 0; k < n; ++k)
        if (p[k].unicode() >= 0x80)
            return mayusculas ? std::move(t).toUpper() : std::move(t).toCaseFolded();
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t ch = p[k].unicode();
        if (mayusculas && ch >= u'a' && ch <= u'z')
            p[k] = QChar(char16_t(ch - 32));
        else if (!mayusculas && ch >= u'A' && ch <= u'Z')
            p[k] = QChar(char16_t(ch + 32));
    }
    return std::move(t);
}

} // namespace

QString ScriptRecepcion::ClaveLinea(const QString& articulo, const QString& descripcion, const QString& unidad,
                                    const QString& unidadBase)
{
    // Upper-cased whole: the separators have no case.
    QString clave;
    clave.reserve(articulo.size() + descripcion.size() + unidad.size() + unidadBase.size() + 3);
    AgregaRecortado(clave, articulo);
    clave += QLatin1Char('\x1f');
    AgregaRecortado(clave, descripcion);
    clave += QLatin1Char('\x1f');
    AgregaRecortado(clave, unidad);
    clave += QLatin1Char('\x1f');
    AgregaRecortado(clave, unidadBase);
    return EnCaja(std::move(clave), true);
}

QString ScriptRecepcion::ClaveLineaOrden(const AdoRecordset& rs)
{
    static const QString campos[] = {QStringLiteral("IDARTICULO"), QStringLiteral("DESCRIPCION"),
                                     QStringLiteral("IDUNIDAD"),   QStringLiteral("nro_serie"),
                                     QStringLiteral("nro_lote"),   QStringLiteral("IdUnidadBase"),
                                     QStringLiteral("Equiv_UdBase")};
    // Folded whole: the marks and separators have no case.
    QString clave;
    clave.reserve(96);
    for (const QString& campo : campos) {
        const QVariant v = rs.Valor(campo);
        // A Null groups apart from an empty text.
        if (v.isNull()) {
            clave += QLatin1Char('\x01');
        } else {
            const QString t = v.typeId() == QMetaType::QString ? v.toString() : Utilidades::NzTexto(v);
            qsizetype n = t.size();
            while (n > 0 && t[n - 1] == QLatin1Char(' '))
                --n;
            clave += QStringView(t).left(n);
        }
        clave += QLatin1Char('\x1f');
    }
    return EnCaja(std::move(clave), false);
}

void ScriptRecepcion::CargaLineasOrden()
{
    // Every line group of the order, read once: the amounts and costs of a
    // posted line come from the lines of its own group.
    mLineas.clear();
    mGrupos.clear();
    mRetenidas.clear();
    mGruposRecibidos.clear();
    mClavesRecibidas.clear();
    DB_Dll& db = ModGlobal::gDB();
    AdoRecordset rs;
    // Each line with its article's base unit (Null when the article is not found).
    db.AbrirLectura(QStringLiteral("SELECT l.IDARTICULO, l.DESCRIPCION, l.IDUNIDAD, l.IdUnidadBase, l.CANTIDAD, "
                                   "l.Importe, l.Impuestos, l.Importe_S_IVA, l.Costo, l.nro_serie, l.nro_lote, "
                                   "l.Equiv_UdBase, l.id, l.CONTROLADOPOR, (SELECT TOP 1 ISNULL(a.IdUnidad, '') FROM "
                                   "V_MA_ARTICULOS a with(nolock) WHERE a.IDARTICULO = l.IDARTICULO) AS UnidadArticulo "
                                   "FROM C_MV_CPTEINSUMOS l with(nolock) WHERE l.TC = 'OC' AND l.IDCOMPROBANTE = '")
                        + Dentro(mOrden) + QStringLiteral("'"),
                    rs);
    // Names held for the whole run: a recordset finds a held name by its address.
    static const QString kCantidad = QStringLiteral("CANTIDAD"), kSinIva = QStringLiteral("Importe_S_IVA"),
                         kCosto = QStringLiteral("Costo"), kImporte = QStringLiteral("Importe"),
                         kImpuestos = QStringLiteral("Impuestos"), kArticulo = QStringLiteral("IDARTICULO"),
                         kDescripcion = QStringLiteral("DESCRIPCION"), kUnidad = QStringLiteral("IDUNIDAD"),
                         kUnidadBase = QStringLiteral("IdUnidadBase"), kId = QStringLiteral("id"),
                         kEstado = QStringLiteral("CONTROLADOPOR"), kUnidadArticulo = QStringLiteral("UnidadArticulo");
    while (!rs.EOF_()) {
        auto nz = [&](const QString& campo) { return Utilidades::NzTexto(rs.Valor(campo)); };
        if (const QVariant ud = rs.Valor(kUnidadArticulo); !ud.isNull())
            mUnidadesBase.insert(vb::Trim(nz(kArticulo)).toUpper(), Utilidades::NzTexto(ud));
        if (EstadoLineaOC::EnColectora(rs.Valor(kEstado)))
            mRetenidas.append({vb::Trim(nz(kId)), ClaveLineaOrden(rs),
                               ClaveLinea(nz(kArticulo), nz(kDescripcion), nz(kUnidad), nz(kUnidadBase))});
        auto numero = [&](const QString& campo) { return Utilidades::ADoubleComoTexto(rs.Valor(campo)); };
        const double cantidad = numero(kCantidad);
        const double sinIva = numero(kSinIva);
        const double costo = numero(kCosto);
        const double importe = numero(kImporte);
        const double impuestos = numero(kImpuestos);
        for (Importes* i : {&mLineas[ClaveLinea(nz(kArticulo), nz(kDescripcion), nz(kUnidad), nz(kUnidadBase))],
                            &mGrupos[ClaveLineaOrden(rs)]}) {
            i->importe += importe;
            i->impuestos += impuestos;
            i->sinIvaPorCantidad += sinIva * cantidad;
            i->costoPorCantidad += costo * cantidad;
            i->cantidad += cantidad;
            i->sinIvaUltimo = sinIva;
            i->costoUltimo = costo;
            ++i->lineas;
        }
        rs.MoveNext();
    }
    db.CierraRecordset(rs);
}

QString ScriptRecepcion::UnidadBase(const QString& codigo)
{
    const QString clave = vb::Trim(codigo).toUpper();
    auto it = mUnidadesBase.constFind(clave);
    if (it != mUnidadesBase.constEnd())
        return it.value();
    const QString ud = DB_Dll::DatoLeido(
        ModGlobal::gDB().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), Utilidades::RellenaCodigo(codigo, 25),
                                    QStringLiteral("IdUnidad"), QStringLiteral("IDARTICULO"), 8, QString(), true, false),
        QStringLiteral("la unidad base del artículo ") + vb::Trim(codigo));
    mUnidadesBase.insert(clave, ud);
    return ud;
}

bool ScriptRecepcion::ArmaScriptRecepcion()
{
    Sentencias.clear();
    OrdenesCortas.clear();
    Faltante = false;
    Movimientos = false;
    mComplemento.clear();
    mUnidadesBase.clear();
    mUnidadesBase.reserve(c.MSFlexGrid1->Rows());
    mIdInforme = IdInforme();
    // The depot as its validation looked it up: the box keeps what was typed.
    mDeposito = Utilidades::RellenaCodigo(vb::Trim(c.Texto(QStringLiteral("IdDeposito"))), 4);
    Progreso& progreso = ModGlobal::gProgreso();
    MSFlexGrid& g = *c.MSFlexGrid1;

    progreso.Muestra(QStringLiteral("Grabando IR"), 0);
    // Every order's account and concept, read for all of them at once.
    mDatosOrdenes = LeeOrdenes(OrdenesDeLaGrilla());
    Ordenes.clear();
    mOrden = g.TextMatrix(1, G::cNumero);
    mTcOrden = g.TextMatrix(1, G::cTC);
    Ordenes << mOrden;
    SentenciaDeposito();
    CargaLineasOrden();
    const int filas = g.Rows();
    for (int r = 1; r < filas; ++r) {
        if (r % 16 == 1)
            Operador::actual().ProcesaEventos();
        const QString tipo = g.TextMatrix(r, G::cTipo);
        if (G::Iguales(tipo, QStringLiteral("CPTE")) && !G::Iguales(g.TextMatrix(r, G::cNumero), mOrden)) {
            if (!GrabaOrden())
                return false;
            mOrden = g.TextMatrix(r, G::cNumero);
            mTcOrden = g.TextMatrix(r, G::cTC);
            Ordenes << mOrden;
            SentenciaDeposito();
            CargaLineasOrden();
        } else if (G::Iguales(tipo, QStringLiteral("A"))) {
            progreso.Actualiza(QStringLiteral("Grabando IR"), QStringLiteral("Espere un momento."),
                               g.TextMatrix(r, G::cDescripcion));
            CopiaFilaAStock(r);
        }
    }
    if (!GrabaOrden())
        return false;
    progreso.Cierra();
    return true;
}

void ScriptRecepcion::CopiaFilaAStock(int r)
{
    MSFlexGrid& g = *c.MSFlexGrid1;
    MSFlexGrid& s = *c.MsFlexGridStock;
    auto d = [&](int col) { return g.TextMatrix(r, col); };

    const Moneda pedido = Utilidades::ACurrency(d(G::cPedido));
    const Moneda cantidad = Utilidades::ACurrency(d(G::cCantidad));
    if (pedido > cantidad) {
        if (!ExisteOrdenEnLista(OrdenesCortas, mOrden))
            OrdenesCortas << ((cantidad == Moneda(0)) ? QStringLiteral("0") : QStringLiteral("1")) + mOrden;
        Faltante = true;
    }

    const int f = s.Rows() - 1;
    s.setTextMatrix(f, 0, d(G::cCodigo));
    s.setTextMatrix(f, 1, d(G::cDescripcion));
    s.setTextMatrix(f, 5, d(G::cUD));
    s.setTextMatrix(f, 7, cantidad.aTexto());
    // The lot and serial lists are the operator's, each only where the
    // article asks for it, as the check before saving reads them: column 11
    // holds the lots, the expiry date or the sizes, column 12 the serials or
    // the sizes' quantities. The lot or serial text an order line may carry
    // never stands for them (the engine would cut the line by it, posting a
    // serial number or lot nobody gave). The flag columns stay as laid out.
    const bool talle = G::Bandera(d(G::cPideTalle));
    const bool conLotes = G::Bandera(d(G::cPideLote)) || G::Bandera(d(G::cPerecedero)) || talle;
    const bool conSeries = G::Bandera(d(G::cPideSerie)) || talle;
    s.setTextMatrix(f, 21, conLotes ? d(G::cNroLote) : QString());
    s.setTextMatrix(f, 22, conSeries ? d(G::cNroSerie) : QString());
    s.setTextMatrix(f, 46, d(G::cPerecedero));
    s.setTextMatrix(f, 61, d(G::cPideTalle));

    // The amounts of the order lines the loader made this row from; a row
    // the loader did not record falls back to its article and units.
    const Importes* importes = nullptr;
    const QString grupo = c.ClavesCarga.value(r);
    if (!grupo.isEmpty() && vb::Trim(grupo.left(grupo.indexOf(QLatin1Char('\x1f')))) == vb::Trim(d(G::cCodigo)).toCaseFolded()) {
        const auto it = mGrupos.constFind(grupo);
        if (it != mGrupos.constEnd()) {
            importes = &it.value();
            mGruposRecibidos.insert(grupo);
        }
    }
    if (!importes) {
        const QString clave = ClaveLinea(d(G::cCodigo), d(G::cDescripcion), d(G::cUD), d(G::cUdVta));
        mClavesRecibidas.insert(clave);
        const auto it = mLineas.constFind(clave);
        if (it != mLineas.constEnd())
            importes = &it.value();
    }
    if (importes && importes->lineas > 0) {
        const Importes& i = *importes;
        s.setTextMatrix(f, 14, TextoNumero(i.importe));
        s.setTextMatrix(f, 40, TextoNumero(i.impuestos));
        s.setTextMatrix(f, 17, TextoNumero(i.cantidad != 0 ? i.sinIvaPorCantidad / i.cantidad : i.sinIvaUltimo));
        s.setTextMatrix(f, 38, TextoNumero(i.cantidad != 0 ? i.costoPorCantidad / i.cantidad : i.costoUltimo));
    }
    s.setTextMatrix(f, 68, d(G::cInsumosPorPorcentaje));
    s.setTextMatrix(f, 76, d(G::cPesable));

    if (Utilidades::ACurrency(d(G::cCantUdVta)) == Moneda(0)) {
        const QString codigo = d(G::cCodigo);
        QString base = UnidadBase(codigo);
        s.setTextMatrix(f, 41, base);
        // A line already in the base unit needs no conversion.
        const double enBase = G::Iguales(vb::Trim(base), vb::Trim(d(G::cUD)))
                                  ? cantidad.aDouble()
                                  : Stock::ConvierteCantidadDesdeUnidad(Utilidades::RellenaCodigo(codigo, 25), base,
                                                                        cantidad.aDouble(), d(G::cUD));
        s.setTextMatrix(f, 74, TextoNumero(enBase));
    } else {
        s.setTextMatrix(f, 41, d(G::cUdVta));
        s.setTextMatrix(f, 74, d(G::cCantUdVta));
        s.setTextMatrix(f, 68, d(G::cInsumosPorPorcentaje));
        s.setTextMatrix(f, 8, d(G::cUdsXBl));
        s.setTextMatrix(f, 30, d(G::cTipoCoeficiente));
    }
    s.setRows(s.Rows() + 1);
}

bool ScriptRecepcion::GrabaOrden()
{
    mComplemento = QString::number(vb::Val(mComplemento) + 1, 'f', 0);
    QString sql;
    QString tc = Utilidades::QuitaCaracteres(mTcOrden, QStringLiteral("'"));
    QString orden = Utilidades::QuitaCaracteres(mOrden, QStringLiteral("'"));
    const DatosOrden datos = mDatosOrdenes.value(ClaveOrden(mOrden));
    const QString cuenta = datos.cuenta;

    QString deposito = mDeposito;
    QString destino;
    QString motivo = *c.mMotivoStock;
    QString loteFijo;
    const QString fecha = c.Texto(QStringLiteral("FECHA"));
    // The stock engine appends its statements: straight to the batch when there is one.
    qsizetype desde = 0;
    if (Destino) {
        *Destino += QLatin1Char('\r');
        desde = Destino->size();
    }
    c.mCmnCptes().ActualizaStock(*c.MsFlexGridStock, QStringLiteral("IR"), mIdInforme, mComplemento, fecha, deposito,
                                 destino, motivo, tc, orden, false, cuenta, true, Destino ? *Destino : sql, *c.mError,
                                 QStringLiteral("Null"), loteFijo, QString(), QString(), 0, false, QString(), 0,
                                 QStringLiteral("   1"), Moneda(1));
    const QStringView escrito = Destino ? QStringView(*Destino).mid(desde) : QStringView(sql);
    if (std::any_of(escrito.cbegin(), escrito.cend(), [](QChar ch) { return !ch.isSpace(); }))
        Movimientos = true;
    if (Destino)
        DestinoPiezas->append({desde, Destino->size() - desde});
    else
        Sentencias << sql;
    if (*c.mError) {
        ModGlobal::gProgreso().Cierra();
        return false;
    }
    Agrega(QStringLiteral("UPDATE C_MV_CPTE SET fecharecepcion=") + LiteralFecha(fecha)
           + QStringLiteral(" WHERE TC = 'OC' AND IDCOMPROBANTE = '") + Dentro(mOrden) + QStringLiteral("'"));
    // Every line of the order is marked received, but a line held in the
    // collector that no row received (an import that stopped short) stays
    // there, to be imported later.
    QStringList sinRecibir;
    for (const LineaRetenida& l : std::as_const(mRetenidas))
        if (!l.id.isEmpty() && !mGruposRecibidos.contains(l.grupo) && !mClavesRecibidas.contains(l.clave))
            sinRecibir << (std::all_of(l.id.cbegin(), l.id.cend(), [](QChar ch) { return ch.isDigit(); })
                               ? l.id
                               : QLatin1Char('\'') + Dentro(l.id) + QLatin1Char('\''));
    Agrega(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = 'RECEPCIONADO|") + Dentro(mIdInforme)
           + QStringLiteral("' WHERE TC = 'OC' AND IDCOMPROBANTE = '") + Dentro(mOrden) + QStringLiteral("' ")
           + (sinRecibir.isEmpty() ? QString()
                                   : QStringLiteral("AND NOT (id IN (") + sinRecibir.join(QLatin1Char(','))
                                         + QStringLiteral(") AND ISNULL(CONTROLADOPOR, '') LIKE 'EN COLECTORA%')")));
    // The statement covers the rows of earlier reports too: an order without
    // concept leaves theirs as they are.
    // Its first 50 characters, as the suite's other programs store it; then, like any value, what the
    // column (100 wide) holds under any collation, which 50 characters of Spanish text always fit.
    const QString concepto = LiteralTsql::CabeEn(LiteralTsql::PrimerosCaracteres(datos.concepto, 50), 100);
    if (!vb::Trim(concepto).isEmpty())
        Agrega(QStringLiteral("UPDATE V_MV_STOCK SET CONTROLADOPOR = '") + Dentro(concepto)
               + QStringLiteral("' WHERE TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN ='") + Dentro(mOrden)
               + QStringLiteral("'"));
    LayoutStock();
    return true;
}
