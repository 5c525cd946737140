// The pending-order list, the orders held in the collector and their release.
#include "reception/Frm_Velmora.h"

#include "data/DB_Dll.h"
#include "platform/AccionConfirmada.h"
#include "platform/CajaTexto.h"
#include "platform/ComboVB.h"
#include "platform/FalloDeLectura.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/Progreso.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/DetalleRecepcion.h"
#include "reception/ConsultaOrdenesOC.h"
#include "reception/EstadoLineaOC.h"
#include "reception/LayoutListaOC.h"
#include "reception/UtilMir.h"
#include "startup/ModGlobal.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <optional>

namespace {
// Why a typed order was not loaded over the detail being entered: the one-order load looks for it by its id,
// the supplier chosen (when one is) and the depot.
QString TextoOrdenNoPendiente(const ConsultaOrdenesOC::Filtro& f)
{
    const QString id = f.IdOrden;
    const QString proveedor = f.Proveedor.trimmed();
    QString t = QStringLiteral("La orden de compra %1 (sucursal %2, número %3, letra %4) no está pendiente")
                    .arg(id, id.left(4), id.mid(4, 8), id.mid(12));
    if (!proveedor.isEmpty())
        t += QStringLiteral(" para el proveedor \"%1\" y").arg(proveedor);
    else
        t += QStringLiteral(" para");
    t += QStringLiteral(" el depósito \"%1\", o no existe.").arg(f.Deposito.trimmed());
    return t + QStringLiteral("\r\nEl detalle que está cargando sigue como estaba.");
}
} // namespace

void Frm_Velmora::CargaMarcandoOcupado(const std::function<void()>& carga)
{
    // A long load yields to the event loop: no toolbar action may start meanwhile.
    const bool marco = UtilMir1->Enabled();
    if (marco)
        UtilMir1->setEnabled(false);
    try {
        carga();
    } catch (...) {
        if (marco)
            UtilMir1->setEnabled(true);
        throw;
    }
    if (marco)
        UtilMir1->setEnabled(true);
}

void Frm_Velmora::ConfiguraColumnasLista(ListView& ListaOrdenes)
{
    LayoutListaOC::ConfiguraColumnas(ListaOrdenes);
}

bool Frm_Velmora::MarcaOrdenEnLista(const QString& IdOrden)
{
    for (int i = 1; i <= LvwOC->ListItemsCount(); ++i) {
        ListItem* item = LvwOC->ListItems(i);
        if (item->SubItems(LayoutListaOC::colNumero).compare(IdOrden, Qt::CaseInsensitive) == 0) {
            item->setChecked(true);
            return true;
        }
    }
    return false;
}

Frm_Velmora::DestinoOrden Frm_Velmora::DestinoDeOrden(const ConsultaOrdenesOC::LineasDeOrden* Lineas,
                                                      const QString& IdComprobante, bool UnaOrden) const
{
    if (!Lineas)
        return DestinoOrden::NoSeLista;
    if (Lineas->enColectora)
        return DestinoOrden::EnColectora;
    if (UnaOrden) {
        for (int i = 1; i <= LvwOC->ListItemsCount(); ++i)
            if (LvwOC->ListItems(i)->SubItems(LayoutListaOC::colNumero).compare(IdComprobante, Qt::CaseInsensitive) == 0)
                return DestinoOrden::YaListada;
    }
    return Lineas->pendiente ? DestinoOrden::Nueva : DestinoOrden::NoSeLista;
}

ConsultaOrdenesOC::Filtro Frm_Velmora::FiltroDeCarga(const QString& IdOrden) const
{
    ConsultaOrdenesOC::Filtro f;
    f.Proveedor = TextoCampo(QStringLiteral("Cuenta"));
    f.IdOrden = IdOrden;
    f.Sucursal = cboSuc->Text();
    f.Letra = cboLetra->Text();
    f.FiltrarDeposito = chkFiltroDep->isChecked();
    f.Deposito = TextoCampo(QStringLiteral("IdDeposito"));
    f.FechaServidor = ModGlobal::FechaServidor();
    return f;
}

