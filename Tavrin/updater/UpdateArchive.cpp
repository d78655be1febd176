/*
 * Extracts a zip archive into a folder with libarchive, and builds such an archive from a list of
 * entries or from a folder on disk. Extraction takes the entries in archive order: the name is
 * split and checked first, then the links made so far, then the parent folders, and only then is
 * anything created for the entry itself. The first failure ends the run with an error, and what
 * earlier entries created stays on disk. In the other direction, pack() gathers a tree depth first
 * through collect() and hands the list to write().
 */
#include "UpdateArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace UpdateArchive {

namespace {

// archive_read_free() also closes the file, so the early returns in unpack() need no cleanup of
// their own.
struct ReaderDeleter {
    void operator()(archive *a) const { archive_read_free(a); }
};

// Path pieces of a safe relative name, or nothing.
std::optional<QStringList> safePieces(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(0)))
        return std::nullopt;
    QStringList pieces;
    // Empty and "." pieces vanish, so "a//./b/" and "a/b" give the same pieces. unpack() relies on
    // that when it looks names up among the links.
    for (const QString &piece : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Refused even where the path would stay inside, as in "a/../b".
        if (piece == QLatin1String(".."))
            return std::nullopt;
        if (piece != QLatin1String("."))
            pieces << piece;
    }
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces;
}

// Whether a link at `pieces` with `target` stays inside the target folder.
bool linkStaysInside(const QStringList &pieces, const QString &target)
{
    // An entry without a link target arrives here as an empty string and is refused too.
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')))
        return false;
    // A relative link resolves from the folder that holds it, so its own name doesn't count.
    // "App/lib/x" starts at depth 2: the target "../../y" goes 1, 0, 1 and passes, while
    // "../../../y" reaches -1 and is refused.
    qsizetype depth = pieces.size() - 1;
    for (const QString &piece : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == QLatin1String(".."))
            --depth;
        else if (piece != QLatin1String("."))
            ++depth;
        // Tested after each piece, because a path can leave and come back: from depth 1,
        // "../../a/b" would end at 1 again but is refused at -1.
        if (depth < 0)
            return false;
    }
    return true;
}

// Creates the first `count` pieces below root, one level at a time. root itself is never created
// and has to exist; a count of 0 succeeds without touching the disk.
bool makeFolders(const QString &root, const QStringList &pieces, qsizetype count)
{
    QString path = root;
    for (qsizetype i = 0; i < count; ++i) {
        path += QLatin1Char('/') + pieces.at(i);
        struct stat st {};
        // lstat() doesn't follow links, so a link standing where a folder is expected fails the
        // test below. A folder that already exists is accepted, which lets folder entries repeat
        // or come after their contents.
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        if (::mkdir(QFile::encodeName(path).constData(), 0755) != 0)
            return false;
    }
    return true;
}

} // namespace

std::expected<void, QString> unpack(const QString &archivePath, const QString &target, Limits limits)
{
    std::unique_ptr<archive, ReaderDeleter> reader(archive_read_new());
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), 64 * 1024) != ARCHIVE_OK)
        return std::unexpected(QStringLiteral("cannot open archive"));

    // Normalized relative paths of the links this run has created.
    QSet<QString> links;
    qint64 entries = 0, total = 0;
    archive_entry *entry = nullptr;
    for (;;) {
        const int r = archive_read_next_header(reader.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        // After ARCHIVE_WARN the entry can still be used; any other code ends the run.
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN)
            return std::unexpected(QStringLiteral("unreadable archive"));
        // Folders and links count as well. With a limit of 2, the third header is refused.
        if (++entries > limits.maxEntries)
            return std::unexpected(QStringLiteral("too many entries"));
        const char *rawName = archive_entry_pathname(entry);
        const QString name = rawName ? QString::fromUtf8(rawName) : QString();
        const auto pieces = safePieces(name);
        if (!pieces)
            return std::unexpected(QStringLiteral("unsafe name ") + name);
        // Tries each leading part and the full name. Once "a/b" is a link, "a/b/c" is refused at
        // its second prefix, and so is a second entry called "a/b".
        for (qsizetype i = 1; i <= pieces->size(); ++i)
            if (links.contains(pieces->first(i).join(QLatin1Char('/'))))
                return std::unexpected(QStringLiteral("entry under a link ") + name);
        // Has to come before the type is looked at, since a hard link can be marked as a regular
        // file, as write() does.
        if (archive_entry_hardlink(entry))
            return std::unexpected(QStringLiteral("hard link ") + name);
        const QString relative = pieces->join(QLatin1Char('/'));
        const QString path = target + QLatin1Char('/') + relative;
        const QByteArray encoded = QFile::encodeName(path);
        const mode_t type = archive_entry_filetype(entry);
        const mode_t mode = archive_entry_perm(entry) & 0777;
        // Parents are made here because a zip need not list its folders.
        if (!makeFolders(target, *pieces, pieces->size() - 1))
            return std::unexpected(QStringLiteral("cannot create folder for ") + name);

        // The owner keeps full access so that later entries can be placed inside, and group and
        // others lose write access: 0555 and 0777 both become 0755, 0500 becomes 0700.
        if (type == AE_IFDIR) {
            if (!makeFolders(target, *pieces, pieces->size()))
                return std::unexpected(QStringLiteral("cannot create ") + name);
            ::chmod(encoded.constData(), (mode | 0700) & 0755);
        } else if (type == AE_IFLNK) {
            const char *rawTarget = archive_entry_symlink(entry);
            const QString linkTarget = rawTarget ? QString::fromUtf8(rawTarget) : QString();
            if (!linkStaysInside(*pieces, linkTarget))
                return std::unexpected(QStringLiteral("link leaves the bundle ") + name);
            // rawTarget can't be null here, since a null one became an empty linkTarget and was
            // refused above.
            if (::symlink(rawTarget, encoded.constData()) != 0)
                return std::unexpected(QStringLiteral("cannot create link ") + name);
            links.insert(relative);
        } else if (type == AE_IFREG) {
            // O_EXCL makes a second entry of the same name fail instead of overwriting the first.
            // The file stays private to the owner until its data is complete and fchmod() sets the
            // final mode.
            const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0)
                return std::unexpected(QStringLiteral("cannot create ") + name);
            char buffer[64 * 1024];
            bool ok = true;
            for (;;) {
                const la_ssize_t n = archive_read_data(reader.get(), buffer, sizeof buffer);
                if (n == 0)
                    break;
                // Counts the bytes that really come out, across all files, not the sizes the
                // headers state. The check precedes the write, so no more than the limit reaches
                // the disk.
                total += n;
                if (n < 0 || total > limits.maxTotalBytes) {
                    ok = false;
                    break;
                }
                // write() may take less than it is given: if 40000 of 65536 bytes go through, the
                // next round sends the remaining 25536.
                for (la_ssize_t done = 0; ok && done < n;) {
                    const ssize_t w = ::write(fd, buffer + done, size_t(n - done));
                    ok = w > 0;
                    done += w;
                }
                if (!ok)
                    break;
            }
            // The calls stand to the left of `&& ok` so that they run after a failure too;
            // otherwise the descriptor would stay open.
            ok = ::fchmod(fd, mode) == 0 && ok;
            ok = ::close(fd) == 0 && ok;
            if (!ok)
                return std::unexpected(total > limits.maxTotalBytes ? QStringLiteral("archive too large")
                                                                    : QStringLiteral("cannot write ") + name);
        } else {
            return std::unexpected(QStringLiteral("special file ") + name);
        }
    }
    return {};
}

