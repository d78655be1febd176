#pragma once

#include <QObject>

// Holds the companion server's place until it exists: it never listens, so no
// lease is ever restored or written and no pairing is ever pending.
class CompanionServerStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
public:
    explicit CompanionServerStandIn(QObject *parent = nullptr) : QObject(parent) {}

    void start() { ++m_startRequests; }
    [[nodiscard]] bool isRunning() const { return false; }
    [[nodiscard]] bool isShowingPairingSheet() const { return false; }
    [[nodiscard]] bool leaseRestoreDone() const { return false; }
    void persistLease(bool force) { Q_UNUSED(force); }
    [[nodiscard]] int startRequests() const { return m_startRequests; }

signals:
    void isRunningChanged();

private:
    int m_startRequests = 0;
};
