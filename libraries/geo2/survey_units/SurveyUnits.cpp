/*
 * Converts lengths, speeds and angles between survey units and names those units. Two tables give
 * each unit a factor to metres or to degrees, and conversions multiply by the factor of the source
 * and divide by that of the target. The free angle functions look the factor up by kind on each
 * call, while CSurveyUnits stores kind, name and factor for its linear and angular unit and
 * converts lengths with the stored linear factor. The setters keep those three fields in step, so
 * changes should go through them.
 */
#include "libraries/geo2/survey_units/SurveyUnits.h"

#include <cmath>
#include <cstddef>

namespace
{

struct UnitRow
{
    const char* name;
    const char* abbreviation;
    const char* shortName;
    double factor;
};

// Factors as exact doubles; row k − 1 is kind k.
const UnitRow kLinear[] = {
    {"Meters", "m", "meters", 1.0},
    {"International Feet", "ft", "feet", 0.3048},
    {"International Yards", "yd", "yards", 0.9144},
    {"US Survey Feet", "ftUS", "US feet", 0.304800609601219},
    {"Links", "lk", "links", 0.201168},
    {"Fathoms", "fm", "fathoms", 1.8288},
    {"Rods", "rd", "rods", 5.0292},
    {"Chains", "ch", "chains", 20.1168},
    {"Furlongs", "fur", "furlongs", 201.168},
    {"Cables", "cbl", "cables", 219.456},
    {"International Miles", "mi", "miles", 1609.344},
    {"US Survey Miles", "miUS", "US miles", 1609.347218694437},
    {"Nautical Miles", "NM", "N Miles", 1852.0},
    {"User Defined", "user", "user", 1.0},
};

// Degrees per unit: 100 grads are 90°, and 360 / 0.05625 makes 6400 mils a full turn. The
// user-defined row has to stay last in both tables, because FromFactor returns the table length
// for it.
const UnitRow kAngular[] = {
    {"Degrees", "\xC2\xB0", "degrees", 1.0},
    {"Grads", "gon", "grads", 0.9},
    {"Mils", "mil", "mils", 0.05625},
    {"Radians", "rad", "radians", 57.29577951308232},
    {"Arc Minutes", "'", "arcmins", 0.016666666666666666},
    {"Arc Seconds", "\"", "arcsecs", 0.0002777777777777778},
    {"Revolutions", "r", "rev", 360.0},
    {"User Defined", "user", "user", 1.0},
};

constexpr double kDegreesPerRadian = 57.29577951308232;
// These repeat factors from kLinear and must change with them, or FromFeet on an object set to
// feet would no longer return its argument.
constexpr double kFoot = 0.3048;
constexpr double kUsFoot = 0.304800609601219;
constexpr double kNauticalMile = 1852.0;
constexpr double kMile = 1609.344;
const UnitRow kUnknown = {"??", "??", "??", 1.0};

// Kinds start at 1, so 0 and anything beyond the table get the unknown row; its factor of 1 lets
// callers divide by the result.
template <size_t N>
const UnitRow& Row(const UnitRow (&table)[N], unsigned kind)
{
    return kind >= 1 && kind <= N ? table[kind - 1] : kUnknown;
}

// The tolerance has to stay well below 6e-7, the gap between the international and the US survey
// foot. A factor of 1 gives metres or degrees, the first rows; one that matches nothing, NaN
// included, gives the user-defined kind.
template <size_t N>
unsigned FromFactor(const UnitRow (&table)[N], double factor)
{
    // The user-defined row is not searched: its factor is the unit's own.
    for (unsigned k = 1; k < N; ++k)
        if (std::abs(table[k - 1].factor - factor) < 1e-9)
            return k;
    return unsigned(N);
}

} // namespace

std::string LinearUnitName(unsigned kind) { return Row(kLinear, kind).name; }
std::string LinearUnitAbbreviation(unsigned kind) { return Row(kLinear, kind).abbreviation; }
std::string LinearUnitShortName(unsigned kind) { return Row(kLinear, kind).shortName; }
double LinearUnitFactor(unsigned kind) { return kind == LinearUserDefined ? 1.0 : Row(kLinear, kind).factor; }
unsigned LinearUnitFromFactor(double factor) { return FromFactor(kLinear, factor); }

