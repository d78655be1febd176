/*
 * Turns the host's option lists and the fixed menu choices into rows the view can show and hand
 * back. setOptions() rebuilds the lists that depend on data once per change and stores them for
 * the getters, while the static methods build their result on each call. Every criterion passes
 * through json(), so the view gets them all in one shape.
 */
#include "FilterMenuContent.h"

#include "FilterCriterion.h"
#include "FilterMenuItems.h"

#include <QDateTime>

namespace {

QVariantMap json(const FilterCriterion &criterion)
{
    return criterion.toJson().toVariantMap();
}

QVariantMap entry(const QString &label, const FilterCriterion &criterion)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("criterion"), json(criterion)}};
}

// For criteria that name themselves; rows with a label from the host's data use the overload
// above.
QVariantMap entry(const FilterCriterion &criterion)
{
    return entry(criterion.label(), criterion);
}

} // namespace

FilterMenuContent::FilterMenuContent(QObject *parent) : QObject(parent) {}

void FilterMenuContent::setOptions(const QVariantMap &options)
{
    // Equal options cause no rebuild and no signal, so the view's lists are left alone.
    if (options == m_options)
        return;
    m_options = options;
    // The loops below only append, so rows of the previous options would stay without this.
    m_categories.clear();
    m_noTagIn.clear();
    m_genres.clear();
    m_keys.clear();
    m_energies.clear();
    // A missing key reads as an empty list or text: options without "genres" simply give no genre
    // rows.
    for (const QVariant &c : options.value(QStringLiteral("categories")).toList()) {
        const QVariantMap category = c.toMap();
        const QString id = category.value(QStringLiteral("id")).toString();
        const QString name = category.value(QStringLiteral("name")).toString();
        QVariantList tags;
        for (const QVariant &t : category.value(QStringLiteral("tags")).toList()) {
            const QVariantMap tag = t.toMap();
            const QString tagName = tag.value(QStringLiteral("name")).toString();
            tags.append(entry(tagName, FilterCriterion::myTag(tag.value(QStringLiteral("id")).toString(), tagName)));
        }
        m_categories.append(QVariantMap{{QStringLiteral("label"), name}, {QStringLiteral("tags"), tags}});
        // Appended in the same pass as the category, so both lists share their order and length,
        // even for a category without tags.
        m_noTagIn.append(entry(name, FilterCriterion::missingTagIn(id, name)));
    }
    for (const QString &genre : options.value(QStringLiteral("genres")).toStringList())
        m_genres.append(entry(genre, FilterCriterion::genreContains(genre)));
    for (const QString &key : options.value(QStringLiteral("keys")).toStringList())
        m_keys.append(entry(key, FilterCriterion::key(key)));
    for (const QVariant &e : options.value(QStringLiteral("energies")).toList())
        m_energies.append(entry(FilterCriterion::energy(e.toInt())));
    // Comes last because all the lists announce themselves through this one signal and must be
    // complete when they are read again.
    emit optionsChanged();
}

QVariantList FilterMenuContent::bpmRanges()
{
    QVariantList out;
    for (const auto &[min, max] : FilterMenuItems::bpmRanges)
        out.append(entry(FilterCriterion::bpmRange(min, max)));
    return out;
}

QVariantList FilterMenuContent::ratings()
{
    QVariantList out;
    // Gives six rows, 0 to 5; the first carries the same criterion as noRatingCriterion().
    for (int n = 0; n <= 5; ++n)
        out.append(entry(FilterCriterion::rating(n)));
    return out;
}

QVariantList FilterMenuContent::colors()
{
    QVariantList out;
    for (const QString &id : FilterMenuItems::colorIDs())
        out.append(entry(FilterCriterion::color(id)));
    return out;
}

QVariantList FilterMenuContent::missing()
{
    QVariantList out;
    for (const MissingField field : FilterMenuItems::missingFields())
        out.append(entry(missingLabel(field), FilterMenuItems::criterion(field)));
    return out;
}

QVariantList FilterMenuContent::missingExtras()
{
    return {entry(FilterCriterion::artistInTitle()), entry(FilterCriterion::duplicates())};
}

QVariantMap FilterMenuContent::untaggedCriterion()
{
    return json(FilterCriterion::untagged());
}

QVariantMap FilterMenuContent::noRatingCriterion()
{
    return json(FilterCriterion::rating(0));
}

QVariantMap FilterMenuContent::noColorCriterion()
{
    // No value, rather than some color's ID, stands for a track without a color.
    return json(FilterCriterion::color(std::nullopt));
}

QVariantMap FilterMenuContent::addedLast30DaysCriterion()
{
    // Reads the clock on each call. As a constant property, the view could go on using the cutoff
    // of its first read after the day has changed.
    return json(FilterCriterion::addedAfter(FilterMenuItems::addedLast30DaysCutoff(QDateTime::currentDateTime())));
}
