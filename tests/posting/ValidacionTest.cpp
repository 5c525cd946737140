// Field rules of the header and the quantity cells, and the whole-report check.
#include "PruebaRecepcion.h"

#include "../common/AzarDePrueba.h"

#include "posting/CargaOrdenesDetalle.h"
#include "platform/FalloDeLectura.h"
#include "platform/Lectura.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/EditorCelda.h"
#include "posting/ValidacionCampo.h"
#include "posting/ValidacionInforme.h"

#include <functional>
#include <new>

using G = GrillasDetalle;

namespace {
// TORN-001 of order 000100000101X, as a refusal of the check before saving names it.
const QString kTornillo =
    QStringLiteral("TORN-001 - Tornillo hexagonal 1/4\" x 2\" zincado (Orden de Compra 000100000101X)");
const QString kClavo = QStringLiteral("CLAV-200 - Clavo punta París 2\" a granel (Orden de Compra 000100000101X)");
} // namespace

class Validacion : public PruebaRecepcion {
protected:
    void SetUp() override
    {
        PruebaRecepcion::SetUp();
        ctx.CampoValida = [this](CajaTexto& t) { campo.CampoValida(t); };
    }
    void carga(const QString& id)
    {
        orden(id);
        G::FormateaGrillas(g1, g2, false);
        ASSERT_TRUE(CargaOrdenesDetalle(ctx).CargaDetalleOC());
    }
    // Validates a quantity typed on the row's editor.
    bool cantidad(int r, const QString& texto)
    {
        g1.MueveA(r, G::cCantidad);
        txtEdit1.setDataField(QStringLiteral("Cantidad"));
        txtEdit1.setText(texto);
        campo.CampoValida(txtEdit1);
        if (!*ctx.mError)
            g1.setTextMatrix(r, G::cCantidad, texto);   // the editor's commit
        return !*ctx.mError;
    }
    bool valida(const QString& dataField, const QString& texto)
    {
        CajaTexto* c = ctx.Caja(dataField);
        c->setText(texto);
        campo.CampoValida(*c);
        return !*ctx.mError;
    }
    bool datosValidos()
    {
        *ctx.mGrabando = true;
        return ValidacionInforme(ctx, campo).Datosvalidos();
    }
    ValidacionCampo campo{ctx};
};

TEST_F(Validacion, NumerosConCeros)
{
    struct Caso {
        const char* campo;
        const char* entra;
        const char* sale;
    } casos[] = {
        {"SUCURSAL", "1", "0001"}, {"NUMERO", "123", "00000123"}, {"NUMERO", "123456789", "123456789"},
        {"SUCURSAL", "", ""},      {"SUC", " 2 ", "0002"},        {"NRO", "abc", "abc"},
        {"LTR", "z", "z"},
    };
    for (const Caso& c : casos) {
        EXPECT_TRUE(valida(QString::fromLatin1(c.campo), QString::fromLatin1(c.entra)));
        EXPECT_EQ(ctx.Texto(QString::fromLatin1(c.campo)), QString::fromLatin1(c.sale)) << c.campo << " " << c.entra;
    }
    EXPECT_TRUE(op->mensajes().isEmpty());
}

TEST_F(Validacion, InformeExistenteFueraDeLaGrabacion)
{
    int vistas = 0;
    ctx.CargaIRParaVisualizar = [&] { ++vistas; };
    header(QStringLiteral("NUMERO"), QStringLiteral("00000001"));
    op->respondeMsgBox(vb::vbNo);
    EXPECT_FALSE(valida(QStringLiteral("LETRA"), QStringLiteral("X")));
    const QStringList m = op->mensajes();
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0], QStringLiteral("El Comprobante ya existe.\r\n¿Desea cargar los datos para su visualización?"));
    EXPECT_EQ(op->llamadas().first().titulo, QStringLiteral("ATENCIÓN"));
    EXPECT_EQ(m[1], QStringLiteral("Comprobante ya ingresado!!!"));
    EXPECT_EQ(op->llamadas().last().titulo, QStringLiteral("Aviso al operador..."));

    op->respondeMsgBox(vb::vbYes);
    EXPECT_TRUE(valida(QStringLiteral("LETRA"), QStringLiteral("X")));
    EXPECT_EQ(vistas, 1);
    // The viewer refusing the report fails the field without another message.
    ctx.CargaIRParaVisualizar = [&] { *ctx.mError = true; };
    op->respondeMsgBox(vb::vbYes);
    EXPECT_FALSE(valida(QStringLiteral("LETRA"), QStringLiteral("X")));
    EXPECT_EQ(op->mensajes().size(), 4);
}

// A header value whose lookup could not be read is refused by the rule's own
// error box, which names the read's cause: never as a supplier or depot that
// does not exist, a branch the books do not hold, or a report number that is
// free (accepted).
TEST_F(Validacion, LoQueNoSePudoLeerNoSeDaPorInexistente)
{
    const struct {
        const char* campo;
        const char* texto;
        const char* tabla;
        const char* etiqueta;   // "..." after the refusal ("" none)
    } casos[] = {
        {"CUENTA", "PRV001", "VT_PROVEEDORES", "..."},
        {"IdDeposito", "1", "V_TA_DEPOSITO", "..."},
        // Report 0001-00000050-X is stored nowhere: a free number the books hold.
        {"LETRA", "X", "V_MV_STOCK", ""},
        {"LETRA", "X", "V_TA_CPTE", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabla);
        TearDown();
        SetUp();
        header(QStringLiteral("NUMERO"), QStringLiteral("00000050"));
        ASSERT_TRUE(valida(QString::fromLatin1(c.campo), QString::fromLatin1(c.texto)))
            << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        lblProv.setText(QStringLiteral("antes"));
        LblDescDeposito.setText(QStringLiteral("antes"));
        ASSERT_TRUE(rompeLectura(QString::fromLatin1(c.tabla)));
        op->olvida();
        for (int i = 0; i < 3; ++i)
            op->respondeMsgBox(vb::vbAbort);   // the data access's or the lookup's, then the rule's
        EXPECT_FALSE(valida(QString::fromLatin1(c.campo), QString::fromLatin1(c.texto)));
        EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
        const QStringList m = op->mensajes();
        ASSERT_FALSE(m.isEmpty());
        for (const QString& t : m) {
            EXPECT_FALSE(t.contains(QStringLiteral("no existe"))) << t.toStdString();
            EXPECT_FALSE(t.contains(QStringLiteral("no corresponde"))) << t.toStdString();
            EXPECT_FALSE(t.contains(QStringLiteral("objeto está cerrado"))) << t.toStdString();
        }
        EXPECT_TRUE(m.last().contains(QString::fromLatin1(c.tabla))
                    || m.last().contains(QStringLiteral("No se pudo leer")))
            << m.last().toStdString();
        EXPECT_TRUE(op->llamadas().last().titulo.contains(QStringLiteral("CAMPO_VALIDA")))
            << op->llamadas().last().titulo.toStdString();
        if (*c.etiqueta) {
            QLabel& etiqueta = QString::fromLatin1(c.campo) == QLatin1String("CUENTA") ? lblProv : LblDescDeposito;
            EXPECT_EQ(etiqueta.text(), QString::fromLatin1(c.etiqueta));
        }
    }
}

