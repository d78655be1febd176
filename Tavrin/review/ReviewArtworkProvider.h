#pragma once

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QQuickAsyncImageProvider>
#include <QString>

#include <functional>
#include <optional>

// Covers of the review's track cards for `image://reviewartwork/<key>`, the key
// being the track id, "|" and its artwork path. The bytes come from a fetch
// function (the app's artwork loader); they are decoded and cropped to the
// requested square off the main thread. The provider reads no file itself.
class ReviewArtworkProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr auto name = "reviewartwork";

    // Called on the main thread with the key's two parts.
    using Fetch = std::function<QFuture<std::optional<QByteArray>>(const QString &trackID, const QString &artworkPath)>;

    // `context` is a main-thread object; the fetch stops being called once it is gone.
    ReviewArtworkProvider(QObject *context, Fetch fetch);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // "id|path" to its parts; the path may itself hold "|".
    [[nodiscard]] static std::pair<QString, QString> splitKey(const QString &id);
    // The bytes decoded and cropped to fill a `size` square (the longer side is cut).
    [[nodiscard]] static QImage decodeFilled(const QByteArray &bytes, const QSize &size);

private:
    QPointer<QObject> m_context;
    Fetch m_fetch;
};
