/*
 * Builds a whole demo library under one home folder, from a plan made in memory. Audio is written
 * first, then artwork, analysis files and the database, which reads the audio sizes from disk and
 * so cannot come earlier. The database is built under a temporary name beside its final place and
 * renamed in the last step; an existing one is removed just before that. A failed run can still
 * leave new audio, pictures and analysis files behind.
 */
#include "DemoLibrary.h"

#include "ArtworkMaker.h"
#include "AudioMaker.h"
#include "DemoDatabase.h"
#include "SqlCipher.h"
#include "TrackAnalysis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

namespace demo {

namespace {

// Root notes of the keys, for the chord under each clip.
double rootFrequency(const DemoPlan &plan, const QString &keyID)
{
    static const QStringList kNotes = {QStringLiteral("C"),  QStringLiteral("Db"), QStringLiteral("D"),
                                       QStringLiteral("Eb"), QStringLiteral("E"),  QStringLiteral("F"),
                                       QStringLiteral("F#"), QStringLiteral("G"),  QStringLiteral("Ab"),
                                       QStringLiteral("A"),  QStringLiteral("Bb"), QStringLiteral("B")};
    static const QStringList kSharps = {QStringLiteral("C"),  QStringLiteral("C#"), QStringLiteral("D"),
                                        QStringLiteral("D#"), QStringLiteral("E"),  QStringLiteral("F"),
                                        QStringLiteral("F#"), QStringLiteral("G"),  QStringLiteral("G#"),
                                        QStringLiteral("A"),  QStringLiteral("A#"), QStringLiteral("B")};
    QString name;
    for (const Named &k : plan.keys)
        if (k.id == keyID)
            name = k.name;
    // Minor keys share the root of the major key: Am becomes A, index 9, and 130.81 * 2^(9/12)
    // gives about 220 Hz. Names missing from the first list are looked up in the one spelt with
    // sharps.
    if (name.endsWith(u'm'))
        name.chop(1);
    qsizetype semitone = kNotes.indexOf(name);
    if (semitone < 0)
        semitone = kSharps.indexOf(name);
    // A track without a key, or with a name in neither list, gets A.
    if (semitone < 0)
        semitone = 9;
    return 130.81 * std::pow(2.0, double(semitone) / 12.0);
}

QString nameOf(const QList<Named> &list, const QString &id)
{
    for (const Named &n : list)
        if (n.id == id)
            return n.name;
    return {};
}

std::expected<void, QString> writeOptions(const QString &path, const QString &dbPath)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return std::unexpected(QStringLiteral("Could not create the folder for %1.").arg(path));
    // Options are pairs of name and value in an array, not members of an object, and the value is
    // text even for false.
    const QJsonObject root{{QStringLiteral("options"),
                            QJsonArray{QJsonArray{QStringLiteral("db-path"), dbPath},
                                       QJsonArray{QStringLiteral("show-intro-screen"), QStringLiteral("false")}}}};
    QSaveFile f(path);
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Compact);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return std::unexpected(QStringLiteral("Could not write %1: %2").arg(path, f.errorString()));
    return {};
}

} // namespace

QString DemoLibrary::databasePath(const QString &home)
{
    return QDir(home).filePath(QStringLiteral("Library/Pioneer/rekordbox/master.db"));
}

QString DemoLibrary::optionsPath(const QString &home)
{
    return QDir(home).filePath(
        QStringLiteral("Library/Application Support/Pioneer/rekordboxAgent/storage/options.json"));
}

