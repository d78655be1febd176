// A file's identity as a pending plan records it: the same file is known
// whatever device number its file system comes back under, where its marks
// tell, and no other file passes for it.
#include "FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace quarnel;

Q_DECLARE_METATYPE(quarnel::FileIdentity)

namespace {

const QString kBirth = QStringLiteral("1798000000.123456789");

FileIdentity identity(quint64 device, quint64 inode, std::optional<QString> birth, std::optional<quint32> generation)
{
    return FileIdentity{device, inode, std::move(birth), generation};
}

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A btrfs image of its own, mounted while the object lives.
struct Volume {
    QString image, mountPoint;
    bool mounted = false;
    Volume(const QString &folder, const QString &name)
        : image(folder + '/' + name + ".img"), mountPoint(folder + '/' + name)
    {
        QDir().mkpath(mountPoint);
        QFile f(image);
        mounted =
            f.open(QIODevice::WriteOnly) && f.resize(160 << 20) && (f.close(), true)
            && run(QStandardPaths::findExecutable("mkfs.btrfs", {"/usr/sbin", "/sbin", "/usr/bin"}), {"-q", image})
            && mount();
    }
    ~Volume()
    {
        if (mounted)
            run("umount", {mountPoint});
    }
    bool mount() { return mounted = run("mount", {"-o", "loop", image, mountPoint}); }
    bool unmount() { return !(mounted = !run("umount", {mountPoint})); }
    std::optional<FileIdentity> write(const QString &name) const
    {
        QFile f(mountPoint + '/' + name);
        if (!f.open(QIODevice::WriteOnly) || f.write("library") != 7)
            return std::nullopt;
        f.close();
        return FileIdentity::ofPath(f.fileName());
    }
};

} // namespace

class TestQuarnelIdentity : public QObject
{
    Q_OBJECT

private slots:
    void recordedAgainstNow_data()
    {
        QTest::addColumn<FileIdentity>("recorded");
        QTest::addColumn<FileIdentity>("now");
        QTest::addColumn<bool>("same");
        const FileIdentity both = identity(45, 257, kBirth, 7);
        QTest::newRow("the same file") << both << both << true;
        QTest::newRow("its file system mounted under another device") << both << identity(46, 257, kBirth, 7) << true;
        QTest::newRow("another inode") << both << identity(45, 258, kBirth, 7) << false;
        QTest::newRow("a later file given its number") << both << identity(45, 257, kBirth, 8) << false;
        QTest::newRow("born at another time") << both << identity(46, 257, "1798000000.123456780", 7) << false;
        QTest::newRow("birth alone, same device")
            << identity(45, 257, kBirth, std::nullopt) << identity(45, 257, kBirth, 9) << true;
        // One mark alone is not enough to let the device go.
        QTest::newRow("birth alone, another device")
            << identity(45, 257, kBirth, std::nullopt) << identity(46, 257, kBirth, 9) << false;
        QTest::newRow("generation alone, another device")
            << identity(45, 257, std::nullopt, 7) << identity(46, 257, kBirth, 7) << false;
        QTest::newRow("no mark recorded") << identity(45, 257, std::nullopt, std::nullopt) << both << false;
    }

    void recordedAgainstNow()
    {
        QFETCH(FileIdentity, recorded);
        QFETCH(FileIdentity, now);
        QFETCH(bool, same);
        QCOMPARE(FileIdentity::fromJson(recorded.toJson()).isSameFile(now), same);
    }

    // A btrfs file system gets a device number of its own at every mount.
    void survivesARemount()
    {
        if (::geteuid() != 0)
            QSKIP("mounting a loop image needs root");
        if (QStandardPaths::findExecutable("mkfs.btrfs", {"/usr/sbin", "/sbin", "/usr/bin"}).isEmpty())
            QSKIP("mkfs.btrfs (btrfs-progs) is not installed");
        const QTemporaryDir dir;
        Volume volume(dir.path(), "library");
        if (!volume.mounted)
            QSKIP("this machine does not let a loop image be mounted");
        const auto recorded = volume.write("master.db");
        QVERIFY(recorded && recorded->birth && recorded->generation);
        QVERIFY(volume.unmount());
        {
            // Mounted meanwhile, another file system takes the number it had.
            Volume other(dir.path(), "other");
            QVERIFY(volume.mount());
            const auto again = FileIdentity::ofPath(volume.mountPoint + "/master.db");
            QVERIFY(again);
            QVERIFY2(again->device != recorded->device, "the same device number was given again");
            QVERIFY(recorded->isSameFile(*again));
            // The other file system's first file has the same number, and is another file.
            const auto stranger = other.write("master.db");
            QVERIFY(stranger);
            QCOMPARE(stranger->inode, recorded->inode);
            QVERIFY(!recorded->isSameFile(*stranger));
        }
    }
};

QTEST_GUILESS_MAIN(TestQuarnelIdentity)
#include "tst_quarnel_identity.moc"
