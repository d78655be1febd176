/* An LD_PRELOAD shim that holds a process at one instant: just before it
 * renames a file onto a library, so another program can open the library by
 * name while the old file still has it; or at its first read of a -wal.
 *
 * HOLD_RENAME_TO names the target by its file name (default "master.db").
 * HOLD_RENAME_MS is how long the rename is held back (default 1000).
 * HOLD_RENAME_MARK, when set, is a file made when the hold begins, so a script
 *   knows when to start the other program.
 * HOLD_WAL_READ_MS, when set, holds instead the first read of a page (4096
 *   bytes) from a "-wal" file by that long, making HOLD_RENAME_MARK then: a
 *   reader stands at its first read of a page through the -wal.
 *
 * Build: cc -shared -fPIC -O2 -o hold-rename.so hold-rename.c -ldl
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static void pauseMs(const char *variable, long fallback)
{
    const char *value = getenv(variable);
    const long ms = value ? atol(value) : fallback;
    const char *mark = getenv("HOLD_RENAME_MARK");
    if (mark) {
        const int fd = ((int (*)(const char *, int, ...))dlsym(RTLD_NEXT, "open"))(mark, O_WRONLY | O_CREAT, 0644);
        if (fd >= 0)
            close(fd);
    }
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

static int endsWith(const char *path, const char *suffix)
{
    const size_t n = strlen(path), m = strlen(suffix);
    return n >= m && strcmp(path + n - m, suffix) == 0;
}

int rename(const char *from, const char *to)
{
    static int (*real)(const char *, const char *);
    if (!real)
        real = (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "rename");
    const char *target = getenv("HOLD_RENAME_TO");
    if (!getenv("HOLD_WAL_READ_MS") && endsWith(to, target ? target : "master.db"))
        pauseMs("HOLD_RENAME_MS", 1000);
    return real(from, to);
}

// Descriptors opened on a "-wal", for HOLD_WAL_READ_MS.
static int g_log[4096];

static void noteOpen(const char *path, int fd)
{
    if (fd >= 0 && fd < 4096)
        g_log[fd] = endsWith(path, "-wal");
}

static void holdFirstLogRead(int fd, size_t size)
{
    static int once;
    if (getenv("HOLD_WAL_READ_MS") && size == 4096 && fd >= 0 && fd < 4096 && g_log[fd] && !once) {
        once = 1;
        pauseMs("HOLD_WAL_READ_MS", 1000);
    }
}

typedef int (*OpenFunction)(const char *, int, ...);

static int openNoted(OpenFunction *real, const char *name, const char *path, int flags, va_list args)
{
    if (!*real)
        *real = (OpenFunction)dlsym(RTLD_NEXT, name);
    const mode_t mode = va_arg(args, mode_t);
    const int fd = (*real)(path, flags, mode);
    noteOpen(path, fd);
    return fd;
}

int open64(const char *path, int flags, ...)
{
    static OpenFunction real;
    va_list args;
    va_start(args, flags);
    const int fd = openNoted(&real, "open64", path, flags, args);
    va_end(args);
    return fd;
}

int open(const char *path, int flags, ...)
{
    static OpenFunction real;
    va_list args;
    va_start(args, flags);
    const int fd = openNoted(&real, "open", path, flags, args);
    va_end(args);
    return fd;
}

ssize_t pread64(int fd, void *buffer, size_t size, off_t offset)
{
    static ssize_t (*real)(int, void *, size_t, off_t);
    if (!real)
        real = (ssize_t(*)(int, void *, size_t, off_t))dlsym(RTLD_NEXT, "pread64");
    holdFirstLogRead(fd, size);
    return real(fd, buffer, size, offset);
}
