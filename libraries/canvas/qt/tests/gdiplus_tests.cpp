/*
 * Draws with the Qt canvas into small transparent images, mostly at 3000 pixels per metre, and
 * checks pixels worked out by hand. Canvas positions are in metres, while the painter beneath
 * works in millimetres under a standing scale of 3; the retarget and operations tests hold it to
 * that transform. Small text is compared with a reference drawn straight through the painter, and
 * the last test renders a CAD group into a rectangle and a PDF page. The tests share only the
 * application object, which a global gtest environment creates before them and destroys after
 * them.
 */
#include <cmath>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "libraries/canvas/bitmap.h"
#include "libraries/canvas/qt/gdiplus.h"
#include "libraries/canvas/qt/render_to_dc.h"

namespace gdiplus_tests
{
using namespace Rux::canvas;

namespace
{
const colour red{1, 0, 0, 1};
const colour blue{0, 0, 1, 1};
// Pixels per metre: 0.01 m is 30 px, and one pixel is 1 / res metres.
constexpr double res = 3000.0;

// Fonts need the application object, as in the program.
struct gui_environment : ::testing::Environment
{
    void SetUp() override
    {
        // QGuiApplication keeps references to argc and argv for its whole life, so they are static
        // rather than locals of SetUp.
        static int argc = 1;
        static char name[] = "rux_canvas_qt_tests";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    // Destroys the application while the test run is still active, not during static destruction.
    void TearDown() override { app.reset(); }
    std::unique_ptr<QGuiApplication> app;
};
// Registered during static initialisation, before the tests run. gtest takes ownership of the
// object, so nothing here may delete it.
[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new gui_environment);

QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels. Zero is fully transparent, so alpha 0 later means
    // that nothing was drawn there.
    image.fill(0);
    return image;
}
} // namespace

TEST(Gdiplus, ColourChannelsAreTruncatedToTheirLowEightBits)
{
    // Each value is multiplied by 255, cut to an integer and masked: 0.999 gives 254.7, so 254;
    // 1.01 gives 257.55, so 257, whose low eight bits are 1. There is no rounding and no clamping.
    struct
    {
        float value;
        int channel;
    } cases[] = {{1.0f, 255}, {0.999f, 254}, {1.01f, 1}, {0.0f, 0}, {0.5f, 127}};
    for (const auto& k : cases)
    {
        const QRgb c = to_argb({k.value, 0, k.value, 1});
        EXPECT_EQ(qRed(c), k.channel) << k.value;
        EXPECT_EQ(qBlue(c), k.channel) << k.value;
        EXPECT_EQ(qAlpha(c), 255);
    }
}

TEST(Gdiplus, BitmapSizes)
{
    // One zero dimension is enough to make the whole bitmap 0 x 0 with no data, whichever of the
    // two it is.
    bitmap<rgba_pixel> no_rows(5, 0), no_columns(0, 7), b(4, 3);
    EXPECT_EQ(no_rows.width(), 0u);
    EXPECT_EQ(no_rows.height(), 0u);
    EXPECT_EQ(no_rows.data(), nullptr);
    EXPECT_EQ(no_columns.width(), 0u);
    EXPECT_EQ(no_columns.height(), 0u);
    EXPECT_EQ(b.width(), 4u);
    EXPECT_EQ(b.height(), 3u);
    // Bytes per row: 4 pixels of 4 bytes, with no padding.
    EXPECT_EQ(b.stride(), 16u);
    for (const auto& p : b.pixels)
        EXPECT_EQ(p.a | p.r | p.g | p.b, 0);
}

TEST(Gdiplus, FillsAreExactInsideUntouchedOutsideAndHolesStayTransparent)
{
    QImage image = blank(40, 40);
    {
        gdiplus c(image, res, res);
        // A square from 3 to 33 px with a hole from 13 to 23 px.
        const std::vector<ring> rings{{{0.001, 0.001}, {0.011, 0.001}, {0.011, 0.011}, {0.001, 0.011}},
                                      {{0.0043333333, 0.0043333333},
                                       {0.0076666667, 0.0043333333},
                                       {0.0076666667, 0.0076666667},
                                       {0.0043333333, 0.0076666667}}};
        // Both rings run the same way round, so the hole can't depend on opposite winding; a
        // non-zero winding fill would paint it.
        c.fill_holed_polygon(rings.data(), rings.data() + 2, red);
    }
    EXPECT_EQ(image.pixel(5, 5), qRgba(255, 0, 0, 255));
    // Right of the hole, between its edge at 23 px and the outer edge at 33 px.
    EXPECT_EQ(image.pixel(31, 20), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(image.pixel(18, 18)), 0); // the hole
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(36, 36)), 0);
}

