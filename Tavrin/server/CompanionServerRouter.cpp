// The router: guards, the routes without credentials, authentication and the
// dispatch to the routes of the server.
#include "AppSettings.h"
#include "CompanionServer.h"

#include <arpa/inet.h>

namespace {

bool isAudioStream(const HTTPRequest &r)
{
    return r.method == QLatin1String("GET") && r.path.startsWith(QLatin1String("/audio/"));
}

bool allNumerals(QStringView s)
{
    for (const QChar c : s)
        if (!c.isNumber())
            return false;
    return true;
}

const QString kMissingToken = QStringLiteral("Invalid or missing X-Tavrin-Token");
const QString kSignedRequired = QStringLiteral("Signed request required. Update Tavrin on your iPhone or iPad.");

} // namespace

void CompanionServer::registerRoutes()
{
    addRoute(QStringLiteral("GET"), QStringLiteral("/api/relay"),
             [this](const HTTPRequest &, const QString &, Reply reply) {
                 reply(HTTPResponse::json({{QStringLiteral("relayID"), m_deps.settings->relayIDText()}}));
             });
    addRoute(QStringLiteral("POST"), QStringLiteral("/api/debug/undo-last-apply"),
             [](const HTTPRequest &, const QString &, Reply reply) {
                 reply(HTTPResponse::error(QStringLiteral("Not found"), 404));
             });
    registerWorkRoutes();
}

void CompanionServer::addRoute(const QString &method, const QString &path, Handler handler)
{
    // Exact routes are tried before every prefix route.
    qsizetype at = 0;
    while (at < m_routes.size() && !m_routes[at].prefix)
        ++at;
    m_routes.insert(at, Route{method, path, false, std::move(handler)});
}

void CompanionServer::addPrefixRoute(const QString &method, const QString &prefix, Handler handler)
{
    m_routes.append(Route{method, prefix, true, std::move(handler)});
}

std::optional<QString> CompanionServer::pathParameter(const QString &path, const QString &prefix)
{
    if (!path.startsWith(prefix))
        return std::nullopt;
    const QString rest = path.mid(prefix.size());
    if (rest.isEmpty() || rest.contains(QLatin1Char('/')))
        return std::nullopt;
    return rest;
}

void CompanionServer::route(const HTTPRequest &request, Reply reply)
{
    if (auto refused = guardResponse(request)) {
        reply(std::move(*refused));
        return;
    }
    if (request.viaRelay && request.path.startsWith(QLatin1String("/api/pair"))) {
        reply(HTTPResponse::error(QStringLiteral("Pairing only works on your home Wi-Fi."), 403));
        return;
    }
    if (request.method == QLatin1String("GET") && request.path == QLatin1String("/api/ping")) {
        reply(HTTPResponse::json(
            {{QStringLiteral("app"), QStringLiteral("Tavrin")},
             {QStringLiteral("proto"), protocolVersion},
             {QStringLiteral("name"), m_computerName.isEmpty() ? QStringLiteral("Computer") : m_computerName}}));
        return;
    }
    if (request.method == QLatin1String("POST") && request.path == QLatin1String("/api/pair/intent")) {
        reply(handlePairIntent(request));
        return;
    }
    if (request.method == QLatin1String("POST") && request.path == QLatin1String("/api/pair")) {
        reply(handlePair(request));
        return;
    }
    const AuthResult auth = authenticate(request);
    if (!auth.token) {
        reply(unauthorized(auth.reason, auth.message));
        return;
    }
    for (const Route &r : std::as_const(m_routes)) {
        if (r.method != request.method)
            continue;
        if (r.prefix ? pathParameter(request.path, r.path).has_value() : r.path == request.path) {
            r.handler(request, *auth.token, std::move(reply));
            return;
        }
    }
    reply(HTTPResponse::error(QStringLiteral("Unknown endpoint"), 404));
}

std::optional<HTTPResponse> CompanionServer::guardResponse(const HTTPRequest &request) const
{
    if (!isAudioStream(request)) {
        for (const char *name : {"Origin", "Sec-Fetch-Site", "Sec-Fetch-Mode"})
            if (request.header(QLatin1String(name)))
                return HTTPResponse::error(QStringLiteral("Requests from a web browser aren't allowed"), 403);
    }
    if (!request.viaRelay) {
        if (const auto host = request.header(QStringLiteral("Host")); host && !isLocalHost(*host))
            return HTTPResponse::error(QStringLiteral("Unknown server address (only local addresses allowed)"), 403);
    }
    return std::nullopt;
}

