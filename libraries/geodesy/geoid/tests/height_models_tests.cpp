// The offered model lists and their enumeration quirks, the height-model
// checks with their flags and messages, the packed-id helpers, the combined
// accuracy and the choice-list fillers, over a small test catalogue.
#include "libraries/geodesy/geoid/HeightModels.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "libraries/core/ProjectFolders.h"
#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geodesy/geoid/GeoidList.h"
#include "libraries/geodesy/geoid/tests/geoid_catalogue_fixture.h"
#include "libraries/ui/base/ChoiceList.h"

namespace
{

using geoid_test::ModelWkt;

// GetFirstId has to come before GetNextId, as it starts the walk that GetNextId carries on. The
// loop stops at the first id that IsValidId rejects and keeps order and repeats just as the list
// gives them.
std::vector<int> Enumerate(CGeoidList& list)
{
    std::vector<int> ids;
    for (int id = list.GetFirstId(); CGeoidList::IsValidId(id); id = list.GetNextId())
        ids.push_back(id);
    return ids;
}

// Reads the models straight from the list's vectors, so it can show entries that the GetFirstId
// walk leaves out.
std::vector<int> Ids(const std::vector<CGeoidInfo>& models)
{
    std::vector<int> ids;
    for (const CGeoidInfo& d : models)
        ids.push_back(d.Id);
    return ids;
}

// Answers every folder request with the same path, whatever its arguments. Only kind 0x80000 has a
// subfolder, so project model files are looked up in the Geoid folder below it.
class ProjectTree : public Rux::IProjectFolders
{
public:
    std::string folder;
    CString GetFolder(DWORD, bool) const override { return CString(folder.c_str()); }
    CString GetProjectFolder() const override { return CString(folder.c_str()); }
    CString GetSubFolder(DWORD kind) const override { return kind == 0x80000 ? CString("\\Geoid") : CString(); }
};

// Joins the base fixture's test catalogue to a project folder under the same root. A test must
// call StartSmallCatalogue or StartCatalogue itself, which lets one of them run on an empty
// catalogue.
class HeightModels : public geoid_test::GeoidInstallation
{
protected:
    void SetUp() override
    {
        GeoidInstallation::SetUp();
        project.folder = (root / "project").string();
    }
    // Models 5 (file present, 0.03 m), 7 (file missing), 8 (named "Model - Old"), level model
    // 1005 (file present, 0.04 m), and entries numbered 900, 999 and 2500 that are never listed.
    void StartSmallCatalogue()
    {
        // These two files are the only ones written. Model 7 names seven.gtx, which stays absent
        // and gives the missing-file results in the tests below.
        PutGeoidFile("five.gtx");
        PutGeoidFile("level.gtx");
        // An open fragment: each use adds the figure and the closing bracket, as in "0.03]".
        const std::string sd = ",PARAMETER[\"transformation_accuracy\",";
        AddModel(ModelWkt(5, "Five", "five.gtx", "GTX", sd + "0.03]"));
        AddModel(ModelWkt(7, "Seven", "seven.gtx", "GTX"));
        AddModel(ModelWkt(8, "Model - Old", "", ""));
        AddModel(ModelWkt(1005, "Level", "level.gtx", "DSBB", sd + "0.04]"));
        AddModel(ModelWkt(900, "Catalogue local", "x.gtx", "GTX"));
        AddModel(ModelWkt(999, "Never", "x.gtx", "GTX"));
        AddModel(ModelWkt(2500, "Beyond", "x.gtx", "GTX"));
        StartCatalogue();
    }
    ProjectTree project;
};

// Mode 0 walks the geoid models, 1 the level models, 2 both and 3 none. The second value is the
// lowest id offered: from 2 upwards, mode 0 drops 0 and 1 and leaves 900.
TEST_F(HeightModels, EnumerationOverAnEmptyCatalogue)
{
    StartCatalogue();
    struct Case
    {
        int mode, minId;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {0, 0, {0, 1, 900}},       {0, 2, {900}},     {2, 2, {900, 1900}}, // level model 1000 is never offered after the geoid models
        {2, 0, {0, 1, 900, 1900}}, {1, 1001, {1900}}, {1, 0, {1000, 1900}}, {3, 0, {}},
    };
    for (const Case& c : cases)
    {
        CGeoidList list(c.mode, c.minId, -1, 0);
        EXPECT_EQ(Enumerate(list), c.ids) << "mode " << c.mode << " min " << c.minId;
    }
    CGeoidList never(0, 0, -1, 0);
    EXPECT_EQ(never.GetNextId(), -1); // not started with GetFirstId
}

TEST_F(HeightModels, CatalogueListsAndFilters)
{
    StartSmallCatalogue();
    CGeoidList all(2, 0, -1, 0);
    EXPECT_EQ(Ids(all.GeoidModels), (std::vector<int>{0, 1, 5, 7, 8, 900}));
    // The vector does hold 1000, although a walk in mode 2 passes over it.
    EXPECT_EQ(Ids(all.LevelModels), (std::vector<int>{1000, 1005, 1900}));
    EXPECT_EQ(all.GeoidModels.back().ShortName, "YLM Vertical Offset Model"); // the built-in 900
    CGeoidList selected(0, 0, 5, 0);
    // Naming model 5 narrows the catalogue entries to that one, so 7 and 8 go, while the built-in
    // 0, 1 and 900 stay.
    EXPECT_EQ(Ids(selected.GeoidModels), (std::vector<int>{0, 1, 5, 900}));
    CGeoidList usable(2, 0, -1, 1);
    // The last argument drops model 7, whose file is missing. Model 8 names no file at all and is
    // kept.
    EXPECT_EQ(Ids(usable.GeoidModels), (std::vector<int>{0, 1, 5, 8, 900}));
    EXPECT_EQ(Ids(usable.LevelModels), (std::vector<int>{1000, 1005, 1900}));
}

TEST_F(HeightModels, ChecksFlagsAndMessages)
{
    StartSmallCatalogue();
    struct Case
    {
        int geoid, level, check, flags;
    };
    // The flags add up: 0x4 appears as soon as the pair holds a model other than the built-in 0, 1
    // and 1000, 0x400 marks a missing geoid file, 0x40 an unknown geoid number and 0x80 an unknown
    // level number. Model 7 therefore gives 0x400 + 0x4 = 0x404, and 5 with 1006 gives 0x80 + 0x4
    // = 0x84.
    const Case cases[] = {
        {0, 1000, 1, 0},     {1, 1000, 1, 0},    {5, 1000, 1, 0x4},  {5, 1000, 0, 0x4},
        {7, 1000, 1, 0x404}, {6, 1000, 1, 0x44}, {5, 1006, 1, 0x84}, {0, 1005, 1, 0x4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckHeightModels(c.geoid, c.level, {}, {}, &project, c.check), c.flags) << c.geoid << "/" << c.level;

    std::string message;
    // The verifying call reports problems alone: 0x400 here, where CheckHeightModels gives 0x404
    // for the same pair.
    EXPECT_EQ(VerifyHeightModels(7, 1000, {}, {}, &project, &message, 2), 0x400);
    EXPECT_NE(message.find("Geoid file "), std::string::npos);
    EXPECT_NE(message.find("seven.gtx was not found"), std::string::npos);
    EXPECT_NE(message.find("Survey Datum will be used"), std::string::npos);
    EXPECT_NE(message.find("correct vertical datums"), std::string::npos);
    // The text left by the call before must be gone afterwards, so this also shows that the
    // message is cleared.
    EXPECT_EQ(VerifyHeightModels(7, 1000, {}, {}, &project, &message, 0), 0x400);
    EXPECT_TRUE(message.empty()); // silent
    EXPECT_EQ(VerifyHeightModels(6, 1000, {}, {}, &project, &message, 2), 0x40);
    EXPECT_TRUE(message.empty()); // an unknown number is reported by flag only

    EXPECT_EQ(VerifyGeoidModel(5, &project, 0), 0);
    EXPECT_EQ(VerifyGeoidModel(6, &project, 0), 0x40);
    EXPECT_EQ(VerifyGeoidModel(7, &project, 0), 0x400);

    // A datum record and a packed id must lead to the same flags as the two separate numbers, so
    // the results repeat those of the table above.
    sDatumDef def{};
    def.geoid_model = 7;
    def.level_model = 1000;
    EXPECT_EQ(CheckDatumHeightModels(def, &project, 1), 0x404);
    EXPECT_EQ(CheckHeightModelsById(MakeHeightModelId(5, 1005), &project, 1), 0x4);
    EXPECT_EQ(CheckHeightModelsById(MakeHeightModelId(5, 1006), &project, 1), 0x84);
}

TEST_F(HeightModels, ProjectModelFiles)
{
    StartSmallCatalogue();
    const std::string inProject = (root / "project/Geoid/model.ylmvom").string();
    boost::filesystem::create_directories(root / "project/Geoid");
    std::ofstream(inProject) << "x";
    // A project model named with the old extension pro is looked up with the configured one.
    std::string file = "D:\\Jobs\\model.pro";
    // The folder in the given name is dropped and the full path of the file found is written back.
    // On a miss, below, the name comes back without a folder but with the new extension.
    EXPECT_EQ(ResolveProjectModelFile(900, file, &project), 0);
    EXPECT_EQ(file, inProject);
    file = "other.pro";
    EXPECT_EQ(ResolveProjectModelFile(900, file, &project), 0x400);
    EXPECT_EQ(file, "other.ylmvom");

    std::string geoidFile, levelFile;
    // With both names empty the result is 1, which is none of the missing-file flags. Filling just
    // the level name turns it into 0x400, and level model 1000 adds no 0x800.
    EXPECT_EQ(ResolveHeightModelFiles(5, 1000, geoidFile, levelFile, &project), 1);
    levelFile = "unused.pro";
    EXPECT_EQ(ResolveHeightModelFiles(5, 1000, geoidFile, levelFile, &project), 0x400);
    geoidFile = "model.pro";
    levelFile = "missing.pro";
    // The geoid file is found and replaced by its full path, so what remains is 0x800, the flag
    // for a missing level file.
    EXPECT_EQ(ResolveHeightModelFiles(900, 1900, geoidFile, levelFile, &project), 0x800);
    EXPECT_EQ(geoidFile, inProject);

    // The built-in local model with its file in the project passes; with a missing file it does not.
    std::string message;
    EXPECT_EQ(VerifyHeightModels(900, 1000, "model.pro", {}, &project, &message, 2), 0);
    EXPECT_EQ(VerifyHeightModels(900, 1000, "gone.pro", {}, &project, &message, 2), 0x400);
    EXPECT_NE(message.find("gone.ylmvom was not found"), std::string::npos);
}

TEST_F(HeightModels, PackedIdsNamesAndAccuracy)
{
    StartSmallCatalogue();
    int id = -1;
    // An unknown level number returns false but still leaves a usable id, with the level part set
    // back to 1000. An unknown geoid number, further down, sets the whole id to 0.
    EXPECT_FALSE(ComposeHeightModelId(id, 5, 1006, true));
    EXPECT_EQ(id, MakeHeightModelId(5, 1000));
    EXPECT_TRUE(ComposeHeightModelId(id, 5, 1005, true));
    EXPECT_EQ(id, MakeHeightModelId(5, 1005));
    EXPECT_FALSE(ComposeHeightModelId(id, 6, 1005, true));
    EXPECT_EQ(id, 0);
    id = MakeHeightModelId(5, 1005);
    EXPECT_FALSE(ReplaceGeoidModel(id, 6, true));
    // The rejected geoid number is dropped and the level number 1005 is left on its own.
    EXPECT_EQ(id, 1005);
    id = MakeHeightModelId(5, 1005);
    EXPECT_TRUE(ReplaceLevelModel(id, 1900, true));
    EXPECT_EQ(id, MakeHeightModelId(5, 1900));
    int g = 0, l = 0;
    EXPECT_TRUE(SplitHeightModelId(MakeHeightModelId(5, 1005), g, l, true));
    EXPECT_EQ(g, 5);
    EXPECT_EQ(l, 1005);
    EXPECT_FALSE(ExtractLevelModel(MakeHeightModelId(5, 1006), l, true));
    // With the last argument false the number is not checked against the catalogue, so the unknown
    // 1006 is accepted.
    EXPECT_TRUE(ExtractLevelModel(MakeHeightModelId(5, 1006), l, false));

    // The two accuracies combine as the root of the sum of squares: 0.03 and 0.04 give sqrt(0.0009
    // + 0.0016) = 0.05.
    EXPECT_NEAR(GetHeightModelStdDev(5, 1005), 0.05, 1e-12);
    EXPECT_NEAR(GetHeightModelStdDevById(MakeHeightModelId(5, 1005)), 0.05, 1e-12);
    EXPECT_NEAR(GetHeightModelStdDev(-3, 1), 0.0, 1e-12); // no models at all
    EXPECT_NEAR(GetHeightModelStdDev(1, 1000), 0.1, 1e-12);

    EXPECT_EQ(GetHeightModelDatumName(1), "Manual Height Offset");
    EXPECT_EQ(GetHeightModelShortName(5), "five");
    // The part of "Model - Old" after the dash gives way to the file name. Model 5 has no such
    // dash in its name, so its label is the file name alone.
    EXPECT_EQ(GetHeightModelLabel(8, true, "C:\\Data\\grid.bin"), "Model - grid.bin");
    EXPECT_EQ(GetHeightModelLabel(5, true, "C:\\Data\\grid.bin"), "grid.bin");
    EXPECT_EQ(GetHeightModelLabel(5, false, ""), "five");
}

TEST_F(HeightModels, ChoiceListFillers)
{
    StartSmallCatalogue();
    CChoiceList combo;
    // Model 7 is missing from the expected items because its file does not exist.
    ASSERT_TRUE(FillGeoidModelCombo(combo, 0, -1, true, false));
    std::vector<std::pair<std::string, intptr_t>> got;
    for (const auto& item : combo.Items())
        got.emplace_back(item.text, item.data);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, intptr_t>>{{"Horizontal Datum", 0},
                                                                  {"Manual Offset", 1},
                                                                  {"five", 5},
                                                                  {"Model - Old", 8},
                                                                  {"YLM Vertical Offset Model", 900}}));
    ASSERT_TRUE(FillLevelModelCombo(combo, 1000, -1, true, true));
    // The list still held five entries from the filler before, so a count of 3 shows that filling
    // starts from an empty list.
    ASSERT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.GetText(1), "Level");
    EXPECT_EQ(combo.GetItemData(1), 1005);
    // Starting at id 2 leaves out 0 and 1, which puts model 5 first. Level models follow the geoid
    // models, so 1900 comes last.
    ASSERT_TRUE(FillHeightModelCombo(combo, 2, 5, true, false));
    EXPECT_EQ(combo.GetItemData(0), 5);
    EXPECT_EQ(combo.GetItemData(combo.GetCount() - 1), 1900);

    // Only models of one file option; none of them gives the placeholder.
    ASSERT_TRUE(FillHeightModelComboByFileOption(combo, 19, -1, false, true));
    ASSERT_EQ(combo.GetCount(), 1);
    EXPECT_EQ(combo.GetItemData(0), 1005);
    // Nothing matches option 13, so the list gets one entry with data -1. The last argument
    // chooses between the two placeholder texts.
    ASSERT_TRUE(FillHeightModelComboByFileOption(combo, 13, -1, false, true));
    EXPECT_EQ(combo.GetText(0), "No height datum model available");
    EXPECT_EQ(combo.GetItemData(0), -1);
    FillHeightModelComboByFileOption(combo, 13, -1, false, false);
    EXPECT_EQ(combo.GetText(0), "Not Available");

    ASSERT_TRUE(FillNoLevelModelCombo(combo, true));
    EXPECT_EQ(combo.GetText(0), "No Height Level Correction Applied");
    EXPECT_EQ(combo.GetItemData(0), 1000);

    // Model files by extension, without case, listed without changing the working directory.
    const auto cwd = boost::filesystem::current_path();
    boost::filesystem::create_directories(root / "project");
    for (const char* name : {"b.YLMVOM", "a.ylmvom", "c.gtx", "d.txt"})
        std::ofstream((root / "project" / name).string()) << "x";
    ASSERT_TRUE(FillModelFileCombo(combo, (root / "project").string(), {"ylmvom", "gtx"}, false));
    ASSERT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.GetText(0), "a.ylmvom");
    EXPECT_EQ(combo.GetText(1), "b.YLMVOM");
    EXPECT_EQ(combo.GetText(2), "c.gtx");
    // The data is the position counted from one, so the third entry carries 3.
    EXPECT_EQ(combo.GetItemData(2), 3);
    EXPECT_EQ(boost::filesystem::current_path(), cwd);
    ASSERT_TRUE(FillModelFileCombo(combo, (root / "project").string(), {"pro"}, true));
    EXPECT_EQ(combo.GetText(0), "No height model files available");
    FillModelFileCombo(combo, (root / "project").string(), {"pro"}, false);
    EXPECT_EQ(combo.GetText(0), "No Files Found");
}

} // namespace

