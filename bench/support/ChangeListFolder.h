#pragma once

#include "model/JournalEntry.h"
#include "model/Snapshot.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

// A data folder as a user leaves it after a long session: the working copy of
// a generated library and a Change List of pending entries, one track's
// group of them at the start (a title, artist and genre, then ratings again
// and again), the rest spread over the library.
class ChangeListFolder
{
public:
    ChangeListFolder(int trackCount, int pendingCount, int groupRows);

    [[nodiscard]] QString folder() const { return m_dir.path(); }
    [[nodiscard]] QString dataFolder() const { return m_data; }
    [[nodiscard]] const Snapshot &library() const { return m_library; }
    [[nodiscard]] const QList<JournalEntry> &group() const { return m_group; }
    // The same track's group again as new entries, stamped after the others.
    [[nodiscard]] QList<JournalEntry> freshGroup() const;

private:
    QTemporaryDir m_dir;
    QString m_data;
    Snapshot m_library;
    int m_pendingCount;
    int m_groupRows;
    QList<JournalEntry> m_group;
};
