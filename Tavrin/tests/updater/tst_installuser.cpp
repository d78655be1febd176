// The install step for one user: the built programs land in
// <root>/versions/<version> with `current` pointing there, the desktop entry
// and icon where the desktop looks, the version signed with the maker's key;
// and the release it makes carries a feed record this build accepts.
#include "CodeIntegrity.h"
#include "ReleaseInfo.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Parent of the folder the test programs are built in. The script gets it as `--build` and
// projectVersion() reads the cache there, so the expected version and the installed one come from
// the same build.
const QString buildDir = QStringLiteral(TAVRIN_BIN_DIR "/..");
const QString script = QStringLiteral(TAVRIN_SOURCE_DIR "/scripts/install-user.sh");

// Takes the text after the first `=`, so `CMAKE_PROJECT_VERSION:STATIC=1.4.0` gives `1.4.0`. The
// colon in the prefix keeps `CMAKE_PROJECT_VERSION_MAJOR` and its like from matching. An
// unreadable cache or a missing entry gives an empty string, which a caller must rule out before
// building a path from it.
QString projectVersion()
{
    QFile cache(buildDir + QStringLiteral("/CMakeCache.txt"));
    if (!cache.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : cache.readAll().split('\n')) {
        if (line.startsWith("CMAKE_PROJECT_VERSION:"))
            return QString::fromUtf8(line.mid(line.indexOf('=') + 1));
    }
    return {};
}

// A throwaway home with its own signing key. `tmp` has to stay the first member: the initializers
// of `data`, `root` and `key` call it, and members are set up in the order they are declared. The
// folder goes away with the object.
struct Home {
    QTemporaryDir tmp;
    QString data = tmp.filePath(QStringLiteral("home/.local/share"));
    QString root = data + QStringLiteral("/tavrin");
    QString key = tmp.filePath(QStringLiteral("release.key"));
    QByteArray publicKey;

    Home()
    {
        QByteArray privateKey;
        // The private half leaves this constructor through the key file alone, for the script to
        // read; the public half stays in the object for checking the signature later.
        std::tie(privateKey, publicKey) = CodeIntegrity::generateKeyPair();
        QFile f(key);
        if (f.open(QIODevice::WriteOnly))
            f.write(privateKey);
    }

    // Returns the script's exit code, or -1 if it didn't start, crashed or ran past four minutes.
    // On a start failure or timeout `output` is left as it was.
    int run(const QStringList &arguments, QString *output = nullptr) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both variables point into the temporary folder, so an install that follows either one
        // stays out of the home of whoever runs the test.
        env.insert(QStringLiteral("HOME"), tmp.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), QStringList{script, QStringLiteral("--build"), buildDir} + arguments);
        if (!p.waitForFinished(240000))
            return -1;
        if (output)
            *output = QString::fromUtf8(p.readAll());
        // exitCode() means nothing after a crash, so a crash becomes -1 and can't be taken for
        // success.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

} // namespace

