#include "FilterCriterion.h"

#include "EnumJson.h"

#include <QHashFunctions>
#include <array>

namespace {

constexpr std::array<QStringView, 19> kKindNames = {
    u"playlist",     u"myTag",       u"missingTagIn",  u"genreContains", u"bpmRange",
    u"bpmExact",     u"key",         u"energy",        u"searchText",    u"artistContains",
    u"titleContains", u"rating",     u"color",         u"addedBefore",   u"addedAfter",
    u"missing",      u"duplicates",  u"artistInTitle", u"untagged",
};
static_assert(kKindNames.size() == std::variant_size_v<FilterCriterion::Payload>);

constexpr std::array<QStringView, 12> kMonths = {
    u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec",
};

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

QString number(qint64 value)
{
    return QString::number(value);
}

QJsonObject labelled(std::initializer_list<std::pair<QStringView, QJsonValue>> fields)
{
    QJsonObject object;
    for (const auto &[key, value] : fields)
        object.insert(key, value);
    return object;
}

QJsonObject unlabelled(const QJsonValue &value)
{
    return labelled({{EnumJson::unlabelledKey, value}});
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

// Decodes the payload of the kind at `index`; errors are relative to the payload object.
Decoded<FilterCriterion> decodePayload(std::size_t index, const QJsonObject &payload)
{
    using FC = FilterCriterion;
    using namespace EnumJson;

    const auto pair = [&](QStringView first, QStringView second,
                          auto make) -> Decoded<FilterCriterion> {
        const auto a = readString(payload, first);
        if (!a)
            return std::unexpected(a.error());
        const auto b = readString(payload, second);
        if (!b)
            return std::unexpected(b.error());
        return FilterCriterion(make(*a, *b));
    };
    const auto text = [&](auto make) -> Decoded<FilterCriterion> {
        const auto value = readString(payload, unlabelledKey);
        if (!value)
            return std::unexpected(value.error());
        return FilterCriterion(make(*value));
    };
    const auto integer = [&](auto make) -> Decoded<FilterCriterion> {
        const auto value = readInteger(payload, unlabelledKey);
        if (!value)
            return std::unexpected(value.error());
        return FilterCriterion(make(*value));
    };

    switch (static_cast<FC::Kind>(index)) {
    case FC::Kind::playlist:
        return pair(u"id", u"name", [](QString a, QString b) { return FC::Playlist{a, b}; });
    case FC::Kind::myTag:
        return pair(u"id", u"name", [](QString a, QString b) { return FC::MyTag{a, b}; });
    case FC::Kind::missingTagIn:
        return pair(u"categoryID", u"name", [](QString a, QString b) { return FC::MissingTagIn{a, b}; });
    case FC::Kind::genreContains:
        return text([](QString t) { return FC::GenreContains{t}; });
    case FC::Kind::bpmRange: {
        const auto min = readInteger(payload, u"min");
        if (!min)
            return std::unexpected(min.error());
        const auto max = readInteger(payload, u"max");
        if (!max)
            return std::unexpected(max.error());
        return FilterCriterion(FC::BpmRange{*min, *max});
    }
    case FC::Kind::bpmExact:
        return integer([](qint64 n) { return FC::BpmExact{n}; });
    case FC::Kind::key:
        return text([](QString t) { return FC::Key{t}; });
    case FC::Kind::energy:
        return integer([](qint64 n) { return FC::Energy{n}; });
    case FC::Kind::searchText:
        return text([](QString t) { return FC::SearchText{t}; });
    case FC::Kind::artistContains:
        return text([](QString t) { return FC::ArtistContains{t}; });
    case FC::Kind::titleContains:
        return text([](QString t) { return FC::TitleContains{t}; });
    case FC::Kind::rating:
        return integer([](qint64 n) { return FC::Rating{n}; });
    case FC::Kind::color: {
        const auto id = readOptionalString(payload, u"id");
        if (!id)
            return std::unexpected(id.error());
        return FilterCriterion(FC::Color{*id});
    }
    case FC::Kind::addedBefore:
        return text([](QString t) { return FC::AddedBefore{t}; });
    case FC::Kind::addedAfter:
        return text([](QString t) { return FC::AddedAfter{t}; });
    case FC::Kind::missing: {
        const auto it = payload.constFind(unlabelledKey);
        if (it == payload.constEnd())
            return std::unexpected(keyNotFound(unlabelledKey));
        const QJsonValue value = it.value();
        if (!value.isString())
            return std::unexpected(typeMismatch(u"String", value).within(unlabelledKey.toString()));
        const auto field = missingFieldFromRawValue(value.toString());
        if (!field)
            return std::unexpected(invalidValue(u"MissingField", value.toString())
                                       .within(unlabelledKey.toString()));
        return FilterCriterion(FC::Missing{*field});
    }
    case FC::Kind::duplicates:
        return FilterCriterion(FC::Duplicates{});
    case FC::Kind::artistInTitle:
        return FilterCriterion(FC::ArtistInTitle{});
    case FC::Kind::untagged:
        return FilterCriterion(FC::Untagged{});
    }
    return std::unexpected(DecodeError{{}, invalidKeyCountMessage()});
}

} // namespace

QString FilterCriterion::kindName(Kind kind)
{
    return kKindNames[static_cast<std::size_t>(kind)].toString();
}

QString FilterCriterion::id() const
{
    return std::visit(
        Overloaded{
            [](const Playlist &p) { return QStringLiteral("playlist:") + p.id; },
            [](const MyTag &t) { return QStringLiteral("tag:") + t.id; },
            [](const MissingTagIn &m) { return QStringLiteral("missingTag:") + m.categoryID; },
            // QString::toLower follows Unicode case mapping, not the user's locale.
            [](const GenreContains &g) { return QStringLiteral("genre:") + g.text.toLower(); },
            [](const BpmRange &r) {
                return QStringLiteral("bpm:") + number(r.min) + QLatin1Char('-') + number(r.max);
            },
            [](const BpmExact &b) { return QStringLiteral("bpmExact:") + number(b.bpm); },
            [](const Key &k) { return QStringLiteral("key:") + k.key; },
            [](const Energy &e) { return QStringLiteral("energy:") + number(e.level); },
            [](const SearchText &s) { return QStringLiteral("search:") + s.text.toLower(); },
            [](const ArtistContains &a) { return QStringLiteral("artist:") + a.text.toLower(); },
            [](const TitleContains &t) { return QStringLiteral("title:") + t.text.toLower(); },
            [](const Rating &r) { return QStringLiteral("rating:") + number(r.stars); },
            [](const Color &c) { return QStringLiteral("color:") + c.id.value_or(QStringLiteral("none")); },
            [](const AddedBefore &a) { return QStringLiteral("addedBefore:") + a.date; },
            [](const AddedAfter &a) { return QStringLiteral("addedAfter:") + a.date; },
            [](const Missing &m) { return QStringLiteral("missing:") + rawValue(m.field); },
            [](const Duplicates &) { return QStringLiteral("duplicates"); },
            [](const ArtistInTitle &) { return QStringLiteral("artistInTitle"); },
            [](const Untagged &) { return QStringLiteral("untagged"); },
        },
        payload);
}

QString FilterCriterion::label() const
{
    return std::visit(
        Overloaded{
            [](const Playlist &p) { return p.name; },
            [](const MyTag &t) { return QStringLiteral("#") + t.name; },
            [](const MissingTagIn &m) { return QStringLiteral("No ") + m.name + QStringLiteral(" Tag"); },
            [](const GenreContains &g) { return QStringLiteral("Genre: ") + g.text; },
            [](const BpmRange &r) {
                return number(r.min) + QStringLiteral(" to ") + number(r.max) + QStringLiteral(" BPM");
            },
            [](const BpmExact &b) { return number(b.bpm) + QStringLiteral(" BPM"); },
            [](const Key &k) { return QStringLiteral("Key ") + k.key; },
            [](const Energy &e) { return QStringLiteral("E") + number(e.level); },
            [](const SearchText &s) { return QStringLiteral("Search: ") + s.text; },
            [](const ArtistContains &a) { return QStringLiteral("Artist: ") + a.text; },
            [](const TitleContains &t) { return QStringLiteral("Title: ") + t.text; },
            [](const Rating &r) {
                if (r.stars == 0)
                    return QStringLiteral("No Stars");
                return QString(QChar(0x2605)) + QLatin1Char(' ') + number(r.stars);
            },
            [](const Color &c) {
                if (!c.id)
                    return QStringLiteral("No Color");
                const auto &names = colorNames();
                const auto it = names.constFind(*c.id);
                return it != names.constEnd() ? *it : QStringLiteral("Color ") + *c.id;
            },
            [](const AddedBefore &a) { return QStringLiteral("Before ") + displayDate(a.date); },
            [](const AddedAfter &a) { return QStringLiteral("After ") + displayDate(a.date); },
            [](const Missing &m) { return missingLabel(m.field); },
            [](const Duplicates &) { return QStringLiteral("Possible Duplicates"); },
            [](const ArtistInTitle &) { return QStringLiteral("Artist in Title"); },
            [](const Untagged &) { return QStringLiteral("No My Tags"); },
        },
        payload);
}

QString FilterCriterion::symbolName() const
{
    switch (kind()) {
    case Kind::playlist: return QStringLiteral("music.note.list");
    case Kind::myTag: return QStringLiteral("tag");
    case Kind::missingTagIn: return QStringLiteral("tag.slash");
    case Kind::genreContains: return QStringLiteral("guitars");
    case Kind::bpmRange:
    case Kind::bpmExact: return QStringLiteral("metronome");
    case Kind::key: return QStringLiteral("key");
    case Kind::energy: return QStringLiteral("bolt");
    case Kind::searchText: return QStringLiteral("magnifyingglass");
    case Kind::artistContains: return QStringLiteral("person");
    case Kind::titleContains: return QStringLiteral("textformat");
    case Kind::rating: return QStringLiteral("star");
    case Kind::color: return QStringLiteral("paintpalette");
    case Kind::addedBefore:
    case Kind::addedAfter: return QStringLiteral("calendar");
    case Kind::missing: return ::symbolName(std::get<Missing>(payload).field);
    case Kind::duplicates: return QStringLiteral("square.on.square");
    case Kind::artistInTitle: return QStringLiteral("textformat.abc.dottedunderline");
    case Kind::untagged: return QStringLiteral("tag.slash");
    }
    return {};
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
        switch (criterion.kind()) {
        case Kind::myTag:
        case Kind::missingTagIn:
        case Kind::untagged:
            break;
        default:
            kept.append(criterion);
        }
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
    const QJsonObject body = std::visit(
        Overloaded{
            [](const Playlist &p) { return labelled({{u"id", p.id}, {u"name", p.name}}); },
            [](const MyTag &t) { return labelled({{u"id", t.id}, {u"name", t.name}}); },
            [](const MissingTagIn &m) { return labelled({{u"categoryID", m.categoryID}, {u"name", m.name}}); },
            [](const GenreContains &g) { return unlabelled(g.text); },
            [](const BpmRange &r) { return labelled({{u"min", r.min}, {u"max", r.max}}); },
            [](const BpmExact &b) { return unlabelled(b.bpm); },
            [](const Key &k) { return unlabelled(k.key); },
            [](const Energy &e) { return unlabelled(e.level); },
            [](const SearchText &s) { return unlabelled(s.text); },
            [](const ArtistContains &a) { return unlabelled(a.text); },
            [](const TitleContains &t) { return unlabelled(t.text); },
            [](const Rating &r) { return unlabelled(r.stars); },
            [](const Color &c) { return c.id ? labelled({{u"id", *c.id}}) : QJsonObject(); },
            [](const AddedBefore &a) { return unlabelled(a.date); },
            [](const AddedAfter &a) { return unlabelled(a.date); },
            [](const Missing &m) { return unlabelled(rawValue(m.field)); },
            [](const Duplicates &) { return QJsonObject(); },
            [](const ArtistInTitle &) { return QJsonObject(); },
            [](const Untagged &) { return QJsonObject(); },
        },
        payload);
    return EnumJson::encodeCase(kKindNames[payload.index()], body);
}

Decoded<FilterCriterion> FilterCriterion::fromJson(const QJsonValue &json)
{
    const auto member = EnumJson::decodeCase(json, kKindNames);
    if (!member)
        return std::unexpected(member.error());
    auto criterion = decodePayload(member->index, member->payload);
    if (!criterion)
        return std::unexpected(criterion.error().within(kKindNames[member->index].toString()));
    return criterion;
}

size_t qHash(const FilterCriterion &criterion, size_t seed) noexcept
{
    using FC = FilterCriterion;
    seed = qHashMulti(seed, criterion.payload.index());
    return std::visit(
        Overloaded{
            [&](const FC::Playlist &p) { return qHashMulti(seed, p.id, p.name); },
            [&](const FC::MyTag &t) { return qHashMulti(seed, t.id, t.name); },
            [&](const FC::MissingTagIn &m) { return qHashMulti(seed, m.categoryID, m.name); },
            [&](const FC::GenreContains &g) { return qHash(g.text, seed); },
            [&](const FC::BpmRange &r) { return qHashMulti(seed, r.min, r.max); },
            [&](const FC::BpmExact &b) { return qHash(b.bpm, seed); },
            [&](const FC::Key &k) { return qHash(k.key, seed); },
            [&](const FC::Energy &e) { return qHash(e.level, seed); },
            [&](const FC::SearchText &s) { return qHash(s.text, seed); },
            [&](const FC::ArtistContains &a) { return qHash(a.text, seed); },
            [&](const FC::TitleContains &t) { return qHash(t.text, seed); },
            [&](const FC::Rating &r) { return qHash(r.stars, seed); },
            // An absent id must not hash like any present one.
            [&](const FC::Color &c) { return c.id ? qHashMulti(seed, true, *c.id) : qHashMulti(seed, false); },
            [&](const FC::AddedBefore &a) { return qHash(a.date, seed); },
            [&](const FC::AddedAfter &a) { return qHash(a.date, seed); },
            [&](const FC::Missing &m) { return qHash(rawValue(m.field), seed); },
            [&](const FC::Duplicates &) { return seed; },
            [&](const FC::ArtistInTitle &) { return seed; },
            [&](const FC::Untagged &) { return seed; },
        },
        criterion.payload);
}
