/*
 * Drives the updater from feed check to install hand-over against a loopback server, with
 * quitting, opening pages and running the helper script only recorded. Rig holds what outlives an
 * updater (folders, defaults, server, clock), so calling make() again on the same rig plays the
 * next launch. A typical test publishes a signed archive, puts its record on the second feed,
 * builds and starts the updater, then waits on its state. Routes, defaults and stall time are set
 * before the step that reads them, and the server's hit counts tell a reused download from a fresh
 * one.
 */
#include "AppDefaults.h"
#include "AppUpdater.h"
#include "UpdateFixtures.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QRandomGenerator>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

using namespace UpdateFixtures;
using Kind = UpdateState::Kind;

namespace {

// One updater on a temporary install root, caches and defaults, fed by the
// loopback server, with a clock the test moves.
struct Rig {
    QTemporaryDir tmp;
    FakeReleaseServer server;
    std::unique_ptr<AppDefaults> defaults;
    QByteArray privateKey, publicKey;
    // A fixed moment that moves only when a test assigns it, so the spacing of checks can be
    // tested to the second.
    QDateTime clock = QDateTime::fromSecsSinceEpoch(1800000000);
    QString root, updates;
    QList<QUrl> opened;
    int quits = 0;
    QStringList spawned;
    // Read through the callback that startAndSettle() passes, so a test can change it while the
    // updater runs.
    bool busy = false;
    // Copied by make(), so a test that wants a shorter stall must set it before that call.
    int stallMs = 60000;
    // Declared last and so destroyed first, while the defaults, server and members its callbacks
    // use still exist.
    std::unique_ptr<AppUpdater> updater;

    explicit Rig(bool withKey = true)
    {
        // A new pair for each rig. Without a key only the public half is cleared, so publish() can
        // still sign with the private one.
        std::tie(privateKey, publicKey) = CodeIntegrity::generateKeyPair();
        if (!withKey)
            publicKey.clear();
        defaults = std::make_unique<AppDefaults>(tmp.filePath(QStringLiteral("defaults.conf")));
        root = tmp.filePath(QStringLiteral("opt/tavrin"));
        // The install layout: the version in its own folder and a "current" link beside
        // "versions". The link's target is relative, so it resolves under the root wherever the
        // temporary folder lies.
        QDir().mkpath(root + QStringLiteral("/versions/1.0/bin"));
        QFile::link(QStringLiteral("versions/1.0"), root + QStringLiteral("/current"));
        updates = tmp.filePath(QStringLiteral("cache/Tavrin/Updates"));
        // The first feed host fails from the start, so a check that succeeds has also shown the
        // fallback to the second host.
        server.route(QStringLiteral("/feed-a"), {404, "gone", {}, true});
    }

    AppUpdater &make()
    {
        AppUpdater::Dependencies d;
        d.defaults = defaults.get();
        d.feedURLs = QList<QUrl>{server.url(QStringLiteral("/feed-a")), server.url(QStringLiteral("/feed-b"))};
        d.publicKey = publicKey;
        d.bundlePath = root + QStringLiteral("/versions/1.0");
        d.currentVersion = QStringLiteral("1.0");
        d.updatesDirectory = updates;
        d.systemVersion = QStringLiteral("12");
        d.extraCaCertificates = {server.certificate()};
        // The callbacks capture the rig itself and read it when called, so moving the clock after
        // make() takes effect. A rig must therefore stay where it was built.
        d.now = [this] { return clock; };
        d.openURL = [this](const QUrl &u) { opened << u; };
        d.quitApplication = [this] { ++quits; };
        d.downloadStallMs = stallMs;
        // Only notes the script's path and reports success, so the updater carries on as if the
        // helper were running while nothing gets installed.
        d.spawnHelper = [this](const QString &script) -> std::expected<void, QString> {
            spawned << script;
            return {};
        };
        // The new updater is complete before the assignment destroys the old one. References from
        // an earlier make() dangle from here on.
        updater = std::make_unique<AppUpdater>(d);
        return *updater;
    }

    // A signed 2.0 (or other) archive served at /v<version>.zip; its release record.
    // `signingKey`: another maker's key (a tampered release); `padding`: bytes
    // that do not compress, for an archive large enough to arrive in parts.
    ReleaseInfo publish(const QString &version = QStringLiteral("2.0"), const QByteArray &signingKey = {},
                        qsizetype padding = 0)
    {
        const QString src = tmp.filePath(QStringLiteral("src/tavrin-") + version);
        // Publishing a version again starts from an empty folder, so no file of the previous
        // bundle gets into the new archive.
        QDir(src).removeRecursively();
        if (padding > 0) {
            QByteArray noise(padding, Qt::Uninitialized);
            // fillRange counts 32-bit words, not bytes: 256 * 1024 bytes of padding are 65536
            // words. A multiple of four fills the whole buffer.
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(noise.data()), padding / 4);
            writeFile(src + QStringLiteral("/lib/data.bin"), noise);
        }
        // Signing comes after the padding is in place, since a file added to a bundle once it is
        // signed makes it fail the check, as handOverRefusals() shows.
        makeSignedBundle(src, version, signingKey.isEmpty() ? privateKey : signingKey);
        QFile::remove(tmp.filePath(QStringLiteral("src/") + version + QStringLiteral(".zip")));
        const Archive a = packBundle(src, tmp.filePath(QStringLiteral("src/") + version + QStringLiteral(".zip")));
        // The route gets the archive's bytes as they are now. A second publish of the same version
        // replaces what this path serves.
        server.route(QStringLiteral("/v") + version + QStringLiteral(".zip"), {200, fileBytes(a.path), {}, true});
        ReleaseInfo r;
        r.version = version;
        r.url = server.url(QStringLiteral("/v") + version + QStringLiteral(".zip")).toString();
        // Checksum and size are those of the packed file, so the record is true as returned. Tests
        // that need a bad record change their own copy.
        r.sha256 = a.sha256;
        r.size = a.size;
        r.notes = QStringLiteral("Faster.");
        return r;
    }

    // Each call replaces the second host's answer, which is how a test lets the feed change
    // between two checks.
    void feed(const ReleaseInfo &r)
    {
        server.route(QStringLiteral("/feed-b"), {200, QJsonDocument(r.toJson()).toJson(), {}, true});
    }
    // Counts the second host alone, the one that answers with records.
    int feedHits() const { return server.hits(QStringLiteral("/feed-b")); }

