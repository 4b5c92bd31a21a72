// The planning grid with 5,000 selected lines: the page's full rebuild after
// an edit (statuses from the history, texts, colours, images, sizes) beside
// the grid kit's bare fill of the same texts into a grid of the same shape,
// in the same run. The figure to compare is the pair's ratio:
// BM_PlanningGridRebuildBesideBareFill runs both in alternating rounds of
// each iteration, checks that the two grids hold the same texts, and prints
// both times and their ratio.
#include "Core/session/History.h"
#include "Core/session/Session.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionLinePlanning.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/suite/qt/OffscreenApplication.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int kLines = 5000;

struct PlanningBench
{
    CSession session;
    SessionHistory::CHistory history;
    Rux::App::sPlanningPageSettings planning;
    std::unique_ptr<Rux::SessionSetup::CDiaSessionSetup> dialog;
    Rux::SessionSetup::CSessionLinePlanning* page = nullptr;
    std::vector<std::vector<QString>> texts;

    PlanningBench()
    {
        for (int i = 0; i < kLines; ++i)
        {
            CSurveyLine line(sLineInfo{"/p/LineData/Bench.ylmline", "Line " + std::to_string(i + 1), 1, i + 1, 0});
            line.SetSection(0.0, 10.0 * i, 0.0, 500.0, 10.0 * i + 3.0, 0.0, 0.0, 500.0, 0.0, 0.0, 0.0);
            session.AddLineCopy(line, true);
        }
        for (int i = 0; i < kLines; i += 3)
        {
            SessionHistory::CMetaData entry;
            entry.Action = SessionHistory::Surveyed;
            history.AddLineEntry(session.GetLine(i), entry);
        }
        planning.nPlanningColumns |= 64 | 32;
        dialog = std::make_unique<Rux::SessionSetup::CDiaSessionSetup>(2, 1);
        dialog->Links().session = &session;
        dialog->Links().history = &history;
        dialog->Links().planningPageSettings = &planning;
        dialog->Bar().showSessionFlags = 973 | 0x200 | 0x40;
        dialog->Bar().initialGroup = 0;
        dialog->Bar().initialPage = 7;
        dialog->OnInitDialog();
        dialog->Property().ShowPage(0, 7, 0, true);
        page = qobject_cast<Rux::SessionSetup::CSessionLinePlanning*>(dialog->Property().GetContent());
        QGridCtrl& g = page->Grid();
        texts.assign(static_cast<size_t>(g.GetRowCount()),
                     std::vector<QString>(static_cast<size_t>(g.GetColumnCount())));
        for (int r = 0; r < g.GetRowCount(); ++r)
            for (int c = 0; c < g.GetColumnCount(); ++c)
                texts[static_cast<size_t>(r)][static_cast<size_t>(c)] = g.GetItemText(r, c);
    }
};

// Made on first use, freed before the application ends.
PlanningBench* g_planningBench = nullptr;
PlanningBench& Bench()
{
    if (!g_planningBench)
        g_planningBench = new PlanningBench;
    return *g_planningBench;
}

void BM_PlanningGridRebuild(benchmark::State& st)
{
    PlanningBench& b = Bench();
    for (auto _ : st)
        b.page->RefreshLines(false, -1);
    st.SetItemsProcessed(st.iterations() * kLines);
}
BENCHMARK(BM_PlanningGridRebuild)->Unit(benchmark::kMillisecond);

// The bare fill: the page's texts into a grid of the same shape, sized as
// the page sizes with its default settings (fit to the width).
void BareFill(QGridCtrl& grid, const std::vector<std::vector<QString>>& texts)
{
    const int rows = static_cast<int>(texts.size()), cols = static_cast<int>(texts[0].size());
    grid.SetRedraw(false);
    grid.SetRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid.SetItemText(r, c, texts[static_cast<size_t>(r)][static_cast<size_t>(c)]);
    grid.SetRedraw(true);
    grid.AutoSizeColumn(0);
    StretchColumns({&grid}, 1);
}

void BM_GridKitBareFill(benchmark::State& st)
{
    PlanningBench& b = Bench();
    QGridCtrl grid;
    grid.InitGrid(static_cast<int>(b.texts.size()), static_cast<int>(b.texts[0].size()), 1, 0, nullptr, true);
    for (auto _ : st)
        BareFill(grid, b.texts);
    st.SetItemsProcessed(st.iterations() * kLines);
}
BENCHMARK(BM_GridKitBareFill)->Unit(benchmark::kMillisecond);

void BM_PlanningGridRebuildBesideBareFill(benchmark::State& st)
{
    PlanningBench& b = Bench();
    QGridCtrl grid;
    grid.InitGrid(static_cast<int>(b.texts.size()), static_cast<int>(b.texts[0].size()), 1, 0, nullptr, true);
    using Clock = std::chrono::steady_clock;
    double rebuildSeconds = 0, fillSeconds = 0;
    for (auto _ : st)
    {
        const auto t0 = Clock::now();
        b.page->RefreshLines(false, -1);
        const auto t1 = Clock::now();
        BareFill(grid, b.texts);
        const auto t2 = Clock::now();
        rebuildSeconds += std::chrono::duration<double>(t1 - t0).count();
        fillSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const QGridCtrl& page = b.page->Grid();
    bool same = page.GetRowCount() == grid.GetRowCount() && page.GetColumnCount() == grid.GetColumnCount();
    for (int r = 0; same && r < page.GetRowCount(); ++r)
        for (int c = 0; same && c < page.GetColumnCount(); ++c)
            same = page.GetItemText(r, c) == grid.GetItemText(r, c);
    if (!same)
    {
        st.SkipWithError("the rebuilt grid's texts differ from the bare fill's");
        return;
    }
    st.counters["rebuild_ms"] = rebuildSeconds / double(st.iterations()) * 1e3;
    st.counters["fill_ms"] = fillSeconds / double(st.iterations()) * 1e3;
    st.counters["ratio"] = rebuildSeconds / fillSeconds;
    st.SetItemsProcessed(st.iterations() * kLines);
}
BENCHMARK(BM_PlanningGridRebuildBesideBareFill)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

int main(int argc, char** argv)
{
    Rux::Testing::OffscreenApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_planningBench;
    return 0;
}