TEST_F(Validacion, NumeroTomadoMientrasSeGrabaSeCorreAcotado)
{
    *ctx.mGrabando = true;
    header(QStringLiteral("NUMERO"), QStringLiteral("00000001"));
    EXPECT_TRUE(valida(QStringLiteral("LETRA"), QStringLiteral("X")));
    EXPECT_EQ(ctx.Texto(QStringLiteral("NUMERO")), QStringLiteral("00000002"));
    EXPECT_EQ(campo.Renumeraciones(), 1);
    EXPECT_TRUE(op->mensajes().isEmpty());

    // A numbering that keeps proposing a taken number stops at the limit.
    ctx.AsignaNumeracion = [&] {
        ++asignaciones;
        header(QStringLiteral("NUMERO"), QStringLiteral("00000001"));
    };
    asignaciones = 0;
    header(QStringLiteral("NUMERO"), QStringLiteral("00000001"));
    EXPECT_FALSE(valida(QStringLiteral("LETRA"), QStringLiteral("X")));
    EXPECT_EQ(asignaciones, 3);
    EXPECT_EQ(campo.Renumeraciones(), 0);
    EXPECT_EQ(op->ultimoMensaje(),
              QStringLiteral("Comprobante ya ingresado, cambien la numeracion y vuelva a intentarlo!!!"));
}

TEST_F(Validacion, NumeroNuevoFueraDelTalonario)
{
    header(QStringLiteral("SUCURSAL"), QStringLiteral("0007"));
    EXPECT_FALSE(valida(QStringLiteral("LETRA"), QStringLiteral("X")));
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("El punto de venta informado no corresponde con la configuración del "
                                                  "comprobante ingresado.\r\nVerifique las Tablas de Comprobantes"));
    EXPECT_EQ(op->mensajes().size(), 1);
}

TEST_F(Validacion, ProveedorFechaYDeposito)
{
    header(QStringLiteral("FECHA"), QStringLiteral("01/01/2020"));
    EXPECT_TRUE(valida(QStringLiteral("Cuenta"), QString()));
    EXPECT_EQ(ctx.Texto(QStringLiteral("FECHA")), QStringLiteral("01/01/2020"));
    EXPECT_TRUE(valida(QStringLiteral("Cuenta"), QStringLiteral("PRV001")));
    EXPECT_EQ(lblProv.text(), QStringLiteral("Bulonera Quilmes S.R.L."));
    EXPECT_NE(ctx.Texto(QStringLiteral("FECHA")), QStringLiteral("01/01/2020"));
    EXPECT_FALSE(valida(QStringLiteral("Cuenta"), QStringLiteral("NADIE")));
    EXPECT_EQ(lblProv.text(), QStringLiteral("..."));
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("El proveedor ingresado no existe!!!"));

    EXPECT_FALSE(valida(QStringLiteral("FECHA"), QString()));
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Debe Ingresar una Fecha!!!"));
    EXPECT_FALSE(valida(QStringLiteral("FECHA"), QStringLiteral("31/02/2026")));
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Debe Ingresar un Formato de Fecha Válido!!!"));
    EXPECT_TRUE(valida(QStringLiteral("FECHA"), QStringLiteral("28/02/2026")));

    EXPECT_TRUE(valida(QStringLiteral("IdDeposito"), QStringLiteral(" 3 ")));
    EXPECT_EQ(ctx.Texto(QStringLiteral("IdDeposito")), QStringLiteral(" 3 "));
    EXPECT_EQ(LblDescDeposito.text(), QStringLiteral("Depósito Norte"));
    EXPECT_FALSE(valida(QStringLiteral("IdDeposito"), QStringLiteral("ZZ")));
    EXPECT_EQ(LblDescDeposito.text(), QStringLiteral("..."));
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("El depósito ingresado no existe!!!"));
    EXPECT_FALSE(valida(QStringLiteral("IdDeposito"), QStringLiteral("  ")));
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Debe ingresar un depósito!!!"));
}

TEST_F(Validacion, CantidadRangoYKilos)
{
    carga(QStringLiteral("000100000101X"));
    const int torn = fila(QStringLiteral("TORN-001"));
    EXPECT_FALSE(cantidad(torn, QStringLiteral("abc")));
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Debe Ingresar un Valor Numérico."));
    EXPECT_FALSE(cantidad(torn, QStringLiteral("-1")));
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("La cantidad no puede ser menor a 0."));
    EXPECT_FALSE(cantidad(torn, QStringLiteral("101")));
    EXPECT_EQ(op->ultimoMensaje(),
              QStringLiteral("La cantidad definida no puede superar a la cantidad establecida en la Orden de Compra."));
    EXPECT_TRUE(cantidad(torn, QStringLiteral("100")));
    EXPECT_EQ(g1.TextMatrix(torn, G::cCantUdVta), QStringLiteral("100"));   // sale unit equals the unit
    EXPECT_EQ(g1.TextMatrix(torn, G::cUdsXBl), QStringLiteral("1"));
    EXPECT_EQ(g2.TextMatrix(filaConsolidada(QStringLiteral("TORN-001")), G::kCantidad), QStringLiteral("100"));

    // Kilograms may go above the order, without dialogs; the sale units still follow.
    const int clavo = fila(QStringLiteral("CLAV-200"));
    g1.setTextMatrix(clavo, G::cUD, QStringLiteral("kg"));
    EXPECT_TRUE(cantidad(clavo, QStringLiteral("60")));
    EXPECT_EQ(lotes->abiertos, 0);

    EXPECT_TRUE(cantidad(torn, QStringLiteral("0")));
    EXPECT_EQ(g1.TextMatrix(torn, G::cCantUdVta), QStringLiteral("0"));
    EXPECT_TRUE(cantidad(torn, QString()));
    EXPECT_EQ(g2.TextMatrix(filaConsolidada(QStringLiteral("TORN-001")), G::kCantidad), QStringLiteral("0"));
}

