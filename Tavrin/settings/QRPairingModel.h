#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <QtQml/qqmlregistration.h>

class AppSettings;
class AppState;
class CompanionServer;

// The QR pairing sheet's state: each showing starts a QR pairing at the
// companion server and builds the pairing link from this computer's LAN
// address, the server's port, the one-time PIN, the computer's name and the
// relay ID; every end of a showing ends the pairing. A success seen while
// shown asks for the sheet to close 1.5 s later.
class QRPairingModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *appState READ appStateObject WRITE setAppStateObject NOTIFY inputsChanged)
    Q_PROPERTY(QString pin READ pin NOTIFY pairingChanged)
    Q_PROPERTY(QString payload READ payloadText NOTIFY pairingChanged)
    Q_PROPERTY(bool hasCode READ hasCode NOTIFY pairingChanged)
    Q_PROPERTY(QString codeSource READ codeSource NOTIFY pairingChanged)
    Q_PROPERTY(bool succeeded READ succeeded NOTIFY succeededChanged)

public:
    static constexpr std::chrono::milliseconds dismissDelay{1500};
    using Schedule = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

    struct Dependencies {
        // This computer's IPv4 address on the local network, if any.
        std::function<std::optional<QString>()> localAddress;
        QString computerName; // empty: "Computer"
        Schedule schedule;    // empty: a main-thread timer
    };

    explicit QRPairingModel(QObject *parent = nullptr);
    QRPairingModel(Dependencies deps, QObject *parent = nullptr);
    ~QRPairingModel() override;

    [[nodiscard]] QObject *appStateObject() const;
    void setAppStateObject(QObject *state);
    void setServer(CompanionServer *server, AppSettings *settings);

    [[nodiscard]] QString pin() const { return m_pin; }
    [[nodiscard]] const std::optional<QString> &payload() const { return m_payload; }
    [[nodiscard]] QString payloadText() const { return m_payload.value_or(QString()); }
    [[nodiscard]] bool hasCode() const { return m_hasCode; }
    [[nodiscard]] QString codeSource() const;
    [[nodiscard]] bool succeeded() const;
    [[nodiscard]] bool isShown() const { return m_shown; }

    // The sheet was shown: a new QR pairing, PIN and link.
    Q_INVOKABLE void prepare();
    // The sheet went away, whichever way.
    Q_INVOKABLE void end();

    // getifaddrs and the default route of /proc/net/route.
    [[nodiscard]] static std::optional<QString> localIPv4Address();

signals:
    void inputsChanged();
    void pairingChanged();
    void succeededChanged();
    void dismissRequested();

private:
    void serverSucceededChanged();

    Dependencies m_deps;
    QPointer<AppState> m_appState;
    QPointer<CompanionServer> m_server;
    QPointer<AppSettings> m_settings;
    QString m_pin;
    std::optional<QString> m_payload;
    bool m_hasCode = false;
    bool m_shown = false;
    quint64 m_showing = 0;
};
