// The routes that work on the library: presence and the lease guard, the
// Change List and session, the apply, the working copy, audio and media.
#include "AppSettings.h"
#include "AppVersion.h"
#include "CompanionServer.h"
#include "DiagnosticsLog.h"
#include "GzipFileCache.h"
#include "JournalStore.h"
#include "RelayManager.h"
#include "SnapshotStore.h"
#include "TelemetryService.h"
#include "apply/ApplyCoordinator.h"
#include "apply/CompanionApply.h"
#include "apply/PendingChanges.h"
#include "deck/DeckQueue.h"
#include "deck/LiveFilter.h"
#include "deck/PresenceLock.h"
#include "edits/CompanionEdits.h"
#include "edits/TrackEdits.h"
#include "model/FilterSyncState.h"
#include "model/JournalEntry.h"
#include "model/JournalOrigin.h"
#include "model/RemoteWireInfo.h"
#include "model/TrackText.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <sys/stat.h>

namespace {

// What a device counts as pending: a held run's entries are not.
qsizetype pendingCount(const CompanionLibrary &app)
{
    return app.applyCoordinator ? app.applyCoordinator->pendingEntryCount() : app.journal->entries().size();
}

const QString kEllipsis = QStringLiteral("\u2026");
const QString kJSON = QStringLiteral("application/json; charset=utf-8");

// A JSON object body; anything else (an empty body included) is none.
std::optional<QJsonObject> objectBody(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// Optional fields of a body: absent or null is none; a wrong type fails the body.
struct Reader {
    const QJsonObject &o;
    bool ok = true;

    std::optional<QString> string(const QString &key)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        if (!v.isString()) {
            ok = false;
            return std::nullopt;
        }
        return v.toString();
    }
    std::optional<bool> boolean(const QString &key)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        if (!v.isBool()) {
            ok = false;
            return std::nullopt;
        }
        return v.toBool();
    }
    QString requiredString(const QString &key)
    {
        const QJsonValue v = o.value(key);
        if (!v.isString())
            ok = false;
        return v.toString();
    }
};

std::optional<TelemetryEvent> remoteEditUsageEvent(const QString &op)
{
    if (op == QLatin1String("addTag") || op == QLatin1String("removeTag"))
        return TelemetryEvent::iosTagSet;
    if (op == QLatin1String("setRating"))
        return TelemetryEvent::iosRatingSet;
    if (op == QLatin1String("setColor"))
        return TelemetryEvent::iosColorSet;
    if (op == QLatin1String("addToPlaylist"))
        return TelemetryEvent::iosPlaylistAdd;
    return std::nullopt;
}

bool isAppVersion(const QString &v)
{
    if (v.isEmpty() || v.size() > 24)
        return false;
    for (const QChar c : v)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && c != u'(' && c != u')' && c != u' ')
            return false;
    return true;
}

std::optional<qint64> fileSize(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return qint64(st.st_size);
}

HTTPResponse dataResponse(const QByteArray &bytes)
{
    HTTPResponse r;
    r.body = bytes;
    return r;
}

} // namespace

void CompanionServer::registerWorkRoutes()
{
    // Without the application's state there is no library to work on.
    if (!m_deps.library)
        return;
    const QString get = QStringLiteral("GET");
    const QString post = QStringLiteral("POST");
    auto sync = [](auto fn) {
        return [fn](const HTTPRequest &request, const QString &token, Reply reply) { reply(fn(request, token)); };
    };
    addRoute(post, QStringLiteral("/api/presence"),
             sync([this](const HTTPRequest &r, const QString &t) { return handlePresence(r, t); }));
    addRoute(get, QStringLiteral("/api/pending"),
             sync([this](const HTTPRequest &, const QString &t) { return handlePending(t); }));
    addRoute(get, QStringLiteral("/api/journal"), sync([this](const HTTPRequest &r, const QString &) {
                 return handleJournal(r.query.value(QStringLiteral("ops")) == QLatin1String("library"));
             }));
    addRoute(post, QStringLiteral("/api/discard"),
             sync([this](const HTTPRequest &r, const QString &t) { return handleDiscard(r, t); }));
    addRoute(post, QStringLiteral("/api/edit"),
             sync([this](const HTTPRequest &r, const QString &t) { return handleEdit(r, t); }));
    addRoute(post, QStringLiteral("/api/undo"),
             sync([this](const HTTPRequest &r, const QString &t) { return handleUndo(r, t); }));
    addRoute(get, QStringLiteral("/api/filters"),
             sync([this](const HTTPRequest &, const QString &) { return handleGetFilters(); }));
    addRoute(post, QStringLiteral("/api/filters"),
             sync([this](const HTTPRequest &r, const QString &t) { return handlePostFilters(r, t); }));
    addRoute(get, QStringLiteral("/api/done"),
             sync([this](const HTTPRequest &, const QString &) { return handleGetDone(); }));
    addRoute(post, QStringLiteral("/api/done"),
             sync([this](const HTTPRequest &r, const QString &t) { return handlePostDone(r, t); }));
    addRoute(post, QStringLiteral("/api/apply"),
             sync([this](const HTTPRequest &r, const QString &t) { return handleApply(r, t); }));
    addRoute(get, QStringLiteral("/api/apply/status"),
             sync([this](const HTTPRequest &, const QString &) { return handleApplyStatus(); }));
    addRoute(get, QStringLiteral("/api/snapshot"), [this](const HTTPRequest &r, const QString &, Reply reply) {
        const auto enc = r.header(QStringLiteral("accept-encoding"));
        handleSnapshot(enc && enc->toLower().contains(QLatin1String("gzip")), std::move(reply));
    });
    addRoute(post, QStringLiteral("/api/audio/prefetch"),
             sync([this](const HTTPRequest &r, const QString &) { return handleAudioPrefetch(r); }));
    addPrefixRoute(get, QStringLiteral("/audio/"), [this](const HTTPRequest &r, const QString &, Reply reply) {
        const std::optional<QString> q =
            r.query.contains(QStringLiteral("q")) ? std::optional(r.query.value(QStringLiteral("q"))) : std::nullopt;
        handleAudio(*pathParameter(r.path, QStringLiteral("/audio/")), q, r.header(QStringLiteral("range")),
                    std::move(reply));
    });
    addPrefixRoute(get, QStringLiteral("/artwork/"), [this](const HTTPRequest &r, const QString &, Reply reply) {
        handleArtwork(*pathParameter(r.path, QStringLiteral("/artwork/")), std::move(reply));
    });
    addPrefixRoute(get, QStringLiteral("/api/waveform/"), [this](const HTTPRequest &r, const QString &, Reply reply) {
        handleWaveform(*pathParameter(r.path, QStringLiteral("/api/waveform/")), std::move(reply));
    });
    addPrefixRoute(get, QStringLiteral("/api/enrich/"), [this](const HTTPRequest &r, const QString &, Reply reply) {
        handleEnrich(*pathParameter(r.path, QStringLiteral("/api/enrich/")),
                     r.query.value(QStringLiteral("refresh")) == QLatin1String("1"), std::move(reply));
    });
    addPrefixRoute(
        get, QStringLiteral("/api/enrich-artwork/"), [this](const HTTPRequest &r, const QString &, Reply reply) {
            handleEnrichArtwork(*pathParameter(r.path, QStringLiteral("/api/enrich-artwork/")), std::move(reply));
        });
}

