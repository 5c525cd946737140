#pragma once
// The shared voucher engine as the reception uses it: the column models of
// the voucher grids, posting a stock grid as stock-movement rows with their
// production-input discharge and accounting entry, the movement sign of a
// voucher kind, the pipe lists of lots and serials and the drivers of the
// lot, serial and position dialogs.
//
// Every holder owns its instance; an instance reads its settings once, when
// it is created. Posting yields to the event loop between rows but cannot be
// re-entered: a posting started while another one runs (on any instance) is
// refused.
#include "platform/Moneda.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class AdoRecordset;
class BarraEstado;
class MSFlexGrid;
class Pestanas;
class QDialog;
class QLineEdit;
class QWidget;

class ClsCmnCptes {
public:
    // The sentinel a caller may pass instead of the origin kind, the origin
    // voucher, the depot or the stock reason: take it from each grid line.
    static inline const QString ELDELGRID = QStringLiteral("ELDELGRID");

    ClsCmnCptes();
    ~ClsCmnCptes();
    ClsCmnCptes(const ClsCmnCptes&) = delete;
    ClsCmnCptes& operator=(const ClsCmnCptes&) = delete;

    // ---- public variables ----
    bool DebitoProveedor = false;
    int gLenDesc = 100;
    QString NPP_Cliente;
    QString NPP_IDCpte;
    bool esElectronica = false;
    bool esCreditoElectronica = false;

    // The settings read at creation.
    double PIVA() const { return mPIVA; }
    bool AsientosXStock() const { return mAsientosXStock; }

    // ---- accounting entry of a stock movement ----
    // SoloRegistro 0: the whole grid; n >= 1: grid row n alone (executing mode).
    // Returns the lines, each preceded by CR LF; "" when no entry is made.
    QString GeneraAsientoStock(MSFlexGrid& grid, QString& eMotivoStock, QString& TC, QString& suc, QString& Nro,
                               QString& letra, const QString& Fecha, bool& EsDebito, int TipoMov, int SoloRegistro,
                               int& Secuencia);

    // ---- grid layouts and editor binding ----
    // Binds a floating editor to a grid column: DataField, Tag and MaxLength
    // (a CajaTexto's own properties, or dynamic properties of a plain line edit).
    void TextPropiedades(QLineEdit& Texto, int Columna);
    // Lays out the given grids (any may be nullptr) for the voucher kind; obj
    // measures the widths (its font; nullptr: the application font).
    void InicializaGrids(MSFlexGrid* MSFlexGrid1, MSFlexGrid* MSFlexGrid2, MSFlexGrid* MSFlexGrid3,
                         QLineEdit* txtEdit, QLineEdit* txtEdit2, QLineEdit* txtEdit3, QWidget* obj,
                         const QString& TC, MSFlexGrid* MSFlexGrid4 = nullptr);

    // ---- audit and relation lookups ----
    void ActualizaBuchon(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento, bool lEsAlta,
                         bool lEsModificacion, bool GeneraSentencia = false, QString* SentenciaSQL = nullptr,
                         const QString& NroAsiento = QString());
    void ConsultaComprobante(const QString& TC, QString& Respuesta, const QVariant& filtro = QVariant(),
                             QString* IdComplemento = nullptr, QString* Proveedor = nullptr);
    Moneda ImporteCargosReales(const QString& Cuenta);
    void ControlDeCargosReales(QDialog& FrmCtrlCargosReales, const QString& Cliente,
                               const QString& Matricula = QString());
    bool EstaRelacionadoAOtroComprobante(const QString& TC, const QString& SucNroLetra,
                                         const QString& Complemento = QString(), bool TenerEnCuentaAnulados = false);
    Moneda ObtieneImporteCptesAsociados(const QString& TC, const QString& SucNroLetra);

    // ---- automatic lot ----
    // The next automatic lot number as text ("1" when none is stored).
    QString ObtieneLoteAutomatico();
    // An automatic lot as it is stored: the number with its blanks in front,
    // 25 wide, so it is told apart from typed lots.
    static QString LoteAutomaticoAjustado(const QString& lote);

    // ---- the posting run ----
    void ActualizaStock(MSFlexGrid& MSFlexGrid2, const QString& TC, const QString& SucNroLetra,
                        const QString& IdComplemento, const QString& Fecha, QString& IdDeposito,
                        QString& IdDepositoDestino, QString& IdMotivoStock, QString& TcOrigen,
                        QString& ComprobanteOrigen, bool EsTransferencia, const QString& Cuenta,
                        bool GeneraSentenciaSQL, QString& SqlTemp, bool& HayError, const QString& IdTecnico,
                        QString& LoteFijo, const QString& Aduana, const QString& LoteOrigen, int SignoRemota,
                        bool MuestraCartel, const QString& IdVendedor, float SecuenciaFija, const QString& ArtMoneda,
                        Moneda ArtCotizacion);

