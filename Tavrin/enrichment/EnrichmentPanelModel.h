#pragma once

#include "AppStateClient.h"
#include "LatestResult.h"
#include "model/EnrichmentResult.h"
#include "model/MetadataField.h"
#include "model/Track.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <QtQml/qqmlregistration.h>

// The look-up panel of one track: loads the result, lets the user choose a
// candidate and tick its fields, and hands them to the card's apply. The
// panel view binds to it and calls it; nothing here knows the view.
class EnrichmentPanelModel : public AppStateClient
{
    Q_OBJECT
    QML_ELEMENT
    // With a main model (appState) and a track id the panel asks the application's
    // look-up, cover cache and artwork loader.
    Q_PROPERTY(QString trackID READ trackID WRITE setTrackID NOTIFY trackChanged)
    Q_PROPERTY(QString trackTitle READ trackTitle NOTIFY trackChanged)
    Q_PROPERTY(QString trackArtist READ trackArtist NOTIFY trackChanged)
    Q_PROPERTY(QString currentArtworkEdgeText READ currentArtworkEdgeText NOTIFY currentArtworkEdgeChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY resultChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY resultChanged)
    // One map per candidate: id, sources, title, artist, album, genre, year, confidence.
    Q_PROPERTY(QVariantList candidates READ candidates NOTIFY resultChanged)
    Q_PROPERTY(int chosenIndex READ chosenIndex WRITE choose NOTIFY chosenChanged)
    // One map per field the chosen candidate has: field, label, symbol, value.
    Q_PROPERTY(QVariantList fieldRows READ fieldRows NOTIFY chosenChanged)
    // The raw values of the ticked fields.
    Q_PROPERTY(QStringList checkedFields READ checkedFields NOTIFY checkedChanged)
    Q_PROPERTY(bool canApply READ canApply NOTIFY checkedChanged)

public:
    struct Sources {
        std::function<QFuture<EnrichmentResult>(const Track &, bool refresh)> loadCandidates;
        std::function<std::optional<QByteArray>(const QString &key)> artworkData;
        std::function<QFuture<std::optional<int>>(const Track &)> currentArtworkEdgeLoader;
        std::function<void(const EnrichmentCandidate &, const QSet<MetadataField> &, const std::optional<QByteArray> &)>
            onApply;
    };

    explicit EnrichmentPanelModel(QObject *parent = nullptr);

    // Replaces what the main model would give; a test's fakes, a card's apply.
    void setSources(Sources sources);
    void setTrack(const Track &track);

    [[nodiscard]] QString trackID() const { return m_track ? m_track->id : m_trackID; }
    void setTrackID(const QString &id);
    [[nodiscard]] QString trackTitle() const { return m_track ? m_track->title : QString(); }
    [[nodiscard]] QString trackArtist() const { return m_track ? m_track->artist.value_or(QString()) : QString(); }
    [[nodiscard]] QString currentArtworkEdgeText() const;
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString errorText() const;
    [[nodiscard]] QVariantList candidates() const;
    [[nodiscard]] int chosenIndex() const { return m_chosen; }
    [[nodiscard]] QVariantList fieldRows() const;
    [[nodiscard]] QStringList checkedFields() const;
    [[nodiscard]] bool canApply() const;
    [[nodiscard]] const std::optional<EnrichmentResult> &result() const { return m_result; }

    // Asks for the result (from the cache when it holds one) and the current cover's size.
    Q_INVOKABLE void load();
    // "Search Again": the look-up runs afresh.
    Q_INVOKABLE void searchAgain();
    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void setFieldChecked(const QString &field, bool checked);
    // Hands the chosen candidate, its ticked fields and its cover to the apply;
    // false when there is nothing to apply.
    Q_INVOKABLE bool apply();

    // The application's look-up, cover cache and artwork loader for the main
    // model; no apply (the card gives its own).
    [[nodiscard]] Sources defaultSources() const;
    [[nodiscard]] static QString confidenceText(double confidence);
    // The value a candidate offers for a field; empty when it has none.
    [[nodiscard]] static QString fieldValue(const EnrichmentCandidate &candidate, MetadataField field);

signals:
    void trackChanged();
    void currentArtworkEdgeChanged();
    void resultChanged();
    void chosenChanged();
    void checkedChanged();

protected:
    void watchAppState(AppState *state) override;
    void appStateReplaced() override { resolveTrack(); }

private:
    void resolveTrack();
    void startLoad(bool refresh);
    [[nodiscard]] const EnrichmentCandidate *chosenCandidate() const;

    QString m_trackID;
    std::optional<Track> m_track;
    Sources m_sources;
    bool m_customSources = false;

    bool m_loading = false;
    // A newer load or another track makes an older answer land nowhere.
    LatestResult<EnrichmentResult> m_candidatesLoad;
    LatestResult<std::optional<int>> m_edgeLoad;
    std::optional<EnrichmentResult> m_result;
    std::optional<int> m_currentEdge;
    int m_chosen = -1;
    std::optional<QByteArray> m_chosenArtwork;
    QSet<MetadataField> m_checked;
};