// ---------------------------------------------------------------------------
// Presence and the lease guard

std::optional<QString> CompanionServer::presenceDisplayName(const std::optional<QString> &name)
{
    if (!name || name->trimmed().isEmpty())
        return std::nullopt;
    return sanitizedDeviceName(*name);
}

void CompanionServer::recordUsage(TelemetryEvent event)
{
    if (m_deps.recordUsage)
        m_deps.recordUsage(event);
    else if (m_deps.library)
        m_deps.library->recordUsage(event);
}

HTTPResponse CompanionServer::handlePresence(const HTTPRequest &request, const QString &token)
{
    const auto object = objectBody(request.body);
    const HTTPResponse bad = HTTPResponse::error(
        QStringLiteral("Body must be {\"active\":true,\"trackID\":\"") + kEllipsis + QStringLiteral("\"}"), 400);
    if (!object || !object->value(QStringLiteral("active")).isBool())
        return bad;
    Reader in{*object};
    const bool active = object->value(QStringLiteral("active")).toBool();
    const auto trackID = in.string(QStringLiteral("trackID"));
    const auto device = in.string(QStringLiteral("device"));
    const auto claim = in.boolean(QStringLiteral("claim"));
    const auto leaseText = in.string(QStringLiteral("lease"));
    const auto name = in.string(QStringLiteral("name"));
    const auto appVersion = in.string(QStringLiteral("appVersion"));
    if (!in.ok)
        return bad;

    const std::optional<QString> kind =
        device && (*device == QLatin1String("iPhone") || *device == QLatin1String("iPad")) ? device : std::nullopt;
    const std::optional<QString> displayName = presenceDisplayName(name);
    const std::optional<TaggingLease::Request> leaseRequest =
        leaseText ? TaggingLease::requestNamed(*leaseText) : std::nullopt;
    m_lease.handle(leaseRequest, token, active, kind, displayName, bootNow());
    noteLeaseChange();

    const QDateTime now = wallNow();
    const auto existing = m_presenceByDevice.constFind(token);
    const bool hasEntry = existing != m_presenceByDevice.cend();
    const bool continues = hasEntry && existing->active && existing->updatedAt.msecsTo(now) <= 300000;
    const bool newSession = active && !continues;
    const std::optional<QString> version = appVersion && isAppVersion(*appVersion) ? appVersion : std::nullopt;
    const QString deviceField = kind.value_or(QStringLiteral("unknown"));
    const QString path = request.viaRelay ? QStringLiteral("relay") : QStringLiteral("lan");

    if (newSession) {
        recordUsage(request.viaRelay ? TelemetryEvent::iosSessionRemote : TelemetryEvent::iosSession);
        QVariantMap data{{QStringLiteral("device"), deviceField}, {QStringLiteral("path"), path}};
        if (version)
            data.insert(QStringLiteral("app"), *version);
        record(int(DiagnosticsCategory::companion), QStringLiteral("deviceSession"), data);
    } else if (!active && hasEntry && existing->active) {
        record(int(DiagnosticsCategory::companion), QStringLiteral("deviceInactive"),
               {{QStringLiteral("device"), deviceField}, {QStringLiteral("path"), path}});
    }
    if (active && continues && existing->trackID && trackID && *existing->trackID != *trackID) {
        recordUsage(TelemetryEvent::iosSwipe);
        m_diagnostics->increment(QStringLiteral("device_swipe"));
    }
    if (leaseText == QLatin1String("takeover"))
        record(int(DiagnosticsCategory::lease), QStringLiteral("takeover"),
               {{QStringLiteral("device"), deviceField}, {QStringLiteral("path"), path}});

    PresenceEntry entry;
    if (hasEntry) {
        entry = *existing;
        if (entry.trackID != trackID)
            entry.trackChangedAt = now;
    } else {
        entry.trackChangedAt = now;
    }
    entry.active = active;
    entry.trackID = trackID;
    entry.updatedAt = now;
    entry.viaRelay = request.viaRelay;
    if (kind)
        entry.device = kind;
    if (displayName)
        entry.name = displayName;
    if (version)
        entry.appVersion = version;
    m_presenceByDevice.insert(token, entry);
    emit presenceByDeviceChanged();
    m_logger.info(QStringLiteral("Presence: active=%1 trackID=%2")
                      .arg(active ? 1 : 0)
                      .arg(trackID.value_or(QStringLiteral("-"))));

    bool macClaimed = false;
    if (m_deps.library) {
        PresenceLock *lock = m_deps.library->presenceLock;
        if (claim == true && lock->macClaimed()) {
            lock->setMacClaimed(false);
            lock->setLastMacActivity(PresenceLock::distantPast());
            lock->refreshPresence();
        }
        lock->refreshPresence();
        macClaimed = lock->macClaimed();
    }
    return HTTPResponse::json({{QStringLiteral("ok"), true},
                               {QStringLiteral("macClaimed"), macClaimed},
                               {QStringLiteral("lease"), m_lease.view(token, bootNow()).jsonObject()}});
}

