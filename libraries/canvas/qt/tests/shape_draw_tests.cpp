// Shapes and the painter drawn onto images: pixel probes worked out by hand,
// and filled outlines against Pillow's coverage masks (tools/
// make_shape_masks.py) outside a one-pixel band along their edges.
#include <gtest/gtest.h>

#include <filesystem>

#include <QImage>
#include <QPainter>

#include "libraries/canvas/Shape.h"
#include "libraries/canvas/qt/GdiPlusPainter.h"

namespace shape_draw_tests
{
const QString kMasks = QString::fromStdString(std::filesystem::path(RUX_TESTDATA_DIR).string());
constexpr QRgb kWhite = 0xFFFFFFFFu;

QImage Page(int w = 200, int h = 200)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kWhite);
    return image;
}

CShape Line(sVertex a, sVertex b, COLORREF pen = 0x0000FF)
{
    CShape s;
    s.m_penColour = pen;
    s.m_bClosed = FALSE;
    s.AddVertex(a);
    s.AddVertex(b);
    return s;
}

CShape Square(int x0, int y0, int size, bool filled)
{
    CShape s;
    s.m_penColour = 0x0000FF;  // red
    s.m_fillColour = 0xFF0000; // blue
    s.m_bFilled = filled;
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}})
        s.AddVertex({float(x0 + x * size), float(y0 + y * size), 0.0f});
    return s;
}

