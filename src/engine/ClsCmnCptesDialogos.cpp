// ClsCmnCptes: the drivers of the lot, serial and position dialogs, and the
// voucher audit and relation lookups.
#include "engine/ClsCmnCptes.h"

#include "engine/CamposInsert.h"
#include "engine/ClsCmnCptesInterno.h"
#include "engine/DialogosMotor.h"
#include "platform/Equipo.h"
#include "platform/MSFlexGrid.h"
#include "platform/LiteralTsql.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QFileInfo>

using namespace motor;

// ---------------------------------------------------------------- dialog drivers

void ClsCmnCptes::PideSerieLote(const QString& Articulo, double Cantidad, const QString& SerieAnt,
                                const QString& LoteAnt, QString& SerieNvo, QString& LoteNvo, bool Serie, bool Lote,
                                bool Talle, const QString& Deposito)
{
    // A zero quantity clears both outputs and shows no dialog.
    if (Cantidad == 0) {
        SerieNvo.clear();
        LoteNvo.clear();
        return;
    }
    // The dialog is owned by a unique_ptr, so it is destroyed when the function returns even if
    // the run stops before the reset step. The steps run in order through Pasos.
    std::unique_ptr<DialogoCargaLotesySeries> dlg;
    auto r = Pasos(QStringLiteral("PideSerieLote"));
    r.Ejecuta({
        [&] { dlg = DialogosMotor::actual().CargaLotesySeries(); },
        [&] {
            dlg->Cantidad = Cantidad;
            dlg->EsSerie = Serie;
            dlg->EsLote = Lote;
            dlg->EsTalle = Talle;
            dlg->Articulo = Articulo;
            dlg->SeriesAnteriores = SerieAnt;
            dlg->LotesAnteriores = LoteAnt;
            dlg->Deposito = Trim(Deposito);
        },
        [&] { dlg->CargaDatos(); },
        [&] { dlg->setLblArticulo(Articulo); },
        [&] { dlg->Muestra(); },
        [&] {
            // The outputs are written only if the dialog step completed. Otherwise they keep what
            // the caller passed.
            SerieNvo = Trim(dlg->Series);
            LoteNvo = Trim(dlg->Lotes);
        },
        [&] { dlg.reset(); },
    });
}

// Joins columns 21 (lots) and 22 (quantities) of every row whose code matches Articulo. The first
// cell is taken whole, and each later cell loses its first character. For example, cells ";L1"
// then ";L2" give ";L1;L2".
void ClsCmnCptes::CuentaLotesEnGrilla(MSFlexGrid& Grilla, const QString& Articulo, QString& LotesEnGrid,
                                      QString& CantidadesEnGrid)
{
    LotesEnGrid.clear();
    CantidadesEnGrid.clear();
    const auto agrega = [](QString& salida, const QString& celda) {
        if (salida.isEmpty())
            salida = celda;
        else
            salida += celda.mid(1);
    };
    for (int fila = 1; fila < Grilla.Rows(); ++fila) {
        if (!Igual(Articulo, Grilla.TextMatrix(fila, 0)))
            continue;
        agrega(LotesEnGrid, Grilla.TextMatrix(fila, 21));
        agrega(CantidadesEnGrid, Grilla.TextMatrix(fila, 22));
    }
}

