#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The filter menu's entries for FilterMenuItems.qml, made from the options
// its host fills: every row is {label, criterion}, the criterion as its JSON
// object, so the view only lists rows and hands criteria back. Labels taken
// from data (tags, genres, keys) and the domain model's labels stand as they
// are. Main thread.
class FilterMenuContent : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // {categories: [{id, name, tags: [{id, name}]}], genres, keys, energies}.
    Q_PROPERTY(QVariantMap options READ options WRITE setOptions NOTIFY optionsChanged)
    Q_PROPERTY(bool hasCategories READ hasCategories NOTIFY optionsChanged)
    // {label, tags: [{label, criterion}]} per category.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY optionsChanged)
    // {label, criterion} of "No Tag In" per category.
    Q_PROPERTY(QVariantList noTagIn READ noTagIn NOTIFY optionsChanged)
    Q_PROPERTY(QVariantList genres READ genres NOTIFY optionsChanged)
    Q_PROPERTY(QVariantList keys READ keys NOTIFY optionsChanged)
    Q_PROPERTY(QVariantList energies READ energies NOTIFY optionsChanged)
    Q_PROPERTY(QVariantList bpmRanges READ bpmRanges CONSTANT)
    Q_PROPERTY(QVariantList ratings READ ratings CONSTANT)
    Q_PROPERTY(QVariantList colors READ colors CONSTANT)
    // The Missing Info fields, then "Artist in Title" and "Possible Duplicates" after a divider.
    Q_PROPERTY(QVariantList missing READ missing CONSTANT)
    Q_PROPERTY(QVariantList missingExtras READ missingExtras CONSTANT)
    Q_PROPERTY(QVariantMap untaggedCriterion READ untaggedCriterion CONSTANT)
    Q_PROPERTY(QVariantMap noRatingCriterion READ noRatingCriterion CONSTANT)
    Q_PROPERTY(QVariantMap noColorCriterion READ noColorCriterion CONSTANT)

public:
    explicit FilterMenuContent(QObject *parent = nullptr);

    [[nodiscard]] const QVariantMap &options() const { return m_options; }
    void setOptions(const QVariantMap &options);
    [[nodiscard]] bool hasCategories() const { return !m_categories.isEmpty(); }
    [[nodiscard]] const QVariantList &categories() const { return m_categories; }
    [[nodiscard]] const QVariantList &noTagIn() const { return m_noTagIn; }
    [[nodiscard]] const QVariantList &genres() const { return m_genres; }
    [[nodiscard]] const QVariantList &keys() const { return m_keys; }
    [[nodiscard]] const QVariantList &energies() const { return m_energies; }
    [[nodiscard]] static QVariantList bpmRanges();
    [[nodiscard]] static QVariantList ratings();
    [[nodiscard]] static QVariantList colors();
    [[nodiscard]] static QVariantList missing();
    [[nodiscard]] static QVariantList missingExtras();
    [[nodiscard]] static QVariantMap untaggedCriterion();
    [[nodiscard]] static QVariantMap noRatingCriterion();
    [[nodiscard]] static QVariantMap noColorCriterion();

    // "Added Last 30 Days": addedAfter the day 30 days back, computed when chosen.
    Q_INVOKABLE static QVariantMap addedLast30DaysCriterion();

signals:
    void optionsChanged();

private:
    QVariantMap m_options;
    QVariantList m_categories;
    QVariantList m_noTagIn;
    QVariantList m_genres;
    QVariantList m_keys;
    QVariantList m_energies;
};
