/*
 * Answers library questions from caches that go stale in different ways. Tag answers are tied to
 * derivedCacheKey, playlist and duplicate answers last until clearAfterReload, and the filter bar
 * lists follow the working copy's generatedAt. Pending entries are laid over the stored playlists
 * per journal revision. Large duplicate searches go to a worker, whose result comes back through
 * duplicatesFound and is kept only if it still fits the current working copy.
 */
#include "LibraryLookups.h"

#include "LibraryHealth.h"
#include "LibraryOrders.h"
#include "QueueBuilder.h"

#include <utility>

LibraryLookups::LibraryLookups(const DeckSources &sources, QObject *parent) : QObject(parent), m_sources(sources) {}

// With no working copy, revision 0 and no preview entries the key is "-|0|0|-". A change in one of
// the parts gives a new key, which is how the tag caches notice that they are stale without being
// told.
QString LibraryLookups::derivedCacheKey() const
{
    const Snapshot *snapshot = m_sources.snapshot();
    return QStringList{
        snapshot ? snapshot->generatedAt : QStringLiteral("-"),
        QString::number(m_sources.journalRevision()),
        QString::number(m_previewLibraryEntries.size()),
        m_previewLibraryEntries.isEmpty() ? QStringLiteral("-") : m_previewLibraryEntries.last().idText(),
    }
        .join(QLatin1Char('|'));
}

TagCategoryOverlay::Resolved LibraryLookups::resolvedTagOverlay() const
{
    const QString key = derivedCacheKey();
    if (m_tagOverlayCache && m_tagOverlayCache->first == key)
        return m_tagOverlayCache->second;
    const Snapshot *snapshot = m_sources.snapshot();
    TagCategoryOverlay::Resolved resolved =
        TagCategoryOverlay::resolve(snapshot ? snapshot->categories : QList<TagCategory>{}, m_sources.pendingEntries());
    // One result is kept, under the key taken before resolving; emplace replaces the previous
    // pair.
    m_tagOverlayCache.emplace(key, resolved);
    return resolved;
}

QSet<QString> LibraryLookups::categoryTagIDs(const QString &categoryID)
{
    const QString key = derivedCacheKey();
    // The key covers the whole hash, so a new key drops the answers for every category, not just
    // the one asked for.
    if (key != m_categoryTagCacheKey) {
        m_categoryTagCache.clear();
        m_categoryTagCacheKey = key;
    }
    if (const auto cached = m_categoryTagCache.constFind(categoryID); cached != m_categoryTagCache.cend())
        return cached.value();
    QSet<QString> ids;
    for (const TagCategory &category : resolvedTagOverlay().categories) {
        if (category.id != categoryID)
            continue;
        for (const TagDef &tag : category.tags)
            ids.insert(tag.id);
        break;
    }
    // An unknown category is stored too, as an empty set, so asking again does not search the
    // categories a second time.
    m_categoryTagCache.insert(categoryID, ids);
    return ids;
}

QSet<QString> LibraryLookups::playlistMembers(const QString &id)
{
    if (const auto cached = m_playlistMembershipCache.constFind(id); cached != m_playlistMembershipCache.cend())
        return cached.value();
    const Snapshot *snapshot = m_sources.snapshot();
    // Nothing is cached here, otherwise the empty answer would hide the real members once a
    // working copy is loaded.
    if (!snapshot)
        return {};
    const QSet<QString> members = LibraryOrders::playlistMembers(snapshot->playlists, id);
    // Stored before the signal, so a slot that asks for the same playlist finds the entry instead
    // of computing and emitting again.
    m_playlistMembershipCache.insert(id, members);
    emit playlistMembershipCacheChanged();
    return members;
}

// Works in two layers: the ids from the stored playlists, kept until a reload, and that set plus
// pending additions, kept for one journal revision. A new revision therefore repeats only the
// cheap second step.
QSet<QString> LibraryLookups::tracksInAnyPlaylist()
{
    const qint64 revision = m_sources.journalRevision();
    if (m_anyPlaylistWithPendingCache && m_anyPlaylistWithPendingCache->first == revision)
        return m_anyPlaylistWithPendingCache->second;
    if (!m_anyPlaylistCache) {
        const Snapshot *snapshot = m_sources.snapshot();
        m_anyPlaylistCache = LibraryHealth::playlistTrackIDs(snapshot ? snapshot->playlists : QList<RBPlaylist>{});
    }
    // Additions go into a copy so that they never reach the stored layer. With {a, b} stored and a
    // pending addToPlaylist for c, the answer is {a, b, c} while m_anyPlaylistCache stays {a, b};
    // if that entry goes away, the next revision gives {a, b} again.
    QSet<QString> ids = *m_anyPlaylistCache;
    for (const JournalEntry &entry : m_sources.pendingEntries()) {
        if (entry.op == JournalOp::addToPlaylist)
            ids.insert(entry.trackID);
    }
    m_anyPlaylistWithPendingCache.emplace(revision, ids);
    return ids;
}

