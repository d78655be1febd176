#pragma once

#include <QObject>
#include <QPointer>

class AppState;

// The toolbar's session item: tracks done in the session and left in the
// queue, the pending changes in its tooltip, and the library health row.
class SessionProgressModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY inputsChanged)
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
    explicit SessionProgressModel(QObject *parent = nullptr) : QObject(parent) {}

    [[nodiscard]] AppState *appState() const { return m_appState; }
    void setAppState(AppState *appState);

    [[nodiscard]] int done() const;
    [[nodiscard]] int left() const;
    [[nodiscard]] int pending() const;
    [[nodiscard]] QString doneText() const;
    [[nodiscard]] QString leftText() const;
    [[nodiscard]] QString accessibilityLabel() const;
    [[nodiscard]] QString helpText() const;
    [[nodiscard]] QString popoverTitle() const;
    [[nodiscard]] bool hasHealthReport() const;
    [[nodiscard]] QString healthTitle() const;
    [[nodiscard]] QString healthLevel() const;

    Q_INVOKABLE void resetSession();
    Q_INVOKABLE void openLibraryHealth();

signals:
    void inputsChanged();
    void changed();

private:
    QPointer<AppState> m_appState;
    QList<QMetaObject::Connection> m_connections;
};
