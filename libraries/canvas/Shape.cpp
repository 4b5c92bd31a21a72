/*
 * Keeps outlines as vertex arrays with pen and fill attributes, and measures, moves and stores
 * whole sets of them through a list that owns the shapes. Adding, inserting, changing or removing
 * one vertex ends in UpdateClosed, which sets the closed flag from the first and last vertex;
 * loading from an archive and from flat records both use AddVertex and so follow the same rule.
 * Set-wide measures take a member predicate that admits or skips whole shapes. The archive form
 * carries the name and most attributes, the flat records only coordinates, fill flag, pen style
 * and one colour.
 */
#include "libraries/canvas/Shape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/File.h"
#include "platform/win32/AtomicFile.h"

namespace
{
// Truncation toward zero into an int; values beyond the int range (huge or
// infinite coordinates from a file) are held at its ends, and NaN gives 0.
int TruncToInt(double v)
{
    // NaN has to be caught first: clamp would hand it through, and converting it to int is
    // undefined.
    if (std::isnan(v))
        return 0;
    // Clamping comes before the cast because casting an out-of-range double is undefined too. 3.9
    // gives 3, -3.9 gives -3 and 1e12 gives 2147483647.
    return static_cast<int>(std::clamp(v, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

// Compares representations, not values: 0.0 and -0.0 differ here, while a NaN equals a copy of
// itself.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameVertex(const sVertex& a, const sVertex& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// Both limits start at zero, so the origin counts as a point: values 5 to 12 give 12, not 7, and
// -3 to 4 give 7. The difference is taken in double, so two large floats of opposite sign do not
// overflow.
int Extent(const std::vector<sVertex>& v, float sVertex::*axis)
{
    float lo = 0.0f, hi = 0.0f;
    for (const auto& p : v)
    {
        lo = std::min(lo, p.*axis);
        hi = std::max(hi, p.*axis);
    }
    return TruncToInt(static_cast<double>(hi) - lo);
}

// Exact comparison with the first vertex, without tolerance. Empty input gives true, and front()
// is then never evaluated because the lambda is not called.
bool Constant(const std::vector<sVertex>& v, float sVertex::*axis)
{
    return std::all_of(v.begin(), v.end(), [&](const sVertex& p) { return p.*axis == v.front().*axis; });
}

// The bounding box of vertices: (min, max) per axis; empty input leaves the
// box inverted.
struct Box
{
    sVertex lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    sVertex hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
               std::numeric_limits<float>::lowest()};
    // Tells an untouched box from a filled one, so that Centre can return the origin and the
    // extents 0 instead of working with the inverted limits.
    bool empty = true;
    void Add(const sVertex& p)
    {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        empty = false;
    }
    sVertex Centre() const
    {
        if (empty)
            return {};
        // Halved first, so that two large coordinates do not overflow.
        return {lo.x / 2 + hi.x / 2, lo.y / 2 + hi.y / 2, lo.z / 2 + hi.z / 2};
    }
};

sPointF ViewPair(const sVertex& c, int view)
{
    if (view == 0)
        return {c.x, c.z};
    if (view == 3)
        return {c.y, c.z};
    return {c.x, c.y};
}
} // namespace

// --- CShape -----------------------------------------------------------------

CShape::CShape(const CShape& other)
{
    // A virtual call inside a constructor stays in this class: an override of Copy in a derived
    // class does not run here.
    Copy(other);
}

CShape& CShape::operator=(const CShape& other)
{
    Copy(other);
    return *this;
}

void CShape::Copy(const CShape& other)
{
    m_strName = other.m_strName;
    m_penColour = other.m_penColour;
    m_penStyle = other.m_penStyle;
    m_penWidth = other.m_penWidth;
    m_fillColour = other.m_fillColour;
    m_bFilled = other.m_bFilled;
    m_hatchStyle = other.m_hatchStyle;
    m_bClosed = other.m_bClosed;
    m_bHatched = other.m_bHatched;
    // From here on the state is reset, not taken over. This also happens on assignment to itself,
    // where only the vertex copy is skipped.
    m_bShowVertices = FALSE;
    m_bUseScale = FALSE;
    m_scale = 1.0;
    m_bVisible = TRUE;
    m_selectedVertex = -1;
    if (&other != this)
        m_vertices = other.m_vertices;
}

void CShape::CheckIndex(int index) const
{
    if (index < 0 || index >= GetVertexCount())
        AfxThrowInvalidArgException();
}

const sVertex& CShape::GetVertex(int index) const
{
    CheckIndex(index);
    return m_vertices[static_cast<size_t>(index)];
}

int CShape::AddVertex(const sVertex& vertex)
{
    // The new vertex becomes the last one, so each append can close or open the ring; the flag is
    // therefore derived again before the index is returned.
    m_vertices.push_back(vertex);
    UpdateClosed();
    return GetVertexCount() - 1;
}

void CShape::InsertVertex(int index, const sVertex& vertex)
{
    if (index < 0)
        AfxThrowInvalidArgException();
    // Beyond the end the array first grows with zero vertices.
    if (index >= GetVertexCount())
        m_vertices.resize(static_cast<size_t>(index) + 1);
    m_vertices.insert(m_vertices.begin() + index, vertex);
    UpdateClosed();
}

void CShape::SetVertex(int index, const sVertex& vertex)
{
    CheckIndex(index);
    m_vertices[static_cast<size_t>(index)] = vertex;
    UpdateClosed();
}

int CShape::RemoveVertex(int index)
{
    CheckIndex(index);
    m_vertices.erase(m_vertices.begin() + index);
    UpdateClosed();
    return 1;
}

void CShape::RemoveAllVertices()
{
    m_vertices.clear();
    m_vertices.shrink_to_fit();
}

// With two vertices or fewer the flag keeps its former value, which is TRUE for a new shape. A
// result of 0 therefore does not prove that m_bClosed is FALSE.
int CShape::UpdateClosed()
{
    if (m_vertices.size() <= 2)
        return 0;
    m_bClosed = SameVertex(m_vertices.front(), m_vertices.back()) ? TRUE : FALSE;
    return m_bClosed;
}

// Turns A B C into A B C A. The appended vertex is an exact copy, so UpdateClosed finds matching
// bits and the result is 1; a shape that is too short or already flagged closed is left alone and
// gives 0.
int CShape::Close()
{
    if (m_vertices.size() < 3 || m_bClosed)
        return 0;
    m_vertices.push_back(m_vertices.front());
    return UpdateClosed();
}

// The closed flag needs no update for a ring: identical first and last vertices go through the
// same arithmetic and stay identical. The same holds for Translate.
void CShape::Scale(float fx, float fy, float fz)
{
    for (auto& v : m_vertices)
    {
        v.x *= fx;
        v.y *= fy;
        v.z *= fz;
    }
}

void CShape::Translate(float dx, float dy, float dz)
{
    for (auto& v : m_vertices)
    {
        v.x += dx;
        v.y += dy;
        v.z += dz;
    }
}

// Flat means lying within 0.001 of z = 0, not merely level: a shape with every z at 5 is constant
// in z but not flat. A shape without vertices is flat.
bool CShape::IsFlat() const
{
    return std::all_of(m_vertices.begin(), m_vertices.end(), [](const sVertex& v) { return std::fabs(v.z) <= 0.001f; });
}

bool CShape::IsConstantX() const
{
    return Constant(m_vertices, &sVertex::x);
}
bool CShape::IsConstantY() const
{
    return Constant(m_vertices, &sVertex::y);
}
bool CShape::IsConstantZ() const
{
    return Constant(m_vertices, &sVertex::z);
}
int CShape::GetExtentX() const
{
    return Extent(m_vertices, &sVertex::x);
}
int CShape::GetExtentY() const
{
    return Extent(m_vertices, &sVertex::y);
}
int CShape::GetExtentZ() const
{
    return Extent(m_vertices, &sVertex::z);
}

sPointF CShape::GetCenterF(int view) const
{
    Box box;
    for (const auto& v : m_vertices)
        box.Add(v);
    return ViewPair(box.Centre(), view);
}

std::pair<int, int> CShape::GetCenter(int view) const
{
    const sPointF c = GetCenterF(view);
    return {TruncToInt(c.x), TruncToInt(c.y)};
}

void CShape::SelectVertex(int index)
{
    // An index out of range clears the selection instead of throwing, unlike the vertex accessors
    // that use CheckIndex.
    m_selectedVertex = index < 0 || index >= GetVertexCount() ? -1 : index;
}

void CShape::SetScale(bool use, double scale)
{
    m_bUseScale = use ? TRUE : FALSE;
    m_scale = scale;
}

// Moves only the first vertex along one axis. In a closed ring the last vertex stays behind, so
// the update that follows normally marks the shape open. Without vertices nothing happens and the
// result is 0.
int CShape::Nudge(float sVertex::*axis)
{
    if (m_vertices.empty())
        return 0;
    m_vertices.front().*axis += 0.001f;
    UpdateClosed();
    return 1;
}

int CShape::NudgeFirstX()
{
    return Nudge(&sVertex::x);
}
int CShape::NudgeFirstY()
{
    return Nudge(&sVertex::y);
}
int CShape::NudgeFirstZ()
{
    return Nudge(&sVertex::z);
}

// Vertices take part by number only, not by coordinates; pen width and the view state do not take
// part. Two shapes with different outlines can thus be equal, which also decides what RemoveEqual
// finds.
bool CShape::operator==(const CShape& o) const
{
    return m_strName.str() == o.m_strName.str() && m_penColour == o.m_penColour && m_penStyle == o.m_penStyle &&
           m_fillColour == o.m_fillColour && m_bFilled == o.m_bFilled && m_hatchStyle == o.m_hatchStyle &&
           m_bClosed == o.m_bClosed && m_bHatched == o.m_bHatched && m_vertices.size() == o.m_vertices.size();
}

void CShape::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The order of the fields is the stored format, and the reading branch below must match it
        // item by item. Pen width and view state are not stored.
        ar << m_strName;
        ar << static_cast<unsigned>(m_penColour) << m_penStyle << static_cast<unsigned>(m_fillColour) << m_bFilled
           << m_hatchStyle << m_bClosed << m_bHatched << GetVertexCount();
        for (const auto& v : m_vertices)
            ar << v.x << v.y << v.z;
        return;
    }
    unsigned penColour = 0, fillColour = 0;
    // The stored closed flag goes into a local because AddVertex recomputes m_bClosed while the
    // vertices arrive.
    int storedClosed = 0, count = 0;
    ar >> m_strName;
    ar >> penColour >> m_penStyle >> fillColour >> m_bFilled >> m_hatchStyle >> storedClosed >> m_bHatched >> count;
    m_penColour = penColour;
    m_fillColour = fillColour;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // The count is not trusted for an allocation: the vertices come one at a
    // time, and a short archive ends at its end.
    m_vertices.clear();
    for (int i = 0; i < count; ++i)
    {
        sVertex v;
        ar >> v.x >> v.y >> v.z;
        AddVertex(v);
    }
    // A ring stored as closed without a repeated first vertex gets one now: A B C with the flag
    // set loads as A B C A, one vertex more than was stored.
    if (storedClosed && m_vertices.size() >= 3 && !m_bClosed)
        Close();
}

