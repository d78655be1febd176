// The setup assistant's state with fake callbacks: initial plan and seeds,
// the rebuild rule, the focus rule, and the tags step's chips, own tags,
// template cards and hand-off.
#include "OnboardingTestSupport.h"
#include "OnboardingWizardModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace onboardingtest;

namespace {

// Records what the wizard reports through its callbacks. Each callback has its own list, so a
// comparison checks the values and their order within one callback. The lambdas in makeWizard hold
// a reference to this object, so declare it before the wizard; locals are destroyed in reverse
// order, and the wizard then goes first.
struct Calls {
    QList<bool> textInput;
    QStringList log;
    // Filled by onTemplateChosen. myTagsOff expects one entry here after a hand-off to the tag
    // manager.
    QList<OnboardingTemplate> templates;
    QList<bool> myTags;
};

// Builds a wizard on the tags step from the shared library and a TECHNO and HOUSE proposal, with
// all four callbacks wired to the given Calls. Leaving chosen as nullopt lets the model pick its
// own template; initialState_data lists the results.
std::unique_ptr<OnboardingWizardModel> makeWizard(Calls &calls, bool myTagsEnabled = true,
                                                  std::optional<OnboardingTemplate> chosen = std::nullopt,
                                                  const OnboardingWizardModel::Seeds &seeds = {}, bool animates = true)
{
    OnboardingWizardActions actions;
    actions.onTextInput = [&calls](bool on) { calls.textInput.append(on); };
    actions.openTagManager = [&calls] { calls.log.append(QStringLiteral("openTagManager")); };
    actions.onTemplateChosen = [&calls](OnboardingTemplate t) { calls.templates.append(t); };
    actions.setMyTagsEnabled = [&calls](bool on) { calls.myTags.append(on); };
    // Inputs is filled by position, so a new or moved field there changes what these values mean.
    // The actions are moved in last, and the local object must not be used afterwards.
    return std::make_unique<OnboardingWizardModel>(
        OnboardingWizardModel::Inputs{std::nullopt, true, library(), proposal({"TECHNO", "HOUSE"})},
        OnboardingStep::tags, animates, myTagsEnabled, chosen, seeds, std::nullopt, std::move(actions));
}

// Finds an action by its id among the creates and tag renames of all groups. A group's own
// category rename is not searched. The pointer points into the given plan, so use it at once and
// fetch it again after an edit or rebuild. A null result is how the tests check that an action is
// gone.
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

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. Every test, and every row, builds its own
// wizard, so no state passes from one to the next.
class TestOnboardingWizardModel : public QObject
{
    Q_OBJECT

private slots:
    void initialState_data()
    {
        QTest::addColumn<bool>("myTags");
        // The choice travels as an int because -1 is needed for "no template given"; initialState
        // turns it back into an empty optional.
        QTest::addColumn<int>("chosen"); // -1: none given
        QTest::addColumn<QString>("expected");
        QTest::newRow("my tags on") << true << -1 << "recommended";
        QTest::newRow("my tags off") << false << -1 << "noMyTags";
        // My Tags are off here too, so without the given choice the result would be "noMyTags", as
        // in the row above.
        QTest::newRow("given wins") << false << int(OnboardingTemplate::minimal) << "minimal";
    }

    void initialState()
    {
        QFETCH(bool, myTags);
        QFETCH(int, chosen);
        QFETCH(QString, expected);
        Calls calls;
        const auto wizard = makeWizard(
            calls, myTags, chosen < 0 ? std::nullopt : std::optional<OnboardingTemplate>(OnboardingTemplate(chosen)));
        QCOMPARE(wizard->templateName(), expected);
        QCOMPARE(wizard->plan().templateChoice, wizard->chosenTemplate());
        // The first plan is exactly what the planner returns for the same template, library and
        // proposal: without seeds the constructor adds no edits of its own.
        QCOMPARE(wizard->plan(), OnboardingPlanner::plan(wizard->chosenTemplate(), library(), wizard->styleProposal()));
        QCOMPARE(wizard->step(), OnboardingStep::tags);
        QCOMPARE(wizard->myTagsEnabled(), myTags);
        QVERIFY(!wizard->analysisSettled());
        QVERIFY(!wizard->appliedCount() && !wizard->errorText() && wizard->issues().isEmpty());
        QVERIFY(!wizard->focusedAction() && !wizard->editingAction());
        // Building the wizard does not report any text input; the first report comes with the
        // first focus change.
        QVERIFY(calls.textInput.isEmpty());
        // With animates off, the analysis counts as settled from the start; with it on, as checked
        // above, it does not.
        QVERIFY(makeWizard(calls, true, std::nullopt, {}, false)->analysisSettled());
    }

