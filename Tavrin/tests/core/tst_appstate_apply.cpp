// An apply through the main model with the real bridge on a generated
// library: a pending rating edit reaches the database, and the model's run
// state follows the coordinator's.
#include "AppDefaults.h"
#include "AppState.h"
#include "deck/DeckRequests.h"
#include "apply/ApplyCoordinator.h"
#include "apply/UndoLastApply.h"
#include "apply/PendingChanges.h"
#include "LibraryRefresh.h"
#include "AppSettings.h"
#include "SnapshotStore.h"
#include "apply/EntryFates.h"
#include "apply/ApplyResult.h"
#include "model/EnrichmentResult.h"
#include "JournalStore.h"
#include "AppStateTestSupport.h"
#include "EnrichmentService.h"
#include "apply/ApplyRecordFile.h"
#include "DiagnosticsLog.h"
#include "apply/PendingPlanResolver.h"
#include "model/JournalEntry.h"
#include "review/ReviewController.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// What the bridge reads from the database itself, by track id.
QHash<QString, int> ratingsInDatabase(const QString &out)
{
    if (!appstatetest::exportWorkingCopy(out))
        return {};
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, int> ratings;
    for (const QJsonValue &track :
         QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("tracks")).toArray())
        ratings.insert(track[QStringLiteral("id")].toString(), track[QStringLiteral("rating")].toInt());
    return ratings;
}

// A short silent WAV file, enough for a tag library to read and write.
QByteArray silentWav()
{
    QByteArray pcm(8820, '\0');
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + pcm.size());
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(44100) << quint32(88200) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(pcm.size());
    out.writeRawData(pcm.constData(), int(pcm.size()));
    return bytes;
}

// The track as the bridge reads it from the database, by id.
QJsonObject trackInDatabase(const QString &out, const QString &id)
{
    if (!appstatetest::exportWorkingCopy(out))
        return {};
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QJsonValue &track :
         QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("tracks")).toArray()) {
        if (track[QStringLiteral("id")].toString() == id)
            return track.toObject();
    }
    return {};
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

JournalEntry genreEntry(const Track &track, const QString &genre)
{
    JournalEntry entry;
    entry.id = QUuid::createUuid();
    entry.ts = JournalEntry::timestamp(QDateTime::currentDateTimeUtc());
    entry.op = JournalOp::setGenre;
    entry.trackID = track.id;
    entry.value = genre;
    entry.prev = track.genre.value_or(QString());
    return entry;
}

} // namespace

