#pragma once

// Shared by the edit tests: a small fixed library in a temporary data folder,
// a real Change List store, a deck in memory and the journal's lines.

#include "EditDeck.h"
#include "JournalFileOps.h"
#include "JournalStore.h"
#include "Snapshot.h"
#include "SnapshotStore.h"
#include "TrackEdits.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>
#include <cerrno>
#include <memory>

namespace editstest {

// The deck's rules as far as the edits rely on them.
class MemoryDeck final : public EditDeck
{
public:
    QStringList queue, deck;
    QSet<QString> done;
    QList<SwipeEvent> events;
    int doneChanges = 0;

    [[nodiscard]] QStringList queueIDs() const override { return queue; }
    [[nodiscard]] QStringList deckIDs() const override { return deck; }
    [[nodiscard]] QSet<QString> sessionCompletedIDs() const override { return done; }
    [[nodiscard]] QList<SwipeEvent> swipeEvents() const override { return events; }
    void setQueueIDs(const QStringList &ids) override { queue = ids; }
    void setDeckIDs(const QStringList &ids) override { deck = ids; }
    void setSessionCompletedIDs(const QSet<QString> &ids) override
    {
        if (ids != done)
            ++doneChanges;
        done = ids;
    }
    void setSwipeEvents(const QList<SwipeEvent> &list) override { events = list; }
    void refillDeck() override
    {
        if (deck.size() > 2)
            return;
        int added = 0;
        for (const QString &id : queue) {
            if (added == 3)
                break;
            if (!deck.contains(id)) {
                deck.append(id);
                ++added;
            }
        }
    }
};

// Real file calls, except that atomic rewrites (rename into place) or writes fail.
class FailingRewrites final : public JournalFileOps
{
public:
    bool failRewrites = false;
    bool failAppends = false;

