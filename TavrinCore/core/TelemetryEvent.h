#pragma once

#include <QHashFunctions>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringView>
#include <array>
#include <concepts>
#include <optional>
#include <type_traits>

// A counted usage event. Only these names ever leave the computer; each travels
// as its snake-case raw value.
enum class TelemetryEvent {
    sessionStart,
    swipe,
    tagSet,
    ratingSet,
    colorSet,
    playlistAdd,
    genreEdit,
    metaEdit,
    apply,
    applyTracks,
    undoApply,
    healthOpen,
    healthFix,
    wizardStart,
    wizardFinish,
    wizardTemplateRecommended,
    wizardTemplateMinimal,
    wizardTemplateCustom,
    wizardTemplateNone,
    tagmanagerOpen,
    tagCreate,
    tagRename,
    tagDelete,
    enrichOpen,
    enrichApply,
    suggestionAccept,
    removeTrack,
    duplicatesFilter,
    remoteEnable,
    feedbackSent,
    mytagsDisabled,
    iosSession,
    iosSessionRemote,
    iosSwipe,
    iosTagSet,
    iosRatingSet,
    iosColorSet,
    iosPlaylistAdd,
    iosApply,
};

inline constexpr std::size_t telemetryEventCount = std::size_t(TelemetryEvent::iosApply) + 1;

// Every event, in declaration order.
[[nodiscard]] const std::array<TelemetryEvent, telemetryEventCount> &allTelemetryEvents();

// "session_start", "tag_set", ...
[[nodiscard]] QString rawValue(TelemetryEvent event);

// Exact match against the raw values; anything else gives nothing.
[[nodiscard]] std::optional<TelemetryEvent> telemetryEventFromRawValue(QStringView text);

// The raw values of all events: the filter every stored or sent counter passes.
[[nodiscard]] const QSet<QString> &knownTelemetryRawValues();

// Events the companion devices cause (raw value begins with "ios_").
[[nodiscard]] bool isCompanionEvent(TelemetryEvent event);

// The setup assistant's template choice, by its position: recommended, minimal,
// custom, no My Tags.
template <typename Template>
requires std::is_enum_v<Template>
[[nodiscard]] TelemetryEvent wizardTemplateEvent(Template choice)
{
    switch (static_cast<int>(choice)) {
    case 0:
        return TelemetryEvent::wizardTemplateRecommended;
    case 1:
        return TelemetryEvent::wizardTemplateMinimal;
    case 2:
        return TelemetryEvent::wizardTemplateCustom;
    default:
        return TelemetryEvent::wizardTemplateNone;
    }
}

[[nodiscard]] inline QJsonValue toJson(TelemetryEvent event)
{
    return rawValue(event);
}
[[nodiscard]] std::optional<TelemetryEvent> telemetryEventFromJson(const QJsonValue &value);

// Hashes by the raw value, as equality of the text form does.
[[nodiscard]] inline size_t qHash(TelemetryEvent event, size_t seed = 0) noexcept
{
    return ::qHash(rawValue(event), seed);
}
