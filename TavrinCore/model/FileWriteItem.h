#pragma once

#include "DecodeError.h"

#include <QJsonObject>
#include <QString>

// One write of the bridge into an audio file, after copying the file.
struct FileWriteItem {
    QString trackID;
    QString path;
    QString backupPath; // the copy made before the write
    QString kind;       // a code of the bridge; one containing "tags" is a tag write

    [[nodiscard]] static Decoded<FileWriteItem> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] bool isTagWrite() const;

    bool operator==(const FileWriteItem &) const = default;
};

[[nodiscard]] size_t qHash(const FileWriteItem &value, size_t seed = 0) noexcept;
