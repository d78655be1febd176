// The whole loop on a generated demo library with the real bridge: edits of
// every kind, dry run, apply, Trash, then undo back to the first state.
#include "AppDefaults.h"
#include "AppSettings.h"
#include "ApplyCoordinator.h"
#include "ApplyHost.h"
#include "JournalStore.h"
#include "PrivateFiles.h"
#include "UndoLastApply.h"

#include "mytag/CreateTagValue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The build passes TAVRIN_BIN_DIR as a string literal. The folder must hold both programs the test
// starts, quarnel and demo-library.
const QString binDir = QStringLiteral(TAVRIN_BIN_DIR);

// An ApplyHost without a user interface, for real bridge runs. Database and data folder follow the
// home folder and the generic data location of the process, and the demo library, the apply and
// the undo all write there, so these have to point to a throwaway place before the test starts.
class LibraryHost final : public ApplyHost
{
public:
    LibraryHost()
    {
        data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tavrin");
        (void)PrivateFiles::makeFolder(data);
        db = QDir::homePath() + QStringLiteral("/Library/Pioneer/rekordbox/master.db");
        // The settings go to a file in the temporary folder, which disappears with the host.
        defaults = std::make_unique<AppDefaults>(scratch.filePath(QStringLiteral("defaults.ini")));
        appSettings = std::make_unique<AppSettings>(defaults.get());
        appSettings->setDbPath(db);
        appSettings->setBridgeDir(binDir);
        // With file tags off, the title, artist, album and genre edits below are checked through
        // the exported library alone.
        appSettings->setWriteFileTags(false);
        store = std::make_unique<JournalStore>(data);
        store->load();
    }

    // The working copy as the bridge exports it, without its time stamp.
    [[nodiscard]] QJsonObject snapshot()
    {
        // Each call writes to the same file, so the returned object is the lasting copy. An empty
        // object means that the bridge or the read failed.
        const QString out = data + QStringLiteral("/snapshot.json");
        if (!makeBridgeClient().snapshot(out))
            return {};
        QFile file(out);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        // The stamp differs between two exports of the same library and would spoil the
        // comparisons of whole snapshots.
        object.remove(QStringLiteral("generatedAt"));
        // Kept for trackLocation(). After a failed export the previous copy stays in use.
        workingCopy = object;
        return object;
    }

    JournalStore &journal() override { return *store; }
    AppSettings &settings() override { return *appSettings; }
    BridgeClient makeBridgeClient() const override
    {
        // The leading :: picks the free function; without it the name would find this member,
        // which takes no arguments.
        BridgeClient client = ::makeBridgeClient(*appSettings);
        client.options.executableDir = binDir;
        return client;
    }
    QString dataFolder() const override { return data; }
    // This answer and the next two are fixed, so that no guard stops a run because of what happens
    // to be installed or open on the machine.
    bool isRefreshingLibrary() const override { return false; }
    bool checkRekordboxTooOld() override { return false; }
    bool isRekordboxRunningNow() override { return false; }
    std::optional<QString> trackLocation(const QString &trackID) const override
    {
        // Searches the latest snapshot from front to back. An unknown track gives nullopt, while a
        // known track without a location gives an empty string.
        for (const QJsonValue &track : workingCopy.value(QStringLiteral("tracks")).toArray()) {
            if (track[QStringLiteral("id")].toString() == trackID)
                return track[QStringLiteral("location")].toString();
        }
        return std::nullopt;
    }
    QList<FilterCriterion> liveFilterCriteria() const override { return {}; }
    void setLiveFilterCriteria(const QList<FilterCriterion> &) override {}
    void reloadLibraryAfterCurrentRefresh(std::function<void(const std::optional<QString> &)> done) override
    {
        // Reloads at once and calls done before returning. An empty optional means success, so the
        // text is filled in only when the snapshot came back empty.
        done(snapshot().isEmpty() ? std::optional<QString>(QStringLiteral("snapshot failed")) : std::nullopt);
    }
    void clearCachesAfterLibraryChange() override {}
    void clearUndoInfoCache() override
    {
        // Null until the test sets it, because UndoLastApply needs a finished host for its own
        // construction.
        if (undo)
            undo->clearUndoInfoCache();
    }
    void recordUsage(TelemetryEvent, qint64) override {}

