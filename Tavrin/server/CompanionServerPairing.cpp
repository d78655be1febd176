// Pairing: the request PIN, the QR PIN and the standing PIN, the failure
// lockout and the device limit. Main thread. No PIN or token is ever logged.
#include "AppDefaults.h"
#include "AppSettings.h"
#include "CompanionServer.h"
#include "DefaultsDate.h"
#include "DiagnosticsCategory.h"
#include "Graphemes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <cmath>

namespace {

const QString kPairLockoutUntil = QStringLiteral("tavrin.companionPairLockoutUntil");
const QString kPairFailures = QStringLiteral("tavrin.companionPairFailures");
constexpr qint64 pinLifetimeSeconds = 120;
constexpr int intentsPerMinute = 6;
const QString kDeviceLimit = QStringLiteral("Device limit reached. Use “Reset Pairings” in Settings.");

// The string under `key` of a JSON object body.
std::optional<QString> stringField(const QByteArray &body, const QString &key)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue v = doc.object().value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

} // namespace

QVariantMap CompanionServer::pairingRequestMap() const
{
    if (!m_pairingRequest)
        return {};
    return {{QStringLiteral("deviceName"), m_pairingRequest->deviceName},
            {QStringLiteral("pin"), m_pairingRequest->pin},
            {QStringLiteral("expiresAt"), m_pairingRequest->expiresAt}};
}

QVariantMap CompanionServer::pairingSuccessMap() const
{
    if (!m_pairingSuccess)
        return {};
    return {{QStringLiteral("deviceName"), m_pairingSuccess->deviceName}, {QStringLiteral("at"), m_pairingSuccess->at}};
}

QVariantMap CompanionServer::qrPairingMap() const
{
    if (!m_qrPairing)
        return {};
    return {{QStringLiteral("pin"), m_qrPairing->pin}, {QStringLiteral("expiresAt"), m_qrPairing->expiresAt}};
}

void CompanionServer::setPairLockoutUntil(const std::optional<QDateTime> &v)
{
    if (v)
        DefaultsDate::write(*m_defaults, kPairLockoutUntil, *v);
    else
        m_defaults->remove(kPairLockoutUntil);
    if (std::exchange(m_pairLockoutUntil, v) != v)
        emit pairLockoutUntilChanged();
}

void CompanionServer::setFailedPairAttempts(int n)
{
    m_failedPairAttempts = n;
    m_defaults->setValue(kPairFailures, n);
}

// The pairing tuples notify on every assignment.
void CompanionServer::setPairingRequest(const std::optional<PairingRequest> &v)
{
    const bool sheet = isShowingPairingSheet();
    m_pairingRequest = v;
    emit pairingRequestChanged();
    if (sheet != isShowingPairingSheet())
        emit isShowingPairingSheetChanged();
}

void CompanionServer::setPairingSuccess(const std::optional<PairingSuccess> &v)
{
    const bool sheet = isShowingPairingSheet();
    m_pairingSuccess = v;
    emit pairingSuccessChanged();
    if (sheet != isShowingPairingSheet())
        emit isShowingPairingSheetChanged();
}

void CompanionServer::setQRPairing(const std::optional<QRPairing> &v)
{
    m_qrPairing = v;
    emit qrPairingChanged();
}

void CompanionServer::setQRPairingSucceeded(bool v)
{
    if (std::exchange(m_qrPairingSucceeded, v) != v)
        emit qrPairingSucceededChanged();
}

QString CompanionServer::sanitizedDeviceName(const QString &name)
{
    QString kept;
    kept.reserve(name.size());
    for (const QChar c : name) {
        // Control and format characters (bidi overrides among them) go.
        const auto cat = c.category();
        if (cat == QChar::Other_Control || cat == QChar::Other_Format)
            continue;
        kept.append(c);
    }
    const QString left = Graphemes::left(kept.trimmed(), 64);
    return left.isEmpty() ? QStringLiteral("iPhone") : left;
}

HTTPResponse CompanionServer::lockoutResponse(const QDateTime &now) const
{
    const qint64 n = std::max<qint64>(1, qint64(std::ceil(double(now.msecsTo(*m_pairLockoutUntil)) / 1000.0)));
    return HTTPResponse::error(QStringLiteral("Too many failed attempts. Try again in %1 s.").arg(n), 429);
}

