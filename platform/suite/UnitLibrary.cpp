#include "platform/suite/UnitLibrary.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <set>
#include <string>

namespace
{

struct UnitEntry
{
    int constant;
    double metres; // metres per unit
    const char* name;
    const char* shortName;
    const char* abbr;
};

const UnitEntry kUnits[] = {
    {UNIT_METERS, 1.0, "Meters", "Meter", "m"},
    {UNIT_FEET, 0.3048, "Feet", "Foot", "ft"},
    {UNIT_US_SURVEY_FEET, 1200.0 / 3937.0, "US Survey Feet", "US Survey Foot", "usft"},
    {UNIT_KILOMETERS, 1000.0, "Kilometers", "Kilometer", "km"},
    {UNIT_CENTIMETERS, 0.01, "Centimeters", "Centimeter", "cm"},
    {UNIT_MILLIMETERS, 0.001, "Millimeters", "Millimeter", "mm"},
    {UNIT_INCHES, 0.0254, "Inches", "Inch", "in"},
    {UNIT_YARDS, 0.9144, "Yards", "Yard", "yd"},
    {UNIT_FATHOMS, 1.8288, "Fathoms", "Fathom", "fm"},
    {UNIT_CHAINS, 20.1168, "Chains", "Chain", "ch"},
    {UNIT_STATUTE_MILES, 1609.344, "Statute Miles", "Mile", "mi"},
    {UNIT_LINKS, 0.201168, "Links", "Link", "li"},
    {UNIT_NAUTICAL_MILES, 1852.0, "Nautical Miles", "Nautical Mile", "NM"},
};

constexpr double kFootMetres = 0.3048;
constexpr double kUsFootMetres = 1200.0 / 3937.0;
constexpr double kKphMetresPerSecond = 1000.0 / 3600.0;
constexpr double kMphMetresPerSecond = 0.44704;
constexpr double kKnotMetresPerSecond = 1852.0 / 3600.0;
constexpr double kPi = 3.141592653589793;

const UnitEntry* FindUnit(int constant)
{
    for (const UnitEntry& u : kUnits)
        if (u.constant == constant)
            return &u;
    return nullptr;
}

struct State
{
    std::mutex lock;
    // Texts handed out stay valid: they are interned here and never removed.
    std::set<std::string> texts;
    int constant = UNIT_METERS;
    const char* name = "Meters";
    const char* shortName = "Meter";
    const char* abbr = "m";
};

State& GetState()
{
    static State state;
    return state;
}

// Read by every conversion; kept apart from the texts so conversions take no lock.
std::atomic<double> g_metresPerUnit{1.0};
std::atomic<int> g_angUnit{ANGUNIT_DEGREES};

const char* Intern(State& s, const std::string& text)
{
    return s.texts.insert(text).first->c_str();
}

double DegreesPerAngUnit(int unit)
{
    if (unit == ANGUNIT_CURRENT)
        unit = g_angUnit.load();
    switch (unit)
    {
    case ANGUNIT_DEGREES: return 1.0;
    case ANGUNIT_GRADS: return 0.9;
    case ANGUNIT_MILS: return 360.0 / 6400.0;
    case ANGUNIT_RADIANS: return 180.0 / kPi;
    case ANGUNIT_ARC_MINUTES: return 1.0 / 60.0;
    case ANGUNIT_ARC_SECONDS: return 1.0 / 3600.0;
    case ANGUNIT_REVOLUTIONS: return 360.0;
    default: return 1.0; // an unknown unit is taken as degrees
    }
}

inline double Factor()
{
    return g_metresPerUnit.load();
}

} // namespace

BOOL ControlUnitDLL()
{
    GetState();
    return TRUE;
}

BOOL SetUnit(int unitConstant)
{
    const UnitEntry* u = FindUnit(unitConstant);
    if (!u)
        return FALSE;
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.constant = u->constant;
    s.name = u->name;
    s.shortName = u->shortName;
    s.abbr = u->abbr;
    g_metresPerUnit.store(u->metres);
    return TRUE;
}

BOOL SetUnit(const char* name, double factor, int /*mode*/)
{
    if (!std::isfinite(factor) || factor <= 0.0)
        return FALSE;
    int constant = GetUnitConstant(factor);
    const UnitEntry* u = FindUnit(constant);
    std::string given = name ? name : "";
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.constant = constant;
    if (u)
    {
        s.name = given.empty() ? u->name : Intern(s, given);
        s.shortName = u->shortName;
        s.abbr = u->abbr;
        g_metresPerUnit.store(u->metres);
    }
    else
    {
        s.name = Intern(s, given.empty() ? std::string("User Defined") : given);
        s.shortName = s.name;
        s.abbr = s.name;
        g_metresPerUnit.store(factor);
    }
    return TRUE;
}

