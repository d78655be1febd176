// The tag manager's texts, drag payload and grid.
#include "MyTagDragPayload.h"
#include "TagManagerCopy.h"
#include "TagManagerGrid.h"

#include <QLocale>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds n one-letter names counting up from "A", so names(3) is A, B, C and names(0) is an empty
// list.
QStringList names(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out.append(QString(QChar(u'A' + i)));
    return out;
}

// Starts with a space because the rows below append it straight after a finished sentence.
const QString applyNote = u" It’s only deleted when you apply. Until then you can undo it in the Review tab."_s;

} // namespace

// Qt Test runs the private slots in order and pairs each test with the slot of the same name plus
// "_data", so the two must be renamed together.
class TestTagManagerCopy : public QObject
{
    Q_OBJECT

private slots:
    void quotedList_data()
    {
        // The count is turned into names by names(), and the limit is fixed at 5 in the test body.
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        // A null QString compares equal to an empty one, so this row accepts either for an empty
        // list.
        QTest::newRow("0") << 0 << QString();
        QTest::newRow("1") << 1 << u"“A”"_s;
        QTest::newRow("2") << 2 << u"“A” and “B”"_s;
        QTest::newRow("3") << 3 << u"“A”, “B” and “C”"_s;
        // Exactly five names are still all spelled out, with "and" before the last one.
        QTest::newRow("5 at the limit") << 5 << u"“A”, “B”, “C”, “D” and “E”"_s;
        // Seven names against a limit of 5 leave 7 - 5 = 2 for the "more" part, which then takes
        // the "and".
        QTest::newRow("7 over the limit") << 7 << u"“A”, “B”, “C”, “D”, “E” and 2 more"_s;
    }
    void quotedList()
    {
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(TagManagerCopy::quotedList(names(count), 5), expected);
    }

    // The optional has three cases: an empty list means no playlist uses the tag, no value means
    // that isn't known, and a filled list names the playlists.
    void deleteMessage_data()
    {
        QTest::addColumn<qint64>("usage");
        QTest::addColumn<std::optional<QStringList>>("playlists");
        QTest::addColumn<QString>("expected");
        // Known to be empty, so nothing follows the note; a count of 1 takes the singular "track".
        QTest::newRow("1 track, known empty")
            << qint64(1) << std::optional<QStringList>(QStringList{}) << u"Removes the tag from 1 track."_s + applyNote;
        // Zero tracks gets its own sentence instead of "0 tracks". With the playlists unknown, the
        // message points to the apply report in the same paragraph.
        QTest::newRow("0 tracks, unknown")
            << qint64(0) << std::optional<QStringList>()
            << u"The tag isn’t assigned to any track."_s + applyNote
                   + u" The apply report lists intelligent playlists that use the tag."_s;
        // One playlist takes singular wording and starts a new paragraph.
        QTest::newRow("1284 tracks, one playlist")
            << qint64(1284) << std::optional<QStringList>(QStringList{u"Peak Time"_s})
            << u"Removes the tag from 1,284 tracks."_s + applyNote
                   + u"\n\nThe intelligent playlist “Peak Time” filters by this tag. Check it in rekordbox after applying."_s;
        // Several playlists switch to the plural and are joined in the quotedList style, after a
        // colon.
        QTest::newRow("2 tracks, three playlists")
            << qint64(2) << std::optional<QStringList>(QStringList{u"Afro Peak"_s, u"Afro Warmup"_s, u"Sunset"_s})
            << u"Removes the tag from 2 tracks."_s + applyNote
                   + u"\n\nThese intelligent playlists filter by this tag. Check them in rekordbox after applying: "
                     "“Afro Peak”, “Afro Warmup” and “Sunset”."_s;
    }
    void deleteMessage()
    {
        QFETCH(qint64, usage);
        QFETCH(std::optional<QStringList>, playlists);
        QFETCH(QString, expected);
        QCOMPARE(TagManagerCopy::deleteMessage(usage, playlists), expected);
    }