    // ---- sign and pending quantities ----
    bool TieneSPNL(const QString& Tcp, const QString& IdCptep);
    // +1 / -1 (with LibroIVA whatever Signo holds); 0 when the kind is missing
    // (after its message) or the lookup was abandoned.
    int ObtieneSignoComprobante(const QString& TC, bool LibroIVA = false);
    double CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& IdArticulo,
                           double* Aplicado = nullptr);

    // ---- pipe lists ----
    QString StrSerieLote(const QString& Serie_Lote);
    void DescomponeSerieLote(const QString& Serie_Lote, QStringList& arreglo);
    void DescomponePosicionCantidadLote(const QString& Posicion_Lote, const QString& PIPELotes,
                                        QStringList& ArrPosiciones, QStringList& ArrCantidades, QStringList& ArrLote);
    int Cuenta_Series_Lotes(const QString& PipeSeries, const QString& PIPELotes, bool SinConsolidar = false);
    // Removes every character 255 from both texts (the caller's texts change).
    QString ExtraeSerieLoteConValor(QString& Serie, QString& Lote);
    QString ExtraeSerieLote(const QString& Serie_Lote, int QuePosicion);
    int Cantidad_Series_Lotes(const QString& Pipes);
    QString InsertaCHR255(const QString& iPipe);

    // ---- dialog drivers ----
    // Deposito: the depot the goods come into, named in the dialog's title.
    void PideSerieLote(const QString& Articulo, double Cantidad, const QString& SerieAnt, const QString& LoteAnt,
                       QString& SerieNvo, QString& LoteNvo, bool Serie = false, bool Lote = false,
                       bool Talle = false, const QString& Deposito = QString());
    void PideSerieLote_Salidas(MSFlexGrid& Grilla, const QString& Articulo, const QString& Descripcion,
                               double& Cantidad, const QString& SeriesLoteAnt, const QString& CantidadANT,
                               QString& SeriesLoteNvo, QString& CantidadesNvo, bool Lote, bool Serie, bool Talle,
                               QString* Deposito = nullptr, bool MostrarForm = true);
    void CuentaLotesEnGrilla(MSFlexGrid& Grilla, const QString& Articulo, QString& LotesEnGrid,
                             QString& CantidadesEnGrid);
    void PidePosicionLote(const QString& Articulo, const QString& IdUnidad, double Cantidad, const QString& Deposito,
                          const QString& PosicionAnt, const QString& LoteAnt, QString& PosicionNVO, QString& LoteNvo,
                          bool Posicion = true, bool Lote = false);

    // ---- stock balances ----
    void ObtieneStockxEquiv(const QString& IdDeposito, const QString& IdArticulo, const QString& UdBase,
                            const QString& udEquivBuscada, double& StockUdBase, double& StockEquiv);
    double ObtieneStockLOTE(const QString& IdArticulo, const QString& IdDeposito, const QString& NroLote);
    // "Ignorar" restricts nothing. IdDeposito and IdUnidad may be rewritten.
    double ObtieneStock(const QString& IdArticulo, QString* IdDeposito = nullptr, const QString& NroLote = Ignorar,
                        const QString& NroSerie = Ignorar, const QString& IdPosicion = Ignorar,
                        QString* IdUnidad = nullptr);
    static inline const QString Ignorar = QStringLiteral("Ignorar");

    int Busca_Lotes_Series(const QString& PipeSeriesLotes, const QString& QueSerieLote);

    // True while a posting run is under way (any instance).
    static bool PosteoEnCurso();

    // ---- voucher copy and grid utilities (src/vouchercopy) ----
    // Loads a stored voucher's task, article and observation lines into the
    // three entry grids (laid out by InicializaGrids) for a voucher of kind
    // CpteDestino. Adds rows only; raises nothing. A second copy started while
    // one runs (any instance) is refused.
    void AsignarDatosComprobante(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento,
                                 MSFlexGrid& MSFlexGrid1, MSFlexGrid& MSFlexGrid2, MSFlexGrid& MSFlexGrid3,
                                 bool Inicializar = false, AdoRecordset* LrcsCpte = nullptr, bool Compras = false,
                                 const QString& Proveedor = QString(), long long* IdRepartoRM = nullptr,
                                 bool ConvertirMoneda = false, const QString& WhrTareas = QString(),
                                 const QString& CpteDestino = QString(), QString* LetraDestino = nullptr);
    static bool CopiaEnCurso();
    // Whether the used lines plus Agragarle fit the printed-lines limit
    // (CantLineas: looked up unless LineasAnteriores is -1; 0 is no limit).
    bool ValidaCantidadLineasCpte(const QString& TC, const QString& letra, MSFlexGrid* MSFlexGrid1,
                                  MSFlexGrid* MSFlexGrid2, MSFlexGrid* MSFlexGrid3, int& CantLineas,
                                  long long& CantLineasUsadas, long long Agragarle, int LineasAnteriores);
    long long CuentaItems(MSFlexGrid* MSFlexGrid1, MSFlexGrid* MSFlexGrid2, MSFlexGrid* MSFlexGrid3,
                          long long& CantTareas, long long& CantArticulos, long long& CantOtrosConceptos,
                          double& TotUnidades);
    void MuestraDetalle(const QString& Detalle, BarraEstado& StatB, long long Columna);
    void MuestraDetalleTareas(MSFlexGrid& MSFlexGrid1, BarraEstado& StatB);
    void MuestraDetalleArticulos(MSFlexGrid& MSFlexGrid2, BarraEstado& StatB, long long Columna);
    void MuestraDetalleOtrosConceptos(MSFlexGrid& MSFlexGrid3, BarraEstado& StatB);
    // Refills the control-totals grid from the visible tabs; the grouping
    // flags select only with -1.
    void TotalizadorControl(MSFlexGrid& MSFlexGrid1, MSFlexGrid& MSFlexGrid2, MSFlexGrid& MSFlexGrid3,
                            MSFlexGrid& MSFlexGrid4, Pestanas& SSTab1, int AbiertoPorRubro, int AbiertoPorTipo);
    void PintarFila(long long Fila, MSFlexGrid& MsFlexGrid, int Color);
    void PintarColuma(long long Columna, MSFlexGrid& MsFlexGrid, long long FilaDesde, long long FilaHasta,
                      int Color);
    bool ExisteEnGrid(MSFlexGrid& MsFlexGrid, const QString& idArt);
    bool TareaRepetida(MSFlexGrid& MSFlexGrid1, const QString& Tarea, long long FilaIgnorar,
                       long long& FilaEncontrada);
    bool ArticuloRepetido(MSFlexGrid& MSFlexGrid2, const QString& Articulo, long long FilaIgnorar,
                          long long& FilaEncontrada);
    bool OtrosConceptosRepetidos(MSFlexGrid& MSFlexGrid3, const QString& OtroConcepto, long long FilaIgnorar,
                                 long long& FilaEncontrada);
    bool NumeroEsFraccion(const QVariant& Numero);

    // State of one posting run and of one of its lines (internal to the run).
    struct Corrida;
    struct Linea;

    // While one is alive, what a run reads of its voucher kind (sign and
    // system) and its date's literal are read once and kept: a posting runs
    // the engine once per order, with the same kind and date. Nested ones
    // share the outermost's; the last one gone forgets them.
    class Retencion {
    public:
        Retencion();
        ~Retencion();
        Retencion(const Retencion&) = delete;
        Retencion& operator=(const Retencion&) = delete;
    };

