#pragma once

#include "DecodeError.h"
#include "FilterCombinator.h"
#include "MissingField.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <type_traits>
#include <variant>

struct Track;

// One condition of the deck's filter on a track. The kinds keep their declared
// order: a kind's position in Payload is its number (hashing uses it).
struct FilterCriterion {
    // Membership in a playlist or folder; a folder's name is "Folder: " and its own name.
    struct Playlist {
        QString id;
        QString name;
        bool operator==(const Playlist &) const = default;
    };
    struct MyTag {
        QString id;
        QString name;
        bool operator==(const MyTag &) const = default;
    };
    // No My Tag of one category.
    struct MissingTagIn {
        QString categoryID;
        QString name;
        bool operator==(const MissingTagIn &) const = default;
    };
    struct GenreContains {
        QString text;
        bool operator==(const GenreContains &) const = default;
    };
    struct BpmRange {
        qint64 min = 0;
        qint64 max = 0;
        bool operator==(const BpmRange &) const = default;
    };
    struct BpmExact {
        qint64 bpm = 0;
        bool operator==(const BpmExact &) const = default;
    };
    struct Key {
        QString key;
        bool operator==(const Key &) const = default;
    };
    struct Energy {
        qint64 level = 0;
        bool operator==(const Energy &) const = default;
    };
    struct SearchText {
        QString text;
        bool operator==(const SearchText &) const = default;
    };
    struct ArtistContains {
        QString text;
        bool operator==(const ArtistContains &) const = default;
    };
    struct TitleContains {
        QString text;
        bool operator==(const TitleContains &) const = default;
    };
    // Stars; 0 selects unrated tracks.
    struct Rating {
        qint64 stars = 0;
        bool operator==(const Rating &) const = default;
    };
    // A colour id "1" to "8"; none selects tracks without a colour.
    struct Color {
        std::optional<QString> id;
        bool operator==(const Color &) const = default;
    };
    // Dates are "yyyy-MM-dd" texts, compared with the date added.
    struct AddedBefore {
        QString date;
        bool operator==(const AddedBefore &) const = default;
    };
    struct AddedAfter {
        QString date;
        bool operator==(const AddedAfter &) const = default;
    };
    struct Missing {
        MissingField field = MissingField::title;
        bool operator==(const Missing &) const = default;
    };
    struct Duplicates {
        bool operator==(const Duplicates &) const = default;
    };
    // Artist and title joined by " - " in the title field.
    struct ArtistInTitle {
        bool operator==(const ArtistInTitle &) const = default;
    };
    struct Untagged {
        bool operator==(const Untagged &) const = default;
    };

    // Every kind: its payload struct and its name, which is also its JSON
    // member, its Kind and its maker. Its rules (identity, texts, symbol, JSON,
    // evaluation) are one block in FilterCriterion.cpp: a new kind is a struct
    // above, one line here and its block there.
#define TAVRIN_FILTER_KINDS(X)                                                                                         \
    X(Playlist, playlist)                                                                                              \
    X(MyTag, myTag)                                                                                                    \
    X(MissingTagIn, missingTagIn)                                                                                      \
    X(GenreContains, genreContains)                                                                                    \
    X(BpmRange, bpmRange)                                                                                              \
    X(BpmExact, bpmExact)                                                                                              \
    X(Key, key)                                                                                                        \
    X(Energy, energy)                                                                                                  \
    X(SearchText, searchText)                                                                                          \
    X(ArtistContains, artistContains)                                                                                  \
    X(TitleContains, titleContains)                                                                                    \
    X(Rating, rating)                                                                                                  \
    X(Color, color)                                                                                                    \
    X(AddedBefore, addedBefore)                                                                                        \
    X(AddedAfter, addedAfter)                                                                                          \
    X(Missing, missing)                                                                                                \
    X(Duplicates, duplicates)                                                                                          \
    X(ArtistInTitle, artistInTitle)                                                                                    \
    X(Untagged, untagged)

private:
    // std::variant of every type but the last (the list's entries each end in a comma).
    template <typename Done, typename... Rest>
    struct VariantOfAllButLast;
    template <typename... Done, typename Last>
    struct VariantOfAllButLast<std::variant<Done...>, Last> {
        using type = std::variant<Done...>;
    };
    template <typename... Done, typename Next, typename... Rest>
    struct VariantOfAllButLast<std::variant<Done...>, Next, Rest...>
        : VariantOfAllButLast<std::variant<Done..., Next>, Rest...> {};

public:
#define TAVRIN_FILTER_KIND_TYPE(Type, name) Type,
    using Payload = VariantOfAllButLast<std::variant<>, TAVRIN_FILTER_KINDS(TAVRIN_FILTER_KIND_TYPE) void>::type;
#undef TAVRIN_FILTER_KIND_TYPE

