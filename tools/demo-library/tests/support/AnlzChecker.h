#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <array>

// A small reader of analysis files, written apart from the tool's writer so
// the tests do not check the writer against itself. It walks every section,
// checks each length against what the section's fields announce, and counts.
struct AnlzCheck {
    QString error;          // empty when the file is sound
    QList<QByteArray> tags; // section names in file order
    QString path;           // PPTH
    int beats = -1;         // PQTZ entries
    int firstTempo = 0;
    int firstBeatMs = -1;
    bool barsCount1To4 = true;           // beat numbers run 1, 2, 3, 4, 1, ...
    QHash<QByteArray, quint32> entries;  // entry count of each waveform section
    int hotCues = -1, memoryCues = -1;   // PCOB
    int hotCues2 = -1, memoryCues2 = -1; // PCO2
    QList<quint32> cueTimes2;            // PCO2 times, hot cues first
    std::array<quint16, 3> gains{};      // PWVC
};

AnlzCheck checkAnlz(const QByteArray &data);
