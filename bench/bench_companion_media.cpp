// The working copy and audio ranges as a companion device gets them: the
// first gzip request (one compression), later gzip and plain requests over
// loopback against a bare loopback copy of the same bytes, and a 64 KiB range
// at the end of a 2 GiB sparse file against one of a 2 MiB file.
#include "AppDefaults.h"
#include "AppSettings.h"
#include "AppState.h"
#include "CompanionServer.h"
#include "DiagnosticsLog.h"
#include "GzipFileCache.h"
#include "SyntheticLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kToken = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

// The server is handed raw pointers to the settings, defaults, diagnostics and gzip cache, so it
// is declared after their owners and would be destroyed before them.
struct Fixture {
    QTemporaryDir dir;
    QString snapshot;
    QByteArray bytes;
    std::unique_ptr<AppDefaults> defaults;
    std::unique_ptr<AppState> state;
    std::unique_ptr<DiagnosticsLog> diagnostics = std::make_unique<DiagnosticsLog>();
    GzipFileCache gzip;
    std::unique_ptr<CompanionServer> server;
    quint16 port = 0;

    Fixture()
    {
        const QString data = dir.filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        // The file is written and closed before AppState is built on the same data folder. The
        // bytes also stay in memory as the payload of the bare copy and the size that throughput
        // is counted in.
        snapshot = data + QStringLiteral("/snapshot.json");
        bytes = SyntheticLibrary::workingCopyJson(100000);
        QFile f(snapshot);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        defaults = std::make_unique<AppDefaults>(dir.filePath(QStringLiteral("defaults.conf")));
        AppState::Dependencies sd;
        sd.defaults = defaults.get();
        sd.dataFolder = data;
        state = std::make_unique<AppState>(sd);
        state->settings()->setCompanionTokens({kToken});
        // fetch() sends the token itself in a header, not a signature made from it.
        state->settings()->setCompanionAllowPlainToken(true);
        // Listening on port 0 lets the system pick a free port. The probe is closed before the
        // server starts, so that the server can bind the same number.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
        probe.close();
        CompanionServer::Dependencies d;
        d.settings = state->settings();
        d.defaults = defaults.get();
        d.library = state->companionLibrary();
        d.diagnostics = diagnostics.get();
        d.lanAddress = QHostAddress::LocalHost;
        d.lanPort = port;
        d.relayPort = 0;
        d.makeAdvertiser = [] { return std::unique_ptr<ServiceAdvertiser>(); };
        d.computerName = QStringLiteral("Bench");
        d.interfaceSubnets = [] { return QList<PeerPolicy::Subnet>{}; };
        d.gzipCache = &gzip;
        server = std::make_unique<CompanionServer>(d);
        server->start();
        // Events are processed until the server reports that it is running, so no fetch() can come
        // before that.
        QEventLoop loop;
        while (!server->isRunning())
            loop.processEvents(QEventLoop::AllEvents, 10);
    }

