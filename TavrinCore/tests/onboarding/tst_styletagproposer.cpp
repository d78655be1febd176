/*
 * Checks the path from track genres to a short list of style tags: styleName maps one genre text
 * to a tag or to nothing, histogram counts the genre texts of a track list, and propose turns such
 * counts into a StyleTagProposal. QTest pairs a slot with the slot of the same name plus _data and
 * runs it once per row, so the tables hold most of the rules and the slots just fetch and compare.
 */
#include "model/Track.h"
#include "onboarding/HeuristicStyleTagProposer.h"

#include <QTest>

using Counts = QList<GenreCount>;
using Styles = QList<StyleTagProposal::Style>;
// addColumn and QFETCH move values through Qt's meta-type system, so these column types are
// declared here, before the tables use them.
Q_DECLARE_METATYPE(Counts)
Q_DECLARE_METATYPE(Styles)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The default location lies outside the sampler folder, so the histogram does not leave a track
// out because of its path.
Track track(const QString &id, std::optional<QString> genre, const QString &location = QStringLiteral("/Music/a.mp3"))
{
    Track t;
    t.id = id;
    t.genre = std::move(genre);
    t.location = location;
    return t;
}

// n styles with the given counts, named by unknown genres that fall back to their own name.
Counts distinctStyles(const QList<int> &counts)
{
    Counts result;
    for (qsizetype i = 0; i < counts.size(); ++i)
        result.append({QStringLiteral("Style%1").arg(QChar(char16_t(u'A' + i))), counts.at(i)});
    return result;
}

QStringList names(const StyleTagProposal &proposal)
{
    QStringList list;
    for (const auto &style : proposal.styles)
        list.append(style.name);
    return list;
}

} // namespace

class TestStyleTagProposer : public QObject
{
    Q_OBJECT

private slots:
    void styleName_data()
    {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<std::optional<QString>>("style");
        auto none = std::optional<QString>();
        auto s = [](const char *name) { return std::optional<QString>(QString::fromUtf8(name)); };
        QTest::newRow("melodic before house and techno") << "Melodic House & Techno" << s("MELODIC");
        QTest::newRow("hard techno") << "Hard Techno" << s("HARD");
        QTest::newRow("techno") << "Techno" << s("TECHNO");
        // The first part alone would give TECHNO; the more specific part after the comma replaces
        // it.
        QTest::newRow("refined by a later part") << "Techno, Hard Techno" << s("HARD");
        QTest::newRow("pop does not refine") << "House, Pop" << s("HOUSE");
        QTest::newRow("brackets ignored, also for refining") << "Techno (Peak Time / Driving)" << s("TECHNO");
        // HOUSE from the first part gives way to AFRO from the part after the slash, just as a
        // later part gives HARD above.
        QTest::newRow("main part before slash") << "House / Afro House" << s("AFRO");
        QTest::newRow("whole words only") << "Minimalism" << s("MINIMALISM");
        QTest::newRow("minimal techno") << "Minimal Techno" << s("TECH HOUSE");
        QTest::newRow("drum & bass") << "Drum & Bass" << s("DNB");
        QTest::newRow("r&b") << "R&B" << s("HIP-HOP");
        QTest::newRow("apres ski folded") << QStringLiteral(u"Après-Ski") << s("PARTY");
        QTest::newRow("misspelt reggaeton") << "Reffaeton" << s("LATIN");
        QTest::newRow("generic electronic") << "Electronic" << none;
        QTest::newRow("generic two words") << "Electronic Music" << none;
        QTest::newRow("generic other") << "Other" << none;
        QTest::newRow("generic cyrillic") << QStringLiteral(u"Электронная музыка") << none;
        QTest::newRow("punctuation only") << " - / ()" << none;
        QTest::newRow("fallback two words") << "Ambient Chill Lounge" << s("AMBIENT CHILL");
        QTest::newRow("fallback cut at 16") << "Supercalifragilistic Expialidocious" << s("SUPERCALIFRAGILI");
        // Fifteen letters and the space fill the sixteen places; the space now at the end is
        // trimmed, which leaves fifteen.
        QTest::newRow("fallback trims after cut") << "Abcdefghijklmno Zzz" << s("ABCDEFGHIJKLMNO");
        // The sixteenth character is a surrogate pair; the cut keeps it whole.
        QTest::newRow("fallback keeps surrogate pairs")
            << QString::fromUtf8("abcdefghijklmno\xF0\x9D\x94\xB8xyz") << s("ABCDEFGHIJKLMNO\xF0\x9D\x94\xB8");
        // The flag is two code points and four UTF-16 units but one visible character: K, L, the
        // flag and thirteen more letters make sixteen. Counting QChars would cut three letters
        // earlier.
        QTest::newRow("fallback counts user-perceived characters")
            << QString::fromUtf8("Kl\xF0\x9F\x87\xA9\xF0\x9F\x87\xAAngklangklangklangx")
            << s("KL\xF0\x9F\x87\xA9\xF0\x9F\x87\xAANGKLANGKLANGK");
    }

    void styleName()
    {
        QFETCH(QString, genre);
        QFETCH(std::optional<QString>, style);
        QCOMPARE(HeuristicStyleTagProposer::styleName(genre), style);
    }

