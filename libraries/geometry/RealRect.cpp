/*
 * Computes with axis-aligned rectangles held as four double edges. The base class works on the
 * edges and asks the derived class for Width, Height and Normalize, while the two derived classes
 * write centre, containment, deflation and intersection with the y comparisons mirrored. SetEdges
 * and DeflateBy leave the edges in whatever order results; the aspect-ratio setters finish with
 * Normalize.
 */
#include "libraries/geometry/RealRect.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

void CRealRectBase::serialize_to(Rux::IArchive& ar, int32_t) const
{
    ar.write_int32(1);
    ar.write_double(m_left);
    ar.write_double(m_top);
    ar.write_double(m_right);
    ar.write_double(m_bottom);
}

void CRealRectBase::serialize_from(Rux::IArchive& ar)
{
    int32_t version = 0;
    ar.read_int32(version);
    if (version != 1)
        ar.raise_error(7, "CRealRect");
    // The edges arrive in the order serialize_to writes them and are set together after the fourth
    // read.
    double e[4];
    for (double& v : e)
        ar.read_double(v);
    SetEdges(e[0], e[1], e[2], e[3]);
}

void CRealRectBase::SetEdges(double left, double top, double right, double bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

bool CRealRectBase::IsEqual(const CRealRectBase& o) const
{
    return this == &o || (m_left == o.m_left && m_top == o.m_top && m_right == o.m_right && m_bottom == o.m_bottom);
}

bool CRealRectBase::Assign(const CRealRectBase& o)
{
    if (this != &o)
        SetEdges(o.m_left, o.m_top, o.m_right, o.m_bottom);
    // Tells whether the rectangle is now something other than null, not whether a copy took place.
    return !IsNull();
}

bool CRealRectBase::IsValid() const
{
    if (IsNull() || m_top == m_bottom || m_left == m_right)
        return false;
    // The negated less-than makes NaN fail along with infinity, since comparisons with NaN are
    // false. Edge order is not tested, so a reversed rectangle can still be valid.
    for (double v : {m_left, m_top, m_right, m_bottom})
        if (!(std::fabs(v) < DBL_MAX))
            return false;
    return true;
}

double CRealRectBase::GetAspectRatio() const
{
    double w = Width();
    return w == 0.0 ? 0.0 : Height() / w;
}

void CRealRectBase::Round()
{
    // Halves round upwards: 2.5 becomes 3 and -2.5 becomes -2. The edges round separately, so 0.4
    // to 1.5 becomes 0 to 2 and the width changes.
    m_left = std::floor(m_left + 0.5);
    m_top = std::floor(m_top + 0.5);
    m_right = std::floor(m_right + 0.5);
    m_bottom = std::floor(m_bottom + 0.5);
}

void CRealRectBase::OffsetX(double d)
{
    m_left += d;
    m_right += d;
}

void CRealRectBase::OffsetY(double d)
{
    m_top += d;
    m_bottom += d;
}

void CRealRectBase::SetXRangeKeepAspect(double x1, double x2)
{
    // Ratio and middle must be taken before the edges change. A CRealRect of 0 to 10 by 0 to 5 has
    // ratio 0.5 and middle 2.5; the x range 0 to 20 then gives height 10, so y runs from -2.5 to
    // 7.5. A former width of zero gives a flat result.
    double r = GetAspectRatio();
    double cy = m_top + Height() / 2.0;
    m_left = x1;
    m_right = x2;
    double h = Width() * r;
    m_top = cy - h / 2.0;
    m_bottom = cy + h / 2.0;
    Normalize();
}

void CRealRectBase::SetYRangeKeepAspect(double y1, double y2)
{
    double r = GetAspectRatio();
    double cx = m_left + Width() / 2.0;
    m_top = y1;
    m_bottom = y2;
    // Without a former aspect ratio (zero width) the width is kept as it was.
    if (r != 0.0)
    {
        double w = Height() / r;
        m_left = cx - w / 2.0;
        m_right = cx + w / 2.0;
    }
    Normalize();
}

void CRealRectBase::IncludePoint(double x, double y)
{
    if (IsNull())
    {
        // A null rectangle takes the point as all its edges; extending it instead would pull in
        // the origin.
        m_left = m_right = x;
        m_top = m_bottom = y;
        return;
    }
    m_left = std::min(m_left, x);
    m_right = std::max(m_right, x);
    m_top = std::max(m_top, y);
    m_bottom = std::min(m_bottom, y);
}

void CRealRectBase::IncludeRect(const CRealRectBase& o)
{
    if (o.IsNull())
        return;
    IncludePoint(o.m_left, o.m_top);
    IncludePoint(o.m_right, o.m_bottom);
}

void CRealRect::GetCenter(double& x, double& y) const
{
    x = m_left + Width() / 2.0;
    y = m_top + Height() / 2.0;
}

bool CRealRect::Contains(double x, double y) const
{
    return m_left <= x && x <= m_right && m_top <= y && y <= m_bottom;
}

void CRealRect::Normalize()
{
    if (m_left > m_right)
        std::swap(m_left, m_right);
    if (m_top > m_bottom)
        std::swap(m_top, m_bottom);
}

void CRealRect::DeflateBy(double dx, double dy)
{
    // dx and dy are the total shrinkage: dx = 4 moves each side in by 2. The edges cross when dx
    // exceeds the width.
    m_left += dx / 2.0;
    m_right -= dx / 2.0;
    m_top += dy / 2.0;
    m_bottom -= dy / 2.0;
}

CRealRect CRealRect::Intersect(const CRealRect& b) const
{
    // The comparisons are strict, so rectangles that merely touch give null. The x ranges 0 to 10
    // and 5 to 15 overlap in 5 to 10.
    if (!(m_left < b.m_right && b.m_left < m_right && m_bottom > b.m_top && b.m_bottom > m_top))
        return CRealRect();
    return CRealRect(std::max(m_left, b.m_left), std::max(m_top, b.m_top), std::min(m_right, b.m_right),
                     std::min(m_bottom, b.m_bottom));
}

void CRealRectPosUp::GetCenter(double& x, double& y) const
{
    x = m_left + Width() / 2.0;
    y = m_top - Height() / 2.0;
}

bool CRealRectPosUp::Contains(double x, double y) const
{
    return m_left <= x && x <= m_right && m_bottom <= y && y <= m_top;
}

void CRealRectPosUp::Normalize()
{
    if (m_left > m_right)
        std::swap(m_left, m_right);
    if (m_bottom > m_top)
        std::swap(m_top, m_bottom);
}

void CRealRectPosUp::DeflateBy(double dx, double dy)
{
    m_left += dx / 2.0;
    m_right -= dx / 2.0;
    m_top -= dy / 2.0;
    m_bottom += dy / 2.0;
}

void CRealRectPosUp::SetSize(double w, double h)
{
    double cx, cy;
    // The centre must be read before the first edge moves, as it is derived from the edges.
    GetCenter(cx, cy);
    m_left = cx - w / 2.0;
    m_right = cx + w / 2.0;
    m_top = cy + h / 2.0;
    m_bottom = cy - h / 2.0;
}

CRealRectPosUp CRealRectPosUp::Intersect(const CRealRectPosUp& b) const
{
    if (!(m_left < b.m_right && b.m_left < m_right && b.m_top > m_bottom && m_top > b.m_bottom))
        return CRealRectPosUp();
    return CRealRectPosUp(std::max(m_left, b.m_left), std::min(m_top, b.m_top), std::min(m_right, b.m_right),
                          std::max(m_bottom, b.m_bottom));
}

bool CRealRectPosUp::IntersectInto(const CRealRectPosUp& other, CRealRectPosUp& out) const
{
    // The overlap is held in a local, so out may be this rectangle or the other one; without an
    // overlap it stays untouched.
    CRealRectPosUp r = Intersect(other);
    if (r.IsNull())
        return false;
    out.SetEdges(r.m_left, r.m_top, r.m_right, r.m_bottom);
    return true;
}
