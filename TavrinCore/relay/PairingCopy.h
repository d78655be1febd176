#pragma once

#include "PairingStates.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// Every text of pairing a companion device, shared with the companion app.
// Texts with a device word insert it unchanged, spaces kept around it.
namespace PairingCopy {

struct HelpItem {
    QString systemImage;
    QString text;
    bool opensSettings = false;
    bool operator==(const HelpItem &) const = default;
};

struct Problem {
    QString systemImage;
    QString title;
    QString text;
    bool opensSettings = false;
    bool operator==(const Problem &) const = default;
};

struct Topic {
    QString systemImage;
    QString title;
    QString text;
    bool operator==(const Topic &) const = default;
};

[[nodiscard]] QString connectTitle();
[[nodiscard]] QString privacyPolicy();
[[nodiscard]] QString helpAndSupport();
[[nodiscard]] QUrl privacyURL();
[[nodiscard]] QUrl supportURL();
[[nodiscard]] QString exploreDemo();
[[nodiscard]] QString exitDemo();
[[nodiscard]] QString demoNotice();
[[nodiscard]] QStringList steps();
[[nodiscard]] QString searchingTitle();
[[nodiscard]] QString searchingHint();
[[nodiscard]] QString stillLookingTitle();
[[nodiscard]] QString nearbyHeader();
[[nodiscard]] QString tapToPair();
[[nodiscard]] QString notShowingUp();
[[nodiscard]] QString checkOnMacHint();
[[nodiscard]] QString openSettings();
[[nodiscard]] QString scanQRCode();
[[nodiscard]] QString connectManually();
[[nodiscard]] QString howDoesItWork();
[[nodiscard]] QString howItWorksTitle();

[[nodiscard]] QString pairPrompt(const QString &device);
[[nodiscard]] QList<HelpItem> helpItems(const QString &device);
[[nodiscard]] std::optional<Problem> problem(PairingDiscoveryState state);
[[nodiscard]] QList<Topic> topics(const QString &device);

} // namespace PairingCopy
