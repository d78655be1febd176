/*
 * Answers look-ups for tracks, keeping the results in memory together with an index of cover files
 * on disk. A look-up is queued to one thread, which answers from the kept results or runs the
 * search and stores what it gives; the caller holds a future meanwhile. The results are touched
 * only on that thread and the cover index only under its mutex. The atomic generation links the
 * two sides: a reset raises it on the caller's thread, and a finishing search compares it.
 */
#include "EnrichmentService.h"

#include "ThreadPools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QObject>
#include <QPromise>
#include <QThread>

#include <atomic>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct EnrichmentService::State {
    QObject context; // the thread's queue
    QHash<QString, EnrichmentResult> results;
    std::atomic<quint64> generation{0};
};

namespace {

// Title and artist are part of the key: an edited track is looked up afresh.
QString resultKey(const Track &track)
{
    // The separator keeps the parts apart: title "ab" with artist "c" and title "a" with artist
    // "bc" would otherwise share a key. A missing artist and an empty one give the same key.
    return track.id + QChar(0x1f) + track.title + QChar(0x1f) + track.artist.value_or(QString());
}

} // namespace

EnrichmentService::EnrichmentService(Dependencies dependencies)
    : m_deps(std::move(dependencies)), m_state(std::make_unique<State>())
{
    if (!m_deps.now)
        m_deps.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m_deps.cacheFolder.isEmpty() && QDir().mkpath(m_deps.cacheFolder))
        QFile::setPermissions(m_deps.cacheFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_thread = new QThread;
    m_thread->setObjectName(QString::fromLatin1(ThreadPools::Names::enrichment));
    m_state->context.moveToThread(m_thread);
    m_thread->start();
}

EnrichmentService::~EnrichmentService()
{
    // quit ends the event loop, without which wait would block for good. m_state is destroyed only
    // after this body, when no queued work can still be running on it.
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    // Promises still waiting for a search end cancelled with the state.
}

QString EnrichmentService::noCatalogueText()
{
    return QStringLiteral("No music catalogue is connected in this version, so nothing was looked up.");
}

EnrichmentResult EnrichmentService::emptyResult(const Track &track) const
{
    EnrichmentResult result;
    result.trackID = track.id;
    result.searchedAt = m_deps.now().toUTC().toString(Qt::ISODate);
    result.error = noCatalogueText();
    return result;
}

QFuture<EnrichmentResult> EnrichmentService::lookup(const Track &track, bool refresh)
{
    auto promise = std::make_shared<QPromise<EnrichmentResult>>();
    promise->start();
    QFuture<EnrichmentResult> future = promise->future();
    QMetaObject::invokeMethod(
        &m_state->context, [this, track, refresh, promise] { runLookup(track, refresh, promise); },
        Qt::QueuedConnection);
    return future;
}

void EnrichmentService::runLookup(const Track &track, bool refresh,
                                  const std::shared_ptr<QPromise<EnrichmentResult>> &promise)
{
    const QString key = resultKey(track);
    const auto finish = [promise](const EnrichmentResult &result) {
        promise->addResult(result);
        promise->finish();
    };
    if (!refresh) {
        if (const auto it = m_state->results.constFind(key); it != m_state->results.constEnd()) {
            finish(*it);
            return;
        }
    }
    // Read before the search starts. If a reset raises it from 0 to 1 meanwhile, the 0 held here
    // no longer matches and the late answer is not stored.
    const quint64 generation = m_state->generation.load();
    QFuture<EnrichmentResult> search =
        m_deps.search ? m_deps.search(track) : QtFuture::makeReadyFuture(emptyResult(track));
    State *state = m_state.get();
    // Both continuations run on the service's thread, so the insert needs no lock. A cancelled
    // search still finishes the promise, with an empty result that is not stored.
    search
        .then(&state->context,
              [state, key, generation, finish](const EnrichmentResult &result) {
                  // A reset since the search began: the answer is given, not kept.
                  if (generation == state->generation.load())
                      state->results.insert(key, result);
                  finish(result);
              })
        .onCanceled(&state->context, [this, track, finish] { finish(emptyResult(track)); });
}

QFuture<void> EnrichmentService::resetCache()
{
    // Raised first, so a search already under way cannot put its result back once the results are
    // cleared.
    ++m_state->generation;
    {
        QMutexLocker lock(&m_indexMutex);
        m_artworkIndex.clear();
    }
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    State *state = m_state.get();
    const QString folder = m_deps.cacheFolder;
    // The cover index is already empty here; results and files go later, on the service's thread,
    // and the future finishes after both.
    QMetaObject::invokeMethod(
        &state->context,
        [state, folder, promise] {
            state->results.clear();
            removeCachedFiles(folder);
            promise->finish();
        },
        Qt::QueuedConnection);
    return future;
}

void EnrichmentService::indexArtwork(const QString &key, const QString &path)
{
    QMutexLocker lock(&m_indexMutex);
    m_artworkIndex.insert(key, path);
}

std::optional<QString> EnrichmentService::cachedArtworkURL(const QString &key) const
{
    QString path;
    {
        QMutexLocker lock(&m_indexMutex);
        const auto it = m_artworkIndex.constFind(key);
        if (it == m_artworkIndex.constEnd())
            return std::nullopt;
        path = *it;
    }
    // Keys come from devices: only an indexed file that really lies in the
    // cache folder is answered, whatever links lead there.
    const QString root = QFileInfo(m_deps.cacheFolder).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The slash matters: without it a neighbour such as "enrich-cache-old" would pass as lying
    // inside "enrich-cache". A missing file has an empty canonical path.
    if (root.isEmpty() || canonical.isEmpty() || !canonical.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    if (!QFileInfo(canonical).isFile())
        return std::nullopt;
    return canonical;
}

void EnrichmentService::removeCachedFiles(const QString &folder)
{
    if (folder.isEmpty())
        return;
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return;
    // From here the stream owns the descriptor and closedir closes it; only a failed fdopendir
    // leaves it to be closed by hand.
    DIR *dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    // Names are gathered first, so the folder is not changed while readdir walks it.
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
            continue;
        names << name;
    }
    // unlinkat removes a link itself, never its target.
    for (const QByteArray &name : names)
        ::unlinkat(dirFd, name.constData(), 0);
    ::closedir(dir);
}
