/*
 * Decides once a second whether the deck on this computer is locked in favour of a companion
 * device. An application-wide event filter records the last local input, and refreshPresence
 * combines its age with the companion's presence and tagging lease and leaves the verdict to
 * DeckControl::decide. The setters signal only real changes, so a tick without news is silent.
 * claimDeckOnMac takes the deck back at once, without waiting for a tick.
 */
#include "PresenceLock.h"

#include "DeckControl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

// A null clock is replaced by a default one, so m_clock can be used without checks. Starting in
// the distant past makes the computer count as long idle until the first input.
PresenceLock::PresenceLock(std::shared_ptr<const DeckClock> clock, QObject *parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : std::make_shared<const DeckClock>()),
      m_lastMacActivity(distantPast())
{}

PresenceLock::~PresenceLock()
{
    // The application object may already be gone at shutdown, hence the second check.
    if (m_activityMonitor && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

QDateTime PresenceLock::distantPast()
{
    // A valid date is needed: with an invalid QDateTime msecsTo gives 0, which would read as input
    // just now.
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

void PresenceLock::setMacClaimed(bool value)
{
    if (value == m_macClaimed)
        return;
    m_macClaimed = value;
    emit macClaimedChanged();
}

void PresenceLock::setLastMacActivity(const QDateTime &value)
{
    if (value == m_lastMacActivity)
        return;
    m_lastMacActivity = value;
    emit lastMacActivityChanged();
}

void PresenceLock::setDeckLocked(bool value)
{
    if (value == m_deckLockedByiPhone)
        return;
    m_deckLockedByiPhone = value;
    emit deckLockedByiPhoneChanged();
}

void PresenceLock::setITrackID(const std::optional<QString> &value)
{
    if (value == m_iPhoneTrackID)
        return;
    m_iPhoneTrackID = value;
    emit iPhoneTrackIDChanged();
}

void PresenceLock::setIDisplayTrackID(const std::optional<QString> &value)
{
    if (value == m_iPhoneDisplayTrackID)
        return;
    m_iPhoneDisplayTrackID = value;
    emit iPhoneDisplayTrackIDChanged();
}

void PresenceLock::setDeviceKind(const QString &value)
{
    if (value == m_companionDeviceKind)
        return;
    m_companionDeviceKind = value;
    emit companionDeviceKindChanged();
}

bool PresenceLock::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto button = static_cast<QMouseEvent *>(event)->button();
        // Other mouse buttons, and events such as plain mouse movement, do not count as activity.
        if (button == Qt::LeftButton || button == Qt::RightButton)
            setLastMacActivity(m_clock->now());
        break;
    }
    case QEvent::KeyPress:
    case QEvent::Wheel:
        setLastMacActivity(m_clock->now());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event); // delivered as usual
}

void PresenceLock::startPresenceMonitor()
{
    // The timer doubles as the started flag, so repeated calls do not add a second one. The first
    // refresh comes one interval after the start.
    if (m_presenceMonitorTask)
        return;
    if (!m_activityMonitor && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        m_activityMonitor = true;
    }
    m_presenceMonitorTask = new QTimer(this);
    m_presenceMonitorTask->setInterval(1000);
    m_presenceMonitorTask->setTimerType(Qt::PreciseTimer);
    connect(m_presenceMonitorTask, &QTimer::timeout, this, &PresenceLock::refreshPresence);
    m_presenceMonitorTask->start();
}

void PresenceLock::refreshPresence()
{
    // Without a companion the presence is empty and the lease is a default one, so the rest runs
    // without a special case.
    CompanionPresence *companion = m_hooks.companion ? m_hooks.companion() : nullptr;
    const QHash<QString, CompanionPresence::PresenceEntry> presence =
        companion ? companion->presenceByDevice() : QHash<QString, CompanionPresence::PresenceEntry>{};
    const CompanionPresence::TaggingLease lease = companion ? companion->lease() : CompanionPresence::TaggingLease{};
    const QDateTime now = m_clock->now();
    // The lease is judged by the monotonic clock, while idle time below uses the wall clock that
    // also stamps local input; the two must not be mixed.
    const std::optional<TaggingLease::Holder> holder = lease.currentHolder(m_clock->monotonicNow());

    if (presence.isEmpty()) {
        setIDisplayTrackID(std::nullopt);
        setITrackID(std::nullopt);
    } else {
        // When nobody holds the lease, the last holder still supplies the track to display. It
        // does not count as active further down, where only a current holder does.
        const std::optional<QString> token =
            holder ? std::optional(holder->token) : (companion ? companion->lastLeaseHolderToken() : std::nullopt);
        if (token) {
            if (const auto entry = presence.constFind(*token); entry != presence.cend()) {
                setIDisplayTrackID(entry->trackID);
                // The device kind comes from the presence entry first, then from the lease holder,
                // then from a fixed fallback.
                if (entry->device)
                    setDeviceKind(*entry->device);
                else if (holder && holder->deviceKind)
                    setDeviceKind(*holder->deviceKind);
                else
                    setDeviceKind(QStringLiteral("iPhone"));
                // The display id follows the entry even to none, but this one keeps the last known
                // track: after A and then no track, the display id is empty and this is still A,
                // ready for restoreToFront.
                if (entry->trackID)
                    setITrackID(entry->trackID);
            }
        }
    }

    bool holderActive = false;
    if (holder) {
        const auto entry = presence.constFind(holder->token);
        holderActive = entry != presence.cend() && entry->active;
    }
    // Seconds with a fraction: 2500 ms gives 2.5.
    const double idle = double(m_lastMacActivity.msecsTo(now)) / 1000.0;
    const DeckControl::Decision decision = DeckControl::decide(holderActive, m_deckLockedByiPhone, m_macClaimed, idle);
    // Stored on every tick, before the early return, because the claim can change while the lock
    // does not. The unlock branch below relies on the new value.
    setMacClaimed(decision.computerClaimed);
    // Past this point the lock has flipped, so the player is stopped once per locking and not on
    // every tick.
    if (decision.lockComputer == m_deckLockedByiPhone)
        return;
    setDeckLocked(decision.lockComputer);
    if (decision.lockComputer) {
        // On unlocking, the companion's track returns to the front only if the computer has not
        // claimed the deck. When all presence is gone the track id was cleared above, so nothing
        // is restored.
        if (m_hooks.stopPlayer)
            m_hooks.stopPlayer();
    } else if (!m_macClaimed && m_iPhoneTrackID && m_hooks.restoreToFront) {
        m_hooks.restoreToFront(*m_iPhoneTrackID);
    }
}

void PresenceLock::claimDeckOnMac()
{
    // The claim and the activity time are set before unlocking, so a slot on the lock signal sees
    // both. This path does not call restoreToFront.
    setMacClaimed(true);
    setLastMacActivity(m_clock->now());
    setDeckLocked(false);
}
