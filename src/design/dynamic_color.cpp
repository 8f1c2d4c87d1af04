/*
 * Derives a light or dark set of role colours from one seed colour. A colour passes from sRGB
 * through linear light and XYZ to CAM16, which gives hue and chroma, while its tone is the
 * separate L* lightness. Because tone and CAM16 lightness J are different scales, the way back is
 * a search: Hct::solve bisects chroma, and for each try findCamByJ bisects J. Both directions read
 * the same viewing conditions, computed once, and would no longer undo each other if only one of
 * them changed.
 */
#include "design/dynamic_color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace bm::dyncolor {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr std::array<double, 3> kWhitePointD65{95.047, 100.0, 108.883};

double sanitizeDegrees(double degrees)
{
    // fmod keeps the sign of its input, so -30 stays -30 and is then lifted to 330, while 400
    // becomes 40.
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0)
        degrees += 360.0;
    return degrees;
}

double signum(double v)
{
    return v < 0 ? -1.0 : (v == 0 ? 0.0 : 1.0);
}

double labF(double t)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    // The cube root is replaced by a straight line near black. The two branches meet at e, where
    // both give 6/29, so there is no jump.
    return t > e ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

double labInvf(double ft)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    const double ft3 = ft * ft * ft;
    // Tests the cube against the same e as labF, so that each value returns through the branch it
    // came from.
    return ft3 > e ? ft3 : (116.0 * ft - 16.0) / kappa;
}

double yFromLstar(double lstar)
{
    // Y is on a 0 to 100 scale: L* 50 gives about 18.4, and L* 0 gives exactly 0 through the
    // linear branch.
    return 100.0 * labInvf((lstar + 16.0) / 116.0);
}

// sRGB channel (0..255) to linear light on a 0..100 scale.
double linearized(int channel)
{
    const double n = channel / 255.0;
    return (n <= 0.040449936 ? n / 12.92 : std::pow((n + 0.055) / 1.055, 2.4)) * 100.0;
}

int delinearized(double linear)
{
    const double n = linear / 100.0;
    const double v = n <= 0.0031308 ? n * 12.92 : 1.055 * std::pow(n, 1.0 / 2.4) - 0.055;
    // The clamp is what clips colours outside sRGB, and findCamByJ relies on it. Negative input
    // takes the linear branch above, so pow never gets a negative base.
    return std::clamp(int(std::lround(v * 255.0)), 0, 255);
}

QRgb argbFromXyz(double x, double y, double z)
{
    const double r = 3.2413774792388685 * x - 1.5376652402851851 * y - 0.49885366846268053 * z;
    const double g = -0.9691452513005321 * x + 1.8758853451067872 * y + 0.04156585616912061 * z;
    const double b = 0.05562093689691305 * x - 0.20395524564742123 * y + 1.0571799111220335 * z;
    return qRgb(delinearized(r), delinearized(g), delinearized(b));
}

// Constants of the CAM16 model for one fixed environment. They depend on no colour, so a single
// shared instance serves both conversions.
struct ViewingConditions {
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    std::array<double, 3> rgbD;

    static const ViewingConditions &standard()
    {
        static const ViewingConditions vc = make();
        return vc;
    }

private:
    static ViewingConditions make()
    {
        const auto &wp = kWhitePointD65;
        const double adaptingLuminance = (200.0 / kPi) * yFromLstar(50.0) / 100.0;
        const double backgroundLstar = 50.0;
        const double surround = 2.0;
        const double rW = wp[0] * 0.401288 + wp[1] * 0.650173 + wp[2] * -0.051461;
        const double gW = wp[0] * -0.250268 + wp[1] * 1.204414 + wp[2] * 0.045854;
        const double bW = wp[0] * -0.002079 + wp[1] * 0.048952 + wp[2] * 0.953127;
        // With surround 2.0, f is 1.0 and c comes out as 0.69; the other branch of c is for an f
        // below 0.9.
        const double f = 0.8 + surround / 10.0;
        const double c =
            f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0) : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        d = std::clamp(d, 0.0, 1.0);
        // Blends between full adaptation to the white point (d = 1 scales each cone response of
        // white to 100) and none (d = 0 gives a factor of 1).
        const std::array<double, 3> rgbD{d * (100.0 / rW) + 1.0 - d, d * (100.0 / gW) + 1.0 - d,
                                         d * (100.0 / bW) + 1.0 - d};
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        const double n = yFromLstar(backgroundLstar) / wp[1];
        const double z = 1.48 + std::sqrt(n);
        const double nbb = 0.725 / std::pow(n, 0.2);
        const std::array<double, 3> w{rW, gW, bW};
        std::array<double, 3> a{};
        for (int i = 0; i < 3; ++i) {
            const double af = std::pow(fl * rgbD[size_t(i)] * w[size_t(i)] / 100.0, 0.42);
            a[size_t(i)] = 400.0 * af / (af + 27.13);
        }
        // The response of white itself, with the same weights as p2 in fromArgb. Dividing by it
        // there is what puts white at J 100.
        const double aw = (2.0 * a[0] + a[1] + 0.05 * a[2]) * nbb;
        // The values must follow the field order: nbb is given twice because it also fills ncb,
        // and f fills nc.
        return ViewingConditions{n, aw, nbb, nbb, c, f, fl, std::pow(fl, 0.25), z, rgbD};
    }
};

