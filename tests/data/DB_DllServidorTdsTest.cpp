// The data class on a SQL Server connection, through FreeTDS, against the scripted TDS
// listener the test command starts: a session the server closed while the program waited
// (a restart, a failover, a killed session) is a lost connection at the next read's first
// failure. The class reconnects at once and shows one box, whose Retry reads on the
// restored connection.
#include "BaseDll.h"

#include "../common/ServidorTdsPrueba.h"

#include "platform/VB.h"

#include <gtest/gtest.h>

namespace {

class DllServidorTds : public BaseDll {
protected:
    void SetUp() override
    {
        if (!ServidorTdsPrueba::Disponible())
            GTEST_SKIP() << "sin escucha TDS de prueba (scripts/test.sh lo inicia)";
        BaseDll::SetUp();
    }
};

TEST_F(DllServidorTds, UnaSesionCerradaPorElServidorReconectaYLeeTrasReintentar)
{
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [
        {"si": "^SELECT ID FROM T", "columnas": [["ID", "int"]], "filas": [[1], [2]]}]})j"));
    DB_Dll servidor;
    servidor.gServidor = tds.Servidor();
    servidor.gDBName = tds.Base();
    servidor.gUsuario = QStringLiteral("prueba");
    servidor.gUserPassWord = QStringLiteral("clave-de-prueba");
    servidor.OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(servidor.gOpenFlag);
    servidor.gCnn.setCommandTimeout(30);
    ASSERT_TRUE(tds.CierraSesiones());

    op->respondeMsgBox(vb::vbRetry);
    AdoRecordset rs;
    servidor.AbrirRecordset(QStringLiteral("SELECT ID FROM T"), rs);

    ASSERT_EQ(op->llamadas().size(), 1) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    const auto& caja = op->llamadas().first();
    EXPECT_EQ(caja.texto.toStdString(), "Ha ocurrido el Siguiente Error (-2147467259) Se perdió la comunicación con "
                                         "el servidor. (Unknown error)");
    EXPECT_TRUE(caja.titulo.contains(QLatin1String("AbrirRecordset"))) << caja.titulo.toStdString();
    EXPECT_EQ(terminaciones, 0);
    EXPECT_TRUE(servidor.gOpenFlag);
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 2);
    // Reconnected before the box: the read that Retry ran went to the new session, once.
    EXPECT_EQ(tds.Ingresos(), 2);
    EXPECT_EQ(tds.Lotes(), QStringList{QStringLiteral("SELECT ID FROM T")});
    servidor.CierraRecordset(rs);
}

} // namespace
