#pragma once
// The reception program's main window: the header of the receiving report,
// the branch and letter filters, the lists of pending orders and of orders
// held in the collector, the detail tabs, the toolbar and the function keys.
//
// The class spans several subsystems; each keeps its members in its own
// file: src/reception (shell, filters, toolbar, header, central server, order
// lists, viewing, printing, auxiliary members), src/posting (detail grids,
// validation, saving) and src/collector (export and import). The logic of
// lists, queries and line states lives in plain classes of src/reception.
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"
#include "posting/GrillasDetalle.h"
#include "reception/ConsultaOrdenesOC.h"

#include <QMainWindow>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AccionConfirmada;
class CajaTexto;
class ClsCmnCptes;
class ComboVB;
class DB_Dll;
class DetalleRecepcion;
class ListItem;
class ListView;
class MSFlexGrid;
class MSFlexGridVista;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class UtilMir;
class VistaPreviaTeclas;

class Frm_Velmora : public QMainWindow {
    Q_OBJECT
public:
    explicit Frm_Velmora(QWidget* parent = nullptr);
    ~Frm_Velmora() override;

    // The window's load: start-up from the parameter string (asking for the
    // connection when it names none), skin, stock reason, reset, filters and
    // central server. False when no connection could be opened, or when a read of the start-up
    // failed (told in its one box): the program ends, never running on a value it could not read.
    bool Form_Load(const QString& ParametrosLinea = QString());

    // ---- public members, in the window's interface order ----
    // False when a read of it was left at the lock's box: it read nothing after that answer.
    bool Inicializa();
    // The lock's box and the error box of a reset's reads say the window goes on to a new report.
    void PasaAInformeNuevo(std::optional<AccionConfirmada>& dicho) const;
    void DetalleOn(bool Off);
    virtual void ActualizarDatos();
    void AbrirRecordset(const QString& lTablaActiva);
    void AsignarDatos();
    virtual bool Datosvalidos();
    void VerEnColector();
    void CampoValida(CajaTexto* Texto);
    void CmdConsultar();
    void BlanqueaFila(MSFlexGrid& MsFlexGrid, long long Fila, long long Desde);
    void TextPropiedades(CajaTexto* Texto, long long Columna);
    void MsflexKey(MSFlexGrid& MsFlexGrid, int KeyCode);
    void MsflexGridEdt(MSFlexGrid& MsFlexGrid, CajaTexto* Edt, int KeyAscii);
    void EditKeyCode(MSFlexGrid& MsFlexGrid, CajaTexto* Edt, int KeyCode, int Shift);

    // ---- members the subsystems share through the window ----
    void Form_Unload(int& Cancel);
    void Form_KeyDown(int& KeyCode, int& Shift);
    void Form_Resize();
    void UtilMir1_click(QString& BTag);
    virtual void AsignaNumeracion();
    void CargaOrdenesPendientes(bool VerIR, const QString& IdOrden);
    void ConfiguraColumnasLista(ListView& ListaOrdenes);
    bool MarcaOrdenEnLista(const QString& IdOrden);
    // What a pending-order load does with one candidate order (null Lineas: it has none). The load and the
    // check of a typed order before a detail is left both decide here, on the same filter and statements.
    enum class DestinoOrden { NoSeLista, EnColectora, YaListada, Nueva };
    DestinoOrden DestinoDeOrden(const ConsultaOrdenesOC::LineasDeOrden* Lineas, const QString& IdComprobante,
                                bool UnaOrden) const;
    // The filter of a pending-order load, as the window stands now.
    ConsultaOrdenesOC::Filtro FiltroDeCarga(const QString& IdOrden) const;
    // The same for a load that reads on: raises, left at the lock's box (`ErrVB::EnBloqueo`),
    // when the server's date it takes was.
    ConsultaOrdenesOC::Filtro FiltroLeido(const QString& IdOrden) const;
    // Whether the one-order load of IdOrden would list or tick it, on the filter left in Filtro. False when
    // its read failed and the operator left it (SeCarga is then not known).
    bool OrdenSeCargaria(const QString& IdOrden, bool& SeCarga, ConsultaOrdenesOC::Filtro& f);
    void CargaIRParaVisualizar();
    // The report's rows shown once read (CargaIRParaVisualizar puts the window back if one fails).
    void MuestraIRParaVisualizar(const QString& identidad, AdoRecordset& rs);
    // The one supplier a stored receiving report's rows name ("" for several);
    // false when they could not be read.
    bool ProveedorDeInforme(const QString& Informe, QString& Proveedor);
    void CargaSucursalesYLetras();
    void ConectaServidorCentral();
    bool HayServidorCentral();
    void SSTab1_Click(int PreviousTab);
    void CargaDetalleOC();
    // Back to the order stage: the order tab showing and usable, loading and
    // importing possible, the header open, nothing to export or save; as a
    // fresh window that has listed its orders.
    void VuelveALasOrdenes();
    // A detail loaded from the ticked orders (or placed by a collector import)
    // is being entered: the order tab is locked.
    bool EnDetalle() const;
    // What the detail stage locks and opens, both ways: entering it and
    // going back to the orders set the same controls.
    void FijaDetalle(bool enDetalle);
    // "¿Realmente desea abandonar la carga de datos?": true on the operator's Sí.
    bool ConfirmaAbandono();
    // Whether the window may close now: asked only while a detail is being entered.
    bool CierraConDetalle();
    void CargaDetalleIR();
    QString ConceptoDeOrden(const QString& IdOrden);
    void FormateaGrillas();
    void ImprimeReporte();

