/*
 * Adapts the tutorial's typed rules to the plain numbers, strings and maps that QML exchanges.
 * Step numbers pass through DeckTutorialSteps::fromRawValue and platform numbers through
 * platformFrom, and an unknown one ends in 0, a default pose or an empty text. Neither object
 * stores the current step or the time, so the caller passes them in. For a demo frame, elapsed
 * time goes through phase() and its result into pose().
 */
#include "DeckTutorialObjects.h"

#include "DeckTutorialCopy.h"
#include "DeckTutorialPose.h"

namespace {

// The range check must come before the cast: a stray 7 would otherwise count as a touch platform,
// because isTouchPlatform tests only against mac. The bounds have to follow DeckTutorialPlatform
// and the Platform enum of the views.
std::optional<DeckTutorialPlatform> platformFrom(int raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<DeckTutorialPlatform>(raw);
}

// 0 is free to mean "no step" because the raw values start at 1.
int rawOf(std::optional<DeckTutorialStep> step)
{
    return step ? DeckTutorialSteps::rawValue(*step) : 0;
}

} // namespace

QList<int> DeckTutorialObject::allCases() const
{
    QList<int> out;
    for (DeckTutorialStep step : DeckTutorialSteps::allCases)
        out.append(DeckTutorialSteps::rawValue(step));
    return out;
}

int DeckTutorialObject::loopMs() const
{
    return DeckTutorialLoop::durationMs;
}

int DeckTutorialObject::next(int step) const
{
    const auto known = DeckTutorialSteps::fromRawValue(step);
    // Gives 0 both past the end (5 has no successor) and for an unknown step; next(0) is 0 as
    // well, not the first step.
    return known ? rawOf(DeckTutorialSteps::next(*known)) : 0;
}

int DeckTutorialObject::previous(int step) const
{
    const auto known = DeckTutorialSteps::fromRawValue(step);
    return known ? rawOf(DeckTutorialSteps::previous(*known)) : 0;
}

double DeckTutorialObject::phase(double elapsedMs) const
{
    return DeckTutorialLoop::phase(elapsedMs);
}

QVariantMap DeckTutorialObject::pose(int step, double phase) const
{
    const auto known = DeckTutorialSteps::fromRawValue(step);
    // QML hands over a plain double, so a negative number such as -1 takes the place of
    // std::nullopt. An unknown step skips make and yields the default pose: an opaque, full-size
    // card at rest.
    const DeckTutorialPose p =
        known ? DeckTutorialPose::make(*known, phase < 0 ? std::nullopt : std::optional(phase)) : DeckTutorialPose{};
    // QML finds these values by key at run time, so a renamed key must be changed in the views
    // too; the compiler does not connect the two.
    return {{QStringLiteral("x"), p.x},
            {QStringLiteral("y"), p.y},
            {QStringLiteral("rotation"), p.rotation},
            {QStringLiteral("scale"), p.scale},
            {QStringLiteral("opacity"), p.opacity},
            {QStringLiteral("stamp"), p.stamp},
            {QStringLiteral("button"), p.button},
            {QStringLiteral("chipOn"), p.chipOn},
            {QStringLiteral("stars"), p.stars},
            {QStringLiteral("counter"), p.counter},
            {QStringLiteral("applyActive"), p.applyActive},
            {QStringLiteral("backup"), p.backup}};
}

QString DeckTutorialObject::demoTitle(const QString &title) const
{
    // Spaces and line ends at both ends go.
    const QString t = title.trimmed();
    return t.isEmpty() ? DeckTutorialCopy::placeholderTitle() : t;
}

QString DeckTutorialObject::demoArtist(const QString &artist) const
{
    const QString a = artist.trimmed();
    return a.isEmpty() ? DeckTutorialCopy::placeholderArtist() : a;
}

QString DeckTutorialCopyObject::stepTitle(int step) const
{
    const auto known = DeckTutorialSteps::fromRawValue(step);
    return known ? DeckTutorialCopy::stepTitle(*known) : QString();
}

QString DeckTutorialCopyObject::stepBody(int step, int platform) const
{
    const auto known = DeckTutorialSteps::fromRawValue(step);
    const auto where = platformFrom(platform);
    return known && where ? DeckTutorialCopy::stepBody(*known, *where) : QString();
}

QString DeckTutorialCopyObject::shownBody(int step, int platform, bool sortOutAvailable) const
{
    // Tested before stepBody and without a look at the platform, so the notice appears even where
    // an unknown platform would give an empty text.
    if (step == DeckTutorialSteps::rawValue(DeckTutorialStep::sortOut) && !sortOutAvailable)
        return DeckTutorialCopy::sortOutNeedsNewerMac();
    return stepBody(step, platform);
}

QString DeckTutorialCopyObject::announcement(int step, int platform, bool sortOutAvailable) const
{
    // Goes through shownBody so that the spoken text makes the same choice between notice and
    // explanation as the visible one.
    return stepTitle(step) + QStringLiteral(". ") + shownBody(step, platform, sortOutAvailable);
}

QString DeckTutorialCopyObject::stepLabel(int step) const
{
    const auto known = DeckTutorialSteps::fromRawValue(step);
    return known ? DeckTutorialCopy::stepLabel(*known) : QString();
}

QString DeckTutorialCopyObject::counterLabel(int count, int platform) const
{
    const auto where = platformFrom(platform);
    return where ? DeckTutorialCopy::counterLabel(count, *where) : QString();
}

QString DeckTutorialCopyObject::applyButton(int count) const
{
    return DeckTutorialCopy::applyButton(count);
}
