#pragma once

#include "DeckSources.h"
#include "DoneStore.h"
#include "JournalEntry.h"
#include "RBPlaylist.h"
#include "Snapshot.h"
#include "Track.h"

#include <QUuid>
#include <optional>

// A working copy and a Change List held in memory for the deck's tests.
class FakeDeckSources final : public DeckSources
{
public:
    const Snapshot *snapshot() const override { return m_snapshot ? &*m_snapshot : nullptr; }
    const QHash<QString, const Track *> &tracksByID() const override { return m_index; }
    const QList<JournalEntry> &pendingEntries() const override { return m_entries; }
    qint64 journalRevision() const override { return m_revision; }

    void setSnapshot(const std::optional<Snapshot> &snapshot)
    {
        m_snapshot = snapshot;
        m_index.clear();
        if (m_snapshot) {
            for (const Track &t : m_snapshot->tracks)
                m_index.insert(t.id, &t);
        }
    }
    void append(const JournalEntry &entry)
    {
        m_entries.append(entry);
        ++m_revision;
    }
    void setRevision(qint64 revision) { m_revision = revision; }

private:
    std::optional<Snapshot> m_snapshot;
    QHash<QString, const Track *> m_index;
    QList<JournalEntry> m_entries;
    qint64 m_revision = 0;
};

// Saves never run by themselves; the test sees that one was asked for.
class RecordingTimer final : public DoneStore::Timer
{
public:
    explicit RecordingTimer(int *starts) : m_starts(starts) {}
    void start(std::chrono::milliseconds, std::function<void()>) override
    {
        ++*m_starts;
        m_active = true;
    }
    void cancel() override { m_active = false; }
    bool isActive() const override { return m_active; }

private:
    int *m_starts;
    bool m_active = false;
};

namespace DeckFixture {

inline Track track(const QString &id, const QString &date = {}, const QString &title = QStringLiteral("T"))
{
    Track t;
    t.id = id;
    t.title = title;
    t.location = QStringLiteral("/Music/") + id + QStringLiteral(".mp3");
    if (!date.isEmpty())
        t.dateAdded = date;
    return t;
}

inline RBPlaylist playlist(const QString &id, const QString &parentID, RBPlaylist::Kind kind,
                           const QList<QString> &trackIDs = {})
{
    RBPlaylist p;
    p.id = id;
    p.name = id;
    p.parentID = parentID;
    p.kind = kind;
    p.trackIDs = trackIDs;
    return p;
}

inline JournalEntry entry(const QString &trackID, JournalOp op, const QString &value)
{
    JournalEntry e;
    e.id = QUuid::createUuid();
    e.trackID = trackID;
    e.op = op;
    e.value = value;
    return e;
}

} // namespace DeckFixture
