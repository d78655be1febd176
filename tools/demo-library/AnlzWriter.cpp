/*
 * Builds analysis files in memory from one set of track data and saves them as ANLZ0000.DAT,
 * ANLZ0000.EXT and ANLZ0000.2EX. Each section function fills one buffer with its own header fields
 * and another with its body, and tag() puts the name and both lengths in front. file() then joins
 * the finished sections behind a file header holding the total size, so every section must be
 * complete before it runs. Multi-byte integers go through Bytes, which stores them big-endian
 * whatever the host's byte order.
 */
#include "AnlzWriter.h"

#include <QDir>
#include <QSaveFile>
#include <QtEndian>

namespace demo {

namespace {

// Written in the loop end field of cues that have no loop, and in the header of the PCOB section.
constexpr quint32 kNone = 0xffffffffu;

class Bytes
{
public:
    void u8(quint8 v) { m_data.append(char(v)); }
    void u16(quint16 v)
    {
        const quint16 be = qToBigEndian(v);
        m_data.append(reinterpret_cast<const char *>(&be), 2);
    }
    void u32(quint32 v)
    {
        const quint32 be = qToBigEndian(v);
        m_data.append(reinterpret_cast<const char *>(&be), 4);
    }
    void raw(const QByteArray &b) { m_data.append(b); }
    void zeros(qsizetype n) { m_data.append(n, '\0'); }
    // UTF-16BE with a terminating NUL, as rekordbox stores paths and comments.
    void utf16(const QString &s)
    {
        for (const QChar c : s)
            u16(c.unicode());
        u16(0);
    }
    // The reference is valid only as long as this Bytes object lives; callers that outlive it have
    // to copy, as tag() does by returning by value.
    [[nodiscard]] const QByteArray &data() const { return m_data; }
    [[nodiscard]] qsizetype size() const { return m_data.size(); }

private:
    QByteArray m_data;
};

// A section: name, header length, section length, then the header's own fields
// and the body.
QByteArray tag(const char (&name)[5], const Bytes &header, const Bytes &body)
{
    // The 12 counts the name and the two length fields themselves. For PQTZ with two beats, 12
    // bytes of own fields give a header length of 24, and 16 bytes of body give a section length
    // of 40.
    Bytes t;
    t.raw(QByteArray(name, 4));
    t.u32(quint32(12 + header.size()));
    t.u32(quint32(12 + header.size() + body.size()));
    t.raw(header.data());
    t.raw(body.data());
    return t.data();
}

QByteArray file(const QList<QByteArray> &tags)
{
    // The file header is 28 bytes: the four-letter name and six 32-bit fields. Adding or removing
    // a field below means changing both this start value and the 28 written after the name.
    qsizetype total = 28;
    for (const QByteArray &t : tags)
        total += t.size();
    Bytes f;
    f.raw("PMAI");
    f.u32(28);
    f.u32(quint32(total));
    // The rest of the file header as rekordbox writes it.
    f.u32(1);
    f.u32(0x00010000);
    f.u32(0x00010000);
    f.u32(0);
    QByteArray out = f.data();
    out.reserve(total);
    for (const QByteArray &t : tags)
        out.append(t);
    return out;
}

QByteArray ppth(const QString &path)
{
    // The body comes first because the header stores its size in bytes, terminating NUL included:
    // a two-character path gives 6.
    Bytes body;
    body.utf16(path);
    Bytes header;
    header.u32(quint32(body.size()));
    return tag("PPTH", header, body);
}

QByteArray pvbr()
{
    Bytes header;
    header.u32(0);
    Bytes body;
    body.zeros(1604);
    return tag("PVBR", header, body);
}

// Each beat takes 8 bytes: two 16-bit fields and a 32-bit time. The header stores the number of
// beats, not bytes.
QByteArray pqtz(const QList<AnlzBeat> &beats)
{
    Bytes header;
    header.u32(0);
    header.u32(0x00080000);
    header.u32(quint32(beats.size()));
    Bytes body;
    for (const AnlzBeat &b : beats) {
        body.u16(b.beatNumber);
        body.u16(b.tempo);
        body.u32(b.timeMs);
    }
    return tag("PQTZ", header, body);
}

// PWAV and PWV2: count and a constant, then one byte per entry.
QByteArray bytePreview(const char (&name)[5], const QByteArray &entries)
{
    Bytes header;
    header.u32(quint32(entries.size()));
    header.u32(0x00010000);
    Bytes body;
    body.raw(entries);
    return tag(name, header, body);
}

// PWV3, PWV5, PWV7: entry size, count, then 150 entries a second.
QByteArray detail(const char (&name)[5], const QByteArray &entries, quint32 entrySize, quint32 trailer)
{
    // The count is in entries, not bytes: 450 bytes at 3 bytes each are 150 entries, one second.
    // The data has to be a whole number of entries, since the division drops a remainder while the
    // body still carries every byte.
    Bytes header;
    header.u32(entrySize);
    header.u32(quint32(entries.size() / entrySize));
    header.u32(trailer);
    Bytes body;
    body.raw(entries);
    return tag(name, header, body);
}

QByteArray pwv4(const QByteArray &entries)
{
    Bytes header;
    header.u32(6);
    header.u32(quint32(entries.size() / 6));
    header.u32(0);
    Bytes body;
    body.raw(entries);
    return tag("PWV4", header, body);
}

QByteArray pwv6(const QByteArray &entries)
{
    Bytes header;
    header.u32(3);
    header.u32(quint32(entries.size() / 3));
    Bytes body;
    body.raw(entries);
    return tag("PWV6", header, body);
}

QByteArray pwvc(const std::array<quint16, 3> &gains)
{
    Bytes header;
    header.u16(0);
    Bytes body;
    for (const quint16 g : gains)
        body.u16(g);
    return tag("PWVC", header, body);
}

// Slot 0 marks a memory cue; any other value is a hot cue. Both cue lists split on this test.
bool isMemory(const AnlzCue &c)
{
    return c.hotCue == 0;
}

// Legacy cue list: hot cues (type 1) or memory cues (type 0), fixed-size entries.
QByteArray pcob(const QList<AnlzCue> &cues, bool hot)
{
    Bytes body;
    quint16 count = 0;
    for (const AnlzCue &c : cues) {
        // Skips the other kind: with hot true, a memory cue gives true == true and is left out.
        // Calling once with each value of hot therefore places every cue in exactly one of the two
        // lists.
        if (isMemory(c) == hot)
            continue;
        ++count;
        Bytes e;
        e.raw("PCPT");
        e.u32(0x1c);
        // The entry is 0x38 (56) bytes in all, and 0x1c (28) is the offset of the type byte that
        // follows the two 0xffff fields. Changing a field's width below breaks both numbers.
        e.u32(0x38);
        e.u32(c.hotCue);
        e.u32(c.activeLoop ? 4 : 1);
        e.u32(0x00010000);
        e.u16(0xffff);
        e.u16(0xffff);
        e.u8(c.loopEndMs ? 2 : 1);
        e.u8(0);
        e.u16(1000);
        e.u32(c.timeMs);
        e.u32(c.loopEndMs.value_or(kNone));
        e.zeros(16);
        body.raw(e.data());
    }
    Bytes header;
    header.u32(hot ? 1 : 0);
    header.u16(0);
    // The count is the second 16-bit field here but the first in PCO2, so the two headers can't
    // share code.
    header.u16(count);
    header.u32(kNone);
    return tag("PCOB", header, body);
}

// Extended cue list: adds colours and comments; entries vary in length.
QByteArray pco2(const QList<AnlzCue> &cues, bool hot)
{
    Bytes body;
    quint16 count = 0;
    for (const AnlzCue &c : cues) {
        if (isMemory(c) == hot)
            continue;
        ++count;
        Bytes comment;
        // An empty comment takes no bytes at all, not even a NUL, and its length field is then 0.
        if (!c.comment.isEmpty())
            comment.utf16(c.comment);
        // 0x2c (44) covers everything up to and including the comment length field, and the 4 is
        // the colour index plus three colour bytes after the comment. A two-character comment
        // takes 6 bytes, so its entry is 54 long.
        const quint32 length = quint32(0x2c + comment.size() + 4);
        Bytes e;
        e.raw("PCP2");
        e.u32(0x10);
        e.u32(length);
        e.u32(c.hotCue);
        e.u8(c.loopEndMs ? 2 : 1);
        e.zeros(3);
        e.u32(c.timeMs);
        e.u32(c.loopEndMs.value_or(kNone));
        // The colour index has two places: memory cues carry it here, hot cues in the byte after
        // the comment. The place not used is written as 0.
        e.u8(hot ? 0 : c.colorTableIndex);
        e.zeros(7);
        e.u16(0); // loop length as a fraction of beats: not used
        e.u16(0);
        e.u32(quint32(comment.size()));
        e.raw(comment.data());
        e.u8(hot ? c.colorTableIndex : 0);
        // Splits the colour into red, green and blue bytes: 0xFF8000 becomes FF, 80, 00.
        e.u8(quint8(c.colorRgb >> 16));
        e.u8(quint8(c.colorRgb >> 8));
        e.u8(quint8(c.colorRgb));
        body.raw(e.data());
    }
    Bytes header;
    header.u32(hot ? 1 : 0);
    header.u16(count);
    header.u16(0);
    return tag("PCO2", header, body);
}

std::expected<void, QString> save(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves an existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return std::unexpected(QStringLiteral("Could not write %1: %2").arg(path, f.errorString()));
    return {};
}

} // namespace

QByteArray AnlzWriter::dat(const AnlzData &d)
{
    return file({ppth(d.audioPath), pvbr(), pqtz(d.beats), bytePreview("PWAV", d.monoPreview),
                 bytePreview("PWV2", d.tinyPreview), pcob(d.cues, true), pcob(d.cues, false)});
}

QByteArray AnlzWriter::ext(const AnlzData &d)
{
    return file({ppth(d.audioPath), detail("PWV3", d.monoDetail, 1, 0x00960000), pcob(d.cues, true),
                 pcob(d.cues, false), pco2(d.cues, true), pco2(d.cues, false),
                 detail("PWV5", d.colorDetail, 2, 0x00960305), pwv4(d.colorPreview)});
}

QByteArray AnlzWriter::twoEx(const AnlzData &d)
{
    return file({ppth(d.audioPath), detail("PWV7", d.threeBandDetail, 3, 0x00960000), pwv6(d.threeBandPreview),
                 pwvc(d.bandGains)});
}

std::expected<void, QString> AnlzWriter::writeFiles(const AnlzData &data, const QString &folder)
{
    if (!QDir().mkpath(folder))
        return std::unexpected(QStringLiteral("Could not create the folder %1.").arg(folder));
    const QDir dir(folder);
    // Stops at the first failure and passes its message on. Files saved before that stay in the
    // folder, so an error can leave a new DAT beside an older or absent EXT.
    if (auto r = save(dir.filePath(QStringLiteral("ANLZ0000.DAT")), dat(data)); !r)
        return r;
    if (auto r = save(dir.filePath(QStringLiteral("ANLZ0000.EXT")), ext(data)); !r)
        return r;
    return save(dir.filePath(QStringLiteral("ANLZ0000.2EX")), twoEx(data));
}

} // namespace demo
