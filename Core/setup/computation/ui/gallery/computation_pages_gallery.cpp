// Writes pictures of the object and system pages of the computation setup
// into a folder: the survey vessel's sheet under a computation, one picture
// per tab, and the pages of the satellite, position, surface, USBL, offset,
// side-scan and single-beam systems, filled as an operator meets them. Run by
// scripts/screenshots.
#include <string>
#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include <cstdio>

#include "Core/setup/computation/tests/tree_fixture.h"
#include "Core/setup/computation/ui/ComputationPageFactory.h"
#include "Core/setup/echosounder/ProcessingPage.h"
#include "Core/setup/echosounder/QuickBlocking.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/SnippetSettings.h"
#include "libraries/ipc/TideSettingsContainer.h"
#include "platform/suite/qt/OffscreenApplication.h"

namespace
{
using namespace Rux::ComputationSetup;

// Takes every notice from the page host and does nothing with it, since the pages here are only
// pictured and no edit is kept.
struct Owner : IAdjustmentSetupOwner
{
    void SetModified(int) override {}
    void SyncObjectSources(CAdjustDef*) override {}
    void RefreshComputations(CAdjustDef*) override {}
    void SetNavigation(bool) override {}
};

// Builds on the shared tree fixture and adds what the pages read besides the definition lists:
// tide sources and strategies, filters, sounder and sonar settings. The host is given pointers to
// these members, so a Template must outlive the host that shows it.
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
        // A new observation has no entry in the computations yet, so each one is added to every
        // computation by hand.
        for (int i = 0; i < computations.GetCount(); ++i)
            for (int id : {1000011, 1000012})
                computations.GetAt(i)->AddEntry(observations.FindById(id), nullptr);
        // The sources are added in the order of the gauges. The strategy below names them by
        // source id, 1 and 2, and not by observation id.
        for (uint32_t obs : {1000011u, 1000012u})
        {
            auto s = std::make_unique<Rux::Tides::CTideSourceObservation>();
            s->set_observation_id(obs);
            tides.get_sources().add(std::move(s));
        }
        auto closest = Rux::Tides::CreateTideStrategy(Rux::Tides::kTideStrategyClosest);
        closest->set_name("Closest Gauge");
        // The cast holds because the strategy was created as the closest-gauge kind. All settings
        // are made through it before ownership passes to the container below.
        auto* c = static_cast<Rux::Tides::CTideStrategyClosest*>(closest.get());
        c->add_source_id(1);
        c->add_source_id(2);
        c->set_gauge_count(2);
        sObjDef* vessel = objects.FindById(1);
        // The vessel stores the number that add returns for the strategy, so the strategy must be
        // in the container first.
        vessel->tidePriority[0] = int32_t(tides.get_strategies().add(std::move(closest)));
        vessel->attitudeObs[0] = 1000004;
        vessel->heaveObs[0] = 1000005;
        vessel->heaveObs[1] = -1;
        auto filter = CFiltDefList::NewRecord();
        filter->computationId = 1;
        filter->objectId = 1;
        filter->dynamicModel = 4;
        filter->heightModel = 11;
        // The flags are added to the options the new record already has. Normalising comes after
        // the last field is set and before Adopt takes the record, as the local pointer is empty
        // from then on.
        filter->options |= kFiltAddSpeed | kFiltAddCourse;
        NormaliseFilterDef(filter.get());
        filters.Adopt(std::move(filter));

