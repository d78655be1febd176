#include "DeckKeyFocus.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>

namespace {

bool editsText(const QQuickItem *item)
{
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

} // namespace

DeckKeyFocus::DeckKeyFocus(QObject *parent) : QObject(parent) {}

void DeckKeyFocus::setDeck(QQuickItem *deck)
{
    if (m_deck == deck)
        return;
    if (m_deck)
        disconnect(m_deck, nullptr, this, nullptr);
    m_deck = deck;
    if (m_deck) {
        connect(m_deck, &QQuickItem::windowChanged, this, &DeckKeyFocus::watchWindow);
        connect(m_deck, &QQuickItem::visibleChanged, this, &DeckKeyFocus::scheduleCheck);
    }
    watchWindow(m_deck ? m_deck->window() : nullptr);
    emit deckChanged();
}

void DeckKeyFocus::setKeyCatcher(QQuickItem *catcher)
{
    if (m_catcher == catcher)
        return;
    m_catcher = catcher;
    scheduleCheck();
    emit keyCatcherChanged();
}

void DeckKeyFocus::watchWindow(QQuickWindow *window)
{
    for (const auto &connection : std::as_const(m_windowConnections))
        disconnect(connection);
    m_windowConnections.clear();
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window) {
        m_window->installEventFilter(this);
        m_windowConnections = {
            connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &DeckKeyFocus::scheduleCheck),
            connect(m_window, &QWindow::activeChanged, this, &DeckKeyFocus::scheduleCheck),
        };
    }
    scheduleCheck();
}

bool DeckKeyFocus::eventFilter(QObject *watched, QEvent *event)
{
    // The check put off while a button was held runs once it is let go.
    if (watched == m_window && event->type() == QEvent::MouseButtonRelease)
        scheduleCheck();
    return QObject::eventFilter(watched, event);
}

void DeckKeyFocus::scheduleCheck()
{
    if (m_checkScheduled)
        return;
    // After the event that moved the focus: a press still being delivered
    // keeps its button, and a popup closing finishes first.
    m_checkScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_checkScheduled = false;
        check();
    });
}

void DeckKeyFocus::check()
{
    // While another window of ours is active this one has handed its focus
    // to its root item; that is not a move of the user's, and the deck must
    // not take the keys then.
    const QWindow *active = QGuiApplication::focusWindow();
    if (!m_deck || !m_catcher || !m_window || (active && active != m_window) || !m_deck->isVisible())
        return;
    // A control loses its press with the focus: taking the keys back in the
    // middle of a click would swallow the click.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    if (reclaims(m_deck, m_catcher, m_window->activeFocusItem()))
        m_catcher->forceActiveFocus(Qt::OtherFocusReason);
}

bool DeckKeyFocus::reclaims(const QQuickItem *deck, const QQuickItem *catcher, const QQuickItem *focus)
{
    if (!deck || !catcher || focus == catcher)
        return false;
    if (!focus || focus->isAncestorOf(deck))
        return true;
    if (focus == deck || deck->isAncestorOf(focus))
        return !editsText(focus);
    return false;
}

bool DeckKeyFocus::focusPastDeck(bool forward)
{
    if (!m_deck || !m_catcher)
        return false;
    QSet<QQuickItem *> seen{m_catcher};
    QQuickItem *next = m_catcher->nextItemInFocusChain(forward);
    while (next && !seen.contains(next) && (next == m_deck || m_deck->isAncestorOf(next))) {
        seen.insert(next);
        next = next->nextItemInFocusChain(forward);
    }
    if (!next || seen.contains(next))
        return false;
    next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
