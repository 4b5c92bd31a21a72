// The geodetic settings' choice lists: items, item data, order and selection,
// read back from the list the fillers write to.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "libraries/geodesy/datum/DatumCombos.h"
#include "libraries/geodesy/datum/DatumTrafo.h"

namespace datum_combos_test
{
using Items = std::vector<std::pair<std::string, intptr_t>>;

// Text and data are copied in list order, so one comparison with the result checks wording, data,
// order and count together. The selection is not part of the copy and has to be checked through
// GetCurSel.
Items Read(const CChoiceList& c)
{
    Items out;
    for (const CChoiceList::Item& i : c.Items())
        out.emplace_back(i.text, i.data);
    return out;
}

// Fields other than the number and the datum name stay zero. The copy has no bound, so the name
// must fit datumName including its terminator.
sHdrEllipsoidRecord Entry(int number, const char* name)
{
    sHdrEllipsoidRecord d{};
    d.number = number;
    std::strcpy(d.datumName, name);
    return d;
}

TEST(DatumCombos, DatumAndGridLists)
{
    CChoiceList c;
    EXPECT_FALSE(FillDatumCombo(nullptr, nullptr));
    ASSERT_TRUE(FillDatumCombo(&c, nullptr));
    EXPECT_EQ(Read(c), (Items{{"Survey Datum", 0}}));

    sDatumTrafoDef def{};
    def.datums[0] = Entry(1, "ED50 ");
    def.datums[1] = Entry(2, "WGS84");
    def.datums[3] = Entry(4, ""); // a number without a name is skipped
    ASSERT_TRUE(FillDatumCombo(&c, &def));
    EXPECT_EQ(Read(c), (Items{{"ED50", 0}, {"WGS84", 1}}));

    def.projectionType = 1;
    std::strcpy(def.projectionName, "Site grid  ");
    ASSERT_TRUE(FillGridCombo(&c, &def));
    EXPECT_EQ(Read(c), (Items{{"Universal Transverse Mercator (North Hemisphere)", 1}}));
    // A local grid takes over data 1 under the stored projection name, and the map grid moves to
    // data 9. Without one, data 1 is the map grid and the stored name is not shown.
    def.localGridKind = 1001;
    ASSERT_TRUE(FillGridCombo(&c, &def));
    EXPECT_EQ(Read(c), (Items{{"Site grid", 1}, {"Universal Transverse Mercator (North Hemisphere)", 9}}));
    EXPECT_EQ(c.GetCurSel(), 0);
    // The failing call still empties the list, so the two items of the previous fill do not
    // linger.
    EXPECT_FALSE(FillGridCombo(&c, nullptr));
    EXPECT_EQ(c.GetCount(), 0);
}

TEST(DatumCombos, ProjectionAndLocalGridTypes)
{
    CChoiceList c;
    ASSERT_TRUE(FillProjectionTypeCombo(&c));
    // Types in the order they are listed, which is not numeric. List indexes count from 0 but
    // ProjectionTypeFromListPosition counts from 1: type 23 is at index 4 and position 5.
    const int order[] = {1, 2, 3, 4, 23, 7, 13, 9, 8, 5, 20, 6, 21, 22, 19, 17, 18, 10, 14, 11, 15, 16, 12};
    ASSERT_EQ(c.GetCount(), 23);
    for (int i = 0; i < 23; ++i)
    {
        EXPECT_EQ(c.GetItemData(i), order[i]);
        EXPECT_EQ(ProjectionTypeFromListPosition(i + 1), order[i]);
    }
    EXPECT_EQ(c.GetText(4), "Transverse Mercator (South Orientated)");
    // Valid positions are 1 to 23, so 0 and 24 are the nearest values outside on either side.
    EXPECT_EQ(ProjectionTypeFromListPosition(0), -1);
    EXPECT_EQ(ProjectionTypeFromListPosition(24), -1);

    ASSERT_TRUE(FillLocalGridTypeCombo(&c));
    EXPECT_EQ(Read(c), (Items{{"Not Applicable", 0},
                              {"Local Grid (Point and Azimuth)", 1001},
                              {"Local Grid (Two Common Points)", 1002}}));
}

TEST(DatumCombos, InsertedDatumItemsKeepTheirPlaceAndTheSelection)
{
    CChoiceList c;
    c.AddString("Model A", 5);
    c.AddString("Old survey", 0);
    c.AddString("Model B", 7);
    // Index 2 differs from the datum-0 item at index 1, so a kept selection can be told from one
    // moved to datum 0.
    c.SetCurSel(2);

    // Replaced in place; the previous selection stays.
    ASSERT_TRUE(InsertDatumItem(&c, "Chart", -4, true));
    // The negative datum -4 is stored as data 0, which is why it lands on "Old survey" instead of
    // being appended.
    EXPECT_EQ(Read(c), (Items{{"Model A", 5}, {"Chart", 0}, {"Model B", 7}}));
    EXPECT_EQ(c.GetCurSel(), 2);
    // A new datum goes to the end; without keeping, the datum-0 item is selected.
    ASSERT_TRUE(InsertDatumItem(&c, "", 3, false));
    // An empty name falls back to "Survey Datum". Data 3 was not in the list yet, hence the new
    // item at the end.
    EXPECT_EQ(Read(c), (Items{{"Model A", 5}, {"Chart", 0}, {"Model B", 7}, {"Survey Datum", 3}}));
    EXPECT_EQ(c.GetCurSel(), 1);

    // The second datum goes just before the datum-0 item, with data minus the datum.
    c.SetCurSel(0);
    ASSERT_TRUE(InsertSecondDatumItem(&c, "", 2, true));
    EXPECT_EQ(Read(c),
              (Items{{"Model A", 5}, {"Second Datum", -2}, {"Chart", 0}, {"Model B", 7}, {"Survey Datum", 3}}));
    EXPECT_EQ(c.GetCurSel(), 0);
    // Data -2 is already present, so only the text changes and the count stays 5. The datum-0 item
    // was pushed from index 1 to 2 by the insertion before, and that is the index selected.
    ASSERT_TRUE(InsertSecondDatumItem(&c, "WGS84", 2, false)); // replaces, selects datum 0
    EXPECT_EQ(c.GetText(1), "WGS84");
    EXPECT_EQ(c.GetCount(), 5);
    EXPECT_EQ(c.GetCurSel(), 2);
    // The search goes by item data, not by text, and returns the index, or -1 when no item carries
    // the value.
    EXPECT_EQ(FindComboItem(&c, -2), 1);
    EXPECT_EQ(FindComboItem(&c, 42), -1);

    // Without a datum-0 item the second datum goes to the top; a negative datum gives -1.
    CChoiceList d;
    d.AddString("Model A", 5);
    ASSERT_TRUE(InsertSecondDatumItem(&d, "X", -3, false));
    EXPECT_EQ(Read(d), (Items{{"X", -1}, {"Model A", 5}}));
    EXPECT_FALSE(InsertDatumItem(nullptr, "", 0, false));
}

TEST(DatumCombos, FileListsWithoutChangingTheWorkingDirectory)
{
    namespace fs = boost::filesystem;
    const fs::path dir = fs::temp_directory_path() / fs::unique_path("rux-combo-%%%%-%%%%");
    fs::create_directories(dir);
    // Taken before the first fill, to compare with the directory after the last one.
    const fs::path cwd = fs::current_path();
    CChoiceList c;
    ASSERT_TRUE(FillFileCombo(&c, dir.string(), {"gtx"}, false));
    // With no match the list still holds one item, whose data -1 cannot be mistaken for a file
    // since files count from 1. The last argument picks the wording.
    EXPECT_EQ(Read(c), (Items{{"No Files Found", -1}}));
    ASSERT_TRUE(FillFileCombo(&c, dir.string(), {"gtx"}, true));
    EXPECT_EQ(Read(c), (Items{{"No height model files available", -1}}));
    for (const char* name : {"b.GTX", "a.gtx", "c.bin", "d.txt"})
        std::ofstream((dir / name).string()) << "x";
    ASSERT_TRUE(FillFileCombo(&c, dir.string(), {"gtx", "bin"}, false));
    // Extensions match without regard to case, so b.GTX is listed for "gtx". Items come in name
    // order, not grouped by extension argument, and d.txt is left out.
    EXPECT_EQ(Read(c), (Items{{"a.gtx", 1}, {"b.GTX", 2}, {"c.bin", 3}}));
    EXPECT_EQ(fs::current_path(), cwd);
    fs::remove_all(dir);
}

} // namespace datum_combos_test
