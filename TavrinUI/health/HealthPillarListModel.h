#pragma once

#include "health/HealthPillarScore.h"
#include "health/HealthReport.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The pillar cards of the health panel, in the report's order.
class HealthPillarListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by LibraryHealthViewModel.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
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

    explicit HealthPillarListModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    void setReport(const HealthReport &report);
    void clear();
    [[nodiscard]] int count() const { return int(m_rows.size()); }
    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }
    [[nodiscard]] static Row row(const HealthPillarScore &pillar, const HealthReport &report);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    void setRows(QList<Row> rows);
    QList<Row> m_rows;
};
