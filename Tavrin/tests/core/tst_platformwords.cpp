// No text the user reads names a platform thing this computer does not have:
// the copy tables as the views show them, the platform terms themselves, and
// every view text that names one, which must pass through the platform terms.
#include "BridgeErrorText.h"
#include "DeckTutorialCopy.h"
#include "EmptyDeck.h"
#include "PairingCopy.h"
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
    // The pattern is case-sensitive and is compiled once, on the first call. The \b marks keep
    // "Mac" from matching inside a longer word such as "MacBook", while "Mac's" still counts. The
    // last alternative is the Command key sign, so an untranslated shortcut is found too.
    static const QRegularExpression words(
        QStringLiteral("\\bMac\\b|\\bmacOS\\b|Finder|System Settings|Privacy & Security|Files & Folders|\u2318"));
    const auto match = words.match(text);
    // Callers only ask whether the result is empty.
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
            // In other escapes the backslash goes and the character after it stays, so \" yields a
            // plain quote. A backslash that ends the literal has nothing to escape and is kept by
            // the last branch.
            out += literal.at(++i);
        } else {
            out += literal.at(i);
        }
    }
    return out;
}

// The C++ string literals of `source` that a reader sees as one text: comments
// dropped, adjacent literals ("a" "b") joined.
QStringList cppTexts(const QString &source)
{
    QStringList texts;
    QString current;
    // Kept apart from `current`, because an empty literal also starts a text and leaves `current`
    // empty.
    bool open = false; // a text may still continue with the next literal
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        // The skip stops on the newline and leaves `open` alone, so two literals with a line
        // comment between them still join. With no newline left, indexOf gives -1 and the loop
        // ends; the text collected so far is added after it.
        if (c == u'/' && i + 1 < source.size() && source.at(i + 1) == u'/') {
            i = source.indexOf(u'\n', i);
            if (i < 0)
                break;
            continue;
        }
        if (c == u'\'' && i + 2 < source.size()) { // a character literal such as '"'
            // The search for the closing quote starts past the character itself: two places on for
            // 'x', three for an escaped one. In '\'' a start at two would take the escaped quote
            // for the closing one, and the real closing quote would then open a new literal.
            i = source.indexOf(u'\'', i + (source.at(i + 1) == u'\\' ? 3 : 2));
            if (i < 0)
                break;
            continue;
        }
        if (c == u'"') {
            qsizetype end = i + 1;
            // An escape is stepped over as a pair, so \" does not end the literal.
            while (end < source.size() && source.at(end) != u'"')
                end += source.at(end) == u'\\' ? 2 : 1;
            // Appended rather than stored at once, so that a phrase split as "System " "Settings"
            // is tested whole. Neither half holds a platform word by itself.
            current += unescaped(source.mid(i + 1, end - i - 1));
            open = true;
            i = end;
            continue;
        }
        // Spaces and line breaks do not end a text; whatever else gets here does, such as a comma,
        // a bracket or the # of the next directive.
        if (open && !c.isSpace()) {
            texts << current;
            current.clear();
            open = false;
        }
    }
    // A source can end while a text is still open, with no later character to close it.
    if (open)
        texts << current;
    return texts;
}

