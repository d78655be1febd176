/*
 * Condenses JSON crash report files into short summaries. CrashReports::scan() picks files by name
 * and age, sorts them newest first and passes the bytes of those it shows to
 * CrashSummary::parse(). That reads a header line and a body, and sends names, dates and symbols
 * through the static helpers. Missing or mistyped fields become empty optionals or fixed words, so
 * a damaged report loses detail without stopping the scan. Reason and frame texts are cut to fixed
 * lengths before they are stored.
 */
#include "CrashReports.h"

#include "CrashHandler.h"
#include "SnapshotStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>

namespace {

// A value of another type counts as absent, which lets the or_else() chains in parse() move on to
// the next source. An empty string counts as present and ends such a chain.
std::optional<QString> text(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> integer(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // JSON numbers arrive as doubles. The bound lies just under 2^53 (about 9.007e15), where
    // doubles still hold each whole number exactly, so the cast cannot overflow or round. 3.0 is
    // accepted and 3.5 is not.
    if (d != std::floor(d) || std::abs(d) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(d);
}

bool isHexDigits(QStringView text)
{
    // Characters outside ASCII are swapped for 'g', which is no hex digit, so isxdigit() never
    // gets a value out of its range. An empty text passes, which is why callers that need digits
    // test the length too.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return std::isxdigit(c.unicode() < 128 ? c.toLatin1() : 'g'); });
}

QString cutWithEllipsis(const QString &text, qsizetype max)
{
    if (text.size() <= max)
        return text;
    // The ellipsis takes one of the allowed places: with a maximum of 160, 159 characters are kept
    // and the result is exactly 160 long.
    return text.left(max - 1) + QChar(0x2026);
}

} // namespace

std::optional<QDateTime> CrashSummary::parseTimestamp(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{2}|\\d{4}))? ([+-])(\\d{2})(\\d{2})$"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks only the number of digits, so month 13 or hour 25 gets this far and is
    // rejected here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // The sign covers hours and minutes together: "-0730" gives -(7 * 3600 + 30 * 60) = -27000
    // seconds.
    const int offset = (m.captured(9).toInt() * 3600 + m.captured(10).toInt() * 60) * (m.captured(8) == u"-" ? -1 : 1);
    QDateTime result(date, time, Qt::OffsetFromUTC, offset);
    const QString fraction = m.captured(7);
    // Dividing by the number of digits handles both fraction lengths: "25" is 25 / 100 * 1000 =
    // 250 ms, and "1234" is 123.4, truncated to 123 ms.
    if (!fraction.isEmpty())
        result = result.addMSecs(static_cast<qint64>(fraction.toDouble() / std::pow(10.0, fraction.size()) * 1000.0));
    return result.toUTC();
}

// Drops characters outside the allowed set, path separators among them, and stops at 40 kept code
// points. Counting code points instead of UTF-16 units keeps surrogate pairs whole.
QString CrashSummary::processName(const QString &raw)
{
    QString kept;
    int scalars = 0;
    for (const char32_t c : raw.toUcs4()) {
        if (scalars == 40)
            break;
        const bool allowed =
            QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U' ' || c == U'-' || c == U'.' || c == U'_';
        if (!allowed)
            continue;
        kept += QString::fromUcs4(&c, 1);
        ++scalars;
    }
    // Everything after the first dash must be hex, at least 8 digits: "quarnel-0123456789abcdef"
    // becomes "quarnel (test build)", while "my-tool-0123456789" stays as it is because "tool-" is
    // not hex.
    const qsizetype dash = kept.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        const QStringView after = QStringView(kept).mid(dash + 1);
        if (after.size() >= 8 && isHexDigits(after))
            return kept.left(dash) + QStringLiteral(" (test build)");
    }
    return kept.isEmpty() ? QStringLiteral("unknown") : kept;
}