void ClsCmnCptes::PideSerieLote_Salidas(MSFlexGrid& Grilla, const QString& Articulo, const QString& Descripcion,
                                        double& Cantidad, const QString& SeriesLoteAnt, const QString& CantidadANT,
                                        QString& SeriesLoteNvo, QString& CantidadesNvo, bool Lote, bool Serie,
                                        bool Talle, QString* Deposito, bool MostrarForm)
{
    QString depositoLocal;
    // With no Deposito given, a local string stands in, so the default filled in below reaches
    // only the dialog.
    QString& deposito = Deposito ? *Deposito : depositoLocal;
    std::unique_ptr<DialogoCargaLotesySeries> dlg;
    bool fin = false;
    auto r = Pasos(QStringLiteral("PideSerieLote_Salidas"));
    r.Ejecuta({
        [&] {
            // An empty deposit takes the "DepositoDefault" setting and writes it back to the
            // caller's string when one was passed.
            if (deposito.isEmpty())
                deposito = Cfg(QStringLiteral("DepositoDefault"));
        },
        [&] {
            // Unlike PideSerieLote, a zero quantity leaves the outputs untouched.
            if (Cantidad == 0) {
                fin = true;
                r.Termina();
            }
        },
        [&] { dlg = DialogosMotor::actual().CargaLotesySeries(); },
        [&] {
            dlg->Cantidad = Cantidad;
            dlg->Articulo = Articulo;
            dlg->EsConsultaDeSerieLote = true;
            dlg->EsLote = Lote;
            dlg->EsSerie = Serie;
            dlg->EsTalle = Talle;
            dlg->Deposito = Rellena(Trim(deposito), 4);
            // In this exit mode the dialog's Series fields carry quantities: the previous
            // quantities go in here, the grid's quantities as SeriesExistentes, and CantidadesNvo
            // comes back from Series.
            dlg->Lotes = SeriesLoteAnt;
            dlg->Series = CantidadANT;
        },
        [&] {
            QString lotes, cantidades;
            // Lots already taken for this article by other rows of the grid are passed so the
            // dialog can count them.
            CuentaLotesEnGrilla(Grilla, Articulo, lotes, cantidades);
            dlg->LotesExistentes = lotes;
            dlg->SeriesExistentes = cantidades;
        },
        [&] { dlg->CargaDatos(); },
        [&] { dlg->setLblArticulo(Articulo + QStringLiteral(" - ") + Descripcion); },
        [&] {
            // Without the form, the accept handler runs directly, so the dialog's acceptance logic
            // still fills Lotes, Series and Cantidad.
            dlg->MostrarForm = MostrarForm;
            if (MostrarForm)
                dlg->Muestra();
            else
                dlg->CmdAceptar_Click();
        },
        [&] {
            SeriesLoteNvo = dlg->Lotes;
            CantidadesNvo = dlg->Series;
            // The dialog may change the quantity, and the caller's Cantidad receives it.
            Cantidad = dlg->Cantidad;
        },
        [&] { dlg.reset(); },
    });
    Q_UNUSED(fin);
}

void ClsCmnCptes::PidePosicionLote(const QString& Articulo, const QString& IdUnidad, double Cantidad,
                                   const QString& Deposito, const QString& PosicionAnt, const QString& LoteAnt,
                                   QString& PosicionNVO, QString& LoteNvo, bool Posicion, bool Lote)
{
    if (Cantidad == 0) {
        PosicionNVO.clear();
        LoteNvo.clear();
        return;
    }
    std::unique_ptr<DialogoLoteyPosicion> dlg;
    auto r = Pasos(QStringLiteral("PidePosicionLote"));
    r.Ejecuta({
        [&] { dlg = DialogosMotor::actual().LoteyPosicion(); },
        [&] {
            dlg->Cantidad1 = Cantidad;
            // Any previous position or lot puts the dialog in consultation mode.
            dlg->EsConsultaDePosicionLote = !PosicionAnt.isEmpty() || !LoteAnt.isEmpty();
            dlg->EsPosicion = Posicion;
            dlg->EsLote = Lote;
            dlg->IUNIDAD = IdUnidad;
            dlg->Articulo = Articulo;
            dlg->Deposito = Deposito;
            dlg->PosicionesAnteriores = PosicionAnt;
            dlg->LotesAnteriores = LoteAnt;
        },
        [&] { dlg->CargaDatos(); },
        [&] { dlg->setLblArticulo(Articulo); },
        [&] { dlg->Muestra(); },
        [&] {
            PosicionNVO = Trim(dlg->Posiciones);
            LoteNvo = Trim(dlg->Lotes);
        },
        [&] { dlg.reset(); },
    });
}

// ---------------------------------------------------------------- audit and relations

void ClsCmnCptes::ActualizaBuchon(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento,
                                  bool lEsAlta, bool lEsModificacion, bool GeneraSentencia, QString* SentenciaSQL,
                                  const QString& NroAsiento)
{
    // Alta wins over modificación when both are true. Neither gives "B".
    const QString accion = lEsAlta ? QStringLiteral("'A'") : lEsModificacion ? QStringLiteral("'M'")
                                                                              : QStringLiteral("'B'");
    // The executable's base name is recorded as SYSTEMUSER.
    const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    CamposInsert campos(400);
    campos.Agrega(QLatin1String("TC"), Lit(Rellena(Trim(TC), 4)));
    campos.Agrega(QLatin1String("IdComprobante"), Lit(SucNroLetra));
    campos.Agrega(QLatin1String("IdComplemento"), Num(IdComplemento));
    campos.Agrega(QLatin1String("Tipo_accion"), accion);
    campos.Agrega(QLatin1String("FECHAHORA"),
                  Lit(vb::Format(QDateTime::currentDateTime(), ModGlobal::FormatoFechaHora())));
    campos.Agrega(QLatin1String("Usuario"), Lit(ModGlobal::gUsuarioLogeado));
    campos.Agrega(QLatin1String("PC"), Lit(LiteralTsql::CabeEn(Equipo::NombrePC(), 50)));   // the column's width
    campos.Agrega(QLatin1String("SYSTEMUSER"), Lit(programa));
    campos.Agrega(QLatin1String("NUMEROASIENTO"), Num(Cur(NroAsiento)));
    QString sentencia = campos.Insert(QLatin1String(" INSERT INTO V_MV_CPTEACCIONES "));
    // With GeneraSentencia the statement is only handed back through SentenciaSQL, when that
    // pointer is given, and not run. Otherwise it runs now and the affected-row count is not used.
    if (GeneraSentencia) {
        if (SentenciaSQL)
            *SentenciaSQL = sentencia;
        return;
    }
    long long afectadas = 0;
    DB().EjecutaConsultaSQL(sentencia, afectadas);
}

