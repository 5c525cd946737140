// The column-width file: reading, rewriting, and a failed rewrite.
#include "../common/AzarDePrueba.h"
#include "../common/BaseDePrueba.h"
#include "../common/ProcesoHijo.h"

#include "lookup/AnchosColumnas.h"
#include "platform/ArchivoEnDisco.h"
#include "platform/LectorLineas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QMap>
#include <QRegularExpression>

#include <cerrno>
#include <iostream>
#include <random>

class Anchos : public BaseDePrueba {
protected:
    QString ruta() const { return QDir(carpeta()).filePath("CONSULTASLEN.DVK"); }
    void escribe(const QByteArray& texto)
    {
        QFile f(ruta());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
    QByteArray contenido()
    {
        QFile f(ruta());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(Anchos, LecturaPorTabla)
{
    QList<double> a{100, 200, 300};
    EXPECT_FALSE(AnchosColumnas::Lee(ruta(), "T", a));
    EXPECT_EQ(a, (QList<double>{100, 200, 300}));

    struct Caso { QByteArray archivo; QList<double> esperado; };
    const QList<Caso> casos = {
        {"\"t\",\"1500|2500|\"\r\n", {1500, 2500, 300}},                         // fewer: the rest keep theirs
        {"\"T\",\"1|2|3|4|5|\"\r\n", {1, 2, 3}},                                  // more: surplus ignored
        {"\"T\",\"1|2|3|\"\r\n\"OTRA\",\"9|9|9|\"\r\n\"T\",\"4||6|\"\r\n", {4, 0, 6}},  // later line wins, empty is 0
        {"\"T\",\"10|\"\r\n\"T\",\"7|8|9|\"\r\n", {10, 200, 300}},                // a short line ends the reading
        // A line too long for the file ends the reading too: the later line is never read.
        {"\"T\",\"1|2|3|\"\r\n" + QByteArray(LectorLineas::LargoMaximo + 1, '9') + "\r\n\"T\",\"7|8|9|\"\r\n",
         {1, 2, 3}},
    };
    for (const Caso& c : casos) {
        escribe(c.archivo);
        QList<double> b{100, 200, 300};
        EXPECT_TRUE(AnchosColumnas::Lee(ruta(), "T", b));
        EXPECT_EQ(b, c.esperado) << c.archivo.constData();
    }
}

TEST_F(Anchos, GrabarReemplazaLaLineaYLaLlevaAlFinal)
{
    EXPECT_TRUE(AnchosColumnas::Graba(ruta(), "T", {1500, 900}));
    EXPECT_EQ(contenido(), QByteArray("\"T\",\"1500|900|\"\r\n"));
    escribe("\"T\",\"1|2|\"\r\n\"A\",\"3|\"\r\n\"B\",\"4|\"\r\n");
    EXPECT_TRUE(AnchosColumnas::Graba(ruta(), "t", {1500, 900}));
    EXPECT_EQ(contenido(), QByteArray("\"A\",\"3|\"\r\n\"B\",\"4|\"\r\n\"t\",\"1500|900|\"\r\n"));
    QList<double> a{0, 0};
    AnchosColumnas::Lee(ruta(), "T", a);
    EXPECT_EQ(a, (QList<double>{1500, 900}));
    EXPECT_FALSE(QFile::exists(QDir(carpeta()).filePath("CONSULTASLEN.AUX")));
}

TEST_F(Anchos, UnaFallaAlEscribirDejaElArchivoAnterior)
{
    escribe("\"A\",\"3|\"\r\n");
    // The new file cannot be created: the disk refuses it.
    ArchivoEnDisco::Falla = [](ArchivoEnDisco::Llamada l, const QString&) {
        return l == ArchivoEnDisco::Llamada::Abrir ? EACCES : 0;
    };
    QString error;
    const bool grabado = AnchosColumnas::Graba(ruta(), "T", {1}, &error);
    ArchivoEnDisco::Falla = nullptr;
    EXPECT_FALSE(grabado);
    EXPECT_TRUE(error.contains("CONSULTASLEN.DVK")) << error.toStdString();
    EXPECT_TRUE(error.contains("no hay permiso para escribir en la carpeta")) << error.toStdString();
    EXPECT_EQ(contenido(), QByteArray("\"A\",\"3|\"\r\n"));

    // Whatever stands under the new file's former fixed name is neither in the way nor touched.
    ASSERT_TRUE(QDir(carpeta()).mkdir("CONSULTASLEN.AUX"));
    EXPECT_TRUE(AnchosColumnas::Graba(ruta(), "T", {1}, &error)) << error.toStdString();
    EXPECT_EQ(contenido(), QByteArray("\"A\",\"3|\"\r\n\"T\",\"1|\"\r\n"));
    EXPECT_TRUE(QFileInfo(QDir(carpeta()).filePath("CONSULTASLEN.AUX")).isDir());
}

// The disk refuses the new file at its end (a write, the sync, the close or
// the rename): the old file stays as it was, nothing is left beside it, and
// the reason is told.
TEST_F(Anchos, UnaFallaAlTerminarDeGrabarDejaElArchivoAnterior)
{
    for (const ArchivoEnDisco::Llamada llamada :
         {ArchivoEnDisco::Llamada::Escribir, ArchivoEnDisco::Llamada::Sincronizar, ArchivoEnDisco::Llamada::Cerrar,
          ArchivoEnDisco::Llamada::Renombrar}) {
        SCOPED_TRACE(int(llamada));
        escribe("\"A\",\"3|\"\r\n");
        ArchivoEnDisco::Falla = [&](ArchivoEnDisco::Llamada l, const QString&) { return l == llamada ? ENOSPC : 0; };
        QString error;
        const bool grabado = AnchosColumnas::Graba(ruta(), "T", {1500}, &error);
        ArchivoEnDisco::Falla = nullptr;
        EXPECT_FALSE(grabado);
        EXPECT_TRUE(error.contains(QStringLiteral("no queda espacio en el disco"))) << error.toStdString();
        EXPECT_EQ(contenido(), QByteArray("\"A\",\"3|\"\r\n"));
        EXPECT_FALSE(QFile::exists(QDir(carpeta()).filePath("CONSULTASLEN.AUX")));
    }
}

// A file that is there but cannot be read to its end is never replaced: the
// other tables' widths would go with it. The failure is told.
TEST_F(Anchos, UnArchivoQueNoSePuedeLeerNoSeReemplaza)
{
    const QByteArray ilegible = "\"A\",\"3|\"\r\n" + QByteArray(LectorLineas::LargoMaximo + 1, '9') + "\r\n\"B\",\"4|\"\r\n";
    escribe(ilegible);
    QString error;
    EXPECT_FALSE(AnchosColumnas::Graba(ruta(), "T", {1500}, &error));
    EXPECT_TRUE(error.contains("CONSULTASLEN.DVK")) << error.toStdString();
    EXPECT_EQ(contenido(), ilegible);
    EXPECT_FALSE(QFile::exists(QDir(carpeta()).filePath("CONSULTASLEN.AUX")));

    // A folder that holds the file's name cannot be read either.
    ASSERT_TRUE(QFile::remove(ruta()));
    ASSERT_TRUE(QDir(carpeta()).mkdir("CONSULTASLEN.DVK"));
    error.clear();
    EXPECT_FALSE(AnchosColumnas::Graba(ruta(), "T", {1500}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(ruta()).isDir());
    EXPECT_FALSE(QFile::exists(QDir(carpeta()).filePath("CONSULTASLEN.AUX")));
}

namespace {

// One workstation saving widths again and again (the test binary run again as a
// child): tables of its own, widths drawn from its seed. After every save it
// reads its table back. It prints, between "<<" and ">>", the last widths it
// saved of each table, and every refusal or wrong read-back on a line of its own.
const ProcesoHijo::Registro kAnchosEnOtroProceso("anchos", [] {
    const QString ruta = qEnvironmentVariable("VELMORA_ANCHOS_RUTA");
    const QString quien = qEnvironmentVariable("VELMORA_ANCHOS_QUIEN");
    const int veces = qEnvironmentVariableIntValue("VELMORA_ANCHOS_VECES");
    std::mt19937_64 azar(qEnvironmentVariable("VELMORA_ANCHOS_SEMILLA").toULongLong());
    QMap<QString, QString> ultimas;
    for (int i = 0; i < veces; ++i) {
        const QString tabla = QStringLiteral("%1_T%2").arg(quien).arg(azar() % 8);
        QList<double> anchos;
        QString texto;
        for (int c = 0, n = 1 + int(azar() % 4); c < n; ++c) {
            anchos << double(100 + azar() % 9900);
            texto += QString::number(qint64(anchos.last())) + QLatin1Char('|');
        }
        QString error;
        if (!AnchosColumnas::Graba(ruta, tabla, anchos, &error)) {
            std::cout << "RECHAZO " << error.toStdString() << std::endl;
            continue;
        }
        ultimas[tabla] = texto;
        QList<double> leidos(anchos.size(), -1);
        if (!AnchosColumnas::Lee(ruta, tabla, leidos) || leidos != anchos)
            std::cout << "RELEIDO " << tabla.toStdString() << std::endl;
    }
    std::cout << "<<";
    for (auto u = ultimas.constBegin(); u != ultimas.constEnd(); ++u)
        std::cout << '"' << u.key().toStdString() << "\",\"" << u.value().toStdString() << "\"\n";
    std::cout << ">>" << std::endl;
    return 0;
});

} // namespace

// Two workstations that share the program folder rewrite the widths file at
// once, hundreds of times each, beside 400 other tables' lines: every line
// stays whole and kept (the others' in their order), each table's line holds
// the last widths saved for it, no save is refused, nothing is left beside the
// file.
TEST_F(Anchos, DosPuestosQueGrabanALaVezNoPierdenNiCortanLineas)
{
    AzarDePrueba azar("VELMORA_CASOS_ANCHOS", 300);
    QByteArray otras;
    QStringList lineasOtras;
    for (int i = 0; i < 400; ++i) {
        QString w;
        for (int c = 0, n = azar.entre(1, 12); c < n; ++c)
            w += QString::number(azar.entre(0, 20000)) + QLatin1Char('|');
        lineasOtras << QStringLiteral("\"OTRA_%1\",\"%2\"").arg(i, 3, 10, QLatin1Char('0')).arg(w);
        otras += lineasOtras.last().toLatin1() + "\r\n";
    }
    escribe(otras);
    std::vector<std::unique_ptr<QProcess>> puestos;
    for (const char* quien : {"A", "B"})
        puestos.push_back(ProcesoHijo::Inicia(
            "anchos", {{QStringLiteral("VELMORA_ANCHOS_RUTA"), ruta()},
                       {QStringLiteral("VELMORA_ANCHOS_QUIEN"), QString::fromLatin1(quien)},
                       {QStringLiteral("VELMORA_ANCHOS_VECES"), QString::number(azar.casos)},
                       {QStringLiteral("VELMORA_ANCHOS_SEMILLA"), QString::number(azar.motor()())}}));
    QStringList ultimas;
    for (auto& p : puestos) {
        const ProcesoHijo::Resultado r = ProcesoHijo::Espera(*p);
        ASSERT_EQ(r.codigo, 0) << r.salida.toStdString();
        const qsizetype desde = r.salida.indexOf(QStringLiteral("<<"));
        const qsizetype hasta = r.salida.indexOf(QStringLiteral(">>"), desde);
        ASSERT_TRUE(desde >= 0 && hasta > desde) << r.salida.toStdString();
        EXPECT_EQ(r.salida.left(desde).toStdString(), "");  // no refusal, every read-back right
        ultimas << r.salida.mid(desde + 2, hasta - desde - 2).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    const QStringList lineas = QString::fromLatin1(contenido()).split(QStringLiteral("\r\n"));
    ASSERT_TRUE(lineas.last().isEmpty());  // the file ends in a whole line
    const QRegularExpression entera(QStringLiteral("^\"[A-Z0-9_]+\",\"([0-9]+\\|)+\"$"));
    QStringList deOtras, propias;
    for (const QString& l : lineas.mid(0, lineas.size() - 1)) {
        EXPECT_TRUE(entera.match(l).hasMatch()) << "línea cortada: " << l.toStdString();
        (l.startsWith(QStringLiteral("\"OTRA_")) ? deOtras : propias) << l;
    }
    EXPECT_EQ(deOtras, lineasOtras);
    propias.sort();
    ultimas.sort();
    EXPECT_EQ(propias.join(QLatin1Char('\n')).toStdString(), ultimas.join(QLatin1Char('\n')).toStdString());
    QStringList alLado = QDir(carpeta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    alLado.removeAll(QStringLiteral("CONSULTASLEN.DVK"));
    alLado.removeAll(QStringLiteral("CONSULTASLEN.DVK.lck"));
    alLado = alLado.filter(QStringLiteral("CONSULTASLEN"));
    EXPECT_TRUE(alLado.isEmpty()) << alLado.join(QLatin1Char(' ')).toStdString();
}
