/*
 * Checks that FeedbackDiagnostics strips secrets, addresses, ids and folder names from free text,
 * and that it keeps the text within a size limit measured on its encoded form. Qt Test fills a
 * table through a slot ending in _data, then runs the slot of the same name once for each row. The
 * two size tests belong together, since the cut made by capped is counted in the units of
 * encodedLength.
 */
#include "FeedbackDiagnostics.h"

#include <QDir>
#include <QTest>

class TestScrubber : public QObject
{
    Q_OBJECT

private slots:
    void scrub_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");

        // Secrets written as key and value.
        QTest::newRow("equals") << "password=hunter2 ok"
                                << "password=[removed] ok";
        QTest::newRow("quoted json") << R"({"token": "abc123"})"
                                     << R"({"token": "[removed]"})";
        QTest::newRow("spaces and semicolon") << "api_key = xyz; next"
                                              << "api_key = [removed]; next";
        QTest::newRow("case-insensitive key") << "Passwort:geheim"
                                              << "Passwort:[removed]";
        QTest::newRow("header name") << "x-tavrin-auth: 42"
                                     << "x-tavrin-auth: [removed]";
        // A key must not match inside a longer word, or harmless settings such as this one would
        // lose their value.
        QTest::newRow("no word boundary") << "spin=3"
                                          << "spin=3";
        QTest::newRow("already removed") << "token=[removed]"
                                         << "token=[removed]";
        // The value here has two words. Taking just the first, Bearer, as the secret would leave
        // the real token in the text.
        QTest::newRow("authorization with a short bearer token") << "Authorization: Bearer abc next"
                                                                 << "Authorization: Bearer [removed] next";
        QTest::newRow("quoted authorization") << "\"authorization\":\"bearer x1\""
                                              << "\"authorization\":\"Bearer [removed]\"";
        // Bearer tokens, e-mail addresses, UUIDs, long tokens.
        QTest::newRow("bearer lower case") << "sent bearer abcdef"
                                           << "sent Bearer [removed]";
        QTest::newRow("email any case") << "mail Me.DJ@Example.COM now"
                                        << "mail [email] now";
        QTest::newRow("uuid lower case") << "id 123e4567-e89b-12d3-a456-426614174000 x"
                                         << "id [ID] x";
        // 16 letters and 5 digits make 21 characters, one more than the 20 mixed ones that stay
        // below.
        QTest::newRow("long mixed token") << "key AbCdEfGhIjKlMnOp12345 "
                                          << "key [removed] ";
        // Length alone is not enough: a long run of pure letters, or of pure digits in the next
        // row, is left as it is.
        QTest::newRow("25 letters stay") << "abcdefghijklmnopqrstuvwxy"
                                         << "abcdefghijklmnopqrstuvwxy";
        QTest::newRow("25 digits stay") << "1234567890123456789012345"
                                        << "1234567890123456789012345";
        QTest::newRow("20 mixed stay") << "abcdefghij1234567890"
                                       << "abcdefghij1234567890";

