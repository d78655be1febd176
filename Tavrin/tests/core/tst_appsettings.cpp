/*
 * Runs AppSettings on AppDefaults stores kept as files in one temporary folder, and tries the free
 * functions beside it that migrate an older store, remove an old relay service and build API
 * addresses. A test that needs a store opens it under a file name of its own, and tests with data
 * rows put the row's tag into that name, so keys from one case do not leak into another. Values
 * usually go into the store first, then AppSettings is built on it, and the checks look at both
 * the getter and the keys left in the store. The second look matters because reading a setting and
 * writing it are separate promises here.
 */
#include "AppDefaults.h"
#include "AppSettings.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// One object serves the whole run, so m_dir and the files in it outlive the single test. QTest
// calls a slot once per row of the slot with the same name and the ending _data.
class TestAppSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Builds the path without creating anything, so a store on a fresh name starts with no file.
    // The same name gives the same file.
    QString storePath(const QString &name) const { return m_dir.filePath(name + QStringLiteral(".conf")); }

private slots:
    // The getters run first and the store is looked at last: a getter that saved its default would
    // leave a key or create the file, and the last two checks would fail.
    void defaultsOnEmptyStoreWriteNothing()
    {
        AppDefaults store(storePath(QStringLiteral("empty")));
        AppSettings s(&store);
        QCOMPARE(s.relayID(), std::nullopt);
        QCOMPARE(s.relayPort(), 0);
        QCOMPARE(s.relayOptOut(), false);
        QCOMPARE(s.showMissingFileTracks(), false);
        QCOMPARE(s.myTagsEnabled(), true);
        QCOMPARE(s.tagSuggestions(), true);
        QCOMPARE(s.ambientBackground(), true);
        QCOMPARE(s.writeFileTags(), true);
        QCOMPARE(s.trashFilesOnRemove(), true);
        QCOMPARE(s.lastApplyUndoManifest(), std::nullopt);
        QCOMPARE(s.dbPathIsManual(), false);
        QCOMPARE(s.dbPath(), QDir::homePath() + QStringLiteral("/Library/Pioneer/rekordbox/master.db"));
        QVERIFY(s.bridgeDir().endsWith(QStringLiteral("/Tavrin/bridge")));
        QCOMPARE(s.autoPlay(), true);
        QCOMPARE(s.autoPlayStartFraction(), 0.25);
        QCOMPARE(s.seekSkipSeconds(), 15.0);
        QCOMPARE(s.hasSeenOnboarding(), false);
        QCOMPARE(s.onboardingVersion(), 0);
        QCOMPARE(s.deckTutorialVersion(), 0);
        QVERIFY(s.recentPlaylistIDs().isEmpty());
        QCOMPARE(s.companionServerEnabled(), false);
        QCOMPARE(s.companionPIN(), QString());
        QVERIFY(s.companionTokens().isEmpty());
        QVERIFY(store.allKeys().isEmpty());
        QVERIFY(!QFile::exists(store.filePath()));
    }

    // The raw key and the Qt property are separate columns because they can differ:
    // tavrin.onboardingShown is read as hasSeenOnboarding.
    void storedValuesOverrideDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("suggestions off") << "tavrin.tagSuggestions" << QVariant(false) << "tagSuggestions"
                                         << QVariant(false);
        // Without a stored value the fraction is 0.25. A stored 0.0 must come back as 0.0 and not
        // be taken for a missing value.
        QTest::newRow("fraction 0 stays 0")
            << "tavrin.autoPlayStartFraction" << QVariant(0.0) << "autoPlayStartFraction" << QVariant(0.0);
        QTest::newRow("onboarding key differs")
            << "tavrin.onboardingShown" << QVariant(true) << "hasSeenOnboarding" << QVariant(true);
        // No manual flag is stored in this row or the next. With only a path in the store, the
        // flag follows from comparing that path with the default one.
        QTest::newRow("default db path is not manual")
            << "tavrin.dbPath" << QVariant(AppSettings::defaultDbPath()) << "dbPathIsManual" << QVariant(false);
        QTest::newRow("other db path is manual")
            << "tavrin.dbPath" << QVariant(QStringLiteral("/x/master.db")) << "dbPathIsManual" << QVariant(true);
        QTest::newRow("string list") << "tavrin.recentPlaylistIDs" << QVariant(QStringList{QStringLiteral("7")})
                                     << "recentPlaylistIDs" << QVariant(QStringList{QStringLiteral("7")});
    }

    void storedValuesOverrideDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        const QString path = storePath(QString::fromLatin1(QTest::currentDataTag()));
        {
            // The inner scope ends the writer before a second store opens the same path, so the
            // value read below has gone through the file.
            AppDefaults writer(path);
            if (stored.typeId() == QMetaType::QStringList)
                writer.setStringList(key, stored.toStringList());
            else
                writer.setValue(key, stored);
        }
        AppDefaults store(path);
        // The keys are noted before AppSettings exists, so a write from its constructor or from
        // the getter would show in the comparison at the end.
        const QStringList before = store.allKeys();
        AppSettings s(&store);
        // An unknown property name gives an invalid QVariant, so a renamed property fails here
        // instead of passing unnoticed.
        QCOMPARE(s.property(property.toLatin1().constData()), expected);
        QCOMPARE(store.allKeys(), before);
    }

    // The column optOut is the value expected from the getter, written tells whether that value
    // also lands in the store. A secret without an ID means opted out and is saved; with neither
    // or both of them the answer is false and no key appears.
    void relayOptOutDerivation_data()
    {
        QTest::addColumn<bool>("hasID");
        QTest::addColumn<bool>("hasSecret");
        QTest::addColumn<bool>("optOut");
        QTest::addColumn<bool>("written");
        QTest::newRow("nothing") << false << false << false << false;
        QTest::newRow("secret only") << false << true << true << true;
        QTest::newRow("id and secret") << true << true << false << false;
    }

    void relayOptOutDerivation()
    {
        QFETCH(bool, hasID);
        QFETCH(bool, hasSecret);
        QFETCH(bool, optOut);
        QFETCH(bool, written);
        AppDefaults store(storePath(QStringLiteral("relay-") + QString::fromLatin1(QTest::currentDataTag())));
        if (hasID)
            store.setValue(QStringLiteral("tavrin.relayID"), QStringLiteral("r1"));
        if (hasSecret)
            store.setValue(QStringLiteral("tavrin.relaySecret"), QStringLiteral("s"));
        // The relay keys are in place before AppSettings is built, and the getter runs before the
        // store is checked, so the test holds whether the value is derived in the constructor or
        // on reading.
        AppSettings s(&store);
        QCOMPARE(s.relayOptOut(), optOut);
        QCOMPARE(store.contains(QStringLiteral("tavrin.relayOptOut")), written);
        if (written)
            QCOMPARE(store.boolValue(QStringLiteral("tavrin.relayOptOut")), true);
    }

    void setWritesAlwaysAndNotifiesOnChange()
    {
        const QString path = storePath(QStringLiteral("set"));
        AppDefaults store(path);
        AppSettings s(&store);
        QSignalSpy spy(&s, &AppSettings::writeFileTagsChanged);
        // True is already the default, so the value does not change and no signal comes, yet the
        // key is now stored. Setting false afterwards is a real change and gives the one signal.
        s.setWriteFileTags(true);
        QCOMPARE(spy.count(), 0);
        QVERIFY(store.contains(QStringLiteral("tavrin.writeFileTags")));
        s.setWriteFileTags(false);
        QCOMPARE(spy.count(), 1);

        s.setRelayID(QStringLiteral("abc"));
        QVERIFY(store.contains(QStringLiteral("tavrin.relayID")));
        // Setting nullopt removes the key rather than storing an empty value, so the store is back
        // to "not set".
        s.setRelayID(std::nullopt);
        QVERIFY(!store.contains(QStringLiteral("tavrin.relayID")));

        // Reaches the file at once, readable by the user only: it holds secrets.
        AppDefaults reread(path);
        // The first store is still open at this point, so the value cannot have come from a write
        // in its destructor.
        QCOMPARE(reread.boolValue(QStringLiteral("tavrin.writeFileTags")), false);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask drops the file type bits from st_mode and leaves the permission bits to
        // compare.
        QCOMPARE(st.st_mode & 0777, 0600u);
    }

    void bridgeSetupScriptExpandsTilde()
    {
        AppDefaults store(storePath(QStringLiteral("bridge")));
        AppSettings s(&store);
        // The folder lies under the process's home directory and not in m_dir, because that is
        // where the tilde leads.
        QDir().mkpath(QDir::homePath() + QStringLiteral("/br"));
        s.setBridgeDir(QStringLiteral("~/br"));
        QVERIFY(!s.hasBridgeSetupScript());
        QFile f(QDir::homePath() + QStringLiteral("/br/setup.sh"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The script is an empty file without an execute bit, so its presence alone decides the
        // answer.
        QVERIFY(s.hasBridgeSetupScript());
    }

    // A key is copied when it has the tavrin prefix, is absent from the current store and holds a
    // value of the right type. The rows break one of these conditions at a time.
    void migration_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("legacyValue");
        QTest::addColumn<QVariant>("currentValue"); // invalid: absent
        QTest::addColumn<QVariant>("expected");     // invalid: absent afterwards
        QTest::newRow("copied") << "tavrin.dbPath" << QVariant(QStringLiteral("/a.db")) << QVariant()
                                << QVariant(QStringLiteral("/a.db"));
        QTest::newRow("current kept") << "tavrin.dbPath" << QVariant(QStringLiteral("/a.db"))
                                      << QVariant(QStringLiteral("/b.db")) << QVariant(QStringLiteral("/b.db"));
        QTest::newRow("foreign key not copied")
            << "other.key" << QVariant(QStringLiteral("x")) << QVariant() << QVariant();
        QTest::newRow("wrong type not copied")
            << "tavrin.relayPort" << QVariant(QStringLiteral("not a number")) << QVariant() << QVariant();
        // The stored false is expected as the text "false": the test compares both sides as
        // strings, so it does not matter whether the store hands back a bool or text.
        QTest::newRow("bool copied") << "tavrin.writeFileTags" << QVariant(false) << QVariant()
                                     << QVariant(QStringLiteral("false"));
    }

    void migration()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, legacyValue);
        QFETCH(QVariant, currentValue);
        QFETCH(QVariant, expected);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        AppDefaults legacy(storePath(QStringLiteral("legacy-") + tag));
        legacy.setValue(key, legacyValue);
        AppDefaults current(storePath(QStringLiteral("current-") + tag));
        // An invalid value is not written at all, so the key is truly absent before the migration.
        if (currentValue.isValid())
            current.setValue(key, currentValue);
        migrateLegacyIdentity(current, legacy);
        // The marker is set in each row, also where nothing was copied.
        QCOMPARE(current.boolValue(QStringLiteral("tavrin.legacyIdentityMigrated")), true);
        QCOMPARE(current.contains(key), expected.isValid());
        if (expected.isValid())
            QCOMPARE(current.object(key).toString(), expected.toString());
        // The older store is left as it was.
        QCOMPARE(legacy.object(key).toString(), legacyValue.toString());
    }

    void migrationRunsOnceAndNotUnderOldIdentity()
    {
        AppDefaults legacy(storePath(QStringLiteral("legacy-once")));
        AppDefaults current(storePath(QStringLiteral("current-once")));
        // The older store is empty here, yet the marker is written. That is why /late.db, added
        // afterwards, is not picked up by the second call.
        migrateLegacyIdentity(current, legacy);
        QCOMPARE(current.allKeys(), QStringList{QStringLiteral("tavrin.legacyIdentityMigrated")});
        legacy.setValue(QStringLiteral("tavrin.dbPath"), QStringLiteral("/late.db"));
        migrateLegacyIdentity(current, legacy);
        QVERIFY(!current.contains(QStringLiteral("tavrin.dbPath")));

        AppDefaults self(storePath(QStringLiteral("self")));
        // With the older domain passed as the identity, the function leaves the store untouched:
        // no copy of /late.db and no marker.
        migrateLegacyIdentity(self, legacy, AppDefaults::legacyDomain());
        QVERIFY(self.allKeys().isEmpty());
    }

    void legacyRelayAgent()
    {
        QStringList calls;
        // Records the command line instead of running it, so no systemctl is started on the
        // machine running the tests.
        const auto runner = [&](const QString &program, const QStringList &args) {
            calls << program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
        };
        const QString home = m_dir.filePath(QStringLiteral("agenthome"));
        // The home folder does not exist yet. Without a unit file no command may be issued.
        removeLegacyRelayAgent(home, runner);
        QVERIFY(calls.isEmpty());

        const QString unitDir = home + QStringLiteral("/.config/systemd/user");
        QDir().mkpath(unitDir);
        QFile unit(unitDir + QStringLiteral("/de.glimvane.tavrin.relay.service"));
        QVERIFY(unit.open(QIODevice::WriteOnly));
        unit.close();
        // With the unit file present the service is stopped and disabled in one command, and the
        // file is gone afterwards.
        removeLegacyRelayAgent(home, runner);
        QCOMPARE(calls, QStringList{QStringLiteral("systemctl --user disable --now de.glimvane.tavrin.relay.service")});
        QVERIFY(!unit.exists());
    }

    void apiUrl()
    {
        // The argument ends up as the path unchanged, and nothing is added as query or fragment.
        const QUrl url = apiURL(QStringLiteral("/releases/latest.json"));
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.host(), apiHost());
        QCOMPARE(url.path(), QStringLiteral("/releases/latest.json"));
        QVERIFY(!url.hasQuery());
        QVERIFY(!url.hasFragment());
    }
};

// Nothing here opens a window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
