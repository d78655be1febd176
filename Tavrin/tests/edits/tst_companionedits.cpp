/*
 * Drives edits sent by a companion device through CompanionEdits, and online matches through
 * OnlineMatchApplier, into a real journal whose lines are then compared. Most tests build a fresh
 * fixture, send one or more edits and check three things: the outcome, the journal and the side
 * effects on deck, usage or edit origin. An accepted edit may leave no line at all when it changes
 * nothing, so outcome and lines are checked apart. Write failures and a running undo are simulated
 * by flags on the fixture that are read while an edit runs.
 */
#include "CompanionEdits.h"
#include "OnlineMatchApplier.h"
#include "EditsTestSupport.h"

#include <QTest>

using namespace editstest;
using Remote = RemoteEditOutcome::Kind;

namespace {

// The origin that device edits must carry in the journal; edits made on the computer have another
// one.
const QString device = QStringLiteral("device:0a1b2c3d");

// Ten bytes only, not a complete picture, which is enough for the cover edits tested here.
QByteArray jpeg()
{
    return QByteArray::fromHex("FFD8FFE000104A464946");
}

// Adds a CompanionEdits to the shared fixture. The base class is built first, so edits and deck
// exist when companion is initialised. Both callbacks capture this, so the object must stay where
// it was created.
struct CompanionFixture : Fixture {
    // Playlist ids reported by the second callback, newest first.
    QStringList recent;
    QString coverPath;
    CompanionEdits companion{*edits,
                             &deck,
                             {[this](const QString &key) -> std::optional<QString> {
                                  // Stands in for the cover lookup with three cases: "cover" leads
                                  // to a real file, "gone" to a path where no file exists, and
                                  // other keys are unknown. coverPath is read at the time of the
                                  // call, so the constructor body can still set it.
                                  if (key == u"cover")
                                      return coverPath;
                                  if (key == u"gone")
                                      return dir.filePath("missing.jpg");
                                  return std::nullopt;
                              },
                              [this](const QString &id) { recent.prepend(id); }}};

