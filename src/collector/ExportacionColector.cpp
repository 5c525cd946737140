#include "collector/ExportacionColector.h"

#include "collector/FormatoColector.h"
#include "collector/SesionColector.h"
#include "data/DB_Dll.h"
#include "platform/AdoRecordset.h"
#include "platform/CajaTexto.h"
#include "platform/ComboVB.h"
#include "platform/DialogoComun.h"
#include "platform/ErrVB.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/MSFlexGrid.h"
#include "platform/Operador.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/GrillasDetalle.h"
#include "reception/Frm_Velmora.h"
#include "startup/ModGlobal.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

using G = GrillasDetalle;

namespace {

bool sEnCurso = false;

const QString kCR = QStringLiteral("\r\n");

// Bar codes of the grid's articles, read in lists of at most 400 codes.
struct Barras {
    QString dun;
    QString barra;
};
QHash<QString, Barras> LeeBarras(const QStringList& codigos)
{
    QHash<QString, Barras> r;
    DB_Dll& db = ModGlobal::gDB();
    for (int desde = 0; desde < codigos.size(); desde += 400) {
        QStringList lista;
        for (int i = desde; i < codigos.size() && i < desde + 400; ++i)
            lista << DB_Dll::SQLValue(Utilidades::RellenaCodigo(codigos[i], 25), QStringLiteral("'"));
        AdoRecordset rs;
        SesionColector::Abre(QStringLiteral("SELECT IDARTICULO, CODIGOBARRADUN, CODIGOBARRA FROM V_MA_ARTICULOS "
                                            "with(nolock) WHERE IDARTICULO IN (")
                                 + lista.join(QLatin1Char(',')) + QLatin1Char(')'),
                             rs);
        while (!rs.EOF_()) {
            Barras b{Utilidades::NzTexto(rs.Valor(QStringLiteral("CODIGOBARRADUN"))),
                     Utilidades::NzTexto(rs.Valor(QStringLiteral("CODIGOBARRA")))};
            r.insert(vb::Trim(Utilidades::NzTexto(rs.Valor(QStringLiteral("IDARTICULO")))).toUpper(), b);
            rs.MoveNext();
        }
        db.CierraRecordset(rs);
    }
    return r;
}

} // namespace

bool ExportacionColector::EnCurso()
{
    return sEnCurso;
}

QString ExportacionColector::Carpeta(const QString& ArchivoElegido)
{
    QString ruta = ArchivoElegido;
    ruta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(ruta);
    if (info.isDir())
        return info.absoluteFilePath();
    return info.absolutePath();
}

QString ExportacionColector::Marca() const
{
    CajaTexto* deposito = w.Campo(QStringLiteral("IdDeposito"));
    return QStringLiteral("EN COLECTORA|") + w.cboSuc->Text() + QLatin1Char('-') + w.cboLetra->Text()
           + QLatin1Char('|') + (deposito ? deposito->Text() : QString());
}

