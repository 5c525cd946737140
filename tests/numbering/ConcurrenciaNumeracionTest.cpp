/*
 * Tests that two connections to one database never register the same "IR" number. Each workstation
 * proposes a number, then saves a movement together with the numbering statements in one
 * transaction. The helpers point the program's shared connection at a workstation's own connection
 * before each call, so every proposal and save must go through them to reach the right connection.
 * A save that fails is expected to fail with native error 2627 and is rolled back. The losing
 * workstation then proposes again, and the checks read the control rows, the movements and the
 * book's last number.
 */
#include "PruebaNumeracion.h"

#include "numbering/ast.h"
#include "platform/VB.h"

#include <QSet>

namespace {

// Two workstations on one database: each proposes an "IR" number, saves its
// report with the recording statements in one transaction and, when the save
// meets a number taken in the meantime, proposes again.
class ConcurrenciaNumeracionTest : public PruebaNumeracion {
protected:
    // One workstation: its own connection and the branch, number and letter of its latest
    // proposal, which propone fills.
    struct Puesto {
        AdoConnection cnn;
        QString sucursal{}, numero{}, letra{};
    };

    // One IR book with letter X and last number 100, so the first proposal of either workstation
    // is "00000100".
    void SetUp() override
    {
        PruebaNumeracion::SetUp();
        libro(QStringLiteral("IR"), 1,
              QStringLiteral("LETRAS = 'X', X_SUC_DEFAULT = 1, X_NRO_DESDE = 1, X_NRO_HASTA = 99999999, "
                             "X_ULTIMO_NRO = 100"));
    }

    void propone(Puesto& p)
    {
        // Obtener_Nro_Comprobante reads through the global connection, so it is switched to this
        // workstation first.
        ModGlobal::gDB().gCnn = p.cnn;
        // The fields are cleared so the call starts from empty parameters, not from the previous
        // proposal.
        p.sucursal.clear();
        p.numero.clear();
        p.letra.clear();
        bool modifica = false;
        ast::Obtener_Nro_Comprobante(QStringLiteral("IR"), p.sucursal, p.numero, p.letra, modifica, true, QString(),
                                     ModGlobal::gUNegocio, false);
    }

    // True when the report was stored; false when the transaction was rolled back.
    bool graba(Puesto& p)
    {
        DB_Dll& db = ModGlobal::gDB();
        db.gCnn = p.cnn;
        QString tc = QStringLiteral("IR"), sql;
        // The number after the proposal: "00000100" gives Val 100, then 101, formatted as
        // "00000101". The call fills sql with the numbering statements for that value.
        const QString siguiente = vb::Format(QVariant(static_cast<long long>(vb::Val(p.numero)) + 1),
                                             QStringLiteral("00000000"));
        EXPECT_TRUE(ast::ActualizaNumeracionComprobante(tc, QStringLiteral("STOCK"), p.sucursal, siguiente, p.letra,
                                                        true, sql, true, false));
        // The movement insert and the numbering statements share one transaction, so on an error
        // both roll back together. The movement id is branch+number+letter, e.g.
        // "0001"+"00000100"+"X".
        QString lote = QStringLiteral("BEGIN TRANSACTION\r\n INSERT INTO V_MV_STOCK (TC, IdComprobante, "
                                      "IdComplemento, Secuencia) VALUES ('IR  ', ") +
                       DB_Dll::SQLValue(p.sucursal + p.numero + p.letra, QStringLiteral("'")) +
                       QStringLiteral(", 1, 1)\r\n") + sql;
        long long afectados = 0;
        db.EjecutaConsultaSQL(lote, afectados);
        // Any error on the connection means the number was taken in between. The batch is rolled
        // back so that neither the movement nor the numbering change stays.
        if (db.gCnn.Errors().Count() > 0) {
            EXPECT_EQ(db.gCnn.Errors().Item(0).NativeError, 2627);
            db.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
            return false;
        }
        db.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
        return true;
    }

    // At most five retries; each failed save is counted and followed by a new proposal.
    void grabaHastaLograrlo(Puesto& p, int& reintentos)
    {
        for (int i = 0; i < 5 && !graba(p); ++i) {
            ++reintentos;
            propone(p);
        }
    }
};

TEST_F(ConcurrenciaNumeracionTest, DosPuestosNoRegistranElMismoNumero)
{
    Puesto a{conecta()}, b{conecta()};
    propone(a);
    propone(b);
    EXPECT_EQ(a.numero, QStringLiteral("00000100"));
    EXPECT_EQ(b.numero, a.numero);  // a proposal reserves nothing
    EXPECT_TRUE(graba(a));
    EXPECT_FALSE(graba(b));         // the number was taken in between
    propone(b);
    EXPECT_EQ(b.numero, QStringLiteral("00000101"));
    EXPECT_TRUE(graba(b));
    // Saving 100 and then 101 leaves 102 as the book's last number.
    EXPECT_EQ(valor(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE")).toInt(), 102);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(DISTINCT NUMERO) FROM V_MV_CTROL_CPTE")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")).toInt(), 2);
}

// In each round both workstations propose the same number, and the order of saving alternates. The
// second saver of each round fails exactly once, so 10 rounds give 10 retries and numbers 100 to
// 119.
TEST_F(ConcurrenciaNumeracionTest, RondasAlternadas)
{
    Puesto a{conecta()}, b{conecta()};
    int reintentos = 0;
    for (int ronda = 0; ronda < 10; ++ronda) {
        propone(a);
        propone(b);
        if (ronda % 2) {
            grabaHastaLograrlo(b, reintentos);
            grabaHastaLograrlo(a, reintentos);
        } else {
            grabaHastaLograrlo(a, reintentos);
            grabaHastaLograrlo(b, reintentos);
        }
    }
    EXPECT_EQ(reintentos, 10);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")).toInt(), 20);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(DISTINCT NUMERO) FROM V_MV_CTROL_CPTE")).toInt(), 20);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(DISTINCT IdComprobante) FROM V_MV_STOCK")).toInt(), 20);
    EXPECT_EQ(valor(QStringLiteral("SELECT MIN(NUMERO) || '-' || MAX(NUMERO) FROM V_MV_CTROL_CPTE")).toString(),
              QStringLiteral("00000100-00000119"));
    EXPECT_EQ(valor(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE")).toInt(), 120);
}

// Without a stored report carrying it, the control row alone refuses a number recorded twice.
TEST_F(ConcurrenciaNumeracionTest, LaFilaDeControlRechazaElDuplicado)
{
    Puesto a{conecta()}, b{conecta()};
    propone(a);
    propone(b);
    // Both record the same proposal with no movement in the batch. Only the control row can reject
    // b's second recording, so a commits and b rolls back.
    for (Puesto* p : {&a, &b}) {
        DB_Dll& db = ModGlobal::gDB();
        db.gCnn = p->cnn;
        QString tc = QStringLiteral("IR"), sql;
        ast::ActualizaNumeracionComprobante(tc, QStringLiteral("STOCK"), p->sucursal, QStringLiteral("101"), p->letra,
                                            true, sql, true, false);
        QString lote = QStringLiteral("BEGIN TRANSACTION\r\n") + sql;
        long long n = 0;
        db.EjecutaConsultaSQL(lote, n);
        const bool fallo = db.gCnn.Errors().Count() > 0;
        db.EjecutaConsultaSQL(fallo ? QStringLiteral("ROLLBACK TRANSACTION") : QStringLiteral("COMMIT TRANSACTION"));
        EXPECT_EQ(fallo, p == &b);
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")).toInt(), 1);
}

} // namespace
