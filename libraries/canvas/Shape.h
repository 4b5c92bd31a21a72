#pragma once
// Named outlines of 3-D vertices with the attributes of a pen and a brush:
// an open polyline or a closed ring, optionally filled solid or hatched.
// A shape list owns its shapes and works on the whole set: extents,
// centring and fitting, the archive form, the packed 28-byte vertex records
// (files and arrays of them, as the dredging models keep their dredge heads)
// and the predefined vessel outline. Drawing is in libraries/canvas/qt.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CArchive;
class QPainter;

using COLORREF = uint32_t;

struct sVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
static_assert(sizeof(sVertex) == 12);

struct sPointF
{
    float x = 0.0f;
    float y = 0.0f;
};

// One vertex of the packed exchange form, little-endian, fields back to back.
struct sShapeRecord
{
    float x;
    float y;
    float z;
    int32_t first; // non-zero starts a new shape
    int32_t filled;
    int32_t penStyle;
    COLORREF colour; // pen colour written; pen and fill colour read
};
static_assert(sizeof(sShapeRecord) == 28);
static_assert(offsetof(sShapeRecord, first) == 12);
static_assert(offsetof(sShapeRecord, filled) == 16);
static_assert(offsetof(sShapeRecord, penStyle) == 20);
static_assert(offsetof(sShapeRecord, colour) == 24);

class CShape
{
public:
    CShape() = default;
    CShape(const CShape& other);
    CShape& operator=(const CShape& other);
    virtual ~CShape() = default;

    // Name, colours, styles and vertices; no version field.
    virtual void Serialize(CArchive& ar);
    // Takes the other's attributes and vertices; the view state is reset.
    virtual void Copy(const CShape& other);

    int AddVertex(const sVertex& vertex);
    void InsertVertex(int index, const sVertex& vertex);
    void SetVertex(int index, const sVertex& vertex);
    int RemoveVertex(int index);
    void RemoveAllVertices();
    int Close();
    int UpdateClosed();
    void Scale(float fx, float fy, float fz);
    void Translate(float dx, float dy, float dz);

    bool IsFlat() const;
    bool IsConstantX() const;
    bool IsConstantY() const;
    bool IsConstantZ() const;
    bool AcceptAll() const { return true; }
    // trunc(max(0, largest) - min(0, smallest)): the origin always counts.
    int GetExtentX() const;
    int GetExtentY() const;
    int GetExtentZ() const;
    // The bounding-box centre: (x, z) for view 0, (y, z) for view 3, (x, y)
    // for any other view.
    sPointF GetCenterF(int view) const;
    std::pair<int, int> GetCenter(int view) const;

    void SelectVertex(int index);
    void SetScale(bool use, double scale);
    int NudgeFirstX();
    int NudgeFirstY();
    int NudgeFirstZ();

    bool operator==(const CShape& other) const;
    bool operator!=(const CShape& other) const { return !(*this == other); }

    int GetVertexCount() const { return static_cast<int>(m_vertices.size()); }
    const sVertex& GetVertex(int index) const;
    const std::vector<sVertex>& Vertices() const { return m_vertices; }

    // Drawn in one of five views (libraries/canvas/qt): without smoothing
    // (the plain path) or with it.
    void DrawGdi(QPainter& painter, int view, double scale, int ox, int oy, int oz, double heading, double zoom) const;
    void DrawGdiPlus(QPainter& painter, int view, double scale, int ox, int oy, int oz, double heading,
                     double zoom) const;

    CString m_strName;
    COLORREF m_penColour = 0xFF0000;
    int m_penStyle = 0;
    int m_penWidth = 0;
    COLORREF m_fillColour = 0xFF0000;
    BOOL m_bFilled = FALSE;
    int m_hatchStyle = 3;
    BOOL m_bClosed = TRUE;
    BOOL m_bHatched = FALSE;
    BOOL m_bShowVertices = FALSE;
    BOOL m_bUseScale = FALSE;
    double m_scale = 1.0;
    BOOL m_bVisible = TRUE;
    int m_selectedVertex = -1;

private:
    int Nudge(float sVertex::*axis);
    void CheckIndex(int index) const;
    std::vector<sVertex> m_vertices;
};

// A member predicate of CShape: IsFlat, IsConstantX, AcceptAll ...
using ShapePredicate = bool (CShape::*)() const;

class CShapeList
{
public:
    CShapeList() = default;
    CShapeList(const CShapeList& other);
    CShapeList& operator=(const CShapeList& other);
    virtual ~CShapeList() { RemoveAll(); }

    // The shape count, then each shape; the list's own members are not stored.
    // Loading appends.
    virtual void Serialize(CArchive& ar);
    virtual void Copy(const CShapeList& other);

    void RemoveAll();
    int RemoveEqual(const CShape& shape);
    // Takes ownership.
    void AddTail(std::unique_ptr<CShape> shape) { m_shapes.push_back(std::move(shape)); }
    int GetCount() const { return static_cast<int>(m_shapes.size()); }
    bool IsEmpty() const { return m_shapes.empty(); }
    CShape& GetAt(int index) { return *m_shapes.at(static_cast<size_t>(index)); }
    const CShape& GetAt(int index) const { return *m_shapes.at(static_cast<size_t>(index)); }

    void AddRecords(const sShapeRecord* records, size_t count);
    // Every vertex of every shape, in order.
    std::vector<sShapeRecord> ToRecords() const;
    bool LoadRecords(const char* path);
    bool SaveRecords(const char* path) const;
    void SetVesselOutline(double length, double width, COLORREF colour);

    float GetExtentX(ShapePredicate accept = &CShape::AcceptAll) const;
    float GetExtentY(ShapePredicate accept = &CShape::AcceptAll) const;
    float GetExtentZ() const;
    sVertex GetMin(int view, ShapePredicate accept = &CShape::AcceptAll) const;
    sVertex GetMax(int view, ShapePredicate accept = &CShape::AcceptAll) const;
    sVertex GetMaxAbs(int view, ShapePredicate accept = &CShape::AcceptAll) const;
    sPointF GetCenterF(int view) const;
    std::pair<int, int> GetCenter(int view) const;
    int VertexCount() const;
    bool IsFlat() const;
    void FitTo(float height, float width, ShapePredicate accept = &CShape::AcceptAll);
    void CenterOnOrigin(bool keepZ, ShapePredicate accept = &CShape::AcceptAll);
    void ClearSelection();
    void SetScale(bool use, double scale);

    // Draws every visible shape (libraries/canvas/qt); returns the view.
    int Draw(QPainter& painter, int view, double scale, int ox, int oy, int oz, double heading, double zoom,
             bool filterByView, bool useGdiPlus);

    BOOL m_bOverrideColours = FALSE;
    COLORREF m_overrideColour = 255;
    int m_lastView = 10;

private:
    std::vector<std::unique_ptr<CShape>> m_shapes;
};
