/*
 * Turns an already filled MacDiagnosticsInfo into a DiagnosticsReport: advice sentences first,
 * then sections made of key/value rows and free lines. makeReport builds many sections inline and
 * takes the hints, the last apply and the crashes from other const methods, so building a report
 * leaves the object unchanged. Ages are measured against the stored now instead of the clock, so
 * they agree with each other within one report. Many absent values are printed as words such as
 * unknown, none or never, to keep them apart from a real zero. The hints and the sections share
 * the same comparison helpers, so a rule changed in a helper changes in both places.
 */
#include "MacDiagnosticsInfo.h"

#include "ApplyWarningCodes.h"
#include "DiagnosticsFormat.h"
#include "Graphemes.h"
#include "PlatformTerms.h"

#include <QLocale>
#include <QTimeZone>
#include <algorithm>

namespace {

using Row = DiagnosticsReport::Row;
using Section = DiagnosticsReport::Section;

// Plain digits without group separators, whatever the user's locale: 12345 stays 12345.
QString num(qint64 n)
{
    return QString::number(n);
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// Only n == 1 takes the singular, so 0 reads like a plural. Both texts are taken as Latin-1, so
// characters outside it would come out garbled.
QString plural(qint64 n, const char *one, const char *many)
{
    return QLatin1String(n == 1 ? one : many);
}

// A missing value and a real zero stay distinct: nullopt gives unknown, 0.0 gives "0.0 GB", and
// 931.46 is rounded to "931.5 GB".
QString gigabytes(const std::optional<double> &value)
{
    if (!value)
        return QStringLiteral("unknown");
    return QString::asprintf("%.1f GB", *value);
}

// More than 2 s between the database's and the working copy's time.
bool changedSince(const std::optional<QDateTime> &db, const std::optional<QDateTime> &snapshot)
{
    // The difference is signed, so a working copy newer than the database gives a negative number
    // and false. A difference of 2000 ms still counts as unchanged, 2001 ms as changed. A missing
    // time also gives false, which then means not known; makeReport tests for that case first.
    return db && snapshot && snapshot->msecsTo(*db) > 2000;
}

// Picks the warning kinds whose key begins with tags_, which the hints and the "File tags" row
// count as audio files that did not get their tags. lastApplySection uses the same prefix,
// negated, for its "Warnings" row. Both tests must change together, or a warning would be listed
// twice or not at all.
QMap<QString, qint64> fileTagWarnings(const ApplyRecord &record)
{
    QMap<QString, qint64> result;
    for (auto it = record.warningKinds.cbegin(); it != record.warningKinds.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("tags_")))
            result.insert(it.key(), it.value());
    }
    return result;
}

// An empty map gives 0, so callers can test for n >= 1 without looking at the map first.
qint64 sum(const QMap<QString, qint64> &map)
{
    qint64 total = 0;
    for (const qint64 v : map)
        total += v;
    return total;
}

// True while the last attempt is a failure that is newer than the last success. A failure at 10:00
// counts if the last success was at 09:00 or there was none, but not if it was at 10:00 or later.
// True also guarantees that lastAttempt holds a value, which hints and lastApplySection rely on
// when they dereference it.
bool isFailedAttemptAfterSuccess(const ApplyRecordFile &record)
{
    if (!record.lastAttempt || record.lastAttempt->result == u"success")
        return false;
    return !record.lastSuccess || record.lastAttempt->date > record.lastSuccess->date;
}

} // namespace

// Newest sign of a completed apply. Besides the recorded success it looks at the dates of the
// backup, the undo manifest and the archived journal, so an apply that left no record can still be
// found. lastAttempt is not considered, so a failed attempt does not count through its record. The
// result is nullopt if none of the sources has a valid date.
std::optional<QDateTime> MacDiagnosticsInfo::LastApply::latestActivity() const
{
    std::optional<QDateTime> latest;
    // A filled optional can still hold an invalid QDateTime. Without the isValid test such a date
    // could become the first latest and then be compared with real ones.
    const auto consider = [&](const std::optional<QDateTime> &date) {
        if (date && date->isValid() && (!latest || *date > *latest))
            latest = date;
    };
    if (record.lastSuccess)
        consider(record.lastSuccess->date);
    consider(trail.newestBackup);
    consider(undoManifestDate);
    consider(trail.newestAppliedJournal);
    return latest;
}