    // Seeds go through the same checks as user edits. Category "9" and tag "gone" do not exist in
    // the library, so one own tag and one rename are left of the two pairs.
    void seeds()
    {
        Calls calls;
        OnboardingWizardModel::Seeds seeds;
        seeds.customTags = {{"2", "Euphoric"}, {"9", "Refused"}};
        // A name no action carries selects nothing; refused seeds are left out.
        seeds.selectedTagNames = {"Nothing Matches"};
        seeds.tagRenames = {{"2t1", "Moody"}, {"gone", "X"}};
        // The custom template is used so that the count at the end holds the seeded actions alone.
        const auto wizard = makeWizard(calls, true, OnboardingTemplate::custom, seeds);
        const OnboardingPlan &plan = wizard->plan();
        QCOMPARE(plan.customActions().size(), 1);
        QCOMPARE(plan.customActions().first().name, QString("Euphoric"));
        QCOMPARE(plan.tagRenameActions().size(), 1);
        QCOMPARE(plan.tagRenameActions().first().name, QString("Moody"));
        // The own tag and the rename of an existing tag both count as selected: 1 + 1 = 2.
        QCOMPARE(plan.selectedCount(), 2);
    }

    // Both categories already hold a tag, so the recommended plan offers its proposals unselected.
    // Of the three seeded names, PEAK is found in category 1 and DARK in category 2, while "nope"
    // matches nothing, which gives a count of 2.
    void seededSelection()
    {
        // Categories with tags of their own get unselected proposals; the seed selects by exact name.
        QList<TagCategory> categories{category("1", "PHASE", 1, {"Club"}), category("2", "CHARACTER", 2, {"X"})};
        OnboardingWizardModel::Seeds seeds;
        seeds.selectedTagNames = {"PEAK", "DARK", "nope"};
        // Default-constructed actions hold empty callbacks, which is enough for a test that looks
        // at the plan alone.
        OnboardingWizardActions none;
        OnboardingWizardModel wizard({std::nullopt, true, categories, {}}, OnboardingStep::welcome, false, true,
                                     OnboardingTemplate::recommended, seeds, true, none);
        QVERIFY(action(wizard.plan(), "create:1:peak")->isSelected);
        QVERIFY(action(wizard.plan(), "create:2:dark")->isSelected);
        QVERIFY(!action(wizard.plan(), "create:1:warmup")->isSelected);
        QCOMPARE(wizard.plan().selectedCount(), 2);
        QCOMPARE(wizard.telemetryConsent(), true);
    }

    // Separates three kinds of change: new inputs clear the issues and the error but keep the
    // applied count, a template change or an edit by a control clears the count as well, and
    // editPlanKeepingOutcome clears nothing.
    void rebuildRule()
    {
        Calls calls;
        const auto wizard = makeWizard(calls);
        wizard->editPlan([](OnboardingPlan &plan) { (void)plan.addCustomTag("2", "Euphoric"); });
        wizard->editPlan([](OnboardingPlan &plan) { (void)plan.renameExistingTag("2t2", "Sunny"); });
        // The outcome is set after the two edits, because editPlan would clear it again.
        wizard->setAppliedCount(3);
        wizard->setIssues({{"create:1:techno", "No."}});
        wizard->setErrorText(QString("Failed"));

        // New inputs rebuild the plan and carry the user's edits, but keep the count.
        QSignalSpy plans(wizard.get(), &OnboardingWizardModel::planChanged);
        // TECHNO and HOUSE are replaced by DISCO, so the techno action disappears together with
        // the issue stored for it. The own tag and the rename are not part of the proposal and are
        // carried into the new plan.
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
        // The category now already has the name the plan wanted to give it, so the rebuilt group
        // has no rename left. This is how the plan looks after a category was renamed outside the
        // wizard.
        renamed[0].name = "STYLE";
        wizard->setCategories(renamed);
        QCOMPARE(wizard->appliedCount(), 3);
        QVERIFY(!wizard->errorText());
        QVERIFY(!wizard->plan().groups.first().rename);
        // Setting equal categories again is not a change and does not rebuild. The spy therefore
        // stays at 2: one signal from the style proposal and one from the first setCategories.
        wizard->setCategories(renamed);
        QCOMPARE(plans.count(), 2);

        // A template change clears the count too.
        wizard->setChosenTemplate(OnboardingTemplate::minimal);
        QCOMPARE(wizard->appliedCount(), std::nullopt);
        QCOMPARE(wizard->plan().templateChoice, OnboardingTemplate::minimal);
        // The own tag survives the template change as it survived the new inputs.
        QCOMPARE(wizard->plan().customActions().size(), 1);

        // Every edit by a control clears the outcome; the end of an inline rename does not.
        wizard->setAppliedCount(2);
        wizard->setErrorText(QString("Failed"));
        // The id of a tag rename is "renameTag:" followed by the tag's id, here the rename to
        // "Sunny" made at the start of the test.
        wizard->editPlanKeepingOutcome([](OnboardingPlan &plan) { plan.setName("X", "renameTag:2t2"); });
        QCOMPARE(wizard->appliedCount(), 2);
        QVERIFY(wizard->errorText());
        wizard->editPlan([](OnboardingPlan &plan) { plan.setGroup("1", false); });
        QCOMPARE(wizard->appliedCount(), std::nullopt);
        QVERIFY(!wizard->errorText());
    }