void CompanionServer::noteLeaseChange()
{
    if (const auto &holder = m_lease.holder()) {
        if (m_lease.epoch() != m_diagLeaseEpoch) {
            m_diagLeaseEpoch = m_lease.epoch();
            record(int(DiagnosticsCategory::lease), QStringLiteral("holder"),
                   {{QStringLiteral("epoch"), QString::number(m_lease.epoch())},
                    {QStringLiteral("device"), holder->deviceKind.value_or(QStringLiteral("unknown"))}});
        }
        m_lastLeaseHolderToken = holder->token;
    }
    persistLease(false);
}

std::optional<HTTPResponse> CompanionServer::leaseGuard(const QString &token)
{
    const auto entry = m_presenceByDevice.constFind(token);
    const bool has = entry != m_presenceByDevice.cend();
    const TaggingLease::Outcome outcome =
        m_lease.acquire(token, has ? entry->device : std::nullopt, has ? entry->name : std::nullopt, bootNow());
    noteLeaseChange();
    if (outcome.kind != TaggingLease::Outcome::Kind::denied || !outcome.holder)
        return std::nullopt;
    m_diagnostics->increment(QStringLiteral("lease_denied423"));
    const QDateTime now = wallNow();
    if (!m_diagLast423.isValid() || m_diagLast423.msecsTo(now) > 30000) {
        m_diagLast423 = now;
        record(int(DiagnosticsCategory::lease), QStringLiteral("denied423"),
               {{QStringLiteral("requester"), (has ? entry->device : std::nullopt).value_or(QStringLiteral("unknown"))},
                {QStringLiteral("holder"), outcome.holder->deviceKind.value_or(QStringLiteral("unknown"))}});
    }
    return HTTPResponse::json({{QStringLiteral("error"), QStringLiteral("Tagging is in progress on another device.")},
                               {QStringLiteral("reason"), QStringLiteral("lease_held")},
                               {QStringLiteral("holder"), outcome.holder->jsonObject()}},
                              423);
}

// ---------------------------------------------------------------------------
// Replays

std::optional<HTTPResponse> CompanionServer::writeGuard(const QString &token, const QString &busyText)
{
    if (auto refused = leaseGuard(token))
        return refused;
    if (applyOrUndoRunning())
        return HTTPResponse::error(busyText, 503);
    return std::nullopt;
}

std::optional<HTTPResponse> CompanionServer::replayIfKnown(const QString &route, const QString &device,
                                                           const std::optional<QString> &opID)
{
    if (!opID)
        return std::nullopt;
    const auto hit = m_opIDCache.lookup(OpIDCache::key(route, device, *opID), bootNow());
    if (!hit)
        return std::nullopt;
    m_diagnostics->increment(QStringLiteral("sync_opIDReplay"));
    record(int(DiagnosticsCategory::sync), QStringLiteral("opIDReplay"),
           {{QStringLiteral("route"), route}, {QStringLiteral("status"), QString::number(hit->status)}});
    HTTPResponse r;
    r.status = hit->status;
    r.reason = HTTPResponse::reasonPhrase(hit->status);
    r.contentType = kJSON;
    r.extraHeaders = {{QStringLiteral("X-Tavrin-Replay"), QStringLiteral("1")}};
    r.body = hit->body;
    return r;
}

void CompanionServer::storeReply(const QString &route, const QString &device, const std::optional<QString> &opID,
                                 const HTTPResponse &response)
{
    if (!opID || (response.status != 200 && response.status != 400))
        return;
    if (const auto *bytes = std::get_if<QByteArray>(&response.body))
        m_opIDCache.store(response.status, *bytes, OpIDCache::key(route, device, *opID), bootNow());
}

QString CompanionServer::revisionString(qint64 counter) const
{
    const QString instance = m_deps.library ? m_deps.library->instanceID : QString();
    return instance + QLatin1Char(':') + QString::number(counter);
}

bool CompanionServer::applyOrUndoRunning() const
{
    return m_deps.library
           && (m_deps.library->applyCoordinator->isApplying() || m_deps.library->applyCoordinator->isUndoingApply());
}

// ---------------------------------------------------------------------------
// Change List and session

