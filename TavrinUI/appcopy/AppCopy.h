/*
 * Keeps the view texts in six tables, each a macro that applies another macro X to its rows of
 * name and text. Here every table is expanded with the declaring macro inside its own namespace;
 * the source file expands the same tables with the defining macro. One row therefore feeds both
 * the declaration and the definition, and the two cannot drift apart. Texts that need computing or
 * a quoted device name are ordinary functions beside the main window's table.
 */
#pragma once

#include "CopyTable.h"

#include <QDateTime>
#include <QString>

// The application's view texts, one row each: AppCopy::cancel() in C++,
// AppCopy.cancel in the views. Rows with %1 are filled in with arg().

// Words several views share, the menus, the windows, the updater and the about box.
#define TAVRIN_APP_TEXTS(X)                                                                                            \
    X(applyQuestion, "Apply Changes to rekordbox?")                                                                    \
    X(cancel, "Cancel")                                                                                                \
    X(apply, "Apply")                                                                                                  \
    X(openBackupsFolder, "Open Backups Folder")                                                                        \
    X(undoLastApply, "Undo Last Apply\u2026")                                                                          \
    X(close, "Close")                                                                                                  \
    X(undo, "Undo")                                                                                                    \
    X(appName, "Tavrin")                                                                                               \
    X(aboutTavrin, "About Tavrin")                                                                                     \
    X(checkForUpdates, "Check for Updates…")                                                                           \
    X(settingsEllipsis, "Settings…")                                                                                   \
    X(quitTavrin, "Quit Tavrin")                                                                                       \
    X(library, "Library")                                                                                              \
    X(libraryHealthEllipsis, "Library Health…")                                                                        \
    X(manageMyTagsEllipsis, "Manage My Tags…")                                                                         \
    X(help, "Help")                                                                                                    \
    X(helpTopics, "Help Topics")                                                                                       \
    X(keyboardShortcuts, "Keyboard Shortcuts")                                                                         \
    X(deckTutorial, "Deck Tutorial")                                                                                   \
    X(setupAssistantEllipsis, "Setup Assistant…")                                                                      \
    X(bestPracticesEllipsis, "Best Practices…")                                                                        \
    X(sendFeedback, "Send Feedback…")                                                                                  \
    X(settings, "Settings")                                                                                            \
    X(lookUpInfo, "Look Up Info & Artwork")                                                                            \
    X(noMatches, "No Matches")                                                                                         \
    X(stats, "Stats")                                                                                                  \
    X(showEllipsis, "Show…")                                                                                           \
    X(reset, "Reset")                                                                                                  \
    X(paired, "Paired")                                                                                                \
    X(chooseMasterDatabase, "Choose master.db")                                                                        \
    X(rekordboxDatabase, "rekordbox Database")                                                                         \
    X(changeList, "Change List")                                                                                       \
    X(setUpBridge, "Set Up Bridge")                                                                                    \
    X(reloadLibrary, "Reload Library")                                                                                 \
    X(reloadHint, "Reloads the collection. Happens automatically at launch if the library changed.")                   \
    X(setupLog, "Setup Log")                                                                                           \
    X(middleDot, "\u00B7")                                                                                             \
    X(resetSession, "Reset Session")                                                                                   \
    X(details, "Details")                                                                                              \
    X(chooseBridgeFolder, "Choose Bridge Folder")                                                                      \
    X(ok, "OK")                                                                                                        \
    X(aboutLibraryTitle, "Your Library Stays on Your Mac")                                                             \
    X(aboutLibraryText, "Tavrin changes your library only when you apply, always with a backup.")                      \
    X(aboutTagsTitle, "Your Tags, Your Words")                                                                         \
    X(aboutTagsText, "Four categories you name yourself, saved as My Tags in your library.")                           \
    X(aboutAnywhereTitle, "Tag From Anywhere")                                                                         \
    X(aboutAnywhereText, "Swipe on your iPhone or iPad, on the couch or on the road.")                                 \
    X(tagline, "Listen. Swipe. Tag it in your own words.")                                                             \
    X(makerNote, "I made Tavrin because tidying a big library felt like paperwork. One track at a time, in your "      \
                 "own words, it becomes listening again.")                                                             \
    X(website, "Website")                                                                                              \
    X(privacy, "Privacy")                                                                                              \
    X(terms, "Terms")                                                                                                  \
    X(pairWithQRCode, "Pair with QR Code…")                                                                            \
    X(files, "Files")                                                                                                  \
    X(chooseEllipsis, "Choose…")                                                                                       \
    X(later, "Later")                                                                                                  \
    X(unmark, "Unmark")                                                                                                \
    X(whatsNew, "What's New")                                                                                          \
    X(restartToUpdate, "Restart to Update")                                                                            \
    X(updates, "Updates")                                                                                              \
    X(autoDownloadUpdates, "Automatically Download Updates")                                                           \
    X(onInstagram, "%1 on Instagram")                                                                                  \
    X(versionLine, "Tavrin %1")
