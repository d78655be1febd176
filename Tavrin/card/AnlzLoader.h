#pragma once

#include "AnlzWaveform.h"
#include "Track.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QThread>

#include <functional>
#include <optional>

// The waveform of a track from rekordbox's analysis files, and what is
// remembered of them. Plain and single-threaded: AnlzLoader runs it on its
// worker thread; benchmarks and tests drive it directly.
class WaveformCache
{
public:
    // Whole file at a path, or nothing when it cannot be read.
    using FileReader = std::function<std::optional<QByteArray>(const QString &path)>;

    static constexpr qsizetype capacity = 200;

    // Without a reader: regular files of at most 32 MiB.
    explicit WaveformCache(FileReader reader = {});

    // Cached waveform, remembered miss, or the best of the track's files.
    [[nodiscard]] std::optional<AnlzWaveform> waveform(const Track &track);
    void store(const AnlzWaveform &waveform, const QString &trackID);
    void clear();

    [[nodiscard]] const QHash<QString, AnlzWaveform> &cache() const { return m_cache; }
    [[nodiscard]] const QList<QString> &cacheOrder() const { return m_cacheOrder; }
    [[nodiscard]] const QSet<QString> &missingIDs() const { return m_missingIDs; }

    // The sibling of an analysis file with another extension ("2EX", "EXT").
    [[nodiscard]] static QString sibling(const QString &path, QStringView extension);

private:
    [[nodiscard]] std::optional<AnlzWaveform> build(const QString &mainPath) const;

    FileReader m_read;
    QHash<QString, AnlzWaveform> m_cache;
    QList<QString> m_cacheOrder; // first insertion first
    QSet<QString> m_missingIDs;
};

// The one waveform loader: its state lives on one worker thread; callers get
// futures and continue where they like (the views on the main thread).
class AnlzLoader
{
public:
    explicit AnlzLoader(WaveformCache::FileReader reader = {});
    ~AnlzLoader();
    AnlzLoader(const AnlzLoader &) = delete;
    AnlzLoader &operator=(const AnlzLoader &) = delete;

    [[nodiscard]] QFuture<std::optional<AnlzWaveform>> waveform(const Track &track);
    // Forgets every waveform and every miss, after requests already queued.
    QFuture<void> clear();
    // Runs `inspect` on the worker with the state (tests, diagnostics).
    QFuture<void> inspect(std::function<void(const WaveformCache &)> inspect);

private:
    // Runs `step` on the worker thread, after everything asked for before it.
    template <typename Step>
    auto onWorker(Step step) -> QFuture<decltype(step())>;

    WaveformCache m_state; // touched only on m_thread
    QThread m_thread;
    QObject *m_context = nullptr; // lives on m_thread
};