// A number too large for an amount is not a quantity: ACurrency would read it
// as 0 and the line would be taken as received with nothing. Typed, and
// again in the whole-report check.
TEST_F(Validacion, CantidadQueNoCabeEnUnImporteSeRechazaPorGrande)
{
    carga(QStringLiteral("000100000101X"));
    const int torn = fila(QStringLiteral("TORN-001"));
    const int clavo = fila(QStringLiteral("CLAV-200"));
    g1.setTextMatrix(clavo, G::cUD, QStringLiteral("kg"));   // kilos may go above the order
    const auto grande = [](const QString& texto) {
        return QStringLiteral("El número ") + texto
               + QStringLiteral(" es demasiado grande para una cantidad (como máximo 922.337.203.685.477).");
    };
    const struct {
        const char* texto;
        bool numero;
    } casos[] = {
        {"1E+15", false},
        {"9E+99", false},
        {"9999999999999999", false},   // sixteen digits, typed key by key
        {"922337203685478", false},    // just above the largest amount
        {"1E+01", true},
        {"922337203685477", true},
    };
    for (const auto& c : casos) {
        const QString texto = QString::fromLatin1(c.texto);
        op->olvida();
        EXPECT_EQ(cantidad(clavo, texto), c.numero) << c.texto;
        EXPECT_EQ(op->mensajes(), c.numero ? QStringList() : QStringList{grande(texto)}) << c.texto;

        // The same text already in the cell when the report is saved.
        g1.setTextMatrix(clavo, G::cCantidad, texto);
        g1.setTextMatrix(torn, G::cCantidad, QString());
        op->olvida();
        EXPECT_EQ(datosValidos(), c.numero) << c.texto;
        EXPECT_EQ(op->mensajes(),
                  c.numero ? QStringList() : QStringList{grande(texto) + QStringLiteral("\r\n") + kClavo})
            << c.texto;
        g1.setTextMatrix(clavo, G::cCantidad, QString());
    }

    // Over the order in units, the size of the number is what is told.
    op->olvida();
    EXPECT_FALSE(cantidad(torn, QStringLiteral("1E+15")));
    EXPECT_EQ(op->ultimoMensaje(), grande(QStringLiteral("1E+15")));

    // The quantity in the sale unit and the units per pack are read the same way.
    EXPECT_TRUE(cantidad(torn, QStringLiteral("2")));
    *ctx.mGrabando = false;
    for (const char* regla : {"CantidadUds", "AuxCoeficiente"}) {
        g1.MueveA(torn, G::cCantUdVta);
        txtEdit1.setDataField(QString::fromLatin1(regla));
        txtEdit1.setText(QStringLiteral("1E+15"));
        g1.setTextMatrix(torn, G::cCantUdVta, QStringLiteral("2"));
        op->olvida();
        campo.CampoValida(txtEdit1);
        EXPECT_TRUE(*ctx.mError) << regla;
        EXPECT_EQ(op->ultimoMensaje(), grande(QStringLiteral("1E+15"))) << regla;
        EXPECT_EQ(g1.TextMatrix(torn, G::cCantUdVta), QStringLiteral("2")) << regla;
    }
}

TEST_F(Validacion, CantidadConsolidaLasOrdenes)
{
    orden(QStringLiteral("000100000101X"));
    orden(QStringLiteral("000100000102X"));
    G::FormateaGrillas(g1, g2, false);
    ASSERT_TRUE(CargaOrdenesDetalle(ctx).CargaDetalleOC());
    const int a = fila(QStringLiteral("TORN-001"));
    const int b = fila(QStringLiteral("TORN-001"), a);
    EXPECT_TRUE(cantidad(a, QStringLiteral("3")));
    g1.setTextMatrix(b, G::cCantidad, QStringLiteral("99"));   // the previous text, not read
    EXPECT_TRUE(cantidad(b, QStringLiteral("5")));
    EXPECT_EQ(g2.TextMatrix(filaConsolidada(QStringLiteral("TORN-001")), G::kCantidad), QStringLiteral("8"));
}

TEST_F(Validacion, CoeficientePorUnidadDeVenta)
{
    carga(QStringLiteral("000100000101X"));
    const int r = fila(QStringLiteral("CLAV-200"));
    g1.setTextMatrix(r, G::cTipoCoeficiente, QStringLiteral("*"));
    g1.setTextMatrix(r, G::cUdsXBl, QStringLiteral("12"));
    EXPECT_TRUE(cantidad(r, QStringLiteral("3")));
    EXPECT_EQ(g1.TextMatrix(r, G::cCantUdVta), QStringLiteral("36,00"));
    *ctx.mGrabando = true;
    g1.setTextMatrix(r, G::cCantUdVta, QStringLiteral("30"));
    EXPECT_TRUE(cantidad(r, QStringLiteral("3")));
    EXPECT_EQ(g1.TextMatrix(r, G::cUdsXBl), QStringLiteral("10,00"));

    // The sale-unit quantity needs the line's quantity first.
    g1.MueveA(r, G::cCantUdVta);
    g1.setTextMatrix(r, G::cCantidad, QString());
    txtEdit1.setDataField(QStringLiteral("CantidadUds"));
    txtEdit1.setText(QStringLiteral("5"));
    campo.CampoValida(txtEdit1);
    EXPECT_TRUE(*ctx.mError);
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Debe confirmar la cantidad ingresada."));
    g1.setTextMatrix(r, G::cCantidad, QStringLiteral("2"));
    campo.CampoValida(txtEdit1);
    EXPECT_FALSE(*ctx.mError);
    EXPECT_EQ(g1.TextMatrix(r, G::cUdsXBl), QStringLiteral("2,50"));
}

