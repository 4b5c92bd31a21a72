/*
 * Estimates the vertical and horizontal variance of sonar soundings, either from survey-order
 * limits alone or from the sensor errors of a known device. GetModule publishes both routes as
 * create, compute and free functions, and results are written into the soundings themselves. The
 * IHO route needs only a small constant workspace and each depth. The full route works out the
 * terms that depend on P once at creation; each compute call then adds those that depend on S,
 * rebuilds the beam-angle table and goes through the soundings. That call writes to its workspace,
 * so concurrent calls need one workspace each.
 */
#include "libraries/drivers/errmod/ErrorModel.h"

#include "libraries/geo2/crsdb/diagnostic_output.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <new>

namespace Rux::ErrMod
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;

// name, short name, flags, beams, kHz, second kHz, max angle, across, along, phase angle
const sDevice kDevices[kDeviceCount] = {
    {"unknown device", "unknown", 0, 0, 0, 0, 0, 0, 0, 0},
    {"Simrad EM300", "em300", 0x25D, 135, 30, 0, 75, 1, 1, 0},
    {"Simrad EM1000", "em1000", 0x25D, 60, 95, 0, 75, 3.3, 3.3, 60},
    {"Simrad EM1002", "em1002", 0x25D, 111, 95, 0, 75, 1.5, 2, 60},
    {"Simrad EM3000", "em3000", 0x25D, 128, 300, 0, 65, 1.5, 1.5, 0},
    {"Simrad EM3000D", "em3000d", 0x65D, 254, 300, 0, 65, 1.5, 1.5, 0},
    {"Reson SeaBat 8101", "sb8101", 0x21D, 101, 240, 0, 75, 1.5, 1.5, 60},
    {"Reson SeaBat 9001", "sb9001", 0x1D, 60, 455, 0, 45, 1.5, 1.5, 361},
    {"Reson SeaBat 9003", "sb9003", 0x1D, 40, 455, 0, 60, 3, 1.5, 361},
    {"Reson SeaBat 8125", "sb8125", 0x21D, 240, 455, 0, 60, 0.5, 1, 0},
    {"Reson SeaBat 8111", "sb8111", 0x1D, 101, 100, 0, 75, 1.5, 1.5, 361},
    {"Reson SeaBat 8150", "sb8150", 0x21D, 234, 11, 24, 75, 0.642857, 2, 0},
    {"Simrad EM120", "em120", 0x25D, 191, 12, 0, 75, 2, 1, 0},
    {"Simrad EM121A", "em121a", 0x65D, 121, 12, 0, 60, 1, 1, 0},
    {"Atlas Hydrosweep DS", "hsweepds", 0x215, 59, 15.5, 0, 45, 2.3, 2.3, 0},
    {"Elac Nautik 1180", "en1180", 0x615, 126, 180, 0, 77, 1.5, 1.5, 0},
    {"Seabeam 2112", "sb2112", 0x21D, 151, 12, 0, 75, 2, 2, 0},
    {"Triton-Elics 2000", "tei2000", 0x1D, 80, 200, 0, 60, 1.5, 1.5, 89.9},
    {"Klein 595", "k595", 0xAA, 2, 100, 500, 0, 60, 1.5, 0},
    {"Klein 2000", "k2000", 0xAA, 2, 100, 500, 0, 40, 1, 0},
    {"Klein 3000", "k3000", 0xAA, 2, 100, 500, 0, 40, 1, 0},
    {"Klein 5000", "k5000", 0xBB, 16, 455, 0, 0, 40, 1, 0},
    {"", "", 0, 0, 0, 0, 0, 0, 0, 0},
    {"", "", 0, 0, 0, 0, 0, 0, 0, 0},
    {"", "", 0, 0, 0, 0, 0, 0, 0, 0},
    {"", "", 0, 0, 0, 0, 0, 0, 0, 0},
    {"", "", 0, 0, 0, 0, 0, 0, 0, 0},
};

// In ErrModComputeIho a is the constant part of the vertical limit and b the part that grows with
// depth; h is the horizontal limit. The two further values are only handed out by
// GetIhoOrderParameters.
struct sIhoOrder
{
    double a, b, further1, further2, h;
};
const sIhoOrder kOrders[4] = {
    {0.2, 0.0075, 0.2, 0.0075, 2},
    {0.5, 0.013, 1.0, 0.0026, 5},
    {1.0, 0.023, 2.0, 0.05, 20},
    {1.0, 0.023, 5.0, 0.05, 150},
};

