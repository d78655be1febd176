// The deck view's pure rules: the key decision, stamp opacities, exit plans,
// the apply lock and the empty deck's texts.
#include "ApplyLock.h"
#include "CardMotion.h"
#include "DeckKeys.h"
#include "EmptyDeck.h"
#include "TrackCoverProvider.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QThread>
#include <QUrl>
#include <QTest>
#include <memory>

using K = DeckKeys::Action::Kind;
// The test tables hold their cells by meta-type, so the action kind, the modifiers and the
// optional string are declared here. The macro belongs at global scope, ahead of the first
// addColumn or QFETCH that uses one of these types.
Q_DECLARE_METATYPE(DeckKeys::Action::Kind)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestDeckRules : public QObject
{
    Q_OBJECT

    enum Mode { deck, emptyDeck, help, tutorial, textField, companion, applying };

private slots:
    void keys_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<K>("expected");
        // A default-made flags value is empty, the same as Qt::NoModifier.
        const Qt::KeyboardModifiers none;
        const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
        // Feeds one row in the order of the columns above. The parameters take the column types on
        // the way in: a Qt::Key enumerator becomes an int and the literal a QString, because a
        // cell whose type differs from its column fails at run time.
        auto row = [&](const char *name, int mode, int key, const char *text, Qt::KeyboardModifiers mods, K kind) {
            QTest::newRow(name) << mode << key << QString::fromUtf8(text) << mods << kind;
        };
        row("right keeps", deck, Qt::Key_Right, "", none, K::keep);
        row("return keeps", deck, Qt::Key_Return, "\r", none, K::keep);
        // The arrow has a kind of its own, apart from the sortOut of X. In the controller's tests
        // it takes the reason pending on the card it reaches, or unwanted when there is none.
        row("left sorts out", deck, Qt::Key_Left, "", none, K::sortOutTop);
        row("up later", deck, Qt::Key_Up, "", none, K::later);
        row("space plays", deck, Qt::Key_Space, " ", none, K::togglePlayback);
        // Many keyboard layouts need Shift to type this character, so Shift must not block a key
        // the way Ctrl, Alt and Meta do further down.
        row("? opens help", deck, Qt::Key_Question, "?", shift, K::openHelp);
        row("u undoes", deck, Qt::Key_U, "u", none, K::undo);
        row("shift-U undoes", deck, Qt::Key_U, "U", shift, K::undo);
        row(". seeks", deck, Qt::Key_Period, ".", none, K::seekForward);
        row(", seeks back", deck, Qt::Key_Comma, ",", none, K::seekBack);
        row("e genre", deck, Qt::Key_E, "e", none, K::editGenre);
        row("shift-X sorts out", deck, Qt::Key_X, "X", shift, K::sortOut);
        // "O" and "o" share one key code, so the code alone cannot decide: the shifted letter
        // looks up and the plain one sets a colour. For U, Shift makes no difference.
        row("shift-O looks up", deck, Qt::Key_O, "O", shift, K::lookUp);
        row("o is orange", deck, Qt::Key_O, "o", none, K::color);
        // Ratings run from 0 to 5 and 6 is the first digit outside. Since 0 is a real command, a
        // caller has to look at the kind and not take a rating of zero for "no rating key".
        row("0 clears rating", deck, Qt::Key_0, "0", none, K::rating);
        row("5 rates", deck, Qt::Key_5, "5", none, K::rating);
        row("6 ignored", deck, Qt::Key_6, "6", none, K::ignored);
        row("q ignored", deck, Qt::Key_Q, "q", none, K::ignored);
        // Right, U and X act on their own or with Shift, but a Ctrl, Alt or Meta chord is left
        // alone.
        row("ctrl-right ignored", deck, Qt::Key_Right, "", Qt::ControlModifier, K::ignored);
        row("alt-u ignored", deck, Qt::Key_U, "u", Qt::AltModifier, K::ignored);
        row("meta-x ignored", deck, Qt::Key_X, "x", Qt::MetaModifier, K::ignored);
        // Without a front card, the keys that need a track are ignored: genre, sorting out by
        // letter, look-up, rating and colour.
        row("empty: e", emptyDeck, Qt::Key_E, "e", none, K::ignored);
        row("empty: x", emptyDeck, Qt::Key_X, "x", none, K::ignored);
        row("empty: shift-O", emptyDeck, Qt::Key_O, "O", shift, K::ignored);
        row("empty: digit", emptyDeck, Qt::Key_3, "3", none, K::ignored);
        row("empty: colour", emptyDeck, Qt::Key_P, "p", none, K::ignored);
        // The arrow still decides keep on an empty deck, so whoever carries out the action has to
        // cope with there being no card. Playback, undo and seeking keep their kinds too.
        row("empty: right handled", emptyDeck, Qt::Key_Right, "", none, K::keep);
        row("empty: space handled", emptyDeck, Qt::Key_Space, " ", none, K::togglePlayback);
        row("empty: u undoes", emptyDeck, Qt::Key_U, "u", none, K::undo);
        row("empty: . seeks", emptyDeck, Qt::Key_Period, ".", none, K::seekForward);
        // The same key press that opens the help closes it, so the answer depends on the context
        // and not just on the key.
        row("help: ? closes", help, Qt::Key_Question, "?", shift, K::closeHelp);
        row("help: esc closes", help, Qt::Key_Escape, "\x1b", none, K::closeHelp);
        // Swallowed is not the same as ignored. The controller reports a swallowed key as handled
        // although nothing happens, which keeps an arrow from swiping the card beneath the
        // overlay; an ignored key is reported as not handled.
        row("help: arrow swallowed", help, Qt::Key_Right, "", none, K::swallowed);
        row("tutorial: right", tutorial, Qt::Key_Right, "", none, K::tutorialNext);
        row("tutorial: return", tutorial, Qt::Key_Return, "\r", none, K::tutorialNext);
        row("tutorial: left", tutorial, Qt::Key_Left, "", none, K::tutorialPrevious);
        row("tutorial: esc", tutorial, Qt::Key_Escape, "\x1b", none, K::tutorialFinish);
        row("tutorial: letter swallowed", tutorial, Qt::Key_X, "x", none, K::swallowed);
        // While a text field has the input, Return belongs to the field, so it must not keep the
        // card as it does in deck mode.
        row("text field: return", textField, Qt::Key_Return, "\r", none, K::ignored);
        row("companion: esc", companion, Qt::Key_Escape, "\x1b", none, K::ignored);
        row("applying: esc", applying, Qt::Key_Escape, "\x1b", none, K::ignored);
        row("applying: right", applying, Qt::Key_Right, "", none, K::ignored);
    }
    // Turns the row's mode into a context and decides twice with the same key, first as a fresh
    // press and then as an auto-repeat. The repeat has to be ignored in every mode, including the
    // help and tutorial rows whose fresh press is swallowed or acted on.
    void keys()
    {
        QFETCH(int, mode);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(K, expected);
        DeckKeys::Context context;
        context.deckEmpty = mode == emptyDeck;
        context.showHelp = mode == help;
        // The locks sit above the overlays.
        context.showTutorial = mode == tutorial || mode == companion || mode == applying;
        context.textInputActive = mode == textField;
        // Both lock modes also have showTutorial set above. Escape would then be tutorialFinish
        // and Right tutorialNext, so the expected "ignored" holds only if the lock is asked before
        // the tutorial.
        context.lockedByCompanion = mode == companion;
        context.applyLocked = mode == applying;
        QCOMPARE(DeckKeys::decide({key, text, mods, false}, context).kind, expected);
        // A held key acts once.
        QCOMPARE(DeckKeys::decide({key, text, mods, true}, context).kind, K::ignored);
    }

    // The table above compares only kinds. This checks what travels with them: the removal reason,
    // the rating and the colour.
    void keyPayloads()
    {
        const DeckKeys::Context context;
        const auto d = DeckKeys::decide({Qt::Key_D, QStringLiteral("d"), {}, false}, context);
        QCOMPARE(d.reason, RemovalReason::duplicate);
        // The reason keys, like X, accept the shifted letter: "K" with Shift still means
        // defective.
        const auto k = DeckKeys::decide({Qt::Key_K, QStringLiteral("K"), Qt::ShiftModifier, false}, context);
        QCOMPARE(k.reason, RemovalReason::defective);
        QCOMPARE(DeckKeys::decide({Qt::Key_4, QStringLiteral("4"), {}, false}, context).rating, 4);
        // Colour IDs are strings, not numbers, so the comparison is with "8" and not 8.
        QCOMPARE(DeckKeys::decide({Qt::Key_V, QStringLiteral("v"), {}, false}, context).colorID, QStringLiteral("8"));
    }

    void stamps_data()
    {
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<double>("keep");
        QTest::addColumn<double>("sortOut");
        QTest::addColumn<double>("later");
        // The rows fit opacity = (distance - 40) / 60, held between 0 and 1: 40 gives 0, 70 gives
        // 30 / 60 = 0.5, 100 gives 1 and 300 stays at 1.
        QTest::newRow("rest") << QPointF(0, 0) << 0.0 << 0.0 << 0.0;
        QTest::newRow("keep 40") << QPointF(40, 0) << 0.0 << 0.0 << 0.0;
        QTest::newRow("keep 70") << QPointF(70, 0) << 0.5 << 0.0 << 0.0;
        QTest::newRow("keep 100") << QPointF(100, 0) << 1.0 << 0.0 << 0.0;
        QTest::newRow("keep 300") << QPointF(300, 0) << 1.0 << 0.0 << 0.0;
        QTest::newRow("sort out 70") << QPointF(-70, 0) << 0.0 << 0.5 << 0.0;
        // The larger axis decides alone. 80 up beats 70 to the right, so later gets (80 - 40) / 60
        // and keep stays at 0, although 70 on its own would give 0.5.
        QTest::newRow("up wins") << QPointF(70, -80) << 0.0 << 0.0 << 40.0 / 60.0;
        // A tie goes to the horizontal axis.
        QTest::newRow("equal axes: keep") << QPointF(100, -100) << 1.0 << 0.0 << 0.0;
        // Positive y points down, where no stamp exists. The downward 300 therefore does not
        // suppress keep, although it is the larger distance.
        QTest::newRow("down: keep") << QPointF(100, 300) << 1.0 << 0.0 << 0.0;
    }
    void stamps()
    {
        QFETCH(QPointF, offset);
        QFETCH(double, keep);
        QFETCH(double, sortOut);
        QFETCH(double, later);
        const auto o = CardMotion::stampOpacities(offset.x(), offset.y());
        // QCOMPARE is fuzzy for doubles, which lets 40 / 60 differ in its last digits. An expected
        // 0 still needs an exact 0, so the hidden stamps must be clamped and not merely tiny.
        QCOMPARE(o.keep, keep);
        QCOMPARE(o.sortOut, sortOut);
        QCOMPARE(o.later, later);
        QCOMPARE(CardMotion::tilt(200), 10.0);
    }

    void exitPlans()
    {
        using CardMotion::exitPlan;
        // The arguments are the direction, the card's offset when the exit starts, and whether to
        // fade instead of moving. A removal that starts at rest has not shown its stamp through a
        // drag, so the plan pops it and takes 400 ms in all.
        const auto button = exitPlan(SwipeDirection::remove(RemovalReason::defective), {0, 0}, false);
        QVERIFY(button.popRemovalStamp);
        QCOMPARE(button.totalMs(), 400);
        QCOMPARE(button.target, QPointF(-800, 0));
        // At -150 the drag has already brought the stamp to full opacity, so there is no pop and
        // the exit takes 150 ms. The card flies to x = -800 and keeps the height of 12 at which it
        // was let go.
        const auto dragged = exitPlan(SwipeDirection::remove(RemovalReason::unwanted), {-150, 12}, false);
        QVERIFY(!dragged.popRemovalStamp);
        QCOMPARE(dragged.totalMs(), 150);
        QCOMPARE(dragged.target, QPointF(-800, 12));
        const auto keep = exitPlan(SwipeDirection::advance(), {30, -5}, false);
        QCOMPARE(keep.target, QPointF(800, -5));
        QCOMPARE(keep.durationMs, 150);
        QVERIFY(keep.easeIn);
        // Skipping leaves upwards: x stays at 20 and y goes to -900, well beyond the -200 already
        // dragged.
        QCOMPARE(exitPlan(SwipeDirection::skip(), {20, -200}, false).target, QPointF(20, -900));
        // With fading on, the target equals the starting offset, so the card does not travel at
        // all and only its opacity has to change.
        const auto faded = exitPlan(SwipeDirection::advance(), {30, -5}, true);
        QVERIFY(faded.fade);
        QVERIFY(!faded.easeIn);
        QCOMPARE(faded.target, QPointF(30, -5));
        QCOMPARE(faded.totalMs(), 150);
        // Fading does not cancel the stamp. From rest it still pops, and the fade is held back by
        // 120 ms.
        const auto fadedStamp = exitPlan(SwipeDirection::remove(RemovalReason::unwanted), {0, 0}, true);
        QVERIFY(fadedStamp.popRemovalStamp);
        QCOMPARE(fadedStamp.delayMs, 120);
        QCOMPARE(CardMotion::removalStampText(RemovalReason::duplicate), QStringLiteral("SORT OUT \u00B7 DUPLICATE"));
        QCOMPARE(CardMotion::removalStampSymbol(RemovalReason::defective), QStringLiteral("exclamationmark.triangle"));
    }

    void applyLock_data()
    {
        QTest::addColumn<bool>("undoing");
        QTest::addColumn<bool>("applying");
        QTest::addColumn<std::optional<QString>>("step");
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<std::optional<QString>>("shownStep");
        const std::optional<QString> none;
        // Wraps the text as exactly std::optional<QString>, the type of the columns; a plain
        // QString would not match them.
        auto s = [](const char *text) { return std::optional(QString::fromUtf8(text)); };
        QTest::newRow("idle") << false << false << none << none << none;
        QTest::newRow("applying") << false << true << none << s("Applying…") << none;
        // Step and title differ only in capitals here, so the step is left out instead of showing
        // the same sentence twice. The comparison must ignore case.
        QTest::newRow("dry run step equal") << false << true << s("Running dry run…") << s("Running Dry Run…") << none;
        QTest::newRow("backing up") << false << true << s("Backing up and applying changes…") << s("Applying…")
                                    << s("Backing up and applying changes…");
        // The beginning of the step picks the dry run title, and it does so even with the applying
        // flag off. The step differs from the title, so it is shown as well.
        QTest::newRow("Dry-Run prefix") << false << false << s("Dry-Run: checking") << s("Running Dry Run…")
                                        << s("Dry-Run: checking");
        // A step alone is enough to lock; the applying flag need not be set.
        QTest::newRow("step without applying")
            << false << false << s("Checking library…") << s("Applying…") << s("Checking library…");
        // Undo outranks everything else: it brings its own title and drops the step.
        QTest::newRow("undo wins") << true << true << s("Checking library…") << s("Undoing Last Apply…") << none;
    }
    void applyLock()
    {
        QFETCH(bool, undoing);
        QFETCH(bool, applying);
        QFETCH(std::optional<QString>, step);
        QFETCH(std::optional<QString>, title);
        QFETCH(std::optional<QString>, shownStep);
        const auto lock = ApplyLock::from(undoing, applying, step);
        // No lock and a lock without a step both give an empty step, so the title is what tells
        // them apart: it is empty only when there is no lock.
        QCOMPARE(lock ? std::optional(lock->title) : std::nullopt, title);
        QCOMPARE(lock ? lock->step : std::nullopt, shownStep);
    }

    void emptyDeckTexts()
    {
        // Counts group as en_US does whatever the user's locale.
        qputenv("LANG", "de_DE.UTF-8");
        // German would group the number as 1.250, so the expected 1,250 shows that the texts do
        // not use the default locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(EmptyDeck::message(1250, false, 0).startsWith(QStringLiteral("1,250 tracks are hidden because")));
        // The arguments are the hidden files, whether filters are active, and the tracks tagged
        // this session. Without filters the hidden files come first: one of them outranks four
        // tagged tracks. One track also needs the singular throughout.
        QVERIFY(EmptyDeck::message(1, false, 4).startsWith(QStringLiteral("1 track is hidden because its audio file")));
        QVERIFY(!EmptyDeck::message(2, false, 0).contains(QStringLiteral("System Settings")));
        QCOMPARE(EmptyDeck::message(0, false, 0), QStringLiteral("The library has no tracks."));
        QCOMPARE(EmptyDeck::message(0, false, 2),
                 QStringLiteral("You already tagged every matching track this session."));
        // Active filters outrank hidden files, so the 5 is not mentioned, while the 3 tagged
        // tracks are added as a second sentence.
        QCOMPARE(EmptyDeck::message(5, true, 3),
                 QStringLiteral("No track matches the active filters. 3 tracks you tagged this session are hidden."));
        QCOMPARE(EmptyDeck::message(0, true, 1),
                 QStringLiteral("No track matches the active filters. 1 track you tagged this session is hidden."));
        QCOMPARE(EmptyDeck::message(0, true, 0), QStringLiteral("No track matches the active filters."));
        QCOMPARE(EmptyDeck::sessionHiddenNote(1250),
                 std::optional(QStringLiteral("1,250 tracks you tagged this session are hidden.")));
        // The three flags follow the three arguments: hidden files, filters, tagged tracks. The
        // extra parentheses keep the macro from splitting the braces at their commas.
        QCOMPARE(EmptyDeck::actions(3, true, 0), (EmptyDeck::Actions{true, true, false}));
        QCOMPARE(EmptyDeck::actions(0, false, 2), (EmptyDeck::Actions{false, false, true}));
        // The default locale belongs to the whole process, so the later tests get the C locale and
        // not the German one.
        QLocale::setDefault(QLocale::c());
    }

    void hiddenFiles()
    {
        // Whether the file is there has three states: present, absent and not known. An unset
        // value must not count as absent.
        auto track = [](const char *location, std::optional<bool> local, std::optional<int> type = std::nullopt) {
            Track t;
            t.location = QString::fromLatin1(location);
            t.hasLocalFile = local;
            t.fileType = type;
            return t;
        };
        // Only a.mp3 and e.mp3 count. b.mp3 is present, c.mp3 is not known, s.wav lies in the
        // Sampler folder, d.mp3 has file type 19 and tidal:1 is no file path, so each of these is
        // left out for a reason of its own.
        const QList<Track> tracks{
            track("/Music/a.mp3", false),        track("/Music/b.mp3", true),
            track("/Music/c.mp3", std::nullopt), track("/Users/dj/Music/rekordbox/Sampler/s.wav", false),
            track("/Music/d.mp3", false, 19),    track("tidal:1", false),
            track("/Music/e.mp3", false),
        };
        QCOMPARE(EmptyDeck::hiddenMissingFileCount(tracks, false), 2);
        // Once missing files are shown anyway, nothing is hidden by them and the count is 0.
        QCOMPARE(EmptyDeck::hiddenMissingFileCount(tracks, true), 0);
    }

    void coverKeys()
    {
        Track t;
        t.id = QStringLiteral("42");
        // No artwork file: the key's middle part is empty (the embedded picture is looked for).
        const QString bare = TrackCoverProvider::source(t, 3);
        QVERIFY(bare.startsWith(QStringLiteral("image://trackcover/")));
        // QUrl keeps the leading slash in the path, whereas a provider is handed its id without
        // it, hence mid(1).
        QCOMPARE(TrackCoverProvider::parse(QUrl(bare).path().mid(1)), (TrackCoverProvider::Key{t.id, QString(), 3}));
        // Slash, bar and space could each be taken for a separator or need escaping in a URL. The
        // path has to survive the round trip with them.
        t.artworkPath = QStringLiteral("/share/PIONEER/Artwork/a|b c.jpg");
        const QString source = TrackCoverProvider::source(t, 3);
        QVERIFY(source != bare);
        // Cut as plain text, since QUrl::path() would decode escapes and drop a query such as the
        // corner added below.
        const QString id = source.mid(QStringLiteral("image://trackcover/").size());
        QCOMPARE(TrackCoverProvider::parse(id), (TrackCoverProvider::Key{t.id, *t.artworkPath, 3}));
        QCOMPARE(TrackCoverProvider::parse(QStringLiteral("a/b")), std::nullopt);
        // The card asks for rounded corners after the key.
        QCOMPARE(TrackCoverProvider::parse(id + QStringLiteral("?corner=58")),
                 (TrackCoverProvider::Key{t.id, *t.artworkPath, 3, 58}));
        // A missing, non-numeric or too large corner, or another query name, refuses the whole
        // key. It does not fall back to the key without corners.
        for (const char *ending : {"?corner=", "?corner=x", "?corner=501", "?size=4"})
            QCOMPARE(TrackCoverProvider::parse(id + QLatin1String(ending)), std::nullopt);
    }

    // Cropped to the requested shape (the middle of a wide cover), corners
    // cleared, edges and middle kept.
    void coverCornersAreRounded()
    {
        // The middle 20 columns, x from 10 to 29, are red and the sides green, so the colours of
        // the result tell which part was cut out.
        QImage wide(40, 20, QImage::Format_RGB32);
        wide.fill(Qt::green);
        for (int y = 0; y < 20; ++y)
            for (int x = 10; x < 30; ++x)
                wide.setPixelColor(x, y, Qt::red);
        const QImage rounded = TrackCoverProvider::roundCorners(wide, QSize(10, 10), 250);
        // The requested 10 x 10 gives only the shape: the largest square in 40 x 20 is 20 x 20,
        // and it is not scaled down.
        QCOMPARE(rounded.size(), QSize(20, 20));
        QVERIFY(rounded.hasAlphaChannel());
        for (const QPoint corner : {QPoint(0, 0), QPoint(19, 0), QPoint(0, 19), QPoint(19, 19)})
            QCOMPARE(rounded.pixelColor(corner).alpha(), 0);
        // Three of these lie on an edge. A crop that began too far left would show green at (0,
        // 10).
        for (const QPoint kept : {QPoint(0, 10), QPoint(10, 0), QPoint(10, 10), QPoint(19, 10)})
            QCOMPARE(rounded.pixelColor(kept), QColor(Qt::red));
        // No radius: the image as it came.
        QCOMPARE(TrackCoverProvider::roundCorners(wide, QSize(10, 10), 0), wide);
    }

    void coverAnswersOnlyShownTracks()
    {
        const TrackCoverProvider::Key key{QStringLiteral("9"), QString(), 1};
        const std::optional<QByteArray> bytes = encoded(QSize(8, 8), "PNG");
        std::atomic_bool cancelled = false;
        // Captures by reference, so a later change of cancelled reaches the next call.
        auto fetch = [&] { return TrackCoverProvider::answer(key, bytes, QSize(4, 4), cancelled); };
        // The shown tracks are a static set kept under a name, here "test". It outlives any
        // provider, which is why the tests that fill it also empty it.
        TrackCoverProvider::setShown(QStringLiteral("test"), {key.trackID});
        QCOMPARE(fetch().size(), QSize(4, 4));
        QVERIFY(TrackCoverProvider::answer(key, std::nullopt, QSize(4, 4), cancelled).isNull());
        cancelled = true;
        QVERIFY(fetch().isNull());
        // Without this reset the last check would pass because of the cancellation and say nothing
        // about the shown set.
        cancelled = false;
        // A card that is gone gets no answer.
        TrackCoverProvider::setShown(QStringLiteral("test"), {});
        QVERIFY(fetch().isNull());
    }

    void coverDecodesAtTheRequestedSize_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("large jpeg") << QSize(1400, 1400) << QByteArray("JPEG") << QSize(480, 480) << QSize(480, 480);
        // The cover must fill the requested square: the larger of 100 / 400 and 100 / 200 is 0.5,
        // so 400 x 200 becomes 200 x 100 and the width overhangs.
        QTest::newRow("wide fills") << QSize(400, 200) << QByteArray("PNG") << QSize(100, 100) << QSize(200, 100);
        // Covers are never enlarged here: 50 x 50 stays as it is when 100 x 100 is asked for.
        QTest::newRow("small kept") << QSize(50, 50) << QByteArray("PNG") << QSize(100, 100) << QSize(50, 50);
        // An invalid size means no request, so the cover keeps its own size.
        QTest::newRow("no size") << QSize(64, 32) << QByteArray("PNG") << QSize() << QSize(64, 32);
    }
    void coverDecodesAtTheRequestedSize()
    {
        QFETCH(QSize, source);
        QFETCH(QByteArray, format);
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        const std::optional<QByteArray> bytes = encoded(source, format);
        // Stops before the dereference below when the image format could not be written.
        QVERIFY(bytes);
        QCOMPARE(TrackCoverProvider::decode(*bytes, requested).size(), expected);
    }

    // The bytes come from the fetch on the context's thread.
    void coverComesThroughTheFetch_data()
    {
        QTest::addColumn<bool>("hasBytes");
        QTest::newRow("bytes") << true;
        QTest::newRow("none") << false;
    }
    void coverComesThroughTheFetch()
    {
        QFETCH(bool, hasBytes);
        // Declared ahead of the provider that holds its address, so it is destroyed after it.
        QObject context;
        QStringList asked;
        bool onContextThread = false;
        TrackCoverProvider provider(&context, [&](const QString &trackID, const QString &artworkPath) {
            asked << trackID + QLatin1Char('|') + artworkPath;
            onContextThread = QThread::currentThread() == context.thread();
            return QtFuture::makeReadyFuture(hasBytes ? encoded(QSize(1400, 1400), "JPEG") : std::nullopt);
        });
        Track t;
        t.id = QStringLiteral("5");
        t.artworkPath = QStringLiteral("/covers/a.jpg");
        TrackCoverProvider::setShown(QStringLiteral("test"), {t.id});
        const QString id = QUrl(TrackCoverProvider::source(t, 2)).path().mid(1);
        // The caller owns the response of an async image provider, hence the unique_ptr.
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, QSize(240, 240)));
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        // The wait succeeds only on a signal that comes during it. An answer given inside
        // requestImageResponse would be missed, so the response has to finish later, in both rows.
        QVERIFY(finished.wait(30000));
        TrackCoverProvider::setShown(QStringLiteral("test"), {});
        // The fetch was asked exactly once, and the id was taken apart into the track and its
        // decoded artwork path.
        QCOMPARE(asked, QStringList{QStringLiteral("5|/covers/a.jpg")});
        QVERIFY(onContextThread);
        // No bytes is no error either: the card shows its placeholder.
        QVERIFY(response->errorString().isEmpty());
    }

    // Bytes that cannot be decoded give a null image, with or without a requested size, and
    // callers test for that.
    void coverOfJunkIsNull()
    {
        QVERIFY(TrackCoverProvider::decode(QByteArray("not an image"), QSize(10, 10)).isNull());
        QVERIFY(TrackCoverProvider::decode(QByteArray(), QSize()).isNull());
    }

private:
    // Makes a plain red picture of the given size in the given format, or nullopt when the picture
    // cannot be written.
    static std::optional<QByteArray> encoded(QSize size, const char *format)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, format))
            return std::nullopt;
        return bytes;
    }
};

// QImage needs no window system, so a core application is enough; it still supplies the event loop
// for the signal wait.
QTEST_GUILESS_MAIN(TestDeckRules)
#include "tst_deckrules.moc"
