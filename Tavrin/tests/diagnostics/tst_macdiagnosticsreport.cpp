/*
 * Checks the diagnostics text that is built from a plain value holding app, system, library, apply
 * and crash data. Tests start from an empty value with a fixed clock, fill in the fields they care
 * about and compare the whole text, one section or the hints. Two golden tests pin the full
 * wording and order, once with nothing known and once with nearly everything set. The others cover
 * limits and missing details that the golden texts don't reach. Dates are given as offsets from
 * the fixed clock, so ages and clock times in the expected text can be worked out by hand.
 */
#include "MacDiagnosticsInfo.h"

#include "FeedbackLimits.h"

#include <QTest>

namespace {

// Local times in this test are UTC.
const bool utc = [] {
    // Runs during static initialisation, before main and the first test. Without it, clock times
    // such as "12-12 18:02" would shift with the time zone of the machine.
    qputenv("TZ", "UTC");
    return true;
}();

// 18:05 on 12 December. An event 180 seconds earlier therefore prints as "3 min ago (12-12
// 18:02)".
const QDateTime now = QDateTime(QDate(2024, 12, 12), QTime(18, 5), Qt::UTC);

// A value with nothing but the clock set, so any row it yields shows the fallback text for missing
// data.
MacDiagnosticsInfo emptyInfo()
{
    MacDiagnosticsInfo info;
    info.now = now;
    return info;
}

// Finds one row in a finished report, for tests that don't want to compare the whole text.
QString rowValue(const DiagnosticsReport &report, const QString &title, const QString &key)
{
    for (const auto &section : report.sections) {
        // A prefix is enough, because some titles carry a changing part, as in "Apply History
        // (last 1)".
        if (!section.title.startsWith(title))
            continue;
        for (const auto &row : section.rows) {
            if (row.key == key)
                return row.value;
        }
    }
    // Differs from an empty value, so a test can also check that a row is absent.
    return QStringLiteral("<missing>");
}

// A complete successful apply whose numbers add up: 12 applied and 2 skipped make the 14
// submitted. Tests remove or add details from here.
ApplyRecord success(const QDateTime &date)
{
    ApplyRecord r;
    r.date = date;
    r.result = QStringLiteral("success");
    r.applied = 12;
    r.submitted = 14;
    r.skipped = 2;
    r.source = QStringLiteral("mac");
    // Printed as "took 4 s", as part seconds are cut off and not rounded.
    r.durationMs = 4500;
    return r;
}

// A failed attempt without an error code, which the report shows as "failed (unknown)".
ApplyRecord failure(const QDateTime &date)
{
    ApplyRecord r;
    r.date = date;
    r.result = QStringLiteral("failed");
    return r;
}

} // namespace

