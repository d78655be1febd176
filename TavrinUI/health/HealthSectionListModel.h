#pragma once

#include "HealthFindingListModel.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <array>

// The panel's three pillar sections, always foundation, organization,
// polish, each with the report's findings of that pillar in report order.
class HealthSectionListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by LibraryHealthViewModel.")
public:
    enum Role {
        PillarIdRole = Qt::UserRole + 1,
        TitleRole,
        SymbolRole,
        FindingsRole, // a HealthFindingListModel
        IsEmptyRole,  // no finding: the green all-good card stands there
    };
    Q_ENUM(Role)

    explicit HealthSectionListModel(QObject *parent = nullptr);

    void setReport(const HealthReport &report);
    void clear();
    [[nodiscard]] HealthFindingListModel *findings(HealthPillar pillar) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void setEmpty(int row, bool empty);
    std::array<HealthFindingListModel *, 3> m_findings{};
    std::array<bool, 3> m_empty{true, true, true};
};
