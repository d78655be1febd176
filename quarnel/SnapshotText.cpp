#include "SnapshotText.h"

#include "model/Snapshot.h"

namespace quarnel::SnapshotExport {

// The start of the working copy, up to the lists. stamp: generatedAt as quoted JSON text.
std::string header(std::string_view stamp, const QString &dbPath, const QString &dbVersion, qint64 localUsn,
                   size_t *stampOffset)
{
    std::string s;
    JsonText out(s);
    out.raw("{\"schemaVersion\":");
    out.integer(Snapshot::currentSchemaVersion);
    out.key("generatedAt");
    if (stampOffset)
        *stampOffset = s.size();
    out.raw(stamp);
    out.key("dbPath");
    out.string(dbPath);
    out.key("dbVersion");
    out.string(dbVersion);
    out.key("localUsn");
    out.integer(localUsn);
    return s;
}

// The stamp as quoted JSON text.
std::string stampText(const QString &generatedAt)
{
    std::string s;
    JsonText(s).string(generatedAt);
    return s;
}

// Stamped once every row is read: the app refreshes when the database is newer.
std::expected<void, QString> putStamp(SnapshotSink &sink, size_t offset, const std::function<QString()> &generatedAt)
{
    const QString now = generatedAt();
    const std::string placeholder = stampText(kPlaceholder);
    std::string stamp = stampText(now);
    if (stamp.size() > placeholder.size())
        return std::unexpected(QStringLiteral("The working copy could not be stamped with the time \"%1\".").arg(now));
    // JSON allows blanks after a value: a shorter stamp keeps the copy's length.
    stamp.resize(placeholder.size(), ' ');
    sink.overwrite(offset, stamp);
    return {};
}

} // namespace quarnel::SnapshotExport