// Covered pixels (not white) equal the mask's white ones, except within one
// pixel of the mask's edges.
void ExpectCoverage(const QImage& drawn, const QString& maskFile)
{
    const QImage mask = QImage(maskFile).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(mask.isNull()) << maskFile.toStdString();
    ASSERT_EQ(mask.size(), drawn.size());
    int compared = 0;
    for (int y = 1; y + 1 < mask.height(); ++y)
        for (int x = 1; x + 1 < mask.width(); ++x)
        {
            const bool on = qGray(mask.pixel(x, y)) > 127;
            bool uniform = true;
            for (int dy = -1; dy <= 1 && uniform; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    uniform = uniform && (qGray(mask.pixel(x + dx, y + dy)) > 127) == on;
            if (!uniform)
                continue;
            ++compared;
            ASSERT_EQ(drawn.pixel(x, y) != kWhite, on) << maskFile.toStdString() << " at " << x << "," << y;
        }
    EXPECT_GT(compared, mask.width() * mask.height() / 2);
}

TEST(ShapeDraw, FiveViewsPlaceVerticesAsTheTableSays)
{
    // A vertical run in z from (1, 1, 0) to (1, 1, 5): scale 10, zoom 1,
    // offsets ox 50, oy 100, oz 20. Views 0 to 3 put it at screen x
    // 60, 40, 90 and 110, from y 20 to 70.
    struct Case
    {
        int view;
        int x;
    };
    for (const Case c : {Case{0, 60}, Case{1, 40}, Case{2, 90}, Case{3, 110}})
        for (bool smooth : {false, true})
        {
            QImage page = Page();
            {
                QPainter p(&page);
                CShape s = Line({1, 1, 0}, {1, 1, 5});
                // Two pixels wide, so that a smoothed line on a pixel edge
                // still covers whole pixels.
                s.m_penWidth = 2;
                smooth ? s.DrawGdiPlus(p, c.view, 10, 50, 100, 20, 0, 1) : s.DrawGdi(p, c.view, 10, 50, 100, 20, 0, 1);
            }
            EXPECT_EQ(page.pixel(c.x, 45), qRgb(255, 0, 0)) << c.view << smooth;
            EXPECT_EQ(page.pixel(c.x + 3, 45), kWhite) << c.view << smooth;
            EXPECT_EQ(page.pixel(c.x, 80), kWhite) << c.view << smooth;
        }
    // View 4, heading 90: (1, 0) turns to (0, 1) before scaling, so the
    // line from the origin runs down from (50, 50) to (50, 70).
    QImage page = Page();
    {
        QPainter p(&page);
        Line({0, 0, 0}, {1, 0, 0}).DrawGdi(p, 4, 20, 50, 50, 0, 90, 1);
        Line({0, 0, 0}, {1, 0, 0}).DrawGdi(p, 7, 20, 50, 50, 0, 90, 1); // no such view
    }
    EXPECT_EQ(page.pixel(50, 60), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(60, 50), kWhite);
    // Use scale doubles the vertices first; zoom multiplies the scale.
    page = Page();
    {
        QPainter p(&page);
        CShape s = Line({0, 0, 0}, {1, 0, 0});
        s.SetScale(true, 2.0);
        s.DrawGdi(p, 4, 20, 50, 50, 0, 0, 2);
    }
    EXPECT_EQ(page.pixel(125, 50), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(135, 50), kWhite);
}

TEST(ShapeDraw, OutlinesFillsAndMarkers)
{
    struct Case
    {
        bool smooth, filled, closed;
        QRgb edge, inside;
    };
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    for (const Case c :
         {Case{false, true, true, red, blue}, Case{true, true, true, blue, blue}, Case{false, false, true, red, kWhite},
          Case{false, true, false, red, kWhite}, Case{true, true, false, red, kWhite}})
    {
        QImage page = Page();
        {
            QPainter p(&page);
            CShape s = Square(40, 40, 40, c.filled);
            s.m_penWidth = 2;
            if (!c.closed)
            {
                s.RemoveVertex(4);
                s.m_bClosed = FALSE;
            }
            c.smooth ? s.DrawGdiPlus(p, 4, 1, 0, 0, 0, 0, 1) : s.DrawGdi(p, 4, 1, 0, 0, 0, 0, 1);
        }
        EXPECT_EQ(page.pixel(60, 40), c.edge) << c.smooth << c.filled << c.closed;
        EXPECT_EQ(page.pixel(60, 60), c.inside) << c.smooth << c.filled << c.closed;
    }
    // One vertex draws nothing; markers on every vertex, magenta on the
    // selected one.
    for (bool smooth : {false, true})
    {
        QImage page = Page();
        {
            QPainter p(&page);
            CShape one;
            one.AddVertex({10, 10, 0});
            one.m_penWidth = 5;
            smooth ? one.DrawGdiPlus(p, 4, 1, 0, 0, 0, 0, 1) : one.DrawGdi(p, 4, 1, 0, 0, 0, 0, 1);
            CShape s = Square(100, 100, 40, false);
            s.m_bShowVertices = TRUE;
            s.SelectVertex(2);
            smooth ? s.DrawGdiPlus(p, 4, 1, 0, 0, 0, 0, 1) : s.DrawGdi(p, 4, 1, 0, 0, 0, 0, 1);
        }
        EXPECT_EQ(page.pixel(10, 10), kWhite);
        EXPECT_EQ(page.pixel(98, 98), qRgb(255, 0, 0)) << smooth;
        EXPECT_EQ(page.pixel(138, 138), qRgb(255, 0, 255)) << smooth;
        EXPECT_EQ(page.pixel(142, 98), qRgb(255, 0, 0)) << smooth;
    }
}

TEST(ShapeDraw, ListFiltersByViewAndOverridesColours)
{
    CShapeList list;
    auto wall = std::make_unique<CShape>(Line({0, 0, 1}, {0, 5, 3})); // constant x
    auto deck = std::make_unique<CShape>(Line({1, 1, 2}, {4, 1, 2})); // constant y and z
    list.AddTail(std::move(wall));
    list.AddTail(std::move(deck));
    list.m_bOverrideColours = TRUE; // red stays the default override
    list.GetAt(0).m_penColour = 0x00FF00;
    QImage page = Page();
    {
        QPainter p(&page);
        EXPECT_EQ(list.Draw(p, 0, 10, 100, 100, 100, 0, 1, true, false), 0);
    }
    // View 0 shows only the deck (constant y): x 110..140 at y 120.
    EXPECT_EQ(page.pixel(120, 120), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(100, 115), kWhite); // the wall's place
    EXPECT_FALSE(list.GetAt(0).m_bVisible);
    EXPECT_EQ(list.GetAt(0).m_penColour, 0x00FF00u); // own colours back
    EXPECT_EQ(list.m_lastView, 0);
    // Without the filter every shape is drawn.
    page = Page();
    {
        QPainter p(&page);
        list.m_bOverrideColours = FALSE;
        list.Draw(p, 0, 10, 100, 100, 100, 0, 1, false, false);
    }
    EXPECT_EQ(page.pixel(100, 115), qRgb(0, 255, 0));
}

TEST(ShapeDraw, FilledOutlinesCoverWhatPillowCovers)
{
    CShapeList list;
    list.SetVesselOutline(40, 16, 0x000000);
    list.GetAt(0).m_bFilled = TRUE;
    for (bool smooth : {false, true})
    {
        QImage page = Page(120, 120);
        {
            QPainter p(&page);
            list.Draw(p, 4, 2, 60, 60, 0, 30, 1, false, smooth);
        }
        ExpectCoverage(page, kMasks + "/vessel.png");
    }
    QImage page = Page(100, 80);
    {
        QPainter p(&page);
        CGdiPlusPainter g(p);
        g.FillPolygons({Ring{{10, 10}, {90, 10}, {90, 70}, {10, 70}}, Ring{{30, 25}, {60, 25}, {60, 55}, {30, 55}}},
                       0xFF102030u);
    }
    ExpectCoverage(page, kMasks + "/holed.png");
}

TEST(GdiPlusPainter, RingsSkippedBelowThreePoints)
{
    QImage page = Page(100, 80);
    {
        CGdiPlusPainter g(page, CGdiPlusPainter::SmoothingModeAntiAlias, CGdiPlusPainter::TextRenderingHintAntiAlias);
        EXPECT_EQ(g.GetLastStatus(), 0);
        g.FillPolygons({Ring{{10, 10}, {90, 70}}}, 0xFF000000u);
        g.FillPolygons({}, 0xFF000000u);
    }
    EXPECT_EQ(page, Page(100, 80));
    {
        CGdiPlusPainter g(page, 0, 0);
        g.FillPolygons({Ring{{10, 10}, {90, 10}, {90, 70}, {10, 70}}, Ring{{30, 30}, {60, 60}}}, 0xFF000000u);
        g.FillHatched({Ring{{0, 0}, {9, 0}, {9, 9}, {0, 9}}}, 0xFFFF0000u, 4, CGdiPlusPainter::FillModeAlternate);
        g.SetPixel(POINT{95, 75}, 0xFF00FF00u);
    }
    EXPECT_EQ(page.pixel(45, 45), qRgb(0, 0, 0)); // the 2-point hole is skipped
    EXPECT_EQ(page.pixel(95, 75), qRgb(0, 255, 0));
    EXPECT_EQ(page.pixel(94, 75), kWhite);
    // The hatch's back is transparent: some of the cell stays white.
    int white = 0, red = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            (page.pixel(x, y) == kWhite ? white : red) +=
                page.pixel(x, y) == kWhite || page.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_GT(white, 10);
    EXPECT_GT(red, 10);
}

namespace
{
// The smallest rectangle of pixels that are not white.
QRect Ink(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite)
                box |= QRect(x, y, 1, 1);
    return box;
}
} // namespace