std::string AngularUnitName(unsigned kind) { return Row(kAngular, kind).name; }
std::string AngularUnitSymbol(unsigned kind) { return Row(kAngular, kind).abbreviation; }
std::string AngularUnitShortName(unsigned kind) { return Row(kAngular, kind).shortName; }
double AngularUnitFactor(unsigned kind) { return Row(kAngular, kind).factor; }
unsigned AngularUnitFromFactor(double factor) { return FromFactor(kAngular, factor); }

std::string DegreeSymbol() { return "\xC2\xB0"; }
std::string MinuteSymbol() { return "'"; }
std::string SecondSymbol() { return "\""; }

// Degrees are the common step: the factor multiplies on the way in and divides on the way out. The
// pointer overloads convert in place and ignore null.
double AngleToDegrees(double x, unsigned kind) { return x * AngularUnitFactor(kind); }
void AngleToDegrees(double* x, unsigned kind) { if (x) *x = AngleToDegrees(*x, kind); }
double DegreesToAngle(double x, unsigned kind) { return x / AngularUnitFactor(kind); }
void DegreesToAngle(double* x, unsigned kind) { if (x) *x = DegreesToAngle(*x, kind); }
double AngleToRadians(double x, unsigned kind) { return AngularUnitFactor(kind) * x / kDegreesPerRadian; }
void AngleToRadians(double* x, unsigned kind) { if (x) *x = AngleToRadians(*x, kind); }
double RadiansToAngle(double x, unsigned kind) { return kDegreesPerRadian * x / AngularUnitFactor(kind); }
void RadiansToAngle(double* x, unsigned kind) { if (x) *x = RadiansToAngle(*x, kind); }
double DegreesToRadians(double x) { return x / kDegreesPerRadian; }
double RadiansToDegrees(double x) { return kDegreesPerRadian * x; }
// One turn per minute is 360° in 60 s, so 6° per second gives 1.
double DegreesPerSecondToRpm(double x) { return x * 60.0 / 360.0; }
double RpmToDegreesPerSecond(double x) { return 360.0 * x / 60.0; }

// The casts select the constructor that takes kinds over the one that takes factors.
CSurveyUnits::CSurveyUnits() : CSurveyUnits(unsigned(LinearMeters), unsigned(AngularDegrees)) {}

CSurveyUnits::CSurveyUnits(unsigned linearKind) : CSurveyUnits(linearKind, unsigned(AngularDegrees)) {}

CSurveyUnits::CSurveyUnits(unsigned linearKind, unsigned angularKind)
{
    SetLinearUnit(linearKind);
    SetAngularUnit(angularKind);
}

CSurveyUnits::CSurveyUnits(double linearFactor) : CSurveyUnits(linearFactor, 1.0) {}

// A linear factor found in the table is replaced by the table's value, so 0.3048000001 becomes
// exactly 0.3048; any other is kept under the user-defined name.
CSurveyUnits::CSurveyUnits(double linearFactor, double angularFactor)
{
    const unsigned linear = LinearUnitFromFactor(linearFactor);
    if (linear == LinearUserDefined)
        SetLinearUnit(LinearUnitName(linear), linearFactor);
    else
        SetLinearUnit(linear);
    SetAngularUnit(AngularUnitFromFactor(angularFactor));
}

void CSurveyUnits::SetLinearUnit(unsigned kind)
{
    m_linearName = LinearUnitName(kind);
    if (kind >= LinearMeters && kind < LinearUserDefined)
        m_linearFactor = LinearUnitFactor(kind);
    else if (kind != LinearUserDefined)
        m_linearFactor = 1.0;
    m_linearKind = kind;
}

