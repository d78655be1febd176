// One update as a user's machine sees it: an installed layout (versions/1.0.0
// and `current`), a signed 2.0.0 in a feed over loopback HTTPS, an application
// process that finds, downloads, stages and installs it with "Restart to
// Update" and quits, and the detached script that swaps the versions and
// starts the new one in the session's environment.
#include "AppDefaults.h"
#include "AppUpdater.h"
#include "InstallScript.h"
#include "MetadataFetcher.h"
#include "UpdateFixtures.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>

using namespace UpdateFixtures;
using Kind = UpdateState::Kind;

namespace {

const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// The application: arguments are the defaults file, the install root, the
// updates folder, the feed, the server's certificate and the public key.
int runAsApplication(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    AppDefaults defaults(a.at(2));
    AppUpdater::Dependencies d;
    d.defaults = &defaults;
    d.bundlePath = a.at(3) + QStringLiteral("/versions/1.0.0");
    d.currentVersion = QStringLiteral("1.0.0");
    d.updatesDirectory = a.at(4);
    d.feedURLs = QList<QUrl>{QUrl(a.at(5))};
    d.extraCaCertificates = QSslCertificate::fromPath(a.at(6));
    d.publicKey = QByteArray::fromBase64(a.at(7).toLatin1());
    d.quitApplication = [] { QCoreApplication::quit(); };
    AppUpdater updater(d);
    QObject::connect(
        &updater, &AppUpdater::changed, &updater,
        [&updater] {
            if (updater.state().kind == Kind::readyToInstall)
                updater.installNow();
            else if (updater.state().kind == Kind::failed) {
                std::fprintf(stderr, "failed: %s\n", qPrintable(updater.statusLine()));
                QCoreApplication::exit(2);
            }
        },
        Qt::QueuedConnection);
    updater.start([] { return false; });
    QTimer::singleShot(240000, &app, [] { QCoreApplication::exit(3); });
    return app.exec();
}

QByteArray quoted(const QString &path)
{
    return InstallScript::shellQuoted(path).toUtf8();
}

void signVersion(const QString &folder, const QString &version, const QByteArray &launcher, const QByteArray &key)
{
    writeFile(folder + QStringLiteral("/bin/tavrin"), launcher, executable);
    writeFile(folder + QStringLiteral("/share/tavrin/notes.txt"), version.toUtf8());
    QVERIFY(CodeIntegrity::signBundle(folder, version, QStringLiteral("7"), key));
}

} // namespace

class TestUpdateEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void installedLayoutUpdatesThroughSignedFeed()
    {
        QTemporaryDir tmp;
        FakeReleaseServer server;
        const auto [privateKey, publicKey] = CodeIntegrity::generateKeyPair();
        const QString root = tmp.filePath(QStringLiteral("home/.local/share/tavrin"));
        const QString updates = tmp.filePath(QStringLiteral("home/.cache/Tavrin/Updates"));
        const QString marker = tmp.filePath(QStringLiteral("relaunched.env"));

        // 1.0.0 installed: its launcher proves a copy with the maker's key, as
        // the real one does with the key built in.
        const QByteArray self = quoted(QCoreApplication::applicationFilePath());
        signVersion(root + QStringLiteral("/versions/1.0.0"), QStringLiteral("1.0.0"),
                    "#!/bin/sh\nif [ \"$1\" = --verify-bundle ]; then exec " + self + " --verify-bundle-key "
                        + publicKey.toBase64() + " \"$2\" \"$3\"; fi\nexit 0\n",
                    privateKey);
        QVERIFY(QFile::link(QStringLiteral("versions/1.0.0"), root + QStringLiteral("/current")));

        // 2.0.0 in the feed: its launcher records the environment it starts in.
        const QString source = tmp.filePath(QStringLiteral("release/tavrin-2.0.0"));
        signVersion(source, QStringLiteral("2.0.0"),
                    "#!/bin/sh\nenv > " + quoted(marker + QStringLiteral(".part")) + " && mv "
                        + quoted(marker + QStringLiteral(".part")) + " " + quoted(marker) + "\n",
                    privateKey);
        const Archive archive = packBundle(source, tmp.filePath(QStringLiteral("release/Tavrin-2.0.0.zip")));
        server.route(QStringLiteral("/Tavrin-2.0.0.zip"), {200, fileBytes(archive.path), {}, true});
        ReleaseInfo release;
        release.version = QStringLiteral("2.0.0");
        release.url = server.url(QStringLiteral("/Tavrin-2.0.0.zip")).toString();
        release.sha256 = archive.sha256;
        release.size = archive.size;
        release.minimumSystemVersion = QStringLiteral("glibc 2.17, Qt 6.2");
        server.route(QStringLiteral("/latest.json"), {200, QJsonDocument(release.toJson()).toJson(), {}, true});
        const QString certificate = tmp.filePath(QStringLiteral("server.crt"));
        writeFile(certificate, server.certificate().toPem());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QList<std::pair<QString, QString>> session{
            {QStringLiteral("DISPLAY"), QStringLiteral(":42")},
            {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-9")},
            {QStringLiteral("XDG_RUNTIME_DIR"), tmp.filePath(QStringLiteral("run"))},
            {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
             QStringLiteral("unix:path=") + tmp.filePath(QStringLiteral("bus"))},
            {QStringLiteral("HOME"), tmp.filePath(QStringLiteral("home"))},
            {QStringLiteral("PATH"), QStringLiteral("/opt/session/bin:/usr/bin:/bin")}};
        for (const auto &[name, value] : session)
            env.insert(name, value);
        env.insert(QStringLiteral("LISTEN_FDS"), QStringLiteral("3"));

        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--as-app"), tmp.filePath(QStringLiteral("defaults.conf")), root, updates,
                   server.url(QStringLiteral("/latest.json")).toString(), certificate,
                   QString::fromLatin1(publicKey.toBase64())});
        // The loopback server answers from this event loop while the application runs.
        QTRY_VERIFY_WITH_TIMEOUT(app.state() == QProcess::NotRunning, 240000);
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);

        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 120000);
        const QString log = QString::fromUtf8(fileBytes(updates + QStringLiteral("/update.log")));
        QVERIFY2(log.contains(QStringLiteral("update done")), qPrintable(log));
        QCOMPARE(QFile::symLinkTarget(root + QStringLiteral("/current")),
                 QFileInfo(root + QStringLiteral("/versions/2.0.0")).absoluteFilePath());
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/versions/1.0.0")));
        QCOMPARE(fileBytes(root + QStringLiteral("/current/share/tavrin/notes.txt")), QByteArray("2.0.0"));

        // The new version starts in the session it was asked from.
        const QList<QByteArray> relaunched = fileBytes(marker).split('\n');
        for (const auto &[name, value] : session)
            QVERIFY2(relaunched.contains((name + QLatin1Char('=') + value).toUtf8()), qPrintable(name));
        QVERIFY(std::none_of(relaunched.cbegin(), relaunched.cend(),
                             [](const QByteArray &line) { return line.startsWith("LISTEN_FDS="); }));

        // Feed and download said who asked, in the application's one way.
        QCOMPARE(server.hits(QStringLiteral("/latest.json")), 1);
        QCOMPARE(server.hits(QStringLiteral("/Tavrin-2.0.0.zip")), 1);
        QCOMPARE(server.userAgents(), QList<QByteArray>(2, MetadataFetcher::userAgent().toUtf8()));
    }
};

int main(int argc, char *argv[])
{
    if (argc >= 8 && std::strcmp(argv[1], "--as-app") == 0)
        return runAsApplication(argc, argv);
    // The installed launcher's check of a copy, with the test's key.
    if (argc == 5 && std::strcmp(argv[1], "--verify-bundle-key") == 0)
        return CodeIntegrity::verifyCommand(QFile::decodeName(argv[3]), QString::fromUtf8(argv[4]),
                                            QByteArray::fromBase64(argv[2]));
    QCoreApplication app(argc, argv);
    TestUpdateEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_update_endtoend.moc"
