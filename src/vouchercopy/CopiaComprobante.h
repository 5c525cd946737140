#pragma once
// One copy of a stored voucher into the entry grids of a voucher screen
// (ClsCmnCptes::AsignarDatosComprobante): the source queries, the three row
// loaders (tasks, articles, other concepts) and the article row fill in its
// four stretches. The loaders share this object's state for one call; nothing
// outlives it but what the caller gets back.
//
// Files: CopiaComprobante.cpp (entry, queries, error protocol),
// CopiaTareas.cpp, CopiaArticulos.cpp (loop and quantities),
// CopiaFilaCodigo.cpp, CopiaFilaMaestro.cpp, CopiaFilaPrecios.cpp,
// CopiaFilaMedidas.cpp (the row fill) and CopiaOtrosConceptos.cpp.
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

class ClsCmnCptes;
class MSFlexGrid;

// The operation's parameters; the out ones are read back by the caller.
struct ParametrosCopia {
    QString TC;
    QString SucNroLetra;
    QString IdComplemento;
    MSFlexGrid* MSFlexGrid1 = nullptr;
    MSFlexGrid* MSFlexGrid2 = nullptr;
    MSFlexGrid* MSFlexGrid3 = nullptr;
    AdoRecordset* LrcsCpte = nullptr;   // out: the header recordset, when given
    bool Compras = false;
    QString Proveedor;
    long long IdRepartoRM = 0;          // in: -98 negates quantities; out: the header's IdReparto
    bool ConvertirMoneda = false;
    QString WhrTareas;                  // a condition of the calling code, appended as it is
    QString CpteDestino;
    QString LetraDestino;               // in/out
};

class CopiaComprobante {
public:
    CopiaComprobante(ClsCmnCptes& clase, ParametrosCopia& p);
    void Ejecuta();

    // True while a copy runs (any instance): a second one is refused.
    static bool EnCurso();

private:
    enum class FinFila { Completa, Repetida, OtraUnidadNegocio };

    // ---- entry and queries
    bool Prepara();
    void CorrigeImpuestos();
    void AbreFuentes();
    QString OrdenInsumos(bool destinoFactura) const;
    // An invoice, or a pro-forma made from an order.
    bool DestinoFactura() const;

    // ---- error protocol: 4 runs the step again, 5 goes on, anything else ends the copy
    template <class F>
    bool paso(F&& f)
    {
        while (!mAbandonada) {
            try {
                f();
                return true;
            } catch (const ErrVB& e) {
                const int r = respuesta(e);
                if (r == 4)
                    continue;
                if (r == 5)
                    return true;
                mAbandonada = true;
            }
        }
        return false;
    }
    int respuesta(const ErrVB& e);

    // ---- loaders
    // One grid row per record of an open, non-empty recordset (the grid's
    // last row first, a new row for each further record, a blank row after).
    void CargaFilas(AdoRecordset& rs, MSFlexGrid& g, void (CopiaComprobante::*fila)());
    void CargaTareas();
    void CargaFilaTarea();
    void CargaArticulos();
    FinFila CargaFilaArticulo();
    void ReglasDeCantidad();
    double CantidadAplicadaOrigen();
    void CargaOtrosConceptos();
    void CargaFilaOtroConcepto();

    // ---- the article row fill, one stretch each
    void FilaCodigo();             // code, units, quantity and amounts
    bool FilaMaestro();            // master data and costs; true when amounts were converted
    void FilaPrecios(bool convertido);  // prices, lots and origin
    void FilaMedidas();            // measures, pro-forma, merging, unit quantities
    int AgrupaFilaArticulo();      // the row merged into, or 0

    // ---- reading the source lines and the row
    QVariant campo(const AdoRecordset& rs, const char* nombre) const;
    QString texto(const AdoRecordset& rs, const char* nombre) const;
    QString recortado(const AdoRecordset& rs, const char* nombre) const;
    bool nulo(const AdoRecordset& rs, const char* nombre) const;
    // The field as a number; Null or a text that is not a number raises.
    double numero(const AdoRecordset& rs, const char* nombre) const;
    // The field times the header's rate.
    double alCambio(const AdoRecordset& rs, const char* nombre) const;
    // An amount of a task or other-concept line as its grid shows it, at the
    // header's rate when the copy converts.
    QString importe(const AdoRecordset& rs, const char* nombre) const;
    // A stored flag as the grid keeps it: "-1" set, "0" clear or Null.
    static QString Bandera(const QVariant& v);
    QString celda(int columna) const;
    void pon(int columna, const QString& valor);
    QString claveAgrupa(int fila) const;

    ClsCmnCptes& mClase;
    ParametrosCopia& p;
    MSFlexGrid& g1;
    MSFlexGrid& g2;
    MSFlexGrid& g3;

    // settings, read once per copy
    bool lPreciosFinales = false;
    bool lDescargaStockRemitos = false;
    bool lEntregaParcialRemito = true;
    bool lPideDepositoEnCptes = false;
    bool mFacturaNPPreparadas = false;
    bool mOrdenaPorCodigo = false;
    QString mUnidadKG;
    QString mMadTiras;
    bool mPrimerHermano = false;
    bool mSegundoHermano = false;
    bool mTercerHermano = false;

    long long lCantLineas = 9999;
    bool lCantidadNegativa = false;
    QString lPrefijo;
    QString lWhere;
    QString lOrderBy;
    bool lEsCompras = false;
    AdoRecordset LrcsCabecera;
    AdoRecordset LrcsTareas;
    AdoRecordset LrcsInsumos;
    AdoRecordset LrcsObserv;
    AdoRecordset LrcsArticulo;
    AdoRecordset LrcsCuenta;
    bool mAbandonada = false;

    // header values the article rows read
    std::optional<double> mRepartoCabecera;
    QString mLetraCabecera;
    QString mCondIvaCabecera;

    // article loop
    long long lContadorLineas = 0;
    QSet<QString> lListaArticulos;
    double lCantidadAplicada = 0;
    double lCantidadPendiente = 0;
    bool mArticuloHallado = false;
    int mFila = 0;                 // the row being filled
    // per copy: type descriptions, price-list VAT flags, rows by merge key
    QHash<QString, QString> mTipos;
    QHash<QString, QString> mListasConIva;
    QHash<QString, int> mFilasPorClave;
    bool mFilasIndexadas = false;
};