double Sq(double v)
{
    return v * v;
}

// Workspace values of the first creation; every later workspace is a copy.
const sIhoWorkspace& IhoDefaults()
{
    // The lambda runs once, on first use, and the language makes that initialisation thread-safe.
    static const sIhoWorkspace values = [] {
        sIhoWorkspace w{};
        double a = 0, b = 0, f1 = 0, f2 = 0, h = 0;
        GetIhoOrderParameters(0, a, b, f1, f2, h);
        w.order = 0;
        w.a2 = static_cast<float>(a * a);
        w.b2 = static_cast<float>(b * b);
        // h is divided by 1.96 here, but a and b are not, so ErrModComputeIho divides the vertical
        // value itself and copies h2 as it is. Order 0 gives a2 = 0.04, b2 = 0.00005625 and h2 =
        // (2 / 1.96)² = 1.041.
        w.h2 = static_cast<float>(Sq(h / 1.96));
        return w;
    }();
    return values;
}

// Adds a diagnostic to GetDevice's silent range check. Only an index outside the table is
// reported: the unknown device and the empty rows count as known and yield zeros without a
// message.
const sDevice* KnownDevice(int type)
{
    const sDevice* d = GetDevice(type);
    if (!d)
        Rux::geo2::print_diagnostic_format("device", "internal: device type %d not known.\n", type);
    return d;
}
} // namespace

// The pointer refers to the static table, so it stays valid and is not to be freed.
const sDevice* GetDevice(int type)
{
    return type >= 0 && type < kDeviceCount ? &kDevices[type] : nullptr;
}

int GetDeviceBeamCount(int type)
{
    const sDevice* d = KnownDevice(type);
    return d ? d->beams : 0;
}

uint32_t GetDeviceFlags(int type)
{
    const sDevice* d = KnownDevice(type);
    return d ? d->flags : 0;
}

double GetDevicePhaseAngle(int type)
{
    const sDevice* d = KnownDevice(type);
    return d ? d->phaseAngle : 0.0;
}

// Returns 0 for an unknown type and leaves both widths untouched, so callers must look at the
// result or set the widths beforehand.
int GetDeviceBeamWidths(int type, double& across, double& along)
{
    const sDevice* d = KnownDevice(type);
    if (!d)
        return 0;
    across = d->acrossWidth;
    along = d->alongWidth;
    return 1;
}

// Gives the angle in degrees, or -1.0 for a refused request. In the general case beams are spread
// evenly about the middle one: type 6 has 101 beams and a maximum of 75, so the step is 150 / 100
// = 1.5, beam 0 lies at -75, beam 50 at 0 and beam 100 at 75.
double GetBeamAngle(int type, double soundSpeed, int beam)
{
    if (type < 1 || type > 25)
        return -1.0;
    const int n = GetDeviceBeamCount(type);
    if (beam > n)
    {
        Rux::geo2::print_diagnostic_format("device", "device %d (%s) only has %d beams (requested angle for %d).\n",
                                           type, kDevices[type].shortName, n, beam);
        return -1.0;
    }
    const int half = n / 2;
    const double d = beam - half;
    switch (type)
    {
    // The one case that uses soundSpeed, since the angle follows from the wavelength. The table's
    // kHz become Hz: 1500 / 300000 = 0.005, and beam 65, one off the middle, gets asin(0.005 *
    // 3.0637), about 0.88 degrees.
    case 4: return std::asin(soundSpeed / (kDevices[type].frequency * 1000.0) * d * 3.0637) / kRad;
    // Two overlapping fans of 127 beams each: beams 0 to 126 run from -55 to about 65 degrees,
    // beams 127 to 253 from -65 to about 55.
    case 5: return beam >= half ? d * 0.9524 - 65.0 : beam * 0.9524 - 55.0;
    // The halves are swapped, so angles don't rise steadily with the beam number: beams 0 to 28
    // cover 2.25 to 37.25 degrees, beams 29 to 58 cover -37.25 to -1.
    case 14: return beam >= half ? d * 1.25 - 37.25 : (d + 1.0) * 1.25 + 37.25;
    case 25: return beam >= half ? d - 10.0 : beam - 50.0;
    default:
        if (type >= 17)
            return -1.0;
        return kDevices[type].maxAngle * 2.0 / (n - 1) * d;
    }
}

