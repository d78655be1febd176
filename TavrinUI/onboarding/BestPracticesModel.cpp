/*
 * Serves the guide's sections as list rows and judges their items against the stored report at the
 * moment they are read. Judged rows are not cached: data() builds them through items() and
 * itemRow() on each request. The number of rows comes from the section table and not from the
 * report, so a new report needs no model reset, only change signals.
 */
#include "BestPracticesModel.h"

BestPracticesModel::BestPracticesModel(QObject *parent) : QAbstractListModel(parent) {}

void BestPracticesModel::setReport(const std::optional<HealthReport> &report)
{
    if (report == m_report)
        return;
    m_report = report;
    // With no rows, index(0) would be invalid. Only the items role is named because the other
    // roles read fixed section fields.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {ItemsRole});
    // This also refreshes personalLine, which is computed from the report on each read.
    emit reportChanged();
}

QVariant BestPracticesModel::reportValue() const
{
    return m_report ? QVariant::fromValue(*m_report) : QVariant();
}

void BestPracticesModel::setReportValue(const QVariant &value)
{
    // The type must match exactly and nothing is converted, so null or a plain map clears the
    // report.
    if (value.metaType() == QMetaType::fromType<HealthReport>())
        setReport(value.value<HealthReport>());
    else
        setReport(std::nullopt);
}

QString BestPracticesModel::personalLine() const
{
    return BestPracticesCopy::personalLine(m_report).value_or(QString());
}

BestPracticesModel::ItemRow BestPracticesModel::itemRow(const BestPracticesCopy::Item &item,
                                                        const std::optional<HealthReport> &report)
{
    using Case = BestPracticesCopy::Status::Case;
    // Judged once, so that badge, symbol and tone agree; the text is worked out from the report
    // itself.
    const BestPracticesCopy::Status status = BestPracticesCopy::status(item.check, report);
    ItemRow row;
    row.title = item.title;
    row.text = BestPracticesCopy::text(item.text, item.check, report);
    row.badge = BestPracticesCopy::statusText(status).value_or(QString());
    // A status without a case here would leave symbol and tone empty.
    switch (status.kase) {
    case Case::gap:
        row.symbol = QStringLiteral("exclamationmark.circle.fill");
        row.tone = QStringLiteral("orange");
        break;
    case Case::good:
        row.symbol = QStringLiteral("checkmark.circle.fill");
        row.tone = QStringLiteral("green");
        break;
    case Case::optional:
        row.symbol = QStringLiteral("circle.dashed");
        row.tone = QStringLiteral("secondary");
        break;
    case Case::unknown:
        row.symbol = QStringLiteral("circle");
        row.tone = QStringLiteral("secondary");
        break;
    }
    return row;
}

// The section must be a valid row, as the lookup has no range check of its own; data() checks its
// index before calling.
QList<BestPracticesModel::ItemRow> BestPracticesModel::items(int section) const
{
    QList<ItemRow> rows;
    for (const BestPracticesCopy::Item &item : BestPracticesCopy::sections().at(section).items)
        rows.append(itemRow(item, m_report));
    return rows;
}

int BestPracticesModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : int(BestPracticesCopy::sections().size());
}

QVariant BestPracticesModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, out-of-range and foreign indexes, which keeps the section lookup below
    // in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BestPracticesCopy::Section &section = BestPracticesCopy::sections().at(index.row());
    switch (role) {
    case SectionIdRole:
        return section.id;
    case TitleRole:
        return section.title;
    case SystemImageRole:
        return section.systemImage;
    case ItemsRole: {
        QVariantList list;
        for (const ItemRow &row : items(index.row())) {
            // Views read these fields by key, so the keys must stay in step with the role's
            // description in the header.
            list.append(QVariantMap{{QStringLiteral("title"), row.title},
                                    {QStringLiteral("text"), row.text},
                                    {QStringLiteral("symbol"), row.symbol},
                                    {QStringLiteral("tone"), row.tone},
                                    {QStringLiteral("badge"), row.badge}});
        }
        return list;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> BestPracticesModel::roleNames() const
{
    return {
        {SectionIdRole, "sectionId"},
        {TitleRole, "title"},
        {SystemImageRole, "systemImage"},
        {ItemsRole, "items"},
    };
}
