// A scripted companion device over loopback on a generated library and the
// real Change List: edits and their replays, undo, filters, done marks, the
// lease, presence, the apply, the working copy, audio and media routes.
#include "AppDefaults.h"
#include "AppSettings.h"
#include "AppState.h"
#include "deck/DeckQueue.h"
#include "deck/LiveFilter.h"
#include "apply/ApplyCoordinator.h"
#include "apply/CompanionApply.h"
#include "apply/EntryFates.h"
#include "server/CompanionLibrary.h"
#include "AppStateTestSupport.h"
#include "CompanionServer.h"
#include "CompanionServerFactory.h"
#include "DiagnosticsLog.h"
#include "GzipFileCache.h"
#include "JournalStore.h"
#include "SnapshotStore.h"
#include "TelemetryEvent.h"
#include "deck/PresenceLock.h"
#include "model/FilterCriterion.h"
#include "model/JournalEntry.h"
#include "model/JournalOrigin.h"
#include "RequestSigning.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

// TAVRIN_BIN_DIR must be a macro that expands to a string literal, since QStringLiteral needs one.
// initTestCase uses the folder to find the demo-library program.
const QString binDir = QStringLiteral(TAVRIN_BIN_DIR);
// The two devices registered in initTestCase. Tests send as A unless they pass B, which plays the
// second device that runs into A's lease.
const QString tokenA = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const QString tokenB = QStringLiteral("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");

// Listening on port 0 lets the system pick an unused port. The probe closes when it goes out of
// scope, so the number comes back free for the server to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// One answer read until the server closed the connection.
struct Answer {
    // Stays 0 when no answer arrived, so a comparison with a real status fails in the calling
    // test.
    int status = 0;
    QString reason;
    // A header sent twice keeps its last value, because insert replaces the earlier one.
    QHash<QString, QString> headers; // lower-case names
    QByteArray body;
    [[nodiscard]] QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    [[nodiscard]] QString error() const { return json().value("error").toString(); }
};

// Splits a raw response at the first blank line: status line and headers before it, untouched body
// bytes after it. It relies on the whole response being there, which holds because the callers
// read until the connection closes.
Answer parse(const QByteArray &raw)
{
    Answer a;
    const qsizetype end = raw.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = raw.left(end).split('\n');
    if (lines.isEmpty())
        return a;
    const QByteArray status = lines.first().trimmed();
    // "HTTP/1.1 423 Locked" splits into three parts and part 1 gives 423. value() yields an empty
    // array for a malformed line, which becomes status 0.
    a.status = status.split(' ').value(1).toInt();
    // The search starts at offset 9, just after "HTTP/1.1 ", so it finds the space behind the
    // code. For "HTTP/1.1 423 Locked" that is offset 12 and the text from 13 on is the reason. A
    // reason that has spaces itself, such as "Status 409", stays whole.
    a.reason = QString::fromUtf8(status.mid(status.indexOf(' ', 9) + 1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Only the first colon separates name from value, so a value may contain colons. Lines
        // without a colon or without a name are skipped, and the trimming also removes the
        // carriage return left by splitting at the line feed.
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            a.headers.insert(QString::fromUtf8(lines[i].left(colon)).toLower(),
                             QString::fromUtf8(lines[i].mid(colon + 1)).trimmed());
    }
    // Four bytes are the length of the blank-line separator. The body is not decoded, so gzip and
    // audio bytes can be compared exactly.
    a.body = raw.mid(end + 4);
    return a;
}

// The wall clock stands still but for the offset; the continuous clock is the
// system's plus the offset, so that the deck lock, which reads it, agrees.
struct Clocks {
    QDateTime wallBase = QDateTime::currentDateTimeUtc();
    // Moves both clocks forward by the same amount. presenceSessionsAndTheDeckLock raises it by
    // 601 000 ms in all and does not set it back, so the tests after it run at the later time.
    qint64 offsetMs = 0;
};

} // namespace

