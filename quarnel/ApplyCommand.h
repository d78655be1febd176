#pragma once

#include "Bridge.h"

#include <QStringList>

namespace quarnel {

// quarnel apply --db <db> --journal <file> [--dry-run] [--write-file-tags] [--undo-dir <dir>]
//
// A dry run carries the entries out on a copy of the library in memory and
// reports what a real run would do.
//
// A real run is ordered so that a kill at any instant leaves either nothing
// changed (database values and audio files) or an undo plan with which
// `quarnel undo` brings both back:
//   1. refuse when it may not write, the library where it really is (a link
//      followed) read-only, in a folder it cannot write, with a second hard
//      link, or with an owner and group a replacement could not keep (see
//      LibraryFile); check the library's integrity, copying it byte for
//      byte into the backup meanwhile; resolve any pending plan a killed run
//      left (see PendingPlan); verify the backup (see BackupWriter);
//   2. carry out every entry inside one open transaction (invisible until
//      the commit);
//   3. copy each audio file whose tags will change into <undo-dir>/files
//      (new files only; the audio files are not touched yet);
//   4. write the whole plan, synced, as <undo-dir>/undo-plan.pending.json;
//   5. commit, with the change counter bumped: the one atomic step;
//   6. rename the pending plan to undo-plan.json (its "appliedIDs" name
//      exactly the committed entries);
//   7. write the tags into each audio file; the plan's "fileBackups" lack
//      "sha256After" until
//   8. the plan is rewritten with only the files written, each with its hash.
// A kill before 5 leaves the library as it was and a pending plan the next
// writer discards (copies removed); a kill between 5 and 6 leaves a pending
// plan the next writer finalises, as the counter and the rows show the commit
// happened; from 6 on undo-plan.json exists, and undo puts back every file
// that differs from its copy.
//
// The report's "warnings" are sentences for the user; "warningCodes" (added
// later, same order and length) gives each its code: "tags_file_missing",
// "tags_backup_failed", "tags_unsupported_format", "tags_write_failed",
// "undo_unavailable" or "other". Readers that know only "warnings" are unaffected.
class ApplyCommand
{
public:
    // arguments after "apply".
    [[nodiscard]] static Bridge::Result run(const QStringList &arguments);
};

} // namespace quarnel
