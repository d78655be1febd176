#pragma once

#include "health/HealthFinding.h"
#include "health/HealthReport.h"

#include "RowListModel.h"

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
        FindingIdRole = Qt::UserRole + 1,
        RankRole,            // 1, 2, 3 in the top recommendations; 0 in a pillar list
        ProminentRole,
        SeverityRole,        // "optional", "low", "medium", "high"
        TitleRole,
        SymbolRole,          // the badge's symbol (shown when there is no rank)
        DetailRole,          // detail and weight, joined by " · "
        ExplanationRole,     // empty when none or in a prominent row
        VariantLinesRole,    // at most three genre spellings lines; pillar rows only
        ShowsButtonRole,
        ActionTitleRole,
        ActionSymbolRole,
        HintTextRole,        // a hint in a prominent row, in the button's place
        ShowsDividerRole,    // every row but the first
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
        QString findingId;
        int rank = 0;
        bool prominent = false;
        QString severity;
        QString title;
        QString symbol;
        QString detail;
        QString explanation;
        QStringList variantLines;
        bool showsButton = false;
        QString actionTitle;
        QString actionSymbol;
        QString hintText;
        bool operator==(const Row &) const = default;
    };
    [[nodiscard]] static Row row(const HealthFinding &finding, const HealthReport &report, int rank);
    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }

private:
    [[nodiscard]] int rowTotal() const override { return int(m_rows.size()); }

    QList<HealthFinding> m_findings;
    QList<Row> m_rows;
};
