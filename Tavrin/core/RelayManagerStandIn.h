#pragma once

#include <QObject>
#include <QStringList>

// Holds the remote-access relay's place until it exists: remembers what it was
// asked and starts nothing.
class RelayManagerStandIn : public QObject
{
    Q_OBJECT
public:
    explicit RelayManagerStandIn(QObject *parent = nullptr) : QObject(parent) {}

    void startMonitoring() { m_requests << QStringLiteral("monitor"); }
    void autoActivateIfNeeded(const QString &reason) { m_requests << QStringLiteral("activate:") + reason; }
    [[nodiscard]] const QStringList &requests() const { return m_requests; }

private:
    QStringList m_requests;
};
