#pragma once

#include "model/EnrichmentResult.h"
#include "model/Track.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QThread;

// The online look-up of one track and its caches: results per track id, title
// and artist, and the index of downloaded covers by candidate key. Results live
// on the service's own thread; the cover index sits under its own mutex so any
// thread may ask it. No catalogue is connected in this version: every look-up
// answers no candidates and says so.
class EnrichmentService
{
public:
    struct Dependencies {
        // The data folder's "enrich-cache", where downloaded covers are kept.
        QString cacheFolder;
        // The catalogue search, run for a track that has no cached result.
        // Empty: none is connected, and the answer says so.
        std::function<QFuture<EnrichmentResult>(const Track &)> search;
        std::function<QDateTime()> now; // UTC; empty: the wall clock
    };

    explicit EnrichmentService(Dependencies dependencies);
    ~EnrichmentService();
    EnrichmentService(const EnrichmentService &) = delete;
    EnrichmentService &operator=(const EnrichmentService &) = delete;

    // The result for the track, from memory unless `refresh` or the track's
    // title or artist changed since; the empty result is kept too. Never fails.
    [[nodiscard]] QFuture<EnrichmentResult> lookup(const Track &track, bool refresh);
    // The file of a candidate's downloaded cover; any thread, answered at once.
    // Only a regular file the index holds inside the cache folder is answered.
    [[nodiscard]] std::optional<QString> cachedArtworkURL(const QString &key) const;
    // A new generation (a look-up under way stores nothing), both caches
    // emptied and the files directly in the cache folder deleted.
    QFuture<void> resetCache();

    // A catalogue's downloaded cover under its candidate key.
    void indexArtwork(const QString &key, const QString &path);
    [[nodiscard]] QString cacheFolder() const { return m_deps.cacheFolder; }

    // The answer's sentence while no catalogue is connected.
    [[nodiscard]] static QString noCatalogueText();
    // Deletes regular files and links directly in `folder`, never following a
    // link or entering a subfolder; a folder that is itself a link is left alone.
    static void removeCachedFiles(const QString &folder);

private:
    struct State;

    void runLookup(const Track &track, bool refresh, const std::shared_ptr<class QPromise<EnrichmentResult>> &promise);
    [[nodiscard]] EnrichmentResult emptyResult(const Track &track) const;

    Dependencies m_deps;
    QThread *m_thread = nullptr;
    // Lives on m_thread and is touched only there.
    std::unique_ptr<State> m_state;

    mutable QMutex m_indexMutex;
    QHash<QString, QString> m_artworkIndex;
};
