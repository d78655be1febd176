#pragma once

#include "DeckSources.h"
#include "FilterCriterion.h"
#include "LatestResult.h"
#include "QueueBuilder.h"
#include "QueueIndex.h"
#include "QueueOrders.h"
#include "QueueSort.h"
#include "TrackMatcher.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AppSettings;
class DoneStore;
class LibraryLookups;
class LiveFilter;

// The deck's queue, the cards on it and the tracks finished in this session.
// Builds the queue from the working copy, the finished tracks, the live filter
// and the sort order. Main thread. The orders of a large working copy are
// made on a worker thread; until the one asked for is ready the queue keeps
// library order, and it is rebuilt once it arrives.
class DeckQueue : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList queueIDs READ queueIDs NOTIFY queueIDsChanged)
    Q_PROPERTY(QStringList deckIDs READ deckIDs NOTIFY deckIDsChanged)

public:
    struct SwipeEvent {
        QString trackID;
        qint64 appendSequenceAtSwipe = 0;
        bool operator==(const SwipeEvent &) const = default;
    };

    // `doneStore` may be none (nothing is saved then).
    DeckQueue(const DeckSources &sources, LibraryLookups &lookups, const LiveFilter &filter,
              const AppSettings &settings, DoneStore *doneStore, QObject *parent = nullptr);

    [[nodiscard]] const QStringList &queueIDs() const { return m_queueIDs; }
    [[nodiscard]] const QStringList &deckIDs() const { return m_deckIDs; }
    void setQueueIDs(const QStringList &ids);
    void setDeckIDs(const QStringList &ids);

    [[nodiscard]] const QSet<QString> &sessionCompletedIDs() const { return m_sessionCompletedIDs; }
    // A different set goes to the done store and raises doneRevision.
    void setSessionCompletedIDs(const QSet<QString> &ids);
    [[nodiscard]] int doneRevision() const { return m_doneRevision; }
    // After a reload: the finished tracks still there stay finished. Those the
    // reload lacks wait in the done store while the undo at `undoManifest`
    // can bring them back, and are finished again once a reload has them.
    void reconcileSessionCompleted(const std::function<bool(const QString &)> &exists,
                                   const std::optional<QString> &undoManifest);

    [[nodiscard]] const QList<SwipeEvent> &swipeEvents() const { return m_swipeEvents; }
    void setSwipeEvents(const QList<SwipeEvent> &events);

    [[nodiscard]] QueueSort querySort() const { return m_querySort; }
    // A different order rebuilds the queue.
    void setQuerySort(QueueSort sort);

    void rebuildQueue();
    // Tops the deck up from the queue when 2 or fewer cards are left.
    void refillDeck();
    // Forgets the finished tracks and the swipe history, then rebuilds.
    void resetSession();
    // How many tracks the queue would hold with one more criterion; changes nothing.
    [[nodiscard]] int previewMatchCount(const FilterCriterion &criterion) const;

    // Starts making the current working copy's queue orders: at once when
    // that fits in a frame (inlineOrderLimit tracks or fewer), else on a
    // worker thread, which also makes the texts the text filters search.
    // Called after a load; a rebuild also asks for it.
    void prepareOrders();
    // Whether orders are being made on a worker thread.
    [[nodiscard]] bool ordersPending() const;
    // Whether the queue was built in library order for want of its order.
    [[nodiscard]] bool showsLibraryOrder() const { return m_showsLibraryOrder; }
    // While held, a large working copy gets the order shown and nothing else:
    // the other orders and the texts wait until the start is over.
    void holdOtherOrders(bool hold);
    static constexpr qsizetype defaultInlineOrderLimit = 8000;
    void setInlineOrderLimit(qsizetype tracks) { m_inlineOrderLimit = tracks; }

signals:
    void queueIDsChanged();
    void deckIDsChanged();
    void sessionCompletedIDsChanged();
    void doneRevisionChanged();
    void swipeEventsChanged();
    void querySortChanged();

private:
    // Everything but the matcher and overlay comes from the deck's own state.
    [[nodiscard]] QueueBuilder::Inputs builderInputs(const Snapshot &snapshot,
                                                     const TagCategoryOverlay::Resolved &overlay,
                                                     const QList<quint8> &traits, const TrackMatcher *matcher) const;
    // The index, made to serve the current working copy.
    QueueIndex &index(const Snapshot &snapshot) const;
    void startOrders(const QList<Track> &tracks, const QList<QueueSort> &sorts, bool texts);
    void ordersMade(QueueIndex::Prepared prepared);

    const DeckSources &m_sources;
    LibraryLookups &m_lookups;
    const LiveFilter &m_filter;
    const AppSettings &m_settings;
    DoneStore *m_doneStore;

    QStringList m_queueIDs;
    QStringList m_deckIDs;
    QSet<QString> m_sessionCompletedIDs;
    int m_doneRevision = 0;
    QList<SwipeEvent> m_swipeEvents;
    QueueSort m_querySort = QueueSort::dateAddedDesc;

    // Per working copy; previews fill it too.
    mutable QueueIndex m_index;
    LatestResult<QueueIndex::Prepared> m_orders;
    QList<Track> m_ordersFor; // the tracks the running job orders
    bool m_showsLibraryOrder = false;
    bool m_otherOrdersHeld = false;
    qsizetype m_inlineOrderLimit = defaultInlineOrderLimit;
};