// Used when a report's content gives no name. "Tavrin-2024-05-01-101500.ips" splits at the dashes
// and yields "Tavrin", because "2024" is too short to be a build hash.
QString CrashSummary::processNameFromFileName(const QString &fileName)
{
    QString rest = QFileInfo(fileName).fileName();
    rest.remove(QStringLiteral(".ips"));
    const QStringList pieces = rest.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return QStringLiteral("unknown");
    if (pieces.size() >= 2 && pieces.at(1).size() >= 8 && isHexDigits(pieces.at(1)))
        return pieces.at(0) + QStringLiteral(" (test build)");
    return processName(pieces.at(0));
}

// A missing type is treated as a crash. Other types keep at most 8 characters of the report's own
// text, so "309" becomes "report 309".
QString CrashSummary::kindForBugType(const QString &bugType)
{
    if (bugType.isEmpty() || bugType == u"109")
        return QStringLiteral("crash");
    if (bugType == u"288")
        return QStringLiteral("hang");
    return QStringLiteral("report ") + bugType.left(8);
}

bool CrashSummary::isOwnImage(const QJsonObject &image)
{
    const QString name = text(image, QStringLiteral("name")).value_or(QString()).toLower();
    const QString bundle = text(image, QStringLiteral("CFBundleIdentifier")).value_or(QString()).toLower();
    return name.startsWith(u"tavrin") || name.startsWith(u"quarnel") || name.startsWith(u"libquarnel")
           || bundle.startsWith(u"com.tavrin.mac");
}

