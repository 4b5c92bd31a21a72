// The sounding-grid storage sheet: both grid pages, format switching with
// the adopt-one-file rule, the one-name-per-grid rule, the tab titles and a
// grid created with "New..." and adopted as the main grid. Created files are
// read back with the grid library.
#include <gtest/gtest.h>

#include "Core/dialogs/ui/DiaEditCreateDynamicSurface.h"
#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/GridDescription.h"
#include "Core/setup/session/ui/DiaEditCreateRuxGrid.h"
#include "Core/setup/session/ui/DiaEraseLayerRuxGrid.h"
#include "Core/setup/session/ui/DiaGridImport.h"
#include "libraries/ui/FileDialog.h"

#include <fstream>
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/SessionStorageSoundingGrid.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/EsDtmGridSlots.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/geodesy/datum/tests/datum_test_lists.h"
#include "libraries/grids/Grid.h"
#include "libraries/grids/grid5/Grid5.h"
#include "libraries/kvt2/surface/Surface.h"
#include "libraries/kvt2/surface/SurfaceConfiguration.h"
#include "Core/setup/session/ui/StoragePageGrids.h"
#include "libraries/ui/PropertyCtrl.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/S52Colours.h"
#include "platform/kits/grid/GridCell.h"

#include <QDateTime>
#include <QPushButton>

#include <cstring>

#include <filesystem>

#include <unistd.h>

using namespace Rux::SessionSetup;
using Rux::SessionSetup::Testing::DialogFixture;

