#pragma once

#include "HTTPRequest.h"
#include "HTTPResponse.h"

#include <QByteArray>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;
class QThreadPool;
class QTimer;

// One accepted TCP connection of the companion server: reads one request
// within its limits, hands it to the router, writes the answer (streaming file
// bodies in chunks) and closes. After an early error answer it reads and
// discards the client's input for a moment, so the client can read the answer.
// Lives on the server thread; the registry's shared_ptr is its only owner.
class CompanionConnection : public QObject
{
    Q_OBJECT
public:
    using Reply = std::function<void(HTTPResponse)>;
    // Called on the server thread; `reply` may be called from any thread, once.
    using Router = std::function<void(HTTPRequest, Reply)>;
    using OnFinish = std::function<void(CompanionConnection *)>;

    struct Limits {
        std::chrono::milliseconds requestTimeout{15000};
        // A connection that has sent no byte by then is closed: an idle socket
        // holds a place that another device needs.
        std::chrono::milliseconds firstByteTimeout{3000};
        std::chrono::milliseconds drainDeadline{3000};
        // A well-formed plain token lifts the 16 KB limit only where it could
        // be accepted (the setting on, not through the relay).
        bool plainTokenCounts = false;
    };
    static constexpr qint64 maxBodyWithoutAuth = 16384;
    static constexpr qint64 readSize = 65536;
    static constexpr qint64 fileChunk = 262144;

    // Takes over the connected socket `fd`.
    CompanionConnection(int fd, Router router, OnFinish onFinish, Limits limits, QObject *parent = nullptr);
    ~CompanionConnection() override;

    // The registry's reference, so answers coming from other threads find
    // the connection only while it lives.
    void setSelf(std::weak_ptr<CompanionConnection> self) { m_self = std::move(self); }

    void start();
    void finish();
    // Closes the network connection at once (server stop); later events do nothing.
    void cancel();

    [[nodiscard]] static bool hasAuthHeader(const HTTPRequest &request, bool plainTokenCounts);
    [[nodiscard]] static bool isUUIDText(const QString &text);
    [[nodiscard]] static QThreadPool &fileQueue();

private:
    void onReadable();
    void onWritable();
    void handleInput(const QByteArray &bytes, bool ended, bool failed);
    void processBuffer();
    void beginDrain(const HTTPResponse &response);
    void send(const HTTPResponse &response);
    void write(const QByteArray &bytes, std::function<void(bool ok)> done);
    void didSendBody(bool ok);
    void streamFile(const HTTPResponse::FileBody &file);
    void didOpenFile(std::shared_ptr<const FileHandle> file, qint64 offset, qint64 length);
    void pumpFile();
    void didTransfer(qint64 sent, bool blocked, bool failed);
    void closeFile();
    void closeSocket();

    int m_fd;
    // The descriptor's owner, shared with a file transfer running on the file
    // pool, so the number is never reused under it.
    std::shared_ptr<const FileHandle> m_socket;
    Router m_router;
    OnFinish m_onFinish;
    Limits m_limits;
    std::weak_ptr<CompanionConnection> m_self;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QByteArray m_out;
    qsizetype m_outSent = 0;
    std::function<void(bool)> m_writeDone;

    QByteArray m_buffer;
    HTTPHeadScan m_headScan;
    std::optional<HTTPRequest::Head> m_pendingHead;
    bool m_isResponding = false;
    bool m_isFinished = false;
    bool m_inputEnded = false;
    std::shared_ptr<const FileHandle> m_fileHandle;
    qint64 m_filePosition = 0;
    qint64 m_remainingFileBytes = 0;
    bool m_fileReadInFlight = false;
    QTimer *m_requestTimeoutTask = nullptr;
    QTimer *m_firstByteTask = nullptr;
    bool m_isDraining = false;
    bool m_drainResponseSent = false;
    bool m_drainInputEnded = false;
    QTimer *m_drainDeadlineTask = nullptr;
};
