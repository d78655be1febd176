/*
 * Checks how crash report files are found, read, shortened and deleted, and that a crashing
 * process writes one. The scan and prune tests put small files with chosen modification times into
 * a temporary folder, since age and order come from those times. The parse tests build a report in
 * memory from a header line and a JSON body. The last test joins both ends: a forked child crashes
 * with the handler installed, and the parent reads the result back through the same scan.
 */
#include "CrashHandler.h"
#include "CrashReports.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A fixed clock in UTC, passed in as the current time, so ages and expected dates don't depend on
// when or where the tests run.
const QDateTime now = QDateTime(QDate(2024, 5, 31), QTime(12, 0), Qt::UTC);

// Writes a file whose modification time is part of the test data, as the scan sorts by it and
// applies its day limit to it.
void write(const QString &path, const QByteArray &content, const QDateTime &modified = now)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    QVERIFY(file.flush()); // a later flush would move the time again
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Joins the two parts of a report. The header must be compact, because the first line break marks
// where the body starts, while the body may span lines.
QByteArray report(const QJsonObject &header, const QJsonObject &body)
{
    return QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n' + QJsonDocument(body).toJson();
}

// The image index points into the body's usedImages array, which decides whether the frame belongs
// to the app.
QJsonObject frame(int image, const QString &symbol)
{
    return {{QStringLiteral("imageIndex"), image}, {QStringLiteral("symbol"), symbol}};
}

} // namespace

class TestCrashReports : public QObject
{
    Q_OBJECT

private slots:
    void scanCountsAndOrders()
    {
        QTemporaryDir dir;
        // The oddly cased names here and below must match too: "Tavrin" and "tavrin", ".ips" and
        // ".IPS".
        write(dir.filePath(QStringLiteral("Tavrin-2024-05-01-101010.ips")), "{}\n{}", now.addSecs(-300));
        write(dir.filePath(QStringLiteral("quarnel-2024-05-02-111111.IPS")), "{}\n{}", now.addSecs(-100));
        // Recent enough, but the name belongs to another program, so it must not be counted.
        write(dir.filePath(QStringLiteral("Safari-2024-05-02.ips")), "{}\n{}");
        // One day beyond the 14 day window, so left out despite its matching name.
        write(dir.filePath(QStringLiteral("tavrin-old.ips")), "{}\n{}", now.addDays(-15));
        // These five are older than the two named files above, at 1000 to 1004 seconds, so they
        // fill the rest of the list.
        for (int i = 0; i < 5; ++i)
            write(dir.filePath(QStringLiteral("tavrin-%1.ips").arg(i)), "{}\n{}", now.addSecs(-1000 - i));
        const CrashReports scanned = CrashReports::scan(dir.path(), now, 14, 5);
        // Nine files less the foreign one and the old one make 7. The count covers the whole
        // window, while the list stops at the limit of 5.
        QCOMPARE(scanned.count, 7);
        QCOMPARE(scanned.days, 14);
        QCOMPARE(scanned.reports.size(), 5);
        QCOMPARE(scanned.reports.at(0).date, now.addSecs(-100));
        QCOMPARE(scanned.reports.at(1).date, now.addSecs(-300));
        // A folder that doesn't exist gives an empty result that still carries the number of days.
        QCOMPARE(CrashReports::scan(dir.filePath(QStringLiteral("none")), now, 14, 5), (CrashReports{0, {}, 14}));
    }

    // Damaged files still count as crashes. How much of the summary survives depends on which part
    // of the file can be read.
    void unreadableReports()
    {
        QTemporaryDir dir;
        const QString big = dir.filePath(QStringLiteral("Tavrin-1a2b3c4d-big.ips"));
        {
            QFile file(big);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Resizing makes a file of five million bytes without having to build the content. The
            // time is set afterwards because resizing changes it.
            QVERIFY(file.resize(5 * 1000 * 1000));
            QVERIFY(file.setFileTime(now, QFileDevice::FileModificationTime));
        }
        write(dir.filePath(QStringLiteral("quarnel-notjson.ips")), "not json\n{}", now.addSecs(-1));
        write(dir.filePath(QStringLiteral("tavrin-brokenbody.ips")), "{\"app_name\":\"tavrin\"}\n{broken",
              now.addSecs(-2));
        const CrashReports scanned = CrashReports::scan(dir.path(), now, 14, 5);
        QCOMPARE(scanned.count, 3);
        // Newest first, so the big file leads. Its process comes from the file name, where the
        // eight hex digits turn into "(test build)", and its date from the modification time.
        QCOMPARE(scanned.reports.at(0), (CrashSummary{now,
                                                      QStringLiteral("Tavrin (test build)"),
                                                      QStringLiteral("unreadable report"),
                                                      std::nullopt,
                                                      std::nullopt,
                                                      {}}));
        // A header that isn't JSON makes the whole report unreadable, and the name again comes
        // from the file.
        QCOMPARE(scanned.reports.at(1).kind, QStringLiteral("unreadable report"));
        QCOMPARE(scanned.reports.at(1).process, QStringLiteral("quarnel"));
        // With a good header and a broken body the report still has a kind and a process, but no
        // exception, reason or frames.
        QCOMPARE(
            scanned.reports.at(2),
            (CrashSummary{
                now.addSecs(-2), QStringLiteral("tavrin"), QStringLiteral("crash"), std::nullopt, std::nullopt, {}}));
    }

