// The collection of the diagnostics: the Change List summary, the main-thread
// pass over the services, the last-apply record limit and a bridge whose
// check times out.
#include "AppDefaults.h"
#include "AppState.h"
#include "AppSettings.h"
#include "TestHome.h"
#include "AppDiagnostics.h"
#include "FeedbackService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes a Change List entry with a fresh id. Only operation, time and origin vary, the three
// things the summary looks at; the track is the same throughout.
JournalEntry entry(JournalOp op, const QString &ts, const std::optional<QString> &origin)
{
    JournalEntry e;
    e.id = QUuid::createUuid();
    e.op = op;
    e.ts = ts;
    e.origin = origin;
    e.trackID = QStringLiteral("1");
    return e;
}

} // namespace

// Some tests call the static helpers directly; the others build a state with makeState(). None of
// them needs a working bridge: the folder is either absent or holds a script that hangs.
class TestFeedbackCollect : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Declared before m_state so that it is destroyed after it; the state is given a plain pointer
    // to these defaults.
    std::unique_ptr<AppDefaults> m_defaults;
    std::unique_ptr<AppState> m_state;

    // Builds a fresh state on an emptied data folder. Without an argument the bridge folder is one
    // that doesn't exist. The defaults file lies beside the data folder and isn't deleted, so a
    // test sets the settings it depends on itself.
    void makeState(const std::optional<QString> &bridgeFolder = std::nullopt)
    {
        // The old state goes first, because its data folder and the defaults it points to are both
        // replaced below.
        m_state.reset();
        const QString data = m_folder.filePath(QStringLiteral("data"));
        QDir(data).removeRecursively();
        QDir().mkpath(data);
        m_defaults = std::make_unique<AppDefaults>(m_folder.filePath(QStringLiteral("defaults.conf")));
        AppState::Dependencies deps = testhome::dependencies(
            m_defaults.get(), data, bridgeFolder.value_or(m_folder.filePath(QStringLiteral("no-bridge"))));
        deps.bridgeOptions->second = std::chrono::milliseconds(5); // the check's 120 s become 0.6 s
        deps.bridgeOptions->killGrace = std::chrono::milliseconds(50);
        deps.bridgeOptions->drainGrace = std::chrono::milliseconds(50);
        m_state = std::make_unique<AppState>(deps);
        // Names the same folder as the dependencies above, so both ways of finding the bridge
        // agree.
        m_state->settings()->setBridgeDir(bridgeFolder.value_or(m_folder.filePath(QStringLiteral("no-bridge"))));
    }

