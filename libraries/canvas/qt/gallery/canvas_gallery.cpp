// Pictures of what the drawing code makes of small fixture models - lines and their dash styles,
// holed areas, labels at every anchor, meshes with and without colour gradients, soundings,
// hatches and gradient triangles - and, given the demonstration project's folder, of its planned
// lines: the line-planning geometry file drawn by the render service the Controller registers,
// and the line-database project plotted through the painter's plot device.
//   canvas_gallery OUT-DIR [DEMO-PROJECT-DIR]
// scripts/screenshots writes docs/screenshots with it.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "libraries/cad/TMProjectFile.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/canvas/display_list.h"
#include "libraries/canvas/qt/gdiplus.h"
#include "libraries/canvas/qt/plot_device.h"
#include "libraries/canvas/qt/render_to_dc.h"
#include "platform/win32/MessageBox.h"

namespace fs = std::filesystem;
using namespace Rux::cad::draw2d;
namespace cv = Rux::canvas;

namespace
{
// At 3000 pixels per metre a direct canvas picture covers 0.16 by about 0.107 metres, and the
// coordinates in Hatches and Gradients are laid out to stay within that.
constexpr int kWidth = 480;
constexpr int kHeight = 320;
constexpr double kRes = 3000.0; // pixels per metre of the direct canvas pictures

const Rux::color kWhite{1, 1, 1, 1};
const Rux::color kNavy{0.05f, 0.15f, 0.45f, 1};
const Rux::color kTeal{0.0f, 0.55f, 0.55f, 1};
const Rux::color kSand{0.93f, 0.82f, 0.55f, 1};
const Rux::color kRed{0.8f, 0.1f, 0.1f, 1};

// Counts pictures that could not be made or written. Save and DemoLines add to it and carry on
// with the rest, and main turns any count above zero into exit status 1.
int g_failures = 0;

// Reports each written path on standard output and each failure on standard error. A failed write
// is counted rather than thrown, so the remaining pictures are still attempted.
void Save(const QImage& image, const fs::path& path)
{
    if (!image.save(QString::fromStdString(path.string()), "PNG"))
    {
        std::fprintf(stderr, "canvas_gallery: cannot write %s\n", path.c_str());
        ++g_failures;
        return;
    }
    std::printf("%s\n", path.c_str());
}

// Appends a new shape and returns a reference for filling it in. The reference is taken before the
// move, because p is empty afterwards, and it stays good only while the group keeps the shape.
template <class T> T& Add(group& g)
{
    auto p = std::make_unique<T>();
    T& ref = *p;
    g.push_back(std::move(p));
    return ref;
}

// The model fitted into the picture through quick draw, as render_to_dc draws for every caller.
void Picture(const group& model, const fs::path& path)
{
    // The model arrives const, so the bounding box pass and the drawing both work on a local copy,
    // the box pass first.
    group copy = model;
    boundingbox_visitor boxes;
    copy.accept(boxes);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before Save reads the image; a QImage should not be
        // written out while a painter is still active on it.
        QPainter painter(&image);
        cv::render_to_dc(copy, painter, QRect(0, 0, kWidth, kHeight), kWhite, false);
    }
    Save(image, path);
}

// A picture drawn straight on the Qt canvas, in canvas metres at kRes pixels per metre.
void CanvasPicture(const std::function<void(cv::gdiplus&)>& draw, const fs::path& path)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The canvas owns the painter on this image and ends it in its destructor, so the block
        // must close before Save.
        cv::gdiplus canvas(image, kRes, kRes);
        draw(canvas);
    }
    Save(image, path);
}

Rux::cg::area::edge Ring(std::vector<Rux::cg::point> points, bool hole)
{
    return {std::move(points), hole};
}

