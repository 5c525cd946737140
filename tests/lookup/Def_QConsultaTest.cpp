// The quick lookup by table name, and the reception's field lookups wired to the driver.
#include "PruebaConsultas.h"

#include "lookup/Def_QConsulta.h"
#include "posting/ConsultaCampo.h"
#include "platform/Despacho.h"

// Fixture for the lookups by table name that are driven by the scripted operator.
class PorTabla : public PruebaConsultas {
protected:
    // A header box's lookup, in the event that asks for it.
    QString busca(const QString& tabla, const QString& campo)
    {
        QString r;
        evento([&] { r = ConsultaCampo::Busqueda(tabla, campo); });
        return r;
    }
};

// For each known table, ReglaColumnas fills the displayed, returned and extra columns and returns
// true. The outputs start as "x", "y" and "z" to show that all three are overwritten; extra
// becomes empty where the table has none.
TEST_F(PorTabla, ReglasDeColumnas)
{
    struct Caso { const char* tabla; const char* mostrados; const char* devuelto; const char* extra; };
    const Caso casos[] = {
        {"v_ta_origen", "DESCRIPCION", "IDorigen", ""},
        {"V_TA_Bancos", "DESCRIPCION", "IDBanco", ""},
        {"V_TA_Cajas", "DESCRIPCION", "IDCajas", ""},
        {"V_TA_Tecnicos", "NOMBRE", "IDTecnico", ""},
        {"V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
        {"P_TA_Areas", "Descripcion", "IDAreas", ""},
        {"P_TA_Grupos", "Descripcion", "IDGrupo", ""},
        {"P_MA_Empresas", "NombreEmpresa", "IDEmpresa", ""},
        {"P_TA_Funciones", "DESCRIPCION", "IDFunciones", ""},
        {"TA_Rubros", "DESCRIPCION", "IDRubro", ""},
        {"TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
        {"TA_CPRA_VTA", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
        {"MA_PROVEEDORES", "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_CLIENTES", "Razon_Social", "Codigo", "Codigo_sucursal"},
        {"MA_CUENTAS", "Descripcion", "Codigo", "Descripcion"},
        {"MA_CHOFERES", "APELLIDO", "CODIGO", "NOMBRES"},
        {"[MA_CAMPOS]", "nombre", "Codigo", "nombre"},
        {"MV_PROYECTOS", "ASUNTO", "ID", "ASUNTO"},
    };
    for (const Caso& c : casos) {
        QString t = c.tabla, m = "x", d = "y", e = "z";
        EXPECT_TRUE(Def_QConsulta::ReglaColumnas(t, m, d, e)) << c.tabla;
        EXPECT_EQ(m, c.mostrados) << c.tabla;
        EXPECT_EQ(d, c.devuelto) << c.tabla;
        EXPECT_EQ(e, c.extra) << c.tabla;
    }
    // This table name is replaced in place by the view's name.
    QString t = "TA_COMPROBANTES", m, d, e;
    Def_QConsulta::ReglaColumnas(t, m, d, e);
    EXPECT_EQ(t, "VT_TA_Cpte");
    // An unknown table returns false and leaves the displayed and returned columns as they were
    // ("A" + "B").
    t = "MV_OTRA";
    m = "A";
    d = "B";
    EXPECT_FALSE(Def_QConsulta::ReglaColumnas(t, m, d, e));
    EXPECT_EQ(m + d, "AB");
}

// The script picks the row that Busqueda reports for "China"; the minus one turns that result into
// a row index, then the script accepts.
TEST_F(PorTabla, OrigenListaLaSentenciaYDevuelveElCodigo)
{
    QString sentencia;
    alMostrarLista([&](Lib_FrmCons3& l) {
        sentencia = l.SQL;
        l.SeleccionaFila(l.Busqueda(0, "China") - 1);
        Despacho::Evento([&] { l.CmdAceptar_Click(); });
        return int(QDialog::Accepted);
    });
    QString tabla = "v_ta_origen", mostrados, devuelto, extra, where;
    evento([&] { Def_QConsulta::ConsultaPorTabla(tabla, mostrados, devuelto, extra, true, where); });
    EXPECT_EQ(sentencia, "select DESCRIPCION,IDorigen from v_ta_origen  ");  // the dialog adds one blank
    // The returned code keeps its trailing padding blank.
    EXPECT_EQ(devuelto, "CHN ");

    // Cancelling leaves the returned code empty.
    alMostrarLista([&](Lib_FrmCons3& l) {
        Despacho::Evento([&] { l.CmdCancelar_Click(); });
        return int(QDialog::Rejected);
    });
    devuelto.clear();
    evento([&] { Def_QConsulta::ConsultaPorTabla(tabla, mostrados, devuelto, extra, true, where); });
    EXPECT_EQ(devuelto, "");
}

// With the masks file removed and showing turned off, the columns come from the rules alone and no
// dialog opens.
TEST_F(PorTabla, SinArchivoDeMascarasYSinMostrarNoHayConsulta)
{
    QFile::remove(mascaras);
    QString tabla = "V_TA_Bancos", mostrados, devuelto, extra, where;
    evento([&] { Def_QConsulta::ConsultaPorTabla(tabla, mostrados, devuelto, extra, false, where); });
    EXPECT_EQ(devuelto, "IDBanco");
    EXPECT_EQ(mostrados, "DESCRIPCION");
    EXPECT_TRUE(op->llamadasDe(OperadorGuionado::Tipo::MuestraModal).isEmpty());
}

// With the driver installed and masks turned on, the field lookup lists through the driver's
// statement (TOP 1000) and still returns the chosen code.
TEST_F(PorTabla, LasConsultasDeLaVentanaUsanElDriver)
{
    Lib_ClsCons3::Instala();
    ModGlobal::gConsultas().gUsarMascarasConsultas = true;
    QString sentencia;
    alMostrarLista([&](Lib_FrmCons3& l) {
        sentencia = l.SQL;
        l.SeleccionaFila(l.Busqueda(0, "Depósito Norte") - 1);
        Despacho::Evento([&] { l.CmdAceptar_Click(); });
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(busca("V_TA_DEPOSITO", "IDDEPOSITO"), "3   ");
    EXPECT_TRUE(sentencia.startsWith("SELECT TOP 1000 Descripcion,IdDeposito FROM V_TA_DEPOSITO"));
    // The driver's returned-field state is empty again after the lookup.
    EXPECT_TRUE(ModGlobal::gConsultas().CampoDevuelto.isEmpty());
    alMostrarLista([&](Lib_FrmCons3& l) {
        Despacho::Evento([&] { l.CmdCancelar_Click(); });
        return int(QDialog::Rejected);
    });
    // A cancelled list gives an empty result.
    EXPECT_EQ(busca("VT_PROVEEDORES", "CODIGO"), "");
    // The origin view has no mask: its own columns are listed, the code comes back.
    alMostrarLista([&](Lib_FrmCons3& l) {
        sentencia = l.SQL;
        l.SeleccionaFila(l.Busqueda(0, "Brasil") - 1);
        Despacho::Evento([&] { l.CmdAceptar_Click(); });
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(busca("v_ta_origen", "IdOrigen"), "BRA ");
    EXPECT_EQ(sentencia, "SELECT TOP 1000 Descripcion,IdOrigen FROM v_ta_origen  ORDER BY Descripcion ");
    // Clears the lookup hook so that later tests do not reach the driver installed here.
    ConsultaCampo::Busqueda = nullptr;
}