void ClsCmnCptes::ConsultaComprobante(const QString& TC, QString& Respuesta, const QVariant& filtro,
                                      QString* IdComplemento, QString* Proveedor)
{
    std::unique_ptr<DialogoConsComprobantes> dlg;
    auto r = Pasos(QStringLiteral("ConsultaComprobante"));
    r.Ejecuta({
        [&] { dlg = DialogosMotor::actual().ConsComprobantes(); },
        [&] {
            dlg->TC = TC;
            // A null filter reaches the dialog as an empty string.
            dlg->filtro = filtro.isNull() ? QString() : Nz(filtro);
            dlg->NroComprobante.clear();
        },
        [&] { dlg->Muestra(); },
        [&] {
            // Respuesta is whatever NroComprobante holds after the dialog, which is empty unless
            // the dialog set it, since it was cleared before showing.
            Respuesta = dlg->NroComprobante;
            if (IdComplemento)
                *IdComplemento = dlg->IdComplemento;
            if (Proveedor)
                *Proveedor = dlg->Proveedor;
        },
        [&] { dlg.reset(); },
    });
}

// Sums SALDO of the account's applied charges. No row, or a failed step, gives zero.
Moneda ClsCmnCptes::ImporteCargosReales(const QString& Cuenta)
{
    Moneda resultado;
    AdoRecordset rs;
    auto r = Pasos(QStringLiteral("ImporteCargosReales@"));
    const bool ok = r.Ejecuta({
        [&] {
            Abre(QStringLiteral("SELECT SUM (SALDO) AS IMPORTE FROM V_MV_CargosAplicados WHERE CUENTA = ")
                     + Lit(Trim(Cuenta)),
                 rs);
        },
        [&] { resultado = rs.EOF_() ? Moneda() : Cur(Nz(rs.Valor(QStringLiteral("Importe")))); },
        [&] { Cierra(rs); },
    });
    return ok ? resultado : Moneda();
}

void ClsCmnCptes::ControlDeCargosReales(QDialog& FrmCtrlCargosReales, const QString& Cliente,
                                        const QString& Matricula)
{
    FrmCtrlCargosReales.setProperty("Cliente", Cliente);
    FrmCtrlCargosReales.setProperty("Matricula", Matricula);
    Operador::actual().MuestraModal(FrmCtrlCargosReales);
}

// True when any voucher names this one, with this complement, as its origin. Annulled vouchers
// count only with TenerEnCuentaAnulados.
bool ClsCmnCptes::EstaRelacionadoAOtroComprobante(const QString& TC, const QString& SucNroLetra,
                                                  const QString& Complemento, bool TenerEnCuentaAnulados)
{
    QString sql = QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TCORIGEN = ") + Lit(Rellena(Trim(TC), 4))
        + QStringLiteral(" AND COMPROBANTEORIGEN = ") + Lit(Trim(SucNroLetra))
        + QStringLiteral(" AND COMPLEMENTOORIGEN = ") + Lit(Complemento) + QLatin1Char(' ');
    if (!TenerEnCuentaAnulados)
        sql += QStringLiteral(" AND ANULADA = 0");
    AdoRecordset rs;
    Abre(sql, rs);
    const bool hay = !rs.EOF_();
    Cierra(rs);
    return hay;
}

Moneda ClsCmnCptes::ObtieneImporteCptesAsociados(const QString& TC, const QString& SucNroLetra)
{
    AdoRecordset rs;
    Abre(QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TCORIGEN = ") + Lit(Rellena(Trim(TC), 4))
             + QStringLiteral(" AND COMPROBANTEORIGEN = ") + Lit(Trim(SucNroLetra)) + QStringLiteral(" AND ANULADA = 0"),
         rs);
    Moneda suma;
    while (!rs.EOF_()) {
        // A Null amount cannot be added: the runtime's type mismatch.
        const double importe = vb::CDbl(Nz(rs.Valor(QStringLiteral("Importe"))));
        // The sum is carried through doubles and converted back to Moneda after each row.
        suma = Moneda::desdeDouble(suma.aDouble() + importe);
        rs.MoveNext();
    }
    Cierra(rs);
    return suma;
}
