/*
 * Turns the values of a library health report into the words, symbol names and numbers shown to
 * the user. Enum values and kinds are mapped by switches, while findings and scores are put
 * together from count(), tracks() and percent(), so number formats are decided in one place. Two
 * texts have an overload that takes the report and swaps the wording when My Tags were left out of
 * the score. The functions keep no state between calls apart from one constant locale, so they can
 * be called in any order.
 */
#include "LibraryHealthCopy.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace LibraryHealthCopy {

namespace {

// Whole number nearest to a finite value, halves away from zero; non-finite values give 0.
qint64 roundedWhole(double value)
{
    // This test has to come first: std::clamp passes a NaN through, and converting a NaN to an
    // integer is undefined.
    if (!std::isfinite(value))
        return 0;
    // The limits lie within qint64 and below 2^53, where a double still holds each whole number
    // exactly, so the conversion is defined for huge input too. 2.5 gives 3 and -2.5 gives -3.
    return qint64(std::round(std::clamp(value, -9.0e15, 9.0e15)));
}

QString capitalizedWords(const QString &text)
{
    // Splitting at single spaces keeps empty pieces, so a double space survives the join. Only the
    // first character of a word changes: "release year" becomes "Release Year", and capitals
    // further in stay as they are.
    QStringList words = text.split(QLatin1Char(' '));
    for (QString &word : words) {
        // Two spaces in a row, or an empty text, produce an empty word that has no character 0 to
        // read.
        if (!word.isEmpty())
            word[0] = word.at(0).toUpper();
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

// Expands the row list from the header into the function definitions. The header expands the same
// list into the declarations, so a text is added or changed in one row there and nowhere here.
TAVRIN_LIBRARY_HEALTH_TEXTS(TAVRIN_COPY_DEFINE)
QString myTagsOffNote()
{
    return QStringLiteral(
        "My Tags are optional and can be turned on in Settings. Right now they don’t count toward your score.");
}

QString pillarTitle(HealthPillar pillar)
{
    switch (pillar) {
    case HealthPillar::foundation:
        return QStringLiteral("Foundation");
    case HealthPillar::organization:
        return QStringLiteral("Organization");
    case HealthPillar::polish:
        return QStringLiteral("Polish");
    }
    // Reached only by a value outside the enumerators. With no default in the switch, compilers
    // that check enum switches can point out a newly added pillar.
    return {};
}

QString pillarSymbol(HealthPillar pillar)
{
    switch (pillar) {
    case HealthPillar::foundation:
        return QStringLiteral("square.stack.3d.up");
    case HealthPillar::organization:
        return QStringLiteral("tag");
    case HealthPillar::polish:
        return QStringLiteral("sparkles");
    }
    return {};
}

QString pillarSubtitle(HealthPillar pillar)
{
    switch (pillar) {
    case HealthPillar::foundation:
        return QStringLiteral("Artist, title, BPM, key, analysis, file");
    case HealthPillar::organization:
        return QStringLiteral("Genre, My Tags, rating, playlists, cues");
    case HealthPillar::polish:
        return QStringLiteral("Artwork, label, year, album, color");
    }
    return {};
}

QString pillarSubtitle(HealthPillar pillar, const HealthReport &report)
{
    // Organization is the one pillar whose subtitle names My Tags, so the others always use the
    // general text.
    if (pillar == HealthPillar::organization && !report.myTagsIncluded)
        return QStringLiteral("Genre, rating, playlists, cues");
    return pillarSubtitle(pillar);
}

QString pillarWeight(HealthPillar pillar)
{
    // Kept apart from the weights themselves so the text never shows a rounding artefact.
    int percent = 0;
    // The three figures add up to 100. They are typed in by hand, so a change to the scoring
    // weights must be repeated here.
    switch (pillar) {
    case HealthPillar::foundation:
        percent = 50;
        break;
    case HealthPillar::organization:
        percent = 35;
        break;
    case HealthPillar::polish:
        percent = 15;
        break;
    }
    return QString::number(percent) + QStringLiteral("% of score");
}

QString levelTitle(HealthLevel level)
{
    switch (level) {
    case HealthLevel::beginner:
        return QStringLiteral("Beginner");
    case HealthLevel::advanced:
        return QStringLiteral("Advanced");
    case HealthLevel::pro:
        return QStringLiteral("Pro");
    }
    return {};
}

QString levelHint(HealthLevel level)
{
    switch (level) {
    case HealthLevel::beginner:
        return QStringLiteral("Start with the biggest gaps, they earn the most points.");
    case HealthLevel::advanced:
        return QStringLiteral("At this level, My Tags and ratings are usually what’s missing.");
    case HealthLevel::pro:
        return QStringLiteral("Only a little left.");
    }
    return {};
}

QString levelHint(HealthLevel level, const HealthReport &report)
{
    // Only the advanced hint mentions My Tags. The other levels read the same with or without
    // them.
    if (level == HealthLevel::advanced && !report.myTagsIncluded)
        return QStringLiteral("At this level, ratings and playlists are usually what’s missing.");
    return levelHint(level);
}

QString metricTitle(const HealthMetric &metric)
{
    switch (metric.kind()) {
    case HealthMetric::Kind::missing: {
        // The case label has already settled the kind, so the result of as() is used without a
        // test. The same holds for the other as() calls in this file.
        const MissingField field = metric.as<HealthMetric::Missing>()->field;
        switch (field) {
        case MissingField::bpm:
            return QStringLiteral("Missing BPM");
        case MissingField::rating:
            return QStringLiteral("No Rating");
        case MissingField::cues:
            return QStringLiteral("No Cues");
        case MissingField::playlist:
            return QStringLiteral("Not in Any Playlist");
        case MissingField::analysis:
            return QStringLiteral("Not Analyzed");
        case MissingField::file:
            return QStringLiteral("Missing File");
        // Fields without wording of their own take it from their label, so a label "release year"
        // would give "No Release Year". A field added later lands here as well and needs a proper
        // label.
        default:
            return QStringLiteral("No ") + capitalizedWords(label(field));
        }
    }
    case HealthMetric::Kind::missingTag:
        // The tag name is inserted as it is stored, without capitalizing: "peak time" gives "No
        // peak time Tag".
        return QStringLiteral("No ") + metric.as<HealthMetric::MissingTag>()->name + QStringLiteral(" Tag");
    case HealthMetric::Kind::noTagsDefined:
        return QStringLiteral("No My Tags Yet");
    case HealthMetric::Kind::untagged:
        return QStringLiteral("Tracks Without My Tags");
    case HealthMetric::Kind::artistInTitle:
        return QStringLiteral("“Artist - Title” in Title Field");
    case HealthMetric::Kind::duplicates:
        return QStringLiteral("Possible Duplicates");
    case HealthMetric::Kind::genreVariants:
        return QStringLiteral("Genre Sprawl");
    }
    return {};
}

QString metricSymbol(const HealthMetric &metric)
{
    switch (metric.kind()) {
    case HealthMetric::Kind::missing:
        return symbolName(metric.as<HealthMetric::Missing>()->field);
    case HealthMetric::Kind::missingTag:
        return QStringLiteral("tag.slash");
    case HealthMetric::Kind::noTagsDefined:
        return QStringLiteral("tag");
    case HealthMetric::Kind::untagged:
        return QStringLiteral("tag.slash");
    case HealthMetric::Kind::artistInTitle:
        return QStringLiteral("textformat.abc.dottedunderline");
    case HealthMetric::Kind::duplicates:
        return QStringLiteral("square.on.square");
    case HealthMetric::Kind::genreVariants:
        return QStringLiteral("arrow.triangle.branch");
    }
    return {};
}

QString hintText(HealthHint hint)
{
    switch (hint) {
    case HealthHint::analyzeInRekordbox:
        return QStringLiteral(
            "Only rekordbox writes BPM, key and analysis: select the tracks there and choose “Analyze Track”.");
    case HealthHint::relocateInRekordbox:
        return QStringLiteral("Relink them in rekordbox via “File → Display All Missing Files”.");
    case HealthHint::setCuesInRekordbox:
        return QStringLiteral("You set cues and loops in rekordbox. Tavrin only shows them.");
    case HealthHint::editInRekordbox:
        return QStringLiteral("Tavrin can’t write this field yet. Keep editing it in rekordbox for now.");
    case HealthHint::energyInComment:
        return QStringLiteral("Tavrin reads energy from the comment (pattern “9A - 6”, e.g. from Mixed In Key).");
    case HealthHint::unifyGenres:
        return QStringLiteral("Same genres, spelled differently. Merge them into one spelling in the genre editor.");
    }
    return {};
}

std::optional<QString> actionTitle(const HealthAction &action)
{
    switch (action.kind()) {
    case HealthAction::Kind::deckFilter:
        return QStringLiteral("Fix Now");
    case HealthAction::Kind::enrich:
        return QStringLiteral("Find Online");
    case HealthAction::Kind::hint:
        return std::nullopt;
    case HealthAction::Kind::openTagManager:
        return QStringLiteral("Create Tags");
    }
    return std::nullopt;
}

QString actionSymbol(const HealthAction &action)
{
    // A hint has a symbol here although actionTitle() gives it no title, so a symbol alone does
    // not mean there is a button.
    switch (action.kind()) {
    case HealthAction::Kind::deckFilter:
        return QStringLiteral("line.3.horizontal.decrease.circle");
    case HealthAction::Kind::enrich:
        return QStringLiteral("globe");
    case HealthAction::Kind::hint:
        return QStringLiteral("info.circle");
    case HealthAction::Kind::openTagManager:
        return QStringLiteral("tag");
    }
    return {};
}

QString findingDetail(const HealthFinding &finding)
{
    // The noun follows the applicable count, not the affected one: 1 of 1 reads "1 of 1 track", 1
    // of 5 reads "1 of 5 tracks".
    return count(finding.affectedCount) + QStringLiteral(" of ") + tracks(finding.applicableCount)
           + QStringLiteral(" · ") + percent(finding.share());
}

QString findingWeight(const HealthFinding &finding)
{
    // Written as a negation so that a NaN takes this branch too. The test below does the same for
    // the lost points.
    if (!(finding.maxPoints > 0))
        return QStringLiteral("Optional, doesn’t count toward the score");
    // The limit matches the rounding that follows: anything under 0.5 would read "Up to 0 more
    // points". From 0.5 up to just below 1.5 the result is 1 point, and 1.5 gives 2.
    if (!(finding.lostPoints >= 0.5))
        return QStringLiteral("Hardly affects the score");
    const qint64 points = roundedWhole(finding.lostPoints);
    if (points == 1)
        return QStringLiteral("Up to 1 more point");
    return QStringLiteral("Up to ") + QString::number(points) + QStringLiteral(" more points");
}

std::optional<QString> findingExplanation(const HealthFinding &finding)
{
    switch (finding.action.kind()) {
    case HealthAction::Kind::hint:
        return hintText(finding.action.as<HealthAction::Hint>()->hint);
    case HealthAction::Kind::openTagManager:
        return QStringLiteral("My Tags let you filter tracks by style, phase and character.");
    case HealthAction::Kind::enrich:
        return QStringLiteral("Tavrin looks up covers and metadata online.");
    case HealthAction::Kind::deckFilter:
        // Among the deck filters only duplicates need explaining. The 2 seconds are fixed text,
        // while duplicateGroups() receives its tolerance from the caller, so the two must be
        // changed together.
        if (finding.metric.kind() == HealthMetric::Kind::duplicates)
            return QStringLiteral(
                "Same artist and title, length within ±2 s. Check them in the deck and remove the extras.");
        return std::nullopt;
    }
    return std::nullopt;
}

QString checksPassed(const HealthPillarScore &score)
{
    return QString::number(score.checksPassed) + QStringLiteral(" of ") + QString::number(score.checksTotal)
           + QStringLiteral(" checks passed");
}

QString variantSpellings(const GenreVariantGroup &group)
{
    QStringList pieces;
    // Spellings appear in the order the group holds them; genreVariantGroups() puts the one with
    // the most tracks first.
    for (const GenreVariantGroup::Spelling &spelling : group.spellings)
        pieces.append(spelling.text + QStringLiteral(" (") + count(spelling.count) + QStringLiteral(")"));
    return pieces.join(QStringLiteral(" · "));
}

QString count(qint64 number)
{
    // Built once on first use and then shared; naming the locale keeps the user's settings out of
    // the result.
    static const QLocale enUS(QLocale::English, QLocale::UnitedStates);
    return enUS.toString(number);
}

QString tracks(qint64 number)
{
    if (number == 1)
        return QStringLiteral("1 track");
    return count(number) + QStringLiteral(" tracks");
}

QString tracksAnalyzed(qint64 number)
{
    return tracks(number) + QStringLiteral(" analyzed");
}

QString percent(double share)
{
    const double value = share * 100;
    // Without this case a small share such as 0.004 would round to "0%" and look like no tracks at
    // all. Exactly 0 still reads "0%". There is no counterpart at the top: 0.996 reads "100%". A
    // NaN fails both comparisons and ends as "0%".
    if (value > 0 && value < 1)
        return QStringLiteral("<1%");
    return QString::number(roundedWhole(value)) + QStringLiteral("%");
}

} // namespace LibraryHealthCopy
