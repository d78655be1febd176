#pragma once

#include "AppState.h"
#include "deck/PresenceLock.h"
#include "CompanionPresence.h"

#include <memory>

// A companion device holding the deck, as tests set it: installed as the
// presence lock's source, keeping the main model's other hooks.
class FakeCompanionPresence final : public CompanionPresence
{
public:
    TaggingLease lease() const override { return m_lease; }
    QHash<QString, PresenceEntry> presenceByDevice() const override { return m_presence; }
    std::optional<QString> lastLeaseHolderToken() const override { return std::nullopt; }

    // The device `kind` holds the lease for an hour and shows `trackID`.
    void holdDeck(const QString &kind, const QString &trackID)
    {
        const auto now = BootClock::now();
        m_lease = TaggingLease(TaggingLease::Holder{QStringLiteral("tok"), kind, {}}, 1, now, TaggingLease::defaultTTL,
                               std::chrono::hours(1));
        PresenceEntry entry;
        entry.active = true;
        entry.trackID = trackID;
        entry.device = kind;
        entry.updatedAt = QDateTime::currentDateTimeUtc();
        m_presence = {{QStringLiteral("tok"), entry}};
    }

    static void install(AppState &state, const std::shared_ptr<FakeCompanionPresence> &fake)
    {
        PresenceLock::Hooks hooks = state.presenceLock()->hooks();
        hooks.companion = [fake] { return fake.get(); };
        state.presenceLock()->setHooks(std::move(hooks));
    }

private:
    TaggingLease m_lease;
    QHash<QString, PresenceEntry> m_presence;
};
