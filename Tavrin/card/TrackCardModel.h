#pragma once

#include "model/EnrichmentCandidate.h"
#include "model/MetadataField.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

class AppState;
Q_MOC_INCLUDE("AppState.h")
Q_MOC_INCLUDE("EnrichmentPanelModel.h")
class EnrichmentPanelModel;

// What one track card does, behind its view: the look-up panel's state and
// apply. Main thread.
class TrackCardModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(QString trackID READ trackID WRITE setTrackID NOTIFY trackIDChanged)
    Q_PROPERTY(bool showEnrichmentPanel READ showEnrichmentPanel WRITE setShowEnrichmentPanel NOTIFY
                   showEnrichmentPanelChanged)
    // The look-up panel's model, bound to this card's track and apply.
    Q_PROPERTY(EnrichmentPanelModel *enrichmentPanel READ enrichmentPanel CONSTANT)

public:
    explicit TrackCardModel(QObject *parent = nullptr);

    [[nodiscard]] AppState *appState() const;
    void setAppState(AppState *state);
    [[nodiscard]] QString trackID() const { return m_trackID; }
    void setTrackID(const QString &id);
    [[nodiscard]] bool showEnrichmentPanel() const { return m_showEnrichmentPanel; }
    void setShowEnrichmentPanel(bool show);
    [[nodiscard]] EnrichmentPanelModel *enrichmentPanel() const { return m_enrichmentPanel; }

    Q_INVOKABLE void openEnrichmentPanel() { setShowEnrichmentPanel(true); }
    // The panel's apply: the ticked fields go to the Change List; failures
    // post the deck notice. The panel closes itself.
    void applyEnrichment(const EnrichmentCandidate &candidate, const QSet<MetadataField> &fields,
                         const std::optional<QByteArray> &artworkData);

signals:
    void appStateChanged();
    void trackIDChanged();
    void showEnrichmentPanelChanged();
    // An edit on the card ended; may come more than once for one edit.
    void editingEnded();

private:
    void bindPanel();

    QPointer<AppState> m_appState;
    QString m_trackID;
    bool m_showEnrichmentPanel = false;
    EnrichmentPanelModel *m_enrichmentPanel = nullptr;
};
