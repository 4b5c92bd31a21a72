// The Qt canvas against references drawn and read outside this code: coverage
// masks of fixture scenes drawn by Pillow (tools/coverage_masks.py) and the
// Liberation fonts' metrics as fonttools reads them (tools/font_metrics.py).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>
#include <json/json.h>

#include "libraries/canvas/qt/gdiplus.h"
#include "libraries/core/Json.h"

namespace canvas_reference_tests
{
using namespace Rux::canvas;

namespace
{
constexpr double kRes = 3000.0;

// The system python, which has Pillow and fonttools (scripts/bootstrap), or
// empty when a module is missing.
std::string PythonWith(const char* module)
{
    for (const char* candidate : {"/usr/bin/python3", "python3"})
        if (std::system((std::string(candidate) + " -c 'import " + module + "' 2>/dev/null").c_str()) == 0)
            return candidate;
    return {};
}

::Json::Value RunTool(const std::string& python, const char* name)
{
    const std::string tool =
        (std::filesystem::path(RUX_TESTDATA_DIR).parent_path().parent_path() / "tools" / name).string();
    std::string out;
    if (FILE* p = popen((python + " '" + tool + "'").c_str(), "r"))
    {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return Rux::Json::Parse(out);
}

std::vector<point> PointsOf(const ::Json::Value& ring)
{
    std::vector<point> points;
    for (const auto& p : ring)
        points.push_back({p[0].asDouble(), p[1].asDouble()});
    return points;
}

// Distance in pixels from (x, y) to the segment a-b.
double SegmentDistance(double x, double y, QPointF a, QPointF b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((x - a.x()) * dx + (y - a.y()) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (a.x() + t * dx), y - (a.y() + t * dy));
}

// The outline of a scene's shape in pixels: its rings, or the rectangle a
// flat-capped pen of half the stored width sweeps along the segment.
std::vector<std::vector<QPointF>> Outline(const ::Json::Value& scene)
{
    std::vector<std::vector<QPointF>> rings;
    for (const auto& r : scene["rings"])
    {
        rings.emplace_back();
        for (const auto& p : r)
            rings.back().emplace_back(p[0].asDouble() * kRes, p[1].asDouble() * kRes);
    }
    if (scene["kind"].asString() == "line")
    {
        const QPointF a = rings[0][0], b = rings[0][1];
        const double half = scene["line_width"].asDouble() * 0.25 * kRes;
        const QPointF d = b - a;
        const double length = std::hypot(d.x(), d.y());
        const QPointF n(-d.y() / length * half, d.x() / length * half);
        rings = {{a + n, b + n, b - n, a - n}};
    }
    return rings;
}
} // namespace

// Every pixel whose centre lies a pixel or more from every edge holds the fill
// colour exactly where Pillow's mask is set and is untouched where it is not;
// only the band along the edges, where anti-aliasing and the two rasterisers'
// rounding differ, is left out.
TEST(CanvasReference, CoverageMasksMatchPillow)
{
    const std::string python = PythonWith("PIL");
    if (python.empty())
        GTEST_SKIP() << "no python with Pillow";
    const ::Json::Value scenes = RunTool(python, "coverage_masks.py");
    ASSERT_TRUE(scenes.isArray());
    ASSERT_GE(scenes.size(), 6u);
    const colour green{0, 1, 0, 1};
    for (const auto& scene : scenes)
    {
        const std::string name = scene["name"].asString();
        const int w = scene["width"].asInt(), h = scene["height"].asInt();
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(0);
        {
            gdiplus c(image, kRes, kRes);
            const std::string kind = scene["kind"].asString();
            std::vector<ring> rings;
            for (const auto& r : scene["rings"])
                rings.push_back(PointsOf(r));
            if (kind == "polygon")
                c.fill_polygon(rings[0].data(), rings[0].data() + rings[0].size(), green);
            else if (kind == "holed")
                c.fill_holed_polygon(rings.data(), rings.data() + rings.size(), green);
            else
                c.draw_polyline(rings[0].data(), rings[0].data() + 2, green, scene["line_width"].asDouble(), solid);
        }
        const auto& mask = scene["mask"];
        ASSERT_EQ(int(mask.size()), h) << name;
        const auto outline = Outline(scene);
        int compared = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                double nearest = 1e9;
                for (const auto& r : outline)
                    for (size_t i = 0; i < r.size(); ++i)
                        nearest = std::min(nearest, SegmentDistance(x + 0.5, y + 0.5, r[i], r[(i + 1) % r.size()]));
                if (nearest < 1.0)
                    continue;
                if (mask[y].asString()[size_t(x)] == '1')
                    EXPECT_EQ(image.pixel(x, y), qRgba(0, 255, 0, 255)) << name << " at " << x << "," << y;
                else
                    EXPECT_EQ(qAlpha(image.pixel(x, y)), 0) << name << " at " << x << "," << y;
                ++compared;
            }
        EXPECT_GT(compared, w * h / 2) << name;
    }
}

// Widths are the sum of the characters' advances (no kerning) plus the
// family's width correction; the ascent is the font's ascender times the
// family's ascent factor; the descent is the rest of the em.
TEST(CanvasReference, TextMetricsMatchFonttools)
{
    const std::string python = PythonWith("fontTools");
    if (python.empty())
        GTEST_SKIP() << "no python with fonttools";
    const ::Json::Value fonts = RunTool(python, "font_metrics.py");
    ASSERT_TRUE(fonts.isObject());
    QImage image(4, 4, QImage::Format_ARGB32);
    gdiplus c(image, kRes, kRes);
    const char* families[3] = {"Liberation Sans", "Liberation Serif", "Liberation Mono"};
    for (int family = 0; family < 3; ++family)
    {
        const ::Json::Value& ref = fonts[families[family]];
        ASSERT_TRUE(ref.isObject()) << families[family];
        for (const float size : {8.0f, 10.0f, 24.0f})
        {
            const font_descriptor f{family, 0, size};
            const double em = double(size * float(0.0254 / 72.0));
            const font_metrics& m = c.metrics(family);
            // The ascender is read in 1/64 of a pixel at the 1000 px layout size.
            EXPECT_NEAR(c.text_ascent(f), ref["ascent"].asDouble() * em * m.ascent_factor, em * 2e-5)
                << families[family] << " " << size;
            EXPECT_NEAR(c.text_descent(f), em - c.text_ascent(f), em * 1e-6) << families[family];
            for (const auto& text : ref["widths"].getMemberNames())
            {
                const std::u16string u(text.begin(), text.end());
                const double expected = ref["widths"][text].asDouble() * em + em * m.width_correction;
                // Advances are kept in 1/64 of a pixel at the 1000 px layout size.
                EXPECT_NEAR(c.text_width(u, f), expected, em * 2e-5 * double(text.size()))
                    << families[family] << " '" << text << "' " << size;
            }
        }
    }
}

} // namespace canvas_reference_tests