// --- CShapeList -------------------------------------------------------------

CShapeList::CShapeList(const CShapeList& other)
{
    Copy(other);
}

CShapeList& CShapeList::operator=(const CShapeList& other)
{
    if (this != &other)
        Copy(other);
    return *this;
}

void CShapeList::Copy(const CShapeList& other)
{
    if (this == &other)
        return;
    // Must come before the assignments below, since it resets the override colours and the last
    // view. It would also empty the source if the list were copied onto itself, hence the check
    // above.
    RemoveAll();
    m_bOverrideColours = other.m_bOverrideColours;
    m_overrideColour = other.m_overrideColour;
    m_lastView = other.m_lastView;
    for (const auto& s : other.m_shapes)
    {
        // Each copy is a separate plain CShape, whatever the type of the source shape, and starts
        // with its view state reset.
        auto copy = std::make_unique<CShape>();
        copy->Copy(*s);
        m_shapes.push_back(std::move(copy));
    }
}

void CShapeList::RemoveAll()
{
    m_shapes.clear();
    m_bOverrideColours = FALSE;
    m_overrideColour = 255;
    m_lastView = 10;
}

// Removes the first match only; later equal shapes stay. The result is the number removed, 0 or 1.
int CShapeList::RemoveEqual(const CShape& shape)
{
    const auto it =
        std::find_if(m_shapes.begin(), m_shapes.end(), [&](const std::unique_ptr<CShape>& s) { return *s == shape; });
    if (it == m_shapes.end())
        return 0;
    m_shapes.erase(it);
    return 1;
}

