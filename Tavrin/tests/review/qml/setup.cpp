// The review tab's Qt Quick Test: the real main model on a generated demo
// library with the real bridge, a faked rekordbox process, and a helper that
// makes edits of every kind through the model.
#include "AppDefaults.h"
#include "AppState.h"
#include "edits/TrackEdits.h"
#include "edits/MyTagLibraryEdits.h"
#include "LibraryRefresh.h"
#include "JournalStore.h"
#include "SnapshotStore.h"
#include "RekordboxMonitor.h"
#include "edits/EditTypes.h"
#include "QmlDemoModel.h"
#include "QmlInstances.h"
#include "RunningApplicationSource.h"
#include "apply/ApplyCoordinator.h"
#include "review/ReviewArtworkFetch.h"
#include "review/ReviewController.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

// The static TavrinUI module, found under the resource root.
Q_IMPORT_QML_PLUGIN(TavrinUIPlugin)
Q_IMPORT_QML_PLUGIN(TavrinPlugin)

namespace {

// rekordbox runs while the test says so.
class FakeApplications : public RunningApplicationSource
{
public:
    bool running = false;
    QList<RunningApplication> runningApplications() const override
    {
        if (!running)
            return {};
        return {RunningApplication{4242, QString(), QStringLiteral("rekordbox"), QStringLiteral("rekordbox")}};
    }
    void requestQuit(const RunningApplication &) override { running = false; }
};

} // namespace

class ReviewTestHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool rekordboxRunning READ rekordboxRunning WRITE setRekordboxRunning)

