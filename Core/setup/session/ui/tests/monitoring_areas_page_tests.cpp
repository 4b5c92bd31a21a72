// The monitoring "Areas" page in the dialog, over the run's monitor copy:
// add, remove and type change of monitors, the seabed model source and layer
// rules, and the angle-model import. Expected names, rows and texts are the
// page's rules worked by hand.
#include <gtest/gtest.h>

#include "Core/setup/session/GridDescription.h"
#include "Core/setup/session/ui/SessionMonitoringAreas.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/ipc/MonitorSettings.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

#include <QPushButton>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace Rux::SessionSetup;
using Rux::Monitor::CDynamicMoonPoolSettings;
using Rux::Monitor::CSeabedCollisionSettings;
using Rux::SessionSetup::Testing::DialogFixture;

namespace
{
// Gives each test a real dialog on the page, backed by a temporary folder, a three-layer grid file
// and scripted dialogs. Construction builds the folder and grid and links the run and file dialog.
// A test then puts any terrain, storage or monitor data in place and calls Open, which hands back
// the live page. From there the tests call the page's handlers directly and compare the grids'
// texts with the monitor objects the dialog holds.
struct AreasFixture
{
    AreasFixture()
    {
        // mkdtemp overwrites the X's in place, so the template has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/rux-monitoring-XXXXXX";
        folder = ::mkdtemp(tmpl);
        // Layer 0 gets data type 2 and is not usable, while layers 1 and 2 are. The layer rules
        // below rest on this: the first usable layer is 1, not 0.
        grid = MakeGrid("seabed.grd", {2, 0, 0});
        f.dialog->Links().run = &run;
        f.dialog->m_fileDialogs = &files;
    }
    ~AreasFixture()
    {
        // The error_code overload reports a failed removal through ec instead of throwing, which
        // would end the program if it left a destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // A grid whose layers have the data types given (0 usable).
    std::string MakeGrid(const std::string& name, const std::vector<int>& kinds)
    {
        sGridDescription d;
        d.fileName = (folder + "/" + name).c_str();
        for (std::size_t i = 0; i < kinds.size(); ++i)
        {
            sGridLayerDef layer;
            layer.state = sGridLayerDef::kNew;
            layer.name = ("Layer " + std::to_string(i)).c_str();
            layer.configuration = kConfigStandard;
            layer.dataType = kinds[i];
            d.layers.push_back(layer);
        }
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function returns a string.
        EXPECT_EQ(CreateGridFile(d, false), eCreateGridResult::kDone);
        return d.fileName.GetString();
    }
    // The initial group and page must be set before OnInitDialog, which opens the page they name.
    // The result is null when the dialog does not start or its content is another page type, so
    // each test checks it before use.
    CSessionMonitoringAreas* Open()
    {
        f.dialog->Bar().initialGroup = 34;
        f.dialog->Bar().initialPage = 35;
        if (!f.dialog->OnInitDialog())
            return nullptr;
        return qobject_cast<CSessionMonitoringAreas*>(f.dialog->Property().GetContent());
    }
    std::string folder, grid;
    DialogFixture f;
    Rux::App::sSessionSetupRun run;
    Testing::ScriptedFileDialog files;
};

// Row 0 is the header, so reading starts at row 1 and a list without monitors gives an empty
// vector.
std::vector<std::string> AreaNames(CSessionMonitoringAreas& page)
{
    std::vector<std::string> names;
    for (int r = 1; r < page.Areas().GetRowCount(); ++r)
        names.push_back(page.Areas().GetItemText(r, 0).toStdString());
    return names;
}

// A parameter that is not shown gives "<no row>", so a missing row cannot be mistaken for a row
// with an empty value.
QString Value(CSessionMonitoringAreas& page, int id)
{
    const int row = page.RowOf(id);
    return row < 0 ? QStringLiteral("<no row>") : page.Parameters().GetItemText(row, 1);
}

// Acts like a user's edit: the text goes into the value column, then the end-of-edit handler
// passes it to the monitor. The row is looked up anew on each call because changing the type or
// source changes which rows exist. A failed ASSERT leaves only this helper; the calling test goes
// on.
void Edit(CSessionMonitoringAreas& page, int id, const char* text)
{
    const int row = page.RowOf(id);
    ASSERT_GE(row, 1) << id;
    page.Parameters().SetItemText(row, 1, QString::fromUtf8(text));
    page.OnParametersEndEdit(row, 1);
}
} // namespace

TEST(MonitoringAreasPage, AddRemoveAndTheCurrentMonitor)
{
    AreasFixture a;
    CSessionMonitoringAreas* page = a.Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Areas().GetRowCount(), 1);
    EXPECT_EQ(page->Areas().GetItemText(0, 0), "Area");
    EXPECT_EQ(page->Parameters().GetRowCount(), 0);
    EXPECT_FALSE(page->RemoveButton().isEnabled());

