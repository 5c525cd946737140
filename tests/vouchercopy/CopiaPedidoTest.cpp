// Copying the demo order into an invoice: the printed-lines limit, the
// "parts" marks, the task and other-concept rows.
#include "PruebaCopia.h"

namespace {

class CopiaPedido : public PruebaCopia {};

TEST_F(CopiaPedido, PedidoEnFacturaMasAllaDelLimite)
{
    Copia c;
    copia(c);
    EXPECT_EQ(op->mensajes(), QStringList{QStringLiteral("Recuerde que para facturar este pedido completo necesita 2 "
                                                         "Hojas (El sistema tiene configurado 12 por hoja)")});
    EXPECT_EQ(c.letra, QStringLiteral("A"));
    EXPECT_EQ(motor().NPP_Cliente, QStringLiteral("CLI001"));
    EXPECT_EQ(motor().NPP_IDCpte, QStringLiteral("000100000501X"));
    // 12 lines, the row reserved for line 13 and the closing row.
    EXPECT_EQ(llenas(*articulos), 12);
    EXPECT_EQ(articulos->Rows(), 15);
    EXPECT_EQ(articulos->TextMatrix(1, 0), QStringLiteral("TORN-001"));
    EXPECT_EQ(articulos->TextMatrix(1, 7), QStringLiteral("25"));
    EXPECT_EQ(articulos->TextMatrix(1, 69), QStringLiteral("000100000501X"));
    EXPECT_EQ(articulos->TextMatrix(1, 95), QStringLiteral("1"));
    EXPECT_EQ(articulos->TextMatrix(1, 33), QStringLiteral("21"));
    EXPECT_EQ(articulos->TextMatrix(1, 59), QStringLiteral("Mercadería"));
    EXPECT_EQ(articulos->TextMatrix(13, 0), QString());
    EXPECT_EQ(c.idReparto, 0);

    // Tasks: two rows and the empty one.
    ASSERT_EQ(tareas->Rows(), 4);
    EXPECT_EQ(tareas->TextMatrix(1, 0), QStringLiteral("INST"));
    EXPECT_EQ(tareas->TextMatrix(1, 11), QStringLiteral("INST"));
    EXPECT_EQ(tareas->TextMatrix(1, 2), QStringLiteral("01:30"));
    EXPECT_EQ(tareas->TextMatrix(1, 3), QStringLiteral("12100,00"));
    EXPECT_EQ(tareas->TextMatrix(1, 6), QStringLiteral("10000,00"));
    EXPECT_EQ(tareas->TextMatrix(1, 15), QStringLiteral("2"));
    EXPECT_EQ(tareas->TextMatrix(1, 16), QStringLiteral("SUPERVISOR"));
    EXPECT_EQ(tareas->TextMatrix(2, 2), QStringLiteral("00:45"));

    // Other concepts: the 'OC' lines only; the account at the start of the text.
    ASSERT_EQ(otros->Rows(), 4);
    EXPECT_EQ(otros->TextMatrix(1, 0), QStringLiteral("4.1.02.001 Flete a obra Sarandí"));
    EXPECT_EQ(otros->TextMatrix(1, 1), QStringLiteral("10000,00"));
    EXPECT_EQ(otros->TextMatrix(1, 2), QStringLiteral("12100,00"));
    EXPECT_EQ(otros->TextMatrix(1, 3), QStringLiteral("4.1.02.001"));
    EXPECT_EQ(otros->TextMatrix(2, 3), QString());
}

} // namespace
