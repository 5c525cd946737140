// Auxiliary members of the window that no part of the program calls: a
// guard over a free SQL text, a grid written as an HTML page and the INSERT
// of a voucher kind with default numbering books.
#include "reception/Frm_Velmora.h"

#include "data/DB_Dll.h"
#include "platform/CajaTexto.h"
#include "platform/CarpetaPrograma.h"
#include "platform/ErrVB.h"
#include "platform/MSFlexGrid.h"
#include "platform/Operador.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

#include <QFile>

// Returns false at the first thing it refuses, after a critical box and with that text selected in
// the box. The words are checked first, then each table and view of the main connection in schema
// order. It throws when the window has no box bound to the SQL field.
bool Frm_Velmora::ValidaSentenciaSQL()
{
    CajaTexto* caja = Campo(QStringLiteral("SQL"));
    if (!caja)
        throw ErrVB(ErrVB::ObjetoNoEstablecido, ErrVB::DescripcionEstandar(ErrVB::ObjetoNoEstablecido));
    const QString sql = caja->Text();
    // Selects the first case-insensitive occurrence of the name and gives the box focus, so the
    // operator sees what was refused. The name was already found by contains, so indexOf is never
    // -1 here.
    auto marca = [&](const QString& nombre) {
        caja->setSelStart(sql.indexOf(nombre, 0, Qt::CaseInsensitive));
        caja->setSelLength(nombre.length());
        caja->setFocus();
    };
    // Matching is by substring, so a word inside a longer one (a column such as DELETED) also
    // refuses. With several present, the first in this order is the one reported.
    for (const QString& palabra : {QStringLiteral("TRUNCATE"), QStringLiteral("DELETE"), QStringLiteral("DROP")}) {
        if (sql.contains(palabra, Qt::CaseInsensitive)) {
            Operador::actual().MsgBox(QStringLiteral("No está permitido usar el comando ") + palabra
                                          + QStringLiteral("!!!"),
                                      vb::vbCritical, QStringLiteral("ATENCIÓN"));
            marca(palabra);
            return false;
        }
    }
    // When the schema read does not come back open, the loop below never runs and the text is
    // accepted after the word check alone.
    AdoRecordset tablas = ModGlobal::gDB().gCnn.OpenSchema(ado::adSchemaTables);
    while (tablas.State() == ado::adStateOpen && !tablas.EOF_()) {
        const QString nombre = tablas.Valor(QStringLiteral("TABLE_NAME")).toString();
        // Only these two names may be referred to; the comparison ignores letter case.
        const bool permitida = nombre.compare(QStringLiteral("V_MA_PRECIOS"), Qt::CaseInsensitive) == 0
            || nombre.compare(QStringLiteral("TMP_REPCAR"), Qt::CaseInsensitive) == 0;
        // Blank names are skipped, since QString::contains of an empty string is true for any text
        // and would refuse everything.
        if (!permitida && !nombre.isEmpty() && sql.contains(nombre, Qt::CaseInsensitive)) {
            // The kind is compared exactly against "VIEW", so only the message changes; tables and
            // views are refused alike.
            const bool vista = tablas.Valor(QStringLiteral("TABLE_Type")).toString() == QLatin1String("VIEW");
            Operador::actual().MsgBox(vista ? QStringLiteral("No está permitido hacer referencia a la vista ")
                                                  + nombre.toUpper() + QStringLiteral(" !!!")
                                            : QStringLiteral("No está permitido hacer referencia a la tabla ")
                                                  + nombre.toUpper() + QStringLiteral("!!!"),
                                      vb::vbCritical, QStringLiteral("ATENCIÓN"));
            marca(nombre);
            return false;
        }
        tablas.MoveNext();
    }
    return true;
}

// Writes the grid as one HTML table. Row 0 becomes the header cells and rows 1 to Rows()-1 the
// body. When the file cannot be opened for writing, it throws PermisoDenegado before anything is
// written.
void Frm_Velmora::ExportaGrillaHTML(const QString& Path, MSFlexGrid& Grid)
{
    QFile archivo(Path);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ErrVB(ErrVB::PermisoDenegado, ErrVB::DescripcionEstandar(ErrVB::PermisoDenegado));
    const QString comillas = QStringLiteral("\"");
    QStringList lineas;
    lineas << QStringLiteral("<html>") << QString() << QStringLiteral("</head>") << QString();
    // The background image is looked for in the program folder, joined with a backslash.
    lineas << QStringLiteral("<body background=") + comillas + CarpetaPrograma::Ruta() + QStringLiteral("\\stone.jpg")
            + comillas + QStringLiteral(" text=") + comillas + QStringLiteral("navy") + comillas + QStringLiteral(">");
    lineas << QStringLiteral("<br>") << QStringLiteral("<H1 ALIGN = CENTER>") + windowTitle() + QStringLiteral("</H1>")
           << QStringLiteral("<HR>") << QStringLiteral("<br>") << QStringLiteral("<br>")
           << QStringLiteral("<TABLE Border=2 ALIGN = CENTER>") << QStringLiteral("<TR>");
    // Each header cell is trimmed and padded with six non-breaking spaces on each side, so it is
    // wider than its data.
    for (int c = 0; c < Grid.Cols(); ++c)
        lineas << QStringLiteral("<TH bgcolor = ") + comillas + QStringLiteral("yellow") + comillas + QStringLiteral(">")
                + EspaciosHTML(6) + Grid.TextMatrix(0, c).trimmed() + EspaciosHTML(6);
    for (int f = 1; f < Grid.Rows(); ++f) {
        QString linea = QStringLiteral("<TR> ");
        for (int c = 0; c < Grid.Cols(); ++c) {
            // Moves the grid's current cell as it reads, so afterwards the grid is left on the
            // last row and column.
            Grid.setRow(f);
            Grid.setCol(c);
            const QString texto = Grid.TextMatrix(f, c).trimmed();
            // An empty cell gets a non-breaking space so the cell is still drawn with its border.
            linea += QStringLiteral("<TD>") + (texto.isEmpty() ? QStringLiteral("&nbsp") : texto);
        }
        lineas << linea;
    }
    lineas << QStringLiteral("</TABLE>") << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
    QByteArray datos;
    // Every line is converted by vb::AAnsi and ended with CR LF, and the whole page is written in
    // one call.
    for (const QString& l : std::as_const(lineas))
        datos += vb::AAnsi(l) + "\r\n";
    archivo.write(datos);
}

