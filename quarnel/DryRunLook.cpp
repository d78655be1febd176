#include "DryRunLook.h"

#include "LibraryDatabase.h"
#include "WriteSession.h"

namespace quarnel {

std::expected<DryRunLook, QString> DryRunLook::take(const QString &dbPath)
{
    auto checked = WriteSession::preflight(dbPath);
    if (!checked)
        return std::unexpected(checked.error());
    // An earlier run the write could not settle refuses it: told here, and
    // only judged, never settled.
    PendingPlan::Settled judged = PendingPlan::judge(checked->reader->handle(), dbPath, WriteSession::dataFolder());
    if (!judged.problems.isEmpty())
        return std::unexpected(judged.problems.join(u' '));
    WriteSession::stopForTests("dry-run-checked");
    if (checked->reader->encrypted()) {
        // Another program holding an encrypted library refuses the write
        // before its backup. Our own reader's lock would stand in its way.
        checked->reader.reset();
        if (auto held = WriteSession::heldByAnother(dbPath))
            return std::unexpected(*held);
        auto reader = LibraryDatabase::openReadOnly(dbPath);
        if (!reader)
            return std::unexpected(WriteSession::refusalOf(reader.error(), dbPath));
        checked->reader = std::move(*reader);
    }
    auto copied = DryRunCopy::of(*checked->reader);
    if (!copied)
        return std::unexpected(copied.error() == QLatin1String("db_busy") ? WriteSession::busyRefusal(dbPath)
                                                                          : copied.error());
    checked->reader.reset();
    // The copy holds every page as it is, so its check finds what the write's would.
    if (auto problem = WriteSession::integrityProblem(copied->db()))
        return std::unexpected(*problem);
    return DryRunLook(std::move(*copied), std::move(judged));
}

} // namespace quarnel
