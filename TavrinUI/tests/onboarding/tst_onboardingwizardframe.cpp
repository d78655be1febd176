// The setup assistant's frame with fake callbacks and a fake clock: the
// footer's titles and gates, the confirmation's four outcomes, the hand-off
// question and the analysis timing.
#include "OnboardingTestSupport.h"
#include "OnboardingWizardModel.h"

#include <QTest>

using namespace onboardingtest;

namespace {

// Waits that run when the test moves time on.
struct FakeClock {
    // The due time is a point on this clock in milliseconds, not a length of time.
    struct Wait {
        qint64 due;
        std::function<void()> callback;
    };
    qint64 now = 0;
    // A wait can't be cancelled here. A wizard that has left a step must itself ignore the
    // callback when it still comes.
    QList<Wait> waits;

    // The returned function points back to this clock, so the clock must outlive its use by the
    // wizard. The tests declare the clock before the wizard, which is then destroyed first.
    OnboardingWizardModel::Scheduler scheduler()
    {
        return [this](std::chrono::milliseconds wait, std::function<void()> callback) {
            waits.append({now + wait.count(), std::move(callback)});
        };
    }
    // Runs the waits due up to the new time, earliest first. A callback may add further waits, and
    // those run in the same call if they fall due in time: with advance(1000), a wait at 900 that
    // asks for 50 more gets its second callback at 950.
    void advance(qint64 ms)
    {
        const qint64 end = now + ms;
        for (;;) {
            // Among equal due times min_element takes the first in the list, so they run in the
            // order they were scheduled.
            auto next = std::min_element(waits.begin(), waits.end(),
                                         [](const Wait &a, const Wait &b) { return a.due < b.due; });
            if (next == waits.end() || next->due > end)
                break;
            // The time is set before the callback runs, so a wait started inside it counts from
            // this moment and not from the end of the advance.
            now = next->due;
            // Moved out and erased before it is called, since the callback may append to the list
            // and make the iterator invalid.
            auto callback = std::move(next->callback);
            waits.erase(next);
            callback();
        }
        // Time reaches the end even if nothing was due, so later waits count from there.
        now = end;
    }
};

// Records what the wizard asks of the application. confirmAnswer works the other way, as the reply
// it gets: no value accepts the tags, a text refuses them. The callbacks hold a reference to this
// struct, so it must outlive the wizard.
struct Calls {
    QList<QList<OnboardingPlanner::Step>> confirmed;
    std::optional<QString> confirmAnswer;
    QStringList log;
    QList<OnboardingTemplate> templates;
    QList<bool> myTags;
};

// The analysis tests need a report to be there; it has no findings, as its content plays no part
// in the timing.
HealthReport someReport()
{
    HealthReport r;
    r.trackCount = 20;
    r.score = 61;
    r.level = HealthLevel::advanced;
    return r;
}

// Builds a wizard at the given step with recording callbacks. The defaults are My Tags on, no
// template chosen, a consent question, no animations and no report, so a test names just what it
// changes.
std::unique_ptr<OnboardingWizardModel> makeWizard(Calls &calls, OnboardingStep step, bool myTags = true,
                                                  std::optional<OnboardingTemplate> chosen = std::nullopt,
                                                  bool withConsent = true, bool animates = false,
                                                  std::optional<HealthReport> report = std::nullopt)
{
    OnboardingWizardActions a;
    a.confirmTags = [&calls](const QList<OnboardingPlanner::Step> &steps) {
        // Recorded before the answer is given, so a refused hand-over is in the list as well.
        calls.confirmed.append(steps);
        return calls.confirmAnswer;
    };
    a.openTagManager = [&calls] { calls.log.append(QStringLiteral("openTagManager")); };
    a.onFinish = [&calls] { calls.log.append(QStringLiteral("finish")); };
    a.onComplete = [&calls] { calls.log.append(QStringLiteral("complete")); };
    a.setMyTagsEnabled = [&calls](bool on) { calls.myTags.append(on); };
    a.onTemplateChosen = [&calls](OnboardingTemplate t) { calls.templates.append(t); };
    // Without this callback the wizard has no question to ask, and the welcome step is open from
    // the start.
    if (withConsent)
        a.setTelemetryConsent = [&calls](bool on) {
            calls.log.append(on ? QStringLiteral("share") : QStringLiteral("dont"));
        };
    return std::make_unique<OnboardingWizardModel>(
        OnboardingWizardModel::Inputs{report, true, library(), proposal({"TECHNO", "HOUSE"})}, step, animates, myTags,
        chosen, OnboardingWizardModel::Seeds{}, std::nullopt, std::move(a));
}

} // namespace

