#include "DoneStore.h"

#include "PrivateFiles.h"
#include "SnapshotStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

namespace {

class SingleShotTimer final : public DoneStore::Timer
{
public:
    SingleShotTimer()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto action = std::exchange(m_action, {}))
                action();
        });
    }

    void start(std::chrono::milliseconds delay, std::function<void()> action) override
    {
        m_action = std::move(action);
        m_timer.start(delay);
    }

    void cancel() override
    {
        m_timer.stop();
        m_action = {};
    }

    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_action;
};

} // namespace

DoneStore::DoneStore(const std::optional<QString> &directoryOverride, std::unique_ptr<Timer> timer, QObject *parent)
    : QObject(parent), m_directoryOverride(directoryOverride),
      m_timer(timer ? std::move(timer) : std::make_unique<SingleShotTimer>())
{}

DoneStore::~DoneStore()
{
    m_timer->cancel();
}

QString DoneStore::filePath() const
{
    const QString folder = m_directoryOverride ? *m_directoryOverride : SnapshotStore::appSupportDirectory();
    return QDir(folder).filePath(QStringLiteral("done.json"));
}

void DoneStore::load()
{
    m_loaded = true;
    const QString path = filePath();
    QFile file(path);
    if (!QFileInfo::exists(path)) {
        save(); // first launch
        return;
    }
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        // Writing the empty record over it would destroy a set we could not read.
        m_fileUnread = true;
        m_log.error(QStringLiteral("DONE_LOAD unreadable, file left unchanged: %1").arg(file.errorString()));
        return;
    }
    auto decoded = DoneState::fromJsonText(bytes);
    if (!decoded) {
        m_log.error(QStringLiteral("DONE_LOAD damaged, starting empty: %1").arg(decoded.error().text()));
        m_state = DoneState();
        return;
    }
    m_state = std::move(*decoded);
}

void DoneStore::save()
{
    if (!m_loaded)
        return;
    m_timer->cancel();
    if (m_fileUnread)
        return;
    const QString path = filePath();
    const QByteArray bytes = QJsonDocument(m_state.toJson()).toJson(QJsonDocument::Compact);
    const QString folder = QFileInfo(path).absolutePath();
    if (!PrivateFiles::makeFolder(folder)) {
        m_log.error(QStringLiteral("DONE_SAVE failed: %1")
                        .arg(QStringLiteral("The folder “%1” could not be created.").arg(folder)));
        return;
    }
    if (auto written = PrivateFiles::writeAtomically(path, bytes); !written)
        m_log.error(QStringLiteral("DONE_SAVE failed: %1").arg(written.error()));
}

void DoneStore::scheduleSave()
{
    if (!m_loaded)
        return;
    m_timer->cancel();
    m_timer->start(saveDelay, [self = QPointer<DoneStore>(this)] {
        if (self)
            self->save();
    });
}
