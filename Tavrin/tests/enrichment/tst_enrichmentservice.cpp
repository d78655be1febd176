// The look-up service without catalogues: its answer, its result cache and
// generations, the cover index's refusals and the cache folder's reset.
#include "EnrichmentService.h"
#include "MetadataFetcher.h"
#include "AppSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

Track track(const QString &id, const QString &title, const QString &artist)
{
    Track t;
    t.id = id;
    t.title = title;
    t.artist = artist;
    return t;
}

// Replaces the file if it exists and checks that each byte was taken. It doesn't create folders,
// so the parent must be there already.
bool writeFile(const QString &path, const QByteArray &bytes = "x")
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Waits up to 30 seconds while the event loop runs. The QTRY macro leaves its function with a
// plain return on failure, which wouldn't compile in a function with a result, hence the lambda
// around it. A future that ends without a result, or not in time, gives an empty answer.
EnrichmentResult waitFor(QFuture<EnrichmentResult> future)
{
    [&] { QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 30000); }();
    return future.isFinished() && future.resultCount() > 0 ? future.result() : EnrichmentResult{};
}

// A catalogue the test answers by hand, counting its searches.
struct ManualSearch {
    // Counts the searches that really reached the catalogue; an answer from the cache leaves it
    // unchanged. It is atomic, like searching, so the test can read it whatever thread the search
    // runs on.
    std::atomic<int> calls{0};
    std::shared_ptr<QPromise<EnrichmentResult>> pending;
    std::atomic<bool> searching{false};
    bool holdAnswers = false;

    // The returned function points back to this object, so the tests declare the ManualSearch
    // before the service that calls it.
    std::function<QFuture<EnrichmentResult>(const Track &)> function()
    {
        return [this](const Track &t) {
            ++calls;
            EnrichmentResult r;
            r.trackID = t.id;
            // Puts the number of the search into the time: the first answer says 2026-01-01, the
            // second 2026-01-02. Two answers for the same track are therefore unequal unless one
            // is a kept copy. The pattern has room for one digit, so up to nine searches.
            r.searchedAt = QStringLiteral("2026-01-0%1T00:00:00Z").arg(int(calls));
            if (!holdAnswers)
                return QtFuture::makeReadyFuture(r);
            pending = std::make_shared<QPromise<EnrichmentResult>>();
            pending->start();
            // Set last, after pending is in place. A test that has seen searching turn true can
            // therefore use pending.
            searching = true;
            return pending->future();
        };
    }
    // Ends the held search. It needs a pending promise, so wait for searching before calling it.
    void answer(const QString &trackID)
    {
        EnrichmentResult r;
        r.trackID = trackID;
        r.searchedAt = QStringLiteral("late");
        pending->addResult(r);
        pending->finish();
    }
};

} // namespace

// All tests share one temporary folder, and init() puts its contents back before each of them. The
// services themselves are new in each test, and with them the memory and the cover index.
class TestEnrichmentService : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString cacheFolder() const { return m_dir.filePath(QStringLiteral("data/enrich-cache")); }

    // Builds a service on the shared cache folder. Several tests write into that folder straight
    // afterwards, so they rely on construction having created it. Without an argument the search
    // function is empty, which means there is no catalogue.
    std::unique_ptr<EnrichmentService> make(std::function<QFuture<EnrichmentResult>(const Track &)> search = {})
    {
        EnrichmentService::Dependencies deps;
        deps.cacheFolder = cacheFolder();
        deps.search = std::move(search);
        // A fixed clock, so the time of an answer made by the service itself can be compared
        // exactly: 2026-03-01T12:00:00Z.
        deps.now = [] { return QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC); };
        return std::make_unique<EnrichmentService>(std::move(deps));
    }

