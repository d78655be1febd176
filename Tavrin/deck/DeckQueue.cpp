#include "DeckQueue.h"

#include "core/HeapTrim.h"

#include "AppSettings.h"
#include "DoneStore.h"
#include "LibraryLookups.h"
#include "LiveFilter.h"
#include "LiveFilterRules.h"
#include "QueueBuilder.h"

#include <QDateTime>
#include <optional>
#include <utility>

DeckQueue::DeckQueue(const DeckSources &sources, LibraryLookups &lookups, const LiveFilter &filter,
                     const AppSettings &settings, DoneStore *doneStore, QObject *parent)
    : QObject(parent), m_sources(sources), m_lookups(lookups), m_filter(filter), m_settings(settings),
      m_doneStore(doneStore)
{
    // The duplicates of a large working copy come from a worker; a deck
    // filtered by them shows them once they are there.
    connect(&m_lookups, &LibraryLookups::duplicateIDsReady, this, [this] {
        for (const FilterCriterion &criterion : m_filter.liveFilterCriteria()) {
            if (criterion.kind() == FilterCriterion::Kind::duplicates) {
                rebuildQueue();
                return;
            }
        }
    });
}

void DeckQueue::setQueueIDs(const QStringList &ids)
{
    if (ids == m_queueIDs)
        return;
    m_queueIDs = ids;
    emit queueIDsChanged();
}

void DeckQueue::setDeckIDs(const QStringList &ids)
{
    if (ids == m_deckIDs)
        return;
    m_deckIDs = ids;
    emit deckIDsChanged();
}