namespace
{
struct SheetFixture
{
    SheetFixture()
    {
        char tmpl[] = "/tmp/rux-sounding-grid-XXXXXX";
        folder = ::mkdtemp(tmpl);
        CProjectSettings::Instance().LoadProjectFile((folder + "/Project/Project.rps").c_str());
        gridData = CProjectSettings::Instance().GetFolder(kProjectFolderGridData, false).GetString();
        std::filesystem::create_directories(gridData);
        CHdrList header;
        DatumTestLists::MakeEd50Utm(header);
        EXPECT_TRUE(BuildDatumTrafoDef(&datum, &header, nullptr, 0));
        f.dialog->Links().datumTrafo = &datum;
    }
    ~SheetFixture()
    {
        ClearDatumTrafoDef(&datum);
        f.dialog.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string MakeGrid(const std::string& name)
    {
        sGridDescription d;
        d.fileName = (gridData + "/" + name).c_str();
        sGridLayerDef layer;
        layer.state = sGridLayerDef::kNew;
        layer.name = "Survey Data";
        layer.configuration = kConfigStandard;
        layer.value = 1;
        d.layers.push_back(layer);
        EXPECT_EQ(CreateGridFile(d, false), eCreateGridResult::kDone);
        return d.fileName.GetString();
    }
    CEmbeddedPropertySheet* Open()
    {
        f.dialog->Bar().initialGroup = 10;
        f.dialog->Bar().initialPage = 13;
        if (!f.dialog->OnInitDialog())
            return nullptr;
        f.dialog->Property().ShowPage(10, 13, 0, true);
        return qobject_cast<CEmbeddedPropertySheet*>(f.dialog->Property().GetContent());
    }
    static CSessionStorageSoundingGrid* Page(CEmbeddedPropertySheet& sheet, int index)
    {
        return qobject_cast<CSessionStorageSoundingGrid*>(sheet.widget(index));
    }
    static void ChooseFormat(CSessionStorageSoundingGrid& page, const char* text)
    {
        page.FileGrid().SetItemText(CSessionStorageSoundingGrid::kRowFormat, 1, QString::fromUtf8(text));
        page.OnFileGridEndEdit(CSessionStorageSoundingGrid::kRowFormat, 1);
    }
    std::string folder, gridData;
    sDatumTrafoDef datum{};
    DialogFixture f;
};
} // namespace

TEST(SoundingGridPage, TitlesFormatsAndTheAdoptOneFileRule)
{
    SheetFixture s;
    const std::string main = s.MakeGrid("main.grd");
    s.f.dialog->Storage().mainGridKind = 1;
    s.f.dialog->Storage().soundingFiles[0] = main.c_str();
    CEmbeddedPropertySheet* sheet = s.Open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->count(), 2);
    CSessionStorageSoundingGrid* first = SheetFixture::Page(*sheet, 0);
    CSessionStorageSoundingGrid* second = SheetFixture::Page(*sheet, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(sheet->tabText(0), "main.grd (Main)");
    EXPECT_EQ(sheet->tabText(1), "Disabled");
    EXPECT_EQ(first->FileGrid().GetItemText(1, 1), "main.grd");
    EXPECT_EQ(first->Summary().layers.size(), 1u);
    EXPECT_TRUE(first->NewButton().isEnabled());
    EXPECT_FALSE(second->NewButton().isEnabled());
    EXPECT_EQ(second->FileGrid().GetRowHeight(1), 0);

    // The only grid of the folder is the main grid's: the second grid adopts nothing.
    SheetFixture::ChooseFormat(*second, "Sounding Grid (*.grd)");
    EXPECT_EQ(s.f.dialog->GetSoundingFileFormat(1), 1);
    EXPECT_TRUE(s.f.dialog->GetStorageName(1).IsEmpty());

    // With a second file there are two: still nothing adopted.
    const std::string other = s.MakeGrid("other.grd");
    SheetFixture::ChooseFormat(*second, "Disabled");
    SheetFixture::ChooseFormat(*second, "Sounding Grid (*.grd)");
    EXPECT_TRUE(s.f.dialog->GetStorageName(1).IsEmpty());

    // One file in the folder and free: adopted, its layers read, the tab named.
    std::filesystem::remove(main);
    s.f.dialog->Storage().soundingFiles[0] = "";
    SheetFixture::ChooseFormat(*second, "Disabled");
    SheetFixture::ChooseFormat(*second, "Sounding Grid (*.grd)");
    EXPECT_EQ(std::string(s.f.dialog->GetStorageName(1).GetString()), other);
    EXPECT_EQ(second->Summary().layers.size(), 1u);
    EXPECT_EQ(sheet->tabText(1), "other.grd");

    // Off clears the name, the layers and the title.
    SheetFixture::ChooseFormat(*second, "Disabled");
    EXPECT_TRUE(s.f.dialog->GetStorageName(1).IsEmpty());
    EXPECT_TRUE(second->Summary().layers.empty());
    EXPECT_EQ(sheet->tabText(1), "Disabled");
}

TEST(SoundingGridPage, OneFileServesOneGrid)
{
    SheetFixture s;
    const std::string grid = s.MakeGrid("shared.grd");
    s.f.dialog->Storage().mainGridKind = 1;
    s.f.dialog->Storage().soundingFiles[0] = grid.c_str();
    CEmbeddedPropertySheet* sheet = s.Open();
    ASSERT_NE(sheet, nullptr);
    CSessionStorageSoundingGrid* second = SheetFixture::Page(*sheet, 1);
    EXPECT_FALSE(second->SetGridFileName(grid.c_str()));
    EXPECT_EQ(s.f.boxes->texts.back(), "A Gridfile with the same name is already selected in an other page.");
    EXPECT_TRUE(s.f.dialog->GetStorageName(1).IsEmpty());
    EXPECT_EQ(std::string(s.f.dialog->GetStorageName(0).GetString()), grid);
}

// "New..." on the main grid creates the grid with the create dialog and
// makes it the main grid; its corridor goes to the session's.
TEST(SoundingGridPage, NewGridIsCreatedAndAdopted)
{
    SheetFixture s;
    s.f.dialog->Storage().mainGridKind = 1;
    CEmbeddedPropertySheet* sheet = s.Open();
    ASSERT_NE(sheet, nullptr);
    CSessionStorageSoundingGrid* first = SheetFixture::Page(*sheet, 0);
    ASSERT_TRUE(first->NewButton().isEnabled());
    first->m_bLegacyDialog = true;
    const std::string target = s.gridData + "/survey.grd";
    s.f.dialog->m_runSubDialog = [&](QDialog& d) {
        auto& create = static_cast<CDiaEditCreateRuxGrid&>(d);
        create.m_grid.fileName = target.c_str();
        create.Properties().SetItemText(create.PropertyRow(CDiaEditCreateRuxGrid::kRowCellSize), 1, "0.5");
        create.m_dCorridor = 1.25;
        create.OnOK();
        return create.result();
    };
    first->OnNew();
    EXPECT_EQ(std::string(s.f.dialog->GetStorageName(0).GetString()), target);
    EXPECT_DOUBLE_EQ(s.f.dialog->Storage().sensitivityCorridor, 1.25);
    EXPECT_EQ(sheet->tabText(0), "survey.grd (Main)");
    EXPECT_EQ(first->Summary().layers.size(), 2u);
    CRUXGrid grid;
    ASSERT_TRUE(grid.Open(target, true));
    EXPECT_DOUBLE_EQ(grid.GetCellSize(), 0.5);
    EXPECT_EQ(grid.GetLayerCount(), 2);

    // A grid the document refuses is not adopted.
    s.f.doc.gridReady = false;
    const std::string refused = s.gridData + "/refused.grd";
    s.f.dialog->m_runSubDialog = [&](QDialog& d) {
        auto& create = static_cast<CDiaEditCreateRuxGrid&>(d);
        create.m_grid.fileName = refused.c_str();
        create.OnOK();
        return create.result();
    };
    first->OnNew();
    EXPECT_EQ(std::string(s.f.dialog->GetStorageName(0).GetString()), target);
}

// "Clear Layers.." empties the layers picked in the erase dialog; a grid held
// by another writer is reported with the job's reason.
TEST(SoundingGridPage, ClearLayersEmptiesThePickedLayers)
{
    SheetFixture s;
    const std::string path = s.MakeGrid("clear.grd");
    {
        CRUXGrid grid;
        ASSERT_TRUE(grid.Open(path, false));
        std::vector<std::uint8_t> rec(static_cast<std::size_t>(grid.GetRecordLength(0)), 0);
        grid.GetLayerCodec(0).SetByte(rec.data(), 0, 1);
        ASSERT_TRUE(grid.SetBinRecord(0, 0, 32768, 32768, 1, 1, rec.data()));
    }
    s.f.dialog->Storage().mainGridKind = 1;
    s.f.dialog->Storage().soundingFiles[0] = path.c_str();
    CEmbeddedPropertySheet* sheet = s.Open();
    ASSERT_NE(sheet, nullptr);
    CSessionStorageSoundingGrid* first = SheetFixture::Page(*sheet, 0);
    ASSERT_TRUE(first->ClearButton().isEnabled());
    s.f.dialog->m_runSubDialog = [](QDialog& d) {
        auto& erase = static_cast<CDiaEraseLayerRuxGrid&>(d);
        erase.SetAllChecks(true);
        erase.OnOK();
        return erase.result();
    };
    {
        CRUXGrid writer;
        ASSERT_TRUE(writer.Open(path, false));
        first->OnClearLayers();
        EXPECT_EQ(s.f.boxes->texts.back(), "Grid Layer Erase Faild.\n[Reason:Could not open sounding grid file "
                                           "'clear.grd'.\nPlease close other utilities using this file first.]");
    }
    first->OnClearLayers();
    CRUXGrid grid;
    ASSERT_TRUE(grid.Open(path, true));
    std::vector<std::uint8_t> rec(static_cast<std::size_t>(grid.GetRecordLength(0)), 0);
    grid.GetBinRecord(0, 0, 32768, 32768, 1, 1, rec.data());
    EXPECT_FALSE(grid.GetLayerCodec(0).HasData(rec.data()));
}

// "Import..." fills the chosen layer of the page's grid from a points file;
// the page's own grid is refused as the source; a failure shows the reason.
TEST(SoundingGridPage, ImportFillsTheGridAndReportsTheResult)
{
    SheetFixture s;
    const std::string path = s.MakeGrid("import.grd");
    const std::string points = s.folder + "/in.pts";
    std::ofstream(points) << "10.5 20.5 -7\n11.5 20.5 -8\n";
    s.f.dialog->Storage().mainGridKind = 1;
    s.f.dialog->Storage().soundingFiles[0] = path.c_str();
    CEmbeddedPropertySheet* sheet = s.Open();
    ASSERT_NE(sheet, nullptr);
    CSessionStorageSoundingGrid* first = SheetFixture::Page(*sheet, 0);
    ASSERT_TRUE(first->ImportButton().isEnabled());
    struct Files : Rux::IFileDialogService
    {
        int RunFileDialog(CRUXFileDialog& d) override
        {
            d.SetResult({CString(next.c_str())});
            return IDOK;
        }
        bool BrowseForFolder(CString&, const CString&, QWidget*, bool) override { return false; }
        std::string next;
    } files;
    s.f.dialog->m_fileDialogs = &files;
    s.f.dialog->m_runSubDialog = [&](QDialog& d) {
        auto& import = static_cast<CDiaGridImport&>(d);
        EXPECT_FALSE(import.ExecuteButton().isEnabled());
        files.next = path; // the page's own grid
        import.OnBrowseSource();
        EXPECT_EQ(s.f.boxes->texts.back(), "It is not allowed to select the currently active grid file. ");
        EXPECT_TRUE(import.m_choice.sourceFile.IsEmpty());
        files.next = points;
        import.OnBrowseSource();
        EXPECT_TRUE(import.ExecuteButton().isEnabled());
        EXPECT_EQ(import.Grid().GetItemText(import.RowOf(CDiaGridImport::kRowSourceFile), 1), "in.pts");
        // The grid format asks for a source layer and drops the points file.
        import.Grid().SetItemText(0, 1, "RUX Grid File (*.grd)");
        import.OnGridEndEdit(0, 1);
        EXPECT_GE(import.RowOf(CDiaGridImport::kRowSourceLayer), 0);
        EXPECT_FALSE(import.ExecuteButton().isEnabled());
        import.Grid().SetItemText(0, 1, "Points File [X Y Z] (*.pts)");
        import.OnGridEndEdit(0, 1);
        import.OnBrowseSource();
        return import.ExecuteButton().isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    first->OnImport();
    EXPECT_EQ(s.f.boxes->texts.back(), "Grid Import succeeded");
    CRUXGrid grid;
    ASSERT_TRUE(grid.Open(path, true));
    std::vector<std::uint8_t> rec(static_cast<std::size_t>(grid.GetRecordLength(0)), 0);
    ASSERT_TRUE(grid.GetBinRecordAt(0, 0, 11.5, 20.5, rec.data()));
    EXPECT_DOUBLE_EQ(grid.GetLayerCodec(0).GetValue(rec.data(), 0), -8.0);
}

namespace
{
// Storing systems for the systems grid: id, type; every definition starts
// with slot values of 9 (no layer of the test grids) on every grid.
struct SystemsSetup
{
    explicit SystemsSetup(CDiaSessionSetup& dialog, const std::vector<std::pair<int, int>>& list)
    {
        CSysDefList::Records s;
        CEsDtmDefList::Records e;
        for (auto [id, type] : list)
        {
            s.push_back(CSysDefList::NewRecord());
            s.back()->id = id;
            s.back()->type = type;
            std::strncpy(s.back()->name, ("S" + std::to_string(id)).c_str(), sizeof s.back()->name - 1);
            e.push_back(CEsDtmDefList::NewRecord());
            e.back()->systemId = id;
            e.back()->options = kEsDtmStoresData;
            for (int g = 0; g < EsDtmGridSlots::kGridCount; ++g)
                for (int slot = 0; slot < EsDtmGridSlots::kSlotCount; ++slot)
                    EsDtmGridSlots::SetSlot(*e.back(), g, slot, 9);
        }
        systems.AppendAll(std::move(s));
        definitions.AppendAll(std::move(e));
        dialog.Links().systems = &systems;
        dialog.Links().esDtm = &definitions;
    }
    sEsDtmDef& Def(int i) { return *definitions.GetAt(i); }
    CSysDefList systems;
    CEsDtmDefList definitions;
};

struct sLayer
{
    const char* name;
    int dataType;
    bool keepsTime;
};

std::string MakeLayeredGrid(const std::string& path, const std::vector<sLayer>& layers, double cellSize = 1.0)
{
    sGridDescription d;
    d.fileName = path.c_str();
    d.baseCellSize = cellSize;
    for (const sLayer& l : layers)
    {
        sGridLayerDef layer;
        layer.state = sGridLayerDef::kNew;
        layer.name = l.name;
        layer.configuration = kConfigUserDefined;
        layer.value = 1;
        layer.date = l.keepsTime ? 1 : 0;
        layer.dataType = l.dataType;
        d.layers.push_back(layer);
    }
    EXPECT_EQ(CreateGridFile(d, false), eCreateGridResult::kDone);
    return path;
}

void Choose(QGridCtrl& grid, int row, const char* text)
{
    grid.SetItemText(row, 1, QString::fromUtf8(text));
}
} // namespace

// Each storing system's kinds of data get a layer of the grid; a slot that
// names no layer of the grid reads as none and is corrected in the
// definition; a magnetometer on a magnetometer-data layer adds the corridor,
// limited to 100 cells and never below 0.
TEST(SoundingGridPage, SystemsChooseLayersAndTheMagnetometerCorridor)
{
    SheetFixture s;
    const std::string path = MakeLayeredGrid(s.gridData + "/layers.grd",
                                             {{"Depth", 0, false}, {"Backscatter", 3, false}, {"Mag", 2, false}});
    SystemsSetup systems(*s.f.dialog, {{1, 20}, {2, 35}});
    s.f.dialog->Storage().mainGridKind = 1;
    s.f.dialog->Storage().soundingFiles[0] = path.c_str();
    s.f.dialog->Storage().sensitivityCorridor = 2.0;
    CEmbeddedPropertySheet* sheet = s.Open();
    ASSERT_NE(sheet, nullptr);
    CSessionStorageSoundingGrid* page = SheetFixture::Page(*sheet, 0);
    QGridCtrl& g = page->SystemsGrid();
    ASSERT_EQ(g.GetRowCount(), 4);
    EXPECT_EQ(g.GetItemText(1, 0), "S1 - Bathymetry");
    EXPECT_EQ(g.GetItemText(2, 0), "S1 - Intensity (Beam Average)");
    EXPECT_EQ(g.GetItemText(3, 0), "S2");
    // The captions show the images of their systems' types.
    ASSERT_NE(g.GetImageList(), nullptr);
    EXPECT_GT(g.GetImageList()->size(), 35u);
    EXPECT_EQ(g.GetCell(1, 0)->GetImage(), 20);
    EXPECT_EQ(g.GetCell(3, 0)->GetImage(), 35);
    for (int row = 1; row < 4; ++row)
        EXPECT_EQ(g.GetItemText(row, 1), "Disabled") << row;
    EXPECT_EQ(EsDtmGridSlots::GetSlot(systems.Def(0), 0, 4), -1);
    EXPECT_EQ(EsDtmGridSlots::GetSlot(systems.Def(0), 1, 0), 9); // the other grid's stay
    EXPECT_EQ(page->CorridorRow(), -1);

    Choose(g, 1, "Depth");
    Choose(g, 2, "Backscatter");
    Choose(g, 3, "Mag");
    page->OnSystemsGridEndEdit(3, 1);
    EXPECT_EQ(EsDtmGridSlots::GetSlot(systems.Def(0), 0, 0), 0);
    EXPECT_EQ(EsDtmGridSlots::GetSlot(systems.Def(0), 0, 1), 1);
    EXPECT_EQ(EsDtmGridSlots::GetSlot(systems.Def(1), 0, 0), 2);
    ASSERT_EQ(page->CorridorRow(), 4);
    EXPECT_EQ(g.GetItemText(4, 0), "Sensitivity Corridor (Survey Units):");
    EXPECT_EQ(g.GetItemText(4, 1), "2.000");
    EXPECT_EQ(g.GetCell(4, 0)->GetTooltip(),
              "Set the Corridor width (in Survey Units)\nEntire path will be filled automatically with one single "
              "magnetometer reading\n(Maximum width value 100.00)");
    // The tip shows (cell tips on), above the row, in S-52 colours 0 on 9.
    {
        const auto scheme = std::uint32_t(CProjectSettings::Instance().GetColourScheme());
        EXPECT_TRUE(g.GetCellTips());
        EXPECT_TRUE(g.GetCell(4, 0)->IsTooltipEnabled());
        EXPECT_EQ(g.GetCell(4, 0)->GetTooltipOffset(), QPoint(0, -g.GetRowHeight(4)));
        EXPECT_EQ(g.GetTipTextClr(), GetS52ColorRGB(0, scheme));
        EXPECT_EQ(g.GetTipBackClr(), GetS52ColorRGB(9, scheme));
    }

    for (auto [typed, stored] : std::vector<std::pair<const char*, double>>{{"5000", 100.0}, {"-3", 0.0}, {"7.5", 7.5}})
    {
        SCOPED_TRACE(typed);
        g.SetItemText(page->CorridorRow(), 1, typed);
        page->OnSystemsGridEndEdit(page->CorridorRow(), 1);
        EXPECT_DOUBLE_EQ(s.f.dialog->Storage().sensitivityCorridor, stored);
    }

    // Off a magnetometer layer the corridor row goes.
    Choose(g, 3, "Disabled");
    page->OnSystemsGridEndEdit(3, 1);
    EXPECT_EQ(page->CorridorRow(), -1);
    EXPECT_EQ(EsDtmGridSlots::GetSlot(systems.Def(1), 0, 0), -1);
}

// The overwrite rows show only for a grid file whose layers keep cell times;
// a new mode starts from 0, an age is typed in minutes and kept in seconds,
// and every definition gets the same rule.
TEST(SoundingGridPage, OverwriteRuleForGridsThatKeepCellTimes)
{
    SheetFixture s;
    const std::string plain = MakeLayeredGrid(s.gridData + "/plain.grd", {{"Depth", 0, false}});
    const std::string timed = MakeLayeredGrid(s.folder + "/timed.grd", {{"Depth", 0, true}});
    SystemsSetup systems(*s.f.dialog, {{1, 20}, {2, 1}});
    EsDtmGridSlots::SetOverwrite(systems.Def(0), 0, 1, 600.0);
    s.f.dialog->Storage().mainGridKind = 1;
    s.f.dialog->Storage().soundingFiles[0] = plain.c_str();
    CEmbeddedPropertySheet* sheet = s.Open();
    ASSERT_NE(sheet, nullptr);
    CSessionStorageSoundingGrid* page = SheetFixture::Page(*sheet, 0);
    QGridCtrl& g = page->FileGrid();
    for (int row : {2, 3, 4})
        EXPECT_EQ(g.GetRowHeight(row), 0) << row;

    s.f.dialog->Storage().soundingFiles[0] = timed.c_str();
    page->OnInitDialog();
    EXPECT_GT(g.GetRowHeight(2), 0);
    EXPECT_GT(g.GetRowHeight(3), 0);
    EXPECT_EQ(g.GetRowHeight(4), 0);
    EXPECT_EQ(g.GetItemText(2, 1), "Age");
    EXPECT_EQ(g.GetItemText(3, 0), "Age (minutes):");
    EXPECT_EQ(g.GetItemText(3, 1), "10.00");

    g.SetItemText(3, 1, "1.5");
    page->OnFileGridEndEdit(3, 1);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(EsDtmGridSlots::GetOverwriteMode(systems.Def(i), 0), 1);
        EXPECT_DOUBLE_EQ(EsDtmGridSlots::GetOverwriteParameter(systems.Def(i), 0), 90.0);
    }

    // "older than" starts from 0, shown as now; a date and time typed go in as seconds since 1970.
    g.SetItemText(2, 1, "Time (older than)");
    page->OnFileGridEndEdit(2, 1);
    EXPECT_EQ(EsDtmGridSlots::GetOverwriteMode(systems.Def(1), 0), 2);
    EXPECT_DOUBLE_EQ(EsDtmGridSlots::GetOverwriteParameter(systems.Def(1), 0), 0.0);
    EXPECT_EQ(g.GetItemText(3, 0), "Date:");
    EXPECT_GT(g.GetRowHeight(4), 0);
    const auto* date = dynamic_cast<CGridCellDateTime*>(g.GetCell(3, 1));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->GetTime().date(), QDate::currentDate());
    const QDateTime at(QDate(2024, 3, 5), QTime(6, 7, 8));
    dynamic_cast<CGridCellDateTime*>(g.GetCell(3, 1))->SetTime(at);
    dynamic_cast<CGridCellDateTime*>(g.GetCell(4, 1))->SetTime(at);
    page->OnFileGridEndEdit(4, 1);
    EXPECT_DOUBLE_EQ(EsDtmGridSlots::GetOverwriteParameter(systems.Def(0), 0), double(at.toSecsSinceEpoch()));

