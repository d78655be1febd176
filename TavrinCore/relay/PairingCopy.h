/*
 * Declares the wording for pairing a companion device. Constant sentences sit in a macro table
 * whose rows become functions without arguments, while texts that vary are built by functions
 * taking the device word or a PairingDiscoveryState. Those functions return small value structs,
 * each pairing an image name with its text, so a caller can compare an old and a new result with
 * == to see whether anything changed. The header keeps no state and needs no order of calls.
 */
#pragma once

#include "CopyTable.h"
#include "PairingStates.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// Every text of pairing a companion device, shared with the companion app.
// Texts with a device word insert it unchanged, spaces kept around it.
namespace PairingCopy {

// A plain aggregate: brace initialisation follows the field order, and {image, text} leaves
// opensSettings false. The defaulted comparison covers each field, so two items that differ only
// in opensSettings are unequal, and a field added later joins the comparison by itself.
struct HelpItem {
    QString systemImage;
    QString text;
    bool opensSettings = false;
    bool operator==(const HelpItem &) const = default;
};

// Unlike HelpItem it has a title ahead of the text. Image, title and text are all QString, so
// swapping two of them in an initialiser still compiles.
struct Problem {
    QString systemImage;
    QString title;
    QString text;
    bool opensSettings = false;
    bool operator==(const Problem &) const = default;
};

// Carries no opensSettings flag, so a topic cannot ask for a settings button.
struct Topic {
    QString systemImage;
    QString title;
    QString text;
    bool operator==(const Topic &) const = default;
};

// The pairing constant texts, one row each: PairingCopy::connectTitle().
#define TAVRIN_PAIRING_TEXTS(X)                                                                                        \
    X(connectTitle, "Connect to Your Computer")                                                                        \
    X(privacyPolicy, "Privacy Policy")                                                                                 \
    X(helpAndSupport, "Help & Support")                                                                                \
    X(exploreDemo, "No computer nearby? Explore the Demo")                                                             \
    X(exitDemo, "Exit Demo")                                                                                           \
    X(demoNotice, "You're exploring sample tracks. Changes stay on this device and disappear when you exit. "          \
                  "Pair your computer to tag your own rekordbox library.")                                             \
    X(searchingTitle, "Looking for your computer\u2026")                                                               \
    X(searchingHint, "Keep Tavrin open on your computer.")                                                             \
    X(stillLookingTitle, "Still looking\u2026")                                                                        \
    X(nearbyHeader, "Nearby")                                                                                          \
    X(tapToPair, "Tap to pair")                                                                                        \
    X(notShowingUp, "Not showing up?")                                                                                 \
    X(checkOnMacHint, "See what to check on your computer.")                                                           \
    X(openSettings, "Open Settings")                                                                                   \
    X(scanQRCode, "Scan QR Code")                                                                                      \
    X(connectManually, "Connect Manually\u2026")                                                                       \
    X(howDoesItWork, "How does it work?")                                                                              \
    X(howItWorksTitle, "How It Works")
// The table hands each row's name and text to the macro given as X. Names must be unique within
// the table, and string literals split over several lines of a row join into one text.
TAVRIN_PAIRING_TEXTS(TAVRIN_COPY_DECLARE)
[[nodiscard]] QUrl privacyURL();
[[nodiscard]] QUrl supportURL();
[[nodiscard]] QStringList steps();

[[nodiscard]] QString pairPrompt(const QString &device);
[[nodiscard]] QList<HelpItem> helpItems(const QString &device);
// The result is optional, so test it before reading: a state may have no problem to show.
[[nodiscard]] std::optional<Problem> problem(PairingDiscoveryState state);
[[nodiscard]] QList<Topic> topics(const QString &device);

} // namespace PairingCopy
