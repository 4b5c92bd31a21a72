#pragma once
// The survey units of values in data files: 14 linear units (factor to metres) and 8 angular units
// (factor to degrees), each with a kind number, a display name, an abbreviation and a short name,
// and the pair class that holds one of each with its conversions and chainage labels.

#include <string>

enum eLinearUnit : unsigned
{
    LinearMeters = 1,
    LinearInternationalFeet,
    LinearInternationalYards,
    LinearUsSurveyFeet,
    LinearLinks,
    LinearFathoms,
    LinearRods,
    LinearChains,
    LinearFurlongs,
    LinearCables,
    LinearInternationalMiles,
    LinearUsSurveyMiles,
    LinearNauticalMiles,
    LinearUserDefined
};

enum eAngularUnit : unsigned
{
    AngularDegrees = 1,
    AngularGrads,
    AngularMils,
    AngularRadians,
    AngularArcMinutes,
    AngularArcSeconds,
    AngularRevolutions,
    AngularUserDefined
};

// Unknown kinds are named "??" with factor 1.0.
std::string LinearUnitName(unsigned kind);
std::string LinearUnitAbbreviation(unsigned kind);
std::string LinearUnitShortName(unsigned kind);
double LinearUnitFactor(unsigned kind);
// The first kind whose factor is within 1e-9, else User Defined.
unsigned LinearUnitFromFactor(double factor);

std::string AngularUnitName(unsigned kind);
std::string AngularUnitSymbol(unsigned kind);
std::string AngularUnitShortName(unsigned kind);
double AngularUnitFactor(unsigned kind);
unsigned AngularUnitFromFactor(double factor);

std::string DegreeSymbol();
std::string MinuteSymbol();
std::string SecondSymbol();

// The in-place forms do nothing for a null pointer.
double AngleToDegrees(double x, unsigned kind);
void AngleToDegrees(double* x, unsigned kind);
double DegreesToAngle(double x, unsigned kind);
void DegreesToAngle(double* x, unsigned kind);
double AngleToRadians(double x, unsigned kind);
void AngleToRadians(double* x, unsigned kind);
double RadiansToAngle(double x, unsigned kind);
void RadiansToAngle(double* x, unsigned kind);
double DegreesToRadians(double x);
double RadiansToDegrees(double x);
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
    unsigned GetLinearUnit() const { return m_linearKind; }
    double GetLinearFactor() const { return m_linearFactor; }
    const std::string& GetAngularUnitName() const { return m_angularName; }
    std::string GetAngularUnitSymbol() const { return AngularUnitSymbol(m_angularKind); }
    unsigned GetAngularUnit() const { return m_angularKind; }
    double GetAngularFactor() const { return m_angularFactor; }
    // The own factor for User Defined, the table's otherwise.
    double LinearFactorOf(unsigned kind) const;
    static int LinearTypeCode() { return 15; }
    static int AngularTypeCode() { return 35; }

    double FromMetres(double x) const;
    void FromMetres(double* x) const;
    double FromFeet(double x) const;
    void FromFeet(double* x) const;
    double FromUsFeet(double x) const;
    void FromUsFeet(double* x) const;
    double FromNauticalMiles(double x) const;
    void FromNauticalMiles(double* x) const;
    double FromKnots(double x) const;
    double FromMilesPerHour(double x) const;
    double FromKilometresPerHour(double x) const;
    double ToMetres(double x) const;
    void ToMetres(double* x) const;
    double ToFeet(double x) const;
    void ToFeet(double* x) const;
    double ToUsFeet(double x) const;
    void ToUsFeet(double* x) const;
    double ToKnots(double x) const;
    double ToMilesPerHour(double x) const;
    double ToKilometresPerHour(double x) const;

    // "KP"/"MP" for metres, "ft", "ftUS", else "UP"; the value in kilometres for "KP".
    std::string ChainageLabel(bool useKilometres) const;
    double ChainageValue(double x, bool useKilometres) const;

private:
    std::string m_linearName;
    double m_linearFactor = 1.0;
    unsigned m_linearKind = LinearMeters;
    std::string m_angularName;
    double m_angularFactor = 1.0;
    unsigned m_angularKind = AngularDegrees;
};