class TestMacDiagnosticsReport : public QObject
{
    Q_OBJECT

private slots:
    // Pins the fallback for each row when no data was collected. Wordings differ on purpose:
    // "unknown", "none", "never" and "no working copy" tell a reader different things.
    void emptyValueGolden()
    {
        const DiagnosticsReport report = emptyInfo().makeReport();
        // The text below has 14 headings, so two of them are added outside the section list.
        QCOMPARE(report.sections.size(), 12);
        // Sections are divided by an empty line and the text has no line break at its end. An
        // empty Settings section prints its heading alone, while empty hints, history, events and
        // log lines print "(none)".
        const QString expected = QStringList{"Tavrin for Linux diagnostics",
                                             "",
                                             "== Hints ==",
                                             "(none)",
                                             "",
                                             "== App ==",
                                             "Tavrin: unknown",
                                             "Bundle: unknown",
                                             "Build: release",
                                             "Installed in: unknown",
                                             "Running for: unknown",
                                             "Bridge: unknown",
                                             "",
                                             "== System ==",
                                             "OS: unknown",
                                             "Model: unknown",
                                             "Chip: unknown",
                                             "Architecture: unknown",
                                             "Memory: unknown",
                                             "Locale: unknown",
                                             "Times in this report: local, unknown",
                                             "Library volume: unknown",
                                             "",
                                             "== rekordbox ==",
                                             "Installed: none found",
                                             "Running: no",
                                             "Library found: no",
                                             "DB version: unknown",
                                             "Tracks: no working copy",
                                             "Playlists: unknown",
                                             "My Tags: unknown",
                                             "Missing files: unknown",
                                             "Working copy: none",
                                             "Last load error: none",
                                             "rekordbox database changed since working copy: unknown (DB modification "
                                             "time unknown, no working copy)",
                                             "",
                                             "== Remote Access ==",
                                             "State: off",
                                             "Status: inactive",
                                             "Access ID: none",
                                             "Relay input: not listening",
                                             "Tunnel agent: not installed",
                                             "Tunnel log: no recent error",
                                             "Last check: never",
                                             "Last connected: never",
                                             "Last error: none",
                                             "",
                                             "== Companion ==",
                                             "Server: off",
                                             "Server error: none",
                                             "Paired devices: 0",
                                             "Devices seen this session: 0",
                                             "Tagging lease: free",
                                             "Computer applying: no",
                                             "",
                                             "== Change List ==",
                                             "Pending: 0",
                                             "By kind: none",
                                             "By origin: none",
                                             "Oldest: n/a",
                                             "",
                                             "== Last Apply ==",
                                             "Last apply: never",
                                             "Last backup: never",
                                             "Undo of last apply: not available",
                                             "Archived change lists: 0 in 30 d",
                                             "",
                                             "== Crash Reports (last 14 days) ==",
                                             "Count: 0",
                                             "",
                                             "== Session Counters (since launch) ==",
                                             "Counts: none",
                                             "",
                                             "== Apply History (last 0) ==",
                                             "(none)",
                                             "",
                                             "== Settings ==",
                                             "",
                                             "== Recent events (0) ==",
                                             "(none)",
                                             "",
                                             "== Recent log lines (0) ==",
                                             "(none)"}
                                     .join(QLatin1Char('\n'));
        // The whole text must fit within the byte limit, or the comparison would meet a cut
        // version.
        QCOMPARE(report.plainText(FeedbackLimits::maxDiagnosticsBytes), expected);
    }

