// The collector exchange buttons of the main window. The export and import
// of the collector files come with the collector subsystem.
#include "reception/Frm_Velmora.h"

void Frm_Velmora::cmdExportar_Click()
{
}

void Frm_Velmora::cmdImportar_Click()
{
}
