#pragma once
// A workstation program a test started (tests/tools/PuestoDePrueba.cpp) and
// what it printed: "CLAVE=valor" lines, one "MENSAJE=" line per box shown.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

struct PuestoEnMarcha {
    std::unique_ptr<QProcess> proceso = std::make_unique<QProcess>();
    QString salida;

    QString valor(const QString& clave) const
    {
        for (const QString& l : salida.split(QLatin1Char('\n')))
            if (l.startsWith(clave + QLatin1Char('=')))
                return l.mid(clave.size() + 1).trimmed();
        return QString();
    }
    QStringList mensajes() const
    {
        QStringList m;
        for (const QString& l : salida.split(QLatin1Char('\n')))
            if (l.startsWith(QStringLiteral("MENSAJE=")))
                m << l.mid(8).trimmed();
        return m;
    }
    void lee() { salida += QString::fromUtf8(proceso->readAllStandardOutput()); }
    // Reads until the line appears; false when the program ended without it.
    bool esperaLinea(const QString& linea)
    {
        while (!salida.contains(linea + QLatin1Char('\n'))) {
            if (proceso->state() == QProcess::NotRunning) {
                lee();
                return salida.contains(linea + QLatin1Char('\n'));
            }
            proceso->waitForReadyRead(1000);
            lee();
        }
        return true;
    }
    // Waits for its end and reads the rest.
    void termina()
    {
        proceso->waitForFinished(-1);
        lee();
    }
};