    // Fills nearly every field so that formatting, sorting, shortening and hints are checked
    // together. Many inputs are out of order or too long on purpose, so changing one can alter
    // several expected lines, hints included.
    void fullValueGolden()
    {
        MacDiagnosticsInfo info = emptyInfo();
        // The uptime of 3700 seconds prints as "1 h 1 min": 3600 and 60 are used and the remaining
        // 40 are dropped.
        info.app = {QStringLiteral("1.4 (52)"),
                    QStringLiteral("com.tavrin.mac"),
                    QStringLiteral("Applications"),
                    QStringLiteral("release"),
                    3700.0,
                    QStringLiteral("7")};
        // The sizes are rounded to one decimal, 12.34 to 12.3 and 494.38 to 494.4. The last false
        // makes the volume "external".
        info.system = {QStringLiteral("Debian GNU/Linux 12 (bookworm) (6.1.0-18-amd64)"),
                       QStringLiteral("ThinkPad X1"),
                       QStringLiteral("Intel(R) Core(TM) i7"),
                       QStringLiteral("x86_64"),
                       false,
                       16,
                       QStringLiteral("en_DE"),
                       QStringLiteral("UTC+01:00"),
                       MacDiagnosticsInfo::Volume{12.34, 494.38, QStringLiteral("ext4"), false}};
        info.rekordbox.installedVersions = {QStringLiteral("7.0.4"), QStringLiteral("7.1.0")};
        // A running rekordbox also brings the first hint, that Apply waits until it is closed.
        info.rekordbox.running = true;
        info.rekordbox.libraryLocated = true;
        info.rekordbox.dbVersion = QStringLiteral("7");
        info.rekordbox.trackCount = 1200;
        info.rekordbox.playlistCount = 40;
        info.rekordbox.smartPlaylistCount = 3;
        info.rekordbox.myTagCount = 12;
        // One missing file gives the singular wording of the hint. It appears because file tags
        // are switched on further down.
        info.rekordbox.missingFiles = 1;
        info.rekordbox.snapshotGeneratedAt = now.addSecs(-7200);
        info.rekordbox.snapshotSchema = 5;
        // Longer than the 200 characters that the report prints. This text is cut without an
        // ellipsis, unlike the reason of a crash.
        info.rekordbox.lastRefreshError = QString(250, QLatin1Char('e'));
        // Four minutes old against a working copy of two hours, so the database changed after it
        // was read. That sets the "yes" row and the reload hint.
        info.dbModifiedAt = now.addSecs(-240);
        info.fileTagsOn = true;
        info.remote.wireState = QStringLiteral("on");
        info.remote.status = QStringLiteral("failed");
        info.remote.statusDetail = QStringLiteral("tunnel closed");
        // Printed with a "#" in front as the access ID.
        info.remote.relayHash = QStringLiteral("ba7816bf");
        // A check time without a result gives "30 s ago: -".
        info.remote.lastCheck = now.addSecs(-30);
        info.companion.serverEnabled = true;
        info.companion.running = true;
        info.companion.port = QStringLiteral("default port");
        // Cut to 160 characters, a shorter limit than for the load error above.
        info.companion.lastError = QString(200, QLatin1Char('c'));
        info.companion.pairedDevices = 2;
        // Adds the remark about wrong PINs behind the number of paired devices.
        info.companion.pairingLocked = true;
        info.companion.lease = QStringLiteral("held by iPhone (epoch 3)");
        // The iPad comes first here but second in the text, where the iPhone, active and seen more
        // recently, leads. The iPad's missing app version prints as "unknown", and "relay" and
        // "lan" become "Remote Access" and "Wi-Fi".
        info.companion.devices = {
            {QStringLiteral("iPad"), std::nullopt, QStringLiteral("relay"), false, now.addSecs(-50), false},
            {QStringLiteral("iPhone"), QStringLiteral("1.4"), QStringLiteral("lan"), true, now.addSecs(-12), true}};
        // Origins print by name, "device 3fa9" before "mac", although mac comes first here and has
        // the higher count. The oldest change has waited three hours but brings no waiting hint,
        // since the backup set below is newer.
        info.changes = {3,
                        {{QStringLiteral("addTag"), 2}, {QStringLiteral("setRating"), 1}},
                        {{QStringLiteral("mac"), 2}, {QStringLiteral("device 3fa9"), 1}},
                        now.addSecs(-3 * 3600)};
        ApplyRecord last = success(now.addSecs(-180));
        // Known codes get a readable label. "stale" has none, so its 3 go under "other" and the
        // raw code is listed in a row of its own. Labels are sorted, which puts "other" before
        // "track missing". The counts add up to 6 while the record says 2 skipped, as the report
        // prints both as given.
        last.skipReasons = {
            {QStringLiteral("conflict"), 2}, {QStringLiteral("missing"), 1}, {QStringLiteral("stale"), 3}};
        last.fileTagsRequested = true;
        // Written tags come from this number, failed ones from the warnings below.
        last.fileTagsWritten = 10;
        // The two kinds starting with "tags_" move to the File tags row, lose that prefix and add
        // up to 2 + 1 = 3 failed. The same 3 appears in the hint about audio files. The remaining
        // kind stays in the Warnings row.
        last.warningKinds = {{QStringLiteral("tags_write_failed"), 2},
                             {QStringLiteral("tags_file_missing"), 1},
                             {QStringLiteral("trash_failed"), 1}};
        // The record has a backup but no undo of its own, so its row says "no undo". The row about
        // undoing the last apply reads the manifest date below and can still say "available".
        last.backup = true;
        info.lastApply.record.lastSuccess = last;
        // Newer than the success, 60 against 180 seconds, so it gets its own row and a hint.
        // Exactly 60 seconds still prints as "60 s ago" and not as a minute.
        info.lastApply.record.lastAttempt = failure(now.addSecs(-60));
        // The newest backup is 200 seconds old and prints as "3 min ago". The other values
        // describe the archive: the newest list is two hours old with 37 entries, out of 4 lists.
        info.lastApply.trail = {now.addSecs(-200), now.addSecs(-7200), 37, 4};
        info.lastApply.undoManifestDate = now.addSecs(-190);
        // Two crashes but one summary, which is what adds "(newest 1 listed)" to the count.
        info.crashes.count = 2;
        info.crashes.reports = {CrashSummary{now.addSecs(-600),
                                             QStringLiteral("tavrin"),
                                             QStringLiteral("crash"),
                                             QStringLiteral("SEGV_MAPERR (SIGSEGV)"),
                                             std::nullopt,
                                             {QStringLiteral("tavrin+0x1a2b")}}};
        info.sessionCounters = {{QStringLiteral("mac_swipeDone"), 5}};
        info.applyHistory = {QStringLiteral("12-12 18:02:00 apply.success applied=12")};
        // Sorted without regard to case, as "A", "a", "b". A plain sort by character code would
        // give the same here, but the input order would not.
        info.settings = {{QStringLiteral("b"), QStringLiteral("2")},
                         {QStringLiteral("A"), QStringLiteral("1")},
                         {QStringLiteral("a"), QStringLiteral("3")}};
        info.events = {QStringLiteral("12-12 18:00:00 app.launched")};
        info.logLines = {QStringLiteral("18:00:01 I [library] loaded")};

        const QString expected =
            QStringList{
                "Tavrin for Linux diagnostics",
                "",
                "== Hints ==",
                "- Apply waits until rekordbox is closed.",
                "- The last apply attempt did not go through (unknown).",
                "- rekordbox changed the library after Tavrin read it. Reload the library before applying.",
                "- 1 track has a missing file. Its tags go to rekordbox but not into the audio files.",
                "- The last apply skipped 2 changes because the value in rekordbox had changed since Tavrin read it.",
                "- The last apply skipped 1 change for tracks that no longer exist in rekordbox.",
                "- At the last apply 3 audio files did not get the new tags. rekordbox has the changes.",
                "- Tavrin or its database helper crashed 2 times in the last 14 days (see Crash Reports).",
                "",
                "== App ==",
                "Tavrin: 1.4 (52)",
                "Bundle: com.tavrin.mac",
                "Build: release",
                "Installed in: Applications",
                "Running for: 1 h 1 min",
                "Bridge: 7",
                "",
                "== System ==",
                "OS: Debian GNU/Linux 12 (bookworm) (6.1.0-18-amd64)",
                "Model: ThinkPad X1",
                "Chip: Intel(R) Core(TM) i7",
                "Architecture: x86_64",
                "Memory: 16 GB",
                "Locale: en_DE",
                "Times in this report: local, UTC+01:00",
                "Library volume: external, ext4, 12.3 GB free of 494.4 GB",
                "",
                "== rekordbox ==",
                "Installed: 7.0.4, 7.1.0",
                "Running: yes",
                "Library found: yes",
                "DB version: 7",
                "Tracks: 1200",
                "Playlists: 40 (smart 3, folders 0)",
                "My Tags: 12",
                "Missing files: 1",
                "Working copy: loaded 2 h ago, schema 5",
                "Last load error: " + QString(200, QLatin1Char('e')),
                "rekordbox database changed since working copy: yes (DB modified 4 min ago, working copy read 2 h ago)",
                "",
                "== Remote Access ==",
                "State: on",
                "Status: failed: tunnel closed",
                "Access ID: #ba7816bf",
                "Relay input: not listening",
                "Tunnel agent: not installed",
                "Tunnel log: no recent error",
                "Last check: 30 s ago: -",
                "Last connected: never",
                "Last error: none",
                "",
                "== Companion ==",
                "Server: running (default port)",
                "Server error: " + QString(160, QLatin1Char('c')),
                "Paired devices: 2 (pairing locked after wrong PINs)",
                "Devices seen this session: 2",
                "Tagging lease: held by iPhone (epoch 3)",
                "Computer applying: no",
                "- iPhone, app 1.4, via Wi-Fi, active, seen 12 s ago, tagging",
                "- iPad, app unknown, via Remote Access, inactive, seen 50 s ago",
                "",
                "== Change List ==",
                "Pending: 3",
                "By kind: addTag 2, setRating 1",
                "By origin: device 3fa9 1, mac 2",
                "Oldest: 3 h ago",
                "",
                "== Last Apply ==",
                "Last apply: 3 min ago (12-12 18:02), success, applied 12 of 14, skipped 2, from the computer, took 4 "
                "s",
                "Skipped by reason: conflict (changed in rekordbox) 2, other 3, track missing 1",
                "Other skip codes: stale 3",
                "File tags: written 10, failed 3 (file_missing 1, write_failed 2)",
                "Files: trashed 0, removed from rekordbox 0, artwork 0",
                "Warnings: trash_failed 1",
                "Backup / Undo: backup made, no undo",
                "Last attempt: 60 s ago (12-12 18:04), failed (unknown)",
                "Last backup: 3 min ago",
                "Undo of last apply: available (3 min ago)",
                "Archived change lists: 4 in 30 d, newest 2 h ago with 37 entries",
                "",
                "== Crash Reports (last 14 days) ==",
                "Count: 2 (newest 1 listed)",
                "- 12-12 17:55 tavrin crash: SEGV_MAPERR (SIGSEGV)",
                "    at tavrin+0x1a2b",
                "",
                "== Session Counters (since launch) ==",
                "Counts: mac_swipeDone 5",
                "",
                "== Apply History (last 1) ==",
                "12-12 18:02:00 apply.success applied=12",
                "",
                "== Settings ==",
                "A: 1",
                "a: 3",
                "b: 2",
                "",
                "== Recent events (1) ==",
                "12-12 18:00:00 app.launched",
                "",
                "== Recent log lines (1) ==",
                "18:00:01 I [library] loaded"}
                .join(QLatin1Char('\n'));
        // Compares the text as one string, so a changed blank line or a moved row fails as well.
        QCOMPARE(info.makeReport().plainText(FeedbackLimits::maxDiagnosticsBytes), expected);
    }

