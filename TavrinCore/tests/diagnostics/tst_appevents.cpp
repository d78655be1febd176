#include "AppEvents.h"
#include "Log.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <QTest>

class TestAppEvents : public QObject
{
    Q_OBJECT

private slots:
    void failureKind_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("kind");
        QTest::newRow("1") << "rekordbox is still running. Quit it (⌘Q) and try again."
                           << "rekordbox_running";
        QTest::newRow("2") << "error: REKORDBOX_RUNNING"
                           << "rekordbox_running";
        QTest::newRow("3") << "bridge_busy"
                           << "bridge_busy";
        QTest::newRow("4") << "Write conflict on track 4"
                           << "conflict";
        QTest::newRow("5") << "Mutagen is not installed"
                           << "mutagen_missing";
        QTest::newRow("6, not 15") << "The working copy is damaged or outdated. Click Reload Library."
                                   << "bridge_outdated";
        QTest::newRow("7") << "The bridge is too old."
                           << "bridge_outdated";
        QTest::newRow("8") << "No pending changes."
                           << "nothing_pending";
        QTest::newRow("9") << "Couldn't lock the Change List. Nothing was written."
                           << "freeze_failed";
        QTest::newRow("9 typographic apostrophe") << "Couldn’t lock the Change List."
                                                  << "other";
        QTest::newRow("10") << "Could not create the undo folder"
                            << "undo_dir_failed";
        QTest::newRow("11") << "The run timed out"
                            << "timeout";
        QTest::newRow("12") << "The bridge didn't respond within 120 s."
                            << "timeout";
        QTest::newRow("12 typographic apostrophe") << "The bridge didn’t respond"
                                                   << "other";
        QTest::newRow("13") << "Bridge failed with exit code 3"
                            << "bridge_exit";
        QTest::newRow("14") << "Unexpected bridge output: {"
                            << "bridge_output";
        QTest::newRow("15") << "The database is damaged"
                            << "integrity";
        QTest::newRow("16") << "An apply is in progress"
                            << "busy";
        QTest::newRow("17") << "Loading library. Try again in a moment."
                            << "busy";
        QTest::newRow("empty") << ""
                               << "other";
        QTest::newRow("nothing matches") << "Disk full"
                                         << "other";
    }

    void failureKind()
    {
        QFETCH(QString, message);
        QFETCH(QString, kind);
        QCOMPARE(::failureKind(message), kind);
    }

    void shortHash()
    {
        QCOMPARE(::shortHash(QStringLiteral("abc")), std::optional<QString>(QStringLiteral("ba7816bf")));
        QCOMPARE(::shortHash(QString()), std::nullopt);
        QCOMPARE(::shortHash(std::nullopt), std::nullopt);
        QCOMPARE(::shortHash(QStringLiteral("é"))->size(), 8);
    }

    void errorDomainClass_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("kind");
        QTest::newRow("file") << QString(PlatformError::fileDomain) << "cocoa";
        QTest::newRow("posix") << QString(PlatformError::posixDomain) << "posix";
        QTest::newRow("network") << QString(PlatformError::networkDomain) << "url";
        QTest::newRow("status") << QString(PlatformError::statusDomain) << "osstatus";
        QTest::newRow("module and type") << "Tavrin.BridgeError"
                                         << "BridgeError";
        QTest::newRow("trailing point") << "a.b."
                                        << "b";
        QTest::newRow("30 letters") << QString(30, u'x') << QString(24, u'x');
        QTest::newRow("only points") << "..."
                                     << "...";
    }

    void errorDomainClass()
    {
        QFETCH(QString, domain);
        QFETCH(QString, kind);
        QCOMPARE(::errorDomainClass(domain), kind);
    }

    void recordErrorEvent()
    {
        DiagnosticsLog log;
        ::recordErrorEvent("journal.appendFailed", PlatformError::posix(28), {{"code", "mine"}, {"bytes", 12}}, log);
        ::recordErrorEvent("journal.plain", std::nullopt, {{"bytes", 3}}, log);
        log.flush();
        const auto events = log.recentEvents();
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].category, DiagnosticsCategory::error);
        QCOMPARE(events[0].data, (QMap<QString, QString>{{"bytes", "12"}, {"code", "28"}, {"domain", "posix"}}));
        QCOMPARE(events[1].data, (QMap<QString, QString>{{"bytes", "3"}}));
    }

    void reasonWords_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("word and colon") << "missing: file not found" << QStringList{"missing", "file", "not", "found"};
        QTest::newRow("leading spaces") << "   locked track" << QStringList{"locked", "track"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("only separators") << " : :: " << QStringList{};
        QTest::newRow("tabs do not separate") << "a\tb\tc" << QStringList{"a\tb\tc"};
        QTest::newRow("no-break space does not separate")
            << QString("a") + QChar(0xA0) + "b" << QStringList{QString("a") + QChar(0xA0) + "b"};
        QTest::newRow("colon with a combining mark is a letter")
            << QString(":") + QChar(0x301) + "x" << QStringList{QString(":") + QChar(0x301) + "x"};
    }

    void reasonWords()
    {
        QFETCH(QString, reason);
        QFETCH(QStringList, words);
        QCOMPARE(::reasonWords(reason), words);
    }

    void logRing()
    {
        Log::clearRecent();
        const Log log(QStringLiteral("SnapshotStore"));
        QCOMPARE(log.loggingCategory().categoryName(), "com.tavrin.mac.SnapshotStore");
        log.info(QStringLiteral("Snapshot loaded: 3 tracks"));
        log.error(QStringLiteral("Snapshot load failed: x"));
        log.notice(QStringLiteral("n"));
        const QStringList lines = Log::recentLines(2);
        QCOMPARE(lines.size(), 2);
        QVERIFY(
            QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d E \\[SnapshotStore\\] Snapshot load failed: x$"))
                .match(lines[0])
                .hasMatch());
        QVERIFY(lines[1].endsWith(QStringLiteral(" N [SnapshotStore] n")));
        // Entries older than the window are left out.
        QVERIFY(Log::recentLines(200, 21600, QDateTime::currentDateTime().addSecs(7 * 3600)).isEmpty());
        QLoggingCategory::setFilterRules(QStringLiteral("com.tavrin.mac.*=false")); // keep stderr quiet
        for (int i = 0; i < Log::ringCapacity + 5; ++i)
            log.info(QString::number(i));
        QCOMPARE(Log::recentEntries().size(), Log::ringCapacity);
        QCOMPARE(Log::recentEntries().last().message, QString::number(Log::ringCapacity + 4));
    }
};

QTEST_GUILESS_MAIN(TestAppEvents)
#include "tst_appevents.moc"
