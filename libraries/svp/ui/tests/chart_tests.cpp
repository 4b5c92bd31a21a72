// The profile chart: its logical mapping for the edge cases of a cast, and
// the cast colours where an independent script (tools/chart_pixels.py) puts
// the middle of each segment.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "libraries/svp/ui/VelocityProfileChartDraw.h"
#include "libraries/util/S52Colours.h"

namespace
{
using namespace Rux::Svp;
using namespace Rux::Svp::ui;

// Checks the chart at three levels: the plan as plain numbers, the pixels painted into an image,
// and the depth read back from a device row. Small casts are built from depth and velocity pairs,
// drawn with no target widget through DrawInto, and compared with values worked out by hand or by
// the reference script. The painted checks depend on the chart keeping its mapping after Draw,
// since the origin, the extent and the cursor depth are read from it afterwards.
CVelocityProfile Cast(std::initializer_list<std::pair<double, double>> depthVelocity)
{
    CVelocityProfile p;
    for (const auto& [d, v] : depthVelocity)
        p.samples.emplace_back(d, v);
    return p;
}

// The lowest byte of the colour word is red, while qRgb takes red first: 0x00BBGGRR gives (RR, GG,
// BB).
QRgb Rgb(std::uint32_t bgr)
{
    return qRgb(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

TEST(ProfileChart, CastColoursStandWhereTheReferencePutsThem)
{
    CVelocityProfile p = Cast({{1.0, 1500.0},
                               {3.0, 1502.5},
                               {5.0, 1505.0},
                               {8.0, 1507.0},
                               {10.0, 1508.0},
                               {7.0, 1504.0},
                               {4.0, 1501.0},
                               {2.0, 1500.5}});
    // python3 tools/chart_pixels.py
    const struct
    {
        // The drawn area is the rectangle less 5 pixels a side, 15 to 205. The first segment's
        // middle is 1501.25 at 2 m: x = 15 + 125 / 800 * 190 = 44.7, y = 15 + 100 / 900 * 190 =
        // 36.1, hence 45, 36. Index 14 is the down-cast and 11 the up-cast; the colour changes
        // after the fourth segment, at 10 m.
        int x, y;
        std::uint32_t colourIndex;
    } expected[] = {{45, 36, 14},   {104, 78, 14}, {158, 131, 14}, {193, 184, 14},
                    {158, 173, 11}, {74, 110, 11}, {33, 57, 11}};
    for (int scheme : {0, 1, 3})
    {
        QImage image(220, 220, QImage::Format_RGB32);
        image.fill(Qt::white);
        CVelocityProfileChartDraw chart(nullptr, &p, kColumnVelocity, scheme);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read.
            QPainter dc(&image);
            chart.DrawInto(dc, QRect(10, 10, 200, 200));
        }
        // Logical units are hundredths: 1500.0 is 150000, the velocity range of 8 is 800 and the
        // depth range from 1 to 10 is 900.
        EXPECT_EQ(chart.m_originX, 150000);
        EXPECT_EQ(chart.m_originY, 100);
        EXPECT_EQ(chart.m_extentX, 800);
        EXPECT_EQ(chart.m_extentY, 900);
        // This pixel lies in the margin between the rectangle's edge at 10 and the drawn area at
        // 15, where no line can cover the background.
        EXPECT_EQ(image.pixel(12, 12), Rgb(GetS52ColorRGB(19, scheme))) << scheme;
        EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255)) << "outside the rectangle";
        for (const auto& e : expected)
        {
            const QRgb want = Rgb(GetS52ColorRGB(e.colourIndex, scheme));
            bool found = false;
            // One pixel of play each way, because the rasterised line may round differently from
            // the computed middle.
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    found = found || image.pixel(e.x + dx, e.y + dy) == want;
            EXPECT_TRUE(found) << "scheme " << scheme << " at " << e.x << "," << e.y;
        }
    }
}