void CShapeList::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << GetCount();
        for (const auto& s : m_shapes)
            s->Serialize(ar);
        return;
    }
    int count = 0;
    ar >> count;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // Shapes read so far stay when the archive ends early.
    for (int i = 0; i < count; ++i)
    {
        auto shape = std::make_unique<CShape>();
        // The raw pointer is taken before the move leaves the unique_ptr empty. Because the shape
        // joins the list before it is read, even a half-read one stays if Serialize throws.
        CShape* loading = shape.get();
        m_shapes.push_back(std::move(shape));
        loading->Serialize(ar);
    }
}

// Appends to the list. A record with a non-zero first starts a shape and alone supplies its
// attributes; the following ones add vertices. Values of first 1, 0, 0, 1, 0 give shape "1" with
// three vertices and shape "2" with two. Numbering restarts at 1 with each call.
void CShapeList::AddRecords(const sShapeRecord* records, size_t count)
{
    int number = 1;
    std::unique_ptr<CShape> current;
    for (size_t i = 0; i < count; ++i)
    {
        const sShapeRecord& r = records[i];
        if (r.first != 0)
        {
            if (current)
                m_shapes.push_back(std::move(current));
            current = std::make_unique<CShape>();
            char name[16];
            std::snprintf(name, sizeof name, "%d", number++);
            current->m_strName = name;
            current->m_bFilled = r.filled;
            current->m_penColour = current->m_fillColour = r.colour;
            current->m_penStyle = r.penStyle;
            // Lasts only while the shape has at most two vertices; from the third on, AddVertex
            // derives the flag from the coordinates.
            current->m_bClosed = TRUE;
            current->m_bHatched = FALSE;
            current->m_bShowVertices = FALSE;
            current->m_selectedVertex = -1;
        }
        // Records ahead of the first starting record are gathered in a shape without a name and
        // with default attributes.
        if (!current)
            current = std::make_unique<CShape>();
        current->AddVertex(sVertex{r.x, r.y, r.z});
    }
    if (current)
        m_shapes.push_back(std::move(current));
}