    // Rows for the two hints about changes that haven't reached their goal yet. Ages are in
    // minutes before the fixed clock, so a larger activity number means an earlier backup.
    void hints_data()
    {
        QTest::addColumn<int>("oldestMinutes");
        QTest::addColumn<int>("activityMinutes"); // -1: none
        QTest::addColumn<qint64>("pending");
        QTest::addColumn<QStringList>("expected");
        const QString waiting =
            QStringLiteral("Changes are waiting in the Change List. They reach rekordbox only after Apply.");
        // The underscore is there because "export" is a C++ keyword.
        const QString export_ = QStringLiteral(
            "Changes reach USB sticks and CDJs only after the next export or Sync Manager run in rekordbox.");
        // The waiting hint starts at exactly 60 minutes: 59 gives nothing, 60 gives the hint.
        QTest::newRow("59 min") << 59 << -1 << qint64(3) << QStringList();
        QTest::newRow("60 min") << 60 << -1 << qint64(3) << QStringList{waiting};
        // An apply backup at or after the oldest change silences the waiting hint. With the oldest
        // at 60, a backup at 30 or at 60 does so, while one at 90 came earlier and doesn't count.
        QTest::newRow("backup after oldest") << 60 << 30 << qint64(3) << QStringList();
        QTest::newRow("backup at oldest") << 60 << 60 << qint64(3) << QStringList();
        QTest::newRow("backup before oldest") << 60 << 90 << qint64(3) << QStringList{waiting};
        QTest::newRow("nothing pending, no activity") << 0 << -1 << qint64(0) << QStringList();
        // The hint about USB sticks needs an earlier backup and an empty Change List. The rows
        // above with pending changes and a backup don't show it.
        QTest::newRow("nothing pending after activity") << 0 << 5 << qint64(0) << QStringList{export_};
    }

