#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The names of platform things in the application's texts, for this platform:
// shortcuts written with the Command key become Ctrl shortcuts, the Finder the
// file manager, System Settings the system settings, and the data folder its
// real path. Every other word of a text stays as written.
namespace PlatformTerms {

// "⌘Q" -> "Ctrl+Q", "⇧⌘L" -> "Ctrl+Shift+L", "⌥⌘I" -> "Ctrl+Alt+I"; text without
// modifier signs is returned unchanged.
[[nodiscard]] QString shortcut(const QString &macShortcut);
[[nodiscard]] QString fileManager();     // "file manager"
[[nodiscard]] QString systemSettings();  // "system settings"
[[nodiscard]] QString operatingSystem(); // "Linux", where a text names "macOS"
// The data folder as the user finds it, the home folder written "~".
[[nodiscard]] QString dataFolderPath();
// The diagnostics report's words for this computer.
[[nodiscard]] QString diagnosticsHeader();      // "Tavrin for Linux diagnostics"
[[nodiscard]] QString operatingSystemRowKey();  // "OS"
[[nodiscard]] QString computerApplyingRowKey(); // "Computer applying"
[[nodiscard]] QString fromTheComputer();        // ", from the computer"
[[nodiscard]] QString noApplicationFound();     // "none found"
// A text with every platform term replaced.
[[nodiscard]] QString localized(const QString &text);

} // namespace PlatformTerms

// The same table for the views.
class PlatformTermsObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PlatformTerms)
    QML_SINGLETON
    Q_PROPERTY(QString fileManager READ fileManager CONSTANT)
    Q_PROPERTY(QString systemSettings READ systemSettings CONSTANT)
    Q_PROPERTY(QString dataFolderPath READ dataFolderPath CONSTANT)
public:
    using QObject::QObject;
    Q_INVOKABLE QString shortcut(const QString &macShortcut) const { return PlatformTerms::shortcut(macShortcut); }
    Q_INVOKABLE QString localized(const QString &text) const { return PlatformTerms::localized(text); }
    QString fileManager() const { return PlatformTerms::fileManager(); }
    QString systemSettings() const { return PlatformTerms::systemSettings(); }
    QString dataFolderPath() const { return PlatformTerms::dataFolderPath(); }
};
