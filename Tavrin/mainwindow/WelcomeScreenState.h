#pragma once

#include "WelcomeCopy.h"
#include "WelcomeModel.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// Everything the welcome screen shows for one model: which card with which
// action, the chips, the illustration's state, and the Load button's label,
// footer, enabled state and whether Return presses it.
struct WelcomeScreenState {
    enum class Density { compact, regular, large };

    std::optional<WelcomeModel::Blocker::Kind> blockerKind;
    std::optional<WelcomeCopy::Card> card; // blocker, failure or rekordbox notice
    QString cardAction; // "setUpBridge", "chooseDatabase", "chooseBridgeFolder", "sendFeedback" or ""
    bool cardIsDefault = false;
    bool blockerShowsLog = false;  // the blocker keeps the set-up log under its card
    bool logOpensByItself = false; // showSetupLog's value when the blocker changes
    QString illustration;          // "searching", "ready" or "blocked"
    bool showsChips = false;
    bool showsClosedChip = false;
    QString libraryPath;
    bool isLoading = false;
    QString loadLabel;
    QString footer;
    bool loadEnabled = true;
    bool loadIsDefault = false;

    [[nodiscard]] static WelcomeScreenState make(const WelcomeModel &model, const QStringList &volumeRoots,
                                                 const QString &home);
    [[nodiscard]] QVariantMap toVariantMap() const;

    // W < 700 or H < 660 compact; W >= 960 and H >= 980 large; else regular.
    [[nodiscard]] static Density density(double width, double height);
    [[nodiscard]] static QString densityName(Density density);
    // The density's lengths and choices, by name.
    [[nodiscard]] static QVariantMap metrics(Density density, bool largeTextSize);
};
