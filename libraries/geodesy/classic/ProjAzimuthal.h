#pragma once
// The azimuthal projections: Lambert azimuthal equal area (oblique and
// polar), the stereographic projection (oblique through the Gauss conformal
// sphere, and polar, with a latitude of true scale), the Dutch RD projection
// (the oblique stereographic projection followed by a licensed RD correction
// when its plugin is installed; pseudo-RD coordinates otherwise) and the local
// tangent plane (east, north and up at a point of the ellipsoid, turned by a
// grid orientation and scaled).
#include <memory>

#include "libraries/geodesy/classic/GeodesyRoutines.h"
#include "libraries/geodesy/classic/Projection.h"
#include "platform/suite/PluginLibrary.h"

class ProjLambert : public CProjection
{
public:
    // variant 0 oblique, 1 north polar, 2 south polar.
    ProjLambert(const CEllipsoid* ellipsoid, int variant);

    void Init() override;
    const char* Name() const override { return "Lambert Azimuthal Equal Area"; }
    CGridPoint& Forward(const CGeographicPoint& geographic, CGridPoint& grid) const override;
    // Not-a-number for a grid point outside the disk the projection covers.
    CGeographicPoint& Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const override;

    // A latitude of origin beyond a pole defines no projection; the factory then makes none.
    bool IsDegenerate() const;

private:
    int m_variant;
    double m_e = 0.0;
    double m_qp = 0.0;
    double m_Rq = 0.0;
    double m_halfInvRq = 0.0;
    double m_D = 1.0;
    double m_sinB0 = 0.0;
    double m_cosB0 = 1.0;
};

class ProjStereo : public CProjection
{
public:
    // variant 0 oblique, 1 north polar, 2 south polar; selector is the
    // factory's first extra parameter that chose it.
    ProjStereo(const CEllipsoid* ellipsoid, int variant, double selector = 0.0);

    void Init() override;
    const char* Name() const override;
    int IsConformal() const override { return 1; }
    CGridPoint& Forward(const CGeographicPoint& geographic, CGridPoint& grid) const override;
    CGeographicPoint& Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const override;
    double Convergence(const CGeographicPoint& point) const override;
    double PointScaleFactor(const CGeographicPoint& point) const override;
    std::ostream& Print(std::ostream& stream) const override;

    int GetVariant() const { return m_variant; }

protected:
    // The stereographic formulas without the correction steps.
    void Project(double lat, double lon, double& easting, double& northing) const;
    void Unproject(double easting, double northing, double& lat, double& lon) const;

    int m_variant;
    double m_e = 0.0;
    double m_selector;
    double m_chi0 = 0.0;
    double m_omega0 = 0.0;
    std::unique_ptr<ConformalSphere> m_sphere;
    double m_sinChi0 = 0.0;
    double m_cosChi0 = 1.0;
    double m_cPolar = 0.0;
};

// The four entry points of an RD correction plugin: (easting in, northing in,
// easting out, northing out); outputs are preset to the inputs.
using RdTransformFunction = int (*)(double, double, double*, double*);

class ProjRDNAPTRANS : public ProjStereo
{
public:
    // The name of the RD correction plugin: lib<name>.so in the plugin folder.
    static constexpr const char* kPluginName = "RDNAPTRANS2004";

    explicit ProjRDNAPTRANS(const CEllipsoid* ellipsoid);
    ~ProjRDNAPTRANS() override;

    void ApplyCorrection(CGridPoint& point, bool forward) const override;
    CGridPoint& Forward(const CGeographicPoint& geographic, CGridPoint& grid) const override;
    CGeographicPoint& Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const override;

    // True when both pseudo-RD functions were found.
    bool HasCorrection() const { return m_pseudoToRd && m_rdToPseudo; }

private:
    Rux::suite::CPluginLibrary m_library;
    RdTransformFunction m_besselToRd = nullptr;
    RdTransformFunction m_rdToBessel = nullptr;
    RdTransformFunction m_pseudoToRd = nullptr;
    RdTransformFunction m_rdToPseudo = nullptr;
};

class ProjTangent : public CProjection
{
public:
    ProjTangent(const CEllipsoid* ellipsoid, double height, double orientation);

    void Init() override;
    const char* Name() const override { return "Tangent Plane"; }
    CGridPoint& Forward(const CGeographicPoint& geographic, CGridPoint& grid) const override;
    CGeographicPoint& Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const override;
    double Convergence(const CGeographicPoint&) const override { return m_theta; }
    double PointScaleFactor(const CGeographicPoint&) const override { return m_scale; }
    double LineScaleFactor(const CGridPoint&, const CGridPoint&) const override { return m_scale; }
    int LineFactors(int flags, const CGridPoint& p1, const CGridPoint& p2, double* scale, double* scaleAcross,
                    double* convergence1, double* arcToChord1, double* convergence2,
                    double* arcToChord2) const override;
    std::ostream& Print(std::ostream& stream) const override;

private:
    double m_h0;
    double m_theta;
    double m_sinTheta = 0.0;
    double m_cosTheta = 1.0;
    double m_east[3] = {};
    double m_north[3] = {};
    double m_up[3] = {};
    double m_X0 = 0.0, m_Y0 = 0.0, m_Z0 = 0.0;
};
