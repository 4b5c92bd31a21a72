/*
 * Runs the tide settings validator on small hand-made settings and checks both the repaired result
 * and the list of codes that Run returns for the repairs made. FakeDefinitions stands in for the
 * survey database and TempFolder supplies real files for path lookups. A test fills a
 * CTideSettingsContainer through the Add helpers, calls Validate, then inspects the container and
 * the priority lists, which are changed in place. Repairs build on each other: a removed source
 * can invalidate a strategy, and a removed strategy can leave a source unused, so the order of the
 * codes matters as well.
 */
#include "libraries/ipc/TideSettingsValidation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

using namespace Rux::Tides;

namespace
{
using Places = std::array<int32_t, kTidePriorityPlaces>;

// The survey database as small tables.
class FakeDefinitions : public ITideValidationDefinitions
{
public:
    // Ids are not checked for duplicates; FindObservation returns the first match.
    void AddObservation(int32_t id, int32_t type, int32_t number, std::string label = "")
    {
        m_observations.push_back({id, type, number, std::move(label)});
    }
    // Type 59 with number 0 is what the validator accepts as a tide observation. The tests below
    // show that a negative number or another type is refused.
    void AddTideObservation(int32_t id) { AddObservation(id, 59, 0, "Tide"); }

    // Leaves out untouched when nothing matches, so callers must look at the return value first.
    bool FindObservation(int32_t id, sObservation& out) const override
    {
        for (const auto& obs : m_observations)
            if (obs.id == id)
            {
                out = obs;
                return true;
            }
        return false;
    }
    std::vector<sObservation> Observations() const override { return m_observations; }
    bool NodeExists(int32_t id) const override { return m_nodes.count(id) > 0; }
    bool ObjectExists(int32_t id) const override { return m_objectIds.count(id) > 0; }
    size_t ObjectCount() const override { return m_priorities.size(); }
    // Hands out a pointer into m_priorities, so what the validator writes is what the tests read
    // afterwards. The index must be below ObjectCount, and the pointer is good only until the
    // vector is resized.
    int32_t* ObjectTidePriorities(size_t index) override { return m_priorities[index].data(); }
    // Recognisable text that turns up as the name of strategies the validator creates, for example
    // "type 2" for a closest strategy.
    std::string StrategyTypeName(int32_t type) const override { return "type " + std::to_string(type); }

