#pragma once

#include "WelcomeModel.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// The texts of the welcome screen's cards, and the two rules behind them: a
// library on a drive that is not connected, and the sentence for a failed load.
namespace WelcomeCopy {

struct Card {
    enum class Tone { notice, warning, error, busy };
    Tone tone = Tone::notice;
    QString systemImage;
    QString title;
    QString text;
    std::optional<QString> actionTitle;
    std::optional<QString> details;
    bool operator==(const Card &) const = default;

    // {tone, systemImage, title, text, actionTitle, details}; absent texts are "".
    [[nodiscard]] QVariantMap toVariantMap() const;
};

[[nodiscard]] QString toneName(Card::Tone tone);

// Where removable drives are mounted here: "/Volumes", "/media/<user>", "/run/media/<user>".
[[nodiscard]] QStringList defaultVolumeRoots();

// `volumeRoots` and `home` are the test's to choose.
[[nodiscard]] Card card(const WelcomeModel::Blocker &blocker, const QStringList &volumeRoots, const QString &home);
[[nodiscard]] Card card(const WelcomeModel::Failure &failure);
// The notice while rekordbox is open.
[[nodiscard]] Card rekordboxOpenCard();
[[nodiscard]] QString loadFailureText(const QString &details);
// The volume of a path under a drive root whose drive is not mounted.
[[nodiscard]] std::optional<QString> disconnectedVolumeName(const QString &path, const QStringList &volumeRoots,
                                                            const QString &home);

} // namespace WelcomeCopy