namespace AppCopy {
// A row must fit the macro syntax. Every line of a table but the last ends in a backslash, and a
// missing one cuts the table short. A // comment inside would swallow the rows after it, because
// lines are joined before comments are removed. Commas within the quotes do not split arguments.
// Long texts are written as adjacent literals that the compiler joins with nothing between, so the
// space belongs inside a piece: `makerNote` breaks after "in your " and goes on with "own words".
// `onInstagram` and `versionLine` each need one value.
TAVRIN_APP_TEXTS(TAVRIN_COPY_DECLARE)
} // namespace AppCopy

// The main window: welcome screen, toolbar items, library popover, pairing sheet.
#define TAVRIN_MAIN_WINDOW_TEXTS(X)                                                                                    \
    X(enterPIN, "Enter this PIN on your iPhone:")                                                                      \
    X(decline, "Decline")                                                                                              \
    X(openingLibraryName, "Tavrin: opening your library")                                                              \
    X(openingLibrary, "Opening your library\u2026")                                                                    \
    X(settingUpBridge, "Setting up bridge\u2026")                                                                      \
    X(setUpBridgeHint, "Builds the native quarnel program (Rust) via setup.sh.")                                       \
    X(bridgeFolderHint, "Choose the bridge folder in Settings \u2192 Library.")                                        \
    X(chooseDatabase, "Choose Database\u2026")                                                                         \
    X(remote, "Remote")                                                                                                \
    X(swipeTab, "Swipe")                                                                                               \
    X(resetSessionDetail, "Done tracks stay hidden when you change filters until you reset the session.")              \
    X(open, "Open")                                                                                                    \
    X(stepLoadTitle, "Load a Working Copy")                                                                            \
    X(stepLoadText, "A private copy of your library to tag and edit.")                                                 \
    X(stepSwipeTitle, "Swipe and Tag")                                                                                 \
    X(stepSwipeText, "Tags, ratings and colors collect in the Change List.")                                           \
    X(stepApplyTitle, "Apply with a Backup")                                                                           \
    X(stepApplyText, "Quit rekordbox, then apply. You can undo it.")                                                   \
    X(welcomeTitle, "Let\u2019s Load Your Library")                                                                    \
    X(welcomeText, "Tavrin reads your rekordbox collection so you can swipe and tag every track.")                     \
    X(libraryFound, "rekordbox library found")                                                                         \
    X(rekordboxClosed, "rekordbox is closed")                                                                          \
    X(loadLibraryHint, "Loads your collection. rekordbox stays unchanged.")                                            \
    X(whatHappensNext, "What Happens Next")                                                                            \
    X(stepName, "Step %1: %2. %3")
namespace MainWindowCopy {
// Names must be unique within a table, since each becomes a name in this namespace, but may recur
// in another: `setUpBridgeHint` exists here and in SettingsCopy with different wording, so check
// which one a view uses before editing. `stepName` takes three values in the order number, title,
// text: 1 with the first step's texts gives "Step 1: Load a Working Copy. A private copy of your
// library to tag and edit." The row supplies the period after the title, so step titles carry none
// of their own. `bridgeFolderHint` spells out a path through the settings and has to follow if
// that tab is renamed.
TAVRIN_MAIN_WINDOW_TEXTS(TAVRIN_COPY_DECLARE)

// The pairing sheet's texts made from its request.
// "042917" -> "0 4 2 9 1 7".
[[nodiscard]] QString spacedPIN(const QString &pin);
// n = max(0, ceil(seconds)): "120 s left".
[[nodiscard]] QString countdownText(double secondsLeft);
// For callers that hold the moment of expiry instead of a remainder. It works in milliseconds and
// then follows the rule above: with 1200 ms to go the text is "2 s left", and after the expiry it
// stays at "0 s left". The current time is a parameter, so nothing here reads a clock or runs a
// timer; the caller asks again with a new `now` to make the count move.
[[nodiscard]] QString countdownText(const QDateTime &expiresAt, const QDateTime &now);
// "“name” wants to pair" and "“name” is now connected."
[[nodiscard]] QString pairingRequestTitle(const QString &deviceName);
// Both functions add the curly quotes themselves, so pass the bare device name. They are functions
// rather than rows with %1 and join the name in unchanged, so percent signs in a name have no
// special meaning.
[[nodiscard]] QString pairingSuccessText(const QString &deviceName);
} // namespace MainWindowCopy

