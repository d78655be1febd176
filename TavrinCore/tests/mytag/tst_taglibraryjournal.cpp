/*
 * Checks how a new journal entry is folded into the entries still pending, so that the journal
 * keeps the net change instead of each step. The helpers build entries and a fixed library,
 * mutate() runs one entry against them, and the outcome is compared as a TagJournalMutation,
 * written by position as IDs to remove, entries to rewrite, one entry to append and a batch.
 * Frozen entries are passed as a set of IDs and must stay as they are. Further tests cover drawing
 * new tag IDs, batches, discarding a pending entry with its dependants, and replacing tag IDs in
 * entries and filters.
 */
#include "mytag/CreateTagValue.h"
#include "mytag/TagLibraryJournal.h"

#include <QTest>

using IDMap = QHash<QString, QString>;

namespace {

// The id is new on each call, and entries are compared with it included, so expected values are
// built from the same variable that was passed in.
JournalEntry make(JournalOp op, const std::optional<QString> &tagID, const QString &value, const QString &prev = {})
{
    JournalEntry entry;
    entry.id = QUuid::createUuid();
    entry.ts = QStringLiteral("2026-01-01T00:00:00Z");
    entry.op = op;
    entry.value = value;
    entry.prev = prev;
    entry.tagID = tagID;
    entry.origin = QStringLiteral("mac");
    return entry;
}

// The value of a creation is JSON with category and name, while a rename or move holds the bare
// new name or position.
JournalEntry newTag(const QString &id, const QString &categoryID, const QString &name)
{
    return make(JournalOp::createTag, id, CreateTagValue::encodedJSON(categoryID, name));
}
// Tests leave prev out for an entry about to be written, since filling it in is part of what they
// check; pending entries usually carry one.
JournalEntry renameTo(const QString &id, const QString &name, const QString &prev = {})
{
    return make(JournalOp::renameTag, id, name, prev);
}
// Positions travel as decimal text and count from 1, as in library().
JournalEntry moveTo(const QString &id, int position, const QString &prev = {})
{
    return make(JournalOp::moveTag, id, QString::number(position), prev);
}
JournalEntry deleteTag(const QString &id, const QString &prev = {})
{
    return make(JournalOp::deleteTag, id, {}, prev);
}
// Track entries have no tagID. For addTag and removeTag the tag's ID sits in value, which is why
// deleting and remapping must look in both fields.
JournalEntry trackEntry(JournalOp op, const QString &trackID, const QString &value)
{
    JournalEntry entry = make(op, std::nullopt, value);
    entry.trackID = trackID;
    entry.trackTitle = QStringLiteral("Title ") + trackID;
    return entry;
}
JournalEntry addTag(const QString &trackID, const QString &tagID)
{
    return trackEntry(JournalOp::addTag, trackID, tagID);
}

// Works on a copy that keeps the id, so the result stands for the same entry with only its prev
// changed.
JournalEntry withPrev(JournalEntry entry, const QString &prev)
{
    entry.prev = prev;
    return entry;
}

QList<QUuid> ids(const QList<JournalEntry> &entries)
{
    QList<QUuid> list;
    for (const JournalEntry &entry : entries)
        list.append(entry.id);
    return list;
}

// Genre (1): House 10, Techno 11, Disco 12, Acid 13, Dub 14, Trance 15; Mood (2): Dark 20.
QList<TagCategory> library()
{
    QList<TagDef> genre;
    const QStringList names{"House", "Techno", "Disco", "Acid", "Dub", "Trance"};
    // ID and position run in step: i = 2 gives Disco the ID 12 and position 3. Several expected
    // prev values below depend on these positions.
    for (int i = 0; i < names.size(); ++i)
        genre.append(TagDef{QString::number(10 + i), names.at(i), i + 1});
    return {TagCategory{"1", "Genre", 1, genre}, TagCategory{"2", "Mood", 2, {TagDef{"20", "Dark", 1}}}};
}

// The library passed in is the state before the pending entries, so original names and positions
// come from it and later ones from the pending list.
TagJournalMutation mutate(const JournalEntry &entry, const QList<JournalEntry> &pending, const QSet<QUuid> &frozen = {})
{
    return TagLibraryJournal::mutation(entry, library(), pending, frozen);
}

} // namespace

