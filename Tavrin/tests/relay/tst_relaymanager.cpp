#include "AppEvents.h"
#include "RelayRig.h"
#include "RelayTexts.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace relayrig;
using K = RelayStatus::Kind;

Q_DECLARE_METATYPE(RelayStatus)
Q_DECLARE_METATYPE(RelayStatus::Kind)

namespace {

const QByteArray pingOK = R"({"app":"Tavrin","version":"1"})";

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QVariantMap jsonBody(const FakeTavrinServer::Request &r)
{
    return QJsonDocument::fromJson(r.body).object().toVariantMap();
}

} // namespace

class TestRelayManager : public QObject
{
    Q_OBJECT

private slots:
    void creation()
    {
        Rig fresh;
        QCOMPARE(fresh.relay->status(), RelayStatus::of(K::inactive));
        QCOMPARE(fresh.relay->wireState(), RemoteAccessState::off);
        fresh.storeRegistration();
        fresh.recreate();
        QCOMPARE(fresh.relay->status(), RelayStatus::of(K::checking));
        QCOMPARE(fresh.relay->wireState(), RemoteAccessState::on);
        QVERIFY(fresh.events().isEmpty());
        QVERIFY(!fresh.relay->hasMonitorTask());
    }

    void fullActivation()
    {
        Rig rig;
        rig.server.answer("POST /relay/register", 200, registerAnswer());
        rig.server.answer(rig.pingRoute(), 200, pingOK);
        QStringList stored;
        for (auto [signal, name] : {std::pair{&AppSettings::relayIDChanged, "relayID"},
                                    {&AppSettings::relayPortChanged, "relayPort"},
                                    {&AppSettings::relaySecretChanged, "relaySecret"},
                                    {&AppSettings::relaySSHEndpointChanged, "relaySSHEndpoint"},
                                    {&AppSettings::relayHostKeyChanged, "relayHostKey"}})
            connect(rig.settings.get(), signal, this, [&stored, name] { stored << name; });
        QList<RemoteAccessState> wire;
        connect(rig.relay.get(), &RelayManager::wireStateChanged, this, [&] { wire << rig.relay->wireState(); });

        Log::clearRecent();
        std::optional<ActivationAttempt> result;
        rig.relay->activate(QStringLiteral("INVITE-1"), [&](ActivationAttempt a) { result = a; });
        QCOMPARE(rig.relay->wireState(), RemoteAccessState::starting);
        // A check meanwhile leaves the first activation's status alone.
        rig.relay->check();
        QCOMPARE(rig.relay->status(), RelayStatus::of(K::checking));
        // A second activation while the first runs changes nothing.
        std::optional<ActivationAttempt> second;
        rig.relay->activate(std::nullopt, [&](ActivationAttempt a) { second = a; });
        QCOMPARE(second, ActivationAttempt::skipped);
        QVERIFY(rig.drive([&] { return result.has_value(); }));

        QCOMPARE(*result, ActivationAttempt::succeeded);
        QCOMPARE(stored, QStringList({"relayID", "relayPort", "relaySecret", "relaySSHEndpoint", "relayHostKey"}));
        QCOMPARE(rig.settings->relaySSHEndpoint(), std::optional<QString>("relay@relay.example.test:2222"));
        QCOMPARE(wire, QList<RemoteAccessState>({RemoteAccessState::starting, RemoteAccessState::on}));
        QCOMPARE(rig.relay->status(), RelayStatus::of(K::active));
        QVERIFY(rig.relay->lastActiveAt());
        QVERIFY(!rig.relay->isWorking());
        QVERIFY(rig.relay->hasMonitorTask());
        QCOMPARE(rig.activationsCounted, 1);

        const QString data = rig.home.path() + "/data folder/Tavrin";
        QCOMPARE(readFile(data + "/relay_known_hosts"),
                 QByteArray("[relay.example.test]:2222 ") + hostKey.toUtf8() + "\n");
        QVERIFY(readFile(data + "/relay_key.pub").startsWith("ssh-ed25519 "));
        QCOMPARE(QFileInfo(data + "/relay_known_hosts").permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

        const QStringList args = TunnelSetup::commandLine(
            41000, data + "/relay_key", {"relay", "relay.example.test", 2222}, data + "/relay_known_hosts");
        QCOMPARE(QString::fromUtf8(readFile(rig.relay->unitPath())),
                 *TunnelSetup::unitText(args, rig.relay->tunnelLogPath()));
        QVERIFY(QFileInfo::exists(rig.relay->tunnelLogPath()));
        QCOMPARE(rig.services->calls, QStringList({"remove", "isLoaded", "load"}));

        const auto &request = rig.server.requests.first();
        QCOMPARE(request.contentType, QByteArray("application/json"));
        const QVariantMap body = jsonBody(request);
        QCOMPARE(body.value("macName").toString(), QString("Studio"));
        QCOMPARE(body.value("invite").toString(), QString("INVITE-1"));
        QVERIFY(!body.contains("secret"));
        QCOMPARE(body.value("pubkey").toString(), QString::fromUtf8(readFile(data + "/relay_key.pub")).trimmed());

        // The relay ID opens the relay address: logs carry its fingerprint only.
        bool logged = false;
        for (const auto &entry : Log::recentEntries()) {
            QVERIFY(!entry.message.contains(relayID));
            logged = logged || entry.message == "Relay registered: " + *shortHash(relayID) + " port 41000";
        }
        QVERIFY(logged);
        const auto activated = rig.events("activated");
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated[0].data.value("relay"), *shortHash(relayID));
        QCOMPARE(activated[0].data.value("invite"), QString("true"));
        QStringList states;
        for (const auto &e : rig.events("state"))
            states << e.data.value("from") + ">" + e.data.value("to");
        QCOMPARE(states, QStringList({"checking>connecting", "connecting>active"}));

        // Registering again sends the stored secret.
        std::optional<ActivationAttempt> again;
        rig.relay->activate(std::nullopt, [&](ActivationAttempt a) { again = a; });
        QVERIFY(rig.drive([&] { return again.has_value(); }));
        QCOMPARE(jsonBody(rig.server.requests[rig.server.requests.size() - 2]).value("secret").toString(),
                 QString("s3cret"));
    }