class TestAppStateApply : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<AppDefaults> m_defaults;
    std::unique_ptr<AppState> m_state;
    std::shared_ptr<std::atomic<int>> m_searches = std::make_shared<std::atomic<int>>(0);

    // A cached look-up result and an indexed cover, as a catalogue would leave them.
    void seedLookUpCaches(const Track &track)
    {
        EnrichmentService *service = m_state->enrichmentService();
        const QString cover = service->cacheFolder() + QStringLiteral("/cover.jpg");
        QFile file(cover);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("jpeg");
        file.close();
        service->indexArtwork(QStringLiteral("cover"), cover);
        QFuture<EnrichmentResult> looked = service->lookup(track, false);
        QTRY_VERIFY(looked.isFinished());
    }
    // What an apply or undo left of the caches, and whether the cover index
    // was already empty when the artwork version last moved.
    void expectLookUpCachesEmptied(const Track &track, const QList<bool> &indexEmptyAtBump)
    {
        // The reload's own bump comes first and keeps the index; the clearing after it empties it.
        QVERIFY(!indexEmptyAtBump.isEmpty());
        QVERIFY(indexEmptyAtBump.last());
        EnrichmentService *service = m_state->enrichmentService();
        QTRY_VERIFY(QDir(service->cacheFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
        const int before = *m_searches;
        QFuture<EnrichmentResult> looked = service->lookup(track, false);
        QTRY_VERIFY(looked.isFinished());
        QCOMPARE(m_searches->load(), before + 1);
    }

    // Adds a rating edit of the last track to the Change List and applies it,
    // which must go through.
    void applyRatingOfLastTrack()
    {
        const Track rated = m_state->snapshotStore()->snapshot()->tracks.last();
        JournalEntry rating = genreEntry(rated, QString::number((rated.rating + 1) % 6));
        rating.op = JournalOp::setRating;
        rating.prev = QString::number(rated.rating);
        QVERIFY(m_state->journal()->append(rating));
        std::optional<ApplyResult> applied;
        m_state->applyCoordinator()->startApply(false, false, [&applied](const ApplyResult &r) { applied = r; });
        QTRY_VERIFY_WITH_TIMEOUT(applied.has_value(), 120000);
        QVERIFY2(applied->has_value(), applied->has_value() ? "" : qPrintable(applied->error().message));
    }

private slots:
    void initTestCase()
    {
        // A bridge started by root would write a read-only file anyway: the
        // bridges of this test run without overriding file modes (the test's
        // own files are its user's). Before any worker thread exists, as the
        // limit is per thread.
        if (::geteuid() == 0) {
            QCOMPARE(::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0), 0);
            QCOMPARE(::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0), 0);
        }
        QVERIFY(appstatetest::makeDemoLibrary());
    }

    void init()
    {
        const QString data = m_folder.filePath(QStringLiteral("data"));
        QDir(data).removeRecursively();
        QDir().mkpath(data);
        m_defaults = std::make_unique<AppDefaults>(m_folder.filePath(QStringLiteral("defaults.conf")));
        AppState::Dependencies deps = appstatetest::demoDependencies(m_defaults.get(), data);
        deps.enrichmentSearch = [searches = m_searches](const Track &track) {
            ++*searches;
            EnrichmentResult r;
            r.trackID = track.id;
            return QtFuture::makeReadyFuture(r);
        };
        m_state = appstatetest::makeDemoState(deps);
        QVERIFY(testhome::startAndLoad(*m_state));
    }

    void cleanup() { m_state.reset(); }

    void pendingRatingReachesTheDatabase()
    {
        const auto report = m_state->makeBridgeClient().check();
        QVERIFY(report.has_value());
        if (!report->supportedOps.value_or(QStringList()).contains(QStringLiteral("setRating")))
            QSKIP("This bridge cannot write ratings yet.");

        const auto snapshot = m_state->snapshotStore()->snapshot();
        QVERIFY(snapshot && !snapshot->tracks.isEmpty());
        const Track track = snapshot->tracks.first();
        const int rating = (track.rating + 2) % 6;

        JournalEntry entry;
        entry.id = QUuid::createUuid();
        entry.ts = JournalEntry::timestamp(QDateTime::currentDateTimeUtc());
        entry.op = JournalOp::setRating;
        entry.trackID = track.id;
        entry.value = QString::number(rating);
        entry.prev = QString::number(track.rating);
        QVERIFY(m_state->journal()->append(entry));

        // A plain reload keeps what the look-up found.
        seedLookUpCaches(track);
        const int searchesBeforeReload = *m_searches;
        std::optional<LibraryRefresh::Result> reloaded;
        m_state->libraryRefresh()->reloadLibrary([&reloaded](const LibraryRefresh::Result &r) { reloaded = r; });
        QTRY_VERIFY_WITH_TIMEOUT(reloaded.has_value(), 60000);
        QVERIFY(m_state->enrichmentService()->cachedArtworkURL(QStringLiteral("cover")));
        QFuture<EnrichmentResult> again = m_state->enrichmentService()->lookup(track, false);
        QTRY_VERIFY(again.isFinished());
        QCOMPARE(m_searches->load(), searchesBeforeReload);

        QList<bool> indexEmptyAtBump;
        const QMetaObject::Connection bumpWatch =
            connect(m_state.get(), &AppState::artworkVersionChanged, this, [this, &indexEmptyAtBump] {
                indexEmptyAtBump << !m_state->enrichmentService()->cachedArtworkURL(QStringLiteral("cover"));
            });

        QSignalSpy applying(m_state.get()->applyCoordinator(), &ApplyCoordinator::isApplyingChanged);
        std::optional<ApplyResult> result;
        m_state->applyCoordinator()->startApply(false, false, [&result](const ApplyResult &r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 120000);
        QVERIFY2(result->has_value(), result->has_value() ? "" : qPrintable(result->error().message));

        QCOMPARE(applying.count(), 2);
        QVERIFY(!m_state->applyCoordinator()->isBusy());
        QCOMPARE(m_state->applyCoordinator()->remoteApplyState().kind, RemoteApplyState::Kind::success);
        QVERIFY(m_state->journal()->entries().isEmpty());
        QCOMPARE(m_state->applyCoordinator()->entryFate(entry.id), std::optional<EntryFate>(EntryFate::applied));
        QCOMPARE(ratingsInDatabase(m_folder.filePath(QStringLiteral("check.json"))).value(track.id, -1), rating);
        // The working copy was reloaded from the written database.
        const auto reloadedTracks = m_state->snapshotStore()->tracksByID();
        QVERIFY(reloadedTracks.contains(track.id));
        QCOMPARE(reloadedTracks.value(track.id)->rating, rating);
        // The apply emptied the look-up's caches, the cover index before the artwork version moved.
        expectLookUpCachesEmptied(track, indexEmptyAtBump);
        seedLookUpCaches(track);
        indexEmptyAtBump.clear();

        // The undo of that apply through the model puts the old rating back
        // and the edit back into the Change List.
        if (!m_state->undoLastApplyRunner()->lastApplyUndoInfo())
            QSKIP("This bridge left no undo plan.");
        std::optional<UndoResult> undone;
        m_state->undoLastApplyRunner()->undoLastApply([&undone](const UndoResult &r) { undone = r; });
        QTRY_VERIFY_WITH_TIMEOUT(undone.has_value(), 120000);
        QVERIFY2(undone->has_value(), undone->has_value() ? "" : qPrintable(undone->error().message));
        QVERIFY(!m_state->applyCoordinator()->isBusy());
        QCOMPARE(ratingsInDatabase(m_folder.filePath(QStringLiteral("check.json"))).value(track.id, -1), track.rating);
        QCOMPARE(m_state->journal()->entries().size(), 1);
        expectLookUpCachesEmptied(track, indexEmptyAtBump);
        disconnect(bumpWatch);
    }

    // A WAV track whose file now holds a short silent WAV the bridge can tag
    // (its bytes in `original`), with its title set to "Cut Short" pending.
    Track stageTitleEdit(QByteArray &original)
    {
        const auto snapshot = m_state->snapshotStore()->snapshot();
        if (!snapshot)
            return {};
        const auto wav = std::find_if(snapshot->tracks.cbegin(), snapshot->tracks.cend(), [](const Track &t) {
            return t.location.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive);
        });
        if (wav == snapshot->tracks.cend())
            return {};
        QDir().mkpath(QFileInfo(wav->location).absolutePath());
        QFile audio(wav->location);
        audio.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        original = silentWav();
        if (!audio.open(QIODevice::WriteOnly | QIODevice::Truncate) || audio.write(original) < 0)
            return {};
        JournalEntry entry = genreEntry(*wav, QStringLiteral("Cut Short"));
        entry.op = JournalOp::setTitle;
        entry.prev = wav->title;
        if (!m_state->journal()->append(entry))
            return {};
        return *wav;
    }

    // After a run stopped that set the track's title to "Cut Short": before
    // its commit nothing of it is left and the edit is pending; past it the
    // edit is applied, not pending, what the user was told names a file that
    // kept its old tags, the Undo counts only a file really changed, and the
    // Undo brings the title and the file back.
    void expectStoppedRun(const QString &said, const Track &track, const QByteArray &original, bool committed,
                          bool tagged)
    {
        const QString out = m_folder.filePath(QStringLiteral("check.json"));
        const QString undo = m_state->dataFolder() + QStringLiteral("/undo");
        QVERIFY(!QFileInfo::exists(m_state->journal()->frozenJournalURL()));
        for (const QString &folder : QDir(undo).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QVERIFY(!QFileInfo::exists(undo + u'/' + folder + QStringLiteral("/undo-plan.pending.json")));
        if (!committed) {
            QCOMPARE(m_state->journal()->entries().size(), 1);
            QVERIFY(fileBytes(track.location) == original);
            QCOMPARE(trackInDatabase(out, track.id).value(QStringLiteral("title")).toString(), track.title);
            QVERIFY(!m_state->undoLastApplyRunner()->lastApplyUndoInfo());
            return;
        }
        QVERIFY(m_state->journal()->entries().isEmpty());
        const QString named =
            QStringLiteral("1 file didn't get its new tags: %1.").arg(QFileInfo(track.location).fileName());
        QVERIFY2(said.contains(named) == !tagged, qPrintable(said));
        QCOMPARE(fileBytes(track.location) == original, !tagged);
        QCOMPARE(trackInDatabase(out, track.id).value(QStringLiteral("title")).toString(), QStringLiteral("Cut Short"));
        const std::optional<LastApplyUndoInfo> info = m_state->undoLastApplyRunner()->lastApplyUndoInfo();
        QVERIFY(info);
        QCOMPARE(info->filesWritten, tagged ? 1 : 0);

        std::optional<UndoResult> undone;
        m_state->undoLastApplyRunner()->undoLastApply([&undone](const UndoResult &r) { undone = r; });
        QTRY_VERIFY_WITH_TIMEOUT(undone.has_value(), 120000);
        QVERIFY2(undone->has_value(), undone->has_value() ? "" : qPrintable(undone->error().message));
        QVERIFY(fileBytes(track.location) == original);
        QCOMPARE(trackInDatabase(out, track.id).value(QStringLiteral("title")).toString(), track.title);
        QCOMPARE(m_state->journal()->entries().size(), 1);
    }

    // The moment from which events count (the log's ring may be full).
    static double eventMark() { return DiagnosticsEvent::secondsSinceEpoch(QDateTime::currentDateTimeUtc()); }

    // What the event log and the last-apply record keep of a run whose
    // bridge was stopped, logged since `mark` (its Undo changes neither):
    // once taken in as applied, an apply of its one change that reached the
    // library, with its backup, its file writes and its Undo, its event
    // marked recovered (a run of this process keeps where it came from, one
    // settled at a start has no start); else nothing says it was applied.
    void expectRunRecorded(double mark, bool applied, bool tagged, bool live)
    {
        DiagnosticsLog::shared().flush();
        std::optional<DiagnosticsEvent> ended;
        for (const DiagnosticsEvent &event : DiagnosticsLog::shared().recentEvents()) {
            if (event.time >= mark && event.category == DiagnosticsCategory::apply
                && (event.name == QLatin1String("success") || event.name == QLatin1String("failed")))
                ended = event;
        }
        ApplyRecordFile::waitForPendingWrites();
        const auto records =
            ApplyRecordFile::decode(fileBytes(m_state->dataFolder() + QStringLiteral("/last-apply.json")));
        if (!applied) {
            QVERIFY(!ended || ended->name == QLatin1String("failed"));
            QVERIFY(!records || !records->lastAttempt || records->lastAttempt->applied == 0);
            return;
        }
        QVERIFY(ended);
        QCOMPARE(ended->name, QStringLiteral("success"));
        const QString wrote = tagged ? QStringLiteral("1") : QStringLiteral("0");
        for (const auto &[field, value] : {std::pair{"recovered", QStringLiteral("true")},
                                           {"applied", QStringLiteral("1")},
                                           {"backup", QStringLiteral("true")},
                                           {"undo", QStringLiteral("true")},
                                           {"tagsWritten", wrote}})
            QCOMPARE(ended->data.value(QLatin1String(field)), value);
        QVERIFY(records && records->lastAttempt);
        const ApplyRecord &attempt = *records->lastAttempt;
        QCOMPARE(attempt.result, QStringLiteral("success"));
        QCOMPARE(attempt.applied, 1);
        QCOMPARE(attempt.fileTagsWritten, tagged ? 1 : 0);
        QVERIFY(attempt.backup && attempt.undoAvailable);
        QCOMPARE(attempt.source, live ? std::optional<QString>(QStringLiteral("mac")) : std::nullopt);
        QCOMPARE(records->lastSuccess, records->lastAttempt);
    }

    // The bridge cannot write the tags of a read-only audio file: the apply's
    // record counts that as a failed tag write, not as some other warning.
    void failedFileTagWriteIsCountedAsSuch()
    {
        const auto snapshot = m_state->snapshotStore()->snapshot();
        QVERIFY(snapshot);
        const auto wav = std::find_if(snapshot->tracks.cbegin(), snapshot->tracks.cend(), [](const Track &t) {
            return t.location.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive);
        });
        QVERIFY(wav != snapshot->tracks.cend());
        QDir().mkpath(QFileInfo(wav->location).absolutePath());
        QFile audio(wav->location);
        QVERIFY(audio.open(QIODevice::WriteOnly | QIODevice::Truncate));
        audio.write(silentWav());
        audio.close();
        QVERIFY(audio.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        m_state->settings()->setWriteFileTags(true);
        QVERIFY(m_state->journal()->append(genreEntry(*wav, QStringLiteral("Read Only Beat"))));

        std::optional<ApplyResult> result;
        m_state->applyCoordinator()->startApply(false, false, [&result](const ApplyResult &r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 120000);
        QVERIFY2(result->has_value(), result->has_value() ? "" : qPrintable(result->error().message));
        ApplyRecordFile::waitForPendingWrites();
        QFile recordFile(m_folder.filePath(QStringLiteral("data/last-apply.json")));
        QVERIFY(recordFile.open(QIODevice::ReadOnly));
        const auto records = ApplyRecordFile::decode(recordFile.readAll());
        QVERIFY(records && records->lastSuccess);
        QCOMPARE(records->lastSuccess->fileTagsWritten, 0);
        // The file-tag warnings: exactly this one (others, about this test's folders, are not about tags).
        QMap<QString, qint64> tagKinds;
        for (auto it = records->lastSuccess->warningKinds.cbegin(); it != records->lastSuccess->warningKinds.cend();
             ++it)
            if (it.key().startsWith(QStringLiteral("tags_")))
                tagKinds.insert(it.key(), it.value());
        QCOMPARE(tagKinds, (QMap<QString, qint64>{{QStringLiteral("tags_write_failed"), 1}}));
    }

    void runCutShort_data()
    {
        QTest::addColumn<QByteArray>("killAt");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<bool>("tagged");
        QTest::newRow("before the commit") << QByteArray("pending") << false << false;
        QTest::newRow("at the commit") << QByteArray("commit") << true << false;
        QTest::newRow("before the tag write") << QByteArray("final") << true << false;
        QTest::newRow("after the tag write") << QByteArray("tag:1") << true << true;
    }

    // The bridge is killed at a step of its apply while the app waits for its
    // report: the run is settled at once, pending again or applied with its Undo.
    void runCutShort()
    {
        QFETCH(QByteArray, killAt);
        QFETCH(bool, committed);
        QFETCH(bool, tagged);
        QByteArray original;
        const Track track = stageTitleEdit(original);
        QVERIFY(!track.id.isEmpty());
        m_state->settings()->setWriteFileTags(true);

        qputenv("TAVRIN_QUARNEL_KILL_AT", killAt);
        const auto unset = qScopeGuard([] { qunsetenv("TAVRIN_QUARNEL_KILL_AT"); });
        const double mark = eventMark();
        std::optional<ApplyResult> result;
        m_state->applyCoordinator()->startApply(false, false, [&result](const ApplyResult &r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 120000);
        QVERIFY(!result->has_value());
        QVERIFY(!m_state->applyCoordinator()->isBusy());
        const QString message = result->error().message;
        QVERIFY2(message.startsWith(QStringLiteral("The apply was saved to rekordbox, but the bridge report got lost."))
                     == committed,
                 qPrintable(message));
        expectStoppedRun(message, track, original, committed, tagged);
        expectRunRecorded(mark, committed, tagged, true);
    }

    void startAfterARunCutShort_data()
    {
        QTest::addColumn<QByteArray>("killAt");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<bool>("tagged");
        QTest::addColumn<bool>("writerLive");
        // Out of reach at the start, back a moment later: the library file, its folder, or nothing.
        QTest::addColumn<QString>("away");
        QTest::newRow("before the commit") << QByteArray("pending") << false << false << false << QString();
        QTest::newRow("at the commit") << QByteArray("commit") << true << false << false << QString();
        QTest::newRow("at the commit, the writer still at work")
            << QByteArray("commit") << true << false << true << QString();
        QTest::newRow("at the commit, the library out of reach")
            << QByteArray("commit") << true << false << false << QStringLiteral("file");
        QTest::newRow("at the commit, the library's folder out of reach")
            << QByteArray("commit") << true << false << false << QStringLiteral("folder");
        QTest::newRow("before the tag write") << QByteArray("final") << true << false << false << QString();
        QTest::newRow("after the tag write") << QByteArray("tag:1") << true << true << false << QString();
        QTest::newRow("the app gone before the report") << QByteArray() << true << true << false << QString();
        QTest::newRow("the app gone, its bridge still at work") << QByteArray() << true << true << true << QString();
    }

    // The app was killed while its bridge applied, the bridge killed at a step
    // or run to its end: the next start settles the run, waiting while a
    // writer still holds the library (the launch refresh waits too), and says
    // which file kept its old tags. With the library or its folder out of
    // reach the run is held: locked, not pending, no discard takes it and the
    // Undo of the apply before it is refused; once the library is back, the
    // window is watching it again, the window's next activation settles the
    // run as the last apply, and the next apply goes through.
    void startAfterARunCutShort()
    {
        QFETCH(QByteArray, killAt);
        QFETCH(bool, committed);
        QFETCH(bool, tagged);
        QFETCH(bool, writerLive);
        QFETCH(QString, away);
        const bool libraryAway = !away.isEmpty();
        if (libraryAway) {
            // An apply before it, whose Undo the held run must not let run.
            applyRatingOfLastTrack();
            if (QTest::currentTestFailed())
                return;
            QVERIFY(m_state->undoLastApplyRunner()->lastApplyUndoInfo());
        }
        QByteArray original;
        const Track track = stageTitleEdit(original);
        QVERIFY(!track.id.isEmpty());
        const std::optional<QString> frozen = m_state->journal()->freeze();
        QVERIFY(frozen);
        const QString data = m_state->dataFolder();
        const QString folder = data + QStringLiteral("/undo/2026-12-19T07-00-00Z");
        QVERIFY(QDir().mkpath(folder));
        QProcess bridge;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVRIN_QUARNEL_KILL_AT"), QString::fromLatin1(killAt));
        bridge.setProcessEnvironment(env);
        bridge.start(QStringLiteral(TAVRIN_BIN_DIR "/quarnel"),
                     {QStringLiteral("apply"), QStringLiteral("--db"), appstatetest::databasePath(),
                      QStringLiteral("--journal"), *frozen, QStringLiteral("--undo-dir"), folder,
                      QStringLiteral("--write-file-tags")});
        QVERIFY(bridge.waitForFinished(120000));
        QCOMPARE(bridge.exitStatus(), killAt.isEmpty() ? QProcess::NormalExit : QProcess::CrashExit);
        m_state.reset();

        // The writer's lock, as a bridge still at work holds it.
        int lock = -1;
        const auto release = qScopeGuard([&lock] {
            if (lock >= 0)
                ::close(lock);
        });
        if (writerLive) {
            lock = ::open(QFile::encodeName(appstatetest::databasePath() + QStringLiteral(".quarnel-lock")).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            QVERIFY(lock >= 0);
            QCOMPARE(::flock(lock, LOCK_EX | LOCK_NB), 0);
        }
        const QString here = away == QStringLiteral("folder") ? QFileInfo(appstatetest::databasePath()).absolutePath()
                                                              : appstatetest::databasePath();
        const QString elsewhere = here + QStringLiteral(".away");
        if (libraryAway) {
            QVERIFY(QFile::rename(here, elsewhere));
            // The working copy is from a day before, so every change from here on is later.
            const QString snapshot = data + QStringLiteral("/snapshot.json");
            QJsonObject json = QJsonDocument::fromJson(fileBytes(snapshot)).object();
            json.insert(QStringLiteral("generatedAt"), QStringLiteral("2020-01-01T00:00:00Z"));
            QFile file(snapshot);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QJsonDocument(json).toJson(QJsonDocument::Compact));
        }
        const auto putBack = qScopeGuard([&] { QFile::rename(elsewhere, here); });
        const double mark = eventMark();
        m_state = appstatetest::makeDemoState(appstatetest::demoDependencies(m_defaults.get(), data));
        ApplyCoordinator *apply = m_state->applyCoordinator();
        apply->pendingPlanResolver().setRetryDelays(std::chrono::milliseconds(10), std::chrono::milliseconds(50));
        // Only the test asks again about a held run.
        apply->setAskAgainInterval(std::chrono::hours(1));
        QSignalSpy notices(apply, &ApplyCoordinator::leftoverRunNotice);
        // While the writer works, the run is neither pending nor archived: it
        // shows as an apply under way, and the launch refresh waits for it.
        bool heldWhileBusy = false;
        connect(&apply->pendingPlanResolver(), &PendingPlanResolver::waitingForWriter, this, [&] {
            if (lock < 0 || !m_state->isStarted())
                return;
            heldWhileBusy = apply->isApplying() && apply->remoteApplyState().step == ApplyCoordinator::settlingStep
                            && m_state->journal()->frozenLines().size() == 1 && m_state->journal()->lines().isEmpty()
                            && QFileInfo::exists(*frozen) && m_state->libraryRefresh()->isLaunchCheckWaiting()
                            && m_state->libraryRefresh()->refreshTaskGeneration() == 0;
            ::close(std::exchange(lock, -1));
        });
        if (libraryAway) {
            m_state->bootstrapLibrary();
            QTRY_VERIFY_WITH_TIMEOUT(
                m_state->isStarted() && !apply->isBusy() && !m_state->libraryRefresh()->hasRefreshTask(), 60000);
            QVERIFY(apply->holdsUnsettledRun());
            QCOMPARE(notices.count(), 1);
            const QString held = notices.at(0).at(0).toString();
            QVERIFY2(held.startsWith(QStringLiteral("Tavrin stopped during the last apply and can't tell yet whether "
                                                    "rekordbox has its changes: "))
                         && held.contains(QStringLiteral("They stay locked, not pending")),
                     qPrintable(held));
            // Locked, not pending: the review offers nothing to apply or discard.
            QCOMPARE(apply->pendingEntryCount(), 0);
            QCOMPARE(apply->heldEntryCount(), 1);
            ReviewController review(m_state.get());
            QSignalSpy built(&review, &ReviewController::listChanged);
            QVERIFY(built.wait(30000));
            QCOMPARE(review.pendingCountText(), QStringLiteral("0 pending changes"));
            QVERIFY(!review.lockedChangesText().isEmpty());
            QVERIFY(!review.canDiscardAll() && !review.canApply());
            QCOMPARE(m_state->pendingChanges()->discardAllPendingChanges().count, 0);
            QCOMPARE(m_state->journal()->frozenLines().size(), 1);
            // The apply before it is not undone on top of it.
            std::optional<UndoResult> refused;
            m_state->undoLastApplyRunner()->undoLastApply([&refused](const UndoResult &r) { refused = r; });
            QCOMPARE(refused,
                     std::optional<UndoResult>(std::unexpected(ApplyFailure::rejected(UndoLastApply::runHeldText))));
            QTRY_VERIFY_WITH_TIMEOUT(!apply->isAskingAboutUnsettledRun(), 20000);
            QVERIFY(apply->holdsUnsettledRun());
            QCOMPARE(notices.count(), 1);

            // The library is back: with no click, its state and each commit
            // another program makes after it reach the working copy.
            QVERIFY(QFile::rename(elsewhere, here));
            LibraryRefresh *refresh = m_state->libraryRefresh();
            for (int commit = 0; commit < 2; ++commit) {
                const int before = refresh->refreshTaskGeneration();
                QFile db(appstatetest::databasePath());
                QVERIFY(db.open(QIODevice::ReadWrite));
                QVERIFY(db.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime));
                db.close();
                QTRY_VERIFY_WITH_TIMEOUT(refresh->refreshTaskGeneration() > before && !refresh->hasRefreshTask()
                                             && !refresh->isDatabaseNewerThanWorkingCopy(),
                                         20000);
            }
            // The window's next activation settles the run.
            refresh->applicationDidBecomeActive();
            QTRY_VERIFY_WITH_TIMEOUT(!apply->holdsUnsettledRun() && !apply->isBusy() && notices.count() == 2, 60000);
            QVERIFY(review.lockedChangesText().isEmpty());
        } else {
            QVERIFY(testhome::startAndLoad(*m_state));
        }
        QCOMPARE(heldWhileBusy, writerLive);
        QString notice;
        if (libraryAway) {
            notice = notices.last().at(0).toString();
            QVERIFY2(notice.startsWith(QStringLiteral("The bridge can tell now that the last apply finished: ")),
                     qPrintable(notice));
            QCOMPARE(m_state->undoLastApplyRunner()->lastApplyUndoInfo().value_or(LastApplyUndoInfo()).manifestURL,
                     folder + QStringLiteral("/undo-plan.json"));
        } else if (committed) {
            QTRY_VERIFY_WITH_TIMEOUT(m_state->deckRequests()->deckNotice(), 20000);
            notice = m_state->deckRequests()->deckNotice()->text;
            QVERIFY2(
                notice.startsWith(QStringLiteral("Tavrin stopped during the last apply, but the apply finished: ")),
                qPrintable(notice));
            QCOMPARE(m_state->undoLastApplyRunner()->lastApplyUndoInfo().value_or(LastApplyUndoInfo()).manifestURL,
                     folder + QStringLiteral("/undo-plan.json"));
        }
        expectStoppedRun(notice, track, original, committed, tagged);
        expectRunRecorded(mark, committed, tagged, false);
        if (!libraryAway)
            return;
        // No error left for the next apply (of an edit that leaves the title
        // as the other rows expect it).
        QCOMPARE(m_state->pendingChanges()->discardAllPendingChanges().count, 1);
        applyRatingOfLastTrack();
    }

    void refusalLeavesTheChangeListAndTheRunState()
    {
        std::optional<ApplyResult> result;
        m_state->applyCoordinator()->startApply(false, false, [&result](const ApplyResult &r) { result = r; });
        QVERIFY(result.has_value());
        QCOMPARE(result->error(), ApplyFailure::rejected(QStringLiteral("No pending changes.")));
        QVERIFY(!m_state->applyCoordinator()->isBusy());
        QCOMPARE(m_state->applyCoordinator()->applyBlockReason(false),
                 std::optional<QString>(QStringLiteral("No pending changes.")));
    }

    void discardAllThroughTheModel()
    {
        JournalEntry entry;
        entry.id = QUuid::createUuid();
        entry.ts = JournalEntry::timestamp(QDateTime::currentDateTimeUtc());
        entry.op = JournalOp::setGenre;
        entry.trackID = m_state->snapshotStore()->snapshot()->tracks.first().id;
        entry.value = QStringLiteral("Dub");
        QVERIFY(m_state->journal()->append(entry));
        m_state->applyCoordinator()->setIsUndoingApply(true);
        QCOMPARE(m_state->pendingChanges()->discardAllPendingChanges().kind,
                 PendingChanges::DiscardAllOutcome::Kind::refused);
        m_state->applyCoordinator()->setIsUndoingApply(false);
        const PendingChanges::DiscardAllOutcome outcome = m_state->pendingChanges()->discardAllPendingChanges();
        QCOMPARE(outcome.kind, PendingChanges::DiscardAllOutcome::Kind::discarded);
        QCOMPARE(outcome.count, 1);
        QVERIFY(m_state->journal()->entries().isEmpty());
    }

    // The model's undo-folder removal takes a link inside the undo root as
    // itself, never as the folder it points to.
    // The app was killed while its bridge applied, and the bridge finished on
    // its own. The next start takes that run's plan as the last apply's Undo,
    // moves the removed track's file to the Trash as the apply would have,
    // and says so; the Undo from History then brings everything back.
    void startAfterAnApplyItNeverSaw()
    {
        const auto snapshot = m_state->snapshotStore()->snapshot();
        QVERIFY(snapshot && snapshot->tracks.size() >= 2);
        const Track removed = snapshot->tracks.at(0);
        const Track rated = snapshot->tracks.at(1);
        QVERIFY(removed.location.startsWith(u'/'));
        QVERIFY(QDir().mkpath(QFileInfo(removed.location).absolutePath()));
        {
            QFile audio(removed.location);
            QVERIFY(audio.open(QIODevice::WriteOnly | QIODevice::Truncate));
            audio.write(silentWav());
        }
        const auto entry = [](JournalOp op, const QString &trackID, const QString &value) {
            JournalEntry e;
            e.id = QUuid::createUuid();
            e.ts = JournalEntry::timestamp(QDateTime::currentDateTimeUtc());
            e.op = op;
            e.trackID = trackID;
            e.value = value;
            return e;
        };
        QVERIFY(m_state->journal()->append(entry(JournalOp::removeTrack, removed.id, QStringLiteral("duplicate"))));
        QVERIFY(
            m_state->journal()->append(entry(JournalOp::setRating, rated.id, QString::number((rated.rating + 1) % 6))));

        // What the killed app left: the frozen Change List, and the bridge it
        // started running to the end on its own.
        const std::optional<QString> frozen = m_state->journal()->freeze();
        QVERIFY(frozen);
        const QString data = m_state->dataFolder();
        const QString folder = appstatetest::orphanUndoFolder(data);
        const QString failed = appstatetest::applyWithoutTheApp(*frozen, data);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        m_state.reset();

        m_state = appstatetest::makeDemoState(appstatetest::demoDependencies(m_defaults.get(), data));
        QVERIFY(testhome::startAndLoad(*m_state));
        const QString plan = folder + QStringLiteral("/undo-plan.json");
        QVERIFY(m_state->journal()->entries().isEmpty());
        const std::optional<LastApplyUndoInfo> undo = m_state->undoLastApplyRunner()->lastApplyUndoInfo();
        QVERIFY(undo);
        QCOMPARE(undo->manifestURL, plan);
        QCOMPARE(undo->removed, 1);
        QVERIFY(!QFileInfo::exists(removed.location));
        QFile manifest(plan);
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        const QJsonArray trashed =
            QJsonDocument::fromJson(manifest.readAll()).object().value(QStringLiteral("trashed")).toArray();
        QCOMPARE(trashed.size(), 1);
        QCOMPARE(trashed.at(0)[QStringLiteral("original")].toString(), removed.location);
        QVERIFY(QFileInfo::exists(trashed.at(0)[QStringLiteral("trash")].toString()));
        const auto notice = m_state->deckRequests()->deckNotice();
        QVERIFY(notice);
        QVERIFY2(notice->text.contains(QStringLiteral("Undo Last Apply in History"))
                     && notice->text.contains(QStringLiteral("1 file of a removed track was moved to the Trash")),
                 qPrintable(notice->text));

        std::optional<UndoResult> undone;
        m_state->undoLastApplyRunner()->undoLastApply([&undone](const UndoResult &r) { undone = r; });
        QTRY_VERIFY_WITH_TIMEOUT(undone.has_value(), 120000);
        QVERIFY2(undone->has_value(), undone->has_value() ? "" : qPrintable(undone->error().message));
        QVERIFY(QFileInfo::exists(removed.location));
        QCOMPARE(ratingsInDatabase(m_folder.filePath(QStringLiteral("check.json"))).value(rated.id, -1), rated.rating);
        QVERIFY(ratingsInDatabase(m_folder.filePath(QStringLiteral("check.json"))).contains(removed.id));
        QCOMPARE(m_state->journal()->entries().size(), 2);
        QVERIFY(QFileInfo((*undone)->report.backupPath.value_or(QString()) + QStringLiteral("/master.db")).isFile());
        QFile::remove(removed.location);
    }

    void removeUndoFolderRemovesNoLinkTarget()
    {
        const QString undo = m_state->dataFolder() + QStringLiteral("/undo");
        QVERIFY(QDir().mkpath(undo + QStringLiteral("/real")));
        QVERIFY(QFile::link(undo + QStringLiteral("/real"), undo + QStringLiteral("/link")));
        m_state->removeUndoFolder(undo + QStringLiteral("/link/undo-plan.json"),
                                  undo + QStringLiteral("/keep/undo-plan.json"));
        QVERIFY(QFileInfo::exists(undo + QStringLiteral("/real")));
    }
};

QTEST_MAIN(TestAppStateApply)
#include "tst_appstate_apply.moc"
