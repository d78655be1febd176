/*
 * Checks how journal entries that create, rename, move and delete tags are laid over a list of tag
 * categories. Each table row lists short steps, entryOf() turns them into journal entries, and
 * apply() works through them in order on one Resolved that carries categories, aliases and deleted
 * ids forward. The same entries then go through resolve() and replay(), which must reach the same
 * categories. Results are compared as compact strings made by layout() and text().
 */
#include "mytag/CreateTagValue.h"
#include "mytag/TagCategoryOverlay.h"

#include <QTest>

using namespace TagCategoryOverlay;

namespace {

// The parts of a journal entry that matter to a row. The optional tagID lets a row tell a missing
// id from an empty one.
struct Step {
    JournalOp op;
    std::optional<QString> tagID;
    QString value;
};

using Steps = QList<Step>;

// The id belongs to the new tag; category and name travel together, encoded in the value.
Step newTag(const QString &id, const QString &categoryID, const QString &name)
{
    return {JournalOp::createTag, id, CreateTagValue::encodedJSON(categoryID, name)};
}
Step renameTo(const QString &id, const QString &name)
{
    return {JournalOp::renameTag, id, name};
}
// Position is text, as in the journal, and counts from 1.
Step moveTo(const QString &id, const QString &position)
{
    return {JournalOp::moveTag, id, position};
}
Step deleteTag(const QString &id)
{
    return {JournalOp::deleteTag, id, {}};
}

// Every entry needs its own id, because replay() reports skipped steps and previous values by
// entry id. The timestamps are all equal, so only the list order sets the sequence.
JournalEntry entryOf(const Step &step)
{
    JournalEntry entry;
    entry.id = QUuid::createUuid();
    entry.ts = QStringLiteral("2026-01-01T00:00:00Z");
    entry.op = step.op;
    entry.value = step.value;
    entry.tagID = step.tagID;
    entry.origin = QStringLiteral("mac");
    return entry;
}

// Ids count up from firstID and seq from 1, so tags({"Dark", "Happy"}, 20) gives Dark id 20, seq 1
// and Happy id 21, seq 2.
QList<TagDef> tags(const QStringList &names, int firstID)
{
    QList<TagDef> list;
    for (int i = 0; i < names.size(); ++i)
        list.append(TagDef{QString::number(firstID + i), names.at(i), i + 1});
    return list;
}

// Ids the rows rely on: House 10, Techno 11 and Disco 12 in category 1, Dark 20 and Happy 21 in
// category 2.
QList<TagCategory> library()
{
    return {TagCategory{"1", "Genre", 1, tags({"House", "Techno", "Disco"}, 10)},
            TagCategory{"2", "Mood", 2, tags({"Dark", "Happy"}, 20)}};
}

// "Genre:House,Techno|Mood:Dark"; also checks that seq runs 1, 2, 3, ...
QString layout(const QList<TagCategory> &categories)
{
    QStringList parts;
    for (const TagCategory &category : categories) {
        QStringList names;
        for (qsizetype i = 0; i < category.tags.size(); ++i) {
            names << category.tags.at(i).name;
            // A wrong seq shows up in the string, for example "Techno@5" in second place, so a
            // comparison of layouts covers numbering as well.
            if (category.tags.at(i).seq != i + 1)
                names.last() += QStringLiteral("@%1").arg(category.tags.at(i).seq);
        }
        parts << category.name + u':' + names.join(u',');
    }
    return parts.join(u'|');
}

// The payload depends on the kind: the previous value for applied, the id of the surviving tag for
// merged, the reason for skipped.
QString text(const StepOutcome &outcome)
{
    switch (outcome.kind) {
    case StepOutcome::Kind::applied:
        return QStringLiteral("applied:") + outcome.payload;
    case StepOutcome::Kind::merged:
        return QStringLiteral("merged:") + outcome.payload;
    case StepOutcome::Kind::skipped:
        return QStringLiteral("skipped:") + outcome.payload;
    }
    return {};
}

} // namespace

// Lets a table column hold Steps. It stands outside the unnamed namespace because the macro
// specialises a Qt template.
Q_DECLARE_METATYPE(Steps)