public:
    AppState *state = nullptr;
    ReviewController *controller = nullptr;
    std::shared_ptr<FakeApplications> applications;

    bool rekordboxRunning() const { return applications->running; }
    void setRekordboxRunning(bool on)
    {
        applications->running = on;
        state->rekordboxMonitor()->refresh();
    }

    // Ids of tracks in the working copy, in its order.
    Q_INVOKABLE QStringList trackIDs() const
    {
        QStringList ids;
        if (const auto snapshot = state->snapshotStore()->snapshot())
            for (const Track &track : snapshot->tracks)
                ids.append(track.id);
        return ids;
    }

    // One edit of every kind: track 0 gets three edits, track 1 a colour,
    // track 2 a tag and a playlist, track 3 is sorted out with an audio file
    // on disk, track 4 new artwork, and the My Tag library changes.
    Q_INVOKABLE bool makeEdits()
    {
        const QStringList ids = trackIDs();
        const auto snapshot = state->snapshotStore()->snapshot();
        if (ids.size() < 6 || !snapshot || snapshot->categories.isEmpty())
            return false;
        state->trackEdits()->setRating(4, ids[0]);
        state->trackEdits()->setGenre(QStringLiteral("Deep House"), ids[0]);
        state->trackEdits()->setTitle(QStringLiteral("Night Drive (Edit)"), ids[0]);
        state->trackEdits()->setColor(QStringLiteral("3"), ids[1]);
        const Track *tagged = state->snapshotStore()->track(ids[2]);
        const TagCategory &category = snapshot->categories.constFirst();
        if (!category.tags.isEmpty())
            state->trackEdits()->appendEdit(JournalOp::addTag, ids[2], category.tags.constFirst().id, QString(),
                                            *tagged);
        if (!snapshot->playlists.isEmpty())
            state->trackEdits()->appendEdit(JournalOp::addToPlaylist, ids[2], snapshot->playlists.constLast().id,
                                            QString(), *tagged);
        state->trackEdits()->setRemoval(RemovalReason::duplicate, ids[3]);
        state->trackEdits()->setArtwork(
            QByteArray::fromBase64(
                "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="),
            ids[4]);
        (void)state->tagLibraryEdits()->createTag(category.id, QStringLiteral("Peak Time"));
        if (category.tags.size() >= 2) {
            (void)state->tagLibraryEdits()->renameTag(category.tags.at(1).id, QStringLiteral("Warm-up"));
            (void)state->tagLibraryEdits()->moveTag(category.tags.at(1).id, 0);
        }
        return state->journal()->entries().size() >= 8;
    }

    Q_INVOKABLE bool started() const { return state->isStarted() && !state->libraryRefresh()->hasRefreshTask(); }
    Q_INVOKABLE QString describe() const { return testhome::describe(*state); }
    // The audio file of the track that will be sorted out, so the apply sheet
    // is the one for removals with files (after the next load).
    Q_INVOKABLE void makeAudioFile()
    {
        const Track *removed = state->snapshotStore()->track(trackIDs().value(3));
        if (!removed)
            return;
        QDir().mkpath(QFileInfo(removed->location).absolutePath());
        QFile file(removed->location);
        if (file.open(QIODevice::WriteOnly))
            file.write("ID3");
    }
    Q_INVOKABLE bool hasAudioFile() const
    {
        const Track *removed = state->snapshotStore()->track(trackIDs().value(3));
        return removed && removed->isLocalFileAvailable();
    }
    Q_INVOKABLE int entryCount() const { return int(state->journal()->entries().size()); }

    // A run the bridge committed without its report, while the library is
    // out of reach when Tavrin settles it: two edits, frozen, applied by the
    // bridge killed right after its commit, the library moved away, then
    // settled as at a start. False when a step failed.
    Q_INVOKABLE bool holdARun()
    {
        const QStringList ids = trackIDs();
        if (ids.size() < 2 || !state->journal()->entries().isEmpty())
            return false;
        const Track *rated = state->snapshotStore()->track(ids[0]);
        const Track *coloured = state->snapshotStore()->track(ids[1]);
        if (!rated || !coloured)
            return false;
        state->trackEdits()->setRating(rated->rating % 5 + 1, ids[0]);
        const QString colour = coloured->colorID == std::optional<QString>(QStringLiteral("5")) ? QStringLiteral("4")
                                                                                                : QStringLiteral("5");
        state->trackEdits()->setColor(colour, ids[1]);
        if (state->journal()->entries().size() != 2)
            return false;
        const std::optional<QString> frozen = state->journal()->freeze();
        if (!frozen)
            return false;
        const QString folder = appstatetest::orphanUndoFolder(state->dataFolder());
        QDir().mkpath(folder);
        QProcess bridge;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVRIN_QUARNEL_KILL_AT"), QStringLiteral("commit"));
        bridge.setProcessEnvironment(env);
        bridge.start(QStringLiteral(TAVRIN_BIN_DIR "/quarnel"),
                     {QStringLiteral("apply"), QStringLiteral("--db"), appstatetest::databasePath(),
                      QStringLiteral("--journal"), *frozen, QStringLiteral("--undo-dir"), folder});
        if (!bridge.waitForFinished(120000) || bridge.exitStatus() != QProcess::CrashExit)
            return false;
        if (!QFile::rename(appstatetest::databasePath(), awayPath()))
            return false;
        state->applyCoordinator()->settleRunLeftOnDisk(*frozen);
        return true;
    }
    // The library back where it was, and the window active again.
    Q_INVOKABLE bool putLibraryBack()
    {
        if (!QFile::rename(awayPath(), appstatetest::databasePath()))
            return false;
        state->libraryRefresh()->applicationDidBecomeActive();
        return true;
    }
    static QString awayPath() { return appstatetest::databasePath() + QStringLiteral(".away"); }
    Q_INVOKABLE void dryRun() { controller->beginApply(true); }

    // "id|artworkPath" of every cover the thumbnails asked for, in order.
    QStringList artworkKeys;
    Q_INVOKABLE QStringList artworkRequests() const { return artworkKeys; }
    Q_INVOKABLE void clearArtworkRequests() { artworkKeys.clear(); }
};

class Setup : public QObject
{
    Q_OBJECT

public:
    appstatetest::QmlDemoModel demo;
    AppState *state = nullptr;
    ReviewTestHelper *helper = nullptr;

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        helper = new ReviewTestHelper;
        helper->applications = std::make_shared<FakeApplications>();
        state = demo.make(engine, 12, helper->applications);
        // Start-up, then a load of the library through the bridge.
        state->bootstrapLibrary();
        QObject::connect(state->libraryRefresh(), &LibraryRefresh::lastRefreshErrorChanged, state, [this] {
            qWarning("library refresh failed: %s", qPrintable(state->libraryRefresh()->lastRefreshErrorText()));
        });
        helper->state = state;
        helper->controller = new ReviewController(state, state);
        // The real fetch, recorded.
        engine->addImageProvider(
            QString::fromLatin1(ReviewArtworkProvider::name),
            new ReviewArtworkProvider(
                helper, [this, fetch = reviewArtworkFetch(state, state->snapshotStore(), &state->artworkLoader())](
                            const QString &trackID, const QString &path) {
                    helper->artworkKeys.append(trackID + u'|' + path);
                    return fetch(trackID, path);
                }));
        QmlInstances::note(helper->controller);
        engine->rootContext()->setContextProperty(QStringLiteral("reviewTest"), helper);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"),
                                                  qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR"));
    }
    void cleanupTestCase()
    {
        demo.state.reset();
        delete helper;
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_review, Setup)
#include "tst_qml_review_main.moc"
