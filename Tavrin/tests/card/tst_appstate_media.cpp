// The main model owns the card's media services and empties them with the
// library caches.
#include "AnlzLoader.h"
#include "AppDefaults.h"
#include "AppState.h"
#include "ArtworkLoader.h"
#include "PlayerController.h"
#include "TestHome.h"

#include <QTest>

class TestAppStateMedia : public QObject
{
    Q_OBJECT

private slots:
    void playerIsOneObservedProperty();
    void libraryCachesClearWaveformsAndArtwork();
};

namespace {

// A main model on an empty data folder.
struct Fixture : testhome::Home {
    Fixture() { make(); }
};

} // namespace

void TestAppStateMedia::playerIsOneObservedProperty()
{
    Fixture f;
    QVERIFY(f.state->player());
    QCOMPARE(f.state->property("player").value<PlayerController *>(), f.state->player());
    QVERIFY(!f.state->player()->engine()); // nothing is loaded, so no media framework is touched
}

void TestAppStateMedia::libraryCachesClearWaveformsAndArtwork()
{
    Fixture f;
    Track t;
    t.id = QStringLiteral("1");
    t.location = QStringLiteral("relative.mp3");
    QVERIFY(!f.state->anlzLoader().waveform(t).result());
    QVERIFY(!f.state->artworkLoader().artworkData(t).result());
    QCOMPARE(f.state->artworkLoader().missingArtworkKeys(), QSet<QString>{"1|"});

    emit f.state->libraryCachesShouldClear();
    QVERIFY(f.state->artworkLoader().keysByTrack().isEmpty());
    QVERIFY(f.state->artworkLoader().missingArtworkKeys().isEmpty());
    bool empty = false;
    f.state->anlzLoader()
        .inspect([&empty](const WaveformCache &c) { empty = c.missingIDs().isEmpty(); })
        .waitForFinished();
    QVERIFY(empty);
}

QTEST_MAIN(TestAppStateMedia)
#include "tst_appstate_media.moc"
