/*
 * Plays one track at a time through an AudioEngine and publishes owner, state, time, length and
 * error through setters that signal changes. startPlayback tears down the old item, begins at a
 * position worked out from the library's length, and leaves a LengthTask for lengthLoaded to
 * correct once the engine knows the real length. A timer drives observeTime, which copies the
 * engine's position into the current time. Clearing the task and the end flag in teardownPlayer is
 * what makes late engine signals harmless.
 */
#include "PlayerController.h"

#include "AudioEngine.h"
#include "QtAudioEngine.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

qint64 toMs(double seconds)
{
    // Rounds to the nearest millisecond: 0.0016 s gives 2, where a plain conversion would cut it
    // to 1.
    return qint64(std::llround(seconds * 1000.0));
}

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

PlayerController::PlayerController(EngineFactory makeEngine, QObject *parent)
    : QObject(parent), m_makeEngine(std::move(makeEngine))
{
    if (!m_makeEngine)
        m_makeEngine = [] { return std::make_unique<QtAudioEngine>(); };
    m_timeObserver.setInterval(timeObserverIntervalMs);
    connect(&m_timeObserver, &QTimer::timeout, this, &PlayerController::observeTime);
}

PlayerController::~PlayerController() = default;

void PlayerController::setAutoPlayArmed(bool armed)
{
    if (m_autoPlayArmed == armed)
        return;
    m_autoPlayArmed = armed;
    emit autoPlayArmedChanged();
}

void PlayerController::togglePlayback(const Track &track, double startFraction)
{
    // After an error there may be nothing loaded to resume, so pressing play on the same track
    // goes through startPlayback again.
    if (m_ownerTrackID == track.id && !m_lastPlaybackError) {
        if (m_isPlaying)
            pausePlayback();
        else
            resumePlayback();
        return;
    }
    // Another track, nothing loaded, or the owner's last load failed: load afresh.
    startPlayback(track, startFraction);
}

void PlayerController::pausePlayback()
{
    if (m_engine)
        m_engine->pause();
    setIsPlaying(false);
}

void PlayerController::resumePlayback()
{
    if (!m_engine || !m_engine->hasSource())
        return;
    // A finished item starts again from the beginning.
    if (m_duration > 0 && m_currentTime >= m_duration - 0.05) {
        m_engine->seek(0);
        setCurrentTime(0);
    }
    m_engine->play();
    setIsPlaying(true);
}

void PlayerController::startPlayback(const Track &track, double startFraction)
{
    // Must come first, so that the old item can't report its end or length into the new track's
    // state.
    teardownPlayer();
    setOwnerTrackID(track.id);
    setCurrentTime(0);
    setDuration(0);
    setLastPlaybackError(std::nullopt);

    if (track.isStreaming()) {
        if (m_engine)
            m_engine->clearSource();
        setIsPlaying(false);
        setLastPlaybackError(streamingError);
        return; // the card shows it, as it shows a missing file
    }
    const QUrl url = QUrl::fromLocalFile(track.location);
    if (!QFileInfo::exists(track.location)) {
        if (m_engine)
            m_engine->clearSource();
        setIsPlaying(false);
        setLastPlaybackError(QStringLiteral("Audio file not found: ") + fileName(track.location));
        return; // the track stays the owner, so the card shows the error
    }

    // Made on first need and kept for later tracks, so the signals are connected once; connecting
    // at each start would run the slots repeatedly.
    if (!m_engine) {
        m_engine = m_makeEngine();
        connect(m_engine.get(), &AudioEngine::lengthLoaded, this, &PlayerController::lengthLoaded);
        connect(m_engine.get(), &AudioEngine::endOfMedia, this, &PlayerController::itemDidPlayToEnd);
    }
    m_engine->setSource(url);

    // Start at once from the library's length; the real length corrects it later.
    double start = 0;
    // With fraction 0.5 and a library length of 240 s, playback starts at 120 s. The cap of 0.99
    // keeps a start at the very end from finishing at once. Without a usable length it starts at
    // 0, and lengthLoaded makes the jump.
    if (startFraction > 0 && track.lengthSeconds && *track.lengthSeconds >= 1) {
        const double f = std::min(startFraction, 0.99);
        setDuration(*track.lengthSeconds);
        start = f * *track.lengthSeconds;
        m_engine->seek(toMs(start));
        setCurrentTime(start);
    }

    m_timeObserver.start();
    m_endObserverInstalled = true;
    // lengthLoaded ignores an answer without a task, so the engine has to report the length after
    // this point, not from within setSource.
    m_lengthTask = LengthTask{track.id, url, fileName(track.location), startFraction, start};

    m_engine->play();
    setIsPlaying(true);
}

