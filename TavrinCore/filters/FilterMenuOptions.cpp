/*
 * Collects the genres, keys and energies that occur in the tracks, for the filter menu to offer.
 * make merges texts that differ only in Unicode composition, then sorts; keySortComponents splits
 * a key into number and remainder for that sort. Categories pass through unchanged.
 */
#include "FilterMenuOptions.h"

#include "LibraryOrders.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <charconv>

namespace {

// Composed form, for comparing only: the lists keep the form met first.
QString canonical(const QString &text)
{
    // Plain ASCII is already composed; most library texts are.
    for (const QChar c : text) {
        // "é" may be one code unit or "e" plus an accent; both give the same key here.
        if (c.unicode() >= 0x80)
            return text.normalized(QString::NormalizationForm_C);
    }
    return text;
}

// Returns the spelling stored first for an equal text, and stores this one if there is none.
QString firstSpelling(QHash<QString, QString> &spellings, const QString &text)
{
    const QString key = canonical(text);
    auto it = spellings.constFind(key);
    if (it == spellings.cend())
        it = spellings.insert(key, text);
    return it.value();
}

} // namespace

FilterMenuOptions FilterMenuOptions::make(const QList<Track> &tracks, const QList<TagCategory> &categories)
{
    // Each distinct text once (first spelling), then the shared orders of the deck.
    QHash<QString, QString> genreSpelling;
    QHash<QString, QString> keySpelling;
    QList<Track> representatives;
    representatives.reserve(tracks.size());
    QSet<int> energies;
    for (const Track &t : tracks) {
        // Carries only genre and key. One is added per track, so how often a genre occurs is still
        // visible to topGenres.
        Track r;
        if (t.genre && !t.genre->isEmpty())
            r.genre = firstSpelling(genreSpelling, *t.genre);
        if (t.key && !t.key->isEmpty())
            r.key = firstSpelling(keySpelling, *t.key);
        if (const std::optional<int> energy = t.energy())
            energies.insert(*energy);
        representatives.append(std::move(r));
    }

    FilterMenuOptions options;
    options.categories = categories;
    options.genres = LibraryOrders::topGenres(representatives);
    // QHash has no fixed order, so the comparison below must settle every pair.
    QStringList keys = keySpelling.values();
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        // By number first, so "8A" comes before "10A", which plain text order would reverse.
        const auto ka = keySortComponents(a);
        const auto kb = keySortComponents(b);
        if (ka.first != kb.first)
            return ka.first < kb.first;
        if (const int rest = ka.second.compare(kb.second); rest != 0)
            return rest < 0;
        // "08A" and "8A" split alike; the full text decides between them.
        return a < b;
    });
    options.keys = keys;
    options.energies = QList<int>(energies.cbegin(), energies.cend());
    std::sort(options.energies.begin(), options.energies.end());
    return options;
}

std::pair<qint64, QString> FilterMenuOptions::keySortComponents(const QString &key)
{
    qsizetype run = 0;
    // isNumber also accepts characters such as "²", which the check for 0 to 9 below sends to 99.
    while (run < key.size() && key[run].isNumber())
        ++run;
    const QString rest = key.mid(run);
    // A key without a leading number sorts as 99: "Am" gives {99, "Am"}.
    if (run == 0)
        return {99, rest};
    QByteArray digits;
    digits.reserve(run);
    for (qsizetype i = 0; i < run; ++i) {
        const char16_t c = key[i].unicode();
        if (c < u'0' || c > u'9')
            return {99, rest};
        digits.append(char(c));
    }
    qint64 value = 0;
    const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    // A number too large for qint64 ends up here and also sorts as 99.
    if (error != std::errc() || end != digits.constData() + digits.size())
        return {99, rest};
    return {value, rest};
}
