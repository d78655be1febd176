// crashed-writer --db <file> --sql <statements> [--die-at commit|first-write|write:N|committed]
//                [--cache-pages N] [--wal]
//
// Runs the statements as one transaction on a plain SQLite library in
// rollback-journal mode (--wal: WAL mode), and kills itself (SIGKILL, nothing tidied) where
// told: "commit" as it deletes its journal (SQLite's commit point, so the
// save never happened), "first-write" at its first write into the library
// (its journal written and synced), "write:N" at the N-th (with a small
// cache, pages spill into the library before the commit), "committed" right
// after its commit (in WAL mode the change then sits in the -wal alone).
// Without --die-at it commits and closes. Exit status 3 when the library is locked by another writer.
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_vfs;
std::string g_dieAt;
long g_writesBeforeDeath = -1; // writes into the library left before the kill

struct File {
    sqlite3_file base;
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
    bool mainDb;
};

sqlite3_io_methods g_methods;

int fileWrite(sqlite3_file *f, const void *data, int amount, sqlite3_int64 offset)
{
    File *file = reinterpret_cast<File *>(f);
    if (file->mainDb && g_writesBeforeDeath >= 0 && g_writesBeforeDeath-- == 0)
        std::raise(SIGKILL);
    return file->real()->pMethods->xWrite(file->real(), data, amount, offset);
}

#define FORWARD(name, signature, ...)                                                                                  \
    int name signature                                                                                                 \
    {                                                                                                                  \
        sqlite3_file *r = reinterpret_cast<File *>(f)->real();                                                         \
        return r->pMethods->name(r, ##__VA_ARGS__);                                                                    \
    }
FORWARD(xRead, (sqlite3_file * f, void *d, int n, sqlite3_int64 o), d, n, o)
FORWARD(xTruncate, (sqlite3_file * f, sqlite3_int64 s), s)
FORWARD(xSync, (sqlite3_file * f, int flags), flags)
FORWARD(xFileSize, (sqlite3_file * f, sqlite3_int64 *s), s)
FORWARD(xLock, (sqlite3_file * f, int l), l)
FORWARD(xUnlock, (sqlite3_file * f, int l), l)
FORWARD(xCheckReservedLock, (sqlite3_file * f, int *out), out)
FORWARD(xFileControl, (sqlite3_file * f, int op, void *arg), op, arg)
FORWARD(xSectorSize, (sqlite3_file * f))
FORWARD(xDeviceCharacteristics, (sqlite3_file * f))
FORWARD(xShmMap, (sqlite3_file * f, int region, int size, int extend, void volatile **out), region, size, extend, out)
FORWARD(xShmLock, (sqlite3_file * f, int offset, int n, int flags), offset, n, flags)
FORWARD(xShmUnmap, (sqlite3_file * f, int deleteFlag), deleteFlag)

void xShmBarrier(sqlite3_file *f)
{
    sqlite3_file *r = reinterpret_cast<File *>(f)->real();
    r->pMethods->xShmBarrier(r);
}

int fileClose(sqlite3_file *f)
{
    sqlite3_file *r = reinterpret_cast<File *>(f)->real();
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}

int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    File *file = reinterpret_cast<File *>(f);
    std::memset(file, 0, sizeof(File));
    const int rc = g_real->xOpen(g_real, name, file->real(), flags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    file->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    // Version 2 without memory-mapped pages: every write goes through here,
    // and WAL mode keeps its shared memory.
    const sqlite3_io_methods *real = file->real()->pMethods;
    g_methods = *real;
    g_methods.iVersion = 2;
    g_methods.xClose = fileClose;
    g_methods.xRead = xRead;
    g_methods.xWrite = fileWrite;
    g_methods.xTruncate = xTruncate;
    g_methods.xSync = xSync;
    g_methods.xFileSize = xFileSize;
    g_methods.xLock = xLock;
    g_methods.xUnlock = xUnlock;
    g_methods.xCheckReservedLock = xCheckReservedLock;
    g_methods.xFileControl = xFileControl;
    g_methods.xSectorSize = xSectorSize;
    g_methods.xDeviceCharacteristics = xDeviceCharacteristics;
    g_methods.xShmMap = xShmMap;
    g_methods.xShmLock = xShmLock;
    g_methods.xShmBarrier = xShmBarrier;
    g_methods.xShmUnmap = xShmUnmap;
    file->base.pMethods = &g_methods;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    const size_t n = std::strlen(name);
    if (g_dieAt == "commit" && n > 8 && std::strcmp(name + n - 8, "-journal") == 0)
        std::raise(SIGKILL);
    return g_real->xDelete(g_real, name, syncDir);
}

int usage()
{
    std::fprintf(stderr, "usage: crashed-writer --db <file> --sql <statements> "
                         "[--die-at commit|first-write|write:N|committed] [--cache-pages N] [--wal]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string db, sql, cachePages;
    bool wal = false;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (option != "--wal" && i + 1 >= argc)
            return usage();
        if (option == "--db")
            db = argv[i + 1];
        else if (option == "--sql")
            sql = argv[i + 1];
        else if (option == "--die-at")
            g_dieAt = argv[i + 1];
        else if (option == "--cache-pages")
            cachePages = argv[i + 1];
        else if (option == "--wal")
            wal = true, --i;
        else
            return usage();
    }
    if (db.empty() || sql.empty())
        return usage();

    g_real = sqlite3_vfs_find(nullptr);
    g_vfs = *g_real;
    g_vfs.pNext = nullptr;
    g_vfs.zName = "crashed-writer";
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.xOpen = vfsOpen;
    g_vfs.xDelete = vfsDelete;
    sqlite3_vfs_register(&g_vfs, 0);

    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, "crashed-writer") != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(handle));
        return 1;
    }
    std::string setup =
        wal ? "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;" : "PRAGMA journal_mode = DELETE;";
    if (!cachePages.empty())
        setup += " PRAGMA cache_size = " + std::to_string(std::atol(cachePages.c_str())) + ";";
    if (sqlite3_exec(handle, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(handle));
        return (sqlite3_errcode(handle) & 0xff) == SQLITE_BUSY ? 3 : 1;
    }
    if (g_dieAt == "first-write")
        g_writesBeforeDeath = 0;
    else if (g_dieAt.rfind("write:", 0) == 0)
        g_writesBeforeDeath = std::atol(g_dieAt.c_str() + 6) - 1;
    const std::string transaction = "BEGIN IMMEDIATE; " + sql + "; COMMIT;";
    if (sqlite3_exec(handle, transaction.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(handle));
        return (sqlite3_errcode(handle) & 0xff) == SQLITE_BUSY ? 3 : 1;
    }
    if (g_dieAt == "committed")
        std::raise(SIGKILL);
    sqlite3_close(handle);
    return 0;
}
