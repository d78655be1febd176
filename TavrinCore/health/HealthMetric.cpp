/*
 * Derives a metric's text id and its hash from the payload variant. The id leaves out a tag
 * category's name, while the hash takes it in because operator== compares it too.
 */
#include "HealthMetric.h"

#include <QHashFunctions>

QString HealthMetric::id() const
{
    switch (kind()) {
    case Kind::missing:
        return QStringLiteral("missing:") + rawValue(as<Missing>()->field);
    case Kind::missingTag:
        return QStringLiteral("missingTag:") + as<MissingTag>()->categoryID;
    case Kind::noTagsDefined:
        return QStringLiteral("noTagsDefined");
    case Kind::untagged:
        return QStringLiteral("untagged");
    case Kind::artistInTitle:
        return QStringLiteral("artistInTitle");
    case Kind::duplicates:
        return QStringLiteral("duplicates");
    case Kind::genreVariants:
        return QStringLiteral("genreVariants");
    }
    return {};
}

size_t qHash(const HealthMetric &metric, size_t seed) noexcept
{
    // The case index goes in first, so cases without data, such as duplicates and untagged, still
    // feed different input to the hash.
    seed = qHashMulti(seed, metric.payload.index());
    if (const auto *missing = metric.as<HealthMetric::Missing>())
        return qHash(missing->field, seed);
    if (const auto *tag = metric.as<HealthMetric::MissingTag>())
        return qHashMulti(seed, tag->categoryID, tag->name);
    return seed;
}
