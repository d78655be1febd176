#pragma once

#include "BootClock.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

// A device's operation id when it is a UUID, in canonical lower-case text;
// anything else takes no part in replays.
[[nodiscard]] std::optional<QString> normalizedOpID(const std::optional<QString> &text);

// The replies of the write routes by "route|device|opID", kept 1800 s so that
// a retried operation is answered without doing the work twice. A plain
// value, in memory only; the owner's thread.
class OpIDCache
{
public:
    using Instant = BootClock::time_point;

    struct Response {
        int status = 0;
        QByteArray body;
        bool operator==(const Response &) const = default;
    };

    static constexpr qsizetype capacity = 512;
    static constexpr std::chrono::seconds lifetime{1800};

    [[nodiscard]] static QString key(const QString &route, const QString &deviceOrigin, const QString &opID)
    {
        return route + QLatin1Char('|') + deviceOrigin + QLatin1Char('|') + opID.toLower();
    }

    std::optional<Response> lookup(const QString &key, Instant now);
    void store(int status, const QByteArray &body, const QString &key, Instant now);

    [[nodiscard]] qsizetype size() const { return m_order.size(); }
    [[nodiscard]] const QStringList &order() const { return m_order; }

private:
    struct Item {
        Response response;
        Instant storedAt;
    };
    void purge(Instant now);
    void touch(const QString &key);

    QHash<QString, Item> m_items;
    QStringList m_order; // stored or replayed longest ago first
};
