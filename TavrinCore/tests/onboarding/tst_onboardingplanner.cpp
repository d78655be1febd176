/*
 * Tests the planner in its two stages. plan() sorts the categories, gives template slots to those
 * that are free and proposes renames and creations; resolve() then checks the chosen actions
 * against a library and splits them into steps to carry out and issues to show. The smaller rules
 * these stages lean on, such as default names, gaps and the work a tags step amounts to, have
 * tests of their own. Most tests are tables, with small builders for the actions and errors they
 * expect. Actions are resolved in sequence, so the order within a row is part of what it checks.
 */
#include "OnboardingFixtures.h"
#include "onboarding/OnboardingPlanner.h"

#include <QTest>

using namespace OnboardingPlanner;
using namespace onboardingtest;
using Kind = TagLibraryRules::ValidationError::Kind;
using Categories = QList<TagCategory>;
using Steps = QList<Step>;
using Issues = QList<Issue>;
using Actions = QList<OnboardingAction>;
// The tables below use these types as columns, and QtTest identifies column types through
// QMetaType. The aliases also keep the list types short in QFETCH().
Q_DECLARE_METATYPE(Categories)
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(Issues)
Q_DECLARE_METATYPE(Actions)
Q_DECLARE_METATYPE(OnboardingSituation)
Q_DECLARE_METATYPE(OnboardingTemplate)
Q_DECLARE_METATYPE(TagStepWork)

namespace {

// Builds a selected action with its other two flags off. The old name is left empty by the resolve
// rows, which shows that resolve() takes the current name from the library and not from the
// action.
OnboardingAction renameCategoryAction(const QString &categoryID, const QString &name, const QString &from = {})
{
    return {QStringLiteral("rename:") + categoryID,
            OnboardingAction::Kind::renameCategory(categoryID, from),
            name,
            true,
            false,
            false};
}

// The default id uses the lower-cased name, so "Techno" in category 1 becomes create:1:techno. Two
// creations that differ only in case would share that id, so a test that needs both passes its own
// id for one of them.
OnboardingAction createAction(const QString &categoryID, const QString &name, const QString &id = {})
{
    return {id.isEmpty() ? QStringLiteral("create:") + categoryID + QLatin1Char(':') + name.toLower() : id,
            OnboardingAction::Kind::createTag(categoryID),
            name,
            true,
            false,
            false};
}

// Category and old name stay empty. Resolving such an action works from the tag id alone.
OnboardingAction renameTagAction(const QString &tagID, const QString &name)
{
    return {QStringLiteral("renameTag:") + tagID,
            OnboardingAction::Kind::renameTag({}, tagID, {}),
            name,
            true,
            false,
            false};
}

// The issue carries the name exactly as the action has it, untrimmed, so a blank name is expected
// back as the blank that was typed.
Issue issue(const OnboardingAction &action, TagLibraryRules::ValidationError error)
{
    return {action.id, action.name, error};
}

TagLibraryRules::ValidationError error(Kind kind)
{
    return TagLibraryRules::ValidationError::of(kind);
}

// One entry per group in the plan's order, with "-" for a group that got no slot, so a whole
// assignment can be compared as one list.
QStringList slotsOf(const OnboardingPlan &plan)
{
    QStringList list;
    for (const auto &group : plan.groups)
        list.append(group.slotName.value_or(QStringLiteral("-")));
    return list;
}

QStringList createNames(const OnboardingPlan::Group &group)
{
    QStringList names;
    for (const auto &action : group.creates)
        names.append(action.name);
    return names;
}

} // namespace

