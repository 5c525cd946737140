// A test workstation: one reception window driven headless, to run beside
// another on the same database file.
//
//   velmora_puesto_prueba --base /ruta/velmora.db --arranque /ruta/arranque
//                         --orden 000100000101X [--orden …] [--cierra si|no]
//                         [--cuenta PRV001] [--deposito 1]  ARTICULO=CANT | ORDEN/ARTICULO=CANT …
//
// It opens the window on the database, enters supplier and depot, loads the
// pending orders (F9), ticks the orders named, types the quantities into the
// per-order grid through the floating editor, prints "LISTO", waits for the
// start file to appear and then presses GRABAR on the toolbar. On stdout:
//   NUMERO=<report id stored>   (empty when nothing was stored)
//   MENSAJE=<each box shown>    (line breaks as " | ")
//   ESTADO=GRABADO | ERROR | SIN_ORDEN | SIN_FILA | SIN_ARRANQUE | SIN_BASE
// Exit code 0 only when its report was stored.
//
// With --exporta CARPETA it exports the ticked orders to the collector
// instead (no quantities): when the start file appears it presses the export
// button, answering Yes, the folder, and Cancel to every error box. Test
// options: --corta N ends the program at once (SIGKILL) after step N of the
// files (ParColector::TrasPaso); --corta-marca N ends it at once after the
// N-th statement of its marking has run (the COMMIT is the last: one more
// than the lines it marks); --pausa N ARCHIVO waits there until ARCHIVO
// appears, printing "PAUSA"; --lento MS waits MS after every step (a slow
// shared folder); --disco-lleno fails every write of its new
// files with ENOSPC; --espera-ms MS is the pause between two attempts on a
// held folder. VELMORA_SIN_SEGUNDOS_NOMBRES in its environment makes the
// disk refuse second names (link()) as FAT does. On stdout, besides MENSAJE=:
//   CARPETA_AL_MARCAR=<"OCCABE.DAT" of the folder when it marks, lines joined by "|">
//   ORDEN_AL_MARCAR=<nanoseconds of the system's monotonic clock then>
//   MARCADAS=<order lines its database holds in the collector afterwards>
//   ESPERAS=<pauses it made while the folder was held by another export>
//   ESTADO=EXPORTADO | EN_USO | ERROR
// Exit code 0 only when it exported.
#include "collector/BloqueoColector.h"
#include "collector/ExportacionColector.h"
#include "collector/ParColector.h"
#include "collector/SesionColector.h"
#include "data/DB_Dll.h"
#include "platform/AdoConnection.h"
#include "platform/AdoInterno.h"
#include "platform/AdoRecordset.h"
#include "platform/Utilidades.h"
#include "platform/ArchivoEnDisco.h"
#include "platform/CajaTexto.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/MSFlexGrid.h"
#include "platform/MSFlexGridVista.h"
#include "platform/OperadorGuionado.h"
#include "posting/DialogosLinea.h"
#include "posting/GrillasDetalle.h"
#include "reception/Frm_Velmora.h"
#include "reception/UtilMir.h"
#include "startup/ModGlobal.h"
#include "platform/Despacho.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QTabWidget>
#include <QTextStream>
#include <QThread>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <unistd.h>

using G = GrillasDetalle;

namespace {

QTextStream& salida()
{
    static QTextStream s(stdout);
    return s;
}

void Linea(const QString& texto)
{
    salida() << texto << Qt::endl;
    salida().flush();
}

QString UnaLinea(QString texto)
{
    texto.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    texto.replace(QLatin1Char('\r'), QStringLiteral(" | "));
    texto.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    return texto;
}

// Expiry dates asked while typing are answered with a fixed date.
class Vencimientos : public DialogosLinea {
public:
    QString Vencimiento(const QString&, const QString&) override { return QStringLiteral("31/12/2027"); }
};

// The scripted operator answering by the question asked, not by its place in
// a queue: a renumbered save asks the short-order question again but not the
// confirmation, so the order of the questions depends on the other workstation.
class OperadorPuesto : public OperadorGuionado {
public:
    bool cierraOrdenes = false;
    std::function<void()> alPreguntarReporte;

