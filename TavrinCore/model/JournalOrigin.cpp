/*
 * Builds the origin labels; a given token yields the same label each time, showing just 32 bits of
 * its hash.
 */
#include "JournalOrigin.h"

#include <QCryptographicHash>

namespace JournalOrigin {

QString mac()
{
    return QStringLiteral("mac");
}

QString device(const QString &token)
{
    const QByteArray digest = QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("device:") + QString::fromLatin1(digest.first(4).toHex());
}

} // namespace JournalOrigin
