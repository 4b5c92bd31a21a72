/*
 * Tests the dredge head import dialog against template databases written into the scratch folder.
 * The file dialog service hands out the listed paths one by one, the dialog reads each chosen
 * database, and the models it finds are added to the `pairs` collection the test owns. Grid rows
 * are the header, one row per model and a final add row, so model n is in row n + 1 and the add
 * row moves as models come and go.
 */
#include <QPushButton>

#include <cstring>

#include "Core/dialogs/ui/DiaImportDredgeHead.h"
#include "Core/dialogs/ui/tests/dialogs_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "libraries/marine/DredgeHeadModel.h"
#include "libraries/ui/FileDialog.h"
#include "platform/kits/grid/GridCtrl.h"

using namespace dialogs_test;
using namespace Rux::Dredging;

namespace
{
// Answers every open dialog with the next path of its list.
class ChosenFiles : public Rux::IFileDialogService
{
public:
    // Each path is used up by one dialog. Once the list is empty the dialog counts as cancelled,
    // so a test that sets no paths tests cancelling.
    int RunFileDialog(CRUXFileDialog& dialog) override
    {
        if (paths.empty())
            return IDCANCEL;
        dialog.SetResult({paths.front()});
        paths.erase(paths.begin());
        return IDOK;
    }
    bool BrowseForFolder(CString&, const CString&, QWidget*, bool) override { return false; }
    std::vector<CString> paths;
};

struct DredgeHeadImport : DialogFixture
{
    std::shared_ptr<ChosenFiles> files = std::make_shared<ChosenFiles>();
    // The base comes first here and last in `TearDown`, so the file dialog service is in place
    // only while the scratch folder exists.
    void SetUp() override
    {
        DialogFixture::SetUp();
        Rux::SetFileDialogService(files);
    }
    void TearDown() override
    {
        Rux::SetFileDialogService(nullptr);
        DialogFixture::TearDown();
    }
    // A survey template with the given dredge heads (object number, model
    // description), written as the document's tests write theirs.
    std::string Database(const char* name, std::vector<std::pair<int, std::string>> heads)
    {
        doctest_template::sTemplateOptions options;
        // The callback refers to `heads`, which lives until `WriteTemplate` has returned.
        options.extra = [&](CHdrList& header, CSysDefList& systems, CDbSettingsBlocks&) {
            std::vector<doctest_template::sTemplateDredgeHead> list;
            for (const auto& [number, description] : heads)
            {
                doctest_template::sTemplateDredgeHead head;
                head.objectNumber = number;
                // Gives each head a node number of its own: head 4 gets 41 and head 7 gets 71.
                head.nodeNumber = number * 10 + 1;
                head.name = "Tool " + std::to_string(number);
                head.model.Description = description.c_str();
                list.push_back(head);
            }
            // Without heads no dredging data is added at all, which yields a valid database that
            // has nothing to import.
            if (!list.empty())
                doctest_template::AddTemplateDredging(header, systems, 7, list);
        };
        const std::string path = (root / name).string();
        // An expectation, because gtest's fatal assertions can't be used in a function that
        // returns a value.
        EXPECT_TRUE(doctest_template::WriteTemplate(path, options));
        return path;
    }
    std::string Text(CDiaImportDredgeHead& d, int row, int col)
    {
        return d.Grid()->GetItemText(row, col).toStdString();
    }
};
} // namespace

