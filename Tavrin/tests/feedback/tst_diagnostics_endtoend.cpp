// The diagnostics text of the running model on the demo library, after a
// refresh and an apply through the real bridge: within the size limit, twelve
// sections, and none of the user's home, name, titles or file names.
#include "AppDefaults.h"
#include "AppDiagnostics.h"
#include "AppState.h"
#include "apply/ApplyCoordinator.h"
#include "JournalStore.h"
#include "SnapshotStore.h"
#include "apply/ApplyResult.h"
#include "AppStateTestSupport.h"
#include "FeedbackDiagnostics.h"
#include "FeedbackLimits.h"
#include "FeedbackService.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

// One model serves the whole run: it is started and loaded once, then changed by a real apply
// before the report is made.
class TestDiagnosticsEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Declared before m_state, which is given a plain pointer to it. Members are destroyed in
    // reverse order, so the defaults outlive the state.
    std::unique_ptr<AppDefaults> m_defaults;
    std::unique_ptr<AppState> m_state;

private slots:
    void initTestCase()
    {
        QVERIFY(appstatetest::makeDemoLibrary());
        const QString data = m_folder.filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        m_defaults = std::make_unique<AppDefaults>(m_folder.filePath(QStringLiteral("defaults.conf")));
        m_state = appstatetest::makeDemoState(m_defaults.get(), data);
        QVERIFY(testhome::startAndLoad(*m_state));
    }

    // Also runs when initTestCase() failed, where m_state may still be empty; resetting an empty
    // pointer does nothing.
    void cleanupTestCase() { m_state.reset(); }

    void reportHoldsNoPersonalData()
    {
        const auto snapshot = m_state->snapshotStore()->snapshot();
        QVERIFY(snapshot && !snapshot->tracks.isEmpty());
        const Track track = snapshot->tracks.first();
        JournalEntry entry;
        entry.id = QUuid::createUuid();
        entry.ts = JournalEntry::timestamp(QDateTime::currentDateTimeUtc());
        entry.op = JournalOp::setRating;
        entry.trackID = track.id;
        // Gives a rating that differs from the present one and stays within 0 to 5: 3 becomes 5,
        // and 4 wraps round to 0. An unchanged rating would leave nothing to apply.
        entry.value = QString::number((track.rating + 2) % 6);
        entry.prev = QString::number(track.rating);
        QVERIFY(m_state->journal()->append(entry));
        std::optional<ApplyResult> applied;
        // The callback writes to a local variable, so the test waits for it below before going on.
        m_state->applyCoordinator()->startApply(false, false, [&applied](const ApplyResult &r) { applied = r; });
        QTRY_VERIFY_WITH_TIMEOUT(applied.has_value(), 120000);
        // The outer optional says that the apply has reported back, the inner has_value() that it
        // succeeded. The error is read only when there is one.
        QVERIFY2(applied->has_value(), applied->has_value() ? "" : qPrintable(applied->error().message));
        // One more pending edit, so the Change List section has something to count.
        entry.id = QUuid::createUuid();
        entry.op = JournalOp::setGenre;
        entry.value = QStringLiteral("Dub");
        // The entry object is used again, so the old rating must be cleared or it would pass for
        // the previous genre.
        entry.prev.clear();
        QVERIFY(m_state->journal()->append(entry));

        FeedbackService service(AppDiagnostics::feedbackDependencies(m_state->diagnosticsSources()), false);
        // Two levels again: the outer one is filled when the callback runs, the inner one when the
        // collection produced something.
        std::optional<std::optional<MacDiagnosticsInfo>> collected;
        service.collectDiagnostics([&collected](const std::optional<MacDiagnosticsInfo> &info) { collected = info; });
        QTRY_VERIFY_WITH_TIMEOUT(collected.has_value(), 150000);
        QVERIFY(collected->has_value());
        const MacDiagnosticsInfo &info = **collected;
        // This text appears when the bridge gave no version, so its absence shows that the check
        // worked.
        QVERIFY(info.app.bridgeVersion != u"unknown (check failed)");
        QCOMPARE(info.rekordbox.trackCount, std::optional<qint64>(snapshot->tracks.size()));
        QVERIFY(info.rekordbox.libraryLocated);
        QVERIFY(info.lastApply.record.lastSuccess);
        // The rating edit has been applied, so only the genre edit is still pending.
        QCOMPARE(info.changes.total, 1);

        const QString text = info.makeReport().plainText(FeedbackLimits::maxDiagnosticsBytes);
        // Set this variable to read the report when a check below fails.
        if (qEnvironmentVariableIsSet("TAVRIN_PRINT_REPORT"))
            qInfo().noquote() << text;
        QVERIFY(FeedbackDiagnostics::encodedLength(text) <= FeedbackLimits::maxDiagnosticsBytes);
        // With the multiline option the anchors match at each line, so each "== Title ==" line is
        // found and not just one at the very start.
        static const QRegularExpression title(QStringLiteral("^== (.*) ==$"), QRegularExpression::MultilineOption);
        QStringList titles;
        for (auto it = title.globalMatch(text); it.hasNext();)
            titles << it.next().captured(1);
        QCOMPARE(titles.size(), 14); // twelve sections, the events and the log lines
        QCOMPARE(titles.first(), QStringLiteral("Hints"));
        // Index 11 is the twelfth title, so Settings closes the regular sections.
        QCOMPARE(titles.at(11), QStringLiteral("Settings"));
        QVERIFY(text.contains(QStringLiteral("Last apply: ")) && text.contains(QStringLiteral("success, applied 1")));

        QVERIFY2(!text.contains(QDir::homePath()), qPrintable(QDir::homePath()));
        // Very short account names are skipped because they could occur by chance. Longer ones are
        // looked for only as "/name" or "name@", the forms they take in paths and addresses.
        if (const passwd *user = ::getpwuid(::getuid()); user && std::strlen(user->pw_name) >= 3) {
            const QString name = QString::fromLocal8Bit(user->pw_name);
            QVERIFY2(!text.contains(QLatin1Char('/') + name) && !text.contains(name + QLatin1Char('@')),
                     qPrintable(name));
        }
        for (const Track &t : snapshot->tracks) {
            // Titles under four characters are left out, as are such file names below, because
            // they could match ordinary words of the report.
            if (t.title.size() >= 4)
                QVERIFY2(!text.contains(t.title), qPrintable(t.title));
            const QString fileName = QFileInfo(t.location).fileName();
            if (fileName.size() >= 4)
                QVERIFY2(!text.contains(fileName), qPrintable(fileName));
        }
    }
};

QTEST_MAIN(TestDiagnosticsEndToEnd)
#include "tst_diagnostics_endtoend.moc"