class TestTagCategoryOverlay : public QObject
{
    Q_OBJECT

private slots:
    void normalizedOrder()
    {
        // Equal seq values are settled by id as text, so "10" sorts before "9": Ten comes before
        // Nine, and y before x. Tag seqs 3, 7 and 9 are renumbered to 1, 2 and 3.
        const QList<TagCategory> raw{
            TagCategory{"9", "Nine", 2, {TagDef{"91", "c", 9}, TagDef{"92", "a", 3}, TagDef{"93", "b", 7}}},
            TagCategory{"10", "Ten", 2, {}}, TagCategory{"4", "Four", 1, {TagDef{"9", "x", 1}, TagDef{"10", "y", 1}}}};
        const Resolved resolved = normalized(raw);
        QCOMPARE(layout(resolved.categories), QString("Four:y,x|Ten:|Nine:a,b,c"));
        QCOMPARE(resolved.categories.at(2).seq, 2); // category seq kept
        QVERIFY(resolved.deletedTagIDs.isEmpty() && resolved.aliases.isEmpty());
        // Without entries, resolving does no more than normalize.
        QCOMPARE(resolve(raw, {}), resolved);
    }

    void steps_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<QString>("expected");
        const QString untouched = "Genre:House,Techno,Disco|Mood:Dark,Happy";

