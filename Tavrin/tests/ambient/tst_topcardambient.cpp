// The window's tint follows the top card: keys, the refresh and its prefetch,
// superseded runs, and the main model's wiring to the colour cache.
#include "EditsTestSupport.h"

#include "AmbientPaletteCache.h"
#include "AppDefaults.h"
#include "AppState.h"
#include "deck/DeckQueue.h"
#include "JournalStore.h"
#include "SnapshotStore.h"
#include "TopCardAmbient.h"

#include <QFile>
#include <QJsonDocument>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace editstest;
using Result = TopCardAmbient::Result;

namespace {
// Colour computations the test answers by hand, one per request, by track id.
struct Computations {
    // Request order is kept and answered ids stay in the list, so a test can cut it with mid():
    // after the top card's own request at index 0, mid(1) is what was prefetched.
    QList<QString> started;
    // Shared pointers because QPromise can only be moved, while answer() needs its own handle
    // after the entry has left the hash. A second request for an id that is still pending would
    // replace the first promise.
    QHash<QString, std::shared_ptr<QPromise<Result>>> pending;

    // The returned function captures this object, so a Computations must stay at its address for
    // as long as the consumer may ask for colours.
    std::function<QFuture<Result>(const Track &)> fn()
    {
        return [this](const Track &track) {
            started << track.id;
            auto promise = std::make_shared<QPromise<Result>>();
            promise->start();
            pending.insert(track.id, promise);
            return promise->future();
        };
    }
    void answer(const QString &id, const Result &colour)
    {
        // take() makes an answer single use: a second answer for the same id, or one for a card
        // that was not requested, finds a null pointer and fails the test here.
        auto promise = pending.take(id);
        QVERIFY(promise);
        promise->addResult(colour);
        promise->finish();
    }
};

Track card(const QString &id, std::optional<QString> artwork = std::nullopt)
{
    Track t;
    t.id = id;
    t.title = id;
    t.artworkPath = artwork;
    return t;
}

// The hooks capture the fixture's address, so it must not be copied or moved. `ambient` is
// declared last and therefore destroyed first, while the deck, the tracks and the cache it works
// with still exist.
struct DeckFixture {
    QHash<QString, Track> tracks;
    QStringList deck;
    int version = 0;
    Computations computations;
    AmbientPaletteCache cache;
    std::unique_ptr<TopCardAmbient> ambient;

    DeckFixture()
    {
        TopCardAmbient::Hooks hooks;
        hooks.deckIDs = [this] { return deck; };
        hooks.effectiveTrack = [this](const QString &id) -> std::optional<Track> {
            // An id the deck names but the library lacks gives nullopt, which is how the tests
            // describe a missing card.
            if (!tracks.contains(id))
                return std::nullopt;
            return tracks.value(id);
        };
        hooks.artworkVersion = [this] { return version; };
        hooks.computeColor = computations.fn();
        ambient = std::make_unique<TopCardAmbient>(std::move(hooks), cache);
    }
    void addDeck(int count)
    {
        for (int i = 1; i <= count; ++i) {
            const QString id = QString::number(i);
            tracks.insert(id, card(id, "/covers/" + id + ".jpg"));
            deck << id;
        }
    }
};

const AmbientColor red{1, 0, 0};
const AmbientColor blue{0, 0, 1};
} // namespace

class TestTopCardAmbient : public QObject
{
    Q_OBJECT
private slots:
    void keys()
    {
        QCOMPARE(TopCardAmbient::refreshKey(card("42", "/covers/a.jpg"), 3), QString("42|/covers/a.jpg|3"));
        QCOMPARE(TopCardAmbient::cacheKey(card("42", "/covers/a.jpg")), QString("42|/covers/a.jpg"));
        // Without artwork the middle part is empty but its separators stay, so the parts keep
        // their places: "42||0" to refresh by, "42|" to cache by. The version is part of the
        // refresh key alone.
        QCOMPARE(TopCardAmbient::refreshKey(card("42"), 0), QString("42||0"));
        QCOMPARE(TopCardAmbient::cacheKey(card("42")), QString("42|"));
    }

    void noTopCard_data()
    {
        QTest::addColumn<bool>("missingFromLibrary");
        QTest::newRow("empty deck") << false;
        QTest::newRow("first id not in the working copy") << true;
    }
    void noTopCard()
    {
        QFETCH(bool, missingFromLibrary);
        DeckFixture f;
        if (missingFromLibrary)
            f.deck << "gone";
        QCOMPARE(f.ambient->refreshKey(), QString());
        QSignalSpy changed(f.ambient.get(), &TopCardAmbient::colorChanged);
        f.ambient->refresh();
        QVERIFY(f.computations.started.isEmpty());
        QCOMPARE(changed.count(), 0); // none stays none without a notification
    }

    void prefetch_data()
    {
        QTest::addColumn<int>("deckSize");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QStringList>("prefetched");
        QTest::newRow("one card") << 1 << "" << QStringList{};
        QTest::newRow("two cards") << 2 << "" << QStringList{"2"};
        QTest::newRow("ten cards") << 10 << "" << QStringList{"2", "3", "4"};
        // The three places behind the top card are looked at, not the next three cards that exist:
        // with card 2 gone, places 2 to 4 give 3 and 4, and card 5 is not pulled in.
        QTest::newRow("second card missing") << 10 << "2" << QStringList{"3", "4"};
    }
    void prefetch()
    {
        QFETCH(int, deckSize);
        QFETCH(QString, missing);
        QFETCH(QStringList, prefetched);
        DeckFixture f;
        f.addDeck(deckSize);
        // The rows without a missing card pass an empty id, which no card of the deck has, so
        // nothing is removed.
        f.tracks.remove(missing);
        QSignalSpy changed(f.ambient.get(), &TopCardAmbient::colorChanged);
        f.ambient->refresh();
        QCOMPARE(f.computations.started, QStringList{"1"}); // nothing ahead before the answer
        f.computations.answer("1", red);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(f.ambient->color(), Result{red});
        QCOMPARE(f.computations.started.mid(1), prefetched);
    }

