/*
 * Pins the sentences and codes shown or logged around an apply: bridge errors turned into text,
 * the refusal when a bridge can't handle the pending operations, the kind given to each warning
 * and the labels of skip reasons. Most checks are tables: a slot ending in _data supplies the rows
 * and the slot of the same name runs once per row. The expected texts are compared word for word,
 * so a change of wording in the application has to be made here too. One test also runs the trash
 * step on real files, to collect the warnings it produces.
 */
#include "apply/ApplyCore.h"
#include "apply/ApplyWarningCodes.h"
#include "apply/BridgeCapability.h"
#include "apply/BridgeErrorText.h"
#include "core/PlatformTerms.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// QTest::addColumn and QFETCH pass values through the meta-type system, which has to know these
// types. The declarations must stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QStringList>)

namespace {

// The general refusal for an operation the bridge does not support. The tag library has its own
// text, built by tooOld().
const QString outdated = QStringLiteral("Bridge is outdated. Click Set Up Bridge in Settings.");

// The version is part of the sentence. A bridge that reports none appears as version 0.
QString tooOld(int version)
{
    return QStringLiteral("The bridge is too old for My Tag changes (version %1, needs 4). Update Tavrin or click "
                          "Set Up Bridge in Settings. Nothing was written.")
        .arg(version);
}

} // namespace

class TestApplyTexts : public QObject
{
    Q_OBJECT

private slots:
    // Codes are searched for inside the text, without regard to case. The rows fix which code wins
    // and what happens when none is found.
    void errorText_data()
    {
        QTest::addColumn<std::optional<QString>>("input");
        QTest::addColumn<QString>("expected");
        const QString space =
            QStringLiteral("Not enough free space for the backup. Free up space and try again. Nothing was written.");
        const QString syncing =
            QStringLiteral("rekordbox is syncing in the background. Try again in a minute. Nothing was written.");
        // No error at all and an empty error differ: the first gets the general sentence, the
        // second stays empty.
        QTest::newRow("absent") << std::optional<QString>() << QStringLiteral("The bridge reported an unknown error.");
        QTest::newRow("empty") << std::optional<QString>(QString()) << QString();
        QTest::newRow("running") << std::optional<QString>(QStringLiteral("rekordbox_running"))
                                 << QStringLiteral(
                                        "rekordbox is still running. Quit it (Ctrl+Q). Nothing was written.");
        // The cause after the colon counts. Running out of space has its own sentence and must not
        // end in the backup text that "verify" gets below.
        QTest::newRow("space before backup")
            << std::optional<QString>(QStringLiteral("backup_failed:insufficient_space")) << space;
        QTest::newRow("backup") << std::optional<QString>(QStringLiteral("backup_failed:verify"))
                                << QStringLiteral("Couldn't verify the backup. Nothing was written, your changes are "
                                                  "still saved.");
        QTest::newRow("capitals") << std::optional<QString>(QStringLiteral("DB_BUSY")) << syncing;
        // A code is found in the middle of a longer message, and the sentence then replaces the
        // whole message.
        QTest::newRow("inside a message")
            << std::optional<QString>(QStringLiteral("the database said db_busy just now")) << syncing;
        // Both codes are present and db_busy stands first in the text, but bridge_busy wins:
        // precedence belongs to the codes, not to their position.
        QTest::newRow("bridge busy first") << std::optional<QString>(QStringLiteral("db_busy bridge_busy"))
                                           << QStringLiteral("The bridge is busy. Try again in a moment.");
        // Without the underscore it is no code, so the text comes back unchanged. This is how a
        // plain message from the bridge reaches the user.
        QTest::newRow("blank instead of underscore")
            << std::optional<QString>(QStringLiteral("rekordbox running")) << QStringLiteral("rekordbox running");
        QTest::newRow("mutagen") << std::optional<QString>(QStringLiteral("mutagen_missing"))
                                 << QStringLiteral("The bridge's tag writer is missing. Reinstall Tavrin or turn off "
                                                   "writing tags to audio files. Nothing was written.");
        QTest::newRow("integrity") << std::optional<QString>(QStringLiteral("db_integrity_check_failed"))
                                   << QStringLiteral("The rekordbox database reports a structural error. Nothing was "
                                                     "written. Open rekordbox and check your library.");
        QTest::newRow("version") << std::optional<QString>(QStringLiteral("db_version_mismatch"))
                                 << QStringLiteral("rekordbox upgraded the library to a newer format that this version "
                                                   "of Tavrin can't write yet. Update Tavrin. Nothing was written, "
                                                   "your changes are still saved.");
    }

