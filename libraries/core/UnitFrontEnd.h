#pragma once
// The program's unit kinds over the suite's unit library: a numbering of 36
// quantities with names, abbreviations and a factor to the base unit of each
// dimension (survey units, degrees, seconds, bar or the fraction 1), SI
// prefixes, conversions of values, pairs, triples and points between kinds, and
// builders of derived labels. Texts are UTF-8.
#include "platform/mfc/CString.h"

enum eUnitKind : int
{
    UK_METERS = 0,
    UK_FEET = 1,
    UK_LANES = 2,
    UK_DEGREES = 3,
    UK_GRADS = 4,
    UK_RADIANS = 5,
    UK_ARC_MINUTES = 6,
    UK_ARC_SECONDS = 7,
    UK_SECONDS = 8,
    UK_MILLISECONDS = 9,
    UK_CYCLES = 10,
    UK_HERTZ = 11,
    UK_RPM = 12,
    UK_TONS_PER_CUBIC_METER = 13,
    UK_TONS = 14,
    UK_CUBIC_METERS = 15,
    UK_TESLA = 16,
    UK_DEGREES_PER_YEAR = 17,
    UK_DEGREES_PER_SECOND = 18,
    UK_UNITS_PER_SECOND = 19,
    UK_METERS_PER_SECOND = 20,
    UK_FEET_PER_SECOND = 21,
    UK_KILOMETERS_PER_HOUR = 22,
    UK_MILES_PER_HOUR = 23,
    UK_KNOTS = 24,
    UK_SURVEY_UNIT = 25,
    UK_OTHER = 26,
    UK_BAR = 27,
    UK_ATM = 28,
    UK_PSI = 29,
    UK_PASCAL = 30,
    UK_METERS_PER_SECOND_SQUARED = 31,
    UK_MICRORADIANS = 32,
    UK_PERCENT = 33,
    UK_PPM = 34,
    UK_PPB = 35,
};

enum eUnitPrefix : int
{
    UP_NONE = 0,
    UP_DECI = 1,
    UP_CENTI = 2,
    UP_MILLI = 3,
    UP_MICRO = 4,
    UP_NANO = 5,
    UP_PICO = 6,
    UP_DECA = 7,
    UP_HECTO = 8,
    UP_KILO = 9,
    UP_MEGA = 10,
    UP_GIGA = 11,
    UP_TERA = 12,
};

// Kinds and names. (Whether two metres-per-unit factors denote the same unit is
// the unit library's CompareConvToMeters.)
int GetUnitConstantOfKind(int kind);
bool IsLinearKind(int kind);
bool IsRateKind(int kind);
bool IsAngleKind(int kind);
bool IsPressureKind(int kind);
bool IsRatioKind(int kind);
CString GetUnitKindName(int kind);
CString GetUnitKindAbbr(int kind);
CString GetPrefixName(int prefix);
CString GetPrefixAbbr(int prefix);
double GetPrefixFactor(int prefix);
int GetPrefixOfFactor(double factor);
CString GetUnitNameOfFactor(double factor);
CString GetUnitAbbrOfFactor(double factor);
int GetUnitConstantOfFactor(double factor);
int KindOfUnitConstant(int unitConstant);
int KindOfFactor(double factor);
CString GetUnitNameOfKind(int kind, bool fromLibrary);
CString GetUnitLabel(int kind, bool fromLibrary);
CString GetRateUnitName(int kind, bool fromLibrary);
CString GetRateUnitLabel(int kind, bool fromLibrary);
CString GetPrefixedUnitName(int prefix, int kind, bool compact);
CString GetPrefixedUnitLabel(int prefix, int kind, bool compact);
CString AppendPerSecond(const CString& text);
CString AppendSquared(const CString& text);
CString AppendCubed(const CString& text);
CString AppendPerSecondAbbr(const CString& text);
CString AppendSquaredAbbr(const CString& text);
CString AppendCubedAbbr(const CString& text);

// Factors and conversions
double GetUnitKindFactor(int kind);
double GetUnitRatio(int fromKind, int toKind);
double RatioOfFactors(double a, double b);
double ConvertUnits(double value, int fromKind, int toKind);
double ToBaseUnit(double value, int kind);
double FromBaseUnit(double value, int kind);
double LinearToUnits(double value, int kind);
double UnitsToLinear(double value, int kind);
double SpeedToUnits(double value, int kind);
double UnitsToSpeed(double value, int kind);
double AngleToDegrees(double value, int kind);
double DegreesToAngle(double value, int kind);
double AngleToRadians(double value, int kind);
double RadiansToAngle(double value, int kind);
void DegreesToRadiansInPlace(double& value);
void DegreesToRadiansInPlace(double& value1, double& value2);
void DegreesToRadiansInPlace(double* pair);
void RadiansToDegreesInPlace(double& value);
void RadiansToDegreesInPlace(double& value1, double& value2);
void RadiansToDegreesInPlace(double* pair);
void ConvertValueUnits(double& value, int fromKind, int toKind, int decimals = -1);
void ConvertValueUnits(float& value, int fromKind, int toKind, int decimals = -1);
void ConvertPairUnits(double& value1, double& value2, int fromKind, int toKind, int decimals = -1);
void ConvertTripleUnits(double& x, double& y, double& z, int fromKind, int toKind, int decimals = -1);
// point holds x, y, z. With linear clear, x and y are angles in degrees.
void ConvertPointUnits(double* point, bool linear, int fromKind, int toKind, int xyAngleKind, int decimals = -1);
