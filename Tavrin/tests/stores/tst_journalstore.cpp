#include "JournalStore.h"
#include "Log.h"
#include "tst_journalstore_support.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

using namespace journaltest;

namespace {

QList<QUuid> ids(std::initializer_list<int> numbers)
{
    QList<QUuid> list;
    for (int n : numbers)
        list.append(uuid(n));
    return list;
}

QList<QUuid> sorted(QList<QUuid> list)
{
    std::sort(list.begin(), list.end(), [](const QUuid &a, const QUuid &b) { return a.toString() < b.toString(); });
    return list;
}

bool logged(const QString &text)
{
    const auto entries = Log::recentEntries();
    return std::any_of(entries.begin(), entries.end(), [&](const Log::Entry &e) {
        return e.category == QLatin1String("JournalStore") && e.message == text;
    });
}

void setModified(const QString &path, const timespec &when)
{
    const timespec times[2] = {when, when};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

enum class Step {
    append,
    appendCreate,
    appendTorn,
    mutation,
    remove,
    undo,
    requeue,
    discard,
    freeze,
    commit,
    failedApply,
    loadFrozen,
};

} // namespace

class TestJournalStore : public QObject
{
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;
    QString dir() const { return m_dir->path(); }
    QString journal() const { return dir() + QStringLiteral("/journal.jsonl"); }
    QString frozen() const { return dir() + QStringLiteral("/journal-applying.jsonl"); }

private slots:
    void init() { m_dir = new QTemporaryDir; }
    void cleanup() { delete m_dir; }

    void defaultFolderIsTheDataFolder()
    {
        JournalStore store;
        const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tavrin");
        QCOMPARE(store.journalURL(), folder + QStringLiteral("/journal.jsonl"));
        QCOMPARE(store.frozenJournalURL(), folder + QStringLiteral("/journal-applying.jsonl"));
        QVERIFY(QFileInfo(folder).isDir());
    }

    // MARK: format and loading

    void load_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("content");
        QTest::addColumn<QStringList>("raws");
        QTest::addColumn<qint64>("unreadable");
        const QString a = JournalStore::encodeLine(entry(1));
        const QString b = JournalStore::encodeLine(entry(2));
        QTest::newRow("no file") << std::optional<QByteArray>() << QStringList{} << qint64(0);
        QTest::newRow("empty file") << std::optional(QByteArray()) << QStringList{} << qint64(0);
        QTest::newRow("blank lines") << std::optional(QByteArray("\n  \n\t\n\xc2\xa0 \n\n")) << QStringList{}
                                     << qint64(0);
        QTest::newRow("not json") << std::optional(line(1) + "hello world\n" + line(2))
                                  << QStringList{a, "hello world", b} << qint64(1);
        QTest::newRow("leading spaces") << std::optional("  " + line(1)) << QStringList{"  " + a} << qint64(0);
        QTest::newRow("torn last line") << std::optional(line(1) + b.toUtf8()) << QStringList{a, b} << qint64(0);
        QTest::newRow("carriage return kept") << std::optional(QByteArray("x\r\n")) << QStringList{"x\r"} << qint64(1);
        QTest::newRow("invalid utf-8") << std::optional(QByteArray("ab\xff"
                                                                   "c\n"))
                                       << QStringList{"ab\uFFFDc"} << qint64(1);
    }

    void load()
    {
        QFETCH(std::optional<QByteArray>, content);
        QFETCH(QStringList, raws);
        QFETCH(qint64, unreadable);
        if (content)
            writeAll(journal(), *content);
        JournalStore store(dir());
        QSignalSpy revisions(&store, &JournalStore::revisionChanged);
        store.load();
        QStringList got;
        for (const auto &l : store.lines()) {
            got.append(l.raw);
            QCOMPARE(l.seq, qint64(0));
        }
        QCOMPARE(got, raws);
        QCOMPARE(store.unreadableLineCount(), unreadable);
        QCOMPARE(store.entries().size(), raws.size() - unreadable);
        QCOMPARE(store.revision(), qint64(1));
        QCOMPARE(revisions.size(), 1);
        QCOMPARE(store.writesBlocked(), false);
    }

    void lineFormat()
    {
        JournalEntry e = entry(5);
        e.value = QStringLiteral("a/b \"q\" é");
        e.tagID = QStringLiteral("42");
        const QString raw = JournalStore::encodeLine(e);
        QVERIFY(raw.contains(QStringLiteral("\"value\":\"a\\/b \\\"q\\\" é\"")));
        QVERIFY(!raw.contains(QLatin1Char('\n')));
        QVERIFY(!raw.contains(QStringLiteral(": ")));
        QVERIFY(!raw.contains(QStringLiteral("origin"))); // absent fields left out
        QCOMPARE(JournalEntry::fromJsonText(raw.toUtf8()).value(), e);
    }

    void rewriteKeepsUnreadableLinesVerbatim()
    {
        writeAll(journal(), "{broken\n" + line(1) + "   \n" + "ab\xff\n" + line(2) + "  " + line(3));
        JournalStore store(dir());
        store.load();
        QCOMPARE(store.unreadableLineCount(), qint64(2));
        QVERIFY(store.remove({uuid(2)}));
        // Blank lines vanish, the damaged ones stay at their place, repaired as read.
        QCOMPARE(readAll(journal()), "{broken\n" + line(1) + "ab\xef\xbf\xbd\n" + "  " + line(3));
        QCOMPARE(store.unreadableLineCount(), qint64(2));
    }

    void readEntries()
    {
        const auto missing = JournalStore::readEntries(dir() + QStringLiteral("/none.jsonl"));
        QVERIFY(!missing);
        QCOMPARE(missing.error().error, PlatformError::posix(ENOENT));
        writeAll(journal(), QByteArray());
        QCOMPARE(JournalStore::readEntries(journal()).value(), QList<JournalEntry>{});
        writeAll(journal(), line(1) + "  {damaged\n" + line(2));
        QCOMPARE(JournalStore::readEntries(journal()).value(), (QList<JournalEntry>{entry(1), entry(2)}));
    }