    // A dynamic surface has no overwrite rule.
    s.f.dialog->Storage().mainGridKind = 3;
    page->OnInitDialog();
    for (int row : {2, 3, 4})
        EXPECT_EQ(g.GetRowHeight(row), 0) << row;
}

// A dynamic surface: offered to one grid at a time, created by "New..." from
// the dialog's name (blanks and extension dropped) in a folder of its own
// without asking, fed by the echosounders ticked below, whose choice reaches
// its configuration at once; "Clear Surface.." asks first.
TEST(SoundingGridPage, DynamicSurfaceIsCreatedFedAndCleared)
{
    SheetFixture s;
    SystemsSetup systems(*s.f.dialog, {{1, 20}, {2, 1}, {3, 35}});
    s.f.dialog->Storage().mainGridKind = 1;
    CEmbeddedPropertySheet* sheet = s.Open();
    ASSERT_NE(sheet, nullptr);
    CSessionStorageSoundingGrid* first = SheetFixture::Page(*sheet, 0);
    CSessionStorageSoundingGrid* second = SheetFixture::Page(*sheet, 1);
    SheetFixture::ChooseFormat(*first, "Dynamic Surface (*.surface)");
    ASSERT_EQ(s.f.dialog->GetSoundingFileFormat(0), 3);
    EXPECT_EQ(s.f.dialog->Storage().dtmType, 14);
    // Choosing the other tab builds its file grid again: the surface is taken.
    sheet->setCurrentIndex(1);
    SheetFixture::ChooseFormat(*second, "Dynamic Surface (*.surface)");
    EXPECT_NE(s.f.dialog->GetSoundingFileFormat(1), 3);

    s.f.dialog->m_runSubDialog = [](QDialog& d) {
        auto& surface = static_cast<CDiaEditCreateDynamicSurface&>(d);
        surface.m_strName = "  Survey.abc  ";
        surface.m_dBinSize = 2.0;
        return int(QDialog::Accepted);
    };
    const std::size_t shown = s.f.boxes->texts.size();
    first->OnNew();
    EXPECT_EQ(s.f.boxes->texts.size(), shown);
    const std::string file = s.gridData + "/Survey/Survey.surface";
    EXPECT_EQ(std::string(s.f.dialog->GetStorageName(0).GetString()), file);
    EXPECT_EQ(std::string(s.f.dialog->Surface().name.GetString()), "Survey");
    EXPECT_EQ(sheet->tabText(0), "Survey (Main)");
    {
        Rux::Grid5::grid grid;
        ASSERT_TRUE(grid.open(file, true));
        EXPECT_DOUBLE_EQ(grid.cell_size(), 2.0);
    }

    // The echosounders are listed; ticking one writes the configuration.
    QGridCtrl& g = first->SystemsGrid();
    ASSERT_EQ(g.GetRowCount(), 3);
    EXPECT_EQ(g.GetItemText(1, 0), "S1");
    EXPECT_EQ(g.GetItemText(2, 0), "S2");
    SetCellCheck(g, 2, 0, true);
    first->OnSystemsGridEndEdit(2, 0);
    EXPECT_EQ(s.f.dialog->Surface().systems, std::vector<int>{2});
    EXPECT_EQ(EsDtmGridSlots::GetSlot(systems.Def(1), 0, 0), 1);
    Rux::KVT2::Surface::lightweight_surface_configuration configuration;
    ASSERT_TRUE(Rux::KVT2::Surface::read_surface_configuration(configuration, s.gridData + "/Survey/Survey.xml"));
    EXPECT_EQ(configuration.systems, std::set<std::int32_t>{2});

    // A surface that lists data files keeps its systems.
    configuration.files.push_back({"/data/line.kvt", ""});
    ASSERT_TRUE(Rux::KVT2::Surface::write_surface_configuration(configuration, s.gridData + "/Survey/Survey.xml"));
    first->BuildSystemsGrid();
    EXPECT_FALSE(g.isEnabled());

    // "Clear Surface.." asks; No leaves the files as they are.
    EXPECT_EQ(first->ClearButton().text(), "Clear Surface..");
    const auto written = std::filesystem::last_write_time(file);
    s.f.boxes->answers = {IDNO};
    first->OnClearLayers();
    EXPECT_EQ(s.f.boxes->texts.back(),
              "Do you want to clear the existing dynamic surface? All data in the surface will be removed.");
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    s.f.boxes->answers = {IDYES};
    first->OnClearLayers();
    ASSERT_TRUE(Rux::KVT2::Surface::read_surface_configuration(configuration, s.gridData + "/Survey/Survey.xml"));
    EXPECT_TRUE(configuration.files.empty());
    EXPECT_EQ(configuration.systems, std::set<std::int32_t>{2});

    // A name that is no plain file name makes nothing.
    s.f.dialog->m_runSubDialog = [](QDialog& d) {
        static_cast<CDiaEditCreateDynamicSurface&>(d).m_strName = "..";
        return int(QDialog::Accepted);
    };
    first->OnNew();
    EXPECT_EQ(s.f.boxes->texts.back(), "Sorry, could not create new sounding grid");
    EXPECT_EQ(std::string(s.f.dialog->GetStorageName(0).GetString()), file);
}