TEST_F(Validacion, VencimientoLoteYTalles)
{
    carga(QStringLiteral("000100000101X"));
    const int adhe = fila(QStringLiteral("ADHE-001"));
    g1.setTextMatrix(adhe, G::cNroLote, QStringLiteral("20240315"));
    dialogos->vencimientos = {QStringLiteral("01/04/2024")};
    EXPECT_TRUE(cantidad(adhe, QStringLiteral("2")));
    EXPECT_EQ(dialogos->vistos.last(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(dialogos->articulos.last(), QStringLiteral("ADHE-001 - Adhesivo epoxi bicomponente 24 ml"));
    EXPECT_EQ(g1.TextMatrix(adhe, G::cNroLote), QStringLiteral("20240401"));
    // Cancelled: refused, the cell keeps its date.
    EXPECT_FALSE(cantidad(adhe, QStringLiteral("3")));
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Fecha de Vencimiento incorrecta"));
    EXPECT_EQ(g1.TextMatrix(adhe, G::cNroLote), QStringLiteral("20240401"));

    const int guantes = fila(QStringLiteral("GUAN-010"));
    g1.setTextMatrix(guantes, G::cNroLote, QStringLiteral("|M-NEGRO-U|"));
    EXPECT_TRUE(cantidad(guantes, QStringLiteral("2")));   // a cancelled size dialog
    EXPECT_EQ(dialogos->talles, 1);
    EXPECT_EQ(dialogos->articulosTalles, QStringList{QStringLiteral("GUAN-010 - Guante de trabajo nitrilo")});
    EXPECT_TRUE(g1.TextMatrix(guantes, G::cNroLote).isEmpty());
    EXPECT_EQ(g1.TextMatrix(guantes, G::cNroSerie), QStringLiteral("0"));
}

TEST_F(Validacion, LoteCanceladoVaciaLasListas)
{
    carga(QStringLiteral("000100000103A"));
    const int pint = fila(QStringLiteral("PINT-020"));
    g1.setTextMatrix(pint, G::cNroLote, QStringLiteral("|L1|"));
    EXPECT_TRUE(cantidad(pint, QStringLiteral("2")));
    EXPECT_EQ(lotes->abiertos, 1);
    EXPECT_TRUE(g1.TextMatrix(pint, G::cNroLote).isEmpty());
    lotes->alMostrar = [](LotesDePrueba& d) { d.Lotes = QStringLiteral("|L1|L2|"); };
    EXPECT_TRUE(cantidad(pint, QStringLiteral("2")));
    EXPECT_EQ(g1.TextMatrix(pint, G::cNroLote), QStringLiteral("|L1|L2|"));
}

TEST_F(Validacion, ErrorEnLaReglaNuncaAcepta)
{
    struct Falla : LineaDePrueba {
        QString Vencimiento(const QString&, const QString&) override { throw ErrVB(ErrVB::ObjetoNoEstablecido); }
    };
    DialogosLinea::instala(std::make_unique<Falla>());
    carga(QStringLiteral("000100000101X"));
    op->respondeMsgBox(vb::vbIgnore);
    EXPECT_FALSE(cantidad(fila(QStringLiteral("ADHE-001")), QStringLiteral("2")));
    EXPECT_TRUE(op->ultimoMensaje().contains(QStringLiteral("91")));
}

// A failure inside a quantity's rule (its expiry dialog failing as it opens): Reintentar runs the
// rule again, and the value is accepted once it runs; any other answer leaves it refused. A failure
// the storekeeper already saw a box for (told where it failed, or left at the lock's box) is
// refused with no box of its own and never run again; the C++ library's is told in Spanish.
TEST_F(Validacion, UnaFallaEnLaReglaSeReintentaOQuedaRechazada)
{
    struct Falla : LineaDePrueba {
        std::function<void()> lanza;
        int abiertos = 0;
        QString Vencimiento(const QString&, const QString&) override
        {
            if (abiertos++ == 0)
                lanza();
            return QStringLiteral("31/12/2030");
        }
    };
    const ErrVB dicha = LecturasDeAccion::Marca(FalloDeLectura::Marcado(
        ErrVB::ObjetoCerrado, QStringLiteral("No se pudo leer el artículo."), MotivoLectura::Disco));
    const ErrVB enBloqueo = FalloDeLectura::Marcado(
        ErrVB::ObjetoCerrado, QStringLiteral("No se pudo leer el artículo."), MotivoLectura::Bloqueo);
    const auto error91 = [] { throw ErrVB(ErrVB::ObjetoNoEstablecido); };
    const auto sinMemoria = [] { throw std::bad_alloc(); };
    const QString caja91 = QStringLiteral("Ha ocurrido el Siguiente Error (91) ");
    const QString cajaMemoria =
        QStringLiteral("Ha ocurrido el Siguiente Error (51) ") + ErrVB::DescripcionInterna(FallaInterna::SinMemoria);
    struct Caso {
        const char* nombre;
        std::function<void()> lanza;
        int respuesta;
        bool acepta;
        int abiertos;
        QString caja;   // the one box ("" for none)
    };
    const Caso casos[] = {
        {"error 91, Reintentar", error91, vb::vbRetry, true, 2, caja91},
        {"error 91, Ignorar", error91, vb::vbIgnore, false, 1, caja91},
        {"error 91, Anular", error91, vb::vbAbort, false, 1, caja91},
        {"sin memoria, Reintentar", sinMemoria, vb::vbRetry, true, 2, cajaMemoria},
        {"sin memoria, Anular", sinMemoria, vb::vbAbort, false, 1, cajaMemoria},
        {"lectura ya dicha", [&] { throw dicha; }, vb::vbRetry, false, 1, QString()},
        {"dejada en el bloqueo", [&] { throw enBloqueo; }, vb::vbRetry, false, 1, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto propio = std::make_unique<Falla>();
        Falla* falla = propio.get();
        falla->lanza = c.lanza;
        DialogosLinea::instala(std::move(propio));
        carga(QStringLiteral("000100000101X"));
        op->olvida();
        if (!c.caja.isEmpty())
            op->respondeMsgBox(c.respuesta);
        EXPECT_EQ(cantidad(fila(QStringLiteral("ADHE-001")), QStringLiteral("2")), c.acepta);
        EXPECT_EQ(falla->abiertos, c.abiertos);
        const QStringList cajas = op->mensajes();
        if (c.caja.isEmpty()) {
            EXPECT_TRUE(cajas.isEmpty()) << cajas.join(QStringLiteral(" / ")).toStdString();
        } else {
            ASSERT_EQ(cajas.size(), 1) << cajas.join(QStringLiteral(" / ")).toStdString();
            EXPECT_TRUE(cajas.first().startsWith(c.caja)) << cajas.first().toStdString();
        }
    }
}

// ---- whole report ----

TEST_F(Validacion, DatosValidosCabeceraPrimero)
{
    carga(QStringLiteral("000100000101X"));
    header(QStringLiteral("IdDeposito"), QString());
    g1.setTextMatrix(fila(QStringLiteral("TORN-001")), G::cCantidad, QStringLiteral("abc"));
    EXPECT_FALSE(datosValidos());
    EXPECT_EQ(op->mensajes(), QStringList{QStringLiteral("Debe ingresar un depósito!!!")});
}

TEST_F(Validacion, DatosValidosPrimerFallaDeFila)
{
    carga(QStringLiteral("000100000101X"));
    const int clavo = fila(QStringLiteral("CLAV-200"));
    const int torn = fila(QStringLiteral("TORN-001"));
    g1.setTextMatrix(clavo, G::cCantidad, QStringLiteral("abc"));
    g1.setTextMatrix(torn, G::cCantidad, QStringLiteral("-4"));
    // The walk only moves the cursor: each refusal names its line.
    EXPECT_FALSE(datosValidos());
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Debe Ingresar un Valor Numérico.\r\n") + kClavo);
    EXPECT_EQ(g1.Row(), clavo);
    g1.setTextMatrix(clavo, G::cCantidad, QStringLiteral("70"));
    EXPECT_FALSE(datosValidos());
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("La cantidad no puede ser menor a 0.\r\n") + kTornillo);

    // Above the order in kilograms passes; in units it does not.
    g1.setTextMatrix(clavo, G::cCantidad, QStringLiteral("70"));
    g1.setTextMatrix(torn, G::cCantidad, QStringLiteral("100"));
    EXPECT_TRUE(datosValidos()) << op->ultimoMensaje().toStdString();
    g1.setTextMatrix(torn, G::cCantidad, QStringLiteral("101"));
    EXPECT_FALSE(datosValidos());
    EXPECT_EQ(op->ultimoMensaje(),
              QStringLiteral("La cantidad definida no puede superar a la cantidad establecida en la Orden de "
                             "Compra.\r\n")
                  + kTornillo);
}

TEST_F(Validacion, DatosValidosLotes)
{
    carga(QStringLiteral("000100000103A"));
    const int pint = fila(QStringLiteral("PINT-020"));
    g1.setTextMatrix(pint, G::cCantidad, QStringLiteral("3"));
    g1.setTextMatrix(pint, G::cNroLote, QStringLiteral("|A|B|C|"));
    EXPECT_TRUE(datosValidos());
    EXPECT_EQ(lotes->abiertos, 0);

    g1.setTextMatrix(pint, G::cNroLote, QStringLiteral("|A|B|"));
    EXPECT_FALSE(datosValidos());   // cancelled: fails, naming the line
    EXPECT_EQ(lotes->abiertos, 1);
    EXPECT_EQ(op->mensajes(), (QStringList{QStringLiteral("Se vuelven a pedir los lotes de PINT-020 - Pintura látex "
                                                          "interior blanca 20 L (Orden de Compra 000100000103A): se "
                                                          "informaron 2 y la cantidad es 3."),
                                           QStringLiteral(
                                  "No se grabó el Informe de Recepción: faltan los lotes de PINT-020 - Pintura látex "
                                  "interior blanca 20 L (Orden de Compra 000100000103A): deben informarse tantos como "
                                  "la cantidad 3.")}));
    EXPECT_EQ(op->llamadas().last().titulo, QStringLiteral("Aviso al operador..."));
    op->olvida();
    EXPECT_TRUE(g1.TextMatrix(pint, G::cNroLote).isEmpty());

    lotes->alMostrar = [](LotesDePrueba& d) { d.Lotes = QStringLiteral("|A|B|C|"); };
    EXPECT_TRUE(datosValidos());
    EXPECT_EQ(g1.TextMatrix(pint, G::cNroLote), QStringLiteral("|A|B|C|"));

    // A fractional quantity can never match its lots: refused with a message, no dialog.
    const int abiertos = lotes->abiertos;
    g1.setTextMatrix(pint, G::cCantidad, QStringLiteral("2,5"));
    EXPECT_FALSE(datosValidos());
    EXPECT_EQ(lotes->abiertos, abiertos);
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("La cantidad de PINT-020 debe ser entera para informar sus lotes o series."));
}

// A perishable lot line: the expiry date alone is no lot. Whether the lots
// were cancelled when typing or when saving, the check asks for them again
// and, cancelled, refuses the report; the date given is not asked again.
TEST_F(Validacion, PerecederoConLotesNoTomaLaFechaPorLote)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET PERECEDERO = 1 WHERE IDARTICULO = 'PINT-020'")));
    carga(QStringLiteral("000100000103A"));
    const int pint = fila(QStringLiteral("PINT-020"));
    ASSERT_EQ(g1.TextMatrix(pint, G::cPerecedero), QStringLiteral("1"));
    const QString faltan = QStringLiteral("No se grabó el Informe de Recepción: faltan los lotes de PINT-020 - Pintura "
                                          "látex interior blanca 20 L (Orden de Compra 000100000103A): deben "
                                          "informarse tantos como la cantidad 1.");
    // Why the lots are asked again, and why the date is.
    const QString linea = QStringLiteral("PINT-020 - Pintura látex interior blanca 20 L (Orden de Compra 000100000103A)");
    const QString lotesDeNuevo = QStringLiteral("Se vuelven a pedir los lotes de ") + linea
                                 + QStringLiteral(": se informaron 0 y la cantidad es 1.");
    const QString fecha = QStringLiteral("Se pide la fecha de vencimiento de ") + linea
                          + QStringLiteral(": la línea no la tiene.");
    struct Caso {
        const char* nombre;
        bool tipeada;         // the quantity typed (date and lots asked there) or only in the cell
        const char* lotes;    // the lot dialog's answer at save time (nullptr: cancelled)
        bool graba;
        const char* columna;  // column 11 after the check
        QStringList mensajes;
    } casos[] = {
        {"tipeada, lotes cancelados", true, nullptr, false, "20271231", {lotesDeNuevo, faltan}},
        {"tipeada, fila sin lote", true, "|-|", false, "|20271231|", {lotesDeNuevo, faltan}},
        {"tipeada, lote dado", true, "|L-7|", true, "|L-7/20271231|", {lotesDeNuevo}},
        {"en la celda, lotes cancelados", false, nullptr, false, "20271231", {lotesDeNuevo, fecha, faltan}},
        {"en la celda, lote dado", false, "|L-7|", true, "|L-7/20271231|", {lotesDeNuevo, fecha}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        g1.setTextMatrix(pint, G::cNroLote, QString());
        g1.setTextMatrix(pint, G::cNroSerie, QString());
        g1.setTextMatrix(pint, G::cCantidad, QString());
        dialogos->vistos.clear();
        dialogos->vencimientos = {QStringLiteral("31/12/2027")};
        lotes->alMostrar = nullptr;   // cancelled
        if (c.tipeada) {
            EXPECT_TRUE(cantidad(pint, QStringLiteral("1")));
            EXPECT_EQ(g1.TextMatrix(pint, G::cNroLote), QStringLiteral("20271231"));
        } else {
            g1.setTextMatrix(pint, G::cCantidad, QStringLiteral("1"));
        }
        const int abiertos = lotes->abiertos;
        if (c.lotes) {
            const QString respuesta = QString::fromLatin1(c.lotes);
            lotes->alMostrar = [respuesta](LotesDePrueba& d) { d.Lotes = respuesta; };
        }
        op->olvida();
        EXPECT_EQ(datosValidos(), c.graba);
        EXPECT_EQ(lotes->abiertos, abiertos + 1);   // asked again
        EXPECT_EQ(dialogos->vistos.size(), 1);      // the date once
        EXPECT_EQ(g1.TextMatrix(pint, G::cNroLote), QString::fromLatin1(c.columna));
        EXPECT_EQ(op->mensajes().join(QStringLiteral(" / ")).toStdString(),
                  c.mensajes.join(QStringLiteral(" / ")).toStdString());
    }
}

// A perishable lot given at the save's check is stored with its whole date:
// one that would not fit the 25 characters of a lot with it is refused in
// the typing's words and asked again, with what was typed; given right, it is
// kept with the date, cancelled, the report is refused.
TEST_F(Validacion, LoteLargoDadoAlGrabarSePideDeNuevo)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET PERECEDERO = 1 WHERE IDARTICULO = 'PINT-020'")));
    carga(QStringLiteral("000100000103A"));
    const int pint = fila(QStringLiteral("PINT-020"));
    ASSERT_GT(pint, 0);
    const auto largo = [](const char* lote) {
        return QStringLiteral("El lote ") + QString::fromLatin1(lote)
               + QStringLiteral(" con su fecha de vencimiento supera los 25 caracteres de un lote.");
    };
    const QString faltan = QStringLiteral("No se grabó el Informe de Recepción: faltan los lotes de PINT-020 - Pintura "
                                          "látex interior blanca 20 L (Orden de Compra 000100000103A): deben "
                                          "informarse tantos como la cantidad 1.");
    const QString linea = QStringLiteral("PINT-020 - Pintura látex interior blanca 20 L (Orden de Compra 000100000103A)");
    const QString lotesDeNuevo = QStringLiteral("Se vuelven a pedir los lotes de ") + linea
                                 + QStringLiteral(": se informaron 0 y la cantidad es 1.");
    const QString fecha = QStringLiteral("Se pide la fecha de vencimiento de ") + linea
                          + QStringLiteral(": la línea no la tiene.");
    struct Caso {
        const char* nombre;
        const char* columna;            // column 11 before the check (nullptr: typed, lots cancelled)
        QList<const char*> respuestas;  // the lot dialog's answers at the save (nullptr: cancelled)
        bool graba;
        const char* despues;            // column 11 after the check
        QStringList mensajes;
        const char* anteriores;         // the lots the last dialog opened with
    } casos[] = {
        {"tipeada, lote largo y luego uno que cabe", nullptr, {"|LOTE-ABCDEFGHIJ-2027|", "|L-7|"}, true,
         "|L-7/20271231|", {lotesDeNuevo, largo("LOTE-ABCDEFGHIJ-2027")}, "|LOTE-ABCDEFGHIJ-2027|"},
        {"tipeada, lote de 25 y luego cancelado", nullptr, {"|ABCDEFGHIJKLMNOPQRSTUVWXY|", nullptr}, false,
         "20271231", {lotesDeNuevo, largo("ABCDEFGHIJKLMNOPQRSTUVWXY"), faltan}, "|ABCDEFGHIJKLMNOPQRSTUVWXY|"},
        {"tipeada, lote que cabe justo", nullptr, {"|ABCDEFGHIJKLMNOP|"}, true, "|ABCDEFGHIJKLMNOP/20271231|",
         {lotesDeNuevo}, ""},
        // The lot is in the cell but not its date: the date asked joins it only when it fits.
        {"en la celda sin fecha, lote largo", "|LOTE-ABCDEFGHIJ-2027|", {"|L-7|"}, true, "|L-7/20271231|",
         {fecha, largo("LOTE-ABCDEFGHIJ-2027")}, "|LOTE-ABCDEFGHIJ-2027|"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        g1.setTextMatrix(pint, G::cNroSerie, QString());
        g1.setTextMatrix(pint, G::cCantidad, QString());
        dialogos->vencimientos = {QStringLiteral("31/12/2027")};
        lotes->alMostrar = nullptr;   // cancelled
        if (c.columna) {
            g1.setTextMatrix(pint, G::cNroLote, QString::fromLatin1(c.columna));
            g1.setTextMatrix(pint, G::cCantidad, QStringLiteral("1"));
        } else {
            g1.setTextMatrix(pint, G::cNroLote, QString());
            ASSERT_TRUE(cantidad(pint, QStringLiteral("1")));
            ASSERT_EQ(g1.TextMatrix(pint, G::cNroLote), QStringLiteral("20271231"));
        }
        QList<const char*> respuestas = c.respuestas;
        QStringList anteriores;
        lotes->alMostrar = [&](LotesDePrueba& d) {
            anteriores << d.LotesAnteriores;
            const char* r = respuestas.isEmpty() ? nullptr : respuestas.takeFirst();
            if (r)
                d.Lotes = QString::fromLatin1(r);
        };
        op->olvida();
        EXPECT_EQ(datosValidos(), c.graba);
        EXPECT_EQ(g1.TextMatrix(pint, G::cNroLote).toStdString(), c.despues);
        EXPECT_EQ(op->mensajes().join(QStringLiteral(" / ")).toStdString(),
                  c.mensajes.join(QStringLiteral(" / ")).toStdString());
        EXPECT_TRUE(respuestas.isEmpty());
        ASSERT_EQ(anteriores.size(), c.respuestas.size());
        EXPECT_EQ(anteriores.last().toStdString(), c.anteriores);   // asked again with the lot refused
        lotes->alMostrar = nullptr;
    }
}

TEST_F(Validacion, DatosValidosVencimientoDirecto)
{
    carga(QStringLiteral("000100000101X"));
    const int adhe = fila(QStringLiteral("ADHE-001"));
    g1.setTextMatrix(adhe, G::cCantidad, QStringLiteral("5"));
    // The editor holds a stale text; the line itself is checked.
    txtEdit1.setText(QStringLiteral("0"));
    EXPECT_FALSE(datosValidos());
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Fecha de Vencimiento incorrecta\r\nADHE-001 - Adhesivo epoxi "
                                                  "bicomponente 24 ml (Orden de Compra 000100000101X)"));
    dialogos->vencimientos = {QStringLiteral("30/06/2027")};
    EXPECT_TRUE(datosValidos());
    EXPECT_EQ(g1.TextMatrix(adhe, G::cNroLote), QStringLiteral("20270630"));
    EXPECT_TRUE(datosValidos());   // a stored date is not asked again
    EXPECT_EQ(dialogos->vistos.size(), 2);
    EXPECT_EQ(dialogos->articulos.last(), QStringLiteral("ADHE-001 - Adhesivo epoxi bicomponente 24 ml"));
}

