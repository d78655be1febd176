/*
 * Small integer and byte-list helpers are concatenated into tag bodies, tag() puts a 12-byte
 * header in front of a body, and file() joins finished tags behind a file header. The builders for
 * particular tags go through tag() and pass a header length that covers their own fixed fields as
 * well. Lengths and counts are written as given or computed, without checks, so a test can also
 * declare sizes that disagree with the bytes.
 */
#pragma once

#include <QByteArray>
#include <QList>

#include <initializer_list>

// Builds small analysis files byte by byte, big-endian as rekordbox writes them.
namespace AnlzBytes {

inline QByteArray u16(quint16 v)
{
    const char b[] = {char(v >> 8), char(v)};
    return QByteArray(b, 2);
}

inline QByteArray u32(quint32 v)
{
    const char b[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A tag with its common header; the tag length covers header and body.
inline QByteArray tag(const char (&name)[5], const QByteArray &body, quint32 headerLength = 12)
{
    // The name array holds five chars with its terminator, and only four are copied. headerLength
    // is just written, not padded to: an 8-byte body gives a total of 20.
    return QByteArray(name, 4) + u32(headerLength) + u32(quint32(12 + body.size())) + body;
}

inline QByteArray threeBand(const QByteArray &entries, quint32 entrySize = 3)
{
    // The count assumes three-byte entries whatever entrySize declares. The header length 20 is
    // the common 12 plus two 32-bit fields.
    return tag("PWV6", u32(entrySize) + u32(quint32(entries.size() / 3)) + entries, 20);
}

inline QByteArray colorPreview(const QByteArray &entries, quint32 entrySize = 6)
{
    return tag("PWV4", u32(entrySize) + u32(quint32(entries.size() / 6)) + u32(0) + entries, 24);
}

inline QByteArray mono(const QByteArray &entries)
{
    return tag("PWAV", u32(quint32(entries.size())) + u32(0x10000) + entries, 20);
}

struct Beat {
    quint16 number;
    quint16 tempo;
    quint32 ms;
};

inline QByteArray beatGrid(const QList<Beat> &beats)
{
    QByteArray body = u32(0) + u32(0x80000) + u32(quint32(beats.size()));
    for (const Beat &b : beats)
        body += u16(b.number) + u16(b.tempo) + u32(b.ms);
    return tag("PQTZ", body, 24);
}

inline QByteArray bandGains(quint16 a, quint16 b, quint16 c)
{
    return tag("PWVC", u16(0) + u16(a) + u16(b) + u16(c), 14);
}

// "PMAI", header length, file length (the whole buffer unless given), then the tags.
inline QByteArray file(const QList<QByteArray> &tags, quint32 headerLength = 28, qint64 fileLength = -1)
{
    QByteArray out = QByteArray("PMAI") + u32(headerLength) + u32(0);
    out.append(QByteArray(qMax<qsizetype>(0, qsizetype(headerLength) - 12), '\0'));
    for (const QByteArray &t : tags)
        out += t;
    const quint32 length = fileLength < 0 ? quint32(out.size()) : quint32(fileLength);
    // Offset 8 follows the magic and the header length. The size is known only now: a default
    // header and one 20-byte tag give 48.
    out.replace(8, 4, u32(length));
    return out;
}

} // namespace AnlzBytes
