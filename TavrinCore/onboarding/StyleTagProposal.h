#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// One genre spelling exactly as stored on the tracks, and how many carry it.
struct GenreCount {
    QString genre;
    int count = 0;

    bool operator==(const GenreCount &) const = default;
};

// The STYLE tags proposed from a library's genres.
struct StyleTagProposal {
    struct Style {
        QString name; // upper case, e.g. "TECH HOUSE"
        int trackCount = 0;
        QList<QString> genres; // the spellings behind it, most tracks first

        [[nodiscard]] const QString &id() const { return name; }
        bool operator==(const Style &) const = default;
    };

    QList<Style> styles; // most tracks first
    // Every spelling that went into a kept style, to that style's name.
    QHash<QString, QString> genreToStyle;

    [[nodiscard]] static StyleTagProposal empty() { return {}; }
    // By the exact spelling, else by the genre key of any mapped spelling.
    [[nodiscard]] std::optional<QString> style(const QString &genre) const;

    bool operator==(const StyleTagProposal &) const = default;
};

[[nodiscard]] size_t qHash(const GenreCount &count, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const StyleTagProposal::Style &style, size_t seed = 0) noexcept;
// The map part does not depend on the map's order.
[[nodiscard]] size_t qHash(const StyleTagProposal &proposal, size_t seed = 0) noexcept;
