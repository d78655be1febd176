// The setup assistant's state with fake callbacks: initial plan and seeds,
// the rebuild rule and the focus rule.
#include "OnboardingTestSupport.h"
#include "OnboardingWizardModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace onboardingtest;

namespace {

struct Calls {
    QList<bool> textInput;
};

std::unique_ptr<OnboardingWizardModel> makeWizard(Calls &calls, bool myTagsEnabled = true,
                                                  std::optional<OnboardingTemplate> chosen = std::nullopt,
                                                  const OnboardingWizardModel::Seeds &seeds = {}, bool animates = true)
{
    OnboardingWizardActions actions;
    actions.onTextInput = [&calls](bool on) { calls.textInput.append(on); };
    return std::make_unique<OnboardingWizardModel>(
        OnboardingWizardModel::Inputs{std::nullopt, true, library(), proposal({"TECHNO", "HOUSE"})},
        OnboardingStep::tags, animates, myTagsEnabled, chosen, seeds, std::nullopt, std::move(actions));
}

const OnboardingAction *action(const OnboardingPlan &plan, const QString &id)
{
    for (const auto &group : plan.groups) {
        for (const auto &a : group.creates)
            if (a.id == id)
                return &a;
        for (const auto &a : group.tagRenames)
            if (a.id == id)
                return &a;
    }
    return nullptr;
}

} // namespace

class TestOnboardingWizardModel : public QObject
{
    Q_OBJECT

private slots:
    void initialState_data()
    {
        QTest::addColumn<bool>("myTags");
        QTest::addColumn<int>("chosen");  // -1: none given
        QTest::addColumn<QString>("expected");
        QTest::newRow("my tags on") << true << -1 << "recommended";
        QTest::newRow("my tags off") << false << -1 << "noMyTags";
        QTest::newRow("given wins") << false << int(OnboardingTemplate::minimal) << "minimal";
    }

    void initialState()
    {
        QFETCH(bool, myTags);
        QFETCH(int, chosen);
        QFETCH(QString, expected);
        Calls calls;
        const auto wizard = makeWizard(calls, myTags,
                                       chosen < 0 ? std::nullopt
                                                  : std::optional<OnboardingTemplate>(OnboardingTemplate(chosen)));
        QCOMPARE(wizard->templateName(), expected);
        QCOMPARE(wizard->plan().templateChoice, wizard->chosenTemplate());
        QCOMPARE(wizard->plan(), OnboardingPlanner::plan(wizard->chosenTemplate(), library(), wizard->styleProposal()));
        QCOMPARE(wizard->step(), OnboardingStep::tags);
        QCOMPARE(wizard->myTagsEnabled(), myTags);
        QVERIFY(!wizard->analysisSettled());
        QVERIFY(!wizard->appliedCount() && !wizard->errorText() && wizard->issues().isEmpty());
        QVERIFY(!wizard->focusedAction() && !wizard->editingAction());
        QVERIFY(calls.textInput.isEmpty());
        QVERIFY(makeWizard(calls, true, std::nullopt, {}, false)->analysisSettled());
    }

    void seeds()
    {
        Calls calls;
        OnboardingWizardModel::Seeds seeds;
        seeds.customTags = {{"2", "Euphoric"}, {"9", "Refused"}};
        // A name no action carries selects nothing; refused seeds are left out.
        seeds.selectedTagNames = {"Nothing Matches"};
        seeds.tagRenames = {{"2t1", "Moody"}, {"gone", "X"}};
        const auto wizard = makeWizard(calls, true, OnboardingTemplate::custom, seeds);
        const OnboardingPlan &plan = wizard->plan();
        QCOMPARE(plan.customActions().size(), 1);
        QCOMPARE(plan.customActions().first().name, QString("Euphoric"));
        QCOMPARE(plan.tagRenameActions().size(), 1);
        QCOMPARE(plan.tagRenameActions().first().name, QString("Moody"));
        QCOMPARE(plan.selectedCount(), 2);
    }

    void seededSelection()
    {
        // Categories with tags of their own get unselected proposals; the seed selects by exact name.
        QList<TagCategory> categories{category("1", "PHASE", 1, {"Club"}), category("2", "CHARACTER", 2, {"X"})};
        OnboardingWizardModel::Seeds seeds;
        seeds.selectedTagNames = {"PEAK", "DARK", "nope"};
        OnboardingWizardActions none;
        OnboardingWizardModel wizard({std::nullopt, true, categories, {}}, OnboardingStep::welcome, false, true,
                                     OnboardingTemplate::recommended, seeds, true, none);
        QVERIFY(action(wizard.plan(), "create:1:peak")->isSelected);
        QVERIFY(action(wizard.plan(), "create:2:dark")->isSelected);
        QVERIFY(!action(wizard.plan(), "create:1:warmup")->isSelected);
        QCOMPARE(wizard.plan().selectedCount(), 2);
        QCOMPARE(wizard.telemetryConsent(), true);
    }