class TestInstallUser : public QObject
{
    Q_OBJECT

private slots:
    void makesTheLayoutTheUpdaterUpdates()
    {
        const QString version = projectVersion();
        QVERIFY(!version.isEmpty());
        Home home;
        // An older version is current before; the install replaces it.
        QVERIFY(QDir().mkpath(home.root + QStringLiteral("/versions/0.0.1/bin")));
        // The target is relative to the folder the link is in, so it resolves to
        // `<root>/versions/0.0.1`. The mkpath() before it also creates `root`, without which the
        // link couldn't be made.
        QVERIFY(QFile::link(QStringLiteral("versions/0.0.1"), home.root + QStringLiteral("/current")));

        QString output;
        QCOMPARE(home.run({QStringLiteral("--key"), home.key}, &output), 0);
        const QString folder = home.root + QStringLiteral("/versions/") + version;
        QCOMPARE(QFile::symLinkTarget(home.root + QStringLiteral("/current")), QFileInfo(folder).absoluteFilePath());
        // canonicalFilePath() is empty for a path that doesn't exist, so this also proves that the
        // version's folder is there and not just named by the link.
        QCOMPARE(QFileInfo(home.root + QStringLiteral("/current")).symLinkTarget(),
                 QFileInfo(folder).canonicalFilePath());
        QVERIFY(!QFileInfo::exists(home.root + QStringLiteral("/versions/0.0.1")));
        for (const char *program : {"/bin/tavrin", "/bin/quarnel"})
            QVERIFY2(QFileInfo(folder + QLatin1String(program)).isExecutable(), program);
        // Hidden entries are listed too, so a dot-named work folder left behind by the script
        // would fail the comparison. entryList() sorts by name, which fixes the order expected
        // here.
        const QStringList leftovers = QDir(home.root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(leftovers, (QStringList{QStringLiteral("current"), QStringLiteral("versions")}));

        // Signed with the maker's key, as the updater's check of a copy wants it.
        const QString keyID = CodeIntegrity::keyIdentifier(home.publicKey);
        const auto outcome =
            CodeIntegrity::check(folder, QString::fromLatin1(CodeIntegrity::bundleIdentifier), keyID, home.publicKey);
        QVERIFY2(outcome.kind == CodeIntegrity::Outcome::Kind::valid, qPrintable(outcome.detail));

        // The desktop starts `current`, whatever version it names.
        QSettings entry(home.data + QStringLiteral("/applications/tavrin.desktop"), QSettings::IniFormat);
        entry.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(entry.value(QStringLiteral("TryExec")).toString(), home.root + QStringLiteral("/current/bin/tavrin"));
        // A theme name rather than a path: the desktop looks it up among the icon folders, which
        // is why the file under `hicolor` is checked next.
        QCOMPARE(entry.value(QStringLiteral("Icon")).toString(), QStringLiteral("tavrin"));
        QVERIFY(QFileInfo::exists(home.data + QStringLiteral("/icons/hicolor/scalable/apps/tavrin.svg")));

        // Installing the same version again keeps one working copy.
        QCOMPARE(home.run({}), 0);
        QVERIFY(QFileInfo(home.root + QStringLiteral("/current/bin/tavrin")).isExecutable());
        QCOMPARE(QDir(home.root + QStringLiteral("/versions")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{version});
    }

    // Runs the script with `--release` and `--url`, then checks the feed record against the
    // archive lying beside it, and last that nothing was installed.
    void releaseCarriesAFeedRecord()
    {
        Home home;
        const QString out = home.tmp.filePath(QStringLiteral("out"));
        QString output;
        QCOMPARE(home.run({QStringLiteral("--key"), home.key, QStringLiteral("--release"), out, QStringLiteral("--url"),
                           QStringLiteral("https://example.test/releases/linux/")},
                          &output),
                 0);
        QFile feed(out + QStringLiteral("/latest.json"));
        QVERIFY2(feed.open(QIODevice::ReadOnly), qPrintable(output));
        const auto release = ReleaseInfo::fromJson(feed.readAll());
        QVERIFY(release);
        QCOMPARE(release->version, projectVersion());
        const QString archive = out + QStringLiteral("/Tavrin-") + release->version + QStringLiteral(".zip");
        QCOMPARE(release->url, QStringLiteral("https://example.test/releases/linux/Tavrin-") + release->version
                                   + QStringLiteral(".zip"));
        QCOMPARE(release->size, QFileInfo(archive).size());
        // An archive without a hash becomes an empty string on the right, while a record without
        // one is nullopt on the left, so two missing hashes don't pass as equal.
        QCOMPARE(release->normalizedSHA256(), CodeIntegrity::fileSHA256(archive).value_or(QString()));
        // It names what the programs need of the system, which this system has.
        const auto needs = systemVersions(release->minimumSystemVersion.value_or(QString()));
        QVERIFY(needs);
        QCOMPARE(needs->keys(), (QStringList{QStringLiteral("glibc"), QStringLiteral("qt")}));
        QVERIFY(release->supportsSystem(runningSystemVersion()));
        // Home just computes this path and never creates it, so its absence shows that making a
        // release leaves the user's install alone.
        QVERIFY(!QFileInfo::exists(home.root));
    }
};

QTEST_GUILESS_MAIN(TestInstallUser)
#include "tst_installuser.moc"