bool CompanionServer::isLocalHost(const QString &value)
{
    QString h = value.trimmed().toLower();
    if (h.isEmpty())
        return true;
    if (h.startsWith(QLatin1Char('['))) {
        const qsizetype close = h.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        const QStringView after = QStringView(h).sliced(close + 1);
        if (after.isEmpty())
            return true;
        if (after.front() != u':')
            return false;
        const QStringView port = after.sliced(1);
        return !port.isEmpty() && allNumerals(port);
    }
    if (const qsizetype colon = h.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        const QStringView port = QStringView(h).sliced(colon + 1);
        if (port.isEmpty() || !allNumerals(port))
            return false;
        h.truncate(colon);
    }
    if (h.endsWith(QLatin1Char('.')))
        h.chop(1);
    if (h.isEmpty() || h.contains(QLatin1Char(':')))
        return false;
    in_addr v4{};
    if (::inet_pton(AF_INET, h.toUtf8().constData(), &v4) == 1)
        return true;
    if (h.contains(QLatin1Char('.')))
        return h.endsWith(QLatin1String(".local"));
    return true;
}

bool CompanionServer::rememberNonce(const QString &nonce, const QDateTime &now)
{
    return m_seenNonces.remember(nonce, now);
}

HTTPResponse CompanionServer::unauthorized(RequestVerification::Rejection reason, const QString &message)
{
    return HTTPResponse::json(
        {{QStringLiteral("error"), message}, {QStringLiteral("reason"), RequestVerification::rejectionText(reason)}},
        401);
}

CompanionServer::AuthResult CompanionServer::authenticate(const HTTPRequest &request)
{
    using RequestVerification::Outcome;
    using RequestVerification::Rejection;
    const QStringList tokens = m_deps.settings->companionTokens();
    const QDateTime now = wallNow();
    auto rejectionFor = [](const Outcome &o) -> AuthResult {
        switch (o.kind) {
        case Outcome::Kind::unknownKey:
            return {std::nullopt, Rejection::tokenUnknown, kMissingToken};
        case Outcome::Kind::stale:
            return {std::nullopt, Rejection::authStale,
                    QStringLiteral("Request expired or repeated. Check date, time and time zone on both devices.")};
        default:
            return {std::nullopt, Rejection::authInvalid,
                    QStringLiteral("Invalid signature. Make sure Tavrin is up to date on both devices.")};
        }
    };

    if (const auto header = request.header(RequestSigning::headerName)) {
        const Outcome o =
            RequestVerification::verify(*header, request.method, request.path, request.query, request.body, tokens, now,
                                        [this, &now](const QString &n) { return rememberNonce(n, now); });
        if (o.kind == Outcome::Kind::ok)
            return {o.token, Rejection::authInvalid, {}};
        return rejectionFor(o);
    }
    std::optional<AuthResult> pending;
    const bool audio = isAudioStream(request);
    if (audio) {
        if (const auto o = RequestVerification::verifySignedURL(request.path, request.query, tokens, now)) {
            if (o->kind == Outcome::Kind::ok)
                return {o->token, Rejection::authInvalid, {}};
            pending = rejectionFor(*o);
        }
    }
    std::optional<QString> candidate = request.header(QStringLiteral("X-Tavrin-Token"));
    if (!candidate && audio && request.query.contains(QStringLiteral("token")))
        candidate = request.query.value(QStringLiteral("token"));
    // A plain token is the signing key in clear: over the relay never, on the
    // local network only while the setting allows it.
    if (request.viaRelay || (candidate && !m_deps.settings->companionAllowPlainToken()))
        return pending ? *pending : AuthResult{std::nullopt, Rejection::authInvalid, kSignedRequired};
    if (!candidate)
        return pending ? *pending : AuthResult{std::nullopt, Rejection::authInvalid, kMissingToken};
    std::optional<QString> match;
    for (const QString &t : tokens)
        if (RequestVerification::constantTimeEquals(*candidate, t) && !match)
            match = t;
    if (match)
        return {match, Rejection::authInvalid, {}};
    return {std::nullopt, Rejection::tokenUnknown, kMissingToken};
}
