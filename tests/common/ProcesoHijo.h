#pragma once
// Pieces of a test that must run in a process of their own (a limit that
// binds the whole process, another identity): the test binary runs itself
// with VELMORA_PROCESO_HIJO naming the piece, which runs instead of the tests;
// what it prints and its exit code come back to the test.
#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ProcesoHijo {
public:
    using Pieza = std::function<int()>;

    // Registers a piece by name (at static initialisation, in the test's file).
    struct Registro {
        Registro(const char* nombre, Pieza pieza) { piezas().insert(QString::fromLatin1(nombre), std::move(pieza)); }
    };

    // In the child: runs the piece the environment names and gives its exit code;
    // nullopt in the test run itself.
    static std::optional<int> Corre()
    {
        const QString nombre = qEnvironmentVariable("VELMORA_PROCESO_HIJO");
        if (nombre.isEmpty())
            return std::nullopt;
        const auto pieza = piezas().constFind(nombre);
        return pieza == piezas().constEnd() ? 127 : (*pieza)();
    }

    struct Resultado {
        QString salida;    // what it printed on stdout
        int codigo = -1;   // its exit code; -1 when it did not end normally
    };
    // In the test: runs the piece in a child with these variables added to the environment.
    static Resultado Lanza(const char* nombre, const QHash<QString, QString>& variables)
    {
        const std::unique_ptr<QProcess> p = Inicia(nombre, variables);
        return Espera(*p);
    }
    // The same in two steps, so that several children run at once.
    static std::unique_ptr<QProcess> Inicia(const char* nombre, const QHash<QString, QString>& variables)
    {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("VELMORA_PROCESO_HIJO"), QString::fromLatin1(nombre));
        for (auto v = variables.constBegin(); v != variables.constEnd(); ++v)
            entorno.insert(v.key(), v.value());
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(entorno);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {});
        return p;
    }
    static Resultado Espera(QProcess& p)
    {
        Resultado r;
        if (!p.waitForFinished(-1))
            return r;
        r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.salida = QString::fromUtf8(p.readAllStandardOutput());
        return r;
    }

private:
    static QHash<QString, Pieza>& piezas()
    {
        static QHash<QString, Pieza> todas;
        return todas;
    }
};
