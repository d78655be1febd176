#pragma once

#include <QHashFunctions>
#include <QMetaType>

#include <tuple>

// A dominant artwork colour in sRGB (0...1) and the background tints made from it.
// Hue runs from 0 to 1, not in degrees.
struct AmbientColor {
    double red = 0;
    double green = 0;
    double blue = 0;

    struct HSB {
        double hue = 0;
        double saturation = 0;
        double brightness = 0;
    };
    using Stops = std::tuple<AmbientColor, AmbientColor, AmbientColor>; // top, middle, bottom

    [[nodiscard]] HSB hsb() const;
    [[nodiscard]] static AmbientColor fromHSB(double hue, double saturation, double brightness);
    [[nodiscard]] Stops gradientStops() const;      // for a dark appearance
    [[nodiscard]] Stops lightGradientStops() const; // for a light appearance

    bool operator==(const AmbientColor &) const = default;
};

inline size_t qHash(const AmbientColor &c, size_t seed = 0)
{
    return qHashMulti(seed, c.red, c.green, c.blue);
}

Q_DECLARE_METATYPE(AmbientColor)
