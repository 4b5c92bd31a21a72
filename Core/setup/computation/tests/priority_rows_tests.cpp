// The object priority order: building, storing the check boxes and moving.
#include <gtest/gtest.h>

#include <cstring>

#include "Core/setup/computation/PriorityRows.h"
#include "libraries/database/ObjDefList.h"

namespace Rux::ComputationSetup
{
namespace
{

struct Objects
{
    CObjDefList list;
    explicit Objects(std::initializer_list<std::pair<const char*, int>> objects)
    {
        int id = 1;
        for (auto [name, priority] : objects)
        {
            auto r = CObjDefList::NewRecord();
            r->id = id++;
            r->priority = priority;
            std::strncpy(r->name, name, sizeof r->name - 1);
            list.Adopt(std::move(r));
        }
    }
};

std::string Rows(const std::vector<sObjDef*>& rows)
{
    std::string out;
    for (const sObjDef* o : rows)
        out += std::string(o->name) + ":" + static_cast<const char*>(PriorityText(*o)) + " ";
    return out;
}

TEST(PriorityRows, ListedByPriorityThenDisabledInListOrder)
{
    struct Case
    {
        std::initializer_list<std::pair<const char*, int>> objects;
        const char* rows;
    };
    const Case cases[] = {
        {{{"A", 2}, {"B", 0}, {"C", -1}, {"D", 1}}, "B:1 D:2 A:3 C:Disabled "},
        // A priority beyond the list goes to the end and is numbered there.
        {{{"A", 7}, {"B", -1}, {"C", 0}}, "C:1 A:2 B:Disabled "},
        // Two objects sharing a priority are both listed.
        {{{"A", 0}, {"B", -1}, {"C", 0}}, "A:1 C:2 B:Disabled "},
    };
    for (const Case& k : cases)
    {
        Objects o(k.objects);
        EXPECT_EQ(Rows(BuildPriorityList(o.list)), k.rows);
    }
}

TEST(PriorityRows, StoringTicksRenumbersAndKeepsOneEnabled)
{
    Objects o({{"A", 0}, {"B", 1}, {"C", -1}});
    std::vector<sObjDef*> rows = BuildPriorityList(o.list);
    // Ticking the disabled one puts it below the last enabled one.
    EXPECT_FALSE(StorePriorityValues(rows, {true, true, true}));
    EXPECT_EQ(Rows(BuildPriorityList(o.list)), "A:1 B:2 C:3 ");
    // Unticking the first closes the gap.
    rows = BuildPriorityList(o.list);
    EXPECT_FALSE(StorePriorityValues(rows, {false, true, true}));
    rows = BuildPriorityList(o.list);
    EXPECT_EQ(Rows(rows), "B:1 C:2 A:Disabled ");
    // Unticking all leaves the first one enabled, and says so; the disabled
    // ones follow in object-list order.
    EXPECT_TRUE(StorePriorityValues(rows, {false, false, false}));
    EXPECT_EQ(Rows(BuildPriorityList(o.list)), "B:1 A:Disabled C:Disabled ");

    Objects single({{"Only", 0}});
    rows = BuildPriorityList(single.list);
    EXPECT_FALSE(StorePriorityValues(rows, {false}));
    EXPECT_EQ(single.list.GetAt(0)->priority, 0);
}

TEST(PriorityRows, MovesOnlyWithinTheEnabledBlock)
{
    Objects o({{"A", 0}, {"B", 1}, {"C", 2}, {"D", -1}});
    std::vector<sObjDef*> rows = BuildPriorityList(o.list);
    EXPECT_FALSE(CanMoveUp(rows, 0));
    EXPECT_TRUE(CanMoveDown(rows, 1));
    EXPECT_FALSE(CanMoveDown(rows, 2)); // the row below is disabled
    EXPECT_FALSE(CanMoveUp(rows, 3));   // a disabled object
    EXPECT_FALSE(CanMoveDown(rows, 3));
    EXPECT_EQ(MovePriority(o.list, rows, 2, -1), 1);
    EXPECT_EQ(Rows(rows), "A:1 C:2 B:3 D:Disabled ");
    EXPECT_EQ(MovePriority(o.list, rows, 0, +1), 1);
    EXPECT_EQ(Rows(rows), "C:1 A:2 B:3 D:Disabled ");
    EXPECT_EQ(MovePriority(o.list, rows, 0, -1), -1);
    EXPECT_EQ(Rows(rows), "C:1 A:2 B:3 D:Disabled ");
}

} // namespace
} // namespace Rux::ComputationSetup
