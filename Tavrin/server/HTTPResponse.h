#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

// The outcome of reading a Range header against a file's size.
struct ByteRangeResult {
    enum class Kind { satisfiable, ignored, unsatisfiable };
    Kind kind = Kind::ignored;
    qint64 offset = 0;
    qint64 length = 0;
    bool operator==(const ByteRangeResult &) const = default;
};

// Only the first range of "bytes=..." counts; anything odd means the whole file.
[[nodiscard]] ByteRangeResult parseRangeHeader(const QString &value, qint64 fileSize);

// A file open for reading, closed with its last reference. Any thread.
class FileHandle
{
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle();
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    [[nodiscard]] int fd() const { return m_fd; }

private:
    int m_fd;
};

// One answer of the companion API, written by the connection. A plain value.
struct HTTPResponse {
    // `length` bytes of a file from `offset`. A route that opened the file
    // itself (on the file pool, sized by fstat of the same descriptor) hands
    // the open handle over, so size and bytes come from one file.
    struct FileBody {
        QString path;
        qint64 offset = 0;
        qint64 length = 0;
        std::shared_ptr<const FileHandle> handle;
    };
    using Body = std::variant<QByteArray, FileBody>;

    int status = 200;
    QString reason = QStringLiteral("OK");
    QString contentType = QStringLiteral("application/json; charset=utf-8");
    QList<QPair<QString, QString>> extraHeaders;
    Body body;
    bool dropsConnection = false;

    [[nodiscard]] static HTTPResponse json(const QJsonObject &object, int status = 200);
    [[nodiscard]] static HTTPResponse error(const QString &text, int status);
    [[nodiscard]] static QString reasonPhrase(int status);
    // The audio route's answer for a file of `size` bytes and an optional Range header.
    [[nodiscard]] static HTTPResponse fileRange(const QString &path, qint64 size, const QString &contentType,
                                                const std::optional<QString> &range,
                                                std::shared_ptr<const FileHandle> handle = {});
    // Opens a file for reading and takes its size from the open descriptor.
    // Blocking: call it on the file pool.
    [[nodiscard]] static std::optional<std::pair<std::shared_ptr<const FileHandle>, qint64>>
    openFile(const QString &path);

    [[nodiscard]] qint64 bodyLength() const;
    [[nodiscard]] QByteArray serializedHead() const;
};
