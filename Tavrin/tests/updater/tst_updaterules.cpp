/*
 * Checks the rules an update is judged by and the words it is shown with: decoding a release
 * record, comparing versions and system minimums, error texts, status lines, toolbar, popover,
 * alerts and the install decision. Functions ending in `_data` fill a table, and Qt Test runs the
 * function of the same name once for each row. The interface tests start from release() and
 * inputs(), change the fields a case is about, and compare what UpdateFaces returns. No test keeps
 * state for another, so they can run singly or in a different order.
 */
#include "AppUpdater.h"
#include "ReleaseInfo.h"
#include "UpdateError.h"
#include "UpdateFaces.h"

#include <QJsonDocument>
#include <QTest>

using Kind = UpdateState::Kind;
using D = UpdateInstallDecision::Kind;

namespace {

// A release that passes the checks: an https address and a hash of 64 hex digits. Notes and
// minimum system are not set, so a test that needs them, or needs the hash gone, changes its own
// copy.
ReleaseInfo release(const QString &version = QStringLiteral("2.0"))
{
    ReleaseInfo r;
    r.version = version;
    r.url = QStringLiteral("https://tavrin.com/d/Tavrin-") + version + QStringLiteral(".zip");
    r.sha256 = QString(64, QLatin1Char('a'));
    return r;
}

// The running version is 1.0 against release()'s 2.0, and the system is fixed to a made-up `12`,
// so results don't depend on the machine. `available` is separate from the release a state
// carries; some rules read the one and some the other.
UpdateFaces::Inputs inputs(UpdateState state, std::optional<ReleaseInfo> available = std::nullopt)
{
    UpdateFaces::Inputs in;
    in.state = std::move(state);
    in.available = std::move(available);
    in.currentVersion = QStringLiteral("1.0");
    in.systemVersion = QStringLiteral("12");
    in.systemName = QStringLiteral("Debian GNU/Linux");
    return in;
}

} // namespace

