#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

// The small state through which views, menus and the deck coordinate: which
// text inputs own the keyboard, one-shot request tokens and the deck notice.
// Main thread.
class DeckRequests : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isDeckTutorialShowing READ isDeckTutorialShowing WRITE setIsDeckTutorialShowing NOTIFY
                   isDeckTutorialShowingChanged)

public:
    struct DeckNotice {
        QUuid id;
        QString text;
        bool operator==(const DeckNotice &) const = default;
    };

    // What canShowDeckTutorial and isShowingModalSheet look at.
    struct SheetFlags {
        bool showOnboardingWizard = false;
        bool showLibraryHealth = false;
        bool showTagManager = false;
        bool showBestPractices = false;
        bool feedbackPresented = false;
    };
    struct TutorialGuard {
        bool hasWorkingCopy = false;
        bool isShowingModalSheet = false;
        bool isApplying = false;
        bool isUndoingApply = false;
        bool remoteApplyRunning = false;
    };

    explicit DeckRequests(QObject *parent = nullptr);

    [[nodiscard]] const QSet<QString> &activeTextInputSources() const { return m_activeTextInputSources; }
    // Inserts or removes the name; observers hear of every call.
    void setTextInputActive(const QString &name, bool active);
    void clearTextInputSources();
    // The tag manager and the setup assistant set the set directly.
    void setActiveTextInputSources(const QSet<QString> &names);

    [[nodiscard]] const std::optional<QUuid> &helpOverlayRequest() const { return m_helpOverlayRequest; }
    [[nodiscard]] const std::optional<QUuid> &helpMenuRequest() const { return m_helpMenuRequest; }
    [[nodiscard]] const std::optional<QUuid> &deckTutorialMenuRequest() const { return m_deckTutorialMenuRequest; }
    [[nodiscard]] const std::optional<QUuid> &deckTutorialRequest() const { return m_deckTutorialRequest; }
    void setHelpOverlayRequest(const std::optional<QUuid> &value);
    void setHelpMenuRequest(const std::optional<QUuid> &value);
    void setDeckTutorialMenuRequest(const std::optional<QUuid> &value);
    void setDeckTutorialRequest(const std::optional<QUuid> &value);

    [[nodiscard]] bool isDeckTutorialShowing() const { return m_isDeckTutorialShowing; }
    void setIsDeckTutorialShowing(bool value);

    [[nodiscard]] const std::optional<DeckNotice> &deckNotice() const { return m_deckNotice; }
    void setDeckNotice(const std::optional<DeckNotice> &notice);
    // A notice with a fresh id.
    void showDeckNotice(const QString &text);
    // Clears the notice only when it is the one with that id.
    void dismissDeckNotice(const QUuid &id);

    [[nodiscard]] static bool isShowingModalSheet(const SheetFlags &flags);
    [[nodiscard]] static bool canShowDeckTutorial(const TutorialGuard &guard);

signals:
    void activeTextInputSourcesChanged();
    void helpOverlayRequestChanged();
    void helpMenuRequestChanged();
    void deckTutorialMenuRequestChanged();
    void deckTutorialRequestChanged();
    void isDeckTutorialShowingChanged();
    void deckNoticeChanged();

private:
    QSet<QString> m_activeTextInputSources;
    std::optional<QUuid> m_helpOverlayRequest;
    std::optional<QUuid> m_helpMenuRequest;
    std::optional<QUuid> m_deckTutorialMenuRequest;
    std::optional<QUuid> m_deckTutorialRequest;
    bool m_isDeckTutorialShowing = false;
    std::optional<DeckNotice> m_deckNotice;
};
