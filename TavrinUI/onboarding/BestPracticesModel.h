#pragma once

#include "health/HealthReport.h"
#include "onboarding/BestPracticesCopy.h"

#include <QAbstractListModel>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The best-practices guide for the views: the four sections, each item's
// status judged against the report (symbol, colour name, badge, text), and
// the personal summary line. Rebuilt whole when the report changes.
class BestPracticesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // A HealthReport, or null.
    Q_PROPERTY(QVariant report READ reportValue WRITE setReportValue NOTIFY reportChanged)
    // Empty when there is no line to show.
    Q_PROPERTY(QString personalLine READ personalLine NOTIFY reportChanged)
public:
    enum Role {
        SectionIdRole = Qt::UserRole + 1,
        TitleRole,
        SystemImageRole,
        // A list of {title, text, symbol, tone, badge}: tone is "orange",
        // "green" or "secondary"; badge is empty for an unknown status.
        ItemsRole,
    };
    Q_ENUM(Role)

    struct ItemRow {
        QString title;
        QString text;
        QString symbol;
        QString tone;
        QString badge;
        bool operator==(const ItemRow &) const = default;
    };

    explicit BestPracticesModel(QObject *parent = nullptr);

    void setReport(const std::optional<HealthReport> &report);
    [[nodiscard]] QVariant reportValue() const;
    void setReportValue(const QVariant &value);
    [[nodiscard]] QString personalLine() const;

    [[nodiscard]] static ItemRow itemRow(const BestPracticesCopy::Item &item,
                                         const std::optional<HealthReport> &report);
    [[nodiscard]] QList<ItemRow> items(int section) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void reportChanged();

private:
    std::optional<HealthReport> m_report;
};