QSet<QString> LibraryLookups::duplicateIDs()
{
    if (!m_duplicateIDsCache) {
        const Snapshot *snapshot = m_sources.snapshot();
        // At the default limit 8000 tracks are still handled inline and 8001 go to the worker.
        if (snapshot && snapshot->tracks.size() > m_inlineDuplicatesLimit) {
            // Several frames of work: a worker reads a shallow copy of the
            // (unchanging) working copy.
            const QList<Track> &tracks = snapshot->tracks;
            // The same buffer and size mean a search of these tracks is already under way, so
            // repeated calls do not start another. Because m_duplicatesFor shares the buffer, it
            // stays allocated and its address cannot be reused by a different list meanwhile.
            if (m_duplicatesFor.constData() != tracks.constData() || m_duplicatesFor.size() != tracks.size()) {
                m_duplicatesFor = tracks;
                m_duplicates.run(
                    [tracks] { return LibraryHealth::duplicateTrackIDs(tracks, LibraryHealth::Options()); },
                    [this](const QSet<QString> &ids) { duplicatesFound(ids); });
            }
            return {};
        }
        m_duplicateIDsCache =
            snapshot ? LibraryHealth::duplicateTrackIDs(snapshot->tracks, LibraryHealth::Options()) : QSet<QString>{};
    }
    return *m_duplicateIDsCache;
}

void LibraryLookups::duplicatesFound(const QSet<QString> &ids)
{
    // Emptying the member ends duplicateIDsPending whether or not the result is used, while
    // madeFor keeps the buffer alive for the address comparison below.
    const QList<Track> madeFor = std::exchange(m_duplicatesFor, {});
    const Snapshot *snapshot = m_sources.snapshot();
    // A newer working copy, or the health report answered first.
    if (!snapshot || snapshot->tracks.constData() != madeFor.constData() || m_duplicateIDsCache)
        return;
    m_duplicateIDsCache = ids;
    emit duplicateIDsReady();
}

QList<PlaylistNode> LibraryLookups::playlistNodes(const QString &parentID,
                                                  const QHash<QString, QList<RBPlaylist>> &childrenByParent)
{
    return LibraryOrders::playlistNodes(parentID, childrenByParent);
}

void LibraryLookups::refreshDerivedFilterCaches()
{
    const Snapshot *snapshot = m_sources.snapshot();
    const std::optional<QString> stamp = snapshot ? std::optional(snapshot->generatedAt) : std::nullopt;
    // Before the first working copy both sides are empty, so nothing is built and the lists stay
    // empty. Losing a working copy does change the stamp, and the lists are then rebuilt from no
    // tracks.
    if (stamp == m_derivedCacheStamp)
        return;
    m_derivedCacheStamp = stamp;
    const QList<Track> tracks = snapshot ? snapshot->tracks : QList<Track>{};
    m_availableKeysCache = LibraryOrders::availableKeys(tracks);
    m_availableEnergiesCache = LibraryOrders::availableEnergies(tracks);
    m_topGenresCache = LibraryOrders::topGenres(tracks);
}

void LibraryLookups::setPreviewLibraryEntries(const QList<JournalEntry> &entries)
{
    if (entries == m_previewLibraryEntries)
        return;
    m_previewLibraryEntries = entries;
    emit previewLibraryEntriesChanged();
}

QList<quint8> LibraryLookups::trackTraits()
{
    const Snapshot *snapshot = m_sources.snapshot();
    if (!snapshot)
        return {};
    // The address alone is not enough, since a new snapshot may be allocated where an old one was;
    // the stamp and the track count are compared as well.
    if (snapshot != m_traitsSnapshot || snapshot->generatedAt != m_traitsStamp
        || m_trackTraits.size() != snapshot->tracks.size()) {
        m_trackTraits = QueueBuilder::trackTraits(*snapshot);
        m_traitsSnapshot = snapshot;
        m_traitsStamp = snapshot->generatedAt;
    }
    return m_trackTraits;
}

void LibraryLookups::clearAfterReload()
{
    // The null pointer forces trackTraits to rebuild on its next call. The tag overlay and the
    // filter bar lists are not touched here, because their own key and stamp decide when they are
    // stale.
    m_traitsSnapshot = nullptr;
    m_trackTraits.clear();
    m_categoryTagCache.clear();
    m_anyPlaylistCache.reset();
    m_anyPlaylistWithPendingCache.reset();
    m_duplicateIDsCache.reset();
    // Ends the pending state, so the next duplicateIDs call can start a search of the new tracks;
    // a late result for the old ones no longer matches in duplicatesFound.
    m_duplicatesFor.clear();
    if (!m_playlistMembershipCache.isEmpty()) {
        m_playlistMembershipCache.clear();
        emit playlistMembershipCacheChanged();
    }
}
