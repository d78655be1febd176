/*
 * Holds request tokens, the text input set and the deck notice, and signals observers when they
 * change. Apart from the two calls that edit the text input set in place, the setters go through
 * assign, so storing an equal value stays silent. The two static checks read only the flags passed
 * to them.
 */
#include "DeckRequests.h"

namespace {

// Returns true only when the value differed, and stores it before returning, so a slot that reads
// the getter sees the new value.
template <typename T>
bool assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

DeckRequests::DeckRequests(QObject *parent) : QObject(parent) {}

void DeckRequests::setTextInputActive(const QString &name, bool active)
{
    // Names are not counted: one activated twice is gone after a single deactivation.
    if (active)
        m_activeTextInputSources.insert(name);
    else
        m_activeTextInputSources.remove(name);
    emit activeTextInputSourcesChanged();
}

void DeckRequests::clearTextInputSources()
{
    m_activeTextInputSources.clear();
    emit activeTextInputSourcesChanged();
}

void DeckRequests::setActiveTextInputSources(const QSet<QString> &names)
{
    if (assign(m_activeTextInputSources, names))
        emit activeTextInputSourcesChanged();
}

// Repeating a request while its token is still stored takes a new id; the same id is no change and
// emits nothing.
void DeckRequests::setHelpOverlayRequest(const std::optional<QUuid> &value)
{
    if (assign(m_helpOverlayRequest, value))
        emit helpOverlayRequestChanged();
}

void DeckRequests::setHelpMenuRequest(const std::optional<QUuid> &value)
{
    if (assign(m_helpMenuRequest, value))
        emit helpMenuRequestChanged();
}

void DeckRequests::setDeckTutorialMenuRequest(const std::optional<QUuid> &value)
{
    if (assign(m_deckTutorialMenuRequest, value))
        emit deckTutorialMenuRequestChanged();
}

void DeckRequests::setDeckTutorialRequest(const std::optional<QUuid> &value)
{
    if (assign(m_deckTutorialRequest, value))
        emit deckTutorialRequestChanged();
}

void DeckRequests::setIsDeckTutorialShowing(bool value)
{
    if (assign(m_isDeckTutorialShowing, value))
        emit isDeckTutorialShowingChanged();
}

void DeckRequests::setDeckNotice(const std::optional<DeckNotice> &notice)
{
    if (assign(m_deckNotice, notice))
        emit deckNoticeChanged();
}

void DeckRequests::showDeckNotice(const QString &text)
{
    // The fresh id makes a repeated text a different value, so the signal goes out again.
    setDeckNotice(DeckNotice{QUuid::createUuid(), text});
}

void DeckRequests::dismissDeckNotice(const QUuid &id)
{
    // If notice A has been replaced by B, a late dismissal of A leaves B standing.
    if (m_deckNotice && m_deckNotice->id == id)
        setDeckNotice(std::nullopt);
}

bool DeckRequests::isShowingModalSheet(const SheetFlags &flags)
{
    return flags.showOnboardingWizard || flags.showLibraryHealth || flags.showTagManager || flags.showBestPractices
           || flags.feedbackPresented;
}

bool DeckRequests::canShowDeckTutorial(const TutorialGuard &guard)
{
    return guard.hasWorkingCopy && !guard.isShowingModalSheet && !guard.isApplying && !guard.isUndoingApply
           && !guard.remoteApplyRunning;
}