HTTPResponse CompanionServer::handlePending(const QString &token)
{
    const CompanionLibrary &app = *m_deps.library;
    const PendingSummary s = app.pendingChanges->pendingSummary();
    QJsonObject o{
        {QStringLiteral("count"), s.count},
        {QStringLiteral("removals"), s.removals},
        {QStringLiteral("removalsWithFile"), s.removalsWithFile},
        {QStringLiteral("fileTagWrites"), s.fileTagWrites},
        {QStringLiteral("artworkWrites"), s.artworkWrites},
        {QStringLiteral("trashFilesOnRemove"), m_deps.settings->trashFilesOnRemove()},
        {QStringLiteral("artworkVersion"), app.artworkVersion()},
        {QStringLiteral("myTagsEnabled"),
         app.liveFilter->previewMyTagsOverride().value_or(m_deps.settings->myTagsEnabled())},
        {QStringLiteral("doneRev"), revisionString(app.deckQueue->doneRevision())},
        {RemoteWireInfo::key.toString(), RemoteWireInfo::payload(app.relayWireState(), m_deps.settings->relayID())},
        {QStringLiteral("journalRev"), revisionString(app.journal->revision())},
        {QStringLiteral("applying"), applyOrUndoRunning()},
        {QStringLiteral("lease"), m_lease.view(token, bootNow()).jsonObject()},
        {QStringLiteral("filterRev"), revisionString(app.liveFilter->filterRevision())},
        {QStringLiteral("macVersion"), appVersionString()}};
    if (const auto snapshot = app.snapshotStore->snapshot())
        o.insert(QStringLiteral("snapshotID"), snapshot->generatedAt);
    return HTTPResponse::json(o);
}

HTTPResponse CompanionServer::handleJournal(bool includeLibrary)
{
    const CompanionLibrary &app = *m_deps.library;
    QJsonArray entries;
    for (const JournalEntry &e : app.journal->entries())
        if (includeLibrary || !isTagLibraryOp(e.op))
            entries.append(e.toJson());
    QJsonObject o{{QStringLiteral("entries"), entries},
                  {QStringLiteral("writeFileTags"), m_deps.settings->writeFileTags()},
                  {QStringLiteral("trashFilesOnRemove"), m_deps.settings->trashFilesOnRemove()}};
    if (const auto snapshot = app.snapshotStore->snapshot())
        o.insert(QStringLiteral("snapshotID"), snapshot->generatedAt);
    return HTTPResponse::json(o);
}

HTTPResponse CompanionServer::handleDiscard(const HTTPRequest &request, const QString &token)
{
    const HTTPResponse bad = HTTPResponse::error(
        QStringLiteral("Body must be {\"all\":true} or {\"trackID\":\"") + kEllipsis + QStringLiteral("\"}"), 400);
    const auto object = objectBody(request.body);
    if (!object)
        return bad;
    Reader in{*object};
    const auto all = in.boolean(QStringLiteral("all"));
    const auto trackID = in.string(QStringLiteral("trackID"));
    const auto opIDText = in.string(QStringLiteral("opID"));
    if (!in.ok)
        return bad;
    const QString device = JournalOrigin::device(token);
    const auto opID = normalizedOpID(opIDText);
    if (auto replay = replayIfKnown(QStringLiteral("discard"), device, opID))
        return *replay;
    if (auto refused = writeGuard(token))
        return *refused;
    const CompanionLibrary &app = *m_deps.library;
    qint64 n = 0;
    if (all == true) {
        const auto outcome = app.pendingChanges->discardAllPendingChanges();
        // A Change List that could not be archived is a failure, not "0 discarded".
        if (outcome.kind == PendingChanges::DiscardAllOutcome::Kind::failed)
            return HTTPResponse::error(PendingChanges::discardAllFailedText, 500);
        n = outcome.count;
    } else if (trackID && !trackID->isEmpty()) {
        n = app.pendingChanges->discardEntries(*trackID);
    } else {
        return bad;
    }
    const HTTPResponse r =
        HTTPResponse::json({{QStringLiteral("ok"), true},
                            {QStringLiteral("discarded"), n},
                            {QStringLiteral("pending"), pendingCount(app)},
                            {QStringLiteral("journalRev"), revisionString(app.journal->revision())}});
    storeReply(QStringLiteral("discard"), device, opID, r);
    return r;
}

