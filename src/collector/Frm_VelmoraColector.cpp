// The collector exchange buttons of the main window: they hand the window to
// the export and import classes of src/collector.
#include "collector/ExportacionColector.h"
#include "collector/ImportacionColector.h"
#include "posting/GrillasDetalle.h"
#include "reception/Frm_Velmora.h"
#include "reception/UtilMir.h"

void Frm_Velmora::cmdExportar_Click()
{
    ExportacionColector(*this).Ejecuta();
}

void Frm_Velmora::cmdImportar_Click()
{
    ImportacionColector(*this).Ejecuta();
    // An import that placed no line leaves nothing to receive.
    if (!GrillasDetalle::TieneArticulos(*MSFlexGrid1))
        UtilMir1->setGrabarEnabled(false);
}