// For n = 1 the entity has no semicolon. For n = 3 the result is "&nbsp;&nbsp;&nbsp;", and for 0
// or less it is empty.
QString Frm_Velmora::EspaciosHTML(int n)
{
    if (n == 1)
        return QStringLiteral("&nbsp");
    QString texto;
    for (int i = 0; i < n; ++i)
        texto += QStringLiteral("&nbsp;");
    return texto;
}

// Builds one INSERT for V_TA_CPTE. For example, Sistema "ventas", Codigo "nc" and Sucursal "3"
// give H, E, ABX, signo -1 and branch 3 in all three defaults. Any Sistema other than VENTAS (case
// ignored) takes the second table of codes.
QString Frm_Velmora::SentenciaAltaComprobante(const QString& Codigo, const QString& Descripcion,
                                              const QString& Sucursal, const QString& Sistema)
{
    QString debeHaber, es, letras;
    int signo = 1;
    // Matching uses the upper-cased code, but the code is inserted as the caller gave it.
    const QString codigo = Codigo.toUpper();
    if (Sistema.compare(QStringLiteral("VENTAS"), Qt::CaseInsensitive) == 0) {
        if (codigo == QLatin1String("NC")) { debeHaber = "H"; es = "E"; letras = "ABX"; signo = -1; }
        else if (codigo == QLatin1String("NCFP")) { debeHaber = "H"; es = "E"; letras = "X"; signo = -1; }
        else if (codigo == QLatin1String("TK") || codigo == QLatin1String("FP") || codigo == QLatin1String("CBFP")) {
            debeHaber = "D"; es = "S"; letras = "X";
        } else if (codigo == QLatin1String("TKFC")) { debeHaber = "D"; es = "S"; letras = "AB"; }
        else { debeHaber = "D"; es = "S"; letras = "ABX"; }
    } else {
        if (codigo == QLatin1String("CC")) { debeHaber = "D"; es = ""; letras = "X"; signo = -1; }
        else if (codigo == QLatin1String("NCC")) { debeHaber = "D"; es = "S"; letras = "ABX"; signo = -1; }
        else if (codigo == QLatin1String("NCCP")) { debeHaber = "D"; es = "S"; letras = "X"; signo = -1; }
        else if (codigo == QLatin1String("PGFP") || codigo == QLatin1String("FPC")) {
            debeHaber = "H"; es = "E"; letras = "X";
        } else { debeHaber = "H"; es = "E"; letras = "ABX"; }
    }
    // Text values are quoted by DB_Dll::SQLValue with a single quote; the numbers go in bare.
    auto texto = [](const QString& v) { return DB_Dll::SQLValue(v, QStringLiteral("'")); };
    // The number vb::Val reads, cut to its integer part: "0003" gives 3.
    const QString suc = QString::number(static_cast<long long>(vb::Val(Sucursal)));
    QStringList valores;
    // The order follows the column list: code, description, system, DEBEHABER, ES, two zeros for
    // PIDEVENCIMIENTO and ModificaNumeracion, then the letters.
    valores << texto(Codigo) << texto(Descripcion) << texto(Sistema) << texto(debeHaber) << texto(es)
            << QStringLiteral("0") << QStringLiteral("0") << texto(letras);
    // Three triples for letters A, B and X: last number 1, from 1, to 99999999.
    for (int i = 0; i < 3; ++i)
        valores << QStringLiteral("1") << QStringLiteral("1") << QStringLiteral("99999999");
    // These 6 values plus the 17 above give 23, one per column named in the statement.
    valores << suc << suc << suc << QString::number(signo) << QStringLiteral("0") << QStringLiteral("NULL");
    return QStringLiteral(
               "INSERT INTO V_TA_CPTE (CODIGO,DESCRIPCION,Sistema,DEBEHABER,ES,PIDEVENCIMIENTO,ModificaNumeracion,"
               "Letras,A_ULTIMO_NRO,A_NRO_DESDE,A_NRO_HASTA,B_ULTIMO_NRO,B_NRO_DESDE,B_NRO_HASTA,X_ULTIMO_NRO,"
               "X_NRO_DESDE,X_NRO_HASTA,A_SUC_DEFAULT,B_SUC_DEFAULT,X_SUC_DEFAULT,signo,TALONARIO,UNEGOCIO ) ")
        + QStringLiteral(" VALUES(") + valores.join(QLatin1Char(',')) + QLatin1Char(')');
}