    std::vector<sObservation> m_observations;
    std::set<int32_t> m_nodes;
    std::set<int32_t> m_objectIds;
    std::vector<Places> m_priorities;
};

// A unique directory that lives as long as the object and is deleted with everything in it, so
// tests neither see each other's files nor leave any behind.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp overwrites the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal. If it fails, m_path stays empty.
        char tmpl[] = "/tmp/rux-tidecheck-XXXXXX";
        if (mkdtemp(tmpl))
            m_path = tmpl;
    }
    ~TempFolder()
    {
        // The error_code overload reports failures without throwing a filesystem error out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // The argument must be a relative path, because joining an absolute one would discard the
    // temporary folder. Missing parent folders are created first, since opening an ofstream does
    // not create them.
    std::string Touch(const std::string& relative) const
    {
        const std::filesystem::path path = m_path / relative;
        std::filesystem::create_directories(path.parent_path());
        // The unnamed stream is destroyed at the end of this statement, so the file is written and
        // closed before its path is returned.
        std::ofstream(path) << "tide\n";
        return path.string();
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Ids come in container order, so comparing the whole vector also checks where new strategies were
// placed.
std::vector<uint32_t> StrategyIds(const CTideSettingsContainer& settings)
{
    std::vector<uint32_t> ids;
    for (const auto& strategy : settings.get_strategies())
        ids.push_back(strategy->get_id());
    return ids;
}

std::vector<int32_t> StrategyTypes(const CTideSettingsContainer& settings)
{
    std::vector<int32_t> types;
    for (const auto& strategy : settings.get_strategies())
        types.push_back(strategy->get_type());
    return types;
}

// The container assigns the id and returns it. In an empty container numbering starts at 1, which
// several tests rely on when they use literal source ids.
uint32_t AddObservationSource(CTideSettingsContainer& settings, uint32_t observationId)
{
    auto source = std::make_unique<CTideSourceObservation>();
    source->set_observation_id(observationId);
    return settings.get_sources().add(std::move(source));
}

uint32_t AddFileSource(CTideSettingsContainer& settings, uint32_t nodeId, const std::string& path)
{
    auto source = std::make_unique<CTideSourceFile>();
    source->set_node_id(nodeId);
    source->set_file_path(path);
    return settings.get_sources().add(std::move(source));
}

// Unlike the source helpers, this sets the id chosen by the test. The container owns the strategy,
// and the returned pointer dangles once the validator removes it, so tests use it after a run only
// where the strategy is expected to survive.
template <typename T> T* AddStrategy(CTideSettingsContainer& settings, uint32_t id)
{
    auto strategy = std::make_unique<T>();
    strategy->set_id(id);
    // The raw pointer must be taken before the move, which leaves the unique_ptr empty.
    T* raw = strategy.get();
    settings.get_strategies().add(std::move(strategy));
    return raw;
}

// Builds a new validator for each call, so a second call starts from nothing but the settings and
// definitions as the first one left them.
std::vector<int> Validate(CTideSettingsContainer& settings, FakeDefinitions& defs, bool accurateHeight,
                          const std::vector<std::string>& folders = {})
{
    return CTideSettingsValidator(settings, defs, folders, accurateHeight).Run();
}
} // namespace

// Starting from nothing, the run adds a source for the tide observation but none for the position,
// then the default strategies, then the defaults in each object's list. With accurate height there
// is also a computed strategy, and the list 1, 2, 4, 3 shows that the default priority does not
// simply follow ascending ids. Places not named in the table are 0, meaning empty.
TEST(TideCheck, FreshDatabaseGetsSourceDefaultsAndPriorities)
{
    struct Case
    {
        bool accurateHeight;
        std::vector<int32_t> types;
        Places priorities;
    };
    const Case cases[] = {
        {true, {-1, -9, -3, 2}, {1, 2, 4, 3}},
        {false, {-1, -9, 2}, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.accurateHeight);
        FakeDefinitions defs;
        defs.AddTideObservation(59000001);
        defs.AddObservation(1000001, 1, 0, "Position");
        defs.m_priorities = {Places{}, Places{}};
        CTideSettingsContainer settings;

        EXPECT_EQ(Validate(settings, defs, c.accurateHeight), (std::vector<int>{2, 4, 6}));

        ASSERT_EQ(settings.get_sources().size(), 1u);
        const auto* source = dynamic_cast<const CTideSourceObservation*>(settings.get_sources()[0]);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->get_id(), 1u);
        EXPECT_EQ(source->get_observation_id(), 59000001u);

        EXPECT_EQ(StrategyTypes(settings), c.types);
        // The static_cast relies on type 2 belonging to the closest class. A null result stays
        // null through the cast and is caught by the next line.
        const auto* closest = static_cast<const CTideStrategyClosest*>(settings.find_first_of_type(2));
        ASSERT_NE(closest, nullptr);
        EXPECT_EQ(closest->get_gauge_count(), 1);
        EXPECT_EQ(closest->get_source_ids(), (std::vector<uint32_t>{1}));
        EXPECT_EQ(closest->get_name(), "type 2");
        for (const Places& places : defs.m_priorities)
            EXPECT_EQ(places, c.priorities);

        // A second run over the repaired settings finds nothing to do.
        EXPECT_TRUE(Validate(settings, defs, c.accurateHeight).empty());
    }
}

