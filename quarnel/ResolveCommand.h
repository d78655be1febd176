#pragma once

#include "Bridge.h"

#include <QStringList>

namespace quarnel {

// quarnel resolve --db <db> [--undo-dir <dir>]
//
// Settles what an apply left when it stopped without its report: every
// pending plan of this library under the data folder (and, with --undo-dir,
// the one that folder sits in, as apply takes it) is finalised when its
// commit happened, or its copies and files are removed when the library shows
// it did not (see PendingPlan::committed). The application asks for it before
// it decides whether the stopped run's Change List was applied, so it never
// merges back a run the library already has.
//
// It takes the writer's lock: a writer still running (an apply whose
// application was killed, say) gets "bridge_busy", and the application asks
// again once it has ended. The library is only read, so none of a write's
// checks apply: a read-only library, or one with a second name, is settled.
//
// Report: "ok"; "finished", the undo-plan.json of each run that had
// committed; "discarded", the folder of each run that had not; "warnings";
// "error". "ok" is true only when every pending plan of the library is
// settled; otherwise "error" names each plan left and why (one that cannot be
// renamed, or read), beside what did settle, and the exit status is 1.
class ResolveCommand
{
public:
    // arguments after "resolve".
    [[nodiscard]] static Bridge::Result run(const QStringList &arguments);
};

} // namespace quarnel