TEST_F(Validacion, DatosValidosTallesYArticuloDesconocido)
{
    carga(QStringLiteral("000100000101X"));
    const int guantes = fila(QStringLiteral("GUAN-010"));
    g1.setTextMatrix(guantes, G::cCantidad, QStringLiteral("2"));
    EXPECT_FALSE(datosValidos());
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Debe Informar los talles para GUAN-010 - Guante de trabajo nitrilo"));
    g1.setTextMatrix(guantes, G::cCantidad, QStringLiteral("0"));
    EXPECT_TRUE(datosValidos());

    // A line whose article the master does not know is refused, not dropped.
    g1.setTextMatrix(guantes, G::cTipo, QString());
    g1.setTextMatrix(guantes, G::cCantidad, QStringLiteral("1"));
    EXPECT_FALSE(datosValidos());
    EXPECT_TRUE(op->ultimoMensaje().contains(QStringLiteral("GUAN-010")));
}

TEST_F(Validacion, SeriesCanceladasSeInformanConLaLinea)
{
    carga(QStringLiteral("000100000103A"));
    const int tala = fila(QStringLiteral("TALA-500"));
    g1.setTextMatrix(tala, G::cCantidad, QStringLiteral("2"));
    g1.setTextMatrix(tala, G::cNroSerie, QString());
    EXPECT_FALSE(datosValidos());   // the dialog is cancelled
    EXPECT_EQ(lotes->abiertos, 1);
    EXPECT_EQ(op->ultimoMensaje(),
              QStringLiteral("No se grabó el Informe de Recepción: faltan los números de serie de TALA-500 - Taladro "
                             "percutor 500 W 13 mm (Orden de Compra 000100000103A): deben informarse tantos como la "
                             "cantidad 2."));
}

