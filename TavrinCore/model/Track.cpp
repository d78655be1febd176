/*
 * Answers questions about a track from its stored fields and converts the track to and from JSON.
 * The questions about files build on each other: isStreaming looks at type and path, and the two
 * file checks ask it first. Conversion and hashing are generated from the TAVRIN_TRACK_FIELDS
 * list, which is expanded once per job with a different macro, so a field added there is read,
 * written and hashed together. fromJson calls normalize last, so decoded tracks hold one form of
 * "no colour" and "no year".
 */
#include "Track.h"

#include "RecordHash.h"
#include "SnapshotFields.h"
#include "TextFolding.h"

#include <QJsonArray>
#include <QStringMatcher>
#include <type_traits>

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

// Reads a number of one or two digits that ends the comment and follows a hyphen, with spaces
// allowed around it. It scans backwards: "8A - 7 " drops the last space, takes "7", skips the
// space before it, finds "-" and gives 7. "Mix 7" has no hyphen and gives nothing.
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
        // Stops at the third digit, so "- 100" gives nothing rather than 10 or 0. This also keeps
        // the result within 0 to 99, so the sum below cannot overflow.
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
    // With no artist to compare against, the separator alone is enough.
    if (!artist || isBlank(*artist))
        return true;
    const QString prefixKey = foldedAlphanumericKey(title.left(separator));
    // An empty key, for example from a prefix of punctuation only, must be refused because every
    // string contains the empty string and the last test would always be true.
    if (prefixKey.isEmpty())
        return false;
    const QString artistKey = foldedAlphanumericKey(*artist);
    if (artistKey.isEmpty())
        return false;
    // Tested both ways because either side may name more artists. The title "Foo & Bar - Song"
    // gives the key "foobar", which contains "foo" from the artist "Foo"; with the two swapped,
    // the second test matches.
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
    // An empty location also counts as streaming, so such a track is neither missing nor available
    // as a local file.
    return !location.startsWith(QLatin1Char('/'));
}

bool Track::isFileMissing() const
{
    // An unknown hasLocalFile is not reported as missing; isLocalFileAvailable likewise treats it
    // as present.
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
    // Only the last path component is searched for a dot, so "/Music.old/Song" has no extension,
    // while "/Music/Song.MP3/" gives "mp3".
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

namespace {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
struct IsRecordList : std::false_type {};
// A list of strings does not count, since QString has no fromJson or toJson; it goes through the
// plain value path instead.
template <typename T>
struct IsRecordList<QList<T>> : std::bool_constant<!std::is_same_v<T, QString>> {};

using TrackFields::Presence;

#define TAVRIN_TRACK_FIELD_CHECK(name, type, presence, text)                                                           \
    static_assert(IsOptional<type>::value == (Presence::presence == Presence::optional),                               \
                  "optional fields, and only they, are std::optional: " #name);
// Stops the build when a field's type and its presence disagree, because readField picks the
// reader by presence while putField looks at the type.
TAVRIN_TRACK_FIELDS(TAVRIN_TRACK_FIELD_CHECK)
#undef TAVRIN_TRACK_FIELD_CHECK

template <Presence presence, typename T>
void readField(SnapshotFields &f, QLatin1StringView key, T &out)
{
    if constexpr (presence == Presence::required) {
        f.required(key, out);
    } else if constexpr (presence == Presence::defaulted) {
        f.orDefault(key, out);
    } else if constexpr (IsRecordList<typename T::value_type>::value) {
        f.optionalList(key, out);
    } else {
        f.optional(key, out);
    }
}

template <typename T>
QJsonValue jsonOf(const T &value)
{
    return QJsonValue(value);
}

// As a non-template, this overload is preferred over the general one for string lists.
QJsonValue jsonOf(const QList<QString> &list)
{
    return QJsonArray::fromStringList(list);
}

template <typename T>
requires IsRecordList<QList<T>>::value QJsonValue jsonOf(const QList<T> &list)
{
    QJsonArray array;
    for (const T &element : list)
        array.append(element.toJson());
    return array;
}

template <typename T>
void putField(QJsonObject &json, QLatin1StringView key, const T &value)
{
    if constexpr (IsOptional<T>::value) {
        // An absent optional writes no key at all rather than a null; fromJson reads that back as
        // absent.
        if (value)
            json.insert(key, jsonOf(*value));
    } else {
        json.insert(key, jsonOf(value));
    }
}

} // namespace

Decoded<Track> Track::fromJson(const QJsonValue &json)
{
    const auto object = SnapshotFields::objectOf(json);
    if (!object)
        return std::unexpected(object.error());
    SnapshotFields f(*object);
    Track t;
// The member name itself becomes the JSON key, here and in toJson, so renaming a member changes
// the stored format.
#define TAVRIN_TRACK_FIELD_READ(name, type, presence, text)                                                            \
    readField<Presence::presence>(f, QLatin1StringView(#name), t.name);
    TAVRIN_TRACK_FIELDS(TAVRIN_TRACK_FIELD_READ)
#undef TAVRIN_TRACK_FIELD_READ
    if (f.error())
        return std::unexpected(*f.error());
    t.normalize();
    return t;
}

QJsonObject Track::toJson() const
{
    QJsonObject json;
#define TAVRIN_TRACK_FIELD_PUT(name, type, presence, text) putField(json, QLatin1StringView(#name), name);
    TAVRIN_TRACK_FIELDS(TAVRIN_TRACK_FIELD_PUT)
#undef TAVRIN_TRACK_FIELD_PUT
    return json;
}

size_t qHash(const Track &t, size_t seed) noexcept
{
    RecordHash h(seed);
#define TAVRIN_TRACK_FIELD_HASH(name, type, presence, text) h << t.name;
    TAVRIN_TRACK_FIELDS(TAVRIN_TRACK_FIELD_HASH)
#undef TAVRIN_TRACK_FIELD_HASH
    return h.value();
}
