#include "dialogs/FrmOcView.h"

#include "data/DB_Dll.h"
#include "platform/Operador.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "reception/ConsultaOrdenesOC.h"
#include "reception/EstadoLineaOC.h"
#include "startup/ModGlobal.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

FrmOcView::FrmOcView(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmOcView"));
    auto* estados = new QGroupBox(QStringLiteral("Estado"), this);
    auto* grilla = new QGridLayout(estados);
    auto casilla = [&](const char* nombre, const QString& texto, int fila, int col) {
        auto* c = new QCheckBox(texto, estados);
        c->setObjectName(QString::fromLatin1(nombre));
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        c->setFocusPolicy(Qt::NoFocus);
        grilla->addWidget(c, fila, col);
        return c;
    };
    chkPendiente = casilla("chkPendiente", QStringLiteral("Pendiente"), 0, 0);
    chkEnColector = casilla("chkEnColector", QStringLiteral("En Colector"), 0, 1);
    chkRecepcionada = casilla("chkRecepcionada", QStringLiteral("Recepcionada"), 0, 2);
    chkAnulada = casilla("chkAnulada", QStringLiteral("Anulada"), 1, 0);
    chkCerrada = casilla("chkCerrada", QStringLiteral("Cerrada"), 1, 1);
    chkVencida = casilla("chkVencida", QStringLiteral("Vencida"), 1, 2);

    lstInformes = new QListWidget(this);
    lstInformes->setObjectName(QStringLiteral("lstInformes"));
    cmdQuitar = new QPushButton(QStringLiteral("Quitar OC del Colector"), this);
    cmdQuitar->setObjectName(QStringLiteral("cmdQuitar"));
    cmdQuitar->setEnabled(false);
    cmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));

    auto* disposicion = new QVBoxLayout(this);
    disposicion->addWidget(estados);
    disposicion->addWidget(new QLabel(QStringLiteral("Informes de Recepción:"), this));
    disposicion->addWidget(lstInformes);
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdQuitar);
    botones->addStretch(1);
    botones->addWidget(cmdAceptar);
    disposicion->addLayout(botones);
    resize(480, 320);

    connect(cmdQuitar, &QPushButton::clicked, this, [this] { cmdQuitar_Click(); });
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
}

void FrmOcView::Form_Load()
{
    setWindowTitle(QStringLiteral("OC ") + suc + QLatin1Char('-') + Nro + QLatin1Char(' ') + Ltr.toUpper());
    DB_Dll& db = ModGlobal::gDB();

    AdoRecordset orden;
    db.AbrirRecordset(ConsultaOrdenesOC::SentenciaOrden(IdOrden()), orden, &db.gCnn);
    if (orden.State() == ado::adStateOpen && !orden.EOF_()) {
        chkAnulada->setChecked(Utilidades::ALong(orden.Valor(QStringLiteral("ANULADA"))) != 0);
        chkCerrada->setChecked(Utilidades::ALong(orden.Valor(QStringLiteral("CERRADA"))) != 0);
        const QVariant vence = orden.Valor(QStringLiteral("FECHA_A_VENCER"));
        chkVencida->setChecked(vb::IsDate(vence) && vb::CDate(vence) <= ModGlobal::FechaServidor());
    }
    db.CierraRecordset(orden);

    AdoRecordset lineas;
    db.AbrirRecordset(ConsultaOrdenesOC::SentenciaLineas(QStringLiteral("OC"), IdOrden()), lineas, &db.gCnn);
    bool enColector = false;
    bool pendiente = false;
    if (lineas.State() == ado::adStateOpen) {
        enColector = EstadoLineaOC::AlgunaEnColectora(ConsultaOrdenesOC::EstadosDeLineas(lineas));
        if (lineas.RecordCount() > 0) {
            lineas.MoveFirst();
            pendiente = ConsultaOrdenesOC::HayLineaPendiente(lineas);
        }
    }
    db.CierraRecordset(lineas);
    chkEnColector->setChecked(enColector);
    chkPendiente->setChecked(pendiente && !enColector);
    cmdQuitar->setEnabled(enColector);

    AdoRecordset informes;
    db.AbrirRecordset(QStringLiteral("SELECT DISTINCT IdComprobante, Fecha FROM V_MV_STOCK  with(nolock) WHERE TC = 'IR' "
                                     "AND Tc_Origen = 'OC' AND IdComprobante_Origen = ")
                          + DB_Dll::SQLValue(IdOrden(), QStringLiteral("'")),
                      informes, &db.gCnn);
    lstInformes->clear();
    while (informes.State() == ado::adStateOpen && !informes.EOF_()) {
        lstInformes->addItem(QStringLiteral("IR ") + Utilidades::NzTexto(informes.Valor(QStringLiteral("IdComprobante")))
                             + QStringLiteral("  ") + Utilidades::NzTexto(informes.Valor(QStringLiteral("Fecha"))));
        informes.MoveNext();
    }
    chkRecepcionada->setChecked(lstInformes->count() > 0);
    db.CierraRecordset(informes);
}

void FrmOcView::cmdQuitar_Click()
{
    const int respuesta = Operador::actual().MsgBox(
        QStringLiteral("Con esta acción quitará la OC ") + IdOrden()
            + QStringLiteral(" del colector y volverá a quedar en estado pendiente de recepción.") + QStringLiteral("\r\n")
            + QStringLiteral("¿Confirma?"),
        vb::vbYesNo, QStringLiteral("ATENCIÓN"));
    if (respuesta != vb::vbYes)
        return;
    ModGlobal::gDB().EjecutaConsultaSQL(EstadoLineaOC::SentenciaLiberacion(IdOrden()));
    Form_Load();
}

void FrmOcView::cmdAceptar_Click()
{
    accept();
}
