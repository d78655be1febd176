/*
 * Words the setup assistant: step titles, button texts, lead paragraphs and messages built from
 * counts, names or a health report. Functions taking an enum choose a fixed text, while the others
 * assemble sentences, with plural(), joined() and isBlank() as shared helpers. Numbers and shares
 * from the health report are formatted by LibraryHealthCopy. Nothing changes between calls; the
 * table of welcome cards is built once on first use.
 */
#include "OnboardingCopy.h"

#include "health/LibraryHealthCopy.h"

namespace OnboardingCopy {

namespace {

// The number is put directly before many, so many must begin with a space, while one is a complete
// text with its own number. Zero takes the plural: "0 changes are in the Change List."
QString plural(int count, const QString &one, const QString &many)
{
    return count == 1 ? one : QString::number(count) + many;
}

QString joined(const QList<QString> &names)
{
    return names.join(QStringLiteral(", "));
}

// Blank means empty after trimming spaces and tabs; line breaks count.
bool isBlank(const QString &text)
{
    // An empty text is blank as well, since all_of holds for an empty range.
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
}

} // namespace

QString windowTitle()
{
    return QStringLiteral("Setup Assistant");
}

QString title(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::welcome:
        return QStringLiteral("How Tavrin Works");
    case OnboardingStep::analysis:
        return QStringLiteral("Analysis");
    case OnboardingStep::library:
        return QStringLiteral("Your Library");
    case OnboardingStep::tags:
        return QStringLiteral("Set Up My Tags");
    case OnboardingStep::practices:
        return QStringLiteral("Best Practices");
    }
    // Reached only by a value outside the enum's listed cases. Without a default label, a compiler
    // that checks enum switches can point out a step added later.
    return {};
}

// The total comes from the list of steps and follows it when a step is added. The current number
// is the step's raw value, used without an offset.
QString progress(OnboardingStep step)
{
    return QStringLiteral("Step ") + QString::number(rawValue(step)) + QStringLiteral(" of ")
           + QString::number(allOnboardingSteps().size());
}

// Defines the constant texts that are kept as rows in one macro list.
TAVRIN_ONBOARDING_TEXTS(TAVRIN_COPY_DEFINE)
QString next()
{
    return QStringLiteral("Next");
}
QString finish()
{
    return QStringLiteral("Let’s Go");
}

// The title follows the work the tag step has to do; no work gives no title, which a caller must
// handle. The count matters only for confirmTags, where 0 still yields a text, "Nothing Selected".
std::optional<QString> primaryTitle(const OnboardingPlanner::TagStepWork &work)
{
    using Case = OnboardingPlanner::TagStepWork::Case;
    switch (work.kase) {
    case Case::confirmTags:
        return confirm(work.count);
    case Case::disableMyTags:
        return noMyTagsConfirm();
    case Case::enableMyTags:
        return myTagsReenable();
    case Case::none:
        break;
    }
    return std::nullopt;
}

QString confirm(int count)
{
    if (count == 0)
        return QStringLiteral("Nothing Selected");
    if (count == 1)
        return QStringLiteral("Queue 1 Change");
    return QStringLiteral("Queue ") + QString::number(count) + QStringLiteral(" Changes");
}

// Noun and verb both change with the count: "1 selected change isn’t", but "3 selected changes
// aren’t". The rest of the sentence is shared.
QString leaveForTagManagerMessage(int count)
{
    const QString head = count == 1 ? QStringLiteral("1 selected change isn’t")
                                    : QString::number(count) + QStringLiteral(" selected changes aren’t");
    return head + QStringLiteral(" queued yet. The assistant closes when the tag manager opens.");
}

// Returns a reference that stays valid for the rest of the program.
const QList<WelcomeCard> &welcomeCards()
{
    static const QList<WelcomeCard> cards{
        {QStringLiteral("eye"), QStringLiteral("Read Only First"),
         QStringLiteral("Tavrin works on a copy of your library. rekordbox stays unchanged.")},
        {QStringLiteral("list.bullet.clipboard"), QStringLiteral("Collect Changes"),
         QStringLiteral("Tags, ratings and genres go into the Change List. Check them in Review.")},
        {QStringLiteral("arrow.uturn.backward.circle"), QStringLiteral("Apply with Backup"),
         QStringLiteral("Only while rekordbox is closed. Backup first, and every apply can be undone.")},
    };
    return cards;
}