private slots:
    // Ends the state after each test, before the next one clears the folder. Tests that made none
    // leave the pointer empty, which is fine here.
    void cleanup() { m_state.reset(); }

    void changesSummary()
    {
        // Mixes times with fractions, with an offset, without a zone and one that is no time at
        // all. An unusable time only keeps an entry out of the oldest date; it still counts in the
        // totals.
        const QList<JournalEntry> entries{
            entry(JournalOp::addTag, QStringLiteral("2024-05-01T10:00:00Z"), std::nullopt),
            entry(JournalOp::addTag, QStringLiteral("2024-05-01T09:00:00.250Z"), QStringLiteral("mac")),
            entry(JournalOp::setRating, QStringLiteral("yesterday"), QStringLiteral("device:3fa9c2d1")),
            entry(JournalOp::deleteTag, QStringLiteral("2024-05-01T08:00:00"), QStringLiteral("device:77aa0000")),
            entry(JournalOp::setRating, QStringLiteral("2024-05-01T11:00:00+02:00"), QStringLiteral("device:3fa9c2d1")),
        };
        const MacDiagnosticsInfo::Changes changes = FeedbackService::changesSummary(entries);
        QCOMPARE(changes.total, 5);
        QCOMPARE(changes.byOp, (QMap<QString, qint64>{{QStringLiteral("addTag"), 2},
                                                      {QStringLiteral("setRating"), 2},
                                                      {QStringLiteral("deleteTag"), 1}}));
        // An entry without an origin counts as "mac", which makes two with the one that says so.
        // Device ids are cut to four characters: "device:3fa9c2d1" becomes "device 3fa9".
        QCOMPARE(changes.byOrigin, (QMap<QString, qint64>{{QStringLiteral("mac"), 2},
                                                          {QStringLiteral("device 3fa9"), 2},
                                                          {QStringLiteral("device 77aa"), 1}}));
        // 11:00+02:00 is 09:00 UTC, 250 ms before the entry with fractions; a time
        // without a zone is not an internet date-time and is ignored.
        QCOMPARE(changes.oldest, std::optional(QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC)));
        // An empty list must give the default value, with no oldest date.
        QCOMPARE(FeedbackService::changesSummary({}), MacDiagnosticsInfo::Changes{});
    }

    void collectInfoFromTheServices()
    {
        makeState();
        AppSettings *settings = m_state->settings();
        settings->setDbPath(QString());
        // Made by hand and passed to collect(), so the values can be checked without running a
        // bridge.
        CheckReport check;
        check.ok = true;
        check.bridgeVersion = 7;
        check.dbVersion = QStringLiteral("6.1");
        MacDiagnosticsInfo info = AppDiagnostics::collect(m_state->diagnosticsSources(), check, QString());
        QCOMPARE(info.app.bridgeVersion, QStringLiteral("7"));
        QCOMPARE(info.app.bundleID, QStringLiteral("com.tavrin.mac"));
        QCOMPARE(info.app.build, QStringLiteral("release"));
        QVERIFY(info.app.uptime);
        QCOMPARE(info.rekordbox.dbVersion, QStringLiteral("6.1"));
        // The state was built but its library never loaded, so the count is absent, not 0.
        QCOMPARE(info.rekordbox.trackCount, std::nullopt);
        QVERIFY(!info.rekordbox.libraryLocated);
        QCOMPARE(info.companion.port, QStringLiteral("no port"));
        QCOMPARE(info.companion.lease, QStringLiteral("free (epoch 0)"));
        QCOMPARE(info.remote, MacDiagnosticsInfo::Remote{});
        QCOMPARE(info.settings.size(), 9);
        QCOMPARE(info.settings.value(QStringLiteral("Usage stats")), QStringLiteral("not asked yet"));
        QCOMPARE(info.settings.value(QStringLiteral("Database chosen manually")), QStringLiteral("no"));

        const QString missing = m_folder.filePath(QStringLiteral("missing.db"));
        // No check report at all: both versions fall back to their "unknown" texts, and a path to
        // a file that doesn't exist doesn't count as a located library.
        info = AppDiagnostics::collect(m_state->diagnosticsSources(), std::nullopt, missing);
        QCOMPARE(info.app.bridgeVersion, QStringLiteral("unknown (check failed)"));
        QCOMPARE(info.rekordbox.dbVersion, QStringLiteral("unknown"));
        QVERIFY(!info.rekordbox.libraryLocated);
        // A report that is ok but carries no version reads the same as a failed check.
        check.bridgeVersion.reset();
        QCOMPARE(AppDiagnostics::collect(m_state->diagnosticsSources(), check, missing).app.bridgeVersion,
                 QStringLiteral("unknown (check failed)"));
    }

    void lastApplyRecordLimit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("last-apply.json"));
        ApplyRecord record;
        record.date = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
        record.result = QStringLiteral("success");
        ApplyRecordFile file{record, record};
        QByteArray bytes = file.encode();
        {
            // The inner block destroys the file object, which closes it and writes out its buffer
            // before the path is read again.
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        QCOMPARE(FeedbackService::readLastApplyRecord(path), file);
        // Padding with white space keeps it valid JSON, but at 256 KiB it is not read.
        bytes += QByteArray(ApplyRecordFile::maxReadBytes - bytes.size(), ' ');
        // The padding fills up to exactly the limit, 256 times 1024 bytes, so this tests the
        // boundary itself: a file of that size is already refused.
        QCOMPARE(bytes.size(), 262144);
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        QCOMPARE(FeedbackService::readLastApplyRecord(path), ApplyRecordFile{});
        QVERIFY(ApplyRecordFile::decode(bytes)); // the bytes themselves would decode
        // A missing file gives the same empty record as one that is too large.
        QCOMPARE(FeedbackService::readLastApplyRecord(dir.filePath(QStringLiteral("none.json"))), ApplyRecordFile{});
    }

    // A bridge that sleeps past the check's time-out: the rest is still collected.
    void checkTimeOutCollectsTheRest()
    {
        QTemporaryDir bridgeDir;
        const QString script = bridgeDir.filePath(QStringLiteral("quarnel"));
        {
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // With exec the shell turns into the sleep, so stopping the started process stops the
            // sleep too. A separate child could live on and keep the output open.
            file.write("#!/bin/sh\nexec sleep 30\n");
        }
        // The script must be executable by its owner, or it couldn't start and the case would be a
        // failed start, not a time-out.
        QVERIFY(
            QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        makeState(bridgeDir.path());
        m_state->settings()->setDbPath(m_folder.filePath(QStringLiteral("master.db")));

        FeedbackService service(AppDiagnostics::feedbackDependencies(m_state->diagnosticsSources()), false);
        // A folder of its own, so reports already on this machine don't change the count.
        const QString crashes = m_folder.filePath(QStringLiteral("crashes"));
        QDir().mkpath(crashes);
        QFile report(crashes + QStringLiteral("/tavrin-2024-05-01-101010-7.ips"));
        QVERIFY(report.open(QIODevice::WriteOnly));
        // One line of JSON as the header, then the body. The type 288 in the header is what the
        // collection reports as "hang".
        report.write("{\"bug_type\":\"288\"}\n{}");
        report.close();
        service.setCrashReportsFolder(crashes);

        std::optional<std::optional<MacDiagnosticsInfo>> result;
        service.collectDiagnostics([&result](const std::optional<MacDiagnosticsInfo> &info) { result = info; });
        // Shorter than the script's 30 seconds, so passing shows that the collection didn't wait
        // for the script to end by itself.
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 20000);
        QVERIFY(result->has_value());
        const MacDiagnosticsInfo &info = **result;
        // Only the bridge's part is unknown; the crash report, the system values and the settings
        // below must still be there.
        QCOMPARE(info.app.bridgeVersion, QStringLiteral("unknown (check failed)"));
        QCOMPARE(info.crashes.count, 1);
        QCOMPARE(info.crashes.reports.first().kind, QStringLiteral("hang"));
        QVERIFY(info.system.arch != u"unknown");
        QVERIFY(info.system.memoryGB);
        QCOMPARE(info.settings.size(), 9);
        // The failed check left its event in the log, which the value carries.
        QVERIFY(!info.events.isEmpty());
    }

    void goneModelGivesNothing()
    {
        makeState();
        // Takes its sources while the state is alive; the state is destroyed on the next line,
        // before anything is collected.
        FeedbackService service(AppDiagnostics::feedbackDependencies(m_state->diagnosticsSources()), false);
        m_state.reset();
        std::optional<std::optional<MacDiagnosticsInfo>> result;
        service.collectDiagnostics([&result](const std::optional<MacDiagnosticsInfo> &info) { result = info; });
        // Checked without a wait, so the callback must run before collectDiagnostics() returns. It
        // is called with an empty value, not left uncalled, so a caller waiting for it isn't
        // stuck.
        QVERIFY(result.has_value());
        QVERIFY(!result->has_value());
    }
};

QTEST_MAIN(TestFeedbackCollect)
#include "tst_feedbackcollect.moc"
