// The health panel's view model: states, the rows' parts chosen per list,
// pillar sections in their order, and the Fix look-up by id.
#include "HealthEdgeReports.h"
#include "LibraryHealthPreviewFixture.h"

#include "LibraryHealthViewModel.h"
#include "health/LibraryHealthCopy.h"
#include "model/SymbolNames.h"

#include <QSignalSpy>
#include <QTest>

using Row = HealthFindingListModel::Row;

// No view model outlives the slot that builds it, so the slots don't depend on the order they run
// in. QTest pairs a slot ending in _data with the slot of the same name and runs that one once per
// row.
class TestLibraryHealthViewModel : public QObject
{
    Q_OBJECT

    static QStringList column(const QAbstractItemModel &model, int role)
    {
        // Reads through data() and the role, the way a view would, rather than through the row
        // structs. Values are turned into text, so a bool role comes out as "true" or "false".
        QStringList out;
        for (int i = 0; i < model.rowCount(); ++i)
            out.append(model.index(i, 0).data(role).toString());
        return out;
    }

private slots:
    void state_data()
    {
        // The column is a QVariant rather than a HealthReport so that rows can also hold no value
        // at all or a value of the wrong type.
        QTest::addColumn<QVariant>("report");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("pillarCards");
        QTest::newRow("none") << QVariant() << QStringLiteral("analysing") << 0;
        // A variant holding some other type counts as no report yet, not as an empty one.
        QTest::newRow("not a report") << QVariant(42) << QStringLiteral("analysing") << 0;
        QTest::newRow("no tracks") << QVariant::fromValue(HealthEdgeReports::empty()) << QStringLiteral("empty") << 0;
        QTest::newRow("fixture") << QVariant::fromValue(LibraryHealthPreviewFixture::report())
                                 << QStringLiteral("report") << 3;
    }
    void state()
    {
        QFETCH(QVariant, report);
        QFETCH(QString, state);
        QFETCH(int, pillarCards);
        LibraryHealthViewModel model;
        // A real report goes in first, so the rows below also show that the old content is
        // cleared. On a fresh model the zero counts would hold even if setReportValue() did
        // nothing.
        model.setReportValue(QVariant::fromValue(HealthEdgeReports::foundationOnly()));
        model.setReportValue(report);
        QCOMPARE(model.state(), state);
        QCOMPARE(model.pillars()->count(), pillarCards);
        // Outside the "report" state nothing may linger from the first report, neither in the
        // recommendations nor in a pillar's own list.
        if (model.state() != QStringLiteral("report")) {
            QCOMPARE(model.topRecommendations()->count(), 0);
            for (HealthPillar pillar : allHealthPillars())
                QCOMPARE(model.sections()->findings(pillar)->count(), 0);
        }
    }

