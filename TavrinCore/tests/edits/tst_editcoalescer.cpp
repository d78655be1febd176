/*
 * Checks the rule that decides what a new edit does to the edits still waiting in a journal: stand
 * beside them, take the place of some, or cancel them out. The rows of decide give the new edit,
 * the library's value, the pending entries from oldest to newest and the frozen ids, and run
 * against track A. Further tests fix which ops follow the replace rule, how image data is told
 * apart by its first bytes, and what is kept of an artwork path.
 */
#include "EditCoalescer.h"

#include <QTest>

// Qt Test stores each table cell by its metatype, so the decision type has to be made known before
// it can be a column.
Q_DECLARE_METATYPE(CoalesceDecision)

namespace {

// n is padded to the 12 digits of the last group, so uuid(3) ends in 000000000003. A negative n
// would put a minus sign there, and fromString answers malformed text with a null id.
QUuid uuid(int n)
{
    return QUuid::fromString(QStringLiteral("0000000a-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

JournalEntry entry(int n, JournalOp op, const QString &trackID, const QString &value, const QString &prev = {})
{
    JournalEntry e;
    e.id = uuid(n);
    e.trackID = trackID;
    e.op = op;
    e.value = value;
    e.prev = prev;
    return e;
}

} // namespace

class EditCoalescerTest : public QObject
{
    Q_OBJECT

private slots:
    void decide_data()
    {
        QTest::addColumn<JournalOp>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<std::optional<QString>>("prev");
        QTest::addColumn<QList<JournalEntry>>("entries");
        QTest::addColumn<QSet<QUuid>>("frozen");
        QTest::addColumn<CoalesceDecision>("expected");

        using O = JournalOp;
        using D = CoalesceDecision;
        const std::optional<QString> lib2 = QStringLiteral("2");
        // Track A went from 2 to 4 to 5, with an edit of track B in between that no decision for A
        // may touch.
        const QList<JournalEntry> rated{entry(1, O::setRating, "A", "4", "2"), entry(2, O::setRating, "B", "1", "0"),
                                        entry(3, O::setRating, "A", "5", "4")};

        QTest::newRow("nothing pending") << O::setRating << "4" << lib2 << QList<JournalEntry>{} << QSet<QUuid>{}
                                         << D::append();
        QTest::newRow("library value, nothing pending")
            << O::setRating << "2" << lib2 << QList<JournalEntry>{} << QSet<QUuid>{} << D::append();
        // Both edits of A fold into one from 2 to 3, so prev is the library's value and not the 5
        // of the last edit.
        QTest::newRow("replace both matches")
            << O::setRating << "3" << lib2 << rated << QSet<QUuid>{} << D::replace({uuid(1), uuid(3)}, "2");
        QTest::newRow("back to the library value")
            << O::setRating << "2" << lib2 << rated << QSet<QUuid>{} << D::cancel({uuid(1), uuid(3)});
        // One frozen match is enough to leave them all alone, even though entry 3 is free.
        QTest::newRow("any match frozen")
            << O::setRating << "3" << lib2 << rated << QSet<QUuid>{uuid(1)} << D::append();
        QTest::newRow("other track frozen")
            << O::setRating << "3" << lib2 << rated << QSet<QUuid>{uuid(2)} << D::replace({uuid(1), uuid(3)}, "2");
        // Without a library value, prev comes from the oldest match: 2 from entry 1, not 4 from
        // entry 3.
        QTest::newRow("no working-copy track: oldest prev") << O::setRating << "3" << std::optional<QString>{} << rated
                                                            << QSet<QUuid>{} << D::replace({uuid(1), uuid(3)}, "2");
        QTest::newRow("mark replaces mark") << O::removeTrack << "unwanted" << std::optional<QString>("")
                                            << QList<JournalEntry>{entry(1, O::removeTrack, "A", "duplicate")}
                                            << QSet<QUuid>{} << D::replace({uuid(1)}, "");
        // An empty value means no mark, which equals the library's value, so the pending mark
        // simply goes.
        QTest::newRow("withdraw a mark") << O::removeTrack << "" << std::optional<QString>("")
                                         << QList<JournalEntry>{entry(1, O::removeTrack, "A", "duplicate")}
                                         << QSet<QUuid>{} << D::cancel({uuid(1)});
        QTest::newRow("playlist always appends")
            << O::addToPlaylist << "P1" << std::optional<QString>{}
            << QList<JournalEntry>{entry(1, O::addToPlaylist, "A", "P1", "new")} << QSet<QUuid>{} << D::append();
        QTest::newRow("tag library op") << O::renameTag << "x" << std::optional<QString>{}
                                        << QList<JournalEntry>{entry(1, O::renameTag, "", "y")} << QSet<QUuid>{}
                                        << D::append();
        const QList<JournalEntry> tags{entry(1, O::addTag, "A", "7"), entry(2, O::addTag, "A", "7"),
                                       entry(3, O::addTag, "B", "7")};
        // Entry 3 is newer but belongs to B, and entry 1 stays: one remove undoes one add.
        QTest::newRow("remove cancels the newest add")
            << O::removeTag << "7" << std::optional<QString>{} << tags << QSet<QUuid>{} << D::cancel({uuid(2)});
        // It does not fall back to the older add 1, although that one is free.
        QTest::newRow("newest add frozen")
            << O::removeTag << "7" << std::optional<QString>{} << tags << QSet<QUuid>{uuid(2)} << D::append();
        QTest::newRow("add beside an add")
            << O::addTag << "7" << std::optional<QString>{} << tags << QSet<QUuid>{} << D::append();
        QTest::newRow("add cancels a remove")
            << O::addTag << "8" << std::optional<QString>{} << QList<JournalEntry>{entry(1, O::removeTag, "A", "8")}
            << QSet<QUuid>{} << D::cancel({uuid(1)});
    }

    void decide()
    {
        QFETCH(JournalOp, op);
        QFETCH(QString, value);
        QFETCH(std::optional<QString>, prev);
        QFETCH(QList<JournalEntry>, entries);
        QFETCH(QSet<QUuid>, frozen);
        QFETCH(CoalesceDecision, expected);

        QCOMPARE(EditCoalescer::decide(op, QStringLiteral("A"), value, prev, entries, frozen), expected);
    }

    // The ops come from allJournalOps, so a newly added op that follows this rule, or a changed
    // order, shows up here as a difference.
    void setStyleOps()
    {
        QStringList setStyle;
        for (JournalOp op : allJournalOps) {
            if (EditCoalescer::isSetStyleEdit(op))
                setStyle.append(rawValue(op));
        }
        QCOMPARE(setStyle, (QStringList{"setRating", "setColor", "setGenre", "setArtist", "setTitle", "removeTrack",
                                        "setAlbum", "setArtwork"}));
    }

    void imageKinds_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("kind");

        // The marker FF D8 FF is there, but seven bytes are too few to be recognised.
        QTest::newRow("seven JPEG bytes") << QByteArray::fromHex("FFD8FF00000000") << int(ImageKind::unrecognised);
        QTest::newRow("eight JPEG bytes") << QByteArray::fromHex("FFD8FF0000000000") << int(ImageKind::jpeg);
        QTest::newRow("PNG") << QByteArray::fromHex("89504E470D0A1A0A00") << int(ImageKind::png);
        QTest::newRow("PNG with a wrong eighth byte")
            << QByteArray::fromHex("89504E470D0A1A0B") << int(ImageKind::unrecognised);
        // The length is given because the literal holds zero bytes, at which a plain C string
        // would end.
        QTest::newRow("GIF") << QByteArray("GIF89a\0\0\0\0", 10) << int(ImageKind::unrecognised);
        QTest::newRow("empty") << QByteArray() << int(ImageKind::unrecognised);
    }

    void imageKinds()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, kind);
        QCOMPARE(int(EditCoalescer::imageKind(data)), kind);
    }

    void artworkLibraryValue_data()
    {
        QTest::addColumn<std::optional<QString>>("path");
        QTest::addColumn<QString>("expected");

        // The match is case-sensitive: the earlier folder Pioneer is passed over, and the result
        // starts with the slash before PIONEER.
        QTest::newRow("tail from PIONEER")
            << std::optional<QString>("/Users/a/Pioneer/x/PIONEER/Artwork/1.jpg") << "/PIONEER/Artwork/1.jpg";
        QTest::newRow("no PIONEER") << std::optional<QString>("/Users/a/art.jpg") << "";
        QTest::newRow("none") << std::optional<QString>() << "";
    }

    void artworkLibraryValue()
    {
        QFETCH(std::optional<QString>, path);
        QFETCH(QString, expected);
        QCOMPARE(EditCoalescer::artworkLibraryValue(path), expected);
    }
};

QTEST_GUILESS_MAIN(EditCoalescerTest)
#include "tst_editcoalescer.moc"