    void failedStep_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("registered");  // a registration was stored before
        QTest::addColumn<QString>("sentence"); // empty: any
        QTest::addColumn<bool>("storesNew");
        QTest::addColumn<K>("status");
        QTest::newRow("key") << "key" << false << "Couldn't create the Remote Access key: no entropy" << false
                             << K::inactive;
        QTest::newRow("key, registered") << "key" << true << "Couldn't create the Remote Access key: no entropy"
                                         << false << K::failed;
        QTest::newRow("registration") << "register" << false << "Invite expired" << false << K::inactive;
        QTest::newRow("answer field") << "field" << false << "Unexpected response from Tavrin Server (SSH-User)"
                                      << false << K::inactive;
        QTest::newRow("known hosts") << "knownHosts" << false << "" << true << K::failed;
        QTest::newRow("service") << "agent" << false << "Couldn't start the tunnel service: Unit failed" << true
                                 << K::failed;
    }
    void failedStep()
    {
        QFETCH(QString, step);
        QFETCH(bool, registered);
        QFETCH(QString, sentence);
        QFETCH(bool, storesNew);
        QFETCH(K, status);
        Rig rig;
        rig.server.answer("POST /relay/register", 200, registerAnswer());
        rig.server.answer(rig.pingRoute(), 200, pingOK);
        if (registered) {
            rig.storeRegistration();
            rig.settings->setRelayID(QStringLiteral("OldOldOldOldOldOldOld1"));
        }
        const QString data = rig.home.path() + "/data folder/Tavrin";
        if (step == "key")
            rig.toolOverride = [](const QString &, const QStringList &) {
                return ToolOutcome(ToolResult{1, "no entropy"});
            };
        if (step == "register")
            rig.server.answer("POST /relay/register", 409, R"({"error":"Invite expired"})");
        if (step == "field")
            rig.server.answer("POST /relay/register", 200, registerAnswer("Relay"));
        if (step == "knownHosts")
            QVERIFY(QDir().mkpath(data + "/relay_known_hosts/blocked"));
        if (step == "agent")
            rig.services->loadOutcome = ToolResult{5, "Unit failed"};
        std::optional<ActivationAttempt> result;
        rig.relay->activate(std::nullopt, [&](ActivationAttempt a) { result = a; });
        QVERIFY(rig.drive([&] { return result.has_value(); }, 10));

        QCOMPARE(*result, ActivationAttempt::failed);
        if (!sentence.isEmpty())
            QCOMPARE(rig.relay->lastErrorText(), sentence);
        QCOMPARE(rig.relay->status().kind, status);
        if (status == K::failed)
            QCOMPARE(rig.relay->status().message, rig.relay->lastErrorText());
        QCOMPARE(rig.settings->relayIDText() == relayID, storesNew);
        QCOMPARE(rig.relay->hasMonitorTask(), rig.settings->relayID().has_value());
        QVERIFY(!rig.relay->isWorking());
        const auto failed = rig.events("activateFailed");
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed[0].data.value("detail"), rig.relay->lastErrorText().left(80));
        QCOMPARE(failed[0].data.value("invite"), QString("false"));
        if (step == "agent") {
            QVERIFY(QFileInfo(data + "/relay_known_hosts").isFile());
            QVERIFY(QFileInfo::exists(rig.relay->unitPath()));
        }
        if (step == "knownHosts")
            QVERIFY(!rig.services->calls.contains("load"));
    }

    // With the real ssh-keygen.
    void keyPair_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("secretStored");
        QTest::addColumn<QString>("failure"); // prefix of the sentence; empty: succeeds
        QTest::newRow("no key, stale public line") << "stalePub" << false << "";
        QTest::newRow("public line missing") << "noPub" << false << "";
        QTest::newRow("unreadable key, no secret") << "garbage" << false << "";
        QTest::newRow("unreadable key, secret stored")
            << "garbage" << true << "The Remote Access key (relay_key) exists but can't be read (";
        QTest::newRow("RSA public line") << "rsaPub" << false << "Unexpected key format";
    }
    void keyPair()
    {
        QFETCH(QString, situation);
        QFETCH(bool, secretStored);
        QFETCH(QString, failure);
        if (!QFileInfo::exists("/usr/bin/ssh-keygen"))
            QSKIP("ssh-keygen is not installed");
        Rig rig;
        if (secretStored)
            rig.settings->setRelaySecret(QStringLiteral("s3cret"));
        const QString key = rig.relay->keyPath();
        const QString pub = key + ".pub";
        QDir().mkpath(QFileInfo(key).absolutePath());
        QByteArray before;
        if (situation == "stalePub")
            QVERIFY(writeFile(pub, "ssh-ed25519 STALE tavrin-relay\n"));
        if (situation == "noPub" || situation == "rsaPub") {
            QProcess::execute("/usr/bin/ssh-keygen",
                              {"-q", "-t", "ed25519", "-N", "", "-C", "tavrin-relay", "-f", key});
            before = readFile(pub);
            if (situation == "noPub")
                QFile::remove(pub);
            else
                QVERIFY(writeFile(pub, "ssh-rsa AAAAB3NzaC1yc2E tavrin-relay\n"));
        }
        if (situation == "garbage") {
            QVERIFY(writeFile(key, "not a key"));
            QFile(key).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            before = readFile(key);
        }
        std::optional<std::expected<QString, QString>> line;
        rig.relay->ensureKeyPair([&](const std::expected<QString, QString> &r) { line = r; });
        QVERIFY(rig.drive([&] { return line.has_value(); }, 1));
        if (!failure.isEmpty()) {
            QVERIFY(!*line);
            QVERIFY2(line->error().startsWith(failure), qPrintable(line->error()));
            if (situation == "garbage") {
                // ssh-keygen's own words sit between the parentheses; nothing changed.
                QVERIFY(line->error().contains(failure + "Load key") || line->error().contains("invalid format"));
                QVERIFY(line->error().endsWith("and activate again with an invite code."));
                QCOMPARE(readFile(key), before);
                QVERIFY(!QFileInfo::exists(pub));
            }
            return;
        }
        QVERIFY2(*line, *line ? "" : qPrintable(line->error()));
        QVERIFY(line->value().startsWith("ssh-ed25519 "));
        QVERIFY(line->value().endsWith(" tavrin-relay"));
        const QByteArray written = readFile(pub);
        QVERIFY(written.endsWith('\n') && !written.endsWith("\n\n"));
        QCOMPARE(written.trimmed(), line->value().toUtf8());
        if (situation == "noPub")
            QCOMPARE(written.split(' ').value(1), before.split(' ').value(1));
    }

    void registration_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("sentence"); // "*": a decoding failure
        QTest::newRow("201 is no success") << 201 << registerAnswer() << false << "Tavrin Server responded with 201";
        QTest::newRow("409 with a sentence")
            << 409 << QByteArray(R"({"error":"Too many computers"})") << false << "Too many computers";
        QTest::newRow("500 without one") << 500 << QByteArray("oops") << false << "Tavrin Server responded with 500";
        QTest::newRow("no host key")
            << 200 << QByteArray(R"({"relayID":"x","port":1,"secret":"s","sshHost":"h","sshPort":22,"sshUser":"u"})")
            << false << "*";
        QTest::newRow("offline") << 200 << registerAnswer() << true << "No internet connection";
    }
    void registration()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, offline);
        QFETCH(QString, sentence);
        Rig rig;
        rig.server.answer("POST /relay/register", status, body);
        if (offline)
            rig.transportFailure = RelayTransportError{QNetworkReply::HostNotFoundError, "Host not found"};
        std::optional<std::expected<RelayServerAPI::RegisterResponse, QString>> r;
        rig.relay->registerKey("ssh-ed25519 AAAA tavrin-relay", QStringLiteral("   "), QString(),
                               [&](const auto &x) { r = x; });
        QVERIFY(rig.drive([&] { return r.has_value(); }, 1));
        QVERIFY(!*r);
        if (sentence == "*")
            QVERIFY(r->error().contains("hostKey"));
        else
            QCOMPARE(r->error(), sentence);
        if (!offline) {
            const QVariantMap sent = jsonBody(rig.server.requests.first());
            QVERIFY(!sent.contains("invite") && !sent.contains("secret"));
        }
    }

    void signOut_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("secretStored");
        QTest::addColumn<QString>("lastError");
        QTest::addColumn<int>("requests");
        const QString prefix = "Tavrin Server didn't confirm the sign-out: ";
        QTest::newRow("confirmed") << 200 << QByteArray() << false << true << "" << 1;
        QTest::newRow("already gone") << 403 << QByteArray() << false << true << "" << 1;
        QTest::newRow("500, empty") << 500 << QByteArray() << false << true << prefix + "Server error" << 1;
        QTest::newRow("500, sentence") << 500 << QByteArray(R"({"error":"Try later"})") << false << true
                                       << prefix + "Try later" << 1;
        QTest::newRow("offline") << 200 << QByteArray() << true << true << prefix + "No internet connection" << 0;
        QTest::newRow("no secret") << 200 << QByteArray() << false << false << "" << 0;
    }
    void signOut()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, offline);
        QFETCH(bool, secretStored);
        QFETCH(QString, lastError);
        QFETCH(int, requests);
        Rig rig;
        rig.storeRegistration();
        if (!secretStored)
            rig.settings->setRelaySecret(std::nullopt);
        QVERIFY(writeFile(rig.relay->unitPath(), "[Unit]\n"));
        rig.relay->startMonitoring();
        rig.server.answer("POST /relay/unregister", status, body);
        if (offline)
            rig.transportFailure = RelayTransportError{QNetworkReply::TemporaryNetworkFailureError, "x"};
        bool done = false;
        rig.relay->deactivate([&] { done = true; });
        QVERIFY(rig.drive([&] { return done; }, 1));

        QCOMPARE(rig.relay->lastErrorText(), lastError);
        QCOMPARE(rig.server.count("POST /relay/unregister"), requests);
        if (requests)
            QCOMPARE(jsonBody(rig.server.requests.first()), (QVariantMap{{"relayID", relayID}, {"secret", "s3cret"}}));
        QCOMPARE(rig.relay->status(), RelayStatus::of(K::inactive));
        QVERIFY(!rig.settings->relayID() && !rig.settings->relaySSHEndpoint());
        QCOMPARE(rig.settings->relayPort(), 0);
        QCOMPARE(rig.settings->relaySecret().has_value(), secretStored);
        QCOMPARE(rig.settings->relayHostKey(), std::optional<QString>(hostKey));
        QVERIFY(!QFileInfo::exists(rig.relay->unitPath()));
        QVERIFY(rig.services->calls.contains("remove"));
        QVERIFY(!rig.relay->hasMonitorTask() && !rig.relay->isWorking());
        const auto ev = rig.events("deactivated");
        QCOMPARE(ev.size(), 1);
        QCOMPARE(ev[0].data.value("unregisterFailed"), lastError.isEmpty() ? QString("false") : QString("true"));
    }

    void check_data()
    {
        QTest::addColumn<QList<int>>("pings"); // statuses in turn; 0: "Other" app with 200; -1: no answer
        QTest::addColumn<bool>("agentLoaded");
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QByteArray>("health"); // empty: status 500
        QTest::addColumn<RelayStatus>("status");
        QTest::addColumn<QString>("checkResult");
        QTest::addColumn<bool>("reinstalled");
        const QByteArray newKey =
            R"({"ok":true,"hostKey":"ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAINEWNEWNEWNEWNEWNEWNEWNEWNEWNEWNEW\n"})";
        QTest::newRow("active") << QList<int>{200} << true << QByteArray() << QByteArray() << RelayStatus::of(K::active)
                                << "active" << false;
        QTest::newRow("other app") << QList<int>{0} << true << QByteArray() << QByteArray()
                                   << RelayStatus::failed("Error 200 from Tavrin Server") << "http200" << false;
        QTest::newRow("500") << QList<int>{500} << true << QByteArray() << QByteArray()
                             << RelayStatus::failed("Error 500 from Tavrin Server") << "http500" << false;
        QTest::newRow("unreachable") << QList<int>{-1} << true << QByteArray() << QByteArray()
                                     << RelayStatus::failed(RelayTexts::notReachable()) << "unreachable" << false;
        QTest::newRow("down, then up") << QList<int>{503, 200} << true << QByteArray() << QByteArray()
                                       << RelayStatus::of(K::active) << "active" << false;
        QTest::newRow("down, loaded, quiet log")
            << QList<int>{502} << true << QByteArray() << QByteArray()
            << RelayStatus::tunnelDown(RelayTexts::tunnelDisconnected()) << "tunnelDown" << false;
        QTest::newRow("key rejected") << QList<int>{504} << true << QByteArray("Permission denied (publickey).")
                                      << QByteArray() << RelayStatus::tunnelDown(RelayTexts::keyRejected())
                                      << "tunnelDown" << false;
        QTest::newRow("host key changed, same key")
            << QList<int>{503} << true << QByteArray("Host key verification failed.")
            << ("{\"ok\":true,\"hostKey\":\"" + hostKey.toUtf8() + "\"}")
            << RelayStatus::tunnelDown(RelayTexts::hostKeyChanged()) << "tunnelDown" << false;
        QTest::newRow("host key changed, new key")
            << QList<int>{503, 503, 503, 200} << true << QByteArray("REMOTE HOST IDENTIFICATION HAS CHANGED") << newKey
            << RelayStatus::of(K::active) << "active" << true;
        QTest::newRow("agent not loaded") << QList<int>{503, 503, 200} << false << QByteArray() << QByteArray()
                                          << RelayStatus::of(K::active) << "active" << true;
        QTest::newRow("unknown, server unsure")
            << QList<int>{404} << true << QByteArray() << QByteArray(R"({"ok":false})")
            << RelayStatus::failed(RelayTexts::serverUnexpected()) << "notFound" << false;
        QTest::newRow("unknown, no health")
            << QList<int>{404} << true << QByteArray() << QByteArray()
            << RelayStatus::failed(RelayTexts::serverUnexpected()) << "notFound" << false;
        QTest::newRow("revoked") << QList<int>{404} << true << QByteArray() << QByteArray(R"({"ok":true})")
                                 << RelayStatus::of(K::inactive) << "notFound" << false;
    }
    void check()
    {
        QFETCH(QList<int>, pings);
        QFETCH(bool, agentLoaded);
        QFETCH(QByteArray, log);
        QFETCH(QByteArray, health);
        QFETCH(RelayStatus, status);
        QFETCH(QString, checkResult);
        QFETCH(bool, reinstalled);
        Rig rig;
        rig.storeRegistration();
        rig.relay->startMonitoring();
        rig.services->loaded = agentLoaded;
        if (!log.isEmpty())
            QVERIFY(writeFile(rig.relay->tunnelLogPath(), log));
        if (!health.isEmpty())
            rig.server.answer("GET /relay/health", 200, health);
        else
            rig.server.answer("GET /relay/health", 500);
        QList<FakeTavrinServer::Answer> answers;
        for (int p : pings)
            answers << FakeTavrinServer::Answer{p == 0 ? 200 : p, p == 0 ? QByteArray(R"({"app":"Other"})") : pingOK};
        rig.server.answerSequence(rig.pingRoute(), answers);
        if (pings == QList<int>{-1})
            rig.transportFailure = RelayTransportError{QNetworkReply::ConnectionRefusedError, "Connection refused"};

        bool done = false;
        rig.relay->check([&] { done = true; });
        if (!rig.transportFailure)
            QCOMPARE(rig.relay->status(), RelayStatus::of(K::checking));
        QVERIFY(rig.drive([&] { return done; }, 100));
        QCOMPARE(rig.relay->status(), status);
        QCOMPARE(rig.relay->lastCheckResult(), std::optional<QString>(checkResult));
        QCOMPARE(rig.services->calls.contains("load"), reinstalled);
        QVERIFY(!rig.relay->isWorking() && !rig.relay->hasCheckTask());
        if (QTest::currentDataTag() == QString("host key changed, new key"))
            QCOMPARE(rig.settings->relayHostKey(),
                     std::optional<QString>("ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAINEWNEWNEWNEWNEWNEWNEWNEWNEWNEWNEW"));
        if (QTest::currentDataTag() == QString("revoked")) {
            QVERIFY(!rig.settings->relayID() && !rig.settings->relaySecret() && !rig.settings->relaySSHEndpoint());
            QCOMPARE(rig.settings->relayPort(), 0);
            QCOMPARE(rig.settings->relayHostKey(), std::optional<QString>(hostKey));
            QCOMPARE(rig.relay->lastErrorText(), RelayTexts::revokedByServer());
            QVERIFY(!rig.relay->hasMonitorTask());
            QCOMPARE(rig.events("revokedByServer").size(), 1);
        }
    }

    void followUpEndsAt75Seconds()
    {
        Rig rig;
        rig.storeRegistration();
        rig.server.answer(rig.pingRoute(), 503);
        bool done = false;
        rig.relay->startFollowUp([&] { done = true; });
        QCOMPARE(rig.relay->status(), RelayStatus::of(K::connecting));
        QVERIFY(rig.drive([&] { return done; }, 200));
        QCOMPARE(rig.clock->elapsedSeconds(), 75.0);
        QCOMPARE(rig.server.count(rig.pingRoute()), 26);
        QCOMPARE(rig.relay->status(), RelayStatus::tunnelDown(RelayTexts::tunnelNotUpYet()));
        QVERIFY(!rig.relay->lastCheckAt());
    }

    void monitorAndJoinedChecks()
    {
        Rig rig;
        rig.storeRegistration();
        rig.server.answer(rig.pingRoute(), 200, pingOK);
        rig.relay->startMonitoring();
        rig.relay->startMonitoring();
        QCOMPARE(rig.legacyRemovals, 2);
        QVERIFY(rig.drive([&] { return rig.server.count(rig.pingRoute()) == 1; }));
        QCOMPARE(rig.clock->elapsedSeconds(), 15.0);
        QVERIFY(rig.drive([&] { return rig.server.count(rig.pingRoute()) == 2; }));
        QCOMPARE(rig.clock->elapsedSeconds(), 615.0);

        // Two checks at once run one probe sequence.
        int done = 0;
        rig.relay->check([&] { ++done; });
        rig.relay->check([&] { ++done; });
        QVERIFY(rig.drive([&] { return done == 2; }, 1));
        QCOMPARE(rig.server.count(rig.pingRoute()), 3);

        // Without the registration the loop ends and stays gone.
        rig.settings->setRelayID(std::nullopt);
        QVERIFY(!rig.drive([&] { return rig.server.count(rig.pingRoute()) > 3; }, 2000));
    }

    void automaticActivation()
    {
        Rig rig;
        rig.server.answer("POST /relay/register", 500);
        rig.toolOverride = [](const QString &, const QStringList &) -> std::optional<ToolOutcome> {
            return ToolResult{0, {}};
        };
        QVERIFY(writeFile(rig.relay->keyPath() + ".pub", "ssh-ed25519 AAAA tavrin-relay\n"));
        QVERIFY(writeFile(rig.relay->keyPath(), "key"));
        rig.relay->autoActivateIfNeeded("paired");
        rig.relay->autoActivateIfNeeded("paired");
        QVERIFY(rig.drive([&] { return !rig.relay->autoInFlight(); }, 1));
        QCOMPARE(rig.server.count("POST /relay/register"), 1);
        QCOMPARE(rig.relay->status(), RelayStatus::of(K::inactive));

        rig.clock->advance(std::chrono::seconds(3599));
        rig.relay->autoActivateIfNeeded("launch");
        QVERIFY(!rig.relay->autoInFlight());
        rig.clock->advance(std::chrono::seconds(1));
        rig.relay->autoActivateIfNeeded("launch");
        QVERIFY(rig.drive([&] { return !rig.relay->autoInFlight(); }, 1));
        QCOMPARE(rig.server.count("POST /relay/register"), 2);
    }

    void noAutomaticActivation_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::newRow("opted out") << "optOut";
        QTest::newRow("server off") << "serverOff";
        QTest::newRow("registered") << "registered";
        QTest::newRow("relay action marker") << "TAVRIN_RELAY_ACTION";
        QTest::newRow("test marker") << "TAVRIN_TEST";
    }
    void noAutomaticActivation()
    {
        QFETCH(QString, condition);
        QProcessEnvironment env;
        if (condition.startsWith("TAVRIN"))
            env.insert(condition, QString());
        Rig rig(env);
        if (condition == "optOut")
            rig.settings->setRelayOptOut(true);
        if (condition == "serverOff")
            rig.settings->setCompanionServerEnabled(false);
        if (condition == "registered")
            rig.storeRegistration();
        Log::clearRecent();
        rig.relay->autoActivateIfNeeded("launch");
        QVERIFY(!rig.relay->autoInFlight() && !rig.relay->isWorking());
        QVERIFY(Log::recentEntries().isEmpty());
    }

    void restartFailure()
    {
        Rig rig;
        rig.storeRegistration();
        rig.server.answer("GET /relay/health", 500);
        rig.services->loadOutcome = ToolResult{1, QString(100, u'e')};
        bool done = false;
        rig.relay->restartTunnel([&] { done = true; });
        QCOMPARE(rig.relay->status(), RelayStatus::of(K::connecting));
        QVERIFY(rig.relay->isWorking());
        QVERIFY(rig.drive([&] { return done; }, 10));
        const QString sentence = "Couldn't start the tunnel service: " + QString(100, u'e');
        QCOMPARE(rig.relay->status(), RelayStatus::failed(sentence));
        QCOMPARE(rig.relay->lastErrorText(), sentence);
        QCOMPARE(rig.settings->relayHostKey(), std::optional<QString>(hostKey));
        QCOMPARE(rig.events("restartFailed").value(0).data.value("detail"), sentence.left(80));
        QVERIFY(rig.relay->hasMonitorTask() && !rig.relay->isWorking());
    }

    void agentStillLoadedDelaysTheLoad()
    {
        Rig rig;
        rig.storeRegistration(22);
        rig.services->loadedReportsLeft = 100;
        std::optional<std::optional<QString>> result;
        rig.relay->installAgent([&](const std::optional<QString> &e) { result = e; });
        QVERIFY(rig.drive([&] { return result.has_value(); }, 10));
        QCOMPARE(rig.clock->elapsedSeconds(), 3.0);
        QCOMPARE(rig.services->calls.count("isLoaded"), 15);
        QCOMPARE(rig.services->calls.last(), QString("load"));
        QCOMPARE(readFile(rig.relay->knownHostsPath()), "relay.example.test " + hostKey.toUtf8() + "\n");

        rig.settings->setRelayPort(0);
        QVERIFY(QFile::remove(rig.relay->unitPath()));
        rig.relay->installAgent([&](const std::optional<QString> &e) { result = e; });
        QCOMPARE(*result, std::optional<QString>(RelayTexts::registrationIncomplete()));
        QVERIFY(!QFileInfo::exists(rig.relay->unitPath()));
    }

    void tunnelLogAge()
    {
        Rig rig;
        const QString path = rig.relay->tunnelLogPath();
        QByteArray big(10000, 'x');
        big.replace(100, 28, "Host key verification failed");
        QVERIFY(writeFile(path, big));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QCOMPARE(RelayManager::tunnelLogFinding(path, now), std::nullopt); // only in the first 5,000 bytes
        big.replace(9000, 28, "Host key verification failed");
        QVERIFY(writeFile(path, big));
        QVERIFY(RelayManager::tunnelLogFinding(path, now));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(now.addSecs(-120), QFileDevice::FileModificationTime));
        f.close();
        QCOMPARE(RelayManager::tunnelLogFinding(path, now), std::nullopt);
        // A link in the log's place is not followed.
        QFile::remove(path);
        QVERIFY(writeFile(rig.home.path() + "/elsewhere", "Host key verification failed"));
        QVERIFY(QFile::link(rig.home.path() + "/elsewhere", path));
        QCOMPARE(RelayManager::tunnelLogFinding(path, QDateTime::currentDateTimeUtc()), std::nullopt);
    }

    void selfSignedServerIsRefused()
    {
        FakeTavrinServer server;
        server.answer("GET /relay/health", 200, R"({"ok":true})");
        QNetworkAccessManager network;
        const RelayTransport plain = RelayNetwork::transport(&network);
        std::optional<RelayTransportResult> result;
        plain({"GET", QUrl(server.baseURL().toString() + "/relay/health"), {}, false, true, std::chrono::seconds(8)},
              [&](const RelayTransportResult &r) { result = r; });
        QTRY_VERIFY(result.has_value());
        QVERIFY(!*result);
        QCOMPARE(result->error().code, int(QNetworkReply::SslHandshakeFailedError));
        QVERIFY(server.requests.isEmpty());

        result.reset();
        plain({"GET", QUrl("http://127.0.0.1:9/relay/health"), {}, false, true, std::chrono::seconds(8)},
              [&](const RelayTransportResult &r) { result = r; });
        QVERIFY(result && !*result);
    }
};

QTEST_MAIN(TestRelayManager)
#include "tst_relaymanager.moc"
