/*
 * Checks proposed edits of the tag library and answers with a cleaned value or the first rule
 * broken. New names pass through `normalizedName` first, then are compared with their neighbours
 * by `lowerKey`, so spelling variants of one name collide. The order of the checks decides which
 * refusal the user sees when several apply. Nothing is stored between calls, so a result holds
 * only for the categories passed in.
 */
#include "TagLibraryRules.h"

namespace TagLibraryRules {

namespace {

using Kind = ValidationError::Kind;

// Composing comes after lower-casing, because lower-casing can itself produce combining marks:
// U+0130 becomes i followed by U+0307. Keys are for comparison only; refusals show the name as
// stored.
QString lowerKey(const QString &text)
{
    // QString::toLower applies the full default mappings and ignores the locale.
    return text.toLower().normalized(QString::NormalizationForm_C);
}

// Tabs and line breaks are control characters, zero-width joiners are format characters. They are
// removed without a space in their place, so "a", tab, "b" becomes "ab".
bool isDropped(char32_t scalar)
{
    const QChar::Category category = QChar::category(scalar);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

} // namespace

QString ValidationError::message() const
{
    // Only `duplicateName` reads `name`. The limit in the text comes from the constant, so the
    // wording follows the rule.
    switch (kind) {
    case Kind::emptyName:
        return QStringLiteral(u"The name can\u2019t be empty.");
    case Kind::duplicateName:
        return QStringLiteral(u"\u201C") + name + QStringLiteral(u"\u201D already exists here.");
    case Kind::limitReached:
        return QStringLiteral("rekordbox allows at most ") + QString::number(maxTagsPerCategory)
               + QStringLiteral(" tags per category.");
    case Kind::unknownCategory:
        return QStringLiteral(u"This category doesn\u2019t exist (anymore).");
    case Kind::unknownTarget:
        return QStringLiteral(u"This tag doesn\u2019t exist (anymore).");
    case Kind::categoryNotAllowed:
        return QStringLiteral("Categories can only be renamed. rekordbox has exactly four.");
    case Kind::invalidPosition:
        return QStringLiteral(u"This position doesn\u2019t exist in the category.");
    case Kind::unchanged:
        return QStringLiteral("No change.");
    case Kind::categoryInUse:
        return QStringLiteral(u"This category already has tags and its own name. The assistant won\u2019t rename it.");
    }
    return {};
}

// May return an empty string, for instance for a name of blanks; the callers have to check for it.
QString normalizedName(const QString &name)
{
    const QString composed = name.normalized(QString::NormalizationForm_C);
    QString kept;
    kept.reserve(composed.size());
    for (qsizetype i = 0; i < composed.size();) {
        const QChar c = composed.at(i);
        // Scalars above U+FFFF take two QChars and must be judged and kept as a pair, since half a
        // pair has no category of its own to go by.
        if (c.isHighSurrogate() && i + 1 < composed.size() && composed.at(i + 1).isLowSurrogate()) {
            const char32_t scalar = QChar::surrogateToUcs4(c, composed.at(i + 1));
            if (!isDropped(scalar))
                kept.append(composed.mid(i, 2));
            i += 2;
            continue;
        }
        // An unpaired surrogate is no Unicode scalar and has no UTF-8 form.
        if (!c.isSurrogate() && !isDropped(c.unicode()))
            kept.append(c);
        ++i;
    }
    // Trimming waits until the invisible characters are gone; before that, one at the edge would
    // shield the blanks behind it.
    kept = kept.trimmed();

    qsizetype scalars = 0;
    qsizetype cut = 0;
    // Counts scalars but advances in QChars, so a pair is never split: 300 emoji of one pair each
    // fill 600 QChars and are cut at 510. Unpaired surrogates are already gone, so the step of 2
    // can't pass the end.
    while (cut < kept.size() && scalars < maxNameLength) {
        cut += kept.at(cut).isHighSurrogate() ? 2 : 1;
        ++scalars;
    }
    if (cut < kept.size())
        kept = kept.left(cut).trimmed(); // the cut may leave a trailing space
    return kept;
}

bool sameName(const QString &a, const QString &b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool sameNameIgnoringCase(const QString &a, const QString &b)
{
    return a == b || lowerKey(a) == lowerKey(b);
}

std::expected<QString, ValidationError> validateCreate(const QString &name, const QString &categoryID,
                                                       const QList<TagCategory> &categories)
{
    const QString cleaned = normalizedName(name);
    if (cleaned.isEmpty())
        return std::unexpected(ValidationError::of(Kind::emptyName));
    const auto category =
        std::find_if(categories.cbegin(), categories.cend(), [&](const TagCategory &c) { return c.id == categoryID; });
    if (category == categories.cend())
        return std::unexpected(ValidationError::of(Kind::unknownCategory));
    const QString key = lowerKey(cleaned);
    // Only this category is searched; the same name may exist in another one. A duplicate is
    // reported ahead of a full category.
    for (const TagDef &tag : category->tags) {
        if (lowerKey(tag.name) == key)
            return std::unexpected(ValidationError::duplicate(tag.name));
    }
    // With 49 tags a 50th is accepted, with 50 the next is refused.
    if (category->tags.size() >= maxTagsPerCategory)
        return std::unexpected(ValidationError::of(Kind::limitReached));
    return cleaned;
}

// The id is looked up among categories first, then among tags. Categories compete for names with
// each other, tags only with those of their own category.
std::expected<QString, ValidationError> validateRename(const QString &id, const QString &name,
                                                       const QList<TagCategory> &categories)
{
    const QString cleaned = normalizedName(name);
    if (cleaned.isEmpty())
        return std::unexpected(ValidationError::of(Kind::emptyName));
    if (categories.isEmpty())
        return std::unexpected(ValidationError::of(Kind::unknownTarget));
    const QString key = lowerKey(cleaned);

    const auto category =
        std::find_if(categories.cbegin(), categories.cend(), [&](const TagCategory &c) { return c.id == id; });
    if (category != categories.cend()) {
        // This comparison respects case while the duplicate check ignores it and passes over the
        // item itself. Changing "house" to "House" is therefore a valid rename.
        if (sameName(category->name, cleaned))
            return std::unexpected(ValidationError::of(Kind::unchanged));
        for (const TagCategory &other : categories) {
            if (other.id != id && lowerKey(other.name) == key)
                return std::unexpected(ValidationError::duplicate(other.name));
        }
        return cleaned;
    }

    for (const TagCategory &owner : categories) {
        const auto tag =
            std::find_if(owner.tags.cbegin(), owner.tags.cend(), [&](const TagDef &t) { return t.id == id; });
        if (tag == owner.tags.cend())
            continue;
        if (sameName(tag->name, cleaned))
            return std::unexpected(ValidationError::of(Kind::unchanged));
        for (const TagDef &sibling : owner.tags) {
            if (sibling.id != id && lowerKey(sibling.name) == key)
                return std::unexpected(ValidationError::duplicate(sibling.name));
        }
        return cleaned;
    }
    return std::unexpected(ValidationError::of(Kind::unknownTarget));
}

std::expected<int, ValidationError> validateMove(const QString &id, int position, const QList<TagCategory> &categories)
{
    if (categories.isEmpty())
        return std::unexpected(ValidationError::of(Kind::unknownTarget));
    for (const TagCategory &category : categories) {
        if (category.id == id)
            return std::unexpected(ValidationError::of(Kind::categoryNotAllowed));
    }
    for (const TagCategory &category : categories) {
        for (qsizetype i = 0; i < category.tags.size(); ++i) {
            if (category.tags.at(i).id != id)
                continue;
            // With three tags, 1 to 3 are valid. `i` counts from 0, so the tag at index 1 asked to
            // go to position 2 is already there and counts as unchanged.
            if (position < 1 || position > category.tags.size())
                return std::unexpected(ValidationError::of(Kind::invalidPosition));
            if (position - 1 == i)
                return std::unexpected(ValidationError::of(Kind::unchanged));
            return position;
        }
    }
    return std::unexpected(ValidationError::of(Kind::unknownTarget));
}

std::expected<QString, ValidationError> validateDelete(const QString &id, const QList<TagCategory> &categories)
{
    // All categories are checked before any tag, so an id that names a category is refused as such
    // wherever it stands in the list.
    for (const TagCategory &category : categories) {
        if (category.id == id)
            return std::unexpected(ValidationError::of(Kind::categoryNotAllowed));
    }
    for (const TagCategory &category : categories) {
        for (const TagDef &tag : category.tags) {
            if (tag.id == id)
                return tag.name;
        }
    }
    return std::unexpected(ValidationError::of(Kind::unknownTarget));
}

} // namespace TagLibraryRules