std::expected<DemoSummary, QString> DemoLibrary::write(const DemoOptions &requested, bool replace)
{
    if (requested.home.isEmpty())
        return std::unexpected(QStringLiteral("No home folder was given."));
    if (requested.tracks < 1 || requested.tracks > kMaxTracks)
        return std::unexpected(QStringLiteral("The number of tracks must be between 1 and %1.").arg(kMaxTracks));
    if (!QDir().mkpath(requested.home))
        return std::unexpected(QStringLiteral("Could not create the home folder %1.").arg(requested.home));
    DemoOptions options = requested;
    // The plan receives this home and the options file stores a path built from it, so it is made
    // absolute and cleaned before anything is derived. The stored path then holds from another
    // working directory too.
    options.home = QDir::cleanPath(QFileInfo(requested.home).absoluteFilePath());

    DemoSummary summary;
    summary.dbPath = databasePath(options.home);
    summary.optionsPath = optionsPath(options.home);
    if (QFileInfo::exists(summary.dbPath) && !replace)
        return std::unexpected(
            QStringLiteral("A library already exists at %1. Use --force to replace it.").arg(summary.dbPath));
    const QString libraryDir = QFileInfo(summary.dbPath).absolutePath();
    const QString shareDir = libraryDir + QStringLiteral("/share");
    if (!QDir().mkpath(libraryDir))
        return std::unexpected(QStringLiteral("Could not create the folder %1.").arg(libraryDir));

    DemoPlan plan = DemoPlan::make(options);
    summary.tracks = int(plan.tracks.size());

    // Without ffmpeg every clip becomes a WAV file, and the rows say so.
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        bool changed = false;
        for (DemoTrack &t : plan.tracks) {
            if (!t.writeAudio || t.format == AudioFormat::wav)
                continue;
            // The location, format and file type change together and before any file is written:
            // the audio step, the database row and its size lookup all use them. Song.mp3 becomes
            // Song.wav, as left keeps the text up to and including the dot.
            t.location = t.location.left(t.location.lastIndexOf(u'.') + 1) + extension(AudioFormat::wav);
            t.format = AudioFormat::wav;
            t.fileType = 11;
            changed = true;
        }
        if (changed)
            summary.warnings.append(QStringLiteral("ffmpeg was not found: every audio file is a WAV file."));
    }

    // Audio.
    QTemporaryDir scratch;
    // The folder and the WAV sources in it are deleted when scratch goes out of scope, so it has
    // to outlive the encode call.
    if (!scratch.isValid())
        return std::unexpected(QStringLiteral("Could not create a temporary folder: %1").arg(scratch.errorString()));
    QList<AudioMaker::EncodeJob> jobs;
    for (const DemoTrack &t : std::as_const(plan.tracks)) {
        if (!t.writeAudio)
            continue;
        if (!QDir().mkpath(QFileInfo(t.location).absolutePath()))
            return std::unexpected(QStringLiteral("Could not create the folder for %1.").arg(t.location));
        const QByteArray pcm = AudioMaker::synthesize(t, rootFrequency(plan, t.keyID), plan.seed);
        if (t.format == AudioFormat::wav) {
            if (auto r = AudioMaker::writeWav(t.location, pcm); !r)
                return std::unexpected(r.error());
            continue;
        }
        // Formats other than WAV are only queued here and encoded together after the loop. The
        // file name relies on each track having its own index, or one clip would overwrite
        // another.
        const QString source = scratch.filePath(QStringLiteral("%1.wav").arg(t.index));
        if (auto r = AudioMaker::writeWav(source, pcm); !r)
            return std::unexpected(r.error());
        QStringList metadata = {QStringLiteral("title=") + t.title};
        if (const QString a = nameOf(plan.artists, t.artistID); !a.isEmpty())
            metadata << QStringLiteral("artist=") + a;
        if (const DemoAlbum *album = plan.album(t.albumID))
            metadata << QStringLiteral("album=") + album->name;
        if (const QString g = nameOf(plan.genres, t.genreID); !g.isEmpty())
            metadata << QStringLiteral("genre=") + g;
        jobs.append({source, t.location, t.format, metadata});
    }
    // With no jobs this returns before using the ffmpeg path, which is empty when the fallback
    // above has turned the clips into WAV.
    if (auto r = AudioMaker::encode(ffmpeg, jobs); !r)
        return std::unexpected(r.error());
    for (const DemoTrack &t : std::as_const(plan.tracks))
        summary.audioFiles += t.writeAudio ? 1 : 0;

    // Artwork, one picture per entry of the pool.
    for (qsizetype k = 0; k < plan.artworkPaths.size(); ++k) {
        // The path is joined to the share folder without a separator, so it must start with a
        // slash. The database stores it without the share part.
        if (auto r = ArtworkMaker::write(ArtworkMaker::make(int(k), plan.seed), shareDir + plan.artworkPaths[k]); !r)
            return std::unexpected(r.error());
        ++summary.artworkFiles;
    }

    // Analysis files.
    for (const DemoTrack &t : std::as_const(plan.tracks)) {
        if (!t.writeAnalysis)
            continue;
        // The database row builds its path with the same analysisPath, so both agree. Files are
        // made for writeAnalysis, while the row's path depends on hasAnalysis.
        const QString folder = QFileInfo(shareDir + analysisPath(t)).absolutePath();
        if (auto r = AnlzWriter::writeFiles(TrackAnalysis::make(t, plan.seed), folder); !r)
            return std::unexpected(r.error());
        ++summary.analysisFolders;
    }

    // The database last: it appears under its real name only when everything else is in place.
    const QString partial = summary.dbPath + QStringLiteral(".partial");
    // A leftover from a broken run must go first, since DemoDatabase needs a path that does not
    // exist.
    QFile::remove(partial);
    if (auto r = DemoDatabase::write(plan, partial); !r) {
        QFile::remove(partial);
        return std::unexpected(r.error());
    }
    if (options.encrypted) {
        const QString plain = partial + QStringLiteral("-plain");
        QFile::remove(plain);
        // The plain file steps aside so that partial holds the finished database with or without
        // encryption, and the steps below need not tell the two apart. The unencrypted copy is
        // deleted whether or not encryption worked.
        const bool moved = QFile::rename(partial, plain);
        auto r =
            moved ? quarnel::SqlCipher::encryptDatabase(plain, partial)
                  : std::expected<void, QString>(std::unexpected(QStringLiteral("Could not encrypt %1.").arg(partial)));
        QFile::remove(plain);
        if (!r) {
            QFile::remove(partial);
            return std::unexpected(r.error());
        }
    }
    if (auto r = writeOptions(summary.optionsPath, summary.dbPath); !r) {
        QFile::remove(partial);
        return std::unexpected(r.error());
    }
    if (replace) {
        // QFile::rename does not overwrite, so the old database has to go first. Its -wal and -shm
        // files go too: SQLite could otherwise take a stale log as part of the new database.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(summary.dbPath + suffix);
    }
    if (!QFile::rename(partial, summary.dbPath)) {
        QFile::remove(partial);
        return std::unexpected(QStringLiteral("Could not move the new database to %1.").arg(summary.dbPath));
    }
    return summary;
}

} // namespace demo