// Rust symbols store each path part as a decimal length followed by the name, and the loop
// collects those names. "_ZN7quarnel4open17h0123456789abcdefE" yields "quarnel", "open" and a
// 17-character hash that is dropped, giving "quarnel::open".
QString CrashSummary::cleanSymbol(const QString &symbol)
{
    QString rest;
    if (symbol.startsWith(u"_ZN"))
        rest = symbol.mid(3);
    else if (symbol.startsWith(u"_R"))
        rest = symbol.mid(2);
    else
        return symbol;
    // Removes the crate disambiguator, whose digits could be taken for a length: in
    // "Cs2ab_7quarnel" the "2ab" would otherwise add a false part "ab".
    static const QRegularExpression crate(QStringLiteral("Cs[0-9A-Za-z]*_"));
    rest.replace(crate, QStringLiteral("C"));

    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto isHash = [](const QString &id) {
        return id.size() == 17 && id.startsWith(u'h') && isHexDigits(QStringView(id).mid(1));
    };
    QStringList identifiers;
    qsizetype p = 0;
    const qsizetype n = rest.size();
    while (p < n) {
        if (!isDigit(rest.at(p)) || (p > 0 && isDigit(rest.at(p - 1)))) {
            ++p;
            continue;
        }
        qsizetype end = p;
        qint64 length = 0;
        while (end < n && isDigit(rest.at(end))) {
            // The cap keeps a long run of digits from overflowing. A capped length then fails the
            // bounds check below.
            length = std::min<qint64>(length * 10 + (rest.at(end).unicode() - u'0'), 1'000'000'000);
            ++end;
        }
        qsizetype start = end;
        if (start < n && rest.at(start) == u'_')
            ++start;
        if (end >= n || length < 1 || start + length > n) {
            p = start;
            continue;
        }
        const QString id = rest.mid(start, length);
        const bool valid = !isDigit(id.at(0)) && std::all_of(id.begin(), id.end(), [](QChar c) {
            return c.isLetterOrNumber() || c == u'_';
        });
        // The number was not a usable length, so the search resumes right behind it instead of
        // jumping over text that may hold real names.
        if (!valid) {
            p = start;
            continue;
        }
        if (!isHash(id) && (identifiers.isEmpty() || identifiers.last() != id))
            identifiers << id;
        p = start + length;
    }
    return identifiers.isEmpty() ? QStringLiteral("(rust symbol)") : identifiers.join(QStringLiteral("::"));
}

// The first line is the header and the rest is the body. If the body is missing or not a JSON
// object, an empty object takes its place, and the summary carries what the header and the file
// date offer.
std::optional<CrashSummary> CrashSummary::parse(const QByteArray &data, const QDateTime &fileDate)
{
    const qsizetype newline = data.indexOf('\n');
    const QByteArray headerBytes = newline < 0 ? data : data.left(newline);
    const QByteArray bodyBytes = newline < 0 ? QByteArray() : data.mid(newline + 1);
    const QJsonDocument headerDoc = QJsonDocument::fromJson(headerBytes);
    if (!headerDoc.isObject())
        return std::nullopt;
    const QJsonObject header = headerDoc.object();
    const QJsonDocument bodyDoc = QJsonDocument::fromJson(bodyBytes);
    const QJsonObject body = bodyDoc.isObject() ? bodyDoc.object() : QJsonObject();

    CrashSummary s;
    const QString raw = text(header, QStringLiteral("app_name"))
                            .or_else([&] { return text(header, QStringLiteral("name")); })
                            .or_else([&] { return text(body, QStringLiteral("procName")); })
                            .value_or(QStringLiteral("unknown"));
    s.process = processName(raw);
    // A timestamp that is absent or does not parse gives way to the file's date.
    s.date = text(header, QStringLiteral("timestamp")).and_then(parseTimestamp).value_or(fileDate);
    s.kind = kindForBugType(text(header, QStringLiteral("bug_type"))
                                .or_else([&] { return text(body, QStringLiteral("bug_type")); })
                                .value_or(QString()));

    if (body.value(QStringLiteral("exception")).isObject()) {
        const QJsonObject exception = body.value(QStringLiteral("exception")).toObject();
        QStringList pieces;
        if (const auto type = text(exception, QStringLiteral("type")))
            pieces << *type;
        if (const auto signal = text(exception, QStringLiteral("signal")))
            pieces << QLatin1Char('(') + *signal + QLatin1Char(')');
        const QString joined = pieces.join(QLatin1Char(' '));
        if (!joined.isEmpty())
            s.exception = joined;
    }

    // Collects up to three pieces in a fixed order: the termination indicator, its first reason,
    // and one message from "asi". They are joined with "; ", and with none of them the reason
    // stays empty.
    QStringList parts;
    if (body.value(QStringLiteral("termination")).isObject()) {
        const QJsonObject termination = body.value(QStringLiteral("termination")).toObject();
        if (const auto indicator = text(termination, QStringLiteral("indicator"))) {
            QString part = *indicator;
            if (const auto byProc = text(termination, QStringLiteral("byProc")))
                part += QStringLiteral(" (by ") + processName(*byProc) + QLatin1Char(')');
            parts << part;
        }
        const QJsonValue reasons = termination.value(QStringLiteral("reasons"));
        if (reasons.isArray() && !reasons.toArray().isEmpty() && reasons.toArray().at(0).isString())
            parts << reasons.toArray().at(0).toString();
    }
    if (body.value(QStringLiteral("asi")).isObject()) {
        const QJsonObject asi = body.value(QStringLiteral("asi")).toObject();
        QStringList keys = asi.keys();
        std::sort(keys.begin(), keys.end());
        for (const QString &key : keys) {
            const QJsonValue value = asi.value(key);
            if (!value.isArray())
                continue;
            const QJsonArray list = value.toArray();
            const bool allTexts =
                std::all_of(list.begin(), list.end(), [](const QJsonValue &v) { return v.isString(); });
            // Only a non-empty list made up of strings is used. Others are passed over, and the
            // first match in key order ends the search.
            if (list.isEmpty() || !allTexts)
                continue;
            parts << list.at(0).toString();
            break;
        }
    }
    if (!parts.isEmpty()) {
        QString reason = parts.join(QStringLiteral("; "));
        // Newlines go before the cut so that the stored reason is a single line.
        reason.replace(QLatin1Char('\n'), QLatin1Char(' '));
        s.reason = cutWithEllipsis(reason, maxReasonLength);
    }

    // Frames refer to images by position in the full array, so the original indexes are kept here
    // instead of the images themselves.
    QList<qint64> ownImages;
    const QJsonArray images = body.value(QStringLiteral("usedImages")).toArray();
    for (qsizetype i = 0; i < images.size(); ++i) {
        if (images.at(i).isObject() && isOwnImage(images.at(i).toObject()))
            ownImages << i;
    }
    const QJsonArray threads = body.value(QStringLiteral("threads")).toArray();
    std::optional<QJsonObject> crashed;
    const QJsonValue faulting = body.value(QStringLiteral("faultingThread"));
    // A whole number in "faultingThread" settles the choice. If it is out of range no thread is
    // taken, and the "triggered" flags are consulted only when the number itself is missing or not
    // whole.
    if (const auto index = integer(faulting)) {
        if (*index >= 0 && *index < threads.size() && threads.at(*index).isObject())
            crashed = threads.at(*index).toObject();
    } else {
        for (const QJsonValue &thread : threads) {
            if (thread.toObject().value(QStringLiteral("triggered")).toBool(false)) {
                crashed = thread.toObject();
                break;
            }
        }
    }
    if (crashed && !ownImages.isEmpty()) {
        for (const QJsonValue &frameValue : crashed->value(QStringLiteral("frames")).toArray()) {
            const QJsonObject frame = frameValue.toObject();
            const auto imageIndex = integer(frame.value(QStringLiteral("imageIndex")));
            // Frames of other images are skipped and do not use up the maxFrames places, so the
            // stored frames may not be neighbours on the stack.
            if (!imageIndex || !ownImages.contains(*imageIndex))
                continue;
            // An own frame without a symbol keeps its place with a fixed text.
            QString line =
                text(frame, QStringLiteral("symbol")).transform(cleanSymbol).value_or(QStringLiteral("(no symbol)"));
            line.replace(QLatin1Char('\n'), QLatin1Char(' '));
            s.frames << cutWithEllipsis(line, maxFrameLength);
            if (s.frames.size() == maxFrames)
                break;
        }
    }
    return s;
}

QString CrashReports::reportsFolder()
{
    return QDir(SnapshotStore::appSupportDirectory()).filePath(CrashHandler::folderName);
}

// The count covers each matching file within the period, while reports holds at most limit of
// them: 12 matches with a limit of 5 give count 12 and 5 summaries.
CrashReports CrashReports::scan(const QString &folder, const QDateTime &now, qint64 days, qint64 limit)
{
    CrashReports result;
    result.days = days;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return result;
    // Date and size are captured once during listing, so sorting and the fallback summary work
    // from the same values even if the file changes meanwhile.
    struct Candidate {
        QDateTime date;
        QString path;
        qint64 size = 0;
    };
    QList<Candidate> candidates;
    // For 14 days this goes back 14 * 86400 = 1209600 seconds. A file dated exactly then is
    // included.
    const QDateTime cutoff = now.addSecs(-days * 86400);
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QString name = entry.fileName().toLower();
        if (!name.endsWith(u".ips") || !(name.startsWith(u"tavrin") || name.startsWith(u"quarnel")))
            continue;
        const QDateTime date = entry.lastModified();
        if (!date.isValid() || date < cutoff)
            continue;
        candidates.append({date, entry.filePath(), entry.size()});
    }
    // A stable sort leaves files with equal dates in the name order of the listing, which keeps
    // the result repeatable.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.date > b.date; });
    result.count = candidates.size();
    // A negative limit becomes 0, and the upper bound keeps the index inside the list.
    const qsizetype shown = std::min<qint64>(std::max<qint64>(limit, 0), candidates.size());
    for (qsizetype i = 0; i < shown; ++i) {
        const Candidate &c = candidates.at(i);
        std::optional<CrashSummary> summary;
        if (c.size <= maxReadBytes) {
            QFile file(c.path);
            if (file.open(QIODevice::ReadOnly)) {
                // Asks for one byte more than allowed, so a file that grew after the listing is
                // noticed and not parsed in truncated form.
                const QByteArray data = file.read(maxReadBytes + 1);
                if (file.error() == QFileDevice::NoError && data.size() <= maxReadBytes)
                    summary = CrashSummary::parse(data, c.date);
            }
        }
        // Files that are too large, cannot be read or lack a JSON header still get an entry, built
        // from the file name and date.
        if (!summary) {
            summary = CrashSummary{c.date,
                                   CrashSummary::processNameFromFileName(c.path),
                                   QStringLiteral("unreadable report"),
                                   std::nullopt,
                                   std::nullopt,
                                   {}};
        }
        result.reports << *summary;
    }
    return result;
}
