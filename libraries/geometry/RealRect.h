/*
 * Declares a base that owns four edges and two rectangles derived from it that differ in the
 * direction of y. Edge storage, comparison and serialization sit in the base, and whatever depends
 * on the y direction is reached through its virtual methods. Callers holding a base reference can
 * therefore deflate or normalize without knowing which convention applies.
 */
#pragma once
// Storable axis-aligned rectangles with double edges. CRealRect has y growing
// downwards (top < bottom), CRealRectPosUp y growing upwards (top > bottom).
// All four edges exactly 0 is the null rectangle: "not set".
#include "libraries/core/Archive.h"

#include <cstdint>

class CRealRectBase : public Rux::ISerializable
{
public:
    CRealRectBase() = default;
    // Edges are stored as given, without Normalize, so reversed edges give a negative Width or
    // Height.
    CRealRectBase(double left, double top, double right, double bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom)
    {}
    CRealRectBase(const CRealRectBase&) = default;
    CRealRectBase& operator=(const CRealRectBase&) = default;
    ~CRealRectBase() override = default;

    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    void serialize_from(Rux::IArchive& archive) override;
    void save(Rux::IArchive& archive, int32_t flags = 0) const { serialize_to(archive, flags); }
    void load(Rux::IArchive& archive) { serialize_from(archive); }

    virtual double Height() const = 0;
    virtual double Width() const = 0;
    virtual void GetCenter(double& x, double& y) const = 0;
    virtual bool Contains(double x, double y) const = 0;
    // DeflateBy takes the total shrinkage and halves it, so the factor 0.02 takes p percent off
    // each side: width 100 with p = 10 passes dx = 20, moves each side by 10 and leaves 80.
    virtual void DeflatePercent(int p) { Deflate(Width() * p * 0.02, Height() * p * 0.02); }
    virtual void DeflatePercent(int px, int py) { Deflate(Width() * px * 0.02, Height() * py * 0.02); }
    // Both percent overloads pass through here, so an override changes them as well.
    virtual void Deflate(double dx, double dy) { DeflateBy(dx, dy); }
    virtual void Normalize() = 0;
    virtual void DeflateBy(double dx, double dy) = 0;

    void SetEdges(double left, double top, double right, double bottom);
    void SetEdges() { SetEdges(0.0, 0.0, 0.0, 0.0); }
    bool IsEqual(const CRealRectBase& other) const;
    bool Assign(const CRealRectBase& other);
    // The test is exact, and a rectangle collapsed onto the origin also counts as not set. A
    // rectangle with one non-zero edge is not null, even if its area is zero.
    bool IsNull() const { return m_left == 0.0 && m_top == 0.0 && m_right == 0.0 && m_bottom == 0.0; }
    bool IsValid() const;
    double GetAspectRatio() const;
    void Round();
    void OffsetX(double d);
    void OffsetY(double d);
    void SetXRangeKeepAspect(double x1, double x2);
    void SetYRangeKeepAspect(double y1, double y2);
    void IncludePoint(double x, double y);
    void IncludeRect(const CRealRectBase& other);

    double left() const { return m_left; }
    double top() const { return m_top; }
    double right() const { return m_right; }
    double bottom() const { return m_bottom; }

protected:
    double m_left = 0.0;
    double m_top = 0.0;
    double m_right = 0.0;
    double m_bottom = 0.0;
};

class CRealRect : public CRealRectBase
{
public:
    using CRealRectBase::CRealRectBase;
    using CRealRectBase::DeflatePercent;
    double Height() const override { return m_bottom - m_top; }
    double Width() const override { return m_right - m_left; }
    void GetCenter(double& x, double& y) const override;
    bool Contains(double x, double y) const override;
    void Normalize() override;
    void DeflateBy(double dx, double dy) override;
    // The overlap of positive area, or the null rectangle.
    CRealRect Intersect(const CRealRect& other) const;
};

class CRealRectPosUp : public CRealRectBase
{
public:
    using CRealRectBase::CRealRectBase;
    using CRealRectBase::DeflatePercent;
    // Subtracts the other way round from CRealRect, so a normalized rectangle has a height of zero
    // or more in either convention.
    double Height() const override { return m_top - m_bottom; }
    double Width() const override { return m_right - m_left; }
    void GetCenter(double& x, double& y) const override;
    bool Contains(double x, double y) const override;
    void Normalize() override;
    void DeflateBy(double dx, double dy) override;
    // Resizes about the present centre: a width of 10 centred on x = 5 set to 20 runs from -5 to
    // 15.
    void SetSize(double w, double h);
    void SetSquare(double s) { SetSize(s, s); }
    CRealRectPosUp Intersect(const CRealRectPosUp& other) const;
    bool IntersectInto(const CRealRectPosUp& other, CRealRectPosUp& out) const;
};