// All tests share one server, one library of 30 tracks and one Change List, and Qt Test runs the
// slots in the order they are declared. State carries over from test to test, so a test that needs
// the lease calls beActive first, and one that changes filters, flags or the snapshot file puts
// them back at its end.
class TestCompanionRoutes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Declared before m_state, which receives the raw pointer. Members are destroyed in reverse
    // order, so the defaults outlive the state.
    std::unique_ptr<AppDefaults> m_defaults;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<DiagnosticsLog> m_diagnostics = std::make_unique<DiagnosticsLog>();
    // Shared rather than plain, because the clock functions handed to a server keep their own
    // reference and do not depend on this object's lifetime.
    std::shared_ptr<Clocks> m_clocks = std::make_shared<Clocks>();
    // Receives each event a server records through recordUsage. The presence test clears it and
    // then counts sessions and swipes in it.
    std::shared_ptr<QList<TelemetryEvent>> m_usage = std::make_shared<QList<TelemetryEvent>>();
    // Handed to the server by address and kept here so that snapshotGzip can read how many
    // compressions really took place.
    GzipFileCache m_gzip;
    quint16 m_port = 0;
    QString m_encoder;        // the fake encoder script
    QString m_encoderLog;     // one line per run
    int m_lookups = 0;        // artwork look-ups that reached the service stand-in
    QString m_candidateCover; // a PNG named .jpg

    // Valid only between the creation of m_state in initTestCase and its reset in cleanupTestCase.
    CompanionServer &server() { return *m_state->companionServer(); }

    CompanionServer::Dependencies deps(const CompanionLibrary &library, AppSettings *settings)
    {
        CompanionServer::Dependencies d;
        d.settings = settings;
        d.defaults = m_defaults.get();
        d.library = library;
        d.diagnostics = m_diagnostics.get();
        auto c = m_clocks;
        d.wallNow = [c] { return c->wallBase.addMSecs(c->offsetMs); };
        d.bootNow = [c] { return BootClock::now() + std::chrono::milliseconds(c->offsetMs); };
        // Drops the callback, so work deferred through this hook does not run during the tests.
        d.schedule = [](std::chrono::milliseconds, std::function<void()>) {};
        d.lanAddress = QHostAddress::LocalHost;
        d.lanPort = m_port;
        // A fresh port on each call, so that a second server built from here does not share the
        // relay port of the first.
        d.relayPort = freePort();
        // A null advertiser: nothing is announced on the network while the tests run.
        d.makeAdvertiser = [] { return std::unique_ptr<ServiceAdvertiser>(); };
        d.computerName = QStringLiteral("Studio");
        d.interfaceSubnets = [] { return QList<PeerPolicy::Subnet>{}; };
        d.gzipCache = &m_gzip;
        d.audioCacheFolder = m_folder.filePath(QStringLiteral("audio-cache"));
        d.encoder.program = m_encoder;
        // Kept short for the "hang" row of audioFallsBackToTheSource, whose script loops for ever
        // and ignores TERM. The fallback has to reach the client within the 20 seconds that send
        // waits.
        d.encoder.timeout = 1500ms;
        d.encoder.killGrace = 200ms;
        auto usage = m_usage;
        d.recordUsage = [usage](TelemetryEvent e) { usage->append(e); };
        CompanionMediaSources media = CompanionMediaSources::standIns();
        media.waveform = [](const Track &) {
            CompanionWaveform w;
            w.kind = QStringLiteral("colorPreview");
            // The first byte of a column is its index modulo 256, which makes order and position
            // checkable: column 3 is {3, 1, 2, 255}, and column 256 starts at 0 again.
            for (int i = 0; i < 400; ++i)
                w.columns.append({quint8(i % 256), 1, 2, 255});
            w.downbeats = {0.5, 2.5};
            // The future is already finished, so the route has its waveform without any worker
            // having to run.
            return QtFuture::makeReadyFuture(std::optional<CompanionWaveform>(w));
        };
        // Counts each look-up before deciding, so a test can tell an id refused up front from one
        // that was looked up and not found. Only one id has a cover.
        media.cachedArtworkPath = [this](const QString &key) -> std::optional<QString> {
            ++m_lookups;
            if (key == QStringLiteral("11111111-2222-3333-4444-555555555555"))
                return m_candidateCover;
            return std::nullopt;
        };
        d.media = media;
        return d;
    }

    // One request over loopback, signed for `token`.
    Answer send(const QString &method, const QString &path, const QByteArray &body = {}, const QString &token = tokenA,
                const QList<QPair<QByteArray, QByteArray>> &extra = {}, const QueryItems &query = {})
    {
        // The target on the request line and the path and query given to the signature are built
        // from the same arguments. They must stay in step, or the signature would describe another
        // request than the one sent.
        QByteArray target = path.toUtf8();
        if (!query.isEmpty()) {
            // Keys and values are joined as they stand, without percent-encoding, so callers must
            // keep to plain text such as q=mid or refresh=1.
            QStringList parts;
            for (auto it = query.cbegin(); it != query.cend(); ++it)
                parts << it.key() + QLatin1Char('=') + it.value();
            target += '?' + parts.join(QLatin1Char('&')).toUtf8();
        }
        QByteArray head = method.toUtf8() + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        // Signed with the server's own clock rather than the system's, so requests stay current
        // after a test has moved the offset.
        head += "X-Tavrin-Auth: "
                + RequestSigning::header(token, method, path, query, body, server().wallNow()).toUtf8() + "\r\n";
        // Extra headers such as Range or Accept-Encoding are not among the inputs of the
        // signature.
        for (const auto &[name, value] : extra)
            head += name + ": " + value + "\r\n";
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
        QTcpSocket socket;
        QByteArray received;
        bool closed = false;
        connect(&socket, &QTcpSocket::readyRead, &socket, [&] { received += socket.readAll(); });
        // The last bytes may arrive together with the close, so the buffer is drained once more
        // before the answer counts as complete.
        connect(&socket, &QTcpSocket::disconnected, &socket, [&] {
            received += socket.readAll();
            closed = true;
        });
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (!socket.waitForConnected(5000))
            return {};
        socket.write(head + body);
        // The end of the answer is recognised by the server closing the connection, not by its
        // length. qWaitFor keeps the event loop turning meanwhile, so the socket's signals and
        // other work on this thread go on; a plain sleep would stall them.
        if (!QTest::qWaitFor([&] { return closed; }, 20000))
            return {}; // no answer: the caller's status check fails
        return parse(received);
    }

    QByteArray jsonBody(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }
    QStringList trackIDs() const
    {
        // Sorted so that first() and at(n) name the same track in every test, whatever order the
        // keys come in.
        QStringList ids = m_state->snapshotStore()->tracksByID().keys();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // A device that holds the lease and reported itself active.
    void beActive(const QString &token)
    {
        // "takeover" asks for the lease even if another device holds it, so a test need not care
        // who had it last. A failed QCOMPARE marks the test as failed but returns only from this
        // helper, and the caller carries on.
        QCOMPARE(send("POST", "/api/presence", R"({"active":true,"device":"iPhone","lease":"takeover"})", token).status,
                 200);
    }

private slots:
    // The order matters: the library must exist before the state loads it, and the encoder, cover
    // and port must be set before the state asks the factory for its server, because deps copies
    // them at that moment. Tokens are registered before the server starts.
    void initTestCase()
    {
        // 30 tracks: more than the 25 removals a device may apply.
        QProcess demo;
        // With --no-audio the tracks have locations but no files, so the audio tests write their
        // own files at those locations.
        demo.start(binDir + QStringLiteral("/demo-library"),
                   {QStringLiteral("--home"), QDir::homePath(), QStringLiteral("--tracks"), QStringLiteral("30"),
                    QStringLiteral("--no-audio")});
        QVERIFY(demo.waitForFinished(120000) && demo.exitCode() == 0);

        // The fake encoder: writes 5000 bytes to its target, or fails or hangs as told.
        m_encoderLog = m_folder.filePath(QStringLiteral("encoder.log"));
        m_encoder = m_folder.filePath(QStringLiteral("fake-ffmpeg"));
        QFile script(m_encoder);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The target is the last argument, stripped of a leading "file:". A line is logged before
        // the mode is read, so failed runs count too. Without an encoder-mode file the case
        // matches nothing and the script writes its 5000 bytes. In hang mode TERM is ignored, so
        // it takes a KILL to end it.
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "for a; do last=\"$a\"; done\n"
                                    "echo run >> '%1'\n"
                                    "case \"$(cat '%2' 2>/dev/null)\" in fail) exit 1;; hang) trap '' TERM; while :; "
                                    "do sleep 1; done;; esac\n"
                                    "head -c 5000 /dev/zero > \"${last#file:}\"\n")
                         .arg(m_encoderLog, m_folder.filePath(QStringLiteral("encoder-mode")))
                         .toUtf8());
        script.close();
        // The server starts the script as a program, which needs the execute permission.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        m_candidateCover = m_folder.filePath(QStringLiteral("cover.jpg"));
        QFile cover(m_candidateCover);
        QVERIFY(cover.open(QIODevice::WriteOnly));
        // A PNG signature followed by filler, under a name ending in .jpg. mediaRoutes expects
        // image/png, so a type taken from the file name would be caught.
        cover.write(QByteArray::fromHex("89504E470D0A1A0A") + QByteArray(100, 'x'));
        cover.close();

        const QString data = m_folder.filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        m_defaults = std::make_unique<AppDefaults>(m_folder.filePath(QStringLiteral("defaults.conf")));
        m_port = freePort();
        // Must be installed before makeDemoState, so that the state's server is built with the
        // test's clocks, port and encoder.
        companionServerFactory() = [this](const CompanionLibrary &library, AppSettings *settings, QObject *parent) {
            return new CompanionServer(deps(library, settings), parent);
        };
        m_state = appstatetest::makeDemoState(m_defaults.get(), data);
        // Switched off before loading. The server is started by hand below, once the 30 tracks are
        // loaded and both tokens are known.
        m_state->settings()->setCompanionServerEnabled(false);
        QVERIFY(testhome::startAndLoad(*m_state));
        QCOMPARE(trackIDs().size(), 30);
        m_state->settings()->setCompanionTokens({tokenA, tokenB});
        server().start();
        // Polls, because the server need not be running yet when start() returns.
        QTRY_VERIFY(server().isRunning());
    }

    void cleanupTestCase()
    {
        // The state is null if initTestCase stopped early, and Qt Test calls this function even
        // then. The server is stopped before the state it works on is destroyed.
        if (m_state)
            server().stop();
        m_state.reset();
    }

    void editCarriesTheDeviceAndIsNeverAppliedTwice()
    {
        beActive(tokenA);
        const QString track = trackIDs().first();
        // Upper case on purpose: the entry must hold the id in lower case, and the retry below
        // sends the lower-case spelling.
        const QString opID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const QByteArray body = jsonBody({{"trackID", track}, {"op", "setRating"}, {"value", "3"}, {"opID", opID}});
        const qsizetype before = m_state->journal()->entries().size();
        const Answer first = send("POST", "/api/edit", body);
        QCOMPARE(first.status, 200);
        const QString entryID = first.json().value("entryID").toString();
        QVERIFY(!entryID.isEmpty());
        const JournalEntry &entry = m_state->journal()->entries().last();
        QCOMPARE(entry.id, QUuid::fromString(entryID));
        QCOMPARE(entry.origin.value_or(QString()), JournalOrigin::device(tokenA));
        QVERIFY(entry.origin->startsWith("device:"));
        QCOMPARE(entry.clientOpID.value_or(QString()), opID.toLower());

        // A retry, in either spelling, gets the same body and adds nothing.
        const Answer again =
            send("POST", "/api/edit",
                 jsonBody({{"trackID", track}, {"op", "setRating"}, {"value", "3"}, {"opID", opID.toLower()}}));
        QCOMPARE(again.status, 200);
        QCOMPARE(again.body, first.body);
        // The body is identical to the first one, so this header is what tells the client that it
        // got a replay.
        QCOMPARE(again.headers.value("x-tavrin-replay"), QStringLiteral("1"));
        QCOMPARE(m_state->journal()->entries().size(), before + 1);
        // An absolute count rather than a difference. It holds because no earlier test replays an
        // operation and the log starts out new.
        QCOMPARE(m_diagnostics->counters().value("sync_opIDReplay"), qint64(1));

        // A new server object, its cache empty, answers from the Change List.
        CompanionServer fresh(deps(m_state->companionLibrary(), m_state->settings()));
        // The second server is never started, so it does not compete for the port. The request
        // goes straight into route, and the check right after it requires the response to be
        // delivered before route returns.
        std::optional<HTTPResponse> out;
        HTTPRequest r;
        r.method = "POST";
        r.path = "/api/edit";
        r.body = body;
        r.headers.insert("x-tavrin-token", tokenA);
        // This request carries the bare token instead of a signature, which the server takes only
        // while this setting is on. It is switched off directly afterwards, so the later tests run
        // with it off.
        m_state->settings()->setCompanionAllowPlainToken(true);
        fresh.route(r, [&out](HTTPResponse resp) { out = std::move(resp); });
        m_state->settings()->setCompanionAllowPlainToken(false);
        QVERIFY(out);
        QCOMPARE(out->status, 200);
        QCOMPARE(QJsonDocument::fromJson(std::get<QByteArray>(out->body)).object().value("entryID").toString(),
                 entryID);
        QCOMPARE(out->extraHeaders.value(0).second, QStringLiteral("1"));
        QCOMPARE(m_state->journal()->entries().size(), before + 1);

        // The same id from another device is another operation: B is refused by the lease.
        const Answer other = send("POST", "/api/edit", body, tokenB);
        // A replay would have answered 200 here. The 423 shows that a remembered operation belongs
        // to its device as well as its id, so B's request counts as a new edit and meets A's
        // lease.
        QCOMPARE(other.status, 423);
        QCOMPARE(other.reason, QStringLiteral("Locked"));
        QCOMPARE(other.json().value("reason").toString(), QStringLiteral("lease_held"));
        // The name that beActive sent in A's presence report, so the refused device can show who
        // holds the lease.
        QCOMPARE(other.json().value("holder").toObject().value("device").toString(), QStringLiteral("iPhone"));
    }

    // Every row ends in 400, so the text has to tell which check refused. A value of 4096 passes
    // the length check and fails on the unknown op of nine x's; at 4097 the length check answers
    // first. In the last row the value is one byte and the op, at 33, is what is too long.
    void editLimitsAndRejections_data()
    {
        QTest::addColumn<int>("valueBytes");
        QTest::addColumn<int>("opBytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("value 4096") << 4096 << 9 << 400 << "Edit rejected (unknown track, unknown op or invalid value)";
        QTest::newRow("value 4097") << 4097 << 9 << 400 << "Edit rejected (value too long)";
        QTest::newRow("op 33") << 1 << 33 << 400 << "Edit rejected (value too long)";
    }
    void editLimitsAndRejections()
    {
        QFETCH(int, valueBytes);
        QFETCH(int, opBytes);
        QFETCH(int, status);
        QFETCH(QString, error);
        const QString op = QString(opBytes, 'x');
        const Answer a =
            send("POST", "/api/edit",
                 jsonBody({{"trackID", trackIDs().first()}, {"op", op}, {"value", QString(valueBytes, 'v')}}));
        QCOMPARE(a.status, status);
        QCOMPARE(a.error(), error);
    }

    // Text that would carry a line break, a control character or a direction
    // override into rekordbox is refused with a clear 400; the Change List is
    // not touched.
    void controlCharactersInTextAreRefused_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        // The invisible characters are added by code point, so that they can be seen in the
        // source.
        QTest::newRow("right-to-left override") << "setTitle" << QString("Track ") + QChar(0x202E) + "evil";
        QTest::newRow("line break") << "setTitle"
                                    << "Two\nLines";
        // Built from pieces because a nul inside a plain string literal would end the text there,
        // and the row would test only "Nul".
        QTest::newRow("nul") << "setTitle" << QString("Nul") + QChar(0) + "inside";
        QTest::newRow("tab in artist") << "setArtist"
                                       << "A\tB";
        QTest::newRow("isolate in album") << "setAlbum" << QString("Album ") + QChar(0x2067) + "x";
        QTest::newRow("line separator in genre") << "setGenre" << QString("House") + QChar(0x2028) + "Deep";
    }
    void controlCharactersInTextAreRefused()
    {
        QFETCH(QString, op);
        QFETCH(QString, value);
        beActive(tokenA);
        const QString journalPath = m_folder.filePath(QStringLiteral("data/journal.jsonl"));
        QFile before(journalPath);
        // The file is compared byte for byte as well as the entry count, so a line written and
        // then dropped from memory would still show. A file that cannot be opened counts as empty
        // on both sides.
        const QByteArray bytes = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
        const qsizetype entries = m_state->journal()->entries().size();
        const Answer a =
            send("POST", "/api/edit", jsonBody({{"trackID", trackIDs().first()}, {"op", op}, {"value", value}}));
        QCOMPARE(a.status, 400);
        QVERIFY2(a.error().contains(QStringLiteral("control characters")), qPrintable(a.error()));
        QCOMPARE(m_state->journal()->entries().size(), entries);
        QFile after(journalPath);
        QCOMPARE(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), bytes);
    }

    // A value that is not whole UTF-16 once the JSON is read (a surrogate
    // escape without its partner) would land as "?" in the database and the
    // tag: it is refused like a control character, the Change List untouched.
    void loneSurrogatesAreRefused_data()
    {
        // Each row holds the op and the value together, as a fragment that fits directly behind
        // "op": in the body.
        QTest::addColumn<QByteArray>("value"); // as it stands in the JSON text
        QTest::newRow("high alone in a title") << QByteArray(R"("setTitle","value":"A\ud800B")");
        QTest::newRow("low alone in an artist") << QByteArray(R"("setArtist","value":"A\udc00B")");
        QTest::newRow("high at the end of a genre") << QByteArray(R"("setGenre","value":"House\udbff")");
        // Both halves of a pair are there but in the wrong order, so a check that merely counts
        // high and low halves would let it through.
        QTest::newRow("pair the wrong way round in an album") << QByteArray(R"("setAlbum","value":"\udc00\ud83d")");
    }
    void loneSurrogatesAreRefused()
    {
        QFETCH(QByteArray, value);
        beActive(tokenA);
        const QString journalPath = m_folder.filePath(QStringLiteral("data/journal.jsonl"));
        QFile before(journalPath);
        const QByteArray bytes = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
        const qsizetype entries = m_state->journal()->entries().size();
        const Answer a =
            send("POST", "/api/edit", R"({"trackID":")" + trackIDs().first().toUtf8() + R"(","op":)" + value + "}");
        QCOMPARE(a.status, 400);
        QCOMPARE(m_state->journal()->entries().size(), entries);
        QFile after(journalPath);
        QCOMPARE(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), bytes);
    }

    // An entry is named the same way by the edit and journal routes, and undo takes either case.
    void entryIDsAgreeAcrossRoutes()
    {
        beActive(tokenA);
        const QString track = trackIDs().at(1);
        const Answer edit =
            send("POST", "/api/edit", jsonBody({{"trackID", track}, {"op", "setTitle"}, {"value", "Named Twice"}}));
        QCOMPARE(edit.status, 200);
        const QString entryID = edit.json().value("entryID").toString();
        const Answer journal = send("GET", "/api/journal");
        QCOMPARE(journal.status, 200);
        QStringList listed;
        // The ids are compared as exact strings, so a difference in case between the two routes
        // would fail here.
        for (const QJsonValue &e : journal.json().value("entries").toArray())
            listed << e.toObject().value("id").toString();
        QVERIFY2(listed.contains(entryID), qPrintable(entryID));
        // Sent in lower case, whatever spelling the edit route returned.
        const Answer undo = send("POST", "/api/undo", jsonBody({{"entryID", entryID.toLower()}}));
        QCOMPARE(undo.status, 200);
        QCOMPARE(undo.json().value("removed").toBool(), true);
    }

    void undoReasons()
    {
        beActive(tokenA);
        const QString track = trackIDs().at(1);
        const Answer edit =
            send("POST", "/api/edit", jsonBody({{"trackID", track}, {"op", "setColor"}, {"value", "2"}}));
        QCOMPARE(edit.status, 200);
        const QString id = edit.json().value("entryID").toString();
        const QString opID = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const Answer undo = send("POST", "/api/undo", jsonBody({{"entryID", id}, {"opID", opID}}));
        QCOMPARE(undo.json().value("removed").toBool(), true);
        QVERIFY(!undo.json().contains("reason"));
        // Replayed, not carried out again.
        QCOMPARE(send("POST", "/api/undo", jsonBody({{"entryID", id}, {"opID", opID}})).body, undo.body);
        // Without an opID this is a new request and not a replay. It is carried out, finds the
        // entry gone and says so.
        const Answer gone = send("POST", "/api/undo", jsonBody({{"entryID", id}}));
        QCOMPARE(gone.json().value("reason").toString(), QStringLiteral("unknown"));
        const QUuid applied = QUuid::createUuid();
        // The id was never in the Change List; only its fate is recorded. Undo must therefore
        // consult the recorded fates before it answers "unknown".
        m_state->applyCoordinator()->recordEntryFates(QStringList{applied.toString(QUuid::WithoutBraces)},
                                                      EntryFate::applied);
        QCOMPARE(send("POST", "/api/undo", jsonBody({{"entryID", applied.toString(QUuid::WithoutBraces)}}))
                     .json()
                     .value("reason")
                     .toString(),
                 QStringLiteral("applied"));
        // Text that is not a UUID is a bad request, unlike a well-formed id that matches nothing,
        // which is answered with a reason.
        QCOMPARE(send("POST", "/api/undo", R"({"entryID":"nope"})").status, 400);
    }

    // The two sides of the limit: 32 criteria are accepted, 33 are refused.
    void filterCriteriaLimit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("status");
        QTest::newRow("32") << 32 << 200;
        QTest::newRow("33") << 33 << 400;
    }
    void filterCriteriaLimit()
    {
        QFETCH(int, count);
        QFETCH(int, status);
        beActive(tokenA);
        QJsonArray criteria;
        // Each criterion has its own tempo, 60 to 91 for 32 of them, so merging duplicates could
        // not change the count.
        for (int i = 0; i < count; ++i)
            criteria.append(FilterCriterion::bpmExact(60 + i).toJson());
        const Answer a = send("POST", "/api/filters", jsonBody({{"combinator", "or"}, {"criteria", criteria}}));
        QCOMPARE(a.status, status);
        // On success the revision is the instance id, a colon and the filter's number. It is
        // compared before clearFilters, which may move the number on.
        if (status == 400)
            QCOMPARE(a.error(), QStringLiteral("Too many filter criteria (max. 32)"));
        else
            QCOMPARE(a.json().value("filterRev").toString(),
                     m_state->instanceID() + ":" + QString::number(m_state->liveFilter()->filterRevision()));
        // The filter belongs to the shared state and would otherwise still be set for the next row
        // and the tests after it.
        m_state->liveFilter()->clearFilters();
    }

    void doneMarks()
    {
        beActive(tokenA);
        const QString track = trackIDs().at(2);
        const Answer done = send("POST", "/api/done", jsonBody({{"trackID", track}, {"done", true}}));
        QCOMPARE(done.status, 200);
        QVERIFY(done.json().value("doneRev").toString() != done.json().value("doneRevBefore").toString());
        // Expects exactly this one track, so no earlier test may leave a done mark behind.
        QCOMPARE(send("GET", "/api/done").json().value("ids").toArray(), QJsonArray{track});
        // Without "done" the request is refused rather than taken as true or false.
        QCOMPARE(send("POST", "/api/done", jsonBody({{"trackID", track}})).status, 400);
        QCOMPARE(send("POST", "/api/done", jsonBody({{"trackID", "no-such"}, {"done", true}})).error(),
                 QStringLiteral("Unknown track"));
        // reset takes precedence over the other fields: the track "x" does not exist, yet the
        // answer is 200 and all marks are gone.
        QCOMPARE(send("POST", "/api/done", R"({"reset":true,"trackID":"x","done":true})").status, 200);
        QVERIFY(m_state->deckQueue()->sessionCompletedIDs().isEmpty());
    }

    void presenceSessionsAndTheDeckLock()
    {
        // Earlier tests leave device A active and holding the lease. Presence, lease, activity on
        // the computer and recorded events are all reset, so that the first report below opens a
        // new session and the counts start at zero.
        server().setPresenceByDevice({});
        server().mutableLease().clear();
        m_state->presenceLock()->setLastMacActivity(PresenceLock::distantPast());
        m_usage->clear();
        auto sessions = [this] { return m_usage->count(TelemetryEvent::iosSession); };
        const Answer first = send("POST", "/api/presence", R"({"active":true,"trackID":"a","device":"iPad"})");
        QCOMPARE(first.status, 200);
        // The report does not ask for the lease. Since nobody holds it, the device gets it anyway.
        QCOMPARE(first.json().value("lease").toObject().value("state").toString(), QStringLiteral("held"));
        QCOMPARE(sessions(), 1);
        QVERIFY(m_state->presenceLock()->deckLockedByiPhone());
        // Exactly 300 000 ms on the frozen wall clock still belongs to the same session. The later
        // step of 301 000 ms opens a second one.
        m_clocks->offsetMs += 300000;
        send("POST", "/api/presence", R"({"active":true,"trackID":"b"})");
        QCOMPARE(sessions(), 1);
        // The track changed from a to b within one session, which is recorded as a single swipe.
        QCOMPARE(m_usage->count(TelemetryEvent::iosSwipe), 1);
        m_clocks->offsetMs += 301000;
        send("POST", "/api/presence", R"({"active":true,"trackID":"b"})");
        QCOMPARE(sessions(), 2);
        // The second device sees the lease held by the first and does not get it.
        const Answer other = send("POST", "/api/presence", R"({"active":true})", tokenB);
        QCOMPARE(other.json().value("lease").toObject().value("state").toString(), QStringLiteral("other"));
        QCOMPARE(send("POST", "/api/presence", R"({"trackID":"x"})").error(),
                 QStringLiteral("Body must be {\"active\":true,\"trackID\":\"\u2026\"}"));
        // Going inactive and giving the lease back also lifts the deck lock, although the other
        // device was refused a moment ago.
        send("POST", "/api/presence", R"({"active":false,"lease":"release"})");
        QVERIFY(!m_state->presenceLock()->deckLockedByiPhone());
    }

    void writesDuringAnApply()
    {
        beActive(tokenA);
        // Only the flag is raised and no apply runs, so the refusals can be tested without racing
        // a real one.
        m_state->applyCoordinator()->setIsUndoingApply(true);
        QCOMPARE(send("POST", "/api/discard", R"({"all":true})").error(),
                 QStringLiteral("Applying. Try again in a moment."));
        const Answer edit =
            send("POST", "/api/edit", jsonBody({{"trackID", trackIDs().first()}, {"op", "setRating"}, {"value", "1"}}));
        QCOMPARE(edit.status, 503);
        QCOMPARE(edit.error(), QStringLiteral("Applying. Wait a moment."));
        // Reading stays possible while writes are refused, which lets the device show what is
        // going on.
        QCOMPARE(send("GET", "/api/pending").json().value("applying").toBool(), true);
        const QJsonObject status = send("GET", "/api/apply/status").json();
        QCOMPARE(status.value("step").toString(), QStringLiteral("Undoing the last apply on the computer\u2026"));
        // Must be lowered again, as applyFromTheDevice runs next and its writes would be refused.
        m_state->applyCoordinator()->setIsUndoingApply(false);
    }

    void applyFromTheDevice()
    {
        beActive(tokenA);
        // Empties the Change List of what earlier tests left, which the "No pending changes."
        // check and the count of 26 below depend on.
        QCOMPARE(send("POST", "/api/discard", R"({"all":true})").status, 200);
        QCOMPARE(send("POST", "/api/apply", "").error(), QStringLiteral("No pending changes."));
        // dryRun must be a JSON boolean. The string "yes" is refused, not read as true.
        QCOMPARE(send("POST", "/api/apply", R"({"dryRun":"yes"})").status, 400);
        const QStringList ids = trackIDs();
        // One more than the 25 removals allowed. Adding them to the list succeeds; only the apply
        // is refused.
        for (int i = 0; i < 26; ++i)
            QCOMPARE(
                send("POST", "/api/edit", jsonBody({{"trackID", ids[i]}, {"op", "removeTrack"}, {"value", "unwanted"}}))
                    .status,
                200);
        // A body of nothing but white space is treated like an empty one, so the refusal comes
        // from the removal limit and not from the JSON.
        const Answer tooMany = send("POST", "/api/apply", " \r\n");
        QCOMPARE(tooMany.status, 409);
        QCOMPARE(tooMany.reason, QStringLiteral("Status 409"));
        QCOMPARE(tooMany.error(), CompanionApply::removalLimitText());
        // All 26 are still there to be discarded, so the refused apply took nothing from the list.
        QCOMPARE(send("POST", "/api/discard", R"({"all":true})").json().value("discarded").toInt(), 26);

        QCOMPARE(
            send("POST", "/api/edit", jsonBody({{"trackID", ids.first()}, {"op", "setRating"}, {"value", "4"}})).status,
            200);
        // The 200 does not mean that the apply is finished. Its outcome comes from the status
        // route polled below.
        QCOMPARE(send("POST", "/api/apply", "").status, 200);
        QJsonObject status;
        // The assignment sits inside the polled condition, so status keeps the last answer
        // received and the checks below read that one.
        QTRY_VERIFY_WITH_TIMEOUT((status = send("GET", "/api/apply/status").json()).value("state") != "running",
                                 120000);
        QCOMPARE(status.value("state").toString(), QStringLiteral("success"));
        QVERIFY(status.value("files").isObject());
        QCOMPARE(status.value("pending").toInt(), 0);
    }

    void snapshotGzip()
    {
        const QString path = m_state->snapshotStore()->fileURL();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray original = file.readAll();
        file.close();
        // Unpacks with the system's gzip program, so the result is judged by something other than
        // the code under test.
        auto gunzip = [](const QByteArray &bytes) {
            QProcess p;
            p.start("gzip", {"-dc"});
            p.write(bytes);
            p.closeWriteChannel();
            p.waitForFinished();
            return p.readAllStandardOutput();
        };
        // Mixed case, a second encoding and a quality value: the server has to parse the header,
        // not compare it with "gzip".
        const QList<QPair<QByteArray, QByteArray>> gzip{{"Accept-Encoding", "deflate, GZIP;q=0.8"}};
        const qint64 before = m_gzip.compressionCount();
        const Answer first = send("GET", "/api/snapshot", {}, tokenA, gzip);
        QCOMPARE(first.headers.value("content-encoding"), QStringLiteral("gzip"));
        QCOMPARE(gunzip(first.body), original);
        const Answer second = send("GET", "/api/snapshot", {}, tokenA, gzip);
        QCOMPARE(second.body, first.body);
        // Two answers but a single compression, so the second came from the cache.
        QCOMPARE(m_gzip.compressionCount(), before + 1);
        QCOMPARE(send("GET", "/api/snapshot").body, original);

        // Writes a new file and renames it over the old one, so the server finds either the old
        // snapshot or the new one, not a half-written file.
        auto rewrite = [&path](const QByteArray &bytes) {
            QFile f(path + ".new");
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            f.close();
            ::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData());
        };
        // Two more bytes make a different file, so the cached compression must not be used again.
        rewrite(original + "\n ");
        QCOMPARE(gunzip(send("GET", "/api/snapshot", {}, tokenA, gzip).body), original + "\n ");
        // An empty snapshot is answered with an empty body and no content-encoding. A gzip stream
        // of nothing would still have a header and so a body.
        rewrite({});
        const Answer empty = send("GET", "/api/snapshot", {}, tokenA, gzip);
        QCOMPARE(empty.status, 200);
        QVERIFY(empty.body.isEmpty());
        QVERIFY(!empty.headers.contains("content-encoding"));
        // The later tests share this snapshot file, so its original content is put back.
        rewrite(original);
    }

    void audioRangesAndCopies()
    {
        const QStringList ids = trackIDs();
        const Track *track = m_state->snapshotStore()->track(ids.first());
        QVERIFY(track);
        QDir().mkpath(QFileInfo(track->location).path());
        QFile audio(track->location);
        QVERIFY(audio.open(QIODevice::WriteOnly));
        audio.write(QByteArray(1000, 'a'));
        audio.close();
        QFile::remove(m_encoderLog);

        // An open range runs to the last byte: 1000 bytes are numbered 0 to 999, hence
        // "0-999/1000".
        const Answer range = send("GET", "/audio/" + ids.first(), {}, tokenA, {{"Range", "bytes=0-"}});
        QCOMPARE(range.status, 206);
        QCOMPARE(range.headers.value("content-range"), QStringLiteral("bytes 0-999/1000"));
        QCOMPARE(range.body.size(), 1000);
        // Byte 1000 is the first one past the end, so no part of the range can be served.
        QCOMPARE(send("GET", "/audio/" + ids.first(), {}, tokenA, {{"Range", "bytes=1000-"}}).status, 416);

        // A "mid" copy (5000 bytes from the fake encoder) answers ranges of its own size.
        const Answer mid = send("GET", "/audio/" + ids.first(), {}, tokenA, {{"Range", "bytes=10-19"}}, {{"q", "mid"}});
        QCOMPARE(mid.status, 206);
        QCOMPARE(mid.headers.value("content-type"), QStringLiteral("audio/mp4"));
        // The total is the 5000 bytes of the encoded copy. With the source's 1000 the client would
        // compute wrong offsets.
        QCOMPARE(mid.headers.value("content-range"), QStringLiteral("bytes 10-19/5000"));

        // Two "low" requests at once: one encoder run.
        QFile::remove(m_encoderLog);
        // Two sockets by hand, because send waits for its answer and could not have two requests
        // open at once.
        QTcpSocket a, b;
        QByteArray ra, rb;
        for (auto *s : {&a, &b}) {
            const QueryItems q{{"q", "low"}};
            s->connectToHost(QHostAddress::LocalHost, m_port);
            QVERIFY(s->waitForConnected());
            s->write(
                "GET /audio/" + ids.first().toUtf8() + "?q=low HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Tavrin-Auth: "
                + RequestSigning::header(tokenA, "GET", "/audio/" + ids.first(), q, {}, server().wallNow()).toUtf8()
                + "\r\n\r\n");
        }
        connect(&a, &QTcpSocket::readyRead, &a, [&] { ra += a.readAll(); });
        connect(&b, &QTcpSocket::readyRead, &b, [&] { rb += b.readAll(); });
        // Both requests are written before the event loop is given time to work, so the second can
        // join the encoding the first one started.
        QTRY_VERIFY(a.state() == QAbstractSocket::UnconnectedState && b.state() == QAbstractSocket::UnconnectedState);
        QCOMPARE(parse(ra).body.size(), 5000);
        QCOMPARE(parse(rb).body.size(), 5000);
        QFile log(m_encoderLog);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The script logs one line per run and the log was removed after the "mid" copy, so the
        // count covers just these two requests.
        QCOMPARE(log.readAll().count("run"), 1);
    }

    void audioFallsBackToTheSource_data()
    {
        QTest::addColumn<QString>("name");
        // The second column is what goes into the encoder-mode file: "fail" makes the script exit
        // with 1, "hang" makes it loop.
        QTest::newRow("exit 1") << "fail";
        QTest::newRow("hang") << "hang";
    }
    void audioFallsBackToTheSource()
    {
        QFETCH(QString, name);
        // The fake encoder reads its fate from a file.
        QFile mode(m_folder.filePath(QStringLiteral("encoder-mode")));
        QVERIFY(mode.open(QIODevice::WriteOnly));
        mode.write(name.toUtf8());
        mode.close();
        // A track that no other audio test requests, so a copy encoded earlier cannot answer in
        // place of the failing encoder.
        const QString id = trackIDs().at(3);
        const Track *track = m_state->snapshotStore()->track(id);
        QDir().mkpath(QFileInfo(track->location).path());
        QFile f(track->location);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(300, 'm'));
        f.close();
        const Answer a = send("GET", "/audio/" + id, {}, tokenA, {}, {{"q", "low"}});
        // Removed before the first check, because a failed QCOMPARE leaves the function and the
        // encoder would stay broken for what follows.
        mode.remove();
        QCOMPARE(a.status, 200);
        QCOMPARE(a.headers.value("content-type"), CompanionServer::audioContentType(track->location));
        // 300 bytes is the source's length and 5000 would be a copy's. Length and content type
        // together show that the original file was sent.
        QCOMPARE(a.body.size(), 300);
        // Files in the cache folder whose names begin with the track id would be remains of the
        // failed run, and a later request might take them for a finished copy.
        const QStringList left = QDir(m_folder.filePath("audio-cache")).entryList({id + "-*"}, QDir::Files);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(',')));
    }

    void mediaRoutes()
    {
        const QString id = trackIDs().first();
        const Answer wave = send("GET", "/api/waveform/" + id);
        QCOMPARE(wave.status, 200);
        QCOMPARE(wave.json().value("kind").toString(), QStringLiteral("colorPreview"));
        const QJsonArray columns = wave.json().value("columns").toArray();
        QCOMPARE(columns.size(), 400);
        QCOMPARE(columns.at(3).toArray(), (QJsonArray{3, 1, 2, 255}));
        QCOMPARE(send("GET", "/api/waveform/nope").error(), QStringLiteral("Unknown track"));

        m_lookups = 0;
        // "abc" is not a UUID and is turned away before the look-up, as the counter shows. The
        // next id is well formed but unknown and gets the same text.
        QCOMPARE(send("GET", "/api/enrich-artwork/abc").error(), QStringLiteral("Unknown candidate"));
        QCOMPARE(m_lookups, 0);
        QCOMPARE(send("GET", "/api/enrich-artwork/11111111-2222-3333-4444-666666666666").error(),
                 QStringLiteral("Unknown candidate"));
        const Answer cover = send("GET", "/api/enrich-artwork/11111111-2222-3333-4444-555555555555");
        QCOMPARE(cover.status, 200);
        QCOMPARE(cover.headers.value("content-type"), QStringLiteral("image/png"));
        QCOMPARE(cover.headers.value("cache-control"), QStringLiteral("no-cache"));

        const Answer enrich = send("GET", "/api/enrich/" + id, {}, tokenA, {}, {{"refresh", "1"}});
        QCOMPARE(enrich.status, 200);
        QCOMPARE(enrich.json().value("trackID").toString(), id);
        QCOMPARE(enrich.json().value("candidates").toArray().size(), 0);
    }

    void imageSniffing_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("type");
        QTest::newRow("jpeg") << QByteArray::fromHex("FFD8FFE0") << "image/jpeg";
        QTest::newRow("png") << QByteArray::fromHex("89504E470D0A1A0A") << "image/png";
        QTest::newRow("gif") << QByteArray("GIF89a") << "";
        // A single FF is how a JPEG begins but is too short to decide on. No type may be named,
        // and nothing may be read past the end.
        QTest::newRow("one byte") << QByteArray::fromHex("FF") << "";
    }
    void imageSniffing()
    {
        QFETCH(QByteArray, head);
        QFETCH(QString, type);
        QCOMPARE(CompanionServer::imageContentType(head).value_or(QString()), type);
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated .moc must be included
// after it for the test slots to be found.
QTEST_MAIN(TestCompanionRoutes)
#include "tst_companionroutes.moc"
