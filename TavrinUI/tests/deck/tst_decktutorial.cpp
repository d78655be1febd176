// The deck tutorial's texts per platform and the demo's poses at the bounds
// of each phase, the still frames and the stamps over a whole loop.
#include "DeckTutorialCopy.h"
#include "DeckTutorialObjects.h"
#include "DeckTutorialPose.h"

#include <QTest>

// Test columns store their values through Qt's metatype system. The macro specializes a template,
// so it has to stand outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(DeckTutorialStep)
Q_DECLARE_METATYPE(DeckTutorialPlatform)
Q_DECLARE_METATYPE(DeckTutorialPose)

namespace {

using S = DeckTutorialStep;
using P = DeckTutorialPlatform;

// Applies the setters from left to right to a default pose, so a later one wins if two write the
// same field. pose() without arguments is the resting pose. A row therefore names just what
// differs from rest, and the fields it leaves out are still checked against their defaults.
DeckTutorialPose pose(auto... set)
{
    DeckTutorialPose p;
    (set(p), ...);
    return p;
}

} // namespace

// Qt Test runs each private slot as a test. A slot with a partner ending in _data runs once per
// row added there, and the row's name appears in a failure message.
class TestDeckTutorial : public QObject
{
    Q_OBJECT

private slots:
    void stepBody_data()
    {
        // Each row must stream its values in the order and with the types of these columns; QFETCH
        // then finds them by column name.
        QTest::addColumn<DeckTutorialStep>("step");
        QTest::addColumn<DeckTutorialPlatform>("platform");
        QTest::addColumn<QString>("expected");
        const QString keepMac =
            QStringLiteral("Done with this track? Swipe right, press \u2192 or click Keep to move on.");
        const QString editsTouch =
            QStringLiteral("Tags, stars and colors go to the Change List, and the pending counter goes up.");
        const QString applyMac =
            QStringLiteral("Close rekordbox, open Review and apply. Tavrin backs up first, so you can undo.");
        QTest::newRow("keep mac") << S::keep << P::mac << keepMac;
        QTest::newRow("keep pad") << S::keep << P::pad
                                  << QStringLiteral("Done with this track? Swipe right or tap Keep to move on.");
        QTest::newRow("sortOut phone") << S::sortOut << P::phone
                                       << QStringLiteral(
                                              "Swipe left to mark it for removal. Nothing is deleted until you apply.");
        QTest::newRow("later mac")
            << S::later << P::mac
            << QStringLiteral("Swipe up, click Later or press \u2191 to move the track to the end of the queue.");
        QTest::newRow("edits mac")
            << S::edits << P::mac
            << QStringLiteral("Tags, stars and colors go to the Change List, and the Review counter goes up.");
        // The pad does not follow one platform throughout: keep says "tap" to it, edits talks of
        // the pending counter, and apply sends it to Review like the Mac. The wording is chosen
        // per step, so a change for one step says nothing about the others.
        QTest::newRow("edits pad takes the touch text") << S::edits << P::pad << editsTouch;
        QTest::newRow("apply pad takes the Mac text") << S::apply << P::pad << applyMac;
        QTest::newRow("apply mac") << S::apply << P::mac << applyMac;
        QTest::newRow("apply phone")
            << S::apply << P::phone
            << QStringLiteral("Close rekordbox, tap pending and apply. Tavrin backs up first, so you can undo.");
    }
    void stepBody()
    {
        QFETCH(DeckTutorialStep, step);
        QFETCH(DeckTutorialPlatform, platform);
        QFETCH(QString, expected);
        QCOMPARE(DeckTutorialCopy::stepBody(step, platform), expected);
    }

