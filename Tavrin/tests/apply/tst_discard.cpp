/*
 * Runs PendingChanges against a fake host's journal store and checks how waiting entries are
 * counted and thrown away. A test fills the store through Fixture::add(), calls a summary or
 * discard method, then compares what is left in the store with what the recording hooks saw.
 * Obstacles come from three switches: a run started on the coordinator, failRenames on the host's
 * file operations, and a failed withdrawOutcome. They have to be set after the entries are in
 * place, so that the setup itself goes through.
 */
#include "ApplyCoordinator.h"
#include "DiagnosticsLog.h"
#include "PendingChanges.h"
#include "UndoFixtures.h"

#include "model/Track.h"
#include "mytag/CreateTagValue.h"

using Rows = QList<QStringList>; // op, track id, value

namespace {

// The two optionals stay empty unless given, so a track can say nothing about its file type or
// local file. For hasLocalFile that is a third state beside true and false, and the summary rows
// use all three.
Track track(const QString &id, const QString &location, std::optional<int> fileType = {},
            std::optional<bool> hasLocalFile = {})
{
    Track t;
    t.id = id;
    t.title = QStringLiteral("Title ") + id;
    t.location = location;
    t.fileType = fileType;
    t.hasLocalFile = hasLocalFile;
    return t;
}

// A tag library entry names a tag and no track. The track ID is passed empty and the title
// cleared, so nothing from makeEntry ties the entry to a track.
JournalEntry tagEntry(JournalOp op, const QString &tagID, const QString &value)
{
    JournalEntry entry = makeEntry(op, QString(), value);
    entry.trackTitle.clear();
    entry.tagID = tagID;
    return entry;
}

} // namespace

// Qt Test calls each private slot once per row of the slot with the same name plus _data. The test
// bodies build their own Fixture, so journal, hook records and run state do not carry over between
// rows.
class TestDiscard : public QObject
{
    Q_OBJECT

    struct Fixture {
        // Coordinator and pending both take this host by reference. Members are built in the order
        // written and destroyed in reverse, so the host has to stay first.
        FakeApplyHost host;
        ApplyCoordinator coordinator{host};
        DiagnosticsLog log;
        // The IDs name the cases the summary has to tell apart: 1 says nothing about a local file,
        // 2 confirms one, rel has a relative location, gone denies the file, stream and tidal
        // carry a file type. An ID missing here, such as unknown or zz, stands for a track outside
        // the working copy.
        QHash<QString, Track> tracks{
            {"1", track("1", "/music/one.mp3")},
            {"2", track("2", "/music/two.flac", std::nullopt, true)},
            {"rel", track("rel", "music/relative.mp3")},
            {"gone", track("gone", "/music/gone.mp3", std::nullopt, false)},
            {"stream", track("stream", "/music/stream.mp3", 19, true)},
            {"tidal", track("tidal", "/music/tidal.mp3", 20)},
        };
        QList<TagCategory> categories{TagCategory{"1", "Genre", 1, {TagDef{"10", "House", 1}}}};
        QStringList withdrawn;
        QStringList returned;
        // What the withdrawRemoval hook answers. Setting it to failed() makes the hook return
        // before it touches the store.
        AppendOutcome withdrawOutcome = AppendOutcome::coalescedAway();
        int tagLibraryChanges = 0;
        // Stays last: its initializer calls hooks(), whose lambdas reach through this to the
        // members above.
        PendingChanges pending{host, coordinator, hooks(), log};

        PendingChanges::Hooks hooks()
        {
            PendingChanges::Hooks h;
            h.track = [this](const QString &id) -> const Track * {
                // constFind does not insert a missing ID, so an unknown track yields nullptr. The
                // pointer handed out points into the hash and holds as long as tracks is not
                // changed.
                const auto it = tracks.constFind(id);
                return it == tracks.constEnd() ? nullptr : &*it;
            };
            h.categories = [this] { return categories; };
            h.withdrawRemoval = [this](const QString &trackID) {
                // Recorded before the outcome is looked at, so an attempt that fails still shows
                // up in withdrawn.
                withdrawn << trackID;
                if (withdrawOutcome.isFailed())
                    return withdrawOutcome;
                // The deck's withdrawal coalesces the mark away.
                for (const JournalEntry &entry : host.store->entries(trackID)) {
                    // Takes out the removal mark and leaves the track's other entries alone. If
                    // the store cannot remove it, the hook reports failure whatever
                    // withdrawOutcome says.
                    if (entry.op == JournalOp::removeTrack && !host.store->remove({entry.id}))
                        return AppendOutcome::failed();
                }
                return withdrawOutcome;
            };
            h.returnToSession = [this](const QString &trackID) { returned << trackID; };
            h.tagLibraryDidChange = [this] { ++tagLibraryChanges; };
            return h;
        }

