/*
 * Checks the host facts that MacDiagnosticsInfo gathers, mostly against a made-up proc and sys
 * tree in a temporary folder and once against the machine running the test. The tree tests point
 * Roots at two subfolders, fill them through put and compare what the static calls then return.
 * Order counts in factsFromAFakeTree: missing files are checked first, and later steps add to the
 * same tree. The install location needs no files, as it is judged from two path strings.
 */
#include "MacDiagnosticsInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Makes the parent folders first, because QFile::open doesn't create them. WriteOnly truncates, so
// a second put to the same path replaces the content. The data reaches the disk when file goes out
// of scope, before the caller reads it back.
void put(const QString &path, const QByteArray &content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestSystemFacts : public QObject
{
    Q_OBJECT

private slots:
    void installLocation_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("opt") << "/opt/tavrin/bin"
                             << "Applications";
        QTest::newRow("usr") << "/usr/bin"
                             << "Applications";
        // A prefix has to end at a folder boundary: "/optional" starts with "/opt" as text but
        // isn't inside it.
        QTest::newRow("optional is not opt") << "/optional/bin"
                                             << "other";
        QTest::newRow("user") << "/home/dj/.local/bin"
                              << "user Applications";
        // The test passes /home/dj as the home folder, so the same .local/bin under another home
        // doesn't count as the user's own.
        QTest::newRow("another home") << "/home/other/.local/bin"
                                      << "other";
        QTest::newRow("media") << "/media/dj/stick/tavrin"
                               << "external volume or disk image";
        QTest::newRow("run media") << "/run/media/dj/stick"
                                   << "external volume or disk image";
        QTest::newRow("mnt") << "/mnt/usb"
                             << "external volume or disk image";
        // A running AppImage is mounted below /tmp/.mount_. The path also ends in /usr/bin, which
        // must not make it look like the system folder.
        QTest::newRow("appimage") << "/tmp/.mount_TavrinXyz12/usr/bin"
                                  << "external volume or disk image";
        QTest::newRow("downloads") << "/home/dj/Downloads/tavrin"
                                   << "other";
    }

    void installLocation()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(MacDiagnosticsInfo::installLocation(folder, QStringLiteral("/home/dj")), expected);
    }

    void factsFromAFakeTree()
    {
        QTemporaryDir dir;
        const MacDiagnosticsInfo::Roots roots{dir.filePath(QStringLiteral("proc")),
                                              dir.filePath(QStringLiteral("sys"))};
        // Not even the proc and sys folders exist yet, so this pins the fallbacks: text facts
        // become "unknown", the uptime has no value.
        QCOMPARE(MacDiagnosticsInfo::hardwareModel(roots), QStringLiteral("unknown"));
        QCOMPARE(MacDiagnosticsInfo::processorName(roots), QStringLiteral("unknown"));
        QCOMPARE(MacDiagnosticsInfo::processUptime(roots), std::nullopt);

        // The explicit length 15 keeps the closing NUL after the 14 characters, as device-tree
        // strings have one. The expected name comes back without it.
        put(roots.proc + QStringLiteral("/device-tree/model"), QByteArray("Raspberry Pi 5\0", 15));
        QCOMPARE(MacDiagnosticsInfo::hardwareModel(roots), QStringLiteral("Raspberry Pi 5"));
        // Both sources exist from here on, and the DMI name wins over the device tree. Its line
        // end is cut off.
        put(roots.sys + QStringLiteral("/class/dmi/id/product_name"), "ThinkPad X1 Carbon\n");
        QCOMPARE(MacDiagnosticsInfo::hardwareModel(roots), QStringLiteral("ThinkPad X1 Carbon"));

        // With several processors listed, the first model name counts; the second one here differs
        // to show that.
        put(roots.proc + QStringLiteral("/cpuinfo"),
            "processor\t: 0\nmodel name\t: AMD Ryzen 7 7840U\nprocessor\t: 1\nmodel name\t: other\n");
        QCOMPARE(MacDiagnosticsInfo::processorName(roots), QStringLiteral("AMD Ryzen 7 7840U"));

        put(roots.proc + QStringLiteral("/sys/kernel/osrelease"), "6.1.0-18-amd64\n");
        QCOMPARE(MacDiagnosticsInfo::kernelRelease(roots), QStringLiteral("6.1.0-18-amd64"));

        // Start time is field 22, in clock ticks after boot; the name may hold ") (".
        const long ticks = ::sysconf(_SC_CLK_TCK);
        // The text covers fields 1 to 4: id, name, state and parent. The name itself contains ")
        // (", so fields can be counted only after the last closing bracket. The loop adds the 17
        // fields 5 to 21, which makes the next number field 22.
        QByteArray stat = "4242 (we ) (ird) S 1";
        for (int field = 5; field <= 21; ++field)
            stat += " 0";
        // Multiplying by the tick rate puts the start 100 seconds after boot on any machine. With
        // 160.50 seconds since boot the process is 60.5 seconds old. The second number in uptime
        // plays no part.
        stat += ' ' + QByteArray::number(qint64(ticks) * 100) + " 0 0\n";
        put(roots.proc + QStringLiteral("/self/stat"), stat);
        put(roots.proc + QStringLiteral("/uptime"), "160.50 300.00\n");
        QCOMPARE(MacDiagnosticsInfo::processUptime(roots), std::optional(60.5));
    }

    // Rebuilds the sysfs layout in which class/block holds links into the device tree. The answer
    // is the reverse of the removable flag: "0" gives true for internal, "1" gives false.
    void removableFlag()
    {
        QTemporaryDir dir;
        const MacDiagnosticsInfo::Roots roots{dir.filePath(QStringLiteral("proc")),
                                              dir.filePath(QStringLiteral("sys"))};
        const QString disks = roots.sys + QStringLiteral("/devices/pci/block/");
        put(disks + QStringLiteral("sda/removable"), "0\n");
        // The partition gets no removable file of its own, so the answer for sda1 has to come from
        // the disk folder above it.
        QVERIFY(QDir().mkpath(disks + QStringLiteral("sda/sda1")));
        put(disks + QStringLiteral("sdb/removable"), "1\n");
        // The folder must exist before the links are made, as QFile::link doesn't create it.
        QVERIFY(QDir().mkpath(roots.sys + QStringLiteral("/class/block")));
        QVERIFY(QFile::link(disks + QStringLiteral("sda/sda1"), roots.sys + QStringLiteral("/class/block/sda1")));
        QVERIFY(QFile::link(disks + QStringLiteral("sdb"), roots.sys + QStringLiteral("/class/block/sdb")));
        QCOMPARE(MacDiagnosticsInfo::isInternalDevice(QStringLiteral("/dev/sda1"), roots), std::optional(true));
        QCOMPARE(MacDiagnosticsInfo::isInternalDevice(QStringLiteral("/dev/sdb"), roots), std::optional(false));
        // No entry in class/block matches these two names, so the result is no value, which
        // differs from "not internal".
        QCOMPARE(MacDiagnosticsInfo::isInternalDevice(QStringLiteral("/dev/mapper/x"), roots), std::nullopt);
        QCOMPARE(MacDiagnosticsInfo::isInternalDevice(QStringLiteral("tmpfs"), roots), std::nullopt);
    }

    void memoryAndRealMachine()
    {
        QCOMPARE(MacDiagnosticsInfo::memoryGB(17179869184), 16);
        // 8 GB less 5 MB is about 7.995, so the result is rounded; cutting off the fraction would
        // give 7.
        QCOMPARE(MacDiagnosticsInfo::memoryGB(8LL * 1073741824 - 5 * 1048576), 8);
        // The real calls return without failing; the library path picks a volume.
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("master.db"));
        put(db, "x");
        const MacDiagnosticsInfo::System system = MacDiagnosticsInfo::systemInfo(db);
        // The values depend on the machine, so these checks ask only for presence and rough form.
        QVERIFY(system.memoryGB && *system.memoryGB >= 0);
        QVERIFY(system.utcOffset.startsWith(QStringLiteral("UTC")));
        QVERIFY(!system.rosetta);
        QVERIFY(system.libraryVolume);
        QVERIFY(system.libraryVolume->totalGB);
        // Without a library path there is no volume to report.
        QVERIFY(!MacDiagnosticsInfo::systemInfo(QString()).libraryVolume);
        QVERIFY(MacDiagnosticsInfo::processUptime());
    }
};

QTEST_GUILESS_MAIN(TestSystemFacts)
#include "tst_systemfacts.moc"
