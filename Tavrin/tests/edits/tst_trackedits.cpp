/*
 * Checks how single track edits turn into journal entries: which are written, which replace or
 * cancel an earlier one, and which are refused. Each test builds its own fixture, edits through
 * the edits object and compares the journal as text lines holding the operation, the track, the
 * new value and the previous one. The outcome kind tells the cases apart: appended means an entry
 * was written, coalescedAway that none was needed, failed that the edit was refused or could not
 * be stored. Diagnostics counters are shared by the whole process, so tests compare them with a
 * value read beforehand.
 */
#include "ArtworkStaging.h"
#include "DiagnosticsLog.h"
#include "EditsTestSupport.h"
#include "model/TrackText.h"

#include <QDir>
#include <QTest>

using namespace editstest;
using Kind = AppendOutcome::Kind;

// Test data columns are stored by meta-type, which is what lets a whole list of ratings travel in
// one column.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// Only the eight signature bytes are real; the rest is filler, so this cannot be decoded as an
// image. The size includes the signature: png() is 8 + 56 = 64 bytes. It must be at least 8.
QByteArray png(qsizetype size = 64)
{
    QByteArray data = QByteArray::fromHex("89504E470D0A1A0A");
    data.append(size - data.size(), '\x01');
    return data;
}

// Hidden files are listed too, so a leftover whose name starts with a dot would also be noticed. A
// folder that does not exist gives an empty list.
QStringList stagedFiles(const QTemporaryDir &dir)
{
    return QDir(dir.filePath(QStringLiteral("enrich-staging"))).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TrackEditsTest : public QObject
{
    Q_OBJECT

private slots:
    // The outcome kind travels as an int, which needs no meta-type of its own. The previous value
    // in an expected line is the library's rating, not the one set a moment earlier: 4, 5, 2 over
    // library 1 leaves a single entry from 1 to 2.
    void ratingEditsCoalesce_data()
    {
        QTest::addColumn<int>("track");
        QTest::addColumn<QList<int>>("ratings");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("lastOutcome");

        QTest::newRow("4 5 2 over library 1")
            << 1 << QList<int>{4, 5, 2} << QStringList{line("setRating", 1, "2", "1")} << int(Kind::appended);
        QTest::newRow("4 5 2 over library 2: back to the library value")
            << 2 << QList<int>{4, 5, 2} << QStringList{} << int(Kind::coalescedAway);
        QTest::newRow("7 clamps to 5") << 3 << QList<int>{7} << QStringList{line("setRating", 3, "5", "0")}
                                       << int(Kind::appended);
        QTest::newRow("-2 clamps to 0") << 1 << QList<int>{-2} << QStringList{line("setRating", 1, "0", "1")}
                                        << int(Kind::appended);
        QTest::newRow("the current rating writes nothing")
            << 2 << QList<int>{2} << QStringList{} << int(Kind::coalescedAway);
    }

    void ratingEditsCoalesce()
    {
        QFETCH(int, track);
        QFETCH(QList<int>, ratings);
        QFETCH(QStringList, expected);
        QFETCH(int, lastOutcome);

        Fixture f;
        // Collects the id of each entry that was written at some point, including those a later
        // rating replaces.
        QList<QUuid> written;
        AppendOutcome outcome;
        for (int rating : ratings) {
            outcome = f.edits->setRating(rating, tid(track));
            if (outcome.isAppended())
                written.append(outcome.entryID);
        }
        QCOMPARE(f.lines(), expected);
        QCOMPARE(int(outcome.kind), lastOutcome);
        // Every entry that a later edit replaced or cancelled is reported coalesced.
        const QList<QUuid> remaining = expected.isEmpty() ? QList<QUuid>{} : QList<QUuid>{written.last()};
        // With 4, 5, 2 over library 1, three ids were written and the last survives, so the first
        // two must be reported. Over library 2 the final rating writes nothing, so both earlier
        // ids must be.
        for (const QUuid &id : written) {
            if (!remaining.contains(id))
                QVERIFY(f.coalesced.contains(id));
        }
        if (!expected.isEmpty())
            QCOMPARE(f.journal->entries().constLast().id, outcome.entryID);
    }

    void failedRewriteFallsBackToPlainAppend()
    {
        Fixture f;
        const AppendOutcome first = f.edits->setRating(4, tid(1));
        QVERIFY(first.isAppended());
        // From here the journal can still add entries but not replace or remove them, so the edit
        // must be kept as an extra entry rather than lost.
        f.ops->failRewrites = true;

        const AppendOutcome second = f.edits->setRating(5, tid(1));
        QCOMPARE(second.kind, Kind::appended);
        QVERIFY(second.entryID != first.entryID);
        // The older entry stays, so the new one starts from its value: 4 to 5, not 1 to 5. Read in
        // order, the lines still form an unbroken chain.
        QCOMPARE(f.lines(), (QStringList{line("setRating", 1, "4", "1"), line("setRating", 1, "5", "4")}));

        // Back to the library value: the removal fails too, so the edit is appended.
        QCOMPARE(f.edits->setRating(1, tid(1)).kind, Kind::appended);
        QCOMPARE(f.lines().size(), 3);
        QCOMPARE(f.lines().constLast(), line("setRating", 1, "1", "5"));
        // Nothing was replaced or removed, so no id may be reported as coalesced.
        QVERIFY(f.coalesced.isEmpty());

        // With both ways of writing closed the edit fails, and the three earlier entries must
        // survive it.
        f.ops->failAppends = true;
        QCOMPARE(f.edits->setRating(3, tid(1)).kind, Kind::failed);
        QCOMPARE(f.lines().size(), 3);
    }

    void tagTogglesAndPlaylists()
    {
        Fixture f;
        // The track is read once, before the first edit, and the same copy is passed to every call
        // below.
        const Track t = *f.edits->effectiveTrack(tid(2));
        auto edit = [&](JournalOp op, const QString &value, const QString &prev = {}) {
            return f.edits->appendEdit(op, tid(2), value, prev, t);
        };
        // Adding and removing the same tag are opposites: whichever comes second deletes the
        // pending first one and writes nothing itself. The reverse order is tried next.
        QVERIFY(edit(JournalOp::addTag, "102").isAppended());
        QCOMPARE(edit(JournalOp::removeTag, "102").kind, Kind::coalescedAway);
        QVERIFY(f.lines().isEmpty());

        QVERIFY(edit(JournalOp::removeTag, "102").isAppended());
        QCOMPARE(edit(JournalOp::addTag, "102").kind, Kind::coalescedAway);
        QVERIFY(f.lines().isEmpty());

        // Two adds without a removal between them: a removal cancels only the newer.
        const QUuid older = edit(JournalOp::addTag, "102").entryID;
        QVERIFY(edit(JournalOp::addTag, "102").isAppended());
        QCOMPARE(edit(JournalOp::removeTag, "102").kind, Kind::coalescedAway);
        QCOMPARE(f.journal->entries().size(), 1);
        QCOMPARE(f.journal->entries().constFirst().id, older);

        // Playlist additions do not coalesce: two identical ones remain as two entries. The first
        // line is skipped because the older tag addition is still in the journal.
        QVERIFY(edit(JournalOp::addToPlaylist, "P1", "new").isAppended());
        QVERIFY(edit(JournalOp::addToPlaylist, "P1", "new").isAppended());
        QCOMPARE(f.lines().mid(1),
                 (QStringList{line("addToPlaylist", 2, "P1", "new"), line("addToPlaylist", 2, "P1", "new")}));
    }

    void frozenEntriesStayUntouched()
    {
        Fixture f;
        QVERIFY(f.edits->setGenre(QStringLiteral("Techno"), tid(3)).isAppended());
        const QUuid frozen = f.journal->entries().constFirst().id;
        // After the freeze the Techno entry may no longer be replaced, so the next genre edit has
        // to stand beside it.
        QVERIFY(f.journal->freeze());

        const AppendOutcome outcome = f.edits->setGenre(QStringLiteral("Disco"), tid(3));
        QVERIFY(outcome.isAppended());
        QCOMPARE(f.journal->entries().size(), 2);
        QCOMPARE(f.journal->entries().constFirst().id, frozen);
        QCOMPARE(f.journal->entries().constFirst().value, QStringLiteral("Techno"));
        // The frozen entry is still among the entries, but lines() leaves it out. The new entry
        // takes Techno as its previous value, since that is the genre in effect, not the
        // library's.
        QCOMPARE(f.lines(), QStringList{line("setGenre", 3, "Disco", "Techno")});
    }

    void editsFailWhileAnApplyIsUndone()
    {
        Fixture f;
        // Makes the fixture report that an apply is being undone, which closes the journal to
        // edits of every kind tried here.
        f.undoing = true;
        const qint64 before = DiagnosticsLog::shared().counters().value(QStringLiteral("mac_setTitle"));
        QCOMPARE(f.edits->setTitle(QStringLiteral("New"), tid(1)).kind, Kind::failed);
        QCOMPARE(f.edits->setRemoval(RemovalReason::unwanted, tid(1)).kind, Kind::failed);
        QCOMPARE(f.edits->setArtwork(png(), tid(1)).kind, Kind::failed);
        QVERIFY(f.lines().isEmpty());
        QVERIFY(f.usage.isEmpty());
        // The artwork edit must be refused without leaving an image in the staging folder.
        QVERIFY(stagedFiles(f.dir).isEmpty());
        // The counter records the attempt, so it rises although the edit failed, while the usage
        // list stays empty.
        QCOMPARE(DiagnosticsLog::shared().counters().value(QStringLiteral("mac_setTitle")), before + 1);
    }

    // Blanks at the ends are removed before the text is compared or stored. What an empty result
    // means depends on the field: title and artist ignore it, while the album takes it as a wish
    // to clear the value. An edit that equals the current value writes nothing, as with "Title 2 "
    // on track 2.
    void fieldEdits_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("track");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("title trimmed") << "title" << 2 << " New\n"
                                       << QStringList{line("setTitle", 2, "New", "Title 2")};
        QTest::newRow("title of blanks ignored") << "title" << 2 << "  \n" << QStringList{};
        QTest::newRow("same title ignored") << "title" << 2 << "Title 2 " << QStringList{};
        QTest::newRow("artist of a track without one")
            << "artist" << 7 << "Someone" << QStringList{line("setArtist", 7, "Someone", "")};
        QTest::newRow("artist of blanks ignored") << "artist" << 2 << "\t" << QStringList{};
        QTest::newRow("genre") << "genre" << 2 << "Techno " << QStringList{line("setGenre", 2, "Techno", "House")};
        QTest::newRow("album of blanks clears it")
            << "album" << 1 << "  " << QStringList{line("setAlbum", 1, "", "Album 1")};
        QTest::newRow("empty album stays empty") << "album" << 2 << " " << QStringList{};
        QTest::newRow("no colour on a track without one") << "color" << 2 << "" << QStringList{};
        QTest::newRow("no colour on a coloured track")
            << "color" << 1 << "" << QStringList{line("setColor", 1, "", "3")};
        QTest::newRow("colour") << "color" << 2 << "5" << QStringList{line("setColor", 2, "5", "")};
    }

    void fieldEdits()
    {
        QFETCH(QString, field);
        QFETCH(int, track);
        QFETCH(QString, input);
        QFETCH(QStringList, expected);

        Fixture f;
        AppendOutcome outcome;
        if (field == u"title")
            outcome = f.edits->setTitle(input, tid(track));
        else if (field == u"artist")
            outcome = f.edits->setArtist(input, tid(track));
        else if (field == u"genre")
            outcome = f.edits->setGenre(input, tid(track));
        else if (field == u"album")
            outcome = f.edits->setAlbum(input, tid(track));
        else
            outcome = f.edits->setColor(input.isEmpty() ? std::nullopt : std::optional(input), tid(track));
        QCOMPARE(f.lines(), expected);
        QCOMPARE(outcome.kind, expected.isEmpty() ? Kind::coalescedAway : Kind::appended);
        // One usage event for each entry written, none for an ignored edit.
        QCOMPARE(f.usage.size(), expected.size());
    }

    // Every road (card, companion, look-up) ends here: a text with a line break,
    // a control character or a direction mark inside writes nothing.
    void controlCharactersAreRefused_data()
    {
        // Position matters: a line break at the end of a title is trimmed and the edit accepted,
        // while one in the middle has the whole edit refused. The text is not repaired by dropping
        // the character.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::newRow("title with a line break") << "title"
                                                 << "Two\nLines";
        // The text is joined from pieces because a nul inside a plain literal would end the string
        // there.
        QTest::newRow("title with nul") << "title" << QString("A") + QChar(0) + "B";
        QTest::newRow("title with an override") << "title" << QString("Track ") + QChar(0x202E) + "evil";
        QTest::newRow("artist with a tab") << "artist"
                                           << "A\tB";
        QTest::newRow("genre with a right-to-left mark") << "genre" << QString("House") + QChar(0x200F);
        QTest::newRow("album with an isolate") << "album" << QString("X") + QChar(0x2066) + "Y";
        QTest::newRow("album with DEL") << "album" << QString("X") + QChar(0x7F) + "Y";
        // A surrogate is half of a character and needs its partner right after it. The rows try a
        // high half without a low one, at the end too, a low half on its own, and both halves in
        // the wrong order.
        QTest::newRow("title with a lone high surrogate") << "title" << QString("A") + QChar(0xD800) + "B";
        QTest::newRow("artist ending in a high surrogate") << "artist" << QString("A") + QChar(0xDBFF);
        QTest::newRow("genre with a lone low surrogate") << "genre" << QString("A") + QChar(0xDC00) + "B";
        QTest::newRow("album with a pair the wrong way round")
            << "album" << QString("X") + QChar(0xDC00) + QChar(0xD83D) + "Y";
    }
    void controlCharactersAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, input);
        Fixture f;
        AppendOutcome outcome;
        if (field == u"title")
            outcome = f.edits->setTitle(input, tid(2));
        else if (field == u"artist")
            outcome = f.edits->setArtist(input, tid(2));
        else if (field == u"genre")
            outcome = f.edits->setGenre(input, tid(2));
        else
            outcome = f.edits->setAlbum(input, tid(2));
        // Refused text counts as failed, unlike blank text, which is quietly ignored as
        // coalescedAway.
        QCOMPARE(outcome.kind, Kind::failed);
        QCOMPARE(f.lines(), QStringList{});
        // The shared text check must refuse the same raw input, so that code asking it beforehand
        // gets the same answer as the edit.
        QVERIFY(TrackText::refusal(input));
    }

    void usageEventsFollowTheOrigin()
    {
        Fixture f;
        f.edits->setRating(4, tid(2));
        f.edits->setRating(2, tid(2)); // back to the library value: still counted
        f.edits->setGenre(QStringLiteral("Techno"), tid(2));
        QCOMPARE(f.usage, (QList<TelemetryEvent>{TelemetryEvent::ratingSet, TelemetryEvent::ratingSet,
                                                 TelemetryEvent::genreEdit}));

        f.usage.clear();
        const qint64 before = DiagnosticsLog::shared().counters().value(QStringLiteral("device_setRating"));
        // For an edit from a companion the usage list stays empty and the counter name starts with
        // device instead of mac.
        f.edits->setEditOrigin(EditOrigin::companion);
        QVERIFY(f.edits->setRating(5, tid(2)).isAppended());
        QVERIFY(f.usage.isEmpty());
        QCOMPARE(DiagnosticsLog::shared().counters().value(QStringLiteral("device_setRating")), before + 1);
    }

    void journalStampTravelsOnTheEntry()
    {
        Fixture f;
        f.edits->setJournalStamp({QStringLiteral("device:0a1b2c3d"), QStringLiteral("op-7")});
        QVERIFY(f.edits->setRating(4, tid(3)).isAppended());
        // The stamp stays in force for later edits until it is replaced. Without this reset the
        // rating of track 4 would carry the device's origin and operation id as well.
        f.edits->setJournalStamp({});
        QVERIFY(f.edits->setRating(5, tid(4)).isAppended());
        QCOMPARE(f.lines(), (QStringList{line("setRating", 3, "4", "0", "device:0a1b2c3d", QStringLiteral("op-7")),
                                         line("setRating", 4, "5", "1")}));
    }

    void removalMarks()
    {
        Fixture f;
        QCOMPARE(f.edits->setRemoval(std::nullopt, tid(2)).kind, Kind::coalescedAway); // nothing pending
        // An unknown track is a failure, whereas withdrawing a mark that was never set is merely
        // nothing to do.
        QCOMPARE(f.edits->setRemoval(RemovalReason::unwanted, QStringLiteral("nope")).kind, Kind::failed);
        QVERIFY(f.lines().isEmpty());

        QVERIFY(f.edits->setRemoval(RemovalReason::unwanted, tid(2)).isAppended());
        QVERIFY(f.edits->setRemoval(RemovalReason::duplicate, tid(2)).isAppended());
        // A second reason replaces the first, so a track has one pending mark. Both markings are
        // counted as usage; the withdrawal and the refused call before them are not.
        QCOMPARE(f.lines(), QStringList{line("removeTrack", 2, "duplicate", "")});
        QCOMPARE(f.edits->pendingRemovalReason(tid(2)), RemovalReason::duplicate);
        QCOMPARE(f.usage, QList<TelemetryEvent>(2, TelemetryEvent::removeTrack));

        // Withdrawing the mark brings the finished track back on top.
        f.deck.queue = {tid(3), tid(4)};
        f.deck.deck = {tid(3), tid(4)};
        f.deck.done = {tid(2), tid(5)};
        f.deck.events = {{tid(2), 1}, {tid(5), 1}};
        QCOMPARE(f.edits->setRemoval(std::nullopt, tid(2)).kind, Kind::coalescedAway);
        QVERIFY(f.lines().isEmpty());
        QCOMPARE(f.deck.deck, (QStringList{tid(2), tid(3), tid(4)}));
        QCOMPARE(f.deck.queue, (QStringList{tid(2), tid(3), tid(4)}));
        QCOMPARE(f.deck.done, QSet<QString>{tid(5)});
        QCOMPARE(f.deck.events, (QList<EditDeck::SwipeEvent>{{tid(5), 1}}));
    }

    void withdrawingAFrozenMarkFails()
    {
        Fixture f;
        QVERIFY(f.edits->setRemoval(RemovalReason::defective, tid(2)).isAppended());
        QVERIFY(f.journal->freeze());
        // A frozen entry cannot be taken out of the journal, so the withdrawal has to report
        // failure and not pretend that the mark is gone.
        QCOMPARE(f.edits->setRemoval(std::nullopt, tid(2)).kind, Kind::failed);
        QCOMPARE(f.journal->entries().size(), 1);
    }

    // The deck holds at most five cards, so a returning card pushes the last one off, though that
    // one stays queued. A shorter deck just grows by one and is not filled up. A card already on
    // the deck stays where it is, and then the queue keeps its order too.
    void restoreToFront_data()
    {
        QTest::addColumn<QStringList>("deck");
        QTest::addColumn<QStringList>("expectedDeck");
        QTest::addColumn<QStringList>("expectedQueue");

        QTest::newRow("full deck drops its last card")
            << QStringList{"T2", "T3", "T4", "T5", "T6"} << QStringList{"T1", "T2", "T3", "T4", "T5"}
            << QStringList{"T1", "T2", "T3", "T4", "T5", "T6", "T7"};
        QTest::newRow("three cards become four") << QStringList{"T2", "T3", "T4"} << QStringList{"T1", "T2", "T3", "T4"}
                                                 << QStringList{"T1", "T2", "T3", "T4", "T5", "T6", "T7"};
        QTest::newRow("already on the deck") << QStringList{"T3", "T1"} << QStringList{"T3", "T1"}
                                             << QStringList{"T2", "T3", "T1", "T4", "T5", "T6", "T7"};
    }

    void restoreToFront()
    {
        QFETCH(QStringList, deck);
        QFETCH(QStringList, expectedDeck);
        QFETCH(QStringList, expectedQueue);

        Fixture f;
        // T1 stands third in the queue, so bringing it forward must move it and not leave a second
        // copy behind.
        f.deck.queue = {"T2", "T3", "T1", "T4", "T5", "T6", "T7"};
        f.deck.deck = deck;
        f.edits->restoreToFront(tid(1));
        // An id found nowhere must change nothing; the expected lists allow for T1 alone.
        f.edits->restoreToFront(QStringLiteral("unknown"));
        QCOMPARE(f.deck.deck, expectedDeck);
        QCOMPARE(f.deck.queue, expectedQueue);
    }

    void artworkIsStaged()
    {
        Fixture f;
        const AppendOutcome outcome = f.edits->setArtwork(png(), tid(1));
        QVERIFY(outcome.isAppended());
        const QStringList files = stagedFiles(f.dir);
        QCOMPARE(files.size(), 1);
        QVERIFY(files.constFirst().startsWith(QStringLiteral("T1-")));
        QVERIFY(files.constFirst().endsWith(QStringLiteral(".png")));
        // The journal holds the canonical path, which differs from the plain one where the
        // temporary folder is reached through a symbolic link. It can be worked out only now,
        // because canonicalPath() is empty for a folder that does not exist yet.
        const QString path = QDir(f.dir.filePath("enrich-staging")).canonicalPath() + '/' + files.constFirst();
        QCOMPARE(f.lines(), QStringList{line("setArtwork", 1, path, "/PIONEER/Artwork/00A/a.jpg")});
        QFile staged(path);
        QVERIFY(staged.open(QIODevice::ReadOnly));
        QCOMPARE(staged.readAll(), png());
        QCOMPARE(f.artworkChanges, QStringList{tid(1)});
        QVERIFY(f.usage.isEmpty());
    }

    void artworkRefusals_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("track");
        QTest::addColumn<bool>("failAppend");

        // Starts like a JPEG, but seven bytes are too few to be accepted.
        QTest::newRow("seven bytes") << QByteArray::fromHex("FFD8FF00000000") << "T1" << false;
        QTest::newRow("gif") << QByteArray("GIF89a\x01\x02\x03\x04", 10) << "T1" << false;
        // The signature is the same as in the accepted image, so size alone has this one refused.
        QTest::newRow("13 MiB png") << png(13 * 1024 * 1024) << "T1" << false;
        QTest::newRow("unknown track") << png() << "T99" << false;
        QTest::newRow("Change List not writable") << png() << "T1" << true;
    }

    void artworkRefusals()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, track);
        QFETCH(bool, failAppend);

        Fixture f;
        f.ops->failAppends = failAppend;
        QCOMPARE(f.edits->setArtwork(data, track).kind, Kind::failed);
        // In the row with the unwritable Change List the image itself is acceptable, so an empty
        // folder here means that a failed append leaves no orphaned file.
        QVERIFY(stagedFiles(f.dir).isEmpty());
        QVERIFY(f.lines().isEmpty());
        QVERIFY(f.artworkChanges.isEmpty());
    }

    // The id becomes part of a file name, so it is kept whole or dropped whole, never cleaned up.
    // Thus "a_b-C9" stays in front of the UUID, while "../../x" disappears and the UUID alone
    // names the file. An empty id likewise leaves no leading dash.
    void stagedNamesStayInsideTheFolder_data()
    {
        QTest::addColumn<QString>("trackID");
        QTest::addColumn<bool>("keepsID");

        QTest::newRow("plain") << "12345" << true;
        QTest::newRow("dash and underscore") << "a_b-C9" << true;
        QTest::newRow("parent folder") << "../../x" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("non-ASCII letter") << QStringLiteral("caf\u00e9") << false;
        QTest::newRow("empty") << "" << false;
    }

    void stagedNamesStayInsideTheFolder()
    {
        QFETCH(QString, trackID);
        QFETCH(bool, keepsID);

        const QUuid uuid = QUuid::fromString(QStringLiteral("0000000a-0000-4000-8000-000000000001"));
        const QString name = ArtworkStaging::fileName(trackID, uuid, ImageKind::jpeg);
        // The UUID is written in capitals and without braces, unlike QUuid's own default text.
        const QString uuidName = QStringLiteral("0000000A-0000-4000-8000-000000000001.jpg");
        QCOMPARE(name, keepsID ? trackID + '-' + uuidName : uuidName);
    }

    void libraryValues()
    {
        Fixture f;
        QCOMPARE(f.edits->snapshotFieldValue(JournalOp::setArtwork, tid(1)),
                 QStringLiteral("/PIONEER/Artwork/00A/a.jpg"));
        // An empty string means that the track is known and the field has no value. Nullopt means
        // that there is no such value to give: the operation sets no single field, as with a tag,
        // or the track is unknown.
        QCOMPARE(f.edits->snapshotFieldValue(JournalOp::setArtwork, tid(2)), QString());
        QCOMPARE(f.edits->snapshotFieldValue(JournalOp::removeTrack, tid(2)), QString());
        QCOMPARE(f.edits->snapshotFieldValue(JournalOp::addTag, tid(2)), std::nullopt);
        QCOMPARE(f.edits->snapshotFieldValue(JournalOp::setRating, QStringLiteral("T99")), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TrackEditsTest)
#include "tst_trackedits.moc"
