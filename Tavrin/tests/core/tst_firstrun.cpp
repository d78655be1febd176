/*
 * Tables of inputs check the first-run decisions and the wording of relative dates. The decisions
 * get their environment as an argument, built anew for each row, so the variables of the test
 * process play no part. The date text is given both the date and the present moment, so the clock
 * plays none either. Only the date test changes the process itself, setting a foreign zone and
 * locale to show that the wording stays English.
 */
#include "FirstRunChecks.h"
#include "RelativeDate.h"

#include <QTest>
#include <ctime>

class TestFirstRun : public QObject
{
    Q_OBJECT

private slots:
    void onboarding_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("hasLibrary");
        QTest::addColumn<QStringList>("envKeys");
        QTest::addColumn<bool>("offer");
        QTest::addColumn<bool>("tutorial");
        QTest::newRow("fresh") << 0 << true << QStringList{} << true << true;
        // The two answers part here: without a library there is nothing to offer onboarding for,
        // yet the tutorial still shows by itself.
        QTest::newRow("no library") << 0 << false << QStringList{} << false << true;
        QTest::newRow("seen") << 1 << true << QStringList{} << false << false;
        QTest::newRow("seen later version") << 2 << true << QStringList{} << false << false;
        QTest::newRow("negative counts as never") << -1 << true << QStringList{} << true << true;
        QTest::newRow("xctest bundle") << 0 << true << QStringList{"XCTestBundlePath"} << false << false;
        QTest::newRow("xctest config") << 0 << true << QStringList{"XCTestConfigurationFilePath"} << false << false;
        QTest::newRow("relay action") << 0 << true << QStringList{"TAVRIN_RELAY_ACTION"} << false << false;
        QTest::newRow("our tests") << 0 << true << QStringList{"TAVRIN_TEST"} << false << false;
        // Sharing the prefix of the keys above is not enough to hold the first run back.
        QTest::newRow("unrelated key") << 0 << true << QStringList{"TAVRIN_UI_PREVIEW"} << true << true;
    }

    void onboarding()
    {
        QFETCH(int, version);
        QFETCH(bool, hasLibrary);
        QFETCH(QStringList, envKeys);
        QFETCH(bool, offer);
        QFETCH(bool, tutorial);
        Environment env;
        for (const QString &k : envKeys)
            env.insert(k, QString()); // an empty value still counts
        QCOMPARE(shouldOfferOnboarding(version, hasLibrary, env), offer);
        QCOMPARE(shouldAutoShowDeckTutorial(version, env), tutorial);
    }

    void relativeDates_data()
    {
        QTest::addColumn<qint64>("offsetSeconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("2 hours ago") << qint64(-2 * 3600) << "2 hours ago";
        QTest::newRow("in 3 days") << qint64(3 * 86400) << "in 3 days";
        // Units are cut to whole ones: 61 seconds give 1 minute, and the 15 days below give 2
        // weeks.
        QTest::newRow("1 minute ago") << qint64(-61) << "1 minute ago";
        QTest::newRow("2 weeks ago") << qint64(-15 * 86400) << "2 weeks ago";
        QTest::newRow("seconds") << qint64(-5) << "5 seconds ago";
    }

    void relativeDates()
    {
        QFETCH(qint64, offsetSeconds);
        QFETCH(QString, text);
        // English whatever the user's locale and zone.
        qputenv("TZ", "Europe/Berlin");
        qputenv("LANG", "de_DE.UTF-8");
        // Makes the C library take up the TZ value set above.
        tzset();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
        QCOMPARE(relativeDateString(now.addSecs(offsetSeconds), now), text);
    }
};

QTEST_GUILESS_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
