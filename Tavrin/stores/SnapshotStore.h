#pragma once

#include "Log.h"
#include "Snapshot.h"

#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

// The library working copy in memory. Reads snapshot.json from the data
// folder, decodes it off the main thread and swaps the result in as one change.
// Lives on the main thread.
class SnapshotStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY snapshotChanged)
    Q_PROPERTY(int trackCount READ trackCount NOTIFY snapshotChanged)
    Q_PROPERTY(LoadStateKind loadStateKind READ loadStateKind NOTIFY loadStateChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY loadStateChanged)

public:
    static constexpr qsizetype maxDamagedTextLength = 1500;

    enum class LoadStateKind { idle, notLoadedYet, loaded, failed };
    Q_ENUM(LoadStateKind)

    struct Failure {
        enum class Kind { damaged, unreadable };
        Kind kind = Kind::damaged;
        QString text;
        bool operator==(const Failure &) const = default;

        [[nodiscard]] static Failure damaged(const QString &text) { return {Kind::damaged, text}; }
        [[nodiscard]] static Failure unreadable(const QString &text) { return {Kind::unreadable, text}; }
    };

    struct LoadState {
        LoadStateKind kind = LoadStateKind::idle;
        std::optional<Failure> failure; // only with `failed`
        bool operator==(const LoadState &) const = default;

        [[nodiscard]] static LoadState idle() { return {}; }
        [[nodiscard]] static LoadState notLoadedYet() { return {LoadStateKind::notLoadedYet, {}}; }
        [[nodiscard]] static LoadState loaded() { return {LoadStateKind::loaded, {}}; }
        [[nodiscard]] static LoadState failed(const Failure &failure) { return {LoadStateKind::failed, failure}; }
    };

    // Every track of the working copy under its id; points into snapshot().
    using TrackIndex = QHash<QString, const Track *>;

    explicit SnapshotStore(const std::optional<QString> &fileURLOverride = std::nullopt, QObject *parent = nullptr);
    ~SnapshotStore() override;

    // The data folder ($XDG_DATA_HOME/Tavrin), created (0700) when nothing is
    // there. Worked out at each call; any thread.
    [[nodiscard]] static QString appSupportDirectory();
    // Whether anything exists at snapshot.json in the data folder (ignores the override).
    [[nodiscard]] static bool snapshotFileExists();

    [[nodiscard]] QString fileURL() const;

    // Reads and decodes the file in the background; the outcome lands in
    // loadState(), snapshot() and tracksByID(). A call while a load runs
    // makes one more load run after it. loadFinished() follows every load.
    void load();
    // Waits for a running load and delivers its outcome now rather than
    // through the event loop, so the first views are made for it.
    void settleLoad();

    [[nodiscard]] std::shared_ptr<const Snapshot> snapshot() const { return m_snapshot; }
    [[nodiscard]] const TrackIndex &tracksByID() const { return m_tracksByID; }
    [[nodiscard]] const Track *track(const QString &id) const { return m_tracksByID.value(id, nullptr); }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    // When the last load had read the file and decoded it (monotonic
    // nanoseconds, StartupPhases' clock); zero where it did not get there.
    struct LoadTimes {
        qint64 readNs = 0;
        qint64 decodedNs = 0;
    };
    [[nodiscard]] const LoadTimes &lastLoadTimes() const { return m_lastLoadTimes; }
    [[nodiscard]] const LoadState &loadState() const { return m_loadState; }

    [[nodiscard]] bool hasSnapshot() const { return m_snapshot != nullptr; }
    [[nodiscard]] int trackCount() const { return m_snapshot ? int(m_snapshot->tracks.size()) : 0; }
    [[nodiscard]] LoadStateKind loadStateKind() const { return m_loadState.kind; }
    [[nodiscard]] QString failureText() const { return m_loadState.failure ? m_loadState.failure->text : QString(); }

    // The decoder's description cut for a `damaged` failure.
    [[nodiscard]] static QString damagedText(const QString &description);

signals:
    void snapshotChanged();
    void tracksByIDChanged();
    void isLoadingChanged();
    void loadStateChanged();
    void loadFinished();

private:
    struct Outcome;
    [[nodiscard]] static Outcome readAndDecode(const QString &path, const std::shared_ptr<const Snapshot> &current);
    void startLoad();
    void makeWatcher();
    void finishLoad(const Outcome &outcome);
    // Sets the fields first and notifies afterwards, so observers see one change.
    void publish(const LoadState &state, bool loading, bool snapshotSwapped);

    std::optional<QString> m_fileURLOverride;
    std::shared_ptr<const Snapshot> m_snapshot;
    TrackIndex m_tracksByID;
    bool m_isLoading = false;
    bool m_reloadRequested = false;
    LoadState m_loadState;
    LoadTimes m_lastLoadTimes;
    QFutureWatcher<Outcome> *m_watcher;
    Log m_log{QStringLiteral("SnapshotStore")};
};
