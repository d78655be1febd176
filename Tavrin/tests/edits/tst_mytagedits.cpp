/*
 * Tests creating, renaming and moving tags in the four fixed categories, with each change kept as
 * a journal entry. A call returns a refusal text, or no value when it went through. The fixture
 * records the side effects next to the journal: how often the change callback ran and which usage
 * events were sent. Refused and unchanged requests must leave all three untouched. The last tests
 * cover the onboarding batch, which behaves as a single change, and the usage counts that include
 * pending edits.
 */
#include "MyTagLibraryEdits.h"
#include "EditsTestSupport.h"

#include <QTest>

using namespace editstest;

namespace {

// Adds the tag editor to the shared fixture. It is made in the constructor body because its hooks
// have to be put together first. The hooks capture this and read undoing at each call, so a test
// can switch it at any time.
struct TagFixture : Fixture {
    int changes = 0;
    std::unique_ptr<MyTagLibraryEdits> tags;

    TagFixture()
    {
        EditHooks hooks;
        hooks.isUndoingApply = [this] { return undoing; };
        hooks.recordUsage = [this](TelemetryEvent event, qint64) { usage.append(event); };
        // A fixed clock lets the tests compare whole timestamps.
        hooks.now = [] { return QDateTime(QDate(2026, 3, 1), QTime(18, 4, 5), QTimeZone::utc()); };
        tags = std::make_unique<MyTagLibraryEdits>(*journal, *snapshots, hooks, [this] { ++changes; });
    }
};

// The curly quotes that the messages put around a tag name, written as escapes so they can't be
// mistaken for straight ones.
const QString ldq = QStringLiteral("\u201C");
const QString rdq = QStringLiteral("\u201D");

} // namespace

class MyTagEditsTest : public QObject
{
    Q_OBJECT

private slots:
    // An empty refusal stands for a request that is accepted but changes nothing, as in the last
    // two rows.
    void refusals_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("refusal");

