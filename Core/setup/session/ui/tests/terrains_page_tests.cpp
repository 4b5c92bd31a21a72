// The "Additional Terrains" page in the dialog, over a session whose
// terrains name a generated grid, a missing grid and a manual height.
// Expected texts and ids come from the page's rules and the layer-id rule
// (statistic in the high 16 bits), worked by hand.
#include <gtest/gtest.h>

#include "Core/setup/session/GridDescription.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/SessionTerrains.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/UnitLibrary.h"

#include <filesystem>

#include <unistd.h>

using namespace Rux::SessionSetup;
using Rux::SessionSetup::Testing::DialogFixture;

namespace
{
struct TerrainFixture
{
    TerrainFixture()
    {
        char tmpl[] = "/tmp/rux-terrains-XXXXXX";
        folder = ::mkdtemp(tmpl);
        grid = folder + "/a.grd";
        sGridDescription d;
        d.fileName = grid.c_str();
        for (auto [name, configuration] : {std::pair{"Survey Data", kConfigStandard}, {"Full", kConfigExtended}})
        {
            sGridLayerDef layer;
            layer.state = sGridLayerDef::kNew;
            layer.name = name;
            layer.configuration = static_cast<std::uint32_t>(configuration);
            layer.value = 1;
            d.layers.push_back(layer);
        }
        EXPECT_EQ(CreateGridFile(d, false), eCreateGridResult::kDone);
        auto set = [&](int i, int type, const std::string& file, const char* description, double height) {
            CTerrainDef t;
            t.Type = type;
            t.FileName = file.c_str();
            t.Description = description;
            t.Manual = height;
            f.session.SetTerrainDef(i, t);
        };
        set(0, CTerrainDef::SoundingGrid, grid, "Main", 0.0);
        set(1, CTerrainDef::SoundingGrid, folder + "/missing.grd", "My seabed", 0.0);
        set(2, CTerrainDef::ManualHeight, "", "Tide", 12.5);
    }
    ~TerrainFixture()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    CSessionTerrains* Open()
    {
        f.dialog->Bar().initialGroup = 0;
        f.dialog->Bar().initialPage = 9;
        if (!f.dialog->OnInitDialog())
            return nullptr;
        return qobject_cast<CSessionTerrains*>(f.dialog->Property().GetContent());
    }
    std::string folder, grid;
    DialogFixture f;
};

void Choose(CSessionTerrains& page, int row, int col, const char* text)
{
    page.Grid().SetItemText(row, col, QString::fromUtf8(text));
    page.OnGridEndEdit(row, col);
}
} // namespace

TEST(TerrainsPage, RowsShowTheTerrainsAndAMissingFileKeepsItsDescription)
{
    ASSERT_TRUE(SetUnit(UNIT_METERS));
    TerrainFixture t;
    CSessionTerrains* page = t.Open();
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->Grid();
    ASSERT_EQ(g.GetRowCount(), 11);
    for (int r = 1; r <= 10; ++r)
        EXPECT_EQ(g.GetItemText(r, 0), QString::number(r));
    EXPECT_EQ(g.GetItemText(0, 4), "Layer/Height");

    // A grid outside the project's grid folder: "*" and its path as tooltip.
    EXPECT_EQ(g.GetItemText(1, 1), "Sounding Grid");
    EXPECT_EQ(g.GetItemText(1, 2), "a.grd*");
    EXPECT_TRUE(g.GetCell(1, 2)->IsTooltipEnabled());
    EXPECT_EQ(g.GetCell(1, 2)->GetTooltip().toStdString(), t.grid);
    EXPECT_EQ(g.GetItemText(1, 4), "Survey Data - Mean");

    // The missing file is shown; the operator's description stays.
    EXPECT_EQ(g.GetItemText(2, 2), "<not found>");
    EXPECT_EQ(g.GetCell(2, 2)->GetTooltip().toStdString(), t.folder + "/missing.grd");
    EXPECT_EQ(g.GetItemText(2, 3), "My seabed");
    EXPECT_STREQ(t.f.session.GetTerrainDef(1).Description.GetString(), "My seabed");
    EXPECT_EQ(g.GetItemText(2, 4), "[not selected]");

    EXPECT_EQ(g.GetItemText(3, 2), "N/A");
    EXPECT_EQ(g.GetItemText(3, 4), "12.500 m");
    EXPECT_EQ(g.GetItemText(4, 1), "<not used>");
}