// Several slots share their name with a planner function and hide it inside the class, so calls to
// those functions are written with their namespace.
class TestOnboardingPlanner : public QObject
{
    Q_OBJECT

private slots:
    void records()
    {
        // Raw values are matched with case, so "Recommended" is not a template.
        QCOMPARE(onboardingTemplateFromRawValue("Recommended"), std::nullopt);
        QCOMPARE(onboardingTemplateFromRawValue("noMyTags"), OnboardingTemplate::noMyTags);
        QCOMPARE(onboardingSituationFromRawValue("defaultNames"), OnboardingSituation::defaultNames);
        QCOMPARE(onboardingSituationFromRawValue("DefaultNames"), std::nullopt);
        QVERIFY(templateSlots(OnboardingTemplate::custom).isEmpty());
        QVERIFY(templateSlots(OnboardingTemplate::noMyTags).isEmpty());
        QVERIFY(!usesMyTags(OnboardingTemplate::noMyTags) && usesMyTags(OnboardingTemplate::custom));
        // The minimal template is the first two slots of the recommended one. A slot inserted at
        // the front of that list would change both.
        QCOMPARE(templateSlots(OnboardingTemplate::minimal), templateSlots(OnboardingTemplate::recommended).mid(0, 2));
        // STYLE comes first and brings no tags of its own; its creations come from the style
        // proposal given to plan().
        QVERIFY(templateSlots(OnboardingTemplate::recommended).first().tags.isEmpty());

        // Surrounding spaces don't make a rename, but a different case does: " Warmup " is
        // unchanged and "WARMUP" is not.
        OnboardingAction rename = renameTagAction("t1", " Warmup ");
        rename.kind.from = "Warmup";
        QVERIFY(rename.isUnchangedTagRename());
        rename.name = "WARMUP";
        QVERIFY(!rename.isUnchangedTagRename());
        OnboardingAction other = rename;
        other.isSelected = false;
        QVERIFY(other != rename);
        // Selection is part of both equality and hash, so toggling an action is noticed by
        // whatever compares or hashes it.
        QVERIFY(qHash(other) != qHash(rename));

        QVERIFY(Gaps{}.isEmpty());
        QVERIFY(!(Gaps{{}, {}, {"STATUS"}}.isEmpty()));
    }

    // The order of the questions matters: first whether the template uses My Tags, then whether
    // anything is still to be confirmed, and last whether My Tags has to be switched back on.
    void tagStepWork_data()
    {
        QTest::addColumn<OnboardingTemplate>("chosen");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<TagStepWork>("work");
        using T = OnboardingTemplate;
        // The five selected actions are ignored, because a template without My Tags just asks for
        // the feature to be off. If it is off already, nothing is left to do.
        QTest::newRow("none template, on") << T::noMyTags << 5 << true << false << TagStepWork::disableMyTags();
        QTest::newRow("none template, off") << T::noMyTags << 5 << false << true << TagStepWork::none();
        QTest::newRow("nothing selected, on") << T::recommended << 0 << true << false << TagStepWork::none();
        QTest::newRow("nothing selected, off") << T::recommended << 0 << false << false << TagStepWork::enableMyTags();
        QTest::newRow("applied, on") << T::minimal << 3 << true << true << TagStepWork::none();
        // Changes already applied must not be confirmed a second time, so what remains is
        // switching My Tags on.
        QTest::newRow("applied, off") << T::custom << 3 << false << true << TagStepWork::enableMyTags();
        // My Tags is off here as well, but confirming covers that: tagStepWorkAfterwards() expects
        // it to be enabled after a confirmation.
        QTest::newRow("selection") << T::custom << 3 << false << false << TagStepWork::confirmTags(3);
    }

    void tagStepWork()
    {
        QFETCH(OnboardingTemplate, chosen);
        QFETCH(int, selected);
        QFETCH(bool, enabled);
        QFETCH(bool, applied);
        QFETCH(TagStepWork, work);
        QCOMPARE(OnboardingPlanner::tagStepWork(chosen, selected, enabled, applied), work);
        // Checked on every row, so switching My Tags on or off is never taken for work that writes
        // the journal.
        QCOMPARE(work.writesJournal(), work.kase == TagStepWork::Case::confirmTags);
    }

    void tagStepWorkAfterwards()
    {
        QCOMPARE(TagStepWork::confirmTags(2).myTagsEnabledAfterwards(), true);
        QCOMPARE(TagStepWork::enableMyTags().myTagsEnabledAfterwards(), true);
        QCOMPARE(TagStepWork::disableMyTags().myTagsEnabledAfterwards(), false);
        // Without any work the setting stays as it is, which an empty optional expresses and false
        // would not.
        QCOMPARE(TagStepWork::none().myTagsEnabledAfterwards(), std::nullopt);
    }

