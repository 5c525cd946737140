/*
 * Tests ast::ValidaPuntoVenta and ast::ValidaNumeroComprobante against comprobante books that the
 * PruebaNumeracion fixture's libro helper stores. Each fixture's SetUp builds books of kind "IR".
 * Tests may then add books or rows (libro, asiento, ejecuta) before calling through the valida
 * helpers. They check the return value, the in/out number or letter and message, the messages the
 * scripted operator op recorded, and the global ast::gTalonarioActual, which
 * ValidaNumeroComprobante both reads and writes.
 */
#include "PruebaNumeracion.h"

#include "numbering/ast.h"

namespace {

// Carriage return (char 13), which separates the parts of the expected messages.
const QString CR = QString(QChar(13));
// Tail that the expected number-validation messages end with, after two CRs.
const QString Verifique =
    CR + CR + QStringLiteral("Verifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");

class ValidaPuntoVentaTest : public PruebaNumeracion {
protected:
    void SetUp() override
    {
        PruebaNumeracion::SetUp();
        // One IR book for letters X and R. Per the cases below, only A_SUC_DEFAULT decides the
        // branch, and each letter's proposal comes from its own ULTIMO_NRO.
        libro(QStringLiteral("IR"), 1,
              QStringLiteral("LETRAS = 'XR', A_SUC_DEFAULT = 1, R_SUC_DEFAULT = 6, X_ULTIMO_NRO = 124, "
                             "R_ULTIMO_NRO = 33, UNEGOCIO = '   1'"));
    }
    // Defaults: no entry control (asiento 0), no business unit, kind IR. numero is in/out and
    // receives the proposed number.
    bool valida(const QString& suc, const QString& letra, QString& numero, int asiento = 0,
                const QString& unegocio = QString(), const QString& tc = QStringLiteral("IR"))
    {
        return ast::ValidaPuntoVenta(tc, suc, letra, numero, asiento, unegocio);
    }
};

TEST_F(ValidaPuntoVentaTest, SucursalDelLibroProponeElNumero)
{
    struct Caso {
        const char* sucursal;
        const char* letra;
        bool esperado;
        const char* numero;
    };
    // Example: branch "0001" letter X matches A_SUC_DEFAULT 1 and proposes X_ULTIMO_NRO 124 padded
    // to eight digits, "00000124". "1" unpadded matches as well.
    const Caso casos[] = {
        {"0001", "X", true, "00000124"},
        {"1", "R", true, "00000033"},      // only the A column is compared; the number comes from R
        {"0001", "", true, "sin"},         // blank letter: no proposal
        {"0006", "R", false, "sin"},       // R's own branch does not count
        {"9900", "X", true, "sin"},        // the central branch passes without a book
        {"0001", "Q", true, "sin"},        // no column group for Q: no proposal
    };
    for (const Caso& c : casos) {
        // Preset so that a case with no proposal shows the number left untouched.
        QString numero = QStringLiteral("sin");
        EXPECT_EQ(valida(QString::fromLatin1(c.sucursal), QString::fromLatin1(c.letra), numero), c.esperado)
            << c.sucursal << c.letra;
        EXPECT_EQ(numero, QString::fromLatin1(c.numero)) << c.sucursal << c.letra;
    }
    // None of these cases, the false one included, raises a message to the operator.
    EXPECT_TRUE(op->mensajes().isEmpty());
}

TEST_F(ValidaPuntoVentaTest, UnidadDeNegocio)
{
    QString numero;
    // The unit is compared with its leading blanks, so "   1" matches the book and "   2" does
    // not.
    EXPECT_TRUE(valida(QStringLiteral("0001"), QStringLiteral("X"), numero, 0, QStringLiteral("   1")));
    EXPECT_TRUE(op->mensajes().isEmpty());
    EXPECT_FALSE(valida(QStringLiteral("0001"), QStringLiteral("X"), numero, 0, QStringLiteral("   2")));
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_EQ(op->mensajes().first(),
              QStringLiteral("La unidad de negocio actual es distinta al punto de venta utilizado"));
    EXPECT_EQ(op->llamadas().first().titulo, QStringLiteral("Aviso al operador"));
    // A book without unit (Null, empty or blanks) passes any unit.
    for (const char* unidad : {"NULL", "''", "'    '", "' '"}) {
        // Clears recorded messages so that each unit variant is checked on its own.
        op->olvida();
        // Rewrites the unit of every book, since the UPDATE has no WHERE.
        ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET UNEGOCIO = %1").arg(QString::fromLatin1(unidad)));
        EXPECT_TRUE(valida(QStringLiteral("0001"), QStringLiteral("X"), numero, 0, QStringLiteral("   2"))) << unidad;
        EXPECT_TRUE(op->mensajes().isEmpty()) << unidad;
    }
}

TEST_F(ValidaPuntoVentaTest, Sucursal9900ConLibroDeOtraUnidad)
{
    // A second IR book for branch 9900 in unit 3. Unlike the table case where 9900 passes with no
    // book, a book of another unit now makes it fail with one warning.
    libro(QStringLiteral("IR"), 2, QStringLiteral("A_SUC_DEFAULT = 9900, UNEGOCIO = '   3'"));
    QString numero;
    EXPECT_FALSE(valida(QStringLiteral("9900"), QStringLiteral("X"), numero, 0, QStringLiteral("   1")));
    EXPECT_EQ(op->mensajes().size(), 1);
}

TEST_F(ValidaPuntoVentaTest, TipoExternoPasaSiempre)
{
    // An external kind passes for any branch and unit and leaves the number as given.
    libro(QStringLiteral("EXT"), 1, QStringLiteral("EXTERNO = 'SI'"));
    QString numero = QStringLiteral("igual");
    EXPECT_TRUE(valida(QStringLiteral("0042"), QStringLiteral("X"), numero, 0, QStringLiteral("7"),
                       QStringLiteral("EXT")));
    EXPECT_EQ(numero, QStringLiteral("igual"));
}

// A kind without any book never passes, with or without a business unit.
TEST_F(ValidaPuntoVentaTest, TipoInexistenteEsFalso)
{
    QString numero;
    EXPECT_FALSE(valida(QStringLiteral("0001"), QStringLiteral("X"), numero, 0, QString(), QStringLiteral("NADA")));
    EXPECT_FALSE(valida(QStringLiteral("0001"), QStringLiteral("X"), numero, 0, QStringLiteral("1"),
                        QStringLiteral("NADA")));
    EXPECT_FALSE(valida(QStringLiteral("9900"), QStringLiteral("X"), numero, 0, QString(), QStringLiteral("NADA")));
    // A missing kind fails silently, with no operator message.
    EXPECT_TRUE(op->mensajes().isEmpty());
}

TEST_F(ValidaPuntoVentaTest, ControlDeAsientos)
{
    // Two recorded entries for branch 0001 letter X, the highest being 130.
    asiento(QStringLiteral("IR"), QStringLiteral("0001"), QStringLiteral("00000124"), QStringLiteral("X"));
    asiento(QStringLiteral("IR"), QStringLiteral("0001"), QStringLiteral("00000130"), QStringLiteral("X"));
    QString numero;
    // With entry control on, the proposal is one past the highest entry, 131. With it off (next
    // call) it falls back to the book's 124.
    EXPECT_TRUE(valida(QStringLiteral("0001"), QStringLiteral("X"), numero, 1));
    EXPECT_EQ(numero, QStringLiteral("00000131"));
    EXPECT_TRUE(valida(QStringLiteral("0001"), QStringLiteral("X"), numero, 0));
    EXPECT_EQ(numero, QStringLiteral("00000124"));
}

class ValidaNumeroComprobanteTest : public PruebaNumeracion {
protected:
    void SetUp() override
    {
        PruebaNumeracion::SetUp();
        // Two IR books for the same branch with consecutive ranges 1–100 and 101–200. Only the
        // first has an expiry in VenceX.
        libro(QStringLiteral("IR"), 1,
              QStringLiteral("LETRAS = 'X', X_SUC_DEFAULT = 1, X_NRO_DESDE = 1, X_NRO_HASTA = 100, "
                             "VenceX = '2026-06-30'"));
        libro(QStringLiteral("IR"), 2,
              QStringLiteral("LETRAS = 'X', X_SUC_DEFAULT = 1, X_NRO_DESDE = 101, X_NRO_HASTA = 200"));
    }
    bool valida(const QString& numero, QString& letra, QString& mensaje, const QString& fecha = QString(),
                const QString& suc = QStringLiteral("0001"))
    {
        return ast::ValidaNumeroComprobante(QStringLiteral("IR"), suc, numero, letra, mensaje, fecha);
    }
};

TEST_F(ValidaNumeroComprobanteTest, MensajesDeLetraNumeroYVencimiento)
{
    struct Caso {
        const char* numero;
        const char* letra;
        const char* fecha;
        int previo;  // current book before the call
        bool esperado;
        QString mensaje;
        int libro;   // current book after the call
        const char* sucursal = "0001";
    };
    const QString letraMal =
        QStringLiteral(" La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M");
    const QString vencido = QStringLiteral("El rango de numeracion del comprobante IR Control nro: 1 se encuenta "
                                           "vencida...! Debe dar de alta un nuevo talonario para el comprobante IR");
    // Traces: "150" lies in book 2's range, so gTalonarioActual becomes 2. "0" with no prior book
    // gives the setup message, replacing "previo". With prior book 1 the message is appended to
    // "previo" and book 1 stays current.
    const Caso casos[] = {
        {"50", "X", "", 0, true, QString(), 1},
        {"150", "X", "", 0, true, QString(), 2},
        {"50", "Q", "", 0, false, letraMal, 0},
        {"50", ",", "", 0, false, letraMal, 0},            // a piece of the list is no letter
        {"50", "X", "30/06/2026", 0, true, QString(), 1},  // the same day is not expired
        {"50", "X", "01/07/2026", 0, false, vencido + Verifique, 1},
        {"0", "X", "", 0, false, QStringLiteral("Debe configurar la numeracióN de Comprobantes"), 0},
        {"0", "X", "", 1, false, QStringLiteral("previo") + Verifique, 1},
        {"500", "X", "", 0, false, QStringLiteral("Debe configurar la numeracióN de Comprobantes"), 0},
        {"500", "X", "", 2, false,
         QStringLiteral("previo") + CR +
             QStringLiteral("El Número de comprobante (500) no respeta el parametro NRO HASTA del comprobante (200) , "
                            "Nro de Control: 2") +
             Verifique,
         2},
        {"50", "X", "", 2, false,
         QStringLiteral("previo") + CR +
             QStringLiteral("El Número de comprobante (50) no respeta el parametro NRO DESDE del comprobante (101) , "
                            "Nro de Control: 2") +
             Verifique,
         2, "0002"},  // no book of branch 2: the current book 2 is read
    };
    for (const Caso& c : casos) {
        // Global state that each case sets, because the function reads the prior book and leaves
        // the chosen one.
        ast::gTalonarioActual = c.previo;
        QString letra = QString::fromLatin1(c.letra);
        // Preset so the expected message shows whether it is replaced, appended to or cleared.
        QString mensaje = QStringLiteral("previo");
        const bool r = valida(QString::fromLatin1(c.numero), letra, mensaje, QString::fromLatin1(c.fecha),
                              QString::fromLatin1(c.sucursal));
        EXPECT_EQ(r, c.esperado) << c.numero << " " << c.letra << " " << c.fecha;
        EXPECT_EQ(mensaje, c.mensaje) << c.numero << " " << c.letra << " " << c.fecha;
        EXPECT_EQ(ast::gTalonarioActual, c.libro) << c.numero << " " << c.letra << " " << c.fecha;
    }
}

TEST_F(ValidaNumeroComprobanteTest, LetraVaciaEsX)
{
    QString letra, mensaje;
    // An empty letter is filled in as "X".
    EXPECT_TRUE(valida(QStringLiteral("7"), letra, mensaje));
    EXPECT_EQ(letra, QStringLiteral("X"));
    letra = QStringLiteral("x");
    EXPECT_TRUE(valida(QStringLiteral("7"), letra, mensaje));  // letters in any case
}

TEST_F(ValidaNumeroComprobanteTest, LibroSinRangoYTipoExterno)
{
    // A book whose range ends are both 0 accepts number 0 and clears the message.
    libro(QStringLiteral("OC"), 1, QStringLiteral("X_SUC_DEFAULT = 1, X_NRO_DESDE = 0, X_NRO_HASTA = 0"));
    ast::gTalonarioActual = 1;
    QString letra = QStringLiteral("X"), mensaje = QStringLiteral("previo");
    EXPECT_TRUE(ast::ValidaNumeroComprobante(QStringLiteral("OC"), QStringLiteral("1"), QStringLiteral("0"), letra,
                                             mensaje));
    EXPECT_TRUE(mensaje.isEmpty());
    // An external kind passes without touching gTalonarioActual, which keeps the 9 set before.
    libro(QStringLiteral("EXT"), 4, QStringLiteral("EXTERNO = 'SI'"));
    ast::gTalonarioActual = 9;
    mensaje = QStringLiteral("previo");
    EXPECT_TRUE(ast::ValidaNumeroComprobante(QStringLiteral("EXT"), QStringLiteral("77"), QStringLiteral("1"), letra,
                                             mensaje));
    EXPECT_TRUE(mensaje.isEmpty());
    EXPECT_EQ(ast::gTalonarioActual, 9);
}

} // namespace
