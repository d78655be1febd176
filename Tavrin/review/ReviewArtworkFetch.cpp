#include "ReviewArtworkFetch.h"

#include "AppState.h"
#include "SnapshotStore.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr qint64 maxArtworkFileBytes = 32 * 1024 * 1024;

// Until the shared artwork loader is in: the artwork file alone, read on the pool.
std::optional<QByteArray> readArtworkFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() > maxArtworkFileBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(maxArtworkFileBytes);
    return bytes.isEmpty() ? std::nullopt : std::optional<QByteArray>(std::move(bytes));
}

} // namespace

ReviewArtworkProvider::Fetch reviewArtworkFetch(AppState *state)
{
    return [state = QPointer<AppState>(state)](const QString &trackID, const QString &artworkPath) {
        const Track *track = state ? state->snapshotStore()->track(trackID) : nullptr;
        if (!track)
            return QtFuture::makeReadyFuture(std::optional<QByteArray>());
        return QtConcurrent::run(readArtworkFile, artworkPath);
    };
}