    int MsgBox(const QString& mensaje, int estilo, const QString& titulo) override
    {
        const int botones = estilo & 7;
        if (botones == vb::vbRetryCancel || botones == vb::vbAbortRetryIgnore)
            respondeMsgBox(vb::vbCancel);
        if (botones == vb::vbYesNo || botones == vb::vbYesNoCancel) {
            int r = vb::vbNo;
            if (mensaje.startsWith(QStringLiteral("¿Está seguro que desea Grabar el IR"))
                || mensaje.startsWith(QStringLiteral("¿Desea realizar la exportación")))
                r = vb::vbYes;
            else if (mensaje.startsWith(QStringLiteral("Las siguientes Ordenes de Compra quedaron con Pendientes"))
                     || mensaje.startsWith(QStringLiteral("IMPORTANTE!!!")))
                r = cierraOrdenes ? vb::vbYes : vb::vbNo;
            else if (mensaje.startsWith(QStringLiteral("¿Desea visualizar un reporte")) && alPreguntarReporte)
                alPreguntarReporte();
            respondeMsgBox(r);
        }
        return OperadorGuionado::MsgBox(mensaje, estilo, titulo);
    }
};

struct Cantidad {
    QString orden;   // empty: the first ticked order holding the article
    QString articulo;
    QString texto;
};

int Termina(int codigo, const QString& estado, const QString& numero, const OperadorGuionado* op)
{
    Linea(QStringLiteral("NUMERO=") + numero);
    if (op)
        for (const QString& m : op->mensajes())
            Linea(QStringLiteral("MENSAJE=") + UnaLinea(m));
    Linea(QStringLiteral("ESTADO=") + estado);
    return codigo;
}

// Waits until the start file appears (false when it never does).
bool Largada(const QString& arranque, int segundos)
{
    if (arranque.isEmpty())
        return true;
    const QDeadlineTimer limite(segundos * 1000LL);
    while (!QFileInfo::exists(arranque)) {
        if (limite.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

// Ends the program once the n-th statement of the marking has run.
int sCortaMarca = 0;
int sSentenciasMarca = 0;
int AlTerminarSentencia(unsigned tipo, void*, void* p, void*)
{
    if (tipo != SQLITE_TRACE_PROFILE)
        return 0;
    const QByteArray sql = QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(p))).trimmed().toUpper();
    if ((sql.startsWith("UPDATE C_MV_CPTEINSUMOS") || sql.startsWith("COMMIT")) && ++sSentenciasMarca == sCortaMarca)
        ::kill(::getpid(), SIGKILL);
    return 0;
}

int Exporta(Frm_Velmora& v, OperadorPuesto& op, const QString& carpeta, const QString& arranque, int segundos,
            int corta, int cortaMarca, int pausa, const QString& sigue, int lento, bool lleno, int esperaMs,
            std::unique_ptr<Frm_Velmora> ventana)
{
    ParColector::TrasPaso = [=](int paso) {
        if (paso == corta)
            ::kill(::getpid(), SIGKILL);
        if (lento > 0)
            QThread::msleep(lento);
        if (paso == pausa) {
            Linea(QStringLiteral("PAUSA"));
            Largada(sigue, segundos);
        }
    };
    // A folder on a disk that refuses second names, as FAT does.
    if (qEnvironmentVariableIsSet("VELMORA_SIN_SEGUNDOS_NOMBRES"))
        ArchivoEnDisco::SinSegundosNombres = [](const QString&) { return true; };
    if (lleno)
        ArchivoEnDisco::Falla = [](ArchivoEnDisco::Llamada l, const QString& ruta) {
            return l == ArchivoEnDisco::Llamada::Escribir && ruta.contains(QStringLiteral("~velmora-nuevo-")) ? ENOSPC : 0;
        };
    static int esperas = 0;
    BloqueoColector::Espera = [esperaMs] {
        ++esperas;
        QThread::msleep(esperaMs >= 0 ? esperaMs : 100);
    };
    // What the folder holds while this export still holds it, right before it marks.
    ExportacionColector::AntesDeMarcar = [&] {
        QFile f(QDir(carpeta).filePath(QStringLiteral("OCCABE.DAT")));
        QString cab = f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("(ninguno)");
        cab.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
        timespec t{};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        Linea(QStringLiteral("CARPETA_AL_MARCAR=") + cab);
        Linea(QStringLiteral("ORDEN_AL_MARCAR=") + QString::number(qint64(t.tv_sec) * 1000000000LL + t.tv_nsec));
        sCortaMarca = cortaMarca;
        if (cortaMarca > 0 && ModGlobal::gDB().gCnn.impl() && ModGlobal::gDB().gCnn.impl()->lite)
            sqlite3_trace_v2(ModGlobal::gDB().gCnn.impl()->lite, SQLITE_TRACE_PROFILE, &AlTerminarSentencia, nullptr);
    };
    Linea(QStringLiteral("LISTO"));
    if (!Largada(arranque, segundos))
        return Termina(3, QStringLiteral("SIN_ARRANQUE"), QString(), &op);
    op.olvida();
    op.respondeArchivoGuardar(QDir(carpeta).filePath(QStringLiteral("x")));
    Despacho::Evento([&] { v.cmdExportar_Click(); });
    // The order lines this workstation's database holds in the collector.
    {
        AdoRecordset rs;
        SesionColector::Abre(QStringLiteral("SELECT COUNT(*) AS N FROM C_MV_CPTEINSUMOS WHERE CONTROLADOPOR LIKE "
                                            "'EN COLECTORA|%'"),
                             rs);
        Linea(QStringLiteral("MARCADAS=") + Utilidades::NzTexto(rs.Valor(QStringLiteral("N"))));
        ModGlobal::gDB().CierraRecordset(rs);
    }
    Linea(QStringLiteral("ESPERAS=") + QString::number(esperas));
    QString estado = QStringLiteral("ERROR");
    for (const QString& m : op.mensajes()) {
        if (m.endsWith(QStringLiteral("Exportación Finalizada.")))
            estado = QStringLiteral("EXPORTADO");
        else if (m.contains(QStringLiteral("está en uso por otra exportación")))
            estado = QStringLiteral("EN_USO");
    }
    const int codigo = Termina(estado == QStringLiteral("EXPORTADO") ? 0 : 1, estado, QString(), &op);
    ventana.reset();
    ModGlobal::LiberaTodo();
    return codigo;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    QApplication app(argc, argv);

    QCommandLineParser p;
    const QCommandLineOption oBase(QStringLiteral("base"), QStringLiteral("Archivo de la base"), QStringLiteral("ruta"));
    const QCommandLineOption oArranque(QStringLiteral("arranque"), QStringLiteral("Archivo que da la largada"),
                                       QStringLiteral("ruta"));
    const QCommandLineOption oOrden(QStringLiteral("orden"), QStringLiteral("Orden a marcar"), QStringLiteral("id"));
    const QCommandLineOption oCierra(QStringLiteral("cierra"), QStringLiteral("Finalizar las órdenes con pendientes"),
                                     QStringLiteral("si|no"), QStringLiteral("no"));
    const QCommandLineOption oCuenta(QStringLiteral("cuenta"), QStringLiteral("Proveedor"), QStringLiteral("cuenta"),
                                     QStringLiteral("PRV001"));
    const QCommandLineOption oDeposito(QStringLiteral("deposito"), QStringLiteral("Depósito"), QStringLiteral("id"),
                                       QStringLiteral("1"));
    const QCommandLineOption oEspera(QStringLiteral("espera"), QStringLiteral("Segundos de espera de la largada"),
                                     QStringLiteral("s"), QStringLiteral("60"));
    const QCommandLineOption oExporta(QStringLiteral("exporta"), QStringLiteral("Exportar a la Colectora en la carpeta"),
                                      QStringLiteral("carpeta"));
    const QCommandLineOption oCorta(QStringLiteral("corta"), QStringLiteral("Terminar tras ese paso de los archivos"),
                                    QStringLiteral("paso"));
    const QCommandLineOption oCortaMarca(QStringLiteral("corta-marca"),
                                         QStringLiteral("Terminar tras esa sentencia de la marca"),
                                         QStringLiteral("n"));
    const QCommandLineOption oPausa(QStringLiteral("pausa"), QStringLiteral("Esperar tras ese paso de los archivos"),
                                    QStringLiteral("paso"));
    const QCommandLineOption oSigue(QStringLiteral("sigue"), QStringLiteral("Archivo que termina la pausa"),
                                    QStringLiteral("ruta"));
    const QCommandLineOption oLento(QStringLiteral("lento"), QStringLiteral("Espera tras cada paso de los archivos"),
                                    QStringLiteral("ms"));
    const QCommandLineOption oLleno(QStringLiteral("disco-lleno"), QStringLiteral("Falla cada escritura de los archivos"));
    const QCommandLineOption oEsperaMs(QStringLiteral("espera-ms"), QStringLiteral("Pausa entre dos intentos"),
                                       QStringLiteral("ms"));
    p.addOptions({oBase, oArranque, oOrden, oCierra, oCuenta, oDeposito, oEspera, oExporta, oCorta, oCortaMarca, oPausa, oSigue,
                  oLento, oLleno, oEsperaMs});
    p.addPositionalArgument(QStringLiteral("cantidades"), QStringLiteral("[ORDEN/]ARTICULO=CANT …"));
    p.process(app);

    const QString base = p.value(oBase);
    if (base.isEmpty() || !QFileInfo(base).isFile())
        return Termina(2, QStringLiteral("SIN_BASE"), QString(), nullptr);
    QList<Cantidad> cantidades;
    for (const QString& a : p.positionalArguments()) {
        const int igual = a.indexOf(QLatin1Char('='));
        if (igual <= 0)
            return Termina(2, QStringLiteral("SIN_FILA"), QString(), nullptr);
        Cantidad c;
        QString clave = a.left(igual);
        const int barra = clave.indexOf(QLatin1Char('/'));
        if (barra >= 0) {
            c.orden = clave.left(barra);
            clave = clave.mid(barra + 1);
        }
        c.articulo = clave;
        c.texto = a.mid(igual + 1);
        cantidades << c;
    }

    auto propio = std::make_unique<OperadorPuesto>();
    OperadorPuesto* op = propio.get();
    op->cierraOrdenes = p.value(oCierra).compare(QStringLiteral("si"), Qt::CaseInsensitive) == 0;
    Operador::instala(std::move(propio));
    DialogosLinea::instala(std::make_unique<Vencimientos>());
    Frm_Velmora::FinPrograma = [] {};

    auto ventana = std::make_unique<Frm_Velmora>();
    Frm_Velmora& v = *ventana;
    const QString parametros = QStringLiteral("@Server=EMBEBIDA; @DbName=") + base
        + QStringLiteral("; @Usuario=SUPERVISOR; @Password=; @Caja=1;");
    if (!v.Form_Load(parametros))
        return Termina(2, QStringLiteral("SIN_BASE"), QString(), op);

    auto enter = [&](const char* campo, const QString& texto) {
        CajaTexto* caja = v.Campo(QString::fromLatin1(campo));
        caja->setText(texto);
        int k = 13;
        int s = 0;
        Despacho::Evento([&] { v.TxtFields_KeyDown(caja->Index(), k, s); });
    };
    enter("Cuenta", p.value(oCuenta));
    enter("IdDeposito", p.value(oDeposito));
    int f9 = 120;
    int sinShift = 0;
    Despacho::Evento([&] { v.Form_KeyDown(f9, sinShift); });

    const QStringList ordenes = p.values(oOrden);
    for (const QString& id : ordenes) {
        ListItem* encontrado = nullptr;
        for (int i = 1; i <= v.LvwOC->ListItemsCount(); ++i)
            if (v.LvwOC->ListItems(i)->SubItems(2) == id)
                encontrado = v.LvwOC->ListItems(i);
        if (!encontrado)
            return Termina(2, QStringLiteral("SIN_ORDEN"), QString(), op);
        encontrado->setChecked(true);
    }
    v.SSTab1->setCurrentIndex(1);
    if (v.SSTab1->currentIndex() != 1)
        return Termina(2, QStringLiteral("SIN_ORDEN"), QString(), op);

    // Quantities through the floating editor, as the operator types them.
    MSFlexGrid& g = *v.MSFlexGrid1;
    for (const Cantidad& c : cantidades) {
        int desde = 1;
        if (!c.orden.isEmpty()) {
            desde = -1;
            for (int r = 1; r < g.Rows(); ++r)
                if (g.TextMatrix(r, G::cNumero) == c.orden) {
                    desde = r + 1;
                    break;
                }
        }
        int fila = -1;
        for (int r = desde; desde > 0 && r < g.Rows(); ++r) {
            if (!c.orden.isEmpty() && G::Iguales(g.TextMatrix(r, G::cTipo), QStringLiteral("CPTE")))
                break;
            if (g.TextMatrix(r, G::cCodigo).trimmed() == c.articulo) {
                fila = r;
                break;
            }
        }
        if (fila < 0 || c.texto.isEmpty())
            return Termina(2, QStringLiteral("SIN_FILA"), QString(), op);
        g.MueveA(fila, G::cCantidad);
        int ascii = c.texto.at(0).unicode();
        emit v.VistaGrilla1->KeyPress(ascii);
        CajaTexto* e = v.txtEdit1;
        if (e->isHidden())
            return Termina(2, QStringLiteral("SIN_FILA"), QString(), op);
        e->setText(c.texto);
        int k = 13;
        int s = 0;
        emit e->KeyDown(k, s);
        if (v.mError || g.TextMatrix(fila, G::cCantidad) != c.texto)
            return Termina(2, QStringLiteral("SIN_FILA"), QString(), op);
    }

    if (p.isSet(oExporta))
        return Exporta(v, *op, p.value(oExporta), p.value(oArranque), p.value(oEspera).toInt(),
                       p.isSet(oCorta) ? p.value(oCorta).toInt() : 0, p.value(oCortaMarca).toInt(), p.isSet(oPausa) ? p.value(oPausa).toInt() : 0,
                       p.value(oSigue), p.value(oLento).toInt(), p.isSet(oLleno),
                       p.isSet(oEsperaMs) ? p.value(oEsperaMs).toInt() : -1,
                       std::move(ventana));

    const QString propuesto = v.Campo(QStringLiteral("SUCURSAL"))->Text() + v.Campo(QStringLiteral("NUMERO"))->Text()
        + v.Campo(QStringLiteral("LETRA"))->Text();
    Linea(QStringLiteral("PROPUESTO=") + propuesto);
    Linea(QStringLiteral("LISTO"));

    // The barrier: both workstations press GRABAR when the start file appears.
    if (!Largada(p.value(oArranque), p.value(oEspera).toInt()))
        return Termina(3, QStringLiteral("SIN_ARRANQUE"), QString(), op);

    // The report question comes right after the commit, while the header
    // still holds the number stored.
    QString grabado;
    op->alPreguntarReporte = [&] {
        grabado = v.Campo(QStringLiteral("SUCURSAL"))->Text() + v.Campo(QStringLiteral("NUMERO"))->Text()
            + v.Campo(QStringLiteral("LETRA"))->Text();
    };
    op->olvida();
    QElapsedTimer reloj;
    reloj.start();
    QString tag = QStringLiteral("GRABAR");
    emit v.UtilMir1->click(tag);
    Linea(QStringLiteral("MS=") + QString::number(reloj.elapsed()));

    const bool ok = !v.mError && !grabado.isEmpty();
    const int codigo = Termina(ok ? 0 : 1, ok ? QStringLiteral("GRABADO") : QStringLiteral("ERROR"),
                               ok ? grabado : QString(), op);
    ventana.reset();
    ModGlobal::LiberaTodo();
    return codigo;
}