// The C locale keeps the text the same for every user language, while the clock time follows the
// system time zone: 12:00 UTC prints as 14:00 at UTC+2.
QString MacDiagnosticsInfo::formatLocalTime(const QDateTime &date, const QString &pattern)
{
    return QLocale::c().toString(date.toTimeZone(QTimeZone::systemTimeZone()), pattern);
}

// The conditions are tested independently, so several sentences can appear, in the order written
// here. An empty list is a normal result; makeReport then prints (none).
QStringList MacDiagnosticsInfo::hints() const
{
    QStringList sentences;
    const std::optional<QDateTime> latest = lastApply.latestActivity();
    // The oldest change must have waited at least 3600 s, so one queued 59 minutes ago stays
    // quiet. The hint is also silent if an apply took place at or after the time of that change.
    // changes.oldest has to be tested before it is dereferenced, so the order of the conditions
    // matters.
    if (changes.total >= 1 && changes.oldest && changes.oldest->secsTo(now) >= 3600
        && (!latest || *latest < *changes.oldest))
        sentences << QStringLiteral("Changes are waiting in the Change List. They reach rekordbox only after Apply.");
    if (rekordbox.running)
        sentences << QStringLiteral("Apply waits until rekordbox is closed.");
    if (isFailedAttemptAfterSuccess(lastApply.record)) {
        sentences << QStringLiteral("The last apply attempt did not go through (")
                         + lastApply.record.lastAttempt->failureKind.value_or(QStringLiteral("unknown"))
                         + QStringLiteral(").");
    }
    // A missing time yields no sentence here, whereas the matching row in makeReport says unknown.
    if (changedSince(dbModifiedAt, rekordbox.snapshotGeneratedAt))
        sentences << QStringLiteral(
            "rekordbox changed the library after Tavrin read it. Reload the library before applying.");
    // The sentence is about tags that miss the audio files, so it needs file tags to be on. An
    // unknown count is treated like 0 and adds nothing.
    if (rekordbox.missingFiles && *rekordbox.missingFiles >= 1 && fileTagsOn) {
        const qint64 n = *rekordbox.missingFiles;
        sentences << num(n) + QLatin1Char(' ')
                         + plural(n, "track has a missing file. Its tags go",
                                  "tracks have missing files. Their tags go")
                         + QStringLiteral(" to rekordbox but not into the audio files.");
    }
    if (const auto &success = lastApply.record.lastSuccess) {
        // The label texts looked up below must equal the keys from skipCountsByLabel to the
        // letter. QMap::value gives 0 for an absent key, so a label renamed on one side makes its
        // sentence disappear without an error.
        const QMap<QString, qint64> byLabel = success->skipCountsByLabel();
        if (const qint64 n = byLabel.value(QStringLiteral("conflict (changed in rekordbox)")); n >= 1)
            sentences << QStringLiteral("The last apply skipped ") + num(n) + QLatin1Char(' ')
                             + plural(n, "change", "changes")
                             + QStringLiteral(" because the value in rekordbox had changed since Tavrin read it.");
        if (const qint64 n = byLabel.value(QStringLiteral("track missing")); n >= 1)
            sentences << QStringLiteral("The last apply skipped ") + num(n) + QLatin1Char(' ')
                             + plural(n, "change", "changes")
                             + QStringLiteral(" for tracks that no longer exist in rekordbox.");
        // Adds up the tags_ kinds: 2 warnings of one kind and 1 of another read as 3 audio files.
        if (const qint64 n = sum(fileTagWarnings(*success)); n >= 1)
            sentences << QStringLiteral("At the last apply ") + num(n) + QStringLiteral(" audio ")
                             + plural(n, "file", "files")
                             + QStringLiteral(" did not get the new tags. rekordbox has the changes.");
    }
    // Cannot appear together with the first hint, which needs at least one pending change. Without
    // a sign of an earlier apply there is nothing new to export, hence the test of latest.
    if (changes.total == 0 && latest)
        sentences << QStringLiteral(
            "Changes reach USB sticks and CDJs only after the next export or Sync Manager run in rekordbox.");
    if (crashes.count >= 1)
        sentences << QStringLiteral("Tavrin or its database helper crashed ") + num(crashes.count) + QLatin1Char(' ')
                         + plural(crashes.count, "time", "times") + QStringLiteral(" in the last ") + num(crashes.days)
                         + QStringLiteral(" days (see Crash Reports).");
    // Keeps the first of equal sentences, so the order built above survives.
    sentences.removeDuplicates();
    return sentences;
}

