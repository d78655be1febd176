#pragma once

#include <QByteArray>
#include <QString>

#include <expected>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quarnel {

// Replaces a file in one step: the bytes go to a temporary file beside it,
// which is synced and renamed over the target; the folder is synced after.
// The temporary file is deleted when the writer is dropped without commit(),
// and by a termination signal meanwhile. A kill leaves it behind: it is named
// ".<name>.tmp-<pid>-<uuid>" and locked while its writer lives, so a later run
// can tell it from one still being written (removeAbandoned()).
class AtomicFileWriter
{
public:
    [[nodiscard]] static std::expected<AtomicFileWriter, QString> create(const QString &path);
    // The pieces written one after the other, then committed.
    [[nodiscard]] static std::expected<void, QString> write(const QString &path,
                                                            std::initializer_list<std::string_view> pieces);

    // Removes from `folder` the temporary files of writers that are gone.
    static void removeAbandoned(const QString &folder);
    // Whether the process `pid` that made `path` and holds it locked while it
    // lives is gone. Unsure counts as alive: a leftover costs only space.
    [[nodiscard]] static bool abandoned(const QString &path, qint64 pid);

    AtomicFileWriter(AtomicFileWriter &&other) noexcept;
    AtomicFileWriter &operator=(AtomicFileWriter &&) = delete;
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;
    ~AtomicFileWriter();

    // Buffered; a failure is kept and reported by commit().
    void append(std::string_view bytes);
    // Replaces bytes appended earlier (offset counts from the start of the
    // file); they must lie inside what was appended.
    void overwrite(size_t offset, std::string_view bytes);
    // Bytes appended so far.
    [[nodiscard]] size_t size() const { return m_written + m_buffer.size(); }
    // On failure the target is untouched and the sentence says why.
    [[nodiscard]] std::expected<void, QString> commit();

private:
    AtomicFileWriter(QString path, QByteArray temp, QByteArray target, QString folder, int fd);
    void writeAll(const char *data, size_t size);
    void flush();
    void discard();

    QString m_path;
    QByteArray m_temp;
    QByteArray m_target;
    QString m_folder;
    int m_fd = -1;
    int m_error = 0;
    size_t m_written = 0; // handed to the file; the buffer follows
    size_t m_synced = 0;  // handed on to the disk already
    std::string m_buffer;
};

} // namespace quarnel
