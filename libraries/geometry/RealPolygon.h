#pragma once
// The storable polygon: an open outline of (x, y, z) points in plane grid
// coordinates (the first point is not repeated at the end). Operations that need
// a closed outline close it themselves; no orientation is imposed.
#include "libraries/core/Archive.h"

#include <cstdint>
#include <vector>

class CRealPolygon : public Rux::ISerializable
{
public:
    struct sRealPoint : public Rux::ISerializable
    {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;

        sRealPoint() = default;
        sRealPoint(double px, double py, double pz) : x(px), y(py), z(pz) {}
        sRealPoint(const sRealPoint&) = default;
        sRealPoint& operator=(const sRealPoint&) = default;
        void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
        void serialize_from(Rux::IArchive& archive) override;
        bool operator==(const sRealPoint& o) const { return x == o.x && y == o.y && z == o.z; }
    };

    // Not explicit, so that an aggregate holding a polygon can be
    // initialised from {} (strict compilers refuse an explicit one there).
    CRealPolygon() : CRealPolygon(0) {}
    explicit CRealPolygon(int count);
    CRealPolygon(const CRealPolygon&) = default;
    CRealPolygon& operator=(const CRealPolygon&) = default;
    ~CRealPolygon() override = default;

    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    void serialize_from(Rux::IArchive& archive) override;
    void save(Rux::IArchive& archive, int32_t flags = 0) const { serialize_to(archive, flags); }
    void load(Rux::IArchive& archive) { serialize_from(archive); }

    int GetCount() const { return static_cast<int>(m_points.size()); }
    bool IsEmpty() const { return m_points.empty(); }
    const sRealPoint& operator[](int i) const { return m_points[static_cast<size_t>(i)]; }
    sRealPoint& operator[](int i) { return m_points[static_cast<size_t>(i)]; }
    const std::vector<sRealPoint>& GetPoints() const { return m_points; }
    void Add(double x, double y, double z = 0.0) { m_points.emplace_back(x, y, z); }

    void RemoveAll();
    bool Assign(const CRealPolygon& other);
    bool SetPoint(int i, double x, double y, double z);
    void AppendPoints(const CRealPolygon& other, bool reverse);
    bool GetExtent(double& minX, double& minY, double& maxX, double& maxY) const;
    void GetMeanPoint(double& x, double& y, double& z) const;
    void SetRectangle(double x1, double y1, double x2, double y2);
    bool ContainsAnyPointOf(const CRealPolygon& other) const;
    // Even-odd crossing test: an edge counts when y lies in its half-open
    // range [lower y, upper y) and x west of its crossing; fewer than three
    // points contain nothing.
    bool IsPointInside(double x, double y) const;
    bool IsCrossedBySegment(double x1, double y1, double x2, double y2) const;
    void ConvexHull(CRealPolygon& destination) const;
    int RemoveCollinearPoints();
    void AverageGroups(int n);
    void Offset(double d);
    double GetSignedArea() const;
    bool IsClockwise() const { return GetSignedArea() < 0.0; }
    double GetLength() const;
    void GetHeightRange(double& minZ, double& maxZ, double& difference) const;

private:
    std::vector<sRealPoint> m_points;
};

// Whether the segments A1-A2 and B1-B2 meet (touching ends count; near-parallel never).
bool SegmentsIntersect(const CRealPolygon::sRealPoint& a1, const CRealPolygon::sRealPoint& a2,
                       const CRealPolygon::sRealPoint& b1, const CRealPolygon::sRealPoint& b2);
// Diamond angle of the direction a->b: 0 east, 90 north, 180 west, 270 south; monotonic in the true angle.
double PseudoAngle(const CRealPolygon::sRealPoint& a, const CRealPolygon::sRealPoint& b);
