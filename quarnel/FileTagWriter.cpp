#include "FileTagWriter.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/taglib.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace quarnel {

namespace {

TagLib::String tagText(const QString& s)
{
    return TagLib::String(s.toUtf8().constData(), TagLib::String::UTF8);
}

} // namespace

QString FileTagWriter::version()
{
    return QStringLiteral("TagLib %1.%2.%3").arg(TAGLIB_MAJOR_VERSION).arg(TAGLIB_MINOR_VERSION).arg(TAGLIB_PATCH_VERSION);
}

std::expected<void, FileTagWriter::Failure> FileTagWriter::write(const FileTagChange& change)
{
    const QByteArray name = QFile::encodeName(change.path);
    TagLib::FileRef file(name.constData(), false);
    if (file.isNull() || !file.tag())
        return std::unexpected(Failure{QStringLiteral("tags_unsupported_format"),
                                       QStringLiteral("The tags of \"%1\" could not be read.").arg(change.path)});
    TagLib::Tag* tag = file.tag();
    if (change.genre)
        tag->setGenre(tagText(*change.genre));
    if (change.artist)
        tag->setArtist(tagText(*change.artist));
    if (change.title)
        tag->setTitle(tagText(*change.title));
    if (change.album)
        tag->setAlbum(tagText(*change.album));
    if (!file.save())
        return std::unexpected(Failure{QStringLiteral("tags_write_failed"),
                                       QStringLiteral("The tags of \"%1\" could not be written.").arg(change.path)});
    return {};
}

QString FileTagWriter::sha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

std::expected<void, QString> FileTagWriter::copyNew(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return std::unexpected(QStringLiteral("\"%1\" could not be read.").arg(source));
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::unexpected(QStringLiteral("\"%1\" could not be created.").arg(target));
    QFile out;
    bool ok = out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        ok = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    ok = ok && out.flush() && ::fsync(out.handle()) == 0;
    out.close();
    if (!ok) {
        QFile::remove(target);
        return std::unexpected(QStringLiteral("\"%1\" could not be copied to \"%2\".").arg(source, target));
    }
    return {};
}

std::expected<void, QString> FileTagWriter::replaceWithCopy(const QString& source, const QString& target)
{
    const QFileInfo info(target);
    const QString temp = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".restore-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (auto copied = copyNew(source, temp); !copied)
        return copied;
    QFile::setPermissions(temp, QFile::permissions(target));
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temp);
        return std::unexpected(QStringLiteral("\"%1\" could not be restored.").arg(target));
    }
    return {};
}

} // namespace quarnel
