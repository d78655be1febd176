/*
 * Hands the onboarding and library health texts to QML. Fixed texts are copied into variant maps,
 * and those that depend on a report first pass their argument through reportOf(), which separates
 * a HealthReport from anything else. Without a report the text methods return an empty string and
 * the list method an empty list, so bindings can run before an analysis exists. The object keeps
 * no state of its own between calls.
 */
#include "OnboardingCopyObject.h"

#include "health/HealthReport.h"
#include "health/LibraryHealthCopy.h"
#include "onboarding/OnboardingCopy.h"

namespace {

std::optional<HealthReport> reportOf(const QVariant &value)
{
    // The type must match exactly and no conversion is tried. A null QVariant, which
    // OnboardingWizardModel::reportValue() gives without a report, ends here too.
    if (value.metaType() != QMetaType::fromType<HealthReport>())
        return std::nullopt;
    return value.value<HealthReport>();
}

} // namespace

QVariantList OnboardingCopyObject::welcomeCards() const
{
    QVariantList cards;
    for (const OnboardingCopy::WelcomeCard &card : OnboardingCopy::welcomeCards()) {
        // The keys are the names the delegates read, so renaming one breaks them without a compile
        // error.
        cards.append(QVariantMap{{QStringLiteral("systemImage"), card.systemImage},
                                 {QStringLiteral("title"), card.title},
                                 {QStringLiteral("text"), card.text}});
    }
    return cards;
}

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
        // Rows keep the order of topRecommendations, and rank is the index plus one: index 0 gives
        // rank 1. A finding without an explanation gets an empty string, so the key is present in
        // every row.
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
