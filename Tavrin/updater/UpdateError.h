#pragma once

#include <QString>
#include <QUrl>

// Every failure of the self-updater; the detail reaches the log only.
struct UpdateError {
    enum class Kind {
        download,
        wrongBundleID,
        versionMismatch,
        notNewer,
        signatureInvalid,
        installFailed,
        feedUnavailable,
        noDownloadURL,
        sizeMismatch,
        checksumMismatch,
        unzipFailed,
        bundleMissing,
        notNotarized,
        developerBuild,
    };

    Kind kind = Kind::download;
    QString detail;  // only for the first six kinds

    bool operator==(const UpdateError &) const = default;

    [[nodiscard]] QString userMessage() const;
    // download("http"), feedUnavailable: for log lines.
    [[nodiscard]] QString description() const;
    [[nodiscard]] static QString caseName(Kind kind);
};

// The product's web site, named in several user texts.
namespace UpdateSite {
[[nodiscard]] QString domain();
[[nodiscard]] QUrl downloadPage();
} // namespace UpdateSite