    // Every real focus change calls onTextInput once, with true for a field and false for none.
    // Traced to the end this gives true, true, true, false, true, false, so six calls.
    void focusRule()
    {
        Calls calls;
        const auto wizard = makeWizard(calls);
        QString id;
        // Goes through the plan directly instead of startTagRename, so that the editing action and
        // the focus can be set one at a time below.
        wizard->editPlan([&id](OnboardingPlan &plan) { id = *plan.beginTagRename("2t1"); });
        // Editing is set before the focus, so the focus arrives at the field being edited. Focus
        // on any other field ends the rename.
        wizard->setEditingAction(id);
        wizard->setFocusedAction(id);
        wizard->setFocusedAction(id); // no change, no call
        QCOMPARE(calls.textInput, QList<bool>({true}));

        // Moving straight to another field reports true again and ends the rename;
        // the rename was left unchanged, so it is pruned.
        wizard->setFocusedAction(OnboardingWizardModel::draftFocusKey("2"));
        // The report is not limited to switches between typing and not typing: field to field is a
        // second true, with no false in between.
        QCOMPARE(calls.textInput, QList<bool>({true, true}));
        QVERIFY(!wizard->editingAction());
        QVERIFY(wizard->plan().tagRenameActions().isEmpty());

        // A changed rename survives leaving all fields.
        wizard->editPlan([&id](OnboardingPlan &plan) { id = *plan.beginTagRename("2t1"); });
        wizard->setEditingAction(id);
        wizard->setFocusedAction(id);
        wizard->editPlanKeepingOutcome([&id](OnboardingPlan &plan) { plan.setName("Darker", id); });
        // An empty string stands for "no field" when the focus is set through this setter, and it
        // reports false.
        wizard->setFocusedActionValue(QString());
        QCOMPARE(calls.textInput, QList<bool>({true, true, true, false}));
        QVERIFY(!wizard->editingAction());
        QCOMPARE(wizard->plan().tagRenameActions().size(), 1);

        // Focus returning to the field being edited keeps the rename going.
        wizard->setEditingAction(id);
        wizard->setFocusedAction(id);
        QCOMPARE(wizard->editingAction(), id);

        // Leaving the view while a field has the focus must report false, or the receiver would go
        // on believing that text is being typed.
        wizard->disappeared();
        QCOMPARE(calls.textInput.last(), false);
        QCOMPARE(calls.textInput.size(), 6);
    }

