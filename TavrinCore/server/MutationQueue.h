#pragma once

#include "BootClock.h"

#include <QList>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// A client's ordered outbox for changes sent to the companion API: one item
// at a time, in order, again after a backoff delay when a sending did not
// succeed, the whole queue given up once its head has failed for longer than
// the retry bound. Every attempt of one item carries the same id, which the
// server's replay cache relies on. Main thread.
template <typename Mutation>
class MutationQueue
{
public:
    using Instant = BootClock::time_point;
    using Duration = std::chrono::milliseconds;

    enum class Disposition { done, retry, wait };

    class Item
    {
    public:
        Item(QUuid id, Mutation mutation) : m_id(id), mutation(std::move(mutation)) {}
        [[nodiscard]] QUuid id() const { return m_id; }
        [[nodiscard]] int attempts() const { return m_attempts; }
        [[nodiscard]] const std::optional<Instant> &firstAttemptAt() const { return m_firstAttemptAt; }
        [[nodiscard]] bool outcomeUnknown() const { return m_outcomeUnknown; }
        [[nodiscard]] bool wasAttempted() const { return m_attempts > 0; }

    private:
        friend class MutationQueue;
        QUuid m_id;

    public:
        Mutation mutation;

    private:
        int m_attempts = 0;
        std::optional<Instant> m_firstAttemptAt;
        bool m_outcomeUnknown = false;
    };

    // Sends one item; calls its answer once, on the main thread, now or later.
    using Perform = std::function<void(const Item &, std::function<void(Disposition)> answer)>;
    // Runs `work` after `delay` on the main thread; the continuous clock by default.
    using Sleep = std::function<void(Duration delay, std::function<void()> work)>;

    QList<Duration> backoff{Duration(500), Duration(1000), Duration(2000), Duration(4000)};
    QList<Duration> waitBackoff{Duration(1000), Duration(2000), Duration(3000), Duration(5000)};
    Duration retryBound{120000};
    std::function<Instant()> now = [] { return BootClock::now(); };
    Sleep sleep = [](Duration d, std::function<void()> work) {
        QTimer::singleShot(d, Qt::PreciseTimer, std::move(work));
    };
    Perform perform;
    std::function<void(QList<Item>)> expire;
    std::function<bool()> holdsRetryClock;
    std::function<bool(const Mutation &)> replacesPending;

    MutationQueue() = default;
    MutationQueue(const MutationQueue &) = delete;
    MutationQueue &operator=(const MutationQueue &) = delete;
    ~MutationQueue() { *m_alive = false; }

    [[nodiscard]] const QList<Item> &items() const { return m_items; }
    [[nodiscard]] const std::optional<QUuid> &inFlightID() const { return m_inFlightID; }
    [[nodiscard]] bool isEmpty() const { return m_items.isEmpty(); }
    [[nodiscard]] qsizetype count() const { return m_items.size(); }
    [[nodiscard]] bool isDraining() const { return m_draining; }
    [[nodiscard]] bool contains(QUuid id) const { return indexOf(id) >= 0; }
    [[nodiscard]] std::optional<Item> item(QUuid id) const
    {
        const qsizetype at = indexOf(id);
        return at < 0 ? std::nullopt : std::optional<Item>(m_items[at]);
    }
    [[nodiscard]] bool isInFlight(QUuid id) const { return m_inFlightID == id; }
    [[nodiscard]] bool hasAttempted(QUuid id) const
    {
        if (isInFlight(id))
            return true;
        return std::any_of(m_items.cbegin(), m_items.cend(),
                           [&](const Item &i) { return i.m_id == id && i.m_attempts > 0; });
    }

    [[nodiscard]] bool isPaused() const { return m_paused; }
    void setPaused(bool paused)
    {
        const bool resumed = m_paused && !paused;
        m_paused = paused;
        if (resumed)
            startDrainIfNeeded();
    }

    void enqueue(Item item)
    {
        if (replacesPending && replacesPending(item.mutation)) {
            for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
                const Item &old = m_items[i];
                if (replacesPending(old.mutation) && m_inFlightID != old.m_id && old.m_attempts == 0) {
                    item.m_id = old.m_id;
                    m_items[i] = std::move(item);
                    startDrainIfNeeded();
                    return;
                }
            }
        }
        m_items.append(std::move(item));
        startDrainIfNeeded();
    }

    bool remove(QUuid id)
    {
        if (isInFlight(id))
            return false;
        const qsizetype at = indexOf(id);
        if (at < 0 || m_items[at].m_attempts > 0)
            return false;
        m_items.removeAt(at);
        return true;
    }

    QList<Item> reset(std::optional<QUuid> settledID = std::nullopt)
    {
        QList<Item> taken = m_items;
        if (m_inFlightID) {
            if (const qsizetype at = indexOfIn(taken, *m_inFlightID); at >= 0) {
                Item &i = taken[at];
                i.m_attempts = std::max(i.m_attempts, 1);
                if (settledID != m_inFlightID)
                    i.m_outcomeUnknown = true;
            }
        }
        m_items.clear();
        m_inFlightID.reset();
        ++m_generation;
        m_draining = false;
        return taken;
    }

    void restartRetryClock()
    {
        const Instant t = now();
        for (Item &i : m_items)
            if (i.m_attempts > 0)
                i.m_firstAttemptAt = t;
    }