    CompanionFixture()
    {
        coverPath = dir.filePath("cover.jpg");
        QFile file(coverPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(jpeg());
    }
};

} // namespace

class CompanionEditsTest : public QObject
{
    Q_OBJECT

private slots:
    // The expected column is the whole journal after the call. An accepted row with an empty list
    // means the request was valid but changed nothing; a rejected row must not write either.
    void edits_data()
    {
        QTest::addColumn<QString>("track");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("allowDuplicate");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("expected");

        // Builds the expected journal line for track number n. The fourth argument is the previous
        // value, or for playlist edits a note on the kind of membership.
        const auto dev = [](const QString &op, int n, const QString &value, const QString &prev) {
            return line(op, n, value, prev, device, QStringLiteral("op-1"));
        };
        QTest::newRow("unknown track") << "T99"
                                       << "setRating"
                                       << "3" << false << int(Remote::rejected) << QStringList{};
        QTest::newRow("unknown op") << "T2"
                                    << "setBpm"
                                    << "120" << false << int(Remote::rejected) << QStringList{};
        QTest::newRow("rating 6") << "T2"
                                  << "setRating"
                                  << "6" << false << int(Remote::rejected) << QStringList{};
        QTest::newRow("rating -1") << "T2"
                                   << "setRating"
                                   << "-1" << false << int(Remote::rejected) << QStringList{};
        // A rating must be a whole number: 4.5 is refused, not rounded, and an empty value is
        // refused too.
        QTest::newRow("rating 4.5") << "T2"
                                    << "setRating"
                                    << "4.5" << false << int(Remote::rejected) << QStringList{};
        QTest::newRow("rating empty") << "T2"
                                      << "setRating"
                                      << "" << false << int(Remote::rejected) << QStringList{};
        // T2 already has rating 2, as the previous value in the next row shows. Sending it again
        // is accepted without an entry.
        QTest::newRow("rating unchanged") << "T2"
                                          << "setRating"
                                          << "2" << false << int(Remote::accepted) << QStringList{};
        QTest::newRow("rating") << "T2"
                                << "setRating"
                                << "4" << false << int(Remote::accepted) << QStringList{dev("setRating", 2, "4", "2")};
        QTest::newRow("colour 9") << "T2"
                                  << "setColor"
                                  << "9" << false << int(Remote::rejected) << QStringList{};
        // 0 is not a way to clear the colour; an empty value does that, as the "no colour" row
        // shows by taking colour 3 off T1.
        QTest::newRow("colour 0") << "T2"
                                  << "setColor"
                                  << "0" << false << int(Remote::rejected) << QStringList{};
        QTest::newRow("colour 12") << "T2"
                                   << "setColor"
                                   << "12" << false << int(Remote::rejected) << QStringList{};
        QTest::newRow("no colour on a plain track") << "T2"
                                                    << "setColor"
                                                    << "" << false << int(Remote::accepted) << QStringList{};
        QTest::newRow("no colour") << "T1"
                                   << "setColor"
                                   << "" << false << int(Remote::accepted) << QStringList{dev("setColor", 1, "", "3")};
        // Blank means empty after trimming. A title can't be blank, whereas a blank album is a
        // valid request to clear it.
        QTest::newRow("blank title") << "T2"
                                     << "setTitle"
                                     << "  " << false << int(Remote::rejected) << QStringList{};
        // The spaces around the title are trimmed before it is written.
        QTest::newRow("title") << "T2"
                               << "setTitle"
                               << " Intro " << false << int(Remote::accepted)
                               << QStringList{dev("setTitle", 2, "Intro", "Title 2")};
        QTest::newRow("blank album clears it")
            << "T1"
            << "setAlbum"
            << " " << false << int(Remote::accepted) << QStringList{dev("setAlbum", 1, "", "Album 1")};
        // T2 has no album, so clearing it changes nothing and leaves the journal empty.
        QTest::newRow("blank album stays empty") << "T2"
                                                 << "setAlbum"
                                                 << " " << false << int(Remote::accepted) << QStringList{};
        QTest::newRow("unknown tag") << "T2"
                                     << "addTag"
                                     << "999" << false << int(Remote::rejected) << QStringList{};
        // T1 carries tag 101 and T2 doesn't. Adding a tag that is there, or removing one that
        // isn't, is accepted without an entry, so a repeated request is no error.
        QTest::newRow("tag already there") << "T1"
                                           << "addTag"
                                           << "101" << false << int(Remote::accepted) << QStringList{};
        QTest::newRow("add tag") << "T2"
                                 << "addTag"
                                 << "102" << false << int(Remote::accepted) << QStringList{dev("addTag", 2, "102", "")};
        QTest::newRow("remove a tag it lacks") << "T2"
                                               << "removeTag"
                                               << "101" << false << int(Remote::accepted) << QStringList{};
        QTest::newRow("remove tag") << "T1"
                                    << "removeTag"
                                    << "101" << false << int(Remote::accepted)
                                    << QStringList{dev("removeTag", 1, "101", "")};
        // Tracks can't be added to folders or smart playlists, although both ids belong to
        // something in the library tree.
        QTest::newRow("folder") << "T2"
                                << "addToPlaylist"
                                << "F1" << false << int(Remote::rejected) << QStringList{};
        QTest::newRow("smart playlist") << "T2"
                                        << "addToPlaylist"
                                        << "S1" << false << int(Remote::rejected) << QStringList{};
        // The note "new" records that the track wasn't in the playlist before.
        QTest::newRow("new membership") << "T2"
                                        << "addToPlaylist"
                                        << "P1" << false << int(Remote::accepted)
                                        << QStringList{dev("addToPlaylist", 2, "P1", "new")};
        // T1 is already in P1. Without allowDuplicate the request is accepted but nothing is
        // written; with it, the next row gets an entry marked "dup-ok".
        QTest::newRow("member already") << "T1"
                                        << "addToPlaylist"
                                        << "P1" << false << int(Remote::accepted) << QStringList{};
        QTest::newRow("duplicate confirmed")
            << "T1"
            << "addToPlaylist"
            << "P1" << true << int(Remote::accepted) << QStringList{dev("addToPlaylist", 1, "P1", "dup-ok")};
        QTest::newRow("bad reason") << "T2"
                                    << "removeTrack"
                                    << "boring" << false << int(Remote::rejected) << QStringList{};
        // An empty reason withdraws the mark. With none pending there is nothing to do, so it is
        // accepted, unlike an unknown reason.
        QTest::newRow("withdraw nothing") << "T2"
                                          << "removeTrack"
                                          << "" << false << int(Remote::accepted) << QStringList{};
        QTest::newRow("mark") << "T2"
                              << "removeTrack"
                              << "defective" << false << int(Remote::accepted)
                              << QStringList{dev("removeTrack", 2, "defective", "")};
        QTest::newRow("unknown cover") << "T2"
                                       << "setArtwork"
                                       << "other" << false << int(Remote::rejected) << QStringList{};
        // Here the key is known but its file is missing. That is the request's fault, so the
        // outcome is rejected, not failed.
        QTest::newRow("unreadable cover") << "T2"
                                          << "setArtwork"
                                          << "gone" << false << int(Remote::rejected) << QStringList{};
    }