HTTPResponse CompanionServer::handleEdit(const HTTPRequest &request, const QString &token)
{
    const HTTPResponse bad = HTTPResponse::error(
        QStringLiteral("Body must be {\"trackID\":\"%1\",\"op\":\"%1\",\"value\":\"%1\"}").arg(kEllipsis), 400);
    const auto object = objectBody(request.body);
    if (!object)
        return bad;
    Reader in{*object};
    const QString trackID = in.requiredString(QStringLiteral("trackID"));
    const QString op = in.requiredString(QStringLiteral("op"));
    const QString value = in.requiredString(QStringLiteral("value"));
    const auto opIDText = in.string(QStringLiteral("opID"));
    const auto allowDuplicate = in.boolean(QStringLiteral("allowDuplicate"));
    if (!in.ok)
        return bad;
    // Limits come before the replay: an oversized request is never looked up.
    if (value.toUtf8().size() > CompanionEdits::maxValueBytes || trackID.toUtf8().size() > 64
        || op.toUtf8().size() > 32)
        return HTTPResponse::error(CompanionEdits::valueTooLongText, 400);
    if (CompanionEdits::isTextOp(op))
        if (const auto refused = TrackText::refusal(value))
            return HTTPResponse::error(*refused, 400);
    const QString device = JournalOrigin::device(token);
    const auto opID = normalizedOpID(opIDText);
    if (auto replay = replayIfKnown(QStringLiteral("edit"), device, opID))
        return *replay;
    const CompanionLibrary &app = *m_deps.library;
    if (opID) {
        // The Change List remembers a device's operation after the cache forgot it.
        const QList<JournalEntry> &entries = app.journal->entries();
        for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
            if (it->clientOpID == *opID && it->origin == device) {
                HTTPResponse r =
                    HTTPResponse::json({{QStringLiteral("ok"), true},
                                        {QStringLiteral("pending"), entries.size()},
                                        {QStringLiteral("entryID"), JournalEntry::uuidText(it->id)},
                                        {QStringLiteral("journalRev"), revisionString(app.journal->revision())}});
                r.extraHeaders = {{QStringLiteral("X-Tavrin-Replay"), QStringLiteral("1")}};
                return r;
            }
        }
    }
    if (auto refused = writeGuard(token, CompanionEdits::applyingText))
        return *refused;
    const QString before = revisionString(app.journal->revision());
    const RemoteEditOutcome outcome =
        app.companionEdits->applyFromDevice(device, opID, trackID, op, value, allowDuplicate.value_or(false));
    HTTPResponse r;
    switch (outcome.kind) {
    case RemoteEditOutcome::Kind::accepted: {
        if (const auto event = remoteEditUsageEvent(op))
            recordUsage(*event);
        QJsonObject o{{QStringLiteral("ok"), true},
                      {QStringLiteral("pending"), pendingCount(app)},
                      {QStringLiteral("journalRev"), revisionString(app.journal->revision())},
                      {QStringLiteral("journalRevBefore"), before}};
        if (outcome.entryID)
            o.insert(QStringLiteral("entryID"), JournalEntry::uuidText(*outcome.entryID));
        r = HTTPResponse::json(o);
        break;
    }
    case RemoteEditOutcome::Kind::rejected:
        r = HTTPResponse::error(CompanionEdits::rejectedText, 400);
        break;
    case RemoteEditOutcome::Kind::failed:
        r = HTTPResponse::error(CompanionEdits::failedText, 500);
        break;
    }
    storeReply(QStringLiteral("edit"), device, opID, r);
    return r;
}

HTTPResponse CompanionServer::handleUndo(const HTTPRequest &request, const QString &token)
{
    const HTTPResponse bad = HTTPResponse::error(QStringLiteral("Body must be {\"entryID\":\"<uuid>\"}"), 400);
    const auto object = objectBody(request.body);
    if (!object)
        return bad;
    Reader in{*object};
    const QString entryText = in.requiredString(QStringLiteral("entryID"));
    const auto opIDText = in.string(QStringLiteral("opID"));
    const auto entryID = normalizedOpID(entryText);
    if (!in.ok || !entryID)
        return bad;
    const QUuid id = QUuid::fromString(*entryID);
    const QString device = JournalOrigin::device(token);
    const auto opID = normalizedOpID(opIDText);
    if (auto replay = replayIfKnown(QStringLiteral("undo"), device, opID))
        return *replay;
    if (auto refused = writeGuard(token))
        return *refused;
    const CompanionLibrary &app = *m_deps.library;
    auto pending = [&app, &id] {
        const QList<JournalEntry> &entries = app.journal->entries();
        return std::any_of(entries.cbegin(), entries.cend(), [&id](const JournalEntry &e) { return e.id == id; });
    };
    const bool wasPending = pending();
    bool removed = false;
    if (wasPending) {
        app.pendingChanges->discardEntry(id);
        removed = !pending();
    }
    QJsonObject o{{QStringLiteral("ok"), true},
                  {QStringLiteral("removed"), removed},
                  {QStringLiteral("pending"), pendingCount(app)},
                  {QStringLiteral("journalRev"), revisionString(app.journal->revision())}};
    if (!removed) {
        QString reason = QStringLiteral("unknown");
        if (!wasPending) {
            if (const auto fate = app.applyCoordinator->entryFate(id))
                reason = *fate == EntryFate::coalesced ? QStringLiteral("coalesced") : QStringLiteral("applied");
        }
        o.insert(QStringLiteral("reason"), reason);
    }
    const HTTPResponse r = HTTPResponse::json(o);
    storeReply(QStringLiteral("undo"), device, opID, r);
    return r;
}

HTTPResponse CompanionServer::handleGetFilters()
{
    const CompanionLibrary &app = *m_deps.library;
    FilterSyncState f = app.liveFilter->filterSyncState();
    f.rev = revisionString(app.liveFilter->filterRevision());
    return HTTPResponse::json(f.toJson());
}

HTTPResponse CompanionServer::handlePostFilters(const HTTPRequest &request, const QString &token)
{
    const HTTPResponse bad = HTTPResponse::error(
        QStringLiteral("Body must be {\"combinator\":\"and|or\",\"criteria\":[") + kEllipsis + QStringLiteral("]}"),
        400);
    const auto object = objectBody(request.body);
    if (!object)
        return bad;
    FilterCombinator combinator = FilterCombinator::and_;
    const QJsonValue c = object->value(QStringLiteral("combinator"));
    if (!c.isUndefined() && !c.isNull()) {
        const auto decoded = filterCombinatorFromJson(c);
        if (!decoded)
            return bad;
        combinator = *decoded;
    }
    const QJsonValue list = object->value(QStringLiteral("criteria"));
    if (!list.isArray())
        return bad;
    QList<FilterCriterion> criteria;
    for (const QJsonValue &v : list.toArray()) {
        const auto decoded = FilterCriterion::fromJson(v);
        if (!decoded)
            return bad; // one bad criterion fails the whole body
        criteria.append(*decoded);
    }
    if (criteria.size() > 32)
        return HTTPResponse::error(QStringLiteral("Too many filter criteria (max. 32)"), 400);
    if (auto refused = leaseGuard(token))
        return *refused;
    const CompanionLibrary &app = *m_deps.library;
    const int revision = app.liveFilter->applyRemoteFilters(criteria, combinator);
    return HTTPResponse::json({{QStringLiteral("ok"), true},
                               {QStringLiteral("revision"), revision},
                               {QStringLiteral("filterRev"), revisionString(app.liveFilter->filterRevision())}});
}