Cam16 camFromUcsInputs(double j, double chroma, double hue, const ViewingConditions &vc)
{
    Cam16 cam;
    cam.j = j;
    cam.chroma = chroma;
    cam.hue = hue;
    cam.q = 4.0 / vc.c * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.flRoot;
    cam.m = chroma * vc.flRoot;
    // Black has J 0 and would otherwise divide by zero.
    const double alpha = j == 0 ? 0 : chroma / std::sqrt(j / 100.0);
    cam.s = 50.0 * std::sqrt(alpha * vc.c / (vc.aw + 4.0));
    const double hueRadians = hue * kPi / 180.0;
    // jstar, astar and bstar are the coordinates that distance() compares. The formula stretches
    // the middle but keeps the ends: J 50 becomes about 63, and J 100 stays 100.
    cam.jstar = (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j);
    const double mstar = 1.0 / 0.0228 * std::log1p(0.0228 * cam.m);
    cam.astar = mstar * std::cos(hueRadians);
    cam.bstar = mstar * std::sin(hueRadians);
    return cam;
}

} // namespace

double lstarFromArgb(QRgb argb)
{
    const double y =
        0.2126 * linearized(qRed(argb)) + 0.7152 * linearized(qGreen(argb)) + 0.0722 * linearized(qBlue(argb));
    return 116.0 * labF(y / 100.0) - 16.0;
}

QRgb argbFromLstar(double lstar)
{
    const int v = delinearized(yFromLstar(lstar));
    return qRgb(v, v, v);
}

Cam16 Cam16::fromArgb(QRgb argb)
{
    const auto &vc = ViewingConditions::standard();
    const double r = linearized(qRed(argb));
    const double g = linearized(qGreen(argb));
    const double b = linearized(qBlue(argb));
    const double x = 0.41233895 * r + 0.35762064 * g + 0.18051042 * b;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = 0.01932141 * r + 0.11916382 * g + 0.95034478 * b;

    const double rC = 0.401288 * x + 0.650173 * y - 0.051461 * z;
    const double gC = -0.250268 * x + 1.204414 * y + 0.045854 * z;
    const double bC = -0.002079 * x + 0.048952 * y + 0.953127 * z;
    const double rD = vc.rgbD[0] * rC;
    const double gD = vc.rgbD[1] * gC;
    const double bD = vc.rgbD[2] * bC;
    auto adapt = [&](double v) {
        // The power is taken of the magnitude and the sign is put back after, since a cone
        // response can be negative and pow would then give NaN.
        const double af = std::pow(vc.fl * std::abs(v) / 100.0, 0.42);
        return signum(v) * 400.0 * af / (af + 27.13);
    };
    const double rA = adapt(rD);
    const double gA = adapt(gD);
    const double bA = adapt(bD);

    const double a = (11.0 * rA - 12.0 * gA + bA) / 11.0;
    const double bb = (rA + gA - 2.0 * bA) / 9.0;
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;
    // atan2 returns -180 to 180 degrees, while the rest of the code expects a hue from 0 up to
    // 360.
    const double hue = sanitizeDegrees(std::atan2(bb, a) * 180.0 / kPi);
    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    // Adding a full turn does not change the cosine below, so toArgb can use the hue unshifted and
    // still get the same eHue.
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * kPi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    // The 0.305 keeps the divisor above zero for black, where u is 0, so t and the chroma become
    // 0.
    const double t = p1 * std::hypot(a, bb) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double chroma = alpha * std::sqrt(j / 100.0);
    return camFromUcsInputs(j, chroma, hue, vc);
}

