/*
 * Looks a unit kind up in one table for its texts and in GetUnitKindFactor for its size, and
 * builds labels, ratios and conversions on those two. A conversion multiplies by the source factor
 * and divides by the target factor, passing through a shared base unit; nothing compares
 * dimensions, so callers must pair kinds that belong together. Length and speed factors are asked
 * of the unit library at each call and not kept here. A factor of 0 marks an unknown kind: some
 * functions then leave the value alone, others return 0.
 */
#include "libraries/core/UnitFrontEnd.h"

#include <cctype>
#include <cmath>

#include "libraries/core/Numeric.h"
#include "platform/suite/UnitLibrary.h"

namespace
{

struct KindText
{
    const char* name;
    const char* abbr;
};

// The index is the eUnitKind value, so a new kind must take the same place here and in the enum.
// Signs outside ASCII are written as UTF-8 bytes; a hex escape takes in every hex digit behind it,
// so a following letter from a to f would need a split literal.
const KindText kKinds[] = {
    {"Meters", "m"},
    {"Feet", "ft"},
    {"Lanes", "ln"},
    {"Degrees", "\xC2\xB0"},
    {"Grads", "gon"},
    {"Radians", "rad"},
    {"Arc Minutes", "'"},
    {"Arc Seconds", "\""},
    {"Seconds", "s"},
    {"Milliseconds", "ms"},
    {"Cycles", " "},
    {"Hertz", "Hz"},
    {"RPM", "rpm"},
    {"Tons / Meter^3", "t/m\xC2\xB3"},
    {"Tons", "ton"},
    {"Meters^3", "m\xC2\xB3"},
    {"Tesla", "T"},
    {"Degrees / Year", "\xC2\xB0/y"},
    {"Degrees / Second", "\xC2\xB0/s"},
    {"Units / Second", "su/s"},
    {"Meters / Second", "m/s"},
    {"Feet / Second", "ft/s"},
    {"Kilometers / Hour", "km/h"},
    {"Miles / Hour", "mi/h"},
    {"Knots", "kn"},
    {"Survey Unit", "su"},
    {"Other", " "},
    {"Bar", "bar"},
    {"Atm", "atm"},
    {"Psi", "psi"},
    {"Pascal", "Pa"},
    {"Meters / Second^2", "m/s\xC2\xB2"},
    {"Microradians", "\xC2\xB5rad"},
    {"Percent", "%"},
    {"Parts-Per-Million", "ppm"},
    {"Parts-Per-Billion", "ppb"},
};
constexpr int kKindCount = static_cast<int>(sizeof(kKinds) / sizeof(kKinds[0]));

struct PrefixEntry
{
    const char* name;
    const char* abbr;
    double factor;
};

// Indexed by eUnitPrefix, in enum order. GetPrefixOfFactor compares these doubles exactly, so a
// changed literal also changes which factors are recognised.
const PrefixEntry kPrefixes[] = {
    {"", "", 1.0},       {"Deci", "d", 0.1},   {"Centi", "c", 0.01}, {"Milli", "m", 0.001}, {"Micro", "\xC2\xB5", 1e-6},
    {"Nano", "n", 1e-9}, {"Pico", "p", 1e-12}, {"Deca", "da", 10.0}, {"Hecto", "h", 100.0}, {"Kilo", "k", 1000.0},
    {"Mega", "M", 1e6},  {"Giga", "G", 1e9},   {"Tera", "T", 1e12},
};
constexpr int kPrefixCount = static_cast<int>(sizeof(kPrefixes) / sizeof(kPrefixes[0]));

// Angle unit constants of the unit library as the kinds use them.
constexpr int kAngDegrees = 1, kAngGrads = 2, kAngRadians = 4, kAngMinutes = 5, kAngSeconds = 6, kAngRevolutions = 7;

// Library constant for the angle kinds 4 to 7, else 0.
int AngleConstantOfKind(int kind)
{
    switch (kind)
    {
    case UK_GRADS: return kAngGrads;
    case UK_RADIANS: return kAngRadians;
    case UK_ARC_MINUTES: return kAngMinutes;
    case UK_ARC_SECONDS: return kAngSeconds;
    default: return 0;
    }
}

// Drops spaces and lowers letters: "Degrees / Year" becomes "degrees/year". The cast to unsigned
// char is needed because tolower is undefined for most negative values, which UTF-8 sign bytes
// have where char is signed.
CString Compact(const CString& text)
{
    std::string out;
    for (char ch : text.str())
    {
        if (ch == ' ')
            continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return CString(out);
}

} // namespace

// ---------------------------------------------------------------- kinds and names

int GetUnitConstantOfKind(int kind)
{
    // The numbers repeat across dimensions: 1 comes back for metres and for degrees, 2 for feet
    // and for grads. The result has a meaning only together with the dimension of the kind.
    switch (kind)
    {
    case 0:
    case 3:
    case 18:
    case 20:
    case 31: return 1;
    case 1:
    case 4:
    case 21: return 2;
    case 5: return 4;
    case 6: return 5;
    case 7: return 6;
    case 19:
    // These two ask the library for its own unit, so their result is not fixed per kind.
    case 25: return GetUnitConstant();
    case 23: return 11;
    case 24: return 13;
    default: return 14;
    }
}

bool IsLinearKind(int kind)
{
    return kind == 0 || kind == 1 || kind == 25;
}
bool IsRateKind(int kind)
{
    return kind >= 19 && kind <= 24;
}
bool IsAngleKind(int kind)
{
    return (kind >= 3 && kind <= 7) || kind == 32;
}
bool IsPressureKind(int kind)
{
    return kind >= 27 && kind <= 30;
}
bool IsRatioKind(int kind)
{
    return kind >= 33 && kind <= 35;
}

CString GetUnitKindName(int kind)
{
    return (kind >= 0 && kind < kKindCount) ? CString(kKinds[kind].name) : CString("???");
}

CString GetUnitKindAbbr(int kind)
{
    return (kind >= 0 && kind < kKindCount) ? CString(kKinds[kind].abbr) : CString("?");
}

CString GetPrefixName(int prefix)
{
    return (prefix >= 0 && prefix < kPrefixCount) ? CString(kPrefixes[prefix].name) : CString();
}

CString GetPrefixAbbr(int prefix)
{
    return (prefix >= 0 && prefix < kPrefixCount) ? CString(kPrefixes[prefix].abbr) : CString();
}

// The 0 for an index outside the table differs from UP_NONE, whose factor is 1.
double GetPrefixFactor(int prefix)
{
    return (prefix >= 0 && prefix < kPrefixCount) ? kPrefixes[prefix].factor : 0.0;
}

// Needs an exact match: 0.001 gives 3, but 0.1 * 0.1 is slightly above 0.01 in binary and gives 0.
// A factor of 1 gives 0 too, so that result does not prove the factor was known.
int GetPrefixOfFactor(double factor)
{
    for (int p = 0; p < kPrefixCount; ++p)
        if (factor == kPrefixes[p].factor)
            return p;
    return 0;
}

CString GetUnitNameOfFactor(double factor)
{
    return CString(GetUnitName(GetUnitConstant(factor)));
}
CString GetUnitAbbrOfFactor(double factor)
{
    return CString(GetUnitAbbr(GetUnitConstant(factor)));
}
int GetUnitConstantOfFactor(double factor)
{
    return GetUnitConstant(factor);
}

int KindOfUnitConstant(int unitConstant)
{
    if (unitConstant == 1)
        return UK_METERS;
    if (unitConstant == 2)
        return UK_FEET;
    return UK_SURVEY_UNIT;
}

// Tests for exact equality with the library's factors, so a metre or foot factor that lost digits
// on its way can come out as the survey unit.
int KindOfFactor(double factor)
{
    if (factor == GetConvToMeters(1))
        return UK_METERS;
    if (factor == GetConvToMeters(2))
        return UK_FEET;
    return UK_SURVEY_UNIT;
}

CString GetUnitNameOfKind(int kind, bool fromLibrary)
{
    if (kind < 0 || kind == UK_SURVEY_UNIT)
        return fromLibrary ? CString(GetUnitName()) : CString("Survey Unit");
    if (kind == UK_UNITS_PER_SECOND)
        return fromLibrary ? CString(GetUnitName()) + " / Second" : CString("Units / Second");
    if (kind == UK_METERS)
        return CString(GetUnitName(1));
    if (kind == UK_FEET)
        return CString(GetUnitName(2));
    if (kind == UK_OTHER)
        return CString("   ");
    return GetUnitKindName(kind);
}

// Has the same order of cases as GetUnitNameOfKind; change both together to keep name and label in
// step.
CString GetUnitLabel(int kind, bool fromLibrary)
{
    if (kind < 0 || kind == UK_SURVEY_UNIT)
        return fromLibrary ? CString(GetUnitAbbr()) : CString("su");
    if (kind == UK_UNITS_PER_SECOND)
        return fromLibrary ? CString(GetUnitAbbr()) + "/s" : CString("su/s");
    if (kind == UK_METERS)
        return CString(GetUnitAbbr(1));
    if (kind == UK_FEET)
        return CString(GetUnitAbbr(2));
    if (kind == UK_OTHER)
        return CString(" ");
    return GetUnitKindAbbr(kind);
}

CString GetRateUnitName(int kind, bool fromLibrary)
{
    CString name = GetUnitNameOfKind(kind, fromLibrary);
    return IsRateKind(kind) ? name : AppendPerSecond(name);
}

CString GetRateUnitLabel(int kind, bool fromLibrary)
{
    CString label = GetUnitLabel(kind, fromLibrary);
    return IsRateKind(kind) ? label : AppendPerSecondAbbr(label);
}

// Joins the parts without a space: prefix 3 with kind 5 gives "MilliRadians", or "milliradians"
// when compact.
CString GetPrefixedUnitName(int prefix, int kind, bool compact)
{
    CString text = GetPrefixName(prefix) + GetUnitNameOfKind(kind, false);
    return compact ? Compact(text) : text;
}

CString GetPrefixedUnitLabel(int prefix, int kind, bool compact)
{
    CString text = GetPrefixAbbr(prefix) + GetUnitLabel(kind, false);
    return compact ? Compact(text) : text;
}

CString AppendPerSecond(const CString& text)
{
    return text + " / Second";
}
CString AppendSquared(const CString& text)
{
    return text + " Squared";
}
CString AppendCubed(const CString& text)
{
    return text + " Cubed";
}
CString AppendPerSecondAbbr(const CString& text)
{
    return text + "/s";
}
CString AppendSquaredAbbr(const CString& text)
{
    return text + "\xC2\xB2";
}
CString AppendCubedAbbr(const CString& text)
{
    return text + "\xC2\xB3";
}

// ---------------------------------------------------------------- factors

double GetUnitKindFactor(int kind)
{
    // Each factor is the size of one unit of the kind in its base unit. Unknown kinds give 0,
    // which the callers here test before they divide.
    switch (kind)
    {
    case UK_METERS: return MetersToUnits(1.0);
    case UK_FEET: return FeetToUnits(1.0);
    case UK_LANES: return 1.0;
    case UK_DEGREES: return AngUnitsToDegrees(1.0, kAngDegrees);
    case UK_GRADS: return AngUnitsToDegrees(1.0, kAngGrads);
    case UK_RADIANS: return AngUnitsToDegrees(1.0, kAngRadians);
    case UK_ARC_MINUTES: return AngUnitsToDegrees(1.0, kAngMinutes);
    case UK_ARC_SECONDS: return AngUnitsToDegrees(1.0, kAngSeconds);
    case UK_SECONDS: return 1.0;
    case UK_MILLISECONDS: return 0.001;
    case UK_CYCLES: return 1.0;
    case UK_HERTZ: return 1.0;
    // One turn per minute is 1/60 turn per second, which makes 6 degrees per second.
    case UK_RPM: return AngUnitsToDegrees(1.0 / 60.0, kAngRevolutions);
    // Density falls with the cube of the length factor, while volume grows with it. If a metre
    // were 2 survey units, a cubic metre would be 8 cubic units and this factor 0.125.
    case UK_TONS_PER_CUBIC_METER: return std::pow(MetersToUnits(1.0), -3.0);
    case UK_TONS: return 1.0;
    case UK_CUBIC_METERS: return std::pow(MetersToUnits(1.0), 3.0);
    case UK_TESLA: return 1.0;
    // The number is 1 / 31556952, the seconds in a year of 365.2425 days, so the result is in
    // degrees per second.
    case UK_DEGREES_PER_YEAR: return AngUnitsToDegrees(3.168873850681143e-8, kAngDegrees);
    case UK_DEGREES_PER_SECOND: return AngUnitsToDegrees(1.0, kAngDegrees);
    case UK_UNITS_PER_SECOND: return 1.0;
    case UK_METERS_PER_SECOND: return MetersToUnits(1.0);
    case UK_FEET_PER_SECOND: return FeetToUnits(1.0);
    case UK_KILOMETERS_PER_HOUR: return KphToUnits(1.0);
    case UK_MILES_PER_HOUR: return MphToUnits(1.0);
    case UK_KNOTS: return KnotsToUnits(1.0);
    case UK_SURVEY_UNIT: return 1.0;
    case UK_OTHER: return 1.0;
    case UK_BAR: return 1.0;
    case UK_ATM: return 1.01325;
    case UK_PSI: return 0.06894757;
    case UK_PASCAL: return 0.00001;
    case UK_METERS_PER_SECOND_SQUARED: return MetersToUnits(1.0);
    case UK_MICRORADIANS: return AngUnitsToDegrees(0.000001, kAngRadians);
    case UK_PERCENT: return 0.01;
    case UK_PPM: return 0.000001;
    case UK_PPB: return 0.000000001;
    default: return 0.0;
    }
}

// Bar to pascal gives 1 / 0.00001, about 100000. Equal kinds give 1 even when unknown, but an
// unknown kind paired with a different one gives 0, so test the result before scaling with it.
double GetUnitRatio(int fromKind, int toKind)
{
    if (fromKind == toKind)
        return 1.0;
    return RatioOfFactors(GetUnitKindFactor(fromKind), GetUnitKindFactor(toKind));
}

double RatioOfFactors(double a, double b)
{
    if (a <= 0.0 || b <= 0.0)
        return 0.0;
    return a / b;
}

// Skips the step of a kind without a factor: with an unknown target the value stays in the base
// unit of the source. 500 milliseconds to seconds is 500 * 0.001 / 1 = 0.5.
double ConvertUnits(double value, int fromKind, int toKind)
{
    if (fromKind == toKind)
        return value;
    double from = GetUnitKindFactor(fromKind);
    double to = GetUnitKindFactor(toKind);
    if (from != 0.0)
        value *= from;
    if (to != 0.0)
        value /= to;
    return value;
}

// 12 RPM become 72 degrees per second. FromBaseUnit also leaves the value alone when the factor is
// 0, so the two still undo each other for unknown kinds.
double ToBaseUnit(double value, int kind)
{
    double f = GetUnitKindFactor(kind);
    return f == 0.0 ? value : value * f;
}

double FromBaseUnit(double value, int kind)
{
    double f = GetUnitKindFactor(kind);
    return f == 0.0 ? value : value / f;
}

double LinearToUnits(double value, int kind)
{
    if (kind == UK_METERS)
        return MetersToUnits(value);
    if (kind == UK_FEET)
        return FeetToUnits(value);
    return value;
}

double UnitsToLinear(double value, int kind)
{
    if (kind == UK_METERS)
        return UnitsToMeters(value);
    if (kind == UK_FEET)
        return UnitsToFeet(value);
    return value;
}

// The default also serves UK_UNITS_PER_SECOND, which is already the target unit.
double SpeedToUnits(double value, int kind)
{
    switch (kind)
    {
    case UK_METERS_PER_SECOND: return MetersToUnits(value);
    case UK_FEET_PER_SECOND: return FeetToUnits(value);
    case UK_KILOMETERS_PER_HOUR: return KphToUnits(value);
    case UK_MILES_PER_HOUR: return MphToUnits(value);
    case UK_KNOTS: return KnotsToUnits(value);
    default: return value;
    }
}

double UnitsToSpeed(double value, int kind)
{
    switch (kind)
    {
    case UK_METERS_PER_SECOND: return UnitsToMeters(value);
    case UK_FEET_PER_SECOND: return UnitsToFeet(value);
    case UK_KILOMETERS_PER_HOUR: return UnitsToKph(value);
    case UK_MILES_PER_HOUR: return UnitsToMph(value);
    case UK_KNOTS: return UnitsToKnots(value);
    default: return value;
    }
}

// Microradians have no entry in AngleConstantOfKind and are scaled to radians first: 1000 of them
// are 0.001 radians, about 0.0573 degrees. Degrees reach the last return, already in the wanted
// unit.
double AngleToDegrees(double value, int kind)
{
    if (int c = AngleConstantOfKind(kind))
        return AngUnitsToDegrees(value, c);
    if (kind == UK_MICRORADIANS)
        return AngUnitsToDegrees(value * 1e-6, kAngRadians);
    return value;
}

double DegreesToAngle(double value, int kind)
{
    if (int c = AngleConstantOfKind(kind))
        return DegreesToAngUnits(value, c);
    if (kind == UK_MICRORADIANS)
        return DegreesToAngUnits(value, kAngRadians) * 1e6;
    return value;
}

double AngleToRadians(double value, int kind)
{
    if (int c = AngleConstantOfKind(kind))
        return AngUnitsToRadians(value, c);
    if (kind == UK_MICRORADIANS)
        return value * 1e-6;
    return value;
}

double RadiansToAngle(double value, int kind)
{
    if (int c = AngleConstantOfKind(kind))
        return RadiansToAngUnits(value, c);
    if (kind == UK_MICRORADIANS)
        return value * 1e6;
    return value;
}

void DegreesToRadiansInPlace(double& value)
{
    value *= 0.017453292519943295;
}
void DegreesToRadiansInPlace(double& value1, double& value2)
{
    DegreesToRadiansInPlace(value1);
    DegreesToRadiansInPlace(value2);
}
// Expects two adjacent doubles, such as x and y at the start of a point; null is ignored.
void DegreesToRadiansInPlace(double* pair)
{
    if (pair)
        DegreesToRadiansInPlace(pair[0], pair[1]);
}
void RadiansToDegreesInPlace(double& value)
{
    value *= 57.29577951308232;
}
void RadiansToDegreesInPlace(double& value1, double& value2)
{
    RadiansToDegreesInPlace(value1);
    RadiansToDegreesInPlace(value2);
}
void RadiansToDegreesInPlace(double* pair)
{
    if (pair)
        RadiansToDegreesInPlace(pair[0], pair[1]);
}

namespace
{
// The ratio that converts from one kind to the other, or 0 when nothing applies.
double ApplicableRatio(int fromKind, int toKind)
{
    // Callers use the result as a condition, so 0 leaves their values untouched. Equal kinds and a
    // ratio of exactly 1 count as nothing to do, which also skips the rounding: 1.23456 from
    // seconds to seconds with 2 decimals stays 1.23456.
    if (fromKind == toKind)
        return 0.0;
    double from = GetUnitKindFactor(fromKind), to = GetUnitKindFactor(toKind);
    if (from <= 0.0 || to <= 0.0)
        return 0.0;
    double ratio = from / to;
    return ratio == 1.0 ? 0.0 : ratio;
}

// Negative decimals, the default of the public functions, mean no rounding.
void Scale(double& value, double ratio, int decimals)
{
    value *= ratio;
    if (decimals >= 0)
        value = RoundToDecimals(value, decimals);
}
} // namespace

void ConvertValueUnits(double& value, int fromKind, int toKind, int decimals)
{
    if (double ratio = ApplicableRatio(fromKind, toKind))
        Scale(value, ratio, decimals);
}

// Works in double, so scaling and rounding come before the single narrowing. With nothing to
// convert, the float gets its old value back.
void ConvertValueUnits(float& value, int fromKind, int toKind, int decimals)
{
    double v = value;
    ConvertValueUnits(v, fromKind, toKind, decimals);
    value = static_cast<float>(v);
}

// The ratio is found once, so both values are converted or both are left alone.
void ConvertPairUnits(double& value1, double& value2, int fromKind, int toKind, int decimals)
{
    if (double ratio = ApplicableRatio(fromKind, toKind))
    {
        Scale(value1, ratio, decimals);
        Scale(value2, ratio, decimals);
    }
}

void ConvertTripleUnits(double& x, double& y, double& z, int fromKind, int toKind, int decimals)
{
    if (double ratio = ApplicableRatio(fromKind, toKind))
    {
        Scale(x, ratio, decimals);
        Scale(y, ratio, decimals);
        Scale(z, ratio, decimals);
    }
}

// Needs room for three doubles. Without linear, fromKind and toKind concern point[2] alone; x and
// y change only when xyAngleKind is radians, and decimals does not round them.
void ConvertPointUnits(double* point, bool linear, int fromKind, int toKind, int xyAngleKind, int decimals)
{
    if (!point)
        return;
    if (linear)
    {
        ConvertTripleUnits(point[0], point[1], point[2], fromKind, toKind, decimals);
        return;
    }
    if (xyAngleKind == UK_RADIANS)
        DegreesToRadiansInPlace(point);
    ConvertValueUnits(point[2], fromKind, toKind, decimals);
}
