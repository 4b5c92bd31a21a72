#pragma once
// The coordinate operations a legacy sounding grid needs to exchange points,
// rectangles and polygons with the survey's map, without knowing datums: a
// table of twelve operations between three spaces.
//
//   native      the grid's cell coordinates: projected ones (grid mode 0), or
//               longitude minus the grid's longitude origin wrapped to
//               (-180, 180] and latitude, in degrees (grid mode 1);
//   projected   grid coordinates of the survey datum;
//   geographic  latitude and longitude in degrees in the WGS 84 type datum.
//
// The adapter owns a chart datum and uses its horizontal part only. The grid
// lives above this library, so it is reached through the two getters of
// IChartDatumGrid (ChartDatumGridOf<T> wraps any grid that has them).
#include <memory>
#include <string>

#include "libraries/geometry/RealPolygon.h"
#include "libraries/geometry/RealRect.h"

class CChartDatum;
struct sDatumTrafoDef;
class CHdrList;

class IChartDatumGrid
{
public:
    virtual ~IChartDatumGrid() = default;
    // 0 projected cells, 1 geographic cells.
    virtual int GetGridMode() const = 0;
    // Degrees when the mode is 1, else 0.
    virtual double GetLongitudeOrigin() const = 0;
};

template <class Grid> class ChartDatumGridOf final : public IChartDatumGrid
{
public:
    explicit ChartDatumGridOf(const Grid& grid) : m_grid(grid) {}
    int GetGridMode() const override { return m_grid.GetGridMode(); }
    double GetLongitudeOrigin() const override { return m_grid.GetLongitudeOrigin(); }

private:
    const Grid& m_grid;
};

class CChartDatumAdapter
{
public:
    using PointOperation = bool (*)(CChartDatumAdapter&, double a, double b, double& outA, double& outB);
    using RectOperation = bool (*)(CChartDatumAdapter&, const CRealRectBase& in, CRealRectBase& out);
    using PolygonOperation = bool (*)(CChartDatumAdapter&, const CRealPolygon& in, CRealPolygon& out);

    // The grid is not owned and must outlive the adapter.
    explicit CChartDatumAdapter(const IChartDatumGrid* grid);
    ~CChartDatumAdapter();
    CChartDatumAdapter(const CChartDatumAdapter&) = delete;
    CChartDatumAdapter& operator=(const CChartDatumAdapter&) = delete;

    // Sets the datum pair (0, 1) of the definition; whether the datum is loaded.
    bool Init(const sDatumTrafoDef* definition);
    // The same from a survey database file's header list; false for a file
    // that is missing, unreadable or holds no usable header list.
    bool InitFromFile(const std::string& path);
    // The same from the open survey's header list; none leaves the datum as it was.
    bool Init(CHdrList* headers);
    bool IsDatumSet() const;
    int GetGridMode() const;
    double GetLongitudeOrigin() const { return m_longitudeOrigin; }
    const CChartDatum& Datum() const { return *m_datum; }
    void RebuildOperations();

    // The table, in its order.
    PointOperation NativeToProjected = nullptr;
    PointOperation ProjectedToNative = nullptr;
    RectOperation NativeToProjectedRect = nullptr;
    RectOperation ProjectedToNativeRect = nullptr;
    PolygonOperation NativeToProjectedPolygon = nullptr;
    PolygonOperation ProjectedToNativePolygon = nullptr;
    PointOperation GeographicToNative = nullptr;
    PointOperation NativeToGeographic = nullptr;
    RectOperation GeographicToNativeRect = nullptr;
    RectOperation NativeToGeographicRect = nullptr;
    PolygonOperation GeographicToNativePolygon = nullptr;
    PolygonOperation NativeToGeographicPolygon = nullptr;

private:
    friend struct ChartDatumAdapterOps;
    const IChartDatumGrid* m_grid;
    std::unique_ptr<CChartDatum> m_datum;
    double m_longitudeOrigin = 0.0;
};
