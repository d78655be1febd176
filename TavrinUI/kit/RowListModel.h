#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// A row list's columns as one table, a line each: X(Role, type, field). In the
// class, enum Role { TAVRIN_ROW_ROLES(TABLE) } numbers the roles from
// Qt::UserRole + 1, struct Row { TAVRIN_ROW_FIELDS(TABLE) } holds the fields,
// TAVRIN_ROW_COLUMN_VALUE(TABLE) after Row reads a role of a row, and
// roleNames() returns {TAVRIN_ROW_ROLE_NAMES(TABLE)}: a role's name is its field's.
#define TAVRIN_ROW_ROLE(role, type, field) role,
#define TAVRIN_ROW_ROLES(TABLE) RolesBefore = Qt::UserRole, TABLE(TAVRIN_ROW_ROLE)
#define TAVRIN_ROW_FIELD(role, type, field) type field{};
#define TAVRIN_ROW_FIELDS(TABLE) TABLE(TAVRIN_ROW_FIELD)
#define TAVRIN_ROW_CASE(role, type, field)                                                                             \
    case role:                                                                                                         \
        return row.field;
#define TAVRIN_ROW_COLUMN_VALUE(TABLE)                                                                                 \
    [[nodiscard]] static QVariant columnValue(const Row &row, int role)                                                \
    {                                                                                                                  \
        switch (role) {                                                                                                \
            TABLE(TAVRIN_ROW_CASE)                                                                                     \
        default:                                                                                                       \
            return {};                                                                                                 \
        }                                                                                                              \
    }
#define TAVRIN_ROW_ROLE_NAME(role, type, field) {role, QByteArrayLiteral(#field)},
#define TAVRIN_ROW_ROLE_NAMES(TABLE) TABLE(TAVRIN_ROW_ROLE_NAME)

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