    // Runs one row on a new fixture, so no entry from an earlier row can affect the next.
    void edits()
    {
        QFETCH(QString, track);
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(bool, allowDuplicate);
        QFETCH(int, outcome);
        QFETCH(QStringList, expected);

        CompanionFixture f;
        const RemoteEditOutcome result =
            f.companion.applyFromDevice(device, QStringLiteral("op-1"), track, op, value, allowDuplicate);
        QCOMPARE(int(result.kind), outcome);
        QCOMPARE(f.lines(), expected);
        // A written edit must return the id of the entry it made. An accepted edit that wrote
        // nothing must return none, so the device can't be handed the id of an unrelated entry.
        if (!expected.isEmpty())
            QCOMPARE(result.entryID, f.journal->entries().constLast().id);
        else if (result.kind == Remote::accepted)
            QCOMPARE(result.entryID, std::nullopt);
        // Edits from a device aren't counted as usage, not even the accepted ones.
        QVERIFY(f.usage.isEmpty());
        // Origin and stamp must be back at their defaults after the call, whatever the outcome.
        // Otherwise the next edit made on the computer would be recorded as coming from the
        // device.
        QCOMPARE(f.edits->editOrigin(), EditOrigin::mac);
        QCOMPARE(f.edits->journalStamp(), JournalStamp{});
    }

    void routeTexts_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");

        // The value "4" would pass the length check, so the refusal comes from the busy flag
        // alone.
        QTest::newRow("apply or undo running") << true << "4"
                                               << "Applying. Wait a moment.";
        // 4096 bytes is the longest value let through; one more is refused.
        QTest::newRow("4096 bytes") << false << QString(4096, 'a') << "";
        QTest::newRow("4097 bytes") << false << QString(4097, 'a') << "Edit rejected (value too long)";
        // The limit counts UTF-8 bytes, not characters: 2049 times two bytes is 4098, over 4096,
        // though the character count is far below it.
        QTest::newRow("2049 two-byte characters")
            << false << QString(2049, QChar(0xE9)) << "Edit rejected (value too long)";
    }

    void routeTexts()
    {
        QFETCH(bool, busy);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        // No refusal is turned into an empty string here, so an empty cell in the table means the
        // edit may go on.
        QCOMPARE(CompanionEdits::routeRefusal(busy, value).value_or(QString()), refusal);
    }

    // Rejected and failed have separate texts: the first blames the request, the second the
    // storage. Accepted has no text.
    void outcomeTexts()
    {
        QCOMPARE(CompanionEdits::outcomeText(RemoteEditOutcome::rejected()),
                 QStringLiteral("Edit rejected (unknown track, unknown op or invalid value)"));
        QCOMPARE(CompanionEdits::outcomeText(RemoteEditOutcome::failed()),
                 QStringLiteral("The Change List isn't writable. The change wasn't saved."));
        QCOMPARE(CompanionEdits::outcomeText(RemoteEditOutcome::accepted()), std::nullopt);
    }