// A stored path that exists is kept as it is. Otherwise the bare file name is looked up in the
// search folders in their given order: both.tid exists in tides and logs, and tides is listed
// first. The Windows path works only if the name is cut at backslashes too, which std::filesystem
// does not do on POSIX systems.
TEST(TideCheck, FileSourcesAreFoundInSearchFoldersOrRemoved)
{
    TempFolder temp;
    const std::string direct = temp.Touch("elsewhere/direct.tid");
    const std::string inSecond = temp.Touch("logs/moved.tid");
    temp.Touch("tides/both.tid");
    temp.Touch("logs/both.tid");
    std::filesystem::create_directories(temp.path() / "adir");
    const std::vector<std::string> folders = {(temp.path() / "tides").string(), (temp.path() / "logs").string()};

    struct Case
    {
        const char* what;
        int32_t node;
        std::string path;
        bool kept;
        std::string expectedPath;
    };
    const Case cases[] = {
        {"existing path", 7, direct, true, direct},
        {"directory counts", 7, (temp.path() / "adir").string(), true, (temp.path() / "adir").string()},
        {"second folder", 7, "C:\\old\\place\\moved.tid", true, inSecond},
        {"first folder wins", 7, "/gone/both.tid", true, (temp.path() / "tides" / "both.tid").string()},
        {"nowhere", 7, "/gone/missing.tid", false, ""},
        {"empty path", 7, "", false, ""},
        {"unknown node", 8, direct, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // No object is defined, so no priority list exists and strategy 20 is not dropped merely
        // for being unlisted. Only the state of its source decides whether it stays.
        FakeDefinitions defs;
        defs.m_nodes = {7};
        CTideSettingsContainer settings;
        const uint32_t sourceId = AddFileSource(settings, c.node, c.path);
        auto* file = AddStrategy<CTideStrategyFile>(settings, 20);
        file->add_source_id(sourceId);

        const std::vector<int> codes = Validate(settings, defs, false, folders);
        const auto* source = dynamic_cast<const CTideSourceFile*>(settings.find_source_by_id(sourceId));
        if (c.kept)
        {
            ASSERT_NE(source, nullptr);
            EXPECT_EQ(source->get_file_path(), c.expectedPath);
            EXPECT_NE(settings.find_strategy_by_id(20), nullptr);
            EXPECT_EQ(std::count(codes.begin(), codes.end(), 1), 0);
        }
        else
        {
            EXPECT_EQ(source, nullptr);
            // The file strategy loses its only source and goes with it.
            EXPECT_EQ(settings.find_strategy_by_id(20), nullptr);
            // The size is asserted first because the next two lines index the vector. Code 1 must
            // precede code 3, as the strategy becomes invalid only through the loss of its source.
            ASSERT_GE(codes.size(), 2u);
            EXPECT_EQ(codes[0], 1);
            EXPECT_EQ(codes[1], 3);
        }
    }
}

// One source is valid and three fail for separate reasons: a negative observation number, a type
// other than 59, and an id that is not defined at all.
TEST(TideCheck, ObservationSourcesMustNameTideObservations)
{
    FakeDefinitions defs;
    defs.AddTideObservation(59000001);
    defs.AddObservation(59000002, 59, -1, "Tide computed");
    defs.AddObservation(1000001, 1, 0, "Position");
    CTideSettingsContainer settings;
    const uint32_t good = AddObservationSource(settings, 59000001);
    const uint32_t negativeNumber = AddObservationSource(settings, 59000002);
    const uint32_t wrongType = AddObservationSource(settings, 1000001);
    const uint32_t missing = AddObservationSource(settings, 59000099);

    const std::vector<int> codes = Validate(settings, defs, false);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes[0], 1);
    EXPECT_NE(settings.find_source_by_id(good), nullptr);
    for (uint32_t id : {negativeNumber, wrongType, missing})
        EXPECT_EQ(settings.find_source_by_id(id), nullptr) << id;
    // Nothing new was added for the tide observation that already had a source.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 2), 0);
}

