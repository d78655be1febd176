#include "KeptFiles.h"

#include <QFile>

#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnel::KeptFiles {

namespace {

struct Kept {
    int fd;
    dev_t dev;
    ino_t ino;
    bool write;
};

std::mutex g_mutex;
int g_holds = 0;
std::vector<Kept> g_kept;

int openKept(const QString &path, bool write)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat now;
    if (::stat(name.constData(), &now) != 0)
        return -1;
    const std::lock_guard lock(g_mutex);
    // The same file under any name; a file renamed over this one is another.
    for (const Kept &k : g_kept) {
        if (k.dev == now.st_dev && k.ino == now.st_ino && (k.write || !write))
            return k.fd;
    }
    const int fd = ::open(name.constData(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Kept even when it cannot be told apart: its close would drop the locks
    // all the same.
    struct stat opened {};
    ::fstat(fd, &opened);
    g_kept.push_back({fd, opened.st_dev, opened.st_ino, write});
    return fd;
}

} // namespace

Hold::Hold()
{
    const std::lock_guard lock(g_mutex);
    ++g_holds;
}

Hold::Hold(const Hold &) : Hold() {}

Hold::~Hold()
{
    const std::lock_guard lock(g_mutex);
    if (--g_holds > 0)
        return;
    // No connection of ours is open now: nothing of ours holds a lock to lose.
    for (const Kept &k : g_kept)
        ::close(k.fd);
    g_kept.clear();
}

Descriptor::Descriptor(const QString &path, bool write) : m_fd(openKept(path, write)) {}

Descriptor::Descriptor(Descriptor &&other) noexcept : m_hold(other.m_hold), m_fd(std::exchange(other.m_fd, -1)) {}

Descriptor::~Descriptor() = default;

} // namespace quarnel::KeptFiles
