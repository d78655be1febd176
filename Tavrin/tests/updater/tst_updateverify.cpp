/*
 * Checks bundle signatures, archive unpacking and the acceptance of a finished download against
 * inputs built in temporary directories. A single key pair is generated before the first test and
 * shared by the rest, and the identifier of its public half serves as the signing requirement. The
 * larger tests are tables: a slot ending in _data lists rows with their expected results, and the
 * slot it is named after runs once per row. In two of them the row picks a change to a sound
 * bundle or release, so a refusal can be traced to that change.
 */
#include "AppUpdater.h"
#include "CodeIntegrity.h"
#include "UpdateArchive.h"
#include "UpdateFixtures.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace UpdateFixtures;
using E = UpdateError::Kind;
using Entry = UpdateArchive::Entry;

class TestUpdateVerify : public QObject
{
    Q_OBJECT

    QByteArray m_private, m_public;
    // Computed from m_public on demand, so it means something only after initTestCase() has run.
    QString keyID() const { return CodeIntegrity::keyIdentifier(m_public); }

private slots:
    // The pair comes back private key first; tamper() relies on the same order when it takes
    // .second as a public key.
    void initTestCase() { std::tie(m_private, m_public) = CodeIntegrity::generateKeyPair(); }

    void keyIdentifier()
    {
        // An identifier made from a key must already have the form teamRequirement() accepts, so
        // it comes back unchanged.
        QCOMPARE(keyID().size(), 10);
        QCOMPARE(CodeIntegrity::teamRequirement(keyID()), keyID());
        // Nine characters are one too few. The next case has ten, but a lower-case last letter,
        // which is refused rather than raised to upper case.
        QVERIFY(!CodeIntegrity::teamRequirement(QStringLiteral("ABCDEFGHI")));
        QVERIFY(!CodeIntegrity::teamRequirement(QStringLiteral("ABCDEFGHIj")));
        // Blanks and line breaks at the ends are dropped before the form is judged: twelve
        // characters go in, ten come out.
        QCOMPARE(CodeIntegrity::teamRequirement(QStringLiteral(" ABCDEFGHIJ\n")), QStringLiteral("ABCDEFGHIJ"));
        QVERIFY(!CodeIntegrity::teamRequirement(std::nullopt));
    }

