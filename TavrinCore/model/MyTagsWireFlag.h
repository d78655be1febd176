#pragma once

#include <QJsonValue>
#include <QStringView>
#include <optional>

// Whether My Tags are switched on, as a bare boolean in the companion server's
// answer on pending work. Reading never fails: anything but a boolean leaves
// the value absent.
struct MyTagsWireFlag {
    std::optional<bool> value;

    // Member of the answer that holds the flag.
    static constexpr QStringView key = u"myTagsEnabled";

    [[nodiscard]] static MyTagsWireFlag fromJson(const QJsonValue &json);
    // On unless the flag is present and says no.
    [[nodiscard]] static bool isEnabled(const std::optional<MyTagsWireFlag> &flag);

    bool operator==(const MyTagsWireFlag &) const = default;
};
