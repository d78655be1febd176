#pragma once

#include "AppStateClient.h"
#include "TagManagerActions.h"
#include "model/TagCategory.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What the tag manager window shows and does, read from and written through
// the main model: the library with the pending entries applied, how many
// tracks carry each tag, the tags still only created in the Change List, the
// intelligent playlists that filter by a tag, and the four actions. While
// `shown`, the deck's keys stay off ("tagmanager" is a text input source) and
// the usage counts follow every change of the library's derived data.
// Main thread.
class TagManagerSheetModel : public AppStateClient
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(TagManagerActions *actions READ actions CONSTANT)
    // [{id, name, seq, tags: [{id, name, seq}]}] in display order.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY libraryChanged)
    Q_PROPERTY(QStringList newTagIDs READ newTagIDs NOTIFY libraryChanged)
    // Tag id -> [names], or null when the working copy does not tell.
    Q_PROPERTY(QVariant smartPlaylists READ smartPlaylists NOTIFY libraryChanged)
    // Tag id -> tracks carrying it.
    Q_PROPERTY(QVariantMap usage READ usage NOTIFY usageChanged)
    Q_PROPERTY(bool myTagsOn READ myTagsOn NOTIFY myTagsOnChanged)

public:
    static inline const QString textInputSource = QStringLiteral("tagmanager");

    explicit TagManagerSheetModel(QObject *parent = nullptr);
    ~TagManagerSheetModel() override;

    [[nodiscard]] bool shown() const { return m_shown; }
    void setShown(bool shown);
    [[nodiscard]] TagManagerActions *actions() const { return m_actions; }
    [[nodiscard]] const QVariantList &categories() const { return m_categories; }
    [[nodiscard]] const QStringList &newTagIDs() const { return m_newTagIDs; }
    [[nodiscard]] const QVariant &smartPlaylists() const { return m_smartPlaylists; }
    [[nodiscard]] const QVariantMap &usage() const { return m_usage; }
    [[nodiscard]] bool myTagsOn() const;

    Q_INVOKABLE void reenableMyTags();
    // The deletion the confirmation asked for: checked against the library,
    // written as one entry and counted; the refusal otherwise.
    [[nodiscard]] TagManagerActions::Reply deleteTag(const QString &id);

    // Counts the usage on a worker when the derived data changed since the
    // last count; `usage` follows when the count of the newest key arrives.
    void countUsageIfStale();

signals:
    void shownChanged();
    void libraryChanged();
    void usageChanged();
    void myTagsOnChanged();
    // A usage event this window counted itself, by its raw name.
    void usageRecorded(const QString &event);

protected:
    void leaveAppState() override { releaseTextInput(); }
    void watchAppState(AppState *state) override;
    void appStateReplaced() override { emit myTagsOnChanged(); }

private:
    void refreshLibrary();
    void scheduleUsageCount();
    void releaseTextInput();
    void setUsage(const QHash<QString, int> &counts);

    TagManagerActions *m_actions;
    bool m_shown = false;
    bool m_holdsTextInput = false;
    bool m_usageCountScheduled = false;
    QString m_libraryKey;
    QString m_usageKey;
    QString m_countingKey; // the key whose count runs on a worker
    QVariantList m_categories;
    QStringList m_newTagIDs;
    QVariant m_smartPlaylists;
    QVariantMap m_usage;
};
