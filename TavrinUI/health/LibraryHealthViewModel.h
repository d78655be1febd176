#pragma once

#include "HealthFindingListModel.h"
#include "HealthPillarListModel.h"
#include "HealthSectionListModel.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// What the library health panel shows of a report: its state, the score
// summary and the list models of pillars, top recommendations and pillar
// sections. Rebuilt whole whenever a new report is handed in; the views
// bind and call. Main thread.
class LibraryHealthViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // A HealthReport, or null while none has been made.
    Q_PROPERTY(QVariant report READ reportValue WRITE setReportValue NOTIFY reportChanged)
    // "analysing", "empty" or "report".
    Q_PROPERTY(QString state READ state NOTIFY reportChanged)
    Q_PROPERTY(int score READ score NOTIFY reportChanged)
    Q_PROPERTY(QString levelTitle READ levelTitle NOTIFY reportChanged)
    Q_PROPERTY(QString levelHint READ levelHint NOTIFY reportChanged)
    Q_PROPERTY(QString tracksAnalyzed READ tracksAnalyzed NOTIFY reportChanged)
    Q_PROPERTY(HealthPillarListModel *pillars READ pillars CONSTANT)
    Q_PROPERTY(HealthFindingListModel *topRecommendations READ topRecommendations CONSTANT)
    Q_PROPERTY(HealthSectionListModel *sections READ sections CONSTANT)
public:
    static inline const QString analysingState = QStringLiteral("analysing");
    static inline const QString emptyState = QStringLiteral("empty");
    static inline const QString reportState = QStringLiteral("report");

    explicit LibraryHealthViewModel(QObject *parent = nullptr);

    [[nodiscard]] const std::optional<HealthReport> &report() const { return m_report; }
    void setReport(const std::optional<HealthReport> &report);
    [[nodiscard]] QVariant reportValue() const;
    // A HealthReport or nothing; any other value counts as no report.
    void setReportValue(const QVariant &value);

    [[nodiscard]] QString state() const;
    [[nodiscard]] int score() const { return m_report ? int(m_report->score) : 0; }
    [[nodiscard]] QString levelTitle() const;
    [[nodiscard]] QString levelHint() const;
    [[nodiscard]] QString tracksAnalyzed() const;
    [[nodiscard]] HealthPillarListModel *pillars() const { return m_pillars; }
    [[nodiscard]] HealthFindingListModel *topRecommendations() const { return m_top; }
    [[nodiscard]] HealthSectionListModel *sections() const { return m_sections; }

    // The finding a Fix button stands for: a top recommendation first (they
    // may merge several findings into one), then the pillar findings. None
    // for an id the report does not hold, such as one from a replaced report.
    [[nodiscard]] static std::optional<HealthFinding> finding(const HealthReport &report, const QString &id);

signals:
    void reportChanged();

private:
    std::optional<HealthReport> m_report;
    HealthPillarListModel *m_pillars;
    HealthFindingListModel *m_top;
    HealthSectionListModel *m_sections;
};
