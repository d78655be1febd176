// The tagging lease's state machine, its view and JSON, and the deck rule.
#include "TaggingLease.h"

#include <QJsonDocument>
#include <QTest>

using namespace std::chrono_literals;
using Lease = TaggingLease;
using Kind = TaggingLease::Outcome::Kind;

// Qt Test moves table values through the meta-type system, so this optional must be declared
// before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(std::optional<TaggingLease::Request>)

namespace {
// Every time in these tests is an offset from this fixed instant and is passed in, so expiry is
// checked without waiting or reading a clock.
const TaggingLease::Instant t0{std::chrono::hours(1)};
const QString A = QStringLiteral("A");
const QString B = QStringLiteral("B");
} // namespace

class TestTaggingLease : public QObject
{
    Q_OBJECT

private slots:
    void stateMachine_data()
    {
        // A holds a grant from t0; B (or A) then asks at t0 + `at` seconds.
        QTest::addColumn<std::optional<TaggingLease::Request>>("request");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("acquired");
        QTest::addColumn<qint64>("epoch");
        QTest::addColumn<QString>("holder"); // empty: none
        using R = TaggingLease::Request;
        // An absent request counts as an attempt to acquire: the next row expects B to be denied
        // while A's grant still runs.
        const auto none = std::optional<R>();
        QTest::newRow("renewal") << std::optional(R::acquire) << A << true << 5 << int(Kind::granted) << false
                                 << qint64(1) << A;
        QTest::newRow("implicit acquire denied")
            << none << B << true << 5 << int(Kind::denied) << false << qint64(1) << A;
        // The epoch goes up only when a grant is newly acquired. B's takeover makes it 2, while
        // A's renewal or takeover of its own live grant leaves it at 1.
        QTest::newRow("takeover") << std::optional(R::takeover) << B << true << 5 << int(Kind::granted) << true
                                  << qint64(2) << B;
        QTest::newRow("own takeover renews")
            << std::optional(R::takeover) << A << true << 5 << int(Kind::granted) << false << qint64(1) << A;
        // The end is exclusive: a grant from t0 has already lapsed at exactly 20 s, so a plain
        // acquire by B succeeds without a takeover.
        QTest::newRow("at expiry another gets it")
            << std::optional(R::acquire) << B << true << 20 << int(Kind::granted) << true << qint64(2) << B;
        QTest::newRow("own expired grant: new epoch")
            << std::optional(R::acquire) << A << true << 25 << int(Kind::granted) << true << qint64(2) << A;
        // Releasing a lease one doesn't hold still answers released, but A must remain the holder.
        QTest::newRow("release by another")
            << std::optional(R::release) << B << true << 5 << int(Kind::released) << false << qint64(1) << A;
        QTest::newRow("release of expired grant")
            << std::optional(R::release) << A << true << 30 << int(Kind::released) << false << qint64(1) << QString();
        // The active flag outranks the request: a takeover sent with active false gives up A's own
        // grant.
        QTest::newRow("inactive takeover releases")
            << std::optional(R::takeover) << A << false << 5 << int(Kind::released) << false << qint64(1) << QString();
    }

    void stateMachine()
    {
        QFETCH(std::optional<TaggingLease::Request>, request);
        QFETCH(QString, token);
        QFETCH(bool, active);
        QFETCH(int, at);
        QFETCH(int, kind);
        QFETCH(bool, acquired);
        QFETCH(qint64, epoch);
        QFETCH(QString, holder);
        Lease lease;
        QCOMPARE(lease.acquire(A, QStringLiteral("iPad"), QStringLiteral("Studio"), t0).acquired, true);
        // Neither kind nor name is sent here, which is what makes the iPad check at the end
        // meaningful.
        const auto out =
            lease.handle(request, token, active, std::nullopt, std::nullopt, t0 + std::chrono::seconds(at));
        QCOMPARE(int(out.kind), kind);
        QCOMPARE(out.acquired, acquired);
        QCOMPARE(lease.epoch(), epoch);
        QCOMPARE(lease.holder() ? lease.holder()->token : QString(), holder);
        if (out.kind == Kind::denied)
            QCOMPARE(out.holder->token, A);
        // A re-acquiring device keeps the kind and name it sent before.
        if (holder == A)
            QCOMPARE(lease.holder()->deviceKind, std::optional<QString>(QStringLiteral("iPad")));
    }

    void viewAndJson()
    {
        Lease lease;
        // With no kind given, the JSON below reports iPhone, and an empty name leaves out the name
        // key.
        lease.acquire(A, std::nullopt, QString(), t0);
        const auto held = lease.view(A, t0 + 800ms);
        QCOMPARE(held.state, TaggingLease::State::held);
        QCOMPARE(held.expiresIn, qint64(20)); // 19.2 s left
        // Remaining time rounds up to whole seconds, so 0.3 s shows as 1 and a held lease doesn't
        // read as 0 here.
        QCOMPARE(lease.view(A, t0 + 19700ms).expiresIn, qint64(1));
        const QJsonObject other = lease.view(B, t0).jsonObject();
        // QJsonObject keeps its keys sorted, so the compact text is stable enough to compare
        // whole.
        QCOMPARE(QJsonDocument(other).toJson(QJsonDocument::Compact),
                 QByteArray(R"({"epoch":1,"expiresIn":20,"holder":{"device":"iPhone"},"state":"other"})"));
        const QJsonObject expired = lease.view(A, t0 + 20s).jsonObject();
        QCOMPARE(QJsonDocument(expired).toJson(QJsonDocument::Compact),
                 QByteArray(R"({"epoch":1,"expiresIn":0,"state":"free"})"));
        QCOMPARE(TaggingLease::Holder({A, QStringLiteral("iPad"), QStringLiteral("Desk")})
                     .jsonObject()
                     .value("name")
                     .toString(),
                 QStringLiteral("Desk"));
    }

    void clearKeepsEpoch()
    {
        Lease lease;
        lease.acquire(A, std::nullopt, std::nullopt, t0);
        lease.clear();
        QCOMPARE(lease.epoch(), qint64(1));
        // Asking at t0, when the grant would still be running, shows that clear() removed the
        // holder and not expiry.
        QVERIFY(!lease.currentHolder(t0));
    }
};

QTEST_APPLESS_MAIN(TestTaggingLease)
#include "tst_tagginglease.moc"
