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
        // A segment without "=" after the value is the rest of an unbraced password.
        {"UId=sa;Pwd=Secreto;987;", "UId=sa;Pwd=***;"},
        {"Pwd=ab;Clave2Secreta;", "Pwd=***;"},
        {"Pwd=a;b; c;Server=s", "Pwd=***;Server=s"},
        {"Pwd=a;;b", "Pwd=***"},
        // What follows a closing brace or quote up to ";" belongs to the value.
        {"PWD={ab}Clave3Secreta};", "PWD=***;"},
        {"Password=\"x\"y;z;Data Source=d", "Password=***;Data Source=d"},
        {"Pwd = abc ; Database =B", "Pwd = ***; Database =B"},
        {"PWD={sin cierre;UID=u", "PWD=***"},
        {"Pwd=;UID=u", "Pwd=***;UID=u"},
        {"UId=sa;Pwd=;", "UId=sa;Pwd=***;"},
        {"Sin claves aquí", "Sin claves aquí"},
        {"error en Server=h;Pwd={p;q} y en Password=r;", "error en Server=h;Pwd=***;"},
        {"error en Server=h;Pwd={p;q}; y en Password=r;", "error en Server=h;Pwd=***; y en Password=***;"},
        // The next line of a message is no part of a password.
        {"Falla Pwd=abc;\r\nRutina: Prueba;", "Falla Pwd=***;\r\nRutina: Prueba;"},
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
    for (const char* texto : {"No conecta PWD={ab;Clave2Secreta};UID=u", "No conecta Pwd=ab;Clave2Secreta;UID=u",
                              "No conecta PWD={ab}Clave2Secreta};UID=u"}) {
        OperadorGuionado::Instalado instalado;
        ModGlobal::ManejoError(ErrVB(5, QString::fromUtf8(texto)), QVariant(), QStringLiteral("Prueba"));
        const QString m = instalado.get()->ultimoMensaje();
        EXPECT_FALSE(m.contains(QStringLiteral("Clave2Secreta"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("=***;UID=u"))) << m.toStdString();
    }
}

} // namespace
