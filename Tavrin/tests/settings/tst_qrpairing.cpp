// The QR pairing sheet's model over a real companion server (faked clocks),
// and the rendered code read back by a QR decoder.
#include "QRCodeImage.h"
#include "QRPairingModel.h"
#include "ServerRig.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace serverrig;

namespace {

// The PIN goes into the body as a JSON string, so leading zeros survive: 012345 is sent as
// {"pin":"012345"}.
HTTPRequest pairRequest(const QString &pin)
{
    return request(QStringLiteral("POST"), QStringLiteral("/api/pair"),
                   QJsonDocument(QJsonObject{{"pin", pin}}).toJson(QJsonDocument::Compact));
}

// The sheet's model with a fixed address and name, its waits collected.
struct Sheet {
    std::optional<QString> address = QStringLiteral("192.168.1.20");
    // Callbacks the model asked to run later, each with its delay. Nothing here runs them; a test
    // calls one by hand, so the delay never has to pass in real time.
    QList<std::pair<std::chrono::milliseconds, std::function<void()>>> waits;
    // Declared last and so destroyed first, while the address and waits that its callbacks use
    // still exist.
    std::unique_ptr<QRPairingModel> model;

    // The callbacks capture this, so a Sheet must stay where it was built. The model gets raw
    // pointers into the Rig, which is why each test declares the Rig first.
    explicit Sheet(Rig &rig, const QString &name = QStringLiteral("Studio Rechner"))
    {
        QRPairingModel::Dependencies deps;
        // Reads the address at each call, so a test can clear it after construction and before
        // prepare().
        deps.localAddress = [this] { return address; };
        deps.computerName = name;
        deps.schedule = [this](std::chrono::milliseconds d, std::function<void()> f) {
            waits.append({d, std::move(f)});
        };
        model = std::make_unique<QRPairingModel>(deps);
        model->setServer(rig.server.get(), rig.settings.get());
    }
};

} // namespace

