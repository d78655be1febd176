#pragma once

#include "AppStateClient.h"
#include "OmniboxParser.h"
#include "OmniboxSuggestion.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <QtQml/qqmlregistration.h>

// The filter bar's state and rules: the omnibox (text, suggestions, highlight,
// dismissal, keys), the scope, filter and sort menus' data, the chips and the
// two popovers. It keeps no filter of its own: every change goes through the
// main model, which rebuilds the deck queue. Built anew with the bar. Main thread.
class FilterBarController : public AppStateClient
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // Rows of {id, title, hint, symbolName}.
    Q_PROPERTY(QVariantList suggestions READ suggestionRows NOTIFY suggestionsChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectionChanged)
    // selectedIndex clamped to the rows; -1 without rows.
    Q_PROPERTY(int highlightedIndex READ highlightedIndex NOTIFY selectionChanged)
    Q_PROPERTY(bool panelDismissed READ panelDismissed NOTIFY selectionChanged)
    Q_PROPERTY(bool searchFocused READ searchFocused WRITE setSearchFocused NOTIFY searchFocusedChanged)
    Q_PROPERTY(bool showsSuggestionPanel READ showsSuggestionPanel NOTIFY panelChanged)
    // "→ 1,234 matches" for the highlighted row; empty while the panel is hidden.
    Q_PROPERTY(QString matchLine READ matchLine NOTIFY matchLineChanged)

    // Rows of {id, label, symbolName, swatch ("" or "#rrggbb"), colorNone}.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY filterChanged)
    Q_PROPERTY(int chipCount READ chipCount NOTIFY filterChanged)
    Q_PROPERTY(QString scopeTitle READ scopeTitle NOTIFY filterChanged)
    Q_PROPERTY(bool isWholeCollection READ isWholeCollection NOTIFY filterChanged)
    Q_PROPERTY(int combinatorIndex READ combinatorIndex WRITE setCombinatorIndex NOTIFY filterChanged)

    Q_PROPERTY(QStringList sortLabels READ sortLabels CONSTANT)
    Q_PROPERTY(int sortIndex READ sortIndex WRITE setSortIndex NOTIFY sortChanged)
    Q_PROPERTY(QString sortShortLabel READ sortShortLabel NOTIFY sortChanged)
    Q_PROPERTY(QString sortHelp READ sortHelp NOTIFY sortChanged)

    // The scope menu's tree: {id, name, isFolder, children}; smart playlists left out.
    Q_PROPERTY(QVariantList scopeNodes READ scopeNodes NOTIFY menusChanged)
    // FilterMenuOptions as {categories: [{id, name, tags: [{id, name}]}], genres, keys, energies}.
    Q_PROPERTY(QVariantMap filterOptions READ filterOptions NOTIFY menusChanged)

    Q_PROPERTY(bool showBPMPopover READ showBPMPopover WRITE setShowBPMPopover NOTIFY bpmPopoverChanged)
    Q_PROPERTY(int bpmMin READ bpmMin WRITE setBpmMin NOTIFY bpmPopoverChanged)
    Q_PROPERTY(int bpmMax READ bpmMax WRITE setBpmMax NOTIFY bpmPopoverChanged)
    Q_PROPERTY(bool showDatePopover READ showDatePopover WRITE setShowDatePopover NOTIFY datePopoverChanged)
    // 0 before, 1 after.
    Q_PROPERTY(int dateMode READ dateMode WRITE setDateMode NOTIFY datePopoverChanged)
    // The draft's local calendar day, month 1 to 12.
    Q_PROPERTY(int draftYear READ draftYear NOTIFY datePopoverChanged)
    Q_PROPERTY(int draftMonth READ draftMonth NOTIFY datePopoverChanged)
    Q_PROPERTY(int draftDay READ draftDay NOTIFY datePopoverChanged)