    // One GET of the working copy; the number of bytes received.
    qint64 fetch(bool gzipped)
    {
        // Counts what arrives on the socket, so the response head is included and a gzip body
        // counts at its compressed size. The request is over when the peer disconnects, which ends
        // the local event loop.
        QTcpSocket socket;
        qint64 received = 0;
        QEventLoop loop;
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { received += socket.readAll().size(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        socket.setReadBufferSize(0);
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected();
        socket.write("GET /api/snapshot HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Tavrin-Token: " + kToken.toLatin1() + "\r\n"
                     + (gzipped ? QByteArray("Accept-Encoding: gzip\r\n") : QByteArray()) + "\r\n");
        // A socket that is already unconnected will not emit disconnected again, and entering the
        // loop then would wait forever.
        if (socket.state() != QAbstractSocket::UnconnectedState)
            loop.exec();
        return received;
    }
};

Fixture &fixture()
{
    // Built on first use, so a run whose filter leaves out the snapshot and loopback benchmarks
    // doesn't pay for it. It is never deleted, which keeps the server from being torn down after
    // main()'s QCoreApplication is gone.
    static Fixture *f = new Fixture;
    return *f;
}

void BM_SnapshotFirstGzip(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        // A new cache in each iteration, so none finds the result of an earlier one.
        GzipFileCache cold;
        auto out = cold.compressedDataNow(f.snapshot);
        benchmark::DoNotOptimize(out);
        state.counters["compressions"] = double(cold.compressionCount());
        // Plain size over compressed size: 10 MB packed into 2 MB gives 5. Without a result the
        // divisor is 1, which avoids dividing by zero.
        state.counters["ratio"] = double(f.bytes.size()) / double(out ? out->size() : 1);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_SnapshotFirstGzip)->Unit(benchmark::kMillisecond);

void BM_SnapshotRequest(benchmark::State &state)
{
    Fixture &f = fixture();
    const bool gzipped = state.range(0) != 0;
    f.fetch(gzipped); // the gzip copy is made once, before the timing
    // Read after the warm-up request, so the counter shows only compressions made during the timed
    // loop; it stays at 0 while the kept copy is reused.
    const qint64 before = f.gzip.compressionCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.fetch(gzipped));
    // Throughput in the working copy's own bytes, so both forms compare with the bare copy.
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
    state.counters["compressions"] = double(f.gzip.compressionCount() - before);
}
// Wall time: the server's threads do the sending, the timed thread only reads.
BENCHMARK(BM_SnapshotRequest)->Arg(0)->Arg(1)->ArgName("gzip")->UseRealTime()->Unit(benchmark::kMillisecond);

// The same bytes through a bare loopback TCP socket: the ceiling.
void BM_LoopbackCopy(benchmark::State &state)
{
    // The fixture only lends its bytes here; its server takes no part. Each iteration opens a new
    // connection, as fetch() does, so connection setup is in both timings.
    Fixture &f = fixture();
    for (auto _ : state) {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        // The address was zeroed, so bind() got port 0 and the system chose one. getsockname()
        // writes the chosen port back into addr, which the connect below uses.
        socklen_t len = sizeof addr;
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len);
        ::listen(listener, 1);
        // Sending needs its own thread: once the socket buffers are full, send() blocks until the
        // other end reads.
        std::thread writer([&] {
            const int c = ::accept(listener, nullptr, nullptr);
            qint64 sent = 0;
            while (sent < f.bytes.size()) {
                // send() may take only part of the data, so the next call continues at the offset
                // reached so far.
                const ssize_t n = ::send(c, f.bytes.constData() + sent, size_t(f.bytes.size() - sent), 0);
                if (n <= 0)
                    break;
                sent += n;
            }
            ::close(c);
        });
        const int r = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(r, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        static char buffer[256 * 1024];
        qint64 got = 0;
        // recv() returns 0 when the writer has closed its end, which is how the reader learns that
        // the copy is complete.
        for (ssize_t n; (n = ::recv(r, buffer, sizeof buffer, 0)) > 0;)
            got += n;
        ::close(r);
        // The thread uses the listener and the fixture by reference, so it has to finish before
        // the listener is closed and the iteration ends.
        writer.join();
        ::close(listener);
        benchmark::DoNotOptimize(got);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_LoopbackCopy)->UseRealTime()->Unit(benchmark::kMillisecond);

// What the audio route and its connection do for a 64 KiB range at a file's
// end: open, size from the open descriptor, the range, the read.
void BM_RangeAtEnd(benchmark::State &state)
{
    QTemporaryDir dir;
    const qint64 size = state.range(0);
    const QString path = dir.filePath(QStringLiteral("track.mp3"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // Sets the length without writing any data, so even the 2 GiB file is made quickly where
        // the file system supports sparse files.
        f.resize(size);
    }
    // An open-ended range that covers the last 64 KiB: for 2 MiB the start is 2097152 - 65536 =
    // 2031616, giving "bytes=2031616-".
    const QString range = QStringLiteral("bytes=%1-").arg(size - 65536);
    static char buffer[65536];
    for (auto _ : state) {
        const auto opened = HTTPResponse::openFile(path);
        const HTTPResponse r =
            HTTPResponse::fileRange(path, opened->second, QStringLiteral("audio/mpeg"), range, opened->first);
        // std::get throws if the response holds another kind of body, so an error answer can't be
        // timed as a read.
        const auto &body = std::get<HTTPResponse::FileBody>(r.body);
        // pread() takes the offset as an argument, so no separate seek is needed. The buffer is
        // exactly as long as the range.
        benchmark::DoNotOptimize(::pread(body.handle->fd(), buffer, size_t(body.length), body.offset));
    }
}
// The LL suffix matters for the second size: 2 << 30 is 2147483648, one more than a 32-bit int can
// hold.
BENCHMARK(BM_RangeAtEnd)->Arg(2LL << 20)->Arg(2LL << 30)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the first benchmark builds the fixture, whose server, sockets and event
    // loops depend on it.
    QCoreApplication app(argc, argv);
    // Set before any benchmark runs, so the cost of printing debug messages stays out of the
    // timings.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
