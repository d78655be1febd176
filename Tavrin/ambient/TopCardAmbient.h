#pragma once

#include "AmbientColor.h"
#include "LatestResult.h"
#include "Track.h"

#include <QFuture>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class AmbientPaletteCache;

// The window's tint: the dominant artwork colour of the card on top of the
// deck, through the shared palette cache, with the next three cards' colours
// computed ahead. A refresh run superseded by a newer one sets nothing and
// prefetches nothing.
class TopCardAmbient : public QObject
{
    Q_OBJECT
public:
    using Result = std::optional<AmbientColor>;
    struct Hooks {
        std::function<QStringList()> deckIDs;
        std::function<std::optional<Track>(const QString &)> effectiveTrack;
        std::function<int()> artworkVersion;
        std::function<QFuture<Result>(const Track &)> computeColor; // runs off the main thread
    };
    static constexpr int prefetchCount = 3;

    TopCardAmbient(Hooks hooks, AmbientPaletteCache &cache, QObject *parent = nullptr);

    [[nodiscard]] const Result &color() const { return m_color; }
    // "<id>|<artworkPath>" and "<id>|<artworkPath>|<artworkVersion>".
    [[nodiscard]] static QString cacheKey(const Track &track);
    [[nodiscard]] static QString refreshKey(const Track &track, int artworkVersion);
    // Empty while the deck is empty or its first card is not in the working copy.
    [[nodiscard]] QString refreshKey() const;

    void refresh();

signals:
    void colorChanged();

private:
    void setColor(const Result &color);
    void prefetch();

    Hooks m_hooks;
    AmbientPaletteCache &m_cache;
    Result m_color;
    LatestResult<Result> m_run;
};