TEST(GdiPlusPainter, TextAnchorsAndTheSmallestEmSize)
{
    auto draw = [](int anchor, float em) {
        QImage page = Page(200, 100);
        QPainter p(&page);
        CGdiPlusPainter(p).DrawText(POINT{100, 50}, "Hull", "Liberation Sans", 0, em, 0xFF000000u, anchor);
        p.end();
        return page;
    };
    const QImage top = draw(0, 4);
    EXPECT_EQ(top, draw(0, 8)); // em 4 draws at 8
    EXPECT_EQ(top, draw(9, 4)); // unknown anchors act as 0
    const QRect a = Ink(top), bottom = Ink(draw(6, 4)), centre = Ink(draw(4, 8)), right = Ink(draw(2, 8));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(a.top() - bottom.top(), 8);
    EXPECT_EQ(a.top() - centre.top(), 4);
    EXPECT_EQ(a.left(), bottom.left());
    EXPECT_NEAR(a.left() - right.left(), a.width(), 2);
    // Empty text: nothing drawn, nothing measured.
    QImage page = Page(50, 50);
    {
        QPainter p(&page);
        CGdiPlusPainter g(p);
        g.DrawText(POINT{10, 10}, "", "Liberation Sans", 0, 20, 0xFF000000u, 0);
        EXPECT_EQ(g.MeasureText(QRectF(0, 0, 50, 50), "", "Liberation Sans", 0, 20), QSizeF(0, 0));
    }
    EXPECT_EQ(page, Page(50, 50));
}

