// No text the user reads names a platform thing this computer does not have:
// the copy tables as the views show them, the platform terms themselves, and
// every view text that names one, which must pass through the platform terms.
#include "BridgeErrorText.h"
#include "EmptyDeck.h"
#include "PlatformTerms.h"
#include "RemoteAccessCopy.h"
#include "RemoteStatus.h"
#include "ReviewCopy.h"
#include "WelcomeCopy.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The first platform word in `text`, or empty.
QString platformWord(const QString &text)
{
    static const QRegularExpression words(
        QStringLiteral("\\bMac\\b|\\bmacOS\\b|Finder|System Settings|Privacy & Security|Files & Folders|\u2318"));
    const auto match = words.match(text);
    return match.hasMatch() ? match.captured() : QString();
}

// A QML string literal's text, its \uXXXX escapes decoded.
QString unescaped(const QString &literal)
{
    QString out;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal.at(i) == u'\\' && i + 5 < literal.size() && literal.at(i + 1) == u'u') {
            out += QChar(literal.mid(i + 2, 4).toUShort(nullptr, 16));
            i += 5;
        } else if (literal.at(i) == u'\\' && i + 1 < literal.size()) {
            out += literal.at(++i);
        } else {
            out += literal.at(i);
        }
    }
    return out;
}

} // namespace

class TestPlatformWords : public QObject
{
    Q_OBJECT
private slots:
    void copyAsShown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("apply notes") << PlatformTerms::localized(ReviewCopy::backupFootnote);
        QTest::newRow("empty deck, one file unreadable") << EmptyDeck::message(1, false, 0);
        QTest::newRow("empty deck, files unreadable") << EmptyDeck::message(3, false, 0);
        QTest::newRow("library not readable") << WelcomeCopy::loadFailureText(QStringLiteral("Permission denied"));
        QTest::newRow("remote status on")
            << RemoteStatusRules::explanation(RemoteIndicator{RemoteIndicator::Kind::on, {}});
        QTest::newRow("remote access explanation") << PlatformTerms::localized(RemoteAccessCopy::explanation());
        QTest::newRow("rekordbox running") << bridgeErrorText(QStringLiteral("rekordbox_running"));
    }
    void copyAsShown()
    {
        QFETCH(QString, text);
        QVERIFY2(platformWord(text).isEmpty(), qPrintable(text));
    }

    void terms_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("expected");
        QTest::newRow("shortcut") << PlatformTerms::shortcut(QStringLiteral("\u21E7\u2318L")) << "Ctrl+Shift+L";
        QTest::newRow("file manager") << PlatformTerms::localized(QStringLiteral("Restore them in Finder."))
                                      << "Restore them in the file manager.";
        QTest::newRow("settings") << PlatformTerms::localized(QStringLiteral("Open System Settings."))
                                  << "Open system settings.";
        QTest::newRow("opens a sentence")
            << PlatformTerms::localized(QStringLiteral("Tavrin must be open. Your Mac has to be awake."))
            << "Tavrin must be open. Your computer has to be awake.";
        QTest::newRow("opens the text") << PlatformTerms::localized(QStringLiteral("Your Mac does the work"))
                                        << "Your computer does the work";
        QTest::newRow("inside a title") << PlatformTerms::localized(QStringLiteral("Your Library Stays on Your Mac"))
                                        << "Your Library Stays on Your Computer";
        QTest::newRow("this Mac") << PlatformTerms::localized(QStringLiteral("Learning happens only on this Mac."))
                                  << "Learning happens only on this computer.";
        QTest::newRow("shortcut in a sentence") << PlatformTerms::localized(QStringLiteral("Quit it (\u2318Q)."))
                                                << "Quit it (Ctrl+Q).";
        QTest::newRow("privacy pane")
            << PlatformTerms::localized(QStringLiteral("Connect the drive, or allow Tavrin to access it in System "
                                                       "Settings, Privacy & Security, Files & Folders."))
            << "Connect the drive, or check that your user may read it (the file's permissions) and that the drive "
               "is mounted.";
    }
    void terms()
    {
        QFETCH(QString, output);
        QFETCH(QString, expected);
        QCOMPARE(output, expected);
        QVERIFY(platformWord(output).isEmpty());
    }

    // Every view text naming a platform thing is passed through the platform
    // terms, and comes out clean.
    void viewTexts()
    {
        static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
        static const QRegularExpression throughTerms(QStringLiteral("platformTerms\\.(localized|shortcut)\\(\\s*$"));
        int files = 0;
        for (const QString &root : {QStringLiteral(":/Tavrin"), QStringLiteral(":/TavrinUI")}) {
            QDirIterator it(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                ++files;
                const QString source = QString::fromUtf8(file.readAll());
                auto matches = literal.globalMatch(source);
                while (matches.hasNext()) {
                    const auto match = matches.next();
                    const QString text = unescaped(match.captured(1));
                    if (platformWord(text).isEmpty())
                        continue;
                    const qsizetype lineStart = source.lastIndexOf(u'\n', match.capturedStart()) + 1;
                    if (source.mid(lineStart, match.capturedStart() - lineStart).trimmed().startsWith(u"//"))
                        continue;
                    const QString before = source.left(match.capturedStart()).right(80);
                    const QString where = path + QStringLiteral(": ") + text;
                    const auto call = throughTerms.match(before);
                    QVERIFY2(call.hasMatch(), qPrintable(where));
                    const QString shown = call.captured(1) == u"shortcut" ? PlatformTerms::shortcut(text)
                                                                         : PlatformTerms::localized(text);
                    QVERIFY2(platformWord(shown).isEmpty(), qPrintable(where + QStringLiteral(" -> ") + shown));
                }
            }
        }
        QVERIFY(files > 50);
    }
};

QTEST_GUILESS_MAIN(TestPlatformWords)
#include "tst_platformwords.moc"
