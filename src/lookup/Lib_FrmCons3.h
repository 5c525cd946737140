#pragma once
// The modal lookup list "Consulta...": the caller hands it a statement; it
// lists the result with one search box per column, finds the first matching
// row as the operator types, narrows on the server with F5, sorts by a
// column, ticks rows when asked, and hands back the chosen value, extra
// fields of the chosen row or the values of the ticked rows.
#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <optional>

class ModeloConsulta;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTableView;
class QFrame;
class QWidget;
class AdoRecordset;

class Lib_FrmCons3 : public QDialog {
    Q_OBJECT
public:
    explicit Lib_FrmCons3(QWidget* parent = nullptr);
    ~Lib_FrmCons3() override;

    // ---- public properties ----
    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    QString MuestraStock;
    QString SQL;
    QString CampoDevuelto;
    std::optional<QStringList> CmpsDevueltos;
    bool CheckBoxes = false;
    QString gConnString;
    QVariant ValorDevuelto;
    QString FiltroInicial;
    QString CampoBusqueda;
    bool OrdenarPorLwv = false;
    std::optional<QStringList> Valores;
    QStringList Cantidades;
    bool UsaCantidades = false;
    QString ValoresDefault;
    bool CfgUsaConsultaLIKE = false;
    bool GrabarCfg = false;
    bool UsarUDBC = false;

    // ---- public methods ----
    void CalcularAncho();
    void Encolumnar();
    // Position (1-based) of the first row whose column Clave (0 = the row's text) starts with QueValor.
    long Busqueda(long Clave, const QString& QueValor) const;
    // Position (1-based) of the first column with that caption; 0 when none.
    int IndiceColumna(const QString& Columna) const;

    // ---- load, show, unload ----
    // The load (once; showing loads it when nobody did before).
    void Carga();
    bool Cargado() const { return mCargado; }
    // Shows the dialog modally through the operator seam.
    int MuestraModal();
    void Form_Unload();

    // ---- the operator's actions (also the handlers of the buttons and keys) ----
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();
    void CmdNuevo_Click();
    void CmdTodos_Click();
    void BusquedaServidor(int indice);   // F5 in search box i
    void BusquedaLocal(int indice);      // change of search box i
    void OrdenaPorColumna(int columna);  // header click, 1-based
    bool ReportaFaltante();              // F12 on article lookups; true when the key was used
    // The list's key handler (VB key codes); returns true when it used the key.
    bool ListaTecla(int KeyCode, int Shift, const QString& texto = QString());

    // ---- the list, for the option routines and the tests ----
    ModeloConsulta& Modelo() const { return *mModelo; }
    QTableView* ListView1() const { return mLista; }
    QComboBox* CmbSearch(int i) const;
    int CmbSearchCount() const { return mCmbSearch.size(); }
    int IndiceBusqueda() const { return mIndiceBusqueda; }
    QString TablaConsulta() const { return mTablaConsulta; }
    int FilaSeleccionada() const;        // 0-based; -1 when none
    void SeleccionaFila(int fila);
    void MarcaTodos(bool marcada);
    void AgregaFila(const QStringList& celdas, bool marcada);
    void UnaColumna(const QString& titulo);
    void OcultaNuevaBusqueda();
    // The option lists' width: the longest text times 120 twips, at most the screen's
    // width; the dialog never gets narrower than its texts in its own fonts.
    static long long AnchoOpciones(int largo, long long anchoPantallaTwips);
    void AnchoEnTwips(long long twips);
    // Column widths in twips.
    QList<double> AnchosTwips() const;
    void setAnchosTwips(const QList<double>& anchos);

    // Esc is the cancel button.
    void reject() override { CmdCancelar_Click(); }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    std::optional<bool> Tecla(QObject* obj, const QKeyEvent& k);
    void resizeEvent(QResizeEvent* ev) override;
    void closeEvent(QCloseEvent* ev) override;
    void showEvent(QShowEvent* ev) override;

private:
    void Leer(AdoRecordset& rs);
    QComboBox* CreaBusqueda(int i);
    QString ValorDeColumna(int fila, const QString& caption) const;
    void Layout();

    ModeloConsulta* mModelo;
    QPushButton* mCmdNuevo;
    QLabel* mLabel1;
    QPushButton* mCmdTodos;
    QScrollArea* mScroll;
    QWidget* mPicFields;
    QList<QComboBox*> mCmbSearch;
    QTableView* mLista;
    QFrame* mFrame1;
    QPushButton* mCmdAceptar;
    QPushButton* mCmdCancelar;
    QPushButton* mCmdNueva;

    int mAnchoContenido = 0;      // width of the columns' strip in pixels; 0: as wide as the dialog
    AdoRecordset* mRs = nullptr;  // open only during a load
    bool mCargado = false;
    // The list's read was left at the lock box of a database another program holds: no list is shown
    // of a read not done.
    bool mLecturaDejada = false;
    bool mEsArticulo = false;
    QString mTablaConsulta;
    QString mSQLInicial;
    QString mSQLBase;
    QString mSQLCola;
    int mIndiceBusqueda = 0;
    int mOrdenColumna = 0;
    Qt::SortOrder mOrden = Qt::AscendingOrder;
};
