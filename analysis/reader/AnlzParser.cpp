/*
 * Walks the tags of an analysis file held in memory and gathers the ones it knows into one
 * AnlzFileContents. read() checks the file header, then steps from tag to tag by each tag's own
 * length and passes each to readTag(), which picks a reader by the four-letter name. A reader that
 * finds its tag malformed returns nothing, so the value from an earlier tag of that name stays,
 * while a later good one replaces it. Bytes does no checking on access, so each reader calls
 * Tag::holds() before it touches data. readFile() loads the bytes first; parse() and parseFile()
 * drop the refusal reason.
 */
#include "AnlzParser.h"

#include "LibraryFile.h"

#include <algorithm>
#include <limits>

namespace AnlzParser {

namespace {

// All offsets and sums are 64-bit: a 32-bit count or length read from the file
// can never wrap a bound check.
using Offset = quint64;

// A view that doesn't own the data, which must outlive it. u8, u16 and u32 don't check their
// offset.
class Bytes
{
public:
    explicit Bytes(QByteArrayView data)
        : m_data(reinterpret_cast<const quint8 *>(data.data())), m_size(Offset(data.size()))
    {}

    [[nodiscard]] Offset size() const { return m_size; }
    [[nodiscard]] quint8 u8(Offset at) const { return m_data[at]; }
    [[nodiscard]] quint16 u16(Offset at) const { return quint16(m_data[at] << 8 | m_data[at + 1]); }
    [[nodiscard]] quint32 u32(Offset at) const
    {
        // Widened before the shift: a byte of 0x80 or more moved up by 24 as an int would run into
        // the sign bit.
        return quint32(m_data[at]) << 24 | quint32(m_data[at + 1]) << 16 | quint32(m_data[at + 2]) << 8
               | m_data[at + 3];
    }
    // The first test keeps m_size - at from wrapping below zero, and at + length is never formed.
    [[nodiscard]] bool has(Offset at, Offset length) const { return at <= m_size && length <= m_size - at; }

private:
    const quint8 *m_data;
    Offset m_size;
};

struct Tag {
    const Bytes &bytes;
    Offset start;
    Offset length;

