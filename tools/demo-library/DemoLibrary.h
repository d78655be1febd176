#pragma once

#include "DemoPlan.h"

#include <QString>
#include <QStringList>

#include <expected>

namespace demo {

struct DemoSummary {
    QString dbPath;
    QString optionsPath;
    int tracks = 0;
    int audioFiles = 0;
    int analysisFolders = 0;
    int artworkFiles = 0;
    QStringList warnings;
};

// Writes a whole demo library into a home folder, laid out as on a Mac:
// Library/Pioneer/rekordbox/master.db with share/PIONEER/{USBANLZ,Artwork}
// beside it, rekordbox's options.json, and the audio files under Music/.
class DemoLibrary
{
public:
    static constexpr int kMaxTracks = 100000;

    [[nodiscard]] static QString databasePath(const QString &home);
    [[nodiscard]] static QString optionsPath(const QString &home);
    // An existing database is only replaced with replace set.
    [[nodiscard]] static std::expected<DemoSummary, QString> write(const DemoOptions &options, bool replace = false);
};

} // namespace demo
