/*
 * Turns an update failure into a sentence for the user, a short form for the log, and a yes or no
 * on whether the archive itself was refused. The kind selects the result each time, and the detail
 * matters in two places: the log text, and the prefix that marks a full disk. The site's address
 * is built from one domain, which the messages name as well.
 */
#include "UpdateError.h"

QString UpdateSite::domain()
{
    return QStringLiteral("tavrin.com");
}

QUrl UpdateSite::downloadPage()
{
    return QUrl(QStringLiteral("https://") + domain() + QStringLiteral("/download"));
}

QString UpdateError::userMessage() const
{
    switch (kind) {
    case Kind::download:
        return QStringLiteral("The download didn't finish. Try again later.");
    // These five share one text; description() still tells them apart in the log.
    case Kind::wrongBundleID:
    case Kind::versionMismatch:
    case Kind::notNewer:
    case Kind::signatureInvalid:
    case Kind::notNotarized:
        return QStringLiteral("The update didn't pass the security check and wasn't installed. Download it from ")
               + UpdateSite::domain() + QStringLiteral(" instead.");
    case Kind::installFailed:
        return QStringLiteral("The update couldn't be installed. Download it from ") + UpdateSite::domain()
               + QStringLiteral(" instead.");
    case Kind::feedUnavailable:
        return QStringLiteral("Couldn't reach the update server. Check your internet connection.");
    case Kind::noDownloadURL:
        return QStringLiteral("The update has no valid download link.");
    case Kind::sizeMismatch:
    case Kind::checksumMismatch:
        return QStringLiteral("The download was damaged. Tavrin deleted it and will try again later.");
    case Kind::unzipFailed:
    case Kind::bundleMissing:
        return QStringLiteral("The update couldn't be unpacked. Try again later.");
    case Kind::developerBuild:
        return QStringLiteral("This is a developer build. Download updates from ") + UpdateSite::domain()
               + QStringLiteral(".");
    case Kind::diskWrite:
        // Whether the disk was full is read back from the prefix that diskWrite() put before the
        // detail.
        if (isNoSpace())
            return QStringLiteral("Tavrin couldn't save the update: there's not enough space on the disk. Free some "
                                  "space and try again.");
        return QStringLiteral("Tavrin couldn't save the update to the disk. Try again later.");
    }
    return {};
}

QString UpdateError::caseName(Kind kind)
{
    // Indexed by the enum's number, so the order must match Kind exactly: unzipFailed is 10 and
    // picks the eleventh name. A new kind needs its name at the same position.
    static const char *const names[] = {"download",         "wrongBundleID",    "versionMismatch", "notNewer",
                                        "signatureInvalid", "installFailed",    "feedUnavailable", "noDownloadURL",
                                        "sizeMismatch",     "checksumMismatch", "unzipFailed",     "bundleMissing",
                                        "notNotarized",     "developerBuild",   "diskWrite"};
    return QString::fromLatin1(names[int(kind)]);
}

QString UpdateError::description() const
{
    // Relies on the enum's order: the kinds up to installFailed carry a detail. A kind inserted
    // before it would print one too, while one added after it prints its bare name.
    if (int(kind) <= int(Kind::installFailed) || kind == Kind::diskWrite)
        return caseName(kind) + QStringLiteral("(\"") + detail + QStringLiteral("\")");
    return caseName(kind);
}

UpdateError UpdateError::diskWrite(bool noSpace, const QString &detail)
{
    // Without noSpace the detail must not begin with the prefix itself, or isNoSpace() would
    // report a full disk.
    return {Kind::diskWrite, noSpace ? QString(noSpacePrefix) + detail : detail};
}

bool UpdateError::isVerificationFailure() const
{
    switch (kind) {
    case Kind::wrongBundleID:
    case Kind::versionMismatch:
    case Kind::notNewer:
    case Kind::signatureInvalid:
    case Kind::notNotarized:
    case Kind::sizeMismatch:
    case Kind::checksumMismatch:
    case Kind::unzipFailed:
    case Kind::bundleMissing:
        return true;
    // Covers failed transfers, feeds, links, installs and disk writes, and developer builds. A new
    // kind lands here until it is listed above.
    default:
        return false;
    }
}
