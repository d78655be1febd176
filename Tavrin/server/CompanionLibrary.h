#pragma once

#include <QString>
#include <functional>

class ApplyCoordinator;
class CompanionApply;
class CompanionEdits;
class DeckQueue;
class JournalStore;
class LiveFilter;
class PendingChanges;
class PresenceLock;
class SnapshotStore;
class TrackEdits;
enum class RemoteAccessState;
enum class TelemetryEvent;

// What the companion routes work on: the stores and the deck's parts, owned
// by the application for longer than the server lives.
struct CompanionLibrary {
    QString instanceID;
    JournalStore *journal = nullptr;
    SnapshotStore *snapshotStore = nullptr;
    DeckQueue *deckQueue = nullptr;
    LiveFilter *liveFilter = nullptr;
    PresenceLock *presenceLock = nullptr;
    ApplyCoordinator *applyCoordinator = nullptr;
    PendingChanges *pendingChanges = nullptr;
    CompanionApply *companionApply = nullptr;
    CompanionEdits *companionEdits = nullptr;
    TrackEdits *trackEdits = nullptr;
    std::function<int()> artworkVersion;
    std::function<QString()> dataFolder;
    std::function<RemoteAccessState()> relayWireState;
    std::function<void(TelemetryEvent)> recordUsage;
};
