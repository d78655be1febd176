#pragma once

#include "health/HealthFinding.h"
#include "health/HealthReport.h"

#include "RowListModel.h"

// The columns of a finding row: role, type, field (and role name).
#define TAVRIN_HEALTH_FINDING_COLUMNS(X)                                                                               \
    X(FindingIdRole, QString, findingId)                                                                               \
    X(RankRole, int, rank) /* 1, 2, 3 in the top list; 0 in a pillar's */                                              \
    X(ProminentRole, bool, prominent)                                                                                  \
    X(SeverityRole, QString, severity) /* "optional", "low", "medium", "high" */                                       \
    X(TitleRole, QString, title)                                                                                       \
    X(SymbolRole, QString, symbol)                 /* the badge's, shown when there is no rank */                      \
    X(DetailRole, QString, detail)                 /* detail and weight, joined by " · " */                           \
    X(ExplanationRole, QString, explanation)       /* empty when none or in a prominent row */                         \
    X(VariantLinesRole, QStringList, variantLines) /* at most three lines; pillar rows only */                         \
    X(ShowsButtonRole, bool, showsButton)                                                                              \
    X(ActionTitleRole, QString, actionTitle)                                                                           \
    X(ActionSymbolRole, QString, actionSymbol)                                                                         \
    X(HintTextRole, QString, hintText) /* a prominent row's hint, in the button's place */

// One finding list of the health panel: the top recommendations (ranked,
// prominent) or a pillar's findings. Every text and symbol comes from
// LibraryHealthCopy; which parts a row shows is decided here, not in QML.
class HealthFindingListModel : public RowListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by LibraryHealthViewModel.")
public:
    enum Role {
        TAVRIN_ROW_ROLES(TAVRIN_HEALTH_FINDING_COLUMNS) ShowsDividerRole, // every row but the first
    };
    Q_ENUM(Role)

    static constexpr int maxVariantLines = 3;

    explicit HealthFindingListModel(QObject *parent = nullptr) : RowListModel(parent) {}

    // Rows of `findings`, ranked from 1 when `ranked`; prominent rows are the ranked ones.
    void setFindings(const QList<HealthFinding> &findings, const HealthReport &report, bool ranked);
    [[nodiscard]] const QList<HealthFinding> &findings() const { return m_findings; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    struct Row {
        TAVRIN_ROW_FIELDS(TAVRIN_HEALTH_FINDING_COLUMNS)
        bool operator==(const Row &) const = default;
    };
    TAVRIN_ROW_COLUMN_VALUE(TAVRIN_HEALTH_FINDING_COLUMNS)
    [[nodiscard]] static Row row(const HealthFinding &finding, const HealthReport &report, int rank);
    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }

private:
    [[nodiscard]] int rowTotal() const override { return int(m_rows.size()); }

    QList<HealthFinding> m_findings;
    QList<Row> m_rows;
};
