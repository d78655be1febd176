#include "TextKey.h"

#include "model/TextFolding.h"

namespace TextKey {

QString normalize(const QString &text)
{
    const QString folded = foldForComparison(text);
    QString key;
    key.reserve(folded.size());
    bool pendingSpace = false;
    for (const QChar c : folded) {
        if (c.isSpace()) {
            pendingSpace = !key.isEmpty();
            continue;
        }
        if (pendingSpace) {
            key.append(u' ');
            pendingSpace = false;
        }
        key.append(c);
    }
    // Folding leaves decomposed text behind (Hangul, for one); keys compare composed.
    return key.normalized(QString::NormalizationForm_C);
}

} // namespace TextKey
