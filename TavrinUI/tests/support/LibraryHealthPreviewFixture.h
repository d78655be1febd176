/*
 * Generates tracks, tag categories and one playlist, then has LibraryHealth compute the report
 * from them. Each gap in a track follows from the remainder of its index, so every call gives the
 * same data. Ids given as strings tie the parts together: tracks name tags from the categories,
 * and the playlist names tracks, so a changed id must change in both places.
 */
#pragma once
// A 400-track sample library and its health report, for the health panel's
// tests and previews; never part of the application.
#include "health/LibraryHealth.h"
#include "model/RBPlaylist.h"
#include "model/TagCategory.h"
#include "model/Track.h"

namespace LibraryHealthPreviewFixture {

inline QList<Track> tracks()
{
    QList<Track> tracks;
    for (int i = 0; i < 400; ++i) {
        Track t;
        t.id = QString::number(i);
        // Tracks 391 to 399 repeat the titles of 1 to 9 under other artists: 391 is "Track 1" by
        // Artist 31.
        t.title = i % 13 == 0 ? QStringLiteral("Artist %1 - Track %2").arg(i % 40).arg(i)
                              : QStringLiteral("Track %1").arg(i % 390);
        if (i % 29 != 0)
            t.artist = QStringLiteral("Artist %1").arg(i % 40);
        // Every fifth track has no genre. Track 37 gets the hyphenated spelling, a variant of the
        // one track 2 has.
        if (i % 5 != 0)
            t.genre = i % 37 == 0 ? QStringLiteral("Afro-House")
                                  : (i % 2 == 0 ? QStringLiteral("Afro House") : QStringLiteral("Melodic House"));
        if (i % 5 >= 2) {
            t.album = QStringLiteral("Album %1").arg(i % 50);
            t.artworkPath = QStringLiteral("/art/%1.jpg").arg(i);
        }
        if (i % 10 < 7)
            t.comment = QStringLiteral("8A - %1").arg(i % 5 + 4);
        // Five tracks, such as 97, have a bpm of 0; the rest run from 120 to 127.
        t.bpm = i % 97 == 0 ? 0 : 120 + i % 8;
        t.location = QStringLiteral("/Music/track%1.mp3").arg(i);
        if (i % 101 != 0)
            t.anlzDat = QStringLiteral("/anlz/%1.DAT").arg(i);
        if (i % 4 == 0)
            t.label = QStringLiteral("Label %1").arg(i % 9);
        // Track 21 gets both tags; no track uses t2 or t4.
        if (i % 3 == 0)
            t.tagIDs.append(QStringLiteral("t1"));
        if (i % 7 == 0)
            t.tagIDs.append(QStringLiteral("t3"));
        tracks.append(t);
    }
    return tracks;
}

inline QList<TagCategory> categories()
{
    TagCategory style{QStringLiteral("c1"),
                      QStringLiteral("STYLE"),
                      1,
                      {TagDef{QStringLiteral("t1"), QStringLiteral("Afro"), 1},
                       TagDef{QStringLiteral("t2"), QStringLiteral("Melodic"), 2}}};
    TagCategory phase{QStringLiteral("c2"),
                      QStringLiteral("PHASE"),
                      2,
                      {TagDef{QStringLiteral("t3"), QStringLiteral("Warmup"), 1},
                       TagDef{QStringLiteral("t4"), QStringLiteral("Peak"), 2}}};
    return {style, phase};
}

inline QList<RBPlaylist> playlists()
{
    RBPlaylist sets;
    sets.id = QStringLiteral("p1");
    sets.name = QStringLiteral("Sets");
    sets.parentID = QStringLiteral("root");
    sets.kind = RBPlaylist::Kind::playlist;
    // Takes 100 tracks, "0" to "396", the same ones that have a label.
    for (int i = 0; i < 400; i += 4)
        sets.trackIDs.append(QString::number(i));
    return {sets};
}

inline HealthReport report(bool includeMyTags = true)
{
    LibraryHealth::Options options;
    // Changes only the option; the tracks keep their tag ids either way.
    options.includeMyTags = includeMyTags;
    return LibraryHealth::report(tracks(), categories(), playlists(), {}, options);
}

} // namespace LibraryHealthPreviewFixture
