#include "pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

struct Colour
{
    double r = 0;
    double g = 0;
    double b = 0;
};

constexpr Colour white{255, 255, 255};
constexpr Colour blue{0, 0, 255};
constexpr Colour navy{0, 0, 128};
constexpr Colour darkBlue{0, 32, 192};
constexpr Colour red{255, 0, 0};
constexpr Colour yellow{255, 255, 0};
constexpr Colour green{0, 128, 0};
constexpr Colour grey{128, 128, 128};
constexpr Colour paleGreen{192, 220, 192};
constexpr Colour skyBlue{166, 202, 240};
constexpr Colour cream{255, 251, 240};

Colour mix(Colour a, Colour b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

constexpr double pi = std::numbers::pi;
constexpr double centreX = 105.5;
constexpr double centreY = 105.5;

// Radii of the rings, from the outside in.
constexpr double outerRadius = 102.0;
constexpr double rimInner = 92.5;
constexpr double navyInner = 91.0;
constexpr double ornamentInner = 83.0;

// The square with its gates: half of its side, the gates' half-width and how far they reach.
constexpr double squareHalf = 52.0;
constexpr double gateHalf = 16.0;
constexpr double gateReach = 62.0;

constexpr double wheelDistance = 71.0;
constexpr double archOuter = 11.5;
constexpr double centreRadius = 28.0;
constexpr double discRadius = 9.0;

// Colours of the four quarters, top, right, bottom, left, for the arches and the triangles.
constexpr std::array<Colour, 4> quarterColours = {red, green, white, yellow};

// The quarter a point lies in, split along the diagonals: 0 top, 1 right, 2 bottom, 3 left.
int quarter(double dx, double dy)
{
    if (std::abs(dx) <= std::abs(dy))
        return dy < 0 ? 0 : 2;
    return dx > 0 ? 1 : 3;
}

// Angle counter-clockwise from three o'clock, 0 to 2 pi.
double angleOf(double dx, double dy)
{
    const double a = std::atan2(-dy, dx);
    return a < 0 ? a + 2 * pi : a;
}

Colour rim(double r, double angle)
{
    constexpr std::array<Colour, 4> order = {yellow, green, red, blue};
    const double step = pi / 8;
    const int arc = static_cast<int>(angle / step) % 16;
    const Colour base = order[static_cast<std::size_t>(arc % 4)];
    const double fromEdge = std::min(angle - arc * step, (arc + 1) * step - angle) * r;
    if (fromEdge < 0.7)
        return navy;
    // Lighter toward the inside and darker toward the outside, the arcs look rounded.
    if (r < rimInner + 3.0)
        return mix(base, white, 0.6 - 0.18 * (r - rimInner));
    if (r > outerRadius - 2.5)
        return mix(base, navy, 0.2 * (r - outerRadius + 2.5));
    return base;
}

// Small round ornaments, each shaded from a bright centre to a darker edge, hues in turn.
Colour ornament(double r, double angle)
{
    constexpr std::array<Colour, 12> hues = {
        Colour{255, 96, 0},  Colour{224, 0, 160},  Colour{0, 160, 224}, Colour{96, 224, 0},
        Colour{255, 192, 0}, Colour{128, 64, 255}, Colour{0, 192, 128}, Colour{255, 32, 64},
        Colour{160, 96, 32}, Colour{64, 224, 224}, Colour{192, 0, 255}, Colour{224, 160, 96},
    };
    constexpr int count = 32;
    const double step = 2 * pi / count;
    const int index = static_cast<int>(angle / step) % count;
    const double middle = (index + 0.5) * step;
    const double ringMiddle = (navyInner + ornamentInner) / 2;
    const double along = (angle - middle) * ringMiddle;
    const double across = r - ringMiddle;
    const double d = std::hypot(along, across);
    const double size = 4.2;
    const Colour hue = hues[static_cast<std::size_t>(index % 12)];
    if (d > size)
        return mix(cream, hue, 0.25);
    if (d < 1.2)
        return mix(hue, white, 0.6);
    return mix(hue, navy, (d - 1.2) / (size - 1.2) * 0.7);
}

// Depth inside the square with its gates, measured to the nearest side; negative outside.
double wallDepth(double dx, double dy)
{
    const double square = squareHalf - std::max(std::abs(dx), std::abs(dy));
    const double vertical = std::min(gateHalf - std::abs(dx), gateReach - std::abs(dy));
    const double horizontal = std::min(gateHalf - std::abs(dy), gateReach - std::abs(dx));
    return std::max({square, vertical, horizontal});
}

Colour wall(double depth)
{
    constexpr std::array<std::pair<double, Colour>, 6> bands = {{
        {2.0, white},
        {4.0, skyBlue},
        {5.5, navy},
        {6.5, yellow},
        {8.5, red},
        {11.0, cream},
    }};
    for (const auto &[to, colour] : bands)
        if (depth < to)
            return colour;
    return white;
}

// The spoked wheel under each arch, with the arch around it opening toward the gate.
bool archOrWheel(double dx, double dy, Colour &out)
{
    for (int side = 0; side < 4; ++side) {
        const double ox = side == 1 ? 1.0 : side == 3 ? -1.0 : 0.0;
        const double oy = side == 0 ? -1.0 : side == 2 ? 1.0 : 0.0;
        const double wx = dx - ox * wheelDistance;
        const double wy = dy - oy * wheelDistance;
        const double d = std::hypot(wx, wy);
        if (d > archOuter)
            continue;
        const double outward = wx * ox + wy * oy;
        if (d >= 5.5 && outward > -4.0) {
            const double edge = std::min(d - 5.5, archOuter - d);
            const Colour arch = quarterColours[static_cast<std::size_t>(side)];
            out = edge < 0.8 ? mix(arch, navy, 0.5) : arch;
            return true;
        }
        if (d <= 4.6) {
            const double spokeAngle = std::atan2(wy, wx) * 4 / pi;
            const bool spoke = std::abs(spokeAngle - std::round(spokeAngle)) * pi / 4 * d < 0.5;
            if (d > 3.5 || d < 1.3 || spoke) {
                out = mix(grey, white, d < 1.3 ? 0.3 : 0.0);
                return true;
            }
        }
    }
    return false;
}

// Eight petals around the navy disc, outlined alternately in dark blue and green.
Colour centre(double r, double angle, double dx, double dy)
{
    if (r > centreRadius - 1.5)
        return navy;
    if (r <= discRadius) {
        // The upright sceptre: a staff with a diamond head, a guard and a foot.
        const bool staff = std::abs(dx) < 1.1 && dy > -6.5 && dy < 6.0;
        const bool head = std::abs(dx) + std::abs(dy + 5.0) < 2.6;
        const bool guard = std::abs(dx) < 3.4 && std::abs(dy - 1.5) < 0.8;
        const bool foot = std::abs(dx) < 2.4 && dy > 4.8 && dy < 6.2;
        return staff || head || guard || foot ? yellow : navy;
    }
    const double step = pi / 4;
    const int petal = static_cast<int>(std::round(angle / step)) % 8;
    const double offset = std::abs(angle - std::round(angle / step) * step);
    const double t = (r - discRadius) / (centreRadius - 2.0 - discRadius);
    const double halfWidth = 0.36 * std::pow(std::sin(pi * std::min(t, 1.0)), 0.6) + 0.02;
    if (t >= 1.0 || offset > halfWidth)
        return mix(Colour{255, 240, 150}, Colour{255, 200, 120}, t);
    const double fromEdge = std::min((halfWidth - offset) * r, (1.0 - t) * 17.0);
    if (fromEdge < 1.3)
        return petal % 2 == 0 ? darkBlue : green;
    return mix(Colour{255, 48, 0}, Colour{230, 120, 40}, t);
}

Colour colourAt(double x, double y)
{
    const double dx = x - centreX;
    const double dy = y - centreY;
    const double r = std::hypot(dx, dy);
    const double angle = angleOf(dx, dy);
    if (r > outerRadius)
        return white;
    if (r > rimInner)
        return rim(r, angle);
    if (r > navyInner)
        return navy;
    if (r > ornamentInner)
        return ornament(r, angle);
    if (r <= centreRadius)
        return centre(r, angle, dx, dy);
    if (const double depth = wallDepth(dx, dy); depth >= 0) {
        if (depth < 11.0)
            return wall(depth);
        // The triangles brighten toward the centre circle.
        const Colour base = quarterColours[static_cast<std::size_t>(quarter(dx, dy))];
        const double glow = std::clamp((44.0 - r) / 16.0, 0.0, 1.0);
        return mix(base, Colour{255, 200, 140}, 0.55 * glow);
    }
    Colour archColour;
    if (archOrWheel(dx, dy, archColour))
        return archColour;
    // The field deepens toward the ornament band.
    const double shade = std::clamp((r - 72.0) / 11.0, 0.0, 1.0);
    return mix(paleGreen, Colour{64, 176, 160}, shade);
}

// The frame: 2 px on the left, top and right, the outer pixel blue and the inner one a
// lavender blend, 1 px at the bottom where the circle meets it.
bool inFrame(double x, double y, double width, double height)
{
    return x < 1.75 || y < 1.75 || x > width - 1.75 || y > height - 1.0;
}

std::uint8_t nearestIndex(const Colour &c)
{
    const Palette &palette = standardPalette256();
    std::size_t best = 0;
    double bestDistance = 1e9;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const double dr = c.r - palette[i].r;
        const double dg = c.g - palette[i].g;
        const double db = c.b - palette[i].b;
        const double d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

} // namespace

IndexedImage drawMandala()
{
    // Each pixel is the average of 4 x 4 samples, reduced to the nearest colour of the table.
    constexpr int samples = 4;
    IndexedImage image(213, 208);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            Colour sum;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const double px = x - 0.5 + (sx + 0.5) / samples;
                    const double py = y - 0.5 + (sy + 0.5) / samples;
                    const Colour c = inFrame(px + 0.5, py + 0.5, image.width(), image.height())
                                         ? blue
                                         : colourAt(px, py);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            }
            constexpr double n = samples * samples;
            image.set(x, y, nearestIndex({sum.r / n, sum.g / n, sum.b / n}));
        }
    }
    return image;
}
