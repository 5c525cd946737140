#include "startup/ModGlobal.h"

#include "lookup/Lib_ClsCons3.h"

#include <memory>

#if __has_include("data/DB_Dll.h")
#include "data/DB_Dll.h"
#define VELMORA_HAY_DB_DLL 1
#endif
#if __has_include("platform/Utilidades.h")
#include "platform/Utilidades.h"
#define VELMORA_HAY_UTILIDADES 1
#endif
#if __has_include("platform/Controles.h")
#include "platform/Controles.h"
#define VELMORA_HAY_CONTROLES 1
#endif
#if __has_include("platform/Progreso.h")
#include "platform/Progreso.h"
#define VELMORA_HAY_PROGRESO 1
#endif
#if __has_include("platform/Equipo.h")
#include "platform/Equipo.h"
#define VELMORA_HAY_EQUIPO 1
#endif
#if __has_include("platform/ArchivoIni.h")
#include "platform/ArchivoIni.h"
#define VELMORA_HAY_ARCHIVOINI 1
#endif
#if __has_include("platform/DialogoComun.h")
#include "platform/DialogoComun.h"
#define VELMORA_HAY_DIALOGOCOMUN 1
#endif
#if __has_include("platform/MotorReporte.h")
#include "platform/MotorReporte.h"
#define VELMORA_HAY_MOTORREPORTE 1
#endif

namespace ModGlobal {

namespace {
template <typename T>
T& creaAlUsar(std::unique_ptr<T>& p)
{
    if (!p)
        p = std::make_unique<T>();
    return *p;
}

#ifdef VELMORA_HAY_DB_DLL
std::unique_ptr<DB_Dll> sDB, sDBEstadisticas, sDBUDBC, sDBRSQL;
#endif
#ifdef VELMORA_HAY_UTILIDADES
std::unique_ptr<Utilidades> sUtilidades;
#endif
#ifdef VELMORA_HAY_CONTROLES
std::unique_ptr<Controles> sControles;
#endif
#ifdef VELMORA_HAY_PROGRESO
std::unique_ptr<Progreso> sProgreso;
#endif
#ifdef VELMORA_HAY_EQUIPO
std::unique_ptr<Equipo> sEquipo;
#endif
#ifdef VELMORA_HAY_ARCHIVOINI
std::unique_ptr<ArchivoIni> sArchivoIni;
#endif
#ifdef VELMORA_HAY_DIALOGOCOMUN
std::unique_ptr<DialogoComun> sDialogoComun;
#endif
#ifdef VELMORA_HAY_MOTORREPORTE
std::unique_ptr<MotorReporte> sMotorReporte;
#endif
std::unique_ptr<Lib_ClsCons3> sConsultas;
} // namespace

#ifdef VELMORA_HAY_DB_DLL
DB_Dll& gDB() { return creaAlUsar(sDB); }
DB_Dll& gDBEstadisticas() { return creaAlUsar(sDBEstadisticas); }
DB_Dll& gDBUDBC() { return creaAlUsar(sDBUDBC); }
DB_Dll& gDBRSQL() { return creaAlUsar(sDBRSQL); }
#endif
#ifdef VELMORA_HAY_UTILIDADES
Utilidades& gUtilidades() { return creaAlUsar(sUtilidades); }
#endif
#ifdef VELMORA_HAY_CONTROLES
Controles& gControles() { return creaAlUsar(sControles); }
#endif
#ifdef VELMORA_HAY_PROGRESO
Progreso& gProgreso() { return creaAlUsar(sProgreso); }
#endif
#ifdef VELMORA_HAY_EQUIPO
Equipo& gEquipo() { return creaAlUsar(sEquipo); }
#endif
#ifdef VELMORA_HAY_ARCHIVOINI
ArchivoIni& gArchivoIni() { return creaAlUsar(sArchivoIni); }
#endif
#ifdef VELMORA_HAY_DIALOGOCOMUN
DialogoComun& gDialogoComun() { return creaAlUsar(sDialogoComun); }
#endif
#ifdef VELMORA_HAY_MOTORREPORTE
MotorReporte& gMotorReporte() { return creaAlUsar(sMotorReporte); }
#endif
Lib_ClsCons3& gConsultas() { return creaAlUsar(sConsultas); }

void LiberaObjetosGlobales()
{
#ifdef VELMORA_HAY_ARCHIVOINI
    sArchivoIni.reset();
#endif
#ifdef VELMORA_HAY_UTILIDADES
    sUtilidades.reset();
#endif
#ifdef VELMORA_HAY_PROGRESO
    sProgreso.reset();
#endif
#ifdef VELMORA_HAY_CONTROLES
    sControles.reset();
#endif
#ifdef VELMORA_HAY_DB_DLL
    sDB.reset();
#endif
#ifdef VELMORA_HAY_EQUIPO
    sEquipo.reset();
#endif
#ifdef VELMORA_HAY_MOTORREPORTE
    sMotorReporte.reset();
#endif
}

void LiberaTodo()
{
    LiberaObjetosGlobales();
#ifdef VELMORA_HAY_DB_DLL
    sDBEstadisticas.reset();
    sDBUDBC.reset();
    sDBRSQL.reset();
#endif
#ifdef VELMORA_HAY_DIALOGOCOMUN
    sDialogoComun.reset();
#endif
    sConsultas.reset();
}

} // namespace ModGlobal