    void anEqualReportChangesNothing()
    {
        LibraryHealthViewModel model;
        // The spies must exist before the first setReport(), or its signals would go uncounted.
        QSignalSpy changed(&model, &LibraryHealthViewModel::reportChanged);
        QSignalSpy rowsReset(model.topRecommendations(), &QAbstractItemModel::modelReset);
        model.setReport(LibraryHealthPreviewFixture::report());
        // The fixture is built a second time, so this is another object with equal content. Both
        // counts must stay at 1: an equal report may not reset the rows, as a reset makes views
        // rebuild them.
        model.setReport(LibraryHealthPreviewFixture::report());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rowsReset.count(), 1);
        // Taking the report away is a real change: the second signal comes from here, and the
        // state falls back to "analysing".
        model.setReport(std::nullopt);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(model.state(), QStringLiteral("analysing"));
    }

    void sectionsKeepPillarOrderAndShowAllGood()
    {
        LibraryHealthViewModel model;
        HealthReport report = HealthEdgeReports::foundationOnly();
        // Reversing the findings shows that the rows follow the report's order and are not sorted
        // again by the model. The unreversed order is duplicates, genreVariants, missing:analysis.
        std::reverse(report.findings.begin(), report.findings.end());
        model.setReport(report);
        const HealthSectionListModel &sections = *model.sections();
        QCOMPARE(column(sections, HealthSectionListModel::PillarIdRole),
                 (QStringList{QStringLiteral("foundation"), QStringLiteral("organization"), QStringLiteral("polish")}));
        // The findings all belong to foundation, yet the other two pillars keep their sections and
        // are marked empty, which lets the panel say that all is good there.
        QCOMPARE(column(sections, HealthSectionListModel::IsEmptyRole),
                 (QStringList{QStringLiteral("false"), QStringLiteral("true"), QStringLiteral("true")}));
        // Report order within a pillar.
        QCOMPARE(column(*sections.findings(HealthPillar::foundation), HealthFindingListModel::FindingIdRole),
                 (QStringList{QStringLiteral("missing:analysis"), QStringLiteral("genreVariants"),
                              QStringLiteral("duplicates")}));
    }

    void rowsShowTheirPartsByList()
    {
        LibraryHealthViewModel model;
        const HealthReport report = HealthEdgeReports::foundationOnly();
        model.setReport(report);
        // This is a reference into the model's own rows, so the report must not be replaced while
        // it is in use.
        const QList<Row> &top = model.topRecommendations()->rows();
        // Checked first because at(2) below needs three rows.
        QCOMPARE(top.size(), 3);
        // Ranks count from 1, so the row at index 2 has rank 3.
        QCOMPARE(top.at(2).rank, 3);
        QVERIFY(top.at(2).prominent);
        // A hint ranks with its text where the button would be, and no button.
        QVERIFY(!top.at(2).showsButton);
        QCOMPARE(top.at(2).hintText, LibraryHealthCopy::hintText(HealthHint::analyzeInRekordbox));
        // Prominent rows carry neither explanation nor genre spellings.
        for (const Row &row : top) {
            QVERIFY(row.explanation.isEmpty());
            QVERIFY(row.variantLines.isEmpty());
        }
        // The first recommendation has a real action, so it gets the button that the hint above
        // goes without.
        QVERIFY(top.at(0).showsButton);
        QCOMPARE(top.at(0).actionTitle, QStringLiteral("Fix Now"));

        const QList<Row> &pillar = model.sections()->findings(HealthPillar::foundation)->rows();
        // The pillar list keeps the order of the report: duplicates at 0, genreVariants at 1,
        // missing:analysis at 2.
        const Row &sprawl = pillar.at(1);
        // Rank 0 means unranked; numbers are shown in the recommendations list but not in a
        // pillar's.
        QCOMPARE(sprawl.rank, 0);
        QCOMPARE(sprawl.variantLines.size(), 3);
        // The lines follow the order of the report's variant groups, so the first line is the
        // first group's.
        QCOMPARE(sprawl.variantLines.first(), LibraryHealthCopy::variantSpellings(report.genreVariantGroups.first()));
        QCOMPARE(pillar.at(2).variantLines.size(), 0);
        // In a pillar list a hint shows nothing in the action area; its text is the explanation.
        const Row &analysis = pillar.at(2);
        QVERIFY(!analysis.showsButton);
        QVERIFY(analysis.hintText.isEmpty());
        QCOMPARE(analysis.explanation, LibraryHealthCopy::hintText(HealthHint::analyzeInRekordbox));
        QCOMPARE(analysis.severity, QStringLiteral("high"));
        // The share comes from the two counts: 3 of 10 tracks is 30%.
        QCOMPARE(analysis.detail, QStringLiteral("3 of 10 tracks · 30% · Up to 3 more points"));
    }

    void myTagsNoteOnlyOnOrganizationWithoutMyTags_data()
    {
        QTest::addColumn<bool>("includeMyTags");
        QTest::newRow("with My Tags") << true;
        QTest::newRow("without") << false;
    }
    void myTagsNoteOnlyOnOrganizationWithoutMyTags()
    {
        QFETCH(bool, includeMyTags);
        LibraryHealthViewModel model;
        model.setReport(LibraryHealthPreviewFixture::report(includeMyTags));
        QStringList notes;
        for (const HealthPillarListModel::Row &row : model.pillars()->rows())
            notes.append(row.myTagsNote);
        // With My Tags included the expected note is empty as well, so one comparison serves both
        // rows: just the middle pillar, organization, may differ.
        const QString note = includeMyTags ? QString() : LibraryHealthCopy::myTagsOffNote();
        QCOMPARE(notes, (QStringList{QString(), note, QString()}));
    }

    void everySymbolHasAnIcon_data()
    {
        QTest::addColumn<HealthReport>("report");
        QTest::newRow("fixture") << LibraryHealthPreviewFixture::report(true);
        QTest::newRow("fixture without My Tags") << LibraryHealthPreviewFixture::report(false);
        QTest::newRow("edge") << HealthEdgeReports::foundationOnly();
    }
    void everySymbolHasAnIcon()
    {
        QFETCH(HealthReport, report);
        LibraryHealthViewModel model;
        model.setReport(report);
        // These names are listed by hand, while the rest are gathered from the models below. A
        // name used directly elsewhere has to be added here to be checked.
        QStringList symbols{QStringLiteral("heart.text.square"), QStringLiteral("music.note.list"),
                            QStringLiteral("bolt.fill"), QStringLiteral("checkmark.circle.fill"),
                            QStringLiteral("tag.slash")};
        symbols += column(*model.pillars(), HealthPillarListModel::SymbolRole);
        symbols += column(*model.sections(), HealthSectionListModel::SymbolRole);
        // Recommendations and pillar lists are both walked, as the same finding can show different
        // parts in each.
        QList<const HealthFindingListModel *> lists{model.topRecommendations()};
        for (HealthPillar pillar : allHealthPillars())
            lists.append(model.sections()->findings(pillar));
        for (const HealthFindingListModel *list : lists) {
            for (const Row &row : list->rows()) {
                symbols.append(row.symbol);
                // The action symbol is checked just where a button shows it; a hint row has no
                // button to put it on.
                if (row.showsButton)
                    symbols.append(row.actionSymbol);
            }
        }
        // The symbol is the failure message, since the icon name is empty in that case and would
        // say nothing.
        for (const QString &symbol : symbols)
            QVERIFY2(!SymbolNames::iconName(symbol).isEmpty(), qPrintable(symbol));
    }

    void fixLooksUpTheFindingById()
    {
        const HealthReport report = LibraryHealthPreviewFixture::report();
        // first() needs a non-empty list, so an empty fixture has to fail here.
        QVERIFY(!report.topRecommendations.isEmpty());
        const HealthFinding first = report.topRecommendations.first();
        QCOMPARE(LibraryHealthViewModel::finding(report, first.id()), std::optional<HealthFinding>(first));
        // Taken from the full findings rather than the recommendations, as Fix can be pressed in a
        // pillar section too.
        const HealthFinding last = report.findings.last();
        QCOMPARE(LibraryHealthViewModel::finding(report, last.id())->action, last.action);
        QCOMPARE(LibraryHealthViewModel::finding(report, QStringLiteral("missing:nothing")), std::nullopt);
        // An id that exists in one report gives nothing in a report without findings, so a stale
        // id leads to no action.
        QCOMPARE(LibraryHealthViewModel::finding(HealthEdgeReports::empty(), first.id()), std::nullopt);
    }
};

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is defined in
// this .cpp and not in a header.
QTEST_MAIN(TestLibraryHealthViewModel)
#include "tst_libraryhealthviewmodel.moc"
