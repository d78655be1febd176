// Plan edits while the user works on the tags step.
#include "OnboardingFixtures.h"
#include "onboarding/OnboardingPlanner.h"

#include <QTest>

using namespace onboardingtest;
using Kind = TagLibraryRules::ValidationError::Kind;
using Result = OnboardingPlan::Result;

namespace {

// Wrapping the error as std::unexpected gives the expectation the same type as the plan's answer,
// so one QCOMPARE covers both success or failure and the kind of error.
Result refused(Kind kind)
{
    return std::unexpected(TagLibraryRules::ValidationError::of(kind));
}

// The name is the one already taken, in its own spelling and not as typed: adding "dark" next to
// "Dark" is reported as a duplicate of "Dark".
Result duplicate(const QString &name)
{
    return std::unexpected(TagLibraryRules::ValidationError::duplicate(name));
}

// Keeps the order of the actions, which several tests compare.
QStringList ids(const QList<OnboardingAction> &actions)
{
    QStringList list;
    for (const auto &action : actions)
        list.append(action.id);
    return list;
}

// Genre (empty, STYLE), Moods "Dark"/"Happy" (no slot), Situation "Club" (PHASE, default-named, tagged).
OnboardingPlan minimalPlan()
{
    // The fixture numbers the tags within their category, so Dark is 2t1, Happy is 2t2 and Club is
    // 3t1. The tests below address them by these ids.
    return OnboardingPlanner::plan(OnboardingTemplate::minimal,
                                   {category("1", "Genre", 1), category("2", "Moods", 2, {"Dark", "Happy"}),
                                    category("3", "Situation", 3, {"Club"})},
                                   styles({"TECHNO"}));
}

// Looks through each group's category rename, its creations and its tag renames. The pointer leads
// into the plan itself, so it must not be kept across a change to the plan. An unknown id gives
// nullptr, and tests that dereference the result at once rely on the id being there.
const OnboardingAction *find(const OnboardingPlan &plan, const QString &id)
{
    for (const auto &group : plan.groups) {
        if (group.rename && group.rename->id == id)
            return &*group.rename;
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

// Each slot starts from a plan of its own, so edits made in one test can't leak into another.
class TestOnboardingPlan : public QObject
{
    Q_OBJECT

private slots:
    void actionsOrderAndSelection()
    {
        OnboardingPlan plan = minimalPlan();
        // Category renames come first, then creations group by group. Tag renames go in between,
        // which is why the one added below turns up at index 2.
        QCOMPARE(ids(plan.actions()), QStringList({"rename:1", "rename:3", "create:1:techno", "create:3:warmup",
                                                   "create:3:driving", "create:3:peak", "create:3:closing"}));
        // Situation is tagged: its rename and creations wait for consent.
        QCOMPARE(plan.selectedCount(), 2);

        QCOMPARE(plan.renameExistingTag("2t1", "Darker"), Result("Darker"));
        QCOMPARE(ids(plan.actions()).at(2), QString("renameTag:2t1"));
        QCOMPARE(plan.selectedCount(), 3);
        // Typing the old name back: still held while editing, but not listed or counted.
        plan.setName("Dark ", "renameTag:2t1");
        // "Dark " equals the library's name once trimmed. The action survives so that the text
        // field keeps its entry, but actions() and selectedCount() leave it out until pruning
        // removes it for good.
        QCOMPARE(plan.tagRenameActions().size(), 1);
        QVERIFY(!ids(plan.actions()).contains("renameTag:2t1"));
        QCOMPARE(plan.selectedCount(), 2);
        plan.pruneUnchangedTagRenames();
        QVERIFY(plan.tagRenameActions().isEmpty());
    }

    void tagRenamesStaySelected()
    {
        OnboardingPlan plan = minimalPlan();
        const auto id = plan.beginTagRename("2t2");
        QCOMPARE(id, QString("renameTag:2t2"));
        // Starting the same rename twice returns the first id and adds no second action.
        QCOMPARE(plan.beginTagRename("2t2"), id);
        QCOMPARE(plan.tagRenameActions().size(), 1);
        QCOMPARE(plan.beginTagRename("nope"), std::nullopt);

        // A tag rename can't be deselected, neither through update() nor through takeSelection().
        // The way to drop it is discardTagRename(), used further down.
        plan.update(*id, [](OnboardingAction &a) { a.isSelected = false; });
        QVERIFY(find(plan, *id)->isSelected);
        // This is a copy, so the plan stays untouched until takeSelection() is given it.
        OnboardingAction off = *find(plan, *id);
        off.isSelected = false;
        plan.takeSelection(off, *id);
        QVERIFY(find(plan, *id)->isSelected);
        plan.update("create:1:techno", [](OnboardingAction &a) { a.isSelected = false; });
        QVERIFY(!find(plan, "create:1:techno")->isSelected);

        plan.discardTagRename("2t2");
        QVERIFY(plan.tagRenameActions().isEmpty());
        // Edits addressed to an unknown id must change nothing at all, so the whole plan is
        // compared and not just one action.
        const OnboardingPlan before = plan;
        plan.update("nope", [](OnboardingAction &a) { a.name = "X"; });
        plan.setName("X", "nope");
        QCOMPARE(plan, before);
    }

    // Switching a group off clears its rename and the planner's proposals but leaves the user's
    // own tag selected. Switching one on also selects actions that were waiting for consent.
    void setGroupKeepsCustomTags()
    {
        OnboardingPlan plan = minimalPlan();
        const Result custom = plan.addCustomTag("1", "My Own");
        QVERIFY(custom);
        plan.setGroup("1", false);
        QVERIFY(!find(plan, "rename:1")->isSelected);
        QVERIFY(!find(plan, "create:1:techno")->isSelected);
        QVERIFY(find(plan, *custom)->isSelected);
        plan.setGroup("3", true);
        QVERIFY(find(plan, "rename:3")->isSelected && find(plan, "create:3:peak")->isSelected);
    }

    void customTags()
    {
        OnboardingPlan plan = minimalPlan();
        // A custom id is made of the category and a serial number that runs through the whole
        // plan, not through one category. The second tag is therefore custom:2:2 although it is
        // the first in category 2.
        QCOMPARE(plan.addCustomTag("1", "Acid"), Result("custom:1:1"));
        QCOMPARE(plan.addCustomTag("2", " Euphoric "), Result("custom:2:2"));
        plan.removeCustom("custom:1:1");
        plan.removeCustom("create:1:techno"); // planner proposals are never removed this way
        QVERIFY(find(plan, "create:1:techno"));
        // Removing custom:1:1 doesn't give its number back. The next tag gets 3, so an id held
        // from before can't come to mean another tag.
        QCOMPARE(plan.addCustomTag("1", "Acid"), Result("custom:1:3"));
        QCOMPARE(find(plan, "custom:2:2")->name, QString("Euphoric"));
        QVERIFY(!find(plan, "custom:2:2")->requiresConsent && find(plan, "custom:2:2")->isCustom);

        // A deselected proposal of the same name is selected instead.
        plan.update("create:3:peak", [](OnboardingAction &a) { a.isSelected = false; });
        const int serial = plan.customSerial;
        // Adding a name that matches a deselected proposal returns that proposal's id and uses up
        // no serial number. validateCustomTag() answers differently and reports such a name as a
        // duplicate.
        QCOMPARE(plan.addCustomTag("3", "peak"), Result("create:3:peak"));
        QVERIFY(find(plan, "create:3:peak")->isSelected);
        QCOMPARE(plan.customSerial, serial);

        // The refused additions that follow must leave the plan as it was, serial number included.
        const OnboardingPlan before = plan;
        QCOMPARE(plan.addCustomTag("2", "dark"), duplicate("Dark"));
        QCOMPARE(plan.validateCustomTag("3", "closing"), duplicate("CLOSING")); // unselected proposals count too
        QCOMPARE(plan.addCustomTag("1", "  "), refused(Kind::emptyName));
        QCOMPARE(plan.addCustomTag("9", "X"), refused(Kind::unknownCategory));
        QCOMPARE(plan, before);

        // After a rename in the plan the new name counts for custom tags instead of the old one.
        QCOMPARE(plan.renameExistingTag("2t1", "Moody"), Result("Moody"));
        QCOMPARE(plan.validateCustomTag("2", "dark"), Result("dark"));
        QCOMPARE(plan.validateCustomTag("2", "MOODY"), duplicate("Moody"));
        // ...and besides the old one for tag renames.
        QCOMPARE(plan.validateTagRename("2t2", "dark"), duplicate("Dark"));
        QCOMPARE(plan.validateTagRename("2t2", "moody"), duplicate("Moody"));
        // Names only clash within one category. The TECHNO proposal belongs to category 1, so a
        // tag in category 2 may take the name.
        QCOMPARE(plan.validateTagRename("2t2", "techno"), Result("techno"));
        QCOMPARE(plan.validateTagRename("3t1", "Warmup"), duplicate("WARMUP"));
        QCOMPARE(plan.validateTagRename("gone", "X"), refused(Kind::unknownTarget));
    }

    void customTagLimit()
    {
        OnboardingPlan plan = OnboardingPlanner::plan(OnboardingTemplate::minimal,
                                                      {category("1", "Phase", 1, numbered("T", 49))}, styles({}));
        // One creation fits, then the limit; it stays selectable by the user.
        plan.update("create:1:warmup", [](OnboardingAction &a) { a.isSelected = true; });
        QCOMPARE(plan.addCustomTag("1", "Mine"), refused(Kind::limitReached));
        plan.update("create:1:warmup", [](OnboardingAction &a) { a.isSelected = false; });
        QCOMPARE(plan.addCustomTag("1", "Mine"), Result("custom:1:1"));
        QCOMPARE(plan.addCustomTag("1", "More"), refused(Kind::limitReached));
    }

    void renameExistingTag()
    {
        OnboardingPlan plan = minimalPlan();
        // Spaces at the ends don't count as a change, and the refused attempt leaves no action
        // behind.
        QCOMPARE(plan.renameExistingTag("2t1", " Dark "), refused(Kind::unchanged));
        QVERIFY(plan.tagRenameActions().isEmpty());
        // A change of case alone is a real rename, and the tag doesn't clash with its own old
        // name.
        QCOMPARE(plan.renameExistingTag("2t1", "DARK"), Result("DARK"));
        // A refused name stays for the wizard to show next to it.
        QCOMPARE(plan.renameExistingTag("2t1", "happy"), duplicate("Happy"));
        QCOMPARE(find(plan, "renameTag:2t1")->name, QString("happy"));
        // The refused name has replaced "DARK" in the plan, so the effective list shows it next to
        // the sibling it clashes with.
        QCOMPARE(plan.groups.at(1).effectiveExistingTags(), QList<QString>({"happy", "Happy"}));
        QCOMPARE(plan.renameExistingTag("missing", "X"), refused(Kind::unknownTarget));
    }

    void carryingIntoRebuiltPlan()
    {
        OnboardingPlan previous = minimalPlan();
        // Edits of each sort are made first: two tag renames, custom tags in three categories, one
        // of them deselected, and a changed category rename.
        QVERIFY(previous.renameExistingTag("2t1", "Darker"));
        QVERIFY(previous.renameExistingTag("2t2", "Sunny"));
        QVERIFY(previous.addCustomTag("1", "Acid"));
        const auto deselected = previous.addCustomTag("2", "Spare");
        previous.update(*deselected, [](OnboardingAction &a) { a.isSelected = false; });
        QVERIFY(previous.addCustomTag("3", "Sunrise"));
        previous.update("rename:1", [](OnboardingAction &a) { a.name = "MY STYLE"; });

        // Meanwhile Happy was renamed in the library and Situation filled up to 50 tags.
        const QList<TagCategory> changed{category("1", "Genre", 1), category("2", "Moods", 2, {"Dark", "Joyful"}),
                                         category("3", "Situation", 3, numbered("S", 50))};
        const OnboardingPlan fresh =
            OnboardingPlanner::plan(OnboardingTemplate::recommended, changed, styles({"TECHNO"}));
        // The receiver is the new plan and the old one is just read, so the template and the
        // planner's proposals come from the new plan.
        const OnboardingPlan carried = fresh.carryingCustomTags(previous);

        // 2t1 is still called Dark, so its rename carries over. 2t2 was Happy when its rename was
        // entered and is Joyful now, so that rename is dropped.
        QCOMPARE(ids(carried.tagRenameActions()), QStringList({"renameTag:2t1"}));
        QCOMPARE(find(carried, "renameTag:2t1")->name, QString("Darker"));
        // Both keep their ids, and Spare stays deselected. Sunrise is lost because its category
        // already holds 50 tags.
        QCOMPARE(ids(carried.customActions()), QStringList({"custom:1:1", "custom:2:2"}));
        QVERIFY(!find(carried, "custom:2:2")->isSelected);
        // The edited name "MY STYLE" belonged to a planner proposal, and those aren't carried
        // over.
        QCOMPARE(find(carried, "rename:1")->name, QString("STYLE"));
        QCOMPARE(carried.templateChoice, OnboardingTemplate::recommended);
    }
};

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestOnboardingPlan)
#include "tst_onboardingplan.moc"
