#pragma once

#include <QFile>
#include <QString>

// Damages a file the way a failing disk does: one bit of one byte flipped.
inline bool flipByte(const QString &path, qint64 offset)
{
    QFile f(path);
    char c = 0;
    if (!f.open(QIODevice::ReadWrite) || !f.seek(offset) || !f.getChar(&c) || !f.seek(offset))
        return false;
    return f.putChar(char(c ^ 0x01));
}
