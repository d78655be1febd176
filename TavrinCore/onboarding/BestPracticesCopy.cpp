/*
 * Supplies the wording of the best-practices guide and turns a health report into a verdict for a
 * rule. The constant table from sections() gives each item a Check; status() hands that Check to
 * findings(), which picks out the findings that concern the rule, and reduces them to one Status
 * for statusText() to word. text() swaps in other wording when the report leaves My Tags out, and
 * personalLine() sums up the report's top recommendations. Apart from that table, built on first
 * use, nothing is kept between calls.
 */
#include "BestPracticesCopy.h"

#include "health/LibraryHealthCopy.h"

namespace BestPracticesCopy {

namespace {

// A report over zero tracks counts as no report, so an empty library gets no verdict instead of
// being praised for having no gaps.
bool isUsable(const std::optional<HealthReport> &report)
{
    return report && report->trackCount != 0;
}

// Affected tracks as a fraction of those the finding can apply to: 30 of 200 gives 0.15. An
// applicable count below 1 gives 0, which keeps the division from ever seeing a zero.
double shareOf(const HealthFinding &finding)
{
    return finding.applicableCount < 1 ? 0.0 : double(finding.affectedCount) / double(finding.applicableCount);
}

// Each name has to read well after "Mostly missing for you: " in personalLine(), so problems are
// worded as what is lacking: titles that contain the artist become "clean titles".
QString summaryName(const HealthMetric &metric)
{
    switch (metric.kind()) {
    case HealthMetric::Kind::missing: {
        const MissingField field = metric.as<HealthMetric::Missing>()->field;
        if (field == MissingField::playlist)
            return QStringLiteral("Playlist assignment");
        if (field == MissingField::file)
            return QStringLiteral("the file");
        return label(field);
    }
    case HealthMetric::Kind::missingTag:
        return metric.as<HealthMetric::MissingTag>()->name + QStringLiteral(" tag");
    case HealthMetric::Kind::noTagsDefined:
    case HealthMetric::Kind::untagged:
        return QStringLiteral("My Tags");
    case HealthMetric::Kind::artistInTitle:
        return QStringLiteral("clean titles");
    case HealthMetric::Kind::duplicates:
        return QStringLiteral("duplicate cleanup");
    case HealthMetric::Kind::genreVariants:
        return QStringLiteral("consistent genres");
    }
    return {};
}

// False for a metric of another kind: the pointer is tested before its field is read.
bool isMissingOf(const HealthMetric &metric, const QList<MissingField> &fields)
{
    const auto *missing = metric.as<HealthMetric::Missing>();
    return missing && fields.contains(missing->field);
}

} // namespace

// Expands the same list of rows the header declares its functions from, so a new constant text
// needs only a row there.
TAVRIN_BEST_PRACTICES_TEXTS(TAVRIN_COPY_DEFINE)

QString myTagsOptionalText()
{
    return QStringLiteral("Optional, can be turned on in Settings. You turned My Tags off, so they don’t count toward "
                          "your score.");
}

// The reference stays valid for the rest of the program, so callers need not copy the table.
// text() recognises the playlist rule by its field list, exactly {playlist}; changing that list
// here means changing the comparison there too.
const QList<Section> &sections()
{
    using F = MissingField;
    static const QList<Section> table{
        {QStringLiteral("required"),
         QStringLiteral("Required Fields"),
         QStringLiteral("square.stack.3d.up"),
         {
             {QStringLiteral("Artist and Title Kept Apart"),
              QStringLiteral("No “Artist - Title” in the title field, otherwise neither search nor the CDJ finds the "
                             "track."),
              Check::artistInTitle()},
             {QStringLiteral("BPM and Key"),
              QStringLiteral("These come from the rekordbox analysis: always analyze new tracks there first."),
              Check::fields({F::bpm, F::key, F::analysis})},
             {QStringLiteral("Artist Filled In"),
              QStringLiteral("Without an artist there’s no duplicate detection and no useful sorting."),
              Check::fields({F::artist, F::title})},
         }},
        {QStringLiteral("organization"),
         QStringLiteral("Organization"),
         QStringLiteral("tag"),
         {
             {QStringLiteral("Consistent Genres"),
              QStringLiteral("One spelling per genre: “Afro House”, not also “Afro-House”."), Check::genre()},
             {QStringLiteral("My Tags in Four Categories"),
              QStringLiteral("One tag = one question you ask yourself while playing: Which style? Which phase of the "
                             "night? Which character? Tested yet?"),
              Check::myTags()},
             {QStringLiteral("Rating"),
              QStringLiteral("Stars for “how much do I like playing this”, not for quality. 5 = always works."),
              Check::fields({F::rating})},
             {QStringLiteral("Energy (optional)"),
              QStringLiteral("One fixed convention is enough, e.g. the Mixed In Key comment “9A - 6”. Tavrin reads it "
                             "too."),
              Check::fields({F::energy})},
         }},
        {QStringLiteral("polish"),
         QStringLiteral("Polish"),
         QStringLiteral("sparkles"),
         {
             {QStringLiteral("Artwork"),
              QStringLiteral("On the CDJ you spot a cover faster than text. Tavrin finds missing ones online."),
              Check::fields({F::artwork})},
             {QStringLiteral("Label and Year"),
              QStringLiteral("Helps when digging (“everything from this label”) and for classics sets."),
              Check::fields({F::label, F::year})},
         }},
        {QStringLiteral("workflow"),
         QStringLiteral("Workflow"),
         QStringLiteral("arrow.triangle.turn.up.right.diamond"),
         {
             {QStringLiteral("Analyze, Then Tag, Then Playlists"),
              QStringLiteral("In this order: rekordbox analysis → tag in Tavrin → build playlists from tags."),
              Check::fields({F::playlist})},
             {QStringLiteral("Tag New Tracks Right Away"),
              QStringLiteral("Ten tracks right after buying take two minutes. Catching up on a thousand takes weeks."),
              Check::none()},
         }},
    };
    return table;
}

// Returns copies in the order of the report. The check's case decides which metrics count, and
// fieldList is read only for the fields case.
QList<HealthFinding> findings(const Check &check, const HealthReport &report)
{
    QList<HealthFinding> matching;
    for (const HealthFinding &finding : report.findings) {
        const HealthMetric &metric = finding.metric;
        // Stays false for Case::none, so such a check matches nothing.
        bool judges = false;
        switch (check.kase) {
        // Tags that are missing and a library without any tags judge this rule; findings of kind
        // untagged do not.
        case Check::Case::myTags:
            judges =
                metric.kind() == HealthMetric::Kind::missingTag || metric.kind() == HealthMetric::Kind::noTagsDefined;
            break;
        case Check::Case::artistInTitle:
            judges = metric.kind() == HealthMetric::Kind::artistInTitle;
            break;
        // Two kinds of finding feed this one rule: tracks without a genre and genres spelled in
        // several ways.
        case Check::Case::genre:
            judges = isMissingOf(metric, {MissingField::genre}) || metric.kind() == HealthMetric::Kind::genreVariants;
            break;
        case Check::Case::fields:
            judges = isMissingOf(metric, check.fieldList);
            break;
        case Check::Case::none:
            break;
        }
        if (judges)
            matching.append(finding);
    }
    return matching;
}

// The order of the tests matters: first whether a verdict is possible at all, then whether the
// rule counts, and only then how large the gap is.
Status status(const Check &check, const std::optional<HealthReport> &report)
{
    // Must come first, since the lines below dereference the report.
    if (!isUsable(report) || check.kase == Check::Case::none)
        return Status::unknown();
    if (check.kase == Check::Case::myTags && !report->myTagsIncluded)
        return Status::optional();
    const QList<HealthFinding> matching = findings(check, *report);
    const bool anyScored =
        std::any_of(matching.cbegin(), matching.cend(), [](const HealthFinding &f) { return f.maxPoints > 0; });
    // Findings that carry no points do not touch the score, so a rule with only such findings is
    // optional. No findings at all is a different case: it falls through with a share of 0 and
    // ends as good.
    if (!matching.isEmpty() && !anyScored)
        return Status::optional();
    // The worst scored finding decides, not the sum. With BPM missing on 12 of 100 tracks and the
    // key on 3 of 100, the result is gap(0.12). A finding without points is passed over even when
    // its share is larger.
    double largest = 0;
    for (const HealthFinding &finding : matching) {
        if (finding.maxPoints > 0)
            largest = std::max(largest, shareOf(finding));
    }
    // A share of exactly 0.05 is already a gap.
    return largest >= gapThreshold ? Status::gap(largest) : Status::good();
}

// Returns itemText unchanged unless a report exists that leaves My Tags out; then the My Tags rule
// and the playlist rule get wording that does not ask for tags.
QString text(const QString &itemText, const Check &check, const std::optional<HealthReport> &report)
{
    // Asks only whether there is a report, not whether it covers any tracks, so the other wording
    // also applies to an empty library.
    if (!report || report->myTagsIncluded)
        return itemText;
    if (check.kase == Check::Case::myTags)
        return myTagsOptionalText();
    // The whole list is compared, so a check that names playlist along with another field keeps
    // its own text.
    if (check.kase == Check::Case::fields && check.fieldList == QList<MissingField>{MissingField::playlist})
        return QStringLiteral("In this order: rekordbox analysis → rate and clean up metadata in Tavrin → build "
                              "playlists.");
    return itemText;
}

// Gives nothing without a usable report, a word of praise when no recommendation reaches the
// threshold, and otherwise the names and shares in the report's order.
std::optional<QString> personalLine(const std::optional<HealthReport> &report)
{
    if (!isUsable(report))
        return std::nullopt;
    QList<QString> entries;
    for (const HealthFinding &finding : report->topRecommendations) {
        // The same limit as in status(): 3 of 100 affected tracks are left out, 5 of 100 are
        // listed.
        if (finding.applicableCount < 1 || shareOf(finding) < gapThreshold)
            continue;
        entries.append(summaryName(finding.metric) + QStringLiteral(" (") + LibraryHealthCopy::percent(shareOf(finding))
                       + QStringLiteral(")"));
    }
    if (entries.isEmpty())
        return QStringLiteral("You’ve already got the most important things covered.");
    return QStringLiteral("Mostly missing for you: ") + entries.join(QStringLiteral(", ")) + QStringLiteral(".");
}

// Unknown yields no text at all, which lets a caller tell "no verdict" from "good". Only a gap
// reads the share.
std::optional<QString> statusText(const Status &status)
{
    switch (status.kase) {
    case Status::Case::unknown:
        return std::nullopt;
    case Status::Case::good:
        return QStringLiteral("good");
    case Status::Case::optional:
        return QStringLiteral("optional");
    case Status::Case::gap:
        return QStringLiteral("open for ") + LibraryHealthCopy::percent(status.share);
    }
    return std::nullopt;
}

// Covers both members that operator== compares, so equal checks hash alike. Item and Section build
// on this hash, so a member added to one of these types belongs in its hash as well.
size_t qHash(const Check &check, size_t seed) noexcept
{
    return qHashMulti(seed, static_cast<int>(check.kase), check.fieldList);
}

size_t qHash(const Item &item, size_t seed) noexcept
{
    return qHashMulti(seed, item.title, item.text, item.check);
}

size_t qHash(const Section &section, size_t seed) noexcept
{
    return qHashMulti(seed, section.id, section.title, section.systemImage, section.items);
}

} // namespace BestPracticesCopy
