// The tagging lease kept across restarts: saved to the defaults, restored once.
#include "AppDefaults.h"
#include "AppSettings.h"
#include "CompanionServer.h"
#include "DefaultsDate.h"

namespace {

const QString kEpoch = QStringLiteral("tavrin.lease.epoch");
const QString kHolderToken = QStringLiteral("tavrin.lease.holderToken");
const QString kHolderDevice = QStringLiteral("tavrin.lease.holderDevice");
const QString kHolderName = QStringLiteral("tavrin.lease.holderName");
const QString kExpiresAt = QStringLiteral("tavrin.lease.expiresAt");
const QString kSavedAt = QStringLiteral("tavrin.lease.savedAt");

std::optional<QString> stringValue(const AppDefaults &d, const QString &key)
{
    const QVariant v = d.object(key);
    if (v.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

} // namespace

void CompanionServer::persistLease(bool force)
{
    const auto now = bootNow();
    const std::optional<TaggingLease::Holder> holder = m_lease.currentHolder(now);
    const std::optional<QString> token = holder ? std::optional(holder->token) : std::nullopt;
    const QDateTime date = wallNow();
    if (!force && m_lease.epoch() == m_persistedLease.epoch
        && ((!token && !m_persistedLease.token)
            || (token && token == m_persistedLease.token && m_persistedLease.at.msecsTo(date) < 10000)))
        return;
    m_persistedLease = {token, m_lease.epoch(), date};
    if (holder) {
        const qint64 leftMs = std::max<qint64>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(*m_lease.expiresAt() - now).count());
        m_defaults->setValue(kHolderToken, holder->token);
        if (holder->deviceKind)
            m_defaults->setValue(kHolderDevice, *holder->deviceKind);
        else
            m_defaults->remove(kHolderDevice);
        if (holder->deviceName)
            m_defaults->setValue(kHolderName, *holder->deviceName);
        else
            m_defaults->remove(kHolderName);
        DefaultsDate::write(*m_defaults, kSavedAt, date);
        DefaultsDate::write(*m_defaults, kExpiresAt, date.addMSecs(leftMs));
    } else {
        for (const QString &key : {kHolderToken, kHolderDevice, kHolderName, kSavedAt, kExpiresAt})
            m_defaults->remove(key);
    }
    m_defaults->setValue(kEpoch, m_lease.epoch());
}

void CompanionServer::restoreLease()
{
    bool ok = false;
    qint64 epoch = m_defaults->object(kEpoch).toLongLong(&ok);
    if (!ok)
        epoch = 0;
    const QDateTime date = wallNow();
    std::optional<TaggingLease::Holder> holder;
    const auto token = stringValue(*m_defaults, kHolderToken);
    const auto expiresAt = DefaultsDate::read(*m_defaults, kExpiresAt);
    if (token && m_deps.settings->companionTokens().contains(*token) && expiresAt && expiresAt->msecsTo(date) < 60000) {
        holder = TaggingLease::Holder{*token, stringValue(*m_defaults, kHolderDevice),
                                      stringValue(*m_defaults, kHolderName)};
        m_lastLeaseHolderToken = *token;
    }
    m_lease = TaggingLease(holder, epoch, bootNow(), leaseTTL, TaggingLease::restartReservation);
    m_persistedLease = {holder ? std::optional(holder->token) : std::nullopt, epoch, date};
    if (holder)
        m_logger.info(QStringLiteral("Lease: last holder reserved for %1 s").arg(30));
}
