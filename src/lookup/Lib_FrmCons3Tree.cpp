/*
 * Shows a modal lookup tree. It builds the tree either from a fixed families statement, whose
 * third column names each row's parent, or from any statement, where a node's parent is the node
 * with the longest key that its code begins with. The operator can jump to a node by typing,
 * narrow the list on the server with F5, and tick nodes, and a tick is copied down to the
 * descendants. On accept, each chosen node's code is turned into the value asked for by
 * CampoDevuelto. Nodes are indexed twice: mNodos keeps them in insertion order with the root
 * first, and mPorClave maps each case-folded "A"+code key to its node. Vacia must clear both
 * indexes along with the widget. mPropagando mutes the itemChanged handler while the tree is being
 * built or a tick is being copied down.
 */
#include "lookup/Lib_FrmCons3Tree.h"
#include "platform/Despacho.h"

#include "data/DB_Dll.h"
#include "lookup/ReglasConsulta.h"
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// Fifteen twips make one pixel, and px rounds to the nearest pixel: px(315) = 21, px(5910) = 394.
constexpr int kTwip = 15;
int px(double twips) { return static_cast<int>(twips / kTwip + 0.5); }
// Holds each node's key, "A" + code. On accept the code is read back from this key rather than
// from the "code - description" text.
constexpr int kRolClave = Qt::UserRole + 1;

