/*
 * Checks that filters saved with tags and categories are matched to the library by id, so that old
 * labels are renewed and vanished tags are found.
 */
#include "TagFilterRepair.h"

#include <QTest>

class TagFilterRepairTest : public QObject
{
    Q_OBJECT

private slots:
    void repair()
    {
        TagCategoryOverlay::Resolved library;
        TagCategory mood{QStringLiteral("1"), QStringLiteral("Mood"), 1, {}};
        mood.tags = {{QStringLiteral("11"), QStringLiteral("Dark"), 1}};
        TagCategory again{QStringLiteral("1"), QStringLiteral("Later name"), 2, {}};
        again.tags = {{QStringLiteral("11"), QStringLiteral("Other"), 1}};
        // Category 1 and tag 11 occur twice; the first names, Mood and Dark, win.
        library.categories = {mood, again};

        const QList<FilterCriterion> criteria{FilterCriterion::myTag("11", "Gloomy"),
                                              FilterCriterion::myTag("99", "Gone"),
                                              FilterCriterion::missingTagIn("1", "Vibe"), FilterCriterion::rating(3)};
        // Just tag 99 is in no category, so its index 1 is returned. A wrong label such as Gloomy
        // is not stale.
        QCOMPARE(TagFilterRepair::staleTagCriteria(criteria, library), QList<qsizetype>{1});
        const auto relabeled = TagFilterRepair::relabeled(criteria, library);
        QVERIFY(relabeled);
        QCOMPARE(*relabeled,
                 (QList<FilterCriterion>{FilterCriterion::myTag("11", "Dark"), FilterCriterion::myTag("99", "Gone"),
                                         FilterCriterion::missingTagIn("1", "Mood"), FilterCriterion::rating(3)}));
        // With nothing left to rename, the answer is nullopt and not an equal list.
        QCOMPARE(TagFilterRepair::relabeled(*relabeled, library), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TagFilterRepairTest)
#include "tst_tagfilterrepair.moc"
