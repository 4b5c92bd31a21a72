#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "libraries/database/AdjustDef.h"
#include "Core/app/SettingsBlockImage.h"
#include "libraries/database/ModuleSettingsBlocks.h"
#include "libraries/ipc/TideSource.h"
#include "libraries/ipc/TideStrategy.h"

using namespace Rux::App;

namespace
{
// Vessel (object 1, node 20001 with alternative id 1) and ROV (object 2, node
// 20002, alternative id 2, first by priority). Systems: 1 GNSS, 2 a depth
// sensor, 3 a height-aiding system, 4 and 5 output systems, 6 a gyro.
struct ListsFixture
{
    CControllerDoc doc;

    ListsFixture()
    {
        struct Obj
        {
            int id, priority, node;
            const char* name;
        } objects[] = {{1, 1, 20001, "Vessel"}, {2, 0, 20002, "ROV"}};
        for (const Obj& o : objects)
        {
            sObjDef* r = doctest_template::AddTemplateObject(DocAccess::objects(doc), o.id, 0, o.name);
            r->priority = o.priority;
            r->referenceNode = o.node;
        }
        for (auto [id, number, object] : {std::tuple{20001, 1, 1}, std::tuple{20002, 2, 2}})
        {
            auto n = CNodeDefList::NewRecord();
            n->id = id;
            n->number = number;
            n->objectId = object;
            DocAccess::nodes(doc).AddTail(n.release());
        }
        doctest_template::AddTemplateSystem(DocAccess::systems(doc), 1, 11, 100001, "GNSS");
        doctest_template::AddTemplateSystem(DocAccess::systems(doc), 2, 17, 100001, "Depth");
        doctest_template::AddTemplateSystem(DocAccess::systems(doc), 3, 17, 100001, "Aiding");
        doctest_template::AddTemplateSystem(DocAccess::systems(doc), 4, 15, 100001, "Output A");
        doctest_template::AddTemplateSystem(DocAccess::systems(doc), 5, 15, 100001, "Output B");
        doctest_template::AddTemplateSystem(DocAccess::systems(doc), 6, 5, 100001, "Gyro");
    }

    sObsDef* AddObs(int id, int system, int type, int from, int to = 0)
    {
        auto r = CObsDefList::NewRecord();
        r->id = id;
        r->systemId = system;
        r->type = type;
        r->fromNode = from;
        r->toNode = to;
        return DocAccess::observations(doc).Adopt(std::move(r));
    }

    CAdjustDef* AddComputation(int id, std::initializer_list<int> observations)
    {
        auto* c = new CAdjustDef(id, CString("Computation"));
        c->SetLists(&DocAccess::objects(doc), &DocAccess::systems(doc), &DocAccess::observations(doc),
                    &DocAccess::nodes(doc), &DocAccess::positionFilters(doc), &DocAccess::tides(doc));
        for (int obsId : observations)
            c->EnableObservation(DocAccess::observations(doc).FindById(obsId));
        DocAccess::computations(doc).AddTail(c);
        return c;
    }
};

std::vector<std::pair<int, int>> FilterPairs(const CFiltDefList& filters)
{
    std::vector<std::pair<int, int>> pairs;
    for (const sFiltDef* f : filters)
        pairs.emplace_back(f->computationId, f->objectId);
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}
} // namespace

