// Tavrin Server's answers and the tunnel's log: bytes from the network and
// from a file that ssh writes, read by the relay.
#include "RelayServerAPI.h"
#include "TunnelSetup.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto r = RelayServerAPI::decodeRegisterResponse(bytes)) {
        // Whatever passes the rules can be stored and read back as it was sent.
        if (!RelayServerAPI::acceptanceFailure(*r)) {
            const auto endpoint =
                TunnelSetup::parseSSHEndpoint(TunnelSetup::endpointText(r->sshUser, r->sshHost, r->sshPort));
            if (!endpoint || endpoint->user != r->sshUser || endpoint->host != r->sshHost
                || endpoint->port != r->sshPort)
                __builtin_trap();
            const QString line = TunnelSetup::knownHostsLine(r->sshHost, int(r->sshPort), r->hostKey);
            if (line.count(u'\n') != 1 || !line.endsWith(u'\n'))
                __builtin_trap();
            const QStringList args =
                TunnelSetup::commandLine(int(r->port), QStringLiteral("/k"), *endpoint, QStringLiteral("/h"));
            if (args.size() != 40 || !TunnelSetup::unitText(args, QStringLiteral("/log")))
                __builtin_trap();
        }
    }
    if (const auto health = RelayServerAPI::decodeHealth(bytes); health && health->hostKey)
        (void)RelayServerAPI::isValidHostKey(health->hostKey->trimmed());
    (void)RelayServerAPI::decodeServerError(bytes);
    for (int status : {200, 404, 503, 500})
        (void)RelayServerAPI::probeText(RelayServerAPI::classifyProbe(status, bytes));
    (void)TunnelSetup::findingIn(bytes);
    (void)TunnelSetup::parseSSHEndpoint(QString::fromUtf8(bytes));
    return 0;
}