private slots:
    // Runs before each test and each data row. It removes the cache folder but recreates only
    // "outside", leaving the cache folder for the service, or for a link, to take its place.
    void init()
    {
        QDir(cacheFolder()).removeRecursively();
        QDir(m_dir.filePath(QStringLiteral("outside"))).removeRecursively();
        QDir().mkpath(m_dir.filePath(QStringLiteral("outside")));
    }

    void withoutCatalogueTheAnswerIsEmptyAndSaysWhy()
    {
        auto service = make();
        const EnrichmentResult r = waitFor(service->lookup(track("T1", "A", "B"), false));
        QCOMPARE(r.trackID, QStringLiteral("T1"));
        QVERIFY(r.candidates.isEmpty());
        QCOMPARE(r.searchedAt, QStringLiteral("2026-03-01T12:00:00Z"));
        QCOMPARE(r.error, std::optional<QString>(EnrichmentService::noCatalogueText()));
        QVERIFY(r.error->endsWith(QLatin1Char('.')));
        // The folder exists for the owner alone.
        QCOMPARE(QFileInfo(cacheFolder()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                 QFile::Permissions());
    }

    // The id is T1 in each row, so the rows show that the id alone doesn't decide: with title "A2"
    // the kept answer for "A" no longer fits and a second search is made.
    void repeatsComeFromMemory_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<int>("searches");
        QTest::newRow("same track") << "A"
                                    << "B" << false << 1;
        QTest::newRow("title changed") << "A2"
                                       << "B" << false << 2;
        QTest::newRow("artist changed") << "A"
                                        << "B2" << false << 2;
        QTest::newRow("refresh") << "A"
                                 << "B" << true << 2;
    }
    void repeatsComeFromMemory()
    {
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QFETCH(bool, refresh);
        QFETCH(int, searches);
        ManualSearch search;
        auto service = make(search.function());
        const EnrichmentResult first = waitFor(service->lookup(track("T1", "A", "B"), false));
        const EnrichmentResult second = waitFor(service->lookup(track("T1", title, artist), refresh));
        QCOMPARE(search.calls.load(), searches);
        // Equal answers are expected exactly when one search was made, which works because each
        // search stamps its own time.
        QCOMPARE(second == first, searches == 1);
        // A refreshed answer replaces the kept one.
        if (refresh)
            QCOMPARE(waitFor(service->lookup(track("T1", "A", "B"), false)), second);
    }

    void aLookUpUnderWayDuringResetStoresNothing()
    {
        ManualSearch search;
        search.holdAnswers = true;
        auto service = make(search.function());
        QFuture<EnrichmentResult> running = service->lookup(track("T1", "A", "B"), false);
        // The reset must come while the search is open. Resetting before it has begun would test a
        // different case.
        QTRY_VERIFY(search.searching.load());
        QFuture<void> reset = service->resetCache();
        // The reset finishes without waiting for the search, which is answered only on the next
        // line.
        QTRY_VERIFY(reset.isFinished());
        search.answer(QStringLiteral("T1"));
        QCOMPARE(waitFor(running).searchedAt, QStringLiteral("late")); // the caller still gets it

        search.holdAnswers = false;
        (void)waitFor(service->lookup(track("T1", "A", "B"), false));
        // The late answer reached its caller but wasn't kept. Had it been stored after the reset,
        // the second look-up would have come from memory and the count would still be 1.
        QCOMPARE(search.calls.load(), 2);
    }

    void resetDeletesFilesAndLinksOnly()
    {
        auto service = make();
        const QString outside = m_dir.filePath(QStringLiteral("outside/target.jpg"));
        QVERIFY(writeFile(outside));
        QVERIFY(writeFile(cacheFolder() + QStringLiteral("/cover.jpg")));
        // One link leads to a file and the next to a folder. The reset must delete both as links
        // and leave alone what they lead to.
        QVERIFY(QFile::link(outside, cacheFolder() + QStringLiteral("/link.jpg")));
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("outside")), cacheFolder() + QStringLiteral("/dirlink")));
        QVERIFY(QDir().mkpath(cacheFolder() + QStringLiteral("/sub")));
        QVERIFY(writeFile(cacheFolder() + QStringLiteral("/sub/inner.jpg")));
        service->indexArtwork(QStringLiteral("k"), cacheFolder() + QStringLiteral("/cover.jpg"));

        QFuture<void> reset = service->resetCache();
        QVERIFY(!service->cachedArtworkURL(QStringLiteral("k"))); // the index empties at once
        QTRY_VERIFY(reset.isFinished());

        // The System filter also lists links whose target is gone, so a dangling link left behind
        // would show up here. Only the real subfolder may remain.
        QCOMPARE(QDir(cacheFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList{QStringLiteral("sub")});
        QVERIFY(QFile::exists(outside));
        QVERIFY(QFile::exists(cacheFolder() + QStringLiteral("/sub/inner.jpg")));
    }

    // Here the cache folder itself is a link to "outside". No service is built, because the link
    // needs the path to be free and the clean-up function can be called without one.
    void aLinkedCacheFolderIsNotEmptied()
    {
        const QString outside = m_dir.filePath(QStringLiteral("outside/kept.jpg"));
        QVERIFY(writeFile(outside));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("data"))));
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("outside")), cacheFolder()));
        EnrichmentService::removeCachedFiles(cacheFolder());
        QVERIFY(QFile::exists(outside));
        // Removes the link, not its target, so the next test starts without a cache folder.
        QFile::remove(cacheFolder());
    }

    void coverIndexAnswersOnlyFilesInsideTheCache_data()
    {
        QTest::addColumn<QString>("indexed"); // relative to the temporary folder; empty: not indexed
        QTest::addColumn<bool>("answered");
        QTest::newRow("inside") << "data/enrich-cache/a.jpg" << true;
        QTest::newRow("unknown key") << "" << false;
        QTest::newRow("outside") << "outside/b.jpg" << false;
        // Begins inside the cache by its text only: two steps up from data/enrich-cache lead to
        // the temporary folder, and from there to the existing outside/b.jpg. A comparison of path
        // beginnings would let it pass.
        QTest::newRow("dot-dot out") << "data/enrich-cache/../../outside/b.jpg" << false;
        QTest::newRow("link inside to outside") << "data/enrich-cache/out.jpg" << false;
        QTest::newRow("missing file") << "data/enrich-cache/none.jpg" << false;
        QTest::newRow("folder") << "data/enrich-cache/sub" << false;
    }
    void coverIndexAnswersOnlyFilesInsideTheCache()
    {
        QFETCH(QString, indexed);
        QFETCH(bool, answered);
        auto service = make();
        QVERIFY(writeFile(cacheFolder() + QStringLiteral("/a.jpg")));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("outside/b.jpg"))));
        // The target is written first, so the link resolves to a real file. It is refused for
        // where it leads and not because something is missing.
        QVERIFY(
            QFile::link(m_dir.filePath(QStringLiteral("outside/b.jpg")), cacheFolder() + QStringLiteral("/out.jpg")));
        QVERIFY(QDir().mkpath(cacheFolder() + QStringLiteral("/sub")));
        // The empty row indexes nothing, so the key stays unknown to the service.
        if (!indexed.isEmpty())
            service->indexArtwork(QStringLiteral("key"), m_dir.filePath(indexed));
        const std::optional<QString> url = service->cachedArtworkURL(QStringLiteral("key"));
        QCOMPARE(url.has_value(), answered);
        if (answered)
            QCOMPARE(*url, QFileInfo(cacheFolder() + QStringLiteral("/a.jpg")).canonicalFilePath());
        // A key is never read as a path.
        QVERIFY(!service->cachedArtworkURL(QStringLiteral("a.jpg")));
    }

    // Four threads keep reading one key while the main thread writes, indexes and resets. A reader
    // may find the cover or nothing, but no other value.
    void coverIndexFromSeveralThreadsDuringResets()
    {
        auto service = make();
        const QString cover = cacheFolder() + QStringLiteral("/c.jpg");
        std::atomic<bool> stop{false};
        std::atomic<int> wrong{0};
        QList<QThread *> readers;
        for (int n = 0; n < 4; ++n) {
            // The threads use the service and both atomics by reference, so they must be joined
            // before this function's locals go.
            readers << QThread::create([&] {
                while (!stop) {
                    const std::optional<QString> url = service->cachedArtworkURL(QStringLiteral("c"));
                    if (url && !url->endsWith(QStringLiteral("/c.jpg")))
                        ++wrong;
                }
            });
            readers.last()->start();
        }
        for (int round = 0; round < 50; ++round) {
            // Each reset deletes the cover, so it is written anew in each round before it is
            // indexed.
            QVERIFY(writeFile(cover));
            service->indexArtwork(QStringLiteral("c"), cover);
            QFuture<void> reset = service->resetCache();
            // Waits for the deletion to finish; otherwise it could remove the file that the next
            // round has just written.
            reset.waitForFinished();
        }
        stop = true;
        for (QThread *t : readers) {
            t->wait();
            delete t;
        }
        QCOMPARE(wrong.load(), 0);
        // The last round ended with a reset, so the key must be unknown again.
        QVERIFY(!service->cachedArtworkURL(QStringLiteral("c")));
    }

    void userAgentShape()
    {
        QCOMPARE(MetadataFetcher::userAgent(QStringLiteral("1.4.2"), QStringLiteral("api.example.org")),
                 QStringLiteral("Tavrin/1.4.2 (+https://api.example.org; support@tavrin.app)"));
        // An empty version falls back to "1", so the part after the slash is never blank.
        QCOMPARE(MetadataFetcher::userAgent(QString(), QStringLiteral("h")),
                 QStringLiteral("Tavrin/1 (+https://h; support@tavrin.app)"));
        // Bound as a reference so that the addresses can be compared: both calls must give the
        // same object, not two equal strings.
        const QString &ua = MetadataFetcher::userAgent();
        QCOMPARE(&ua, &MetadataFetcher::userAgent()); // built once
        QVERIFY(ua.startsWith(QStringLiteral("Tavrin/")));
        // Picks out the version: from "Tavrin/1.4.2 (+https" the first section leaves what follows
        // the first slash, and the second cuts at the first space, giving "1.4.2".
        QVERIFY(!ua.section(QLatin1Char('/'), 1).section(QLatin1Char(' '), 0, 0).isEmpty());
        QVERIFY(ua.endsWith(QStringLiteral(" (+https://") + apiHost() + QStringLiteral("; support@tavrin.app)")));
    }
};

QTEST_GUILESS_MAIN(TestEnrichmentService)
#include "tst_enrichmentservice.moc"
