#include "Track.h"

#include "RecordHash.h"
#include "SnapshotFields.h"
#include "TextFolding.h"

#include <QJsonArray>
#include <QStringMatcher>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace

std::optional<int> Track::energy() const
{
    if (!comment)
        return std::nullopt;
    const QString &text = *comment;
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    qsizetype digitsStart = end;
    while (digitsStart > 0 && isAsciiDigit(text.at(digitsStart - 1))) {
        --digitsStart;
        if (end - digitsStart >= 3)
            return std::nullopt;
    }
    if (digitsStart == end)
        return std::nullopt;
    qsizetype before = digitsStart;
    while (before > 0 && text.at(before - 1).isSpace())
        --before;
    if (before == 0 || text.at(before - 1) != QLatin1Char('-'))
        return std::nullopt;
    int value = 0;
    for (qsizetype i = digitsStart; i < end; ++i)
        value = value * 10 + (text.at(i).unicode() - u'0');
    return value;
}

bool Track::hasArtistInTitle() const
{
    const qsizetype separator = title.indexOf(QLatin1StringView(" - "));
    if (separator < 0)
        return false;
    if (!artist || isBlank(*artist))
        return true;
    const QString prefixKey = foldedAlphanumericKey(title.left(separator));
    if (prefixKey.isEmpty())
        return false;
    const QString artistKey = foldedAlphanumericKey(*artist);
    if (artistKey.isEmpty())
        return false;
    return prefixKey.contains(artistKey) || artistKey.contains(prefixKey);
}

bool Track::isSampler() const
{
    // Asked of every track when the setup assistant opens; a prepared
    // matcher skips through the path instead of testing every position.
    static const QStringMatcher sampler(u"/rekordbox/Sampler/");
    return sampler.indexIn(QStringView(location)) >= 0;
}

bool Track::isStreaming() const
{
    if (fileType && (*fileType == 19 || *fileType == 20))
        return true;
    return !location.startsWith(QLatin1Char('/'));
}

bool Track::isFileMissing() const
{
    return !isStreaming() && hasLocalFile.has_value() && !*hasLocalFile;
}

bool Track::isLocalFileAvailable() const
{
    return !isStreaming() && hasLocalFile.value_or(true);
}

QUrl Track::fileURL() const
{
    return QUrl::fromLocalFile(location);
}

QString Track::fileExtension() const
{
    qsizetype end = location.size();
    while (end > 1 && location.at(end - 1) == QLatin1Char('/'))
        --end;
    const qsizetype slash = location.lastIndexOf(QLatin1Char('/'), end - 1);
    const QStringView lastComponent = QStringView(location).mid(slash + 1, end - slash - 1);
    const qsizetype dot = lastComponent.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    return lastComponent.mid(dot + 1).toString().toLower();
}

bool Track::isNotWAVFile() const
{
    return fileExtension() != QLatin1StringView("wav");
}

bool Track::lacksBasicMetadata() const
{
    const auto emptyOrAbsent = [](const std::optional<QString> &text) { return !text || text->isEmpty(); };
    return emptyOrAbsent(artist) || emptyOrAbsent(genre) || emptyOrAbsent(album);
}

void Track::normalize()
{
    if (colorID && (colorID->isEmpty() || *colorID == QLatin1StringView("0")))
        colorID.reset();
    if (year && *year <= 0)
        year.reset();
}

Decoded<Track> Track::fromJson(const QJsonValue &json)
{
    const auto object = SnapshotFields::objectOf(json);
    if (!object)
        return std::unexpected(object.error());
    SnapshotFields f(*object);
    Track t;
    f.required(QLatin1StringView("id"), t.id);
    f.orDefault(QLatin1StringView("title"), t.title);
    f.optional(QLatin1StringView("artist"), t.artist);
    f.optional(QLatin1StringView("artistID"), t.artistID);
    f.optional(QLatin1StringView("genre"), t.genre);
    f.optional(QLatin1StringView("genreID"), t.genreID);
    f.optional(QLatin1StringView("album"), t.album);
    f.orDefault(QLatin1StringView("bpm"), t.bpm);
    f.orDefault(QLatin1StringView("rating"), t.rating);
    f.optional(QLatin1StringView("colorID"), t.colorID);
    f.optional(QLatin1StringView("comment"), t.comment);
    f.optional(QLatin1StringView("key"), t.key);
    f.orDefault(QLatin1StringView("location"), t.location);
    f.optional(QLatin1StringView("artworkPath"), t.artworkPath);
    f.optional(QLatin1StringView("dateAdded"), t.dateAdded);
    f.orDefault(QLatin1StringView("playCount"), t.playCount);
    f.optional(QLatin1StringView("lengthSeconds"), t.lengthSeconds);
    f.orDefault(QLatin1StringView("tagIDs"), t.tagIDs);
    f.optional(QLatin1StringView("anlzDat"), t.anlzDat);
    f.optionalList(QLatin1StringView("cues"), t.cues);
    f.optional(QLatin1StringView("uuid"), t.uuid);
    f.optional(QLatin1StringView("fileType"), t.fileType);
    f.optional(QLatin1StringView("hasLocalFile"), t.hasLocalFile);
    f.optional(QLatin1StringView("label"), t.label);
    f.optional(QLatin1StringView("year"), t.year);
    f.optional(QLatin1StringView("albumID"), t.albumID);
    f.optional(QLatin1StringView("isrc"), t.isrc);
    if (f.error())
        return std::unexpected(*f.error());
    t.normalize();
    return t;
}

QJsonObject Track::toJson() const
{
    QJsonObject json;
    const auto put = [&json](const char *key, const auto &value) { json.insert(QLatin1StringView(key), value); };
    const auto putOptional = [&json](const char *key, const auto &value) {
        if (value)
            json.insert(QLatin1StringView(key), *value);
    };
    put("id", id);
    put("title", title);
    putOptional("artist", artist);
    putOptional("artistID", artistID);
    putOptional("genre", genre);
    putOptional("genreID", genreID);
    putOptional("album", album);
    put("bpm", bpm);
    put("rating", rating);
    putOptional("colorID", colorID);
    putOptional("comment", comment);
    putOptional("key", key);
    put("location", location);
    putOptional("artworkPath", artworkPath);
    putOptional("dateAdded", dateAdded);
    put("playCount", playCount);
    putOptional("lengthSeconds", lengthSeconds);
    put("tagIDs", QJsonArray::fromStringList(tagIDs));
    putOptional("anlzDat", anlzDat);
    if (cues) {
        QJsonArray cueArray;
        for (const RBCue &cue : *cues)
            cueArray.append(cue.toJson());
        put("cues", cueArray);
    }
    putOptional("uuid", uuid);
    putOptional("fileType", fileType);
    putOptional("hasLocalFile", hasLocalFile);
    putOptional("label", label);
    putOptional("year", year);
    putOptional("albumID", albumID);
    putOptional("isrc", isrc);
    return json;
}

size_t qHash(const Track &t, size_t seed) noexcept
{
    RecordHash h(seed);
    h << t.id << t.title << t.artist << t.artistID << t.genre << t.genreID << t.album << t.bpm << t.rating
      << t.colorID << t.comment << t.key << t.location << t.artworkPath << t.dateAdded << t.playCount
      << t.lengthSeconds << t.tagIDs << t.anlzDat << t.cues << t.uuid << t.fileType << t.hasLocalFile << t.label
      << t.year << t.albumID << t.isrc;
    return h.value();
}
