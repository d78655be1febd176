#pragma once

#include <QHashFunctions>
#include <QString>
#include <optional>

// One My Tag proposed for a track; identified by its tag id.
struct TagSuggestion {
    QString tagID;
    QString categoryID;
    double probability = 0;        // at least the suggester's threshold
    std::optional<QString> reason; // the strongest feature's text, when one weighs enough

    bool operator==(const TagSuggestion &) const = default;
};

[[nodiscard]] inline size_t qHash(const TagSuggestion &s, size_t seed = 0) noexcept
{
    return qHashMulti(seed, s.tagID, s.categoryID, s.probability, s.reason.value_or(QString()), s.reason.has_value());
}
