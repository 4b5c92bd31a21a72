// The tide page's logic without widgets: the priority slots, the strategy
// rows and their limits, the maximum age shared by the gauge strategies and
// the computations, sources written back by reuse, and the tide-file check
// at its byte and line limits.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Core/setup/computation/TideFileCheck.h"
#include "Core/setup/computation/TideViewModels.h"
#include "Core/setup/computation/tests/tree_fixture.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/util/Paths.h"

namespace Rux::ComputationSetup
{
namespace
{
using namespace Rux::Tides;
using Testing::TreeFixture;

// Two tide gauges observed by the vessel's computation (type 59), one fixed
// node, and a container with a gauge strategy reading the first gauge.
struct TideFixture : TreeFixture
{
    // Ids are given out from 1 for sources and strategies separately. The constructor's two gauges
    // are therefore sources 1 and 2, and the tests use those numbers directly.
    CTideSettingsContainer tides;
    sObjDef* vessel = nullptr;

    TideFixture()
    {
        vessel = objects.FindById(1);
        System(8, "Tide Gauges", 22);
        Obs(1000011, "Gauge North", 59, 8, 40001, 0);
        Obs(1000012, "Gauge South", 59, 8, 40001, 0);
        Node(20001, "Harbour", 2, 0);
        // The base class made entries only for the observations it knew when it created the
        // computations. The gauges come later and need theirs added here, or the FindEntry calls
        // in the age tests would find none.
        for (int i = 0; i < computations.GetCount(); ++i)
            for (int id : {1000011, 1000012})
                computations.GetAt(i)->AddEntry(observations.FindById(id), nullptr);
        AddObservationSource(1000011);
        AddObservationSource(1000012);
        // The shared tide age is read from the computation without trigger.
        computations.GetAt(1)->Record().triggerSystem = 0;
    }
    // Returns the id the container gave the source, which is what strategies refer to, not the
    // observation id.
    uint32_t AddObservationSource(uint32_t obs)
    {
        auto s = std::make_unique<CTideSourceObservation>();
        s->set_observation_id(obs);
        return tides.get_sources().add(std::move(s));
    }
    uint32_t AddStrategy(int type, const char* name, std::vector<uint32_t> sources = {})
    {
        auto s = CreateTideStrategy(type);
        s->set_name(name);
        // Types that hold no sources fail this cast, and the list given for them is ignored. The
        // ids are not checked here, which lets a test refer to a source that does not exist.
        if (auto* w = dynamic_cast<CTideStrategyWithSources*>(s.get()))
            for (uint32_t id : sources)
                w->add_source_id(id);
        return tides.get_strategies().add(std::move(s));
    }
    // Each call makes a new view model on the same container. A value set through one and read
    // through another has therefore really been stored, not just held by the first.
    CTideStrategyViewModel Strategy(uint32_t id)
    {
        CTideStrategyViewModel vm;
        vm.SetContainer(&tides);
        vm.SetLists(&observations, &computations);
        vm.SetStrategy(int(id));
        return vm;
    }
    // The candidate lists are built during this call, so a test changes sources or nodes first and
    // asks for the view model afterwards.
    CTideSourcesViewModel Sources()
    {
        CTideSourcesViewModel vm;
        vm.SetLists(nullptr, &systems, &observations, &nodes);
        vm.SetContainer(&tides);
        vm.BuildSourceLists();
        return vm;
    }
};

TEST(TidePriorityViewModel, LoadsNonZeroSlotsAndStoresThemPacked)
{
    TideFixture f;
    // Zero marks an empty slot. Loading skips the gap and gives {5, 7}, so indexes in the view
    // model are not slot numbers.
    const int slots[10] = {5, 0, 7, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(f.vessel->tidePriority, slots, sizeof slots);
    CTidePriorityViewModel vm;
    vm.Load(f.vessel, &f.tides);
    EXPECT_EQ(vm.Ids(), (std::vector<int>{5, 7}));
    // The container has no strategies at all. An id that leads nowhere still keeps its place, with
    // a substitute name and type 0.
    EXPECT_EQ(vm.GetName(0), "Unknown Strategy");
    EXPECT_EQ(vm.GetType(1), 0);
    vm.Swap(0, 1);
    ASSERT_TRUE(vm.Store());
    // All ten slots are rewritten: after the swap 7 and 5 stand first, and the old 7 in the third
    // slot is gone.
    const int stored[10] = {7, 5, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(f.vessel->tidePriority, stored, sizeof stored), 0);
    CTidePriorityViewModel none;
    // Without a Load there is no object to write to, and Store reports that.
    EXPECT_FALSE(none.Store());
}

TEST(TideStrategyViewModel, RowsPerTypeAndTheFilterLengthClamp)
{
    TideFixture f;
    struct Case
    {
        int type;
        std::vector<int> rows;
    } cases[] = {
        {kTideStrategyGauge, {kTideRowName, kTideRowMethod, kTideRowMaxAge}},
        {kTideStrategyClosest, {kTideRowName, kTideRowMethod, kTideRowGaugeSelection, kTideRowMaxAge}},
        {kTideStrategyFile, {kTideRowName, kTideRowMethod, kTideRowMaxAge}},
        {kTideStrategyComputed,
         {kTideRowName, kTideRowMethod, kTideRowComputedMaxAge, kTideRowFilterType, kTideRowFilterLength,
          kTideRowTideObject}},
        {kTideStrategyDisabled, {kTideRowName, kTideRowMethod}},
        {kTideStrategyMWLM, {kTideRowName, kTideRowMethod}},
    };
    for (const Case& c : cases)
    {
        // The strategies pile up in one fixture. The gauge strategy is added first and so has id
        // 1, which the end of this test uses to get it back.
        CTideStrategyViewModel vm = f.Strategy(f.AddStrategy(c.type, "s"));
        vm.BuildRows();
        std::vector<int> rows;
        for (int i = 0; i < vm.GetRowCount(); ++i)
            rows.push_back(vm.GetRowKind(i));
        EXPECT_EQ(rows, c.rows) << "type " << c.type;
        // The addable codes are written as plain numbers, so the check also holds the values of
        // the type constants in place.
        EXPECT_EQ(vm.IsAddableType(), c.type == 1 || c.type == 2 || c.type == -2) << "type " << c.type;
    }

    CTideStrategyViewModel computed = f.Strategy(f.AddStrategy(kTideStrategyComputed, "c"));
    // The length is kept between 1 and 600: 0.5 is raised to 1, 900 is lowered to 600, and 12.5
    // passes unchanged.
    for (auto [typed, stored] : {std::pair{0.5, 1.0}, {900.0, 600.0}, {12.5, 12.5}})
    {
        computed.SetFilterLength(typed);
        EXPECT_EQ(computed.GetFilterLength(), stored) << typed;
    }
    // Accessors of another type change nothing and read the neutral value.
    CTideStrategyViewModel gauge = f.Strategy(1);
    gauge.SetFilterLength(50);
    gauge.SetGaugeSelection(2);
    EXPECT_EQ(gauge.GetFilterLength(), 0.0);
    EXPECT_EQ(gauge.GetGaugeSelection(), 0);
    EXPECT_EQ(gauge.GetTideObject(), -1);
}

TEST(TideStrategyViewModel, GaugeStrategiesShareOneMaximumAgeWithTheComputations)
{
    TideFixture f;
    // This strategy reads only source 1, yet the age set through it must also reach the entry of
    // the second gauge, 1000012, and the other gauge strategy.
    const uint32_t gauge = f.AddStrategy(kTideStrategyGauge, "Gauge", {1});
    const uint32_t closest = f.AddStrategy(kTideStrategyClosest, "Closest", {1, 2});
    const uint32_t file = f.AddStrategy(kTideStrategyFile, "File");
    CTideStrategyViewModel vm = f.Strategy(gauge);
    vm.SetMaximumAge(true, 30.0);

    // Points into the container, so the later checks see each change without looking the strategy
    // up again. The cast holds because this strategy was created with sources.
    auto* c = static_cast<CTideStrategyWithSources*>(f.tides.find_strategy_by_id(closest));
    EXPECT_TRUE(c->get_max_age_enabled());
    EXPECT_EQ(c->get_max_age(), 30.0f);
    for (int i = 0; i < f.computations.GetCount(); ++i)
        EXPECT_EQ(f.computations.GetAt(i)->FindEntry(1000012)->maxAge, 30.0f);
    EXPECT_EQ(f.Strategy(closest).GetMaximumAge(), 30.0);
    // A file strategy keeps its own age.
    auto* fs = static_cast<CTideStrategyWithSources*>(f.tides.find_strategy_by_id(file));
    // The file strategy still has the values it was created with: switched off, with an age of
    // 300.
    EXPECT_FALSE(fs->get_max_age_enabled());
    EXPECT_EQ(fs->get_max_age(), 300.0f);

    // Off: the computations' tide ages become 0 and the flag goes with it.
    vm.SetMaximumAge(false, 30.0);
    // In the computations an age of 0 stands for "off"; the 30 passed along with false is not
    // stored there.
    EXPECT_EQ(f.computations.GetAt(0)->FindEntry(1000011)->maxAge, 0.0f);
    EXPECT_FALSE(c->get_max_age_enabled());
    EXPECT_EQ(vm.GetMaximumAge(), 0.0);

    // Opening the page with no shared age leaves it off: the strategies keep
    // their last value for when it is switched on again.
    c->set_max_age(45.0f);
    // Puts the strategy out of step with the computations, whose tide ages are still 0 from the
    // switch-off. Opening the page has to settle this in favour of the computations.
    c->set_max_age_enabled(true);
    // The slots hold strategy ids. The file strategy, whose age is its own, stands ahead of the
    // closest-gauge one.
    f.vessel->tidePriority[0] = int32_t(file);
    f.vessel->tidePriority[1] = int32_t(closest);
    vm.InitMaximumAge(f.vessel);
    EXPECT_EQ(f.computations.GetAt(1)->FindEntry(1000011)->maxAge, 0.0f);
    EXPECT_FALSE(c->get_max_age_enabled());
    EXPECT_EQ(c->get_max_age(), 45.0f);
    // With a shared age the strategies take it, switched on.
    f.computations.GetAt(1)->FindEntry(1000011)->maxAge = 20.0f;
    // The two gauges disagree, 20 against 25. After opening, 25 is the shared age: the strategy
    // takes it, and so does the first gauge's entry in the other computation.
    f.computations.GetAt(1)->FindEntry(1000012)->maxAge = 25.0f;
    vm.InitMaximumAge(f.vessel);
    EXPECT_TRUE(c->get_max_age_enabled());
    EXPECT_EQ(c->get_max_age(), 25.0f);
    EXPECT_EQ(f.computations.GetAt(0)->FindEntry(1000011)->maxAge, 25.0f);
}

TEST(TideStrategyViewModel, WithoutTideOffsetObservationsEveryOffsetIsReset)
{
    TideFixture f;
    const uint32_t gauge = f.AddStrategy(kTideStrategyGauge, "Gauge", {1});
    const uint32_t computed = f.AddStrategy(kTideStrategyComputed, "Computed");
    // Observation 1000003 exists but is the motion sensor's pitch, not a tide offset, so it never
    // enters the offset list.
    static_cast<CTideStrategyWithSources*>(f.tides.find_strategy_by_id(gauge))->set_offset_observation_id(1000003);
    static_cast<CTideStrategyComputed*>(f.tides.find_strategy_by_id(computed))->set_offset_observation_id(1000003);
    CTideStrategyViewModel vm = f.Strategy(gauge);
    vm.BuildTideOffsetList();
    EXPECT_EQ(vm.GetTideOffset(), -1);
    // The reset reaches strategies other than the one being edited: this view model is on the
    // computed strategy, while the list was built through the gauge one.
    EXPECT_EQ(f.Strategy(computed).GetTideOffset(), -1);

    // A generic observation labelled TIDE_OFF is offered and keeps offsets.
    sObsDef* offset = f.Obs(1000013, "Offset", 61, 8, 40001, 0);
    // The tag follows two other characters, which shows that it is looked for inside the label and
    // not only at its start.
    std::memcpy(offset->label1, "x_TIDE_OFF", 10);
    vm.SetTideOffset(1000013);
    vm.BuildTideOffsetList();
    ASSERT_EQ(vm.TideOffsets().size(), 1u);
    EXPECT_EQ(vm.GetTideOffset(), 1000013);
    vm.BuildRows();
    // Index 2 comes right after name and method. In the row table above, where no offset
    // observation exists, a gauge strategy has its maximum age at this place.
    EXPECT_EQ(vm.GetRowKind(2), kTideRowAdditionalOffset);
}

TEST(TideSourcesViewModel, StoreRowsReusesTheSourceOfEachObservation)
{
    TideFixture f;
    // Both strategies draw on one pool of sources. This one refers to source 1 from the start,
    // while the second has none until StoreRows selects it.
    const uint32_t first = f.AddStrategy(kTideStrategyGauge, "First", {1});
    const uint32_t second = f.AddStrategy(kTideStrategyGauge, "Second");
    CTideStrategyViewModel vm = f.Strategy(second);
    CTideSourcesViewModel sources = f.Sources();
    sources.LoadRows(vm);
    // There is one row per observation source, whether or not the strategy uses it; the row's id
    // is the observation id.
    ASSERT_EQ(sources.GetRowCount(), 2);
    EXPECT_EQ(sources.Row(0).id, 1000011);
    EXPECT_EQ(sources.GetSystemName(0), "Tide Gauges");
    sources.Row(0).selected = true;
    sources.Row(0).clippingEnabled = true;
    sources.Row(0).clippingMin = -2.0;
    sources.Row(0).filterEnabled = true;
    sources.Row(0).filterType = 1;
    sources.Row(0).gateWidth = 0.5;
    sources.StoreRows(vm);

    // The selected row led back to the existing source 1. Adding a new source would have given
    // another id here and a count of 3 below.
    EXPECT_EQ(vm.GetSourceIds(), (std::vector<int>{1}));
    EXPECT_EQ(f.tides.get_sources().size(), 2u);
    // The first strategy reads the same source and sees the change.
    auto* shared = static_cast<CTideSourceObservation*>(f.tides.find_source_by_id(1));
    EXPECT_TRUE(shared->get_clipping().get_enabled());
    EXPECT_EQ(shared->get_clipping().get_minimum(), -2.0);
    EXPECT_EQ(shared->get_filtering().get_gate_width(), 0.5);
    // The row and the source number the filter types differently: type 1 in the row is stored as
    // 2.
    EXPECT_EQ(shared->get_filtering().get_filter_type(), 2);
    CTideSourcesViewModel again = f.Sources();
    again.LoadRows(f.Strategy(first));
    EXPECT_TRUE(again.Row(0).selected && again.Row(0).clippingEnabled);
    EXPECT_FALSE(again.Row(1).selected);

    // A file strategy creates one file source per node and reuses it.
    const uint32_t file = f.AddStrategy(kTideStrategyFile, "File");
    CTideStrategyViewModel fvm = f.Strategy(file);
    CTideSourcesViewModel files = f.Sources();
    files.LoadRows(fvm);
    // Only node 20001, of type 2, is offered; the shore station and the nodes on the objects are
    // not.
    ASSERT_EQ(files.GetRowCount(), 1);
    files.Row(0).selected = true;
    files.Row(0).filePath = "/tides/harbour.tid";
    files.StoreRows(fvm);
    files.Row(0).filePath = "/tides/harbour2.tid";
    files.StoreRows(fvm);
    // Two observation sources plus one file source. The second store changed the path of the
    // source found by its node and did not add a fourth.
    EXPECT_EQ(f.tides.get_sources().size(), 3u);
    EXPECT_EQ(f.tides.find_file_source_by_node(20001)->get_file_path(), "/tides/harbour2.tid");
}

TEST(TideSourcesViewModel, SelectionLimitsAndWhatCanBeAdded)
{
    struct Case
    {
        int observations; // observation candidates
        int type;
        // Smallest and largest number of sources to select. A gauge strategy takes at most 2 even
        // with 3 candidates, the closest-gauge type takes up to all of them, and without
        // candidates both limits are 0.
        std::pair<int, int> limits;
    } cases[] = {
        {3, kTideStrategyGauge, {1, 2}},   {1, kTideStrategyGauge, {1, 1}},    {3, kTideStrategyClosest, {1, 3}},
        {0, kTideStrategyClosest, {0, 0}}, {3, kTideStrategyComputed, {0, 0}}, {0, kTideStrategyGauge, {0, 0}},
    };
    for (const Case& c : cases)
    {
        TideFixture f;
        // Removes the two gauges the constructor added, so that the number of candidates is
        // exactly the one in the case.
        f.tides.get_sources().clear();
        const uint32_t ids[] = {1000011, 1000012, 1000003};
        for (int i = 0; i < c.observations; ++i)
            f.AddObservationSource(ids[i]);
        EXPECT_EQ(f.Sources().GetSelectionLimits(c.type), c.limits) << c.observations << " " << c.type;
    }
    TideFixture f;
    EXPECT_EQ(f.Sources().GetSelectionLimits(kTideStrategyFile), (std::pair{1, 1}));

    CString text;
    f.tides.get_sources().clear();
    f.AddObservationSource(1000011);
    CTideSourcesViewModel one = f.Sources();
    EXPECT_TRUE(one.CanAddStrategyType(&f.computations, kTideStrategyGauge, text));
    // One source is enough for a gauge strategy but not for adding a closest-gauge one, which has
    // nothing to choose between.
    EXPECT_FALSE(one.CanAddStrategyType(&f.computations, kTideStrategyClosest, text));
    EXPECT_EQ(text, "Not enough observations defined.");
    EXPECT_FALSE(one.CanAddStrategyType(&f.computations, kTideStrategyComputed, text));
    EXPECT_EQ(text, "No accurate height adjustment found.");
    f.nodes.RemoveAll();
    CTideSourcesViewModel noNodes = f.Sources();
    EXPECT_FALSE(noNodes.CanAddStrategyType(&f.computations, kTideStrategyFile, text));
    EXPECT_EQ(text, "No nodes found.");
}

TEST(TidePriorityViewModel, ValidityByStrategyType)
{
    TideFixture f;
    const uint32_t closest = f.AddStrategy(kTideStrategyClosest, "Closest", {1});
    // Asking for two gauges with only one source makes the strategy unusable; the end of the test
    // lowers the count to 1 and the same strategy becomes usable.
    static_cast<CTideStrategyClosest*>(f.tides.find_strategy_by_id(closest))->set_gauge_count(2);
    const uint32_t gauge = f.AddStrategy(kTideStrategyGauge, "Gauge", {1, 2});
    // Source 1 is named twice. The repeat still counts, so the strategy has three sources and
    // exceeds the two a gauge strategy may have.
    const uint32_t three = f.AddStrategy(kTideStrategyGauge, "Three", {1, 2, 1});
    // Differs from the strategy "Off" below only in its empty name, which is enough to make it
    // unusable.
    const uint32_t unnamed = f.AddStrategy(kTideStrategyDisabled, "");
    const uint32_t empty = f.AddStrategy(kTideStrategyFile, "No file");
    const uint32_t wrongKind = f.AddStrategy(kTideStrategyGauge, "Wrong", {99});
    const uint32_t disabled = f.AddStrategy(kTideStrategyDisabled, "Off");
    // The last pair, 999, is no strategy's id, so the check must also answer false when the lookup
    // finds nothing.
    const std::pair<uint32_t, bool> cases[] = {{closest, false}, {gauge, true},      {three, false},   {unnamed, false},
                                               {empty, false},   {wrongKind, false}, {disabled, true}, {999, false}};
    for (auto [id, valid] : cases)
        EXPECT_EQ(IsTideStrategyUsable(f.tides, f.tides.find_strategy_by_id(id), false), valid) << id;
    static_cast<CTideStrategyClosest*>(f.tides.find_strategy_by_id(closest))->set_gauge_count(1);
    EXPECT_TRUE(IsTideStrategyUsable(f.tides, f.tides.find_strategy_by_id(closest), false));
}

// --- the tide-file check ---------------------------------------------------

struct TempFolder
{
    std::filesystem::path path;
    TempFolder()
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
        char name[] = "/tmp/tide_check_XXXXXX";
        path = ::mkdtemp(name);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    // `lines` lines (the last ended too) padded to exactly `bytes`.
    std::string Write(const char* name, std::size_t bytes, int lines)
    {
        std::string text(bytes, 'x');
        // Line ends are set backwards from the last byte at a fixed stride. For 10240 bytes and
        // 4500 lines the stride is 2, giving offsets 10239, 10237 and so on down to 1241. With
        // more lines than bytes the stride would be 0 and the count wrong.
        for (int i = 0; i < lines; ++i)
            text[bytes - 1 - std::size_t(i) * (bytes / std::size_t(lines))] = '\n';
        const std::string file = (path / name).string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its name is returned.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
};

TEST(TideFileCheck, ReadsLargeFilesOnlyAndCountsTheirLines)
{
    TempFolder t;
    // The cache outlives a single test, so answers from earlier ones are dropped first.
    ClearTideFileCheckCache();
    struct Case
    {
        std::size_t bytes;
        int lines;
        int severity;
    } cases[] = {
        {10239, 5000, 0}, // small files are not read
        {10240, 4500, 0}, {10240, 4501, 2}, {10241, 4501, 2}, {10241, 4500, 0},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // A new name for each case keeps the cache from answering with the result of the previous
        // file.
        const std::string file = t.Write(("t" + std::to_string(n++) + ".tid").c_str(), c.bytes, c.lines);
        const sTideFileCheck r = CheckTideFile(file);
        EXPECT_EQ(r.severity, c.severity) << c.bytes << " bytes, " << c.lines << " lines";
        if (c.severity == 2)
        {
            EXPECT_EQ(r.text, CString("Tide file '") + GetFileNameFromPath(CString(file.c_str())) +
                                  "' contains too many entries. This will slow down computations...");
        }
    }
    // A last line without line end counts: 4500 ends plus the tail.
    std::string text(20000, 'y');
    for (int i = 0; i < 4500; ++i)
        text[std::size_t(i) * 4] = '\n';
    const std::string tail = (t.path / "tail.tid").string();
    std::ofstream(tail, std::ios::binary) << text;
    EXPECT_EQ(CheckTideFileUncached(tail).severity, 2);

    const sTideFileCheck missing = CheckTideFile((t.path / "gone.tid").string());
    EXPECT_EQ(missing.severity, 3);
    EXPECT_EQ(missing.text, "Missing tide file: gone.tid");
}

TEST(TideFileCheck, TheCacheFollowsTheFilesSizeAndTime)
{
    TempFolder t;
    ClearTideFileCheckCache();
    const std::string file = t.Write("a.tid", 10240, 100);
    EXPECT_EQ(CheckTideFile(file).severity, 0);
    // Doubling the size makes the change visible even if both writes get the same file time.
    t.Write("a.tid", 10240 * 2, 9000);
    EXPECT_EQ(CheckTideFile(file).severity, 2);
    ::chmod(file.c_str(), 0);
    // Answered from the cache while size and time are the same (root could
    // open it anyway, so only the uncached form is checked below).
    EXPECT_EQ(CheckTideFile(file).severity, 2);
    // File modes do not stop root from reading, so the unreadable case can only be tested as
    // another user.
    if (::geteuid() != 0)
    {
        EXPECT_EQ(CheckTideFileUncached(file).severity, 3);
    }
}

} // namespace
} // namespace Rux::ComputationSetup
