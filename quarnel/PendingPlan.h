#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <expected>

struct sqlite3;

namespace quarnel {

// The undo plan of an apply that has not committed yet: written and synced
// before the commit, beside where undo-plan.json will be, and renamed to it
// right after the commit. A pending plan left by a killed run is resolved by
// the next writer: when its commit happened the plan is finalised, otherwise
// every copy and created file it names is removed.
class PendingPlan
{
public:
    static constexpr const char *fileName = "undo-plan.pending.json";
    static constexpr const char *finalName = "undo-plan.json";

    // Writes the plan to <folder>/undo-plan.pending.json, synced.
    [[nodiscard]] static std::expected<QString, QString> write(const QString &folder, const QJsonObject &plan);
    // Renames <folder>/undo-plan.pending.json to undo-plan.json, synced.
    [[nodiscard]] static std::expected<QString, QString> finalise(const QString &folder);
    // Whether the commit the plan was written for happened.
    [[nodiscard]] static bool committed(sqlite3 *db, const QJsonObject &plan);
    // Removes what a plan whose commit never happened left: copies, created
    // files, the plan itself.
    static void discard(const QString &folder, const QJsonObject &plan);
    // Removes the artwork files a plan's run made for the library at dbPath,
    // then the folders it made for them, innermost first, once empty.
    static void removeCreatedArtwork(const QJsonObject &plan, const QString &dbPath);
    // Resolves every pending plan of this library under the data folder's
    // "undo" and "backups" folders, and removes the half-written files of
    // writers that were killed there; returns a sentence per plan resolved.
    [[nodiscard]] static QStringList resolveLeftovers(sqlite3 *db, const QString &dbPath, const QString &dataFolder);

    // Test hook: with TAVRIN_TEST=1 and TAVRIN_QUARNEL_KILL_AT set to "step" or
    // "step:index", the bridge kills itself there (SIGKILL, nothing tidied).
    static void faultPoint(const char *step, int index = 0);
};

} // namespace quarnel