// Serves both the last success and a failed last attempt. After the age and the local time, a
// success continues like ", success, applied 8 of 10, skipped 2". A failure shows its result and
// failure kind there instead, without counts.
QString MacDiagnosticsInfo::applyLine(const ApplyRecord &r) const
{
    QString line = DiagnosticsFormat::age(r.date, now) + QStringLiteral(" (")
                   + formatLocalTime(r.date, QStringLiteral("MM-dd HH:mm")) + QLatin1Char(')');
    if (r.result != u"success") {
        line += QStringLiteral(", ") + r.result + QStringLiteral(" (")
                + r.failureKind.value_or(QStringLiteral("unknown")) + QLatin1Char(')');
    } else {
        line += QStringLiteral(", success, applied ") + num(r.applied);
        // Without a submitted count the line just says "applied 8", as "of 0" would be a false
        // statement.
        if (r.submitted)
            line += QStringLiteral(" of ") + num(*r.submitted);
        line += QStringLiteral(", skipped ") + num(r.skipped);
    }
    if (r.source)
        line += *r.source == u"device" ? QStringLiteral(", from a device") : PlatformTerms::fromTheComputer();
    // The record holds milliseconds and the formatter is given seconds: 1500 is passed as 1.5.
    if (r.durationMs)
        line += QStringLiteral(", took ") + DiagnosticsFormat::duration(double(*r.durationMs) / 1000.0);
    return line;
}

