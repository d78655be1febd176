#pragma once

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

struct WelcomeCard {
    QString systemImage;
    QString title;
    QString text;
    bool operator==(const WelcomeCard &) const = default;
};

// Frame.
[[nodiscard]] QString windowTitle();
[[nodiscard]] QString title(OnboardingStep step);
[[nodiscard]] QString progress(OnboardingStep step);
[[nodiscard]] QString skipStep();
[[nodiscard]] QString skipAll();
[[nodiscard]] QString back();
[[nodiscard]] QString next();
[[nodiscard]] QString finish();
[[nodiscard]] std::optional<QString> primaryTitle(const OnboardingPlanner::TagStepWork &work);
[[nodiscard]] QString confirm(int count);
[[nodiscard]] QString leaveForTagManagerTitle();
[[nodiscard]] QString leaveForTagManagerMessage(int count);
[[nodiscard]] QString leaveForTagManagerConfirm();
[[nodiscard]] QString leaveForTagManagerDiscard();
[[nodiscard]] QString leaveForTagManagerCancel();

// Welcome.
[[nodiscard]] QString welcomeLead();
[[nodiscard]] const QList<WelcomeCard> &welcomeCards();

// Analysis.
[[nodiscard]] QString analysisRunning();
[[nodiscard]] QString analysisRunningDetail();
[[nodiscard]] QString analysisDone(const HealthReport &report);
[[nodiscard]] QString analysisDoneDetail(const HealthReport &report);
[[nodiscard]] QString analysisNoLibrary();
[[nodiscard]] QString analysisNoLibraryDetail();

// Library: the three biggest gaps.
[[nodiscard]] QString libraryLeversTitle();
[[nodiscard]] QString libraryLead(HealthLevel level);
[[nodiscard]] QString leverDetail(const HealthFinding &finding);
[[nodiscard]] QString libraryNoLevers();
[[nodiscard]] QString libraryFootnote();

// Tags: situation, gaps and plan section.
[[nodiscard]] QString tagsLead(OnboardingSituation situation);
[[nodiscard]] QList<QString> gapLines(const OnboardingPlanner::Gaps &gaps);
[[nodiscard]] QString noGaps();
[[nodiscard]] QString styleHint();
[[nodiscard]] QString manageTagsLinkAccessibility();
[[nodiscard]] QString unplaced(const QList<QString> &names);
[[nodiscard]] QString applied(int count);
[[nodiscard]] QString journalHint();

// Tags: templates and working without My Tags.
[[nodiscard]] QString title(OnboardingTemplate value);
[[nodiscard]] QString subtitle(OnboardingTemplate value);
[[nodiscard]] QString systemImage(OnboardingTemplate value);
[[nodiscard]] QString myTagsOffHint();
[[nodiscard]] QString noMyTagsTitle();
[[nodiscard]] QString noMyTagsText();
[[nodiscard]] QString noMyTagsReversible();
[[nodiscard]] QString noMyTagsDone();
[[nodiscard]] QString noMyTagsConfirm();
[[nodiscard]] QString myTagsReenable();
[[nodiscard]] QString customHint();
[[nodiscard]] QString openTagManager();

// Tags: category groups and their chips.
[[nodiscard]] QString groupTitle(const QString &current, const std::optional<QString> &target);
[[nodiscard]] QString consent(const QString &renameFrom, const QString &to);
[[nodiscard]] QString existingTags();
[[nodiscard]] QString suggestedTags();
[[nodiscard]] QString ownTags();
[[nodiscard]] QString renameTag();
[[nodiscard]] QString discardTagRename();
[[nodiscard]] QString existingTagHelp();
[[nodiscard]] QString renamedTagHelp(const QString &from);
[[nodiscard]] QString renamedTagAccessibility(const QString &newName, const QString &oldName);
[[nodiscard]] QString removeCustomTag(const QString &name);
[[nodiscard]] QString untouched();
[[nodiscard]] QString noSuggestions();
[[nodiscard]] QString droppedForLimit(const QList<QString> &names);
[[nodiscard]] QString alreadyPresent(const QList<QString> &names);

// Tags: own tags and the tag manager.
[[nodiscard]] QString addCustomTag();
[[nodiscard]] QString addCustomTagPlaceholder();
[[nodiscard]] QString addCustomTagButton();
[[nodiscard]] QString manageTagsLinkLead();
[[nodiscard]] QString manageTagsLinkAction();

} // namespace OnboardingCopy