void PlayerController::lengthLoaded(const QUrl &url, qint64 ms)
{
    // A late answer for an item already torn down changes nothing.
    if (!m_lengthTask || m_lengthTask->url != url || m_ownerTrackID != m_lengthTask->trackID)
        return;
    // Taking the task out makes a second answer ineffective and lets observeTime follow the engine
    // again.
    const LengthTask task = *std::exchange(m_lengthTask, std::nullopt);

    const double d = ms / 1000.0;
    // The engine reports 0 for an item it can't play. The track stays the owner with an error set,
    // so the next toggle loads it afresh.
    if (!(std::isfinite(d) && d > 0)) {
        if (m_engine)
            m_engine->pause();
        setIsPlaying(false);
        setLastPlaybackError(QStringLiteral("Can't play this audio file: ") + task.fileName);
        return;
    }
    if (std::abs(d - m_duration) > 0.01)
        setDuration(d);
    if (task.startFraction > 0) {
        const double f = std::min(task.startFraction, 0.99);
        // Only while playback is still near where it was put: a seek of the user wins.
        if (std::abs(m_currentTime - task.start) < 2.0) {
            if (m_engine)
                m_engine->seek(toMs(f * d));
            followTime(f * d);
        }
    }
}

void PlayerController::itemDidPlayToEnd()
{
    // An end signal that arrives after teardown belongs to an item no longer shown.
    if (!m_endObserverInstalled)
        return;
    setIsPlaying(false);
    // The last timer tick may lie before the end; moving to the full length lets resumePlayback
    // see the item as finished.
    if (m_duration > 0)
        followTime(m_duration);
}

void PlayerController::observeTime()
{
    // Until the real length is known the engine is still loading, and its
    // position says nothing yet (often 0): following it would lose the
    // start position that the length's answer puts right.
    if (!m_engine || !m_timeObserver.isActive() || (m_lengthTask && m_lengthTask->startFraction > 0))
        return;
    const double seconds = m_engine->position() / 1000.0;
    if (std::isfinite(seconds))
        followTime(seconds);
}

void PlayerController::teardownPlayer()
{
    // Task, timer and flag go before the engine is touched, so signals it emits while pausing or
    // clearing are ignored.
    m_lengthTask.reset();
    m_timeObserver.stop();
    m_endObserverInstalled = false;
    if (m_engine) {
        m_engine->pause();
        m_engine->clearSource();
    }
}

void PlayerController::stop()
{
    teardownPlayer();
    setOwnerTrackID(std::nullopt);
    setIsPlaying(false);
    setCurrentTime(0);
    setDuration(0);
    setLastPlaybackError(std::nullopt);
}

void PlayerController::seek(double fraction)
{
    // Without a known length a fraction has no position. Written as a negation, the test also
    // turns away NaN.
    if (!m_engine || !(m_duration > 0))
        return;
    const double f = fraction <= 0 ? 0.0 : std::min(fraction, 1.0);
    const double t = f * m_duration;
    m_engine->seek(toMs(t));
    followTime(t);
}

void PlayerController::skip(double seconds)
{
    if (!m_engine || !m_engine->hasSource())
        return;
    double t = std::max(m_currentTime + seconds, 0.0);
    if (m_duration > 0) {
        // Skipping stops 0.1 s before the end so that it doesn't finish the item: 10 s on from 175
        // of 180 gives 179.9. While the length is unknown there is no upper limit.
        const double limit = std::max(m_duration - 0.1, 0.0);
        t = std::min(t, limit);
    }
    m_engine->seek(toMs(t));
    followTime(t);
}

void PlayerController::followTime(double seconds)
{
    // Compared with the last published time, so tiny changes raise no signal but still add up
    // until they pass 0.01 s.
    if (std::abs(seconds - m_currentTime) > 0.01)
        setCurrentTime(seconds);
}

void PlayerController::setOwnerTrackID(const std::optional<QString> &id)
{
    if (m_ownerTrackID == id)
        return;
    // As in the other setters, the field is written before the signal, so a connected slot reads
    // the new value.
    m_ownerTrackID = id;
    emit ownerTrackIDChanged();
}

void PlayerController::setIsPlaying(bool playing)
{
    if (m_isPlaying == playing)
        return;
    m_isPlaying = playing;
    emit isPlayingChanged();
}

void PlayerController::setCurrentTime(double seconds)
{
    // Compared exactly, unlike in followTime, so that a reset to 0 from 0.005 s is not swallowed.
    if (m_currentTime == seconds)
        return;
    m_currentTime = seconds;
    emit currentTimeChanged();
}

void PlayerController::setDuration(double seconds)
{
    if (m_duration == seconds)
        return;
    m_duration = seconds;
    emit durationChanged();
}

void PlayerController::setLastPlaybackError(const std::optional<QString> &text)
{
    if (m_lastPlaybackError == text)
        return;
    m_lastPlaybackError = text;
    emit lastPlaybackErrorChanged();
}
