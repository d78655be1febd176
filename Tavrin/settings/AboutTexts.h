#pragma once

#include <QString>
#include <optional>

// The about box's and the legal notices' texts.
namespace AboutTexts {

// "Version 2.3.0 (410)"; "?" for a missing version; no parentheses without a build.
[[nodiscard]] QString versionLine(const std::optional<QString> &version, const std::optional<QString> &build);
// The line of this build.
[[nodiscard]] QString versionLine();
[[nodiscard]] QString copyrightLine();
// The acknowledgements resource, read once per process; a fallback sentence when missing.
[[nodiscard]] QString noticeText();
[[nodiscard]] QString noticeText(const QString &resourcePath);
// The legal notices, two line feeds, and the acknowledgements.
[[nodiscard]] QString legalNoticesDocument();

} // namespace AboutTexts
