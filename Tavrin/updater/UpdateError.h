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
        // Writing the update to the disk failed; the detail starts with
        // noSpacePrefix when the disk (or the user's quota) is full.
        diskWrite,
    };
    static constexpr QLatin1StringView noSpacePrefix{"no space: "};

    Kind kind = Kind::download;
    QString detail; // only for the first six kinds and diskWrite

    bool operator==(const UpdateError &) const = default;

    [[nodiscard]] QString userMessage() const;
    // download("http"), feedUnavailable: for log lines.
    [[nodiscard]] QString description() const;
    [[nodiscard]] static QString caseName(Kind kind);
    // A failed write: `noSpace` for ENOSPC or EDQUOT, the system's text in the detail.
    [[nodiscard]] static UpdateError diskWrite(bool noSpace, const QString &detail);
    [[nodiscard]] bool isNoSpace() const { return kind == Kind::diskWrite && detail.startsWith(noSpacePrefix); }
    // The archive itself was refused (its size, digest, contents, identity or
    // signature), not the transfer or the disk.
    [[nodiscard]] bool isVerificationFailure() const;
};

// The product's web site, named in several user texts.
namespace UpdateSite {
[[nodiscard]] QString domain();
[[nodiscard]] QUrl downloadPage();
} // namespace UpdateSite
