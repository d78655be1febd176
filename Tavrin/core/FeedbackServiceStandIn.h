#pragma once

#include <QObject>

// Holds the feedback service's place until it exists: the form's open flag,
// and an outbox that holds nothing to send again.
class FeedbackServiceStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isPresented READ isPresented WRITE setIsPresented NOTIFY isPresentedChanged)
public:
    explicit FeedbackServiceStandIn(bool isEnabled, QObject *parent = nullptr)
        : QObject(parent), m_isEnabled(isEnabled)
    {
    }

    [[nodiscard]] bool isPresented() const { return m_isPresented; }
    void setIsPresented(bool value)
    {
        if (value == m_isPresented)
            return;
        m_isPresented = value;
        emit isPresentedChanged();
    }
    [[nodiscard]] bool isEnabled() const { return m_isEnabled; }
    void resendQueued() {}

signals:
    void isPresentedChanged();

private:
    bool m_isEnabled = false;
    bool m_isPresented = false;
};