// Singular or plural is decided on the raw number, not on the formatted text. Zero takes "Tracks".
QString analysisDone(const HealthReport &report)
{
    return LibraryHealthCopy::count(report.trackCount) + QLatin1Char(' ')
           + (report.trackCount == 1 ? QStringLiteral("Track") : QStringLiteral("Tracks"))
           + QStringLiteral(" Analyzed");
}

// Counts only findings that carry points. A report with two findings worth 0 points therefore
// reads "No findings.", and one scored finding beside them reads "1 finding across three areas."
QString analysisDoneDetail(const HealthReport &report)
{
    const int scored = int(std::count_if(report.findings.cbegin(), report.findings.cend(),
                                         [](const HealthFinding &f) { return f.maxPoints > 0; }));
    if (scored == 0)
        return QStringLiteral("No findings.");
    return plural(scored, QStringLiteral("1 finding across three areas."),
                  QStringLiteral(" findings across three areas."));
}

QString libraryLead(HealthLevel level)
{
    switch (level) {
    case HealthLevel::beginner:
        return QStringLiteral("Start with the first item, it earns the most points. A lot of the rest you’ll fix along "
                              "the way while tagging.");
    case HealthLevel::advanced:
        return QStringLiteral("These three items make the biggest difference for you right now.");
    case HealthLevel::pro:
        return QStringLiteral("Only a little left. These three items make the biggest difference.");
    }
    return {};
}

// Joins three facts with middle dots: the number of affected tracks, their share and the weight of
// the finding. For 30 affected of 200 applicable tracks the share passed on is 0.15.
QString leverDetail(const HealthFinding &finding)
{
    const QString tracks = finding.affectedCount == 1
                               ? QStringLiteral("1 track")
                               : LibraryHealthCopy::count(finding.affectedCount) + QStringLiteral(" tracks");
    // The same formula as shareOf() in BestPracticesCopy.cpp, which is local to that file. Both
    // must change together, or the guide and the assistant would show different shares for one
    // finding. An applicable count below 1 gives 0 and avoids dividing by zero.
    const double share =
        finding.applicableCount < 1 ? 0.0 : double(finding.affectedCount) / double(finding.applicableCount);
    return tracks + QStringLiteral(" · ") + LibraryHealthCopy::percent(share) + QStringLiteral(" · ")
           + LibraryHealthCopy::findingWeight(finding);
}

QString tagsLead(OnboardingSituation situation)
{
    switch (situation) {
    case OnboardingSituation::noCategories:
        return QStringLiteral(
            "Your library has no My Tag categories yet. rekordbox creates the four categories as soon "
            "as you open the My Tag window there once. Then reload the library.");
    case OnboardingSituation::noTags:
        return QStringLiteral("You don’t have any My Tags yet. Pick a template. Tavrin uses exactly the four "
                              "categories rekordbox provides. You can deselect or rename every suggestion.");
    case OnboardingSituation::defaultNames:
        return QStringLiteral(
            "Some categories still have the rekordbox default names. Tavrin can rename and fill them, "
            "but only where you agree. Existing tags stay as they are unless you rename them "
            "yourself.");
    case OnboardingSituation::established:
        return QStringLiteral("You already have your own structure. It stays as it is: Tavrin doesn’t overwrite or "
                              "delete anything. You can fill gaps and rename existing tags.");
    }
    return {};
}

// At most three lines, always in this order; a kind of gap without names is left out, so no gaps
// at all give an empty list.
QList<QString> gapLines(const OnboardingPlanner::Gaps &gaps)
{
    QList<QString> lines;
    if (!gaps.emptyCategories.isEmpty())
        lines.append(QStringLiteral("No tags yet: ") + joined(gaps.emptyCategories));
    if (!gaps.defaultNamed.isEmpty())
        lines.append(QStringLiteral("Still using rekordbox default names: ") + joined(gaps.defaultNamed));
    if (!gaps.missingRoles.isEmpty())
        lines.append(QStringLiteral("Not covered from the recommendation: ") + joined(gaps.missingRoles));
    return lines;
}

QString unplaced(const QList<QString> &names)
{
    return QStringLiteral("No free category for ") + joined(names)
           + QStringLiteral(". rekordbox has exactly four, and Tavrin doesn’t create new ones or rename ones in use.");
}

QString applied(int count)
{
    return plural(count, QStringLiteral("1 change is in the Change List."),
                  QStringLiteral(" changes are in the Change List."));
}

