// Which pages a tree item gets, by item kind, system type and view filter,
// and the remembered tab per item kind in the settings key.
#include <gtest/gtest.h>

#include <filesystem>

#include "Core/setup/computation/PagePlan.h"
#include "Core/setup/computation/tests/tree_fixture.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "platform/win32/Registry.h"

namespace Rux::ComputationSetup
{
namespace
{
using Testing::TreeFixture;

// Reduces a plan to its page kinds in their order, so one comparison checks both which pages were
// chosen and how they are arranged.
std::vector<int> Kinds(const PagePlan& plan)
{
    std::vector<int> kinds;
    for (const PageRequest& r : plan.pages)
        kinds.push_back(r.kind);
    return kinds;
}

// Extends the base tree with pairs of systems that share a type but differ in their observations.
// The base constructor has already built both computations by the time this one runs, so the
// observations added here get no entry in either of them.
struct PlanFixture : TreeFixture
{
    // Lists() leaves its filters pointer unset; Context() points it here, so a context must not
    // outlive its fixture.
    CFiltDefList filters;
    PlanFixture()
    {
        System(20, "Surface", 10);
        System(21, "Surface ROV", 10);
        // Node 40003 belongs to object 2. This observation is the only difference in kind between
        // systems 20 and 21: both have type 10, yet 20 gets a page and 21 gets none.
        Obs(1000020, "ROV depth", 51, 21, 40003, 0);
        System(22, "Depth sensor", 31);
        System(23, "Depth sensor ROV", 31);
        // The reverse of the pair above: system 23 gets the tide page because of this observation,
        // while system 22, of the same type 31, has none and gets no page.
        Obs(1000021, "ROV altitude", 52, 23, 40003, 0);
        System(24, "Height", 46);
        System(25, "ADCP", 45);
        Obs(1000022, "Speed", 113, 25, 40001, 0);
        System(26, "ADCP without speed", 45);
        System(27, "Sidescan", 27);
        System(28, "Multibeam", 20);
        System(29, "Offsets", 16);
        System(30, "Layback", 24);
        System(31, "AIS", 32);
        // No node is ever placed on object 4, which makes it the unpositioned object of the filter
        // model test.
        Object(4, "Benchmark", 20);
        // Only the pairs (1, 1) and (1, 4) have a filter definition. Computation 2 and objects 2
        // and 3 stay without one, which the object sheet cases depend on.
        for (int object : {1, 4})
        {
            auto def = CFiltDefList::NewRecord();
            def->computationId = 1;
            def->objectId = object;
            // The model, the flags and the third observation all start non-zero, so that a reset
            // of any of them shows.
            def->dynamicModel = 3;
            def->predictionFlags = 0x101;
            def->thirdObs = 7;
            filters.Adopt(std::move(def));
        }
    }
    PlanContext Context(int filter)
    {
        PlanContext c;
        c.lists = Lists();
        c.lists.filters = &filters;
        c.viewFilter = filter;
        return c;
    }
};

TEST(PagePlan, SystemPagesByTypeWithAndWithoutComputation)
{
    struct Case
    {
        int system;
        int withComputation; // page kind under computation 1
        int without;         // under a computation that does not exist
    };
    // For a computation that does not exist, a system either loses its page or keeps it. System 1
    // goes from kPageSystemGps to kPageNone, while system 4 has its sounder page in both columns.
    const Case cases[] = {
        {1, kPageSystemGps, kPageNone},
        {2, kPageObjectAttitude, kPageObjectAttitude},
        {3, kPageObjectAttitude, kPageObjectAttitude},
        {4, kPageSystemSinglebeam, kPageSystemSinglebeam},
        {5, kPageSystemUsbl, kPageNone},
        {6, kPageSystemPos, kPageNone},
        {7, kPageSystemOutput, kPageSystemOutput},
        {20, kPageSystemSurface, kPageNone},
        {21, kPageNone, kPageNone}, // carries ROV depth
        {22, kPageNone, kPageNone}, // no ROV depth or altitude
        {23, kPageObjectTide, kPageObjectTide},
        {24, kPageObjectTide, kPageObjectTide},
        {25, kPageSystemAdcp, kPageSystemAdcp},
        {26, kPageNone, kPageNone},
        {27, kPageSystemSss, kPageSystemSss},
        {28, kPageEchoSounderSettings, kPageEchoSounderSettings},
        {29, kPageSystemOffset, kPageNone},
        {30, kPageSystemSurface, kPageNone},
        {31, kPageNone, kPageNone},
    };
    PlanFixture t;
    const PlanContext c = t.Context(752);
    for (const Case& k : cases)
    {
        sSysDef* system = t.systems.FindById(k.system);
        for (auto [computation, expected] : {std::pair{1, k.withComputation}, std::pair{99, k.without}})
        {
            const PagePlan plan = PlanSystemPage(c, system, computation);
            // An empty plan is read as kPageNone, which lets the table state "no page" as a value
            // and keeps pages[0] from being read on an empty vector.
            const int got = plan.pages.empty() ? kPageNone : plan.pages[0].kind;
            EXPECT_EQ(got, expected) << system->name << " computation " << computation;
            if (!plan.pages.empty())
            {
                // A page that survives without its computation carries -1, not the unknown id 99
                // that was asked for.
                EXPECT_EQ(plan.pages[0].computationId, computation == 1 ? 1 : -1) << system->name;
            }
        }
    }
    EXPECT_EQ(PlanSystemPage(c, t.systems.FindById(25), 1).pages[0].observationId, 1000022);
    EXPECT_EQ(PlanSystemPage(c, t.systems.FindById(5), 1).pages[0].variant, 1);
    EXPECT_EQ(PlanSystemPage(c, t.systems.FindById(30), 1).pages[0].variant, 0);
    // The gyro's heading observation starts at node 40001, which belongs to object 1, so the
    // attitude page is expected to carry the vessel.
    EXPECT_EQ(PlanSystemPage(c, t.systems.FindById(2), 1).pages[0].object, t.objects.FindById(1));
}

TEST(PagePlan, ObjectSheetsByViewAndRememberedTab)
{
    struct Case
    {
        int object;
        // A set of bits: 752 is 512 + 128 + 64 + 32 + 16. It contains neither 256 nor 2048, which
        // is why those views have rows of their own.
        int filter;
        int computation;
        int remembered;
        std::vector<int> kinds;
        // An index into kinds, not a page kind. With kPageObjectTide remembered, 4 selects the
        // last of {3, 4, 5, 6, 7}; a remembered kind that is not in the sheet falls back to 0.
        int active;
    };
    const Case cases[] = {
        {1, 752, 1, 0, {3, 4, 5, 6, 7}, 0},
        {1, 752, 1, kPageObjectTide, {3, 4, 5, 6, 7}, 4},
        {1, 752, 1, kPageObjectDredgeModel, {3, 4, 5, 6, 7}, 0},
        {1, 96, 1, 0, {5, 6, 7}, 0},
        {1, 256, 1, 0, {8}, 0},
        {1, 752, 2, 0, {5, 6, 7}, 0},                             // no filter definition for the pair
        {3, 16, 1, 0, {6, 7, 18}, 0},                             // a dredging tool without one
        {3, 16 | 2048, 1, kPageObjectDredgeModel, {6, 7, 18}, 2}, // one dredge model tab
        {3, 2048, 99, 0, {18}, 0},
        {3, 16, 99, 0, {}, 0},
        {2, 752, 99, 0, {}, 0},
    };
    for (const Case& k : cases)
    {
        // Each case needs a new fixture because PlanObjectPages can write to the filter
        // definitions, and a reset made by one case would otherwise carry over to the next.
        PlanFixture t;
        const PagePlan plan =
            PlanObjectPages(t.Context(k.filter), t.objects.FindById(k.object), k.computation, k.remembered);
        EXPECT_EQ(Kinds(plan), k.kinds) << "object " << k.object << " filter " << k.filter;
        EXPECT_EQ(plan.active, k.active) << "object " << k.object << " filter " << k.filter;
        for (const PageRequest& r : plan.pages)
            EXPECT_EQ(r.computationId, k.computation == 99 ? -1 : k.computation);
    }
}

// A dredging system gets one dredge-model page per head node its header
// record names and that exists; two go into a sheet.
TEST(PagePlan, DredgingSystemsByTheirHeadNodes)
{
    // Node number 9 matches no node, so only the first head gets a page; number 4 matches node
    // 40006 and gives the second page.
    for (auto [second, pages] : std::vector<std::pair<int, size_t>>{{9, 1}, {4, 2}})
    {
        PlanFixture t;
        sSysDef* dredging = t.System(40, "Dredge", 29);
        // Links the system to its header record: this key has to equal record.number below.
        dredging->headerKey1 = 5;
        t.Obs(1000040, "Ladder", 76, 40, 40005, 0);
        // The header record names its head nodes by this number, not by id: 3 leads to node 40005
        // and 4 to node 40006.
        t.Node(40005, "Head 1", 4, 3)->number = 3;
        t.Node(40006, "Head 2", 4, 3)->number = 4;
        CHdrList header;
        sHdrDredgingSystemRecord record{};
        record.number = 5;
        record.firstNode = 3;
        record.secondNode = second;
        header.AddRecord(HdrId::Dredging_iH9500, sizeof record, &record, 0);
        PlanContext c = t.Context(752);
        c.lists.header = &header;
        const PagePlan plan = PlanSystemPage(c, dredging, 1);
        // Stops the test on a wrong count, because the checks below index pages[0].
        ASSERT_EQ(plan.pages.size(), pages) << second;
        EXPECT_EQ(plan.sheet, pages == 2);
        EXPECT_EQ(plan.pages[0].kind, kPageObjectDredgeModel);
        EXPECT_EQ(plan.pages[0].node, t.nodes.FindById(40005));
        EXPECT_EQ(plan.pages[0].object, t.objects.FindById(3));
        // Without its header record the system has no page.
        c.lists.header = nullptr;
        EXPECT_TRUE(PlanSystemPage(c, dredging, 1).pages.empty());
    }
}

TEST(PagePlan, UnpositionedObjectsLoseTheirFilterModel)
{
    PlanFixture t;
    // Points at the stored record itself. Planning changes that record in place, so the checks
    // after the call read the result through this pointer.
    sFiltDef* def = t.filters.Find(1, 4);
    const PagePlan plan = PlanObjectPages(t.Context(16), t.objects.FindById(4), 1, 0);
    EXPECT_EQ(Kinds(plan), (std::vector<int>{6, 7}));
    EXPECT_EQ(def->dynamicModel, 0);
    // Only the lowest bit is cleared: 0x101 becomes 0x100, and the other flag stays.
    EXPECT_EQ(def->predictionFlags, 0x100u);
    EXPECT_EQ(def->thirdObs, 0);
    // The vessel keeps its model.
    PlanObjectPages(t.Context(16), t.objects.FindById(1), 1, 0);
    EXPECT_EQ(t.filters.Find(1, 1)->dynamicModel, 3);
}

TEST(PagePlan, NodesObservationsAndEmptyComputationLists)
{
    PlanFixture t;
    const PlanContext c = t.Context(752);
    const PagePlan dcs = PlanNodePage(c, t.nodes.FindById(10001), 1);
    ASSERT_EQ(Kinds(dcs), std::vector<int>{kPageNodeDcs});
    // The node was asked for, but the page also names the range system, whose observation 1000010
    // starts at node 10001.
    EXPECT_EQ(dcs.pages[0].system, t.systems.FindById(6));
    EXPECT_TRUE(PlanNodePage(c, t.nodes.FindById(10001), 99).pages.empty());
    // The priority page needs no particular computation: under view 256 even -1 gives it.
    EXPECT_EQ(Kinds(PlanNodePage(t.Context(256), t.nodes.FindById(40001), -1)), std::vector<int>{kPageObjectPriority});

    EXPECT_EQ(Kinds(PlanObservationPage(c, t.observations.FindById(1000007), 1)), std::vector<int>{kPageSystemUsbl});
    EXPECT_TRUE(PlanObservationPage(c, t.observations.FindById(1000007), 99).pages.empty());
    EXPECT_TRUE(PlanObservationPage(c, t.observations.FindById(1000001), 1).pages.empty());
    EXPECT_EQ(Kinds(PlanComputationPage(c, 2)), std::vector<int>{kPageComputation});
    EXPECT_TRUE(PlanComputationPage(c, 99).pages.empty());

    // Without computations no item gets a page, whatever the view.
    CAdjDefList none;
    for (int filter : {752, 16, 96, 128, 256, 2048})
    {
        PlanContext empty = t.Context(filter);
        empty.lists.computations = &none;
        ComputationTree tree;
        // The tree is bound to the same empty computation list as the context, so the items walked
        // below and the plans made for them agree.
        tree.Bind(empty.lists);
        tree.Fill(filter);
        for (const TreeItem& item : tree.Items())
            EXPECT_TRUE(PlanItemPages(empty, item, 0).pages.empty()) << static_cast<const char*>(item.text);
    }
    TreeItem recordless;
    recordless.kind = kKindSystem;
    EXPECT_TRUE(PlanItemPages(c, recordless, 0).pages.empty());
}

TEST(PagePlan, PressureObservationsByObjectType)
{
    PlanFixture t;
    t.Obs(1000030, "Pressure", 91, 22, 40002, 0);
    EXPECT_TRUE(HasVesselPressureObservations(t.objects.FindById(1), &t.observations, &t.nodes));
    EXPECT_FALSE(HasToolPressureObservations(t.objects.FindById(1), &t.observations, &t.nodes));
    // Node 40002 belongs to the vessel, so its pressure observation must not count for the ROV.
    EXPECT_FALSE(HasToolPressureObservations(t.objects.FindById(2), &t.observations, &t.nodes));
    t.Obs(1000031, "Pressure ROV", 91, 22, 40003, 0);
    EXPECT_TRUE(HasToolPressureObservations(t.objects.FindById(2), &t.observations, &t.nodes));
    EXPECT_FALSE(HasVesselPressureObservations(t.objects.FindById(2), &t.observations, &t.nodes));
}

TEST(PagePlan, RememberedPageKindPerItemKind)
{
    char tmpl[] = "/tmp/rux-pageplan-XXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    // Has to come before the key is opened, so that the values go to a file in the temporary
    // folder and not to the user's own settings.
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, dir + "/user.db");
    {
        // The inner scope destroys the key before the folder holding its file is removed.
        CRUXRegistry key("Dia2", 2, 1);
        EXPECT_EQ(ReadRememberedPageKind(key, kKindObject), kPageNone);
        SaveActivePageKind(key, kKindObject, kPageObjectTide);
        SaveActivePageKind(key, kKindSystem, kPageSystemGps);
        EXPECT_EQ(ReadRememberedPageKind(key, kKindObject), kPageObjectTide);
        EXPECT_EQ(ReadRememberedPageKind(key, kKindSystem), kPageSystemGps);
        EXPECT_EQ(ReadRememberedPageKind(key, kKindNode), kPageNone);
        // A value of another size or another version is not used.
        const BYTE wide[8] = {7};
        // This is the object kind's value. Its first byte is 7, the kind of the tide page saved
        // above, so a reader that skipped the size check could still return the old answer.
        key.SetValue("Adj Prop, ItemType:2", REG_BINARY, wide, sizeof wide);
        EXPECT_EQ(ReadRememberedPageKind(key, kKindObject), kPageNone);
        const DWORD two = 2;
        key.SetValue("Adj Prop, Version", REG_DWORD, reinterpret_cast<const BYTE*>(&two), sizeof two);
        // The system value was not touched and still holds kPageSystemGps; the changed version
        // alone makes it unusable.
        EXPECT_EQ(ReadRememberedPageKind(key, kKindSystem), kPageNone);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
} // namespace Rux::ComputationSetup
