// The main embedded database locked by another program while the storekeeper
// works (a lookup of the supplier, F5): it is told as a lock, with Reintentar
// and Cancelar, never as a lost connection that offers to end the program.
#include "PruebaVentana.h"

#include "../common/PruebaConBloqueo.h"

#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/BaseEmbebida.h"
#include "posting/ConsultaCampo.h"
#include "platform/Despacho.h"

#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Answers the lock's box: Reintentar the first `reintentos` times (the other
// program lets the database go before the last of them when `libera`), then Cancelar.
class OperadorQueReintenta : public OperadorGuionado {
public:
    int reintentos = 0;
    std::function<void()> alUltimoReintento;
    int cajasDeBloqueo = 0;
    int MsgBox(const QString& mensaje, int estilo, const QString& titulo) override
    {
        if (mensaje.contains(QStringLiteral("otro programa lo tiene bloqueado"))) {
            ++cajasDeBloqueo;
            if (cajasDeBloqueo <= reintentos) {
                if (cajasDeBloqueo == reintentos && alUltimoReintento)
                    alUltimoReintento();
                respondeMsgBox(vb::vbRetry);
            } else {
                respondeMsgBox(vb::vbCancel);
            }
        }
        return OperadorGuionado::MsgBox(mensaje, estilo, titulo);
    }
};

class BloqueoDuranteElTrabajo : public PruebaConBloqueo<PruebaVentana, OperadorQueReintenta> {
protected:
    void TearDown() override
    {
        ConsultaCampo::Busqueda = nullptr;
        if (mOtro.isValid()) {
            QSqlQuery(mOtro).exec(QStringLiteral("ROLLBACK"));
            mOtro = QSqlDatabase();
        }
        BaseEmbebida::Cierra(QStringLiteral("otro_programa"));
        PruebaConBloqueo::TearDown();
    }
    // Another program holds the database: BEGIN EXCLUSIVE on a connection of its own.
    void bloquea()
    {
        mOtro = BaseEmbebida::Abre(rutaBase(), QStringLiteral("otro_programa"));
        QSqlQuery q(mOtro);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE"))) << q.lastError().text().toStdString();
    }
    void libera() { QSqlQuery(mOtro).exec(QStringLiteral("COMMIT")); }
    // A fresh window with PRV001 and depot 1 taken, then the other program holds the database.
    // Counts the lookup lists that open in `listas` (each closed without a choice). Null on a failure.
    Frm_Velmora* abreYBloquea(int& listas)
    {
        TearDown();
        SetUp();
        if (HasFatalFailure())
            return nullptr;
        Frm_Velmora& v = abre();
        Lib_ClsCons3::Instala();
        proveedor(QStringLiteral("PRV001"));
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        // A short wait for the lock: the box comes after it.
        ModGlobal::gDB().gCnn.setCommandTimeout(1);
        op->registraModal(QStringLiteral("Lib_FrmCons3"), [&listas](QDialog& d) {
            ++listas;
            static_cast<Lib_FrmCons3&>(d).CmdCancelar_Click();
            return d.result();
        });
        bloquea();
        if (HasFatalFailure())
            return nullptr;
        return &v;
    }
    QSqlDatabase mOtro;
};

} // namespace

