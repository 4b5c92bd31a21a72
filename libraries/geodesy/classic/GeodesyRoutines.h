#pragma once
// Geodesy routines of the classic datum engine: ellipsoid constants, UTM zones,
// sexagesimal angles, the direct and inverse geodesic problems on the ellipsoid
// and on the unit sphere, an intersection of two geodesics, covariance rotation
// into north/east/up, complex arithmetic for the New Zealand grid, the Gauss
// conformal sphere and the latitude functions. Angles are radians (latitude
// positive north, longitude positive east, azimuths clockwise from north);
// lengths are in the units of the ellipsoid record. Every routine is pure.
#include <cstddef>

class CEllipsoid;
class CGeographicPoint;

// No value, as an integer zone and as a double.
inline constexpr int kGeodesyNoValue = -999;
// A latitude at or beyond this magnitude is the pole (pi/2 - 2e-5).
inline constexpr double kGeodesyPolarLimit = 1.5707763267948966;
// 0.1 mm on a sphere of radius 6,371,007 m, as an angle.
inline constexpr double kGeodesyAngularTolerance = 1.5696105811844188e-11;
// The tolerance the datum engine passes to the geodesic problems (0.1 micrometre).
inline constexpr double kGeodesyGeodesicTolerance = 1.5696105811844187e-14;
// Below this magnitude the latitude functions return their argument.
inline constexpr double kGeodesySmallValue = 1e-8;

// Ellipsoid constants; an inverse flattening of 0 is a sphere.
double SemiMinorAxis(double a, double rf);
double InverseFlattening(double a, double b);
double Flattening(double a, double b);
double FirstEccentricity(double rf, bool squared);
double SecondEccentricity(double rf, bool squared);

// UTM zone of a central meridian in degrees, or -999; the meridian of a zone, or -999.
int UtmZoneFromMeridian(double meridianDegrees);
double UtmMeridianFromZone(int zone);

// DDD.MMSSsss to degrees.
double PackedDmsToDegrees(double packed);

// Writes the angle as degrees:minutes:seconds with 4 decimals of the second.
// kind: 0 plain, 1 N/S suffix, 2 E/W suffix, 3 '+'/'-' prefix, 4 ' '/'-' prefix,
// any other '?' prefix. Returns the buffer; 24 characters hold every kind.
char* FormatAngleDms(int kind, double angle, char* buffer, std::size_t size);

// Each applies at most one correction in each direction.
double* NormalizeAngleTwoPi(double* angle);
double* NormalizeAnglePi(double* angle);

// Geodesic problems, the geodetic library's; tol is an absolute tolerance in radians, which they no
// longer need. The inverse (Bessel's method) gives the shortest geodesic of every pair within 25 nm
// (near the antipode by a solution on the start azimuth), and NaN for a point that is not finite.
// The direct runs a negative distance backwards from the start.
void GeodesicDirect(const CEllipsoid& ellipsoid, double lat1, double lon1, double azimuth12, double distance,
                    double tol, double* lat2, double* lon2, double* azimuth21);
void GeodesicInverse(const CEllipsoid& ellipsoid, double lat1, double lon1, double lat2, double lon2, double tol,
                     double* distance, double* azimuth12, double* azimuth21);
// The series both problems share: mode 0 the distance integral (s/b), mode 1
// the longitude integral; any other mode gives 0. r is a/b.
double GeodesicArcSeries(int mode, double k, double r, double cosAlpha0, double sigma1, double sigma2, double tol);
void SphereDirect(double lat1, double lon1, double azimuth, double arc, double* lat2, double* lon2, double* azimuth21);
void SphereInverse(double lat1, double lon1, double lat2, double lon2, double* arc, double* azimuth12,
                   double* azimuth21);
// Intersection of line A (A1-A2) with line B (B1-B2); points are (lat, lon)
// pairs, (lat, lon) holds the start estimate and receives the result. A
// direction above 0 runs a line from its first point, otherwise from its second.
int GeodesicIntersection(const CEllipsoid& ellipsoid, const double a1[2], const double a2[2], const double b1[2],
                         const double b2[2], double* lat, double* lon, int directionA, int directionB);

// Covariances: packed lower triangles row by row.
double DotProduct(int n, const double* x, const double* y);
void TransformPackedCovariance(int n, const double* A, const double* Q, double* R);
void CovarianceEcefToLocal(const CGeographicPoint& point, const double* Q, double* R);
void VarianceEcefToLocal(const CGeographicPoint& point, const double* v, double* out);

struct ComplexValue
{
    double re;
    double im;
};
ComplexValue* ComplexAdd(ComplexValue* out, const ComplexValue& x, const ComplexValue& y);
ComplexValue* ComplexSubtract(ComplexValue* out, const ComplexValue& x, const ComplexValue& y);
ComplexValue* ComplexMultiply(ComplexValue* out, const ComplexValue& x, const ComplexValue& y);
ComplexValue* ComplexDivide(ComplexValue* out, const ComplexValue& x, const ComplexValue& y);
ComplexValue* ComplexScale(ComplexValue* out, const ComplexValue& x, double k);

// The Gauss conformal sphere of an ellipsoid about a latitude of origin.
class ConformalSphere
{
public:
    void Init(const CEllipsoid* ellipsoid, double lat0, double lon0);
    double PrimeVerticalRadius(double lat) const;
    void ToSphere(double lat, double dLon, double* chi, double* omega) const;
    void FromSphere(double chi, double omega, double* lat, double* dLon) const;

    const CEllipsoid* ellipsoid = nullptr;
    double R = 0.0;
    double n = 1.0;
    double c = 0.0;
};

// Latitude functions; e is the first eccentricity (not squared).
double IsometricLatitudeSphere(double lat);
double IsometricLatitude(double lat, double e);
double ConformalLatitude(double lat, double e);
double AuthalicLatitude(double lat, double e, int terms);
double InverseIsometricSphere(double x);
double InverseIsometricLatitude(double psi, double e);
double InverseConformalLatitude(double chi, double e);
double InverseAuthalicLatitude(double beta, double e, int terms);
double ConformalT(double lat, double e);
double AuthalicQ(double lat, double e);