    // Hidden and system entries are listed too, so a dot file or dangling link left behind is
    // noticed. A folder that doesn't exist gives an empty list, and QDir sorts by name by default,
    // which purgeAndSweep() relies on.
    QStringList updateEntries() const
    {
        return QDir(updates).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    void startAndSettle()
    {
        updater->start([this] { return busy; });
        // Waits for the check alone. A download may be running, or already over, when this
        // returns, so tests wait for the later state themselves. A timeout here ends only this
        // helper and not the test that called it.
        QTRY_VERIFY(updater->state().kind != Kind::idle && updater->state().kind != Kind::checking);
    }
};

} // namespace

class TestAppUpdater : public QObject
{
    Q_OBJECT

private slots:

    void initialFields()
    {
        Rig rig;
        // Stored values of the wrong kind fall back: "maybe" is no yes or no, so automatic
        // download stays on, and a negative time reads as never checked.
        rig.defaults->setValue(QStringLiteral("tavrin.updateAutoDownload"), QStringLiteral("maybe"));
        rig.defaults->setValue(QStringLiteral("tavrin.updateLastCheck"), -5.0);
        AppUpdater &u = rig.make();
        QVERIFY(u.automaticallyDownloads());
        QVERIFY(!u.lastChecked());
        QCOMPARE(u.state().kind, Kind::idle);
        QVERIFY(u.teamIdentifier());

        QSignalSpy changed(&u, &AppUpdater::changed);
        // Setting the value already in force must not announce a change.
        u.setAutomaticallyDownloads(true);
        QCOMPARE(changed.count(), 0);
        QVERIFY(rig.defaults->contains(QStringLiteral("tavrin.updateAutoDownload")));
        u.setReadyHintDismissed(false);
        QCOMPARE(changed.count(), 0);

        rig.defaults->setValue(QStringLiteral("tavrin.updateAutoDownload"), false);
        rig.defaults->setValue(QStringLiteral("tavrin.updateLastCheck"), 1700000000.0);
        // The first updater is gone after this call, so u can't be used any more. The second one
        // reads the well-formed values from the same defaults.
        AppUpdater &again = rig.make();
        QVERIFY(!again.automaticallyDownloads());
        QCOMPARE(again.lastChecked()->toSecsSinceEpoch(), 1700000000);
    }