HTTPResponse CompanionServer::handleGetDone()
{
    const CompanionLibrary &app = *m_deps.library;
    QStringList ids(app.deckQueue->sessionCompletedIDs().cbegin(), app.deckQueue->sessionCompletedIDs().cend());
    std::sort(ids.begin(), ids.end());
    return HTTPResponse::json({{QStringLiteral("ids"), QJsonArray::fromStringList(ids)},
                               {QStringLiteral("doneRev"), revisionString(app.deckQueue->doneRevision())}});
}

HTTPResponse CompanionServer::handlePostDone(const HTTPRequest &request, const QString &token)
{
    const HTTPResponse bad = HTTPResponse::error(
        QStringLiteral("Body must be {\"trackID\":\"%1\",\"done\":true} or {\"reset\":true}").arg(kEllipsis), 400);
    const auto object = objectBody(request.body);
    if (!object)
        return bad;
    Reader in{*object};
    const auto trackID = in.string(QStringLiteral("trackID"));
    const auto done = in.boolean(QStringLiteral("done"));
    const auto reset = in.boolean(QStringLiteral("reset"));
    const auto opIDText = in.string(QStringLiteral("opID"));
    if (!in.ok)
        return bad;
    const QString device = JournalOrigin::device(token);
    const auto opID = normalizedOpID(opIDText);
    if (auto replay = replayIfKnown(QStringLiteral("done"), device, opID))
        return *replay;
    if (auto refused = writeGuard(token))
        return *refused;
    const CompanionLibrary &app = *m_deps.library;
    const QString before = revisionString(app.deckQueue->doneRevision());
    if (reset == true) {
        app.deckQueue->resetSession();
    } else if (trackID && !trackID->isEmpty() && done) {
        if (!app.companionEdits->applyRemoteDone(*trackID, *done))
            return HTTPResponse::error(QStringLiteral("Unknown track"), 400);
    } else {
        return bad;
    }
    const HTTPResponse r =
        HTTPResponse::json({{QStringLiteral("ok"), true},
                            {QStringLiteral("doneRev"), revisionString(app.deckQueue->doneRevision())},
                            {QStringLiteral("doneRevBefore"), before}});
    storeReply(QStringLiteral("done"), device, opID, r);
    return r;
}

// ---------------------------------------------------------------------------
// Apply

