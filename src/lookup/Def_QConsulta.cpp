/*
 * For a lookup table name, picks the columns to show, the column whose value is returned and an
 * extra column, then runs the lookup through the consultation driver. ReglaColumnas is a chain of
 * case-insensitive name tests, with specific names placed before prefix rules such as TA_ and MA_,
 * so the first match wins. ConsultaPorTabla applies it, builds a select statement and hands it to
 * ModGlobal::gConsultas(). It then replaces CampoDevuelto, a column name on entry, with the value
 * the driver returned.
 */
#include "lookup/Def_QConsulta.h"

#include "lookup/Lib_ClsCons3.h"
#include "platform/CarpetaPrograma.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

#include <QFileInfo>
#include <initializer_list>

namespace Def_QConsulta {

namespace {
bool Es(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool EnLista(const QString& a, std::initializer_list<const char*> nombres)
{
    for (const char* n : nombres)
        if (Es(a, n))
            return true;
    return false;
}

bool Empieza(const QString& a, const char* p)
{
    return a.startsWith(QLatin1String(p), Qt::CaseInsensitive);
}

QString SinSFinal(QString t)
{
    // Only one trailing S, of either case, is removed: "Rubros" gives "Rubro".
    if (t.endsWith(QLatin1Char('S'), Qt::CaseInsensitive))
        t.chop(1);
    return t;
}

void Fija(QString& mostrados, QString& devuelto, QString& extra, const QString& m, const QString& d, const QString& e)
{
    mostrados = m;
    devuelto = d;
    extra = e;
}
} // namespace

// For a name no rule knows, returns false and leaves all four arguments untouched. Only the
// TA_COMPROBANTES and V_TA_Cpte rule renames Tabla.
bool ReglaColumnas(QString& Tabla, QString& M, QString& D, QString& E)
{
    const QString t = Tabla;
    const QString desc = QStringLiteral("DESCRIPCION");
    if (EnLista(t, {"TA_COMPROBANTES", "V_TA_Cpte"})) {
        Tabla = QStringLiteral("VT_TA_Cpte");
        Fija(M, D, E, QStringLiteral("Descripcion"), QStringLiteral("Codigo"), QString());
    } else if (Es(t, "V_TA_PERCEPCION")) {
        Fija(M, D, E, desc, QStringLiteral("IDPERCEPCION"), QString());
    } else if (Es(t, "V_TA_RETENCIONES")) {
        Fija(M, D, E, desc, QStringLiteral("IDRETENCION"), QString());
    } else if (Es(t, "V_TA_UNIDADNEGOCIO")) {
        Fija(M, D, E, desc, QStringLiteral("CODIGO"), QString());
    } else if (Es(t, "V_ta_PoliticaPrecios")) {
        Fija(M, D, E, QStringLiteral("Descripcion"), QStringLiteral("codigo"), QString());
    } else if (Es(t, "V_TA_CATEGORIAARTICULO")) {
        Fija(M, D, E, desc, QStringLiteral("idcategoria"), QString());
    } else if (EnLista(t, {"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra", "V_TA_Deposito",
                           "V_TA_Tecnicos", "V_TA_Tareas", "V_TA_Unidad", "V_TA_TipoArticulo", "V_TA_Rubros",
                           "V_TA_MotivoStock", "V_TA_CPRA_VTA", "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"})) {
        // The returned column is ID plus the name after its five-character prefix, less a final S,
        // taken from Tabla as written. "V_TA_Bancos" gives "IDBanco" and "v_ta_bancos" gives
        // "IDbanco"; three names are overridden below.
        QString d = QStringLiteral("ID") + SinSFinal(t.mid(5));
        if (Es(t, "V_TA_CPRA_VTA"))
            d = QStringLiteral("IDCOND_CPRA_VTA");
        else if (Es(t, "V_TA_TipoArticulo"))
            d = QStringLiteral("IDTIPO");
        else if (Es(t, "V_TA_Cajas"))
            d = QStringLiteral("IDCajas");
        Fija(M, D, E, Es(t, "V_TA_Tecnicos") ? QStringLiteral("NOMBRE") : desc, d, QString());
    } else if (EnLista(t, {"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico",
                           "P_TA_FormasDePago", "P_MA_Empresas", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial",
                           "P_TA_MotivoEgreso", "P_TA_Grupos", "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS",
                           "P_TA_TITULOs", "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco", "P_TA_EstadoCivil"})) {
        const QString resto = t.mid(5);
        // P_MA_Empresas shows NombreEmpresa. P_TA_Areas keeps its S, giving IDAreas, while
        // "P_TA_TITULOs" gives "IDTITULO".
        Fija(M, D, E, Es(t, "P_MA_Empresas") ? QStringLiteral("NombreEmpresa") : QStringLiteral("Descripcion"),
             QStringLiteral("ID") + (Es(t, "P_TA_Areas") ? resto : SinSFinal(resto)), QString());
    } else if (Es(t, "P_SINDICATOS")) {
        Fija(M, D, E, QStringLiteral("Descripcion"), QStringLiteral("IdSindicato"), QString());
    } else if (Es(t, "P_TA_Funciones")) {
        // Here the S is kept, giving IDFunciones.
        Fija(M, D, E, desc, QStringLiteral("ID") + t.mid(5), QString());
    } else if (EnLista(t, {"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros"})) {
        // The prefix here is three characters, so "TA_Rubros" gives "IDRubro"; TA_TipoArticulo
        // gives IDTIPO.
        Fija(M, D, E, desc, Es(t, "TA_TipoArticulo") ? QStringLiteral("IDTIPO") : QStringLiteral("ID") + SinSFinal(t.mid(3)),
             QString());
    } else if (Es(t, "P_MA_Clientes")) {
        Fija(M, D, E, QStringLiteral("RAZON_SOCIAL"), QStringLiteral("IDCLIENTE"), QString());
    } else if (Es(t, "TA_Cpte")) {
        Fija(M, D, E, desc, QStringLiteral("CODIGO"), desc);
    } else if (Es(t, "V_TA_VENDEDORES")) {
        Fija(M, D, E, QStringLiteral("NOMBRE"), QStringLiteral("idvendedor"), QStringLiteral("NOMBRE"));
    } else if (Es(t, "V_MA_ARTICULOS") || Es(t, "MA_ARTICULOS")) {
        Fija(M, D, E, desc, QStringLiteral("IDARTICULO"), desc);
    } else if (Es(t, "V_MV_COTIZAR")) {
        Fija(M, D, E, QStringLiteral("COT_OBSERVACIONES"), QStringLiteral("IDARTICULO"),
             QStringLiteral("COT_OBSERVACIONES"));
    } else if (Es(t, "MA_MODELOS")) {
        Fija(M, D, E, QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"));
    } else if (Es(t, "MA_CHOFERES")) {
        Fija(M, D, E, QStringLiteral("APELLIDO"), QStringLiteral("CODIGO"), QStringLiteral("NOMBRES"));
    } else if (Es(t, "MA_DESTINATARIOS")) {
        Fija(M, D, E, QStringLiteral("NOMBRE"), QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"));
    } else if (Es(t, "MA_VEHICULOS")) {
        Fija(M, D, E, QStringLiteral("PATENTE,TIPO_VEHICULO,MARCA,MODELO,TIPO"), QStringLiteral("PATENTE"),
             QStringLiteral("MODELO"));
    } else if (Es(t, "MV_EJERCICIOS")) {
        Fija(M, D, E, desc, QStringLiteral("PERIODO"), desc);
    } else if (Es(t, "TA_USUARIOS")) {
        Fija(M, D, E, QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), QString());
    } else if (Empieza(t, "TA_")) {
        Fija(M, D, E, desc, QStringLiteral("CODIGO"), desc);
    } else if (Empieza(t, "MA_") && (Empieza(t, "MA_PRO") || Empieza(t, "MA_VEN") || Empieza(t, "MA_TRA")
                                     || Empieza(t, "MA_CON") || Empieza(t, "MA_AGE"))) {
        Fija(M, D, E, QStringLiteral("Razon_Social"), QStringLiteral("Codigo"), QStringLiteral("Razon_Social"));
    } else if (Empieza(t, "MA_CLI")) {
        Fija(M, D, E, QStringLiteral("Razon_Social"), QStringLiteral("Codigo"), QStringLiteral("Codigo_sucursal"));
    } else if (Empieza(t, "MA_")) {
        Fija(M, D, E, QStringLiteral("Descripcion"), QStringLiteral("Codigo"), QStringLiteral("Descripcion"));
    } else if (Empieza(t, "[MA_CA")) {
        Fija(M, D, E, QStringLiteral("nombre"), QStringLiteral("Codigo"), QStringLiteral("nombre"));
    } else if (Empieza(t, "MV_PRO")) {
        Fija(M, D, E, QStringLiteral("ASUNTO"), QStringLiteral("ID"), QStringLiteral("ASUNTO"));
    } else {
        return false;
    }
    return true;
}

void ConsultaPorTabla(QString& Tabla, QString& CamposMostrados, QString& CampoDevuelto, QString& CampoExtra,
                      bool Mostrar, QString& Where)
{
    // The rule's result is ignored: for an unknown table, the three column arguments go on as the
    // caller gave them.
    ReglaColumnas(Tabla, CamposMostrados, CampoDevuelto, CampoExtra);
    Lib_ClsCons3& driver = ModGlobal::gConsultas();
    // Whether consultas.dvk exists in the program folder decides which of the two ways the driver
    // is called.
    const bool hayMascaras = QFileInfo::exists(CarpetaPrograma::Archivo(QStringLiteral("consultas.dvk")));
    QString clave, campoBusqueda, valoresDefault;
    bool arbol = false;
    if (hayMascaras) {
        if (Es(Tabla, "VT_CLIENTES") || Es(Tabla, "VT_PROVEEDORES"))
            CampoDevuelto = QStringLiteral("CODIGO");
        // Where is appended as given after one blank, with no keyword added. DESCRIPCION, IDRubro,
        // TA_Rubros and an empty Where give "select DESCRIPCION,IDRubro from TA_Rubros ".
        QString sentencia = QStringLiteral("select ") + CamposMostrados + QLatin1Char(',') + CampoDevuelto
                            + QStringLiteral(" from ") + Tabla + QLatin1Char(' ') + Where;
        driver.CampoDevuelto = CampoDevuelto;
        // In this call the table name goes first, and the built statement and the caller's Where
        // go in later arguments; Mostrar plays no part here.
        driver.ConsultaSearch(Tabla, nullptr, clave, campoBusqueda, Where, sentencia, arbol, valoresDefault);
    } else {
        // Without the file and with Mostrar false, nothing runs and CampoDevuelto keeps the column
        // name chosen above.
        if (!Mostrar)
            return;
        if (vb::Trim(CamposMostrados).isEmpty())
            CamposMostrados = QStringLiteral(" * ");
        const QString sentencia = QStringLiteral("select ") + CamposMostrados + QLatin1Char(',') + CampoDevuelto
                                  + QStringLiteral(" from ") + Tabla + QLatin1Char(' ') + Where;
        QString where, opcional;
        driver.CampoDevuelto = CampoDevuelto;
        // Here the statement itself goes first, and empty texts are passed as the where and
        // optional arguments.
        driver.ConsultaSearch(sentencia, nullptr, clave, campoBusqueda, where, opcional, arbol, valoresDefault);
    }
    // CampoDevuelto comes back holding driver.ValorDevuelto as text, not a column name; an empty
    // value leaves it empty.
    const QString v = Utilidades::NzTexto(driver.ValorDevuelto);
    CampoDevuelto = v.isEmpty() ? QString() : v;
}

} // namespace Def_QConsulta
