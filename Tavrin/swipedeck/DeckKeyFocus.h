#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// Keeps the keyboard with the deck while the deck shows. Whenever the focus
// of the deck's window lands on the deck, on one of its controls, or on an
// item around the deck (a clicked button, a closed menu that hands the focus
// to the window), the key catcher takes it back, so Space, Return and Escape
// mean what the deck says. A text field of the deck keeps it; popups, sheets,
// other windows and the controls outside the deck are left alone.
// Main thread.
class DeckKeyFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *deck READ deck WRITE setDeck NOTIFY deckChanged)
    Q_PROPERTY(QQuickItem *catcher READ keyCatcher WRITE setKeyCatcher NOTIFY keyCatcherChanged)

public:
    explicit DeckKeyFocus(QObject *parent = nullptr);

    [[nodiscard]] QQuickItem *deck() const { return m_deck; }
    void setDeck(QQuickItem *deck);
    [[nodiscard]] QQuickItem *keyCatcher() const { return m_catcher; }
    void setKeyCatcher(QQuickItem *catcher);

    // Whether the catcher should take the keys back from `focus`.
    [[nodiscard]] static bool reclaims(const QQuickItem *deck, const QQuickItem *catcher, const QQuickItem *focus);
    // Tab and Shift-Tab from the catcher: to the next control outside the
    // deck (the deck's own controls all have keys). False when there is none.
    Q_INVOKABLE bool focusPastDeck(bool forward);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void deckChanged();
    void keyCatcherChanged();

private:
    void watchWindow(QQuickWindow *window);
    void scheduleCheck();
    void check();

    QPointer<QQuickItem> m_deck;
    QPointer<QQuickItem> m_catcher;
    QPointer<QQuickWindow> m_window;
    QList<QMetaObject::Connection> m_windowConnections;
    bool m_checkScheduled = false;
};