class TestTagLibraryJournal : public QObject
{
    Q_OBJECT

private slots:
    void plainAppends()
    {
        const JournalEntry rating = trackEntry(JournalOp::setRating, "7", "4");
        QCOMPARE(mutate(rating, {}), (TagJournalMutation{{}, {}, rating, {}}));
        // Without a tagID there is no tag to coalesce with, so even a rename is appended
        // unchanged.
        const JournalEntry noID = make(JournalOp::renameTag, std::nullopt, "X");
        QCOMPARE(mutate(noID, {}), (TagJournalMutation{{}, {}, noID, {}}));

        const JournalEntry created = newTag("500", "1", "Minimal");
        QCOMPARE(mutate(created, {}), (TagJournalMutation{{}, {}, withPrev(created, ""), {}}));
        // A creation that merges into an existing tag changes nothing.
        QVERIFY(mutate(newTag("501", "1", "HOUSE"), {}).isEmpty());
    }

    // House to B followed by B to C becomes a single House to C: the first entry is removed and
    // the second takes over the original name as its prev.
    void renamesCoalesce()
    {
        const JournalEntry first = renameTo("10", "B", "House");
        const JournalEntry second = renameTo("10", "C");
        QCOMPARE(mutate(second, {first}), (TagJournalMutation{{first.id}, {}, withPrev(second, "House"), {}}));

        // Back to the original name: nothing stays pending for the tag.
        QCOMPARE(mutate(renameTo("10", "House"), {first}), (TagJournalMutation{{first.id}, {}, std::nullopt, {}}));
    }

    void renameKeptWhenAnotherDependsOnIt()
    {
        const JournalEntry x = renameTo("10", "Deep", "House");
        const JournalEntry y = renameTo("11", "House", "Techno"); // only works once X freed 'House'
        const JournalEntry again = renameTo("10", "Minimal");
        // Dropping x would leave 'House' taken when y is replayed. So x stays, nothing is removed,
        // and the new rename starts from 'Deep', the name x leaves behind.
        QCOMPARE(mutate(again, {x, y}), (TagJournalMutation{{}, {}, withPrev(again, "Deep"), {}}));
    }

    void movesCoalesce()
    {
        // Techno stands at position 2. Moving it to 5 and back to 2 cancels out, while 5 and then
        // 3 leaves one move from 2 to 3.
        const JournalEntry first = moveTo("11", 5, "2");
        QCOMPARE(mutate(moveTo("11", 2), {first}), (TagJournalMutation{{first.id}, {}, std::nullopt, {}}));
        const JournalEntry third = moveTo("11", 3);
        QCOMPARE(mutate(third, {first}), (TagJournalMutation{{first.id}, {}, withPrev(third, "2"), {}}));
    }

    void deleteWithdrawsACreation()
    {
        const JournalEntry created = newTag("500", "1", "Minimal");
        const JournalEntry renamed = renameTo("500", "Minimal Techno", "Minimal");
        const JournalEntry tagA = addTag("1", "500");
        const JournalEntry tagB = addTag("2", "500");
        const JournalEntry untag = trackEntry(JournalOp::removeTag, "3", "500");
        const JournalEntry other = addTag("1", "10");
        const QList<JournalEntry> pending{created, tagA, renamed, other, tagB, untag};
        // Tag 500 exists only through a pending entry, so its creation, rename and track uses all
        // go and no deletion is written. The IDs to remove follow the pending order; the entry for
        // tag 10 survives.
        const TagJournalMutation m = mutate(deleteTag("500"), pending);
        QCOMPARE(m, (TagJournalMutation{{created.id, tagA.id, renamed.id, tagB.id, untag.id}, {}, std::nullopt, {}}));
        QCOMPARE(m.applied(pending), QList<JournalEntry>{other});
    }

