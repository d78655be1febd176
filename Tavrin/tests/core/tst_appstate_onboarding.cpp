// The setup assistant's tag steps through the main model on a demo library
// loaded by the real bridge: a plan made on the library as it will be, edited
// as a user would, resolved and queued as one Change List batch.
#include "AppDefaults.h"
#include "AppState.h"
#include "edits/MyTagLibraryEdits.h"
#include "deck/LibraryLookups.h"
#include "apply/ApplyCoordinator.h"
#include "AppViewState.h"
#include "AppSettings.h"
#include "SnapshotStore.h"
#include "AppStateTestSupport.h"
#include "JournalStore.h"
#include "mytag/CreateTagValue.h"
#include "onboarding/HeuristicStyleTagProposer.h"
#include "onboarding/OnboardingPlanner.h"
#include "onboarding/StyleTagProposing.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The path comes from the build as a macro, and init() passes it to the settings as the bridge's
// folder.
const QString binDir = QStringLiteral(TAVRIN_BIN_DIR);

using appstatetest::databasePath;
using Steps = QList<OnboardingPlanner::Step>;

// A file that cannot be opened reads as empty, so a journal that was never created and one without
// content look the same to the tests.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The newline after the last entry leaves an empty piece when splitting: "a\nb\n" gives three
// pieces but two entries, so blank ones are skipped. A line that is not valid JSON still counts,
// as an empty object.
QList<QJsonObject> journalLines(const QString &dataFolder)
{
    QList<QJsonObject> lines;
    for (const QByteArray &line : readAll(dataFolder + QStringLiteral("/journal.jsonl")).split('\n')) {
        if (!line.trimmed().isEmpty())
            lines.append(QJsonDocument::fromJson(line).object());
    }
    return lines;
}

// Returns a pointer into the caller's list, or nullptr if no name matches. The list must outlive
// the pointer and stay unchanged, so callers pass a named local, never a temporary.
const TagCategory *named(const QList<TagCategory> &categories, const QString &name)
{
    for (const TagCategory &category : categories) {
        if (category.name == name)
            return &category;
    }
    return nullptr;
}

} // namespace

class TestAppStateOnboarding : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Declared before m_state on purpose: members are destroyed in reverse order, and the state's
    // dependencies are built from a raw pointer to these defaults.
    std::unique_ptr<AppDefaults> m_defaults;
    std::unique_ptr<AppState> m_state;

    QString dataFolder() const { return m_folder.filePath(QStringLiteral("data")); }

    // Starts from an empty data folder, so no journal or snapshot of an earlier test is seen. The
    // .conf path lies beside that folder and is not removed with it. The caller owns the defaults
    // and must keep them alive longer than the returned state.
    std::unique_ptr<AppState> makeState(const QString &data, std::unique_ptr<AppDefaults> &defaults)
    {
        QDir(data).removeRecursively();
        QDir().mkpath(data);
        defaults = std::make_unique<AppDefaults>(data + QStringLiteral(".conf"));
        return std::make_unique<AppState>(appstatetest::demoDependencies(defaults.get(), data));
    }

