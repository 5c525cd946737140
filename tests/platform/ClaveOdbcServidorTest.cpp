// A password written into a connection text as AdoConnection::ValorDeTexto
// writes it reaches a real ODBC server whole, whatever ";", braces, quotes or
// blanks it holds. The test command starts the server and names it in
// VELMORA_PRUEBA_ODBC; without it these tests are skipped.
#include <gtest/gtest.h>

#include "platform/AdoConnection.h"
#include "platform/ErrVB.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kUsuario = QStringLiteral("velmora_clave");

class ClaveOdbcServidor : public ::testing::Test {
protected:
    void SetUp() override
    {
        mTexto = qEnvironmentVariable("VELMORA_PRUEBA_ODBC");
        if (mTexto.isEmpty())
            GTEST_SKIP() << "sin servidor ODBC de prueba (scripts/test.sh lo inicia)";
        ASSERT_TRUE(mTexto.contains(QStringLiteral("UID=root;")));
        // The account is made past the data layer: its statements are the server's own, not T-SQL.
        mAdmin = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("clave_admin"));
        QString admin = mTexto;
        while (admin.endsWith(QLatin1Char(';')))   // the driver refuses a closing ";"
            admin.chop(1);
        mAdmin.setDatabaseName(admin);
        ASSERT_TRUE(mAdmin.open()) << mAdmin.lastError().text().toStdString();
    }
    void TearDown() override
    {
        if (mAdmin.isOpen())
            QSqlQuery(mAdmin).exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(kUsuario));
        mAdmin = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("clave_admin"));
    }

    void cuentaCon(const QString& clave)
    {
        QString literal = clave;
        literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("''"));
        QSqlQuery q(mAdmin);
        q.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(kUsuario));
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY '%2'").arg(kUsuario, literal)))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("GRANT USAGE, SELECT ON prueba.* TO '%1'@'localhost'").arg(kUsuario)))
            << q.lastError().text().toStdString();
    }

    // The server's text with the account's user and password in place of root's.
    QString texto(const QString& clave) const
    {
        return QString(mTexto).replace(QStringLiteral("UID=root;"), QStringLiteral("UID=%1;PWD=%2;")
                                                                       .arg(kUsuario, AdoConnection::ValorDeTexto(clave)));
    }

    QString mTexto;
    QSqlDatabase mAdmin;
};

TEST_F(ClaveOdbcServidor, LaClaveLlegaEntera)
{
    // (Blanks around a password are not tried: this driver trims even a braced value.)
    const char* claves[] = {"ab;Clave2Secreta", "ab}Clave3Secreta", "{ab}", "a;b}}c{d=e", "con blancos; dentro",
                            "\"comillas", "'x;y'", "simple"};
    for (const char* c : claves) {
        const QString clave = QString::fromUtf8(c);
        cuentaCon(clave);
        if (HasFatalFailure())
            return;
        AdoConnection cn;
        try {
            cn.Open(texto(clave));
        } catch (const ErrVB& e) {
            ADD_FAILURE() << c << ": " << e.Description.toStdString();
        }
        EXPECT_EQ(cn.State(), ado::adStateOpen) << c;
        if (cn.State() == ado::adStateOpen)
            cn.Close();
        // A password cut short or changed is refused: the server does check it.
        AdoConnection corta;
        EXPECT_THROW(corta.Open(texto(clave.left(clave.size() - 1))), ErrVB) << c;
    }
}

} // namespace