class TestUpdateRules : public QObject
{
    Q_OBJECT

private slots:
    void releaseJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        // Version and url are enough for a record to decode. Decoding doesn't judge the address,
        // as the rows with `u` show; that is left to downloadURL().
        QTest::newRow("minimal") << QByteArray("{\"version\":\"1.2\",\"url\":\"https://x/y.zip\"}") << true;
        QTest::newRow("unknown keys ignored") << QByteArray("{\"version\":\"1\",\"url\":\"u\",\"extra\":[1]}") << true;
        // An explicit null counts as an absent key, whereas a value of the wrong type in an
        // optional field refuses the whole record, as the `size` rows below show.
        QTest::newRow("null optional") << QByteArray("{\"version\":\"1\",\"url\":\"u\",\"notes\":null,\"size\":null}")
                                       << true;
        QTest::newRow("no url") << QByteArray("{\"version\":\"1.2\"}") << false;
        QTest::newRow("version not a string") << QByteArray("{\"version\":1.2,\"url\":\"u\"}") << false;
        QTest::newRow("size as text") << QByteArray("{\"version\":\"1\",\"url\":\"u\",\"size\":\"12\"}") << false;
        QTest::newRow("size fraction") << QByteArray("{\"version\":\"1\",\"url\":\"u\",\"size\":1.5}") << false;
        // One wrong element refuses the record; it isn't dropped to leave a shorter list.
        QTest::newRow("db versions mixed")
            << QByteArray("{\"version\":\"1\",\"url\":\"u\",\"supportedDbVersions\":[\"7\",1]}") << false;
        QTest::newRow("not an object") << QByteArray("[]") << false;
    }
    void releaseJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        const auto r = ReleaseInfo::fromJson(json);
        QCOMPARE(r.has_value(), decodes);
        // What decodes must survive being written and read again, since the release side writes
        // with toJson() what the updater reads with fromJson().
        if (r)
            QCOMPARE(ReleaseInfo::fromJson(QJsonDocument(r->toJson()).toJson()), r);
    }

    void releaseChecks()
    {
        ReleaseInfo r = release();
        QVERIFY(r.downloadURL());
        r.url = QStringLiteral("http://tavrin.com/a.zip");
        QVERIFY(!r.downloadURL());
        // QUrl::scheme() gives the scheme in lower case, so a check on that alone would accept
        // this address. The rule is stricter and wants `https` written in lower case.
        r.url = QStringLiteral("HTTPS://tavrin.com/a.zip");
        QVERIFY(!r.downloadURL());
        r.url = QStringLiteral("not a url");
        QVERIFY(!r.downloadURL());

        // Blanks around the hash and capital letters are tolerated, as tools print hashes either
        // way; the result is the trimmed, lower-case form.
        r.sha256 = QStringLiteral(" ") + QString(64, QLatin1Char('A')) + QStringLiteral("\n");
        QCOMPARE(r.normalizedSHA256(), QString(64, QLatin1Char('a')));
        // One digit short, one too long, and the right length with a letter that isn't
        // hexadecimal. Each gives nullopt rather than a hash that could never match.
        for (const QString &bad : {QString(63, QLatin1Char('a')), QString(65, QLatin1Char('a')),
                                   QString(63, QLatin1Char('a')) + QLatin1Char('g')}) {
            r.sha256 = bad;
            QVERIFY(!r.normalizedSHA256());
        }
        r.sha256.reset();
        QVERIFY(!r.normalizedSHA256());

        // The quotes are stripped from the value, and the NAME line before it is passed over.
        QCOMPARE(osReleaseValue("NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n", "VERSION_ID"), QStringLiteral("12"));
    }

    // The feed's minimum names the glibc and Qt versions a release needs; the
    // running system is what this build finds at run time.
    void minimumSystem_data()
    {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("supported");
        const QString debian12 = QStringLiteral("glibc 2.36, Qt 6.4.2");
        // A null string stands for a feed without a minimum: minimumSystem() then leaves the field
        // unset, and a release without a minimum runs anywhere.
        QTest::newRow("absent") << QString() << debian12 << true;
        // Missing pieces count as 0, so `6.4` is met by 6.4.2, while `6.4.3` in a row below is
        // not.
        QTest::newRow("both met") << "glibc 2.36, Qt 6.4" << debian12 << true;
        QTest::newRow("newer glibc") << "glibc 2.38, Qt 6.4" << debian12 << false;
        QTest::newRow("newer Qt") << "glibc 2.31, Qt 6.5" << debian12 << false;
        QTest::newRow("Qt patch newer") << "Qt 6.4.3" << debian12 << false;
        QTest::newRow("only glibc, lower") << "glibc 2.17" << debian12 << true;
        // Library names match in either case, and blanks around the parts don't matter.
        QTest::newRow("case and blanks") << "  QT 6.2 ,GLIBC 2.30 " << debian12 << true;
        // A number without a name is compared as glibc, so 2.36 is held against the `glibc 2.36`
        // of the running system.
        QTest::newRow("bare is glibc") << "2.36" << debian12 << true;
        // Both sides are bare here, so they are compared with each other: 15 equals 15, then 4 is
        // more than 3, and the release is refused.
        QTest::newRow("bare 15.4 on 15.3.2") << "15.4"
                                             << "15.3.2" << false;
        QTest::newRow("bare 15 on 15.0.1") << "15"
                                           << "15.0.1" << true;
        // A name that isn't a known library makes the minimum unmet instead of being skipped, so a
        // requirement this build can't judge never lets a release through.
        QTest::newRow("distribution number") << "VERSION_ID 12" << debian12 << false;
        // The glibc part alone would be met, 2.30 against 2.36; the unknown part still refuses the
        // whole.
        QTest::newRow("unknown library") << "glibc 2.30, musl 1.2" << debian12 << false;
        // The running side names glibc alone. A library the release needs but the system doesn't
        // report counts as not met.
        QTest::newRow("running lacks Qt") << "Qt 6.4"
                                          << "2.36" << false;
        QTest::newRow("four numbers") << "glibc 2.36.0.1" << debian12 << false;
    }

    void minimumSystem()
    {
        QFETCH(QString, minimum);
        QFETCH(QString, running);
        QFETCH(bool, supported);
        ReleaseInfo r;
        // isNull() rather than isEmpty(): just the null string of the `absent` row leaves the
        // minimum unset.
        if (!minimum.isNull())
            r.minimumSystemVersion = minimum;
        QCOMPARE(r.supportsSystem(running), supported);
    }

    void runningSystemNamesGlibcAndQt()
    {
        const auto versions = systemVersions(runningSystemVersion());
        QVERIFY2(versions, qPrintable(runningSystemVersion()));
        QCOMPARE(versions->keys(), (QStringList{QStringLiteral("glibc"), QStringLiteral("qt")}));
        // qVersion() is the Qt loaded at run time, which can be newer than the one compiled
        // against, and it is the loaded one a release has to get along with.
        QCOMPARE(versions->value(QStringLiteral("qt")), QString::fromLatin1(qVersion()));
    }

    // `newer` asks whether `a` is newer than `b`. False covers both equal and older, so where
    // equality matters the pair appears both ways round, as with 1.2 and 1.2.0.
    void versions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("newer");
        // Pieces compare as numbers: 10 is more than 9, though as text `1.2.10` sorts before
        // `1.2.9`.
        QTest::newRow("1.2.10 > 1.2.9") << "1.2.10"
                                        << "1.2.9" << true;
        QTest::newRow("1.10 > 1.9") << "1.10"
                                    << "1.9" << true;
        QTest::newRow("1.2 = 1.2.0") << "1.2"
                                     << "1.2.0" << false;
        QTest::newRow("1.2.0 = 1.2") << "1.2.0"
                                     << "1.2" << false;
        // The first piece that differs decides: 3 beats 2, and the 99 after it is not looked at.
        QTest::newRow("1.3 > 1.2.99") << "1.3"
                                      << "1.2.99" << true;
        QTest::newRow("v2.0 = 2") << "v2.0"
                                  << "2" << false;
        QTest::newRow("2.0-beta = 2.0") << "2.0-beta"
                                        << "2.0" << false;
        // The digits after `rc` don't become a piece of their own. If they did, 2.1 would be held
        // against 2 and count as newer.
        QTest::newRow("2rc1 = 2") << "2rc1"
                                  << "2" << false;
        QTest::newRow("no digits = 0") << "abc"
                                       << "0" << false;
        // The empty piece between the dots is dropped, giving 1.2, which is newer than 1.1. Read
        // as a zero it would give 1.0.2, which is older.
        QTest::newRow("1..2 two pieces") << "1..2"
                                         << "1.1" << true;
        // A number too large to hold counts as 0, so a garbled version in the feed doesn't pass
        // for the newest one.
        QTest::newRow("huge piece reads 0") << "99999999999999999999999"
                                            << "1" << false;
    }
    void versions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, newer);
        QCOMPARE(isNewer(a, b), newer);
    }

    void errorTexts()
    {
        using E = UpdateError::Kind;
        // The detail is for the log and doesn't change what the user reads. The extra parentheses
        // are needed: the preprocessor would otherwise split the macro's arguments at the commas
        // inside the braces.
        QCOMPARE((UpdateError{E::download, QStringLiteral("http")}.userMessage()),
                 (UpdateError{E::download, QStringLiteral("timed out")}.userMessage()));
        // These five kinds share one text, so the message doesn't tell which check refused the
        // update; description() keeps the kind.
        const QString security = UpdateError{E::wrongBundleID, {}}.userMessage();
        for (E k : {E::versionMismatch, E::notNewer, E::signatureInvalid, E::notNotarized})
            QCOMPARE((UpdateError{k, {}}.userMessage()), security);
        QCOMPARE(security, QStringLiteral("The update didn't pass the security check and wasn't installed. Download it "
                                          "from tavrin.com instead."));
        QVERIFY((UpdateError{E::installFailed, {}}.userMessage() != security));
        // description() puts the detail in quotes and brackets after the kind, and leaves the
        // brackets out when there is no detail, as the next check shows.
        QCOMPARE((UpdateError{E::download, QStringLiteral("http")}.description()),
                 QStringLiteral("download(\"http\")"));
        QCOMPARE((UpdateError{E::feedUnavailable, {}}.description()), QStringLiteral("feedUnavailable"));
        // A full disk says so; the system's words stay in the log.
        const UpdateError full = UpdateError::diskWrite(true, QStringLiteral("No space left on device"));
        QCOMPARE(full.userMessage(), QStringLiteral("Tavrin couldn't save the update: there's not enough space on the "
                                                    "disk. Free some space and try again."));
        QVERIFY(full.description().contains(QStringLiteral("No space left on device")));
        // The first argument decides whether the disk counts as full; other write failures don't
        // get the advice to free space.
        QVERIFY(!UpdateError::diskWrite(false, QStringLiteral("x")).isNoSpace());
    }

    void statusLine_data()
    {
        QTest::addColumn<UpdateState>("state");
        QTest::addColumn<bool>("withAvailable");
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<QString>("line");
        const ReleaseInfo r = release();
        QTest::newRow("idle") << UpdateState::idle() << false << false << "Tavrin 1.0 is up to date.";
        // A known release outranks the idle state: the line offers 2.0 rather than saying that 1.0
        // is up to date.
        QTest::newRow("idle, known") << UpdateState::idle() << true << false << "Tavrin 2.0 is available.";
        QTest::newRow("checking") << UpdateState{Kind::checking, {}, 0, {}} << false << false
                                  << "Checking for updates…";
        // The percentage is cut, not rounded: 0.456 is 45.6 percent and shows as 45.
        QTest::newRow("downloading") << UpdateState::with(Kind::downloading, r, 0.456) << false << false
                                     << "Downloading Tavrin 2.0 (45%)…";
        QTest::newRow("verifying") << UpdateState::with(Kind::verifying, r) << false << false << "Checking Tavrin 2.0…";
        QTest::newRow("ready") << UpdateState::with(Kind::readyToInstall, r) << false << false
                               << "Tavrin 2.0 is ready. It installs when you quit or restart.";
        // While something holds the install back, its message takes the place of the whole ready
        // line.
        QTest::newRow("ready, waiting") << UpdateState::with(Kind::readyToInstall, r) << false << true << "wait text";
        QTest::newRow("installing") << UpdateState::with(Kind::installing, r) << false << false
                                    << "Installing Tavrin 2.0…";
        QTest::newRow("failed") << UpdateState::failed(QStringLiteral("boom")) << false << false << "boom";
    }
    void statusLine()
    {
        QFETCH(UpdateState, state);
        QFETCH(bool, withAvailable);
        QFETCH(bool, waiting);
        QFETCH(QString, line);
        // `available` is filled just for the row that asks for it; the downloading, ready and
        // installing rows take the version from the release in their state.
        auto in = inputs(state, withAvailable ? std::optional(release()) : std::nullopt);
        if (waiting)
            in.waitingMessage = QStringLiteral("wait text");
        QCOMPARE(UpdateFaces::statusLine(in), line);
    }

    void unsupportedAndSettingsText()
    {
        ReleaseInfo r = release();
        r.minimumSystemVersion = QStringLiteral("13");
        QCOMPARE(UpdateFaces::availabilityLine(r, QStringLiteral("12"), QStringLiteral("Debian GNU/Linux")),
                 QStringLiteral("Tavrin 2.0 needs Debian GNU/Linux 13 or later."));
        const auto in = inputs(UpdateState::idle());
        // Without a time of the last check the text ends after the sentence on downloads, with no
        // `Last checked` part.
        QCOMPARE(
            UpdateFaces::settingsStatusText(in, std::nullopt, QDateTime::currentDateTime()),
            QStringLiteral("Tavrin 1.0 is up to date. New versions download in the background and install when you "
                           "quit Tavrin."));
        const QDateTime now = QDateTime::currentDateTime();
        // The same `now` is used for both times, so the check lies exactly five minutes back. Just
        // the lead-in is compared, which leaves the form of the time itself open.
        QVERIFY(UpdateFaces::settingsStatusText(in, now.addSecs(-300), now).contains(QStringLiteral(" Last checked ")));
    }

    void toolbarButton_data()
    {
        QTest::addColumn<UpdateState>("state");
        // Each row adds up the bits it needs: 3 is a known release being downloaded at the user's
        // request, 17 a known release without a checksum, 65 one this system can't run.
        QTest::addColumn<int>(
            "flags"); // 1 available, 2 user download, 4 hint dismissed, 8 auto off, 16 no sha, 32 manual, 64 unsupported
        QTest::addColumn<bool>("shows");
        const ReleaseInfo r = release();
        // A download that started by itself stays out of the toolbar; the next row differs just in
        // the bit for a user's download, and the button shows.
        QTest::newRow("auto download hidden") << UpdateState::with(Kind::downloading, r, 0.3) << 1 << false;
        QTest::newRow("user download") << UpdateState::with(Kind::downloading, r, 0.3) << 3 << true;
        QTest::newRow("auto verify hidden") << UpdateState::with(Kind::verifying, r) << 1 << false;
        // Installing shows the button even with no known release, as the flags are 0.
        QTest::newRow("installing") << UpdateState::with(Kind::installing, r) << 0 << true;
        QTest::newRow("ready") << UpdateState::with(Kind::readyToInstall, r) << 1 << true;
        // Flag 4 on top of 1: once the user has put the hint off, the ready update no longer shows
        // a button.
        QTest::newRow("ready, later") << UpdateState::with(Kind::readyToInstall, r) << 5 << false;
        QTest::newRow("nothing known") << UpdateState::idle() << 0 << false;
        QTest::newRow("unsupported") << UpdateState::with(Kind::available, r) << 65 << false;
        QTest::newRow("failed") << UpdateState::failed(QStringLiteral("x")) << 1 << true;
        // This row and the two after it show the button because no download will start by itself:
        // it is turned off, the checksum is missing, or the install has to be done by hand. The
        // last row has none of these and stays hidden.
        QTest::newRow("auto off") << UpdateState::with(Kind::available, r) << 9 << true;
        QTest::newRow("no checksum") << UpdateState::with(Kind::available, r) << 17 << true;
        QTest::newRow("manual") << UpdateState::with(Kind::available, r) << 33 << true;
        QTest::newRow("auto will download") << UpdateState::with(Kind::available, r) << 1 << false;
    }
    void toolbarButton()
    {
        QFETCH(UpdateState, state);
        QFETCH(int, flags);
        QFETCH(bool, shows);
        ReleaseInfo r = release();
        // The changes go into the copy that becomes `available`. The state of the row keeps the
        // untouched release with its hash, so the `no checksum` row passes just if the rule reads
        // `available`.
        if (flags & 16)
            r.sha256.reset();
        if (flags & 64)
            r.minimumSystemVersion = QStringLiteral("99");
        auto in = inputs(state, flags & 1 ? std::optional(r) : std::nullopt);
        in.userInitiatedDownload = flags & 2;
        in.readyHintDismissed = flags & 4;
        // This bit is the other way round from its neighbours: set means automatic downloads are
        // off, so a row that doesn't mention it has them on.
        in.automaticallyDownloads = !(flags & 8);
        in.decision = {flags & 32 ? D::manual : D::install, {}};
        QCOMPARE(UpdateFaces::showsToolbarButton(in), shows);
    }

    void toolbarFaces()
    {
        ReleaseInfo r = release();
        // Cutting the fraction keeps 99% on the button at 0.999, so 100% appears when the download
        // is complete and not before.
        for (auto [p, title] : {std::pair{0.0, "Downloading 0%"}, std::pair{0.999, "Downloading 99%"},
                                std::pair{1.0, "Downloading 100%"}})
            QCOMPARE(UpdateFaces::toolbarFace(inputs(UpdateState::with(Kind::downloading, r, p)))
                         .value(QStringLiteral("title"))
                         .toString(),
                     QString::fromUtf8(title));
        auto offer = UpdateFaces::toolbarFace(inputs(UpdateState::idle(), r));
        QCOMPARE(offer.value(QStringLiteral("title")).toString(), QStringLiteral("Update 2.0"));
        QCOMPARE(offer.value(QStringLiteral("tooltip")).toString(),
                 QStringLiteral("Tavrin 2.0 is available. Click to download."));
        // Notes that are present but empty differ from notes that are absent: the field now holds
        // a value, so the tooltip takes the form with notes and ends after the colon instead of
        // saying `Click to download.`
        r.notes = QString();
        QCOMPARE(UpdateFaces::toolbarFace(inputs(UpdateState::idle(), r)).value(QStringLiteral("tooltip")).toString(),
                 QStringLiteral("Tavrin 2.0 is available: "));
        // A failure is never shown as an offer.
        auto failed = UpdateFaces::toolbarFace(inputs(UpdateState::failed(QStringLiteral("bad")), r));
        QCOMPARE(failed.value(QStringLiteral("tooltip")).toString(), QStringLiteral("bad"));
        QCOMPARE(failed.value(QStringLiteral("kind")).toString(), QStringLiteral("failed"));
        QCOMPARE(failed.value(QStringLiteral("title")).toString(), QStringLiteral("Update Failed"));
        QVERIFY(!failed.value(QStringLiteral("accent")).toBool());
        // The toolbar says `Preparing Update` for the state that the status line calls `Installing
        // Tavrin 2.0…`; the two texts are kept apart on purpose of these checks, so changing one
        // doesn't change the other.
        QCOMPARE(
            UpdateFaces::toolbarFace(inputs(UpdateState::with(Kind::installing, r))).value(QStringLiteral("title")),
            QStringLiteral("Preparing Update"));

        // A notes link over plain http is withheld and the popover gets an empty string; the same
        // address over https is passed on unchanged.
        r.releaseNotesURL = QStringLiteral("http://tavrin.com/notes");
        auto in = inputs(UpdateState::with(Kind::readyToInstall, r));
        QCOMPARE(UpdateFaces::popoverFace(in).value(QStringLiteral("notesURL")).toString(), QString());
        r.releaseNotesURL = QStringLiteral("https://tavrin.com/notes");
        in = inputs(UpdateState::with(Kind::readyToInstall, r));
        QCOMPARE(UpdateFaces::popoverFace(in).value(QStringLiteral("notesURL")).toString(), *r.releaseNotesURL);
        QCOMPARE(UpdateFaces::popoverFace(in).value(QStringLiteral("versions")).toString(),
                 QStringLiteral("1.0 → 2.0"));
        // A waiting message takes over the caption and turns the restart button off, so the user
        // can't start an install that would have to wait.
        in.waitingMessage = QStringLiteral("wait");
        QCOMPARE(UpdateFaces::popoverFace(in).value(QStringLiteral("caption")).toString(), QStringLiteral("wait"));
        QCOMPARE(UpdateFaces::popoverFace(in).value(QStringLiteral("restartEnabled")).toBool(), false);
    }

    void alerts_data()
    {
        using M = UpdateManualResult::Kind;
        QTest::addColumn<UpdateManualResult>("result");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("buttons");
        ReleaseInfo r = release();
        // Copies are taken before a field is changed, so `r` itself stays without notes or minimum
        // for the rows that use it directly.
        ReleaseInfo withNotes = r;
        withNotes.notes = QStringLiteral("Faster.");
        ReleaseInfo emptyNotes = r;
        emptyNotes.notes = QString();
        ReleaseInfo needs = r;
        needs.minimumSystemVersion = QStringLiteral("13");
        // The second field depends on the kind: here it is the running version, in the `failed`
        // row it is the error text shown as the message.
        QTest::newRow("up to date") << UpdateManualResult{M::upToDate, QStringLiteral("1.0"), {}, {}}
                                    << "You're Up to Date"
                                    << "Tavrin 1.0 is the latest version." << QStringList{"OK"};
        // A manual update puts the notes first, then a blank line, then the text of the decision,
        // and its button says `Download` as the user installs it.
        QTest::newRow("manual") << UpdateManualResult{M::available, {}, withNotes, {D::manual, QStringLiteral("Go.")}}
                                << "Tavrin 2.0 Is Available"
                                << "Faster.\n\nGo." << QStringList{"Download", "Later"};
        // Empty notes count as none here, so the message doesn't begin with a blank line.
        QTest::newRow("install") << UpdateManualResult{M::available, {}, emptyNotes, {D::install, {}}}
                                 << "Tavrin 2.0 Is Available"
                                 << "Tavrin downloads it in the background and tells you when it's ready."
                                 << QStringList{"Download Update", "Later"};
        // Waiting concerns the install and not the download, so the alert reads as for `install`
        // and the text of the decision is left out.
        QTest::newRow("wait") << UpdateManualResult{M::available, {}, r, {D::wait, QStringLiteral("not shown")}}
                              << "Tavrin 2.0 Is Available"
                              << "Tavrin downloads it in the background and tells you when it's ready."
                              << QStringList{"Download Update", "Later"};
        QTest::newRow("ready") << UpdateManualResult{M::ready, {}, r, {}} << "Tavrin 2.0 Is Ready"
                               << "Restart now, or it installs the next time you quit. Your pending changes stay saved."
                               << QStringList{"Restart to Update", "Later"};
        QTest::newRow("unsupported") << UpdateManualResult{M::unsupportedSystem, {}, needs, {}}
                                     << "Tavrin 2.0 Is Available"
                                     << "It needs Debian GNU/Linux 13 or later. Update Debian GNU/Linux to get it."
                                     << QStringList{"OK"};
        QTest::newRow("failed") << UpdateManualResult{M::failed, QStringLiteral("No net."), {}, {}}
                                << "Couldn't Check for Updates"
                                << "No net." << QStringList{"OK"};
    }
    void alerts()
    {
        QFETCH(UpdateManualResult, result);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QStringList, buttons);
        // The system's name is passed in rather than read from the machine, so the `unsupported`
        // text is the same wherever the test runs.
        const auto alert = UpdateFaces::alertFor(result, QStringLiteral("Debian GNU/Linux"));
        QCOMPARE(alert.title, title);
        QCOMPARE(alert.message, message);
        QCOMPARE(alert.buttons, buttons);
    }

    void installDecisions_data()
    {
        QTest::addColumn<bool>("developer");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<int>("decision");
        QTest::newRow("install") << false << "/r/versions/1" << true << false << int(D::install);
        QTest::newRow("busy waits") << false << "/r/versions/1" << true << true << int(D::wait);
        // Being unable to write outranks being busy: waiting would end, but the folder would still
        // not be writable.
        QTest::newRow("unwritable and busy: manual") << false << "/usr" << false << true << int(D::manual);
        // Both reasons for a manual update hold in this row. The text checked in
        // installDecisions() shows that the developer build is the one reported.
        QTest::newRow("developer build") << true << "/x/AppTranslocation/y" << true << false << int(D::manual);
        QTest::newRow("translocated") << false << "/x/AppTranslocation/y" << true << false << int(D::manual);
    }
    void installDecisions()
    {
        QFETCH(bool, developer);
        QFETCH(QString, path);
        QFETCH(bool, writable);
        QFETCH(bool, busy);
        QFETCH(int, decision);
        // The order here is developer, busy, path, writable, which is not that of the table's
        // columns. `busy` and `writable` are both bool, so swapping them would still compile.
        const auto d = UpdateFaces::installDecision({developer, busy, path, writable});
        QCOMPARE(int(d.kind), decision);
        if (developer)
            QCOMPARE(d.text, QStringLiteral("This is a developer build. Download updates from tavrin.com."));
    }
};

QTEST_GUILESS_MAIN(TestUpdateRules)
#include "tst_updaterules.moc"