// A serial line counts only the serials the operator gave: a row left
// without serial ("-") is none, nor one holding a line end, so the check
// says why and asks again and, cancelled, refuses the report; nothing holding
// a line end is kept.
TEST_F(Validacion, SerieSinNumeroNoCuentaComoDada)
{
    carga(QStringLiteral("000100000103A"));
    const int tala = fila(QStringLiteral("TALA-500"));
    const QString faltan = QStringLiteral("No se grabó el Informe de Recepción: faltan los números de serie de TALA-500 - "
                                          "Taladro percutor 500 W 13 mm (Orden de Compra 000100000103A): deben "
                                          "informarse tantos como la cantidad 2.");
    // Why the dialog opens again: how many were given, or an item holding a
    // line end (a paste the dialog took before it refused them).
    const auto deNuevo = [](const char* motivo) {
        return QStringLiteral("Se vuelven a pedir los números de serie de TALA-500 - Taladro percutor 500 W 13 mm "
                              "(Orden de Compra 000100000103A): ")
               + QString::fromUtf8(motivo) + QLatin1Char('.');
    };
    const struct {
        const char* series;     // column 12 before the check
        const char* respuesta;  // the dialog's answer (nullptr: cancelled)
        const char* motivo;     // why it is asked again (nullptr: not asked)
        bool graba;
        const char* despues;
    } casos[] = {
        {"|S1|S2|", nullptr, nullptr, true, "|S1|S2|"},
        {"|-|-|", nullptr, "se informaron 0 y la cantidad es 2", false, ""},
        {"|S1|-|", nullptr, "se informaron 1 y la cantidad es 2", false, ""},
        {"| |S2|", nullptr, "se informaron 1 y la cantidad es 2", false, ""},
        {"|-|-|", "|S1|S2|", "se informaron 0 y la cantidad es 2", true, "|S1|S2|"},
        {"|S1|-|", "|S1|-|", "se informaron 1 y la cantidad es 2", false, "|S1|-|"},
        {"|S1|S2|S3|", nullptr, "se informaron 3 y la cantidad es 2", false, ""},
        {"|DUP-1|PEGADO-1\nPEGADO-2|X|", "|DUP-1|PEGADO-1|", "\"PEGADO-1¶PEGADO-2\" contiene un salto de línea", true,
         "|DUP-1|PEGADO-1|"},
        {"|DUP-1|PEGADO-1\nPEGADO-2|X|", nullptr, "\"PEGADO-1¶PEGADO-2\" contiene un salto de línea", false, ""},
        {"|S1\t|S2|", "|S1|S2|", "\"S1·\" contiene una tabulación", true, "|S1|S2|"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.series) + " / " + (c.respuesta ? c.respuesta : "cancelado"));
        g1.setTextMatrix(tala, G::cCantidad, QStringLiteral("2"));
        g1.setTextMatrix(tala, G::cNroSerie, QString::fromLatin1(c.series));
        g1.setTextMatrix(tala, G::cNroLote, QString());
        lotes->alMostrar = nullptr;
        if (c.respuesta) {
            const QString respuesta = QString::fromLatin1(c.respuesta);
            lotes->alMostrar = [respuesta](LotesDePrueba& d) { d.Series = respuesta; };
        }
        const int abiertos = lotes->abiertos;
        op->olvida();
        EXPECT_EQ(datosValidos(), c.graba);
        EXPECT_EQ(lotes->abiertos, abiertos + (c.motivo ? 1 : 0));
        EXPECT_EQ(g1.TextMatrix(tala, G::cNroSerie), QString::fromLatin1(c.despues));
        QStringList esperados;
        if (c.motivo)
            esperados << deNuevo(c.motivo);
        if (!c.graba)
            esperados << faltan;
        EXPECT_EQ(op->mensajes().join(QStringLiteral(" / ")).toStdString(),
                  esperados.join(QStringLiteral(" / ")).toStdString());
    }
}

