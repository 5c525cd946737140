#pragma once
// The suite's utility class: conversions that never fail, null-safe texts,
// codes fitted to their key width, the windows' error box, text helpers,
// stored-password encoding and the suite's window look.
//
// Numbers in texts: the regional settings first ("1.234,5"); a text with "."
// and no regional decimal sign that is not a thousands grouping is read with
// "." as the decimal point ("012.50" → 12,5; "1.234" → 1234). A text that is
// not a number, an empty text or Null gives 0.

#include "platform/ErrVB.h"
#include "platform/Moneda.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <optional>

class QWidget;

class Utilidades {
public:
    // ---- conversions (never raise) ----
    static Moneda ACurrency(const QVariant& Texto);
    // The amount ACurrency reads from a text; nullopt when the text is not a
    // number or its number does not fit an amount (where ACurrency gives 0).
    static std::optional<Moneda> MonedaDeTexto(const QString& Texto);
    static double ADouble(const QVariant& Texto);
    // ADouble(NzTexto(Valor)): the number a field reads as once written as
    // text, without writing it when its digits already fit the text.
    static double ADoubleComoTexto(const QVariant& Valor);
    // Nearest whole number, halves to even.
    static long long ALong(const QVariant& Texto);
    // True when the value is a number or a text the conversions above read fully as one.
    static bool EsNumerico(const QVariant& Valor);
    // The value as text; "" for Null. Numbers use the regional decimal sign
    // (so ACurrency reads them back), dates the short date form, flags
    // "Verdadero"/"Falso".
    static QString NzTexto(const QVariant& Valor);
    // The value written as text (as NzTexto).
    static QString ATexto(const QVariant& Valor);

    // ---- codes ----
    // The code followed by blanks up to the width of its key column (4 for
    // kinds, branches, depots, units, reasons, business units; 25 for
    // articles, lots, serials; 15 for positions). A text already at least as
    // wide comes back unchanged. Width 0 (none given) means a voucher kind: 4.
    static QString RellenaCodigo(const QString& Codigo, int Ancho = 0);
    // The bare code of a prepared SQL literal: "'OC  '" → "OC".
    static QString SinComillas(const QString& Texto);
    // The value's text equals (trimmed, letter case ignored) one of the items.
    static bool EstaEnLista(const QVariant& Valor, const QStringList& Lista);
    // The same with the items in one text separated by commas ("FC,TK,NC").
    static bool EstaEnLista(const QVariant& Valor, const QString& Lista);

    // ---- the windows' error box ----
    // Shows "Ha ocurrido el Siguiente Error (" number ") " description in a
    // message box titled with the error's source, " - " and the routine when
    // one is given, and " Aviso al operador!!! - 5 "; Botones defaults to 18
    // (Abort, Retry, Ignore, stop icon). Returns the button pressed (4 retry,
    // 5 go on, anything else leave); 0, showing nothing, for error number 0.
    // Rutina: a null QVariant means no routine name; an empty text still adds " - ".
    static int MuestraError(const ErrVB& Err, const QVariant& Botones = QVariant(), const QVariant& Rutina = QVariant());
    static int MuestraError(const std::exception& Err, const QVariant& Botones = QVariant(),
                            const QVariant& Rutina = QVariant());
    // The box of an error, as every error box shows it: `estilo` as asked, but an error that
    // running its step again cannot get past (ErrVB::SinReintento) offers Aceptar alone, answered
    // as the box's way out (Abort; Cancel for Retry/Cancel), so no Retry brings the box back.
    // `Pulsado`: the button the operator pressed (Aceptar there), for the error log.
    static int CajaDeError(const ErrVB& Err, const QString& mensaje, int estilo, const QString& titulo,
                           int* Pulsado = nullptr);

    // ---- texts ----
    // Every occurrence of each given text removed.
    static QString QuitaCaracteres(const QString& Texto, const QString& C1, const QString& C2 = QString(),
                                   const QString& C3 = QString());
    // Every occurrence replaced, letter case significant.
    static QString Reemplaza(const QString& Texto, const QString& Buscado, const QString& Reemplazo);
    // Every occurrence replaced, letter case ignored.
    static QString ReemplazaTexto(const QString& Texto, const QString& Buscado, const QString& Reemplazo);
    // Number of blank-separated words.
    static int CuentaPalabras(const QString& Texto);
    // The folder ending in the path separator "/" (a closing "\" becomes "/"); "" stays "".
    static QString CarpetaConBarra(const QString& Carpeta);
    // Blanks, tabs, line ends and other control characters removed from both
    // ends: what a paste or a scanner brings around a code.
    static QString SinBordes(const QString& Texto);
    // A tool tip that shows the text as written, line breaks kept (Qt reads a
    // tip that looks like markup as markup).
    static QString AyudaTalCual(const QString& Texto);

    // ---- stored passwords ----
    // A text that may hold a connection text with its password masked: every
    // Pwd= or Password= value becomes "***", whole and on the safe side: a
    // braced or quoted value up to its closing brace or quote ("}}" and
    // doubled quotes inside it) and on to the next ";", any other value up to
    // the next ";"; and each following segment without "=" (on the same line)
    // goes with it, since only the rest of a password written unbraced can
    // stand there. The one masking of the program.
    static QString OcultaClaves(const QString& Texto);

    // Reversible encoding for passwords kept in BASES.TXT. It is obfuscation,
    // not encryption: it keeps the password from being read at a glance, not
    // from anyone who has this program. The result holds only "~" and
    // hexadecimal digits. Decodifica gives back a text that is not in that
    // form unchanged.
    static QString Codifica(const QString& Texto);
    static QString Decodifica(const QString& Texto);

    // ---- windows ----
    // The suite's look on a window: a number (0, False) applies the suite's
    // own style sheet; a text is taken as a style sheet.
    static void AplicaEstilo(QWidget* Ventana, const QVariant& Estilo = 0);
    // Bookkeeping when a window unloads.
    static void CierraFormulario(QWidget* Ventana, const QString& Texto = QString());
    // Lets the operator pick a date starting from the one in Fecha (today when
    // it holds none); on acceptance Fecha receives it in the short date form.
    static bool Calendario(QString& Fecha);
};
