#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The area a diagnostics event belongs to; travels as its case name.
enum class DiagnosticsCategory {
    app,
    apply,
    undo,
    sync,
    relay,
    companion,
    lease,
    bridge,
    snapshot,
    deck,
    rekordbox,
    feedback,
    error,
};

inline constexpr std::array<DiagnosticsCategory, 13> allDiagnosticsCategories = {
    DiagnosticsCategory::app,   DiagnosticsCategory::apply,     DiagnosticsCategory::undo,
    DiagnosticsCategory::sync,  DiagnosticsCategory::relay,     DiagnosticsCategory::companion,
    DiagnosticsCategory::lease, DiagnosticsCategory::bridge,    DiagnosticsCategory::snapshot,
    DiagnosticsCategory::deck,  DiagnosticsCategory::rekordbox, DiagnosticsCategory::feedback,
    DiagnosticsCategory::error,
};

// The case name ("app", "bridge", ...).
[[nodiscard]] QString rawValue(DiagnosticsCategory category);

// Exact match against the case names; anything else gives nothing.
[[nodiscard]] std::optional<DiagnosticsCategory> diagnosticsCategoryFromRawValue(QStringView text);

// Hashes by the case name, as the text form does.
[[nodiscard]] inline size_t qHash(DiagnosticsCategory category, size_t seed = 0) noexcept
{
    return ::qHash(rawValue(category), seed);
}