        // Paths of this platform.
        QTest::newRow("home music file") << "/home/me/Music/Sets/Intro.MP3,"
                                         << "~/Music/…/[file].mp3,";
        QTest::newRow("tilde desktop") << "~/Desktop/notes.txt"
                                       << "~/Desktop/[file].txt";
        // Folder names outside the kept ones, such as Music, Desktop and Library, collapse into a
        // single ellipsis however many there are.
        QTest::newRow("home folder") << "/home/me/Projects/tool"
                                     << "~/…";
        QTest::newRow("tilde library") << "~/Library"
                                       << "~/Library";
        // The first folder below the mount point gives one ellipsis and the folders after it share
        // a second: me, then USB/Music.
        QTest::newRow("removable media") << "/media/me/USB/Music/a.flac"
                                         << "/media/…/…/[file].flac";
        QTest::newRow("run media") << "/run/media/me/USB/a.flac"
                                   << "/run/media/…/…/[file].flac";
        QTest::newRow("mnt") << "/mnt/USB/Music/a.flac"
                             << "/mnt/…/…/[file].flac";
        // Temporary paths lose even their root name, and a last part without an extension, as in
        // the next row, becomes an ellipsis and not [file].
        QTest::newRow("tmp") << "/tmp/ab/T/run.log"
                             << "/…/[file].log";
        QTest::newRow("runtime dir") << "/run/user/1000/cd/T/x"
                                     << "/…/…";
        // File names may contain spaces, so the end of an unquoted path cannot be told from the
        // words after it; these go too.
        QTest::newRow("words after the file") << "open /home/me/Music/Gig 1/Track.aiff in 2 s"
                                              << "open ~/Music/…/[file].aiff";
        QTest::newRow("stops at quote") << "\"/home/me/a.wav\" ok"
                                        << "\"~/[file].wav\" ok";
        QTest::newRow("upper-case home is no path") << "/HOME/me/a.txt"
                                                    << "/HOME/me/a.txt";
        // Paths of the original platform stay covered.
        QTest::newRow("users") << "/Users/me/Music/Sets/Intro.MP3,"
                               << "~/Music/…/[file].mp3,";
        QTest::newRow("volumes") << "/Volumes/USB/Music/a.flac"
                                 << "/Volumes/…/…/[file].flac";
        QTest::newRow("private") << "/private/var/folders/ab/T/run.log"
                                 << "/…/[file].log";
        QTest::newRow("var folders") << "/var/folders/ab/cd/T/x"
                                     << "/…/…";
        QTest::newRow("lower-case users is no path") << "/users/me/a.txt"
                                                     << "/users/me/a.txt";
    }

    // The second pass guards the replacements themselves: markers such as [ID] or ~/… must not
    // match a rule again.
    void scrub()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const QString once = FeedbackDiagnostics::scrub(input);
        QCOMPARE(once, expected);
        QCOMPARE(FeedbackDiagnostics::scrub(once), once); // scrubbing twice changes nothing
    }

    // A library may live under any root; its paths lose every folder name.
    void libraryElsewhere_data()
    {
        QTest::addColumn<QStringList>("libraryPaths");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        const QStringList srv{"/srv/music/alice/Sets/Intro.mp3", "/data/alice/rekordbox/master.db"};
        QTest::newRow("track file") << srv << "read /srv/music/alice/Sets/Intro.mp3 in 2 s"
                                    << "read /…/[file].mp3";
        QTest::newRow("database") << srv << "db=/data/alice/rekordbox/master.db"
                                  << "db=/…/[file].db";
        // This folder is a parent of the listed track's folder, so the root must reach at least
        // that high.
        QTest::newRow("folder") << srv << "scan /srv/music/alice"
                                << "scan /…/…";
        QTest::newRow("home library needs no root")
            << QStringList{"/home/alice/Music/a.mp3"} << "/home/alice/Music/a.mp3"
            << "~/Music/[file].mp3";
        QTest::newRow("other roots stay") << srv << "ran /usr/bin/ssh-keygen"
                                          << "ran /usr/bin/ssh-keygen";
    }
    void libraryElsewhere()
    {
        QFETCH(QStringList, libraryPaths);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const QStringList roots = FeedbackDiagnostics::libraryRoots(libraryPaths);
        QCOMPARE(FeedbackDiagnostics::scrub(input, roots), expected);
    }

    void realHomeFolder()
    {
        // Tests run with a home under /tmp: the home rule must win over /tmp's.
        const QString home = QDir::homePath();
        // Were the /tmp rule applied first, the result would begin with /… and lose both ~ and
        // Music.
        QCOMPARE(FeedbackDiagnostics::scrub(home + "/Music/a.mp3"), QStringLiteral("~/Music/[file].mp3"));
        QCOMPARE(FeedbackDiagnostics::scrub(home + "/x/y/set.m3u8 "), QStringLiteral("~/…/[file].m3u8 "));
    }

    void encodedLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("length");
        // The length is that of a JSON string in UTF-8, with its two quotes: empty text gives 2.
        QTest::newRow("empty") << QString() << qint64(2);
        QTest::newRow("line feed") << "\n" << qint64(4);
        QTest::newRow("tab") << "\t" << qint64(4);
        QTest::newRow("quote") << "\"" << qint64(4);
        QTest::newRow("backslash") << "\\" << qint64(4);
        QTest::newRow("slash") << "/" << qint64(3);
        QTest::newRow("U+0001") << QString(QChar(1)) << qint64(8);
        QTest::newRow("e acute") << QString(QChar(0xE9)) << qint64(4);
        // Two code points of four UTF-8 bytes each, plus the quotes: 4 + 4 + 2 = 10.
        QTest::newRow("emoji with skin tone") << QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD") << qint64(10);
    }

    void encodedLength()
    {
        QFETCH(QString, text);
        QFETCH(qint64, length);
        QCOMPARE(FeedbackDiagnostics::encodedLength(text), length);
    }

    void capped()
    {
        const QString fits(65534, u'a'); // 65,536 with the quotes
        QCOMPARE(FeedbackDiagnostics::capped(fits), fits);

        const QString over(65535, u'a');
        const QString cut = FeedbackDiagnostics::capped(over);
        QVERIFY(cut.startsWith("[truncated]\n"));
        // The 12-character notice costs 13 bytes, because its line feed is escaped to two. That
        // leaves 65,536 - 2 - 13 = 65,521 for the text.
        QCOMPARE(cut.size() - 12, 65521);
        QVERIFY(FeedbackDiagnostics::encodedLength(cut) <= 65536);

        // Each é takes two bytes, so 65,521 bytes hold 32,760 of them with one byte left over. The
        // kept part is the end of the text, not its start.
        const QString accents(40000, QChar(0xE9));
        QCOMPARE(FeedbackDiagnostics::capped(accents), QStringLiteral("[truncated]\n") + accents.right(32760));

        // An emoji at the cut is taken or dropped whole.
        const QString thumbs = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
        // 8 bytes of emoji and 65,513 letters fill the 65,521 exactly, so just the leading b run
        // goes.
        const QString mixed = QString(65521 - 8, u'a') + thumbs;
        QCOMPARE(FeedbackDiagnostics::capped(QString(20, u'b') + mixed), QStringLiteral("[truncated]\n") + mixed);
        // These letters leave 4 of the 65,521 bytes. The skin tone alone would fit there, but it
        // belongs to the emoji before it, so both go.
        const QString as(65517, u'a');
        QCOMPARE(FeedbackDiagnostics::capped(QString(10, u'b') + thumbs + as), QStringLiteral("[truncated]\n") + as);
    }
};

QTEST_GUILESS_MAIN(TestScrubber)
#include "tst_scrubber.moc"
