#pragma once
// The program's shared module: its global objects (created on first use and
// released when the main window unloads), the settings loaded at start-up,
// the configuration reader and writer, the central error box, the script
// runner, the statement builders and small format and lookup routines.
#include "platform/AdoRecordset.h"
#include "platform/Lectura.h"
#include "platform/Moneda.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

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
class QWidget;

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

// Releases the objects the main window owns at shutdown, in the suite's order
// (the statistics connection and the lookup driver stay).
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
inline QString gCadenaDSN;           // data-source text of the report engine (holds the password: never show it)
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
inline Moneda gMaxDto;
inline Moneda gMaxDtoProforma;
inline long long gColorFondo = 0;
inline long long gColorLetra = 0;
inline int gCondIvaEmpresa = 0;

// ---- field lists of the statement builders ----
inline QList<CampoValor> gCamposSQL;
inline QList<CampoValor> gListaBusqueda;

// ---- start-up ----
// Returns false when no connection could be opened: the program must end.
bool IniciarSistema(const QString& ParametrosLinea, QString& CadenaConexion, long long TipoCursor = 3);
// The server name proper: after the first "/", before the first ":".
QString NombreServidor(const QString& Servidor);
void ConectarEstadisticas();
void CargarConfiguracion(const QString& Ruta);
void CrearMascarasConsultas();
// The start-up's writing of the lookup masks: only where nothing stands under
// the mask path, so that of two starts at once one writes them and the other
// finds them written (never both).
void CrearMascarasSiFaltan();
// The program folder with a closing separator.
QString CarpetaConBarra();
// The program's executable name without folder or extension.
QString NombreEjecutable();

// ---- login log ----
void RegistrarIngreso(const QString& Proceso = QString());
void RegistrarEgreso();
// The exit time of this run's row, when the program ends on a road other than "Cerrar" (a
// start-up ended after the row was written, the lost connection given up): no box, no retry; a
// time that cannot be written is logged to DVERR.LOG.
void AnotaSalidaSinPreguntar();
void LiberarObjetos();

// ---- sibling programs, skin and icon ----
// The file of the program MenuExes would start for Exe ("" when none).
QString ProgramaDePedido(const QString& Exe);
void MenuExes(const QString& Exe, QString& ParametroAdicional, long long& PID);
void CargarSkin(QWidget& Formulario);
void SetearIconoForm(QWidget& Formulario);

// ---- configuration table ----
QString Cfg(const QString& Clave, QString& ValorAux);
QString Cfg(const QString& Clave);
// As Cfg, but a read left at the lock box of a database another program holds (the operator was
// told there, and chose to leave the action or reached the bound) gives no value: the action that
// needed the setting ends, without reading anything more.
std::optional<QString> CfgSalvoBloqueo(const QString& Clave);
// The setting as its read gave it: the value, no row (valor " ", as Cfg gives it), or failed
// (its box already shown; `fallo->EnBloqueo()` when at the lock's). Never raises.
Lectura<QString> CfgLeida(const QString& Clave);
// Inside an action (`LecturasDeAccion`), Cfg and its kin raise a failed read (marked
// `ErrVB::Dicha`) instead of giving the empty text.
// While one is alive, Cfg answers a key already read from its first reading
// (a posting reads the same settings for every order); writing a setting
// forgets them.
class CfgRetenida {
public:
    CfgRetenida();
    ~CfgRetenida();
    CfgRetenida(const CfgRetenida&) = delete;
    CfgRetenida& operator=(const CfgRetenida&) = delete;

private:
    bool mPropia;
};
QString CfgDV(const QString& Clave, QString& ValorAux);
QString CfgDV(const QString& Clave);
void GrabaDfg(const QString& Clave, const QVariant& Valor, const QString& ValorAux = QString(),
              bool PoliticaNegocio = false, const QString& Grupo = QString(), bool TrimValor = true);
void GrabaCfgDV(const QString& Clave, const QVariant& Valor, const QString& ValorAux = QString(),
                bool PoliticaNegocio = false, const QString& Grupo = QString(), bool TrimValor = true);