void DeckQueue::setSessionCompletedIDs(const QSet<QString> &ids)
{
    if (ids == m_sessionCompletedIDs)
        return;
    m_sessionCompletedIDs = ids;
    emit sessionCompletedIDsChanged();
    if (m_doneStore) {
        const DoneState before = m_doneStore->state();
        m_doneStore->state().setFinished(ids, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        if (!(m_doneStore->state() == before))
            m_doneStore->scheduleSave();
    }
    ++m_doneRevision;
    emit doneRevisionChanged();
}

void DeckQueue::reconcileSessionCompleted(const std::function<bool(const QString &)> &exists,
                                          const std::optional<QString> &undoManifest)
{
    QSet<QString> finished = m_sessionCompletedIDs;
    finished.removeIf([&exists](const QString &id) { return !exists(id); });
    if (m_doneStore) {
        const DoneState before = m_doneStore->state();
        finished.unite(m_doneStore->state().reconcile(exists, undoManifest));
        if (!(m_doneStore->state() == before))
            m_doneStore->scheduleSave();
    }
    setSessionCompletedIDs(finished);
}

void DeckQueue::setSwipeEvents(const QList<SwipeEvent> &events)
{
    if (events == m_swipeEvents)
        return;
    m_swipeEvents = events;
    emit swipeEventsChanged();
}

void DeckQueue::setQuerySort(QueueSort sort)
{
    if (sort == m_querySort)
        return;
    m_querySort = sort;
    emit querySortChanged();
    rebuildQueue();
}

void DeckQueue::rebuildQueue()
{
    const Snapshot *snapshot = m_sources.snapshot();
    if (!snapshot) {
        m_showsLibraryOrder = false;
        setQueueIDs({});
        setDeckIDs({});
        return;
    }
    QueueIndex &index = this->index(*snapshot);
    if (!index.hasOrder(m_querySort))
        prepareOrders();
    const std::optional<QueueSort> sort = index.hasOrder(m_querySort) ? std::optional(m_querySort) : std::nullopt;
    m_showsLibraryOrder = !sort;

    const TagCategoryOverlay::Resolved overlay = m_lookups.resolvedTagOverlay();
    const QList<FilterCriterion> &criteria = m_filter.liveFilterCriteria();
    std::optional<TrackMatcher> matcher;
    if (!criteria.isEmpty())
        matcher.emplace(criteria, m_filter.liveFilterCombinator(), m_lookups);
    const QList<quint8> traits = m_lookups.trackTraits();
    const QueueBuilder::Inputs inputs = builderInputs(*snapshot, overlay, traits, matcher ? &*matcher : nullptr);
    setQueueIDs(index.buildQueue(inputs, sort));
    setDeckIDs(QueueBuilder::deckFromQueue(m_queueIDs));
}

void DeckQueue::prepareOrders()
{
    const Snapshot *snapshot = m_sources.snapshot();
    if (!snapshot)
        return;
    QueueIndex &index = this->index(*snapshot);
    if (snapshot->tracks.size() <= m_inlineOrderLimit) {
        index.ensureOrder(m_querySort);
        return;
    }
    // The order shown now first, so the deck waits for one order only.
    QList<QueueSort> missing;
    if (!index.hasOrder(m_querySort))
        missing.append(m_querySort);
    for (const QueueSort sort : allQueueSorts) {
        if (sort != m_querySort && !index.hasOrder(sort))
            missing.append(sort);
    }
    // The order shown waits for nothing else; the rest follows in a second job.
    if (!missing.isEmpty() && missing.first() == m_querySort)
        startOrders(snapshot->tracks, {m_querySort}, false);
    else if (!m_otherOrdersHeld && (!missing.isEmpty() || !index.hasTexts()))
        startOrders(snapshot->tracks, missing, !index.hasTexts());
}

void DeckQueue::holdOtherOrders(bool hold)
{
    if (hold == m_otherOrdersHeld)
        return;
    m_otherOrdersHeld = hold;
    if (!hold)
        prepareOrders();
}

bool DeckQueue::ordersPending() const
{
    return !m_ordersFor.isEmpty();
}

QueueIndex &DeckQueue::index(const Snapshot &snapshot) const
{
    if (!m_index.covers(snapshot.tracks))
        m_index.reset(snapshot.tracks);
    return m_index;
}

void DeckQueue::startOrders(const QList<Track> &tracks, const QList<QueueSort> &sorts, bool texts)
{
    // A job for these very tracks is already on its way.
    if (ordersPending() && m_ordersFor.constData() == tracks.constData() && m_ordersFor.size() == tracks.size())
        return;
    m_ordersFor = tracks; // a shallow copy: the worker reads the working copy, which nobody changes
    m_orders.run(
        [tracks, sorts, texts] {
            QueueIndex::Prepared prepared = QueueIndex::prepare(tracks, sorts, texts);
            HeapTrim::releaseFreed(); // the sort's scratch keys
            return prepared;
        },
        [this](QueueIndex::Prepared prepared) { ordersMade(std::move(prepared)); });
}

void DeckQueue::ordersMade(QueueIndex::Prepared prepared)
{
    const QList<Track> madeFor = std::exchange(m_ordersFor, {});
    // Taken, not copied: the texts alone are several megabytes at 100,000 tracks.
    m_index.adopt(madeFor, std::move(prepared));
    const Snapshot *snapshot = m_sources.snapshot();
    if (!snapshot)
        return;
    // A newer working copy, or the other orders: go on in the background.
    if (snapshot->tracks.size() > m_inlineOrderLimit) {
        QList<QueueSort> missing;
        for (const QueueSort sort : allQueueSorts) {
            if (!index(*snapshot).hasOrder(sort))
                missing.append(sort);
        }
        const bool texts = !index(*snapshot).hasTexts();
        if (!missing.isEmpty() && !index(*snapshot).hasOrder(m_querySort))
            startOrders(snapshot->tracks, {m_querySort}, false);
        else if (!m_otherOrdersHeld && (!missing.isEmpty() || texts))
            startOrders(snapshot->tracks, missing, texts);
    }
    if (m_showsLibraryOrder && index(*snapshot).hasOrder(m_querySort))
        rebuildQueue();
}

void DeckQueue::refillDeck()
{
    const QStringList additions = QueueBuilder::refillAdditions(m_deckIDs, m_queueIDs);
    if (!additions.isEmpty())
        setDeckIDs(m_deckIDs + additions);
}

void DeckQueue::resetSession()
{
    // A new session: an undo brings no track back as finished either.
    if (m_doneStore && !m_doneStore->state().setAside.isEmpty()) {
        m_doneStore->state().forgetSetAside();
        m_doneStore->scheduleSave();
    }
    setSessionCompletedIDs({});
    setSwipeEvents({});
    rebuildQueue();
}

int DeckQueue::previewMatchCount(const FilterCriterion &criterion) const
{
    const Snapshot *snapshot = m_sources.snapshot();
    if (!snapshot)
        return 0;
    const TagCategoryOverlay::Resolved overlay = m_lookups.resolvedTagOverlay();
    const TrackMatcher matcher(LiveFilterRules::withCandidate(m_filter.liveFilterCriteria(), criterion),
                               m_filter.liveFilterCombinator(), m_lookups);
    const QList<quint8> traits = m_lookups.trackTraits();
    const QueueBuilder::Inputs inputs = builderInputs(*snapshot, overlay, traits, &matcher);
    return int(index(*snapshot).countQueue(inputs));
}

QueueBuilder::Inputs DeckQueue::builderInputs(const Snapshot &snapshot, const TagCategoryOverlay::Resolved &overlay,
                                              const QList<quint8> &traits, const TrackMatcher *matcher) const
{
    QueueBuilder::Inputs inputs;
    inputs.snapshot = &snapshot;
    inputs.tracksByID = &m_sources.tracksByID();
    inputs.traits = &traits;
    inputs.entries = &m_sources.pendingEntries();
    inputs.completed = &m_sessionCompletedIDs;
    inputs.showMissingFileTracks = m_settings.showMissingFileTracks();
    inputs.overlay = &overlay;
    inputs.matcher = matcher;
    return inputs;
}