// Trims a and compares it to b without regard to case, so " idFamilia " matches "IDFAMILIA".
bool Es(const QString& a, const char* b)
{
    return vb::Trim(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Every failing step reports through ModGlobal::ManejoError, tagged with the routine's name and an
// empty value.
std::function<int(const ErrVB&)> Manejo(const char* rutina)
{
    const QString r = QLatin1String(rutina);
    return [r](const ErrVB& e) { return ModGlobal::ManejoError(e, QVariant(), r); };
}

// The step that reads a tree's rows: a query without rows ends the routine;
// one that failed raises its own error into the builder's handler.
void LeeFilas(PasoConReintento& r, const QString& sql, QList<QVariantList>& filas)
{
    AdoRecordset rs;
    ModGlobal::gDB().AbrirLectura(sql, rs);
    // On an empty result filas stays empty, so the tree keeps only its root.
    if (rs.EOF_()) {
        r.Termina();
        return;
    }
    filas = rs.GetRows();
}
} // namespace

Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Lib_FrmCons3Tree"));
    setWindowTitle(QStringLiteral("Consulta..."));
    // Sizable, without minimise or maximise buttons (the window manager adds them unless the bar is customised).
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Sets an initial size of 394 × 317 pixels.
    resize(px(5910), px(4755));

    mCmb = new QComboBox(this);
    mCmb->setObjectName(QStringLiteral("CmbSearch"));
    mCmb->setProperty("Index", 0);
    mCmb->setEditable(true);
    // NoInsert keeps typed search text out of the combo's item list.
    mCmb->setInsertPolicy(QComboBox::NoInsert);
    mCmb->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    mCmb->setGeometry(0, 0, px(5895), px(315));
    // The filter lets eventFilter see F5 and the arrow keys before the line edit handles them.
    mCmb->lineEdit()->installEventFilter(this);
    Despacho::conecta(mCmb, &QComboBox::editTextChanged, this, [this](const QString& t) { BusquedaLocal(t); });

    mTree = new QTreeWidget(this);
    mTree->setObjectName(QStringLiteral("TreeV"));
    mTree->setHeaderHidden(true);
    mTree->setRootIsDecorated(true);
    mTree->setGeometry(0, px(330), px(5895), px(3705));
    Despacho::conecta(mTree, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    // itemChanged fires for each check-state change made while nodes are built or ticks are copied
    // down; the flag stops those changes from propagating again.
    Despacho::conecta(mTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n, int) {
        if (!mPropagando)
            PropagaMarca(n);
    });

    // Places the buttons 6 pixels below the tree: 22 + 247 + 6 = 275.
    const int y = px(330) + px(3705) + 6;
    mCmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    mCmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    mCmdAceptar->setDefault(true);
    mCmdAceptar->setGeometry(6, y, px(1695), px(375));
    mCmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    mCmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    mCmdCancelar->setGeometry((width() - px(1695)) / 2, y, px(1695), px(375));
    mCmdNueva = new QPushButton(QStringLiteral("&Nueva Busqueda"), this);
    mCmdNueva->setObjectName(QStringLiteral("CmdNueva"));
    mCmdNueva->setGeometry(width() - px(1695) - 6, y, px(1695), px(375));
    Despacho::conecta(mCmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    Despacho::conecta(mCmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    Despacho::conecta(mCmdNueva, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });
    // The operator may size the window; the controls keep their designed places.
}

Lib_FrmCons3Tree::~Lib_FrmCons3Tree() = default;

QString Lib_FrmCons3Tree::SentenciaFamilias()
{
    // The [relative] column gives the largest IdFamilia that sorts below this one and has a
    // shorter trimmed length, so the parent of "0101" is "01". It is null for top-level families.
    return QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ")
           + QStringLiteral("(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  ")
           + QStringLiteral(" Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < "
                            "Len(LTrim(RTrim(b.IdFamilia)))) ")
           + QStringLiteral(" ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' "
                            "ORDER BY IdFamilia");
}

// Cuts the statement at its first "order by" and inserts the LIKE condition before it. For "SELECT
// a FROM t ORDER BY a" and the text x, the result is "SELECT a FROM t  where Descripcion like
// '%x%' ORDER BY a".
QString Lib_FrmCons3Tree::SentenciaBusqueda(const QString& SQL, const QString& texto)
{
    QString base = SQL;
    QString orden;
    const int p = SQL.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    if (p >= 0) {
        orden = SQL.mid(p);
        base = SQL.left(p);
    }
    const QString union_ = SQL.contains(QLatin1String("where"), Qt::CaseInsensitive) ? QStringLiteral(" and ")
                                                                                        : QStringLiteral(" where ");
    // Passes the typed text through ReglasConsulta::LiteralLike before it goes inside the quotes.
    const QString t = ReglasConsulta::LiteralLike(texto);
    return base + union_ + QStringLiteral("Descripcion like '%") + t + QStringLiteral("%' ") + orden;
}

void Lib_FrmCons3Tree::Vacia()
{
    mTree->clear();
    mNodos.clear();
    mPorClave.clear();
}

// The root has key "A", which is an empty code. As mNodos[0] it becomes the default parent for
// both builders.
void Lib_FrmCons3Tree::Inicia()
{
    Vacia();
    auto* raiz = new QTreeWidgetItem(mTree, QStringList{QStringLiteral("Consulta...")});
    raiz->setData(0, kRolClave, QStringLiteral("A"));
    if (CheckBoxes)
        raiz->setCheckState(0, Qt::Unchecked);
    mNodos << raiz;
    mPorClave.insert(QStringLiteral("A").toCaseFolded(), raiz);
    raiz->setExpanded(true);
}

QTreeWidgetItem* Lib_FrmCons3Tree::Agrega(QTreeWidgetItem* padre, const QString& codigo, const QString& descripcion)
{
    const QString clave = QStringLiteral("A") + codigo;
    // Keys are case-folded, so the codes "ab" and "AB" collide. The error is raised before any
    // item is created, so a duplicate leaves nothing half-added.
    if (Nodo(clave))
        throw ErrVB(35602, QStringLiteral("La clave %1 ya existe en el árbol").arg(clave));
    auto* n = new QTreeWidgetItem(padre, QStringList{codigo + QStringLiteral(" - ") + descripcion});
    n->setData(0, kRolClave, clave);
    if (CheckBoxes)
        n->setCheckState(0, Qt::Unchecked);
    mNodos << n;
    mPorClave.insert(clave.toCaseFolded(), n);
    return n;
}

// Looked up by key, not by walking the nodes: a tree of thousands of codes is built in linear time.
QTreeWidgetItem* Lib_FrmCons3Tree::Nodo(const QString& clave) const
{
    // Folds the key the same way Agrega stored it; an unknown key gives nullptr.
    return mPorClave.value(clave.toCaseFolded(), nullptr);
}

void Lib_FrmCons3Tree::Form_Load()
{
    // Set before the build so that the check boxes created in Inicia and Agrega do not start
    // PropagaMarca.
    mPropagando = true;
    PasoConReintento r(Manejo("FORM_LOAD"));
    // Valores becomes an empty list, not an empty optional, so an accept with ticks appends to it.
    // Only cancel empties it.
    r.Ejecuta({
        [&] { Valores = QStringList(); },
        [&] { Vacia(); },
        [&] { Arma(); },
    });
    mPropagando = false;
}

void Lib_FrmCons3Tree::Arma()
{
    // The choice is made by a case-insensitive search for the family view's name anywhere in SQL.
    if (SQL.contains(QLatin1String("v_ta_familias"), Qt::CaseInsensitive))
        ArmarTreeVFamilias();
    else
        ArmarTreeVAutomatico();
}

void Lib_FrmCons3Tree::ArmarTreeVFamilias()
{
    // Saves and restores the flag because Form_Load and CmdNueva_Click have already set it.
    const bool antes = mPropagando;
    mPropagando = true;
    QList<QVariantList> filas;
    int i = 0;
    PasoConReintento r(Manejo("ArmarTreeVFamilias"));
    std::vector<PasoConReintento::Paso> pasos = {
        [&] { Inicia(); },
        [&] { SQL = SentenciaFamilias(); },
        [&] { LeeFilas(r, SQL, filas); },
    };
    r.Ejecuta(pasos);
    // One step per row: a row the operator skips (ignore) leaves the others.
    for (i = 0; i < filas.size() && r.UltimaRespuesta() != -1; ++i) {
        const QVariantList& f = filas[i];
        PasoConReintento porFila(Manejo("ArmarTreeVFamilias"));
        const bool sigue = porFila.Ejecuta({[&] {
            QTreeWidgetItem* padre = mNodos.value(0);
            // A parent must already be in the tree. The statement orders by IdFamilia and a parent
            // sorts lower, so it is added first; if it is missing, error 35601 goes to the row's
            // handler.
            if (!f.value(2).isNull()) {
                padre = Nodo(QStringLiteral("A") + Utilidades::NzTexto(f.value(2)));
                if (!padre)
                    throw ErrVB(35601, QStringLiteral("No se encontró la familia %1").arg(Utilidades::NzTexto(f.value(2))));
            }
            Agrega(padre, Utilidades::NzTexto(f.value(0)), Utilidades::NzTexto(f.value(1)));
        }});
        if (!sigue)
            break;
    }
    mPropagando = antes;
}

// This builder does not set mPropagando itself; it relies on its callers to do so.
void Lib_FrmCons3Tree::ArmarTreeVAutomatico()
{
    QList<QVariantList> filas;
    PasoConReintento r(Manejo("ArmarTreeVAutomatico"));
    r.Ejecuta({
        [&] { Inicia(); },
        [&] { LeeFilas(r, SQL, filas); },
    });
    for (const QVariantList& f : filas) {
        PasoConReintento porFila(Manejo("ArmarTreeVAutomatico"));
        const bool sigue = porFila.Ejecuta({[&] {
            const QString codigo = Utilidades::NzTexto(f.value(0));
            const QString clave = QStringLiteral("A") + codigo;
            // The parent is the node of the longest key the code begins with, the root when none.
            QTreeWidgetItem* padre = mNodos.value(0);
            // Tries ever shorter prefixes down to two characters, since length one is the root's
            // "A". For the codes 1, 11 and 112, "A112" falls back to "A11". A child that arrives
            // before its parent ends up under a shorter ancestor or under the root.
            for (qsizetype largo = clave.size(); largo > 1; --largo) {
                if (QTreeWidgetItem* n = Nodo(clave.left(largo))) {
                    padre = n;
                    break;
                }
            }
            Agrega(padre, codigo, Utilidades::NzTexto(f.value(1)));
        }});
        if (!sigue)
            break;
    }
}

int Lib_FrmCons3Tree::MuestraModal()
{
    // The tree is rebuilt every time the dialog is shown.
    Form_Load();
    return Operador::actual().MuestraModal(*this);
}

// Turns a code into the value for CampoDevuelto and sets agregar to say whether the caller should
// keep it. An unknown field gives an empty value with agregar false.
QString Lib_FrmCons3Tree::Devuelto(const QString& codigo, bool conMarcas, bool& agregar) const
{
    agregar = false;
    DB_Dll& db = ModGlobal::gDB();
    // A look-up that could not be read raises into the accept's handler: it is
    // no "not there" (a cost centre would be taken for an account).
    auto busca = [&](const QString& tabla, QString& valor) {
        AdoRecordset rs;
        if (!db.ExisteLeido(tabla, codigo, CampoDevuelto, rs, 8, QString(), true))
            return false;
        valor = Utilidades::NzTexto(rs.Valor(CampoDevuelto));
        db.CierraRecordset(rs);
        return true;
    };
    QString v;
    // With ticks the trimmed code is returned without a lookup. Otherwise the code is looked up in
    // the family view and kept even when nothing is found, which gives an empty value.
    if (Es(CampoDevuelto, "IDFAMILIA")) {
        if (conMarcas) {
            agregar = true;
            return vb::Trim(codigo);
        }
        busca(QStringLiteral("@admin_V_TA_FAMILIAS"), v);
        agregar = true;
        return v;
    }
    if (Es(CampoDevuelto, "IDPOSICION")) {
        // Kept when found; when nothing is ticked it is kept even if it was not found.
        agregar = busca(QStringLiteral("MA_POSICIONES"), v) || !conMarcas;
        return v;
    }
    if (Es(CampoDevuelto, "CODIGO")) {
        agregar = true;
        if (conMarcas)
            return vb::Trim(codigo);
        // Cost centres are tried first and accounts only when no cost centre matches.
        if (!busca(QStringLiteral("TA_CCOSTO"), v))
            busca(QStringLiteral("MA_CUENTAS"), v);
        return v;
    }
    return QString();
}

void Lib_FrmCons3Tree::CmdAceptar_Click()
{
    PasoConReintento r(Manejo("cmdAceptar_Click"));
    const bool sigue = r.Ejecuta({[&] {
        const bool conocido = Es(CampoDevuelto, "IDFAMILIA") || Es(CampoDevuelto, "IDPOSICION")
                              || Es(CampoDevuelto, "CODIGO");
        if (!CheckBoxes) {
            // With no current node, error 91 goes to the handler, and the dialog stays open unless
            // Ejecuta reports that it may go on.
            QTreeWidgetItem* n = mTree->currentItem();
            if (!n)
                throw ErrVB(91, QStringLiteral("No hay un nodo elegido"), QStringLiteral("cmdAceptar_Click"));
            if (conocido) {
                bool agregar = false;
                // mid(1) removes the key's "A". If CampoDevuelto is unknown, ValorDevuelto keeps
                // its previous value.
                ValorDevuelto = Devuelto(n->data(0, kRolClave).toString().mid(1), false, agregar);
            }
        } else {
            // Gathered apart: Reintentar after a failed look-up starts the list again.
            QStringList elegidos = Valores.value_or(QStringList());
            // Walks the nodes in insertion order, root included. A ticked root gives an empty
            // code.
            for (QTreeWidgetItem* n : mNodos) {
                if (n->checkState(0) != Qt::Checked || !conocido)
                    continue;
                bool agregar = false;
                const QString v = Devuelto(n->data(0, kRolClave).toString().mid(1), true, agregar);
                if (agregar)
                    elegidos.append(v);
            }
            Valores = elegidos;
        }
    }});
    if (sigue)
        QDialog::done(QDialog::Accepted);
}

void Lib_FrmCons3Tree::CmdCancelar_Click()
{
    // Cancel clears all three outputs.
    ValorDevuelto = QString();
    CmpsDevueltos.reset();
    Valores.reset();
    QDialog::done(QDialog::Rejected);
}

void Lib_FrmCons3Tree::closeEvent(QCloseEvent* ev)
{
    // Unlike cancel, closing from the title bar empties the tree but leaves the outputs as they
    // are.
    ev->accept();
    Vacia();
    QDialog::done(QDialog::Rejected);
}

void Lib_FrmCons3Tree::CmdNueva_Click()
{
    // Rebuilds from the current SQL; any error is swallowed and the flag is cleared afterwards.
    try {
        mPropagando = true;
        Arma();
    } catch (...) {
    }
    mPropagando = false;
}

void Lib_FrmCons3Tree::BusquedaServidor()
{
    try {
        // Each F5 adds a further condition to the statement the previous one left behind. Clearing
        // the text reruns BusquedaLocal with an empty text, which selects the root, and then the
        // tree is reloaded.
        SQL = SentenciaBusqueda(SQL, mCmb->currentText());
        mCmb->setEditText(QString());
        Form_Load();
    } catch (...) {
    }
}

void Lib_FrmCons3Tree::BusquedaLocal(const QString& texto)
{
    const QString t = texto;
    for (QTreeWidgetItem* n : mNodos) {
        const QString s = n->text(0);
        // Splits the text at its first '-': the part before is the code and the part after is the
        // description. The root, "Consulta...", has no '-', so only its description is matched.
        const int guion = s.indexOf(QLatin1Char('-'));
        const QString codigo = guion < 0 ? QString() : vb::Trim(s.left(guion));
        const QString descripcion = guion < 0 ? vb::Trim(s) : vb::Trim(s.mid(guion + 1));
        // The first node in insertion order whose code or description starts with the text wins,
        // ignoring case. Typing "beb" finds "0101 - Bebidas".
        if (codigo.startsWith(t, Qt::CaseInsensitive) || descripcion.startsWith(t, Qt::CaseInsensitive)) {
            mTree->setCurrentItem(n);
            mTree->scrollToItem(n);
            return;
        }
    }
}

void Lib_FrmCons3Tree::PropagaMarca(QTreeWidgetItem* nodo)
{
    if (!nodo)
        return;
    const bool antes = mPropagando;
    mPropagando = true;
    // Copies each parent's state onto its children and then descends. Generations 1 to 6 are
    // handled, so a tick reaches six levels below the node and never reaches its ancestors.
    std::function<void(QTreeWidgetItem*, int)> baja = [&](QTreeWidgetItem* padre, int generacion) {
        if (generacion > 6)
            return;
        for (int i = 0; i < padre->childCount(); ++i)
            padre->child(i)->setCheckState(0, padre->checkState(0));
        for (int i = 0; i < padre->childCount(); ++i)
            baja(padre->child(i), generacion + 1);
    };
    baja(nodo, 1);
    mPropagando = antes;
}

bool Lib_FrmCons3Tree::eventFilter(QObject* obj, QEvent* ev)
{
    if (obj == mCmb->lineEdit() && ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        switch (k->key()) {
        case Qt::Key_F5:
            // A key is an event of its own: a read of it that fails ends at the door.
            Despacho::Evento([this] { BusquedaServidor(); }, this);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The arrow key only moves focus to the tree and is consumed; the next press moves
            // through the tree.
            mTree->setFocus();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(obj, ev);
}
