#pragma once

#include <QObject>
#include <QUrl>

// What the preview player needs of a media framework: one item at a time,
// play, pause, exact seeks and the item's real length. Times in milliseconds.
class AudioEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Replaces the current item; its real length follows as lengthLoaded.
    virtual void setSource(const QUrl &url) = 0;
    // Leaves no current item; a length still loading is not reported.
    virtual void clearSource() = 0;
    [[nodiscard]] virtual bool hasSource() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 ms) = 0;
    [[nodiscard]] virtual qint64 position() const = 0;

signals:
    // Once per setSource: the real length of the item at `url`, or 0 when it
    // cannot be played.
    void lengthLoaded(const QUrl &url, qint64 ms);
    // The current item played to its end.
    void endOfMedia();
};
