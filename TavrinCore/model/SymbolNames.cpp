/*
 * Translates platform symbol names into icon file names through one table fixed at compile time.
 * Lookups go from symbol or iconName to find, which runs a binary search over kRows and gives back
 * a pointer to the row or null. The listing functions walk the same table from front to back, so
 * their order follows the sort by symbol name. The table holds views of string literals, and text
 * copies them into QStrings at the edge. Nothing changes after start-up except the list that rows
 * builds on its first call.
 */
#include "SymbolNames.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace SymbolNames {

namespace {
// The views point into string literals, which live as long as the program, so a pointer to a row
// and the text behind it never dangle. The filled flag is set by hand and does not follow from a
// ".fill" ending: "bolt.fill" has it, "checkmark.circle.fill" does not.
struct Row {
    std::string_view name;
    std::string_view file;
    bool filled;
};
// Platform symbol name -> Lucide file in TavrinUI/icons (without ".svg"), and
// whether the symbol is a filled shape. Sorted by name for the binary search.
constexpr auto kRows = std::to_array<Row>({
    {"antenna.radiowaves.left.and.right", "radio-tower", false},
    {"arrow.clockwise", "refresh-cw", false},
    {"arrow.counterclockwise", "rotate-ccw", false},
    {"arrow.down", "arrow-down", false},
    {"arrow.down.circle", "circle-arrow-down", false},
    {"arrow.down.circle.fill", "circle-arrow-down", false},
    {"arrow.down.doc", "file-down", false},
    {"arrow.left", "arrow-left", false},
    {"arrow.right", "arrow-right", false},
    {"arrow.triangle.branch", "git-branch", false},
    {"arrow.triangle.turn.up.right.diamond", "signpost", false},
    {"arrow.up", "arrow-up", false},
    {"arrow.up.arrow.down", "arrow-up-down", false},
    {"arrow.up.forward", "arrow-up-right", false},
    {"arrow.uturn.backward", "undo-2", false},
    {"arrow.uturn.backward.circle", "undo-2", false},
    {"bolt", "zap", false},
    {"bolt.fill", "zap", true},
    {"bolt.slash", "zap-off", false},
    {"bubble.left.and.text.bubble.right", "messages-square", false},
    {"building.2", "building-2", false},
    {"calendar", "calendar", false},
    {"camera", "camera", false},
    {"character.cursor.ibeam", "text-cursor-input", false},
    {"chart.bar.xaxis", "chart-column", false},
    {"checklist", "list-checks", false},
    {"checkmark", "check", false},
    {"checkmark.circle", "circle-check", false},
    {"checkmark.circle.fill", "circle-check", false},
    {"checkmark.seal.fill", "badge-check", false},
    {"checkmark.shield", "shield-check", false},
    {"checkmark.shield.fill", "shield-check", false},
    {"chevron.down", "chevron-down", false},
    {"chevron.left", "chevron-left", false},
    {"chevron.right", "chevron-right", false},
    {"chevron.up", "chevron-up", false},
    {"circle", "circle", false},
    {"circle.dashed", "circle-dashed", false},
    {"circle.dotted", "circle-dot-dashed", false},
    {"clock", "clock", false},
    {"clock.arrow.circlepath", "history", false},
    {"clock.badge.exclamationmark", "clock-alert", false},
    {"clock.fill", "clock", false},
    {"doc", "file", false},
    {"doc.badge.gearshape", "file-cog", false},
    {"doc.on.doc", "copy", false},
    {"ellipsis", "ellipsis", false},
    {"ellipsis.circle", "circle-ellipsis", false},
    {"exclamationmark.circle.fill", "circle-alert", false},
    {"exclamationmark.octagon.fill", "octagon-alert", false},
    {"exclamationmark.shield.fill", "shield-alert", false},
    {"exclamationmark.triangle", "triangle-alert", false},
    {"exclamationmark.triangle.fill", "triangle-alert", false},
    {"externaldrive", "hard-drive", false},
    {"externaldrive.badge.checkmark", "hard-drive", false},
    {"externaldrive.badge.xmark", "hard-drive", false},
    {"eye", "eye", false},
    {"eye.slash", "eye-off", false},
    {"flag", "flag", false},
    {"flag.slash", "flag-off", false},
    {"folder", "folder", false},
    {"folder.badge.questionmark", "folder-search", false},
    {"gearshape", "settings", false},
    {"gearshape.2", "cog", false},
    {"globe", "globe", false},
    {"guitars", "guitar", false},
    {"hand.draw", "hand", false},
    {"heart", "heart", false},
    {"heart.text.square", "heart-pulse", false},
    {"house", "house", false},
    {"hw.model", "cpu", false},
    {"info.circle", "info", false},
    {"info.circle.fill", "info", false},
    {"ipad.and.iphone", "tablet-smartphone", false},
    {"ipad.landscape.badge.play", "tablet", false},
    {"iphone.radiowaves.left.and.right", "smartphone-nfc", false},
    {"key", "key", false},
    {"keyboard", "keyboard", false},
    {"largecircle.fill.circle", "circle-dot", false},
    {"line.3.horizontal", "menu", false},
    {"line.3.horizontal.decrease", "list-filter", false},
    {"line.3.horizontal.decrease.circle", "list-filter", false},
    {"link", "link", false},
    {"list.bullet.clipboard", "clipboard-list", false},
    {"lock", "lock", false},
    {"lock.fill", "lock", false},
    {"lock.shield", "lock", false},
    {"macbook.and.iphone", "monitor-smartphone", false},
    {"magnifyingglass", "search", false},
    {"metronome", "gauge", false},
    {"minus", "minus", false},
    {"minus.circle", "circle-minus", false},
    {"music.note", "music", false},
    {"music.note.house", "library", false},
    {"music.note.list", "list-music", false},
    {"network.slash", "unplug", false},
    {"opticaldisc", "disc-3", false},
    {"paintpalette", "palette", false},
    {"pause.fill", "pause", true},
    {"pencil", "pencil", false},
    {"pencil.and.list.clipboard", "clipboard-pen", false},
    {"person", "user", false},
    {"person.crop.circle.badge.checkmark", "user-check", false},
    {"person.slash", "user-x", false},
    {"photo", "image", false},
    {"play.circle", "circle-play", false},
    {"play.fill", "play", true},
    {"plus", "plus", false},
    {"plus.circle", "circle-plus", false},
    {"plus.circle.fill", "circle-plus", false},
    {"qrcode", "qr-code", false},
    {"qrcode.viewfinder", "scan-qr-code", false},
    {"questionmark.circle", "circle-help", false},
    {"questionmark.folder", "folder-search", false},
    {"rectangle.split.2x1", "columns-2", false},
    {"shield", "shield", false},
    {"shield.fill", "shield", true},
    {"shippingbox", "package", false},
    {"slash.circle", "circle-slash", false},
    {"sparkles", "sparkles", false},
    {"speaker.wave.2", "volume-2", false},
    {"square.and.arrow.up", "share", false},
    {"square.grid.2x2", "layout-grid", false},
    {"square.on.square", "copy", false},
    {"square.stack", "layers", false},
    {"square.stack.3d.up", "layers", false},
    {"star", "star", false},
    {"star.fill", "star", true},
    {"star.slash", "star-off", false},
    {"tag", "tag", false},
    {"tag.fill", "tag", true},
    {"tag.slash", "tag-x", false},
    {"tag.square", "tag", false},
    {"tag.square.fill", "tags", false},
    {"text.badge.plus", "list-plus", false},
    {"textformat", "type", false},
    {"textformat.abc.dottedunderline", "spell-check", false},
    {"trash", "trash-2", false},
    {"trash.fill", "trash-2", false},
    {"trash.slash", "trash-off", false},
    {"tray", "inbox", false},
    {"tray.and.arrow.down", "download", false},
    {"tray.and.arrow.up.fill", "upload", false},
    {"tray.full", "inbox", false},
    {"waveform", "audio-waveform", false},
    {"waveform.badge.magnifyingglass", "audio-waveform", false},
    {"waveform.slash", "audio-lines", false},
    {"wifi", "wifi", false},
    {"wifi.exclamationmark", "wifi-off", false},
    {"wifi.slash", "wifi-off", false},
    {"wrench.and.screwdriver", "wrench", false},
    {"xmark", "x", false},
    {"xmark.circle.fill", "circle-x", false},
    {"xmark.octagon.fill", "octagon-x", false},
});

// Returns null when no row has exactly this name. The match is case-sensitive and takes no
// prefixes, and an empty name finds nothing because no row has an empty one.
const Row *find(const QString &name)
{
    // The table's names are plain ASCII, so one byte per character is enough to compare them. The
    // byte array needs its own variable because wanted only points into it and would dangle if the
    // array were a temporary.
    const QByteArray key = name.toLatin1();
    const std::string_view wanted(key.constData(), size_t(key.size()));
    // Finds the first row whose name is not less than the wanted one, halving the range at each
    // step. This relies on kRows being in byte order, where "." sorts before letters:
    // "text.badge.plus" comes before "textformat". A row added out of order could be missed, or
    // could hide others, without any error.
    const auto it = std::lower_bound(kRows.begin(), kRows.end(), wanted,
                                     [](const Row &row, std::string_view n) { return row.name < n; });
    // The search also stops at a near miss, so the name must be compared again: "arrow.dow" lands
    // on "arrow.down" and has to give null. The end check comes first because a name greater than
    // the last row, such as "zoom", leaves nothing to dereference.
    return it != kRows.end() && it->name == wanted ? &*it : nullptr;
}

// Passes the length along because a string_view does not promise a terminating NUL. Each call
// makes a new QString that owns its text.
QString text(std::string_view s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}
} // namespace