    int rename(const QString &from, const QString &to) override
    {
        if (failRewrites) {
            errno = EIO;
            return -1;
        }
        return JournalFileOps::rename(from, to);
    }
    ssize_t write(int fd, const void *data, size_t size) override
    {
        if (failAppends) {
            errno = EIO;
            return -1;
        }
        return JournalFileOps::write(fd, data, size);
    }
    ssize_t pwrite(int fd, const void *data, size_t size, off_t offset) override
    {
        if (failAppends) {
            errno = EIO;
            return -1;
        }
        return JournalFileOps::pwrite(fd, data, size, offset);
    }
};

inline Track track(int n)
{
    Track t;
    t.id = QStringLiteral("T%1").arg(n);
    t.title = QStringLiteral("Title %1").arg(n);
    if (n != 7)
        t.artist = QStringLiteral("Artist %1").arg(n);
    t.genre = QStringLiteral("House");
    if (n % 2 == 1)
        t.album = QStringLiteral("Album %1").arg(n);
    t.rating = n % 3; // T1 1, T2 2, T3 0, ...
    if (n == 1)
        t.colorID = QStringLiteral("3");
    if (n == 1)
        t.artworkPath = QStringLiteral("/Users/dj/Library/Pioneer/rekordbox/share/PIONEER/Artwork/00A/a.jpg");
    t.location = QStringLiteral("/Music/%1.mp3").arg(n);
    t.dateAdded = QStringLiteral("2024-01-%1").arg(n, 2, 10, QLatin1Char('0'));
    if (n == 1)
        t.tagIDs = {QStringLiteral("101")};
    return t;
}

inline Snapshot library()
{
    Snapshot s;
    s.schemaVersion = Snapshot::currentSchemaVersion;
    s.generatedAt = QStringLiteral("2026-03-01T09:00:00Z");
    s.dbPath = QStringLiteral("/db/master.db");
    s.dbVersion = QStringLiteral("7");
    for (int n = 1; n <= 7; ++n)
        s.tracks.append(track(n));
    TagCategory genre{QStringLiteral("1"), QStringLiteral("Genre"), 1, {}};
    genre.tags = {{QStringLiteral("101"), QStringLiteral("warm up"), 1},
                  {QStringLiteral("102"), QStringLiteral("Peak"), 2},
                  {QStringLiteral("103"), QStringLiteral("Closing"), 3}};
    TagCategory components{QStringLiteral("2"), QStringLiteral("Components"), 2, {}};
    components.tags = {{QStringLiteral("201"), QStringLiteral("Vocal"), 1}};
    TagCategory situation{QStringLiteral("3"), QStringLiteral("Situation"), 3, {}};
    for (int i = 1; i <= 49; ++i)
        situation.tags.append({QString::number(300 + i), QStringLiteral("S%1").arg(i), i});
    TagCategory other{QStringLiteral("4"), QStringLiteral("Other"), 4, {}};
    for (int i = 1; i <= 50; ++i)
        other.tags.append({QString::number(400 + i), QStringLiteral("O%1").arg(i), i});
    s.categories = {genre, components, situation, other};
    RBPlaylist plain;
    plain.id = QStringLiteral("P1");
    plain.name = QStringLiteral("Friday");
    plain.parentID = QStringLiteral("root");
    plain.trackIDs = {QStringLiteral("T1")};
    RBPlaylist folder = plain;
    folder.id = QStringLiteral("F1");
    folder.kind = RBPlaylist::Kind::folder;
    folder.trackIDs = {};
    RBPlaylist smart = folder;
    smart.id = QStringLiteral("S1");
    smart.kind = RBPlaylist::Kind::smart;
    s.playlists = {plain, folder, smart};
    return s;
}

// The data folder's journal.jsonl lines as compact JSON with sorted keys, without id and ts.
inline QStringList journalLines(const QString &dataFolder)
{
    QFile file(dataFolder + QStringLiteral("/journal.jsonl"));
    QStringList result;
    if (!file.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        if (raw.isEmpty())
            continue;
        QJsonObject object = QJsonDocument::fromJson(raw).object();
        object.remove(QStringLiteral("id"));
        object.remove(QStringLiteral("ts"));
        result.append(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    }
    return result;
}

// The library, its Change List and the edits in one temporary data folder.
struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<FailingRewrites> ops = std::make_shared<FailingRewrites>();
    std::unique_ptr<SnapshotStore> snapshots;
    std::unique_ptr<JournalStore> journal;
    MemoryDeck deck;
    bool undoing = false;
    QList<TelemetryEvent> usage;
    QList<QUuid> coalesced;
    QStringList artworkChanges;
    std::unique_ptr<TrackEdits> edits;

    explicit Fixture(const Snapshot &snapshot = library())
    {
        const QString path = dir.filePath(QStringLiteral("snapshot.json"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(snapshot.toJson()).toJson(QJsonDocument::Compact));
        file.close();
        snapshots = std::make_unique<SnapshotStore>(path);
        QSignalSpy finished(snapshots.get(), &SnapshotStore::loadFinished);
        snapshots->load();
        if (finished.isEmpty())
            finished.wait(30000);
        journal = std::make_unique<JournalStore>(dir.path(), ops);
        journal->load();
        EditHooks hooks;
        hooks.isUndoingApply = [this] { return undoing; };
        hooks.recordUsage = [this](TelemetryEvent event, qint64) { usage.append(event); };
        hooks.recordCoalesced = [this](const QList<QUuid> &ids) { coalesced += ids; };
        hooks.artworkChanged = [this](const QString &id) { artworkChanges.append(id); };
        hooks.dataFolder = [this] { return dir.path(); };
        hooks.now = [] { return QDateTime(QDate(2026, 3, 1), QTime(18, 4, 5), QTimeZone::utc()); };
        edits = std::make_unique<TrackEdits>(*journal, *snapshots, &deck, hooks);
    }

    [[nodiscard]] QStringList lines() const { return journalLines(dir.path()); }
};

// The expected line of an edit of track Tn made on the computer.
inline QString line(const QString &op, int n, const QString &value, const QString &prev,
                    const QString &origin = QStringLiteral("mac"), const std::optional<QString> &clientOpID = {})
{
    const Track t = track(n);
    QJsonObject object{{QStringLiteral("op"), op},
                       {QStringLiteral("trackID"), t.id},
                       {QStringLiteral("value"), value},
                       {QStringLiteral("prev"), prev},
                       {QStringLiteral("trackTitle"), t.title},
                       {QStringLiteral("trackArtist"), t.artist.value_or(QString())},
                       {QStringLiteral("origin"), origin}};
    if (clientOpID)
        object.insert(QStringLiteral("clientOpID"), *clientOpID);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

inline QString tid(int n)
{
    return QStringLiteral("T%1").arg(n);
}

} // namespace editstest