ExportacionColector::Contenido ExportacionColector::Arma() const
{
    Contenido c;
    const QString letra = w.cboLetra->Text();
    CajaTexto* cajaDeposito = w.Campo(QStringLiteral("IdDeposito"));
    const QString deposito = cajaDeposito ? cajaDeposito->Text() : QString();
    const QString marca = DB_Dll::SQLValue(Marca(), QStringLiteral("'"));

    ListView& lista = *w.LvwOC;
    for (int i = 1; i <= lista.ListItemsCount(); ++i) {
        ListItem* item = lista.ListItems(i);
        if (item->Checked())
            c.cabecera << FormatoColector::LineaCabecera(item->SubItems(2), letra);
    }

    MSFlexGrid& g = *w.MSFlexGrid1;
    QStringList codigos;
    QSet<QString> vistos;
    for (int r = 1; r < g.Rows(); ++r) {
        if (!G::Iguales(g.TextMatrix(r, G::cTipo), QStringLiteral("A")))
            continue;
        const QString codigo = vb::Trim(g.TextMatrix(r, G::cCodigo));
        if (!vistos.contains(codigo.toUpper())) {
            vistos.insert(codigo.toUpper());
            codigos << codigo;
        }
    }
    const QHash<QString, Barras> barras = LeeBarras(codigos);

    QString orden = g.Rows() > 1 ? g.TextMatrix(1, G::cNumero) : QString();
    // The articles of each order that share the six characters the file carries.
    struct Corte {
        QList<FormatoColector::Barras> articulos;
        QStringList nombres;
    };
    QHash<QString, Corte> porCorte;
    for (int r = 1; r < g.Rows(); ++r) {
        Operador::actual().ProcesaEventos();
        const QString tipo = g.TextMatrix(r, G::cTipo);
        if (G::Iguales(tipo, QStringLiteral("CPTE"))) {
            orden = g.TextMatrix(r, G::cNumero);
            continue;
        }
        if (!G::Iguales(tipo, QStringLiteral("A")))
            continue;
        const QString codigo = vb::Trim(g.TextMatrix(r, G::cCodigo));
        const Barras b = barras.value(codigo.toUpper());
        FormatoColector::Fila f;
        f.numeroColector = FormatoColector::NumeroColector(orden, letra);
        f.codigoBarra = FormatoColector::CodigoBarra(b.dun, b.barra, codigo);
        f.descripcion = g.TextMatrix(r, G::cDescripcion);
        f.deposito = deposito;
        f.codigo = codigo;
        f.pedido = g.TextMatrix(r, G::cPedido);
        f.cantUdVta = g.TextMatrix(r, G::cCantUdVta);
        bool pedidoCorto = false;
        bool udsCortas = false;
        c.detalle << FormatoColector::LineaDetalle(f, &pedidoCorto, &udsCortas);
        c.sentencias << QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = ") + marca
                            + QStringLiteral(" WHERE TC = 'OC' AND IDCOMPROBANTE = ")
                            + DB_Dll::SQLValue(orden, QStringLiteral("'")) + QStringLiteral(" AND IDARTICULO = ")
                            + DB_Dll::SQLValue(Utilidades::RellenaCodigo(codigo, 25), QStringLiteral("'"));
        const QString nombre = QStringLiteral("OC ") + orden + QStringLiteral(": ") + codigo;
        Corte& mismos = porCorte[orden.toUpper() + QChar(0x1F) + codigo.left(FormatoColector::AnchoCodigo).toUpper()];
        if (!mismos.nombres.contains(nombre, Qt::CaseInsensitive)) {
            mismos.nombres << nombre;
            mismos.articulos.append({codigo, b.dun, b.barra});
        }
        if (pedidoCorto || udsCortas)
            c.acortadas << nombre + QStringLiteral(" (pedido ") + g.TextMatrix(r, G::cPedido) + QLatin1Char(')');
    }
    // The import tells them apart by the bar code written, with the same rule.
    for (const Corte& mismos : std::as_const(porCorte))
        for (qsizetype i = 0; mismos.articulos.size() > 1 && i < mismos.articulos.size(); ++i) {
            const FormatoColector::Barras& a = mismos.articulos.at(i);
            const QString escrita = FormatoColector::CodigoBarra(a.dun, a.unidad, a.codigo);
            if (FormatoColector::ArticulosDeLaBarra(mismos.articulos, escrita).size() > 1)
                c.codigosLargos << mismos.nombres.at(i);
        }
    c.codigosLargos.sort();
    return c;
}

namespace {

// Every file of the folder whose name is `nombre` in another letter case
// (and `nombre` itself when `tambien`).
void QuitaVariantes(const QDir& dir, const QString& nombre, bool tambien)
{
    const QStringList todos = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& otro : todos)
        if (otro.compare(nombre, Qt::CaseInsensitive) == 0 && (tambien || otro != nombre))
            QFile::remove(dir.filePath(otro));
}

