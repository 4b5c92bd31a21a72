// The rows of the sounding-grid page's "Systems" grid: which kinds of data
// each storing system offers (and in which of its five layer slots), per grid
// and per format, and what the rows change in the definitions. Expected rows
// are the page's rules worked by hand for each system type.
#include <gtest/gtest.h>

#include "Core/setup/session/SoundingGridRows.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/EsDtmGridSlots.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace Rux::SessionSetup;

namespace
{
constexpr std::int32_t kStores = 0x1000;
constexpr std::int32_t kSurface = 0x4000;

struct sSystem
{
    int type;
    std::int32_t options = kStores;
    bool snippets = false; // a multibeam snippets observation
    bool rawData = false;  // a header record 234 for the system
    int dredgingKind = -1; // a dredging-system record of that kind; -1 none
    int production = 0;
};

struct RowsFixture
{
    explicit RowsFixture(const std::vector<sSystem>& list)
    {
        CSysDefList::Records s;
        CEsDtmDefList::Records e;
        CObsDefList::Records o;
        int id = 1;
        for (const sSystem& row : list)
        {
            s.push_back(CSysDefList::NewRecord());
            s.back()->id = id;
            s.back()->type = row.type;
            s.back()->headerKey1 = 100 + id;
            s.back()->headerKey2 = 200 + id;
            std::strncpy(s.back()->name, ("S" + std::to_string(id)).c_str(), sizeof s.back()->name - 1);
            e.push_back(CEsDtmDefList::NewRecord());
            e.back()->systemId = id;
            e.back()->options = row.options;
            for (int g = 0; g < EsDtmGridSlots::kGridCount; ++g)
                for (int slot = 0; slot < EsDtmGridSlots::kSlotCount; ++slot)
                    EsDtmGridSlots::SetSlot(*e.back(), g, slot, 7);
            if (row.snippets)
            {
                o.push_back(CObsDefList::NewRecord());
                o.back()->id = 1000 + id;
                o.back()->systemId = id;
                o.back()->type = kObsMultibeamSnippets;
            }
            if (row.rawData)
            {
                std::vector<std::uint8_t> record(176, 0);
                const std::int32_t keys[2] = {100 + id, 200 + id};
                std::memcpy(&record[4], keys, sizeof keys);
                header.AddRecord(HdrId::RawData_iH9800, static_cast<int>(record.size()), record.data(), 0);
            }
            if (row.dredgingKind >= 0)
            {
                sHdrDredgingSystemRecord record{};
                record.number = id;
                record.dredgingKind = row.dredgingKind;
                record.measuresProduction = row.production;
                header.AddRecord(HdrId::Dredging_iH9500, sizeof record, &record, 0);
            }
            ++id;
        }
        systems.AppendAll(std::move(s));
        definitions.AppendAll(std::move(e));
        observations.AppendAll(std::move(o));
    }
    std::vector<std::pair<int, std::string>> Rows(int grid, int format)
    {
        std::vector<std::pair<int, std::string>> rows;
        for (const sGridRowData& r : BuildSoundingGridRows(definitions, systems, &observations, &header, grid, format))
            rows.emplace_back(r.slot, r.caption);
        return rows;
    }
    CSysDefList systems;
    CEsDtmDefList definitions;
    CObsDefList observations;
    CHdrList header;
};

using Rows = std::vector<std::pair<int, std::string>>;
} // namespace

