/*
 * Writes artwork bytes into a staging folder below the data folder and hands back the path of the
 * new file. stage chains the helpers: make the folder, resolve it, build a unique name, then write
 * through QSaveFile so that the final name appears only once the data is complete. Failures give
 * nullopt.
 */
#include "ArtworkStaging.h"

#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ArtworkStaging {

namespace {

// Accepts only ASCII letters, digits, _ and -, so an ID with a slash or dot never gets into a file
// name.
bool isSafeID(const QString &id)
{
    if (id.isEmpty())
        return false;
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        const bool safe =
            (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
        if (!safe)
            return false;
    }
    return true;
}

} // namespace

QString stagingFolder(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(folderName);
}

// An ID that fails the check is left out and the UUID alone forms the name.
QString fileName(const QString &trackID, const QUuid &uuid, ImageKind kind)
{
    const QString uuidText = uuid.toString(QUuid::WithoutBraces).toUpper();
    const QString stem = isSafeID(trackID) ? trackID + QLatin1Char('-') + uuidText : uuidText;
    return stem + QLatin1Char('.') + EditCoalescer::fileExtension(kind);
}

std::optional<QString> stage(const QByteArray &data, ImageKind kind, const QString &trackID, const QString &dataFolder)
{
    if (kind == ImageKind::unrecognised)
        return std::nullopt;
    const QString folder = stagingFolder(dataFolder);
    if (!PrivateFiles::makeFolder(folder))
        return std::nullopt;
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty())
        return std::nullopt;
    const QString path = QDir(canonicalFolder).filePath(fileName(trackID, QUuid::createUuid(), kind));
    if (QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath() != canonicalFolder)
        return std::nullopt;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    // Set before any data is written, so the bytes are not briefly readable by others.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return std::nullopt;
    }
    if (!file.commit()) {
        QFile::remove(path);
        return std::nullopt;
    }
    return path;
}

// Accepts an empty path and does nothing.
void discard(const QString &path)
{
    if (!path.isEmpty())
        QFile::remove(path);
}

} // namespace ArtworkStaging
