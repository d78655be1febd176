// Every kind of write reaches every view model that derives from the Change
// List or the tag library before the call returns: the card's tags, the deck,
// the filter bar's chips and count, the tag manager's counts and the review
// list (whose list and counts are built on a worker) never show what the write
// left behind.
#include "EditsTestSupport.h"

#include "AppDefaults.h"
#include "AppState.h"
#include "onboarding/OnboardingPlanner.h"
#include "deck/DeckQueue.h"
#include "deck/LiveFilter.h"
#include "edits/TrackEdits.h"
#include "edits/SwipeController.h"
#include "edits/MyTagLibraryEdits.h"
#include "edits/CompanionEdits.h"
#include "apply/PendingChanges.h"
#include "LibraryRefresh.h"
#include "AppSettings.h"
#include "JournalStore.h"
#include "edits/EditTypes.h"
#include "model/FilterCriterion.h"
#include "DeckRequests.h"
#include "TestHome.h"
#include "FilterBarController.h"
#include "ReviewController.h"
#include "TagManagerSheetModel.h"
#include "TrackCardModel.h"
#include "TrackText.h"
#include "swipedeck/DeckCardModel.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace editstest;
using C = FilterCriterion;

namespace {

enum class Write {
    cardTag,
    cardGenre,
    tagManagerDelete,
    tagManagerRename,
    assistantBatch,
    companionTag,
    discardTagDelete,
    sortOut,
    newWorkingCopy,
};

using testhome::writeSnapshot;

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The tag names of every category, as the card and the tag manager list them.
QStringList tagNames(const QVariantList &categories)
{
    QStringList names;
    for (const QVariant &category : categories)
        for (const QVariant &tag : category.toMap().value(QStringLiteral("tags")).toList())
            names << tag.toMap().value(QStringLiteral("name")).toString();
    return names;
}

QStringList chipLabels(const FilterBarController &bar)
{
    QStringList labels;
    for (const QVariant &chip : bar.chips())
        labels << chip.toMap().value(QStringLiteral("label")).toString();
    return labels;
}

} // namespace

class TestWriteFanout : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<AppDefaults> m_defaults;
    std::unique_ptr<AppState> m_state;

    QString data() const { return m_folder.filePath(QStringLiteral("data")); }

    void makeState()
    {
        QDir(data()).removeRecursively();
        QDir().mkpath(data());
        QVERIFY(writeSnapshot(data(), library()));
        m_defaults = std::make_unique<AppDefaults>(m_folder.filePath(QStringLiteral("defaults.conf")));
        m_state = std::make_unique<AppState>(
            testhome::dependencies(m_defaults.get(), data(), m_folder.filePath(QStringLiteral("no-bridge"))));
        m_state->settings()->setMyTagsEnabled(true);
        m_state->journal()->load();
        loadWorkingCopy();
        m_state->deckQueue()->rebuildQueue();
    }

    void loadWorkingCopy() { QVERIFY(testhome::loadWorkingCopy(*m_state)); }