Cam16 Cam16::fromJch(double j, double chroma, double hue)
{
    return camFromUcsInputs(j, chroma, hue, ViewingConditions::standard());
}

// Runs the steps of fromArgb backwards. A hue, chroma and J that sRGB cannot show are clipped
// channel by channel at the end, so the returned colour may differ from the one asked for in all
// three.
QRgb Cam16::toArgb() const
{
    const auto &vc = ViewingConditions::standard();
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
    const double hRad = hue * kPi / 180.0;
    const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    const double hSin = std::sin(hRad);
    const double hCos = std::cos(hRad);
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
    const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
    const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
    auto unadapt = [&](double v) {
        // Solves the compression in fromArgb for its input. A magnitude above 400 would make the
        // quotient negative, and the max turns it into 0 before pow.
        const double base = std::max(0.0, 27.13 * std::abs(v) / (400.0 - std::abs(v)));
        return signum(v) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42);
    };
    const double rF = unadapt(rA) / vc.rgbD[0];
    const double gF = unadapt(gA) / vc.rgbD[1];
    const double bF = unadapt(bA) / vc.rgbD[2];
    const double x = 1.86206786 * rF - 1.01125463 * gF + 0.14918677 * bF;
    const double y = 0.38752654 * rF + 0.62144744 * gF - 0.00897398 * bF;
    const double z = -0.01584150 * rF - 0.03412294 * gF + 1.04996444 * bF;
    return argbFromXyz(x, y, z);
}

double Cam16::distance(const Cam16 &other) const
{
    const double dJ = jstar - other.jstar;
    const double dA = astar - other.astar;
    const double dB = bstar - other.bstar;
    const double dEPrime = std::sqrt(dJ * dJ + dA * dA + dB * dB);
    // The exponent compresses large differences. A result of 1.0, the limit used in findCamByJ,
    // corresponds to a plain distance of about 0.58.
    return 1.41 * std::pow(dEPrime, 0.63);
}

Hct Hct::fromArgb(QRgb argb)
{
    const Cam16 cam = Cam16::fromArgb(argb);
    // Tone is L* from luminance and not the J of the CAM16 result, which is why solve has to
    // search for J.
    return Hct{cam.hue, cam.chroma, lstarFromArgb(argb)};
}

namespace {

// Searches CAM16 lightness J for the colour of the given hue and chroma whose
// tone (after clipping to sRGB) is closest to `tone`. Null when none comes
// close enough in both tone and appearance.
bool findCamByJ(double hue, double chroma, double tone, Cam16 &out)
{
    double low = 0.0;
    double high = 100.0;
    double bestdL = 1000.0;
    double bestdE = 1000.0;
    bool found = false;
    // Halving 100 until the gap is at most 0.01 takes no more than 14 rounds.
    while (std::abs(low - high) > 0.01) {
        const double mid = low + (high - low) / 2.0;
        const QRgb clipped = Cam16::fromJch(mid, chroma, hue).toArgb();
        const double clippedLstar = lstarFromArgb(clipped);
        const double dL = std::abs(tone - clippedLstar);
        if (dL < 0.2) {
            const Cam16 camClipped = Cam16::fromArgb(clipped);
            // Compares the clipped colour with one of the same J and chroma at the requested hue,
            // so dE measures the hue shift caused by clipping, not the chroma lost.
            const double dE = camClipped.distance(Cam16::fromJch(camClipped.j, camClipped.chroma, hue));
            if (dE <= 1.0 && dE <= bestdE) {
                bestdL = dL;
                bestdE = dE;
                out = camClipped;
                found = true;
            }
        }
        if (bestdL == 0.0 && bestdE == 0.0)
            break;
        // The bisection counts on the clipped tone rising with J.
        if (clippedLstar < tone)
            low = mid;
        else
            high = mid;
    }
    return found;
}

} // namespace