    // Follows one rename through the methods the chips use: startTagRename sets the editing action
    // and the focus, setActionName changes the text, finishRename ends both and drops the rename
    // if the name is unchanged, and revertTagRename removes a finished one.
    void existingTagRename()
    {
        Calls calls;
        const auto wizard = makeWizard(calls, true, OnboardingTemplate::custom);
        const QString id = OnboardingPlan::tagRenameID("2t1");
        wizard->setAppliedCount(2);
        wizard->startTagRename("2t1");
        QCOMPARE(wizard->editingAction(), id);
        QCOMPARE(wizard->focusedAction(), id);
        // Starting a rename is an edit by a control and clears the count, which is why the count
        // is set again before finishRename is checked.
        QCOMPARE(wizard->appliedCount(), std::nullopt);
        // Existing chips are addressed by category id and position: 0 is Dark (2t1) and 1 is Happy
        // (2t2). The map is a snapshot and has to be fetched again after each change.
        QVariantMap chip = wizard->existingChip("2", 0);
        QVERIFY(chip["editing"].toBool());
        QVERIFY(!chip["changed"].toBool());

        // Return without typing drops the rename and keeps the outcome.
        wizard->setAppliedCount(1);
        wizard->finishRename();
        QCOMPARE(wizard->appliedCount(), 1);
        QVERIFY(!wizard->editingAction() && !wizard->focusedAction());
        QVERIFY(wizard->plan().tagRenameActions().isEmpty());
        QVERIFY(!wizard->existingChip("2", 0)["hasRename"].toBool());

        // Surrounding spaces change nothing either.
        wizard->startTagRename("2t1");
        // The name is compared without its outer spaces, so "  Dark " equals "Dark" and the rename
        // is dropped.
        wizard->setActionName("  Dark ", id);
        wizard->finishRename();
        QVERIFY(wizard->plan().tagRenameActions().isEmpty());

        wizard->startTagRename("2t1");
        wizard->setActionName("Deep", id);
        wizard->finishRename();
        chip = wizard->existingChip("2", 0);
        QVERIFY(chip["changed"].toBool() && chip["hasRename"].toBool() && !chip["editing"].toBool());
        QCOMPARE(chip["label"].toString(), "Deep");
        // Label, help text and accessible name all depend on the pending rename: the label shows
        // the new name and the other two still name the old one.
        QCOMPARE(chip["help"].toString(), "Was “Dark”. Double-click to change");
        QCOMPARE(chip["accessibleName"].toString(), "Deep, renamed from Dark");

        wizard->revertTagRename("2t1");
        chip = wizard->existingChip("2", 0);
        QVERIFY(!chip["hasRename"].toBool());
        QCOMPARE(chip["help"].toString(), "Double-click to rename");
        QCOMPARE(chip["label"].toString(), "Dark");

        // An empty rename shows "(unnamed)"; a tag no group has starts nothing.
        wizard->startTagRename("2t2");
        wizard->setActionName("", OnboardingPlan::tagRenameID("2t2"));
        QCOMPARE(wizard->existingChip("2", 1)["label"].toString(), "(unnamed)");
        wizard->finishRename();
        // The rename before this has ended, so an editing action here could come only from the
        // unknown tag.
        wizard->startTagRename("gone");
        QVERIFY(!wizard->editingAction());
    }

    // Each row gives a name to one action in category 2, which already holds Dark and Happy. The
    // selected column matters only to own tags; the rows for renames leave it true.
    void issueRules_data()
    {
        QTest::addColumn<bool>("tagRename");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("stored");   // an issue from the last confirmation
        QTest::addColumn<QString>("expected"); // empty: none
        // Names are compared without regard to case, and the message uses the spelling of the tag
        // that exists: "happy" is reported as “Happy”.
        QTest::newRow("rename to another tag's name") << true << "happy" << true << ""
                                                      << "“Happy” already exists here.";
        // A tag's own current name is not a duplicate, so a rename still reading "Dark" has no
        // issue.
        QTest::newRow("rename that changes nothing") << true << "Dark" << true << ""
                                                     << "";
        QTest::newRow("unchanged rename with a stored issue") << true << "Dark" << true << "No."
                                                              << "No.";
        QTest::newRow("empty rename") << true << " " << true << ""
                                      << "The name can’t be empty.";
        // A deselected action will not be created, so its duplicate name is not reported. The next
        // row has the same name selected and does get the message.
        QTest::newRow("deselected duplicate") << false << "happy" << false << ""
                                              << "";
        QTest::newRow("selected duplicate") << false << "happy" << true << ""
                                            << "“Happy” already exists here.";
        QTest::newRow("selected, fine") << false << "Warm" << true << ""
                                        << "";
        // An issue from the last confirmation is shown even though the name itself passes the
        // rules.
        QTest::newRow("stored issue wins") << false << "Warm" << true << "Refused."
                                           << "Refused.";
    }
    void issueRules()
    {
        QFETCH(bool, tagRename);
        QFETCH(QString, name);
        QFETCH(bool, selected);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        Calls calls;
        const auto wizard = makeWizard(calls, true, OnboardingTemplate::custom);
        QString id;
        if (tagRename) {
            // The rename is left open on purpose. finishRename would drop the rows where the name
            // is still "Dark", and there would be no action left to check.
            wizard->startTagRename("2t1");
            id = *wizard->editingAction();
        } else {
            // Own tags are added through the draft field, under a harmless name that is accepted,
            // and get the row's name afterwards. They start selected, so the toggle below is
            // needed only for the deselected row.
            wizard->setCustomDraftText("2", "Euphoric");
            wizard->commitCustomTag("2");
            id = wizard->plan().customActions().first().id;
            if (!selected)
                wizard->toggleSelection(id);
        }
        // The name has to be set before the stored issue, since every edit by a control clears the
        // issues.
        wizard->setActionName(name, id);
        if (!stored.isEmpty())
            wizard->setIssues({{id, stored}});
        const OnboardingPlan &plan = wizard->plan();
        // Copies the action, and this local hides the helper function of the same name for the
        // rest of the test.
        const OnboardingAction action = tagRename ? plan.tagRenameActions().first() : plan.customActions().first();
        const std::optional<QString> issue = tagRename ? wizard->tagRenameIssue(action) : wizard->createIssue(action);
        QCOMPARE(issue.value_or(QString()), expected);
        // The chip's red border and the card's issue line follow the rule.
        const QVariantMap chip = tagRename ? wizard->existingChip("2", 0) : wizard->suggestionChip(id);
        QCOMPARE(chip["hasIssue"].toBool(), !expected.isEmpty());
        // The card keeps two lists, one for renames of existing tags and one for tags to be
        // created. With one action in question, the list holds one line or none.
        const QStringList lines = wizard->groupInfo("2")[tagRename ? "existingIssues" : "createIssues"].toStringList();
        QCOMPARE(lines.size(), expected.isEmpty() ? 0 : 1);
    }