        JournalEntry add(JournalOp op, const QString &trackID, const QString &value = QStringLiteral("x"))
        {
            // The entry is returned so that a test can later compare it whole with the store's
            // content.
            const JournalEntry entry = makeEntry(op, trackID, value);
            // QVERIFY leaves its function with a bare return, which does not compile in a function
            // that returns a JournalEntry. The lambda gives it a void function; a failed append is
            // recorded and add() goes on.
            [&] { QVERIFY(host.store->append(entry)); }();
            return entry;
        }

        QList<DiagnosticsEvent> events(const QString &name)
        {
            // Flushes before reading, then filters by name and keeps the log's order, which
            // discardAll() relies on when it looks at the first and second event.
            log.flush();
            QList<DiagnosticsEvent> found;
            for (const DiagnosticsEvent &event : log.recentEvents()) {
                if (event.name == name)
                    found << event;
            }
            return found;
        }
    };

private slots:
    void summary_data()
    {
        // Values are streamed into a row in the order of these columns, and QFETCH finds them by
        // the same name and type.
        QTest::addColumn<Rows>("entries");
        QTest::addColumn<bool>("fileTags");
        QTest::addColumn<PendingSummary>("expected");

        // Three entries on two tracks. With file tags on, the fourth number is 2 because both
        // edits of track 1 count as one track; with file tags off it drops to 0.
        const Rows tagEdits{{"setTitle", "1", "A"}, {"setArtist", "1", "B"}, {"setAlbum", "2", "C"}};
        QTest::newRow("file tags, two tracks") << tagEdits << true << PendingSummary{3, 0, 0, 2, 0};
        QTest::newRow("file tags off") << tagEdits << false << PendingSummary{3, 0, 0, 0, 0};
        QTest::newRow("tags of tracks without a local file") << Rows{{"setGenre", "rel", "G"},
                                                                     {"setGenre", "gone", "G"},
                                                                     {"setGenre", "stream", "G"},
                                                                     {"setGenre", "unknown", "G"}}
                                                             << true << PendingSummary{4, 0, 0, 0, 0};
        // All six rows count as entries, yet the second expected number is 5 and the third only 1.
        // Mixed locations, file types, an unknown track and an empty value keep the three numbers
        // from agreeing by accident.
        QTest::newRow("removals") << Rows{{"removeTrack", "1", "unwanted"},       {"removeTrack", "rel", "unwanted"},
                                          {"removeTrack", "gone", "defective"},   {"removeTrack", "tidal", "duplicate"},
                                          {"removeTrack", "unknown", "unwanted"}, {"removeTrack", "2", ""}}
                                  << true << PendingSummary{6, 5, 1, 0, 0};
        // Two covers for the same track give 1 in the last number, so artwork counts per track. It
        // counts although file tags are off here.
        QTest::newRow("artwork, empty value counts only as an entry") << Rows{{"setArtwork", "stream", "/s/a.png"},
                                                                              {"setArtwork", "stream", "/s/b.png"},
                                                                              {"setArtwork", "1", ""},
                                                                              {"setRating", "1", "3"}}
                                                                      << false << PendingSummary{4, 0, 0, 0, 1};
    }

    void summary()
    {
        QFETCH(Rows, entries);
        QFETCH(bool, fileTags);
        QFETCH(PendingSummary, expected);
        Fixture f;
        f.host.settings().setWriteFileTags(fileTags);
        // The optional is dereferenced directly, so the op names in the rows must be raw values
        // that journalOpFromRawValue knows.
        for (const QStringList &row : entries)
            f.add(*journalOpFromRawValue(row.at(0)), row.at(1), row.at(2));
        QCOMPARE(f.pending.pendingSummary(), expected);
    }

