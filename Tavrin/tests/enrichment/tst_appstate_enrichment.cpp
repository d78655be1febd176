// The main model's look-up service: what devices reach through it, and which
// library changes empty its caches.
#include "AppDefaults.h"
#include "AppState.h"
#include "edits/TrackEdits.h"
#include "edits/CompanionEdits.h"
#include "JournalStore.h"
#include "edits/EditTypes.h"
#include "model/EnrichmentResult.h"
#include "EnrichmentService.h"
#include "TestHome.h"
#include "server/CompanionMediaSources.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Starts the application model on a library of one track. The snapshot is written before make() so
// that it is on disk when the state is created; the journal and the working copy are loaded after
// that, since both are reached through the state.
struct Fixture : testhome::Home {
    Fixture()
    {
        Snapshot s;
        s.schemaVersion = Snapshot::currentSchemaVersion;
        s.generatedAt = QStringLiteral("2026-03-01T09:00:00Z");
        s.dbPath = QStringLiteral("/db/master.db");
        s.dbVersion = QStringLiteral("7");
        Track t;
        t.id = QStringLiteral("T1");
        t.title = QStringLiteral("Title");
        t.artist = QStringLiteral("Artist");
        t.location = QStringLiteral("/Music/1.mp3");
        s.tracks.append(t);
        testhome::writeSnapshot(data(), s);
        make();
        state->journal()->load();
        testhome::loadWorkingCopy(*state);
    }

    // A small JPEG in the cache, indexed under `key`.
    QString indexCover(const QString &key)
    {
        // The file is written before it is indexed, under the key plus .jpg, so the file name and
        // the key differ. Tests rely on that difference.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path =
            state->enrichmentService()->cacheFolder() + QLatin1Char('/') + key + QStringLiteral(".jpg");
        image.save(path, "JPEG");
        state->enrichmentService()->indexArtwork(key, path);
        return path;
    }
};

} // namespace

class TestAppStateEnrichment : public QObject
{
    Q_OBJECT

private slots:
    void aDeviceCoverKeyMustBeIndexed()
    {
        Fixture f;
        // Makes sure the track exists, so the rejection below can only be about the cover key.
        QVERIFY(f.state->trackEdits()->effectiveTrack(QStringLiteral("T1")));
        const QString key = QStringLiteral("2b0c1f5e-3b53-4c5e-9a57-0c0d7f1e2a11");
        // An unknown key, even one naming a file in the cache, writes nothing.
        QFile stray(f.state->enrichmentService()->cacheFolder() + QLatin1Char('/') + key);
        // The file bears exactly the key as its name. Code that joined the cache folder and the
        // key without asking the index would find it.
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("jpeg");
        stray.close();
        QCOMPARE(
            f.state->companionEdits()->applyRemoteEdit(QStringLiteral("T1"), QStringLiteral("setArtwork"), key).kind,
            RemoteEditOutcome::Kind::rejected);
        QVERIFY(f.state->journal()->entries().isEmpty());

        // The same request now succeeds, and the index entry is what has changed for this key.
        f.indexCover(key);
        QCOMPARE(
            f.state->companionEdits()->applyRemoteEdit(QStringLiteral("T1"), QStringLiteral("setArtwork"), key).kind,
            RemoteEditOutcome::Kind::accepted);
        QCOMPARE(f.state->journal()->entries().size(), 1);
        const JournalEntry &entry = f.state->journal()->entries().constFirst();
        QCOMPARE(entry.op, JournalOp::setArtwork);
        // The journal names a file in the staging folder, not the cached cover that the key led
        // to.
        QVERIFY(entry.value.contains(QStringLiteral("/enrich-staging/")));
    }

    void companionRoutesReachTheService()
    {
        Fixture f;
        const CompanionMediaSources media = f.state->companionMediaSources();
        QFuture<EnrichmentResult> result =
            media.lookup(*f.state->trackEdits()->effectiveTrack(QStringLiteral("T1")), false);
        // Keeps the event loop running while it waits. Calling result() on an unfinished future
        // would block this thread instead.
        QTRY_VERIFY(result.isFinished());
        // Without a catalogue the look-up still finishes normally and carries the reason in its
        // result, so a device gets a text to show.
        QCOMPARE(result.result().error, std::optional<QString>(EnrichmentService::noCatalogueText()));
        const QString path = f.indexCover(QStringLiteral("k"));
        QCOMPARE(media.cachedArtworkPath(QStringLiteral("k")),
                 std::optional<QString>(QFileInfo(path).canonicalFilePath()));
        // The argument is a key and not a file name, so k.jpg finds nothing although the cache
        // holds a file called that.
        QVERIFY(!media.cachedArtworkPath(QStringLiteral("k.jpg")));
    }

    void onlyALibraryChangeEmptiesTheCaches()
    {
        Fixture f;
        f.indexCover(QStringLiteral("k"));
        // What a plain refresh clears leaves the look-up alone.
        emit f.state->libraryCachesShouldClear();
        QVERIFY(f.state->enrichmentService()->cachedArtworkURL(QStringLiteral("k")));

        // The spy has to exist before the call, as it records only signals sent after its
        // creation.
        QSignalSpy bumped(f.state.get(), &AppState::artworkVersionChanged);
        f.state->clearCachesAfterLibraryChange();
        QCOMPARE(bumped.count(), 1);
        // The index must be empty as soon as the call returns, while the files may take a little
        // longer to go, so the folder check after this one retries until it holds or times out.
        QVERIFY(!f.state->enrichmentService()->cachedArtworkURL(QStringLiteral("k")));
        QTRY_VERIFY(QDir(f.state->enrichmentService()->cacheFolder()).isEmpty());
    }
};

QTEST_MAIN(TestAppStateEnrichment)
#include "tst_appstate_enrichment.moc"
