#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <expected>

// Unpacks an update's zip archive in process. Refuses absolute names, "..",
// entries under a symlink, links that point out of the target, hard links and
// special files; drops setuid, setgid and sticky bits; caps entries and size.
namespace UpdateArchive {

struct Limits {
    qint64 maxEntries = 100000;
    qint64 maxTotalBytes = qint64(4) * 1024 * 1024 * 1024;
};

// The error names the entry that was refused.
[[nodiscard]] std::expected<void, QString> unpack(const QString &archive, const QString &target, Limits limits = {});

// The maker's side: one entry of a zip archive.
struct Entry {
    enum class Type { file, folder, link, fifo, hardLink };
    QString name;
    Type type = Type::file;
    QByteArray data; // file contents
    QString target;  // link or hard-link target
    int mode = 0644;
};
[[nodiscard]] std::expected<void, QString> write(const QList<Entry> &entries, const QString &archive);
// Every file, folder and link under `folder`, named from the folder's own name.
[[nodiscard]] std::expected<void, QString> pack(const QString &folder, const QString &archive);

} // namespace UpdateArchive
