#pragma once

#include "model/TagCategory.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A sample My Tag library for previews and tests of the tag manager; the
// running application never reads it.
namespace TagManagerPreviewFixture {

[[nodiscard]] QList<TagCategory> categories();
[[nodiscard]] QHash<QString, int> usage();
[[nodiscard]] QHash<QString, QStringList> smartPlaylists();

} // namespace TagManagerPreviewFixture