    void hints()
    {
        QFETCH(int, oldestMinutes);
        QFETCH(int, activityMinutes);
        QFETCH(qint64, pending);
        QFETCH(QStringList, expected);
        MacDiagnosticsInfo info = emptyInfo();
        info.changes.total = pending;
        // Without pending changes there is no oldest date, as in a real empty list.
        if (pending > 0)
            info.changes.oldest = now.addSecs(-60 * oldestMinutes);
        // With -1 the backup date stays unset, which is different from a backup made right now at
        // 0.
        if (activityMinutes >= 0)
            info.lastApply.trail.newestBackup = now.addSecs(-60 * activityMinutes);
        // Compares the complete list, so an extra hint fails the row too.
        QCOMPARE(info.hints(), expected);
    }

    // Steps build on one shared value, so a field set early still holds later. Most checks look
    // for a part of the text, as hints from earlier steps may also be in the list.
    void hintEdges()
    {
        MacDiagnosticsInfo info = emptyInfo();
        info.lastApply.record.lastSuccess = success(now.addSecs(-60));
        // The failure is older than the success, 120 against 60 seconds. A later success settles
        // it, so the hint must stay away.
        info.lastApply.record.lastAttempt = failure(now.addSecs(-120));
        info.changes.total = 1;
        QVERIFY(!info.hints().join('\n').contains(QStringLiteral("did not go through")));
        // Without the success the same failure is the last word, and the hint appears.
        info.lastApply.record.lastSuccess.reset();
        QVERIFY(info.hints().join('\n').contains(QStringLiteral("did not go through (unknown)")));

        info.rekordbox.snapshotGeneratedAt = now.addSecs(-100);
        // The database is 2 seconds newer than the working copy, which is still tolerated.
        info.dbModifiedAt = now.addSecs(-98);
        QVERIFY(!info.hints().join('\n').contains(QStringLiteral("changed the library")));
        // Now 2.1 seconds newer, 100 less 97.9, which is just over the tolerance. Milliseconds are
        // needed to get this close to it.
        info.dbModifiedAt = now.addMSecs(-97900);
        QVERIFY(info.hints().join('\n').contains(QStringLiteral("changed the library")));

        info.rekordbox.missingFiles = 2;
        // Missing files matter to the hint just when tags are written into audio files, and that
        // is still off here.
        QVERIFY(!info.hints().join('\n').contains(QStringLiteral("missing files")));
        info.fileTagsOn = true;
        // Two files give the plural wording, the counterpart to the single file in the full golden
        // text.
        QVERIFY(info.hints().contains(
            QStringLiteral("2 tracks have missing files. Their tags go to rekordbox but not into the audio files.")));

        info.crashes.count = 1;
        // A single crash must read "1 time". The full golden text covers the plural.
        QVERIFY(info.hints().contains(
            QStringLiteral("Tavrin or its database helper crashed 1 time in the last 14 days (see Crash Reports).")));
    }

