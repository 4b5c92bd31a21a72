#pragma once
// The cylindrical projections besides Transverse Mercator: Mercator (with a
// standard parallel or a scale factor), the Hotine oblique Mercator in its
// variants A (origin at the natural origin) and B (origin at the projection
// centre), Cassini-Soldner and the American polyconic on the ellipsoid, and
// the spherical Plate Carree and equirectangular projections.
#include <cmath>

#include "libraries/geodesy/classic/ProjTM.h"

class ProjMercator : public CProjection
{
public:
    explicit ProjMercator(const CEllipsoid* ellipsoid);

    // A latitude of origin with a scale factor of 1 is the standard parallel:
    // it sets the scale and the origin moves to the equator.
    void Init() override;
    const char* Name() const override { return "Mercator"; }
    int IsConformal() const override { return 1; }
    CGridPoint& Forward(const CGeographicPoint& geographic, CGridPoint& grid) const override;
    CGeographicPoint& Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const override;
    double Convergence(const CGeographicPoint&) const override { return 0.0; }
    double PointScaleFactor(const CGeographicPoint& point) const override;
    std::ostream& Print(std::ostream& stream) const override;

    double GetScaleS() const { return m_S; }

private:
    double m_S = 1.0;
    double m_e = 0.0;
};

class ProjOblMercator : public CProjection
{
public:
    // variant 0: A, 1: B.
    ProjOblMercator(const CEllipsoid* ellipsoid, int variant, double azimuth, double skew);

    void Init() override;
    const char* Name() const override;
    int IsConformal() const override { return 1; }
    CGridPoint& Forward(const CGeographicPoint& geographic, CGridPoint& grid) const override;
    CGeographicPoint& Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const override;
    std::ostream& Print(std::ostream& stream) const override;

    double GetUc() const { return m_uc; }
    // A centre on a pole, or a central line along the equator (where the natural origin, the crossing of
    // the central line with the equator, is undefined): no projection; the factory then makes none.
    bool IsDegenerate() const;

private:
    int m_variant;
    double m_alphaC;
    double m_gammaC;
    double m_e = 0.0;
    double m_AB = 0.0, m_B = 0.0, m_D = 0.0, m_F = 0.0, m_H = 0.0, m_lon0Natural = 0.0;
    double m_sinG0 = 0.0, m_cosG0 = 1.0, m_sinGc = 0.0, m_cosGc = 1.0, m_uc = 0.0;
};

// Meridian arc by the four-term series in e squared, shared by Cassini and the polyconic.
struct MeridianArcSeries
{
    void Init(double e2);
    // Arc from the equator in units of the semi-major axis, from sin and cos of 2 lat (sin 4x and sin 6x
    // as sin 2x times polynomials in cos 2x).
    double Arc(double lat, double s2, double k2) const
    {
        return c0 * lat + s2 * (c2 + 2 * c4 * k2 + c6 * (4 * k2 * k2 - 1));
    }
    double Arc(double lat) const { return Arc(lat, std::sin(2 * lat), std::cos(2 * lat)); }
    // d Arc / d lat.
    double Derivative(double k2) const
    {
        return c0 + 2 * c2 * k2 + 4 * c4 * (2 * k2 * k2 - 1) + 6 * c6 * k2 * (4 * k2 * k2 - 3);
    }
    double c0 = 1.0, c2 = 0.0, c4 = 0.0, c6 = 0.0;
};

class ProjCassini : public ProjTM
{
public:
    explicit ProjCassini(const CEllipsoid* ellipsoid);

    void Init() override;
    const char* Name() const override { return "Cassini-Soldner"; }
    int IsConformal() const override { return 0; }
    CGridPoint& Forward(const CGeographicPoint& geographic, CGridPoint& grid) const override;
    CGeographicPoint& Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const override;
    double Convergence(const CGeographicPoint& p) const override { return CProjection::Convergence(p); }
    double PointScaleFactor(const CGeographicPoint& p) const override { return CProjection::PointScaleFactor(p); }

private:
    // The ellipsoid's series on the plane about the origin, before the scale and the false origin.
    void Plane(double lat, double dLon, double& x, double& y) const;

    MeridianArcSeries m_arc;
    double m_f2 = 0.0, m_f4 = 0.0, m_f6 = 0.0, m_f8 = 0.0;
};

class ProjPolyconic : public ProjTM
{
public:
    explicit ProjPolyconic(const CEllipsoid* ellipsoid);

    void Init() override;
    const char* Name() const override { return "American Polyconic"; }
    int IsConformal() const override { return 0; }
    CGridPoint& Forward(const CGeographicPoint& geographic, CGridPoint& grid) const override;
    CGeographicPoint& Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const override;
    double Convergence(const CGeographicPoint& p) const override { return CProjection::Convergence(p); }
    double PointScaleFactor(const CGeographicPoint& p) const override { return CProjection::PointScaleFactor(p); }

private:
    // The inverse latitude where Newton's steps from the series' start do not settle within the poles.
    double BracketedLatitude(double x, double y) const;

    MeridianArcSeries m_arc;
};

class ProjRectangular : public CProjection
{
public:
    explicit ProjRectangular(const CEllipsoid* ellipsoid);

    // The factory's settings: a reference latitude of 0 or at a pole gives
    // Plate Carree; a radius of 0 or less keeps 6,371,000.
    void SetReference(double referenceLatitude, double radius);
    void Init() override;
    const char* Name() const override;
    CGridPoint& Forward(const CGeographicPoint& geographic, CGridPoint& grid) const override;
    CGeographicPoint& Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const override;
    double Convergence(const CGeographicPoint&) const override { return 0.0; }
    std::ostream& Print(std::ostream& stream) const override;

    int GetVariant() const { return m_variant; }
    double GetEastScale() const { return m_eastScale; }

private:
    int m_variant = 0;
    double m_R = 6371000.0;
    double m_lat1 = 0.0;
    double m_cosLat1 = 1.0;
    double m_northScale = 0.0;
    double m_eastScale = 0.0;
};
