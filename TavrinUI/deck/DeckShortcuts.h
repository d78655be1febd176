#pragma once

#include "RemovalReason.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <utility>

// One row of the shortcut help: its key caps (more than one is a sequence)
// and what they do.
struct ShortcutItem {
    QUuid id;
    QStringList keys;
    QString label;
};

struct ShortcutGroup {
    QUuid id;
    QString title;
    QString systemImage;
    QList<ShortcutItem> items;
};

// The deck's keyboard vocabulary as data: colour letters, removal letters and
// the groups the help overlay lists.
namespace DeckShortcuts {

// Lower-case letter to rekordbox colour id; "P" finds nothing.
[[nodiscard]] const QHash<QString, QString> &colorKeys();
// The same pairs in table order ("p" "1" ... "v" "8").
[[nodiscard]] const QList<std::pair<QString, QString>> &colorKeyRows();

// Exact, case-sensitive: "x" unwanted, "d" duplicate, "k" defective.
[[nodiscard]] std::optional<RemovalReason> removalReason(const QString &key);

// The six groups, with fresh ids on every call.
[[nodiscard]] QList<ShortcutGroup> groups(int seekSeconds, bool includesGenreEdit);

// The help overlay's closing note.
[[nodiscard]] QString footnote(bool includesMyTags);

} // namespace DeckShortcuts
