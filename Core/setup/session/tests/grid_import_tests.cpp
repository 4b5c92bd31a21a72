// The grid import on generated grids, read back with the grid library: ten
// points into a layer, a layer of another grid, and the refusals with the
// reasons the operator sees.
#include <gtest/gtest.h>

#include "Core/setup/session/GridDescription.h"
#include "Core/setup/session/GridImport.h"
#include "libraries/core/Progress.h"
#include "libraries/database/HdrList.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/geodesy/datum/tests/datum_test_lists.h"
#include "libraries/grids/Grid.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace Rux::SessionSetup;

namespace
{
// A temporary folder for the generated grids and the datum definition the imports need. The
// definition is built once and has to outlive each import that is given its address.
struct ImportFixture
{
    ImportFixture()
    {
        char tmpl[] = "/tmp/rux-grid-import-XXXXXX";
        folder = ::mkdtemp(tmpl);
        // Needed only while the definition is built; it ends with the constructor, whereas the
        // datum serves the whole test.
        CHdrList header;
        DatumTestLists::MakeEd50Utm(header);
        // EXPECT, because ASSERT returns from the function on failure and cannot be used in a
        // constructor.
        EXPECT_TRUE(BuildDatumTrafoDef(&datum, &header, nullptr, 0));
    }
    ~ImportFixture()
    {
        // Releases what BuildDatumTrafoDef set up.
        ClearDatumTrafoDef(&datum);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Creates an empty grid with two layers and returns its full path. Unit type 1 makes it
    // geographic.
    std::string MakeGrid(const std::string& name, int unitType = 0)
    {
        sGridDescription d;
        d.fileName = (folder + "/" + name).c_str();
        d.unitType = unitType;
        // Cells of 1 on a whole-number origin: test points ending in .5 stay half a unit away from
        // the whole numbers, where rounding could move them into a neighbouring cell.
        d.baseCellSize = 1.0;
        d.originX = 1000.0;
        d.originY = 2000.0;
        for (const char* layerName : {"Survey Data", "Reference"})
        {
            sGridLayerDef layer;
            layer.state = sGridLayerDef::kNew;
            layer.name = layerName;
            layer.configuration = kConfigSimple;
            layer.value = 1;
            d.layers.push_back(layer);
        }
        EXPECT_EQ(CreateGridFile(d, true), eCreateGridResult::kDone);
        return d.fileName.GetString();
    }
    std::string folder;
    sDatumTrafoDef datum{}; // the survey's: ED50 / UTM 31N
};

// The mean of the level-0 cell at (x, y); NaN when it holds nothing.
double MeanAt(const std::string& path, int layer, double x, double y)
{
    // Opened anew for each call, so the value comes from the file and not from memory the import
    // left behind.
    CRUXGrid grid;
    EXPECT_TRUE(grid.Open(path, true));
    std::vector<std::uint8_t> rec(static_cast<std::size_t>(grid.GetRecordLength(layer)), 0);
    // A cell can be empty in two ways: there is no record for it, or the record is not marked as
    // holding data. Both give NaN.
    if (!grid.GetBinRecordAt(layer, 0, x, y, rec.data()) || !grid.GetLayerCodec(layer).HasData(rec.data()))
        return std::nan("");
    return grid.GetLayerCodec(layer).GetValue(rec.data(), 0);
}
} // namespace

TEST(GridImport, TenPointsFillTheTargetLayer)
{
    ImportFixture f;
    const std::string target = f.MakeGrid("target.grd");
    const std::string points = f.folder + "/ten.pts";
    {
        std::ofstream out(points);
        // From 1000.5 2000.5 -10 to 1027.5 2018.5 -19. Steps of 3 and 2 put each point in a cell
        // of its own, so the cell's mean is the point's depth.
        for (int i = 0; i < 10; ++i)
            out << 1000.5 + 3 * i << " " << 2000.5 + 2 * i << " " << -10.0 - i << "\n";
    }
    sGridImportChoice choice;
    choice.sourceFormat = sGridImportChoice::kPoints;
    choice.sourceFile = points.c_str();
    choice.targetFile = target.c_str();
    choice.targetLayer = 1;
    CGridImport import(choice, &f.datum, nullptr);
    ASSERT_TRUE(import.Run()) << import.GetError().GetString();
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        // For i = 4 this is the cell at 1012.5, 2008.5 with -14.
        EXPECT_DOUBLE_EQ(MeanAt(target, 1, 1000.5 + 3 * i, 2000.5 + 2 * i), -10.0 - i);
        // The other layer must stay empty at the same places, which shows that the target layer
        // index is respected.
        EXPECT_TRUE(std::isnan(MeanAt(target, 0, 1000.5 + 3 * i, 2000.5 + 2 * i)));
    }

