/* An LD_PRELOAD shim that kills its own process (SIGKILL) at a chosen point of an
 * SQLite write, to leave on disk what a crashed writer leaves beside a library.
 *
 * KILL_AT=unlink (default): kill when the process deletes a file whose path ends
 *   in "-journal". In rollback-journal mode that deletion is the commit point, so
 *   the library holds the new pages and a hot journal holds the old ones.
 * KILL_AT=db-write: kill at a write into the main database file made after a
 *   "-journal" or "-wal" file was synced (fsync/fdatasync). KILL_SKIP=N lets the
 *   first N such writes through and kills at the next one (default 0: at the
 *   first). Pages spilled mid-transaction, or a checkpoint that wrote its first
 *   page, are made this way.
 * KILL_DB names the main database file by its file name (default "master.db").
 * KILL_LOG=1 prints every write, sync and unlink the shim sees on stderr.
 *
 * Build: cc -shared -fPIC -O2 -o kill-at-journal.so kill-at-journal.c -ldl
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

enum { kMaxFd = 4096, kMaxPath = 4096 };
enum FileKind { kOther = 0, kMainDb, kJournal, kWal };

static unsigned char g_kind[kMaxFd];
static int g_armed;
static long g_dbWrites;

static int endsWith(const char *s, const char *suffix)
{
    size_t n = strlen(s), m = strlen(suffix);
    return n >= m && strcmp(s + n - m, suffix) == 0;
}

static const char *dbName(void)
{
    const char *name = getenv("KILL_DB");
    return name && *name ? name : "master.db";
}

static int modeIs(const char *mode)
{
    const char *m = getenv("KILL_AT");
    if (!m || !*m)
        m = "unlink";
    return strcmp(m, mode) == 0;
}

static void trace(const char *fmt, ...)
{
    if (!getenv("KILL_LOG"))
        return;
    char buf[kMaxPath + 128];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n > 0) {
        ssize_t ignored = syscall(SYS_write, 2, buf, (size_t)(n < (int)sizeof buf ? n : (int)sizeof buf - 1));
        (void)ignored;
    }
}

static void die(const char *why)
{
    char buf[256];
    int n = snprintf(buf, sizeof buf, "kill-at-journal: SIGKILL at %s\n", why);
    if (n > 0) {
        ssize_t ignored = syscall(SYS_write, 2, buf, (size_t)n);
        (void)ignored;
    }
    kill(getpid(), SIGKILL);
    _exit(137);
}

static enum FileKind classify(const char *path)
{
    if (!path)
        return kOther;
    if (endsWith(path, "-journal"))
        return kJournal;
    if (endsWith(path, "-wal"))
        return kWal;
    const char *base = strrchr(path, '/');
    base = base ? base + 1 : path;
    return strcmp(base, dbName()) == 0 ? kMainDb : kOther;
}

static void remember(int fd, const char *path)
{
    if (fd >= 0 && fd < kMaxFd)
        g_kind[fd] = (unsigned char)classify(path);
}

static enum FileKind kindOf(int fd)
{
    return fd >= 0 && fd < kMaxFd ? (enum FileKind)g_kind[fd] : kOther;
}

static void beforeWrite(int fd, size_t count, off_t offset)
{
    if (kindOf(fd) != kMainDb)
        return;
    trace("kill-at-journal: write db %zu bytes at %lld (armed %d)\n", count, (long long)offset, g_armed);
    if (!g_armed || !modeIs("db-write"))
        return;
    const char *skip = getenv("KILL_SKIP");
    long allowed = skip ? strtol(skip, NULL, 10) : 0;
    if (g_dbWrites++ >= allowed)
        die("a write into the database");
}

static void afterSync(int fd)
{
    enum FileKind kind = kindOf(fd);
    trace("kill-at-journal: sync fd %d kind %d\n", fd, (int)kind);
    if (kind == kJournal || kind == kWal)
        g_armed = 1;
}

#define NEXT(name) static __typeof__(name) *real; if (!real) real = (__typeof__(name) *)dlsym(RTLD_NEXT, #name)

int open(const char *path, int flags, ...)
{
    NEXT(open);
    va_list ap;
    va_start(ap, flags);
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, mode_t) : 0;
    va_end(ap);
    int fd = real(path, flags, mode);
    remember(fd, path);
    return fd;
}

int open64(const char *path, int flags, ...)
{
    NEXT(open64);
    va_list ap;
    va_start(ap, flags);
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, mode_t) : 0;
    va_end(ap);
    int fd = real(path, flags, mode);
    remember(fd, path);
    return fd;
}

int openat(int dirfd, const char *path, int flags, ...)
{
    NEXT(openat);
    va_list ap;
    va_start(ap, flags);
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, mode_t) : 0;
    va_end(ap);
    int fd = real(dirfd, path, flags, mode);
    remember(fd, path);
    return fd;
}

int close(int fd)
{
    NEXT(close);
    if (fd >= 0 && fd < kMaxFd)
        g_kind[fd] = kOther;
    return real(fd);
}

int unlink(const char *path)
{
    NEXT(unlink);
    trace("kill-at-journal: unlink %s\n", path);
    if (modeIs("unlink") && endsWith(path, "-journal"))
        die("the journal's deletion");
    return real(path);
}

int unlinkat(int dirfd, const char *path, int flags)
{
    NEXT(unlinkat);
    trace("kill-at-journal: unlinkat %s\n", path);
    if (modeIs("unlink") && endsWith(path, "-journal"))
        die("the journal's deletion");
    return real(dirfd, path, flags);
}

int fsync(int fd)
{
    NEXT(fsync);
    int rc = real(fd);
    afterSync(fd);
    return rc;
}

int fdatasync(int fd)
{
    NEXT(fdatasync);
    int rc = real(fd);
    afterSync(fd);
    return rc;
}

ssize_t write(int fd, const void *buf, size_t count)
{
    NEXT(write);
    beforeWrite(fd, count, -1);
    return real(fd, buf, count);
}

ssize_t pwrite(int fd, const void *buf, size_t count, off_t offset)
{
    NEXT(pwrite);
    beforeWrite(fd, count, offset);
    return real(fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void *buf, size_t count, off_t offset)
{
    NEXT(pwrite64);
    beforeWrite(fd, count, offset);
    return real(fd, buf, count, offset);
}
