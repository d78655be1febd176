#pragma once

#include "TagCategory.h"
#include "Track.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// What the filter menu offers beyond its fixed entries. A plain value; the
// menu shows it as given, whoever filled it.
struct FilterMenuOptions {
    QList<TagCategory> categories; // as given
    QStringList genres;            // at most 24, most frequent first
    QStringList keys;              // distinct, in key order
    QList<int> energies;           // distinct, ascending

    FilterMenuOptions() = default;
    FilterMenuOptions(QList<TagCategory> categories, QStringList genres, QStringList keys, QList<int> energies)
        : categories(std::move(categories)), genres(std::move(genres)), keys(std::move(keys)),
          energies(std::move(energies))
    {}
    // The three lists derived from tracks in one pass. Genres and keys count as
    // stored (no trimming or case folding); canonically equivalent spellings are
    // one, kept in the form met first. Any thread.
    [[nodiscard]] static FilterMenuOptions make(const QList<Track> &tracks, const QList<TagCategory> &categories);

    // The key order's sort key: the leading numeric run as a number (99 when
    // there is none or it is no ASCII number that fits 64 bits) and the rest.
    [[nodiscard]] static std::pair<qint64, QString> keySortComponents(const QString &key);

    bool operator==(const FilterMenuOptions &) const = default;
};
