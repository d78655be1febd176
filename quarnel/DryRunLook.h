#pragma once

#include "DryRunCopy.h"
#include "PendingPlan.h"

#include <QString>

#include <expected>

struct sqlite3;

namespace quarnel {

// What a dry run (of an apply or an undo) works on, with the library only
// looked at: no bridge lock taken, nothing settled, no journal folded in.
// What the write would refuse before its backup is refused here with the
// same sentence and in the same order: the library and its file
// (preflight), the earlier runs the write could not settle, another program
// holding an encrypted library, damage its integrity check would find. What
// settling them would warn of is in judged().notes. The library is let go
// of once copied, so a write of ours started meanwhile waits for no one.
class DryRunLook
{
public:
    [[nodiscard]] static std::expected<DryRunLook, QString> take(const QString &dbPath);

    // The copy the dry run's changes go into; never written back.
    [[nodiscard]] sqlite3 *db() const { return m_copy.db(); }
    // The library's pending plans as the write would settle them.
    [[nodiscard]] const PendingPlan::Settled &judged() const { return m_judged; }

private:
    DryRunLook(DryRunCopy copy, PendingPlan::Settled judged) : m_copy(std::move(copy)), m_judged(std::move(judged)) {}

    DryRunCopy m_copy;
    PendingPlan::Settled m_judged;
};

} // namespace quarnel
