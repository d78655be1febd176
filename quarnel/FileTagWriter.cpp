#include "FileTagWriter.h"

#include <taglib/aifffile.h>
#include <taglib/apetag.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1genres.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/rifffile.h>
#include <taglib/tag.h>
#include <taglib/taglib.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnel {

namespace {

TagLib::String tagText(const QString &s)
{
    return TagLib::String(s.toUtf8().constData(), TagLib::String::UTF8);
}

void setFields(TagLib::Tag *tag, const FileTagChange &change)
{
    if (change.genre)
        tag->setGenre(tagText(*change.genre));
    if (change.artist)
        tag->setArtist(tagText(*change.artist));
    if (change.title)
        tag->setTitle(tagText(*change.title));
    if (change.album)
        tag->setAlbum(tagText(*change.album));
}

// An ID3v1 block holds 30 Latin-1 bytes a field and a genre from its fixed list.
bool fitsID3v1(const FileTagChange &change)
{
    const auto fits = [](const std::optional<QString> &value) {
        if (!value)
            return true;
        const TagLib::String s = tagText(*value);
        return s.isLatin1() && s.size() <= 30;
    };
    const bool genreFits =
        !change.genre || change.genre->isEmpty() || TagLib::ID3v1::genreIndex(tagText(*change.genre)) != 255;
    return genreFits && fits(change.artist) && fits(change.title) && fits(change.album);
}

// The version to write an existing ID3v2 tag back in; TagLib writes 2.3 and 2.4 only.
TagLib::ID3v2::Version versionOf(const TagLib::ID3v2::Tag *tag)
{
    return tag && tag->header()->majorVersion() == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3;
}

bool writeMpeg(TagLib::MPEG::File &file, const FileTagChange &change)
{
    using F = TagLib::MPEG::File;
    // TagLib makes ID3v1 and ID3v2 tags in memory for every file: only the
    // ones on disk are written, each on its own, none copied into another.
    int types = F::NoTags;
    const TagLib::ID3v2::Version version = file.hasID3v2Tag() ? versionOf(file.ID3v2Tag()) : TagLib::ID3v2::v3;
    if (file.hasID3v2Tag())
        types |= F::ID3v2;
    if (file.hasAPETag())
        types |= F::APE;
    if (file.hasID3v1Tag())
        types |= F::ID3v1;
    if (!(types & (F::ID3v2 | F::APE)) && (!(types & F::ID3v1) || !fitsID3v1(change)))
        types |= F::ID3v2;
    if (types & F::ID3v2)
        setFields(file.ID3v2Tag(true), change);
    if (types & F::APE)
        setFields(file.APETag(), change);
    if (types & F::ID3v1)
        setFields(file.ID3v1Tag(true), change);
    return file.save(types, TagLib::File::StripNone, version, TagLib::File::DoNotDuplicate);
}

// TagLib's own save of a WAV or AIFF file takes its tag chunk out and appends
// a new one after the audio, named "ID3 ", moving the audio to close the gap:
// here the chunk is written back where it is, under the name it has.
template <class Base>
class InPlace : public Base
{
public:
    using Base::Base;

    // The top-level chunk holding an ID3 tag or a RIFF INFO list, or -1.
    int tagChunk(bool id3)
    {
        for (unsigned int i = 0; i < this->chunkCount(); ++i) {
            const TagLib::ByteVector name = this->chunkName(i);
            if (id3 ? (name == "ID3 " || name == "id3 ") : (name == "LIST" && this->chunkData(i).startsWith("INFO")))
                return int(i);
        }
        return -1;
    }
    void put(int chunk, const TagLib::ByteVector &name, const TagLib::ByteVector &data)
    {
        if (chunk >= 0)
            this->setChunkData(unsigned(chunk), data);
        else if (name == "LIST")
            this->setChunkData(name, data, true); // never into another LIST chunk
        else
            this->setChunkData(name, data);
    }
};

bool writeWav(const char *path, const FileTagChange &change)
{
    InPlace<TagLib::RIFF::WAV::File> file(path, false);
    if (!file.isValid() || file.readOnly())
        return false;
    const int id3 = file.hasID3v2Tag() ? file.tagChunk(true) : -1;
    const int info = file.hasInfoTag() ? file.tagChunk(false) : -1;
    if (id3 >= 0) {
        setFields(file.ID3v2Tag(), change);
        file.put(id3, "ID3 ", file.ID3v2Tag()->render(versionOf(file.ID3v2Tag())));
    }
    // A WAV without tags gets the RIFF format's own INFO list.
    if (info >= 0 || id3 < 0) {
        setFields(file.InfoTag(), change);
        file.put(info, "LIST", file.InfoTag()->render());
    }
    return true;
}

bool writeAiff(const char *path, const FileTagChange &change)
{
    InPlace<TagLib::RIFF::AIFF::File> file(path, false);
    if (!file.isValid() || file.readOnly())
        return false;
    const int id3 = file.hasID3v2Tag() ? file.tagChunk(true) : -1;
    const TagLib::ID3v2::Version version = versionOf(id3 >= 0 ? file.tag() : nullptr);
    setFields(file.tag(), change);
    file.put(id3, "ID3 ", file.tag()->render(version));
    return true;
}

bool writeFlac(TagLib::FLAC::File &file, const FileTagChange &change)
{
    setFields(file.xiphComment(true), change);
    return file.save();
}

} // namespace

