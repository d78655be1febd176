// How a track becomes the feature strings the tag suggester learns from.
#include "TagSuggester.h"

#include "TextKey.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace {

// Words that describe the kind of mix rather than who made it. They are lower case because the
// note they are compared with has been lowered.
constexpr std::array<QStringView, 11> kRemixerStopWords{
    u"mix", u"remix", u"original", u"extended", u"edit", u"the", u"rework", u"bootleg", u"radio", u"club", u"version"};
// These must match the prefixes that features and appendMixFeatures write; suggestions proposes
// nothing unless one such feature is known.
constexpr std::array<QStringView, 5> kIdentityPrefixes{u"genre=", u"artist=", u"label=", u"pl=", u"remixer="};

// One instance per thread: training runs beside the main thread's queries.
const QRegularExpression &artistJoiners()
{
    // Whitespace is required on both sides, so the "x" inside "max" does not split a name.
    // Matching is case-sensitive and relies on text that has already been folded.
    thread_local const QRegularExpression pattern(QStringLiteral(R"(\s+(?:feat\.?|ft\.?|featuring|vs\.?|x|and)\s+)"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression &mixNote()
{
    // Captures the inside of the first bracketed part that contains one of these words. The words
    // are lower case, so the title must be lowered before matching.
    thread_local const QRegularExpression pattern(
        QStringLiteral(R"(\(([^)]*(?:mix|remix|edit|version|dub|rework|bootleg)[^)]*)\))"));
    return pattern;
}

// Words of a text: runs of letters and numbers (whole code points).
QList<QString> letterNumberWords(const QString &text)
{
    QList<QString> words;
    QString current;
    for (qsizetype i = 0; i < text.size();) {
        char32_t cp = text.at(i).unicode();
        qsizetype width = 1;
        // An unpaired surrogate is taken as a single unit; it is no letter or number and so ends
        // the current word.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            width = 2;
        }
        if (QChar::isLetterOrNumber(cp)) {
            current.append(text.mid(i, width));
        } else if (!current.isEmpty()) {
            words.append(current);
            current.clear();
        }
        i += width;
    }
    if (!current.isEmpty())
        words.append(current);
    return words;
}

void appendMixFeatures(const QString &title, QList<QString> &features)
{
    if (!title.contains(u'('))
        return;
    const QString lowered = title.toLower();
    // Only the first matching note is used. "Song (Radio Edit) (Deep Remix)" gives "mixkind=remix"
    // from "radio edit" and no remixer, since both of its words are stop words.
    const QRegularExpressionMatch match = mixNote().match(lowered);
    if (!match.hasMatch())
        return;
    const QString note = match.captured(1);
    // Notes with only "mix", "version" or "dub" count as original, so "(Extended Mix)" yields
    // "mixkind=original" and no remixer.
    const bool remix =
        note.contains(u"remix") || note.contains(u"edit") || note.contains(u"rework") || note.contains(u"bootleg");
    features.append(remix ? QStringLiteral("mixkind=remix") : QStringLiteral("mixkind=original"));
    if (!remix)
        return;
    // Each remaining word becomes its own feature: "(Deep Blue Extended Remix)" gives
    // "remixer=deep" and "remixer=blue".
    for (const QString &word : letterNumberWords(note)) {
        if (std::find(kRemixerStopWords.cbegin(), kRemixerStopWords.cend(), word) == kRemixerStopWords.cend())
            features.append(QStringLiteral("remixer=") + word);
    }
}

// The tempo rounded down to an even whole number; none when the value has no
// whole-number part a 64-bit integer can hold.
std::optional<qint64> bpmBucket(double bpm)
{
    // The negated comparison also catches NaN. The upper limit is 2 to the power 63, from which on
    // the cast below would be undefined.
    if (!(bpm > 0) || !std::isfinite(bpm) || bpm >= 9223372036854775808.0)
        return std::nullopt;
    const auto whole = static_cast<qint64>(bpm);
    // 125.9 is cut to 125 and then lowered to 124, so 124 up to just under 126 share one bucket.
    return whole - whole % 2;
}

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QList<QString> TagSuggester::splitArtists(const std::optional<QString> &artist)
{
    QList<QString> names;
    if (!artist)
        return names;
    QString text = TextKey::normalize(*artist);
    if (text.isEmpty())
        return names;
    // Joining words turn into commas first, then every "&", with or without spaces. "a feat. b &
    // c" becomes "a,b , c" and, after trimming, the names a, b and c.
    if (text.contains(u' '))
        text.replace(artistJoiners(), QStringLiteral(","));
    text.replace(u'&', u',');
    for (QStringView piece : QStringView(text).split(u',', Qt::SkipEmptyParts)) {
        while (!piece.isEmpty() && (piece.front() == u' ' || piece.front() == u'\t'))
            piece = piece.sliced(1);
        while (!piece.isEmpty() && (piece.back() == u' ' || piece.back() == u'\t'))
            piece.chop(1);
        if (!piece.isEmpty())
            names.append(piece.toString());
    }
    return names;
}

bool TagSuggester::isIdentityFeature(const QString &feature)
{
    return std::any_of(kIdentityPrefixes.cbegin(), kIdentityPrefixes.cend(),
                       [&](QStringView prefix) { return feature.startsWith(prefix); });
}

QList<QString> TagSuggester::features(const Track &track, const QList<QString> &playlistIDs)
{
    QList<QString> features;
    if (track.genre) {
        const QString key = TextKey::normalize(*track.genre);
        if (!key.isEmpty())
            features.append(QStringLiteral("genre=") + key);
    }
    for (const QString &name : splitArtists(track.artist))
        features.append(QStringLiteral("artist=") + name);
    if (track.label) {
        const QString key = TextKey::normalize(*track.label);
        if (!key.isEmpty())
            features.append(QStringLiteral("label=") + key);
    }
    if (const auto bucket = bpmBucket(track.bpm))
        features.append(QStringLiteral("bpm=") + QString::number(*bucket));
    // Unlike genre and label, the key and the colour id below go in as stored, without folding.
    if (track.key && !track.key->isEmpty())
        features.append(QStringLiteral("key=") + *track.key);
    if (const auto energy = track.energy())
        features.append(QStringLiteral("energy=") + QString::number(*energy));
    if (track.year)
        features.append(QStringLiteral("year=") + QString::number(*track.year));
    // A rating of 0 adds no feature.
    if (track.rating > 0)
        features.append(QStringLiteral("rating=") + QString::number(track.rating));
    if (track.colorID && !track.colorID->isEmpty())
        features.append(QStringLiteral("color=") + *track.colorID);
    appendMixFeatures(track.title, features);
    // Lengths fall into 90-second buckets: 359 seconds gives 3 and 360 gives 4. The cap at 600
    // puts everything from 540 seconds up into bucket 6.
    if (track.lengthSeconds && *track.lengthSeconds >= 1)
        features.append(QStringLiteral("len=") + QString::number(std::min(*track.lengthSeconds, 600) / 90));
    for (const QString &id : playlistIDs)
        features.append(QStringLiteral("pl=") + id);

    // Canonically equivalent texts are one feature.
    for (QString &feature : features) {
        // ASCII text is already in composed form, so the conversion is skipped. Training and
        // suggesting both pass through here, which keeps vocabulary lookups consistent.
        if (!isAscii(feature))
            feature = feature.normalized(QString::NormalizationForm_C);
    }
    return features;
}
