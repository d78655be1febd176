#pragma once

#include "MissingField.h"

#include <QString>
#include <variant>

// What one library health check measures.
struct HealthMetric {
    struct Missing {
        MissingField field = MissingField::title;
        bool operator==(const Missing &) const = default;
    };
    // No tag of one My Tag category.
    struct MissingTag {
        QString categoryID;
        QString name;
        bool operator==(const MissingTag &) const = default;
    };
    struct NoTagsDefined {
        bool operator==(const NoTagsDefined &) const = default;
    };
    struct Untagged {
        bool operator==(const Untagged &) const = default;
    };
    struct ArtistInTitle {
        bool operator==(const ArtistInTitle &) const = default;
    };
    struct Duplicates {
        bool operator==(const Duplicates &) const = default;
    };
    struct GenreVariants {
        bool operator==(const GenreVariants &) const = default;
    };

    // The kinds in their declared order; a kind's position is its number.
    using Payload =
        std::variant<Missing, MissingTag, NoTagsDefined, Untagged, ArtistInTitle, Duplicates, GenreVariants>;
    enum class Kind { missing, missingTag, noTagsDefined, untagged, artistInTitle, duplicates, genreVariants };

    Payload payload = Duplicates{};

    [[nodiscard]] static HealthMetric missing(MissingField field) { return {Missing{field}}; }
    [[nodiscard]] static HealthMetric missingTag(const QString &categoryID, const QString &name)
    {
        return {MissingTag{categoryID, name}};
    }
    [[nodiscard]] static HealthMetric noTagsDefined() { return {NoTagsDefined{}}; }
    [[nodiscard]] static HealthMetric untagged() { return {Untagged{}}; }
    [[nodiscard]] static HealthMetric artistInTitle() { return {ArtistInTitle{}}; }
    [[nodiscard]] static HealthMetric duplicates() { return {Duplicates{}}; }
    [[nodiscard]] static HealthMetric genreVariants() { return {GenreVariants{}}; }

    [[nodiscard]] Kind kind() const { return static_cast<Kind>(payload.index()); }
    template <typename T>
    [[nodiscard]] const T *as() const
    {
        return std::get_if<T>(&payload);
    }

    // Unique within a report: "missing:bpm", "missingTag:<category id>" (the
    // name takes no part), "duplicates", ...
    [[nodiscard]] QString id() const;

    // Case and payload; two missingTag metrics of one category with different
    // names are not equal although their ids are.
    bool operator==(const HealthMetric &) const = default;
};

[[nodiscard]] size_t qHash(const HealthMetric &metric, size_t seed = 0) noexcept;
