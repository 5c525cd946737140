#pragma once
// A disk whose reads of a database file fail, for the tests of a failed read: a SQLite VFS over
// the default one, installed as the default for the connections opened while it lives. Its
// reads of main database files are counted; `fallaEnLectura(n)` makes the nth one from now fail
// as a bad disk's, once or from then on: answered SQLITE_IOERR_READ by the VFS (`Falla::Vfs`), or
// (`Falla::Sistema`) the default VFS's own read meeting EIO from the system, which the system's
// SQLite reports as SQLITE_CORRUPT on most page reads, as a real bad disk shows it.
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <sys/types.h>
#include <unistd.h>

class DiscoQueFalla {
public:
    DiscoQueFalla()
    {
        mBase = sqlite3_vfs_find(nullptr);
        std::memcpy(&mVfs, mBase, sizeof(mVfs));
        mVfs.zName = "velmora-disco-que-falla";
        mVfs.szOsFile = int(sizeof(Archivo)) + mBase->szOsFile;
        mVfs.pAppData = this;
        mVfs.xOpen = &Abre;
        sqlite3_vfs_register(&mVfs, 1);
        // The system's reads under the default VFS, for a read that meets EIO there.
        if (mBase->xGetSystemCall && mBase->xSetSystemCall) {
            sPread64 = reinterpret_cast<PreadFn>(mBase->xGetSystemCall(mBase, "pread64"));
            sPread = reinterpret_cast<PreadFn>(mBase->xGetSystemCall(mBase, "pread"));
            sRead = reinterpret_cast<ReadFn>(mBase->xGetSystemCall(mBase, "read"));
            if (sPread64)
                mBase->xSetSystemCall(mBase, "pread64", reinterpret_cast<sqlite3_syscall_ptr>(&Pread64));
            if (sPread)
                mBase->xSetSystemCall(mBase, "pread", reinterpret_cast<sqlite3_syscall_ptr>(&Pread));
            if (sRead)
                mBase->xSetSystemCall(mBase, "read", reinterpret_cast<sqlite3_syscall_ptr>(&Read));
        }
    }
    ~DiscoQueFalla()
    {
        sqlite3_vfs_unregister(&mVfs);
        sqlite3_vfs_register(mBase, 1);
        if (mBase->xSetSystemCall) {
            for (const char* nombre : {"pread64", "pread", "read"})
                mBase->xSetSystemCall(mBase, nombre, nullptr);
        }
        sEio = false;
    }
    enum class Falla {
        Vfs,       // the VFS answers SQLITE_IOERR_READ
        Sistema,   // the system's read gives EIO under the default VFS
    };
    DiscoQueFalla(const DiscoQueFalla&) = delete;
    DiscoQueFalla& operator=(const DiscoQueFalla&) = delete;

