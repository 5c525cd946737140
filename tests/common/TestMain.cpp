// Shared main of every test binary: a QApplication on the offscreen platform,
// the Argentine regional settings the program assumes, and GoogleTest.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "LecturasVigiladas.h"
#include "ProcesoHijo.h"
#include "platform/OperadorGuionado.h"
#include "platform/RegistroSentencias.h"

namespace {
// Names the running test beside each statement the data layer records.
class OrigenDeSentencias : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& t) override
    {
        RegistroSentencias::setOrigen(QStringLiteral("%1.%2").arg(QString::fromUtf8(t.test_suite_name()),
                                                                   QString::fromUtf8(t.name())));
    }
};
} // namespace

// Defined per test binary (VigilaPorDefecto.cpp).
bool VigilaLecturasPorDefecto();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    QApplication app(argc, argv);
    // A test that forgets to script the operator must not hang on a real modal box.
    Operador::instala(std::make_unique<OperadorGuionado>());
    // Run as a test's child: the piece it names instead of the tests.
    if (const std::optional<int> codigo = ProcesoHijo::Corre())
        return *codigo;
    ::testing::InitGoogleTest(&argc, argv);
    // Every read outside an event's door fails its test, for the whole run.
    const QString vigila = qEnvironmentVariable("VELMORA_VIGILA_LECTURAS");
    if (vigila == QLatin1String("1") || (vigila != QLatin1String("0") && VigilaLecturasPorDefecto()))
        LecturasDeAccion::sFueraDeAccion = &LecturasVigiladas::Falla;
    if (RegistroSentencias::activo())
        ::testing::UnitTest::GetInstance()->listeners().Append(new OrigenDeSentencias);
    return RUN_ALL_TESTS();
}