TEST(Gdiplus, OneCentimetreIsThirtyPixelsAndSubCanvasesTruncate)
{
    QImage image = blank(40, 10);
    {
        gdiplus c(image, res, res);
        // Width 0.002 m: the pen is half of it, 3 px, centred on y = 5 px.
        const point line[] = {{0.0, 5.0 / res}, {0.01, 5.0 / res}};
        c.draw_polyline(line, line + 2, blue, 0.002, solid);
        EXPECT_EQ(std::static_pointer_cast<gdiplus_subcanvas>(c.create_subcanvas(0.01, 0.01))->image().width(), 30);
        // 0.00999 m is 29.97 px, which is cut to 29 rather than rounded to 30.
        EXPECT_EQ(std::static_pointer_cast<gdiplus_subcanvas>(c.create_subcanvas(0.00999, 0.01))->image().width(), 29);
    }
    EXPECT_EQ(image.pixel(0, 5), qRgba(0, 0, 255, 255));
    EXPECT_EQ(image.pixel(29, 5), qRgba(0, 0, 255, 255)); // flat cap: ends at 30 px
    EXPECT_EQ(qAlpha(image.pixel(30, 5)), 0);
    // The pen covers y from 3.5 to 6.5 px, so rows 4 and 5 are fully covered, rows 3 and 6 by
    // half, and row 2 not at all.
    EXPECT_EQ(image.pixel(15, 4), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(image.pixel(15, 2)), 0);
}

// Lines narrower than a pixel fade instead of thinning: the colour's alpha is
// scaled by the stored width in pixels; from one pixel on it is kept. The pen
// is half the stored width and anti-aliased, so a column across the line adds
// up to alpha x pen width.
TEST(Gdiplus, PensNarrowerThanAPixelFade)
{
    for (const double pixels : {0.25, 0.5, 0.9, 1.0, 2.0})
    {
        QImage image = blank(20, 10);
        {
            gdiplus c(image, res, res);
            // The line lies on the border between rows 4 and 5 and so spreads over both, which is
            // why whole columns are summed below.
            const point line[] = {{1.0 / res, 5.0 / res}, {19.0 / res, 5.0 / res}};
            c.draw_polyline(line, line + 2, red, pixels / res, solid);
        }
        // At 0.5 px the alpha is 127.5 and the pen 0.25 px, giving 31.9; at 2 px the alpha stays
        // 255 and the pen is 1 px, giving 255.
        const double expected = 255.0 * std::min(1.0, pixels) * (pixels * 0.5);
        // Stays clear of the line's ends at x = 1 and x = 19, where coverage along the line would
        // change the sum.
        for (int x = 3; x < 17; ++x)
        {
            int column = 0;
            for (int y = 0; y < 10; ++y)
            {
                const QRgb p = image.pixel(x, y);
                if (qAlpha(p) == 0)
                    continue;
                // Fading may change only the alpha; the colour itself must remain pure red.
                EXPECT_EQ(p & 0xffffff, 0xff0000u) << pixels << " px at " << x << "," << y;
                column += qAlpha(p);
            }
            EXPECT_NEAR(column, expected, 3.0) << pixels << " px, column " << x;
        }
    }
}

