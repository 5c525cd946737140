/*
 * Manages the size, colour and sex breakdown of a line in a two-column grid, with a
 * "talle-color-sexo" key and a quantity per row. Carga builds the grid, reads the offered sizes
 * and colours from configuration, restores the previous pipe lists and the article's defaults,
 * then proposes what is left. Rows are added from the entry selections or edited in place.
 * Deleting or zeroing a quantity removes its row. Acepta compares the grid total with
 * CantidadPedida, optionally adopting the total, before TomarDatos writes the lists back.
 */
#include "dialogs/ReglasTalle.h"

#include "data/DB_Dll.h"
#include "engine/ItemLista.h"
#include "platform/AdoRecordset.h"
#include "platform/CajaTexto.h"
#include "platform/MSFlexGrid.h"
#include "platform/Operador.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kSinDefinir = QStringLiteral("SIN DEFINIR");

// Case-insensitive position of a text in a list; -1 when the text is absent.
int Indice(const QStringList& lista, const QString& texto)
{
    for (int i = 0; i < lista.size(); ++i) {
        if (lista.at(i).compare(texto, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
} // namespace

// Only the first letter (H, M or U) goes into a row key; IndiceSexo 0, 1 and 2 picks them in this
// order.
const QStringList ReglasTalle::Sexos{QStringLiteral("H - HOMBRE"), QStringLiteral("M - MUJER"),
                                     QStringLiteral("U - UNISEX")};

ReglasTalle::ReglasTalle(MSFlexGrid& grilla) : g(grilla) {}

void ReglasTalle::Carga()
{
    // The order matters: AsignarDatos adds rows to the fresh grid, and the proposal subtracts that
    // grid's total.
    InicializaGrid();
    AsignarDatos();
    ProponeCantidadRestante();
}

void ReglasTalle::InicializaGrid()
{
    g.Clear();
    // Row 1 always exists as the first data row, blank at first; AgregaTalleEnGrilla fills it
    // before adding rows.
    if (g.Rows() < 2)
        g.setRows(2);
    if (g.Cols() < 2)
        g.setCols(2);
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setTextMatrix(0, 0, QString());
    g.setTextMatrix(0, 1, QStringLiteral("Cantidad"));
}

QStringList ReglasTalle::LeeLista(const QString& clave) const
{
    DB_Dll& db = ModGlobal::gDB();
    AdoRecordset rs;
    // A list that could not be read ends the load (the caller's error dialog tells it).
    db.AbrirLectura(QStringLiteral("SELECT valor FROM ta_configuracion with(nolock) WHERE clave = ")
                        + DB_Dll::SQLValue(clave, QStringLiteral("'")),
                    rs);
    QString valor;
    // Only the first record is read.
    if (!rs.EOF_())
        valor = Utilidades::NzTexto(rs.Valor(QStringLiteral("valor")));
    db.CierraRecordset(rs);
    // A missing or empty setting offers only "SIN DEFINIR".
    if (valor.isEmpty())
        return {kSinDefinir};
    QStringList items = valor.split(QLatin1Char(','));
    // A setting typed with blanks or line ends after its commas offers the sizes without them.
    for (QString& item : items)
        item = ItemLista::Limpia(item);
    // Only the last empty item is dropped, the one a trailing comma leaves: "S, M," gives S and M.
    // A single empty item is kept.
    if (items.size() > 1 && items.last().isEmpty())
        items.removeLast();
    return items;
}

void ReglasTalle::AsignarDatos()
{
    Talles = LeeLista(QStringLiteral("TallesHabilitados"));
    Colores = LeeLista(QStringLiteral("ColoresHabilitados"));
    IndiceTalle = IndiceColor = IndiceSexo = 0;

    if (!TalleColorSexo.isEmpty()) {
        TalleColorSexo = vb::Trim(TalleColorSexo);
        Cantidades = vb::Trim(Cantidades);
        QStringList talles, colores, sexos;
        ModGlobal::ExtraeTalles_colores_sexo(TalleColorSexo, QStringLiteral("-"), talles, colores, sexos);
        // Cantidades "|2|3|" loses its outer bars and splits into "2" and "3", one per key in the
        // same order.
        const QStringList cantidades = Cantidades.mid(1, Cantidades.size() - 2).split(QLatin1Char('|'));
        // Each list ends in one extra empty element.
        for (int i = 0; i + 1 < talles.size(); ++i) {
            const QString& talle = talles.at(i);
            const QString color = colores.value(i);
            // Previous rows whose size or colour is no longer offered are skipped; the sex is not
            // checked.
            if (talle.isEmpty() || Indice(Talles, talle) < 0 || Indice(Colores, color) < 0)
                continue;
            AgregaTalleEnGrilla(talle, color, sexos.value(i), cantidades.value(i));
        }
    }

    DB_Dll& db = ModGlobal::gDB();
    AdoRecordset rs;
    db.AbrirLectura(QStringLiteral("SELECT UsaTalle, TalleDefault, ColorDefault, SexoDefault FROM v_ma_articulos "
                                   "with(nolock) WHERE idarticulo = ")
                        + DB_Dll::SQLValue(Utilidades::RellenaCodigo(eIdArticulo, 25), QStringLiteral("'")),
                    rs);
    // Defaults apply only to articles with UsaTalle set. A default not found in the list falls
    // back to index 0, and a sex other than M or U gives H.
    if (!rs.EOF_() && Utilidades::ALong(rs.Valor(QStringLiteral("UsaTalle"))) != 0) {
        IndiceTalle = qMax(0, Indice(Talles, Utilidades::NzTexto(rs.Valor(QStringLiteral("TalleDefault")))));
        IndiceColor = qMax(0, Indice(Colores, Utilidades::NzTexto(rs.Valor(QStringLiteral("ColorDefault")))));
        const QString sexo = Utilidades::NzTexto(rs.Valor(QStringLiteral("SexoDefault")));
        IndiceSexo = sexo.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0   ? 1
                     : sexo.compare(QLatin1String("U"), Qt::CaseInsensitive) == 0 ? 2
                                                                                   : 0;
    }
    db.CierraRecordset(rs);
}

void ReglasTalle::TomarDatos()
{
    QString claves;
    QString cantidades;
    for (int f = 1; f < g.Rows(); ++f) {
        const QString clave = vb::Trim(g.TextMatrix(f, 0));
        const double q = celda::Lee(g.TextMatrix(f, 1));
        // Rows with no key or a quantity of 0 or less are left out. Rows with keys 38-ROJO-H and
        // 40-AZUL-M at 2 and 3 give "|38-ROJO-H|40-AZUL-M|" and "|2|3|", the form AsignarDatos
        // reads back.
        if (clave.isEmpty() || q <= 0)
            continue;
        claves += QLatin1Char('|') + clave;
        cantidades += QLatin1Char('|') + celda::Escribe(q);
    }
    // With no rows kept, both outputs become empty strings rather than a lone bar.
    TalleColorSexo = claves.isEmpty() ? QString() : claves + QLatin1Char('|');
    Cantidades = cantidades.isEmpty() ? QString() : cantidades + QLatin1Char('|');
}

void ReglasTalle::BorraDatos()
{
    Talle.clear();
    Color.clear();
    Sexo.clear();
    TalleColorSexo.clear();
    Cantidades = QStringLiteral("0");
}

double ReglasTalle::CantidadEnGrilla() const
{
    double suma = 0;
    for (int f = 1; f < g.Rows(); ++f) {
        // Rows without a key add nothing, even if a quantity was typed.
        if (!vb::Trim(g.TextMatrix(f, 0)).isEmpty())
            suma += celda::Lee(g.TextMatrix(f, 1));
    }
    return suma;
}

void ReglasTalle::ProponeCantidadRestante()
{
    CantidadRestante = CantidadPedida - CantidadEnGrilla();
    // When the grid already exceeds the request the box shows 0: with 10 requested and 12 entered,
    // CantidadRestante is -2 and TxtCantidad is "0".
    TxtCantidad = CantidadRestante >= 0 ? celda::Escribe(CantidadRestante) : QStringLiteral("0");
}

void ReglasTalle::AgregaTalleEnGrilla(const QString& talle, const QString& color, const QString& sexo,
                                      const QString& cantidad)
{
    const QString clave = talle + QLatin1Char('-') + color + QLatin1Char('-') + sexo;
    int fila = -1;
    // A key already in the grid adds to that row's quantity instead of repeating the key.
    if (ExisteEnGrid(clave, -1, &fila)) {
        g.setTextMatrix(fila, 1, celda::Escribe(celda::Lee(cantidad) + celda::Lee(g.TextMatrix(fila, 1))));
        return;
    }
    // The blank row 1 is reused only while it is the grid's single data row; otherwise a row is
    // appended.
    if (!(g.Rows() == 2 && vb::Trim(g.TextMatrix(1, 0)).isEmpty()))
        g.setRows(g.Rows() + 1);
    const int f = g.Rows() - 1;
    g.setTextMatrix(f, 0, clave);
    g.setTextMatrix(f, 1, cantidad);
}

bool ReglasTalle::ExisteEnGrid(const QString& Valor, int Fila, int* FilaEncontrada) const
{
    if (FilaEncontrada)
        *FilaEncontrada = -1;
    for (int f = 1; f < g.Rows(); ++f) {
        // Fila is skipped so that a row can be checked against the others.
        if (f == Fila)
            continue;
        if (vb::Trim(g.TextMatrix(f, 0)).compare(vb::Trim(Valor), Qt::CaseInsensitive) == 0) {
            if (FilaEncontrada)
                *FilaEncontrada = f;
            return true;
        }
    }
    return false;
}

bool ReglasTalle::ColEdit(int Col) const
{
    // Only the quantity of a row that already has a key is editable.
    return Col == 1 && g.Row() >= 1 && !vb::Trim(g.TextMatrix(g.Row(), 0)).isEmpty();
}

void ReglasTalle::TextPropiedades(CajaTexto& Texto, int Columna) const
{
    // 25 is the fallback length for columns other than 0 and 1, which override it.
    Texto.setMaxLength(25);
    if (Columna == 0) {
        Texto.setDataField(QStringLiteral("TalleColorSexo"));
        Texto.setMaxLength(40);
    } else if (Columna == 1) {
        Texto.setDataField(QStringLiteral("Cantidad"));
        Texto.setMaxLength(11);
    } else {
        Texto.setDataField(QString());
    }
}

bool ReglasTalle::CampoValida(CajaTexto& Texto)
{
    // Only the quantity box is checked; an empty quantity passes and TrasEscribir then removes its
    // row.
    if (vb::Trim(Texto.DataField()).compare(QLatin1String("Cantidad"), Qt::CaseInsensitive) != 0)
        return true;
    const QString t = vb::Trim(Texto.Text());
    if (t.isEmpty())
        return true;
    if (!vb::IsNumeric(t)) {
        Operador::actual().MsgBox(QStringLiteral("Debe Ingresar un Valor Numérico."), vb::vbCritical,
                                  QStringLiteral("Aviso al operador..."));
        return false;
    }
    // A negative quantity would lower the total checked on accept while the
    // lists leave it out.
    if (vb::CDbl(t) < 0) {
        Operador::actual().MsgBox(QStringLiteral("La cantidad no puede ser menor a 0. Para quitar la fila informe 0."),
                                  vb::vbCritical, QStringLiteral("Aviso al operador..."));
        return false;
    }
    return true;
}

void ReglasTalle::BlanqueaFila(int Fila, int Desde)
{
    for (int c = Desde; c < g.Cols(); ++c)
        g.setTextMatrix(Fila, c, QString());
}

void ReglasTalle::MsflexKey(int& KeyCode)
{
    if (KeyCode != 46)
        return;
    // Rows below the first are removed. Row 1 is only blanked, so the grid keeps one data row
    // under its fixed header.
    if (g.Row() > 1) {
        g.RemoveItem(g.Row());
    } else {
        g.setTextMatrix(1, 0, QString());
        g.setTextMatrix(1, 1, QString());
    }
}

bool ReglasTalle::EnterCantidad()
{
    // A quantity of 0 or less adds nothing and sends the focus to Aceptar.
    if (celda::Lee(TxtCantidad) <= 0)
        return false;
    AgregaTalleEnGrilla(vb::Trim(Talles.value(IndiceTalle)), vb::Trim(Colores.value(IndiceColor)),
                        Sexos.value(IndiceSexo).left(1), TxtCantidad);
    ProponeCantidadRestante();
    // True while a quantity remains to be entered, so the entry goes on.
    return celda::Lee(TxtCantidad) > 0;
}

bool ReglasTalle::Acepta()
{
    const double total = CantidadEnGrilla();
    // An exact comparison of doubles between the grid total and the line quantity.
    if (total != CantidadPedida) {
        const QString primera = total > CantidadPedida
                                    ? QStringLiteral("Las Cantidades informadas superan a las pedidas en el formulario.")
                                    : QStringLiteral("Las Cantidades informadas son inferiores a las pedidas en el "
                                                     "formulario.");
        // Without permission to change the line, the operator must fix the rows; the message shows
        // both numbers.
        if (!ePermiteModificarCantidades) {
            Operador::actual().MsgBox(primera + kCrLf + QStringLiteral("Ajuste la Cantidades Informadas !") + kCrLf
                                          + QStringLiteral("Cantidad Pedida= ") + celda::Escribe(CantidadPedida) + kCrLf
                                          + QStringLiteral("Cantidad Informada= ") + celda::Escribe(total),
                                      vb::vbExclamation);
            return false;
        }
        const int r = Operador::actual().MsgBox(
            primera + kCrLf + QStringLiteral("Desea modificar las cantidades del formulario?"),
            vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2);
        if (r != vb::vbYes)
            return false;
        // On Yes the line quantity becomes the grid total, and the outputs are then written.
        CantidadPedida = total;
    }
    // A size, colour or sex holding a bar or a line end would corrupt the line's lists.
    for (int f = 1; f < g.Rows(); ++f) {
        const QString aviso = ItemLista::Aviso(QStringLiteral("El talle"), vb::Trim(g.TextMatrix(f, 0)), f);
        if (!aviso.isEmpty()) {
            g.MueveA(f, 0);
            Operador::actual().MsgBox(aviso, vb::vbCritical, QStringLiteral("Aviso al Operador"));
            return false;
        }
    }
    // The outputs are written only after every key passes the check.
    TomarDatos();
    return true;
}

AjustesEditorGrilla ReglasTalle::Ajustes()
{
    AjustesEditorGrilla a;
    a.Rechaza = [this](int, int col) { return !ColEdit(col); };
    // A key on a refused cell of a row with a key moves to the next row, or adds a row when it is
    // the last one.
    a.TeclaEnRechazada = [this](int fila, int) {
        if (fila < 1 || vb::Trim(g.TextMatrix(fila, 0)).isEmpty())
            return;
        if (fila == g.Rows() - 1)
            g.setRows(g.Rows() + 1);
        else
            g.setRow(fila + 1);
    };
    a.Propiedades = [this](CajaTexto& e, int col) { TextPropiedades(e, col); };
    a.CampoValida = [this](CajaTexto& e) { return CampoValida(e); };
    a.ColumnaEnter = [] { return -1; };
    a.TrasEscribir = [this] {
        const int f = g.Row();
        if (f < 1 || g.Col() != 1)
            return;
        const QString t = vb::Trim(g.TextMatrix(f, 1));
        // A quantity written as empty or 0 removes the row through the Delete handling, code 46.
        if (t.isEmpty() || celda::Lee(t) == 0) {
            int tecla = 46;
            MsflexKey(tecla);
        }
    };
    a.DobleClicEdita = true;
    return a;
}
