// Every declared track field and filter kind, walked through what follows the
// declarations: a new entry that one of them does not handle fails here.
#include "model/FilterCriterion.h"
#include "model/Snapshot.h"
#include "model/SymbolNames.h"
#include "model/Track.h"

#include <QJsonDocument>
#include <QTest>

Q_DECLARE_METATYPE(Track)
Q_DECLARE_METATYPE(FilterCriterion)

namespace {

// A value unlike the type's zero, which survives normalize().
void setSample(QString &value)
{
    value = QStringLiteral("7");
}
void setSample(int &value)
{
    value = 7;
}
void setSample(double &value)
{
    value = 7.5;
}
void setSample(bool &value)
{
    value = true;
}
void setSample(QList<QString> &value)
{
    value = {QStringLiteral("a"), QStringLiteral("b")};
}
void setSample(QList<RBCue> &value)
{
    RBCue cue;
    cue.kind = 1;
    cue.inMsec = 5;
    value = {cue};
}
template <typename T>
void setSample(std::optional<T> &value)
{
    setSample(value.emplace());
}

Track baseTrack()
{
    Track track;
    track.id = QStringLiteral("t1");
    return track;
}

template <typename T>
Track withSample(T Track::*member)
{
    Track track = baseTrack();
    setSample(track.*member);
    return track;
}

} // namespace

class TestDeclaredFields : public QObject
{
    Q_OBJECT

private slots:
    void everyTrackField_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Track>("track");
#define TAVRIN_TRACK_FIELD_ROW(name, type, presence, text)                                                             \
    QTest::newRow(#name) << QStringLiteral(#name) << withSample(&Track::name);
        TAVRIN_TRACK_FIELDS(TAVRIN_TRACK_FIELD_ROW)
#undef TAVRIN_TRACK_FIELD_ROW
    }
    // Written under its key, read back equal by both decoders, and hashed.
    void everyTrackField()
    {
        QFETCH(QString, key);
        QFETCH(Track, track);
        const QJsonObject json = track.toJson();
        QVERIFY2(json.contains(key), qPrintable(key));

        const auto viaQt = Track::fromJson(json);
        QVERIFY2(viaQt, qPrintable(viaQt ? QString() : viaQt.error().text()));
        QCOMPARE(*viaQt, track);

        Snapshot snapshot;
        snapshot.schemaVersion = Snapshot::currentSchemaVersion;
        snapshot.tracks = {track};
        const auto fast = Snapshot::decode(QJsonDocument(snapshot.toJson()).toJson(QJsonDocument::Compact));
        QVERIFY2(fast, qPrintable(fast ? QString() : fast.error().text()));
        QCOMPARE(fast->tracks.size(), 1);
        QVERIFY(fast->tracks.first() == track);

        if (key != u"id")
            QVERIFY(qHash(track) != qHash(baseTrack()));
    }

    void everyFilterKind_data()
    {
        QTest::addColumn<FilterCriterion>("criterion");
        QTest::addColumn<QString>("name");
#define TAVRIN_FILTER_KIND_ROW(Type, name)                                                                             \
    QTest::newRow(#name) << FilterCriterion(FilterCriterion::Type{}) << QStringLiteral(#name);
        TAVRIN_FILTER_KINDS(TAVRIN_FILTER_KIND_ROW)
#undef TAVRIN_FILTER_KIND_ROW
    }
    // Its name is its JSON member; it decodes back equal, hashes equal, and
    // its chip's symbol has an icon.
    void everyFilterKind()
    {
        QFETCH(FilterCriterion, criterion);
        QFETCH(QString, name);
        QCOMPARE(FilterCriterion::kindName(criterion.kind()), name);
        const QJsonObject json = criterion.toJson();
        QCOMPARE(json.keys(), QStringList{name});

        const auto decoded = FilterCriterion::fromJson(
            QJsonDocument::fromJson(QJsonDocument(json).toJson(QJsonDocument::Compact)).object());
        QVERIFY2(decoded, qPrintable(decoded ? QString() : decoded.error().text()));
        QVERIFY(*decoded == criterion);
        QCOMPARE(qHash(*decoded), qHash(criterion));
        QVERIFY(!criterion.id().isEmpty());
        QVERIFY2(!SymbolNames::iconName(criterion.symbolName()).isEmpty(), qPrintable(criterion.symbolName()));
    }
};

QTEST_APPLESS_MAIN(TestDeclaredFields)
#include "tst_declaredfields.moc"