TEST(Gdiplus, RetargetMovesTheDrawingToTheNewImage)
{
    QImage first = blank(20, 20), second = blank(20, 20);
    const point square[] = {{0.001, 0.001}, {0.005, 0.001}, {0.005, 0.005}, {0.001, 0.005}};
    gdiplus c(first, res, res);
    // Moves the drawing 6 px to the right. Retargeting has to drop this, or the probes on the
    // second image below would fail.
    c.translate({0.002, 0.0});
    c.retarget(&second);
    EXPECT_EQ(c.painter().worldTransform(), QTransform::fromScale(3.0, 3.0)) << "the old translation is gone";
    c.fill_polygon(square, square + 4, red);
    EXPECT_GT(c.text_width(u"Ab", {0, 0, 10.0f}), 0.0) << "fonts are found again";
    // The square covers 3 to 15 px. With the old translation it would cover 9 to 21 px across,
    // leaving x = 8 empty and painting x = 16.
    EXPECT_EQ(second.pixel(8, 8), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(second.pixel(16, 8)), 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(qAlpha(first.pixel(x, y)), 0) << "the first image is left alone";

    // Without a target nothing is drawn and nothing fails.
    c.retarget(nullptr);
    c.fill_polygon(square, square + 4, blue);
    c.retarget(&first);
    c.fill_polygon(square, square + 4, blue);
    EXPECT_EQ(first.pixel(8, 8), qRgba(0, 0, 255, 255));
    // Still red, so the blue fill made without a target did not reach the image used before it.
    EXPECT_EQ(second.pixel(8, 8), qRgba(255, 0, 0, 255));
}

TEST(Gdiplus, EveryOperationLeavesTheStandingTransform)
{
    QImage image = blank(60, 60);
    gdiplus c(image, res, res);
    const QTransform standing = c.painter().worldTransform();
    EXPECT_EQ(standing, QTransform::fromScale(3.0, 3.0));
    const point tri[] = {{0.001, 0.001}, {0.015, 0.002}, {0.004, 0.012}};
    const std::vector<ring> rings{{tri[0], tri[1], tri[2]}};
    Rux::cg::area a;
    a.edges.push_back({{{0.001, 0.001}, {0.01, 0.001}, {0.01, 0.01}}, false});
    bitmap<rgba_pixel> small(3, 3);
    const auto sub = c.create_subcanvas(0.002, 0.002);
    // The operations run in order on one canvas, so a transform left behind by one can also fail
    // those after it: look at the lowest failing index first. Indices start at 0, so operation 9
    // is the holed polygon.
    const std::vector<std::function<void()>> ops{
        [&] { c.draw_polyline(tri, tri + 3, red, 0.001, dash); },
        [&] { c.fill_polygon(tri, tri + 3, red); },
        [&] {
            c.fill_gradient_triangle(tri, tri + 3, {red, blue, red});
        },
        [&] { c.draw_ellipse(tri[0], 0.01, 0.005, red, 0.001, solid, 0.5); },
        [&] { c.fill_ellipse(tri[0], 0.01, 0.005, red, 0.5); },
        [&] { c.fill_pie(tri[0], 0.01, 0.005, 0, 1, red, 0.5); },
        [&] { c.draw_arc(tri[0], 0.01, 0.005, 0, 1, red, 0.001, solid, 0); },
        [&] { c.fill_area(a, red); },
        [&] { c.draw_area(a, red, 0.001, solid); },
        [&] { c.fill_holed_polygon(rings.data(), rings.data() + 1, red); },
        [&] { c.pattern_fill_polygon(tri, tri + 3, sub); },
        [&] { c.pattern_fill_ellipse(tri[0], 0.01, 0.005, sub, 0.3); },
        [&] { c.draw_subcanvas(tri[1], sub, conformal_matrix{}); },
        [&] { c.draw_bitmap(tri[1], small); },
        [&] { c.draw_bitmap_scaled(tri[1], 0.003, 0.003, 0.2, small); },
        [&] { c.draw_rotated_text(tri[1], 0.7, u"Ab", red, {}, 11); },
        [&] {
            c.draw_text(tri[1], u"Ab", red, {1, 3, 8.0f}, 4);
        },
    };
    for (std::size_t i = 0; i < ops.size(); ++i)
    {
        ops[i]();
        EXPECT_EQ(c.painter().worldTransform(), standing) << "operation " << i;
    }
}

TEST(Gdiplus, GradientTrianglesFollowTheBarycentricMix)
{
    QImage image = blank(40, 40);
    const point tri[] = {{0.0, 0.0}, {0.01, 0.0}, {0.0, 0.01}}; // (0,0), (30,0), (0,30) px
    {
        gdiplus c(image, res, res);
        c.fill_gradient_triangle(tri, tri + 3, {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}});
    }
    // Pixel centre (x + 0.5, y + 0.5): weights (1 - u - v, u, v) with u = x / 30, v = y / 30.
    for (const auto& [x, y] : {std::pair{0, 0}, {10, 5}, {20, 3}, {4, 22}})
    {
        // For pixel (10, 5), u = 0.35 and v = 0.183, so red is about 119, green 89 and blue 47.
        const double u = (x + 0.5) / 30, v = (y + 0.5) / 30;
        const QRgb p = image.pixel(x, y);
        EXPECT_NEAR(qRed(p), (1 - u - v) * 255, 1.0) << x << "," << y;
        EXPECT_NEAR(qGreen(p), u * 255, 1.0) << x << "," << y;
        EXPECT_NEAR(qBlue(p), v * 255, 1.0) << x << "," << y;
    }
    // Here u + v = 1.7; beyond 1 a point lies outside the triangle.
    EXPECT_EQ(qAlpha(image.pixel(25, 25)), 0);

    // Small triangles take one colour, the mean of the corners, alpha included.
    QImage tiny = blank(10, 10);
    {
        gdiplus c(tiny, res, res);
        const point t[] = {{0.0, 0.0}, {4.0 / res, 0.0}, {0.0, 4.0 / res}};
        c.fill_gradient_triangle(t, t + 3, {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}});
    }
    // The far corner of this pixel, (2, 2), just touches the slanting side x + y = 4, so the pixel
    // is wholly covered and full alpha can be expected.
    EXPECT_EQ(tiny.pixel(1, 1), qRgba(255, 0, 0, 255));
}

