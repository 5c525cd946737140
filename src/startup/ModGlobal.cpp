// ModGlobal: a run's life: the global objects, the start-up (IniciarSistema),
// the login-log row and the release at the end. The other routines of the
// module live in ModGlobal*.cpp, one file per concern.
#include "startup/ModGlobal.h"
#include "platform/Lectura.h"
#include "startup/ModGlobalInterno.h"

#include "data/DB_Dll.h"
#include "lookup/AnchosColumnas.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/ArchivoIni.h"
#include "platform/ArchivoPropio.h"
#include "platform/CarpetaPrograma.h"
#include "platform/Controles.h"
#include "platform/DialogoComun.h"
#include "platform/Equipo.h"
#include "platform/FalloDeLectura.h"
#include "platform/MotorReporte.h"
#include "platform/Operador.h"
#include "platform/Progreso.h"
#include "platform/Utilidades.h"
#include "startup/CadenaParametros.h"
#include "platform/LiteralTsql.h"
#include "collector/SesionColector.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <memory>

namespace ModGlobal {

// =====================================================================
// Global objects
// =====================================================================
namespace {
template <typename T>
T& creaAlUsar(std::unique_ptr<T>& p)
{
    if (!p)
        p = std::make_unique<T>();
    return *p;
}

std::unique_ptr<DB_Dll> sDB, sDBEstadisticas, sDBUDBC, sDBRSQL;
std::unique_ptr<Utilidades> sUtilidades;
std::unique_ptr<Controles> sControles;
std::unique_ptr<Progreso> sProgreso;
std::unique_ptr<Equipo> sEquipo;
std::unique_ptr<ArchivoIni> sArchivoIni;
std::unique_ptr<DialogoComun> sDialogoComun;
std::unique_ptr<MotorReporte> sMotorReporte;
std::unique_ptr<Lib_ClsCons3> sConsultas;
bool sIniciado = false;  // the start-up ran in this run
bool sIngresoAbierto = false;  // this run wrote its login-log row and has not closed it yet
} // namespace

DB_Dll& gDB() { return creaAlUsar(sDB); }
DB_Dll& gDBEstadisticas() { return creaAlUsar(sDBEstadisticas); }
DB_Dll& gDBUDBC() { return creaAlUsar(sDBUDBC); }
DB_Dll& gDBRSQL() { return creaAlUsar(sDBRSQL); }
Utilidades& gUtilidades() { return creaAlUsar(sUtilidades); }
Controles& gControles() { return creaAlUsar(sControles); }
Progreso& gProgreso() { return creaAlUsar(sProgreso); }
Equipo& gEquipo() { return creaAlUsar(sEquipo); }
ArchivoIni& gArchivoIni() { return creaAlUsar(sArchivoIni); }
DialogoComun& gDialogoComun() { return creaAlUsar(sDialogoComun); }
MotorReporte& gMotorReporte() { return creaAlUsar(sMotorReporte); }
Lib_ClsCons3& gConsultas() { return creaAlUsar(sConsultas); }

void LiberaObjetosGlobales()
{
    sIngresoAbierto = false;
    DB_Dll::AntesDeTerminar = nullptr;
    sArchivoIni.reset();
    sUtilidades.reset();
    sProgreso.reset();
    sControles.reset();
    sDB.reset();
    sIniciado = false;
    sEquipo.reset();
    sMotorReporte.reset();
}

void LiberaTodo()
{
    LiberaObjetosGlobales();
    sDBEstadisticas.reset();
    sDBUDBC.reset();
    sDBRSQL.reset();
    sDialogoComun.reset();
    sConsultas.reset();
}

using namespace interno;

namespace interno {
double numeroIni(const QString& archivo, const QString& seccion, const QString& clave, const QString& defecto)
{
    const QString valor = ArchivoIni::LeeValor(archivo, seccion, clave, defecto);
    try {
        const double d = valorNumerico(valor);
        if (std::isfinite(d))
            return d;
    } catch (const ErrVB&) {
    }
    Operador::actual().MsgBox(
        QStringLiteral("El valor de %1 en la sección [%2] del archivo de configuración %3 está fuera de rango "
                       "(%4); se usa el valor por defecto %5.")
            .arg(clave, seccion, QDir::toNativeSeparators(CarpetaPrograma::Archivo(archivo)), Trim(valor), defecto),
        vb::vbExclamation | vb::vbOKOnly, QStringLiteral("Aviso al Operador"));
    return defecto.toDouble();
}
} // namespace interno

QString CarpetaConBarra() { return Utilidades::CarpetaConBarra(CarpetaPrograma::Ruta()); }

QString NombreEjecutable()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// =====================================================================
// Start-up
// =====================================================================
QString NombreServidor(const QString& Servidor)
{
    QString s = Servidor;
    const int barra = s.indexOf(QLatin1Char('/'));
    if (barra >= 0)
        s = s.mid(barra + 1);
    const int dosPuntos = s.indexOf(QLatin1Char(':'));
    if (dosPuntos >= 0)
        s = s.left(dosPuntos);
    return s;
}

namespace {
// A database named by a file is the embedded one.
bool esArchivoEmbebido(const QString& base)
{
    const QString b = Trim(base);
    if (b.isEmpty())
        return false;
    for (const char* ext : {".db", ".sqlite", ".sqlite3"})
        if (b.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return true;
    return (b.contains(QLatin1Char('/')) || b.contains(QLatin1Char('\\'))) && QFileInfo(b).isFile();
}
} // namespace

bool IniciarSistema(const QString& ParametrosLinea, QString& CadenaConexion, long long TipoCursor)
{
    // Once per run: a second call (the main window's load after the program's
    // own start) must not write a second login-log row.
    if (sIniciado && gDB().gOpenFlag)
        return true;
    // The start-up goes on past an invalid argument; any other error is shown
    // and the operator chooses (4 again, 5 next step, other: stop here).
    bool detenido = false;
    auto ejecuta = [&](auto&& cuerpo) {
        if (detenido)
            return;
        const bool sigue = paso(cuerpo, [](const ErrVB& e) {
            if (e.Number == ErrVB::LlamadaNoValida)
                return int(vb::vbIgnore);
            return ManejoError(e, QVariant(), QStringLiteral("IniciarSistema"));
        });
        if (!sigue)
            detenido = true;
    };

    // Past a file-size limit a write fails and is told; and what a start that
    // ended half way (killed, or a machine that went down) left half-written
    // under the program's own temporary names goes.
    ArchivoPropio::SinSenalPorTamano();
    const QString F = CarpetaConBarra();
    ArchivoPropio::BorraAbandonados(F, {QStringLiteral("consultas.dvk"), AnchosColumnas::PrefijoTemporal});
    QString parametros;
    ejecuta([&] {
        gArchivoAyuda = F + QStringLiteral("htmlhelp/kevomirsola.chm");
        parametros = ParametrosLinea;
        if (parametros.isEmpty()) {
            QStringList args = QCoreApplication::arguments();
            if (!args.isEmpty())
                args.removeFirst();
            parametros = args.join(QLatin1Char(' '));
        }
    });
    ejecuta([&] {
        gSeccionIni = Equipo::NombrePC().toUpper() + QLatin1Char('|')
            + Equipo::UsuarioWindows().toUpper();
        if (Trim(gSeccionIni).size() > 50)
            gSeccionIni = gSeccionIni.left(50);
    });
    ejecuta([&] {
        // A settings file that is there but cannot be read (a pipe, a folder, a
        // file far too large among them) is told, not silently replaced by defaults.
        const QString ini = CarpetaPrograma::Archivo(QStringLiteral("RT520kx.INI"));
        if (QFileInfo::exists(ini)) {
            const ArchivoAcotado::Lectura leida = ArchivoIni::Lee(ini);
            if (!leida.leido())
                Operador::actual().MsgBox(
                    QStringLiteral("No se puede leer el archivo de configuración %1 (%2).\r\nSe usan los valores por "
                                   "defecto; el archivo no se modifica.")
                        .arg(QDir::toNativeSeparators(ini), leida.Motivo(ArchivoIni::TamanoMaximo)),
                    vb::vbExclamation | vb::vbOKOnly, QStringLiteral("Aviso al Operador"));
        }
        gFlatToolbars = numeroIni(QStringLiteral("RT520kx.INI"), gSeccionIni, QStringLiteral("FlatToolbars"),
                                  QStringLiteral("1"));
    });

    DB_Dll& db = gDB();
    if (!db.gOpenFlag) {
        CadenaParametros p;
        QString servidor, base, usuario, clave;
        ejecuta([&] {
            p.Lee(parametros);
            gParametroAdicional = p.ParametroAdicional;
            gMenu = p.Menu;
            servidor = p.Server;
            base = p.DbName;
            usuario = p.Usuario;
            clave = p.Password;
            gUsuarioLogeado = p.UsuarioLogeado;
            gCaja = p.Caja;
        });
        ejecuta([&] {
            if (servidor.startsWith(QLatin1Char('#'))) {
                servidor = servidor.mid(1);
                if (CadenaConexion.isEmpty())
                    CadenaConexion = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + base
                        + QStringLiteral(";User Id=") + usuario + QStringLiteral(";Password=") + clave
                        + QLatin1Char(';');
            } else if (esArchivoEmbebido(base)) {
                // A database that is a file is the embedded one.
                base = QFileInfo(base).absoluteFilePath();
                db.gProveedor = QLatin1String(ado::ProveedorEmbebido);
                if (CadenaConexion.isEmpty())
                    CadenaConexion = QStringLiteral("PROVIDER=SQLite;Data Source=") + base + QLatin1Char(';');
            }
        });
        ejecuta([&] {
            db.gUsuario = usuario;
            db.gDBName = base;
            db.gUserPassWord = clave;
            db.gServidor = NombreServidor(servidor);
        });
        if (detenido)
            return false;
        db.OpenServerADODB(Trim(servidor).isEmpty() || Trim(usuario).isEmpty(), TipoCursor, CadenaConexion, true,
                           true);
        if (!db.gOpenFlag)
            return false;
        ejecuta([&] { ConectarEstadisticas(); });
        ejecuta([&] {
            gUsuarioLogeado = db.gUsuario;
            db.gCnn.setCommandTimeout(gTimeOut);
            db.gCnn.setIsolationLevel(ado::adXactReadUncommitted);
        });
    }

    if (!db.gDBName.isEmpty()) {
        ejecuta([&] {
            gCadenaDSN = QStringLiteral("DSN=") + db.gDBName + QStringLiteral("; UID=") + db.gUsuario
                + QStringLiteral("; PWD=") + db.gUserPassWord;
        });
        ejecuta([&] {
            gMotorReporte().CarpetaReportes(F);
            if (!igualSinMayusculas(db.gProveedor, QLatin1String(ado::ProveedorEmbebido)))
                db.gCnn.setDefaultDatabase(db.gDBName);
        });
        ejecuta([&] {
            Lib_ClsCons3& c = gConsultas();
            c.gConnString = db.gConnString;
            c.gUsarMascarasConsultas = true;
            c.gRutaMascaraConsultas = F + QStringLiteral("consultas.dvk");
        });
        // Without the mask file the lookups fall back to their own statements:
        // a folder that cannot take it is reported and the start-up goes on.
        if (!detenido) {
            paso(
                [&] {
                    if (!QFileInfo::exists(gConsultas().gRutaMascaraConsultas))
                        CrearMascarasSiFaltan();
                },
                [](const ErrVB& e) {
                    const int r = ManejoError(e, QVariant(), QStringLiteral("IniciarSistema"));
                    return r == vb::vbRetry ? r : int(vb::vbIgnore);
                });
        }
        ejecuta([&] { CargarConfiguracion(F); });
    }
    ejecuta([&] { RegistrarIngreso(QString()); });
    sIniciado = true;
    return true;
}

// =====================================================================
// Login log
// =====================================================================
void RegistrarIngreso(const QString& Proceso)
{
    DB_Dll& db = gDB();
    QString proceso = Proceso.isEmpty() ? NombreEjecutable() : Proceso;
    gIdControlAcceso = 0;
    gUsuarioLogeado = db.gUsuario;
    QString tarea;

    ignora([&] {
        AdoRecordset rs;
        try {
            const QString sql = QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ")
                + QStringLiteral(" FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ")
                + QStringLiteral(" WHERE (TA_TAREAS.USUARIO = ") + literal(gUsuarioLogeado + QLatin1Char(' '))
                + QStringLiteral(") AND (TA_MENU.Proceso LIKE ") + literal(QLatin1Char('%') + proceso + QLatin1Char('%'))
                + QLatin1Char(')');
            db.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
            if (!rs.EOF_()) {
                tarea = texto(rs.Valor(QStringLiteral("Nombre")));
            } else if (igualSinMayusculas(NombreEjecutable(), QStringLiteral("RT520KX"))) {
                tarea = QStringLiteral("Menu Principal");
            } else if (igualSinMayusculas(db.gUsuario, db.gDBName)
                       || igualSinMayusculas(db.gUsuario, QStringLiteral("SUPERVISOR DORVANE QX"))) {
                tarea = NombreEjecutable();
            }
        } catch (const std::exception& e) {
            // A read of the start-up that failed (told in its box) ends the start-up.
            if (LecturasDeAccion::EsFallida(e)) {
                cierra(rs);
                throw;
            }
        }
        cierra(rs);
    });

    const QString ingreso = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm"));
    const QString maquina = LiteralTsql::CabeEn(Trim(Equipo::NombrePC()).toUpper(), 50);
    QStringList script{QString()};
    bool hubo = false;
    MotivoLectura motivo = MotivoLectura::Ninguno;
    // The row's id is read in its transaction, before the COMMIT: after a COMMIT whose answer was
    // lost it tells this run's row from every other (a twin run of the same minute, say).
    long long id = 0;
    EfectoDeScript efecto;
    efecto.que = QStringLiteral("el registro del ingreso");
    efecto.antesDeConfirmar = [&] {
        ignora([&] {
            AdoRecordset rs;
            try {
                QString sql;
                switch (db.gCnn.Dialecto()) {
                // The embedded database answers the server's question with its own row id.
                case ado::Dialecto::Sqlite:
                case ado::Dialecto::SqlServer: sql = QStringLiteral("SELECT @@IDENTITY AS ID"); break;
                case ado::Dialecto::Oracle:
                    sql = QStringLiteral("SELECT MAX(ID) AS ID FROM Control_Acceso WHERE Maquina = ") + literal(maquina)
                        + QStringLiteral(" AND Ingreso = ") + literal(ingreso) + QStringLiteral(" AND EGRESO IS NULL");
                    break;
                }
                db.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, false);
                if (!rs.EOF_())
                    id = rs.Valor(0).toLongLong();
            } catch (const std::exception&) {
            }
            cierra(rs);
        });
    };
    efecto.lee = [&]() -> std::optional<bool> {
        if (id == 0)
            return std::nullopt;
        AdoRecordset rs;
        SesionColector::Abre(QStringLiteral("SELECT COUNT(*) AS N FROM Control_Acceso WHERE ID = ") + QString::number(id),
                             rs);
        const long long n = rs.Valor(QStringLiteral("N")).toLongLong();
        cierra(rs);
        return n > 0;
    };
    ignora([&] {
        // Maquina is 50 wide: a longer host name would lose the row.
        AgregarCampo(QStringLiteral("Maquina"), maquina, QStringLiteral("'"), true);
        AgregarCampo(QStringLiteral("Usuario"), Trim(gUsuarioLogeado).toUpper(), QStringLiteral("'"), false);
        AgregarCampo(QStringLiteral("Formulario"), Trim(proceso).toUpper(), QStringLiteral("'"), false);
        AgregarCampo(QStringLiteral("Tarea"), Trim(tarea).toUpper(), QStringLiteral("'"), false);
        AgregarCampo(QStringLiteral("Ingreso"), ingreso, QStringLiteral("'"), false);
        AgregarCampo(QStringLiteral("NombreUsuario"), gUsuarioLogeado, QStringLiteral("'"), false);
        QString where;
        ArmarSentencia(gCamposSQL, script, QStringLiteral("Control_Acceso"), false, where, false);
        long long nativo = 0;
        QString ejecutada, mensaje;
        GActualizarDatoScript(script, hubo, nativo, false, false, ejecutada, mensaje, true, &motivo, &efecto);
    });
    // A row that may stand (its COMMIT's answer lost, and it could not be read back) is closed as one
    // that does: the exit time's UPDATE finds nothing when it is not there.
    const bool quizas = efecto.confirmacion == EfectoDeScript::Confirmacion::Desconocida && id != 0;
    if (!hubo || quizas) {
        gIdControlAcceso = id;
        // Written: whatever ends the program from now on closes it (the lost connection's end too).
        sIngresoAbierto = true;
        DB_Dll::AntesDeTerminar = [] { AnotaSalidaSinPreguntar(); };
    }
    if (hubo) {
        // The row not written on a database another program holds (the operator was told): the
        // start-up ends with it, no other box after that answer.
        if (motivo == MotivoLectura::Bloqueo)
            LecturasDeAccion::SiActiva(FalloDeLectura::Marcado(
                ErrVB::ObjetoCerrado, QStringLiteral("No se pudo registrar el ingreso."), MotivoLectura::Bloqueo));
    }
}

namespace {
QString sentenciaEgreso()
{
    return QStringLiteral("UPDATE CONTROL_ACCESO ") + QStringLiteral(" SET EGRESO = ")
        + literal(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm")))
        + QStringLiteral(" WHERE EGRESO IS NULL AND ") + QStringLiteral(" ID = ") + QString::number(gIdControlAcceso);
}

QString textoSinSalida(QString motivo)
{
    motivo = Trim(ocultaClaves(motivo));
    while (motivo.endsWith(QLatin1Char('.')))
        motivo.chop(1);
    return QStringLiteral("No se pudo anotar la hora de salida del programa (") + motivo
        + QStringLiteral("). El programa se cierra igual.");
}
} // namespace

void AnotaSalidaSinPreguntar()
{
    if (!std::exchange(sIngresoAbierto, false) || !sDB)
        return;
    DB_Dll& db = *sDB;
    QString motivo;
    if (gIdControlAcceso == 0) {
        motivo = QStringLiteral("no se pudo leer el número de su fila en Control_Acceso");
    } else if (!db.gOpenFlag || db.gCnn.State() != ado::adStateOpen) {
        motivo = QStringLiteral("la conexión con la base de datos ") + db.gDBName + QStringLiteral(" está cerrada");
    } else {
        // Straight on the connection: no box, no retry, and a database still held is waited for
        // only briefly (the program is ending).
        const int espera = db.gCnn.CommandTimeout();
        db.gCnn.setCommandTimeout(1);
        try {
            long long filas = 0;
            db.gCnn.Execute(sentenciaEgreso(), filas, ado::adExecuteNoRecords);
        } catch (const std::exception& e) {
            motivo = comoErrVB(e).Description;
        }
        db.gCnn.Errors().Clear();
        db.gCnn.setCommandTimeout(espera);
    }
    if (!motivo.isEmpty())
        db.AnotaEnRegistro(QStringLiteral("RegistrarEgreso"), textoSinSalida(motivo));
}

void RegistrarEgreso()
{
    sIngresoAbierto = false;
    // Without an open main connection there is no row of this run to close.
    if (!sDB || !sDB->gOpenFlag)
        return;
    DB_Dll& db = gDB();
    // A database another program holds is offered again (bounded); whatever else keeps the time from
    // being written is told once, logged, and the program still ends.
    try {
        const std::optional<ErrVB> fallo = FalloDeLectura::ReintentaEnBloqueo(
            [&]() -> std::optional<ErrVB> {
                const QString sql = sentenciaEgreso();
                db.gCnn.Errors().Clear();
                db.EjecutaConsultaSQL(sql);
                if (db.gCnn.Errors().Count() == 0)
                    return std::nullopt;
                const ErrVB error(ado::E_FAIL, db.gCnn.Errors().Item(0).Description);
                return error.ConMotivo(db.MotivoDe(error));
            },
            [&](const ErrVB& error, int& veces) {
                return db.CajaDeBloqueo(error, veces, QStringLiteral("RegistrarEgreso"));
            });
        if (fallo && !fallo->EnBloqueo())
            throw *fallo;
        return;
    } catch (const std::exception& e) {
        const QString texto = textoSinSalida(comoErrVB(e).Description);
        db.AnotaEnRegistro(QStringLiteral("RegistrarEgreso"), texto);
        Operador::actual().MsgBox(texto, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Aviso al Operador"));
        return;
    }
}

void LiberarObjetos()
{
    RegistrarEgreso();
    LiberaObjetosGlobales();
}

} // namespace ModGlobal
