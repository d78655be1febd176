#pragma once

#include <QHashFunctions>
#include <QString>

// One proposal of the setup assistant that the user switches on or off. Its
// id tells where it came from: "rename:", "create:", "custom:", "renameTag:".
struct OnboardingAction {
    // What the proposal does, with the library ids it acts on.
    struct Kind {
        enum class Case { renameCategory, renameTag, createTag };
        Case kase = Case::createTag;
        QString categoryID;
        QString tagID; // renameTag only
        QString from;  // the name when the proposal was made; renames only

        [[nodiscard]] static Kind renameCategory(const QString &categoryID, const QString &from)
        {
            return {Case::renameCategory, categoryID, {}, from};
        }
        [[nodiscard]] static Kind renameTag(const QString &categoryID, const QString &tagID, const QString &from)
        {
            return {Case::renameTag, categoryID, tagID, from};
        }
        [[nodiscard]] static Kind createTag(const QString &categoryID) { return {Case::createTag, categoryID, {}, {}}; }

        bool operator==(const Kind &) const = default;
    };

    QString id;
    Kind kind;
    QString name; // as typed or proposed; cleaned only when checked
    bool isSelected = false;
    bool requiresConsent = false;
    bool isCustom = false;

    [[nodiscard]] const QString &categoryID() const { return kind.categoryID; }
    // A tag rename whose cleaned name is exactly the name it started from.
    [[nodiscard]] bool isUnchangedTagRename() const;

    bool operator==(const OnboardingAction &) const = default;
};

[[nodiscard]] size_t qHash(const OnboardingAction::Kind &kind, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const OnboardingAction &action, size_t seed = 0) noexcept;