// The kind follows from the factor, not the name: any name with 0.3048 counts as international
// feet, and ChainageLabel then returns "ft". The factor must not be 0, since the From conversions
// divide by it.
void CSurveyUnits::SetLinearUnit(const std::string& name, double factor)
{
    m_linearName = name;
    m_linearFactor = factor;
    m_linearKind = LinearUnitFromFactor(factor);
}

// User-defined and unknown kinds both get the factor 1, so a user-defined factor has to come
// through the overload that takes a name.
void CSurveyUnits::SetAngularUnit(unsigned kind)
{
    m_angularName = AngularUnitName(kind);
    m_angularFactor = kind >= AngularDegrees && kind < AngularUserDefined ? AngularUnitFactor(kind) : 1.0;
    m_angularKind = kind;
}

void CSurveyUnits::SetAngularUnit(const std::string& name, double factor)
{
    m_angularName = name;
    m_angularFactor = factor;
    m_angularKind = AngularUnitFromFactor(factor);
}

// For the user-defined kind this returns the object's current factor, whatever kind is set; other
// kinds come from the table.
double CSurveyUnits::LinearFactorOf(unsigned kind) const
{
    return kind == LinearUserDefined ? m_linearFactor : LinearUnitFactor(kind);
}

double CSurveyUnits::FromMetres(double x) const { return x / m_linearFactor; }
void CSurveyUnits::FromMetres(double* x) const { if (x) *x = FromMetres(*x); }
double CSurveyUnits::FromFeet(double x) const { return kFoot * x / m_linearFactor; }
void CSurveyUnits::FromFeet(double* x) const { if (x) *x = FromFeet(*x); }
double CSurveyUnits::FromUsFeet(double x) const { return kUsFoot * x / m_linearFactor; }
void CSurveyUnits::FromUsFeet(double* x) const { if (x) *x = FromUsFeet(*x); }
double CSurveyUnits::FromNauticalMiles(double x) const { return kNauticalMile * x / m_linearFactor; }
void CSurveyUnits::FromNauticalMiles(double* x) const { if (x) *x = FromNauticalMiles(*x); }
// Speeds come out in this object's linear unit per second: 10 knots are 18520 / 3600, about 5.144,
// when the unit is metres.
double CSurveyUnits::FromKnots(double x) const { return kNauticalMile * x / 3600.0 / m_linearFactor; }
double CSurveyUnits::FromMilesPerHour(double x) const { return kMile * x / 3600.0 / m_linearFactor; }
double CSurveyUnits::FromKilometresPerHour(double x) const { return x / 3.6 / m_linearFactor; }
double CSurveyUnits::ToMetres(double x) const { return m_linearFactor * x; }
void CSurveyUnits::ToMetres(double* x) const { if (x) *x = ToMetres(*x); }
double CSurveyUnits::ToFeet(double x) const { return m_linearFactor * x / kFoot; }
void CSurveyUnits::ToFeet(double* x) const { if (x) *x = ToFeet(*x); }
double CSurveyUnits::ToUsFeet(double x) const { return m_linearFactor * x / kUsFoot; }
void CSurveyUnits::ToUsFeet(double* x) const { if (x) *x = ToUsFeet(*x); }
double CSurveyUnits::ToKnots(double x) const { return m_linearFactor * x * 3600.0 / kNauticalMile; }
double CSurveyUnits::ToMilesPerHour(double x) const { return m_linearFactor * x * 3600.0 / kMile; }
double CSurveyUnits::ToKilometresPerHour(double x) const { return m_linearFactor * x * 3.6; }

std::string CSurveyUnits::ChainageLabel(bool useKilometres) const
{
    switch (m_linearKind)
    {
    case LinearMeters: return useKilometres ? "KP" : "MP";
    case LinearInternationalFeet: return "ft";
    case LinearUsSurveyFeet: return "ftUS";
    default: return "UP";
    }
}

// Has to scale under the same condition that makes ChainageLabel return "KP": in metres 1500
// becomes 1.5, while in other units useKilometres changes neither value nor label.
double CSurveyUnits::ChainageValue(double x, bool useKilometres) const
{
    return m_linearKind == LinearMeters && useKilometres ? x * 0.001 : x;
}
