#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One crash or hang report of the application or the bridge, condensed.
struct CrashSummary {
    QDateTime date;
    QString process;
    QString kind; // "crash", "hang", "report <bug type>", "unreadable report"
    std::optional<QString> exception;
    std::optional<QString> reason;
    QStringList frames; // the program's own frames of the crashed thread, at most 5

    static constexpr int maxFrames = 5;
    static constexpr int maxReasonLength = 160;
    static constexpr int maxFrameLength = 120;

    bool operator==(const CrashSummary &) const = default;

    // Nothing when the first line is not a JSON object.
    [[nodiscard]] static std::optional<CrashSummary> parse(const QByteArray &data, const QDateTime &fileDate);
    [[nodiscard]] static std::optional<QDateTime> parseTimestamp(const QString &text);
    [[nodiscard]] static QString processName(const QString &raw);
    [[nodiscard]] static QString processNameFromFileName(const QString &fileName);
    [[nodiscard]] static QString kindForBugType(const QString &bugType);
    [[nodiscard]] static bool isOwnImage(const QJsonObject &image);
    // Readable names for the bridge's mangled symbols; others unchanged.
    [[nodiscard]] static QString cleanSymbol(const QString &symbol);
};

// The recent crash reports of the application and the bridge.
struct CrashReports {
    qint64 count = 0;
    QList<CrashSummary> reports; // newest first
    qint64 days = 14;

    static constexpr qint64 maxReadBytes = 4194304;

    bool operator==(const CrashReports &) const = default;

    // "<data folder>/CrashReports", where the crash handler writes.
    [[nodiscard]] static QString reportsFolder();
    // Never fails; an unreadable folder counts as empty.
    [[nodiscard]] static CrashReports scan(const QString &folder, const QDateTime &now, qint64 days, qint64 limit);
};