    // Event handlers (the operator's clicks and keys arrive here).
    void cboSuc_Click();
    void cboLetra_Click();
    void chkFiltroDep_Click();
    void cboSuc_KeyDown(int& KeyCode, int& Shift);
    void cboLetra_KeyDown(int& KeyCode, int& Shift);
    void cboSuc_KeyPress(int& KeyAscii);
    void cboLetra_KeyPress(int& KeyAscii);
    void chkTodos_Click();
    void cmdCargar_Click();
    void cmdCargarOC_Click();
    void cmdColector_Click();
    void cmdVer_Click();
    void cmdReporte_Click();
    void cmdExportar_Click();
    void cmdImportar_Click();
    void LvwOC_ColumnClick(int ColumnHeader);
    void LvwOC_ItemCheck(ListItem* Item);
    void LvwOC2_ItemCheck(ListItem* Item);
    void TxtFields_GotFocus(int Index);
    void TxtFields_KeyDown(int Index, int& KeyCode, int& Shift);
    void TxtFields_KeyPress(int Index, int& KeyAscii);
    void TxtFields_LostFocus(int Index);
    void TxtFields_MouseDown(int Index, int Button, int Shift, int X, int Y);
    void TxtFields_Validate(int Index, bool& Cancel);
    void ImgHelp_Click();

    // ---- auxiliary members no part of the program calls ----
    bool ValidaSentenciaSQL();
    void ExportaGrillaHTML(const QString& Path, MSFlexGrid& Grid);
    static QString EspaciosHTML(int n);
    static QString SentenciaAltaComprobante(const QString& Codigo, const QString& Descripcion,
                                            const QString& Sucursal, const QString& Sistema);

    // Runs a long load that yields to the event loop under the toolbar's busy
    // mark, so that no toolbar action starts meanwhile (left as it was when
    // the mark was already set by a running action).
    void CargaMarcandoOcupado(const std::function<void()>& carga);

    // The header box bound to a DataField (letter case ignored); nullptr when none.
    CajaTexto* Campo(const QString& DataField) const;
    // The window's voucher engine and central connection, created on first use.
    ClsCmnCptes& CmnCptes();
    DB_Dll& DBCentral();
    // The receiving-report rules of the detail tabs, created (and wired) on first use.
    DetalleRecepcion& Detalle();

    // How the program ends after the shutdown (tests install their own).
    static inline std::function<void()> FinPrograma;

    // ---- legend colours: the ones the detail grids are painted with ----
    static constexpr int ColorArticulos = GrillasDetalle::ColorArticulos;
    static constexpr int ColorServicios = GrillasDetalle::ColorServicios;
    static constexpr int ColorOtros = GrillasDetalle::ColorOtros;
    static constexpr int ColorEditables = GrillasDetalle::ColorEditables;
    static constexpr int ColorSinDatos = GrillasDetalle::ColorSinDatos;
    static constexpr int ColorAutoActualizables = GrillasDetalle::ColorAutoActualizables;