    void parseFullReport()
    {
        const QJsonObject header{{QStringLiteral("app_name"), QStringLiteral("Tavrin")},
                                 {QStringLiteral("bug_type"), QStringLiteral("109")},
                                 {QStringLiteral("timestamp"), QStringLiteral("2024-05-30 10:11:12.50 +0200")}};
        // Image 1 is a system library, so libc_start must be dropped. Images 0 and 2 are the app
        // and its helper, and their frames stay.
        QJsonArray frames{frame(1, QStringLiteral("libc_start")), frame(0, QStringLiteral("main"))};
        // A frame of the app without a symbol keeps its place in the list as "(no symbol)".
        frames.append(QJsonObject{{QStringLiteral("imageIndex"), 0}});
        frames.append(frame(2, QStringLiteral("_ZN3std2io4read17h0123456789abcdefE")));
        // Together with the three kept frames above this makes eight, more than the summary holds,
        // and each symbol is too long.
        for (int i = 0; i < 5; ++i)
            frames.append(frame(0, QString(200, QLatin1Char('x'))));
        const QJsonObject body{
            {QStringLiteral("exception"), QJsonObject{{QStringLiteral("type"), QStringLiteral("EXC_BAD_ACCESS")},
                                                      {QStringLiteral("signal"), QStringLiteral("SIGSEGV")}}},
            {QStringLiteral("termination"),
             QJsonObject{{QStringLiteral("indicator"), QStringLiteral("Abort trap: 6")},
                         {QStringLiteral("byProc"), QStringLiteral("launchd")},
                         {QStringLiteral("reasons"), QJsonArray{QStringLiteral("first"), QStringLiteral("second")}}}},
            {QStringLiteral("asi"), QJsonObject{{QStringLiteral("zeta"), QJsonArray{QStringLiteral("z")}},
                                                {QStringLiteral("alpha"), QJsonArray{QStringLiteral("a")}}}},
            {QStringLiteral("usedImages"),
             QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Tavrin")}},
                        QJsonObject{{QStringLiteral("name"), QStringLiteral("libsystem_c.dylib")}},
                        QJsonObject{{QStringLiteral("name"), QStringLiteral("libquarnel.so")}}}},
            {QStringLiteral("threads"), QJsonArray{QJsonObject{}, QJsonObject{{QStringLiteral("triggered"), true},
                                                                              {QStringLiteral("frames"), frames}}}}};
        // The body has no faultingThread, so the thread marked as triggered, the second one,
        // supplies the frames.
        const auto summary = CrashSummary::parse(report(header, body), now);
        QVERIFY(summary);
        // 10:11:12.50 at +0200 is 08:11:12.500 UTC. The header's timestamp wins over the fallback
        // date passed to parse.
        QCOMPARE(summary->date, QDateTime(QDate(2024, 5, 30), QTime(8, 11, 12, 500), Qt::UTC));
        QCOMPARE(summary->process, QStringLiteral("Tavrin"));
        QCOMPARE(summary->kind, QStringLiteral("crash"));
        QCOMPARE(summary->exception, QStringLiteral("EXC_BAD_ACCESS (SIGSEGV)"));
        // The parts are the indicator with the process that ended it, the first of the two
        // reasons, and the first text under "alpha". QJsonObject sorts its keys, so "alpha" comes
        // before "zeta" whatever the insertion order.
        QCOMPARE(summary->reason, QStringLiteral("Abort trap: 6 (by launchd); first; a"));
        // Of eight frames of the app five remain: main, the one without a symbol, the read call
        // and two of the long ones.
        QCOMPARE(summary->frames.size(), 5);
        QCOMPARE(summary->frames.at(0), QStringLiteral("main"));
        QCOMPARE(summary->frames.at(1), QStringLiteral("(no symbol)"));
        QCOMPARE(summary->frames.at(2), QStringLiteral("std::io::read"));
        // 119 characters and the ellipsis make 120, so the ellipsis counts towards the limit.
        QCOMPARE(summary->frames.at(3), QString(119, QLatin1Char('x')) + QChar(0x2026));

