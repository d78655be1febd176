/*
 * Reads an analysis file from its bytes and checks that its lengths and counts agree with one
 * another. It checks the file header, then steps from section to section by each section's own
 * length. Every section is bounded against the file before its fields are read, and that order
 * matters because the byte readers do no checks of their own. The first mismatch ends the walk
 * with an error text, while what was gathered up to then stays in the result.
 */
#include "AnlzChecker.h"

namespace {

// The caller must know that four bytes exist at `at`. Reading through uchar keeps bytes from 0x80
// up from being sign-extended.
quint32 be32(const QByteArray &d, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(d.constData()) + at;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

quint16 be16(const QByteArray &d, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(d.constData()) + at;
    return quint16(p[0] << 8 | p[1]);
}

// Entry size and where the entry count sits, for sections of fixed-size entries.
struct Layout {
    int headerLength;
    // Offset from the start of the section, not from the end of its header.
    int countAt;
    int entrySize;
};

// Sections with fixed-size entries only; a name not listed here is either handled on its own in
// checkAnlz() or just recorded as a tag.
const QHash<QByteArray, Layout> &layouts()
{
    static const QHash<QByteArray, Layout> table = {
        {"PWAV", {20, 12, 1}}, {"PWV2", {20, 12, 1}}, {"PWV3", {24, 16, 1}}, {"PWV5", {24, 16, 2}},
        {"PWV4", {24, 16, 6}}, {"PWV6", {20, 16, 3}}, {"PWV7", {24, 16, 3}}, {"PQTZ", {24, 20, 8}},
    };
    return table;
}

// Walks the entries of a cue list; returns their number, or -1 when they do not
// fill the section exactly.
int walkCues(const QByteArray &d, qsizetype from, qsizetype to, const char *entryName, QList<quint32> *times,
             int timeAt)
{
    int n = 0;
    for (qsizetype p = from; p < to; ++n) {
        // Name and length together take 12 bytes, so fewer than that can't be an entry.
        if (p + 12 > to || d.mid(p, 4) != entryName)
            return -1;
        const quint32 len = be32(d, p + 8);
        // A length below 12 would overlap the entry's own header, and 0 would keep the loop in
        // place for ever.
        if (len < 12 || p + len > to)
            return -1;
        if (times)
            times->append(be32(d, p + timeAt));
        p += len;
    }
    return n;
}

} // namespace

AnlzCheck checkAnlz(const QByteArray &d)
{
    AnlzCheck c;
    // Captures the result by reference and returns a copy, so a failed check still carries the
    // tags read before the error.
    auto fail = [&c](const QString &why) {
        c.error = why;
        return c;
    };
    if (d.size() < 28 || !d.startsWith("PMAI"))
        return fail(QStringLiteral("no PMAI header"));
    const quint32 headerLength = be32(d, 4);
    if (headerLength != 28)
        return fail(QStringLiteral("header length %1").arg(headerLength));
    if (be32(d, 8) != quint32(d.size()))
        return fail(QStringLiteral("file length %1, file has %2 bytes").arg(be32(d, 8)).arg(d.size()));
    // Ends for any input: each accepted section is at least 12 bytes long and stops within the
    // file.
    qsizetype p = headerLength;
    while (p < d.size()) {
        if (p + 12 > d.size())
            return fail(QStringLiteral("truncated section at %1").arg(p));
        const QByteArray name = d.mid(p, 4);
        const quint32 hl = be32(d, p + 4);
        const quint32 len = be32(d, p + 8);
        if (hl < 12 || len < hl || p + len > d.size())
            return fail(QStringLiteral("%1 at %2: header %3, length %4")
                            .arg(QString::fromLatin1(name))
                            .arg(p)
                            .arg(hl)
                            .arg(len));
        c.tags.append(name);
        // Unknown names, such as PVBR, aren't an error; they are kept in tags and skipped by their
        // length.
        if (const auto it = layouts().constFind(name); it != layouts().constEnd()) {
            if (int(hl) != it->headerLength)
                return fail(QStringLiteral("%1 header length %2").arg(QString::fromLatin1(name)).arg(hl));
            const quint32 n = be32(d, p + it->countAt);
            // The three sections named here are left out because offset 12 doesn't hold an entry
            // size in them; in PWAV and PWV2 it is the entry count.
            if (name != "PQTZ" && name != "PWAV" && name != "PWV2" && be32(d, p + 12) != quint32(it->entrySize))
                return fail(QStringLiteral("%1 entry size %2").arg(QString::fromLatin1(name)).arg(be32(d, p + 12)));
            // Worked out in 64 bits so that a huge count can't wrap round to a matching length. A
            // PWV5 section with 450 entries must have 24 + 450 * 2 = 924 bytes.
            if (quint64(hl) + quint64(n) * quint64(it->entrySize) != len)
                return fail(QStringLiteral("%1: %2 entries do not fill %3 bytes")
                                .arg(QString::fromLatin1(name))
                                .arg(n)
                                .arg(len));
            if (name == "PQTZ") {
                c.beats = int(n);
                for (quint32 i = 0; i < n; ++i) {
                    // A beat takes 8 bytes: its number in the bar at 0, the tempo at 2 and the
                    // time in milliseconds at 4.
                    const qsizetype e = p + hl + qsizetype(i) * 8;
                    if (i == 0) {
                        c.firstTempo = be16(d, e + 2);
                        c.firstBeatMs = int(be32(d, e + 4));
                    }
                    if (be16(d, e) != i % 4 + 1)
                        c.barsCount1To4 = false;
                }
            } else {
                c.entries.insert(name, n);
            }
        } else if (name == "PPTH") {
            const quint32 bytes = be32(d, p + 12);
            // The path is stored in 16-bit units, so an odd byte count can't be right.
            if (hl != 16 || hl + bytes != len || bytes % 2 != 0)
                return fail(QStringLiteral("PPTH lengths"));
            QString path;
            // Zero units are skipped, which keeps a terminator out of the path.
            for (quint32 i = 0; i + 2 <= bytes; i += 2)
                if (const quint16 ch = be16(d, p + hl + i))
                    path += QChar(ch);
            c.path = path;
        } else if (name == "PCOB") {
            // The section comes once for hot cues and once for memory cues, and this field tells
            // which.
            const bool hot = be32(d, p + 12) == 1;
            const int n = walkCues(d, p + hl, p + len, "PCPT", nullptr, 0);
            if (hl != 24 || n < 0 || n != be16(d, p + 18))
                return fail(QStringLiteral("PCOB entries"));
            (hot ? c.hotCues : c.memoryCues) = n;
        } else if (name == "PCO2") {
            const bool hot = be32(d, p + 12) == 1;
            // Both cue sections append to the same list, so the times end up in file order.
            const int n = walkCues(d, p + hl, p + len, "PCP2", &c.cueTimes2, 0x14);
            if (hl != 20 || n < 0 || n != be16(d, p + 16))
                return fail(QStringLiteral("PCO2 entries"));
            (hot ? c.hotCues2 : c.memoryCues2) = n;
        } else if (name == "PWVC") {
            // A 14-byte header and three 16-bit gains make exactly 20 bytes.
            if (hl != 14 || len != 20)
                return fail(QStringLiteral("PWVC lengths"));
            c.gains = {be16(d, p + 14), be16(d, p + 16), be16(d, p + 18)};
        }
        p += len;
    }
    return c;
}
