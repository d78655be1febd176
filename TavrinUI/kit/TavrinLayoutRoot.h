#pragma once

#include "TavrinLayout.h"

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// The layout class of a container, for views shared with the companion app:
//   TavrinLayoutRoot { id: layoutRoot; size: Qt.size(width, height) }
// `layout` changes only when the class does; `containerSize` follows every size.
class TavrinLayoutRoot : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSizeF size READ containerSize WRITE setSize NOTIFY containerSizeChanged)
    Q_PROPERTY(QSizeF containerSize READ containerSize NOTIFY containerSizeChanged)
    Q_PROPERTY(QString layout READ layout NOTIFY layoutChanged)
    Q_PROPERTY(bool usesDesktopCard READ usesDesktopCard NOTIFY layoutChanged)
    Q_PROPERTY(bool isShort READ isShort NOTIFY layoutChanged)
public:
    using QObject::QObject;

    QSizeF containerSize() const { return m_measured; }
    void setSize(QSizeF size);
    QString layout() const { return TavrinLayouts::rawValue(m_layout); }
    bool usesDesktopCard() const { return TavrinLayouts::usesDesktopCard(m_layout); }
    bool isShort() const { return TavrinLayouts::isShort(m_layout); }

    Q_INVOKABLE static QString resolve(double width, double height, bool isShortScreen);

signals:
    void containerSizeChanged();
    void layoutChanged();

private:
    TavrinLayout m_layout = TavrinLayout::compact;
    QSizeF m_measured{0, 0};
};
