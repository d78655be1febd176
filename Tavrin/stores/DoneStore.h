#pragma once

#include "DoneState.h"
#include "Log.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Keeps the finished tracks (DoneState) in done.json. Main thread only;
// rapid changes are written once, saveDelay after the last of them.
class DoneStore : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds saveDelay{600};

    // A cancellable delayed call on the main thread. The default one runs on a
    // monotonic timer; tests put in their own clock.
    class Timer
    {
    public:
        virtual ~Timer() = default;
        virtual void start(std::chrono::milliseconds delay, std::function<void()> action) = 0;
        virtual void cancel() = 0;
        [[nodiscard]] virtual bool isActive() const = 0;
    };

    explicit DoneStore(const std::optional<QString> &directoryOverride = std::nullopt,
                       std::unique_ptr<Timer> timer = nullptr, QObject *parent = nullptr);
    ~DoneStore() override;

    [[nodiscard]] DoneState &state() { return m_state; }
    [[nodiscard]] const DoneState &state() const { return m_state; }
    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool hasPendingSave() const { return m_timer->isActive(); }
    [[nodiscard]] QString filePath() const;

    // Reads done.json into state(); a missing file is written at once.
    void load();
    // Writes state() now and drops a pending debounced save.
    void save();
    // Writes state() saveDelay after the last call.
    void scheduleSave();

private:
    DoneState m_state;
    bool m_loaded = false;
    bool m_fileUnread = false; // done.json exists but could not be read: never replace it
    std::optional<QString> m_directoryOverride;
    std::unique_ptr<Timer> m_timer;
    Log m_log{QStringLiteral("done")};
};
