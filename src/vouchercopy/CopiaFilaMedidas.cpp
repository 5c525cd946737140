// Article row fill, last stretch: lumber measures and the merge of equal
// lines, pack/weight/volume quantities, the pro-forma and exempt-by-law
// marks, and the unit quantities recomputed.
#include "vouchercopy/CopiaComprobante.h"

#include "engine/ClsCmnCptesInterno.h"
#include "numbering/Stock.h"
#include "platform/MSFlexGrid.h"

using namespace motor;

namespace {
// This is the foreground colour given to measure cells that do not apply to the line.
constexpr int kBlanco = 0xFFFFFF;
}

// The lumber block runs only for sales under the lumber setting, and it may merge this row into an
// earlier one and move mFila there. The quantities, marks and unit recompute that follow act on
// mFila. The master row is closed here, after its last use for this line.
void CopiaComprobante::FilaMedidas()
{
    AdoRecordset& l = LrcsInsumos;
    if (!lEsCompras && ModGlobal::gMaderera) {
        bool conMedidas = false;
        paso([&] {
            QString lPideMedidas;
            if (mArticuloHallado && Igual(recortado(LrcsArticulo, "IdArticulo"), recortado(l, "IdArticulo")))
                lPideMedidas = recortado(LrcsArticulo, "PIDEMEDIDAS");
            else
                lPideMedidas = Trim(Nz(DB().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), texto(l, "IdArticulo"),
                                                       QStringLiteral("PIDEMEDIDAS"), QStringLiteral("IDARTICULO"), 8,
                                                       QString(), true, false)));
            // A missing PIDEMEDIDAS flag becomes "FALSO" before ValorLogico reads it, so such an
            // article takes no measures.
            if (lPideMedidas.isEmpty())
                lPideMedidas = QStringLiteral("FALSO");
            conMedidas = ModGlobal::ValorLogico(lPideMedidas, true);
        });
        paso([&] { pon(83, conMedidas ? QStringLiteral("1") : QStringLiteral("0")); });
        auto blanco = [&](int columna) {
            // The colour applies to the grid's current cell, so column and row are selected first.
            g2.setCol(columna);
            g2.setRow(mFila);
            g2.setCellForeColor(kBlanco);
        };
        if (conMedidas) {
            paso([&] { pon(3, recortado(l, "Espesor")); });
            paso([&] { pon(4, recortado(l, "Ancho")); });
            paso([&] { pon(67, recortado(l, "IdUnidad")); });
            paso([&] {
                // Only the strip unit takes Equiv_UDBase into column 8; other units hide that
                // cell.
                if (Igual(Trim(celda(5)), mMadTiras))
                    pon(8, recortado(l, "Equiv_UDBase"));
                else
                    blanco(8);
            });
        } else {
            paso([&] { blanco(3); });
            paso([&] { blanco(4); });
            paso([&] { blanco(8); });
        }
        paso([&] { pon(12, recortado(l, "Ud_Pr")); });
        paso([&] {
            if (p.ConvertirMoneda)
                pon(13, vb::TextoDeDouble(alCambio(l, "Importe_Ud")));
            else
                pon(13, recortado(l, "Importe_Ud"));
        });
        int fusionada = 0;
        // If the merge step is skipped, fusionada stays 0 and the row stands on its own.
        paso([&] { fusionada = AgrupaFilaArticulo(); });
        // After a merge the marks and quantities below belong to the merged row.
        if (fusionada > 0)
            mFila = fusionada;
    }
    // An abandoned copy writes nothing more to the row.
    if (mAbandonada)
        return;

    paso([&] {
        // For orders kept in kilograms, column 63 gets Equiv_UDBase; for all other lines it gets
        // Cant_BL.
        const bool kg = Igual(recortado(l, "TC"), QStringLiteral("NP")) && Igual(recortado(l, "IdUnidadBase"), mUnidadKG);
        pon(63, kg ? texto(l, "Equiv_UDBase") : texto(l, "Cant_BL"));
    });
    paso([&] { pon(64, texto(l, "CANT_KG")); });
    paso([&] { pon(62, texto(l, "CANT_M3")); });

    if (mArticuloHallado) {
        // Pro-forma marks apply only to FP and NCFP destinations. An abbreviation that is exactly
        // PROFORMA marks column 16. A longer one such as "PROFORMA21" puts "21" into the rate
        // column 33.
        if (Igual(p.CpteDestino, QStringLiteral("FP")) || Igual(p.CpteDestino, QStringLiteral("NCFP")))
            paso([&] {
                const QString d = recortado(LrcsArticulo, "Descripabrev");
                if (Igual(d, QStringLiteral("PROFORMA")))
                    pon(16, QStringLiteral("1"));
                else if (d.size() > 8 && Igual(d.left(8), QStringLiteral("PROFORMA")))
                    pon(33, d.mid(8));
            });
        paso([&] {
            // Under header CondIva "3", an article whose origin is EXENTO LEY is marked exempt in
            // column 16.
            if (mCondIvaCabecera == QLatin1String("3")
                && Igual(recortado(LrcsArticulo, "procedencia"), QStringLiteral("EXENTO LEY")))
                pon(16, QStringLiteral("1"));
        });
    }
    Cierra(LrcsArticulo);

    paso([&] {
        // ActualizaCantidadesUnidades takes only the grid, so the row is selected first.
        g2.setRow(mFila);
        Stock::ActualizaCantidadesUnidades(g2);
    });
}

