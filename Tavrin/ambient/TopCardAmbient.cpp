/*
 * Keeps one colour in step with the first track of the deck. A refresh asks the shared palette
 * cache, stores the answer, emits a change and then asks for the tracks behind it. Cache keys
 * leave out the artwork version, which the refresh key adds.
 */
#include "TopCardAmbient.h"

#include "AmbientPaletteCache.h"

TopCardAmbient::TopCardAmbient(Hooks hooks, AmbientPaletteCache &cache, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_cache(cache)
{}

QString TopCardAmbient::cacheKey(const Track &track)
{
    return track.id + QLatin1Char('|') + track.artworkPath.value_or(QString());
}

QString TopCardAmbient::refreshKey(const Track &track, int artworkVersion)
{
    return cacheKey(track) + QLatin1Char('|') + QString::number(artworkVersion);
}

QString TopCardAmbient::refreshKey() const
{
    const QStringList deck = m_hooks.deckIDs();
    if (deck.isEmpty())
        return {};
    const std::optional<Track> top = m_hooks.effectiveTrack(deck.first());
    return top ? refreshKey(*top, m_hooks.artworkVersion()) : QString();
}

void TopCardAmbient::refresh()
{
    const QStringList deck = m_hooks.deckIDs();
    const std::optional<Track> top = deck.isEmpty() ? std::nullopt : m_hooks.effectiveTrack(deck.first());
    if (!top) {
        // Cancelled first, so that an answer still on its way can't bring a colour back after this
        // reset.
        m_run.cancel();
        setColor(std::nullopt);
        return;
    }
    const Track track = *top;
    // The hook and the track are captured by value, so the job doesn't reach back into this
    // object.
    QFuture<Result> answer =
        m_cache.color(cacheKey(track), [compute = m_hooks.computeColor, track] { return compute(track); });
    // The answer is taken on the main thread; a newer run makes this one moot.
    m_run.follow(answer, [this](const Result &color) {
        setColor(color);
        prefetch();
    });
}

void TopCardAmbient::prefetch()
{
    const QStringList deck = m_hooks.deckIDs();
    // Starts at 1 because refresh has already asked for card 0; a deck of 3 asks for cards 1 and
    // 2.
    for (qsizetype i = 1; i < deck.size() && i <= prefetchCount; ++i) {
        const std::optional<Track> next = m_hooks.effectiveTrack(deck.at(i));
        if (!next)
            continue;
        const Track track = *next;
        (void)m_cache.color(cacheKey(track), [compute = m_hooks.computeColor, track] { return compute(track); });
    }
}

void TopCardAmbient::setColor(const Result &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
}
