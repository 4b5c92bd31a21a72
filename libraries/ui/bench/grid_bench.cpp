// The program grid beside Qt's own table on the same work: 10,000 rows of 4
// cells filled, fully repainted and paged through. The figures to compare
// are each pair from the same run (Grid* against Table*/Model*).
#include "libraries/ui/QGridCtrl.h"
#include "platform/suite/qt/OffscreenApplication.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace
{

constexpr int kRows = 10000;
constexpr int kCols = 4;

QString BenchText(int r, int c)
{
    return QStringLiteral("Row %1 value %2").arg(r).arg(c * 1.5);
}

// Redraw stays off for the whole fill and must be switched on again at the end, or the later
// repaint benchmarks would measure a grid that is still held back.
void FillGrid(QGridCtrl& g)
{
    g.SetRedraw(false);
    g.InitGrid(kRows, kCols, 0, 0, nullptr, false);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
        {
            sQGridCellDef d;
            d.row = r;
            d.col = c;
            d.flags = c == 0 ? GCD_INFO : GCD_EDIT;
            d.text = BenchText(r, c);
            g.SetCellDef(d);
        }
    g.SetRedraw(true);
}

// The size is set first so that setItem never has to enlarge the model. The model takes ownership
// of each item and deletes it.
void FillModel(QStandardItemModel& m)
{
    m.setRowCount(kRows);
    m.setColumnCount(kCols);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            m.setItem(r, c, new QStandardItem(BenchText(r, c)));
}

void BM_GridFillSetCellDef(benchmark::State& st)
{
    // One grid is filled again in every iteration, while the model benchmark also builds and
    // destroys its model inside the timed loop. Keep this in mind when comparing the two figures.
    QGridCtrl g;
    for (auto _ : st)
        FillGrid(g);
    // Counts cells, 40,000 for each iteration, so the reported rate is cells per second.
    st.SetItemsProcessed(st.iterations() * kRows * kCols);
}
BENCHMARK(BM_GridFillSetCellDef)->Unit(benchmark::kMillisecond);

void BM_ModelFillStandardItems(benchmark::State& st)
{
    for (auto _ : st)
    {
        QStandardItemModel m;
        FillModel(m);
        benchmark::DoNotOptimize(m.rowCount());
    }
    st.SetItemsProcessed(st.iterations() * kRows * kCols);
}
BENCHMARK(BM_ModelFillStandardItems)->Unit(benchmark::kMillisecond);

// The model is declared before the table and so outlives it, as members are destroyed in reverse
// order.
struct Views
{
    QGridCtrl grid;
    QStandardItemModel model;
    QTableView table;
    QImage image{800, 600, QImage::Format_ARGB32_Premultiplied};
    Views()
    {
        FillGrid(grid);
        FillModel(model);
        table.setModel(&model);
        table.horizontalHeader()->hide();
        table.verticalHeader()->hide();
        for (QAbstractScrollArea* a :
             {static_cast<QAbstractScrollArea*>(&grid), static_cast<QAbstractScrollArea*>(&table)})
        {
            // Both views get the size of the image, so a repaint covers the same area for each.
            a->resize(800, 600);
            a->show();
        }
        for (int c = 0; c < kCols; ++c)
        {
            grid.SetColumnWidth(c, 180);
            table.setColumnWidth(c, 180);
        }
        // Row heights are copied from the grid, so that both views show about the same number of
        // rows in a page.
        for (int r = 0; r < kRows; ++r)
            table.setRowHeight(r, grid.GetRowHeight(r));
    }
};

// Made on first use and deleted before the application ends.
Views* g_benchViews = nullptr;
// The benchmarks call this ahead of their timed loops, so the costly first fill is not measured.
// The views are shared, and the scroll position left by one benchmark carries over to the next.
Views& SharedViews()
{
    if (!g_benchViews)
        g_benchViews = new Views;
    return *g_benchViews;
}

void BM_GridFullRepaint(benchmark::State& st)
{
    auto& v = SharedViews();
    for (auto _ : st)
        v.grid.viewport()->render(&v.image);
}
BENCHMARK(BM_GridFullRepaint)->Unit(benchmark::kMicrosecond);

void BM_TableFullRepaint(benchmark::State& st)
{
    auto& v = SharedViews();
    for (auto _ : st)
        v.table.viewport()->render(&v.image);
}
BENCHMARK(BM_TableFullRepaint)->Unit(benchmark::kMicrosecond);

// One page down (wrapping at the end) and a repaint of the new page.
void PageThrough(QAbstractScrollArea& a, QImage& img)
{
    QScrollBar* sb = a.verticalScrollBar();
    int next = sb->value() + sb->pageStep();
    // A step beyond the maximum goes back to 0 instead of stopping at the end, where the value
    // would no longer change and the scrolling would cost nothing.
    sb->setValue(next > sb->maximum() ? 0 : next);
    a.viewport()->render(&img);
}

void BM_GridPaging(benchmark::State& st)
{
    auto& v = SharedViews();
    for (auto _ : st)
        PageThrough(v.grid, v.image);
}
BENCHMARK(BM_GridPaging)->Unit(benchmark::kMicrosecond);

void BM_TablePaging(benchmark::State& st)
{
    auto& v = SharedViews();
    for (auto _ : st)
        PageThrough(v.table, v.image);
}
BENCHMARK(BM_TablePaging)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The application must exist before any widget is made, and the benchmarks make theirs while
    // running.
    Rux::Testing::OffscreenApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Widgets must go before the application object, which is destroyed on return. The pointer is
    // still null if no selected benchmark used the views, and delete then does nothing.
    delete g_benchViews;
    return 0;
}
