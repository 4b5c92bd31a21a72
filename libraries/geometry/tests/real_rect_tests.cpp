/*
 * Checks the two rectangle classes side by side: CRealRect, whose top is the smaller y, and
 * CRealRectPosUp, whose top is the larger. Both take left, top, right and bottom in that order,
 * and the same operations must give matching results despite the opposite sense of y. Part of this
 * runs through CRealRectBase pointers, and the stream format is shared, so one class can load what
 * the other saved.
 */
#include <gtest/gtest.h>

#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/geometry/RealRect.h"

namespace
{
TEST(RealRect, IntersectionNeedsPositiveOverlapInBothOrientations)
{
    CRealRect a(0, 0, 10, 10), b(5, 5, 20, 20), touching(10, 0, 20, 10);
    CRealRect r = a.Intersect(b);
    EXPECT_TRUE(r.IsEqual(CRealRect(5, 5, 10, 10)));
    // Sharing just the edge x = 10 is no overlap, so the result is null.
    EXPECT_TRUE(a.Intersect(touching).IsNull());

    CRealRectPosUp u(0, 10, 10, 0), v(5, 20, 20, 5), edge(0, 20, 10, 10);
    EXPECT_TRUE(u.Intersect(v).IsEqual(CRealRectPosUp(5, 10, 10, 5)));
    EXPECT_TRUE(u.Intersect(edge).IsNull());
    CRealRectPosUp out(1, 2, 3, 4);
    // Without overlap the output rectangle is left untouched.
    EXPECT_FALSE(u.IntersectInto(edge, out));
    EXPECT_TRUE(out.IsEqual(CRealRectPosUp(1, 2, 3, 4)));
    EXPECT_TRUE(u.IntersectInto(v, out));
    EXPECT_EQ(5.0, out.left());
}

TEST(RealRect, OrientationDecidesHeightCentreAndContainment)
{
    CRealRect down(0, 0, 100, 50);
    CRealRectPosUp up(0, 50, 100, 0);
    double x, y;
    down.GetCenter(x, y);
    EXPECT_EQ(25.0, y);
    up.GetCenter(x, y);
    EXPECT_EQ(25.0, y);
    EXPECT_EQ(50.0, down.Height());
    EXPECT_EQ(50.0, up.Height());
    EXPECT_TRUE(down.Contains(100, 50));
    EXPECT_TRUE(up.Contains(0, 0));
    EXPECT_FALSE(up.Contains(0, 51));

    for (CRealRectBase* r : std::vector<CRealRectBase*>{&down, &up})
    {
        double cx0, cy0;
        r->GetCenter(cx0, cy0);
        // The percentage is taken off each side: 100 loses 10 twice and becomes 80. The next call
        // works on the new size, so -25 adds 20 twice and gives 120.
        r->DeflatePercent(10);
        EXPECT_DOUBLE_EQ(80.0, r->Width());
        EXPECT_DOUBLE_EQ(40.0, r->Height());
        r->DeflatePercent(-25);
        EXPECT_DOUBLE_EQ(120.0, r->Width());
        EXPECT_DOUBLE_EQ(60.0, r->Height());
        double cx, cy;
        r->GetCenter(cx, cy);
        EXPECT_DOUBLE_EQ(cx0, cx);
        EXPECT_DOUBLE_EQ(cy0, cy);
    }
}

TEST(RealRect, NullValidityAndIncludes)
{
    CRealRectPosUp r;
    EXPECT_TRUE(r.IsNull());
    EXPECT_FALSE(r.IsValid());
    // The first point replaces a null rectangle instead of stretching it, giving a rectangle
    // without extent at (5, 7).
    r.IncludePoint(5, 7);
    EXPECT_TRUE(r.IsEqual(CRealRectPosUp(5, 7, 5, 7)));
    r.IncludePoint(1, 9);
    EXPECT_TRUE(r.IsEqual(CRealRectPosUp(1, 9, 5, 7)));
    // Including a null rectangle changes nothing; the next call then takes the outermost value on
    // each side, with the larger y as top.
    r.IncludeRect(CRealRectPosUp());
    r.IncludeRect(CRealRectPosUp(0, 20, 2, 3));
    EXPECT_TRUE(r.IsEqual(CRealRectPosUp(0, 20, 5, 3)));
    EXPECT_TRUE(r.IsValid());
    EXPECT_FALSE(CRealRect(3, 0, 3, 10).IsValid());
    // The product overflows to infinity, which makes the rectangle invalid, as zero width does
    // above.
    EXPECT_FALSE(CRealRect(0, 0, 1e308 * 10, 10).IsValid());

    // Halves round upwards, for negative values too: -0.5 becomes 0 and 2.5 becomes 3.
    CRealRect round(-0.5, 2.5, 1.4, -1.6);
    round.Round();
    EXPECT_TRUE(round.IsEqual(CRealRect(0, 3, 1, -2)));
}

TEST(RealRect, KeepingTheAspectRatio)
{
    CRealRect r(0, 0, 100, 50);
    // Doubling the width to 200 doubles the height to 100, spread around the old centre y = 25:
    // -25 to 75.
    r.SetXRangeKeepAspect(0, 200);
    EXPECT_TRUE(r.IsEqual(CRealRect(0, -25, 200, 75)));
    r.SetYRangeKeepAspect(0, 50);
    EXPECT_TRUE(r.IsEqual(CRealRect(50, 0, 150, 50)));
    // Zero width has no usable ratio, so the x range stays put.
    CRealRect thin(5, 0, 5, 10);
    thin.SetYRangeKeepAspect(0, 20);
    EXPECT_EQ(5.0, thin.left());
    EXPECT_EQ(5.0, thin.right());

    CRealRectPosUp sq(0, 10, 10, 0);
    sq.SetSquare(4);
    EXPECT_TRUE(sq.IsEqual(CRealRectPosUp(3, 7, 7, 3)));
}

TEST(RealRect, StreamRoundTripAndUnknownVersion)
{
    CRealRectPosUp r(1, 4, 3, 2);
    std::vector<char> bytes;
    Rux::ByteVectorArchive out(bytes);
    r.save(out);
    // Four bytes of version and four doubles.
    ASSERT_EQ(36u, bytes.size());
    CRealRect back;
    Rux::ByteVectorArchive in(static_cast<const std::vector<char>&>(bytes));
    back.load(in);
    // Top is stored as it stands, with no swap for the other orientation.
    EXPECT_EQ(4.0, back.top());
    bytes[0] = 2;
    Rux::ByteVectorArchive bad(static_cast<const std::vector<char>&>(bytes));
    CRealRect keep(9, 9, 9, 9);
    try
    {
        keep.load(bad);
        FAIL();
    }
    catch (const Rux::IArchiveException& e)
    {
        EXPECT_EQ(7, e.code());
        EXPECT_NE(std::string(e.what()).find("CRealRect"), std::string::npos);
    }
    // The version is rejected before any member is overwritten.
    EXPECT_EQ(9.0, keep.left());
}
} // namespace
