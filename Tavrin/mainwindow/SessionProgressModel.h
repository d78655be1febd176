#pragma once

#include "health/HealthReport.h"

#include <QObject>
#include <functional>
#include <optional>
#include <QtQml/qqmlregistration.h>

// The toolbar's session item: tracks done in the session and left in the
// queue, the pending changes in its tooltip, and the library health row.
// Its owner says `changed` whenever one of the counts or the report changes.
class SessionProgressModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The model owns the one session item.")
    Q_PROPERTY(int done READ done NOTIFY changed)
    Q_PROPERTY(QString doneText READ doneText NOTIFY changed)
    Q_PROPERTY(QString leftText READ leftText NOTIFY changed)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY changed)
    Q_PROPERTY(QString helpText READ helpText NOTIFY changed)
    Q_PROPERTY(QString popoverTitle READ popoverTitle NOTIFY changed)
    Q_PROPERTY(bool hasHealthReport READ hasHealthReport NOTIFY changed)
    Q_PROPERTY(QString healthTitle READ healthTitle NOTIFY changed)
    Q_PROPERTY(QString healthLevel READ healthLevel NOTIFY changed)

public:
    struct Dependencies {
        std::function<int()> done;    // tracks done this session
        std::function<int()> left;    // tracks left in the queue
        std::function<int()> pending; // changes in the Change List
        std::function<const std::optional<HealthReport> &()> healthReport;
        std::function<void()> resetSession;
        std::function<void()> openLibraryHealth;
    };

    explicit SessionProgressModel(Dependencies dependencies, QObject *parent = nullptr)
        : QObject(parent), m_deps(std::move(dependencies))
    {}

    [[nodiscard]] int done() const { return m_deps.done(); }
    [[nodiscard]] int left() const { return m_deps.left(); }
    [[nodiscard]] int pending() const { return m_deps.pending(); }
    [[nodiscard]] QString doneText() const;
    [[nodiscard]] QString leftText() const;
    [[nodiscard]] QString accessibilityLabel() const;
    [[nodiscard]] QString helpText() const;
    [[nodiscard]] QString popoverTitle() const;
    [[nodiscard]] bool hasHealthReport() const { return m_deps.healthReport().has_value(); }
    [[nodiscard]] QString healthTitle() const;
    [[nodiscard]] QString healthLevel() const;

    Q_INVOKABLE void resetSession() { m_deps.resetSession(); }
    Q_INVOKABLE void openLibraryHealth() { m_deps.openLibraryHealth(); }

signals:
    void changed();

private:
    Dependencies m_deps;
};