// What an export killed while writing left: the temporary files
// "OCCABE.DAT.xxxxxx" and "OCDETA.DAT.xxxxxx" (six letters or digits).
void QuitaTemporales(const QDir& dir)
{
    const QStringList todos = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& nombre : todos)
        for (const QString& base : {FormatoColector::NombreCabecera(), FormatoColector::NombreDetalle()}) {
            if (nombre.size() != base.size() + 7 || !nombre.startsWith(base + QLatin1Char('.'), Qt::CaseInsensitive))
                continue;
            bool temporal = true;
            for (const QChar ch : nombre.right(6))
                temporal = temporal && ch.unicode() < 128 && ch.isLetterOrNumber();
            if (temporal)
                QFile::remove(dir.filePath(nombre));
        }
}

} // namespace

bool ExportacionColector::Escribe(const QString& carpeta, const Contenido& c, QString& rutaCabecera,
                                  QString& rutaDetalle) const
{
    const QDir dir(carpeta);
    rutaCabecera = dir.filePath(FormatoColector::NombreCabecera());
    rutaDetalle = dir.filePath(FormatoColector::NombreDetalle());
    auto paso = [](int n) {
        if (TrasPaso)
            TrasPaso(n);
    };
    for (;;) {
        QuitaTemporales(dir);
        QString error;
        {
            QSaveFile cab(rutaCabecera);
            QSaveFile det(rutaDetalle);
            const QByteArray bc = FormatoColector::Codifica(c.cabecera);
            const QByteArray bd = FormatoColector::Codifica(c.detalle);
            if (!cab.open(QIODevice::WriteOnly) || cab.write(bc) != bc.size())
                error = rutaCabecera + QStringLiteral(": ") + cab.errorString();
            else if (!det.open(QIODevice::WriteOnly) || det.write(bd) != bd.size())
                error = rutaDetalle + QStringLiteral(": ") + det.errorString();
            if (error.isEmpty()) {
                // The header file stands for a complete pair: it leaves first
                // and comes back last, so that whenever the program stops, the
                // folder holds no header (the import refuses it) or a header
                // beside the detail file of the same export.
                QuitaVariantes(dir, FormatoColector::NombreCabecera(), true);
                if (QFileInfo::exists(rutaCabecera))
                    error = rutaCabecera + QStringLiteral(": no se pudo reemplazar");
            }
            if (error.isEmpty()) {
                paso(1);
                // The collector's side sees one file of each name, whatever its letter case.
                QuitaVariantes(dir, FormatoColector::NombreDetalle(), false);
                paso(2);
                if (!det.commit())
                    error = rutaDetalle + QStringLiteral(": ") + det.errorString();
            }
            if (error.isEmpty()) {
                paso(3);
                if (!cab.commit())
                    error = rutaCabecera + QStringLiteral(": ") + cab.errorString();
            }
            if (!error.isEmpty()) {
                cab.cancelWriting();
                det.cancelWriting();
            }
        }
        if (error.isEmpty())
            return true;
        const int r = Utilidades::MuestraError(
            ErrVB(75, QStringLiteral("No se pudieron grabar los archivos de la Colectora (") + error + QLatin1Char(')')),
            vb::vbRetryCancel | vb::vbCritical);
        if (r != vb::vbRetry)
            return false;
    }
}