// The swipe deck, the track card and its look-up panel.
#define TAVRIN_DECK_TEXTS(X)                                                                                           \
    X(artworkSize, "Artwork: %1")                                                                                      \
    X(searchAgain, "Search Again")                                                                                     \
    X(lookingUp, "Looking up…")                                                                                        \
    X(noCatalogueMatch, "No catalogue found this track.")                                                              \
    X(untitled, "Untitled")                                                                                            \
    X(takeOver, "Take Over")                                                                                           \
    X(applyLockDetail, "The deck pauses until this is done: Tavrin writes to rekordbox, then reloads the library.")    \
    X(clickToDismiss, "Click to dismiss")                                                                              \
    X(showThemAnyway, "Show Them Anyway")                                                                              \
    X(resetFilters, "Reset Filters")                                                                                   \
    X(continueHere, "Continue Here")                                                                                   \
    X(undoHelp, "Undo (U)")                                                                                            \
    X(sortOutHelp, "Sort Out: removed from rekordbox when you apply (\u2190 \u00B7 X). Hold for Duplicate (D) or "     \
                   "Defective (K).")                                                                                   \
    X(laterHelp, "Later: move to the end of the queue (\u2191)")                                                       \
    X(keepHelp, "Keep: done with this track (\u2192 or \u23CE)")                                                       \
    X(keep, "Keep")                                                                                                    \
    X(doubleClickToEdit, "Double-click to edit")                                                                       \
    X(titlePlaceholder, "Title")                                                                                       \
    X(artistPlaceholder, "Artist")                                                                                     \
    X(editGenreHelp, "Edit genre (E)")                                                                                 \
    X(genre, "Genre")                                                                                                  \
    X(sortedOutBadge, "Sorted Out \u00B7 %1")                                                                          \
    X(unmarkForRemoval, "Unmark for removal")                                                                          \
    X(playbackPosition, "Playback position")                                                                           \
    X(lookUpInfoEllipsis, "Look Up Info & Artwork\u2026")                                                              \
    X(duplicateEntryDetail, "Like in rekordbox, the track will then appear twice in the playlist.")                    \
    X(addAnyway, "Add Anyway")                                                                                         \
    X(bpmValue, "%1 BPM")                                                                                              \
    X(deviceWorking, "%1 Is Working")                                                                                  \
    X(changesShowUpLive, "Changes show up live in the Review tab (%1)")
namespace DeckCopy {
// The help texts spell out keys as plain words: U for undo, X, D and K for sorting out, E for the
// genre, and arrows for later and keep. Nothing links them to the shortcuts themselves, so a
// changed key needs its text changed too. Five rows take one value: `artworkSize`,
// `sortedOutBadge`, `bpmValue`, `deviceWorking` and `changesShowUpLive`. The unit or surrounding
// words are already in the row, so pass the bare value: 128 in `bpmValue` gives "128 BPM".
TAVRIN_DECK_TEXTS(TAVRIN_COPY_DECLARE)
} // namespace DeckCopy

