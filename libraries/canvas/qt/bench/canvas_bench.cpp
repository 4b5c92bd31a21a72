// Drawing at 3000 x 2000 pixels through the renderer and the QPainter canvas beside drawing the same
// primitives straight with QPainter, in the same run: 10^6 soundings, 10^5 polylines of 50
// vertices and 2 x 10^5 gradient triangles (the baseline fills them with a linear gradient). Each
// of ours should stay within 1.5 times its baseline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "libraries/canvas/qt/gdiplus.h"
#include "libraries/canvas/renderer.h"

namespace
{
using namespace Rux::cad::draw2d;
constexpr int width = 3000, height = 2000;
// Pixels per metre. The test drawings are in metres; the canvas is given this factor and the
// baselines multiply by it, so x = 0.5 lands on pixel 1500 in both.
constexpr double res = 3000.0; // 1 x 0.667 m of canvas

// One image serves all benchmarks, so each iteration has to clear it before drawing.
QImage& target()
{
    static QImage image(width, height, QImage::Format_ARGB32);
    return image;
}

const point_cloud& soundings()
{
    static const point_cloud cloud = [] {
        point_cloud c;
        // The fixed seed gives both soundings benchmarks the same points. The braces below
        // evaluate x before y, which keeps the sequence defined. Depths run from -5.0 to -34.9 and
        // repeat every 300 points.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> x(0, width / res), y(0, height / res);
        for (int i = 0; i < 1000000; ++i)
            c.push_back({x(random), y(random), float(-5.0 - i % 300 * 0.1)});
        return c;
    }();
    return cloud;
}

const group& polylines()
{
    static const group g = [] {
        group out;
        std::mt19937 random(11);
        std::uniform_real_distribution<double> x(0, width / res), y(0, height / res), step(-0.002, 0.002);
        for (int i = 0; i < 100000; ++i)
        {
            auto l = std::make_unique<line>();
            Rux::vertex<double> p{x(random), y(random)};
            for (int k = 0; k < 50; ++k)
            {
                l->push_back(p);
                // A random walk: each step moves up to 0.002 m, or 6 pixels, along each axis.
                // Nothing holds it inside the canvas, so some lines may cross the border.
                p = {p.x + step(random), p.y + step(random)};
            }
            out.push_back(std::move(l));
        }
        return out;
    }();
    return g;
}

const triangle_mesh& mesh()
{
    static const triangle_mesh m = [] {
        triangle_mesh t;
        // 200 x 500 cells of two triangles each over the canvas.
        const int nx = 201, ny = 501;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                t.vertices.push_back({i * (width / res) / (nx - 1), j * (height / res) / (ny - 1), double(i + j)});
        for (unsigned j = 0; j + 1 < unsigned(ny); ++j)
            for (unsigned i = 0; i + 1 < unsigned(nx); ++i)
            {
                // Vertices are stored row by row, nx to a row. Cell 0 has the triangles 0, 1, 201
                // and 1, 202, 201, which share the diagonal from 1 to 201.
                const unsigned a = j * nx + i;
                t.triangles.push_back({a, a + 1, a + nx});
                t.triangles.push_back({a + 1, a + nx + 1, a + nx});
            }
        // The vertex values i + j run from 0 to 200 + 500 = 700, so the mesh spans the whole scale
        // from blue to red.
        t.colour_scale = Rux::interpolate_map<float, Rux::color>({{0.0f, {0, 0, 1, 1}}, {700.0f, {1, 0, 0, 1}}});
        return t;
    }();
    return m;
}

// The drawing comes in as an argument, so building it on first use happens before the timed loop.
void ours(benchmark::State& state, const primitive& drawing)
{
    for (auto _ : state)
    {
        target().fill(0);
        // Canvas and renderer are made anew in each iteration, as the baselines make their
        // painter, so both sides pay for setup and clearing.
        Rux::canvas::gdiplus canvas(target(), res, res);
        renderer r(canvas, Rux::canvas::conformal_matrix{}, Rux::vertex<double>{width / res, height / res});
        drawing.accept(r);
    }
}

void soundings_ours(benchmark::State& state)
{
    ours(state, soundings());
}
void polylines_ours(benchmark::State& state)
{
    ours(state, polylines());
}
void triangles_ours(benchmark::State& state)
{
    ours(state, mesh());
}

// The same work straight on QPainter: what the renderer keeps of the soundings after spacing, each
// as a dot and its texts; every polyline; every triangle with a linear gradient.
void soundings_baseline(benchmark::State& state)
{
    for (auto _ : state)
    {
        target().fill(0);
        QPainter p(&target());
        p.setRenderHint(QPainter::Antialiasing);
        QFont font;
        font.setPixelSize(24);
        p.setFont(font);
        // Far enough away that the first sounding is always drawn.
        QPointF last(-1e9, -1e9);
        for (const auto& v : soundings())
        {
            const QPointF at(v.x * res, v.y * res);
            // The distance is taken to the last sounding drawn, not to every earlier one, so two
            // drawn soundings can still lie close together.
            if (std::hypot(at.x() - last.x(), at.y() - last.y()) < 15.0)
                continue;
            last = at;
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawEllipse(at, 0.9, 0.9);
            p.setPen(Qt::black);
            // Whole metres and the tenths digit are separate texts: a depth of -12.5 gives 12, and
            // 5 beside it.
            p.drawText(at, QString::number(int(std::fabs(v.z))));
            p.drawText(at + QPointF(5, 0), QString::number(int(std::fabs(v.z) * 10) % 10));
        }
    }
}

void polylines_baseline(benchmark::State& state)
{
    for (auto _ : state)
    {
        target().fill(0);
        QPainter p(&target());
        p.setRenderHint(QPainter::Antialiasing);
        // The painter has no transform, so the width is in pixels.
        p.setPen(QPen(Qt::black, 0.45));
        for (const auto& child : polylines())
        {
            // The cast is unchecked; it holds because polylines() puts nothing but line objects
            // into the group.
            const auto& l = static_cast<const line&>(child);
            QPolygonF poly;
            for (const auto& v : l)
                poly.append(QPointF(v.x * res, v.y * res));
            p.drawPolyline(poly);
        }
    }
}

void triangles_baseline(benchmark::State& state)
{
    // Fetched before the loop, so that building the mesh is not timed.
    const auto& m = mesh();
    for (auto _ : state)
    {
        target().fill(0);
        QPainter p(&target());
        // Otherwise every triangle would also get an outline.
        p.setPen(Qt::NoPen);
        for (const auto& t : m.triangles)
        {
            const auto& a = m.vertices[t[0]];
            const auto& b = m.vertices[t[1]];
            const auto& c = m.vertices[t[2]];
            const QPointF pts[] = {{a.x * res, a.y * res}, {b.x * res, b.y * res}, {c.x * res, c.y * res}};
            // The gradient runs along the edge from the first vertex to the second; the third
            // vertex shapes the triangle but adds no colour.
            QLinearGradient g(pts[0], pts[1]);
            g.setColorAt(0, QColor::fromRgba(Rux::canvas::to_argb(m.colour_scale(float(a.z)))));
            g.setColorAt(1, QColor::fromRgba(Rux::canvas::to_argb(m.colour_scale(float(b.z)))));
            p.setBrush(g);
            p.drawPolygon(pts, 3);
        }
    }
}
} // namespace

// Each baseline is registered just before its counterpart, so the two times to compare stand next
// to each other.
BENCHMARK(soundings_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(soundings_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(polylines_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(polylines_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(triangles_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(triangles_ours)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must exist before a benchmark draws text, since Qt needs the application object for its
    // fonts. It also takes Qt's own options out of argv before the benchmark library reads the
    // rest.
    QGuiApplication app(argc, argv); // fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
