#pragma once

#include "TagCategoryOverlay.h"

#include <functional>

class AppSettings;
class JournalStore;
class SnapshotStore;

// What a background job over the working copy and its pending edits reads.
struct LibraryJobInputs {
    SnapshotStore *snapshots = nullptr;
    JournalStore *journal = nullptr;
    AppSettings *settings = nullptr;
    std::function<bool()> myTagsOn;
    std::function<TagCategoryOverlay::Resolved()> tagOverlay;
    // While this answers true nothing starts (the start-up holds it back).
    std::function<bool()> held;
};
