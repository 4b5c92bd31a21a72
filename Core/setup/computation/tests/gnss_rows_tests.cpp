// The standard-deviation rules the satellite pages show: which value a
// kind shows and when the defaults step in (type 20: 0.7 m; type 40: 0.1 m in
// the survey unit of metres).
#include <gtest/gtest.h>

#include "Core/setup/computation/GnssRows.h"
#include "libraries/database/DefRecords.h"

namespace Rux::ComputationSetup
{
namespace
{

TEST(GnssRows, ShownStandardDeviations)
{
    struct Case
    {
        uint32_t mode;
        float entry, definition;
        int kind;
        float shown;
        bool readOnly;
    } cases[] = {
        {0x20, 1.5f, 0.8f, kSdOwn, 1.5f, false},       // kind 0 shows as 2, the entry's value
        {0x22, 0.0f, 0.8f, kSdOwn, 0.8f, false},       // no own value: the definition's
        {0x22, 0.0f, 0.0f, kSdOwn, 0.7f, false},       // neither: type 20's default
        {0x24, 1.5f, 0.8f, kSdDefinition, 0.8f, true}, // kind 4 ignores the entry
        {0x24, 1.5f, 0.0f, kSdDefinition, 0.7f, true},
    };
    for (const Case& c : cases)
    {
        sObsDef obs{};
        obs.type = 20;
        obs.stdDev = c.definition;
        sAdjObsEntry e{};
        e.obs = &obs;
        e.sdMode = c.mode;
        e.aprioriSd = c.entry;
        const ShownSd s = PseudoRangeSd(e);
        EXPECT_EQ(s.kind, c.kind) << c.mode;
        EXPECT_FLOAT_EQ(s.value, c.shown) << c.mode << " " << c.entry << " " << c.definition;
        EXPECT_EQ(s.readOnly, c.readOnly);
    }
}

TEST(GnssRows, HeightAidingAndNumbers)
{
    sAdjObsEntry e{};
    e.sdMode = 0x20;
    EXPECT_EQ(HeightAidingSd(e).kind, kSdNone);
    EXPECT_FLOAT_EQ(HeightAidingSd(e).value, 0.0f);
    e.sdMode = 0x22;
    EXPECT_FLOAT_EQ(HeightAidingSd(e).value, 0.1f);
    e.aprioriSd = 0.25f;
    EXPECT_FLOAT_EQ(HeightAidingSd(e).value, 0.25f);

    for (auto [text, value] : std::vector<std::pair<const char*, float>>{
             {"1.250 [m]", 1.25f}, {"-3", 3.0f}, {"Not Used", 0.0f}, {"", 0.0f}, {"nan", 0.0f}, {"1e40", 0.0f}})
        EXPECT_FLOAT_EQ(ReadCellNumber(text), value) << text;
}

} // namespace
} // namespace Rux::ComputationSetup