// A shape without vertices leaves no record and is lost in this form, as are names, hatching and a
// fill colour that differs from the pen colour.
std::vector<sShapeRecord> CShapeList::ToRecords() const
{
    std::vector<sShapeRecord> out;
    for (const auto& s : m_shapes)
        for (int i = 0; i < s->GetVertexCount(); ++i)
        {
            const sVertex& v = s->Vertices()[static_cast<size_t>(i)];
            out.push_back(sShapeRecord{v.x, v.y, v.z, i == 0 ? 1 : 0, s->m_bFilled, s->m_penStyle, s->m_penColour});
        }
    return out;
}

bool CShapeList::LoadRecords(const char* path)
{
    // The list is emptied before the file is opened, so a failed load does not bring the former
    // shapes back.
    RemoveAll();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return false;
    try
    {
        // Only whole records count: 60 bytes give two records of 28, and the last 4 bytes are
        // ignored.
        const ULONGLONG n = file.GetLength() / sizeof(sShapeRecord);
        std::vector<sShapeRecord> records(static_cast<size_t>(n));
        auto* p = reinterpret_cast<BYTE*>(records.data());
        size_t left = records.size() * sizeof(sShapeRecord);
        while (left > 0)
        {
            // Read takes a UINT count, so larger files are fetched in pieces of at most 1 GiB.
            const UINT got = file.Read(p, static_cast<UINT>(std::min<size_t>(left, 1u << 30)));
            if (got == 0)
                break; // the file shrank meanwhile: what was read is kept, zeroes after
            p += got;
            left -= got;
        }
        file.Abort();
        // Shapes are built only once reading is over, so a read error leaves the list empty rather
        // than half filled.
        AddRecords(records.data(), records.size());
        return true;
    }
    catch (const CException&)
    {
        file.Abort();
        return false;
    }
}

