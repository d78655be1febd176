/*
 * Tests the rules a tag edit must pass before it is accepted: cleaning a name, comparing names,
 * and validating a create, rename, move or delete against the library. A validator returns either
 * the accepted value or a ValidationError, and the rows also fix which error wins when several
 * apply. The table-driven slots read rows from their _data partner, and an empty cleaned column or
 * a non-default error marks a row that must fail. Most rows use the same small library, so its
 * IDs, names and positions are part of the expectations.
 */
#include "mytag/TagLibraryRules.h"

#include <QTest>

using namespace TagLibraryRules;
using Kind = ValidationError::Kind;

using Categories = QList<TagCategory>;
// Test columns hold their values through Qt's meta-type system, which has to know these types.
// QFETCH must then name the same type as addColumn.
Q_DECLARE_METATYPE(ValidationError)
Q_DECLARE_METATYPE(Categories)

namespace {

// IDs count up from firstID and positions from 1, so with 10 as start the third name gets ID 12
// and position 3.
QList<TagDef> tags(const QStringList &names, int firstID)
{
    QList<TagDef> list;
    for (int i = 0; i < names.size(); ++i)
        list.append(TagDef{QString::number(firstID + i), names.at(i), i + 1});
    return list;
}

// Genre 1 (tags 10..), Mood 2 (20..), Energy 3 (30 "Warm Up" only), Situation 4 (empty).
QList<TagCategory> library()
{
    return {TagCategory{"1", "Genre", 1, tags({"House", "Techno", "Disco"}, 10)},
            TagCategory{"2", "Mood", 2, tags({"Dark", "Happy"}, 20)},
            TagCategory{"3", "Energy", 3, tags({"Warm Up"}, 30)}, TagCategory{"4", "Situation", 4, {}}};
}

// Fills the empty category 4 with made-up tags: a count of 50 gives T0 to T49 with IDs 400 to 449.
// The other categories stay as in library().
QList<TagCategory> withFullCategory(int count)
{
    QList<TagCategory> categories = library();
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("T%1").arg(i);
    categories[3].tags = tags(names, 400);
    return categories;
}

// For kinds that carry no name; a duplicate needs the conflicting name and is built with
// ValidationError::duplicate.
ValidationError error(Kind kind)
{
    return ValidationError::of(kind);
}

} // namespace

class TestTagLibraryRules : public QObject
{
    Q_OBJECT

private slots:
    void messages_data()
    {
        QTest::addColumn<ValidationError>("error");
        QTest::addColumn<QString>("message");
        // The texts use typographic quotes, written as UTF-16 escapes so that they do not depend
        // on the encoding of the source file.
        QTest::newRow("emptyName") << error(Kind::emptyName) << QString::fromUtf16(u"The name can\u2019t be empty.");
        QTest::newRow("duplicateName") << ValidationError::duplicate("House")
                                       << QString::fromUtf16(u"\u201CHouse\u201D already exists here.");
        QTest::newRow("limitReached") << error(Kind::limitReached)
                                      << QString("rekordbox allows at most 50 tags per category.");
        QTest::newRow("unknownCategory") << error(Kind::unknownCategory)
                                         << QString::fromUtf16(u"This category doesn\u2019t exist (anymore).");
        QTest::newRow("unknownTarget") << error(Kind::unknownTarget)
                                       << QString::fromUtf16(u"This tag doesn\u2019t exist (anymore).");
        QTest::newRow("categoryNotAllowed") << error(Kind::categoryNotAllowed)
                                            << QString("Categories can only be renamed. rekordbox has exactly four.");
        QTest::newRow("invalidPosition") << error(Kind::invalidPosition)
                                         << QString::fromUtf16(u"This position doesn\u2019t exist in the category.");
        QTest::newRow("unchanged") << error(Kind::unchanged) << QString("No change.");
        QTest::newRow("categoryInUse")
            << error(Kind::categoryInUse)
            << QString::fromUtf16(
                   u"This category already has tags and its own name. The assistant won\u2019t rename it.");
    }

