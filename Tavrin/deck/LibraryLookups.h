#pragma once

#include "DeckSources.h"
#include "FilterLookups.h"
#include "JournalEntry.h"
#include "LatestResult.h"
#include "PlaylistNode.h"
#include "RBPlaylist.h"
#include "mytag/TagCategoryOverlay.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// Answers about the library asked over and over while the queue is built and
// views draw, each cached with its own rule for going stale. Main thread.
class LibraryLookups : public QObject, public FilterLookups
{
    Q_OBJECT

public:
    explicit LibraryLookups(const DeckSources &sources, QObject *parent = nullptr);

    // generatedAt (or "-") | Change List revision | preview entry count | last preview id (or "-").
    [[nodiscard]] QString derivedCacheKey() const;
    [[nodiscard]] TagCategoryOverlay::Resolved resolvedTagOverlay() const;

    [[nodiscard]] QSet<QString> categoryTagIDs(const QString &categoryID) override;
    [[nodiscard]] QSet<QString> playlistMembers(const QString &id) override;
    [[nodiscard]] QSet<QString> tracksInAnyPlaylist() override;
    // The cache, filled from the working copy as stored when absent. For a
    // working copy over inlineDuplicatesLimit tracks that runs on a worker:
    // until duplicateIDsReady, the answer is empty (and not kept).
    [[nodiscard]] QSet<QString> duplicateIDs() override;
    static constexpr qsizetype defaultInlineDuplicatesLimit = 8000;
    void setInlineDuplicatesLimit(qsizetype tracks) { m_inlineDuplicatesLimit = tracks; }
    // Whether the duplicates are being found on a worker.
    [[nodiscard]] bool duplicateIDsPending() const { return !m_duplicatesFor.isEmpty(); }

    [[nodiscard]] const std::optional<QSet<QString>> &duplicateIDsCache() const { return m_duplicateIDsCache; }
    // The health report stores its own answer here when it finishes.
    void setDuplicateIDsCache(const std::optional<QSet<QString>> &ids) { m_duplicateIDsCache = ids; }

    [[nodiscard]] static QList<PlaylistNode> playlistNodes(const QString &parentID,
                                                           const QHash<QString, QList<RBPlaylist>> &childrenByParent);

    // Rebuilds the filter bar's three lists when the working copy changed.
    void refreshDerivedFilterCaches();
    [[nodiscard]] const QStringList &availableKeys() const { return m_availableKeysCache; }
    [[nodiscard]] const QList<int> &availableEnergies() const { return m_availableEnergiesCache; }
    [[nodiscard]] const QStringList &topGenres() const { return m_topGenresCache; }
    [[nodiscard]] const std::optional<QString> &derivedCacheStamp() const { return m_derivedCacheStamp; }

    [[nodiscard]] const QHash<QString, QSet<QString>> &playlistMembershipCache() const
    {
        return m_playlistMembershipCache;
    }
    [[nodiscard]] const QList<JournalEntry> &previewLibraryEntries() const { return m_previewLibraryEntries; }
    void setPreviewLibraryEntries(const QList<JournalEntry> &entries);

    // QueueBuilder::trackTraits of the current working copy, made once per copy.
    [[nodiscard]] QList<quint8> trackTraits();

    // A working copy replaced an older one: forget what came from the old one.
    void clearAfterReload();

signals:
    void playlistMembershipCacheChanged();
    // The worker's duplicates are in the cache.
    void duplicateIDsReady();
    void previewLibraryEntriesChanged();

private:
    void duplicatesFound(const QSet<QString> &ids);

    const DeckSources &m_sources;
    mutable std::optional<std::pair<QString, TagCategoryOverlay::Resolved>> m_tagOverlayCache;
    QHash<QString, QSet<QString>> m_categoryTagCache;
    QString m_categoryTagCacheKey;
    QHash<QString, QSet<QString>> m_playlistMembershipCache;
    std::optional<QSet<QString>> m_anyPlaylistCache;
    std::optional<std::pair<qint64, QSet<QString>>> m_anyPlaylistWithPendingCache;
    std::optional<QSet<QString>> m_duplicateIDsCache;
    LatestResult<QSet<QString>> m_duplicates;
    QList<Track> m_duplicatesFor; // the tracks the worker reads
    qsizetype m_inlineDuplicatesLimit = defaultInlineDuplicatesLimit;
    std::optional<QString> m_derivedCacheStamp;
    QStringList m_availableKeysCache;
    QList<int> m_availableEnergiesCache;
    QStringList m_topGenresCache;
    QList<JournalEntry> m_previewLibraryEntries;
    const Snapshot *m_traitsSnapshot = nullptr;
    QString m_traitsStamp;
    QList<quint8> m_trackTraits;
};
