// Passwords masked whole, as the connection text delimits their values, by
// the one masking routine every message, log and table goes through.
#include "platform/Utilidades.h"

#include "data/DB_DllTexto.h"
#include "platform/Operador.h"
#include "platform/OperadorGuionado.h"
#include "startup/ModGlobal.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char* entra;
    const char* sale;
};

TEST(OcultaClaves, ValoresEnterosSegunLaGramatica)
{
    const Caso casos[] = {
        {"PWD={ab;Clave2Secreta};UID=u", "PWD=***;UID=u"},
        {"Pwd={a}}b;c};Server=s", "Pwd=***;Server=s"},
        {"Password=\"x;y\"\"z\";Data Source=d", "Password=***;Data Source=d"},
        {"password='a;b''c';X=1", "password=***;X=1"},
        {"UId=sa;Pwd=Secreto;987;", "UId=sa;Pwd=***;987;"},
        {"Pwd = abc ; Database =B", "Pwd = ***; Database =B"},
        {"PWD={sin cierre;UID=u", "PWD=***"},
        {"Pwd=;UID=u", "Pwd=***;UID=u"},
        {"Sin claves aquí", "Sin claves aquí"},
        {"error en Server=h;Pwd={p;q} y en Password=r;", "error en Server=h;Pwd=*** y en Password=***;"},
    };
    for (const Caso& c : casos) {
        const QString entra = QString::fromUtf8(c.entra);
        EXPECT_EQ(Utilidades::OcultaClaves(entra), QString::fromUtf8(c.sale)) << c.entra;
        // The data class's masking is the same one.
        EXPECT_EQ(db_dll_texto::SinClaves(entra), QString::fromUtf8(c.sale)) << c.entra;
    }
}

// The start-up's error box masks the same way.
TEST(OcultaClaves, ElDialogoDeErroresLasOculta)
{
    OperadorGuionado::Instalado instalado;
    ModGlobal::ManejoError(ErrVB(5, QStringLiteral("No conecta PWD={ab;Clave2Secreta};UID=u")), QVariant(),
                           QStringLiteral("Prueba"));
    const QString m = instalado.get()->ultimoMensaje();
    EXPECT_FALSE(m.contains(QStringLiteral("Clave2Secreta"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("PWD=***;UID=u"))) << m.toStdString();
}

} // namespace
