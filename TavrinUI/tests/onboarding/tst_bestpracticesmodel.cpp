// The best-practices guide's rows: status symbol, tone and badge per item,
// judged against the report, and the summary line.
#include "BestPracticesModel.h"
#include "model/SymbolNames.h"

#include <QTest>

namespace {

// A report with a single finding, for BPM. Score, level and points stay fixed, so the outcome can
// depend only on the two counts, and the share is affected / applicable.
HealthReport reportWithBpmShare(qint64 affected, qint64 applicable)
{
    HealthReport r;
    r.trackCount = applicable;
    r.score = 70;
    r.level = HealthLevel::advanced;
    HealthFinding bpm;
    bpm.metric = HealthMetric::missing(MissingField::bpm);
    bpm.pillar = HealthPillar::foundation;
    bpm.affectedCount = affected;
    bpm.applicableCount = applicable;
    bpm.maxPoints = 10;
    bpm.lostPoints = 1;
    r.findings = {bpm};
    return r;
}

// Finds the row by what its item checks rather than by position, so the guide's texts can be
// reordered. It relies on the model's sections and rows running parallel to
// BestPracticesCopy::sections(). If no item checks BPM, the empty row returned makes the
// comparisons fail.
BestPracticesModel::ItemRow rowWithBpm(const BestPracticesModel &model)
{
    for (int s = 0; s < model.rowCount(); ++s) {
        const QList<BestPracticesCopy::Item> &items = BestPracticesCopy::sections().at(s).items;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.at(i).check.fieldList.contains(MissingField::bpm))
                return model.items(s).at(i);
        }
    }
    return {};
}

} // namespace

class TestBestPracticesModel : public QObject
{
    Q_OBJECT

private slots:
    void noReportShowsPlainCircles()
    {
        BestPracticesModel model;
        QCOMPARE(model.rowCount(), 4);
        // The summary line is drawn from the report, so without one it stays empty.
        QVERIFY(model.personalLine().isEmpty());
        for (int s = 0; s < model.rowCount(); ++s) {
            const QList<BestPracticesModel::ItemRow> rows = model.items(s);
            const QList<BestPracticesCopy::Item> &items = BestPracticesCopy::sections().at(s).items;
            for (qsizetype i = 0; i < rows.size(); ++i) {
                // Without a report nothing can be judged, so a row may look neither good nor open,
                // and its badge stays empty.
                QCOMPARE(rows.at(i).symbol, QStringLiteral("circle"));
                QCOMPARE(rows.at(i).tone, QStringLiteral("secondary"));
                QVERIFY(rows.at(i).badge.isEmpty());
                QCOMPARE(rows.at(i).text, items.at(i).text);
            }
        }
    }

    void shareAtTheThreshold_data()
    {
        QTest::addColumn<qint64>("affected");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QString>("badge");
        // 5 of 100 is exactly 5%, and the threshold itself already counts as open.
        QTest::newRow("5%") << qint64(5) << "exclamationmark.circle.fill"
                            << "orange"
                            << "open for 5%";
        // 4999 of 100000 is 4.999%. Rounded first it would be 5% and count as open, so this row
        // holds the comparison to the exact share.
        QTest::newRow("just below") << qint64(4999) << "checkmark.circle.fill"
                                    << "green"
                                    << "good";
    }
    void shareAtTheThreshold()
    {
        QFETCH(qint64, affected);
        QFETCH(QString, symbol);
        QFETCH(QString, tone);
        QFETCH(QString, badge);
        BestPracticesModel model;
        // The affected count also picks the total: 5 goes with 100, other values with 100000. Keep
        // that in mind when adding a row.
        model.setReport(affected == 5 ? reportWithBpmShare(5, 100) : reportWithBpmShare(affected, 100000));
        const BestPracticesModel::ItemRow row = rowWithBpm(model);
        QCOMPARE(row.symbol, symbol);
        QCOMPARE(row.tone, tone);
        QCOMPARE(row.badge, badge);
    }

    void everySymbolHasAnIcon()
    {
        BestPracticesModel model;
        // The names the rows and the guide can use are listed by hand; the section images are
        // added from the copy below. A new status symbol has to be added here to be checked.
        QStringList symbols{QStringLiteral("checklist"),
                            QStringLiteral("person.crop.circle.badge.checkmark"),
                            QStringLiteral("exclamationmark.circle.fill"),
                            QStringLiteral("checkmark.circle.fill"),
                            QStringLiteral("circle.dashed"),
                            QStringLiteral("circle")};
        for (const BestPracticesCopy::Section &section : BestPracticesCopy::sections())
            symbols.append(section.systemImage);
        for (const QString &symbol : symbols)
            QVERIFY2(!SymbolNames::iconName(symbol).isEmpty(), qPrintable(symbol));
    }
};

QTEST_MAIN(TestBestPracticesModel)
#include "tst_bestpracticesmodel.moc"