        // The name is stored without its blanks, which is why the rename reports "Acid" as the old
        // value. A new tag goes to the end, hence old position 4.
        QTest::newRow("create, rename, move a new tag")
            << Steps{newTag("500", "1", " Acid "), renameTo("500", "Acid House"), moveTo("500", "1")}
            << QStringList{"applied:", "applied:Acid", "applied:4"}
            << "Genre:Acid House,House,Techno,Disco|Mood:Dark,Happy";
        // An early rename is not kept for later: the tag appears as "Calm" and not as "X".
        QTest::newRow("rename before its creation")
            << Steps{renameTo("500", "X"), newTag("500", "2", "Calm")} << QStringList{"skipped:missing", "applied:"}
            << "Genre:House,Techno,Disco|Mood:Dark,Happy,Calm";
        // Names are compared without case, and the existing tag keeps its own spelling.
        QTest::newRow("create merges into other capitalisation")
            << Steps{newTag("500", "1", "HOUSE")} << QStringList{"merged:10"} << untouched;
        QTest::newRow("create of an existing tag under its own id")
            << Steps{newTag("10", "1", "house")} << QStringList{"merged:10"} << untouched;
        // After the merge, 500 stands for tag 10, so renaming 500 changes House.
        QTest::newRow("later steps follow the alias")
            << Steps{newTag("500", "1", "house"), renameTo("500", "Deep")} << QStringList{"merged:10", "applied:House"}
            << "Genre:Deep,Techno,Disco|Mood:Dark,Happy";
        QTest::newRow("deleted id is never reused")
            << Steps{deleteTag("11"), newTag("11", "1", "New")} << QStringList{"applied:Techno", "skipped:invalid"}
            << "Genre:House,Disco|Mood:Dark,Happy";
        QTest::newRow("category id is never a tag id")
            << Steps{newTag("2", "1", "New")} << QStringList{"skipped:invalid"} << untouched;
        // An id must be plain decimal from 1 to 4294967295, without sign, blanks or leading zeros.
        // One above that limit is refused.
        QTest::newRow("non-canonical ids")
            << Steps{newTag("007", "1", "A"),        newTag("+7", "1", "B"), newTag("0", "1", "C"),
                     newTag("4294967296", "1", "D"), newTag(" 7", "1", "E"), newTag("4294967295", "1", "F")}
            << QStringList{"skipped:invalid", "skipped:invalid", "skipped:invalid",
                           "skipped:invalid", "skipped:invalid", "applied:"}
            << "Genre:House,Techno,Disco,F|Mood:Dark,Happy";
        // In order: a value that is not JSON, a blank name, an unknown category, and an object
        // without members.
        QTest::newRow("bad creation values")
            << Steps{{JournalOp::createTag, "500", "Acid"},
                     newTag("501", "1", "\t"),
                     newTag("502", "7", "Acid"),
                     {JournalOp::createTag, "503", "{}"}}
            << QStringList{"skipped:invalid", "skipped:invalid", "skipped:invalid", "skipped:invalid"} << untouched;
        QTest::newRow("no tag id") << Steps{{JournalOp::deleteTag, std::nullopt, {}}, deleteTag("")}
                                   << QStringList{"skipped:invalid", "skipped:invalid"} << untouched;
        QTest::newRow("delete twice") << Steps{deleteTag("11"), deleteTag("11")}
                                      << QStringList{"applied:Techno", "skipped:already"}
                                      << "Genre:House,Disco|Mood:Dark,Happy";
        QTest::newRow("delete a category") << Steps{deleteTag("1")} << QStringList{"skipped:invalid"} << untouched;
        // The position is the place the tag has afterwards: House goes to 3, and the other two
        // move up.
        QTest::newRow("move first to last")
            << Steps{moveTo("10", "3")} << QStringList{"applied:1"} << "Genre:Techno,Disco,House|Mood:Dark,Happy";
        // Surrounding blanks are ignored, the no-break space included.
        QTest::newRow("move with blanks around")
            << Steps{moveTo("10", QString::fromUtf16(u" 2\t\u00A0"))} << QStringList{"applied:1"}
            << "Genre:Techno,House,Disco|Mood:Dark,Happy";
        QTest::newRow("move out of range or not a number")
            << Steps{moveTo("10", "4"),   moveTo("10", "0"),   moveTo("10", "-1"),
                     moveTo("10", "2.0"), moveTo("10", "two"), moveTo("10", "99999999999999999999"),
                     moveTo("10", "")}
            << QStringList{"skipped:invalid", "skipped:invalid", "skipped:invalid", "skipped:invalid",
                           "skipped:invalid", "skipped:invalid", "skipped:invalid"}
            << untouched;
        // Unlike a tag id, a position may carry a plus sign: "+2" is read as 2, where Techno
        // already is. A category id is invalid for a move, while an unknown id is missing.
        QTest::newRow("move to own place, a category, nothing")
            << Steps{moveTo("11", "+2"), moveTo("1", "1"), moveTo("77", "1")}
            << QStringList{"skipped:already", "skipped:invalid", "skipped:missing"} << untouched;
        QTest::newRow("rename categories")
            << Steps{renameTo("2", "genre"), renameTo("2", "Mood"), renameTo("2", " "), renameTo("2", "Vibe")}
            << QStringList{"skipped:conflict", "skipped:already", "skipped:invalid", "applied:Mood"}
            << "Genre:House,Techno,Disco|Vibe:Dark,Happy";
        // The id is looked up before the name is judged, so 77 with an empty name is missing, not
        // invalid. A tag never conflicts with itself, which allows "House" to become "house", and
        // the same name may exist in another category, so Dark can become "House".
        QTest::newRow("rename tags") << Steps{renameTo("10", "techno"), renameTo("10", "House"),
                                              renameTo("77", ""),       renameTo("10", ""),
                                              renameTo("10", "house"),  renameTo("20", "House")}
                                     << QStringList{"skipped:conflict", "skipped:already", "skipped:missing",
                                                    "skipped:invalid",  "applied:House",   "applied:Dark"}
                                     << "Genre:house,Techno,Disco|Mood:House,Happy";
        // An operation on a track is refused by apply() without touching the categories, so the
        // deletion after it still finds tag 10.
        QTest::newRow("track entries pass")
            << Steps{{JournalOp::addTag, "10", "10"}, deleteTag("10")}
            << QStringList{"skipped:invalid", "applied:House"} << "Genre:Techno,Disco|Mood:Dark,Happy";
    }

    void steps()
    {
        QFETCH(Steps, steps);
        QFETCH(QStringList, outcomes);
        QFETCH(QString, expected);

        QList<JournalEntry> entries;
        for (const Step &step : steps)
            entries.append(entryOf(step));
        Resolved resolved = normalized(library());
        QStringList seen;
        // Order matters: apply() changes resolved in place, and each step sees what the earlier
        // ones left.
        for (const JournalEntry &entry : entries)
            seen << text(apply(entry, resolved));
        QCOMPARE(seen, outcomes);
        QCOMPARE(layout(resolved.categories), expected);

        // The resolve and the replay pass over entries other than the four
        // library operations; the replay records what each step did.
        const Replay replayed = replay(library(), entries);
        QCOMPARE(resolve(library(), entries).categories, resolvedCategories(library(), entries));
        QCOMPARE(replayed.resolved.categories, resolved.categories);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // This local hides the library() function inside the loop, so the calls to it have to
            // stay outside.
            const bool library = isTagLibraryOp(entries.at(i).op);
            QCOMPARE(replayed.skippedIDs.contains(entries.at(i).id), library && seen.at(i).startsWith("skipped:"));
            // The default "-" separates "nothing recorded" from an empty previous value:
            // "applied:" of a creation gives "" after its 8 characters are cut, while merged and
            // skipped steps give "-".
            QCOMPARE(replayed.previousValues.value(entries.at(i).id, "-"),
                     library && seen.at(i).startsWith("applied:") ? seen.at(i).mid(8) : QString("-"));
        }
    }

    void aliasesAndDeletions()
    {
        const QList<JournalEntry> entries{entryOf(newTag("500", "1", "techno")), entryOf(deleteTag("12")),
                                          entryOf(newTag("501", "2", "Calm"))};
        const Resolved resolved = resolve(library(), entries);
        QCOMPARE(resolved.aliases, (QHash<QString, QString>{{"500", "11"}}));
        QCOMPARE(resolved.deletedTagIDs, QSet<QString>{"12"});
        // 500 becomes 11 through its alias, 12 is dropped as deleted, the second 11 is dropped as
        // a repeat, and 501 and 20 pass unchanged in their order.
        QCOMPARE(resolved.mapTagIDs({"500", "12", "11", "501", "20"}), (QList<QString>{"11", "501", "20"}));
    }

    void limit()
    {
        QList<TagCategory> full = library();
        QStringList names;
        for (int i = 0; i < 50; ++i)
            names << QStringLiteral("T%1").arg(i);
        // Fills the second category with 50 tags, ids 100 to 149, which is the most it can hold.
        full[1].tags = tags(names, 100);
        Resolved resolved = normalized(full);
        // A creation refused for the limit does not use up its id: 500 is tried again in the next
        // step and merges.
        QCOMPARE(text(apply(entryOf(newTag("500", "2", "New")), resolved)), QString("skipped:limit"));
        // A name already there still merges in a full category.
        QCOMPARE(text(apply(entryOf(newTag("500", "2", "t7")), resolved)), QString("merged:107"));
        QCOMPARE(text(apply(entryOf(deleteTag("100")), resolved)), QString("applied:T0"));
        // Deleting T0 left 49 tags, so there is room again, and the new tag takes seq 50 at the
        // end.
        QCOMPARE(text(apply(entryOf(newTag("501", "2", "New")), resolved)), QString("applied:"));
        QCOMPARE(resolved.categories.at(1).tags.last(), (TagDef{"501", "New", 50}));
    }

    void helpers()
    {
        const QList<TagCategory> categories = library();
        // The pair holds indexes from 0, category first: Happy is the second tag of the second
        // category.
        QCOMPARE(findTag("21", categories), (std::optional<std::pair<qsizetype, qsizetype>>{{1, 1}}));
        // Category ids are not found as tags, yet they do count as in use, which keeps a new tag
        // from taking one.
        QVERIFY(!findTag("2", categories));
        QVERIFY(isIDInUse("2", categories, {}));
        QVERIFY(isIDInUse("12", categories, {}));
        // An id in the extra set is taken even though no tag or category has it any more.
        QVERIFY(isIDInUse("55", categories, {"55"}));
        QVERIFY(!isIDInUse("55", categories, {}));
    }
};

QTEST_GUILESS_MAIN(TestTagCategoryOverlay)
#include "tst_tagcategoryoverlay.moc"
