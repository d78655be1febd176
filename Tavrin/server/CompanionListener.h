#pragma once

#include <QTcpServer>
#include <functional>

// A listening socket of the companion server on the server thread: hands each
// accepted socket descriptor, untouched, to the server's accept path.
class CompanionListener : public QTcpServer
{
    Q_OBJECT
public:
    using Accept = std::function<void(int fd)>;
    explicit CompanionListener(Accept accept, QObject *parent = nullptr)
        : QTcpServer(parent), m_accept(std::move(accept))
    {}

protected:
    void incomingConnection(qintptr fd) override { m_accept(int(fd)); }

private:
    Accept m_accept;
};