private slots:
    void cleanup()
    {
        m_state.reset();
        m_defaults.reset();
    }

    void eachWriteReachesEveryView_data()
    {
        QTest::addColumn<int>("write");
        QTest::addColumn<bool>("tagFilter"); // a live filter on "warm up" (101) before the write
        QTest::addColumn<QStringList>("cardTags");
        QTest::addColumn<QStringList>("offered"); // tag names the card and the tag manager list
        QTest::addColumn<QStringList>("gone");    // names neither lists any more
        QTest::addColumn<int>("queue");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("matchLine"); // omnibox "genre:House": the count with pending edits
        QTest::addColumn<QString>("usage");     // "tagID=count" in the tag manager
        QTest::addColumn<QString>("pending");   // the review list's count line

        const QString all = QStringLiteral("\u2192 7 matches");
        const QStringList none;
        const QStringList warmUp{QStringLiteral("warm up")};
        const QStringList tagChip{QStringLiteral("#warm up")};
        QTest::newRow("card tag") << int(Write::cardTag) << false << QStringList{"101", "102"} << warmUp << none << 7
                                  << none << all << "102=1"
                                  << "1 pending change \u00B7 1 track";
        QTest::newRow("card genre") << int(Write::cardGenre) << false << QStringList{"101"} << warmUp << none << 7
                                    << none << QStringLiteral("\u2192 6 matches") << "101=1"
                                    << "1 pending change \u00B7 1 track";
        QTest::newRow("tag manager delete")
            << int(Write::tagManagerDelete) << true << none << none << warmUp << 7 << none << all << "101=0"
            << "1 pending change";
        QTest::newRow("tag manager rename")
            << int(Write::tagManagerRename) << true << QStringList{"101"} << QStringList{"Opener"} << warmUp << 1
            << QStringList{"#Opener"} << QStringLiteral("\u2192 1 match") << "101=1"
            << "1 pending change";
        QTest::newRow("assistant batch") << int(Write::assistantBatch) << true << QStringList{"101"}
                                         << QStringList{"Dub", "Opener"} << warmUp << 1 << QStringList{"#Opener"}
                                         << QStringLiteral("\u2192 1 match") << "101=1"
                                         << "2 pending changes";
        QTest::newRow("companion tag") << int(Write::companionTag) << false << QStringList{"101", "201"} << warmUp
                                       << none << 7 << none << all << "201=1"
                                       << "1 pending change \u00B7 1 track";
        QTest::newRow("discard of a delete") << int(Write::discardTagDelete) << false << QStringList{"101"} << warmUp
                                             << none << 7 << none << all << "101=1"
                                             << "0 pending changes";
        QTest::newRow("sort out") << int(Write::sortOut) << true << QStringList{"101"} << warmUp << none << 0 << tagChip
                                  << QStringLiteral("\u2192 0 matches") << "101=1"
                                  << "1 pending change \u00B7 1 track";
        QTest::newRow("new working copy") << int(Write::newWorkingCopy) << false << QStringList{"102"} << warmUp << none
                                          << 7 << none << all << "102=1"
                                          << "0 pending changes";
    }

    void eachWriteReachesEveryView()
    {
        QFETCH(int, write);
        QFETCH(bool, tagFilter);
        QFETCH(QStringList, cardTags);
        QFETCH(QStringList, offered);
        QFETCH(QStringList, gone);
        QFETCH(int, queue);
        QFETCH(QStringList, chips);
        QFETCH(QString, matchLine);
        QFETCH(QString, usage);
        QFETCH(QString, pending);

        makeState();
        AppState &state = *m_state;
        const QString t1 = QStringLiteral("T1");

        // What came before the write.
        if (write == int(Write::discardTagDelete))
            QCOMPARE(
                state.tagLibraryEdits()->appendTagLibraryEntry(JournalOp::deleteTag, QStringLiteral("101"), QString()),
                std::nullopt);
        if (tagFilter)
            QVERIFY(state.liveFilter()->addFilter(C::myTag(QStringLiteral("101"), QStringLiteral("warm up"))));

        TrackCardModel card;
        card.setAppState(&state);
        card.setTrackID(t1);
        DeckCardModel deck;
        deck.setAppState(&state);
        FilterBarController bar;
        bar.setAppState(&state);
        bar.setSearchFocused(true);
        bar.setQuery(QStringLiteral("genre:House"));
        TagManagerSheetModel manager;
        manager.setAppState(&state);
        manager.setShown(true);
        ReviewController review(&state);
        QTRY_VERIFY_WITH_TIMEOUT(!review.pendingCountText().isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!manager.usage().isEmpty() || write == int(Write::discardTagDelete), 10000);

        switch (Write(write)) {
        case Write::cardTag:
            card.toggleTag(QStringLiteral("102"));
            break;
        case Write::cardGenre:
            QVERIFY(state.trackEdits()->setGenre(QStringLiteral("Techno"), QStringLiteral("T2")).isAppended());
            break;
        case Write::tagManagerDelete:
            QCOMPARE(
                state.tagLibraryEdits()->appendTagLibraryEntry(JournalOp::deleteTag, QStringLiteral("101"), QString()),
                std::nullopt);
            break;
        case Write::tagManagerRename:
            QCOMPARE(state.tagLibraryEdits()->renameTag(QStringLiteral("101"), QStringLiteral("Opener")), std::nullopt);
            break;
        case Write::assistantBatch:
            QCOMPARE(state.tagLibraryEdits()->applyOnboardingSteps(
                         {OnboardingPlanner::RenameTag{QStringLiteral("101"), "Opener"},
                          OnboardingPlanner::CreateTag{QStringLiteral("2"), "Dub"}}),
                     std::nullopt);
            break;
        case Write::companionTag:
            QCOMPARE(state.companionEdits()->applyRemoteEdit(t1, QStringLiteral("addTag"), QStringLiteral("201")).kind,
                     RemoteEditOutcome::Kind::accepted);
            break;
        case Write::discardTagDelete:
            QVERIFY(state.pendingChanges()->discardEntry(state.journal()->entries().first()));
            break;
        case Write::sortOut:
            QVERIFY(state.swipes()->sortOut(t1, RemovalReason::unwanted));
            break;
        case Write::newWorkingCopy: {
            Snapshot next = library();
            next.generatedAt = QStringLiteral("2026-03-02T09:00:00Z");
            next.tracks[0].tagIDs = {QStringLiteral("102")};
            QVERIFY(writeSnapshot(data(), next));
            loadWorkingCopy();
            state.libraryRefresh()->reconcileDeckAfterReload();
            break;
        }
        }

        // Right after the write, without any further event.
        QCOMPARE(sorted(card.activeTagIDs()), cardTags);
        const QStringList cardNames = tagNames(card.tagCategories());
        const QStringList managerNames = tagNames(manager.categories());
        for (const QString &name : offered) {
            QVERIFY2(cardNames.contains(name), qPrintable(name));
            QVERIFY2(managerNames.contains(name), qPrintable(name));
        }
        for (const QString &name : gone) {
            QVERIFY2(!cardNames.contains(name), qPrintable(name));
            QVERIFY2(!managerNames.contains(name), qPrintable(name));
        }
        QCOMPARE(state.deckQueue()->queueIDs().size(), queue);
        QCOMPARE(deck.ids(), state.deckQueue()->deckIDs().mid(0, DeckCardModel::maxCards));
        QCOMPARE(chipLabels(bar), chips);
        QCOMPARE(bar.matchLine(), matchLine);

        // The counts and the review list are made on a worker.
        const QStringList tagCount = usage.split(QLatin1Char('='));
        QTRY_COMPARE_WITH_TIMEOUT(manager.usage().value(tagCount.at(0)).toInt(), tagCount.at(1).toInt(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(review.pendingCountText(), pending, 10000);
    }

    // After "warm up" (101) is deleted, no path writes an entry that names it,
    // nor one naming a playlist or track that does not exist.
    void writesNamingWhatIsGoneAreRefused_data()
    {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<QString>("refusal"); // the tag library's text; empty for a per-track edit

        const QString noTag = QStringLiteral("This tag doesn\u2019t exist (anymore).");
        QTest::newRow("card chip of the deleted tag") << 0 << QString();
        QTest::newRow("companion adds the deleted tag") << 1 << QString();
        QTest::newRow("removal of the deleted tag") << 2 << QString();
        QTest::newRow("addition to a folder") << 3 << QString();
        QTest::newRow("addition to an unknown playlist") << 4 << QString();
        QTest::newRow("edit of a vanished track") << 5 << QString();
        QTest::newRow("rename of the deleted tag") << 6 << noTag;
        QTest::newRow("move of the deleted tag") << 7 << noTag;
        QTest::newRow("second delete") << 8 << noTag;
        QTest::newRow("new tag in an unknown category")
            << 9 << QStringLiteral("This category doesn\u2019t exist (anymore).");
    }

    void writesNamingWhatIsGoneAreRefused()
    {
        QFETCH(int, attempt);
        QFETCH(QString, refusal);

        makeState();
        AppState &state = *m_state;
        QCOMPARE(state.tagLibraryEdits()->appendTagLibraryEntry(JournalOp::deleteTag, QStringLiteral("101"), QString()),
                 std::nullopt);
        QFile file(data() + QStringLiteral("/journal.jsonl"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        const QList<JournalEntry> entries = state.journal()->entries();

        TrackCardModel card;
        card.setAppState(&state);
        card.setTrackID(QStringLiteral("T1"));
        const Track t2 = *state.trackEdits()->effectiveTrack(QStringLiteral("T2"));
        std::optional<QString> text;
        switch (attempt) {
        case 0:
            card.toggleTag(QStringLiteral("101"));
            break;
        case 1:
            QCOMPARE(
                state.companionEdits()->applyRemoteEdit(t2.id, QStringLiteral("addTag"), QStringLiteral("101")).kind,
                RemoteEditOutcome::Kind::rejected);
            break;
        case 2:
        case 3:
        case 4:
        case 5: {
            const JournalOp op = attempt == 2 ? JournalOp::removeTag : JournalOp::addToPlaylist;
            const QString trackID = attempt == 5 ? QStringLiteral("T99") : t2.id;
            const QString value = QStringList{"101", "F1", "P9", "P1"}.at(attempt - 2);
            QVERIFY(state.trackEdits()->appendEdit(op, trackID, value, QString(), t2).isFailed());
            break;
        }
        case 6:
            text = state.tagLibraryEdits()->renameTag(QStringLiteral("101"), QStringLiteral("Opener"));
            break;
        case 7:
            text = state.tagLibraryEdits()->appendTagLibraryEntry(JournalOp::moveTag, QStringLiteral("101"),
                                                                  QStringLiteral("1"));
            break;
        case 8:
            text =
                state.tagLibraryEdits()->appendTagLibraryEntry(JournalOp::deleteTag, QStringLiteral("101"), QString());
            break;
        case 9:
            text = state.tagLibraryEdits()->appendTagLibraryEntry(JournalOp::createTag, QStringLiteral("999"),
                                                                  QStringLiteral(R"({"categoryID":"9","name":"Dub"})"));
            break;
        }
        QCOMPARE(text.value_or(QString()), refusal);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(state.journal()->entries(), entries);
    }

    // A surrogate without its partner, typed or pasted into the card, is
    // refused with the text rule's notice: the Change List stays byte for byte.
    void loneSurrogatesFromTheCardAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("draft");
        QTest::newRow("title, high alone") << "title" << QString("A") + QChar(0xD800) + "B";
        QTest::newRow("artist, low alone") << "artist" << QString("A") + QChar(0xDC00) + "B";
        QTest::newRow("genre, high at the end") << "genre" << QString("House") + QChar(0xDBFF);
    }

    void loneSurrogatesFromTheCardAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, draft);
        makeState();
        AppState &state = *m_state;
        QFile file(data() + QStringLiteral("/journal.jsonl"));
        const QByteArray before = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();
        const QList<JournalEntry> entries = state.journal()->entries();
        TrackCardModel card;
        card.setAppState(&state);
        card.setTrackID(QStringLiteral("T1"));
        if (field == u"title")
            card.commitTitle(draft);
        else if (field == u"artist")
            card.commitArtist(draft);
        else
            card.commitGenre(draft);
        QCOMPARE(state.journal()->entries(), entries);
        QCOMPARE(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), before);
        QVERIFY(state.deckRequests()->deckNotice());
        QCOMPARE(state.deckRequests()->deckNotice()->text, TrackText::refusedText());
    }

    // A card on screen trains the suggester once, and its suggestions follow.
    void showingACardTrainsTheSuggesterOnce()
    {
        // Category 1: "warm up" (101) on deep house, "Peak" (102) on techno; Q is an untagged techno track.
        Snapshot snapshot = library();
        snapshot.tracks.clear();
        for (int i = 0; i < 40; ++i) {
            const bool deep = i % 2 == 0;
            Track t = track(1);
            t.id = QStringLiteral("L%1").arg(i);
            t.genre = deep ? QStringLiteral("Deep House") : QStringLiteral("Techno");
            t.bpm = deep ? 122 + i % 3 : 130 + i % 4;
            t.tagIDs = {deep ? QStringLiteral("101") : QStringLiteral("102")};
            snapshot.tracks.append(t);
        }
        Track query = track(2);
        query.id = QStringLiteral("Q");
        query.genre = QStringLiteral("Techno");
        query.bpm = 131;
        query.tagIDs = {};
        snapshot.tracks.append(query);

        makeState();
        AppState &state = *m_state;
        QVERIFY(writeSnapshot(data(), snapshot));
        loadWorkingCopy();
        QVERIFY(!state.tagSuggester());
        QVERIFY(!state.isSuggesterTraining());

        QSignalSpy trainings(&state, &AppState::suggesterTaskChanged);
        TrackCardModel card;
        card.setAppState(&state);
        QVERIFY(!state.isSuggesterTraining()); // no track, no card on screen
        card.setTrackID(QStringLiteral("Q"));
        QVERIFY(state.isSuggesterTraining());
        QSignalSpy cardTags(&card, &TrackCardModel::tagsChanged);
        TrackCardModel second;
        second.setAppState(&state);
        second.setTrackID(QStringLiteral("L1"));
        QCOMPARE(trainings.count(), 1); // started once, the second card waits for it

        QTRY_VERIFY_WITH_TIMEOUT(!state.isSuggesterTraining(), 30000);
        QCOMPARE(trainings.count(), 2); // and ended
        QVERIFY(state.tagSuggester());
        QVERIFY(!cardTags.isEmpty());
        QVERIFY(card.suggestedTags().contains(QStringLiteral("102")));

        // Trained on these inputs: the next card trains nothing.
        TrackCardModel third;
        third.setAppState(&state);
        third.setTrackID(QStringLiteral("L2"));
        QVERIFY(!state.isSuggesterTraining());
    }
};

QTEST_MAIN(TestWriteFanout)
#include "tst_writefanout.moc"