// A quantity too large for an amount is told as such, not as "not a number".
TEST_F(Validacion, CantidadDemasiadoGrandeSeDiceAsi)
{
    carga(QStringLiteral("000100000101X"));
    const int torn = fila(QStringLiteral("TORN-001"));
    const QString grande = QStringLiteral("99999999999999999999");
    const QString aviso = QStringLiteral("El número 99999999999999999999 es demasiado grande para una cantidad (como "
                                         "máximo 922.337.203.685.477).");
    EXPECT_FALSE(cantidad(torn, grande));
    EXPECT_EQ(op->ultimoMensaje(), aviso);
    EXPECT_FALSE(cantidad(torn, QStringLiteral("abc")));
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Debe Ingresar un Valor Numérico."));
    g1.setTextMatrix(torn, G::cCantidad, grande);
    op->olvida();
    EXPECT_FALSE(datosValidos());
    EXPECT_EQ(op->mensajes(), QStringList{aviso + QStringLiteral("\r\n") + kTornillo});
}

// Esc in a quantity's editor is a law: whatever the line (lots, serials, lots
// and serials, expiry date, sizes, none) and whatever was typed, it opens none
// of the line's dialogs and leaves both grids and the sale units' notes as
// they were; only a value the rule refuses keeps the editor open. Random
// values and keys on the lines of an order with every kind of article, Enter
// commits between them (answering the dialogs at random), checked against
// that model. VELMORA_SEMILLA replays a run, VELMORA_CASOS_ESC sets its length.
TEST_F(Validacion, EscNuncaAbreDialogosNiCambiaLaLinea)
{
    AzarDePrueba azar("VELMORA_CASOS_ESC", 300);
    const int casos = azar.casos;
    const quint64 semilla = azar.semilla;
    auto entre = [&](int desde, int hasta) { return azar.entre(desde, hasta); };

    carga(QStringLiteral("000100000105X"));
    ctx.CampoValida = [&](CajaTexto& t) { campo.CampoValida(t); };
    EditorCelda editor(ctx);
    QList<int> filas;
    for (int r = 1; r < g1.Rows(); ++r)
        if (G::Iguales(g1.TextMatrix(r, G::cTipo), QStringLiteral("A")))
            filas << r;
    ASSERT_GE(filas.size(), 5);
    lotes->alMostrar = [&](LotesDePrueba& d) {
        if (entre(0, 2) > 0)
            d.Lotes = QStringLiteral("|L%1|").arg(entre(1, 9));
        if (d.EsSerie && entre(0, 2) > 0)
            d.Series = QStringLiteral("|S%1|").arg(entre(1, 9));
    };
    dialogos->talleRespuesta = QStringLiteral("|M-NEGRO-H|");

    const auto foto = [&] {
        QStringList r;
        for (int f = 1; f < g1.Rows(); ++f)
            for (int c = 0; c < g1.Cols(); ++c)
                r << g1.TextMatrix(f, c);
        for (int f = 1; f < g2.Rows(); ++f)
            for (int c = 0; c < g2.Cols(); ++c)
                r << g2.TextMatrix(f, c);
        for (auto it = ctx.CantidadesDeVenta.cbegin(); it != ctx.CantidadesDeVenta.cend(); ++it)
            r << QString::number(it.key()) + QLatin1Char('=') + it.value();
        return r;
    };
    const auto abiertos = [&] { return lotes->abiertos + int(dialogos->vistos.size()) + dialogos->talles; };
    QString historia;
    for (int caso = 0; caso < casos; ++caso) {
        const int r = filas.at(entre(0, int(filas.size()) - 1));
        const int pedido = int(Utilidades::ACurrency(g1.TextMatrix(r, G::cPedido)).aDouble());
        const bool kilos = G::Iguales(vb::Trim(g1.TextMatrix(r, G::cUD)), QStringLiteral("KG"));
        // The value and whether the rule takes it, by the model.
        QString texto;
        bool acepta = true;
        switch (entre(0, 6)) {
        case 0: texto = QString(); break;
        case 1: texto = QStringLiteral("0"); break;
        case 2: texto = QStringLiteral("abc"); acepta = false; break;
        case 3: texto = QStringLiteral("-1"); acepta = false; break;
        case 4: texto = QStringLiteral("1E+15"); acepta = false; break;
        case 5: texto = QString::number(pedido + entre(1, 5)); acepta = kilos; break;
        default: texto = QString::number(entre(1, qMax(1, pedido))); acepta = pedido >= 1 || kilos; break;
        }
        const int tecla = entre(0, 2) == 0 ? 13 : 27;
        historia += QStringLiteral("\n  fila %1 (%2) \"%3\" %4")
                        .arg(r)
                        .arg(vb::Trim(g1.TextMatrix(r, G::cCodigo)), texto, tecla == 27 ? QStringLiteral("Esc")
                                                                                       : QStringLiteral("Enter"));
        dialogos->vencimientos = {entre(0, 2) > 0 ? QStringLiteral("31/12/2027") : QString()};

        g1.MueveA(r, G::cCantidad);
        editor.MsflexGridEdt(g1, txtEdit1, 32);
        txtEdit1.setText(texto);
        const QStringList antes = foto();
        const int dialogosAntes = abiertos();
        editor.EditorKeyDown(g1, txtEdit1, tecla);
        if (tecla == 13) {
            txtEdit1.hide();   // a refused value is given up: the next case opens the editor again
            continue;
        }
        ASSERT_EQ(abiertos(), dialogosAntes)
            << "caso " << caso << " de la semilla " << semilla << ":" << historia.toStdString();
        ASSERT_EQ(foto(), antes) << "caso " << caso << " de la semilla " << semilla << ":" << historia.toStdString();
        ASSERT_EQ(*ctx.mError, !acepta) << "caso " << caso << " de la semilla " << semilla << ":"
                                        << historia.toStdString();
        ASSERT_EQ(txtEdit1.isHidden(), acepta)
            << "caso " << caso << " de la semilla " << semilla << ":" << historia.toStdString();
        txtEdit1.hide();
    }
    // The Enter commits did open them: the law is not kept by a line that asks for none.
    if (casos >= 100) {
        EXPECT_GT(abiertos(), 0);
    }
}
