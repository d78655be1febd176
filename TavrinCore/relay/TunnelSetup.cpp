#include "TunnelSetup.h"

#include "RelayServerAPI.h"

#include <algorithm>

namespace TunnelSetup {

QString label()
{
    return QStringLiteral("com.tavrin.mac.relay");
}

QString unitName()
{
    return label() + QStringLiteral(".service");
}

QString endpointText(const QString &user, const QString &host, qint64 port)
{
    return user + u'@' + host + u':' + QString::number(port);
}

std::optional<SSHEndpoint> parseSSHEndpoint(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const qsizetype at = text->indexOf(u'@');
    if (at < 0)
        return std::nullopt;
    const QString user = text->left(at);
    const QString rest = text->mid(at + 1);
    const qsizetype colon = rest.lastIndexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QString host = rest.left(colon);
    const QString portText = rest.mid(colon + 1);
    if (portText.isEmpty())
        return std::nullopt;
    for (QChar c : portText)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 port = portText.toLongLong(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    if (!RelayServerAPI::isValidSSHUser(user) || !RelayServerAPI::isValidSSHHost(host))
        return std::nullopt;
    return SSHEndpoint{user, host, int(port)};
}

QString knownHostsLine(const QString &host, int port, const QString &hostKey)
{
    const QString where = port == 22 ? host : QStringLiteral("[%1]:%2").arg(host).arg(port);
    return where + u' ' + hostKey + u'\n';
}

QStringList commandLine(int relayPort, const QString &keyPath, const SSHEndpoint &endpoint,
                        const QString &knownHostsPath)
{
    QStringList a{QStringLiteral("/usr/bin/ssh"),
                  QStringLiteral("-N"),
                  QStringLiteral("-R"),
                  QStringLiteral("127.0.0.1:%1:127.0.0.1:%2").arg(relayPort).arg(companionRelayPort),
                  QStringLiteral("-i"),
                  keyPath,
                  QStringLiteral("-p"),
                  QString::number(endpoint.port)};
    const QStringList options{QStringLiteral("ServerAliveInterval=15"),
                              QStringLiteral("ServerAliveCountMax=2"),
                              QStringLiteral("TCPKeepAlive=yes"),
                              QStringLiteral("ConnectTimeout=15"),
                              QStringLiteral("ExitOnForwardFailure=yes"),
                              QStringLiteral("StrictHostKeyChecking=yes"),
                              QStringLiteral("UserKnownHostsFile=\"") + knownHostsPath + u'"',
                              QStringLiteral("IdentitiesOnly=yes"),
                              QStringLiteral("IdentityAgent=none"),
                              QStringLiteral("BatchMode=yes"),
                              QStringLiteral("ForwardAgent=no"),
                              QStringLiteral("ForwardX11=no"),
                              QStringLiteral("PermitLocalCommand=no"),
                              QStringLiteral("ControlMaster=no"),
                              QStringLiteral("ControlPath=none")};
    for (const QString &o : options)
        a << QStringLiteral("-o") << o;
    a << QStringLiteral("--") << endpoint.user + u'@' + endpoint.host;
    return a;
}

namespace {

bool hasControl(const QString &s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// One ExecStart word: quoted, so spaces stay inside; backslash and quote
// escaped; "%" and "$" doubled so systemd neither expands specifiers nor
// variables in it.
QString execWord(const QString &arg)
{
    QString out;
    out.reserve(arg.size() + 2);
    out += u'"';
    for (QChar c : arg) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        else if (c == u'%' || c == u'$')
            out += c;
        out += c;
    }
    out += u'"';
    return out;
}

} // namespace

std::optional<QString> unitText(const QStringList &arguments, const QString &logPath)
{
    if (hasControl(logPath) || logPath.isEmpty()
        || std::any_of(arguments.begin(), arguments.end(), [](const QString &a) { return hasControl(a); }))
        return std::nullopt;
    QStringList words;
    for (const QString &a : arguments)
        words << execWord(a);
    // The log path is not quoted in append:; only specifiers are expanded there.
    QString log = logPath;
    log.replace(u'%', QStringLiteral("%%"));
    return QStringLiteral("[Unit]\n"
                          "Description=Tavrin Remote Access tunnel\n"
                          "StartLimitIntervalSec=0\n"
                          "\n"
                          "[Service]\n"
                          "ExecStart=%1\n"
                          "Restart=always\n"
                          "RestartSec=10\n"
                          "StandardOutput=null\n"
                          "StandardError=append:%2\n"
                          "X-TavrinAgentVersion=%3\n"
                          "\n"
                          "[Install]\n"
                          "WantedBy=default.target\n")
        .arg(words.join(u' '), log, QString::number(agentVersion));
}

QString findingName(TunnelLogFinding finding)
{
    return finding == TunnelLogFinding::hostKeyChanged ? QStringLiteral("hostKeyChanged")
                                                       : QStringLiteral("keyRejected");
}

std::optional<TunnelLogFinding> findingIn(const QByteArray &logTail)
{
    const QString text = QString::fromUtf8(logTail);
    if (text.contains(QLatin1String("REMOTE HOST IDENTIFICATION HAS CHANGED"))
        || text.contains(QLatin1String("Host key verification failed")))
        return TunnelLogFinding::hostKeyChanged;
    if (text.contains(QLatin1String("Permission denied (publickey")))
        return TunnelLogFinding::keyRejected;
    return std::nullopt;
}

} // namespace TunnelSetup
