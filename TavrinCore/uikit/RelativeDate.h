#pragma once

#include <QDateTime>
#include <QString>

// The date told relative to `now` in English whatever the user's locale, units
// written out and amounts as digits: "2 hours ago", "in 3 days".
QString relativeDateString(const QDateTime &date, const QDateTime &now);
QString relativeDateString(const QDateTime &date);