bool CShapeList::SaveRecords(const char* path) const
{
    // The string_view below only points into this vector, which therefore has to live until the
    // write returns.
    const std::vector<sShapeRecord> records = ToRecords();
    return Rux::WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(sShapeRecord)));
}

// Replaces the list with one outline centred on the origin, bow towards +y and starboard towards
// +x. Length 100 and width 20 put the bow at (0, 50), the full width of x = 10 from y = 30.85 to
// -40, and the stern corners at (2.73, -50) and (-2.73, -50).
void CShapeList::SetVesselOutline(double length, double width, COLORREF colour)
{
    RemoveAll();
    auto shape = std::make_unique<CShape>();
    shape->m_penColour = shape->m_fillColour = colour;
    const double l = length / 2, w = width / 2;
    // Starboard half from the bow to the stern, as fractions of the half
    // width and half length.
    static const float kHalf[][2] = {{0.0f, 1.0f},  {0.545f, 0.917f}, {0.91f, 0.75f}, {1.0f, 0.617f},
                                     {1.0f, -0.8f}, {0.727f, -0.95f}, {0.273f, -1.0f}};
    auto at = [&](int i, double side) {
        return sVertex{static_cast<float>(side * (kHalf[i][0] * w)), static_cast<float>(kHalf[i][1] * l), 0.0f};
    };
    for (int i = 0; i < 7; ++i)
        shape->AddVertex(at(i, 1.0));
    // The port side runs back from the stern and stops before index 0, as the bow lies on the
    // centre line. Mirroring the bow would give x = -0.0, whose bits differ from 0.0, and the ring
    // would count as open.
    for (int i = 6; i >= 1; --i)
        shape->AddVertex(at(i, -1.0));
    // The bow again, bit for bit, so that the ring is closed.
    shape->AddVertex(shape->Vertices().front());
    shape->m_bFilled = FALSE;
    m_shapes.push_back(std::move(shape));
}

// Largest minus smallest over the accepted shapes, without the origin that CShape::GetExtentX
// includes: values 5 to 12 give 7 here.
float CShapeList::GetExtentX(ShapePredicate accept) const
{
    Box box;
    for (const auto& s : m_shapes)
        if (((*s).*accept)())
            for (const auto& v : s->Vertices())
                box.Add(v);
    return box.empty ? 0.0f : box.hi.x - box.lo.x;
}

float CShapeList::GetExtentY(ShapePredicate accept) const
{
    Box box;
    for (const auto& s : m_shapes)
        if (((*s).*accept)())
            for (const auto& v : s->Vertices())
                box.Add(v);
    return box.empty ? 0.0f : box.hi.y - box.lo.y;
}

float CShapeList::GetExtentZ() const
{
    Box box;
    for (const auto& s : m_shapes)
        for (const auto& v : s->Vertices())
            box.Add(v);
    return box.empty ? 0.0f : box.hi.z - box.lo.z;
}

namespace
{
// Which axes a view gathers: y is not seen in views 0 and 1, x not in 2 and
// 3, z not in 4.
void ViewAxes(int view, bool& x, bool& y, bool& z)
{
    x = view != 2 && view != 3;
    y = view != 0 && view != 1;
    z = view != 4;
}
} // namespace

sVertex CShapeList::GetMin(int view, ShapePredicate accept) const
{
    bool gx, gy, gz;
    ViewAxes(view, gx, gy, gz);
    const float start = std::numeric_limits<float>::max();
    // An axis the view does not gather keeps this start value, and so do all three when no vertex
    // is accepted; callers must not take it for a coordinate. GetMax does the same with the lowest
    // float, GetMaxAbs with 0.
    sVertex m{start, start, start};
    for (const auto& s : m_shapes)
        if (((*s).*accept)())
            for (const auto& v : s->Vertices())
            {
                if (gx)
                    m.x = std::min(m.x, v.x);
                if (gy)
                    m.y = std::min(m.y, v.y);
                if (gz)
                    m.z = std::min(m.z, v.z);
            }
    return m;
}

