#pragma once

#include <QString>

// Whether the bridge can run: its program, its script and the database, or the path that is missing.
struct BridgeReadiness {
    enum class Kind { binaryMissing, scriptMissing, dbMissing, ready };
    Kind kind = Kind::ready;
    QString path;
    bool operator==(const BridgeReadiness &) const = default;
};
