/*
 * Leaves the whole comparison rule to the shared text folding.
 */
#include "GenreKey.h"

#include "model/TextFolding.h"

namespace GenreKey {

QString normalize(const QString &genre)
{
    return foldedAlphanumericKey(genre);
}

} // namespace GenreKey
