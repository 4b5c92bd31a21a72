// The sounding-grid storage sheet: both grid pages, format switching with
// the adopt-one-file rule, the one-name-per-grid rule, the tab titles and a
// grid created with "New..." and adopted as the main grid. Created files are
// read back with the grid library.
#include <gtest/gtest.h>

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
#include "libraries/database/HdrList.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/geodesy/datum/tests/datum_test_lists.h"
#include "libraries/grids/Grid.h"
#include "libraries/ui/PropertyCtrl.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

#include <QPushButton>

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
        f.dialog->m_pDatumTrafo = &datum;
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
        f.dialog->m_nInitialGroup = 10;
        f.dialog->m_nInitialPage = 13;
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
    s.f.dialog->m_nSoundingFileFormat = 1;
    s.f.dialog->m_mapSoundingFiles[0] = main.c_str();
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
    s.f.dialog->m_mapSoundingFiles[0] = "";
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
    s.f.dialog->m_nSoundingFileFormat = 1;
    s.f.dialog->m_mapSoundingFiles[0] = grid.c_str();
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
    s.f.dialog->m_nSoundingFileFormat = 1;
    CEmbeddedPropertySheet* sheet = s.Open();
    ASSERT_NE(sheet, nullptr);
    CSessionStorageSoundingGrid* first = SheetFixture::Page(*sheet, 0);
    ASSERT_TRUE(first->NewButton().isEnabled());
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
    EXPECT_DOUBLE_EQ(s.f.dialog->m_dSoundingSensitivityCorridor, 1.25);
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
    s.f.dialog->m_nSoundingFileFormat = 1;
    s.f.dialog->m_mapSoundingFiles[0] = path.c_str();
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
    s.f.dialog->m_nSoundingFileFormat = 1;
    s.f.dialog->m_mapSoundingFiles[0] = path.c_str();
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
