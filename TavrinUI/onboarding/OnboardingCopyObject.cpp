#include "OnboardingCopyObject.h"

#include "health/HealthReport.h"
#include "health/LibraryHealthCopy.h"
#include "onboarding/OnboardingCopy.h"

namespace {

std::optional<HealthReport> reportOf(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<HealthReport>())
        return std::nullopt;
    return value.value<HealthReport>();
}

} // namespace

QString OnboardingCopyObject::back() const { return OnboardingCopy::back(); }
QString OnboardingCopyObject::skipStep() const { return OnboardingCopy::skipStep(); }
QString OnboardingCopyObject::skipAll() const { return OnboardingCopy::skipAll(); }
QString OnboardingCopyObject::welcomeLead() const { return OnboardingCopy::welcomeLead(); }

QVariantList OnboardingCopyObject::welcomeCards() const
{
    QVariantList cards;
    for (const OnboardingCopy::WelcomeCard &card : OnboardingCopy::welcomeCards()) {
        cards.append(QVariantMap{{QStringLiteral("systemImage"), card.systemImage},
                                 {QStringLiteral("title"), card.title},
                                 {QStringLiteral("text"), card.text}});
    }
    return cards;
}

QString OnboardingCopyObject::analysisRunning() const { return OnboardingCopy::analysisRunning(); }
QString OnboardingCopyObject::analysisRunningDetail() const { return OnboardingCopy::analysisRunningDetail(); }
QString OnboardingCopyObject::analysisNoLibrary() const { return OnboardingCopy::analysisNoLibrary(); }
QString OnboardingCopyObject::analysisNoLibraryDetail() const { return OnboardingCopy::analysisNoLibraryDetail(); }
QString OnboardingCopyObject::libraryLeversTitle() const { return OnboardingCopy::libraryLeversTitle(); }
QString OnboardingCopyObject::libraryNoLevers() const { return OnboardingCopy::libraryNoLevers(); }
QString OnboardingCopyObject::libraryFootnote() const { return OnboardingCopy::libraryFootnote(); }
QString OnboardingCopyObject::leaveForTagManagerTitle() const { return OnboardingCopy::leaveForTagManagerTitle(); }
QString OnboardingCopyObject::leaveForTagManagerConfirm() const { return OnboardingCopy::leaveForTagManagerConfirm(); }
QString OnboardingCopyObject::leaveForTagManagerDiscard() const { return OnboardingCopy::leaveForTagManagerDiscard(); }
QString OnboardingCopyObject::leaveForTagManagerCancel() const { return OnboardingCopy::leaveForTagManagerCancel(); }

QString OnboardingCopyObject::addCustomTagPlaceholder() const { return OnboardingCopy::addCustomTagPlaceholder(); }
QString OnboardingCopyObject::addCustomTagButton() const { return OnboardingCopy::addCustomTagButton(); }
QString OnboardingCopyObject::manageTagsLinkAction() const { return OnboardingCopy::manageTagsLinkAction(); }
QString OnboardingCopyObject::manageTagsLinkAccessibility() const { return OnboardingCopy::manageTagsLinkAccessibility(); }
QString OnboardingCopyObject::journalHint() const { return OnboardingCopy::journalHint(); }
QString OnboardingCopyObject::renameTag() const { return OnboardingCopy::renameTag(); }
QString OnboardingCopyObject::discardTagRename() const { return OnboardingCopy::discardTagRename(); }
QString OnboardingCopyObject::existingTags() const { return OnboardingCopy::existingTags(); }
QString OnboardingCopyObject::noGaps() const { return OnboardingCopy::noGaps(); }
QString OnboardingCopyObject::styleHint() const { return OnboardingCopy::styleHint(); }
QString OnboardingCopyObject::noMyTagsTitle() const { return OnboardingCopy::noMyTagsTitle(); }
QString OnboardingCopyObject::noMyTagsText() const { return OnboardingCopy::noMyTagsText(); }
QString OnboardingCopyObject::noMyTagsReversible() const { return OnboardingCopy::noMyTagsReversible(); }
QString OnboardingCopyObject::noMyTagsDone() const { return OnboardingCopy::noMyTagsDone(); }
QString OnboardingCopyObject::myTagsOffHint() const { return OnboardingCopy::myTagsOffHint(); }
QString OnboardingCopyObject::customHint() const { return OnboardingCopy::customHint(); }
QString OnboardingCopyObject::openTagManager() const { return OnboardingCopy::openTagManager(); }
QString OnboardingCopyObject::manageTagsLinkLead() const { return OnboardingCopy::manageTagsLinkLead(); }

QString OnboardingCopyObject::analysisDone(const QVariant &report) const
{
    const auto r = reportOf(report);
    return r ? OnboardingCopy::analysisDone(*r) : QString();
}

QString OnboardingCopyObject::analysisDoneDetail(const QVariant &report) const
{
    const auto r = reportOf(report);
    return r ? OnboardingCopy::analysisDoneDetail(*r) : QString();
}

QString OnboardingCopyObject::levelBadge(const QVariant &report) const
{
    const auto r = reportOf(report);
    return r ? LibraryHealthCopy::levelTitle(r->level) : QString();
}

QString OnboardingCopyObject::libraryLead(const QVariant &report) const
{
    const auto r = reportOf(report);
    return r ? OnboardingCopy::libraryLead(r->level) : QString();
}

QString OnboardingCopyObject::trackCount(const QVariant &report) const
{
    const auto r = reportOf(report);
    return r ? LibraryHealthCopy::tracksAnalyzed(r->trackCount) : QString();
}

QVariantList OnboardingCopyObject::libraryGaps(const QVariant &report) const
{
    QVariantList rows;
    const auto r = reportOf(report);
    if (!r)
        return rows;
    for (qsizetype i = 0; i < r->topRecommendations.size(); ++i) {
        const HealthFinding &finding = r->topRecommendations.at(i);
        rows.append(QVariantMap{
            {QStringLiteral("id"), finding.id()},
            {QStringLiteral("rank"), int(i) + 1},
            {QStringLiteral("title"), LibraryHealthCopy::metricTitle(finding.metric)},
            {QStringLiteral("detail"), OnboardingCopy::leverDetail(finding)},
            {QStringLiteral("explanation"), LibraryHealthCopy::findingExplanation(finding).value_or(QString())},
        });
    }
    return rows;
}
