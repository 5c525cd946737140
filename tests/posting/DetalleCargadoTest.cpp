// What the detail grids hold and whether a save may post it: only the lines
// loaded for the orders ticked now (or placed by a collector import), and
// never twice.
#include "posting/DetalleCargado.h"

#include <gtest/gtest.h>

#include <functional>

using M = DetalleCargado::Motivo;

// Applies each history of loads, empties, saves and uncertain saves to a fresh DetalleCargado,
// then checks the reason NoSeGraba gives for the ticked list and the view flag.
TEST(DetalleCargado, SoloLoCargadoParaLasOrdenesMarcadasAhora)
{
    const QStringList dos{QStringLiteral("000100000101X"), QStringLiteral("000100000102X")};
    // nombre labels the trace and historia is run on the object; marcadas and viendo are passed to
    // NoSeGraba.
    struct Caso {
        const char* nombre;
        std::function<void(DetalleCargado&)> historia;
        QStringList marcadas;
        bool viendo;
        M esperado;
    };
    // Ticked orders match the loaded ones whatever their order, case and surrounding blanks. Any
    // other set, including an empty one, gives OtrasOrdenes. A collector import posts with nothing
    // ticked.
    const Caso casos[] = {
        {"nada cargado", [](DetalleCargado&) {}, dos, false, M::SinOrdenes},
        {"las dos cargadas y marcadas", [&](DetalleCargado& d) { d.CargaOrdenes(dos); }, dos, false, M::Ninguno},
        {"marcadas en otro orden, otras mayúsculas y blancos",
         [&](DetalleCargado& d) { d.CargaOrdenes(dos); },
         {QStringLiteral(" 000100000102x"), QStringLiteral("000100000101X ")}, false, M::Ninguno},
        {"una desmarcada después", [&](DetalleCargado& d) { d.CargaOrdenes(dos); },
         {QStringLiteral("000100000101X")}, false, M::OtrasOrdenes},
        {"otra marcada después", [&](DetalleCargado& d) { d.CargaOrdenes({dos[0]}); }, dos, false, M::OtrasOrdenes},
        {"ninguna marcada ya", [&](DetalleCargado& d) { d.CargaOrdenes(dos); }, {}, false, M::OtrasOrdenes},
        {"grillas vueltas a formatear", [&](DetalleCargado& d) { d.CargaOrdenes(dos); d.Vacia(); }, dos, false,
         M::SinOrdenes},
        {"importado de la colectora, nada marcado", [](DetalleCargado& d) { d.CargaColectora(); }, {}, false,
         M::Ninguno},
        {"grabado", [&](DetalleCargado& d) { d.CargaOrdenes(dos); d.Graba(QStringLiteral("000100000002X")); }, dos,
         false, M::Grabado},
        {"importado y grabado", [](DetalleCargado& d) { d.CargaColectora(); d.Graba(QStringLiteral("000100000002X")); },
         {}, false, M::Grabado},
        {"grabado y cargado otra vez", [&](DetalleCargado& d) {
             d.CargaOrdenes(dos);
             d.Graba(QStringLiteral("000100000002X"));
             // A fresh load after a save clears Grabado, so the new detail may be posted.
             d.CargaOrdenes(dos);
         },
         dos, false, M::Ninguno},
        {"grabado sin saberse si quedó", [&](DetalleCargado& d) { d.CargaOrdenes(dos); d.Retiene(QStringLiteral("000100000002X")); },
         dos, false, M::Incierto},
        {"importado y grabado sin saberse", [](DetalleCargado& d) { d.CargaColectora(); d.Retiene(QStringLiteral("000100000002X")); },
         {}, false, M::Incierto},
        {"incierto y cargado otra vez", [&](DetalleCargado& d) {
             d.CargaOrdenes(dos);
             d.Retiene(QStringLiteral("000100000002X"));
             // Retiene records a save whose outcome is unknown (Incierto). A fresh load clears it
             // just as it clears Grabado.
             d.CargaOrdenes(dos);
         },
         dos, false, M::Ninguno},
        {"incierto y grillas vueltas a formatear", [&](DetalleCargado& d) {
             d.CargaOrdenes(dos);
             d.Retiene(QStringLiteral("000100000002X"));
             // Vacia after Retiene drops the uncertainty too: with nothing loaded the reason
             // becomes SinOrdenes.
             d.Vacia();
         },
         dos, false, M::SinOrdenes},
        {"un informe a la vista", [&](DetalleCargado& d) { d.CargaOrdenes(dos); }, dos, true, M::Grabado},
        {"un informe a la vista sin detalle", [](DetalleCargado&) {}, {}, true, M::Grabado},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        DetalleCargado d;
        c.historia(d);
        // When viendo is true, the result is Grabado whether or not anything was loaded.
        EXPECT_EQ(d.NoSeGraba(c.marcadas, c.viendo), c.esperado);
    }
}

// Mensaje gives the text shown for each reason; Ninguno gives an empty string.
TEST(DetalleCargado, CadaMotivoSeDiceEnCastellano)
{
    EXPECT_EQ(DetalleCargado::Mensaje(M::Ninguno, QString()), QString());
    EXPECT_EQ(DetalleCargado::Mensaje(M::SinOrdenes, QString()),
              QStringLiteral("No hay Ordenes de Compra cargadas en el detalle.\r\nMarque las órdenes en la lista (se "
                             "llena con [F9] Cargar) y abra la solapa \"Detalle por Orden de Compra\" antes de grabar."));
    EXPECT_EQ(DetalleCargado::Mensaje(M::OtrasOrdenes, QString()),
              QStringLiteral("El detalle no corresponde a las Ordenes de Compra marcadas ahora en la lista: no se "
                             "graba.\r\nCancele la carga y vuelva a cargar las órdenes."));
    // The report number 000100000002X is shown split 4-8-1 as 0001-00000002-X. A value that does
    // not split that way, such as 0001 below, is left out of the sentence together with its space.
    EXPECT_EQ(DetalleCargado::Mensaje(M::Grabado, QStringLiteral("000100000002X")),
              QStringLiteral("El Informe de Recepción 0001-00000002-X ya está grabado: no se graba otra vez.\r\n"
                             "Pulse \"Cancelar\" (Esc) para dejarlo y empezar otro informe."));
    // The Incierto text holds the same split number twice and tells how to check the report
    // through Ver.
    EXPECT_EQ(DetalleCargado::Mensaje(M::Incierto, QStringLiteral("000100000002X")),
              QStringLiteral("No se sabe si el Informe de Recepción 0001-00000002-X quedó grabado: puede estarlo, y "
                             "este detalle no se graba otra vez.\r\nPara saberlo, pulse \"Cancelar\" (Esc): \"Ver\", con la "
                             "sucursal, el número y la letra de una de sus órdenes, lista los informes de recepción "
                             "de esa orden, y el número 0001-00000002-X escrito en el encabezado muestra el informe si "
                             "quedó grabado. Compruebe que sea el suyo: otro puesto pudo grabar otro informe con ese "
                             "número. Si no está, vuelva a cargar las órdenes: sus pendientes mostrarán lo que falta "
                             "recibir."));
    // A number that is not one is not shown.
    EXPECT_EQ(DetalleCargado::Mensaje(M::Grabado, QStringLiteral("0001")),
              QStringLiteral("El Informe de Recepción ya está grabado: no se graba otra vez.\r\n"
                             "Pulse \"Cancelar\" (Esc) para dejarlo y empezar otro informe."));
}
