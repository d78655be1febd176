// The toolbar's session item over plain counts: its texts follow what its
// owner hands it, and its two actions reach the owner.
#include "SessionProgressModel.h"

#include <QTest>

// Plays the owner itself: the members are its state, and m_calls records the actions that reach
// it.
class TestSessionProgressModel : public QObject
{
    Q_OBJECT

    int m_done = 0;
    int m_left = 0;
    int m_pending = 0;
    std::optional<HealthReport> m_report;
    QStringList m_calls;

    // The callbacks capture this object, so a model made from them must not outlive it. Each slot
    // keeps its model local.
    SessionProgressModel::Dependencies dependencies()
    {
        SessionProgressModel::Dependencies deps;
        deps.done = [this] { return m_done; };
        deps.left = [this] { return m_left; };
        deps.pending = [this] { return m_pending; };
        // The return type has to be spelled out. A lambda would otherwise return a copy, and the
        // reference would point to a temporary.
        deps.healthReport = [this]() -> const std::optional<HealthReport> & { return m_report; };
        deps.resetSession = [this] { m_calls << QStringLiteral("reset"); };
        deps.openLibraryHealth = [this] { m_calls << QStringLiteral("health"); };
        return deps;
    }

private slots:
    void textsFollowTheCounts()
    {
        SessionProgressModel model(dependencies());
        // Set after the model was made, so the texts must ask the callbacks on each read.
        m_done = 12;
        m_left = 1500;
        m_pending = 3;
        QCOMPARE(model.doneText(), QStringLiteral("12 done"));
        QCOMPARE(model.leftText(), QStringLiteral("1,500 left"));
        QVERIFY(model.helpText().contains(QStringLiteral("3 changes")));
        QVERIFY(!model.hasHealthReport());
        QCOMPARE(model.healthTitle(), QString());

        HealthReport report;
        report.score = 87;
        report.level = HealthLevel::pro;
        m_report = report;
        QVERIFY(model.hasHealthReport());
        QCOMPARE(model.healthTitle(), QStringLiteral("Library Health 87"));
        QCOMPARE(model.healthLevel(), QStringLiteral("Pro"));
    }

    void actionsReachTheOwner()
    {
        SessionProgressModel model(dependencies());
        model.resetSession();
        model.openLibraryHealth();
        // The extra parentheses keep the macro from splitting the list at its comma.
        QCOMPARE(m_calls, (QStringList{QStringLiteral("reset"), QStringLiteral("health")}));
    }
};

QTEST_MAIN(TestSessionProgressModel)
#include "tst_sessionprogressmodel.moc"
