#pragma once
// The tree lookup "Consulta...": the rows of a lookup statement as a tree of
// hierarchical codes (product families from their own query, any other
// two-column statement by code prefixes); returns the picked code, or every
// ticked code, checked against its table.
#include <QDialog>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <optional>

class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class Lib_FrmCons3Tree : public QDialog {
    Q_OBJECT
public:
    explicit Lib_FrmCons3Tree(QWidget* parent = nullptr);
    ~Lib_FrmCons3Tree() override;

    QString SQL;
    QString CampoDevuelto;
    std::optional<QStringList> CmpsDevueltos;
    bool CheckBoxes = false;
    QVariant ValorDevuelto;
    std::optional<QStringList> Valores;
    // Part of the family's shared interface; not used by the tree.
    QString gConnString;
    QString FiltroInicial;
    QString CampoBusqueda;
    bool OrdenarPorLwv = false;
    QStringList Cantidades;
    bool UsaCantidades = false;

    // The family query (its third column is each family's parent).
    static QString SentenciaFamilias();
    // The F5 statement: the query narrowed by Descripcion LIKE the typed text.
    // Without ORDER BY the whole query is the base, so the select part is never lost.
    static QString SentenciaBusqueda(const QString& SQL, const QString& texto);

    void Form_Load();
    void ArmarTreeVFamilias();
    int MuestraModal();

    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();
    void BusquedaServidor();           // F5 in the search box
    void BusquedaLocal(const QString& texto);
    // Ticks follow a ticked or unticked node down to six generations below it.
    void PropagaMarca(QTreeWidgetItem* nodo);

    QTreeWidget* TreeV() const { return mTree; }
    QComboBox* CmbSearch() const { return mCmb; }
    // The node of a key ("A" + code), nullptr when none.
    QTreeWidgetItem* Nodo(const QString& clave) const;
    // Nodes in the order they were added.
    QList<QTreeWidgetItem*> Nodos() const { return mNodos; }

    // Esc is the cancel button.
    void reject() override { CmdCancelar_Click(); }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void closeEvent(QCloseEvent* ev) override;

private:
    void Arma();
    void ArmarTreeVAutomatico();
    void Vacia();
    void Inicia();
    QTreeWidgetItem* Agrega(QTreeWidgetItem* padre, const QString& codigo, const QString& descripcion);
    QString Devuelto(const QString& codigo, bool conMarcas, bool& agregar) const;

    QComboBox* mCmb;
    QTreeWidget* mTree;
    QPushButton* mCmdAceptar;
    QPushButton* mCmdCancelar;
    QPushButton* mCmdNueva;
    QList<QTreeWidgetItem*> mNodos;
    QHash<QString, QTreeWidgetItem*> mPorClave;  // key case-folded → node
    bool mPropagando = false;
};
