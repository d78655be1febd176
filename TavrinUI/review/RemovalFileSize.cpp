/*
 * Reads a file's size in the background and offers it as text. A change of path or active
 * schedules one deferred check, which starts a read only if the object is active, has a path and
 * shows no text yet. LatestResult brings the result back, and a path change cancels it. The
 * reading function is shared by all instances and guarded by a mutex.
 */
#include "RemovalFileSize.h"

#include "ReviewCopy.h"

#include <QFileInfo>
#include <QMutex>
#include <QPointer>
#include <QTimer>

namespace {

QMutex statMutex;
RemovalFileSize::Stat &statHook()
{
    static RemovalFileSize::Stat hook;
    return hook;
}

} // namespace

RemovalFileSize::RemovalFileSize(QObject *parent) : QObject(parent) {}

void RemovalFileSize::setStat(Stat stat)
{
    QMutexLocker lock(&statMutex);
    statHook() = std::move(stat);
}

std::optional<qint64> RemovalFileSize::fileSize(const QString &path)
{
    // The function is copied under the lock and called after its release, so a slow read does not
    // hold up setStat or other reads.
    Stat stat;
    {
        QMutexLocker lock(&statMutex);
        stat = statHook();
    }
    if (stat)
        return stat(path);
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return std::nullopt;
    return info.size();
}

void RemovalFileSize::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    // The old path's size and any read still under way belong to another file.
    m_read.cancel();
    setSizeText(QString());
    emit pathChanged();
    start();
}

void RemovalFileSize::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged();
    start();
}

void RemovalFileSize::setSizeText(const QString &text)
{
    if (text == m_sizeText)
        return;
    m_sizeText = text;
    emit sizeTextChanged();
}

void RemovalFileSize::start()
{
    // Both properties arrive one after the other when a row is made: read once,
    // after the bindings have settled.
    if (m_startPending)
        return;
    m_startPending = true;
    QTimer::singleShot(0, this, [this] {
        m_startPending = false;
        // Tested when the timer fires, so the latest values count.
        if (!m_active || m_path.isEmpty() || !m_sizeText.isEmpty())
            return;
        ++m_readCount;
        emit readCountChanged();
        // The path is captured by value, so the read does not touch m_path.
        m_read.run([path = m_path] { return fileSize(path); },
                   [this](const std::optional<qint64> &size) {
                       if (size)
                           setSizeText(ReviewCopy::fileSizeText(*size));
                   });
    });
}