// Describes the last apply from its record if a success is stored, otherwise from the date that
// latestActivity finds, otherwise as never. The backup, undo and archive rows at the end are
// written in all three cases, because they come from the trail and the undo manifest, which exist
// apart from the record.
Section MacDiagnosticsInfo::lastApplySection() const
{
    Section section{QStringLiteral("Last Apply"), {}, {}};
    const ApplyRecordFile &record = lastApply.record;
    if (const auto &s = record.lastSuccess) {
        section.rows << Row{QStringLiteral("Last apply"), applyLine(*s)};
        section.rows << Row{QStringLiteral("Skipped by reason"), DiagnosticsFormat::counters(s->skipCountsByLabel())};
        QMap<QString, qint64> otherCodes;
        // Codes labelled other lose their identity in the row above, so they are listed again
        // under their raw code. Their counts thus appear in both rows and must not be added
        // together.
        for (auto it = s->skipReasons.cbegin(); it != s->skipReasons.cend(); ++it) {
            if (ApplyWarningCodes::skipReasonLabel(it.key()) == u"other")
                otherCodes.insert(it.key(), it.value());
        }
        if (!otherCodes.isEmpty())
            section.rows << Row{QStringLiteral("Other skip codes"), DiagnosticsFormat::counters(otherCodes)};
        QString fileTags;
        // An apply with file tags off gets its own wording, since "written 0, failed 0" would look
        // as if writing had been attempted.
        if (s->fileTagsRequested == false) {
            fileTags = QStringLiteral("off for this apply");
        } else {
            const QMap<QString, qint64> tagWarnings = fileTagWarnings(*s);
            const qint64 failed = sum(tagWarnings);
            fileTags = QStringLiteral("written ") + num(s->fileTagsWritten) + QStringLiteral(", failed ") + num(failed);
            if (failed >= 1) {
                QMap<QString, qint64> stripped;
                // mid(5) removes the five characters of "tags_", so a key tags_x is shown as x.
                // fileTagWarnings has already ensured that each key has this prefix; if the prefix
                // changes length, the 5 must change too. Distinct keys stay distinct, so no insert
                // overwrites another.
                for (auto it = tagWarnings.cbegin(); it != tagWarnings.cend(); ++it)
                    stripped.insert(it.key().mid(5), it.value());
                fileTags += QStringLiteral(" (") + DiagnosticsFormat::counters(stripped) + QLatin1Char(')');
            }
        }
        section.rows << Row{QStringLiteral("File tags"), fileTags};
        section.rows << Row{QStringLiteral("Files"), QStringLiteral("trashed ") + num(s->trashed)
                                                         + QStringLiteral(", removed from rekordbox ") + num(s->removed)
                                                         + QStringLiteral(", artwork ") + num(s->artworkWritten)};
        QMap<QString, qint64> warnings;
        // The tags_ kinds are left out because the "File tags" row has already counted them.
        for (auto it = s->warningKinds.cbegin(); it != s->warningKinds.cend(); ++it) {
            if (!it.key().startsWith(QLatin1String("tags_")))
                warnings.insert(it.key(), it.value());
        }
        section.rows << Row{QStringLiteral("Warnings"), DiagnosticsFormat::counters(warnings)};
        section.rows << Row{QStringLiteral("Backup / Undo"),
                            (s->backup ? QStringLiteral("backup made") : QStringLiteral("no backup reported"))
                                + QStringLiteral(", ")
                                + (s->undoAvailable ? QStringLiteral("undo available") : QStringLiteral("no undo"))};
    } else if (const auto latest = lastApply.latestActivity()) {
        // Reached when no success is stored but a backup, undo manifest or journal has a date.
        // Only the time is known then, so no counts are printed.
        section.rows << Row{QStringLiteral("Last apply"),
                            DiagnosticsFormat::age(latest, now) + QStringLiteral(" (")
                                + formatLocalTime(*latest, QStringLiteral("MM-dd HH:mm"))
                                + QStringLiteral("), details not recorded (apply before this version)")};
    } else {
        section.rows << Row{QStringLiteral("Last apply"), QStringLiteral("never")};
    }
    // Added only for a failure newer than the success above, so a successful attempt does not show
    // up a second time.
    if (isFailedAttemptAfterSuccess(record))
        section.rows << Row{QStringLiteral("Last attempt"), applyLine(*record.lastAttempt)};
    section.rows << Row{QStringLiteral("Last backup"), DiagnosticsFormat::age(lastApply.trail.newestBackup, now)};
    section.rows << Row{QStringLiteral("Undo of last apply"),
                        lastApply.undoManifestDate
                            ? QStringLiteral("available (") + DiagnosticsFormat::age(lastApply.undoManifestDate, now)
                                  + QLatin1Char(')')
                            : QStringLiteral("not available")};
    // The 30-day count and the newest journal are independent values: a newest date is printed
    // even beside a count of 0. The number of entries belongs to that newest journal and is
    // therefore added only after its date.
    QString archived = num(lastApply.trail.appliedJournalsLast30Days) + QStringLiteral(" in 30 d");
    if (lastApply.trail.newestAppliedJournal) {
        archived += QStringLiteral(", newest ") + DiagnosticsFormat::age(lastApply.trail.newestAppliedJournal, now);
        if (lastApply.trail.newestAppliedEntries)
            archived +=
                QStringLiteral(" with ") + num(*lastApply.trail.newestAppliedEntries) + QStringLiteral(" entries");
    }
    section.rows << Row{QStringLiteral("Archived change lists"), archived};
    return section;
}

Section MacDiagnosticsInfo::crashSection() const
{
    Section section{QStringLiteral("Crash Reports (last ") + num(crashes.days) + QStringLiteral(" days)"), {}, {}};
    QString count = num(crashes.count);
    // The list may hold fewer reports than were counted: 12 crashes with 5 reports give "12
    // (newest 5 listed)". The note is dropped when nothing is left out.
    if (crashes.reports.size() < crashes.count)
        count += QStringLiteral(" (newest ") + num(crashes.reports.size()) + QStringLiteral(" listed)");
    section.rows << Row{QStringLiteral("Count"), count};
    for (const CrashSummary &report : crashes.reports) {
        QString line = QStringLiteral("- ") + formatLocalTime(report.date, QStringLiteral("MM-dd HH:mm"))
                       + QLatin1Char(' ') + report.process + QLatin1Char(' ') + report.kind;
        if (report.exception)
            line += QStringLiteral(": ") + *report.exception;
        if (report.reason)
            line += QStringLiteral(", ") + *report.reason;
        section.lines << line;
        for (const QString &frame : report.frames)
            section.lines << QStringLiteral("    at ") + frame;
        // A report that could not be read has no frames either, but nothing is known about its
        // thread, so the note would claim too much. The comparison depends on the exact text of
        // kind.
        if (report.frames.isEmpty() && report.kind != u"unreadable report")
            section.lines << QStringLiteral("    (no Tavrin frames in the crashed thread)");
    }
    return section;
}

