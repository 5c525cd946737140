// The demo database read and written through the program's ADO layer, in the
// server's dialect, as the reception does.
#include "../common/BaseDePrueba.h"
#include "platform/AdoConnection.h"
#include "platform/AdoRecordset.h"
#include "platform/VB.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own connection cn to the demo database, opened after the base fixture's SetUp
// and closed before its TearDown, so the connection's lifetime sits inside the base fixture's
// setup.
class BaseDemoAdoTest : public BaseDePruebaDemo
{
protected:
    void SetUp() override
    {
        BaseDePruebaDemo::SetUp();
        cn.Open(cadenaConexion());
    }
    void TearDown() override
    {
        // A State of 0 is taken as closed, and only a connection in another state is closed here.
        if (cn.State() != 0)
            cn.Close();
        BaseDePruebaDemo::TearDown();
    }

    // Reads the first column of the first row as an integer, and gives -1 when the statement
    // returns no row at all. That keeps "no row" apart from a count of 0; for example, a COUNT(*)
    // matching five orders gives 5.
    long long Cuenta(const QString& sql)
    {
        AdoRecordset rs = cn.Execute(sql);
        return rs.EOF_() ? -1 : rs.Valor(0).toLongLong();
    }

    // Native error of a statement that must fail.
    int ErrorNativo(const QString& sql)
    {
        try {
            cn.Execute(sql);
        } catch (const ErrVB&) {
            // Gives 0 when the statement runs, the NativeError of the connection's first error
            // when Execute throws ErrVB, and -1 when it throws with no error recorded. For
            // example, a repeated key is expected to give 2627.
            return cn.Errors().Count() > 0 ? cn.Errors().Item(0).NativeError : -1;
        }
        return 0;
    }

    QString InsertIR(const QString& id, int secuencia)
    {
        // Codes are written padded to their column widths ('IR  ', '1   ', 'UN  ', the article to
        // 25 characters). Two calls with the same id and secuencia build the same key.
        return QStringLiteral("INSERT INTO V_MV_STOCK(TC,IdComprobante,IdComplemento,Secuencia,Fecha,IdDeposito,"
                              "IdPosicion,IdArticulo,Descripcion,NroLote,ControladoPor,IdOrigen,NroSerie,IdUnidad,"
                              "Cantidad,IdMotivoStock,Tc_Origen,IdComprobante_Origen) VALUES ('IR  ','%1',1,%2,"
                              "'2026-12-14','1   ','','TORN-001                 ','Tornillo',NULL,'',NULL,NULL,'UN  ',"
                              "100,'IOC ','OC','000100000101X')")
            .arg(id)
            .arg(secuencia);
    }

    AdoConnection cn;
};

TEST_F(BaseDemoAdoTest, OrdenesPendientesEnElDialectoDelServidor)
{
    // Uses the server's own syntax (with(nolock), getDate(), ISNULL); five open orders are
    // expected for deposit '1   '.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM C_MV_CPTE with(nolock) WHERE TC = 'OC' AND FECHA_A_VENCER > getDate() "
                     "AND ISNULL(CERRADA,0) = 0 AND ISNULL(BLOQUEADO,0) = 0 AND ISNULL(FINALIZADO,0) = 0 "
                     "AND IDDEPOSITODESTINO = '1   '"),
              5);
    AdoRecordset rs = cn.Execute(
        "SELECT SUBSTRING(IDCOMPROBANTE,1,4) AS SUCURSAL, SUBSTRING(IDCOMPROBANTE,13,1) AS LETRA , "
        "COUNT(IDCOMPROBANTE) AS CANTIDAD FROM C_MV_CPTE  with(nolock) WHERE TC = 'OC' AND "
        "SUBSTRING(IDCOMPROBANTE,1,4) <> '9990' AND ANULADA = 0 GROUP BY SUBSTRING(IDCOMPROBANTE,1,4), "
        "SUBSTRING(IDCOMPROBANTE,13,1) ORDER BY CANTIDAD");
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_EQ(Cuenta("SELECT TOP 1 COUNT(*) FROM dbo.V_MA_ARTICULOS WHERE IDARTICULO = 'caño-110'"), 1);
}

TEST_F(BaseDemoAdoTest, CodigosFijosVuelvenConSuAncho)
{
    // 'KG' is expected back padded to the column's width of 4 characters.
    AdoRecordset rs = cn.Execute("SELECT IDUNIDAD, DESCRIPCION FROM V_TA_UNIDAD WHERE IDUNIDAD = 'KG'");
    ASSERT_FALSE(rs.EOF_());
    EXPECT_EQ(rs.Valor("IDUNIDAD").toString(), "KG  ");
    EXPECT_EQ(rs.Fields().Item("IDUNIDAD").DefinedSize(), 4);
}

TEST_F(BaseDemoAdoTest, NumeroDeRecepcionRepetidoDaError2627)
{
    // The first insert must succeed; the identical second one must fail as a duplicate key. The
    // control-number insert is expected to collide with a row already in the demo data.
    cn.Execute(InsertIR("000100000002X", 1));
    EXPECT_EQ(ErrorNativo(InsertIR("000100000002X", 1)), 2627);
    EXPECT_EQ(ErrorNativo("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('IR  ','0001','00000001','X')"),
              2627);
}

TEST_F(BaseDemoAdoTest, CodigoDemasiadoLargoDaError8152)
{
    // The five-character code is longer than the column, so the update must fail with native error
    // 8152 and not store a cut-down value.
    EXPECT_EQ(ErrorNativo("UPDATE C_MV_CPTE SET IDDEPOSITORECEPCION = '12345' WHERE TC = 'OC' AND "
                          "IDCOMPROBANTE = '000100000101X'"),
              8152);
}

} // namespace
