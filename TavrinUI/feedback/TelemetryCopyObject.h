#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The usage statistics' texts for the views (TelemetryCopy.share, ...).
class TelemetryCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TelemetryCopy)
    QML_SINGLETON
    Q_PROPERTY(QString promptTitle READ promptTitle CONSTANT)
    Q_PROPERTY(QString promptBody READ promptBody CONSTANT)
    Q_PROPERTY(QString share READ share CONSTANT)
    Q_PROPERTY(QString dontShare READ dontShare CONSTANT)
    Q_PROPERTY(QString decideLater READ decideLater CONSTANT)
    Q_PROPERTY(QString changeAnytime READ changeAnytime CONSTANT)
    Q_PROPERTY(QString chooseHint READ chooseHint CONSTANT)
    Q_PROPERTY(QString settingsTitle READ settingsTitle CONSTANT)
    Q_PROPERTY(QString settingsExplanation READ settingsExplanation CONSTANT)
    Q_PROPERTY(QString undecided READ undecided CONSTANT)
    Q_PROPERTY(QString off READ off CONSTANT)
    Q_PROPERTY(QString whatGetsSent READ whatGetsSent CONSTANT)
    Q_PROPERTY(QString nothingToday READ nothingToday CONSTANT)
    Q_PROPERTY(QString statsOff READ statsOff CONSTANT)
public:
    using QObject::QObject;
    [[nodiscard]] QString promptTitle() const;
    [[nodiscard]] QString promptBody() const;
    [[nodiscard]] QString share() const;
    [[nodiscard]] QString dontShare() const;
    [[nodiscard]] QString decideLater() const;
    [[nodiscard]] QString changeAnytime() const;
    [[nodiscard]] QString chooseHint() const;
    [[nodiscard]] QString settingsTitle() const;
    [[nodiscard]] QString settingsExplanation() const;
    [[nodiscard]] QString undecided() const;
    [[nodiscard]] QString off() const;
    [[nodiscard]] QString whatGetsSent() const;
    [[nodiscard]] QString nothingToday() const;
    [[nodiscard]] QString statsOff() const;
    // The label of an event by its raw name; the name itself when unknown.
    Q_INVOKABLE QString label(const QString &rawName) const;
    // Empty for 0 days.
    Q_INVOKABLE QString waitingText(int days) const;
    Q_INVOKABLE QString todayLine(const QString &day) const;
};