    // Covers an apply known by its backup alone, then a record in which optional details are
    // missing.
    void lastApplyWithoutDetails()
    {
        MacDiagnosticsInfo info = emptyInfo();
        // A backup without a record still proves that an apply took place. Its date stands in for
        // the apply date: 600 seconds before 18:05 is 17:55.
        info.lastApply.trail.newestBackup = now.addSecs(-600);
        const auto section = info.lastApplySection();
        QCOMPARE(section.rows.first().value,
                 QStringLiteral("10 min ago (12-12 17:55), details not recorded (apply before this version)"));
        // The four rows are last apply, last backup, undo and archived lists. The detail rows need
        // a record and are left out.
        QCOMPARE(section.rows.size(), 4);

        ApplyRecord r = success(now.addSecs(-60));
        // Without the submitted number the text says "applied 12" instead of "applied 12 of 14".
        // The missing duration likewise drops the "took" part.
        r.submitted.reset();
        r.source = QStringLiteral("device");
        r.durationMs.reset();
        // Tags were not asked for, so the row says "off for this apply", even though the next line
        // adds tag warnings.
        r.fileTagsRequested = false;
        r.warningKinds = {{QStringLiteral("tags_write_failed"), 2}};
        info.lastApply.record.lastSuccess = r;
        const auto withSuccess = info.makeReport();
        QCOMPARE(rowValue(withSuccess, QStringLiteral("Last Apply"), QStringLiteral("Last apply")),
                 QStringLiteral("60 s ago (12-12 18:04), success, applied 12, skipped 2, from a device"));
        QCOMPARE(rowValue(withSuccess, QStringLiteral("Last Apply"), QStringLiteral("File tags")),
                 QStringLiteral("off for this apply"));
        // The record has no skip reasons, so the row isn't there at all, rather than being empty.
        QCOMPARE(rowValue(withSuccess, QStringLiteral("Last Apply"), QStringLiteral("Other skip codes")),
                 QStringLiteral("<missing>"));
    }

