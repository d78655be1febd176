#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// A list model over rows made in C++: the count the views bind to, and the
// replacement of all rows at once (one reset, and only when a row differs).
class RowListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    [[nodiscard]] int count() const { return rowTotal(); }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : rowTotal(); }

signals:
    void countChanged();

protected:
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] virtual int rowTotal() const = 0;

    template <typename Row>
    void replaceRows(QList<Row> &rows, QList<Row> next)
    {
        if (next == rows)
            return;
        const bool countChanges = next.size() != rows.size();
        beginResetModel();
        rows = std::move(next);
        endResetModel();
        if (countChanges)
            emit countChanged();
    }

    // A row of this list (nothing for another model's index or a child's).
    [[nodiscard]] bool isRow(const QModelIndex &index) const
    {
        return checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid);
    }
};