private slots:
    // The demo library is made once and shared by the tests; init() gives each of them a fresh
    // state on top of it.
    void initTestCase() { QVERIFY(appstatetest::makeDemoLibrary()); }

    void init()
    {
        m_state = makeState(dataFolder(), m_defaults);
        // The database path and bridge folder must be set before startAndLoad(), since the bridge
        // reads the library during that load.
        m_state->settings()->setDbPath(databasePath());
        m_state->settings()->setBridgeDir(binDir);
        m_state->settings()->setWriteFileTags(false);
        QVERIFY(testhome::startAndLoad(*m_state));
        QVERIFY(m_state->hasWorkingCopy());
    }

    // The state has to go here, before the next init(): makeState() replaces m_defaults first,
    // which would otherwise pull the defaults from under a living state.
    void cleanup() { m_state.reset(); }

    void styleTagProposalPerWorkingCopy()
    {
        const auto snapshot = m_state->snapshotStore()->snapshot();
        const StyleTagProposal first = m_state->styleTagProposal();
        QVERIFY(!first.styles.isEmpty());
        QCOMPARE(first, HeuristicStyleTagProposer().propose(HeuristicStyleTagProposer::histogram(snapshot->tracks)));
        // Off the main thread, the same proposal.
        QCOMPARE(AsyncStyleTagProposer().proposeStyles(HeuristicStyleTagProposer::histogram(snapshot->tracks)).result(),
                 first);
        // Asked again for the same working copy: the cached value, not a new computation.
        QCOMPARE(m_state->styleTagProposal().styles.constData(), first.styles.constData());

        // The same library under another generatedAt is computed afresh.
        const QString path = dataFolder() + QStringLiteral("/snapshot.json");
        QJsonObject json = QJsonDocument::fromJson(readAll(path)).object();
        // Only the stamp changes and the tracks stay the same, so the second proposal must be
        // equal in content yet held in another buffer.
        json.insert(QStringLiteral("generatedAt"), QStringLiteral("2020-01-01T00:00:00Z"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(json).toJson(QJsonDocument::Compact));
        // Closing flushes the data, so the load below reads the whole file.
        file.close();
        // The spy is set up before load(), otherwise a signal sent early would be missed and the
        // wait would run out.
        QSignalSpy loaded(m_state->snapshotStore(), &SnapshotStore::loadFinished);
        m_state->snapshotStore()->load();
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, 60000);
        QCOMPARE(m_state->snapshotStore()->snapshot()->generatedAt, QStringLiteral("2020-01-01T00:00:00Z"));
        const StyleTagProposal second = m_state->styleTagProposal();
        QCOMPARE(second, first);
        // The first proposal is still alive, so its buffer cannot have been reused and a different
        // address really means a new computation.
        QVERIFY(second.styles.constData() != first.styles.constData());

        // Without a working copy: the empty proposal.
        QTemporaryDir other;
        // Declared ahead of the state so that it is destroyed after it, the same rule as for the
        // members.
        std::unique_ptr<AppDefaults> bareDefaults;
        const auto bare = makeState(other.filePath(QStringLiteral("data")), bareDefaults);
        QCOMPARE(bare->styleTagProposal(), StyleTagProposal::empty());
    }

    void assistantStepsReachTheChangeList()
    {
        // A local copy that later edits do not touch, so the two pointers into it stay valid to
        // the end of the test.
        const QList<TagCategory> before = m_state->lookups()->resolvedTagOverlay().categories;
        const TagCategory *components = named(before, QStringLiteral("Components"));
        const TagCategory *mood = named(before, QStringLiteral("Mood"));
        QVERIFY(components && mood && !components->tags.isEmpty());
        const TagDef firstTag = components->tags.first();
        const StyleTagProposal styles = m_state->styleTagProposal();

        OnboardingPlan plan = OnboardingPlanner::plan(OnboardingTemplate::recommended, before, styles);
        QCOMPARE(plan.situation, OnboardingSituation::defaultNames);
        // Switching the group on is what yields the category rename to CHARACTER, expected as the
        // first step below.
        plan.setGroup(components->id, true);
        QVERIFY(plan.addCustomTag(mood->id, QStringLiteral("Sunrise")));
        QVERIFY(plan.renameExistingTag(firstTag.id, QStringLiteral("Analog ") + firstTag.name));

        const OnboardingPlanner::Resolution resolution = OnboardingPlanner::resolve(plan, before);
        QVERIFY(resolution.issues.isEmpty());
        const Steps &steps = resolution.steps;
        // At least four: the two renames, the custom tag Sunrise and one or more tags from the
        // template or styles. Renames come first and the custom tag last.
        QVERIFY(steps.size() >= 4);
        QCOMPARE(steps.at(0), OnboardingPlanner::Step(OnboardingPlanner::RenameCategory{components->id, "CHARACTER"}));
        QCOMPARE(steps.at(1), OnboardingPlanner::Step(OnboardingPlanner::RenameTag{
                                  firstTag.id, QStringLiteral("Analog ") + firstTag.name}));
        QCOMPARE(steps.last(), OnboardingPlanner::Step(OnboardingPlanner::CreateTag{mood->id, "Sunrise"}));

        // Planning and resolving write nothing; the journal gets its first line from
        // applyOnboardingSteps().
        QVERIFY(journalLines(dataFolder()).isEmpty());
        QCOMPARE(m_state->tagLibraryEdits()->applyOnboardingSteps(steps), std::nullopt);

        // One batch: one line per step, one time stamp, new tags with ids of their own.
        const QList<QJsonObject> lines = journalLines(dataFolder());
        QCOMPARE(lines.size(), steps.size());
        QSet<QString> stamps;
        QSet<QString> newTagIDs;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject &line = lines.at(i);
            stamps.insert(line.value("ts").toString());
            // Categories and tags share the operation renameTag. For a category, the tagID field
            // holds the category's id.
            if (const auto *rename = std::get_if<OnboardingPlanner::RenameCategory>(&steps.at(i))) {
                QCOMPARE(line.value("op").toString(), QString("renameTag"));
                QCOMPARE(line.value("tagID").toString(), rename->categoryID);
                QCOMPARE(line.value("value").toString(), rename->newName);
            } else if (const auto *renameTag = std::get_if<OnboardingPlanner::RenameTag>(&steps.at(i))) {
                QCOMPARE(line.value("op").toString(), QString("renameTag"));
                QCOMPARE(line.value("tagID").toString(), renameTag->tagID);
            } else {
                // std::get throws if the step is neither a rename nor a creation, so a new kind of
                // step cannot slip through unnoticed.
                const auto &create = std::get<OnboardingPlanner::CreateTag>(steps.at(i));
                QCOMPARE(line.value("op").toString(), QString("createTag"));
                // A creation packs the category id and the name into one value, so it is decoded
                // before comparing.
                QCOMPARE(CreateTagValue::decode(line.value("value").toString()),
                         std::optional<CreateTagValue>({create.categoryID, create.name}));
                newTagIDs.insert(line.value("tagID").toString());
            }
        }
        QCOMPARE(stamps.size(), 1);
        // Two steps are renames and the rest creations. With ten steps there must be eight
        // different ids; a repeated one would make the set smaller.
        QCOMPARE(newTagIDs.size(), steps.size() - 2);

        // Planned again on the library as it now will be, the same choices queue nothing twice.
        const QList<TagCategory> after = m_state->lookups()->resolvedTagOverlay().categories;
        QVERIFY(named(after, "CHARACTER"));
        // The earlier custom tag and rename are carried over, but the new names already exist in
        // this overlay, so neither remains as an action.
        OnboardingPlan again =
            OnboardingPlanner::plan(OnboardingTemplate::recommended, after, styles).carryingCustomTags(plan);
        QVERIFY(again.customActions().isEmpty());
        QVERIFY(again.tagRenameActions().isEmpty());
        for (const auto &group : std::as_const(again.groups))
            again.setGroup(group.categoryID, true);
        const OnboardingPlanner::Resolution second = OnboardingPlanner::resolve(again, after);
        QVERIFY(second.issues.isEmpty());
        // Without this check the loop below could pass on an empty list and prove nothing.
        QVERIFY(!second.steps.isEmpty());
        for (const OnboardingPlanner::Step &step : second.steps)
            QVERIFY(!steps.contains(step));

        // While an undo runs nothing is written.
        const QByteArray journal = readAll(dataFolder() + QStringLiteral("/journal.jsonl"));
        m_state->applyCoordinator()->setIsUndoingApply(true);
        QCOMPARE(m_state->tagLibraryEdits()->applyOnboardingSteps(second.steps),
                 std::optional<QString>(QStringLiteral("Undo in progress. Wait a moment.")));
        m_state->applyCoordinator()->setIsUndoingApply(false);
        QCOMPARE(readAll(dataFolder() + QStringLiteral("/journal.jsonl")), journal);
        // An empty list of steps succeeds and leaves the journal untouched.
        QCOMPARE(m_state->tagLibraryEdits()->applyOnboardingSteps({}), std::nullopt);
        QCOMPARE(readAll(dataFolder() + QStringLiteral("/journal.jsonl")), journal);
    }

    void openOnboardingWizardTakesRawValues()
    {
        // 0 and 6 lie outside the accepted steps and must not open the wizard. They are tried
        // first, because once it is open the flag could no longer show that they were ignored.
        m_state->openOnboardingWizard(0);
        m_state->openOnboardingWizard(6);
        QVERIFY(!m_state->viewState()->showOnboardingWizard());
        m_state->openOnboardingWizard(4);
        QVERIFY(m_state->viewState()->showOnboardingWizard());
        QCOMPARE(m_state->viewState()->onboardingInitialStep(), OnboardingStep::tags);
    }
};

// QTEST_MAIN also creates the application object under which the waits above process their events.
QTEST_MAIN(TestAppStateOnboarding)
#include "tst_appstate_onboarding.moc"