        // An out-of-range faulting thread gives no frames, even with a triggered thread.
        QJsonObject outOfRange = body;
        outOfRange.insert(QStringLiteral("faultingThread"), 7);
        QCOMPARE(CrashSummary::parse(report(header, outOfRange), now)->frames, QStringList());

        // A long reason is cut with an ellipsis.
        QJsonObject longReason{{QStringLiteral("termination"),
                                QJsonObject{{QStringLiteral("reasons"), QJsonArray{QString(200, QLatin1Char('r'))}}}}};
        // Same rule as for frames, with a limit of 160. Without an indicator or process the reason
        // text stands alone.
        QCOMPARE(CrashSummary::parse(report(header, longReason), now)->reason,
                 QString(159, QLatin1Char('r')) + QChar(0x2026));
        QCOMPARE(CrashSummary::parse("no json", now), std::nullopt);
    }

    void kinds_data()
    {
        QTest::addColumn<QString>("bugType");
        QTest::addColumn<QString>("kind");
        // A report without a type counts as a crash.
        QTest::newRow("none") << QString() << "crash";
        QTest::newRow("109") << "109"
                             << "crash";
        QTest::newRow("288") << "288"
                             << "hang";
        QTest::newRow("211") << "211"
                             << "report 211";
        // An unlisted type is shown as it is, cut to eight characters, so odd input can't stretch
        // the line.
        QTest::newRow("long") << "123456789"
                              << "report 12345678";
    }

    void kinds()
    {
        QFETCH(QString, bugType);
        QFETCH(QString, kind);
        QCOMPARE(CrashSummary::kindForBugType(bugType), kind);
    }

    void names_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("name");
        // Exactly eight hex digits after the dash mark a test build. The next two rows, a word and
        // seven digits, miss that and stay unchanged.
        QTest::newRow("test build") << "Tavrin-1a2b3c4d"
                                    << "Tavrin (test build)";
        QTest::newRow("beta") << "Tavrin-beta"
                              << "Tavrin-beta";
        QTest::newRow("seven hex digits") << "Tavrin-1a2b3c4"
                                          << "Tavrin-1a2b3c4";
        // Nothing usable is left of this name, so the fallback word takes its place.
        QTest::newRow("symbols only") << "$%&/()"
                                      << "unknown";
        QTest::newRow("kept to 40") << QString(50, QLatin1Char('a')) << QString(40, QLatin1Char('a'));
    }

    void names()
    {
        QFETCH(QString, raw);
        QFETCH(QString, name);
        QCOMPARE(CrashSummary::processName(raw), name);
    }

    void symbols_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("clean");
        // Each part has its length in front: 3std, 2io, 4read. The last one, 17 characters made of
        // an "h" and 16 hex digits, is a hash and is dropped.
        QTest::newRow("legacy") << "_ZN3std2io4read17h0123456789abcdefE"
                                << "std::io::read";
        QTest::newRow("plain") << "main"
                               << "main";
        // An image name with an offset is what the handler itself writes, so it must pass through
        // untouched.
        QTest::newRow("own build") << "tavrin+0x1a2b"
                                   << "tavrin+0x1a2b";
        // The newer mangling also uses lengths: 7quarnel and 4main give the path, and the crate's
        // "s1234_" part goes.
        QTest::newRow("v0 crate") << "_RNvCs1234_7quarnel4main"
                                  << "quarnel::main";
        // The prefix alone has no parts to show, so a fixed text replaces it.
        QTest::newRow("nothing readable") << "_ZN"
                                          << "(rust symbol)";
    }

    void symbols()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, clean);
        QCOMPARE(CrashSummary::cleanSymbol(symbol), clean);
    }

    // Reports older than the diagnostics look back go; others' files and
    // recent reports stay.
    void pruneKeepsTheWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ageDays");
        QTest::addColumn<bool>("kept");
        // The ages of 15 and 13 days lie on either side of the 14 day window.
        QTest::newRow("old app report") << "tavrin-2024-05-01-101010-7.ips" << 15 << false;
        QTest::newRow("old bridge report") << "quarnel-2024-05-01-101010-8.ips" << 30 << false;
        QTest::newRow("old, upper case") << "Tavrin-2024-05-01.IPS" << 15 << false;
        QTest::newRow("recent app report") << "tavrin-2024-05-14-101010-9.ips" << 13 << true;
        QTest::newRow("old, someone else's") << "Safari-2024-05-01.ips" << 40 << true;
        QTest::newRow("old, not a report") << "tavrin-notes.txt" << 40 << true;
    }

    void pruneKeepsTheWindow()
    {
        QFETCH(QString, name);
        QFETCH(int, ageDays);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        // Hides the fixed clock above and uses the real time. File and prune call share this one
        // value, so the age is exact.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{}\n{}");
        // Closing writes the buffered content out first. A write after setting the time would make
        // the file new again.
        f.close();
        // ReadWrite keeps the content, where WriteOnly alone would empty the file.
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The extra minute puts the file clearly past the full number of days.
        QVERIFY(f.setFileTime(now.addSecs(-qint64(ageDays) * 86400 - 60), QFileDevice::FileModificationTime));
        f.close();
        // The return value is the number of files deleted, here one or none.
        QCOMPARE(CrashHandler::prune(dir.path(), now), kept ? 0 : 1);
        QCOMPARE(QFileInfo::exists(f.fileName()), kept);
    }

    // A process with the handler installed dies by the signal it got and
    // leaves a report the scan lists.
    void handlerWritesAReportAndReraises()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("CrashReports"));
        // The crash has to happen in a child, as the signal ends the process that raises it. The
        // handler is installed there too, so the test process keeps its own signal handling.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Keeps the deliberate crash from leaving a core file behind.
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            CrashHandler::install(folder, QStringLiteral("tavrin"), QStringLiteral("2.1.0"), QStringLiteral("42"));
            ::raise(SIGSEGV);
            ::_exit(0);
        }
        // The status must show death by SIGSEGV. Had the handler swallowed the signal, the child
        // would have reached _exit(0) and counted as a normal exit.
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGSEGV);

        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
        // The folder didn't exist before the child ran. It and the report may be opened by the
        // owner alone, 0700 and 0600.
        QCOMPARE(info.st_mode & 0777, 0700u);
        const QStringList files = QDir(folder).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().startsWith(QStringLiteral("tavrin-")));
        // The file name ends in the process id of the child, which fork returned here.
        QVERIFY(files.first().endsWith(QStringLiteral("-%1.ips").arg(child)));
        QCOMPARE(::stat(QFile::encodeName(QDir(folder).filePath(files.first())).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0600u);
        // The header names the release that crashed.
        QFile reportFile(QDir(folder).filePath(files.first()));
        QVERIFY(reportFile.open(QIODevice::ReadOnly));
        const QByteArray report = reportFile.readAll();
        // The header is the text up to the first line break, as in report() above.
        const QJsonObject header = QJsonDocument::fromJson(report.left(report.indexOf('\n'))).object();
        QCOMPARE(header.value(QStringLiteral("app_version")).toString(), QStringLiteral("2.1.0"));
        QCOMPARE(header.value(QStringLiteral("build_version")).toString(), QStringLiteral("42"));

        // The report was written just now, so the scan needs the real clock instead of the fixed
        // one.
        const CrashReports scanned = CrashReports::scan(folder, QDateTime::currentDateTimeUtc(), 14, 5);
        QCOMPARE(scanned.count, 1);
        const CrashSummary &summary = scanned.reports.first();
        QCOMPARE(summary.kind, QStringLiteral("crash"));
        QCOMPARE(summary.process, QStringLiteral("tavrin"));
        // Just the signal name in brackets is fixed here. The text before it is printed if the
        // check fails.
        QVERIFY2(summary.exception && summary.exception->endsWith(QStringLiteral("(SIGSEGV)")),
                 qPrintable(summary.exception.value_or("-")));
        // Two minutes of slack for a slow machine, in either direction.
        QVERIFY(qAbs(summary.date.secsTo(QDateTime::currentDateTimeUtc())) < 120);
        QVERIFY(!summary.frames.isEmpty());
        // The frame starts with the name given to install, followed by an offset.
        QVERIFY(summary.frames.first().startsWith(QStringLiteral("tavrin+0x")));
    }
};

QTEST_GUILESS_MAIN(TestCrashReports)
#include "tst_crashreports.moc"
