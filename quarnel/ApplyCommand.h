#pragma once

#include "Bridge.h"

#include <QStringList>

namespace quarnel {

// quarnel apply --db <db> --journal <file> [--dry-run] [--write-file-tags] [--undo-dir <dir>]
//
// A dry run carries the entries out on a copy of the library in memory and
// reports what a real run would do. A real run refuses when it may not write,
// backs the library up, carries out every entry in one transaction, writes
// file tags (keeping copies), commits, bumps the change counter and writes the
// undo plan last.
//
// The report's "warnings" are sentences for the user; "warningCodes" (added
// later, same order and length) gives each its code: "tags_file_missing",
// "tags_backup_failed", "tags_unsupported_format", "tags_write_failed",
// "undo_unavailable" or "other". Readers that know only "warnings" are unaffected.
class ApplyCommand
{
public:
    // arguments after "apply".
    [[nodiscard]] static Bridge::Result run(const QStringList& arguments);
};

} // namespace quarnel
