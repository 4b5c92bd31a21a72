#pragma once
// The conic projections: Lambert conic conformal with one standard parallel
// (also west-orientated: westings about the false easting) and with two
// (also the Belgian form, rotated by 29.2985 arc-seconds about the apex, and
// the Michigan form with its ellipsoid scale), and the Albers equal-area
// conic. A cone that cannot be formed (a Lambert cone constant below 1e-8, a
// standard parallel at a pole, an origin at the pole the cone does not open
// towards, an Albers cone on coinciding parallels) is reported by
// IsDegenerate, and the factory then makes no projection.
#include <cmath>

#include "libraries/geodesy/classic/Projection.h"

class ProjLambert1 : public CProjection
{
public:
    // variant 1: one standard parallel, 2: west orientated.
    ProjLambert1(const CEllipsoid* ellipsoid, int variant, double standardParallel);

    void Init() override;
    const char* Name() const override;
    int IsConformal() const override { return 1; }
    CGridPoint& Forward(const CGeographicPoint& geographic, CGridPoint& grid) const override;
    CGeographicPoint& Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const override;
    double Convergence(const CGeographicPoint& point) const override;
    std::ostream& Print(std::ostream& stream) const override;

    bool IsDegenerate() const { return m_degenerate; }
    double GetConeConstant() const { return m_n; }

protected:
    // K and rho0 from n.
    void DeriveRadii();

    int m_variant;
    double m_lat1;
    double m_e = 0.0;
    double m_n = 1.0;
    double m_K = 0.0;
    double m_rho0 = 0.0;
    double m_gammaOff = 0.0;
    bool m_degenerate = false;
};

class ProjLambert2 : public ProjLambert1
{
public:
    // variant 0: two standard parallels, 4: Belgium, 5: Michigan.
    ProjLambert2(const CEllipsoid* ellipsoid, int variant, double parallel1, double parallel2);

    void Init() override;
    const char* Name() const override;
    std::ostream& Print(std::ostream& stream) const override;

private:
    double m_lat2;
};

class ProjAlbers : public CProjection
{
public:
    ProjAlbers(const CEllipsoid* ellipsoid, double parallel1, double parallel2);

    void Init() override;
    const char* Name() const override { return "Albers Equal Area"; }
    // Both leave their output untouched on a degenerate cone.
    CGridPoint& Forward(const CGeographicPoint& geographic, CGridPoint& grid) const override;
    CGeographicPoint& Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const override;
    std::ostream& Print(std::ostream& stream) const override;

    bool IsDegenerate() const { return std::fabs(m_n) < 1e-8; }

private:
    double m_lat1, m_lat2;
    double m_e = 0.0;
    double m_qp = 0.0;
    double m_n = 0.0;
    double m_C = 0.0;
    double m_aOverN = 0.0;
    double m_rho0 = 0.0;
};
