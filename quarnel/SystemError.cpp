#include "SystemError.h"

#include <cerrno>
#include <cstring>

namespace quarnel {

QString errorWords(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("permission is denied");
    case EROFS:
        return QStringLiteral("the disk is mounted read-only");
    case ENOSPC:
        return QStringLiteral("the disk is full");
    case EDQUOT:
        return QStringLiteral("the disk quota is used up");
    default: {
        QString text = QString::fromLocal8Bit(std::strerror(error));
        if (!text.isEmpty())
            text[0] = text[0].toLower();
        return text;
    }
    }
}

} // namespace quarnel