QString FileTagWriter::version()
{
    return QStringLiteral("TagLib %1.%2.%3")
        .arg(TAGLIB_MAJOR_VERSION)
        .arg(TAGLIB_MINOR_VERSION)
        .arg(TAGLIB_PATCH_VERSION);
}

std::expected<void, FileTagWriter::Failure> FileTagWriter::write(const FileTagChange &change)
{
    const QByteArray name = QFile::encodeName(change.path);
    enum class Kind { mpeg, wav, aiff, flac, other } kind = Kind::other;
    {
        TagLib::FileRef ref(name.constData(), false);
        if (ref.isNull() || !ref.tag() || !ref.file()->isValid())
            return std::unexpected(Failure{QStringLiteral("tags_unsupported_format"),
                                           QStringLiteral("The tags of \"%1\" could not be read.").arg(change.path)});
        TagLib::File *file = ref.file();
        if (dynamic_cast<TagLib::MPEG::File *>(file))
            kind = Kind::mpeg;
        else if (dynamic_cast<TagLib::RIFF::WAV::File *>(file))
            kind = Kind::wav;
        else if (dynamic_cast<TagLib::RIFF::AIFF::File *>(file))
            kind = Kind::aiff;
        else if (dynamic_cast<TagLib::FLAC::File *>(file))
            kind = Kind::flac;
    }
    bool saved = false;
    switch (kind) {
    case Kind::mpeg: {
        TagLib::MPEG::File file(name.constData(), false);
        saved = file.isValid() && writeMpeg(file, change);
        break;
    }
    case Kind::wav:
        saved = writeWav(name.constData(), change);
        break;
    case Kind::aiff:
        saved = writeAiff(name.constData(), change);
        break;
    case Kind::flac: {
        TagLib::FLAC::File file(name.constData(), false);
        saved = file.isValid() && writeFlac(file, change);
        break;
    }
    case Kind::other: {
        TagLib::FileRef ref(name.constData(), false);
        if (!ref.isNull() && ref.tag()) {
            setFields(ref.tag(), change);
            saved = ref.save();
        }
        break;
    }
    }
    if (!saved)
        return std::unexpected(Failure{QStringLiteral("tags_write_failed"),
                                       QStringLiteral("The tags of \"%1\" could not be written.").arg(change.path)});
    return {};
}

QString FileTagWriter::sha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

std::expected<void, QString> FileTagWriter::copyNew(const QString &source, const QString &target)
{
    QFile in(source);
    struct stat info;
    if (!in.open(QIODevice::ReadOnly) || ::fstat(in.handle(), &info) != 0)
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
    ok = ok && out.flush();
    // The times last: the bytes are all written by now.
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ok = ok && ::fchmod(fd, info.st_mode & 07777) == 0 && ::futimens(fd, times) == 0 && ::fsync(fd) == 0;
    out.close();
    if (!ok) {
        QFile::remove(target);
        return std::unexpected(QStringLiteral("\"%1\" could not be copied to \"%2\".").arg(source, target));
    }
    return {};
}

std::expected<void, QString> FileTagWriter::replaceWithCopy(const QString &source, const QString &target)
{
    const QFileInfo info(target);
    const QString temp = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".restore-")
                         + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (auto copied = copyNew(source, temp); !copied)
        return copied;
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temp);
        return std::unexpected(QStringLiteral("\"%1\" could not be restored.").arg(target));
    }
    // The rename itself must survive a power loss too.
    const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace quarnel
