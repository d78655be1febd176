#pragma once

#include "model/TagCategory.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <expected>

// The rules every My Tag library edit must pass before it reaches the Change
// List. They read the library as it will be with the pending entries applied
// and never change it. Pure functions, any thread.
namespace TagLibraryRules {

inline constexpr int maxTagsPerCategory = 50;
// Counted in Unicode scalars, not characters or UTF-8 bytes.
inline constexpr int maxNameLength = 255;

struct ValidationError {
    // In declaration order; categoryInUse is only raised by the setup assistant.
    enum class Kind {
        emptyName,
        duplicateName,
        limitReached,
        unknownCategory,
        unknownTarget,
        categoryNotAllowed,
        invalidPosition,
        unchanged,
        categoryInUse,
    };

    Kind kind = Kind::emptyName;
    QString name; // duplicateName: the existing name as stored; empty otherwise

    [[nodiscard]] static ValidationError of(Kind kind) { return {kind, {}}; }
    [[nodiscard]] static ValidationError duplicate(const QString &existing) { return {Kind::duplicateName, existing}; }

    // The user's text for the refusal.
    [[nodiscard]] QString message() const;

    bool operator==(const ValidationError &) const = default;
};

[[nodiscard]] inline size_t qHash(const ValidationError &error, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(error.kind), error.name);
}

// NFC, control and format characters dropped, trimmed, cut to 255 scalars.
[[nodiscard]] QString normalizedName(const QString &name);

// Equal as Unicode text (canonically equivalent texts are equal).
[[nodiscard]] bool sameName(const QString &a, const QString &b);
// Equal after Unicode default lower-casing of both, independent of the locale.
[[nodiscard]] bool sameNameIgnoringCase(const QString &a, const QString &b);

// Success: the cleaned name.
[[nodiscard]] std::expected<QString, ValidationError> validateCreate(const QString &name, const QString &categoryID,
                                                                     const QList<TagCategory> &categories);
// For a category id or a tag id. Success: the cleaned name.
[[nodiscard]] std::expected<QString, ValidationError> validateRename(const QString &id, const QString &name,
                                                                     const QList<TagCategory> &categories);
// `position` is 1-based. Success: the position as passed.
[[nodiscard]] std::expected<int, ValidationError> validateMove(const QString &id, int position,
                                                               const QList<TagCategory> &categories);
// Success: the name of the tag to delete, for the confirmation.
[[nodiscard]] std::expected<QString, ValidationError> validateDelete(const QString &id,
                                                                     const QList<TagCategory> &categories);

} // namespace TagLibraryRules
