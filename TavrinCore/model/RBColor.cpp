/*
 * Maps the eight track colour ids to fixed names and swatches, and converts between packed
 * 0xRRGGBB numbers and channels from 0 to 1. swatch and nameForID share one lookup but differ for
 * an unknown id: the first gives gray, the second nothing. JSON carries id and name as they stand,
 * without a check against the table.
 */
#include "RBColor.h"

#include "SnapshotFields.h"

#include <QHashFunctions>
#include <array>
#include <cmath>

namespace {

struct TrackColour {
    QLatin1StringView id;
    QLatin1StringView name;
    quint32 rgb;
};

constexpr std::array<TrackColour, 8> trackColours{{
    {QLatin1StringView("1"), QLatin1StringView("Pink"), 0xFF007F},
    {QLatin1StringView("2"), QLatin1StringView("Red"), 0xFF0000},
    {QLatin1StringView("3"), QLatin1StringView("Orange"), 0xFFA500},
    {QLatin1StringView("4"), QLatin1StringView("Yellow"), 0xFFFF00},
    {QLatin1StringView("5"), QLatin1StringView("Green"), 0x00FF00},
    {QLatin1StringView("6"), QLatin1StringView("Aqua"), 0x25FDE9},
    {QLatin1StringView("7"), QLatin1StringView("Blue"), 0x0000FF},
    {QLatin1StringView("8"), QLatin1StringView("Purple"), 0x660099},
}};

// The pointer refers to the constant table and stays valid for the whole run. nullptr covers both
// no id and an unknown one.
const TrackColour *findColour(const std::optional<QString> &id)
{
    if (!id)
        return nullptr;
    for (const TrackColour &colour : trackColours) {
        if (*id == colour.id)
            return &colour;
    }
    return nullptr;
}

} // namespace

SrgbColor SrgbColor::fromRgb24(quint32 rgb)
{
    // One byte per channel, divided by 255: 0xFFA500 gives red 1.0, green 165 / 255 = 0.647 and
    // blue 0.
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1.0};
}

SrgbColor SrgbColor::standardGray()
{
    return {0.5, 0.5, 0.5, 1.0};
}

quint32 SrgbColor::toRgb24() const
{
    // Clamping keeps a channel from spilling into its neighbour's bits: 1.2 becomes 255. Rounding
    // turns 0.5 into 128, so the standard gray packs to 0x808080. Alpha is dropped.
    const auto channel = [](double v) { return static_cast<quint32>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}

SrgbColor RBColor::swatch(const std::optional<QString> &id)
{
    const TrackColour *colour = findColour(id);
    return colour ? SrgbColor::fromRgb24(colour->rgb) : SrgbColor::standardGray();
}

std::optional<QString> RBColor::nameForID(const std::optional<QString> &id)
{
    const TrackColour *colour = findColour(id);
    if (!colour)
        return std::nullopt;
    return QString(colour->name);
}

Decoded<RBColor> RBColor::fromJson(const QJsonValue &json)
{
    const auto object = SnapshotFields::objectOf(json);
    if (!object)
        return std::unexpected(object.error());
    SnapshotFields fields(*object);
    RBColor color;
    fields.required(QLatin1StringView("id"), color.id);
    fields.required(QLatin1StringView("name"), color.name);
    if (fields.error())
        return std::unexpected(*fields.error());
    return color;
}

QJsonObject RBColor::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

size_t qHash(const RBColor &color, size_t seed) noexcept
{
    return qHashMulti(seed, color.id, color.name);
}
