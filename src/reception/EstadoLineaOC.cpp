#include "reception/EstadoLineaOC.h"

#include "data/DB_Dll.h"
#include "platform/FalloDeLectura.h"
#include "platform/AdoConstantes.h"
#include "platform/ErrVB.h"
#include "platform/Operador.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

QString EstadoLineaOC::PrefijoColectora()
{
    return QStringLiteral("EN COLECTORA|");
}

QString EstadoLineaOC::PrefijoRecepcionado()
{
    return QStringLiteral("RECEPCIONADO|");
}

bool EstadoLineaOC::EnColectora(const QVariant& ControladoPor)
{
    if (ControladoPor.isNull())
        return false;
    return ControladoPor.toString().left(12).compare(QStringLiteral("EN COLECTORA"), Qt::CaseInsensitive) == 0;
}

bool EstadoLineaOC::AlgunaEnColectora(const QList<QVariant>& Estados)
{
    for (const QVariant& e : Estados)
        if (EnColectora(e))
            return true;
    return false;
}

QString EstadoLineaOC::TextoEnColectora(const QString& Sucursal, const QString& Letra, const QString& Deposito)
{
    return PrefijoColectora() + Sucursal + QLatin1Char('-') + Letra + QLatin1Char('|') + Deposito;
}

QString EstadoLineaOC::TextoRecepcionado(const QString& Sucursal, const QString& Numero, const QString& Letra)
{
    return PrefijoRecepcionado() + Sucursal + Numero + Letra;
}

QString EstadoLineaOC::DepositoDe(const QVariant& ControladoPor)
{
    const QString texto = ControladoPor.isNull() ? QString() : ControladoPor.toString();
    const int barra = texto.lastIndexOf(QLatin1Char('|'));
    return barra < 0 ? texto : texto.mid(barra + 1);
}

QString EstadoLineaOC::CondicionEnColectora()
{
    // Its first twelve characters, as EnColectora reads them (the column's collation ignores case).
    return QStringLiteral("CONTROLADOPOR LIKE 'EN COLECTORA%'");
}

QString EstadoLineaOC::SentenciaLiberacion(const QString& IdOrden)
{
    return QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = '' WHERE TC = 'OC' AND IDCOMPROBANTE = ")
        + DB_Dll::SQLValue(IdOrden, QStringLiteral("'")) + QStringLiteral(" AND ") + CondicionEnColectora();
}

bool EstadoLineaOC::Libera(const QString& IdOrden)
{
    DB_Dll& db = ModGlobal::gDB();
    const std::optional<ErrVB> fallo = FalloDeLectura::ReintentaEnBloqueo(
        [&]() -> std::optional<ErrVB> {
            db.gCnn.Errors().Clear();
            db.EjecutaConsultaSQL(SentenciaLiberacion(IdOrden));
            if (db.gCnn.Errors().Count() == 0 && db.gOpenFlag)
                return std::nullopt;
            const QString detalle = db.gCnn.Errors().Count() > 0 ? db.gCnn.Errors().Item(0).Description : QString();
            const ErrVB error(ado::E_FAIL, detalle);
            return error.ConMotivo(db.MotivoDe(error));
        },
        [&](const ErrVB& error, int& veces) { return db.CajaDeBloqueo(error, veces, QStringLiteral("Liberacion")); });
    if (!fallo)
        return true;
    // Left at the lock's box: the operator answered there.
    if (!fallo->EnBloqueo())
        Operador::actual().MsgBox(QStringLiteral("No se pudo quitar la OC ") + IdOrden + QStringLiteral(" del colector.")
                                      + (fallo->Description.isEmpty() ? QString()
                                                                      : QStringLiteral("\r\n") + fallo->Description),
                                  vb::vbCritical, QStringLiteral("Aviso al Usuario"));
    return false;
}