    void rebuildRule()
    {
        Calls calls;
        const auto wizard = makeWizard(calls);
        wizard->editPlan([](OnboardingPlan &plan) { (void)plan.addCustomTag("2", "Euphoric"); });
        wizard->editPlan([](OnboardingPlan &plan) { (void)plan.renameExistingTag("2t2", "Sunny"); });
        wizard->setAppliedCount(3);
        wizard->setIssues({{"create:1:techno", "No."}});
        wizard->setErrorText(QString("Failed"));

        // New inputs rebuild the plan and carry the user's edits, but keep the count.
        QSignalSpy plans(wizard.get(), &OnboardingWizardModel::planChanged);
        wizard->setStyleProposal(proposal({"DISCO"}));
        QCOMPARE(plans.count(), 1);
        QCOMPARE(wizard->appliedCount(), 3);
        QVERIFY(wizard->issues().isEmpty() && !wizard->errorText());
        QVERIFY(action(wizard->plan(), "create:1:disco"));
        QVERIFY(!action(wizard->plan(), "create:1:techno"));
        QCOMPARE(wizard->plan().customActions().size(), 1);
        QCOMPARE(wizard->plan().tagRenameActions().size(), 1);

        wizard->setErrorText(QString("Failed"));
        QList<TagCategory> renamed = library();
        renamed[0].name = "STYLE";
        wizard->setCategories(renamed);
        QCOMPARE(wizard->appliedCount(), 3);
        QVERIFY(!wizard->errorText());
        QVERIFY(!wizard->plan().groups.first().rename);
        wizard->setCategories(renamed);
        QCOMPARE(plans.count(), 2);

        // A template change clears the count too.
        wizard->setChosenTemplate(OnboardingTemplate::minimal);
        QCOMPARE(wizard->appliedCount(), std::nullopt);
        QCOMPARE(wizard->plan().templateChoice, OnboardingTemplate::minimal);
        QCOMPARE(wizard->plan().customActions().size(), 1);

        // Every edit by a control clears the outcome; the end of an inline rename does not.
        wizard->setAppliedCount(2);
        wizard->setErrorText(QString("Failed"));
        wizard->editPlanKeepingOutcome([](OnboardingPlan &plan) { plan.setName("X", "renameTag:2t2"); });
        QCOMPARE(wizard->appliedCount(), 2);
        QVERIFY(wizard->errorText());
        wizard->editPlan([](OnboardingPlan &plan) { plan.setGroup("1", false); });
        QCOMPARE(wizard->appliedCount(), std::nullopt);
        QVERIFY(!wizard->errorText());
    }

    void focusRule()
    {
        Calls calls;
        const auto wizard = makeWizard(calls);
        QString id;
        wizard->editPlan([&id](OnboardingPlan &plan) { id = *plan.beginTagRename("2t1"); });
        wizard->setEditingAction(id);
        wizard->setFocusedAction(id);
        wizard->setFocusedAction(id);  // no change, no call
        QCOMPARE(calls.textInput, QList<bool>({true}));

        // Moving straight to another field reports true again and ends the rename;
        // the rename was left unchanged, so it is pruned.
        wizard->setFocusedAction(OnboardingWizardModel::draftFocusKey("2"));
        QCOMPARE(calls.textInput, QList<bool>({true, true}));
        QVERIFY(!wizard->editingAction());
        QVERIFY(wizard->plan().tagRenameActions().isEmpty());

        // A changed rename survives leaving all fields.
        wizard->editPlan([&id](OnboardingPlan &plan) { id = *plan.beginTagRename("2t1"); });
        wizard->setEditingAction(id);
        wizard->setFocusedAction(id);
        wizard->editPlanKeepingOutcome([&id](OnboardingPlan &plan) { plan.setName("Darker", id); });
        wizard->setFocusedActionValue(QString());
        QCOMPARE(calls.textInput, QList<bool>({true, true, true, false}));
        QVERIFY(!wizard->editingAction());
        QCOMPARE(wizard->plan().tagRenameActions().size(), 1);

        // Focus returning to the field being edited keeps the rename going.
        wizard->setEditingAction(id);
        wizard->setFocusedAction(id);
        QCOMPARE(wizard->editingAction(), id);

        wizard->disappeared();
        QCOMPARE(calls.textInput.last(), false);
        QCOMPARE(calls.textInput.size(), 6);
    }

    void viewProperties()
    {
        Calls calls;
        const auto wizard = makeWizard(calls);
        QSignalSpy steps(wizard.get(), &OnboardingWizardModel::stepChanged);
        wizard->setProperty("step", 6);
        wizard->setProperty("step", 0);
        QCOMPARE(steps.count(), 0);
        wizard->setProperty("step", 5);
        QCOMPARE(wizard->step(), OnboardingStep::practices);
        wizard->setProperty("templateName", "Minimal");
        QCOMPARE(wizard->chosenTemplate(), OnboardingTemplate::recommended);
        wizard->setProperty("templateName", "custom");
        QCOMPARE(wizard->chosenTemplate(), OnboardingTemplate::custom);
        QVERIFY(!wizard->property("appliedCount").isValid());
        QVERIFY(!wizard->property("telemetryConsent").isValid());
    }
};

QTEST_GUILESS_MAIN(TestOnboardingWizardModel)
#include "tst_onboardingwizardmodel.moc"
