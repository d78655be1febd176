/*
 * Checks the steps around applying a plan: writing the undo manifest, naming and removing undo
 * folders, and moving removed files to the freedesktop Trash. Manifest tests pass JSON bytes in
 * and parse the returned bytes again, while file tests build small trees in temporary folders and
 * look at the disk afterwards. Trash tests either use the real Trash under the generic data
 * location or hand in a mover lambda that touches nothing. The real Trash is shared by several
 * tests and keeps its entries between them, so the names a test expects there depend on what was
 * moved earlier.
 */
#include "apply/ApplyCore.h"
#include "apply/FreedesktopTrash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>
#include <QUrl>

#include <cerrno>

namespace {

// Creates or truncates the file; the parent folder must already exist. A failure ends the whole
// run through qFatal, because a QVERIFY here would only return from this helper and let the
// calling test go on without its file.
void touch(const QString &path, const QByteArray &bytes = "x")
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

// Fixed and in UTC, so the expected text "2025-03-01T14:05:09Z" holds on any machine and in any
// time zone.
const QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9), Qt::UTC);

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name without that ending.
class TestApplyCore : public QObject
{
    Q_OBJECT

private slots:
    void manifestKeepsUnknownMembersAndSortsKeys()
    {
        // The keys are out of order on purpose, and "trashed", "appliedJournal" and "macSummary"
        // hold values that must be replaced. The value of "big" is 2^53 + 1, which a double can't
        // hold: passing through one would give 9007199254740992.
        const QByteArray plan =
            R"({"zeta":{"b":1,"a":[{"y":2,"x":1}]},"appliedIDs":["A"],"createdAt":"2024-01-01T00:00:00Z",
            "trashed":"bridge","appliedJournal":"bridge","macSummary":{"removed":99},"fileBackups":[1,2],"big":9007199254740993})";
        const QList<ApplyCore::TrashedFile> trashed = {{QStringLiteral("7"), QStringLiteral("/m/ä b.mp3"), QString()}};
        const auto bytes = ApplyCore::undoManifest(plan, trashed, QStringLiteral("/d/applied-x.jsonl"), 1, 2, 3, now);
        // QVERIFY returns from the test on failure, so the dereference below is reached only when
        // there is a value.
        QVERIFY(bytes);
        const QJsonObject manifest = QJsonDocument::fromJson(*bytes).object();
        QCOMPARE(manifest.value("zeta").toObject().value("a").toArray().at(0).toObject().value("y").toInt(), 2);
        QCOMPARE(manifest.value("big").toInteger(), 9007199254740993LL);
        QCOMPARE(manifest.value("createdAt").toString(), QStringLiteral("2024-01-01T00:00:00Z"));
        QCOMPARE(manifest.value("appliedJournal").toString(), QStringLiteral("/d/applied-x.jsonl"));
        // The counts 1, 2, 3 passed in are removed, artwork and tags in that order. Comparing the
        // whole object shows that the plan's 99 is replaced and that nothing else is left in it.
        QCOMPARE(manifest.value("macSummary").toObject(),
                 (QJsonObject{{"artworkWritten", 2}, {"removed", 1}, {"tagsWritten", 3}}));
        // An unknown Trash location is written as an empty string, not left out.
        QCOMPARE(manifest.value("trashed").toArray(),
                 (QJsonArray{QJsonObject{{"original", "/m/ä b.mp3"}, {"trackID", "7"}, {"trash", ""}}}));
        // Keys in order at every level, as written.
        const QString text = QString::fromUtf8(*bytes);
        // Compares the first occurrence of each key in the raw text, since a parsed object no
        // longer tells the written order. The quotes are part of the search, so "trash" does not
        // match inside "trashed".
        auto before = [&](const char *a, const char *b) {
            return text.indexOf(QLatin1String(a)) < text.indexOf(QLatin1String(b));
        };
        QVERIFY(before("\"appliedIDs\"", "\"appliedJournal\""));
        QVERIFY(before("\"createdAt\"", "\"macSummary\""));
        QVERIFY(before("\"artworkWritten\"", "\"removed\"") && before("\"removed\"", "\"tagsWritten\""));
        QVERIFY(before("\"original\"", "\"trackID\"") && before("\"trackID\"", "\"trash\""));
        // The plan has y before x inside an object in an array, so sorting has to reach through
        // arrays too.
        QVERIFY(before("\"x\"", "\"y\""));
        // Compact JSON would hold no line break, so this asks for the indented form.
        QVERIFY(text.contains(QLatin1Char('\n')));
    }

    void manifestCreatedAt_data()
    {
        QTest::addColumn<QByteArray>("plan");
        QTest::addColumn<QString>("createdAt");
        // A missing, empty or non-string value falls back to the time passed in. Any other string
        // is kept without being parsed, which is why "yesterday" survives.
        QTest::newRow("missing") << QByteArray("{}") << QStringLiteral("2025-03-01T14:05:09Z");
        QTest::newRow("empty") << QByteArray(R"({"createdAt":""})") << QStringLiteral("2025-03-01T14:05:09Z");
        QTest::newRow("number") << QByteArray(R"({"createdAt":5})") << QStringLiteral("2025-03-01T14:05:09Z");
        QTest::newRow("kept") << QByteArray(R"({"createdAt":"yesterday"})") << QStringLiteral("yesterday");
    }

    void manifestCreatedAt()
    {
        QFETCH(QByteArray, plan);
        QFETCH(QString, createdAt);
        const auto bytes = ApplyCore::undoManifest(plan, {}, QStringLiteral("/a"), 0, 0, 0, now);
        QVERIFY(bytes);
        const QJsonObject manifest = QJsonDocument::fromJson(*bytes).object();
        QCOMPARE(manifest.value("createdAt").toString(), createdAt);
        QVERIFY(manifest.value("trashed").isArray());
        QCOMPARE(manifest.value("trashed").toArray().size(), 0);
    }

    void manifestRefusesNonObjects_data()
    {
        QTest::addColumn<QByteArray>("plan");
        // Three different ways to fail: valid JSON of the wrong type, broken JSON, and no input.
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("not json") << QByteArray("{oops");
        QTest::newRow("empty") << QByteArray();
    }

    void manifestRefusesNonObjects()
    {
        QFETCH(QByteArray, plan);
        const auto bytes = ApplyCore::undoManifest(plan, {}, QStringLiteral("/a"), 0, 0, 0, now);
        QVERIFY(!bytes);
        QVERIFY(!bytes.error().isEmpty());
    }

    void undoFolderNameInUtc()
    {
        // Berlin is one hour ahead of UTC on this date, so 15:05:09.700 becomes 14:05:09. The
        // milliseconds are dropped and the colons turn into hyphens.
        const QDateTime berlin(QDate(2025, 3, 1), QTime(15, 5, 9, 700), QTimeZone("Europe/Berlin"));
        QCOMPARE(ApplyCore::undoFolderName(berlin), QStringLiteral("2025-03-01T14-05-09Z"));
    }

    // The real freedesktop Trash of the test's own data folder.
    void trashMovesOwnFilesInPlanOrder()
    {
        // QTemporaryDir does not create missing parents, so the data folder has to exist by now.
        // Placing the files there keeps them beside the Trash folder, not in the system's
        // temporary folder, which may be on another file system.
        QTemporaryDir dir(
            QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath("mXXXXXX"));
        QVERIFY(dir.isValid());
        const QString one = dir.filePath(QStringLiteral("Ünïcode track 1.mp3"));
        const QString two = dir.filePath(QStringLiteral("two.mp3"));
        touch(one);
        touch(two);
        const QHash<QString, QString> removed{{QStringLiteral("1"), one}, {QStringLiteral("2"), two}};
        // e1 and e2 name the same track and file. The first moves it, the second finds nothing and
        // leaves one warning, and e3 is still handled after that.
        const QList<TrashPlanItem> plan = {{QStringLiteral("e1"), QStringLiteral("1"), one},
                                           {QStringLiteral("e2"), QStringLiteral("1"), one},
                                           {QStringLiteral("e3"), QStringLiteral("2"), two}};
        const ApplyCore::TrashResult result = ApplyCore::trashRemovedFiles(plan, removed);
        QCOMPARE(result.warnings, QStringList{QStringLiteral("File not found, not moved to Trash: ") + one});
        QCOMPARE(result.trashed.size(), 2);
        QCOMPARE(result.trashed.at(0).original, one);
        QCOMPARE(result.trashed.at(0).trackID, QStringLiteral("1"));
        QCOMPARE(result.trashed.at(1).original, two);
        for (const auto &file : result.trashed) {
            QVERIFY(!QFileInfo::exists(file.original));
            QVERIFY2(QFileInfo::exists(file.trash), qPrintable(file.trash));
            // The names hold a space and umlauts but no percent sign, so a "%" here would mean the
            // encoded path was returned in place of the real one.
            QVERIFY(!file.trash.contains(QLatin1Char('%')));
        }
    }

    // The .trashinfo names the original percent-encoded, so "%" and spaces
    // come back as they were; a second file of the same name gets a number.
    void trashEntryOfANameWithPercentAndSpace()
    {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QTemporaryDir dir(QDir(data).filePath("mXXXXXX"));
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("My %20 Music")));
        const QString original = dir.filePath(QStringLiteral("My %20 Music/100% Club Mix.mp3"));
        const QString trashDir = data + QStringLiteral("/Trash");

        QStringList trashed;
        // The second round creates the same path again, so its name is already taken in the Trash.
        for (int round = 0; round < 2; ++round) {
            touch(original);
            QString trash;
            QString error;
            QVERIFY2(ApplyCore::moveToTrash(original, &trash, &error), qPrintable(error));
            QVERIFY(!QFileInfo::exists(original));
            QCOMPARE(QFileInfo(trash).absolutePath(), trashDir + QStringLiteral("/files"));
            QVERIFY(QFileInfo(trash).isFile());
            trashed << QFileInfo(trash).fileName();

            QFile info(trashDir + QStringLiteral("/info/") + trashed.last() + QStringLiteral(".trashinfo"));
            QVERIFY(info.open(QIODevice::ReadOnly));
            const QList<QByteArray> lines = info.readAll().split('\n');
            QCOMPARE(lines.value(0), QByteArray("[Trash Info]"));
            // The "%" of a literal "%20" is itself encoded, giving "%2520", and "100%" becomes
            // "100%25". Slashes are excluded from the encoding and stay as separators.
            const QByteArray expected = QByteArray("Path=") + QFile::encodeName(dir.path()).toPercentEncoding("/")
                                        + "/My%20%2520%20Music/100%25%20Club%20Mix.mp3";
            QCOMPARE(lines.value(1), expected);
            // mid(5) cuts off "Path=". Decoding exactly once must give the original, with its
            // literal "%20" intact.
            QCOMPARE(QUrl::fromPercentEncoding(lines.value(1).mid(5)), original);
            // The anchors allow whole seconds only, with no fraction or zone suffix.
            QVERIFY2(QRegularExpression(QStringLiteral("^DeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                         .match(QString::fromUtf8(lines.value(2)))
                         .hasMatch(),
                     lines.value(2).constData());
        }
        // The number goes before the extension. Both names must be free when this test starts, so
        // it relies on running before trashedFileIsFoundAgain, which trashes a file of the same
        // name.
        QCOMPARE(trashed, (QStringList{QStringLiteral("100% Club Mix.mp3"), QStringLiteral("100% Club Mix.2.mp3")}));

        // A file that is not there stays an error with the platform's words.
        QString error;
        // The second round has already moved the file away. The Trash path is optional, so null is
        // passed for it.
        QVERIFY(!ApplyCore::moveToTrash(original, nullptr, &error));
        QCOMPARE(error, qt_error_string(ENOENT));
    }

    // A file moved to the Trash is found there by its original path, the
    // latest move of that path first, and only a move since the time asked.
    void trashedFileIsFoundAgain()
    {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QTemporaryDir dir(QDir(data).filePath("mXXXXXX"));
        QVERIFY(dir.isValid());
        const QString original = dir.filePath(QStringLiteral("100% Club Mix.mp3"));
        // Deletion dates hold whole seconds. A move at 12:00:00.800 is recorded as 12:00:00 and
        // would seem older than a start taken at 12:00:00.500; one second less avoids that.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QStringList moved;
        // Both moves may fall within the same second, so the later one must win even when the
        // deletion dates are equal.
        for (int round = 0; round < 2; ++round) {
            touch(original);
            QString trash;
            QVERIFY(ApplyCore::moveToTrash(original, &trash, nullptr));
            moved << trash;
        }
        QCOMPARE(FreedesktopTrash::findTrashed(original, before), std::optional<QString>(moved.last()));
        // Only the trashed file is deleted, not its .trashinfo, so the search has to pass over an
        // entry without a file and fall back to the earlier move.
        QVERIFY(QFile::remove(moved.last()));
        QCOMPARE(FreedesktopTrash::findTrashed(original, before), std::optional<QString>(moved.first()));
        // Two minutes on lies after both moves, so neither counts.
        QCOMPARE(FreedesktopTrash::findTrashed(original, before.addSecs(120)), std::nullopt);
        // This is a different literal name. A search that decoded the path it was asked for would
        // wrongly match "100% Club Mix.mp3".
        QCOMPARE(FreedesktopTrash::findTrashed(dir.filePath(QStringLiteral("100%25 Club Mix.mp3")), before),
                 std::nullopt);
    }

    void trashLeavesWhatIsNotARemovedTracksFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.mp3"));
        const QString folder = dir.filePath(QStringLiteral("folder"));
        const QString link = dir.filePath(QStringLiteral("link.mp3"));
        touch(file);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(file, link));
        const QHash<QString, QString> removed{
            {QStringLiteral("1"), file}, {QStringLiteral("2"), folder}, {QStringLiteral("3"), link}};
        int moves = 0;
        // Reports success and counts its calls, so a count of 0 proves that each entry was turned
        // down before any move was tried.
        const auto mover = [&](const QString &, QString *trash, QString *) {
            ++moves;
            *trash = QStringLiteral("/trash/x");
            return true;
        };
        // Every entry breaks one condition: the path differs from the track's, the track is not in
        // the removed map, the path is a folder, or it is a symbolic link. Each gives its own
        // warning, hence 4.
        const QList<TrashPlanItem> plan = {
            {QStringLiteral("e"), QStringLiteral("1"), dir.filePath(QStringLiteral("other.mp3"))}, // not its location
            {QStringLiteral("e"), QStringLiteral("4"), file},                                      // not removed
            {QStringLiteral("e"), QStringLiteral("2"), folder},
            {QStringLiteral("e"), QStringLiteral("3"), link},
        };
        const ApplyCore::TrashResult result = ApplyCore::trashRemovedFiles(plan, removed, mover);
        QCOMPARE(moves, 0);
        QCOMPARE(result.trashed.size(), 0);
        QCOMPARE(result.warnings.size(), 4);
        QVERIFY(QFileInfo::exists(file) && QFileInfo(folder).isDir() && QFileInfo(link).isSymLink());
    }

    void trashRefusalAndUnknownLocation()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.mp3"));
        const QString b = dir.filePath(QStringLiteral("b.mp3"));
        touch(a);
        touch(b);
        const QHash<QString, QString> removed{{QStringLiteral("1"), a}, {QStringLiteral("2"), b}};
        // Refuses a with a reason, and accepts b while leaving its new location empty.
        const auto mover = [&](const QString &path, QString *trash, QString *error) {
            if (path == a) {
                *error = QStringLiteral("Permission denied");
                return false;
            }
            trash->clear();
            return true;
        };
        const ApplyCore::TrashResult result = ApplyCore::trashRemovedFiles(
            {{QStringLiteral("e"), QStringLiteral("1"), a}, {QStringLiteral("e"), QStringLiteral("2"), b}}, removed,
            mover);
        QCOMPARE(result.warnings, (QStringList{QStringLiteral("Couldn't move file to Trash: ") + a
                                                   + QStringLiteral(". Permission denied"),
                                               QStringLiteral("Trash location unknown: ") + b
                                                   + QStringLiteral(". Restore it in the file manager.")}));
        // b did leave its place, so it is recorded with an empty Trash path in addition to its
        // warning; a stayed and is not recorded.
        QCOMPARE(result.trashed, (QList<ApplyCore::TrashedFile>{{QStringLiteral("2"), b, QString()}}));
    }

    void removeUndoFolderOnlyInsideTheRoot()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("undo"));
        const QString old = root + QStringLiteral("/2025-01-01T00-00-00Z");
        const QString current = root + QStringLiteral("/2025-02-01T00-00-00Z");
        const QString outside = dir.filePath(QStringLiteral("keep"));
        QVERIFY(QDir().mkpath(old) && QDir().mkpath(current) && QDir().mkpath(outside));
        touch(outside + QStringLiteral("/precious"));
        touch(old + QStringLiteral("/undo-plan.json"));
        // A link inside the old folder is removed, its target stays.
        QVERIFY(QFile::link(outside, old + QStringLiteral("/out")));
        // A link in the root that points outside is never followed.
        QVERIFY(QFile::link(outside, root + QStringLiteral("/linked")));
        // Only a path: the folder exists, but this file is never created.
        const QString keep = current + QStringLiteral("/undo-plan.json");

        // Refused in turn: a folder reached through a link, one outside the root, the root itself,
        // a path whose ".." parts lead from the old folder to "keep", and the folder that is to be
        // kept. These run before the successful call, which deletes the old folder they use.
        QVERIFY(!ApplyCore::removeUndoFolder(root, root + QStringLiteral("/linked/undo-plan.json"), keep));
        QVERIFY(!ApplyCore::removeUndoFolder(root, outside + QStringLiteral("/undo-plan.json"), keep));
        QVERIFY(!ApplyCore::removeUndoFolder(root, root + QStringLiteral("/undo-plan.json"), keep));
        QVERIFY(!ApplyCore::removeUndoFolder(root, old + QStringLiteral("/../../keep/undo-plan.json"), keep));
        QVERIFY(!ApplyCore::removeUndoFolder(root, keep, keep));
        QVERIFY(QFileInfo::exists(outside + QStringLiteral("/precious")));

        // The argument names the plan file, but the whole folder around it goes, including the
        // link inside.
        QVERIFY(ApplyCore::removeUndoFolder(root, old + QStringLiteral("/undo-plan.json"), keep));
        QVERIFY(!QFileInfo::exists(old));
        QVERIFY(QFileInfo::exists(outside + QStringLiteral("/precious")));
        QVERIFY(QFileInfo(current).isDir());
    }

    void removeDirectoryIfEmpty()
    {
        QTemporaryDir dir;
        const QString empty = dir.filePath(QStringLiteral("empty"));
        const QString hidden = dir.filePath(QStringLiteral("hidden"));
        QVERIFY(QDir().mkpath(empty) && QDir().mkpath(hidden));
        // A hidden file counts as content, although a default QDir listing leaves it out.
        touch(hidden + QStringLiteral("/.dot"));
        ApplyCore::removeDirectoryIfEmpty(empty);
        ApplyCore::removeDirectoryIfEmpty(hidden);
        QVERIFY(!QFileInfo::exists(empty));
        QVERIFY(QFileInfo::exists(hidden));
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestApplyCore)
#include "tst_applycore.moc"
