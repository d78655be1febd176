#pragma once

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <chrono>
#include <memory>
#include <optional>

// One conversion to AAC in an MPEG-4 file by the ffmpeg command-line tool,
// started with an argument list (no shell). Blocking; any thread.
class AudioEncoder
{
public:
    QString program = QStringLiteral("ffmpeg");
    std::chrono::milliseconds timeout{300000};
    std::chrono::milliseconds killGrace{5000};

    struct Result {
        int status = 0; // the exit status; -1 when it could not run or was killed
        QString error;  // empty on success
        [[nodiscard]] bool ok() const { return status == 0 && error.isEmpty(); }
    };

    [[nodiscard]] static QStringList arguments(const QString &source, const QString &target, int kbps);
    // `started` receives the process id (to stop it from elsewhere).
    [[nodiscard]] Result run(const QString &source, const QString &target, int kbps,
                             const std::function<void(qint64 pid)> &started = {}) const;
};

// Smaller AAC copies of library audio for companion devices, kept in the
// folder "audio-cache" within 500 MiB. Concurrent requests for one copy share
// one conversion; at most two conversions run at once, the prefetch worker's
// included. State under one lock; conversions on the transcoder's own threads.
class AudioTranscoder
{
public:
    struct PrefetchItem {
        QString trackID;
        QString source;
        int kbps = 0;
        bool operator==(const PrefetchItem &) const = default;
    };
    struct Result {
        std::optional<QString> path; // the finished copy
        int status = 0;              // the encoder's status on failure
        QString error;
    };

    static constexpr qint64 sizeLimit = 524288000;
    static constexpr int maxConversions = 2;
    static constexpr int servedHistoryLength = 10;

    explicit AudioTranscoder(QString cacheFolder, AudioEncoder encoder = {});
    ~AudioTranscoder(); // stops running conversions and waits for its threads

    [[nodiscard]] static const QHash<QString, int> &kbpsByQuality();
    // ".tmp-" and this process's id: a file being written by this process.
    [[nodiscard]] static const QString &tempSuffix();
    // The copy's file name, or none for a track id outside [A-Za-z0-9_].
    [[nodiscard]] static std::optional<QString> cacheName(const QString &trackID, int kbps,
                                                          const std::optional<QDateTime> &sourceModified);
    static void enforceSizeLimit(const QString &folder, qint64 limit = sizeLimit);

    [[nodiscard]] const QString &cacheFolder() const { return m_folder; }
    void noteServed(const QString &trackID);
    [[nodiscard]] QStringList servedHistory() const;
    void enqueuePrefetch(const QList<PrefetchItem> &items);
    [[nodiscard]] QFuture<Result> transcode(const QString &source, const QString &trackID, int kbps);
    // Kills running conversions; nothing new starts afterwards.
    void stop();

    [[nodiscard]] qint64 encoderRuns() const;
    [[nodiscard]] bool prefetchIdle() const;

private:
    void pruneCache();
    void runNextPrefetch();
    [[nodiscard]] Result convert(const QString &source, const QString &name, int kbps);

    const QString m_folder;
    const AudioEncoder m_encoder;
    QThreadPool m_pool;
    mutable QMutex m_lock;
    QHash<QString, QList<std::shared_ptr<QPromise<Result>>>> m_inFlight;
    QList<PrefetchItem> m_prefetchQueue;
    bool m_prefetchWorker = false;
    QSet<QString> m_keepTrackIDs;
    QStringList m_servedHistory;
    QSet<qint64> m_running; // process ids
    bool m_stopped = false;
    qint64 m_encoderRuns = 0;
};