    void errorText()
    {
        QFETCH(std::optional<QString>, input);
        QFETCH(QString, expected);
        // The column type has to match the fetched type exactly, hence the explicit optionals in
        // the rows.
        QCOMPARE(bridgeErrorText(input), expected);
        // A sentence of the table holds no code: a second pass leaves it alone.
        QCOMPARE(bridgeErrorText(expected), expected);
    }

    // The rows vary three things: whether the check succeeded, which version the bridge reports
    // and whether it lists its operations. No refusal means the apply may go on.
    void capability_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<std::optional<qint64>>("version");
        QTest::addColumn<std::optional<QStringList>>("supported");
        QTest::addColumn<QStringList>("pending");
        QTest::addColumn<std::optional<QString>>("refusal");
        // Built from allJournalOps, so a new operation joins the full-list row by itself.
        const QStringList all = [] {
            QStringList names;
            for (JournalOp op : allJournalOps)
                names << rawValue(op);
            return names;
        }();
        // Has three of the tag library operations but lacks moveTag, which the rows with version 9
        // depend on.
        const QStringList noMove = {QStringLiteral("createTag"), QStringLiteral("renameTag"),
                                    QStringLiteral("deleteTag"), QStringLiteral("addTag")};
        // An empty optional stands for "no refusal".
        const std::optional<QString> pass;
        // A bridge that sends no list is taken to support a fixed older set. Ratings and colours
        // belong to it, the album in the next row does not.
        QTest::newRow("legacy list, ratings and colours")
            << true << std::optional<qint64>() << std::optional<QStringList>()
            << QStringList{QStringLiteral("setRating"), QStringLiteral("setColor")} << pass;
        QTest::newRow("legacy list, album")
            << true << std::optional<qint64>() << std::optional<QStringList>()
            << QStringList{QStringLiteral("setRating"), QStringLiteral("setAlbum")} << std::optional<QString>(outdated);
        // Version 4 is new enough for the tag library, so the "too old" text does not apply.
        // Without a list createTag is still unsupported, which leaves the general text.
        QTest::newRow("version 4 without list, createTag")
            << true << std::optional<qint64>(4) << std::optional<QStringList>()
            << QStringList{QStringLiteral("createTag")} << std::optional<QString>(outdated);
        QTest::newRow("no version, deleteTag")
            << true << std::optional<qint64>() << std::optional<QStringList>()
            << QStringList{QStringLiteral("deleteTag")} << std::optional<QString>(tooOld(0));
        QTest::newRow("version 3, renameTag")
            << true << std::optional<qint64>(3) << std::optional<QStringList>()
            << QStringList{QStringLiteral("renameTag")} << std::optional<QString>(tooOld(3));
        // createTag itself is in the list and version 9 is above 4, yet the run is refused:
        // creating a tag requires the whole group, moveTag included.
        QTest::newRow("list without moveTag")
            << true << std::optional<qint64>(9) << std::optional<QStringList>(noMove)
            << QStringList{QStringLiteral("createTag")} << std::optional<QString>(tooOld(9));
        // The same list passes when only addTag is pending, since putting a tag on a track does
        // not need that group.
        QTest::newRow("list without moveTag, no library kind")
            << true << std::optional<qint64>(9) << std::optional<QStringList>(noMove)
            << QStringList{QStringLiteral("addTag")} << pass;
        // An empty list is an answer, not a missing one: it supports nothing, and the older set is
        // not used in its place, so even setRating is refused.
        QTest::newRow("empty list") << true << std::optional<qint64>(5) << std::optional<QStringList>(QStringList())
                                    << QStringList{QStringLiteral("setRating")} << std::optional<QString>(outdated);
        QTest::newRow("full list") << true << std::optional<qint64>(5) << std::optional<QStringList>(all) << all
                                   << pass;
        // A failed check is refused before the operations matter, here with the full list. As the
        // report carries no error, the general sentence appears.
        QTest::newRow("not ok") << false << std::optional<qint64>(5) << std::optional<QStringList>(all)
                                << QStringList{QStringLiteral("setRating")}
                                << std::optional<QString>(QStringLiteral("The bridge reported an unknown error."));
    }

    void capability()
    {
        QFETCH(bool, ok);
        QFETCH(std::optional<qint64>, version);
        QFETCH(std::optional<QStringList>, supported);
        QFETCH(QStringList, pending);
        QFETCH(std::optional<QString>, refusal);
        CheckReport report;
        report.ok = ok;
        report.bridgeVersion = version;
        report.supportedOps = supported;
        QSet<JournalOp> ops;
        // The optional is dereferenced without a check, so each name in the table must be the
        // exact raw value of an operation.
        for (const QString &name : pending)
            ops.insert(*journalOpFromRawValue(name));
        QCOMPARE(BridgeCapability::refusal(report, ops), refusal);
    }

    // A failed check that names a code gets the same sentence as in errorText_data(), which ties
    // the two tables together.
    void checkRefusedWithCode()
    {
        CheckReport report;
        report.error = QStringLiteral("rekordbox_running");
        QCOMPARE(BridgeCapability::refusal(report, {JournalOp::setRating}),
                 std::optional<QString>(QStringLiteral("rekordbox is still running. Quit it (Ctrl+Q). Nothing was "
                                                       "written.")));
    }

    // The kind is found by looking for phrases in the sentence. Several rows contain phrases of
    // more than one kind, to fix which is tried first.
    void warningKind_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("kind");
        QTest::newRow("placeholder, any case") << QStringLiteral("Tags Written To Rekordbox Only: DropBox Placeholder")
                                               << QStringLiteral("tags_cloud_placeholder");
        QTest::newRow("earlier file-tag row wins")
            << QStringLiteral("tags written to rekordbox only: backup copy not found")
            << QStringLiteral("tags_backup_failed");
        // The sentence also mentions the undo manifest, but its opening about tags decides, so it
        // is counted as a tag warning.
        QTest::newRow("file-tag other") << QStringLiteral("Tags written to rekordbox only. No undo manifest.")
                                        << QStringLiteral("tags_other");
        QTest::newRow("typographic apostrophe")
            << QStringLiteral("Couldn\u2019t read artwork") << QStringLiteral("other");
        // Both trash and undo are named; the trash kind takes precedence.
        QTest::newRow("trash before undo")
            << QStringLiteral("not moved to Trash and no undo manifest") << QStringLiteral("trash_failed");
        QTest::newRow("empty") << QString() << QStringLiteral("other");
        QTest::newRow("intelligent playlists")
            << QStringLiteral("Check the intelligent playlists") << QStringLiteral("smart_playlist_uses_tag");
    }

    void warningKind()
    {
        QFETCH(QString, message);
        QFETCH(QString, kind);
        QCOMPARE(ApplyWarningCodes::warningKind(message), kind);
    }

    // The bridge's code counts for its own sentence; the application's
    // warnings after it, and a report without codes, go by the sentence.
    void warningKindFromBridgeCode_data()
    {
        // The index points into the list of all warnings, where the bridge's own come first. It
        // decides whether a code can apply at all.
        QTest::addColumn<QStringList>("bridgeCodes");
        QTest::addColumn<qsizetype>("index");
        QTest::addColumn<QString>("kind");
        const QStringList codes{QStringLiteral("tags_write_failed"), QStringLiteral("undo_unavailable")};
        // The value is cast because QTest compares the type with that of the column and a plain
        // int would not match.
        QTest::newRow("bridge code") << codes << qsizetype(0) << QStringLiteral("tags_write_failed");
        QTest::newRow("second bridge code") << codes << qsizetype(1) << QStringLiteral("undo_unavailable");
        // Index 2 lies behind the two bridge sentences, so no code belongs to it and the kind
        // comes from the text.
        QTest::newRow("application's own") << codes << qsizetype(2) << QStringLiteral("trash_failed");
        QTest::newRow("no codes") << QStringList() << qsizetype(0) << QStringLiteral("other");
        // Two codes for two sentences pair up, but a code the application does not know is not
        // passed on.
        QTest::newRow("unknown code") << QStringList{QStringLiteral("tags_exploded"), QStringLiteral("other")}
                                      << qsizetype(0) << QStringLiteral("other");
        // One code for two sentences leaves it open which one it belongs to, so it is ignored.
        // Otherwise the result would be tags_write_failed.
        QTest::newRow("codes do not pair")
            << QStringList{QStringLiteral("tags_write_failed")} << qsizetype(0) << QStringLiteral("other");
    }

    void warningKindFromBridgeCode()
    {
        QFETCH(QStringList, bridgeCodes);
        QFETCH(qsizetype, index);
        QFETCH(QString, kind);
        const QStringList bridge{QStringLiteral("The tags of \"/m/a.wav\" could not be written."),
                                 QStringLiteral("The undo plan couldn't be written: disk full")};
        // The application's warning is appended after the bridge's, the order that the index rows
        // assume.
        const QStringList all = bridge + QStringList{QStringLiteral("Couldn't move file to Trash: /m/b.wav. Denied")};
        QCOMPARE(ApplyWarningCodes::warningKind(all, index, bridge, bridgeCodes), kind);
    }

    // Every warning the apply itself can emit has a code of its own.
    void everyOwnWarningHasACode()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.mp3"));
        const QString link = dir.filePath(QStringLiteral("link.mp3"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file only has to exist, so that the first plan item gets as far as the mover.
        f.close();
        QVERIFY(QFile::link(file, link));
        const QString missing = dir.filePath(QStringLiteral("gone.mp3"));
        // Maps the id of each removed track to its path. Id 9 is left out on purpose: a file whose
        // track was not removed must stay where it is.
        const QHash<QString, QString> removed{
            {QStringLiteral("1"), file}, {QStringLiteral("2"), missing}, {QStringLiteral("3"), link}};
        const QList<TrashPlanItem> plan = {
            {QStringLiteral("x"), QStringLiteral("1"), file},    // refused by the mover
            {QStringLiteral("x"), QStringLiteral("2"), missing}, // not found
            {QStringLiteral("x"), QStringLiteral("3"), link},    // a link
            {QStringLiteral("x"), QStringLiteral("9"), file},    // not a removed track
        };
        // The mover is passed in, so nothing reaches the real Trash. This one refuses and gives a
        // reason; the other three items raise their own warnings.
        QStringList warnings =
            ApplyCore::trashRemovedFiles(plan, removed, [](const QString &, QString *, QString *error) {
                *error = QStringLiteral("Permission denied");
                return false;
            }).warnings;
        warnings
            << ApplyCore::trashRemovedFiles({plan.first()}, removed, [](const QString &, QString *trash, QString *) {
                   // Reports success but no place in the Trash. That still has to give a warning,
                   // because the file can't be put back without knowing where it went.
                   trash->clear();
                   return true;
               }).warnings;
        // Four from the first call and one from the second. Counting first keeps an item that
        // fails to warn from slipping past the loop below.
        QCOMPARE(warnings.size(), 5);
        // These sentences arise elsewhere in an apply and are repeated here by hand. The one about
        // Finder goes through PlatformTerms first, so its kind must be found in the wording of the
        // platform too.
        warnings << QStringLiteral("Couldn't update pending changes to the new tag IDs. Affected changes will be "
                                   "skipped on the next apply.")
                 << QStringLiteral("Couldn't archive the Change List after the apply. No Undo for this run.")
                 << QStringLiteral("Undo manifest incomplete. No Undo for this run.")
                 << PlatformTerms::localized(
                        QStringLiteral("Files are in the Trash, but there's no undo manifest. Restore them in Finder."))
                 << QStringLiteral("The bridge's undo plan isn't in this run's undo folder. No Undo for this run.")
                 << QStringLiteral("Couldn't reload the library after the apply: reason Click Reload Library.");
        for (const QString &warning : std::as_const(warnings))
            QVERIFY2(ApplyWarningCodes::warningKind(warning) != QLatin1StringView("other"), qPrintable(warning));
    }

    void skipLabel_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("conflict") << QStringLiteral("conflict") << QStringLiteral("conflict (changed in rekordbox)");
        QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("track missing");
        // Skip codes are matched with their case, in contrast to warning texts, and whatever is
        // unknown gets the label "other".
        QTest::newRow("capital") << QStringLiteral("Conflict") << QStringLiteral("other");
        QTest::newRow("empty") << QString() << QStringLiteral("other");
    }

    void skipLabel()
    {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QCOMPARE(ApplyWarningCodes::skipReasonLabel(code), label);
    }
};

QTEST_GUILESS_MAIN(TestApplyTexts)
#include "tst_applytexts.moc"
