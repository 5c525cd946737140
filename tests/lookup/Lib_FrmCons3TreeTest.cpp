// The family-tree lookup.
#include "PruebaConsultas.h"

#include "lookup/Lib_FrmCons3Tree.h"
#include "platform/OperadorQt.h"
#include "platform/VB.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

class Arbol : public PruebaConsultas {
protected:
    std::unique_ptr<Lib_FrmCons3Tree> abre(const QString& sql, const QString& devuelto = QString(), bool checks = false)
    {
        auto t = std::make_unique<Lib_FrmCons3Tree>();
        t->SQL = sql;
        t->CampoDevuelto = devuelto;
        t->CheckBoxes = checks;
        evento([&] { t->Form_Load(); });
        return t;
    }
    static QString padre(QTreeWidgetItem* n)
    {
        return n && n->parent() ? n->parent()->data(0, Qt::UserRole + 1).toString() : QString();
    }
};

TEST_F(Arbol, FamiliasConSuPadre)
{
    auto t = abre("SELECT TOP 1000 IdFamilia, Descripcion FROM V_TA_FAMILIAS ORDER BY IdFamilia", "idfamilia");
    EXPECT_EQ(t->windowTitle(), "Consulta...");
    ASSERT_EQ(t->Nodos().size(), 6);
    EXPECT_EQ(t->Nodos()[0]->text(0), "Consulta...");
    EXPECT_EQ(padre(t->Nodo("A01")), "A");
    EXPECT_EQ(padre(t->Nodo("A0101")), "A01");
    EXPECT_EQ(padre(t->Nodo("A0102")), "A01");
    EXPECT_EQ(padre(t->Nodo("A02")), "A");
    EXPECT_EQ(padre(t->Nodo("A0201")), "A02");
    EXPECT_EQ(t->Nodo("A0101")->text(0), "0101 - Tornillería");
    EXPECT_TRUE(op->mensajes().isEmpty());

    t->TreeV()->setCurrentItem(t->Nodo("A0201"));
    evento([&] { t->CmdAceptar_Click(); });
    EXPECT_EQ(t->ValorDevuelto.toString(), "0201");
}

