#pragma once
// The receiving report "IR-OC": the stock-movement rows of one receiving
// report, grouped by the purchase order they came from, under the company
// heading the window passes as formulas, with quantity totals per order and
// for the whole report. It renders the report engine's requests to a print
// preview (the screen), to the printer chosen in the print dialog, or to a PDF
// file.
//
// The rows are read through the program's main connection (ModGlobal::gDB()):
// the connection text carried in the request is never used. The record
// selection is read by FormulaSeleccion and reaches the query as literals.

#include "platform/Moneda.h"
#include "platform/RenderizadorReporte.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>

class QPrinter;

class ReporteIROC : public RenderizadorReporte {
public:
    // The report definition this renderer draws.
    static QString Nombre() { return QStringLiteral("IR-OC"); }
    // A destination beyond the engine's two: a PDF file (ArchivoPdf, else the
    // operator is asked where to save it).
    enum : int { crArchivoPdf = 2 };
    // objectName of the print preview, for the operator seam.
    static QString NombreVistaPrevia() { return QStringLiteral("VistaPreviaReporte"); }

    // Installs a new renderer for every report engine and returns it. Requests
    // for other reports go to the renderer that was installed before, if any.
    static std::shared_ptr<ReporteIROC> Instala();

    void Ejecuta(const PedidoReporte& pedido) override;

    // When not empty, every request is written to this PDF file, whatever its destination.
    QString ArchivoPdf;

    // The printer the window's print dialog set up, for the requests run while
    // the guard lives:  ReporteIROC::ConImpresora usa(dialogo.Impresora());
    // Without one, the printer of ModGlobal::gDialogoComun() is used.
    class ConImpresora {
    public:
        explicit ConImpresora(QPrinter& impresora);
        ~ConImpresora();
        ConImpresora(const ConImpresora&) = delete;
        ConImpresora& operator=(const ConImpresora&) = delete;

    private:
        QPrinter* mAnterior;
    };

    // ---- what the report shows ----
    struct Renglon {
        int Secuencia = 0;
        QString IdArticulo;
        QString Descripcion;
        QString Unidad;
        QString Lote;
        QString Serie;
        QDate Vencimiento;     // a perishable article keeps its expiry in NroLote, alone or after its lot
        Moneda Cantidad;
        bool Anulado = false;  // shown, left out of the totals
    };
    struct Orden {
        QString Tc;              // "OC"; empty for rows without a source voucher
        QString IdComprobante;   // 13 characters
        QDate Fecha;
        QString Proveedor;       // code and name
        QList<Renglon> Renglones;
        QMap<QString, Moneda> Totales;  // per unit
    };
    struct Contenido {
        QString NombreEmpresa, Direccion, Localidad, Telefono, Parametros;
        QString Tc = QStringLiteral("IR");
        QString IdComprobante;
        QDate Fecha;
        QString Deposito;        // code and description
        QString Proveedor;       // code and name; empty when the orders have several
        QList<Orden> Ordenes;
        QMap<QString, Moneda> Totales;
        int CantidadRenglones = 0;
        bool HayLotes = false, HaySeries = false, HayVencimientos = false;
    };

    // Reads the request: formulas and the rows the selection names. Throws ErrVB
    // for a selection the engine cannot read or a connection that is not open.
    static Contenido Lee(const PedidoReporte& pedido);
    // Draws the report on a printer (any QPrinter: paper, PDF, preview).
    static void Dibuja(const Contenido& contenido, QPrinter& impresora);
    // The report's own page (A4, its margins, its title), upright unless its
    // codes, lots and serials need the page turned to print whole.
    static void PreparaHoja(QPrinter& impresora, const Contenido& contenido);
    // Turns the printer's page when the codes, lots and serials do not fit
    // whole across it and would across the turned page.
    static void Orienta(QPrinter& impresora, const Contenido& contenido);
    // Each row's cells as printed on that printer, in lines, the rows of every
    // order one after the other.
    static QList<QList<QStringList>> Celdas(const Contenido& contenido, QPrinter& impresora);
    // The value of a "Nombre = 'valor'" formula (apostrophes undoubled); empty when absent.
    static QString ValorFormula(const QStringList& formulas, const QString& nombre);
    // "OC 0001-00000045 A" from a kind and a 13-character identifier.
    static QString Identificacion(const QString& tc, const QString& idComprobante);

private:
    void AArchivo(const Contenido& contenido, const QString& ruta);
    void AImpresora(const Contenido& contenido);
    void APantalla(const Contenido& contenido);

    std::shared_ptr<RenderizadorReporte> mAnterior;
};
