/*
 * Plants one event line in the diagnostics file, records another before the log is attached, then
 * attaches twice. The file read back must hold both, followed by a single launch event with the
 * version texts.
 */
#include "AppVersion.h"
#include "AttachDiagnosticsLog.h"
#include "DiagnosticsLog.h"
#include "SnapshotStore.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QRegularExpression>
#include <QThreadPool>

class TestAttachDiagnosticsLog : public QObject
{
    Q_OBJECT

private slots:
    void attachesOnceWithLaunchEvent()
    {
        const QString path = QDir(SnapshotStore::appSupportDirectory()).filePath("diagnostics-events.jsonl");
        {
            // The inner scope closes the file, so its line is on disk before the log attaches.
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("{\"c\":\"app\",\"n\":\"previousRun\",\"t\":1}\n");
        }
        DiagnosticsLog &log = DiagnosticsLog::shared();
        log.record(DiagnosticsCategory::deck, "beforeAttach");

        attachDiagnosticsLog();
        attachDiagnosticsLog(); // the start task runs again
        // Pool work has to finish before the flush, or the read below could miss events.
        QThreadPool::globalInstance()->waitForDone();
        log.flush();

        const auto events = DiagnosticsLog::loadEvents(path, 100);
        QStringList names;
        for (const auto &event : events)
            names.append(event.name);
        // This order shows that attaching keeps the file's old content and adds the early event
        // after it.
        QCOMPARE(names, (QStringList{"previousRun", "beforeAttach", "launch"}));
        QCOMPARE(events.last().category, DiagnosticsCategory::app);
        QCOMPARE(events.last().data.value("version"), appVersionString());
        QCOMPARE(events.last().data.value("os"), osVersionString());
        QCOMPARE(log.filePath(), std::optional<QString>(path));
    }

    void versionTexts()
    {
        // Matches a shape like "1.4 (52)".
        QVERIFY(QRegularExpression(QStringLiteral("^\\S+ \\(\\S+\\)$")).match(appVersionString()).hasMatch());
        QVERIFY(!osVersionString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAttachDiagnosticsLog)
#include "tst_attachdiagnosticslog.moc"
