/*
 * Replaces secrets and personal data in diagnostics text with neutral markers, and measures and
 * cuts text by its size as a JSON string. scrub() is a chain of pattern passes through
 * replaceMatches(), each working on the result of the one before, so their order matters. Path
 * matches go on to scrubPath(), which looks up the same pathRoots() table that the path pattern is
 * built from. Patterns and tables are function-local statics, built on first use or ahead of time
 * by prepare(). capped() relies on the same per-character lengths as encodedLength().
 */
#include "FeedbackDiagnostics.h"

#include "FeedbackLimits.h"
#include "Graphemes.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <functional>

namespace FeedbackDiagnostics {

namespace {

using Transform = std::function<QString(const QStringList &groups)>;

// Every match in one pass; the text between matches is copied as it was.
QString replaceMatches(const QRegularExpression &pattern, const QString &text, const Transform &transform)
{
    auto it = pattern.globalMatch(text);
    if (!it.hasNext())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype cursor = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype start = match.capturedStart(0);
        const qsizetype end = match.capturedEnd(0);
        // Keeps the cursor moving forward only. A negative length in the copy below would be read
        // by mid() as everything up to the end.
        if (start < cursor || end < start)
            continue;
        result += QStringView(text).mid(cursor, start - cursor);
        // Index 0 is the whole match and the captures follow from 1, so the transforms can use
        // fixed indexes.
        QStringList groups;
        for (int i = 0; i <= pattern.captureCount(); ++i)
            groups.append(match.captured(i)); // a group that took no part gives ""
        result += transform(groups);
        cursor = end;
    }
    result += QStringView(text).mid(cursor);
    return result;
}

QString keyNamesAlternation()
{
    // These are pattern fragments, not plain words, so they are joined unescaped: "api[_-]?key"
    // covers apikey, api_key and api-key.
    static const char *const names[] = {
        "x-tavrin-auth",     "x-tavrin-token", "authorization", "access[_-]?token",
        "refresh[_-]?token", "token",          "secret",        "password",
        "passwort",          "api[_-]?key",    "pin",           "sig",
        "signature",
    };
    QStringList parts;
    for (const char *name : names)
        parts.append(QLatin1String(name));
    return parts.join(QLatin1Char('|'));
}

const QRegularExpression &secretPattern()
{
    // Group 1 is the key with a closing quote, group 2 the separator with an opening quote, group
    // 3 an optional "bearer ". The value itself is not captured. The two lookaheads skip values
    // already replaced: without them "token: [removed]" would match up to "[removed" and come out
    // as "token: [removed]]". The leading \b keeps "spin: 3" from matching as "pin".
    static const QRegularExpression re(
        QStringLiteral("\\b((?:") + keyNamesAlternation()
            + QStringLiteral(")\"?)(\\s*[:=]\\s*\"?)(?!\\[removed\\])(?!bearer\\s+\\[removed\\])((?:bearer\\s+)?)"
                             "[^\\s\",;&)}\\]]+"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression &bearerPattern()
{
    // Finds bearer tokens that have no known key in front. Text that already reads "Bearer
    // [removed]" matches too, but is replaced by itself.
    static const QRegularExpression re(QStringLiteral("Bearer\\s+[^\\s\"]+"),
                                       QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression &emailPattern()
{
    static const QRegularExpression re(QStringLiteral("[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &uuidPattern()
{
    static const QRegularExpression re(QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &longTokenPattern()
{
    // Finds candidates only; redactLongToken() decides which of them go. The class includes slash
    // and hyphen, so paths and UUIDs would match as well and have to be replaced earlier.
    static const QRegularExpression re(QStringLiteral("[A-Za-z0-9+/_=-]{21,}"));
    return re;
}

// How a path prefix is made neutral: the head written in its place and how
// many leading components it stands for (-1: keep only the last component).
struct PathRoot {
    // Ends with a slash, so that "/home/" does not match "/homework".
    QString prefix;
    QString head;
    int dropped;
};

// The user's real home folder as a prefix ("/some/where/"), when it is a folder
// other than the root; read once, like the compiled patterns.
const QString &homePrefix()
{
    static const QString prefix = [] {
        QString home = QDir::cleanPath(QDir::homePath());
        // An empty result tells pathRoots() to leave the entry out. An empty prefix there would
        // match every path.
        if (home.isEmpty() || home == QLatin1String("/") || !home.startsWith(QLatin1Char('/')))
            return QString();
        return home + QLatin1Char('/');
    }();
    return prefix;
}

const QList<PathRoot> &pathRoots()
{
    // Order counts, because scrubPath() takes the first prefix that fits. The real home comes
    // first, with its own depth: a home of "/data/people/me" drops 3 components, where the fixed
    // "/home/" entry drops 2.
    static const QList<PathRoot> roots = [] {
        const QString ellipsis = QStringLiteral("/…");
        QList<PathRoot> list;
        if (!homePrefix().isEmpty())
            list.append({homePrefix(), QStringLiteral("~"),
                         int(homePrefix().split(QLatin1Char('/'), Qt::SkipEmptyParts).size())});
        list.append({QStringLiteral("/Users/"), QStringLiteral("~"), 2});
        list.append({QStringLiteral("/Volumes/"), QStringLiteral("/Volumes/…"), 2});
        list.append({QStringLiteral("/private/"), ellipsis, -1});
        list.append({QStringLiteral("/var/folders/"), ellipsis, -1});
        // Handles paths already shortened to "~", where the tilde is the one component to drop.
        // Scrubbed text such as "~/Music/…/[file].flac" therefore comes out unchanged when
        // scrubbed again.
        list.append({QStringLiteral("~/"), QStringLiteral("~"), 1});
        list.append({QStringLiteral("/home/"), QStringLiteral("~"), 2});
        list.append({QStringLiteral("/run/media/"), QStringLiteral("/run/media/…"), 3});
        list.append({QStringLiteral("/media/"), QStringLiteral("/media/…"), 2});
        list.append({QStringLiteral("/mnt/"), QStringLiteral("/mnt/…"), 2});
        list.append({QStringLiteral("/run/user/"), ellipsis, -1});
        list.append({QStringLiteral("/tmp/"), ellipsis, -1});
        return list;
    }();
    return roots;
}

const QRegularExpression &pathPattern()
{
    static const QRegularExpression re = [] {
        QStringList prefixes;
        for (const PathRoot &root : pathRoots())
            prefixes.append(QRegularExpression::escape(root.prefix));
        // Spaces do not end a match, since file names may contain them. A match can thus include
        // words that follow the path on the same line; scrubPath() replaces the whole of it.
        return QRegularExpression(QStringLiteral("(?:") + prefixes.join(QLatin1Char('|'))
                                  + QStringLiteral(")[^\\n\"'<>|]*"));
    }();
    return re;
}

const QRegularExpression &extensionAtEnd()
{
    static const QRegularExpression re(QStringLiteral("\\.([A-Za-z0-9]{1,5})$"));
    return re;
}

const QRegularExpression &extensionBeforeSpace()
{
    // Needed because a path match may run on into other words: "song.mp3 not found" still gives
    // mp3.
    static const QRegularExpression re(QStringLiteral("\\.([A-Za-z0-9]{1,5})\\s"));
    return re;
}

QString redactLongToken(const QString &run)
{
    // A run must hold both a digit and a letter to be removed, so long words joined by hyphens,
    // like "this-is-a-long-file-name", stay readable.
    bool digit = false;
    bool letter = false;
    for (const QChar c : run) {
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            letter = true;
    }
    return digit && letter ? QStringLiteral("[removed]") : run;
}

int scalarLength(char32_t scalar)
{
    switch (scalar) {
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0C:
    case 0x0D:
    case 0x22:
    case 0x5C:
        return 2;
    default:
        break;
    }
    if (scalar < 0x20)
        return 6;
    if (scalar < 0x80)
        return 1;
    if (scalar < 0x800)
        return 2;
    if (scalar < 0x10000)
        return 3;
    return 4;
}

} // namespace

const QSet<QString> &keptHomeFolders()
{
    static const QSet<QString> folders = {
        QStringLiteral("Library"),   QStringLiteral("Music"),     QStringLiteral("Desktop"),
        QStringLiteral("Documents"), QStringLiteral("Downloads"), QStringLiteral("Developments"),
        QStringLiteral("Movies"),    QStringLiteral("Pictures"),
    };
    return folders;
}

QString fileExtension(const QString &component)
{
    // An extension at the very end wins. Failing that, the last one followed by white space is
    // taken, so "a.txt b.mp3 missing" gives mp3.
    const QRegularExpressionMatch atEnd = extensionAtEnd().match(component);
    if (atEnd.hasMatch())
        return atEnd.captured(1).toLower();
    QString last;
    auto it = extensionBeforeSpace().globalMatch(component);
    while (it.hasNext())
        last = it.next().captured(1);
    return last.toLower();
}

// Traced for "/home/me/Music/Album/song.flac.": the final dot is set aside, two components are
// dropped for "~", Music moves into the head, and the result is "~/Music/…/[file].flac." with the
// dot back in place.
QString scrubPath(const QString &path)
{
    constexpr QLatin1StringView trailerChars(".,:;)] \t");
    QString body = path;
    QString trailer;
    // Punctuation of the surrounding sentence would hide the extension, as in "song.flac).", so it
    // is taken off here and put back at each return.
    while (!body.isEmpty() && trailerChars.contains(body.back())) {
        trailer.prepend(body.back());
        body.chop(1);
    }

    QStringList components = body.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString head = QStringLiteral("/…");
    bool known = false;
    for (const PathRoot &root : pathRoots()) {
        if (!path.startsWith(root.prefix))
            continue;
        known = true;
        head = root.head;
        if (root.dropped < 0) {
            if (!components.isEmpty())
                components = QStringList{components.last()};
        } else {
            // The clamp covers paths shorter than the root's depth: "/home/" alone has one
            // component where two are to be dropped.
            components.remove(0, std::min<qsizetype>(root.dropped, components.size()));
        }
        break;
    }
    // Below a library root elsewhere: only the last component says anything.
    if (!known && !components.isEmpty())
        components = QStringList{components.last()};

    if (head == QLatin1String("~") && !components.isEmpty() && keptHomeFolders().contains(components.first())
        && !(components.size() == 1 && !fileExtension(components.first()).isEmpty())) {
        head += QLatin1Char('/') + components.takeFirst();
    }

    // Nothing is left below the head: "/home/me" becomes "~" and "/home/me/Music" becomes
    // "~/Music".
    if (components.isEmpty())
        return head + trailer;
    const QString extension = fileExtension(components.last());
    // The extra "/…" stands for folders between head and file, so "~/Music/song.mp3" gives
    // "~/Music/[file].mp3" without it.
    if (!extension.isEmpty())
        return head + (components.size() > 1 ? QStringLiteral("/…") : QString()) + QStringLiteral("/[file].")
               + extension + trailer;
    return head + QStringLiteral("/…") + trailer;
}

void prepare()
{
    // A static pattern or table newly used by scrub() has to be called here too, or it would be
    // built only at its first use.
    secretPattern();
    bearerPattern();
    emailPattern();
    uuidPattern();
    longTokenPattern();
    homePrefix();
    pathRoots();
    pathPattern();
    extensionAtEnd();
    extensionBeforeSpace();
    keptHomeFolders();
}

QStringList libraryRoots(const QStringList &paths)
{
    QStringList roots;
    for (const QString &path : paths) {
        if (!path.startsWith(QLatin1Char('/')))
            continue;
        const qsizetype slash = path.indexOf(QLatin1Char('/'), 1);
        // Skips a path directly under "/" (no second slash, -1) and one that begins with "//" (1).
        // For "/srv/music/a.flac" the slash is at 4 and the root is "/srv/".
        if (slash <= 1)
            continue;
        const QString root = path.left(slash + 1);
        // Tests the whole path, not just its top folder, because a built-in prefix can be deeper:
        // "/var/folders/x" is covered, while "/var/lib/x" adds "/var/".
        const bool covered = std::any_of(pathRoots().cbegin(), pathRoots().cend(),
                                         [&path](const PathRoot &r) { return path.startsWith(r.prefix); });
        if (!covered && !roots.contains(root))
            roots.append(root);
    }
    return roots;
}

QString scrub(const QString &text, const QStringList &libraryRoots)
{
    QString out = scrub(text);
    if (libraryRoots.isEmpty())
        return out;
    // One report scrubs many lines with the same roots: the pattern is kept per thread.
    thread_local QStringList cachedRoots;
    thread_local QRegularExpression cachedPattern;
    if (cachedRoots != libraryRoots || !cachedPattern.isValid() || cachedPattern.pattern().isEmpty()) {
        QStringList prefixes;
        for (const QString &root : libraryRoots)
            prefixes.append(QRegularExpression::escape(root));
        cachedPattern = QRegularExpression(QStringLiteral("(?:") + prefixes.join(QLatin1Char('|'))
                                           + QStringLiteral(")[^\\n\"'<>|]*"));
        cachedRoots = libraryRoots;
    }
    // These paths match no built-in prefix, so scrubPath() keeps at most the extension:
    // "/srv/music/Album/song.flac" becomes "/…/[file].flac".
    return replaceMatches(cachedPattern, out, [](const QStringList &g) { return scrubPath(g.value(0)); });
}

QString scrub(const QString &text)
{
    // An "Authorization: Bearer <token>" value loses the token, not just the
    // word Bearer: a short token would otherwise stay in clear.
    QString out = replaceMatches(secretPattern(), text, [](const QStringList &g) {
        // Key, separator and quotes are written back, so "token=abc" becomes "token=[removed]" and
        // the line stays readable.
        return g.value(1) + g.value(2) + (g.value(3).isEmpty() ? QString() : QStringLiteral("Bearer "))
               + QStringLiteral("[removed]");
    });
    out = replaceMatches(bearerPattern(), out, [](const QStringList &) { return QStringLiteral("Bearer [removed]"); });
    out = replaceMatches(emailPattern(), out, [](const QStringList &) { return QStringLiteral("[email]"); });
    // Has to run before the long-token pass, which would otherwise take "/home/me/Music/2001/song"
    // as one token of 24 characters and leave "[removed].flac".
    out = replaceMatches(pathPattern(), out, [](const QStringList &g) { return scrubPath(g.value(0)); });
    // Also ahead of the long tokens, so that an ID is shown as "[ID]" and not as "[removed]".
    out = replaceMatches(uuidPattern(), out, [](const QStringList &) { return QStringLiteral("[ID]"); });
    out = replaceMatches(longTokenPattern(), out, [](const QStringList &g) { return redactLongToken(g.value(0)); });
    return out;
}

qint64 encodedLengthOfCharacter(QStringView character)
{
    qint64 length = 0;
    for (const char32_t scalar : character.toUcs4())
        length += scalarLength(scalar);
    return length;
}

qint64 encodedLength(QStringView text)
{
    // Starts with the two quotes: "a", newline, "b" takes 2 + 1 + 2 + 1 = 6.
    qint64 length = 2;
    for (const char32_t scalar : text.toUcs4())
        length += scalarLength(scalar);
    return length;
}

QString capped(const QString &text)
{
    const qint64 limit = FeedbackLimits::maxDiagnosticsBytes;
    if (encodedLength(text) <= limit)
        return text;
    const QString marker = QStringLiteral("[truncated]\n");
    // The marker's length already includes the quotes of the final literal. It is 15 bytes, which
    // leaves 65521 for the tail.
    qint64 budget = limit - encodedLength(marker);
    const QList<qsizetype> bounds = Graphemes::boundaries(text);
    qsizetype start = text.size();
    // Walks back one user-perceived character at a time and stops at the first that does not fit,
    // so the tail has no gaps and no character is split. The result fits the limit, so capping it
    // again changes nothing.
    for (qsizetype i = bounds.size() - 1; i > 0; --i) {
        const qint64 length = encodedLengthOfCharacter(QStringView(text).mid(bounds[i - 1], bounds[i] - bounds[i - 1]));
        if (length > budget)
            break;
        budget -= length;
        start = bounds[i - 1];
    }
    return marker + text.mid(start);
}

} // namespace FeedbackDiagnostics
