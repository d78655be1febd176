/*
 * Reads a release record from JSON, writes it back, and decides whether the running system can
 * take that release. Parsing checks only types; the address and the checksum are judged later,
 * when downloadURL() and normalizedSHA256() are asked for them. supportsSystem() compares the
 * record's minimum with a text of the kind runningSystemVersion() makes: systemVersions() splits
 * both into named versions and isNewer() compares them number by number.
 */
#include "ReleaseInfo.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gnu/libc-version.h>

namespace {

// Absent and null are the same; a value of the wrong type fails the record.
template <typename T, typename Read>
bool readOptional(const QJsonObject &o, const char *key, std::optional<T> &out, Read read)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // The output is left untouched, so the member stays empty and the record still parses.
    if (v.isUndefined() || v.isNull())
        return true;
    return read(v, out);
}

bool readString(const QJsonValue &v, std::optional<QString> &out)
{
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

} // namespace

std::optional<ReleaseInfo> ReleaseInfo::fromJson(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return fromJson(doc.object());
}

// Version and url are required, and null does not count as a string. Empty strings pass here;
// downloadURL() then turns down an empty url. Unknown keys are ignored.
std::optional<ReleaseInfo> ReleaseInfo::fromJson(const QJsonObject &o)
{
    const QJsonValue version = o.value(QLatin1String("version"));
    const QJsonValue url = o.value(QLatin1String("url"));
    if (!version.isString() || !url.isString())
        return std::nullopt;
    ReleaseInfo r;
    r.version = version.toString();
    r.url = url.toString();
    bool ok = readOptional(o, "notes", r.notes, readString) && readOptional(o, "sha256", r.sha256, readString)
              && readOptional(o, "minimumSystemVersion", r.minimumSystemVersion, readString)
              && readOptional(o, "releaseNotesURL", r.releaseNotesURL, readString)
              && readOptional(o, "size", r.size,
                              [](const QJsonValue &v, std::optional<qint64> &out) {
                                  if (!v.isDouble())
                                      return false;
                                  const double d = v.toDouble();
                                  // JSON numbers arrive as doubles, so only whole ones are taken:
                                  // 10.5 becomes 10, differs, and fails the record.
                                  if (d != double(qint64(d)))
                                      return false;
                                  out = qint64(d);
                                  return true;
                              })
              && readOptional(o, "supportedDbVersions", r.supportedDbVersions,
                              [](const QJsonValue &v, std::optional<QStringList> &out) {
                                  if (!v.isArray())
                                      return false;
                                  // A single item that is not a string fails the record. An empty
                                  // array gives an empty list, which stays distinct from an absent
                                  // one.
                                  QStringList list;
                                  for (const QJsonValue &item : v.toArray()) {
                                      if (!item.isString())
                                          return false;
                                      list << item.toString();
                                  }
                                  out = list;
                                  return true;
                              });
    if (!ok)
        return std::nullopt;
    return r;
}

// Empty optionals are left out rather than written as null, so absent fields are still absent
// after a round trip.
QJsonObject ReleaseInfo::toJson() const
{
    QJsonObject o{{QStringLiteral("version"), version}, {QStringLiteral("url"), url}};
    if (notes)
        o.insert(QStringLiteral("notes"), *notes);
    if (supportedDbVersions)
        o.insert(QStringLiteral("supportedDbVersions"), QJsonArray::fromStringList(*supportedDbVersions));
    if (sha256)
        o.insert(QStringLiteral("sha256"), *sha256);
    if (size)
        o.insert(QStringLiteral("size"), double(*size));
    if (minimumSystemVersion)
        o.insert(QStringLiteral("minimumSystemVersion"), *minimumSystemVersion);
    if (releaseNotesURL)
        o.insert(QStringLiteral("releaseNotesURL"), *releaseNotesURL);
    return o;
}

std::optional<QUrl> ReleaseInfo::downloadURL() const
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return std::nullopt;
    // QUrl lower-cases the scheme; the record's own spelling decides.
    if (!url.startsWith(QLatin1String("https:")))
        return std::nullopt;
    return parsed;
}

// Gives the lower-case form that CodeIntegrity::fileSHA256() produces, so the two compare
// directly. An absent and a malformed checksum both return nothing; only sha256 itself tells them
// apart.
std::optional<QString> ReleaseInfo::normalizedSHA256() const
{
    if (!sha256)
        return std::nullopt;
    const QString s = sha256->trimmed().toLower();
    if (s.size() != 64)
        return std::nullopt;
    for (QChar c : s)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return std::nullopt;
    return s;
}

