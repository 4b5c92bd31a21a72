// The emergency hoist page: corridor clamps (1..9999) and their order, the
// rule that both sources never share a file, and a missing zone file kept
// (shown not found and reported at open) instead of cleared; the zone layers
// of a line data file as the planning tools write one.
#include <gtest/gtest.h>

#include "Core/app/SessionSetupRun.h"
#include "Core/setup/session/EmergencyHoistRules.h"
#include "Core/setup/session/ui/SessionDredgingEMHoist.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace Rux::SessionSetup;
using Rux::SessionSetup::Testing::DialogFixture;
using H = CSessionDredgingEMHoist;

namespace
{
struct HoistFixture : DialogFixture
{
    HoistFixture()
    {
        dialog->Links().run = &run;
        dialog->m_fileDialogs = &files;
    }
    H* Open()
    {
        if (!dialog->OnInitDialog())
            return nullptr;
        dialog->Property().ShowPage(25, 27, 0, true);
        return qobject_cast<H*>(dialog->Property().GetContent());
    }
    void Close() { dialog->Property().RemoveContent(); }
    Rux::Dredging::CDredgingEMHoistProviderSettings& Stored(int n)
    {
        return dialog->Dredging().setup.EMHoist.GetProvider(n);
    }
    Rux::App::sSessionSetupRun run;
    Testing::ScriptedFileDialog files;
};

void HoistCheck(QGridCtrl& g, int row, bool on)
{
    dynamic_cast<CGridCellCheck*>(g.GetCell(row, 0))->SetCheck(on);
}
} // namespace

TEST(EmergencyHoistPage, CorridorsAreClampedAndKeptInOrder)
{
    EXPECT_EQ(ClampClearance(0.5), 1.0);
    EXPECT_EQ(ClampClearance(20000), 9999.0);
    HoistFixture f;
    f.Stored(1).Enabled = 1;
    H* page = f.Open();
    ASSERT_NE(page, nullptr);
    struct Case
    {
        int row;
        const char* typed;
        double warning, error;
    };
    // Defaults: warning 15, error 10.
    const Case cases[] = {
        {H::kRowWarning1, "0.5", 10, 10}, // below the error corridor: the error corridor's value
        {H::kRowError1, "12", 12, 12},    // above the warning corridor: the warning follows
        {H::kRowWarning1, "20000 m", 9999, 12},
        {H::kRowError1, "0", 9999, 1},
    };
    for (const Case& c : cases)
    {
        page->OnBeginEdit(c.row, 1);
        page->Grid().SetItemText(c.row, 1, c.typed);
        page->OnEndEdit(c.row, 1);
        EXPECT_EQ(page->Source(1).HorizontalClearances[0], c.warning) << c.typed;
        EXPECT_EQ(page->Source(1).HorizontalClearances[1], c.error) << c.typed;
    }
    page->Grid().SetItemText(H::kRowVertical, 1, "-4");
    page->OnEndEdit(H::kRowVertical, 1);
    EXPECT_EQ(page->Source(1).VerticalClearance, 0.0);
    // The copies reach the setup when the page goes; the static source always saves.
    f.Close();
    EXPECT_EQ(f.Stored(1).HorizontalClearances[0], 9999.0);
    EXPECT_EQ(f.Stored(1).HorizontalClearances[1], 1.0);
    EXPECT_EQ(f.Stored(1).SaveToFile, 1);
}

