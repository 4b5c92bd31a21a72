// The create-sounding-grid dialog offscreen: its tree and property rows, the
// layer rules and OK, whose file is read back with the grid library. The
// expected field lists are the layer configurations' value kinds.
#include <gtest/gtest.h>

#include "Core/setup/session/ui/DiaEditCreateRuxGrid.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/grids/Grid.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace Rux::SessionSetup;
using Rux::SessionSetup::Testing::DialogFixture;
using D = CDiaEditCreateRuxGrid;

namespace
{
struct CreateFixture
{
    CreateFixture()
    {
        char tmpl[] = "/tmp/rux-create-grid-XXXXXX";
        folder = ::mkdtemp(tmpl);
        f.dialog->Storage().sensitivityCorridor = 2.0;
        dialog = std::make_unique<D>(*f.dialog);
        dialog->OnInitDialog();
        dialog->m_grid.fileName = (folder + "/new grid.grd").c_str();
    }
    ~CreateFixture()
    {
        dialog.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Types into a property row of the shown item and ends the edit.
    void Edit(int rowId, const char* text)
    {
        const int row = dialog->PropertyRow(rowId);
        ASSERT_GE(row, 0) << rowId;
        const int col = dialog->Properties().GetColumnCount() - 1;
        dialog->Properties().SetItemText(row, col, QString::fromUtf8(text));
        dialog->OnGridEndEdit(row, col);
    }
    void Check(int rowId, bool on)
    {
        const int row = dialog->PropertyRow(rowId);
        ASSERT_GE(row, 0) << rowId;
        auto* check = dynamic_cast<CGridCellCheck*>(dialog->Properties().GetCell(row, 0));
        ASSERT_NE(check, nullptr) << rowId;
        check->SetCheck(on);
        dialog->OnGridEndEdit(row, 0);
    }
    QString Shown(int rowId) const
    {
        const int row = dialog->PropertyRow(rowId);
        return row < 0 ? QStringLiteral("<no row>")
                       : dialog->Properties().GetItemText(row, dialog->Properties().GetColumnCount() - 1);
    }
    std::string folder;
    DialogFixture f;
    std::unique_ptr<D> dialog;
};

std::vector<std::string> TreeTexts(QTreeWidget& tree)
{
    std::vector<std::string> texts;
    QTreeWidgetItem* root = tree.topLevelItem(0);
    texts.push_back(root->text(0).toStdString());
    for (int i = 0; i < root->childCount(); ++i)
        texts.push_back(root->child(i)->text(0).toStdString());
    return texts;
}
} // namespace

TEST(CreateGridDialog, StartsWithTheDefaultGridAndTwoLayers)
{
    CreateFixture c;
    EXPECT_EQ(TreeTexts(c.dialog->Tree()), (std::vector<std::string>{"new grid.grd", "Reference", "Survey Data"}));
    EXPECT_EQ(c.Shown(D::kRowOrigin), "Generate automatically");
    EXPECT_EQ(c.Shown(D::kRowMaximumSize), "2097120 x 2097120 cells");
    EXPECT_TRUE(c.dialog->Properties().GetCell(c.dialog->PropertyRow(D::kRowEasting), 1)->IsReadOnly());
    EXPECT_FALSE(c.dialog->RemoveButton().isEnabled());

    // Geographical seconds: latitude and longitude rows, origin back to 0, 0.
    c.dialog->m_grid.originX = 500.0;
    c.Edit(D::kRowUnitType, "Geographical Seconds");
    EXPECT_EQ(c.dialog->m_grid.unitType, 1);
    EXPECT_EQ(c.dialog->PropertyRow(D::kRowEasting), -1);
    EXPECT_GE(c.dialog->PropertyRow(D::kRowLatitude), 0);
    EXPECT_DOUBLE_EQ(c.dialog->m_grid.originX, 0.0);

    // A specified origin typed as latitude and longitude comes back the same.
    c.Edit(D::kRowOrigin, "Specify");
    c.Edit(D::kRowLatitude, "52 30 15.5 N");
    c.Edit(D::kRowLongitude, "4 10 20 W");
    EXPECT_NEAR(c.dialog->m_grid.originY, 52.0 + 30.0 / 60 + 15.5 / 3600, 1e-9);
    EXPECT_NEAR(c.dialog->m_grid.originX, -(4.0 + 10.0 / 60 + 20.0 / 3600), 1e-9);
    const QString latitude = c.Shown(D::kRowLatitude);
    c.dialog->Select(0);
    c.dialog->Select(D::kRootSelection);
    EXPECT_EQ(c.Shown(D::kRowLatitude), latitude);
    EXPECT_NEAR(c.dialog->m_grid.originY, 52.0 + 30.0 / 60 + 15.5 / 3600, 1e-6);
}

TEST(CreateGridDialog, LayerRules)
{
    CreateFixture c;
    // Two layers named b and A appear as A, b.
    c.dialog->Select(0);
    c.Edit(D::kRowName, "b");
    c.dialog->Select(1);
    c.Edit(D::kRowName, "A");
    EXPECT_EQ(TreeTexts(c.dialog->Tree()), (std::vector<std::string>{"new grid.grd", "A", "b"}));

    // Minimum Grid asks first; No keeps the configuration.
    c.dialog->Select(0);
    c.f.boxes->answers = {IDNO};
    c.Edit(D::kRowConfiguration, "Minimum Grid: Value");
    EXPECT_EQ(c.dialog->m_grid.layers[0].configuration, static_cast<std::uint32_t>(kConfigStandard));
    EXPECT_NE(c.f.boxes->texts.back().find("does not calculate a mean value"), std::string::npos);

    // User defined: clearing the hit count clears 95% and min/max; the value stays.
    c.Edit(D::kRowConfiguration, "User Defined Grid");
    // Without the hit count the 95% confidence cannot be kept.
    c.Check(D::kRow95, true);
    EXPECT_EQ(c.dialog->m_grid.layers[0].confidence95, 0);
    c.Check(D::kRowHitCount, true);
    c.Check(D::kRow95, true);
    c.Check(D::kRowMinMax, true);
    c.Check(D::kRowValue, false);
    const sGridLayerDef& layer = c.dialog->m_grid.layers[0];
    EXPECT_EQ(std::vector<int>(layer.Flags(), layer.Flags() + 6), (std::vector<int>{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(c.Shown(D::kRowValue), "Mean Value");
    c.Check(D::kRowHitCount, false);
    EXPECT_EQ(std::vector<int>(layer.Flags(), layer.Flags() + 6), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(c.dialog->Properties().GetItemText(c.dialog->PropertyRow(D::kRowValue), 0), "Value");

    // Magnetometer layers show the corridor, limited to 100 cells and not below 0.
    c.Edit(D::kRowDataType, "Magnetometer data");
    EXPECT_EQ(c.Shown(D::kRowCorridorCaption), "Sensitivity Corridor (Survey Units):");
    EXPECT_EQ(c.Shown(D::kRowCorridor), "2.000");
    c.Edit(D::kRowCorridor, "1000");
    EXPECT_DOUBLE_EQ(c.dialog->m_dCorridor, 50.0);
    c.Edit(D::kRowCorridor, "-3");
    EXPECT_DOUBLE_EQ(c.dialog->m_dCorridor, 0.0);

    // The 25th layer can be added, then Add is disabled and does nothing.
    for (int i = 2; i < kMaxGridLayers; ++i)
        c.dialog->OnAddLayer();
    EXPECT_EQ(c.dialog->m_grid.layers.size(), 25u);
    EXPECT_FALSE(c.dialog->AddButton().isEnabled());
    c.dialog->OnAddLayer();
    EXPECT_EQ(c.dialog->m_grid.layers.size(), 25u);
    EXPECT_TRUE(c.dialog->RemoveButton().isEnabled());
    c.dialog->OnRemoveLayer();
    EXPECT_EQ(c.dialog->m_grid.layers.size(), 24u);
    EXPECT_EQ(c.dialog->m_nSelection, D::kRootSelection);
}

TEST(CreateGridDialog, OkWritesTheGridTheLibraryReadsBack)
{
    CreateFixture c;
    c.Edit(D::kRowCellSize, "0.25");
    c.Edit(D::kRowOrigin, "Specify");
    c.Edit(D::kRowEasting, "412000.5");
    c.Edit(D::kRowNorthing, "6100000.25");
    c.dialog->Select(1); // "Reference", the minimum grid
    c.Edit(D::kRowDataType, "Side scan data");
    c.dialog->OnOK();
    EXPECT_EQ(c.dialog->result(), QDialog::Accepted);

    CRUXGrid grid;
    ASSERT_TRUE(grid.Open(c.folder + "/new grid.grd", true));
    EXPECT_DOUBLE_EQ(grid.GetCellSize(), 0.25);
    double x = 0, y = 0;
    grid.GetOrigin(x, y);
    EXPECT_DOUBLE_EQ(x, 412000.5);
    EXPECT_DOUBLE_EQ(y, 6100000.25);
    ASSERT_EQ(grid.GetLayerCount(), 2);
    std::string name;
    int kind = -1;
    grid.GetLayerName(1, name);
    grid.GetLayerKind(1, kind);
    EXPECT_EQ(name, "Reference");
    EXPECT_EQ(kind, 1);
    EXPECT_TRUE(grid.GetLayerCodec(0).HasField(3));
    EXPECT_FALSE(grid.GetLayerCodec(1).HasField(1));
}

TEST(CreateGridDialog, RefusalsKeepTheDialogOpenAndTheOldFile)
{
    CreateFixture c;
    const std::string target = c.folder + "/new grid.grd";
    std::ofstream(target) << "old";
    auto old = [&] {
        std::ifstream in(target);
        std::string s;
        std::getline(in, s);
        return s;
    };
    // The overwrite question answered No writes nothing.
    c.f.boxes->answers = {IDNO};
    c.dialog->OnOK();
    EXPECT_EQ(c.f.boxes->texts.back(), "File new grid.grd already exists. Do you want to overwrite this file?");
    EXPECT_EQ(old(), "old");
    EXPECT_NE(c.dialog->result(), QDialog::Accepted);
    // A cell size of 0 is refused before anything is asked.
    c.Edit(D::kRowCellSize, "0");
    c.dialog->OnOK();
    EXPECT_EQ(c.f.boxes->texts.back(), "The base cell size must be greater than 0.");
    EXPECT_EQ(old(), "old");
    // A folder that does not exist: the warning, the dialog stays.
    c.Edit(D::kRowCellSize, "1");
    c.dialog->m_grid.fileName = (c.folder + "/none/x.grd").c_str();
    c.dialog->OnOK();
    EXPECT_EQ(c.f.boxes->texts.back(), "Sorry, could not create new sounding grid");
    EXPECT_NE(c.dialog->result(), QDialog::Accepted);
}
