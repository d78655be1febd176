#pragma once

#include <QString>

namespace quarnel {

// Descriptors of a library (and of files like it) that the bridge opens for
// its own looks. Closing any descriptor of a file drops every POSIX lock the
// process holds on it, so a look at a library that one of our SQLite
// connections has open would take away that connection's locks: another
// program could then checkpoint into the file it reads, or delete the -wal
// under it. So no descriptor opened here is closed while a connection of
// ours may be open (a Hold lives); once none is, they all are. Reads go
// through pread, since the descriptors are shared.
namespace KeptFiles {

// Held by whatever has an SQLite connection that may lock a library open.
class Hold
{
public:
    Hold();
    Hold(const Hold &);
    Hold &operator=(const Hold &) = default;
    ~Hold();
};

// A descriptor of the file now at `path`, read-only or, with `write`, for
// reading and writing: one per file and mode while any Hold or Descriptor
// lives. fd() is -1, with errno set, when the file cannot be opened.
class Descriptor
{
public:
    explicit Descriptor(const QString &path, bool write = false);
    Descriptor(Descriptor &&other) noexcept;
    Descriptor &operator=(Descriptor &&) = delete;
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor();

    [[nodiscard]] int fd() const { return m_fd; }

private:
    Hold m_hold;
    int m_fd = -1;
};

} // namespace KeptFiles

} // namespace quarnel
