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
        case QMediaPlayer::BufferedMedia:
            if (!m_loaded) {
                m_loaded = true;
                if (m_pendingSeek)
                    m_player->setPosition(*std::exchange(m_pendingSeek, std::nullopt));
            }
            reportLengthIfKnown();
            break;
        case QMediaPlayer::InvalidMedia: reportNoLength(); break;
        case QMediaPlayer::EndOfMedia: emit endOfMedia(); break;
        default: break;
        }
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
    m_player->setSource(url);
}

void QtAudioEngine::clearSource()
{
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
    if (m_loaded)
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
    if (!m_awaitingLength || !m_loaded || m_player->duration() <= 0)
        return;
    m_awaitingLength = false;
    emit lengthLoaded(m_player->source(), m_player->duration());
}

void QtAudioEngine::reportNoLength()
{
    if (!m_awaitingLength)
        return;
    m_awaitingLength = false;
    emit lengthLoaded(m_player->source(), 0);
}