    // Rows that clear are edits by a control. Ending a rename and committing a blank draft are the
    // two exceptions, because neither asks for anything new.
    void feedbackReset_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("clears");
        for (const char *edit : {"toggle", "startRename", "setName", "remove", "revert", "startTagRename", "consent",
                                 "categoryCheck", "commitRefused"})
            QTest::newRow(edit) << QString::fromLatin1(edit) << true;
        QTest::newRow("finishRename") << "finishRename" << false;
        QTest::newRow("commit of blanks") << "commitBlank" << false;
    }
    void feedbackReset()
    {
        QFETCH(QString, edit);
        QFETCH(bool, clears);
        Calls calls;
        const auto wizard = makeWizard(calls);
        wizard->setCustomDraftText("2", "Euphoric");
        wizard->commitCustomTag("2");
        const QString own = wizard->plan().customActions().first().id;
        wizard->startTagRename("2t1");
        wizard->setActionName("Deep", OnboardingPlan::tagRenameID("2t1"));
        // The outcome is set up last, since every step of the preparation above would clear it. At
        // this point a changed rename of 2t1 is still open, which the finishRename row then ends.
        wizard->setAppliedCount(4);
        wizard->setErrorText(QString("Failed"));
        wizard->setIssues({{own, "No."}});
        if (edit == "toggle")
            wizard->toggleSelection(own);
        else if (edit == "startRename")
            wizard->startRename(own);
        else if (edit == "setName")
            wizard->setActionName("Other", own);
        else if (edit == "remove")
            wizard->removeOwnTag(own, false);
        else if (edit == "revert")
            wizard->revertTagRename("2t1");
        else if (edit == "startTagRename")
            wizard->startTagRename("2t2");
        else if (edit == "consent")
            wizard->setCategoryConsent("1", false);
        else if (edit == "categoryCheck")
            wizard->toggleCategoryRename(wizard->plan().groups.first().rename->id);
        else if (edit == "commitRefused") {
            // "happy" is refused as a duplicate of Happy. The attempt still clears the outcome,
            // and the text stays in the field, unlike an accepted tag, which empties it.
            wizard->setCustomDraftText("2", "happy");
            wizard->commitCustomTag("2");
            QCOMPARE(wizard->customDraft("2"), "happy");
        } else if (edit == "commitBlank") {
            wizard->setCustomDraftText("2", "   ");
            wizard->commitCustomTag("2");
        } else
            wizard->finishRename();
        // Count, error and issues are cleared together or kept together.
        QCOMPARE(wizard->appliedCount().has_value(), !clears);
        QCOMPARE(wizard->errorText().has_value(), !clears);
        QCOMPARE(wizard->issues().isEmpty(), clears);
    }

    // Follows the focus while own tags are added, renamed and removed. The second argument of
    // removeOwnTag decides whether the focus is cleared as well.
    void chipFocus()
    {
        Calls calls;
        const auto wizard = makeWizard(calls, true, OnboardingTemplate::custom);
        wizard->setCustomDraftText("2", "Euphoric");
        wizard->commitCustomTag("2");
        const QString own = wizard->plan().customActions().first().id;
        // Adding keeps the focus in the field for the next tag.
        QCOMPARE(wizard->focusedAction(), OnboardingWizardModel::draftFocusKey("2"));
        QCOMPARE(wizard->customDraft("2"), "");

        // The remove entry of the menu leaves the focus; the button clears it.
        wizard->setCustomDraftText("2", "Warm");
        wizard->commitCustomTag("2");
        const QString second = wizard->plan().customActions().last().id;
        wizard->removeOwnTag(second, false);
        QCOMPARE(wizard->focusedAction(), OnboardingWizardModel::draftFocusKey("2"));
        wizard->startRename(own);
        QCOMPARE(wizard->editingAction(), own);
        QVERIFY(wizard->suggestionChip(own)["editing"].toBool());
        // The tag is removed in the middle of its own rename, so the editing action has to go too,
        // or it would name an action that no longer exists.
        wizard->removeOwnTag(own, true);
        QVERIFY(!wizard->focusedAction() && !wizard->editingAction());
        QVERIFY(wizard->plan().customActions().isEmpty());
        // Only own tags can be removed.
        const int before = int(wizard->plan().actions().size());
        wizard->removeOwnTag(OnboardingPlan::tagRenameID("2t1"), true);
        QCOMPARE(int(wizard->plan().actions().size()), before);
    }

