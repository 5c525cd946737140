#pragma once
// What a hostile user of a shared folder may put under the name of one of the
// program's own files instead of a file: a pipe (whoever opens it waits until
// another program writes into it), a link to an endless device, a folder, a
// file far larger than the suite's.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

enum class Plantado { Tuberia, EnlaceACeros, Carpeta, Enorme };

inline const Plantado kPlantados[] = {Plantado::Tuberia, Plantado::EnlaceACeros, Plantado::Carpeta, Plantado::Enorme};

inline const char* NombrePlantado(Plantado p)
{
    switch (p) {
    case Plantado::Tuberia: return "tubería";
    case Plantado::EnlaceACeros: return "enlace a /dev/zero";
    case Plantado::Carpeta: return "carpeta";
    case Plantado::Enorme: return "archivo enorme";
    }
    return "";
}

// Removes what stands under the name (a file, a link, a pipe, an empty folder).
inline void QuitaPlantado(const QString& ruta)
{
    if (!QFile::remove(ruta))
        QDir().rmdir(ruta);
}

inline void Planta(Plantado p, const QString& ruta)
{
    QuitaPlantado(ruta);
    const QByteArray nombre = QFile::encodeName(ruta);
    switch (p) {
    case Plantado::Tuberia: ASSERT_EQ(::mkfifo(nombre.constData(), 0600), 0); break;
    case Plantado::EnlaceACeros: ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), ruta)); break;
    case Plantado::Carpeta: ASSERT_TRUE(QDir().mkdir(ruta)); break;
    case Plantado::Enorme: {
        // Eight gigabytes that take no room on the disk.
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(8) << 30));
        break;
    }
    }
}

// The same thing still stands under the name, unchanged.
inline void SiguePlantado(Plantado p, const QString& ruta)
{
    const QFileInfo i(ruta);
    switch (p) {
    case Plantado::Tuberia: {
        struct stat st {};
        EXPECT_TRUE(::lstat(QFile::encodeName(ruta).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        break;
    }
    case Plantado::EnlaceACeros: EXPECT_EQ(i.symLinkTarget(), QStringLiteral("/dev/zero")); break;
    case Plantado::Carpeta: EXPECT_TRUE(i.isDir()); break;
    case Plantado::Enorme: EXPECT_EQ(i.size(), qint64(8) << 30); break;
    }
}
