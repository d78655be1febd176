/*
 * Declares the wording functions of the setup assistant and a macro table of its constant texts.
 * Texts without variable parts are mostly rows of the table, which is expanded once into
 * declarations; texts that depend on a count, a step, a template, names or a health report are
 * declared by hand around it. Table rows and hand-written functions share one namespace, so
 * callers reach both in the same way and a new row must not reuse a name declared below. The
 * functions hand back finished QStrings, lists of them or an optional, and take their input as
 * arguments.
 */
#pragma once

#include "CopyTable.h"
#include "OnboardingPlanner.h"
#include "OnboardingSituation.h"
#include "OnboardingStep.h"
#include "OnboardingTemplate.h"
#include "health/HealthFinding.h"
#include "health/HealthLevel.h"
#include "health/HealthReport.h"

#include <QList>
#include <QString>
#include <optional>

// Every text and symbol name of the setup assistant. Counts are plain digits
// unless a function says grouped; singular only for exactly 1.
namespace OnboardingCopy {

// Plain value for one card. systemImage holds a symbol name, not text to display, so it must not
// be put on screen as a string.
struct WelcomeCard {
    QString systemImage;
    QString title;
    QString text;
    // Compares all three fields; a field added later joins the comparison without further work.
    bool operator==(const WelcomeCard &) const = default;
};

// Frame.
[[nodiscard]] QString windowTitle();
// Overloaded with the template version further down: the type of the argument decides which title
// is returned.
[[nodiscard]] QString title(OnboardingStep step);
[[nodiscard]] QString progress(OnboardingStep step);
// The setup assistant's constant texts, one row each: OnboardingCopy::back() in C++,
// OnboardingCopy.back in the views.
#define TAVRIN_ONBOARDING_TEXTS(X)                                                                                     \
    X(back, "Back")                                                                                                    \
    X(skipStep, "Skip")                                                                                                \
    X(skipAll, "Close Assistant")                                                                                      \
    X(welcomeLead, "Tavrin reads your rekordbox library and collects every edit in its own Change List first. "        \
                   "The rekordbox database is only touched when you choose “Apply”. Before that, Tavrin always "   \
                   "makes a backup, and every apply can be undone.")                                                   \
    X(analysisRunning, "Analyzing Library…")                                                                           \
    X(analysisRunningDetail, "Required fields, organization and polish. The analysis runs locally on your computer.")  \
    X(analysisNoLibrary, "No Library Loaded Yet")                                                                      \
    X(analysisNoLibraryDetail,                                                                                         \
      "The analysis shows up once Tavrin has loaded your rekordbox library. You can reopen the "                       \
      "assistant later from the Help menu.")                                                                           \
    X(libraryLeversTitle, "Your Three Biggest Gaps")                                                                   \
    X(libraryNoLevers, "No gaps. Nothing to do here.")                                                                 \
    X(libraryFootnote, "You’ll find every finding with “Fix Now” anytime under Library → Library Health.")             \
    X(leaveForTagManagerTitle, "Queue Your Selection First?")                                                          \
    X(leaveForTagManagerConfirm, "Queue and Continue")                                                                 \
    X(leaveForTagManagerDiscard, "Discard")                                                                            \
    X(leaveForTagManagerCancel, "Cancel")                                                                              \
    X(addCustomTagPlaceholder, "Custom tag…")                                                                          \
    X(addCustomTagButton, "Add")                                                                                       \
    X(manageTagsLinkAction, "Manage My Tags")                                                                          \
    X(manageTagsLinkAccessibility, "Manage My Tags to delete or reorder tags")                                         \
    X(journalHint, "Confirming doesn’t write anything to rekordbox: the changes go into the Change List (Review "    \
                   "tab) and only reach the database when you apply. New tags work in the deck right away.")           \
    X(renameTag, "Rename")                                                                                             \
    X(discardTagRename, "Discard Rename")                                                                              \
    X(existingTags, "Existing")                                                                                        \
    X(noGaps, "All four roles of the recommendation are covered.")                                                     \
    X(styleHint, "STYLE suggestions come from the most common genres in your library.")                                \
    X(noMyTagsTitle, "Tavrin Without My Tags")                                                                         \
    X(noMyTagsText, "My Tags disappear from cards, filters, suggestions and the Library Health score. Your score "     \
                    "won’t drop because of it. Tavrin deletes nothing: existing tags in rekordbox and pending "      \
                    "changes stay untouched.")                                                                         \
    X(noMyTagsReversible, "Turn them back on anytime in Settings (General → Use My Tags).")                            \
    X(noMyTagsDone, "My Tags are off.")                                                                                \
    X(myTagsOffHint, "My Tags are currently off. If you confirm a template, Tavrin turns them back on.")               \
    X(customHint, "In the tag manager you can freely name categories and create tags. Open it anytime via "            \
                  "Library → Manage My Tags.")                                                                         \
    X(openTagManager, "Open Tag Manager")                                                                              \
    X(manageTagsLinkLead, "Delete or reorder tags:")
// Passes each row's name and text to TAVRIN_COPY_DECLARE, so X(back, "Back") becomes
// TAVRIN_COPY_DECLARE(back, "Back"). No semicolon separates the rows, so that macro has to end its
// own declarations. The table is a single logical line: every row but the last needs its trailing
// backslash, or the table ends early. Neighbouring literals are joined without a gap, so the space
// between two words must stand inside one of the pieces.
TAVRIN_ONBOARDING_TEXTS(TAVRIN_COPY_DECLARE)
[[nodiscard]] QString next();
// Takes no argument but has no row in the table either; its wording is found at its definition.
[[nodiscard]] QString finish();
// The optional lets a caller tell "no title for this work" from a title; test it before reading
// the value.
[[nodiscard]] std::optional<QString> primaryTitle(const OnboardingPlanner::TagStepWork &work);
[[nodiscard]] QString confirm(int count);
[[nodiscard]] QString leaveForTagManagerMessage(int count);

// Welcome.
[[nodiscard]] const QList<WelcomeCard> &welcomeCards();

// Analysis.
[[nodiscard]] QString analysisDone(const HealthReport &report);
// Takes the whole report, as the headline function does. Pass both the same report, or headline
// and detail may describe different analyses.
[[nodiscard]] QString analysisDoneDetail(const HealthReport &report);

// Library: the three biggest gaps.
[[nodiscard]] QString libraryLead(HealthLevel level);
// Works on a single finding, so a view showing several gaps calls it once for each, while the lead
// above depends on the overall level alone.
[[nodiscard]] QString leverDetail(const HealthFinding &finding);

// Tags: situation, gaps and plan section.
[[nodiscard]] QString tagsLead(OnboardingSituation situation);
// Returns separate lines rather than one joined text, so the view decides how to lay them out. The
// sentence for full coverage is the table's noGaps row.
[[nodiscard]] QList<QString> gapLines(const OnboardingPlanner::Gaps &gaps);
[[nodiscard]] QString unplaced(const QList<QString> &names);
[[nodiscard]] QString applied(int count);

// Tags: templates and working without My Tags.
[[nodiscard]] QString title(OnboardingTemplate value);
[[nodiscard]] QString subtitle(OnboardingTemplate value);
// Yields a symbol name, unlike the two functions before it, which yield readable text for the same
// template.
[[nodiscard]] QString systemImage(OnboardingTemplate value);
[[nodiscard]] QString noMyTagsConfirm();
[[nodiscard]] QString myTagsReenable();

// Tags: category groups and their chips.
[[nodiscard]] QString groupTitle(const QString &current, const std::optional<QString> &target);
// The old name comes first and the new one second. Both are strings, so swapped arguments compile
// and only show up as a wrong sentence.
[[nodiscard]] QString consent(const QString &renameFrom, const QString &to);
[[nodiscard]] QString suggestedTags();
[[nodiscard]] QString ownTags();
[[nodiscard]] QString existingTagHelp();
[[nodiscard]] QString renamedTagHelp(const QString &from);
// Here the new name comes first, the reverse of consent(). For a tag going from "House" to "Deep
// House", pass "Deep House" and then "House".
[[nodiscard]] QString renamedTagAccessibility(const QString &newName, const QString &oldName);
[[nodiscard]] QString removeCustomTag(const QString &name);
[[nodiscard]] QString untouched();
[[nodiscard]] QString noSuggestions();
// Takes the whole list and returns one text, so call it once per group, not once per name.
// OnboardingPlan::Group keeps a list of the same name and type.
[[nodiscard]] QString droppedForLimit(const QList<QString> &names);
// OnboardingPlan::Group keeps its alreadyPresent names as proposed, so names from there may differ
// in form from the cleaned ones used in the checks.
[[nodiscard]] QString alreadyPresent(const QList<QString> &names);

// Tags: own tags and the tag manager.
[[nodiscard]] QString addCustomTag();

} // namespace OnboardingCopy