class TestQRPairing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("TAVRIN_TEST", "1"); }

    void decodedCodeIsTheLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("plain") << "tavrin://pair?h=192.168.1.20&p=47365&c=012345&n=Studio";
        // The name is percent-encoded UTF-8: ö becomes %C3%B6 and the curly apostrophe %E2%80%99.
        // Its & becomes %26, so that it does not end the n field.
        QTest::newRow("encoded name and relay")
            << "tavrin://pair?h=10.0.0.5&p=50123&c=999999&n=J%C3%B6rg%E2%80%99s%20PC%20%26%20Co&r=3f2a9c1e-relay";
    }
    void decodedCodeIsTheLink()
    {
        QFETCH(QString, link);
        const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (zbar.isEmpty())
            QSKIP("zbarimg is not installed (scripts/install-deps.sh installs zbar-tools)");
        const QImage image = QRCodeImage::render(link.toUtf8());
        QVERIFY(!image.isNull());
        QCOMPARE(image.width() % QRCodeImage::defaultScale, 0);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("code.png"));
        QVERIFY(image.save(path));
        QProcess p;
        p.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), path});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        // --raw leaves out the code type in front of the text, and trimmed() removes the line
        // break that zbarimg prints after it.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), link);
    }

    void providerDecodesItsId()
    {
        const QString link = QStringLiteral("tavrin://pair?h=1.2.3.4&p=1&c=000001&n=A%20B");
        QRCodeProvider provider;
        QSize size;
        // The whole link is encoded once more to form the id, so its %20 travels as %2520. The
        // provider must decode exactly once: decoding twice would draw a space and give a
        // different image.
        const QImage image = provider.requestImage(QString::fromLatin1(QUrl::toPercentEncoding(link)), &size, {});
        QCOMPARE(image, QRCodeImage::render(link.toUtf8()));
        QCOMPARE(size, image.size());
        QVERIFY(QRCodeImage::render({}).isNull());
    }

    void showingBuildsTheLink()
    {
        Rig rig;
        rig.make().start();
        QTRY_VERIFY(rig.server->isRunning());
        rig.settings->setRelayID(QStringLiteral("relay-1"));
        Sheet sheet(rig);
        sheet.model->prepare();
        const QString pin = sheet.model->pin();
        QVERIFY(rig.server->qrPairing());
        QCOMPARE(rig.server->qrPairing()->pin, pin);
        // The %20 in the pattern counts as place marker 20. Each arg() fills the lowest marker
        // left, so the port goes to %1, the PIN to %2, and %20 stays as text.
        QCOMPARE(sheet.model->payloadText(),
                 QStringLiteral("tavrin://pair?h=192.168.1.20&p=%1&c=%2&n=Studio%20Rechner&r=relay-1")
                     .arg(*rig.server->port())
                     .arg(pin));
        QVERIFY(sheet.model->hasCode());
        QVERIFY(sheet.model->codeSource().startsWith(QStringLiteral("image://tavrinqr/tavrin%3A%2F%2Fpair%3Fh%3D")));
        // Closing ends the pairing at once; the PIN no longer pairs.
        sheet.model->end();
        QVERIFY(!rig.server->qrPairing());
        // The drawn PIN can by chance equal the permanent companion PIN, which may still pair, so
        // the 403 is expected only when they differ.
        if (pin != rig.settings->companionPIN())
            QCOMPARE(rig.route(pairRequest(pin)).status, 403);
        // A new showing draws a new pairing.
        sheet.model->prepare();
        QVERIFY(rig.server->qrPairing());
        QCOMPARE(rig.server->qrPairing()->pin, sheet.model->pin());
        sheet.model.reset();
        QVERIFY(!rig.server->qrPairing()); // going away ends it too
    }

    void noAddressOrNoServer_data()
    {
        QTest::addColumn<bool>("hasAddress");
        QTest::addColumn<bool>("listening");
        QTest::newRow("no address") << false << true;
        QTest::newRow("server off") << true << false;
    }
    void noAddressOrNoServer()
    {
        QFETCH(bool, hasAddress);
        QFETCH(bool, listening);
        Rig rig;
        rig.make();
        if (listening) {
            rig.server->start();
            QTRY_VERIFY(rig.server->isRunning());
        }
        Sheet sheet(rig);
        if (!hasAddress)
            sheet.address.reset();
        sheet.model->prepare();
        // The PIN still shows; the code does not.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{6}$")).match(sheet.model->pin()).hasMatch());
        // With either the address or the port missing there is no payload, and the image source is
        // empty too.
        QVERIFY(!sheet.model->payload());
        QVERIFY(!sheet.model->hasCode());
        QCOMPARE(sheet.model->codeSource(), QString());
    }

    void successClosesAfterADelay()
    {
        Rig rig;
        rig.make();
        Sheet sheet(rig);
        sheet.model->prepare();
        QSignalSpy dismissed(sheet.model.get(), &QRPairingModel::dismissRequested);
        QCOMPARE(rig.route(pairRequest(sheet.model->pin())).status, 200);
        QVERIFY(sheet.model->succeeded());
        QCOMPARE(sheet.waits.size(), 1);
        QCOMPARE(sheet.waits.first().first, std::chrono::milliseconds(1500));
        QCOMPARE(dismissed.count(), 0);
        // Plays the 1.5 seconds running out. Until this call the model has only reported success,
        // not asked to be closed.
        sheet.waits.takeFirst().second();
        QCOMPARE(dismissed.count(), 1);
        sheet.model->end();
        QVERIFY(!rig.server->qrPairingSucceeded());
        // Showing again after a success starts over with the code.
        sheet.model->prepare();
        QVERIFY(!sheet.model->succeeded());
    }

    void closedBeforeTheDelayIsNotClosedAgain()
    {
        Rig rig;
        rig.make();
        Sheet sheet(rig);
        sheet.model->prepare();
        QSignalSpy dismissed(sheet.model.get(), &QRPairingModel::dismissRequested);
        QCOMPARE(rig.route(pairRequest(sheet.model->pin())).status, 200);
        sheet.model->end();
        sheet.model->prepare();
        // The wait from the first showing is still queued after the sheet was closed and shown
        // again. Running it now must not dismiss the second showing.
        QCOMPARE(sheet.waits.size(), 1);
        sheet.waits.takeFirst().second();
        QCOMPARE(dismissed.count(), 0);
    }
};

// Runs on QCoreApplication, so no display is needed; QImage works without one.
QTEST_GUILESS_MAIN(TestQRPairing)
#include "tst_qrpairing.moc"
