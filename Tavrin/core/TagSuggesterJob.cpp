#include "TagSuggesterJob.h"

#include "ObservedField.h"

#include "AppSettings.h"
#include "HeapTrim.h"
#include "JournalOverlay.h"
#include "JournalStore.h"
#include "OverlaidTracks.h"
#include "SnapshotStore.h"

#include <algorithm>
#include <cstdlib>

TagSuggesterJob::TagSuggesterJob(Inputs inputs, QObject *parent) : QObject(parent), m_in(std::move(inputs)) {}

int TagSuggesterJob::tagEditWeight(const QList<JournalEntry> &entries)
{
    int weight = 0;
    for (const JournalEntry &entry : entries) {
        switch (entry.op) {
        case JournalOp::addTag:
        case JournalOp::removeTag:
            weight += 1;
            break;
        case JournalOp::createTag:
        case JournalOp::renameTag:
        case JournalOp::moveTag:
        case JournalOp::deleteTag:
            weight += 8;
            break;
        default:
            break;
        }
    }
    return weight;
}

void TagSuggesterJob::retrainIfNeeded()
{
    if (m_in.held())
        return;
    const auto snapshot = m_in.snapshots->snapshot();
    if (!m_in.myTagsOn() || !m_in.settings->tagSuggestions() || !snapshot) {
        setObserved(this, m_suggester, std::optional<TagSuggester>{}, &TagSuggesterJob::suggesterChanged);
        setObserved(this, m_trainedOn, std::optional<TagSuggesterStamp>{}, &TagSuggesterJob::trainedOnChanged);
        return;
    }
    const int weight = tagEditWeight(m_in.journal->entries());
    if (m_trainedOn && m_trainedOn->generatedAt == snapshot->generatedAt
        && std::abs(weight - m_trainedOn->tagEdits) <= 7)
        return;
    if (isTraining())
        return;

    const auto byTrack = JournalOverlay::entriesByTrack(m_in.journal->entries());
    const TagCategoryOverlay::Resolved library = m_in.tagOverlay();
    const QString generatedAt = snapshot->generatedAt;
    m_latest.run(
        [snapshot, byTrack, library] {
            const auto edited = overlaidTracks(snapshot, byTrack, library);
            TagSuggester::Options options;
            options.threshold = 0.7;
            options.minCategoryExamples = 20;
            options.minTagExamples = 3;
            options.minFeatureCount = 2;
            options.l2 = 1.0;
            options.iterations = 150;
            options.learningRate = 0.5;
            options.maxExamples = 4000;
            TagSuggester model = TagSuggester::train(*edited, library.categories, snapshot->playlists, options);
            HeapTrim::releaseFreed();
            return model;
        },
        [this, generatedAt, weight](const TagSuggester &model) {
            m_handingOver = true;
            int examples = 0;
            for (int value : model.trainedExamples)
                examples = std::max(examples, value);
            m_log.info(QStringLiteral("SUGGEST_TRAINED trained=%1 examples=%2 exclusive=%3")
                           .arg(model.isTrained() ? QStringLiteral("true") : QStringLiteral("false"))
                           .arg(examples)
                           .arg(model.exclusiveCategoryIDs.size()));
            setObserved(this, m_suggester, model.isTrained() ? std::optional<TagSuggester>(model) : std::nullopt,
                        &TagSuggesterJob::suggesterChanged);
            setObserved(this, m_trainedOn, std::optional<TagSuggesterStamp>(TagSuggesterStamp{generatedAt, weight}),
                        &TagSuggesterJob::trainedOnChanged);
            m_handingOver = false;
            emit taskChanged();
        });
    emit taskChanged();
}
