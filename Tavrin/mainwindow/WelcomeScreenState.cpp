/*
 * Decides what the welcome screen shows for a WelcomeModel and flattens the result into named
 * values. make goes from the blocker, failure and running flags to the card, its action and the
 * Load button, and takes the card's texts from WelcomeCopy. Separately, density sorts a window
 * size into one of three classes, and metrics turns that class into lengths and layout choices.
 */
#include "WelcomeScreenState.h"

using BK = WelcomeModel::Blocker::Kind;

WelcomeScreenState WelcomeScreenState::make(const WelcomeModel &model, const QStringList &volumeRoots,
                                            const QString &home)
{
    WelcomeScreenState s;
    s.libraryPath = model.libraryPath;
    s.isLoading = model.isLoading;
    // Loading is tested before the blocker, so a model with both shows "searching" while its card
    // still explains the blocker.
    if (model.isLoading)
        s.illustration = QStringLiteral("searching");
    else if (!model.blocker)
        s.illustration = QStringLiteral("ready");
    else if (model.blocker->kind == BK::settingUp)
        s.illustration = QStringLiteral("searching");
    else
        s.illustration = QStringLiteral("blocked");

    if (model.blocker) {
        const BK kind = model.blocker->kind;
        s.blockerKind = kind;
        s.card = WelcomeCopy::card(*model.blocker, volumeRoots, home);
        // cardIsDefault is set just for blockers and loadIsDefault just without one, so the two
        // never claim the default together.
        s.cardIsDefault = true;
        switch (kind) {
        case BK::setupNeeded:
        case BK::setupFailed:
            s.cardAction = QStringLiteral("setUpBridge");
            break;
        case BK::bridgeFolderMissing:
            s.cardAction = QStringLiteral("chooseBridgeFolder");
            break;
        case BK::libraryNotFound:
            s.cardAction = QStringLiteral("chooseDatabase");
            break;
        // Neither kind has something to press: one needs a reinstall, the other is already
        // running. Their cards carry no action title either.
        case BK::installIncomplete:
        case BK::settingUp:
            break;
        }
        // The log matters while set-up runs and after it failed. Before a first run, as
        // setupNeeded, it stays hidden.
        s.blockerShowsLog = kind == BK::setupFailed || kind == BK::settingUp;
        s.logOpensByItself = s.blockerShowsLog;
    } else {
        s.showsChips = true;
        s.showsClosedChip = !model.rekordboxRunning;
        // A failure takes precedence over the notice that rekordbox is open. With neither, card
        // stays empty and only the chips show.
        if (model.failure) {
            s.card = WelcomeCopy::card(*model.failure);
            // The working copy failures get no action, in line with their cards, which have no
            // action title.
            if (model.failure->kind == WelcomeModel::Failure::Kind::loadFailed)
                s.cardAction = QStringLiteral("sendFeedback");
        } else if (model.rekordboxRunning) {
            s.card = WelcomeCopy::rekordboxOpenCard();
        }
    }
    // A card shows its button only with both a title and an action.
    if (s.card && !s.card->actionTitle)
        s.cardAction.clear();

    if (model.isLoading) {
        s.loadLabel = QStringLiteral("Loading Library\u2026");
        s.footer = QStringLiteral("Reading a copy of your library. rekordbox stays unchanged.");
    } else {
        s.loadLabel = QStringLiteral("Load Library");
        if (model.blocker)
            s.footer = QStringLiteral("Fix the issue above to continue.");
        else if (model.isApplying)
            s.footer = QStringLiteral("Wait until the current apply is done.");
        else
            s.footer = QStringLiteral("Read only. rekordbox stays unchanged.");
    }
    // The button stays enabled during a load, although WelcomeViewModel::load returns early then.
    // Otherwise a blocker or a running apply disables it.
    s.loadEnabled = model.isLoading || (!model.blocker && !model.isApplying);
    s.loadIsDefault = !model.blocker;
    return s;
}