int BuildBeamAngleLut(int type, double soundSpeed, double offset, sFullWorkspace& workspace)
{
    const int n = GetDeviceBeamCount(type);
    // Storage is replaced only when the beam count changes, so repeated calls for one device
    // allocate nothing. The new vector is complete before the swap; if its allocation throws, the
    // old table is still whole.
    if (static_cast<size_t>(n) != workspace.beamAngles.size())
    {
        try
        {
            std::vector<double>(static_cast<size_t>(n)).swap(workspace.beamAngles);
        }
        catch (const std::bad_alloc&)
        {
            Rux::geo2::print_diagnostic_format("errmod_full", "failed allocating LUT (%d beams).\n", n);
            return 0;
        }
    }
    workspace.beamCount = n;
    // The offset is in degrees and must come off before the conversion to radians: -75 with an
    // offset of 2 becomes -77 degrees, or -1.344.
    for (int i = 0; i < n; ++i)
        workspace.beamAngles[static_cast<size_t>(i)] = (GetBeamAngle(type, soundSpeed, i) - offset) * kRad;
    return 1;
}

// Returns the variance in square radians. Bit 0 of detection selects the phase formula and the
// next eight bits hold the count n that divides it: 0x15 means phase with n = 10. For type 6, with
// a width of 1.5 degrees (0.02618), phase with n = 4 gives (0.2 * 0.02618 / 2)² = 6.9e-6, and
// without phase (0.02618 / 12)² = 4.8e-6.
double GetBeamAngleVariance(int type, const float*, const sSounding& sounding, double angle)
{
    double across = 0.0, along = 0.0;
    if (!GetDeviceBeamWidths(type, across, along))
        return DBL_MAX;
    const double w = across * kRad;
    const bool phase = (sounding.detection & 1u) != 0;
    double n = static_cast<double>((sounding.detection >> 1) & 0xFFu);
    if (n == 0.0 && type != 1)
        n = 1.0;
    switch (type)
    {
    case 1: return phase ? Sq(std::tan(0.5 * kRad / std::sqrt(n))) : Sq(std::tan(1.0 * kRad) / 2.0);
    case 2:
    case 3:
    case 6:
    case 10: return phase ? Sq(0.2 * w / std::sqrt(n)) : Sq(w / 12.0);
    case 4:
    case 5:
    case 9:
    case 11:
    // Dividing by the cosine widens the beam as it leans away from the vertical: at 60 degrees the
    // variance is four times that at 0.
    case 12: return phase ? Sq(0.2 * w / std::cos(angle) / std::sqrt(n)) : Sq(w / std::cos(angle) / 12.0);
    case 7:
    case 8:
    case 13:
    case 14:
    case 15:
    case 16: return Sq(w / 12.0);
    case 25: return phase ? Sq(0.2 * w / std::cos(angle) / std::sqrt(n)) : Sq(w / std::cos(angle) / 6.0);
    // Marks a type that has no formula here; it is not a usable variance.
    default: return DBL_MAX;
    }
}

// Two families of formula. One squares a fraction of the depth with a lower bound: type 1 stays at
// 0.15 down to a depth of 50, and at 100 gives 0.3² = 0.09. The other adds a constant to a term
// scaled by state[11]: type 6 with 1500 there gives 0.0015² + 0.000625, so the constant dominates.
double GetRangeVariance(int type, const float* state, const sSounding& sounding)
{
    const double z = sounding.depth;
    const double s11 = state[11];
    auto pulse = [s11](double factor, double constant) { return Sq(s11 * factor / 4.0) + constant; };
    switch (type)
    {
    case 1: return Sq(std::max(0.15, 0.003 * z));
    case 2: return pulse(0.0002, 0.005625);
    case 3: return pulse(0.0002, 0.00097969);
    case 4:
    case 5: return pulse(0.000033333, 0.000625);
    case 6: return pulse(0.000004, 0.000625);
    case 7:
    case 8: return pulse(0.00007, 0.000625);
    case 9: return pulse(0.000011, 0.000009);
    case 10: return pulse(0.00001, 0.00034225);
    case 11: return Sq(std::max(0.6, 0.005 * z));
    case 12: return Sq(std::max(0.6, 0.003 * z));
    case 13: return Sq(std::max(0.15, 0.006 * z));
    case 14: return pulse(0.00015, 0.0009);
    case 15: return Sq(std::max(0.15, 0.005 * z));
    case 16: return pulse(0.0002, 0.000625);
    case 25: return pulse(0.007, 1.44);
    default: return DBL_MAX;
    }
}