    // The functions are called here, while the table is built, so counts() only has two strings to
    // compare.
    void counts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("usage 0") << TagManagerCopy::usageCount(0) << u"0"_s;
        QTest::newRow("usage 1284") << TagManagerCopy::usageCount(1284) << u"1,284"_s;
        QTest::newRow("tracks 0") << TagManagerCopy::trackCount(0) << u"0 tracks"_s;
        QTest::newRow("tracks 1") << TagManagerCopy::trackCount(1) << u"1 track"_s;
        QTest::newRow("tracks 1284") << TagManagerCopy::trackCount(1284) << u"1,284 tracks"_s;
        // Only the 7 is passed in; the 50 in the badge and its label comes from TagManagerCopy.
        QTest::newRow("badge") << TagManagerCopy::tagCount(7) << u"7/50"_s;
        QTest::newRow("badge label") << TagManagerCopy::tagCountLabel(7) << u"7 of 50 tags"_s;
        QTest::newRow("title") << TagManagerCopy::deleteTitle(u"AFRO"_s) << u"Delete Tag “AFRO”?"_s;
        // An empty name keeps its pair of quotes, so the title has the same form for any tag.
        QTest::newRow("title empty") << TagManagerCopy::deleteTitle({}) << u"Delete Tag “”?"_s;
    }
    void counts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // A German locale groups digits with a dot and would give "1.284"; the count must keep its
    // comma whatever the default locale is.
    void usageCountIgnoresTheProcessLocale()
    {
        // A default-constructed QLocale is a copy of the current default, kept here to be put
        // back.
        const QLocale before;
        qputenv("LANG", "de_DE.UTF-8");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString text = TagManagerCopy::usageCount(1284);
        // Restored before the comparison, because a failing QCOMPARE returns from the function at
        // once and would leave later tests running in German.
        QLocale::setDefault(before);
        QCOMPARE(text, u"1,284"_s);
    }

    // A valid payload has exactly three fields: the marker, the category ID and the tag ID.
    void payload_data()
    {
        // The 0x1F control character stands between the fields.
        const QChar us(0x1F);
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("categoryID");
        QTest::addColumn<QString>("tagID");
        QTest::newRow("made") << MyTagDragPayload::make(u"1"_s, u"1000"_s) << true << u"1"_s << u"1000"_s;
        QTest::newRow("two fields") << u"tavrin.mytag"_s + us + u"1"_s << false << QString() << QString();
        // A surplus field makes the payload invalid; it isn't dropped or joined to the tag ID.
        QTest::newRow("four fields") << u"tavrin.mytag"_s + us + u"1"_s + us + u"2"_s + us + u"3"_s << false
                                     << QString() << QString();
        // The marker is matched with its case.
        QTest::newRow("wrong case") << u"Tavrin.MyTag"_s + us + u"1"_s + us + u"2"_s << false << QString() << QString();
        // Two separators with nothing after them still make three fields, so the payload is valid
        // and both IDs are empty.
        QTest::newRow("empty ids") << u"tavrin.mytag"_s + us + us << true << QString() << QString();
        QTest::newRow("plain text") << u"AFRO"_s << false << QString() << QString();
    }
    void payload()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, categoryID);
        QFETCH(QString, tagID);
        const auto parsed = MyTagDragPayload::parse(text);
        QCOMPARE(parsed.has_value(), valid);
        // Rows that expect a refusal end with the has_value() check, as there is nothing to
        // dereference.
        if (parsed)
            QCOMPARE(*parsed, (MyTagDragPayload::Parsed{categoryID, tagID}));
    }

    void payloadBytes()
    {
        // The literal is split after each \x1f because a hex escape takes every hex digit that
        // follows; "\x1f1" in one piece would be read as a single escape.
        QCOMPARE(MyTagDragPayload::make(u"1"_s, u"1000"_s).toUtf8(), QByteArray("tavrin.mytag\x1f"
                                                                                "1\x1f"
                                                                                "1000"));
    }

    void columns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("categories");
        QTest::addColumn<int>("columns");
        // Each width is tried with one and with four categories, to show that the columns never
        // outnumber the categories.
        for (const int n : {1, 4}) {
            const QByteArray of = " x" + QByteArray::number(n);
            // A width of 0 still gives one column.
            QTest::newRow("0" + of) << 0.0 << n << 1;
            QTest::newRow("249" + of) << 249.0 << n << 1;
            QTest::newRow("250" + of) << 250.0 << n << 1;
            // A width of 720 has room for 2 columns, so four categories give 2 and a single one
            // gives 1.
            QTest::newRow("720" + of) << 720.0 << n << std::min(n, 2);
            QTest::newRow("1080" + of) << 1080.0 << n << std::min(n, 4);
        }
        // Without categories the result is still 1, not 0, even at a width that has room for 4.
        QTest::newRow("no categories") << 1080.0 << 0 << 1;
    }
    void columns()
    {
        QFETCH(double, width);
        QFETCH(int, categories);
        QFETCH(int, columns);
        QCOMPARE(TagManagerGrid::columns(width, categories), columns);
    }

    void rows_data()
    {
        using Rows = QList<TagManagerGrid::Row>;
        QTest::addColumn<int>("categories");
        QTest::addColumn<int>("columns");
        QTest::addColumn<Rows>("rows");
        // Each expected row holds the index of its first category, its number of categories and
        // its empty cells.
        QTest::newRow("4 in 4") << 4 << 4 << Rows{{0, 4, 0}};
        QTest::newRow("4 in 2") << 4 << 2 << Rows{{0, 2, 0}, {2, 2, 0}};
        // Four categories in three columns: the second row starts at index 3, holds 1 and leaves 3
        // - 1 = 2 cells empty.
        QTest::newRow("4 in 3: short last row") << 4 << 3 << Rows{{0, 3, 0}, {3, 1, 2}};
        // No categories means no rows at all, not one empty row.
        QTest::newRow("none") << 0 << 3 << Rows{};
    }
    void rows()
    {
        QFETCH(int, categories);
        QFETCH(int, columns);
        QFETCH(QList<TagManagerGrid::Row>, rows);
        QCOMPARE(TagManagerGrid::rows(categories, columns), rows);
    }

    void cellsOfAShortRowKeepTheirWidth()
    {
        // Three columns in 1080: every cell, the last row's card among them, is as wide.
        QCOMPARE(TagManagerGrid::cellWidth(1080, 3), (1080.0 - 28) / 3);
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestTagManagerCopy)

#include "tst_tagmanagercopy.moc"
