// The chart's paint of a 20000-sample cast beside a plain polyline of the
// same points through the same mapping, in the same run: the chart's own
// work (statistics, mapping, cast split) should cost less than the line.
#include <benchmark/benchmark.h>

#include <cmath>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "libraries/svp/ui/VelocityProfileChartDraw.h"

namespace
{
using namespace Rux::Svp;

// Times three jobs over the same synthetic cast: planning the chart alone, drawing the whole chart
// into an image, and drawing a bare polyline from a ready plan. Set side by side, the timings show
// how much of the chart's cost is its own work and how much is the line. The cast and the image
// are made before each timed loop starts, so their cost is not counted.
CVelocityProfile LongCast()
{
    CVelocityProfile p;
    const int n = 20000;
    for (int k = 0; k < n; ++k)
    {
        // Down to 500 m at k = 10000, then up to 0.05 m at the last sample, so the chart has a
        // turn to find and two legs to colour.
        const double depth = k < n / 2 ? k * 0.05 : (n - k) * 0.05;
        p.samples.emplace_back(depth, 1480 + 20 * std::sin(depth / 40) + (k % 7) * 0.01);
    }
    return p;
}

void ChartDraw(benchmark::State& state)
{
    CVelocityProfile p = LongCast();
    QImage image(400, 600, QImage::Format_RGB32);
    for (auto _ : state)
    {
        QPainter dc(&image);
        Rux::Svp::ui::CVelocityProfileChartDraw chart(nullptr, &p, kColumnVelocity, 1);
        chart.DrawInto(dc, QRect(0, 0, 400, 600));
    }
}

void PlainPolyline(benchmark::State& state)
{
    CVelocityProfile p = LongCast();
    QImage image(400, 600, QImage::Format_RGB32);
    const auto plan = Rux::Svp::ui::PlanProfileChart(p, kColumnVelocity, false);
    for (auto _ : state)
    {
        QPainter dc(&image);
        dc.fillRect(QRect(0, 0, 400, 600), Qt::black);
        // Leaves 5 pixels on each side, as the chart does: 400 - 10 = 390 and 600 - 10 = 590.
        dc.setViewport(5, 5, 390, 590);
        dc.setWindow(plan.originX, plan.originY, plan.extentX, plan.extentY);
        QPen pen(Qt::green);
        // A cosmetic pen keeps its width in pixels; otherwise the window mapping would scale it
        // too.
        pen.setCosmetic(true);
        dc.setPen(pen);
        dc.drawPolyline(plan.points.data(), int(plan.points.size()));
    }
}
void PlanOnly(benchmark::State& state)
{
    CVelocityProfile p = LongCast();
    for (auto _ : state)
        benchmark::DoNotOptimize(Rux::Svp::ui::PlanProfileChart(p, kColumnVelocity, false));
}
BENCHMARK(PlanOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChartDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainPolyline)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Has to come before the application object, which chooses its platform plugin when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
