#pragma once
// The program's shared module: its global objects (created on first use and
// released when the main window unloads), the settings loaded at start-up,
// the configuration reader and writer, the central error box, the script
// runner, the statement builders and small format and lookup routines.
#include "platform/AdoRecordset.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class DB_Dll;
class Utilidades;
class Controles;
class Progreso;
class Equipo;
class ArchivoIni;
class DialogoComun;
class MotorReporte;
class Lib_ClsCons3;
class ErrVB;

// One column and its value, already written as an SQL literal.
struct CampoValor {
    QString Campo;
    QString Valor;
};

namespace ModGlobal {

// ---- global objects (created on first use) ----
DB_Dll& gDB();              // main connection
DB_Dll& gDBEstadisticas();  // statistics database
DB_Dll& gDBUDBC();          // offered to the lookup dialog; never opened
DB_Dll& gDBRSQL();          // declared with the others; never opened
Utilidades& gUtilidades();
Controles& gControles();
Progreso& gProgreso();
Equipo& gEquipo();
ArchivoIni& gArchivoIni();
DialogoComun& gDialogoComun();
MotorReporte& gMotorReporte();
Lib_ClsCons3& gConsultas();  // the lookup driver; kept until the program ends

// Releases the objects the main window owns at shutdown (the statistics
// connection and the lookup driver stay).
void LiberaObjetosGlobales();
// Releases everything, the statistics connection and lookup driver included
// (end of the process, tests).
void LiberaTodo();

// ---- start-up state ----
inline QString gSeccionIni;          // "PC|USER" section of the settings file, at most 50
inline QVariant gFlatToolbars;       // toolbar style offered to the windows
inline QString gParametroAdicional;
inline QString gMenu;
inline QString gCaja;                // "1" when the parameter string gives none
inline QString gUsuarioLogeado;      // the main connection's login user once it is open
inline QString gCadenaDSN;           // data-source text of the report engine
inline QString gArchivoAyuda;        // help file of the program
inline int gTimeOut = 0;             // command time-out of the main connection, seconds
inline QString gTablaConfiguracion;  // name of the configuration table
inline long long gIdControlAcceso = 0;  // id of this run's login-log row
inline int gEstiloSkin = 0;

// ---- settings loaded at start-up ----
inline QString gCantidadDecimales;
inline bool gSSConfidencialidad = false;
inline QString gUnidadDeMedidaKG;
inline int gPeriodo = 0;
inline bool gRazonSocialPorUneg = false;
inline bool gMaderera = false;
inline bool gUtilizarFechaDia = false;
inline bool gAsignacionAutomaticaDeLoteING = false;
inline bool gAsignacionAutomaticaDeLoteINGOP = false;
inline QString gTopDefault;
inline QString gUNegocio;
inline bool gUsaFacturaProforma = false;
inline bool gMostrarStockenConsultas = false;
inline bool gExigeClaveConsultaLikeArticulos = false;
inline bool gUsaConsultaLike = false;
inline bool gUsaMultilesMonedas = false;
inline bool gUsaCCosto = false;
inline bool gUsaStkStockUdKg = false;
inline bool gSSBloqueoActivo = false;
inline bool gValidaCodigoBarra = false;
inline bool gModuloOrdenDeTrabajo = false;
inline bool gVModificaCPrecio = false;
inline bool gCModificaCPrecio = false;
inline bool gPideClaveStockNeg = false;
inline bool gPideClaveMarkUpBase = false;
inline bool gPideClaveLimiteCredito = false;
inline QString gTituloClientes;
inline QString gTituloProveedores;
inline QString gUnidadDeMedidaM3;
inline QString gUnidadDeMedidaBL;
inline QString gMadTiras;
inline QString gMadP2;
inline QString gMadML;
inline QString gMadM2;
inline QString gMadHojas;
inline QString gMadMLP2;
inline QString gMadM2P2;
inline QString gMadMLM2;
inline QString gCuentaCtroDist;
inline long long gColorFondo = 0;
inline long long gColorLetra = 0;
inline int gCondIvaEmpresa = 0;

// ---- field lists of the statement builders ----
inline QList<CampoValor> gCamposSQL;
inline QList<CampoValor> gListaBusqueda;

// ---- configuration table ----
QString Cfg(const QString& Clave, QString& ValorAux);
QString Cfg(const QString& Clave);
QString CfgDV(const QString& Clave, QString& ValorAux);
QString CfgDV(const QString& Clave);
void GrabaDfg(const QString& Clave, const QVariant& Valor, const QString& ValorAux = QString(),
              bool PoliticaNegocio = false, const QString& Grupo = QString(), bool TrimValor = true);
void GrabaCfgDV(const QString& Clave, const QVariant& Valor, const QString& ValorAux = QString(),
                bool PoliticaNegocio = false, const QString& Grupo = QString(), bool TrimValor = true);

// ---- statement builders ----
void AgregarCampo(const QString& Campo, QString& Valor, const QString& TipoDato, bool Reiniciar);
void AgregarCampo(const QString& Campo, const QString& Valor, const QString& TipoDato, bool Reiniciar);
void ArmarSentencia(QList<CampoValor>& Lista, QStringList& Script, const QString& Tabla, bool EsUpdate,
                    QString& Where, bool ConservarLista);
void ArmarInsertValores(QString& Texto, QList<CampoValor>& Lista, bool Borrar);

// ---- small routines ----
bool ValorLogico(const QString& Texto, bool PorDefecto = false);
QString FormatoFechaHora();
QString FormatoFecha();
QString FormatoHora();
QString FmtMoneda(const QString& Valor, int Decimales, bool ConMiles);
QString LimpiarTexto(const QVariant& Texto);
bool ExisteArchivo(const QString& Ruta);
QString ArmarCondicion(const QString& Campo, const QString& Operador, const QStringList& Valores,
                       const QString& Conector, const QString& Delimitador,
                       const QVariant& IncluirNulos = QVariant(false), bool OmitirVacios = false);
int BuscarIndice(const QStringList& Arreglo, const QString& Texto, int Desde = 0);
int BuscarEnLista(const QString& Texto);
void SepararCadena(QString& Texto, const QString& Delimitador, QStringList& Arreglo);
QDateTime FechaServidor();
QString NombreServidor(const QString& Servidor);

} // namespace ModGlobal
