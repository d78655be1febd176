/*
 * Turns the numeric codes of a cue into what is shown: a hot cue letter, a colour and the choice
 * of a dark or light label. The colour methods all go through displayColorHex, so the fallback for
 * a missing or unknown index is decided in one place. Reading JSON demands only the kind, and
 * writing omits absent optional members.
 */
#include "RBCue.h"

#include "SnapshotFields.h"

#include <QHashFunctions>
#include <array>
#include <utility>

namespace {

// Each entry carries its own index, so lookup does not depend on position. There is no entry 0,
// which displayColorHex relies on. Entry 22 has the same value as defaultColorHex.
constexpr std::array<std::pair<int, quint32>, 62> cuePaletteEntries{{
    {1, 0x305AFF},  {2, 0x5073FF},  {3, 0x508CFF},  {4, 0x50A0FF},  {5, 0x50B4FF},  {6, 0x50B0F2},  {7, 0x50AEE8},
    {8, 0x45ACDB},  {9, 0x00E0FF},  {10, 0x19DAF0}, {11, 0x32D2E6}, {12, 0x21B4B9}, {13, 0x20AAA0}, {14, 0x1FA392},
    {15, 0x19A08C}, {16, 0x14A584}, {17, 0x14AA7D}, {18, 0x10B176}, {19, 0x30D26E}, {20, 0x37DE5A}, {21, 0x3CEB50},
    {22, 0x28E214}, {23, 0x7DC13D}, {24, 0x8CC832}, {25, 0x9BD723}, {26, 0xA5E116}, {27, 0xA5DC0A}, {28, 0xAAD208},
    {29, 0xB4C805}, {30, 0xB4BE04}, {31, 0xBAB404}, {32, 0xC3AF04}, {33, 0xE1AA00}, {34, 0xFFA000}, {35, 0xFF9600},
    {36, 0xFF8C00}, {37, 0xFF7500}, {38, 0xE0641B}, {39, 0xE0461E}, {40, 0xE0301E}, {41, 0xE02823}, {42, 0xE62828},
    {43, 0xFF376F}, {44, 0xFF2D6F}, {45, 0xFF127B}, {46, 0xF51E8C}, {47, 0xEB2DA0}, {48, 0xE637B4}, {49, 0xDE44CF},
    {50, 0xDE448D}, {51, 0xE630B4}, {52, 0xE619DC}, {53, 0xE600FF}, {54, 0xDC00FF}, {55, 0xCC00FF}, {56, 0xB432FF},
    {57, 0xB93CFF}, {58, 0xC542FF}, {59, 0xAA5AFF}, {60, 0xAA72FF}, {61, 0x8272FF}, {62, 0x6473FF},
}};

} // namespace

const QHash<int, quint32> &RBCue::palette()
{
    // Function-local static: built once, thread-safe on first use.
    static const QHash<int, quint32> table = [] {
        QHash<int, quint32> built;
        built.reserve(int(cuePaletteEntries.size()));
        for (const auto &[index, rgb] : cuePaletteEntries)
            built.insert(index, rgb);
        return built;
    }();
    return table;
}

std::optional<QString> RBCue::hotCueLabel() const
{
    // The letters skip kind 4, so they shift by one from there: kind 3 is C and kind 5 is D.
    switch (kind) {
    case 1:
        return QStringLiteral("A");
    case 2:
        return QStringLiteral("B");
    case 3:
        return QStringLiteral("C");
    case 5:
        return QStringLiteral("D");
    case 6:
        return QStringLiteral("E");
    case 7:
        return QStringLiteral("F");
    case 8:
        return QStringLiteral("G");
    case 9:
        return QStringLiteral("H");
    default:
        return std::nullopt;
    }
}

quint32 RBCue::displayColorHex() const
{
    // No index becomes 0, which the table lacks, so it takes the same path to the default as an
    // index such as 63.
    return palette().value(colorTableIndex.value_or(0), defaultColorHex);
}

SrgbColor RBCue::displayColor() const
{
    return SrgbColor::fromRgb24(displayColorHex());
}

bool RBCue::prefersDarkLabel() const
{
    const quint32 rgb = displayColorHex();
    // The weights add up to 1, so the result runs from 0 to 255 like a channel. The default
    // 0x28E214 gives 0.299 * 40 + 0.587 * 226 + 0.114 * 20 = 146.9 and gets a dark label; 0x305AFF
    // gives about 96.3 and does not.
    const double luminance = 0.299 * ((rgb >> 16) & 0xFF) + 0.587 * ((rgb >> 8) & 0xFF) + 0.114 * (rgb & 0xFF);
    return luminance > 140;
}

Decoded<RBCue> RBCue::fromJson(const QJsonValue &json)
{
    const auto object = SnapshotFields::objectOf(json);
    if (!object)
        return std::unexpected(object.error());
    SnapshotFields fields(*object);
    RBCue cue;
    fields.required(QLatin1StringView("kind"), cue.kind);
    fields.orDefault(QLatin1StringView("inMsec"), cue.inMsec);
    fields.orDefault(QLatin1StringView("outMsec"), cue.outMsec);
    fields.optional(QLatin1StringView("colorTableIndex"), cue.colorTableIndex);
    fields.optional(QLatin1StringView("comment"), cue.comment);
    fields.orDefault(QLatin1StringView("activeLoop"), cue.activeLoop);
    if (fields.error())
        return std::unexpected(*fields.error());
    return cue;
}

QJsonObject RBCue::toJson() const
{
    QJsonObject json{{QStringLiteral("kind"), kind},
                     {QStringLiteral("inMsec"), inMsec},
                     {QStringLiteral("outMsec"), outMsec},
                     {QStringLiteral("activeLoop"), activeLoop}};
    // An absent member is left out rather than written as null.
    if (colorTableIndex)
        json.insert(QStringLiteral("colorTableIndex"), *colorTableIndex);
    if (comment)
        json.insert(QStringLiteral("comment"), *comment);
    return json;
}

size_t qHash(const RBCue &cue, size_t seed) noexcept
{
    // The has_value flags go in beside the values because equality tells an absent index from 0
    // and no comment from an empty one; without them such pairs would hash alike.
    return qHashMulti(seed, cue.kind, cue.inMsec, cue.outMsec, cue.colorTableIndex.has_value(),
                      cue.colorTableIndex.value_or(0), cue.comment.has_value(), cue.comment.value_or(QString()),
                      cue.activeLoop);
}
