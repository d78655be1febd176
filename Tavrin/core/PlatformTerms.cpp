/*
 * Turns texts written with Mac wording into texts that fit Linux. A caller hands a whole text to
 * localized(), which swaps fixed phrases one after another and then passes each shortcut it finds
 * to shortcut(). The small functions returning one literal supply the replacement words, so a term
 * used both here and by other callers has a single spelling. The order of the replacements
 * matters, because later ones match parts of what earlier ones look for. No state is kept between
 * calls apart from two compiled patterns.
 */
#include "PlatformTerms.h"

#include "SnapshotStore.h"

#include <QDir>
#include <QRegularExpression>

namespace PlatformTerms {

namespace {
// Each sign fits in one UTF-16 unit, which is what lets isModifier() compare single QChars.
constexpr char16_t command = u'\u2318';
constexpr char16_t shift = u'\u21E7';
constexpr char16_t option = u'\u2325';
constexpr char16_t control = u'\u2303';

bool isModifier(QChar c)
{
    return c == QChar(command) || c == QChar(shift) || c == QChar(option) || c == QChar(control);
}
} // namespace

// Collects the leading signs into flags, so their order and repetition do not affect the result,
// then writes the names in the fixed order Ctrl, Alt, Shift. Both "⇧⌘l" and "⌘⇧l" give
// "Ctrl+Shift+L".
QString shortcut(const QString &macShortcut)
{
    qsizetype i = 0;
    bool hasCommand = false, hasShift = false, hasOption = false, hasControl = false;
    while (i < macShortcut.size() && isModifier(macShortcut.at(i))) {
        const QChar c = macShortcut.at(i);
        hasCommand |= c == QChar(command);
        hasShift |= c == QChar(shift);
        hasOption |= c == QChar(option);
        hasControl |= c == QChar(control);
        ++i;
    }
    if (i == 0)
        return macShortcut;
    // The key is everything after the signs. Only a single character is upper-cased, so a longer
    // name such as "Space" keeps its spelling.
    QString key = macShortcut.mid(i);
    if (key.size() == 1)
        key = key.toUpper();
    QStringList parts;
    // Command and Control both land on Ctrl here; Control alone would clash with
    // nothing the application binds.
    if (hasCommand || hasControl)
        parts << QStringLiteral("Ctrl");
    if (hasOption)
        parts << QStringLiteral("Alt");
    if (hasShift)
        parts << QStringLiteral("Shift");
    parts << key;
    return parts.join(QLatin1Char('+'));
}

QString fileManager()
{
    return QStringLiteral("file manager");
}

QString systemSettings()
{
    return QStringLiteral("system settings");
}

QString operatingSystem()
{
    return QStringLiteral("Linux");
}

QString diagnosticsHeader()
{
    return QStringLiteral("Tavrin for Linux diagnostics");
}

QString operatingSystemRowKey()
{
    return QStringLiteral("OS");
}

QString computerApplyingRowKey()
{
    return QStringLiteral("Computer applying");
}

QString fromTheComputer()
{
    return QStringLiteral(", from the computer");
}

QString noApplicationFound()
{
    return QStringLiteral("none found");
}

QString dataFolderPath()
{
    // Both paths are cleaned first, so that a doubled or trailing slash cannot spoil the prefix
    // test.
    const QString path = QDir::cleanPath(SnapshotStore::appSupportDirectory());
    const QString home = QDir::cleanPath(QDir::homePath());
    // The added slash keeps "/home/u2/data" from counting as inside "/home/u".
    if (path.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(home.size());
    return path;
}

QString localized(const QString &text)
{
    QString result = text;
    // Whole sentences go before the single terms: once "System Settings" inside them had been
    // replaced, the longer patterns would no longer match.
    result.replace(QStringLiteral("~/Library/Application Support/Tavrin"), dataFolderPath());
    // The privacy pane that grants folder access does not exist here: what keeps a
    // file unreadable is its permissions or its drive's mount.
    result.replace(QStringLiteral("Open System Settings, Privacy & Security, Files & Folders, allow Tavrin, then try "
                                  "again."),
                   QStringLiteral("Check that your user may read the rekordbox folder and its files (their "
                                  "permissions) and that their drive is mounted, then try again."));
    result.replace(QStringLiteral("allow Tavrin to access it in System Settings, Privacy & Security, Files & Folders."),
                   QStringLiteral("check that your user may read it (the file's permissions) and that the drive is "
                                  "mounted."));
    result.replace(QStringLiteral("System Settings"), systemSettings());
    // Runs before the bare "Finder" so that the article is added: "in Finder" becomes "in the file
    // manager".
    result.replace(QStringLiteral("in Finder"), QStringLiteral("in the ") + fileManager());
    result.replace(QStringLiteral("Finder"), fileManager());
    result.replace(QStringLiteral("macOS"), operatingSystem());
    // The Mac this runs on is a computer here. "Your Mac" opens a sentence in
    // running text and stays capitalised only inside a title.
    static const QRegularExpression sentenceYourMac(QStringLiteral("(^|[.!?:]\\s+)Your Mac\\b"));
    // The captured start or punctuation and spacing is put back by \1. It must precede the plain
    // "Your Mac" replacement, which would otherwise capitalise "Computer" at the start of a
    // sentence too.
    result.replace(sentenceYourMac, QStringLiteral("\\1Your computer"));
    result.replace(QStringLiteral("Your Mac"), QStringLiteral("Your Computer"));
    result.replace(QStringLiteral("your Mac"), QStringLiteral("your computer"));
    result.replace(QStringLiteral("this Mac"), QStringLiteral("this computer"));
    result.replace(QStringLiteral("the Mac"), QStringLiteral("the computer"));
    result.replace(QStringLiteral("No Mac"), QStringLiteral("No computer"));
    static const QRegularExpression shortcuts(
        QStringLiteral("[\u2303\u2325\u21E7\u2318]+[^\\s\u2303\u2325\u21E7\u2318]"));
    // Matches are positions in `result`, which therefore stays untouched while `out` is built from
    // the stretches between them. The pattern takes one character after the signs, so in "⌘F5"
    // only "⌘F" is converted and the "5" follows as plain text, giving "Ctrl+F5".
    QString out;
    qsizetype last = 0;
    auto it = shortcuts.globalMatch(result);
    while (it.hasNext()) {
        const auto match = it.next();
        out += result.mid(last, match.capturedStart() - last);
        out += shortcut(match.captured());
        last = match.capturedEnd();
    }
    out += result.mid(last);
    return out;
}

} // namespace PlatformTerms
