#pragma once

#include "AmbientColor.h"

#include <QAbstractListModel>
#include <QColor>
#include <QTimer>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The layers of the ambient background: each colour change adds one layer on
// top (the view fades it in); pruneDelay later every layer but the newest is
// dropped. The tints follow `dark` at once, without a new layer.
class AmbientLayerModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // A colour, or undefined / an invalid colour for none.
    Q_PROPERTY(QVariant color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(int pruneDelay READ pruneDelay WRITE setPruneDelay NOTIFY pruneDelayChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { LayerIdRole = Qt::UserRole + 1, HasColorRole, TopRole, MiddleRole, BottomRole };
    static constexpr int fadeDuration = 900;
    static constexpr int defaultPruneDelay = 1050;

    explicit AmbientLayerModel(QObject *parent = nullptr);

    QVariant color() const { return m_color; }
    void setColor(const QVariant &color);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    int pruneDelay() const { return m_pruneDelay; }
    void setPruneDelay(int ms);
    int count() const { return int(m_layers.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Leaves only the newest layer.
    Q_INVOKABLE void pruneLayers();

    static std::optional<AmbientColor> toAmbient(const QVariant &value);
    static QColor toColor(const AmbientColor &c);

signals:
    void colorChanged();
    void darkChanged();
    void pruneDelayChanged();
    void countChanged();

private:
    struct Layer {
        QUuid id;
        std::optional<AmbientColor> color;
    };
    void update(const std::optional<AmbientColor> &next);

    QVariant m_color;
    bool m_dark = true;
    bool m_shown = false;
    int m_pruneDelay = defaultPruneDelay;
    QList<Layer> m_layers;
};
