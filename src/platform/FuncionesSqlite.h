#pragma once
// Functions of the server's SQL that SQLite lacks, registered on every embedded
// connection: the translated statements call them (DATEADD, DATEDIFF, DATEPART, YEAR,
// MONTH, DAY, SPACE, REPLICATE, vm_left, vm_right, vm_charindex, vm_convertir, vm_fecha),
// and UPPER/LOWER fold every letter, not only ASCII ones.
//
// Dates travel as ISO texts 'yyyy-mm-dd hh:mm:ss', the form the embedded database stores.
#include <QDateTime>
#include <QString>
#include <QVariant>

struct sqlite3;

class FuncionesSqlite {
public:
    static bool Registra(sqlite3* db);

    // The date a stored value stands for (ISO text, yyyymmdd, dd/mm/yyyy, or a day
    // count from 1900-01-01 as the server counts); invalid when it is none.
    static QDateTime LeeFecha(const QVariant& valor, int estilo = -1);
    static QString EscribeFecha(const QDateTime& fecha);

    // CONVERT(<text type>, valor, estilo) of the server, without the width cut.
    static QString ATexto(const QVariant& valor, int estilo);
};