ConsultaOrdenesOC::Filtro Frm_Velmora::FiltroLeido(const QString& IdOrden) const
{
    ConsultaOrdenesOC::Filtro f = FiltroDeCarga(IdOrden);
    // The server's date left at the lock's box: nothing more is read for the load.
    if (const auto& fallo = ModGlobal::gDB().UltimoFallo(); fallo && fallo->EnBloqueo())
        throw FalloDeLectura::Marcado(
            ado::E_FAIL, QStringLiteral("No se pudo leer la fecha del servidor: la base de datos está bloqueada."),
            MotivoLectura::Bloqueo);
    return f;
}

bool Frm_Velmora::OrdenSeCargaria(const QString& IdOrden, bool& SeCarga, ConsultaOrdenesOC::Filtro& f)
{
    DB_Dll& db = ModGlobal::gDB();
    SeCarga = false;
    // Left at the lock's box: the operator answered there; the check ends without a box of its own,
    // the detail as it was.
    PasoConReintento r([](const ErrVB& e) { return FalloDeLectura::Respuesta(e); });
    AdoRecordset ordenes;
    std::unique_ptr<ConsultaOrdenesOC::LineasPorOrden> lineasDeTodas;
    if (!r.Ejecuta({[&] { f = FiltroLeido(IdOrden); },
                    [&] { db.AbrirLectura(ConsultaOrdenesOC::SentenciaCandidatas(f), ordenes, &db.gCnn); },
                    [&] {
                        const QString todas = ConsultaOrdenesOC::SentenciaLineasDeCandidatas(f);
                        if (todas.isEmpty())
                            return;
                        AdoRecordset lineas;
                        db.AbrirLectura(todas, lineas, &db.gCnn);
                        lineasDeTodas = std::make_unique<ConsultaOrdenesOC::LineasPorOrden>(lineas);
                        db.CierraRecordset(lineas);
                    }})
        || r.UltimaRespuesta() == 5)
        return false;
    while (!SeCarga && ordenes.State() == ado::adStateOpen && !ordenes.EOF_()) {
        bool leida = false;
        if (!r.Ejecuta({[&] {
                const QString id = Utilidades::NzTexto(ordenes.Valor(QStringLiteral("IDCOMPROBANTE")));
                ConsultaOrdenesOC::LineasDeOrden resumen;
                const ConsultaOrdenesOC::LineasDeOrden* de = nullptr;
                if (lineasDeTodas) {
                    de = lineasDeTodas->Busca(id);
                } else {
                    AdoRecordset lineas;
                    db.AbrirLectura(ConsultaOrdenesOC::SentenciaLineas(
                                        Utilidades::NzTexto(ordenes.Valor(QStringLiteral("TC"))), id),
                                    lineas, &db.gCnn);
                    if (lineas.State() == ado::adStateOpen && !lineas.EOF_()) {
                        resumen = ConsultaOrdenesOC::ResumenDeLineas(lineas);
                        de = &resumen;
                    }
                    db.CierraRecordset(lineas);
                }
                const DestinoOrden d = DestinoDeOrden(de, id, !f.IdOrden.isEmpty());
                SeCarga = d == DestinoOrden::YaListada || d == DestinoOrden::Nueva;
                leida = true;
            }})
            || !leida)
            return false;
        ordenes.MoveNext();
    }
    db.CierraRecordset(ordenes);
    return true;
}