    void deleteOfAnExistingTag()
    {
        const JournalEntry renamed = renameTo("10", "Deep", "House");
        const JournalEntry tagA = addTag("1", "10");
        const JournalEntry tagB = addTag("2", "10");
        const JournalEntry other = addTag("2", "11");
        const JournalEntry deleted = deleteTag("10");
        // The pending rename to 'Deep' is withdrawn as well, so the deletion records 'House', the
        // name the library still holds.
        QCOMPARE(mutate(deleted, {tagA, renamed, other, tagB}),
                 (TagJournalMutation{{tagA.id, renamed.id, tagB.id}, {}, withPrev(deleted, "House"), {}}));
        // Only track entries pending: they go, the deletion is appended.
        QCOMPARE(mutate(deleted, {tagA}), (TagJournalMutation{{tagA.id}, {}, withPrev(deleted, "House"), {}}));
        // A tag that is gone already: nothing to write.
        QVERIFY(mutate(deleteTag("404"), {}).isEmpty());
    }

    void deleteOfAFrozenCreation()
    {
        const JournalEntry created = newTag("500", "1", "Minimal");
        const JournalEntry tagged = addTag("1", "500");
        const JournalEntry deleted = deleteTag("500");
        // A frozen creation cannot be withdrawn, so the deletion has to be appended. Tag 500 is
        // not in the library, and its prev 'Minimal' comes from the creation.
        QCOMPARE(mutate(deleted, {created, tagged}, {created.id}),
                 (TagJournalMutation{{tagged.id}, {}, withPrev(deleted, "Minimal"), {}}));
        // With the track entry frozen too, nothing can be removed and the deletion is simply
        // added.
        QCOMPARE(mutate(deleted, {created, tagged}, {created.id, tagged.id}),
                 (TagJournalMutation{{}, {}, withPrev(deleted, "Minimal"), {}}));
    }

    void frozenEntriesStay()
    {
        // A frozen rename is neither coalesced away nor given a fresh prev.
        const JournalEntry frozen = renameTo("10", "B", "stale");
        // Disco stands at position 3, so the recorded 9 is out of date. This entry is not frozen
        // and gets its prev corrected along the way, although the new entry concerns another tag.
        const JournalEntry stale = moveTo("12", 1, "9");
        // The frozen rename stays in the journal, so this one follows on from its name B instead
        // of from 'House'.
        const JournalEntry next = renameTo("10", "C");
        QCOMPARE(mutate(next, {frozen, stale}, {frozen.id}),
                 (TagJournalMutation{{}, {withPrev(stale, "3")}, withPrev(next, "B"), {}}));
    }

    void newTagID()
    {
        // Equal seeds give equal sequences, so the probe reveals the first two numbers that
        // newTagID will draw from its own generator.
        QRandomGenerator probe(7);
        const QString first = QString::number(probe.generate());
        const QString second = QString::number(probe.generate());
        QRandomGenerator generator(7);
        QCOMPARE(TagLibraryJournal::newTagID({}, {}, generator), first);

        // Taken by a category, a tag or a pending entry: drawn again.
        for (int taken = 0; taken < 3; ++taken) {
            QList<TagCategory> categories = library();
            QList<JournalEntry> pending;
            if (taken == 0)
                categories[1].id = first;
            else if (taken == 1)
                categories[1].tags[0].id = first;
            else
                pending.append(deleteTag(first));
            // Starting again from the same seed makes the first draw collide with the ID planted
            // above, and the second draw must be returned.
            QRandomGenerator again(7);
            QCOMPARE(TagLibraryJournal::newTagID(categories, pending, again), second);
        }

        // Without a generator argument the number cannot be predicted, so just its form is
        // checked.
        const QString id = TagLibraryJournal::newTagID(library(), {});
        QVERIFY(TagCategoryOverlay::isCanonicalTagID(id));
    }