// Without the legacy switch "New..." runs the grid creation program (online:
// "online") in the grid-data folder and adopts the one file it wrote; "Add
// Extra Layers..." hands it the grid; a missing program is reported by name.
TEST(SoundingGridPage, GridCreationProgramMakesAndExtendsTheGrid)
{
    SheetFixture s;
    s.f.dialog->Storage().mainGridKind = 1;
    CEmbeddedPropertySheet* sheet = s.Open();
    ASSERT_NE(sheet, nullptr);
    CSessionStorageSoundingGrid* first = SheetFixture::Page(*sheet, 0);
    {
        // The switch is read and written back, so that it shows in the settings.
        CRUXRegistry registry(2, 1);
        bool legacy = true;
        EXPECT_TRUE(registry.GetBool("Allow Legacy SoundingGridDialog", legacy, true));
        EXPECT_FALSE(legacy);
    }
    ASSERT_FALSE(first->m_bLegacyDialog);
    EXPECT_FALSE(first->AddLayersButton().isEnabled());

    first->m_strProgramFolder = (s.folder + "/nowhere").c_str();
    first->OnNew();
    EXPECT_EQ(s.f.boxes->texts.back(), "Can not launch the Create Sounding Grid program.\nThe File "
                                       "\"rux-create-sounding-grid\" was not found in the Dorvu Program Folder.");
    EXPECT_TRUE(s.f.dialog->GetStorageName(0).IsEmpty());

    first->m_strProgramFolder = std::filesystem::path(RUX_GRID_CREATION_PROGRAM).parent_path().string().c_str();
    s.MakeGrid("existing.grd");
    first->OnNew();
    const std::string made = s.gridData + "/Online Grid.grd";
    EXPECT_EQ(std::string(s.f.dialog->GetStorageName(0).GetString()), made);
    EXPECT_EQ(sheet->tabText(0), "Online Grid.grd (Main)");
    ASSERT_EQ(first->Summary().layers.size(), 1u);
    EXPECT_TRUE(first->AddLayersButton().isEnabled());

    first->OnAddExtraLayers();
    EXPECT_EQ(std::string(s.f.dialog->GetStorageName(0).GetString()), made);
    {
        CRUXGrid grid;
        ASSERT_TRUE(grid.Open(made, true));
        EXPECT_EQ(grid.GetLayerCount(), 2);
    }
    EXPECT_EQ(first->Summary().layers.size(), 2u);

    // A grid the document refuses is not adopted; the program's file stays.
    s.f.doc.gridReady = false;
    first->OnNew();
    EXPECT_TRUE(std::filesystem::exists(s.gridData + "/Online Grid (2).grd"));
    EXPECT_EQ(std::string(s.f.dialog->GetStorageName(0).GetString()), made);
}