// Filters follow the (computation, object) pairs in use: one is made for a
// pair without one, those of gone computations or no longer referenced
// objects go, and source observations that no longer exist are cleared.
TEST(DocComputationLists, PositionFiltersFollowThePairsInUse)
{
    ListsFixture f;
    f.AddObs(1000001, 1, 20, 20001); // pseudo-range on the vessel
    f.AddObs(1000002, 2, 51, 20002); // depth on the ROV
    f.AddObs(1000003, 6, 11, 20001); // gyro bearing on the vessel
    f.AddComputation(1, {1000001});
    f.AddComputation(2, {1000002});
    auto kept = CFiltDefList::NewRecord();
    kept->computationId = 1;
    kept->objectId = 1;
    kept->courseObs = 1000099; // gone
    kept->speedObs = 1000003;  // exists
    kept->cogObs = 1000098;    // gone
    kept->sogObs = 1000003;    // exists
    kept->positionNoise = 0.7;
    DocAccess::positionFilters(f.doc).Adopt(std::move(kept));
    for (auto [computation, object] : {std::pair{7, 1}, std::pair{1, 2}})
    {
        auto stale = CFiltDefList::NewRecord();
        stale->computationId = computation;
        stale->objectId = object;
        DocAccess::positionFilters(f.doc).Adopt(std::move(stale));
    }

    f.doc.ComputationLists().SyncPositionFilters();

    EXPECT_EQ(FilterPairs(DocAccess::positionFilters(f.doc)), (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}));
    const sFiltDef* vessel = DocAccess::positionFilters(f.doc).Find(1, 1);
    ASSERT_NE(vessel, nullptr);
    EXPECT_EQ(vessel->courseObs, -2);
    EXPECT_EQ(vessel->speedObs, 1000003);
    EXPECT_EQ(vessel->cogObs, 0);
    EXPECT_EQ(vessel->sogObs, 1000003);
    EXPECT_EQ(vessel->positionNoise, 0.7); // the operator's settings stay
    const sFiltDef* made = DocAccess::positionFilters(f.doc).Find(2, 2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->version, kFiltDefVersion);
    EXPECT_EQ(made->recordSize, int32_t(sizeof(sFiltDef)));
}

// Observations left out of this run (online, for want of driver settings)
// stay in the template: the filters' references to them are kept for the save.
TEST(DocComputationLists, PositionFiltersKeepObservationsLeftOutOfTheRun)
{
    ListsFixture f;
    f.AddObs(1000001, 1, 20, 20001);
    f.AddComputation(1, {1000001});
    auto filter = CFiltDefList::NewRecord();
    filter->computationId = 1;
    filter->objectId = 1;
    filter->courseObs = 1000050; // left out of this run
    filter->speedObs = 1000099;  // gone
    filter->cogObs = 1000050;    // left out of this run
    filter->sogObs = 1000099;    // gone
    DocAccess::positionFilters(f.doc).Adopt(std::move(filter));
    DocAccess::droppedObservationIds(f.doc) = {1000050};

    f.doc.ComputationLists().SyncPositionFilters();

    const sFiltDef* vessel = DocAccess::positionFilters(f.doc).Find(1, 1);
    ASSERT_NE(vessel, nullptr);
    EXPECT_EQ(vessel->courseObs, 1000050);
    EXPECT_EQ(vessel->cogObs, 1000050);
    EXPECT_EQ(vessel->speedObs, -2);
    EXPECT_EQ(vessel->sogObs, 0);
}

// One observation filter per observation: new ones carry the prediction time
// of the registry, those of gone observations are dropped, existing ones stay.
TEST(DocComputationLists, ObservationFiltersFollowTheObservations)
{
    ListsFixture f;
    f.AddObs(1000001, 1, 20, 20001);
    f.AddObs(1000002, 2, 51, 20002);
    DocAccess::registry(f.doc).maximumFilterPredictionTime = 7.5;
    for (auto [obsId, age] : {std::pair{1000001, 3.0}, std::pair{1000077, 4.0}})
    {
        auto r = CObsFiltDefList::NewRecord();
        r->obsId = obsId;
        r->obsAge = age;
        r->skewing = 1.0;
        DocAccess::observationFilters(f.doc).Adopt(std::move(r));
    }

    f.doc.OpenSteps().SyncObservationFilters();

    ASSERT_EQ(DocAccess::observationFilters(f.doc).GetCount(), 2);
    const sObsFiltDef* kept = DocAccess::observationFilters(f.doc).FindByObsId(1000001);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->obsAge, 3.0);
    EXPECT_EQ(kept->skewing, 1.0);
    const sObsFiltDef* made = DocAccess::observationFilters(f.doc).FindByObsId(1000002);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->obsAge, 7.5);
    EXPECT_EQ(made->skewing, 0.0);
    EXPECT_EQ(made->filterType, 0);
    EXPECT_EQ(DocAccess::observationFilters(f.doc).FindByObsId(1000077), nullptr);
}