TEST(Gdiplus, MissingFontsNeverThrowAndMetricsAreConsistent)
{
    QImage image = blank(10, 10);
    gdiplus c(image, res, res);
    const font_descriptor ten{1, 0, 10.0f};
    // Points to metres: 10 x 0.0254 / 72.
    EXPECT_NEAR(c.text_size(ten), 0.0035277777, 1e-9);
    EXPECT_GT(c.text_ascent(ten), 0.0);
    // The descent is what the ascent leaves of the em, so the two must add up to the text size.
    EXPECT_NEAR(c.text_ascent(ten) + c.text_descent(ten), c.text_size(ten), 1e-9);
    EXPECT_EQ(c.text_width(u"", ten), 0.0);
    EXPECT_GT(c.text_width(u"WWW", ten), c.text_width(u"W", ten));
    // Offsets are fractions of the em; the negative value moves the text up.
    EXPECT_FLOAT_EQ(c.metrics(0).y_offset, -0.14f);
}

// Small text is drawn from a font near its own pixel size. The reference draws the same text the
// way large text is drawn: from the 1000-pixel layout font scaled into place (Qt fills outlines
// there). Glyph placement and size must agree; only the anti-aliasing of edges may differ, by a
// few levels (a shift of half a pixel gives differences over 100).
TEST(Gdiplus, SmallTextDrawsWhereTheScaledLayoutFontDoes)
{
    // Indexed by the font descriptor's family number, so the order matters.
    const char* const families[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono"};
    // Fonts are given as family, style and size in points; 8 points is 2.82 mm, or about 8.5 px
    // here.
    struct
    {
        std::u16string text;
        font_descriptor font;
    } cases[] = {
        {u"12", {0, 0, 8.0f}},          {u"05", {0, 0, 6.4f}},      {u"-7_", {0, 0, 12.0f}},
        {u"Wendel Bank", {1, 1, 9.0f}}, {u"Quay 3", {2, 2, 10.0f}}, {u"\u03a9\u03bc\u03ad\u03b3\u03b1", {0, 3, 8.0f}},
        {u"N\u00b0 5", {0, 0, 20.0f}},
    };
    const point at{0.004, 0.003};
    for (const auto& k : cases)
    {
        // Cuts each UTF-16 unit to one char, which garbles the Greek text; the name serves only to
        // label failures.
        const std::string name(k.text.begin(), k.text.end());
        QImage ours = blank(200, 60);
        {
            gdiplus c(ours, res, res);
            c.draw_text(at, k.text, blue, k.font, 0);
        }
        // The same call again: a laid-out text taken from the store draws the same pixels.
        QImage again = blank(200, 60);
        {
            gdiplus c(again, res, res);
            c.draw_text(at, k.text, blue, k.font, 0);
            // Wipes the first drawing, so that only the second one is compared.
            again.fill(0);
            c.draw_text(at, k.text, blue, k.font, 0);
        }
        EXPECT_EQ(again, ours) << name;

        QImage reference = blank(200, 60);
        {
            QFont font(families[k.font.family]);
            font.setPixelSize(1000);
            font.setHintingPreference(QFont::PreferNoHinting);
            // The canvas adds up plain advances, so kerning here would shift the glyphs of the
            // reference.
            font.setKerning(false);
            // Style 1 is bold, 2 italic and 3 both.
            font.setBold(k.font.style == 1 || k.font.style == 3);
            font.setItalic(k.font.style == 2 || k.font.style == 3);
            const QRawFont raw = QRawFont::fromFont(font);
            gdiplus c(reference, res, res);
            const double em = double(k.font.size * 0.00035277777f);
            const font_metrics& m = c.metrics(k.font.family);
            QPainter& p = c.painter();
            // Must come before the scaling, since these distances are in the painter's millimetres
            // and would otherwise shrink by em as well.
            p.translate((m.x_offset * em + at.x) * 1000, (m.y_offset * em + at.y) * 1000);
            // The font is 1000 units to the em and em is in metres, so the product is the em in
            // millimetres: at 8 points, 1000 x 0.00282 = 2.82, which the standing scale turns into
            // 8.5 px.
            p.scale(em, em);
            p.setFont(font);
            p.setPen(QColor(0, 0, 255));
            // drawText takes the baseline, so going down by the ascent puts the top of the text
            // line at the origin.
            p.drawText(QPointF(0, raw.ascent()), QString::fromUtf16(k.text.data(), qsizetype(k.text.size())));
        }
        int inked = 0, worst = 0;
        double sum = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
            {
                const int a = qAlpha(ours.pixel(x, y)), b = qAlpha(reference.pixel(x, y));
                inked += b > 0;
                // Runs over all pixels, so ink of ours where the reference has none counts too.
                worst = std::max(worst, std::abs(a - b));
                sum += std::abs(a - b);
            }
        // Stops a blank reference from passing unnoticed, and keeps the division below from
        // dividing by zero.
        ASSERT_GT(inked, 10) << name;
        EXPECT_LE(worst, 32) << name;
        EXPECT_LT(sum / inked, 4.0) << name;
    }
}

TEST(RenderToDc, DrawsTheFittedDrawingIntoTheRectangle)
{
    using namespace Rux::cad::draw2d;
    group g;
    auto a = std::make_unique<area>();
    a->edges.push_back({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false});
    a->fill_colour = {1, 0, 0, 1};
    a->line_width = 0;
    g.push_back(std::move(a));
    boundingbox_visitor boxes;
    g.accept(boxes);

    QImage image = blank(200, 100);
    {
        QPainter painter(&image);
        render_to_dc(g, painter, QRect(50, 0, 100, 100), {1, 1, 1, 1}, false);
        // An empty rectangle raises and leaves the painter's device alone.
        EXPECT_THROW(render_to_dc(g, painter, QRect(0, 0, 0, 100), {0, 0, 0, 1}, false), std::logic_error);
    }
    // The square fills 95 % of 100 px, centred: 2.5 px of white margin around it.
    EXPECT_EQ(image.pixel(100, 50), qRgba(255, 0, 0, 255));
    // The rectangle spans x 50 to 150 and the square 52.5 to 147.5, so 55 is in the square, 51 in
    // the margin, and 45 and 160 are outside the rectangle.
    EXPECT_EQ(image.pixel(55, 50), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixel(51, 50), qRgba(255, 255, 255, 255));
    EXPECT_EQ(qAlpha(image.pixel(45, 50)), 0);
    EXPECT_EQ(qAlpha(image.pixel(160, 50)), 0);

    QTemporaryDir dir;
    const QString file = dir.filePath("drawing.pdf");
    {
        // The painter is declared after the writer and so is destroyed first, which ends the
        // document; the file is complete only after this block.
        QPdfWriter pdf(file);
        QPainter painter(&pdf);
        render_to_dc(g, painter, QRect(0, 0, 300, 150), {1, 1, 1, 1}, false);
    }
    std::ifstream in(file.toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the file begins with the PDF signature.
    ASSERT_EQ(body.rfind("%PDF", 0), 0u);
    // The last character class rejects "/Type /Pages", the page tree node, so only real pages are
    // counted; exactly one is expected.
    const std::regex page("/Type\\s*/Page[^s]");
    EXPECT_EQ(std::distance(std::sregex_iterator(body.begin(), body.end(), page), std::sregex_iterator()), 1);
}

} // namespace gdiplus_tests
