// The program's own kinds of statements, as it writes them for the server, run on the
// embedded database through the ADO stand-in.
#include "../common/BaseDePrueba.h"
#include "platform/AdoConnection.h"
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from the demo database the base fixture prepares. SetUp runs the base set-up
// first and only then opens cn with cadenaConexion(), so every test body begins with an open
// connection.
class AdoSentenciasDelPrograma : public BaseDePruebaDemo {
protected:
    void SetUp() override
    {
        BaseDePruebaDemo::SetUp();
        cn.Open(cadenaConexion());
    }

    // The recordset is opened forward-only and read-only, so these tests only read through it. The
    // first test expects a statement the database rejects to come out of here as a thrown ErrVB,
    // not as a closed recordset.
    AdoRecordset consulta(const QString& sql)
    {
        AdoRecordset rs;
        rs.Open(sql, cn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        return rs;
    }

    AdoConnection cn;
};

TEST_F(AdoSentenciasDelPrograma, ConsultasDeLecturaSeEjecutan)
{
    // Each statement is written in the server's dialect: with(nolock) hints, SUBSTRING, ISNULL,
    // getDate(), TOP 100 PERCENT, ltrim/rtrim and a dbo. prefix. The test only asks that each one
    // opens, not that it returns particular rows.
    const char* consultas[] = {
        "SELECT SUBSTRING(IDCOMPROBANTE,1,4) AS SUCURSAL, SUBSTRING(IDCOMPROBANTE,13,1) AS LETRA , "
        "COUNT(IDCOMPROBANTE) AS CANTIDAD FROM C_MV_CPTE  with(nolock) WHERE TC = 'OC' AND "
        "SUBSTRING(IDCOMPROBANTE,1,4) <> '9990' AND ANULADA = 0 GROUP BY SUBSTRING(IDCOMPROBANTE,1,4), "
        "SUBSTRING(IDCOMPROBANTE,13,1) ORDER BY CANTIDAD",
        "SELECT  IDARTICULO, DESCRIPCION, IDUNIDAD, IDCOMPROBANTE, SUM(ISNULL(CANTIDAD,0)) AS CANTIDAD, "
        "SUM(ISNULL(RECEPCIONADO,0)) AS RECEPCIONADO FROM C_MV_CPTEINSUMOS  with(nolock) WHERE TC = 'OC' AND "
        "IDCOMPROBANTE = '00010000001A' GROUP BY IDARTICULO, DESCRIPCION, IDUNIDAD, IDCOMPROBANTE",
        "SELECT MAX(NroLote) AS Maximo From v_mv_stock WHERE (SUBSTRING(NroLote, 1, 1) = ' ') ",
        "select  getDate() as fecha",
        "select  top 1 * from AUX_ERR  with(nolock) ",
        "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE "
        "CODIGOBARRADUN = '7790001'",
        "SELECT     TOP 100 PERCENT IdFamilia, Descripcion FROM @Admin_V_TA_FAMILIAS a ORDER BY IdFamilia",
        "select * from stk_despachos where ltrim(rtrim(NroLote)) = 'L1'",
        "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE IDARTICULO <> '' and substring(ltrim(idarticulo),1,1)<>'0'",
        "SELECT TOP 1 * FROM dbo.V_TA_CPTE WITH (NOLOCK) WHERE CODIGO = 'ir'",
    };
    for (const char* c : consultas) {
        QString sql = QString::fromUtf8(c);
        // Dropping "@Admin_" leaves the seventh statement reading V_TA_FAMILIAS under its plain
        // name.
        sql.replace(QStringLiteral("@Admin_"), QString());
        // Each statement has its own try, so a rejected one is reported with its SQL and the error
        // description, and the rest still run.
        try {
            AdoRecordset rs = consulta(sql);
            EXPECT_EQ(rs.State(), ado::adStateOpen) << c;
        } catch (const ErrVB& e) {
            ADD_FAILURE() << c << "\n -> " << e.Description.toStdString();
        }
    }
}

TEST_F(AdoSentenciasDelPrograma, ElCierreDeUnaOrdenYLaFechaDeRecepcion)
{
    long long n = 0;
    // TC is stored with two trailing blanks. The WHERE TC = 'OC' clauses below must still match
    // it, and the last check confirms the padding is kept.
    cn.Execute(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, COMENTARIOS) VALUES ('OC  ', '0001000000991', 'Pedido')"), n);
    // The comment is trimmed, cut to 80 characters and tagged. "Pedido" becomes "Pedido ** SIN
    // RECEPCION". Afterwards n holds the number of rows touched, which must be exactly the one
    // inserted.
    cn.Execute(QStringLiteral("UPDATE C_MV_CPTE SET CERRADA = 1, COMENTARIOS = rtrim(ltrim(substring(COMENTARIOS,1,80))) "
                              "+ ' ** SIN RECEPCION' WHERE TC = 'OC' AND IDCOMPROBANTE = '0001000000991'"),
               n);
    EXPECT_EQ(n, 1);
    // The date is set only when fecharecepcion is still null. The column names are written in a
    // different case from the check below, so the if exists ... UPDATE form and case-insensitive
    // names are both exercised.
    cn.Execute(QStringLiteral("if exists(select * from c_mv_cpte  with(nolock)  where TC='OC' and "
                              "IDCOMPROBANTE='0001000000991' and fecharecepcion is null)  UPDATE c_mv_cpte set "
                              "FechaRecepcion='2026-12-01 00:00:00' where TC='OC' and IDCOMPROBANTE='0001000000991'"),
               n);
    // The lowercase 'oc' must still find the padded 'OC  ' row.
    AdoRecordset rs = consulta(QStringLiteral("SELECT * FROM C_MV_CPTE WHERE TC = 'oc' AND IDCOMPROBANTE = '0001000000991'"));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs["COMENTARIOS"].toString(), QStringLiteral("Pedido ** SIN RECEPCION"));
    EXPECT_EQ(rs["CERRADA"].toInt(), 1);
    EXPECT_EQ(rs["FECHARECEPCION"].toDateTime().date(), QDate(2026, 12, 1));
    EXPECT_EQ(rs["TC"].toString(), QStringLiteral("OC  "));
}

TEST_F(AdoSentenciasDelPrograma, LasTablasDelCatalogoSeEncuentranSinImportarMayusculas)
{
    // The table catalog is walked to the end. Names are trimmed and compared ignoring case, so
    // TA_USUARIOS or a blank-padded name still counts.
    AdoRecordset t = cn.OpenSchema(ado::adSchemaTables);
    bool usuarios = false;
    while (!t.EOF_()) {
        if (t["TABLE_NAME"].toString().trimmed().compare(QStringLiteral("ta_usuarios"), Qt::CaseInsensitive) == 0)
            usuarios = true;
        t.MoveNext();
    }
    EXPECT_TRUE(usuarios);
    // The restriction list follows the usual column-schema order. The two null entries leave
    // catalog and schema open, and the third asks for columns of the table by its lowercase name.
    AdoRecordset c = cn.OpenSchema(ado::adSchemaColumns, {QVariant(), QVariant(), QStringLiteral("ta_usuarios")});
    EXPECT_GT(c.RecordCount(), 0);
}

} // namespace
