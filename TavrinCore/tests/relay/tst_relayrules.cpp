/*
 * Holds the rules around a relay tunnel against tables of accepted and rejected input. Server
 * replies are decoded for shape first, and acceptanceFailure then judges the values and names the
 * field that fails; values of the same kind go into the ssh command line, the known hosts line and
 * the systemd unit that TunnelSetup builds. Other tables cover which status changes become events,
 * how an HTTP answer to a probe is classified and what a tunnel log reveals. The slots pass plain
 * values in and compare what comes back, with no state shared between them.
 */
#include "RelayServerAPI.h"
#include "RelayStatus.h"
#include "TunnelSetup.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace RelayServerAPI;
using K = RelayStatus::Kind;
using P = RelayProbe::Kind;

Q_DECLARE_METATYPE(RelayStatus)
Q_DECLARE_METATYPE(RelayProbe)
Q_DECLARE_METATYPE(std::optional<TunnelSetup::SSHEndpoint>)
Q_DECLARE_METATYPE(std::optional<TunnelSetup::TunnelLogFinding>)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestRelayRules : public QObject
{
    Q_OBJECT

private slots:
    void statusChangeEvent_data()
    {
        QTest::addColumn<RelayStatus>("from");
        QTest::addColumn<RelayStatus>("to");
        QTest::addColumn<QVariantMap>("expected"); // empty: no event
        const QString forty(40, u'x');
        const QString seventy = QString(70, u'y');
        // Only the kinds are compared, so a new sentence within failed is no change.
        QTest::newRow("same kind, other sentence")
            << RelayStatus::failed("a") << RelayStatus::failed("b") << QVariantMap{};
        // Entering checking is silent, but leaving it is reported, as the next row shows with
        // checking as the from value.
        QTest::newRow("into checking") << RelayStatus::of(K::active) << RelayStatus::of(K::checking) << QVariantMap{};
        QTest::newRow("checking to active") << RelayStatus::of(K::checking) << RelayStatus::of(K::active)
                                            << QVariantMap{{"from", "checking"}, {"to", "active"}};
        // Forty characters stay below the limit of 60, so the sentence arrives whole as the
        // detail.
        QTest::newRow("failed to tunnelDown, sentence unknown to the kinds")
            << RelayStatus::failed("a") << RelayStatus::tunnelDown(forty)
            << QVariantMap{{"from", "failed"}, {"to", "tunnelDown"}, {"detail", forty}};
        // Of the seventy characters the first sixty are kept; the failed row below has the same
        // limit.
        QTest::newRow("tunnelDown cut at 60")
            << RelayStatus::of(K::active) << RelayStatus::tunnelDown(seventy)
            << QVariantMap{{"from", "active"}, {"to", "tunnelDown"}, {"detail", seventy.left(60)}};
        QTest::newRow("failed cut at 60")
            << RelayStatus::of(K::connecting) << RelayStatus::failed(seventy)
            << QVariantMap{{"from", "connecting"}, {"to", "failed"}, {"detail", seventy.left(60)}};
        // A kind without a sentence gives an event without a detail key, not one with an empty
        // detail.
        QTest::newRow("inactive") << RelayStatus::of(K::active) << RelayStatus::of(K::inactive)
                                  << QVariantMap{{"from", "active"}, {"to", "inactive"}};
    }
    void statusChangeEvent()
    {
        QFETCH(RelayStatus, from);
        QFETCH(RelayStatus, to);
        QFETCH(QVariantMap, expected);
        const auto event = RelayStatusRules::changeEvent(from, to);
        // An empty expected map means that no event may come back, so presence is compared first
        // and the content just when there is an event to read.
        QCOMPARE(event.has_value(), !expected.isEmpty());
        if (event)
            QCOMPARE(*event, expected);
    }

    void sshUser_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("valid");
        // The first character may be an underscore or a lower-case letter; digits, dots and dashes
        // are accepted after it, as the following rows show.
        QTest::newRow("underscore first") << "_relay" << true;
        QTest::newRow("lower, digits, dash") << "relay-01" << true;
        QTest::newRow("dot") << "r.e" << true;
        QTest::newRow("upper case") << "Relay" << false;
        QTest::newRow("digit first") << "1relay" << false;
        QTest::newRow("empty") << "" << false;
        // 32 characters is the longest accepted name; the next row is one over.
        QTest::newRow("32") << QString(32, u'a') << true;
        QTest::newRow("33") << QString(33, u'a') << false;
        // The é is a lower-case letter in Unicode, so a test based on QChar::isLower would let it
        // through; the rule is limited to ASCII.
        QTest::newRow("non-ASCII") << QString::fromUtf8("rélay") << false;
    }
    void sshUser()
    {
        QFETCH(QString, user);
        QFETCH(bool, valid);
        QCOMPARE(isValidSSHUser(user), valid);
    }

    void sshHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("valid");
        QTest::newRow("name") << "relay1.example.com" << true;
        QTest::newRow("IPv4") << "203.0.113.7" << true;
        // Colons have to be allowed for IPv6 addresses, which is why parseSSHEndpoint must split
        // at the last colon and not at the first.
        QTest::newRow("IPv6") << "2001:db8::1" << true;
        // ssh reads an argument with a leading dash as an option, so a host may not begin with one
        // although dashes are fine in user names after the first character.
        QTest::newRow("dash first") << "-oProxyCommand" << false;
        QTest::newRow("dot first") << ".example" << false;
        QTest::newRow("underscore") << "a_b" << false;
        QTest::newRow("space") << "a b" << false;
        // 253 characters is the longest accepted host; 254 fails with the same letters, so length
        // alone decides.
        QTest::newRow("253") << QString(253, u'a') << true;
        QTest::newRow("254") << QString(254, u'a') << false;
        QTest::newRow("empty") << "" << false;
    }
    void sshHost()
    {
        QFETCH(QString, host);
        QFETCH(bool, valid);
        QCOMPARE(isValidSSHHost(host), valid);
    }

    void hostKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        const QString b32(32, u'A');
        // The key part has to be at least 32 characters long, and this row sits exactly on that
        // limit; the "31" row is one below.
        QTest::newRow("nistp384, 32") << "ecdsa-sha2-nistp384 " + b32 << true;
        // Thirty letters plus the two signs make 32, so this row also fails if + or / is not
        // counted as a key character.
        QTest::newRow("ed25519 with +/=") << "ssh-ed25519 " + QString(30, u'a') + "+/" << true;
        QTest::newRow("two spaces") << "ssh-ed25519  " + b32 << false;
        QTest::newRow("trailing space") << "ssh-ed25519 " + b32 + " " << false;
        // A regular expression ending in $ also matches before a final newline, so this case needs
        // a row apart from the trailing space. knownHostsLine adds its own newline after the key.
        QTest::newRow("trailing newline") << "ssh-ed25519 " + b32 + "\n" << false;
        QTest::newRow("unknown type") << "ssh-dss " + b32 << false;
        QTest::newRow("31") << "ssh-rsa " + QString(31, u'A') << false;
        // 1024 is the upper limit of the key part without the type and the space; 1025 is
        // rejected.
        QTest::newRow("1024") << "ssh-rsa " + QString(1024, u'A') << true;
        QTest::newRow("1025") << "ssh-rsa " + QString(1025, u'A') << false;
        // Exactly two parts are accepted, type and key; the comment that public key files often
        // carry as a third part is not.
        QTest::newRow("comment") << "ssh-rsa " + b32 + " root@host" << false;
    }
    void hostKey()
    {
        QFETCH(QString, key);
        QFETCH(bool, valid);
        QCOMPARE(isValidHostKey(key), valid);
    }

    void acceptance_data()
    {
        // Each row names one field to overwrite and the label expected for it. The labels differ
        // from the field names in places, such as SSH-User for sshUser.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<std::optional<QString>>("label");
        QTest::newRow("all good") << "" << QVariant() << std::optional<QString>();
        // The accepted length is exactly 22, so this row and the next lie one to each side of it.
        QTest::newRow("id 21") << "relayID" << QVariant(QString(21, u'a')) << std::optional<QString>("relayID");
        QTest::newRow("id 23") << "relayID" << QVariant(QString(23, u'a')) << std::optional<QString>("relayID");
        // 21 letters and the dot give the right length of 22, so the character itself has to cause
        // the failure; the non-ASCII row works the same way.
        QTest::newRow("id with dot") << "relayID" << QVariant(QString(21, u'a') + ".")
                                     << std::optional<QString>("relayID");
        QTest::newRow("id non-ASCII") << "relayID" << QVariant(QString(21, u'a') + QChar(0xe9))
                                      << std::optional<QString>("relayID");
        // Ports up to 1023 are refused for the relay port, while the ssh port of the base response
        // is 22 and passes: the two fields have different lower limits.
        QTest::newRow("port 1023") << "port" << QVariant(1023) << std::optional<QString>("Port");
        QTest::newRow("port 65536") << "port" << QVariant(65536) << std::optional<QString>("Port");
        QTest::newRow("user upper") << "sshUser" << QVariant("Relay") << std::optional<QString>("SSH-User");
        QTest::newRow("host underscore") << "sshHost" << QVariant("a_b") << std::optional<QString>("SSH-Host");
        QTest::newRow("ssh port 0") << "sshPort" << QVariant(0) << std::optional<QString>("SSH-Port");
        // The key part has five characters, below the minimum of 32 in the host key table.
        QTest::newRow("host key") << "hostKey" << QVariant("ssh-ed25519 short") << std::optional<QString>("Host-Key");
    }
    void acceptance()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(std::optional<QString>, label);
        // A response that passes every rule, as the "all good" row proves. A row then spoils a
        // single field, so the label that comes back can belong to that field alone.
        RegisterResponse r{
            QString(22, u'a'), 41000, "s", "relay.example.test", 22, "relay", "ssh-ed25519 " + QString(43, u'A')};
        if (field == "relayID")
            r.relayID = value.toString();
        if (field == "port")
            r.port = value.toInt();
        if (field == "sshUser")
            r.sshUser = value.toString();
        if (field == "sshHost")
            r.sshHost = value.toString();
        if (field == "sshPort")
            r.sshPort = value.toInt();
        if (field == "hostKey")
            r.hostKey = value.toString();
        QCOMPARE(acceptanceFailure(r), label);
    }

    void decoding()
    {
        // The unknown key "extra" must not make decoding fail, so a reply with added keys can
        // still be read. The values here would not pass acceptanceFailure; decoding looks at
        // presence and type.
        const QByteArray good =
            R"({"relayID":"x","port":41000,"secret":"s","sshHost":"h","sshPort":22,"sshUser":"u","hostKey":"k","extra":1})";
        const auto r = decodeRegisterResponse(good);
        QVERIFY(r);
        QCOMPARE(r->port, 41000);
        // Without hostKey the whole reply is refused; no partly filled response comes back.
        QVERIFY(!decodeRegisterResponse(
            R"({"relayID":"x","port":41000,"secret":"s","sshHost":"h","sshPort":22,"sshUser":"u"})"));
        // The port must be a JSON number: the text "41000" is not converted, and the fraction 1.5
        // in the next check is not rounded.
        QVERIFY(!decodeRegisterResponse(
            R"({"relayID":"x","port":"41000","secret":"s","sshHost":"h","sshPort":22,"sshUser":"u","hostKey":"k"})"));
        QVERIFY(!decodeRegisterResponse(
            R"({"relayID":"x","port":1.5,"secret":"s","sshHost":"h","sshPort":22,"sshUser":"u","hostKey":"k"})"));
        QVERIFY(!decodeRegisterResponse("[]"));

        // The host key is optional in a health reply and stays empty when it is missing, but ok is
        // required, as the third check shows.
        QCOMPARE(decodeHealth(R"({"ok":true})"), (Health{true, std::nullopt}));
        QCOMPARE(decodeHealth(R"({"ok":false,"hostKey":"k"})"), (Health{false, QString("k")}));
        QVERIFY(!decodeHealth(R"({"hostKey":"k"})"));
        QCOMPARE(decodeServerError(R"({"error":"Invite used up"})"), std::optional<QString>("Invite used up"));
        // A body that is not JSON gives no message instead of an empty one.
        QCOMPARE(decodeServerError(""), std::optional<QString>());
    }

    void registerBody_data()
    {
        QTest::addColumn<std::optional<QString>>("invite");
        QTest::addColumn<std::optional<QString>>("secret");
        QTest::addColumn<QVariantMap>("expected");
        const QVariantMap base{{"pubkey", "ssh-ed25519 AAAA tavrin-relay"}, {"macName", "Mac"}};
        // Copies the base map before adding to it, so the rows do not affect each other.
        auto with = [&](QVariantMap extra) {
            QVariantMap m = base;
            m.insert(extra);
            return m;
        };
        QTest::newRow("neither") << std::optional<QString>() << std::optional<QString>() << base;
        // The invite is blank once trimmed and the secret is empty, so both keys are left out of
        // the body rather than sent as empty strings.
        QTest::newRow("blank invite, empty secret")
            << std::optional<QString>(" \n ") << std::optional<QString>("") << base;
        QTest::newRow("both, invite trimmed") << std::optional<QString>("  AB12\n") << std::optional<QString>("s")
                                              << with({{"invite", "AB12"}, {"secret", "s"}});
    }
    void registerBody()
    {
        QFETCH(std::optional<QString>, invite);
        QFETCH(std::optional<QString>, secret);
        QFETCH(QVariantMap, expected);
        // The namespace has to be written out: inside the class the name registerBody finds this
        // slot first and hides the function, in spite of the using directive.
        const QByteArray body = RelayServerAPI::registerBody("ssh-ed25519 AAAA tavrin-relay", "Mac", invite, secret);
        // The body is parsed back into a map, so the order of the keys and the spacing of the JSON
        // do not matter.
        QCOMPARE(QJsonDocument::fromJson(body).object().toVariantMap(), expected);
    }

    void probe_data()
    {
        QTest::addColumn<std::optional<int>>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<RelayProbe>("probe");
        QTest::addColumn<QString>("text");
        // Status 200 is not enough for active; the body must name the app as well. The second
        // member is 0 here and carries the HTTP status for otherStatus.
        QTest::newRow("ours") << std::optional<int>(200) << QByteArray(R"({"app":"Tavrin","v":2})")
                              << RelayProbe{P::active, 0} << "active";
        QTest::newRow("other app") << std::optional<int>(200) << QByteArray(R"({"app":"Other"})")
                                   << RelayProbe{P::otherStatus, 200} << "http200";
        QTest::newRow("not JSON") << std::optional<int>(200) << QByteArray("<html>") << RelayProbe{P::otherStatus, 200}
                                  << "http200";
        QTest::newRow("404") << std::optional<int>(404) << QByteArray() << RelayProbe{P::notFound, 0} << "notFound";
        // The three gateway errors are one case: the server answers but gets nothing from behind
        // it. addRow formats the row name, so a failure shows the status code.
        for (int s : {502, 503, 504})
            QTest::addRow("%d", s) << std::optional<int>(s) << QByteArray() << RelayProbe{P::tunnelDown, 0}
                                   << "tunnelDown";
        QTest::newRow("500") << std::optional<int>(500) << QByteArray() << RelayProbe{P::otherStatus, 500} << "http500";
        // An empty status means that there was no HTTP answer; it is stored as 0 and therefore
        // reads "http0".
        QTest::newRow("not HTTP") << std::optional<int>() << QByteArray() << RelayProbe{P::otherStatus, 0} << "http0";
    }
    void probe()
    {
        QFETCH(std::optional<int>, status);
        QFETCH(QByteArray, body);
        QFETCH(RelayProbe, probe);
        QFETCH(QString, text);
        QCOMPARE(classifyProbe(status, body), probe);
        QCOMPARE(probeText(probe), text);
    }

    void endpoint_data()
    {
        using E = TunnelSetup::SSHEndpoint;
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<E>>("endpoint");
        // The input comes from endpointText, so this row proves that writing and parsing agree and
        // the three parts survive the round trip.
        QTest::newRow("as stored") << std::optional<QString>(
            TunnelSetup::endpointText("relay", "relay.example.test", 2222))
                                   << std::optional<E>(E{"relay", "relay.example.test", 2222});
        // The address contains colons itself; cutting at the last one gives 2001:db8::1 and 22.
        QTest::newRow("IPv6 splits at the last colon")
            << std::optional<QString>("relay@2001:db8::1:22") << std::optional<E>(E{"relay", "2001:db8::1", 22});
        QTest::newRow("none") << std::optional<QString>() << std::optional<E>();
        QTest::newRow("no @") << std::optional<QString>("relay.example.test:22") << std::optional<E>();
        QTest::newRow("no colon") << std::optional<QString>("relay@host") << std::optional<E>();
        QTest::newRow("empty port") << std::optional<QString>("relay@host:") << std::optional<E>();
        QTest::newRow("port text") << std::optional<QString>("relay@host:ssh") << std::optional<E>();
        // QString::toInt accepts a leading plus, so converting alone would let this through as 22;
        // the port must consist of digits.
        QTest::newRow("signed port") << std::optional<QString>("relay@host:+22") << std::optional<E>();
        QTest::newRow("port 0") << std::optional<QString>("relay@host:0") << std::optional<E>();
        // The upper-case R breaks the user rule, and the leading dash in the next row breaks the
        // host rule, so parsing also checks what it has split.
        QTest::newRow("bad user") << std::optional<QString>("Relay@host:22") << std::optional<E>();
        QTest::newRow("bad host") << std::optional<QString>("relay@-host:22") << std::optional<E>();
    }
    void endpoint()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<TunnelSetup::SSHEndpoint>, endpoint);
        QCOMPARE(TunnelSetup::parseSSHEndpoint(text), endpoint);
    }

    void knownHostsLine()
    {
        // OpenSSH looks up hosts on port 22 by their bare name and others as [host]:port. With the
        // wrong form the key would not be found and strict checking would refuse the connection.
        QCOMPARE(TunnelSetup::knownHostsLine("relay.example.test", 22, "ssh-ed25519 KEY"),
                 QString("relay.example.test ssh-ed25519 KEY\n"));
        QCOMPARE(TunnelSetup::knownHostsLine("relay.example.test", 2222, "ssh-ed25519 KEY"),
                 QString("[relay.example.test]:2222 ssh-ed25519 KEY\n"));
    }

    // The unit is what keeps the tunnel up: every byte matters to systemd.
    void unitGolden()
    {
        // The folder has spaces, a % and a $ on purpose: systemd splits at spaces, expands %
        // specifiers and replaces $ variables in ExecStart, so each of them needs its own
        // treatment in the unit.
        const QString folder = "/home/dj/My Data %h $HOME/Tavrin";
        const QStringList args = TunnelSetup::commandLine(
            41000, folder + "/relay_key", {"relay", "relay.example.test", 22}, folder + "/relay_known_hosts");
        QCOMPARE(args.size(), 40);
        // Remote forwarding: port 41000 on the relay's loopback address leads to port 47366 on
        // this computer's.
        QCOMPARE(args[3], QString("127.0.0.1:41000:127.0.0.1:47366"));
        QCOMPARE(args[5], folder + "/relay_key");
        QCOMPARE(args[7], QString("22"));
        // ssh splits the value of this option at spaces, so the path needs quotes of its own,
        // inside the argument and in addition to those systemd removes.
        QCOMPARE(args[21], "UserKnownHostsFile=\"" + folder + "/relay_known_hosts\"");
        // Ends the options, so the user@host argument after it cannot be read as one.
        QCOMPARE(args[38], QString("--"));
        QCOMPARE(args[39], QString("relay@relay.example.test"));
        const auto unit = TunnelSetup::unitText(args, "/home/dj/.cache/50% $off/Tavrin/tavrin-relay.log");
        QVERIFY(unit);
        // Each argument is quoted, with % doubled, $ doubled and inner quotes escaped. The log
        // path gets % doubled but keeps its $, since systemd does not replace variables there. Two
        // missed replies at 15 seconds each, about 30 seconds of silence, make ssh exit, and a
        // forward that cannot be set up does so too; Restart=always then starts it again after 10
        // seconds. StartLimitIntervalSec=0 matters for this: with a start limit, systemd would
        // give up after repeated failures.
        const QString expected =
            "[Unit]\n"
            "Description=Tavrin Remote Access tunnel\n"
            "StartLimitIntervalSec=0\n"
            "\n"
            "[Service]\n"
            "ExecStart=\"/usr/bin/ssh\" \"-N\" \"-R\" \"127.0.0.1:41000:127.0.0.1:47366\" \"-i\" "
            "\"/home/dj/My Data %%h $$HOME/Tavrin/relay_key\" \"-p\" \"22\" "
            "\"-o\" \"ServerAliveInterval=15\" \"-o\" \"ServerAliveCountMax=2\" \"-o\" \"TCPKeepAlive=yes\" "
            "\"-o\" \"ConnectTimeout=15\" \"-o\" \"ExitOnForwardFailure=yes\" \"-o\" \"StrictHostKeyChecking=yes\" "
            "\"-o\" \"UserKnownHostsFile=\\\"/home/dj/My Data %%h $$HOME/Tavrin/relay_known_hosts\\\"\" "
            "\"-o\" \"IdentitiesOnly=yes\" \"-o\" \"IdentityAgent=none\" \"-o\" \"BatchMode=yes\" \"-o\" "
            "\"ForwardAgent=no\" "
            "\"-o\" \"ForwardX11=no\" \"-o\" \"PermitLocalCommand=no\" \"-o\" \"ControlMaster=no\" \"-o\" "
            "\"ControlPath=none\" "
            "\"--\" \"relay@relay.example.test\"\n"
            "Restart=always\n"
            "RestartSec=10\n"
            "StandardOutput=null\n"
            "StandardError=append:/home/dj/.cache/50%% $off/Tavrin/tavrin-relay.log\n"
            "X-TavrinAgentVersion=3\n"
            "\n"
            "[Install]\n"
            "WantedBy=default.target\n";
        QCOMPARE(*unit, expected);
        // A newline in the log path would end the StandardError line and turn the rest into a
        // directive of its own, so no unit is built at all.
        QVERIFY(!TunnelSetup::unitText(args, "/tmp/a\nExecStartPre=/bin/evil"));
        QStringList broken = args;
        // The same rule for an argument: index 5 is the key path, and a newline in it is refused
        // even though arguments are quoted.
        broken[5] = "/tmp/x\n[Service]";
        QVERIFY(!TunnelSetup::unitText(broken, "/tmp/log"));
    }

    void logFinding_data()
    {
        using F = TunnelSetup::TunnelLogFinding;
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<std::optional<F>>("finding");
        // A connection closed by the other side is an ordinary drop and gives no finding.
        QTest::newRow("nothing") << QByteArray("Connection closed by remote host\n") << std::optional<F>();
        QTest::newRow("changed") << QByteArray("@ WARNING: REMOTE HOST IDENTIFICATION HAS CHANGED! @")
                                 << std::optional<F>(F::hostKeyChanged);
        QTest::newRow("verification") << QByteArray("Host key verification failed.")
                                      << std::optional<F>(F::hostKeyChanged);
        QTest::newRow("rejected") << QByteArray("relay@x: Permission denied (publickey).")
                                  << std::optional<F>(F::keyRejected);
        // The rejected key comes first in the log, yet the changed host key is reported, so the
        // choice goes by kind and not by position.
        QTest::newRow("both: host key wins")
            << QByteArray("Permission denied (publickey).\nHost key verification failed.")
            << std::optional<F>(F::hostKeyChanged);
        QTest::newRow("case matters") << QByteArray("host key verification failed") << std::optional<F>();
        // The bytes around the text are not valid UTF-8 and the closing bracket is missing, so the
        // search must cope with damaged input and match the part up to "publickey".
        QTest::newRow("invalid UTF-8 around")
            << QByteArray("\xff\xfe Permission denied (publickey \xc3") << std::optional<F>(F::keyRejected);
    }
    void logFinding()
    {
        QFETCH(QByteArray, log);
        QFETCH(std::optional<TunnelSetup::TunnelLogFinding>, finding);
        QCOMPARE(TunnelSetup::findingIn(log), finding);
    }
};

QTEST_APPLESS_MAIN(TestRelayRules)
#include "tst_relayrules.moc"