// Height definitions: a GNSS height record adds one for its system; a system
// that gives heights (ROV depth, layback, or height aiding some computation
// uses) switches its 0 to 1; one that no longer does switches 1 to 0; other
// values stay; definitions of gone systems go.
TEST(DocComputationLists, HeightDefinitionsFollowTheHeightSources)
{
    ListsFixture f;
    doctest_template::AddTemplateSystem(DocAccess::systems(f.doc), 7, 17, 100001, "Layback");
    doctest_template::AddTemplateSystem(DocAccess::systems(f.doc), 8, 17, 100001, "Unused aiding");
    f.AddObs(1000001, 2, 51, 20002); // ROV depth of system 2
    f.AddObs(1000002, 3, 40, 20001); // height aiding of system 3, used below
    f.AddObs(1000003, 7, 97, 20001); // layback of system 7
    f.AddObs(1000004, 8, 40, 20001); // height aiding of system 8, not used
    f.AddComputation(1, {1000002});
    // The GNSS height record names system 2, which has no definition yet.
    std::vector<BYTE> gnssHeight(104, 0);
    const int32_t system = 2;
    std::memcpy(&gnssHeight[12], &system, 4);
    doctest_template::PutTemplateRecord(DocAccess::header(f.doc), 78, gnssHeight);
    for (auto [systemId, enabled] :
         {std::pair{3, 0}, std::pair{7, 0}, std::pair{8, 1}, std::pair{1, 2}, std::pair{99, 1}, std::pair{6, 1}})
    {
        auto h = CHeightDefList::NewRecord();
        h->systemId = systemId;
        h->enabled = enabled;
        DocAccess::heights(f.doc).Adopt(std::move(h));
    }

    f.doc.OpenSteps().SyncHeights();

    struct Case
    {
        int system;
        int expected; // -1: no definition
    } cases[] = {
        {2, 1},  // added from the GNSS height record, then wanted for its ROV depth
        {3, 1},  // height aiding used by a computation
        {7, 1},  // layback
        {8, 0},  // height aiding that no computation uses
        {1, 2},  // another value stays
        {6, 0},  // nothing gives heights
        {99, -1} // gone system
    };
    for (const Case& c : cases)
    {
        const sHeightDef* h = DocAccess::heights(f.doc).FindById(c.system);
        EXPECT_EQ(h ? h->enabled : -1, c.expected) << "system " << c.system;
    }
}

// Output definitions: a gone computation becomes -1, a gone node the default
// output node (the reference node of the first object by priority), an
// output system without one gets one, and definitions of systems that are
// gone or no output systems are removed. The node output map follows.
TEST(DocComputationLists, OutputDefinitionsFollowTheOutputSystems)
{
    ListsFixture f;
    f.AddObs(1000001, 1, 20, 20001);
    f.AddComputation(1, {1000001});
    struct Def
    {
        int system, computation, node;
    } defs[] = {{4, 99, 12345}, {1, 1, 20001}, {42, 1, 20001}};
    for (const Def& d : defs)
    {
        COutputDef def;
        def.m_nSystemId = d.system;
        def.m_nAdjustmentId = d.computation;
        def.m_nNodeId = d.node;
        DocAccess::outputs(f.doc).Add(def);
    }
    DocAccess::nodeOutputMap(f.doc).push_back({5, 0, 0});

    f.doc.ComputationLists().RefreshOutputDefinitions();
    f.doc.ComputationLists().RefreshNodeOutputMap();

    ASSERT_EQ(DocAccess::outputs(f.doc).GetSize(), 2);
    EXPECT_EQ(DocAccess::outputs(f.doc)[0].m_nSystemId, 4);
    EXPECT_EQ(DocAccess::outputs(f.doc)[0].m_nAdjustmentId, -1);
    EXPECT_EQ(DocAccess::outputs(f.doc)[0].m_nNodeId, 20002);
    EXPECT_EQ(DocAccess::outputs(f.doc)[1].m_nSystemId, 5);
    EXPECT_EQ(DocAccess::outputs(f.doc)[1].m_nAdjustmentId, -1);
    EXPECT_EQ(DocAccess::outputs(f.doc)[1].m_nNodeId, 20002);
    EXPECT_EQ(DocAccess::nodeOutputMap(f.doc)[0].computationId, -1);
    EXPECT_EQ(DocAccess::nodeOutputMap(f.doc)[0].nodeId, 20002);

    // Small node values are alternative ids: node 2 exists as such and stays,
    // and an existing computation is kept.
    DocAccess::outputs(f.doc)[1].m_nAdjustmentId = 1;
    DocAccess::outputs(f.doc)[1].m_nNodeId = 2;
    f.doc.ComputationLists().RefreshOutputDefinitions();
    EXPECT_EQ(DocAccess::outputs(f.doc)[1].m_nAdjustmentId, 1);
    EXPECT_EQ(DocAccess::outputs(f.doc)[1].m_nNodeId, 2);
}