// title(), subtitle() and systemImage() each switch over the same templates. A template added to
// the enum needs a case in all three, otherwise the one left out returns an empty text.
QString title(OnboardingTemplate value)
{
    switch (value) {
    case OnboardingTemplate::recommended:
        return QStringLiteral("Tavrin Recommended");
    case OnboardingTemplate::minimal:
        return QStringLiteral("Minimal");
    case OnboardingTemplate::custom:
        return QStringLiteral("Custom");
    case OnboardingTemplate::noMyTags:
        return QStringLiteral("I Don’t Use My Tags");
    }
    return {};
}

QString subtitle(OnboardingTemplate value)
{
    switch (value) {
    case OnboardingTemplate::recommended:
        return QStringLiteral("STYLE, PHASE, CHARACTER, STATUS");
    case OnboardingTemplate::minimal:
        return QStringLiteral("Only STYLE and PHASE");
    case OnboardingTemplate::custom:
        return QStringLiteral("Start empty, create your own");
    case OnboardingTemplate::noMyTags:
        return QStringLiteral("Hide them, turn on anytime");
    }
    return {};
}

QString systemImage(OnboardingTemplate value)
{
    switch (value) {
    case OnboardingTemplate::recommended:
        return QStringLiteral("square.grid.2x2");
    case OnboardingTemplate::minimal:
        return QStringLiteral("rectangle.split.2x1");
    case OnboardingTemplate::custom:
        return QStringLiteral("pencil.and.list.clipboard");
    case OnboardingTemplate::noMyTags:
        return QStringLiteral("tag.slash");
    }
    return {};
}

// Also the primary title when the tag step's work is to turn My Tags off; myTagsReenable() is its
// counterpart for turning them on.
QString noMyTagsConfirm()
{
    return QStringLiteral("Continue Without My Tags");
}
QString myTagsReenable()
{
    return QStringLiteral("Use My Tags Again");
}

// Shows an arrow only for a real rename: "Genre" with the target "STYLE" reads "Genre → STYLE".
// Without a target, or with one that differs only in case, the current name stands alone in
// capitals, so "Style" with the target "STYLE" reads "STYLE".
QString groupTitle(const QString &current, const std::optional<QString> &target)
{
    // The placeholder is for display only; the comparison below uses the current name itself. A
    // blank name with a target reads "(unnamed) → STYLE", without one "(UNNAMED)".
    const QString label = isBlank(current) ? QStringLiteral("(unnamed)") : current;
    if (!target || target->toLower() == current.toLower())
        return label.toUpper();
    return label + QStringLiteral(" → ") + *target;
}

QString consent(const QString &renameFrom, const QString &to)
{
    // A blank name is replaced by a description and left without quotation marks, so that it
    // cannot be taken for the category's actual name.
    const QString old = isBlank(renameFrom) ? QStringLiteral("unnamed category")
                                            : QStringLiteral("“") + renameFrom + QStringLiteral("”");
    return QStringLiteral("Rename ") + old + QStringLiteral(" to “") + to + QStringLiteral("”");
}

QString suggestedTags()
{
    return QStringLiteral("Suggestions");
}
QString ownTags()
{
    return QStringLiteral("Your Tags");
}
QString existingTagHelp()
{
    return QStringLiteral("Double-click to rename");
}

QString renamedTagHelp(const QString &from)
{
    return QStringLiteral("Was “") + from + QStringLiteral("”. Double-click to change");
}

// Puts the new name first, so it is the first thing a screen reader speaks.
QString renamedTagAccessibility(const QString &newName, const QString &oldName)
{
    return newName + QStringLiteral(", renamed from ") + oldName;
}

QString removeCustomTag(const QString &name)
{
    return QStringLiteral("Remove “") + name + QStringLiteral("”");
}

QString untouched()
{
    return QStringLiteral("stays unchanged");
}
QString noSuggestions()
{
    return QStringLiteral("No suggestions. You can add your own tags below.");
}

// The limit is read from TagLibraryRules, so the message follows when that constant changes.
QString droppedForLimit(const QList<QString> &names)
{
    return QStringLiteral("Doesn’t fit anymore (max ") + QString::number(TagLibraryRules::maxTagsPerCategory)
           + QStringLiteral(" tags per category): ") + joined(names);
}

QString alreadyPresent(const QList<QString> &names)
{
    return QStringLiteral("Already there: ") + joined(names);
}

QString addCustomTag()
{
    return QStringLiteral("Custom Tag");
}

} // namespace OnboardingCopy