    // The message for a draft text follows what committing it would do: nothing for blanks, an
    // error for a duplicate or an unknown category, and no error where a deselected suggestion
    // would be selected instead.
    void customTagMessages()
    {
        Calls calls;
        const auto wizard = makeWizard(calls);
        QCOMPARE(wizard->customTagMessage("2", "   "), std::nullopt);
        QCOMPARE(wizard->customTagMessage("2", "dark"), QString("“Dark” already exists here."));
        QCOMPARE(wizard->customTagMessage("9", "X"), QString("This category doesn’t exist (anymore)."));
        // A switched-off suggestion of that name: no message, and adding selects it.
        const OnboardingPlan::Group &genre = wizard->plan().groups.first();
        QVERIFY(!genre.creates.isEmpty());
        // A copy, because the edits below change the plan that holds the original, while id and
        // name are needed until the end.
        const OnboardingAction suggestion = genre.creates.first();
        wizard->toggleSelection(suggestion.id);
        // Lower case shows that a typed name finds its suggestion regardless of case.
        const QString typed = suggestion.name.toLower();
        QCOMPARE(wizard->customTagMessage("1", typed), std::nullopt);
        wizard->setCustomDraftText("1", typed);
        QVERIFY(wizard->groupInfo("1")["draftMessage"].toString().isEmpty());
        // Committing selects the existing suggestion instead of adding an own tag next to it, so
        // customActions stays empty.
        wizard->commitCustomTag("1");
        QVERIFY(wizard->suggestionChip(suggestion.id)["selected"].toBool());
        QVERIFY(wizard->plan().customActions().isEmpty());
        // Now selected, the same name is a duplicate.
        wizard->setCustomDraftText("1", typed);
        QVERIFY(!wizard->groupInfo("1")["draftMessage"].toString().isEmpty());
        QVERIFY(!wizard->groupInfo("1")["draftEmpty"].toBool());
    }

    // Checks the values behind one card per category. The number before the slash is the
    // category's existing tags plus the selected ones to be created.
    void groupCards()
    {
        Calls calls;
        const auto wizard = makeWizard(calls);
        QCOMPARE(wizard->groupIDs(), (QStringList{"1", "2", "3"}));
        // Genre: renamed behind consent, with suggestions.
        QVariantMap genre = wizard->groupInfo("1");
        QVERIFY(genre["hasRename"].toBool());
        const int suggestions = int(genre["createIDs"].toStringList().size());
        QVERIFY(suggestions > 0);
        QCOMPARE(genre["suggestionsTitle"].toString(), "Suggestions");
        // Kept for comparison: switching the consent off gives "0/50", and switching it on again
        // must bring back exactly this text, so the selection is restored.
        const QString count = genre["count"].toString();
        // Switching the consent off deselects the suggestions and drops the count.
        wizard->setCategoryConsent("1", false);
        genre = wizard->groupInfo("1");
        QCOMPARE(genre["count"].toString(), "0/50");
        QCOMPARE(genre["title"].toString(), "GENRE");
        QVERIFY(count != genre["count"].toString());
        wizard->setCategoryConsent("1", true);
        QCOMPARE(wizard->groupInfo("1")["count"].toString(), count);

        // Moods: existing tags, no role, no suggestions.
        QVariantMap moods = wizard->groupInfo("2");
        QCOMPARE(moods["existingCount"].toInt(), 2);
        QCOMPARE(moods["count"].toString(), "2/50");
        QCOMPARE(moods["note"].toString(), "stays unchanged");
        // A rename of an existing tag takes the note away, an own tag titles the section.
        wizard->startTagRename("2t1");
        wizard->setActionName("Deep", OnboardingPlan::tagRenameID("2t1"));
        wizard->finishRename();
        // The note holds only as long as nothing in the category changes, and a rename is a change
        // although the count stays the same.
        QCOMPARE(wizard->groupInfo("2")["note"].toString(), "");
        wizard->setCustomDraftText("2", "Euphoric");
        wizard->commitCustomTag("2");
        moods = wizard->groupInfo("2");
        QCOMPARE(moods["suggestionsTitle"].toString(), "Your Tags");
        // Two existing tags and one own tag make 3. The rename of Dark to Deep does not add to the
        // count.
        QCOMPARE(moods["count"].toString(), "3/50");
        QCOMPARE(moods["ownTagAccessibleName"].toString(), "Custom Tag in Moods");
        // An unknown category gives an empty map instead of an error.
        QVERIFY(wizard->groupInfo("9").isEmpty());
    }