// Widens byte by byte, which is right for ASCII only: a character of several UTF-8 bytes would
// turn into several wrong units. The names and numbers passed in here are plain ASCII.
std::u16string U16(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

group Lines()
{
    group g;
    // The five dash styles at two widths, labelled at their middle.
    const char* names[] = {"solid", "dash", "dot", "dash-dot", "dash-dot-dot"};
    for (int style = 0; style < 5; ++style)
        for (int thick = 0; thick < 2; ++thick)
        {
            // Each style has its own row and each width its own column. Style 2 lies at y = 60,
            // with the thin line from x = 0 to 90 and the one four times as thick from 110 to 200.
            line& l = Add<line>(g);
            const double y = 100.0 - style * 20.0;
            const double x0 = thick ? 110.0 : 0.0;
            l.assign({{x0, y}, {x0 + 90.0, y}});
            l.line_colour = thick ? kTeal : kNavy;
            l.line_width = thick ? 0.0012 : 0.0003;
            l.line_style = style;
            if (!thick)
            {
                // Only the thin line carries the name, so it appears once per row.
                l.text = U16(names[style]);
                l.text_attributes::colour = kNavy;
                l.font_size = 9.0f;
            }
        }
    // A track that bends, with a label along it.
    line& track = Add<line>(g);
    track.assign({{0, 5}, {40, 15}, {80, 0}, {120, 20}, {200, 10}});
    track.line_colour = kRed;
    track.line_width = 0.0006;
    track.text = u"track";
    track.text_attributes::colour = kRed;
    return g;
}

group HoledAreas()
{
    group g;
    // A rectangle with a square and an irregular quadrilateral cut out. Rings are given without
    // repeating their first point at the end, and the flag passed to Ring marks the holes.
    area& island = Add<area>(g);
    island.edges.push_back(Ring({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, false));
    island.edges.push_back(Ring({{15, 15}, {45, 15}, {45, 45}, {15, 45}}, true));
    island.edges.push_back(Ring({{60, 30}, {85, 20}, {80, 65}, {55, 60}}, true));
    island.fill_colour = kSand;
    island.line_colour = kNavy;
    island.line_width = 0.0006;
    island.text = u"two holes";
    island.text_attributes::colour = kNavy;

    // A band between two circles around (160, 40), drawn as 48-sided polygons with radii 40 and
    // 22. Its fill is partly transparent, unlike the island's.
    area& ring = Add<area>(g);
    std::vector<Rux::cg::point> outer, inner;
    for (int k = 0; k < 48; ++k)
    {
        // Both circles use the same angle at each step, so their corners line up: k = 12 gives a
        // quarter turn, with (160, 80) outside and (160, 62) inside.
        const double a = k * 2.0 * M_PI / 48;
        outer.push_back({160 + 40 * std::cos(a), 40 + 40 * std::sin(a)});
        inner.push_back({160 + 22 * std::cos(a), 40 + 22 * std::sin(a)});
    }
    ring.edges.push_back(Ring(outer, false));
    ring.edges.push_back(Ring(inner, true));
    ring.fill_colour = Rux::color{0.0f, 0.55f, 0.55f, 0.6f};
    ring.line_colour = kTeal;
    ring.line_width = 0.0003;
    return g;
}

group Labels()
{
    group g;
    const char* rows[] = {"top", "middle", "bottom", "baseline"};
    const char* columns[] = {"left", "centre", "right"};
    for (int anchor = 0; anchor < 12; ++anchor)
    {
        // The anchor number counts along the columns first. Anchor 4 is row 1, column 1, so it
        // sits at (100, 100) and reads "4 middle-centre".
        const double x = (anchor % 3) * 100.0, y = 150.0 - (anchor / 3) * 50.0;
        // A cross on the anchor point.
        for (int k = 0; k < 2; ++k)
        {
            line& mark = Add<line>(g);
            // The first pass draws the upright arm and the second the level one, each reaching 4
            // units to either side of the point.
            const std::vector<Rux::vertex<double>> arm = k ? std::vector<Rux::vertex<double>>{{x - 4, y}, {x + 4, y}}
                                                           : std::vector<Rux::vertex<double>>{{x, y - 4}, {x, y + 4}};
            mark.assign(arm.begin(), arm.end());
            mark.line_colour = kRed;
            mark.line_width = 0.0003;
        }
        text_label& t = Add<text_label>(g);
        // The label gets the very point the cross marks, so the picture shows on which side of it
        // each anchor places the text.
        t.position = {x, y};
        t.anchor = anchor;
        t.text = U16(std::to_string(anchor) + " " + rows[anchor / 3] + "-" + columns[anchor % 3]);
        t.colour = kNavy;
        t.font_size = 11.0f;
    }
    return g;
}

// The keys are depths from 0 to 30 with darker colours towards the deep end. Soundings has its own
// scale because its values are negative heights.
Rux::interpolate_map<float, Rux::color> DepthScale()
{
    return Rux::interpolate_map<float, Rux::color>({{0.0f, {0.95f, 0.9f, 0.6f, 1}},
                                                    {10.0f, {0.3f, 0.75f, 0.7f, 1}},
                                                    {20.0f, {0.1f, 0.3f, 0.75f, 1}},
                                                    {30.0f, {0.05f, 0.1f, 0.35f, 1}}});
}

// A regular grid of triangles over a sloping, rippled sea floor: once with its frames only, once
// coloured by depth with gradient triangles.
group Meshes()
{
    // Both passes build the same surface. The depths 3i + 4 sin(0.8j) run from about -4 to 28, so
    // the shallowest corners lie a little below the first key of DepthScale.
    group g;
    for (int coloured = 0; coloured < 2; ++coloured)
    {
        triangle_mesh& m = Add<triangle_mesh>(g);
        const int n = 8;
        // A mesh is 96 units wide, so starting the second at 110 leaves a gap of 14 between them.
        const double x0 = coloured ? 110.0 : 0.0;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                m.vertices.push_back({x0 + i * 12.0, j * 12.0, 3.0 * i + 4.0 * std::sin(j * 0.8)});
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
            {
                // Vertices are stored row by row with n + 1 in each, so the next row starts 9
                // further on. For j = 1 and i = 2 the cell's corners are a = 11, b = 12, c = 20
                // and d = 21.
                const unsigned a = unsigned(j * (n + 1) + i), b = a + 1, c = a + unsigned(n + 1), d = c + 1;
                // The two halves of a cell share the diagonal from a to d and run round in the
                // same direction. Eight by eight cells give 128 triangles over 81 vertices.
                m.triangles.push_back({a, b, d});
                m.triangles.push_back({a, d, c});
            }
        m.colour = kNavy;
        // Without a scale the first mesh keeps just its frames; setting one is what makes the
        // second coloured.
        if (coloured)
            m.colour_scale = DepthScale();
    }
    return g;
}

group Soundings()
{
    group g;
    // Heights fall from -4.5 at the first point to -24.64 at the last, which keeps them inside the
    // colour scale's range of -30 to -4.
    point_cloud& cloud = Add<point_cloud>(g);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 8; ++i)
            cloud.push_back({i * 25.0, j * 25.0, float(-(4.5 + i * 1.37 + j * 2.11))});
    cloud.int_properties.push_back({1024, 1}); // one decimal
    // Soundings are heights: the deeper, the darker.
    cloud.colour_scale = Rux::interpolate_map<float, Rux::color>(
        {{-30.0f, {0.05f, 0.1f, 0.35f, 1}}, {-18.0f, {0.1f, 0.3f, 0.75f, 1}}, {-4.0f, {0.0f, 0.5f, 0.45f, 1}}});
    cloud.point_size = 9.0f;
    return g;
}

void Hatches(cv::gdiplus& c)
{
    // Sub-canvas patterns of 4 mm: diagonal lines, a cross and dots, each filling a holed polygon.
    const double cell = 0.004;
    // Builds one pattern cell with the parent canvas's resolution. At 3000 pixels per metre 4 mm
    // make exactly 12 pixels, so truncation to whole pixels takes nothing off and the strokes meet
    // from tile to tile.
    auto hatch = [&](int kind, const cv::colour& ink) {
        cv::pattern p = c.create_subcanvas(cell, cell);
        const cv::point diag[] = {{0, cell}, {cell, 0}};
        const cv::point cross[] = {{cell / 2, 0}, {cell / 2, cell}};
        const cv::point across[] = {{0, cell / 2}, {cell, cell / 2}};
        if (kind == 0)
            p->draw_polyline(diag, diag + 2, ink, 0.0003, cv::solid);
        else if (kind == 1)
        {
            p->draw_polyline(cross, cross + 2, ink, 0.0003, cv::solid);
            p->draw_polyline(across, across + 2, ink, 0.0003, cv::solid);
        }
        else
            p->fill_ellipse({cell / 2, cell / 2}, cell / 3, cell / 3, ink, 0.0);
        return p;
    };
    const cv::colour inks[] = {{0.05f, 0.15f, 0.45f, 1}, {0.8f, 0.1f, 0.1f, 1}, {0.0f, 0.55f, 0.55f, 1}};
    for (int kind = 0; kind < 3; ++kind)
    {
        // Columns start at 0.005, 0.057 and 0.109 m and are 0.045 m wide, so the last ends at
        // 0.154 m, inside the picture.
        const double x = 0.005 + kind * 0.052;
        // The order matters: the first ring is the outer boundary and those after it are cut out.
        std::vector<cv::ring> rings = {
            {{x, 0.01}, {x + 0.045, 0.01}, {x + 0.045, 0.095}, {x, 0.095}},
            {{x + 0.012, 0.04}, {x + 0.033, 0.04}, {x + 0.033, 0.065}, {x + 0.012, 0.065}},
        };
        c.pattern_fill_holed_polygon(rings.data(), rings.data() + rings.size(), hatch(kind, inks[kind]));
        // Outlines follow the fill so that the pattern does not cover the inner half of their
        // strokes.
        c.draw_polygon(rings[0].data(), rings[0].data() + 4, inks[kind], 0.0006, cv::solid);
        c.draw_polygon(rings[1].data(), rings[1].data() + 4, inks[kind], 0.0006, cv::solid);
    }
}

void Gradients(cv::gdiplus& c)
{
    // Triangles with a colour at each corner, the last one's corners half transparent over a bar.
    const cv::point bar[] = {{0.0, 0.08}, {0.16, 0.08}, {0.16, 0.09}, {0.0, 0.09}};
    // The black bar spans the whole width and has to go down first: the opaque triangles hide it,
    // while the half transparent one lets it show through.
    c.fill_polygon(bar, bar + 4, {0, 0, 0, 1});
    const std::vector<cv::colour> rgb = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    const std::vector<cv::colour> sea = {{0.95f, 0.9f, 0.6f, 1}, {0.1f, 0.3f, 0.75f, 1}, {0.3f, 0.75f, 0.7f, 1}};
    const std::vector<cv::colour> faded = {{1, 0, 0, 0.5f}, {0, 0, 1, 0.5f}, {1, 1, 0, 0.5f}};
    const cv::point a[] = {{0.005, 0.1}, {0.05, 0.005}, {0.055, 0.1}};
    const cv::point b[] = {{0.06, 0.005}, {0.105, 0.005}, {0.085, 0.1}};
    const cv::point d[] = {{0.11, 0.1}, {0.13, 0.005}, {0.155, 0.1}};
    c.fill_gradient_triangle(a, a + 3, rgb);
    c.fill_gradient_triangle(b, b + 3, sea);
    c.fill_gradient_triangle(d, d + 3, faded);
}

// The demonstration project's planned lines: the geometry file through CYlmFile::Render (the
// service the Controller registers at start-up) and the line-database project through the plot
// device.
void DemoLines(const fs::path& demo, const fs::path& out)
{
    // The two pictures are independent: when the geometry file fails, the line-database project is
    // still tried.
    const fs::path lineData = demo / "project/LineData";
    CYlmFile planned;
    const fs::path geometry =
        lineData / (std::string("Demo.") + Rux::ylm::file_extension(Rux::ylm::kind_line_planning));
    if (!planned.Read(geometry.string()))
    {
        std::fprintf(stderr, "canvas_gallery: cannot read %s\n", geometry.c_str());
        ++g_failures;
    }
    else
    {
        QImage image(kWidth, kHeight, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The request holds plain pointers to the painter and the background colour, so both must
        // outlive the call to Render.
        Rux::ylm::render_request request;
        request.device = &painter;
        request.right = kWidth;
        request.bottom = kHeight;
        request.view = &kWhite;
        const bool drawn = planned.Render(request);
        // The painter shares its scope with the image here, so it is ended by hand before the
        // image is saved.
        painter.end();
        if (drawn)
            Save(image, out / "canvas-demo-planned-lines.png");
        else
        {
            std::fprintf(stderr, "canvas_gallery: the planned lines were not drawn\n");
            ++g_failures;
        }
    }

    const fs::path projectFile = lineData / "Demo.pro";
    ::setenv("RUX_INSTALL_DIR", (demo / "install").c_str(), 0);
    // The install folder is set in the environment before the project opens. The overwrite
    // argument is 0, so a value the user has already exported wins over the demonstration one.
    CTMProjectFile project(projectFile.c_str(), TRUE, FALSE, FALSE);
    if (project.m_nStatus != 0)
    {
        std::fprintf(stderr, "canvas_gallery: cannot open %s\n", projectFile.c_str());
        ++g_failures;
        return;
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // The device draws through the painter, so it is declared after it and destroyed before
        // it, and both are gone when the image is saved.
        Rux::canvas::painter_plot_device device(painter);
        // The view is fitted before plotting, and the plot then gets the device's own paint
        // rectangle.
        project.ZoomExtents(0);
        const Rux::tm::TMRect rect = device.PaintRect();
        project.Plot(device, &rect, TRUE);
    }
    Save(image, out / "canvas-demo-line-project.png");
}
} // namespace

// Exit status is 0 for success or help, 1 when a picture failed and 2 when the output folder is
// not given.
int main(int argc, char** argv)
{
    // Help is answered before the Qt application exists, so it works where no display platform can
    // start.
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: canvas_gallery OUT-DIR [DEMO-PROJECT-DIR]\n\nWrites pictures of the drawing code and, "
                    "given the demonstration project, of its planned lines into OUT-DIR.\n");
        return 0;
    }
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: canvas_gallery OUT-DIR [DEMO-PROJECT-DIR]\n");
        return 2;
    }
    // Qt needs the application object before fonts can be looked up and text drawn.
    QGuiApplication app(argc, argv);
    // The handler ignores what it is given, so messages raised while the demonstration files load
    // do not wait for someone to answer them.
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const auto&) {}));
    // This has to come before DemoLines, whose Render call depends on the registered service.
    Rux::canvas::register_ylm_render_service();
    const fs::path out = argv[1];
    // A folder that is already there is no error.
    fs::create_directories(out);
    Picture(Lines(), out / "canvas-lines.png");
    Picture(HoledAreas(), out / "canvas-holed-areas.png");
    Picture(Labels(), out / "canvas-labels.png");
    Picture(Meshes(), out / "canvas-meshes.png");
    Picture(Soundings(), out / "canvas-soundings.png");
    CanvasPicture(Hatches, out / "canvas-hatches.png");
    CanvasPicture(Gradients, out / "canvas-gradients.png");
    if (argc > 2)
        DemoLines(argv[2], out);
    // The service is taken down while the application object still exists.
    Rux::SetMessageBoxService(nullptr);
    return g_failures ? 1 : 0;
}
