#pragma once

#include "CopyProperties.h"
#include "TelemetryCopy.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The usage statistics' texts for the views (TelemetryCopy.share, ...).
class TelemetryCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TelemetryCopy)
    QML_SINGLETON
    TAVRIN_TELEMETRY_TEXTS(TAVRIN_COPY_PROPERTY)
public:
    using QObject::QObject;
    // The label of an event by its raw name; the name itself when unknown.
    Q_INVOKABLE QString label(const QString &rawName) const;
    // Empty for 0 days.
    Q_INVOKABLE QString waitingText(int days) const;
    Q_INVOKABLE QString todayLine(const QString &day) const;
};
