#pragma once
// The suite's unit library: it holds the process's current survey (length) unit
// and angle unit, converts between metres, fixed units and the survey unit, and
// gives unit names and abbreviations. Speeds convert to and from survey units
// per second. All functions are safe to call from any thread.
#include "platform/win32/Types.h"

// Linear unit constants (metres per unit in brackets).
inline constexpr int UNIT_METERS = 1;         // 1
inline constexpr int UNIT_FEET = 2;           // international foot, 0.3048
inline constexpr int UNIT_US_SURVEY_FEET = 3; // 1200/3937
inline constexpr int UNIT_KILOMETERS = 4;
inline constexpr int UNIT_CENTIMETERS = 5;
inline constexpr int UNIT_MILLIMETERS = 6;
inline constexpr int UNIT_INCHES = 7;
inline constexpr int UNIT_YARDS = 8;
inline constexpr int UNIT_FATHOMS = 9;
inline constexpr int UNIT_CHAINS = 10; // Gunter's chain, 66 feet
inline constexpr int UNIT_STATUTE_MILES = 11;
inline constexpr int UNIT_LINKS = 12; // Gunter's link, 1/100 chain
inline constexpr int UNIT_NAUTICAL_MILES = 13;
inline constexpr int UNIT_USER_DEFINED = 14; // any other factor

// Angle unit constants; 0 stands for the current angle unit.
inline constexpr int ANGUNIT_CURRENT = 0;
inline constexpr int ANGUNIT_DEGREES = 1;
inline constexpr int ANGUNIT_GRADS = 2;
inline constexpr int ANGUNIT_MILS = 3; // 6400 to the circle
inline constexpr int ANGUNIT_RADIANS = 4;
inline constexpr int ANGUNIT_ARC_MINUTES = 5;
inline constexpr int ANGUNIT_ARC_SECONDS = 6;
inline constexpr int ANGUNIT_REVOLUTIONS = 7;

// Set-up. ControlUnitDLL prepares the library (metres and degrees until a unit is set).
BOOL ControlUnitDLL();
BOOL SetUnit(int unitConstant);
// Sets the survey unit by name and metres-per-unit factor; a factor matching a
// known unit takes that unit's constant, any other becomes the user-defined
// unit under the given name. The mode is passed through by the callers' records
// and does not change the result. A factor that is not a positive number is
// refused (FALSE) and the unit stays.
BOOL SetUnit(const char* name, double factor, int mode);
BOOL SetAngUnit(int angUnitConstant);
int GetAngUnit();

// Unit constants, factors and texts. Texts stay valid for the life of the process.
int GetUnitConstant();
int GetUnitConstant(double factor);
double GetConvToMeters();
double GetConvToMeters(int unitConstant);
BOOL CompareConvToMeters(double factor1, double factor2);
const char* GetUnitName();
const char* GetUnitName(int unitConstant);
const char* GetUnitShort();
const char* GetUnitShort(int unitConstant);
const char* GetUnitAbbr();
const char* GetUnitAbbr(int unitConstant);

// Lengths (and speeds per second) between fixed units and survey units.
double MetersToUnits(double value);
double UnitsToMeters(double value);
double FeetToUnits(double value);
double UnitsToFeet(double value);
double FeetUSToUnits(double value);
double UnitsToFeetUS(double value);
// Speeds between fixed units and survey units per second.
double KphToUnits(double value);
double UnitsToKph(double value);
double MphToUnits(double value);
double UnitsToMph(double value);
double KnotsToUnits(double value);
double UnitsToKnots(double value);

// Angles.
double AngUnitsToDegrees(double value, int angUnitConstant);
double DegreesToAngUnits(double value, int angUnitConstant);
double AngUnitsToRadians(double value, int angUnitConstant);
double RadiansToAngUnits(double value, int angUnitConstant);
double DegreesToRadians(double value);
double RadiansToDegrees(double value);
