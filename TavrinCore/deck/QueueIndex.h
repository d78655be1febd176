#pragma once

#include "FilterCriterion.h"
#include "QueueBuilder.h"
#include "QueueOrders.h"
#include "QueueSort.h"
#include "TrackBits.h"
#include "mytag/TagCategoryOverlay.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <array>
#include <optional>
#include <string>
#include <vector>

// What the deck's rebuilds keep of one working copy: the queue orders and
// each criterion's matches on the stored tracks. A rebuild then joins bit
// sets word-wise, re-tests only the tracks with pending entries, and walks a
// ready order, merging the tracks whose pending title moves them. Answers as
// QueueBuilder::buildQueue does. Not thread-safe; one owner.
class QueueIndex
{
public:
    // Whether the index was made for this very track list. It holds a shallow
    // copy, so a list that was replaced or changed has another buffer.
    [[nodiscard]] bool covers(const QList<Track> &tracks) const;
    // Forgets everything and serves `tracks` from now on.
    void reset(const QList<Track> &tracks);

    [[nodiscard]] bool hasOrder(QueueSort sort) const { return m_orders.has(sort); }
    // Makes one order now, when missing.
    void ensureOrder(QueueSort sort);
    // Orders made elsewhere (another thread) for the same tracks; ignored when
    // they were made for other tracks.
    void adoptOrders(const QList<Track> &madeFor, QueueOrders orders);

    // The queue of QueueBuilder::buildQueue, in the order of `sort`, or in
    // library order when none. A `sort` must have its order (ensureOrder).
    // Resets first when inputs.snapshot->tracks is not covered.
    [[nodiscard]] QStringList buildQueue(const QueueBuilder::Inputs &inputs, std::optional<QueueSort> sort);
    // QueueBuilder::countQueue.
    [[nodiscard]] qsizetype countQueue(const QueueBuilder::Inputs &inputs);

    // One text field of every track, composed and case-folded, as UTF-8,
    // back to back: a text filter searches it in one pass.
    struct FieldText {
        std::string text;           // each track's text then a NUL
        std::vector<qint32> starts; // where each track's text starts; one more at the end
        TrackBits exact;            // texts with surrogates or NUL: only the exact test can tell
    };
    enum Field { title, artist, album, genre, fieldCount };
    using FieldTexts = std::array<std::optional<FieldText>, fieldCount>;

    // What a worker makes of a working copy for the index: orders and, when
    // asked, the texts of every field. Pure; any thread.
    struct Prepared {
        QueueOrders orders;
        FieldTexts texts;
    };
    [[nodiscard]] static Prepared prepare(const QList<Track> &tracks, const QList<QueueSort> &sorts, bool texts);
    // Takes what was made for the same tracks (else nothing) and the index lacks.
    void adopt(const QList<Track> &madeFor, Prepared prepared);
    // Whether every field's text is made.
    [[nodiscard]] bool hasTexts() const;

    // How many criteria's matches are kept.
    [[nodiscard]] qsizetype cachedCriteria() const { return qsizetype(m_bits.size()); }

private:
    struct Passing;
    struct CachedBits {
        FilterCriterion criterion;
        std::optional<QSet<QString>> lookupSet; // the library set it was tested against
        QSet<QString> deletedTags;              // tag criteria: the mapping it saw
        QHash<QString, QString> tagAliases;
        TrackBits bits;
        quint64 lastUse = 0;
    };

    [[nodiscard]] Passing passing(const QueueBuilder::Inputs &inputs);
    [[nodiscard]] static FieldText makeFieldText(const QList<Track> &tracks, Field field);
    [[nodiscard]] const FieldText &fieldText(Field field);
    // Bits of a text criterion found by searching the fields' texts; none
    // for other criteria and needles with surrogates or NUL.
    [[nodiscard]] std::optional<TrackBits> textBits(const TrackMatcher &matcher, qsizetype index);
    [[nodiscard]] const TrackBits &criterionBits(const TrackMatcher &matcher, qsizetype index,
                                                 const TagCategoryOverlay::Resolved &library);

    QList<Track> m_tracks;
    QueueOrders m_orders;
    FieldTexts m_fieldTexts;
    std::vector<CachedBits> m_bits;
    quint64 m_useClock = 0;
};
