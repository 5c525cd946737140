#pragma once
// The column-width file "CONSULTASLEN.DVK": one line per looked-up table,
// "TABLE","w1|w2|…|" (widths in twips), in the program folder.
#include <QList>
#include <QString>

class AnchosColumnas {
public:
    // The file in the program folder.
    static QString Ruta();
    // Beginning of the names of the new files written beside it.
    static inline const QString PrefijoTemporal = QStringLiteral("CONSULTASLEN.AUX");
    // The largest file read (a list of some thousands of tables); a larger one is not the suite's.
    static constexpr qint64 TamanoMaximo = 4 * 1024 * 1024;

    // Applies the saved widths of the table to `anchos` (one per column, in
    // column order), every matching line in file order, reading one line at a
    // time. A line with fewer widths than columns sets the first ones and ends
    // the reading, as a read failure or a line too long does (LectorLineas).
    // False when the file cannot be opened (a pipe, a device, a folder or a
    // file larger than TamanoMaximo is not read).
    static bool Lee(const QString& ruta, const QString& tabla, QList<double>& anchos);

    // Rewrites the file with the table's line last and every other line as it
    // was. The new text is written completely to a new file of its own first
    // (named "CONSULTASLEN.AUX" and a part nobody can foresee) and then
    // replaces the file in one step, so a failure leaves the old file whole.
    // One writer at a time, of this program or of another workstation sharing
    // the folder (the lock of "CONSULTASLEN.DVK.lck"), so that none loses the
    // lines another wrote meanwhile. A file that is there and cannot be read to
    // its end is a failure too: it is left as it was and `error` says why.
    static bool Graba(const QString& ruta, const QString& tabla, const QList<double>& anchos,
                      QString* error = nullptr);

    // The two fields of one line, as sequential input reads them.
    static bool PartesLinea(const QString& linea, QString& tabla, QString& anchos);
};