// ---- central error box, failed-script table, script runner ----
// Botones: message-box style (18 when null); Rutina: null when not given.
int ManejoError(const ErrVB& ErrObj, const QVariant& Botones = QVariant(), const QVariant& Rutina = QVariant());
// The failed script's AUX_ERR row; false when it could not be written (refused, timed out, cut):
// the script is then kept nowhere, unless the caller keeps it.
bool GrabarErrorAux(const QString& SQL, QString& Proceso, long long NroError, const QString& Descripcion);
bool GrabarErrorAux(const QString& SQL, const QString& Proceso, long long NroError, const QString& Descripcion);
// A script whose COMMIT's answer was lost (`DB_Dll::ConfirmacionIncierta`: held past the command's
// time-out, or the link cut at it) may have been committed: it is never kept in AUX_ERR for replay.
// The caller that can tell its effect by a read says how; it is then read back on a new session.
struct EfectoDeScript {
    enum class Confirmacion : unsigned char {
        Respondida,   // the COMMIT answered, or was never sent
        Hecha,        // answer lost; read back: in the database
        NoHecha,      // answer lost; read back: not in it
        Desconocida,  // answer lost, and it could not be read back
    };
    // What the script stores, as a sentence names it ("el registro del ingreso").
    QString que;
    // Run in the script's transaction, after its statements and before its COMMIT (a key the
    // read back needs, say). Its failure is its own: the script goes on.
    std::function<void()> antesDeConfirmar;
    // Whether the effect is in the database, read on the connection's new session; none (or a
    // throw) when it cannot be told.
    std::function<std::optional<bool>()> lee;
    // Out: what became of the COMMIT.
    Confirmacion confirmacion = Confirmacion::Respondida;
};
// `Motivo` (when given) receives why the script failed (`MotivoLectura::Ninguno` when it ran).
// A COMMIT whose answer was lost is told as of unknown outcome, never as failed; with `Efecto`'s
// read and `MostrarMensaje` it is read back and told as found: found stored, the script ran
// (`HuboError` false).
void GActualizarDatoScript(const QStringList& Sentencias, bool& HuboError, long long& NativeError,
                           bool IgnorarDuplicado, bool IgnorarFK, QString& SentenciaEjecutada,
                           QString& MensajeError, bool MostrarMensaje, MotivoLectura* Motivo = nullptr,
                           EfectoDeScript* Efecto = nullptr);

// ---- statement builders ----
// The value enters as a literal of DB_Dll::SQLValue (apostrophes doubled); "NULL" gives Null.
void AgregarCampo(const QString& Campo, const QString& Valor, const QString& TipoDato, bool Reiniciar);
void ArmarSentencia(QList<CampoValor>& Lista, QStringList& Script, const QString& Tabla, bool EsUpdate,
                    QString& Where, bool ConservarLista);
void ArmarInsertValores(QString& Texto, QList<CampoValor>& Lista, bool Borrar);

// ---- format, date, text and list routines ----
bool ValorLogico(const QString& Texto, bool PorDefecto = false);
QString FormatoFechaHora();
QString FormatoFecha();
QString FormatoHora();
QString FmtMoneda(const QString& Valor, int Decimales, bool ConMiles);
double HoraAMinutos(const QString& Texto, const QString& Horas, const QString& Minutos, bool ForzarDosPuntos);
QString MinutosAHora(double Minutos, long long& Horas, long long& RestoMinutos, bool ForzarDosPuntos);
int BuscarEnLista(const QString& Texto);
QString LimpiarTexto(const QVariant& Texto);
bool ExisteArchivo(const QString& Ruta);
QString ArmarCondicion(const QString& Campo, const QString& Operador, const QStringList& Valores,
                       const QString& Conector, const QString& Delimitador,
                       const QVariant& IncluirNulos = QVariant(false), bool OmitirVacios = false);
QString AdaptarSQLOracle(const QString& Texto);
int BuscarIndice(const QStringList& Arreglo, const QString& Texto, int Desde = 0);
void SepararCadena(QString& Texto, const QString& Delimitador, QStringList& Arreglo);
void ExtraeTalles_colores_sexo(const QString& Lista, const QString& Separador, QStringList& Talles,
                               QStringList& Colores, QStringList& Sexos);
QDateTime FechaServidor();

// ---- lookups ----
bool BuscarArticulo(QString& Codigo, AdoRecordset& Lrcs, bool SoloLectura, bool& PorCodigoBarra,
                    QString& Descripcion, const QString& CuentaProveedor, QString& UdBase, const QString& IdLista,
                    double& Cantidad, Moneda& Precio, QString& Lote, const QString& TC, int& AvisoUNegocio);
bool ExisteRegistro(const QString& Tabla, const QString& Valor, const QString& Campo, AdoRecordset* Lrcs = nullptr,
                    const QVariant& TipoDato = QVariant(), const QString& Where = QString(),
                    bool AbrirSoloLectura = false);
bool ExisteCuenta(QString& Codigo, AdoRecordset& Lrcs, bool SoloLectura, bool& PorCodigoOpcional);
QString DepositoUsuario(const QString& Usuario, bool PorDiferencia, QString& MotivoDif, bool& ModificaDif);
QVariant DatosDespacho(const QString& NroLote, QString& ControladoPor, QString& IdOrigen);

} // namespace ModGlobal
