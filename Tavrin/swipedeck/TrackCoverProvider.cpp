/*
 * Answers QML's image requests for covers without blocking the window. An id starting with "held/"
 * is looked up among images already decoded; any other is parsed into a key, and the request then
 * moves to the context's thread, where the bytes are fetched, and on to a pool, where they are
 * decoded. Two process-wide tables steer this: the tracks each owner still shows, which decide
 * whether an answer is worth making, and the image each owner holds. Requests come from other
 * threads, so both tables are read and written under their mutex.
 */
#include "TrackCoverProvider.h"

#include "ThreadPools.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QHash>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QMutex>
#include <QPainter>
#include <QQuickTextureFactory>
#include <QUrl>

#include <atomic>
#include <memory>

namespace {

// shownMutex guards shownByOwner() and heldMutex guards heldByOwner(). Both functions return a
// bare reference, so the caller must keep the lock for as long as it uses the table. No function
// takes both locks, so there is no lock order to keep.
QMutex shownMutex;
QMutex heldMutex;
// Held images by owner: the id they are served under and the image.
QHash<QString, std::pair<QString, QImage>> &heldByOwner()
{
    static QHash<QString, std::pair<QString, QImage>> held;
    return held;
}
const QString heldPrefix = QStringLiteral("held/");
QHash<QString, QSet<QString>> &shownByOwner()
{
    static QHash<QString, QSet<QString>> shown;
    return shown;
}

// An id and its "?corner=N" (0 without one); nothing for any other ending.
std::optional<std::pair<QString, int>> splitCorner(const QString &id)
{
    // "abc?corner=120" gives "abc" and 120; "abc?corner=501" and "abc?size=3" give nothing.
    const qsizetype query = id.indexOf(QLatin1Char('?'));
    if (query < 0)
        return std::pair{id, 0};
    const QStringView option = QStringView(id).mid(query + 1);
    if (!option.startsWith(QLatin1String("corner=")))
        return std::nullopt;
    bool ok = false;
    const int corner = option.mid(7).toInt(&ok);
    // 500 thousandths is half the width, which already turns a square into a circle.
    if (!ok || corner < 0 || corner > 500)
        return std::nullopt;
    return std::pair{id.left(query), corner};
}

// Decodes off the main thread, a few covers at a time.
QThreadPool &decodePool()
{
    return ThreadPools::shared(ThreadPools::Kind::covers);
}

// One request's answer. Qt Quick waits for finished(), so each path has to reach it, with a null
// image when there is no cover. The watchers are children of the response, so their callbacks end
// with it.
class CoverResponse : public QQuickImageResponse
{
    Q_OBJECT
public:
    CoverResponse() = default;

    // Main thread: the bytes from the fetch, then the decode on the pool.
    void start(const TrackArtworkFetch &fetch, const TrackCoverProvider::Key &key, QSize size)
    {
        // A card that left before its turn costs no fetch.
        if (*m_cancelled || !TrackCoverProvider::isShown(key.trackID)) {
            emit finished();
            return;
        }
        using Bytes = std::optional<QByteArray>;
        auto *reading = new QFutureWatcher<Bytes>(this);
        connect(reading, &QFutureWatcherBase::finished, this, [this, reading, key, size] {
            const QFuture<Bytes> future = reading->future();
            const Bytes bytes = future.isCanceled() || future.resultCount() == 0 ? std::nullopt : future.result();
            if (!bytes || bytes->isEmpty()) {
                emit finished();
                return;
            }
            auto *decoding = new QFutureWatcher<QImage>(this);
            connect(decoding, &QFutureWatcherBase::finished, this, [this, decoding] {
                handleDone(decoding->future().resultCount() > 0 ? decoding->result() : QImage());
            });
            // The job captures copies and the shared cancel flag but not the response, which may
            // be deleted while the job still runs.
            decoding->setFuture(QtConcurrent::run(&decodePool(), [key, bytes, size, cancelled = m_cancelled] {
                return TrackCoverProvider::answer(key, bytes, size, *cancelled);
            }));
        });
        reading->setFuture(fetch(key.trackID, key.artworkPath));
    }

