#pragma once
// Databases the program may read but not write, as an ordinary user meets
// them. Permissions do not bind the superuser: a test run as root acts as the
// unprivileged user "nobody" (uid 65534) while a `ComoUsuarioComun` lives.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>
#include <unistd.h>

class ComoUsuarioComun {
public:
    ComoUsuarioComun()
    {
        if (::geteuid() != 0)
            mAplica = true;
        else
            mAplica = mCambiado = ::setresuid(kNadie, kNadie, 0) == 0;
    }
    ~ComoUsuarioComun() { Termina(); }
    ComoUsuarioComun(const ComoUsuarioComun&) = delete;
    ComoUsuarioComun& operator=(const ComoUsuarioComun&) = delete;

    // File permissions bind the test (until Termina).
    bool Aplica() const { return mAplica; }
    // Back to the test's own identity before the end of the scope.
    void Termina()
    {
        if (mCambiado && ::setresuid(0, 0, 0) == 0)
            mCambiado = false;
    }

private:
    static constexpr uid_t kNadie = 65534;
    bool mAplica = false;
    bool mCambiado = false;
};

// A copy of a database in a folder of its own that anybody may enter: either
// the file is read-only (its folder open to new files) or the folder takes no
// new files (the file open to writes).
class BaseSinEscritura {
public:
    enum Que { ArchivoSoloLectura, CarpetaSoloLectura };

    BaseSinEscritura(const QString& origen, Que que)
    {
        const QString carpeta = mDir.path();
        mRuta = QDir(carpeta).filePath(QStringLiteral("velmora.db"));
        if (!QFile::copy(origen, mRuta))
            mRuta.clear();
        const auto leer = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const auto escribir = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        const auto entrar = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(mRuta, que == ArchivoSoloLectura ? leer : leer | escribir);
        QFile::setPermissions(carpeta, que == ArchivoSoloLectura ? leer | escribir | entrar : leer | entrar);
    }
    ~BaseSinEscritura()
    {
        // Given back to its owner, so that it can be removed.
        QFile::setPermissions(mDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(mRuta, QFile::ReadOwner | QFile::WriteOwner);
    }
    BaseSinEscritura(const BaseSinEscritura&) = delete;
    BaseSinEscritura& operator=(const BaseSinEscritura&) = delete;

    // The copy ("" when it could not be made).
    QString Ruta() const { return mRuta; }

private:
    QTemporaryDir mDir{QDir::tempPath() + QStringLiteral("/velmora-sin-escritura-XXXXXX")};
    QString mRuta;
};
