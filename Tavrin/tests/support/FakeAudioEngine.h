#pragma once

#include "AudioEngine.h"

#include <QList>
#include <QUrl>

// An audio engine that plays nothing: it records what it was asked and lets
// the test move the position, answer the length and end the item.
class FakeAudioEngine : public AudioEngine
{
    Q_OBJECT
public:
    using AudioEngine::AudioEngine;

    void setSource(const QUrl &url) override
    {
        source = url;
        calls << QStringLiteral("source ") + url.fileName();
    }
    void clearSource() override
    {
        if (!source.isEmpty())
            calls << QStringLiteral("clear");
        source.clear();
    }
    [[nodiscard]] bool hasSource() const override { return !source.isEmpty(); }
    void play() override
    {
        playing = true;
        calls << QStringLiteral("play");
    }
    void pause() override { playing = false; }
    void seek(qint64 ms) override
    {
        positionMs = ms;
        seeks << ms;
    }
    [[nodiscard]] qint64 position() const override { return positionMs; }

    void answerLength(qint64 ms) { emit lengthLoaded(source, ms); }
    void answerLength(const QUrl &url, qint64 ms) { emit lengthLoaded(url, ms); }
    void reachEnd()
    {
        playing = false;
        emit endOfMedia();
    }

    QUrl source;
    bool playing = false;
    qint64 positionMs = 0;
    QList<qint64> seeks;
    QStringList calls;
};