void Frm_Velmora::CargaOrdenesPendientes(bool VerIR, const QString& IdOrden)
{
    // A new list takes the detail entered from the old one away: only with the operator's Sí, and for a
    // typed order only when it would load (otherwise the detail stays and the operator is told why).
    std::optional<AccionConfirmada> dicho;
    if (!VerIR && EnDetalle()) {
        if (!IdOrden.isEmpty()) {
            bool seCarga = false;
            ConsultaOrdenesOC::Filtro f;
            if (!OrdenSeCargaria(IdOrden, seCarga, f))
                return;
            if (!seCarga) {
                Operador::actual().MsgBox(TextoOrdenNoPendiente(f), vb::vbExclamation | vb::vbOKOnly,
                                          QStringLiteral("Aviso al Operador"));
                return;
            }
        }
        if (!ConfirmaAbandono())
            return;
        // The detail goes at the Sí, before anything is read: a read that fails after it leaves the
        // window at the order list, and its box says so rather than that nothing was lost.
        const QString orden = IdOrden.trimmed().size() == 13
            ? IdOrden.left(4) + QLatin1Char('-') + IdOrden.mid(4, 8) + QLatin1Char('-') + IdOrden.mid(12)
            : IdOrden.trimmed();
        dicho.emplace(QStringLiteral("La carga de datos quedó abandonada: la ventana vuelve a la lista de órdenes."),
                      orden.isEmpty() ? QStringLiteral("cargar la lista de órdenes")
                                      : QStringLiteral("cargar la orden ") + orden,
                      QString());
    }
    CargaMarcandoOcupado([&] {
        DB_Dll& db = ModGlobal::gDB();
        Progreso& progreso = ModGlobal::gProgreso();
        Operador& op = Operador::actual();
        bool progresoAbierto = false;
        bool dejar = false;
        PasoConReintento r([&](const ErrVB& e) {
            frmBotones->setEnabled(true);
            // Left at the lock's box: the operator answered there, the load ends with no box of its own.
            return FalloDeLectura::Respuesta(e);
        });
        auto paso = [&](const std::function<void()>& sentencia) {
            if (dejar)
                return false;
            if (!r.Ejecuta({sentencia}))
                dejar = true;
            return !dejar;
        };
        auto abandona = [&] {
            if (progresoAbierto)
                progreso.Cierra();
        };

        // The list the detail was loaded from goes: so does the detail (and the detail stage, were it on).
        paso([&] {
            Detalle().TerminaEdicion();
            if (EnDetalle())
                VuelveALasOrdenes();
            FormateaGrillas();
        });
        // A new list whose reads ended before it was emptied lists nothing either, however the load
        // ends (a failed read raised): the old list answered another filter or supplier.
        struct ListaNueva {
            std::function<void()> vacia;
            bool vaciada = false;
            ~ListaNueva()
            {
                if (!vaciada && vacia)
                    vacia();
            }
        } listaNueva{IdOrden.isEmpty() && !VerIR ? std::function<void()>([this] { ConfiguraColumnasLista(*LvwOC); })
                                                 : std::function<void()>()};
        QString informe, proveedor;
        paso([&] {
            informe = TextoCampo(QStringLiteral("SUCURSAL")) + TextoCampo(QStringLiteral("NUMERO"))
                + TextoCampo(QStringLiteral("LETRA"));
            proveedor = TextoCampo(QStringLiteral("Cuenta"));
        });
        paso([&] {
            if (proveedor.trimmed().isEmpty()) {
                chkTodos->setChecked(false);
                chkTodos->setVisible(false);
            } else {
                chkTodos->setVisible(true);
            }
        });
        paso([&] {
            const QVariant leida = proveedor.trimmed().isEmpty()
                ? QVariant(QString())
                : db.DatosTabla(QStringLiteral("vt_proveedores"), proveedor, QStringLiteral("razon_social"),
                                QStringLiteral("codigo"), 8, QString(), true, false);
            // The supplier's name left at the lock's box ends the load: no read after that answer.
            if (!leida.isValid() && db.UltimoFallo() && db.UltimoFallo()->EnBloqueo()) {
                dejar = true;
                return;
            }
            const QString razon = Utilidades::NzTexto(leida);
            lblTab1->setText(LayoutListaOC::TituloPendientes(proveedor, razon));
        });
        paso([&] {
            if (IdOrden.isEmpty() || LvwOC->ListItemsCount() == 0)
                ConfiguraColumnasLista(*LvwOC);
            listaNueva.vaciada = true;
        });
        if (dejar)
            return abandona();
        // A list not read whole is not shown as the list: what this load listed goes when it ends
        // short of its end (a read that failed, an error box left), whatever road it leaves by.
        struct SinTerminar {
            ListView& lista;
            Progreso& progreso;
            bool& progresoAbierto;
            const int antes;
            bool leidaEntera = false;
            ~SinTerminar()
            {
                if (leidaEntera)
                    return;
                if (progresoAbierto) {
                    progreso.Cierra();
                    progresoAbierto = false;
                }
                for (int i = lista.ListItemsCount(); i > antes; --i)
                    lista.ListItemsRemove(i);
            }
        } sinTerminar{*LvwOC, progreso, progresoAbierto, LvwOC->ListItemsCount()};

        if (VerIR) {
            // The orders behind a stored receiving report, whatever their state.
            // A read that failed goes to the loader's error box like any other failure.
            AdoRecordset filas;
            paso([&] { db.AbrirLectura(ConsultaOrdenesOC::SentenciaOrdenesDeInforme(informe), filas, &db.gCnn); });
            while (!dejar && filas.State() == ado::adStateOpen && !filas.EOF_()) {
                paso([&] {
                    AdoRecordset orden;
                    db.AbrirLectura(ConsultaOrdenesOC::SentenciaOrden(
                                        Utilidades::NzTexto(filas.Valor(QStringLiteral("IDCOMPROBANTE_ORIGEN")))),
                                    orden, &db.gCnn);
                    if (!orden.EOF_()) {
                        ListItem* item = LvwOC->ListItemsAdd();
                        LayoutListaOC::LlenaItem(*item, orden, true);
                        item->setChecked(chkTodos->isChecked());
                    }
                    db.CierraRecordset(orden);
                });
                paso([&] { op.ProcesaEventos(); });
                paso([&] { filas.MoveNext(); });
            }
            if (dejar)
                return abandona();
            sinTerminar.leidaEntera = true;
            db.CierraRecordset(filas);
            paso([&] { DetalleOn(true); });
            return;
        }

        paso([&] {
            progreso.Muestra(QStringLiteral("Cargando Información"), true);
            progresoAbierto = true;
        });
        AdoRecordset ordenes;
        // Every branch order's lines in one statement; the per-order reading is for the modes of 100 orders.
        std::unique_ptr<ConsultaOrdenesOC::LineasPorOrden> lineasDeTodas;
        bool hayLineasDeTodas = false;
        LayoutListaOC::Vistos vistos;
        ConsultaOrdenesOC::Filtro f;
        paso([&] {
            f = FiltroLeido(IdOrden);
            db.AbrirLectura(ConsultaOrdenesOC::SentenciaCandidatas(f), ordenes, &db.gCnn);
        });
        paso([&] {
            // Ignorar after a failed read of every line at once reads them order by order.
            const QString todas = ConsultaOrdenesOC::SentenciaLineasDeCandidatas(f);
            if (todas.isEmpty() || ordenes.State() != ado::adStateOpen)
                return;
            AdoRecordset lineas;
            db.AbrirLectura(todas, lineas, &db.gCnn);
            lineasDeTodas = std::make_unique<ConsultaOrdenesOC::LineasPorOrden>(lineas);
            hayLineasDeTodas = true;
            db.CierraRecordset(lineas);
        });
        // A branch lists a hundred thousand orders: the notice shows the order at
        // hand, and events run, at the listing's pace; items are built apart.
        TandaItems tanda(*LvwOC);
        LayoutListaOC::Ritmo ritmo(tanda);
        while (!dejar && ordenes.State() == ado::adStateOpen && !ordenes.EOF_()) {
            AdoRecordset lineas;
            QString id;
            bool detener = false;
            paso([&] {
                id = Utilidades::NzTexto(ordenes.Valor(QStringLiteral("IDCOMPROBANTE")));
                if (hayLineasDeTodas)
                    return;
                db.AbrirLectura(ConsultaOrdenesOC::SentenciaLineas(Utilidades::NzTexto(ordenes.Valor(QStringLiteral("TC"))),
                                                                   id),
                                lineas, &db.gCnn);
            });
            paso([&] {
                ConsultaOrdenesOC::LineasDeOrden resumen;
                const ConsultaOrdenesOC::LineasDeOrden* de = nullptr;
                if (hayLineasDeTodas) {
                    de = lineasDeTodas->Busca(id);
                } else if (lineas.State() == ado::adStateOpen && !lineas.EOF_()) {
                    resumen = ConsultaOrdenesOC::ResumenDeLineas(lineas);
                    de = &resumen;
                }
                // An order listed by the items built so far is found among them.
                if (!IdOrden.isEmpty())
                    tanda.Agrega();
                switch (DestinoDeOrden(de, id, !IdOrden.isEmpty())) {
                case DestinoOrden::NoSeLista:
                    return;
                case DestinoOrden::EnColectora:
                    if (!lblTab1->text().contains(QStringLiteral("Con registros en colectora"), Qt::CaseInsensitive))
                        lblTab1->setText(lblTab1->text() + QStringLiteral(" (Con registros en Colectora)"));
                    return;
                case DestinoOrden::YaListada:
                    MarcaOrdenEnLista(id);
                    return;
                case DestinoOrden::Nueva:
                    break;
                }
                ListItem* item = tanda.Nuevo();
                LayoutListaOC::LlenaItem(*item, ordenes, false, &vistos);
                item->setChecked(!IdOrden.isEmpty() ? true : chkTodos->isChecked());
            });
            if (ritmo.Orden(
                    [&] {
                        paso([&] {
                            detener = progreso.Actualiza(QStringLiteral("Cargando Información"),
                                                         QStringLiteral("Espere Por Favor"), id);
                        });
                        return detener;
                    },
                    [&] { paso([&] { op.ProcesaEventos(); }); })) {
                // The items listed so far stay.
                progreso.Cierra();
                progresoAbierto = false;
                sinTerminar.leidaEntera = true;
                mDetenido = true;
                paso([&] { DetalleOn(true); });
                return;
            }
            if (!hayLineasDeTodas)
                paso([&] { db.CierraRecordset(lineas); });
            paso([&] { ordenes.MoveNext(); });
        }
        tanda.Agrega();
        if (dejar)
            return abandona();
        paso([&] {
            db.CierraRecordset(ordenes);
            progreso.Cierra();
            progresoAbierto = false;
        });
        if (!dejar)
            sinTerminar.leidaEntera = true;
        paso([&] { DetalleOn(true); });
        if (dejar)
            abandona();
    });
}

