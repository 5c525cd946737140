/*
 * Tests how Obtener_Nro_Comprobante builds a branch, number and letter from the numbering books in
 * V_TA_CPTE. The tests vary the stored movements, accounting entries, control rows, user settings
 * and redirection to another kind's books. They also cover AsignarNumeroComprobante,
 * ObtieneTCNumeracion and LetraComprobante. Each test writes books with the fixture's helpers,
 * calls propone and compares padded results: a 4-digit branch and an 8-digit number. The scripted
 * operator records every message, so tests also check when the routine warns.
 */
#include "PruebaNumeracion.h"

#include "numbering/Stock.h"
#include "numbering/ast.h"

namespace {

class ObtenerNroComprobanteTest : public PruebaNumeracion {
protected:
    // The outputs of one proposal; modifica receives the routine's flag for whether the number may
    // be edited.
    struct Propuesta {
        QString sucursal, numero, letra;
        bool modifica = false;
    };
    // The sucursal and letra passed in are the starting values the routine may keep or replace.
    // controla decides whether numbers already used are checked.
    Propuesta propone(const QString& tc, QString letra = QString(), bool controla = true,
                      const QString& unegocio = QString(), const QString& sucursal = QString())
    {
        Propuesta p{sucursal, QString(), letra};
        ast::Obtener_Nro_Comprobante(tc, p.sucursal, p.numero, p.letra, p.modifica, controla, QString(), unegocio,
                                     false);
        return p;
    }
    // Book 1 of IR with letter X, default branch 1, numbers from 1 up to hasta, and last number
    // ultimo, which is itself proposed when free.
    void libroIR(int ultimo, int hasta = 1000)
    {
        libro(QStringLiteral("IR"), 1,
              QStringLiteral("LETRAS = 'X', X_SUC_DEFAULT = 1, X_NRO_DESDE = 1, X_ULTIMO_NRO = %1, X_NRO_HASTA = %2")
                  .arg(ultimo)
                  .arg(hasta));
    }
};

// The book's number moves past the stored reports only when the proposed one is taken.
TEST_F(ObtenerNroComprobanteTest, ReportesGuardadosDesplazanLaPropuesta)
{
    struct Caso {
        QStringList guardados;
        const char* esperado;
    };
    const Caso casos[] = {
        {{}, "00000120"},
        {{"000100000150X"}, "00000120"},                    // the proposal is free: it stands
        {{"000100000120X", "000100000150X"}, "00000151"},   // taken: past the highest stored
        {{"000100000120X", "000100000150A"}, "00000121"},   // other letters do not count
        {{"000100000120X", "000200000150X"}, "00000121"},   // nor other branches
    };
    // Movements and books are cleared so that no case sees another's rows.
    for (const Caso& c : casos) {
        ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK; DELETE FROM V_TA_CPTE;"));
        libroIR(120);
        for (const QString& id : c.guardados)
            movimiento(QStringLiteral("IR"), id);
        // With the book at 120 and "000100000120X" stored, 120 is taken. The highest stored X
        // number on branch 0001 is 150, so the proposal is 151.
        const Propuesta p = propone(QStringLiteral("IR"));
        EXPECT_EQ(p.sucursal, QStringLiteral("0001"));
        EXPECT_EQ(p.numero, QString::fromLatin1(c.esperado)) << c.guardados.join(',').toStdString();
        EXPECT_EQ(p.letra, QStringLiteral("X"));
    }
}

// With controla false, a stored 120 does not move the proposal.
TEST_F(ObtenerNroComprobanteTest, SinControlDeUsadosLaPropuestaDelLibroQueda)
{
    libroIR(120);
    movimiento(QStringLiteral("IR"), QStringLiteral("000100000120X"));
    EXPECT_EQ(propone(QStringLiteral("IR"), QString(), false).numero, QStringLiteral("00000120"));
}

// An empty kind leaves all four outputs exactly as passed in.
TEST_F(ObtenerNroComprobanteTest, TipoVacioNoTocaNada)
{
    QString suc = QStringLiteral("s"), num = QStringLiteral("n"), letra = QStringLiteral("l");
    bool modifica = true;
    ast::Obtener_Nro_Comprobante(QString(), suc, num, letra, modifica);
    EXPECT_EQ(suc + num + letra, QStringLiteral("snl"));
    EXPECT_TRUE(modifica);
}

// Book 1 is used up, since its last number 500 equals its limit, so book 2 gives branch 3 and
// number 7. Its MODIFICANUMERACION 'NO' turns modifica off, and gTalonarioActual records book 2.
TEST_F(ObtenerNroComprobanteTest, LibroAgotadoPasaAlSiguiente)
{
    libro(QStringLiteral("IR"), 1, QStringLiteral("LETRAS = 'A', A_ULTIMO_NRO = 500, A_NRO_HASTA = 500"));
    libro(QStringLiteral("IR"), 2,
          QStringLiteral("LETRAS = 'A', A_SUC_DEFAULT = 3, A_ULTIMO_NRO = 7, A_NRO_HASTA = 900, "
                         "MODIFICANUMERACION = 'NO'"));
    const Propuesta p = propone(QStringLiteral("IR"), QStringLiteral("A"));
    EXPECT_EQ(p.sucursal + p.numero + p.letra, QStringLiteral("000300000007A"));
    EXPECT_FALSE(p.modifica);
    EXPECT_EQ(ast::gTalonarioActual, 2);
    EXPECT_TRUE(op->mensajes().isEmpty());
}

// A last number of 0 yields number 1, "00000001".
TEST_F(ObtenerNroComprobanteTest, UltimoCeroEsElNumeroUno)
{
    libroIR(0, 100);
    EXPECT_EQ(propone(QStringLiteral("IR")).numero, QStringLiteral("00000001"));
}

// Book 1 is used up at 9 of 9. Book 2 offers letters "AB", and the asked B becomes its first
// letter, A.
TEST_F(ObtenerNroComprobanteTest, LaLetraSeCambiaPorLaPrimeraDelLibro)
{
    libro(QStringLiteral("IR"), 1, QStringLiteral("LETRAS = 'X', X_ULTIMO_NRO = 9, X_NRO_HASTA = 9"));
    libro(QStringLiteral("IR"), 2, QStringLiteral("LETRAS = 'AB', A_ULTIMO_NRO = 4, A_NRO_HASTA = 9"));
    const Propuesta p = propone(QStringLiteral("IR"), QStringLiteral("B"));
    EXPECT_EQ(p.letra, QStringLiteral("A"));
    EXPECT_EQ(p.numero, QStringLiteral("00000004"));
}

// One book is used up and the other has a NULL last number. The routine warns once, naming the
// kind, and leaves the number empty.
TEST_F(ObtenerNroComprobanteTest, TodosLosLibrosUsadosAvisaConElTipo)
{
    libro(QStringLiteral("IR"), 1, QStringLiteral("LETRAS = 'X', X_ULTIMO_NRO = 100, X_NRO_HASTA = 100"));
    libro(QStringLiteral("IR"), 2, QStringLiteral("LETRAS = 'X', X_ULTIMO_NRO = NULL, X_NRO_HASTA = 100"));
    ast::gTalonarioActual = 7;
    const Propuesta p = propone(QStringLiteral("IR"));
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_EQ(op->mensajes().first(),
              QStringLiteral("Todos los talonarios del comprobante IR se encuentran utilizados, debe dar de alta un "
                             "nuevo talonario para el comprobante IR"));
    EXPECT_TRUE(p.numero.isEmpty());
    EXPECT_EQ(ast::gTalonarioActual, 7);  // no book chosen: the earlier one stays
}

// With no book for ZZ, the result is "1", "1", "X" whatever letter was asked.
TEST_F(ObtenerNroComprobanteTest, SinLibrosUnoUnoX)
{
    const Propuesta p = propone(QStringLiteral("ZZ"), QStringLiteral("A"), false);
    EXPECT_EQ(p.sucursal + p.numero + p.letra, QStringLiteral("11X"));
    EXPECT_TRUE(op->mensajes().isEmpty());
}

// The NUM_IR setting " RM " makes IR use RM's books. Only IR movements are checked: IR's 30 is
// taken, so 31 follows, and RM's own 31 does not count.
TEST_F(ObtenerNroComprobanteTest, RedireccionUsaLosLibrosDeOtroTipo)
{
    configura(QStringLiteral("NUM_IR"), QStringLiteral(" RM "));
    libro(QStringLiteral("RM"), 1, QStringLiteral("LETRAS = 'R', R_SUC_DEFAULT = 2, R_ULTIMO_NRO = 30, R_NRO_HASTA = 99"));
    movimiento(QStringLiteral("IR"), QStringLiteral("000200000030R"));
    movimiento(QStringLiteral("RM"), QStringLiteral("000200000031R"));
    const Propuesta p = propone(QStringLiteral("IR"), QStringLiteral("R"));
    EXPECT_EQ(p.sucursal + p.numero + p.letra, QStringLiteral("000200000031R"));  // IR movements only
    EXPECT_EQ(Stock::ObtieneTCNumeracion(QStringLiteral("IR")), QStringLiteral("RM"));
    EXPECT_EQ(Stock::ObtieneTCNumeracion(QStringLiteral("OC")), QStringLiteral("OC"));
}

// With no entry for number 5, the control row for 5 is deleted and 5 is proposed. Once entries
// exist for 5 and 12, the proposal becomes 13.
TEST_F(ObtenerNroComprobanteTest, ControlContableYFilaDeControl)
{
    libro(QStringLiteral("CMV"), 1, QStringLiteral("LETRAS = 'X', X_ULTIMO_NRO = 5, X_NRO_HASTA = 99"));
    ejecuta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('CMV ', '0001', "
                           "'00000005', 'X')"));
    // No entry carries 5: the stale control row goes, the proposal stands.
    EXPECT_EQ(propone(QStringLiteral("CMV")).numero, QStringLiteral("00000005"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")).toInt(), 0);
    // An entry carries 5: past the highest entry of the kind, branch and letter.
    asiento(QStringLiteral("CMV"), QStringLiteral("0001"), QStringLiteral("00000005"), QStringLiteral("X"));
    asiento(QStringLiteral("CMV"), QStringLiteral("0001"), QStringLiteral("00000012"), QStringLiteral("X"));
    EXPECT_EQ(propone(QStringLiteral("CMV")).numero, QStringLiteral("00000013"));
}

// For FC with branch "1" passed in, the control row for 5 survives and 5 is still proposed.
TEST_F(ObtenerNroComprobanteTest, FacturaSinAsientoNoBorraNada)
{
    libro(QStringLiteral("FC"), 1, QStringLiteral("LETRAS = 'X', X_ULTIMO_NRO = 5, X_NRO_HASTA = 99"));
    ejecuta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('FC', '0001', "
                           "'00000005', 'X')"));
    EXPECT_EQ(propone(QStringLiteral("FC"), QString(), true, QString(), QStringLiteral("1")).numero,
              QStringLiteral("00000005"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")).toInt(), 1);
}

// A business unit with no book of its own falls back to the others. Once a book for "9   " exists,
// it is chosen, giving branch 5.
TEST_F(ObtenerNroComprobanteTest, UnidadDeNegocioSinLibroPropioLeeTodos)
{
    libro(QStringLiteral("IR"), 1,
          QStringLiteral("UNEGOCIO = '   2', LETRAS = 'X', X_SUC_DEFAULT = 4, X_ULTIMO_NRO = 8, X_NRO_HASTA = 99"));
    EXPECT_EQ(propone(QStringLiteral("IR"), QString(), false, QStringLiteral("9")).sucursal, QStringLiteral("0004"));
    libro(QStringLiteral("IR"), 2,
          QStringLiteral("UNEGOCIO = '9   ', LETRAS = 'X', X_SUC_DEFAULT = 5, X_ULTIMO_NRO = 8, X_NRO_HASTA = 99"));
    EXPECT_EQ(propone(QStringLiteral("IR"), QString(), false, QStringLiteral("9")).sucursal, QStringLiteral("0005"));
}

// The user's row gives branch 0003 and LETOT '*A'. Book 2, whose default branch is 3, is used with
// letter A instead of the asked B.
TEST_F(ObtenerNroComprobanteTest, SucursalYLetraDelUsuario)
{
    ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SUCOT, LETOT) VALUES ('OPERADOR', '0003', '*A')"));
    libro(QStringLiteral("FC"), 1, QStringLiteral("LETRAS = 'AB', A_SUC_DEFAULT = 1, A_ULTIMO_NRO = 8, A_NRO_HASTA = 99"));
    libro(QStringLiteral("FC"), 2, QStringLiteral("LETRAS = 'AB', A_SUC_DEFAULT = 3, A_ULTIMO_NRO = 20, A_NRO_HASTA = 99"));
    const Propuesta p = propone(QStringLiteral("FC"), QStringLiteral("B"), false);
    EXPECT_EQ(p.sucursal + p.numero + p.letra, QStringLiteral("000300000020A"));
}

// A letter that names no column group never reaches a statement.
TEST_F(ObtenerNroComprobanteTest, LetraInvalidaNoArmaColumnas)
{
    // Asking for letter Q raises error 3265 in the operator's box. After the Abort answer, the
    // number stays empty.
    libro(QStringLiteral("OT"), 1, QStringLiteral("LETRAS = 'X', X_ULTIMO_NRO = 8, X_NRO_HASTA = 99"));
    op->respondeMsgBox(vb::vbAbort);
    const Propuesta p = propone(QStringLiteral("OT"), QStringLiteral("Q"), false);
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_TRUE(op->mensajes().first().startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (3265)")))
        << op->mensajes().first().toStdString();
    EXPECT_TRUE(p.numero.isEmpty());
}

// The identifier returned is branch+number+letter, and the book's default branch 2 replaces the
// "0001" passed in. With 7 and 9 stored, 10 follows. Without books the routine returns "11X".
TEST_F(ObtenerNroComprobanteTest, IdentificadorLibreParaVoucherInterno)
{
    libro(QStringLiteral("PE"), 1, QStringLiteral("LETRAS = 'X', X_SUC_DEFAULT = 2, X_ULTIMO_NRO = 7, X_NRO_HASTA = 100"));
    QString suc = QStringLiteral("0001"), letra = QStringLiteral("X");
    EXPECT_EQ(Stock::AsignarNumeroComprobante(QStringLiteral("PE"), suc, letra), QStringLiteral("000200000007X"));
    movimiento(QStringLiteral("PE"), QStringLiteral("000200000007X"));
    movimiento(QStringLiteral("PE"), QStringLiteral("000200000009X"));
    suc = QStringLiteral("0001");
    EXPECT_EQ(Stock::AsignarNumeroComprobante(QStringLiteral("PE"), suc, letra), QStringLiteral("000200000010X"));
    ejecuta(QStringLiteral("DELETE FROM V_TA_CPTE"));
    suc.clear();
    letra.clear();
    EXPECT_EQ(Stock::AsignarNumeroComprobante(QStringLiteral("PE"), suc, letra), QStringLiteral("11X"));
}

// Each case gives the company's tax condition and the other party's, then the expected letter.
TEST(LetraComprobanteTest, CondicionesDeIva)
{
    struct Caso {
        const char* empresa;
        const char* tercero;
        const char* letra;
    };
    const Caso casos[] = {{"1", "1", "A"}, {"1", "3", "B"}, {"1", "", "A"}, {"1", "2", "A"},
                          {"", "1", "C"},  {"2", "1", "C"}, {"2", "9", "C"}};
    for (const Caso& c : casos) {
        QString e = QString::fromLatin1(c.empresa), t = QString::fromLatin1(c.tercero);
        EXPECT_EQ(ast::LetraComprobante(e, t), QString::fromLatin1(c.letra)) << c.empresa << "/" << c.tercero;
    }
}

} // namespace
