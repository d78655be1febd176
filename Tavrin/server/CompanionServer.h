/*
 * Takes HTTP requests from companion devices on two entries, the local network and a relay on
 * loopback, and answers them from the application's state. A request reaches handleRequest on any
 * thread, while route, the authentication and the handlers belong to the main thread and answer
 * through a Reply callback. Pairing gives a device its token, authenticate turns a later request
 * back into that token, and the lease guards check it before an editing handler changes anything.
 * Pairing, presence, lease and nonces are main-thread state, whereas the connection registry has
 * its own mutex because connections work on the server thread.
 */
#pragma once

#include "BootClock.h"
#include "AudioTranscoder.h"
#include "CompanionConnection.h"
#include "CompanionLibrary.h"
#include "CompanionMediaSources.h"
#include "CompanionPresence.h"
#include "HTTPRequest.h"
#include "HTTPResponse.h"
#include "Log.h"
#include "NonceMemory.h"
#include "OpIDCache.h"
#include "PeerPolicy.h"
#include "RequestVerification.h"
#include "ServiceAdvertiser.h"
#include "TaggingLease.h"

#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantMap>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class AppDefaults;
class AppSettings;
class CompanionListener;
class DiagnosticsLog;
class GzipFileCache;
// A scoped enum with no stated base has int as its underlying type, so this declaration is already
// a complete type and can be passed by value below. The definition must keep that base, or the two
// declarations conflict.
enum class TelemetryEvent;
class QThread;

