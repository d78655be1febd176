/*
 * Builds a bridge failure of one of five kinds and turns it into two strings, a sentence for the
 * user and a short code for diagnostics. The factories fill the struct by position, in the order
 * kind, text, code, command, seconds, so reordering the fields changes what they store. Both
 * switches read a field only under the kinds whose factory sets it.
 */
#include "BridgeError.h"

BridgeError BridgeError::binaryMissing(const QString &path)
{
    return {Kind::binaryMissing, path, 0, {}, 0};
}

BridgeError BridgeError::nonZeroExit(int code, const QString &stderrText)
{
    return {Kind::nonZeroExit, stderrText, code, {}, 0};
}

BridgeError BridgeError::badOutput(const QString &text)
{
    return {Kind::badOutput, text, 0, {}, 0};
}

BridgeError BridgeError::timeout(const QString &command, int seconds)
{
    return {Kind::timeout, {}, 0, command, seconds};
}

BridgeError BridgeError::dbPathNotAbsolute(const QString &path)
{
    return {Kind::dbPathNotAbsolute, path, 0, {}, 0};
}

QString BridgeError::errorDescription() const
{
    switch (kind) {
    case Kind::binaryMissing:
        return QStringLiteral("Can't find or run Tavrin's library helper: ") + text
               + QStringLiteral(". Reinstall Tavrin.");
    case Kind::nonZeroExit:
        if (text.isEmpty())
            return QStringLiteral("Bridge process failed (exit code %1).").arg(code);
        // The number is filled in before the process's text is added, so a "%1" inside that text
        // stays as it was written.
        return QStringLiteral("Bridge process failed (exit code %1):\n").arg(code) + text;
    case Kind::badOutput:
        if (text.isEmpty())
            return QStringLiteral("The bridge returned no output. Try again.");
        return QStringLiteral("Unexpected bridge output:\n") + text;
    case Kind::timeout:
        return QStringLiteral("Bridge command \"") + command
               + QStringLiteral("\" didn't respond within %1 s and was stopped. Large libraries on "
                                "slow or external drives, or a cloud sync holding the database, "
                                "can take longer. Try again.")
                     .arg(seconds);
    case Kind::dbPathNotAbsolute:
        return QStringLiteral("The rekordbox database path must be a full path, not \"") + text
               + QStringLiteral("\". Choose the database in Settings.");
    }
    // Reached only by a value outside the enumeration, as every kind returns above.
    return {};
}

// Of the fields only the exit status and the seconds enter the code, so paths and process output
// stay out: status 3 gives "exit3" whatever the text holds.
QString BridgeError::diagnosticsKind() const
{
    switch (kind) {
    case Kind::binaryMissing:
        return QStringLiteral("binaryMissing");
    case Kind::nonZeroExit:
        return QStringLiteral("exit%1").arg(code);
    case Kind::badOutput:
        return QStringLiteral("badOutput");
    case Kind::timeout:
        return QStringLiteral("timeout%1s").arg(seconds);
    case Kind::dbPathNotAbsolute:
        return QStringLiteral("dbPathNotAbsolute");
    }
    return {};
}
