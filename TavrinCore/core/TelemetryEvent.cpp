/*
 * Maps usage events to their raw names and back. One table, indexed by the enum's numeric value,
 * feeds every lookup here, so the enumerators must run from 0 without gaps. The set of known names
 * is built from the same table and filters what TelemetryBuffer::merge() accepts.
 */
#include "TelemetryEvent.h"

namespace {

// Rows must follow the enum's order: swipe is 1, so it reads the second row. A missing row still
// compiles, but shifts later names and leaves the last one empty.
constexpr std::array<QStringView, telemetryEventCount> kRawValues = {
    u"session_start",
    u"swipe",
    u"tag_set",
    u"rating_set",
    u"color_set",
    u"playlist_add",
    u"genre_edit",
    u"meta_edit",
    u"apply",
    u"apply_tracks",
    u"undo_apply",
    u"health_open",
    u"health_fix",
    u"wizard_start",
    u"wizard_finish",
    u"wizard_template_recommended",
    u"wizard_template_minimal",
    u"wizard_template_custom",
    u"wizard_template_none",
    u"tagmanager_open",
    u"tag_create",
    u"tag_rename",
    u"tag_delete",
    u"enrich_open",
    u"enrich_apply",
    u"suggestion_accept",
    u"remove_track",
    u"duplicates_filter",
    u"remote_enable",
    u"feedback_sent",
    u"mytags_disabled",
    u"ios_session",
    u"ios_session_remote",
    u"ios_swipe",
    u"ios_tag_set",
    u"ios_rating_set",
    u"ios_color_set",
    u"ios_playlist_add",
    u"ios_apply",
};

} // namespace

const std::array<TelemetryEvent, telemetryEventCount> &allTelemetryEvents()
{
    // Built on the first call and then shared, so the returned reference stays valid.
    static const auto all = [] {
        std::array<TelemetryEvent, telemetryEventCount> events{};
        for (std::size_t i = 0; i < events.size(); ++i)
            events[i] = static_cast<TelemetryEvent>(i);
        return events;
    }();
    return all;
}

QString rawValue(TelemetryEvent event)
{
    return kRawValues[static_cast<std::size_t>(event)].toString();
}

std::optional<TelemetryEvent> telemetryEventFromRawValue(QStringView text)
{
    for (std::size_t i = 0; i < kRawValues.size(); ++i) {
        if (kRawValues[i] == text)
            return static_cast<TelemetryEvent>(i);
    }
    return std::nullopt;
}

const QSet<QString> &knownTelemetryRawValues()
{
    static const QSet<QString> known = [] {
        QSet<QString> names;
        for (QStringView name : kRawValues)
            names.insert(name.toString());
        return names;
    }();
    return known;
}

bool isCompanionEvent(TelemetryEvent event)
{
    // Goes by the name alone, so a new companion event needs the prefix in its row.
    return kRawValues[static_cast<std::size_t>(event)].startsWith(u"ios_");
}

std::optional<TelemetryEvent> telemetryEventFromJson(const QJsonValue &value)
{
    // Checked first because toString() turns other types into an empty string.
    if (!value.isString())
        return std::nullopt;
    return telemetryEventFromRawValue(value.toString());
}