// Back to a surface whose folder exists: it is adopted by its name; browsing
// to another surface's folder takes that surface; a lone echosounder always
// feeds the surface, even when its tick is cleared.
TEST(SoundingGridPage, SurfaceFoldersAreAdoptedAndALoneEchosounderStays)
{
    SheetFixture s;
    SystemsSetup systems(*s.f.dialog, {{1, 20}});
    const auto makeSurface = [&](const std::string& name, double cell) {
        Rux::KVT2::Surface::surface_configuration configuration;
        configuration.name = name;
        configuration.cell_size = cell;
        Rux::KVT2::Surface::surface surface;
        EXPECT_TRUE(surface.create(s.gridData, configuration));
        return s.gridData + "/" + name + "/" + name + ".surface";
    };
    const std::string harbour = makeSurface("Harbour", 1.0);
    const std::string channel = makeSurface("Channel", 4.0);
    s.f.dialog->Storage().mainGridKind = 1;
    s.f.dialog->Surface().name = "Harbour";
    CEmbeddedPropertySheet* sheet = s.Open();
    ASSERT_NE(sheet, nullptr);
    CSessionStorageSoundingGrid* first = SheetFixture::Page(*sheet, 0);
    SheetFixture::ChooseFormat(*first, "Dynamic Surface (*.surface)");
    EXPECT_EQ(std::string(s.f.dialog->GetStorageName(0).GetString()), harbour);
    EXPECT_EQ(first->FileGrid().GetItemText(1, 1), "Harbour");

    // The lone multibeam is ticked, and ticked again when cleared.
    QGridCtrl& g = first->SystemsGrid();
    ASSERT_EQ(g.GetRowCount(), 2);
    SetCellCheck(g, 1, 0, false);
    first->OnSystemsGridEndEdit(1, 0);
    EXPECT_EQ(s.f.dialog->Surface().systems, std::vector<int>{1});
    EXPECT_TRUE(GetCellCheck(g, 1, 0));
    Rux::KVT2::Surface::lightweight_surface_configuration configuration;
    ASSERT_TRUE(Rux::KVT2::Surface::read_surface_configuration(configuration, s.gridData + "/Harbour/Harbour.xml"));
    EXPECT_EQ(configuration.systems, std::set<std::int32_t>{1});

    struct Folders : Rux::IFileDialogService
    {
        int RunFileDialog(CRUXFileDialog&) override { return IDCANCEL; }
        bool BrowseForFolder(CString& path, const CString& title, QWidget*, bool) override
        {
            titles.push_back(title.GetString());
            path = next.c_str();
            return true;
        }
        std::string next;
        std::vector<std::string> titles;
    } browse;
    browse.next = s.gridData + "/Channel";
    s.f.dialog->m_fileDialogs = &browse;
    first->BrowseGridFile();
    EXPECT_EQ(browse.titles, std::vector<std::string>{"Select Dynamic Surface Folder"});
    EXPECT_EQ(std::string(s.f.dialog->GetStorageName(0).GetString()), channel);
    EXPECT_EQ(std::string(s.f.dialog->Surface().name.GetString()), "Channel");
    EXPECT_DOUBLE_EQ(s.f.dialog->Surface().cellSize, 4.0);
    EXPECT_EQ(sheet->tabText(0), "Channel (Main)");

    // A surface from another folder is cleared where it is.
    const std::string elsewhere = s.folder + "/elsewhere";
    std::filesystem::create_directories(elsewhere);
    {
        Rux::KVT2::Surface::surface_configuration far;
        far.name = "Far";
        far.cell_size = 2.0;
        Rux::KVT2::Surface::surface surface;
        ASSERT_TRUE(surface.create(elsewhere, far));
    }
    browse.next = elsewhere + "/Far";
    first->BrowseGridFile();
    ASSERT_EQ(std::string(s.f.dialog->GetStorageName(0).GetString()), elsewhere + "/Far/Far.surface");
    s.f.boxes->answers = {IDYES};
    first->OnClearLayers();
    EXPECT_FALSE(std::filesystem::exists(s.gridData + "/Far"));
    EXPECT_EQ(std::string(s.f.dialog->GetStorageName(0).GetString()), elsewhere + "/Far/Far.surface");
    Rux::Grid5::grid grid;
    ASSERT_TRUE(grid.open(elsewhere + "/Far/Far.surface", true));
    EXPECT_DOUBLE_EQ(grid.cell_size(), 2.0);
}