QVariantMap WelcomeScreenState::toVariantMap() const
{
    // Indexed by the number of the enum value, so the order must follow
    // WelcomeModel::Blocker::Kind: libraryNotFound is 4 and picks the fifth name. A kind added or
    // moved there needs the same change here, or the lookup gives a wrong name or reads past the
    // end.
    static const char *const blockerNames[] = {"setupNeeded",         "setupFailed",     "installIncomplete",
                                               "bridgeFolderMissing", "libraryNotFound", "settingUp"};
    // hasCard tells a missing card apart, since "card" is then just an empty map.
    return {
        {QStringLiteral("blocker"), blockerKind ? QString::fromLatin1(blockerNames[int(*blockerKind)]) : QString()},
        {QStringLiteral("hasCard"), card.has_value()},
        {QStringLiteral("card"), card ? card->toVariantMap() : QVariantMap()},
        {QStringLiteral("cardAction"), cardAction},
        {QStringLiteral("cardIsDefault"), cardIsDefault},
        {QStringLiteral("blockerShowsLog"), blockerShowsLog},
        {QStringLiteral("logOpensByItself"), logOpensByItself},
        {QStringLiteral("illustration"), illustration},
        {QStringLiteral("showsChips"), showsChips},
        {QStringLiteral("showsClosedChip"), showsClosedChip},
        {QStringLiteral("libraryPath"), libraryPath},
        {QStringLiteral("isLoading"), isLoading},
        {QStringLiteral("loadLabel"), loadLabel},
        {QStringLiteral("footer"), footer},
        {QStringLiteral("loadEnabled"), loadEnabled},
        {QStringLiteral("loadIsDefault"), loadIsDefault},
    };
}

WelcomeScreenState::Density WelcomeScreenState::density(double width, double height)
{
    // One short side is enough for compact, so 1200 by 650 is compact. Large needs both sides:
    // 1200 by 800 is regular.
    if (width < 700 || height < 660)
        return Density::compact;
    if (width >= 960 && height >= 980)
        return Density::large;
    return Density::regular;
}

QString WelcomeScreenState::densityName(Density density)
{
    switch (density) {
    case Density::compact:
        return QStringLiteral("compact");
    case Density::regular:
        return QStringLiteral("regular");
    case Density::large:
        return QStringLiteral("large");
    }
    return {};
}

QVariantMap WelcomeScreenState::metrics(Density d, bool largeTextSize)
{
    const bool compact = d == Density::compact;
    const bool large = d == Density::large;
    // Where just two values are given, regular shares one with a neighbour: verticalPadding is 28
    // for regular and large, buttonMinWidth is 220 for compact and regular.
    return {
        {QStringLiteral("density"), densityName(d)},
        {QStringLiteral("sectionSpacing"), compact ? 20
                                           : large ? 36
                                                   : 28},
        {QStringLiteral("maxWidth"), compact ? 560
                                     : large ? 720
                                             : 600},
        {QStringLiteral("verticalPadding"), compact ? 16 : 28},
        {QStringLiteral("illustrationScale"), compact ? 1.0
                                              : large ? 1.75
                                                      : 1.3},
        {QStringLiteral("headlineSize"), compact ? 28
                                         : large ? 44
                                                 : 34},
        {QStringLiteral("heroSpacing"), compact ? 10 : 14},
        {QStringLiteral("illustrationPadding"), compact ? 6 : 12},
        {QStringLiteral("subtitleLarge"), large},
        {QStringLiteral("stepsTopPadding"), compact ? 0 : 8},
        {QStringLiteral("stepsVerticalPadding"), compact ? 14 : 18},
        {QStringLiteral("buttonLarge"), large},
        {QStringLiteral("buttonMinWidth"), large ? 260 : 220},
        {QStringLiteral("buttonVerticalPadding"), large ? 7 : 4},
        {QStringLiteral("stepsInRow"), !compact && !largeTextSize},
        {QStringLiteral("stepsLarge"), large},
    };
}
