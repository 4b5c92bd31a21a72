// The "Systems" rows the sounding-grid and DTM pages share: which storing
// definitions are listed on each page, which lose their choice, and when the
// layer name can be edited. Expected rows and bits are the pages' rules
// worked by hand.
#include <gtest/gtest.h>

#include "Core/setup/session/ui/StoragePageGrids.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Rux::SessionSetup;

namespace
{
struct sSystemRow
{
    int type;
    std::int32_t options;
};

struct SystemsFixture
{
    explicit SystemsFixture(const std::vector<sSystemRow>& rows)
    {
        CSysDefList::Records s;
        CEsDtmDefList::Records e;
        int id = 1;
        for (const sSystemRow& row : rows)
        {
            s.push_back(CSysDefList::NewRecord());
            s.back()->id = id;
            s.back()->type = row.type;
            std::strncpy(s.back()->name, ("System " + std::to_string(id)).c_str(), sizeof s.back()->name - 1);
            e.push_back(CEsDtmDefList::NewRecord());
            e.back()->systemId = id;
            e.back()->options = row.options;
            std::snprintf(e.back()->layerFile, sizeof e.back()->layerFile, "layer%d", id);
            ++id;
        }
        systems.AppendAll(std::move(s));
        definitions.AppendAll(std::move(e));
        grid.InitGrid(1, 2, 1, 0, nullptr, false);
    }
    // The system ids of the listed rows, with their ticks.
    std::vector<std::pair<int, bool>> Rows() const
    {
        std::vector<std::pair<int, bool>> rows;
        for (int r = 1; r < grid.GetRowCount(); ++r)
            rows.emplace_back(static_cast<int>(grid.GetCell(r, 0)->GetItemData()), GetCellCheck(grid, r, 0));
        return rows;
    }
    std::vector<std::int32_t> Options() const
    {
        std::vector<std::int32_t> options;
        for (const sEsDtmDef* def : definitions)
            options.push_back(def->options);
        return options;
    }
    CSysDefList systems;
    CEsDtmDefList definitions;
    QGridCtrl grid;
};

constexpr std::int32_t S = kEsDtmStoresData;
constexpr std::int32_t U = kEsDtmUsedForStorage;
} // namespace

TEST(StorageSystemsGrid, ListedSystemsAndTheirChoicePerPage)
{
    struct Case
    {
        const char* what;
        std::vector<sSystemRow> systems;
        bool includeSideScan, echosoundersOnly;
        std::vector<std::pair<int, bool>> rows;
        std::vector<std::int32_t> optionsAfter;
    };
    // Sounding-grid page: side-scan out, echosounders only; DTM page: all kinds.
    const Case cases[] = {
        {"one multibeam, grid page", {{20, S}}, false, true, {{1, true}}, {S | U}},
        {"one multibeam, DTM page", {{20, S}}, true, false, {{1, true}}, {S | U}},
        {"side-scan on the grid page", {{27, S | U}, {20, S}}, false, true, {{2, false}}, {S, S}},
        {"side-scan on the DTM page", {{27, S | U}, {20, S}}, true, false, {{1, true}, {2, false}}, {S | U, S}},
        {"old side-scan without side-scan", {{25, S | U}, {1, S | U}}, false, false, {{2, true}}, {S, S | U}},
        {"magnetometer, echosounders only", {{35, S | U}, {26, S | U}}, true, true, {{2, true}}, {S, S | U}},
        {"not storing: neither listed nor changed", {{20, U}, {1, S}}, true, false, {{2, false}}, {U, S}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SystemsFixture f(c.systems);
        FillStorageSystemsGrid(f.grid, f.definitions, f.systems, true, c.includeSideScan, c.echosoundersOnly);
        EXPECT_EQ(f.Rows(), c.rows);
        EXPECT_EQ(f.Options(), c.optionsAfter);
        for (int r = 1; r < f.grid.GetRowCount(); ++r)
            EXPECT_EQ(f.grid.GetItemText(r, 0).toStdString(), "System " + std::to_string(f.Rows()[r - 1].first));
    }
}

// The layer name is editable only on an editable page for a chosen system.
TEST(StorageSystemsGrid, LayerNameEditableOnlyWhenChosenAndEnabled)
{
    for (const bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled);
        SystemsFixture f({{20, S | U}, {1, S}});
        FillStorageSystemsGrid(f.grid, f.definitions, f.systems, enabled, true, false);
        ASSERT_EQ(f.grid.GetRowCount(), 3);
        EXPECT_EQ(f.grid.GetItemText(1, 1), "layer1");
        EXPECT_EQ(f.grid.GetCell(1, 1)->IsReadOnly(), !enabled);
        EXPECT_TRUE(f.grid.GetCell(2, 1)->IsReadOnly());
    }
}

// A definition whose system is not defined has no name to show: not listed.
TEST(StorageSystemsGrid, DefinitionWithoutItsSystemIsLeftOut)
{
    SystemsFixture f({{20, S | U}, {1, S | U}});
    CSysDefList::Records s;
    s.push_back(CSysDefList::NewRecord());
    s.back()->id = 2;
    s.back()->type = 1;
    f.systems.RemoveAll();
    f.systems.AppendAll(std::move(s));
    FillStorageSystemsGrid(f.grid, f.definitions, f.systems, true, true, false);
    EXPECT_EQ(f.Rows(), (std::vector<std::pair<int, bool>>{{2, true}}));
}
