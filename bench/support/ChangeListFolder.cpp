#include "ChangeListFolder.h"

#include "SyntheticLibrary.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {

JournalEntry entry(const Track &track, JournalOp op, const QString &value, int second)
{
    JournalEntry e;
    e.id = QUuid::createUuid();
    e.ts = JournalEntry::timestamp(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC).addSecs(second));
    e.trackID = track.id;
    e.trackTitle = track.title;
    e.op = op;
    e.value = value;
    return e;
}

QList<JournalEntry> groupOf(const Track &track, int rows, int firstSecond)
{
    QList<JournalEntry> group;
    const QList<JournalOp> ops{JournalOp::setTitle, JournalOp::setArtist, JournalOp::setGenre, JournalOp::setRating};
    for (int i = 0; i < rows; ++i) {
        const JournalOp op = i < ops.size() ? ops.at(i) : JournalOp::setRating;
        group << entry(track, op, QString::number(i % 5 + 1), firstSecond + i);
    }
    return group;
}

} // namespace

ChangeListFolder::ChangeListFolder(int trackCount, int pendingCount, int groupRows)
    : m_data(m_dir.filePath(QStringLiteral("data"))), m_pendingCount(pendingCount), m_groupRows(groupRows)
{
    QDir().mkpath(m_data);
    const QByteArray json = SyntheticLibrary::workingCopyJson(trackCount);
    m_library = *Snapshot::decode(json);
    QFile snapshot(m_data + QStringLiteral("/snapshot.json"));
    snapshot.open(QIODevice::WriteOnly);
    snapshot.write(json);
    snapshot.close();

    const QList<Track> &tracks = m_library.tracks;
    m_group = groupOf(tracks.first(), groupRows, 0);
    QList<JournalEntry> entries = m_group;
    for (int i = int(entries.size()); i < pendingCount; ++i)
        entries << entry(tracks.at(1 + i * 37 % (tracks.size() - 1)),
                         i % 3 == 0 ? JournalOp::setGenre : JournalOp::setRating,
                         i % 3 == 0 ? QStringLiteral("House") : QStringLiteral("4"), i);
    QFile journal(m_data + QStringLiteral("/journal.jsonl"));
    journal.open(QIODevice::WriteOnly);
    for (const JournalEntry &e : std::as_const(entries))
        journal.write(QJsonDocument(e.toJson()).toJson(QJsonDocument::Compact) + '\n');
    journal.close();
}

QList<JournalEntry> ChangeListFolder::freshGroup() const
{
    return groupOf(m_library.tracks.first(), m_groupRows, m_pendingCount);
}
