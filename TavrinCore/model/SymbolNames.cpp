#include "SymbolNames.h"

#include <QHash>

namespace SymbolNames {

namespace {

struct Row {
    const char *symbol;
    const char *icon;
};

constexpr Row kRows[] = {
    // Missing fields
    {"textformat", "text-format"},
    {"person.slash", "person-off"},
    {"guitars", "guitars"},
    {"key", "key"},
    {"metronome", "metronome"},
    {"star.slash", "star-off"},
    {"photo", "photo"},
    {"square.stack", "stack"},
    {"building.2", "building"},
    {"calendar", "calendar"},
    {"paintpalette", "palette"},
    {"bolt", "bolt"},
    {"bolt.slash", "bolt-off"},
    {"flag", "flag"},
    {"flag.slash", "flag-off"},
    {"music.note.list", "music-list"},
    {"waveform.slash", "waveform-off"},
    {"exclamationmark.triangle", "warning-triangle"},
    // Library health
    {"square.stack.3d.up", "layers"},
    {"tag", "tag"},
    {"tag.slash", "tag-off"},
    {"sparkles", "sparkles"},
    {"textformat.abc.dottedunderline", "text-underline-dotted"},
    {"square.on.square", "squares-overlap"},
    {"arrow.triangle.branch", "branch"},
    {"line.3.horizontal.decrease.circle", "filter-circle"},
    {"globe", "globe"},
    {"info.circle", "info-circle"},
    // Removal reasons
    {"trash", "trash"},
    {"doc.on.doc", "copy"},
};

} // namespace

const QList<std::pair<QString, QString>> &rows()
{
    static const QList<std::pair<QString, QString>> all = [] {
        QList<std::pair<QString, QString>> list;
        for (const Row &row : kRows)
            list.append({QString::fromLatin1(row.symbol), QString::fromLatin1(row.icon)});
        return list;
    }();
    return all;
}

QString iconName(const QString &symbolName)
{
    static const QHash<QString, QString> bySymbol = [] {
        QHash<QString, QString> map;
        for (const auto &[symbol, icon] : rows())
            map.insert(symbol, icon);
        return map;
    }();
    return bySymbol.value(symbolName);
}

} // namespace SymbolNames