    void finishEmpty()
    {
        // Queued, because the caller can connect to finished() only after requestImageResponse()
        // has returned the response; a signal sent before that would be lost.
        QMetaObject::invokeMethod(
            this, [this] { emit finished(); }, Qt::QueuedConnection);
    }

    void finishWith(const QImage &image)
    {
        QMetaObject::invokeMethod(
            this, [this, image] { handleDone(image); }, Qt::QueuedConnection);
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

    // No cover is no error (the Image would log one per card): the card shows
    // its placeholder for a ready but empty cover.
    QString errorString() const override { return {}; }

    // Only raises the flag. The work under way sees it in answer(), and finished() still comes by
    // the usual path.
    void cancel() override { *m_cancelled = true; }

private:
    void handleDone(const QImage &image)
    {
        // Stored before the signal, since textureFactory() reads it once the response is finished.
        m_image = image;
        emit finished();
    }

    QImage m_image;
    std::shared_ptr<std::atomic_bool> m_cancelled = std::make_shared<std::atomic_bool>(false);
};

} // namespace

TrackCoverProvider::TrackCoverProvider(QObject *context, TrackArtworkFetch fetch)
    : m_context(context), m_fetch(std::move(fetch))
{}

QQuickImageResponse *TrackCoverProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto *response = new CoverResponse;
    if (id.startsWith(heldPrefix)) {
        // A bad ending leaves an empty base, which matches no held id, so the answer is a null
        // image.
        const auto [base, corner] = splitCorner(id).value_or(std::pair{QString(), 0});
        QImage image = held(base);
        // Scaled to cover the requested size: 320x160 asked for at 80x80 becomes 160x80.
        // roundCorners() then crops it to the middle 80x80, but only if a corner was asked for.
        if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
            image = image.scaled(image.size().scaled(requestedSize, Qt::KeepAspectRatioByExpanding),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        response->finishWith(roundCorners(image, requestedSize, corner));
        return response;
    }
    const std::optional<Key> key = parse(id);
    if (!key || !m_context || !m_fetch) {
        response->finishEmpty();
        return response;
    }
    // The fetch reads the main model: the response answers from its thread.
    response->moveToThread(m_context->thread());
    // The response has changed threads by now, so it must not be used directly from here on. The
    // call holds it by QPointer because it may be deleted before its turn comes.
    QMetaObject::invokeMethod(
        m_context.data(),
        [response = QPointer<CoverResponse>(response), fetch = m_fetch, key = *key, requestedSize] {
            if (response)
                response->start(fetch, key, requestedSize);
        },
        Qt::QueuedConnection);
    return response;
}

QString TrackCoverProvider::source(const Track &track, int artworkVersion)
{
    if (track.id.isEmpty())
        return {};
    // Base64url survives whatever decoding the URL goes through on its way.
    const auto enc = [](const QString &text) {
        return QString::fromLatin1(
            text.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    // Path segments: a URL keeps them as they are on every platform.
    return QStringLiteral("image://") + providerID + QLatin1Char('/') + enc(track.id) + QLatin1Char('/')
           + enc(track.artworkPath.value_or(QString())) + QLatin1Char('/') + QString::number(artworkVersion);
}

// Undoes source(), from the part after the provider's name: "YQ//2?corner=100" becomes track "a",
// an empty path, version 2 and corner 100. One unreadable part rejects the whole id.
std::optional<TrackCoverProvider::Key> TrackCoverProvider::parse(const QString &id)
{
    const std::optional<std::pair<QString, int>> cornered = splitCorner(id);
    if (!cornered)
        return std::nullopt;
    const auto &[base, corner] = *cornered;
    const QStringList parts = base.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    bool ok = false;
    const int version = parts[2].toInt(&ok);
    if (!ok)
        return std::nullopt;
    const auto dec = [](const QString &text) {
        return QByteArray::fromBase64Encoding(text.toLatin1(),
                                              QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    };
    const auto trackID = dec(parts[0]);
    const auto path = dec(parts[1]);
    if (!trackID || !path)
        return std::nullopt;
    return Key{QString::fromUtf8(*trackID), QString::fromUtf8(*path), version, corner};
}

// Replaces the owner's whole set and does not add to it. An empty set removes the owner, so the
// table does not grow with owners that show nothing.
void TrackCoverProvider::setShown(const QString &owner, const QSet<QString> &trackIDs)
{
    QMutexLocker lock(&shownMutex);
    if (trackIDs.isEmpty())
        shownByOwner().remove(owner);
    else
        shownByOwner().insert(owner, trackIDs);
}

// One owner listing the track is enough, so a deck that drops a card does not take the cover from
// another owner still showing it.
bool TrackCoverProvider::isShown(const QString &trackID)
{
    QMutexLocker lock(&shownMutex);
    for (const QSet<QString> &ids : std::as_const(shownByOwner()))
        if (ids.contains(trackID))
            return true;
    return false;
}

QString TrackCoverProvider::hold(const QString &owner, const QImage &image)
{
    static std::atomic_int serial{0};
    // The number is not used twice, so a new image has a new URL and Qt's cache cannot answer with
    // the old picture. The owner's previous id stops resolving with the insert below.
    const QString id = heldPrefix + QString::number(++serial);
    QMutexLocker lock(&heldMutex);
    heldByOwner().insert(owner, {id, image});
    return QStringLiteral("image://") + providerID + QLatin1Char('/') + id;
}

void TrackCoverProvider::release(const QString &owner)
{
    QMutexLocker lock(&heldMutex);
    heldByOwner().remove(owner);
}

QImage TrackCoverProvider::held(const QString &id)
{
    QMutexLocker lock(&heldMutex);
    // The table is keyed by owner but asked by id, hence the walk; it has one entry per owner.
    for (const auto &entry : std::as_const(heldByOwner()))
        if (entry.first == id)
            return entry.second;
    return {};
}

QImage TrackCoverProvider::answer(const Key &key, const std::optional<QByteArray> &bytes, const QSize &size,
                                  const std::atomic_bool &cancelled)
{
    if (!bytes || cancelled || !isShown(key.trackID))
        return {};
    QImage image = roundCorners(decode(*bytes, size), size, key.cornerPermille);
    // A card that left while we decoded gets nothing.
    if (cancelled || !isShown(key.trackID))
        return {};
    return image;
}

QImage TrackCoverProvider::decode(const QByteArray &bytes, const QSize &size)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (size.isValid() && !size.isEmpty() && reader.size().isValid()) {
        // Fill the requested square, keeping the aspect ratio; never scaled up.
        const QSize filled = reader.size().scaled(size, Qt::KeepAspectRatioByExpanding);
        // The size is set before read(), so the decoder can scale as it goes. 1000x500 asked for
        // at 100x100 is read at 200x100; a 50x50 picture stays as it is.
        if (filled.width() < reader.size().width())
            reader.setScaledSize(filled);
    }
    return reader.read();
}

// For a 200x100 image, a size of 100x100 and corner 100, the shape is 100x100, cut from x = 50,
// and the radius is 100 * 100 / 1000 = 10. The size gives only the proportions; the result keeps
// the image's own resolution.
QImage TrackCoverProvider::roundCorners(const QImage &image, const QSize &size, int cornerPermille)
{
    if (image.isNull() || cornerPermille <= 0)
        return image;
    const QSize shape =
        size.isValid() && !size.isEmpty() ? size.scaled(image.size(), Qt::KeepAspectRatio) : image.size();
    const QRect middle(QPoint((image.width() - shape.width()) / 2, (image.height() - shape.height()) / 2), shape);
    QImage rounded(shape, QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    // The brush pattern starts at the origin, like the rectangle below, so the cropped image lands
    // on it without an offset.
    painter.setBrush(QBrush(image.copy(middle)));
    const qreal radius = shape.width() * qreal(cornerPermille) / 1000;
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(shape)), radius, radius);
    painter.end();
    return rounded;
}

#include "TrackCoverProvider.moc"