private:
    [[nodiscard]] static qsizetype indexOfIn(const QList<Item> &list, QUuid id)
    {
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i].m_id == id)
                return i;
        return -1;
    }
    [[nodiscard]] qsizetype indexOf(QUuid id) const { return indexOfIn(m_items, id); }

    [[nodiscard]] static Duration delayAt(const QList<Duration> &list, int counter)
    {
        // An empty list means no delay.
        if (list.isEmpty())
            return Duration(0);
        return list[std::min<qsizetype>(counter, list.size() - 1)];
    }

    void startDrainIfNeeded()
    {
        if (m_draining || m_paused || m_items.isEmpty() || !perform)
            return;
        m_draining = true;
        const quint64 g = m_generation;
        std::weak_ptr<bool> alive = m_alive;
        // The drain starts on a later turn of the main loop, never inside the caller.
        sleep(Duration(0), [this, g, alive] {
            if (alive.lock() && *alive.lock() && g == m_generation)
                step(g, 0, 0);
        });
    }

    // One turn of the drain of generation g with its retry and wait counters.
    void step(quint64 g, int r, int w)
    {
        if (g != m_generation || m_paused || m_items.isEmpty() || !perform) {
            finish(g);
            return;
        }
        Item &head = m_items.first();
        if (head.m_attempts > 0) {
            if (holdsRetryClock && holdsRetryClock()) {
                head.m_firstAttemptAt = now();
            } else if (head.m_firstAttemptAt && now() - *head.m_firstAttemptAt >= retryBound) {
                QList<Item> gone = std::exchange(m_items, {});
                if (expire)
                    expire(std::move(gone));
                step(g, 0, 0);
                return;
            }
        }
        ++head.m_attempts;
        if (!head.m_firstAttemptAt)
            head.m_firstAttemptAt = now();
        const Item attempt = head;
        m_inFlightID = attempt.m_id;
        std::weak_ptr<bool> alive = m_alive;
        perform(attempt, [this, g, r, w, alive, id = attempt.m_id](Disposition d) {
            const auto a = alive.lock();
            if (!a || !*a || g != m_generation)
                return; // a late result of a reset queue
            m_inFlightID.reset();
            const bool headIsIt = !m_items.isEmpty() && m_items.first().m_id == id;
            switch (d) {
            case Disposition::done:
                if (headIsIt)
                    m_items.removeFirst();
                step(g, 0, 0);
                return;
            case Disposition::retry:
                if (headIsIt)
                    m_items.first().m_outcomeUnknown = true;
                afterDelay(g, delayAt(backoff, r), r + 1, w);
                return;
            case Disposition::wait:
                afterDelay(g, delayAt(waitBackoff, w), r, w + 1);
                return;
            }
        });
    }

    void afterDelay(quint64 g, Duration delay, int r, int w)
    {
        std::weak_ptr<bool> alive = m_alive;
        sleep(delay, [this, g, r, w, alive] {
            const auto a = alive.lock();
            if (!a || !*a || g != m_generation)
                return;
            step(g, r, w);
        });
    }

    void finish(quint64 g)
    {
        if (g != m_generation)
            return;
        m_draining = false;
        if (!m_paused && !m_items.isEmpty())
            startDrainIfNeeded();
    }

    QList<Item> m_items;
    std::optional<QUuid> m_inFlightID;
    bool m_paused = false;
    bool m_draining = false;
    quint64 m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Which pending mutations one acknowledgement ends.
namespace MutationAckRules {

// With a count: the accepted entries among the first `count`. Without: the
// accepted entries whose sequence number is below `below`.
template <typename Entry>
[[nodiscard]] QList<qsizetype> acknowledgedIndices(const QList<Entry> &entries, std::optional<qsizetype> count,
                                                   qint64 below, const std::function<bool(const Entry &)> &matching,
                                                   const std::function<std::optional<qint64>(const Entry &)> &sequence)
{
    QList<qsizetype> out;
    if (count) {
        for (qsizetype p = 0; p < std::min(*count, entries.size()); ++p)
            if (matching(entries[p]))
                out.append(p);
        return out;
    }
    for (qsizetype p = 0; p < entries.size(); ++p) {
        if (!matching(entries[p]))
            continue;
        if (const auto s = sequence(entries[p]); s && *s < below)
            out.append(p);
    }
    return out;
}

} // namespace MutationAckRules
