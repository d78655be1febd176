#include "OpIDCache.h"

#include <QUuid>
#include <cctype>

std::optional<QString> normalizedOpID(const std::optional<QString> &text)
{
    if (!text || text->size() != 36)
        return std::nullopt;
    // Only the hyphenated 8-4-4-4-12 form; QUuid alone would also take braces.
    for (qsizetype i = 0; i < 36; ++i) {
        const QChar c = text->at(i);
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? c != QLatin1Char('-') : !isxdigit(c.unicode() < 128 ? c.toLatin1() : 'x'))
            return std::nullopt;
    }
    const QUuid id = QUuid::fromString(*text);
    if (id.isNull() && *text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id.toString(QUuid::WithoutBraces).toLower();
}

void OpIDCache::purge(Instant now)
{
    QStringList kept;
    kept.reserve(m_order.size());
    for (const QString &k : std::as_const(m_order)) {
        const auto it = m_items.constFind(k);
        if (it != m_items.cend() && now - it->storedAt < lifetime) {
            kept.append(k);
        } else {
            m_items.remove(k);
        }
    }
    m_order = std::move(kept);
}

void OpIDCache::touch(const QString &key)
{
    const qsizetype at = m_order.indexOf(key);
    if (at < 0)
        return;
    m_order.removeAt(at);
    m_order.append(key);
}

std::optional<OpIDCache::Response> OpIDCache::lookup(const QString &key, Instant now)
{
    purge(now);
    const auto it = m_items.constFind(key);
    if (it == m_items.cend())
        return std::nullopt;
    const Response r = it->response;
    touch(key);
    return r;
}

void OpIDCache::store(int status, const QByteArray &body, const QString &key, Instant now)
{
    purge(now);
    if (m_items.contains(key))
        m_order.removeAll(key);
    m_items.insert(key, Item{Response{status, body}, now});
    m_order.append(key);
    while (m_order.size() > capacity)
        m_items.remove(m_order.takeFirst());
}
