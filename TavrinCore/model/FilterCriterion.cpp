#include "FilterCriterion.h"

#include "EnumJson.h"
#include "Track.h"

#include <QHashFunctions>
#include <array>
#include <cmath>
#include <tuple>

namespace {

using FC = FilterCriterion;

constexpr std::array<QStringView, 12> kMonths = {
    u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec",
};

QString number(qint64 value)
{
    return QString::number(value);
}

// A text that reads as a whole number: an optional "+", then ASCII digits only.
std::optional<qint64> wholeNumber(QStringView text)
{
    if (text.startsWith(u'+'))
        text = text.mid(1);
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// The rules of one kind. Each block gives:
// - fields(p): its payload's fields in order, and keys: their JSON keys
//   (none: one field under "_0"); the JSON and the hash follow from them;
// - id(p), label(p), symbol(p);
// - matches(p, track) when it reads the track alone (a bool, or none where it
//   cannot answer alone);
// - cost (default 0) and myTags (reads only a track's My Tags, default false).
template <typename P>
struct Rules;

struct Defaults {
    static constexpr std::array<QStringView, 0> keys{};
    static constexpr int cost = 0;
    static constexpr bool myTags = false;
};

template <>
struct Rules<FC::Playlist> : Defaults {
    static auto fields(auto &p) { return std::tie(p.id, p.name); }
    static constexpr std::array<QStringView, 2> keys{u"id", u"name"};
    static constexpr int cost = 2;
    static QString id(const FC::Playlist &p) { return QStringLiteral("playlist:") + p.id; }
    static QString label(const FC::Playlist &p) { return p.name; }
    static QString symbol(const FC::Playlist &) { return QStringLiteral("music.note.list"); }
};

template <>
struct Rules<FC::MyTag> : Defaults {
    static auto fields(auto &t) { return std::tie(t.id, t.name); }
    static constexpr std::array<QStringView, 2> keys{u"id", u"name"};
    static constexpr int cost = 1;
    static constexpr bool myTags = true;
    static QString id(const FC::MyTag &t) { return QStringLiteral("tag:") + t.id; }
    static QString label(const FC::MyTag &t) { return QStringLiteral("#") + t.name; }
    static QString symbol(const FC::MyTag &) { return QStringLiteral("tag"); }
    static bool matches(const FC::MyTag &t, const Track &track) { return track.tagIDs.contains(t.id); }
};

template <>
struct Rules<FC::MissingTagIn> : Defaults {
    static auto fields(auto &m) { return std::tie(m.categoryID, m.name); }
    static constexpr std::array<QStringView, 2> keys{u"categoryID", u"name"};
    static constexpr int cost = 2;
    static constexpr bool myTags = true;
    static QString id(const FC::MissingTagIn &m) { return QStringLiteral("missingTag:") + m.categoryID; }
    static QString label(const FC::MissingTagIn &m) { return QStringLiteral("No ") + m.name + QStringLiteral(" Tag"); }
    static QString symbol(const FC::MissingTagIn &) { return QStringLiteral("tag.slash"); }
};

// QString::toLower follows Unicode case mapping, not the user's locale.
template <>
struct Rules<FC::GenreContains> : Defaults {
    static auto fields(auto &g) { return std::tie(g.text); }
    static constexpr int cost = 3;
    static QString id(const FC::GenreContains &g) { return QStringLiteral("genre:") + g.text.toLower(); }
    static QString label(const FC::GenreContains &g) { return QStringLiteral("Genre: ") + g.text; }
    static QString symbol(const FC::GenreContains &) { return QStringLiteral("guitars"); }
};

template <>
struct Rules<FC::BpmRange> : Defaults {
    static auto fields(auto &r) { return std::tie(r.min, r.max); }
    static constexpr std::array<QStringView, 2> keys{u"min", u"max"};
    static QString id(const FC::BpmRange &r)
    {
        return QStringLiteral("bpm:") + number(r.min) + QLatin1Char('-') + number(r.max);
    }
    static QString label(const FC::BpmRange &r)
    {
        return number(r.min) + QStringLiteral(" to ") + number(r.max) + QStringLiteral(" BPM");
    }
    static QString symbol(const FC::BpmRange &) { return QStringLiteral("metronome"); }
    static bool matches(const FC::BpmRange &r, const Track &track)
    {
        return double(r.min) <= track.bpm && track.bpm <= double(r.max);
    }
};

template <>
struct Rules<FC::BpmExact> : Defaults {
    static auto fields(auto &b) { return std::tie(b.bpm); }
    static QString id(const FC::BpmExact &b) { return QStringLiteral("bpmExact:") + number(b.bpm); }
    static QString label(const FC::BpmExact &b) { return number(b.bpm) + QStringLiteral(" BPM"); }
    static QString symbol(const FC::BpmExact &) { return QStringLiteral("metronome"); }
    static bool matches(const FC::BpmExact &b, const Track &track) { return std::abs(track.bpm - double(b.bpm)) < 1.0; }
};

template <>
struct Rules<FC::Key> : Defaults {
    static auto fields(auto &k) { return std::tie(k.key); }
    static constexpr int cost = 1;
    static QString id(const FC::Key &k) { return QStringLiteral("key:") + k.key; }
    static QString label(const FC::Key &k) { return QStringLiteral("Key ") + k.key; }
    static QString symbol(const FC::Key &) { return QStringLiteral("key"); }
    static bool matches(const FC::Key &k, const Track &track) { return track.key && *track.key == k.key; }
};

template <>
struct Rules<FC::Energy> : Defaults {
    static auto fields(auto &e) { return std::tie(e.level); }
    static constexpr int cost = 2;
    static QString id(const FC::Energy &e) { return QStringLiteral("energy:") + number(e.level); }
    static QString label(const FC::Energy &e) { return QStringLiteral("E") + number(e.level); }
    static QString symbol(const FC::Energy &) { return QStringLiteral("bolt"); }
    static bool matches(const FC::Energy &e, const Track &track)
    {
        const std::optional<int> energy = track.energy();
        return energy && *energy == e.level;
    }
};

template <>
struct Rules<FC::SearchText> : Defaults {
    static auto fields(auto &s) { return std::tie(s.text); }
    static constexpr int cost = 5;
    static QString id(const FC::SearchText &s) { return QStringLiteral("search:") + s.text.toLower(); }
    static QString label(const FC::SearchText &s) { return QStringLiteral("Search: ") + s.text; }
    static QString symbol(const FC::SearchText &) { return QStringLiteral("magnifyingglass"); }
};

template <>
struct Rules<FC::ArtistContains> : Defaults {
    static auto fields(auto &a) { return std::tie(a.text); }
    static constexpr int cost = 4;
    static QString id(const FC::ArtistContains &a) { return QStringLiteral("artist:") + a.text.toLower(); }
    static QString label(const FC::ArtistContains &a) { return QStringLiteral("Artist: ") + a.text; }
    static QString symbol(const FC::ArtistContains &) { return QStringLiteral("person"); }
};

template <>
struct Rules<FC::TitleContains> : Defaults {
    static auto fields(auto &t) { return std::tie(t.text); }
    static constexpr int cost = 4;
    static QString id(const FC::TitleContains &t) { return QStringLiteral("title:") + t.text.toLower(); }
    static QString label(const FC::TitleContains &t) { return QStringLiteral("Title: ") + t.text; }
    static QString symbol(const FC::TitleContains &) { return QStringLiteral("textformat"); }
};

template <>
struct Rules<FC::Rating> : Defaults {
    static auto fields(auto &r) { return std::tie(r.stars); }
    static QString id(const FC::Rating &r) { return QStringLiteral("rating:") + number(r.stars); }
    static QString label(const FC::Rating &r)
    {
        if (r.stars == 0)
            return QStringLiteral("No Stars");
        return QString(QChar(0x2605)) + QLatin1Char(' ') + number(r.stars);
    }
    static QString symbol(const FC::Rating &) { return QStringLiteral("star"); }
    static bool matches(const FC::Rating &r, const Track &track) { return track.rating == r.stars; }
};

template <>
struct Rules<FC::Color> : Defaults {
    static auto fields(auto &c) { return std::tie(c.id); }
    static constexpr std::array<QStringView, 1> keys{u"id"};
    static constexpr int cost = 1;
    static QString id(const FC::Color &c) { return QStringLiteral("color:") + c.id.value_or(QStringLiteral("none")); }
    static QString label(const FC::Color &c)
    {
        if (!c.id)
            return QStringLiteral("No Color");
        const auto &names = FC::colorNames();
        const auto it = names.constFind(*c.id);
        return it != names.constEnd() ? *it : QStringLiteral("Color ") + *c.id;
    }
    static QString symbol(const FC::Color &) { return QStringLiteral("paintpalette"); }
    static bool matches(const FC::Color &c, const Track &track)
    {
        if (!c.id)
            return !track.colorID.has_value();
        return track.colorID && *track.colorID == *c.id;
    }
};

template <>
struct Rules<FC::AddedBefore> : Defaults {
    static auto fields(auto &a) { return std::tie(a.date); }
    static constexpr int cost = 1;
    static QString id(const FC::AddedBefore &a) { return QStringLiteral("addedBefore:") + a.date; }
    static QString label(const FC::AddedBefore &a) { return QStringLiteral("Before ") + FC::displayDate(a.date); }
    static QString symbol(const FC::AddedBefore &) { return QStringLiteral("calendar"); }
    static bool matches(const FC::AddedBefore &a, const Track &track)
    {
        return track.dateAdded && *track.dateAdded < a.date;
    }
};

template <>
struct Rules<FC::AddedAfter> : Defaults {
    static auto fields(auto &a) { return std::tie(a.date); }
    static constexpr int cost = 1;
    static QString id(const FC::AddedAfter &a) { return QStringLiteral("addedAfter:") + a.date; }
    static QString label(const FC::AddedAfter &a) { return QStringLiteral("After ") + FC::displayDate(a.date); }
    static QString symbol(const FC::AddedAfter &) { return QStringLiteral("calendar"); }
    static bool matches(const FC::AddedAfter &a, const Track &track)
    {
        return track.dateAdded && *track.dateAdded > a.date;
    }
};

template <>
struct Rules<FC::Missing> : Defaults {
    static auto fields(auto &m) { return std::tie(m.field); }
    static constexpr int cost = 2;
    static QString id(const FC::Missing &m) { return QStringLiteral("missing:") + rawValue(m.field); }
    static QString label(const FC::Missing &m) { return missingLabel(m.field); }
    static QString symbol(const FC::Missing &m) { return ::symbolName(m.field); }
    // Missing from every playlist needs the library's playlists.
    static std::optional<bool> matches(const FC::Missing &m, const Track &track)
    {
        if (m.field == MissingField::playlist)
            return std::nullopt;
        return isMissing(m.field, track, QSet<QString>{});
    }
};

template <>
struct Rules<FC::Duplicates> : Defaults {
    static auto fields(auto &) { return std::tie(); }
    static constexpr int cost = 2;
    static QString id(const FC::Duplicates &) { return QStringLiteral("duplicates"); }
    static QString label(const FC::Duplicates &) { return QStringLiteral("Possible Duplicates"); }
    static QString symbol(const FC::Duplicates &) { return QStringLiteral("square.on.square"); }
};

template <>
struct Rules<FC::ArtistInTitle> : Defaults {
    static auto fields(auto &) { return std::tie(); }
    static constexpr int cost = 4;
    static QString id(const FC::ArtistInTitle &) { return QStringLiteral("artistInTitle"); }
    static QString label(const FC::ArtistInTitle &) { return QStringLiteral("Artist in Title"); }
    static QString symbol(const FC::ArtistInTitle &) { return QStringLiteral("textformat.abc.dottedunderline"); }
    static bool matches(const FC::ArtistInTitle &, const Track &track) { return track.hasArtistInTitle(); }
};

template <>
struct Rules<FC::Untagged> : Defaults {
    static auto fields(auto &) { return std::tie(); }
    static constexpr bool myTags = true;
    static QString id(const FC::Untagged &) { return QStringLiteral("untagged"); }
    static QString label(const FC::Untagged &) { return QStringLiteral("No My Tags"); }
    static QString symbol(const FC::Untagged &) { return QStringLiteral("tag.slash"); }
    static bool matches(const FC::Untagged &, const Track &track) { return track.tagIDs.isEmpty(); }
};

// What follows reads the blocks above; nothing below names a kind.

constexpr std::array<QStringView, FC::kindCount> kKindNames = {
#define TAVRIN_FILTER_KIND_NAME(Type, name) QStringView(u"" #name),
    TAVRIN_FILTER_KINDS(TAVRIN_FILTER_KIND_NAME)
#undef TAVRIN_FILTER_KIND_NAME
};

template <typename Fn>
constexpr auto forEachKind(Fn fn)
{
    return [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        return std::array{fn(std::integral_constant<std::size_t, I>{})...};
    }
    (std::make_index_sequence<FC::kindCount>{});
}

template <std::size_t I>
using PayloadAt = std::variant_alternative_t<I, FC::Payload>;

constexpr auto kCosts = forEachKind([](auto i) { return Rules<PayloadAt<decltype(i)::value>>::cost; });
constexpr auto kMyTags = forEachKind([](auto i) { return Rules<PayloadAt<decltype(i)::value>>::myTags; });

// The JSON key of field `i` of P.
template <typename P>
QStringView keyOf(std::size_t i)
{
    constexpr auto keys = Rules<P>::keys;
    if constexpr (keys.size() == 0)
        return EnumJson::unlabelledKey;
    else
        return keys[i];
}

QJsonValue jsonOf(const QString &text)
{
    return text;
}
QJsonValue jsonOf(qint64 n)
{
    return n;
}
QJsonValue jsonOf(MissingField field)
{
    return rawValue(field);
}

template <typename T>
void putField(QJsonObject &object, QStringView key, const T &value)
{
    object.insert(key, jsonOf(value));
}
template <typename T>
void putField(QJsonObject &object, QStringView key, const std::optional<T> &value)
{
    if (value)
        object.insert(key, jsonOf(*value));
}

bool readField(const QJsonObject &payload, QStringView key, QString &out, std::optional<DecodeError> &error)
{
    auto value = EnumJson::readString(payload, key);
    if (!value)
        return error = value.error(), false;
    out = *value;
    return true;
}
bool readField(const QJsonObject &payload, QStringView key, qint64 &out, std::optional<DecodeError> &error)
{
    auto value = EnumJson::readInteger(payload, key);
    if (!value)
        return error = value.error(), false;
    out = *value;
    return true;
}
bool readField(const QJsonObject &payload, QStringView key, std::optional<QString> &out,
               std::optional<DecodeError> &error)
{
    auto value = EnumJson::readOptionalString(payload, key);
    if (!value)
        return error = value.error(), false;
    out = *value;
    return true;
}
bool readField(const QJsonObject &payload, QStringView key, MissingField &out, std::optional<DecodeError> &error)
{
    QString text;
    if (!readField(payload, key, text, error))
        return false;
    const auto field = missingFieldFromRawValue(text);
    if (!field)
        return error = EnumJson::invalidValue(u"MissingField", text).within(key.toString()), false;
    out = *field;
    return true;
}

size_t hashOf(const QString &text, size_t seed)
{
    return qHash(text, seed);
}
size_t hashOf(qint64 n, size_t seed)
{
    return qHash(n, seed);
}
size_t hashOf(MissingField field, size_t seed)
{
    return qHash(rawValue(field), seed);
}
// An absent value must not hash like any present one.
size_t hashOf(const std::optional<QString> &text, size_t seed)
{
    return text ? qHashMulti(seed, true, *text) : qHashMulti(seed, false);
}

template <typename P>
QJsonObject encodePayload(const P &payload)
{
    QJsonObject object;
    std::apply(
        [&](const auto &...field) {
            std::size_t i = 0;
            (putField(object, keyOf<P>(i++), field), ...);
        },
        Rules<P>::fields(payload));
    return object;
}

template <typename P>
Decoded<FilterCriterion> decodePayload(const QJsonObject &object)
{
    P payload;
    std::optional<DecodeError> error;
    std::apply(
        [&](auto &...field) {
            std::size_t i = 0;
            static_cast<void>((readField(object, keyOf<P>(i++), field, error) && ...));
        },
        Rules<P>::fields(payload));
    if (error)
        return std::unexpected(*error);
    return FilterCriterion(std::move(payload));
}

template <typename P>
size_t hashPayload(const P &payload, size_t seed)
{
    return std::apply(
        [&](const auto &...field) -> size_t {
            if constexpr (sizeof...(field) == 0)
                return seed;
            else if constexpr (sizeof...(field) == 1)
                return (hashOf(field, seed), ...);
            else
                return qHashMulti(seed, field...);
        },
        Rules<P>::fields(payload));
}

template <typename P>
std::optional<bool> matchPayload(const P &payload, const Track &track)
{
    if constexpr (requires { Rules<P>::matches(payload, track); })
        return Rules<P>::matches(payload, track);
    else
        return std::nullopt;
}

using Decode = Decoded<FilterCriterion> (*)(const QJsonObject &);
constexpr auto kDecoders = forEachKind([](auto i) -> Decode { return &decodePayload<PayloadAt<decltype(i)::value>>; });

} // namespace

QString FilterCriterion::kindName(Kind kind)
{
    return kKindNames[static_cast<std::size_t>(kind)].toString();
}

QString FilterCriterion::id() const
{
    return std::visit([](const auto &p) { return Rules<std::decay_t<decltype(p)>>::id(p); }, payload);
}

QString FilterCriterion::label() const
{
    return std::visit([](const auto &p) { return Rules<std::decay_t<decltype(p)>>::label(p); }, payload);
}

QString FilterCriterion::symbolName() const
{
    return std::visit([](const auto &p) { return Rules<std::decay_t<decltype(p)>>::symbol(p); }, payload);
}

std::optional<bool> FilterCriterion::matchesTrack(const Track &track) const
{
    return std::visit([&](const auto &p) { return matchPayload(p, track); }, payload);
}

int FilterCriterion::cost(Kind kind)
{
    return kCosts[static_cast<std::size_t>(kind)];
}

bool FilterCriterion::isMyTagKind(Kind kind)
{
    return kMyTags[static_cast<std::size_t>(kind)];
}

QString FilterCriterion::scopeLabel(const QList<FilterCriterion> &criteria)
{
    QStringList names;
    for (const FilterCriterion &criterion : criteria) {
        if (const auto *playlist = criterion.as<Playlist>())
            names.append(playlist->name);
    }
    if (names.isEmpty())
        return QStringLiteral("All Tracks");
    if (names.size() == 1) {
        static const QString folderPrefix = QStringLiteral("Folder: ");
        const QString &name = names.first();
        return name.startsWith(folderPrefix) ? name.mid(folderPrefix.size()) : name;
    }
    return QString::number(names.size()) + QStringLiteral(" Playlists");
}

QList<FilterCriterion> FilterCriterion::removingMyTagCriteria(const QList<FilterCriterion> &criteria)
{
    QList<FilterCriterion> kept;
    kept.reserve(criteria.size());
    for (const FilterCriterion &criterion : criteria) {
        if (!isMyTagKind(criterion.kind()))
            kept.append(criterion);
    }
    return kept;
}

QString FilterCriterion::displayDate(const QString &date)
{
    const QStringList pieces = date.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return date;
    const auto month = wholeNumber(pieces[1]);
    const auto day = wholeNumber(pieces[2]);
    if (!month || !day || *month < 1 || *month > 12)
        return date;
    return kMonths[static_cast<std::size_t>(*month - 1)].toString() + QLatin1Char(' ') + number(*day)
           + QStringLiteral(", ") + pieces[0];
}

const QHash<QString, QString> &FilterCriterion::colorNames()
{
    // Function-local static: initialised once, also when threads race to it.
    static const QHash<QString, QString> names = {
        {QStringLiteral("1"), QStringLiteral("Pink")},   {QStringLiteral("2"), QStringLiteral("Red")},
        {QStringLiteral("3"), QStringLiteral("Orange")}, {QStringLiteral("4"), QStringLiteral("Yellow")},
        {QStringLiteral("5"), QStringLiteral("Green")},  {QStringLiteral("6"), QStringLiteral("Aqua")},
        {QStringLiteral("7"), QStringLiteral("Blue")},   {QStringLiteral("8"), QStringLiteral("Purple")},
    };
    return names;
}

QJsonObject FilterCriterion::toJson() const
{
    const QJsonObject body = std::visit([](const auto &p) { return encodePayload(p); }, payload);
    return EnumJson::encodeCase(kKindNames[payload.index()], body);
}

Decoded<FilterCriterion> FilterCriterion::fromJson(const QJsonValue &json)
{
    const auto member = EnumJson::decodeCase(json, kKindNames);
    if (!member)
        return std::unexpected(member.error());
    auto criterion = kDecoders[member->index](member->payload);
    if (!criterion)
        return std::unexpected(criterion.error().within(kKindNames[member->index].toString()));
    return criterion;
}

size_t qHash(const FilterCriterion &criterion, size_t seed) noexcept
{
    seed = qHashMulti(seed, criterion.payload.index());
    return std::visit([&](const auto &p) { return hashPayload(p, seed); }, criterion.payload);
}