// Each row changes a few properties of one strategy, and the run must either keep it or remove it.
// The settings are rebuilt for every row, so no repair carries over to the next.
TEST(TideCheck, StrategyValidity)
{
    TempFolder temp;
    const std::string tideFile = temp.Touch("gauge.tid");

    enum Kind
    {
        Gauge,
        Closest,
        File,
        Computed
    };
    // Rows are filled by position, and omitted trailing members take the defaults below, which are
    // valid for a computed strategy. To reach a late member a row must repeat the earlier ones, so
    // reordering members would silently change what the rows mean.
    struct Case
    {
        const char* what;
        Kind kind;
        bool kept;
        bool accurateHeight = true;
        std::vector<uint32_t> sources = {}; // 1, 2 observation sources; 3 file source
        int32_t gauges = 1;
        // Both -1 and 0 mean that no offset observation is used. Any other value must name an
        // existing observation whose label contains TIDE_OFF in capitals: HEAVE_TIDE_OFF1 passes,
        // heave_tide_off and HEAVE do not.
        int32_t offsetObservation = -1;
        // A max age of -1 makes the strategy invalid, whereas 0 is kept and repaired, as a later
        // test shows.
        float maxAge = 30.0f;
        float filterLength = 10.0f;
        int32_t filterType = 1;
        // Accepted are -1, -2 for the earth object, and the id of an existing object, which is 4
        // here. The values -3 and 5 are refused.
        int32_t tideObject = -1;
    };
    const Case cases[] = {
        {"gauge", Gauge, true, true, {1, 2}},
        {"gauge without sources", Gauge, false, true, {}},
        {"gauge listing a file source", Gauge, false, true, {1, 3}},
        {"gauge listing an unknown source", Gauge, false, true, {9}},
        {"gauge with max age -1", Gauge, false, true, {1}, 1, -1, -1.0f},
        {"gauge with offset TIDE_OFF digit", Gauge, true, true, {1}, 1, 3000001},
        {"gauge with lower-case offset label", Gauge, false, true, {1}, 1, 3000002},
        {"gauge with offset without the label", Gauge, false, true, {1}, 1, 3000003},
        {"gauge with unknown offset", Gauge, false, true, {1}, 1, 3000009},
        {"gauge with offset 0 means none", Gauge, true, true, {1}, 1, 0},
        {"closest with one of one", Closest, true, true, {1}, 1},
        {"closest with two of two", Closest, true, true, {1, 2}, 2},
        {"closest with one of two", Closest, false, true, {1}, 2},
        {"closest with gauge count 3", Closest, false, true, {1, 2}, 3},
        {"closest with gauge count 0", Closest, false, true, {1}, 0},
        {"closest listing a file source", Closest, false, true, {1, 3}, 1},
        {"file", File, true, true, {3}},
        {"file listing an observation source", File, false, true, {3, 1}},
        {"file without sources", File, false, true, {}},
        {"computed", Computed, true},
        {"computed without accurate height", Computed, false, false},
        {"computed with zero filter length", Computed, false, true, {}, 1, -1, 30.0f, 0.0f},
        {"computed with filter type 2", Computed, false, true, {}, 1, -1, 30.0f, 10.0f, 2},
        {"computed with filter type 0", Computed, true, true, {}, 1, -1, 30.0f, 10.0f, 0},
        {"computed on the earth object", Computed, true, true, {}, 1, -1, 30.0f, 10.0f, 1, -2},
        {"computed on object -3", Computed, false, true, {}, 1, -1, 30.0f, 10.0f, 1, -3},
        {"computed on an existing object", Computed, true, true, {}, 1, -1, 30.0f, 10.0f, 1, 4},
        {"computed on a missing object", Computed, false, true, {}, 1, -1, 30.0f, 10.0f, 1, 5},
        {"computed with max age -1", Computed, false, true, {}, 1, -1, -1.0f},
        {"computed with bad offset", Computed, false, true, {}, 1, 3000002},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeDefinitions defs;
        defs.AddTideObservation(59000001);
        defs.AddTideObservation(59000002);
        defs.AddObservation(3000001, 3, 0, "HEAVE_TIDE_OFF1");
        defs.AddObservation(3000002, 3, 0, "heave_tide_off");
        defs.AddObservation(3000003, 3, 0, "HEAVE");
        defs.m_nodes = {7};
        defs.m_objectIds = {4};
        CTideSettingsContainer settings;
        // The order of these three calls matters: it gives the sources the ids 1, 2 and 3 that the
        // table refers to.
        AddObservationSource(settings, 59000001);
        AddObservationSource(settings, 59000002);
        AddFileSource(settings, 7, tideFile);

        // Well above the low ids that new default strategies receive, so finding 20 after the run
        // means that the original strategy was kept.
        const uint32_t id = 20;
        switch (c.kind)
        {
        case Gauge:
        case Closest:
        case File: {
            CTideStrategyWithSources* s = nullptr;
            if (c.kind == Gauge)
                s = AddStrategy<CTideStrategyGauge>(settings, id);
            else if (c.kind == File)
                s = AddStrategy<CTideStrategyFile>(settings, id);
            else
            {
                // The gauge count exists only in the closest class, so it is set through the
                // concrete pointer before the shared base pointer takes over. The count has to be
                // matched by enough sources: 2 with a single source is refused.
                auto* closest = AddStrategy<CTideStrategyClosest>(settings, id);
                closest->set_gauge_count(c.gauges);
                s = closest;
            }
            for (uint32_t source : c.sources)
                s->add_source_id(source);
            s->set_offset_observation_id(c.offsetObservation);
            s->set_max_age(c.maxAge);
            break;
        }
        case Computed: {
            auto* s = AddStrategy<CTideStrategyComputed>(settings, id);
            s->set_offset_observation_id(c.offsetObservation);
            s->set_max_age(c.maxAge);
            s->set_filter_length(c.filterLength);
            s->set_filter_type(c.filterType);
            s->set_tide_object(c.tideObject);
            break;
        }
        }

        const std::vector<int> codes = Validate(settings, defs, c.accurateHeight);
        EXPECT_EQ(settings.find_strategy_by_id(id) != nullptr, c.kept);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 3), c.kept ? 0 : 1);
    }
}

