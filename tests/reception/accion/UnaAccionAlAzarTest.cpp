// The law of one action at a time, on a storekeeper's session drawn at random on the demo database
// (supplier, depot, F9, ticks, the detail, quantities typed, "Nuevo", "Cancelar", "Ver OC en
// Colector", "Grabar"): run alone, it is the model; run again with what he may start (a key, a
// toolbar word, a button, a tick, a tab, an event whose read answers or fails) at random turns of
// the event loop of its steps, every step ends as the model's, window, rows and boxes. Some sessions
// end by a close at a random turn: the step it came in ends as a stopped or whole one, the program
// ends after it and outside every action, no box names a closed connection, and the session stops.
#include "PruebaUnaAccion.h"

#include "../../common/AzarDePrueba.h"
#include "../../common/NumeroDeError.h"

#include <QCheckBox>
#include <QGroupBox>

#include <iostream>
#include <optional>

namespace {

struct Paso {
    enum class Tipo { Proveedor, Deposito, F9, Tilde, Todas, Detalle, Cantidad, Cancelar, Nuevo, Colector, Grabar };
    Tipo tipo = Tipo::F9;
    QString texto;   // supplier, depot, order id
    int fila = 0;    // grid row of a quantity
    bool si = true;  // "¿Realmente desea abandonar…?"

    QString describe() const
    {
        switch (tipo) {
        case Tipo::Proveedor: return QStringLiteral("proveedor '%1'").arg(texto);
        case Tipo::Deposito: return QStringLiteral("depósito %1").arg(texto);
        case Tipo::F9: return QStringLiteral("F9");
        case Tipo::Tilde: return QStringLiteral("tilde %1").arg(texto);
        case Tipo::Todas: return QStringLiteral("todas");
        case Tipo::Detalle: return QStringLiteral("detalle");
        case Tipo::Cantidad: return QStringLiteral("cantidad fila %1").arg(fila);
        case Tipo::Cancelar: return QStringLiteral("Cancelar (%1)").arg(si ? QStringLiteral("Sí") : QStringLiteral("No"));
        case Tipo::Nuevo: return QStringLiteral("Nuevo");
        case Tipo::Colector: return QStringLiteral("Ver OC en Colector");
        case Tipo::Grabar: return QStringLiteral("Grabar");
        }
        return QString();
    }
};

// What a step left: the window control by control, the rows, its boxes.
struct Foto {
    QStringList estado;
    QString filas;
    QStringList cajas;
};

} // namespace

class UnaAccionAlAzar : public PruebaUnaAccion {
protected:
    // A step the window offers now.
    Paso Dibuja(AzarDePrueba& azar)
    {
        Frm_Velmora& v = *ventana;
        using T = Paso::Tipo;
        const bool enLista = v.SSTab1->currentIndex() == 0;
        for (;;) {
            Paso p;
            p.tipo = T(azar.entre(0, int(T::Grabar)));
            p.si = azar.entre(0, 2) > 0;
            switch (p.tipo) {
            case T::Proveedor: {
                if (!v.FrmEnc->isEnabled())
                    continue;
                const char* proveedores[] = {"PRV001", "PRV001", "PRV002", ""};
                p.texto = QString::fromLatin1(proveedores[azar.entre(0, 3)]);
                return p;
            }
            case T::Deposito:
                if (!v.FrmEnc->isEnabled())
                    continue;
                p.texto = QString::number(azar.entre(1, 2));
                return p;
            case T::F9:
            case T::Colector:
                if (!enLista || !v.cmdCargar->isEnabled())
                    continue;
                return p;
            case T::Tilde:
                if (!enLista || !v.LvwOC->Checkboxes() || v.LvwOC->ListItemsCount() == 0)
                    continue;
                p.texto = v.LvwOC->ListItems(azar.entre(1, v.LvwOC->ListItemsCount()))->SubItems(2);
                return p;
            case T::Todas:
                if (!enLista || v.chkTodos->isHidden() || v.LvwOC->ListItemsCount() == 0)
                    continue;
                return p;
            case T::Detalle:
                if (!enLista || !v.SSTab1->isTabEnabled(1) || v.LvwOC->ListItemsCount() == 0)
                    continue;
                return p;
            case T::Cantidad: {
                if (v.SSTab1->currentIndex() != 1)
                    continue;
                const QList<int> filas = lineasSimples(*v.MSFlexGrid1);
                if (filas.isEmpty())
                    continue;
                p.fila = filas.at(azar.entre(0, int(filas.size()) - 1));
                return p;
            }
            case T::Cancelar:
                if (!v.EnDetalle())
                    continue;
                return p;
            case T::Nuevo:
                if (!v.UtilMir1->NuevoEnabled())
                    continue;
                return p;
            case T::Grabar:
                if (!v.EnDetalle())
                    continue;
                return p;
            }
        }
    }