    // A track has at most one pending mark. A different reason takes the place of the old entry,
    // with the previous value still empty, and an empty reason removes the entry. The op id is the
    // same throughout and doesn't stop the later values from taking effect.
    void markChangesAndWithdrawals()
    {
        CompanionFixture f;
        const auto send = [&](const QString &value) {
            return f.companion.applyFromDevice(device, QStringLiteral("op-2"), "T2", "removeTrack", value).kind;
        };
        QCOMPARE(send("unwanted"), Remote::accepted);
        QCOMPARE(send("unwanted"), Remote::accepted); // already pending: nothing written
        QCOMPARE(send("duplicate"), Remote::accepted);
        QCOMPARE(f.lines(), QStringList{line("removeTrack", 2, "duplicate", "", device, QStringLiteral("op-2"))});
        QCOMPARE(send(""), Remote::accepted);
        QVERIFY(f.lines().isEmpty());
    }

    // The device sends only the key "cover". The journal must hold the name of a .jpg file
    // instead, so the entry doesn't depend on the lookup later.
    void coverFromTheLookUpCache()
    {
        CompanionFixture f;
        const RemoteEditOutcome result = f.companion.applyFromDevice(device, {}, "T2", "setArtwork", "cover");
        QCOMPARE(result.kind, Remote::accepted);
        QVERIFY(result.entryID);
        QCOMPARE(f.journal->entries().constLast().origin, device);
        QVERIFY(f.journal->entries().constLast().value.endsWith(".jpg"));
    }

    // The second callback gets the playlist id, not the track id, once for the added track.
    void playlistAddIsNotedAsRecent()
    {
        CompanionFixture f;
        f.companion.applyFromDevice(device, {}, "T3", "addToPlaylist", "P1");
        QCOMPARE(f.recent, QStringList{"P1"});
    }

    // Both edits are valid, so the outcome must be failed and not rejected.
    void failedWrites()
    {
        CompanionFixture f;
        f.ops->failAppends = true;
        QCOMPARE(f.companion.applyFromDevice(device, {}, "T2", "setRating", "4").kind, Remote::failed);
        // Switched off before the second call, so that the running undo is the only cause left for
        // its failure.
        f.ops->failAppends = false;
        f.undoing = true;
        QCOMPARE(f.companion.applyFromDevice(device, {}, "T2", "setGenre", "Dub").kind, Remote::failed);
        QVERIFY(f.lines().isEmpty());
    }

    // Follows one track through being marked done and taken back. A false return means the track
    // is unknown; a known track whose state already fits returns true and changes nothing.
    void doneMarks()
    {
        CompanionFixture f;
        f.deck.queue = {"T1", "T2", "T3", "T4", "T5", "T6", "T7"};
        f.deck.deck = {"T1", "T2", "T3"};
        QVERIFY(!f.companion.applyRemoteDone("T99", true));

        QVERIFY(f.companion.applyRemoteDone("T2", true));
        // T2 leaves both lists, and the deck is filled from the queue up to five cards: T1 and T3
        // stay, T4, T5 and T6 move up, T7 waits.
        QCOMPARE(f.deck.deck, (QStringList{"T1", "T3", "T4", "T5", "T6"}));
        QCOMPARE(f.deck.queue, (QStringList{"T1", "T3", "T4", "T5", "T6", "T7"}));
        QCOMPARE(f.deck.done, QSet<QString>{"T2"});
        QVERIFY(f.companion.applyRemoteDone("T2", true));
        // The repeated mark above succeeded but didn't count as a second change.
        QCOMPARE(f.deck.doneChanges, 1);

        // Two events are planted so that undoing T2 can be seen to remove its own and keep the one
        // for T5.
        f.deck.events = {{"T2", 0}, {"T5", 0}};
        QVERIFY(f.companion.applyRemoteDone("T2", false));
        // The track returns to the front. The deck stays at five cards, so T6 drops off the end.
        QCOMPARE(f.deck.deck, (QStringList{"T2", "T1", "T3", "T4", "T5"}));
        QCOMPARE(f.deck.done, QSet<QString>{});
        QCOMPARE(f.deck.events, (QList<EditDeck::SwipeEvent>{{"T5", 0}}));
        // T7 was never done, so the count stays at two changes: one mark and one withdrawal.
        QVERIFY(f.companion.applyRemoteDone("T7", false));
        QCOMPARE(f.deck.doneChanges, 2);
        // Done marks live in the deck and leave no journal entry.
        QVERIFY(f.lines().isEmpty());
    }