int GetIhoOrderParameters(int order, double& a, double& b, double& further1, double& further2, double& h)
{
    // A refused order leaves all five outputs as the caller set them.
    if (order < 0 || order > 3)
    {
        Rux::geo2::print_diagnostic_format("errmod", "error: IHO survey order (%d) not known.\n", order);
        return 0;
    }
    const sIhoOrder& o = kOrders[order];
    a = o.a;
    b = o.b;
    further1 = o.further1;
    further2 = o.further2;
    h = o.h;
    return 1;
}

sIhoWorkspace* ErrModCreateIho()
{
    const sIhoWorkspace& defaults = IhoDefaults();
    // Allocated with malloc because ErrModFreeIho releases it with free; the two must change
    // together. The caller owns the result.
    auto* w = static_cast<sIhoWorkspace*>(std::malloc(sizeof(sIhoWorkspace)));
    if (!w)
    {
        Rux::geo2::print_diagnostic("errmod_iho", "failed to allocate IHO error workspace.\n");
        return nullptr;
    }
    *w = defaults;
    return w;
}

// The three unnamed arguments are not used. For the default workspace and a depth of 100, the
// vertical variance is (0.04 + 0.5625) / 1.96² = 0.157, while the horizontal one is the same at
// every depth.
int ErrModComputeIho(const void*, const void*, const void*, sSounding* soundings, int count,
                     const sIhoWorkspace* workspace)
{
    for (int i = 0; i < count; ++i)
    {
        sSounding& s = soundings[i];
        const double z = s.depth;
        s.verticalVariance = static_cast<float>(Sq(std::sqrt(workspace->a2 + workspace->b2 * z * z) / 1.96));
        s.horizontalVariance = workspace->h2;
    }
    return 1;
}

void ErrModFreeIho(sIhoWorkspace* workspace)
{
    std::free(workspace);
}

// Reads P up to index 35 and keeps no pointer to it, so a change in P needs a new workspace for
// the W terms set here. Returns null for a type outside the table or when memory runs out;
// otherwise the caller owns the workspace and ends it with ErrModFreeFull.
sFullWorkspace* ErrModCreateFull(int type, const double* P)
{
    double across = 0.0, along = 0.0;
    if (!GetDeviceBeamWidths(type, across, along))
        return nullptr;
    auto* w = new (std::nothrow) sFullWorkspace;
    if (!w)
    {
        Rux::geo2::print_diagnostic("errmod_full", "failed to allocate full error workspace.\n");
        return nullptr;
    }
    double* W = w->W;
    W[0] = Sq(P[30]) + Sq(P[31]) + Sq(P[32]) + Sq(P[35]) + Sq(P[34]);
    W[1] = Sq(P[28]);
    W[2] = (Sq(P[16]) + Sq(P[22])) * kDegVarToRad;
    W[3] = Sq(P[26]);
    // Height error from half the along-track width, later scaled by depth squared: 1.5 degrees
    // gives 1 - cos(0.75°) = 8.6e-5, squared 7.3e-9.
    W[4] = Sq(1.0 - std::cos(along * kRad / 2.0));
    W[5] = (Sq(P[16]) + Sq(P[23]) + Sq(P[24])) * kDegVarToRad;
    // Without this flag W[6] and W[7] keep the values they had from construction.
    // ErrModComputeFull applies the extra phase term only where W[7] is above zero.
    if (GetDeviceFlags(type) & kDeviceFlagPhaseModel)
    {
        W[6] = (GetDevicePhaseAngle(type) - P[21]) * kRad;
        W[7] = Sq(P[27]);
    }
    W[8] = Sq(P[12]);
    W[9] = Sq(P[5]);
    W[10] = Sq(P[6]) + Sq(P[18]) + Sq(P[20]);
    W[11] = (Sq(P[17]) + Sq(P[25])) * kDegVarToRad;
    W[12] = Sq(P[7]);
    // 1500 is only a starting sound speed: each compute call refills the table from S[10].
    // Building it here already gives it the right size, so those calls need no allocation for the
    // same type.
    if (!BuildBeamAngleLut(type, 1500.0, P[21], *w))
    {
        delete w;
        Rux::geo2::print_diagnostic("errmod_full", "failed allocating beam->angle LUT.\n");
        return nullptr;
    }
    return w;
}