    void batch()
    {
        const JournalEntry stale = moveTo("12", 1, "9");
        const JournalEntry a = renameTo("13", "Acid House");
        const JournalEntry b = renameTo("13", "Acid Techno");
        const JournalEntry c = newTag("500", "2", "Calm");
        // Entries of one batch coalesce among themselves: a is swallowed by b, which takes prev
        // 'Acid' from the library. Since a was never pending, its ID is not listed for removal.
        // The outdated move is corrected here as well.
        const TagJournalMutation m = TagLibraryJournal::batchMutation({a, b, c}, library(), {stale}, {});
        QCOMPARE(
            m, (TagJournalMutation{{}, {withPrev(stale, "3")}, std::nullopt, {withPrev(b, "Acid"), withPrev(c, "")}}));

        // A creation withdrawn by a later deletion of the same batch leaves nothing.
        const JournalEntry tagged = addTag("1", "10");
        // Creation and deletion of 501 cancel out inside the batch. The deletion of tag 10 remains
        // as its one entry and takes the pending track entry with it.
        const TagJournalMutation withdrawn = TagLibraryJournal::batchMutation(
            {newTag("501", "2", "Calm"), deleteTag("501"), deleteTag("10")}, library(), {tagged}, {});
        QCOMPARE(withdrawn.removeIDs, QList<QUuid>{tagged.id});
        QCOMPARE(withdrawn.batch.size(), 1);
        QCOMPARE(withdrawn.batch.first().tagID, QString("10"));
        QCOMPARE(withdrawn.batch.first().prev, QString("House"));
    }

    void appliedInMemory()
    {
        const JournalEntry a = addTag("1", "10"), b = addTag("2", "10"), c = addTag("3", "10");
        const JournalEntry late = deleteTag("11");
        TagJournalMutation m;
        m.removeIDs = {a.id};
        // Two rewrites of the same entry: the later one wins, and the entry keeps its place in the
        // list.
        m.rewrites = {withPrev(c, "x"), withPrev(c, "y")};
        m.append = late;
        // The entry removed above comes back through the batch and lands at the very end, which
        // shows that removal happens before anything is added.
        m.batch = {a};
        QCOMPARE(m.applied({a, b, c}), (QList<JournalEntry>{b, withPrev(c, "y"), late, a}));
    }

    void discard()
    {
        using TagLibraryJournal::discardMutation;
        const QList<TagCategory> categories = library();

        const JournalEntry tagged = addTag("1", "10");
        QCOMPARE(discardMutation(tagged.id, categories, {tagged}, {}), (TagJournalMutation{{tagged.id}, {}, {}, {}}));
        // An unknown ID gives no mutation at all, which is different from an empty one; a frozen
        // entry below is refused in the same way.
        QVERIFY(!discardMutation(QUuid::createUuid(), categories, {tagged}, {}));
        QVERIFY(!discardMutation(tagged.id, categories, {tagged}, {tagged.id}));

        // A creation takes its renames, moves, deletion and track uses along.
        const JournalEntry created = newTag("500", "1", "Minimal");
        const QList<JournalEntry> uses{renameTo("500", "Min", "Minimal"), moveTo("500", 1, "7"), addTag("4", "500"),
                                       trackEntry(JournalOp::removeTag, "5", "500"), deleteTag("500", "Min")};
        QList<JournalEntry> pending{created, tagged};
        pending.append(uses);
        const auto withdrawn = discardMutation(created.id, categories, pending, {});
        QVERIFY(withdrawn);
        // The IDs come in pending order, and the unrelated track entry between the creation and
        // its uses is left out.
        QCOMPARE(withdrawn->removeIDs, QList<QUuid>{created.id} + ids(uses));
        QVERIFY(withdrawn->rewrites.isEmpty() && !withdrawn->append && withdrawn->batch.isEmpty());
        // ... but not when one of them is frozen.
        QVERIFY(!discardMutation(created.id, categories, pending, {uses.at(2).id}));
    }