    void situation_data()
    {
        QTest::addColumn<Categories>("categories");
        QTest::addColumn<OnboardingSituation>("expected");
        QTest::newRow("none") << Categories{} << OnboardingSituation::noCategories;
        // The names are default ones, but having no tag anywhere is decided first.
        QTest::newRow("all empty, default names") << freshLibrary() << OnboardingSituation::noTags;
        QTest::newRow("tagged plus empty default")
            << Categories{category("1", "Moods", 1, {"Dark"}), category("2", "Situation", 2)}
            << OnboardingSituation::defaultNames;
        // The German default name is recognised too, in any case, and having tags doesn't stop it
        // from counting as a default name.
        QTest::newRow("tagged default") << Categories{category("1", "Moods", 1, {"Dark"}),
                                                      category("2", "komponenten", 2, {"Vocal"})}
                                        << OnboardingSituation::defaultNames;
        // An empty category is no obstacle as long as another one has tags and the names are the
        // user's own.
        QTest::newRow("own names") << Categories{category("1", "Moods", 1, {"Dark"}), category("2", "Energy", 2)}
                                   << OnboardingSituation::established;
    }

    void situation()
    {
        QFETCH(Categories, categories);
        QFETCH(OnboardingSituation, expected);
        QCOMPARE(OnboardingPlanner::situation(categories), expected);
    }

    void gaps()
    {
        // The blank category is given first but has seq 4, so the result has to list it after
        // Phase with seq 3.
        const Categories categories{category("9", "  ", 4), category("1", "style", 1, {"House"}),
                                    category("2", "Ohne Titel", 2, {"X"}), category("3", "Phase", 3)};
        const Gaps found = OnboardingPlanner::gaps(categories);
        QCOMPARE(found.emptyCategories, QList<QString>({"Phase", "(unnamed)"}));
        // The blank name isn't counted as a default name; it only shows up, as "(unnamed)", among
        // the empty categories.
        QCOMPARE(found.defaultNamed, QList<QString>({"Ohne Titel"}));
        // "style" and "Phase" cover their roles regardless of case, which leaves the other two.
        QCOMPARE(found.missingRoles, QList<QString>({"CHARACTER", "STATUS"}));
        QVERIFY(OnboardingPlanner::hasDefaultName(category("x", "(Untitled)", 1)));
        // Punctuation at the end doesn't keep a name from being recognised as a default.
        QVERIFY(OnboardingPlanner::hasDefaultName(category("x", "Unbenannt!", 1)));
        QVERIFY(!OnboardingPlanner::hasDefaultName(category("x", "Moods", 1)));
    }

    // slotNames follows the sorted categories, with "-" for those left alone. unplaced lists the
    // template's slots that found no category, in template order.
    void slotAssignment_data()
    {
        QTest::addColumn<OnboardingTemplate>("chosen");
        QTest::addColumn<Categories>("categories");
        QTest::addColumn<QStringList>("slotNames");
        QTest::addColumn<QStringList>("unplaced");
        using T = OnboardingTemplate;
        QTest::newRow("no categories") << T::recommended << Categories{} << QStringList{}
                                       << QStringList{"STYLE", "PHASE", "CHARACTER", "STATUS"};
        // Genre, Components and Situation each have a slot that suits them, so CHARACTER goes to
        // the second category and PHASE to the third. The untitled one takes what is left, STATUS.
        QTest::newRow("default roles, then fill")
            << T::recommended << freshLibrary() << QStringList{"STYLE", "CHARACTER", "PHASE", "STATUS"}
            << QStringList{};
        // Genre would normally take STYLE, but the second category already has that name and a
        // match by name goes first. Genre is then filled with PHASE.
        QTest::newRow("by name first") << T::minimal << Categories{category("1", "Genre", 1), category("2", "style", 2)}
                                       << QStringList{"PHASE", "STYLE"} << QStringList{};
        // "Style " doesn't match by name, yet it is empty and so free, and gets STYLE in the
        // filling pass. Moods has tags and a name of its own, so PHASE finds no place.
        QTest::newRow("trailing space is no name match")
            << T::minimal << Categories{category("1", "Style ", 1), category("2", "Moods", 2, {"Dark"})}
            << QStringList{"STYLE", "-"} << QStringList{"PHASE"};
        QTest::newRow("own tagged name takes nothing")
            << T::recommended << Categories{category("1", "Moods", 1, {"Dark"})} << QStringList{"-"}
            << QStringList{"STYLE", "PHASE", "CHARACTER", "STATUS"};
        // Having a tag doesn't protect a category that still has its default name. Situation takes
        // PHASE, its usual role, although STYLE comes first in the template and is left over.
        QTest::newRow("tagged default-named is free")
            << T::minimal << Categories{category("1", "Situation", 1, {"Club"}), category("2", "Moods", 2, {"X"})}
            << QStringList{"PHASE", "-"} << QStringList{"STYLE"};
        // Sorted by seq and then id the order is c, a, b. The first two get the two slots and b
        // goes without, although it was given first.
        QTest::newRow("order by seq then id")
            << T::minimal << Categories{category("b", "x", 1), category("a", "y", 1), category("c", "z", 0)}
            << QStringList{"STYLE", "PHASE", "-"} << QStringList{};
        // A template without slots still yields one group per category, and nothing is reported as
        // unplaced.
        QTest::newRow("custom") << T::custom << freshLibrary() << QStringList{"-", "-", "-", "-"} << QStringList{};
        QTest::newRow("noMyTags") << T::noMyTags << freshLibrary() << QStringList{"-", "-", "-", "-"} << QStringList{};
    }

