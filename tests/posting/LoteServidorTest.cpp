// The batch text a report sends to the server is kept as a fixture: work on
// the embedded road (how the batch is joined, translated and run) must not
// change one character of what SQL Server receives. VELMORA_REESCRIBE_LOTES=1
// rewrites the fixtures when a change to the text is intended.
#include "PruebaRecepcion.h"

#include "posting/CargaOrdenesDetalle.h"
#include "posting/GrabacionInforme.h"

#include "platform/VB.h"

#include <QDir>

using G = GrillasDetalle;

namespace {

// Joins the fixture directory set at build time by VELMORA_LOTES_PRUEBA with the fixture's file
// name.
QString RutaLote(const char* nombre)
{
    return QStringLiteral(VELMORA_LOTES_PRUEBA "/") + QString::fromLatin1(nombre);
}

} // namespace

class LoteServidor : public PruebaRecepcion {
protected:
    // Types a quantity on the row that fila finds for the code and, only when columna is zero or
    // more, also writes texto into that column.
    void tipea(const QString& codigo, const QString& cantidad, int columna = -1, const QString& texto = QString())
    {
        const int r = fila(codigo);
        ASSERT_GT(r, 0) << codigo.toStdString();
        g1.setTextMatrix(r, G::cCantidad, cantidad);
        if (columna >= 0)
            g1.setTextMatrix(r, columna, texto);
    }

    // Posts the report and compares its batch with the fixture, byte for byte.
    void comparaCon(const char* nombre)
    {
        // The three answers are queued and consumed in this order by the message boxes the save
        // raises, so their order must match the order of the prompts.
        op->respondeMsgBox(vb::vbYes);   // the number
        op->respondeMsgBox(vb::vbYes);   // close the short orders
        op->respondeMsgBox(vb::vbYes);   // confirm
        GrabacionInforme g(ctx);
        g.ActualizarDatos();
        // A set error flag means the save refused the report; the operator messages are joined
        // into the failure text.
        ASSERT_FALSE(*ctx.mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        const QByteArray lote = g.UltimoLote().toUtf8();
        QFile f(RutaLote(nombre));
        // In rewrite mode the current batch replaces the fixture and nothing is compared.
        if (qEnvironmentVariableIntValue("VELMORA_REESCRIBE_LOTES") == 1) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(lote);
            return;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QByteArray esperado = f.readAll();
        if (lote == esperado)
            return;
        // Ends at the first differing byte, or at the shorter length when one text is a prefix of
        // the other.
        qsizetype i = 0;
        while (i < lote.size() && i < esperado.size() && lote[i] == esperado[i])
            ++i;
        // Shows 200 bytes starting up to 80 before the difference; std::max keeps the start at
        // zero when the difference is near the beginning, for example byte 30 gives mid(0, 200).
        ADD_FAILURE() << nombre << ": the batch differs from byte " << i << " (" << lote.size() << " bytes, fixture "
                      << esperado.size() << ")\nnow:     " << lote.mid(std::max<qsizetype>(0, i - 80), 200).toStdString()
                      << "\nfixture: " << esperado.mid(std::max<qsizetype>(0, i - 80), 200).toStdString();
    }
};

TEST_F(LoteServidor, DosOrdenesConLotesYCierres)
{
    header(QStringLiteral("Cuenta"), QStringLiteral("PRV001"));
    orden(QStringLiteral("000100000101X"), true, QStringLiteral("Reposición mensual bulonería"));
    orden(QStringLiteral("000100000102X"), true, QStringLiteral("Obra Sarandí: 'fijaciones' y adhesivos"));
    G::FormateaGrillas(g1, g2, false);
    ASSERT_TRUE(CargaOrdenesDetalle(ctx).CargaDetalleOC());
    // Both stay -1 unless a row from 1 on carries that order number; the loop keeps the last
    // matching row.
    int o1 = -1, o2 = -1;
    for (int r = 1; r < g1.Rows(); ++r) {
        if (g1.TextMatrix(r, G::cNumero) == QLatin1String("000100000101X"))
            o1 = r;
        if (g1.TextMatrix(r, G::cNumero) == QLatin1String("000100000102X"))
            o2 = r;
    }
    ASSERT_GT(o1, 0);
    ASSERT_GT(o2, 0);
    // Each order's row is passed to fila as desde; the lot is written only when one is given.
    const auto pone = [&](const char* codigo, int desde, const char* cantidad, const char* lote) {
        const int r = fila(QString::fromLatin1(codigo), desde);
        ASSERT_GT(r, 0) << codigo;
        g1.setTextMatrix(r, G::cCantidad, QString::fromLatin1(cantidad));
        if (lote)
            g1.setTextMatrix(r, G::cNroLote, QString::fromLatin1(lote));
    };
    pone("ADHE-001", o1, "24", "20271231");
    pone("CLAV-200", o1, "50", nullptr);
    pone("TORN-001", o1, "100", nullptr);
    pone("ADHE-001", o2, "12", "20271231");
    pone("TORN-001", o2, "150", nullptr);
    comparaCon("dos_ordenes.sql");
}

TEST_F(LoteServidor, ArticuloConSeries)
{
    header(QStringLiteral("Cuenta"), QStringLiteral("PRV002"));
    orden(QStringLiteral("000100000103A"));
    G::FormateaGrillas(g1, g2, false);
    ASSERT_TRUE(CargaOrdenesDetalle(ctx).CargaDetalleOC());
    // The serial text includes an apostrophe, as does the second order's description, so quoted
    // texts also reach the batch.
    tipea(QStringLiteral("TALA-500"), QStringLiteral("3"), G::cNroSerie, QStringLiteral("|TP-0001|TP-0002|O'HARA-3|"));
    comparaCon("series.sql");
}