TEST(EmergencyHoistPage, SourcesNeverShareAFileAndAMissingFileIsKept)
{
    const std::string zones = (std::filesystem::temp_directory_path() / "hoist_zones.ylmline").string();
    std::ofstream(zones) << "";
    HoistFixture f;
    f.Stored(1).Enabled = 1;
    f.Stored(1).FileName = zones.c_str();
    H* page = f.Open();
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->Grid();
    EXPECT_EQ(g.GetItemText(H::kRowFile, 1), "hoist_zones.ylmline");
    // The dynamic object saved to the static source's file: refused.
    HoistCheck(g, H::kRowObject, true);
    page->OnEndEdit(H::kRowObject, 0);
    f.files.path = zones;
    HoistCheck(page->Grid(), H::kRowSave, true);
    const size_t messages = f.boxes->texts.size();
    page->OnEndEdit(H::kRowSave, 0);
    EXPECT_TRUE(page->Source(2).FileName.IsEmpty());
    EXPECT_EQ(f.boxes->texts.size(), messages + 1);
    // Another file is taken.
    f.files.path = "/p/LineData/Object.ylmline";
    EXPECT_TRUE(page->ChooseFile(H::kRowSave));
    EXPECT_EQ(std::string(page->Source(2).FileName.GetString()), "/p/LineData/Object.ylmline");
    f.Close();
    std::filesystem::remove(zones);

    // Reopened with the zone file gone: the path stays, the row says so and a message tells.
    HoistFixture g2;
    g2.dialog->Dredging().setup.EMHoist.SetProvider(f.Stored(1));
    const size_t before = g2.boxes->texts.size();
    H* reopened = g2.Open();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(g2.boxes->texts.size(), before + 1);
    EXPECT_EQ(reopened->Grid().GetItemText(H::kRowFile, 1), "hoist_zones.ylmline [NOT FOUND]");
    g2.Close();
    EXPECT_EQ(std::string(g2.Stored(1).FileName.GetString()), zones);
    EXPECT_EQ(g2.Stored(1).Enabled, 1);
}

TEST(EmergencyHoistPage, ZoneLayersAreTheMeshLayersOfARealLineDataFile)
{
    // A line-planning file as the planning tools write it: its survey-line
    // layer, two zone surfaces, a surface on a reserved layer, one on a layer
    // named "0" and a layer with only a line.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("hoist_zone_layers_" + std::to_string(::getpid()) + "." +
                                                   Rux::ylm::file_extension(Rux::ylm::kind_line_planning)))
            .string();
    {
        CYlmFile file;
        const Rux::color cyan{0.0f, 1.0f, 1.0f, 1.0f};
        for (const char* name : {"BERTH", "DREDGE_WARNING", "0", "PIPELINE"})
        {
            const int32_t layer = file.AddLayer(name, cyan);
            auto mesh = std::make_unique<Rux::cad::triangle_mesh>();
            mesh->mesh.vertices = {{0.0, 0.0, -5.0}, {50.0, 0.0, -5.0}, {0.0, 50.0, -6.0}};
            mesh->mesh.triangles = {{0, 1, 2}};
            file.GetGroup(layer)->push_back(std::move(mesh));
        }
        CSurveyLine fairway(sLineInfo{"", "Fairway", 1, 0, 0});
        fairway.AppendVertex(0, 0, 0, 0, 0, 0);
        fairway.AppendVertex(100, 0, 0, 100, 0, 0);
        file.AddLine(file.AddLayer("FAIRWAY", cyan), fairway);
        ASSERT_TRUE(file.WriteAs(path));
    }
    // The layers' ids as the file gives them when read.
    CYlmFile read;
    ASSERT_TRUE(read.Read(path));
    const auto idOf = [&](const char* name) {
        const Rux::cad::group* g = read.FindLayer(name, true);
        return g ? int(g->id) : -1;
    };
    const std::vector<sZoneLayer> layers = ListZoneLayers(path);
    std::vector<std::pair<std::string, int>> got;
    for (const sZoneLayer& l : layers)
        got.emplace_back(l.name, l.id);
    EXPECT_EQ(got,
              (std::vector<std::pair<std::string, int>>{{"BERTH", idOf("BERTH")}, {"PIPELINE", idOf("PIPELINE")}}));
    EXPECT_GT(idOf("BERTH"), 0);

    // On the page: the layer combo offers them, and a choice stores the id.
    HoistFixture f;
    f.Stored(1).Enabled = 1;
    f.Stored(1).FileName = path.c_str();
    H* page = f.Open();
    ASSERT_NE(page, nullptr);
    const auto* combo = dynamic_cast<const CGridCellCombo*>(page->Grid().GetCell(H::kRowLayer, 1));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetOptions(), (QStringList{"BERTH", "PIPELINE"}));
    page->Grid().SetItemText(H::kRowLayer, 1, "PIPELINE");
    page->OnEndEdit(H::kRowLayer, 1);
    EXPECT_EQ(page->Source(1).LayerOrObject, idOf("PIPELINE"));
    f.Close();
    std::filesystem::remove(path);
}