    void discardAll()
    {
        Fixture f;
        // An empty journal is no error: the outcome is discarded with count 0, and the event
        // checked below is still logged.
        QCOMPARE(f.pending.discardAllPendingChanges(),
                 (PendingChanges::DiscardAllOutcome{PendingChanges::DiscardAllOutcome::Kind::discarded, 0}));
        f.add(JournalOp::setRating, "1", "4");
        f.add(JournalOp::removeTrack, "2", "unwanted");
        QCOMPARE(f.pending.discardAllPendingChanges(),
                 (PendingChanges::DiscardAllOutcome{PendingChanges::DiscardAllOutcome::Kind::discarded, 2}));
        QVERIFY(f.host.store->entries().isEmpty());
        QVERIFY(f.withdrawn.isEmpty()); // no track comes back
        // One archive name is expected although the method ran twice, the first time with nothing
        // to archive.
        QCOMPARE(QDir(f.host.dataDir()).entryList({QStringLiteral("discarded*")}).size(), 1);

        const QList<DiagnosticsEvent> events = f.events(QStringLiteral("discardAll"));
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.at(0).category, DiagnosticsCategory::deck);
        QCOMPARE(events.at(0).data, (QMap<QString, QString>{{"entries", "0"}}));
        QCOMPARE(events.at(1).data, (QMap<QString, QString>{{"entries", "2"}}));
    }

    void discardAllRefusedOrFailed_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("kind");
        QTest::newRow("apply runs") << "applying" << int(PendingChanges::DiscardAllOutcome::Kind::refused);
        QTest::newRow("undo runs") << "undoing" << int(PendingChanges::DiscardAllOutcome::Kind::refused);
        QTest::newRow("archive fails") << "failing" << int(PendingChanges::DiscardAllOutcome::Kind::failed);
    }

    // Refused means a run is in the way and nothing was tried; failed means the attempt broke. In
    // both cases the count is 0 and the entry survives.
    void discardAllRefusedOrFailed()
    {
        QFETCH(QString, situation);
        QFETCH(int, kind);
        Fixture f;
        const JournalEntry entry = f.add(JournalOp::setRating, "1", "4");
        if (situation == QLatin1StringView("applying"))
            f.coordinator.beginRun(false);
        if (situation == QLatin1StringView("undoing"))
            f.coordinator.setIsUndoingApply(true);
        // Switched after add(), so the failure hits the discard and not the setup. The two refused
        // rows set it to false.
        f.host.ops->failRenames = situation == QLatin1StringView("failing");

        const PendingChanges::DiscardAllOutcome outcome = f.pending.discardAllPendingChanges();
        QCOMPARE(int(outcome.kind), kind);
        QCOMPARE(outcome.count, 0);
        QVERIFY(outcome.isFailure());
        QCOMPARE(f.host.store->entries(), QList<JournalEntry>{entry});
        // Loading again compares the file on disk too, not just the list in memory.
        f.host.store->load();
        QCOMPARE(f.host.store->entries(), QList<JournalEntry>{entry});
        // A refusal leaves no event, while a failed attempt logs both the discard and its failure.
        QCOMPARE(f.events(QStringLiteral("discardAll")).size(), situation == QLatin1StringView("failing") ? 1 : 0);
        QCOMPARE(f.events(QStringLiteral("deck.discardAllFailed")).size(),
                 situation == QLatin1StringView("failing") ? 1 : 0);
    }

    void discardOneEntry_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("trackID");
        QTest::addColumn<bool>("withdrawFails");
        QTest::addColumn<QStringList>("withdrawn");
        QTest::newRow("track edit") << "setRating"
                                    << "1" << false << QStringList{};
        QTest::newRow("removal of a known track") << "removeTrack"
                                                  << "1" << false << QStringList{"1"};
        QTest::newRow("removal, withdrawal fails") << "removeTrack"
                                                   << "1" << true << QStringList{"1"};
        QTest::newRow("removal of a track not in the working copy") << "removeTrack"
                                                                    << "zz" << false << QStringList{};
    }

    void discardOneEntry()
    {
        QFETCH(QString, op);
        QFETCH(QString, trackID);
        QFETCH(bool, withdrawFails);
        QFETCH(QStringList, withdrawn);
        Fixture f;
        // Shares the track ID with the discarded entry, so a discard that took the whole track
        // would be noticed.
        const JournalEntry other = f.add(JournalOp::setGenre, trackID, "Dub");
        const JournalEntry entry = f.add(*journalOpFromRawValue(op), trackID, "unwanted");
        if (withdrawFails)
            f.withdrawOutcome = AppendOutcome::failed();

        // True even in the row where the withdrawal fails. The hook left the mark in place there,
        // so discardEntry() itself has to take it out of the store.
        QVERIFY(f.pending.discardEntry(entry));
        QCOMPARE(f.withdrawn, withdrawn);
        QCOMPARE(f.host.store->entries(), QList<JournalEntry>{other});
        QVERIFY(!f.pending.discardEntry(entry.id)); // not pending any more
        QVERIFY(!f.pending.discardEntry(QUuid::createUuid()));
    }

    void discardDuringRun_data()
    {
        QTest::addColumn<bool>("undoing");
        QTest::newRow("apply") << false;
        QTest::newRow("undo") << true;
    }

    void discardDuringRun()
    {
        QFETCH(bool, undoing);
        Fixture f;
        // A removal, because discarding one would otherwise call the withdrawal hook; the empty
        // withdrawn list shows that the refusal comes first.
        const JournalEntry entry = f.add(JournalOp::removeTrack, "1", "unwanted");
        if (undoing)
            f.coordinator.setIsUndoingApply(true);
        else
            f.coordinator.beginRun(false);
        QVERIFY(!f.pending.discardEntry(entry));
        QCOMPARE(f.pending.discardEntries(QStringLiteral("1")), 0);
        QCOMPARE(f.host.store->entries().size(), 1);
        QVERIFY(f.withdrawn.isEmpty());
    }

    void discardTrackEntries()
    {
        Fixture f;
        f.add(JournalOp::setRating, "1", "4");
        // Lies between the entries of track 1, so the discard must select by track and not by
        // position.
        const JournalEntry kept = f.add(JournalOp::setRating, "2", "4");
        f.add(JournalOp::removeTrack, "1", "unwanted");
        f.add(JournalOp::setTitle, "1", "New");
        QCOMPARE(f.pending.discardEntries(QStringLiteral("1")), 3);
        QCOMPARE(f.host.store->entries(), QList<JournalEntry>{kept});
    }

    void discardGroup_data()
    {
        QTest::addColumn<bool>("rewriteFails");
        QTest::newRow("written") << false;
        QTest::newRow("rewrite fails") << true;
    }

    // A track's rows go in one rewrite, all of them or none.
    void discardGroup()
    {
        QFETCH(bool, rewriteFails);
        Fixture f;
        const JournalEntry kept = f.add(JournalOp::setRating, "2", "4");
        const QList<JournalEntry> group{f.add(JournalOp::setRating, "1", "4"),
                                        f.add(JournalOp::removeTrack, "1", "unwanted"),
                                        f.add(JournalOp::setTitle, "1", "New")};
        // All four entries, kept included: the exact list a failed rewrite has to leave behind.
        const QList<JournalEntry> before = f.host.store->entries();
        f.host.ops->failRenames = rewriteFails;
        const int renames = f.host.ops->renames;
        QCOMPARE(f.pending.discardGroup(group), !rewriteFails);
        // The counter goes up by one even when the rename fails, so it counts attempts. Three
        // entries and one attempt show that the group is not removed entry by entry.
        QCOMPARE(f.host.ops->renames - renames, 1);
        QCOMPARE(f.host.store->entries(), rewriteFails ? before : QList<JournalEntry>{kept});
        // The track goes back to the session once, and only after the rewrite succeeded. The
        // withdrawal hook is not part of this path.
        QCOMPARE(f.returned, rewriteFails ? QStringList() : QStringList{"1"});
        QVERIFY(f.withdrawn.isEmpty());
    }

    void discardTrackEntryWhenRewriteFails()
    {
        Fixture f;
        const JournalEntry entry = f.add(JournalOp::setRating, "1", "4");
        f.host.ops->failRenames = true;
        QVERIFY(!f.pending.discardEntry(entry));
        QCOMPARE(f.host.store->entries(), QList<JournalEntry>{entry});
    }

    void discardTagLibraryEntry()
    {
        Fixture f;
        const JournalEntry created =
            tagEntry(JournalOp::createTag, QStringLiteral("500"), CreateTagValue::encodedJSON("1", "Minimal"));
        // Depends on the new tag through its value, 500, which is the created entry's tagID. The
        // unrelated entry points to tag 10, which the fixture's categories already contain.
        const JournalEntry uses = makeEntry(JournalOp::addTag, QStringLiteral("1"), QStringLiteral("500"));
        const JournalEntry unrelated = makeEntry(JournalOp::addTag, QStringLiteral("2"), QStringLiteral("10"));
        for (const JournalEntry &entry : {created, uses, unrelated})
            QVERIFY(f.host.store->append(entry));

        // Its dependants go along, the rest stays.
        QVERIFY(f.pending.discardEntry(created));
        QCOMPARE(f.host.store->entries(), QList<JournalEntry>{unrelated});
        QCOMPARE(f.tagLibraryChanges, 1);

        // A rewrite that fails leaves everything as it was.
        const JournalEntry again =
            tagEntry(JournalOp::createTag, QStringLiteral("501"), CreateTagValue::encodedJSON("1", "Acid"));
        QVERIFY(f.host.store->append(again));
        f.host.ops->failRenames = true;
        QVERIFY(!f.pending.discardEntry(again.id));
        QCOMPARE(f.host.store->entries(), (QList<JournalEntry>{unrelated, again}));
        // Still 1 from the first discard: a failed rewrite must not announce a tag library change.
        QCOMPARE(f.tagLibraryChanges, 1);
    }
};

QTEST_GUILESS_MAIN(TestDiscard)
#include "tst_discard.moc"
