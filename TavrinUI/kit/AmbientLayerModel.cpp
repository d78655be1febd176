/*
 * Turns colour changes into a growing stack of rows and trims it by timer. setColor() compares
 * colours after conversion by toAmbient() and passes real changes to update(), which appends a row
 * and schedules pruneLayers(). Until the first turn of the event loop m_shown is false and colours
 * are only stored, so setting several during construction gives one layer. Tints are not stored
 * but computed in data() from the layer's colour and m_dark.
 */
#include "AmbientLayerModel.h"

AmbientLayerModel::AmbientLayerModel(QObject *parent) : QAbstractListModel(parent)
{
    // The first colour, given or not, makes the first layer once the view is built.
    QTimer::singleShot(0, this, [this] {
        // With no colour set this still adds a layer, one without a colour, so the stack is never
        // empty afterwards.
        if (!m_shown) {
            m_shown = true;
            update(toAmbient(m_color));
        }
    });
}

std::optional<AmbientColor> AmbientLayerModel::toAmbient(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QColor color = value.value<QColor>();
    if (!color.isValid())
        return std::nullopt;
    // Brings colours given in another model, such as HSV, to RGB before the components are read.
    const QColor rgb = color.toRgb();
    return AmbientColor{rgb.redF(), rgb.greenF(), rgb.blueF()};
}

QColor AmbientLayerModel::toColor(const AmbientColor &c)
{
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), 1.0f);
}

void AmbientLayerModel::setColor(const QVariant &color)
{
    const auto previous = toAmbient(m_color);
    m_color = color;
    const auto next = toAmbient(color);
    // Compares the converted values, so "red" followed by "#ff0000" is no change, nor is one
    // invalid value after another.
    if (previous == next)
        return;
    emit colorChanged();
    if (m_shown)
        update(next);
}

void AmbientLayerModel::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    emit darkChanged();
    // Only the tints depend on m_dark; layer ids and HasColorRole stay, so the views keep their
    // delegates.
    if (!m_layers.isEmpty())
        emit dataChanged(index(0), index(int(m_layers.size()) - 1), {TopRole, MiddleRole, BottomRole});
}

void AmbientLayerModel::setPruneDelay(int ms)
{
    if (m_pruneDelay == ms)
        return;
    m_pruneDelay = ms;
    emit pruneDelayChanged();
}

void AmbientLayerModel::update(const std::optional<AmbientColor> &next)
{
    // Only the newest layer counts: going from A to B and back to A adds a third layer even while
    // the first A is still there.
    if (!m_layers.isEmpty() && m_layers.last().color == next)
        return;
    const int row = int(m_layers.size());
    beginInsertRows({}, row, row);
    m_layers.append({QUuid::createUuid(), next});
    endInsertRows();
    emit countChanged();
    // Each layer starts its own timer with the delay of that moment; a later setPruneDelay() does
    // not alter running ones.
    QTimer::singleShot(m_pruneDelay, this, &AmbientLayerModel::pruneLayers);
}

void AmbientLayerModel::pruneLayers()
{
    // Normal when an earlier timer or a direct call has already trimmed the stack.
    if (m_layers.size() <= 1)
        return;
    const int last = int(m_layers.size()) - 1;
    // Removes from the bottom, so the newest layer moves to row 0. With three layers last is 2:
    // rows 0 to 1 go, which is two entries.
    beginRemoveRows({}, 0, last - 1);
    m_layers.remove(0, last);
    endRemoveRows();
    emit countChanged();
}

int AmbientLayerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_layers.size());
}

QVariant AmbientLayerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_layers.size())
        return {};
    const Layer &layer = m_layers.at(index.row());
    switch (role) {
    case LayerIdRole:
        return layer.id.toString(QUuid::WithoutBraces);
    case HasColorRole:
        return layer.color.has_value();
    case TopRole:
    case MiddleRole:
    case BottomRole: {
        if (!layer.color)
            return QColor();
        const auto [top, middle, bottom] = m_dark ? layer.color->gradientStops() : layer.color->lightGradientStops();
        return toColor(role == TopRole ? top : role == MiddleRole ? middle : bottom);
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> AmbientLayerModel::roleNames() const
{
    return {{LayerIdRole, "layerId"},
            {HasColorRole, "hasColor"},
            {TopRole, "topTint"},
            {MiddleRole, "middleTint"},
            {BottomRole, "bottomTint"}};
}