    enum class Kind {
#define TAVRIN_FILTER_KIND_ENUM(Type, name) name,
        TAVRIN_FILTER_KINDS(TAVRIN_FILTER_KIND_ENUM)
#undef TAVRIN_FILTER_KIND_ENUM
    };
    static constexpr std::size_t kindCount = std::variant_size_v<Payload>;

    Payload payload = Untagged{};

    FilterCriterion() = default;
    // From a payload or any one of the kinds' structs.
    template <typename T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, FilterCriterion> && std::is_constructible_v<Payload, T &&>)
        FilterCriterion(T &&value)
        : payload(std::forward<T>(value))
    {}

    // One maker per kind, named after it, taking its struct's fields in order.
#define TAVRIN_FILTER_KIND_MAKER(Type, name)                                                                           \
    template <typename... Fields>                                                                                      \
    [[nodiscard]] static FilterCriterion name(Fields &&...fields)                                                      \
    {                                                                                                                  \
        return Type{std::forward<Fields>(fields)...};                                                                  \
    }
    TAVRIN_FILTER_KINDS(TAVRIN_FILTER_KIND_MAKER)
#undef TAVRIN_FILTER_KIND_MAKER

    [[nodiscard]] Kind kind() const
    {
        return static_cast<Kind>(payload.index());
    }
    // The payload when the criterion is of that kind.
    template <typename T>
    [[nodiscard]] const T *as() const
    {
        return std::get_if<T>(&payload);
    }

    // The kind's name, which is also its JSON member ("bpmRange").
    [[nodiscard]] static QString kindName(Kind kind);

    // Identity: criteria with equal ids are the same filter to the deck. Names
    // do not count, and searched texts count lower-cased.
    [[nodiscard]] QString id() const;
    // Text shown for the criterion.
    [[nodiscard]] QString label() const;
    // Name of the criterion's symbol.
    [[nodiscard]] QString symbolName() const;
    // Whether the track passes, for kinds that read the track alone; none for
    // kinds that test against the library's sets or a prepared text (the
    // deck's matcher answers those).
    [[nodiscard]] std::optional<bool> matchesTrack(const Track &track) const;
    // Rough cost of one test, for trying the cheap ones first.
    [[nodiscard]] static int cost(Kind kind);
    // Kinds that read nothing of a track but its My Tags; they go while My Tags are off.
    [[nodiscard]] static bool isMyTagKind(Kind kind);

    // Whether a track passes a list of criteria. `matching` tests one criterion
    // against the track. The playlist criteria form the scope, which holds when
    // any of them holds; the others are joined by the combinator; both groups
    // must hold and an empty group holds. `matching` is called at most once per
    // criterion, in list order, and only while its group is undecided.
    template <typename Matching>
    [[nodiscard]] static bool evaluate(const QList<FilterCriterion> &criteria, FilterCombinator combinator,
                                       Matching &&matching)
    {
        std::optional<bool> scope;
        std::optional<bool> others;
        for (const FilterCriterion &criterion : criteria) {
            if (criterion.kind() == Kind::playlist) {
                if (scope != true)
                    scope = static_cast<bool>(matching(criterion));
                continue;
            }
            const bool decided = combinator == FilterCombinator::and_ ? others == false : others == true;
            if (!decided)
                others = static_cast<bool>(matching(criterion));
        }
        if (scope == false)
            return false;
        return others.value_or(true);
    }

    // Title of the deck's scope: "All Tracks", the one playlist's name (without
    // a "Folder: " beginning), or "<n> Playlists".
    [[nodiscard]] static QString scopeLabel(const QList<FilterCriterion> &criteria);
    // The list without myTag, missingTagIn and untagged criteria, in order.
    [[nodiscard]] static QList<FilterCriterion> removingMyTagCriteria(const QList<FilterCriterion> &criteria);
    // "2024-03-07" as "Mar 7, 2024"; a text that is no such date comes back unchanged.
    [[nodiscard]] static QString displayDate(const QString &date);
    // English names of the library's colour ids "1" to "8".
    [[nodiscard]] static const QHash<QString, QString> &colorNames();

    // {"<kind>": {payload}}; cannot fail.
    [[nodiscard]] QJsonObject toJson() const;
    // Fails when the value is no object, names no kind or several, or holds a bad payload.
    [[nodiscard]] static Decoded<FilterCriterion> fromJson(const QJsonValue &json);

    bool operator==(const FilterCriterion &) const = default;
};

// Equal criteria hash equally; kind and every payload field take part.
[[nodiscard]] size_t qHash(const FilterCriterion &criterion, size_t seed = 0) noexcept;