    page->OnAdd();
    page->OnAdd();
    page->OnAdd();
    // The first monitor takes the plain name and later ones the lowest free number, starting at 1.
    // The newest becomes current.
    EXPECT_EQ(AreaNames(*page), (std::vector<std::string>{"New Monitor", "New Monitor 1", "New Monitor 2"}));
    EXPECT_TRUE(page->RemoveButton().isEnabled());
    ASSERT_NE(page->Current(), nullptr);
    EXPECT_EQ(page->Current()->get_name(), "New Monitor 2");
    EXPECT_EQ(Value(*page, CSessionMonitoringAreas::kType), "Dynamic Moon Pool Area");
    // The text is the model name, a space and the point count; without a model the name is empty,
    // which leaves the leading space.
    EXPECT_EQ(Value(*page, CSessionMonitoringAreas::kAngleModel), " (0)");

    // No keeps it; a removed middle row makes the following row current.
    page->OnAreasClick(2);
    // Row 2 is the second monitor, "New Monitor 1". Answering No must leave all three in place.
    a.f.boxes->answers = {IDNO};
    page->OnRemove();
    EXPECT_EQ(a.f.dialog->Monitoring().monitors.size(), 3u);
    a.f.boxes->answers = {IDYES};
    page->OnRemove();
    EXPECT_EQ(a.f.boxes->texts.back(), "Are you sure you want to remove monitor 'New Monitor 1'?");
    EXPECT_EQ(AreaNames(*page), (std::vector<std::string>{"New Monitor", "New Monitor 2"}));
    // "New Monitor 2" has moved up from row 3 into the removed row 2.
    EXPECT_EQ(page->Current()->get_name(), "New Monitor 2");
    // The last row removed: the new last row is current.
    a.f.boxes->answers = {IDYES};
    page->OnRemove();
    EXPECT_EQ(page->Current()->get_name(), "New Monitor");
    // The free name comes back.
    page->OnAdd();
    EXPECT_EQ(AreaNames(*page), (std::vector<std::string>{"New Monitor", "New Monitor 1"}));
    // Ids start at 1, so the three monitors had 1, 2 and 3. Only id 1 was left after the removals,
    // and the next monitor gets 2 again rather than 4.
    EXPECT_EQ(a.f.dialog->Monitoring().monitors.at(1)->get_id(), 2u);
}

