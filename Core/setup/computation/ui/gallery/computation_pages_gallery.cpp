// Writes pictures of the object pages of the computation setup into a
// folder: the survey vessel's sheet under a computation, one picture per
// tab, filled as an operator meets them. Run by scripts/screenshots.
#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include <cstdio>

#include "Core/setup/computation/tests/tree_fixture.h"
#include "Core/setup/computation/ui/ComputationPageFactory.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HdrList.h"
#include "libraries/ipc/TideSettingsContainer.h"
#include "platform/suite/qt/OffscreenApplication.h"

namespace
{
using namespace Rux::ComputationSetup;

struct Owner : IAdjustmentSetupOwner
{
    void SetModified(int) override {}
    void SyncObjectSources(CAdjustDef*) override {}
    void RefreshComputations(CAdjustDef*) override {}
    void SetNavigation(bool) override {}
};

struct Template : Testing::TreeFixture
{
    CHdrList header;
    CFiltDefList filters;
    Rux::Tides::CTideSettingsContainer tides;
    Template()
    {
        System(8, "Tide Gauges", 22);
        Obs(1000011, "Harbour Gauge", 59, 8, 40001, 0);
        Obs(1000012, "Pier Gauge", 59, 8, 40001, 0);
        for (int i = 0; i < computations.GetCount(); ++i)
            for (int id : {1000011, 1000012})
                computations.GetAt(i)->AddEntry(observations.FindById(id), nullptr);
        for (uint32_t obs : {1000011u, 1000012u})
        {
            auto s = std::make_unique<Rux::Tides::CTideSourceObservation>();
            s->set_observation_id(obs);
            tides.get_sources().add(std::move(s));
        }
        auto closest = Rux::Tides::CreateTideStrategy(Rux::Tides::kTideStrategyClosest);
        closest->set_name("Closest Gauge");
        auto* c = static_cast<Rux::Tides::CTideStrategyClosest*>(closest.get());
        c->add_source_id(1);
        c->add_source_id(2);
        c->set_gauge_count(2);
        sObjDef* vessel = objects.FindById(1);
        vessel->tidePriority[0] = int32_t(tides.get_strategies().add(std::move(closest)));
        vessel->attitudeObs[0] = 1000004;
        vessel->heaveObs[0] = 1000005;
        vessel->heaveObs[1] = -1;
        auto filter = CFiltDefList::NewRecord();
        filter->computationId = 1;
        filter->objectId = 1;
        filter->dynamicModel = 4;
        filter->heightModel = 11;
        filter->options |= kFiltAddSpeed | kFiltAddCourse;
        NormaliseFilterDef(filter.get());
        filters.Adopt(std::move(filter));
    }
};
} // namespace

int main(int argc, char** argv)
{
    Rux::Testing::OffscreenApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    Template t;
    Owner owner;
    CComputationPageFactory factory;
    CAdjustmentProperty host(owner, factory);
    host.resize(640, 600);
    PlanContext context;
    context.lists = t.Lists();
    context.lists.header = &t.header;
    context.lists.filters = &t.filters;
    context.lists.tides = &t.tides;
    context.viewFilter = 752 | kViewSteeredNode;
    host.SetContext(context);
    if (host.ShowObjectPages(t.objects.FindById(1), 1) != 1)
        return 1;
    auto* sheet = dynamic_cast<QTabWidget*>(host.GetContent());
    if (!sheet)
        return 1;
    host.show();
    for (int i = 0; i < sheet->count(); ++i)
    {
        sheet->setCurrentIndex(i);
        host.OnContentResized();
        QApplication::processEvents();
        const QString name = "computation-object-" + sheet->tabText(i).toLower().replace(' ', '-') + ".png";
        if (!host.grab().save(QDir(dir).filePath(name)))
            std::fprintf(stderr, "cannot write %s\n", name.toLocal8Bit().constData());
    }
    return 0;
}
