#pragma once

#include "JsonText.h"
#include "SnapshotExporter.h"
#include "SnapshotTables.h"

#include <QString>

#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

// The working copy as text: its start, its stamp and its playlists.

namespace quarnel::SnapshotExport {

constexpr size_t kChunk = 1 << 20;

// The header is written before the rows are read; the stamp goes in last.
const QString kPlaceholder = QStringLiteral("0000-00-00T00:00:00Z");

// ,"playlists":[…]} and the closing line break.
template <typename IsTrack>
void writePlaylists(std::string &s, const Playlists &playlists, const IsTrack &isTrack)
{
    JsonText out(s);
    out.raw(",\"playlists\":[");
    bool first = true;
    for (const Playlist &playlist : playlists) {
        const RBPlaylist &p = playlist.row;
        out.raw(first ? "{\"id\":" : ",\n{\"id\":");
        first = false;
        out.string(p.id);
        out.key("name");
        out.string(p.name);
        out.key("parentID");
        out.string(p.parentID);
        out.key("kind");
        out.string(RBPlaylist::kindText(p.kind));
        if (p.seq) {
            out.key("seq");
            out.integer(*p.seq);
        }
        out.raw(",\"trackIDs\":[");
        bool firstMember = true;
        for (const std::string &id : playlist.members) {
            // Only tracks of the working copy: deleted ones stay out.
            if (!isTrack(id))
                continue;
            if (!firstMember)
                out.ch(',');
            firstMember = false;
            out.string(id);
        }
        out.ch(']');
        if (p.referencedTagIDs) {
            out.raw(",\"referencedTagIDs\":[");
            for (qsizetype t = 0; t < p.referencedTagIDs->size(); ++t) {
                if (t)
                    out.ch(',');
                out.string(p.referencedTagIDs->at(t));
            }
            out.ch(']');
        }
        out.ch('}');
    }
    out.raw("]}\n");
}

std::string header(std::string_view stamp, const QString &dbPath, const QString &dbVersion, qint64 localUsn,
                   size_t *stampOffset = nullptr);

std::string stampText(const QString &generatedAt);
std::expected<void, QString> putStamp(SnapshotSink &sink, size_t offset, const std::function<QString()> &generatedAt);

} // namespace quarnel::SnapshotExport
