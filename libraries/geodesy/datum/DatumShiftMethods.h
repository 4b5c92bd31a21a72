#pragma once
// The datum-shift methods that work on geographic points instead of the
// similarity transformation: the abridged Molodensky transformation, the NADCON
// and HARN grids and the OSi/OSNI polynomial of the Irish grid. Each keeps the
// direction rule of the base (a point on A goes to B, on B back to A); a
// geocentric point is taken to geographic on its ellipsoid first and the result
// back to geocentric.
#include <memory>

#include "libraries/geodesy/datum/DatumShift.h"

class CNadconGrid;

// The four point slots around one geographic operation.
class CGeographicDatumShift : public CDatumShift
{
public:
    CGeographicDatumShift() { m_pointDomain = 1; }
    void GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out) override;
    void GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out) override;
    void CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out) override;
    void CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out) override;

protected:
    // False: the method has nothing to work with, and the base transformation stands in.
    virtual bool HasMethod() const { return true; }
    // Called for a point on A or B, with out's ellipsoid already the other one.
    virtual void Shift(const CGeographicPoint& in, CGeographicPoint& out) = 0;

private:
    void Run(const CGeographicPoint& in, CGeographicPoint& out);
};

class CMolodensky : public CGeographicDatumShift
{
public:
    bool SetMethodCode(int code) override;
    bool Initialise() override;

protected:
    void Shift(const CGeographicPoint& in, CGeographicPoint& out) override;

private:
    double m_da = 0.0, m_df = 0.0, m_kA = 0.0, m_kB = 0.0;
};

class CNadConShift : public CGeographicDatumShift
{
public:
    CNadConShift();
    ~CNadConShift() override;
    bool Initialise() override;
    // Takes the grid, replacing one held before.
    void SetGrid(std::unique_ptr<CNadconGrid> grid);
    const CNadconGrid* Grid() const { return m_grid.get(); }
    void ApplyGrid(const CGeographicPoint& in, CGeographicPoint& out) const;

protected:
    bool HasMethod() const override { return m_grid != nullptr; }
    void Shift(const CGeographicPoint& in, CGeographicPoint& out) override;

private:
    std::unique_ptr<CNadconGrid> m_grid;
};

// The NADCON grid of the code for a datum slot, given to the shift when the
// slot's ellipsoid is the method's first one (LoadDatumGrid says when it fits).
bool AttachNadconGrid(int code, const sHdrEllipsoidRecord* datum, CNadConShift* shift);

// Ireland 1965 to ETRS89 (radians in and out): the polynomial of the clamped
// position added to the position itself.
void IrishGridPolynomial(double& latitude, double& longitude);

class COSIOSNIShift : public CGeographicDatumShift
{
public:
    // Iterations of the inverse polynomial before it gives up.
    static constexpr int kMaxIterations = 50;

    bool Initialise() override;
    // The position whose polynomial gives the target; false (out unchanged) when it does not converge.
    bool InversePolynomial(const CGeographicPoint& in, CGeographicPoint& out) const;
    CEllipsoid* AirySide() const { return m_airy; }
    CEllipsoid* GrsSide() const { return m_grs; }

protected:
    void Shift(const CGeographicPoint& in, CGeographicPoint& out) override;

private:
    double HelmertHeight(const CGeographicPoint& point);

    CEllipsoid* m_airy = nullptr;
    CEllipsoid* m_grs = nullptr;
};

// Stores a longitude with the band rule of the datum shifts: within
// [-pi - 1e-8, pi + 1e-8] as it is, up to 3 pi either side one turn back,
// beyond that not at all (the point keeps its longitude).
void SetShiftLongitude(CGeographicPoint& point, double longitude);

// ED50 and WGS 84 in the North Sea through ED87: a similarity transformation
// between WGS 84 and ED87, then between ED87 and ED50 a polynomial south of
// 62 degrees north, the north set from 65 degrees, a blend of the two between;
// variant 2 keeps the polynomial everywhere, variant 3 (OGP S&P 10) uses its
// own set north of 62 degrees.
class CED50WGS84Sea : public CDatumShift
{
public:
    CED50WGS84Sea();
    ~CED50WGS84Sea() override;

    bool SetMethodCode(int code) override;
    bool Initialise() override;
    void GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out) override;
    void GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out) override;
    void CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out) override;
    void CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out) override;

    // Radians; ED87 to ED50 adds the polynomial, the other direction subtracts it.
    static void ApplyPolynomial(double& latitude, double& longitude, bool toEd50);
    int Variant() const { return m_variant; }

private:
    // A geocentric point on the WGS 84 side to a geographic one on the ED50 side.
    CGeographicPoint FromWgs84(const CCartesianPoint& in);
    // A geographic point on the ED50 side to a geocentric one on the WGS 84 side.
    CCartesianPoint ToWgs84(const CGeographicPoint& in);
    CGeographicPoint ThroughSet(CDatumShift& set, const CGeographicPoint& in, CEllipsoid* to);

    std::unique_ptr<CEllipsoid> m_ed87;
    CEllipsoid* m_wgs84 = nullptr;
    CEllipsoid* m_ed50 = nullptr;
    CDatumShift m_north, m_southern; // the north set and the S&P 10 set
};
