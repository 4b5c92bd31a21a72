#pragma once
// ProjTM: Transverse Mercator by Krueger's series to third order in the
// flattening, for UTM (north and south), national grids and the
// south-orientated form (westings and southings). Points more than 90 degrees
// of longitude from the central meridian are reflected into the near half.
#include "libraries/geodesy/classic/Projection.h"

class ProjTM : public CProjection
{
public:
    explicit ProjTM(const CEllipsoid* ellipsoid, int variant = 0);

    void Init() override;
    const char* Name() const override;
    int UtmZone() const override;
    int IsConformal() const override { return 1; }
    CGridPoint& Forward(const CGeographicPoint& geographic, CGridPoint& grid) const override;
    CGeographicPoint& Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const override;
    double Convergence(const CGeographicPoint& point) const override;
    double PointScaleFactor(const CGeographicPoint& point) const override;

    int GetVariant() const { return m_variant; }
    void SetVariant(int variant) { m_variant = variant; }

protected:
    // (lat, dLon) to (x, y) before scale and false origin, and back.
    // False (x and y left as they come out) for a point beyond the forward's reach.
    bool Series(double lat, double dLon, double& x, double& y) const;
    void InverseSeries(double x, double y, double& lat, double& dLon) const;

    int m_variant;
    double m_e = 0.0;
    double m_M0 = 0.0;
    double m_A = 0.0;
    double m_Ab1 = 0.0, m_Ab2 = 0.0, m_Ab3 = 0.0;
    double m_d1 = 0.0, m_d2 = 0.0, m_d3 = 0.0;
    double m_reserved = 0.0;
    // The latitude from the conformal latitude chi as chi + sum of c_j sin(2 j chi), j = 1..6,
    // the c_j to the sixth power of the third flattening n: for an earthly figure the first term
    // left out (n^7) is below 1e-19, so the series is the exact inverse to rounding, with no
    // iteration and no further transcendental call.
    double m_latitudeSeries[6] = {};
};