QRgb Hct::solve(double hue, double chroma, double tone)
{
    // Almost colourless requests and tones that round to 0 or 100 get a plain grey without a
    // search; tone 99.6, for instance, counts as 100.
    if (chroma < 1.0 || std::round(tone) <= 0.0 || std::round(tone) >= 100.0)
        return argbFromLstar(tone);
    hue = sanitizeDegrees(hue);
    // Largest chroma (binary search) at which a colour of this hue and tone
    // exists in sRGB.
    double high = chroma;
    // Starts at the full chroma instead of the middle, so a request that sRGB can show is answered
    // in the first pass.
    double mid = chroma;
    double low = 0.0;
    bool firstLoop = true;
    bool haveAnswer = false;
    Cam16 answer;
    while (std::abs(low - high) >= 0.4) {
        Cam16 candidate;
        const bool ok = findCamByJ(hue, mid, tone, candidate);
        if (firstLoop) {
            if (ok)
                return candidate.toArgb();
            firstLoop = false;
            // Only now does the bisection begin: a failed chroma of 36 leads to 18, then to 27 if
            // 18 fits or 9 if it does not.
            mid = low + (high - low) / 2.0;
            continue;
        }
        if (!ok) {
            high = mid;
        } else {
            // low only rises, so the last success kept here is also the one with the highest
            // chroma.
            answer = candidate;
            haveAnswer = true;
            low = mid;
        }
        mid = low + (high - low) / 2.0;
    }
    // If no chroma fitted, a grey of the same tone keeps the lightness, on which the contrast
    // between roles depends.
    return haveAnswer ? answer.toArgb() : argbFromLstar(tone);
}

SchemeRoles tonalSpot(QRgb seed, bool dark)
{
    // Only the hue of the seed is used below. Its chroma and tone are dropped, so primary need not
    // equal the seed.
    const Hct source = Hct::fromArgb(seed);
    const TonalPalette p{source.hue, 36.0};
    const TonalPalette s{source.hue, 16.0};
    // The turned hue may pass 360 and is wrapped: 320 becomes 20.
    const TonalPalette t{sanitizeDegrees(source.hue + 60.0), 24.0};
    const TonalPalette n{source.hue, 6.0};
    const TonalPalette nv{source.hue, 8.0};
    // Fixed hue and chroma, so the error roles are the same for every seed.
    const TonalPalette e{25.0, 84.0};
    // Arguments are the light tone first, then the dark one; swapping them would exchange the two
    // themes for that role.
    auto tone = [dark](const TonalPalette &pal, double light, double darkTone) {
        return pal.tone(dark ? darkTone : light);
    };
    SchemeRoles r{};
    r.primary = tone(p, 40, 80);
    r.onPrimary = tone(p, 100, 20);
    r.primaryContainer = tone(p, 90, 30);
    r.onPrimaryContainer = tone(p, 10, 90);
    r.secondary = tone(s, 40, 80);
    r.onSecondary = tone(s, 100, 20);
    r.secondaryContainer = tone(s, 90, 30);
    r.onSecondaryContainer = tone(s, 10, 90);
    r.tertiary = tone(t, 40, 80);
    r.onTertiary = tone(t, 100, 20);
    r.tertiaryContainer = tone(t, 90, 30);
    r.onTertiaryContainer = tone(t, 10, 90);
    r.error = tone(e, 40, 80);
    r.onError = tone(e, 100, 20);
    r.errorContainer = tone(e, 90, 30);
    r.onErrorContainer = tone(e, 10, 90);
    r.surface = tone(n, 98, 6);
    r.onSurface = tone(n, 10, 90);
    r.surfaceVariant = tone(nv, 90, 30);
    r.onSurfaceVariant = tone(nv, 30, 80);
    r.surfaceDim = tone(n, 87, 6);
    r.surfaceBright = tone(n, 98, 24);
    // From lowest to highest, the containers darken in light mode (100 down to 90) and lighten in
    // dark mode (4 up to 22).
    r.surfaceContainerLowest = tone(n, 100, 4);
    r.surfaceContainerLow = tone(n, 96, 10);
    r.surfaceContainer = tone(n, 94, 12);
    r.surfaceContainerHigh = tone(n, 92, 17);
    r.surfaceContainerHighest = tone(n, 90, 22);
    r.outline = tone(nv, 50, 60);
    r.outlineVariant = tone(nv, 80, 30);
    r.inverseSurface = tone(n, 20, 90);
    r.onInverseSurface = tone(n, 95, 20);
    // The tones of primary with the modes exchanged, to go with inverseSurface.
    r.inversePrimary = tone(p, 80, 40);
    // Shadow and scrim take tone 0 in both modes, so they bypass the helper.
    r.shadow = n.tone(0);
    r.scrim = n.tone(0);
    return r;
}

} // namespace bm::dyncolor