    // `end` bytes from the tag's start fit in the tag and in the data.
    [[nodiscard]] bool holds(Offset end) const { return end <= length && bytes.has(start, end); }
};

// Fixed fields take 20 bytes, with the entry size at 12 and the count at 16; entries follow.
std::optional<QList<WaveColumn>> readThreeBand(const Tag &tag)
{
    // The length test must come first, since the walk lets through tags of only 12 bytes.
    if (!tag.holds(20) || tag.bytes.u32(tag.start + 12) != 3)
        return std::nullopt;
    const Offset n = tag.bytes.u32(tag.start + 16);
    // Must precede reserve(): it bounds the count by the tag's real length, so a bogus count can't
    // ask for a huge allocation.
    if (!tag.holds(20 + 3 * n))
        return std::nullopt;
    QList<WaveColumn> columns;
    columns.reserve(qsizetype(n));
    // Entries are stored mid, high, low and kept as low, mid, high: bytes 1, 2, 3 become {3, 1, 2,
    // 0}.
    for (Offset at = tag.start + 20, end = at + 3 * n; at < end; at += 3)
        columns.append({tag.bytes.u8(at + 2), tag.bytes.u8(at), tag.bytes.u8(at + 1), 0});
    return columns;
}

std::optional<QList<WaveColumn>> readColorPreview(const Tag &tag)
{
    if (!tag.holds(24) || tag.bytes.u32(tag.start + 12) != 6)
        return std::nullopt;
    const Offset n = tag.bytes.u32(tag.start + 16);
    if (!tag.holds(24 + 6 * n))
        return std::nullopt;
    QList<WaveColumn> columns;
    columns.reserve(qsizetype(n));
    for (Offset at = tag.start + 24, end = at + 6 * n; at < end; at += 6) {
        // Drops the top bit, so 0x90 reads as 0x10.
        const auto b = [&](int i) { return quint8(tag.bytes.u8(at + Offset(i)) & 0x7F); };
        // The maximum is taken over bytes 2 to 4, not over the 3 to 5 kept as v0 to v2.
        columns.append({b(3), b(4), b(5), std::max({b(2), b(3), b(4)})});
    }
    return columns;
}

// Entries are single bytes and the count sits at 12, where the other two previews have their entry
// size.
std::optional<QList<WaveColumn>> readMono(const Tag &tag)
{
    if (!tag.holds(20))
        return std::nullopt;
    const Offset n = tag.bytes.u32(tag.start + 12);
    if (!tag.holds(20 + n))
        return std::nullopt;
    QList<WaveColumn> columns;
    columns.reserve(qsizetype(n));
    for (Offset at = tag.start + 20, end = at + n; at < end; ++at) {
        const quint8 b = tag.bytes.u8(at);
        // Low five bits go to v0, top three to v1: 0xE5 gives 5 and 7.
        columns.append({quint8(b & 0x1F), quint8(b >> 5), 0, 0});
    }
    return columns;
}

struct BeatGrid {
    QList<double> downbeats;
    int beatCount = 0;
    int firstTempo = 0;
};

std::optional<BeatGrid> readBeatGrid(const Tag &tag)
{
    if (!tag.holds(24))
        return std::nullopt;
    const Offset n = tag.bytes.u32(tag.start + 20);
    if (!tag.holds(24 + 8 * n))
        return std::nullopt;
    BeatGrid grid;
    // An empty grid is a valid result, not a failure, so it replaces an earlier grid.
    if (n == 0)
        return grid;
    const Offset first = tag.start + 24;
    // Taken from the first entry, whichever beat of the bar it is.
    grid.firstTempo = tag.bytes.u16(first + 2);
    grid.beatCount = int(std::min<Offset>(n, std::numeric_limits<int>::max()));
    // An entry is 8 bytes: beat number, tempo, then time in milliseconds. Only beat 1 is kept, so
    // 2500 becomes 2.5.
    for (Offset at = first, end = first + 8 * n; at < end; at += 8)
        if (tag.bytes.u16(at) == 1)
            grid.downbeats.append(tag.bytes.u32(at + 4) / 1000.0);
    return grid;
}

std::optional<std::array<quint16, 3>> readBandGains(const Tag &tag)
{
    if (!tag.holds(8))
        return std::nullopt;
    // The values start where the tag's own header length says, not at a fixed offset.
    const Offset headerLength = tag.bytes.u32(tag.start + 4);
    if (!tag.holds(headerLength + 6))
        return std::nullopt;
    const Offset at = tag.start + headerLength;
    const std::array<quint16, 3> values{tag.bytes.u16(at), tag.bytes.u16(at + 2), tag.bytes.u16(at + 4)};
    // One value outside 1 to 1999 discards all three.
    for (quint16 v : values)
        if (v == 0 || v > 1999)
            return std::nullopt;
    return values;
}

void readTag(const Tag &tag, AnlzFileContents &contents)
{
    const quint32 name = tag.bytes.u32(tag.start);
    // Packs the letters in the order u32() reads them; constexpr lets the result serve as a case
    // label.
    constexpr auto code = [](const char(&s)[5]) {
        return quint32(quint8(s[0])) << 24 | quint32(quint8(s[1])) << 16 | quint32(quint8(s[2])) << 8 | quint8(s[3]);
    };
    switch (name) {
    case code("PWV6"):
        if (auto v = readThreeBand(tag))
            contents.threeBand = std::move(*v);
        break;
    case code("PWV4"):
        if (auto v = readColorPreview(tag))
            contents.colorPreview = std::move(*v);
        break;
    case code("PWAV"):
        if (auto v = readMono(tag))
            contents.monoPreview = std::move(*v);
        break;
    case code("PQTZ"):
        // The three fields are replaced together, so they always describe the same grid.
        if (auto v = readBeatGrid(tag)) {
            contents.downbeats = std::move(v->downbeats);
            contents.beatCount = v->beatCount;
            contents.firstTempo = v->firstTempo;
        }
        break;
    case code("PWVC"):
        if (auto v = readBandGains(tag))
            contents.bandGainsRaw = *v;
        break;
    default:
        break;
    }
}

} // namespace

QString describe(Refusal refusal)
{
    switch (refusal) {
    case Refusal::tooShort:
        return QStringLiteral("shorter than the 12-byte file header");
    case Refusal::notPMAI:
        return QStringLiteral("does not start with \"PMAI\"");
    case Refusal::fileLengthBeyondData:
        return QStringLiteral("file length field is beyond the data");
    case Refusal::headerLengthTooShort:
        return QStringLiteral("header length field is below 12");
    case Refusal::unreadable:
        return QStringLiteral("unreadable (missing, not a regular file, or over 32 MiB)");
    }
    return {};
}

std::expected<AnlzFileContents, Refusal> read(QByteArrayView data)
{
    const Bytes bytes(data);
    if (bytes.size() < 12)
        return std::unexpected(Refusal::tooShort);
    if (bytes.u32(0) != 0x504D4149) // "PMAI"
        return std::unexpected(Refusal::notPMAI);
    // Bytes after this length are ignored, even where they look like tags.
    const Offset fileLength = bytes.u32(8);
    if (fileLength > bytes.size())
        return std::unexpected(Refusal::fileLengthBeyondData);
    const Offset headerLength = bytes.u32(4);
    if (headerLength < 12)
        return std::unexpected(Refusal::headerLengthTooShort);

    AnlzFileContents contents;
    // Summed in 64 bits: a header length of 0xFFFFFFF8 plus 12 would wrap to 4 and start the walk.
    for (Offset position = headerLength; fileLength >= position + 12;) {
        const Offset tagLength = bytes.u32(position + 8);
        // A length of 0 would keep the loop in place forever. Stopping here keeps the tags already
        // read.
        if (tagLength < 12 || position + tagLength > fileLength)
            break;
        readTag(Tag{bytes, position, tagLength}, contents);
        position += tagLength;
    }
    return contents;
}

std::expected<AnlzFileContents, Refusal> readFile(const QString &path)
{
    const std::optional<QByteArray> data = LibraryFile::read(path);
    if (!data)
        return std::unexpected(Refusal::unreadable);
    return read(*data);
}

std::optional<AnlzFileContents> parse(QByteArrayView data)
{
    auto result = read(data);
    return result ? std::optional(std::move(*result)) : std::nullopt;
}

std::optional<AnlzFileContents> parseFile(const QString &path)
{
    auto result = readFile(path);
    return result ? std::optional(std::move(*result)) : std::nullopt;
}

} // namespace AnlzParser
