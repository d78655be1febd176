#pragma once

#include "health/HealthPillarScore.h"
#include "health/HealthReport.h"

#include "RowListModel.h"

// The columns of a pillar card: role, type, field (and role name).
#define TAVRIN_HEALTH_PILLAR_COLUMNS(X)                                                                                \
    X(PillarIdRole, QString, pillarId)                                                                                 \
    X(TitleRole, QString, title)                                                                                       \
    X(SymbolRole, QString, symbol)                                                                                     \
    X(PercentTextRole, QString, percentText) /* "72%" */                                                               \
    X(FractionRole, double, fraction)        /* 0 to 1, the bar's share */                                             \
    X(SubtitleRole, QString, subtitle)                                                                                 \
    X(MyTagsNoteRole, QString, myTagsNote) /* set on the organization card without My Tags */                          \
    X(FooterRole, QString, footer)         /* weight and checks passed, joined by " · " */

// The pillar cards of the health panel, in the report's order.
class HealthPillarListModel : public RowListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by LibraryHealthViewModel.")
public:
    enum Role { TAVRIN_ROW_ROLES(TAVRIN_HEALTH_PILLAR_COLUMNS) };
    Q_ENUM(Role)

    struct Row {
        TAVRIN_ROW_FIELDS(TAVRIN_HEALTH_PILLAR_COLUMNS)
        bool operator==(const Row &) const = default;
    };
    TAVRIN_ROW_COLUMN_VALUE(TAVRIN_HEALTH_PILLAR_COLUMNS)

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
