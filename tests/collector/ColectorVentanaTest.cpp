// The collector exchange from the reception window on the demo data: export
// of the loaded orders, the collector played by the test, import and GRABAR,
// and the lines the import refuses to place.
#include "../reception/PruebaVentana.h"

#include "../common/AzarDePrueba.h"
#include "../common/BloqueoEnSentencia.h"
#include "../common/ContadorSqlite.h"
#include "../common/OperadorConAccion.h"
#include "../common/Puntero.h"
#include "../common/ServidorTdsPrueba.h"
#include "../common/SinPermisoDeEscritura.h"

#include "collector/AtaduraColector.h"
#include "collector/BloqueoColector.h"
#include "collector/ExportacionColector.h"
#include "collector/FormatoColector.h"
#include "collector/ParColector.h"
#include "dialogs/DialogosReales.h"
#include "dialogs/FrmCargaLotesySeries.h"
#include "dialogs/FrmDespacho.h"
#include "dialogs/FrmOcView.h"
#include "dialogs/FrmTalle.h"
#include "platform/AvisoError.h"
#include "platform/AdoConnection.h"
#include "platform/ArchivoAcotado.h"
#include "platform/ArchivoEnDisco.h"
#include "platform/ComboVB.h"
#include "platform/Despacho.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/MSFlexGrid.h"
#include "platform/MSFlexGridVista.h"
#include "posting/DetalleRecepcion.h"
#include "posting/DialogosLinea.h"
#include "posting/GrillasDetalle.h"
#include "reception/EstadoLineaOC.h"
#include "reception/LayoutListaOC.h"
#include "reception/UtilMir.h"
#include "data/DB_Dll.h"
#include "startup/ModGlobal.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonObject>
#include <QJsonDocument>
#include <QJsonArray>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <iostream>
#include <optional>
#include <random>

using G = GrillasDetalle;
using F = FormatoColector;

namespace {

// What a read of a view that no longer reads says (SQLite's own words go to DVERR.LOG).
const QString kVistaRota = AvisoError::Texto(AvisoError::Motivo::Desconocido);
class Vencimientos : public DialogosLinea {
public:
    int vistos = 0;
    bool cancela = false;
    QString Vencimiento(const QString&, const QString&) override
    {
        ++vistos;
        return cancela ? QString() : QStringLiteral("31/12/2027");
    }
};

QByteArray Lee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Another program puts a byte-identical copy under a file's own name (a sync tool, a copy
// by hand): the same bytes, in another file.
void CopiaSobreSiMismo(const QString& ruta)
{
    const QByteArray bytes = Lee(ruta);
    QFile f(ruta + QStringLiteral(".copia"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    ASSERT_EQ(::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(ruta).constData()), 0);
}

void Graba(const QString& ruta, const QStringList& lineas)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(F::Codifica(lineas));
}

// Every file of a folder and its bytes (what is no file is only named: a pipe is never opened).
QMap<QString, QByteArray> Contenido(const QString& carpeta)
{
    QMap<QString, QByteArray> r;
    for (const QString& n : QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString ruta = QDir(carpeta).filePath(n);
        r.insert(n, QFileInfo(ruta).isFile() ? Lee(ruta) : QByteArray("(no es un archivo)"));
    }
    return r;
}

// The disk under the export: every call is recorded, and the one `falla`
// answers with an error number fails with it, as a full or failing disk would.
class Disco {
public:
    using Llamada = ArchivoEnDisco::Llamada;
    explicit Disco(std::function<int(int indice, Llamada, const QString& ruta)> falla = nullptr)
    {
        ArchivoEnDisco::Falla = [this, falla](Llamada l, const QString& ruta) {
            llamadas.append({l, ruta});
            return falla ? falla(int(llamadas.size()), l, ruta) : 0;
        };
    }
    ~Disco() { ArchivoEnDisco::Falla = nullptr; }
    // The n-th call fails, and only it.
    static Disco Una(int n, int numero)
    {
        return Disco([n, numero](int i, Llamada, const QString&) { return i == n ? numero : 0; });
    }
    QList<std::pair<Llamada, QString>> llamadas;
};

// A detail line for an order number, bar code and code, with its counts.
QString Linea(const QString& numero, const QString& barra, const QString& codigo, const QString& contado,
              const QString& uds = QStringLiteral("00000000"))
{
    F::Fila f;
    f.numeroColector = numero;
    f.codigoBarra = barra;
    f.codigo = codigo;
    f.descripcion = QStringLiteral("Prueba");
    f.pedido = QStringLiteral("1");
    return F::LineaDetalle(f).left(56) + contado + uds;
}

} // namespace

class ColectorVentana : public PruebaVentana {
protected:
    void SetUp() override
    {
        PruebaVentana::SetUp();
        if (HasFatalFailure())
            return;
        auto v = std::make_unique<Vencimientos>();
        vencimientos = v.get();
        DialogosLinea::instala(std::move(v));
        ASSERT_TRUE(dir.isValid());
        carpetaColector = dir.path();
    }
    void TearDown() override
    {
        DialogosLinea::instala(nullptr);
        DialogosMotor::instala(nullptr);
        PruebaVentana::TearDown();
    }

    // The window waiting for orders, with the supplier's orders listed.
    void esperaOrdenes()
    {
        abre();
        escribe("Cuenta", QStringLiteral("PRV001"));
        enter("Cuenta");
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        emit ventana->cmdCargar->clicked();
    }
    // The two demo orders of the supplier loaded into the grids.
    void cargaOrdenes()
    {
        esperaOrdenes();
        ASSERT_NE(item(QStringLiteral("000100000101X")), nullptr);
        ASSERT_NE(item(QStringLiteral("000100000102X")), nullptr);
        item(QStringLiteral("000100000101X"))->setChecked(true);
        item(QStringLiteral("000100000102X"))->setChecked(true);
        ventana->SSTab1->setCurrentIndex(1);
        ASSERT_GT(ventana->MSFlexGrid1->Rows(), 5);
        ASSERT_TRUE(ventana->cmdExportar->isEnabled());
    }
    // The two demo orders loaded into the grids, the supplier box as given
    // (left empty when blank).
    void cargaConCaja(const QString& caja)
    {
        abre();
        if (!caja.isEmpty()) {
            escribe("Cuenta", caja);
            enter("Cuenta");
        }
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        emit ventana->cmdCargar->clicked();
        for (const QString& o : {QStringLiteral("000100000101X"), QStringLiteral("000100000102X")}) {
            ASSERT_NE(item(o), nullptr) << o.toStdString();
            item(o)->setChecked(true);
        }
        ventana->SSTab1->setCurrentIndex(1);
        ASSERT_TRUE(ventana->cmdExportar->isEnabled());
    }
    // Order `id` alone loaded in the detail and exported to a new pair in the test's folder; the
    // detail file's rows as written.
    void exportaSola(const QString& id, QStringList& archivo)
    {
        abre();
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        emit ventana->cmdCargar->clicked();
        ASSERT_NE(item(id), nullptr);
        item(id)->setChecked(true);
        ventana->SSTab1->setCurrentIndex(1);
        op->olvida();
        exporta(ruta(QStringLiteral("x")));
        ASSERT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty())
            << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        archivo = detalle();
    }
    void exporta(const QString& elegido)
    {
        op->respondeMsgBox(vb::vbYes);
        op->respondeArchivoGuardar(elegido);
        emit ventana->cmdExportar->clicked();
    }
    // The export stopped by the program's end at one of its steps (the test's cut, thrown from a
    // step): it runs holding its reads as the button's door runs it, but nothing runs after the
    // stop, the door included, as with a process that ended there.
    void exportaHastaElCorte(const QString& elegido)
    {
        op->respondeMsgBox(vb::vbYes);
        op->respondeArchivoGuardar(elegido);
        LecturasDeAccion lecturas;
        ventana->cmdExportar_Click();
    }
    // The export run with Cancel ready for its error box.
    void exportaCancelando()
    {
        op->olvida();
        op->respondeMsgBox(vb::vbYes);
        op->respondeArchivoGuardar(ruta(QStringLiteral("x")));
        op->respondeMsgBox(vb::vbCancel);
        emit ventana->cmdExportar->clicked();
    }
    // The import of the folder's header, with Cancel ready for its error box.
    void importaCancelando()
    {
        op->olvida();
        op->respondeMsgBox(vb::vbYes);
        op->respondeArchivoAbrir(ruta(F::NombreCabecera()));
        op->respondeMsgBox(vb::vbCancel);
        emit ventana->cmdImportar->clicked();
    }
    void importa(const QString& elegido)
    {
        op->respondeMsgBox(vb::vbYes);
        op->respondeArchivoAbrir(elegido);
        emit ventana->cmdImportar->clicked();
    }
    // Grabar pressed, Sí to its first question and No to the others: the orders are not closed
    // though short, so that the rest can come later. The answers the save did not ask for are not
    // left for the next command. What the save said.
    QString graba()
    {
        op->olvida();
        op->respondeMsgBox(vb::vbYes);
        for (int i = 0; i < 4; ++i)
            op->respondeMsgBox(vb::vbNo);
        QString grabar = QStringLiteral("GRABAR");
        ventana->UtilMir1_click(grabar);
        const QString dicho = op->mensajes().join(QStringLiteral(" / "));
        while (op->pendientes() > 0)
            op->MsgBox(QString());
        return dicho;
    }
    // The folder's pair imported and the report saved (`graba`); what the import said.
    QString importaYGraba(const QString& carpeta)
    {
        abre();
        op->olvida();
        importa(QDir(carpeta).filePath(F::NombreCabecera()));
        const QString dicho = op->mensajes().join(QStringLiteral(" / "));
        const QString alGrabar = graba();
        EXPECT_FALSE(ventana->mError) << alGrabar.toStdString();
        return dicho;
    }
    QString ruta(const QString& nombre) const { return QDir(carpetaColector).filePath(nombre); }
    // The laws of a stopped export, on a disk with or without second names.
    void SobrevivenCualquierCorte(bool SinSegundosNombres);
    QStringList detalle() const { return F::Lineas(Lee(ruta(F::NombreDetalle()))); }
    // Lines of the two loaded orders held in the collector.
    int marcadas()
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE CONTROLADOPOR LIKE 'EN COLECTORA|%' AND "
                                    "IDCOMPROBANTE IN ('000100000101X', '000100000102X')"))
            .toInt();
    }

    // The collector counts: 57-62 and 63-70 of each line, by order number and code.
    void cuenta(const QHash<QString, QString>& cuentas, const QString& uds = QStringLiteral("00000007"))
    {
        QStringList lineas = detalle();
        for (QString& l : lineas) {
            const QString clave = l.left(6) + QLatin1Char('/') + l.mid(36, 6).trimmed();
            l = l.left(56) + cuentas.value(clave, QStringLiteral("000000")) + uds;
        }
        Graba(ruta(F::NombreDetalle()), lineas);
    }
    int fila(const QString& codigo, int desde = 0) const
    {
        MSFlexGrid& g = *ventana->MSFlexGrid1;
        for (int r = desde + 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, G::cCodigo) == codigo)
                return r;
        return -1;
    }
    int cabecera(const QString& id) const
    {
        MSFlexGrid& g = *ventana->MSFlexGrid1;
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, G::cNumero) == id)
                return r;
        return -1;
    }
    // A line added to 101X makes the sum of the kilos ordered overflow, so the
    // read of the nail's ordered and received sums fails.
    bool DesbordaLaSumaDeLosClavos()
    {
        return ejecuta(QStringLiteral(
            "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
            "IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO) VALUES ('OC  ', '000100000101X', 9, 'PRV001', "
            "'CLAV-200', 'Clavo zzz', 'KG  ', 'CAJ ', 25, 9223372036854775807, 0)"));
    }
    QString consolidado(const QString& codigo, int columna) const
    {
        MSFlexGrid& g = *ventana->MSFlexGrid2;
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, G::kCodigo) == codigo)
                return g.TextMatrix(r, columna);
        return QStringLiteral("(none)");
    }
    // A message of the scripted operator that contains the text.
    QString mensaje(const QString& parte) const
    {
        for (const QString& m : op->mensajes())
            if (m.contains(parte))
                return m;
        return QString();
    }

    // The settling of what a stopped export left, as the next export's or import's hold of the
    // folder runs it: inside that event, holding its reads.
    static ParColector::Recuperacion recupera(const QString& carpeta,
                                              const ParColector::Juez& juez = &ExportacionColector::Juzga)
    {
        LecturasDeAccion lecturas;
        return ParColector::Recupera(carpeta, juez);
    }

    // Another program takes the folder from a living export (its hold's file
    // removed under it, as on a share whose record locks do not work) and
    // settles it by what its database says; then lets the folder go.
    void tomaLaCarpeta(const ParColector::Juez& juez)
    {
        ASSERT_TRUE(QFile::remove(ruta(BloqueoColector::NombreArchivo())));
        BloqueoColector otra(carpetaColector);
        ASSERT_EQ(otra.Toma().estado, BloqueoColector::Estado::Tomada);
        recupera(carpetaColector, juez);
    }

    // The folder holding the pair of an earlier exchange and the operator's
    // own files: copies named like the pair, some in other letter case.
    // `conAtadura`: the earlier pair's export wrote its tie beside it
    // (otherwise it was written before the tie was).
    void prepara(bool conAtadura = false)
    {
        for (const QString& n : QDir(carpetaColector).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(ruta(n));
        if (conAtadura) {
            QFile f(atadura());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(atadaVieja()), atadaVieja().size());
        }
        const std::pair<QString, QByteArray> archivos[] = {
            {F::NombreCabecera(), cabeceraVieja},
            {F::NombreDetalle(), detalleViejo},
            {QStringLiteral("OCCABE.DAT.backup"), "copia 1"},
            {QStringLiteral("OCCABE.DAT.copia1"), "copia 2"},
            {QStringLiteral("OCDETA.DAT.viejo1"), "copia 3"},
            {QStringLiteral("OCDETA.DAT.200612"), "copia 4"},
            {QStringLiteral("ocdeta.dat.Zz0011"), "copia 5"},
            {QStringLiteral("OCCABE.DAT.bak"), "copia 6"},
            {QStringLiteral("Occabe.dat"), "otra cabecera"},
            {QStringLiteral("ocdeta.DAT"), "otro detalle"}};
        for (const auto& [nombre, bytes] : archivos) {
            QFile f(ruta(nombre));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
    }

    // The export's tie beside the pair.
    QString atadura() const { return ruta(AtaduraColector::Nombre()); }
    // The earlier exchange's tie (`prepara`): its one row stands for no line.
    QByteArray atadaVieja() const
    {
        AtaduraColector a;
        a.exportacion = QStringLiteral("00000000000000ee");
        a.DeCabecera(cabeceraVieja);
        a.filas[1].orden = QStringLiteral("000100999999X");
        a.filas[1].texto = F::Lineas(detalleViejo).value(0).left(F::AnchoEscrito);
        return a.Codifica();
    }
    // Why the folder's tie is not that of the pair beside it ("" when it is).
    QString ajena() const
    {
        QString porque;
        const std::optional<AtaduraColector> a = AtaduraColector::Decodifica(Lee(atadura()), &porque);
        return a ? a->Ajena(Lee(ruta(F::NombreCabecera())), detalle()) : QStringLiteral("(atadura) ") + porque;
    }
    // `esperado` with the pair the folder holds and its tie, which must be that pair's.
    void conSuPar(QMap<QString, QByteArray>& esperado) const
    {
        esperado[F::NombreCabecera()] = Lee(ruta(F::NombreCabecera()));
        esperado[F::NombreDetalle()] = Lee(ruta(F::NombreDetalle()));
        esperado[AtaduraColector::Nombre()] = Lee(atadura());
        EXPECT_EQ(ajena(), QString());
    }
    // The lines of an order held in the collector.
    int retenidas(const QString& orden)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '%1' AND CONTROLADOPOR "
                                    "LIKE 'EN COLECTORA|%'")
                         .arg(orden))
            .toInt();
    }
    // "Ver en colector" and the order's tick taken off, answering Sí: the list's release. The
    // order's entry in the list, for its tick afterwards, in `quitada` when given.
    void quitaDelColector(const QString& id, ListItem** quitada = nullptr)
    {
        emit ventana->CmdColector->clicked();
        ListItem* en = nullptr;
        for (int i = 1; i <= ventana->LvwOC2->ListItemsCount(); ++i)
            if (ventana->LvwOC2->ListItems(i)->SubItems(LayoutListaOC::colNumero) == id)
                en = ventana->LvwOC2->ListItems(i);
        ASSERT_NE(en, nullptr) << id.toStdString();
        op->respondeMsgBox(vb::vbYes);
        en->setChecked(false);
        emit ventana->LvwOC2->ItemCheck(en);
        if (quitada)
            *quitada = en;
    }
    // What DVERR.LOG says that it should not after a COMMIT that timed out: a line that asks for
    // support, or the server's 3903 (the ROLLBACK that followed found the transaction ended)
    // told as anything but that, one line each. Empty when it is right.
    std::string registroTrasConfirmar() const
    {
        QFile registro(carpeta() + QStringLiteral("/DVERR.LOG"));
        QStringList mal;
        if (registro.open(QIODevice::ReadOnly))
            for (const QString& l : QString::fromLatin1(registro.readAll()).split(QStringLiteral("\r\n")))
                if (l.contains(QStringLiteral("Avise al soporte"))
                    || (l.contains(QStringLiteral("nativo 3903"))
                        && !l.contains(QStringLiteral("Mensaje No hay una transacción abierta que deshacer: ya había "
                                                      "terminado en el servidor."))))
                    mal << l;
        return mal.join(QStringLiteral("\n")).toStdString();
    }
    // The roads of an order's release from the collector: "Ver en colector"'s untick, the order
    // view's "Quitar OC del Colector" and the export's offer for the lines it left held.
    enum class Camino { Lista, Vista, Oferta };
    // Order 000100000101X, loaded and ticked, released by `camino`, Sí answered to each question.
    // The offer's road: the folder taken right before the marking's COMMIT, so the lines stay held
    // and the export offers to release them. The list's and the view's: exported first (then
    // `marcadasAlExportar` lines held, when given), the view left open in `vista`; whether the tick
    // or the view shows the order still in the collector afterwards in `enColector`.
    void liberaPor(Camino camino, std::unique_ptr<FrmOcView>& vista, bool& enColector,
                   std::optional<int> marcadasAlExportar = std::nullopt)
    {
        if (camino == Camino::Oferta) {
            ExportacionColector::AntesDeConfirmar = [&] {
                tomaLaCarpeta([](const QByteArray&) { return std::optional<bool>(false); });
            };
            op->respondeMsgBox(vb::vbYes);
            op->respondeArchivoGuardar(ruta(QStringLiteral("x")));
            op->respondeMsgBox(vb::vbYes);
            emit ventana->cmdExportar->clicked();
            ExportacionColector::AntesDeConfirmar = nullptr;
            return;
        }
        exporta(ruta(QStringLiteral("x")));
        ASSERT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty());
        if (marcadasAlExportar) {
            ASSERT_EQ(marcadas(), *marcadasAlExportar);
        }
        if (camino == Camino::Lista) {
            ListItem* quitada = nullptr;
            ASSERT_NO_FATAL_FAILURE(quitaDelColector(QStringLiteral("000100000101X"), &quitada));
            enColector = quitada->Checked();
        } else {
            vista = std::make_unique<FrmOcView>();
            vista->suc = QStringLiteral("0001");
            vista->Nro = QStringLiteral("00000101");
            vista->Ltr = QStringLiteral("X");
            Despacho::Evento([&] { vista->Form_Load(); });
            ASSERT_TRUE(vista->chkEnColector->isChecked());
            op->respondeMsgBox(vb::vbYes);
            emit vista->cmdColector->clicked();
            enColector = vista->chkEnColector->isChecked();
        }
    }
    // While it lives, `op` is a scripted operator that can also act as a box shows (`accion`).
    struct ConAccion {
        explicit ConAccion(OperadorGuionado*& op) : op(op), guion(op)
        {
            auto propio = std::make_unique<OperadorConAccion>();
            accion = propio.get();
            anterior = Operador::instala(std::move(propio));
            op = accion;
        }
        ~ConAccion()
        {
            op = guion;
            Operador::instala(std::move(anterior));
        }
        OperadorGuionado*& op;
        OperadorGuionado* const guion;
        OperadorConAccion* accion = nullptr;
        std::unique_ptr<Operador> anterior;
    };
    // The program's own names in the folder but the tie, which stays beside its pair.
    QStringList propios() const
    {
        QStringList r = QDir(carpetaColector).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(
            QStringLiteral("~velmora-"));
        r.removeAll(AtaduraColector::Nombre());
        return r;
    }

    QTemporaryDir dir;
    QString carpetaColector;
    Vencimientos* vencimientos = nullptr;
    const QByteArray cabeceraVieja{"999999-00\r\n"};
    const QByteArray detalleViejo =
        F::Codifica({Linea(QStringLiteral("999999"), QStringLiteral("17790001000018"), QStringLiteral("TORN-0"),
                           QStringLiteral("000001"))});
};

TEST_F(ColectorVentana, IdaYVueltaGrabaLasCantidadesContadas)
{
    cargaOrdenes();
    Graba(ruta(QStringLiteral("ocdeta.dat")), {QStringLiteral("cuentas de un intercambio anterior")});
    op->olvida();
    // Any name in the chosen folder: only the folder counts.
    exporta(ruta(QStringLiteral("cualquiera.txt")));
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Se ha exportado la información para la Colectora.\r\nSe han creado los "
                                                  "archivos: \r\n")
                                       + QDir::toNativeSeparators(ruta(F::NombreCabecera())) + QStringLiteral("\r\n")
                                       + QDir::toNativeSeparators(ruta(F::NombreDetalle()))
                                       + QStringLiteral("\r\nEn la carpeta también está ocdeta.dat, con el mismo "
                                                        "nombre en otras mayúsculas y minúsculas: la Colectora podría "
                                                        "leerlo en lugar de los exportados; bórrelo o cámbiele el "
                                                        "nombre.\r\nExportación Finalizada."));
    EXPECT_EQ(Lee(ruta(F::NombreCabecera())), QByteArray("000101-00\r\n000102-00\r\n"));
    // The older file in other letter case is left as it was.
    EXPECT_EQ(QDir(carpetaColector).entryList(QDir::Files),
              QStringList({F::NombreCabecera(), F::NombreDetalle(), QStringLiteral("ocdeta.dat"), AtaduraColector::Nombre()}));
    EXPECT_EQ(ajena(), QString());
    EXPECT_EQ(F::Lineas(Lee(ruta(QStringLiteral("ocdeta.dat")))), QStringList{QStringLiteral("cuentas de un intercambio anterior")});
    const QStringList lineas = detalle();
    ASSERT_EQ(lineas.size(), 6);   // 4 articles of 101X, 2 of 102X (its two screw lines are one row)
    for (const QString& l : lineas)
        EXPECT_EQ(l.size(), 70) << l.toStdString();
    EXPECT_TRUE(lineas.contains(QStringLiteral("000101-017790001000018Tornillo hexa1TORN-0") + QStringLiteral("000100")
                                + QStringLiteral("00000000") + QStringLiteral("000000") + QStringLiteral("00000000")))
        << lineas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE CONTROLADOPOR = 'EN COLECTORA|%1-%2|1' "
                                   "AND IDCOMPROBANTE IN ('000100000101X', '000100000102X')")
                        .arg(ventana->cboSuc->Text(), ventana->cboLetra->Text()))
                  .toInt(),
              7);
    // The window is blank again, waiting for orders.
    EXPECT_FALSE(ventana->cmdExportar->isEnabled());
    EXPECT_TRUE(ventana->cmdImportar->isEnabled());
    EXPECT_TRUE(ventana->frmBotones->isEnabled());
    EXPECT_EQ(ventana->SSTab1->currentIndex(), 0);

    // The collector counts; its sale units (63-70) do not count a second time.
    cuenta({{QStringLiteral("000101/TORN-0"), QStringLiteral("000100")},
            {QStringLiteral("000101/ADHE-0"), QStringLiteral("000024")},
            {QStringLiteral("000101/CLAV-2"), QStringLiteral("000050")},
            {QStringLiteral("000102/TORN-0"), QStringLiteral("000150")},
            {QStringLiteral("000102/ADHE-0"), QStringLiteral("0012.0")}});
    escribe("IdDeposito", QStringLiteral("2"));
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Se ha importado la información de la Colectora.\r\nSe han leido los "
                                                  "archivos: \r\n")
                                       + QDir::toNativeSeparators(ruta(F::NombreCabecera())) + QStringLiteral("\r\n")
                                       + QDir::toNativeSeparators(ruta(F::NombreDetalle()))
                                       + QStringLiteral("\r\nImportación Finalizada."))
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(vencimientos->vistos, 2);   // the perishable adhesive of each order
    EXPECT_EQ(caja("IdDeposito")->Text(), QStringLiteral("1"));
    EXPECT_EQ(ventana->SSTab1->currentIndex(), 1);
    EXPECT_FALSE(ventana->cmdImportar->isEnabled());
    EXPECT_FALSE(ventana->cmdCargar->isEnabled());
    EXPECT_FALSE(ventana->FrmEnc->isEnabled());
    EXPECT_TRUE(ventana->frmBotones->isEnabled());

    MSFlexGrid& g = *ventana->MSFlexGrid1;
    const int o1 = cabecera(QStringLiteral("000100000101X"));
    const int o2 = cabecera(QStringLiteral("000100000102X"));
    ASSERT_EQ(o1, 1);
    ASSERT_EQ(o2, 6);
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("TORN-001"), o1), G::cCantidad), QStringLiteral("100"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("TORN-001"), o2), G::cCantidad), QStringLiteral("150"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("TORN-001"), o2), G::cPedido), QStringLiteral("200"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("ADHE-001"), o2), G::cCantidad), QStringLiteral("12"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("ADHE-001"), o2), G::cNroLote), QStringLiteral("20271231"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("GUAN-010"), o1), G::cCantidad), QStringLiteral("0"));
    EXPECT_EQ(consolidado(QStringLiteral("TORN-001"), G::kCantidad), QStringLiteral("250"));
    EXPECT_EQ(consolidado(QStringLiteral("TORN-001"), G::kPedido), QStringLiteral("300"));
    EXPECT_EQ(consolidado(QStringLiteral("ADHE-001"), G::kCantidad), QStringLiteral("36"));

    const QString numero = numeroInforme();
    op->olvida();
    grabaConfirmando();
    EXPECT_FALSE(ventana->mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT SUM(Cantidad) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = '%1'")
                               .arg(numero))
                         .toDouble(),
                     336.0);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT SUM(RECEPCIONADO) FROM C_MV_CPTEINSUMOS WHERE IDARTICULO = 'TORN-001' "
                                 "AND IDCOMPROBANTE IN ('000100000101X', '000100000102X')"))
                         .toDouble(),
                     250.0);
}

// An imported count retyped and refused as the focus leaves the editor (its
// date dialog cancelled) still reaches the cell when the grid takes the focus
// back; one still in the editor when Grabar is pressed reaches it as the save
// walks the rows. Either way the report stores it with its own sale units,
// not the count's, and the consolidated quantity follows it.
class CuentaRetipeada : public ColectorVentana, public ::testing::WithParamInterface<bool> {};

TEST_P(CuentaRetipeada, GrabaSusUnidadesDeVenta)
{
    const bool rechazadaAlSalir = GetParam();
    cargaOrdenes();
    exporta(ruta(QStringLiteral("cualquiera.txt")));
    cuenta({{QStringLiteral("000101/ADHE-0"), QStringLiteral("000024")}});
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    const int r = fila(QStringLiteral("ADHE-001"));
    ASSERT_GT(r, 0);
    ASSERT_EQ(g.TextMatrix(r, G::cCantUdVta), QStringLiteral("24"));

    vencimientos->cancela = true;
    const int fechas = vencimientos->vistos;
    g.MueveA(r, G::cCantidad);
    CajaTexto* e = ventana->txtEdit1;
    int ascii = '2';
    // The editor holds the focus, as it does on screen.
    ventana->show();
    ventana->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    emit ventana->VistaGrilla1->KeyPress(ascii);
    ASSERT_FALSE(e->isHidden());
    ASSERT_TRUE(e->hasFocus());
    e->setText(QStringLiteral("20"));
    if (rechazadaAlSalir) {
        // A click on the grid: the box's Validate refuses, the grid takes the focus and the cell the value.
        ventana->VistaGrilla1->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        EXPECT_TRUE(ventana->mError);
        EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Fecha de Vencimiento incorrecta"));
        EXPECT_TRUE(e->isHidden());
        ASSERT_EQ(g.TextMatrix(r, G::cCantidad), QStringLiteral("20"));
        EXPECT_EQ(consolidado(QStringLiteral("ADHE-001"), G::kCantidad), QStringLiteral("24"));   // until the save
    }

    const QString numero = numeroInforme();
    // The consolidated quantity is read as the save asks its confirmation: a saved report leaves the window blank.
    QString consolidadoAlGrabar;
    auto propio = std::make_unique<OperadorConAccion>();
    OperadorConAccion* guion = propio.get();
    auto previo = Operador::instala(std::move(propio));
    guion->alMostrar = [&](const QString& m) {
        if (m.startsWith(QStringLiteral("¿Está seguro que desea Grabar")))
            consolidadoAlGrabar = consolidado(QStringLiteral("ADHE-001"), G::kCantidad);
    };
    for (int i = 0; i < 3; ++i)
        guion->respondeMsgBox(vb::vbYes);
    for (int i = 0; i < 3; ++i)
        guion->respondeMsgBox(vb::vbNo);
    QString tag = QStringLiteral("GRABAR");
    ventana->UtilMir1_click(tag);
    const QString mensajes = guion->mensajes().join(QStringLiteral(" / "));
    Operador::instala(std::move(previo));
    ASSERT_FALSE(ventana->mError) << mensajes.toStdString();
    // No rule ran on the editor's value in the middle of the save.
    EXPECT_EQ(vencimientos->vistos, fechas + (rechazadaAlSalir ? 1 : 0));
    const QString adhesivo = QStringLiteral(" FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = '%1' AND "
                                            "IDARTICULO = 'ADHE-001'")
                                 .arg(numero);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT Cantidad") + adhesivo).toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT CantidadUD") + adhesivo).toDouble(), 20.0);
    EXPECT_EQ(consolidadoAlGrabar, QStringLiteral("20"));
}
INSTANTIATE_TEST_SUITE_P(Caminos, CuentaRetipeada, ::testing::Values(true, false));

// The order list never holds the orders kept in the collector: their
// reception still writes the order's own concept on its stock rows, those of
// an earlier report included.
TEST_F(ColectorVentana, LaRecepcionPorColectoraLlevaElConceptoDeLaOrden)
{
    const QString concepto = QStringLiteral("Reposición mensual bulonería");
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, IdDeposito, IdArticulo, Cantidad, "
        "IdUnidad, Tc_Origen, IdComprobante_Origen, ControladoPor) VALUES ('IR  ', '000100000050X', 1, 1, '1   ', "
        "'TORN-001                 ', 10, 'UN  ', 'OC  ', '000100000101X', '%1')")
                            .arg(concepto)));
    cargaOrdenes();
    exporta(ruta(F::NombreCabecera()));
    cuenta({{QStringLiteral("000101/TORN-0"), QStringLiteral("000090")},
            {QStringLiteral("000101/CLAV-2"), QStringLiteral("000050")}});
    importa(ruta(F::NombreCabecera()));
    ASSERT_EQ(item(QStringLiteral("000100000101X")), nullptr);
    const QString numero = numeroInforme();
    op->olvida();
    grabaConfirmando();
    ASSERT_FALSE(ventana->mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    const QStringList filas =
        valor(QStringLiteral("SELECT group_concat(f, '|') FROM (SELECT IdComprobante || '=' || ControladoPor AS f FROM "
                             "V_MV_STOCK WHERE IdComprobante_Origen = '000100000101X' ORDER BY IdComprobante)"))
            .toString()
            .split(QLatin1Char('|'));
    QStringList esperadas{QStringLiteral("000100000050X=") + concepto, numero + QLatin1Char('=') + concepto,
                          numero + QLatin1Char('=') + concepto};
    esperadas.sort();
    EXPECT_EQ(filas, esperadas);
}

// An import that placed no line (every line listed, or the file of a
// reception already saved) leaves Grabar off; pressed anyway, the save is
// refused and the report's number stays free.
TEST_F(ColectorVentana, UnaImportacionQueNoUbicaNadaNoDejaGrabar)
{
    const QString nada = QStringLiteral("No se detectaron movimientos.\r\nImposible generar el Informe de Recepción.");
    const auto grabaSinNada = [&] {
        EXPECT_FALSE(ventana->UtilMir1->GrabarEnabled());
        const QString numero = numeroInforme();
        op->olvida();
        op->respondeMsgBox(vb::vbYes);   // the number
        QString grabar = QStringLiteral("GRABAR");
        ventana->UtilMir1_click(grabar);
        EXPECT_TRUE(ventana->mError);
        EXPECT_EQ(op->pendientes(), 0);
        EXPECT_EQ(op->ultimoMensaje(), nada) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE rtrim(TC) = 'IR' AND SUCURSAL || "
                                       "NUMERO || LETRA = '%1'")
                            .arg(numero))
                      .toInt(),
                  0);
    };
    cargaOrdenes();
    exporta(ruta(F::NombreCabecera()));
    cuenta({{QStringLiteral("000101/TORN-0"), QStringLiteral("000100")}});
    const QByteArray contado = Lee(ruta(F::NombreDetalle()));

    // Every line names an order the collector does not hold.
    Graba(ruta(F::NombreDetalle()), {Linea(QStringLiteral("999999"), QStringLiteral("17790001000018"),
                                           QStringLiteral("TORN-0"), QStringLiteral("000001"))});
    importa(ruta(F::NombreCabecera()));
    ASSERT_FALSE(mensaje(QStringLiteral("no se pudieron ubicar")).isEmpty());
    grabaSinNada();

    // The counted file, imported and saved; then imported a second time.
    QFile f(ruta(F::NombreDetalle()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contado);
    f.close();
    op->respondeMsgBox(vb::vbYes);   // "¿Realmente desea abandonar la carga de datos?"
    QString cancelar = QStringLiteral("CANCELAR");
    ventana->UtilMir1_click(cancelar);
    importa(ruta(F::NombreCabecera()));
    EXPECT_TRUE(ventana->UtilMir1->GrabarEnabled());
    op->olvida();
    op->respondeMsgBox(vb::vbYes);   // the number
    op->respondeMsgBox(vb::vbNo);    // the short orders stay open
    op->respondeMsgBox(vb::vbNo);    // no printed report
    op->respondeMsgBox(vb::vbNo);    // no positions
    QString grabar = QStringLiteral("GRABAR");
    ventana->UtilMir1_click(grabar);
    ASSERT_FALSE(ventana->mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    ASSERT_EQ(op->pendientes(), 0);
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    ASSERT_FALSE(mensaje(QStringLiteral("la Orden de Compra 000100000101X para la que se escribió ya no está en la "
                                        "Colectora"))
                     .isEmpty())
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    // Each line named by the order and article its row was written for, as the tie tells them.
    EXPECT_TRUE(mensaje(QStringLiteral("no se pudieron ubicar"))
                    .contains(QStringLiteral("(orden 000100000101X, artículo TORN-001): la Orden de Compra")))
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    grabaSinNada();
}

// The program started again, the counted file imported at once: no order list was loaded
// first, and the detail tabs still say what they show.
TEST_F(ColectorVentana, UnaImportacionAlEmpezarTitulaLosDetalles)
{
    cargaOrdenes();
    exporta(ruta(F::NombreCabecera()));
    cuenta({{QStringLiteral("000101/TORN-0"), QStringLiteral("000100")}});
    abre();
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    ASSERT_EQ(ventana->SSTab1->currentIndex(), 1) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(ventana->lblTab2->text().trimmed(), QStringLiteral("Detalle de Ordenes de Compra (Discriminado por Orden de Compra)"));
    EXPECT_EQ(ventana->lblTab3->text().trimmed(), QStringLiteral("Detalle de Ordenes de Compra (Consolidado)"));
}

// The import is one action: a line that cannot be read ends it at the read's one box (Cancelar),
// with none of its counts left to save, the files and the collector's lines as they were; once the
// fault is gone the same files bring every count.
TEST_F(ColectorVentana, UnaImportacionQueFallaNoDejaNadaYSeHaceOtraVez)
{
    cargaOrdenes();
    exporta(ruta(QStringLiteral("x")));
    // Order 101X in file order: adhesive, nail (weighed), glove, screw; then 102X: adhesive, screw.
    cuenta({{QStringLiteral("000101/ADHE-0"), QStringLiteral("000024")},
            {QStringLiteral("000101/CLAV-2"), QStringLiteral("000050")},
            {QStringLiteral("000101/GUAN-0"), QStringLiteral("000012")},
            {QStringLiteral("000101/TORN-0"), QStringLiteral("000100")},
            {QStringLiteral("000102/ADHE-0"), QStringLiteral("000012")},
            {QStringLiteral("000102/TORN-0"), QStringLiteral("000200")}});
    const QMap<QString, QByteArray> archivos = Contenido(carpetaColector);
    ASSERT_TRUE(DesbordaLaSumaDeLosClavos());
    op->olvida();
    op->respondeMsgBox(vb::vbYes);
    op->respondeArchivoAbrir(ruta(F::NombreCabecera()));
    op->respondeMsgBox(vb::vbCancel);   // the one error box
    emit ventana->cmdImportar->clicked();
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    // The question and the read's own error, nothing after it.
    ASSERT_EQ(op->mensajes().size(), 2) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("Ha ocurrido el Siguiente Error")));
    EXPECT_TRUE(op->ultimoMensaje().contains(kVistaRota)) << op->ultimoMensaje().toStdString();
    // Nothing of the import is left: the window waits for orders again.
    EXPECT_FALSE(ventana->EnDetalle());
    EXPECT_EQ(ventana->SSTab1->currentIndex(), 0);
    EXPECT_EQ(fila(QStringLiteral("ADHE-001")), -1);
    EXPECT_TRUE(ventana->cmdImportar->isEnabled());
    EXPECT_TRUE(ventana->frmBotones->isEnabled());
    EXPECT_EQ(Contenido(carpetaColector), archivos);
    EXPECT_EQ(marcadas(), 7);

    // Once the fault is gone the same files bring in every count.
    ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM C_MV_CPTEINSUMOS WHERE DESCRIPCION = 'Clavo zzz'")));
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    EXPECT_TRUE(op->ultimoMensaje().endsWith(QStringLiteral("Importación Finalizada.")))
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    QStringList codigos;
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    for (int r = 1; r < g.Rows(); ++r)
        if (g.TextMatrix(r, G::cTipo) == QLatin1String("A"))
            codigos << g.TextMatrix(r, G::cCodigo);
    EXPECT_EQ(codigos, QStringList({"ADHE-001", "CLAV-200", "GUAN-010", "TORN-001", "ADHE-001", "TORN-001"}));
}

// Reintentar reads the failing line again; Cancelar at the next box ends the import with nothing of it.
TEST_F(ColectorVentana, UnaLineaQueFallaSeReintentaOTerminaLaImportacionSinDejarNada)
{
    cargaOrdenes();
    exporta(ruta(QStringLiteral("x")));
    cuenta({});
    ASSERT_TRUE(DesbordaLaSumaDeLosClavos());
    op->olvida();
    op->respondeMsgBox(vb::vbYes);
    op->respondeArchivoAbrir(ruta(F::NombreCabecera()));
    op->respondeMsgBox(vb::vbRetry);    // read the line again…
    op->respondeMsgBox(vb::vbCancel);   // …and end the import
    emit ventana->cmdImportar->clicked();
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(op->mensajes().size(), 3) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(op->mensajes().filter(QStringLiteral("Ha ocurrido")).size(), 2);
    EXPECT_FALSE(ventana->EnDetalle());
    EXPECT_EQ(fila(QStringLiteral("ADHE-001")), -1);
    EXPECT_EQ(marcadas(), 7);
}

// Stored receiving reports cannot be read: the import reads none (it fills
// the grids itself), and a line that needs one ends the import at one box that
// names the read's own error.
TEST_F(ColectorVentana, UnaLecturaQueFallaPreguntaUnaVezYSeObedece)
{
    cargaOrdenes();
    exporta(ruta(QStringLiteral("x")));
    // Another order of the supplier stays listed while the window waits for orders.
    orden(QStringLiteral("000100000199X"));
    linea(QStringLiteral("000100000199X"), 1, QStringLiteral("5"), QStringLiteral("0"));
    const QString rota = QStringLiteral("ALTER TABLE V_MV_STOCK RENAME TO V_MV_STOCK_PRUEBA;"
                                        "CREATE VIEW V_MV_STOCK AS SELECT * FROM V_MV_STOCK_PRUEBA WHERE "
                                        "json('x') IS NOT NULL;");
    const QString sana = QStringLiteral("DROP VIEW V_MV_STOCK; ALTER TABLE V_MV_STOCK_PRUEBA RENAME TO V_MV_STOCK;");
    ASSERT_TRUE(ejecuta(rota));
    // The start-up reads the stored reports (the report's next number) and does not start on one
    // it could not read: the window opens on a sound table, the reads that fail are the import's.
    auto esperaOrdenesSinRomperElArranque = [&] {
        ASSERT_TRUE(ejecuta(sana));
        esperaOrdenes();
        ASSERT_TRUE(ejecuta(rota));
    };
    auto errores = [&] {
        QStringList r;
        for (const QString& m : op->mensajes())
            if (m.startsWith(QStringLiteral("Ha ocurrido")))
                r << m;
        return r;
    };

    // Only the screws counted: nothing of the stored reports is needed.
    cuenta({{QStringLiteral("000101/TORN-0"), QStringLiteral("000005")}});
    const QStringList todas = detalle();
    Graba(ruta(F::NombreDetalle()), todas.filter(QStringLiteral("TORN-0")));
    esperaOrdenesSinRomperElArranque();
    ASSERT_NE(item(QStringLiteral("000100000199X")), nullptr);
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(errores().isEmpty()) << errores().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(op->ultimoMensaje().endsWith(QStringLiteral("Importación Finalizada."))) << op->ultimoMensaje().toStdString();
    EXPECT_EQ(ventana->MSFlexGrid1->TextMatrix(fila(QStringLiteral("TORN-001")), G::cCantidad), QStringLiteral("5"));

    // The weighed nail needs what was received of it: one box, and Cancelar at it ends the import
    // with nothing of it in the grids.
    Graba(ruta(F::NombreDetalle()), todas);
    esperaOrdenesSinRomperElArranque();
    op->olvida();
    op->respondeMsgBox(vb::vbYes);
    op->respondeArchivoAbrir(ruta(F::NombreCabecera()));
    op->respondeMsgBox(vb::vbCancel);
    emit ventana->cmdImportar->clicked();
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(errores().size(), 1) << errores().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(errores().first().contains(kVistaRota)) << errores().first().toStdString();
    EXPECT_EQ(op->ultimoMensaje(), errores().first()) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_FALSE(ventana->EnDetalle());
    EXPECT_EQ(fila(QStringLiteral("ADHE-001")), -1);
    EXPECT_EQ(fila(QStringLiteral("GUAN-010")), -1);
    EXPECT_EQ(marcadas(), 7);
}

// The import is one action: a unit equivalence that cannot be read ends it at the data access's one
// box, with none of its counts left to save and the files and the collector's lines as they were;
// once the equivalence reads, the same files bring every count, the nail in boxes.
TEST_F(ColectorVentana, UnaEquivalenciaQueNoSePudoLeerNoDejaGuardarUnidadesEquivocadas)
{
    cargaOrdenes();
    exporta(ruta(QStringLiteral("x")));
    // 3 kg of the nail, sold by the 25 kg box.
    cuenta({{QStringLiteral("000101/ADHE-0"), QStringLiteral("000024")},
            {QStringLiteral("000101/CLAV-2"), QStringLiteral("000003")}},
           QStringLiteral("00000000"));
    const QMap<QString, QByteArray> archivos = Contenido(carpetaColector);
    // The nail's unit equivalences cannot be read.
    const QString rota = QStringLiteral(
        "ALTER TABLE S_TA_EQUIV RENAME TO S_TA_EQUIV_PRUEBA;"
        "CREATE VIEW S_TA_EQUIV AS SELECT ID, IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, CASE WHEN IdArticulo LIKE 'CLAV%' "
        "THEN json(IdArticulo) ELSE Coeficiente END AS Coeficiente FROM S_TA_EQUIV_PRUEBA;");
    const QString sana = QStringLiteral("DROP VIEW S_TA_EQUIV; ALTER TABLE S_TA_EQUIV_PRUEBA RENAME TO S_TA_EQUIV;");
    for (const int respuesta : {int(vb::vbAbort), int(vb::vbIgnore)}) {
        SCOPED_TRACE(respuesta == vb::vbAbort ? "Abortar" : "Ignorar");
        ASSERT_TRUE(ejecuta(rota));
        op->olvida();
        op->respondeMsgBox(vb::vbYes);
        op->respondeArchivoAbrir(ruta(F::NombreCabecera()));
        op->respondeMsgBox(respuesta);   // the data access's error box
        emit ventana->cmdImportar->clicked();
        EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
        // The question and the failed read's one box.
        ASSERT_EQ(op->mensajes().size(), 2) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("Ha ocurrido el Siguiente Error")))
            << op->ultimoMensaje().toStdString();
        // Nothing of the import is left: the window waits for orders, nothing to save.
        EXPECT_FALSE(ventana->EnDetalle());
        EXPECT_EQ(ventana->SSTab1->currentIndex(), 0);
        EXPECT_EQ(fila(QStringLiteral("ADHE-001")), -1);
        EXPECT_EQ(fila(QStringLiteral("CLAV-200")), -1);
        EXPECT_TRUE(ventana->cmdImportar->isEnabled());
        EXPECT_EQ(Contenido(carpetaColector), archivos);
        EXPECT_EQ(marcadas(), 7);
        ASSERT_TRUE(ejecuta(sana));
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' AND IDARTICULO = 'CLAV-200'")).toInt(), 0);

    // Imported again once the equivalence reads, every count comes in and the nail goes in boxes.
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    EXPECT_TRUE(op->ultimoMensaje().endsWith(QStringLiteral("Importación Finalizada.")))
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_GT(fila(QStringLiteral("CLAV-200")), 0);
    EXPECT_GT(fila(QStringLiteral("ADHE-001")), 0);
    op->olvida();
    op->respondeMsgBox(vb::vbYes);   // the report's number
    op->respondeMsgBox(vb::vbNo);    // the short orders stay open
    op->respondeMsgBox(vb::vbNo);    // no printed report
    op->respondeMsgBox(vb::vbNo);    // no positions
    QString grabar = QStringLiteral("GRABAR");
    ventana->UtilMir1_click(grabar);
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(ventana->mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT CantidadUD FROM V_MV_STOCK WHERE TC = 'IR' AND IDARTICULO = 'CLAV-200'"))
                         .toDouble(),
                     0.12);
    EXPECT_EQ(valor(QStringLiteral("SELECT TRIM(IdUnidadBase) FROM V_MV_STOCK WHERE TC = 'IR' AND IDARTICULO = 'CLAV-200'"))
                  .toString(),
              QStringLiteral("CAJ"));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT EQUIV_UDBASE FROM V_MV_STOCK WHERE TC = 'IR' AND IDARTICULO = 'CLAV-200'"))
                         .toDouble(),
                     25.0);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT CANTIDAD FROM V_MV_STOCK WHERE TC = 'IR' AND IDARTICULO = 'ADHE-001'"))
                         .toDouble(),
                     24.0);
}

TEST_F(ColectorVentana, SinOCCABEElMensajeDelSistemaYNadaCambia)
{
    esperaOrdenes();
    Graba(ruta(F::NombreDetalle()), {});
    op->olvida();
    importa(ruta(F::NombreDetalle()));
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("El archivo ") + QDir::toNativeSeparators(ruta(F::NombreCabecera()))
                                       + QStringLiteral(" no se encuenta en la ruta informada.\r\nCorrija los datos "
                                                        "ingresados y vuelva a intentarlo.\r\nImportación Cancelada."));
    EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::MsgBox).last().estilo, vb::vbInformation);
    EXPECT_EQ(ventana->SSTab1->currentIndex(), 0);
    EXPECT_TRUE(ventana->cmdImportar->isEnabled());
    EXPECT_TRUE(ventana->frmBotones->isEnabled());

    // An empty detail file beside it: detail mode with empty grids.
    Graba(ruta(QStringLiteral("occabe.dat")), {});
    op->olvida();
    importa(ruta(QStringLiteral("otro.txt")));
    EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("Se ha importado"))) << op->ultimoMensaje().toStdString();
    EXPECT_EQ(ventana->SSTab1->currentIndex(), 1);
    EXPECT_EQ(ventana->MSFlexGrid1->Rows(), 2);
    EXPECT_EQ(ventana->MSFlexGrid2->TextMatrix(1, G::kOCs), QString());
}

TEST_F(ColectorVentana, UnArchivoMayorQueLoQueEscribeUnaColectoraSeRechazaSinLeerlo)
{
    esperaOrdenes();
    const struct {
        QString grande;
        QString otro;
    } casos[] = {{F::NombreDetalle(), F::NombreCabecera()}, {F::NombreCabecera(), F::NombreDetalle()}};
    for (const auto& c : casos) {
        Graba(ruta(c.otro), {});
        {
            QFile f(ruta(c.grande));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_TRUE(f.resize(F::TamanoMaximo + 1));
        }
        op->olvida();
        importa(ruta(F::NombreCabecera()));
        EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("El archivo ") + QDir::toNativeSeparators(ruta(c.grande))
                                           + QStringLiteral(" ocupa 16.777.217 bytes, más de los 16.777.216 que puede "
                                                            "escribir una Colectora: no es un archivo de la Colectora.\r\n"
                                                            "Importación Cancelada."));
        EXPECT_EQ(ventana->SSTab1->currentIndex(), 0);
        EXPECT_TRUE(ventana->cmdImportar->isEnabled());
        EXPECT_TRUE(ventana->frmBotones->isEnabled());
    }
}

TEST_F(ColectorVentana, NoYCancelarNoCambianNada)
{
    cargaOrdenes();
    const int filas = ventana->MSFlexGrid1->Rows();
    op->respondeMsgBox(vb::vbNo);
    emit ventana->cmdExportar->clicked();
    op->respondeMsgBox(vb::vbYes);
    op->respondeArchivoGuardar(QString());   // cancelled
    emit ventana->cmdExportar->clicked();
    EXPECT_EQ(op->mensajes().size(), 2);   // the two confirmations
    EXPECT_EQ(ventana->MSFlexGrid1->Rows(), filas);
    EXPECT_TRUE(ventana->frmBotones->isEnabled());
    EXPECT_EQ(marcadas(), 0);
    EXPECT_FALSE(QFile::exists(ruta(F::NombreCabecera())));
}

TEST_F(ColectorVentana, LasLineasQueNoSePuedenUbicarSeListan)
{
    // Two held orders share the six digits 000101; 102X is held with depot 7,
    // one of its screw lines already received on a report, its adhesive line
    // without a quantity.
    orden(QStringLiteral("000200000101X"));
    linea(QStringLiteral("000200000101X"), 1, QStringLiteral("5"), QStringLiteral("0"),
          QStringLiteral("'EN COLECTORA|0002-X|3'"));
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = 'EN COLECTORA|0001-X|7' WHERE IDCOMPROBANTE IN ('000100000101X', "
        "'000100000102X');"
        "UPDATE C_MV_CPTEINSUMOS SET CANTIDAD = NULL WHERE IDCOMPROBANTE = '000100000102X' AND IDARTICULO = 'ADHE-001';"
        "UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = 'RECEPCIONADO|000100000050X' WHERE IDCOMPROBANTE = '000100000102X' "
        "AND SECUENCIA = 2;"
        "UPDATE V_MA_ARTICULOS SET PESABLE = NULL WHERE IDARTICULO = 'TORN-001';")));
    esperaOrdenes();
    const QString torn = QStringLiteral("17790001000018");
    const QString adhe = QStringLiteral("07790004000042");
    Graba(ruta(QStringLiteral("OcCabe.Dat")), {QStringLiteral("000102-00")});
    Graba(ruta(QStringLiteral("ocdeta.DAT")),
          {Linea(QStringLiteral("000102"), torn, QStringLiteral("TORN-0"), QStringLiteral("000020")),
           Linea(QStringLiteral("999999"), torn, QStringLiteral("TORN-0"), QStringLiteral("000001")),
           Linea(QStringLiteral("000101"), torn, QStringLiteral("TORN-0"), QStringLiteral("000002")),
           Linea(QStringLiteral("000102"), QStringLiteral("00000000TORN-0"), QStringLiteral("TORN-0"),
                 QStringLiteral("000003")),
           Linea(QStringLiteral("000102"), torn, QStringLiteral("TORN-0"), QStringLiteral("000004")),
           Linea(QStringLiteral("000102"), adhe, QStringLiteral("ADHE-0"), QStringLiteral("000000")),
           Linea(QStringLiteral("000102"), adhe, QStringLiteral("ADHE-0"), QStringLiteral("0000")),
           Linea(QStringLiteral("000102"), adhe, QStringLiteral("ADHE-0"), QStringLiteral("  x   "))});
    op->olvida();
    importa(ruta(QStringLiteral("OcCabe.Dat")));
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    const QString lista = mensaje(QStringLiteral("no se pudieron ubicar"));
    ASSERT_FALSE(lista.isEmpty()) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    for (const char* parte :
         {"Línea 2 (orden 999999, artículo TORN-0): no corresponde a ninguna Orden de Compra enviada a la Colectora.",
          "Línea 3 (orden 000101, artículo TORN-0): corresponde a varias Órdenes de Compra"})
        EXPECT_TRUE(lista.contains(QString::fromUtf8(parte))) << parte << "\n" << lista.toStdString();
    for (const char* otra : {"Línea 1 ", "Línea 4 ", "Línea 5 ", "Línea 6 ", "Línea 7 ", "Línea 8 "})
        EXPECT_FALSE(lista.contains(QString::fromUtf8(otra))) << otra << "\n" << lista.toStdString();
    for (const QString& m : op->mensajes())
        EXPECT_FALSE(m.startsWith(QStringLiteral("Ha ocurrido"))) << m.toStdString();

    // No line is written as the held ones would be ("Prueba", 1 ordered): three of each article may
    // be of its one held line, so none takes it. The line is in the detail with 0 for typing by
    // hand, and each file line listed with what it counted (the article found by its code whatever
    // bar code the line carries, a short line read by its positions). The depot comes from a line
    // held in the collector, never a report id.
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    EXPECT_EQ(g.TextMatrix(1, G::cNumero), QStringLiteral("000100000102X"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("TORN-001")), G::cCantidad), QStringLiteral("0"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("ADHE-001")), G::cCantidad), QStringLiteral("0"));
    const QString incompleta = mensaje(QStringLiteral("Importación Incompleta."));
    const QString tornillos = QStringLiteral("(orden 000100000102X, artículo TORN-001 - Tornillo hexagonal 1/4\" x 2\" "
                                        "zincado): no es igual a la única línea de ese artículo de la Orden de Compra "
                                        "000100000102X (su descripción no es la de la orden): no se puede saber si es la "
                                        "suya; ");
    const QString adhesivos = QString(tornillos).replace(QStringLiteral("TORN-001 - Tornillo hexagonal 1/4\" x 2\" zincado"),
                                               QStringLiteral("ADHE-001 - Adhesivo epoxi bicomponente 24 ml"));
    for (const QString& parte :
         {QStringLiteral("Línea 1 ") + tornillos + QStringLiteral("la Colectora contó 20."),
          QStringLiteral("Línea 4 ") + tornillos + QStringLiteral("la Colectora contó 3."),
          QStringLiteral("Línea 5 ") + tornillos + QStringLiteral("la Colectora contó 4."),
          QStringLiteral("Línea 6 ") + adhesivos + QStringLiteral("la Colectora contó 0."),
          QStringLiteral("Línea 7 ") + adhesivos + QStringLiteral("la Colectora contó 0."),
          QStringLiteral("Línea 8 ") + adhesivos + QStringLiteral("la cantidad contada \"x\" no es un número.")})
        EXPECT_TRUE(incompleta.contains(parte)) << parte.toStdString() << "\n" << incompleta.toStdString();
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("TORN-001")), G::cPesable), QStringLiteral("0"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("ADHE-001")), G::cPedido), QStringLiteral("0"));
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(caja("IdDeposito")->Text(), QStringLiteral("7"));
}

// A count that is not a number, or too large for an amount, leaves its order
// line in the detail with nothing received: the operator types it, and the
// save offers to close the order it leaves short.
TEST_F(ColectorVentana, UnaCuentaIlegibleDejaSuLineaParaIngresarlaAMano)
{
    cargaOrdenes();
    exporta(ruta(QStringLiteral("x")));
    cuenta({{QStringLiteral("000101/TORN-0"), QStringLiteral("12X   ")},
            {QStringLiteral("000101/ADHE-0"), QStringLiteral("1E+15 ")},
            {QStringLiteral("000101/GUAN-0"), QStringLiteral("9E+99 ")},
            {QStringLiteral("000101/CLAV-2"), QStringLiteral("5E+01 ")},   // a sound exponent form: 50
            {QStringLiteral("000102/TORN-0"), QStringLiteral("000200")},
            {QStringLiteral("000102/ADHE-0"), QStringLiteral("000012")}},
           QStringLiteral("00000000"));
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(mensaje(QStringLiteral("no se pudieron ubicar")).isEmpty())
        << mensaje(QStringLiteral("no se pudieron ubicar")).toStdString();
    const QString aviso = op->ultimoMensaje();
    EXPECT_TRUE(aviso.startsWith(QStringLiteral("La importación de la información de la Colectora quedó incompleta.")))
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    for (const char* parte :
         {"sus artículos quedaron en el detalle con cantidad 0 para que ingrese a mano la cantidad recibida:",
          "(orden 000100000101X, artículo TORN-001 - Tornillo hexagonal 1/4\" x 2\" zincado): la cantidad contada \"12X\" no es un número.",
          "(orden 000100000101X, artículo ADHE-001 - Adhesivo epoxi bicomponente 24 ml): la cantidad contada \"1E+15\" no es un número.",
          "(orden 000100000101X, artículo GUAN-010 - Guante de trabajo nitrilo): la cantidad contada \"9E+99\" no es un número."})
        EXPECT_TRUE(aviso.contains(QString::fromUtf8(parte))) << parte << "\n" << aviso.toStdString();
    EXPECT_FALSE(aviso.contains(QStringLiteral("CLAV"))) << aviso.toStdString();
    EXPECT_TRUE(aviso.endsWith(QStringLiteral("Importación Incompleta."))) << aviso.toStdString();
    EXPECT_EQ(vencimientos->vistos, 1);   // the adhesive of 102X only: nothing received of 101X's

    // Each line of 101X is in the detail, the damaged ones with 0 in a cell the operator types into.
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    const int o2 = cabecera(QStringLiteral("000100000102X"));
    for (const char* codigo : {"TORN-001", "ADHE-001", "GUAN-010"}) {
        const int r = fila(QString::fromLatin1(codigo));
        ASSERT_GT(r, 0) << codigo;
        ASSERT_LT(r, o2) << codigo;
        EXPECT_EQ(g.TextMatrix(r, G::cCantidad), QStringLiteral("0")) << codigo;
        g.setRow(r);
        g.setCol(G::cCantidad);
        EXPECT_EQ(g.CellBackColor(), G::ColorEditables) << codigo;
    }
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("CLAV-200")), G::cCantidad), QStringLiteral("50"));
    EXPECT_EQ(consolidado(QStringLiteral("ADHE-001"), G::kCantidad), QStringLiteral("12"));

    // The screws typed in full; the adhesive and the gloves did not come: 101X is offered for closing.
    g.setTextMatrix(fila(QStringLiteral("TORN-001")), G::cCantidad, QStringLiteral("100"));
    op->olvida();
    grabaConfirmando();
    EXPECT_FALSE(ventana->mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    const QString pendientes = mensaje(QStringLiteral("quedaron con Pendientes"));
    EXPECT_TRUE(pendientes.contains(QStringLiteral("000100000101X")))
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_FALSE(pendientes.contains(QStringLiteral("000100000102X"))) << pendientes.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT CERRADA FROM C_MV_CPTE WHERE IDCOMPROBANTE = '000100000101X'")).toInt(), 1);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT SUM(CANTIDAD) FROM V_MV_STOCK WHERE TC = 'IR' AND IDCOMPROBANTE_ORIGEN = "
                                          "'000100000101X' AND IDARTICULO = 'TORN-001'"))
                         .toDouble(),
                     100.0);
}

// The collector's point is a decimal sign: a weighed article counted "12.500"
// is 12.5 kg, not 12,500; a negative count is said to be negative; every
// line is named by its order line's article in full.
TEST_F(ColectorVentana, LasCuentasLlevanElPuntoDecimalYUnaNegativaSeDiceNegativa)
{
    cargaOrdenes();
    exporta(ruta(QStringLiteral("x")));
    cuenta({{QStringLiteral("000101/CLAV-2"), QStringLiteral("12.500")},
            {QStringLiteral("000101/TORN-0"), QStringLiteral("1.000 ")},
            {QStringLiteral("000101/GUAN-0"), QStringLiteral("-5    ")},
            {QStringLiteral("000101/ADHE-0"), QStringLiteral("000024")},
            {QStringLiteral("000102/ADHE-0"), QStringLiteral("1.250 ")},
            {QStringLiteral("000102/TORN-0"), QStringLiteral("000200")}},
           QStringLiteral("00000000"));
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    const int o2 = cabecera(QStringLiteral("000100000102X"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("CLAV-200")), G::cCantidad), QStringLiteral("12,5"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("TORN-001")), G::cCantidad), QStringLiteral("1"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("ADHE-001"), o2), G::cCantidad), QStringLiteral("1,25"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("GUAN-010")), G::cCantidad), QStringLiteral("0"));
    const QString aviso = op->ultimoMensaje();
    EXPECT_TRUE(aviso.contains(QStringLiteral("Línea 3 (orden 000100000101X, artículo GUAN-010 - Guante de trabajo nitrilo): la "
                                              "cantidad contada \"-5\" es negativa.")))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.endsWith(QStringLiteral("Importación Incompleta."))) << aviso.toStdString();
}

// The expiry prompt and the size dialog opened for an imported count name
// their article: the grid behind them does not show the line yet.
TEST_F(ColectorVentana, LosDialogosDeUnaLineaImportadaNombranSuArticulo)
{
    cargaOrdenes();
    exporta(ruta(QStringLiteral("x")));
    cuenta({{QStringLiteral("000102/ADHE-0"), QStringLiteral("000012")},
            {QStringLiteral("000101/GUAN-0"), QStringLiteral("000002")}});
    DialogosLinea::instala(std::make_unique<DialogosLineaReales>());
    QStringList articulos;
    const auto nombrado = [&](QDialog& dlg) {
        auto* etiqueta = dlg.findChild<QLabel*>(QStringLiteral("lblArticulo"));
        articulos << dlg.objectName() + QStringLiteral(": ")
                         + (etiqueta && etiqueta->isVisibleTo(&dlg) ? etiqueta->text() : QStringLiteral("(ninguno)"));
    };
    op->registraModal(QStringLiteral("FrmDespacho"), [&](QDialog& dlg) {
        nombrado(dlg);
        auto& d = static_cast<FrmDespacho&>(dlg);
        d.Campo(QStringLiteral("Despacho"))->setText(QStringLiteral("31/12/2027"));
        d.CmdAceptar_Click();
        return d.result();
    });
    op->registraModal(QStringLiteral("FrmTalle"), [&](QDialog& dlg) {
        nombrado(dlg);
        static_cast<FrmTalle&>(dlg).CmdCancelar_Click();
        return dlg.result();
    });
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    EXPECT_EQ(articulos, QStringList({QStringLiteral("FrmTalle: GUAN-010 - Guante de trabajo nitrilo"),
                                      QStringLiteral("FrmDespacho: ADHE-001 - Adhesivo epoxi bicomponente 24 ml")}));
    EXPECT_EQ(ventana->MSFlexGrid1->TextMatrix(fila(QStringLiteral("ADHE-001"), cabecera(QStringLiteral("000100000102X"))),
                                               G::cNroLote),
              QStringLiteral("20271231"));
}

// The quantity rule's refusals of an imported count (a count above its order
// line, an expiry date not given) name the line they refuse: the grid behind
// them does not show it yet. Grabar refuses the count again, naming it too.
TEST_F(ColectorVentana, LosRechazosDeUnaCuentaImportadaNombranSuLinea)
{
    cargaOrdenes();
    exporta(ruta(QStringLiteral("x")));
    cuenta({{QStringLiteral("000101/TORN-0"), QStringLiteral("000999")},
            {QStringLiteral("000102/ADHE-0"), QStringLiteral("000012")}});
    vencimientos->cancela = true;
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    const QString superada =
        QStringLiteral("La cantidad definida no puede superar a la cantidad establecida en la Orden de Compra.");
    const QString torn =
        QStringLiteral("TORN-001 - Tornillo hexagonal 1/4\" x 2\" zincado (Orden de Compra 000100000101X)");
    EXPECT_EQ(mensaje(superada), superada + QStringLiteral("\r\n") + torn)
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(mensaje(QStringLiteral("Fecha de Vencimiento incorrecta")),
              QStringLiteral("Fecha de Vencimiento incorrecta\r\nADHE-001 - Adhesivo epoxi bicomponente 24 ml (Orden "
                             "de Compra 000100000102X)"))
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    ASSERT_EQ(g.TextMatrix(fila(QStringLiteral("TORN-001")), G::cCantidad), QStringLiteral("999"));

    op->olvida();
    QString grabar = QStringLiteral("GRABAR");
    ventana->UtilMir1_click(grabar);
    EXPECT_TRUE(ventana->mError);
    EXPECT_EQ(op->mensajes(), QStringList{superada + QStringLiteral("\r\n") + torn});
    EXPECT_EQ(g.Row(), fila(QStringLiteral("TORN-001")));
}

// The lot dialog opened for an imported count names the depot the line comes
// into: the one its order line was exported for, whatever the header showed.
TEST_F(ColectorVentana, ElDialogoDeLotesDeUnaLineaImportadaNombraSuDeposito)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET USALOTE = 1 WHERE IDARTICULO = 'TORN-001'")));
    cargaOrdenes();
    exporta(ruta(QStringLiteral("x")));
    cuenta({{QStringLiteral("000101/TORN-0"), QStringLiteral("000002")}});
    DialogosMotor::instala(std::make_unique<DialogosMotorReales>());
    QStringList titulos;
    op->registraModal(QStringLiteral("FrmCargaLotesySeries"), [&](QDialog& dlg) {
        titulos << dlg.windowTitle();
        static_cast<FrmCargaLotesySeries&>(dlg).CmdCancelar_Click();
        return dlg.result();
    });
    escribe("IdDeposito", QString());
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    EXPECT_EQ(titulos.join(QStringLiteral(" / ")).toStdString(), "Números de Lote (Deposito: 1)");
    EXPECT_EQ(caja("IdDeposito")->Text(), QStringLiteral("1"));
}

TEST_F(ColectorVentana, CodigosCortadosIgualesNoSeConfunden)
{
    // A 6-character code equal to another code's cut, and a code that shares
    // its cut and its bar code with another one.
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD) VALUES ('TORN-0', 'Tornillo suelto', 'UN  ');"
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRADUN) VALUES ('ADHE-002', 'Adhesivo "
        "doble', 'UN  ', '7790004000042');"
        "UPDATE V_MA_ARTICULOS SET CODIGOBARRADUN = '7790004000042' WHERE IDARTICULO = 'ADHE-001';"
        "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
        "CANTIDAD, RECEPCIONADO) VALUES ('OC  ', '000100000101X', 9, 'PRV001', 'TORN-0', 'Tornillo suelto', 'UN  ', 30, "
        "0), ('OC  ', '000100000101X', 10, 'PRV001', 'ADHE-002', 'Adhesivo doble', 'UN  ', 30, 0), ('OC  ', "
        "'000100000101X', 11, 'PRV001', 'CLAV-200', 'Clavo en oferta', 'KG  ', 1234.56, 0);")));
    cargaOrdenes();
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    const QString aviso = mensaje(QStringLiteral("no podrá devolver"));
    EXPECT_TRUE(aviso.contains(QStringLiteral("OC 000100000101X: ADHE-001"))) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("OC 000100000101X: ADHE-002"))) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("la importación dejará sus líneas en el detalle con cantidad 0 para que se "
                                              "ingresen a mano:")))
        << aviso.toStdString();
    EXPECT_FALSE(aviso.contains(QStringLiteral("TORN"))) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("OC 000100000101X: CLAV-200 (pedido 1234,56)"))) << aviso.toStdString();
    for (const QString& l : detalle())
        EXPECT_EQ(l.size(), 70);

    cuenta({{QStringLiteral("000101/TORN-0"), QStringLiteral("000009")},
            {QStringLiteral("000101/ADHE-0"), QStringLiteral("000001")}});
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    // Each count on its own article: the loose screw and the boxed one.
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("TORN-0")), G::cCantidad), QStringLiteral("9"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("TORN-001")), G::cCantidad), QStringLiteral("9"));

    // The two adhesives of 101X the collector cannot tell apart: neither count
    // is applied, each line is in the detail once with 0 in a cell the
    // operator types into, and the list says so (as the export warned).
    EXPECT_TRUE(mensaje(QStringLiteral("no se pudieron ubicar")).isEmpty())
        << mensaje(QStringLiteral("no se pudieron ubicar")).toStdString();
    const QString final = op->ultimoMensaje();
    EXPECT_TRUE(final.endsWith(QStringLiteral("Importación Incompleta."))) << final.toStdString();
    EXPECT_TRUE(final.contains(QStringLiteral("sus artículos quedaron en el detalle con cantidad 0 para que ingrese a "
                                              "mano la cantidad recibida:")))
        << final.toStdString();
    EXPECT_EQ(final.count(QStringLiteral("(orden 000100000101X, artículo ADHE-0): puede ser de varios artículos de la Orden de "
                                         "Compra 000100000101X (ADHE-002, ADHE-001); la Colectora contó 1.")),
              2)
        << final.toStdString();
    const int o2 = cabecera(QStringLiteral("000100000102X"));
    QStringList adhesivos;
    for (int r = 1; r < g.Rows(); ++r)
        if (g.TextMatrix(r, G::cCodigo).startsWith(QLatin1String("ADHE-"))) {
            g.setRow(r);
            g.setCol(G::cCantidad);
            adhesivos << QStringLiteral("%1 %2 %3 %4")
                             .arg(r < o2 ? QStringLiteral("101X") : QStringLiteral("102X"), g.TextMatrix(r, G::cCodigo),
                                  g.TextMatrix(r, G::cCantidad),
                                  g.CellBackColor() == G::ColorEditables ? QStringLiteral("editable")
                                                                         : QStringLiteral("fija"));
        }
    EXPECT_EQ(adhesivos.join(QStringLiteral(" / ")).toStdString(),
              "101X ADHE-002 0 editable / 101X ADHE-001 0 editable / 102X ADHE-001 0 editable");

    // What came in is typed: one ADHE-002; ADHE-001 did not come, and 101X is offered for closing.
    g.setTextMatrix(fila(QStringLiteral("ADHE-002")), G::cCantidad, QStringLiteral("1"));
    op->olvida();
    grabaConfirmando();
    EXPECT_FALSE(ventana->mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(mensaje(QStringLiteral("quedaron con Pendientes")).contains(QStringLiteral("000100000101X")))
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT SUM(CANTIDAD) FROM V_MV_STOCK WHERE TC = 'IR' AND IDCOMPROBANTE_ORIGEN = "
                                          "'000100000101X' AND rtrim(IDARTICULO) = 'ADHE-002'"))
                         .toDouble(),
                     1.0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' AND rtrim(IDARTICULO) = 'ADHE-001'"))
                  .toInt(),
              0);
}

// The export and the import tell articles apart by one rule: the bar code the
// export wrote first, the box and unit codes only when no article carries it.
TEST_F(ColectorVentana, LaExportacionYLaImportacionDistinguenLosArticulosConLaMismaRegla)
{
    // ADHE-002 is written with its box code; its unit code is ADHE-001's written one.
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRADUN, CODIGOBARRA) VALUES "
        "('ADHE-002', 'Adhesivo doble', 'UN  ', '17790004000049', '7790004000042');"
        "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
        "CANTIDAD, RECEPCIONADO) VALUES ('OC  ', '000100000101X', 10, 'PRV001', 'ADHE-002', 'Adhesivo doble', 'UN  ', "
        "30, 0);")));
    cargaOrdenes();
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    EXPECT_TRUE(mensaje(QStringLiteral("no podrá devolver")).isEmpty())
        << mensaje(QStringLiteral("no podrá devolver")).toStdString();
    QStringList lineas = detalle();
    QStringList escritas;
    for (QString& l : lineas) {
        if (l.startsWith(QLatin1String("000101")) && l.mid(36, 6) == QLatin1String("ADHE-0")) {
            escritas << l.mid(8, 14);
            l = l.left(56) + (l.mid(8, 14) == QLatin1String("07790004000042") ? QStringLiteral("000005")
                                                                              : QStringLiteral("000003"))
                + QStringLiteral("00000000");
        }
    }
    escritas.sort();
    EXPECT_EQ(escritas, QStringList({"07790004000042", "17790004000049"}));
    Graba(ruta(F::NombreDetalle()), lineas);
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    EXPECT_TRUE(mensaje(QStringLiteral("varios artículos")).isEmpty())
        << mensaje(QStringLiteral("varios artículos")).toStdString();
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    ASSERT_EQ(cabecera(QStringLiteral("000100000101X")), 1);
    const int adhe = fila(QStringLiteral("ADHE-001"));
    ASSERT_GT(adhe, 0);
    ASSERT_LT(adhe, cabecera(QStringLiteral("000100000102X")));   // order 101X's line
    EXPECT_EQ(g.TextMatrix(adhe, G::cCantidad), QStringLiteral("5"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("ADHE-002")), G::cCantidad), QStringLiteral("3"));
}

TEST_F(ColectorVentana, DosFilasDeUnArticuloVuelvenACadaUna)
{
    // The screw of order 102X also in boxes: two rows of one article and description.
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
        "IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO) VALUES ('OC  ', '000100000102X', 9, 'PRV001', 'TORN-001', "
        "'Tornillo hexagonal 1/4\" x 2\" zincado', 'CAJ ', 'UN  ', 100, 3, 0);")));
    cargaOrdenes();
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    QStringList antes;
    for (int r = 1; r < g.Rows(); ++r)
        if (g.TextMatrix(r, G::cTipo) == QLatin1String("A"))
            antes << g.TextMatrix(r, G::cCodigo) + QLatin1Char('/') + g.TextMatrix(r, G::cUD);
    exporta(ruta(QStringLiteral("x")));
    // The collector counts 1, 2, 3… in file order.
    QStringList lineas = detalle();
    for (int i = 0; i < lineas.size(); ++i)
        lineas[i] = lineas[i].left(56) + QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')) + QStringLiteral("00000000");
    Graba(ruta(F::NombreDetalle()), lineas);
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    QStringList despues;
    QStringList cuentas;
    for (int r = 1; r < g.Rows(); ++r)
        if (g.TextMatrix(r, G::cTipo) == QLatin1String("A")) {
            despues << g.TextMatrix(r, G::cCodigo) + QLatin1Char('/') + g.TextMatrix(r, G::cUD);
            cuentas << g.TextMatrix(r, G::cCantidad);
        }
    EXPECT_EQ(despues, antes);
    ASSERT_EQ(cuentas.size(), lineas.size());
    for (int i = 0; i < cuentas.size(); ++i)
        EXPECT_EQ(cuentas[i], QString::number(i + 1)) << despues[i].toStdString();
}

TEST_F(ColectorVentana, LoQueEscribeUnaColectoraSeLee)
{
    cargaOrdenes();
    exporta(ruta(QStringLiteral("x")));
    const QStringList exportadas = detalle();
    ASSERT_EQ(exportadas.size(), 6);
    // The unit bar code of each article, as a collector that scans the unit writes it.
    QHash<QString, QString> unidad;
    for (const char* codigo : {"TORN-001", "ADHE-001", "GUAN-010", "CLAV-200"})
        unidad.insert(QString::fromLatin1(codigo).left(6),
                      valor(QStringLiteral("SELECT CODIGOBARRA FROM V_MA_ARTICULOS WHERE IDARTICULO = '%1'")
                                .arg(QString::fromLatin1(codigo)))
                          .toString()
                          .trimmed());
    // The k-th line counts k.
    auto cuentas = [&](const std::function<QString(const QString&, int)>& forma) {
        QStringList l;
        for (int i = 0; i < exportadas.size(); ++i)
            l << forma(exportadas[i], i + 1);
        return l;
    };
    auto seis = [](int k) { return QStringLiteral("%1").arg(k, 6, 10, QLatin1Char('0')); };
    auto crlf = [](const QStringList& l) { return F::Codifica(l); };
    const struct {
        const char* caso;
        QByteArray archivo;
    } formas[] = {
        {"código de barras de la unidad", crlf(cuentas([&](const QString& l, int k) {
             const QString u = unidad.value(l.mid(36, 6));
             return l.left(8) + (u.isEmpty() ? l.mid(8, 14) : u.rightJustified(14, QLatin1Char('0'))) + l.mid(22, 34)
                    + seis(k) + QStringLiteral("00000000");
         }))},
        {"sin unidades de venta", crlf(cuentas([&](const QString& l, int k) { return l.left(56) + seis(k); }))},
        {"unidades de venta en blanco",
         crlf(cuentas([&](const QString& l, int k) { return l.left(56) + seis(k) + QString(8, QLatin1Char(' ')); }))},
        {"un blanco al final", crlf(cuentas([&](const QString& l, int k) {
             return l.left(56) + seis(k) + QStringLiteral("00000000 ");
         }))},
        {"líneas recortadas",
         crlf(cuentas([&](const QString& l, int k) { return l.left(56) + QString::number(k); }))},
        {"fin de línea CR", [&] {
             QByteArray b;
             for (const QString& l : cuentas([&](const QString& l, int k) { return l.left(56) + seis(k) + QStringLiteral("00000000"); }))
                 b += F::Codifica({l}).chopped(2) + "\r";
             return b;
         }()},
        {"UTF-8 con marca", [&] {
             QByteArray b("\xEF\xBB\xBF");
             for (const QString& l : cuentas([&](const QString& l, int k) { return l.left(56) + seis(k) + QStringLiteral("00000000"); }))
                 b += l.toUtf8() + "\r\n";
             return b;
         }()},
    };
    for (const auto& forma : formas) {
        QFile f(ruta(F::NombreDetalle()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(forma.archivo);
        f.close();
        Despacho::Evento([&] { ventana->Inicializa(); });
        op->olvida();
        importa(ruta(F::NombreCabecera()));
        EXPECT_TRUE(mensaje(QStringLiteral("no se pudieron ubicar")).isEmpty())
            << forma.caso << ": " << mensaje(QStringLiteral("no se pudieron ubicar")).toStdString();
        MSFlexGrid& g = *ventana->MSFlexGrid1;
        QStringList contadas;
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, G::cTipo) == QLatin1String("A"))
                contadas << g.TextMatrix(r, G::cCantidad);
        EXPECT_EQ(contadas, QStringList({"1", "2", "3", "4", "5", "6"})) << forma.caso;
    }
}

TEST_F(ColectorVentana, FilasEmpatadasVuelvenACadaUnaAunqueLaBaseLasDevuelvaEnOtroOrden)
{
    // The screw of order 102X also in boxes: two rows of one article and
    // description, told apart only by their unit.
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
        "IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO) VALUES ('OC  ', '000100000102X', 9, 'PRV001', 'TORN-001', "
        "'Tornillo hexagonal 1/4\" x 2\" zincado', 'CAJ ', 'UN  ', 100, 3, 0);")));
    cargaOrdenes();
    auto filas = [&] {
        QStringList r;
        MSFlexGrid& g = *ventana->MSFlexGrid1;
        for (int f = 1; f < g.Rows(); ++f)
            if (g.TextMatrix(f, G::cTipo) == QLatin1String("A"))
                r << g.TextMatrix(f, G::cCodigo) + QLatin1Char('/') + g.TextMatrix(f, G::cUD);
        return r;
    };
    const QStringList exportadas = filas();
    exporta(ruta(QStringLiteral("x")));
    // The collector counts 1, 2, 3… in file order.
    QStringList lineas = detalle();
    ASSERT_EQ(lineas.size(), exportadas.size());
    for (int i = 0; i < lineas.size(); ++i)
        lineas[i] = lineas[i].left(56) + QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')) + QStringLiteral("00000000");
    Graba(ruta(F::NombreDetalle()), lineas);
    // An index added meanwhile makes the database give the tied rows in the other order.
    ASSERT_TRUE(ejecuta(QStringLiteral("CREATE INDEX IX_PRUEBA_EMPATE ON C_MV_CPTEINSUMOS (IDCOMPROBANTE, IDARTICULO, "
                                       "DESCRIPCION, IDUNIDAD DESC, NRO_SERIE, NRO_LOTE, IDUNIDADBASE, EQUIV_UDBASE)")));
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    // Each row gets the count of the line the export wrote for it.
    QHash<QString, QString> contada;
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    QString orden;
    for (int f = 1; f < g.Rows(); ++f) {
        if (g.TextMatrix(f, G::cTipo) == QLatin1String("CPTE"))
            orden = g.TextMatrix(f, G::cNumero);
        else
            contada.insert(orden + g.TextMatrix(f, G::cCodigo) + QLatin1Char('/') + g.TextMatrix(f, G::cUD),
                           g.TextMatrix(f, G::cCantidad));
    }
    ASSERT_EQ(contada.size(), exportadas.size());
    const QString o2 = QStringLiteral("000100000102X");
    int k = 0;
    for (int i = 0; i < exportadas.size(); ++i)
        if (exportadas[i].startsWith(QLatin1String("TORN-001/"))) {
            ++k;
            if (k > 1) {   // the second and third screw rows are order 102X's
                EXPECT_EQ(contada.value(o2 + exportadas[i]), QString::number(i + 1)) << exportadas[i].toStdString();
            }
        }
    EXPECT_EQ(k, 3);
}

TEST_F(ColectorVentana, ElLetreroDeLetraCambiadoNoCambiaLaOrden)
{
    cargaOrdenes();
    exporta(ruta(QStringLiteral("x")));
    cuenta({{QStringLiteral("000101/TORN-0"), QStringLiteral("000005")}});
    ventana->cboLetra->setText(QStringLiteral("C"));
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    EXPECT_TRUE(mensaje(QStringLiteral("no se pudieron ubicar")).isEmpty());
    EXPECT_EQ(ventana->MSFlexGrid1->TextMatrix(1, G::cNumero), QStringLiteral("000100000101X"));
    EXPECT_EQ(ventana->MSFlexGrid1->TextMatrix(fila(QStringLiteral("TORN-001")), G::cCantidad), QStringLiteral("5"));
}

// The articles' bar codes cannot be read: one box names the read's own error.
// A read of the export that fails (the articles' bar codes): one box, nothing marked, no line tied to a
// file row, no file written.
TEST_F(ColectorVentana, UnaLecturaQueFallaEnLaExportacionPreguntaUnaVez)
{
    // The articles' bar codes; the order lines the tie records.
    for (const char* tabla : {"V_MA_ARTICULOS", "C_MV_CPTEINSUMOS"}) {
        SCOPED_TRACE(tabla);
        const QString t = QString::fromLatin1(tabla);
        const bool lineas = t == QLatin1String("C_MV_CPTEINSUMOS");
        cargaOrdenes();
        ASSERT_TRUE(lineas ? rompeLectura(t, QStringLiteral("nro_lote"), QStringLiteral("1"))
                           : ejecuta(QStringLiteral("ALTER TABLE %1 RENAME TO %1_PRUEBA;"
                                                    "CREATE VIEW %1 AS SELECT * FROM %1_PRUEBA WHERE json('x') IS NOT NULL;")
                                         .arg(t)));
        op->olvida();
        op->respondeMsgBox(vb::vbYes);
        op->respondeArchivoGuardar(ruta(QStringLiteral("x")));
        op->respondeMsgBox(vb::vbAbort);
        emit ventana->cmdExportar->clicked();
        ASSERT_TRUE(lineas ? lecturaSana(t) : ejecuta(QStringLiteral("DROP VIEW %1; ALTER TABLE %1_PRUEBA RENAME TO %1;").arg(t)));
        EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
        const QStringList errores = op->mensajes().filter(QStringLiteral("Ha ocurrido"));
        ASSERT_EQ(errores.size(), 1) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        EXPECT_TRUE(errores.first().contains(kVistaRota)) << errores.first().toStdString();
        EXPECT_EQ(op->ultimoMensaje(), errores.first()) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(marcadas(), 0);
        EXPECT_TRUE(QDir(carpetaColector).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << QDir(carpetaColector).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(ColectorVentana, UnArchivoQueNoSeGrabaNoMarcaNada)
{
    cargaOrdenes();
    op->olvida();
    op->respondeMsgBox(vb::vbYes);
    op->respondeArchivoGuardar(ruta(QStringLiteral("no/existe/x.txt")));
    op->respondeMsgBox(vb::vbRetry);    // the error box: retry writes again…
    op->respondeMsgBox(vb::vbIgnore);   // …anything but retry leaves
    emit ventana->cmdExportar->clicked();
    EXPECT_EQ(op->mensajes().filter(QStringLiteral("No se pudieron grabar los archivos")).size(), 2)
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(mensaje(QStringLiteral("Se ha exportado")).isEmpty());
    EXPECT_EQ(marcadas(), 0);
    EXPECT_TRUE(ventana->cmdExportar->isEnabled());
    EXPECT_TRUE(ventana->frmBotones->isEnabled());
    EXPECT_TRUE(QDir(carpetaColector).entryList(QDir::Files).isEmpty());
}

TEST_F(ColectorVentana, UnaExportacionCortadaNuncaDejaUnaCabeceraNuevaConElDetalleViejo)
{
    struct Corte {};
    // The earlier pair written before the tie was, and with its own tie.
    for (const bool conAtadura : {false, true}) {
        prepara(conAtadura);
        const QMap<QString, QByteArray> ajenos = Contenido(carpetaColector);
        // The program stops after each step that changes the folder.
        for (int corte = 1; corte <= ParColector::Pasos; ++corte) {
            const std::string caso = std::to_string(corte) + (conAtadura ? " con atadura" : "");
            prepara(conAtadura);
            cargaOrdenes();
            ParColector::TrasPaso = [corte](int paso) {
                if (paso == corte)
                    throw Corte{};
            };
            EXPECT_THROW(exportaHastaElCorte(ruta(QStringLiteral("x"))), Corte) << caso;
            ParColector::TrasPaso = nullptr;
            // A header file only ever stands beside the detail file and the tie of its own export.
            if (QFile::exists(ruta(F::NombreCabecera()))) {
                const bool vieja = Lee(ruta(F::NombreCabecera())) == cabeceraVieja;
                EXPECT_EQ(vieja, Lee(ruta(F::NombreDetalle())) == detalleViejo) << caso;
                if (vieja)
                    EXPECT_EQ(QFile::exists(atadura()) ? Lee(atadura()) : QByteArray("(ninguna)"),
                              conAtadura ? atadaVieja() : QByteArray("(ninguna)"))
                        << caso;
                else
                    EXPECT_EQ(ajena(), QString()) << caso;
            }
            // Past the files, the lines were marked.
            EXPECT_EQ(marcadas(), corte > ParColector::PasosAntesDeMarcar ? 7 : 0) << caso;
            ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
            // The operator's files stay as they were.
            const QMap<QString, QByteArray> ahora = Contenido(carpetaColector);
            for (auto i = ajenos.begin(); i != ajenos.end(); ++i) {
                if (i.key() == F::NombreCabecera() || i.key() == F::NombreDetalle() || i.key() == AtaduraColector::Nombre())
                    continue;
                EXPECT_EQ(ahora.value(i.key(), "(none)"), i.value()) << caso << " " << i.key().toStdString();
            }

            // Run to its end, the next export leaves its own pair and tie and
            // removes only what the stopped one created.
            cargaOrdenes();
            exporta(ruta(QStringLiteral("x")));
            EXPECT_EQ(Lee(ruta(F::NombreCabecera())), QByteArray("000101-00\r\n000102-00\r\n")) << caso;
            EXPECT_EQ(detalle().size(), 6) << caso;
            EXPECT_EQ(marcadas(), 7) << caso;
            QMap<QString, QByteArray> esperado = ajenos;
            conSuPar(esperado);
            EXPECT_EQ(Contenido(carpetaColector), esperado) << caso;
            ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
        }
    }
}

// Another program replaces OCCABE.DAT with a byte-identical copy (a sync
// tool, a copy by hand) after an export stopped at each of its steps, or
// while it runs, before its marking. Where the folder's header was the
// export's own and its detail still is, no settling puts the earlier detail
// back beside that header: both stay as they are, the import reads nothing
// and the export writes nothing, and one box names the two files and says
// to remove the header. Once it is removed, the settling puts back a whole
// pair: the earlier one when the export's lines are not marked, the
// export's own when they are. A pair is never read mixed.
TEST_F(ColectorVentana, UnaCabeceraCopiadaNuncaDejaUnParMezclado)
{
    struct Corte {};
    const QString cab = ruta(F::NombreCabecera());
    const QString det = ruta(F::NombreDetalle());
    auto copia = [&] { CopiaSobreSiMismo(cab); };
    // The export's own pair, as a clean export writes it.
    prepara();
    cargaOrdenes();
    exporta(ruta(QStringLiteral("x")));
    const QByteArray nuevos[2] = {Lee(cab), Lee(det)};
    ASSERT_EQ(nuevos[0], QByteArray("000101-00\r\n000102-00\r\n"));
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
    // The earlier pair (written before the tie was), or the export's with its own tie.
    auto parEntero = [&] {
        const QByteArray a = Lee(cab);
        const QByteArray b = Lee(det);
        return (a == cabeceraVieja && b == detalleViejo && !QFile::exists(atadura()))
               || (a == nuevos[0] && b == nuevos[1] && ajena().isEmpty());
    };
    auto esperaEImporta = [&] {
        esperaOrdenes();
        importaCancelando();
    };
    const QString mezcla = QStringLiteral("dejó en la carpeta su ") + QDir::toNativeSeparators(det)
                           + QStringLiteral(", pero el ") + QDir::toNativeSeparators(cab)
                           + QStringLiteral(" no es el que ella grabó: otro programa lo cambió o lo puso allí. No se tocó "
                                            "ninguno de los dos");
    const QString quite = QStringLiteral("Quite de la carpeta ese ") + QDir::toNativeSeparators(cab)
                          + QStringLiteral(" (o cámbiele el nombre) y vuelva a intentarlo.");

    // 1 to 12: stopped after that step of its files; 0: replaced while the export runs, before its marking.
    for (int corte = 0; corte <= ParColector::Pasos; ++corte) {
        const std::string caso = std::to_string(corte);
        prepara();
        cargaOrdenes();
        op->olvida();
        if (corte == 0) {
            ExportacionColector::AntesDeMarcar = [&] { copia(); };
            exportaCancelando();
            ExportacionColector::AntesDeMarcar = nullptr;
            const QString caja = op->ultimoMensaje();
            EXPECT_TRUE(caja.contains(QStringLiteral("Otro programa cambió el OCCABE.DAT o el OCDETA.DAT de la carpeta ")
                                      + QDir::toNativeSeparators(carpetaColector)
                                      + QStringLiteral(" después de que se grabaron; no se hizo la exportación.")))
                << caso << " " << caja.toStdString();
            EXPECT_TRUE(caja.contains(QStringLiteral("Esta exportación ") + mezcla)) << caso << " " << caja.toStdString();
            EXPECT_TRUE(caja.contains(quite)) << caso << " " << caja.toStdString();
        } else {
            ParColector::TrasPaso = [corte](int paso) {
                if (paso == corte)
                    throw Corte{};
            };
            EXPECT_THROW(exportaHastaElCorte(ruta(QStringLiteral("x"))), Corte) << caso;
            ParColector::TrasPaso = nullptr;
            if (QFile::exists(cab))
                copia();
        }
        const bool marcada = corte > ParColector::PasosAntesDeMarcar;
        EXPECT_EQ(marcadas(), marcada ? 7 : 0) << caso;
        // The header was the export's own (placed at step 7, its mark gone at 12), and its detail still is.
        const bool propia = corte == 0 || (corte >= 7 && corte < ParColector::Pasos);
        const QMap<QString, QByteArray> copiada = Contenido(carpetaColector);

        esperaEImporta();
        if (propia) {
            const QString caja = op->ultimoMensaje();
            EXPECT_TRUE(caja.contains(QStringLiteral("Una exportación que no terminó ") + mezcla))
                << caso << " " << caja.toStdString();
            EXPECT_TRUE(caja.contains(quite)) << caso << " " << caja.toStdString();
            EXPECT_TRUE(caja.endsWith(QStringLiteral("Importación Cancelada."))) << caso << " " << caja.toStdString();
            EXPECT_EQ(ventana->MSFlexGrid1->Rows(), 2) << caso;
            EXPECT_EQ(Contenido(carpetaColector), copiada) << caso;
            // The export's settling says the same and writes nothing (inside its event, as the export runs it).
            {
                LecturasDeAccion lecturas;
                BloqueoColector bloqueo(carpetaColector);
                ASSERT_EQ(bloqueo.Toma().estado, BloqueoColector::Estado::Tomada) << caso;
                ParColector par(carpetaColector, bloqueo);
                const ParColector::Resultado r =
                    par.Pone(nuevos[0], nuevos[1], "atadura", "velmora exportacion\n", &ExportacionColector::Juzga);
                EXPECT_FALSE(r.puesto) << caso;
                EXPECT_TRUE(r.error.contains(mezcla)) << caso << " " << r.error.toStdString();
                EXPECT_TRUE(r.error.endsWith(QStringLiteral("No se grabó nada."))) << caso << " " << r.error.toStdString();
            }
            EXPECT_EQ(Contenido(carpetaColector), copiada) << caso;
            // As the box says; then a whole pair: the export's when its lines are marked.
            ASSERT_TRUE(QFile::remove(cab)) << caso;
            esperaEImporta();
            EXPECT_EQ(Lee(cab), marcada ? nuevos[0] : cabeceraVieja) << caso;
            EXPECT_EQ(Lee(det), marcada ? nuevos[1] : detalleViejo) << caso;
            EXPECT_EQ(marcadas(), marcada ? 7 : 0) << caso;
        }
        // Whatever was read or put back is one pair.
        EXPECT_TRUE(parEntero()) << caso << " " << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(propios(), QStringList()) << caso;
        ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
    }
}

TEST_F(ColectorVentana, UnDiscoQueFallaNoMarcaNadaYDejaLaCarpetaComoEstaba)
{
    using Llamada = ArchivoEnDisco::Llamada;
    const struct {
        int numero;
        QString motivo;
    } errores[] = {{ENOSPC, QStringLiteral("no queda espacio en el disco")},
                   {EIO, QStringLiteral("error de entrada/salida del disco")}};
    // What a failing call leaves: the folder could not be held, the export
    // failed and was undone, or it went through (a sign of life, anything
    // once the lines are marked: the next holder settles what is left).
    enum class Fin { Reserva, Falla, Hecha };
    // A folder holding the previous exchange (with its tie, or from before the tie) and the operator's
    // files, and an empty one.
    for (const char* const inicio : {"anterior", "anterior con atadura", "vacia"}) {
        const bool conAnterior = std::strcmp(inicio, "vacia") != 0;
        auto inicial = [&] {
            prepara(std::strcmp(inicio, "anterior con atadura") == 0);
            if (!conAnterior)
                for (const QString& n : QDir(carpetaColector).entryList(QDir::Files))
                    QFile::remove(ruta(n));
            return Contenido(carpetaColector);
        };
        // The disk calls of an export that succeeds.
        inicial();
        cargaOrdenes();
        QList<std::pair<Llamada, QString>> llamadas;
        qsizetype entrega = -1;   // the calls before the marking: past them the new pair is the folder's
        {
            Disco disco;
            ExportacionColector::AntesDeMarcar = [&] { entrega = disco.llamadas.size(); };
            exporta(ruta(QStringLiteral("x")));
            ExportacionColector::AntesDeMarcar = nullptr;
            llamadas = disco.llamadas;
        }
        ASSERT_GE(llamadas.size(), 25);
        ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
        ASSERT_GT(entrega, 0);

        // Each call in turn fails once.
        for (const auto& e : errores)
            for (int n = 1; n <= llamadas.size(); ++n) {
                const auto [llamada, rutaLlamada] = llamadas[n - 1];
                const std::string caso = std::string(inicio) + " " + std::to_string(e.numero) + " "
                                         + std::to_string(n) + " " + std::to_string(int(llamada)) + " "
                                         + rutaLlamada.toStdString();
                const bool reserva = rutaLlamada.endsWith(QStringLiteral("~velmora-en-uso~"))
                                     || rutaLlamada.contains(QStringLiteral("~velmora-toma-"));
                const Fin fin = llamada == Llamada::Tocar || n > entrega || (llamada == Llamada::Borrar && reserva)
                                    ? Fin::Hecha
                                : reserva ? Fin::Reserva
                                          : Fin::Falla;
                const QMap<QString, QByteArray> antes = inicial();
                cargaOrdenes();
                op->olvida();
                op->respondeMsgBox(vb::vbYes);
                op->respondeArchivoGuardar(ruta(QStringLiteral("x")));
                op->respondeMsgBox(vb::vbCancel);
                {
                    Disco disco = Disco::Una(n, e.numero);
                    emit ventana->cmdExportar->clicked();
                }
                if (fin == Fin::Hecha) {
                    EXPECT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty()) << caso;
                    EXPECT_EQ(detalle().size(), 6) << caso;
                    EXPECT_EQ(marcadas(), 7) << caso;
                    // What could not be removed the next export removes, and nothing else.
                    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
                    cargaOrdenes();
                    exporta(ruta(QStringLiteral("x")));
                    QMap<QString, QByteArray> esperado = antes;
                    conSuPar(esperado);
                    EXPECT_EQ(esperado.value(F::NombreCabecera()), QByteArray("000101-00\r\n000102-00\r\n")) << caso;
                    EXPECT_EQ(Contenido(carpetaColector), esperado) << caso;
                    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
                    continue;
                }
                // One error box naming the file (or folder) and the reason; nothing marked, the folder as it was.
                const QString error = mensaje(QStringLiteral("No se pudieron grabar los archivos de la Colectora."));
                QString nombrado;
                if (fin == Fin::Reserva)
                    nombrado = QStringLiteral("No se pudo reservar la carpeta ")
                               + QDir::toNativeSeparators(carpetaColector) + QStringLiteral(" para la exportación: ");
                else if (rutaLlamada == carpetaColector)
                    nombrado = QStringLiteral("No se pudo asegurar en el disco la carpeta ")
                               + QDir::toNativeSeparators(carpetaColector) + QStringLiteral(": ");
                else {
                    // The tie's files are named by the tie's name, the header's and the mark's by the header's.
                    const QString archivo = QFileInfo(rutaLlamada).fileName();
                    nombrado = QDir::toNativeSeparators(ruta(archivo.startsWith(AtaduraColector::Nombre())
                                                                 ? AtaduraColector::Nombre()
                                                             : archivo.startsWith(F::NombreCabecera())
                                                                 ? F::NombreCabecera()
                                                                 : F::NombreDetalle()))
                               + QStringLiteral(": ");
                }
                EXPECT_TRUE(error.contains(nombrado + e.motivo + QLatin1Char('.'))) << caso << " " << error.toStdString();
                EXPECT_TRUE(error.contains(QStringLiteral("La carpeta quedó como estaba."))) << caso;
                EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::MsgBox).last().estilo,
                          vb::vbRetryCancel | vb::vbCritical)
                    << caso;
                EXPECT_TRUE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty()) << caso;
                EXPECT_EQ(marcadas(), 0) << caso;
                EXPECT_EQ(Contenido(carpetaColector), antes) << caso;
                EXPECT_TRUE(ventana->cmdExportar->isEnabled()) << caso;
                EXPECT_TRUE(ventana->frmBotones->isEnabled()) << caso;
            }
    }

    // EIO once on the first write, and Retry: the files are written whole.
    const QMap<QString, QByteArray> antes = [&] {
        prepara();
        return Contenido(carpetaColector);
    }();
    cargaOrdenes();
    op->olvida();
    op->respondeMsgBox(vb::vbYes);
    op->respondeArchivoGuardar(ruta(QStringLiteral("x")));
    op->respondeMsgBox(vb::vbRetry);
    {
        Disco disco([escrituras = 0](int, Llamada l, const QString&) mutable {
            return l == Llamada::Escribir && ++escrituras == 1 ? EIO : 0;
        });
        emit ventana->cmdExportar->clicked();
    }
    EXPECT_EQ(op->mensajes().filter(QStringLiteral("No se pudieron grabar")).size(), 1);
    EXPECT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty());
    EXPECT_EQ(Lee(ruta(F::NombreCabecera())), QByteArray("000101-00\r\n000102-00\r\n"));
    EXPECT_EQ(detalle().size(), 6);
    EXPECT_EQ(marcadas(), 7);
    QMap<QString, QByteArray> esperado = antes;
    conSuPar(esperado);
    EXPECT_EQ(Contenido(carpetaColector), esperado);
}

TEST_F(ColectorVentana, UnParAnteriorQueNoSePuedeDevolverSeDiceDondeQuedo)
{
    // Every call that gives a file the detail file's name fails: the new one
    // cannot be put in place, nor the old one back; Reintentar meets the same.
    prepara();
    cargaOrdenes();
    op->olvida();
    op->respondeMsgBox(vb::vbYes);
    op->respondeArchivoGuardar(ruta(QStringLiteral("x")));
    op->respondeMsgBox(vb::vbRetry);
    op->respondeMsgBox(vb::vbCancel);
    {
        Disco disco([&](int, ArchivoEnDisco::Llamada l, const QString& r) {
            return (l == ArchivoEnDisco::Llamada::Renombrar || l == ArchivoEnDisco::Llamada::Enlazar)
                           && r == ruta(F::NombreDetalle())
                       ? EIO
                       : 0;
        });
        emit ventana->cmdExportar->clicked();
    }
    // The names the export set the earlier pair aside under, its own.
    auto apartado = [&](const QString& nombre) {
        const QStringList n = QDir(carpetaColector)
                                  .entryList({nombre + QStringLiteral(".~velmora-anterior-*~")}, QDir::Files | QDir::Hidden);
        return n.size() == 1 ? ruta(n.first()) : QStringLiteral("(%1)").arg(n.size());
    };
    const QString apartadoCab = apartado(F::NombreCabecera());
    const QString apartadoDet = apartado(F::NombreDetalle());
    const QStringList errores = op->mensajes().filter(QStringLiteral("No se pudieron grabar los archivos de la Colectora."));
    ASSERT_EQ(errores.size(), 2) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    const QString error = errores.first();
    EXPECT_TRUE(error.contains(QStringLiteral("No se pudo reemplazar el archivo ")
                               + QDir::toNativeSeparators(ruta(F::NombreDetalle()))
                               + QStringLiteral(": error de entrada/salida del disco.")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Los archivos anteriores quedaron como ")
                               + QDir::toNativeSeparators(apartadoDet) + QStringLiteral(" y ")
                               + QDir::toNativeSeparators(apartadoCab)))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("En la carpeta no hay OCCABE.DAT ni OCDETA.DAT."))) << error.toStdString();
    // Reintentar keeps the earlier pair, the only copy, and says where it is.
    const QString otra = errores.last();
    EXPECT_FALSE(otra.contains(QStringLiteral("quedó como estaba"))) << otra.toStdString();
    EXPECT_TRUE(otra.contains(QStringLiteral("Una exportación que no terminó dejó los archivos anteriores como ")
                              + QDir::toNativeSeparators(apartadoDet) + QStringLiteral(" y ")
                              + QDir::toNativeSeparators(apartadoCab)
                              + QStringLiteral(", que no pudieron volver a sus nombres (")
                              + QDir::toNativeSeparators(ruta(F::NombreDetalle()))
                              + QStringLiteral(": error de entrada/salida del disco). En la carpeta no hay OCCABE.DAT "
                                               "ni OCDETA.DAT.")))
        << otra.toStdString();
    EXPECT_EQ(marcadas(), 0);
    // No header beside a detail file that is not its own.
    EXPECT_FALSE(QFile::exists(ruta(F::NombreCabecera())));
    EXPECT_EQ(Lee(apartadoCab), cabeceraVieja);
    EXPECT_EQ(Lee(apartadoDet), detalleViejo);

    // The disk mended, the import finds the earlier pair first and reads it
    // under its own names.
    esperaOrdenes();
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    EXPECT_TRUE(op->ultimoMensaje().contains(QStringLiteral("Se han leido los archivos: ")))
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(op->ultimoMensaje().contains(QStringLiteral("Se devolvieron a sus nombres ")
                                             + QDir::toNativeSeparators(ruta(F::NombreDetalle())) + QStringLiteral(" y ")
                                             + QDir::toNativeSeparators(ruta(F::NombreCabecera()))))
        << op->ultimoMensaje().toStdString();
    EXPECT_EQ(Lee(ruta(F::NombreCabecera())), cabeceraVieja);
    EXPECT_EQ(Lee(ruta(F::NombreDetalle())), detalleViejo);
    EXPECT_FALSE(QFile::exists(apartadoCab));
    EXPECT_FALSE(QFile::exists(apartadoDet));
}

// A file of the export that another program took from a folder that is
// there is not told as a folder that does not exist.
TEST_F(ColectorVentana, UnArchivoQueOtroProgramaQuitoNoEsUnaCarpetaQueNoExiste)
{
    prepara();
    const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
    cargaOrdenes();
    op->olvida();
    op->respondeMsgBox(vb::vbYes);
    op->respondeArchivoGuardar(ruta(QStringLiteral("x")));
    op->respondeMsgBox(vb::vbCancel);
    {
        Disco disco([&](int, ArchivoEnDisco::Llamada l, const QString& r) {
            return l == ArchivoEnDisco::Llamada::Enlazar && r == ruta(F::NombreDetalle()) ? ENOENT : 0;
        });
        emit ventana->cmdExportar->clicked();
    }
    const QString error = mensaje(QStringLiteral("No se pudieron grabar los archivos de la Colectora."));
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(ruta(F::NombreDetalle()))
                               + QStringLiteral(": otro programa quitó de la carpeta un archivo de esta exportación.")))
        << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("la carpeta no existe"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("La carpeta quedó como estaba."))) << error.toStdString();
    EXPECT_EQ(Contenido(carpetaColector), antes);
    EXPECT_EQ(marcadas(), 0);
}

TEST_F(ColectorVentana, LosArchivosDelOperadorQuedanComoEstaban)
{
    prepara();
    const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
    cargaOrdenes();
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    QMap<QString, QByteArray> esperado = antes;
    conSuPar(esperado);
    EXPECT_EQ(esperado.value(F::NombreCabecera()), QByteArray("000101-00\r\n000102-00\r\n"));
    EXPECT_EQ(Contenido(carpetaColector), esperado);
    EXPECT_EQ(detalle().size(), 6);
    // The export says which names in other letter case stand beside its files.
    EXPECT_TRUE(op->ultimoMensaje().endsWith(
        QStringLiteral("\r\nEn la carpeta también están Occabe.dat, ocdeta.DAT, con el mismo nombre en otras "
                       "mayúsculas y minúsculas: la Colectora podría leerlos en lugar de los exportados; bórrelos o "
                       "cámbieles el nombre.\r\nExportación Finalizada.")))
        << op->ultimoMensaje().toStdString();
}

TEST_F(ColectorVentana, UnDetalleQueLaImportacionRechazariaNoSeExporta)
{
    prepara();
    const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
    cargaOrdenes();
    // One line more than the import's limit holds (72 bytes a line).
    const int lineas = int(F::TamanoMaximo / (F::AnchoDetalle + 2)) + 1;
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    const int modelo = fila(QStringLiteral("TORN-001"));
    ASSERT_GT(modelo, 0);
    int articulos = 0;
    for (int r = 1; r < g.Rows(); ++r)
        articulos += g.TextMatrix(r, G::cTipo) == QStringLiteral("A") ? 1 : 0;
    g.setRedraw(false);
    const int desde = g.Rows();
    g.setRows(desde + lineas - articulos);
    for (int r = desde; r < g.Rows(); ++r)
        for (const int col : {G::cTipo, G::cCodigo, G::cDescripcion, G::cPedido, G::cCantUdVta})
            g.setTextMatrix(r, col, g.TextMatrix(modelo, col));
    g.setRedraw(true);
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("El archivo ") + QDir::toNativeSeparators(ruta(F::NombreDetalle()))
                                       + QStringLiteral(" ocuparía 16.777.224 bytes (233.017 líneas), más de los "
                                                        "16.777.216 que puede leer la importación de la Colectora.\r\n"
                                                        "Exporte menos Órdenes de Compra por vez.\r\n"
                                                        "Exportación Cancelada."));
    EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::MsgBox).last().estilo, vb::vbExclamation);
    EXPECT_EQ(marcadas(), 0);
    EXPECT_EQ(Contenido(carpetaColector), antes);
    EXPECT_TRUE(ventana->cmdExportar->isEnabled());
    EXPECT_TRUE(ventana->frmBotones->isEnabled());
}

// A marking the database refuses: the export was not made, and the box says
// so and why; the earlier pair is back under its own names, nothing marked.
TEST_F(ColectorVentana, UnLoteDeMarcasFallidoSeDeshace)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("CREATE TRIGGER TR_PRUEBA BEFORE UPDATE OF CONTROLADOPOR ON C_MV_CPTEINSUMOS "
                                       "WHEN NEW.IDARTICULO LIKE 'CLAV%' BEGIN SELECT RAISE(ABORT, 'marca rechazada'); END;")));
    for (const bool conAnterior : {true, false}) {
        const std::string caso = conAnterior ? "con par anterior" : "carpeta vacía";
        prepara();
        if (!conAnterior)
            for (const QString& n : QDir(carpetaColector).entryList(QDir::Files))
                QFile::remove(ruta(n));
        const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
        cargaOrdenes();
        // A depot typed with an apostrophe travels quoted.
        escribe("IdDeposito", QStringLiteral("D'1"));
        op->olvida();
        exporta(ruta(QStringLiteral("x")));
        EXPECT_TRUE(ventana->mError) << caso;
        // One box: the export was not made, the provider's description, what the folder holds.
        ASSERT_EQ(op->mensajes().size(), 2) << caso << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        const QString error = op->mensajes().last();
        EXPECT_TRUE(error.startsWith(QStringLiteral("No se hizo la exportación: la base de datos no marcó las líneas de "
                                                    "las Órdenes de Compra (")))
            << caso << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("marca rechazada"))) << caso << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("La carpeta quedó como estaba."))) << caso << error.toStdString();
        EXPECT_TRUE(error.endsWith(QStringLiteral("Ninguna línea de las Órdenes de Compra se marcó EN COLECTORA.")))
            << caso << error.toStdString();
        EXPECT_TRUE(mensaje(QStringLiteral("Se ha exportado")).isEmpty()) << caso;
        EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::MsgBox).last().titulo, QStringLiteral("Aviso al operador"));
        EXPECT_EQ(marcadas(), 0) << caso;
        EXPECT_EQ(Contenido(carpetaColector), antes) << caso;
        EXPECT_TRUE(ventana->cmdExportar->isEnabled()) << caso;
        EXPECT_GT(valor(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR WHERE PROCESO LIKE 'VELMORA - EXPORTAR (ERROR:%'")).toInt(), 0);
    }

    ASSERT_TRUE(ejecuta(QStringLiteral("DROP TRIGGER TR_PRUEBA")));
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE CONTROLADOPOR = 'EN COLECTORA|%1-%2|D''1'")
                        .arg(ventana->cboSuc->Text(), ventana->cboLetra->Text()))
                  .toInt(),
              7)
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
}

// The database skips lines of the marking without an error (a trigger that
// ignores the update): the export counts, inside its transaction, the lines
// it marked, and fewer than it wrote is a failed marking: rolled back, the
// export undone naming the orders left unmarked, the earlier pair back.
TEST_F(ColectorVentana, UnaMarcaQueLaBaseSaltaSinErrorSeDeshace)
{
    const struct {
        const char* cuando;
        const char* ordenes;
    } casos[] = {{"1", "las Órdenes de Compra 000100000101X, 000100000102X"},
                 {"NEW.IDCOMPROBANTE = '000100000102X'", "la Orden de Compra 000100000102X"},
                 {"NEW.IDARTICULO LIKE 'CLAV%'", "la Orden de Compra 000100000101X"}};
    for (const auto& c : casos) {
        const std::string caso = c.cuando;
        ASSERT_TRUE(ejecuta(QStringLiteral("CREATE TRIGGER TR_SALTA BEFORE UPDATE OF CONTROLADOPOR ON C_MV_CPTEINSUMOS "
                                           "WHEN %1 BEGIN SELECT RAISE(IGNORE); END;")
                                .arg(QString::fromUtf8(c.cuando))));
        prepara();
        const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
        cargaOrdenes();
        op->olvida();
        exporta(ruta(QStringLiteral("x")));
        ASSERT_TRUE(ejecuta(QStringLiteral("DROP TRIGGER TR_SALTA")));
        const QString error = op->ultimoMensaje();
        EXPECT_TRUE(error.startsWith(QStringLiteral("No se hizo la exportación: la base de datos no marcó las líneas de "
                                                    "las Órdenes de Compra (el lote no dio error, pero dejó sin marcar "
                                                    "líneas de ")
                                     + QString::fromUtf8(c.ordenes) + QStringLiteral(").\r\nLa carpeta quedó como estaba.")))
            << caso << " " << error.toStdString();
        EXPECT_TRUE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty()) << caso;
        EXPECT_TRUE(ventana->mError) << caso;
        EXPECT_EQ(marcadas(), 0) << caso;
        EXPECT_EQ(Contenido(carpetaColector), antes) << caso;
        EXPECT_GT(valor(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR WHERE PROCESO LIKE 'VELMORA - EXPORTAR (ERROR:el lote "
                                       "no dio error%'"))
                      .toInt(),
                  0)
            << caso;
    }
}

// The release of an order from the collector, by each of its roads: the collector list's untick,
// the order view's button and the export's offer for orders left held. The database skipping the
// release without an error (a trigger that ignores the update of every line, or of half of them)
// or another program holding it all along: the order stays held whole, its tick and its view say
// so, and one box tells which order, that the database did not take the release and what to do;
// never told as released. Left at the lock's box, that box is the only one.
TEST_F(ColectorVentana, UnaLiberacionQueLaBaseNoTomaEnteraNoSeDaPorHecha)
{
    enum class Base { Toma, SaltaTodas, SaltaLaMitad, BloqueadaCancelar, BloqueadaHastaElTope };
    const struct {
        Camino camino;
        const char* nombre;
    } caminos[] = {{Camino::Lista, "la lista"}, {Camino::Vista, "la vista"}, {Camino::Oferta, "la oferta"}};
    const struct {
        Base base;
        const char* nombre;
        const char* cuando;   // the trigger's condition
    } bases[] = {{Base::Toma, "la toma", nullptr},
                 {Base::SaltaTodas, "salta todas", "NEW.CONTROLADOPOR = ''"},
                 {Base::SaltaLaMitad, "salta la mitad", "NEW.CONTROLADOPOR = '' AND OLD.SECUENCIA % 2 = 0"},
                 {Base::BloqueadaCancelar, "bloqueada, Cancelar", nullptr},
                 {Base::BloqueadaHastaElTope, "bloqueada hasta el tope", nullptr}};
    auto retenidas = [&](const char* orden) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '%1' AND CONTROLADOPOR "
                                    "LIKE 'EN COLECTORA|%'")
                         .arg(QString::fromLatin1(orden)))
            .toInt();
    };
    const QString kBloqueada = QStringLiteral("otro programa lo tiene bloqueado");   // the lock's box
    const QString pregunta = QStringLiteral("¿Confirma?");
    const QString oferta = QStringLiteral("¿Las quita del colector ahora?");
    for (const auto& c : caminos)
        for (const auto& b : bases) {
            SCOPED_TRACE(std::string(c.nombre) + ", la base " + b.nombre);
            const bool bloqueada = b.base == Base::BloqueadaCancelar || b.base == Base::BloqueadaHastaElTope;
            const bool toma = b.base == Base::Toma;
            prepara();
            cargaOrdenes();
            ASSERT_FALSE(HasFatalFailure());
            if (b.cuando)
                ASSERT_TRUE(ejecuta(QStringLiteral("CREATE TRIGGER TR_SALTA BEFORE UPDATE OF CONTROLADOPOR ON "
                                                   "C_MV_CPTEINSUMOS WHEN %1 BEGIN SELECT RAISE(IGNORE); END;")
                                        .arg(QString::fromLatin1(b.cuando))));
            const ConAccion conAccion(op);
            OperadorConAccion* accion = conAccion.accion;
            // Another program takes the database as the storekeeper confirms the release, and holds it.
            std::unique_ptr<BloqueoEnSentencia> bloqueo;
            int cajasDeBloqueo = 0;
            qsizetype trasLaPregunta = -1;   // the boxes up to the release's confirmation
            accion->alMostrar = [&](const QString& texto) {
                if (texto.contains(kBloqueada)) {
                    ++cajasDeBloqueo;
                    accion->respondeMsgBox(b.base == Base::BloqueadaCancelar ? vb::vbCancel
                                           : cajasDeBloqueo % DB_Dll::ReintentosDeBloqueo == 0 ? vb::vbOK
                                                                                                : vb::vbRetry);
                    return;
                }
                if (texto.endsWith(pregunta) || texto.endsWith(oferta + QStringLiteral(" Volverán a quedar pendientes "
                                                                                        "de recepción."))) {
                    trasLaPregunta = accion->mensajes().size() + 1;
                    if (bloqueada)
                        bloqueo = std::make_unique<BloqueoEnSentencia>(ModGlobal::gDB().gCnn, rutaBase(), 1);
                }
            };
            std::unique_ptr<FrmOcView> vista;
            bool enColector = false;
            ASSERT_NO_FATAL_FAILURE(liberaPor(c.camino, vista, enColector, 7));
            if (c.camino != Camino::Oferta) {
                EXPECT_EQ(enColector, !toma);
            }
            if (bloqueo)
                bloqueo->libera();
            const QStringList dicho = accion->mensajes();
            const std::string todo = dicho.join(QStringLiteral(" / ")).toStdString();
            ASSERT_GT(trasLaPregunta, 0) << todo;
            const QStringList tras = dicho.mid(trasLaPregunta);
            QStringList propios;   // the boxes after the confirmation but the lock's
            for (const QString& t : tras)
                if (!t.contains(kBloqueada))
                    propios << t;
            // Held whole, or released whole.
            EXPECT_EQ(retenidas("000100000101X"), toma ? 0 : 4) << todo;
            if (c.camino == Camino::Oferta)
                EXPECT_EQ(retenidas("000100000102X"), toma ? 0 : 3) << todo;
            EXPECT_EQ(cajasDeBloqueo > 0, bloqueada) << todo;
            const QString noTomada = b.base == Base::SaltaLaMitad
                                         ? QStringLiteral("la base de datos no tomó la liberación: no dio error, pero dejó "
                                                          "2 de sus 4 líneas en el colector")
                                         : QStringLiteral("la base de datos no tomó la liberación: no dio error, pero dejó "
                                                          "sus 4 líneas en el colector");
            if (c.camino == Camino::Oferta) {
                ASSERT_EQ(propios.size(), 1) << todo;
                if (toma)
                    EXPECT_EQ(propios[0], QStringLiteral("Se quitaron del colector las Órdenes de Compra 000100000101X, "
                                                         "000100000102X."));
                else if (bloqueada)
                    EXPECT_TRUE(propios[0].startsWith(
                        QStringLiteral("No se pudieron quitar del colector: 000100000101X (otro programa tiene bloqueada "
                                       "la base de datos); 000100000102X (otro programa tiene bloqueada la base de "
                                       "datos). Siguen enteras en el colector")))
                        << todo;
                else
                    EXPECT_TRUE(propios[0].startsWith(QStringLiteral("No se pudieron quitar del colector: 000100000101X (")
                                                      + noTomada + QStringLiteral("); 000100000102X (")
                                                      + (b.base == Base::SaltaLaMitad
                                                             ? QStringLiteral("la base de datos no tomó la liberación: no "
                                                                              "dio error, pero dejó 1 de sus 3 líneas en el "
                                                                              "colector")
                                                             : QStringLiteral("la base de datos no tomó la liberación: no "
                                                                              "dio error, pero dejó sus 3 líneas en el "
                                                                              "colector"))
                                                      + QStringLiteral("). Siguen enteras en el colector")))
                        << todo;
            } else if (toma) {
                EXPECT_EQ(propios, c.camino == Camino::Vista ? QStringList{QStringLiteral("Proceso finalizado con éxito.")}
                                                             : QStringList{})
                    << todo;
            } else if (bloqueada) {
                EXPECT_TRUE(propios.isEmpty()) << todo;
            } else {
                ASSERT_EQ(propios.size(), 1) << todo;
                const QString motivo = noTomada.left(1).toUpper() + noTomada.mid(1);
                EXPECT_EQ(propios[0], QStringLiteral("No se pudo quitar la OC 000100000101X del colector.\r\n") + motivo
                                          + QStringLiteral(".\r\nNada quedó a medias: la OC sigue entera en el colector. "
                                                           "Avise al administrador de la base de datos: algo en ella (un "
                                                           "desencadenador de la tabla C_MV_CPTEINSUMOS, por ejemplo) "
                                                           "impide quitarla."));
            }
            vista.reset();
            if (b.cuando)
                ASSERT_TRUE(ejecuta(QStringLiteral("DROP TRIGGER TR_SALTA")));
            ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
        }
}

// Another workstation changes the lines of an exported order after the
// detail was loaded: before Exportar is pressed, or with the files in place
// right before the marking. A line added (of an article of the grid, in
// another unit, a copy in a group, of an article the order did not hold),
// deleted, its quantity, received quantity, lot, article or group changed,
// or split in two. The marking is checked, inside its transaction, against
// what the grid's rows stood for at the load: rolled back as a failed
// marking naming the order and saying to load the detail again, nothing
// marked, the earlier pair back byte for byte. Loaded again, the same
// export marks every line of the orders as they now stand.
TEST_F(ColectorVentana, LasLineasQueOtroPuestoCambiaTrasLaCargaNoSeDanPorMarcadas)
{
    const QString columnas = QStringLiteral("TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
                                            "IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO");
    // A copy of a line of 101X as another SECUENCIA, with its quantity.
    auto copia = [&](int secuencia, const QString& cantidad) {
        return QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (") + columnas
               + QStringLiteral(") SELECT TC, IDCOMPROBANTE, 9, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, "
                                "EQUIV_UDBASE, ")
               + cantidad
               + QStringLiteral(", RECEPCIONADO FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000101X' AND "
                                "SECUENCIA = %1")
                     .arg(secuencia);
    };
    const QString agrega = QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (") + columnas
                           + QStringLiteral(") VALUES ('OC  ', '000100000101X', 9, 'PRV001', ");
    const struct {
        const char* nombre;
        QString sentencia;
        const char* orden;
        bool recarga;   // loaded again, the export is made
    } casos[] = {
        {"agregada en cajas",
         agrega + QStringLiteral("'TORN-001', 'Tornillo hexagonal 1/4\" x 2\" zincado', 'CAJ ', 'UN  ', 100, 3, 0)"),
         "000100000101X", true},
        {"copia en su grupo", copia(1, QStringLiteral("CANTIDAD")), "000100000101X", true},
        {"agregada de otro artículo de la grilla",
         agrega + QStringLiteral("'GUAN-010', 'Guante de trabajo nitrilo', 'UN  ', 'UN  ', 1, 5, 0)"), "000100000101X",
         true},
        {"agregada de un artículo que no tenía",
         agrega + QStringLiteral("'PINT-020', 'Pintura látex interior blanca 20 L', 'UN  ', 'UN  ', 1, 2, 0)"),
         "000100000101X", true},
        {"borrada de un grupo de dos",
         QStringLiteral("DELETE FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000102X' AND SECUENCIA = 2"),
         "000100000102X", true},
        {"otro artículo",
         QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET IDARTICULO = 'PINT-020' WHERE IDCOMPROBANTE = '000100000102X' AND "
                        "SECUENCIA = 2"),
         "000100000102X", true},
        {"un lote nuevo",
         QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET NRO_LOTE = 'L-77' WHERE IDCOMPROBANTE = '000100000101X' AND "
                        "SECUENCIA = 1"),
         "000100000101X", false},
        {"un lote a una de dos",
         QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET NRO_LOTE = 'L-78' WHERE IDCOMPROBANTE = '000100000102X' AND "
                        "SECUENCIA = 2"),
         "000100000102X", false},
        {"otro grupo",
         QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET DESCRIPCION = 'Tornillo hexagonal 1/4 x 2 pulgadas' WHERE "
                        "IDCOMPROBANTE = '000100000102X' AND SECUENCIA = 2"),
         "000100000102X", true},
        {"la cantidad pedida",
         QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CANTIDAD = 120 WHERE IDCOMPROBANTE = '000100000101X' AND "
                        "SECUENCIA = 1"),
         "000100000101X", true},
        {"lo recibido",
         QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET RECEPCIONADO = 30 WHERE IDCOMPROBANTE = '000100000101X' AND "
                        "SECUENCIA = 1"),
         "000100000101X", true},
        {"partida en dos",
         QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CANTIDAD = 60 WHERE IDCOMPROBANTE = '000100000101X' AND "
                        "SECUENCIA = 1; ")
             + copia(1, QStringLiteral("40")),
         "000100000101X", true}};
    ASSERT_TRUE(ejecuta(QStringLiteral("CREATE TABLE LINEAS_ANTES AS SELECT * FROM C_MV_CPTEINSUMOS")));
    auto lineas = [&] {
        return valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE IN ('000100000101X', "
                                    "'000100000102X')"))
            .toInt();
    };
    for (const auto& c : casos)
        for (const bool trasLaCarga : {true, false}) {
            const std::string caso = std::string(c.nombre) + (trasLaCarga ? ", tras la carga" : ", antes de marcar");
            prepara();
            const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
            cargaOrdenes();
            // Another connection (the embedded database takes no other writer
            // while the marking's transaction is open).
            bool cambiada = false;
            if (trasLaCarga)
                cambiada = ejecuta(c.sentencia);
            else
                ExportacionColector::AntesDeMarcar = [&] { cambiada = ejecuta(c.sentencia); };
            op->olvida();
            exporta(ruta(QStringLiteral("x")));
            ExportacionColector::AntesDeMarcar = nullptr;
            ASSERT_TRUE(cambiada) << caso;
            EXPECT_TRUE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty()) << caso;
            const QString error = op->ultimoMensaje();
            EXPECT_EQ(error, QStringLiteral("No se hizo la exportación: la base de datos no marcó las líneas de las "
                                            "Órdenes de Compra (otro puesto cambió, borró o agregó líneas de la Orden "
                                            "de Compra ")
                                 + QString::fromUtf8(c.orden)
                                 + QStringLiteral(" después de que se cargó el detalle: vuelva a cargar el detalle y a "
                                                  "exportar).\r\nLa carpeta quedó como estaba.\r\nNinguna línea de "
                                                  "las Órdenes de Compra se marcó EN COLECTORA."))
                << caso << " " << error.toStdString();
            EXPECT_TRUE(ventana->mError) << caso;
            EXPECT_EQ(marcadas(), 0) << caso;
            EXPECT_EQ(Contenido(carpetaColector), antes) << caso;
            if (c.recarga && trasLaCarga) {
                // Loaded again, every line of the orders as they stand is carried and marked.
                cargaOrdenes();
                op->olvida();
                exporta(ruta(QStringLiteral("x")));
                EXPECT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty())
                    << caso << " " << op->mensajes().join(QStringLiteral(" / ")).toStdString();
                EXPECT_EQ(marcadas(), lineas()) << caso;
            }
            ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM C_MV_CPTEINSUMOS; INSERT INTO C_MV_CPTEINSUMOS SELECT * "
                                               "FROM LINEAS_ANTES")))
                << caso;
        }
    // With the lines as they were, the same export is made.
    prepara();
    cargaOrdenes();
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    EXPECT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty())
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(marcadas(), 7);
}

// Read of one supplier, the tie also records the order's other suppliers' lines as they stood (what
// is received of an article and unit fills every supplier's lines in line order): one of them
// received by another workstation between the files and the marking leaves the tie describing what
// is gone, so nothing is marked and the folder stays as it was; untouched, the tie carries it.
TEST_F(ColectorVentana, LasLineasDeOtroProveedorQuedanEnLaAtadura)
{
    prepara();
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
        "IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO) VALUES ('OC  ', '000100000101X', 9, 'PRV009', "
        "'TORN-001', 'Tornillo de otra cuenta', 'UN  ', 'UN  ', 1, 70, 0)")));
    const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
    cargaConCaja(QStringLiteral("PRV001"));
    ASSERT_FALSE(HasFatalFailure());
    bool cambiada = false;
    ExportacionColector::AntesDeMarcar = [&] {
        cambiada = ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET RECEPCIONADO = 4 WHERE IDCOMPROBANTE = "
                                          "'000100000101X' AND SECUENCIA = 9"));
    };
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    ExportacionColector::AntesDeMarcar = nullptr;
    ASSERT_TRUE(cambiada);
    EXPECT_TRUE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty());
    EXPECT_TRUE(op->ultimoMensaje().contains(QStringLiteral("otro puesto cambió, borró o agregó líneas de la Orden de "
                                                            "Compra 000100000101X")))
        << op->ultimoMensaje().toStdString();
    EXPECT_EQ(marcadas(), 0);
    EXPECT_EQ(Contenido(carpetaColector), antes);

    cargaConCaja(QStringLiteral("PRV001"));
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    ASSERT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty())
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    const std::optional<AtaduraColector> a = AtaduraColector::Decodifica(Lee(atadura()));
    ASSERT_TRUE(a);
    const QList<AtaduraColector::Linea> ajenas = a->ajenas.value(QStringLiteral("000100000101X"));
    ASSERT_EQ(ajenas.size(), 1);
    EXPECT_EQ(ajenas.front().cuenta, QStringLiteral("PRV009"));
    EXPECT_EQ(ajenas.front().recibido, Moneda(4));
}

// The tie records the order lines of each row as they were read before the
// files were written; the marking's transaction reads them again. A line
// another workstation replaced by an identical one in between (same groups,
// quantities and supplier; another line) leaves the tie describing a line
// that is gone: nothing is marked, the folder as it was. Replaced before
// Exportar, the export goes through and its tie names the new line.
TEST_F(ColectorVentana, UnaLineaReemplazadaAntesDeMarcarNoQuedaAtada)
{
    const QString reemplaza = QStringLiteral(
        "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
        "IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO) SELECT TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, "
        "DESCRIPCION, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO FROM C_MV_CPTEINSUMOS WHERE "
        "IDCOMPROBANTE = '000100000101X' AND SECUENCIA = 1; DELETE FROM C_MV_CPTEINSUMOS WHERE ID = %1");
    const QString viejo =
        valor(QStringLiteral("SELECT ID FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000101X' AND SECUENCIA = 1"))
            .toString();
    prepara(true);
    const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
    cargaOrdenes();
    bool cambiada = false;
    ExportacionColector::AntesDeMarcar = [&] { cambiada = ejecuta(reemplaza.arg(viejo)); };
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    ExportacionColector::AntesDeMarcar = nullptr;
    ASSERT_TRUE(cambiada);
    EXPECT_TRUE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty());
    EXPECT_TRUE(op->ultimoMensaje().startsWith(
        QStringLiteral("No se hizo la exportación: la base de datos no marcó las líneas de las Órdenes de Compra (otro "
                       "puesto cambió, borró o agregó líneas de la Orden de Compra 000100000101X después de que se "
                       "cargó el detalle")))
        << op->ultimoMensaje().toStdString();
    EXPECT_EQ(marcadas(), 0);
    EXPECT_EQ(Contenido(carpetaColector), antes);

    // Replaced again before Exportar: the tie names the line as it stands.
    const QString nuevo =
        valor(QStringLiteral("SELECT ID FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000101X' AND SECUENCIA = 1"))
            .toString();
    ASSERT_NE(nuevo, viejo);
    cargaOrdenes();
    ASSERT_TRUE(ejecuta(reemplaza.arg(nuevo)));
    const QString ultimo =
        valor(QStringLiteral("SELECT ID FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000101X' AND SECUENCIA = 1"))
            .toString();
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    ASSERT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty())
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    const std::optional<AtaduraColector> a = AtaduraColector::Decodifica(Lee(atadura()));
    ASSERT_TRUE(a.has_value());
    QStringList ids;
    for (const AtaduraColector::Fila& f : a->filas)
        if (f.texto.mid(36, 6) == QLatin1String("TORN-0") && f.orden == QLatin1String("000100000101X"))
            for (const AtaduraColector::Linea& l : f.lineas)
                ids << l.id;
    EXPECT_EQ(ids, QStringList{ultimo});
}

// The detail's load went past a read that failed half-way through an
// order's lines, or past one row of them (the operator's Ignorar: the rows
// after the failure never came, or the row was never placed): the grid stands
// for part of the order only, so its export is refused too, naming the order,
// nothing marked.
TEST_F(ColectorVentana, UnaOrdenQueNoSeCargoEnteraNoSeExporta)
{
    for (const bool filaSalteada : {false, true}) {
        SCOPED_TRACE(filaSalteada ? "una fila que no pudo leerse, Ignorar" : "la lectura empezada, nunca terminada");
        TearDown();
        SetUp();
        prepara();
        const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
        if (filaSalteada) {
            // TORN-001's row of 101X cannot be worked out: the load goes past it (Ignorar), so no
            // file line stands for its order line, which the marking (by article) would still mark.
            ASSERT_TRUE(rompeLectura(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("DESCRIPCION"),
                                     QStringLiteral("IDARTICULO = 'TORN-001'")));
            // The tab change is an event that holds its reads: the row's read that failed (its one
            // box) ends the load there, so no detail stands for part of an order and none is exported.
            op->respondeMsgBox(vb::vbAbort);    // the data access's
            esperaOrdenes();
            item(QStringLiteral("000100000101X"))->setChecked(true);
            item(QStringLiteral("000100000102X"))->setChecked(true);
            op->olvida();
            op->respondeMsgBox(vb::vbAbort);
            ventana->SSTab1->setCurrentIndex(1);
            EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(op->mensajes().size(), 1) << op->mensajes().join(QLatin1Char('|')).toStdString();
            ASSERT_TRUE(lecturaSana(QStringLiteral("V_MA_ARTICULOS")));
            EXPECT_FALSE(ventana->EnDetalle());
            EXPECT_FALSE(ventana->cmdExportar->isEnabled());
            EXPECT_EQ(ventana->Detalle().ctx.LineasLeidas.DeOrden(QStringLiteral("000100000101X")), nullptr);
            EXPECT_EQ(Contenido(carpetaColector), antes);
            continue;
        } else {
            cargaOrdenes();
            // What such a load leaves of the order: its read begun, never ended.
            ventana->Detalle().ctx.LineasLeidas.Empieza(QStringLiteral("000100000101X"));
        }
        op->olvida();
        exporta(ruta(QStringLiteral("x")));
        EXPECT_TRUE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty());
        // Both orders hold a TORN-001 line.
        const QString cuales = filaSalteada ? QStringLiteral("de las Órdenes de Compra 000100000101X, 000100000102X")
                                            : QStringLiteral("de la Orden de Compra 000100000101X");
        EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("No se hizo la exportación: la base de datos no marcó las líneas de "
                                                      "las Órdenes de Compra (el detalle ")
                                           + cuales
                                           + QStringLiteral(" no se cargó entero: vuelva a cargar el detalle y a "
                                                            "exportar).\r\nLa carpeta quedó como estaba.\r\nNinguna "
                                                            "línea de las Órdenes de Compra se marcó EN COLECTORA."))
            << op->ultimoMensaje().toStdString();
        EXPECT_EQ(marcadas(), 0);
        EXPECT_EQ(Contenido(carpetaColector), antes);
    }
}

// An order holding a line the detail's load leaves out (of another
// supplier, of none, of another supplier with an article the order also
// carries) is exported at the first try: the file and the marking are what
// the load read, the line left out neither written nor marked; with the
// supplier box empty the load reads every line, and so do both. A stop
// right after the marking's COMMIT is settled by the same lines: the pair stays.
TEST_F(ColectorVentana, UnaOrdenConLineasDeOtraCuentaSeExportaComoSeCargo)
{
    using Llamada = ArchivoEnDisco::Llamada;
    const QString agregada = QStringLiteral(
        "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
        "IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO) VALUES ('OC  ', '000100000101X', 9, %1, '%2', '%3', "
        "'UN  ', 'UN  ', 1, 7, 0)");
    const QString pintura = QStringLiteral("Pintura látex interior blanca 20 L");
    const QString tornillo = QStringLiteral("Tornillo hexagonal 1/4\" x 2\" zincado");
    const struct {
        const char* nombre;
        QString cuenta;     // of the line added to 101X
        QString articulo;
        QString descripcion;
        QString caja;       // the supplier box
    } casos[] = {
        {"otra cuenta", QStringLiteral("'PRV009'"), QStringLiteral("PINT-020"), pintura, QStringLiteral("PRV001")},
        {"sin cuenta", QStringLiteral("NULL"), QStringLiteral("PINT-020"), pintura, QStringLiteral("PRV001")},
        {"otra cuenta, un artículo de la orden", QStringLiteral("'PRV009'"), QStringLiteral("TORN-001"), tornillo,
         QStringLiteral("PRV001")},
        {"la caja del proveedor vacía", QStringLiteral("'PRV009'"), QStringLiteral("PINT-020"), pintura, QString()},
    };
    // What the same export writes without the added line.
    prepara();
    cargaConCaja(QStringLiteral("PRV001"));
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    ASSERT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty());
    const QStringList limpio = detalle();
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
    for (const auto& c : casos)
        for (const bool detenida : {false, true}) {
            const std::string caso = std::string(c.nombre) + (detenida ? ", detenida tras marcar" : "");
            prepara();
            ASSERT_TRUE(ejecuta(agregada.arg(c.cuenta, c.articulo, c.descripcion))) << caso;
            cargaConCaja(c.caja);
            const bool todas = c.caja.isEmpty();
            op->olvida();
            {
                std::optional<Disco> disco;
                if (detenida)
                    disco.emplace([](int, Llamada l, const QString& r) {
                        return l == Llamada::Renombrar && r.contains(QStringLiteral("~velmora-entregada-")) ? EIO : 0;
                    });
                exporta(ruta(QStringLiteral("x")));
            }
            EXPECT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty())
                << caso << " " << op->mensajes().join(QStringLiteral(" / ")).toStdString();
            const QStringList escrito = detalle();
            if (todas) {
                EXPECT_EQ(escrito.size(), limpio.size() + 1) << caso;
                EXPECT_EQ(escrito.filter(QStringLiteral("PINT-0")).size(), 1) << caso;
            } else {
                EXPECT_EQ(escrito, limpio) << caso;
            }
            EXPECT_EQ(marcadas(), todas ? 8 : 7) << caso;
            EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000101X' AND SECUENCIA = 9 AND "
                                           "CONTROLADOPOR LIKE 'EN COLECTORA|%'"))
                          .toInt(),
                      todas ? 1 : 0)
                << caso;
            if (detenida) {
                // Its mark still there: settled by the lines it marked, it keeps its pair.
                ASSERT_FALSE(Contenido(carpetaColector).keys().filter(QStringLiteral("~velmora-en-curso-")).isEmpty())
                    << caso;
                {
                    BloqueoColector b(carpetaColector);
                    ASSERT_EQ(b.Toma().estado, BloqueoColector::Estado::Tomada);
                    const ParColector::Recuperacion r =
                        recupera(carpetaColector);
                    EXPECT_EQ(r.completadas.size(), 2) << caso << " " << r.Nota().toStdString();
                    EXPECT_TRUE(r.retirados.isEmpty()) << caso << " " << r.Nota().toStdString();
                }
                EXPECT_EQ(detalle(), escrito) << caso;
                EXPECT_EQ(propios(), QStringList()) << caso;
                EXPECT_EQ(ajena(), QString()) << caso;
            }
            ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000101X' AND "
                                               "SECUENCIA = 9; UPDATE "
                                               "C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")))
                << caso;
        }
}

// An order holding a line of another supplier, or of none, for an article it
// also carries, in a group of its own: the import pairs the file's counts with
// the lines the export wrote, whether the other line sorts before or after,
// so neither its detail nor the report's save reach the other line, unless
// the export (the supplier box blank) wrote it too. A supplier is the box's
// as the database compares them: letter case and trailing blanks ignored, a
// leading blank or a tab not.
struct LineaDeOtraCuenta {
    const char* nombre;
    const char* cuenta;        // of the line added to 101X
    const char* descripcion;   // of the line added: where its group sorts
    const char* caja;          // the supplier box
    bool delProveedor = false; // the added line's supplier is PRV001 to the database
};

class OtraCuentaImportada : public ColectorVentana, public ::testing::WithParamInterface<LineaDeOtraCuenta> {};

TEST_P(OtraCuentaImportada, SeImportaComoSeExporto)
{
    const LineaDeOtraCuenta& c = GetParam();
    const QString descripcion = QString::fromUtf8(c.descripcion);
    const QString caja = QString::fromUtf8(c.caja);
    const QString tornillo = QStringLiteral("Tornillo hexagonal 1/4\" x 2\" zincado");
    // The export writes the added line: every line, or one of the box's supplier.
    const bool todas = caja.isEmpty() || c.delProveedor;
    const bool antes = descripcion.startsWith(QLatin1Char('A'));
    auto recibido = [&](const QString& secuencia) {
        return valor(QStringLiteral("SELECT SUM(RECEPCIONADO) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = "
                                    "'000100000101X' AND IDARTICULO = 'TORN-001' AND SECUENCIA %1")
                         .arg(secuencia))
            .toDouble();
    };
    prepara();
    ASSERT_TRUE(ejecuta(QStringLiteral(
                            "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, "
                            "DESCRIPCION, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO) VALUES ('OC  ', "
                            "'000100000101X', 9, %1, 'TORN-001', '%2', 'UN  ', 'UN  ', 1, 70, 0)")
                            .arg(QString::fromUtf8(c.cuenta), descripcion)));
    cargaConCaja(caja);
    ASSERT_FALSE(HasFatalFailure());
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    ASSERT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty())
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();

    // The collector counts 101X's screws line by line: 30 for the added line
    // where it was written, 100 for the other.
    QStringList lineas = detalle();
    int k = 0;
    for (QString& l : lineas)
        if (l.left(6) == QStringLiteral("000101") && l.mid(36, 6).trimmed() == QStringLiteral("TORN-0")) {
            const bool agregada = todas && k++ == (antes ? 0 : 1);
            l = l.left(56) + (agregada ? QStringLiteral("000030") : QStringLiteral("000100")) + QStringLiteral("00000007");
        }
    ASSERT_EQ(k, todas ? 2 : 0);
    ASSERT_EQ(lineas.filter(QStringLiteral("TORN-0")).size(), todas ? 3 : 2);
    Graba(ruta(F::NombreDetalle()), lineas);
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    EXPECT_FALSE(mensaje(QStringLiteral("Importación Finalizada.")).isEmpty())
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();

    // 101X's screw rows: the lines written, each with its own count.
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    const int o1 = cabecera(QStringLiteral("000100000101X"));
    const int o2 = cabecera(QStringLiteral("000100000102X"));
    ASSERT_GT(o1, 0);
    ASSERT_GT(o2, o1);
    QStringList filas;
    for (int r = o1 + 1; r < o2; ++r)
        if (g.TextMatrix(r, G::cCodigo) == QStringLiteral("TORN-001"))
            filas << g.TextMatrix(r, G::cDescripcion) + QLatin1Char('=') + g.TextMatrix(r, G::cCantidad);
    QStringList esperadas{tornillo + QStringLiteral("=100")};
    if (todas)
        esperadas.insert(antes ? 0 : 1, descripcion + QStringLiteral("=30"));
    EXPECT_EQ(filas.join(QStringLiteral(" | ")).toStdString(), esperadas.join(QStringLiteral(" | ")).toStdString());

    // The report receives each count on the line it was counted for.
    op->olvida();
    grabaConfirmando();
    EXPECT_FALSE(ventana->mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_DOUBLE_EQ(recibido(QStringLiteral("= 9")), todas ? 30.0 : 0.0);
    EXPECT_DOUBLE_EQ(recibido(QStringLiteral("<> 9")), 100.0);
}

INSTANTIATE_TEST_SUITE_P(
    ColectorVentana, OtraCuentaImportada,
    ::testing::Values(
        LineaDeOtraCuenta{"OtraCuentaAntes", "'PRV009'", "Abrazadera de otra cuenta", "PRV001"},
        LineaDeOtraCuenta{"SinCuentaAntes", "NULL", "Abrazadera sin cuenta", "PRV001"},
        LineaDeOtraCuenta{"OtraCuentaDespues", "'PRV009'", "Zuncho de otra cuenta", "PRV001"},
        LineaDeOtraCuenta{"CajaVaciaOtraCuenta", "'PRV009'", "Abrazadera de otra cuenta", ""},
        LineaDeOtraCuenta{"CajaVaciaSinCuenta", "NULL", "Abrazadera sin cuenta", ""},
        LineaDeOtraCuenta{"CajaVaciaDespues", "NULL", "Zuncho sin cuenta", ""},
        LineaDeOtraCuenta{"EspacioDelante", "' PRV001'", "Abrazadera con espacio delante", "PRV001"},
        LineaDeOtraCuenta{"CajaVaciaEspacioDelante", "' PRV001'", "Abrazadera con espacio delante", ""},
        LineaDeOtraCuenta{"CajaVaciaEspacioDelanteDespues", "' PRV001'", "Zuncho con espacio delante", ""},
        LineaDeOtraCuenta{"EspacioDetras", "'PRV001 '", "Abrazadera con espacio detrás", "PRV001", true},
        LineaDeOtraCuenta{"CajaVaciaEspacioDetras", "'PRV001 '", "Abrazadera con espacio detrás", "", true},
        LineaDeOtraCuenta{"Minusculas", "'prv001'", "Abrazadera en minúsculas", "PRV001", true},
        LineaDeOtraCuenta{"CajaVaciaMinusculas", "'prv001'", "Abrazadera en minúsculas", "", true},
        LineaDeOtraCuenta{"Tabulador", "'PRV001\t'", "Abrazadera con tabulador", "PRV001"},
        LineaDeOtraCuenta{"CajaVaciaTabulador", "'PRV001\t'", "Abrazadera con tabulador", ""},
        LineaDeOtraCuenta{"CajaVaciaTabuladorDespues", "'PRV001\t'", "Zuncho con tabulador", ""}),
    [](const ::testing::TestParamInfo<LineaDeOtraCuenta>& i) { return std::string(i.param.nombre); });

// An order exported with the supplier box empty whose other supplier's line
// of an article it also carries was received since: the whole file
// imported again receives nothing twice. What is received of an article and
// unit fills its lines in line order, so PRV001's row, whose line reads as
// the export left it, may be what that receipt took: it is listed for typing
// by hand too. A row the file brings more often than the export wrote it is
// listed each time, naming why, and placed on no line.
class OtraCuentaYaRecibida : public ColectorVentana, public ::testing::WithParamInterface<bool> {};

TEST_P(OtraCuentaYaRecibida, NoDaSuCuentaAOtraLinea)
{
    const bool repetida = GetParam();   // the file holds the other line twice
    const QString tornillo = QStringLiteral("Tornillo hexagonal 1/4\" x 2\" zincado");
    auto recibido = [&](const QString& secuencia) {
        return valor(QStringLiteral("SELECT SUM(RECEPCIONADO) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = "
                                    "'000100000101X' AND IDARTICULO = 'TORN-001' AND SECUENCIA %1")
                         .arg(secuencia))
            .toDouble();
    };
    auto tornillos = [&]() {
        MSFlexGrid& g = *ventana->MSFlexGrid1;
        const int o1 = cabecera(QStringLiteral("000100000101X"));
        QStringList filas;
        for (int r = o1 + 1; o1 > 0 && r < g.Rows() && g.TextMatrix(r, G::cTipo) != QStringLiteral("CPTE"); ++r)
            if (g.TextMatrix(r, G::cCodigo) == QStringLiteral("TORN-001"))
                filas << g.TextMatrix(r, G::cDescripcion) + QLatin1Char('=') + g.TextMatrix(r, G::cCantidad);
        return filas.join(QStringLiteral(" | ")).toStdString();
    };
    prepara();
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
        "IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO) VALUES ('OC  ', '000100000101X', 9, 'PRV009', "
        "'TORN-001', 'Abrazadera de otra cuenta', 'UN  ', 'UN  ', 1, 70, 0)")));
    cargaConCaja(QString());
    ASSERT_FALSE(HasFatalFailure());
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    ASSERT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty())
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();

    // The collector counts 2 on the other supplier's line (written first) and 100 on PRV001's.
    QStringList lineas = detalle();
    QString otra;
    int k = 0;
    for (QString& l : lineas)
        if (l.left(6) == QStringLiteral("000101") && l.mid(36, 6).trimmed() == QStringLiteral("TORN-0")) {
            l = l.left(56) + (k++ == 0 ? QStringLiteral("000002") : QStringLiteral("000100"))
                + QStringLiteral("00000007");
            if (k == 1)
                otra = l;
        }
    ASSERT_EQ(k, 2);

    // The other supplier's line is received since (saved from a file of its own): no longer held.
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = 'RECEPCIONADO|000100000009X', "
                                       "RECEPCIONADO = 2 WHERE IDCOMPROBANTE = '000100000101X' AND SECUENCIA = 9")));

    // Then the whole file.
    if (repetida)
        lineas << otra;
    Graba(ruta(F::NombreDetalle()), lineas);
    abre();
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    const QString dicho = op->mensajes().join(QStringLiteral(" / "));
    EXPECT_FALSE(mensaje(QStringLiteral("Importación Incompleta.")).isEmpty()) << dicho.toStdString();
    EXPECT_EQ(tornillos(), std::string()) << dicho.toStdString();
    if (!repetida) {
        EXPECT_TRUE(dicho.contains(QStringLiteral("ya no está en la Colectora"))) << dicho.toStdString();
        EXPECT_TRUE(dicho.contains(QStringLiteral("otra línea de ese artículo y unidad de la Orden de Compra "
                                                  "000100000101X se recibió, se cambió o se borró después de la "
                                                  "exportación")))
            << dicho.toStdString();
    } else {
        // The other supplier's row, twice in the file, is listed both times and placed on no line.
        EXPECT_EQ(dicho.count(QStringLiteral("el archivo trae 2 líneas iguales de ese artículo para la Orden de Compra "
                                             "000100000101X y la exportación escribió 1")),
                  2)
            << dicho.toStdString();
    }
    EXPECT_FALSE(dicho.contains(QStringLiteral("no tiene otra línea"))) << dicho.toStdString();
    op->olvida();
    grabaConfirmando();
    // Nothing of the screws is received again.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT IFNULL(SUM(CANTIDAD), 0) FROM V_MV_STOCK WHERE TC = 'IR' AND "
                                          "IDCOMPROBANTE_ORIGEN = '000100000101X' AND IDARTICULO = 'TORN-001'"))
                         .toDouble(),
                     0.0);
    EXPECT_DOUBLE_EQ(recibido(QStringLiteral("<> 9")), 0.0);
    EXPECT_DOUBLE_EQ(recibido(QStringLiteral("= 9")), 2.0);
}
INSTANTIATE_TEST_SUITE_P(ColectorVentana, OtraCuentaYaRecibida, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "UnaLineaRepetida" : "ElArchivoEntero");
                         });

// A weighed article's ordered quantity, summed again by the import over its
// order lines in the unit, counts the lines the export wrote, as the load
// did: not another supplier's line of it. Its two rows show the same sums;
// without the tie they are told apart by the text the export would write of
// each today, those sums included.
TEST_F(ColectorVentana, ElPedidoDeUnPesableImportadoEsElDeLaCarga)
{
    prepara();
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
        "IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO) VALUES ('OC  ', '000100000101X', 9, 'PRV009', "
        "'CLAV-200', 'Clavo de otra cuenta', 'KG  ', 'CAJ ', 25, 30, 0), ('OC  ', '000100000101X', 10, 'PRV001', "
        "'CLAV-200', 'Clavo suelto', 'KG  ', 'CAJ ', 25, 20, 0)")));
    cargaConCaja(QStringLiteral("PRV001"));
    ASSERT_FALSE(HasFatalFailure());
    // The rows of the nail and what each shows ordered.
    auto clavos = [&] {
        QMap<QString, QString> r;
        MSFlexGrid& g = *ventana->MSFlexGrid1;
        for (int f = 1; f < g.Rows(); ++f)
            if (g.TextMatrix(f, G::cCodigo) == QLatin1String("CLAV-200"))
                r.insert(g.TextMatrix(f, G::cDescripcion), g.TextMatrix(f, G::cPedido) + QLatin1Char('/')
                                                               + g.TextMatrix(f, G::cCantidad));
        return r;
    };
    const QString punta = QStringLiteral("Clavo punta París 2\" a granel");
    const QString suelto = QStringLiteral("Clavo suelto");
    ASSERT_EQ(clavos(), (QMap<QString, QString>{{punta, QStringLiteral("70/")}, {suelto, QStringLiteral("70/")}}));
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    ASSERT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty())
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    // The collector counts 10 kg of one nail and 7 of the other, the rows in the other order.
    QStringList lineas = detalle();
    std::reverse(lineas.begin(), lineas.end());
    for (QString& l : lineas)
        l = l.left(56)
            + (l.mid(22, 13) == punta.left(13)    ? QStringLiteral("000010")
               : l.mid(22, 13) == suelto.leftJustified(13) ? QStringLiteral("000007")
                                                            : QStringLiteral("000000"))
            + QStringLiteral("00000000");
    Graba(ruta(F::NombreDetalle()), lineas);
    for (const bool atada : {true, false}) {
        SCOPED_TRACE(atada ? "con su atadura" : "sin atadura");
        if (!atada)
            ASSERT_TRUE(QFile::remove(atadura()));
        abre();
        op->olvida();
        importa(ruta(F::NombreCabecera()));
        EXPECT_EQ(clavos(), (QMap<QString, QString>{{punta, QStringLiteral("70/10")}, {suelto, QStringLiteral("70/7")}}))
            << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        EXPECT_TRUE(op->ultimoMensaje().endsWith(QStringLiteral("Importación Finalizada.")))
            << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    }
}

// A stopped export whose lines the database holds marked (its mark not yet
// renamed, as when killed right after its COMMIT), found by a holder that
// cannot read the database: it cannot tell, so the folder stays as it is
// (the new pair in place, the earlier one set aside), one box says so and
// nothing is read or written; the next holder that can read it keeps the new pair.
TEST_F(ColectorVentana, UnaExportacionQueNoSePuedeJuzgarQuedaComoEsta)
{
    using Llamada = ArchivoEnDisco::Llamada;
    for (const bool importacion : {true, false}) {
        const std::string caso = importacion ? "importación" : "exportación";
        prepara();
        const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
        cargaOrdenes();
        {
            Disco disco([](int, Llamada l, const QString& r) {
                return l == Llamada::Renombrar && r.contains(QStringLiteral("~velmora-entregada-")) ? EIO : 0;
            });
            exporta(ruta(QStringLiteral("x")));
        }
        ASSERT_EQ(marcadas(), 7) << caso;
        const QMap<QString, QByteArray> detenida = Contenido(carpetaColector);
        ASSERT_EQ(detenida.value(F::NombreCabecera()), QByteArray("000101-00\r\n000102-00\r\n")) << caso;
        ASSERT_EQ(detenida.keys().filter(QStringLiteral("~velmora-en-curso-")).size(), 1) << caso;
        ASSERT_EQ(detenida.keys().filter(QStringLiteral("~velmora-reemplazado-")).size(), 2) << caso;

        if (importacion) {
            esperaOrdenes();
        } else {
            // The next export loads the same orders (held in the collector, they are not listed otherwise).
            ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = '~' || CONTROLADOPOR WHERE "
                                               "CONTROLADOPOR LIKE 'EN COLECTORA|%'")));
            cargaOrdenes();
            ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = substr(CONTROLADOPOR, 2) "
                                               "WHERE CONTROLADOPOR LIKE '~EN COLECTORA|%'")));
        }
        // The export reads the lines it writes itself: only the marked ones fail to read for it.
        if (importacion) {
            ASSERT_TRUE(rompeLectura(QStringLiteral("C_MV_CPTEINSUMOS")));
        } else {
            ASSERT_TRUE(rompeLectura(QStringLiteral("C_MV_CPTEINSUMOS"), QStringLiteral("CONTROLADOPOR"),
                                     QStringLiteral("CONTROLADOPOR LIKE 'EN COLECTORA|%'")));
        }
        op->olvida();
        if (importacion) {
            op->respondeMsgBox(vb::vbYes);
            op->respondeArchivoAbrir(ruta(F::NombreCabecera()));
            op->respondeMsgBox(vb::vbCancel);
            emit ventana->cmdImportar->clicked();
        } else {
            exportaCancelando();
        }
        ASSERT_TRUE(lecturaSana(QStringLiteral("C_MV_CPTEINSUMOS")));
        const QStringList dichas = op->mensajes().filter(QStringLiteral("No se pudo saber si una exportación que no "
                                                                        "terminó había marcado sus líneas EN COLECTORA "
                                                                        "(no se pudo leer la base de datos): se dejaron "
                                                                        "como estaban sus archivos y los anteriores, "
                                                                        "apartados como "));
        ASSERT_EQ(dichas.size(), 1) << caso << " " << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        EXPECT_TRUE(dichas.first().endsWith(importacion ? QStringLiteral("Importación Cancelada.")
                                                        : QStringLiteral("No se grabó nada.\r\nNinguna línea de las "
                                                                         "Órdenes de Compra se marcó EN COLECTORA.")))
            << caso << " " << dichas.first().toStdString();
        for (const QString& m : op->mensajes())
            EXPECT_FALSE(m.contains(QStringLiteral("no había marcado sus líneas")) || m.contains(QStringLiteral("Finalizada"))
                         || m.contains(QStringLiteral("Se han leido")))
                << caso << " " << m.toStdString();
        EXPECT_EQ(Contenido(carpetaColector), detenida) << caso;
        EXPECT_EQ(marcadas(), 7) << caso;
        if (importacion) {
            EXPECT_EQ(ventana->MSFlexGrid1->Rows(), 2) << caso;
            EXPECT_TRUE(ventana->cmdImportar->isEnabled()) << caso;
        }

        // Read again, the database says its lines are marked: its pair stays.
        esperaOrdenes();
        op->olvida();
        importa(ruta(F::NombreCabecera()));
        EXPECT_TRUE(op->ultimoMensaje().contains(QStringLiteral("Una exportación que no terminó ya había marcado sus líneas "
                                                                "EN COLECTORA")))
            << caso << " " << op->ultimoMensaje().toStdString();
        QMap<QString, QByteArray> esperado = antes;
        esperado[F::NombreCabecera()] = detenida.value(F::NombreCabecera());
        esperado[F::NombreDetalle()] = detenida.value(F::NombreDetalle());
        esperado[AtaduraColector::Nombre()] = detenida.value(AtaduraColector::Nombre());
        EXPECT_EQ(Contenido(carpetaColector), esperado) << caso;
        EXPECT_EQ(ajena(), QString()) << caso;
        ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
    }
}

// A stopped export's mark left by another user, who alone may read it: no
// one can settle that export while it cannot be read, so the import's box
// (and the export's refusal) names the mark, says why it cannot be read and
// what to do about it, and promises no holder that will settle it. Made
// readable, the next import settles it.
TEST_F(ColectorVentana, UnaMarcaQueNoSePuedeLeerDiceQueHacerConElla)
{
    struct Corte {};
    prepara();
    const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
    cargaOrdenes();
    // Stopped with its header in place.
    ParColector::TrasPaso = [](int paso) {
        if (paso == 7)
            throw Corte{};
    };
    EXPECT_THROW(exportaHastaElCorte(ruta(QStringLiteral("x"))), Corte);
    ParColector::TrasPaso = nullptr;
    const QStringList marcas =
        QDir(carpetaColector).entryList({QStringLiteral("*.~velmora-en-curso-*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(marcas.size(), 1);
    const QString marca = ruta(marcas.first());
    const auto todos = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                       | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                       | QFileDevice::WriteOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(carpetaColector, todos));
    ASSERT_TRUE(QFile::setPermissions(marca, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QMap<QString, QByteArray> detenida = Contenido(carpetaColector);
    const QString dicho = QStringLiteral("No se puede leer ") + QDir::toNativeSeparators(marca)
                          + QStringLiteral(" (no hay permiso para leer el archivo), la marca de una exportación a la "
                                           "Colectora que no terminó");
    const QString hacer = QStringLiteral("Dé permiso para leer ese archivo al usuario de este programa, o bórrelo, y "
                                         "vuelva a intentarlo.");

    esperaOrdenes();
    op->olvida();
    QString pone;
    {
        ComoUsuarioComun otro;
        if (!otro.Aplica())
            GTEST_SKIP() << "los permisos no rigen para esta prueba";
        op->respondeMsgBox(vb::vbYes);
        op->respondeArchivoAbrir(ruta(F::NombreCabecera()));
        op->respondeMsgBox(vb::vbCancel);
        emit ventana->cmdImportar->clicked();
        // The export's own settling (what it says before it writes anything).
        BloqueoColector bloqueo(carpetaColector);
        ASSERT_EQ(bloqueo.Toma().estado, BloqueoColector::Estado::Tomada);
        ParColector par(carpetaColector, bloqueo);
        const ParColector::Resultado r = par.Pone("000101-00\r\n", "x", "atadura", "velmora exportacion\n",
                                                  [](const QByteArray&) { return std::optional<bool>(false); });
        EXPECT_FALSE(r.puesto);
        pone = r.error;
    }
    const QString caja = op->ultimoMensaje();
    for (const QString& texto : {caja, pone}) {
        EXPECT_TRUE(texto.contains(dicho)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(hacer)) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("lo resolverá"))) << texto.toStdString();
    }
    EXPECT_TRUE(caja.endsWith(QStringLiteral("Importación Cancelada."))) << caja.toStdString();
    EXPECT_TRUE(pone.endsWith(QStringLiteral("No se grabó nada."))) << pone.toStdString();
    EXPECT_EQ(ventana->MSFlexGrid1->Rows(), 2);
    EXPECT_EQ(Contenido(carpetaColector), detenida);

    // Readable again: the next import settles it by the database, its lines not marked.
    ASSERT_TRUE(QFile::setPermissions(marca, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    esperaOrdenes();
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    EXPECT_FALSE(mensaje(QStringLiteral("Una exportación que no terminó no había marcado sus líneas: se quitaron sus "))
                     .isEmpty())
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(Contenido(carpetaColector), antes);
}

// Another program takes the folder while the export marks (the hold's file
// removed under it) and settles the export as unmarked, putting the earlier
// pair back. Taken before the marking's COMMIT: the hold and the files are
// checked inside the transaction, which is rolled back; nothing is marked and
// the box says another program took the folder. Taken between that check and
// the COMMIT: the lines stay marked over a folder that no longer holds the
// export's pair; the box names the orders held and offers to release them.
TEST_F(ColectorVentana, UnaCarpetaTomadaMientrasSeMarcaNoSeDaPorExportada)
{
    prepara();
    const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
    cargaOrdenes();
    ExportacionColector::AntesDeMarcar = [&] { tomaLaCarpeta(&ExportacionColector::Juzga); };
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    ExportacionColector::AntesDeMarcar = nullptr;
    EXPECT_TRUE(op->ultimoMensaje().contains(QStringLiteral("Otro programa tomó la carpeta ")
                                             + QDir::toNativeSeparators(carpetaColector)))
        << op->ultimoMensaje().toStdString();
    EXPECT_TRUE(op->ultimoMensaje().endsWith(QStringLiteral("Ninguna línea de las Órdenes de Compra se marcó EN COLECTORA.")));
    EXPECT_TRUE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty());
    EXPECT_EQ(marcadas(), 0);
    EXPECT_EQ(Contenido(carpetaColector), antes);

    // Right before the COMMIT: the other program's database does not see the marking yet.
    for (const bool suelta : {false, true}) {
        const std::string caso = suelta ? "las quita" : "las deja";
        prepara();
        cargaOrdenes();
        ExportacionColector::AntesDeConfirmar = [&] {
            tomaLaCarpeta([](const QByteArray&) { return std::optional<bool>(false); });
        };
        op->olvida();
        op->respondeMsgBox(vb::vbYes);
        op->respondeArchivoGuardar(ruta(QStringLiteral("x")));
        op->respondeMsgBox(suelta ? vb::vbYes : vb::vbNo);
        emit ventana->cmdExportar->clicked();
        ExportacionColector::AntesDeConfirmar = nullptr;
        EXPECT_TRUE(op->sinRespuesta().isEmpty()) << caso;
        EXPECT_TRUE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty()) << caso;
        const QString aviso = mensaje(QStringLiteral("quedaron marcadas EN COLECTORA"));
        EXPECT_TRUE(aviso.startsWith(QStringLiteral("Las líneas de las Órdenes de Compra 000100000101X, 000100000102X "
                                                    "quedaron marcadas EN COLECTORA, pero otro programa tomó la carpeta ")
                                     + QDir::toNativeSeparators(carpetaColector)
                                     + QStringLiteral(" mientras se marcaban, y en ella ya no están los archivos de esta "
                                                      "exportación.")))
            << caso << " " << aviso.toStdString();
        EXPECT_TRUE(aviso.endsWith(QStringLiteral("¿Las quita del colector ahora? Volverán a quedar pendientes de recepción.")))
            << caso << " " << aviso.toStdString();
        const auto cajas = op->llamadasDe(OperadorGuionado::Tipo::MsgBox);
        bool pregunta = false;
        for (const auto& caja : cajas)
            if (caja.texto == aviso)
                pregunta = caja.estilo == (vb::vbYesNo + vb::vbExclamation + vb::vbDefaultButton2);
        EXPECT_TRUE(pregunta) << caso;
        if (suelta) {
            EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Se quitaron del colector las Órdenes de Compra 000100000101X, "
                                                          "000100000102X."))
                << caso;
            EXPECT_EQ(marcadas(), 0) << caso;
        } else {
            EXPECT_EQ(op->ultimoMensaje(), aviso) << caso;
            EXPECT_EQ(marcadas(), 7) << caso;
        }
        EXPECT_EQ(Contenido(carpetaColector), antes) << caso;
        ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
    }

    // While the question is on screen another workstation releases one of the orders: the box
    // tells what the release changed, not what it was asked.
    {
        prepara();
        cargaOrdenes();
        auto propio = std::make_unique<OperadorConAccion>();
        OperadorConAccion* accion = propio.get();
        auto anterior = Operador::instala(std::move(propio));
        OperadorGuionado* guion = op;
        op = accion;
        accion->alMostrar = [&](const QString& texto) {
            if (texto.endsWith(QStringLiteral("¿Las quita del colector ahora? Volverán a quedar pendientes de recepción."))) {
                ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL WHERE "
                                                   "IDCOMPROBANTE = '000100000101X'")));
            }
        };
        ExportacionColector::AntesDeConfirmar = [&] {
            tomaLaCarpeta([](const QByteArray&) { return std::optional<bool>(false); });
        };
        accion->respondeMsgBox(vb::vbYes);
        accion->respondeArchivoGuardar(ruta(QStringLiteral("x")));
        accion->respondeMsgBox(vb::vbYes);
        emit ventana->cmdExportar->clicked();
        ExportacionColector::AntesDeConfirmar = nullptr;
        EXPECT_TRUE(accion->sinRespuesta().isEmpty());
        EXPECT_EQ(accion->ultimoMensaje(),
                  QStringLiteral("Se quitó del colector la Orden de Compra 000100000102X.\r\nLa Orden de Compra "
                                 "000100000101X ya no tenía líneas en el colector: no se cambió nada."));
        EXPECT_EQ(marcadas(), 0);
        op = guion;
        Operador::instala(std::move(anterior));
        ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
    }
}

// Under the program's own names, what is no file: a pipe (or a link to one)
// or a folder as a stopped export's mark, a folder as a pair set aside, a
// pipe or a folder as the folder's hold. Nothing is opened that could wait
// for ever: the export and the import refuse the folder with a box that
// names it, and touch nothing.
TEST_F(ColectorVentana, UnNombreDelProgramaQueNoEsUnArchivoNoDetieneNada)
{
    const QString marca = ruta(F::NombreCabecera() + QStringLiteral(".~velmora-en-curso-00000000000000cc~"));
    const QString entregada = ruta(F::NombreCabecera() + QStringLiteral(".~velmora-entregada-00000000000000cc~"));
    const QString apartado = ruta(F::NombreCabecera() + QStringLiteral(".~velmora-anterior-00000000000000cc~"));
    const QString reserva = ruta(BloqueoColector::NombreArchivo());
    const QString tuberia = ruta(QStringLiteral("tuberia"));
    const QString reemplazado = ruta(F::NombreDetalle() + QStringLiteral(".~velmora-reemplazado-00000000000000cc~"));
    const QString viejo = ruta(F::NombreCabecera() + QStringLiteral(".~velmora-anterior~"));
    const QString comun = ruta(QStringLiteral("comun"));
    // A set-aside name holding no file, with no pair under the collector's names
    // (a pipe put back there would be taken for the header).
    // The tie's own name holding no file, beside the pair.
    enum class Que { MarcaTuberia, MarcaEnlace, MarcaCarpeta, EntregadaCarpeta, ApartadoCarpeta, ReservaTuberia,
                     ReservaCarpeta, ApartadoTuberia, ApartadoEnlace, ReemplazadoTuberia, ViejoTuberia,
                     AtaduraTuberia, AtaduraCarpeta };
    for (const Que que : {Que::MarcaTuberia, Que::MarcaEnlace, Que::MarcaCarpeta, Que::EntregadaCarpeta,
                          Que::ApartadoCarpeta, Que::ReservaTuberia, Que::ReservaCarpeta, Que::ApartadoTuberia,
                          Que::ApartadoEnlace, Que::ReemplazadoTuberia, Que::ViejoTuberia, Que::AtaduraTuberia,
                          Que::AtaduraCarpeta})
        for (const bool importacion : {false, true}) {
            const std::string caso = std::to_string(int(que)) + (importacion ? " importación" : " exportación");
            prepara();
            const QString nombre = que == Que::EntregadaCarpeta ? entregada
                                   : que == Que::ApartadoCarpeta || que == Que::ApartadoTuberia
                                           || que == Que::ApartadoEnlace
                                       ? apartado
                                   : que == Que::ReemplazadoTuberia ? reemplazado
                                   : que == Que::ViejoTuberia       ? viejo
                                   : que == Que::ReservaTuberia || que == Que::ReservaCarpeta ? reserva
                                   : que == Que::AtaduraTuberia || que == Que::AtaduraCarpeta ? atadura()
                                                                                              : marca;
            const bool carpeta = que == Que::MarcaCarpeta || que == Que::EntregadaCarpeta
                                 || que == Que::ApartadoCarpeta || que == Que::ReservaCarpeta
                                 || que == Que::AtaduraCarpeta;
            if (que == Que::ApartadoTuberia || que == Que::ApartadoEnlace || que == Que::ReemplazadoTuberia
                || que == Que::ViejoTuberia) {
                ASSERT_TRUE(QFile::remove(ruta(F::NombreCabecera()))) << caso;
                ASSERT_TRUE(QFile::remove(ruta(F::NombreDetalle()))) << caso;
            }
            if (que == Que::MarcaEnlace) {
                ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0) << caso;
                ASSERT_EQ(::symlink(QFile::encodeName(tuberia).constData(), QFile::encodeName(marca).constData()), 0);
            } else if (que == Que::ApartadoEnlace) {
                // Even one that leads to a common file: what it leads to is not the export's.
                QFile f(comun);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caso;
                f.write(cabeceraVieja);
                f.close();
                ASSERT_EQ(::symlink(QFile::encodeName(comun).constData(), QFile::encodeName(apartado).constData()), 0);
            } else if (carpeta) {
                ASSERT_TRUE(QDir().mkdir(nombre)) << caso;
            } else {
                ASSERT_EQ(::mkfifo(QFile::encodeName(nombre).constData(), 0600), 0) << caso;
            }
            const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
            if (importacion) {
                esperaOrdenes();
                importaCancelando();
                EXPECT_TRUE(op->ultimoMensaje().endsWith(QStringLiteral("Importación Cancelada."))) << caso;
                EXPECT_EQ(ventana->MSFlexGrid1->Rows(), 2) << caso;
            } else {
                cargaOrdenes();
                exportaCancelando();
                EXPECT_FALSE(mensaje(QStringLiteral("No se pudieron grabar los archivos de la Colectora.")).isEmpty())
                    << caso;
                EXPECT_TRUE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty()) << caso;
            }
            EXPECT_TRUE(op->ultimoMensaje().contains(QDir::toNativeSeparators(nombre)))
                << caso << " " << op->ultimoMensaje().toStdString();
            EXPECT_TRUE(op->ultimoMensaje().contains(QStringLiteral("o cámbiele el nombre y vuelva a intentarlo.")))
                << caso << " " << op->ultimoMensaje().toStdString();
            EXPECT_EQ(op->mensajes().size(), importacion ? 2 : 2) << caso;
            EXPECT_EQ(marcadas(), 0) << caso;
            EXPECT_EQ(Contenido(carpetaColector), antes) << caso;
            QFile::remove(tuberia);
            QFile::remove(comun);
            if (carpeta)
                ASSERT_TRUE(QDir().rmdir(nombre)) << caso;
            else
                QFile::remove(nombre);
        }
}

// A set-aside file with no pair beside it (its partner removed by hand, or a
// folder that held only one of the pair when an export stopped): it stays
// where it is, since alone under its name it would be taken for an exchange
// it is not; the export writes nothing, the import reads nothing, and the box
// names it. Its partner back beside it, the pair goes back whole. A set-aside
// header no mark tells of (an earlier version's, or one whose export's mark
// is gone) beside an OCDETA.DAT under its name stays too: nothing says that
// detail is its own (the stopped export may have put its own there by a rename).
TEST_F(ColectorVentana, UnArchivoApartadoSinSuParNoVuelveSolo)
{
    const QString id = QStringLiteral("00000000000000cc");
    const struct {
        const char* nombre;
        QString solo;
        QString pareja;
    } casos[] = {
        {"cabecera", F::NombreCabecera() + QStringLiteral(".~velmora-anterior-") + id + QLatin1Char('~'),
         F::NombreDetalle() + QStringLiteral(".~velmora-anterior-") + id + QLatin1Char('~')},
        {"detalle", F::NombreDetalle() + QStringLiteral(".~velmora-anterior-") + id + QLatin1Char('~'),
         F::NombreCabecera() + QStringLiteral(".~velmora-anterior-") + id + QLatin1Char('~')},
        {"cabecera reemplazada", F::NombreCabecera() + QStringLiteral(".~velmora-reemplazado-") + id + QLatin1Char('~'),
         F::NombreDetalle() + QStringLiteral(".~velmora-reemplazado-") + id + QLatin1Char('~')},
        {"cabecera de una versión anterior", F::NombreCabecera() + QStringLiteral(".~velmora-anterior~"),
         F::NombreDetalle() + QStringLiteral(".~velmora-anterior~")}};
    for (const auto& c : casos)
        for (const int variante : {0, 1, 2, 3}) {
            const bool importacion = variante % 2 == 1;
            // Another pair's detail under its name.
            const bool otroDetalle = variante >= 2;
            if (otroDetalle && !c.solo.startsWith(F::NombreCabecera()))
                continue;
            const std::string caso = std::string(c.nombre) + (importacion ? ", importación" : ", exportación")
                                     + (otroDetalle ? ", junto al detalle de otro par" : "");
            prepara();
            ASSERT_TRUE(QFile::rename(ruta(F::NombreCabecera()), ruta(c.solo.startsWith(F::NombreCabecera())
                                                                           ? c.solo
                                                                           : c.pareja)))
                << caso;
            ASSERT_TRUE(QFile::rename(ruta(F::NombreDetalle()), ruta(c.solo.startsWith(F::NombreDetalle())
                                                                          ? c.solo
                                                                          : c.pareja)))
                << caso;
            // Its partner gone.
            ASSERT_TRUE(QFile::remove(ruta(c.pareja))) << caso;
            if (otroDetalle)
                Graba(ruta(F::NombreDetalle()), {QStringLiteral("otro par")});
            const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
            if (importacion) {
                esperaOrdenes();
                importaCancelando();
                EXPECT_EQ(ventana->MSFlexGrid1->Rows(), 2) << caso;
            } else {
                cargaOrdenes();
                exportaCancelando();
                EXPECT_TRUE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty()) << caso;
                EXPECT_TRUE(op->ultimoMensaje().contains(QStringLiteral("No se grabó nada"))) << caso;
            }
            const QString ultimo = op->ultimoMensaje();
            EXPECT_TRUE(ultimo.contains(QDir::toNativeSeparators(ruta(c.solo)) + QStringLiteral(": no está a su lado el ")))
                << caso << " " << ultimo.toStdString();
            EXPECT_EQ(marcadas(), 0) << caso;
            EXPECT_EQ(Contenido(carpetaColector), antes) << caso;
            if (otroDetalle)
                continue;

            // With its partner back beside it, the earlier pair goes back whole.
            {
                QFile f(ruta(c.pareja));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caso;
                const QByteArray bytes = c.pareja.startsWith(F::NombreCabecera()) ? cabeceraVieja : detalleViejo;
                ASSERT_EQ(f.write(bytes), bytes.size()) << caso;
            }
            BloqueoColector b(carpetaColector);
            ASSERT_EQ(b.Toma().estado, BloqueoColector::Estado::Tomada) << caso;
            const ParColector::Recuperacion r = recupera(carpetaColector);
            EXPECT_TRUE(r.completa()) << caso << " " << r.Nota().toStdString();
            b.Libera();
            EXPECT_EQ(Lee(ruta(F::NombreCabecera())), cabeceraVieja) << caso;
            EXPECT_EQ(Lee(ruta(F::NombreDetalle())), detalleViejo) << caso;
        }
}

// The disk refuses to set the earlier OCCABE.DAT aside with a reason the
// program has no words of its own for (a link that leads back to itself, a
// device, a share gone): the box says it in Spanish, never in the system's
// own English.
TEST_F(ColectorVentana, UnFalloDelDiscoSeDiceEnCastellano)
{
    using Llamada = ArchivoEnDisco::Llamada;
    for (const int numero : {ELOOP, ENXIO, ESTALE, EHOSTDOWN}) {
        prepara();
        cargaOrdenes();
        {
            Disco disco([numero](int, Llamada l, const QString& r) {
                return l == Llamada::Renombrar && r.contains(QStringLiteral("OCCABE.DAT.~velmora-anterior-")) ? numero : 0;
            });
            exportaCancelando();
        }
        const QString caja = mensaje(QStringLiteral("No se pudieron grabar los archivos de la Colectora."));
        EXPECT_TRUE(caja.contains(QStringLiteral("No se pudo reemplazar el archivo ")
                                  + QDir::toNativeSeparators(ruta(F::NombreCabecera())) + QStringLiteral(": ")
                                  + ArchivoEnDisco::Motivo(numero) + QLatin1Char('.')))
            << numero << " " << caja.toStdString();
        EXPECT_FALSE(caja.contains(QString::fromLocal8Bit(std::strerror(numero)), Qt::CaseInsensitive))
            << numero << " " << caja.toStdString();
        EXPECT_FALSE(caja.contains(QStringLiteral("del sistema"))) << numero << " " << caja.toStdString();
        EXPECT_EQ(marcadas(), 0) << numero;
    }
}

// On a SQL Server the release is sent as T-SQL of its own: the transaction opened, the held
// lines counted, cleared and counted again, then committed; a server that leaves lines held
// without an error (a trigger) gets the ROLLBACK and the operator one box; so does a lock
// time-out, in the server's words.
TEST_F(ColectorVentana, LaLiberacionEnUnServidorEsUnaTransaccionContada)
{
    if (!ServidorTdsPrueba::Disponible())
        GTEST_SKIP() << "sin escucha TDS de prueba (scripts/test.sh lo inicia)";
    const QString cuenta = QStringLiteral("SELECT COUNT(*) AS N FROM C_MV_CPTEINSUMOS WHERE TC = 'OC' AND IDCOMPROBANTE "
                                          "= '000100000101X' AND CONTROLADOPOR LIKE 'EN COLECTORA%'");
    const QString libera = QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = '' WHERE TC = 'OC' AND "
                                          "IDCOMPROBANTE = '000100000101X' AND CONTROLADOPOR LIKE 'EN COLECTORA%'");
    const struct {
        const char* nombre;
        const char* despues;   // the rules for the UPDATE and the count after it
        bool liberada;
        QStringList lotes;
    } casos[] = {
        {"la toma", R"j({"si": "^UPDATE", "afectadas": 4}, {"si": "^SELECT COUNT", "columnas": [["N", "int"]], "filas": [[0]]})j",
         true, {QStringLiteral("BEGIN TRANSACTION"), cuenta, libera, cuenta, QStringLiteral("COMMIT TRANSACTION")}},
        {"salta la mitad",
         R"j({"si": "^UPDATE", "afectadas": 2}, {"si": "^SELECT COUNT", "columnas": [["N", "int"]], "filas": [[2]]})j",
         false, {QStringLiteral("BEGIN TRANSACTION"), cuenta, libera, cuenta, QStringLiteral("ROLLBACK TRANSACTION")}},
        {"bloqueada",
         R"j({"si": "^UPDATE", "error": {"numero": 1222, "clase": 16, "texto": "Lock request time out period exceeded."}})j",
         false, {QStringLiteral("BEGIN TRANSACTION"), cuenta, libera, QStringLiteral("ROLLBACK TRANSACTION")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        abre();
        ServidorTdsPrueba tds(QString::fromLatin1(c.nombre).replace(QLatin1Char(' '), QLatin1Char('_')));
        tds.Escena(QStringLiteral(R"j({"reglas": [
            {"si": "^SELECT COUNT", "veces": 1, "columnas": [["N", "int"]], "filas": [[4]]},
            %1]})j")
                       .arg(QString::fromLatin1(c.despues)));
        AdoConnection base = ModGlobal::gDB().gCnn;
        AdoConnection servidor;
        servidor.Open(tds.Conexion());
        servidor.setCommandTimeout(30);
        ModGlobal::gDB().gCnn = servidor;
        op->olvida();
        bool liberada = false;
        Despacho::Evento([&] { liberada = EstadoLineaOC::Libera(QStringLiteral("000100000101X")); });
        ModGlobal::gDB().gCnn = base;
        servidor.Close();
        EXPECT_EQ(liberada, c.liberada);
        QStringList lotes;
        for (const QString& l : tds.Lotes())
            if (!l.startsWith(QLatin1String("SET ")) && !l.contains(QLatin1String("@@")))
                lotes << l.trimmed();
        EXPECT_EQ(lotes, c.lotes) << tds.Lotes().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(tds.Confirmaciones(), c.liberada ? 1 : 0);
        const QStringList cajas = op->mensajes();
        if (c.liberada)
            EXPECT_TRUE(cajas.isEmpty()) << cajas.join(QStringLiteral(" / ")).toStdString();
        else if (QLatin1String(c.nombre) == QLatin1String("bloqueada"))   // a server's lock time-out is its error
            EXPECT_TRUE(cajas.size() == 1
                        && cajas[0].startsWith(QStringLiteral("No se pudo quitar la OC 000100000101X del colector.\r\n")))
                << cajas.join(QStringLiteral(" / ")).toStdString();
        else
            EXPECT_EQ(cajas, QStringList{QStringLiteral(
                                 "No se pudo quitar la OC 000100000101X del colector.\r\nLa base de datos no tomó la "
                                 "liberación: no dio error, pero dejó 2 de sus 4 líneas en el colector.\r\nNada quedó a "
                                 "medias: la OC sigue entera en el colector. Avise al administrador de la base de datos: "
                                 "algo en ella (un desencadenador de la tabla C_MV_CPTEINSUMOS, por ejemplo) impide "
                                 "quitarla.")});
    }
}

// On a SQL Server, the link is lost at the COMMIT of the marking, which the server either
// carried out before the link went or never got. The export is told as of unknown outcome and
// settled by what the database holds once reconnected: marked, its pair stays and the earlier
// pair's copy goes; not marked, the folder as it was. Never the earlier pair given up for lines
// left unmarked, nor new files undone under lines marked for them.
TEST_F(ColectorVentana, UnaMarcaConfirmadaSinRespuestaSeResuelvePorLoQueTieneLaBase)
{
    if (!ServidorTdsPrueba::Disponible())
        GTEST_SKIP() << "sin escucha TDS de prueba (scripts/test.sh lo inicia)";
    enum class Base { Marcada, SinMarcar, Ilegible };
    const struct {
        const char* confirmacion;
        Base base;
        const char* nombre;
        int espera = 30;             // the marking's command time-out, seconds
        const char* porQue = "";     // Ilegible: why DVERR.LOG says the check failed
    } casos[] = {{R"j({"si": "^COMMIT", "cerrar": true})j", Base::Marcada, "confirmada"},
                 {R"j({"si": "^COMMIT", "perder": true})j", Base::SinMarcar, "perdida"},
                 {R"j({"si": "^COMMIT", "cerrar": true}, {"si": "^SELECT COUNT\\(\\*\\) AS N FROM C_MV_CPTEINSUMOS",
                      "error": {"numero": 1205, "clase": 13, "texto": "Transaction was deadlocked."}})j",
                  Base::Ilegible, "ilegible", 30,
                  "la consulta que lo verifica chocó con la de otro usuario sobre los mismos datos y el servidor la "
                  "canceló (Transaction was deadlocked.; SQLState 42000, nativo 1205)"},
                 // Each new session is taken and dropped at the check's first read: a few reconnections, then the box.
                 {R"j({"si": "^COMMIT", "cerrar": true}, {"si": "^SELECT COUNT\\(\\*\\) AS N FROM C_MV_CPTEINSUMOS",
                      "cerrar": true, "veces": 40})j",
                  Base::Ilegible, "sin fin", 30, "se perdió otra vez la comunicación con el servidor"},
                 // The COMMIT's answer held until the client's cancel, past the command's time-out: it took effect.
                 {R"j({"si": "^COMMIT", "tras_cancelar": true})j", Base::Marcada, "a tiempo tarde", 1},
                 // Never run: the cancel stops it, and the ROLLBACK on the same session undoes the rest.
                 {R"j({"si": "^COMMIT", "ignorar": true})j", Base::SinMarcar, "sin tiempo", 1},
                 {R"j({"si": "^COMMIT", "tras_cancelar": true}, {"si": "^SELECT COUNT\\(\\*\\) AS N FROM C_MV_CPTEINSUMOS",
                      "error": {"numero": 1205, "clase": 13, "texto": "Transaction was deadlocked."}})j",
                  Base::Ilegible, "sin tiempo ilegible", 1,
                  "la consulta que lo verifica chocó con la de otro usuario sobre los mismos datos y el servidor la "
                  "canceló (Transaction was deadlocked.; SQLState 42000, nativo 1205)"}};
    // Inside the marking's transaction its own session finds every group of lines the files were
    // made of, each line marked, and the lines the tie records: the rows this database gives for
    // the groups and the lines of each order.
    // The listener's answer, on the marking's session, to the statements `si` matches: these columns
    // (the text fields between the others) and rows.
    using Columnas = QList<std::pair<QString, QString>>;
    const auto regla = [](const QString& si, const Columnas& antes, const QStringList& textos, const Columnas& despues,
                          const QJsonArray& filas) {
        QJsonArray columnas;
        for (const auto& [nombre, tipo] : antes)
            columnas.append(QJsonArray{nombre, tipo});
        for (const QString& campo : textos)
            columnas.append(QJsonArray{campo, QStringLiteral("nvarchar")});
        for (const auto& [nombre, tipo] : despues)
            columnas.append(QJsonArray{nombre, tipo});
        return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("si"), si},
                                                            {QStringLiteral("sesion"), 1},
                                                            {QStringLiteral("columnas"), columnas},
                                                            {QStringLiteral("filas"), filas}})
                                     .toJson(QJsonDocument::Compact));
    };
    QStringList grupos;
    for (const QString orden : {QStringLiteral("000100000101X"), QStringLiteral("000100000102X")}) {
        QJsonArray filas;
        const QStringList campos = {QStringLiteral("IDARTICULO"), QStringLiteral("DESCRIPCION"),
                                    QStringLiteral("IDUNIDAD"),   QStringLiteral("nro_serie"),
                                    QStringLiteral("nro_lote"),   QStringLiteral("IdUnidadBase"),
                                    QStringLiteral("Equiv_UdBase")};
        QSqlQuery q(conexion());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT %1, COUNT(*), SUM(CANTIDAD), SUM(IFNULL(RECEPCIONADO, 0)) FROM "
                                          "C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '%2' GROUP BY %1")
                               .arg(campos.join(QStringLiteral(", ")), orden)));
        while (q.next()) {
            QJsonArray fila;
            const int n = int(campos.size());
            for (int i = 0; i < n; ++i)
                fila.append(q.value(i).isNull() ? QJsonValue() : QJsonValue(q.value(i).toString()));
            fila.append(q.value(n).toInt());
            fila.append(q.value(n + 1).toDouble());
            fila.append(q.value(n + 2).toDouble());
            fila.append(q.value(n).toInt());
            filas.append(fila);
        }
        grupos << regla(QStringLiteral("^SELECT IDARTICULO,.* IDCOMPROBANTE = '") + orden + QLatin1Char('\''), {}, campos,
                        {{QStringLiteral("LINEAS"), QStringLiteral("int")},
                         {QStringLiteral("CANTIDAD"), QStringLiteral("decimal")},
                         {QStringLiteral("RECEPCIONADO"), QStringLiteral("decimal")},
                         {QStringLiteral("M"), QStringLiteral("int")}},
                        filas);
        // And each of its lines, as the tie beside the files records them.
        QJsonArray lineas;
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID, %1, CUENTA, CANTIDAD, IFNULL(RECEPCIONADO, 0) FROM C_MV_CPTEINSUMOS "
                                          "WHERE IDCOMPROBANTE = '%2' ORDER BY ID")
                               .arg(campos.join(QStringLiteral(", ")), orden)));
        while (q.next()) {
            QJsonArray fila{q.value(0).toInt()};
            const int n = int(campos.size());
            for (int i = 1; i <= n + 1; ++i)
                fila.append(q.value(i).isNull() ? QJsonValue() : QJsonValue(q.value(i).toString()));
            fila.append(q.value(n + 2).toDouble());
            fila.append(q.value(n + 3).toDouble());
            lineas.append(fila);
        }
        grupos << regla(QStringLiteral("^SELECT ID, IDARTICULO,.* IDCOMPROBANTE = '") + orden + QLatin1Char('\''),
                        {{QStringLiteral("ID"), QStringLiteral("int")}}, campos,
                        {{QStringLiteral("CUENTA"), QStringLiteral("nvarchar")},
                         {QStringLiteral("CANTIDAD"), QStringLiteral("decimal")},
                         {QStringLiteral("RECIBIDO"), QStringLiteral("decimal")}},
                        lineas);
    }
    for (const auto& caso : casos) {
        const std::string nombre = caso.nombre;
        ServidorTdsPrueba tds(QString::fromStdString(nombre).replace(QLatin1Char(' '), QLatin1Char('_')));
        // After a reconnection every line counted holds the mark once a COMMIT took effect.
        tds.Escena(QStringLiteral(R"j({"reglas": [
            %2,
            %1,
            {"si": "^SELECT COUNT\\(\\*\\) AS N FROM C_MV_CPTEINSUMOS", "confirmada": true, "columnas": [["N", "int"]], "filas": [[4]]},
            {"si": "^SELECT COUNT\\(\\*\\) AS N FROM C_MV_CPTEINSUMOS", "confirmada": false, "columnas": [["N", "int"]], "filas": [[0]]},
            {"si": "from AUX_ERR", "columnas": [["ID", "int"], ["Proceso", "nvarchar"], ["Fecha", "nvarchar"], ["Error", "int"],
             ["Descripcion", "nvarchar"], ["SQL", "nvarchar"], ["PC", "nvarchar"], ["Usuario", "nvarchar"]], "filas": []},
            {"si": "KEY_COLUMN_USAGE", "columnas": [["COLUMN_NAME", "nvarchar"]], "filas": [["ID"]]}]})j")
                       .arg(QString::fromUtf8(caso.confirmacion), grupos.join(QStringLiteral(",\n"))));
        prepara();
        const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
        cargaOrdenes();
        AdoConnection base = ModGlobal::gDB().gCnn;
        AdoConnection servidor;
        servidor.Open(tds.Conexion());
        servidor.setCommandTimeout(caso.espera);
        ExportacionColector::AntesDeMarcar = [&] { ModGlobal::gDB().gCnn = servidor; };
        QFile::remove(carpeta() + QStringLiteral("/DVERR.LOG"));
        op->olvida();
        exporta(ruta(QStringLiteral("x")));
        ExportacionColector::AntesDeMarcar = nullptr;
        ModGlobal::gDB().gCnn = base;
        servidor.Close();

        // A COMMIT that timed out is told as a time-out, never as a lost link; handled the same.
        const bool aTiempo = caso.espera == 30;
        const QString alConfirmar = aTiempo ? QStringLiteral("la comunicación con el servidor se perdió al confirmar la marca")
                                            : QStringLiteral("se agotó el tiempo de espera (1 s) al confirmar la marca");
        const QString todos = op->mensajes().join(QStringLiteral(" / "));
        EXPECT_EQ(op->mensajes()
                      .filter(aTiempo ? QStringLiteral("Se perdió la comunicación con el servidor justo al confirmar la "
                                                       "marca EN COLECTORA de las líneas de las Órdenes de Compra, y no "
                                                       "se sabe si quedaron marcadas.\r\nAl aceptar")
                                      : QStringLiteral("Se agotó el tiempo de espera (1 s) al confirmar la marca EN "
                                                       "COLECTORA de las líneas de las Órdenes de Compra: el servidor no "
                                                       "respondió, y no se sabe si quedaron marcadas.\r\nAl aceptar"))
                      .size(),
                  1)
            << nombre << todos.toStdString();
        if (aTiempo)
            EXPECT_FALSE(todos.contains(QStringLiteral("tiempo de espera"))) << nombre << todos.toStdString();
        else
            EXPECT_FALSE(todos.contains(QStringLiteral("comunicación"))) << nombre << todos.toStdString();
        // Why the check could not read the lines goes to the log, after what was lost at the COMMIT.
        {
            QFile registro(carpeta() + QStringLiteral("/DVERR.LOG"));
            QStringList propias;
            if (registro.open(QIODevice::ReadOnly))
                for (const QString& l : QString::fromLatin1(registro.readAll()).split(QStringLiteral("\r\n")))
                    if (l.contains(QStringLiteral(" Rutina: - Exportar.Verifica ")))
                        propias << l;
            // The ROLLBACK after a COMMIT that timed out finds the transaction ended (3903): said so, or
            // not at all, never as a fault to report.
            EXPECT_EQ(registroTrasConfirmar(), "") << nombre;
            if (caso.espera != 30) {
                registro.seek(0);
                EXPECT_TRUE(QString::fromLatin1(registro.readAll()).contains(QStringLiteral("nativo 3903"))) << nombre;
            }
            if (caso.base != Base::Ilegible) {
                EXPECT_TRUE(propias.isEmpty()) << nombre << propias.join(QStringLiteral("\n")).toStdString();
            } else {
                ASSERT_EQ(propias.size(), 1) << nombre;
                EXPECT_TRUE(propias.first().contains(
                    QStringLiteral("Mensaje No se pudo verificar si las líneas de las Órdenes de Compra quedaron marcadas "
                                   "EN COLECTORA (")
                    + alConfirmar + QStringLiteral("): ") + QString::fromUtf8(caso.porQue)))
                    << nombre << " " << propias.first().toStdString();
            }
        }
        if (caso.base == Base::Ilegible) {
            // Left as a stopped export, said so; the next holder settles it by this database,
            // where the lines are not marked: the earlier pair comes back.
            EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral(
                "No se pudo verificar si las líneas de las Órdenes de Compra quedaron marcadas EN COLECTORA.")))
                << nombre << todos.toStdString();
            // The check's own session, then at most the bounded reconnections; the failed marking's
            // AUX_ERR row then opens a session of its own when the check's last one was dropped.
            const QList<QStringList> sesiones = tds.LotesPorSesion();
            ASSERT_GE(sesiones.size(), 2) << nombre;
            const bool filaAparte = sesiones.last().value(0).startsWith(QLatin1String("select  top 1 * from AUX_ERR"));
            EXPECT_LE(tds.Ingresos(), 2 + DB_Dll::ReconexionesSeguidas + (filaAparte ? 1 : 0)) << nombre;
            for (qsizetype k = 1; k < sesiones.size() - (filaAparte ? 1 : 0); ++k)
                EXPECT_TRUE(sesiones[k].value(0).startsWith(QLatin1String("SELECT COUNT(*) AS N FROM C_MV_CPTEINSUMOS")))
                    << nombre << " " << sesiones[k].join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::MsgBox).size(), 3) << nombre << todos.toStdString();
            EXPECT_EQ(Lee(ruta(F::NombreCabecera())), QByteArray("000101-00\r\n000102-00\r\n")) << nombre;
            EXPECT_EQ(marcadas(), 0) << nombre;
            op->olvida();
            exportaCancelando();
            EXPECT_EQ(marcadas(), 7) << nombre << op->mensajes().join(QStringLiteral(" / ")).toStdString();
            EXPECT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty()) << nombre;
            QMap<QString, QByteArray> conAtadura = antes;
            conSuPar(conAtadura);
            EXPECT_EQ(Contenido(carpetaColector).keys(), conAtadura.keys()) << nombre;
            ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
            continue;
        }
        const QMap<QString, QByteArray> despues = Contenido(carpetaColector);
        EXPECT_EQ(propios(), QStringList()) << nombre;
        if (caso.base == Base::Marcada) {
            EXPECT_TRUE(op->ultimoMensaje().endsWith(QStringLiteral(
                "Se verificó que las líneas de las Órdenes de Compra quedaron marcadas EN COLECTORA.\r\nExportación "
                "Finalizada.")))
                << nombre << todos.toStdString();
            EXPECT_EQ(despues.value(F::NombreCabecera()), QByteArray("000101-00\r\n000102-00\r\n")) << nombre;
            QMap<QString, QByteArray> conAtadura = antes;
            conSuPar(conAtadura);
            EXPECT_EQ(despues.keys(), conAtadura.keys()) << nombre;
        } else {
            // Said as the database answered it, with no doubt left in the words.
            EXPECT_TRUE(op->ultimoMensaje().startsWith(
                QStringLiteral("No se hizo la exportación: la base de datos no marcó las líneas de las Órdenes de Compra (")
                + alConfirmar + QStringLiteral(", y se verificó que no quedó hecha).")))
                << nombre << todos.toStdString();
            EXPECT_FALSE(op->ultimoMensaje().contains(QStringLiteral("no se sabe"))) << nombre << todos.toStdString();
            EXPECT_TRUE(op->ultimoMensaje().contains(QStringLiteral("La carpeta quedó como estaba.")))
                << nombre << todos.toStdString();
            EXPECT_EQ(despues, antes) << nombre;
        }
        // The check asked the server it reconnected to, and nothing was marked again there.
        const QList<QStringList> sesiones = tds.LotesPorSesion();
        ASSERT_EQ(sesiones.size(), 2) << nombre;
        EXPECT_TRUE(sesiones[0].contains(QStringLiteral("COMMIT TRANSACTION"))) << nombre;
        ASSERT_FALSE(sesiones[1].isEmpty()) << nombre;
        EXPECT_TRUE(sesiones[1].first().startsWith(QLatin1String("SELECT COUNT(*) AS N FROM C_MV_CPTEINSUMOS")))
            << nombre << sesiones[1].first().toStdString();
        for (const QString& l : sesiones[1])
            EXPECT_FALSE(l.startsWith(QLatin1String("BEGIN")) || l.startsWith(QLatin1String("UPDATE"))
                         || l.startsWith(QLatin1String("COMMIT")))
                << nombre << " " << l.toStdString();
    }
}

// On a SQL Server, the answer to the COMMIT of a release from the collector is lost, by each of
// its roads: the collector list's untick, the order view's button and the export's offer. The
// link went at the COMMIT, which the server carried out before it went or never got; or the
// COMMIT timed out on a session that stayed (the server ran it and answered only after the
// cancel, or never ran it; the ROLLBACK answered on the same session), which is told as a
// time-out, not as a lost link. Once the connection is back the release reads the order's held
// lines again and says what it found, with the figures when only some are held (another
// workstation's work meanwhile), and the list's tick and the view say the same. Only when they
// cannot be read is it said not to be known, never that the release failed nor that the order
// stays whole. A link lost before the COMMIT lost the transaction: not released, said at once,
// the server's words set in the offer's sentence.
TEST_F(ColectorVentana, UnaLiberacionConfirmadaSinRespuestaDiceLoQueTieneLaBase)
{
    if (!ServidorTdsPrueba::Disponible())
        GTEST_SKIP() << "sin escucha TDS de prueba (scripts/test.sh lo inicia)";
    enum class Base { Liberada, SinLiberar, AMedias, Ilegible, Cortada };
    const struct {
        Camino camino;
        const char* nombre;
    } caminos[] = {{Camino::Lista, "la lista"}, {Camino::Vista, "la vista"}, {Camino::Oferta, "la oferta"}};
    const struct {
        const char* nombre;
        Base base;
        bool confirma;        // the COMMIT took effect on the server
        int espera;           // the command time-out, seconds
        const char* reglas;   // the COMMIT's, and the count's read again on the sessions after it
    } bases[] = {{"confirmada", Base::Liberada, true, 30, R"j({"si": "^COMMIT", "cerrar": true})j"},
                 {"perdida", Base::SinLiberar, false, 30, R"j({"si": "^COMMIT", "perder": true})j"},
                 // Read again, two of its four lines are held.
                 {"a medias", Base::AMedias, true, 30,
                  R"j({"si": "^COMMIT", "cerrar": true}, {"si": "^SELECT COUNT", "columnas": [["N", "int"]], "filas": [[2]]})j"},
                 {"a medias sin confirmar", Base::AMedias, false, 30,
                  R"j({"si": "^COMMIT", "perder": true}, {"si": "^SELECT COUNT", "columnas": [["N", "int"]], "filas": [[2]]})j"},
                 // The COMMIT's answer held until the client's cancel, past the command's time-out.
                 {"a tiempo tarde", Base::Liberada, true, 1, R"j({"si": "^COMMIT", "tras_cancelar": true})j"},
                 // Never run: the cancel stops it, and the ROLLBACK on the same session undoes the rest.
                 {"sin tiempo", Base::SinLiberar, false, 1, R"j({"si": "^COMMIT", "ignorar": true})j"},
                 {"ilegible", Base::Ilegible, true, 30,
                  R"j({"si": "^COMMIT", "cerrar": true}, {"si": "^SELECT COUNT",
                      "error": {"numero": 1205, "clase": 13, "texto": "Transaction was deadlocked."}})j"},
                 // Each new session is taken and dropped at the count: a few reconnections, then the box.
                 {"sin fin", Base::Ilegible, true, 30,
                  R"j({"si": "^COMMIT", "cerrar": true}, {"si": "^SELECT COUNT", "cerrar": true, "veces": 40})j"},
                 {"cortada antes", Base::Cortada, false, 30, R"j({"si": "^UPDATE", "perder": true})j"}};
    const QString orden = QStringLiteral("000100000101X");
    const QString avisoEnlace = QStringLiteral("Se perdió la comunicación con el servidor justo al confirmar la "
                                               "liberación de la OC 000100000101X del colector, y no se sabe si quedó "
                                               "fuera de él.\r\nAl aceptar, el programa se vuelve a conectar y lo "
                                               "verifica.");
    const QString avisoTiempo = QStringLiteral("Se agotó el tiempo de espera (1 s) al confirmar la liberación de la OC "
                                               "000100000101X del colector: el servidor no respondió, y no se sabe si "
                                               "quedó fuera de él.\r\nAl aceptar, el programa se vuelve a conectar y lo "
                                               "verifica.");
    const QString verificada = QStringLiteral("Se verificó que la OC 000100000101X quedó fuera del colector.");
    const QString enlace = QStringLiteral("la comunicación con el servidor se perdió al confirmar la liberación");
    const QString tiempo = QStringLiteral("se agotó el tiempo de espera (1 s) al confirmar la liberación");
    const QString aMedias = QStringLiteral(", y se verificó que la base de datos dejó 2 de sus 4 líneas en el colector");
    const QString cortada = QStringLiteral("Se perdió la comunicación con el servidor en medio de una transacción: la "
                                           "transacción se perdió y no se grabó nada de ella");
    for (const auto& c : caminos)
        for (const auto& b : bases) {
            SCOPED_TRACE(std::string(c.nombre) + ", " + b.nombre);
            prepara();
            // The order alone loaded and exported (for the offer, its folder taken right before the
            // marking's COMMIT: its lines stay marked and the export offers to release them).
            esperaOrdenes();
            ASSERT_NE(item(orden), nullptr);
            item(orden)->setChecked(true);
            ventana->SSTab1->setCurrentIndex(1);
            ServidorTdsPrueba tds(QStringLiteral("liberacion_%1_%2")
                                      .arg(int(c.camino))
                                      .arg(QString::fromLatin1(b.nombre).replace(QLatin1Char(' '), QLatin1Char('_'))));
            // The release's own session counts its 4 lines held, then none after its UPDATE; a
            // session after it counts what the COMMIT left.
            tds.Escena(QStringLiteral(R"j({"reglas": [
                {"si": "^SELECT COUNT", "sesion": 1, "veces": 1, "columnas": [["N", "int"]], "filas": [[4]]},
                {"si": "^SELECT COUNT", "sesion": 1, "columnas": [["N", "int"]], "filas": [[0]]},
                %1,
                {"si": "^SELECT COUNT", "confirmada": true, "columnas": [["N", "int"]], "filas": [[0]]},
                {"si": "^SELECT COUNT", "confirmada": false, "columnas": [["N", "int"]], "filas": [[4]]}]})j")
                           .arg(QString::fromLatin1(b.reglas)));
            AdoConnection base = ModGlobal::gDB().gCnn;
            AdoConnection servidor;
            servidor.Open(tds.Conexion());
            servidor.setCommandTimeout(b.espera);
            const bool aTiempo = b.espera == 30;
            const QString aviso = aTiempo ? avisoEnlace : avisoTiempo;
            const QString alConfirmar = aTiempo ? enlace : tiempo;
            const QString noHecha = alConfirmar + QStringLiteral(", y se verificó que no quedó hecha");
            const QString ilegible = alConfirmar + QStringLiteral(", y volver a leer el estado de sus líneas también falló");
            const ConAccion conAccion(op);
            OperadorConAccion* accion = conAccion.accion;
            // The release runs on the server from its question on; told released, the window reads
            // the embedded database again, which holds what the server held.
            qsizetype trasLaPregunta = -1;
            accion->alMostrar = [&](const QString& texto) {
                if (texto.endsWith(QStringLiteral("¿Confirma?"))
                    || texto.endsWith(QStringLiteral("¿Las quita del colector ahora? Volverán a quedar pendientes de "
                                                     "recepción."))) {
                    trasLaPregunta = accion->mensajes().size() + 1;
                    ModGlobal::gDB().gCnn = servidor;
                } else if (texto == verificada) {
                    ModGlobal::gDB().gCnn = base;
                    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = '' WHERE "
                                                       "IDCOMPROBANTE = '000100000101X'")));
                }
            };
            std::unique_ptr<FrmOcView> vista;
            bool enColector = false;   // what the tick or the view shows afterwards
            QFile::remove(carpeta() + QStringLiteral("/DVERR.LOG"));
            ASSERT_NO_FATAL_FAILURE(liberaPor(c.camino, vista, enColector));
            ModGlobal::gDB().gCnn = base;
            servidor.Close();
            const QStringList dicho = accion->mensajes();
            const std::string todo = dicho.join(QStringLiteral(" / ")).toStdString();
            // The release's ROLLBACK after its COMMIT timed out finds the transaction ended (3903):
            // said so, or not at all, never as a fault to report.
            EXPECT_EQ(registroTrasConfirmar(), "") << todo;
            ASSERT_GT(trasLaPregunta, 0) << todo;
            const QStringList tras = dicho.mid(trasLaPregunta);
            QStringList esperado;
            if (b.base != Base::Cortada)
                esperado << aviso;
            switch (b.base) {
            case Base::Cortada:
                if (c.camino == Camino::Oferta)
                    esperado << QStringLiteral("No se pudo quitar del colector la Orden de Compra 000100000101X (")
                                    + cortada
                                    + QStringLiteral("). Sigue entera en el colector: quítela después desde \"Ver en "
                                                     "colector\"; si la base de datos sigue sin tomar la liberación, "
                                                     "avise al administrador de la base de datos.");
                else
                    esperado << QStringLiteral("No se pudo quitar la OC 000100000101X del colector.\r\n") + cortada
                                    + QLatin1Char('.');
                break;
            case Base::Liberada:
                if (c.camino == Camino::Oferta)
                    esperado << QStringLiteral("Se quitó del colector la Orden de Compra 000100000101X.");
                else
                    esperado << verificada;
                if (c.camino == Camino::Vista)
                    esperado << QStringLiteral("Proceso finalizado con éxito.");
                break;
            case Base::SinLiberar:
                if (c.camino == Camino::Oferta)
                    esperado << QStringLiteral("No se pudo quitar del colector la Orden de Compra 000100000101X (")
                                    + noHecha
                                    + QStringLiteral("). Sigue entera en el colector: quítela después desde \"Ver en "
                                                     "colector\"; si la base de datos sigue sin tomar la liberación, "
                                                     "avise al administrador de la base de datos.");
                else
                    esperado << QStringLiteral("No se pudo quitar la OC 000100000101X del colector.\r\n")
                                    + noHecha.left(1).toUpper() + noHecha.mid(1)
                                    + QStringLiteral(": la OC sigue entera en el colector.");
                break;
            case Base::AMedias:
                if (c.camino == Camino::Oferta)
                    esperado << QStringLiteral("La Orden de Compra 000100000101X quedó a medias (") + alConfirmar
                                    + aMedias
                                    + QStringLiteral("): quítela después desde \"Ver en colector\" para que no le "
                                                     "quede ninguna línea en el colector.");
                else
                    esperado << QStringLiteral("No se pudo quitar la OC 000100000101X del colector.\r\n")
                                    + alConfirmar.left(1).toUpper() + alConfirmar.mid(1) + aMedias
                                    + QStringLiteral(": la OC quedó a medias. Vuelva a quitarla para que no le "
                                                     "quede ninguna línea en el colector.");
                for (const QString& t : tras)
                    EXPECT_FALSE(t.contains(QStringLiteral("entera"))) << t.toStdString();
                break;
            case Base::Ilegible:
                if (c.camino == Camino::Oferta)
                    esperado << QStringLiteral("No se sabe si la Orden de Compra 000100000101X quedó fuera del colector: ")
                                    + ilegible
                                    + QStringLiteral(". Cuando vuelva la comunicación, búsquela en \"Ver en colector\": "
                                                     "si sigue allí, quítela desde esa lista.");
                else
                    esperado << QStringLiteral("No se sabe si la OC 000100000101X quedó fuera del colector: ") + ilegible
                                    + QStringLiteral(".\r\nCuando vuelva la comunicación, vuelva a quitarla: si ya quedó "
                                                     "fuera del colector, no se cambia nada.");
                for (const QString& t : tras)
                    EXPECT_FALSE(t.contains(QStringLiteral("no se pudo quitar"), Qt::CaseInsensitive)
                                 || t.contains(QStringLiteral("no se pudieron"), Qt::CaseInsensitive)
                                 || t.contains(QStringLiteral("enteras")) || t.contains(QStringLiteral("entera ")))
                        << t.toStdString();
                break;
            }
            EXPECT_EQ(tras.join(QStringLiteral(" / ")).toStdString(), esperado.join(QStringLiteral(" / ")).toStdString());
            // The tick and the view: out of the collector only when the database was read so.
            if (c.camino != Camino::Oferta)
                EXPECT_EQ(enColector, b.base != Base::Liberada) << todo;
            // The COMMIT took effect on the server where the answer was lost after it.
            EXPECT_EQ(tds.Confirmaciones(), b.confirma ? 1 : 0) << todo;
            // The release's own session ends in its COMMIT (and, timed out on a session that
            // stayed, the cancel and the ROLLBACK sent on it); the sessions after it only read.
            const QList<QStringList> sesiones = tds.LotesPorSesion();
            ASSERT_GE(sesiones.size(), b.base == Base::Cortada ? 1 : 2) << todo;
            EXPECT_EQ(sesiones[0].contains(QStringLiteral("COMMIT TRANSACTION")), b.base != Base::Cortada) << todo;
            if (!aTiempo) {
                const QStringList trasConfirmar = sesiones[0].mid(sesiones[0].indexOf(QStringLiteral("COMMIT TRANSACTION")));
                EXPECT_TRUE(trasConfirmar.contains(QStringLiteral("ROLLBACK TRANSACTION")))
                    << trasConfirmar.join(QStringLiteral(" | ")).toStdString();
                EXPECT_EQ(tds.OtrosPedidos(), QStringList{QStringLiteral("atencion")}) << todo;
            }
            EXPECT_LE(sesiones.size(), 2 + DB_Dll::ReconexionesSeguidas) << todo;
            for (qsizetype k = 1; k < sesiones.size(); ++k) {
                ASSERT_FALSE(sesiones[k].isEmpty()) << todo;
                EXPECT_TRUE(sesiones[k].first().startsWith(QLatin1String("SELECT COUNT(*) AS N FROM C_MV_CPTEINSUMOS")))
                    << todo;
                for (const QString& l : sesiones[k])
                    EXPECT_FALSE(l.startsWith(QLatin1String("BEGIN")) || l.startsWith(QLatin1String("UPDATE"))
                                 || l.startsWith(QLatin1String("COMMIT")))
                        << todo << " " << l.toStdString();
            }
            vista.reset();
            ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
        }
}

// The export's offer releases two orders, each losing its COMMIT's answer, and each read again
// with only some of its lines held: one sentence names both, each with its own figures.
TEST_F(ColectorVentana, LaOfertaDiceLasCifrasDeCadaOrdenQueQuedoAMedias)
{
    if (!ServidorTdsPrueba::Disponible())
        GTEST_SKIP() << "sin escucha TDS de prueba (scripts/test.sh lo inicia)";
    prepara();
    esperaOrdenes();
    for (const QString& orden : {QStringLiteral("000100000101X"), QStringLiteral("000100000102X")}) {
        ASSERT_NE(item(orden), nullptr);
        item(orden)->setChecked(true);
    }
    ventana->SSTab1->setCurrentIndex(1);
    // The first order's release on the first session, the second's on the session opened to read
    // the first again; each COMMIT's answer lost, each order read again on the session after.
    ServidorTdsPrueba tds(QStringLiteral("oferta_a_medias"));
    tds.Escena(QStringLiteral(R"j({"reglas": [
        {"si": "^SELECT COUNT.*'000100000101X'", "sesion": 1, "veces": 1, "columnas": [["N", "int"]], "filas": [[4]]},
        {"si": "^SELECT COUNT.*'000100000101X'", "sesion": 1, "columnas": [["N", "int"]], "filas": [[0]]},
        {"si": "^SELECT COUNT.*'000100000101X'", "columnas": [["N", "int"]], "filas": [[2]]},
        {"si": "^SELECT COUNT.*'000100000102X'", "sesion": 2, "veces": 1, "columnas": [["N", "int"]], "filas": [[3]]},
        {"si": "^SELECT COUNT.*'000100000102X'", "sesion": 2, "columnas": [["N", "int"]], "filas": [[0]]},
        {"si": "^SELECT COUNT.*'000100000102X'", "columnas": [["N", "int"]], "filas": [[1]]},
        {"si": "^COMMIT", "cerrar": true}]})j"));
    AdoConnection base = ModGlobal::gDB().gCnn;
    AdoConnection servidor;
    servidor.Open(tds.Conexion());
    servidor.setCommandTimeout(30);
    const ConAccion conAccion(op);
    OperadorConAccion* accion = conAccion.accion;
    accion->alMostrar = [&](const QString& texto) {
        if (texto.endsWith(QStringLiteral("¿Las quita del colector ahora? Volverán a quedar pendientes de recepción.")))
            ModGlobal::gDB().gCnn = servidor;
    };
    std::unique_ptr<FrmOcView> vista;
    bool enColector = false;
    ASSERT_NO_FATAL_FAILURE(liberaPor(Camino::Oferta, vista, enColector));
    ModGlobal::gDB().gCnn = base;
    servidor.Close();
    const QString enlace = QStringLiteral("la comunicación con el servidor se perdió al confirmar la liberación, y se "
                                          "verificó que la base de datos dejó ");
    EXPECT_EQ(accion->ultimoMensaje().toStdString(),
              (QStringLiteral("Quedaron a medias: 000100000101X (") + enlace
               + QStringLiteral("2 de sus 4 líneas en el colector); 000100000102X (") + enlace
               + QStringLiteral("1 de sus 3 líneas en el colector). Quítelas después desde \"Ver en colector\" para "
                                "que no les quede ninguna línea en el colector."))
                  .toStdString())
        << accion->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(tds.Confirmaciones(), 2);
}

// The export's offer releases two orders, each losing its COMMIT's answer and neither read again
// (a deadlock at each count): one loses its link at the COMMIT, the other's COMMIT times out, in
// either order. One sentence names both, each with what was lost at its own COMMIT.
TEST_F(ColectorVentana, LaOfertaDiceLoQueSePerdioEnCadaOrdenDudosa)
{
    if (!ServidorTdsPrueba::Disponible())
        GTEST_SKIP() << "sin escucha TDS de prueba (scripts/test.sh lo inicia)";
    const QString enlace = QStringLiteral("la comunicación con el servidor se perdió al confirmar la liberación");
    const struct {
        const char* nombre;
        const char* confirmaciones;   // the COMMITs': the first order's on session 1, the second's on session 2
        QString primera, segunda;     // what each order's sentence says was lost at its COMMIT
    } casos[] = {
        // The second release runs on the session the first one's check opened, at its 5 s time-out.
        {"enlace y tiempo",
         R"j({"si": "^COMMIT", "sesion": 1, "cerrar": true}, {"si": "^COMMIT", "sesion": 2, "ignorar": true})j", enlace,
         QStringLiteral("se agotó el tiempo de espera (5 s) al confirmar la liberación")},
        {"tiempo y enlace",
         R"j({"si": "^COMMIT", "sesion": 1, "ignorar": true}, {"si": "^COMMIT", "sesion": 2, "cerrar": true})j",
         QStringLiteral("se agotó el tiempo de espera (1 s) al confirmar la liberación"), enlace},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        prepara();
        esperaOrdenes();
        for (const QString& orden : {QStringLiteral("000100000101X"), QStringLiteral("000100000102X")}) {
            ASSERT_NE(item(orden), nullptr);
            item(orden)->setChecked(true);
        }
        ventana->SSTab1->setCurrentIndex(1);
        // Each release, on its own session, counts its lines held, then none after its UPDATE; each
        // check's count, on the session after, is a deadlock's victim.
        ServidorTdsPrueba tds(QStringLiteral("oferta_dudosas_") + QString::fromLatin1(c.nombre).replace(u' ', u'_'));
        tds.Escena(QStringLiteral(R"j({"reglas": [
            {"si": "^SELECT COUNT.*'000100000101X'", "sesion": 1, "veces": 1, "columnas": [["N", "int"]], "filas": [[4]]},
            {"si": "^SELECT COUNT.*'000100000101X'", "sesion": 1, "columnas": [["N", "int"]], "filas": [[0]]},
            {"si": "^SELECT COUNT.*'000100000102X'", "sesion": 2, "veces": 1, "columnas": [["N", "int"]], "filas": [[3]]},
            {"si": "^SELECT COUNT.*'000100000102X'", "sesion": 2, "columnas": [["N", "int"]], "filas": [[0]]},
            {"si": "^SELECT COUNT", "error": {"numero": 1205, "clase": 13, "texto": "Transaction was deadlocked."}},
            %1]})j")
                       .arg(QString::fromLatin1(c.confirmaciones)));
        AdoConnection base = ModGlobal::gDB().gCnn;
        AdoConnection servidor;
        servidor.Open(tds.Conexion());
        servidor.setCommandTimeout(1);
        const ConAccion conAccion(op);
        OperadorConAccion* accion = conAccion.accion;
        accion->alMostrar = [&](const QString& texto) {
            if (texto.endsWith(QStringLiteral("¿Las quita del colector ahora? Volverán a quedar pendientes de recepción.")))
                ModGlobal::gDB().gCnn = servidor;
        };
        std::unique_ptr<FrmOcView> vista;
        bool enColector = false;
        QFile::remove(carpeta() + QStringLiteral("/DVERR.LOG"));
        ASSERT_NO_FATAL_FAILURE(liberaPor(Camino::Oferta, vista, enColector));
        ModGlobal::gDB().gCnn = base;
        servidor.Close();
        const QString releida = QStringLiteral(", y volver a leer el estado de sus líneas también falló");
        EXPECT_EQ(accion->ultimoMensaje().toStdString(),
                  (QStringLiteral("No se sabe si quedaron fuera del colector: 000100000101X (") + c.primera + releida
                   + QStringLiteral("); 000100000102X (") + c.segunda + releida
                   + QStringLiteral("). Cuando vuelva la comunicación, búsquelas en \"Ver en colector\": si siguen allí, "
                                    "quítelas desde esa lista."))
                      .toStdString())
            << accion->mensajes().join(QStringLiteral(" / ")).toStdString();
        // Only the COMMIT whose link was lost after it took effect.
        EXPECT_EQ(tds.Confirmaciones(), 1);
        EXPECT_EQ(registroTrasConfirmar(), "");
        ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
    }
}

// After a lost answer to a release's COMMIT, the read of its lines again fails itself: the server
// picks it as a deadlock's victim, does not answer it in time, or drops every new session at it.
// The box says only that it is not known (as before); DVERR.LOG says why, with the error's own
// words and codes, and what was lost at the COMMIT.
TEST_F(ColectorVentana, LaRelecturaFallidaDeUnaLiberacionQuedaEnElRegistroConSuMotivo)
{
    if (!ServidorTdsPrueba::Disponible())
        GTEST_SKIP() << "sin escucha TDS de prueba (scripts/test.sh lo inicia)";
    const struct {
        const char* nombre;
        int espera;             // the release's command time-out, seconds
        const char* reglas;     // the COMMIT's, and the count's read again
        const char* porQue;     // what DVERR.LOG says after the COMMIT's
    } casos[] = {
        {"interbloqueo", 30,
         R"j({"si": "^COMMIT", "cerrar": true}, {"si": "^SELECT COUNT",
             "error": {"numero": 1205, "clase": 13, "texto": "Transaction was deadlocked."}})j",
         "la consulta que lo verifica chocó con la de otro usuario sobre los mismos datos y el servidor la canceló "
         "(Transaction was deadlocked.; SQLState 42000, nativo 1205)"},
        // The read again waits for the reconnection's own time-out (5 s), not the release's.
        {"sin respuesta", 30, R"j({"si": "^COMMIT", "cerrar": true}, {"si": "^SELECT COUNT", "confirmada": true, "tras_cancelar": true})j",
         "se agotó el tiempo de espera (5 s) de la consulta que lo verifica: el servidor no respondió (Timeout expired; "
         "SQLState HYT00, nativo 0)"},
        {"cortada", 30, R"j({"si": "^COMMIT", "cerrar": true}, {"si": "^SELECT COUNT", "cerrar": true, "veces": 40})j",
         "se perdió otra vez la comunicación con el servidor (Unexpected EOF from the server; SQLState 08S01, nativo "
         "0)"},
        {"tiempo e interbloqueo", 1,
         R"j({"si": "^COMMIT", "tras_cancelar": true}, {"si": "^SELECT COUNT",
             "error": {"numero": 1205, "clase": 13, "texto": "Transaction was deadlocked."}})j",
         "la consulta que lo verifica chocó con la de otro usuario sobre los mismos datos y el servidor la canceló "
         "(Transaction was deadlocked.; SQLState 42000, nativo 1205)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        abre();
        ServidorTdsPrueba tds(QStringLiteral("relectura_") + QString::fromLatin1(c.nombre).replace(u' ', u'_'));
        tds.Escena(QStringLiteral(R"j({"reglas": [
            {"si": "^SELECT COUNT", "sesion": 1, "veces": 1, "columnas": [["N", "int"]], "filas": [[4]]},
            {"si": "^SELECT COUNT", "sesion": 1, "columnas": [["N", "int"]], "filas": [[0]]},
            %1]})j")
                       .arg(QString::fromLatin1(c.reglas)));
        QFile::remove(carpeta() + QStringLiteral("/DVERR.LOG"));
        AdoConnection base = ModGlobal::gDB().gCnn;
        AdoConnection servidor;
        servidor.Open(tds.Conexion());
        servidor.setCommandTimeout(c.espera);
        ModGlobal::gDB().gCnn = servidor;
        op->olvida();
        bool liberada = true;
        Despacho::Evento([&] { liberada = EstadoLineaOC::Libera(QStringLiteral("000100000101X")); });
        ModGlobal::gDB().gCnn = base;
        servidor.Close();
        EXPECT_FALSE(liberada);
        const QString alConfirmar = c.espera == 30
                                        ? QStringLiteral("la comunicación con el servidor se perdió al confirmar la "
                                                         "liberación")
                                        : QStringLiteral("se agotó el tiempo de espera (1 s) al confirmar la liberación");
        // The box as it was: not known, and nothing more.
        EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("No se sabe si la OC 000100000101X quedó fuera del colector: ")
                                           + alConfirmar
                                           + QStringLiteral(", y volver a leer el estado de sus líneas también falló.\r\n"
                                                            "Cuando vuelva la comunicación, vuelva a quitarla: si ya "
                                                            "quedó fuera del colector, no se cambia nada."))
            << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        QFile registro(carpeta() + QStringLiteral("/DVERR.LOG"));
        ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
        const QStringList lineas = QString::fromLatin1(registro.readAll()).split(QStringLiteral("\r\n"));
        QStringList propias;
        for (const QString& l : lineas)
            if (l.contains(QStringLiteral(" Rutina: - Liberacion.Verifica ")))
                propias << l.mid(20);   // past the date and time
        EXPECT_EQ(propias.join(QStringLiteral("\n")).toStdString(),
                  (QStringLiteral("Rutina: - Liberacion.Verifica Mensaje No se pudo verificar si la OC 000100000101X "
                                  "quedó fuera del colector (")
                   + alConfirmar + QStringLiteral("): ") + QString::fromUtf8(c.porQue)
                   + QStringLiteral(". Respondió : "))
                      .toStdString())
            << lineas.join(QStringLiteral("\n")).toStdString();
    }
}

// Whatever step of a release the link to a SQL Server dies at (its BEGIN, either count, its UPDATE
// or its COMMIT; the session closed as the statement arrives, after part of its answer, or after
// all of it), and however the count read again afterwards goes (sessions dropped at it a few
// times, for ever, or an error; or another workstation's work meanwhile leaving none, some or all
// of its lines held), what the storekeeper is told matches what the server holds: released only
// when its COMMIT took effect (or, read again, none of its lines is held), not released only when
// it did not, with how many of its lines stay held when only some do, and not known only when the
// COMMIT's answer was lost and the count could not be read again; the order is never released a
// second time. Against a model of the release; by the list's and the view's call (`Libera`: the
// boxes) or the offer's (`Quita`: what it composes its box of).
TEST_F(ColectorVentana, AlAzarUnaLiberacionCortadaDiceLoQueTieneLaBase)
{
    if (!ServidorTdsPrueba::Disponible())
        GTEST_SKIP() << "sin escucha TDS de prueba (scripts/test.sh lo inicia)";
    AzarDePrueba azar("VELMORA_CASOS_LIBERACION", 300);
    const QString orden = QStringLiteral("000100000101X");
    const char* const pasos[] = {"", "^BEGIN", "^SELECT COUNT", "^UPDATE", "^SELECT COUNT", "^COMMIT"};
    const char* const modos[] = {"perder", "cerrar", "y_cerrar"};
    enum class Dicho { Liberada, SinLiberar, NoSeSabe };
    const char* const nombres[] = {"liberada", "sin liberar", "no se sabe"};
    abre();
    for (int caso = 0; caso < azar.casos; ++caso) {
        const int n = azar.entre(1, 9);                                   // lines held
        const int q = azar.entre(0, 3) == 0 ? azar.entre(1, n) : 0;       // left held by the UPDATE
        const int corte = std::min(azar.entre(0, 8), 5);                  // the statement the link dies at, the
                                                                          // COMMIT most often
        // Answered whole before the COMMIT, the second count's end would leave it to the driver
        // whether the COMMIT is sent at all: closed while unanswered there.
        const int modo = corte == 4 ? azar.entre(0, 1) : azar.entre(0, 2);
        const bool error = azar.entre(0, 3) == 0;                         // the count read again fails
        const int caidas = azar.entre(0, 5);                              // sessions dropped at it first
        // Another workstation's work before the count is read again: that many of its lines held
        // then, whatever the COMMIT did (more than it held: lines exported again meanwhile).
        const int otro = azar.entre(0, 2) == 0 ? azar.entre(0, n + 1) : -1;
        const bool porLibera = azar.entre(0, 1) == 0;
        const std::string historia = "caso " + std::to_string(caso) + " de la semilla " + std::to_string(azar.semilla)
                                     + ": " + std::to_string(n) + " retenidas, " + std::to_string(q) + " quedan, corte "
                                     + std::to_string(corte) + (corte ? std::string(" ") + modos[modo] : std::string())
                                     + (error ? ", relectura con error" : "") + ", " + std::to_string(caidas)
                                     + " caídas" + (otro >= 0 ? ", otro puesto deja " + std::to_string(otro) : "")
                                     + ", " + (porLibera ? "Libera" : "Quita");
        SCOPED_TRACE(historia);

        // The model.
        const bool seConfirma = (corte == 0 || corte == 5) && q == 0;
        const bool confirmada = seConfirma && (corte == 0 || modo != 0);
        const bool respuestaPerdida = corte == 5 && q == 0 && modo != 2;
        const bool releida = !error && caidas <= DB_Dll::ReconexionesSeguidas;
        // What the count read again finds held.
        const int relectura = otro >= 0 ? otro : confirmada ? 0 : n;
        const Dicho esperado = !respuestaPerdida ? (confirmada ? Dicho::Liberada : Dicho::SinLiberar)
                               : !releida        ? Dicho::NoSeSabe
                               : relectura == 0  ? Dicho::Liberada
                                                 : Dicho::SinLiberar;
        const bool aMedias = esperado == Dicho::SinLiberar && respuestaPerdida && relectura < n;

        QJsonArray reglas;
        auto regla = [&](QJsonObject r) { reglas.append(r); };
        auto cuenta = [](int valor) {
            return QJsonObject{{QStringLiteral("si"), QStringLiteral("^SELECT COUNT")},
                               {QStringLiteral("columnas"), QJsonArray{QJsonArray{QStringLiteral("N"), QStringLiteral("int")}}},
                               {QStringLiteral("filas"), QJsonArray{QJsonArray{valor}}}};
        };
        QJsonObject cortada{{QStringLiteral("si"), QString::fromLatin1(pasos[corte])},
                            {QLatin1String(modos[modo]), true},
                            {QStringLiteral("sesion"), 1},
                            {QStringLiteral("veces"), 1}};
        if (corte == 2)
            regla(cortada);
        QJsonObject primera = cuenta(n);
        primera[QStringLiteral("sesion")] = 1;
        primera[QStringLiteral("veces")] = 1;
        regla(primera);
        if (corte == 4)
            regla(cortada);
        QJsonObject segunda = cuenta(q);
        segunda[QStringLiteral("sesion")] = 1;
        regla(segunda);
        if (corte == 1 || corte == 3 || corte == 5)
            regla(cortada);
        // The sessions after the first read the count again.
        if (error)
            regla(QJsonObject{{QStringLiteral("si"), QStringLiteral("^SELECT COUNT")},
                              {QStringLiteral("error"), QJsonObject{{QStringLiteral("numero"), 1205},
                                                                    {QStringLiteral("clase"), 13},
                                                                    {QStringLiteral("texto"),
                                                                     QStringLiteral("Transaction was deadlocked.")}}}});
        else
            for (int sesion = 2; sesion <= caidas + 1; ++sesion)
                regla(QJsonObject{{QStringLiteral("si"), QStringLiteral("^SELECT COUNT")},
                                  {QStringLiteral("cerrar"), true},
                                  {QStringLiteral("sesion"), sesion}});
        if (otro >= 0)
            regla(cuenta(otro));
        QJsonObject trasConfirmar = cuenta(0);
        trasConfirmar[QStringLiteral("confirmada")] = true;
        regla(trasConfirmar);
        QJsonObject sinConfirmar = cuenta(n);
        sinConfirmar[QStringLiteral("confirmada")] = false;
        regla(sinConfirmar);
        ServidorTdsPrueba tds(QStringLiteral("ley_liberacion_%1").arg(caso));
        tds.Escena(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("reglas"), reglas}}).toJson()));

        AdoConnection base = ModGlobal::gDB().gCnn;
        AdoConnection servidor;
        servidor.Open(tds.Conexion());
        servidor.setCommandTimeout(30);
        ModGlobal::gDB().gCnn = servidor;
        op->olvida();
        Dicho dicho = Dicho::SinLiberar;
        // What the storekeeper reads of a release the count read again found not done: the lines it
        // left held, when only some.
        const QString noHecha =
            QStringLiteral("la comunicación con el servidor se perdió al confirmar la liberación, y se verificó que ")
            + (aMedias ? QStringLiteral("la base de datos dejó %1 de sus %2 líneas en el colector").arg(relectura).arg(n)
                       : QStringLiteral("no quedó hecha"));
        Despacho::Evento([&] {
            if (porLibera) {
                if (EstadoLineaOC::Libera(orden))
                    dicho = Dicho::Liberada;
                else if (op->ultimoMensaje().startsWith(QStringLiteral("No se sabe si la OC ") + orden))
                    dicho = Dicho::NoSeSabe;
                else
                    EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("No se pudo quitar la OC ") + orden))
                        << op->ultimoMensaje().toStdString();
                if (dicho == Dicho::SinLiberar && respuestaPerdida)
                    EXPECT_EQ(op->ultimoMensaje().toStdString(),
                              (QStringLiteral("No se pudo quitar la OC ") + orden + QStringLiteral(" del colector.\r\nL")
                               + noHecha.mid(1)
                               + (aMedias ? QStringLiteral(": la OC quedó a medias. Vuelva a quitarla para que no le "
                                                           "quede ninguna línea en el colector.")
                                          : QStringLiteral(": la OC sigue entera en el colector.")))
                                  .toStdString());
            } else {
                const EstadoLineaOC::Liberacion r = EstadoLineaOC::Quita(orden);
                dicho = r.liberada() ? Dicho::Liberada : r.desconocida() ? Dicho::NoSeSabe : Dicho::SinLiberar;
                EXPECT_EQ(r.aMedias(), aMedias);
                if (dicho == Dicho::SinLiberar && respuestaPerdida) {
                    EXPECT_EQ(r.quedan, relectura);
                    EXPECT_EQ(EstadoLineaOC::Motivo(r).toStdString(), noHecha.toStdString());
                }
            }
        });
        ModGlobal::gDB().gCnn = base;
        servidor.Close();
        const QStringList cajas = op->mensajes();
        const std::string todo = cajas.join(QStringLiteral(" / ")).toStdString();

        // What the server holds, as the model has it.
        ASSERT_EQ(tds.Confirmaciones() == 1, confirmada) << todo;
        ASSERT_EQ(int(dicho), int(esperado)) << nombres[int(dicho)] << ", se esperaba " << nombres[int(esperado)] << ": "
                                              << todo;
        // Doubt is said only where the answer was lost, and then it is read again.
        bool aviso = false;
        for (const QString& c : cajas)
            aviso = aviso || c.startsWith(QStringLiteral("Se perdió la comunicación con el servidor justo al confirmar "
                                                         "la liberación"));
        EXPECT_EQ(aviso, respuestaPerdida) << todo;
        if (dicho == Dicho::NoSeSabe || aMedias)
            for (const QString& c : cajas)
                EXPECT_FALSE((dicho == Dicho::NoSeSabe && c.contains(QStringLiteral("No se pudo quitar")))
                             || c.contains(QStringLiteral("entera")))
                    << todo;
        // Released once at most: the sessions after the release's own only read.
        const QList<QStringList> sesiones = tds.LotesPorSesion();
        EXPECT_LE(sesiones.size(), respuestaPerdida ? 2 + DB_Dll::ReconexionesSeguidas : 1) << todo;
        for (qsizetype k = 1; k < sesiones.size(); ++k)
            for (const QString& l : sesiones[k])
                EXPECT_FALSE(l.startsWith(QLatin1String("BEGIN")) || l.startsWith(QLatin1String("UPDATE"))
                             || l.startsWith(QLatin1String("COMMIT")))
                    << todo << " " << l.toStdString();
        if (HasFailure())
            break;
    }
}

TEST_F(ColectorVentana, BotonesYTeclasDeLaVentana)
{
    cargaOrdenes();
    ventana->show();
    // F11 pressed again while the export runs starts no second one.
    int segundas = 0;
    op->alProcesarEventos([&] {
        if (segundas++ == 0) {
            int k = 122;
            int s = 0;
            ventana->Form_KeyDown(k, s);
            emit ventana->cmdExportar->clicked();
        }
    });
    op->olvida();
    op->respondeMsgBox(vb::vbYes);
    op->respondeArchivoGuardar(ruta(QStringLiteral("x")));
    QTest::mouseClick(ventana->cmdExportar, Qt::LeftButton);
    op->alProcesarEventos(nullptr);
    EXPECT_GT(segundas, 0);
    int preguntas = 0;
    for (const QString& m : op->mensajes())
        preguntas += m.startsWith(QStringLiteral("¿Desea realizar la exportación")) ? 1 : 0;
    EXPECT_EQ(preguntas, 1);
    EXPECT_EQ(marcadas(), 7);

    // F12 while waiting for orders runs the import.
    cuenta({{QStringLiteral("000102/TORN-0"), QStringLiteral("000010")}});
    op->olvida();
    op->respondeMsgBox(vb::vbYes);
    op->respondeArchivoAbrir(ruta(F::NombreCabecera()));
    int k = 123;
    int s = 0;
    ventana->Form_KeyDown(k, s);
    EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("Se ha importado"))) << op->ultimoMensaje().toStdString();
    EXPECT_FALSE(ventana->cmdImportar->isEnabled());
    // F12 again does nothing now: the button is disabled.
    op->olvida();
    ventana->Form_KeyDown(k, s);
    EXPECT_TRUE(op->mensajes().isEmpty());
}

// While the export or the import serves the loop the window shows the door's wait pointer and no
// pointer of the command's own covers every window (its notice and its boxes keep the normal one);
// after it, the normal pointer.
TEST_F(ColectorVentana, LaExportacionYLaImportacionMuestranElPunteroDeLaPuerta)
{
    cargaOrdenes();
    ventana->show();
    int vueltas = 0;
    std::optional<Qt::CursorShape> encima;   // an application-wide pointer met in a turn
    Qt::CursorShape sobreLaVentana = Qt::ArrowCursor;
    op->alProcesarEventos([&] {
        ++vueltas;
        if (const QCursor* puesto = QGuiApplication::overrideCursor())
            encima = puesto->shape();
        sobreLaVentana = PunteroSobre(ventana.get());
    });
    const auto comprueba = [&](const char* cual) {
        SCOPED_TRACE(cual);
        EXPECT_GT(vueltas, 0);
        EXPECT_FALSE(encima);
        EXPECT_EQ(sobreLaVentana, Qt::WaitCursor);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // Back once what the command left to draw was drawn.
        TrasLaAccion();
        EXPECT_EQ(PunteroSobre(ventana.get()), Qt::ArrowCursor);
        vueltas = 0;
        sobreLaVentana = Qt::ArrowCursor;
    };
    exporta(ruta(QStringLiteral("x")));
    EXPECT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty());
    comprueba("la exportación");
    cuenta({{QStringLiteral("000102/TORN-0"), QStringLiteral("000010")}});
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("Se ha importado"))) << op->ultimoMensaje().toStdString();
    comprueba("la importación");
    op->alProcesarEventos(nullptr);
}

// A stopped export's set-aside pair is the operator's: whatever finds it
// next (an export that then fails on a full disk, the import) first puts it
// back under its own names, with its tie, and says so; past the renaming of
// its mark (step 10) the stopped export's pair and tie are the folder's.
TEST_F(ColectorVentana, LoQueApartoUnaExportacionCortadaVuelveASuLugarAntesDeCualquierOtraCosa)
{
    struct Corte {};
    using Llamada = ArchivoEnDisco::Llamada;
    const QString cab = ruta(F::NombreCabecera());
    const QString det = ruta(F::NombreDetalle());
    for (const bool conAtadura : {false, true})
    for (const bool importacion : {false, true})
        for (int corte = 1; corte <= ParColector::Pasos; ++corte) {
            const std::string caso = (importacion ? "importación " : "exportación ") + std::to_string(corte)
                                     + (conAtadura ? " con atadura" : "");
            prepara(conAtadura);
            const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
            cargaOrdenes();
            ParColector::TrasPaso = [corte](int paso) {
                if (paso == corte)
                    throw Corte{};
            };
            EXPECT_THROW(exportaHastaElCorte(ruta(QStringLiteral("x"))), Corte) << caso;
            ParColector::TrasPaso = nullptr;
            // Past its files its lines were marked; its mark says so from then on.
            EXPECT_EQ(marcadas(), corte > ParColector::PasosAntesDeMarcar ? 7 : 0) << caso;
            ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
            QMap<QString, QByteArray> esperado = antes;
            if (corte > ParColector::PasosAntesDeMarcar) {
                esperado[F::NombreCabecera()] = Lee(cab);
                esperado[F::NombreDetalle()] = Lee(det);
                esperado[AtaduraColector::Nombre()] = Lee(atadura());
                EXPECT_EQ(ajena(), QString()) << caso;
            }
            const QString devueltos =
                QStringLiteral("Se devolvieron a sus nombres ")
                + (corte == 2 ? QDir::toNativeSeparators(cab)
                              : QDir::toNativeSeparators(det) + QStringLiteral(" y ") + QDir::toNativeSeparators(cab))
                + QStringLiteral(", que una exportación que no terminó había dejado como ");
            const bool devuelve = corte >= 2 && corte <= ParColector::PasosAntesDeMarcar;
            // Stopped with its lines marked and its mark still there (10, 11): its pair is kept.
            const QString completada = QStringLiteral("Una exportación que no terminó ya había marcado sus líneas EN "
                                                      "COLECTORA: quedaron sus ")
                                       + QDir::toNativeSeparators(cab) + QStringLiteral(" y ")
                                       + QDir::toNativeSeparators(det);
            const bool completa = corte == 10 || corte == 11;
            if (!importacion) {
                cargaOrdenes();
                op->olvida();
                op->respondeMsgBox(vb::vbYes);
                op->respondeArchivoGuardar(ruta(QStringLiteral("x")));
                op->respondeMsgBox(vb::vbCancel);
                {
                    Disco disco([](int, Llamada l, const QString& r) {
                        return l == Llamada::Escribir && r.contains(QStringLiteral("~velmora-nuevo-")) ? ENOSPC : 0;
                    });
                    emit ventana->cmdExportar->clicked();
                }
                const QString error = mensaje(QStringLiteral("No se pudieron grabar los archivos de la Colectora."));
                EXPECT_TRUE(error.contains(QStringLiteral(": no queda espacio en el disco."))) << caso << error.toStdString();
                if (devuelve)
                    EXPECT_TRUE(error.contains(devueltos)
                                && error.contains(QStringLiteral("La carpeta quedó con ellos en su lugar.")))
                        << caso << " " << error.toStdString();
                else if (completa)
                    EXPECT_TRUE(error.contains(completada)) << caso << " " << error.toStdString();
                else
                    EXPECT_TRUE(error.contains(QStringLiteral("La carpeta quedó como estaba."))) << caso << " "
                                                                                                 << error.toStdString();
            } else {
                esperaOrdenes();
                op->olvida();
                importa(cab);
                const QString fin = op->ultimoMensaje();
                EXPECT_TRUE(fin.contains(QStringLiteral("Se han leido los archivos: "))) << caso << " " << fin.toStdString();
                EXPECT_EQ(fin.contains(devueltos), devuelve) << caso << " " << fin.toStdString();
                EXPECT_EQ(fin.contains(completada), completa) << caso << " " << fin.toStdString();
            }
            EXPECT_EQ(marcadas(), 0) << caso;
            EXPECT_EQ(Contenido(carpetaColector), esperado) << caso;
        }
}

// Another export holds the folder: this one waits a moment, says so and
// marks nothing; Reintentar tries again, and goes through once it is free.
TEST_F(ColectorVentana, UnaCarpetaTomadaPorOtraExportacionNoSeToca)
{
    prepara();
    auto otra = std::make_unique<BloqueoColector>(carpetaColector);
    ASSERT_EQ(otra->Toma().estado, BloqueoColector::Estado::Tomada);
    const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
    int esperas = 0;
    BloqueoColector::Espera = [&] { ++esperas; };
    cargaOrdenes();
    op->olvida();
    op->respondeMsgBox(vb::vbYes);
    op->respondeArchivoGuardar(ruta(QStringLiteral("x")));
    op->respondeMsgBox(vb::vbCancel);
    emit ventana->cmdExportar->clicked();
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("La carpeta ") + QDir::toNativeSeparators(carpetaColector)
                                       + QStringLiteral(" está en uso por otra exportación a la Colectora (equipo ")
                                       + QSysInfo::machineHostName()
                                       + QStringLiteral("); esta exportación no grabó nada en ella.\r\n"
                                                        "Ninguna línea de las Órdenes de Compra se marcó EN COLECTORA.\r\n"
                                                        "Espere a que aquella termine y vuelva a intentarlo."));
    EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::MsgBox).last().estilo, vb::vbRetryCancel + vb::vbExclamation);
    EXPECT_EQ(esperas, BloqueoColector::Intentos - 1);
    EXPECT_EQ(marcadas(), 0);
    EXPECT_EQ(Contenido(carpetaColector), antes);
    EXPECT_TRUE(ventana->cmdExportar->isEnabled());

    // Reintentar: the other one lets go while this one waits.
    esperas = 0;
    BloqueoColector::Espera = [&] {
        if (++esperas == BloqueoColector::Intentos + 2)
            otra.reset();
    };
    op->olvida();
    op->respondeMsgBox(vb::vbYes);
    op->respondeArchivoGuardar(ruta(QStringLiteral("x")));
    op->respondeMsgBox(vb::vbRetry);
    emit ventana->cmdExportar->clicked();
    BloqueoColector::Espera = nullptr;
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(op->mensajes().filter(QStringLiteral("está en uso")).size(), 1);
    EXPECT_TRUE(op->ultimoMensaje().endsWith(QStringLiteral("Exportación Finalizada."))) << op->ultimoMensaje().toStdString();
    EXPECT_EQ(marcadas(), 7);
    EXPECT_EQ(Lee(ruta(F::NombreCabecera())), QByteArray("000101-00\r\n000102-00\r\n"));
    EXPECT_FALSE(QFile::exists(ruta(BloqueoColector::NombreArchivo())));
}

// The new pair's names are on the disk before the lines are marked, and the
// earlier pair's copy goes only once they are: first the mark says so (on
// the disk), then the copy's removal is on the disk before the mark goes, so
// that a power cut never brings back a copy without the mark that says whose.
TEST_F(ColectorVentana, LaCarpetaSeAseguraEnElDiscoAntesDeMarcarYAntesDeSoltarElParAnterior)
{
    using Llamada = ArchivoEnDisco::Llamada;
    prepara();
    cargaOrdenes();
    QList<std::pair<Llamada, QString>> llamadas;
    QList<int> marcadasAlAsegurar;
    qsizetype alMarcar = -1;
    {
        Disco disco([&](int, Llamada l, const QString&) {
            if (l == Llamada::SincronizarCarpeta)
                marcadasAlAsegurar << marcadas();
            return 0;
        });
        ExportacionColector::AntesDeMarcar = [&] { alMarcar = disco.llamadas.size(); };
        exporta(ruta(QStringLiteral("x")));
        ExportacionColector::AntesDeMarcar = nullptr;
        llamadas = disco.llamadas;
    }
    EXPECT_EQ(marcadas(), 7);
    auto primera = [&](Llamada l, const QString& parte) {
        for (qsizetype i = 0; i < llamadas.size(); ++i)
            if (llamadas[i].first == l && llamadas[i].second.contains(parte))
                return i;
        return qsizetype(-1);
    };
    const qsizetype cabecera = primera(Llamada::Enlazar, QStringLiteral("/") + F::NombreCabecera() + QStringLiteral("~"));
    const qsizetype cabeceraPuesta = [&] {
        for (qsizetype i = 0; i < llamadas.size(); ++i)
            if (llamadas[i].first == Llamada::Enlazar && llamadas[i].second == ruta(F::NombreCabecera()))
                return i;
        return qsizetype(-1);
    }();
    const qsizetype entregada = primera(Llamada::Renombrar, QStringLiteral("~velmora-entregada-"));
    const qsizetype copia = primera(Llamada::Borrar, QStringLiteral("~velmora-reemplazado-"));
    const qsizetype marca = primera(Llamada::Borrar, QStringLiteral("~velmora-entregada-"));
    (void)cabecera;
    ASSERT_GT(cabeceraPuesta, 0);
    ASSERT_GT(alMarcar, cabeceraPuesta);
    ASSERT_GE(entregada, alMarcar);
    ASSERT_GT(copia, entregada);
    ASSERT_GT(marca, copia);
    QList<qsizetype> sincronias;
    for (qsizetype i = 0; i < llamadas.size(); ++i)
        if (llamadas[i].first == Llamada::SincronizarCarpeta) {
            sincronias << i;
            EXPECT_EQ(llamadas[i].second, carpetaColector);
        }
    ASSERT_EQ(sincronias.size(), 3);
    EXPECT_GT(sincronias[0], cabeceraPuesta);
    EXPECT_LT(sincronias[0], alMarcar);
    EXPECT_GT(sincronias[1], entregada);
    EXPECT_LT(sincronias[1], copia);
    EXPECT_GT(sincronias[2], copia);
    EXPECT_LT(sincronias[2], marca);
    EXPECT_EQ(marcadasAlAsegurar, QList<int>({0, 7, 7}));
}

// A read-only OCDETA.DAT or OCCABE.DAT is not replaced round its permission,
// nor is a folder of that name moved aside: the box names it, the folder
// stays as it was and nothing is marked.
TEST_F(ColectorVentana, UnArchivoDeSoloLecturaOUnaCarpetaConSuNombreNoSeReemplaza)
{
    const struct {
        QString nombre;
        bool carpeta;
    } casos[] = {{F::NombreDetalle(), false}, {F::NombreCabecera(), false}, {F::NombreDetalle(), true},
                 {F::NombreCabecera(), true}};
    for (const auto& c : casos) {
        const std::string caso = c.nombre.toStdString() + (c.carpeta ? " carpeta" : " sólo lectura");
        prepara();
        const QString r = ruta(c.nombre);
        if (c.carpeta) {
            ASSERT_TRUE(QFile::remove(r));
            ASSERT_TRUE(QDir().mkdir(r));
        } else {
            ASSERT_TRUE(QFile::setPermissions(r, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
        cargaOrdenes();
        op->olvida();
        op->respondeMsgBox(vb::vbYes);
        op->respondeArchivoGuardar(ruta(QStringLiteral("x")));
        op->respondeMsgBox(vb::vbCancel);
        emit ventana->cmdExportar->clicked();
        const QString error = mensaje(QStringLiteral("No se pudieron grabar los archivos de la Colectora."));
        EXPECT_TRUE(error.contains(c.carpeta ? QStringLiteral("Hay una carpeta con el nombre ") + QDir::toNativeSeparators(r)
                                             : QStringLiteral("El archivo ") + QDir::toNativeSeparators(r)
                                                   + QStringLiteral(" es de sólo lectura.")))
            << caso << " " << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("La carpeta quedó como estaba."))) << caso;
        EXPECT_TRUE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty()) << caso;
        EXPECT_EQ(marcadas(), 0) << caso;
        EXPECT_EQ(Contenido(carpetaColector), antes) << caso;
        if (c.carpeta) {
            EXPECT_TRUE(QFileInfo(r).isDir()) << caso;
            ASSERT_TRUE(QDir(r).removeRecursively());
        } else {
            EXPECT_EQ(QFile::permissions(r) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
                      QFile::Permissions())
                << caso;
            ASSERT_TRUE(QFile::setPermissions(r, QFile::ReadOwner | QFile::WriteOwner));
        }
    }
}

// The laws: whatever stops an export (after any step of its files, a marking
// the database refuses or skips, any failing disk call, another program
// taking the folder before or during the marking, or replacing the header
// with a copy of itself after a stop or before the marking), once the folder
// is settled by whoever holds it next (then an import, or the next export;
// a pair left half replaced only once the operator removed the file the box
// names) the pair's names hold the pair of the last export whose lines were
// marked over it, else the earlier pair, and every other file of the
// operator's is as it was, with nothing left beside them. And:
// - a box says "Exportación Finalizada." only when every line the export
//   wrote is marked and its pair is the folder's;
// - undoing an export never removes a pair whose lines the database holds
//   marked, and a settling that cannot read the database changes nothing;
// - an export whose lines are marked and whose pair is gone has told the
//   operator which orders stay marked;
// - no box states an outcome the database did not give ("No se hizo la
//   exportación" and a release only over lines left unmarked);
// - a settling that finds a pair half replaced changes nothing.
// Random sequences against that model, the seed printed: VELMORA_SEMILLA
// replays one, VELMORA_CASOS_COLECTORA sets how many.
// The same on a disk that refuses second names (FAT, exFAT, some network
// shares), where the export puts its files in place by a rename.
// An export stopped right after its COMMIT (its mark not yet renamed), then
// a holder settling it stopped right before each of its disk calls in turn,
// then a whole one: the folder holds the export's pair and nothing else of
// it, whatever the disk (with second names or without).
class AsientoCortado : public ColectorVentana, public ::testing::WithParamInterface<bool> {};

TEST_P(AsientoCortado, LoTerminaElSiguienteComoElPrimero)
{
    struct Corte {};
    const QString carpeta = carpetaColector;
    if (GetParam())
        ArchivoEnDisco::SinSegundosNombres = [carpeta](const QString& r) { return r.startsWith(carpeta); };
    struct Vuelve {
        ~Vuelve() { ArchivoEnDisco::SinSegundosNombres = nullptr; }
    } vuelve;
    // The earlier pair written before the tie was, and with its tie (whose copy goes too).
    for (const bool conAtadura : {false, true}) {
    bool cortado = true;
    for (int donde = 1; cortado; ++donde) {
        ASSERT_LT(donde, 40);
        prepara(conAtadura);
        ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
        cargaOrdenes();
        op->olvida();
        {
            Disco disco([](int, Disco::Llamada l, const QString& r) {
                return l == Disco::Llamada::Renombrar && r.contains(QStringLiteral("~velmora-entregada-")) ? EIO : 0;
            });
            exporta(ruta(QStringLiteral("x")));
        }
        ASSERT_GT(marcadas(), 0) << donde;
        const QByteArray cab = Lee(ruta(F::NombreCabecera()));
        const QByteArray det = Lee(ruta(F::NombreDetalle()));
        const QByteArray ata = Lee(atadura());
        ASSERT_NE(cab, cabeceraVieja);
        ASSERT_EQ(ajena(), QString());
        cortado = false;
        {
            BloqueoColector b(carpeta);
            ASSERT_EQ(b.Toma().estado, BloqueoColector::Estado::Tomada);
            Disco disco([&](int i, Disco::Llamada, const QString&) -> int {
                if (i == donde && std::uncaught_exceptions() == 0) {
                    cortado = true;
                    throw Corte{};
                }
                return 0;
            });
            try {
                recupera(carpeta);
            } catch (const Corte&) {
            }
        }
        QString nota;
        {
            BloqueoColector b(carpeta);
            ASSERT_EQ(b.Toma().estado, BloqueoColector::Estado::Tomada);
            nota = recupera(carpeta).Nota();
        }
        const std::string dicho = "cortado antes de su llamada " + std::to_string(donde)
                                  + (conAtadura ? " (con atadura): " : ": ") + nota.toStdString();
        EXPECT_EQ(Lee(ruta(F::NombreCabecera())), cab) << dicho;
        EXPECT_EQ(Lee(ruta(F::NombreDetalle())), det) << dicho;
        EXPECT_EQ(Lee(atadura()), ata) << dicho;
        EXPECT_EQ(propios(), QStringList()) << dicho;
        EXPECT_FALSE(nota.contains(QStringLiteral("no había marcado sus líneas"))) << dicho;
        EXPECT_FALSE(nota.contains(QStringLiteral("Quite de la carpeta"))) << dicho;
        if (HasFailure())
            return;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Discos, AsientoCortado, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? std::string("SinSegundosNombres") : std::string("ConSegundosNombres");
                         });

TEST_F(ColectorVentana, LosArchivosDelOperadorSobrevivenCualquierCorte)
{
    SobrevivenCualquierCorte(false);
}

TEST_F(ColectorVentana, LosArchivosDelOperadorSobrevivenCualquierCorteSinSegundosNombres)
{
    SobrevivenCualquierCorte(true);
}

void ColectorVentana::SobrevivenCualquierCorte(bool sinSegundosNombres)
{
    struct Corte {};
    using Llamada = ArchivoEnDisco::Llamada;
    const QString carpeta = carpetaColector;
    if (sinSegundosNombres)
        ArchivoEnDisco::SinSegundosNombres = [carpeta](const QString& r) { return r.startsWith(carpeta); };
    struct Vuelve {
        ~Vuelve() { ArchivoEnDisco::SinSegundosNombres = nullptr; }
    } vuelve;
    AzarDePrueba azar("VELMORA_CASOS_COLECTORA", 120);
    const int casos = azar.casos;
    const quint64 semilla = azar.semilla;
    auto entre = [&](int desde, int hasta) { return azar.entre(desde, hasta); };
    const QString ordenes[3][2] = {{QStringLiteral("000100000101X"), QString()},
                                   {QStringLiteral("000100000102X"), QString()},
                                   {QStringLiteral("000100000101X"), QStringLiteral("000100000102X")}};
    const QString nombres[3] = {QStringLiteral("000100000101X"), QStringLiteral("000100000102X"),
                                QStringLiteral("000100000101X, 000100000102X")};
    auto carga = [&](int cuales) {
        esperaOrdenes();
        for (const QString& o : ordenes[cuales])
            if (!o.isEmpty() && item(o))
                item(o)->setChecked(true);
        ventana->SSTab1->setCurrentIndex(1);
    };
    // Each export's pair, as a clean export writes it, and the lines it marks.
    QByteArray pares[3][2];
    int lineas[3] = {0, 0, 0};
    for (int cuales = 0; cuales < 3; ++cuales) {
        for (const QString& n : QDir(carpetaColector).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(ruta(n));
        carga(cuales);
        op->olvida();
        exporta(ruta(QStringLiteral("x")));
        ASSERT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty()) << cuales;
        pares[cuales][0] = Lee(ruta(F::NombreCabecera()));
        pares[cuales][1] = Lee(ruta(F::NombreDetalle()));
        lineas[cuales] = marcadas();
        ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
    }
    const char* saltos[] = {"1", "NEW.IDCOMPROBANTE = '000100000102X'", "NEW.IDARTICULO LIKE 'CLAV%'"};
    // Changes another workstation makes to an order's lines after the detail's load, and the order.
    const std::pair<const char*, const char*> cambios[] = {
        {"INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
         "IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO) VALUES ('OC  ', '000100000101X', 9, 'PRV001', "
         "'TORN-001', 'Tornillo hexagonal 1/4\" x 2\" zincado', 'CAJ ', 'UN  ', 100, 3, 0)",
         "000100000101X"},
        {"DELETE FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000102X' AND SECUENCIA = 2", "000100000102X"},
        {"UPDATE C_MV_CPTEINSUMOS SET CANTIDAD = 49 WHERE IDCOMPROBANTE = '000100000101X' AND SECUENCIA = 4",
         "000100000101X"},
        {"UPDATE C_MV_CPTEINSUMOS SET NRO_LOTE = 'L-78' WHERE IDCOMPROBANTE = '000100000102X' AND SECUENCIA = 2",
         "000100000102X"}};
    ASSERT_TRUE(ejecuta(QStringLiteral("CREATE TABLE LINEAS_ANTES AS SELECT * FROM C_MV_CPTEINSUMOS")));
    // Another program puts a byte-identical copy under the header's name.
    auto copiaCabecera = [&] {
        const QString cab = ruta(F::NombreCabecera());
        if (QFile::exists(cab))
            CopiaSobreSiMismo(cab);
    };
    // What a box asks the operator to remove from the folder (a file that
    // is not a stopped export's beside one that is), removed; false when none.
    auto quitaLoPedido = [&](const QString& texto) {
        const QString desde = QStringLiteral("Quite de la carpeta ese ");
        const qsizetype i = texto.indexOf(desde);
        if (i < 0)
            return false;
        const qsizetype j = texto.indexOf(QStringLiteral(" (o cámbiele el nombre)"), i);
        return QFile::remove(QDir::fromNativeSeparators(texto.mid(i + desde.size(), j - i - desde.size())));
    };
    // The answers a step left unused (an export that ended before its error
    // box) are spent, so that the next step's question gets its own.
    auto descarta = [&] {
        for (int i = op->pendientes(); i > 0; --i) {
            op->MsgBox(QString());
            op->ArchivoGuardar(QString(), QString(), QString());
            op->ArchivoAbrir(QString(), QString(), QString());
        }
        op->olvida();
    };
    // Whenever a header stands, its detail and tie stand beside it: the tie
    // the pair's own (none only beside a pair written before the tie was).
    auto unPar = [&](const std::string& caso) {
        if (!QFile::exists(ruta(F::NombreCabecera())))
            return;
        EXPECT_TRUE(QFile::exists(ruta(F::NombreDetalle()))) << caso;
        if (QFile::exists(atadura()))
            EXPECT_EQ(ajena(), QString()) << caso;
        else
            EXPECT_EQ(Lee(ruta(F::NombreCabecera())), cabeceraVieja) << caso;
    };
    // Settled by the next holder, as the next program's hold does before
    // anything else (at random first by one that cannot read the database,
    // which leaves a stopped export as it stands, and by holders stopped
    // right before a disk call of their settling, `cortes`); a pair left half
    // replaced is left as it stands too, until the operator removes what the
    // box says; then, at random, an import reads the folder.
    auto asienta = [&](int como, bool ilegible, const std::vector<int>& cortes, const std::string& caso) {
        for (const int donde : cortes) {
            BloqueoColector b(carpetaColector);
            ASSERT_EQ(b.Toma().estado, BloqueoColector::Estado::Tomada);
            Disco disco([donde](int i, Disco::Llamada, const QString&) -> int {
                if (i == donde && std::uncaught_exceptions() == 0)
                    throw Corte{};
                return 0;
            });
            try {
                recupera(carpetaColector);
            } catch (const Corte&) {
            }
            unPar(caso + " (asiento cortado en " + std::to_string(donde) + ")");
        }
        if (ilegible) {
            const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
            ASSERT_TRUE(rompeLectura(QStringLiteral("C_MV_CPTEINSUMOS")));
            {
                BloqueoColector b(carpetaColector);
                ASSERT_EQ(b.Toma().estado, BloqueoColector::Estado::Tomada);
                recupera(carpetaColector);
            }
            ASSERT_TRUE(lecturaSana(QStringLiteral("C_MV_CPTEINSUMOS")));
            // (An empty mark: the export stopped while writing it, before anything else, and is undone.)
            bool juzgable = false;
            for (const QString& marca : antes.keys().filter(QStringLiteral("~velmora-en-curso-")))
                juzgable = juzgable || !antes.value(marca).isEmpty();
            if (juzgable) {
                EXPECT_EQ(Contenido(carpetaColector), antes) << caso;
            }
        }
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            QString nota;
            {
                BloqueoColector b(carpetaColector);
                ASSERT_EQ(b.Toma().estado, BloqueoColector::Estado::Tomada);
                const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
                const ParColector::Recuperacion r = recupera(carpetaColector);
                nota = r.Nota();
                if (!r.mezcladas.isEmpty()) {
                    EXPECT_EQ(Contenido(carpetaColector), antes) << caso;
                }
            }
            if (!quitaLoPedido(nota))
                break;
            EXPECT_EQ(vuelta, 0) << caso << " " << nota.toStdString();
        }
        if (como == 0) {
            esperaOrdenes();
            descarta();
            importa(ruta(F::NombreCabecera()));
        }
    };
    // Where the holders that settle before the next whole one stop: none
    // to two of them, each right before one of its first disk calls.
    auto cortesDelAsiento = [&] {
        std::vector<int> cortes(entre(0, 2));
        for (int& c : cortes)
            c = entre(1, 12);
        return cortes;
    };
    for (int caso = 1; caso <= casos; ++caso) {
        const bool conAtadura = entre(0, 1) == 1;
        prepara(conAtadura);
        QMap<QString, QByteArray> esperado = Contenido(carpetaColector);
        std::string historia = conAtadura ? " atada" : "";
        const int pasos = entre(1, 4);
        for (int paso = 0; paso < pasos; ++paso) {
            const int cuales = entre(0, 2);
            // 0 runs whole, 1 stops after a step of its files, 2 refused by a trigger, 3 a disk call
            // fails, 4 lines skipped by a trigger, 5 stops right after its COMMIT, 6 the folder taken
            // before the marking, 7 taken right before its COMMIT, 8 stops after a step of its files
            // and another program copies the header over itself, 9 that copy made before its marking,
            // 10 another workstation changes an order's lines after the detail's load, 11 stops right
            // before a disk call (any file event), 12 stops right before its marking or its COMMIT.
            const int modo = entre(0, 12);
            const int donde = modo == 1 || modo == 8 ? entre(1, ParColector::Pasos)
                              : modo == 3 || modo == 11 ? entre(1, 45)
                              : modo == 12 ? entre(0, 1)
                              : modo == 4 ? entre(0, 2)
                              : modo == 7 ? entre(0, 1)
                              : modo == 10 ? entre(0, int(std::size(cambios)) - 1)
                                          : 0;
            historia += " [" + std::to_string(cuales) + "/" + std::to_string(modo) + "/" + std::to_string(donde) + "]";
            const std::string dicho = "caso " + std::to_string(caso) + " de la semilla " + std::to_string(semilla) + ":"
                                      + historia;
            carga(cuales);
            // A change to an order it loaded refuses the export; to another, changes nothing.
            const bool cambiada = modo == 10
                                  && (ordenes[cuales][0] == QLatin1String(cambios[donde].second)
                                      || ordenes[cuales][1] == QLatin1String(cambios[donde].second));
            if (modo == 10) {
                ASSERT_TRUE(ejecuta(QString::fromUtf8(cambios[donde].first))) << dicho;
            }
            descarta();
            op->respondeMsgBox(vb::vbYes);
            op->respondeArchivoGuardar(ruta(QStringLiteral("x")));
            // Error boxes are cancelled; the offer to release, answered at random.
            op->respondeMsgBox(modo == 7 && donde == 1 ? vb::vbYes : vb::vbCancel);
            if (modo == 1 || modo == 8)
                ParColector::TrasPaso = [donde](int p) {
                    if (p == donde)
                        throw Corte{};
                };
            if (modo == 9)
                ExportacionColector::AntesDeMarcar = [&] { copiaCabecera(); };
            if (modo == 2) {
                ASSERT_TRUE(ejecuta(QStringLiteral("CREATE TRIGGER TR_AZAR BEFORE UPDATE OF CONTROLADOPOR ON "
                                                   "C_MV_CPTEINSUMOS BEGIN SELECT RAISE(ABORT, 'rechazada'); END;")));
            }
            if (modo == 4) {
                ASSERT_TRUE(ejecuta(QStringLiteral("CREATE TRIGGER TR_AZAR BEFORE UPDATE OF CONTROLADOPOR ON "
                                                   "C_MV_CPTEINSUMOS WHEN %1 BEGIN SELECT RAISE(IGNORE); END;")
                                        .arg(QString::fromLatin1(saltos[donde]))));
            }
            if (modo == 6)
                ExportacionColector::AntesDeMarcar = [&] { tomaLaCarpeta(&ExportacionColector::Juzga); };
            // The other program's database does not see the marking before its COMMIT.
            if (modo == 7)
                ExportacionColector::AntesDeConfirmar = [&] {
                    tomaLaCarpeta([](const QByteArray&) { return std::optional<bool>(false); });
                };
            {
                std::optional<Disco> disco;
                if (modo == 3)
                    disco.emplace([donde](int i, Disco::Llamada, const QString&) { return i == donde ? EIO : 0; });
                if (modo == 5)
                    disco.emplace([](int, Disco::Llamada l, const QString& r) {
                        return l == Llamada::Renombrar && r.contains(QStringLiteral("~velmora-entregada-")) ? EIO : 0;
                    });
                if (modo == 11)
                    // Not in the hold's release, which a destructor may run, nor while the hold's
                    // file is being written: its descriptor (and record lock) would outlive the stop here.
                    disco.emplace([donde](int i, Disco::Llamada l, const QString& r) -> int {
                        const bool reserva = r.contains(QStringLiteral("~velmora-en-uso~"))
                                             || r.contains(QStringLiteral("~velmora-toma-"));
                        const bool escribiendo =
                            l == Llamada::Escribir || l == Llamada::Sincronizar || l == Llamada::Cerrar;
                        if (i == donde && std::uncaught_exceptions() == 0
                            && !(reserva && (escribiendo || l == Llamada::Borrar)))
                            throw Corte{};
                        return 0;
                    });
                if (modo == 12 && donde == 0)
                    ExportacionColector::AntesDeMarcar = [] { throw Corte{}; };
                if (modo == 12 && donde == 1)
                    ExportacionColector::AntesDeConfirmar = [] { throw Corte{}; };
                try {
                    LecturasDeAccion lecturas;
                    ventana->cmdExportar_Click();
                } catch (const Corte&) {
                    // The program ends there: its session's transaction with it.
                    AdoConnection& cn = ModGlobal::gDB().gCnn;
                    if (cn.EnTransaccion())
                        cn.RollbackTrans();
                    cn.Errors().Clear();
                }
            }
            ParColector::TrasPaso = nullptr;
            ExportacionColector::AntesDeMarcar = nullptr;
            ExportacionColector::AntesDeConfirmar = nullptr;
            if (modo == 8)
                copiaCabecera();
            if (modo == 2 || modo == 4) {
                ASSERT_TRUE(ejecuta(QStringLiteral("DROP TRIGGER TR_AZAR")));
            }
            const int marcadasAhora = marcadas();
            const bool suPar = Lee(ruta(F::NombreCabecera())) == pares[cuales][0]
                               && Lee(ruta(F::NombreDetalle())) == pares[cuales][1];
            // What the boxes said, against what the database and the folder hold.
            if (!mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty()) {
                EXPECT_EQ(marcadasAhora, lineas[cuales]) << dicho;
                EXPECT_TRUE(suPar) << dicho;
            }
            if (!mensaje(QStringLiteral("No se hizo la exportación")).isEmpty()) {
                EXPECT_EQ(marcadasAhora, 0) << dicho;
            }
            if (!mensaje(QStringLiteral("Se quitaron del colector")).isEmpty()) {
                EXPECT_EQ(marcadasAhora, 0) << dicho;
            }
            if (cambiada) {
                EXPECT_TRUE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty()) << dicho;
                EXPECT_FALSE(mensaje(QStringLiteral(" después de que se cargó el detalle: vuelva a cargar el detalle"))
                                 .isEmpty())
                    << dicho << " " << op->mensajes().join(QStringLiteral(" / ")).toStdString();
                EXPECT_EQ(marcadasAhora, 0) << dicho;
            } else if (modo == 10) {
                EXPECT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty())
                    << dicho << " " << op->mensajes().join(QStringLiteral(" / ")).toStdString();
            }
            const QString retenidas = mensaje(QStringLiteral(" quedaron marcadas EN COLECTORA, pero "));
            if (marcadasAhora > 0 && !suPar) {
                EXPECT_TRUE(retenidas.contains(nombres[cuales] + QStringLiteral(" quedaron marcadas EN COLECTORA")))
                    << dicho << " " << op->mensajes().join(QStringLiteral(" / ")).toStdString();
            }
            unPar(dicho);
            // Its lines marked over its own pair (or a byte-identical one): that pair and its tie are the folder's.
            if (marcadasAhora > 0 && suPar) {
                EXPECT_EQ(marcadasAhora, lineas[cuales]) << dicho;
                EXPECT_EQ(ajena(), QString()) << dicho;
                esperado[F::NombreCabecera()] = pares[cuales][0];
                esperado[F::NombreDetalle()] = pares[cuales][1];
                esperado[AtaduraColector::Nombre()] = Lee(atadura());
            }
            // Settled by what the database holds, before its lines are let go
            // for the next export.
            const int como = entre(0, 1);
            const bool ilegible = entre(0, 1) == 1;
            const std::vector<int> cortes = cortesDelAsiento();
            historia += std::to_string(como) + (ilegible ? "i" : "");
            for (const int c : cortes)
                historia += "c" + std::to_string(c);
            asienta(como, ilegible, cortes, dicho);
            EXPECT_EQ(Lee(ruta(F::NombreCabecera())), esperado.value(F::NombreCabecera())) << dicho;
            EXPECT_EQ(Lee(ruta(F::NombreDetalle())), esperado.value(F::NombreDetalle())) << dicho;
            EXPECT_EQ(QFile::exists(atadura()), esperado.contains(AtaduraColector::Nombre())) << dicho;
            EXPECT_EQ(Lee(atadura()), esperado.value(AtaduraColector::Nombre())) << dicho;
            if (modo == 10) {
                ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM C_MV_CPTEINSUMOS; INSERT INTO C_MV_CPTEINSUMOS SELECT * "
                                                   "FROM LINEAS_ANTES")))
                    << dicho;
            }
            ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL")));
            if (HasFailure())
                break;
        }
        asienta(1, false, cortesDelAsiento(), historia);
        EXPECT_EQ(Contenido(carpetaColector), esperado)
            << "caso " << caso << " de la semilla " << semilla << ":" << historia;
        if (HasFailure())
            break;
    }
}

// A folder this workstation cannot write, holding a dead program's hold, a
// readable pair and a pair a stopped export set aside: the import reads the
// pair at once and names the set-aside pair; the export says it cannot write
// there (not that the folder is in use) and names the set-aside pair too.
TEST_F(ColectorVentana, UnaCarpetaDeSoloLecturaConLaReservaDeUnMuertoSeLeeYNoSeExporta)
{
    prepara();
    const QString apartadoCab = ruta(F::NombreCabecera() + QStringLiteral(".~velmora-anterior-00000000000000aa~"));
    const QString apartadoDet = ruta(F::NombreDetalle() + QStringLiteral(".~velmora-anterior-00000000000000aa~"));
    for (const QString& r : {apartadoCab, apartadoDet}) {
        QFile f(r);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("apartado");
    }
    // The hold of a program of this workstation that ended.
    {
        const QString arranque =
            QString::fromLatin1(Lee(QStringLiteral("/proc/sys/kernel/random/boot_id"))).trimmed();
        QFile f(ruta(BloqueoColector::NombreArchivo()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("velmora colectora\nequipo=%1\narranque=%2\nproceso=999999999\ninicio=1\n"
                               "reservado=si\nid=00000000000000bb\n")
                    .arg(QSysInfo::machineHostName(), arranque)
                    .toUtf8());
    }
    for (const QString& n : QDir(carpetaColector).entryList(QDir::Files | QDir::Hidden))
        QFile::setPermissions(ruta(n), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
    // A folder no one may write: immutable (it binds the superuser too), or
    // closed by its permissions to an ordinary user.
    auto inmutable = [&](bool si) {
        const int fd = ::open(QFile::encodeName(carpetaColector).constData(), O_RDONLY | O_DIRECTORY);
        int banderas = 0;
        bool hecho = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &banderas) == 0;
        banderas = si ? banderas | FS_IMMUTABLE_FL : banderas & ~FS_IMMUTABLE_FL;
        hecho = hecho && ::ioctl(fd, FS_IOC_SETFLAGS, &banderas) == 0;
        if (fd >= 0)
            ::close(fd);
        return hecho;
    };
    const auto leerYEntrar = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                             | QFile::ReadOther | QFile::ExeOther;
    const bool raiz = ::geteuid() == 0;
    if (raiz ? !inmutable(true) : !QFile::setPermissions(carpetaColector, leerYEntrar))
        GTEST_SKIP() << "no se puede cerrar la carpeta a la escritura";
    int esperas = 0;
    BloqueoColector::Espera = [&] { ++esperas; };
    const QString nombrados = QStringLiteral("Una exportación que no terminó dejó los archivos anteriores como ")
                              + QDir::toNativeSeparators(apartadoDet) + QStringLiteral(" y ")
                              + QDir::toNativeSeparators(apartadoCab) + QStringLiteral(", que no pudieron volver a sus nombres");

    esperaOrdenes();
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    const QString fin = op->ultimoMensaje();
    EXPECT_TRUE(fin.contains(QStringLiteral("Se han leido los archivos: "))) << fin.toStdString();
    EXPECT_TRUE(fin.contains(nombrados)) << fin.toStdString();
    EXPECT_TRUE(mensaje(QStringLiteral("en uso")).isEmpty()) << op->mensajes().join(QStringLiteral(" / ")).toStdString();

    cargaOrdenes();
    exportaCancelando();
    const QString error = mensaje(QStringLiteral("No se pudieron grabar los archivos de la Colectora."));
    EXPECT_TRUE(error.contains(QStringLiteral("No se pudo reservar la carpeta ") + QDir::toNativeSeparators(carpetaColector)
                               + QStringLiteral(" para la exportación: no hay permiso para escribir en la carpeta.")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(nombrados)) << error.toStdString();
    EXPECT_TRUE(mensaje(QStringLiteral("en uso")).isEmpty()) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty());
    if (raiz)
        inmutable(false);
    EXPECT_EQ(esperas, 0);
    EXPECT_EQ(marcadas(), 0);
    BloqueoColector::Espera = nullptr;
    ASSERT_TRUE(QFile::setPermissions(carpetaColector, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_EQ(Contenido(carpetaColector), antes);
}

TEST(ExportacionColector, LaCarpetaEsLaDelNombreElegido)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    EXPECT_EQ(ExportacionColector::Carpeta(d.filePath(QStringLiteral("OCCABE"))), d.path());
    EXPECT_EQ(ExportacionColector::Carpeta(d.path()), d.path());
    QDir(d.path()).mkdir(QStringLiteral("sub"));
    EXPECT_EQ(ExportacionColector::Carpeta(d.path() + QStringLiteral("\\sub\\cualquiera.txt")), d.filePath(QStringLiteral("sub")));
}


// Each row of the collector's file is tied, when the export writes it, to the
// order lines it stands for: whatever another program does to the order
// between the export and the import, a count lands on the line it was counted
// for or is listed with the true reason, never on another article, another
// supplier's line or a line the export did not write, and the lines the file
// does not carry stay held in the collector.
namespace {
// The file's rows by order, the first 13 characters of their description and the quantity ordered written.
using Cuentas = QList<std::pair<QString, QString>>;
struct CasoAtado {
    const char* nombre;
    QString antes;     // before the detail's load
    QString caja;      // the supplier box
    Cuentas previa;    // a first partial file, imported and saved
    int retenidasTrasPrevia;   // 101X's lines still held after it
    QString despues;   // another program, after the export (and the first file)
    Cuentas cuentas;   // the file imported
    bool parcial;      // the file brings only the rows counted
    QString dicho;
    QString noDicho;
    QList<std::pair<QString, double>> tras;   // after the save: SQL and its value
    bool sinAtadura = false;   // the folder's tie removed after the export (a pair written before the tie was)
};

std::vector<CasoAtado> CasosAtados()
{
    const QString ins = QStringLiteral(
        "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
        "IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO) VALUES ('OC  ', '000100000101X', ");
    const QString torn2 = QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRA) "
                                         "VALUES ('TORN-002', 'Tornillo largo', 'UN  ', '7790001000099');");
    auto ir = [](const char* articulo) {
        return QStringLiteral("SELECT IFNULL(SUM(CANTIDAD), 0) FROM V_MV_STOCK WHERE TC = 'IR' AND IDCOMPROBANTE_ORIGEN "
                              "= '000100000101X' AND rtrim(IDARTICULO) = '%1'")
            .arg(QString::fromLatin1(articulo));
    };
    // What the report received for the order line of that description (its rows carry it).
    auto de = [](const char* descripcion) {
        return QStringLiteral("SELECT IFNULL(SUM(CANTIDAD), 0) FROM V_MV_STOCK WHERE TC = 'IR' AND IDCOMPROBANTE_ORIGEN "
                              "= '000100000101X' AND DESCRIPCION = '%1'")
            .arg(QString::fromUtf8(descripcion));
    };
    const char* const tornillo = "Tornillo hexagonal 1/4\" x 2\" zincado";
    const QString retenida1 = QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = "
                                             "'000100000101X' AND SECUENCIA = 1 AND CONTROLADOPOR LIKE 'EN COLECTORA|%'");
    // The gloves ask for sizes: not counted.
    const Cuentas todo101 = {{"000101/Tornillo hexa/000100", "000100"}, {"000101/Adhesivo epox/000024", "000024"},
                             {"000101/Clavo punta P/000050", "000050"}};
    auto sobreTornillo = [](const char* cambio) {
        return QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET %1 WHERE IDCOMPROBANTE = '000100000101X' AND SECUENCIA = 1")
            .arg(QString::fromLatin1(cambio));
    };
    return {
        {"LineaQuitada", torn2 + ins + "9, 'PRV001', 'TORN-002', 'Tornillo largo', 'UN  ', 'UN  ', 1, 40, 0);",
         "PRV001", {}, -1,
         "DELETE FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000101X' AND IDARTICULO = 'TORN-001'",
         {{"000101/Tornillo hexa/000100", "000030"}, {"000101/Tornillo larg/000040", "000007"}}, true,
         "esa línea de la Orden de Compra 000100000101X fue borrada después de la exportación", "no tiene otra línea",
         {{ir("TORN-002"), 7}, {ir("TORN-001"), 0}}},
        // The other supplier's line of the screws received since: what is received of an article and unit
        // fills its lines in line order (PRV001's first), so PRV001's screw row is not placed either.
        {"LineaAgregadaDeOtroProveedor",
         ins + "9, 'PRV009', 'TORN-001', 'Abrazadera de otra cuenta', 'UN  ', 'UN  ', 1, 70, 0);", "",
         {{"000101/Abrazadera de/000070", "000002"}}, -1,
         torn2 + ins + "10, 'PRV001', 'TORN-002', 'Tornillo largo', 'UN  ', 'UN  ', 1, 40, 0);",
         {{"000101/Abrazadera de/000070", "000002"}, {"000101/Tornillo hexa/000100", "000003"},
          {"000101/Adhesivo epox/000024", "000024"}},
         true, "esa línea de la Orden de Compra 000100000101X se recibió en parte después de la exportación",
         "no tiene otra línea",
         {{de("Abrazadera de otra cuenta"), 2}, {de(tornillo), 0}, {ir("TORN-001"), 2}, {ir("TORN-002"), 0},
          {ir("ADHE-001"), 24}}},
        // 101X's first screw line is another supplier's, the export read PRV001's (line 9) alone. The screws'
        // count saved fills that first line (what is received of an article and unit fills its lines in
        // line order), so line 9 still reads as the tie recorded it; the order exported again (its lines
        // held once more) and the same counted folder imported: its count is not received a second time.
        {"RecibidaEnUnaLineaDeOtroProveedorAnterior",
         sobreTornillo("CUENTA = 'PRV009'") + QStringLiteral(";") + ins
             + "9, 'PRV001', 'TORN-001', 'Tornillo de la cuenta', 'UN  ', 'UN  ', 1, 100, 0);",
         "PRV001", {{"000101/Tornillo de l/000100", "000003"}}, -1,
         QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = 'EN COLECTORA|0001-X|1' WHERE IDCOMPROBANTE = "
                        "'000100000101X' AND CUENTA = 'PRV001'"),
         {{"000101/Tornillo de l/000100", "000003"}, {"000101/Adhesivo epox/000024", "000024"}}, true,
         "otra línea de ese artículo y unidad de la Orden de Compra 000100000101X (de otro proveedor) se recibió", "",
         {{ir("TORN-001"), 3}, {ir("ADHE-001"), 24}}},
        {"LoQueElArchivoNoTraeSigueRetenido",
         ins + "9, 'PRV009', 'PINT-020', 'Pintura de otra cuenta', 'UN  ', 'UN  ', 1, 7, 0);", "PRV001",
         {{"000101/Tornillo hexa/000100", "000100"}, {"000101/Adhesivo epox/000024", "000024"}}, 2, QString(), todo101,
         false, "ya no está en la Colectora", "no corresponde a ninguna Orden de Compra",
         {{ir("CLAV-200"), 50}, {ir("TORN-001"), 100}, {ir("ADHE-001"), 24}, {ir("PINT-020"), 0}}},
        {"ParcialConUnArticuloDeDosProveedores",
         ins + "9, 'PRV009', 'TORN-001', 'Tornillo hexagonal de otra cuenta', 'UN  ', 'UN  ', 1, 70, 0);", "", {},
         -1, QString(), {{"000101/Tornillo hexa/000070", "000002"}}, true, "Importación Finalizada.", "pudo escribir solo",
         {{de("Tornillo hexagonal de otra cuenta"), 2}, {de(tornillo), 0}, {retenida1, 1}}},
        {"UnaLineaAgregadaAntesNoSacaDeLugarALaRetenida", QString(), "PRV001", {}, -1,
         ins + "9, 'PRV001', 'TORN-001', 'Abrazadera nueva', 'UN  ', 'UN  ', 1, 30, 0);", todo101, false,
         "Importación Finalizada.", "ya no está en la Colectora", {{de(tornillo), 100}, {de("Abrazadera nueva"), 0}}},
        {"CantidadCambiada", QString(), "PRV001", {}, -1, sobreTornillo("CANTIDAD = 90"), todo101, false,
         "se le cambió la cantidad pedida después de la exportación (era 100, ahora es 90)", "",
         {{ir("TORN-001"), 0}, {ir("ADHE-001"), 24}}},
        {"OtroProveedor", QString(), "PRV001", {}, -1, sobreTornillo("CUENTA = 'PRV009'"), todo101, false,
         "se le cambió el proveedor después de la exportación", "", {{ir("TORN-001"), 0}}},
        {"OtroArticulo", torn2, "PRV001", {}, -1, sobreTornillo("IDARTICULO = 'TORN-002'"), todo101, false,
         "se le cambió el artículo después de la exportación (era TORN-001, ahora es TORN-002)", "",
         {{ir("TORN-001"), 0}, {ir("TORN-002"), 0}}},
        {"RecibidaEnParte", QString(), "PRV001", {}, -1, sobreTornillo("RECEPCIONADO = 10"), todo101, false,
         "se recibió en parte después de la exportación", "", {{ir("TORN-001"), 0}}},
        {"UnaLineaIgualAgregada", QString(), "PRV001", {}, -1,
         ins + "9, 'PRV001', 'TORN-001', 'Tornillo hexagonal 1/4\" x 2\" zincado', 'UN  ', 'UN  ', 1, 40, 0); "
               "UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = (SELECT CONTROLADOPOR FROM C_MV_CPTEINSUMOS WHERE "
               "IDCOMPROBANTE = '000100000101X' AND SECUENCIA = 1) WHERE IDCOMPROBANTE = '000100000101X' AND SECUENCIA = 9",
         todo101, false, "se le agregaron líneas iguales o se dividió después de la exportación", "",
         {{ir("TORN-001"), 0}, {ir("ADHE-001"), 24}}},
        {"ExportadoSinAtadurasSeUbicaComoAntes", QString(), "PRV001", {}, -1, QString(), todo101, false,
         "Importación Finalizada.", "", {{ir("TORN-001"), 100}, {ir("ADHE-001"), 24}}, true},
    };
}
} // namespace

class CuentaAtada : public ColectorVentana, public ::testing::WithParamInterface<CasoAtado> {};

TEST_P(CuentaAtada, VaALaLineaParaLaQueSeEscribio)
{
    const CasoAtado& c = GetParam();
    auto archivo = [&](const QStringList& escrito, const Cuentas& cuentas, bool parcial) {
        QStringList lineas;
        for (const QString& l : escrito) {
            const QString clave = l.left(6) + QLatin1Char('/') + l.mid(22, 13).trimmed() + QLatin1Char('/') + l.mid(42, 6);
            QString contado;
            for (const auto& [k, v] : cuentas)
                if (clave == k)
                    contado = v;
            if (contado.isEmpty() && parcial)
                continue;
            lineas << l.left(56) + (contado.isEmpty() ? QStringLiteral("000000") : contado) + QStringLiteral("00000000");
        }
        Graba(ruta(F::NombreDetalle()), lineas);
        return lineas.size();
    };
    prepara();
    if (!c.antes.isEmpty())
        ASSERT_TRUE(ejecuta(c.antes));
    cargaConCaja(c.caja);
    ASSERT_FALSE(HasFatalFailure());
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    ASSERT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty())
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    const QStringList escrito = detalle();
    if (!c.previa.isEmpty()) {
        ASSERT_EQ(archivo(escrito, c.previa, true), c.previa.size());
        const QString dicho = importaYGraba(carpetaColector);
        EXPECT_TRUE(dicho.contains(QStringLiteral("Importación Finalizada."))) << dicho.toStdString();
        if (c.retenidasTrasPrevia >= 0)
            EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = "
                                           "'000100000101X' AND CONTROLADOPOR LIKE 'EN COLECTORA|%'"))
                          .toInt(),
                      c.retenidasTrasPrevia);
    }
    if (!c.despues.isEmpty())
        ASSERT_TRUE(ejecuta(c.despues));
    if (c.sinAtadura)
        ASSERT_TRUE(QFile::remove(atadura()));
    ASSERT_GT(archivo(escrito, c.cuentas, c.parcial), 0);
    const QString dicho = importaYGraba(carpetaColector);
    if (!c.dicho.isEmpty())
        EXPECT_TRUE(dicho.contains(c.dicho)) << dicho.toStdString();
    if (!c.noDicho.isEmpty())
        EXPECT_FALSE(dicho.contains(c.noDicho)) << dicho.toStdString();
    for (const auto& [sql, esperado] : c.tras)
        EXPECT_DOUBLE_EQ(valor(sql).toDouble(), esperado) << sql.toStdString() << "\n" << dicho.toStdString();
}

INSTANTIATE_TEST_SUITE_P(ColectorVentana, CuentaAtada, ::testing::ValuesIn(CasosAtados()),
                         [](const ::testing::TestParamInfo<CasoAtado>& i) { return std::string(i.param.nombre); });

// Rows written alike (one article and unit, the same quantity ordered, descriptions equal in the
// file's thirteen characters) are the same bytes: whatever order the collector returns them in, a
// count lands on a line of them only where it makes no difference which takes which (every one of
// them brought the same count); otherwise each is placed with 0, its line listed for typing by hand
// with the counts read. A row unlike the others lands on its own line in any order.
TEST_F(ColectorVentana, LasFilasIgualesSoloSeUbicanDondeDaLoMismo)
{
    struct LineaOrden {
        const char* articulo;
        const char* descripcion;
        int pedido;
        int grupo;   // 0: unlike any other; 1, 2: rows alike
    };
    const std::vector<LineaOrden> base{{"TORN-001", "Tornillo de caja uno", 10, 1},
                                       {"TORN-001", "Tornillo de caja dos", 10, 1},
                                       {"ADHE-001", "Adhesivo suelto", 5, 0}};
    const std::vector<LineaOrden> tercera{{"TORN-001", "Tornillo de caja tres", 10, 1}};
    const std::vector<LineaOrden> segundoGrupo{{"ADHE-001", "Adhesivo de tubo A", 8, 2},
                                               {"ADHE-001", "Adhesivo de tubo B", 8, 2}};
    enum class Cuentas { Iguales, Distintas, LaPrimeraDistinta };   // per alike group
    struct Variante {
        const char* nombre;
        std::vector<LineaOrden> lineas;
    };
    std::vector<LineaOrden> tres = base, dos = base;
    tres.insert(tres.end(), tercera.begin(), tercera.end());
    dos.insert(dos.end(), segundoGrupo.begin(), segundoGrupo.end());
    const Variante variantes[] = {{"un par", base}, {"tres iguales", tres}, {"dos pares", dos}};
    const struct {
        const char* nombre;
        std::function<void(QStringList&)> reordena;
    } vueltas[] = {{"como se escribió", [](QStringList&) {}},
                   {"invertido", [](QStringList& l) { std::reverse(l.begin(), l.end()); }},
                   {"rotado", [](QStringList& l) { std::rotate(l.begin(), l.begin() + 1, l.end()); }}};
    int caso = 0;
    for (const Variante& v : variantes)
        for (const auto& vuelta : vueltas)
            for (Cuentas modo : {Cuentas::Iguales, Cuentas::Distintas, Cuentas::LaPrimeraDistinta}) {
                if (modo == Cuentas::LaPrimeraDistinta && v.lineas.size() < 5)
                    continue;
                const QString id = QStringLiteral("0001%1X").arg(310000 + caso++, 8, 10, QLatin1Char('0'));
                const std::string nombre = std::string(v.nombre) + ", " + vuelta.nombre + ", cuentas "
                                           + (modo == Cuentas::Iguales      ? "iguales"
                                              : modo == Cuentas::Distintas ? "distintas"
                                                                            : "distintas en el primer par");
                SCOPED_TRACE(nombre);
                ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTE SET FINALIZADO = 1 WHERE IDCOMPROBANTE LIKE "
                                                   "'00010031%'")));
                orden(id);
                for (size_t k = 0; k < v.lineas.size(); ++k)
                    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, "
                                                       "CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, "
                                                       "EQUIV_UDBASE, CANTIDAD, RECEPCIONADO) VALUES ('OC  ', '%1', %2, "
                                                       "'PRV001', '%3', '%4', 'UN  ', 'UN  ', 1, %5, 0)")
                                            .arg(id)
                                            .arg(k + 1)
                                            .arg(QString::fromLatin1(v.lineas[k].articulo),
                                                 QString::fromLatin1(v.lineas[k].descripcion))
                                            .arg(v.lineas[k].pedido)));
                QStringList archivo;
                ASSERT_NO_FATAL_FAILURE(exportaSola(id, archivo));
                ASSERT_EQ(archivo.size(), qsizetype(v.lineas.size()));
                vuelta.reordena(archivo);
                // The counts by the row's place among those alike in the file: the lines of a group
                // that all brought one count take it; the others' are typed by hand.
                QMap<QString, int> esperado;   // description → count on its row
                QHash<int, int> vistas;       // group → its rows so far in the file
                bool aMano = false;
                for (QString& l : archivo) {
                    const QString trece = l.mid(22, 13);
                    int grupo = 0;
                    for (const LineaOrden& o : v.lineas)
                        if (QString::fromLatin1(o.descripcion).left(13).leftJustified(13) == trece)
                            grupo = o.grupo;
                    const bool distintas = modo == Cuentas::Distintas || (modo == Cuentas::LaPrimeraDistinta && grupo == 1);
                    const int cuenta = grupo == 0 ? 4 : distintas ? 1 + vistas[grupo]++ : 3;
                    l = l.left(56) + QStringLiteral("%1").arg(cuenta, 6, 10, QLatin1Char('0')) + QStringLiteral("00000000");
                    for (const LineaOrden& o : v.lineas)
                        if (QString::fromLatin1(o.descripcion).left(13).leftJustified(13) == trece)
                            esperado.insert(QString::fromLatin1(o.descripcion), grupo != 0 && distintas ? 0 : cuenta);
                    aMano = aMano || (grupo != 0 && distintas);
                }
                Graba(ruta(F::NombreDetalle()), archivo);

                abre();
                op->olvida();
                importa(ruta(F::NombreCabecera()));
                const QString dicho = op->mensajes().join(QStringLiteral(" / "));
                QMap<QString, int> enGrilla;
                MSFlexGrid& g = *ventana->MSFlexGrid1;
                for (int r = 1; r < g.Rows(); ++r)
                    if (g.TextMatrix(r, G::cTipo) == QLatin1String("A"))
                        enGrilla.insert(g.TextMatrix(r, G::cDescripcion), g.TextMatrix(r, G::cCantidad).toInt());
                EXPECT_EQ(enGrilla, esperado) << dicho.toStdString();
                EXPECT_EQ(!mensaje(QStringLiteral("Importación Finalizada.")).isEmpty(), !aMano) << dicho.toStdString();
                const QString incompleta = mensaje(QStringLiteral("Importación Incompleta."));
                EXPECT_EQ(!incompleta.isEmpty(), aMano) << dicho.toStdString();
                EXPECT_TRUE(mensaje(QStringLiteral("no se pudieron ubicar")).isEmpty()) << dicho.toStdString();
                if (aMano) {
                    // Each line of a group that came back with different counts is listed with them all.
                    const int iguales = v.lineas.size() == 4 ? 3 : 2;
                    const QString par = QStringLiteral("la exportación escribió %1 líneas iguales de ese artículo para "
                                                       "la Orden de Compra %2 y la Colectora las devolvió con cantidades "
                                                       "distintas (%3): no se puede saber cuál es la de cada línea; en "
                                                       "esta la Colectora contó ")
                                            .arg(iguales)
                                            .arg(id, iguales == 3 ? QStringLiteral("1, 2, 3") : QStringLiteral("1, 2"));
                    const int grupos = modo == Cuentas::Distintas && v.lineas.size() == 5 ? 2 : 1;
                    EXPECT_EQ(incompleta.count(par), iguales * grupos) << incompleta.toStdString();
                    for (int k = 1; k <= iguales; ++k)
                        EXPECT_TRUE(incompleta.contains(par + QString::number(k) + QLatin1Char('.')))
                            << incompleta.toStdString();
                    EXPECT_TRUE(incompleta.contains(QStringLiteral("artículo TORN-001 - ")));
                    EXPECT_FALSE(incompleta.contains(QStringLiteral("Tornillo de caja"))) << incompleta.toStdString();
                }

                // The save stores what the grid shows: nothing of the lines left to type.
                const QString alGrabar = graba();
                ASSERT_FALSE(ventana->mError) << alGrabar.toStdString();
                QMap<QString, int> guardado;
                QSqlQuery q(conexion());
                ASSERT_TRUE(q.exec(QStringLiteral("SELECT DESCRIPCION, SUM(CANTIDAD) FROM V_MV_STOCK WHERE TC = 'IR' AND "
                                                  "IDCOMPROBANTE_ORIGEN = '%1' GROUP BY DESCRIPCION")
                                       .arg(id)));
                while (q.next())
                    if (q.value(1).toInt() != 0)
                        guardado.insert(q.value(0).toString(), q.value(1).toInt());
                for (auto f = esperado.begin(); f != esperado.end();)
                    f = f.value() == 0 ? esperado.erase(f) : std::next(f);
                EXPECT_EQ(guardado, esperado);
            }
}

// Two lines of one article whose descriptions share the file's thirteen characters, 33 ordered
// each: their rows are the same bytes. The collector returns the file reversed. Whatever the
// folder holds beside the pair (its tie, none as an earlier version wrote it, a tie cut,
// damaged or of another pair), the outcome is the one of the tie: counts that differ are typed
// by hand (each row 0, each line listed with every count), equal ones land, and the row unlike
// the others takes its own count.
TEST_F(ColectorVentana, LasFilasIgualesSeUbicanIgualConOSinAtadura)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRA) "
                                       "VALUES ('DD-0002', 'Articulo largo', 'UN  ', '7790001000222')")));
    const struct {
        const char* nombre;
        std::function<void()> cambia;   // what the folder holds beside the pair
        bool registro;   // the import writes why it did not use it
    } atadas[] = {
        {"con su atadura", [] {}, false},
        {"sin atadura", [this] { ASSERT_TRUE(QFile::remove(atadura())); }, false},
        {"atadura cortada",
         [this] {
             QFile f(atadura());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.resize(f.size() - 10));
         },
         true},
        {"atadura dañada",
         [this] {
             QByteArray b = Lee(atadura());
             b[b.size() / 2] = b[b.size() / 2] == '1' ? '2' : '1';
             QFile f(atadura());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             ASSERT_EQ(f.write(b), b.size());
         },
         true},
        {"atadura de otro par",
         [this] {
             QFile f(atadura());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             ASSERT_EQ(f.write(atadaVieja()), atadaVieja().size());
         },
         true},
    };
    const struct {
        const char* nombre;
        int primera, segunda;   // the counts of the two rows alike, in the file's order
    } cuentas[] = {{"distintas", 2, 1}, {"iguales", 3, 3}};
    int caso = 0;
    QString anterior;
    for (const auto& c : cuentas) {
        QString referencia;   // what the import said with the tie, the order's id left out
        for (const auto& a : atadas) {
            const QString id = QStringLiteral("0001%1X").arg(10002 + caso++, 8, 10, QLatin1Char('0'));
            SCOPED_TRACE(std::string("cuentas ") + c.nombre + ", " + a.nombre + " (" + id.toStdString() + ")");
            if (!anterior.isEmpty()) {
                ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTE SET FINALIZADO = 1 WHERE IDCOMPROBANTE = '%1'")
                                        .arg(anterior)));
            }
            anterior = id;
            orden(id);
            const char* const lineasOrden[][3] = {{"DD-0002", "Articulo largo dos", "33"},
                                                  {"DD-0002", "Articulo largo uno", "33"},
                                                  {"ADHE-001", "Adhesivo suelto", "5"}};
            for (int k = 0; k < 3; ++k)
                ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, "
                                                   "IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE, "
                                                   "CANTIDAD, RECEPCIONADO) VALUES ('OC  ', '%1', %2, 'PRV001', '%3', "
                                                   "'%4', 'UN  ', 'UN  ', 1, %5, 0)")
                                        .arg(id)
                                        .arg(k + 1)
                                        .arg(QString::fromLatin1(lineasOrden[k][0]),
                                             QString::fromLatin1(lineasOrden[k][1]),
                                             QString::fromLatin1(lineasOrden[k][2]))));
            QStringList archivo;
            ASSERT_NO_FATAL_FAILURE(exportaSola(id, archivo));
            ASSERT_EQ(archivo.size(), 3);
            // The two rows alike are byte for byte the same as written.
            ASSERT_EQ(archivo.filter(QStringLiteral("DD-000")).size(), 2);
            ASSERT_EQ(archivo.filter(QStringLiteral("DD-000")).at(0), archivo.filter(QStringLiteral("DD-000")).at(1));
            std::reverse(archivo.begin(), archivo.end());
            int vistas = 0;
            for (QString& l : archivo) {
                const bool igual = l.contains(QStringLiteral("DD-000"));
                const int n = !igual ? 4 : vistas++ == 0 ? c.primera : c.segunda;
                l = l.left(56) + QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')) + QStringLiteral("00000000");
            }
            Graba(ruta(F::NombreDetalle()), archivo);
            a.cambia();
            ASSERT_FALSE(HasFatalFailure());
            QFile::remove(carpeta() + QStringLiteral("/DVERR.LOG"));

            abre();
            op->olvida();
            importa(ruta(F::NombreCabecera()));
            const QString dicho = op->mensajes().join(QStringLiteral(" / "));
            QMap<QString, int> enGrilla;
            MSFlexGrid& g = *ventana->MSFlexGrid1;
            for (int r = 1; r < g.Rows(); ++r)
                if (g.TextMatrix(r, G::cTipo) == QLatin1String("A"))
                    enGrilla.insert(g.TextMatrix(r, G::cDescripcion), g.TextMatrix(r, G::cCantidad).toInt());
            const bool distintas = c.primera != c.segunda;
            const QMap<QString, int> esperado{{QStringLiteral("Articulo largo dos"), distintas ? 0 : c.primera},
                                              {QStringLiteral("Articulo largo uno"), distintas ? 0 : c.primera},
                                              {QStringLiteral("Adhesivo suelto"), 4}};
            EXPECT_EQ(enGrilla, esperado) << dicho.toStdString();
            const QString fin = op->ultimoMensaje();
            if (distintas) {
                EXPECT_TRUE(fin.endsWith(QStringLiteral("Importación Incompleta."))) << dicho.toStdString();
                // How many the export wrote is known only by its tie.
                const QString par =
                    (&a != &atadas[0]
                         ? QStringLiteral("el archivo trae 2 líneas iguales de ese artículo para la Orden de Compra %1 "
                                          "con cantidades distintas")
                         : QStringLiteral("la exportación escribió 2 líneas iguales de ese artículo para la Orden de "
                                          "Compra %1 y la Colectora las devolvió con cantidades distintas"))
                        .arg(id)
                    + QStringLiteral(" (2, 1): no se puede saber cuál es la de cada línea; en esta la Colectora contó ");
                EXPECT_TRUE(fin.contains(QStringLiteral("Línea 1 (orden 010002, artículo DD-0002 - Articulo largo): ")
                                             .replace(QStringLiteral("010002"), id)
                                         + par + QStringLiteral("2.")))
                    << fin.toStdString();
                EXPECT_TRUE(fin.contains(QStringLiteral("artículo DD-0002 - Articulo largo): ") + par
                                         + QStringLiteral("1.")))
                    << fin.toStdString();
            } else {
                EXPECT_TRUE(fin.endsWith(QStringLiteral("Importación Finalizada."))) << dicho.toStdString();
            }
            EXPECT_TRUE(mensaje(QStringLiteral("no se pudieron ubicar")).isEmpty()) << dicho.toStdString();
            // The same words with or without the tie, but how many rows alike the export wrote.
            QString sinId = dicho;
            sinId.replace(id, QStringLiteral("<orden>")).replace(id.mid(6, 6), QStringLiteral("<numero>"));
            sinId.replace(QStringLiteral("la exportación escribió 2 líneas iguales de ese artículo para la Orden de "
                                         "Compra <orden> y la Colectora las devolvió con cantidades distintas"),
                          QStringLiteral("el archivo trae 2 líneas iguales de ese artículo para la Orden de Compra "
                                         "<orden> con cantidades distintas"));
            if (referencia.isEmpty())
                referencia = sinId;
            EXPECT_EQ(sinId.toStdString(), referencia.toStdString());
            QFile registro(carpeta() + QStringLiteral("/DVERR.LOG"));
            const QString anotado = registro.open(QIODevice::ReadOnly) ? QString::fromLatin1(registro.readAll()) : QString();
            EXPECT_EQ(anotado.contains(QStringLiteral("No se usó la atadura ")), a.registro) << anotado.toStdString();

            // The save stores what the grid shows: nothing of the lines left to type.
            const QString alGrabar = graba();
            ASSERT_FALSE(ventana->mError) << alGrabar.toStdString();
            QMap<QString, int> guardado;
            QSqlQuery q(conexion());
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT DESCRIPCION, SUM(CANTIDAD) FROM V_MV_STOCK WHERE TC = 'IR' AND "
                                              "IDCOMPROBANTE_ORIGEN = '%1' GROUP BY DESCRIPCION")
                                   .arg(id)));
            while (q.next())
                if (q.value(1).toInt() != 0)
                    guardado.insert(q.value(0).toString(), q.value(1).toInt());
            QMap<QString, int> guardable = esperado;
            for (auto f = guardable.begin(); f != guardable.end();)
                f = f.value() == 0 ? guardable.erase(f) : std::next(f);
            EXPECT_EQ(guardado, guardable);
        }
    }
}

// Without a usable tie a file row lands only on the one line group whose row reads as it does
// (code, the articles its bar code names, description, depot mark), while that group is held; never
// by its place in the file, by elimination or by a quantity. One order of two lines of one article,
// 33 each; the collector returns the file reversed. Two texts ("Alfa", "Beta"; one unit or UN and
// CJ) with their tie, without it (as an earlier version wrote none), with it cut or another pair's:
// each count on its own line, stored on its own line and unit. Two rows alike of which the file
// brings one: listed, none placed, both lines left held. What a line meets after the export, with
// the tie and without it: its quantity edited, received in part or whole, taken out of the
// collector, its unit or equivalence changed (the tie knows it), a row the export did not write.
// A copy padded with Ctrl-Z keeps its tie.
TEST_F(ColectorVentana, SinAtaduraCadaFilaVaALaLineaDeSuTexto)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRA) "
                                       "VALUES ('DD-0002', 'Articulo largo', 'UN  ', '7790001000222')")));
    enum class Atada { Suya, Quitada, Cortada, DeOtroPar };
    enum class Archivo { Entero, FaltaUnaIgual, UnaDeMas, TresCtrlZ, RegistroDeCtrlZ, SoloAlfa };
    struct LineaOC {
        const char* articulo;
        const char* descripcion;
        const char* unidad;
        int cantidad;
    };
    struct Caso {
        std::string nombre;
        std::vector<LineaOC> lineas;
        Atada atada;
        Archivo archivo;
        QString despues;                 // another program, after the export ("%1": the order; ";" between statements)
        QMap<QString, int> contadas;     // description (or "description#quantity ordered") → the count its row brings
        QMap<QString, int> enGrilla;     // "description/unit" → count in the grid (absent: not placed)
        QString dicho;                   // in what the import said ("%1": the order)
        bool incompleta;
        QMap<int, double> recibido;      // line → received after Grabar
        QMap<QString, double> stock;     // "description/unit" → stock rows after Grabar
        QList<int> retenidas;            // lines still held after Grabar
    };
    const std::vector<LineaOC> unaUnidad{{"DD-0002", "Alfa DD-0002", "UN  ", 33}, {"DD-0002", "Beta DD-0002", "UN  ", 33}};
    const std::vector<LineaOC> dosUnidades{{"DD-0002", "Alfa DD-0002", "UN  ", 33}, {"DD-0002", "Beta DD-0002", "CJ  ", 33}};
    const std::vector<LineaOC> iguales{{"DD-0002", "Articulo largo uno", "UN  ", 33},
                                       {"DD-0002", "Articulo largo dos", "UN  ", 33},
                                       {"ADHE-001", "Adhesivo suelto", "UN  ", 5}};
    const QMap<QString, int> alfaYBeta{{QStringLiteral("Alfa DD-0002"), 1}, {QStringLiteral("Beta DD-0002"), 2}};
    std::vector<Caso> casos;
    const struct {
        const char* nombre;
        Atada atada;
    } atadas[] = {{"con su atadura", Atada::Suya},
                  {"sin atadura", Atada::Quitada},
                  {"atadura cortada", Atada::Cortada},
                  {"atadura de otro par", Atada::DeOtroPar}};
    for (const bool dos : {false, true})
        for (const auto& a : atadas)
            casos.push_back({std::string("dos textos, ") + (dos ? "UN y CJ, " : "una unidad, ") + a.nombre,
                             dos ? dosUnidades : unaUnidad, a.atada, Archivo::Entero, QString(), alfaYBeta,
                             {{QStringLiteral("Alfa DD-0002/UN"), 1}, {dos ? QStringLiteral("Beta DD-0002/CJ") : QStringLiteral("Beta DD-0002/UN"), 2}},
                             // What is received of an article and unit fills its lines in line order: the
                             // stock rows tell the lines apart.
                             QStringLiteral("Importación Finalizada."), false,
                             dos ? QMap<int, double>{{1, 1}, {2, 2}} : QMap<int, double>{{1, 3}, {2, 0}},
                             {{QStringLiteral("Alfa DD-0002/UN"), 1}, {dos ? QStringLiteral("Beta DD-0002/CJ") : QStringLiteral("Beta DD-0002/UN"), 2}},
                             {}});
    const QMap<QString, int> unaIgual{{QStringLiteral("Articulo largo uno"), 5}, {QStringLiteral("Adhesivo suelto"), 4}};
    casos.push_back({"una de dos filas iguales falta, con su atadura", iguales, Atada::Suya, Archivo::FaltaUnaIgual,
                     QString(), unaIgual, {{QStringLiteral("Adhesivo suelto/UN"), 4}},
                     QStringLiteral("la exportación escribió 2 líneas iguales de ese artículo para la Orden de Compra %1 y "
                                    "el archivo trae 1: no se puede saber de cuáles de sus líneas son las cantidades."),
                     true, {{1, 0}, {2, 0}, {3, 4}}, {{QStringLiteral("Adhesivo suelto/UN"), 4}}, {1, 2}});
    casos.push_back({"una de dos filas iguales falta, sin atadura", iguales, Atada::Quitada, Archivo::FaltaUnaIgual,
                     QString(), unaIgual, {{QStringLiteral("Adhesivo suelto/UN"), 4}},
                     QStringLiteral("la Orden de Compra %1 tiene en la Colectora 2 líneas de ese artículo que se escriben "
                                    "iguales y el archivo trae 1: no se puede saber de cuáles de sus líneas son las "
                                    "cantidades."),
                     true, {{1, 0}, {2, 0}, {3, 4}}, {{QStringLiteral("Adhesivo suelto/UN"), 4}}, {1, 2}});
    const QString cambiaBeta =
        QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CANTIDAD = 40 WHERE IDCOMPROBANTE = '%1' AND SECUENCIA = 2");
    casos.push_back({"la línea de una fila cambiada, con su atadura", dosUnidades, Atada::Suya, Archivo::Entero,
                     cambiaBeta, alfaYBeta, {{QStringLiteral("Alfa DD-0002/UN"), 1}},
                     QStringLiteral("esa línea de la Orden de Compra %1 se le cambió la cantidad pedida después de la "
                                    "exportación (era 33, ahora es 40)."),
                     true, {{1, 1}, {2, 0}}, {{QStringLiteral("Alfa DD-0002/UN"), 1}}, {2}});
    // Without the tie the article's rows no longer carry what the export would write of its lines today:
    // none of them lands.
    casos.push_back({"la línea de una fila cambiada, sin atadura", dosUnidades, Atada::Quitada, Archivo::Entero,
                     cambiaBeta, alfaYBeta, {},
                     QStringLiteral("las cantidades pedidas de ese artículo en la Orden de Compra %1 no son las que "
                                    "escribió la exportación"),
                     true, {{1, 0}, {2, 0}}, {}, {1, 2}});
    // The order's lines marked for another depot since ("cd60" writes another mark): each row is like no
    // line, and the listing says why; each line goes in with 0 for typing by hand.
    casos.push_back({"la marca de depósito de las líneas cambiada, sin atadura", dosUnidades, Atada::Quitada,
                     Archivo::Entero,
                     QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = 'EN COLECTORA|0001-X|cd60' WHERE "
                                    "IDCOMPROBANTE = '%1'"),
                     alfaYBeta, {{QStringLiteral("Alfa DD-0002/UN"), 0}, {QStringLiteral("Beta DD-0002/CJ"), 0}},
                     QStringLiteral("(su marca de depósito no es la de la línea: se marcó para otro depósito después de la "
                                    "exportación)"),
                     true, {{1, 0}, {2, 0}}, {}, {1, 2}});
    // The line of a row taken out of the collector since: its count is not placed again.
    for (const auto& a : {atadas[0], atadas[1]})
        casos.push_back({std::string("la línea de una fila quitada de la Colectora, ") + a.nombre, dosUnidades, a.atada,
                         Archivo::Entero,
                         QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL WHERE IDCOMPROBANTE = '%1' AND "
                                        "SECUENCIA = 2"),
                         alfaYBeta, {{QStringLiteral("Alfa DD-0002/UN"), 1}},
                         QStringLiteral("esa línea de la Orden de Compra %1 ya no está en la Colectora (fue recibida o "
                                        "quitada de la Colectora)."),
                         true, {{1, 1}, {2, 0}}, {{QStringLiteral("Alfa DD-0002/UN"), 1}}, {}});
    // A row the export did not write ("Gamma"): its tie is not the pair's; the article's lines all have their
    // rows, so none is left to type it into, and the file brings a row of the article more than the export
    // would write today: none of them lands.
    for (const auto& a : {atadas[0], atadas[1]})
        casos.push_back({std::string("una fila de más, ") + a.nombre, dosUnidades, a.atada, Archivo::UnaDeMas, QString(),
                         alfaYBeta, {},
                         QStringLiteral("artículo DD-0002 - Articulo largo): no es igual a ninguna línea de ese artículo "
                                        "de la Orden de Compra %1 (su descripción no es la de ninguna), y las de ese "
                                        "artículo que siguen en la Colectora son de otras líneas del archivo; la Colectora "
                                        "contó 5."),
                         true, {{1, 0}, {2, 0}}, {}, {1, 2}});
    // What a line meets after the export, with the tie and without it: nothing lands where it could be
    // another line's. Alfa received in full by another report, and only its row comes back (as from the
    // same folder imported again): listed, never on Beta.
    for (const auto& a : {atadas[0], atadas[1]})
        casos.push_back({std::string("una línea recibida entera desde entonces, ") + a.nombre, dosUnidades, a.atada,
                         Archivo::SoloAlfa,
                         QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET RECEPCIONADO = 33, CONTROLADOPOR = "
                                        "'RECEPCIONADO|000100099999X' WHERE IDCOMPROBANTE = '%1' AND SECUENCIA = 1"),
                         {{QStringLiteral("Alfa DD-0002"), 5}}, {},
                         QStringLiteral("esa línea de la Orden de Compra %1 ya no está en la Colectora (fue recibida o "
                                        "quitada de la Colectora)."),
                         true, {{1, 33}, {2, 0}}, {}, {2}});
    // Two lines alike (UN and CJ), the first taken out of the collector since; one row comes back.
    const std::vector<LineaOC> igualesDosUnidades{{"DD-0002", "Igual DD-0002", "UN  ", 33},
                                                  {"DD-0002", "Igual DD-0002", "CJ  ", 33}};
    const QString quitaLaPrimera = QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL WHERE IDCOMPROBANTE = "
                                                  "'%1' AND SECUENCIA = 1");
    casos.push_back({"igual a una línea quitada, con su atadura", igualesDosUnidades, Atada::Suya, Archivo::FaltaUnaIgual,
                     quitaLaPrimera, {{QStringLiteral("Igual DD-0002"), 5}}, {},
                     QStringLiteral("la exportación escribió 2 líneas iguales de ese artículo para la Orden de Compra %1 y "
                                    "el archivo trae 1: no se puede saber de cuáles de sus líneas son las cantidades."),
                     true, {{1, 0}, {2, 0}}, {}, {2}});
    casos.push_back({"igual a una línea quitada, sin atadura", igualesDosUnidades, Atada::Quitada, Archivo::FaltaUnaIgual,
                     quitaLaPrimera, {{QStringLiteral("Igual DD-0002"), 5}}, {},
                     QStringLiteral("la Orden de Compra %1 tiene 2 líneas de ese artículo que se escriben iguales y 1 de "
                                    "ellas ya no está en la Colectora (fue recibida o quitada de la Colectora): no se "
                                    "puede saber de cuál es la cantidad; la Colectora contó 5."),
                     true, {{1, 0}, {2, 0}}, {}, {2}});
    // Tornillo 40 UN and 30 CJ; since the export 10 of the UN line came in on another report and the CJ
    // line was raised to 40; the collector counted UN 3, CJ 2.
    const std::vector<LineaOC> tornillos{{"DD-0002", "Tornillo DD-0002", "UN  ", 40},
                                         {"DD-0002", "Tornillo DD-0002", "CJ  ", 30}};
    const QString cambianCantidades =
        QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET RECEPCIONADO = 10 WHERE IDCOMPROBANTE = '%1' AND SECUENCIA = 1;"
                       "UPDATE C_MV_CPTEINSUMOS SET CANTIDAD = 40 WHERE IDCOMPROBANTE = '%1' AND SECUENCIA = 2");
    const QMap<QString, int> tornillosContados{{QStringLiteral("Tornillo DD-0002#000040"), 3},
                                               {QStringLiteral("Tornillo DD-0002#000030"), 2}};
    casos.push_back({"cantidades cambiadas desde entonces, con su atadura", tornillos, Atada::Suya, Archivo::Entero,
                     cambianCantidades, tornillosContados, {},
                     QStringLiteral("esa línea de la Orden de Compra %1 se recibió en parte después de la exportación."),
                     true, {{1, 10}, {2, 0}}, {}, {1, 2}});
    // Without it the two rows are alike (one description): their counts differ, so each line is typed by hand.
    casos.push_back({"cantidades cambiadas desde entonces, sin atadura", tornillos, Atada::Quitada, Archivo::Entero,
                     cambianCantidades, tornillosContados,
                     {{QStringLiteral("Tornillo DD-0002/UN"), 0}, {QStringLiteral("Tornillo DD-0002/CJ"), 0}},
                     QStringLiteral("el archivo trae 2 líneas iguales de ese artículo para la Orden de Compra %1 con "
                                    "cantidades distintas ("),
                     true, {{1, 10}, {2, 0}}, {}, {1, 2}});
    // The tie knows each line's unit: a line given another unit or equivalence since is not placed; it
    // goes in the detail with 0 in its unit now, for typing by hand (and its save takes it out of the
    // collector with nothing received).
    casos.push_back({"la unidad de una línea cambiada, con su atadura", dosUnidades, Atada::Suya, Archivo::Entero,
                     QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET IDUNIDAD = 'CJ  ', EQUIV_UDBASE = 12 WHERE IDCOMPROBANTE "
                                    "= '%1' AND SECUENCIA = 1"),
                     alfaYBeta, {{QStringLiteral("Alfa DD-0002/CJ"), 0}, {QStringLiteral("Beta DD-0002/CJ"), 2}},
                     QStringLiteral("la unidad de esa línea de la Orden de Compra %1 cambió desde la exportación: UN → CJ "
                                    "x 12; la Colectora contó 1."),
                     // Both lines are now CJ: what is received of an article and unit fills its lines in line
                     // order, so the stock rows tell where Beta's count went.
                     true, {{1, 2}, {2, 0}}, {{QStringLiteral("Beta DD-0002/CJ"), 2}}, {}});
    casos.push_back({"la equivalencia de una línea cambiada, con su atadura", dosUnidades, Atada::Suya, Archivo::Entero,
                     QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET EQUIV_UDBASE = 6 WHERE IDCOMPROBANTE = '%1' AND "
                                    "SECUENCIA = 2"),
                     alfaYBeta, {{QStringLiteral("Alfa DD-0002/UN"), 1}, {QStringLiteral("Beta DD-0002/CJ"), 0}},
                     QStringLiteral("la unidad de esa línea de la Orden de Compra %1 cambió desde la exportación: CJ x 12 → "
                                    "CJ x 6; la Colectora contó 2."),
                     true, {{1, 1}, {2, 0}}, {{QStringLiteral("Alfa DD-0002/UN"), 1}}, {}});
    // A base unit emptied since: named with both bases, not as "UN → UN".
    casos.push_back({"la unidad base de una línea vaciada, con su atadura", dosUnidades, Atada::Suya, Archivo::Entero,
                     QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET IDUNIDADBASE = NULL WHERE IDCOMPROBANTE = '%1' AND "
                                    "SECUENCIA = 1"),
                     alfaYBeta, {{QStringLiteral("Alfa DD-0002/UN"), 0}, {QStringLiteral("Beta DD-0002/CJ"), 2}},
                     QStringLiteral("cambió desde la exportación: UN (unidad base UN) → UN (sin unidad base); la Colectora "
                                    "contó 1."),
                     true, {{1, 0}, {2, 2}}, {{QStringLiteral("Beta DD-0002/CJ"), 2}}, {}});
    for (const Archivo relleno : {Archivo::TresCtrlZ, Archivo::RegistroDeCtrlZ})
        casos.push_back({relleno == Archivo::TresCtrlZ ? "tres Ctrl-Z al final" : "un registro lleno de Ctrl-Z",
                         dosUnidades, Atada::Suya, relleno, QString(), alfaYBeta,
                         {{QStringLiteral("Alfa DD-0002/UN"), 1}, {QStringLiteral("Beta DD-0002/CJ"), 2}},
                         QStringLiteral("Importación Finalizada."), false, {{1, 1}, {2, 2}},
                         {{QStringLiteral("Alfa DD-0002/UN"), 1}, {QStringLiteral("Beta DD-0002/CJ"), 2}}, {}});

    QString anterior;
    int n = 0;
    for (const Caso& c : casos) {
        const QString id = QStringLiteral("0001%1X").arg(20002 + n++, 8, 10, QLatin1Char('0'));
        SCOPED_TRACE(c.nombre + " (" + id.toStdString() + ")");
        if (!anterior.isEmpty()) {
            ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTE SET FINALIZADO = 1 WHERE IDCOMPROBANTE = '%1'").arg(anterior)));
        }
        anterior = id;
        orden(id);
        for (size_t k = 0; k < c.lineas.size(); ++k)
            ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, "
                                               "IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, "
                                               "RECEPCIONADO) VALUES ('OC  ', '%1', %2, 'PRV001', '%3', '%4', '%5', 'UN  ', "
                                               "%6, %7, 0)")
                                    .arg(id)
                                    .arg(k + 1)
                                    .arg(QString::fromLatin1(c.lineas[k].articulo),
                                         QString::fromLatin1(c.lineas[k].descripcion),
                                         QString::fromLatin1(c.lineas[k].unidad))
                                    .arg(QString::fromLatin1(c.lineas[k].unidad).startsWith(QLatin1String("CJ")) ? 12 : 1)
                                    .arg(c.lineas[k].cantidad)));
        QStringList archivo;
        ASSERT_NO_FATAL_FAILURE(exportaSola(id, archivo));
        ASSERT_EQ(archivo.size(), qsizetype(c.lineas.size()));
        // The collector's counts, the rows in the other order.
        std::reverse(archivo.begin(), archivo.end());
        QStringList vuelta;
        bool falta = c.archivo == Archivo::FaltaUnaIgual;
        for (const QString& l : std::as_const(archivo)) {
            int cuenta = 0;
            for (const auto& [clave, contada] : c.contadas.asKeyValueRange()) {
                const QString descripcion = clave.section(QLatin1Char('#'), 0, 0);
                const QString pedido = clave.section(QLatin1Char('#'), 1);
                if (l.mid(22, 13) == descripcion.left(13).leftJustified(13) && (pedido.isEmpty() || l.mid(42, 6) == pedido))
                    cuenta = contada;
            }
            if (c.archivo == Archivo::SoloAlfa && !l.mid(22).startsWith(QStringLiteral("Alfa")))
                continue;
            if (falta && l.contains(QStringLiteral("DD-000"))) {
                falta = false;   // the collector lost the first of the two rows alike
                continue;
            }
            vuelta << l.left(56) + QStringLiteral("%1").arg(cuenta, 6, 10, QLatin1Char('0')) + QStringLiteral("00000000");
        }
        if (c.archivo == Archivo::UnaDeMas)
            vuelta << QString(vuelta.front()).replace(22, 4, QStringLiteral("Gamm")).replace(56, 6, QStringLiteral("000005"));
        QByteArray bytes = F::Codifica(vuelta);
        if (c.archivo == Archivo::TresCtrlZ)
            bytes += "\x1A\x1A\x1A";
        else if (c.archivo == Archivo::RegistroDeCtrlZ)
            bytes += QByteArray(128 - bytes.size() % 128, '\x1A');
        {
            QFile f(ruta(F::NombreDetalle()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        if (c.atada == Atada::Quitada) {
            ASSERT_TRUE(QFile::remove(atadura()));
        } else if (c.atada == Atada::Cortada) {
            QFile f(atadura());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.resize(f.size() - 10));
        } else if (c.atada == Atada::DeOtroPar) {
            QFile f(atadura());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(atadaVieja()), atadaVieja().size());
        }
        for (const QString& sentencia : c.despues.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            ASSERT_TRUE(ejecuta(QString(sentencia).replace(QStringLiteral("%1"), id)));
        QFile::remove(carpeta() + QStringLiteral("/DVERR.LOG"));

        abre();
        op->olvida();
        importa(ruta(F::NombreCabecera()));
        const QString dicho = op->mensajes().join(QStringLiteral(" / "));
        QMap<QString, int> enGrilla;
        MSFlexGrid& g = *ventana->MSFlexGrid1;
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, G::cTipo) == QLatin1String("A"))
                enGrilla.insert(g.TextMatrix(r, G::cDescripcion) + QLatin1Char('/') + g.TextMatrix(r, G::cUD),
                                g.TextMatrix(r, G::cCantidad).toInt());
        EXPECT_EQ(enGrilla, c.enGrilla) << dicho.toStdString();
        EXPECT_TRUE(dicho.contains(QString(c.dicho).replace(QStringLiteral("%1"), id))) << dicho.toStdString();
        EXPECT_TRUE(op->ultimoMensaje().endsWith(c.incompleta ? QStringLiteral("Importación Incompleta.")
                                                              : QStringLiteral("Importación Finalizada.")))
            << dicho.toStdString();
        // A tie cut or of another pair is not used, and the log says why; a copy padded with Ctrl-Z keeps its own.
        QFile registro(carpeta() + QStringLiteral("/DVERR.LOG"));
        const QString anotado = registro.open(QIODevice::ReadOnly) ? QString::fromLatin1(registro.readAll()) : QString();
        EXPECT_EQ(anotado.contains(QStringLiteral("No se usó la atadura ")),
                  c.atada == Atada::Cortada || c.atada == Atada::DeOtroPar
                      || (c.atada == Atada::Suya && c.archivo == Archivo::UnaDeMas))
            << anotado.toStdString();

        // The save stores what the grid shows, on each line and unit; lines no count was placed on stay held.
        // With nothing placed (or only lines to type) there is nothing to save: the database stays as the
        // import found it.
        if (std::any_of(c.enGrilla.begin(), c.enGrilla.end(), [](int n) { return n > 0; })) {
            const QString alGrabar = graba();
            ASSERT_FALSE(ventana->mError) << alGrabar.toStdString();
        }
        QMap<int, double> recibido;
        QList<int> retenidas;
        QSqlQuery q(conexion());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT SECUENCIA, IFNULL(RECEPCIONADO, 0), CONTROLADOPOR FROM C_MV_CPTEINSUMOS "
                                          "WHERE IDCOMPROBANTE = '%1' ORDER BY SECUENCIA")
                               .arg(id)));
        while (q.next()) {
            recibido.insert(q.value(0).toInt(), q.value(1).toDouble());
            if (q.value(2).toString().startsWith(QStringLiteral("EN COLECTORA|")))
                retenidas << q.value(0).toInt();
        }
        EXPECT_EQ(recibido, c.recibido) << dicho.toStdString();
        EXPECT_EQ(retenidas, c.retenidas);
        QMap<QString, double> stock;
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT DESCRIPCION, rtrim(IDUNIDAD), SUM(CANTIDAD) FROM V_MV_STOCK WHERE TC = 'IR' "
                                          "AND IDCOMPROBANTE_ORIGEN = '%1' GROUP BY DESCRIPCION, rtrim(IDUNIDAD)")
                               .arg(id)));
        while (q.next())
            if (q.value(2).toDouble() != 0)
                stock.insert(q.value(0).toString() + QLatin1Char('/') + q.value(1).toString(), q.value(2).toDouble());
        EXPECT_EQ(stock, c.stock);
    }
}

// The same folder imported twice (a storekeeper's slip): the collector counted 5 of Alfa (with the
// tie it brought back only Alfa's row; without it, a file that lacks a row of the article places
// none of them, so Beta's comes back with 0). The first import and its save receive 5 on Alfa; the
// second finds Alfa's line gone from the collector and places nothing, with its tie or without it,
// Alfa and Beta in one unit or two.
TEST_F(ColectorVentana, LaMismaCarpetaImportadaDosVecesNoRecibeDosVeces)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRA) "
                                       "VALUES ('DD-0002', 'Articulo largo', 'UN  ', '7790001000222')")));
    int n = 0;
    QString anterior;
    for (const bool atada : {true, false})
        for (const char* unidadBeta : {"UN  ", "CJ  "}) {
            const QString id = QStringLiteral("0001%1X").arg(40002 + n++, 8, 10, QLatin1Char('0'));
            SCOPED_TRACE(std::string(atada ? "con su atadura, " : "sin atadura, ") + "Beta en " + unidadBeta);
            if (!anterior.isEmpty())
                ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTE SET FINALIZADO = 1 WHERE IDCOMPROBANTE = '%1'")
                                        .arg(anterior)));
            anterior = id;
            orden(id);
            const QString beta = QString::fromLatin1(unidadBeta);
            for (int k = 1; k <= 2; ++k)
                ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, "
                                                   "IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE, "
                                                   "CANTIDAD, RECEPCIONADO) VALUES ('OC  ', '%1', %2, 'PRV001', "
                                                   "'DD-0002', '%3', '%4', 'UN  ', %5, 33, 0)")
                                        .arg(id)
                                        .arg(k)
                                        .arg(k == 1 ? QStringLiteral("Alfa DD-0002") : QStringLiteral("Beta DD-0002"),
                                             k == 1 ? QStringLiteral("UN  ") : beta)
                                        .arg(k == 2 && beta.startsWith(QLatin1String("CJ")) ? 12 : 1)));
            QStringList archivo;
            ASSERT_NO_FATAL_FAILURE(exportaSola(id, archivo));
            ASSERT_EQ(archivo.size(), 2);
            QStringList vuelta;
            for (const QString& l : std::as_const(archivo))
                if (l.mid(22).startsWith(QLatin1String("Alfa")))
                    vuelta << l.left(56) + QStringLiteral("00000500000000");
                else if (!atada)
                    vuelta << l.left(56) + QStringLiteral("00000000000000");
            Graba(ruta(F::NombreDetalle()), vuelta);
            if (!atada)
                ASSERT_TRUE(QFile::remove(atadura()));

            const QString primera = importaYGraba(carpetaColector);
            EXPECT_TRUE(primera.contains(QStringLiteral("Importación Finalizada."))) << primera.toStdString();
            auto recibido = [&](int secuencia) {
                return valor(QStringLiteral("SELECT IFNULL(RECEPCIONADO, 0) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = "
                                            "'%1' AND SECUENCIA = %2")
                                 .arg(id)
                                 .arg(secuencia))
                    .toDouble();
            };
            ASSERT_EQ(recibido(1), 5);
            ASSERT_EQ(recibido(2), 0);
            const int quedan = atada ? 1 : 0;
            EXPECT_EQ(retenidas(id), quedan);

            abre();
            op->olvida();
            importa(ruta(F::NombreCabecera()));
            const QString segunda = op->mensajes().join(QStringLiteral(" / "));
            EXPECT_TRUE(op->ultimoMensaje().endsWith(QStringLiteral("Importación Incompleta."))) << segunda.toStdString();
            // Without the tie both lines left the collector with the first save: no order of the file is held.
            EXPECT_TRUE(segunda.contains(atada ? QStringLiteral("Línea 1 (orden %1, artículo DD-0002 - Alfa DD-0002): esa "
                                                                "línea de la Orden de Compra %1 ya no está en la Colectora "
                                                                "(fue recibida o quitada de la Colectora).")
                                                     .arg(id)
                                               : QStringLiteral("no corresponde a ninguna Orden de Compra enviada a la "
                                                                "Colectora.")))
                << segunda.toStdString();
            int filas = 0;
            for (int r = 1; r < ventana->MSFlexGrid1->Rows(); ++r)
                filas += ventana->MSFlexGrid1->TextMatrix(r, G::cTipo) == QLatin1String("A") ? 1 : 0;
            EXPECT_EQ(filas, 0);
            // Nothing to save: a Grabar changes nothing.
            graba();
            EXPECT_EQ(recibido(1), 5);
            EXPECT_EQ(recibido(2), 0);
            EXPECT_EQ(retenidas(id), quedan);
        }
}

// A counted file is received once. Alfa UN and Beta in one unit or two: the collector's rows come
// back twice, or the first pass's counted file after the order was exported again (over the new pair,
// or the first pass's folder kept and imported again, with its own tie or without it).
TEST_F(ColectorVentana, UnArchivoContadoSeRecibeUnaSolaVez)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRA) "
                                       "VALUES ('DD-0002', 'Articulo largo', 'UN  ', '7790001000222')")));
    int n = 0;
    QString anterior;
    auto nueva = [&](const QString& unidadBeta) {
        const QString id = QStringLiteral("0001%1X").arg(50002 + n++, 8, 10, QLatin1Char('0'));
        if (!anterior.isEmpty())
            EXPECT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTE SET FINALIZADO = 1 WHERE IDCOMPROBANTE = '%1'").arg(anterior)));
        anterior = id;
        orden(id);
        for (int k = 1; k <= 2; ++k)
            EXPECT_TRUE(ejecuta(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, "
                                               "IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, "
                                               "RECEPCIONADO) VALUES ('OC  ', '%1', %2, 'PRV001', 'DD-0002', '%3', '%4', "
                                               "'UN  ', %5, 33, 0)")
                                    .arg(id)
                                    .arg(k)
                                    .arg(k == 1 ? QStringLiteral("Alfa DD-0002") : QStringLiteral("Beta DD-0002"),
                                         k == 1 ? QStringLiteral("UN  ") : unidadBeta)
                                    .arg(k == 2 && unidadBeta.startsWith(QLatin1String("CJ")) ? 12 : 1)));
        return id;
    };
    auto contado = [](const QStringList& escrito, const QString& alfa, const QString& beta) {
        QStringList vuelta;
        for (const QString& l : escrito)
            vuelta << l.left(56) + (l.mid(22, 4) == QLatin1String("Alfa") ? alfa : beta) + QStringLiteral("00000000");
        return vuelta;
    };
    auto recibido = [&](const QString& id) {
        QList<double> r;
        QSqlQuery q(conexion());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT IFNULL(RECEPCIONADO, 0) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = "
                                          "'%1' ORDER BY SECUENCIA")
                               .arg(id)));
        while (q.next())
            r << q.value(0).toDouble();
        return r;
    };
    auto filas = [&] {
        int f = 0;
        for (int r = 1; r < ventana->MSFlexGrid1->Rows(); ++r)
            f += ventana->MSFlexGrid1->TextMatrix(r, G::cTipo) == QLatin1String("A") ? 1 : 0;
        return f;
    };

    // Alfa taken out of the collector since, without the tie; its row brought twice (2 and 9).
    for (const char* unidad : {"UN  ", "CJ  "}) {
        SCOPED_TRACE(std::string("una fila dos veces, Beta en ") + unidad);
        const QString id = nueva(QString::fromLatin1(unidad));
        QStringList escrito;
        ASSERT_NO_FATAL_FAILURE(exportaSola(id, escrito));
        QStringList vuelta = contado(escrito, QStringLiteral("000002"), QStringLiteral("000003"));
        for (const QString& l : escrito)
            if (l.mid(22, 4) == QLatin1String("Alfa"))
                vuelta << l.left(56) + QStringLiteral("00000900000000");
        Graba(ruta(F::NombreDetalle()), vuelta);
        ASSERT_TRUE(QFile::remove(atadura()));
        ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL WHERE IDCOMPROBANTE = '%1' "
                                           "AND SECUENCIA = 1")
                                .arg(id)));
        abre();
        op->olvida();
        importa(ruta(F::NombreCabecera()));
        const QString dicho = op->mensajes().join(QStringLiteral(" / "));
        EXPECT_TRUE(op->ultimoMensaje().endsWith(QStringLiteral("Importación Incompleta."))) << dicho.toStdString();
        EXPECT_EQ(dicho.count(QStringLiteral("esa línea de la Orden de Compra %1 ya no está en la Colectora").arg(id)), 2)
            << dicho.toStdString();
        EXPECT_EQ(filas(), 0) << dicho.toStdString();
        graba();
        EXPECT_EQ(recibido(id), (QList<double>{0, 0}));
    }

    // Counted Alfa 2, Beta 3, imported and saved, left short; exported again; the first pass's counts back.
    enum class Vuelta { SobreElParNuevo, CarpetaGuardadaConSuAtadura, CarpetaGuardadaSinAtadura };
    for (const Vuelta v : {Vuelta::SobreElParNuevo, Vuelta::CarpetaGuardadaConSuAtadura, Vuelta::CarpetaGuardadaSinAtadura})
        for (const char* unidad : {"UN  ", "CJ  "}) {
            SCOPED_TRACE("el archivo viejo " + std::to_string(int(v)) + ", Beta en " + unidad);
            const QString id = nueva(QString::fromLatin1(unidad));
            QStringList escrito;
            ASSERT_NO_FATAL_FAILURE(exportaSola(id, escrito));
            const QStringList viejo = contado(escrito, QStringLiteral("000002"), QStringLiteral("000003"));
            Graba(ruta(F::NombreDetalle()), viejo);
            // The storekeeper keeps a copy of the first pass's folder.
            QTemporaryDir guardada;
            ASSERT_TRUE(guardada.isValid());
            for (const QString& nombre : {F::NombreCabecera(), F::NombreDetalle(), AtaduraColector::Nombre()})
                ASSERT_TRUE(QFile::copy(ruta(nombre), QDir(guardada.path()).filePath(nombre)));
            const QString primera = importaYGraba(carpetaColector);
            EXPECT_TRUE(primera.contains(QStringLiteral("Importación Finalizada."))) << primera.toStdString();
            const QList<double> tras = recibido(id);
            ASSERT_EQ(tras.size(), 2);
            EXPECT_EQ(tras[0] + tras[1], 5.0);

            QStringList otra;
            ASSERT_NO_FATAL_FAILURE(exportaSola(id, otra));
            ASSERT_EQ(retenidas(id), 2);
            QString carpeta = carpetaColector;
            if (v == Vuelta::SobreElParNuevo) {
                Graba(ruta(F::NombreDetalle()), viejo);
            } else {
                carpeta = guardada.path();
                if (v == Vuelta::CarpetaGuardadaSinAtadura)
                    ASSERT_TRUE(QFile::remove(QDir(carpeta).filePath(AtaduraColector::Nombre())));
            }
            abre();
            op->olvida();
            importa(QDir(carpeta).filePath(F::NombreCabecera()));
            const QString dicho = op->mensajes().join(QStringLiteral(" / "));
            EXPECT_TRUE(op->ultimoMensaje().endsWith(QStringLiteral("Importación Incompleta."))) << dicho.toStdString();
            EXPECT_EQ(filas(), 0) << dicho.toStdString();
            graba();
            EXPECT_EQ(recibido(id), tras) << dicho.toStdString();
            EXPECT_EQ(retenidas(id), 2);
        }
}

// What follows the last record is the file's end, however a copy or a transfer padded it (Ctrl-Z
// and a line end, Ctrl-Z and NULs, NULs alone, blank lines): the pair's own tie holds and each
// count lands on its line and is stored. A line in the middle holding control characters is no
// record and is listed as such; no box shows a control character of the file raw.
TEST_F(ColectorVentana, LoQueSigueAlUltimoRegistroEsElFinDelArchivo)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRA) "
                                       "VALUES ('DD-0002', 'Articulo largo', 'UN  ', '7790001000222')")));
    const QString noEsRegistro =
        QStringLiteral("Línea 2: no es una línea de la Colectora (tiene caracteres de control).");
    // Between the two records: nothing; a line of Ctrl-Z and NULs; the second record again, counted
    // 5, a tab in its order number.
    enum class Medio { Nada, Control, Tabulada };
    const struct {
        const char* nombre;
        Medio enMedio;
        QByteArray despues;   // after the last one's CR LF
        bool sinFinal;        // the last record without its CR LF
        QString dicho;        // in what the import said ("%1": the second record's order number as shown)
    } casos[] = {
        {"Ctrl-Z y CR LF", Medio::Nada, "\x1A\r\n", false, QStringLiteral("Importación Finalizada.")},
        {"Ctrl-Z y NUL", Medio::Nada, "\x1A" + QByteArray(63, '\0'), false, QStringLiteral("Importación Finalizada.")},
        {"NUL solos", Medio::Nada, QByteArray(100, '\0'), false, QStringLiteral("Importación Finalizada.")},
        {"NUL pegados a la última", Medio::Nada, QByteArray(7, '\0'), true, QStringLiteral("Importación Finalizada.")},
        {"líneas en blanco", Medio::Nada, "\r\n   \r\n\t\r\n", false, QStringLiteral("Importación Finalizada.")},
        {"una línea de Ctrl-Z y NUL en medio", Medio::Control, "\x1A", false,
         QStringLiteral("Las cantidades de estas líneas de la Colectora no se pudieron ubicar en la recepción y no se "
                        "importaron:\r\n")
             + noEsRegistro},
        // A tab does not make a line no record; the order number it is in is shown without it.
        {"una tabulación en el número de orden", Medio::Tabulada, {}, false,
         QStringLiteral("Línea 2 (orden %1, artículo DD-000): no corresponde a ninguna Orden de Compra enviada a la "
                        "Colectora.")},
    };
    QString anterior;
    int n = 0;
    for (const auto& c : casos) {
        const QString id = QStringLiteral("0001%1X").arg(30002 + n++, 8, 10, QLatin1Char('0'));
        SCOPED_TRACE(std::string(c.nombre) + " (" + id.toStdString() + ")");
        if (!anterior.isEmpty()) {
            ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTE SET FINALIZADO = 1 WHERE IDCOMPROBANTE = '%1'").arg(anterior)));
        }
        anterior = id;
        orden(id);
        for (const auto& [k, descripcion, unidad] : {std::tuple{1, "Alfa DD-0002", "UN  "}, std::tuple{2, "Beta DD-0002", "CJ  "}})
            ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, "
                                               "IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, "
                                               "RECEPCIONADO) VALUES ('OC  ', '%1', %2, 'PRV001', 'DD-0002', '%3', '%4', "
                                               "'UN  ', %5, 33, 0)")
                                    .arg(id)
                                    .arg(k)
                                    .arg(QString::fromLatin1(descripcion), QString::fromLatin1(unidad))
                                    .arg(k == 2 ? 12 : 1)));
        QStringList archivo;
        ASSERT_NO_FATAL_FAILURE(exportaSola(id, archivo));
        ASSERT_EQ(archivo.size(), 2);
        // The collector's counts: 1 of Alfa, 2 of Beta.
        QStringList vuelta;
        for (const QString& l : std::as_const(archivo))
            vuelta << l.left(56) + (l.mid(22, 4) == QLatin1String("Alfa") ? QStringLiteral("000001") : QStringLiteral("000002"))
                          + QStringLiteral("00000000");
        QByteArray enMedio;
        QString numero;
        if (c.enMedio == Medio::Control) {
            enMedio = QByteArray("\x1A\0\0\0\r\n", 6);
        } else if (c.enMedio == Medio::Tabulada) {
            enMedio = F::Codifica({vuelta[1]});
            enMedio[2] = '\t';
            enMedio.replace(56, 6, "000005");
            numero = vuelta[1].left(2) + QChar(0x00B7) + vuelta[1].mid(3, 3);
        }
        QByteArray bytes = F::Codifica({vuelta[0]}) + enMedio + F::Codifica({vuelta[1]});
        if (c.sinFinal)
            bytes.chop(2);
        bytes += c.despues;
        {
            QFile f(ruta(F::NombreDetalle()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        QFile::remove(carpeta() + QStringLiteral("/DVERR.LOG"));

        abre();
        op->olvida();
        importa(ruta(F::NombreCabecera()));
        const QString dicho = op->mensajes().join(QStringLiteral(" / "));
        EXPECT_TRUE(dicho.contains(QString(c.dicho).replace(QStringLiteral("%1"), numero))) << dicho.toStdString();
        const bool padding = c.enMedio == Medio::Nada;
        EXPECT_TRUE(op->ultimoMensaje().endsWith(padding ? QStringLiteral("Importación Finalizada.")
                                                         : QStringLiteral("Importación Incompleta.")))
            << dicho.toStdString();
        // A box's own line ends aside, no text it shows holds a control character.
        for (const auto& llamada : op->llamadas())
            for (const QString& texto : {llamada.texto, llamada.titulo, llamada.extra}) {
                const QString sinFines = QString(texto).remove(QStringLiteral("\r\n"));
                for (const QChar ch : sinFines)
                    EXPECT_FALSE(ch.unicode() < 32 || ch.unicode() == 127)
                        << "U+" << QString::number(ch.unicode(), 16).toStdString() << " in " << texto.toStdString();
            }
        // The padded pair's tie is its own; a line its export did not write makes it another's.
        QFile registro(carpeta() + QStringLiteral("/DVERR.LOG"));
        const QString anotado = registro.open(QIODevice::ReadOnly) ? QString::fromLatin1(registro.readAll()) : QString();
        EXPECT_EQ(anotado.contains(QStringLiteral("No se usó la atadura ")), !padding) << anotado.toStdString();

        MSFlexGrid& g = *ventana->MSFlexGrid1;
        QMap<QString, int> enGrilla;
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, G::cTipo) == QLatin1String("A"))
                enGrilla.insert(g.TextMatrix(r, G::cDescripcion) + QLatin1Char('/') + g.TextMatrix(r, G::cUD),
                                g.TextMatrix(r, G::cCantidad).toInt());
        EXPECT_EQ(enGrilla, (QMap<QString, int>{{QStringLiteral("Alfa DD-0002/UN"), 1}, {QStringLiteral("Beta DD-0002/CJ"), 2}}))
            << dicho.toStdString();

        const QString alGrabar = graba();
        ASSERT_FALSE(ventana->mError) << alGrabar.toStdString();
        QMap<int, double> recibido;
        QSqlQuery q(conexion());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT SECUENCIA, IFNULL(RECEPCIONADO, 0), CONTROLADOPOR FROM C_MV_CPTEINSUMOS "
                                          "WHERE IDCOMPROBANTE = '%1' ORDER BY SECUENCIA")
                               .arg(id)));
        while (q.next()) {
            recibido.insert(q.value(0).toInt(), q.value(1).toDouble());
            EXPECT_FALSE(q.value(2).toString().startsWith(QStringLiteral("EN COLECTORA|"))) << q.value(0).toInt();
        }
        EXPECT_EQ(recibido, (QMap<int, double>{{1, 1}, {2, 2}})) << dicho.toStdString();
    }
}

// The law of the tie, against a model of which order lines each file row was
// written for: random orders of several suppliers, an article on several lines
// and groups, two codes sharing their six characters; between the export and
// the import another program removes, adds or changes lines (their quantity,
// supplier, unit or description; received in part or whole; taken out of the
// collector), and the collector brings back some of the rows. At random the
// order is exported to folder A, released from the collector (the list's tick),
// changed and exported again to folder B, and then either folder's counts come
// back. With the tie a row's count lands on its group exactly when its lines
// are still what its own folder's export saw (their unit too), still held in
// the collector, and the file's rows like it all came back. At random the tie
// beside the last export's pair is not used (removed, as an earlier version
// wrote none; cut; damaged; another pair's) and the rows come back in any
// order: a row is told only by its article and description, and its count
// lands only where the order's groups of that text (held or not, of any
// supplier) are as many as the file's rows of it and all still held (rows alike: their count when
// they all brought the same one, else 0 for typing by hand); a row like no
// group's places nothing but its article's held groups no row reads as, with
// 0 for typing by hand. The save stores what the grid shows, and the held
// lines of rows not brought back stay held. At random the same folder is then
// imported again: the model, with what the save left held, still holds, so no
// count is received twice. Without the tie another program changes lines only
// where the supplier box was empty. VELMORA_SEMILLA replays a run,
// VELMORA_CASOS_ATADURA sets how many cases.
TEST_F(ColectorVentana, LaAtaduraDeCadaFilaContraUnModelo)
{
    AzarDePrueba azar("VELMORA_CASOS_ATADURA", 300);
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRA) "
                                       "VALUES ('TORN-002', 'Tornillo largo', 'UN  ', '7790001000099')")));
    const QStringList articulos{"TORN-001", "TORN-002", "ADHE-001"};
    // Two descriptions the file cuts to the same thirteen characters.
    const QStringList descripciones{"Tornillo de caja uno", "Tornillo de caja dos", "Suelto"};
    const QStringList cuentas{"PRV001", "PRV009", ""};
    const QString carpetas[2] = {QDir(carpetaColector).filePath(QStringLiteral("A")),
                                 QDir(carpetaColector).filePath(QStringLiteral("B"))};
    for (const QString& c : carpetas)
        ASSERT_TRUE(QDir().mkpath(c));
    int ubicadas = 0, aMano = 0, noUbicadas = 0, deA = 0, deB = 0, sinAtadura = 0, otraVez = 0;   // what the run went through
    int porTexto = 0, idas = 0, sinTextoAMano = 0, sinTextoFuera = 0;   // the same without a tie
    int rechazadas = 0;   // imports with a count above what was left to receive
    struct LineaModelo {
        int sec;
        QString articulo, descripcion, cuenta;
        int cantidad;
        int recibido = 0;
        QString unidad = QStringLiteral("UN");
        bool existe = true;
        bool retenida = false;   // held in the collector
    };
    // The rows an export writes: one per article, description and unit among the lines it reads, in the
    // load's order.
    struct FilaModelo {
        QString articulo, descripcion, unidad;
        QList<int> secs;
        int pedido = 0;          // what is left to receive, as the load shows it
        bool retenida = false;   // a line of it is held
    };
    // One export: its folder, the supplier box, its rows and what it wrote, each line's supplier and unit then.
    struct Exportacion {
        QString carpeta, caja;
        QList<FilaModelo> escritas;
        QStringList escrito;
        QHash<int, QString> cuentaDe, unidadDe;
        QHash<int, int> cantidadDe, recibidoDe;
        QSet<int> existian;   // the order's lines then
    };
    for (int caso = 0; caso < azar.casos; ++caso) {
        const QString id = QStringLiteral("0001%1X").arg(300000 + caso, 8, 10, QLatin1Char('0'));
        std::string nombre = "caso " + std::to_string(caso) + " (" + id.toStdString() + ")";
        // The earlier cases' orders leave the list.
        ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTE SET FINALIZADO = 1 WHERE IDCOMPROBANTE LIKE '00010030%'")));
        orden(id);
        std::vector<LineaModelo> lineas;
        const int n = azar.entre(2, 7);
        auto agrega = [&](int sec) {
            LineaModelo l{sec, articulos[azar.entre(0, 2)], descripciones[azar.entre(0, 2)], cuentas[azar.entre(0, 2)],
                          azar.entre(1, 2) * 10};
            EXPECT_TRUE(ejecuta(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, "
                                               "IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, "
                                               "RECEPCIONADO) VALUES ('OC  ', '%1', %2, %3, '%4', '%5', 'UN  ', 'UN  ', 1, "
                                               "%6, 0)")
                                    .arg(id)
                                    .arg(sec)
                                    .arg(l.cuenta.isEmpty() ? QStringLiteral("NULL") : "'" + l.cuenta + "'", l.articulo,
                                         l.descripcion)
                                    .arg(l.cantidad)))
                << nombre;
            lineas.push_back(l);
        };
        for (int s = 1; s <= n; ++s)
            agrega(s);
        auto dentro = [&](const LineaModelo& l, const QString& caja) {
            return l.existe && (caja.isEmpty() || l.cuenta == caja);
        };
        auto clave = [](const FilaModelo& f) {
            return f.articulo + QLatin1Char('|') + f.descripcion + QLatin1Char('|') + f.unidad;
        };
        auto filasDe = [&](const QString& caja) {
            QMap<QString, FilaModelo> m;
            for (const LineaModelo& l : lineas)
                if (dentro(l, caja)) {
                    FilaModelo& f = m[l.descripcion + QChar(1) + l.articulo + QChar(1) + l.unidad];
                    f.articulo = l.articulo;
                    f.descripcion = l.descripcion;
                    f.unidad = l.unidad;
                    f.secs << l.sec;
                    f.pedido += l.cantidad - l.recibido;
                    f.retenida = f.retenida || l.retenida;
                }
            QList<FilaModelo> filas = m.values();
            for (FilaModelo& f : filas)
                f.pedido = std::max(f.pedido, 0);
            return filas;
        };
        auto ejecutaEn = [&](int sec, const QString& asignacion) {
            EXPECT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET %3 WHERE IDCOMPROBANTE = '%1' AND SECUENCIA = %2")
                                    .arg(id)
                                    .arg(sec)
                                    .arg(asignacion)))
                << nombre;
        };
        // Another program changes the order's lines (`todo`: it may also remove one).
        auto cambia = [&](bool todo) {
            const int cambios = azar.entre(0, 2);
            for (int k = 0; k < cambios; ++k) {
                LineaModelo& l = lineas[size_t(azar.entre(0, int(lineas.size()) - 1))];
                const int que = azar.entre(todo ? 0 : 1, 7);
                if (que == 1) {
                    agrega(int(lineas.size()) + 1);
                    continue;
                }
                if (!l.existe)
                    continue;
                switch (que) {
                case 0:
                    l.existe = false;
                    l.retenida = false;
                    EXPECT_TRUE(ejecuta(QStringLiteral("DELETE FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '%1' AND "
                                                       "SECUENCIA = %2").arg(id).arg(l.sec)));
                    break;
                case 2:
                    // Its quantity raised, or received in part with it (what is left to receive never falls
                    // below what the collector may count).
                    l.cantidad += 5;
                    if (azar.entre(0, 1))
                        l.recibido = 5;
                    ejecutaEn(l.sec, QStringLiteral("CANTIDAD = %1, RECEPCIONADO = %2").arg(l.cantidad).arg(l.recibido));
                    break;
                case 3:
                    l.cuenta = l.cuenta == QLatin1String("PRV001") ? QStringLiteral("PRV009") : QStringLiteral("PRV001");
                    ejecutaEn(l.sec, QStringLiteral("CUENTA = '%1'").arg(l.cuenta));
                    break;
                case 4:
                    // Received in whole by another report.
                    l.retenida = false;
                    l.recibido = l.cantidad;
                    ejecutaEn(l.sec, QStringLiteral("RECEPCIONADO = CANTIDAD, CONTROLADOPOR = 'RECEPCIONADO|000100099999X'"));
                    break;
                case 5:
                    // Taken out of the collector.
                    l.retenida = false;
                    ejecutaEn(l.sec, QStringLiteral("CONTROLADOPOR = NULL"));
                    break;
                case 7:
                    // Its description edited.
                    l.descripcion = descripciones[(descripciones.indexOf(l.descripcion) + 1) % descripciones.size()];
                    ejecutaEn(l.sec, QStringLiteral("DESCRIPCION = '%1'").arg(l.descripcion));
                    break;
                default:
                    // Given another unit: boxes of 12.
                    if (l.unidad == QLatin1String("UN")) {
                        l.unidad = QStringLiteral("CJ");
                        ejecutaEn(l.sec, QStringLiteral("IDUNIDAD = 'CJ  ', EQUIV_UDBASE = 12"));
                    }
                }
            }
        };
        // The order loaded with a supplier box (or none) and exported to a folder; false when it writes no row.
        auto exportaA = [&](const QString& carpeta, Exportacion& e) {
            e.carpeta = carpeta;
            e.caja = azar.entre(0, 1) ? QStringLiteral("PRV001") : QString();
            e.escritas = filasDe(e.caja);
            // The order list shows an order with a line left to receive.
            const bool pendiente = std::any_of(lineas.begin(), lineas.end(), [](const LineaModelo& l) {
                return l.existe && l.cantidad > l.recibido;
            });
            if (e.escritas.isEmpty() || !pendiente)
                return false;
            abre();
            if (!e.caja.isEmpty()) {
                escribe("Cuenta", e.caja);
                enter("Cuenta");
            }
            escribe("IdDeposito", QStringLiteral("1"));
            enter("IdDeposito");
            emit ventana->cmdCargar->clicked();
            EXPECT_NE(item(id), nullptr) << nombre;
            if (!item(id))
                return false;
            item(id)->setChecked(true);
            ventana->SSTab1->setCurrentIndex(1);
            op->olvida();
            exporta(QDir(carpeta).filePath(QStringLiteral("x")));
            EXPECT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty())
                << nombre << ": " << op->mensajes().join(QStringLiteral(" / ")).toStdString();
            e.escrito = F::Lineas(Lee(QDir(carpeta).filePath(F::NombreDetalle())));
            EXPECT_EQ(e.escrito.size(), e.escritas.size()) << nombre;
            for (int r = 0; r < e.escritas.size() && r < e.escrito.size(); ++r)
                EXPECT_EQ(e.escrito[r].mid(22, 13) + e.escrito[r].mid(36, 6),
                          e.escritas[r].descripcion.left(13).leftJustified(13) + e.escritas[r].articulo.left(6))
                    << nombre;
            for (LineaModelo& l : lineas) {
                if (l.existe)
                    e.existian.insert(l.sec);
                e.cuentaDe.insert(l.sec, l.cuenta);
                e.unidadDe.insert(l.sec, l.unidad);
                e.cantidadDe.insert(l.sec, l.cantidad);
                e.recibidoDe.insert(l.sec, l.recibido);
                l.retenida = dentro(l, e.caja);
            }
            return !HasFailure();
        };

        Exportacion exportaciones[2];
        if (!exportaA(carpetas[0], exportaciones[0]))
            continue;
        int cual = 0;   // the folder whose counts come back
        bool ultima = true;   // the folder holds the last export of the order
        if (azar.entre(0, 1)) {
            // Released, changed, exported again to the other folder.
            abre();
            quitaDelColector(id);
            ASSERT_EQ(retenidas(id), 0) << nombre << ": " << op->mensajes().join(QStringLiteral(" / ")).toStdString();
            for (LineaModelo& l : lineas)
                l.retenida = false;
            cambia(true);
            ultima = false;
            if (exportaA(carpetas[1], exportaciones[1])) {
                cual = azar.entre(0, 1);
                ultima = cual == 1;
            }
            ASSERT_FALSE(HasFailure()) << nombre;
            nombre += cual ? " B" : " A";
        }
        ++(cual ? deB : deA);
        const Exportacion& e = exportaciones[cual];
        // How the folder's tie is not used (0: it is).
        const int desatada = ultima && azar.entre(0, 1) ? azar.entre(1, 4) : 0;
        if (desatada) {
            nombre += " sin atadura " + std::to_string(desatada);
            ++sinAtadura;
        }
        // Another program, between the export and the import; without a tie, only where every line was
        // held (the supplier the export read them of is then never in doubt).
        const bool cambiable = !desatada || e.caja.isEmpty();
        if (cambiable)
            cambia(true);
        // The collector: each row it brings back counts from 1 to what was left to receive.
        const bool parcial = azar.entre(0, 2) == 0;
        QStringList archivo;
        QList<int> traidas;   // indexes of the rows written
        QHash<int, int> contado;
        for (int r = 0; r < e.escritas.size(); ++r) {
            if (parcial && azar.entre(0, 1))
                continue;
            contado.insert(r, azar.entre(e.escritas[r].pedido > 0 ? 1 : 0, e.escritas[r].pedido));
            traidas << r;
            archivo << e.escrito[r].left(56) + QStringLiteral("%1").arg(contado[r], 6, 10, QLatin1Char('0'))
                           + QStringLiteral("00000000");
        }
        if (archivo.isEmpty())
            continue;
        // The collector may return the rows in any order.
        std::shuffle(archivo.begin(), archivo.end(), azar.motor());
        Graba(QDir(e.carpeta).filePath(F::NombreDetalle()), archivo);
        const QString tie = QDir(e.carpeta).filePath(AtaduraColector::Nombre());
        if (desatada == 1) {
            ASSERT_TRUE(QFile::remove(tie)) << nombre;
        } else if (desatada > 1) {
            QByteArray b = Lee(tie);
            ASSERT_FALSE(b.isEmpty()) << nombre;
            if (desatada == 2)
                b.truncate(azar.entre(0, int(b.size()) - 1));
            else if (desatada == 3)
                b[azar.entre(0, int(b.size()) - 1)] ^= char(1 << azar.entre(0, 6));
            else
                b = atadaVieja();
            QFile f(tie);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << nombre;
            ASSERT_EQ(f.write(b), b.size()) << nombre;
        }

        // The model: where each count lands ("article|description|unit" → count on its row; 0: typed by hand).
        // A count above what is left to receive of its group now (a line of it received since) is
        // refused by the quantity rule: the import says so and the save refuses the grid.
        bool excede = false;
        auto modelo = [&](bool cuenta) {
            QMap<QString, int> aterrizan;
            excede = false;
            if (desatada) {
                // A row may be of any group of the order, of any supplier: which ones the export read is
                // not known without the tie. Held lines are all of the supplier it read.
                const QList<FilaModelo> ahora = filasDe(QString());
                // A count lands on the lines of the supplier the held lines are all of (every line when
                // they are of several, or of none): what is left to receive is theirs.
                QString retenidas;
                bool unaCuenta = true, alguna = false;
                for (const LineaModelo& l : lineas)
                    if (l.existe && l.retenida) {
                        unaCuenta = unaCuenta && !l.cuenta.isEmpty() && (!alguna || l.cuenta == retenidas);
                        retenidas = l.cuenta;
                        alguna = true;
                    }
                QHash<QString, int> pendiente;
                for (const FilaModelo& h : filasDe(unaCuenta ? retenidas : QString()))
                    pendiente.insert(clave(h), h.pedido);
                // What the file carries of a row without its tie: the two screws' bar codes tell them apart;
                // thirteen characters of a description. Never a quantity or a unit.
                auto texto = [](const FilaModelo& f) {
                    return f.articulo + QLatin1Char('|') + f.descripcion.left(13);
                };
                QMap<QString, QList<int>> grupos, filas;   // text → groups now (held or not), rows brought
                for (int k = 0; k < ahora.size(); ++k)
                    grupos[texto(ahora[k])] << k;
                for (int r : std::as_const(traidas))
                    filas[texto(e.escritas[r])] << r;
                // An article's rows land only while they carry, between them, what the export would
                // write of its groups today: a row of a group's text its text and quantity, a row like
                // no group a quantity of a group no row reads as.
                QHash<QString, QMap<QString, int>> faltan;   // article → text and quantity, groups less rows
                for (const FilaModelo& h : ahora)
                    if (pendiente.contains(clave(h)))
                        ++faltan[h.articulo][(filas.contains(texto(h)) ? texto(h) : QString()) + QLatin1Char('#')
                                              + QString::number(pendiente.value(clave(h)))];
                for (int r : std::as_const(traidas)) {
                    const FilaModelo& x = e.escritas[r];
                    --faltan[x.articulo][(grupos.contains(texto(x)) ? texto(x) : QString()) + QLatin1Char('#')
                                         + QString::number(x.pedido)];
                }
                auto leeComoHoy = [&](const QString& articulo) {
                    const QMap<QString, int> m = faltan.value(articulo);
                    return std::all_of(m.begin(), m.end(), [](int n) { return n == 0; });
                };
                QList<int> sinTexto;
                for (auto f = filas.cbegin(); f != filas.cend(); ++f) {
                    const QList<int> suyos = grupos.value(f.key());
                    if (suyos.isEmpty()) {
                        sinTexto << f.value();
                        continue;
                    }
                    bool retenidos = true;
                    for (int k : suyos)
                        retenidos = retenidos && ahora[k].retenida;
                    if (!retenidos || f.value().size() != suyos.size()
                        || !leeComoHoy(e.escritas[f.value().front()].articulo)) {
                        if (cuenta)
                            (retenidos ? noUbicadas : idas) += int(f.value().size());
                        continue;
                    }
                    bool misma = true;
                    for (int r : f.value())
                        misma = misma && contado[r] == contado[f.value().front()];
                    for (int k : suyos) {
                        aterrizan.insert(clave(ahora[k]), misma ? contado[f.value().front()] : 0);
                        excede = excede || (misma && contado[f.value().front()] > pendiente.value(clave(ahora[k])));
                    }
                    if (cuenta)
                        (misma ? porTexto : aMano) += int(f.value().size());
                }
                // A row like no group: its article's held groups whose text no row brings are typed by hand.
                for (int r : std::as_const(sinTexto)) {
                    bool alguna = false;
                    for (const FilaModelo& h : ahora)
                        if (h.articulo == e.escritas[r].articulo && h.retenida && !filas.contains(texto(h))) {
                            aterrizan.insert(clave(h), 0);
                            alguna = true;
                        }
                    if (cuenta)
                        ++(alguna ? sinTextoAMano : sinTextoFuera);
                }
                return aterrizan;
            }
            const QList<FilaModelo> ahora = filasDe(e.caja);
            for (int r : std::as_const(traidas)) {
                const FilaModelo& f = e.escritas[r];
                // Its lines are still what the export saw: there, held, of the supplier, quantity and unit
                // it read, and still one group of them alone.
                bool igual = true;
                const FilaModelo* porUnidad = nullptr;   // its line's unit changed: typed by hand in its group now
                for (int sec : f.secs) {
                    const LineaModelo& l = lineas[size_t(sec - 1)];
                    if (!l.existe || l.cuenta != e.cuentaDe.value(sec) || l.cantidad != e.cantidadDe.value(sec)
                        || !l.retenida) {
                        igual = false;
                        break;
                    }
                    if (l.unidad != e.unidadDe.value(sec)) {
                        igual = false;
                        for (const FilaModelo& h : ahora)
                            if (h.secs.contains(sec))
                                porUnidad = &h;
                        break;
                    }
                    // Received since, on it or on another line the tie records of its article and unit
                    // (what is received of them fills their lines in line order).
                    bool leida = l.recibido == e.recibidoDe.value(sec);
                    for (const FilaModelo& otraFila : e.escritas)
                        for (int otra : otraFila.secs) {
                            const LineaModelo& o = lineas[size_t(otra - 1)];
                            if (otra != sec && o.articulo == l.articulo && e.unidadDe.value(otra) == e.unidadDe.value(sec))
                                leida = leida && o.existe && o.recibido == e.recibidoDe.value(otra)
                                        && o.cantidad == e.cantidadDe.value(otra);
                        }
                    // And the order's lines the export did not read (another supplier's), which the tie records
                    // as they stood; one it knows nothing of (added since) before it fills first.
                    for (const LineaModelo& o : lineas) {
                        bool registrada = false;
                        for (const FilaModelo& otraFila : e.escritas)
                            registrada = registrada || otraFila.secs.contains(o.sec);
                        if (registrada || o.articulo != l.articulo)
                            continue;
                        if (e.existian.contains(o.sec)) {
                            if (e.unidadDe.value(o.sec) == e.unidadDe.value(sec))
                                leida = leida && o.existe && o.recibido == e.recibidoDe.value(o.sec)
                                        && o.cantidad == e.cantidadDe.value(o.sec);
                        } else {
                            leida = leida && !(o.existe && o.unidad == l.unidad && o.sec < sec);
                        }
                    }
                    if (!leida) {
                        igual = false;
                        break;
                    }
                }
                // The group its lines make now (their description may have changed: the tie knows them).
                const FilaModelo* ahoraSuyo = nullptr;
                for (const FilaModelo& h : ahora)
                    if (h.secs.contains(f.secs.front()))
                        ahoraSuyo = &h;
                igual = igual && ahoraSuyo && ahoraSuyo->secs == f.secs;
                int iguales = 0, vueltas = 0;
                bool misma = true;   // the rows alike brought the same count
                auto escrito = [](const FilaModelo& x) {
                    return x.articulo + QLatin1Char('|') + x.descripcion.left(13) + QLatin1Char('|')
                           + QString::number(x.pedido);
                };
                for (int k = 0; k < e.escritas.size(); ++k)
                    if (escrito(e.escritas[k]) == escrito(f)) {
                        ++iguales;
                        vueltas += traidas.contains(k) ? 1 : 0;
                        misma = misma && (!traidas.contains(k) || contado[k] == contado[r]);
                    }
                // Paired with its row written (the file brings as many rows alike as were written), a line
                // whose unit changed goes in with 0 in its unit now.
                if (porUnidad && iguales == vueltas) {
                    aterrizan.insert(clave(*porUnidad), 0);
                    if (cuenta)
                        ++aMano;
                    continue;
                }
                if (igual && iguales == vueltas) {
                    aterrizan.insert(clave(*ahoraSuyo), misma ? contado[r] : 0);
                    excede = excede || (misma && contado[r] > ahoraSuyo->pedido);
                }
                if (cuenta)
                    ++(igual && iguales == vueltas ? (misma ? ubicadas : aMano) : noUbicadas);
            }
            return aterrizan;
        };
        auto importaYCompara = [&](const QMap<QString, int>& aterrizan) {
            abre();
            op->olvida();
            importa(QDir(e.carpeta).filePath(F::NombreCabecera()));
            const QString dicho = op->mensajes().join(QStringLiteral(" / "));
            MSFlexGrid& g = *ventana->MSFlexGrid1;
            QMap<QString, int> enGrilla;
            for (int r = 1; r < g.Rows(); ++r)
                if (g.TextMatrix(r, G::cTipo) == QLatin1String("A"))
                    enGrilla.insert(g.TextMatrix(r, G::cCodigo) + QLatin1Char('|') + g.TextMatrix(r, G::cDescripcion)
                                        + QLatin1Char('|') + g.TextMatrix(r, G::cUD),
                                    g.TextMatrix(r, G::cCantidad).toInt());
            EXPECT_EQ(enGrilla, aterrizan) << nombre << " caja '" << e.caja.toStdString() << "'\n"
                                           << QStringList(enGrilla.keys()).join(QStringLiteral(", ")).toStdString() << "\n"
                                           << QStringList(aterrizan.keys()).join(QStringLiteral(", ")).toStdString() << "\n"
                                           << dicho.toStdString();
            for (auto f = enGrilla.begin(); f != enGrilla.end();)
                f = f.value() == 0 ? enGrilla.erase(f) : std::next(f);   // typed by hand: nothing stored
            return enGrilla;
        };
        const QMap<QString, int> aterrizan = modelo(true);
        const QMap<QString, int> enGrilla = importaYCompara(aterrizan);
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(!mensaje(QStringLiteral("no puede superar a la cantidad establecida")).isEmpty(), excede) << nombre;
        if (enGrilla.isEmpty() || excede) {
            rechazadas += excede ? 1 : 0;
            continue;
        }
        const QString alGrabar = graba();
        ASSERT_FALSE(ventana->mError) << nombre << ": " << alGrabar.toStdString();
        // The save stores what the grid showed.
        auto guardado = [&] {
            QMap<QString, int> r;
            QSqlQuery q(conexion());
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT rtrim(IDARTICULO), DESCRIPCION, rtrim(IDUNIDAD), SUM(CANTIDAD) FROM "
                                              "V_MV_STOCK WHERE TC = 'IR' AND IDCOMPROBANTE_ORIGEN = '%1' GROUP BY "
                                              "rtrim(IDARTICULO), DESCRIPCION, rtrim(IDUNIDAD)")
                                   .arg(id)));
            while (q.next())
                if (q.value(3).toInt() != 0)
                    r.insert(q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|')
                                 + q.value(2).toString(),
                             q.value(3).toInt());
            return r;
        };
        const QMap<QString, int> primera = guardado();
        EXPECT_EQ(primera, enGrilla) << nombre;
        // The held lines of groups no row was placed on stay held.
        for (LineaModelo& l : lineas) {
            const QString estado = valor(QStringLiteral("SELECT CONTROLADOPOR FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = "
                                                        "'%1' AND SECUENCIA = %2")
                                             .arg(id)
                                             .arg(l.sec))
                                       .toString();
            if (l.existe && l.retenida
                && !aterrizan.contains(l.articulo + QLatin1Char('|') + l.descripcion + QLatin1Char('|') + l.unidad))
                EXPECT_TRUE(estado.startsWith(QStringLiteral("EN COLECTORA|"))) << nombre << " línea " << l.sec;
            l.retenida = l.existe && estado.startsWith(QStringLiteral("EN COLECTORA|"));
        }
        // The same folder imported again: what the save left held decides, and nothing is received twice.
        if (azar.entre(0, 3) == 0) {
            ++otraVez;
            nombre += " otra vez";
            const QMap<QString, int> segunda = importaYCompara(modelo(false));
            for (auto f = segunda.cbegin(); f != segunda.cend(); ++f)
                EXPECT_FALSE(primera.contains(f.key())) << nombre << ": " << f.key().toStdString();
        }
    }
    std::cout << "  filas ubicadas " << ubicadas << ", a mano " << aMano << " (iguales con otra cuenta), no ubicadas "
              << noUbicadas << "; cuentas de la carpeta A " << deA << ", de la B " << deB << "; importadas otra vez "
              << otraVez << "; con una cuenta rechazada " << rechazadas << "; sin usar la atadura " << sinAtadura << ": filas ubicadas por su texto " << porTexto
              << ", de líneas que dejaron la Colectora " << idas << ", sin texto igual a mano " << sinTextoAMano
              << ", sin texto y sin línea " << sinTextoFuera << "\n";
}

// The collector asks the database for nothing of the tie. As the suite ships
// it (no tie table, dropped here): the export marks and says "Exportación Finalizada.", the
// import places every count, "Grabar" stores them. On a database that still
// holds the work table an earlier version used, with rows in it that would
// tie each row to another line: the program neither reads nor writes it.
class TablaDeAtadurasVieja : public ColectorVentana, public ::testing::WithParamInterface<bool> {};

TEST_P(TablaDeAtadurasVieja, NoSeLeeNiSeNecesita)
{
    const bool conTabla = GetParam();
    // The embedded schema keeps the earlier version's table; a server as the suite ships it has none.
    ASSERT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'AUX_COLECTORA_LINEAS'")).toInt(), 1);
    if (!conTabla)
        ASSERT_TRUE(ejecuta(QStringLiteral("DROP TABLE AUX_COLECTORA_LINEAS")));
    QFile::remove(carpeta() + QStringLiteral("/DVERR.LOG"));
    cargaOrdenes();
    ASSERT_FALSE(HasFatalFailure());
    ContadorSqlite sentencias(ModGlobal::gDB().gCnn);
    ASSERT_TRUE(sentencias.activo());
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    ASSERT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty())
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(marcadas(), 7);
    EXPECT_EQ(ajena(), QString());
    QString viejas;
    if (conTabla) {
        // Rows an earlier export left, each row of 101X tied to the line of another article (the
        // screw's to the adhesive's and back), as the earlier import would have read them.
        const QStringList escrito = detalle();
        auto id = [&](int secuencia) {
            return valor(QStringLiteral("SELECT ID FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000101X' AND "
                                        "SECUENCIA = %1")
                             .arg(secuencia))
                .toString();
        };
        QStringList filas;
        for (int i = 0; i < escrito.size(); ++i)
            if (escrito[i].startsWith(QStringLiteral("000101"))) {
                const int otra = escrito[i].mid(36, 4) == QLatin1String("TORN") ? 2 : 1;
                filas << QStringLiteral("('vieja', '000100000101X', %1, '%2', 'PRV001', %3, '%4', 'PRV001', %5, 0)")
                             .arg(i + 1)
                             .arg(escrito[i].left(F::AnchoEscrito).replace(QLatin1Char('\''), QStringLiteral("''")),
                                  id(otra), otra == 2 ? QStringLiteral("ADHE-001") : QStringLiteral("TORN-001"),
                                  otra == 2 ? QStringLiteral("24") : QStringLiteral("100"));
            }
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO AUX_COLECTORA_LINEAS VALUES ") + filas.join(QLatin1Char(','))));
        viejas = valor(QStringLiteral("SELECT group_concat(FILA || '/' || LINEA || '/' || IDARTICULO, ';') FROM "
                                      "AUX_COLECTORA_LINEAS"))
                     .toString();
        ASSERT_FALSE(viejas.isEmpty());
    }
    cuenta({{QStringLiteral("000101/TORN-0"), QStringLiteral("000100")},
            {QStringLiteral("000101/ADHE-0"), QStringLiteral("000024")},
            {QStringLiteral("000102/TORN-0"), QStringLiteral("000150")}});
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    EXPECT_TRUE(op->ultimoMensaje().endsWith(QStringLiteral("Importación Finalizada.")))
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    const int o1 = cabecera(QStringLiteral("000100000101X"));
    ASSERT_GT(o1, 0);
    EXPECT_EQ(ventana->MSFlexGrid1->TextMatrix(fila(QStringLiteral("TORN-001"), o1), G::cCantidad), QStringLiteral("100"));
    EXPECT_EQ(ventana->MSFlexGrid1->TextMatrix(fila(QStringLiteral("ADHE-001"), o1), G::cCantidad), QStringLiteral("24"));
    op->olvida();
    grabaConfirmando();
    EXPECT_FALSE(ventana->mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT RECEPCIONADO FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = "
                                          "'000100000101X' AND SECUENCIA = 1"))
                         .toDouble(),
                     100.0);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT RECEPCIONADO FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = "
                                          "'000100000101X' AND SECUENCIA = 2"))
                         .toDouble(),
                     24.0);
    // Nothing of the tie went to the database, nor came from it.
    for (const QString& t : sentencias.textos())
        EXPECT_FALSE(t.contains(QStringLiteral("COLECTORA_LINEAS"), Qt::CaseInsensitive)) << t.toStdString();
    if (conTabla)
        EXPECT_EQ(valor(QStringLiteral("SELECT group_concat(FILA || '/' || LINEA || '/' || IDARTICULO, ';') FROM "
                                       "AUX_COLECTORA_LINEAS"))
                      .toString(),
                  viejas);
    else
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'AUX_COLECTORA_LINEAS'")).toInt(),
                  0);
    QFile registro(carpeta() + QStringLiteral("/DVERR.LOG"));
    if (registro.open(QIODevice::ReadOnly))
        EXPECT_FALSE(QString::fromLatin1(registro.readAll()).contains(QStringLiteral("atadura")));
}

INSTANTIATE_TEST_SUITE_P(ColectorVentana, TablaDeAtadurasVieja, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "ConLaTablaYFilasViejas" : "SinLaTabla");
                         });

// An order exported to folder A, released from the collector, one of its
// lines given to another supplier and a line of the supplier added (the same
// article, description and quantity: the same row text), exported again to
// folder B. Folder A's counts are placed by A's own tie: the row A wrote for
// the line given away is listed with why, the others land on the lines A
// wrote for them, none on the line added for B; then B's counts land on B's lines.
TEST_F(ColectorVentana, UnaCarpetaAnteriorSeUbicaPorLaAtaduraDeSuExportacion)
{
    const QString orden = QStringLiteral("000100000101X");
    const QString a = QDir(carpetaColector).filePath(QStringLiteral("A"));
    const QString b = QDir(carpetaColector).filePath(QStringLiteral("B"));
    ASSERT_TRUE(QDir().mkpath(a) && QDir().mkpath(b));
    auto exportaA = [&](const QString& carpeta) {
        esperaOrdenes();
        ASSERT_NE(item(orden), nullptr);
        item(orden)->setChecked(true);
        ventana->SSTab1->setCurrentIndex(1);
        op->olvida();
        exporta(QDir(carpeta).filePath(QStringLiteral("x")));
        ASSERT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty())
            << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    };
    // The collector's counts of a folder's rows, by code.
    auto cuentaEn = [&](const QString& carpeta, const QHash<QString, QString>& cuentas) {
        const QString det = QDir(carpeta).filePath(F::NombreDetalle());
        QStringList lineas = F::Lineas(Lee(det));
        for (QString& l : lineas)
            l = l.left(56) + cuentas.value(l.mid(36, 6).trimmed(), QStringLiteral("000000")) + QStringLiteral("00000000");
        Graba(det, lineas);
    };
    // What the reports stored of an article of the order (what is received of an article and
    // unit fills its lines in line order: the rows tell which count was placed).
    auto recibido = [&](const char* articulo) {
        return valor(QStringLiteral("SELECT IFNULL(SUM(CANTIDAD), 0) FROM V_MV_STOCK WHERE TC = 'IR' AND "
                                    "IDCOMPROBANTE_ORIGEN = '%1' AND rtrim(IDARTICULO) = '%2'")
                         .arg(orden, QString::fromLatin1(articulo)))
            .toDouble();
    };
    auto retenida = [&](int secuencia) {
        return valor(QStringLiteral("SELECT CONTROLADOPOR FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '%1' AND "
                                    "SECUENCIA = %2")
                         .arg(orden)
                         .arg(secuencia))
            .toString()
            .startsWith(QStringLiteral("EN COLECTORA|"));
    };

    exportaA(a);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(retenidas(orden), 4);
    abre();
    quitaDelColector(orden);
    ASSERT_EQ(retenidas(orden), 0) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "UPDATE C_MV_CPTEINSUMOS SET CUENTA = 'PRV009' WHERE IDCOMPROBANTE = '000100000101X' AND SECUENCIA = 1;"
        "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
        "IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO) VALUES ('OC  ', '000100000101X', 9, 'PRV001', 'TORN-001', "
        "'Tornillo hexagonal 1/4\" x 2\" zincado', 'UN  ', 'UN  ', 1, 100, 0)")));
    exportaA(b);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(retenidas(orden), 4);
    // The two folders' screw rows read the same.
    const QStringList filasA = F::Lineas(Lee(QDir(a).filePath(F::NombreDetalle())));
    const QStringList filasB = F::Lineas(Lee(QDir(b).filePath(F::NombreDetalle())));
    ASSERT_EQ(filasA.filter(QStringLiteral("TORN-0")), filasB.filter(QStringLiteral("TORN-0")));

    cuentaEn(a, {{QStringLiteral("TORN-0"), QStringLiteral("000030")}, {QStringLiteral("ADHE-0"), QStringLiteral("000024")}});
    const QString dichoA = importaYGraba(a);
    EXPECT_TRUE(dichoA.contains(QStringLiteral("se le cambió el proveedor después de la exportación (era \"PRV001\", "
                                               "ahora es \"PRV009\")")))
        << dichoA.toStdString();
    EXPECT_DOUBLE_EQ(recibido("TORN-001"), 0.0) << dichoA.toStdString();
    EXPECT_DOUBLE_EQ(recibido("ADHE-001"), 24.0);
    EXPECT_TRUE(retenida(9));

    // B's counts, by B's tie: the screw's on the line added; the adhesive is no longer held.
    cuentaEn(b, {{QStringLiteral("TORN-0"), QStringLiteral("000007")}, {QStringLiteral("ADHE-0"), QStringLiteral("000005")}});
    const QString dichoB = importaYGraba(b);
    EXPECT_TRUE(dichoB.contains(QStringLiteral("ya no está en la Colectora"))) << dichoB.toStdString();
    EXPECT_DOUBLE_EQ(recibido("TORN-001"), 7.0) << dichoB.toStdString();
    EXPECT_DOUBLE_EQ(recibido("ADHE-001"), 24.0);
    EXPECT_FALSE(retenida(9));
}

// The folder's tie is used only for the pair beside it. After the export a
// line like the screw line of 101X is added and held: placed by the tie, the
// screw row is listed ("se le agregaron líneas iguales…"); placed as a pair
// without a tie, it is listed too, as its line no longer expects what the
// export wrote. A tie that is not the pair's, or cannot be read, is not used,
// and says why in "DVERR.LOG".
struct AtaduraAjena {
    const char* nombre;
    std::function<void(const QString& carpeta)> cambia;   // another program, after the collector counted
    QString motivo;   // "": the tie is the pair's
};

class AtaduraQueNoEsDelPar : public ColectorVentana, public ::testing::WithParamInterface<AtaduraAjena> {};

TEST_P(AtaduraQueNoEsDelPar, NoSeUsa)
{
    const AtaduraAjena& c = GetParam();
    prepara();
    cargaOrdenes();
    ASSERT_FALSE(HasFatalFailure());
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    ASSERT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty());
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
        "IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO, CONTROLADOPOR) SELECT TC, IDCOMPROBANTE, 9, CUENTA, "
        "IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE, 40, 0, CONTROLADOPOR FROM C_MV_CPTEINSUMOS WHERE "
        "IDCOMPROBANTE = '000100000101X' AND SECUENCIA = 1")));
    cuenta({{QStringLiteral("000101/TORN-0"), QStringLiteral("000030")}});
    c.cambia(carpetaColector);
    QFile::remove(carpeta() + QStringLiteral("/DVERR.LOG"));
    esperaOrdenes();
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    const QString dicho = op->mensajes().join(QStringLiteral(" / "));
    QFile f(carpeta() + QStringLiteral("/DVERR.LOG"));
    const QString registro = f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    const int o1 = cabecera(QStringLiteral("000100000101X"));
    const int torn = o1 > 0 ? fila(QStringLiteral("TORN-001"), o1) : -1;
    if (c.motivo.isEmpty()) {
        EXPECT_TRUE(dicho.contains(QStringLiteral("se le agregaron líneas iguales o se dividió"))) << dicho.toStdString();
        EXPECT_FALSE(registro.contains(QStringLiteral("atadura"))) << registro.toStdString();
        return;
    }
    EXPECT_FALSE(dicho.contains(QStringLiteral("se le agregaron líneas iguales"))) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("las cantidades pedidas de ese artículo en la Orden de Compra "
                                              "000100000101X no son las que escribió la exportación")))
        << dicho.toStdString();
    if (torn > 0)
        EXPECT_NE(ventana->MSFlexGrid1->TextMatrix(torn, G::cCantidad), QStringLiteral("30")) << dicho.toStdString();
    EXPECT_EQ(registro.count(QStringLiteral("No se usó la atadura ")), 1) << registro.toStdString();
    EXPECT_TRUE(registro.contains(QStringLiteral("No se usó la atadura ") + QDir::toNativeSeparators(atadura())
                                  + QStringLiteral(" (") + c.motivo + QStringLiteral("): las líneas del archivo se "
                                                                                     "ubican como las de una "
                                                                                     "exportación sin atadura.")))
        << registro.toStdString();
    // Nothing of the folder changed.
    EXPECT_TRUE(QFile::exists(atadura()));
}

INSTANTIATE_TEST_SUITE_P(
    ColectorVentana, AtaduraQueNoEsDelPar,
    ::testing::Values(
        AtaduraAjena{"LaDelPar", [](const QString&) {}, QString()},
        // The header copied back as a copy may give it: it is still the pair's, as the detail's rows are.
        AtaduraAjena{"CabeceraConFinesLFSinElUltimo",
                     [](const QString& carpeta) {
                         const QString cab = QDir(carpeta).filePath(F::NombreCabecera());
                         QFile f(cab);
                         const QByteArray copia = Lee(cab).replace("\r\n", "\n").chopped(1);
                         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                         ASSERT_EQ(f.write(copia), copia.size());
                     },
                     QString()},
        AtaduraAjena{"CabeceraRellenaConCtrlZ",
                     [](const QString& carpeta) {
                         const QString cab = QDir(carpeta).filePath(F::NombreCabecera());
                         QFile f(cab);
                         const QByteArray copia = Lee(cab).replace("\r\n", "      \r\n") + "\x1A";
                         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                         ASSERT_EQ(f.write(copia), copia.size());
                     },
                     QString()},
        // The same copy without one of its orders is not.
        AtaduraAjena{"CabeceraCopiadaSinUnaOrden",
                     [](const QString& carpeta) {
                         const QString cab = QDir(carpeta).filePath(F::NombreCabecera());
                         QFile f(cab);
                         const QByteArray copia = Lee(cab).replace("\r\n", "\n").replace("000102-00\n", "");
                         ASSERT_TRUE(copia.contains("000101-00"));
                         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                         ASSERT_EQ(f.write(copia), copia.size());
                     },
                     QStringLiteral("el OCCABE.DAT de la carpeta no es el que grabó su exportación")},
        // Another export's header (of 101X alone) copied over the folder's.
        AtaduraAjena{"CabeceraDeOtraExportacion",
                     [](const QString& carpeta) {
                         Graba(QDir(carpeta).filePath(F::NombreCabecera()), {QStringLiteral("000101-00")});
                     },
                     QStringLiteral("el OCCABE.DAT de la carpeta no es el que grabó su exportación")},
        // An earlier version exported 101X alone over it: its pair has no tie, and the tie left is another export's.
        AtaduraAjena{"AtaduraViejaJuntoAUnParSinAtadura",
                     [](const QString& carpeta) {
                         const QString det = QDir(carpeta).filePath(F::NombreDetalle());
                         Graba(det, F::Lineas(Lee(det)).filter(QRegularExpression(QStringLiteral("^000101"))));
                         Graba(QDir(carpeta).filePath(F::NombreCabecera()), {QStringLiteral("000101-00")});
                     },
                     QStringLiteral("el OCCABE.DAT de la carpeta no es el que grabó su exportación")},
        // A row of the detail file its export did not write.
        AtaduraAjena{"UnaLineaQueSuExportacionNoGrabo",
                     [](const QString& carpeta) {
                         const QString det = QDir(carpeta).filePath(F::NombreDetalle());
                         QStringList l = F::Lineas(Lee(det));
                         l[2].replace(22, 13, QStringLiteral("Guante nuevo "));
                         Graba(det, l);
                     },
                     QStringLiteral("la línea 3 del OCDETA.DAT de la carpeta no es una de las que grabó su exportación")},
        AtaduraAjena{"AtaduraCortada",
                     [](const QString& carpeta) {
                         QFile f(QDir(carpeta).filePath(AtaduraColector::Nombre()));
                         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                         ASSERT_TRUE(f.resize(f.size() / 2));
                     },
                     QStringLiteral("está cortada o dañada")},
        // Larger than any tie: refused before it is read.
        AtaduraAjena{"AtaduraQueNoSeLee",
                     [](const QString& carpeta) {
                         QFile f(QDir(carpeta).filePath(AtaduraColector::Nombre()));
                         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                         ASSERT_TRUE(f.resize(AtaduraColector::TamanoMaximo + 1));
                     },
                     ArchivoAcotado::Lectura{QByteArray(), true, AtaduraColector::TamanoMaximo + 1, QString()}.Motivo(
                         AtaduraColector::TamanoMaximo)}),
    [](const ::testing::TestParamInfo<AtaduraAjena>& i) { return std::string(i.param.nombre); });

// An order received from the collector's counts, or released from the
// collector (the order list's tick, "Quitar OC del Colector" in its view):
// the database keeps no tie of it, and the same folder imported again places
// nothing of its lines.
TEST_F(ColectorVentana, LoRecibidoOQuitadoDelColectorNoVuelveAUbicarse)
{
    cargaOrdenes();
    ASSERT_FALSE(HasFatalFailure());
    op->olvida();
    exporta(ruta(QStringLiteral("x")));
    ASSERT_FALSE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty());
    const QStringList escrito = detalle();
    // The collector brings back 101X's rows but the gloves' (which ask for sizes), counted whole.
    const QHash<QString, QString> cuentas = {{QStringLiteral("TORN-0"), QStringLiteral("000100")},
                                             {QStringLiteral("ADHE-0"), QStringLiteral("000024")},
                                             {QStringLiteral("CLAV-2"), QStringLiteral("000050")}};
    auto trae = [&](const QString& numero) {
        QStringList l;
        for (const QString& e : escrito)
            if (e.startsWith(numero) && !e.contains(QStringLiteral("GUAN-0")))
                l << e.left(56) + cuentas.value(e.mid(36, 6).trimmed(), QStringLiteral("000001")) + QStringLiteral("00000000");
        Graba(ruta(F::NombreDetalle()), l);
        return l.size();
    };
    // The earlier version's table stays in the schema, empty; no other table of the collector is made.
    auto sinTablas = [&] {
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND sql LIKE "
                                       "'%COLECTORA%' AND name <> 'AUX_COLECTORA_LINEAS'"))
                      .toInt(),
                  0);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM AUX_COLECTORA_LINEAS")).toInt(), 0);
    };
    auto importaSinNada = [&](const QString& esperado, int lineas) {
        esperaOrdenes();
        op->olvida();
        importa(ruta(F::NombreCabecera()));
        EXPECT_EQ(op->mensajes().join(QStringLiteral(" / ")).count(esperado), lineas)
            << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        EXPECT_FALSE(ventana->UtilMir1->GrabarEnabled());
        EXPECT_EQ(lineasSimples(*ventana->MSFlexGrid1).size(), 0);
    };
    ASSERT_EQ(trae(QStringLiteral("000101")), 3);
    esperaOrdenes();
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    ASSERT_TRUE(op->ultimoMensaje().endsWith(QStringLiteral("Importación Finalizada.")))
        << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    const QString alGrabar = graba();
    ASSERT_FALSE(ventana->mError) << alGrabar.toStdString();
    ASSERT_EQ(retenidas(QStringLiteral("000100000101X")), 1);   // the gloves
    sinTablas();
    // Received: the same file again places nothing.
    importaSinNada(QStringLiteral("ya no está en la Colectora (fue recibida o quitada de la Colectora)"), 3);

    // 102X released from its view, 101X's gloves from the list: their rows place nothing either.
    {
        FrmOcView vista;
        vista.suc = QStringLiteral("0001");
        vista.Nro = QStringLiteral("00000102");
        vista.Ltr = QStringLiteral("X");
        Despacho::Evento([&] { vista.Form_Load(); });
        ASSERT_TRUE(vista.cmdColector->isEnabled());
        op->respondeMsgBox(vb::vbYes);
        emit vista.cmdColector->clicked();
    }
    ASSERT_EQ(retenidas(QStringLiteral("000100000102X")), 0) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    abre();
    quitaDelColector(QStringLiteral("000100000101X"));
    ASSERT_EQ(retenidas(QStringLiteral("000100000101X")), 0) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    sinTablas();
    ASSERT_EQ(trae(QStringLiteral("000102")), 2);
    importaSinNada(QStringLiteral("la Orden de Compra 000100000102X para la que se escribió ya no está en la Colectora"), 2);
    Graba(ruta(F::NombreDetalle()), escrito);
    importaSinNada(QStringLiteral("para la que se escribió ya no está en la Colectora"), 6);
}

// A full disk as the tie is written undoes the export like any file of it:
// the disk's box names the tie, nothing is marked, the folder as it was.
TEST_F(ColectorVentana, UnDiscoLlenoAlGrabarLaAtaduraDeshaceLaExportacion)
{
    for (const bool conAtadura : {false, true}) {
        const std::string caso = conAtadura ? "con atadura anterior" : "sin atadura anterior";
        prepara(conAtadura);
        const QMap<QString, QByteArray> antes = Contenido(carpetaColector);
        cargaOrdenes();
        op->olvida();
        op->respondeMsgBox(vb::vbYes);
        op->respondeArchivoGuardar(ruta(QStringLiteral("x")));
        op->respondeMsgBox(vb::vbCancel);
        {
            Disco disco([](int, Disco::Llamada l, const QString& r) {
                return l == Disco::Llamada::Escribir && r.contains(QStringLiteral("~velmora-atadura~")) ? ENOSPC : 0;
            });
            emit ventana->cmdExportar->clicked();
        }
        const QString error = mensaje(QStringLiteral("No se pudieron grabar los archivos de la Colectora."));
        EXPECT_TRUE(error.contains(QStringLiteral("No se pudo grabar el archivo ") + QDir::toNativeSeparators(atadura())
                                   + QStringLiteral(": no queda espacio en el disco.")))
            << caso << " " << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("La carpeta quedó como estaba."))) << caso << " " << error.toStdString();
        EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::MsgBox).last().estilo, vb::vbRetryCancel | vb::vbCritical);
        EXPECT_TRUE(mensaje(QStringLiteral("Exportación Finalizada.")).isEmpty()) << caso;
        EXPECT_EQ(marcadas(), 0) << caso;
        EXPECT_EQ(Contenido(carpetaColector), antes) << caso;
    }
}

// A stopped export whose lines are marked (its mark not renamed, as when
// killed right after its COMMIT) and whose tie another program removed: the
// next holder keeps its pair (its lines are in the collector); the tie comes
// back from the export's own second name of it, and where the disk has none
// the pair stays without a tie, placed as one.
class AtaduraQuitada : public ColectorVentana, public ::testing::WithParamInterface<bool> {};

TEST_P(AtaduraQuitada, NoDeshaceUnaExportacionMarcada)
{
    const QString carpeta = carpetaColector;
    if (GetParam())
        ArchivoEnDisco::SinSegundosNombres = [carpeta](const QString& r) { return r.startsWith(carpeta); };
    struct Vuelve {
        ~Vuelve() { ArchivoEnDisco::SinSegundosNombres = nullptr; }
    } vuelve;
    prepara(true);
    cargaOrdenes();
    {
        Disco disco([](int, Disco::Llamada l, const QString& r) {
            return l == Disco::Llamada::Renombrar && r.contains(QStringLiteral("~velmora-entregada-")) ? EIO : 0;
        });
        exporta(ruta(QStringLiteral("x")));
    }
    ASSERT_EQ(marcadas(), 7);
    const QByteArray cab = Lee(ruta(F::NombreCabecera()));
    const QByteArray det = Lee(ruta(F::NombreDetalle()));
    const QByteArray ata = Lee(atadura());
    ASSERT_EQ(ajena(), QString());
    ASSERT_TRUE(QFile::remove(atadura()));
    // The next holder settles it.
    QString nota;
    {
        BloqueoColector bloqueo(carpeta);
        ASSERT_EQ(bloqueo.Toma().estado, BloqueoColector::Estado::Tomada);
        nota = recupera(carpeta).Nota();
    }
    EXPECT_TRUE(nota.startsWith(QStringLiteral("Una exportación que no terminó ya había marcado sus líneas EN COLECTORA: "
                                               "quedaron sus ")))
        << nota.toStdString();
    EXPECT_EQ(Lee(ruta(F::NombreCabecera())), cab);
    EXPECT_EQ(Lee(ruta(F::NombreDetalle())), det);
    EXPECT_EQ(QFile::exists(atadura()), !GetParam());
    if (!GetParam())
        EXPECT_EQ(Lee(atadura()), ata);
    EXPECT_EQ(propios(), QStringList());
    EXPECT_EQ(marcadas(), 7);
    // Its counts placed, by its tie or as a pair without one.
    cuenta({{QStringLiteral("000101/TORN-0"), QStringLiteral("000100")}});
    esperaOrdenes();
    op->olvida();
    importa(ruta(F::NombreCabecera()));
    const int o1 = cabecera(QStringLiteral("000100000101X"));
    ASSERT_GT(o1, 0) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(ventana->MSFlexGrid1->TextMatrix(fila(QStringLiteral("TORN-001"), o1), G::cCantidad), QStringLiteral("100"));
}

INSTANTIATE_TEST_SUITE_P(Discos, AtaduraQuitada, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? std::string("SinSegundosNombres") : std::string("ConSegundosNombres");
                         });

// The import in the window shown at 1366x768, through its button: every count validated serves the
// loop, and the per-order view is laid out and follows its current cell as often for 20 lines an
// order as for 60, and ends on the grid's current cell.
TEST_F(ColectorVentana, LaImportacionEnPantallaNoDisponeLaVistaPorLinea)
{
    const int lineas[2] = {20, 60};
    int disposiciones[2] = {}, seguimientos[2] = {};
    for (int caso = 0; caso < 2; ++caso) {
        SCOPED_TRACE(lineas[caso]);
        const QString serie = QStringLiteral("000100000%1").arg(7 + caso);
        for (int o = 0; o < 2; ++o) {
            const QString id = serie + QStringLiteral("%1X").arg(o, 2, 10, QLatin1Char('0'));
            orden(id);
            for (int l = 0; l < lineas[caso]; ++l) {
                const QString articulo = QStringLiteral("EP%1-%2-%3").arg(caso).arg(o).arg(l, 2, 10, QLatin1Char('0'));
                ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, "
                                                   "CUENTAPROVEEDOR, COSTO, PROCEDENCIA, CODIGOBARRA) VALUES ('%1', "
                                                   "'Artículo %1', 'UN  ', 'PRV001', 10, 'NACIONAL', '779%2')")
                                        .arg(articulo)
                                        .arg(caso * 10000 + o * 1000 + l, 10, 10, QLatin1Char('0'))));
                ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, "
                                                   "IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE, "
                                                   "CANTIDAD, RECEPCIONADO, IMPORTE, COSTO) VALUES ('OC  ', '%1', %2, "
                                                   "'PRV001', '%3', 'Artículo %3', 'UN  ', 'UN  ', 1, 8, 0, 96.8, 10)")
                                        .arg(id)
                                        .arg(l + 1)
                                        .arg(articulo)));
            }
        }
        carpetaColector = dir.filePath(serie);
        ASSERT_TRUE(QDir().mkpath(carpetaColector));
        if (ventana) {
            ventana.reset();
            ModGlobal::LiberaTodo();
        }
        esperaOrdenes();
        ventana->show();
        ventana->setGeometry(0, 0, 1366, 768);
        QApplication::setActiveWindow(ventana.get());
        for (int i = 1; i <= ventana->LvwOC->ListItemsCount(); ++i)
            if (ventana->LvwOC->ListItems(i)->SubItems(2).startsWith(serie))
                ventana->LvwOC->ListItems(i)->setChecked(true);
        ventana->SSTab1->setCurrentIndex(1);
        ASSERT_EQ(ventana->MSFlexGrid1->Rows(), 1 + 2 * (1 + lineas[caso])) << op->ultimoMensaje().toStdString();
        op->olvida();
        exporta(ruta(QStringLiteral("x")));
        ASSERT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("Se ha exportado"))) << op->ultimoMensaje().toStdString();
        QStringList contadas = detalle();
        ASSERT_EQ(contadas.size(), 2 * lineas[caso]);
        for (QString& l : contadas)
            l = l.left(56) + QStringLiteral("000005") + QStringLiteral("00000005");
        Graba(ruta(F::NombreDetalle()), contadas);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();

        const MSFlexGridVista& v1 = *ventana->VistaGrilla1;
        const int disp = v1.Disposiciones(), seg = v1.Seguimientos();
        op->olvida();
        const int eventos = op->eventosProcesados();
        importa(ruta(F::NombreCabecera()));
        ASSERT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("Se ha importado")))
            << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
        ASSERT_EQ(ventana->MSFlexGrid1->Rows(), 1 + 2 * (1 + lineas[caso]));
        EXPECT_GE(op->eventosProcesados() - eventos, 2 * lineas[caso]) << "each count served the loop";
        disposiciones[caso] = v1.Disposiciones() - disp;
        seguimientos[caso] = v1.Seguimientos() - seg;
        const MSFlexGrid& g = *ventana->MSFlexGrid1;
        const QModelIndex actual = v1.currentIndex();
        EXPECT_EQ(qMakePair(actual.row() + g.FixedRows(), actual.column()), qMakePair(g.Row(), g.Col()));
        EXPECT_TRUE(v1.viewport()->rect().contains(v1.visualRect(actual)));
    }
    EXPECT_EQ(disposiciones[0], disposiciones[1]);
    EXPECT_EQ(seguimientos[0], seguimientos[1]);
}
