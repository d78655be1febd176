/*
 * Extracts the first non-empty cover from an audio file with TagLib. read() opens the file, finds
 * its concrete type by casting and passes the matching tag or picture list to a helper. The
 * helpers treat a null tag as no picture and skip empty ones, and bytesOf copies what they find,
 * because the data belongs to the opened file.
 */
#include "EmbeddedArtwork.h"

#include <QFile>

#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <sys/stat.h>

namespace EmbeddedArtwork {

namespace {

using Found = std::optional<QByteArray>;

Found bytesOf(const TagLib::ByteVector &data)
{
    if (data.isEmpty())
        return std::nullopt;
    // A deep copy: TagLib's buffer may go when read() returns and its FileRef is destroyed.
    return QByteArray(data.data(), qsizetype(data.size()));
}

Found fromID3v2(TagLib::ID3v2::Tag *tag)
{
    if (!tag)
        return std::nullopt;
    // A frame with this ID need not have been parsed as a picture, so each is cast and passed over
    // if it is something else.
    for (TagLib::ID3v2::Frame *frame : tag->frameList("APIC"))
        if (auto *picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame *>(frame))
            if (Found bytes = bytesOf(picture->picture()))
                return bytes;
    return std::nullopt;
}

Found fromPictures(const TagLib::List<TagLib::FLAC::Picture *> &pictures)
{
    for (TagLib::FLAC::Picture *picture : pictures)
        if (Found bytes = bytesOf(picture->data()))
            return bytes;
    return std::nullopt;
}

Found fromXiph(TagLib::Ogg::XiphComment *comment)
{
    return comment ? fromPictures(comment->pictureList()) : std::nullopt;
}

Found fromMP4(TagLib::MP4::Tag *tag)
{
    if (!tag || !tag->contains("covr"))
        return std::nullopt;
    for (const TagLib::MP4::CoverArt &cover : tag->item("covr").toCoverArtList())
        if (Found bytes = bytesOf(cover.data()))
            return bytes;
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> read(const QString &audioPath)
{
    const QByteArray native = QFile::encodeName(audioPath);
    // stat() follows symbolic links, so a link to a regular file is accepted.
    struct stat info {};
    // A FIFO or device would block or never end.
    if (audioPath.isEmpty() || ::stat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;

    // False skips the audio properties, which are not needed here. The FileRef owns the file, so
    // it must stay in scope while tags and pictures are in use.
    TagLib::FileRef ref(native.constData(), false);
    TagLib::File *file = ref.file();
    if (!file || !file->isValid())
        return std::nullopt;
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(file))
        return fromID3v2(mpeg->ID3v2Tag());
    if (auto *mp4 = dynamic_cast<TagLib::MP4::File *>(file))
        return fromMP4(mp4->tag());
    if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(file)) {
        // FLAC can carry pictures in three places: its own picture blocks come first, then the
        // Xiph comment, then an ID3v2 tag.
        if (Found bytes = fromPictures(flac->pictureList()))
            return bytes;
        if (Found bytes = fromXiph(flac->xiphComment()))
            return bytes;
        return fromID3v2(flac->ID3v2Tag());
    }
    if (auto *vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File *>(file))
        return fromXiph(vorbis->tag());
    if (auto *opus = dynamic_cast<TagLib::Ogg::Opus::File *>(file))
        return fromXiph(opus->tag());
    if (auto *wav = dynamic_cast<TagLib::RIFF::WAV::File *>(file))
        return fromID3v2(wav->ID3v2Tag());
    if (auto *aiff = dynamic_cast<TagLib::RIFF::AIFF::File *>(file))
        return fromID3v2(aiff->tag());
    return std::nullopt;
}

} // namespace EmbeddedArtwork
