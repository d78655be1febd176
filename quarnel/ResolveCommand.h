#pragma once

#include "Bridge.h"

#include <QStringList>

namespace quarnel {

// quarnel resolve --db <db> [--undo-dir <dir>]
//
// Settles what an apply left when it stopped without its report: every
// pending plan of this library under the data folder (and, with --undo-dir,
// the one that folder sits in, as apply takes it) is finalised when its
// commit happened, or its copies and files are removed when it did not (see
// PendingPlan). The application asks for it before it decides whether the
// stopped run's Change List was applied, so it never merges back a run the
// library already has.
//
// It takes the writer's lock: a writer still running (an apply whose
// application was killed, say) gets "bridge_busy", and the application asks
// again once it has ended. The library is only read.
//
// Report: "ok"; "finished", the undo-plan.json of each run that had
// committed; "discarded", the folder of each run that had not; "warnings";
// "error".
class ResolveCommand
{
public:
    // arguments after "resolve".
    [[nodiscard]] static Bridge::Result run(const QStringList &arguments);
};

} // namespace quarnel
