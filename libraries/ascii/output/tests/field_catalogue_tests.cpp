#include <gtest/gtest.h>

#include <map>
#include <string>

#include "libraries/ascii/output/FieldCatalogue.h"
#include "libraries/ascii/output/TaboluText.h"

// Names and flags at spot indices, as the template files and the controller
// window know them.
TEST(FieldCatalogue, NamesAndFlagsAtSpotIndices)
{
    struct Case
    {
        int index;
        const char* name;
        uint32_t flags;
    } cases[] = {
        {0, "Controller", 0x0},
        {5, "Previous line", 0x1},
        {9, "Storage DTM file", 0x1},
        {11, "Free disk space", 0x1},
        {20, "[ ---------- ]", 0x1},
        {24, "Comment", 0x209},
        {50, "Vessel Comment", 0x20C},
        {62, "Fixed Node Latitude", 0x1104},
        {67, "General", 0x0},
        {68, "General Comment", 0x209},
        {69, "Background", 0x8000001},
        {75, "Dorvu User Name", 0x9},
        {216, "MBE reserved1", 0x34},
        {217, "MBE reserved4", 0x14},
        {343, "Node Result", 0x50802},
        {367, "Node Result ROT", 0x400014},
        {421, "Line KP", 0x2000014},
        {475, "Tide Result Status", 0x34},
        {539, "Dredge Result Current Production", 0x1000014},
        {663, "Monitoring ", 0x40002},
        {711, "Grid Result Source", 0x40C},
        {720, "KVT", 0x2002},
        {753, "KVT Transducer Depth", 0x80014},
        {772, "KVT Point Extended Status", 0x34},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(GetFieldName(c.index), CString(c.name));
        EXPECT_EQ(GetFieldFlags(c.index), c.flags);
    }
}

// Outside the table, the separators and "no field".
TEST(FieldCatalogue, SeparatorsAndOutsideTheTable)
{
    EXPECT_EQ(GetFieldName(-1), CString());
    for (int index : {22, 33, 719, 773, -5, 100000})
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(GetFieldName(index), CString("Unknown"));
        EXPECT_EQ(GetFieldFlags(index), 0u);
    }
    EXPECT_EQ(GetFieldFlags(-1), 0u);
    int separators = 0;
    for (int i = 0; i < kFieldCount; ++i)
        separators += GetFieldName(i) == "Unknown";
    EXPECT_EQ(separators, 37);
}

// A template names a field by its name, so every name must lead to one entry:
// only the two group headers "General" (23 and 67) share theirs, and a lookup
// that takes the first match finds 23.
TEST(FieldCatalogue, NamesAreUniqueExceptTheTwoGeneralHeaders)
{
    std::map<std::string, int> seen;
    for (int i = 0; i < kFieldCount; ++i)
    {
        const CString name = GetFieldName(i);
        if (name == "Unknown" || name.IsEmpty())
            continue;
        const auto [it, inserted] = seen.emplace(Rux::Tabolu::ToLower(name.str()), i);
        if (!inserted)
        {
            EXPECT_EQ(it->second, 23) << name.GetString();
            EXPECT_EQ(i, 67) << name.GetString();
        }
    }
}
