// The computation tree on a template of 2,000 observations (100 surface
// navigation systems of 20 observations on one vessel, two computations):
// a full fill of the view and one state click, beside a plain
// QStandardItemModel filled with the same items in the same run.
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include "Core/setup/computation/tests/tree_fixture.h"
#include "Core/setup/computation/ui/DORVuTree.h"
#include "platform/suite/qt/OffscreenApplication.h"

namespace
{
using namespace Rux::ComputationSetup;

constexpr int kSystems = 100;
constexpr int kObsPerSystem = 20;

struct BigTemplate : Testing::TreeFixture
{
    BigTemplate()
    {
        int obsId = 2000001;
        for (int s = 0; s < kSystems; ++s)
        {
            const int systemId = 100 + s;
            System(systemId, ("Surface " + std::to_string(s)).c_str(), 10);
            for (int o = 0; o < kObsPerSystem; ++o)
                Obs(obsId++, ("Obs " + std::to_string(o)).c_str(), 1, systemId, 40002, 0);
        }
        for (int i = 0; i < computations.GetCount(); ++i)
            computations.GetAt(i)->PopulateEntries(&computations);
    }
};

BigTemplate& Template()
{
    static BigTemplate t;
    return t;
}

void BM_TreeFill(benchmark::State& st)
{
    CDORVuTree view;
    view.Bind(Template().Lists());
    for (auto _ : st)
        view.Fill(752);
    st.counters["items"] = double(view.Data().Items().size());
}
BENCHMARK(BM_TreeFill)->Unit(benchmark::kMillisecond);

// The same items, texts and parents into Qt's own item model.
void BM_StandardModelFill(benchmark::State& st)
{
    CDORVuTree view;
    view.Bind(Template().Lists());
    view.Fill(752);
    const std::vector<TreeItem> items = view.Data().Items();
    for (auto _ : st)
    {
        QStandardItemModel model;
        std::vector<QStandardItem*> made(items.size());
        for (size_t i = 0; i < items.size(); ++i)
        {
            made[i] = new QStandardItem(QString::fromLocal8Bit(items[i].text.GetString()));
            made[i]->setData(items[i].state, Qt::UserRole + 1);
            if (items[i].parent >= 0)
                made[size_t(items[i].parent)]->appendRow(made[i]);
            else
                model.appendRow(made[i]);
        }
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_StandardModelFill)->Unit(benchmark::kMillisecond);

void BM_TreeStateClick(benchmark::State& st)
{
    CDORVuTree view;
    view.Bind(Template().Lists());
    view.Fill(752);
    const int item = view.Data().FindTreeItem(Template().observations.FindById(2000001), 1);
    for (auto _ : st)
    {
        view.Data().SwitchState(item);
        view.Model().Refresh();
    }
}
BENCHMARK(BM_TreeStateClick)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    Rux::Testing::OffscreenApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
