#pragma once
// What the receiving-report rules need of the reception window: its grids,
// editors, header boxes, order list and labels, its shared state and the few
// window routines they call back. The window fills one of these and keeps it
// for its life; tests fill one without any window.
//
// The state fields point at the window's own members; until the window binds
// them they point at the context's own storage (`propio`), so a test can use
// the context as it comes.
#include "posting/DetalleCargado.h"
#include "posting/LineasCargadas.h"
#include "posting/LineasImportadas.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class CajaTexto;
class ClsCmnCptes;
class DB_Dll;
class ListView;
class MSFlexGrid;
class QLabel;
class QLineEdit;
class QWidget;

struct ContextoRecepcion {
    ContextoRecepcion() = default;
    ContextoRecepcion(const ContextoRecepcion&) = delete;
    ContextoRecepcion& operator=(const ContextoRecepcion&) = delete;

    // ---- controls ----
    MSFlexGrid* MSFlexGrid1 = nullptr;       // detail per order (tab 1)
    MSFlexGrid* MSFlexGrid2 = nullptr;       // consolidated detail (tab 2)
    MSFlexGrid* MsFlexGridStock = nullptr;   // hidden work grid the posting fills
    QLineEdit* txtEditStock = nullptr;
    CajaTexto* txtEdit1 = nullptr;
    CajaTexto* txtEdit2 = nullptr;
    QList<CajaTexto*> TxtFields;             // header boxes, in Index order
    ListView* LvwOC = nullptr;
    QLabel* lblProv = nullptr;
    QLabel* LblDescDeposito = nullptr;
    QLabel* LblMsj = nullptr;
    QWidget* ventana = nullptr;

    // The order-line group (ScriptRecepcion::ClaveLineaOrden) each article
    // row of the per-order grid was loaded from, by row: a posted row takes
    // the amounts of its own group's lines.
    QHash<int, QString> ClavesCarga;
    // The order lines those rows stand for, as the load read them.
    LineasCargadas LineasLeidas;
    // The order lines the collector import placed its rows on, as it found them: the save
    // stores nothing when another report received them since.
    LineasImportadas Importadas;

    // The quantity text each article row's sale units (columns 18 and 19)
    // were last worked out for, by row: a quantity that reached the cell
    // without being accepted (refused while the focus moved away) is not it.
    QHash<int, QString> CantidadesDeVenta;

    // What the detail grids hold, and so what a save would post.
    DetalleCargado Cargado;

    // The last save's printed report ended at the lock's box: the database may still be held, and
    // the steps that follow its COMMIT say nothing more of the lock (its box already said what
    // they leave undone).
    bool ReporteDejadoEnBloqueo = false;

    // Set while the validation of a value Esc drops runs: the line's dialogs
    // do not open for it, since what they gave would be dropped with it.
    bool SinDialogosDeLinea = false;

    // The line a refusal of the quantity rule names, by row of MSFlexGrid1
    // (GrillasDetalle::NombreLinea); empty: none is named, the typing's cursor
    // shows it. The collector import names the line it places.
    std::function<QString(int fila)> LineaDeFila;

    // ---- window state ----
    struct Estado {
        bool mError = false;
        bool mGrabando = false;
        bool mConsulta = false;
        bool mNumeroDuplicado = false;
        QString mNumeroAsignado;
        QString mMotivoStock;
        QPointer<CajaTexto> mTexto;
        int mRenumeraciones = 0;
    } propio;
    bool* mError = &propio.mError;
    bool* mGrabando = &propio.mGrabando;
    bool* mConsulta = &propio.mConsulta;
    bool* mNumeroDuplicado = &propio.mNumeroDuplicado;
    QString* mNumeroAsignado = &propio.mNumeroAsignado;
    QString* mMotivoStock = &propio.mMotivoStock;
    QPointer<CajaTexto>* mTexto = &propio.mTexto;
    int* mRenumeraciones = &propio.mRenumeraciones;

    // The window's voucher engine and central connection (created on first use).
    std::function<ClsCmnCptes&()> mCmnCptes;
    std::function<DB_Dll&()> mDBCentral;   // empty: no central server

    // ---- window routines the rules call ----
    std::function<void()> CargaIRParaVisualizar;
    std::function<void()> AsignaNumeracion;
    std::function<void()> ImprimeReporte;
    // The header box's key handler with Enter (validate and move on).
    std::function<void(int Index)> TxtFields_KeyDown;
    // The window's CampoValida (nested validations go through it).
    std::function<void(CajaTexto& Texto)> CampoValida;
    // Prepares an editor for a grid column (the window's TextPropiedades).
    std::function<void(CajaTexto& Texto, int Columna)> TextPropiedades;

    // ---- helpers ----
    // The header box bound to a data field (letter case ignored); nullptr when none.
    CajaTexto* Caja(const QString& campo) const;
    // Its text ("" when there is no such box).
    QString Texto(const QString& campo) const;
    void setTexto(const QString& campo, const QString& texto) const;
    // The ids of the orders ticked in the order list, in its order.
    QStringList OrdenesMarcadas() const;
};
