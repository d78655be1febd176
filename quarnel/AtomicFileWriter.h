#pragma once

#include <QString>

#include <expected>
#include <initializer_list>
#include <string_view>

namespace quarnel {

// Replaces a file in one step: the bytes go to a temporary file beside it,
// which is synced and renamed over the target; the folder is synced after.
// A termination signal meanwhile deletes the temporary file.
class AtomicFileWriter
{
public:
    // On failure the target is untouched and the sentence says why.
    // The pieces are written one after the other.
    [[nodiscard]] static std::expected<void, QString> write(const QString& path,
                                                            std::initializer_list<std::string_view> pieces);
};

} // namespace quarnel
