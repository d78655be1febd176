#pragma once

#include <QString>

// A failed bridge run. Its description is the sentence the user sees.
struct BridgeError {
    enum class Kind {
        binaryMissing,     // no executable found, or launching it failed
        nonZeroExit,       // no readable report and a status other than 0, or a failed snapshot
        badOutput,         // no readable report and status 0
        timeout,           // stopped by its time-out or by the caller's cancellation
        dbPathNotAbsolute, // refused before launch: the database path is not absolute
    };

    Kind kind = Kind::badOutput;
    QString text;    // binaryMissing: path; nonZeroExit: stderr text; badOutput: output text;
                     // dbPathNotAbsolute: the path as given
    int code = 0;    // nonZeroExit: exit status
    QString command; // timeout: the bridge command's name
    int seconds = 0; // timeout: its time-out

    [[nodiscard]] static BridgeError binaryMissing(const QString &path);
    [[nodiscard]] static BridgeError nonZeroExit(int code, const QString &stderrText);
    [[nodiscard]] static BridgeError badOutput(const QString &text);
    [[nodiscard]] static BridgeError timeout(const QString &command, int seconds);
    [[nodiscard]] static BridgeError dbPathNotAbsolute(const QString &path);

    // The user's sentence.
    [[nodiscard]] QString errorDescription() const;
    // A short code for diagnostics events ("binaryMissing", "exit1", "badOutput", "timeout20s").
    [[nodiscard]] QString diagnosticsKind() const;

    bool operator==(const BridgeError &) const = default;
};