TEST_F(DredgeHeadImport, AddsAndDropsTheModelsOfADatabase)
{
    CDredgeHeadPairCollection pairs;
    CDredgeHeadPair builtIn;
    builtIn.Model().Description = "Standard";
    builtIn.Location = CDiaImportDredgeHead::kTemplateSource;
    pairs.Pairs.push_back(builtIn);

    const std::string cutter = Database("cutter.db", {{4, "Head 4"}, {7, "Head 7"}});
    const std::string vessel = Database("vessel.db", {});

    CDiaImportDredgeHead dialog(pairs, nullptr, nullptr);
    dialog.OnInitDialog();
    // Header, the built-in model and the add row.
    ASSERT_EQ(dialog.Grid()->GetRowCount(), 3);
    EXPECT_EQ(Text(dialog, 2, 2), "<Add Models>");
    EXPECT_TRUE(dialog.ImportButton()->isEnabled()) << "the first model is selected";

    // The three answers cover a database with two models, the same database again, and one without
    // models.
    files->paths = {cutter.c_str(), cutter.c_str(), vessel.c_str()};
    // `AddRow()` is asked anew for each click, since two added models move the row from 2 to 4.
    dialog.OnLocationClicked(dialog.AddRow());
    ASSERT_EQ(pairs.Pairs.size(), 3u);
    ASSERT_EQ(dialog.Grid()->GetRowCount(), 5);
    EXPECT_EQ(Text(dialog, 2, 0), "Head 4");
    // Row 2 is `Pairs[1]`, and its second column shows the cell count of the model's matrix.
    EXPECT_EQ(Text(dialog, 2, 1), std::to_string(pairs.Pairs[1].Model().Matrix.GetCellCount()));
    EXPECT_EQ(Text(dialog, 3, 2), "cutter.db");

    dialog.OnLocationClicked(dialog.AddRow());
    dialog.OnLocationClicked(dialog.AddRow());
    ASSERT_EQ(boxes->texts.size(), 2u);
    EXPECT_EQ(boxes->texts[0], "Database is already part of the list");
    EXPECT_EQ(boxes->texts[1], "No dredging tool objects found in database");
    EXPECT_EQ(pairs.Pairs.size(), 3u);

    // Selecting the add row with models disables Import; a model row alone enables it.
    dialog.Grid()->SetSelectedRange(2, 0, dialog.AddRow(), 2);
    dialog.OnSelectionChanged();
    EXPECT_FALSE(dialog.ImportButton()->isEnabled());
    // Row 3 alone is `Pairs[2]`, so the import further down must return "Head 7".
    dialog.Grid()->SetSelectedRange(3, 0, 3, 2);
    dialog.OnSelectionChanged();
    ASSERT_TRUE(dialog.ImportButton()->isEnabled());
    dialog.OnImport();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetResult().Model().Description.str(), "Head 7");

    // Dropping one row's database drops all its models; No and the built-in
    // row drop nothing.
    boxes->texts.clear();
    boxes->answers = {IDNO, IDYES};
    // The built-in row asks nothing and so uses up no answer; No and Yes remain for the two clicks
    // on row 2.
    dialog.OnLocationClicked(1);
    EXPECT_TRUE(boxes->texts.empty()) << "the built-in model has no remove button";
    dialog.OnLocationClicked(2);
    EXPECT_EQ(pairs.Pairs.size(), 3u);
    dialog.OnLocationClicked(2);
    ASSERT_EQ(boxes->texts.size(), 2u);
    // The question names the full path, although the grid shows just the file name.
    EXPECT_EQ(boxes->texts[1], "Remove models loaded from database '" + cutter + "'\nfrom list?");
    ASSERT_EQ(pairs.Pairs.size(), 1u);
    EXPECT_EQ(dialog.Grid()->GetRowCount(), 3);
}

TEST_F(DredgeHeadImport, EmptyCollectionOffersOnlyTheAddRow)
{
    CDredgeHeadPairCollection pairs;
    CDiaImportDredgeHead dialog(pairs, nullptr, nullptr);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.Grid()->GetRowCount(), 2);
    EXPECT_FALSE(dialog.ImportButton()->isEnabled());
    // Calls the handler directly, past the disabled button: without a selected model it must not
    // accept the dialog.
    dialog.OnImport();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.OnLocationClicked(dialog.AddRow()); // cancelled: nothing happens
    EXPECT_TRUE(pairs.Pairs.empty());
    EXPECT_TRUE(boxes->texts.empty());
}
