/*
 * Turns an image id into a cropped cover in three asynchronous steps. The request is queued to the
 * context's thread, the fetch delivers the bytes there, and a pool thread decodes them. Each path
 * ends in finished(), with a null image when there was nothing to show.
 */
#include "ReviewArtworkProvider.h"

#include <QFutureWatcher>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace {

class ArtworkResponse : public QQuickImageResponse
{
public:
    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

    // Runs on the main thread.
    void start(const ReviewArtworkProvider::Fetch &fetch, const QString &trackID, const QString &artworkPath,
               const QSize &size)
    {
        if (trackID.isEmpty() || !fetch) {
            // finished() must come even without a fetch, or the image would stay loading.
            emit finished();
            return;
        }
        auto *watcher = new QFutureWatcher<std::optional<QByteArray>>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, size] {
            // A cancelled future may hold no result, so it is checked before result() is read.
            const std::optional<QByteArray> bytes = watcher->isCanceled() ? std::nullopt : watcher->result();
            if (!bytes || bytes->isEmpty()) {
                emit finished();
                return;
            }
            auto *decoding = new QFutureWatcher<QImage>(this);
            connect(decoding, &QFutureWatcherBase::finished, this, [this, decoding] {
                m_image = decoding->result();
                emit finished();
            });
            decoding->setFuture(QtConcurrent::run(&ReviewArtworkProvider::decodeFilled, *bytes, size));
        });
        // Set after the connect, so a future that is already finished still reports.
        watcher->setFuture(fetch(trackID, artworkPath));
    }

private:
    QImage m_image;
};

} // namespace

ReviewArtworkProvider::ReviewArtworkProvider(QObject *context, Fetch fetch)
    : m_context(context), m_fetch(std::move(fetch))
{}

std::pair<QString, QString> ReviewArtworkProvider::splitKey(const QString &id)
{
    const QString key = QUrl::fromPercentEncoding(id.toUtf8());
    // Only the first bar splits: "42|a|b.jpg" gives "42" and "a|b.jpg".
    const qsizetype bar = key.indexOf(u'|');
    if (bar < 0)
        return {key, QString()};
    return {key.left(bar), key.mid(bar + 1)};
}

QImage ReviewArtworkProvider::decodeFilled(const QByteArray &bytes, const QSize &size)
{
    QImage image = QImage::fromData(bytes);
    // Without a usable size the image keeps its own dimensions.
    if (image.isNull() || !size.isValid() || size.isEmpty())
        return image;
    // A 200x100 image for a 50x50 square becomes 100x50, then is cut from x = 25.
    image = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return image.copy((image.width() - size.width()) / 2, (image.height() - size.height()) / 2, size.width(),
                      size.height());
}

QQuickImageResponse *ReviewArtworkProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto *response = new ArtworkResponse;
    const auto [trackID, artworkPath] = splitKey(id);
    // The fetch reads the main model; it runs on the context's thread.
    response->moveToThread(m_context ? m_context->thread() : response->thread());
    if (!m_context) {
        // Queued, so the caller has the response in hand before finished() is emitted.
        QMetaObject::invokeMethod(
            response, [response] { emit response->finished(); }, Qt::QueuedConnection);
        return response;
    }
    QMetaObject::invokeMethod(
        m_context.data(),
        [response = QPointer<ArtworkResponse>(response), fetch = m_fetch, trackID, artworkPath, requestedSize] {
            // The response may have been deleted while the call was queued.
            if (response)
                response->start(fetch, trackID, artworkPath, requestedSize);
        },
        Qt::QueuedConnection);
    return response;
}