// The companion HTTP server: the LAN listener (advertised on the local
// network) and the relay ingress on loopback, the live connections, and the
// pairing, lease, presence and nonce state that its routes work on. A main
// thread object; listeners and connections run on its own server thread.
class CompanionServer : public QObject, public CompanionPresence
{
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    Q_PROPERTY(int port READ portNumber NOTIFY portChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
    Q_PROPERTY(bool relayIngressRunning READ relayIngressRunning NOTIFY relayIngressRunningChanged)
    Q_PROPERTY(QDateTime pairLockoutUntil READ pairLockoutUntilDate NOTIFY pairLockoutUntilChanged)
    Q_PROPERTY(QVariantMap pairingRequest READ pairingRequestMap NOTIFY pairingRequestChanged)
    Q_PROPERTY(bool hasPairingRequest READ hasPairingRequest NOTIFY pairingRequestChanged)
    Q_PROPERTY(QVariantMap pairingSuccess READ pairingSuccessMap NOTIFY pairingSuccessChanged)
    Q_PROPERTY(bool hasPairingSuccess READ hasPairingSuccess NOTIFY pairingSuccessChanged)
    Q_PROPERTY(bool isShowingPairingSheet READ isShowingPairingSheet NOTIFY isShowingPairingSheetChanged)
    Q_PROPERTY(QVariantMap qrPairing READ qrPairingMap NOTIFY qrPairingChanged)
    Q_PROPERTY(bool qrPairingSucceeded READ qrPairingSucceeded NOTIFY qrPairingSucceededChanged)

public:
    using Reply = CompanionConnection::Reply;
    // A route's handler: the request, the authenticated device's token (empty
    // for routes without authentication) and the reply, called once, on the
    // main thread, now or later.
    using Handler = std::function<void(const HTTPRequest &, const QString &token, Reply)>;
    using Schedule = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

    static constexpr quint16 defaultPort = 47365;
    static constexpr quint16 defaultRelayPort = 47366;
    // By default 32 of the 128 go to the relay entry and 96 to the local network. With 16 per
    // address, six addresses at their limit fill the local share.
    static constexpr int maxConnections = 128;
    // Of those, the relay entry's own share: whatever arrives through the
    // tunnel, the local network keeps the rest, and the reverse.
    static constexpr int maxRelayConnections = 32;
    // One address may hold this many at once, so no single peer fills the server.
    static constexpr int maxConnectionsPerPeer = 16;
    // A refused connection is told to come back after this many seconds.
    static constexpr int retryAfterSeconds = 2;
    static constexpr int maxDevices = 16;
    static constexpr int protocolVersion = 3;
    // Taken from TaggingLease and handed to m_lease below, so the lifetime is set in one place.
    static constexpr auto leaseTTL = TaggingLease::defaultTTL;
    // QString has no constexpr constructor to use here, so this is an inline variable, one object
    // across all files that include the header. It is initialised at program start, so static
    // initialisers in other files can't count on it being ready.
    static inline const QString serviceType = QStringLiteral("_tavrin._tcp");

    // Kept as a whole in m_deps. The raw pointers carry no ownership, so the objects behind them
    // have to outlive the server. An empty function or a null pointer means that a default is
    // used, except for settings.
    struct Dependencies {
        AppSettings *settings = nullptr;         // required
        AppDefaults *defaults = nullptr;         // the application's store when empty
        std::optional<CompanionLibrary> library; // the routes' reach into the library
        std::function<void(const QString &reason)> autoActivateRelay;
        DiagnosticsLog *diagnostics = nullptr; // the shared log when empty
        // The two clocks return different types, so a QDateTime deadline can't be compared with a
        // boot time by mistake. A value that is stored or shown uses this one.
        std::function<QDateTime()> wallNow;
        std::function<BootClock::time_point()> bootNow;
        Schedule schedule; // main-thread timers; a QTimer by default
        QHostAddress lanAddress = QHostAddress::Any;
        quint16 lanPort = defaultPort;
        quint16 relayPort = defaultRelayPort;
        CompanionConnection::Limits limits;
        // 128 - 32 = 96. This and the relay limit are counted apart, so raising one does not lower
        // the other, and the total is their sum.
        int connectionLimit = maxConnections - maxRelayConnections; // the local network's listener
        int relayConnectionLimit = maxRelayConnections;             // the relay entry's
        int connectionLimitPerPeer = maxConnectionsPerPeer;         // the local network's listener only
        // Ownership of the result passes to m_advertiser through the unique_ptr.
        std::function<std::unique_ptr<ServiceAdvertiser>()> makeAdvertiser;
        // The optional tells a name that was not given from one given as an empty string.
        std::optional<QString> computerName;
        std::function<QList<PeerPolicy::Subnet>()> interfaceSubnets;
        // A draw covers all 2^32 values, which is not a multiple of 1,000,000: the remainder is
        // 967,296. Reducing one draw with a bare modulo would therefore give the PINs 000000 to
        // 967295 one chance more than the rest, 4295 against 4294, and break the even spread
        // makePIN promises.
        std::function<quint32()> random32; // the system's secure source by default
        // The media routes' sources: stand-ins when empty.
        std::optional<CompanionMediaSources> media;
        GzipFileCache *gzipCache = nullptr;      // the shared one when empty
        std::optional<QString> audioCacheFolder; // "audio-cache" in the data folder when empty
        AudioEncoder encoder;
        std::function<void(TelemetryEvent)> recordUsage; // the application's telemetry when empty
    };

    // Equality covers all three fields, so the same device and PIN with a later expiresAt count as
    // a different request.
    struct PairingRequest {
        QString deviceName;
        QString pin;
        QDateTime expiresAt;
        bool operator==(const PairingRequest &) const = default;
    };
    // Because the time takes part in equality, two pairings of the same device at different
    // moments compare as different.
    struct PairingSuccess {
        QString deviceName;
        QDateTime at;
        bool operator==(const PairingSuccess &) const = default;
    };
    // Holds no device name, unlike PairingRequest: the code is made by startQRPairing, before any
    // device has answered it.
    struct QRPairing {
        QString pin;
        QDateTime expiresAt;
        bool operator==(const QRPairing &) const = default;
    };
    // The default, with no token, epoch -1 and a null date, is what persistedLease() returns until
    // m_persistedLease is assigned.
    struct PersistedLease {
        std::optional<QString> token;
        qint64 epoch = -1;
        QDateTime at;
    };
    // Test token to see whether the request passed, not reason: reason starts as authInvalid and
    // can still hold that when token is set. A default-constructed result is thus a refusal, so a
    // path that forgets to fill it in denies access.
    struct AuthResult {
        std::optional<QString> token; // authorized
        RequestVerification::Rejection reason = RequestVerification::Rejection::authInvalid;
        QString message;
    };

    explicit CompanionServer(Dependencies deps, QObject *parent = nullptr);
    ~CompanionServer() override;

    // Lifecycle (main thread).
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    // The order matters: while the old listener still holds the port, a new bind to the same
    // address and port fails as already in use.
    Q_INVOKABLE void restart()
    {
        stop();
        start();
    }

    [[nodiscard]] bool isRunning() const { return m_isRunning; }
    [[nodiscard]] std::optional<quint16> port() const { return m_port; }
    // The form for QML, with 0 for no port. C++ code that must tell the cases apart reads port()
    // instead.
    [[nodiscard]] int portNumber() const { return m_port.value_or(0); }
    [[nodiscard]] const std::optional<QString> &lastError() const { return m_lastError; }
    // Gives an empty string both for no error and for an error with an empty text; lastError()
    // keeps the two apart.
    [[nodiscard]] QString lastErrorText() const { return m_lastError.value_or(QString()); }
    [[nodiscard]] bool relayIngressRunning() const { return m_relayIngressRunning; }
    [[nodiscard]] double relayRetryDelay() const { return m_relayRetryDelay; }
    [[nodiscard]] int liveConnectionCount() const;

    // The request handler behind every connection: any thread.
    void handleRequest(HTTPRequest request, bool viaRelay, Reply reply);
    // The router (main thread).
    void route(const HTTPRequest &request, Reply reply);
    // A value is a finished answer that ends the request, and nullopt lets it go on. leaseGuard
    // and writeGuard follow the same convention, so a handler returns the value at once if there
    // is one.
    [[nodiscard]] std::optional<HTTPResponse> guardResponse(const HTTPRequest &request) const;
    [[nodiscard]] static bool isLocalHost(const QString &host);
    [[nodiscard]] static std::optional<QString> pathParameter(const QString &path, const QString &prefix);
    // Not const, unlike guardResponse: it may change server state, so a second call with the same
    // request can't be assumed to give the same result.
    [[nodiscard]] AuthResult authenticate(const HTTPRequest &request);
    // Takes the reason and message of an AuthResult whose token is empty.
    [[nodiscard]] static HTTPResponse unauthorized(RequestVerification::Rejection reason, const QString &message);
    // The time comes from the caller, so one request can be judged against a single instant
    // throughout.
    bool rememberNonce(const QString &nonce, const QDateTime &now);
    [[nodiscard]] qsizetype rememberedNonceCount() const { return m_seenNonces.size(); }
    // Routes behind authentication, tried in the order they were added.
    void addRoute(const QString &method, const QString &path, Handler handler);
    // Order decides between overlapping routes. If the prefix /audio/ were added before the exact
    // path /audio/prefetch for the same method, it would match first and the exact handler would
    // not be reached.
    void addPrefixRoute(const QString &method, const QString &prefix, Handler handler);

    // Pairing (main thread).
    [[nodiscard]] const std::optional<QDateTime> &pairLockoutUntil() const { return m_pairLockoutUntil; }
    // An invalid QDateTime stands for no lockout, so QML has to check validity before it formats
    // the date.
    [[nodiscard]] QDateTime pairLockoutUntilDate() const { return m_pairLockoutUntil.value_or(QDateTime()); }
    [[nodiscard]] int failedPairAttempts() const { return m_failedPairAttempts; }
    [[nodiscard]] const std::optional<PairingRequest> &pairingRequest() const { return m_pairingRequest; }
    [[nodiscard]] const std::optional<PairingSuccess> &pairingSuccess() const { return m_pairingSuccess; }
    [[nodiscard]] const std::optional<QRPairing> &qrPairing() const { return m_qrPairing; }
    [[nodiscard]] bool qrPairingSucceeded() const { return m_qrPairingSucceeded; }
    // Derived from two optionals but announced by its own signal, so a change to either one has to
    // emit isShowingPairingSheetChanged when the result flips. On the way from request to success,
    // setting the success before clearing the request keeps this true; the reverse order makes it
    // false for a moment.
    [[nodiscard]] bool isShowingPairingSheet() const { return m_pairingRequest || m_pairingSuccess; }
    [[nodiscard]] bool hasPairingRequest() const { return m_pairingRequest.has_value(); }
    [[nodiscard]] bool hasPairingSuccess() const { return m_pairingSuccess.has_value(); }
    // The pairing structs are plain C++ types without Q_GADGET, so QML can't read their fields and
    // gets these maps instead. The keys are the contract with the QML side: renaming one breaks
    // bindings without a compile error.
    [[nodiscard]] QVariantMap pairingRequestMap() const;
    [[nodiscard]] QVariantMap pairingSuccessMap() const;
    [[nodiscard]] QVariantMap qrPairingMap() const;
    Q_INVOKABLE QString startQRPairing();
    Q_INVOKABLE void cancelQRPairing();
    Q_INVOKABLE void rejectPairingRequest();
    Q_INVOKABLE void dismissPairingSheet();
    Q_INVOKABLE void resetPairings();
    Q_INVOKABLE void regeneratePIN();
    // Takes no token, as the editing handlers do, because a device that is still pairing has none
    // yet.
    [[nodiscard]] HTTPResponse handlePairIntent(const HTTPRequest &request);
    [[nodiscard]] HTTPResponse handlePair(const HTTPRequest &request);
    [[nodiscard]] static QString sanitizedDeviceName(const QString &name);
    // Six digits, uniform over 000000-999999.
    [[nodiscard]] QString makePIN() const;

    // Presence and lease (main thread). CompanionPresence:
    [[nodiscard]] TaggingLease lease() const override { return m_lease; }
    // Returned by value as a snapshot: QHash is implicitly shared, so the copy is cheap, and a
    // later setPresenceByDevice leaves what the caller holds unchanged.
    [[nodiscard]] QHash<QString, PresenceEntry> presenceByDevice() const override { return m_presenceByDevice; }
    [[nodiscard]] std::optional<QString> lastLeaseHolderToken() const override { return m_lastLeaseHolderToken; }
    void setPresenceByDevice(const QHash<QString, PresenceEntry> &presence);
    // Hands out m_lease itself, where lease() returns a copy. A change made through this reference
    // runs no other code of this class, so storing or announcing it takes a separate call, such as
    // persistLease or noteLeaseChange.
    [[nodiscard]] TaggingLease &mutableLease() { return m_lease; }
    void setLastLeaseHolderToken(const std::optional<QString> &token) { m_lastLeaseHolderToken = token; }
    [[nodiscard]] bool leaseRestoreDone() const { return m_leaseRestoreDone; }
    [[nodiscard]] const PersistedLease &persistedLease() const { return m_persistedLease; }
    void restoreLease();
    void persistLease(bool force);

    // Presence and the lease guard of the editing routes (main thread).
    [[nodiscard]] HTTPResponse handlePresence(const HTTPRequest &request, const QString &token);
    [[nodiscard]] std::optional<HTTPResponse> leaseGuard(const QString &token);
    // What every Change List write passes: the lease, then no apply or undo under way.
    [[nodiscard]] std::optional<HTTPResponse>
    writeGuard(const QString &token, const QString &busyText = QStringLiteral("Applying. Try again in a moment."));
    void noteLeaseChange();
    [[nodiscard]] static std::optional<QString> presenceDisplayName(const std::optional<QString> &name);

    // Change List, session and apply routes (main thread).
    [[nodiscard]] HTTPResponse handlePending(const QString &token);
    [[nodiscard]] HTTPResponse handleJournal(bool includeLibrary);
    [[nodiscard]] HTTPResponse handleDiscard(const HTTPRequest &request, const QString &token);
    [[nodiscard]] HTTPResponse handleEdit(const HTTPRequest &request, const QString &token);
    [[nodiscard]] HTTPResponse handleUndo(const HTTPRequest &request, const QString &token);
    // With no token passed in, the answer can't depend on which device asks, and leaseGuard can't
    // be applied here. The matching post handler does get one.
    [[nodiscard]] HTTPResponse handleGetFilters();
    [[nodiscard]] HTTPResponse handlePostFilters(const HTTPRequest &request, const QString &token);
    [[nodiscard]] HTTPResponse handleGetDone();
    [[nodiscard]] HTTPResponse handlePostDone(const HTTPRequest &request, const QString &token);
    [[nodiscard]] HTTPResponse handleApply(const HTTPRequest &request, const QString &token);
    [[nodiscard]] HTTPResponse handleApplyStatus();
    // Meant to be asked before the work is done, with storeReply called after it using the same
    // route, device and opID. A value is the earlier answer, so a device that repeats a request
    // after losing the reply does not run the operation twice. Route and device go along with the
    // opID so that equal IDs from two devices can be told apart.
    [[nodiscard]] std::optional<HTTPResponse> replayIfKnown(const QString &route, const QString &device,
                                                            const std::optional<QString> &opID);
    [[nodiscard]] OpIDCache &opIDCache() { return m_opIDCache; }
    [[nodiscard]] QString revisionString(qint64 counter) const;

    // Working copy, audio and media routes; they answer through `reply`, maybe later.
    void handleSnapshot(bool acceptsGzip, Reply reply);
    // The strings are references that are only sure to last for this call, while reply may be
    // called later. Work that outlives the call has to capture copies of them.
    void handleAudio(const QString &trackID, const std::optional<QString> &quality, const std::optional<QString> &range,
                     Reply reply);
    [[nodiscard]] HTTPResponse handleAudioPrefetch(const HTTPRequest &request);
    void handleArtwork(const QString &trackID, Reply reply);
    void handleWaveform(const QString &trackID, Reply reply);
    void handleEnrich(const QString &trackID, bool refresh, Reply reply);
    void handleEnrichArtwork(const QString &key, Reply reply);
    [[nodiscard]] AudioTranscoder &audioTranscoder();
    [[nodiscard]] static QString audioContentType(const QString &path);
    // The image type by its first bytes: JPEG or PNG, else none.
    [[nodiscard]] static std::optional<QString> imageContentType(QByteArrayView head);

    [[nodiscard]] QDateTime wallNow() const;
    [[nodiscard]] BootClock::time_point bootNow() const;
    [[nodiscard]] const Log &logger() const { return m_logger; }
    [[nodiscard]] static const Log &latencyLogger();

signals:
    // A QML binding reads its property again when the NOTIFY signal fires. Changing the member
    // without the signal leaves the interface on the old value.
    void isRunningChanged();
    void portChanged();
    void lastErrorChanged();
    void relayIngressRunningChanged();
    void pairLockoutUntilChanged();
    void pairingRequestChanged();
    void pairingSuccessChanged();
    void isShowingPairingSheetChanged();
    void qrPairingChanged();
    void qrPairingSucceededChanged();
    void presenceByDeviceChanged();

private:
    // With prefix false, path is the whole path to match; with prefix true, it is only its
    // beginning.
    struct Route {
        QString method;
        QString path;
        bool prefix = false;
        Handler handler;
    };
    // The default value describes a failure, with no listener and port 0. addressInUse is kept
    // beside the text so that the caller can pick out this case without parsing error.
    struct ListenResult {
        CompanionListener *listener = nullptr;
        // Can differ from the port asked for: a bind to port 0 lets the system choose a free one.
        quint16 port = 0;
        QString error;
        bool addressInUse = false;
    };
    // The shared_ptr in live keeps a connection alive, while the other containers hold its bare
    // address as a key. An entry in peerOf or relayed must go together with the one in live,
    // because a later connection may be allocated at the same address and would inherit what was
    // left behind.
    struct ConnectionRegistry {
        QHash<CompanionConnection *, std::shared_ptr<CompanionConnection>> live;
        QHash<CompanionConnection *, QString> peerOf; // the local network's connections
        QSet<CompanionConnection *> relayed;          // the relay entry's
        // Counts the peerOf entries for each address, so it has to go down when such a connection
        // ends. With the default limit, 16 missed decrements would leave an address refused
        // although it holds no connection.
        QHash<QString, int> perPeer;
        // Empty until a first refusal is logged. The per-peer refusals have their own time, so
        // that one kind of message does not silence the other.
        std::optional<BootClock::time_point> lastRefusalLogged;
        std::optional<BootClock::time_point> lastPeerRefusalLogged;
        bool probeInFlight = false;
    };

    void registerRoutes();
    void registerWorkRoutes();
    void storeReply(const QString &route, const QString &device, const std::optional<QString> &opID,
                    const HTTPResponse &response);
    [[nodiscard]] bool applyOrUndoRunning() const;
    void recordUsage(TelemetryEvent event);
    void imageFileResponse(const QString &path, const QString &notFoundText, Reply reply);
    void startListener(quint16 port, bool allowFallback);
    void listenerReady(quint16 port);
    // Failures may be reported after the listener has been replaced. The generation names the
    // attempt that failed, so a late report from attempt 4 can be told from one about the current
    // attempt 5 and need not tear down the new listener.
    void handleListenerFailure(const QString &error, int code, quint64 generation, bool allowFallback);
    void startRelayIngress();
    void relayIngressReady();
    void relayIngressFailed(const QString &error, quint64 generation);
    ListenResult listen(const QHostAddress &address, quint16 port, bool viaRelay);
    // Takes the pointer by reference, so it can clear the caller's member and leave no dangling
    // pointer, for m_listener and m_relayListener alike.
    void closeListener(CompanionListener *&listener);
    // The descriptor arrives as a bare int without an owner. Each path has to either give it to a
    // connection or pass it to refuseBusy, which closes it. Doing neither leaks it; doing both
    // risks closing a number the system has already given to another file.
    void accept(int fd, bool viaRelay); // server thread
    // Answers 503 with Retry-After on a fresh socket without waiting, then closes it.
    static void refuseBusy(int fd);
    void startAcceptProbe(bool viaRelay);
    void runOnServerThread(const std::function<void()> &work);
    // Nothing is returned that could cancel the timer, so the work runs even if its reason has
    // gone by then. It must not capture references to locals, and it should compare a generation
    // counter before it touches state.
    void schedule(std::chrono::milliseconds delay, std::function<void()> work);

    void setIsRunning(bool v);
    void setPort(std::optional<quint16> v);
    void setLastError(const std::optional<QString> &v);
    void setRelayIngressRunning(bool v);
    void setPairLockoutUntil(const std::optional<QDateTime> &v);
    void setPairingRequest(const std::optional<PairingRequest> &v);
    void setPairingSuccess(const std::optional<PairingSuccess> &v);
    void setQRPairing(const std::optional<QRPairing> &v);
    void setQRPairingSucceeded(bool v);
    void setFailedPairAttempts(int n);
    void recordPairFailure();
    void showPairingSuccess(const QString &deviceName);
    HTTPResponse pair(const QString &method);
    [[nodiscard]] HTTPResponse pairSuccessBody(const QString &token) const;
    [[nodiscard]] HTTPResponse lockoutResponse(const QDateTime &now) const;
    void record(int category, const QString &name, const QVariantMap &data);

    // Declared before the members that depend on it: C++ initialises members in declaration order,
    // whatever order the constructor lists them in. Moving it down would let the ones above it
    // read an unbuilt object.
    Dependencies m_deps;
    // This and m_diagnostics have no initialiser here, so the constructor must set both. m_deps
    // keeps the pointers as they were given, null included.
    AppDefaults *m_defaults;
    DiagnosticsLog *m_diagnostics;
    QString m_computerName;
    const Log m_logger{QStringLiteral("CompanionServer")};

    bool m_isRunning = false;
    std::optional<quint16> m_port;
    std::optional<QString> m_lastError;
    std::optional<QDateTime> m_pairLockoutUntil;
    std::optional<PairingRequest> m_pairingRequest;
    std::optional<PairingSuccess> m_pairingSuccess;
    std::optional<QRPairing> m_qrPairing;
    bool m_qrPairingSucceeded = false;
    // Tells a timer whether its code is still current. If a first code's timer remembers 1 and a
    // second code raises this to 2, the first timer finds a mismatch and leaves the second code
    // alone. The intent and success counters below serve the same need.
    quint64 m_qrGeneration = 0;
    QHash<QString, PresenceEntry> m_presenceByDevice;
    TaggingLease m_lease{leaseTTL};
    std::optional<QString> m_lastLeaseHolderToken;
    PersistedLease m_persistedLease;
    // Separates a lease that is empty from one that has not been read back yet.
    bool m_leaseRestoreDone = false;
    int m_failedPairAttempts = 0;
    QList<QDateTime> m_intentTimestamps;
    quint64 m_intentGeneration = 0;
    quint64 m_successGeneration = 0;
    NonceMemory m_seenNonces;
    // A list and not a hash, because the order of adding decides which route matches.
    QList<Route> m_routes;
    OpIDCache m_opIDCache;
    qint64 m_diagLeaseEpoch = -1;
    QDateTime m_diagLast423;
    CompanionMediaSources m_media;
    // Starts null. audioTranscoder() returns a reference, so other code should go through it and
    // not use this pointer directly.
    std::unique_ptr<AudioTranscoder> m_transcoder;

    QThread *m_thread = nullptr;
    // Qt runs a queued functor on the thread of its context object, so this object's thread
    // decides where the work lands.
    QObject *m_threadContext = nullptr; // lives on the server thread
    // These work on the server thread, so deleting one from the main thread while it is still in
    // use would be a race. Closing goes through closeListener.
    CompanionListener *m_listener = nullptr;
    CompanionListener *m_relayListener = nullptr;
    std::unique_ptr<ServiceAdvertiser> m_advertiser;
    // Tells an advertiser that has not been made yet from a factory that was called and returned
    // null.
    bool m_advertiserMade = false;
    bool m_relayIngressRunning = false;
    // Separate from m_generation, so restarting the relay entry does not make reports about the
    // local listener look outdated.
    quint64 m_relayGeneration = 0;
    double m_relayRetryDelay = 5.0;
    quint64 m_generation = 0;
    // Atomic so that threads can share it without m_registryLock. It protects this one flag, and
    // gives no assurance that other members read beside it belong to the same moment.
    std::atomic<bool> m_plainTokenAllowed{false};

    // Guards m_connections. Mutable so that const methods such as liveConnectionCount can lock it.
    // std::mutex is not recursive, so code that holds it must not call a method that locks it
    // again.
    mutable std::mutex m_registryLock;
    // Declared last and so destroyed first, which drops any remaining connections while the mutex
    // and the other members still exist.
    ConnectionRegistry m_connections;
};
