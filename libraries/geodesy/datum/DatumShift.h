#pragma once
// The datum shift between two classic ellipsoids A and B, and its factory.
// CDatumShift carries the seven-parameter similarity transformation (Helmert,
// Bursa-Wolf) and, with a rotation centre, the ten-parameter one
// (Molodensky-Badekas) between geocentric coordinates in both directions; the
// grid and polynomial methods derive from it and replace the point operations.
// A point on A goes forward to B, a point on B in reverse to A, any other
// point is left as it is.
//
// The reverse parameters are prepared whenever the parameters change, not on
// first use, so a set-up shift is only read by its conversions and one object
// may serve several threads.
#include <iosfwd>

#include "libraries/geo2/shift/datum_shift_epoch.h"
#include "libraries/geodesy/classic/GeoPoint.h"

class CEllipsoid;
struct sHdrDatumShiftRecord;
struct sHdrDatumShiftExtensionRecord;
struct sHdrEllipsoidRecord;

class CDatumShift : public Rux::geo2::datum_shift
{
public:
    CDatumShift();
    ~CDatumShift() override = default;

    // Rotation formulas.
    static constexpr int kRigorous = 0;        // rotation matrix, reverse by its transpose
    static constexpr int kLinearised = 1;      // small-angle matrix, reverse by its exact inverse
    static constexpr int kLinearisedSigns = 2; // small-angle matrix, reverse by reversed signs

    virtual bool SetProjection(const void* projectionParameters);
    virtual bool SetMethodCode(int code);
    virtual bool Initialise();
    virtual void Reserved(int) {}
    virtual void GridToGeographic(const CGridPoint& grid, CGeographicPoint& out);
    virtual void GeographicToGrid(const CGeographicPoint& geographic, CGridPoint& out);
    virtual void GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out);
    virtual void GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out);
    virtual void CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out);
    virtual void CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out);
    virtual void ReverseTranslation(const CCartesianPoint& in, CCartesianPoint& out);
    virtual int PrepareReverse();
    virtual bool IsIdentity() const;

    void SetEllipsoids(CEllipsoid* a, CEllipsoid* b)
    {
        m_ellipsoidA = a;
        m_ellipsoidB = b;
    }
    CEllipsoid* EllipsoidA() const { return m_ellipsoidA; }
    CEllipsoid* EllipsoidB() const { return m_ellipsoidB; }
    void SetParameters(const sHdrDatumShiftRecord& entry);
    void SetCentre(int mode, double x, double y, double z);
    // Fixed parameters in radians, position vector convention, the current formula.
    void SetSimilarity(const double (&translation)[3], const double (&rotation)[3], double scale);
    void BuildRotation(double factor, double rx, double ry, double rz);

    int PointDomain() const { return m_pointDomain; }
    void SetPointDomain(int domain) { m_pointDomain = domain; }
    int Formula() const { return m_formula; }
    int CentreMode() const { return m_centreMode; }
    double Scale() const { return m_scale; }
    double ReverseScale() const { return m_reverseScale; }
    const double* Angles() const { return m_angles; }
    // True when the method could not reach the last point it was given (a point outside its
    // grid): the result is the point unchanged, which is no shifted position.
    bool PointRefused() const { return m_pointRefused; }

    friend std::ostream& operator<<(std::ostream& stream, const CDatumShift& shift);

protected:
    void Transform(const CCartesianPoint& in, CCartesianPoint& out, bool forward) const;
    // The geographic point without its ellipsoid's grid, then geocentric on that ellipsoid.
    static CCartesianPoint ToCartesian(const CGeographicPoint& in);
    // Geographic on the point's ellipsoid, with that ellipsoid's grid applied.
    static CGeographicPoint ToGeographic(const CCartesianPoint& in);

    CEllipsoid* m_ellipsoidA = nullptr;
    CEllipsoid* m_ellipsoidB = nullptr;
    int m_variant = 0;
    int m_pointDomain = 0; // 0 geocentric, 1 geographic, 2 geographic through grid coordinates
    bool m_pointRefused = false;
    int m_formula = kRigorous;
    int m_rotationUnit = 0;       // 0 arc-seconds, 1 microradians
    int m_rotationConvention = 0; // 0 position vector, 1 coordinate frame
    int m_centreMode = 0;         // 1: rotation about the centre
    double m_matrix[3][3];
    double m_reverseMatrix[3][3];
    double m_scale = 1.0;
    double m_angles[3] = {};
    double m_translation[3] = {};
    double m_centre[3] = {};
    bool m_reverseReady = false;
    double m_reverseScale = 1.0;
    double m_reverseTranslation[3] = {};
    double m_reverseCentre[3] = {};

private:
    void PrepareIfNeeded();
};
