#pragma once

#include <QString>

namespace quarnel {

// The reason of a failed system call, as a sentence continues it: "the disk
// is full", "permission is denied".
[[nodiscard]] QString errorWords(int error);

} // namespace quarnel
