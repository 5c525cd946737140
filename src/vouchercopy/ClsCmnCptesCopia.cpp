// ClsCmnCptes: the voucher copy's public member.
#include "engine/ClsCmnCptes.h"

#include "vouchercopy/CopiaComprobante.h"

// Packs the arguments into a ParametrosCopia, runs one CopiaComprobante on this object, then
// writes IdRepartoRM and LetraDestino back through their pointers. A null pointer sends 0 or an
// empty letter and receives nothing back.
void ClsCmnCptes::AsignarDatosComprobante(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento,
                                          MSFlexGrid& MSFlexGrid1, MSFlexGrid& MSFlexGrid2, MSFlexGrid& MSFlexGrid3,
                                          bool Inicializar, AdoRecordset* LrcsCpte, bool Compras,
                                          const QString& Proveedor, long long* IdRepartoRM, bool ConvertirMoneda,
                                          const QString& WhrTareas, const QString& CpteDestino, QString* LetraDestino)
{
    Q_UNUSED(Inicializar);   // the grids are never cleared here
    ParametrosCopia p;
    p.TC = TC;
    p.SucNroLetra = SucNroLetra;
    p.IdComplemento = IdComplemento;
    p.MSFlexGrid1 = &MSFlexGrid1;
    p.MSFlexGrid2 = &MSFlexGrid2;
    p.MSFlexGrid3 = &MSFlexGrid3;
    p.LrcsCpte = LrcsCpte;
    p.Compras = Compras;
    p.Proveedor = Proveedor;
    p.IdRepartoRM = IdRepartoRM ? *IdRepartoRM : 0;
    p.ConvertirMoneda = ConvertirMoneda;
    p.WhrTareas = WhrTareas;
    p.CpteDestino = CpteDestino;
    p.LetraDestino = LetraDestino ? *LetraDestino : QString();
    // The copy works on p, whose IdRepartoRM and LetraDestino are read back below.
    CopiaComprobante(*this, p).Ejecuta();
    if (IdRepartoRM)
        *IdRepartoRM = p.IdRepartoRM;
    if (LetraDestino)
        *LetraDestino = p.LetraDestino;
}

bool ClsCmnCptes::CopiaEnCurso()
{
    // Asks CopiaComprobante through a static call, so the answer does not depend on this object.
    return CopiaComprobante::EnCurso();
}
