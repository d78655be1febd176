#pragma once

#include "Track.h"
#include "TrackArtworkFetch.h"

#include <QImage>
#include <QPointer>
#include <QQuickAsyncImageProvider>
#include <QSet>
#include <QString>

#include <atomic>
#include <optional>

// The covers of the cards. An image's id is "trackID/artworkPath/artworkVersion"
// (the texts base64url-encoded), so a new artwork or a new version is a new
// image. The bytes come from the fetch (the app's artwork loader, which also
// finds a picture embedded in the audio file); they are decoded off the main
// thread at the requested size. A request whose track is no longer shown
// drops its answer. Without a fetch every cover is missing. An id may end in
// "?corner=N": the cover then comes cropped to the requested size's shape,
// its corners rounded with a radius of N thousandths of its width, so it
// draws as a plain image (no mask, no layer).
class TrackCoverProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr QLatin1StringView providerID{"trackcover"};

    // `context` is a main-thread object; the fetch runs on its thread and stops
    // being called once it is gone.
    explicit TrackCoverProvider(QObject *context = nullptr, TrackArtworkFetch fetch = {});

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // The image URL of a track's cover (its artwork file, else the embedded picture).
    [[nodiscard]] static QString source(const Track &track, int artworkVersion);

    struct Key {
        QString trackID;
        QString artworkPath;
        int artworkVersion = 0;
        // Thousandths of the width; 0 keeps the corners square.
        int cornerPermille = 0;
        bool operator==(const Key &) const = default;
    };
    [[nodiscard]] static std::optional<Key> parse(const QString &id);

    // The tracks whose covers are still wanted (the cards on the deck, the
    // companion's track). Any thread.
    static void setShown(const QString &owner, const QSet<QString> &trackIDs);
    [[nodiscard]] static bool isShown(const QString &trackID);

    // An image decoded elsewhere (the tutorial's cover, from the artwork
    // loader's bytes), served under a fresh URL until the owner holds another
    // one or releases it. Main thread.
    [[nodiscard]] static QString hold(const QString &owner, const QImage &image);
    static void release(const QString &owner);
    [[nodiscard]] static QImage held(const QString &id);

    // Decodes the bytes straight at `size` (filling it, aspect kept) when it is
    // valid, so a large cover is never decoded whole; a null image on any failure.
    [[nodiscard]] static QImage decode(const QByteArray &bytes, const QSize &size);
    // The middle of `image` in the shape of `size` (all of it without one),
    // with its corners rounded; `image` itself for a radius of 0.
    [[nodiscard]] static QImage roundCorners(const QImage &image, const QSize &size, int cornerPermille);
    // What a cover request answers once the bytes are in: the decoded cover, or
    // a null image when the track stopped being shown (or the request was
    // cancelled) meanwhile. Any thread.
    [[nodiscard]] static QImage answer(const Key &key, const std::optional<QByteArray> &bytes, const QSize &size,
                                       const std::atomic_bool &cancelled);

private:
    QPointer<QObject> m_context;
    TrackArtworkFetch m_fetch;
};
