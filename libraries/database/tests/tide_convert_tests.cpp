/*
 * Checks how stored tide definitions are turned into strategies and sources in a tide settings
 * container. Convert takes one sOldTideDef, looks up its gauges or nodes in the lists given to
 * SetUp, reuses or adds sources, and returns the id of a strategy, or 0 if it makes none. The
 * tests then fetch the strategy by that id and cast it to the class they expect. The converter
 * remembers what it has seen, so the order of conversions within one TideSurvey matters, and cases
 * that must not affect each other use a new one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "libraries/database/AdjDefList.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/TideDefinitionConverter.h"
#include "libraries/database/tests/deflist_fixture.h"
#include "libraries/ipc/TideSettingsContainer.h"

using namespace Rux::Tides;

namespace
{

// A small survey with a converter set up on it. The converter is declared last and is therefore
// destroyed first, before the lists and the container whose addresses it was given.
struct TideSurvey
{
    CNodeDefList nodes;
    CObsDefList observations;
    CAdjDefList computations;
    CTideSettingsContainer tides;
    CTideDefinitionConverter converter;

    TideSurvey()
    {
        deftest::Add(nodes, deftest::Node(41, 2, 0));
        deftest::Add(nodes, deftest::Node(42, 2, 0));
        // Two tide gauges, a gauge numbered below 0, and a height that is no
        // tide observation.
        deftest::Add(observations, deftest::Obs(2000001, 3, 59, 41, 0, 1));
        deftest::Add(observations, deftest::Obs(2000002, 3, 59, 42, 0, 2));
        // Differs from a usable gauge by its number -1, and the next one by its type 32 in place
        // of 59; the converter must pass over both.
        deftest::Add(observations, deftest::Obs(2000003, 3, 59, 42, 0, -1));
        deftest::Add(observations, deftest::Obs(2000004, 3, 32, 42, 0, 1));
        converter.SetUp(&nodes, &observations, &computations, &tides);
    }
};

// Builds a definition of type 1 with up to two source ids. Everything not set here is 0, and a
// source id of 0 adds no source, so Gauge(2000001) gives a strategy with one.
sOldTideDef Gauge(int32_t a, int32_t b = 0)
{
    sOldTideDef d;
    std::memset(&d, 0, sizeof d);
    d.strategyType = 1;
    d.offsetObsId = 77;
    d.legacyValue = 0.5f;
    d.sourceIds[0] = a;
    d.sourceIds[1] = b;
    return d;
}

// Gives null if the strategy is of a class without sources, so callers check the pointer before
// using it.
const CTideStrategyWithSources* WithSources(const CTideSettingsContainer& c, uint32_t id)
{
    return dynamic_cast<const CTideStrategyWithSources*>(c.find_strategy_by_id(id));
}

} // namespace

TEST(TideDefinitionConverter, LayoutMatchesTheStoredDefinition)
{
    // Offsets of the 1088-byte definition as the older readers build it.
    EXPECT_EQ(offsetof(sOldTideDef, offsetObsId), 4u);
    EXPECT_EQ(offsetof(sOldTideDef, legacyValue), 8u);
    EXPECT_EQ(offsetof(sOldTideDef, gaugeCount), 12u);
    EXPECT_EQ(offsetof(sOldTideDef, filterType), 1080u);
}

TEST(TideDefinitionConverter, EqualDefinitionsShareOneStrategyUntilOneDiffers)
{
    TideSurvey s;
    const sOldTideDef first = Gauge(2000001);
    const uint32_t a = s.converter.Convert(first);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(s.converter.Convert(first), a);
    EXPECT_EQ(s.converter.Convert(first), a);
    const uint32_t b = s.converter.Convert(Gauge(2000002));
    ASSERT_NE(b, 0u);
    EXPECT_NE(b, a);
    // Once a different definition was seen, every one makes its own.
    const uint32_t c = s.converter.Convert(first);
    ASSERT_NE(c, 0u);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    // Five conversions leave three strategies: the first three share a, then b and c are made.
    EXPECT_EQ(s.tides.get_strategies().size(), 3u);

    const auto* ga = WithSources(s.tides, a);
    ASSERT_NE(ga, nullptr);
    EXPECT_EQ(ga->get_name(), std::string(static_cast<const char*>(GetTideStrategyTypeName(1))));
    EXPECT_EQ(ga->get_offset_observation_id(), 77);
    EXPECT_FLOAT_EQ(ga->get_legacy_value(), 0.5f);
    // The gauge that already had a source keeps it: the fifth strategy points
    // at the first one's source, and no second source was made for it.
    const auto* gc = WithSources(s.tides, c);
    ASSERT_EQ(gc->get_source_count(), 1u);
    EXPECT_EQ(gc->get_source_id(0), ga->get_source_id(0));
    // One source each for gauges 2000001 and 2000002, although three strategies refer to them.
    EXPECT_EQ(s.tides.get_sources().size(), 2u);
    const auto* src = dynamic_cast<const CTideSourceObservation*>(s.tides.find_source_by_id(ga->get_source_id(0)));
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->get_observation_id(), 2000001u);
}

TEST(TideDefinitionConverter, ExistingGaugeSourceIsAppendedByItsId)
{
    TideSurvey s;
    auto source = std::make_unique<CTideSourceObservation>();
    source->set_observation_id(2000002);
    // Added by hand before converting, so the converter has to find it by its observation id.
    const uint32_t existing = s.tides.get_sources().add(std::move(source));
    const uint32_t id = s.converter.Convert(Gauge(2000002, 2000001));
    const auto* g = WithSources(s.tides, id);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->get_source_count(), 2u);
    // The sources follow the order of the ids in the definition: the existing one first, then the
    // one newly made for 2000001.
    EXPECT_EQ(g->get_source_id(0), existing);
    EXPECT_EQ(s.tides.get_sources().size(), 2u);
}

TEST(TideDefinitionConverter, DefinitionsThatMakeNoStrategy)
{
    struct Case
    {
        const char* what;
        sOldTideDef definition;
    } cases[] = {
        {"gauge of no tide observation", Gauge(2000004, 999)},
        {"gauge numbered below 0", Gauge(2000003)},
        {"unknown type",
         [] {
             auto d = Gauge(2000001);
             d.strategyType = 7;
             return d;
         }()},
        {"file of no node",
         [] {
             auto d = Gauge(0);
             d.strategyType = -2;
             // The survey has only nodes 41 and 42.
             d.sourceIds[0] = 5;
             return d;
         }()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new survey for each case, so that no strategy or source of an earlier case is counted.
        TideSurvey s;
        EXPECT_EQ(s.converter.Convert(c.definition), 0u);
        EXPECT_EQ(s.tides.get_strategies().size(), 0u);
        // A definition that fails must not leave a source behind without a strategy.
        EXPECT_EQ(s.tides.get_sources().size(), 0u);
    }
    // Without the lists nothing is made.
    CTideDefinitionConverter bare;
    EXPECT_EQ(bare.Convert(Gauge(2000001)), 0u);
}

TEST(TideDefinitionConverter, DisabledAndWaterLevelModelAreShared)
{
    TideSurvey s;
    sOldTideDef zero;
    std::memset(&zero, 0, sizeof zero);
    const uint32_t disabled = s.converter.Convert(zero);
    ASSERT_NE(disabled, 0u);
    // Type 0 in the stored definition becomes a strategy of type -1, which is why an explicit -1
    // below finds the same one.
    EXPECT_EQ(s.tides.find_strategy_by_id(disabled)->get_type(), -1);
    // From here on gauge definitions are no longer shared, but the disabled strategy and the water
    // level model still are.
    s.converter.Convert(Gauge(2000001)); // a different definition
    sOldTideDef off = zero;
    off.strategyType = -1;
    EXPECT_EQ(s.converter.Convert(off), disabled);
    sOldTideDef model = zero;
    model.strategyType = -9;
    const uint32_t m = s.converter.Convert(model);
    ASSERT_NE(m, 0u);
    EXPECT_EQ(s.converter.Convert(model), m);
}

TEST(TideDefinitionConverter, ClosestFileAndComputedFields)
{
    TideSurvey s;
    // The computations' largest tide maximum age becomes the strategies' own.
    auto* adj = new CAdjustDef(1, CString("c"));
    // The entry refers to an observation owned by the survey's list and is found again by that
    // observation's id.
    adj->AddEntry(s.observations.FindById(2000001), nullptr);
    adj->FindEntry(2000001)->maxAge = 45.0f;
    s.computations.AddTail(adj);

    sOldTideDef closest = Gauge(0);
    closest.strategyType = 2;
    // The stated count is carried over as it is, even though only two gauges are usable.
    closest.gaugeCount = 3;
    const auto* c =
        dynamic_cast<const CTideStrategyClosest*>(s.tides.find_strategy_by_id(s.converter.Convert(closest)));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->get_gauge_count(), 3);
    // The definition names no gauge, so the sources come from the observation list: 2000001 and
    // 2000002, without the one numbered -1 and the height.
    EXPECT_EQ(c->get_source_count(), 2u); // the two usable gauges
    EXPECT_TRUE(c->get_max_age_enabled());
    EXPECT_FLOAT_EQ(c->get_max_age(), 45.0f);

    // A file source that exists for node 41 is kept; node 42 gets a new one
    // with its path, which fills its whole field without a terminator.
    auto existing = std::make_unique<CTideSourceFile>();
    existing->set_node_id(41);
    existing->set_file_path("/data/tide41.txt");
    const uint32_t kept = s.tides.get_sources().add(std::move(existing));
    sOldTideDef file = Gauge(0);
    file.strategyType = -2;
    file.sourceIds[0] = 41;
    file.sourceIds[1] = 42;
    // Paths go with the ids by index, so this one belongs to node 42 in sourceIds[1].
    std::memset(file.filePaths[1], 'p', sizeof file.filePaths[1]);
    const auto* f = dynamic_cast<const CTideStrategyFile*>(s.tides.find_strategy_by_id(s.converter.Convert(file)));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->get_source_count(), 2u);
    EXPECT_EQ(f->get_source_id(0), kept);
    const auto* made = dynamic_cast<const CTideSourceFile*>(s.tides.find_source_by_id(f->get_source_id(1)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->get_node_id(), 42u);
    // With no zero byte to end it, the path takes its length of 261 from the size of the field.
    EXPECT_EQ(made->get_file_path(), std::string(261, 'p'));

    sOldTideDef computed = Gauge(0);
    computed.strategyType = -3;
    computed.filterLength = 30.0f;
    computed.filterType = 0;
    computed.tideObject = 5;
    const auto* k =
        dynamic_cast<const CTideStrategyComputed*>(s.tides.find_strategy_by_id(s.converter.Convert(computed)));
    ASSERT_NE(k, nullptr);
    EXPECT_FLOAT_EQ(k->get_filter_length(), 30.0f);
    EXPECT_EQ(k->get_filter_type(), 0);
    EXPECT_EQ(k->get_tide_object(), 5);
    // Comes from Gauge, which sets this id for each definition it builds; the age below still
    // comes from the computation's entry.
    EXPECT_EQ(k->get_offset_observation_id(), 77);
    EXPECT_FLOAT_EQ(k->get_max_age(), 45.0f);
}

TEST(TideDefinitionConverter, OlderObjectRecordsThroughTheImport)
{
    TideSurvey s;
    sObjTideRecord r;
    r.present = true;
    // The words follow the start of a definition: strategy type, offset observation, legacy value.
    // The extra words add the filter length and, in the third, the tide object.
    r.word0 = -3;
    r.word1 = 12;
    const float legacy = 2.5f, length = 40.0f;
    // The record holds floats as raw bits in its words. An assignment to an integer word would
    // convert the number, 2.5 to 2, instead of keeping its bits.
    std::memcpy(&r.word2, &legacy, 4);
    std::memcpy(&r.extra[0], &length, 4);
    r.extra[1] = 0;
    r.extra[2] = 9;
    // The callable works through s.converter and adds to s.tides, so it must not be used after s
    // is gone.
    const ObjTideImport import = s.converter.AsImport();
    const int id = import(r);
    const auto* k = dynamic_cast<const CTideStrategyComputed*>(s.tides.find_strategy_by_id(uint32_t(id)));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->get_offset_observation_id(), 12);
    EXPECT_FLOAT_EQ(k->get_legacy_value(), 2.5f);
    EXPECT_FLOAT_EQ(k->get_filter_length(), 40.0f);
    EXPECT_EQ(k->get_tide_object(), 9);
    // The same record again maps to the same strategy.
    EXPECT_EQ(import(r), id);
}