namespace
{

// The hooks are plain functions without an object, so their counts live in globals.
int g_acquired = 0, g_released = 0;
bool CountAcquire()
{
    ++g_acquired;
    return true;
}
void CountRelease()
{
    ++g_released;
}

// The program hands in its counted library start: a definition holds a count
// while it reads the catalogue, a list for as long as it lives.
TEST_F(HeightModels, CatalogueReadUnderTheProgramsLibraryCount)
{
    StartSmallCatalogue();
    SetGeoidCatalogueStart(CountAcquire, CountRelease);
    // Reset after the catalogue is started and the hooks are set, so the counts below cover just
    // the steps that follow.
    g_acquired = g_released = 0;
    EXPECT_EQ(CGeoidInfo(5).Id, 5);
    EXPECT_EQ(g_acquired, 1);
    EXPECT_EQ(g_released, 1);
    CGeoidInfo(1); // built-in: no catalogue, no count
    EXPECT_EQ(g_acquired, 1);
    {
        CGeoidList list(0, 0, -1, 0);
        // Definitions read while the list is built take and return counts of their own. The
        // difference leaves those pairs out and shows the one count the list still holds, which
        // its destructor returns at the end of this block.
        EXPECT_EQ(g_acquired - g_released, 1);
    }
    EXPECT_EQ(g_acquired, g_released);
    // The hooks outlast the test, so they are taken out again to keep later tests from running
    // through these counters.
    SetGeoidCatalogueStart(nullptr, nullptr);
}

} // namespace
