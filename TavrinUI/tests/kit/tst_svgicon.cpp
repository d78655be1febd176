// Icons on screen: the item draws the pixels the painted item it replaced drew
// (at every scale), follows its colour and size, and icons sharing a picture
// keep drawing when one of them goes.
#include "SvgIconItem.h"
#include "SymbolNames.h"
#include "SymbolNamesObject.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QSvgRenderer>
#include <QtTest>

#include <memory>

namespace {
// The way icons were drawn before: a painted item that renders the tinted SVG
// with QPainter into a texture of its own.
class PaintedIcon : public QQuickPaintedItem
{
public:
    // Antialiasing has to be asked for, or the reference would have hard edges and differ from the
    // new item along its outlines.
    explicit PaintedIcon(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }
    // A name without a readable icon file leaves svg empty, and paint() then draws nothing. The
    // update() at the end is needed because a painted item keeps its texture until it is told to
    // repaint.
    void setIcon(const QString &name, const QColor &color)
    {
        QFile file(SymbolNamesObject::iconPath(SymbolNames::iconName(name)));
        svg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        filled = SymbolNames::symbol(name).filled;
        this->color = color;
        update();
    }
    void paint(QPainter *painter) override
    {
        QSvgRenderer renderer(SvgIconItem::tintedSvg(svg, color, filled));
        if (!renderer.isValid())
            return;
        // The icon is a centred square on the shorter side: in a 30x20 item the side is 20 and the
        // box starts at x = 5, y = 0.
        const double side = std::min(width(), height());
        const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
        // The colour's alpha is applied as the painter's opacity, so it fades the whole picture.
        painter->setOpacity(color.alphaF());
        renderer.render(painter, box);
    }

private:
    QByteArray svg;
    QColor color;
    bool filled = false;
};

// Wider than the widest icon compared here (30), so neither crop catches its neighbour. At scales
// 1.25, 1.5 and 2 it is 60, 72 and 96 device pixels, whole numbers, so both items sit alike on the
// pixel grid and can be compared pixel by pixel.
constexpr qreal kGap = 48; // between the old and the new item, in logical pixels

// The largest difference of any channel between two same-sized pictures.
int maxDifference(const QImage &a, const QImage &b)
{
    // The worst channel decides, not an average, so a single wrong pixel is enough to show.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return worst;
}

// Counts the pixels that differ from the background at all, so faint antialiased edges count as
// well. The alpha is compared too, so the background has to be given as opaque.
int inkedPixels(const QImage &image, QRgb background)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != background;
    return count;
}

// Holds the old and the new item side by side in one window, so one grab catches both in the same
// frame and at the same scale.
struct Scene {
    // Declared first so that it is destroyed last. The items are children of its content item, and
    // a window going first would delete them while the unique_ptrs still own them.
    QQuickWindow window;
    std::unique_ptr<PaintedIcon> painted;
    std::unique_ptr<SvgIconItem> icon;

    Scene()
    {
        // Grey, so wrong alpha shows both ways.
        window.setColor(QColor(128, 128, 128));
        // Room for a third icon at 8 + 2 * kGap = 104, which ends at 120 when 16 wide.
        window.resize(160, 100);
        painted = std::make_unique<PaintedIcon>(window.contentItem());
        icon = std::make_unique<SvgIconItem>(window.contentItem());
        painted->setPosition({8, 8});
        icon->setPosition({8 + kGap, 8});
    }
    // Gives both items the same name, colour and size. It does not show the window; the tests do
    // that themselves and then wait for it to be exposed before they grab.
    void show(const QString &name, const QColor &color, QSizeF size)
    {
        painted->setIcon(name, color);
        painted->setSize(size);
        icon->setName(name);
        icon->setColor(color);
        icon->setSize(size);
    }
    // The old item's and the new one's pixels, in device pixels.
    std::pair<QImage, QImage> grab()
    {
        const QImage image = window.grabWindow();
        // The grab's own ratio is not always set; the window's is.
        const qreal dpr = window.effectiveDevicePixelRatio();
        const QSizeF size = icon->size();
        // One device pixel of margin on each side, so ink spilling over the edge is seen too. A
        // 13.5 icon at scale 1.25 covers 16.875 pixels, rounded up to 17, and the box is 19 wide;
        // the first crop starts at 8 * 1.25 - 1 = 9 and the second at 56 * 1.25 - 1 = 69.
        const QRect box(0, 0, qCeil(size.width() * dpr) + 2, qCeil(size.height() * dpr) + 2);
        const auto at = [&](qreal x) { return box.translated(qFloor(x * dpr) - 1, qFloor(8 * dpr) - 1); };
        return {image.copy(at(8)), image.copy(at(8 + kGap))};
    }
};
} // namespace