    void slotAssignment()
    {
        QFETCH(OnboardingTemplate, chosen);
        QFETCH(Categories, categories);
        QFETCH(QStringList, slotNames);
        QFETCH(QStringList, unplaced);
        const OnboardingPlan built = OnboardingPlanner::plan(chosen, categories, styles({"TECHNO"}));
        QCOMPARE(slotsOf(built), slotNames);
        QCOMPARE(built.unplacedSlots, unplaced);
        QCOMPARE(built.templateChoice, chosen);
        // The numbering of custom tags starts afresh with each plan that is built.
        QCOMPARE(built.customSerial, 0);
    }

    // In an untouched library everything is preselected and nothing needs consent, since no name
    // or tag of the user's is at stake.
    void freshLibraryPlan()
    {
        const OnboardingPlan built =
            OnboardingPlanner::plan(OnboardingTemplate::recommended, freshLibrary(), styles({"TECHNO", "HOUSE"}));
        QCOMPARE(built.situation, OnboardingSituation::noTags);
        QCOMPARE(built.groups.size(), 4);
        for (const auto &group : built.groups) {
            QVERIFY(group.rename);
            QVERIFY(group.rename->isSelected && !group.rename->requiresConsent);
            // Dereferencing the slot name relies on all four slots having been placed in the four
            // empty categories.
            QCOMPARE(group.rename->name, *group.slotName);
            for (const auto &create : group.creates)
                QVERIFY(create.isSelected && !create.requiresConsent && !create.isCustom);
        }
        const auto &style = built.groups.at(0);
        QCOMPARE(style.rename->id, QString("rename:1"));
        QCOMPARE(style.rename->kind, OnboardingAction::Kind::renameCategory("1", "Genre"));
        QCOMPARE(createNames(style), QStringList({"TECHNO", "HOUSE"}));
        QCOMPARE(style.creates.first().id, QString("create:1:techno"));
        QCOMPARE(createNames(built.groups.at(2)), QStringList({"WARMUP", "DRIVING", "PEAK", "CLOSING"}));
        QVERIFY(built.groups.at(0).hasDefaultName);
        QVERIFY(built.tagRenameActions().isEmpty());
        // 22 actions: four category renames, then the creations group by group, with two styles in
        // the first group and four PHASE tags in the third.
        QCOMPARE(built.actions().size(), 4 + 2 + 7 + 4 + 5);
    }