    // That layer copied into another grid's first layer.
    const std::string copy = f.MakeGrid("copy.grd");
    sGridImportChoice fromGrid;
    fromGrid.sourceFormat = sGridImportChoice::kGrid;
    fromGrid.sourceFile = target.c_str();
    // Source layer 1 goes to target layer 0. With different indices a mix-up of the two would read
    // the empty layer and fail.
    fromGrid.sourceLayer = 1;
    fromGrid.targetFile = copy.c_str();
    fromGrid.targetLayer = 0;
    CGridImport gridImport(fromGrid, &f.datum, nullptr);
    ASSERT_TRUE(gridImport.Run()) << gridImport.GetError().GetString();
    // The second point of the file, i = 1: -10 - 1 = -11.
    EXPECT_DOUBLE_EQ(MeanAt(copy, 0, 1003.5, 2002.5), -11.0);
}

// Each case must fail with its exact message, because that text is what the caller gets from
// GetError.
TEST(GridImport, RefusalsGiveTheirReasons)
{
    ImportFixture f;
    const std::string target = f.MakeGrid("target.grd");
    const std::string geographic = f.MakeGrid("geo.grd", 1);
    const std::string text = f.folder + "/text.grd";
    // The extension is right and the content is not, so the refusal has to come from reading the
    // file.
    std::ofstream(text) << "not a grid";
    const std::string points = f.folder + "/p.pts";
    std::ofstream(points) << "1000.5 2000.5 -3\n";
    struct Case
    {
        const char* what;
        int format;
        std::string source, targetFile;
        const char* error;
        // Only the first case turns this off; the others need the datum to get as far as their own
        // reason.
        bool withDatum = true;
    } cases[] = {
        {"no datum", sGridImportChoice::kPoints, points, target, "Could not initialize grid units", false},
        {"geographic target", sGridImportChoice::kPoints, points, geographic,
         "The Grid 'geo.grd' uses unit type 'Geographical Seconds', this is not supported."},
        {"target missing", sGridImportChoice::kPoints, points, f.folder + "/none.grd",
         "Could not open sounding grid file 'none.grd'.\nPlease close other utilities using this file first."},
        {"source not a grid", sGridImportChoice::kGrid, text, target, "Invalid Source Grid Version"},
        {"source missing", sGridImportChoice::kGrid, f.folder + "/gone.grd", target, "Invalid Source Grid Version"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sGridImportChoice choice;
        choice.sourceFormat = c.format;
        choice.sourceFile = c.source.c_str();
        choice.sourceLayer = 0;
        choice.targetFile = c.targetFile.c_str();
        choice.targetLayer = 0;
        CGridImport import(choice, c.withDatum ? &f.datum : nullptr, nullptr);
        EXPECT_FALSE(import.Run());
        // The messages name the file without its folder. A missing source and an unreadable one
        // share the same text.
        EXPECT_STREQ(import.GetError().GetString(), c.error);
    }
    // The refused geographic grid was not written to; the point of p.pts would have landed at this
    // position if its coordinates had been taken as they are.
    EXPECT_TRUE(std::isnan(MeanAt(geographic, 0, 1000.5, 2000.5)));
}

TEST(GridImport, CancelEndsTheImport)
{
    // Returning false asks the import to stop, here at the first report.
    struct Stop : Rux::IProgress
    {
        bool OnProgress(Rux::ProgressInfo) override { return false; }
    } stop;
    ImportFixture f;
    const std::string target = f.MakeGrid("target.grd");
    const std::string points = f.folder + "/many.pts";
    {
        std::ofstream out(points);
        // 100 columns by 50 rows, up to 1099.5, 2049.5. The import must report progress at least
        // once while it works, or the stop is never asked for.
        for (int i = 0; i < 5000; ++i)
            out << 1000.5 + i % 100 << " " << 2000.5 + i / 100 << " -4\n";
    }
    sGridImportChoice choice;
    choice.sourceFile = points.c_str();
    choice.targetFile = target.c_str();
    choice.targetLayer = 0;
    CGridImport import(choice, &f.datum, &stop);
    EXPECT_FALSE(import.Run());
    // A cancel counts as a failure with a reason of its own. The target is not examined, so the
    // test leaves open how many points were written before the stop.
    EXPECT_STREQ(import.GetError().GetString(), "Interrupted by User");
}
