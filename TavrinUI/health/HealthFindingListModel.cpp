/*
 * Turns health findings into rows that are ready to show. row() decides from the rank which parts
 * a row carries, setFindings() builds the whole list before handing it to replaceRows(), and
 * data() only looks up a field of a stored row. The divider is the exception, as it depends on the
 * position.
 */
#include "HealthFindingListModel.h"

#include "health/LibraryHealthCopy.h"

namespace {

QString severityName(HealthSeverity severity)
{
    switch (severity) {
    case HealthSeverity::optional:
        return QStringLiteral("optional");
    case HealthSeverity::low:
        return QStringLiteral("low");
    case HealthSeverity::medium:
        return QStringLiteral("medium");
    case HealthSeverity::high:
        return QStringLiteral("high");
    }
    // Reached only by a value that no case covers. With no default in the switch, compilers can
    // warn when a new severity is left out.
    return QStringLiteral("optional");
}

} // namespace

HealthFindingListModel::Row HealthFindingListModel::row(const HealthFinding &finding, const HealthReport &report,
                                                        int rank)
{
    Row row;
    row.findingId = finding.id();
    row.rank = rank;
    row.prominent = rank > 0;
    row.severity = severityName(finding.severity);
    row.title = LibraryHealthCopy::metricTitle(finding.metric);
    row.symbol = LibraryHealthCopy::metricSymbol(finding.metric);
    row.detail =
        LibraryHealthCopy::findingDetail(finding) + QStringLiteral(" · ") + LibraryHealthCopy::findingWeight(finding);
    if (!row.prominent) {
        row.explanation = LibraryHealthCopy::findingExplanation(finding).value_or(QString());
        if (finding.metric.kind() == HealthMetric::Kind::genreVariants) {
            for (const GenreVariantGroup &group : report.genreVariantGroups) {
                // Checked before appending, so five groups give the first three in the report's
                // order.
                if (row.variantLines.size() == maxVariantLines)
                    break;
                row.variantLines.append(LibraryHealthCopy::variantSpellings(group));
            }
        }
    }
    // A button and a hint never appear together: the hint is looked for only when the action has
    // no title, and then only in a prominent row.
    if (const auto title = LibraryHealthCopy::actionTitle(finding.action)) {
        row.showsButton = true;
        row.actionTitle = *title;
        row.actionSymbol = LibraryHealthCopy::actionSymbol(finding.action);
    } else if (row.prominent) {
        if (const auto *hint = finding.action.as<HealthAction::Hint>())
            row.hintText = LibraryHealthCopy::hintText(hint->hint);
    }
    return row;
}

void HealthFindingListModel::setFindings(const QList<HealthFinding> &findings, const HealthReport &report, bool ranked)
{
    QList<Row> rows;
    rows.reserve(findings.size());
    // Three ranked findings get 1, 2 and 3; unranked ones all get 0, which makes them plain rows.
    for (qsizetype i = 0; i < findings.size(); ++i)
        rows.append(row(findings.at(i), report, ranked ? int(i) + 1 : 0));
    // Stored before the rows change, so code reacting to that change already finds matching
    // findings.
    m_findings = findings;
    replaceRows(m_rows, std::move(rows));
}

QVariant HealthFindingListModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    // Answered before the column lookup because Row has no such field.
    if (role == ShowsDividerRole)
        return index.row() > 0;
    return columnValue(m_rows.at(index.row()), role);
}

QHash<int, QByteArray> HealthFindingListModel::roleNames() const
{
    // The pair follows the macro directly, so the macro's expansion must end with a comma.
    return {TAVRIN_ROW_ROLE_NAMES(TAVRIN_HEALTH_FINDING_COLUMNS){ShowsDividerRole, "showsDivider"}};
}
