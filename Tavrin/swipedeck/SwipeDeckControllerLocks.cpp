// What the companion's lock, the apply's lock and the deck's notice show.
#include "SwipeDeckController.h"

#include "AppState.h"
#include "deck/PresenceLock.h"
#include "deck/DeckRequests.h"
#include "edits/TrackEdits.h"
#include "apply/ApplyCoordinator.h"
#include "JournalStore.h"
#include "Announcer.h"
#include "SwipeDeckCovers.h"
#include "TrackCoverProvider.h"

namespace {

// What a companion reports is shown as plain text without control characters.
QString withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Tabs and line breaks are control characters too and go without a space in their place: "My",
    // a line break and "Pad" become "MyPad". Surrogate halves have another category, so emoji stay
    // whole.
    for (QChar c : text)
        if (c.category() != QChar::Other_Control)
            out.append(c);
    return out;
}

} // namespace

bool SwipeDeckController::lockedByCompanion() const
{
    return m_appState && m_appState->presenceLock()->deckLockedByiPhone();
}

// The fixed text stands in only without a model; with one, the reported kind is shown even if
// nothing is left of it after filtering.
QString SwipeDeckController::companionDeviceKind() const
{
    return m_appState ? withoutControls(m_appState->presenceLock()->companionDeviceKind()) : QStringLiteral("iPhone");
}

QString SwipeDeckController::companionTrackTitle() const
{
    return m_companionTrack ? m_companionTrack->title : QString();
}

QString SwipeDeckController::companionTrackArtist() const
{
    if (!m_companionTrack)
        return {};
    return m_companionTrack->artist.value_or(QStringLiteral("Unknown Artist"));
}

QString SwipeDeckController::companionCoverSource() const
{
    return m_companionTrack && m_appState ? TrackCoverProvider::source(*m_companionTrack, m_appState->artworkVersion())
                                          : QString();
}

int SwipeDeckController::changeCount() const
{
    return m_appState ? int(m_appState->applyCoordinator()->pendingEntryCount()) : 0;
}

// Works the companion's track out from scratch. It is set only while the deck is locked, an ID is
// reported and that track is found; in the other cases it stays empty from the reset.
void SwipeDeckController::refreshCompanion()
{
    m_companionTrack.reset();
    if (m_appState && m_appState->presenceLock()->deckLockedByiPhone()) {
        if (const auto &id = m_appState->presenceLock()->iPhoneDisplayTrackID())
            m_companionTrack = m_appState->trackEdits()->effectiveTrack(*id);
    }
    // Passed on even when empty, so a track shown earlier doesn't stay listed for this owner.
    TrackCoverProvider::setShown(coverOwner(this, "companion"),
                                 m_companionTrack ? QSet<QString>{m_companionTrack->id} : QSet<QString>{});
    // Sent even when the track is the same, because the lock, the device kind and the change count
    // share this signal.
    emit companionChanged();
}

std::optional<ApplyLock> SwipeDeckController::applyLock() const
{
    if (!m_appState)
        return std::nullopt;
    const RemoteApplyState &remote = m_appState->applyCoordinator()->remoteApplyState();
    // The step counts only while the remote apply is running, so the text of a finished one isn't
    // shown with the lock.
    const std::optional<QString> step =
        remote.kind == RemoteApplyState::Kind::running ? std::optional(remote.step) : std::nullopt;
    return ApplyLock::from(m_appState->applyCoordinator()->isUndoingApply(),
                           m_appState->applyCoordinator()->isApplying(), step);
}

QString SwipeDeckController::applyLockTitle() const
{
    const auto lock = applyLock();
    return lock ? lock->title : QString();
}

QString SwipeDeckController::applyLockStep() const
{
    const auto lock = applyLock();
    return lock && lock->step ? *lock->step : QString();
}

// The ID and text getters read through the model and the optional notice only after this check.
bool SwipeDeckController::hasNotice() const
{
    return m_appState && m_appState->deckRequests()->deckNotice().has_value();
}

QString SwipeDeckController::noticeID() const
{
    return hasNotice() ? m_appState->deckRequests()->deckNotice()->id.toString(QUuid::WithoutBraces) : QString();
}

QString SwipeDeckController::noticeText() const
{
    return hasNotice() ? m_appState->deckRequests()->deckNotice()->text : QString();
}

void SwipeDeckController::setNoticeTimeoutMs(int ms)
{
    if (m_noticeTimeoutMs == ms)
        return;
    m_noticeTimeoutMs = ms;
    // A running count starts over with the new length; time already passed isn't taken off. A
    // stopped one picks the new value up at its next start.
    if (m_noticeTimer.isActive())
        startNoticeCount();
    emit noticeTimeoutMsChanged();
}

void SwipeDeckController::setNoticeOnScreen(bool onScreen)
{
    if (m_noticeOnScreen == onScreen)
        return;
    // Must be set before the call below, which reads it to choose between stopping the timer and
    // starting a full count.
    m_noticeOnScreen = onScreen;
    startNoticeCount();
    emit noticeOnScreenChanged();
}

void SwipeDeckController::startNoticeCount()
{
    if (!hasNotice() || !m_noticeOnScreen) {
        m_noticeTimer.stop();
        return;
    }
    // Texts up to 100 characters count as 100. With the default 7000 ms, 40 characters stay 7000
    // ms and 250 stay 7000 * 250 / 100 = 17500 ms.
    const qsizetype length = std::max<qsizetype>(noticeText().size(), noticeTimeoutCharacters);
    // Multiplied before dividing, since whole-number division first would turn 150 / 100 into 1
    // and lose the extra time. The 64-bit type keeps the product from overflowing an int.
    m_noticeTimer.start(int(qint64(m_noticeTimeoutMs) * length / noticeTimeoutCharacters));
}

// m_timedNoticeID remembers which notice has been announced. A change signal for the same ID
// neither announces it again nor restarts its count, but the view is still told.
void SwipeDeckController::noticeDidChange()
{
    const auto &notice =
        m_appState ? m_appState->deckRequests()->deckNotice() : std::optional<DeckRequests::DeckNotice>();
    if (!notice) {
        m_timedNoticeID.reset();
        m_noticeTimer.stop();
    } else if (m_timedNoticeID != notice->id) {
        // A new notice: announced once, and a fresh count for it alone.
        m_timedNoticeID = notice->id;
        Announcer::shared().announce(notice->text);
        // Off screen this only stops the timer; the count then begins when setNoticeOnScreen
        // reports the notice visible.
        startNoticeCount();
    }
    emit noticeChanged();
}

void SwipeDeckController::dismissNotice(const QString &id)
{
    // fromString takes the form without braces that noticeID() hands out; text that isn't a UUID
    // becomes a null ID.
    if (m_appState)
        m_appState->deckRequests()->dismissDeckNotice(QUuid::fromString(id));
}
