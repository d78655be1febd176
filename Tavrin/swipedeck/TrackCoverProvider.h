#pragma once

#include "Track.h"

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <atomic>

// The covers of the cards, decoded off the main thread. An image's id is
// "trackID/artworkPath/artworkVersion" (the texts base64url-encoded), so a new
// artwork or a new version is a new image. A task whose track is no longer
// shown drops its answer.
class TrackCoverProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr QLatin1StringView providerID{"trackcover"};

    TrackCoverProvider();
    ~TrackCoverProvider() override;

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // The image URL of a track's cover; empty when it has none.
    [[nodiscard]] static QString source(const Track &track, int artworkVersion);

    struct Key {
        QString trackID;
        QString artworkPath;
        int artworkVersion = 0;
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

    // Decodes the file, scaled to fit `size` when it is valid; a null image on any failure.
    [[nodiscard]] static QImage decode(const QString &path, const QSize &size);
    // What a cover task answers: the decoded cover, or a null image when the
    // track stopped being shown (or the request was cancelled) meanwhile.
    [[nodiscard]] static QImage answer(const Key &key, const QSize &size, const std::atomic_bool &cancelled);

private:
    QThreadPool m_pool;
};