void Frm_Velmora::chkTodos_Click()
{
    if (LvwOC->ListItemsCount() < 1)
        return;
    const bool marcar = chkTodos->checkState() == Qt::Checked;
    for (int i = 1; i <= LvwOC->ListItemsCount(); ++i)
        LvwOC->ListItems(i)->setChecked(marcar);
}

void Frm_Velmora::cmdCargar_Click()
{
    frmBotones->setEnabled(false);
    // The buttons come back however the load ends (a read that failed ends it raised). The door
    // shows the wait pointer while the load serves the loop, the notice's own left as it is.
    struct Devuelve {
        QWidget* botones;
        ~Devuelve() { botones->setEnabled(true); }
    } devuelve{frmBotones};
    CargaOrdenesPendientes(false, QString());
}

void Frm_Velmora::cmdCargarOC_Click()
{
    const QString id = ConCeros(TextoCampo(QStringLiteral("SUC")), QStringLiteral("0000"))
        + ConCeros(TextoCampo(QStringLiteral("NRO")), QStringLiteral("00000000")) + TextoCampo(QStringLiteral("LTR"));
    CargaOrdenesPendientes(false, id);
}

void Frm_Velmora::LvwOC_ColumnClick(int ColumnHeader)
{
    LvwOC->setSorted(true);
    LvwOC->setSortOrder(LvwOC->SortOrder() == lvw::lvwAscending ? lvw::lvwDescending : lvw::lvwAscending);
    LvwOC->setSortKey(ColumnHeader - 1);
}