    // chooseTemplate works in two ways. With several cards it picks one, and picking the selected
    // card again does nothing. With a single card it is a switch, and the second call goes back to
    // recommended.
    void templateChooser()
    {
        // Several cards: the selected one stays, no new plan.
        Calls calls;
        const auto wizard = makeWizard(calls);
        QCOMPARE(wizard->templateCards().size(), 4);
        QSignalSpy plans(wizard.get(), &OnboardingWizardModel::planChanged);
        wizard->chooseTemplate("recommended");
        QCOMPARE(plans.count(), 0);
        QCOMPARE(wizard->templateCards().first().toMap()["mark"].toString(), "largecircle.fill.circle");
        wizard->setAppliedCount(3);
        wizard->chooseTemplate("custom");
        QCOMPARE(wizard->chosenTemplate(), OnboardingTemplate::custom);
        QCOMPARE(wizard->appliedCount(), std::nullopt);
        QVERIFY(wizard->showsTagManagerHint());

        // One card (an established scheme) is a switch.
        OnboardingWizardActions none;
        // One category that already holds a tag is enough to make the scheme established and to
        // leave a single card, noMyTags.
        OnboardingWizardModel established({std::nullopt, true, {category("1", "Styles", 1, {"Techno"})}, {}},
                                          OnboardingStep::tags, false, true, std::nullopt, {}, std::nullopt, none);
        QCOMPARE(established.templateCards().size(), 1);
        // The card starts unmarked because the model picked recommended, for which there is no
        // card here.
        QCOMPARE(established.templateCards().first().toMap()["mark"].toString(), "circle");
        established.chooseTemplate("noMyTags");
        QCOMPARE(established.chosenTemplate(), OnboardingTemplate::noMyTags);
        QCOMPARE(established.templateCards().first().toMap()["mark"].toString(), "checkmark.circle.fill");
        QVERIFY(established.showsWithoutMyTagsPanel() && !established.showsPlan());
        established.chooseTemplate("noMyTags");
        QCOMPARE(established.chosenTemplate(), OnboardingTemplate::recommended);
        // The hint appeared for the same template in the first wizard. In an established scheme it
        // stays hidden.
        established.setChosenTemplate(OnboardingTemplate::custom);
        QVERIFY(!established.showsTagManagerHint());
    }

    // Covers the sections around the plan. With empty categories the style note and the unplaced
    // line can appear; once categories hold tags, the gap summary takes their place.
    void stepSections_data()
    {
        QTest::addColumn<QList<TagCategory>>("categories");
        QTest::addColumn<QStringList>("styles");
        QTest::addColumn<bool>("gapSummary");
        QTest::addColumn<QStringList>("gapLines");
        QTest::addColumn<bool>("styleNote");
        QTest::addColumn<QString>("unplaced");
        const QString closing =
            ". rekordbox has exactly four, and Tavrin doesn’t create new ones or rename ones in use.";
        // Two free categories take the first two of the four roles, STYLE and PHASE, so CHARACTER
        // and STATUS are left without a place and are named in the text.
        QTest::newRow("empty library, style proposal")
            << QList<TagCategory>{category("1", "Genre", 1), category("2", "Situation", 2)} << QStringList{"TECHNO"}
            << false << QStringList{} << true << QString("No free category for CHARACTER, STATUS" + closing);
        QTest::newRow("empty library, no proposal")
            << QList<TagCategory>{category("1", "Genre", 1), category("2", "Situation", 2)} << QStringList{} << false
            << QStringList{} << false << QString("No free category for CHARACTER, STATUS" + closing);
        QTest::newRow("established, all covered")
            << QList<TagCategory>{category("1", "STYLE", 1, {"A"}), category("2", "PHASE", 2, {"B"}),
                                  category("3", "CHARACTER", 3, {"C"}), category("4", "STATUS", 4, {"D"})}
            << QStringList{"TECHNO"} << true << QStringList{} << false << QString();
        // All four roles have a category, so nothing is unplaced, but the two without tags are
        // listed as a gap. Two filled categories already make the scheme established, and the
        // style proposal brings no note.
        QTest::newRow("established, two empty")
            << QList<TagCategory>{category("1", "STYLE", 1, {"A"}), category("2", "PHASE", 2, {"B"}),
                                  category("3", "CHARACTER", 3), category("4", "STATUS", 4)}
            << QStringList{"TECHNO"} << true << QStringList{"No tags yet: CHARACTER, STATUS"} << false << QString();
    }
    void stepSections()
    {
        QFETCH(QList<TagCategory>, categories);
        QFETCH(QStringList, styles);
        QFETCH(bool, gapSummary);
        QFETCH(QStringList, gapLines);
        QFETCH(bool, styleNote);
        QFETCH(QString, unplaced);
        OnboardingWizardActions none;
        OnboardingWizardModel wizard({std::nullopt, true, categories, proposal(styles)}, OnboardingStep::tags, false,
                                     true, OnboardingTemplate::recommended, {}, std::nullopt, none);
        QCOMPARE(wizard.showsGapSummary(), gapSummary);
        // The lines are compared only where the summary is shown; for the other rows the column
        // has no meaning.
        if (gapSummary)
            QCOMPARE(wizard.gapLines(), gapLines);
        QCOMPARE(wizard.showsStyleNote(), styleNote);
        QCOMPARE(wizard.unplacedText(), unplaced);
    }

