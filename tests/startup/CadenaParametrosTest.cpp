/*
 * Checks that CadenaParametros::Lee splits a text of @Key=value; pairs into its seven public
 * string fields, and that Escribe builds the exact text the suite expects. Each parameterized case
 * feeds its text to a fresh object and compares every field, so a case also pins the fields it
 * leaves unset. Two plain tests fix Escribe's layout and the shape of MarcaSuite.
 */
#include "startup/CadenaParametros.h"

#include <gtest/gtest.h>

namespace {

// One parse case: the input text and the seven values expected after Lee, in the order the test
// compares them.
struct Caso {
    const char* nombre;
    QString texto;
    QString server, dbName, usuario, password, adicional, logeado, caja;
};

// Lets gtest print a failing case by its name instead of dumping the struct.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

class CadenaParametrosCasos : public ::testing::TestWithParam<Caso> {};

TEST_P(CadenaParametrosCasos, LeeCadaClave)
{
    const Caso& c = GetParam();
    CadenaParametros p;
    p.Lee(c.texto);
    EXPECT_EQ(p.Server, c.server);
    EXPECT_EQ(p.DbName, c.dbName);
    EXPECT_EQ(p.Usuario, c.usuario);
    EXPECT_EQ(p.Password, c.password);
    EXPECT_EQ(p.ParametroAdicional, c.adicional);
    EXPECT_EQ(p.UsuarioLogeado, c.logeado);
    EXPECT_EQ(p.Caja, c.caja);
}

// Test names come from nombre, so each must be unique and a valid gtest name. The cases show these
// rules: a key found without a closing ';' reads empty. Caja reads 1 when absent. A '=' inside a
// value is dropped and the value's ends are trimmed. Text before the first @ is skipped.
INSTANTIATE_TEST_SUITE_P(
    Casos, CadenaParametrosCasos,
    ::testing::Values(
        Caso{"FormaDeLaSuite",
             CadenaParametros::Escribe("SRV1", "EMPRESA", "ana", "secreto", "", "JUAN", "3"),
             "SRV1", "EMPRESA", "ana", "secreto", "", "JUAN", "3"},
        Caso{"MayusculasYMinusculas", "@SERVER=S;@dbname=D;@USUARIO=U;@password=P;@usuariologeado=L;@CAJA=2;",
             "S", "D", "U", "P", "", "L", "2"},
        // "@Usuario" is found inside "@UsuarioLogeado" when the latter comes first.
        Caso{"TrampaDelPrefijo", "@UsuarioLogeado = PEDRO; @Usuario=ana; @Server=S;",
             "S", "", "Logeado  PEDRO", "", "", "PEDRO", "1"},
        Caso{"CajaSinPuntoYComaAlFinal", "@Server=S; @Usuario=U; @Caja=7", "S", "", "U", "", "", "", ""},
        Caso{"ClaveSinPuntoYComaDaVacio", "@Usuario=U; @Server=S", "", "", "U", "", "", "", "1"},
        Caso{"AdicionalSinPuntoYComaToma19", "@ParametroAdicional=ABCDEFGHIJKLMNOPQRSTUVWXYZ",
             "", "", "", "", "ABCDEFGHIJKLMNOPQR", "", "1"},
        Caso{"IgualDentroDeLaClave", "@Password=ab=cd; @Server = S ;", "S", "", "", "abcd", "", "", "1"},
        Caso{"OracleConservaLaMarca", "@Server=#ORA1; @DbName=XE;", "#ORA1", "XE", "", "", "", "", "1"},
        Caso{"CadenaVacia", "", "", "", "", "", "", "", "1"},
        Caso{"ArgumentosPropiosAntes", "-x algo @Server=S1/S2:1433;", "S1/S2:1433", "", "", "", "", "", "1"}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

TEST(CadenaParametros, EscribeLaFormaExacta)
{
    EXPECT_EQ(CadenaParametros::Escribe("S", "D", "U", "P", "X", "L", "1"),
              QString(" ; @server=S; @dbname=D; @usuario=U; @Password=P; @ParametroAdicional=X; ")
                  + CadenaParametros::MarcaSuite + " ; @UsuarioLogeado = L; @Caja=1;");
}

TEST(CadenaParametros, LaMarcaTieneCincoCaracteresSinSeparadores)
{
    const QString marca = CadenaParametros::MarcaSuite;
    EXPECT_EQ(marca.size(), 5);
    // Lee reads ';', '=' and '@' as separators, so the marker must contain none of them.
    EXPECT_FALSE(marca.contains(';') || marca.contains('=') || marca.contains('@'));
}

} // namespace