TEST(SoundingGridRows, RowsPerSystemTypeOnALegacyGrid)
{
    struct Case
    {
        const char* what;
        sSystem system;
        int grid;
        Rows rows;
    } cases[] = {
        {"multibeam", {20}, 0, {{0, "S1 - Bathymetry"}, {1, "S1 - Intensity (Beam Average)"}}},
        {"multibeam with snippets",
         {20, kStores, true},
         0,
         {{0, "S1 - Bathymetry"}, {1, "S1 - Intensity (Beam Average)"}, {2, "S1 - Intensity (Beam Time Series)"}}},
        {"singlebeam", {1}, 0, {{0, "S1 - Bathymetry"}, {1, "S1 - Intensity"}}},
        {"singlebeam with raw data",
         {1, kStores, false, true},
         0,
         {{0, "S1 - Bathymetry"}, {2, "S1 - Bottom Classification"}}},
        {"two-head dredger measuring production",
         {29, kStores, false, false, 3, 1},
         0,
         {{0, "S1 - Bathymetry"},
          {1, "S1 - Dredge Head Height"},
          {2, "S1 - Current production"},
          {3, "S1 - Mixture Density"},
          {4, "S1 - Mixture Velocity"}}},
        {"split barge without production", {29, kStores, false, false, 4, 0}, 0, {{0, "S1 - Bathymetry"}}},
        {"production kind without measuring",
         {29, kStores, false, false, 9, 0},
         0,
         {{0, "S1 - Bathymetry"}, {1, "S1 - Dredge Head Height"}, {2, "S1 - Current production"}}},
        {"dredger without its record", {29}, 0, {{0, "S1 - Bathymetry"}}},
        {"side scan, main grid", {27}, 0, {{0, "S1"}}},
        {"old side scan, secondary grid", {25}, 1, {}},
        {"magnetometer", {35}, 1, {{0, "S1"}}},
        {"multi-transducer", {26}, 0, {{0, "S1"}}},
        {"current profiler", {45}, 0, {}},
        {"not storing", {20, 0}, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RowsFixture f(std::vector<sSystem>{c.system});
        EXPECT_EQ(f.Rows(c.grid, 1), c.rows);
    }
}

// A secondary grid takes no side scan: its slots are cleared there only. The
// main grid's slots and every other grid's stay.
TEST(SoundingGridRows, SideScanSlotsClearedOnlyOffTheMainGrid)
{
    RowsFixture f(std::vector<sSystem>{{27}});
    f.Rows(1, 1);
    const sEsDtmDef& def = *f.definitions.GetAt(0);
    for (int slot = 0; slot < EsDtmGridSlots::kSlotCount; ++slot)
    {
        EXPECT_EQ(EsDtmGridSlots::GetSlot(def, 1, slot), -1);
        EXPECT_EQ(EsDtmGridSlots::GetSlot(def, 0, slot), 7);
        EXPECT_EQ(EsDtmGridSlots::GetSlot(def, 2, slot), 7);
    }
}

// On a dynamic surface echosounders give one row each and feed slot 0; any
// other storing system loses its surface choice; a lone definition is always
// in the surface.
TEST(SoundingGridRows, DynamicSurfaceTakesEchosoundersOnly)
{
    RowsFixture f({{20, kStores | kSurface}, {35, kStores | kSurface}, {1, kStores}, {26, kStores}});
    EXPECT_EQ(f.Rows(0, 3), (Rows{{0, "S1"}, {0, "S3"}, {0, "S4"}}));
    const sEsDtmDef& multibeam = *f.definitions.GetAt(0);
    EXPECT_EQ(EsDtmGridSlots::GetSlot(multibeam, 0, 0), 1);
    for (int slot = 1; slot < EsDtmGridSlots::kSlotCount; ++slot)
        EXPECT_EQ(EsDtmGridSlots::GetSlot(multibeam, 0, slot), -1);
    EXPECT_EQ(f.definitions.GetAt(1)->options, kStores);
    EXPECT_EQ(EsDtmGridSlots::GetSlot(*f.definitions.GetAt(1), 0, 0), 7);

    RowsFixture lone(std::vector<sSystem>{{20, kStores}});
    lone.Rows(0, 1);
    EXPECT_EQ(lone.definitions.GetAt(0)->options, kStores | kSurface);
}

// The grid settings sit where the stored record keeps them: grid 0 in the
// first selection block, grids 1 to 4 behind the layer name.
TEST(SoundingGridRows, GridSettingsAtTheirRecordOffsets)
{
    sEsDtmDef def{};
    struct Case
    {
        int grid;
        std::size_t slots, mode, parameter;
    } cases[] = {{0, 468, 488, 496}, {1, 524, 604, 624}, {2, 544, 608, 632}, {4, 584, 616, 648}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.grid);
        std::memset(&def, 0, sizeof def);
        EsDtmGridSlots::SetSlot(def, c.grid, 3, 0x01020304);
        EsDtmGridSlots::SetOverwrite(def, c.grid, 2, 1.5);
        std::int32_t slot = 0, mode = 0;
        double parameter = 0.0;
        std::memcpy(&slot, def.bytes + c.slots + 12, 4);
        std::memcpy(&mode, def.bytes + c.mode, 4);
        std::memcpy(&parameter, def.bytes + c.parameter, 8);
        EXPECT_EQ(slot, 0x01020304);
        EXPECT_EQ(mode, 2);
        EXPECT_EQ(parameter, 1.5);
    }
    // Out of range: reads as none, writes nothing.
    std::memset(&def, 0, sizeof def);
    EsDtmGridSlots::SetSlot(def, 5, 0, 9);
    EsDtmGridSlots::SetSlot(def, 0, 5, 9);
    for (std::uint8_t b : def.bytes)
        ASSERT_EQ(b, 0);
    EXPECT_EQ(EsDtmGridSlots::GetSlot(def, -1, 0), -1);
}