// "glibc 2.35, Qt 6.4" gives glibc 2.35 and qt 6.4; a bare "2.35" is taken as glibc. One
// unreadable part, even the empty one after a trailing comma, voids the whole text. A name given
// twice keeps its last version.
std::optional<QMap<QString, QString>> systemVersions(const QString &text)
{
    static const QRegularExpression named(QStringLiteral("^(glibc|qt)\\s+(\\d+(?:\\.\\d+){0,2})$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bare(QStringLiteral("^\\d+(?:\\.\\d+){0,2}$"));
    QMap<QString, QString> versions;
    for (const QString &raw : text.split(QLatin1Char(','))) {
        const QString part = raw.trimmed();
        if (const auto m = named.match(part); m.hasMatch())
            versions.insert(m.captured(1).toLower(), m.captured(2));
        else if (bare.match(part).hasMatch())
            versions.insert(QStringLiteral("glibc"), part);
        else
            return std::nullopt;
    }
    return versions;
}

// No minimum means supported, but an unreadable text on either side means not supported. Each
// needed name must be present and no newer than the running one: a need of glibc 2.38 fails on
// 2.35, while 2.35 itself passes.
bool ReleaseInfo::supportsSystem(const QString &runningVersion) const
{
    if (!minimumSystemVersion || minimumSystemVersion->isEmpty())
        return true;
    const auto needed = systemVersions(*minimumSystemVersion);
    const auto running = systemVersions(runningVersion);
    if (!needed || !running)
        return false;
    for (auto it = needed->cbegin(); it != needed->cend(); ++it) {
        if (!running->contains(it.key()) || isNewer(it.value(), running->value(it.key())))
            return false;
    }
    return true;
}

// The first matching line wins, and the key must start it, so NAME does not match PRETTY_NAME. One
// pair of equal quotes is removed; the size check keeps a lone quote from serving as both ends.
// Backslash escapes stay as written.
QString osReleaseValue(const QByteArray &osRelease, const QByteArray &key)
{
    for (const QByteArray &raw : osRelease.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.startsWith(key + '='))
            continue;
        QByteArray value = line.mid(key.size() + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return QString::fromUtf8(value);
    }
    return {};
}

static QByteArray osReleaseText()
{
    // The first file that opens is used, even if it lacks the wanted key.
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile f(QString::fromLatin1(path));
        if (f.open(QIODevice::ReadOnly))
            return f.read(64 * 1024);
    }
    return {};
}

// Both versions are those of the libraries loaded at run time. Only the leading numbers are kept,
// since systemVersions() would refuse a suffix: "6.8.0-beta1" becomes "6.8.0".
QString runningSystemVersion()
{
    // The distribution's own version number means nothing across
    // distributions; the C library and Qt are what a build needs of it.
    static const QRegularExpression numbers(QStringLiteral("^\\d+(?:\\.\\d+){0,2}"));
    return QStringLiteral("glibc ") + numbers.match(QString::fromLatin1(gnu_get_libc_version())).captured()
           + QStringLiteral(", Qt ") + numbers.match(QString::fromLatin1(qVersion())).captured();
}

QString runningSystemName()
{
    const QString name = osReleaseValue(osReleaseText(), "NAME");
    return name.isEmpty() ? QStringLiteral("Linux") : name;
}

// Skips everything before the first digit, then takes the leading digits of each dotted piece:
// "v1.4.3-beta" gives 1, 4, 3. A piece without leading digits counts as 0, and a text without
// digits gives an empty list.
QList<qint64> versionComponents(const QString &version)
{
    qsizetype start = 0;
    while (start < version.size() && !version.at(start).isDigit())
        ++start;
    QList<qint64> out;
    if (start == version.size())
        return out;
    const QStringList pieces = version.mid(start).split(QLatin1Char('.'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        qsizetype n = 0;
        while (n < piece.size() && piece.at(n).isDigit())
            ++n;
        bool ok = false;
        // Digits of another script, or a run too long, read as 0.
        const qint64 value = piece.left(n).toLongLong(&ok);
        bool ascii = true;
        for (qsizetype i = 0; i < n; ++i)
            ascii = ascii && piece.at(i).unicode() < 128;
        out << (ok && ascii ? value : 0);
    }
    return out;
}

bool isNewer(const QString &a, const QString &b)
{
    const QList<qint64> x = versionComponents(a), y = versionComponents(b);
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const qint64 p = i < x.size() ? x.at(i) : 0, q = i < y.size() ? y.at(i) : 0;
        if (p != q)
            return p > q;
    }
    return false;
}
