/*
 * Converts between RGB and hue, saturation and brightness, and derives two background gradients
 * from a colour. Both gradient methods read the colour through hsb, keep its hue, replace or limit
 * the other two values and build their three stops with fromHSB.
 */
#include "AmbientColor.h"

#include <algorithm>
#include <cmath>

namespace {
double limited(double value, double low, double high)
{
    if (value <= low)
        return low;
    return value > high ? high : value;
}
} // namespace

AmbientColor::HSB AmbientColor::hsb() const
{
    const double mx = std::max({red, green, blue});
    const double mn = std::min({red, green, blue});
    const double delta = mx - mn;
    double hue = 0;
    // Greys skip this block, which avoids dividing by zero and leaves their hue at 0.
    if (delta > 0) {
        if (mx == red)
            hue = std::fmod((green - blue) / delta, 6.0);
        else if (mx == green)
            hue = (blue - red) / delta + 2;
        else
            hue = (red - green) / delta + 4;
        hue /= 6;
        // Reds that lean to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, about -0.083,
        // which wraps to 0.917.
        if (hue < 0)
            hue += 1;
    }
    return {hue, mx > 0 ? delta / mx : 0, mx};
}

AmbientColor AmbientColor::fromHSB(double hue, double saturation, double brightness)
{
    const auto frac = [](double x) { return x - std::trunc(x); };
    // Wraps a hue outside the range into 0...1, with 1 excluded: -0.25 becomes 0.75 and 1.25
    // becomes 0.25.
    const double h = frac(frac(hue) + 1);
    const double x6 = h * 6;
    const double c = saturation * brightness;
    const double x = c * (1 - std::fabs(x6 - 2 * std::trunc(x6 / 2) - 1));
    const int sector = int(std::trunc(x6));
    double r = 0, g = 0, b = 0;
    switch (sector) {
    case 0:
        r = c;
        g = x;
        break;
    case 1:
        r = x;
        g = c;
        break;
    case 2:
        g = c;
        b = x;
        break;
    case 3:
        g = x;
        b = c;
        break;
    case 4:
        r = x;
        b = c;
        break;
    default:
        r = c;
        b = x;
        break;
    }
    const double m = brightness - c;
    return {r + m, g + m, b + m};
}

AmbientColor::Stops AmbientColor::gradientStops() const
{
    const HSB c = hsb();
    const bool grey = c.saturation < 0.12;
    // Greys get a fixed low saturation because the lower limit of 0.35 would tint them strongly,
    // and a pure grey has hue 0, which is red.
    const double s = grey ? 0.04 : limited(c.saturation, 0.35, 0.7);
    const double v = grey ? 0.24 : limited(c.brightness, 0.3, 0.48);
    return {fromHSB(c.hue, s, v), fromHSB(c.hue, s, 0.62 * v), fromHSB(c.hue, 0.8 * s, 0.28 * v)};
}

AmbientColor::Stops AmbientColor::lightGradientStops() const
{
    const HSB c = hsb();
    // A saturation of 0.8 gives 0.36, limited to 0.3.
    const double s = c.saturation < 0.12 ? 0.02 : limited(0.45 * c.saturation, 0.16, 0.3);
    return {fromHSB(c.hue, s, 0.9), fromHSB(c.hue, 0.6 * s, 0.93), fromHSB(c.hue, 0.3 * s, 0.95)};
}