public:
    enum class DateFilterMode { before, after };
    Q_ENUM(DateFilterMode)

    static inline const QString omniboxSource = QStringLiteral("filterbar.omnibox");
    static inline const QString bpmPopoverSource = QStringLiteral("filterbar.bpmPopover");
    static inline const QString datePopoverSource = QStringLiteral("filterbar.datePopover");
    static constexpr int bpmLowerRange[2] = {60, 200};
    static constexpr int bpmUpperRange[2] = {60, 220};

    explicit FilterBarController(QObject *parent = nullptr);
    ~FilterBarController() override;

    // Tests fix the clock the date draft starts from (before the bar shows).
    void setClock(std::function<QDateTime()> clock);

    [[nodiscard]] const QString &query() const { return m_query; }
    void setQuery(const QString &text);
    [[nodiscard]] const QList<OmniboxSuggestion> &suggestions() const { return m_suggestions; }
    [[nodiscard]] QVariantList suggestionRows() const;
    [[nodiscard]] int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    [[nodiscard]] int highlightedIndex() const;
    [[nodiscard]] bool panelDismissed() const { return m_panelDismissed; }
    [[nodiscard]] bool searchFocused() const { return m_searchFocused; }
    void setSearchFocused(bool focused);
    [[nodiscard]] bool showsSuggestionPanel() const;
    [[nodiscard]] const QString &matchLine() const { return m_matchLine; }
    // "1 match", else the en_US grouped count and " matches".
    Q_INVOKABLE static QString matchCountText(int count);

    [[nodiscard]] QList<FilterCriterion> chipCriteria() const;
    [[nodiscard]] QVariantList chips() const;
    [[nodiscard]] int chipCount() const { return int(chipCriteria().size()); }
    [[nodiscard]] QString scopeTitle() const;
    [[nodiscard]] bool isWholeCollection() const;
    [[nodiscard]] int combinatorIndex() const;
    void setCombinatorIndex(int index);

    [[nodiscard]] static QStringList sortLabels();
    [[nodiscard]] int sortIndex() const;
    void setSortIndex(int index);
    [[nodiscard]] QString sortShortLabel() const;
    [[nodiscard]] QString sortHelp() const;

    [[nodiscard]] const QVariantList &scopeNodes() const { return m_scopeNodes; }
    [[nodiscard]] const QVariantMap &filterOptions() const { return m_filterOptions; }

    [[nodiscard]] bool showBPMPopover() const { return m_showBPMPopover; }
    void setShowBPMPopover(bool show);
    [[nodiscard]] int bpmMin() const { return m_bpmMin; }
    void setBpmMin(int value);
    [[nodiscard]] int bpmMax() const { return m_bpmMax; }
    void setBpmMax(int value);
    [[nodiscard]] bool showDatePopover() const { return m_showDatePopover; }
    void setShowDatePopover(bool show);
    [[nodiscard]] int dateMode() const { return int(m_dateMode); }
    void setDateMode(int mode);
    [[nodiscard]] const QDateTime &dateDraft() const { return m_dateDraft; }
    [[nodiscard]] int draftYear() const { return m_dateDraft.toLocalTime().date().year(); }
    [[nodiscard]] int draftMonth() const { return m_dateDraft.toLocalTime().date().month(); }
    [[nodiscard]] int draftDay() const { return m_dateDraft.toLocalTime().date().day(); }

    // The parser's input, after the derived lists are brought up to date.
    [[nodiscard]] OmniboxInput omniboxInput() const;

    // Keys of the omnibox. Return and Escape are always taken; the others
    // say whether they were (else the text field edits as usual).
    Q_INVOKABLE void submitOmnibox();
    Q_INVOKABLE void handleOmniboxEscape();
    Q_INVOKABLE bool moveSelection(int step);
    // Backspace key-down (not repeats) in the field.
    Q_INVOKABLE bool handleOmniboxDelete();
    // Return or a click on a row.
    Q_INVOKABLE void commitAt(int index);
    void commit(const OmniboxSuggestion &suggestion);

    // Scope menu.
    Q_INVOKABLE void selectAllTracks();
    Q_INVOKABLE void selectScope(const QString &id, const QString &name, bool isFolder);
    // Filter menu: a criterion as its JSON object.
    Q_INVOKABLE void addCriterion(const QVariantMap &criterion);
    Q_INVOKABLE void removeChip(const QString &id);
    Q_INVOKABLE void resetFilters();
    // Reads the menus' lists anew (when a menu opens).
    Q_INVOKABLE void refreshMenus();

    // Popovers.
    Q_INVOKABLE void setDateDraftDay(int year, int month, int day);
    Q_INVOKABLE void applyBPM();
    Q_INVOKABLE void applyDate();

    // The bar leaves the screen: none of its input names stays registered.
    Q_INVOKABLE void disappeared();

signals:
    void queryChanged();
    void suggestionsChanged();
    void selectionChanged();
    void searchFocusedChanged();
    void panelChanged();
    void matchLineChanged();
    void filterChanged();
    void sortChanged();
    void menusChanged();
    void bpmPopoverChanged();
    void datePopoverChanged();
    // Text or popover editing ended; the deck may take the keys back.
    void editingEnded();
    // The field should give up or take the keyboard focus.
    void focusReleaseRequested();
    void focusRequested();

protected:
    void watchAppState(AppState *state) override;
    void appStateReplaced() override;

private:
    void recomputeSuggestions();
    void libraryMaybeChanged();
    void refreshSuggestionRows();
    void updateMatchLine();
    void setPanelDismissed(bool dismissed);
    void setTextInput(const QString &name, bool active);

    std::function<QDateTime()> m_clock;
    QString m_libraryStamp;

    QString m_query;
    QList<OmniboxSuggestion> m_suggestions;
    int m_selectedIndex = 0;
    bool m_panelDismissed = false;
    bool m_searchFocused = false;
    QString m_matchLine;

    QVariantList m_scopeNodes;
    QVariantMap m_filterOptions;

    bool m_showBPMPopover = false;
    int m_bpmMin = 120;
    int m_bpmMax = 128;
    bool m_showDatePopover = false;
    QDateTime m_dateDraft;
    DateFilterMode m_dateMode = DateFilterMode::before;
};
