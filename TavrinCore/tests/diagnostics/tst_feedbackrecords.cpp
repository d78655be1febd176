/*
 * Follows a feedback message from the user's draft to the JSON body that is sent. FeedbackDraft
 * trims and validates the text and email, and payload() gives a FeedbackPayload only for a valid
 * draft, with the diagnostics added if the user agreed to include them. The payload then writes
 * its JSON itself, and the tests check those bytes against Qt's parser and against the length
 * function used for size limits.
 */
#include "FeedbackDiagnostics.h"
#include "FeedbackDraft.h"
#include "FeedbackLimits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using Kind = FeedbackValidationError::Kind;

class TestFeedbackRecords : public QObject
{
    Q_OBJECT

private slots:
    void validation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("email");
        // Each row names the exact message shown to the user, so a change of wording has to be
        // made here too.
        QTest::addColumn<QString>("message"); // empty: valid
        const QString ok = QStringLiteral("It crashed.");
        QTest::newRow("blank text") << " \n\t "
                                    << ""
                                    << "Write a few words about what\u2019s up.";
        // Blanks at both ends are removed before counting: 5003 characters come in and 5000 are
        // counted.
        QTest::newRow("5000 between blanks") << "  " + QString(5000, QLatin1Char('a')) + "\n"
                                             << ""
                                             << "";
        QTest::newRow("5007") << QString(5007, QLatin1Char('a')) << ""
                              << "The text is 7 characters too long (max 5000).";
        // This family emoji is three emoji joined by invisible joiners, 8 UTF-16 units in a
        // QString, but counts as one character. The total is 5000; counting with size() would
        // reject it.
        QTest::newRow("emoji counts once")
            << QString(4999, QLatin1Char('a')) + QStringLiteral("👩‍👩‍👧") << ""
            << "";
        // The thumb and its skin tone also count as one, which makes 5001.
        QTest::newRow("5001 with emoji") << QString(5000, QLatin1Char('a')) + QStringLiteral("👍🏽") << ""
                                         << "The text is 1 characters too long (max 5000).";
        // The email is optional, and blanks count as no email.
        QTest::newRow("blank email") << ok << "   "
                                     << "";
        QTest::newRow("plain email") << ok << " dj@example.com "
                                     << "";
        QTest::newRow("short tld") << ok << "a@b.c"
                                   << "";
        // 189 letters and the 12 characters of "@example.com" make 201. The address is complete in
        // form, so its length is the one thing wrong with it.
        QTest::newRow("201 characters") << ok << QString(189, QLatin1Char('a')) + "@example.com"
                                        << "The email address is too long.";
        QTest::newRow("space inside") << ok << "d j@example.com"
                                      << "The email address looks incomplete.";
        QTest::newRow("no at") << ok << "dj.example.com"
                               << "The email address looks incomplete.";
        QTest::newRow("two at") << ok << "dj@x@example.com"
                                << "The email address looks incomplete.";
        QTest::newRow("empty local") << ok << "@example.com"
                                     << "The email address looks incomplete.";
        QTest::newRow("no dot") << ok << "dj@example"
                                << "The email address looks incomplete.";
        // A dot at the start or end of the domain, or two in a row, leaves an empty part between
        // dots, which is refused in this row and the next two.
        QTest::newRow("leading dot") << ok << "dj@.example.com"
                                     << "The email address looks incomplete.";
        QTest::newRow("trailing dot") << ok << "dj@example.com."
                                      << "The email address looks incomplete.";
        QTest::newRow("double dot") << ok << "dj@example..com"
                                    << "The email address looks incomplete.";
    }

    void validation()
    {
        QFETCH(QString, text);
        QFETCH(QString, email);
        QFETCH(QString, message);
        const auto problem = FeedbackDraft::make(FeedbackKind::bug, text, email).validate();
        QCOMPARE(problem ? problem->message() : QString(), message);
        const auto payload =
            FeedbackDraft::make(FeedbackKind::bug, text, email).payload(std::nullopt, "i", "linux", "1", "os");
        // payload() must agree with validate(): a draft with a problem gives no payload, so a
        // caller can't send one by skipping the check.
        QCOMPARE(payload.has_value(), message.isEmpty());
    }

    void defaultsAndPayload()
    {
        // Diagnostics are included by default for bugs alone; for the other kinds the user has to
        // choose them.
        QVERIFY(FeedbackDraft::make(FeedbackKind::bug).includeDiagnostics);
        QVERIFY(!FeedbackDraft::make(FeedbackKind::idea).includeDiagnostics);
        QVERIFY(!FeedbackDraft::make(FeedbackKind::other).includeDiagnostics);

        const FeedbackDraft draft = FeedbackDraft::make(FeedbackKind::bug, QStringLiteral(" Hi "), QStringLiteral(" "));
        auto p = draft.payload(std::nullopt, "id", "linux", "1.0 (1)", "Debian");
        QCOMPARE(p->text, QStringLiteral("Hi"));
        // A blank email becomes an absent one, not an empty string.
        QCOMPARE(p->email, std::nullopt);
        QCOMPARE(p->diagnostics, std::nullopt);
        // An empty report is treated like no report, even though this draft has diagnostics
        // switched on.
        QCOMPARE(draft.payload(QString(), "id", "linux", "1", "os")->diagnostics, std::nullopt);
        // 70000 bytes are over the limit, so payload() itself shortens the report and puts the
        // marker first. It doesn't rely on the caller having done so.
        const QString big(70000, QLatin1Char('x'));
        const QString capped = *draft.payload(big, "id", "linux", "1", "os")->diagnostics;
        QVERIFY(capped.startsWith(QStringLiteral("[truncated]\n")));
        QVERIFY(FeedbackDiagnostics::encodedLength(capped) <= FeedbackLimits::maxDiagnosticsBytes);
        FeedbackDraft idea = draft;
        // With the switch off, the report is left out although the caller passes one.
        idea.includeDiagnostics = false;
        QCOMPARE(idea.payload(QStringLiteral("report"), "id", "linux", "1", "os")->diagnostics, std::nullopt);
    }

    void bodyBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("hello");
        QTest::newRow("slash stays") << QStringLiteral("a/b/c");
        QTest::newRow("controls") << QStringLiteral("\b\t\n\f\r\x01\x1f");
        QTest::newRow("quotes") << QStringLiteral("\"quoted\" \\ back");
        QTest::newRow("unicode") << QStringLiteral("é 日本 👍🏽 \u2028");
        QTest::newRow("empty") << QString();
    }

    void bodyBytes()
    {
        QFETCH(QString, text);
        const QByteArray literal = FeedbackPayload::jsonString(text);
        // Reports are cut to size with encodedLength, but the body is written by jsonString. If
        // the two ever disagreed, a report that was measured as fitting could be too long when
        // sent.
        QCOMPARE(qint64(literal.size()), FeedbackDiagnostics::encodedLength(text));
        // The brackets are there because QJsonDocument parses only an array or an object at the
        // top level, not a bare string.
        QCOMPARE(QJsonDocument::fromJson("[" + literal + "]").array().at(0).toString(), text);
        QVERIFY(!literal.contains("\\/"));
    }

    void bodyLayout()
    {
        FeedbackPayload p{"iid", "linux", "1.0 (1)", "Debian 12", FeedbackKind::idea, "a/b", "dj@example.com", "diag"};
        // The keys are in alphabetical order, which differs from the order of the struct's members
        // above.
        const QByteArray expected = "{\"app\":\"linux\",\"diagnostics\":\"diag\",\"email\":\"dj@example.com\","
                                    "\"installID\":\"iid\",\"kind\":\"idea\",\"os\":\"Debian 12\",\"text\":\"a/b\","
                                    "\"version\":\"1.0 (1)\"}";
        QCOMPARE(p.jsonBody(), expected);
        p.email.reset();
        p.diagnostics.reset();
        // Absent fields are left out completely; they are not written as null.
        QVERIFY(!p.jsonBody().contains("email") && !p.jsonBody().contains("diagnostics"));
        // The way back must give an equal payload, with the two missing fields read as absent.
        QCOMPARE(FeedbackPayload::fromJson(QJsonDocument::fromJson(p.jsonBody()).object()), p);
        QJsonObject noText = p.toJson();
        noText.remove(QStringLiteral("text"));
        QCOMPARE(FeedbackPayload::fromJson(noText), std::nullopt);
        QJsonObject badKind = p.toJson();
        // An unknown kind rejects the whole payload and is not mapped to "other".
        badKind.insert(QStringLiteral("kind"), QStringLiteral("praise"));
        QCOMPARE(FeedbackPayload::fromJson(badKind), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestFeedbackRecords)
#include "tst_feedbackrecords.moc"
