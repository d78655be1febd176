/*
 * Computes the library health report and decides when to redo it. A change of snapshot, journal
 * revision or tag switch reaches stampMayHaveChanged, which calls refresh at once for a stale
 * report and otherwise through the quiet timer. refresh gathers its inputs, hands copies to
 * m_latest and stores the outcome in the second callback. Two marks of age are kept apart:
 * m_generatedAt names the snapshot alone, m_computedFor the full stamp.
 */
#include "HealthReportJob.h"

#include "ObservedField.h"

#include "AppSettings.h"
#include "HeapTrim.h"
#include "JournalOverlay.h"
#include "JournalStore.h"
#include "LibraryHealth.h"
#include "OverlaidTracks.h"
#include "SnapshotStore.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <memory>

HealthReportJob::HealthReportJob(Inputs inputs, QObject *parent) : QObject(parent), m_in(std::move(inputs)) {}

// Joins all that a report depends on: generatedAt "A", revision 7 and tags switched on give
// "A|7|tags", and without a snapshot "-|7|tags".
QString HealthReportJob::stamp() const
{
    const auto snapshot = m_in.snapshots->snapshot();
    return QStringList{snapshot ? snapshot->generatedAt : QStringLiteral("-"),
                       QString::number(m_in.journal->revision()),
                       m_in.myTagsOn() ? QStringLiteral("tags") : QStringLiteral("notags")}
        .join(QLatin1Char('|'));
}

// Looks at the snapshot only: pending edits or the tag switch alone do not make a report stale,
// which is why they can wait for the timer.
bool HealthReportJob::isStale() const
{
    if (!m_report)
        return true;
    const auto snapshot = m_in.snapshots->snapshot();
    const std::optional<QString> current = snapshot ? std::optional<QString>(snapshot->generatedAt) : std::nullopt;
    return m_generatedAt != current;
}

void HealthReportJob::watchStamp()
{
    if (m_watching)
        return;
    m_watching = true;
    // Has to exist before recheckStamp below, which leads to its being stopped or started.
    m_quietTimer = new QTimer(this);
    m_quietTimer->setSingleShot(true);
    m_quietTimer->setTimerType(Qt::PreciseTimer);
    connect(m_quietTimer, &QTimer::timeout, this, &HealthReportJob::refresh);
    connect(m_in.snapshots, &SnapshotStore::snapshotChanged, this, &HealthReportJob::stampMayHaveChanged);
    connect(m_in.journal, &JournalStore::revisionChanged, this, &HealthReportJob::stampMayHaveChanged);
    connect(m_in.settings, &AppSettings::myTagsEnabledChanged, this, &HealthReportJob::stampMayHaveChanged);
    recheckStamp();
}

void HealthReportJob::recheckStamp()
{
    // A stamp is never empty, as it holds its separators, so the cleared value is sure to differ.
    m_watchedStamp.clear();
    stampMayHaveChanged();
}

void HealthReportJob::stampMayHaveChanged()
{
    const QString current = stamp();
    if (current == m_watchedStamp)
        return;
    m_watchedStamp = current;
    // Each new stamp restarts the wait: edits at 0 and 1000 ms lead to one refresh at 2500 ms.
    m_quietTimer->stop();
    if (isStale())
        refresh();
    else
        m_quietTimer->start(quietDelay);
}

void HealthReportJob::refresh()
{
    // A held refresh is dropped, not queued. The stamp may already be noted as seen, so
    // recheckStamp or a direct call is needed to try again if nothing else changes.
    if (m_in.held())
        return;
    const auto snapshot = m_in.snapshots->snapshot();
    if (!snapshot) {
        setObserved(this, m_report, std::optional<HealthReport>{}, &HealthReportJob::reportChanged);
        setObserved(this, m_computedFor, std::optional<QString>{}, &HealthReportJob::computedForChanged);
        return;
    }
    const QString current = stamp();
    if (m_computedFor == current)
        return;

    const QList<JournalEntry> entries = m_in.journal->entries();
    const auto byTrack = JournalOverlay::entriesByTrack(entries);
    QSet<QString> playlistAdds;
    QSet<QString> removals;
    for (const JournalEntry &entry : entries) {
        // A removal counts only when its entry carries a value; one with an empty value leaves the
        // track in the report.
        if (entry.op == JournalOp::addToPlaylist)
            playlistAdds.insert(entry.trackID);
        else if (entry.op == JournalOp::removeTrack && !entry.value.isEmpty())
            removals.insert(entry.trackID);
    }
    LibraryHealth::Options options;
    options.excludedTrackIDs = removals;
    options.includeMyTags = m_in.myTagsOn();
    const TagCategoryOverlay::Resolved library = m_in.tagOverlay();
    const QString generatedAt = snapshot->generatedAt;

    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // Supersedes the report under way, if any.
    m_latest.run(
        [snapshot, byTrack, library, playlistAdds, options] {
            // Works on captured copies, since it runs off the main thread; the shared pointer
            // keeps the snapshot alive even if the store moves on to another.
            HealthReport report =
                LibraryHealth::report(*overlaidTracks(snapshot, byTrack, library), snapshot->categories,
                                      snapshot->playlists, playlistAdds, options);
            HeapTrim::releaseFreed();
            return report;
        },
        [this, clock, current, generatedAt](const HealthReport &report) {
            m_log.info(QStringLiteral("HEALTH_REPORT score=%1 tracks=%2 findings=%3 in=%4 ms")
                           .arg(report.score)
                           .arg(report.trackCount)
                           .arg(report.findings.size())
                           .arg(clock->elapsed()));
            setObserved(this, m_report, std::optional<HealthReport>(report), &HealthReportJob::reportChanged);
            setObserved(this, m_generatedAt, std::optional<QString>(generatedAt), &HealthReportJob::generatedAtChanged);
            // Records the stamp taken at the start, not the present one: after an edit made during
            // the run the two differ, so the next refresh computes again.
            setObserved(this, m_computedFor, std::optional<QString>(current), &HealthReportJob::computedForChanged);
            QSet<QString> duplicates;
            for (const QList<QString> &group : report.duplicateGroups) {
                for (const QString &id : group)
                    duplicates.insert(id);
            }
            // Called for an empty set too, so the receiver also learns that no duplicates were
            // found.
            m_in.duplicatesFound(duplicates);
            emit taskChanged();
        });
    emit taskChanged();
}
