#pragma once
// CProjection: the polymorphic base of the classic map projections that turn
// geographic positions of the survey datum into grid coordinates and back, and
// derive grid convergence, scale factors and arc-to-chord corrections for
// survey lines. CreateProjection (ProjectionFactory.h) builds one from a type
// number, a parameter block and an ellipsoid. After construction a projection
// is read-only.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

class CEllipsoid;
class CGeographicPoint;
class CGridPoint;

// The parameter block the factory copies (radians for the angles).
struct ProjectionParameters
{
    double latitudeOfOrigin;
    double longitudeOfOrigin;
    double falseEasting;
    double falseNorthing;
    double scaleFactor;
    double extra1;
    double extra2;
};
static_assert(sizeof(ProjectionParameters) == 7 * sizeof(double));

// The common points of a local grid.
struct LocalGridPoints
{
    double values[12];
};
static_assert(sizeof(LocalGridPoints) == 12 * sizeof(double));

// An easting/northing correction grid a projection may own. Its files and
// readers belong to the datum front end; a projection asks for the kind and
// the corrections only.
class ICorrectionGrid
{
public:
    virtual ~ICorrectionGrid() = default;
    // Usable when 0 or more.
    virtual int Kind() const = 0;
    // Replace (easting, northing); unchanged where the grid has no value.
    virtual void Forward(double& easting, double& northing) const = 0;
    virtual void Backward(double& easting, double& northing) const = 0;
};

// What LineFactors computes (input) and wrote (result).
enum : int
{
    kLineScale = 1,
    kLineScaleAcross = 2,
    kLineConvergence1 = 16,
    kLineArcToChord1 = 32,
    kLineArcToChord2 = 128,
    kLineWroteConvergence1 = 48,
    kLineWroteConvergence2 = 192,
};

class CProjection
{
public:
    explicit CProjection(const CEllipsoid* ellipsoid);
    virtual ~CProjection();
    CProjection(const CProjection&) = delete;
    CProjection& operator=(const CProjection&) = delete;

    virtual void Reserved(int) {}
    virtual void Init() {}
    virtual const char* Name() const = 0;
    virtual int UtmZone() const { return -999; }
    virtual int IsConformal() const { return 0; }
    virtual int IsLocalGrid() const { return 0; }
    virtual void ApplyCorrection(CGridPoint& point, bool forward) const;
    virtual CGridPoint& Forward(const CGeographicPoint& geographic, CGridPoint& grid) const = 0;
    virtual CGeographicPoint& Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const = 0;
    virtual CGridPoint& GlobalToLocal(CGridPoint& point) const { return point; }
    virtual CGridPoint& LocalToGlobal(CGridPoint& point) const { return point; }
    virtual double Convergence(const CGeographicPoint& point) const;
    virtual int LineFactors(int flags, const CGridPoint& p1, const CGridPoint& p2, double* scale, double* scaleAcross,
                            double* convergence1, double* arcToChord1, double* convergence2, double* arcToChord2) const;
    virtual double LineScaleFactor(const CGridPoint& p1, const CGridPoint& p2) const;
    virtual double PointScaleFactor(const CGeographicPoint& point) const;
    virtual std::ostream& Print(std::ostream& stream) const;

    void SetCorrectionGrid(std::unique_ptr<ICorrectionGrid> grid) { m_correctionGrid = std::move(grid); }
    const ICorrectionGrid* GetCorrectionGrid() const { return m_correctionGrid.get(); }
    const CEllipsoid* GetEllipsoid() const { return m_ellipsoid; }

    double m_lat0 = 0.0;
    double m_lon0 = 0.0;
    double m_falseEasting = 0.0;
    double m_falseNorthing = 0.0;
    double m_scale = 1.0;

protected:
    // The grid coordinates an Inverse starts from: through the correction grid
    // backward when one is attached (the point itself is not changed).
    void CorrectedGridInput(const CGridPoint& grid, double& easting, double& northing) const;

    std::unique_ptr<ICorrectionGrid> m_correctionGrid;
    const CEllipsoid* m_ellipsoid;
};

std::ostream& operator<<(std::ostream& stream, const CProjection& projection);

// A longitude difference brought into [-pi, pi] by one addition or
// subtraction of a turn, as every projection's Forward takes it.
double WrapLongitudeOnce(double dLon);
// Angle lines of Print: a latitude "52:09:22.1780N" and a signed angle
// " 30:00:00.0000" or "-30:00:00.0000".
std::string FormatLatitudeDms(double angle);
std::string FormatSignedDms(double angle);