    // Feed (first host 404), download, verification, staging.
    void roadToReady()
    {
        Rig rig;
        const ReleaseInfo r = rig.publish();
        rig.feed(r);
        AppUpdater &u = rig.make();
        // Collects the states passed through, as downloading and verifying may be over before the
        // test looks. The signal can come several times within one state, so repeats are skipped.
        // It has to be connected before the start.
        QList<QString> kinds;
        connect(&u, &AppUpdater::changed, &u, [&] {
            if (kinds.isEmpty() || kinds.last() != u.stateKind())
                kinds << u.stateKind();
        });
        rig.startAndSettle();
        QTRY_COMPARE(u.state().kind, Kind::readyToInstall);
        // One request to each host: the 404 from the first sends the updater on to the second
        // within the same check.
        QCOMPARE(rig.server.hits(QStringLiteral("/feed-a")), 1);
        QCOMPARE(rig.feedHits(), 1);
        QVERIFY(kinds.contains(QStringLiteral("downloading")) && kinds.contains(QStringLiteral("verifying")));
        QCOMPARE(u.state().release, r);
        QCOMPARE(*u.available(), r);
        const auto staged = u.stagedUpdate();
        QVERIFY(staged);
        QCOMPARE(staged->version, QStringLiteral("2.0"));
        QCOMPARE(*u.readyBundle(), staged->path);
        // The staged path is a work folder named after the version, then "unpacked", then the
        // bundle: 2.0-…/unpacked/tavrin-2.0 under the updates folder.
        QVERIFY(staged->path.startsWith(rig.updates + QStringLiteral("/2.0-")));
        QVERIFY(staged->path.endsWith(QStringLiteral("/unpacked/tavrin-2.0")));
        // absolutePath() gives the "unpacked" folder, so ".." is the work folder. The archive must
        // be gone from there once it has been unpacked.
        QVERIFY(!QFileInfo::exists(QFileInfo(staged->path).absolutePath() + QStringLiteral("/../Tavrin-2.0.zip")));
        struct stat st {};
        // lstat doesn't follow links, so a link in place of the folder would show its own mode.
        // Only the owner may read, write or enter it.
        QCOMPARE(::lstat(QFile::encodeName(rig.updates).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QVERIFY(!u.showsToolbarButton() || !u.readyHintDismissed());
        QCOMPARE(u.statusLine(), QStringLiteral("Tavrin 2.0 is ready. It installs when you quit or restart."));

        // A manual check while ready asks no feed.
        std::optional<UpdateManualResult> result;
        u.checkNow([&](const UpdateManualResult &m) { result = m; });
        // Checked without waiting, because the answer is given before checkNow() returns.
        QVERIFY(result);
        QCOMPARE(result->kind, UpdateManualResult::Kind::ready);
        QCOMPARE(rig.feedHits(), 1);
    }

    void downloadFailures_data()
    {
        // An empty text marks a row whose download must succeed. Otherwise it is the exact message
        // of the failed state.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        const QString unfinished = QStringLiteral("The download didn't finish. Try again later.");
        const QString damaged = QStringLiteral("The download was damaged. Tavrin deleted it and will try again later.");
        QTest::newRow("404") << "404" << unfinished;
        QTest::newRow("redirect to http") << "http redirect" << unfinished;
        QTest::newRow("more bytes than size") << "too many" << damaged;
        QTest::newRow("fewer bytes than size") << "too few" << damaged;
        QTest::newRow("wrong digest") << "digest" << damaged;
        QTest::newRow("plain http url") << "http url"
                                        << "The update has no valid download link.";
        QTest::newRow("https redirect followed") << "https redirect" << QString();
        QTest::newRow("no length") << "no length" << QString();
    }
    void downloadFailures()
    {
        QFETCH(QString, how);
        QFETCH(QString, text);
        Rig rig;
        ReleaseInfo r = rig.publish();
        // Holds the archive's address, not its contents. It becomes the target of the https
        // redirect below.
        const QByteArray body = rig.server.url(QStringLiteral("/v2.0.zip")).toString().toUtf8();
        if (how == QLatin1String("404"))
            r.url = rig.server.url(QStringLiteral("/missing.zip")).toString();
        if (how == QLatin1String("http redirect")) {
            // The record's own link stays https here and only the redirect drops to http, so the
            // refusal has to come while redirects are followed and not from the check of the link.
            rig.server.route(QStringLiteral("/moved.zip"), {302, {}, "http://127.0.0.1:1/v2.0.zip", true});
            r.url = rig.server.url(QStringLiteral("/moved.zip")).toString();
        }
        if (how == QLatin1String("https redirect")) {
            rig.server.route(QStringLiteral("/moved.zip"), {302, {}, body, true});
            r.url = rig.server.url(QStringLiteral("/moved.zip")).toString();
        }
        if (how == QLatin1String("no length")) {
            // The same archive as published, with the flag that is on for the other routes turned
            // off, so no length is announced and the record alone says how many bytes to expect.
            FakeReleaseServer::Response plain{
                200, fileBytes(rig.tmp.filePath(QStringLiteral("src/2.0.zip"))), {}, false};
            rig.server.route(QStringLiteral("/v2.0.zip"), plain);
        }
        // The record is changed, not the archive: claiming 10 bytes less makes the server send
        // more than was promised, and claiming 10 more makes it send too little.
        if (how == QLatin1String("too many"))
            r.size = *r.size - 10;
        if (how == QLatin1String("too few"))
            r.size = *r.size + 10;
        // As long as a real SHA-256 in hex, so it fails by comparison and not by its form.
        if (how == QLatin1String("digest"))
            r.sha256 = QString(64, QLatin1Char('0'));
        if (how == QLatin1String("http url"))
            r.url.replace(QLatin1String("https:"), QLatin1String("http:"));
        AppUpdater &u = rig.make();
        // Goes straight to the download, without a feed check.
        u.startDownload(r, true);
        // The flag is set as soon as a download begins. The plain http link is refused before
        // that, so it stays off.
        QCOMPARE(u.userInitiatedDownload(), how != QLatin1String("http url"));
        if (text.isEmpty()) {
            QTRY_COMPARE(u.state().kind, Kind::readyToInstall);
            QCOMPARE(u.userInitiatedDownload(), true);
            return;
        }
        QTRY_COMPARE(u.state().kind, Kind::failed);
        QCOMPARE(u.state().message, text);
        QVERIFY(!u.isDownloading());
        // A failed download must leave no work folder. The names found are printed to show which
        // step forgot its own.
        QVERIFY2(rig.updateEntries().isEmpty(), qPrintable(rig.updateEntries().join(u',')));
        // A failure clears the flag. The http row never set it, as checked above.
        if (how != QLatin1String("http url"))
            QCOMPARE(u.userInitiatedDownload(), false);
    }

    void oneDownloadAtATime()
    {
        Rig rig;
        const ReleaseInfo r = rig.publish();
        AppUpdater &u = rig.make();
        u.startDownload(r, false);
        u.startDownload(r, true);
        // One download; asked for by the user, it is theirs from then on.
        QCOMPARE(rig.server.hits(QStringLiteral("/v2.0.zip")), 0);
        QCOMPARE(u.userInitiatedDownload(), true);
        // Discarding cancels without a failed state and leaves no folder.
        u.discardUpdate(QStringLiteral("test"));
        // Cancelling leaves the state as it was, so isDownloading() and not the state tells
        // whether a transfer is running. The folder goes a little later, hence the wait below.
        QCOMPARE(u.state().kind, Kind::downloading);
        QVERIFY(!u.isDownloading());
        QTRY_VERIFY(rig.updateEntries().isEmpty());
    }

    // Periodic passes ask the feed at launch, then at most once a day.
    void checkSpacing()
    {
        Rig rig;
        ReleaseInfo same;
        // The record names the running version, so the check ends as up to date and the link is
        // never fetched.
        same.version = QStringLiteral("1.0");
        same.url = QStringLiteral("https://tavrin.com/x.zip");
        rig.feed(same);
        // The last check is put only an hour back to show that the launch asks the feed regardless
        // of the spacing.
        rig.defaults->setValue(QStringLiteral("tavrin.updateLastCheck"), double(rig.clock.toSecsSinceEpoch() - 3600));
        AppUpdater &u = rig.make();
        rig.startAndSettle();
        QTRY_COMPARE(rig.feedHits(), 1);
        QTRY_COMPARE(u.state().kind, Kind::upToDate);
        QCOMPARE(*u.lastChecked(), rig.clock);
        // The check at launch was stamped 1800000000, so 1 and 23 hours later nothing is due. The
        // callback still runs, and at once, so that a caller waiting for it isn't left hanging.
        for (int hours : {1, 23}) {
            rig.clock = QDateTime::fromSecsSinceEpoch(1800000000 + hours * 3600);
            bool done = false;
            u.checkIfDue([&] { done = true; });
            QVERIFY(done);
            QCOMPARE(rig.feedHits(), 1);
        }
        // Exactly 24 hours counts as due: the limit itself is included.
        rig.clock = QDateTime::fromSecsSinceEpoch(1800000000 + 24 * 3600);
        bool done = false;
        u.checkIfDue([&] { done = true; });
        QTRY_VERIFY(done);
        QCOMPARE(rig.feedHits(), 2);
    }

    void sharedCheckAndFailures()
    {
        Rig rig;
        ReleaseInfo same;
        same.version = QStringLiteral("1.0");
        same.url = QStringLiteral("https://tavrin.com/x.zip");
        rig.feed(same);
        AppUpdater &u = rig.make();
        std::optional<UpdateManualResult> manual;
        int periodic = 0;
        // No earlier check is stored, so this one starts a fetch. The manual check joins it while
        // it runs, and both callbacks are served by a single request.
        u.checkIfDue([&] { ++periodic; });
        u.checkNow([&](const UpdateManualResult &m) { manual = m; });
        QTRY_VERIFY(manual && periodic == 1);
        QCOMPARE(rig.feedHits(), 1);
        QCOMPARE(manual->kind, UpdateManualResult::Kind::upToDate);
        // What the text holds depends on the kind: the running version when up to date, the
        // message to show when failed.
        QCOMPARE(manual->text, QStringLiteral("1.0"));

        // Both hosts fail: the manual check says so; nothing else moves.
        rig.server.route(QStringLiteral("/feed-b"), {500, "x", {}, true});
        const auto last = u.lastChecked();
        manual.reset();
        u.checkNow([&](const UpdateManualResult &m) { manual = m; });
        QTRY_VERIFY(manual);
        QCOMPARE(manual->kind, UpdateManualResult::Kind::failed);
        QCOMPARE(manual->text, QStringLiteral("Couldn't reach the update server. Check your internet connection."));
        QCOMPARE(u.lastChecked(), last);
        // The last successful result stands, the failure beside it.
        QCOMPARE(u.state().kind, Kind::upToDate);
        QCOMPARE(*u.checkFailure(), manual->text);
    }

    // The settings' status never claims "up to date" for a check that failed.
    void settingsStatusAfterChecks()
    {
        Rig rig;
        rig.server.route(QStringLiteral("/feed-b"), {500, "x", {}, true});
        AppUpdater &u = rig.make();
        const QString unreachable = QStringLiteral("Couldn't reach the update server. Check your internet connection.");
        const QString background =
            QStringLiteral("New versions download in the background and install when you quit Tavrin.");
        u.start([] { return false; });
        QTRY_VERIFY(u.checkFailure());
        QCOMPARE(u.statusLine(), unreachable);
        // No check has succeeded yet, so the status has only the failure and the standing note on
        // background downloads to show.
        QCOMPARE(u.settingsStatusText(), unreachable + u' ' + background);

        ReleaseInfo same;
        same.version = QStringLiteral("1.0");
        same.url = QStringLiteral("https://tavrin.com/x.zip");
        rig.feed(same);
        std::optional<UpdateManualResult> m;
        u.checkNow([&](const UpdateManualResult &r) { m = r; });
        QTRY_VERIFY(m);
        // A successful check clears the failure of the one before.
        QVERIFY(!u.checkFailure());
        QCOMPARE(u.state().kind, Kind::upToDate);
        const QString fine = u.settingsStatusText();
        // Only the beginning and end are compared, since the time between them is formatted when
        // the test runs.
        QVERIFY2(fine.startsWith(QStringLiteral("Tavrin 1.0 is up to date. Last checked ")), qPrintable(fine));
        QVERIFY(fine.endsWith(background));

        // A later failure keeps that result and its time, and says the check failed.
        rig.server.route(QStringLiteral("/feed-b"), {500, "x", {}, true});
        rig.clock = rig.clock.addSecs(7200);
        m.reset();
        // A manual check isn't bound to the daily spacing, so two hours after the last one it
        // still asks the feed.
        u.checkNow([&](const UpdateManualResult &r) { m = r; });
        QTRY_VERIFY(m);
        const QString after = u.settingsStatusText();
        QVERIFY2(after.startsWith(QStringLiteral("Tavrin 1.0 is up to date. Last checked ")), qPrintable(after));
        QVERIFY2(after.contains(QStringLiteral("The latest check failed: ") + unreachable), qPrintable(after));
    }

    // A newer record whose link is not https is a failed check, not "up to date".
    void plainHttpLinkIsFailedCheck()
    {
        Rig rig;
        ReleaseInfo r = rig.publish();
        // Version, size and checksum stay valid, so the link alone can be the reason for the
        // failure.
        r.url.replace(QLatin1String("https:"), QLatin1String("http:"));
        rig.feed(r);
        AppUpdater &u = rig.make();
        u.checkForUpdatesInteractively();
        QTRY_VERIFY(!u.alert().isEmpty());
        const QString noLink = QStringLiteral("The update has no valid download link.");
        QCOMPARE(u.alert().value(QStringLiteral("title")).toString(), QStringLiteral("Couldn't Check for Updates"));
        QCOMPARE(u.alert().value(QStringLiteral("message")).toString(), noLink);
        QVERIFY(u.state().kind != Kind::upToDate);
        // The refused record is not kept as an offer either, so nothing could start a download
        // from it.
        QVERIFY(!u.available());
        QCOMPARE(u.statusLine(), noLink);
        QVERIFY(!u.settingsStatusText().contains(QStringLiteral("up to date")));
        QCOMPARE(rig.server.hits(QStringLiteral("/v2.0.zip")), 0);
    }

    void cachedRecord_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("line");
        QTest::newRow("newer in cache") << "2.0"
                                        << "Tavrin 2.0 is available.";
        QTest::newRow("running version in cache") << "1.0"
                                                  << "Tavrin 1.0 is up to date.";
    }
    void cachedRecord()
    {
        QFETCH(QString, version);
        QFETCH(QString, line);
        Rig rig;
        ReleaseInfo r = rig.publish(QStringLiteral("2.0"));
        // Only the version differs between the rows. The link still leads to the 2.0 archive,
        // which the hit count below shows was not fetched.
        r.version = version;
        // Stored before make(), as an earlier launch would have left it.
        rig.defaults->setValue(QStringLiteral("tavrin.updateCached"), QJsonDocument(r.toJson()).toJson());
        rig.server.route(QStringLiteral("/feed-b"), {503, "x", {}, true});
        AppUpdater &u = rig.make();
        u.start([] { return false; });
        // Both conditions are needed: the server counts the request before the updater has dealt
        // with the answer.
        QTRY_VERIFY(rig.feedHits() == 1 && u.state().kind != Kind::checking);
        // The failed fetch leaves what the cached record said.
        QCOMPARE(u.state().kind, version == QLatin1String("2.0") ? Kind::available : Kind::upToDate);
        QCOMPARE(u.available().has_value(), version == QLatin1String("2.0"));
        QCOMPARE(u.statusLine(), line);
        // Automatic download is on by default, yet a cached record alone doesn't start one. It
        // takes a successful check.
        QVERIFY(!u.isDownloading());
        QCOMPARE(rig.server.hits(QStringLiteral("/v2.0.zip")), 0);
    }

    // Automatic download off: offered, not fetched; turning it on fetches at once.
    void automaticDownloadSetting()
    {
        Rig rig;
        rig.defaults->setValue(QStringLiteral("tavrin.updateAutoDownload"), false);
        const ReleaseInfo r = rig.publish();
        rig.feed(r);
        AppUpdater &u = rig.make();
        rig.startAndSettle();
        QCOMPARE(u.state().kind, Kind::available);
        QVERIFY(u.showsToolbarButton());
        QCOMPARE(rig.server.hits(QStringLiteral("/v2.0.zip")), 0);
        u.setAutomaticallyDownloads(true);
        // Compared without waiting, because the setter starts the download before it returns. The
        // toolbar button goes away, as a download nobody asked for runs unseen.
        QCOMPARE(u.state().kind, Kind::downloading);
        QVERIFY(!u.showsToolbarButton());
        QTRY_COMPARE(u.state().kind, Kind::readyToInstall);
    }

    // The next launch finds its staged version offered again: re-verified, not
    // downloaded; a later feed withdraws it.
    void stagedAcrossLaunches()
    {
        Rig rig;
        const ReleaseInfo r = rig.publish();
        rig.feed(r);
        rig.make();
        rig.startAndSettle();
        QTRY_COMPARE(rig.updater->state().kind, Kind::readyToInstall);
        const QString bundle = *rig.updater->readyBundle();
        // Two leftovers for the next launch to judge: a work folder that isn't the staged one has
        // to go, and the log has to stay.
        writeFile(rig.updates + QStringLiteral("/1.9-DEADBEEF/junk"), "x");
        writeFile(rig.updates + QStringLiteral("/update.log"), "kept");

        // Plays the next launch: the same defaults and folders under a new updater.
        AppUpdater &next = rig.make();
        rig.startAndSettle();
        QTRY_COMPARE(next.state().kind, Kind::readyToInstall);
        // Still the one request from the first launch, so the staged copy was reused.
        QCOMPARE(rig.server.hits(QStringLiteral("/v2.0.zip")), 1);
        QCOMPARE(*next.readyBundle(), bundle);
        QCOMPARE(rig.updateEntries().size(), 2); // the staged work folder and update.log
        QVERIFY(rig.updateEntries().contains(QStringLiteral("update.log")));

        ReleaseInfo withdrawn = r;
        // The feed now offers nothing newer than the running version, which takes back the staged
        // update.
        withdrawn.version = QStringLiteral("1.0");
        rig.feed(withdrawn);
        std::optional<UpdateManualResult> m;
        // Two days are well past the daily spacing, so the periodic check really asks.
        rig.clock = rig.clock.addDays(2);
        next.checkIfDue();
        QTRY_COMPARE(next.state().kind, Kind::upToDate);
        QVERIFY(!next.stagedUpdate());
        QVERIFY(!QFileInfo::exists(bundle));
    }

    void tamperedStagedBundleIsFetchedAgain()
    {
        Rig rig;
        const ReleaseInfo r = rig.publish();
        rig.feed(r);
        rig.make();
        rig.startAndSettle();
        QTRY_COMPARE(rig.updater->state().kind, Kind::readyToInstall);
        const QString bundle = *rig.updater->readyBundle();
        // The bundle was intact when staged. Changing one of its files makes the check at the next
        // launch fail.
        writeFile(bundle + QStringLiteral("/bin/tavrin"), "#!/bin/sh\nevil\n");
        AppUpdater &next = rig.make();
        rig.startAndSettle();
        // Discarded as stale, downloaded afresh, staged in a new folder.
        QTRY_COMPARE(next.state().kind, Kind::readyToInstall);
        QCOMPARE(rig.server.hits(QStringLiteral("/v2.0.zip")), 2);
        QVERIFY(*next.readyBundle() != bundle);
        QVERIFY(!QFileInfo::exists(bundle));
    }

    // Signed by someone else: refused once, then said again without a second
    // download, in the toolbar and the alert; a new record goes afresh.
    void tamperedReleaseRefusedOnce()
    {
        Rig rig;
        // The archive agrees with its record in size and checksum, so it passes the download
        // checks and only the signature gives it away.
        const QByteArray otherKey = CodeIntegrity::generateKeyPair().first;
        const ReleaseInfo bad = rig.publish(QStringLiteral("2.0"), otherKey);
        rig.feed(bad);
        AppUpdater &u = rig.make();
        rig.startAndSettle();
        QTRY_COMPARE(u.state().kind, Kind::failed);
        const QString security = QStringLiteral("The update didn't pass the security check and wasn't installed. "
                                                "Download it from tavrin.com instead.");
        QCOMPARE(u.state().message, security);
        // Pins the number of downloads, so that the later steps can show they added none.
        QCOMPARE(rig.server.hits(QStringLiteral("/v2.0.zip")), 1);
        QVERIFY(u.showsToolbarButton());
        QCOMPARE(u.toolbarFace().value(QStringLiteral("kind")).toString(), QStringLiteral("failed"));
        QCOMPARE(u.toolbarFace().value(QStringLiteral("title")).toString(), QStringLiteral("Update Not Verified"));
        QVERIFY(!u.toolbarFace().value(QStringLiteral("accent")).toBool());

        u.checkForUpdatesInteractively();
        QTRY_VERIFY(!u.alert().isEmpty());
        QCOMPARE(u.alert().value(QStringLiteral("title")).toString(),
                 QStringLiteral("Tavrin 2.0 Couldn't Be Verified"));
        QCOMPARE(u.alert().value(QStringLiteral("message")).toString(), security);
        u.respondToAlert(0);
        // Asking from the toolbar brings back the explanation and doesn't start a download.
        u.downloadAvailableUpdate(); // the toolbar's click
        QCOMPARE(u.alert().value(QStringLiteral("title")).toString(),
                 QStringLiteral("Tavrin 2.0 Couldn't Be Verified"));
        u.respondToAlert(0);
        u.setAutomaticallyDownloads(true);
        // Asking for automatic downloads doesn't give the refused record another try either.
        QCOMPARE(u.state().kind, Kind::failed);
        QCOMPARE(rig.server.hits(QStringLiteral("/v2.0.zip")), 1);
        QCOMPARE(u.toolbarFace().value(QStringLiteral("kind")).toString(), QStringLiteral("failed"));

        // The maker's own 2.0 (another checksum) is a new record.
        const ReleaseInfo good = rig.publish(QStringLiteral("2.0"));
        // Same version, same path, different checksum. The refusal holds for the record and not
        // for the version number, so this one may be downloaded.
        QVERIFY(good.sha256 != bad.sha256);
        rig.feed(good);
        rig.clock = rig.clock.addDays(2);
        u.checkIfDue();
        QTRY_COMPARE(u.state().kind, Kind::readyToInstall);
        // The count goes on over both archives at this path: one request for the refused, one for
        // the good.
        QCOMPARE(rig.server.hits(QStringLiteral("/v2.0.zip")), 2);
    }

    // The install at the last quit failed (a full disk): told once at the next
    // start, with the cause, and not tried again at quit until the user asks.
    void failedInstallToldOnce()
    {
        Rig rig;
        rig.feed(rig.publish());
        rig.make();
        rig.startAndSettle();
        QTRY_COMPARE(rig.updater->state().kind, Kind::readyToInstall);
        const QString bundle = *rig.updater->readyBundle();
        // Stands for quitting the app, which hands a staged update to the helper script.
        rig.updater->handleTermination();
        QCOMPARE(rig.spawned.size(), 1);
        // What the script leaves when its copy meets a full disk.
        const QString outcome = rig.updater->installOutcomePath();
        // The updater writes this opening itself before the script runs. As the script is only
        // recorded here, the test writes the ending in its place.
        QVERIFY(fileBytes(outcome).startsWith("result=started\nversion=2.0\n"));
        writeFile(outcome, "result=failed\nversion=2.0\ncause=nospace\nsource=" + bundle.toUtf8() + "\n");

        AppUpdater &next = rig.make();
        rig.startAndSettle();
        // The failure is told as part of the start, before the feed has been heard. The cause
        // "nospace" selects the sentence about the disk.
        QCOMPARE(next.state().kind, Kind::failed);
        const QString told = QStringLiteral("Tavrin 2.0 couldn't be installed: there's not enough space on the disk. "
                                            "Choose Check for Updates… to try again, or download it from tavrin.com.");
        QCOMPARE(next.state().message, told);
        QCOMPARE(next.alert().value(QStringLiteral("title")).toString(), QStringLiteral("Tavrin 2.0 Wasn't Installed"));
        QCOMPARE(next.alert().value(QStringLiteral("message")).toString(), told);
        QTRY_COMPARE(rig.feedHits(), 2);
        // The server counts the request before the updater has its answer.
        QTRY_VERIFY(next.state().kind != Kind::checking && !next.isDownloading() && next.available());
        // The check has found the update again, but the failure stays in front so the user gets to
        // see it.
        QCOMPARE(next.state().kind, Kind::failed);
        QCOMPARE(next.toolbarFace().value(QStringLiteral("kind")).toString(), QStringLiteral("failed"));
        next.handleTermination();
        // Still one script: a failed install isn't repeated at quit unasked.
        QCOMPARE(rig.spawned.size(), 1);
        // The outcome file is used up once told, which is why the next start is silent.
        QVERIFY(!QFileInfo::exists(outcome));

        // The start after: nothing told again, still not installed at quit.
        AppUpdater &third = rig.make();
        rig.startAndSettle();
        QTRY_COMPARE(rig.feedHits(), 3);
        QTRY_COMPARE(third.state().kind, Kind::available);
        QVERIFY(third.alert().isEmpty());
        third.handleTermination();
        QCOMPARE(rig.spawned.size(), 1);
        // The archive wasn't fetched again in any of the three launches, though automatic download
        // is on.
        QCOMPARE(rig.server.hits(QStringLiteral("/v2.0.zip")), 1);

        // The user asks: the staged copy is checked again and installs at quit.
        third.checkForUpdatesInteractively();
        QTRY_COMPARE(third.state().kind, Kind::readyToInstall);
        // The very same folder as before the failure, so neither the failed install nor the two
        // later starts removed the staged copy.
        QCOMPARE(*third.readyBundle(), bundle);
        QCOMPARE(rig.server.hits(QStringLiteral("/v2.0.zip")), 1);
        third.handleTermination();
        QCOMPARE(rig.spawned.size(), 2);
    }

    // The user asks while a background download runs: its progress shows at
    // once; when it stalls, the cause is told without hovering.
    void askingDuringBackgroundDownload_data()
    {
        QTest::addColumn<bool>("viaCheck");
        QTest::newRow("Download Update") << false;
        QTest::newRow("Check for Updates") << true;
    }
    void askingDuringBackgroundDownload()
    {
        QFETCH(bool, viaCheck);
        Rig rig;
        // Must stay below the five seconds a QTRY macro waits by default, since the wait for the
        // failed state below includes this stall. It has to be set before make().
        rig.stallMs = 3000;
        // The padding makes the archive large enough for a partial progress to be seen.
        const ReleaseInfo r = rig.publish(QStringLiteral("2.0"), {}, 256 * 1024);
        // With the last flag set the server sends part of the body and then no more, so the
        // download gets under way and stalls.
        FakeReleaseServer::Response half{
            200, fileBytes(rig.tmp.filePath(QStringLiteral("src/2.0.zip"))), {}, true, true};
        rig.server.route(QStringLiteral("/v2.0.zip"), half);
        rig.feed(r);
        AppUpdater &u = rig.make();
        rig.startAndSettle();
        // Waits until part of the archive has come in. The long message tells a stall that came
        // too early from a request that never arrived.
        QTRY_VERIFY2(u.state().kind == Kind::downloading && u.state().progress >= 0.3,
                     qPrintable(u.stateKind() + QString::number(u.state().progress) + QStringLiteral(" hits ")
                                + QString::number(rig.server.hits(QStringLiteral("/v2.0.zip"))) + u' '
                                + QString::number(half.body.size()) + u' ' + u.state().message));
        QVERIFY(!u.showsToolbarButton());
        if (viaCheck) {
            u.checkForUpdatesInteractively();
            QTRY_VERIFY(!u.alert().isEmpty());
            QCOMPARE(u.alert().value(QStringLiteral("title")).toString(), QStringLiteral("Getting Tavrin 2.0 Ready"));
            u.respondToAlert(0);
        } else {
            u.downloadAvailableUpdate();
        }
        // Both ways of asking make the running download the user's own, which is what brings up
        // the button.
        QVERIFY(u.userInitiatedDownload());
        QVERIFY(u.showsToolbarButton());
        QCOMPARE(u.toolbarFace().value(QStringLiteral("kind")).toString(), QStringLiteral("progress"));
        // The percentage is cut off, not rounded: a progress of 0.509 reads "Downloading 50%".
        QCOMPARE(u.toolbarFace().value(QStringLiteral("title")).toString(),
                 QStringLiteral("Downloading %1%").arg(int(u.state().progress * 100)));
        // Asking joined the transfer already running and didn't start a second.
        QCOMPARE(rig.server.hits(QStringLiteral("/v2.0.zip")), 1);

        // No more bytes arrive, so this state comes from the stall time running out.
        QTRY_COMPARE(u.state().kind, Kind::failed);
        QCOMPARE(u.alert().value(QStringLiteral("title")).toString(), QStringLiteral("Tavrin 2.0 Wasn't Installed"));
        QCOMPARE(u.alert().value(QStringLiteral("message")).toString(),
                 QStringLiteral("The download didn't finish. Try again later."));
        QCOMPARE(u.toolbarFace().value(QStringLiteral("title")).toString(), QStringLiteral("Update Failed"));
        QTRY_VERIFY(rig.updateEntries().isEmpty());
    }

    // The disk takes only part of the archive: the message names the disk.
    void shortWriteNamesTheDisk()
    {
        Rig rig;
        // Published before the limit is set, because writing the archive would run into it too.
        const ReleaseInfo r = rig.publish(QStringLiteral("2.0"), {}, 256 * 1024);
        AppUpdater &u = rig.make();
        // The limit caps the size of every file this process writes, which stands in for a full
        // disk: the archive has over 256 KiB and the cap is 64 KiB.
        rlimit before{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write fail with an error the updater can handle.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        // Only the soft limit is lowered. An ordinary user may raise that again up to the hard
        // limit, but couldn't get a lowered hard limit back.
        small.rlim_cur = 64 * 1024;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        u.startDownload(r, true);
        // Not a QTRY macro, because that would return from the test on a timeout and leave the
        // limit and signal handling changed for the tests that follow. The result is checked after
        // both are restored.
        const bool failed = QTest::qWaitFor([&] { return u.state().kind == Kind::failed; }, 10000);
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(failed);
        QCOMPARE(u.state().message, QStringLiteral("Tavrin couldn't save the update to the disk. Try again later."));
        QCOMPARE(u.alert().value(QStringLiteral("message")).toString(), u.state().message);
        QVERIFY(rig.updateEntries().isEmpty());
        // Not a verdict on the release: asking again downloads it again.
        u.respondToAlert(0);
        u.startDownload(r, true);
        QTRY_COMPARE(u.state().kind, Kind::readyToInstall);
    }

    void discardKeepsForeignFolders()
    {
        Rig rig;
        AppUpdater &u = rig.make();
        // Named just like a work folder but outside the updates folder. Discarding forgets it and
        // must not delete it.
        const QString foreign = rig.tmp.filePath(QStringLiteral("precious/2.0-ABCDEF12/unpacked/b"));
        QDir().mkpath(foreign);
        u.setStagedUpdate(StagedUpdate{QStringLiteral("2.0"), foreign});
        u.discardUpdate(QStringLiteral("test"));
        QVERIFY(!u.stagedUpdate());
        QVERIFY(QFileInfo::exists(foreign));
        const QString ours = rig.updates + QStringLiteral("/2.0-ABCDEF12/unpacked/b");
        QDir().mkpath(ours);
        u.setStagedUpdate(StagedUpdate{QStringLiteral("2.0"), ours});
        u.discardUpdate(QStringLiteral("test"));
        // Inside the updates folder the whole work folder goes, not just the bundle deep within
        // it.
        QVERIFY(!QFileInfo::exists(rig.updates + QStringLiteral("/2.0-ABCDEF12")));
    }

    void purgeAndSweep()
    {
        Rig rig;
        AppUpdater &u = rig.make();
        for (const char *name : {"update.log", "1.0-AAAAAAAA/x", "2.0-BBBBBBBB/x", "stray"})
            writeFile(rig.updates + QLatin1Char('/') + QLatin1String(name), "x");
        // Only the folder to keep and the log survive, and the trailing slash on the folder's path
        // makes no difference.
        AppUpdater::purgeUpdatesFolder(rig.updates, rig.updates + QStringLiteral("/2.0-BBBBBBBB/"));
        QCOMPARE(rig.updateEntries(), (QStringList{QStringLiteral("2.0-BBBBBBBB"), QStringLiteral("update.log")}));
        // A folder that doesn't exist and nothing to keep: the call must simply get through.
        AppUpdater::purgeUpdatesFolder(rig.tmp.filePath(QStringLiteral("none")), std::nullopt);

        const qint64 now = rig.clock.toSecsSinceEpoch();
        // Makes a leftover folder beside the "current" link and sets its times back by so many
        // seconds from the rig's clock, the same clock the sweep is given.
        const auto aged = [&](const QString &name, qint64 age) {
            const QString p = rig.root + QLatin1Char('/') + name;
            QDir().mkpath(p);
            struct utimbuf t {
                time_t(now - age), time_t(now - age)
            };
            ::utime(QFile::encodeName(p).constData(), &t);
        };
        // The age limit is 600 seconds and must be exceeded: 600 stays, 601 goes. The third is old
        // enough at 9000 but doesn't begin with ".current.", so it isn't taken for a leftover.
        aged(QStringLiteral(".current.update-11"), 600);
        aged(QStringLiteral(".current.old-12"), 601);
        aged(QStringLiteral("x.current.old-13"), 9000);
        const QStringList removed = u.sweepInstallLeftovers(rig.root + QStringLiteral("/current"), rig.clock);
        QCOMPARE(removed, QStringList{QStringLiteral(".current.old-12")});
        QVERIFY(QFileInfo::exists(rig.root + QStringLiteral("/.current.update-11")));
        QVERIFY(QFileInfo::exists(rig.root + QStringLiteral("/x.current.old-13")));
    }

    void installDecisionAndHandOver()
    {
        Rig rig;
        const ReleaseInfo r = rig.publish();
        rig.feed(r);
        AppUpdater &u = rig.make();
        rig.startAndSettle();
        QTRY_COMPARE(u.state().kind, Kind::readyToInstall);

        // Busy: waits, polls, then installs once the write is over.
        rig.busy = true;
        u.installNow();
        QCOMPARE(*u.waitingMessage(),
                 QStringLiteral("The update installs once Tavrin has finished writing to rekordbox."));
        QVERIFY(!u.popoverFace().value(QStringLiteral("restartEnabled")).toBool());
        // Asking a second time while waiting is harmless and leaves the wait in place.
        u.installNow();
        QVERIFY(u.hasWaitTask());
        // The test polls by hand, so it doesn't depend on the timing of the wait task. The first
        // poll still finds the app busy and starts nothing.
        u.pollWaiting();
        QVERIFY(rig.spawned.isEmpty());
        rig.busy = false;
        u.pollWaiting();
        // One script and one quit, although install was asked for twice.
        QCOMPARE(rig.spawned.size(), 1);
        QCOMPARE(u.state().kind, Kind::installing);
        QCOMPARE(rig.quits, 1);
        QVERIFY(!u.waitingMessage());
        const QString script = rig.spawned.first();
        QCOMPARE(QFileInfo(script).fileName(), QStringLiteral("install.sh"));
        // Qt's permission flags are hex digits, not octal. 0x0700 is read, write and run for the
        // user, and the mask drops the separate owner digit, so group and others must have
        // nothing.
        QCOMPARE(int(QFileInfo(script).permissions() & 0x0777), 0x0700);
        const QString text = QString::fromUtf8(fileBytes(script));
        QVERIFY(text.contains(QStringLiteral("\nREQ='") + *u.teamIdentifier() + QLatin1Char('\'')));
        // This install was asked for while the app was in use, so the script is told to start it
        // again.
        QVERIFY(text.contains(QStringLiteral("\nRELAUNCH=1\n")));
        // The script is pointed at the "current" link and not at the folder of the running
        // version.
        QVERIFY(text.contains(QStringLiteral("\nDST='") + rig.root + QStringLiteral("/current'")));
        // Once started, never a second script.
        QVERIFY(u.launchInstallHelper(false));
        u.handleTermination();
        QCOMPARE(rig.spawned.size(), 1);
    }

    void handOverRefusals()
    {
        Rig rig;
        const ReleaseInfo r = rig.publish();
        rig.feed(r);
        AppUpdater &u = rig.make();
        rig.startAndSettle();
        QTRY_COMPARE(u.state().kind, Kind::readyToInstall);
        // Tampered after staging: the recheck before the script discards it.
        writeFile(*u.readyBundle() + QStringLiteral("/lib/extra"), "x");
        u.handleTermination();
        QVERIFY(rig.spawned.isEmpty());
        QCOMPARE(u.state().kind, Kind::failed);
        // The staged record goes too, so a later quit finds nothing to install.
        QVERIFY(!u.stagedUpdate());

        // Outside an install root the decision is manual and the alert offers the page.
        Rig plain;
        // Changed between the constructor and make(), so the updater runs from a folder without
        // the "current" link the constructor set up elsewhere.
        plain.root = plain.tmp.filePath(QStringLiteral("build"));
        AppUpdater &v = plain.make();
        QCOMPARE(v.installDecision().kind, UpdateInstallDecision::Kind::manual);
    }

    void developerBuildNeverDownloads()
    {
        // Without a public key no download could be verified, so the updater only tells of the new
        // version, even with automatic download on.
        Rig rig(false);
        const ReleaseInfo r = rig.publish();
        rig.feed(r);
        AppUpdater &u = rig.make();
        rig.startAndSettle();
        QCOMPARE(u.state().kind, Kind::available);
        QCOMPARE(u.installDecision().kind, UpdateInstallDecision::Kind::manual);
        QVERIFY(u.showsToolbarButton());
        // Here the same action opens a page in place of starting a download.
        u.downloadAvailableUpdate();
        QCOMPARE(rig.opened.size(), 1);
        QCOMPARE(rig.server.hits(QStringLiteral("/v2.0.zip")), 0);
    }

    void alertActions()
    {
        Rig rig;
        // Off, so that the check ends in an offer with an alert and the download waits for the
        // answer.
        rig.defaults->setValue(QStringLiteral("tavrin.updateAutoDownload"), false);
        const ReleaseInfo r = rig.publish();
        rig.feed(r);
        AppUpdater &u = rig.make();
        QSignalSpy alerts(&u, &AppUpdater::alertChanged);
        u.checkForUpdatesInteractively(QStringLiteral("settings"));
        QTRY_VERIFY(!u.alert().isEmpty());
        QCOMPARE(u.alert().value(QStringLiteral("title")).toString(), QStringLiteral("Tavrin 2.0 Is Available"));
        // The answer opens on the window that asked.
        QCOMPARE(u.alert().value(QStringLiteral("window")).toString(), QStringLiteral("settings"));
        // The index is the button's position in the alert. The alert is cleared and the download
        // started before the call returns, so the next checks need no wait.
        u.respondToAlert(0); // "Download Update"
        QVERIFY(u.alert().isEmpty());
        QCOMPARE(u.state().kind, Kind::downloading);
        QVERIFY(u.userInitiatedDownload());
        QVERIFY(u.showsToolbarButton());
        QTRY_COMPARE(u.state().kind, Kind::readyToInstall);
        u.checkForUpdatesInteractively();
        // No wait here either: with an update ready the answer doesn't depend on the feed.
        QCOMPARE(u.alert().value(QStringLiteral("title")).toString(), QStringLiteral("Tavrin 2.0 Is Ready"));
        QCOMPARE(u.alert().value(QStringLiteral("window")).toString(), QString());
        u.respondToAlert(1); // "Later"
        // "Later" also takes the ready hint off the toolbar.
        QVERIFY(u.readyHintDismissed());
        QVERIFY(!u.showsToolbarButton());
        u.respondToAlert(7); // nothing open: nothing happens
    }
};

// Needs no display, but still provides the event loop that the network replies and timers depend
// on.
QTEST_GUILESS_MAIN(TestAppUpdater)
#include "tst_appupdater.moc"
