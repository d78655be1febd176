/*
 * Drives a QMediaPlayer and answers each setSource with at most one lengthLoaded: the duration
 * once the media is loaded, or 0 when loading fails. One flag for a length still owed and one for
 * loaded media gate that answer, because status, duration and error signals may come in differing
 * order. A seek made too early is held and replayed later, and position() reports the held value
 * meanwhile.
 */
#include "QtAudioEngine.h"

#include <QAudioOutput>
#include <QMediaPlayer>

QtAudioEngine::QtAudioEngine(QObject *parent) : AudioEngine(parent)
{
    m_player = new QMediaPlayer(this);
    m_output = new QAudioOutput(this);
    m_player->setAudioOutput(m_output);

    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        switch (status) {
        case QMediaPlayer::LoadedMedia:
            m_loaded = true;
            reportLengthIfKnown();
            break;
        case QMediaPlayer::BufferedMedia:
            m_loaded = true;
            // Media that cannot seek plays from where it is.
            if (!m_player->isSeekable())
                m_pendingSeek.reset();
            reportLengthIfKnown();
            break;
        case QMediaPlayer::InvalidMedia:
            reportNoLength();
            break;
        case QMediaPlayer::EndOfMedia:
            emit endOfMedia();
            break;
        default:
            break;
        }
    });
    // The backend drops a position set before the media can seek, which it
    // says only after the load: a start asked for earlier waits until then.
    connect(m_player, &QMediaPlayer::seekableChanged, this, [this](bool seekable) {
        // The exchange empties the held seek before the jump, so a later seekableChanged does not
        // repeat it.
        if (seekable && m_pendingSeek)
            m_player->setPosition(*std::exchange(m_pendingSeek, std::nullopt));
    });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this] { reportLengthIfKnown(); });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            reportNoLength();
    });
}

QtAudioEngine::~QtAudioEngine() = default;

void QtAudioEngine::setSource(const QUrl &url)
{
    m_awaitingLength = true;
    m_loaded = false;
    m_pendingSeek.reset();
    // The same source again would be taken as no change, and no length would come.
    if (m_player->source() == url)
        m_player->setSource(QUrl());
    m_player->setSource(url);
}

void QtAudioEngine::clearSource()
{
    // Cleared before the source is emptied, so signals raised by that change report no length.
    m_awaitingLength = false;
    m_loaded = false;
    m_pendingSeek.reset();
    m_player->setSource(QUrl());
}

bool QtAudioEngine::hasSource() const
{
    return !m_player->source().isEmpty();
}

void QtAudioEngine::play()
{
    m_player->play();
}

void QtAudioEngine::pause()
{
    m_player->pause();
}

void QtAudioEngine::seek(qint64 ms)
{
    if (m_player->isSeekable())
        m_player->setPosition(ms);
    else
        m_pendingSeek = ms;
}

qint64 QtAudioEngine::position() const
{
    return m_pendingSeek.value_or(m_player->position());
}

void QtAudioEngine::reportLengthIfKnown()
{
    // A duration of 0 counts as not known yet; the next durationChanged tries again.
    if (!m_awaitingLength || !m_loaded || m_player->duration() <= 0)
        return;
    // Cleared before the signal: a slot that calls setSource from it keeps its new wait.
    m_awaitingLength = false;
    emit lengthLoaded(m_player->source(), m_player->duration());
}

void QtAudioEngine::reportNoLength()
{
    // InvalidMedia and errorOccurred may both come for one failure; the first one answers and the
    // second stops here.
    if (!m_awaitingLength)
        return;
    m_awaitingLength = false;
    emit lengthLoaded(m_player->source(), 0);
}
