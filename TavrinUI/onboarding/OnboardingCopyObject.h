#pragma once

#include "CopyProperties.h"
#include "OnboardingCopy.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The setup assistant's texts for the views (OnboardingCopy.welcomeLead, ...);
// texts made from a report take it as a HealthReport value or null.
class OnboardingCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(OnboardingCopy)
    QML_SINGLETON
    TAVRIN_ONBOARDING_TEXTS(TAVRIN_COPY_PROPERTY)
    // Each {systemImage, title, text}.
    Q_PROPERTY(QVariantList welcomeCards READ welcomeCards CONSTANT)
public:
    using QObject::QObject;
    [[nodiscard]] QVariantList welcomeCards() const;

    // The analysis step's outcome lines for a report.
    Q_INVOKABLE QString analysisDone(const QVariant &report) const;
    Q_INVOKABLE QString analysisDoneDetail(const QVariant &report) const;
    // The library step: the level's badge and advice, the track count line,
    // and the gap rows, each {id, rank, title, detail, explanation}.
    Q_INVOKABLE QString levelBadge(const QVariant &report) const;
    Q_INVOKABLE QString libraryLead(const QVariant &report) const;
    Q_INVOKABLE QString trackCount(const QVariant &report) const;
    Q_INVOKABLE QVariantList libraryGaps(const QVariant &report) const;
};