// Keeps the last limit events of the apply and undo categories, in the order in which they were
// passed. It does not sort, so the caller has to supply the events oldest first if the newest are
// wanted.
QStringList MacDiagnosticsInfo::applyHistoryLines(const QList<DiagnosticsEvent> &events, qsizetype limit)
{
    // Points into events instead of copying. The pointers stay valid because the list is not
    // modified before the method returns.
    QList<const DiagnosticsEvent *> kept;
    for (const DiagnosticsEvent &event : events) {
        const bool applyOrUndo =
            event.category == DiagnosticsCategory::apply || event.category == DiagnosticsCategory::undo;
        // Lowercasing lets names ending in Start and start both match. Start events are filtered
        // out before the limit is applied, so they take no places away from results.
        if (applyOrUndo && !event.name.toLower().endsWith(QLatin1String("start")))
            kept << &event;
    }
    // With 30 kept events and a limit of 20, first is 10 and the lines come from indexes 10 to 29.
    // With only 5 kept, 5 - 20 is raised to 0 and all are used. A negative limit counts as 0 and
    // gives no lines.
    const qsizetype first = std::max<qsizetype>(0, kept.size() - std::max<qsizetype>(0, limit));
    // Created once and reused for all lines of this call.
    const DiagnosticsEvent::LineFormatter formatter = DiagnosticsEvent::lineFormatter();
    QStringList lines;
    for (qsizetype i = first; i < kept.size(); ++i)
        lines << kept.at(i)->line(formatter);
    return lines;
}

