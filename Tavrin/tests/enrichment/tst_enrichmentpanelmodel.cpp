// The look-up panel's rules on fake sources: what it offers of a candidate,
// what Apply hands on, stale answers; and the card's side of the panel.
#include "EnrichmentPanelModel.h"
#include "TrackCardRules.h"

#include <QBuffer>
#include <QImage>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Encodes a plain blue picture in memory, twice as wide as it is high: jpeg(1400) gives 1400 by
// 700 pixels. The buffer writes straight into bytes, so the array holds the whole image once
// save() returns.
QByteArray jpeg(int edge)
{
    QImage image(edge, edge / 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// The answer the fake look-up gives for T1. The first candidate fills each text field and the
// year; the second has only a title with text in it. Its genre is set but empty, so the tests can
// tell a field that is present from one worth offering.
EnrichmentResult twoCandidates()
{
    EnrichmentResult r;
    r.trackID = QStringLiteral("T1");
    r.searchedAt = QStringLiteral("2026-03-01T12:00:00Z");
    EnrichmentCandidate full;
    full.id = QStringLiteral("full");
    full.source = QStringLiteral("Catalogue A");
    full.otherSources = QStringList{QStringLiteral("Catalogue B")};
    full.title = QStringLiteral("New Title");
    full.artist = QStringLiteral("New Artist");
    full.album = QStringLiteral("Album");
    full.genre = QStringLiteral("Techno");
    full.year = 2021;
    // Shown as "87% match" in the candidate row: 0.874 is 87.4 per cent, without the decimals.
    full.confidence = 0.874;
    EnrichmentCandidate thin;
    thin.id = QStringLiteral("thin");
    thin.source = QStringLiteral("Catalogue B");
    thin.title = QStringLiteral("Other");
    thin.genre = QStringLiteral("");
    r.candidates = {full, thin};
    return r;
}

// Records what the last Apply handed on and how often Apply got through, so that a refused Apply
// shows as calls staying 0.
struct Applied {
    int calls = 0;
    EnrichmentCandidate candidate;
    QSet<MetadataField> fields;
    std::optional<QByteArray> artwork;
};

// Stands in for the look-up, the covers and the receiver of Apply. The loadCandidates function
// keeps a pointer to this object, so a Fake has to outlive the model that uses it; the tests
// declare it before the model for that reason.
struct Fake {
    std::shared_ptr<Applied> applied = std::make_shared<Applied>();
    // The promise of the latest held load. Another load replaces it, so a test that wants to
    // answer the earlier one must copy the pointer first.
    std::shared_ptr<QPromise<EnrichmentResult>> held;
    int loads = 0;
    QList<bool> refreshes;
    bool hold = false;

    EnrichmentPanelModel::Sources sources()
    {
        EnrichmentPanelModel::Sources s;
        s.loadCandidates = [this](const Track &, bool refresh) {
            ++loads;
            refreshes << refresh;
            // Without hold the answer is ready at once. With hold the future stays unfinished
            // until the test adds a result to the promise and finishes it.
            if (!hold)
                return QtFuture::makeReadyFuture(twoCandidates());
            held = std::make_shared<QPromise<EnrichmentResult>>();
            held->start();
            return held->future();
        };
        s.artworkData = [](const QString &key) -> std::optional<QByteArray> {
            // Only the key "full", the id of the first candidate, has a cover. The second
            // candidate gets none, and so no artwork row.
            return key == QLatin1String("full") ? std::optional<QByteArray>(jpeg(1400)) : std::nullopt;
        };
        // Becomes "600 px" in the model's text for the present cover.
        s.currentArtworkEdgeLoader = [](const Track &) { return QtFuture::makeReadyFuture(std::optional<int>(600)); };
        // Copies the shared pointer instead of capturing this, so the record stays valid for as
        // long as either side holds it.
        s.onApply = [applied = applied](const EnrichmentCandidate &c, const QSet<MetadataField> &f,
                                        const std::optional<QByteArray> &a) {
            ++applied->calls;
            applied->candidate = c;
            applied->fields = f;
            applied->artwork = a;
        };
        return s;
    }
};

// Collects the raw field names in the order of the rows, so comparing the list checks the order as
// well as the choice.
QStringList offeredFields(const EnrichmentPanelModel &model)
{
    QStringList out;
    for (const QVariant &row : model.fieldRows())
        out << row.toMap().value(QStringLiteral("field")).toString();
    return out;
}

// Brings a model to the state after a finished look-up. Sources and track are set before load(),
// which needs both, and the wait runs the event loop until the model stops loading.
void loadInto(EnrichmentPanelModel &model, Fake &fake)
{
    Track t;
    t.id = QStringLiteral("T1");
    t.title = QStringLiteral("Old");
    model.setSources(fake.sources());
    model.setTrack(t);
    QSignalSpy result(&model, &EnrichmentPanelModel::resultChanged);
    model.load();
    QTRY_VERIFY(!model.loading());
}

} // namespace

// Each test builds its own Fake and model, so ticks, chosen candidates and recorded calls don't
// carry over from one data row to the next.
class TestEnrichmentPanelModel : public QObject
{
    Q_OBJECT

private slots:
    void offersTheFieldsTheCandidateHas_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("fields");
        // The year 2021 isn't among the offered fields, although the candidate has one and its row
        // shows it.
        QTest::newRow("full, with its cover") << 0 << QStringList{"title", "artist", "album", "genre", "artwork"};
        QTest::newRow("title only, no cover file") << 1 << QStringList{"title"};
        // Index -1 stands for no choice, which must leave no rows at all.
        QTest::newRow("none chosen") << -1 << QStringList{};
    }
    void offersTheFieldsTheCandidateHas()
    {
        QFETCH(int, index);
        QFETCH(QStringList, fields);
        Fake fake;
        EnrichmentPanelModel model;
        loadInto(model, fake);
        QCOMPARE(model.candidates().size(), 2);
        QCOMPARE(model.currentArtworkEdgeText(), QStringLiteral("600 px"));
        const QVariantMap first = model.candidates().first().toMap();
        QCOMPARE(first.value("sources").toString(), QStringLiteral("Catalogue A · Catalogue B"));
        QCOMPARE(first.value("confidence").toString(), QStringLiteral("87% match"));
        QCOMPARE(first.value("year").toString(), QStringLiteral("2021"));
        model.choose(index);
        QCOMPARE(offeredFields(model), fields);
        // Choosing a candidate ticks nothing by itself, so there is nothing to apply yet.
        QVERIFY(!model.canApply());
    }

    void applyHandsOnExactlyTheTickedFields_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<bool>("withArtwork");
        QTest::newRow("title and genre") << QStringList{"title", "genre"} << false;
        QTest::newRow("artwork") << QStringList{"artwork"} << true;
        // The empty list leaves only the artist box, which the test ticks and clears again in each
        // row. Apply must then report false and hand nothing on.
        QTest::newRow("ticked then unticked") << QStringList{} << false;
    }
    void applyHandsOnExactlyTheTickedFields()
    {
        QFETCH(QStringList, ticked);
        QFETCH(bool, withArtwork);
        Fake fake;
        EnrichmentPanelModel model;
        loadInto(model, fake);
        model.choose(0);
        // Runs for each row: if clearing a box left the field behind, artist would turn up in the
        // applied set.
        model.setFieldChecked(QStringLiteral("artist"), true);
        model.setFieldChecked(QStringLiteral("artist"), false);
        for (const QString &field : ticked)
            model.setFieldChecked(field, true);
        QCOMPARE(model.canApply(), !ticked.isEmpty());
        QCOMPARE(model.apply(), !ticked.isEmpty());
        QCOMPARE(fake.applied->calls, ticked.isEmpty() ? 0 : 1);
        if (ticked.isEmpty())
            return;
        QSet<MetadataField> expected;
        // The result is dereferenced unchecked, so a new data row may only use names the
        // conversion knows.
        for (const QString &field : ticked)
            expected.insert(*metadataFieldFromRawValue(field));
        QCOMPARE(fake.applied->fields, expected);
        QCOMPARE(fake.applied->candidate.id, QStringLiteral("full"));
        // The cover's bytes go along only when the artwork box is ticked, even though this
        // candidate has a cover to give.
        QCOMPARE(fake.applied->artwork.has_value(), withArtwork);
    }

    void fieldsNotOfferedCannotBeTicked()
    {
        Fake fake;
        EnrichmentPanelModel model;
        loadInto(model, fake);
        // The second candidate offers its title alone. Each of the three ticks that follow must be
        // ignored, or canApply() would turn true.
        model.choose(1);
        model.setFieldChecked(QStringLiteral("artwork"), true);
        model.setFieldChecked(QStringLiteral("genre"), true); // empty text
        model.setFieldChecked(QStringLiteral("Title"), true); // not a raw value
        QVERIFY(!model.canApply());
        // Choosing another candidate starts its boxes afresh.
        model.setFieldChecked(QStringLiteral("title"), true);
        model.choose(0);
        QVERIFY(!model.canApply());
    }

    void aNewerLoadDropsTheOlderAnswer()
    {
        Fake fake;
        fake.hold = true;
        EnrichmentPanelModel model;
        Track t;
        t.id = QStringLiteral("T1");
        model.setSources(fake.sources());
        model.setTrack(t);
        model.load();
        // Keeps the first promise, because searchAgain() starts a second load that replaces held.
        const auto first = fake.held;
        model.searchAgain();
        // load() asks without refresh and searchAgain() with it, so the two calls leave false,
        // then true.
        QCOMPARE(fake.refreshes, (QList<bool>{false, true}));
        first->addResult(twoCandidates());
        first->finish();
        // Gives the stale answer its chance to arrive. The model must still be loading afterwards,
        // since the second search hasn't been answered.
        QCoreApplication::processEvents();
        QVERIFY(model.loading());
        // Differs from the first answer in both respects checked below: it has an error and no
        // candidates. Had the older answer been kept, two candidates would be listed.
        EnrichmentResult empty;
        empty.error = QStringLiteral("Nothing.");
        fake.held->addResult(empty);
        fake.held->finish();
        QTRY_VERIFY(!model.loading());
        QCOMPARE(model.errorText(), QStringLiteral("Nothing."));
        QVERIFY(model.candidates().isEmpty());
    }

    void applyNotice_data()
    {
        QTest::addColumn<int>("applied");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("text");
        QTest::newRow("all saved") << 3 << 0 << QString();
        QTest::newRow("nothing") << 0 << 0 << QString();
        // The total in the text is the sum of both counts: 2 applied and 1 failed give "1 of 3".
        QTest::newRow("partly") << 2 << 1 << "Partly applied: 1 of 3 fields couldn't be saved.";
        QTest::newRow("none saved")
            << 0 << 2 << "Couldn't apply the suggestions. Nothing was saved. Check disk space and permissions.";
    }
    void applyNotice()
    {
        QFETCH(int, applied);
        QFETCH(int, failed);
        QFETCH(QString, text);
        // No notice and an empty text count as the same here, which lets the quiet rows expect an
        // empty string.
        QCOMPARE(TrackCardRules::enrichmentApplyNotice(applied, failed).value_or(QString()), text);
    }
};

QTEST_MAIN(TestEnrichmentPanelModel)
#include "tst_enrichmentpanelmodel.moc"