    void messages()
    {
        QFETCH(ValidationError, error);
        QFETCH(QString, message);
        QCOMPARE(error.message(), message);
    }

    void errorEquality()
    {
        QCOMPARE(ValidationError::duplicate("A"), ValidationError::duplicate("A"));
        // The name inside a duplicate error is compared exactly, case included, although the rule
        // that raises the error ignores case.
        QVERIFY(ValidationError::duplicate("A") != ValidationError::duplicate("a"));
        QVERIFY(error(Kind::unchanged) != error(Kind::emptyName));
        // Equal errors must hash alike to work as keys in hashed containers. Different errors may
        // share a hash, so that is not tested.
        QCOMPARE(qHash(ValidationError::duplicate("A")), qHash(ValidationError::duplicate("A")));
    }

    void normalizedName_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("blanks only") << QString(" \t\n \r\n") << QString();
        // A control character, a zero-width space and a direction mark: all invisible, so nothing
        // is left of the name.
        QTest::newRow("controls only") << QString::fromUtf16(u"\u0001\u200B\u200E") << QString();
        // A tab counts as a control character and is removed without a replacement, so the two
        // words join.
        QTest::newRow("tab removed, not spaced") << QString("Deep\tHouse") << QString("DeepHouse");
        QTest::newRow("trimmed") << QString("  Warm Up  ") << QString("Warm Up");
        // The letter e followed by a combining accent becomes the single character U+00E9, so both
        // ways of typing the name are stored alike.
        QTest::newRow("composed") << QString::fromUtf16(u"Cafe\u0301") << QString::fromUtf16(u"Caf\u00E9");
        QTest::newRow("zero-width joiner dropped") << QString::fromUtf16(u"Peak\u200DTime") << QString("PeakTime");
        QTest::newRow("300 letters cut to 255") << QString(300, u'a') << QString(255, u'a');
        // The cut at 255 leaves 254 letters and a space at the end, so trimming has to happen
        // after the cut as well.
        QTest::newRow("cut exposes a space") << (QString(254, u'a') + u' ' + QString(45, u'b')) << QString(254, u'a');
        // Each of these characters takes two UTF-16 units. 256 of them are 512 units and must
        // shrink to 255 characters, or 510 units; counting units would cut far too early and could
        // split a pair.
        QTest::newRow("cut counts scalars, not code units") << QString(QString::fromUcs4(U"\U0001F525").repeated(256))
                                                            << QString(QString::fromUcs4(U"\U0001F525").repeated(255));
        QTest::newRow("unpaired surrogate dropped") << (QString("Hot") + QChar(0xD800)) << QString("Hot");
    }

    void normalizedName()
    {
        QFETCH(QString, raw);
        QFETCH(QString, cleaned);
        // The full qualification keeps the call apart from the test slot of the same name, which
        // would otherwise hide it.
        QCOMPARE(TagLibraryRules::normalizedName(raw), cleaned);
    }

    void validateCreate_data()
    {
        QTest::addColumn<QList<TagCategory>>("categories");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("categoryID");
        QTest::addColumn<QString>("cleaned");
        QTest::addColumn<ValidationError>("error");
        // Fills the error column of rows that succeed; the check never looks at it there.
        const ValidationError none;
        QTest::newRow("ok, cleaned") << library() << " Acid "
                                     << "1"
                                     << "Acid" << none;
        // Both the name and the category are wrong here; the name is checked first.
        QTest::newRow("empty beats unknown category") << library() << " \t "
                                                      << "9"
                                                      << "" << error(Kind::emptyName);
        QTest::newRow("unknown category") << library() << "Acid"
                                          << "9"
                                          << "" << error(Kind::unknownCategory);
        QTest::newRow("no categories") << QList<TagCategory>{} << "Acid"
                                       << "1"
                                       << "" << error(Kind::unknownCategory);
        // The error names the tag as stored, 'House', not as typed, so the message shows what is
        // already there.
        QTest::newRow("duplicate carries stored form") << library() << "house"
                                                       << "1"
                                                       << "" << ValidationError::duplicate("House");
        // Names have to be unique within a category, not across the library.
        QTest::newRow("same name in another category") << library() << "House"
                                                       << "2"
                                                       << "House" << none;
        // 49 tags plus the new one make 50, which is still allowed; the next row starts at 50 and
        // is refused.
        QTest::newRow("49 tags leave room") << withFullCategory(49) << "New"
                                            << "4"
                                            << "New" << none;
        QTest::newRow("50 tags are the limit") << withFullCategory(50) << "New"
                                               << "4"
                                               << "" << error(Kind::limitReached);
        // The duplicate check comes before the limit. 't3' matches T3 regardless of case, and the
        // more specific error is reported.
        QTest::newRow("duplicate in a full category") << withFullCategory(50) << "t3"
                                                      << "4"
                                                      << "" << ValidationError::duplicate("T3");
    }

    void validateCreate()
    {
        QFETCH(QList<TagCategory>, categories);
        QFETCH(QString, name);
        QFETCH(QString, categoryID);
        QFETCH(QString, cleaned);
        QFETCH(ValidationError, error);
        const auto result = TagLibraryRules::validateCreate(name, categoryID, categories);
        // An accepted name is never empty, so an empty expectation can stand for failure.
        if (cleaned.isEmpty())
            QCOMPARE(result.error(), error);
        else
            QCOMPARE(result.value(), cleaned);
    }

    void validateRename_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cleaned");
        QTest::addColumn<ValidationError>("error");
        const ValidationError none;
        QTest::newRow("tag ok") << "10"
                                << "Deep House"
                                << "Deep House" << none;
        // The tag itself is left out of the duplicate search, otherwise changing just the capitals
        // would clash with its own name.
        QTest::newRow("tag other capitalisation") << "10"
                                                  << "HOUSE"
                                                  << "HOUSE" << none;
        // The name is trimmed before it is compared, and an exact match with the current one
        // counts as no change.
        QTest::newRow("tag exactly its name") << "10"
                                              << " House "
                                              << "" << error(Kind::unchanged);
        QTest::newRow("tag to a sibling's name") << "10"
                                                 << "techno"
                                                 << "" << ValidationError::duplicate("Techno");
        QTest::newRow("tag to a name of another category") << "10"
                                                           << "Dark"
                                                           << "Dark" << none;
        QTest::newRow("category ok") << "2"
                                     << "Vibe"
                                     << "Vibe" << none;
        // A category is compared with the other categories, again ignoring case. The next row
        // shows that its own tags do not count.
        QTest::newRow("category to another category") << "2"
                                                      << "GENRE"
                                                      << "" << ValidationError::duplicate("Genre");
        QTest::newRow("category to one of its tags") << "2"
                                                     << "Dark"
                                                     << "Dark" << none;
        QTest::newRow("category unchanged") << "2"
                                            << "Mood"
                                            << "" << error(Kind::unchanged);
        QTest::newRow("unknown id") << "99"
                                    << "X"
                                    << "" << error(Kind::unknownTarget);
        // ID 99 is unknown too, but the name is checked before the ID.
        QTest::newRow("empty name first") << "99"
                                          << "\n"
                                          << "" << error(Kind::emptyName);
    }

    void validateRename()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, cleaned);
        QFETCH(ValidationError, error);
        // One ID parameter serves both tags and categories: the rows pass 10 for House and 2 for
        // Mood.
        const auto result = TagLibraryRules::validateRename(id, name, library());
        if (cleaned.isEmpty())
            QCOMPARE(result.error(), error);
        else
            QCOMPARE(result.value(), cleaned);
        // With no categories even a familiar ID is unknown. The error is built directly because
        // the local variable error hides the helper function here.
        QCOMPARE(TagLibraryRules::validateRename("10", "X", {}).error(), ValidationError::of(Kind::unknownTarget));
    }

    void validateMove_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("position");
        QTest::addColumn<ValidationError>("error");
        const ValidationError none;
        // Genre has three tags, so positions 1 to 3 exist. A move keeps the count the same, which
        // is why 4 is refused below and not read as an append.
        QTest::newRow("to the end") << "10" << 3 << none;
        QTest::newRow("to the front") << "12" << 1 << none;
        QTest::newRow("own position") << "11" << 2 << error(Kind::unchanged);
        QTest::newRow("position 0") << "10" << 0 << error(Kind::invalidPosition);
        QTest::newRow("position n + 1") << "10" << 4 << error(Kind::invalidPosition);
        // The ID is found but belongs to a category, so the answer is that this is not allowed,
        // not that the target is unknown.
        QTest::newRow("category") << "1" << 1 << error(Kind::categoryNotAllowed);
        QTest::newRow("unknown") << "77" << 1 << error(Kind::unknownTarget);
    }

    void validateMove()
    {
        QFETCH(QString, id);
        QFETCH(int, position);
        QFETCH(ValidationError, error);
        const auto result = TagLibraryRules::validateMove(id, position, library());
        // A default-constructed error marks a row that should succeed, so a failing row must not
        // expect an error equal to it.
        if (error == ValidationError())
            QCOMPARE(result.value(), position);
        else
            QCOMPARE(result.error(), error);
        QCOMPARE(TagLibraryRules::validateMove("10", 1, {}).error(), ValidationError::of(Kind::unknownTarget));
    }

    void validateDelete()
    {
        // Success hands back the name of the tag to be deleted, not its ID.
        QCOMPARE(TagLibraryRules::validateDelete("21", library()).value(), QString("Happy"));
        QCOMPARE(TagLibraryRules::validateDelete("3", library()).error(), error(Kind::categoryNotAllowed));
        QCOMPARE(TagLibraryRules::validateDelete("404", library()).error(), error(Kind::unknownTarget));
        // The same ID as two lines above gives another error here: without a library it can no
        // longer be recognised as a category.
        QCOMPARE(TagLibraryRules::validateDelete("3", {}).error(), error(Kind::unknownTarget));
    }

    void nameComparisons_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // The two result columns belong to two functions: the first respects case, the second
        // ignores it. Both treat composed and decomposed accents as equal.
        QTest::addColumn<bool>("same");
        QTest::addColumn<bool>("ignoringCase");
        QTest::newRow("identical") << "Dub"
                                   << "Dub" << true << true;
        QTest::newRow("case") << "Dub"
                              << "DUB" << false << true;
        QTest::newRow("canonically equivalent")
            << QString::fromUtf16(u"\u00C9lan") << QString::fromUtf16(u"E\u0301lan") << true << true;
        QTest::newRow("case and composition")
            << QString::fromUtf16(u"\u00C9LAN") << QString::fromUtf16(u"e\u0301lan") << false << true;
        QTest::newRow("dotted capital I, no locale")
            << QString::fromUtf16(u"\u0130stanbul") << QString::fromUtf16(u"i\u0307stanbul") << false << true;
        QTest::newRow("dotless i stays apart") << "ISTANBUL" << QString::fromUtf16(u"\u0131stanbul") << false << false;
        QTest::newRow("different") << "Dub"
                                   << "Dubs" << false << false;
    }

    void nameComparisons()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QFETCH(bool, ignoringCase);
        // Names that are the same must also be the same when case is ignored, so a row with true
        // and then false would contradict itself.
        QCOMPARE(TagLibraryRules::sameName(a, b), same);
        QCOMPARE(TagLibraryRules::sameNameIgnoringCase(a, b), ignoringCase);
    }
};

QTEST_GUILESS_MAIN(TestTagLibraryRules)
#include "tst_taglibraryrules.moc"
