/*
 * Holds one process-wide state behind a mutex: the file being appended to, the texts already
 * written, the current origin and the chain of live Captura objects. anota feeds two outlets. Each
 * text goes to the innermost Captura's list, and, when a folder is set, a text not yet seen goes
 * out as one JSON line. Pausa and Captura only move atomic counters, which activo and anota read
 * without taking the lock.
 */
#include "platform/RegistroSentencias.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <atomic>

namespace RegistroSentencias {
namespace {

struct Estado {
    QMutex candado;
    QFile archivo;
    QSet<QString> vistas;
    QString origen;
    Captura* captura = nullptr;   // the innermost one
    QStringList* capturadas = nullptr;
};

// Never destroyed: connections closed while the program ends still record.
const QString& carpeta()
{
    static const QString* c = new QString(qEnvironmentVariable("VELMORA_REGISTRO_SQL"));
    return *c;
}

Estado& estado()
{
    static Estado* e = new Estado;
    return *e;
}

// Counts of live Pausa and Captura objects, read without the lock so that the off case never
// touches the mutex.
std::atomic<int> pausas{0};
std::atomic<int> capturas{0};

} // namespace

bool activo() { return !carpeta().isEmpty() || capturas.load() > 0; }

void setOrigen(const QString& origen)
{
    if (!activo())
        return;
    Estado& e = estado();
    QMutexLocker l(&e.candado);
    e.origen = origen;
}

void anota(const QString& sql)
{
    if (!activo() || pausas.load() > 0)
        return;
    Estado& e = estado();
    QMutexLocker l(&e.candado);
    if (e.capturadas)
        e.capturadas->append(sql);
    // Capture comes before the duplicate check, so a Captura sees repeats, while the file gets
    // each distinct text once per process; the file is opened on the first text that reaches it.
    if (carpeta().isEmpty() || e.vistas.contains(sql))
        return;
    e.vistas.insert(sql);
    if (!e.archivo.isOpen()) {
        QDir().mkpath(carpeta());
        e.archivo.setFileName(QDir(carpeta()).filePath(
            QStringLiteral("sentencias-%1.jsonl").arg(QCoreApplication::applicationPid())));
        if (!e.archivo.open(QIODevice::Append | QIODevice::WriteOnly))
            return;
    }
    QJsonObject o;
    o.insert(QStringLiteral("origen"), e.origen);
    o.insert(QStringLiteral("sql"), sql);
    e.archivo.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    e.archivo.write("\n");
    e.archivo.flush();
}

Pausa::Pausa() { ++pausas; }
Pausa::~Pausa() { --pausas; }

Captura::Captura()
{
    Estado& e = estado();
    QMutexLocker l(&e.candado);
    // The enclosing capture is saved and restored by the destructor, so nested captures unwind in
    // order; only the innermost list receives texts.
    anterior = e.captura;
    anteriores = e.capturadas;
    e.captura = this;
    e.capturadas = &lista;
    ++capturas;
}

Captura::~Captura()
{
    Estado& e = estado();
    QMutexLocker l(&e.candado);
    e.captura = anterior;
    e.capturadas = anteriores;
    --capturas;
}

QStringList Captura::sentencias() const
{
    Estado& e = estado();
    QMutexLocker l(&e.candado);
    return lista;
}

} // namespace RegistroSentencias