        // Names are compared without regard to case, and the message quotes the existing tag in
        // its own spelling, not the one typed.
        QTest::newRow("create duplicate") << "create"
                                          << "1"
                                          << "Warm Up" << 0 << ldq + "warm up" + rdq + " already exists here.";
        // Category 4 is already full with 50 tags.
        QTest::newRow("create at the limit") << "create"
                                             << "4"
                                             << "New" << 0 << "rekordbox allows at most 50 tags per category.";
        // The control character between the spaces is dropped as well, so nothing remains of the
        // name.
        QTest::newRow("create blank") << "create"
                                      << "1"
                                      << " \u0007 " << 0 << QStringLiteral("The name can\u2019t be empty.");
        QTest::newRow("create in unknown category")
            << "create"
            << "9"
            << "New" << 0 << QStringLiteral("This category doesn\u2019t exist (anymore).");
        QTest::newRow("rename unknown") << "rename"
                                        << "999"
                                        << "X" << 0 << QStringLiteral("This tag doesn\u2019t exist (anymore).");
        QTest::newRow("rename to a sibling") << "rename"
                                             << "101"
                                             << "PEAK" << 0 << ldq + "Peak" + rdq + " already exists here.";
        // Positions start at 1, so 0 is out of range, as is 4, just past the last tag of the
        // category.
        QTest::newRow("move to 0") << "move"
                                   << "101"
                                   << "" << 0 << QStringLiteral("This position doesn\u2019t exist in the category.");
        QTest::newRow("move past the end")
            << "move"
            << "101"
            << "" << 4 << QStringLiteral("This position doesn\u2019t exist in the category.");
        QTest::newRow("move a category") << "move"
                                         << "1"
                                         << "" << 1 << "Categories can only be renamed. rekordbox has exactly four.";
        // A tag doesn't clash with itself: sending its own name is no duplicate and writes
        // nothing.
        QTest::newRow("rename unchanged") << "rename"
                                          << "101"
                                          << "warm up" << 0 << "";
        QTest::newRow("move unchanged") << "move"
                                        << "102"
                                        << "" << 2 << "";
    }

    // No row in the table may write, so the checks at the end are the same for refused and
    // unchanged requests.
    void refusals()
    {
        QFETCH(QString, action);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(int, position);
        QFETCH(QString, refusal);

        TagFixture f;
        std::optional<QString> result;
        if (action == u"create")
            result = f.tags->createTag(id, name);
        else if (action == u"rename")
            result = f.tags->renameTag(id, name);
        else
            result = f.tags->moveTag(id, position);
        QCOMPARE(result.value_or(QString()), refusal);
        QVERIFY(f.lines().isEmpty());
        QCOMPARE(f.changes, 0);
        QVERIFY(f.usage.isEmpty());
    }

    // Each successful edit adds one entry and runs the callback once, giving three of both.
    void editsWrittenAsEntries()
    {
        TagFixture f;
        QCOMPARE(f.tags->createTag("3", "  Sunrise "), std::nullopt); // 49 tags: one more fits
        // The id "1" is a category. Categories are renamed through the same call as tags, and the
        // id ends up in tagID in the same way.
        QCOMPARE(f.tags->renameTag("1", "Mood"), std::nullopt);
        QCOMPARE(f.tags->moveTag("103", 1), std::nullopt);
        QCOMPARE(f.changes, 3);
        // The move is missing from the list because moving a tag isn't counted as usage.
        QCOMPARE(f.usage, (QList<TelemetryEvent>{TelemetryEvent::tagCreate, TelemetryEvent::tagRename}));

        const QList<JournalEntry> entries = f.journal->entries();
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].op, JournalOp::createTag);
        // A new tag exists nowhere else yet, so its entry has to hold both category and trimmed
        // name. The new id is in tagID.
        QCOMPARE(entries[0].value, QStringLiteral(R"({"categoryID":"3","name":"Sunrise"})"));
        QVERIFY(TagCategoryOverlay::isCanonicalTagID(*entries[0].tagID));
        // Tag edits belong to no track and come from the computer, so the track id is empty and
        // there is no client op id.
        for (const JournalEntry &e : entries) {
            QCOMPARE(e.origin, QStringLiteral("mac"));
            QCOMPARE(e.clientOpID, std::nullopt);
            QVERIFY(e.trackID.isEmpty());
            QCOMPARE(e.ts, QStringLiteral("2026-03-01T18:04:05Z"));
        }
        QCOMPARE(entries[1].tagID, QStringLiteral("1"));
        QCOMPARE(entries[1].value, QStringLiteral("Mood"));
        QCOMPARE(entries[2].tagID, QStringLiteral("103"));
        // For a move the value is the new position as text, again counted from 1.
        QCOMPARE(entries[2].value, QStringLiteral("1"));
    }

    // Two reasons why nothing can be saved, each with its own message. Single edits and the
    // onboarding batch must answer alike.
    void refusedWhileUndoingOrUnwritable()
    {
        TagFixture f;
        f.undoing = true;
        QCOMPARE(f.tags->createTag("1", "New"), QStringLiteral("Undo in progress. Wait a moment."));
        QCOMPARE(f.tags->applyOnboardingSteps({OnboardingPlanner::CreateTag{"1", "A"}}),
                 QStringLiteral("Undo in progress. Wait a moment."));
        // Validation comes first.
        QCOMPARE(f.tags->createTag("1", " "), QStringLiteral("The name can\u2019t be empty."));
        f.undoing = false;

        // Appending and rewriting are both made to fail, so the result doesn't depend on which one
        // a call uses.
        f.ops->failRewrites = true;
        f.ops->failAppends = true;
        QCOMPARE(f.tags->renameTag("101", "Opening"),
                 QStringLiteral("Couldn't save the change (Change List isn't writable)."));
        QCOMPARE(f.tags->applyOnboardingSteps({OnboardingPlanner::CreateTag{"1", "A"}}),
                 QStringLiteral("Couldn't save the change (Change List isn't writable)."));
        QVERIFY(f.lines().isEmpty());
        // The callback must run only after a successful save, or listeners would reload for
        // nothing.
        QCOMPARE(f.changes, 0);
        QVERIFY(f.usage.isEmpty());
    }

    // A batch runs the callback once for all its steps. The empty batch before it succeeds without
    // running it, which is why the count is 1 and not 2.
    void onboardingBatch()
    {
        TagFixture f;
        QCOMPARE(f.tags->applyOnboardingSteps({}), std::nullopt);
        QCOMPARE(f.tags->applyOnboardingSteps({OnboardingPlanner::RenameCategory{"2", "Parts"},
                                               OnboardingPlanner::CreateTag{"2", "Drums"},
                                               OnboardingPlanner::CreateTag{"2", "Bass"}}),
                 std::nullopt);
        QCOMPARE(f.changes, 1);
        const QList<JournalEntry> entries = f.journal->entries();
        QCOMPARE(entries.size(), 3);
        // Renaming a category in a batch gives the same kind of entry as renaming a tag.
        QCOMPARE(entries[0].op, JournalOp::renameTag);
        // Tags created in the same batch still need different ids.
        QVERIFY(entries[1].tagID != entries[2].tagID);
        for (const JournalEntry &e : entries)
            QCOMPARE(e.ts, entries[0].ts);
        // Unlike single edits, onboarding steps send no usage events.
        QVERIFY(f.usage.isEmpty());
    }

    // Counts follow pending edits, not just the library: tag 101 starts with one track and has two
    // once the unapplied addTag for T2 is in the journal.
    void usageCounts()
    {
        TagFixture f;
        QCOMPARE(f.tags->tagUsageCounts().value("101"), 1);
        const Track t = *f.edits->effectiveTrack("T2");
        QVERIFY(f.edits->appendEdit(JournalOp::addTag, "T2", "101", "", t).isAppended());
        QCOMPARE(f.tags->tagUsageCounts().value("101"), 2);

        // With an empty library the count is 0. The editor is built without hooks or callback
        // here, so counting must work without them.
        Fixture empty(Snapshot{});
        MyTagLibraryEdits none(*empty.journal, *empty.snapshots);
        QVERIFY(none.tagUsageCounts().value("101") == 0);
    }
};

QTEST_GUILESS_MAIN(MyTagEditsTest)
#include "tst_mytagedits.moc"