    // The step, as the storekeeper takes it; the questions it asks answered as it says.
    void Da(const Paso& p)
    {
        using T = Paso::Tipo;
        almacenero->respuestas = {
            {QStringLiteral("¿Realmente desea abandonar la carga de datos?"), p.si ? vb::vbYes : vb::vbNo},
            {QStringLiteral("¿Está seguro que desea Grabar"), vb::vbYes},
            {QStringLiteral("¿Desea Finalizarlas?"), vb::vbNo},
            {QStringLiteral("¿Desea visualizar un reporte"), vb::vbNo},
            {QStringLiteral("Desea Asignar Posiciones"), vb::vbNo},
        };
        switch (p.tipo) {
        case T::Proveedor: proveedor(p.texto); break;
        case T::Deposito:
            escribe("IdDeposito", p.texto);
            enter("IdDeposito");
            break;
        case T::F9: tecla(120); break;
        case T::Tilde:
            if (ListItem* it = item(p.texto))
                it->setChecked(!it->Checked());
            break;
        case T::Todas: ventana->chkTodos->setChecked(!ventana->chkTodos->isChecked()); break;
        case T::Detalle: ventana->SSTab1->setCurrentIndex(1); break;
        case T::Cantidad: tipea(p.fila, QStringLiteral("1")); break;
        case T::Cancelar: barra("CANCELAR"); break;
        case T::Nuevo: barra("NUEVO"); break;
        case T::Colector: emit ventana->CmdColector->clicked(); break;
        case T::Grabar: barra("GRABAR"); break;
        }
        almacenero->respuestas.clear();
    }

    Foto Toma()
    {
        QStringList estado = Estado(*ventana);
        estado.removeIf([](const QString& l) { return l.contains(QLatin1String("qt_scrollarea_")); });
        return {estado, foto(), op->mensajes()};
    }
};

