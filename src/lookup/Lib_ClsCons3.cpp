/*
 * Builds the SELECT for a lookup on a table, a view or a given query, and shows the list or tree
 * dialog on it, leaving the outcome in ValorDevuelto, Valores and Cantidades. ConsultaSearch calls
 * ArmaSentencia. That takes a statement already containing SELECT as it is, builds one from the
 * mask file's columns when masks are in use and the table has a mask, and otherwise lets
 * SentenciaAutomatica read the table's own columns. MuestraDialogo then runs the chosen dialog.
 * Stock-level and LIKE settings are read once at construction; CheckOpciones, MenuOpciones and
 * ConsultaDesdeArchivo reuse the list dialog without a query, and Instala routes ConsultaCampo's
 * lookups to the global instance.
 */
#include "lookup/Lib_ClsCons3.h"

#include "data/DB_Dll.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/MascaraConsultas.h"
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"
#include "platform/Lectura.h"
#include "platform/LectorLineas.h"
#include "platform/Operador.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/ConsultaCampo.h"
#include "startup/ModGlobal.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTextStream>
#include <cmath>
#include <limits>
#include <memory>

namespace {
// Matches after trimming and ignoring case, so " si " equals "SI".
bool Es(const QString& a, const char* b)
{
    return vb::Trim(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool EnBlanco(const QString& t)
{
    return vb::Trim(t).isEmpty();
}

// Each settings read stands on its own: a failing one leaves its default.
QString LeeCfg(const char* clave)
{
    try {
        return ModGlobal::Cfg(QLatin1String(clave));
    } catch (...) {
        return QString();
    }
}

// A level that is unset or unreadable becomes the number 0; otherwise the text is passed on as
// read.
QVariant Nivel(const char* clave)
{
    const QString t = LeeCfg(clave);
    if (t.isEmpty())
        return QVariant(0);
    return QVariant(t);
}

// The options of an option list; a first element that is itself a list stands for them all.
QStringList Opciones(const QVariantList& Opc)
{
    // {{"A","B"}} yields "A" and "B", the same as {"A","B"}.
    QVariantList lista = Opc;
    if (!lista.isEmpty() && (lista.first().typeId() == QMetaType::QVariantList
                             || lista.first().typeId() == QMetaType::QStringList))
        lista = lista.first().toList();
    QStringList r;
    for (const QVariant& v : lista)
        r << v.toString();
    return r;
}
} // namespace

Lib_ClsCons3::Lib_ClsCons3()
{
    MuestraStock = LeeCfg("MostrarStockenConsultas");
    StkNivel1 = Nivel("Stk_Nivel1");
    StkNivel2 = Nivel("Stk_Nivel2");
    StkNivel3 = Nivel("Stk_Nivel3");
    StkNivel4 = Nivel("Stk_Nivel4");
    mUsaConsultaLike = Es(LeeCfg("UsaConsultaLike"), "SI");
}

Lib_ClsCons3::~Lib_ClsCons3() = default;

namespace {
// The row limit for TOP: "2.5" rounds to 2 and "3.5" to 4, while zero, negatives and values past
// int's range fall back to 1000.
long long LimiteDe(const QString& valor)
{
    double n = 0;
    try {
        // Halves go to the even neighbour, as the suite rounds.
        n = std::nearbyint(vb::Val(valor));
    } catch (const ErrVB&) {
        return 1000;  // a number too big to read
    }
    // Zero, a negative count or one beyond a whole number's range would make no
    // usable TOP: the default then.
    if (!std::isfinite(n) || n < 1 || n > std::numeric_limits<int>::max())
        return 1000;
    return static_cast<long long>(n);
}
} // namespace

long long Lib_ClsCons3::LimiteFilas() { return LimiteDe(LeeCfg("TopConsArt")); }

QString Lib_ClsCons3::FiltroEntreParentesis(const QString& Where)
{
    // "a=1" becomes " (a=1) "; a blank or one-character filter, or one already opening with a
    // parenthesis, is left as it is.
    if (vb::Trim(Where).size() > 1 && !Where.startsWith(QLatin1Char('(')))
        return QStringLiteral(" (") + Where + QStringLiteral(") ");
    return Where;
}

QString Lib_ClsCons3::SentenciaAutomatica(const QString& SQL, QString& CampoBusqueda, const QString& Where,
                                          const QString& SentenciaOpcional, long long n, bool& Dejada)
{
    // A statement supplied by the caller is returned untouched, with no limit or ordering added.
    if (!SentenciaOpcional.isEmpty())
        return SentenciaOpcional;
    QString columnas;
    // This view gets a fixed column list and is sorted by its deposit id without reading the
    // table.
    if (Es(SQL, "V_TA_DEPOSITO")) {
        columnas = QStringLiteral("Descripcion,IdDeposito,UnidadNegocio");
        CampoBusqueda = QStringLiteral("IDDEPOSITO");
    } else {
        try {
            DB_Dll& db = ModGlobal::gDB();
            AdoRecordset rs;
            // One row is opened only to learn the column names.
            db.AbrirRecordset(QStringLiteral("select top 1 * from ") + SQL, rs);
            // A failed open caused by a lock sets Dejada and returns an empty statement, so the
            // caller ends the lookup; other failures fall through with no columns.
            if (rs.State() != ado::adStateOpen && db.UltimoFallo() && db.UltimoFallo()->EnBloqueo()) {
                Dejada = true;
                return QString();
            }
            const AdoFields campos = rs.Fields();
            // These two views keep their ID and timestamp columns, which then also count as
            // principal; every other table drops them.
            const bool conId = Es(SQL, "v_mv_mutuales") || Es(SQL, "V_MV_TROPA_STOCK");
            for (int i = 0; i < campos.Count(); ++i) {
                const QString nombre = campos.Item(i).Name();
                const bool esId = Es(nombre, "ID") || Es(nombre, "FECHAHORA_MODIFICACION")
                                  || Es(nombre, "FECHAHORA_GRABACION");
                if (esId && !conId)
                    continue;
                const bool principal = esId || Es(nombre, "DESCRIPCION") || Es(nombre, "NOMBRE")
                                       || Es(nombre, "DETALLE");
                // The first column read is the search field until a principal one comes, and each
                // later principal column replaces the earlier one.
                if (principal || columnas.isEmpty())
                    CampoBusqueda = nombre;
                // Each name is put in front, so columns read as A, B, C give "C,B,A".
                columnas = columnas.isEmpty() ? nombre : nombre + QLatin1Char(',') + columnas;
            }
            db.CierraRecordset(rs);
        } catch (...) {
        }
    }
    // With no column learned, for instance after a swallowed error, every column is selected.
    if (columnas.isEmpty())
        columnas = QStringLiteral(" * ");
    const QString filtro = QLatin1Char(' ') + Where;
    QString s = QStringLiteral("SELECT TOP ") + QString::number(n) + QLatin1Char(' ') + columnas
                + QStringLiteral(" FROM ") + SQL;
    // WHERE is added only when the filter has text; the filter keeps its leading space.
    if (!EnBlanco(filtro))
        s += QStringLiteral(" WHERE ");
    return s + filtro + QStringLiteral(" ORDER BY ") + CampoBusqueda;
}

QString Lib_ClsCons3::ArmaSentencia(const QString& SQL, QString& CampoBusqueda, QString& Where,
                                    const QString& SentenciaOpcional, bool& Rechazada)
{
    // Where is rewritten in place, so the caller also sees it wrapped in parentheses.
    Rechazada = false;
    Where = FiltroEntreParentesis(Where);
    // A read left at the lock box ends the lookup: the operator answered there, once.
    std::optional<QString> limite;
    try {
        limite = ModGlobal::CfgSalvoBloqueo(QStringLiteral("TopConsArt"));
    } catch (const std::exception& e) {
        if (LecturasDeAccion::EsFallida(e))
            throw;
        limite = QString();
    } catch (...) {
        limite = QString();
    }
    // An empty optional refuses the lookup before any statement is built.
    if (!limite) {
        Rechazada = true;
        return QString();
    }
    const long long n = LimiteDe(*limite);

    // A full query is used as given, with no TOP; only the articles view name is swapped for its
    // VT_ form, and the filter is appended, with WHERE put in front when it lacks one.
    if (SQL.contains(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
        QString s = SQL;
        if (s.contains(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive))
            s = Utilidades::ReemplazaTexto(s, QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("VT_MA_ARTICULOS"));
        if (!EnBlanco(Where)) {
            if (!Where.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
                Where = QStringLiteral(" WHERE ") + Where;
            s += Where;
        }
        return s;
    }
    if (!gUsarMascarasConsultas)
        return SentenciaAutomatica(SQL, CampoBusqueda, Where, SentenciaOpcional, n, Rechazada);

    // Without the mask file (removed after start-up) the statement is built as
    // for a table without mask, never handed over as a bare name.
    const std::optional<MascaraConsultas::Mascara> m = MascaraConsultas::Busca(gRutaMascaraConsultas, SQL);
    if (!m)
        return SentenciaAutomatica(SQL, CampoBusqueda, Where, SentenciaOpcional, n, Rechazada);

    QString tabla = m->Tabla;
    const QString columnas = m->Columnas;
    // Without a search field the mask's first column is used; a mask with a single column cannot
    // give one, so the operator is told and the lookup is refused.
    if (CampoBusqueda.isEmpty()) {
        if (!columnas.contains(QLatin1Char(','))) {
            Operador::actual().MsgBox(QStringLiteral("Debe configurar la consulta para esta tabla"),
                                      vb::vbInformation, QStringLiteral("Aviso al operador"));
            Rechazada = true;
            return QString();
        }
        CampoBusqueda = columnas.left(columnas.indexOf(QLatin1Char(',')));
    }
    QString filtro = m->Filtro;
    // The mask's own filter wins; the caller's Where is used only when the mask has none.
    if (filtro.isEmpty() && !EnBlanco(Where))
        filtro = Where;
    // When neither mask nor caller gave a filter, suppliers and customers get Dada_De_Baja = 0 and
    // articles SUSPENDIDO = 0; the articles view is also swapped for VT_MA_ARTICULOS.
    if (Es(tabla, "VT_PROVEEDORES") || Es(tabla, "VT_CLIENTES")) {
        if (filtro.isEmpty())
            filtro = QStringLiteral("Dada_De_Baja = 0");
    } else if (Es(tabla, "V_MA_ARTICULOS")) {
        tabla = QStringLiteral("VT_MA_ARTICULOS");
        if (filtro.isEmpty())
            filtro = QStringLiteral("SUSPENDIDO = 0");
    }
    QString s = QStringLiteral("SELECT TOP ") + QString::number(n) + QLatin1Char(' ') + columnas
                + QStringLiteral(" FROM ") + tabla;
    s += CampoBusqueda.isEmpty() ? QStringLiteral(" with(nolock) ") : QStringLiteral("  with(nolock) ");
    if (!EnBlanco(filtro))
        s += QStringLiteral(" WHERE ");
    s += filtro;
    if (!CampoBusqueda.isEmpty())
        s += QStringLiteral(" ORDER BY ") + CampoBusqueda;
    return s;
}

void Lib_ClsCons3::ConsultaSearch(const QString& SQL, QStringList* CmpsDevueltosArg, QString& Clave,
                                  QString& CampoBusqueda, QString& Where, QString& SentenciaOpcional,
                                  bool& TreeView, QString& ValoresDefault)
{
    bool rechazada = false;
    QString sentencia;
    try {
        sentencia = ArmaSentencia(SQL, CampoBusqueda, Where, SentenciaOpcional, rechazada);
    } catch (const std::exception& e) {
        // A read of its event that failed ends the event at its door, never a list built on a guess.
        if (LecturasDeAccion::EsFallida(e))
            throw;
        // Any other failure while building falls back to the caller's text as the statement.
        sentencia = SQL;
    } catch (...) {
        sentencia = SQL;
    }
    // A refused statement clears ValorDevuelto and shows no dialog.
    if (rechazada) {
        ValorDevuelto = QString();
        return;
    }

    // No error of its own leaves a lookup: a failing dialog counts as a cancelled one. A read of
    // its event that failed goes on to the event's door, which closes the window it came from (one
    // box: the read's).
    try {
        MuestraDialogo(sentencia, CmpsDevueltosArg, Clave, CampoBusqueda, TreeView, ValoresDefault);
    } catch (const std::exception& e) {
        ValorDevuelto = QString();
        Checks = false;
        if (LecturasDeAccion::EsFallida(e))
            throw;
    } catch (...) {
        ValorDevuelto = QString();
        Checks = false;
    }
    // CampoDevuelto and the caller's field list are cleared after every lookup, so each call must
    // set them again, as Instala does.
    CampoDevuelto.clear();
    if (CmpsDevueltosArg)
        CmpsDevueltosArg->clear();
}

void Lib_ClsCons3::MuestraDialogo(const QString& sentencia, QStringList* CmpsDevueltosArg, const QString& Clave,
                                  const QString& CampoBusqueda, bool TreeView, const QString& ValoresDefault)
{
    if (!TreeView) {
        auto dlg = std::make_unique<Lib_FrmCons3>();
        dlg->StkNivel1 = StkNivel1;
        dlg->StkNivel2 = StkNivel2;
        dlg->StkNivel3 = StkNivel3;
        dlg->StkNivel4 = StkNivel4;
        dlg->MuestraStock = MuestraStock;
        dlg->CfgUsaConsultaLIKE = mUsaConsultaLike;
        // The dialog sorts rows itself only when the statement has no ORDER BY.
        dlg->OrdenarPorLwv = !sentencia.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive);
        dlg->FiltroInicial = Clave;
        dlg->CampoBusqueda = CampoBusqueda;
        // The connection string is taken from the database object the first time and reused after
        // that.
        if (gConnString.isEmpty())
            gConnString = ModGlobal::gDB().gConnString;
        dlg->SQL = sentencia;
        dlg->gConnString = gConnString;
        dlg->CampoDevuelto = CampoDevuelto;
        dlg->CheckBoxes = Checks;
        dlg->UsaCantidades = UsaCantidades;
        dlg->ValoresDefault = ValoresDefault;
        Valores.clear();
        Cantidades.clear();
        dlg->CmpsDevueltos = CmpsDevueltosArg ? std::optional<QStringList>(*CmpsDevueltosArg) : std::nullopt;
        // For a tick lookup the rows are loaded and all unticked before the dialog shows.
        if (Checks) {
            dlg->Carga();
            dlg->MarcaTodos(false);
        }
        dlg->MuestraModal();
        // Ticks last one lookup only: Checks goes back to false and must be set again before the
        // next call, and Valores is empty when the dialog gave none.
        Checks = false;
        Valores = dlg->Valores.value_or(QStringList());
        Cantidades = dlg->Cantidades;
        ValorDevuelto = dlg->ValorDevuelto;
        dlg->CampoDevuelto.clear();
        dlg->Form_Unload();
    } else {
        // The tree dialog gets only the statement, the returned field and the tick flag, and
        // Cantidades is left as it was.
        auto arbol = std::make_unique<Lib_FrmCons3Tree>();
        arbol->SQL = sentencia;
        arbol->CampoDevuelto = CampoDevuelto;
        arbol->CheckBoxes = Checks;
        Valores.clear();
        arbol->MuestraModal();
        ValorDevuelto = arbol->ValorDevuelto;
        Valores = arbol->Valores.value_or(QStringList());
        Checks = false;
    }
}

namespace {
// Loads the list dialog without a query, for the option routines.
void PreparaLista(Lib_FrmCons3& dlg, const QString& Titulo, bool conChecks)
{
    // No query and no connection: rows come from AgregaFila, under a single column titled with
    // Titulo.
    dlg.SQL.clear();
    dlg.Carga();
    dlg.setWindowTitle(Titulo);
    dlg.OcultaNuevaBusqueda();
    dlg.OrdenarPorLwv = true;
    dlg.gConnString.clear();
    dlg.CampoDevuelto = Titulo;
    dlg.CheckBoxes = conChecks;
    dlg.UnaColumna(Titulo);
}

void AnchoPorTexto(Lib_FrmCons3& dlg, int largo)
{
    const QScreen* pantalla = QApplication::primaryScreen();
    // Screen width in pixels times 15 gives twips; without a screen, 19200 twips (1280 pixels) is
    // assumed.
    const long long anchoPantalla = pantalla ? pantalla->availableGeometry().width() * 15LL : 19200;
    dlg.AnchoEnTwips(Lib_FrmCons3::AnchoOpciones(largo, anchoPantalla));
}
} // namespace

QString Lib_ClsCons3::CheckOpciones(const QString& Titulo, const QStringList&, const QVariantList& Opc)
{
    auto dlg = std::make_unique<Lib_FrmCons3>();
    PreparaLista(*dlg, Titulo, true);
    int largo = Titulo.size();
    for (const QString& o : Opciones(Opc)) {
        // The first character is the tick flag and the rest is the text: "1Rojo" shows Rojo ticked
        // and "0Azul" shows Azul unticked. The width counts the flag character too.
        dlg->AgregaFila({o.mid(1)}, o.left(1) == QLatin1String("1"));
        largo = std::max<int>(largo, o.size());
    }
    AnchoPorTexto(*dlg, largo);
    dlg->MuestraModal();
    Valores = dlg->Valores.value_or(QStringList());
    dlg->Form_Unload();
    // The ticked rows come back in Valores; the return value is always empty.
    return QString();
}

QString Lib_ClsCons3::MenuOpciones(const QString& Titulo, const QVariantList& Opc)
{
    auto dlg = std::make_unique<Lib_FrmCons3>();
    PreparaLista(*dlg, Titulo, false);
    int largo = Titulo.size();
    for (const QString& o : Opciones(Opc)) {
        dlg->AgregaFila({o}, false);
        largo = std::max<int>(largo, o.size());
    }
    AnchoPorTexto(*dlg, largo);
    dlg->MuestraModal();
    // The dialog's returned value is handed back as text.
    const QString r = dlg->ValorDevuelto.toString();
    dlg->Form_Unload();
    return r;
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString&)
{
    LectorLineas lector(QueArchivo);
    // A missing or unopened file is reported to the operator and gives an empty result without a
    // dialog.
    if (!ModGlobal::ExisteArchivo(QueArchivo) || !lector.Abierto()) {
        Operador::actual().MsgBox(QStringLiteral("No existe el archivo ") + QueArchivo
                                      + QStringLiteral(" que desea consultar consulta "),
                                  vb::vbOKOnly);
        return QString();
    }
    auto dlg = std::make_unique<Lib_FrmCons3>();
    PreparaLista(*dlg, Titulo, false);
    int largo = Titulo.size();
    // Line by line: the reading stops at the end, or at a read failure or a line
    // too long for a list, keeping the rows read so far.
    QString l;
    // Each line read becomes one single-column row, and the longest line sets the dialog's width.
    while (lector.Siguiente(l)) {
        dlg->AgregaFila({l}, false);
        largo = std::max<int>(largo, l.size());
    }
    AnchoPorTexto(*dlg, largo);
    dlg->MuestraModal();
    const QString r = dlg->ValorDevuelto.toString();
    dlg->Form_Unload();
    return r;
}

void Lib_ClsCons3::Instala()
{
    // Every ConsultaCampo lookup goes through the global instance as a plain list lookup with no
    // key, filter or default values, and returns ValorDevuelto as text through NzTexto.
    ConsultaCampo::Busqueda = [](const QString& SQL, const QString& Campo) {
        Lib_ClsCons3& c = ModGlobal::gConsultas();
        c.CampoDevuelto = Campo;
        QString clave, campoBusqueda, where, opcional, defecto;
        bool arbol = false;
        c.ConsultaSearch(SQL, nullptr, clave, campoBusqueda, where, opcional, arbol, defecto);
        return Utilidades::NzTexto(c.ValorDevuelto);
    };
}
