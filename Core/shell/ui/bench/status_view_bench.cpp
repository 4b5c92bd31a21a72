// The status view's full repaint offscreen, beside a plain fill of an image of
// the same size and a plain painter writing the same texts in one font.

#include "Core/shell/ui/gallery/StatusViewSample.h"
#include "platform/suite/qt/OffscreenApplication.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>

#include <benchmark/benchmark.h>

namespace
{

// Times a full redraw of the status view and sets three simpler costs beside it: building its
// rows, filling an image, and filling an image and drawing the same texts on it. Each benchmark
// prepares its data before the loop over the state, so only the loop body is timed.
constexpr int kBenchWidth = 1280;
constexpr int kBenchHeight = 800;

void BM_StatusViewRedraw(benchmark::State& state)
{
    // The view is given a pointer to this template, so the template is declared first and
    // destroyed after the view.
    Rux::Shell::CStatusLayoutTemplate noLayout("", "");
    Rux::Shell::CControllerStatusView view(nullptr, nullptr, &noLayout);
    view.resize(kBenchWidth, kBenchHeight);
    Rux::Shell::Sample::FillOnlineRun(view);
    for (auto _ : state)
    {
        view.Redraw();
        benchmark::DoNotOptimize(view.OffscreenImage().constBits());
    }
}
BENCHMARK(BM_StatusViewRedraw)->Unit(benchmark::kMillisecond);

// The rows alone, without measuring or painting.
void BM_StatusRowsBuild(benchmark::State& state)
{
    Rux::Shell::CStatusLayoutTemplate noLayout("", "");
    Rux::Shell::CControllerStatusView view(nullptr, nullptr, &noLayout);
    Rux::Shell::Sample::FillOnlineRun(view);
    for (auto _ : state)
        benchmark::DoNotOptimize(Rux::Shell::BuildBuiltInRows(view.Items(), view.Inputs()));
}
BENCHMARK(BM_StatusRowsBuild)->Unit(benchmark::kMillisecond);

void BM_PlainImageFill(benchmark::State& state)
{
    QImage image(kBenchWidth, kBenchHeight, QImage::Format_RGB32);
    for (auto _ : state)
    {
        image.fill(QColor(219, 0, 8));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PlainImageFill)->Unit(benchmark::kMillisecond);

// The same texts, each drawn once in the application font at fixed places.
void BM_PlainTextPaint(benchmark::State& state)
{
    Rux::Shell::CStatusLayoutTemplate noLayout("", "");
    Rux::Shell::CControllerStatusView view(nullptr, nullptr, &noLayout);
    Rux::Shell::Sample::FillOnlineRun(view);
    QStringList texts;
    // The texts are gathered before timing starts, label parts ahead of value parts in each row,
    // as QString copies that outlive the rows.
    for (const auto& row : Rux::Shell::BuildBuiltInRows(view.Items(), view.Inputs()))
        for (const auto* part : {&row.label, &row.value})
            for (const auto& t : *part)
                texts << QString::fromStdString(t.text);
    QImage image(kBenchWidth, kBenchHeight, QImage::Format_RGB32);
    for (auto _ : state)
    {
        image.fill(QColor(219, 0, 8));
        // The painter ends with each pass, so the next fill meets an image with no active painter;
        // starting and ending it is part of the time.
        QPainter painter(&image);
        int y = 20;
        for (const QString& text : texts)
        {
            painter.drawText(10, y, text);
            // Text n, counted from 0, has its baseline at 20 + 9n: the 87th text stands at 794,
            // the 88th at 803, below the last image row, 799.
            y += 9;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PlainTextPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt needs a living application object for widgets and text drawing, so it is built before the
    // benchmarks run and outlives them.
    Rux::Testing::OffscreenApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
