#pragma once
// CLocalGrid: a site or harbour grid that is a rotated, scaled and shifted
// copy of a map projection's grid. It owns the base projection and adds the
// similarity between the two, defined by one common point with its azimuth in
// both systems (kind 1) or by two common points (kind 2). Local = global
// difference rotated by -rotation, times the scale, plus the local origin.
#include <memory>

#include "libraries/geodesy/classic/Projection.h"

class CLocalGrid : public CProjection
{
public:
    // Takes ownership of the base projection (may be null).
    explicit CLocalGrid(CProjection* base);
    ~CLocalGrid() override;

    void Init() override;
    const char* Name() const override;
    int IsConformal() const override { return m_base ? m_base->IsConformal() : 0; }
    int IsLocalGrid() const override { return 1; }
    CGridPoint& Forward(const CGeographicPoint& geographic, CGridPoint& grid) const override;
    CGeographicPoint& Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const override;
    CGridPoint& GlobalToLocal(CGridPoint& point) const override;
    CGridPoint& LocalToGlobal(CGridPoint& point) const override;
    double Convergence(const CGeographicPoint& point) const override;
    int LineFactors(int flags, const CGridPoint& p1, const CGridPoint& p2, double* scale, double* scaleAcross,
                    double* convergence1, double* arcToChord1, double* convergence2,
                    double* arcToChord2) const override;
    double LineScaleFactor(const CGridPoint& p1, const CGridPoint& p2) const override;
    double PointScaleFactor(const CGeographicPoint& point) const override;
    std::ostream& Print(std::ostream& stream) const override;

    // Definition; the factory uses the first two pairs.
    void SetPointAzimuthLocal(double E, double N, double H, double azimuth, double scaleE, double scaleN,
                              double scaleH);
    void SetPointAzimuthGlobal(double E, double N, double H, double azimuth, double scaleE, double scaleN,
                               double scaleH);
    void SetPointAndAzimuthLocal(double E, double N, double H, double azimuth, double scale);
    void SetPointAndAzimuthGlobal(double E, double N, double H, double azimuth, double scale);
    void SetTwoPointsLocal(double E1, double N1, double H1, double E2, double N2, double H2);
    void SetTwoPointsGlobal(double E1, double N1, double H1, double E2, double N2, double H2);

    // One side of the definition: origin, a second point, distance, azimuth,
    // rotation (0 on the global side) and scales (1 on the global side).
    struct Side
    {
        double E, N, H;
        double E2, N2, H2;
        double distance;
        double azimuth;
        double rotation;
        double scaleE, scaleN, scaleH;
    };
    Side GetLocal() const;
    Side GetGlobal() const;
    void Reset();

    void GlobalToLocalXYZ(double& E, double& N, double& H) const;
    void LocalToGlobalXYZ(double& E, double& N, double& H) const;

    int GetKind() const { return m_kind; }
    double GetRotation() const { return m_rotation; }
    double GetScaleE() const { return m_scaleE; }
    double GetScaleN() const { return m_scaleN; }
    double GetScaleH() const { return m_scaleH; }
    const CProjection* GetBase() const { return m_base.get(); }

private:
    int m_kind = 0;
    double m_localN = 0.0, m_localE = 0.0, m_localH = 0.0;
    double m_globalN = 0.0, m_globalE = 0.0, m_globalH = 0.0;
    double m_localDistance = 0.0;
    double m_localAzimuth = 0.0;
    double m_rotation = 0.0;
    double m_globalDistance = 0.0;
    double m_globalAzimuth = 0.0;
    double m_unused = 0.0;
    double m_scaleN = 1.0, m_scaleE = 1.0, m_scaleH = 1.0;
    double m_invScaleN = 1.0, m_invScaleE = 1.0, m_invScaleH = 1.0;
    double m_sinRotation = 0.0, m_cosRotation = 1.0;
    double m_meanScale = 1.0;
    // H2 - H1 of the local pair while the global pair is awaited.
    double m_localHeightDifference = 0.0;
    std::unique_ptr<CProjection> m_base;
};
