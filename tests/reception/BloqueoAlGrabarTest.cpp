// "Grabar" while another program takes the embedded database right before each statement of the
// action (its checks, the save from the "Sí" on, the number read after the COMMIT): a read left
// at the lock box is never a value. The save ends there with nothing stored, or stores what a
// full reading gives; one box for the action, logged, never a raw code.
#include "PruebaVentana.h"

#include "../common/AzarDePrueba.h"
#include "../common/BloqueoEnSentencia.h"
#include "platform/Despacho.h"

#include <QDir>
#include <iostream>
#include <QFile>

namespace {

enum class Contesta {
    Cancelar,        // the first lock box answered Cancelar
    HastaElTope,     // Reintentar at every box: the bound's last box ends it
    Libera,          // Reintentar, and the other program lets go at that answer
};

const char* nombre(Contesta r)
{
    switch (r) {
    case Contesta::Cancelar: return "Cancelar";
    case Contesta::HastaElTope: return "Reintentar hasta el tope";
    case Contesta::Libera: return "Reintentar y el otro programa la libera";
    }
    return "";
}

// The storekeeper: Sí to save, No to the offers after it; the lock's box as the case says.
class Almacenero : public OperadorPorPregunta {
public:
    Contesta respuesta = Contesta::Cancelar;
    BloqueoEnSentencia* bloqueo = nullptr;
    int cajasDeBloqueo = 0;
    int MsgBox(const QString& mensaje, int estilo, const QString& titulo) override
    {
        respuestas = {
            {QStringLiteral("¿Está seguro que desea Grabar"), vb::vbYes},
            {QStringLiteral("¿Desea Finalizarlas?"), vb::vbNo},
            {QStringLiteral("¿Desea visualizar un reporte"), vb::vbNo},
            {QStringLiteral("Desea Asignar Posiciones"), vb::vbNo},
        };
        if (mensaje.contains(QStringLiteral("otro programa lo tiene bloqueado"))) {
            ++cajasDeBloqueo;
            if (respuesta == Contesta::Cancelar) {
                respondeMsgBox(vb::vbCancel);
            } else {
                if (respuesta == Contesta::Libera && bloqueo)
                    bloqueo->libera();
                respondeMsgBox(vb::vbRetry);
            }
        }
        return OperadorPorPregunta::MsgBox(mensaje, estilo, titulo);
    }
};

// What the storekeeper is asked or told on a save that goes well.
bool EsDelGuion(const QString& m)
{
    for (const char* t : {"¿Está seguro que desea Grabar", "¿Desea Finalizarlas?", "¿Desea visualizar un reporte", "Desea Asignar Posiciones",
                          "El numero asignado es"})
        if (m.contains(QString::fromUtf8(t)))
            return true;
    return false;
}

} // namespace

