#pragma once

#include <QByteArray>

// What the web service's reply to one day's report means.
enum class TelemetrySendResult {
    accepted,   // the day was taken: remove it
    rejected,   // refused for good: drop the day
    retryLater, // nothing concluded: keep the day
};

// 2xx is accepted unless the body is a JSON object whose "ok" is false;
// 400, 413, 415 and 422 are rejected; everything else is retried later.
[[nodiscard]] TelemetrySendResult telemetrySendResult(int statusCode, const QByteArray &body);
