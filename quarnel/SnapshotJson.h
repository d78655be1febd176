#pragma once

#include "model/Snapshot.h"

#include <string>

namespace quarnel {

// Writes the working copy as JSON text, with the keys and rules of the
// records' own toJson (optional fields only when present), straight into one
// buffer: large libraries make files of a hundred megabytes.
class SnapshotJson
{
public:
    [[nodiscard]] static std::string encode(const Snapshot& snapshot);
};

} // namespace quarnel