TEST(GdiPlusPainter, LabelAnchorsAndSegmentLabels)
{
    QImage scratch = Page(10, 10);
    QPainter p(&scratch);
    CGdiPlusPainter g(p);
    const std::string text = "Label";
    const QSizeF size = g.MeasureText(QRectF(0, 0, 1000, 1000), text, "Liberation Sans", 0, 12);
    // Near the right edge the right-hand corners fall outside: code 3.
    const QRectF clip(0, 0, 100 + size.width() / 2, 100);
    struct Case
    {
        float angle;
        bool upright;
        int anchor;
    };
    for (const Case c : {Case{0, false, 8}, Case{-180, true, 0}, Case{0, true, 8}})
        EXPECT_EQ(g.ChooseLabelAnchor(POINT{100, 50}, clip, text, "Liberation Sans", 0, 12, c.angle, c.upright),
                  c.anchor)
            << c.angle;
    // Everything inside: code 15.
    EXPECT_EQ(g.ChooseLabelAnchor(POINT{10, 10}, QRectF(0, 0, 1000, 1000), text, "Liberation Sans", 0, 12, 120, true),
              0);
    p.end();

    // Along (0, 0) -> (100, 0) the label starts at (0, 0); the other way it
    // starts w (truncated) before the far end, both at angle 0.
    auto label = [&](POINT a, POINT b) {
        QImage page = Page(200, 100);
        QPainter q(&page);
        q.translate(0, 50);
        CGdiPlusPainter(q).DrawLabelAlongSegment(QRectF(0, 0, 200, 100), a, b, text, "Liberation Sans", 0, 12,
                                                 0xFF000000u);
        q.end();
        return page;
    };
    auto rotated = [&](POINT at) {
        QImage page = Page(200, 100);
        QPainter q(&page);
        q.translate(0, 50);
        CGdiPlusPainter(q).DrawRotatedText(at, 0, text, "Liberation Sans", 0, 12, 0xFF000000u, 6);
        q.end();
        return page;
    };
    EXPECT_EQ(label(POINT{0, 0}, POINT{100, 0}), rotated(POINT{0, 0}));
    EXPECT_EQ(label(POINT{100, 0}, POINT{0, 0}), rotated(POINT{100 - static_cast<LONG>(size.width()), 0}));
}
TEST(GdiPlusPainter, OutlinesArcsCurvesAndIcons)
{
    // The arc runs clockwise on the screen from 3 o'clock to 6 o'clock.
    auto covered = [](const QImage& page, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (page.pixel(x + dx, y + dy) != kWhite)
                    return true;
        return false;
    };
    QImage page = Page(100, 100);
    {
        QPainter p(&page);
        CGdiPlusPainter(p).DrawArc(POINT{10, 10}, 80, 80, 0, 90, 0xFF000000u, 2);
    }
    EXPECT_TRUE(covered(page, 89, 50));
    EXPECT_TRUE(covered(page, 50, 89));
    EXPECT_TRUE(covered(page, 78, 78));
    EXPECT_FALSE(covered(page, 11, 50));
    EXPECT_FALSE(covered(page, 50, 11));

    page = Page(100, 100);
    {
        QPainter p(&page);
        CGdiPlusPainter g(p);
        g.DrawCurve({{10, 60}, {50, 20}, {90, 60}}, 0xFF000000u, 2);
        g.DrawEllipse(POINT{40, 70}, 20, 20, 0xFF000000u, 2);
        g.DrawLines({{5, 5}}, 0xFF000000u, 5); // one point: nothing
        g.DrawDashedPolyline({{5, 5}}, 0xFF000000u, 5, 1);
        g.DrawCurve({}, 0xFF000000u, 5);
        g.DrawDashedPolyline({{5, 95}, {95, 95}}, 0xFF000000u, 1, 1);
    }
    int ink = 0;
    for (int x = 5; x < 95; ++x)
        ink += page.pixel(x, 95) != kWhite;
    EXPECT_GT(ink, 30); // dashes with gaps between them
    EXPECT_LT(ink, 85);
    EXPECT_TRUE(covered(page, 50, 20)); // the curve passes its points
    EXPECT_TRUE(covered(page, 30, 31)); // and bulges above the chord at x 30
    EXPECT_FALSE(covered(page, 30, 40));
    EXPECT_TRUE(covered(page, 60, 80));
    EXPECT_FALSE(covered(page, 50, 80)); // the ellipse is not filled
    EXPECT_EQ(page.pixel(5, 5), kWhite);

    QImage icon(4, 4, QImage::Format_RGB32);
    icon.fill(qRgb(200, 0, 0));
    icon.setPixel(1, 1, qRgb(0, 0, 255));
    page = Page(20, 20);
    {
        QPainter p(&page);
        CGdiPlusPainter g(p);
        g.DrawIconKeyed(POINT{2, 2}, icon, 0x0000FFu);
        g.DrawIcon(POINT{10, 10}, icon);
    }
    EXPECT_EQ(page.pixel(3, 3), kWhite);
    EXPECT_EQ(page.pixel(2, 2), qRgb(200, 0, 0));
    EXPECT_EQ(page.pixel(11, 11), qRgb(0, 0, 255));
}
} // namespace shape_draw_tests
