/*
 * Tells which properties a track lacks and supplies the texts for each property, all from one
 * constant table. The accessors for names, labels, symbols and keywords index that table by the
 * enum's number, while parsing a name scans it. Both isMissing forms hand the track to one shared
 * switch and differ only in how they answer the playlist question. JSON decoding uses the same
 * name lookup as plain text, so both accept the same spellings.
 */
#include "MissingField.h"

#include "EnumJson.h"
#include "Track.h"

namespace {

// Texts of one field. They are read as Latin-1, so a new text must stay within that range. A field
// with a single keyword keeps nullptr in the second slot.
struct Row {
    MissingField field;
    const char *raw;
    const char *label;
    const char *missingLabel; // nullptr: "No " and the label
    const char *symbol;
    const char *keywords[2];
};

// One row per case, in declaration order.
constexpr Row kRows[] = {
    {MissingField::title, "title", "Title", nullptr, "textformat", {"titel", "title"}},
    {MissingField::artist, "artist", "Artist", nullptr, "person.slash", {"artist", "interpret"}},
    {MissingField::genre, "genre", "Genre", nullptr, "guitars", {"genre", nullptr}},
    {MissingField::key, "key", "Key", nullptr, "key", {"key", "tonart"}},
    {MissingField::bpm, "bpm", "BPM", nullptr, "metronome", {"bpm", "tempo"}},
    {MissingField::rating, "rating", "Rating", "No Stars", "star.slash", {"rating", "sterne"}},
    {MissingField::artwork, "artwork", "Artwork", nullptr, "photo", {"artwork", "cover"}},
    {MissingField::album, "album", "Album", nullptr, "square.stack", {"album", nullptr}},
    {MissingField::label, "label", "Label", nullptr, "building.2", {"label", nullptr}},
    {MissingField::year, "year", "Year", nullptr, "calendar", {"jahr", "year"}},
    {MissingField::color, "color", "Color", "No Color", "paintpalette", {"farbe", "color"}},
    {MissingField::energy, "energy", "Energy", nullptr, "bolt.slash", {"energy", "energie"}},
    {MissingField::cues, "cues", "Cues", nullptr, "flag.slash", {"cues", "cue"}},
    {MissingField::playlist, "playlist", "Playlist", "Not in Any Playlist", "music.note.list", {"playlist", nullptr}},
    {MissingField::analysis, "analysis", "Analysis", "Not Analyzed", "waveform.slash", {"analyse", "analysis"}},
    {MissingField::file, "file", "File", "Missing File", "exclamationmark.triangle", {"datei", "file"}},
};

// The enum's number is the index, so a case added or moved in the header needs its row at the same
// position: file, the last case, is 15 and reads the sixteenth row.
const Row &row(MissingField field)
{
    return kRows[static_cast<int>(field)];
}

// An empty text is blank too, because the loop then meets no character that is not whitespace.
bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

bool isBlank(const std::optional<QString> &text)
{
    return !text || isBlank(*text);
}

// The playlist test comes in as a callable and runs only for the playlist case, so the other
// fields never pay for a lookup. Keeping the rules in one template stops the two isMissing forms
// from drifting apart.
template <typename InPlaylist>
bool lacks(MissingField field, const Track &track, InPlaylist inPlaylist)
{
    switch (field) {
    case MissingField::title:
        return isBlank(track.title);
    case MissingField::artist:
        return isBlank(track.artist);
    case MissingField::genre:
        return isBlank(track.genre);
    case MissingField::key:
        return isBlank(track.key);
    case MissingField::bpm:
        return !(track.bpm > 0); // a NaN tempo is no tempo either
    // Zero stars means unrated; one star is enough to count as present.
    case MissingField::rating:
        return track.rating < 1;
    case MissingField::artwork:
        return isBlank(track.artworkPath);
    case MissingField::album:
        return isBlank(track.album);
    case MissingField::label:
        return isBlank(track.label);
    // A year of 0 or below counts like no year at all.
    case MissingField::year:
        return !track.year || *track.year < 1;
    case MissingField::color:
        return isBlank(track.colorID);
    case MissingField::energy:
        return !track.energy().has_value();
    // An absent cue list and an empty one are treated alike.
    case MissingField::cues:
        return !track.cues || track.cues->isEmpty();
    case MissingField::playlist:
        return !inPlaylist();
    case MissingField::analysis:
        return isBlank(track.anlzDat);
    // Streaming tracks and relative locations have no local file to lose; an
    // unknown availability never counts as missing.
    case MissingField::file:
        return track.isFileMissing();
    }
    // Reached only by a value outside the named cases, since each case returns above.
    return false;
}

} // namespace

const QList<MissingField> &allMissingFields()
{
    // Filled on first use and shared by reference afterwards. The order comes from the table, not
    // from the enum itself.
    static const QList<MissingField> all = [] {
        QList<MissingField> list;
        for (const Row &r : kRows)
            list.append(r.field);
        return list;
    }();
    return all;
}

QString rawValue(MissingField field)
{
    return QString::fromLatin1(row(field).raw);
}

// Compares row by row and stops at the first match. An empty text finds nothing, as no row has an
// empty name.
std::optional<MissingField> missingFieldFromRawValue(const QString &text)
{
    for (const Row &r : kRows) {
        if (text == QLatin1String(r.raw))
            return r.field;
    }
    return std::nullopt;
}

QJsonValue toJson(MissingField field)
{
    return rawValue(field);
}

Decoded<MissingField> missingFieldFromJson(const QJsonValue &value)
{
    // Checked first because toString() turns a non-string into an empty text, which would then be
    // reported as a bad name instead of a wrong type.
    if (!value.isString())
        return std::unexpected(EnumJson::typeMismatch(u"String", value));
    if (const auto field = missingFieldFromRawValue(value.toString()))
        return *field;
    return std::unexpected(EnumJson::invalidValue(u"MissingField", value.toString()));
}

QString label(MissingField field)
{
    return QString::fromLatin1(row(field).label);
}

QString missingLabel(MissingField field)
{
    // Only fields whose wording breaks the pattern carry their own text: genre becomes "No Genre",
    // while rating gives "No Stars".
    const Row &r = row(field);
    if (r.missingLabel)
        return QString::fromLatin1(r.missingLabel);
    return QStringLiteral("No ") + QString::fromLatin1(r.label);
}

QString symbolName(MissingField field)
{
    return QString::fromLatin1(row(field).symbol);
}

QStringList searchKeywords(MissingField field)
{
    QStringList words;
    // Skips the unused slot, so genre yields one word and title two.
    for (const char *word : row(field).keywords) {
        if (word)
            words.append(QString::fromLatin1(word));
    }
    return words;
}

bool isMissing(MissingField field, const Track &track, const std::function<bool(const Track &)> &isInPlaylist)
{
    // An empty function counts as "in no playlist"; calling it would throw, hence the test before
    // the call. Capturing by reference is fine because lacks runs the lambda before it returns.
    return lacks(field, track, [&] { return isInPlaylist && isInPlaylist(track); });
}

bool isMissing(MissingField field, const Track &track, const QSet<QString> &playlistTrackIDs)
{
    return lacks(field, track, [&] { return playlistTrackIDs.contains(track.id); });
}