// The filter bar, its popovers and the playlist menus.
#define TAVRIN_FILTER_BAR_TEXTS(X)                                                                                     \
    X(bpmRange, "BPM Range")                                                                                           \
    X(rangeTo, "to")                                                                                                   \
    X(dateAdded, "Date Added")                                                                                         \
    X(direction, "Direction")                                                                                          \
    X(before, "Before")                                                                                                \
    X(after, "After")                                                                                                  \
    X(previousMonth, "Previous Month")                                                                                 \
    X(nextMonth, "Next Month")                                                                                         \
    X(searchHelp, "Search and quick filters: free text, number = BPM, 8a = key, "                                      \
                  "artist:/title:/genre:/bpm:/key:/energy:/rating:/playlist:/missing:. Return adds the filter, "       \
                  "Backspace in the empty field removes the last chip")                                                \
    X(searchPlaceholder, "Search tracks, BPM, key, genre\u2026")                                                       \
    X(scopeHelp, "Choose what to work on: your whole collection or one playlist")                                      \
    X(filterHelp, "Narrow the queue: quick filters, My Tags, genre, BPM, key, rating, color, date, missing info")      \
    X(filter, "Filter")                                                                                                \
    X(allTracks, "All Tracks")                                                                                         \
    X(matchHelp, "AND: all criteria must match \u00B7 OR: at least one")                                               \
    X(match, "Match")                                                                                                  \
    X(matchAll, "AND")                                                                                                 \
    X(matchAny, "OR")                                                                                                  \
    X(removeChipName, "Remove %1")                                                                                     \
    X(removeFilter, "Remove Filter")                                                                                   \
    X(removeAllFilters, "Remove all filters")                                                                          \
    X(suggestionsName, "Search suggestions")                                                                           \
    X(addToPlaylist, "Add to Playlist")                                                                                \
    X(recentlyUsed, "Recently Used")                                                                                   \
    X(suggestions, "Suggestions")                                                                                      \
    X(allPlaylists, "All Playlists")                                                                                   \
    X(entireFolder, "Entire Folder \u201C%1\u201D")
namespace FilterBarCopy {
// `removeChipName` and `entireFolder` take one value each. The folder row already has its curly
// quotes, so a folder named House is passed without any and reads Entire Folder “House”.
// `searchHelp` is a single tooltip written in three pieces and lists the search prefixes, from
// artist: to missing:, as fixed words; a prefix added to or dropped from the search has to be
// edited here by hand. `matchHelp` likewise repeats the AND and OR of `matchAll` and `matchAny`,
// so reword the three together.
TAVRIN_FILTER_BAR_TEXTS(TAVRIN_COPY_DECLARE)
} // namespace FilterBarCopy

// The Review tab and the apply and undo sheets.
#define TAVRIN_CHANGE_LIST_TEXTS(X)                                                                                    \
    X(removesTracksNote, "This apply removes sorted out tracks from rekordbox.")                                       \
    X(sortedOutFilesTitle, "Audio Files of Sorted Out Tracks")                                                         \
    X(alsoTrashFiles, "Also Move Files to Trash")                                                                      \
    X(filesGoToTrash, "Files go to the Trash. Undo Last Apply brings them back.")                                      \
    X(filesStay, "Only the collection entry goes away. Files stay.")                                                   \
    X(backup, "Backup")                                                                                                \
    X(deletedMyTags, "Deleted My Tags")                                                                                \
    X(notes, "Notes")                                                                                                  \
    X(skippedEntries, "Skipped Entries")                                                                               \
    X(undoLastApplyHint, "Undoes this apply: database, files, Trash.")                                                 \
    X(undoQuestion, "Undo Last Apply?")                                                                                \
    X(undoRevertsChanges, "Changes are reverted. Anything rekordbox changed on its own since then stays as is.")       \
    X(undoRestoresFiles, "Files come back from the Trash and backup.")                                                 \
    X(undoRestoresEntries, "The entries then show up in this list again.")                                             \
    X(undoMayBePartial, "If rekordbox ran since then, not everything can be reverted. The result lists skipped "       \
                        "entries and warnings.")                                                                       \
    X(undoNeedsClosedRekordbox, "rekordbox has to be closed for this. Tavrin makes a fresh backup first.")             \
    X(quitToApply, "Quit rekordbox to apply")                                                                          \
    X(quitRekordbox, "Quit rekordbox")                                                                                 \
    X(quitRekordboxHint, "Asks rekordbox to quit, like \u2318Q. Apply becomes available as soon as it's closed.")      \
    X(historyAccessibleName, "History: last apply and backups")                                                        \
    X(discardAll, "Discard All\u2026")                                                                                 \
    X(discardAllHint, "Clears the Change List without writing anything to rekordbox. Entries are archived as a "       \
                      "file.")                                                                                         \
    X(applyToRekordbox, "Apply to rekordbox")                                                                          \
    X(lastApply, "Last Apply")                                                                                         \
    X(undoEllipsis, "Undo\u2026")                                                                                      \
    X(backups, "Backups")                                                                                              \
    X(noPendingChanges, "No Pending Changes")                                                                          \
    X(noPendingChangesDetail, "New edits from the swipe deck show up here before they're written to rekordbox.")       \
    X(noApplyToUndo, "No Apply to Undo")                                                                               \
    X(noApplyToUndoDetail, "The last apply was already undone or replaced by a newer one.")                            \
    X(applyNow, "Apply Now")                                                                                           \
    X(discardAllQuestion, "Discard All Pending Changes?")                                                              \
    X(discardAllMessage, "rekordbox stays untouched, only the Change List is cleared. Discarded entries are "          \
                         "archived in Tavrin's data folder (~/Library/Application Support/Tavrin).")                   \
    X(discardTrackQuestion, "Discard Changes for This Track?")                                                         \
    X(rekordboxRunningTitle, "rekordbox Is Still Running")                                                             \
    X(rekordboxRunningMessage, "Nothing was written. Quit rekordbox (\u2318Q) and apply again.")                       \
    X(bridgeBusyTitle, "Bridge Is Busy")                                                                               \
    X(bridgeBusyMessage, "The bridge is busy right now. Nothing was written. Try again in a moment.")                  \
    X(errorTitle, "Error")                                                                                             \
    X(appliedWithoutReportTitle, "Changes Applied")                                                                    \
    X(applyUndoneTitle, "Apply Undone")
