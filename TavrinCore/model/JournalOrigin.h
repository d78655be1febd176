#pragma once

#include <QString>

// Who made a Change List entry. The device's token itself is never stored.
namespace JournalOrigin {

// "mac": every entry made on the computer.
[[nodiscard]] QString mac();

// "device:" and eight lower-case hex digits: the first four bytes of the
// SHA-256 of the token's UTF-8 bytes.
[[nodiscard]] QString device(const QString &token);

} // namespace JournalOrigin
