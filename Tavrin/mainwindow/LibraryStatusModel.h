#pragma once

#include "AppStateModel.h"
#include "LibraryStatus.h"

#include <QDateTime>
#include <QUrl>
#include <functional>
#include <QtQml/qqmlregistration.h>

// What the library status pill and its safety popover show, derived from the
// model and the set-up runner whenever one of them changes (and after every
// finished set-up run, since the bridge's files may have appeared).
class LibraryStatusModel : public AppStateModel
{
    Q_OBJECT
    QML_ELEMENT

    // The pill.
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY changed)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY changed)
    Q_PROPERTY(QString helpText READ helpText NOTIFY changed)
    Q_PROPERTY(QString dotTone READ dotTone NOTIFY changed)
    Q_PROPERTY(bool dotPulses READ dotPulses NOTIFY changed)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY changed)

    // The popover.
    Q_PROPERTY(bool needsAttention READ needsAttention NOTIFY changed)
    Q_PROPERTY(QString headerSymbol READ headerSymbol NOTIFY changed)
    Q_PROPERTY(QString headerTone READ headerTone NOTIFY changed)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(QString headerDetail READ headerDetail NOTIFY changed)
    Q_PROPERTY(QString databaseRowText READ databaseRowText NOTIFY datesChanged)
    Q_PROPERTY(QString changeListRowText READ changeListRowText NOTIFY changed)
    Q_PROPERTY(QString applyRowText READ applyRowText NOTIFY datesChanged)
    Q_PROPERTY(bool rekordboxRunning READ rekordboxRunning NOTIFY changed)
    Q_PROPERTY(QString rekordboxRowTitle READ rekordboxRowTitle NOTIFY changed)
    Q_PROPERTY(QString rekordboxRowText READ rekordboxRowText NOTIFY changed)
    Q_PROPERTY(QString primaryAction READ primaryAction NOTIFY changed)
    Q_PROPERTY(bool setupRunning READ setupRunning NOTIFY changed)
    Q_PROPERTY(bool hasSetupScript READ hasSetupScript NOTIFY changed)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY changed)
    Q_PROPERTY(QString reloadLabel READ reloadLabel NOTIFY changed)
    Q_PROPERTY(bool reloadEnabled READ reloadEnabled NOTIFY changed)
    Q_PROPERTY(bool backupsEnabled READ backupsEnabled NOTIFY changed)
    Q_PROPERTY(bool showsSetupLog READ showsSetupLog NOTIFY changed)
    Q_PROPERTY(QString setupLog READ setupLog NOTIFY changed)
    Q_PROPERTY(bool showsRefreshError READ showsRefreshError NOTIFY changed)
    Q_PROPERTY(QString refreshError READ refreshError NOTIFY changed)

public:
    explicit LibraryStatusModel(QObject *parent = nullptr) : AppStateModel(parent) {}

    // The clock of the relative dates; tests fix it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    [[nodiscard]] const LibraryStatus &status() const { return m_status; }
    [[nodiscard]] QString statusKind() const;
    [[nodiscard]] QString statusTitle() const;
    [[nodiscard]] QString helpText() const;
    [[nodiscard]] QString dotTone() const { return statusToneName(LibraryStatusRules::dotTone(m_status)); }
    [[nodiscard]] bool dotPulses() const { return LibraryStatusRules::dotPulses(m_status); }
    [[nodiscard]] QString accessibilityLabel() const { return QStringLiteral("Library status: ") + statusTitle(); }
    [[nodiscard]] bool needsAttention() const { return LibraryStatusRules::needsAttention(m_status); }
    [[nodiscard]] QString headerSymbol() const { return LibraryStatusRules::headerSymbol(m_status); }
    [[nodiscard]] QString headerTone() const { return statusToneName(LibraryStatusRules::headerTone(m_status)); }
    [[nodiscard]] QString headerTitle() const;
    [[nodiscard]] QString headerDetail() const;
    [[nodiscard]] QString databaseRowText() const;
    [[nodiscard]] QString changeListRowText() const;
    [[nodiscard]] QString applyRowText() const;
    [[nodiscard]] bool rekordboxRunning() const;
    [[nodiscard]] QString rekordboxRowTitle() const
    {
        return LibraryStatusRules::rekordboxRowTitle(rekordboxRunning());
    }
    [[nodiscard]] QString rekordboxRowText() const { return LibraryStatusRules::rekordboxRowText(rekordboxRunning()); }
    [[nodiscard]] QString primaryAction() const;
    [[nodiscard]] bool setupRunning() const;
    [[nodiscard]] bool hasSetupScript() const;
    [[nodiscard]] bool isRefreshing() const;
    [[nodiscard]] QString reloadLabel() const;
    [[nodiscard]] bool reloadEnabled() const;
    [[nodiscard]] bool backupsEnabled() const;
    [[nodiscard]] bool showsSetupLog() const;
    [[nodiscard]] QString setupLog() const;
    [[nodiscard]] bool showsRefreshError() const;
    [[nodiscard]] QString refreshError() const;

    // Derives everything again (the bridge's readiness looks at the disk).
    Q_INVOKABLE void refresh();
    // The clock moved on: the texts that tell how long ago are told again.
    Q_INVOKABLE void tellDatesAgain() { emit datesChanged(); }
    // The popover's actions.
    Q_INVOKABLE void setUpBridge();
    Q_INVOKABLE void reload();
    // A file the user picked: stored as a plain path, marked chosen by hand.
    Q_INVOKABLE void chooseDatabase(const QUrl &url);
    // The data folder's "backups", made when missing; the folder to open.
    Q_INVOKABLE QUrl prepareBackupsFolder();

signals:
    void datesChanged();

protected:
    void watchInputs(AppState *appState, BridgeSetupRunner *runner) override;
    void inputsReplaced() override { refresh(); }

private:
    LibraryStatus m_status;
};