class TestSvgIcon : public QObject
{
    Q_OBJECT
private slots:
    void drawsAsThePaintedItem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("outline") << "sparkles" << QColor::fromRgbF(0.47f, 0.18f, 0.88f) << QSizeF(16, 16);
        QTest::newRow("filled") << "star.fill" << QColor(255, 204, 0) << QSizeF(13, 13);
        // The colours with alpha would show a tint whose alpha is dropped or applied twice.
        QTest::newRow("label alpha") << "tag" << QColor::fromRgbF(0, 0, 0, 0.85f) << QSizeF(16, 16);
        QTest::newRow("half filled") << "play.fill" << QColor::fromRgbF(1, 1, 1, 0.5f) << QSizeF(26, 26);
        // Half a pixel in the size brings out differences in rounding between the two items.
        QTest::newRow("fractional") << "folder" << QColor(0, 160, 80) << QSizeF(13.5, 13.5);
        // Both items must centre a 20 pixel square here instead of stretching the icon.
        QTest::newRow("wider than tall") << "clock" << QColor(220, 40, 40) << QSizeF(30, 20);
    }
    void drawsAsThePaintedItem()
    {
        QFETCH(QString, name);
        QFETCH(QColor, color);
        QFETCH(QSizeF, size);
        Scene scene;
        scene.show(name, color, size);
        scene.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        // The scaled runs set this variable for a child process. If the factor did not take
        // effect, they would pass while testing the plain scale.
        if (const QByteArray factor = qgetenv("QT_SCALE_FACTOR"); !factor.isEmpty())
            QCOMPARE(scene.window.effectiveDevicePixelRatio(), factor.toDouble());
        const auto [before, after] = scene.grab();
        // Two blank pictures would match as well, so the new item has to have drawn something
        // first.
        QVERIFY(inkedPixels(after, qRgb(128, 128, 128)) > 10);
        // Up to 3 of 255 per channel is allowed, since the two items reach the screen by different
        // ways of drawing and may round differently.
        QVERIFY2(maxDifference(before, after) <= 3, qPrintable(QString::number(maxDifference(before, after))));
    }

    // The same comparison on a window scaled as on high-density screens.
    void drawsAsThePaintedItemScaled_data()
    {
        QTest::addColumn<QString>("factor");
        QTest::newRow("2x") << "2";
        QTest::newRow("1.5x") << "1.5";
        QTest::newRow("1.25x") << "1.25";
    }
    void drawsAsThePaintedItemScaled()
    {
        QFETCH(QString, factor);
        // If the test was itself started with a factor, the comparison above has already run at
        // that scale.
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            QSKIP("already scaled");
        QProcess child;
        // Qt reads the scale factor when the application starts, so another scale needs another
        // process.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_SCALE_FACTOR", factor);
        // The platform may have been picked on the command line, which the child does not get, so
        // it is handed on here.
        env.insert("QT_QPA_PLATFORM", QGuiApplication::platformName());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The argument limits the child to the one comparison, with its data rows; without it the
        // child would run the whole class.
        child.start(QCoreApplication::applicationFilePath(), {"drawsAsThePaintedItem"});
        // The default wait of 30 seconds could be too short for a whole test process. This fails
        // too if the child can't be started.
        QVERIFY(child.waitForFinished(240000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, child.readAll().constData());
    }

    void followsColourAndSize()
    {
        Scene scene;
        scene.show("bolt.fill", QColor(255, 0, 0), {16, 16});
        scene.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        const int small = inkedPixels(scene.grab().second, qRgb(128, 128, 128));
        // From here on the window is already showing, so the changes have to reach an icon that
        // has been drawn before.
        scene.show("bolt.fill", QColor(0, 0, 255), {16, 16});
        auto [before, after] = scene.grab();
        QVERIFY(maxDifference(before, after) <= 3);
        scene.show("bolt.fill", QColor(0, 0, 255), {24, 24});
        std::tie(before, after) = scene.grab();
        QVERIFY(maxDifference(before, after) <= 3);
        // Going from 16 to 24 makes the area 2.25 times as large; asking for more than 1.5 times
        // leaves room for edge pixels.
        QVERIFY(inkedPixels(after, qRgb(128, 128, 128)) > small * 3 / 2);
        scene.show("bolt.fill", QColor(0, 0, 255, 0), {24, 24});
        // A fully transparent colour must leave bare background, with nothing remaining of the
        // blue icon drawn before.
        QCOMPARE(inkedPixels(scene.grab().second, qRgb(128, 128, 128)), 0);
    }

    void nameTellsWhatIsDrawn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("filled");
        QTest::newRow("outline") << "star" << true << false;
        QTest::newRow("filled") << "star.fill" << true << true;
        QTest::newRow("unknown") << "no.such.symbol" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void nameTellsWhatIsDrawn()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        QFETCH(bool, filled);
        Scene scene;
        // Starts with an icon that is drawn, so that an unknown or empty name has to remove a
        // picture and not just fail to add one.
        scene.show("star", Qt::black, {16, 16});
        scene.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        QVERIFY(inkedPixels(scene.grab().second, qRgb(128, 128, 128)) > 10);
        QSignalSpy changes(scene.icon.get(), &SvgIconItem::nameChanged);
        scene.icon->setName(name);
        // The first row sets the name the icon already has, which must not signal a change.
        QCOMPARE(changes.count(), name == "star" ? 0 : 1);
        QCOMPARE(scene.icon->known(), known);
        QCOMPARE(scene.icon->valid(), known);
        QCOMPARE(scene.icon->filled(), filled);
        // The comparison with 10 gives a bool: a known name must leave ink and an unknown one must
        // not.
        QCOMPARE(inkedPixels(scene.grab().second, qRgb(128, 128, 128)) > 10, known);
    }

    void implicitSizeFollowsSize()
    {
        // There is no window and no parent here: the implicit size must follow iconSize without a
        // scene.
        SvgIconItem icon;
        QCOMPARE(icon.implicitWidth(), icon.iconSize());
        icon.setIconSize(22);
        QCOMPARE(icon.implicitWidth(), 22.0);
        QCOMPARE(icon.implicitHeight(), 22.0);
    }

    // Icons showing the same picture share it: one going must not take it from the others.
    void sharedPictureOutlivesAnIcon()
    {
        Scene scene;
        scene.show("shield.fill", QColor(0, 120, 255), {16, 16});
        auto twin = std::make_unique<SvgIconItem>(scene.window.contentItem());
        twin->setName("shield.fill");
        twin->setColor(QColor(0, 120, 255));
        twin->setSize({16, 16});
        twin->setPosition({8 + 2 * kGap, 8});
        scene.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        // Compares the painted item with the first icon; the twin lies outside both crops.
        QVERIFY(maxDifference(scene.grab().first, scene.grab().second) <= 3);
        twin.reset();
        // Draws a frame without the twin, so the scene has let go of it before the remaining icon
        // is compared.
        QVERIFY(!scene.window.grabWindow().isNull());
        // The two moves cancel out, so the crops still fit, but the icon has been changed since
        // the twin went.
        scene.icon->setPosition({8 + kGap, 9});
        scene.icon->setPosition({8 + kGap, 8});
        const auto [before, after] = scene.grab();
        QVERIFY(maxDifference(before, after) <= 3);
    }
};

QTEST_MAIN(TestSvgIcon)
#include "tst_svgicon.moc"