private:

    // Holds the one posting slot while a run lasts; a second run finds it taken.
    class Guardia {
    public:
        Guardia();
        ~Guardia();
        Guardia(const Guardia&) = delete;
        Guardia& operator=(const Guardia&) = delete;
        bool tomada() const { return mTomada; }

    private:
        bool mTomada;
    };

    // Steps of the posting run (ClsCmnCptesStock.cpp, ClsCmnCptesInsumos.cpp).
    bool PreparaCorrida(Corrida& c);
    bool CorreLineas(Corrida& c);
    bool CorteSubLineas(Corrida& c, int fila);
    // Fills the run's fields buffer with the stock row of the sub-line.
    void ArmaFilaStock(Corrida& c, Linea& l);
    bool DescargaInsumos(Corrida& c);
    bool EmiteSentencia(Corrida& c, const QString& sentencia, int filaAsiento);
    bool PasoCorrida(Corrida& c, const std::function<void()>& paso);

    double mPIVA = 0;
    bool mAsientosXStock = false;
    // The last accounting entry was given up after an error answer.
    bool mAsientoAbandonado = false;
    // Last journal-entry number this instance gave, per month, period and
    // register type (entries waiting in a caller's batch are not stored yet).
    QHash<QString, int> mUltimoNroAsiento;
};
