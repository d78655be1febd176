#pragma once

#include "CompanionPresence.h"
#include "DeckClock.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

// Locks the deck on the computer while an active companion device holds the
// tagging lease, unless the computer claimed the deck or was used recently.
// Main thread.
class PresenceLock : public QObject
{
    Q_OBJECT

public:
    struct Hooks {
        // The companion server's lease and presence (created without starting it when needed).
        std::function<CompanionPresence *()> companion;
        std::function<void()> stopPlayer;
        std::function<void(const QString &)> restoreToFront;
    };

    // Without a clock the system's clocks are used.
    explicit PresenceLock(std::shared_ptr<const DeckClock> clock = nullptr, QObject *parent = nullptr);
    ~PresenceLock() override;
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    [[nodiscard]] const Hooks &hooks() const { return m_hooks; }

    [[nodiscard]] bool deckLockedByiPhone() const { return m_deckLockedByiPhone; }
    [[nodiscard]] const std::optional<QString> &iPhoneTrackID() const { return m_iPhoneTrackID; }
    [[nodiscard]] const std::optional<QString> &iPhoneDisplayTrackID() const { return m_iPhoneDisplayTrackID; }
    [[nodiscard]] const QString &companionDeviceKind() const { return m_companionDeviceKind; }
    [[nodiscard]] bool macClaimed() const { return m_macClaimed; }
    [[nodiscard]] const QDateTime &lastMacActivity() const { return m_lastMacActivity; }
    // The companion server's claim handling sets these two directly.
    void setMacClaimed(bool value);
    void setLastMacActivity(const QDateTime &value);

    // Watches mouse clicks, key presses and scrolling of the application and
    // checks every second. Once only.
    void startPresenceMonitor();
    [[nodiscard]] bool isMonitoring() const { return m_presenceMonitorTask != nullptr; }
    // One check.
    void refreshPresence();
    // "Continue Here".
    void claimDeckOnMac();

    // A long time before any real activity.
    [[nodiscard]] static QDateTime distantPast();

signals:
    void deckLockedByiPhoneChanged();
    void iPhoneTrackIDChanged();
    void iPhoneDisplayTrackIDChanged();
    void companionDeviceKindChanged();
    void macClaimedChanged();
    void lastMacActivityChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setDeckLocked(bool value);
    void setITrackID(const std::optional<QString> &value);
    void setIDisplayTrackID(const std::optional<QString> &value);
    void setDeviceKind(const QString &value);

    std::shared_ptr<const DeckClock> m_clock;
    Hooks m_hooks;
    bool m_deckLockedByiPhone = false;
    std::optional<QString> m_iPhoneTrackID;
    std::optional<QString> m_iPhoneDisplayTrackID;
    QString m_companionDeviceKind = QStringLiteral("iPhone");
    bool m_macClaimed = false;
    QDateTime m_lastMacActivity;
    bool m_activityMonitor = false;
    QTimer *m_presenceMonitorTask = nullptr;
};