TEST(TerrainsPage, EditsStoreAtOnceByTheTypeRules)
{
    ASSERT_TRUE(SetUnit(UNIT_METERS));
    TerrainFixture t;
    CSessionTerrains* page = t.Open();
    ASSERT_NE(page, nullptr);
    CSession& s = t.f.session;

    // The Deepest choice of layer 1 stores property 1 with layer 1.
    Choose(*page, 1, 4, "Full - Deepest");
    EXPECT_EQ(s.GetTerrainDef(0).LayerId, 1);
    EXPECT_EQ(s.GetTerrainDef(0).LayerProperty, 1);
    EXPECT_EQ(page->Grid().GetItemText(1, 4), "Full - Deepest");

    // A height is edited as the bare number; a text that is no number stores 0.
    page->OnGridBeginEdit(3, 4);
    EXPECT_EQ(page->Grid().GetItemText(3, 4), "12.500");
    Choose(*page, 3, 4, "7.25");
    EXPECT_DOUBLE_EQ(s.GetTerrainDef(2).Manual, 7.25);
    EXPECT_EQ(page->Grid().GetItemText(3, 4), "7.250 m");
    Choose(*page, 3, 4, "deep");
    EXPECT_DOUBLE_EQ(s.GetTerrainDef(2).Manual, 0.0);

    // Description edits store without touching other rows.
    Choose(*page, 3, 3, "Tide gauge");
    EXPECT_STREQ(s.GetTerrainDef(2).Description.GetString(), "Tide gauge");
    EXPECT_STREQ(s.GetTerrainDef(0).Description.GetString(), "Main");

    struct Case
    {
        int row;
        const char* type;
        int typeAfter;
        const char* description;
        std::string file;
        int layerKey;
        const char* fileCell;
    } cases[] = {
        // An unused terrain made a manual height gets its number as description.
        {4, "Manual Height", CTerrainDef::ManualHeight, "Terrain 4", "", 0, "N/A"},
        // Then a grid: the catalogue's first grid and its first layer.
        {4, "Sounding Grid", CTerrainDef::SoundingGrid, "Terrain 4", t.grid, 0, "a.grd*"},
        // The grid terrain made a manual height keeps its description, loses file and layer.
        {1, "Manual Height", CTerrainDef::ManualHeight, "Main", "", 0, "N/A"},
        // "<not used>" clears everything, the description too.
        {3, "<not used>", CTerrainDef::NotUsed, "", "", 0, "N/A"},
        // No design model in the catalogue: the file stays empty and is shown missing.
        {6, "Design Model", CTerrainDef::DesignModel, "Terrain 6", "", 0, "<not found>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.type);
        Choose(*page, c.row, 1, c.type);
        const CTerrainDef& d = s.GetTerrainDef(c.row - 1);
        EXPECT_EQ(d.Type, c.typeAfter);
        EXPECT_STREQ(d.Description.GetString(), c.description);
        EXPECT_EQ(std::string(d.FileName.GetString()), c.file);
        EXPECT_EQ(d.GetLayerKey(), c.layerKey);
        EXPECT_EQ(page->Grid().GetItemText(c.row, 2).toStdString(), c.fileCell);
    }
    // Terrain 2 (the missing grid) was never touched by any of it.
    EXPECT_STREQ(s.GetTerrainDef(1).Description.GetString(), "My seabed");
}

TEST(TerrainCatalogue, FolderScanAndReferencedFiles)
{
    TerrainFixture t;
    std::filesystem::create_directories(t.folder + "/grids");
    std::filesystem::copy_file(t.grid, t.folder + "/grids/b.grd");
    CTerrainCatalogue catalogue;
    catalogue.ScanTerrainFiles((t.folder + "/grids").c_str(), "");
    ASSERT_EQ(catalogue.Entries().size(), 1u);
    EXPECT_STREQ(catalogue.Entries()[0].DisplayName().GetString(), "b.grd");
    catalogue.AddReferencedFiles(t.f.session);
    // a.grd is referenced and exists; missing.grd does not exist.
    ASSERT_EQ(catalogue.Entries().size(), 2u);
    EXPECT_STREQ(catalogue.Entries()[1].DisplayName().GetString(), "a.grd*");
    EXPECT_NE(catalogue.Find(CTerrainDef::SoundingGrid, CString(t.grid.c_str()).MakeUpper()), nullptr);
    EXPECT_EQ(catalogue.Find(CTerrainDef::DesignModel, t.grid.c_str()), nullptr);

    // Another file chosen: the old reference leaves the catalogue.
    CTerrainDef d = t.f.session.GetTerrainDef(0);
    d.FileName = (t.folder + "/grids/b.grd").c_str();
    t.f.session.SetTerrainDef(0, d);
    catalogue.AddReferencedFiles(t.f.session);
    EXPECT_EQ(catalogue.Entries().size(), 1u);

    // An old "FILE NOT FOUND!" description is replaced once the file is there.
    d.Description = kFileNotFound;
    t.f.session.SetTerrainDef(0, d);
    const auto missing = MissingTerrains(t.f.session, catalogue);
    EXPECT_FALSE(missing[0]);
    EXPECT_TRUE(missing[1]);
    EXPECT_STREQ(t.f.session.GetTerrainDef(0).Description.GetString(), "Terrain 1");
    EXPECT_STREQ(t.f.session.GetTerrainDef(1).Description.GetString(), "My seabed");
}