// The key joins code, unit, thickness, width and unit amount, each trimmed, case-folded and
// followed by 0x1F. The separator keeps "AB","C" apart from "A","BC".
QString CopiaComprobante::claveAgrupa(int fila) const
{
    QString clave;
    for (int c : {0, 5, 3, 4, 13}) {
        clave += Trim(g2.TextMatrix(fila, c)).toCaseFolded();
        clave += QChar(0x1F);
    }
    return clave;
}

int CopiaComprobante::AgrupaFilaArticulo()
{
    // n is the grid's last row, the one just filled. Rows 1 to n-1 are the candidates to merge
    // into.
    const int n = g2.Rows() - 1;
    // The rows above are indexed once per copy by what makes two lines equal;
    // their keys never change while the copy runs.
    if (!mFilasIndexadas) {
        for (int i = 1; i < n; ++i) {
            // Rows whose code is "*" are never indexed, and a "*" row never merges.
            if (Trim(g2.TextMatrix(i, 0)) == QLatin1String("*"))
                continue;
            mFilasPorClave.insert(claveAgrupa(i), i);   // later rows do not replace earlier ones
        }
        mFilasIndexadas = true;
    }
    const QString clave = claveAgrupa(n);
    const bool asterisco = Trim(g2.TextMatrix(n, 0)) == QLatin1String("*");
    const auto it = asterisco ? mFilasPorClave.constEnd() : mFilasPorClave.constFind(clave);
    if (it == mFilasPorClave.constEnd()) {
        // An unmatched row is indexed so that later lines of the copy can merge into it.
        if (!asterisco && !mFilasPorClave.contains(clave))
            mFilasPorClave.insert(clave, n);
        return 0;
    }
    const int i = *it;
    auto cur = [&](int fila, int c) { return Utilidades::ACurrency(g2.TextMatrix(fila, c)); };
    auto dbl = [&](int fila, int c) { return Utilidades::ADouble(g2.TextMatrix(fila, c)); };
    const double qi = dbl(i, 7);
    const double qn = dbl(n, 7);
    const Moneda ci = cur(i, 7);
    const Moneda cn = cur(n, 7);
    // The averages are weighted by the quantities in column 7. For example, 2 at 10 and 3 at 20
    // give a suma of 5 and a price of (20 + 60) / 5 = 16.
    const Moneda suma = ci + cn;
    // Equal lines whose quantities cancel out keep the row's own averages.
    const bool promedia = qi + qn != 0 && suma != Moneda();
    auto ponI = [&](int c, const QString& v) { g2.setTextMatrix(i, c, v); };
    auto promedioCur = [&](int c) { return (cur(i, c) * ci + cur(n, c) * cn) / suma; };

    if (promedia) {
        ponI(8, vb::TextoDeDouble((dbl(i, 8) * qi + dbl(n, 8) * qn) / (qi + qn)));
        // Column 84 takes the averaged equivalence just written, as currency text.
        ponI(84, Utilidades::ACurrency(g2.TextMatrix(i, 8)).aTexto());
    }
    // Columns 10, 15, 7 and 18 are summed, with or without averaging.
    ponI(10, (cur(i, 10) + cur(n, 10)).aTexto());
    QString precio = g2.TextMatrix(i, 14);
    if (promedia) {
        precio = Moneda::desdeDouble(promedioCur(14)).aTexto();
        ponI(14, precio);
    }
    ponI(15, (cur(i, 15) + cur(n, 15)).aTexto());
    ponI(7, suma.aTexto());
    ponI(18, (cur(i, 18) + cur(n, 18)).aTexto());
    if (promedia) {
        const double costo = promedioCur(38);
        const double impuestos = promedioCur(40);
        const double itc = promedioCur(93);
        ponI(38, vb::TextoDeDouble(costo));
        ponI(40, vb::TextoDeDouble(impuestos));
        ponI(93, vb::TextoDeDouble(itc));
        // Column 17 takes the same averaged price as column 14.
        ponI(17, precio);
    }
    // Only the last row is removed, so the row numbers kept in mFilasPorClave stay valid.
    g2.setRows(g2.Rows() - 1);
    return i;
}