// Only formats: the fields must have been filled before the call. All twelve sections are put into
// the report even if little or nothing is known for them.
DiagnosticsReport MacDiagnosticsInfo::makeReport() const
{
    DiagnosticsReport report;
    report.header = PlatformTerms::diagnosticsHeader();
    report.libraryRoots = libraryRoots;

    Section hintSection{QStringLiteral("Hints"), {}, {}};
    for (const QString &sentence : hints())
        hintSection.lines << QStringLiteral("- ") + sentence;
    if (hintSection.lines.isEmpty())
        hintSection.lines << QStringLiteral("(none)");

    const Section appSection{QStringLiteral("App"),
                             {{QStringLiteral("Tavrin"), app.version},
                              {QStringLiteral("Bundle"), app.bundleID},
                              {QStringLiteral("Build"), app.build},
                              {QStringLiteral("Installed in"), app.installLocation},
                              {QStringLiteral("Running for"),
                               app.uptime ? DiagnosticsFormat::duration(*app.uptime) : QStringLiteral("unknown")},
                              {QStringLiteral("Bridge"), app.bridgeVersion}},
                             {}};

    // Remains unknown if no volume was determined, as systemInfo leaves it for an empty library
    // path.
    QString volume = QStringLiteral("unknown");
    if (const auto &v = system.libraryVolume) {
        // isInternal is an optional bool. The first test asks whether the answer is known, and
        // only the dereferenced value is the answer itself. Using the optional directly as the
        // condition would label an external disk internal.
        const QString kind = !v->isInternal   ? QStringLiteral("unknown")
                             : *v->isInternal ? QStringLiteral("internal")
                                              : QStringLiteral("external");
        volume = kind + QStringLiteral(", ") + v->fileSystem + QStringLiteral(", ") + gigabytes(v->freeGB)
                 + QStringLiteral(" free of ") + gigabytes(v->totalGB);
    }
    const Section systemSection{
        QStringLiteral("System"),
        {{PlatformTerms::operatingSystemRowKey(), system.macOS},
         {QStringLiteral("Model"), system.model},
         {QStringLiteral("Chip"), system.chip},
         {QStringLiteral("Architecture"), system.arch + (system.rosetta ? QStringLiteral(" (Rosetta)") : QString())},
         {QStringLiteral("Memory"),
          system.memoryGB ? num(*system.memoryGB) + QStringLiteral(" GB") : QStringLiteral("unknown")},
         {QStringLiteral("Locale"), system.locale},
         {QStringLiteral("Times in this report"), QStringLiteral("local, ") + system.utcOffset},
         {QStringLiteral("Library volume"), volume}},
        {}};

    const Rekordbox &rb = rekordbox;
    // The missing times must be handled before changedSince is asked, because its false would be
    // printed as no, although nothing could be compared.
    const QString verdict = !dbModifiedAt || !rb.snapshotGeneratedAt
                                ? QStringLiteral("unknown")
                                : yesNo(changedSince(dbModifiedAt, rb.snapshotGeneratedAt));
    // Both ages are printed beside the verdict, so a reader can see what it is based on or which
    // of the two times is missing.
    const QString dbPart = dbModifiedAt ? QStringLiteral("DB modified ") + DiagnosticsFormat::age(dbModifiedAt, now)
                                        : QStringLiteral("DB modification time unknown");
    const QString copyPart = rb.snapshotGeneratedAt ? QStringLiteral("working copy read ")
                                                          + DiagnosticsFormat::age(rb.snapshotGeneratedAt, now)
                                                    : QStringLiteral("no working copy");
    // The smart and folder counts appear only if the playlist count is known, and each falls back
    // to 0 when absent, so a 0 there can also mean not recorded.
    const Section rekordboxSection{
        QStringLiteral("rekordbox"),
        {{QStringLiteral("Installed"), rb.installedVersions.isEmpty()
                                           ? PlatformTerms::noApplicationFound()
                                           : rb.installedVersions.join(QStringLiteral(", "))},
         {QStringLiteral("Running"), yesNo(rb.running)},
         {QStringLiteral("Library found"), yesNo(rb.libraryLocated)},
         {QStringLiteral("DB version"), rb.dbVersion},
         {QStringLiteral("Tracks"), rb.trackCount ? num(*rb.trackCount) : QStringLiteral("no working copy")},
         {QStringLiteral("Playlists"), rb.playlistCount
                                           ? num(*rb.playlistCount) + QStringLiteral(" (smart ")
                                                 + num(rb.smartPlaylistCount.value_or(0)) + QStringLiteral(", folders ")
                                                 + num(rb.folderCount.value_or(0)) + QLatin1Char(')')
                                           : QStringLiteral("unknown")},
         {QStringLiteral("My Tags"), rb.myTagCount ? num(*rb.myTagCount) : QStringLiteral("unknown")},
         {QStringLiteral("Missing files"), rb.missingFiles ? num(*rb.missingFiles) : QStringLiteral("unknown")},
         {QStringLiteral("Working copy"),
          rb.snapshotGeneratedAt ? QStringLiteral("loaded ") + DiagnosticsFormat::age(rb.snapshotGeneratedAt, now)
                                       + QStringLiteral(", schema ") + num(rb.snapshotSchema.value_or(0))
                                 : QStringLiteral("none")},
         {QStringLiteral("Last load error"),
          rb.lastRefreshError ? Graphemes::left(*rb.lastRefreshError, 200) : QStringLiteral("none")},
         {QStringLiteral("rekordbox database changed since working copy"),
          verdict + QStringLiteral(" (") + dbPart + QStringLiteral(", ") + copyPart + QLatin1Char(')')}},
        {}};

    // A check result is printed only together with the time of the check; a check without a result
    // shows a dash. A missing tunnel log finding reads as "no recent error".
    const Section remoteSection{
        QStringLiteral("Remote Access"),
        {{QStringLiteral("State"),
          remote.wireState + (remote.optOut ? QStringLiteral(" (turned off by user)") : QString())},
         {QStringLiteral("Status"),
          remote.status + (remote.statusDetail ? QStringLiteral(": ") + *remote.statusDetail : QString())},
         {QStringLiteral("Access ID"),
          remote.relayHash ? QStringLiteral("#") + *remote.relayHash : QStringLiteral("none")},
         {QStringLiteral("Relay input"),
          remote.ingressRunning ? QStringLiteral("listening") : QStringLiteral("not listening")},
         {QStringLiteral("Tunnel agent"),
          remote.launchAgentInstalled ? QStringLiteral("installed") : QStringLiteral("not installed")},
         {QStringLiteral("Tunnel log"), remote.tunnelLogFinding.value_or(QStringLiteral("no recent error"))},
         {QStringLiteral("Last check"), remote.lastCheck
                                            ? DiagnosticsFormat::age(remote.lastCheck, now) + QStringLiteral(": ")
                                                  + remote.lastCheckResult.value_or(QStringLiteral("-"))
                                            : QStringLiteral("never")},
         {QStringLiteral("Last connected"), DiagnosticsFormat::age(remote.lastActive, now)},
         {QStringLiteral("Last error"),
          remote.lastError ? Graphemes::left(*remote.lastError, 200) : QStringLiteral("none")}},
        {}};

    // Not const like the sections before it, because the device lines are appended below.
    // serverEnabled is tested before running, so a disabled server reads as off even if running is
    // set.
    Section companionSection{
        QStringLiteral("Companion"),
        {{QStringLiteral("Server"), !companion.serverEnabled ? QStringLiteral("off")
                                    : companion.running
                                        ? QStringLiteral("running (") + companion.port + QLatin1Char(')')
                                        : QStringLiteral("enabled, not running")},
         {QStringLiteral("Server error"),
          companion.lastError ? Graphemes::left(*companion.lastError, 160) : QStringLiteral("none")},
         {QStringLiteral("Paired devices"),
          num(companion.pairedDevices)
              + (companion.pairingLocked ? QStringLiteral(" (pairing locked after wrong PINs)") : QString())},
         {QStringLiteral("Devices seen this session"), num(companion.devices.size())},
         {QStringLiteral("Tagging lease"), companion.lease},
         {PlatformTerms::computerApplyingRowKey(), yesNo(companion.macApplying)}},
        {}};
    // Sorting needs a copy, as the member cannot be reordered in a const method. The newest device
    // comes first, and the stable sort leaves devices with the same lastSeen in their stored
    // order.
    QList<Device> devices = companion.devices;
    std::stable_sort(devices.begin(), devices.end(),
                     [](const Device &a, const Device &b) { return a.lastSeen > b.lastSeen; });
    for (const Device &d : devices) {
        // Any path other than relay is shown as Wi-Fi, so a new kind of connection needs its own
        // case here.
        companionSection.lines << QStringLiteral("- ") + d.kind + QStringLiteral(", app ")
                                      + d.appVersion.value_or(QStringLiteral("unknown")) + QStringLiteral(", via ")
                                      + (d.path == u"relay" ? QStringLiteral("Remote Access") : QStringLiteral("Wi-Fi"))
                                      + QStringLiteral(", ")
                                      + (d.active ? QStringLiteral("active") : QStringLiteral("inactive"))
                                      + QStringLiteral(", seen ") + DiagnosticsFormat::age(d.lastSeen, now)
                                      + (d.holdsLease ? QStringLiteral(", tagging") : QString());
    }

    const Section changesSection{
        QStringLiteral("Change List"),
        {{QStringLiteral("Pending"), num(changes.total)},
         {QStringLiteral("By kind"), DiagnosticsFormat::counters(changes.byOp)},
         {QStringLiteral("By origin"), DiagnosticsFormat::counters(changes.byOrigin)},
         {QStringLiteral("Oldest"),
          changes.oldest ? DiagnosticsFormat::age(changes.oldest, now) : QStringLiteral("n/a")}},
        {}};

    const Section countersSection{QStringLiteral("Session Counters (since launch)"),
                                  {{QStringLiteral("Counts"), DiagnosticsFormat::counters(sessionCounters)}},
                                  {}};
    // The title gives the number of lines held, not a limit: three lines give "last 3", and an
    // empty history gives "last 0" above (none).
    const Section historySection{QStringLiteral("Apply History (last ") + num(applyHistory.size()) + QLatin1Char(')'),
                                 {},
                                 applyHistory.isEmpty() ? QStringList{QStringLiteral("(none)")} : applyHistory};
    Section settingsSection{QStringLiteral("Settings"), {}, {}};
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        settingsSection.rows << Row{it.key(), it.value()};

    // The order in this list is the order of the sections in the report.
    report.sections = {hintSection,    appSection,       systemSection,  rekordboxSection,
                       remoteSection,  companionSection, changesSection, lastApplySection(),
                       crashSection(), countersSection,  historySection, settingsSection};
    report.events = events;
    report.logLines = logLines;
    report.eventsTitle = QStringLiteral("Recent events");
    report.logTitle = QStringLiteral("Recent log lines");
    return report;
}
