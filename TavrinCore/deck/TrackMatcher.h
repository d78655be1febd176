#pragma once

#include "FilterCombinator.h"
#include "FilterCriterion.h"
#include "FilterLookups.h"
#include "Track.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

// The deck's live filter made ready for many tracks: texts normalised once,
// library sets fetched on first need and kept. Tests effective tracks (pending
// edits applied). The lookups must outlive the matcher.
class TrackMatcher
{
public:
    TrackMatcher(const QList<FilterCriterion> &criteria, FilterCombinator combinator, FilterLookups &lookups);

    // The whole list under the combinator (an empty list passes everything).
    [[nodiscard]] bool passes(const Track &track) const;
    // One criterion of the list.
    [[nodiscard]] bool matches(const Track &track, qsizetype index) const;

    [[nodiscard]] const QList<FilterCriterion> &criteria() const { return m_criteria; }
    [[nodiscard]] FilterCombinator combinator() const { return m_combinator; }
    // The library set a criterion of the list tests against (fetched now when
    // not yet), or none for criteria that read the track alone.
    [[nodiscard]] const QSet<QString> *lookupSet(qsizetype index) const;
    // Whether the criterion reads nothing of the track but its tag ids.
    [[nodiscard]] static bool readsTagsOnly(FilterCriterion::Kind kind);

    // One criterion, without preparing a list.
    [[nodiscard]] static bool matches(const Track &track, const FilterCriterion &criterion, FilterLookups &lookups);

    // Case-insensitive containment as the filter compares texts: canonical
    // forms, case folded; an empty needle is contained nowhere.
    [[nodiscard]] static bool containsText(const QString &haystack, const QString &preparedNeedle);
    // The needle's form for containsText.
    [[nodiscard]] static QString prepareNeedle(const QString &text);

private:
    struct Prepared {
        QString text;                             // text criteria: prepared needle
        bool matchesAll = false;                  // searchText of blanks only
        mutable std::optional<QSet<QString>> ids; // set criteria: fetched on first need
        // genreContains: libraries have few distinct genres, and equal texts of
        // one working copy share their buffer. Keyed by buffer; the kept text
        // holds the buffer alive, so no other text can take its address.
        mutable QHash<const QChar *, std::pair<QString, bool>> answers;
    };

    [[nodiscard]] const QSet<QString> &idsFor(qsizetype index) const;
    [[nodiscard]] bool genreContains(const QString &genre, const Prepared &prepared) const;

    QList<FilterCriterion> m_criteria;
    FilterCombinator m_combinator;
    FilterLookups &m_lookups;
    QList<Prepared> m_prepared;
    // Positions of the playlist criteria, and of the others cheapest first:
    // every criterion is a pure test, so the order changes no answer.
    QList<qsizetype> m_scope;
    QList<qsizetype> m_others;
};
