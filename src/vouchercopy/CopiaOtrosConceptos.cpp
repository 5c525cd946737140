// The voucher copy's other-concepts loader: one row per observation line,
// with the ledger account its text begins with.
#include "vouchercopy/CopiaComprobante.h"

#include "engine/ClsCmnCptesInterno.h"
#include "platform/MSFlexGrid.h"

using namespace motor;

void CopiaComprobante::CargaOtrosConceptos()
{
    CargaFilas(LrcsObserv, g3, &CopiaComprobante::CargaFilaOtroConcepto);
}

void CopiaComprobante::CargaFilaOtroConcepto()
{
    AdoRecordset& o = LrcsObserv;
    auto r = [&] { return g3.Rows() - 1; };
    bool salta = false;
    paso([&] {
        salta = mSegundoHermano && Igual(p.TC, QStringLiteral("RM"))
            && Igual(recortado(o, "NroViaje"), QStringLiteral("TROPA"));
    });
    if (salta)
        return;
    paso([&] { g3.setTextMatrix(r(), 0, recortado(o, "Observacion")); });
    paso([&] { g3.setTextMatrix(r(), 2, importe(o, "Importe")); });
    paso([&] { g3.setTextMatrix(r(), 1, importe(o, "Importe_S_IVA")); });
    paso([&] {
        const QString t = Trim(g3.TextMatrix(r(), 0));
        const int blanco = t.indexOf(QLatin1Char(' '));
        if (blanco <= 0)
            return;
        QString lCuenta = t.left(blanco + 1);
        bool porOpcional = false;
        if (ModGlobal::ExisteCuenta(lCuenta, LrcsCuenta, true, porOpcional)) {
            // A title account (or one whose mark is missing) takes no entries.
            const QVariant titulo = LrcsCuenta.Valor(QStringLiteral("Titulo"));
            if (!titulo.isNull() && Utilidades::ADouble(titulo) == 0)
                g3.setTextMatrix(r(), 3, Trim(lCuenta));
        }
    });
}
