// The feedback form's rules without its view: the attachment following the
// kind, the report built once, when problems show, and how a send ends.
#include "FeedbackCopy.h"
#include "FeedbackFormModel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

struct Fakes {
    int loads = 0;
    std::function<void(const QString &)> pendingLoad;
    std::optional<std::pair<FeedbackDraft, std::optional<QString>>> submitted;
    std::function<void(const FeedbackSubmitResult &)> pendingSubmit;

    std::unique_ptr<FeedbackFormModel> make(const FeedbackDraft &draft = FeedbackDraft::make(FeedbackKind::bug))
    {
        return std::make_unique<FeedbackFormModel>(
            draft, std::nullopt, false, std::nullopt,
            [this](std::function<void(const QString &)> done) {
                ++loads;
                pendingLoad = std::move(done);
            },
            [this](const FeedbackDraft &d, const std::optional<QString> &report,
                   std::function<void(const FeedbackSubmitResult &)> done) {
                submitted = std::pair(d, report);
                pendingSubmit = std::move(done);
            });
    }
};

} // namespace

class TestFeedbackForm : public QObject
{
    Q_OBJECT

private slots:
    void kindDrivesTheAttachmentUntilTouched()
    {
        Fakes fakes;
        auto form = fakes.make();
        form->loadDiagnosticsIfNeeded();
        QCOMPARE(fakes.loads, 1);
        fakes.pendingLoad(QStringLiteral("report"));
        QVERIFY(form->hasDiagnostics());
        form->setKindSelection(int(FeedbackKind::idea));
        QVERIFY(!form->attachDiagnostics());
        form->setKindSelection(int(FeedbackKind::bug));
        QVERIFY(form->attachDiagnostics());
        QCOMPARE(fakes.loads, 1); // built once, reused
        form->setAttachDiagnosticsSelection(false);
        form->setKindSelection(int(FeedbackKind::bug));
        QVERIFY(!form->attachDiagnostics()); // the user's choice stays
    }

    void ideaNeverBuildsTheReport()
    {
        Fakes fakes;
        auto form = fakes.make(FeedbackDraft::make(FeedbackKind::idea));
        form->loadDiagnosticsIfNeeded();
        form->setText(QStringLiteral("More colours"));
        form->send();
        QCOMPARE(fakes.loads, 0);
        QVERIFY(fakes.submitted);
        QCOMPARE(fakes.submitted->second, std::nullopt);
    }

    void problemsShowSparingly()
    {
        Fakes fakes;
        auto form = fakes.make();
        QCOMPARE(form->textError(), QString()); // empty text only after a send
        form->setFocus(FeedbackFormModel::EmailField);
        form->setEmail(QStringLiteral("dj@"));
        QCOMPARE(form->emailError(), QString()); // not while typing it
        form->setFocus(FeedbackFormModel::TextField);
        QCOMPARE(form->emailError(), QStringLiteral("The email address looks incomplete."));
        form->setEmail(QString());

        form->send();
        QCOMPARE(form->textError(), QStringLiteral("Write a few words about what\u2019s up."));
        QCOMPARE(form->focus(), int(FeedbackFormModel::TextField));
        QVERIFY(!form->canSend());
        QVERIFY(!fakes.submitted);

        form->setText(QString(5001, QLatin1Char('a')));
        QCOMPARE(form->characterCount(), QStringLiteral("5001 / 5000"));
        QVERIFY(form->isOverLimit());
        QCOMPARE(form->textError(), QStringLiteral("The text is 1 characters too long (max 5000)."));
        form->setText(QStringLiteral("  ok  "));
        QCOMPARE(form->characterCount(), QStringLiteral("2 / 5000"));
        QVERIFY(form->canSend());

        form->setFocus(FeedbackFormModel::EmailField);
        form->setEmail(QStringLiteral("no-at-sign"));
        form->send();
        QCOMPARE(form->focus(), int(FeedbackFormModel::NoField));
        QCOMPARE(form->emailError(), QStringLiteral("The email address looks incomplete."));
    }

    void sendEndings_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("error");
        using K = FeedbackSubmitResult::Kind;
        QTest::newRow("sent") << int(K::sent) << int(FeedbackFormModel::SentScreen) << "";
        QTest::newRow("queued") << int(K::queued) << int(FeedbackFormModel::QueuedScreen) << "";
        QTest::newRow("rejected") << int(K::rejected) << int(FeedbackFormModel::NoResult) << "Nope, sorry.";
        QTest::newRow("failed") << int(K::failed) << int(FeedbackFormModel::NoResult) << "Nope, sorry.";
    }

    void sendEndings()
    {
        QFETCH(int, kind);
        QFETCH(int, screen);
        QFETCH(QString, error);
        Fakes fakes;
        auto form = fakes.make();
        form->setText(QStringLiteral("It crashed"));
        form->send();
        QVERIFY(form->isSending());
        QVERIFY(!form->canSend());
        QCOMPARE(fakes.loads, 1); // the report is built first, then sent with it
        fakes.pendingLoad(QStringLiteral("report"));
        QCOMPARE(fakes.submitted->second, QStringLiteral("report"));
        FeedbackSubmitResult result{FeedbackSubmitResult::Kind(kind), std::nullopt, QStringLiteral("Nope, sorry.")};
        fakes.pendingSubmit(result);
        QVERIFY(!form->isSending());
        QCOMPARE(form->resultScreen(), screen);
        QCOMPARE(form->errorText(), error);
    }

    // "Send" while the report is being built waits for that collection
    // instead of starting a second one, and sends once it is in.
    void sendDuringACollectionJoinsIt()
    {
        Fakes fakes;
        auto form = fakes.make();
        form->setText(QStringLiteral("It crashed"));
        form->loadDiagnosticsIfNeeded();
        form->send();
        form->send();
        QCOMPARE(fakes.loads, 1);
        QVERIFY(form->isSending());
        QVERIFY(!fakes.submitted);
        fakes.pendingLoad(QStringLiteral("report"));
        QVERIFY(fakes.submitted);
        QCOMPARE(fakes.submitted->second, QStringLiteral("report"));
        QCOMPARE(fakes.loads, 1);
    }

    void copy()
    {
        QCOMPARE(FeedbackCopy::emailHint(),
                 QStringLiteral("Only for follow-up questions. It\u2019s never shown publicly."));
        QCOMPARE(FeedbackCopy::characterCount(12), QStringLiteral("12 / 5000"));
    }
};

QTEST_GUILESS_MAIN(TestFeedbackForm)
#include "tst_feedbackform.moc"
