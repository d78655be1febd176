// The companion server's per-request work off the network: parsing a head,
// a head trickled in one byte per read, verifying a signed request against 16
// paired tokens and the replay check against a full nonce memory.
#include "HTTPRequest.h"
#include "NonceMemory.h"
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
    const QString token = tokens.last(); // the key-id search visits every token
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const QByteArray body(qsizetype(state.range(0)), 'x');
    const QString header = RequestSigning::header(token, QStringLiteral("POST"), QStringLiteral("/api/edit"), {}, body,
                                                  now, QStringLiteral("AAAAAAAAAAAAAAAA"));
    for (auto _ : state)
        benchmark::DoNotOptimize(RequestVerification::verify(header, QStringLiteral("POST"),
                                                             QStringLiteral("/api/edit"), {}, body, tokens, now,
                                                             [](const QString &) { return true; }));
}
BENCHMARK(verifySigned)->Arg(256)->Arg(1048576);

// A whole head of about state.range(0) bytes arriving one byte per read, as a
// slow peer sends it; the time should grow with the length, not its square.
void trickledHead(benchmark::State &state)
{
    QByteArray head = "POST /api/edit HTTP/1.1\r\nHost: 192.168.1.20:47365\r\n";
    for (int i = 0; head.size() < state.range(0); ++i)
        head += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(40, 'v') + "\r\n";
    head += "\r\n";
    for (auto _ : state) {
        HTTPHeadScan scan;
        for (qsizetype n = 1; n <= head.size(); ++n)
            benchmark::DoNotOptimize(HTTPRequest::parse(QByteArrayView(head).first(n), scan));
    }
    state.SetBytesProcessed(state.iterations() * head.size());
}
BENCHMARK(trickledHead)->Arg(1024)->Arg(16384)->Arg(65000);

// One signed request's replay check with the memory holding state.range(0)
// nonces: each new one pushes the oldest out, as under a steady flood that
// keeps it at that size for the ten minutes an entry is kept.
void rememberNonce(benchmark::State &state)
{
    const qsizetype size = state.range(0);
    const qint64 step = NonceMemory::keepMs / size;
    NonceMemory memory(std::max<qsizetype>(NonceMemory::defaultCapacity, size + 1));
    QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    qint64 n = 0;
    for (; n < size; ++n, now = now.addMSecs(step))
        memory.remember(QString::number(n, 36), now);
    for (auto _ : state) {
        benchmark::DoNotOptimize(memory.remember(QString::number(n++, 36), now));
        now = now.addMSecs(step);
    }
    state.counters["entries"] = double(memory.size());
}
BENCHMARK(rememberNonce)->Arg(10000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