    void labels_data()
    {
        // The label functions are called while the rows are built, and labels() just compares two
        // finished strings. That lets functions with different parameters share one table.
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        using namespace DeckTutorialCopy;
        QTest::newRow("step 1") << stepLabel(S::keep) << QStringLiteral("Step 1 of 5");
        QTest::newRow("step 5") << stepLabel(S::apply) << QStringLiteral("Step 5 of 5");
        QTest::newRow("counter mac 0") << counterLabel(0, P::mac) << QStringLiteral("Review");
        // A count below zero reads like zero: the Mac label drops the brackets instead of showing
        // (-1).
        QTest::newRow("counter mac below 0") << counterLabel(-1, P::mac) << QStringLiteral("Review");
        QTest::newRow("counter mac 1") << counterLabel(1, P::mac) << QStringLiteral("Review (1)");
        // No thousands separator here, unlike TagManagerCopy::usageCount, which turns 1284 into
        // "1,284".
        QTest::newRow("counter mac 1250 ungrouped") << counterLabel(1250, P::mac) << QStringLiteral("Review (1250)");
        // Phone and pad keep the number at zero, where the Mac shows the bare word.
        QTest::newRow("counter phone 0") << counterLabel(0, P::phone) << QStringLiteral("0 pending");
        QTest::newRow("counter pad 1") << counterLabel(1, P::pad) << QStringLiteral("1 pending");
        // Zero takes the plural; 1 is the singular case.
        QTest::newRow("apply 0") << applyButton(0) << QStringLiteral("Apply 0 Changes");
        QTest::newRow("apply 1") << applyButton(1) << QStringLiteral("Apply 1 Change");
        QTest::newRow("apply 2") << applyButton(2) << QStringLiteral("Apply 2 Changes");
        QTest::newRow("title sortOut") << stepTitle(S::sortOut) << QStringLiteral("Swipe Left to Sort Out");
    }
    void labels()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // What the view shows and speaks, through the QML tables.
    void viewTables()
    {
        DeckTutorialCopyObject copy;
        DeckTutorialObject steps;
        // In this table steps are plain numbers from 1 to 5, and 0 stands for "no step". Both ends
        // stop instead of wrapping. A number outside the range also gives 0, so next(0) does not
        // lead to step 1 and previous(6) does not lead to step 5.
        QCOMPARE(steps.next(5), 0);
        QCOMPARE(steps.previous(1), 0);
        QCOMPARE(steps.next(0), 0);
        QCOMPARE(steps.previous(6), 0);
        QCOMPARE(steps.next(4), 5);
        // An unknown step number yields an empty title.
        QCOMPARE(copy.stepTitle(6), QString());
        // The second argument is the platform as a number; the next line shows that 0 is the Mac.
        // With false as the last argument, step 2 gets the replacement text while step 3 keeps its
        // normal body.
        QCOMPARE(copy.shownBody(2, 0, false), DeckTutorialCopy::sortOutNeedsNewerMac());
        QCOMPARE(copy.shownBody(3, 0, false), DeckTutorialCopy::stepBody(S::later, P::mac));
        // The announcement joins the title and the body as shown, with ". " between them, so it
        // has to pick up the same replacement text as shownBody().
        QCOMPARE(copy.announcement(2, 0, false),
                 QStringLiteral(
                     "Swipe Left to Sort Out. Sorting out needs a newer Tavrin on your computer. Until then, left "
                     "means Later."));
        // A title of nothing but white space counts as missing and gets the placeholder. Other
        // titles are trimmed at both ends.
        QCOMPARE(steps.demoTitle(QStringLiteral(" \n\t ")), QStringLiteral("Your First Track"));
        QCOMPARE(steps.demoTitle(QStringLiteral("  Strobe\n")), QStringLiteral("Strobe"));
        QCOMPARE(steps.demoArtist(QString()), QStringLiteral("Artist"));
    }

