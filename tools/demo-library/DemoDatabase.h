#pragma once

#include "DemoPlan.h"

#include <QString>

#include <expected>

namespace demo {

// Writes the plan into a new rekordbox-schema database file.
class DemoDatabase
{
public:
    // path must not exist yet. Audio files are written before: their sizes
    // are read from disk.
    [[nodiscard]] static std::expected<void, QString> write(const DemoPlan &plan, const QString &path);
    // rekordbox stores stars as 0, 51, 102, 153, 204, 255.
    [[nodiscard]] static int storedRating(int stars);
};

} // namespace demo