TEST(MonitoringAreasPage, TypeChangeKeepsNameAndIdAndShowsTheSeabedDefaults)
{
    AreasFixture a;
    CSessionMonitoringAreas* page = a.Open();
    ASSERT_NE(page, nullptr);
    page->OnAdd();
    page->OnAdd();
    page->OnAreasClick(1);
    Edit(*page, CSessionMonitoringAreas::kName, "Moon pool");
    ASSERT_EQ(page->Current()->get_id(), 1u);
    Edit(*page, CSessionMonitoringAreas::kType, "Seabed Collision Avoidance");
    ASSERT_EQ(a.f.dialog->Monitoring().monitors.size(), 2u);
    // Changing the type needs an object of another class, so the monitor is replaced and not
    // altered. The replacement stands at the end of the list, index 1, although the edited monitor
    // was at index 0; the count stays 2.
    const auto* moved = dynamic_cast<CSeabedCollisionSettings*>(a.f.dialog->Monitoring().monitors.at(1));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->get_id(), 1u);
    EXPECT_EQ(moved->get_name(), "Moon pool");
    EXPECT_EQ(page->Current(), moved);
    EXPECT_EQ(AreaNames(*page), (std::vector<std::string>{"New Monitor 1", "Moon pool"}));
    EXPECT_EQ(CSessionMonitoringAreas::ListParameterIds(*moved), (std::vector<int>{1, 2, 8, 9, 10, 11, 13, 14}));
    EXPECT_EQ(Value(*page, CSessionMonitoringAreas::kMaximumTime), "60.0 min");
    EXPECT_EQ(Value(*page, CSessionMonitoringAreas::kSource), "User Defined Grid");
    const int fileRow = page->RowOf(CSessionMonitoringAreas::kModelFile);
    // Only a user-defined grid lets the file be picked, so the cell is a button here; with the
    // storage grid it is not.
    EXPECT_EQ(page->Parameters().GetCell(fileRow, 1)->GetKind(), CGridCellBase::Kind::Button);
    // The number is typed without its unit and stored unconverted; the "min" is added for display.
    Edit(*page, CSessionMonitoringAreas::kMaximumTime, "12.5");
    EXPECT_DOUBLE_EQ(moved->get_maximum_time(), 12.5);
    EXPECT_EQ(Value(*page, CSessionMonitoringAreas::kMaximumTime), "12.5 min");
}

