#pragma once

#include <QCollator>

// The order file browsers use for names: the user's collation, case ignored,
// numbers by value ("Track 2" before "Track 10").
[[nodiscard]] QCollator standardCollator();