    // ---- controls ----
    UtilMir* UtilMir1 = nullptr;
    QGroupBox* FrmEnc = nullptr;
    ComboVB* CmbLista = nullptr;
    QList<CajaTexto*> TxtFields;
    QLabel* Label2 = nullptr;
    QLabel* lblTitulo2 = nullptr;
    QLabel* Label5_1 = nullptr;
    QLabel* Label5_2 = nullptr;
    QLabel* lblProv = nullptr;
    QLabel* LblDescDeposito = nullptr;
    QCheckBox* chkFiltroDep = nullptr;
    QGroupBox* frmSucyLetra = nullptr;
    ComboVB* cboSuc = nullptr;
    ComboVB* cboLetra = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* cmdCargarOC = nullptr;
    QPushButton* cmdVer = nullptr;
    QGroupBox* frmBotones = nullptr;
    QPushButton* cmdCargar = nullptr;
    QPushButton* cmdExportar = nullptr;
    QPushButton* cmdImportar = nullptr;
    QPushButton* cmdReporte = nullptr;
    QToolButton* ImgHelp = nullptr;
    QFrame* FrmHelp = nullptr;
    QLabel* lblColorArticulos = nullptr;
    QLabel* lblColorServicios = nullptr;
    QLabel* lblColorOtros = nullptr;
    QLabel* lblColorEditables = nullptr;
    QLabel* lblColorSinDatos = nullptr;
    QLabel* lblColorAutoActualizables = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QLabel* lblTab1 = nullptr;
    ListView* LvwOC = nullptr;
    QCheckBox* chkTodos = nullptr;
    QFrame* PicNivel = nullptr;
    QLabel* lbl2Tab1 = nullptr;
    QPushButton* CmdColector = nullptr;
    ListView* LvwOC2 = nullptr;
    QLabel* LblMsj = nullptr;
    QLabel* lblTab2 = nullptr;
    QLabel* lblTab3 = nullptr;
    MSFlexGrid* MSFlexGrid1 = nullptr;
    MSFlexGrid* MSFlexGrid2 = nullptr;
    MSFlexGrid* MsFlexGridStock = nullptr;
    MSFlexGridVista* VistaGrilla1 = nullptr;
    MSFlexGridVista* VistaGrilla2 = nullptr;
    MSFlexGridVista* VistaGrillaStock = nullptr;
    CajaTexto* txtEdit1 = nullptr;
    CajaTexto* txtEdit2 = nullptr;
    CajaTexto* txtEditStock = nullptr;

    // ---- window state shared by the subsystems ----
    std::unique_ptr<ClsCmnCptes> mCmnCptes;
    QString mTabla;
    bool mError = false;
    bool mGrabando = false;
    QPointer<CajaTexto> mTexto;
    bool mConsulta = false;
    QString mMotivoStock;
    bool mNumeroDuplicado = false;
    QString mNumeroAsignado;
    // Why the report's number could not be read (the boxes are empty; "Grabar" reads it again
    // first), as its failed read told it; none when it was read.
    std::optional<ErrVB> mNumeroSinLeer;
    std::unique_ptr<DB_Dll> mDBCentral;
    AdoRecordset mRecordset;
    // Report numbers moved on while saving, over the window's life (every fourth is refused).
    int mRenumeraciones = 0;
    DetalleRecepcion* mDetalle = nullptr;   // child of the window

    // The caption the window was designed with.
    static QString TituloDisenado();

protected:
    void closeEvent(QCloseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    bool CargaVentana(const QString& ParametrosLinea);
    void TeclaDeVentana(int& KeyCode, int& Shift);
    void PalabraDeBarra(QString& BTag);
    void CreaControles();
    void CreaEncabezado(QWidget* central);
    void CreaSolapas(QWidget* central);
    void ConectaEventos();
    void InicializaColores();
    void FijaTab(int indice);
    void FijaFiltroDep(bool marcado);
    // The text of the header box bound to a DataField; empty when the window has none.
    QString TextoCampo(const QString& DataField) const;
    // An order id part typed in the box group: numeric text gains leading zeros,
    // other text stays as typed.
    static QString ConCeros(const QString& texto, const QString& mascara);

    VistaPreviaTeclas* mVistaPrevia = nullptr;
    bool mTeclaEnCurso = false;   // the F9/F11/F12 latch
    bool mLeyenda = false;        // the legend toggle
    int mTabActual = 0;           // the tab showing, for the tab control's click
    int mOrdenLista = 0;          // sort direction of LvwOC's column clicks
    bool mDescargada = false;
    bool mVentanaCargada = false;   // the start-up ended with the window loaded
    bool mDetenido = false;       // the last order-list load was stopped by the operator
};