    void creations()
    {
        // PHASE with tags of its own: kept name, unselected proposals needing consent.
        const Categories tagged{category("1", "PHASE", 1, {"Warmup", "Peak"})};
        const OnboardingPlan phase = OnboardingPlanner::plan(OnboardingTemplate::minimal, tagged, styles({"X"}));
        const auto &group = phase.groups.first();
        QVERIFY(!group.rename);
        QCOMPARE(createNames(group), QStringList({"DRIVING", "CLOSING"}));
        QVERIFY(!group.creates.first().isSelected && group.creates.first().requiresConsent);
        // The list shows the template's spelling, not the library's "Warmup" and "Peak".
        QCOMPARE(group.alreadyPresent, QList<QString>({"WARMUP", "PEAK"}));

        // An empty category named after its slot: no rename, preselected.
        const OnboardingPlan style =
            OnboardingPlanner::plan(OnboardingTemplate::minimal, {category("1", "style", 1)}, styles({"A"}));
        // A name that differs from the slot only in case is left as the user wrote it.
        QVERIFY(!style.groups.first().rename);
        QVERIFY(style.groups.first().creates.first().isSelected);

        // An empty category that is not default-named: rename and creations wait for consent.
        const OnboardingPlan spaced =
            OnboardingPlanner::plan(OnboardingTemplate::minimal, {category("1", "Style ", 1)}, styles({"A"}));
        QVERIFY(spaced.groups.first().rename && !spaced.groups.first().rename->isSelected);
        QVERIFY(spaced.groups.first().rename->requiresConsent);
        QVERIFY(!spaced.groups.first().creates.first().isSelected);
        // The creations are not preselected, but unlike those for a tagged category they aren't
        // marked as needing consent. That mark sits on the rename alone.
        QVERIFY(!spaced.groups.first().creates.first().requiresConsent);

        // 48 tags: two fit, two are dropped.
        const OnboardingPlan full = OnboardingPlanner::plan(OnboardingTemplate::minimal,
                                                            {category("1", "Phase", 1, numbered("T", 48))}, styles({}));
        // 48 existing tags plus two make 50, the limit. The template's order decides which
        // proposals fit, and the rest are kept in droppedForLimit so they can be shown.
        QCOMPARE(createNames(full.groups.first()), QStringList({"WARMUP", "DRIVING"}));
        QCOMPARE(full.groups.first().droppedForLimit, QList<QString>({"PEAK", "CLOSING"}));

        // Style names repeating one another or cleaning to nothing; STYLE on a tagged category proposes nothing.
        const OnboardingPlan repeats = OnboardingPlanner::plan(
            OnboardingTemplate::minimal, {category("1", "Genre", 1), category("2", "STYLE", 2, {"Techno"})},
            styles({"TECH"}));
        // The second category is already called STYLE and claims that slot by name, so Genre ends
        // up with PHASE.
        QCOMPARE(repeats.groups.at(0).slotName, QString("PHASE"));
        QCOMPARE(repeats.groups.at(1).slotName, QString("STYLE"));
        QVERIFY(repeats.groups.at(1).creates.isEmpty());
        // The name made of a space and a control character is empty once cleaned and vanishes
        // without a trace. "tech " and "Tech" are recorded as repeats of the first entry, while
        // "TECH " appears in neither list.
        const OnboardingPlan stylesOnly =
            OnboardingPlanner::plan(OnboardingTemplate::minimal, {category("1", "Genre", 1)},
                                    styles({"TECH", " \x07", "tech ", "Tech", "TECH "}));
        QCOMPARE(createNames(stylesOnly.groups.first()), QStringList({"TECH"}));
        QCOMPARE(stylesOnly.groups.first().alreadyPresent, QList<QString>({"tech ", "Tech"}));

        // No style proposal: STYLE has no fixed tags.
        const OnboardingPlan noStyles =
            OnboardingPlanner::plan(OnboardingTemplate::minimal, {category("1", "Genre", 1)}, styles({}));
        QVERIFY(noStyles.groups.first().creates.isEmpty());
    }

