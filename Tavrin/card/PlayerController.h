#pragma once

#include "Track.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AudioEngine;

// The application's one audio preview player: one track's audio at a time.
// Main thread only. Every observed field notifies only when its value changes.
class PlayerController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ownerTrackID READ ownerTrackIDText NOTIFY ownerTrackIDChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(QString lastPlaybackError READ lastPlaybackErrorText NOTIFY lastPlaybackErrorChanged)
    Q_PROPERTY(bool autoPlayArmed READ autoPlayArmed WRITE setAutoPlayArmed NOTIFY autoPlayArmedChanged)

public:
    using EngineFactory = std::function<std::unique_ptr<AudioEngine>()>;

    static constexpr int timeObserverIntervalMs = 250;
    // A streaming track has nothing here to play; its location is no file name.
    static inline const QString streamingError = QStringLiteral("Streaming track: no local file to play");

    // The engine is made on the first load and kept for the process. Without a
    // factory: Qt Multimedia.
    explicit PlayerController(EngineFactory makeEngine = {}, QObject *parent = nullptr);
    ~PlayerController() override;

    [[nodiscard]] const std::optional<QString> &ownerTrackID() const { return m_ownerTrackID; }
    [[nodiscard]] QString ownerTrackIDText() const { return m_ownerTrackID.value_or(QString()); }
    [[nodiscard]] bool isPlaying() const { return m_isPlaying; }
    [[nodiscard]] double currentTime() const { return m_currentTime; }
    [[nodiscard]] double duration() const { return m_duration; }
    [[nodiscard]] const std::optional<QString> &lastPlaybackError() const { return m_lastPlaybackError; }
    [[nodiscard]] QString lastPlaybackErrorText() const { return m_lastPlaybackError.value_or(QString()); }
    [[nodiscard]] bool autoPlayArmed() const { return m_autoPlayArmed; }
    void setAutoPlayArmed(bool armed);

    // Pauses or resumes the loaded track; loads any other (or a failed) one and
    // starts it at `startFraction` of its length.
    void togglePlayback(const Track &track, double startFraction);
    Q_INVOKABLE void stop();
    Q_INVOKABLE void seek(double fraction);
    Q_INVOKABLE void skip(double seconds);

    // One call of the periodic time observer (the timer calls it every 250 ms).
    void observeTime();
    [[nodiscard]] bool isTimeObserverInstalled() const { return m_timeObserver.isActive(); }
    [[nodiscard]] AudioEngine *engine() const { return m_engine.get(); }

signals:
    void ownerTrackIDChanged();
    void isPlayingChanged();
    void currentTimeChanged();
    void durationChanged();
    void lastPlaybackErrorChanged();
    void autoPlayArmedChanged();

private:
    // The length of the item being loaded, awaited from the engine.
    struct LengthTask {
        QString trackID;
        QUrl url;
        QString fileName;
        double startFraction = 0;
        double start = 0;
    };

    void pausePlayback();
    void resumePlayback();
    void startPlayback(const Track &track, double startFraction);
    void teardownPlayer();
    void lengthLoaded(const QUrl &url, qint64 ms);
    void itemDidPlayToEnd();
    // Moves the bar only when the change is more than 0.01 s.
    void followTime(double seconds);

    void setOwnerTrackID(const std::optional<QString> &id);
    void setIsPlaying(bool playing);
    void setCurrentTime(double seconds);
    void setDuration(double seconds);
    void setLastPlaybackError(const std::optional<QString> &text);

    EngineFactory m_makeEngine;
    std::unique_ptr<AudioEngine> m_engine;
    QTimer m_timeObserver;
    bool m_endObserverInstalled = false;
    std::optional<LengthTask> m_lengthTask;

    std::optional<QString> m_ownerTrackID;
    bool m_isPlaying = false;
    double m_currentTime = 0;
    double m_duration = 0;
    std::optional<QString> m_lastPlaybackError;
    bool m_autoPlayArmed = false;
};
