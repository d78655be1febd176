#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace quarnel {

// The bridge's commands. Each run gives one report for standard output and
// the exit status: 0 when "ok" is true, 1 when false, 2 on a usage error (the
// report then still carries every key its command requires).
class Bridge
{
public:
    struct Result {
        QJsonObject report;
        int exitCode = 0;
    };

    // The interface version reported by check.
    static constexpr int bridgeVersion = 5;

    // arguments without the program name: "snapshot", "--db", "<db>", "--out", "<path>".
    [[nodiscard]] static Result run(const QStringList &arguments);

    // max(now, database mtime, -wal mtime), rounded up to a whole second, as
    // ISO 8601 UTC text ("2026-12-17T07:20:41Z").
    [[nodiscard]] static QString generatedAt(const QString &dbPath, const QDateTime &now);

private:
    [[nodiscard]] static Result locate();
    [[nodiscard]] static Result snapshot(const QString &db, const QString &out);
    [[nodiscard]] static Result check(const QString &db);
};

} // namespace quarnel