    // A proposal that equals an existing tag once case, accents, spaces and
    // punctuation are folded is that tag, not a new one.
    void foldedDuplicates_data()
    {
        // Rows with existing tags are tested against the PHASE proposals, and rows without any
        // against the style names.
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("styleNames");
        QTest::addColumn<QStringList>("created");
        QTest::addColumn<QStringList>("alreadyPresent");
        // A category named after its slot with tags of its own.
        QTest::newRow("spaces and case") << QStringList{"Warm Up", "Peak Time"} << QStringList{}
                                         << QStringList{"DRIVING", "PEAK", "CLOSING"} << QStringList{"WARMUP"};
        QTest::newRow("punctuation and accents") << QStringList{"warm-up", "Clósing!"} << QStringList{}
                                                 << QStringList{"DRIVING", "PEAK"} << QStringList{"WARMUP", "CLOSING"};
        // Names without a letter or number are told apart whole.
        QTest::newRow("symbols only") << QStringList{"!!", "Driving"} << QStringList{}
                                      << QStringList{"WARMUP", "PEAK", "CLOSING"} << QStringList{"DRIVING"};
        // An empty category: style names that repeat one another are proposed once.
        QTest::newRow("style repeats") << QStringList{} << QStringList{"Deep House", "DEEP-HOUSE", "deephouse", "??"}
                                       << QStringList{"Deep House", "??"} << QStringList{"DEEP-HOUSE", "deephouse"};
    }

    // Ties planning to resolving: what the planner proposes must also pass the stricter moment
    // when it is carried out.
    void foldedDuplicates()
    {
        QFETCH(QStringList, existing);
        QFETCH(QStringList, styleNames);
        QFETCH(QStringList, created);
        QFETCH(QStringList, alreadyPresent);
        // The empty list picks the category name as well, Genre leading to the STYLE slot and
        // PHASE matching by name.
        const bool forStyle = existing.isEmpty();
        const Categories categories{category("1", forStyle ? "Genre" : "PHASE", 1, existing)};
        const OnboardingPlan built =
            OnboardingPlanner::plan(OnboardingTemplate::minimal, categories, styles(styleNames));
        const auto &group = built.groups.first();
        QCOMPARE(group.slotName, QString(forStyle ? "STYLE" : "PHASE"));
        QCOMPARE(createNames(group), created);
        QCOMPARE(QStringList(group.alreadyPresent), alreadyPresent);
        // Every proposal, once chosen, goes through without a refusal.
        Actions chosen = built.actions();
        // Proposals for a tagged category start out deselected, and resolve() skips those. Without
        // this loop the final check would pass without testing anything.
        for (OnboardingAction &action : chosen)
            action.isSelected = true;
        QVERIFY(OnboardingPlanner::resolve(chosen, categories).issues.isEmpty());
    }

