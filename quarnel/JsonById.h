#pragma once

#include "TextIndex.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::SnapshotExport {

// Pieces of JSON text by id number (of a TextIndex), all in one buffer.
struct Pieces {
    struct Slice {
        size_t offset = 0;
        size_t size = 0; // 0: none
    };
    std::vector<Slice> slices;
    std::string text;

    void set(std::uint32_t index, size_t offset)
    {
        if (slices.size() <= index)
            slices.resize(index + 1);
        slices[index] = {offset, text.size() - offset};
    }
    [[nodiscard]] std::string_view at(std::uint32_t index, std::string_view fallback) const
    {
        if (index >= slices.size() || slices[index].size == 0)
            return fallback;
        return std::string_view(text).substr(slices[index].offset, slices[index].size);
    }
};

// id -> a ready piece of JSON text.
struct JsonById {
    TextIndex ids;
    Pieces pieces;

    [[nodiscard]] std::string_view find(std::string_view id, std::string_view fallback = {}) const
    {
        const std::uint32_t i = ids.find(id);
        return i == TextIndex::none ? fallback : pieces.at(i, fallback);
    }
};

} // namespace quarnel::SnapshotExport