    // Each way of changing a signed tree after signing is caught; the check of
    // structure alone (at quit, of a bundle proven when staged) reads no
    // contents, so only a changed byte passes it.
    void tamper_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("validByStructure");
        // The row name is also the value tamper() branches on. A name added here without a branch
        // there leaves the bundle intact, so the row fails because it expects a refusal. Wrapping
        // how in QByteArray compares the text; a bare == on the pointers would compare addresses.
        for (const char *how : {"none", "changed byte", "extra file", "missing file", "mode", "setuid", "relinked",
                                "link outward", "fifo", "other key", "signature byte", "no signature", "wrong key id"})
            QTest::newRow(how) << QString::fromLatin1(how) << (QByteArray(how) == "none")
                               << (QByteArray(how) == "none" || QByteArray(how) == "changed byte");
    }
    void tamper()
    {
        QFETCH(QString, how);
        QFETCH(bool, valid);
        QFETCH(bool, validByStructure);
        QTemporaryDir tmp;
        // The bundle is signed first and changed afterwards. Key and requirement start out
        // matching it, so the "none" row passes both depths.
        const QString b = makeSignedBundle(tmp.filePath(QStringLiteral("2.0")), QStringLiteral("2.0"), m_private);
        QByteArray key = m_public;
        QString requirement = keyID();
        const auto path = [&](const char *rel) { return b + QLatin1Char('/') + QLatin1String(rel); };
        if (how == QLatin1String("changed byte"))
            writeFile(path("lib/libtavrin.so.1"), QByteArray(2999, 'x') + 'y');
        else if (how == QLatin1String("extra file"))
            writeFile(path("lib/evil.so"), "x");
        else if (how == QLatin1String("missing file"))
            QFile::remove(path("lib/libtavrin.so.1"));
        else if (how == QLatin1String("mode"))
            ::chmod(QFile::encodeName(path("lib/libtavrin.so.1")).constData(), 0666);
        else if (how == QLatin1String("setuid"))
            ::chmod(QFile::encodeName(path("bin/tavrin")).constData(), 04755);
        else if (how == QLatin1String("relinked")) {
            // QFile::link() doesn't replace an existing name, so the signed link has to go first.
            // The new target, bin/tavrin, is still inside the bundle: what must be noticed is the
            // difference from what was signed, not an escape.
            QFile::remove(path("lib/libtavrin.so"));
            QFile::link(QStringLiteral("../bin/tavrin"), path("lib/libtavrin.so"));
        } else if (how == QLatin1String("link outward")) {
            // Signed by the maker, but pointing out of the bundle.
            QFile::remove(path("lib/libtavrin.so"));
            // Seen from lib, ".." is the bundle and "../.." the folder that holds it, so the
            // target lies beside the bundle.
            QFile::link(QStringLiteral("../../outside"), path("lib/libtavrin.so"));
            // Signing again makes the signature fit the changed tree, which leaves the link's
            // target as the reason for refusal.
            QVERIFY(CodeIntegrity::signBundle(b, QStringLiteral("2.0"), QStringLiteral("7"), m_private));
        } else if (how == QLatin1String("fifo"))
            ::mkfifo(QFile::encodeName(path("lib/pipe")).constData(), 0600);
        else if (how == QLatin1String("other key")) {
            // Key and requirement both come from the new pair and agree with each other, so the
            // mismatch is with the bundle's signature.
            key = CodeIntegrity::generateKeyPair().second;
            requirement = CodeIntegrity::keyIdentifier(key);
        } else if (how == QLatin1String("signature byte")) {
            QByteArray sig = fileBytes(path(CodeIntegrity::signaturePath));
            // Flipping the lowest bit changes the byte whatever it was; a fixed value could happen
            // to equal the old one.
            sig[0] = char(sig[0] ^ 1);
            writeFile(path(CodeIntegrity::signaturePath), sig);
        } else if (how == QLatin1String("no signature"))
            QFile::remove(path(CodeIntegrity::signaturePath));
        else if (how == QLatin1String("wrong key id"))
            requirement = QStringLiteral("ABCDEFGHIJ");
        // In the "wrong key id" row the requirement is well formed and the signature fits the key,
        // so the row shows that the key's identifier is compared as well.
        const auto outcome = CodeIntegrity::check(b, QStringLiteral("com.tavrin.mac"), requirement, key);
        QCOMPARE(outcome.kind == CodeIntegrity::Outcome::Kind::valid, valid);
        const auto structure = CodeIntegrity::check(b, QStringLiteral("com.tavrin.mac"), requirement, key,
                                                    CodeIntegrity::Depth::structure);
        QCOMPARE(structure.kind == CodeIntegrity::Outcome::Kind::valid, validByStructure);
        // Without a requirement the answer is skipped for every row, intact or changed. Callers
        // must not read skipped as valid.
        QCOMPARE(CodeIntegrity::check(b, {}, std::nullopt, key).kind, CodeIntegrity::Outcome::Kind::skipped);
    }

    // Hostile archives are refused and nothing lands outside the target.
    void hostileArchives_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<bool>("accepted");
        const auto file = [](const char *name, int mode = 0644) {
            return Entry{QString::fromLatin1(name), Entry::Type::file, "data", {}, mode};
        };
        const auto link = [](const char *name, const char *target) {
            return Entry{QString::fromLatin1(name), Entry::Type::link, {}, QString::fromLatin1(target), 0777};
        };
        // The link leads to b/x beside it. Links as such are therefore allowed, and the refusals
        // below depend on where a link leads or what is written through it.
        QTest::newRow("plain") << QList<Entry>{file("b/x"), link("b/y", "x")} << true;
        QTest::newRow("absolute") << QList<Entry>{file("/tmp/evil")} << false;
        // The first ".." returns from b to the target and the second leaves it, which would put
        // the file at work/evil.
        QTest::newRow("dot dot") << QList<Entry>{file("b/../../evil")} << false;
        // The link itself stays inside the target. The refusal is for the file whose path runs
        // through it.
        QTest::newRow("under a link") << QList<Entry>{link("b/l", "."), file("b/l/x")} << false;
        QTest::newRow("link outward") << QList<Entry>{link("b/l", "../../etc")} << false;
        QTest::newRow("absolute link") << QList<Entry>{link("b/l", "/etc/passwd")} << false;
        // Both entries have the same path. Opening b/l for writing would follow the link and
        // create b/x instead.
        QTest::newRow("link then file through it") << QList<Entry>{link("b/l", "x"), file("b/l")} << false;
    }
    void hostileArchives()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(bool, accepted);
        QTemporaryDir tmp;
        const QString zip = tmp.filePath(QStringLiteral("a.zip"));
        QVERIFY(UpdateArchive::write(entries, zip));
        // The target sits two levels down, so an entry that climbs one or two levels still lands
        // in the temporary directory, where the walk below finds it.
        const QString target = tmp.filePath(QStringLiteral("work/unpacked"));
        QDir().mkpath(target);
        QCOMPARE(UpdateArchive::unpack(zip, target).has_value(), accepted);
        // Only the archive and what is below "unpacked" exist.
        QDirIterator it(tmp.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        // Hidden and system entries are included so that dot files and dangling links are listed
        // too. Leftovers of a refused archive are tolerated as long as they are below the target.
        while (it.hasNext()) {
            const QString p = it.next();
            QVERIFY2(p == zip || p == tmp.filePath(QStringLiteral("work")) || p.startsWith(target), qPrintable(p));
        }
        // The "absolute" row aims outside the temporary directory, where the walk can't see it, so
        // that path is looked up directly.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/evil")));
    }

    void setuidStrippedAndCaps()
    {
        QTemporaryDir tmp;
        const QString zip = tmp.filePath(QStringLiteral("a.zip"));
        QVERIFY(UpdateArchive::write({Entry{QStringLiteral("b/s"), Entry::Type::file, "x", {}, 04755},
                                      Entry{QStringLiteral("b/t"), Entry::Type::file, QByteArray(100, 'x'), {}, 0644}},
                                     zip));
        QVERIFY(UpdateArchive::unpack(zip, tmp.path()));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(tmp.filePath(QStringLiteral("b/s"))).constData(), &st), 0);
        // The mask keeps the set-id and sticky bits next to the permissions, so a surviving setuid
        // bit would show as 04755 instead of 0755.
        QCOMPARE(int(st.st_mode & 07777), 0755);
        // The earlier result is cleared before each further attempt, so that a refusal comes from
        // the limits and not from files already in place.
        QDir(tmp.filePath(QStringLiteral("b"))).removeRecursively();
        // The archive has two entries holding 1 + 100 = 101 bytes. Here 1 is too low for two
        // entries; in the last call 100 is enough for them, but 50 is too low for the bytes.
        QVERIFY(!UpdateArchive::unpack(zip, tmp.path(), {1, 1000}));
        QDir(tmp.filePath(QStringLiteral("b"))).removeRecursively();
        QVERIFY(!UpdateArchive::unpack(zip, tmp.path(), {100, 50}));
    }

    // The checks of a downloaded archive, in their order.
    void verifyDownloaded_data()
    {
        // The expected error is kept as an int so that -1 can stand for success.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("error"); // -1: passes
        QTest::newRow("good") << "good" << -1;
        QTest::newRow("same version spelled 2.0.0") << "spelled" << -1;
        QTest::newRow("no sha") << "no sha" << int(E::checksumMismatch);
        QTest::newRow("63 chars") << "short sha" << int(E::checksumMismatch);
        QTest::newRow("wrong size") << "size" << int(E::sizeMismatch);
        QTest::newRow("wrong digest") << "digest" << int(E::checksumMismatch);
        QTest::newRow("not a zip") << "garbage" << int(E::unzipFailed);
        QTest::newRow("bundle in a folder and a second") << "two" << int(E::bundleMissing);
        QTest::newRow("bundle is a link") << "link" << int(E::bundleMissing);
        // A bundle without a signature is reported as no bundle at all, not as one with a bad
        // signature.
        QTest::newRow("unsigned") << "unsigned" << int(E::bundleMissing);
        QTest::newRow("other identifier") << "identifier" << int(E::wrongBundleID);
        QTest::newRow("other version") << "version" << int(E::versionMismatch);
        QTest::newRow("not newer") << "not newer" << int(E::notNewer);
        QTest::newRow("developer build") << "developer" << int(E::developerBuild);
        QTest::newRow("tampered") << "tampered" << int(E::signatureInvalid);
    }
    void verifyDownloaded()
    {
        QFETCH(QString, how);
        QFETCH(int, error);
        QTemporaryDir tmp;
        const QString work = tmp.filePath(QStringLiteral("2.0-ABCDEF12"));
        // In the "version" row the bundle says 2.1 while its folder and the release say 2.0, so
        // the mismatch has to be found in the bundle's contents.
        QString version = how == QLatin1String("version") ? QStringLiteral("2.1") : QStringLiteral("2.0");
        const QString bundle = makeSignedBundle(tmp.filePath(QStringLiteral("src/tavrin-2.0")), version,
                                                how == QLatin1String("unsigned") ? QByteArray() : m_private);
        if (how == QLatin1String("identifier")) {
            // The signature isn't renewed after this edit. Expecting wrongBundleID rather than
            // signatureInvalid pins the order: the identifier is compared before the signature is
            // judged.
            auto m = *CodeIntegrity::readManifest(bundle);
            m.identifier = QStringLiteral("org.other");
            writeFile(bundle + QLatin1Char('/') + QLatin1String(CodeIntegrity::manifestPath), m.toJson());
        }
        // The extra file leaves the manifest alone, so identifier and version still pass and the
        // signature check has to object.
        if (how == QLatin1String("tampered"))
            writeFile(bundle + QStringLiteral("/bin/extra"), "x");
        QDir().mkpath(work);
        const QString zip = work + QStringLiteral("/Tavrin-2.0.zip");
        if (how == QLatin1String("two")) {
            QVERIFY(UpdateArchive::write({Entry{QStringLiteral("a"), Entry::Type::folder, {}, {}, 0755},
                                          Entry{QStringLiteral("b"), Entry::Type::folder, {}, {}, 0755}},
                                         zip));
        } else if (how == QLatin1String("link")) {
            QVERIFY(UpdateArchive::write({Entry{QStringLiteral("b"), Entry::Type::link, {}, QStringLiteral("."), 0777}},
                                         zip));
        } else if (how == QLatin1String("garbage")) {
            writeFile(zip, "not a zip at all");
        } else {
            QVERIFY(UpdateArchive::pack(bundle, zip));
        }
        ReleaseInfo r;
        // "2.0.0" against a bundle of 2.0 must pass, so versions are compared by value and not as
        // text.
        r.version = how == QLatin1String("spelled") ? QStringLiteral("2.0.0") : QStringLiteral("2.0");
        r.url = QStringLiteral("https://x/y.zip");
        // Upper case and blanks around the digest must not matter; the "good" row passes with
        // them.
        r.sha256 = QStringLiteral(" ") + CodeIntegrity::fileSHA256(zip)->toUpper() + QStringLiteral("\n");
        r.size = QFileInfo(zip).size();
        if (how == QLatin1String("no sha"))
            r.sha256.reset();
        // Trimmed first, so that 63 counts digits alone, one short of the 64 in a SHA-256.
        if (how == QLatin1String("short sha"))
            r.sha256 = r.sha256->trimmed().left(63);
        if (how == QLatin1String("size"))
            r.size = *r.size + 1;
        // Right in length and characters, so it gets past the test of form and fails on comparison
        // with the file.
        if (how == QLatin1String("digest"))
            r.sha256 = QString(64, QLatin1Char('0'));
        // Running 2.0 and being offered 2.0 is the "not newer" case: an equal version is refused.
        const QString running = how == QLatin1String("not newer") ? QStringLiteral("2.0") : QStringLiteral("1.0");
        const std::optional<QString> team =
            how == QLatin1String("developer") ? std::nullopt : std::optional<QString>(keyID());
        const auto result = AppUpdater::verifyDownloadedUpdate(zip, r, work, team, running, m_public);
        if (error < 0) {
            // The conditional keeps error() from being called on a success.
            QVERIFY2(result, qPrintable(result ? QString() : result.error().description()));
            QCOMPARE(*result, work + QStringLiteral("/unpacked/tavrin-2.0"));
            // The archive is gone once it has been unpacked and accepted.
            QVERIFY(!QFileInfo::exists(zip));
        } else {
            QVERIFY(!result);
            QCOMPARE(int(result.error().kind), error);
            if (how == QLatin1String("version"))
                QCOMPARE(result.error().detail, QStringLiteral("2.1"));
            // A file of the wrong size or digest must be deleted too. For the other errors nothing
            // is asserted about the archive.
            if (how == QLatin1String("size") || how == QLatin1String("digest"))
                QVERIFY(!QFileInfo::exists(zip));
        }
    }
};

// Runs with a QCoreApplication, so no display is needed. The include below it supplies the
// meta-object code, which a Q_OBJECT class declared in a source file needs there.
QTEST_GUILESS_MAIN(TestUpdateVerify)
#include "tst_updateverify.moc"