// The type must be the one the workspace was created for, and S must reach index 12. A return of 0
// can come after some soundings have already been updated.
int ErrModComputeFull(int type, const double* P, const float* S, sSounding* soundings, int count,
                      sFullWorkspace* workspace)
{
    sFullWorkspace& ws = *workspace;
    double* W = ws.W;
    ws.cosA = std::cos(S[6] * kRad);
    ws.sinA = std::sin(S[6] * kRad);
    ws.cosB = std::cos(S[7] * kRad);
    ws.sinB = std::sin(S[7] * kRad);
    const double cA = ws.cosA, sA = ws.sinA, cB = ws.cosB, sB = ws.sinB;

    // u and v are the derivatives of P[9]*sB + P[10]*sA*cB + P[11]*cA*cB with respect to the
    // angles S[7] and S[6]. Their squares turn the angle variances W[5] and W[2] into a height
    // variance; with both angles zero they are simply P[9] and P[10].
    const double u = P[9] * cB - P[10] * sA * sB - P[11] * cA * sB;
    const double v = cA * P[10] * cB - sA * P[11] * cB;
    const double g = 1.0 - cB * cA;
    // The larger of a fixed variance and (2 * P[29] * S[9])², not their sum: with P[28] and P[29]
    // at 0.05 and S[9] at 1, 0.01 wins over 0.0025.
    const double m = std::max(W[1], 4.0 * Sq(P[29]) * Sq(S[9]));
    W[15] = (Sq(sA) * Sq(cB) + Sq(sB) + Sq(g)) * 2.0 * W[8] + W[5] * Sq(u) + W[2] * Sq(v) + m;

    const double x = P[2], y = P[3], z = P[4];
    const double sh = P[25] * kRad, sp = P[22] * kRad, sr = P[23] * kRad;
    // Horizontal share of the offsets x, y and z, the same for every beam and so worked out before
    // the loop. With both angles zero it shrinks to (x² + y²)*sh² + 2*(P[5]² + P[12]²) + z²*(sp² +
    // sr²), a handy check after a change.
    W[17] =
        (x * x * cB * cB + y * y * cA * cA + y * y * sA * sA * sB * sB + z * z * sB * sB * cA * cA + z * z * sA * sA -
         x * y * cB * sB * sA - z * x * cB * sB * cA - z * y * cB * cB * sA * cA) *
            sh * sh +
        (Sq(P[5]) + Sq(P[12])) * (cB * cB + cA * cA + sA * sA * sB * sB + sA * sA + cA * cA * sB * sB) +
        ((cA * cA * sB * sB + sA * sA) * y * y + (sA * sA * sB * sB + cA * cA) * z * z + z * y * cA * sA * cB * cB) *
            sp * sp +
        sr * sr * Sq(y * sA * cB + x * sB + z * cA * cB);

    const double s12 = S[12];
    // All terms but the first scale with S[12] squared, so at zero only P[8]² * P[33]² * cB² is
    // left.
    W[16] = Sq(P[8]) * Sq(P[33]) * cB * cB + W[10] * s12 * s12 * cB * cB +
            s12 * s12 * Sq(P[8]) * Sq(P[25] * kRad) * cB * cB + s12 * s12 * Sq(P[8]) * W[5] * sB * sB;

    if (!BuildBeamAngleLut(type, S[10], P[21], ws))
    {
        Rux::geo2::print_diagnostic("errmod_full", "failed to generate beam angles LUT.\n");
        return 0;
    }
    // This limits the number of soundings only. A sounding carries its own beam number, which need
    // not match its position, so the loop tests that separately.
    if (ws.beamCount < count)
    {
        Rux::geo2::print_diagnostic_format("errmod_full",
                                           "error: number of beams reported (%u) greater than maximum available "
                                           "to device ... something's wrong.\n",
                                           static_cast<unsigned>(count));
        return 0;
    }

    const double s10 = S[10], s11 = S[11];
    for (int i = 0; i < count; ++i)
    {
        sSounding& s = soundings[i];
        // A beam number beyond the device's table names no angle: that sounding is left as it is.
        if (s.beam >= ws.beamAngles.size())
            continue;
        const double theta = ws.beamAngles[s.beam];
        const double R = s.range, Z = s.depth;
        // Starts from zero at the threshold W[6], so the variance doesn't jump there. With a
        // threshold of 60 degrees, a beam at 65 contributes tan(5°)² = 0.00765 times W[7] /
        // S[10]².
        const double e =
            (W[7] > 0.0 && std::fabs(theta) > W[6]) ? Sq(std::tan(theta - W[6])) * W[7] / (s10 * s10) : 0.0;
        const double angleVar = GetBeamAngleVariance(type, S, s, theta);
        const double rangeVar = GetRangeVariance(type, S, s);
        const double tan2 = Sq(std::tan(theta));
        // Overwritten for each sounding; the diagnostics below print the value of the sounding
        // that failed.
        W[14] = angleVar + tan2 * W[3] / (4.0 * s11 * s11) + e + W[2];
        const double phi = theta + S[6] * kRad;
        const double sinPhi2 = Sq(std::sin(phi)), cosPhi2 = Sq(std::cos(phi));

        // The angle error counts with sin² and the range error with cos² of the beam's tilt:
        // straight down, the range dominates and the W[14] term vanishes, while far out the angle
        // error takes over.
        const double vertical = R * R * W[14] * sinPhi2 * cB * cB +
                                cB * cB * cosPhi2 * (rangeVar + R * R * W[3] / (s11 * s11)) +
                                R * R * cosPhi2 * sB * sB * W[5] + Z * Z * W[4] + W[15] + W[0];
        // A result that is not finite ends the whole call: earlier soundings keep their new
        // values, while this one and the later ones are left as they were.
        if (!std::isfinite(vertical))
        {
            Rux::geo2::print_diagnostic_format(
                "errmod_full", "warning: non-finite vertical error model output, beam = %d angle = %f d = %f f = %d\n",
                s.beam, theta / kRad, Z, static_cast<int>(s.detection));
            Rux::geo2::print_diagnostic_format("errmod_full", "debug: total_roll_var = %lf\n", W[14]);
            return 0;
        }
        s.verticalVariance = static_cast<float>(vertical);

        // Uses theta, the angle without S[6], where the vertical formula uses phi. The long
        // bracket is the same sum as W[14], written out again, so a term added to one does not
        // reach the other.
        const double horizontal =
            (1.0 - cB * cB * Sq(std::sin(theta))) * (angleVar + tan2 * W[3] / (4.0 * s11 * s11) + e + W[2]) * R * R +
            (sB * sB + tan2) * Z * Z * W[11] +
            (Sq(rangeVar) + Sq(Z * P[26] / (s11 * std::cos(theta)))) * Sq(1.0 - cB * cB * Sq(std::cos(theta))) +
            Z * Z * cB * cB * W[5] + W[16] + W[12] + W[17];
        if (!std::isfinite(horizontal))
        {
            Rux::geo2::print_diagnostic_format(
                "errmod_full",
                "warning: non-finite horizontal error model output, beam = %d angle = %f d = %f f = %d\n", s.beam,
                theta / kRad, Z, static_cast<int>(s.detection));
            Rux::geo2::print_diagnostic_format("errmod_full", "debug: total_roll_var = %lf\n", W[14]);
            // Milder than the vertical case: only the horizontal value is left unchanged, the new
            // vertical one stays, and the call can still return 1.
            continue;
        }
        s.horizontalVariance = static_cast<float>(horizontal);
    }
    return 1;
}

void ErrModFreeFull(sFullWorkspace* workspace)
{
    delete workspace;
}

const sModule& GetModule()
{
    // Static because the module table keeps its address. The table below is filled by position, so
    // its entries must follow the field order of sModule.
    static Rux::IProgress silent;
    static const sModule module = {15,
                                   &silent,
                                   "errmod",
                                   &ErrModCreateIho,
                                   &ErrModCreateFull,
                                   &ErrModFreeIho,
                                   &ErrModFreeFull,
                                   &ErrModComputeIho,
                                   &ErrModComputeFull};
    return module;
}
} // namespace Rux::ErrMod