    void supersededRunSetsNothing()
    {
        DeckFixture f;
        f.addDeck(6);
        QSignalSpy changed(f.ambient.get(), &TopCardAmbient::colorChanged);
        f.ambient->refresh();
        // A swipe before the first answer: a new run for the new top card.
        f.deck.removeFirst();
        // The first computation is still open here. The second run must start its own for card 2
        // instead of waiting for card 1.
        f.ambient->refresh();
        QCOMPARE(f.computations.started, (QStringList{"1", "2"}));

        f.computations.answer("1", red);
        // A colour that should not be set can't be waited for, so pending events get a chance to
        // run before the count of zero is trusted.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(f.computations.started.size(), 2);   // no prefetch from the stale run
        QVERIFY(f.cache.contains("1|/covers/1.jpg")); // its answer is cached all the same

        f.computations.answer("2", blue);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(f.ambient->color(), Result{blue});
        // After the swipe the deck is 2 to 6, so the three cards ahead of the new top are 3, 4 and
        // 5.
        QCOMPARE(f.computations.started.mid(2), (QStringList{"3", "4", "5"}));
    }

    void sameColourNotifiesOnce()
    {
        DeckFixture f;
        f.addDeck(2);
        QSignalSpy changed(f.ambient.get(), &TopCardAmbient::colorChanged);
        f.ambient->refresh();
        f.computations.answer("1", red);
        QTRY_COMPARE(changed.count(), 1);
        f.deck.removeFirst();
        f.ambient->refresh(); // card 2 was prefetched: still being computed, the run joins it
        QCOMPARE(f.computations.started, (QStringList{"1", "2"}));
        // The second card gets the colour already shown. The run finishes, but the notification
        // count stays at 1.
        f.computations.answer("2", red);
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);

        // A new artwork version with the same cache key takes the stored colour.
        f.version = 1;
        // The refresh key now ends in 1 instead of 0, so the run is a new one, yet the cache key
        // is still "2|/covers/2.jpg" and no third computation starts.
        f.ambient->refresh();
        QCOMPARE(f.computations.started.size(), 2);
    }

    void mainModelFollowsTheTopCard()
    {
        QTemporaryDir folder;
        const QString data = folder.filePath("data");
        QDir().mkpath(data);
        {
            // The inner block closes the file, which flushes the snapshot to disk before the store
            // loads it.
            QFile file(data + "/snapshot.json");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(library().toJson()).toJson(QJsonDocument::Compact));
        }
        AppDefaults defaults(folder.filePath("defaults.conf"));
        AmbientPaletteCache cache;
        Computations computations;
        AppState::Dependencies deps;
        deps.defaults = &defaults;
        deps.dataFolder = data;
        BridgeClient::Options bridge;
        bridge.executableDir = folder.filePath("no-bridge");
        deps.bridgeOptions = bridge;
        deps.rekordboxApplicationFolders = QStringList{};
        deps.ambientCache = &cache;
        deps.ambientColorFor = computations.fn();
        // Declared after the settings, the cache and the computations it is given pointers or
        // functions to, so it is destroyed before them.
        AppState state(deps);
        state.journal()->load();
        QCOMPARE(state.ambientRefreshKey(), QString());

        // Both spies exist before load() is called, so a signal sent early in the load is not
        // missed.
        QSignalSpy keyChanged(&state, &AppState::ambientRefreshKeyChanged);
        QSignalSpy loaded(state.snapshotStore(), &SnapshotStore::loadFinished);
        state.snapshotStore()->load();
        QVERIFY(loaded.wait(30000));
        state.deckQueue()->rebuildQueue();
        QVERIFY(keyChanged.count() >= 1);
        const QString top = state.deckQueue()->deckIDs().first();
        // The expected key is built from the card that really came out on top, since the queue
        // picks the order; these cards have no artwork path, hence the empty middle part.
        QCOMPARE(state.ambientRefreshKey(), top + "||" + QString::number(state.artworkVersion()));

        QSignalSpy colourChanged(&state, &AppState::ambientColorChanged);
        state.refreshAmbientColor();
        computations.answer(top, red);
        QTRY_COMPARE(colourChanged.count(), 1);
        QCOMPARE(state.ambientColorValue().value<QColor>(), QColor(Qt::red));
        QCOMPARE(computations.started.size(), 4); // the top card and three ahead
        QVERIFY(cache.contains(top + "|"));

        // A reload empties the cache before the version rises.
        emit state.libraryCachesShouldClear();
        QVERIFY(!cache.contains(top + "|"));
        // keys() returns a copy, so answer() may take entries out of the hash during the loop. The
        // open prefetches are ended without a colour before the model is destroyed.
        for (const QString &id : computations.pending.keys())
            computations.answer(id, std::nullopt);
    }
};

QTEST_MAIN(TestTopCardAmbient)
#include "tst_topcardambient.moc"
