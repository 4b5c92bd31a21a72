#include "libraries/survey_units/SurveyUnits.h"

#include <cmath>

namespace Rux::geo2
{

namespace
{

struct unit_row
{
  const char* name;
  const char* abbreviation; // the symbol of an angular unit
  const char* shortName;
  double factor;
};

// Index = kind - 1.
const unit_row kLinear[] = {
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

const unit_row kAngular[] = {
    {"Degrees", "\xc2\xb0", "degrees", 1.0},
    {"Grads", "gon", "grads", 0.9},
    {"Mils", "mil", "mils", 0.05625},
    {"Radians", "rad", "radians", 57.29577951308232},
    {"Arc Minutes", "'", "arcmins", 0.016666666666666666},
    {"Arc Seconds", "\"", "arcsecs", 0.0002777777777777778},
    {"Revolutions", "r", "rev", 360.0},
    {"User Defined", "user", "user", 1.0},
};

constexpr unsigned kLinearCount = sizeof kLinear / sizeof kLinear[0];
constexpr unsigned kAngularCount = sizeof kAngular / sizeof kAngular[0];
constexpr double kUnitsDegreesPerRadian = 57.29577951308232;
constexpr double kUnknownFactor = 1.0;
const char* const kUnknownName = "??";

const unit_row* linear_row(unsigned kind)
{
  return kind >= 1 && kind <= kLinearCount ? &kLinear[kind - 1] : nullptr;
}

const unit_row* angular_row(unsigned kind)
{
  return kind >= 1 && kind <= kAngularCount ? &kAngular[kind - 1] : nullptr;
}

std::string text_of(const unit_row* row, const char* const unit_row::*field)
{
  return row ? row->*field : kUnknownName;
}

// Factor searches: table order, absolute tolerance, first match wins.
unsigned kind_from_factor(const unit_row* rows, unsigned searched, double factor, unsigned fallback)
{
  for (unsigned i = 0; i < searched; ++i)
    if (std::fabs(rows[i].factor - factor) < 1e-9)
      return i + 1;
  return fallback;
}

} // namespace

std::string LinearUnitName(unsigned kind)
{
  return text_of(linear_row(kind), &unit_row::name);
}

std::string LinearUnitAbbreviation(unsigned kind)
{
  return text_of(linear_row(kind), &unit_row::abbreviation);
}

std::string LinearUnitShortName(unsigned kind)
{
  return text_of(linear_row(kind), &unit_row::shortName);
}

double LinearUnitFactor(unsigned kind)
{
  return kind >= 1 && kind < luUserDefined ? kLinear[kind - 1].factor : kUnknownFactor;
}

unsigned LinearUnitFromFactor(double factor)
{
  return kind_from_factor(kLinear, luUserDefined - 1, factor, luUserDefined);
}

std::string AngularUnitName(unsigned kind)
{
  return text_of(angular_row(kind), &unit_row::name);
}

std::string AngularUnitSymbol(unsigned kind)
{
  return text_of(angular_row(kind), &unit_row::abbreviation);
}

std::string AngularUnitShortName(unsigned kind)
{
  return text_of(angular_row(kind), &unit_row::shortName);
}

double AngularUnitFactor(unsigned kind)
{
  return kind >= 1 && kind < auUserDefined ? kAngular[kind - 1].factor : kUnknownFactor;
}

unsigned AngularUnitFromFactor(double factor)
{
  return kind_from_factor(kAngular, auUserDefined - 1, factor, auUserDefined);
}

std::string DegreeSymbol()
{
  return "\xc2\xb0";
}
std::string MinuteSymbol()
{
  return "'";
}
std::string SecondSymbol()
{
  return "\"";
}

double AngleToDegrees(double x, unsigned kind)
{
  return x * AngularUnitFactor(kind);
}
double DegreesToAngle(double x, unsigned kind)
{
  return x / AngularUnitFactor(kind);
}
double AngleToRadians(double x, unsigned kind)
{
  return AngularUnitFactor(kind) * x / kUnitsDegreesPerRadian;
}
double RadiansToAngle(double x, unsigned kind)
{
  return kUnitsDegreesPerRadian * x / AngularUnitFactor(kind);
}
double DegreesToRadians(double x)
{
  return x / kUnitsDegreesPerRadian;
}
double RadiansToDegrees(double x)
{
  return kUnitsDegreesPerRadian * x;
}

void AngleToDegrees(double* x, unsigned kind)
{
  if (x)
    *x = AngleToDegrees(*x, kind);
}
void DegreesToAngle(double* x, unsigned kind)
{
  if (x)
    *x = DegreesToAngle(*x, kind);
}
void AngleToRadians(double* x, unsigned kind)
{
  if (x)
    *x = AngleToRadians(*x, kind);
}
void RadiansToAngle(double* x, unsigned kind)
{
  if (x)
    *x = RadiansToAngle(*x, kind);
}
void DegreesToRadians(double* x)
{
  if (x)
    *x = DegreesToRadians(*x);
}
void RadiansToDegrees(double* x)
{
  if (x)
    *x = RadiansToDegrees(*x);
}

double DegreesPerSecondToRpm(double x)
{
  return x * 60.0 / 360.0;
}
double RpmToDegreesPerSecond(double x)
{
  return 360.0 * x / 60.0;
}

// ---- CSurveyUnits ----------------------------------------------------------------

CSurveyUnits::CSurveyUnits() : CSurveyUnits(unsigned(luMeters), unsigned(auDegrees))
{}

CSurveyUnits::CSurveyUnits(unsigned linearKind) : CSurveyUnits(linearKind, unsigned(auDegrees))
{}

CSurveyUnits::CSurveyUnits(unsigned linearKind, unsigned angularKind)
{
  SetLinearUnit(linearKind);
  SetAngularUnit(angularKind);
}

CSurveyUnits::CSurveyUnits(double linearFactor) : CSurveyUnits(linearFactor, 1.0)
{}

CSurveyUnits::CSurveyUnits(double linearFactor, double angularFactor)
{
  // A factor outside the table keeps its value as a user-defined linear unit; a
  // user-defined angular unit always reads as factor 1.0.
  const unsigned linear = LinearUnitFromFactor(linearFactor);
  SetLinearUnit(linear);
  if (linear == luUserDefined)
    m_linearFactor = linearFactor;
  SetAngularUnit(AngularUnitFromFactor(angularFactor));
}

void CSurveyUnits::SetLinearUnit(unsigned kind)
{
  m_linearName = LinearUnitName(kind);
  if (kind >= 1 && kind < luUserDefined)
    m_linearFactor = LinearUnitFactor(kind);
  else if (kind != luUserDefined)
    m_linearFactor = 1.0;
  m_linearKind = kind;
}

void CSurveyUnits::SetLinearUnit(const std::string& name, double factor)
{
  m_linearName = name;
  m_linearFactor = factor;
  m_linearKind = LinearUnitFromFactor(factor);
}

void CSurveyUnits::SetAngularUnit(unsigned kind)
{
  m_angularName = AngularUnitName(kind);
  m_angularFactor = AngularUnitFactor(kind);
  m_angularKind = kind;
}

void CSurveyUnits::SetAngularUnit(const std::string& name, double factor)
{
  m_angularName = name;
  m_angularFactor = factor;
  m_angularKind = AngularUnitFromFactor(factor);
}

double CSurveyUnits::LinearFactorOf(unsigned kind) const
{
  return kind == luUserDefined ? m_linearFactor : LinearUnitFactor(kind);
}

double CSurveyUnits::FromMetres(double x) const
{
  return x / m_linearFactor;
}
double CSurveyUnits::FromFeet(double x) const
{
  return 0.3048 * x / m_linearFactor;
}
double CSurveyUnits::FromUsFeet(double x) const
{
  return 0.304800609601219 * x / m_linearFactor;
}
double CSurveyUnits::FromNauticalMiles(double x) const
{
  return 1852.0 * x / m_linearFactor;
}
double CSurveyUnits::FromKnots(double x) const
{
  return 1852.0 * x / 3600.0 / m_linearFactor;
}
double CSurveyUnits::FromMilesPerHour(double x) const
{
  return 1609.344 * x / 3600.0 / m_linearFactor;
}
double CSurveyUnits::FromKilometresPerHour(double x) const
{
  return x / 3.6 / m_linearFactor;
}
double CSurveyUnits::ToMetres(double x) const
{
  return m_linearFactor * x;
}
double CSurveyUnits::ToFeet(double x) const
{
  return m_linearFactor * x / 0.3048;
}
double CSurveyUnits::ToUsFeet(double x) const
{
  return m_linearFactor * x / 0.304800609601219;
}
double CSurveyUnits::ToKnots(double x) const
{
  return m_linearFactor * x * 3600.0 / 1852.0;
}
double CSurveyUnits::ToMilesPerHour(double x) const
{
  return m_linearFactor * x * 3600.0 / 1609.344;
}
double CSurveyUnits::ToKilometresPerHour(double x) const
{
  return m_linearFactor * x * 3.6;
}

void CSurveyUnits::FromMetres(double* x) const
{
  if (x)
    *x = FromMetres(*x);
}
void CSurveyUnits::FromFeet(double* x) const
{
  if (x)
    *x = FromFeet(*x);
}
void CSurveyUnits::FromUsFeet(double* x) const
{
  if (x)
    *x = FromUsFeet(*x);
}
void CSurveyUnits::FromNauticalMiles(double* x) const
{
  if (x)
    *x = FromNauticalMiles(*x);
}
void CSurveyUnits::ToMetres(double* x) const
{
  if (x)
    *x = ToMetres(*x);
}
void CSurveyUnits::ToFeet(double* x) const
{
  if (x)
    *x = ToFeet(*x);
}
void CSurveyUnits::ToUsFeet(double* x) const
{
  if (x)
    *x = ToUsFeet(*x);
}

std::string CSurveyUnits::ChainageLabel(bool useKilometres) const
{
  switch (m_linearKind)
  {
  case luMeters: return useKilometres ? "KP" : "MP";
  case luInternationalFeet: return "ft";
  case luUsSurveyFeet: return "ftUS";
  default: return "UP";
  }
}

double CSurveyUnits::ChainageValue(double x, bool useKilometres) const
{
  return m_linearKind == luMeters && useKilometres ? x * 0.001 : x;
}

} // namespace Rux::geo2
