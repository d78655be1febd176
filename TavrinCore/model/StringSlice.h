#pragma once

#include <QString>

// An ordinary QString over `size` units of `block` from `begin`, where
// begin[size] is a NUL as in every QString's data. It holds one more reference
// to the block, so many texts share one allocation, and detaches before any
// change while the block is shared.
[[nodiscard]] inline QString sliceOf(const QString &block, const QChar *begin, qsizetype size)
{
    QString::DataPointer slice = block.data_ptr();
    slice.setBegin(const_cast<char16_t *>(reinterpret_cast<const char16_t *>(begin)));
    slice.size = size;
    return QString(std::move(slice));
}