    void histogram()
    {
        const QList<Track> tracks{
            track("1", "House"),      track("2", "House "),
            track("3", "House"),      track("4", "Techno"),
            track("5", std::nullopt), track("6", ""),
            track("7", " \t"),        track("8", "Techno", "/Users/dj/Music/rekordbox/Sampler/OSC_SAMPLER/kick.wav"),
            track("9", "Acid"),
        };
        // Tracks 1 and 3 make House 2, while the trailing space keeps track 2 apart as a spelling
        // of its own. Track 8 lies in the sampler folder, so Techno stays at 1, and the null,
        // empty and blank genres of 5 to 7 drop out. Higher counts come first, equal counts go by
        // name.
        const Counts expected{{"House", 2}, {"Acid", 1}, {"House ", 1}, {"Techno", 1}};
        QCOMPARE(HeuristicStyleTagProposer::histogram(tracks), expected);
        QVERIFY(HeuristicStyleTagProposer::histogram({}).isEmpty());
    }

    void propose_data()
    {
        QTest::addColumn<Counts>("histogram");
        QTest::addColumn<QStringList>("styles");
        QTest::newRow("empty") << Counts{} << QStringList{};
        QTest::newRow("only generic") << Counts{{"Electronic", 9}, {"Other", 3}} << QStringList{};
        QTest::newRow("ten equal: eight by name")
            << distinctStyles({5, 5, 5, 5, 5, 5, 5, 5, 5, 5})
            << QStringList{"STYLEA", "STYLEB", "STYLEC", "STYLED", "STYLEE", "STYLEF", "STYLEG", "STYLEH"};
        // 100 classified tracks: the sixth holds 1 %, under the 2 % share.
        QTest::newRow("sixth under the share") << distinctStyles({40, 20, 20, 10, 5, 1, 1, 1, 1, 1})
                                               << QStringList{"STYLEA", "STYLEB", "STYLEC", "STYLED", "STYLEE"};
        // The counts add up to 100, so StyleF with 2 sits exactly on the 2 % limit and stays,
        // while the three styles with 1 go.
        QTest::newRow("sixth at the share") << distinctStyles({40, 20, 20, 10, 5, 2, 1, 1, 1})
                                            << QStringList{"STYLEA", "STYLEB", "STYLEC", "STYLED", "STYLEE", "STYLEF"};
        // Generic genres stay out of the total: 2 of 100 classified tracks.
        QTest::newRow("generic not counted")
            << Counts{{"StyleA", 40}, {"StyleB", 20}, {"StyleC", 20},     {"StyleD", 10},
                      {"StyleE", 8},  {"StyleF", 2},  {"Electronic", 500}}
            << QStringList{"STYLEA", "STYLEB", "STYLEC", "STYLED", "STYLEE", "STYLEF"};
        QTest::newRow("non-positive counts ignored")
            << Counts{{"Techno", 0}, {"House", -3}, {"Disco", 1}} << QStringList{"DISCO"};
    }

    void propose()
    {
        QFETCH(Counts, histogram);
        QFETCH(QStringList, styles);
        QCOMPARE(names(HeuristicStyleTagProposer().propose(histogram)), styles);
    }

    void proposeMergesSpellingsAndStyles()
    {
        const Counts histogram{{"Tech House", 30}, {"tech-house", 5}, {"Deep Tech", 5}, {"Techno", 4}, {"Other", 50}};
        const StyleTagProposal proposal = HeuristicStyleTagProposer().propose(histogram);
        // 30 + 5 + 5 make 40 for TECH HOUSE. The biggest spelling leads the group, and Deep Tech
        // precedes tech-house at 5 each because the upper-case D sorts first.
        const Styles expected{{"TECH HOUSE", 40, {"Tech House", "Deep Tech", "tech-house"}}, {"TECHNO", 4, {"Techno"}}};
        QCOMPARE(proposal.styles, expected);
        // Four genres are mapped; the generic Other is not, so its 50 tracks appear in no style.
        QCOMPARE(proposal.genreToStyle.size(), 4);
        QCOMPARE(proposal.style("tech-house"), std::optional<QString>("TECH HOUSE"));
        // This spelling is not in the histogram; the lookup finds it because case does not count.
        QCOMPARE(proposal.style("TECH-HOUSE"), std::optional<QString>("TECH HOUSE"));
        QCOMPARE(proposal.style("Other"), std::nullopt);
        QCOMPARE(proposal.style("--"), std::nullopt);
        QCOMPARE(StyleTagProposal::empty(), StyleTagProposal());
        // A group is led by its biggest spelling: the lowered spelling decides nothing here.
        QCOMPARE(HeuristicStyleTagProposer().propose({{"Techno", 1}, {"TECHNO ", 3}}).styles.first().genres,
                 QList<QString>({"TECHNO ", "Techno"}));
    }

    void proposalHashIgnoresMapOrder()
    {
        // Both hold the same 40 pairs, inserted in opposite order. Equal proposals need equal
        // hashes, or a QHash or QSet keyed by them could miss an entry it holds.
        StyleTagProposal a;
        StyleTagProposal b;
        for (int i = 0; i < 40; ++i)
            a.genreToStyle.insert(QString::number(i), QStringLiteral("X"));
        for (int i = 39; i >= 0; --i)
            b.genreToStyle.insert(QString::number(i), QStringLiteral("X"));
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
    }
};

// Runs the slots without creating an application object. The class with Q_OBJECT is defined in
// this .cpp, so moc's output has to be included after it.
QTEST_APPLESS_MAIN(TestStyleTagProposer)
#include "tst_styletagproposer.moc"
