/*
 * Holds the storage keys and the record of one download that the updater's sources work with, and
 * finds the install link of a running bundle. A Run is filled when a download starts, updated by
 * the network handlers and read again when the result is judged.
 */
#pragma once

#include "AppUpdater.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

// What the AppUpdater*.cpp files share: the keys it stores under and a download's run.

const QString kAutoDownload = QStringLiteral("tavrin.updateAutoDownload");
const QString kLastCheck = QStringLiteral("tavrin.updateLastCheck");
const QString kCached = QStringLiteral("tavrin.updateCached");
const QString kStaged = QStringLiteral("tavrin.updateStaged");
const QString kHeld = QStringLiteral("tavrin.updateInstallHeld");
const QString kOutcomeName = QStringLiteral("install-outcome");

using Kind = UpdateState::Kind;

// "R/current" for a bundle at R/versions/<name> that R/current points to; else empty.
inline QString destinationFor(const QString &bundlePath)
{
    // Links are resolved first, so a start through R/current also ends at R/versions/<name>. A
    // path that does not exist gives an empty text.
    const QString bundle = QFileInfo(bundlePath).canonicalFilePath();
    if (bundle.isEmpty())
        return {};
    const QFileInfo versions(QFileInfo(bundle).absolutePath());
    if (versions.fileName() != QLatin1String("versions"))
        return {};
    const QString root = versions.absolutePath();
    const QString current = root + QStringLiteral("/current");
    const QFileInfo link(current);
    // The link must lead to this very bundle; otherwise another version is the installed one.
    if (!link.isSymLink() || link.canonicalFilePath() != bundle)
        return {};
    return current;
}

// Held by shared_ptr, so it outlives m_run while a handler or the verification still uses it.
struct AppUpdater::Run {
    ReleaseInfo release;
    QUrl url;
    QString workFolder;
    QString archive;
    std::optional<QString> teamID;
    QString currentVersion;
    bool cancelled = false;
    // Becomes null by itself once the reply is deleted.
    QPointer<QNetworkReply> reply;
    std::unique_ptr<QFile> file;
    qint64 received = 0;
    qint64 limit = 0;
    bool tooLarge = false;
    bool redirectRefused = false;
    std::optional<UpdateError> writeError;
    bool stalled = false;
};
