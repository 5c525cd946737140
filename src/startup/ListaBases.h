#pragma once
// Reader of the connection list "BASES.TXT": one connection a line, five
// comma-separated items (name, database, user, password, server); an item in
// double quotes may hold commas.
#include <QList>
#include <QString>
#include <QStringList>

class ListaAcotada;

struct EntradaBase {
    QString Nombre;
    QString DbName;
    QString Usuario;
    QString Password;
    QString Servidor;
    int Linea = 0;  // 1-based line of the file
};

class ListaBases
{
public:
    // Reads the file. CR, LF and CR LF each end a line. A line that does not
    // hold exactly five items is left out (so it cannot shift the lines after
    // it) and described in `malas`; blank lines are skipped. False when the
    // file cannot be read (`error` tells why).
    static bool Lee(const QString& ruta, QList<EntradaBase>& entradas, ListaAcotada* malas = nullptr,
                    QString* error = nullptr);

    // The items of one line: unquoted items trimmed of blanks, quotes removed.
    static QStringList Items(QStringView linea);
};
