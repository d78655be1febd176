// The companion server's per-request work off the network: parsing a head and
// verifying a signed request against 16 paired tokens.
#include "HTTPRequest.h"
#include "RequestVerification.h"

#include <benchmark/benchmark.h>

namespace {

QStringList pairedTokens()
{
    QStringList tokens;
    for (int i = 0; i < 16; ++i)
        tokens << QStringLiteral("00000000-0000-0000-0000-%1").arg(i, 12, 10, QLatin1Char('0'));
    return tokens;
}

void parseHead(benchmark::State &state)
{
    const QByteArray head = "POST /api/edit?x=%C3%A9 HTTP/1.1\r\nHost: 192.168.1.20:47365\r\n"
                            "X-Tavrin-Auth: v1;kid=2da8e55aecc3;ts=1700000000;nonce=AAAAAAAAAAAAAAAA;sig=abc\r\n"
                            "Content-Type: application/json\r\nContent-Length: 64\r\nAccept-Encoding: gzip\r\n\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(HTTPRequest::parse(head));
}
BENCHMARK(parseHead);

void verifySigned(benchmark::State &state)
{
    const QStringList tokens = pairedTokens();
    const QString token = tokens.last();  // the key-id search visits every token
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const QByteArray body(qsizetype(state.range(0)), 'x');
    const QString header = RequestSigning::header(token, QStringLiteral("POST"), QStringLiteral("/api/edit"), {}, body,
                                                  now, QStringLiteral("AAAAAAAAAAAAAAAA"));
    for (auto _ : state)
        benchmark::DoNotOptimize(RequestVerification::verify(header, QStringLiteral("POST"), QStringLiteral("/api/edit"),
                                                             {}, body, tokens, now, [](const QString &) { return true; }));
}
BENCHMARK(verifySigned)->Arg(256)->Arg(1048576);

} // namespace

BENCHMARK_MAIN();