namespace {
struct WriterDeleter {
    void operator()(archive *a) const { archive_write_free(a); }
};
} // namespace

std::expected<void, QString> write(const QList<Entry> &entries, const QString &archivePath)
{
    std::unique_ptr<archive, WriterDeleter> writer(archive_write_new());
    archive_write_set_format_zip(writer.get());
    if (archive_write_open_filename(writer.get(), QFile::encodeName(archivePath).constData()) != ARCHIVE_OK)
        return std::unexpected(QStringLiteral("cannot create archive"));
    for (const Entry &e : entries) {
        archive_entry *entry = archive_entry_new();
        const QByteArray name = e.name.toUtf8();
        const QByteArray target = e.target.toUtf8();
        archive_entry_set_pathname(entry, name.constData());
        archive_entry_set_perm(entry, mode_t(e.mode));
        archive_entry_set_mtime(entry, 1700000000, 0);
        switch (e.type) {
        case Entry::Type::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, e.data.size());
            break;
        case Entry::Type::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case Entry::Type::link:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, target.constData());
            break;
        case Entry::Type::fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            break;
        case Entry::Type::hardLink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, target.constData());
            break;
        }
        const int r = archive_write_header(writer.get(), entry);
        if (r == ARCHIVE_OK && e.type == Entry::Type::file && !e.data.isEmpty())
            archive_write_data(writer.get(), e.data.constData(), size_t(e.data.size()));
        archive_entry_free(entry);
        // libarchive's codes fall from ARCHIVE_OK through ARCHIVE_WARN to the failures, so a
        // warning passes. The entry is freed before this test, which covers both ways out.
        if (r < ARCHIVE_WARN)
            return std::unexpected(QStringLiteral("cannot write ") + e.name);
    }
    // Closing writes the zip's central directory. It is done by hand because the deleter would
    // drop an error from it.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return std::unexpected(QStringLiteral("cannot finish archive"));
    return {};
}

// Appends a folder before its contents and doesn't descend into links. On false, `out` may hold
// part of the tree.
static bool collect(const QString &root, const QString &prefix, QList<Entry> &out)
{
    // QDir::System brings in broken links, which would otherwise be left out unnoticed, and also
    // pipes and sockets, which make the walk fail below. Sorting keeps the entry order steady.
    const QStringList names =
        QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString path = root + QLatin1Char('/') + name;
        const QString entryName = prefix + QLatin1Char('/') + name;
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return false;
        Entry e{entryName, Entry::Type::file, {}, {}, int(st.st_mode & 07777)};
        if (S_ISLNK(st.st_mode)) {
            e.type = Entry::Type::link;
            QByteArray buffer(4096, '\0');
            const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer.data(), buffer.size());
            if (n < 0)
                return false;
            // readlink() adds no terminator, so its return value sets the length.
            e.target = QFile::decodeName(buffer.left(n));
            out << e;
        } else if (S_ISDIR(st.st_mode)) {
            e.type = Entry::Type::folder;
            out << e;
            if (!collect(path, entryName, out))
                return false;
        } else if (S_ISREG(st.st_mode)) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return false;
            e.data = f.readAll();
            out << e;
        } else {
            return false;
        }
    }
    return true;
}

// Packing "/tmp/App" gives "App", "App/bin", "App/bin/x". The path must not end in a slash, as
// fileName() would then be empty and the names would begin with "/". File contents are all held in
// memory until write() is done.
std::expected<void, QString> pack(const QString &folder, const QString &archivePath)
{
    QList<Entry> entries;
    const QString name = QFileInfo(folder).fileName();
    entries << Entry{name, Entry::Type::folder, {}, {}, 0755};
    if (!collect(folder, name, entries))
        return std::unexpected(QStringLiteral("cannot read ") + folder);
    return write(entries, archivePath);
}

} // namespace UpdateArchive
