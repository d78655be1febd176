#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <type_traits>

// What the edits move around on the deck: the cards, the queue behind them,
// the tracks finished in this session and the swipes Undo walks back through.
// Main thread.
class EditDeck
{
public:
    struct SwipeEvent {
        QString trackID;
        qint64 appendSequenceAtSwipe = 0; // the Change List's appendSequence when the swipe ended
        bool operator==(const SwipeEvent &) const = default;
    };

    // Cards on the deck at most.
    static constexpr qsizetype deckSize = 5;

    virtual ~EditDeck() = default;

    [[nodiscard]] virtual QStringList queueIDs() const = 0;
    [[nodiscard]] virtual QStringList deckIDs() const = 0;
    [[nodiscard]] virtual QSet<QString> sessionCompletedIDs() const = 0;
    [[nodiscard]] virtual QList<SwipeEvent> swipeEvents() const = 0;
    virtual void setQueueIDs(const QStringList &ids) = 0;
    virtual void setDeckIDs(const QStringList &ids) = 0;
    // A different set is saved by the done store and raises the done revision.
    virtual void setSessionCompletedIDs(const QSet<QString> &ids) = 0;
    virtual void setSwipeEvents(const QList<SwipeEvent> &events) = 0;
    // Tops the deck up from the queue when 2 or fewer cards are left.
    virtual void refillDeck() = 0;
};

// Any deck object with the same members (and a SwipeEvent of trackID and
// appendSequenceAtSwipe) seen as an EditDeck. The deck must outlive it.
template <typename Deck>
class EditDeckAdapter final : public EditDeck
{
public:
    explicit EditDeckAdapter(Deck &deck) : m_deck(deck) {}

    [[nodiscard]] QStringList queueIDs() const override { return m_deck.queueIDs(); }
    [[nodiscard]] QStringList deckIDs() const override { return m_deck.deckIDs(); }
    [[nodiscard]] QSet<QString> sessionCompletedIDs() const override { return m_deck.sessionCompletedIDs(); }
    [[nodiscard]] QList<SwipeEvent> swipeEvents() const override
    {
        QList<SwipeEvent> events;
        for (const auto &event : m_deck.swipeEvents())
            events.append({event.trackID, event.appendSequenceAtSwipe});
        return events;
    }
    void setQueueIDs(const QStringList &ids) override { m_deck.setQueueIDs(ids); }
    void setDeckIDs(const QStringList &ids) override { m_deck.setDeckIDs(ids); }
    void setSessionCompletedIDs(const QSet<QString> &ids) override { m_deck.setSessionCompletedIDs(ids); }
    void setSwipeEvents(const QList<SwipeEvent> &events) override
    {
        using Event = typename std::decay_t<decltype(m_deck.swipeEvents())>::value_type;
        QList<Event> converted;
        for (const SwipeEvent &event : events)
            converted.append(Event{event.trackID, event.appendSequenceAtSwipe});
        m_deck.setSwipeEvents(converted);
    }
    void refillDeck() override { m_deck.refillDeck(); }

private:
    Deck &m_deck;
};
