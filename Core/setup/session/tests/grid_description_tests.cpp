// The grid description, the grid creation behind the create dialog's OK and
// the terrain layer lists. Every grid written here is read back with the
// grid library's own reader; expected field lists and ids are the ones the
// layer configurations and the layer-id rule give, worked by hand.
#include <gtest/gtest.h>

#include "Core/setup/session/GridDescription.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/grids/Grid.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace Rux::SessionSetup;

namespace
{
// A temporary folder of its own for one test, so that a listing of it shows exactly what that test
// wrote. The destructor also runs when an ASSERT leaves the test early.
struct Scratch
{
    Scratch()
    {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array.
        // The string takes a copy before the array goes out of scope.
        char tmpl[] = "/tmp/rux-grid-description-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~Scratch()
    {
        // With an error code a failed removal is ignored; the throwing overload could end the
        // program from within a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // The parts are only joined: no folder is created, which the "folder missing" case relies on.
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// A layer to be created, with the value flag alone set. The flags count only for the user-defined
// configuration; the others bring their own fields, so configuration 4 still gives fields 0 to 11.
sGridLayerDef NewLayer(const char* name, int configuration, int dataType = 0)
{
    sGridLayerDef layer;
    layer.state = sGridLayerDef::kNew;
    layer.name = name;
    layer.configuration = static_cast<std::uint32_t>(configuration);
    layer.dataType = dataType;
    layer.value = 1;
    return layer;
}

// The fields a layer of the file has, in field-number order.
std::vector<int> FieldsOf(const CRUXGrid& grid, int layer)
{
    // Asking the codec number by number gives ascending order whatever the order in the record, so
    // the result compares directly with the tables. LayerValueKinds, in contrast, is expected in
    // its own order.
    std::vector<int> fields;
    for (int f = 0; f < CRUXGridCodec::kFieldCount; ++f)
        if (grid.GetLayerCodec(layer).HasField(f))
            fields.push_back(f);
    return fields;
}

// Names without their folder, sorted because a directory iterator gives no fixed order. A partial
// file left by the creation would show up as one name too many.
std::vector<std::string> Files(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST(CreateGridFile, EveryConfigurationGivesItsFieldsAndTheHeader)
{
    Scratch dir;
    sGridDescription d;
    d.fileName = (dir / "new grid.grd").c_str();
    d.baseCellSize = 0.25;
    d.originX = 412345.5;
    d.originY = 6123456.25;
    // The data types run 0, 1, 2, 3, 0, 1 over configurations 0 to 5, so from layer 4 on the two
    // numbers differ and a mix-up of kind and configuration would be noticed.
    for (int c = 0; c <= 5; ++c)
        d.layers.push_back(NewLayer(("Layer " + std::to_string(c)).c_str(), c, c % 4));
    // The user-defined layer keeps the hit count, date and quality flag.
    d.layers[5].hitCount = 1;
    // Together with the value flag from NewLayer, these flags lead to the last row of the table:
    // value gives fields 0 and 2, hit count 1, date 11 and quality 10.
    d.layers[5].date = 1;
    d.layers[5].quality = 1;
    ASSERT_EQ(CreateGridFile(d, true), eCreateGridResult::kDone);
    // The target must be the only file after a success too, with nothing temporary left beside it.
    EXPECT_EQ(Files(dir.path), std::vector<std::string>{"new grid.grd"});

    CRUXGrid grid;
    ASSERT_TRUE(grid.Open(d.fileName.GetString(), true));
    EXPECT_DOUBLE_EQ(grid.GetCellSize(), 0.25);
    EXPECT_EQ(grid.GetGridMode(), 0);
    double x = 0, y = 0;
    grid.GetOrigin(x, y);
    EXPECT_DOUBLE_EQ(x, 412345.5);
    EXPECT_DOUBLE_EQ(y, 6123456.25);
    ASSERT_EQ(grid.GetLayerCount(), 6);
    // Indexed by configuration number. Fields 0 and 2 are in each row; configuration 0 has no
    // count field 1, and only the last row depends on the layer's flags.
    const std::vector<int> expected[] = {
        {0, 2},
        {0, 1, 2},
        {0, 1, 2, 3},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
        {0, 1, 2, 10, 11},
    };
    // The layers were pushed in configuration order, so c serves both as layer index and as table
    // index. This holds only as long as the file keeps the order of the description.
    for (int c = 0; c <= 5; ++c)
    {
        SCOPED_TRACE(c);
        EXPECT_EQ(FieldsOf(grid, c), expected[c]);
        std::string name;
        int kind = -1;
        ASSERT_TRUE(grid.GetLayerName(c, name));
        ASSERT_TRUE(grid.GetLayerKind(c, kind));
        EXPECT_EQ(name, "Layer " + std::to_string(c));
        EXPECT_EQ(kind, c % 4);
    }
}

// Checks the flag-to-kind rule without a file, and the limits of the configuration number.
TEST(CreateGridFile, UserDefinedFlagsGiveTheirValueKinds)
{
    struct Case
    {
        // In the order value, hit count, 95% confidence, the group of kinds 4 to 9, date, quality.
        // The kinds follow the flags, not their numbers: all six set give 0, 2, then 1, 3, 4 to 9,
        // and 11 before 10. Kind 0 comes first even without the value flag, as the last case shows
        // with 0, 10.
        std::uint8_t flags[6];
        std::vector<int> kinds;
    } cases[] = {
        {{1, 0, 0, 0, 0, 0}, {0, 2}},
        {{1, 1, 1, 0, 0, 0}, {0, 2, 1, 3}},
        {{1, 0, 0, 1, 0, 0}, {0, 2, 4, 5, 6, 7, 8, 9}},
        {{1, 1, 1, 1, 1, 1}, {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 11, 10}},
        {{0, 0, 0, 0, 0, 1}, {0, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayerValueKinds(kConfigUserDefined, c.flags), c.kinds);
    // The valid configurations are 0 to 5. The numbers just outside, 6 and -1, must give an empty
    // list instead of reading beyond a table.
    const std::uint8_t none[6] = {};
    EXPECT_TRUE(LayerValueKinds(6, none).empty());
    EXPECT_TRUE(LayerValueKinds(-1, none).empty());
    EXPECT_EQ(GetLayerConfigurationName(2), CString("Standard Grid: Mean, Count and 95% Confidence Level"));
    EXPECT_EQ(GetLayerConfigurationName(5), CString("User Defined Grid"));
    // An unknown number gives an empty name, not an error.
    EXPECT_TRUE(GetLayerConfigurationName(6).IsEmpty());
}

// Unit type 1 has its cell size in seconds in the description, while the grid file holds degrees.
TEST(CreateGridFile, GeographicGridKeepsSecondsAndReadsBackInSeconds)
{
    Scratch dir;
    sGridDescription d;
    d.fileName = (dir / "geo.GRD").c_str();
    d.unitType = 1;
    d.baseCellSize = 2.0;
    d.layers.push_back(NewLayer("Survey Data", kConfigStandard));
    ASSERT_EQ(CreateGridFile(d, false), eCreateGridResult::kDone);
    CRUXGrid grid;
    ASSERT_TRUE(grid.Open(d.fileName.GetString(), true));
    EXPECT_EQ(grid.GetGridMode(), 1);
    sGridDescription read;
    read.ReadFromGrid(grid, false);
    EXPECT_EQ(read.unitType, 1);
    // Compared with the size the file holds, not with the 2.0 entered, so this checks the factor
    // alone: a stored 0.0005 has to read as 1.8.
    EXPECT_DOUBLE_EQ(read.baseCellSize, grid.GetCellSize() * 3600.0);
    // The grid was created with false as the second argument, and the description read back
    // reports the origin as not fixed.
    EXPECT_FALSE(read.originFixed);
}

// Refusals and failures leave an existing target as it was and no partial file beside it.
TEST(CreateGridFile, RefusalsLeaveTheTargetAlone)
{
    Scratch dir;
    const std::string target = dir / "keep.grd";
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // first creation is tried.
    std::ofstream(target) << "operator's old grid";
    // A description that would succeed as it stands. Each case spoils one thing in it, so the
    // result code can only come from that one thing.
    auto good = [&] {
        sGridDescription d;
        d.fileName = target.c_str();
        d.layers.push_back(NewLayer("Survey Data", kConfigStandard));
        return d;
    };
    struct Case
    {
        const char* what;
        // Changes the valid description into the refused one. Most cases alter a member; "folder
        // missing" turns to another path and leaves the old target out of it.
        std::function<void(sGridDescription&)> edit;
        eCreateGridResult result;
    } cases[] = {
        {"cell size 0", [](sGridDescription& d) { d.baseCellSize = 0.0; }, eCreateGridResult::kBadCellSize},
        {"negative cell size", [](sGridDescription& d) { d.baseCellSize = -0.5; }, eCreateGridResult::kBadCellSize},
        {"cell size not a number", [](sGridDescription& d) { d.baseCellSize = std::nan(""); },
         eCreateGridResult::kBadCellSize},
        {"no layers", [](sGridDescription& d) { d.layers.clear(); }, eCreateGridResult::kNoLayers},
        {"only removed layers", [](sGridDescription& d) { d.layers[0].state = sGridLayerDef::kRemoved; },
         eCreateGridResult::kNoLayers},
        {"26 layers",
         [](sGridDescription& d) {
             // The valid description already has one layer, so 25 more make 26, one above the
             // limit. Too many layers give the same result as none at all.
             for (int i = 0; i < 25; ++i)
                 d.layers.push_back(NewLayer("More", kConfigMinimum));
         },
         eCreateGridResult::kNoLayers},
        {"unknown configuration", [](sGridDescription& d) { d.layers[0].configuration = 9; },
         eCreateGridResult::kLayerRefused},
        {"folder missing", [&](sGridDescription& d) { d.fileName = (dir / "no/such/folder.grd").c_str(); },
         eCreateGridResult::kCannotCreate},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new description per case, otherwise the edits would add up and a later case would fail
        // for an earlier reason.
        sGridDescription d = good();
        c.edit(d);
        EXPECT_EQ(CreateGridFile(d, false), c.result);
        // Checked after each case: a partial file would add a name, and a target removed too early
        // would be missing.
        EXPECT_EQ(Files(dir.path), std::vector<std::string>{"keep.grd"});
        std::ifstream in(target);
        std::string text;
        // The old text was written without a line end, so this one line is the whole file, and
        // anything appended to it would show as well.
        std::getline(in, text);
        EXPECT_EQ(text, "operator's old grid");
    }
}

// The accepted side of the limit; the refusals above test 26.
TEST(CreateGridFile, TwentyFiveLayersAreTheLimit)
{
    Scratch dir;
    sGridDescription d;
    d.fileName = (dir / "full.grd").c_str();
    // The configurations repeat every six layers, so the full grid mixes all record layouts; layer
    // 24 has configuration 24 % 6 = 0.
    for (int i = 0; i < kMaxGridLayers; ++i)
        d.layers.push_back(NewLayer(("L" + std::to_string(i)).c_str(), i % 6));
    ASSERT_EQ(CreateGridFile(d, false), eCreateGridResult::kDone);
    CRUXGrid grid;
    ASSERT_TRUE(grid.Open(d.fileName.GetString(), true));
    EXPECT_EQ(grid.GetLayerCount(), 25);
    std::string name;
    // Layers count from 0, so index 24 is the twenty-fifth and last.
    ASSERT_TRUE(grid.GetLayerName(24, name));
    EXPECT_EQ(name, "L24");
}

TEST(GridDescription, LayerListsFollowTheStoredStatistics)
{
    Scratch dir;
    sGridDescription d;
    d.fileName = (dir / "terrain.grd").c_str();
    // Only the middle layer stores minimum and maximum, so it alone may get the deepest and
    // shallowest entries.
    d.layers = {NewLayer("Survey Data", kConfigStandard), NewLayer("Full", kConfigExtended),
                NewLayer("Reference", kConfigMinimum)};
    ASSERT_EQ(CreateGridFile(d, false), eCreateGridResult::kDone);

    std::vector<CString> texts;
    std::vector<std::uint32_t> ids;
    ListGridLayers(d.fileName, texts, ids, true);
    const std::vector<CString> expectedTexts = {"Survey Data - Mean", "Full - Mean", "Full - Deepest",
                                                "Full - Shallowest", "Reference - Mean"};
    EXPECT_EQ(texts, expectedTexts);
    // The low 16 bits hold the layer index and the bits above them the statistic: 0 mean, 1
    // deepest, 2 shallowest. Shallowest of layer 1 is therefore 2 * 0x10000 + 1 = 0x20001, and a
    // plain mean entry equals its layer index.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{0, 1, 0x10001, 0x20001, 2}));
    ListGridLayers(d.fileName, texts, ids, false);
    // Three entries after the five of the call before: the lists are replaced, not added to.
    EXPECT_EQ(texts, (std::vector<CString>{"Survey Data", "Full", "Reference"}));
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{0, 1, 2}));

    // The extension decides, in any case; a grid under another name is not listed.
    std::filesystem::copy_file(d.fileName.GetString(), dir / "upper.GRD");
    std::filesystem::copy_file(d.fileName.GetString(), dir / "other.bin");
    ListGridLayers((dir / "upper.GRD").c_str(), texts, ids, false);
    EXPECT_EQ(texts.size(), 3u);
    ListGridLayers((dir / "other.bin").c_str(), texts, ids, false);
    // Both lists held three entries from the previous call, so a file that is not listed must
    // clear them as well.
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(ids.empty());
    ListGridLayers((dir / "missing.grd").c_str(), texts, ids, true);
    EXPECT_TRUE(texts.empty());

    CRUXGrid grid;
    ASSERT_TRUE(grid.Open(d.fileName.GetString(), true));
    sGridDescription read;
    read.ReadFromGrid(grid, false);
    ASSERT_EQ(read.layers.size(), 3u);
    // The layer was created as extended but reads back as user-defined. A caller has to look at
    // the flags for what a layer holds, not at the configuration it was created with.
    EXPECT_EQ(read.layers[1].configuration, static_cast<std::uint32_t>(kConfigUserDefined));
    EXPECT_EQ(read.layers[1].state, sGridLayerDef::kExisting);
    const std::uint8_t* f = read.layers[1].Flags();
    // Fields 0 to 9 turn back into value, hit count, confidence and the group of 4 to 9; without
    // fields 11 and 10 the date and quality flags stay 0.
    EXPECT_EQ(std::vector<int>(f, f + 6), (std::vector<int>{1, 1, 1, 1, 0, 0}));
    f = read.layers[2].Flags();
    EXPECT_EQ(std::vector<int>(f, f + 6), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(read.fileName, d.fileName);
}

// Two cells with known statistics go into one layer and none into the other; the ranges are then
// taken from the file by ReadFromGrid with true.
TEST(GridDescription, LayerRangesWidenTheCellValues)
{
    Scratch dir;
    sGridDescription d;
    d.fileName = (dir / "ranges.grd").c_str();
    d.baseCellSize = 1.0;
    d.layers = {NewLayer("Complete", kConfigComplete), NewLayer("Empty", kConfigComplete)};
    ASSERT_EQ(CreateGridFile(d, true), eCreateGridResult::kDone);
    {
        // The block ends the writing grid before the file is opened again for reading.
        CRUXGrid grid;
        ASSERT_TRUE(grid.Open(d.fileName.GetString(), false));
        const CRUXGridCodec& codec = grid.GetLayerCodec(0);
        struct Cell
        {
            double x, y;
            int count;
            // Field 2 takes the sum, not the mean: -20 over 2 hits is a mean of -10, and -25 over
            // 5 hits is -5.
            double sum, min, max, date;
        } cells[] = {{10.0, 10.0, 2, -20.0, -12.0, -8.0, 1000000.0}, {300.0, 500.0, 5, -25.0, -7.5, -3.0, 2000000.0}};
        for (const Cell& c : cells)
        {
            std::vector<std::uint8_t> rec(static_cast<std::size_t>(grid.GetRecordLength(0)), 0);
            // Field 0 marks the cell as holding data; in the zeroed record it would otherwise
            // count as empty.
            ASSERT_TRUE(codec.SetByte(rec.data(), 0, 1));
            ASSERT_TRUE(codec.SetInt(rec.data(), 1, c.count));
            ASSERT_TRUE(codec.SetDouble(rec.data(), 2, c.sum));
            ASSERT_TRUE(codec.SetDouble(rec.data(), 4, c.min));
            ASSERT_TRUE(codec.SetDouble(rec.data(), 5, c.max));
            ASSERT_TRUE(codec.SetDouble(rec.data(), 11, c.date));
            int col = 0, row = 0, i = 0, j = 0;
            // The partition comes first, since GetBinIndex needs its column and row. All three
            // calls must name the same level, 4, or the indices would belong to a different cell.
            ASSERT_TRUE(grid.GetPartitionIndex(4, c.x, c.y, col, row));
            grid.GetBinIndex(4, c.x, c.y, col, row, i, j);
            ASSERT_TRUE(grid.SetBinRecord(0, 4, col, row, i, j, rec.data()));
        }
        grid.Close();
    }
    CRUXGrid grid;
    ASSERT_TRUE(grid.Open(d.fileName.GetString(), true));
    sGridDescription read;
    read.ReadFromGrid(grid, true);
    ASSERT_EQ(read.layers.size(), 2u);
    const sGridLayerDef& full = read.layers[0];
    // Means -10 and -5, minima -12 and -7 (truncated), maxima -8 and -3, counts 2 and 5.
    EXPECT_EQ(std::make_pair(full.valueMin, full.valueMax), std::make_pair(-11, -4));
    // The limits are cut to whole numbers and then widened by 1 on each side: -7.5 becomes -7 and
    // then -6, while -12 becomes -13.
    EXPECT_EQ(std::make_pair(full.minQuantityMin, full.minQuantityMax), std::make_pair(-13, -6));
    EXPECT_EQ(std::make_pair(full.maxQuantityMin, full.maxQuantityMax), std::make_pair(-9, -2));
    // Counts are exact and are not widened.
    EXPECT_EQ(std::make_pair(full.hitCountMin, full.hitCountMax), std::make_pair(2, 5));
    // Dates get a margin of 86400 on each side, which gives 913600 and 2086400.
    EXPECT_EQ(std::make_pair(full.dateMin, full.dateMax), std::make_pair(1000000 - 86400, 2000000 + 86400));
    // No cell was written here, so each range starts as 0 to 0 and gets the same margins; the
    // count range alone stays at zero width.
    const sGridLayerDef& empty = read.layers[1];
    EXPECT_EQ(std::make_pair(empty.valueMin, empty.valueMax), std::make_pair(-1, 1));
    EXPECT_EQ(std::make_pair(empty.minQuantityMin, empty.minQuantityMax), std::make_pair(-1, 1));
    EXPECT_EQ(std::make_pair(empty.maxQuantityMin, empty.maxQuantityMax), std::make_pair(-1, 1));
    EXPECT_EQ(std::make_pair(empty.hitCountMin, empty.hitCountMax), std::make_pair(0, 0));
    EXPECT_EQ(std::make_pair(empty.dateMin, empty.dateMax), std::make_pair(-86400, 86400));
}

TEST(GridDescription, DesignModelLayersSkipUnnamedAndZero)
{
    Scratch dir;
    // The extension comes from the library, so the name follows the design model kind if that ever
    // changes.
    const std::string path = dir / (std::string("model.") + Rux::ylm::file_extension(Rux::ylm::kind_design_model));
    {
        CYlmFile model;
        model.AddLayer("Channel", Rux::color());
        // A layer named "0" is written to the file but must not be listed.
        model.AddLayer("0", Rux::color());
        ASSERT_TRUE(model.WriteAs(path));
    }
    std::vector<CString> texts;
    std::vector<std::uint32_t> ids;
    ListYlmDesignLayers(nullptr, path.c_str(), texts, ids);
    // The first entry appears although the test adds no such layer. With a null first argument
    // both entries carry the suffix.
    EXPECT_EQ(texts, (std::vector<CString>{"SURVEYLINES (NOT LINKED)", "Channel (NOT LINKED)"}));
    // The two lists are parallel, so an entry's id is found at the index of its text.
    EXPECT_EQ(ids.size(), texts.size());
    // Another extension, or the same file named as a plain model, lists nothing.
    ListYlmDesignLayers(nullptr, (dir / "model.ylm").c_str(), texts, ids);
    EXPECT_TRUE(texts.empty());
    ListProjectDtmLayers(nullptr, (dir / "missing.pro").c_str(), texts, ids);
    EXPECT_TRUE(texts.empty());
    // This file exists and has layers, so the empty result comes from its being no project and not
    // from a failed open.
    ListProjectDtmLayers(nullptr, path.c_str(), texts, ids);
    EXPECT_TRUE(texts.empty());
}

// Formats map to three kinds, and neighbouring formats need not share one: 1 gives 7, 2 gives 8
// and 3 gives 6 again. The negative format gets 6 as well.
TEST(GridDescription, AngleMaskKinds)
{
    const std::pair<int, int> cases[] = {{0, 6}, {1, 7},  {2, 8},  {3, 6},  {6, 7},  {7, 8},
                                         {9, 7}, {12, 7}, {13, 7}, {14, 8}, {15, 6}, {-1, 6}};
    for (const auto& [format, kind] : cases)
        EXPECT_EQ(GetAngleMaskKind(format), kind) << format;
}