HTTPResponse CompanionServer::handleApply(const HTTPRequest &request, const QString &token)
{
    bool dryRun = false;
    std::optional<bool> trashFiles;
    const bool blank = std::all_of(request.body.cbegin(), request.body.cend(),
                                   [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
    if (!blank) {
        const auto object = objectBody(request.body);
        Reader in{object ? *object : QJsonObject()};
        if (object) {
            dryRun = in.boolean(QStringLiteral("dryRun")).value_or(false);
            trashFiles = in.boolean(QStringLiteral("trashFiles"));
        }
        if (!object || !in.ok)
            return HTTPResponse::error(
                QStringLiteral("Body must be {\"dryRun\":bool, \"trashFiles\":bool} (both optional) or empty"), 400);
    }
    if (auto refused = leaseGuard(token))
        return *refused;
    if (const auto refusal = m_deps.library->companionApply->applyFromCompanion(dryRun, trashFiles))
        return HTTPResponse::error(*refusal, 409);
    return HTTPResponse::json({{QStringLiteral("ok"), true}});
}

HTTPResponse CompanionServer::handleApplyStatus()
{
    const CompanionLibrary &app = *m_deps.library;
    QJsonObject o{{QStringLiteral("pending"), pendingCount(app)}};
    const RemoteApplyState &state = app.applyCoordinator->remoteApplyState();
    auto running = [&o](const QString &step) {
        o.insert(QStringLiteral("state"), QStringLiteral("running"));
        o.insert(QStringLiteral("step"), step);
    };
    if (app.applyCoordinator->isUndoingApply()) {
        running(QStringLiteral("Undoing the last apply on the computer") + kEllipsis);
    } else if (app.applyCoordinator->isApplying() && !state.isRunning()) {
        running(QStringLiteral("Applying on the computer") + kEllipsis);
    } else {
        switch (state.kind) {
        case RemoteApplyState::Kind::running:
            running(state.step);
            break;
        case RemoteApplyState::Kind::success:
            o.insert(QStringLiteral("state"), QStringLiteral("success"));
            o.insert(QStringLiteral("applied"), state.applied);
            o.insert(QStringLiteral("skipped"), state.skipped);
            if (state.files) {
                o.insert(QStringLiteral("files"),
                         QJsonObject{{QStringLiteral("trashed"), state.files->trashed},
                                     {QStringLiteral("tagsWritten"), state.files->tagsWritten},
                                     {QStringLiteral("artworkWritten"), state.files->artworkWritten},
                                     {QStringLiteral("removed"), state.files->removed},
                                     {QStringLiteral("warnings"), QJsonArray::fromStringList(state.files->warnings)},
                                     {QStringLiteral("undoAvailable"), state.files->undoAvailable}});
            }
            break;
        case RemoteApplyState::Kind::failure:
            o.insert(QStringLiteral("state"), QStringLiteral("failed"));
            o.insert(QStringLiteral("message"), state.message);
            break;
        case RemoteApplyState::Kind::idle:
            o.insert(QStringLiteral("state"), QStringLiteral("idle"));
            break;
        }
    }
    return HTTPResponse::json(o);
}

// ---------------------------------------------------------------------------
// Working copy

void CompanionServer::handleSnapshot(bool acceptsGzip, Reply reply)
{
    const QString path = m_deps.library->snapshotStore->fileURL();
    GzipFileCache *cache = m_deps.gzipCache ? m_deps.gzipCache : &GzipFileCache::shared();
    // Opened before its size is read: a file replaced meanwhile still gives one whole version.
    QtConcurrent::run(&CompanionConnection::fileQueue(), [path] { return HTTPResponse::openFile(path); })
        .then(this, [this, path, acceptsGzip, cache,
                     reply](std::optional<std::pair<std::shared_ptr<const FileHandle>, qint64>> opened) {
            if (!opened) {
                reply(HTTPResponse::error(QStringLiteral("No working copy of the library yet"), 404));
                return;
            }
            HTTPResponse plain;
            plain.body = HTTPResponse::FileBody{path, 0, opened->second, opened->first};
            if (!acceptsGzip || opened->second == 0) {
                reply(std::move(plain));
                return;
            }
            cache->compressedData(path).then(this, [reply, plain](std::optional<QByteArray> bytes) {
                if (!bytes) {
                    reply(plain);
                    return;
                }
                HTTPResponse r = dataResponse(*bytes);
                r.extraHeaders = {{QStringLiteral("Content-Encoding"), QStringLiteral("gzip")},
                                  {QStringLiteral("Vary"), QStringLiteral("Accept-Encoding")}};
                reply(std::move(r));
            });
        });
}

// ---------------------------------------------------------------------------
// Audio

AudioTranscoder &CompanionServer::audioTranscoder()
{
    if (!m_transcoder) {
        QString folder = m_deps.audioCacheFolder.value_or(QString());
        if (folder.isEmpty())
            folder = (m_deps.library ? m_deps.library->dataFolder() : QString()) + QStringLiteral("/audio-cache");
        m_transcoder = std::make_unique<AudioTranscoder>(folder, m_deps.encoder);
    }
    return *m_transcoder;
}

QString CompanionServer::audioContentType(const QString &path)
{
    const QString name = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (ext == QLatin1String("mp3"))
        return QStringLiteral("audio/mpeg");
    if (ext == QLatin1String("m4a") || ext == QLatin1String("aac") || ext == QLatin1String("mp4"))
        return QStringLiteral("audio/mp4");
    if (ext == QLatin1String("wav"))
        return QStringLiteral("audio/wav");
    if (ext == QLatin1String("aiff") || ext == QLatin1String("aif"))
        return QStringLiteral("audio/aiff");
    if (ext == QLatin1String("flac"))
        return QStringLiteral("audio/flac");
    return QStringLiteral("application/octet-stream");
}

void CompanionServer::handleAudio(const QString &trackID, const std::optional<QString> &quality,
                                  const std::optional<QString> &range, Reply reply)
{
    const Track *track = m_deps.library->snapshotStore->track(trackID);
    if (!track) {
        reply(HTTPResponse::error(QStringLiteral("Unknown track"), 404));
        return;
    }
    const QString source = track->location;
    const auto size = fileSize(source);
    if (!size) {
        reply(HTTPResponse::error(QStringLiteral("Audio file not found"), 404));
        return;
    }
    auto serve = [this, reply, range](const QString &path, const QString &type) {
        QtConcurrent::run(&CompanionConnection::fileQueue(), [path] { return HTTPResponse::openFile(path); })
            .then(this, [reply, range, path,
                         type](std::optional<std::pair<std::shared_ptr<const FileHandle>, qint64>> opened) {
                if (!opened) {
                    reply(HTTPResponse::error(QStringLiteral("Audio file not found"), 404));
                    return;
                }
                reply(HTTPResponse::fileRange(path, opened->second, type, range, opened->first));
            });
    };
    const auto kbps =
        quality ? AudioTranscoder::kbpsByQuality().constFind(*quality) : AudioTranscoder::kbpsByQuality().cend();
    if (kbps == AudioTranscoder::kbpsByQuality().cend()) {
        serve(source, audioContentType(source));
        return;
    }
    AudioTranscoder &transcoder = audioTranscoder();
    transcoder.noteServed(trackID);
    transcoder.transcode(source, trackID, *kbps)
        .then(this, [this, serve, source, trackID, quality](const AudioTranscoder::Result &result) {
            if (result.path && fileSize(*result.path)) {
                serve(*result.path, QStringLiteral("audio/mp4"));
                return;
            }
            m_logger.error(QStringLiteral("Transcode failed (%1, q=%2), serving the original").arg(trackID, *quality));
            serve(source, audioContentType(source));
        });
}

HTTPResponse CompanionServer::handleAudioPrefetch(const HTTPRequest &request)
{
    const HTTPResponse bad = HTTPResponse::error(
        QStringLiteral("Body must be {\"quality\":\"low|mid\",\"trackIDs\":[") + kEllipsis + QStringLiteral("]}"), 400);
    const auto object = objectBody(request.body);
    if (!object || !object->value(QStringLiteral("quality")).isString()
        || !object->value(QStringLiteral("trackIDs")).isArray())
        return bad;
    QStringList ids;
    for (const QJsonValue &v : object->value(QStringLiteral("trackIDs")).toArray()) {
        if (!v.isString())
            return bad;
        ids.append(v.toString());
    }
    const auto kbps = AudioTranscoder::kbpsByQuality().constFind(object->value(QStringLiteral("quality")).toString());
    if (kbps == AudioTranscoder::kbpsByQuality().cend())
        return HTTPResponse::error(QStringLiteral("Unknown quality level"), 400);
    if (ids.size() >= 25)
        return HTTPResponse::error(QStringLiteral("Too many track IDs (max. 24)"), 400);
    QList<AudioTranscoder::PrefetchItem> items;
    for (const QString &id : std::as_const(ids))
        if (const Track *t = m_deps.library->snapshotStore->track(id))
            items.append({id, t->location, *kbps});
    audioTranscoder().enqueuePrefetch(items);
    return HTTPResponse::json({{QStringLiteral("ok"), true}, {QStringLiteral("queued"), items.size()}});
}

// ---------------------------------------------------------------------------
// Artwork, waveform, look-up

std::optional<QString> CompanionServer::imageContentType(QByteArrayView head)
{
    if (head.size() >= 2 && quint8(head[0]) == 0xFF && quint8(head[1]) == 0xD8)
        return QStringLiteral("image/jpeg");
    if (head.size() >= 4 && quint8(head[0]) == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G')
        return QStringLiteral("image/png");
    return std::nullopt;
}

void CompanionServer::imageFileResponse(const QString &path, const QString &notFoundText, Reply reply)
{
    QtConcurrent::run(&CompanionConnection::fileQueue(), [path, notFoundText]() -> HTTPResponse {
        const auto opened = HTTPResponse::openFile(path);
        if (!opened || opened->second < 1)
            return HTTPResponse::error(notFoundText, 404);
        char head[8];
        const ssize_t n = ::pread(opened->first->fd(), head, sizeof head, 0);
        const auto type = n > 0 ? imageContentType(QByteArrayView(head, n)) : std::nullopt;
        if (!type)
            return HTTPResponse::error(notFoundText, 404);
        HTTPResponse r;
        r.contentType = *type;
        r.extraHeaders = {{QStringLiteral("Cache-Control"), QStringLiteral("no-cache")}};
        r.body = HTTPResponse::FileBody{path, 0, opened->second, opened->first};
        return r;
    }).then(this, [reply](HTTPResponse r) { reply(std::move(r)); });
}

void CompanionServer::handleArtwork(const QString &trackID, Reply reply)
{
    const std::optional<Track> track = m_deps.library->trackEdits->effectiveTrack(trackID);
    if (!track) {
        reply(HTTPResponse::error(QStringLiteral("Unknown track"), 404));
        return;
    }
    if (!track->artworkPath || track->artworkPath->isEmpty()) {
        reply(HTTPResponse::error(QStringLiteral("No artwork for this track"), 404));
        return;
    }
    imageFileResponse(*track->artworkPath, QStringLiteral("Artwork file not found"), std::move(reply));
}

void CompanionServer::handleWaveform(const QString &trackID, Reply reply)
{
    const Track *track = m_deps.library->snapshotStore->track(trackID);
    if (!track) {
        reply(HTTPResponse::error(QStringLiteral("Unknown track"), 404));
        return;
    }
    m_media.waveform(*track).then(this, [reply](const std::optional<CompanionWaveform> &w) {
        if (!w) {
            reply(HTTPResponse::error(QStringLiteral("No waveform data for this track"), 404));
            return;
        }
        QJsonArray columns;
        for (const auto &c : w->columns)
            columns.append(QJsonArray{c[0], c[1], c[2], c[3]});
        QJsonArray downbeats;
        for (const double d : w->downbeats)
            downbeats.append(d);
        reply(HTTPResponse::json({{QStringLiteral("kind"), w->kind},
                                  {QStringLiteral("columns"), columns},
                                  {QStringLiteral("gains"), QJsonArray{w->gains[0], w->gains[1], w->gains[2]}},
                                  {QStringLiteral("downbeats"), downbeats}}));
    });
}

void CompanionServer::handleEnrich(const QString &trackID, bool refresh, Reply reply)
{
    const std::optional<Track> track = m_deps.library->trackEdits->effectiveTrack(trackID);
    if (!track) {
        reply(HTTPResponse::error(QStringLiteral("Unknown track"), 404));
        return;
    }
    m_media.lookup(*track, refresh).then(this, [reply](const EnrichmentResult &result) {
        // QJsonDocument writes object keys sorted.
        reply(dataResponse(QJsonDocument(result.toJson()).toJson(QJsonDocument::Compact)));
    });
}

void CompanionServer::handleEnrichArtwork(const QString &key, Reply reply)
{
    if (!CompanionConnection::isUUIDText(key)) {
        reply(HTTPResponse::error(QStringLiteral("Unknown candidate"), 404));
        return;
    }
    const std::optional<QString> path = m_media.cachedArtworkPath(key);
    if (!path) {
        reply(HTTPResponse::error(QStringLiteral("Unknown candidate"), 404));
        return;
    }
    imageFileResponse(*path, QStringLiteral("No cover for this candidate"), std::move(reply));
}