class TestOnboardingWizardFrame : public QObject
{
    Q_OBJECT

private slots:
    void primaryTitleAndGates_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("withConsent");
        QTest::addColumn<bool>("myTags");
        QTest::addColumn<int>("chosen"); // -1: none
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("skip");
        // The open question blocks the primary button; the next row differs just in having no
        // question and is not blocked.
        QTest::newRow("welcome, question open") << 1 << true << true << -1 << "Next" << true << false << false;
        QTest::newRow("welcome, no question") << 1 << false << true << -1 << "Next" << false << false << false;
        QTest::newRow("library") << 3 << true << true << -1 << "Next" << false << true << false;
        // With nothing to queue the button simply moves on, so a separate skip is not offered.
        QTest::newRow("tags, nothing selected")
            << 4 << true << true << int(OnboardingTemplate::custom) << "Next" << false << true << false;
        // Here the button would switch My Tags off, so its title says so, and skip offers a way on
        // without that.
        QTest::newRow("tags, without My Tags while on") << 4 << true << true << int(OnboardingTemplate::noMyTags)
                                                        << "Continue Without My Tags" << false << true << true;
        // The reverse case: My Tags is off and a template that needs it is chosen, so the button
        // switches it on again.
        QTest::newRow("tags, My Tags off, custom")
            << 4 << true << false << int(OnboardingTemplate::custom) << "Use My Tags Again" << false << true << true;
        QTest::newRow("practices") << 5 << true << true << -1 << "Let’s Go" << false << true << false;
    }
    void primaryTitleAndGates()
    {
        QFETCH(int, step);
        QFETCH(bool, withConsent);
        QFETCH(bool, myTags);
        QFETCH(int, chosen);
        QFETCH(QString, title);
        QFETCH(bool, disabled);
        QFETCH(bool, back);
        QFETCH(bool, skip);
        Calls calls;
        // The raw value is dereferenced at once, so the step column must hold a value of a real
        // step.
        auto wizard = makeWizard(calls, *onboardingStepFromRawValue(step), myTags,
                                 chosen < 0 ? std::nullopt : std::optional(OnboardingTemplate(chosen)), withConsent);
        QCOMPARE(wizard->primaryTitle(), title);
        QCOMPARE(wizard->primaryButtonDisabled(), disabled);
        QCOMPARE(wizard->showsBack(), back);
        QCOMPARE(wizard->showsSkip(), skip);
        // A disabled primary button does nothing.
        const int before = wizard->stepValue();
        if (wizard->primaryButtonDisabled()) {
            wizard->primaryAction();
            QCOMPARE(wizard->stepValue(), before);
        }
    }

    void consentOpensTheWayOn()
    {
        Calls calls;
        auto wizard = makeWizard(calls, OnboardingStep::welcome);
        QVERIFY(wizard->primaryButtonDisabled());
        wizard->chooseTelemetryConsent(false);
        // Saying no is an answer too: it is passed on and opens the way just as a yes does.
        QCOMPARE(calls.log, QStringList{QStringLiteral("dont")});
        QVERIFY(!wizard->primaryButtonDisabled());
        wizard->primaryAction();
        QCOMPARE(wizard->step(), OnboardingStep::analysis);

        auto later = makeWizard(calls, OnboardingStep::welcome);
        // Putting the question off moves the wizard on by itself, without the primary button.
        later->deferTelemetryQuestion();
        QCOMPARE(later->step(), OnboardingStep::analysis);
        later->goBack();
        // After going back, the deferred question no longer blocks the button.
        QVERIFY(!later->primaryButtonDisabled());
    }

    void confirmationOutcomes()
    {
        // Nothing selected: true, nothing called, no count.
        Calls calls;
        auto idle = makeWizard(calls, OnboardingStep::tags, true, OnboardingTemplate::custom);
        QVERIFY(idle->confirmTagSelection());
        QVERIFY(calls.confirmed.isEmpty());
        // No value, as opposed to zero, tells that nothing has been queued.
        QCOMPARE(idle->appliedCount(), std::nullopt);

        // Queued: the count, the template reported, "Next".
        auto wizard = makeWizard(calls, OnboardingStep::tags);
        // No template was passed, so this is the plan of the recommended one, as the reported
        // template below shows.
        const int selected = wizard->plan().selectedCount();
        QVERIFY(selected > 0);
        QCOMPARE(wizard->primaryTitle(),
                 selected == 1 ? QStringLiteral("Queue 1 Change") : QStringLiteral("Queue %1 Changes").arg(selected));
        wizard->primaryAction();
        QCOMPARE(calls.confirmed.size(), 1);
        // The count is the number of steps handed over, not the number of selected actions.
        QCOMPARE(wizard->appliedCount(), std::optional<int>(int(calls.confirmed.first().size())));
        QCOMPARE(calls.templates, QList<OnboardingTemplate>{OnboardingTemplate::recommended});
        // Queueing does not leave the step. The button turns to "Next", and it takes another press
        // to go on.
        QCOMPARE(wizard->primaryTitle(), QStringLiteral("Next"));
        QCOMPARE(wizard->step(), OnboardingStep::tags);

        // The application refuses: its text, no count.
        calls.confirmAnswer = QStringLiteral("Undo in progress. Wait a moment.");
        auto refused = makeWizard(calls, OnboardingStep::tags);
        QVERIFY(!refused->confirmTagSelection());
        QCOMPARE(refused->errorText(), calls.confirmAnswer);
        QCOMPARE(refused->appliedCount(), std::nullopt);

        // The rules refuse: issues, nothing handed over.
        calls.confirmAnswer.reset();
        // The list already holds the earlier hand-overs, the refused one included, so the check is
        // against its present size.
        const int before = int(calls.confirmed.size());
        auto invalid = makeWizard(calls, OnboardingStep::tags);
        // A copy, since the plan it comes from is edited next.
        const OnboardingAction first = invalid->plan().actions().first();
        // A name of spaces counts as empty.
        invalid->editPlan([&](OnboardingPlan &plan) { plan.setName(QStringLiteral("  "), first.id); });
        QVERIFY(!invalid->confirmTagSelection());
        QCOMPARE(int(calls.confirmed.size()), before);
        // Issues are kept by the action's id, which lets the text appear at the row concerned.
        QVERIFY(invalid->issues().contains(first.id));
        QCOMPARE(invalid->issues().value(first.id), QStringLiteral("The name can’t be empty."));
    }

    void myTagsWork()
    {
        Calls calls;
        auto off = makeWizard(calls, OnboardingStep::tags, true, OnboardingTemplate::noMyTags);
        // Going on without My Tags switches it off and reports the template, but stays on the
        // step, as queueing does.
        off->primaryAction();
        QCOMPARE(calls.myTags, QList<bool>{false});
        QCOMPARE(calls.templates, QList<OnboardingTemplate>{OnboardingTemplate::noMyTags});
        QCOMPARE(off->primaryTitle(), QStringLiteral("Next"));
        QCOMPARE(off->step(), OnboardingStep::tags);

        // Emptied in place, because the callbacks refer to this very object.
        calls = {};
        auto on = makeWizard(calls, OnboardingStep::tags, false, OnboardingTemplate::custom);
        on->primaryAction();
        QCOMPARE(calls.myTags, QList<bool>{true});
        // Switching My Tags back on is not yet a choice of template, so none is reported.
        QVERIFY(calls.templates.isEmpty());
    }

    void finishAndClose()
    {
        Calls calls;
        auto wizard = makeWizard(calls, OnboardingStep::practices);
        wizard->primaryAction();
        // The order matters: the setup is reported complete before the assistant is told to
        // finish.
        QCOMPARE(calls.log, (QStringList{QStringLiteral("complete"), QStringLiteral("finish")}));
        calls.log.clear();
        wizard->closeAssistant();
        // Closing finishes without completing, so the application can tell the two apart.
        QCOMPARE(calls.log, QStringList{QStringLiteral("finish")});
    }

    void queueAndContinue()
    {
        // Refused: the question closes, the wizard stays, no tag manager.
        Calls calls;
        auto wizard = makeWizard(calls, OnboardingStep::tags);
        const OnboardingAction first = wizard->plan().actions().first();
        // An empty name makes the rules refuse the plan, so the confirmation inside
        // queueAndContinue() fails.
        wizard->editPlan([&](OnboardingPlan &plan) { plan.setName(QString(), first.id); });
        // The question has to be open first, or its closing would prove nothing.
        wizard->setAskBeforeTagManager(true);
        wizard->queueAndContinue();
        QVERIFY(!wizard->askBeforeTagManager());
        QVERIFY(!calls.log.contains(QStringLiteral("openTagManager")));
        QCOMPARE(wizard->step(), OnboardingStep::tags);
        QVERIFY(!wizard->issues().isEmpty());

        // Accepted: queued, then handed off.
        auto fine = makeWizard(calls, OnboardingStep::tags, true, OnboardingTemplate::custom);
        // The custom template starts with nothing selected, so a tag is added to have something to
        // queue.
        fine->editPlan(
            [](OnboardingPlan &plan) { (void)plan.addCustomTag(QStringLiteral("3"), QStringLiteral("Peak")); });
        fine->setAskBeforeTagManager(true);
        fine->queueAndContinue();
        // One hand-over in total, so the refused wizard above passed nothing on.
        QCOMPARE(calls.confirmed.size(), 1);
        QCOMPARE(calls.log, QStringList{QStringLiteral("openTagManager")});
        // Both entries are custom: the accepted wizard reports its template twice, and the refused
        // one, on the recommended template, adds none.
        QCOMPARE(calls.templates, (QList<OnboardingTemplate>{OnboardingTemplate::custom, OnboardingTemplate::custom}));
    }

    void analysisTiming()
    {
        // With a report: settled at 0.9 s, at the library at 1.4 s.
        Calls calls;
        FakeClock clock;
        auto wizard = makeWizard(calls, OnboardingStep::analysis, true, std::nullopt, true, true, someReport());
        // The scheduler must be in place before appeared(), which starts the first wait.
        wizard->setScheduler(clock.scheduler());
        wizard->appeared();
        // Each limit is tested one millisecond before and then exactly on it: 899 and 900, then
        // 1399 and 1400.
        clock.advance(899);
        QVERIFY(!wizard->analysisSettled());
        clock.advance(1);
        QVERIFY(wizard->analysisSettled());
        QCOMPARE(wizard->step(), OnboardingStep::analysis);
        clock.advance(499);
        QCOMPARE(wizard->step(), OnboardingStep::analysis);
        clock.advance(1);
        QCOMPARE(wizard->step(), OnboardingStep::library);

        // Leaving before 0.9 s: nothing settles; coming back waits afresh.
        FakeClock clock2;
        auto early = makeWizard(calls, OnboardingStep::analysis, true, std::nullopt, true, true, someReport());
        early->setScheduler(clock2.scheduler());
        early->appeared();
        clock2.advance(500);
        early->goBack();
        // The wait from the first visit is still in the fake clock and comes due at 900, after the
        // step was left at 500. It must have no effect.
        clock2.advance(1000);
        QVERIFY(!early->analysisSettled());
        QCOMPARE(early->step(), OnboardingStep::welcome);
        early->goToStep(OnboardingStep::analysis);
        // The second visit begins at 1500, so it settles at 2400 and not before: 1500 + 899 is
        // 2399.
        clock2.advance(899);
        QVERIFY(!early->analysisSettled());
        clock2.advance(1);
        QVERIFY(early->analysisSettled());

        // Without a report it settles and stays; a report arriving moves on 0.5 s later.
        FakeClock clock3;
        auto waiting = makeWizard(calls, OnboardingStep::analysis, true, std::nullopt, true, true);
        waiting->setScheduler(clock3.scheduler());
        waiting->appeared();
        // Long past both delays: without a report the wizard settles but has nothing to go on
        // with.
        clock3.advance(5000);
        QVERIFY(waiting->analysisSettled());
        QCOMPARE(waiting->step(), OnboardingStep::analysis);
        waiting->setReport(someReport());
        // The delay counts from the arrival of the report at 5000, so the step changes at 5500.
        clock3.advance(500);
        QCOMPARE(waiting->step(), OnboardingStep::library);

        // Without animations nothing is timed.
        FakeClock clock4;
        auto still = makeWizard(calls, OnboardingStep::analysis, true, std::nullopt, true, false, someReport());
        still->setScheduler(clock4.scheduler());
        still->appeared();
        // An empty list shows that no wait was even asked for, so the step can't change by itself
        // later.
        QVERIFY(clock4.waits.isEmpty());
        QCOMPARE(still->step(), OnboardingStep::analysis);
    }
};

QTEST_MAIN(TestOnboardingWizardFrame)
#include "tst_onboardingwizardframe.moc"