void Frm_Velmora::LvwOC_ItemCheck(ListItem* Item)
{
    if (!Item)
        return;
    if (TextoCampo(QStringLiteral("Cuenta")).trimmed().isEmpty() && Item->Checked())
        CargaOrdenesPendientes(false, Item->SubItems(LayoutListaOC::colNumero));
}

void Frm_Velmora::cmdColector_Click()
{
    ConfiguraColumnasLista(*LvwOC2);
    VerEnColector();
}

void Frm_Velmora::VerEnColector()
{
    CargaMarcandoOcupado([&] {
        DB_Dll& db = ModGlobal::gDB();
        Progreso& progreso = ModGlobal::gProgreso();
        Operador& op = Operador::actual();
        const QString sucursal = cboSuc->Text();
        const QString letra = cboLetra->Text();
        const bool filtraDeposito = chkFiltroDep->isChecked();
        const QString deposito = TextoCampo(QStringLiteral("IdDeposito"));
        const QString titulo = QStringLiteral("Buscando en colector");

        progreso.Muestra(QStringLiteral("Bucando en colector"), 1);
        progreso.Actualiza(titulo, QStringLiteral("Ordenes ") + sucursal + QStringLiteral(" Letra ") + letra);

        // A list not read whole is not shown: what this search listed goes, and its notice closes, when
        // a read of it fails (raised to the event's door), half-filled item included.
        struct SinTerminar {
            ListView& lista;
            Progreso& progreso;
            const int antes;
            bool terminada = false;
            ~SinTerminar()
            {
                if (terminada)
                    return;
                progreso.Cierra();
                for (int i = lista.ListItemsCount(); i > antes; --i)
                    lista.ListItemsRemove(i);
            }
        } sinTerminar{*LvwOC2, progreso, LvwOC2->ListItemsCount()};
        AdoRecordset ordenes;
        db.AbrirRecordset(ConsultaOrdenesOC::SentenciaColectora(sucursal, letra, filtraDeposito, deposito), ordenes,
                          &db.gCnn);
        auto termina = [&] {
            sinTerminar.terminada = true;
            progreso.Cierra();
            db.CierraRecordset(ordenes);
        };
        if (ordenes.State() != ado::adStateOpen)
            return termina();
        // The lines of every order in one read (a branch holds a hundred thousand orders, and each read
        // is a round trip to the server); of each order only whether a line is held is kept.
        std::unique_ptr<ConsultaOrdenesOC::LineasPorOrden> lineas;
        {
            AdoRecordset todas;
            db.AbrirRecordset(ConsultaOrdenesOC::SentenciaLineasColectora(sucursal, letra, filtraDeposito, deposito),
                              todas, &db.gCnn);
            // Lines that could not be read are no orders without lines: nothing is listed.
            if (todas.State() != ado::adStateOpen)
                return termina();
            lineas = std::make_unique<ConsultaOrdenesOC::LineasPorOrden>(todas);
            db.CierraRecordset(todas);
        }
        // A list not read whole is not shown as the list: a read that failed takes away what it listed.
        const int antes = LvwOC2->ListItemsCount();
        try {
            LayoutListaOC::Vistos vistos;
            // Built apart (their ticks raise no release), they join the list as the block ends, whatever its road.
            TandaItems tanda(*LvwOC2);
            LayoutListaOC::Ritmo ritmo(tanda);
            for (; !ordenes.EOF_(); ordenes.MoveNext()) {
                const QString id = Utilidades::NzTexto(ordenes.Valor(QStringLiteral("IDCOMPROBANTE")));
                // The items listed so far stay.
                if (ritmo.Orden([&] { return progreso.Actualiza(titulo, QStringLiteral("Orden ") + id); },
                                [&] { op.ProcesaEventos(); }))
                    return termina();
                const ConsultaOrdenesOC::LineasDeOrden* de = lineas->Busca(id);
                if (de && de->enColectora) {
                    ListItem* item = tanda.Nuevo();
                    LayoutListaOC::LlenaItem(*item, ordenes, true, &vistos);
                    item->setChecked(true);
                }
            }
        } catch (...) {
            for (int i = LvwOC2->ListItemsCount(); i > antes; --i)
                LvwOC2->ListItemsRemove(i);
            termina();
            throw;
        }
        termina();
    });
}

void Frm_Velmora::LvwOC2_ItemCheck(ListItem* Item)
{
    if (!Item || Item->Checked())
        return;
    const QString id = Item->SubItems(LayoutListaOC::colNumero);
    const int respuesta = Operador::actual().MsgBox(
        QStringLiteral("Con esta acción quitará la OC ") + id
            + QStringLiteral(" del colector y volverá a quedar en estado pendiente de recepción.") + QStringLiteral("\r\n")
            + QStringLiteral("¿Confirma?"),
        vb::vbYesNo + vb::vbQuestion, QStringLiteral("ATENCIÓN"));
    // A release the database did not take leaves the order held, and ticked as held.
    if (respuesta == vb::vbYes && EstadoLineaOC::Libera(id)) {
        // Released, the order is out of the collector: a failed read of the list after it leaves that stored.
        const AccionConfirmada hecha(QStringLiteral("La OC ") + id + QStringLiteral(" quedó fuera del colector."),
                                     QStringLiteral("volver a listar las órdenes"),
                                     QStringLiteral("Pulse [F9] Cargar para listarlas."));
        CargaOrdenesPendientes(false, QString());
    } else {
        Item->setChecked(true);
    }
}
