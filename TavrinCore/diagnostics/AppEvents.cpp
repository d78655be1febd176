/*
 * Turns errors and free texts into short values fit for a diagnostics log: domains become class
 * names, failure messages become fixed codes, and texts become shortened hashes or word lists.
 * Only recordErrorEvent writes to a log. The other functions compute from their arguments, except
 * countersAtLastApply, which hands out one map shared by the whole process.
 */
#include "AppEvents.h"

#include "Graphemes.h"

#include <QCryptographicHash>

void recordErrorEvent(const QString &name, const std::optional<PlatformError> &error, QVariantMap data,
                      DiagnosticsLog &log)
{
    // The map was passed by value, so these entries do not reach the caller's own map.
    if (error) {
        data.insert(QStringLiteral("domain"), errorDomainClass(error->domain));
        data.insert(QStringLiteral("code"), QString::number(error->code));
    }
    log.record(DiagnosticsCategory::error, name, data);
}

QString errorDomainClass(const QString &domain)
{
    if (domain == PlatformError::fileDomain)
        return QStringLiteral("cocoa");
    if (domain == PlatformError::posixDomain)
        return QStringLiteral("posix");
    if (domain == PlatformError::networkDomain)
        return QStringLiteral("url");
    if (domain == PlatformError::statusDomain)
        return QStringLiteral("osstatus");
    // A domain such as "a.b." gives "b"; one made of dots alone has no parts and is kept whole.
    const QStringList parts = domain.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const QString last = parts.isEmpty() ? domain : parts.last();
    return Graphemes::left(last, 24);
}

QString failureKind(const QString &message)
{
    struct Row {
        const char16_t *needle;
        const char *code;
    };
    // The first matching row wins, so order matters: "exit code 1: timed out" gives "timeout"
    // because that row stands before "exit code". Needles must be lower case, as the message is
    // lowered before the search.
    static constexpr Row rows[] = {
        {u"rekordbox is still running", "rekordbox_running"},
        {u"rekordbox_running", "rekordbox_running"},
        {u"bridge_busy", "bridge_busy"},
        {u"conflict", "conflict"},
        {u"mutagen", "mutagen_missing"},
        {u"outdated", "bridge_outdated"},
        {u"too old", "bridge_outdated"},
        {u"no pending changes", "nothing_pending"},
        {u"couldn't lock", "freeze_failed"},
        {u"undo folder", "undo_dir_failed"},
        {u"timed out", "timeout"},
        {u"didn't respond", "timeout"},
        {u"exit code", "bridge_exit"},
        {u"unexpected bridge output", "bridge_output"},
        {u"damaged", "integrity"},
        {u"in progress", "busy"},
        {u"loading library", "busy"},
    };
    const QString lowered = message.toLower();
    for (const Row &row : rows) {
        if (lowered.contains(QStringView(row.needle)))
            return QString::fromLatin1(row.code);
    }
    return QStringLiteral("other");
}

std::optional<QString> shortHash(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    // Four bytes leave 32 bits, so different texts can share a hash; do not use it as a unique
    // key.
    const QByteArray digest = QCryptographicHash::hash(text->toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(4).toHex());
}

QStringList reasonWords(const QString &text)
{
    QStringList words;
    QString piece;
    const QList<qsizetype> bounds = Graphemes::boundaries(text);
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QStringView character = QStringView(text).mid(bounds[i], bounds[i + 1] - bounds[i]);
        // In "apply: disk full" the colon ends "apply" and the space after it finds an empty
        // piece, which is dropped, leaving three words.
        if (character == u":" || character == u" ") {
            if (!piece.isEmpty())
                words.append(piece);
            piece.clear();
        } else {
            piece += character;
        }
    }
    if (!piece.isEmpty())
        words.append(piece);
    return words;
}

QMap<QString, qint64> &countersAtLastApply()
{
    // Created on the first call and kept until exit; callers get a reference, so whatever one
    // writes the next one reads.
    static QMap<QString, qint64> counters;
    return counters;
}