        // The systems whose pages are shown: a receiver with pseudo-ranges
        // and heights, a total station, a layback system, an offset system
        // and a side-scan sonar with three channels.
        const struct
        {
            int id;
            const char* name;
            int type;
            int system;
            int from;
            int to;
        } added[] = {
            {1000020, "L1 pseudo-range", 20, 1, 40002, 0},
            {1000021, "L1 carrier phase", 22, 1, 40002, 0},
            {1000022, "GNSS height", 32, 1, 40002, 0},
            {1000023, "Height aiding", 40, 1, 40002, 0},
            {1000030, "Easting", 68, 9, 40002, 0},
            {1000031, "Northing", 69, 9, 40002, 0},
            {1000032, "Station height", 32, 9, 40002, 0},
            {1000040, "Layback dX", 43, 10, 40001, 40003},
            {1000041, "Layback dY", 44, 10, 40001, 40003},
            {1000042, "Layback", 97, 10, 40001, 40003},
            {1000050, "Antenna offset dX", 43, 11, 40001, 40002},
            {1000051, "Antenna offset dY", 44, 11, 40001, 40002},
        };
        // Ids 9 to 12 are used again in the table of systems in main, and 12 also in the sonar
        // settings below, so they have to change together.
        System(9, "Total Station", 12);
        System(10, "Tow Layback", 24);
        System(11, "Antenna Offsets", 16);
        System(12, "Sidescan", 27);
        for (const auto& o : added)
        {
            // The SD goes into the definition before the entries are made from it. Every
            // observation gets 0.5.
            Obs(o.id, o.name, o.type, o.system, o.from, o.to)->stdDev = 0.5f;
            for (int i = 0; i < computations.GetCount(); ++i)
                computations.GetAt(i)->AddEntry(observations.FindById(o.id), nullptr);
            // Only computation 1, the one the pictures show, gets active entries. The height
            // aiding (type 40) keeps the state AddEntry gave it, so the receiver's page shows both
            // kinds. FindEntry needs the entry added in the loop above.
            if (o.type != 40)
                computations.FindById(1)->FindEntry(o.id)->state = kAdjEntryActive;
        }
        // The sounder flags depths outside 1 to 40 and checks the TPE.
        sEsDtmDef sounder;
        // The defaults come first, because a later call would overwrite the limits set below.
        InitEsDtmDef(&sounder);
        sounder.systemId = 4;
        sounder.minDepth = 1.0;
        sounder.maxDepth = 40.0;
        sounder.maxHeave = 0.5;
        sounder.options = Rux::Echosounder::ProcessingOption::Depth | Rux::Echosounder::ProcessingOption::Heave;
        Rux::Echosounder::SetEsDtmField<int32_t>(sounder, Rux::Echosounder::kErrorLimitTypeOffset, 1);
        // The view holds the address of a local record. The list has to take copies, as the record
        // and the view both end with this constructor.
        CEsDtmDefView one;
        one.AddTail(&sounder);
        esDtm.AppendCopies(one);
        CSnippetSettings sonar;
        sonar.m_nSystemId = 12;
        sonar.m_nChannelCount = 3;
        snippets.Add(sonar);
    }
};
} // namespace

int main(int argc, char** argv)
{
    // Help is answered before the application object exists, so it needs no Qt start-up. It counts
    // only as the sole argument.
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: computation_pages_gallery [FOLDER]\n\nWrites pictures of the computation setup pages into "
                    "FOLDER (the current folder without one).\n");
        return 0;
    }
    Rux::Testing::OffscreenApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // The order of these locals matters: the host refers to the owner, the factory and the
    // template's lists, and is declared last so that it is destroyed first.
    Template t;
    Owner owner;
    CComputationPageFactory factory;
    CAdjustmentProperty host(owner, factory);
    host.resize(640, 600);
    PlanContext context;
    context.lists = t.Lists();
    // Lists() comes from the fixture and is used for the fixture's own lists. The three that
    // Template adds are set here, before SetContext hands the context over.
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
    // The resize and the waiting events are handled before the grab, so that the picture shows the
    // finished layout. A picture that cannot be written is reported and the run goes on.
    auto save = [&](const QString& name) {
        host.OnContentResized();
        QApplication::processEvents();
        if (!host.grab().save(QDir(dir).filePath(name)))
            std::fprintf(stderr, "cannot write %s\n", name.toLocal8Bit().constData());
    };
    // All tabs are saved before the first system page is shown, because that page takes the
    // sheet's place as the host's content.
    for (int i = 0; i < sheet->count(); ++i)
    {
        sheet->setCurrentIndex(i);
        // The tab's title becomes part of the file name in lower case with hyphens: a tab "Max
        // Age" would give computation-object-max-age.png. Two tabs of the same title would share
        // one file.
        save("computation-object-" + sheet->tabText(i).toLower().replace(' ', '-') + ".png");
    }
    // Computation -1 shows a system's page outside any computation, as for the side-scan and
    // single-beam systems, whose settings were stored above by system id alone.
    const struct
    {
        int system;
        const char* name;
        int computation;
    } systems[] = {{1, "gps", 1},     {9, "position", 1},   {10, "surface", 1},   {5, "usbl", 1},
                   {11, "offset", 1}, {12, "sidescan", -1}, {4, "singlebeam", -1}};
    // A system without a page gives a message and the remaining ones are still pictured.
    for (const auto& s : systems)
        if (host.ShowSystemPage(t.systems.FindById(s.system), s.computation) == 1)
            save(QString("computation-system-%1.png").arg(s.name));
        else
            std::fprintf(stderr, "no page for the %s system\n", s.name);
    return 0;
}
