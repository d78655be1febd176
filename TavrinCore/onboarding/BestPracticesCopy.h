/*
 * Defines the guide as plain values, a Section holding Items and each Item a Check, together with
 * the functions that judge and word them. A caller walks sections(), passes each item's Check with
 * the optional report to status(), and shows the result through statusText(). The report is
 * optional throughout this path, so the guide can be shown before one exists.
 */
#pragma once

#include "CopyTable.h"
#include "health/HealthFinding.h"
#include "health/HealthReport.h"
#include "model/MissingField.h"

#include <QList>
#include <QString>
#include <optional>

// The best-practices guide: four sections of upkeep rules, each judged
// against the library health report when there is a usable one.
namespace BestPracticesCopy {

// Which findings of the health report judge a rule.
struct Check {
    // None, the default, marks a rule that no finding can judge; its status stays unknown.
    enum class Case { fields, myTags, artistInTitle, genre, none };
    Case kase = Case::none;
    QList<MissingField> fieldList; // fields only

    // Only this factory fills fieldList. The others leave it empty, so two checks of the same case
    // compare and hash as equal.
    [[nodiscard]] static Check fields(const QList<MissingField> &list) { return {Case::fields, list}; }
    [[nodiscard]] static Check myTags() { return {Case::myTags, {}}; }
    [[nodiscard]] static Check artistInTitle() { return {Case::artistInTitle, {}}; }
    [[nodiscard]] static Check genre() { return {Case::genre, {}}; }
    [[nodiscard]] static Check none() { return {Case::none, {}}; }

    bool operator==(const Check &) const = default;
};

struct Item {
    QString title;
    QString text;
    Check check;

    // The title doubles as the id, so items with equal titles cannot be told apart by it.
    [[nodiscard]] const QString &id() const { return title; }
    bool operator==(const Item &) const = default;
};

struct Section {
    QString id;
    QString title;
    QString systemImage;
    QList<Item> items;

    bool operator==(const Section &) const = default;
};

// The factories set share to 0 in every case but gap, which keeps the memberwise comparison
// meaningful.
struct Status {
    enum class Case { unknown, good, gap, optional };
    Case kase = Case::unknown;
    double share = 0; // gap only: the largest share of affected tracks

    [[nodiscard]] static Status unknown() { return {Case::unknown, 0}; }
    [[nodiscard]] static Status good() { return {Case::good, 0}; }
    [[nodiscard]] static Status gap(double share) { return {Case::gap, share}; }
    [[nodiscard]] static Status optional() { return {Case::optional, 0}; }

    bool operator==(const Status &) const = default;
};

// As a fraction: 5 affected tracks of 100 reach it. Both status() and personalLine() use it and
// count the limit itself as a gap.
inline constexpr double gapThreshold = 0.05;

// The guide's constant texts, one row each: BestPracticesCopy::title() in C++,
// BestPracticesCopy.title in the views.
#define TAVRIN_BEST_PRACTICES_TEXTS(X)                                                                                 \
    X(title, "Best Practices")                                                                                         \
    X(lead, "Four areas, in the order that pays off most.")
TAVRIN_BEST_PRACTICES_TEXTS(TAVRIN_COPY_DECLARE)
[[nodiscard]] const QList<Section> &sections();
[[nodiscard]] QString myTagsOptionalText();

[[nodiscard]] QList<HealthFinding> findings(const Check &check, const HealthReport &report);
[[nodiscard]] Status status(const Check &check, const std::optional<HealthReport> &report);
[[nodiscard]] QString text(const QString &itemText, const Check &check, const std::optional<HealthReport> &report);
// Empty when there is no report or it covers no tracks.
[[nodiscard]] std::optional<QString> personalLine(const std::optional<HealthReport> &report);
[[nodiscard]] std::optional<QString> statusText(const Status &status);

// These overloads live in the namespace of their types, where argument-dependent lookup finds them
// for Qt's hashed containers and for qHashMulti.
[[nodiscard]] size_t qHash(const Check &check, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const Item &item, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const Section &section, size_t seed = 0) noexcept;

} // namespace BestPracticesCopy
