// Signing and verification against vectors computed outside the project
// (python's hmac and hashlib), and the verifier's window, nonce and form rules.
#include "RequestVerification.h"

#include <QTest>

using RequestVerification::Outcome;

namespace {

// The expected key ids and signatures below are computed from this token, so changing it means
// computing them all again.
const QString kToken = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const QString kOther = QStringLiteral("0B0B0B0B-1111-2222-3333-444444444444");
// The same second is written out as 1700000000 in expected headers and in the text replacements
// further down, so they have to change together.
const QDateTime kT0 = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);

// Takes the nonce from the caller, which makes the header the same on each run and lets it be
// compared with a fixed text.
QString signedHeader(const QString &method, const QString &path, const QueryItems &query, const QByteArray &body,
                     const QDateTime &at, const QString &nonce, const QString &token = kToken)
{
    return RequestSigning::header(token, method, path, query, body, at, nonce);
}

} // namespace

class TestRequestSigning : public QObject
{
    Q_OBJECT

private slots:
    void goldenVectors()
    {
        QCOMPARE(RequestSigning::keyID(kToken), QStringLiteral("2da8e55aecc3"));
        QCOMPARE(signedHeader(QStringLiteral("get"), QStringLiteral("/api/pending"), {}, {}, kT0,
                              QStringLiteral("AAAAAAAAAAAAAAAA")),
                 QStringLiteral("v1;kid=2da8e55aecc3;ts=1700000000;nonce=AAAAAAAAAAAAAAAA;"
                                "sig=tn35FdqzCKk9dUGB85uaxzTAN1vr2n_wcfANgy-IT8g"));
        // The items are given out of order on purpose of the check below: the canonical query is
        // in name order, leaves out sig, and keeps é and ü as they are, without percent-encoding.
        const QueryItems q{{QStringLiteral("b"), QStringLiteral("2")},
                           {QStringLiteral("a"), QStringLiteral("1")},
                           {QStringLiteral("sig"), QStringLiteral("x")},
                           {QStringLiteral("é"), QStringLiteral("ü")}};
        const QString canonical = RequestSigning::canonicalString(
            QStringLiteral("POST"), QStringLiteral("/api/edit"), q, QStringLiteral("1700000123"),
            QStringLiteral("bm9uY2Vub25jZTEy"), QByteArray(R"({"x":1})"));
        // The canonical string is six lines: method, path, query, timestamp, nonce and a hex
        // digest that stands in for the body. A change to their order or separators changes every
        // signature.
        QCOMPARE(canonical, QStringLiteral("POST\n/api/edit\na=1&b=2&é=ü\n1700000123\nbm9uY2Vub25jZTEy\n"
                                           "5041bf1f713df204784353e82f6a4a535931cb64f1f4b4a5aeaffcb720918b22"));
        // The signature is 32 bytes written as base64url without padding, which gives 43
        // characters and may contain - and _.
        QCOMPARE(RequestSigning::signature(kToken, canonical),
                 QStringLiteral("k9xnr77JHhE6EL9JE-KsA_VwTX8bHUD2DLADeNmFvIs"));

        const QueryItems url = RequestSigning::signedQuery(kToken, QStringLiteral("/audio/a b"),
                                                           {{QStringLiteral("q"), QStringLiteral("low")}}, kT0);
        // The expiry is the given time plus the lifetime: 1700000000 + 21600 = 1700021600.
        QCOMPARE(url.value(QStringLiteral("exp")), QStringLiteral("1700021600"));
        QCOMPARE(url.value(QStringLiteral("kid")), QStringLiteral("2da8e55aecc3"));
        QCOMPARE(url.value(QStringLiteral("sig")), QStringLiteral("dTOaCeCm21rCXP7LBkMQztiRXcXoRJsJZ_DuQvJ_gYI"));
        // A random nonce is 16 base64url characters.
        const auto h = RequestSigning::Header::parse(
            RequestSigning::header(kToken, QStringLiteral("GET"), QStringLiteral("/"), {}, {}, kT0));
        // The header is built without a nonce argument here, so its text differs from run to run
        // and just its form can be checked.
        QVERIFY(h);
        QCOMPARE(h->nonce.size(), 16);
    }