TEST(MonitoringAreasPage, SeabedSourcesAndLayerRules)
{
    AreasFixture a;
    CTerrainDef terrain;
    terrain.Type = CTerrainDef::SoundingGrid;
    terrain.FileName = a.grid.c_str();
    terrain.Description = "Pre-dredge";
    terrain.LayerId = 2;
    // The terrain and storage grid are set before the page opens, so both sources can be offered.
    // Index 3 is what the monitor must later refer to.
    a.f.session.SetTerrainDef(3, terrain);
    a.f.dialog->Storage().mainGridKind = 1;
    a.f.dialog->Storage().soundingFiles[0] = a.grid.c_str();
    auto seabed = Rux::Monitor::CreateMonitorSettings(Rux::Monitor::kSeabedCollisionMonitor);
    seabed->set_name("Seabed");
    a.f.dialog->Monitoring().monitors.add(std::move(seabed));
    // Ownership went to the list with the move, so the monitor is fetched back as a plain pointer
    // for the checks.
    auto* monitor = dynamic_cast<CSeabedCollisionSettings*>(a.f.dialog->Monitoring().monitors.at(0));
    CSessionMonitoringAreas* page = a.Open();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Current(), monitor);

    // All three sources are offered: the main grid's file exists and a grid terrain is there.
    const int sourceRow = page->RowOf(CSessionMonitoringAreas::kSource);
    const auto* sources = dynamic_cast<const CGridCellCombo*>(page->Parameters().GetCell(sourceRow, 1));
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(sources->GetOptions(), (QStringList{"Storage Grid", "Additional Terrain", "User Defined Grid"}));

    Edit(*page, CSessionMonitoringAreas::kSource, "Additional Terrain");
    // Choosing the terrain copies its index, file and layer into the monitor: 3, the grid's path
    // and 2.
    EXPECT_EQ(monitor->get_terrain_index(), 3);
    EXPECT_EQ(monitor->get_seabed_model_file(), a.grid);
    EXPECT_EQ(monitor->get_seabed_model_layer(), 2);
    EXPECT_EQ(Value(*page, CSessionMonitoringAreas::kTerrain), "Pre-dredge");
    EXPECT_EQ(Value(*page, CSessionMonitoringAreas::kModelLayer), "Layer 2");
    // The layer comes from the terrain definition, so it cannot be chosen here.
    EXPECT_TRUE(page->Parameters().GetCell(page->RowOf(CSessionMonitoringAreas::kModelLayer), 1)->IsReadOnly());

    // The storage grid: its file and its first usable layer; the file row turns grey.
    Edit(*page, CSessionMonitoringAreas::kSource, "Storage Grid");
    EXPECT_EQ(page->RowOf(CSessionMonitoringAreas::kTerrain), -1);
    // Layer 2 from the terrain is not kept: the choice goes back to the first usable layer, and
    // layer 0 is skipped for its data type.
    EXPECT_EQ(monitor->get_seabed_model_layer(), 1);
    // The row shows the file name without its folder.
    EXPECT_EQ(Value(*page, CSessionMonitoringAreas::kModelFile), "seabed.grd");
    const int fileRow = page->RowOf(CSessionMonitoringAreas::kModelFile);
    EXPECT_NE(page->Parameters().GetCell(fileRow, 1)->GetKind(), CGridCellBase::Kind::Button);
    const int layerRow = page->RowOf(CSessionMonitoringAreas::kModelLayer);
    const auto* layers = dynamic_cast<const CGridCellCombo*>(page->Parameters().GetCell(layerRow, 1));
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->GetOptions(), (QStringList{"Layer 1", "Layer 2"}));

    // A user-defined model chosen through "..." that cannot be opened is reported.
    Edit(*page, CSessionMonitoringAreas::kSource, "User Defined Grid");
    a.files.path = a.folder + "/not-a-grid.grd";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // page tries to open the file.
    std::ofstream(a.files.path) << "text";
    // Counting the messages first proves that the one checked below came from this choice.
    const size_t before = a.f.boxes->texts.size();
    page->OnParameterButton(page->RowOf(CSessionMonitoringAreas::kModelFile));
    // The chosen path is stored even though the file cannot be opened; the message only asks for
    // another.
    EXPECT_EQ(monitor->get_seabed_model_file(), a.files.path);
    ASSERT_GT(a.f.boxes->texts.size(), before);
    EXPECT_EQ(a.f.boxes->texts.back(),
              "Failed to open Seabed Collision model '" + a.files.path + "'.\nPlease select a different model.");
}

TEST(MonitoringAreasPage, AngleModelImport)
{
    AreasFixture a;
    CSessionMonitoringAreas* page = a.Open();
    ASSERT_NE(page, nullptr);
    page->OnAdd();
    a.files.path = a.folder + "/pool.csv";
    // One line for each point, three in all, which is the count expected below.
    std::ofstream(a.files.path) << "0,10\n90,12.5\n180,11\n";
    page->OnParameterButton(page->RowOf(CSessionMonitoringAreas::kAngleModel));
    // A newly added monitor is of the moon pool type, so the cast succeeds without a type change.
    auto* pool = dynamic_cast<CDynamicMoonPoolSettings*>(page->Current());
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->get_angle_count(), 3u);
    // The model is named after the file without folder or extension: pool.csv gives "pool".
    EXPECT_EQ(Value(*page, CSessionMonitoringAreas::kAngleModel), "pool (3)");
    EXPECT_EQ(a.f.boxes->texts.back(), "Import of Dynamic Moonpool model succeeded.\nModel 'pool' contained 3 points");

    // This file is never created, so the import fails at reading; the message still names the
    // model after the file.
    a.files.path = a.folder + "/gone.csv";
    page->OnParameterButton(page->RowOf(CSessionMonitoringAreas::kAngleModel));
    EXPECT_EQ(a.f.boxes->texts.back(), "Import of Dynamic Moonpool model failed.\nModel 'gone' could not be read");
}