TEST_F(BloqueoDuranteElTrabajo, LaConsultaDelProveedorDiceBloqueoYNoOfreceCerrar)
{
    struct Caso {
        const char* nombre;
        int reintentos;
        bool libera;       // the other program lets go before the last Reintentar
        int cajas;         // lock boxes shown
        int listas;        // lookup lists opened
    };
    const Caso casos[] = {
        // F5 reads the lookup's setting, then its list: one Cancelar (or the bound) ends the whole
        // lookup, never a second box for the read that follows.
        {"Cancelar", 0, false, 1, 0},
        {"Reintentar sigue bloqueada, luego Cancelar", 2, false, 3, 0},
        {"Reintentar hasta el tope", 100, false, DB_Dll::ReintentosDeBloqueo, 0},
        {"Reintentar cuando el otro programa la libera", 2, true, 2, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        int listas = 0;
        Frm_Velmora* abierta = abreYBloquea(listas);
        if (!abierta)
            return;
        Frm_Velmora& v = *abierta;
        alm->reintentos = c.reintentos;
        if (c.libera)
            alm->alUltimoReintento = [this] { libera(); };
        op->olvida();
        v.TxtFields_MouseDown(caja("Cuenta")->Index(), 1, 0, 0, 0);
        int f5 = 116;
        int s = 0;
        Despacho::Evento([&] { v.Form_KeyDown(f5, s); });
        const QStringList mensajes = op->mensajes();
        QStringList conTitulos;
        for (const auto& llamada : op->llamadasDe(OperadorGuionado::Tipo::MsgBox))
            conTitulos << llamada.titulo + QStringLiteral(": ") + llamada.texto.left(90);
        const std::string todos = conTitulos.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(alm->cajasDeBloqueo, c.cajas) << todos;
        EXPECT_EQ(mensajes.size(), c.cajas) << todos;
        EXPECT_EQ(listas, c.listas) << todos;
        EXPECT_EQ(finales, 0);
        const auto llamadas = op->llamadasDe(OperadorGuionado::Tipo::MsgBox);
        for (qsizetype i = 0; i < llamadas.size(); ++i) {
            const auto& llamada = llamadas[i];
            EXPECT_FALSE(llamada.texto.contains(QStringLiteral("Se perdio la conexion"))) << todos;
            // The last box of the bound leaves only Aceptar: the read is not offered again.
            EXPECT_EQ(llamada.estilo & 0xF,
                      (i + 1) % DB_Dll::ReintentosDeBloqueo == 0 ? vb::vbOKOnly : vb::vbRetryCancel)
                << todos;
            EXPECT_TRUE(llamada.texto.contains(QStringLiteral("otro programa lo tiene bloqueado"))) << todos;
        }
        EXPECT_EQ(caja("Cuenta")->Text(), QStringLiteral("PRV001"));
        EXPECT_EQ(v.lblProv->text(), QStringLiteral("Bulonera Quilmes S.R.L."));
    }
}

// The other keys a storekeeper starts an action with on the header: each read the action makes
// after a Cancelar would ask again; one Cancelar ends the action, one box, no box after it.
TEST_F(BloqueoDuranteElTrabajo, UnaTeclaDelEncabezadoCanceladaMuestraUnaSolaCaja)
{
    struct Caso {
        const char* nombre;
        const char* campo;  // the box the key is pressed on (null: the window's key)
        int tecla;          // 13 Enter, 116 F5, 120 F9
    };
    const Caso casos[] = {
        {"Enter en el proveedor", "Cuenta", 13},
        {"Enter en el depósito", "IdDeposito", 13},
        {"F5 en el depósito", "IdDeposito", 116},
        {"F9", nullptr, 120},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        int listas = 0;
        Frm_Velmora* abierta = abreYBloquea(listas);
        if (!abierta)
            return;
        Frm_Velmora& v = *abierta;
        op->olvida();
        if (c.campo && c.tecla == 116) {
            v.TxtFields_MouseDown(caja(c.campo)->Index(), 1, 0, 0, 0);
            tecla(116);
        } else if (c.campo) {
            enter(c.campo);
        } else {
            tecla(c.tecla);
        }
        QStringList conTitulos;
        for (const auto& llamada : op->llamadasDe(OperadorGuionado::Tipo::MsgBox))
            conTitulos << llamada.titulo + QStringLiteral(": ") + llamada.texto.left(90);
        const std::string todos = conTitulos.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(alm->cajasDeBloqueo, 1) << todos;
        EXPECT_EQ(op->mensajes().size(), 1) << todos;
        EXPECT_EQ(listas, 0) << todos;
        EXPECT_EQ(finales, 0);
        EXPECT_EQ(caja("Cuenta")->Text(), QStringLiteral("PRV001"));
        EXPECT_EQ(v.lblProv->text(), c.campo && QByteArray(c.campo) == "Cuenta" && c.tecla == 13
                                         ? QStringLiteral("...")
                                         : QStringLiteral("Bulonera Quilmes S.R.L."));
    }
}
