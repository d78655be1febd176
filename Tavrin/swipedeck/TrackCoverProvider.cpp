#include "TrackCoverProvider.h"

#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QQuickTextureFactory>
#include <QRunnable>
#include <QUrl>

#include <atomic>
#include <memory>

namespace {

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

// Decodes on a pool thread; the answer travels back by a queued signal.
class CoverTask : public QObject, public QRunnable
{
    Q_OBJECT
public:
    CoverTask(TrackCoverProvider::Key key, QSize size, std::shared_ptr<std::atomic_bool> cancelled)
        : m_key(std::move(key)), m_size(size), m_cancelled(std::move(cancelled))
    {
    }

    void run() override
    {
        emit done(TrackCoverProvider::answer(m_key, m_size, *m_cancelled));
    }

signals:
    void done(const QImage &image);

private:
    TrackCoverProvider::Key m_key;
    QSize m_size;
    std::shared_ptr<std::atomic_bool> m_cancelled;
};

class CoverResponse : public QQuickImageResponse
{
    Q_OBJECT
public:
    CoverResponse() = default;

    void start(QThreadPool &pool, const TrackCoverProvider::Key &key, QSize size)
    {
        auto *task = new CoverTask(key, size, m_cancelled);
        connect(task, &CoverTask::done, this, &CoverResponse::handleDone, Qt::QueuedConnection);
        pool.start(task);
    }

    void finishEmpty()
    {
        QMetaObject::invokeMethod(this, [this] { emit finished(); }, Qt::QueuedConnection);
    }

    void finishWith(const QImage &image)
    {
        QMetaObject::invokeMethod(this, [this, image] { handleDone(image); }, Qt::QueuedConnection);
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

    // No image is an error to the Image, so a card shows its placeholder
    // rather than an empty, ready cover.
    QString errorString() const override { return m_image.isNull() ? QStringLiteral("No cover") : QString(); }

    void cancel() override { *m_cancelled = true; }

private:
    void handleDone(const QImage &image)
    {
        m_image = image;
        emit finished();
    }

    QImage m_image;
    std::shared_ptr<std::atomic_bool> m_cancelled = std::make_shared<std::atomic_bool>(false);
};

} // namespace

TrackCoverProvider::TrackCoverProvider()
{
    m_pool.setMaxThreadCount(2);
}

TrackCoverProvider::~TrackCoverProvider()
{
    m_pool.waitForDone();
}

QQuickImageResponse *TrackCoverProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto *response = new CoverResponse;
    if (id.startsWith(heldPrefix)) {
        QImage image = held(id);
        if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
            image = image.scaled(image.size().scaled(requestedSize, Qt::KeepAspectRatioByExpanding),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        response->finishWith(image);
        return response;
    }
    const std::optional<Key> key = parse(id);
    if (!key || key->artworkPath.isEmpty())
        response->finishEmpty();
    else
        response->start(m_pool, *key, requestedSize);
    return response;
}

QString TrackCoverProvider::source(const Track &track, int artworkVersion)
{
    if (!track.artworkPath || track.artworkPath->isEmpty())
        return {};
    // Base64url survives whatever decoding the URL goes through on its way.
    const auto enc = [](const QString &text) {
        return QString::fromLatin1(text.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    // Path segments: a URL keeps them as they are on every platform.
    return QStringLiteral("image://") + providerID + QLatin1Char('/') + enc(track.id) + QLatin1Char('/')
        + enc(*track.artworkPath) + QLatin1Char('/') + QString::number(artworkVersion);
}

std::optional<TrackCoverProvider::Key> TrackCoverProvider::parse(const QString &id)
{
    const QStringList parts = id.split(QLatin1Char('/'));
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
    return Key{QString::fromUtf8(*trackID), QString::fromUtf8(*path), version};
}

void TrackCoverProvider::setShown(const QString &owner, const QSet<QString> &trackIDs)
{
    QMutexLocker lock(&shownMutex);
    if (trackIDs.isEmpty())
        shownByOwner().remove(owner);
    else
        shownByOwner().insert(owner, trackIDs);
}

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
    for (const auto &entry : std::as_const(heldByOwner()))
        if (entry.first == id)
            return entry.second;
    return {};
}

QImage TrackCoverProvider::answer(const Key &key, const QSize &size, const std::atomic_bool &cancelled)
{
    if (cancelled || !isShown(key.trackID))
        return {};
    QImage image = decode(key.artworkPath, size);
    // A card that left while we decoded gets nothing.
    if (cancelled || !isShown(key.trackID))
        return {};
    return image;
}

QImage TrackCoverProvider::decode(const QString &path, const QSize &size)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (size.isValid() && size.width() > 0 && size.height() > 0 && reader.size().isValid()) {
        // Fill the requested square, keeping the aspect ratio.
        reader.setScaledSize(reader.size().scaled(size, Qt::KeepAspectRatioByExpanding));
    }
    QImage image = reader.read();
    return image;
}

#include "TrackCoverProvider.moc"