    // Compares two ways to the tag manager. handOffToTagManager(true) switches My Tags on first
    // and then opens it, or asks if a selection is waiting. manageTags does not touch My Tags.
    void myTagsOff()
    {
        Calls calls;
        const auto wizard = makeWizard(calls, false, OnboardingTemplate::custom);
        QVERIFY(wizard->showsMyTagsOffNote() && wizard->showsTagManagerHint());
        QVERIFY(!wizard->showsWithoutMyTagsPanel());
        // "Open Tag Manager" with nothing selected: My Tags on, custom reported, opened.
        wizard->startTagRename("2t1");
        wizard->handOffToTagManager(true);
        QCOMPARE(calls.myTags, QList<bool>{true});
        QCOMPARE(calls.templates, QList<OnboardingTemplate>{OnboardingTemplate::custom});
        QCOMPARE(calls.log, QStringList{"openTagManager"});
        QVERIFY(wizard->plan().tagRenameActions().isEmpty());
        QVERIFY(!wizard->showsMyTagsOffNote());

        // With a selection waiting: My Tags on already, then the question.
        Calls other;
        const auto waiting = makeWizard(other, false, OnboardingTemplate::custom);
        waiting->setCustomDraftText("2", "Euphoric");
        waiting->commitCustomTag("2");
        waiting->handOffToTagManager(true);
        QCOMPARE(other.myTags, QList<bool>{true});
        // The own tag is selected and not yet applied, so the model raises the question and leaves
        // the manager closed. My Tags are on by then, whatever the answer will be.
        QVERIFY(waiting->askBeforeTagManager());
        QVERIFY(other.log.isEmpty());
        // Adding the tag had left the focus in the draft field; the hand-off clears it before the
        // question is shown.
        QVERIFY(!waiting->focusedAction());

        // The plan section's button leaves My Tags as they are.
        Calls third;
        const auto plain = makeWizard(third, false, OnboardingTemplate::custom);
        plain->manageTags();
        QVERIFY(third.myTags.isEmpty());
        QCOMPARE(third.log, QStringList{"openTagManager"});
    }

    // The view writes these properties as plain numbers and strings, so the setters have to ignore
    // values that match no step or template.
    void viewProperties()
    {
        Calls calls;
        const auto wizard = makeWizard(calls);
        QSignalSpy steps(wizard.get(), &OnboardingWizardModel::stepChanged);
        // Neither 6 nor 0 is a step, so no signal is sent. The step 5 that follows is accepted as
        // practices.
        wizard->setProperty("step", 6);
        wizard->setProperty("step", 0);
        QCOMPARE(steps.count(), 0);
        wizard->setProperty("step", 5);
        QCOMPARE(wizard->step(), OnboardingStep::practices);
        // Template names are matched with their exact case: "Minimal" is ignored, and the choice
        // stays recommended.
        wizard->setProperty("templateName", "Minimal");
        QCOMPARE(wizard->chosenTemplate(), OnboardingTemplate::recommended);
        wizard->setProperty("templateName", "custom");
        QCOMPARE(wizard->chosenTemplate(), OnboardingTemplate::custom);
        // An optional without a value reaches the view as an invalid variant, which keeps "not
        // set" apart from 0 or false.
        QVERIFY(!wizard->property("appliedCount").isValid());
        QVERIFY(!wizard->property("telemetryConsent").isValid());
    }
};

// Runs the tests with a core application, without the GUI. The class is declared in a source file,
// so the generated moc code has to be included after it.
QTEST_GUILESS_MAIN(TestOnboardingWizardModel)
#include "tst_onboardingwizardmodel.moc"
