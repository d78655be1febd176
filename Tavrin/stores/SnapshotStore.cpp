#include "SnapshotStore.h"

#include "Graphemes.h"
#include "core/HeapTrim.h"
#include "PrivateFiles.h"
#include "StartupPhases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

struct SnapshotStore::Outcome {
    enum class Kind { decoded, unchanged, damaged, unreadable };
    Kind kind = Kind::unreadable;
    std::shared_ptr<const Snapshot> snapshot;
    TrackIndex tracksByID;
    QString description;
    LoadTimes times;
};

// Runs off the main thread: read, decode, index, and compare with the copy
// in memory so an equal reload changes nothing.
SnapshotStore::Outcome SnapshotStore::readAndDecode(const QString &path, const std::shared_ptr<const Snapshot> &current)
{
    Outcome outcome;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        outcome.kind = Outcome::Kind::unreadable;
        outcome.description = file.errorString();
        return outcome;
    }
    // Read with room for the decoder's read-ahead, so it reads these bytes in
    // place instead of copying them.
    QByteArray bytes;
    const qint64 expected = file.size();
    bytes.reserve(expected + 64);
    bytes.resize(expected);
    const qint64 got = file.read(bytes.data(), expected);
    bytes.resize(std::max<qint64>(got, 0));
    if (got == expected)
        bytes.append(file.readAll()); // a file that grew meanwhile
    if (got < 0 || file.error() != QFileDevice::NoError) {
        outcome.kind = Outcome::Kind::unreadable;
        outcome.description = file.errorString();
        return outcome;
    }
    file.close();
    outcome.times.readNs = StartupPhases::nowNs();

    // Read in place and released with the decode: the records hold their own texts.
    auto decoded = Snapshot::decode(std::move(bytes));
    outcome.times.decodedNs = StartupPhases::nowNs();
    if (!decoded) {
        outcome.kind = Outcome::Kind::damaged;
        outcome.description = decoded.error().text();
        return outcome;
    }
    if (current && *current == *decoded) {
        outcome.kind = Outcome::Kind::unchanged;
        return outcome;
    }
    auto snapshot = std::make_shared<const Snapshot>(std::move(*decoded));
    outcome.tracksByID.reserve(snapshot->tracks.size());
    for (const Track &track : snapshot->tracks)
        outcome.tracksByID.insert(track.id, &track); // a later duplicate replaces the earlier
    outcome.kind = Outcome::Kind::decoded;
    outcome.snapshot = std::move(snapshot);
    return outcome;
}

SnapshotStore::SnapshotStore(const std::optional<QString> &fileURLOverride, QObject *parent)
    : QObject(parent), m_fileURLOverride(fileURLOverride)
{
    makeWatcher();
}

void SnapshotStore::makeWatcher()
{
    m_watcher = new QFutureWatcher<Outcome>(this);
    connect(m_watcher, &QFutureWatcher<Outcome>::finished, this, [this] { finishLoad(m_watcher->result()); });
}

SnapshotStore::~SnapshotStore() = default;

QString SnapshotStore::appSupportDirectory()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = QDir(base).filePath(QStringLiteral("Tavrin"));
    if (!QFileInfo::exists(folder))
        (void)PrivateFiles::makeFolder(folder); // a failure shows in the later file work
    return folder;
}

bool SnapshotStore::snapshotFileExists()
{
    return QFileInfo::exists(QDir(appSupportDirectory()).filePath(QStringLiteral("snapshot.json")));
}

QString SnapshotStore::fileURL() const
{
    if (m_fileURLOverride)
        return *m_fileURLOverride;
    return QDir(appSupportDirectory()).filePath(QStringLiteral("snapshot.json"));
}

QString SnapshotStore::damagedText(const QString &description)
{
    return Graphemes::left(description, maxDamagedTextLength);
}

void SnapshotStore::load()
{
    if (m_isLoading) {
        // Not dropped: the running load may have read the file before it changed.
        m_reloadRequested = true;
        return;
    }
    m_isLoading = true;
    emit isLoadingChanged();
    startLoad();
}

void SnapshotStore::settleLoad()
{
    if (!m_isLoading || m_reloadRequested)
        return;
    m_watcher->waitForFinished();
    if (m_watcher->future().resultCount() == 0)
        return;
    const Outcome outcome = m_watcher->result();
    // The old watcher goes with its queued finished signal, which must not land twice.
    delete m_watcher;
    makeWatcher();
    finishLoad(outcome);
}

void SnapshotStore::startLoad()
{
    const QString path = fileURL();
    if (!QFileInfo::exists(path)) {
        publish(m_snapshot ? LoadState::loaded() : LoadState::notLoadedYet(), false, false);
        emit loadFinished();
        return;
    }
    // The watcher delivers the result through the event loop, never inside this
    // call, and not at all once the store is gone.
    m_watcher->setFuture(QtConcurrent::run([path, current = m_snapshot] {
        Outcome outcome = readAndDecode(path, current);
        HeapTrim::releaseFreed(); // the file's bytes and the parser's buffers
        return outcome;
    }));
}

void SnapshotStore::finishLoad(const Outcome &outcome)
{
    bool swapped = false;
    LoadState state;
    m_lastLoadTimes = outcome.times;
    switch (outcome.kind) {
    case Outcome::Kind::decoded:
        m_snapshot = outcome.snapshot;
        m_tracksByID = outcome.tracksByID;
        swapped = true;
        [[fallthrough]];
    case Outcome::Kind::unchanged:
        state = LoadState::loaded();
        m_log.info(QStringLiteral("Snapshot loaded: %1 tracks (generatedAt %2)")
                       .arg(m_snapshot->tracks.size())
                       .arg(m_snapshot->generatedAt));
        break;
    case Outcome::Kind::damaged:
        state = LoadState::failed(Failure::damaged(damagedText(outcome.description)));
        m_log.error(QStringLiteral("Snapshot decode failed: %1").arg(outcome.description));
        break;
    case Outcome::Kind::unreadable:
        state = LoadState::failed(Failure::unreadable(outcome.description));
        m_log.error(QStringLiteral("Snapshot load failed: %1").arg(outcome.description));
        break;
    }

    // A load asked for meanwhile runs now; isLoading stays true across it.
    const bool again = m_reloadRequested;
    m_reloadRequested = false;
    publish(state, again, swapped);
    emit loadFinished();
    if (again)
        startLoad();
}

void SnapshotStore::publish(const LoadState &state, bool loading, bool snapshotSwapped)
{
    const bool stateChanged = m_loadState != state;
    const bool loadingChanged = m_isLoading != loading;
    m_loadState = state;
    m_isLoading = loading;
    if (snapshotSwapped) {
        emit snapshotChanged();
        emit tracksByIDChanged();
    }
    if (stateChanged)
        emit loadStateChanged();
    if (loadingChanged)
        emit isLoadingChanged();
}
