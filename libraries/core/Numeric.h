#pragma once
// Small numeric routines shared across the program: flag words, bit counts,
// rounding, axis steps, simple statistics, interpolation, angle arithmetic in
// degrees, gon and radians, degree/minute/second values and the sinc function.
// None of them holds state or throws; degenerate input has a defined result.
#include <cstdint>

namespace RuxNumeric
{
inline constexpr double Pi = 3.141592653589793;
inline constexpr double TwoPi = 6.283185307179586;
inline constexpr double HalfPi = 1.5707963267948966;
inline constexpr double DegToRad = 0.017453292519943295;
inline constexpr double RadToDeg = 57.29577951308232;
// Two values closer than this count as equal unless a routine says otherwise.
inline constexpr double Epsilon = 1e-10;
} // namespace RuxNumeric

// Flag words and bits
bool HasFlags(uint32_t value, uint32_t mask);
void SetFlags(uint8_t& word, uint8_t mask, bool set);
void SetFlags(uint32_t& word, uint32_t mask, bool set);
void SetFlags(int32_t& word, int32_t mask, bool set);
bool ToggleFlags(uint32_t& word, uint32_t mask);
bool ToggleFlags(int32_t& word, int32_t mask);
int CountBits8(unsigned value);
int CountBits16(unsigned value);

// Rounding and steps
int RoundToInt(double value);
double RoundToResolution(double value, double factor);
double RoundToStep(double value, double step);
double RoundToDecimals(double value, int decimals);
void GetNiceStep(double value, double& step, int& subdivisions);

// Small statistics
double NormalizeVector(double* values, int count);
double WrapToPeriod(double value, double period);
double GaussianNoise(double sigma);
double GetMean(int count, const double* values);
double GetWeightedMean(int count, const double* values, const double* weights);
double GetWeightedMeanBySigma(int count, const double* values, const double* sigmas, double* mean, double* sigma);
double GetSimpsonMean(double a, double b, double c);
double GetEllipseRadius(double angle, double b, double c);

// Linear and cosine interpolation
double Lerp(double t, double a, double b);
double GetMidValue(double a, double b);
double GetDifference(double a, double b);
double InterpolateLinear(double x0, double x1, double y0, double y1, double x, bool extrapolate);
double InterpolateLinearClamped(double x0, double x1, double y0, double y1, double x);
double InterpolateLinearFree(double x0, double x1, double y0, double y1, double x);
bool InterpolateLinearInRange(double x0, double x1, double y0, double y1, double x, double& y);
bool InterpolateLinearChecked(double x0, double x1, double y0, double y1, double x, double& y);
double InterpolateCosine(double x0, double x1, double y0, double y1, double x);
double GetCosineTaper(double width, double x);
double ShiftIntoRange(double x, double lo, double hi, double fallback);

// Angles
double NormalizeAngle360(double a);
double NormalizeAngle180(double a);
double NormalizeGon400(double a);
double NormalizeGon200(double a);
double NormalizeRadians2Pi(double a);
double NormalizeRadiansPi(double a);
double FmodTwoPi(double a);
double GetAngleDifference(double a, double b);
double GetMeanAngle180(double a, double b);
double GetMeanAngle360(double a, double b);
double InterpolateAngle180(double x0, double x1, double a0, double a1, double x);
double InterpolateAngle360(double x0, double x1, double a0, double a1, double x);
double InterpolateAngleByFraction(double t, double a0, double a1);
double InterpolateAngleScaled(double x0, double x1, double a0, double a1, double x, double degreesPerUnit);
double GetAngleRate(double a, double b, double interval);
bool IsAngleBetween(const double* a, const double* b, const double* c);
bool IsAngleNear(double a, double b, double tolerance);

// Degrees, minutes and seconds
void DegreesToDmsValues(double value, bool isLatitude, int& degrees, int& minutes, double& seconds, char& hemisphere);
void DegreesToDm(double value, bool isLatitude, int& degrees, double& minutes, char& hemisphere);
double DmsValuesToDegrees(int degrees, int minutes, double seconds, char hemisphere);

// Sinc
double Sinc(double x, bool normalized = false);
double SincDerivative(double x, bool normalized = false);
