#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QSocketNotifier;

// Tells when a volume was mounted: the kernel marks /proc/self/mounts when the
// mount table changes, and a new line in it is a new mount.
class MountWatcher : public QObject
{
    Q_OBJECT
public:
    explicit MountWatcher(QObject *parent = nullptr, const QString &mountsPath = QStringLiteral("/proc/self/mounts"));
    ~MountWatcher() override;

signals:
    void volumeMounted();

private:
    [[nodiscard]] QSet<QString> readMounts();
    void tableChanged();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QSet<QString> m_mounts;
};