// Without computations the rigid bodies take the observations on their own
// nodes as heading, pitch-and-roll and heave candidates; a bearing with a far
// node and an observation of another object are not candidates.
TEST(DocComputationLists, RigidBodiesTakeTheirSourceCandidates)
{
    ListsFixture f;
    f.AddObs(1000001, 6, 11, 20001);        // true bearing
    f.AddObs(1000002, 6, 10, 20001, 20002); // magnetic bearing to the ROV: not a heading
    f.AddObs(1000003, 6, 94, 20001);        // rotation (Z)
    f.AddObs(1000004, 6, 92, 20001);        // rotation (X)
    f.AddObs(1000005, 6, 48, 20001);        // heave
    f.AddObs(1000006, 6, 57, 20002);        // course of the ROV
    f.doc.ComputationSet().RebuildComputations();
    const sObjDef* vessel = DocAccess::objects(f.doc).FindById(1);
    auto holds = [](const int32_t(&slots)[10], int id) { return std::find(slots, slots + 10, id) != slots + 10; };
    struct Case
    {
        const char* what;
        const int32_t (&slots)[10];
        int id;
        bool held;
    } cases[] = {
        {"true bearing", vessel->headingObs, 1000001, true},
        {"bearing with a far node", vessel->headingObs, 1000002, false},
        {"rotation Z", vessel->headingObs, 1000003, true},
        {"course of another object", vessel->headingObs, 1000006, false},
        {"unset primary heading", vessel->headingObs, -1, true},
        {"unset secondary heading", vessel->headingObs, -2, true},
        {"rotation X", vessel->attitudeObs, 1000004, true},
        {"heave", vessel->heaveObs, 1000005, true},
        {"rotation X is no heading", vessel->headingObs, 1000004, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(holds(c.slots, c.id), c.held) << c.what;
    const sObjDef* rov = DocAccess::objects(f.doc).FindById(2);
    EXPECT_TRUE(holds(rov->headingObs, 1000006));
}

// The template's own computations get the document's lists; the first
// object's tide settings go to every object when the registry says so, and
// the object priorities are renumbered.
TEST(DocComputationLists, RebuildSharesTideSettingsAndRenumbersPriorities)
{
    for (int sync : {0, 1})
    {
        SCOPED_TRACE(sync);
        ListsFixture f;
        f.AddObs(1000001, 1, 20, 20001);
        f.AddComputation(1, {1000001});
        DocAccess::registry(f.doc).syncTideSettings = sync;
        sObjDef* vessel = DocAccess::objects(f.doc).GetAt(0);
        sObjDef* rov = DocAccess::objects(f.doc).GetAt(1);
        std::fill(std::begin(vessel->tidePriority), std::end(vessel->tidePriority), 3);
        std::fill(std::begin(rov->tidePriority), std::end(rov->tidePriority), 5);
        // The strategies the priorities name exist, so the tide check keeps them.
        for (uint32_t id : {3u, 5u})
        {
            auto strategy = std::make_unique<Rux::Tides::CTideStrategyDisabled>();
            strategy->set_id(id);
            DocAccess::tides(f.doc).get_strategies().add(std::move(strategy));
        }
        vessel->priority = 9; // both out of range for two objects
        rov->priority = 7;

        f.doc.ComputationSet().RebuildComputations();

        EXPECT_EQ(rov->tidePriority[0], sync ? 3 : 5);
        EXPECT_EQ(vessel->priority, 0);
        EXPECT_EQ(rov->priority, 1);
        EXPECT_FALSE(f.doc.ComputationSet().ComputationsAutoBuilt());
        ASSERT_EQ(DocAccess::outputs(f.doc).GetSize(), 2); // both output systems
    }
}

// The lists made at open travel with the database: saved into their settings
// blocks and read back at the next open, with the operator's values kept.
TEST(DocComputationLists, ListsAreSavedAndReadBack)
{
    doctest_fixture::BoxScope boxes;
    doctest_fixture::ScratchDir dir;
    const std::string path = dir.File("survey.db");
    ASSERT_TRUE(doctest_template::WriteTemplate(path));
    int obsId = 0;
    {
        CControllerDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path, sOpenOptions{RunModeOnline, false, false}));
        ASSERT_EQ(DocAccess::computations(doc).GetCount(), 1);
        ASSERT_EQ(FilterPairs(DocAccess::positionFilters(doc)), (std::vector<std::pair<int, int>>{{1, 1}}));
        ASSERT_EQ(DocAccess::observationFilters(doc).GetCount(), DocAccess::observations(doc).GetCount());
        DocAccess::positionFilters(doc).GetAt(0)->positionNoise = 0.25;
        obsId = DocAccess::observations(doc).GetAt(0)->id;
        DocAccess::observationFilters(doc).FindByObsId(obsId)->obsAge = 2.5;
        ASSERT_TRUE(doc.SaveDatabase(path));
    }
    CControllerDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path, sOpenOptions{RunModeReplay, false, false}));
    ASSERT_EQ(FilterPairs(DocAccess::positionFilters(reopened)), (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(DocAccess::positionFilters(reopened).GetAt(0)->positionNoise, 0.25);
    ASSERT_EQ(DocAccess::observationFilters(reopened).GetCount(), DocAccess::observations(reopened).GetCount());
    ASSERT_NE(DocAccess::observationFilters(reopened).FindByObsId(obsId), nullptr);
    EXPECT_EQ(DocAccess::observationFilters(reopened).FindByObsId(obsId)->obsAge, 2.5);
}

// The ADCP speed filters (block 41), the monitors (block 42) and the tide
// settings (block 44) are read at open into the document's settings; a block
// that does not read whole gives none rather than a part, and a template
// without the blocks none either.
TEST(DocComputationLists, AdcpAndMonitorBlocksAreReadIntoTheirSettings)
{
    auto blockOf = [](auto write) {
        CMemFile file;
        write(file);
        return Rux::App::SettingsBlockData(file);
    };
    Rux::Adcp::AdcpSettingsMap adcp;
    adcp[61000007] = Rux::Adcp::sAdcpSettingsRecord::make(61000007);
    adcp[61000007].set_speed_max(3.5);
    Rux::Monitor::CMonitorSettingsCollection monitors;
    auto moonPool = std::make_unique<Rux::Monitor::CDynamicMoonPoolSettings>();
    moonPool->set_name("Moon pool");
    moonPool->set_top_node_id(20001);
    moonPool->set_bottom_node_id(20002);
    monitors.add(std::move(moonPool));

    ListsFixture f;
    DocAccess::settingsBlocks(f.doc).Set(41, blockOf([&](CFile& file) { WriteAdcpSettingsBlock(file, adcp); }));
    DocAccess::settingsBlocks(f.doc).Set(42, blockOf([&](CFile& file) { WriteMonitorSettingsBlock(file, monitors); }));
    // The tide settings (block 44) come in the same way.
    Rux::Tides::CTideSettingsContainer tides;
    tides.get_strategies().add(std::make_unique<Rux::Tides::CTideStrategyDisabled>());
    DocAccess::settingsBlocks(f.doc).Set(44, blockOf([&](CFile& file) { WriteTideSettingsBlock(file, tides); }));
    f.doc.ComputationLists().Read();
    EXPECT_EQ(DocAccess::tides(f.doc).get_strategies().size(), 1u);
    EXPECT_EQ(DocAccess::adcpSettings(f.doc), adcp);
    EXPECT_TRUE(DocAccess::monitorSettings(f.doc) == monitors);
    ASSERT_EQ(DocAccess::monitorSettings(f.doc).size(), 1u);
    EXPECT_EQ(DocAccess::monitorSettings(f.doc).at(0)->get_name(), "Moon pool");

    // Cut short: the settings read before are dropped, not kept half.
    std::vector<BYTE> cut = DocAccess::settingsBlocks(f.doc).Find(42)->data;
    cut.resize(cut.size() / 2);
    DocAccess::settingsBlocks(f.doc).Set(42, cut);
    f.doc.ComputationLists().Read();
    EXPECT_EQ(DocAccess::monitorSettings(f.doc).size(), 0u);
    EXPECT_EQ(DocAccess::adcpSettings(f.doc), adcp);
    // Their blocks stay as they were for the save.
    EXPECT_EQ(DocAccess::settingsBlocks(f.doc).Find(42)->data, cut);

    DocAccess::settingsBlocks(f.doc).Remove(41);
    DocAccess::settingsBlocks(f.doc).Remove(42);
    f.doc.ComputationLists().Read();
    EXPECT_TRUE(DocAccess::adcpSettings(f.doc).empty());
    EXPECT_EQ(DocAccess::monitorSettings(f.doc).size(), 0u);
}

// Tide settings changed after the open (the computation setup) go back into
// their block with the other lists; a block that did not read is kept as
// stored while the document has no settings of its own.
TEST(DocComputationLists, TideSettingsAreStoredBack)
{
    ListsFixture f;
    f.doc.ComputationLists().Store();
    EXPECT_EQ(DocAccess::settingsBlocks(f.doc).Find(44), nullptr); // none held, none written

    auto gauge = Rux::Tides::CreateTideStrategy(1);
    gauge->set_id(5);
    gauge->set_name("Harbour gauge");
    DocAccess::tides(f.doc).get_strategies().add(std::move(gauge));
    f.doc.ComputationLists().Store();
    ASSERT_NE(DocAccess::settingsBlocks(f.doc).Find(44), nullptr);
    const std::vector<BYTE> written = DocAccess::settingsBlocks(f.doc).Find(44)->data;
    const Rux::Tides::CTideSettingsContainer kept = DocAccess::tides(f.doc);
    f.doc.ComputationLists().Read();
    EXPECT_TRUE(DocAccess::tides(f.doc) == kept);
    ASSERT_EQ(DocAccess::tides(f.doc).get_strategies().size(), 1u);
    EXPECT_EQ(DocAccess::tides(f.doc).get_strategies()[0]->get_name(), "Harbour gauge");
    f.doc.ComputationLists().Store();
    EXPECT_EQ(DocAccess::settingsBlocks(f.doc).Find(44)->data, written); // unchanged, not rewritten

    // A damaged block is not read: the document keeps its settings and the
    // next store writes them over the damage.
    std::vector<BYTE> damaged = written;
    damaged.resize(damaged.size() / 2);
    DocAccess::settingsBlocks(f.doc).Set(44, damaged);
    f.doc.ComputationLists().Read();
    EXPECT_TRUE(DocAccess::tides(f.doc) == kept);
    f.doc.ComputationLists().Store();
    EXPECT_EQ(DocAccess::settingsBlocks(f.doc).Find(44)->data, written);

    // Without settings of its own the document keeps the block as stored.
    ListsFixture empty;
    DocAccess::settingsBlocks(empty.doc).Set(44, damaged);
    empty.doc.ComputationLists().Read();
    EXPECT_TRUE(DocAccess::tides(empty.doc) == Rux::Tides::CTideSettingsContainer());
    empty.doc.ComputationLists().Store();
    EXPECT_EQ(DocAccess::settingsBlocks(empty.doc).Find(44)->data, damaged);
}

// A filter or tide block that does not read whole leaves every list of the
// document as it was: none is cleared and none is half replaced.
TEST(DocComputationLists, ABrokenBlockLeavesTheListsAsTheyWere)
{
    auto blockOf = [](auto write) {
        CMemFile file;
        write(file);
        return Rux::App::SettingsBlockData(file);
    };
    struct Case
    {
        const char* name;
        uint32_t broken;
    } cases[] = {{"position filters", sFiltDefTraits::kBlockType}, {"tide settings", 44}};
    for (const Case& c : cases)
    {
        ListsFixture f;
        // What the blocks hold: two filters and two tide strategies.
        CFiltDefList stored;
        for (int object : {1, 2})
        {
            auto filter = CFiltDefList::NewRecord();
            filter->computationId = 1;
            filter->objectId = object;
            filter->positionNoise = 0.5;
            stored.Adopt(std::move(filter));
        }
        Rux::Tides::CTideSettingsContainer tides;
        tides.get_strategies().add(std::make_unique<Rux::Tides::CTideStrategyDisabled>());
        tides.get_strategies().add(std::make_unique<Rux::Tides::CTideStrategyDisabled>());
        DocAccess::settingsBlocks(f.doc).Set(sFiltDefTraits::kBlockType,
                                             blockOf([&](CFile& file) { stored.WriteBlock(file); }));
        DocAccess::settingsBlocks(f.doc).Set(44, blockOf([&](CFile& file) { WriteTideSettingsBlock(file, tides); }));
        std::vector<BYTE> cut = DocAccess::settingsBlocks(f.doc).Find(c.broken)->data;
        cut.resize(cut.size() - 3);
        DocAccess::settingsBlocks(f.doc).Set(c.broken, cut);

        // What the document holds before: one filter, one tide strategy, one
        // observation filter, one height, one output map entry, ADCP settings.
        auto held = CFiltDefList::NewRecord();
        held->computationId = 9;
        held->objectId = 1;
        DocAccess::positionFilters(f.doc).Adopt(std::move(held));
        DocAccess::tides(f.doc).get_strategies().add(std::make_unique<Rux::Tides::CTideStrategyDisabled>());
        auto obsFilter = CObsFiltDefList::NewRecord();
        obsFilter->obsId = 1000001;
        DocAccess::observationFilters(f.doc).Adopt(std::move(obsFilter));
        DocAccess::heights(f.doc).Adopt(CHeightDefList::NewRecord());
        DocAccess::nodeOutputMap(f.doc).push_back({4, 1, 20001});
        DocAccess::adcpSettings(f.doc)[61000007] = Rux::Adcp::sAdcpSettingsRecord::make(61000007);
        const Rux::Tides::CTideSettingsContainer tidesBefore = DocAccess::tides(f.doc);
        const Rux::Adcp::AdcpSettingsMap adcpBefore = DocAccess::adcpSettings(f.doc);

        EXPECT_FALSE(f.doc.ComputationLists().Read()) << c.name;
        EXPECT_EQ(FilterPairs(DocAccess::positionFilters(f.doc)), (std::vector<std::pair<int, int>>{{9, 1}})) << c.name;
        EXPECT_TRUE(DocAccess::tides(f.doc) == tidesBefore) << c.name;
        EXPECT_EQ(DocAccess::tides(f.doc).get_strategies().size(), 1u) << c.name;
        EXPECT_EQ(DocAccess::observationFilters(f.doc).GetCount(), 1) << c.name;
        EXPECT_EQ(DocAccess::heights(f.doc).GetCount(), 1) << c.name;
        EXPECT_EQ(DocAccess::nodeOutputMap(f.doc).size(), 1u) << c.name;
        EXPECT_EQ(DocAccess::adcpSettings(f.doc), adcpBefore) << c.name;

        // Whole again, the blocks' lists are taken.
        DocAccess::settingsBlocks(f.doc).Set(sFiltDefTraits::kBlockType,
                                             blockOf([&](CFile& file) { stored.WriteBlock(file); }));
        DocAccess::settingsBlocks(f.doc).Set(44, blockOf([&](CFile& file) { WriteTideSettingsBlock(file, tides); }));
        EXPECT_TRUE(f.doc.ComputationLists().Read()) << c.name;
        EXPECT_EQ(FilterPairs(DocAccess::positionFilters(f.doc)), (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}}))
            << c.name;
        EXPECT_EQ(DocAccess::tides(f.doc).get_strategies().size(), 2u) << c.name;
        EXPECT_EQ(DocAccess::observationFilters(f.doc).GetCount(), 0) << c.name;
        EXPECT_TRUE(DocAccess::adcpSettings(f.doc).empty()) << c.name;
    }
}

// The tide strategies are checked against the template: a template with a
// tide observation and empty tide settings gets its observation source, the
// default strategies, and every object's tide priorities.
TEST(DocComputationLists, TideStrategiesAreValidatedAgainstTheTemplate)
{
    ListsFixture f;
    f.AddObs(59000001, 2, 59, 20001); // a tide gauge
    DocAccess::tides(f.doc).clear();
    f.doc.ComputationLists().ValidateTideStrategies();
    ASSERT_EQ(DocAccess::tides(f.doc).get_sources().size(), 1u);
    const auto* source =
        dynamic_cast<const Rux::Tides::CTideSourceObservation*>(DocAccess::tides(f.doc).get_sources()[0]);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->get_observation_id(), 59000001u);
    EXPECT_NE(DocAccess::tides(f.doc).find_first_of_type(2), nullptr); // the closest-gauge strategy
    for (const sObjDef* object : DocAccess::objects(f.doc))
        EXPECT_NE(object->tidePriority[0], 0) << object->id;
}