    // The nth read from now fails; with `siempre`, every read from that one on.
    void fallaEnLectura(int n, bool siempre = false, Falla como = Falla::Vfs)
    {
        mFalla = mLecturas + n;
        mSiempre = siempre;
        mComo = como;
    }
    void sana() { mFalla = 0; }
    int lecturas() const { return mLecturas; }
    // How many reads failed.
    int fallidas() const { return mFallidas; }

private:
    struct Archivo {
        sqlite3_file base;       // its methods: ours
        DiscoQueFalla* disco;
        bool principal;
        sqlite3_io_methods metodos;
        // the real file follows
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static int Abre(sqlite3_vfs* vfs, sqlite3_filename nombre, sqlite3_file* archivo, int banderas, int* salida)
    {
        auto* disco = static_cast<DiscoQueFalla*>(vfs->pAppData);
        auto* a = reinterpret_cast<Archivo*>(archivo);
        a->disco = disco;
        a->principal = (banderas & SQLITE_OPEN_MAIN_DB) != 0;
        a->base.pMethods = nullptr;
        const int rc = disco->mBase->xOpen(disco->mBase, nombre, a->real(), banderas, salida);
        if (rc != SQLITE_OK || !a->real()->pMethods)
            return rc;
        std::memcpy(&a->metodos, a->real()->pMethods, sizeof(a->metodos));
        const sqlite3_io_methods* r = a->real()->pMethods;
        a->metodos.xClose = [](sqlite3_file* f) {
            sqlite3_file* real = reinterpret_cast<Archivo*>(f)->real();
            return real->pMethods->xClose(real);
        };
        a->metodos.xRead = [](sqlite3_file* f, void* datos, int cantidad, sqlite3_int64 desde) {
            Archivo* self = reinterpret_cast<Archivo*>(f);
            DiscoQueFalla* d = self->disco;
            if (self->principal) {
                ++d->mLecturas;
                if (d->mFalla > 0 && (d->mLecturas == d->mFalla || (d->mSiempre && d->mLecturas > d->mFalla))) {
                    ++d->mFallidas;
                    if (d->mComo == Falla::Vfs)
                        return SQLITE_IOERR_READ;
                    sEio = true;
                    const int rc = self->real()->pMethods->xRead(self->real(), datos, cantidad, desde);
                    sEio = false;
                    return rc;
                }
            }
            return self->real()->pMethods->xRead(self->real(), datos, cantidad, desde);
        };
        // Every other call goes to the real file as it is.
#define VELMORA_PASA(nombre, firma, args)                                                                            \
    a->metodos.nombre = [] firma {                                                                                  \
        sqlite3_file* real = reinterpret_cast<Archivo*>(f)->real();                                                 \
        return real->pMethods->nombre args;                                                                         \
    }
        VELMORA_PASA(xWrite, (sqlite3_file * f, const void* d, int n, sqlite3_int64 o), (real, d, n, o));
        VELMORA_PASA(xTruncate, (sqlite3_file * f, sqlite3_int64 n), (real, n));
        VELMORA_PASA(xSync, (sqlite3_file * f, int b), (real, b));
        VELMORA_PASA(xFileSize, (sqlite3_file * f, sqlite3_int64 * n), (real, n));
        VELMORA_PASA(xLock, (sqlite3_file * f, int n), (real, n));
        VELMORA_PASA(xUnlock, (sqlite3_file * f, int n), (real, n));
        VELMORA_PASA(xCheckReservedLock, (sqlite3_file * f, int* n), (real, n));
        VELMORA_PASA(xFileControl, (sqlite3_file * f, int op, void* p), (real, op, p));
        VELMORA_PASA(xSectorSize, (sqlite3_file * f), (real));
        VELMORA_PASA(xDeviceCharacteristics, (sqlite3_file * f), (real));
        if (r->iVersion >= 2) {
            VELMORA_PASA(xShmMap, (sqlite3_file * f, int i, int n, int b, void volatile** p), (real, i, n, b, p));
            VELMORA_PASA(xShmLock, (sqlite3_file * f, int o, int n, int b), (real, o, n, b));
            a->metodos.xShmBarrier = [](sqlite3_file* f) {
                sqlite3_file* real = reinterpret_cast<Archivo*>(f)->real();
                real->pMethods->xShmBarrier(real);
            };
            VELMORA_PASA(xShmUnmap, (sqlite3_file * f, int b), (real, b));
        }
        // No memory-mapped pages: every read goes through xRead.
        a->metodos.iVersion = r->iVersion < 2 ? r->iVersion : 2;
#undef VELMORA_PASA
        a->base.pMethods = &a->metodos;
        return SQLITE_OK;
    }

    using PreadFn = ssize_t (*)(int, void*, size_t, off_t);
    using ReadFn = ssize_t (*)(int, void*, size_t);
    static inline PreadFn sPread64 = nullptr;
    static inline PreadFn sPread = nullptr;
    static inline ReadFn sRead = nullptr;
    // The read under way is the one that fails: the system answers EIO.
    static inline bool sEio = false;
    static ssize_t Pread64(int fd, void* b, size_t n, off_t o)
    {
        if (sEio) {
            errno = EIO;
            return -1;
        }
        return sPread64(fd, b, n, o);
    }
    static ssize_t Pread(int fd, void* b, size_t n, off_t o)
    {
        if (sEio) {
            errno = EIO;
            return -1;
        }
        return sPread(fd, b, n, o);
    }
    static ssize_t Read(int fd, void* b, size_t n)
    {
        if (sEio) {
            errno = EIO;
            return -1;
        }
        return sRead(fd, b, n);
    }

    Falla mComo = Falla::Vfs;
    sqlite3_vfs mVfs{};
    sqlite3_vfs* mBase = nullptr;
    int mLecturas = 0;
    int mFalla = 0;
    bool mSiempre = false;
    int mFallidas = 0;
};
