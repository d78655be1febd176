#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Text fitting the views cannot do themselves: Text elides only the last of
// several lines, while some rows cut a long detail in its middle.
class KitText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // `text` as it wraps into `width` in at most `maxLines` lines, cut in the
    // middle with "…" when it needs more.
    Q_INVOKABLE static QString elideMiddle(const QString &text, const QFont &font, double width, int maxLines);
    static int lineCount(const QString &text, const QFont &font, double width);
};