HTTPResponse CompanionServer::handlePairIntent(const HTTPRequest &request)
{
    const QDateTime now = wallNow();
    if (m_pairLockoutUntil && now < *m_pairLockoutUntil)
        return lockoutResponse(now);
    m_intentTimestamps.removeIf([&](const QDateTime &t) { return t.msecsTo(now) > 60000; });
    if (m_intentTimestamps.size() >= intentsPerMinute) {
        m_logger.error(
            QStringLiteral("Pairing request refused: intent rate limit reached (%1/min)").arg(intentsPerMinute));
        return HTTPResponse::error(QStringLiteral("Too many pairing requests. Wait a moment."), 429);
    }
    const auto deviceName = stringField(request.body, QStringLiteral("deviceName"));
    if (!deviceName)
        return HTTPResponse::error(QStringLiteral("Body must be {\"deviceName\":\"…\"}"), 400);
    m_intentTimestamps.append(now);
    const QString name = sanitizedDeviceName(*deviceName);

    ++m_intentGeneration;
    setPairingRequest(std::nullopt);
    ++m_successGeneration;
    setPairingSuccess(std::nullopt);
    setPairingRequest(PairingRequest{name, makePIN(), now.addSecs(pinLifetimeSeconds)});
    m_logger.info(
        QStringLiteral("Pairing request from “%1”, ephemeral PIN valid for %2 s").arg(name).arg(pinLifetimeSeconds));

    const quint64 generation = m_intentGeneration;
    QPointer<CompanionServer> self(this);
    schedule(std::chrono::seconds(pinLifetimeSeconds), [self, generation] {
        if (!self || self->m_intentGeneration != generation)
            return;
        ++self->m_intentGeneration;
        self->setPairingRequest(std::nullopt);
        self->m_logger.info(QStringLiteral("Pairing request expired (timeout)"));
    });
    return HTTPResponse::json({{QStringLiteral("ok"), true}, {QStringLiteral("expiresIn"), pinLifetimeSeconds}});
}

HTTPResponse CompanionServer::handlePair(const HTTPRequest &request)
{
    using RequestVerification::constantTimeEquals;
    const QDateTime now = wallNow();
    if (m_pairLockoutUntil) {
        if (now < *m_pairLockoutUntil)
            return lockoutResponse(now);
        setPairLockoutUntil(std::nullopt);
    }
    const auto pin = stringField(request.body, QStringLiteral("pin"));
    if (!pin)
        return HTTPResponse::error(QStringLiteral("Body must be {\"pin\":\"740285\"}"), 400);
    const bool full = m_deps.settings->companionTokens().size() >= maxDevices;

    if (m_pairingRequest && now < m_pairingRequest->expiresAt && constantTimeEquals(*pin, m_pairingRequest->pin)) {
        if (full) {
            ++m_intentGeneration;
            setPairingRequest(std::nullopt);
            m_logger.error(
                QStringLiteral("Pairing refused: maximum number of paired devices (%1) reached").arg(maxDevices));
            return HTTPResponse::error(kDeviceLimit, 403);
        }
        return pair(QStringLiteral("request"));
    }
    if (m_qrPairing && now < m_qrPairing->expiresAt && constantTimeEquals(*pin, m_qrPairing->pin)) {
        if (full) {
            cancelQRPairing();
            m_logger.error(
                QStringLiteral("QR pairing refused: maximum number of paired devices (%1) reached").arg(maxDevices));
            return HTTPResponse::error(kDeviceLimit, 403);
        }
        return pair(QStringLiteral("qr"));
    }
    if (constantTimeEquals(*pin, m_deps.settings->companionPIN())) {
        if (full) {
            m_logger.error(
                QStringLiteral("Pairing refused: maximum number of paired devices (%1) reached").arg(maxDevices));
            return HTTPResponse::error(kDeviceLimit, 403);
        }
        return pair(QStringLiteral("pin"));
    }
    recordPairFailure();
    return HTTPResponse::error(QStringLiteral("Wrong PIN"), 403);
}

