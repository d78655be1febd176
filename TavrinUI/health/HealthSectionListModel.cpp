/*
 * Fills the rows of the pillar sections. Each row has its own findings model, made once in the
 * constructor and refilled in place, so the row count and the pointers handed to views stay the
 * same from report to report. setReport() and clear() go through setEmpty(), which signals the one
 * role that can change here.
 */
#include "HealthSectionListModel.h"

#include "health/LibraryHealthCopy.h"

HealthSectionListModel::HealthSectionListModel(QObject *parent) : QAbstractListModel(parent)
{
    for (auto &model : m_findings)
        model = new HealthFindingListModel(this);
}

void HealthSectionListModel::setReport(const HealthReport &report)
{
    const QList<HealthPillar> &pillars = allHealthPillars();
    for (int i = 0; i < int(pillars.size()); ++i) {
        QList<HealthFinding> ofPillar;
        for (const HealthFinding &finding : report.findings) {
            if (finding.pillar == pillars.at(i))
                ofPillar.append(finding);
        }
        // Findings go in before the empty flag, so a view reacting to IsEmptyRole already finds
        // the new list.
        m_findings.at(i)->setFindings(ofPillar, report, false);
        setEmpty(i, ofPillar.isEmpty());
    }
}

void HealthSectionListModel::clear()
{
    for (int i = 0; i < int(m_findings.size()); ++i) {
        m_findings.at(i)->setFindings({}, {}, false);
        setEmpty(i, true);
    }
}

void HealthSectionListModel::setEmpty(int row, bool empty)
{
    // An unchanged flag sends no signal. The flags start as true, matching the findings models
    // before any report.
    if (m_empty.at(row) == empty)
        return;
    m_empty.at(row) = empty;
    emit dataChanged(index(row), index(row), {IsEmptyRole});
}

HealthFindingListModel *HealthSectionListModel::findings(HealthPillar pillar) const
{
    // Indexes by the enum's value, while setReport() fills by position in allHealthPillars(), so
    // both orders must agree. std::array::at throws for a value past the last slot.
    return m_findings.at(size_t(pillar));
}

int HealthSectionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(allHealthPillars().size());
}

QVariant HealthSectionListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const HealthPillar pillar = allHealthPillars().at(index.row());
    switch (role) {
    case PillarIdRole:
        return rawValue(pillar);
    case TitleRole:
        return LibraryHealthCopy::pillarTitle(pillar);
    case SymbolRole:
        return LibraryHealthCopy::pillarSymbol(pillar);
    case FindingsRole:
        // Wrapped as a plain QObject pointer; the model stays owned by this object through its
        // parent.
        return QVariant::fromValue<QObject *>(m_findings.at(index.row()));
    case IsEmptyRole:
        return m_empty.at(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> HealthSectionListModel::roleNames() const
{
    return {
        {PillarIdRole, "pillarId"}, {TitleRole, "title"},     {SymbolRole, "symbol"},
        {FindingsRole, "findings"}, {IsEmptyRole, "isEmpty"},
    };
}
