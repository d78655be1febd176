/*
 * Keeps one optional report and derives everything the panel shows from it. setReport() is the
 * single way in: setReportValue() converts the QML value and calls it, and it refills the three
 * child models before telling the views. The text getters compute from the stored report at each
 * call, so reportChanged is their only cue.
 */
#include "LibraryHealthViewModel.h"

#include "health/LibraryHealthCopy.h"

LibraryHealthViewModel::LibraryHealthViewModel(QObject *parent)
    : QObject(parent), m_pillars(new HealthPillarListModel(this)), m_top(new HealthFindingListModel(this)),
      m_sections(new HealthSectionListModel(this))
{}

void LibraryHealthViewModel::setReport(const std::optional<HealthReport> &report)
{
    // An equal report leaves the models alone and sends no signal.
    if (report == m_report)
        return;
    m_report = report;
    // A report that is empty clears the lists like no report does, but it stays stored, so state()
    // tells the two apart and the level texts still come from it.
    if (m_report && !m_report->isEmpty()) {
        m_pillars->setReport(*m_report);
        m_top->setFindings(m_report->topRecommendations, *m_report, true);
        m_sections->setReport(*m_report);
    } else {
        m_pillars->clear();
        m_top->setFindings({}, {}, true);
        m_sections->clear();
    }
    // Sent last, so that a listener reading the models sees the new content.
    emit reportChanged();
}

QVariant LibraryHealthViewModel::reportValue() const
{
    return m_report ? QVariant::fromValue(*m_report) : QVariant();
}

void LibraryHealthViewModel::setReportValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<HealthReport>())
        setReport(value.value<HealthReport>());
    else
        setReport(std::nullopt);
}

QString LibraryHealthViewModel::state() const
{
    if (!m_report)
        return analysingState;
    return m_report->isEmpty() ? emptyState : reportState;
}

QString LibraryHealthViewModel::levelTitle() const
{
    return m_report ? LibraryHealthCopy::levelTitle(m_report->level) : QString();
}

QString LibraryHealthViewModel::levelHint() const
{
    return m_report ? LibraryHealthCopy::levelHint(m_report->level, *m_report) : QString();
}

QString LibraryHealthViewModel::tracksAnalyzed() const
{
    return m_report ? LibraryHealthCopy::tracksAnalyzed(m_report->trackCount) : QString();
}

std::optional<HealthFinding> LibraryHealthViewModel::finding(const HealthReport &report, const QString &id)
{
    // Returns a copy, which stays valid after the report is replaced.
    for (const QList<HealthFinding> *list : {&report.topRecommendations, &report.findings}) {
        for (const HealthFinding &finding : *list) {
            if (finding.id() == id)
                return finding;
        }
    }
    return std::nullopt;
}