HTTPResponse CompanionServer::pair(const QString &method)
{
    setFailedPairAttempts(0);
    setPairLockoutUntil(std::nullopt);
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QStringList tokens = m_deps.settings->companionTokens();
    tokens.append(token);
    m_deps.settings->setCompanionTokens(tokens);
    const qsizetype count = tokens.size();
    if (method == QLatin1String("request")) {
        const QString name = m_pairingRequest ? m_pairingRequest->deviceName : QString();
        ++m_intentGeneration;
        setPairingRequest(std::nullopt);
        showPairingSuccess(name);
        m_logger.info(QStringLiteral("New device paired with an ephemeral PIN (%1 in all)").arg(count));
    } else if (method == QLatin1String("qr")) {
        ++m_qrGeneration;
        setQRPairing(std::nullopt);
        setQRPairingSucceeded(true);
        m_logger.info(QStringLiteral("New device paired with a QR code (%1 in all)").arg(count));
    } else {
        m_logger.info(QStringLiteral("New device paired (%1 in all)").arg(count));
    }
    record(int(DiagnosticsCategory::companion), QStringLiteral("paired"),
           {{QStringLiteral("method"), method}, {QStringLiteral("devices"), qint64(count)}});
    if (m_deps.autoActivateRelay)
        m_deps.autoActivateRelay(QStringLiteral("paired"));
    return pairSuccessBody(token);
}

HTTPResponse CompanionServer::pairSuccessBody(const QString &token) const
{
    return HTTPResponse::json(
        {{QStringLiteral("token"), token}, {QStringLiteral("relayID"), m_deps.settings->relayIDText()}});
}

void CompanionServer::recordPairFailure()
{
    const int n = m_failedPairAttempts + 1;
    setFailedPairAttempts(n);
    record(int(DiagnosticsCategory::companion), QStringLiteral("pairWrongPIN"), {{QStringLiteral("attempt"), n}});
    m_logger.error(QStringLiteral("Pairing attempt with a wrong PIN refused (failed attempt %1)").arg(n));
    if (n < 5)
        return;
    const qint64 seconds = std::min<qint64>(30LL << (std::min(n, 12) - 5), 3600);
    setPairLockoutUntil(wallNow().addSecs(seconds));
    m_logger.error(QStringLiteral("Pairing locked for %1 s (too many failed attempts)").arg(seconds));
}

void CompanionServer::showPairingSuccess(const QString &deviceName)
{
    const quint64 generation = ++m_successGeneration;
    setPairingSuccess(PairingSuccess{deviceName, wallNow()});
    QPointer<CompanionServer> self(this);
    schedule(std::chrono::milliseconds(1500), [self, generation] {
        if (self && self->m_successGeneration == generation)
            self->setPairingSuccess(std::nullopt);
    });
}

QString CompanionServer::startQRPairing()
{
    const quint64 generation = ++m_qrGeneration;
    setQRPairingSucceeded(false);
    const QString pin = makePIN();
    setQRPairing(QRPairing{pin, wallNow().addSecs(pinLifetimeSeconds)});
    if (m_deps.autoActivateRelay)
        m_deps.autoActivateRelay(QStringLiteral("QR pairing"));
    m_logger.info(QStringLiteral("QR pairing started (PIN valid for %1 s)").arg(pinLifetimeSeconds));
    QPointer<CompanionServer> self(this);
    schedule(std::chrono::seconds(pinLifetimeSeconds), [self, generation] {
        if (self && self->m_qrGeneration == generation)
            self->setQRPairing(std::nullopt);
    });
    return pin;
}

void CompanionServer::cancelQRPairing()
{
    ++m_qrGeneration;
    setQRPairing(std::nullopt);
    setQRPairingSucceeded(false);
}

void CompanionServer::rejectPairingRequest()
{
    ++m_intentGeneration;
    setPairingRequest(std::nullopt);
    m_logger.info(QStringLiteral("Pairing request declined on the computer"));
}

void CompanionServer::dismissPairingSheet()
{
    ++m_intentGeneration;
    setPairingRequest(std::nullopt);
    ++m_successGeneration;
    setPairingSuccess(std::nullopt);
}

void CompanionServer::resetPairings()
{
    record(int(DiagnosticsCategory::companion), QStringLiteral("pairingsReset"),
           {{QStringLiteral("devices"), qint64(m_deps.settings->companionTokens().size())}});
    m_deps.settings->setCompanionTokens({});
    setPresenceByDevice({});
    m_lease.clear();
    m_lastLeaseHolderToken.reset();
    persistLease(true);
}

void CompanionServer::regeneratePIN()
{
    m_deps.settings->setCompanionPIN(makePIN());
    setFailedPairAttempts(0);
    setPairLockoutUntil(std::nullopt);
}
