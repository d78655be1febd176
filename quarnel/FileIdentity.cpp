#include "FileIdentity.h"

#include "KeptFiles.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace quarnel {

std::optional<FileIdentity> FileIdentity::ofDescriptor(int fd)
{
    struct statx info {};
    if (fd < 0 || ::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &info) != 0)
        return std::nullopt;
    FileIdentity id;
    // As stat() gives it, so that an identity recorded either way compares.
    id.device = quint64(makedev(info.stx_dev_major, info.stx_dev_minor));
    id.inode = info.stx_ino;
    if ((info.stx_mask & STATX_BTIME) && (info.stx_btime.tv_sec != 0 || info.stx_btime.tv_nsec != 0))
        id.birth = QStringLiteral("%1.%2").arg(info.stx_btime.tv_sec).arg(info.stx_btime.tv_nsec, 9, 10, QChar(u'0'));
    // Declared with a long, whatever width a file system writes into it
    // (ext4, XFS and Btrfs write their 32-bit number).
    if (long generation = 0; ::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0)
        id.generation = quint32(static_cast<unsigned long>(generation));
    return id;
}

std::optional<FileIdentity> FileIdentity::ofPath(const QString &path)
{
    const KeptFiles::Descriptor file(path);
    return ofDescriptor(file.fd());
}

QJsonObject FileIdentity::toJson() const
{
    QJsonObject json{{QStringLiteral("device"), QString::number(device)},
                     {QStringLiteral("inode"), QString::number(inode)}};
    if (birth)
        json.insert(QStringLiteral("birth"), *birth);
    if (generation)
        json.insert(QStringLiteral("generation"), QString::number(*generation));
    return json;
}

FileIdentity FileIdentity::fromJson(const QJsonObject &json)
{
    FileIdentity id;
    id.device = json.value(QStringLiteral("device")).toString().toULongLong();
    id.inode = json.value(QStringLiteral("inode")).toString().toULongLong();
    if (const QString birth = json.value(QStringLiteral("birth")).toString(); !birth.isEmpty())
        id.birth = birth;
    bool ok = false;
    if (const quint32 generation = json.value(QStringLiteral("generation")).toString().toUInt(&ok); ok)
        id.generation = generation;
    return id;
}

bool FileIdentity::isSameFile(const FileIdentity &now) const
{
    if (inode != now.inode || (!birth && !generation))
        return false;
    if ((birth && birth != now.birth) || (generation && generation != now.generation))
        return false;
    // A file system mounted again may get another device number (Btrfs at
    // every mount, a disk plugged in another order): where both marks are
    // kept they tell the file, and the number it was mounted under does not.
    return device == now.device || (birth && generation);
}

} // namespace quarnel