namespace ChangeListCopy {
// No row here has a placeholder, so the texts are used as they are; calling arg() on one would
// leave it unchanged and make Qt print a warning. Several rows quote other labels word for word:
// `filesGoToTrash` names Undo Last Apply, and the discard texts name the Change List, which have
// their own rows in AppCopy. Renaming such a label means searching these sentences too. The texts
// also make promises about what an apply, an undo or a discard does to the library and the files,
// including the archive folder named in `discardAllMessage`, so a change in that behaviour calls
// for a change here.
TAVRIN_CHANGE_LIST_TEXTS(TAVRIN_COPY_DECLARE)
} // namespace ChangeListCopy

// The settings window's tabs and sheets.
#define TAVRIN_SETTINGS_TEXTS(X)                                                                                       \
    X(statsAndFeedback, "Usage Stats and Feedback")                                                                    \
    X(bugOrIdea, "Bug or Idea")                                                                                        \
    X(companionApp, "Companion App")                                                                                   \
    X(enableCompanionServer, "Enable Companion Server")                                                                \
    X(status, "Status")                                                                                                \
    X(pairingPIN, "Pairing PIN")                                                                                       \
    X(newPIN, "New PIN")                                                                                               \
    X(resetPairings, "Reset Pairings…")                                                                                \
    X(pairWithQRCodeHint, "QR code with address and one-time PIN. Your iPhone scans it and pairs.")                    \
    X(staticPINNote, "The PIN shows up on this computer as soon as an iPhone or iPad wants to pair. This static "      \
                     "PIN is the fallback for connecting manually.")                                                   \
    X(companionNote, "Your iPhone or iPad reads the copy and sends edits to the Change List. Your rekordbox "          \
                     "database stays untouched.")                                                                      \
    X(resetPairingsQuestion, "Reset All Pairings?")                                                                    \
    X(writeFileTags, "Also write tags and artwork to audio files")                                                     \
    X(writeFileTagsNote, "On apply, title, artist, album, genre and artwork also go into the file (MP3, AAC, FLAC "    \
                         "and more). Each write makes a backup copy first, and Undo Last Apply reverts it. Without "   \
                         "this option, a Reload Tag in rekordbox overwrites your database changes with the old "       \
                         "file tags.")                                                                                 \
    X(tagWriterMissing, "The tag writer is missing. Reinstall Tavrin.")                                                \
    X(trashOnRemoval, "Move Files to Trash on Removal")                                                                \
    X(trashOnRemovalNote, "Removed tracks leave the collection and their files go to the Trash (Dropbox files sync "   \
                          "to all devices). You can change this before each apply.")                                   \
    X(appearance, "Appearance")                                                                                        \
    X(matchBackground, "Match Background to Cover")                                                                    \
    X(matchBackgroundNote, "Gradient from the main artwork color across the window, with a soft fade between "         \
                           "cards.")                                                                                   \
    X(deck, "Deck")                                                                                                    \
    X(showTracksWithoutFile, "Show Tracks Without Audio File")                                                         \
    X(myTags, "My Tags")                                                                                               \
    X(useMyTags, "Use My Tags")                                                                                        \
    X(useMyTagsNote, "When off, My Tags disappear from cards, filters, suggestions and the Library Health score. "     \
                     "Existing tags in rekordbox and pending changes stay untouched. You can turn My Tags back on "    \
                     "anytime.")                                                                                       \
    X(tagSuggestions, "Tag Suggestions")                                                                               \
    X(suggestTags, "Suggest Tags")                                                                                     \
    X(suggestTagsNote, "Tavrin learns from your existing tags and highlights matching tags on the card. Learning "     \
                       "happens only on this Mac.")                                                                    \
    X(playback, "Playback")                                                                                            \
    X(autoPlay, "Auto-Play on Card Change")                                                                            \
    X(startOffset, "Start Offset")                                                                                     \
    X(setupAssistant, "Setup Assistant")                                                                               \
    X(openEllipsis, "Open…")                                                                                           \
    X(masterDatabase, "rekordbox master.db")                                                                           \
    X(masterDatabasePlaceholder, "~/Library/Pioneer/rekordbox/master.db")                                              \
    X(detectAutomatically, "Detect Automatically")                                                                     \
    X(detectAutomaticallyHint, "Uses the location rekordbox saved for its own database.")                              \
    X(bridgeFolder, "Bridge Folder")                                                                                   \
    X(bridgeFolderPlaceholder, "~/Developments/tavrin/tools")                                                          \
    X(actions, "Actions")                                                                                              \
    X(testConnection, "Test Connection")                                                                               \
    X(setUpBridgeHint, "Builds the native quarnel program (Rust) via setup.sh and puts it in the bridge folder.")      \
    X(safetyModel, "Safety Model")                                                                                     \
    X(safetyModelText, "Read only: Tavrin works on a copy of your library, never on the original. Collect first: "     \
                       "every edit goes to the Change List. Apply on your call: Tavrin writes to rekordbox only "      \
                       "when you apply, only while rekordbox is closed, and always backs up your library first.")      \
    X(pairDevice, "Pair iPhone or iPad")                                                                               \
    X(scanInstructions, "In Tavrin on your iPhone or iPad, tap Scan QR Code and scan this code.")                      \
    X(noNetworkAddress, "No network address. Is this computer on Wi\u2011Fi with the Companion Server on?")            \
    X(codeValidity, "The code is valid for 2 minutes.")                                                                \
    X(remoteAccess, "Remote Access (Internet)")                                                                        \
    X(tavrinServer, "Tavrin Server")                                                                                   \
    X(check, "Check")                                                                                                  \
    X(restartTunnel, "Restart Tunnel")                                                                                 \
    X(notReceivingTitle, "Remote Access Not Receiving")                                                                \
    X(restartCompanionServer, "Restart Companion Server")                                                              \
    X(turnOffRemoteAccessEllipsis, "Turn Off Remote Access…")                                                          \
    X(turnOnRemoteAccess, "Turn On Remote Access")                                                                     \
    X(registering, "Registering…")                                                                                     \
    X(turnOffRemoteAccessQuestion, "Turn Off Remote Access?")                                                          \
    X(turnOffRemoteAccessMessage, "iPhones and iPads then reach this computer only on your home Wi\u2011Fi. You "      \
                                  "can turn it back on anytime, paired devices keep working right away.")              \
    X(turnOff, "Turn Off")                                                                                             \
    X(generalTab, "General")                                                                                           \
    X(devicesTab, "iPhone & iPad")                                                                                     \
    X(manualPIN, "If scanning fails, enter PIN %1 manually.")                                                          \
    X(notReceivingText, "Tavrin isn't receiving requests from Tavrin Server, so Remote Access doesn't work right "     \
                        "now. Tavrin retries on its own. Restart Companion Server tries right away.")                  \
    X(companionServerStopped, "The Companion Server is stopped. Without it, paired iPhones can't reach this "          \
                              "computer, not even via Remote Access. Turn it back on above.")
namespace SettingsCopy {
// `manualPIN` is the one row that takes a value. Pass the PIN as a string: as a number, 042917
// would lose its leading zero and read 42917. Facts in these sentences are fixed text, not taken
// from settings or constants: `codeValidity` says 2 minutes whatever lifetime a code is given, and
// the two placeholder rows show literal paths. `notReceivingText` quotes the label of
// `restartCompanionServer`, and `writeFileTagsNote` quotes Undo Last Apply, so those names have to
// be kept in step by hand. `companionServerStopped` says "above", which holds only while the
// switch sits higher on the page than the message.
TAVRIN_SETTINGS_TEXTS(TAVRIN_COPY_DECLARE)
} // namespace SettingsCopy