class BloqueoAlGrabar : public PruebaVentana {
protected:
    void SetUp() override
    {
        PruebaVentana::SetUp();
        if (HasFatalFailure())
            return;
        // The journal entry is part of the save: a setting read as "not SI" would drop it.
        configura(QStringLiteral("AsientosXStock"), QStringLiteral("SI"));
        auto propio = std::make_unique<Almacenero>();
        alm = propio.get();
        mAnterior = Operador::instala(std::move(propio));
        op = alm;
    }
    void TearDown() override
    {
        ventana.reset();
        if (mAnterior)
            Operador::instala(std::move(mAnterior));
        alm = nullptr;
        PruebaVentana::TearDown();
    }
    void barra(const char* palabra)
    {
        QString tag = QString::fromLatin1(palabra);
        Despacho::Evento([&] { ventana->UtilMir1_click(tag); });
    }
    // The window opened, PRV001 and depot 1, F9, the order ticked, its detail open, 1 of TORN-001 typed.
    void cargaYTipea()
    {
        abre();
        ModGlobal::gDB().gCnn.setCommandTimeout(1);
        proveedor(QStringLiteral("PRV001"));
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        tecla(120);
        ListItem* it = item(QStringLiteral("000100000101X"));
        ASSERT_NE(it, nullptr);
        it->setChecked(true);
        ventana->SSTab1->setCurrentIndex(1);
        ASSERT_GT(fila(QStringLiteral("TORN-001")), 0);
        tipea(QStringLiteral("TORN-001"), QStringLiteral("1"));
        ASSERT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    }
    int lineasDelRegistro()
    {
        QFile f(QDir(carpeta()).filePath(QStringLiteral("DVERR.LOG")));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return int(f.readAll().count("Rutina:"));
    }
    int informes()
    {
        return valor(QStringLiteral("SELECT COUNT(DISTINCT IdComprobante) FROM V_MV_STOCK WHERE TC = 'IR'")).toInt();
    }
    // What a report stored from a failed read would leave: stock rows without the setting's IVA, a
    // report without its journal entry. Counted over every report; the demo's own are the base.
    int informesConFaltas()
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' AND IFNULL(IVARI, 0) <> 21")).toInt()
            + valor(QStringLiteral("SELECT COUNT(DISTINCT s.IdComprobante) FROM V_MV_STOCK s WHERE s.TC = 'IR' AND "
                                   "NOT EXISTS (SELECT 1 FROM MV_ASIENTOS a WHERE rtrim(a.TC) = rtrim(s.TC) AND "
                                   "a.SUCURSAL || a.NUMERO || a.LETRA = s.IdComprobante)"))
                  .toInt();
    }

    // Grabar with the lock taken before the program's k-th statement from the press on (0: never),
    // answered as `r` says. Gives the statements counted.
    int grabaConBloqueo(int k, Contesta r)
    {
        const std::string donde = std::string(nombre(r)) + ", sentencia " + std::to_string(k);
        SCOPED_TRACE(donde);
        TearDown();
        SetUp();
        cargaYTipea();
        if (HasFatalFailure())
            return 0;
        const int antes = informes();
        const int faltas = informesConFaltas();
        const int registro = lineasDelRegistro();
        op->olvida();
        alm->respuesta = r;
        alm->cajasDeBloqueo = 0;
        int contadas = 0;
        bool tomado = false;
        QString sentencia;
        {
            BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), k);
            alm->bloqueo = &bloqueo;
            barra("GRABAR");
            alm->bloqueo = nullptr;
            contadas = bloqueo.sentencias();
            if (k == 0 && qEnvironmentVariableIsSet("VELMORA_SENTENCIAS"))
                for (int i = 0; i < bloqueo.textos().size(); ++i)
                    std::cout << i + 1 << ": " << bloqueo.textos()[i].left(150).toStdString() << "\n";
            tomado = bloqueo.tomado();
            sentencia = bloqueo.sentenciaBloqueada();
        }
        const QStringList mensajes = op->mensajes();
        const std::string todos = sentencia.left(120).toStdString() + " // "
            + mensajes.join(QStringLiteral(" / ")).left(1500).toStdString();
        const int despues = informes();
        EXPECT_LE(despues, antes + 1) << todos;
        EXPECT_EQ(informesConFaltas(), faltas) << todos;
        int otras = 0;
        for (const QString& m : mensajes) {
            EXPECT_FALSE(m.contains(QStringLiteral("-2147467259"))) << todos;
            if (!m.contains(QStringLiteral("otro programa lo tiene bloqueado")) && !EsDelGuion(m))
                ++otras;
        }
        for (const auto& llamada : op->llamadasDe(OperadorGuionado::Tipo::MsgBox))
            EXPECT_FALSE(llamada.titulo.contains(QStringLiteral("Obtener_Nro"))) << todos;
        EXPECT_EQ(otras, 0) << todos;
        if (!tomado) {
            EXPECT_EQ(despues, antes + 1) << todos;
            return contadas;
        }
        const int esperadas = r == Contesta::HastaElTope ? DB_Dll::ReintentosDeBloqueo : 1;
        EXPECT_EQ(alm->cajasDeBloqueo, esperadas) << todos;
        EXPECT_EQ(lineasDelRegistro() - registro, esperadas) << todos;
        if (r == Contesta::Libera)
            EXPECT_EQ(despues, antes + 1) << todos;
        if (despues == antes && !HasFailure()) {
            // Nothing stored: the detail is still there to save, and a second Grabar stores it once.
            op->olvida();
            barra("GRABAR");
            EXPECT_EQ(informes(), antes + 1) << todos << " // " << op->mensajes().join(QStringLiteral(" / ")).toStdString();
            EXPECT_EQ(informesConFaltas(), faltas) << todos;
        }
        return contadas;
    }

    Almacenero* alm = nullptr;

private:
    std::unique_ptr<Operador> mAnterior;
};

// Every statement of the action, for each answer. The default run takes a sample of them;
// VELMORA_BLOQUEO_TODAS=1 takes them all.
TEST_F(BloqueoAlGrabar, UnaLecturaDejadaEnElBloqueoNuncaSeGrabaComoValor)
{
    const int total = grabaConBloqueo(0, Contesta::Cancelar);
    ASSERT_GT(total, 10);
    const bool todas = qEnvironmentVariableIntValue("VELMORA_BLOQUEO_TODAS") == 1;
    AzarDePrueba azar("VELMORA_CASOS_BLOQUEO_GRABAR", 12);
    for (Contesta r : {Contesta::Cancelar, Contesta::HastaElTope, Contesta::Libera}) {
        QList<int> ks;
        if (todas) {
            for (int k = 1; k <= total + 1; ++k)
                ks << k;
        } else {
            ks << 1 << total;
            for (int i = 0; i < azar.casos; ++i)
                ks << azar.entre(1, total);
        }
        int fallidas = 0;
        for (int k : ks) {
            const bool antes = HasFailure();
            grabaConBloqueo(k, r);
            if (!antes && HasFailure() && ++fallidas >= 5)
                return;
        }
    }
}