sVertex CShapeList::GetMax(int view, ShapePredicate accept) const
{
    bool gx, gy, gz;
    ViewAxes(view, gx, gy, gz);
    const float start = std::numeric_limits<float>::lowest();
    sVertex m{start, start, start};
    for (const auto& s : m_shapes)
        if (((*s).*accept)())
            for (const auto& v : s->Vertices())
            {
                if (gx)
                    m.x = std::max(m.x, v.x);
                if (gy)
                    m.y = std::max(m.y, v.y);
                if (gz)
                    m.z = std::max(m.z, v.z);
            }
    return m;
}

sVertex CShapeList::GetMaxAbs(int view, ShapePredicate accept) const
{
    bool gx, gy, gz;
    ViewAxes(view, gx, gy, gz);
    sVertex m{0.0f, 0.0f, 0.0f};
    for (const auto& s : m_shapes)
        if (((*s).*accept)())
            for (const auto& v : s->Vertices())
            {
                if (gx)
                    m.x = std::max(m.x, std::fabs(v.x));
                if (gy)
                    m.y = std::max(m.y, std::fabs(v.y));
                if (gz)
                    m.z = std::max(m.z, std::fabs(v.z));
            }
    return m;
}

sPointF CShapeList::GetCenterF(int view) const
{
    Box box;
    for (const auto& s : m_shapes)
        for (const auto& v : s->Vertices())
            box.Add(v);
    return ViewPair(box.Centre(), view);
}

std::pair<int, int> CShapeList::GetCenter(int view) const
{
    const sPointF c = GetCenterF(view);
    return {TruncToInt(c.x), TruncToInt(c.y)};
}

int CShapeList::VertexCount() const
{
    int n = 0;
    for (const auto& s : m_shapes)
        n += s->GetVertexCount();
    return n;
}

bool CShapeList::IsFlat() const
{
    return std::all_of(m_shapes.begin(), m_shapes.end(), [](const std::unique_ptr<CShape>& s) { return s->IsFlat(); });
}

// The predicate only chooses what is measured; the factors then apply to every shape. An x extent
// of 4 and a width of 10 scale x by 2.5. Scaling is about the origin, so a drawing that lies off
// it also moves; z is unchanged.
void CShapeList::FitTo(float height, float width, ShapePredicate accept)
{
    if (m_shapes.empty())
        return;
    const float ey = GetExtentY(accept), ex = GetExtentX(accept);
    // An axis without extent cannot be stretched to a size: it stays as it is.
    const float fx = ex != 0.0f ? width / ex : 1.0f;
    const float fy = ey != 0.0f ? height / ey : 1.0f;
    for (auto& s : m_shapes)
        s->Scale(fx, fy, 1.0f);
}

void CShapeList::CenterOnOrigin(bool keepZ, ShapePredicate accept)
{
    if (m_shapes.empty())
        return;
    Box box;
    for (const auto& s : m_shapes)
        if (((*s).*accept)())
            for (const auto& v : s->Vertices())
                box.Add(v);
    // The centre comes from the accepted shapes, but all shapes move by it, which keeps their
    // relative positions. A box from x = 10 to 30 shifts everything by -20; if nothing is accepted
    // the centre is zero and nothing moves.
    const sVertex c = box.Centre();
    for (auto& s : m_shapes)
        s->Translate(-c.x, -c.y, keepZ ? 0.0f : -c.z);
}

void CShapeList::ClearSelection()
{
    for (auto& s : m_shapes)
    {
        s->m_bShowVertices = FALSE;
        s->m_selectedVertex = -1;
    }
}

void CShapeList::SetScale(bool use, double scale)
{
    for (auto& s : m_shapes)
        s->SetScale(use, scale);
}