    void poses_data()
    {
        QTest::addColumn<DeckTutorialStep>("step");
        QTest::addColumn<double>("phase");
        QTest::addColumn<DeckTutorialPose>("expected");
        // Rotation is tied to the sideways shift at 1/14 of it, so x = 84 turns the card by 6 and
        // a shift to the left turns it the other way.
        const auto x = [](double v) {
            return [v](DeckTutorialPose &p) {
                p.x = v;
                p.rotation = v / 14;
            };
        };
        const auto stamp = [](double v) { return [v](DeckTutorialPose &p) { p.stamp = v; }; };
        const auto opacity = [](double v) { return [v](DeckTutorialPose &p) { p.opacity = v; }; };
        const auto scale = [](double v) { return [v](DeckTutorialPose &p) { p.scale = v; }; };
        const auto button = [](DeckTutorialPose &p) { p.button = true; };
        // The chip goes on with the first star, while the counter is separate: edited(1, 0) has
        // the chip lit and nothing counted yet.
        const auto edited = [](int stars, int counter) {
            return [=](DeckTutorialPose &p) {
                p.chipOn = stars > 0;
                p.stars = stars;
                p.counter = counter;
            };
        };
        // The apply step starts where the edits step got to: chip on, four stars, one counted
        // change. Just the button and the backup note vary.
        const auto applied = [](bool active, bool backup) {
            return [=](DeckTutorialPose &p) {
                p.chipOn = true;
                p.stars = 4;
                p.counter = 1;
                p.applyActive = active;
                p.backup = backup;
            };
        };
        QTest::newRow("keep 0") << S::keep << 0.0 << pose();
        QTest::newRow("keep 0.15 not pressed") << S::keep << 0.15 << pose();
        // The button is already down at 0.2 while the card has not moved, so the press comes
        // before the swipe.
        QTest::newRow("keep 0.2 starts") << S::keep << 0.2 << pose(button);
        QTest::newRow("keep 0.55 at 110") << S::keep << 0.55 << pose(x(110), stamp(1), button);
        QTest::newRow("sortOut 0.55 at -110") << S::sortOut << 0.55 << pose(x(-110), stamp(1), button);
        // 0.625 lies halfway between the bounds 0.55 and 0.7. Opacity has dropped to half, and x
        // is halfway from 110 to 220.
        QTest::newRow("keep 0.625 flies") << S::keep << 0.625 << pose(x(165), stamp(1), opacity(0.5), button);
        // The card jumps back to the centre and loses its stamp while its opacity is 0, so the
        // jump cannot be seen. The button stays down a little longer and is up by 0.72.
        QTest::newRow("keep 0.7 hidden at centre") << S::keep << 0.7 << pose(opacity(0), button);
        QTest::newRow("keep 0.72 released") << S::keep << 0.72 << pose(opacity(0));
        QTest::newRow("keep 0.8 grows back") << S::keep << 0.8 << pose(opacity(0), scale(0.94));
        // This step moves the card up and shrinks it without any tilt, so the x() helper, which
        // also sets the rotation, does not fit.
        QTest::newRow("later 0.55 up 24") << S::later << 0.55
                                          << pose(
                                                 [](DeckTutorialPose &p) {
                                                     p.y = -24;
                                                     p.scale = 0.94;
                                                 },
                                                 stamp(1), button);
        QTest::newRow("later 0.8") << S::later << 0.8 << pose(opacity(0), scale(0.94));
        QTest::newRow("edits 0.28 nothing yet") << S::edits << 0.28 << pose();
        // Stars and counter do not arrive together: at 0.3 there is one star and no count, at 0.51
        // all four stars and a count of 1.
        QTest::newRow("edits 0.3 one star") << S::edits << 0.3 << pose(edited(1, 0));
        QTest::newRow("edits 0.51 counted") << S::edits << 0.51 << pose(edited(4, 1));
        QTest::newRow("edits 0.92 reset") << S::edits << 0.92 << pose();
        QTest::newRow("apply 0.3 not yet") << S::apply << 0.3 << pose(applied(false, false));
        QTest::newRow("apply 0.4 pressed") << S::apply << 0.4 << pose(applied(true, false));
        QTest::newRow("apply 0.6 backup") << S::apply << 0.6 << pose(applied(true, true));
        // At 0.92 the button and the backup note are gone, but stars and counter stay. In the
        // edits step the same phase is back at rest.
        QTest::newRow("apply 0.92 released") << S::apply << 0.92 << pose(applied(false, false));
    }
    void poses()
    {
        QFETCH(DeckTutorialStep, step);
        QFETCH(double, phase);
        QFETCH(DeckTutorialPose, expected);
        const DeckTutorialPose actual = DeckTutorialPose::make(step, phase);
        // The absolute tolerance matters because many expected values are 0: QCOMPARE on doubles
        // is relative, so a tiny rounding error next to 0 would fail. Fields are compared one by
        // one, so a new field of the pose needs its own line here.
        QVERIFY2(qAbs(actual.x - expected.x) < 1e-9, qPrintable(QString::number(actual.x)));
        QVERIFY(qAbs(actual.y - expected.y) < 1e-9);
        QVERIFY(qAbs(actual.rotation - expected.rotation) < 1e-9);
        QVERIFY2(qAbs(actual.scale - expected.scale) < 1e-9, qPrintable(QString::number(actual.scale)));
        QVERIFY2(qAbs(actual.opacity - expected.opacity) < 1e-9, qPrintable(QString::number(actual.opacity)));
        QVERIFY(qAbs(actual.stamp - expected.stamp) < 1e-9);
        QCOMPARE(actual.button, expected.button);
        QCOMPARE(actual.chipOn, expected.chipOn);
        QCOMPARE(actual.stars, expected.stars);
        QCOMPARE(actual.counter, expected.counter);
        QCOMPARE(actual.applyActive, expected.applyActive);
        QCOMPARE(actual.backup, expected.backup);
    }