bool ExportacionColector::Marcar(const QStringList& sentencias) const
{
    DB_Dll& db = ModGlobal::gDB();
    AdoConnection& cn = db.gCnn;
    QString lote = QStringLiteral("BEGIN TRANSACTION");
    for (const QString& s : sentencias)
        lote += kCR + s;
    auto primerError = [&]() -> QString {
        return cn.Errors().Count() > 0 ? cn.Errors().Item(0).Description : QString();
    };
    QString descripcion;
    try {
        db.EjecutaConsultaSQL(lote);
    } catch (const ErrVB& e) {
        descripcion = e.Description;
    }
    if (cn.Errors().Count() > 0)
        descripcion = primerError();
    if (descripcion.isEmpty()) {
        try {
            db.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
        } catch (const ErrVB& e) {
            descripcion = e.Description;
        }
        if (cn.Errors().Count() > 0)
            descripcion = primerError();
        if (descripcion.isEmpty())
            return true;
    }
    try {
        db.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
    } catch (...) {
    }
    w.mError = true;
    try {
        ModGlobal::GrabarErrorAux(lote, QStringLiteral("VELMORA - EXPORTAR (ERROR:") + descripcion + QLatin1Char(')'), 0,
                                  QString());
    } catch (...) {
    }
    Operador::actual().MsgBox(descripcion, vb::vbCritical, QStringLiteral("Aviso al operador"));
    cn.Errors().Clear();
    return false;
}

void ExportacionColector::Advierte(const Contenido& c) const
{
    QStringList partes;
    if (!c.codigosLargos.isEmpty())
        partes << QStringLiteral("La Colectora no podrá devolver las cantidades de estos artículos: la Colectora "
                                 "lleva sólo 6 caracteres del código y en cada Orden de Compra comparten esos 6 "
                                 "caracteres y el código de barras; deberán ingresarse a mano:")
                      + kCR + SesionColector::Lista(c.codigosLargos);
    if (!c.acortadas.isEmpty())
        partes << QStringLiteral("En estas líneas la cantidad no entra en el archivo y la Colectora la mostrará "
                                 "abreviada:")
                      + kCR + SesionColector::Lista(c.acortadas);
    if (!partes.isEmpty())
        Operador::actual().MsgBox(partes.join(kCR + kCR), vb::vbExclamation, QStringLiteral("Aviso al Usuario"));
}

void ExportacionColector::Ejecuta()
{
    if (sEnCurso)
        return;
    SesionColector sesion(w, sEnCurso);
    Operador& op = Operador::actual();
    if (op.MsgBox(QStringLiteral("¿Desea realizar la exportación de los datos a Colector?"),
                  vb::vbYesNo + vb::vbQuestion, QStringLiteral("Aviso al Usuario"))
        != vb::vbYes)
        return;

    DialogoComun CD;
    CD.CancelError = true;
    CD.Filter = QStringLiteral("|*.123456789");
    CD.FileName = QStringLiteral("OCCABE");
    CD.DialogTitle = QStringLiteral("GUARDAR EN ...");
    try {
        CD.ShowSave();
    } catch (const ErrVB& e) {
        if (e.Number == 32755)
            return;
        throw;
    }
    const QString carpeta = Carpeta(CD.FileName);
    sesion.Ocupado();

    Contenido c;
    for (;;) {
        try {
            // The grid is read with the event loop running: no toolbar action meanwhile.
            w.CargaMarcandoOcupado([&] { c = Arma(); });
            break;
        } catch (const ErrVB& e) {
            sesion.Libera();
            if (Utilidades::MuestraError(e) != vb::vbRetry)
                return;
            sesion.Ocupado();
        }
    }

    QString rutaCabecera;
    QString rutaDetalle;
    if (!Escribe(carpeta, c, rutaCabecera, rutaDetalle))
        return;
    if (!Marcar(c.sentencias))
        return;
    sesion.Libera();
    Advierte(c);
    op.MsgBox(QStringLiteral("Se ha exportado la información para la Colectora.") + kCR
                  + QStringLiteral("Se han creado los archivos: ") + kCR + QDir::toNativeSeparators(rutaCabecera) + kCR
                  + QDir::toNativeSeparators(rutaDetalle) + kCR + QStringLiteral("Exportación Finalizada."),
              vb::vbInformation, QStringLiteral("Aviso al Usuario"));
    w.Inicializa();
}