    void discardCascades()
    {
        using TagLibraryJournal::discardMutation;
        const QList<TagCategory> categories = library();

        // Y only works because X freed the name.
        const JournalEntry x = renameTo("10", "Deep", "House");
        const JournalEntry y = renameTo("11", "House", "Techno");
        // Without x, tag 10 is called 'House' again and y would collide with it, so y is withdrawn
        // too.
        QCOMPARE(discardMutation(x.id, categories, {x, y}, {})->removeIDs, (QList<QUuid>{x.id, y.id}));

        // Two renames of one tag: the second stays and now replaces the original name.
        const JournalEntry first = renameTo("10", "B", "House");
        const JournalEntry second = renameTo("10", "C", "B");
        QCOMPARE(discardMutation(first.id, categories, {first, second}, {}),
                 (TagJournalMutation{{first.id}, {withPrev(second, "House")}, {}, {}}));

        // Orphaned track entries go along; those of aliased creations stay.
        const JournalEntry merged = newTag("501", "1", "house");
        const JournalEntry aliased = addTag("1", "501");
        const JournalEntry orphan = addTag("2", "777");
        const JournalEntry known = addTag("3", "20");
        const auto m = discardMutation(second.id, categories, {merged, aliased, orphan, second, known}, {});
        QCOMPARE(m->removeIDs, (QList<QUuid>{orphan.id, second.id}));
    }

    void remap_data()
    {
        QTest::addColumn<IDMap>("map");
        // Positions in the entry list of remap() that are expected to change; reordering that list
        // means changing these numbers.
        QTest::addColumn<QList<int>>("changed");
        QTest::newRow("new ids") << IDMap{{"1234", "5678"}} << QList<int>{0, 1, 3, 4};
        QTest::newRow("mapped to itself") << IDMap{{"1234", "1234"}} << QList<int>{};
        QTest::newRow("empty map") << IDMap{} << QList<int>{};
    }

    void remap()
    {
        QFETCH(IDMap, map);
        QFETCH(QList<int>, changed);
        const QList<JournalEntry> entries{renameTo("1234", "New", "Old"),
                                          addTag("1", "1234"),
                                          addTag("2", "99"),
                                          trackEntry(JournalOp::removeTag, "3", "1234"),
                                          newTag("1234", "1", "1234"),
                                          trackEntry(JournalOp::setGenre, "4", "1234"),
                                          make(JournalOp::createTag, std::nullopt, "1234"),
                                          addTag("5", " 1234")};
        // Returns just the entries that changed, in their original order, not the full list.
        const QList<JournalEntry> remapped = TagLibraryJournal::remapTagIDs(entries, map);
        QCOMPARE(remapped.size(), changed.size());
        // Entries 0 and 4 change in tagID, 1 and 3 in value. The rest stay out: 2 names another
        // tag, 5 holds a genre that merely looks like the ID, 6 has no tagID, and 7 has a leading
        // space and is no exact match.
        for (qsizetype i = 0; i < changed.size(); ++i) {
            JournalEntry expected = entries.at(changed.at(i));
            if (expected.op == JournalOp::addTag || expected.op == JournalOp::removeTag)
                expected.value = map.value(expected.value);
            else
                expected.tagID = map.value(*expected.tagID); // value and prev untouched
            QCOMPARE(remapped.at(i), expected);
        }
    }

    void remapFilters()
    {
        // Unlike remapTagIDs, the filter version returns the whole list. Of the criteria below
        // just the second changes: the playlist and missing-tag ones use '5' for something other
        // than a tag, ' 5' is no exact match, and '6' maps to itself.
        const IDMap map{{"5", "901"}, {"6", "6"}};
        const QList<FilterCriterion> criteria{FilterCriterion::playlist("5", "Set"), FilterCriterion::myTag("5", "Dub"),
                                              FilterCriterion::myTag("6", "Acid"), FilterCriterion::myTag(" 5", "X"),
                                              FilterCriterion::missingTagIn("5", "Mood")};
        QList<FilterCriterion> expected = criteria;
        expected[1] = FilterCriterion::myTag("901", "Dub");
        QCOMPARE(TagLibraryJournal::remapTagCriteria(criteria, map), expected);
        QCOMPARE(TagLibraryJournal::remapTagCriteria(criteria, {}), criteria);
    }
};

QTEST_GUILESS_MAIN(TestTagLibraryJournal)
#include "tst_taglibraryjournal.moc"