    void headerParsing_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("readable");
        QTest::newRow("complete") << "v1;kid=k;ts=1;nonce=n;sig=s" << true;
        // Empty pieces are skipped and unknown names ignored, so a header with extra items can
        // still be read. A piece without = is different and fails the whole header, as a later row
        // shows.
        QTest::newRow("doubled separators, extra item") << "v1;;kid=k;ts=1;x=y;;nonce=n;sig=s;" << true;
        QTest::newRow("other version") << "v2;kid=k;ts=1;nonce=n;sig=s" << false;
        QTest::newRow("upper-case version") << "V1;kid=k;ts=1;nonce=n;sig=s" << false;
        QTest::newRow("missing sig") << "v1;kid=k;ts=1;nonce=n" << false;
        // An empty value counts the same as a missing field.
        QTest::newRow("empty nonce") << "v1;kid=k;ts=1;nonce=;sig=s" << false;
        QTest::newRow("piece without =") << "v1;kid=k;ts=1;nonce=n;sig=s;junk" << false;
        QTest::newRow("names are case-sensitive") << "v1;KID=k;ts=1;nonce=n;sig=s" << false;
        QTest::newRow("empty") << "" << false;
    }

    void headerParsing()
    {
        QFETCH(QString, value);
        QFETCH(bool, readable);
        QCOMPARE(RequestSigning::Header::parse(value).has_value(), readable);
    }

    void verification_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("nowOffset");
        QTest::addColumn<int>("expected");
        const QString path = QStringLiteral("/api/pending");
        // Several rows reuse this header and its nonce. They do not disturb each other because the
        // nonce check in the test accepts everything.
        const QString good = signedHeader(QStringLiteral("GET"), path, {}, {}, kT0, QStringLiteral("n1"));
        QTest::newRow("ok") << good << path << 0 << int(Outcome::Kind::ok);
        // The window includes its bounds on both sides: 300 s either way passes and 301 s does
        // not.
        QTest::newRow("300 s behind passes") << good << path << 300 << int(Outcome::Kind::ok);
        QTest::newRow("300 s ahead passes") << good << path << -300 << int(Outcome::Kind::ok);
        QTest::newRow("301 s is stale") << good << path << 301 << int(Outcome::Kind::stale);
        // The path is part of the signed text, so a header made for one path does not verify on
        // another. The key itself was found, which is why this is invalid and not unknownKey.
        QTest::newRow("other path") << good << QStringLiteral("/api/done") << 0 << int(Outcome::Kind::invalid);
        QTest::newRow("unreadable") << QStringLiteral("v1;kid=x") << path << 0 << int(Outcome::Kind::invalid);
        QString upper = good;
        // The signature is left as it was; key ids are compared by exact case, so the lookup
        // already fails and the result is unknownKey.
        upper.replace(QStringLiteral("kid=2da8e55aecc3"), QStringLiteral("kid=2DA8E55AECC3"));
        QTest::newRow("upper-case kid") << upper << path << 0 << int(Outcome::Kind::unknownKey);
        QTest::newRow("other device's key")
            << signedHeader(QStringLiteral("GET"), path, {}, {}, kT0, QStringLiteral("n2"),
                            QStringLiteral("FFFFFFFF-0000-0000-0000-000000000000"))
            << path << 0 << int(Outcome::Kind::unknownKey);
        // Signed by hand over the text 1700000000.5. It passes because the verifier signs the ts
        // text as received; rebuilding it from a whole number of seconds would give another
        // signature.
        const QString fractionSig = RequestSigning::signature(
            kToken, RequestSigning::canonicalString(QStringLiteral("GET"), path, {}, QStringLiteral("1700000000.5"),
                                                    QStringLiteral("n4"), {}));
        QTest::newRow("fractional ts") << QStringLiteral("v1;kid=2da8e55aecc3;ts=1700000000.5;nonce=n4;sig=")
                                              + fractionSig
                                       << path << 0 << int(Outcome::Kind::ok);
        QString spaced = good;
        // The space is put in after signing, so the ts text no longer matches the signed one, and
        // the outcome is invalid rather than stale.
        spaced.replace(QStringLiteral("ts=1700000000"), QStringLiteral("ts= 1700000000"));
        QTest::newRow("ts with a leading space") << spaced << path << 0 << int(Outcome::Kind::invalid);
        // The signature is correct for this path, yet the request is refused. A newline separates
        // the canonical fields, so this path would read the same as path /api/x followed by a
        // query line y.
        const QString control = QStringLiteral("/api/x\ny");
        QTest::newRow("control character in path")
            << signedHeader(QStringLiteral("GET"), control, {}, {}, kT0, QStringLiteral("n3")) << control << 0
            << int(Outcome::Kind::invalid);
    }

    void verification()
    {
        QFETCH(QString, header);
        QFETCH(QString, path);
        QFETCH(int, nowOffset);
        QFETCH(int, expected);
        int nonceCalls = 0;
        // The matching token is second in the list, so the verifier has to look past the first
        // one.
        const Outcome o = RequestVerification::verify(header, QStringLiteral("GET"), path, {}, {}, {kOther, kToken},
                                                      kT0.addSecs(nowOffset), [&](const QString &) {
                                                          ++nonceCalls;
                                                          return true;
                                                      });
        QCOMPARE(int(o.kind), expected);
        // Only a request that passed everything else reaches the nonce memory.
        QCOMPARE(nonceCalls, expected == int(Outcome::Kind::ok) ? 1 : 0);
        if (o.kind == Outcome::Kind::ok)
            QCOMPARE(o.token, kToken);
    }

    void ambiguousQueriesAreInvalid_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // The pair is written as a=1&b=2, the same text as the two items a=1 and b=2, so a
        // signature could not tell them apart. In the next row a=1=2 could equally be name a with
        // value 1=2.
        QTest::newRow("& in value") << "a"
                                    << "1&b=2";
        QTest::newRow("= in name") << "a=1"
                                   << "2";
        QTest::newRow("control in value") << "a"
                                          << "x\ty";
    }

    void ambiguousQueriesAreInvalid()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        const QueryItems q{{name, value}};
        const QString path = QStringLiteral("/api/journal");
        // The header is signed over the very query that is verified, so the signature matches and
        // it is the form of the query that gets it refused.
        const QString h = signedHeader(QStringLiteral("GET"), path, q, {}, kT0, QStringLiteral("n"));
        QCOMPARE(RequestVerification::verify(h, QStringLiteral("GET"), path, q, {}, {kToken}, kT0,
                                             [](const QString &) { return true; }),
                 Outcome::invalid());
    }

    void replayedNonceIsStale()
    {
        QSet<QString> seen;
        // Checks and records in one step: the first call with a nonce gives true and later ones
        // false. The set is shared by all four verifications below, so their order matters.
        auto fresh = [&](const QString &n) {
            if (seen.contains(n))
                return false;
            seen.insert(n);
            return true;
        };
        const QString path = QStringLiteral("/api/pending");
        const QString h = signedHeader(QStringLiteral("GET"), path, {}, {}, kT0, QStringLiteral("same"));
        QString forged = h;
        // Swapping the last two characters keeps the header readable and its length unchanged,
        // while the signature no longer matches.
        forged.chop(2);
        forged += QStringLiteral("AA");
        // This has to come before the genuine request. Had the forged one recorded its nonce, the
        // genuine request with the same nonce would come back stale.
        QCOMPARE(RequestVerification::verify(forged, QStringLiteral("GET"), path, {}, {}, {kToken}, kT0, fresh),
                 Outcome::invalid());
        QCOMPARE(RequestVerification::verify(h, QStringLiteral("GET"), path, {}, {}, {kToken}, kT0, fresh),
                 Outcome::ok(kToken));
        QCOMPARE(RequestVerification::verify(h, QStringLiteral("GET"), path, {}, {}, {kToken}, kT0, fresh),
                 Outcome::stale());
        // Another device with the same nonce is refused too.
        const QString other = signedHeader(QStringLiteral("GET"), path, {}, {}, kT0, QStringLiteral("same"), kOther);
        QCOMPARE(RequestVerification::verify(other, QStringLiteral("GET"), path, {}, {}, {kToken, kOther}, kT0, fresh),
                 Outcome::stale());
    }

    void signedURLs_data()
    {
        QTest::addColumn<int>("expOffset");
        QTest::addColumn<bool>("tamper");
        QTest::addColumn<int>("expected");
        QTest::newRow("fresh") << 21600 << false << int(Outcome::Kind::ok);
        // The expiry second itself is already too late: exp must be later than now.
        QTest::newRow("expires this second") << 0 << false << int(Outcome::Kind::stale);
        QTest::newRow("21899 s ahead") << 21899 << false << int(Outcome::Kind::ok);
        // An expiry may not lie arbitrarily far ahead. The limit is 21600 + 300 = 21900 s, and the
        // limit itself is refused, while 21899 passes.
        QTest::newRow("21900 s ahead") << 21900 << false << int(Outcome::Kind::invalid);
        QTest::newRow("wrong signature") << 600 << true << int(Outcome::Kind::invalid);
    }

    void signedURLs()
    {
        QFETCH(int, expOffset);
        QFETCH(bool, tamper);
        QFETCH(int, expected);
        const QString path = QStringLiteral("/audio/t1");
        // Signed so that exp lands at kT0 + expOffset.
        QueryItems q = RequestSigning::signedQuery(kToken, path, {{QStringLiteral("q"), QStringLiteral("low")}},
                                                   kT0.addSecs(expOffset - RequestSigning::signedURLLifetime));
        // Changing q after signing shows that the other query items are covered by the signature
        // too, not just exp and kid.
        if (tamper)
            q[QStringLiteral("q")] = QStringLiteral("high");
        const auto o = RequestVerification::verifySignedURL(path, q, {kToken}, kT0);
        // An empty optional would mean that there was no signature to judge, so this has to hold
        // before the result is dereferenced.
        QVERIFY(o);
        QCOMPARE(int(o->kind), expected);
    }

    void unsignedURLsHaveNoVerdict()
    {
        // There is no sig item, so the answer is no verdict at all, not stale, even though exp=1
        // is long past.
        const QueryItems q{{QStringLiteral("kid"), QStringLiteral("2da8e55aecc3")},
                           {QStringLiteral("exp"), QStringLiteral("1")}};
        QVERIFY(!RequestVerification::verifySignedURL(QStringLiteral("/audio/x"), q, {kToken}, kT0));
    }

    void constantTimeEquals()
    {
        QVERIFY(RequestVerification::constantTimeEquals(QString(), QString()));
        QVERIFY(RequestVerification::constantTimeEquals(QStringLiteral("123456"), QStringLiteral("123456")));
        QVERIFY(!RequestVerification::constantTimeEquals(QStringLiteral("123456"), QStringLiteral("12345")));
        // Both strings display as é, but one is a single code point and the other an e with a
        // combining accent. No Unicode normalisation takes place, so they differ.
        QVERIFY(!RequestVerification::constantTimeEquals(QStringLiteral("\u00e9"), QStringLiteral("e\u0301")));
    }

    void legacyPolicy()
    {
        // For http, 2 is allowed with the flag off and 3 needs the flag on. For https even 2 with
        // the flag on is refused.
        QVERIFY(LegacyTokenPolicy::allowsLegacyToken(QStringLiteral("http"), 2, false));
        QVERIFY(!LegacyTokenPolicy::allowsLegacyToken(QStringLiteral("http"), 3, false));
        QVERIFY(LegacyTokenPolicy::allowsLegacyToken(QStringLiteral("http"), 3, true));
        QVERIFY(!LegacyTokenPolicy::allowsLegacyToken(QStringLiteral("https"), 2, true));
    }
};

// This main creates no application object, so a test added here cannot rely on an event loop; the
// times and the nonce check are passed in as arguments.
QTEST_APPLESS_MAIN(TestRequestSigning)
#include "tst_requestsigning.moc"