// Every text of the companion's copy, shown as written.
QStringList companionTexts()
{
    using namespace PairingCopy;
    const QString device = QStringLiteral("iPhone");
    QStringList texts{connectTitle(),    privacyPolicy(),  helpAndSupport(),  exploreDemo(),       exitDemo(),
                      demoNotice(),      searchingTitle(), searchingHint(),   stillLookingTitle(), nearbyHeader(),
                      tapToPair(),       notShowingUp(),   checkOnMacHint(),  openSettings(),      scanQRCode(),
                      connectManually(), howDoesItWork(),  howItWorksTitle(), pairPrompt(device)};
    texts << steps();
    for (const HelpItem &item : helpItems(device))
        texts << item.text;
    // The states are written out by hand here and in the loops below, so a new enum value is
    // covered only once it is added to its list.
    for (auto state :
         {PairingDiscoveryState::found, PairingDiscoveryState::searching, PairingDiscoveryState::notFound,
          PairingDiscoveryState::cellular, PairingDiscoveryState::offline, PairingDiscoveryState::localNetworkDenied}) {
        // A state for which problem() returns nothing adds no text.
        if (const auto p = problem(state))
            texts << p->title << p->text;
    }
    for (const Topic &topic : topics(device))
        texts << topic.title << topic.text;

    texts << RemoteAccessCopy::sectionTitle() << RemoteAccessCopy::explanation()
          << RemoteAccessCopy::turnOnExplanation() << RemoteAccessCopy::changeOnMac();
    // The empty optional is a case of its own beside the three states, since badge() and detail()
    // accept it.
    for (std::optional<RemoteAccessState> state :
         {std::optional<RemoteAccessState>(), std::optional(RemoteAccessState::on),
          std::optional(RemoteAccessState::starting), std::optional(RemoteAccessState::off)})
        texts << RemoteAccessCopy::badge(state) << RemoteAccessCopy::detail(state, device);

    namespace D = DeckTutorialCopy;
    texts << D::title() << D::skip() << D::back() << D::next() << D::startTagging() << D::sortOutNeedsNewerMac()
          << D::backupFirst() << D::placeholderTitle() << D::placeholderArtist() << D::applyButton(2);
    // Titles and labels depend on the step alone, bodies and counters on the platform too: five
    // steps on three platforms make fifteen calls of stepBody() and fifteen of counterLabel().
    for (auto step : {DeckTutorialStep::keep, DeckTutorialStep::sortOut, DeckTutorialStep::later,
                      DeckTutorialStep::edits, DeckTutorialStep::apply}) {
        texts << D::stepTitle(step) << D::stepLabel(step);
        for (auto platform : {DeckTutorialPlatform::mac, DeckTutorialPlatform::phone, DeckTutorialPlatform::pad})
            texts << D::stepBody(step, platform) << D::counterLabel(2, platform);
    }
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test and feeds copyAsShown() and terms() from the _data slot
// of the same name, once per row. These two check chosen texts; viewTexts() and copyTables() scan
// whole directories, so a new view or copy table is picked up without a new row.
class TestPlatformWords : public QObject
{
    Q_OBJECT
private slots:
    void copyAsShown_data()
    {
        // The column name must equal the variable that QFETCH reads in copyAsShown(). A row wraps
        // its text in localized() where the copy itself still names the platform; the other rows
        // must come out right without it.
        QTest::addColumn<QString>("text");
        QTest::newRow("apply notes") << PlatformTerms::localized(ReviewCopy::backupFootnote);
        QTest::newRow("empty deck, one file unreadable") << EmptyDeck::message(1, false, 0);
        QTest::newRow("empty deck, files unreadable") << EmptyDeck::message(3, false, 0);
        QTest::newRow("library not readable") << WelcomeCopy::loadFailureText(QStringLiteral("Permission denied"));
        QTest::newRow("remote status on")
            << RemoteStatusRules::explanation(RemoteIndicator{RemoteIndicator::Kind::on, {}});
        QTest::newRow("remote access explanation") << PlatformTerms::localized(RemoteAccessCopy::explanation());
        QTest::newRow("rekordbox running") << bridgeErrorText(QStringLiteral("rekordbox_running"));
        QTest::newRow("term: file manager") << PlatformTerms::fileManager();
        QTest::newRow("term: system settings") << PlatformTerms::systemSettings();
        QTest::newRow("term: operating system") << PlatformTerms::operatingSystem();
        QTest::newRow("term: data folder") << PlatformTerms::dataFolderPath();
        QTest::newRow("term: diagnostics header") << PlatformTerms::diagnosticsHeader();
        QTest::newRow("term: system row") << PlatformTerms::operatingSystemRowKey();
        QTest::newRow("term: computer applying") << PlatformTerms::computerApplyingRowKey();
        QTest::newRow("term: from the computer") << PlatformTerms::fromTheComputer();
        QTest::newRow("term: no application") << PlatformTerms::noApplicationFound();
        // The Command sign stands last among four modifiers, so the row passes only if shortcut()
        // replaces it there as well.
        QTest::newRow("term: shortcut") << PlatformTerms::shortcut(QStringLiteral("\u2325\u2303\u21E7\u2318K"));
        // The companion's texts reach the views as written, so they name the
        // computer in words every platform shares.
        for (const QString &text : companionTexts())
            QTest::newRow(qPrintable(QStringLiteral("companion: ") + text.left(40))) << text;
    }
    void copyAsShown()
    {
        QFETCH(QString, text);
        QVERIFY2(platformWord(text).isEmpty(), qPrintable(text));
    }

    void terms_data()
    {
        // The expected texts are the wording for a computer that is not a Mac, so the rows hold
        // only where PlatformTerms replaces the Mac terms.
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("expected");
        // Order changes as well as wording: Shift comes before Command in the input, but Ctrl
        // comes first in the output.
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
        // Here "Your" is capitalized in the middle of the text, which marks a title, so "Computer"
        // takes a capital too. In the two rows above, "Your" is capitalized only because it opens
        // a sentence or the text, and "computer" stays small.
        QTest::newRow("inside a title") << PlatformTerms::localized(QStringLiteral("Your Library Stays on Your Mac"))
                                        << "Your Library Stays on Your Computer";
        QTest::newRow("this Mac") << PlatformTerms::localized(QStringLiteral("Learning happens only on this Mac."))
                                  << "Learning happens only on this computer.";
        QTest::newRow("shortcut in a sentence")
            << PlatformTerms::localized(QStringLiteral("Quit it (\u2318Q).")) << "Quit it (Ctrl+Q).";
        // The whole advice is replaced, not term by term: swapping single names would leave
        // directions to a settings pane that does not exist here.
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
        // QCOMPARE has already returned on a mismatch, so this catches a platform word written
        // into the expected text itself.
        QVERIFY(platformWord(output).isEmpty());
    }

    // Every view text naming a platform thing is passed through the platform
    // terms, and comes out clean.
    void viewTexts()
    {
        // Matches one literal on one line, with its body in capture 1. Escaped characters are
        // taken as pairs, so \" does not end it.
        static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
        // Anchored at the end, so the call must stand directly before the literal with nothing but
        // white space between. A literal placed after a condition inside the call, as in
        // localized(a ? "x" : "y"), does not match and fails the test if it names a platform
        // thing.
        static const QRegularExpression throughTerms(QStringLiteral("PlatformTerms\\.(localized|shortcut)\\(\\s*$"));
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
                    // On the first line lastIndexOf gives -1, and adding 1 makes that the start of
                    // the source.
                    const qsizetype lineStart = source.lastIndexOf(u'\n', match.capturedStart()) + 1;
                    if (source.mid(lineStart, match.capturedStart() - lineStart).trimmed().startsWith(u"//"))
                        continue;
                    // Eighty characters hold "PlatformTerms.localized(", which is 24 long, and 56
                    // of line break and indentation, without searching the whole source before
                    // each literal.
                    const QString before = source.left(match.capturedStart()).right(80);
                    const QString where = path + QStringLiteral(": ") + text;
                    const auto call = throughTerms.match(before);
                    QVERIFY2(call.hasMatch(), qPrintable(where));
                    // The text goes through the same function the view calls, so a term that only
                    // the other one maps still fails.
                    const QString shown = call.captured(1) == u"shortcut" ? PlatformTerms::shortcut(text)
                                                                          : PlatformTerms::localized(text);
                    QVERIFY2(platformWord(shown).isEmpty(), qPrintable(where + QStringLiteral(" -> ") + shown));
                }
            }
        }
        // If the views were not built into the test's resources, the loops would find nothing and
        // check nothing; this makes that a failure.
        QVERIFY(files > 50);
    }

    // Every copy table's text, as the views get it: a text naming a platform
    // thing is one the platform terms map, and comes out clean.
    void copyTables()
    {
        // Chosen by file name ending: ReviewCopy.h and BridgeErrorText.h are read, PlatformTerms.h
        // is not. A copy table under another ending is not scanned.
        static const QRegularExpression table(QStringLiteral("(Copy|Texts?)\\.(cpp|h)$"));
        int files = 0;
        for (const QString &root :
             {QStringLiteral("Tavrin"), QStringLiteral("TavrinUI"), QStringLiteral("TavrinCore")}) {
            // Read from the source tree at run time, so that tree must be present where the test
            // runs. TAVRIN_SOURCE_DIR has to be a string literal for the joining with "/" to
            // compile.
            QDirIterator it(QStringLiteral(TAVRIN_SOURCE_DIR "/") + root,
                            {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (!table.match(path).hasMatch() || path.contains(QStringLiteral("/tests/")))
                    continue;
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                ++files;
                for (const QString &text : cppTexts(QString::fromUtf8(file.readAll()))) {
                    if (platformWord(text).isEmpty())
                        continue;
                    // This shows only that localized() can map the text. Whether a view really
                    // makes the call is checked in viewTexts(), and only for literals in the QML.
                    const QString shown = PlatformTerms::localized(text);
                    QVERIFY2(platformWord(shown).isEmpty(),
                             qPrintable(path + QStringLiteral(": ") + text + QStringLiteral(" -> ") + shown));
                }
            }
        }
        // As in viewTexts(), a wrong directory must not pass as an empty scan.
        QVERIFY(files > 20);
    }
};

// The tests need no window, so a core application is enough and no display is required.
QTEST_GUILESS_MAIN(TestPlatformWords)
#include "tst_platformwords.moc"