    // Steps and issues are both expected in the order of the actions. An action that fails yields
    // an issue and doesn't stop the ones after it.
    void resolve_data()
    {
        QTest::addColumn<Categories>("categories");
        QTest::addColumn<Actions>("actions");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<Issues>("issues");
        // Categories 1 and 3 share the name Genre on purpose; one is empty and the other has a
        // tag.
        const Categories library{category("1", "Genre", 1), category("2", "Moods", 2, {"Dark", "Happy"}),
                                 category("3", "Genre", 3, {"House"}), category("4", "Situation", 4)};

        QTest::newRow("nothing selected") << library << Actions{} << Steps{} << Issues{};
        auto unselected = createAction("1", "A");
        unselected.isSelected = false;
        QTest::newRow("unselected skipped") << library << Actions{unselected} << Steps{} << Issues{};
        // Renames that change nothing yield neither a step nor an issue, and " Dark " counts as
        // unchanged because names are trimmed first.
        QTest::newRow("unchanged rename dropped")
            << library << Actions{renameCategoryAction("1", "Genre"), renameTagAction("2t1", " Dark ")} << Steps{}
            << Issues{};
        // Steps carry the trimmed name, STYLE without its spaces. Changing Dark to DARK is a step
        // of its own and no duplicate.
        QTest::newRow("rename and creations")
            << library
            << Actions{renameCategoryAction("1", " STYLE "), renameTagAction("2t1", "DARK"),
                       createAction("1", "Techno")}
            << Steps{RenameCategory{"1", "STYLE"}, RenameTag{"2t1", "DARK"}, CreateTag{"1", "Techno"}} << Issues{};
        // It needs its own id because the default one would be create:1:techno for both, and the
        // issue could then not be told to belong to the second.
        const auto second = createAction("1", "techno", "custom:1:1");
        QTest::newRow("second creation is a duplicate")
            << library << Actions{createAction("1", "Techno"), second} << Steps{CreateTag{"1", "Techno"}}
            << Issues{issue(second, TagLibraryRules::ValidationError::duplicate("Techno"))};
        // No category is called STYLE in the library itself. The clash arises from the step before
        // it, and is found although the case differs.
        const auto clash = renameCategoryAction("4", "style");
        QTest::newRow("second category rename is a duplicate")
            << library << Actions{renameCategoryAction("1", "STYLE"), clash} << Steps{RenameCategory{"1", "STYLE"}}
            << Issues{issue(clash, TagLibraryRules::ValidationError::duplicate("STYLE"))};
        // Moods has tags under a name of the user's own, so it can't be renamed. Category 3 has a
        // tag too, but Genre is a default name and the rename goes through.
        const auto inUse = renameCategoryAction("2", "PHASE");
        QTest::newRow("tagged own name in use")
            << library << Actions{inUse, renameCategoryAction("3", "STATUS")} << Steps{RenameCategory{"3", "STATUS"}}
            << Issues{issue(inUse, error(Kind::categoryInUse))};
        const auto gone = createAction("9", "X");
        const auto goneCategory = renameCategoryAction("9", "X");
        const auto goneTag = renameTagAction("nope", "X");
        const auto blank = createAction("1", " ");
        // A missing category and a missing tag give different errors, and the blank name is
        // refused although its category exists.
        QTest::newRow("unknown ids and empty name")
            << library << Actions{goneCategory, goneTag, gone, blank} << Steps{}
            << Issues{issue(goneCategory, error(Kind::unknownCategory)), issue(goneTag, error(Kind::unknownTarget)),
                      issue(gone, error(Kind::unknownCategory)), issue(blank, error(Kind::emptyName))};
        // The error names the sibling in its library spelling, "Happy".
        const auto tagClash = renameTagAction("2t1", "happy");
        QTest::newRow("tag rename onto a sibling")
            << library << Actions{tagClash} << Steps{}
            << Issues{issue(tagClash, TagLibraryRules::ValidationError::duplicate("Happy"))};
        // A tag renamed first frees its old name for a creation.
        QTest::newRow("later actions see earlier steps")
            << library << Actions{renameTagAction("2t1", "Darker"), createAction("2", "Dark")}
            << Steps{RenameTag{"2t1", "Darker"}, CreateTag{"2", "Dark"}} << Issues{};

        // 49 tags plus the first creation make 50, so the second is refused even though the
        // library alone would still have room for it.
        const Categories nearlyFull{category("1", "Phase", 1, numbered("T", 49))};
        const auto over = createAction("1", "B");
        QTest::newRow("limit") << nearlyFull << Actions{createAction("1", "A"), over} << Steps{CreateTag{"1", "A"}}
                               << Issues{issue(over, error(Kind::limitReached))};
    }

    void resolve()
    {
        QFETCH(Categories, categories);
        QFETCH(Actions, actions);
        QFETCH(Steps, steps);
        QFETCH(Issues, issues);
        const Resolution resolution = OnboardingPlanner::resolve(actions, categories);
        QCOMPARE(resolution.steps, steps);
        QCOMPARE(resolution.issues, issues);
        // Resolving again from the same input has to give the same answer, so callers may repeat
        // it freely.
        QCOMPARE(OnboardingPlanner::resolve(actions, categories), resolution);
    }

    void resolvePlan()
    {
        // The plan's own order: renames, tag renames, creations.
        OnboardingPlan built =
            OnboardingPlanner::plan(OnboardingTemplate::minimal, freshLibrary().mid(0, 2), styles({"TECHNO"}));
        // The plan was built from the first two categories but is resolved against all four. The
        // extra ones don't matter, as actions refer to categories by id.
        const Resolution resolution = OnboardingPlanner::resolve(built, freshLibrary());
        QCOMPARE(resolution.issues, Issues{});
        // The outer parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(resolution.steps, (Steps{RenameCategory{"1", "STYLE"}, RenameCategory{"2", "PHASE"},
                                          CreateTag{"1", "TECHNO"}, CreateTag{"2", "WARMUP"}, CreateTag{"2", "DRIVING"},
                                          CreateTag{"2", "PEAK"}, CreateTag{"2", "CLOSING"}}));
    }
};

// No application object is created, so the planner has to work without one.
QTEST_APPLESS_MAIN(TestOnboardingPlanner)
#include "tst_onboardingplanner.moc"
