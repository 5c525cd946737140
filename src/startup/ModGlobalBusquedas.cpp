#include "startup/ModGlobal.h"
#include "startup/ModGlobalInterno.h"

#include "data/DB_Dll.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/Operador.h"
#include "platform/VB.h"
#include "startup/CadenaParametros.h"
#include "startup/ProgramasHermanos.h"
#include "startup/SkinVentana.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/ArchivoIni.h"
#include "platform/CarpetaPrograma.h"
#include "platform/Controles.h"
#include "platform/DialogoComun.h"
#include "platform/Equipo.h"
#include "platform/MotorReporte.h"
#include "platform/PasoConReintento.h"
#include "platform/Progreso.h"
#include "platform/Utilidades.h"

#include <cmath>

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

    const QString F = CarpetaConBarra();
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
        // A settings file that is there but cannot be read is told, not silently replaced by defaults.
        const QFileInfo ini(CarpetaPrograma::Archivo(QStringLiteral("RT520kx.INI")));
        if (ini.exists()) {
            QFile f(ini.absoluteFilePath());
            if (ini.isDir() || !f.open(QIODevice::ReadOnly))
                Operador::actual().MsgBox(
                    QStringLiteral("No se puede leer el archivo de configuración %1%2.\r\nSe usan los valores por "
                                   "defecto; el archivo no se modifica.")
                        .arg(QDir::toNativeSeparators(ini.absoluteFilePath()),
                             f.errorString().isEmpty() || ini.isDir() ? QString() : QStringLiteral(" (") + f.errorString() + QLatin1Char(')')),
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
                        CrearMascarasConsultas();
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
        } catch (const std::exception&) {
        }
        cierra(rs);
    });

    const QString ingreso = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm"));
    QStringList script{QString()};
    bool hubo = false;
    ignora([&] {
        AgregarCampo(QStringLiteral("Maquina"), Trim(Equipo::NombrePC()).toUpper(), QStringLiteral("'"), true);
        AgregarCampo(QStringLiteral("Usuario"), Trim(gUsuarioLogeado).toUpper(), QStringLiteral("'"), false);
        AgregarCampo(QStringLiteral("Formulario"), Trim(proceso).toUpper(), QStringLiteral("'"), false);
        AgregarCampo(QStringLiteral("Tarea"), Trim(tarea).toUpper(), QStringLiteral("'"), false);
        AgregarCampo(QStringLiteral("Ingreso"), ingreso, QStringLiteral("'"), false);
        AgregarCampo(QStringLiteral("NombreUsuario"), gUsuarioLogeado, QStringLiteral("'"), false);
        QString where;
        ArmarSentencia(gCamposSQL, script, QStringLiteral("Control_Acceso"), false, where, false);
        long long nativo = 0;
        QString ejecutada, mensaje;
        GActualizarDatoScript(script, hubo, nativo, false, false, ejecutada, mensaje, true);
    });
    if (hubo)
        return;

    // The id of the row this run inserted, from the same connection.
    ignora([&] {
        AdoRecordset rs;
        try {
            QString sql;
            switch (db.gCnn.Dialecto()) {
            case ado::Dialecto::Sqlite: sql = QStringLiteral("SELECT last_insert_rowid() AS ID"); break;
            case ado::Dialecto::SqlServer: sql = QStringLiteral("SELECT @@IDENTITY AS ID"); break;
            case ado::Dialecto::Oracle:
                sql = QStringLiteral("SELECT MAX(ID) AS ID FROM Control_Acceso WHERE Maquina = ")
                    + literal(Trim(Equipo::NombrePC()).toUpper()) + QStringLiteral(" AND Ingreso = ")
                    + literal(ingreso) + QStringLiteral(" AND EGRESO IS NULL");
                break;
            }
            db.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, false);
            if (!rs.EOF_())
                gIdControlAcceso = rs.Valor(0).toLongLong();
        } catch (const std::exception&) {
        }
        cierra(rs);
    });
}