    void stillPoses_data()
    {
        QTest::addColumn<DeckTutorialStep>("step");
        QTest::addColumn<DeckTutorialPose>("expected");
        // The still frames of the swipe steps are milder than the loop at 0.55: x is 84 instead of
        // 110, and for later y is -8 instead of -24 and the scale 0.96 instead of 0.94.
        QTest::newRow("keep") << S::keep << pose([](DeckTutorialPose &p) {
            p.x = 84;
            p.rotation = 6;
            p.stamp = 1;
            p.button = true;
        });
        QTest::newRow("sortOut") << S::sortOut << pose([](DeckTutorialPose &p) {
            p.x = -84;
            p.rotation = -6;
            p.stamp = 1;
            p.button = true;
        });
        QTest::newRow("later") << S::later << pose([](DeckTutorialPose &p) {
            p.y = -8;
            p.scale = 0.96;
            p.stamp = 1;
            p.button = true;
        });
        QTest::newRow("edits") << S::edits << pose([](DeckTutorialPose &p) {
            p.chipOn = true;
            p.stars = 4;
            p.counter = 1;
        });
        QTest::newRow("apply") << S::apply << pose([](DeckTutorialPose &p) {
            p.chipOn = true;
            p.stars = 4;
            p.counter = 1;
            p.applyActive = true;
            p.backup = true;
        });
    }
    void stillPoses()
    {
        QFETCH(DeckTutorialStep, step);
        QFETCH(DeckTutorialPose, expected);
        // std::nullopt in place of a phase asks for the still frame.
        QCOMPARE(DeckTutorialPose::make(step, std::nullopt), expected);
    }

    // Over a loop: the swipes never touch stars or the chip, the pose stays
    // in range, and the stamp only ever shows on the swipe steps.
    void sampledLoop()
    {
        for (DeckTutorialStep step : DeckTutorialSteps::allCases) {
            // Samples every 10 ms from 0 to 2800 inclusive. The last one already falls on the
            // start of the next loop, so the seam is covered too.
            for (int i = 0; i <= 280; ++i) {
                const double phase = DeckTutorialLoop::phase(i * 10.0);
                const DeckTutorialPose p = DeckTutorialPose::make(step, phase);
                QVERIFY(p.opacity >= 0 && p.opacity <= 1);
                QVERIFY(p.stamp >= 0 && p.stamp <= 1);
                QVERIFY(p.stars >= 0 && p.stars <= 4);
                // The steps fall into two groups: edits and apply keep the card still and
                // unstamped, while the three swipe steps leave chip and stars alone.
                if (step == S::edits || step == S::apply) {
                    QCOMPARE(p.stamp, 0.0);
                    QCOMPARE(p.x, 0.0);
                } else {
                    QVERIFY(!p.chipOn);
                    QCOMPARE(p.stars, 0);
                }
            }
        }
        // One loop lasts 2800 ms, and its end counts as phase 0, not 1. A negative time is held at
        // 0 instead of wrapping to the end of the loop.
        QCOMPARE(DeckTutorialLoop::phase(2800), 0.0);
        QCOMPARE(DeckTutorialLoop::phase(1400), 0.5);
        QCOMPARE(DeckTutorialLoop::phase(-5), 0.0);
    }
};

// Runs without a GUI application. The moc file has to be included below because the Q_OBJECT class
// lives in this source file.
QTEST_GUILESS_MAIN(TestDeckTutorial)
#include "tst_decktutorial.moc"