    // MARK: appending

    void append_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("content");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("torn");
        QTest::addColumn<qint64>("unreadableAfter");
        const QByteArray fragment = line(2).left(30);
        QTest::newRow("no file") << std::optional<QByteArray>() << line(9) << false << qint64(0);
        QTest::newRow("empty file") << std::optional(QByteArray()) << line(9) << false << qint64(0);
        QTest::newRow("closed line") << std::optional(line(1)) << line(1) + line(9) << false << qint64(0);
        QTest::newRow("torn entry") << std::optional(line(1) + line(2).chopped(1)) << line(1) + line(2) + line(9)
                                    << true << qint64(0);
        QTest::newRow("half a line") << std::optional(line(1) + fragment) << line(1) + fragment + '\n' + line(9) << true
                                     << qint64(1);
        QTest::newRow("blank lines stay")
            << std::optional(line(1) + " \n\n") << line(1) + " \n\n" + line(9) << false << qint64(0);
    }

    void append()
    {
        QFETCH(std::optional<QByteArray>, content);
        QFETCH(QByteArray, expected);
        QFETCH(bool, torn);
        QFETCH(qint64, unreadableAfter);
        if (content)
            writeAll(journal(), *content);
        JournalStore store(dir());
        store.load();
        Log::clearRecent();
        QVERIFY(store.append(entry(9)));
        QCOMPARE(readAll(journal()), expected);
        QCOMPARE(logged(QStringLiteral("Journal ended without a line break (interrupted write?) — "
                                       "the fragment is closed as a line of its own")),
                 torn);
        QCOMPARE(store.lines().last().raw, JournalStore::encodeLine(entry(9)));
        if (!content) // created by the store: the user's only
            QCOMPARE(QFileInfo(journal()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
        JournalStore again(dir());
        again.load();
        QCOMPARE(again.unreadableLineCount(), unreadableAfter);
        QCOMPARE(again.entries().last(), entry(9));
    }

    void appendSequence()
    {
        writeAll(journal(), line(1));
        JournalStore store(dir());
        store.load();
        for (int n : {2, 3, 4})
            QVERIFY(store.append(entry(n)));
        QCOMPARE(store.appendSequence(), qint64(3));
        QList<qint64> seqs;
        for (const auto &l : store.lines())
            seqs.append(l.seq);
        QCOMPARE(seqs, (QList<qint64>{0, 1, 2, 3}));
        QCOMPARE(store.revision(), qint64(4));
        QCOMPARE(store.lastUndoableSequence(), qint64(3));

        JournalStore relaunched(dir());
        relaunched.load();
        QCOMPARE(relaunched.appendSequence(), qint64(0));
        QCOMPARE(relaunched.lastUndoableSequence(), qint64(0));
        QCOMPARE(relaunched.entries().size(), 4);
    }

    void failedAppend_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("write fails") << line(1) << QStringList{"pwrite"} << false;
        QTest::newRow("flushes fail") << line(1) << QStringList{"fullFlush", "fsync"} << false;
        QTest::newRow("torn, write fails") << line(1).chopped(1) << QStringList{"pwrite"} << false;
        QTest::newRow("torn, flushes fail") << line(1).chopped(1) << QStringList{"fullFlush", "fsync"} << false;
        QTest::newRow("reading last byte fails") << line(1) << QStringList{"pread"} << false;
        QTest::newRow("full flush refused, fsync used") << line(1) << QStringList{"fullFlush"} << true;
    }

    void failedAppend()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, failing);
        QFETCH(bool, succeeds);
        writeAll(journal(), content);
        auto ops = std::make_shared<FaultyOps>();
        ops->error = ENOSPC;
        JournalStore store(dir(), ops);
        store.load();
        const qint64 revision = store.revision();
        ops->alwaysFail = QSet<QString>(failing.begin(), failing.end());
        markEvents();
        QCOMPARE(store.append(entry(9)), succeeds);
        if (succeeds) {
            QCOMPARE(store.appendSequence(), qint64(1));
            QCOMPARE(lastEvents(1), QStringList{"test.mark"});
            return;
        }
        QCOMPARE(readAll(journal()), content); // old length, not even the closing line feed
        QCOMPARE(store.appendSequence(), qint64(0));
        QCOMPARE(store.revision(), revision);
        QCOMPARE(store.lines().size(), 1);
        QCOMPARE(lastEvents(1), QStringList{"journal.appendFailed"});
        DiagnosticsLog::shared().flush();
        const DiagnosticsEvent event = DiagnosticsLog::shared().recentEvents().last();
        QCOMPARE(event.data.value(QStringLiteral("domain")), QStringLiteral("posix"));
        QCOMPARE(event.data.value(QStringLiteral("code")), QString::number(ENOSPC));
    }

    void appendCreatingFileFlushesFolderOnce()
    {
        auto ops = std::make_shared<FaultyOps>();
        JournalStore store(dir(), ops);
        store.load();
        QVERIFY(store.append(entry(1)));
        QVERIFY(ops->trace.contains(QStringLiteral("open ") + dir()));
        ops->reset(0);
        QVERIFY(store.append(entry(2)));
        QVERIFY(!ops->trace.contains(QStringLiteral("open ") + dir()));
    }

    void createFailure()
    {
        auto ops = std::make_shared<FaultyOps>();
        JournalStore store(dir(), ops);
        store.load();
        ops->error = ENOENT;
        ops->failTimes[QStringLiteral("open")] = 2; // opening, then creating
        QVERIFY(!store.append(entry(1)));
        QCOMPARE(lastEvents(1), QStringList{"journal.createFailed"});
        QVERIFY(logged(QStringLiteral("Journal file could not be created: ") + journal()));
        QCOMPARE(store.revision(), qint64(1));
    }

    // MARK: rewriting

    void rewriteTemporaryName()
    {
        writeAll(journal(), line(1) + line(2));
        auto ops = std::make_shared<FaultyOps>();
        JournalStore store(dir(), ops);
        store.load();
        ops->reset(0);
        QVERIFY(store.remove({uuid(1)}));
        const QRegularExpression temp(QStringLiteral("^open %1/\\.journal\\.jsonl\\.tmp-"
                                                     "[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                                          .arg(QRegularExpression::escape(dir())));
        QCOMPARE(ops->trace.filter(temp).size(), 1);
        QVERIFY(ops->trace.contains(QStringLiteral("rename ") + journal()));
        QCOMPARE(readAll(journal()), line(2));
        QCOMPARE(tempFiles(dir()), QStringList{});
        QCOMPARE(QFileInfo(journal()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    }

    void rewriteFailure_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("create temporary") << "open";
        QTest::newRow("write") << "write";
        QTest::newRow("flush") << "fsync";
        QTest::newRow("close") << "close";
        QTest::newRow("rename") << "rename";
    }

    void rewriteFailure()
    {
        QFETCH(QString, failing);
        writeAll(journal(), line(1) + line(2));
        auto ops = std::make_shared<FaultyOps>();
        JournalStore store(dir(), ops);
        store.load();
        ops->alwaysFail = {failing};
        if (failing == QLatin1String("fsync"))
            ops->alwaysFail.insert(QStringLiteral("fullFlush"));
        QVERIFY(!store.remove({uuid(1)}));
        QCOMPARE(readAll(journal()), line(1) + line(2));
        QCOMPARE(tempFiles(dir()), QStringList{});
        QCOMPARE(store.entries().size(), 2);
        QCOMPARE(store.revision(), qint64(1));
        QCOMPARE(lastEvents(1), QStringList{"journal.removeFailed"});
    }

    void rewriteEmptyListLeavesEmptyFile()
    {
        writeAll(journal(), line(1));
        JournalStore store(dir());
        store.load();
        QVERIFY(store.remove({uuid(1)}));
        QVERIFY(QFileInfo::exists(journal()));
        QCOMPARE(QFileInfo(journal()).size(), 0);
    }

    // A failure at each call of each operation leaves a loadable Change List
    // that holds every acknowledged entry exactly once.
    void faultAtEveryStep_data()
    {
        QTest::addColumn<Step>("step");
        QTest::newRow("append") << Step::append;
        QTest::newRow("append creating the file") << Step::appendCreate;
        QTest::newRow("append after a torn line") << Step::appendTorn;
        QTest::newRow("mutation") << Step::mutation;
        QTest::newRow("remove") << Step::remove;
        QTest::newRow("undo") << Step::undo;
        QTest::newRow("requeue") << Step::requeue;
        QTest::newRow("discard") << Step::discard;
        QTest::newRow("freeze") << Step::freeze;
        QTest::newRow("commit") << Step::commit;
        QTest::newRow("failed apply") << Step::failedApply;
        QTest::newRow("load with a frozen run") << Step::loadFrozen;
    }

    void faultAtEveryStep()
    {
        QFETCH(Step, step);
        int at = 1;
        for (; at < 300; ++at) {
            QTemporaryDir temp;
            const QString folder = temp.path();
            const QString path = folder + QStringLiteral("/journal.jsonl");
            if (step == Step::appendTorn)
                writeAll(path, line(1) + line(2).chopped(1));
            else if (step == Step::loadFrozen) {
                writeAll(folder + QStringLiteral("/journal-applying.jsonl"), line(1) + line(2));
                writeAll(path, line(2) + line(3));
            } else if (step != Step::appendCreate)
                writeAll(path, line(1) + line(2) + line(3));

            auto ops = std::make_shared<FaultyOps>();
            ops->fakeFlush = true;
            JournalStore store(folder, ops);
            if (step != Step::loadFrozen)
                store.load();
            std::optional<QString> frozenURL;
            if (step == Step::commit || step == Step::failedApply) {
                frozenURL = store.freeze();
                QVERIFY(frozenURL);
                QVERIFY(store.append(entry(4)));
            }
            const QByteArray before = readAll(path);
            const qint64 revision = store.revision();

            QList<QUuid> expected = ids({1, 2, 3});
            ops->reset(at);
            bool ok = true;
            bool rewrites = true;
            switch (step) {
            case Step::append:
            case Step::appendCreate:
            case Step::appendTorn:
                ok = store.append(entry(9));
                expected = step == Step::appendCreate ? QList<QUuid>{}
                           : step == Step::appendTorn ? ids({1, 2})
                                                      : expected;
                if (ok)
                    expected.append(uuid(9));
                break;
            case Step::mutation: {
                TagJournalMutation mutation;
                mutation.removeIDs = {uuid(1)};
                JournalEntry changed = entry(2);
                changed.value = QStringLiteral("changed");
                mutation.rewrites = {changed};
                mutation.batch = {entry(10), entry(11)};
                ok = store.apply(mutation);
                if (ok)
                    expected = ids({2, 3, 10, 11});
                break;
            }
            case Step::remove:
                ok = store.remove({uuid(2)});
                if (ok)
                    expected = ids({1, 3});
                break;
            case Step::undo:
                ok = store.undoLastEntry().has_value();
                if (ok)
                    expected = ids({1, 2});
                break;
            case Step::requeue:
                ok = store.requeue({entry(1), entry(7), entry(8)}) == 2;
                if (ok)
                    expected = ids({1, 2, 3, 7, 8});
                break;
            case Step::discard:
                ok = store.discardAll() == 3;
                rewrites = false;
                break;
            case Step::freeze:
                ok = store.freeze().has_value();
                break;
            case Step::commit:
                ok = !store.commit(*frozenURL).archiveFailed;
                expected.append(uuid(4));
                rewrites = false;
                break;
            case Step::failedApply:
                store.recoverAfterFailedApply(*frozenURL);
                expected.append(uuid(4));
                rewrites = false;
                break;
            case Step::loadFrozen:
                store.load();
                rewrites = false;
                break;
            }
            const bool faulted = ops->failed;
            ops->reset(0);
            if (!ok && rewrites) {
                QCOMPARE(readAll(path), before);
                QCOMPARE(store.revision(), revision);
            }
            QCOMPARE(tempFiles(folder), QStringList{});
            const QByteArray after = readAll(path);
            QVERIFY2(after.isEmpty() || after.endsWith('\n') || step == Step::appendTorn,
                     qPrintable(QStringLiteral("torn line after fault at call %1").arg(at)));
            qint64 unreadable = -1;
            QCOMPARE(sorted(allIDs(folder, &unreadable)), sorted(expected));
            QCOMPARE(unreadable, qint64(0));
            if (!faulted)
                break; // the operation ran through: every call was tried
        }
        QVERIFY(at > 3);
    }

    // MARK: edits

    void mutationRewritesInPlaceAndAppends()
    {
        writeAll(journal(), line(1) + "junk\n" + line(2));
        JournalStore store(dir());
        store.load();
        QVERIFY(store.append(entry(3)));
        QList<JournalEntry> removedSeen;
        store.onEntriesRemoved = [&](const QList<JournalEntry> &removed) { removedSeen = removed; };
        JournalEntry changed = entry(3);
        changed.value = QStringLiteral("new");
        TagJournalMutation mutation;
        mutation.rewrites = {changed};
        mutation.append = entry(4);
        mutation.batch = {entry(5)};
        QVERIFY(store.apply(mutation));
        QCOMPARE(store.lines().size(), 6);
        QCOMPARE(store.lines()[1].raw, QStringLiteral("junk"));
        QCOMPARE(store.lines()[3].entry, std::optional(changed));
        QCOMPARE(store.lines()[3].seq, qint64(1));
        QCOMPARE(store.lines()[4].entry, std::optional(entry(4)));
        QCOMPARE(store.lines()[4].seq, qint64(2));
        QCOMPARE(store.lines()[5].seq, qint64(3));
        QCOMPARE(store.appendSequence(), qint64(3));
        QCOMPARE(removedSeen, QList<JournalEntry>{});

        // Removal wins over a replacement of the same id, and is reported.
        TagJournalMutation both;
        both.removeIDs = {uuid(1)};
        both.rewrites = {entry(1)};
        both.batch = {entry(6)};
        QVERIFY(store.apply(both));
        QCOMPARE(removedSeen, QList<JournalEntry>{entry(1)});
        JournalStore reloaded(dir());
        reloaded.load();
        QCOMPARE(reloaded.entries(), (QList<JournalEntry>{entry(2), changed, entry(4), entry(5), entry(6)}));
        QCOMPARE(reloaded.unreadableLineCount(), qint64(1));
    }

    void mutationRefusals()
    {
        writeAll(journal(), line(1) + line(2));
        auto ops = std::make_shared<FaultyOps>();
        JournalStore store(dir(), ops);
        store.load();
        QVERIFY(store.freeze());
        QVERIFY(store.append(entry(3)));
        const qint64 revision = store.revision();

        QVERIFY(store.apply(TagJournalMutation{})); // empty: nothing written
        QCOMPARE(store.revision(), revision);
        markEvents();
        TagJournalMutation frozenID;
        frozenID.removeIDs = {uuid(1)}; // held by the frozen run, not pending
        QVERIFY(!store.apply(frozenID));
        TagJournalMutation unknownRewrite;
        unknownRewrite.rewrites = {entry(8)};
        QVERIFY(!store.apply(unknownRewrite));
        QVERIFY(!store.remove({}));
        QVERIFY(!store.remove({uuid(3), uuid(8)}));
        QCOMPARE(lastEvents(1), QStringList{"test.mark"});
        QCOMPARE(store.revision(), revision);
        QCOMPARE(store.entries().size(), 3);

        // Only an append: a synced append, no rewrite.
        ops->reset(0);
        TagJournalMutation single;
        single.append = entry(4);
        QVERIFY(store.apply(single));
        QVERIFY(ops->trace.filter(QStringLiteral("rename")).isEmpty());
        QCOMPARE(readAll(journal()), line(3) + line(4));
    }

    void observersSeeEveryChangeOnce()
    {
        JournalStore store(dir());
        store.load();
        QSignalSpy revisions(&store, &JournalStore::revisionChanged);
        QSignalSpy entries(&store, &JournalStore::entriesChanged);
        QSignalSpy sequence(&store, &JournalStore::appendSequenceChanged);
        QVERIFY(store.append(entry(1)));
        TagJournalMutation same;
        same.rewrites = {entry(1)}; // equal entries: a change of the file, not of `entries`
        QVERIFY(store.apply(same));
        QVERIFY(!store.remove({uuid(7)}));
        QCOMPARE(revisions.size(), 2);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(sequence.size(), 1);
    }

    // Caches keyed on the revision must never pair the new entries with the
    // old revision: every signal of a change comes after the revision rose.
    void signalsComeAfterTheRevision_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("load") << 0;
        QTest::newRow("append") << 1;
        QTest::newRow("rewrite") << 2;
        QTest::newRow("remove") << 3;
    }

    void signalsComeAfterTheRevision()
    {
        QFETCH(int, change);
        writeAll(journal(), line(1));
        JournalStore store(dir());
        if (change != 0)
            store.load();
        const qint64 before = store.revision();
        QList<std::pair<qint64, qsizetype>> seen; // revision and entry count at each signal
        const auto note = [&] { seen.append({store.revision(), store.entries().size()}); };
        for (auto signal : {&JournalStore::entriesChanged, &JournalStore::linesChanged,
                            &JournalStore::appendSequenceChanged, &JournalStore::revisionChanged})
            connect(&store, signal, &store, note);
        TagJournalMutation rewrite;
        rewrite.removeIDs = {uuid(1)};
        rewrite.append = entry(2);
        switch (change) {
        case 0:
            store.load();
            break;
        case 1:
            QVERIFY(store.append(entry(2)));
            break;
        case 2:
            QVERIFY(store.apply(rewrite));
            break;
        case 3:
            QVERIFY(store.remove({uuid(1)}));
            break;
        }
        QVERIFY(!seen.isEmpty());
        for (const auto &[revision, count] : seen) {
            QCOMPARE(revision, before + 1);
            QCOMPARE(count, store.entries().size());
        }
    }

    void duplicateIDsAffectBothLines()
    {
        writeAll(journal(), line(1) + line(2) + line(1));
        JournalStore store(dir());
        store.load();
        QVERIFY(store.remove({uuid(1), uuid(1)}));
        QCOMPARE(readAll(journal()), line(2));
    }

    void discardAll()
    {
        writeAll(journal(), line(1) + "junk\n" + line(2) + line(3));
        JournalStore store(dir());
        store.load();
        std::optional<QList<JournalEntry>> removedSeen;
        store.onEntriesRemoved = [&](const QList<JournalEntry> &removed) { removedSeen = removed; };
        QCOMPARE(store.discardAll(), qint64(4));
        QCOMPARE(removedSeen, std::optional(QList<JournalEntry>{entry(1), entry(2), entry(3)}));
        QVERIFY(!QFileInfo::exists(journal()));
        const QStringList archives = QDir(dir()).entryList({QStringLiteral("discarded-*.jsonl")});
        QCOMPARE(archives.size(), 1);
        QCOMPARE(store.entries(), QList<JournalEntry>{});
        QCOMPARE(store.discardAll(), qint64(0));

        writeAll(journal(), "only junk\n");
        store.load();
        removedSeen.reset();
        QCOMPARE(store.discardAll(), qint64(1));
        QCOMPARE(removedSeen, std::optional(QList<JournalEntry>{}));

        writeAll(journal(), " \n"); // a file, but nothing pending
        store.load();
        QCOMPARE(store.discardAll(), qint64(0));
        QVERIFY(QFileInfo::exists(journal()));
    }

    void undoLastEntry()
    {
        writeAll(journal(), line(1));
        JournalStore store(dir());
        store.load();
        QVERIFY(store.append(entry(2)));
        QVERIFY(store.append(entry(3, JournalOp::renameTag)));
        QVERIFY(store.append(entry(4, JournalOp::setGenre, QStringLiteral("device:0123abcd"))));
        QVERIFY(store.append(entry(5, JournalOp::setGenre, QStringLiteral("mac"))));
        QCOMPARE(store.lastUndoableSequence(), qint64(4));
        QCOMPARE(store.undoLastEntry(), std::optional(entry(5, JournalOp::setGenre, QStringLiteral("mac"))));
        QCOMPARE(store.lastUndoableSequence(), qint64(1));
        QCOMPARE(store.undoLastEntry(), std::optional(entry(2)));
        QCOMPARE(store.undoLastEntry(), std::optional(entry(1))); // from an earlier run: seq 0
        QCOMPARE(store.undoLastEntry(), std::nullopt);
        QCOMPARE(store.appendSequence(), qint64(4));
        QCOMPARE(store.entries().size(), 2);
    }

    // MARK: apply lifecycle

    void freezeAndCommit()
    {
        writeAll(journal(), line(1) + line(2));
        JournalStore store(dir());
        store.load();
        store.setClock([] { return QDateTime(QDate(2025, 3, 1), QTime(9, 15, 42), QTimeZone::utc()); });
        const auto url = store.freeze();
        QCOMPARE(url, std::optional(frozen()));
        QVERIFY(!QFileInfo::exists(journal()));
        QCOMPARE(store.frozenLines().size(), 2);
        QCOMPARE(store.frozenEntryIDs(), QSet<QUuid>({uuid(1), uuid(2)}));

        JournalEntry sameTrack = entry(3);
        sameTrack.trackID = QStringLiteral("T1");
        QVERIFY(store.append(sameTrack));
        QCOMPARE(readAll(journal()), JournalStore::encodeLine(sameTrack).toUtf8() + '\n');
        QCOMPARE(store.entries(), (QList<JournalEntry>{entry(1), entry(2), sameTrack}));
        QCOMPARE(store.entries(QStringLiteral("T1")), (QList<JournalEntry>{entry(1), sameTrack}));

        QCOMPARE(store.freeze(), std::nullopt);
        QCOMPARE(lastEvents(1), QStringList{"journal.freezeBlocked"});
        QCOMPARE(store.frozenLines().size(), 2);

        const auto rotation = store.commit(*url);
        QCOMPARE(rotation, (JournalStore::RetainingRotation{
                               dir() + QStringLiteral("/applied-2025-03-01T09-15-42Z.jsonl"), false}));
        QCOMPARE(readAll(*rotation.appliedURL), line(1) + line(2));
        QVERIFY(!QFileInfo::exists(frozen()));
        QCOMPARE(store.entries(), QList<JournalEntry>{sameTrack});
        QCOMPARE(store.frozenEntryIDs(), QSet<QUuid>{});
    }

    void freezeWithoutJournal()
    {
        JournalStore store(dir());
        store.load();
        markEvents();
        QCOMPARE(store.freeze(), std::nullopt);
        QCOMPARE(lastEvents(1), QStringList{"test.mark"});
    }

    void commitFallbacks_data()
    {
        QTest::addColumn<int>("failedMoves");
        QTest::addColumn<QString>("archivePattern");
        QTest::addColumn<bool>("stuck");
        QTest::newRow("first move") << 0 << "^applied-2025-03-01T09-15-42Z\\.jsonl$" << false;
        QTest::newRow("second move") << 1 << "^applied-2025-03-01T09-15-42Z-[0-9A-F]{8}\\.jsonl$" << false;
        QTest::newRow("moved aside") << 2 << "^journal-applying-unrotated-2025-03-01T09-15-42Z-[0-9A-F]{8}\\.jsonl$"
                                     << false;
        QTest::newRow("stuck") << 3 << "" << true;
    }

    void commitFallbacks()
    {
        QFETCH(int, failedMoves);
        QFETCH(QString, archivePattern);
        QFETCH(bool, stuck);
        writeAll(journal(), line(1));
        auto ops = std::make_shared<FaultyOps>();
        JournalStore store(dir(), ops);
        store.load();
        store.setClock([] { return QDateTime(QDate(2025, 3, 1), QTime(11, 15, 42), QTimeZone(7200)); });
        const auto url = store.freeze();
        QVERIFY(url);
        ops->failTimes[QStringLiteral("renameNoReplace")] = failedMoves;
        const auto rotation = store.commit(*url);
        QCOMPARE(rotation.archiveFailed, failedMoves >= 2);
        QCOMPARE(rotation.appliedURL.has_value(), failedMoves < 2);
        const QStringList archives =
            QDir(dir()).entryList({QStringLiteral("*.jsonl")}, QDir::Files).filter(QRegularExpression("-Z|Z"));
        QCOMPARE(QFileInfo::exists(frozen()), stuck);
        QCOMPARE(store.frozenLines().isEmpty(), !stuck);
        if (stuck) {
            QCOMPARE(lastEvents(4), (QStringList{"journal.rotateFailed", "journal.rotateFailed", "journal.rotateFailed",
                                                 "journal.archiveFailed"}));
            QVERIFY(archives.isEmpty());
            QCOMPARE(store.freeze(), std::nullopt); // further applies are refused
            QCOMPARE(lastEvents(1), QStringList{"journal.freezeBlocked"});
            // The next start settles the run: no undo plan, so it is pending again.
            JournalStore next(dir());
            next.load();
            QCOMPARE(next.entries(), QList<JournalEntry>{entry(1)});
            return;
        }
        QCOMPARE(archives.size(), 1);
        QVERIFY2(QRegularExpression(archivePattern).match(archives.first()).hasMatch(), qPrintable(archives.first()));
        QCOMPARE(readAll(dir() + QLatin1Char('/') + archives.first()), line(1));
    }

    void archiveNames()
    {
        QCOMPARE(JournalStore::archiveStamp(QDateTime(QDate(2025, 3, 1), QTime(11, 15, 42, 987), QTimeZone(7200))),
                 QStringLiteral("2025-03-01T09-15-42Z"));
        JournalStore store(dir());
        store.setClock([] { return QDateTime(QDate(2025, 3, 1), QTime(9, 15, 42), QTimeZone::utc()); });
        const QString plain = dir() + QStringLiteral("/discarded-2025-03-01T09-15-42Z.jsonl");
        const QRegularExpression suffixed(QStringLiteral("/discarded-2025-03-01T09-15-42Z-[0-9A-F]{8}\\.jsonl$"));
        writeAll(dir() + QStringLiteral("/a"), "a");
        writeAll(dir() + QStringLiteral("/b"), "b");
        writeAll(dir() + QStringLiteral("/c"), "c");
        QCOMPARE(store.rotate(dir() + QStringLiteral("/a"), QStringLiteral("discarded"), false), std::optional(plain));
        const auto second = store.rotate(dir() + QStringLiteral("/b"), QStringLiteral("discarded"), false);
        QVERIFY(second && suffixed.match(*second).hasMatch());
        QCOMPARE(readAll(plain), QByteArray("a"));
        QCOMPARE(readAll(*second), QByteArray("b"));
        JournalStore other(dir());
        other.setClock([] { return QDateTime(QDate(2025, 3, 1), QTime(9, 15, 43), QTimeZone::utc()); });
        const auto forced = other.rotate(dir() + QStringLiteral("/c"), QStringLiteral("applied"), true);
        QVERIFY(forced
                && QRegularExpression("/applied-2025-03-01T09-15-43Z-[0-9A-F]{8}\\.jsonl$").match(*forced).hasMatch());
    }

    void renameNeverReplaces_data()
    {
        QTest::addColumn<bool>("byLink");
        QTest::newRow("rename without replacing") << false;
        QTest::newRow("link and unlink") << true;
    }

    void renameNeverReplaces()
    {
        QFETCH(bool, byLink);
        const QString from = dir() + QStringLiteral("/from");
        const QString to = dir() + QStringLiteral("/to");
        writeAll(from, "new");
        writeAll(to, "old");
        auto move = [&] {
            return byLink ? JournalFileOps::renameByLink(from, to)
                          : JournalFileOps::system()->renameNoReplace(from, to);
        };
        QCOMPARE(move(), -1);
        QCOMPARE(errno, EEXIST);
        QCOMPARE(readAll(to), QByteArray("old"));
        QCOMPARE(readAll(from), QByteArray("new"));
        QVERIFY(QFile::remove(to));
        QCOMPARE(move(), 0);
        QCOMPARE(readAll(to), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(from));
    }

    void requeue()
    {
        writeAll(journal(), line(1) + "junk\n" + line(2));
        JournalStore store(dir());
        store.load();
        QCOMPARE(store.requeueCandidateCount({entry(1), entry(2)}), qint64(0));
        QCOMPARE(store.requeue({entry(1), entry(2)}), qint64(0));
        QCOMPARE(store.revision(), qint64(1));

        const QList<JournalEntry> back{entry(6), entry(1), entry(5)};
        QCOMPARE(store.requeueCandidateCount(back), qint64(2));
        QCOMPARE(store.requeue(back), qint64(2));
        QCOMPARE(readAll(journal()), line(6) + line(5) + line(1) + "junk\n" + line(2));
        QCOMPARE(store.entries(), (QList<JournalEntry>{entry(6), entry(5), entry(1), entry(2)}));
        QVERIFY(logged(QStringLiteral("Requeue: 2 entries pending again (put first)")));
    }

    // MARK: recovery

    void recovery_data()
    {
        QTest::addColumn<QByteArray>("plan");
        QTest::addColumn<int>("planAge"); // seconds before the frozen file
        QTest::addColumn<bool>("archived");
        const QString upper = JournalEntry::uuidText(uuid(2));
        QTest::newRow("plan names an entry")
            << QStringLiteral("{\"appliedIDs\":[\"%1\"],\"other\":1}").arg(upper).toUtf8() << 0 << true;
        QTest::newRow("plan names it in lower case")
            << QStringLiteral("{\"appliedIDs\":[\"%1\"]}").arg(upper.toLower()).toUtf8() << -5 << true;
        QTest::newRow("plan a second older")
            << QStringLiteral("{\"appliedIDs\":[\"%1\"]}").arg(upper).toUtf8() << 1 << false;
        QTest::newRow("no appliedIDs") << QByteArray("{\"ids\":[]}") << 0 << false;
        QTest::newRow("not all strings") << QStringLiteral("{\"appliedIDs\":[\"%1\",3]}").arg(upper).toUtf8() << 0
                                         << false;
        QTest::newRow("top level array") << QStringLiteral("[\"%1\"]").arg(upper).toUtf8() << 0 << false;
        QTest::newRow("other ids") << QByteArray("{\"appliedIDs\":[\"x\"]}") << 0 << false;
        QTest::newRow("no undo folder") << QByteArray() << 0 << false;
    }

    void recovery()
    {
        QFETCH(QByteArray, plan);
        QFETCH(int, planAge);
        QFETCH(bool, archived);
        writeAll(frozen(), line(1) + line(2));
        writeAll(journal(), line(3));
        const QString planPath = dir() + QStringLiteral("/undo/run1/undo-plan.json");
        if (!plan.isEmpty()) {
            QVERIFY(QDir().mkpath(dir() + QStringLiteral("/undo/run1")));
            writeAll(planPath, plan);
            const timespec frozenTime = *JournalFileOps::system()->modificationTime(frozen());
            setModified(planPath, timespec{frozenTime.tv_sec - planAge, frozenTime.tv_nsec});
        }
        JournalStore store(dir());
        QStringList called;
        store.onCommittedRunRecovered = [&](const QString &url) { called.append(url); };
        markEvents();
        store.load();
        QVERIFY(!QFileInfo::exists(frozen()));
        const QStringList archives = QDir(dir()).entryList({QStringLiteral("applied-recovered-*.jsonl")});
        if (archived) {
            QCOMPARE(called, QStringList{planPath});
            QCOMPARE(archives.size(), 1);
            QCOMPARE(readAll(dir() + QLatin1Char('/') + archives.first()), line(1) + line(2));
            QCOMPARE(readAll(journal()), line(3));
            QCOMPARE(store.entries(), QList<JournalEntry>{entry(3)});
            QCOMPARE(lastEvents(1), QStringList{"test.mark"});
        } else {
            QCOMPARE(called, QStringList{});
            QCOMPARE(archives, QStringList{});
            QCOMPARE(readAll(journal()), line(1) + line(2) + line(3));
            QCOMPARE(store.entries(), (QList<JournalEntry>{entry(1), entry(2), entry(3)}));
            QCOMPARE(lastEvents(1), QStringList{"journal.frozenRecovered"});
        }
    }

    void merge_data()
    {
        QTest::addColumn<QByteArray>("frozenContent");
        QTest::addColumn<std::optional<QByteArray>>("pending");
        QTest::addColumn<QByteArray>("merged");
        QTest::newRow("frozen ahead of pending") << line(1) << std::optional(line(2)) << line(1) + line(2);
        QTest::newRow("no pending file") << line(1) + "junk" << std::optional<QByteArray>() << line(1) + "junk\n";
        QTest::newRow("missing line feed") << line(1).chopped(1) << std::optional(line(2)) << line(1) + line(2);
        QTest::newRow("empty lines dropped, blank kept")
            << line(1) << std::optional(line(2) + "\n\n  \n") << line(1) + line(2) + "  \n";
        QTest::newRow("entry merged before kept once")
            << line(1) + line(2) << std::optional(line(1) + line(2) + line(3)) << line(1) + line(2) + line(3);
        QTest::newRow("equal line without id kept")
            << line(1) + "junk\n"
            << std::optional(QByteArray("junk\n") + line(2)) << line(1) + "junk\njunk\n" + line(2);
        QTest::newRow("nothing decodes") << QByteArray("a\nb\n") << std::optional(line(2)) << "a\nb\n" + line(2);
    }

    void merge()
    {
        QFETCH(QByteArray, frozenContent);
        QFETCH(std::optional<QByteArray>, pending);
        QFETCH(QByteArray, merged);
        writeAll(frozen(), frozenContent);
        if (pending)
            writeAll(journal(), *pending);
        JournalStore store(dir());
        store.load();
        QCOMPARE(readAll(journal()), merged);
        QVERIFY(!QFileInfo::exists(frozen()));
    }

    void mergeDeleteFailsThenMergesAgain()
    {
        writeAll(frozen(), line(1) + line(2));
        writeAll(journal(), line(3));
        auto ops = std::make_shared<FaultyOps>();
        ops->alwaysFail = {QStringLiteral("unlink")};
        JournalStore store(dir(), ops);
        store.load();
        QCOMPARE(lastEvents(1), QStringList{"journal.mergeFailed"});
        QVERIFY(QFileInfo::exists(frozen()));
        QCOMPARE(store.freeze(), std::nullopt); // the run on disk is not settled yet
        ops->alwaysFail.clear();
        store.load();
        QVERIFY(!QFileInfo::exists(frozen()));
        QCOMPARE(readAll(journal()), line(1) + line(2) + line(3));
    }

    void mergeWithUnreadableJournal()
    {
        writeAll(frozen(), line(1));
        writeAll(journal(), line(2));
        auto ops = std::make_shared<FaultyOps>();
        ops->error = EACCES;
        ops->alwaysFail = {QStringLiteral("open ") + journal()};
        JournalStore store(dir(), ops);
        store.load();
        QCOMPARE(lastEvents(3), (QStringList{"journal.frozenRecovered", "journal.mergeFailed", "journal.readFailed"}));
        QCOMPARE(readAll(frozen()), line(1));
        QCOMPARE(readAll(journal()), line(2));
        QCOMPARE(tempFiles(dir()), QStringList{});
    }

    void recoverAfterFailedApply()
    {
        writeAll(journal(), line(1) + line(2));
        JournalStore store(dir());
        store.load();
        QStringList called;
        store.onCommittedRunRecovered = [&](const QString &url) { called.append(url); };
        const auto url = store.freeze();
        QVERIFY(url);
        QVERIFY(store.append(entry(3)));

        // Not applied: merged back ahead of the edits made meanwhile, which
        // keep their sequence.
        QCOMPARE(store.recoverAfterFailedApply(*url), std::nullopt);
        QCOMPARE(store.entries(), (QList<JournalEntry>{entry(1), entry(2), entry(3)}));
        QCOMPARE(store.lastUndoableSequence(), qint64(1));
        QCOMPARE(store.frozenLines().size(), 0);

        // Applied: archived, pending untouched.
        const auto again = store.freeze();
        QVERIFY(again);
        QVERIFY(store.append(entry(4)));
        const QString planPath = dir() + QStringLiteral("/undo/run/undo-plan.json");
        QVERIFY(QDir().mkpath(dir() + QStringLiteral("/undo/run")));
        writeAll(planPath, QStringLiteral("{\"appliedIDs\":[\"%1\"]}").arg(JournalEntry::uuidText(uuid(3))).toUtf8());
        const auto recovered = store.recoverAfterFailedApply(*again);
        QVERIFY(recovered);
        QCOMPARE(recovered->planURL, planPath);
        QVERIFY(recovered->archiveURL.contains(QStringLiteral("/applied-recovered-")));
        QCOMPARE(readAll(recovered->archiveURL), line(1) + line(2) + line(3));
        QCOMPARE(called, QStringList{planPath});
        QCOMPARE(store.entries(), QList<JournalEntry>{entry(4)});
        QCOMPARE(readAll(journal()), line(4));
    }

    // Lines merged back outside a load are read into memory; those this
    // process appended keep their sequence.
    void mergeOutsideLoadKeepsSequence()
    {
        JournalStore store(dir());
        store.load();
        QVERIFY(store.append(entry(2)));
        writeAll(frozen(), line(1)); // a run left by another process
        QCOMPARE(store.requeue({entry(5)}), qint64(1));
        QCOMPARE(store.entries(), (QList<JournalEntry>{entry(5), entry(1), entry(2)}));
        QCOMPARE(readAll(journal()), line(5) + line(1) + line(2));
        QCOMPARE(store.lines().last().seq, qint64(1));
        QCOMPARE(store.lastUndoableSequence(), qint64(1));

        writeAll(frozen(), line(7));
        const auto url = store.freeze();
        QVERIFY(url);
        QCOMPARE(readAll(*url), line(7) + line(5) + line(1) + line(2));
        QCOMPARE(store.frozenEntryIDs(), QSet<QUuid>({uuid(7), uuid(5), uuid(1), uuid(2)}));
    }

    void unreadableJournalBlocksWrites()
    {
        writeAll(journal(), line(1) + line(2));
        auto ops = std::make_shared<FaultyOps>();
        ops->error = EIO;
        ops->alwaysFail = {QStringLiteral("read")};
        JournalStore store(dir(), ops);
        store.load();
        ops->alwaysFail.clear();
        QCOMPARE(lastEvents(1), QStringList{"journal.readFailed"});
        QVERIFY(store.writesBlocked());
        QCOMPARE(store.entries(), QList<JournalEntry>{});

        QVERIFY(!store.append(entry(3)));
        QCOMPARE(lastEvents(1), QStringList{"journal.appendFailed"});
        TagJournalMutation batch;
        batch.batch = {entry(4)};
        QVERIFY(!store.apply(batch));
        QCOMPARE(lastEvents(1), QStringList{"journal.mutationFailed"});
        QCOMPARE(store.requeue({entry(5)}), qint64(0));
        QCOMPARE(lastEvents(1), QStringList{"journal.requeueFailed"});
        QCOMPARE(store.discardAll(), qint64(0));
        QCOMPARE(lastEvents(1), QStringList{"journal.rotateFailed"});
        QCOMPARE(store.freeze(), std::nullopt);
        QCOMPARE(lastEvents(1), QStringList{"journal.freezeFailed"});
        QCOMPARE(readAll(journal()), line(1) + line(2));
        QCOMPARE(QDir(dir()).entryList(QDir::Files | QDir::Hidden), QStringList{"journal.jsonl"});

        store.load(); // readable again
        QVERIFY(!store.writesBlocked());
        QVERIFY(store.append(entry(3)));
        QCOMPARE(store.entries().size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestJournalStore)
#include "tst_journalstore.moc"