void RegistrarEgreso()
{
    // Without an open main connection there is no row of this run to close.
    if (!sDB || !sDB->gOpenFlag)
        return;
    try {
        const QString sql = QStringLiteral("UPDATE CONTROL_ACCESO ") + QStringLiteral(" SET EGRESO = ")
            + literal(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm")))
            + QStringLiteral(" WHERE EGRESO IS NULL AND ") + QStringLiteral(" ID = ") + QString::number(gIdControlAcceso);
        DB_Dll& db = gDB();
        db.gCnn.Errors().Clear();
        db.EjecutaConsultaSQL(sql);
        if (db.gCnn.Errors().Count() > 0)
            throw ErrVB(ado::E_FAIL, db.gCnn.Errors().Item(0).Description);
    } catch (const std::exception& e) {
        Operador::actual().MsgBox(ocultaClaves(comoErrVB(e).Description), vb::vbOKOnly,
                                  QCoreApplication::applicationName());
    }
}

void LiberarObjetos()
{
    RegistrarEgreso();
    LiberaObjetosGlobales();
}

// =====================================================================
// Lookups
// =====================================================================
bool BuscarArticulo(QString& Codigo, AdoRecordset& Lrcs, bool SoloLectura, bool& PorCodigoBarra,
                    QString& Descripcion, const QString& CuentaProveedor, QString& UdBase, const QString& IdLista,
                    double& Cantidad, Moneda& Precio, QString& Lote, const QString& TC, int& AvisoUNegocio)
{
    Q_UNUSED(Precio);
    if (Trim(Codigo).isEmpty())
        return false;
    UdBase.clear();
    AdoRecordset& rs = Lrcs;
    const int cursor = SoloLectura ? ado::adOpenForwardOnly : ado::adOpenDynamic;
    const int bloqueo = SoloLectura ? ado::adLockReadOnly : ado::adLockOptimistic;
    auto consulta = [&](const QString& sql) -> bool {
        gDB().AbrirRecordset(sql, rs, nullptr, cursor, bloqueo, -1, true);
        if (rs.State() == ado::adStateOpen && !rs.BOF() && !rs.EOF_()) {
            UdBase = texto(rs.Valor(QStringLiteral("UdBase")));
            return true;
        }
        return false;
    };
    auto id = [&] { return texto(rs.Valor(QStringLiteral("IdArticulo"))); };

    if (Codigo.size() <= 3)
        PorCodigoBarra = false;

    // A quantity in front: "3*code".
    if (Codigo.contains(QLatin1Char('*')) && Codigo.size() >= 3) {
        const int p = Codigo.indexOf(QLatin1Char('*'));
        const Moneda c = Utilidades::ACurrency(Codigo.left(p));
        Cantidad = c.aDouble();
        if (c != Moneda())
            Codigo = Trim(Codigo.mid(p + 1));
    }

    // A lot in front: "123A456".
    if (gAsignacionAutomaticaDeLoteING || gAsignacionAutomaticaDeLoteINGOP) {
        const int p = Codigo.indexOf(QLatin1Char('A'), 0, Qt::CaseInsensitive);
        if (Codigo.size() >= 3 && p >= 0) {
            const QString antes = Codigo.left(p);
            const QString despues = Codigo.mid(p + 1);
            if (vb::IsNumeric(antes) && vb::IsNumeric(despues)) {
                Lote = Trim(antes);
                Codigo = Trim(despues);
            } else if (p == 0 && vb::IsNumeric(despues)) {
                Lote.clear();
                Codigo = Trim(despues);
            }
        }
    }

    bool hallado = false;
    bool saltaCascada = false;
    if (PorCodigoBarra) {
        if (consulta(QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE codigobarra =  ")
                     + literal(ajusta(Codigo, 25)))) {
            hallado = true;
            Codigo = id();
            saltaCascada = true;
        }
    }

    if (!saltaCascada) {
        // Weighed-article barcodes: only the sign is dropped (no scale mask is configured).
        if (vb::IsNumeric(Codigo)) {
            const QString t = Trim(Codigo);
            const bool pesable = (Codigo.size() == 13 && Codigo.startsWith(QLatin1Char('2')))
                || (Codigo.size() == 14 && Codigo.startsWith(QStringLiteral("-2")))
                || (t.size() == 12 && t.startsWith(QLatin1Char('0')))
                || (t.size() == 13 && t.startsWith(QStringLiteral("-0")))
                || (t.size() == 13 && t.startsWith(QLatin1Char('0')));
            if (pesable && Codigo.startsWith(QLatin1Char('-')) && (t.size() == 13 || t.size() == 14))
                Codigo = Codigo.mid(1);
        }

        const QStringList cascada{
            PorCodigoBarra ? QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE codigobarra =  ")
                           : QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = "),
            QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE codigobarra =  "),
            QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRADUN = "),
            QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB1,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA1 = "),
            QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB2,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA2 = "),
            QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB3,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA3 = "),
            QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB4,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA4 = "),
            QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = "),
        };
        for (const QString& q : cascada) {
            if (consulta(q + literal(ajusta(Codigo, 25)))) {
                hallado = true;
                Codigo = id();
                break;
            }
        }
        if (!hallado && !Trim(CuentaProveedor).isEmpty()) {
            auto porProveedor = [&](const QString& codigo) {
                return consulta(QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = ")
                                + literal(codigo) + QStringLiteral(" and CuentaProveedor = ")
                                + literal(Trim(CuentaProveedor)));
            };
            bool encontrado = false;
            if (!Trim(IdLista).isEmpty()) {
                if (consulta(QStringLiteral("SELECT IDARTICULO,IDARTICULOPROVEEDOR,idunidad as UdBase FROM V_MA_PRECIOS "
                                            "WHERE IDARTICULOPROVEEDOR = ")
                             + literal(ajusta(Codigo, 25)) + QStringLiteral(" and IDLISTA = ")
                             + literal(ajusta(Trim(IdLista), 4)) + QStringLiteral(" AND TIPOLISTA = 'C'"))) {
                    Codigo = texto(rs.Valor(QStringLiteral("IDARTICULO")));
                    encontrado = consulta(QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE idarticulo = ")
                                          + literal(ajusta(Codigo, 25)));
                } else {
                    encontrado = porProveedor(ajusta(Codigo, 25));
                }
            } else {
                encontrado = porProveedor(ajusta(Codigo, 25));
            }
            if (encontrado) {
                hallado = true;
                Codigo = id();
            } else if (Codigo.contains(QLatin1Char('.'))) {
                if (porProveedor(Trim(Codigo))) {
                    hallado = true;
                    Codigo = id();
                }
            }
        }
    }

    if (rs.State() == ado::adStateOpen && !rs.BOF() && !rs.EOF_())
        Descripcion = texto(rs.Valor(QStringLiteral("Descripcion")));

    // Business unit: only the programs that sell by business unit check it,
    // and never for pro-forma vouchers or orders. An article without a unit
    // belongs to every unit.
    if (hallado && gRazonSocialPorUneg && ProgramasHermanos::ControlaUnidadNegocio()
        && !igualSinMayusculas(Trim(TC), QStringLiteral("FP")) && !igualSinMayusculas(Trim(TC), QStringLiteral("NCFP"))
        && !igualSinMayusculas(Trim(TC), QStringLiteral("NP")) && rs.Fields().IndiceDe(QStringLiteral("UNEGOCIO")) >= 0) {
        const QString unidad = Trim(texto(rs.Valor(QStringLiteral("UNEGOCIO"))));
        if (!unidad.isEmpty() && !igualSinMayusculas(unidad, Trim(gUNegocio))) {
            if (AvisoUNegocio == 0) {
                Operador::actual().MsgBox(
                    QStringLiteral("Este articulo pertenece a una unidad de negocio distinta a la seleccionada"),
                    vb::vbInformation | vb::vbOKOnly, QStringLiteral("Aviso al operador"));
                hallado = false;
            } else if (AvisoUNegocio == 1) {
                AvisoUNegocio = 2;
            }
        }
    }
    return hallado;
}

bool ExisteRegistro(const QString& Tabla, const QString& Valor, const QString& Campo, AdoRecordset* Lrcs,
                    const QVariant& TipoDato, const QString& Where, bool AbrirSoloLectura)
{
    bool resultado = false;
    QString sql;
    auto manejador = [](const ErrVB& e) {
        return Operador::actual().MsgBox(e.Description, vb::vbAbortRetryIgnore | vb::vbCritical,
                                         QStringLiteral("Aviso al Operador"));
    };
    if (!paso(
            [&] {
                if (Where.isEmpty()) {
                    const int tipo = TipoDato.isNull() ? -1 : TipoDato.toInt();
                    sql = QStringLiteral("SELECT * FROM ") + Tabla;
                    if (tipo == 8)
                        sql += QStringLiteral("  with(nolock)  WHERE LTRIM(RTRIM(") + Campo + QStringLiteral(")) =")
                            + literal(Valor);
                    else if (tipo == 7)
                        sql += QStringLiteral("  with(nolock)  WHERE ") + Campo + QStringLiteral(" = ") + Trim(Valor)
                            + QLatin1Char(' ');
                    else if (tipo == 3 || tipo == 4 || tipo == 5)
                        sql += QStringLiteral("  with(nolock)  WHERE ") + Campo + QStringLiteral(" = ")
                            + Trim(DB_Dll::SQLValue(valorNumerico(Valor), QStringLiteral("@")));
                    else
                        sql += QStringLiteral("  with(nolock)  WHERE ") + Campo + QStringLiteral(" = ") + Valor;
                } else {
                    sql = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)  ")
                        + (Where.contains(QStringLiteral(" WHERE "), Qt::CaseInsensitive) ? QStringLiteral(" ")
                                                                                           : QStringLiteral(" WHERE "))
                        + Where;
                }
            },
            manejador))
        return resultado;
    if (!paso([&] { sql = gDB().SS_TSinonimos(sql); }, manejador))
        return resultado;
    if (Lrcs) {
        paso(
            [&] {
                if (Lrcs->State() != ado::adStateClosed)
                    Lrcs->Close();
                const int cursor = AbrirSoloLectura ? int(ado::adOpenForwardOnly) : Lrcs->CursorType();
                const int bloqueo = AbrirSoloLectura ? int(ado::adLockReadOnly) : Lrcs->LockType();
                Lrcs->Open(sql, gDB().gCnn, cursor, bloqueo);
                resultado = !Lrcs->BOF();
            },
            manejador);
    } else {
        AdoRecordset propio;
        paso(
            [&] {
                propio.Open(sql, gDB().gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
                resultado = !propio.BOF();
            },
            manejador);
        cierra(propio);
    }
    return resultado;
}

bool ExisteCuenta(QString& Codigo, AdoRecordset& Lrcs, bool SoloLectura, bool& PorCodigoOpcional)
{
    const int cursor = SoloLectura ? ado::adOpenForwardOnly : ado::adOpenDynamic;
    const int bloqueo = SoloLectura ? ado::adLockReadOnly : ado::adLockOptimistic;
    auto consulta = [&](const char* columna) {
        gDB().AbrirRecordset(QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE ") + QLatin1String(columna)
                                 + QStringLiteral(" =  ") + literal(Codigo),
                             Lrcs, nullptr, cursor, bloqueo, -1, true);
        return !Lrcs.BOF() && !Lrcs.EOF_();
    };
    if (consulta(PorCodigoOpcional ? "CodigoOpcional" : "Codigo")) {
        Codigo = texto(Lrcs.Valor(QStringLiteral("Codigo")));
        return true;
    }
    if (PorCodigoOpcional)
        return consulta("Codigo");
    if (consulta("CodigoOpcional")) {
        PorCodigoOpcional = true;
        Codigo = texto(Lrcs.Valor(QStringLiteral("Codigo")));
        return true;
    }
    return false;
}

QString DepositoUsuario(const QString& Usuario, bool PorDiferencia, QString& MotivoDif, bool& ModificaDif)
{
    DB_Dll& db = gDB();
    const QString centro = Trim(Cfg(QStringLiteral("DEPOSITO_CENTRODISTRIBUCION")));
    const QString porDefecto = Trim(Cfg(QStringLiteral("DepositoDefault")));
    const QString depositoUsuario = texto(db.DatosTabla(QStringLiteral("TA_USUARIOS"), Usuario,
                                                        QStringLiteral("IDDEPOSITO"), QStringLiteral("NOMBRE"), 8,
                                                        QString(), true, false));
    QString unidad = texto(db.DatosTabla(QStringLiteral("TA_USUARIOS"), Usuario, QStringLiteral("UNEGOCIO"),
                                         QStringLiteral("NOMBRE"), 8, QString(), true, false));
    if (Trim(unidad).isEmpty())
        unidad = Cfg(QStringLiteral("UNEGOCIO"));

    QString respuesta;
    AdoRecordset rs;
    db.AbrirRecordset(QStringLiteral("Select * from v_ta_unidadnegocio  with(nolock)  where codigo = ")
                          + literal(ajusta(unidad, 4))
                          + QStringLiteral(" and (not depositosasociados is null or depositosasociados <> '')"),
                      rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    if (!rs.BOF() && !rs.EOF_()) {
        respuesta = PorDiferencia ? texto(rs.Valor(QStringLiteral("IDDEPOSITODIF")))
                                  : texto(rs.Valor(QStringLiteral("DEPOSITOSASOCIADOS")));
        MotivoDif = texto(rs.Valor(QStringLiteral("MOTIVOPARADIFERENCIAS")));
        const QString modifica = texto(rs.Valor(QStringLiteral("MODIFICADIFERENCIAS")));
        ModificaDif = modifica.isEmpty() ? true : !ValorLogico(modifica, false);
        db.CierraRecordset(rs);
    } else {
        db.AbrirRecordset(QStringLiteral("Select * from @admin_v_ta_deposito  with(nolock)  where UNIDADNEGOCIO = ")
                              + literal(unidad) + QStringLiteral(" ORDER BY IDDEPOSITO"),
                          rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
        QStringList depositos;
        while (!rs.BOF() && !rs.EOF_()) {
            depositos << texto(rs.Valor(QStringLiteral("IdDeposito")));
            rs.MoveNext();
        }
        // The central distribution depot wins wherever it stands among the unit's depots.
        bool hayCentro = false;
        for (const QString& d : depositos)
            hayCentro = hayCentro || (!centro.isEmpty() && igualSinMayusculas(Trim(d), centro));
        bool defectoVisto = false;
        if (hayCentro) {
            respuesta = centro;
        } else {
            for (const QString& d : depositos) {
                respuesta = d;
                const QString id = Trim(d);
                if (!Trim(depositoUsuario).isEmpty() && igualSinMayusculas(id, Trim(depositoUsuario))) {
                    respuesta = depositoUsuario;
                    break;
                }
                if (!porDefecto.isEmpty() && igualSinMayusculas(id, porDefecto))
                    defectoVisto = true;
            }
        }
        if (!igualSinMayusculas(Trim(respuesta), centro) && !porDefecto.isEmpty()
            && !igualSinMayusculas(Trim(respuesta), porDefecto) && defectoVisto)
            respuesta = porDefecto;
        db.CierraRecordset(rs);
    }
    return respuesta.isEmpty() ? depositoUsuario : respuesta;
}

QVariant DatosDespacho(const QString& NroLote, QString& ControladoPor, QString& IdOrigen)
{
    AdoRecordset rs;
    gDB().AbrirRecordset(QStringLiteral(" select * from stk_despachos where ltrim(rtrim(NroLote)) = ")
                             + literal(Trim(NroLote)),
                         rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    if (!rs.BOF() && !rs.EOF_()) {
        const QString controlado = Trim(texto(rs.Valor(QStringLiteral("ControladoPor"))));
        if (!controlado.isEmpty())
            ControladoPor = controlado;
        if (!Trim(texto(rs.Valor(QStringLiteral("Descripcion")))).isEmpty())
            IdOrigen = Trim(texto(rs.Valor(QStringLiteral("IdOrigen"))));
    }
    gDB().CierraRecordset(rs);
    return QVariant();
}

} // namespace ModGlobal
