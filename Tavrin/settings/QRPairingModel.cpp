/*
 * Runs one QR pairing per showing of the sheet. prepare() starts the pairing and builds the link
 * and its code, the server's success signal schedules the request to close, and end() cancels the
 * pairing. m_showing counts both starts and ends, so delayed work can tell whether its own showing
 * is still the current one.
 */
#include "QRPairingModel.h"

#include "AppState.h"
#include "AppSettings.h"
#include "CompanionServer.h"
#include "ComputerName.h"
#include "QRCodeImage.h"
#include "SettingsViewModel.h"

#include <QFile>
#include <QTimer>
#include <QUrl>

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>

QRPairingModel::QRPairingModel(QObject *parent) : QRPairingModel(Dependencies{}, parent) {}

QRPairingModel::QRPairingModel(Dependencies deps, QObject *parent) : QObject(parent), m_deps(std::move(deps))
{
    // Dependencies left empty get the real ones here, so the other methods call them without
    // checking.
    if (!m_deps.localAddress)
        m_deps.localAddress = &QRPairingModel::localIPv4Address;
    if (m_deps.computerName.isEmpty())
        m_deps.computerName = computerName();
    if (m_deps.computerName.isEmpty())
        m_deps.computerName = QStringLiteral("Computer");
    if (!m_deps.schedule) {
        m_deps.schedule = [this](std::chrono::milliseconds delay, std::function<void()> work) {
            // The model is the timer's context object, so a pending call is dropped when the model
            // is destroyed.
            QTimer::singleShot(delay, this, std::move(work));
        };
    }
}

QRPairingModel::~QRPairingModel()
{
    end();
}

QObject *QRPairingModel::appStateObject() const
{
    return m_appState.data();
}

void QRPairingModel::setAppStateObject(QObject *object)
{
    auto *state = qobject_cast<AppState *>(object);
    if (m_appState == state)
        return;
    m_appState = state;
    setServer(state ? state->companionServer() : nullptr, state ? state->settings() : nullptr);
}

void QRPairingModel::setServer(CompanionServer *server, AppSettings *settings)
{
    if (m_server)
        disconnect(m_server, nullptr, this, nullptr);
    m_server = server;
    m_settings = settings;
    if (server)
        connect(server, &CompanionServer::qrPairingSucceededChanged, this, &QRPairingModel::serverSucceededChanged);
    emit inputsChanged();
    emit succeededChanged();
}

QString QRPairingModel::codeSource() const
{
    // m_hasCode is set only after m_payload, so the dereference below is valid. The link is
    // encoded once more to travel as one id: a "%20" in it becomes "%2520", and requestImage()
    // removes just that outer layer.
    if (!m_hasCode)
        return {};
    return QStringLiteral("image://") + QLatin1String(QRCodeProvider::name) + QLatin1Char('/')
           + QString::fromLatin1(QUrl::toPercentEncoding(*m_payload));
}

bool QRPairingModel::succeeded() const
{
    return m_server && m_server->qrPairingSucceeded();
}

void QRPairingModel::prepare()
{
    if (!m_server)
        return;
    m_shown = true;
    ++m_showing;
    m_pin = m_server->startQRPairing();
    // The last showing's link is dropped first, so without an address or a port there is a PIN but
    // no link and no code.
    m_payload.reset();
    m_hasCode = false;
    const std::optional<QString> address = m_deps.localAddress();
    const std::optional<quint16> port = m_server->port();
    if (address && port) {
        const std::optional<QString> relayID = m_settings ? m_settings->relayID() : std::nullopt;
        m_payload = SettingsViewModel::pairingLink(*address, *port, m_pin, m_deps.computerName, relayID);
        // Rendered at the smallest size only to learn whether the link fits a code; the picture
        // itself comes from the provider through codeSource().
        m_hasCode = !QRCodeImage::render(m_payload->toUtf8(), 1, 0).isNull();
    }
    emit pairingChanged();
    emit succeededChanged();
}

void QRPairingModel::end()
{
    // Makes a second call harmless: the sheet and the destructor may both end the same showing.
    if (!m_shown)
        return;
    m_shown = false;
    ++m_showing;
    if (m_server)
        m_server->cancelQRPairing();
}

void QRPairingModel::serverSucceededChanged()
{
    emit succeededChanged();
    if (!m_shown || !succeeded())
        return;
    // If success comes in showing 1, closing makes the count 2 and reopening makes it 3, so the
    // timer of 1 no longer matches.
    const quint64 showing = m_showing;
    QPointer<QRPairingModel> self(this);
    m_deps.schedule(dismissDelay, [self, showing] {
        // A sheet closed (or shown anew) meanwhile is not closed again.
        if (self && self->m_shown && self->m_showing == showing)
            emit self->dismissRequested();
    });
}

std::optional<QString> QRPairingModel::localIPv4Address()
{
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0 || !list)
        return std::nullopt;
    QList<SettingsViewModel::InterfaceAddress> rows;
    // There is one entry per address, so an interface can appear several times; an entry may also
    // have no address at all.
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || !entry->ifa_name)
            continue;
        SettingsViewModel::InterfaceAddress row;
        row.name = QString::fromUtf8(entry->ifa_name);
        row.up = entry->ifa_flags & IFF_UP;
        row.loopback = entry->ifa_flags & IFF_LOOPBACK;
        row.ipv4 = entry->ifa_addr->sa_family == AF_INET;
        if (row.ipv4) {
            char host[NI_MAXHOST] = {};
            // Numeric form only, so no name look-up takes place. On failure the address stays
            // empty and chooseIPv4() passes over the row.
            if (getnameinfo(entry->ifa_addr, sizeof(sockaddr_in), host, sizeof host, nullptr, 0, NI_NUMERICHOST) == 0)
                row.address = QString::fromLatin1(host);
        }
        rows.append(row);
    }
    // The rows hold copies of the names and addresses, so the list can go before they are used.
    freeifaddrs(list);
    QFile route(QStringLiteral("/proc/net/route"));
    // An unreadable route table counts as empty: no default interface is found and chooseIPv4()
    // uses its fallback.
    const QByteArray table = route.open(QIODevice::ReadOnly) ? route.readAll() : QByteArray();
    return SettingsViewModel::chooseIPv4(rows, SettingsViewModel::defaultRouteInterface(table));
}