// In the first list 7 names no strategy and the second 5 is a duplicate, which leaves 5, and the
// missing defaults 1 and 2 are appended. In the second list -3 is dropped and the gaps close, and
// since 2 and 1 are both present their order stays. Strategy 5 is also a disabled one but not a
// default, as the first of its type already fills that role.
TEST(TideCheck, PriorityListsAreCleanedCompletedAndDeduplicated)
{
    FakeDefinitions defs;
    defs.m_priorities = {Places{5, 0, 5, 7}, Places{-3, 0, 0, 2, 1}};
    CTideSettingsContainer settings;
    AddStrategy<CTideStrategyDisabled>(settings, 1);
    AddStrategy<CTideStrategyMWLM>(settings, 2);
    AddStrategy<CTideStrategyDisabled>(settings, 5);

    // No closest strategy can be made without observation sources, so D = [1, 2].
    EXPECT_EQ(Validate(settings, defs, false), (std::vector<int>{5, 6, 9}));
    EXPECT_EQ(defs.m_priorities[0], (Places{5, 1, 2}));
    EXPECT_EQ(defs.m_priorities[1], (Places{2, 1}));
    EXPECT_EQ(StrategyIds(settings), (std::vector<uint32_t>{1, 2, 5}));
}

TEST(TideCheck, LongPriorityListsKeepTheirFirstTenPlaces)
{
    FakeDefinitions defs;
    defs.m_priorities = {Places{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}};
    CTideSettingsContainer settings;
    for (uint32_t id = 11; id <= 20; ++id)
        AddStrategy<CTideStrategyMWLM>(settings, id);

    const std::vector<int> codes = Validate(settings, defs, false);
    // An MWLM strategy already exists, so only the disabled default is created, giving code 4.
    // Code 6 is reported even though the full list ends up unchanged.
    EXPECT_EQ(codes, (std::vector<int>{4, 6}));
    // The appended default (the new disabled strategy) does not fit.
    EXPECT_EQ(defs.m_priorities[0], (Places{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
}

TEST(TideCheck, UnusedGaugeAndFileStrategiesGoOnlyWhenSomethingIsListed)
{
    TempFolder temp;
    const std::string tideFile = temp.Touch("a.tid");
    for (bool anyObject : {false, true})
    {
        SCOPED_TRACE(anyObject);
        FakeDefinitions defs;
        defs.AddTideObservation(59000001);
        defs.m_nodes = {7};
        // One object with an empty list is enough: the run fills it with default strategies, and
        // from then on the gauge strategy 10 and file strategy 11 count as unused.
        if (anyObject)
            defs.m_priorities = {Places{}};
        CTideSettingsContainer settings;
        AddObservationSource(settings, 59000001);
        const uint32_t fileSource = AddFileSource(settings, 7, tideFile);
        AddStrategy<CTideStrategyGauge>(settings, 10)->add_source_id(1);
        AddStrategy<CTideStrategyFile>(settings, 11)->add_source_id(fileSource);
        auto* closest = AddStrategy<CTideStrategyClosest>(settings, 12);
        closest->set_gauge_count(1);
        closest->add_source_id(1);

        const std::vector<int> codes = Validate(settings, defs, false);
        if (anyObject)
        {
            // The order matters for the file source: it is still in use until code 8 removes
            // strategy 11, and only then can code 10 remove it. Closest strategy 12 stays, and the
            // new strategies 1 and 2 are placed behind it.
            EXPECT_EQ(codes, (std::vector<int>{4, 6, 8, 10}));
            EXPECT_EQ(StrategyIds(settings), (std::vector<uint32_t>{12, 1, 2}));
            // Its file strategy gone, the file source follows.
            EXPECT_EQ(settings.find_source_by_id(fileSource), nullptr);
        }
        else
        {
            EXPECT_EQ(codes, (std::vector<int>{4}));
            EXPECT_EQ(StrategyIds(settings), (std::vector<uint32_t>{10, 11, 12, 1, 2}));
            EXPECT_NE(settings.find_source_by_id(fileSource), nullptr);
        }
    }
}

TEST(TideCheck, FileSourcesWithoutFileStrategyAreRemoved)
{
    TempFolder temp;
    FakeDefinitions defs;
    defs.m_nodes = {7};
    CTideSettingsContainer settings;
    // With a disabled and an MWLM strategy present no defaults are created, so the source removal
    // is the only code expected.
    AddStrategy<CTideStrategyDisabled>(settings, 1);
    AddStrategy<CTideStrategyMWLM>(settings, 2);
    AddFileSource(settings, 7, temp.Touch("x.tid"));

    EXPECT_EQ(Validate(settings, defs, false), (std::vector<int>{10}));
    EXPECT_TRUE(settings.get_sources().empty());
}

TEST(TideCheck, NonPositiveMaxAgesBecomeSixtySeconds)
{
    FakeDefinitions defs;
    defs.AddTideObservation(59000001);
    CTideSettingsContainer settings;
    AddObservationSource(settings, 59000001);
    AddStrategy<CTideStrategyDisabled>(settings, 1);
    AddStrategy<CTideStrategyMWLM>(settings, 2);
    auto* gauge = AddStrategy<CTideStrategyGauge>(settings, 3);
    gauge->add_source_id(1);
    gauge->set_max_age(0.0f);
    gauge->set_max_age_enabled(false);
    auto* closest = AddStrategy<CTideStrategyClosest>(settings, 4);
    closest->set_gauge_count(1);
    closest->add_source_id(1);
    closest->set_max_age(5.0f);
    auto* computed = AddStrategy<CTideStrategyComputed>(settings, 5);
    computed->set_max_age(0.0f);

    // Accurate height must be on, because otherwise the computed strategy would be removed and its
    // pointer would dangle below. The gauge's 0.0 is repaired although its max age is switched
    // off, and the switch itself is left alone. The 5.0 of the closest strategy is positive and
    // stays.
    EXPECT_EQ(Validate(settings, defs, true), (std::vector<int>{11}));
    EXPECT_FLOAT_EQ(gauge->get_max_age(), 60.0f);
    EXPECT_FALSE(gauge->get_max_age_enabled());
    EXPECT_FLOAT_EQ(closest->get_max_age(), 5.0f);
    EXPECT_FLOAT_EQ(computed->get_max_age(), 60.0f);
}

TEST(TideCheck, NewObservationSourcesJoinTheFirstClosestStrategy)
{
    FakeDefinitions defs;
    defs.AddTideObservation(59000001);
    defs.AddTideObservation(59000002);
    defs.AddTideObservation(59000003);
    CTideSettingsContainer settings;
    AddObservationSource(settings, 59000001);
    AddStrategy<CTideStrategyDisabled>(settings, 1);
    AddStrategy<CTideStrategyMWLM>(settings, 2);
    auto* first = AddStrategy<CTideStrategyClosest>(settings, 3);
    first->set_gauge_count(1);
    first->add_source_id(1);
    auto* second = AddStrategy<CTideStrategyClosest>(settings, 4);
    second->set_gauge_count(1);
    second->add_source_id(1);

    // Observations 59000002 and 59000003 have no source yet and receive the ids 2 and 3. Both ids
    // go to the first closest strategy only.
    EXPECT_EQ(Validate(settings, defs, false), (std::vector<int>{2, 7}));
    EXPECT_EQ(first->get_source_ids(), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(second->get_source_ids(), (std::vector<uint32_t>{1}));

    // Without new sources in the run the closest strategy is left as it is.
    second->add_source_id(2);
    // Sources 2 and 3 still exist while the first closest strategy goes back to listing just 1, so
    // refilling it from existing sources would show up as a code or a longer list.
    first->clear_source_ids();
    first->add_source_id(1);
    EXPECT_TRUE(Validate(settings, defs, false).empty());
    EXPECT_EQ(first->get_source_ids(), (std::vector<uint32_t>{1}));
}
