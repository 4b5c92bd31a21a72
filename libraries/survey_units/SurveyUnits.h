#pragma once
// Survey units: the fixed vocabulary of linear and angular units that data files use
// (sound-velocity profiles, reports), with their names and factors, and CSurveyUnits,
// a pair of one linear and one angular unit that converts values. Linear factors are
// metres per unit, angular factors degrees per unit.

#include <string>

namespace Rux::geo2
{

enum eLinearUnit : unsigned
{
  luMeters = 1,
  luInternationalFeet = 2,
  luInternationalYards = 3,
  luUsSurveyFeet = 4,
  luLinks = 5,
  luFathoms = 6,
  luRods = 7,
  luChains = 8,
  luFurlongs = 9,
  luCables = 10,
  luInternationalMiles = 11,
  luUsSurveyMiles = 12,
  luNauticalMiles = 13,
  luUserDefined = 14,
};

enum eAngularUnit : unsigned
{
  auDegrees = 1,
  auGrads = 2,
  auMils = 3,
  auRadians = 4,
  auArcMinutes = 5,
  auArcSeconds = 6,
  auRevolutions = 7,
  auUserDefined = 8,
};

// Unknown kinds have the names "??" and the factor 1.0.
std::string LinearUnitName(unsigned kind);
std::string LinearUnitAbbreviation(unsigned kind);
std::string LinearUnitShortName(unsigned kind);
double LinearUnitFactor(unsigned kind);
// The first kind whose factor is within 1e-9, else luUserDefined.
unsigned LinearUnitFromFactor(double factor);

std::string AngularUnitName(unsigned kind);
std::string AngularUnitSymbol(unsigned kind);
std::string AngularUnitShortName(unsigned kind);
double AngularUnitFactor(unsigned kind);
// The first kind whose factor is within 1e-9, else auUserDefined.
unsigned AngularUnitFromFactor(double factor);

// UTF-8; callers that write Windows-1252 files convert at their file boundary.
std::string DegreeSymbol();
std::string MinuteSymbol();
std::string SecondSymbol();

double AngleToDegrees(double x, unsigned kind);
double DegreesToAngle(double x, unsigned kind);
double AngleToRadians(double x, unsigned kind);
double RadiansToAngle(double x, unsigned kind);
double DegreesToRadians(double x);
double RadiansToDegrees(double x);
// In-place forms; a null pointer is left alone.
void AngleToDegrees(double* x, unsigned kind);
void DegreesToAngle(double* x, unsigned kind);
void AngleToRadians(double* x, unsigned kind);
void RadiansToAngle(double* x, unsigned kind);
void DegreesToRadians(double* x);
void RadiansToDegrees(double* x);

double DegreesPerSecondToRpm(double x);
double RpmToDegreesPerSecond(double x);

class CSurveyUnits
{
public:
  CSurveyUnits();
  explicit CSurveyUnits(unsigned linearKind);
  CSurveyUnits(unsigned linearKind, unsigned angularKind);
  explicit CSurveyUnits(double linearFactor);
  CSurveyUnits(double linearFactor, double angularFactor);

  void SetLinearUnit(unsigned kind);
  void SetLinearUnit(const std::string& name, double factor);
  void SetAngularUnit(unsigned kind);
  void SetAngularUnit(const std::string& name, double factor);

  const std::string& GetLinearUnitName() const { return m_linearName; }
  std::string GetLinearUnitAbbreviation() const { return LinearUnitAbbreviation(m_linearKind); }
  unsigned GetLinearUnitKind() const { return m_linearKind; }
  double GetLinearFactor() const { return m_linearFactor; }
  const std::string& GetAngularUnitName() const { return m_angularName; }
  std::string GetAngularUnitSymbol() const { return AngularUnitSymbol(m_angularKind); }
  unsigned GetAngularUnitKind() const { return m_angularKind; }
  double GetAngularFactor() const { return m_angularFactor; }

  // The own factor for luUserDefined, else the table factor.
  double LinearFactorOf(unsigned kind) const;
  static int LinearTypeCode() { return 15; }
  static int AngularTypeCode() { return 35; }

  double FromMetres(double x) const;
  double FromFeet(double x) const;
  double FromUsFeet(double x) const;
  double FromNauticalMiles(double x) const;
  double FromKnots(double x) const;
  double FromMilesPerHour(double x) const;
  double FromKilometresPerHour(double x) const;
  double ToMetres(double x) const;
  double ToFeet(double x) const;
  double ToUsFeet(double x) const;
  double ToKnots(double x) const;
  double ToMilesPerHour(double x) const;
  double ToKilometresPerHour(double x) const;
  // In-place forms; a null pointer is left alone.
  void FromMetres(double* x) const;
  void FromFeet(double* x) const;
  void FromUsFeet(double* x) const;
  void FromNauticalMiles(double* x) const;
  void ToMetres(double* x) const;
  void ToFeet(double* x) const;
  void ToUsFeet(double* x) const;

  // "KP"/"MP" for metres, "ft", "ftUS", else "UP".
  std::string ChainageLabel(bool useKilometres) const;
  double ChainageValue(double x, bool useKilometres) const;

  bool operator==(const CSurveyUnits&) const = default;

private:
  std::string m_linearName;
  double m_linearFactor = 1.0;
  unsigned m_linearKind = luMeters;
  std::string m_angularName;
  double m_angularFactor = 1.0;
  unsigned m_angularKind = auDegrees;
};

} // namespace Rux::geo2
