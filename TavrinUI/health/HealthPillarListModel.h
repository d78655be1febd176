#pragma once

#include "health/HealthPillarScore.h"
#include "health/HealthReport.h"

#include "RowListModel.h"

// The pillar cards of the health panel, in the report's order.
class HealthPillarListModel : public RowListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by LibraryHealthViewModel.")
public:
    enum Role {
        PillarIdRole = Qt::UserRole + 1,
        TitleRole,
        SymbolRole,
        PercentTextRole,    // "72%"
        FractionRole,       // 0 to 1, the bar's share
        SubtitleRole,
        MyTagsNoteRole,     // empty but on the organization card of a report without My Tags
        FooterRole,         // weight and checks passed, joined by " · "
    };
    Q_ENUM(Role)

    struct Row {
        QString pillarId;
        QString title;
        QString symbol;
        QString percentText;
        double fraction = 0;
        QString subtitle;
        QString myTagsNote;
        QString footer;
        bool operator==(const Row &) const = default;
    };

    explicit HealthPillarListModel(QObject *parent = nullptr) : RowListModel(parent) {}

    void setReport(const HealthReport &report);
    void clear();
    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }
    [[nodiscard]] static Row row(const HealthPillarScore &pillar, const HealthReport &report);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    [[nodiscard]] int rowTotal() const override { return int(m_rows.size()); }

    QList<Row> m_rows;
};