    void onlineMatch_data()
    {
        QTest::addColumn<bool>("companionOrigin");
        QTest::addColumn<bool>("failSecond");
        QTest::newRow("from the computer") << false << false;
        QTest::newRow("second field fails") << false << true;
        QTest::newRow("while a device edits") << true << false;
    }

    // Applies a match with a changed artist and album, a cover and an unchanged title to T2. One
    // field that can't be written must not stop the ones after it.
    void onlineMatch()
    {
        QFETCH(bool, companionOrigin);
        QFETCH(bool, failSecond);

        Fixture f;
        if (companionOrigin)
            f.edits->setEditOrigin(EditOrigin::companion);
        EnrichmentCandidate candidate;
        candidate.title = QStringLiteral("Title 2"); // unchanged
        candidate.artist = QStringLiteral("DJ New");
        candidate.album = QStringLiteral("LP");
        const QSet<MetadataField> all{MetadataField::title, MetadataField::artist, MetadataField::album,
                                      MetadataField::genre, MetadataField::artwork};
        int calls = 0;
        if (failSecond) {
            // Only the artist edit (the first write) fails.
            f.ops->failAppends = true;
            // The edits object is rebuilt because the failure is steered through its hooks. It has
            // only the hooks set here, so usage has to be connected to f.usage again.
            f.edits = std::make_unique<TrackEdits>(*f.journal, *f.snapshots, &f.deck, [&] {
                EditHooks hooks;
                hooks.dataFolder = [&] { return f.dir.path(); };
                hooks.recordUsage = [&](TelemetryEvent e, qint64) { f.usage.append(e); };
                // Uses the undo question as a counter of writes. The first call returns false and
                // leaves failAppends on, so that write fails. From the second call on, the flag is
                // switched off and the assignment itself yields false. An undo is therefore never
                // reported.
                hooks.isUndoingApply = [&] { return ++calls > 1 ? (f.ops->failAppends = false) : false; };
                return hooks;
            }());
        }
        OnlineMatchApplier applier(*f.edits);
        const auto counts = applier.applyEnrichment(candidate, all, jpeg(), "T2");
        // Without a failure, artist, album and cover give 3 in the first number. When the artist
        // can't be written, one moves to the second number: 2 and 1. The third number is the same
        // in both cases.
        if (failSecond)
            QCOMPARE(counts, (OnlineMatchApplier::Counts{2, 1, 1}));
        else
            QCOMPARE(counts, (OnlineMatchApplier::Counts{3, 0, 1}));
        const QStringList lines = f.lines();
        // With the failing artist, the album and cover lines remain, hence at least two. The cover
        // is written last.
        QVERIFY(lines.size() >= 2);
        QVERIFY(lines.constLast().contains("\"op\":\"setArtwork\""));
        // The whole match counts as one use, not one per field, and isn't counted while a device
        // is the origin.
        const QList<TelemetryEvent> expectedUsage =
            companionOrigin ? QList<TelemetryEvent>{} : QList<TelemetryEvent>{TelemetryEvent::enrichApply};
        QCOMPARE(f.usage, expectedUsage);
        // Applying a match must leave the origin as it found it.
        QCOMPARE(f.edits->editOrigin(), companionOrigin ? EditOrigin::companion : EditOrigin::mac);
    }
};

QTEST_GUILESS_MAIN(CompanionEditsTest)
#include "tst_companionedits.moc"
