#pragma once

#include "JournalEntry.h"
#include "LatestResult.h"
#include "LibraryJobInputs.h"
#include "Log.h"
#include "TagCategoryOverlay.h"
#include "TagSuggester.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class AppSettings;
class JournalStore;
class SnapshotStore;

// What a tag suggester was trained on: the working copy and the weight of the
// tag edits pending then.
struct TagSuggesterStamp {
    QString generatedAt;
    int tagEdits = 0;
    bool operator==(const TagSuggesterStamp &) const = default;
};

// The tag suggester of the working copy as the pending edits leave it, trained
// off the main thread. One training at a time: a change while it runs is
// looked at again when asked next. Main thread only.
class TagSuggesterJob : public QObject
{
    Q_OBJECT

public:
    using Inputs = LibraryJobInputs;

    explicit TagSuggesterJob(Inputs inputs, QObject *parent = nullptr);

    void retrainIfNeeded();
    // Tag assignments count one, changes to the tag library eight.
    [[nodiscard]] static int tagEditWeight(const QList<JournalEntry> &entries);

    [[nodiscard]] const std::optional<TagSuggester> &suggester() const { return m_suggester; }
    [[nodiscard]] bool isTraining() const { return m_latest.isRunning() || m_handingOver; }
    [[nodiscard]] const std::optional<TagSuggesterStamp> &trainedOn() const { return m_trainedOn; }

signals:
    void suggesterChanged();
    void taskChanged();
    void trainedOnChanged();

private:
    Inputs m_in;
    Log m_log{QStringLiteral("suggest")};
    LatestResult<TagSuggester> m_latest;
    std::optional<TagSuggester> m_suggester;
    std::optional<TagSuggesterStamp> m_trainedOn;
    // A finished training counts as running until its stamp is stored.
    bool m_handingOver = false;
};
