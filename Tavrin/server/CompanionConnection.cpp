#include "CompanionConnection.h"

#include "ThreadPools.h"

#include <QFile>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Posts `f` onto the connection's thread while the connection lives.
template <typename F>
void postTo(const std::weak_ptr<CompanionConnection> &weak, F f)
{
    if (const auto strong = weak.lock())
        QMetaObject::invokeMethod(strong.get(), std::move(f), Qt::QueuedConnection);
}

struct Transfer {
    qint64 sent = 0;
    bool blocked = false; // the socket is full: wait until it takes more
    bool failed = false;  // a read or write error, or the file ended early
};

// sendfile has no MSG_NOSIGNAL: into a socket that can no longer send (shut
// down by a stop mid-transfer, or the peer gone) it raises SIGPIPE, which
// ends the application. The sending thread holds the signal back meanwhile
// and takes away one that was raised.
class PipeSignalHeld
{
public:
    PipeSignalHeld()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
    }
    ~PipeSignalHeld()
    {
        sigset_t pending;
        if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{};
            while (sigtimedwait(&m_pipe, nullptr, &now) == SIGPIPE) {}
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld &) = delete;
    PipeSignalHeld &operator=(const PipeSignalHeld &) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_previous;
};

// Moves up to `length` bytes of `file` from `offset` into the non-blocking
// socket, at most one chunk per call, until done or the socket is full. The
// kernel hands the file's pages to the socket without a copy of ours; where
// it can't, one chunk at a time is read and sent.
Transfer transferFile(int socket, int file, qint64 offset, qint64 length)
{
    const PipeSignalHeld held;
    Transfer t;
    bool kernelCopy = true;
    std::unique_ptr<char[]> chunk;
    while (t.sent < length) {
        const size_t want = size_t(std::min(length - t.sent, CompanionConnection::fileChunk));
        ssize_t n;
        if (kernelCopy) {
            off_t at = off_t(offset + t.sent);
            n = ::sendfile(socket, file, &at, want);
            if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
                kernelCopy = false;
                continue;
            }
        } else {
            if (!chunk)
                chunk = std::make_unique<char[]>(size_t(CompanionConnection::fileChunk));
            do {
                n = ::pread(file, chunk.get(), want, off_t(offset + t.sent));
            } while (n < 0 && errno == EINTR);
            if (n > 0) {
                // A partial send leaves the rest to be read again next time.
                const ssize_t read = n;
                do {
                    n = ::send(socket, chunk.get(), size_t(read), MSG_NOSIGNAL);
                } while (n < 0 && errno == EINTR);
            }
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            t.blocked = true;
            return t;
        }
        if (n <= 0) {
            t.failed = true;
            return t;
        }
        t.sent += n;
    }
    return t;
}

} // namespace

CompanionConnection::CompanionConnection(int fd, Router router, OnFinish onFinish, Limits limits, QObject *parent)
    : QObject(parent), m_fd(fd), m_socket(std::make_shared<const FileHandle>(fd)), m_router(std::move(router)),
      m_onFinish(std::move(onFinish)), m_limits(limits)
{}

CompanionConnection::~CompanionConnection()
{
    closeSocket();
}

QThreadPool &CompanionConnection::fileQueue()
{
    return ThreadPools::shared(ThreadPools::Kind::companionFiles);
}

bool CompanionConnection::isUUIDText(const QString &text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t c = text[i].unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

bool CompanionConnection::hasAuthHeader(const HTTPRequest &request, bool plainTokenCounts)
{
    if (const auto auth = request.header(RequestSigning::headerName))
        if (RequestSigning::Header::parse(*auth))
            return true;
    if (!plainTokenCounts)
        return false;
    const auto token = request.header(QStringLiteral("X-Tavrin-Token"));
    return token && isUUIDText(*token);
}

void CompanionConnection::start()
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    m_readNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &CompanionConnection::onReadable);
    m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &CompanionConnection::onWritable);

    // Either time-out closes a connection that has no answer under way.
    const auto closeAfter = [this](std::chrono::milliseconds delay) {
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this] {
            if (!m_isFinished && !m_isResponding)
                finish();
        });
        timer->start(delay);
        return timer;
    };
    m_requestTimeoutTask = closeAfter(m_limits.requestTimeout);
    if (m_limits.firstByteTimeout < m_limits.requestTimeout)
        m_firstByteTask = closeAfter(m_limits.firstByteTimeout);
}