// The window can be sized both ways; its controls stay where they were designed.
TEST_F(Arbol, VentanaDeTamanoVariable)
{
    auto t = abre("SELECT TOP 1000 IdFamilia, Descripcion FROM V_TA_FAMILIAS ORDER BY IdFamilia", "idfamilia");
    const QSize antes = t->size();
    const QRect arbol = t->findChild<QTreeWidget*>("TreeV")->geometry();
    for (const QSize& nuevo : {antes + QSize(120, 90), antes - QSize(40, 30)}) {
        t->resize(nuevo);
        EXPECT_EQ(t->size(), nuevo);
        EXPECT_EQ(t->findChild<QTreeWidget*>("TreeV")->geometry(), arbol);
    }
    EXPECT_TRUE(t->windowFlags() & Qt::CustomizeWindowHint);  // the bar shows only what is asked for
    EXPECT_FALSE(t->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(t->windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST_F(Arbol, ArbolAutomaticoBusquedaYMarcas)
{
    ejecuta("CREATE TABLE TG (Codigo VARCHAR(5), Descripcion VARCHAR(20)); "
            "INSERT INTO TG VALUES ('1', 'Uno'), ('10', 'Diez'), ('101', 'Ciento uno'), ('2', 'Dos')");
    auto t = abre("SELECT Codigo, Descripcion FROM TG ORDER BY Codigo", "IDFAMILIA", true);
    EXPECT_EQ(padre(t->Nodo("A10")), "A1");
    EXPECT_EQ(padre(t->Nodo("A101")), "A10");
    EXPECT_EQ(padre(t->Nodo("A2")), "A");
    EXPECT_EQ(t->Nodo("A10")->text(0), "10 - Diez");

    t->CmbSearch()->setEditText("di");
    EXPECT_EQ(t->TreeV()->currentItem(), t->Nodo("A10"));
    t->CmbSearch()->setEditText("c");
    EXPECT_EQ(t->TreeV()->currentItem(), t->Nodo("A"));  // "Consulta..." begins with c
    t->CmbSearch()->setEditText("");
    EXPECT_EQ(t->TreeV()->currentItem(), t->Nodo("A"));

    // Ticking the root ticks every descendant; accept returns the root's "" and the codes in order.
    t->Nodo("A")->setCheckState(0, Qt::Checked);
    EXPECT_EQ(t->Nodo("A101")->checkState(0), Qt::Checked);
    evento([&] { t->CmdAceptar_Click(); });
    EXPECT_EQ(*t->Valores, (QStringList{"", "1", "10", "101", "2"}));
}

TEST_F(Arbol, MarcasHastaLaSextaGeneracion)
{
    ejecuta("CREATE TABLE TH (Codigo VARCHAR(9), Descripcion VARCHAR(5)); "
            "INSERT INTO TH VALUES ('1','a'),('12','a'),('123','a'),('1234','a'),('12345','a'),('123456','a'),"
            "('1234567','a'),('12345678','a')");
    auto t = abre("SELECT Codigo, Descripcion FROM TH ORDER BY Codigo", QString(), true);
    t->Nodo("A1")->setCheckState(0, Qt::Checked);
    EXPECT_EQ(t->Nodo("A1234567")->checkState(0), Qt::Checked);   // sixth generation below
    EXPECT_EQ(t->Nodo("A12345678")->checkState(0), Qt::Unchecked);  // seventh keeps its state
}

TEST_F(Arbol, DevueltoSeControlaContraSuTabla)
{
    auto t = abre("SELECT IDPOSICION, DESCRIPCION FROM MA_POSICIONES ORDER BY IDPOSICION", "IDPOSICION");
    ASSERT_GT(t->Nodos().size(), 1);
    t->TreeV()->setCurrentItem(t->Nodos()[1]);
    evento([&] { t->CmdAceptar_Click(); });
    EXPECT_EQ(vb::Trim(t->ValorDevuelto.toString()), vb::Trim(t->Nodos()[1]->data(0, Qt::UserRole + 1).toString().mid(1)));

    auto c = abre("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO", "CODIGO");
    c->TreeV()->setCurrentItem(c->Nodo("A2.1.01.001"));
    evento([&] { c->CmdAceptar_Click(); });
    EXPECT_EQ(c->ValorDevuelto.toString(), "2.1.01.001");
    c->TreeV()->setCurrentItem(c->Nodo("A"));
    evento([&] { c->CmdAceptar_Click(); });
    EXPECT_EQ(c->ValorDevuelto.toString(), "");
    evento([&] { c->CmdCancelar_Click(); });
    EXPECT_FALSE(c->Valores.has_value());
}

// A look-up of the accept that could not be read: its box is the only one, nothing is returned
// (a cost centre is not taken for a missing one and then looked for among the accounts, a ticked
// position is neither left out nor, after Reintentar, listed twice), the tree on screen closes
// and the action that opened it ends at its own door: nothing after the tree runs.
TEST_F(Arbol, DevueltoQueNoSePudoLeerNoAcepta)
{
    const struct {
        const char* sql;
        const char* devuelto;
        bool marcas;
        const char* tabla;
        const char* condicion;   // the rows that cannot be read ("" the whole table)
        std::vector<int> respuestas;   // the read's box, every time
    } casos[] = {
        {"SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO", "CODIGO", false, "TA_CCOSTO", "",
         {vb::vbAbort}},
        {"SELECT IDPOSICION, DESCRIPCION FROM MA_POSICIONES ORDER BY IDPOSICION", "IDPOSICION", true, "MA_POSICIONES",
         "IDPOSICION = 'B-02-01'", {vb::vbRetry, vb::vbAbort}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabla);
        auto t = abre(QString::fromLatin1(c.sql), QString::fromLatin1(c.devuelto), c.marcas);
        if (c.marcas) {
            t->Nodo(QStringLiteral("AA-01-02"))->setCheckState(0, Qt::Checked);
            t->Nodo(QStringLiteral("AB-02-01"))->setCheckState(0, Qt::Checked);
        } else {
            t->TreeV()->setCurrentItem(t->Nodo(QStringLiteral("AADM")));
        }
        ASSERT_TRUE(*c.condicion ? rompeLectura(QString::fromLatin1(c.tabla), QStringLiteral("DESCRIPCION"),
                                                QString::fromLatin1(c.condicion))
                                 : rompeLectura(QString::fromLatin1(c.tabla)));
        op->olvida();
        for (int r : c.respuestas)
            op->respondeMsgBox(r);
        bool despues = false;
        int resultado = -1;
        // The header box's F5 that shows the tree through a real QDialog::exec; Aceptar clicked on it.
        const Despacho::Fin fin = evento([&] {
            auto* aceptar = t->findChild<QPushButton*>(QStringLiteral("CmdAceptar"));
            QTimer::singleShot(0, aceptar, [aceptar] { aceptar->click(); });
            OperadorQt real;
            resultado = real.MuestraModal(*t);
            despues = true;
        });
        EXPECT_EQ(fin, Despacho::Fin::LecturaFallida);
        EXPECT_FALSE(despues);
        EXPECT_EQ(resultado, -1);
        EXPECT_EQ(op->pendientes(), 0);
        ASSERT_EQ(op->llamadas().size(), int(c.respuestas.size()));
        for (const auto& caja : op->llamadas())
            EXPECT_FALSE(caja.titulo.contains(QStringLiteral("cmdAceptar_Click"))) << caja.texto.toStdString();
        EXPECT_FALSE(t->isVisible());
        EXPECT_NE(t->result(), int(QDialog::Accepted));
        // What Cancelar leaves.
        EXPECT_EQ(t->ValorDevuelto, QVariant(QString()));
        EXPECT_FALSE(t->Valores.has_value());
    }
}

// A tree whose rows could not be read: the read's box is the only one and names the table; the
// tree holds its root alone.
TEST_F(Arbol, FilasQueNoSePudieronLeerNombranSuCausa)
{
    ASSERT_TRUE(rompeLectura(QStringLiteral("TA_CCOSTO")));
    op->respondeMsgBox(vb::vbAbort);   // the data access's
    auto t = abre("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO", "CODIGO");
    EXPECT_EQ(op->pendientes(), 0);
    ASSERT_EQ(op->llamadas().size(), 1);
    EXPECT_TRUE(op->llamadas()[0].texto.contains(QStringLiteral("TA_CCOSTO"))) << op->llamadas()[0].texto.toStdString();
    EXPECT_EQ(t->Nodos().size(), 1);
}

TEST_F(Arbol, BusquedaF5SiempreDaUnaSentenciaValida)
{
    EXPECT_EQ(Lib_FrmCons3Tree::SentenciaBusqueda("SELECT Codigo, Descripcion FROM T WHERE x = 1 ORDER BY Codigo", "o'b"),
              "SELECT Codigo, Descripcion FROM T WHERE x = 1  and Descripcion like '%o''b%' ORDER BY Codigo");
    EXPECT_EQ(Lib_FrmCons3Tree::SentenciaBusqueda("SELECT Codigo, Descripcion FROM T", "5%_a"),
              "SELECT Codigo, Descripcion FROM T where Descripcion like '%5[%][_]a%' ");

    ejecuta("CREATE TABLE TG (Codigo VARCHAR(5), Descripcion VARCHAR(20)); "
            "INSERT INTO TG VALUES ('1', 'Uno'), ('10', 'Diez'), ('2', 'Dos')");
    auto t = abre("SELECT Codigo, Descripcion FROM TG");
    t->CmbSearch()->setEditText("d");
    evento([&] { t->BusquedaServidor(); });
    EXPECT_EQ(t->Nodos().size(), 3);  // root, Diez, Dos
    EXPECT_TRUE(op->mensajes().isEmpty());
    t->CmbSearch()->setEditText("ie");
    evento([&] { t->BusquedaServidor(); });
    EXPECT_EQ(t->Nodos().size(), 2);
}