    // Shows what follows a crash line when details are missing. The two summaries differ in kind
    // and reason, and neither has frames.
    void crashLines()
    {
        MacDiagnosticsInfo info = emptyInfo();
        info.crashes.count = 2;
        info.crashes.reports = {
            CrashSummary{now, QStringLiteral("quarnel"), QStringLiteral("unreadable report"), {}, {}, {}},
            CrashSummary{now, QStringLiteral("tavrin"), QStringLiteral("hang"), {}, QStringLiteral("why"), {}}};
        // A hang without frames gets the note about missing Tavrin frames. The unreadable report
        // doesn't, since nothing is known about its thread. A reason without an exception follows
        // a comma, where an exception would follow a colon.
        QCOMPARE(info.crashSection().lines,
                 QStringList({"- 12-12 18:05 quarnel unreadable report", "- 12-12 18:05 tavrin hang, why",
                              "    (no Tavrin frames in the crashed thread)"}));
        // Both crashes are listed, so the count stands alone without the "newest listed" remark.
        QCOMPARE(info.crashSection().rows.first().value, QStringLiteral("2"));
    }

    void volumeRows()
    {
        MacDiagnosticsInfo info = emptyInfo();
        // Free space and the internal or external flag are both unset. Each turns into its own
        // "unknown" while the known parts of the row stay.
        info.system.libraryVolume =
            MacDiagnosticsInfo::Volume{std::nullopt, 494.38, QStringLiteral("apfs"), std::nullopt};
        QCOMPARE(rowValue(info.makeReport(), QStringLiteral("System"), QStringLiteral("Library volume")),
                 QStringLiteral("unknown, apfs, unknown free of 494.4 GB"));
    }

    // Checks which events make it into the history and that the limit applies after filtering.
    void applyHistory()
    {
        QList<DiagnosticsEvent> events;
        for (int i = 0; i < 30; ++i) {
            const double t = 1'700'000'000.0 + i;
            // The first twelve are results, with apply at even and undo at odd numbers.
            if (i < 12)
                events << DiagnosticsEvent{t,
                                           i % 2 ? DiagnosticsCategory::undo : DiagnosticsCategory::apply,
                                           QStringLiteral("result%1").arg(i),
                                           {}};
            else if (i < 24)
                events << DiagnosticsEvent{t,
                                           DiagnosticsCategory::apply,
                                           i % 2 ? QStringLiteral("ApplyStart") : QStringLiteral("apply.START"),
                                           {}};
            else
                events << DiagnosticsEvent{t, DiagnosticsCategory::deck, QStringLiteral("swipe"), {}};
        }
        const QStringList lines = MacDiagnosticsInfo::applyHistoryLines(events, 10);
        QCOMPARE(lines.size(), 10);
        // Twelve results cut to 10 lose the oldest two, so the list runs from result2 to result11,
        // oldest first. Number 2 is even and so an apply, 11 is odd and so an undo.
        QVERIFY(lines.first().endsWith(QStringLiteral("apply.result2")));
        QVERIFY(lines.last().endsWith(QStringLiteral("undo.result11")));
    }
};

QTEST_GUILESS_MAIN(TestMacDiagnosticsReport)
#include "tst_macdiagnosticsreport.moc"