TEST(ProfileChart, MappingOfTheEdgeCases)
{
    CVelocityProfile pressureOnly;
    // Only pressure and velocity are set, so the depths read 0 unless the fallback turns pressure
    // into depth.
    for (double bar : {0.5, 1.0, 2.0})
    {
        CVelocityProfileItem s;
        s.pressure = bar;
        s.velocity = 1480 + bar;
        pressureOnly.samples.push_back(s);
    }
    const struct Case
    {
        const char* what;
        CVelocityProfile profile;
        int quantity;
        bool fallback;
        bool pressureMode;
        // The origin is the smallest value x 100 cut to a whole number, the extent the range x 100
        // rounded up and at least 1, so the window mapping has no zero size. In the last case
        // 1500.001 gives 150000 and the range 0.008 gives ceil(0.8) = 1.
        int originX, originY, extentX, extentY;
        // One pen fewer than there are samples, so a single sample has none. Two pens appear only
        // if the deepest sample has others on both sides.
        std::vector<ChartPen> pens;
    } cases[] = {
        {"one sample", Cast({{4.0, 1500.0}}), kColumnVelocity, false, false, 150000, 400, 1, 1, {}},
        {"constant velocity",
         Cast({{1.0, 1500.0}, {2.0, 1500.0}}),
         kColumnVelocity,
         false,
         false,
         150000,
         100,
         1,
         100,
         {kPenSingleCast}},
        {"deepest last: no separate casts",
         Cast({{1.0, 1500.0}, {2.0, 1501.0}, {3.0, 1502.0}}),
         kColumnVelocity,
         false,
         false,
         150000,
         100,
         200,
         200,
         {kPenSingleCast, kPenSingleCast}},
        {"turn in the middle",
         Cast({{1.0, 1500.0}, {3.0, 1501.0}, {2.0, 1502.0}}),
         kColumnVelocity,
         false,
         false,
         150000,
         100,
         200,
         200,
         {kPenDowncast, kPenUpcast}},
        // ceil((2.0 - 0.5) * 9.7976432222 * 100) = 1470, trunc(0.5 * 979.76...) = 489
        {"pressure fallback",
         pressureOnly,
         kColumnVelocity,
         true,
         true,
         148050,
         489,
         150,
         1470,
         {kPenSingleCast, kPenSingleCast}},
        {"no fallback: depth 0 on the top edge",
         pressureOnly,
         kColumnVelocity,
         false,
         false,
         148050,
         0,
         150,
         1,
         {kPenSingleCast, kPenSingleCast}},
        {"unknown quantity reads 0",
         Cast({{1.0, 1500.0}, {2.0, 1501.0}}),
         128,
         false,
         false,
         0,
         100,
         1,
         100,
         {kPenSingleCast}},
        {"below the chart's resolution",
         Cast({{1.004, 1500.009}, {1.006, 1500.001}}),
         kColumnVelocity,
         false,
         false,
         150000,
         100,
         1,
         1,
         {kPenSingleCast}},
    };
    for (const Case& c : cases)
    {
        const ChartPlan plan = PlanProfileChart(c.profile, c.quantity, c.fallback);
        EXPECT_FALSE(plan.empty) << c.what;
        EXPECT_EQ(plan.pressureMode, c.pressureMode) << c.what;
        EXPECT_EQ(plan.originX, c.originX) << c.what;
        EXPECT_EQ(plan.originY, c.originY) << c.what;
        EXPECT_EQ(plan.extentX, c.extentX) << c.what;
        EXPECT_EQ(plan.extentY, c.extentY) << c.what;
        EXPECT_EQ(plan.segmentPens, c.pens) << c.what;
    }
    // An empty profile paints the background only and keeps the last mapping.
    CVelocityProfile empty;
    CVelocityProfileChartDraw chart(nullptr, &empty, kColumnVelocity, 1);
    // Differs from the initial 0, so a mapping that was reset would be told apart from one left
    // alone.
    chart.m_originX = 7;
    QImage image(40, 40, QImage::Format_RGB32);
    {
        QPainter dc(&image);
        chart.DrawInto(dc, QRect(0, 0, 40, 40));
    }
    EXPECT_EQ(chart.m_originX, 7);
    EXPECT_EQ(chart.m_extentY, 0);
    EXPECT_EQ(image.pixel(20, 20), Rgb(GetS52ColorRGB(19, 1)));
}

TEST(ProfileChart, DepthUnderTheCursorFromTheKeptMapping)
{
    CVelocityProfile p = Cast({{2.0, 1500.0}, {12.0, 1510.0}});
    CVelocityProfileChartDraw chart(nullptr, &p, kColumnVelocity, 1);
    QImage image(120, 110, QImage::Format_RGB32);
    {
        QPainter dc(&image);
        chart.DrawInto(dc, QRect(0, 0, 120, 110));
    }
    // Inner rectangle rows 5 to 105: depth 2 at the top, 12 at the bottom.
    const QRect drawn(0, 0, 120, 110);
    EXPECT_DOUBLE_EQ(ChartDepthAt(chart, drawn, 5), 2.0);
    // 10 m over 100 rows is 0.1 m a row; row 55 is 50 rows below the top of the drawn area, so 2 +
    // 5 = 7.
    EXPECT_DOUBLE_EQ(ChartDepthAt(chart, drawn, 55), 7.0);
    EXPECT_DOUBLE_EQ(ChartDepthAt(chart, drawn, 105), 12.0);
}
} // namespace
