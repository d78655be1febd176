#pragma once

#include "AudioEngine.h"

#include <optional>

class QAudioOutput;
class QMediaPlayer;

// The audio engine over Qt Multimedia.
class QtAudioEngine : public AudioEngine
{
    Q_OBJECT
public:
    explicit QtAudioEngine(QObject *parent = nullptr);
    ~QtAudioEngine() override;

    void setSource(const QUrl &url) override;
    void clearSource() override;
    [[nodiscard]] bool hasSource() const override;
    void play() override;
    void pause() override;
    void seek(qint64 ms) override;
    [[nodiscard]] qint64 position() const override;

private:
    void reportLengthIfKnown();
    void reportNoLength();

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
    bool m_awaitingLength = false;
    bool m_loaded = false;
    // A seek asked for before the media could seek; the backend would drop it.
    std::optional<qint64> m_pendingSeek;
};