void CompanionConnection::onReadable()
{
    if (m_isFinished || m_fd < 0)
        return;
    QByteArray bytes(readSize, Qt::Uninitialized);
    const ssize_t n = ::recv(m_fd, bytes.data(), size_t(bytes.size()), 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (n <= 0) {
        // Input ended or failed: nothing more will come.
        m_inputEnded = true;
        if (m_readNotifier)
            m_readNotifier->setEnabled(false);
        handleInput({}, n == 0, n < 0);
        return;
    }
    bytes.truncate(n);
    handleInput(bytes, false, false);
}

void CompanionConnection::handleInput(const QByteArray &bytes, bool ended, bool failed)
{
    if (m_isFinished)
        return;
    if (m_firstByteTask && !bytes.isEmpty()) {
        m_firstByteTask->stop();
        delete std::exchange(m_firstByteTask, nullptr);
    }
    if (!m_isDraining && !bytes.isEmpty()) {
        m_buffer.append(bytes);
        processBuffer();
        if (m_isFinished)
            return;
    }
    if (m_isDraining) {
        if (ended || failed || m_drainInputEnded) {
            m_drainInputEnded = true;
            if (m_readNotifier)
                m_readNotifier->setEnabled(false);
            if (m_drainResponseSent)
                finish();
        }
        return;
    }
    if (m_isResponding) {
        if (m_readNotifier)
            m_readNotifier->setEnabled(false);
        return;
    }
    if (ended || failed)
        finish();
}

void CompanionConnection::processBuffer()
{
    if (m_isResponding)
        return;
    if (!m_pendingHead) {
        const auto parsed = HTTPRequest::parse(m_buffer, m_headScan);
        if (!parsed) {
            const int status = parsed.error() == HTTPParseError::malformed             ? 400
                               : parsed.error() == HTTPParseError::headTooLarge        ? 431
                               : parsed.error() == HTTPParseError::versionNotSupported ? 505
                                                                                       : 413;
            beginDrain(HTTPResponse::error(QStringLiteral("Invalid request"), status));
            return;
        }
        if (!*parsed)
            return;
        HTTPRequest::Head head = std::move(**parsed);
        if (head.contentLength > maxBodyWithoutAuth && !hasAuthHeader(head.request, m_limits.plainTokenCounts)) {
            beginDrain(HTTPResponse::error(QStringLiteral("Body too large (max. 16 KB without auth header)"), 413));
            return;
        }
        m_buffer.remove(0, head.headLength);
        m_pendingHead = std::move(head);
    }
    if (m_buffer.size() < m_pendingHead->contentLength)
        return;
    HTTPRequest request = m_pendingHead->request;
    request.body = m_buffer.left(qsizetype(m_pendingHead->contentLength));
    m_isResponding = true;
    m_requestTimeoutTask->stop();
    if (m_readNotifier)
        m_readNotifier->setEnabled(false); // a pipelined request is never read
    const std::weak_ptr<CompanionConnection> weak = m_self;
    m_router(std::move(request), [weak](HTTPResponse response) {
        postTo(weak, [weak, response = std::move(response)] {
            if (const auto self = weak.lock())
                self->send(response);
        });
    });
}

void CompanionConnection::beginDrain(const HTTPResponse &response)
{
    m_isDraining = true;
    m_buffer.clear();
    m_pendingHead.reset();
    m_drainDeadlineTask = new QTimer(this);
    m_drainDeadlineTask->setSingleShot(true);
    connect(m_drainDeadlineTask, &QTimer::timeout, this, [this] {
        if (m_isFinished)
            return;
        m_drainInputEnded = true;
        if (m_drainResponseSent)
            finish();
    });
    m_drainDeadlineTask->start(m_limits.drainDeadline);
    if (m_inputEnded)
        m_drainInputEnded = true;
    send(response);
}

void CompanionConnection::send(const HTTPResponse &response)
{
    if (m_isFinished)
        return;
    m_isResponding = true;
    write(response.serializedHead(), [this, response](bool ok) {
        if (!ok) {
            finish();
            return;
        }
        if (const auto *data = std::get_if<QByteArray>(&response.body))
            write(*data, [this](bool sent) { didSendBody(sent); });
        else
            streamFile(std::get<HTTPResponse::FileBody>(response.body));
    });
}

void CompanionConnection::write(const QByteArray &bytes, std::function<void(bool)> done)
{
    m_out = bytes; // shared, not copied: sent from an offset
    m_outSent = 0;
    m_writeDone = std::move(done);
    onWritable();
}

void CompanionConnection::onWritable()
{
    if (m_isFinished || m_fd < 0)
        return;
    while (m_outSent < m_out.size()) {
        const ssize_t n = ::send(m_fd, m_out.constData() + m_outSent, size_t(m_out.size() - m_outSent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_writeNotifier->setEnabled(true);
            return;
        }
        if (n < 0) {
            m_out.clear();
            m_outSent = 0;
            m_writeNotifier->setEnabled(false);
            if (auto done = std::exchange(m_writeDone, nullptr))
                done(false);
            return;
        }
        m_outSent += n;
    }
    m_out.clear();
    m_outSent = 0;
    m_writeNotifier->setEnabled(false);
    if (auto done = std::exchange(m_writeDone, nullptr))
        done(true);
}

void CompanionConnection::didSendBody(bool ok)
{
    if (ok && m_isDraining) {
        m_drainResponseSent = true;
        if (m_drainInputEnded)
            finish();
        return;
    }
    finish();
}

void CompanionConnection::streamFile(const HTTPResponse::FileBody &file)
{
    if (file.handle) { // opened by the route: nothing left that could block
        didOpenFile(file.handle, file.offset, file.length);
        return;
    }
    const std::weak_ptr<CompanionConnection> weak = m_self;
    fileQueue().start([weak, file] {
        std::shared_ptr<const FileHandle> handle;
        const int fd = ::open(QFile::encodeName(file.path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            handle = std::make_shared<const FileHandle>(fd);
        postTo(weak, [weak, handle, file] {
            if (const auto self = weak.lock())
                self->didOpenFile(handle, file.offset, file.length);
        });
    });
}

void CompanionConnection::didOpenFile(std::shared_ptr<const FileHandle> file, qint64 offset, qint64 length)
{
    if (!file || m_isFinished) {
        finish();
        return;
    }
    m_fileHandle = std::move(file);
    m_filePosition = offset;
    m_remainingFileBytes = length;
    pumpFile();
}

// The body goes from the file pool straight into the socket, chunk by chunk
// while the socket takes them; a full socket hands back to this thread to
// wait until it is writable, so a slow client slows the reads.
void CompanionConnection::pumpFile()
{
    if (!m_fileHandle || m_isFinished || m_remainingFileBytes < 1) {
        finish();
        return;
    }
    m_fileReadInFlight = true;
    const std::weak_ptr<CompanionConnection> weak = m_self;
    const std::shared_ptr<const FileHandle> file = m_fileHandle;
    const std::shared_ptr<const FileHandle> socket = m_socket;
    const qint64 at = m_filePosition;
    const qint64 length = m_remainingFileBytes;
    fileQueue().start([weak, file, socket, at, length] {
        const Transfer t = transferFile(socket->fd(), file->fd(), at, length);
        postTo(weak, [weak, t] {
            if (const auto self = weak.lock())
                self->didTransfer(t.sent, t.blocked, t.failed);
        });
    });
}

void CompanionConnection::didTransfer(qint64 sent, bool blocked, bool failed)
{
    m_fileReadInFlight = false;
    if (m_isFinished) {
        closeFile();
        return;
    }
    m_remainingFileBytes -= sent;
    m_filePosition += sent;
    if (failed || !blocked) {
        finish();
        return;
    }
    m_writeDone = [this](bool ok) {
        if (ok)
            pumpFile();
        else
            finish();
    };
    m_writeNotifier->setEnabled(true);
}

void CompanionConnection::closeFile()
{
    if (m_fileReadInFlight)
        return;
    m_fileHandle.reset();
}

void CompanionConnection::closeSocket()
{
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    if (m_fd >= 0) {
        // A transfer still running on the file pool holds the descriptor:
        // stop it at once; its reference closes the socket.
        if (m_fileReadInFlight)
            ::shutdown(m_fd, SHUT_RDWR);
        m_socket.reset();
        m_fd = -1;
    }
}

void CompanionConnection::finish()
{
    if (m_isFinished)
        return;
    m_isFinished = true;
    if (m_requestTimeoutTask)
        m_requestTimeoutTask->stop();
    if (m_firstByteTask)
        m_firstByteTask->stop();
    if (m_drainDeadlineTask)
        m_drainDeadlineTask->stop();
    closeFile();
    // Unread input would turn the close into a reset that can swallow the
    // answer still on its way; take it out first.
    if (m_fd >= 0) {
        char sink[16384];
        for (int i = 0; i < 64 && ::recv(m_fd, sink, sizeof sink, MSG_DONTWAIT) > 0; ++i) {}
    }
    closeSocket();
    if (m_onFinish)
        m_onFinish(this);
}

void CompanionConnection::cancel()
{
    if (m_isFinished)
        return;
    m_isFinished = true;
    if (m_requestTimeoutTask)
        m_requestTimeoutTask->stop();
    if (m_firstByteTask)
        m_firstByteTask->stop();
    if (m_drainDeadlineTask)
        m_drainDeadlineTask->stop();
    closeFile();
    closeSocket();
}