    // The order of these members matters on destruction, which runs backwards: AppSettings holds a
    // plain pointer to defaults and must go first, and the folder with the settings file goes
    // last.
    QTemporaryDir scratch;
    QString data;
    QString db;
    std::unique_ptr<AppDefaults> defaults;
    std::unique_ptr<AppSettings> appSettings;
    std::unique_ptr<JournalStore> store;
    QJsonObject workingCopy;
    UndoLastApply *undo = nullptr;
};

// Gives every entry a new ID and the current time. For tag library entries the track ID is empty
// and tagID names the tag.
JournalEntry entry(JournalOp op, const QString &trackID, const QString &value,
                   const std::optional<QString> &tagID = std::nullopt)
{
    JournalEntry e;
    e.id = QUuid::createUuid();
    e.ts = JournalEntry::timestamp(QDateTime::currentDateTimeUtc());
    e.op = op;
    e.trackID = trackID;
    e.value = value;
    e.tagID = tagID;
    return e;
}

// An unknown ID gives an empty object, which is how the test sees that a removed track has left
// the library.
QJsonObject trackOf(const QJsonObject &snapshot, const QString &id)
{
    for (const QJsonValue &track : snapshot.value(QStringLiteral("tracks")).toArray()) {
        if (track[QStringLiteral("id")].toString() == id)
            return track.toObject();
    }
    return {};
}

// Every folder (not 0700) and file (not 0600) below the data and cache
// folders, with its mode: what the application and the bridge make is the user's own.
QStringList notPrivate(const QString &dataFolder)
{
    QStringList found;
    for (const QString &root : {dataFolder, QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)}) {
        // Hidden entries are left out unless asked for, and System adds special files and broken
        // links, so nothing below the folder is skipped by its kind or name. The root itself is
        // not part of the listing.
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st {};
            // lstat looks at a link itself and not at its target. Links are passed over because
            // their own mode bits say nothing about access, as is an entry that vanished after it
            // was listed.
            if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISLNK(st.st_mode))
                continue;
            const mode_t expected = S_ISDIR(st.st_mode) ? 0700 : 0600;
            // The mask leaves only the permission bits. A file with mode 0644 differs from 0600
            // and is reported as its path followed by 644, since the last argument prints in base
            // 8.
            if ((st.st_mode & 0777) != expected)
                found << QStringLiteral("%1 %2").arg(path).arg(st.st_mode & 0777, 0, 8);
        }
    }
    return found;
}

// The undo brings the content back but is not held to bringing back the change counter, so the
// final comparison drops it. The dry run is compared with the counter included.
QJsonObject withoutCounter(QJsonObject snapshot)
{
    snapshot.remove(QStringLiteral("localUsn"));
    return snapshot;
}

} // namespace

class TestUndoEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void applyThenUndo()
    {
        QProcess probe;
        // Asks for undo without arguments just to learn whether the command exists. The exit code
        // is ignored; the text alone decides about skipping.
        probe.start(binDir + QStringLiteral("/quarnel"), {QStringLiteral("undo")});
        QVERIFY(probe.waitForFinished(60000));
        if (probe.readAllStandardOutput().contains("unknown command"))
            QSKIP("This bridge cannot apply or undo yet.");

        QProcess demo;
        // The library has to exist before the first snapshot. It is created below the same home
        // folder from which LibraryHost derives its database path.
        demo.start(binDir + QStringLiteral("/demo-library"),
                   {QStringLiteral("--home"), QDir::homePath(), QStringLiteral("--tracks"), QStringLiteral("20")});
        QVERIFY(demo.waitForFinished(120000));
        QCOMPARE(demo.exitCode(), 0);

        LibraryHost host;
        ApplyCoordinator coordinator(host);
        UndoLastApply undo(host, coordinator);
        // Closes the circle: undo was built from the host, and the host now needs it to clear the
        // cached undo information.
        host.undo = &undo;

        const QJsonObject before = host.snapshot();
        QVERIFY(!before.isEmpty());
        const QJsonArray tracks = before.value(QStringLiteral("tracks")).toArray();
        QVERIFY(tracks.size() >= 4);
        const QJsonObject first = tracks.at(0).toObject();
        const QString a = first[QStringLiteral("id")].toString();
        const QString b = tracks.at(1)[QStringLiteral("id")].toString();
        QString removed;
        QString removedFile;
        for (const QJsonValue &track : tracks) {
            const QString location = track[QStringLiteral("location")].toString();
            // Neither a nor b may be the removed track, since both get edits of their own. The
            // file must really exist, or there would be nothing to move to the Trash. Without a
            // break, the last match wins.
            if (track[QStringLiteral("id")].toString() != a && track[QStringLiteral("id")].toString() != b
                && QFileInfo(location).isFile()) {
                removed = track[QStringLiteral("id")].toString();
                removedFile = location;
            }
        }
        QVERIFY2(!removed.isEmpty(), "no track with an audio file");

        const QJsonObject category = before.value(QStringLiteral("categories")).toArray().at(0).toObject();
        const QJsonArray tags = category.value(QStringLiteral("tags")).toArray();
        QVERIFY(tags.size() >= 3);
        QString tagged;
        QString tagOnIt;
        for (const QJsonValue &track : tracks) {
            const QJsonArray ids = track[QStringLiteral("tagIDs")].toArray();
            // The first track with a tag wins. The track to be removed is left out, so that taking
            // off the tag remains an edit of a track that stays.
            if (tagged.isEmpty() && !ids.isEmpty() && track[QStringLiteral("id")].toString() != removed) {
                tagged = track[QStringLiteral("id")].toString();
                tagOnIt = ids.at(0).toString();
            }
        }
        QVERIFY(!tagged.isEmpty());
        // Tags of the first category except the one being taken off. At least three tags leave at
        // least two here, enough for at(0) and at(1) below. With exactly two, at(1) is also the
        // last one, so the same tag is moved and then deleted.
        QStringList otherTags;
        for (const QJsonValue &tag : tags) {
            if (tag[QStringLiteral("id")].toString() != tagOnIt)
                otherTags << tag[QStringLiteral("id")].toString();
        }
        QString playlist;
        for (const QJsonValue &node : before.value(QStringLiteral("playlists")).toArray()) {
            // The first real playlist without track a, so that adding the track changes something.
            // Nodes of another kind are passed over.
            if (playlist.isEmpty() && node[QStringLiteral("kind")].toString() == QLatin1StringView("playlist")
                && !node[QStringLiteral("trackIDs")].toArray().contains(a))
                playlist = node[QStringLiteral("id")].toString();
        }
        QVERIFY(!playlist.isEmpty());

        const QString staged = host.data + QStringLiteral("/enrich-staging/cover.png");
        QVERIFY(PrivateFiles::makeFolder(host.data + QStringLiteral("/enrich-staging")));
        // Eight signature bytes and 64 filler bytes stand in for a cover. PrivateFiles writes it
        // because the permission check below also covers this folder, and a plain QFile would take
        // its mode from the umask.
        QVERIFY(PrivateFiles::writeAtomically(staged, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x')));

        // Chosen up front, so that the addTag entry can refer to the tag before it exists in the
        // library.
        const QString newTag = QStringLiteral("900001");
        const QList<JournalEntry> edits{
            entry(JournalOp::setRating, a, QString::number((first[QStringLiteral("rating")].toInt() + 1) % 6)),
            entry(JournalOp::setColor, a,
                  first[QStringLiteral("colorID")].toString() == QLatin1StringView("3") ? "4" : "3"),
            entry(JournalOp::setGenre, a, QStringLiteral("Dub Techno")),
            entry(JournalOp::setTitle, a, QStringLiteral("A New Title")),
            entry(JournalOp::setArtist, a, QStringLiteral("A New Artist")),
            entry(JournalOp::setAlbum, a, QStringLiteral("A New Album")),
            entry(JournalOp::setArtwork, a, staged),
            entry(JournalOp::createTag, QString(),
                  CreateTagValue::encodedJSON(category[QStringLiteral("id")].toString(), QStringLiteral("Fresh")),
                  newTag),
            entry(JournalOp::renameTag, QString(), QStringLiteral("Renamed"), otherTags.at(0)),
            entry(JournalOp::moveTag, QString(), QStringLiteral("1"), otherTags.constLast()),
            entry(JournalOp::addTag, b, newTag),
            entry(JournalOp::removeTag, tagged, tagOnIt),
            entry(JournalOp::deleteTag, QString(), QString(), otherTags.at(1)),
            entry(JournalOp::addToPlaylist, a, playlist),
            entry(JournalOp::removeTrack, removed, QStringLiteral("unwanted")),
        };
        for (const JournalEntry &e : edits)
            QVERIFY(host.store->append(e));

        auto runApply = [&](bool dryRun) {
            std::optional<ApplyResult> result;
            coordinator.startApply(dryRun, true, [&result](const ApplyResult &r) { result = r; });
            // Runs the event loop until the callback arrives. The inner lambda is needed because
            // the macro returns without a value; after a time-out the function still hands back a
            // failure saying that there was no result.
            [&] { QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 120000); }();
            return result.value_or(std::unexpected(ApplyFailure::failed(QStringLiteral("no result"))));
        };

        // Dry run: nothing written.
        const ApplyResult dry = runApply(true);
        QVERIFY2(dry.has_value(), qPrintable(dry ? QString() : dry.error().message));
        QCOMPARE(dry->report.applied.value_or(0), edits.size());
        // Compared with the change counter included, so even a write that leaves the content alike
        // would show.
        QCOMPARE(host.snapshot(), before);
        QCOMPARE(host.store->entries(), edits);

        // The apply.
        const ApplyResult applied = runApply(false);
        QVERIFY2(applied.has_value(), qPrintable(applied ? QString() : applied.error().message));
        QCOMPARE(applied->report.applied.value_or(0), edits.size());
        QVERIFY2(applied->files.undoAvailable, qPrintable(applied->files.warnings.join(QLatin1Char('\n'))));
        QCOMPARE(applied->files.trashed, 1);
        QVERIFY(host.store->entries().isEmpty());
        const QJsonObject after = host.snapshot();
        const QJsonObject changed = trackOf(after, a);
        QCOMPARE(changed[QStringLiteral("title")].toString(), QStringLiteral("A New Title"));
        QCOMPARE(changed[QStringLiteral("artist")].toString(), QStringLiteral("A New Artist"));
        QCOMPARE(changed[QStringLiteral("genre")].toString(), QStringLiteral("Dub Techno"));
        QVERIFY(trackOf(after, removed).isEmpty());
        QVERIFY(!QFileInfo::exists(removedFile));
        // The Trash keeps files below Trash/files. The plain name is expected, which holds as long
        // as no file of that name lay there before.
        const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                              + QStringLiteral("/Trash/files/") + QFileInfo(removedFile).fileName();
        QVERIFY(QFileInfo::exists(trash));
        {
            // Checked here because the apply has just created its undo data and archives, and
            // again after the undo.
            const QStringList open = notPrivate(host.data);
            QVERIFY2(open.isEmpty(), qPrintable(open.join(QLatin1Char('\n'))));
        }

        // A later edit stays behind the entries the undo brings back.
        const JournalEntry later = entry(JournalOp::setRating, b, QStringLiteral("2"));
        QVERIFY(host.store->append(later));

        // Two layers: the optional tells whether the callback ran, the UndoResult inside it
        // whether the undo worked. The arrow below goes through the optional, so has_value() asks
        // the inner one.
        std::optional<UndoResult> undone;
        undo.undoLastApply([&undone](const UndoResult &r) { undone = r; });
        QTRY_VERIFY_WITH_TIMEOUT(undone.has_value(), 120000);
        QVERIFY2(undone->has_value(), qPrintable(*undone ? QString() : undone->error().message));
        QCOMPARE((*undone)->requeued, edits.size());
        QCOMPARE(withoutCounter(host.snapshot()), withoutCounter(before));
        QVERIFY(QFileInfo::exists(removedFile));
        // The same 15 entries with their old IDs and in their old order, then the later edit.
        QCOMPARE(host.store->entries(), QList<JournalEntry>(edits) << later);
        // A finished undo leaves nothing to undo, so it cannot be run twice.
        QCOMPARE(undo.lastApplyUndoInfo(), std::optional<LastApplyUndoInfo>());
        {
            const QStringList open = notPrivate(host.data);
            QVERIFY2(open.isEmpty(), qPrintable(open.join(QLatin1Char('\n'))));
        }
    }
};

QTEST_GUILESS_MAIN(TestUndoEndToEnd)
#include "tst_undo_endtoend.moc"
