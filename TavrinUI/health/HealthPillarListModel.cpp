/*
 * Turns a report's pillar scores into card rows with their texts already made. setReport() builds
 * a full list and clear() passes an empty one, both through replaceRows(), and data() reads single
 * fields from the stored rows.
 */
#include "HealthPillarListModel.h"

#include "health/LibraryHealthCopy.h"

HealthPillarListModel::Row HealthPillarListModel::row(const HealthPillarScore &pillar, const HealthReport &report)
{
    Row row;
    row.pillarId = pillar.id();
    row.title = LibraryHealthCopy::pillarTitle(pillar.pillar);
    row.symbol = LibraryHealthCopy::pillarSymbol(pillar.pillar);
    row.percentText = QString::number(pillar.percent()) + QLatin1Char('%');
    // The bar gets the score itself, while the text above uses percent(), so the bar does not
    // depend on how the percentage is formed.
    row.fraction = pillar.score;
    row.subtitle = LibraryHealthCopy::pillarSubtitle(pillar.pillar, report);
    // The other cards, and this one when My Tags are included, leave the note empty.
    if (pillar.pillar == HealthPillar::organization && !report.myTagsIncluded)
        row.myTagsNote = LibraryHealthCopy::myTagsOffNote();
    row.footer = LibraryHealthCopy::pillarWeight(pillar.pillar) + QStringLiteral(" · ")
                 + LibraryHealthCopy::checksPassed(pillar);
    return row;
}

void HealthPillarListModel::setReport(const HealthReport &report)
{
    QList<Row> rows;
    rows.reserve(report.pillars.size());
    for (const HealthPillarScore &pillar : report.pillars)
        rows.append(row(pillar, report));
    replaceRows(m_rows, std::move(rows));
}

void HealthPillarListModel::clear()
{
    replaceRows(m_rows, {});
}

QVariant HealthPillarListModel::data(const QModelIndex &index, int role) const
{
    // An index that is no row of this list yields an invalid value instead of reading past the
    // end.
    return isRow(index) ? columnValue(m_rows.at(index.row()), role) : QVariant();
}

QHash<int, QByteArray> HealthPillarListModel::roleNames() const
{
    return {TAVRIN_ROW_ROLE_NAMES(TAVRIN_HEALTH_PILLAR_COLUMNS)};
}