TEST_F(UnaAccionAlAzar, LoQueLlegaAlAzarNoCambiaNingunPasoYElCierreLoEspera)
{
    // Cases: what came in while a step ran.
    AzarDePrueba azar("VELMORA_CASOS_UNA_ACCION", 300);
    const bool muestra = qEnvironmentVariableIsSet("VELMORA_PASOS");
    std::vector<const char*> nombres;
    int llegadas = 0;
    int cierres = 0;
    int sesiones = 0;
    while (llegadas < azar.casos) {
        ++sesiones;
        const quint64 semillaDeLlegadas = azar.motor()();
        const int pasos = azar.entre(4, 10);
        // The model: the session alone, its steps drawn as the window offers them.
        DeNuevo();
        abreEnPantalla();
        ASSERT_FALSE(HasFatalFailure());
        std::vector<Paso> sesion;
        std::vector<Foto> modelo;
        for (int i = 0; i < pasos; ++i) {
            sesion.push_back(Dibuja(azar));
            op->olvida();
            Da(sesion.back());
            ASSERT_FALSE(HasFatalFailure()) << sesion.back().describe().toStdString();
            modelo.push_back(Toma());
        }
        // A quarter of the sessions end by a close at a turn of the loop of a step from a drawn one on.
        const bool conCierre = azar.entre(0, 3) == 0;
        const int pasoDelCierre = azar.entre(0, pasos - 1);

        DeNuevo();
        abreEnPantalla();
        ASSERT_FALSE(HasFatalFailure());
        std::mt19937_64 llega(semillaDeLlegadas);
        const auto tira = [&](int desde, int hasta) { return int(std::uniform_int_distribution<int>(desde, hasta)(llega)); };
        const auto& entradas = Entradas();
        int paso = 0;
        int vuelta = 0;
        bool cerrada = false;
        QStringList llegadasDelPaso;
        op->alProcesarEventos([&] {
            ++vuelta;
            if (cerrada)
                return;
            if (conCierre && paso >= pasoDelCierre && tira(0, 1) == 0) {
                // The close box, Esc or the toolbar's Cerrar.
                const int cual = tira(0, 2);
                const Entrada& e = entradas.at(cual);
                cerrada = e.cierra(*this);
                llegadasDelPaso << QString::fromUtf8(e.nombre);
                // The close's own question, once the step ended, answered Sí.
                if (cerrada)
                    for (OperadorPorPregunta::Respuesta& r : almacenero->respuestas)
                        if (r.pregunta.startsWith(QStringLiteral("¿Realmente desea abandonar")))
                            r.respuesta = vb::vbYes;
                e.hace(*this);
                EXPECT_EQ(finales, 0);
                EXPECT_TRUE(ModGlobal::gDB().gOpenFlag);
                ++cierres;
                ++llegadas;
                return;
            }
            if (tira(0, 2) != 0)
                return;
            const Entrada& e = entradas.at(tira(3, int(entradas.size()) - 1));
            llegadasDelPaso << QString::fromUtf8(e.nombre);
            e.hace(*this);
            ++llegadas;
        });
        for (paso = 0; paso < pasos && !cerrada; ++paso) {
            const Paso& p = sesion.at(paso);
            op->olvida();
            llegadasDelPaso.clear();
            vuelta = 0;
            finEnAccion = false;
            Da(p);
            const Foto f = Toma();
            const Foto& m = modelo.at(paso);
            const std::string donde = QStringLiteral("sesión %1, paso %2: %3, llegadas: %4")
                                          .arg(sesiones)
                                          .arg(paso + 1)
                                          .arg(p.describe(), llegadasDelPaso.join(QStringLiteral(", ")))
                                          .toStdString();
            if (muestra)
                std::cout << "  " << donde << "\n";
            for (const QString& c : f.cajas)
                EXPECT_FALSE(NombraElError(c, 3709) || c.contains(QStringLiteral("cerrad"), Qt::CaseInsensitive))
                    << donde << ": " << c.toStdString();
            EXPECT_FALSE(finEnAccion) << donde;
            if (cerrada) {
                // Stopped where "Detener" would have left it, or whole; then the program's end.
                EXPECT_EQ(finales, 1) << donde;
                for (const QString& c : f.cajas)
                    EXPECT_TRUE(m.cajas.contains(c) || c == QStringLiteral("¿Realmente desea abandonar la carga de datos?"))
                        << donde << ": " << c.toStdString();
                break;
            }
            EXPECT_EQ(finales, 0) << donde;
            EXPECT_EQ(f.cajas.join(QStringLiteral(" / ")).toStdString(), m.cajas.join(QStringLiteral(" / ")).toStdString())
                << donde;
            EXPECT_EQ(f.estado, m.estado) << donde << "\n" << Diferencias(m.estado, f.estado);
            EXPECT_EQ(f.filas.toStdString(), m.filas.toStdString()) << donde;
            if (HasFailure()) {
                std::cout << "  repetir con VELMORA_SEMILLA=" << azar.semilla << "\n";
                return;
            }
        }
        op->alProcesarEventos(nullptr);
    }
    std::cout << "  " << sesiones << " sesiones, " << llegadas << " llegadas (" << cierres << " cierres)\n";
}
