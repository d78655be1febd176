#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <optional>

struct sqlite3;

namespace quarnel {

// The undo plan of an apply that has not committed yet: written and synced
// before the commit, beside where undo-plan.json will be, and renamed to it
// right after the commit. A pending plan left by a killed run is settled by
// the next writer, or by resolve: when its commit happened the plan is
// finalised, otherwise every copy and created file it names is removed (but
// artwork a track points at), and when that cannot be told its changes are
// pending again (never adopted). A plan that cannot be settled stays, and is
// named. A dry run only judges them.
class PendingPlan
{
public:
    static constexpr const char *fileName = "undo-plan.pending.json";
    static constexpr const char *finalName = "undo-plan.json";

    // Writes the plan to <folder>/undo-plan.pending.json, synced.
    [[nodiscard]] static std::expected<QString, QString> write(const QString &folder, const QJsonObject &plan);
    // Renames <folder>/undo-plan.pending.json to undo-plan.json and syncs the
    // folder. A failed rename is the error. A sync that fails after it only
    // puts the rename's lasting through a power cut in doubt (a plan that
    // comes back pending is settled again): it is given in `unsynced` when
    // asked for, else written to standard error.
    [[nodiscard]] static std::expected<QString, QString> finalise(const QString &folder, QString *unsynced = nullptr);
    // Whether the commit the plan was written for happened, as the library
    // shows it. The counter below the plan's says it did not, whatever else
    // is found. An encrypted library that is still the very file the plan's
    // run read says it did not, and the file the commit renamed in that it
    // did, however it was written since (a file with only the number of one
    // of them is neither), unless every changed row there reads as it was
    // before (a backup copied back into it): unknown. Otherwise the rows
    // tell, where they are there: a row as the commit wrote it says it did,
    // a row as it was before the run that it did not; a row that is gone, or
    // an image of no row, tells nothing. Rows that disagree, or none that
    // tells, give unknown. A plan without row images goes by the counter
    // alone. The error: the library or the plan could not be read.
    enum class Commit { happened, didNot, unknown };
    // For unknown, `unprovenWhy` gets the clause that says why: another
    // program is named only where the counter and the rows show its writes.
    [[nodiscard]] static std::expected<Commit, QString> committed(sqlite3 *db, const QJsonObject &plan,
                                                                  QString *unprovenWhy = nullptr);
    // What a removal of a run's files came to: how many copies and artwork
    // files went, and a clause for each file that stayed.
    struct Removed {
        int copies = 0;
        int artwork = 0;
        QStringList kept;
    };
    // Removes what a plan whose commit never happened left: copies, created
    // files (the artwork too, unless told not to), the plan itself. A copy
    // that cannot be removed keeps the plan, so a later run tries again; the
    // error names the file. `dbPath` is the library as the caller names it.
    [[nodiscard]] static std::expected<Removed, QString>
    discard(sqlite3 *db, const QString &folder, const QJsonObject &plan, const QString &dbPath, bool artworkToo = true);
    // Removes the artwork files a plan's run made, where it made them (the
    // share folder it recorded, else the one beside the library as `dbPath`
    // or the plan names it, a link not followed), then the folders it made
    // for them, innermost first, once empty. A file a track of `db` points
    // at stays.
    static Removed removeCreatedArtwork(sqlite3 *db, const QJsonObject &plan, const QString &dbPath);

    // What settling the pending plans of one library came to.
    struct Settled {
        QStringList finished;  // undo-plan.json of each run whose commit happened
        QStringList discarded; // the folder of each run whose commit did not
        QStringList notes;     // a sentence for each of them
        QStringList unproven;  // the sentences of those put back as pending, their commit unproven
        QStringList problems;  // a sentence for each plan not settled for sure: the file, and why
    };
    // Settles every pending plan of this library under the data folder's
    // "undo" and "backups" folders, and removes the half-written files of
    // writers that were killed there. A plan that cannot be read is kept and
    // named among the problems: it may be of this library.
    [[nodiscard]] static Settled settle(sqlite3 *db, const QString &dbPath, const QString &dataFolder);
    // What settle() would come to, for a dry run: the same verdicts and
    // problems, and among the notes the warning of each run it would put
    // back as pending, with nothing on disk changed.
    [[nodiscard]] static Settled judge(sqlite3 *db, const QString &dbPath, const QString &dataFolder);
    // settle() for a writer, before it writes anything: its notes go to
    // `notes`, and its problems are the writer's refusal.
    [[nodiscard]] static std::function<std::optional<QString>(sqlite3 *)>
    settlerFor(const QString &dbPath, const QString &dataFolder, QStringList *notes);
    // Whether a folder under the data folder's "undo" or "backups" holds a
    // pending plan, whichever library it is of.
    [[nodiscard]] static bool anyPending(const QString &dataFolder);

    // Test hook: with TAVRIN_TEST=1 and TAVRIN_QUARNEL_KILL_AT set to "step" or
    // "step:index", the bridge kills itself there (SIGKILL, nothing tidied).
    static void faultPoint(const char *step, int index = 0);
};

} // namespace quarnel
