#pragma once

#include "DecodeError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// A colour in the sRGB space with channels from 0 to 1.
struct SrgbColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // From 0xRRGGBB, opacity 1.
    [[nodiscard]] static SrgbColor fromRgb24(quint32 rgb);
    // The standard neutral gray used where a colour is unknown.
    [[nodiscard]] static SrgbColor standardGray();
    // Back to 0xRRGGBB, channels rounded.
    [[nodiscard]] quint32 toRgb24() const;

    bool operator==(const SrgbColor &) const = default;
};

// One of the library's track colours.
struct RBColor {
    QString id;   // "1" to "8"
    QString name; // as the library names it

    // Fixed swatch of a colour id; standard gray for none or an unknown id.
    [[nodiscard]] static SrgbColor swatch(const std::optional<QString> &id);
    // Fixed English name of a colour id ("Pink" to "Purple"); none for an unknown id.
    // (Named apart from the field `name`.)
    [[nodiscard]] static std::optional<QString> nameForID(const std::optional<QString> &id);

    [[nodiscard]] static Decoded<RBColor> fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const RBColor &) const = default;
};

[[nodiscard]] size_t qHash(const RBColor &color, size_t seed = 0) noexcept;