BOOL SetAngUnit(int angUnitConstant)
{
    if (angUnitConstant < ANGUNIT_DEGREES || angUnitConstant > ANGUNIT_REVOLUTIONS)
        return FALSE;
    g_angUnit.store(angUnitConstant);
    return TRUE;
}

int GetAngUnit()
{
    return g_angUnit.load();
}

int GetUnitConstant()
{
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.constant;
}

int GetUnitConstant(double factor)
{
    for (const UnitEntry& u : kUnits)
        if (CompareConvToMeters(u.metres, factor))
            return u.constant;
    return UNIT_USER_DEFINED;
}

double GetConvToMeters()
{
    return Factor();
}

double GetConvToMeters(int unitConstant)
{
    if (const UnitEntry* u = FindUnit(unitConstant))
        return u->metres;
    if (unitConstant == UNIT_USER_DEFINED && GetUnitConstant() == UNIT_USER_DEFINED)
        return Factor();
    return 0.0;
}

BOOL CompareConvToMeters(double factor1, double factor2)
{
    // Distinct units differ by far more (US survey and international feet by 2e-6).
    double scale = std::fmax(std::fabs(factor1), std::fabs(factor2));
    return std::fabs(factor1 - factor2) <= 1e-9 * scale ? TRUE : FALSE;
}

const char* GetUnitName()
{
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.name;
}

const char* GetUnitShort()
{
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.shortName;
}

const char* GetUnitAbbr()
{
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.abbr;
}

namespace
{
const char* UserText(int which)
{
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.constant == UNIT_USER_DEFINED)
        return which == 0 ? s.name : (which == 1 ? s.shortName : s.abbr);
    return which == 0 ? "User Defined" : (which == 1 ? "User" : "usr");
}
} // namespace

const char* GetUnitName(int unitConstant)
{
    if (const UnitEntry* u = FindUnit(unitConstant))
        return u->name;
    return unitConstant == UNIT_USER_DEFINED ? UserText(0) : "Unknown";
}

const char* GetUnitShort(int unitConstant)
{
    if (const UnitEntry* u = FindUnit(unitConstant))
        return u->shortName;
    return unitConstant == UNIT_USER_DEFINED ? UserText(1) : "Unknown";
}

const char* GetUnitAbbr(int unitConstant)
{
    if (const UnitEntry* u = FindUnit(unitConstant))
        return u->abbr;
    return unitConstant == UNIT_USER_DEFINED ? UserText(2) : "?";
}

double MetersToUnits(double value)
{
    return value / Factor();
}
double UnitsToMeters(double value)
{
    return value * Factor();
}
double FeetToUnits(double value)
{
    return value * kFootMetres / Factor();
}
double UnitsToFeet(double value)
{
    return value * Factor() / kFootMetres;
}
double FeetUSToUnits(double value)
{
    return value * kUsFootMetres / Factor();
}
double UnitsToFeetUS(double value)
{
    return value * Factor() / kUsFootMetres;
}
double KphToUnits(double value)
{
    return value * kKphMetresPerSecond / Factor();
}
double UnitsToKph(double value)
{
    return value * Factor() / kKphMetresPerSecond;
}
double MphToUnits(double value)
{
    return value * kMphMetresPerSecond / Factor();
}
double UnitsToMph(double value)
{
    return value * Factor() / kMphMetresPerSecond;
}
double KnotsToUnits(double value)
{
    return value * kKnotMetresPerSecond / Factor();
}
double UnitsToKnots(double value)
{
    return value * Factor() / kKnotMetresPerSecond;
}

double AngUnitsToDegrees(double value, int angUnitConstant)
{
    return value * DegreesPerAngUnit(angUnitConstant);
}
double DegreesToAngUnits(double value, int angUnitConstant)
{
    return value / DegreesPerAngUnit(angUnitConstant);
}
double AngUnitsToRadians(double value, int angUnitConstant)
{
    if (angUnitConstant == ANGUNIT_RADIANS)
        return value;
    return DegreesToRadians(AngUnitsToDegrees(value, angUnitConstant));
}
double RadiansToAngUnits(double value, int angUnitConstant)
{
    if (angUnitConstant == ANGUNIT_RADIANS)
        return value;
    return DegreesToAngUnits(RadiansToDegrees(value), angUnitConstant);
}
double DegreesToRadians(double value)
{
    return value * (kPi / 180.0);
}
double RadiansToDegrees(double value)
{
    return value * (180.0 / kPi);
}