// Looks the name up once and returns file and flag together, so both come from the same row.
// "star.fill" gives "star" with filled true, and "star" gives the same file with filled false.
Symbol symbol(const QString &symbolName)
{
    if (const Row *row = find(symbolName))
        return {text(row->file), row->filled};
    // A value-initialized Symbol: the file is empty and filled is false. Callers detect an unknown
    // name by the empty file.
    return {};
}

// Drops the filled flag, so "tag" and "tag.fill" both give "tag" here. Code that has to tell the
// two apart needs symbol instead.
QString iconName(const QString &symbolName)
{
    return symbol(symbolName).file;
}

// Returns a reference to one shared list, so repeated calls neither copy nor rebuild it.
const QList<std::pair<QString, QString>> &rows()
{
    // Built on the first call. The language makes this initialization run once, even when several
    // threads arrive together, and the const list is only read afterwards.
    static const QList<std::pair<QString, QString>> all = [] {
        QList<std::pair<QString, QString>> list;
        for (const Row &row : kRows)
            list.append({text(row.name), text(row.file)});
        return list;
    }();
    return all;
}

// Unlike rows, this builds a new list on each call, which then belongs to the caller.
QStringList names()
{
    QStringList out;
    for (const Row &row : kRows)
        out << text(row.name);
    return out;
}

// Files come in the order of their first use in the table, which is not alphabetical by file name:
// "radio-tower" precedes "refresh-cw", but "rotate-ccw" precedes "arrow-down".
QStringList files()
{
    QStringList out;
    for (const Row &row : kRows) {
        const QString file = text(row.file);
        // Several symbols can share one icon: "lock", "lock.fill" and "lock.shield" all use
        // "lock", which is listed once. The scan of the list so far keeps first-use order, which a
        // set would lose.
        if (!out.contains(file))
            out << file;
    }
    return out;
}

} // namespace SymbolNames
