#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The setup assistant's texts for the views (OnboardingCopy.welcomeLead, ...);
// texts made from a report take it as a HealthReport value or null.
class OnboardingCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(OnboardingCopy)
    QML_SINGLETON
    Q_PROPERTY(QString back READ back CONSTANT)
    Q_PROPERTY(QString skipStep READ skipStep CONSTANT)
    Q_PROPERTY(QString skipAll READ skipAll CONSTANT)
    Q_PROPERTY(QString welcomeLead READ welcomeLead CONSTANT)
    // Each {systemImage, title, text}.
    Q_PROPERTY(QVariantList welcomeCards READ welcomeCards CONSTANT)
    Q_PROPERTY(QString analysisRunning READ analysisRunning CONSTANT)
    Q_PROPERTY(QString analysisRunningDetail READ analysisRunningDetail CONSTANT)
    Q_PROPERTY(QString analysisNoLibrary READ analysisNoLibrary CONSTANT)
    Q_PROPERTY(QString analysisNoLibraryDetail READ analysisNoLibraryDetail CONSTANT)
    Q_PROPERTY(QString libraryLeversTitle READ libraryLeversTitle CONSTANT)
    Q_PROPERTY(QString libraryNoLevers READ libraryNoLevers CONSTANT)
    Q_PROPERTY(QString libraryFootnote READ libraryFootnote CONSTANT)
    Q_PROPERTY(QString leaveForTagManagerTitle READ leaveForTagManagerTitle CONSTANT)
    Q_PROPERTY(QString leaveForTagManagerConfirm READ leaveForTagManagerConfirm CONSTANT)
    Q_PROPERTY(QString leaveForTagManagerDiscard READ leaveForTagManagerDiscard CONSTANT)
    Q_PROPERTY(QString leaveForTagManagerCancel READ leaveForTagManagerCancel CONSTANT)
    Q_PROPERTY(QString addCustomTagPlaceholder READ addCustomTagPlaceholder CONSTANT)
    Q_PROPERTY(QString addCustomTagButton READ addCustomTagButton CONSTANT)
    Q_PROPERTY(QString manageTagsLinkAction READ manageTagsLinkAction CONSTANT)
    Q_PROPERTY(QString manageTagsLinkAccessibility READ manageTagsLinkAccessibility CONSTANT)
    Q_PROPERTY(QString journalHint READ journalHint CONSTANT)
    Q_PROPERTY(QString renameTag READ renameTag CONSTANT)
    Q_PROPERTY(QString discardTagRename READ discardTagRename CONSTANT)
    Q_PROPERTY(QString existingTags READ existingTags CONSTANT)
    Q_PROPERTY(QString noGaps READ noGaps CONSTANT)
    Q_PROPERTY(QString styleHint READ styleHint CONSTANT)
    Q_PROPERTY(QString noMyTagsTitle READ noMyTagsTitle CONSTANT)
    Q_PROPERTY(QString noMyTagsText READ noMyTagsText CONSTANT)
    Q_PROPERTY(QString noMyTagsReversible READ noMyTagsReversible CONSTANT)
    Q_PROPERTY(QString noMyTagsDone READ noMyTagsDone CONSTANT)
    Q_PROPERTY(QString myTagsOffHint READ myTagsOffHint CONSTANT)
    Q_PROPERTY(QString customHint READ customHint CONSTANT)
    Q_PROPERTY(QString openTagManager READ openTagManager CONSTANT)
    Q_PROPERTY(QString manageTagsLinkLead READ manageTagsLinkLead CONSTANT)
public:
    using QObject::QObject;

    [[nodiscard]] QString back() const;
    [[nodiscard]] QString skipStep() const;
    [[nodiscard]] QString skipAll() const;
    [[nodiscard]] QString welcomeLead() const;
    [[nodiscard]] QVariantList welcomeCards() const;
    [[nodiscard]] QString analysisRunning() const;
    [[nodiscard]] QString analysisRunningDetail() const;
    [[nodiscard]] QString analysisNoLibrary() const;
    [[nodiscard]] QString analysisNoLibraryDetail() const;
    [[nodiscard]] QString libraryLeversTitle() const;
    [[nodiscard]] QString libraryNoLevers() const;
    [[nodiscard]] QString libraryFootnote() const;
    [[nodiscard]] QString leaveForTagManagerTitle() const;
    [[nodiscard]] QString leaveForTagManagerConfirm() const;
    [[nodiscard]] QString leaveForTagManagerDiscard() const;
    [[nodiscard]] QString leaveForTagManagerCancel() const;
    [[nodiscard]] QString addCustomTagPlaceholder() const;
    [[nodiscard]] QString addCustomTagButton() const;
    [[nodiscard]] QString manageTagsLinkAction() const;
    [[nodiscard]] QString manageTagsLinkAccessibility() const;
    [[nodiscard]] QString journalHint() const;
    [[nodiscard]] QString renameTag() const;
    [[nodiscard]] QString discardTagRename() const;
    [[nodiscard]] QString existingTags() const;
    [[nodiscard]] QString noGaps() const;
    [[nodiscard]] QString styleHint() const;
    [[nodiscard]] QString noMyTagsTitle() const;
    [[nodiscard]] QString noMyTagsText() const;
    [[nodiscard]] QString noMyTagsReversible() const;
    [[nodiscard]] QString noMyTagsDone() const;
    [[nodiscard]] QString myTagsOffHint() const;
    [[nodiscard]] QString customHint() const;
    [[nodiscard]] QString openTagManager() const;
    [[nodiscard]] QString manageTagsLinkLead() const;

    // The analysis step's outcome lines for a report.
    Q_INVOKABLE QString analysisDone(const QVariant &report) const;
    Q_INVOKABLE QString analysisDoneDetail(const QVariant &report) const;
    // The library step: the level's badge and advice, the track count line,
    // and the gap rows, each {id, rank, title, detail, explanation}.
    Q_INVOKABLE QString levelBadge(const QVariant &report) const;
    Q_INVOKABLE QString libraryLead(const QVariant &report) const;
    Q_INVOKABLE QString trackCount(const QVariant &report) const;
    Q_INVOKABLE QVariantList libraryGaps(const QVariant &report) const;
};
