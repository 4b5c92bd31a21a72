// The layout editor: its rules over the layouts of a file (choices, field
// rows, the Start/End/Length rule, commands, button states), and the dialog
// offscreen making, copying, deleting, locking and editing layouts whose
// saved file loads back equal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <QComboBox>
#include <QPushButton>

#include "libraries/ascii/ui/DiaASCIIPreview.h"
#include "libraries/ascii/ui/DiaLayoutAscii.h"
#include "libraries/ascii/ui/LayoutEditorPresenter.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Registry.h"

namespace
{
using namespace Rux::Format::ASCII;
using namespace Rux::Format::ASCII::ui;
namespace fs = std::filesystem;

// The tests depend on these indexes: a field set to "Velocity" is stored with category 3, and the
// presenter puts its "[Skip]" entry at 4, the first free index.
CCategoryContainer SvpCategories()
{
    CCategoryContainer c;
    c.SetCategory(0, {Date, "Date"});
    c.SetCategory(1, {Time, "Time"});
    c.SetCategory(2, {Real, "Depth"});
    c.SetCategory(3, {Real, "Velocity"});
    return c;
}

// Gives each test a folder of its own, with the layout file and the user registry in it, so
// nothing a test stores reaches the next test or the user's own settings. A new test should build
// its presenters and dialogs on `file` and put sample data under `dir`.
class LayoutFiles : public ::testing::Test
{
protected:
    fs::path dir;
    std::string file;
    void SetUp() override
    {
        // The process id keeps test processes that run side by side apart, and the test name keeps
        // the tests within one process apart, as in
        // "rux_layout_editor_4711_CommandsAndButtonStates".
        dir = fs::temp_directory_path() / ("rux_layout_editor_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that broke off may have left a folder of the same name, whose layouts.xml would
        // then be loaded by the test. Removing a path that does not exist is no error.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "layouts.xml").string();
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
    }
    void TearDown() override
    {
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        // The service is set through a free function and not held by the fixture, so the headless
        // one of the dialog test would otherwise stay in place for the tests after it.
        Rux::SetMessageBoxService(nullptr);
        fs::remove_all(dir);
    }
    // Layouts are compared through the XML they write. This covers whatever WriteTo stores without
    // a list of members here, and a failed comparison prints both texts.
    static std::string Xml(const CLayout& layout)
    {
        boost::property_tree::ptree node;
        layout.WriteTo(node);
        std::ostringstream out;
        boost::property_tree::write_xml(out, node);
        return out.str();
    }
};

TEST_F(LayoutFiles, ChoicesOfTheEditor)
{
    const ChoiceList& d = CLayoutEditorPresenter::Delimiters();
    // The count agrees with "[None]", TAB and the 33 printable ASCII characters that are neither
    // letter nor digit: 95 characters from 32 to 126, less 62.
    ASSERT_EQ(d.texts.size(), 35u);
    EXPECT_EQ(d.TextOf(0), "[None]");
    EXPECT_EQ(d.TextOf(9), "TAB");
    EXPECT_EQ(d.TextOf(44), "COMMA");
    EXPECT_EQ(d.TextOf(59), " ;");
    EXPECT_EQ(d.TextOf(65), ""); // a letter is no delimiter
    EXPECT_EQ(d.values.back(), 126);
    // The lookup by text ignores case. An unknown text gives -1 and not 0, because 0 is the value
    // of "[None]".
    EXPECT_EQ(d.ValueOf("comma"), 44);
    EXPECT_EQ(d.ValueOf("nothing"), -1);
    // "[Skip]" joins the request's categories under one index, offered and stored alike.
    CCategoryContainer categories = SvpCategories();
    // The presenter works on the caller's container: after this line `categories` itself holds a
    // fifth entry. Tests that build several presenters therefore make a new container for each.
    CLayoutEditorPresenter editor(categories, true, file, "");
    EXPECT_EQ(editor.SkipCategory(), 4);
    EXPECT_EQ(categories.at(4).ValueType, Skip);
    EXPECT_EQ(editor.Categories().TextOf(4), "[Skip]");
    // Import mode offers no formats for numbers; dates and times have theirs.
    EXPECT_TRUE(editor.FormatChoices(2).texts.empty());
    EXPECT_FALSE(editor.FormatChoices(0).texts.empty());
    // An index without a category gives an empty list, so a caller need not check the index first.
    EXPECT_TRUE(editor.FormatChoices(99).texts.empty());
    for (int code : editor.FormatChoices(1).values)
        EXPECT_TRUE(code != 12 && code != 13 && code != 14 && code != 15 && code != 20 && code != 21 && code != 22 &&
                    code != 23)
            << code;
}

TEST_F(LayoutFiles, FixedColumnsKeepStartEndAndLengthInStep)
{
    // The steps below build on each other: each edit starts from the numbers the one before it
    // left, so their order matters.
    CCategoryContainer categories = SvpCategories();
    CLayoutEditorPresenter editor(categories, true, file, "");
    editor.NewLayout();
    editor.EditSetting(CLayoutEditorPresenter::kRowDelimited, "[None]");
    editor.AddField();
    // End stays Start + Length. A new Start keeps the length and moves the end (20 + 7 = 27), a
    // new Length moves the end (5 + 4 = 9), and a new End changes the length (12 - 5 = 7).
    const struct
    {
        int column;
        const char* text;
        int start, end, length;
    } steps[] = {
        {CLayoutEditorPresenter::kColStart, "5", 5, 5, 0},
        {CLayoutEditorPresenter::kColLength, "4", 5, 9, 4},
        {CLayoutEditorPresenter::kColEnd, "12", 5, 12, 7},
        {CLayoutEditorPresenter::kColStart, "20", 20, 27, 7},
    };
    for (const auto& s : steps)
    {
        // An edit takes one column and a list of row and text pairs. Rows here count fields from
        // 0, without the header row that the dialog's grid has.
        editor.EditFields(s.column, {{0, s.text}});
        const CField& f = editor.CurrentLayout()->Fields[0];
        EXPECT_EQ((std::vector<int>{f.Start, f.End, f.Length}), (std::vector<int>{s.start, s.end, s.length}))
            << s.column << " " << s.text;
    }
    auto rows = editor.FieldRows();
    EXPECT_EQ(rows[0][CLayoutEditorPresenter::kColEnd].text, "27");
    EXPECT_TRUE(rows[0][CLayoutEditorPresenter::kColStart].editable);
    // Comma-delimited: n/a and the edits are ignored.
    editor.EditSetting(CLayoutEditorPresenter::kRowDelimited, "COMMA");
    editor.EditFields(CLayoutEditorPresenter::kColStart, {{0, "3"}});
    rows = editor.FieldRows();
    EXPECT_EQ(rows[0][CLayoutEditorPresenter::kColStart].text, "n/a");
    EXPECT_FALSE(rows[0][CLayoutEditorPresenter::kColStart].editable);
    // The cell reads "n/a", but the field keeps its start of 20 from the last fixed-column step.
    // Switching the delimiter hides the positions and does not clear them.
    EXPECT_EQ(editor.CurrentLayout()->Fields[0].Start, 20);
    // A field set to "[Skip]" ends with value type Skip; Depth gives Real and a scale factor cell.
    editor.EditFields(CLayoutEditorPresenter::kColCategory, {{0, "[Skip]"}});
    EXPECT_EQ(editor.CurrentLayout()->Fields[0].ValueType, Skip);
    EXPECT_EQ(editor.FieldRows()[0][CLayoutEditorPresenter::kColScale].text, "n/a");
    editor.EditFields(CLayoutEditorPresenter::kColCategory, {{0, "Depth"}});
    EXPECT_EQ(editor.CurrentLayout()->Fields[0].ValueType, Real);
    EXPECT_EQ(editor.FieldRows()[0][CLayoutEditorPresenter::kColScale].text, "1.00000");
    // The texts are compared exactly as displayed: the first field is labelled 1, not 0, with a
    // leading blank, and the scale factor has five decimals.
    EXPECT_EQ(editor.FieldRows()[0][CLayoutEditorPresenter::kColField].text, " 1");
}

TEST_F(LayoutFiles, SettingsRowsFollowTheMode)
{
    for (bool import : {true, false})
    {
        CCategoryContainer categories = SvpCategories();
        CLayoutEditorPresenter editor(categories, import, file, "");
        // Without a current layout there are no cells at all, so the kRow constants may be used as
        // indexes only once a layout exists.
        EXPECT_TRUE(editor.SettingsCells().empty());
        editor.NewLayout();
        EXPECT_EQ(editor.CurrentLayout()->Description, import ? "NEW IMPORT LAYOUT" : "NEW EXPORT LAYOUT");
        editor.EditSetting(CLayoutEditorPresenter::kRowDelimited, "[None]");
        const auto cells = editor.SettingsCells();
        // Rows that do not belong to the mode stay in the list and are marked as not shown. That
        // keeps each kRow constant a valid index in import and in export mode.
        EXPECT_EQ(cells[CLayoutEditorPresenter::kRowStartRow].shown, import);
        EXPECT_EQ(cells[CLayoutEditorPresenter::kRowAlignment].shown, !import);
        EXPECT_EQ(cells[CLayoutEditorPresenter::kRowHeader].shown, !import);
        editor.StepSetting(CLayoutEditorPresenter::kRowEndRow, false);
        EXPECT_EQ(editor.CurrentLayout()->EndRow, 0);
        editor.StepSetting(CLayoutEditorPresenter::kRowEndRow, true);
        EXPECT_EQ(editor.CurrentLayout()->EndRow, 1);
        // An empty name is ignored; a read-only layout keeps its name and delimiter.
        editor.EditSetting(CLayoutEditorPresenter::kRowName, "");
        EXPECT_FALSE(editor.CurrentLayout()->Description.empty());
        // The lock covers the name and the delimiter but not the row range: "TAB" is refused and
        // Separation stays 0, while the start row is changed to 3.
        editor.ToggleReadOnly();
        editor.EditSetting(CLayoutEditorPresenter::kRowName, "Other");
        editor.EditSetting(CLayoutEditorPresenter::kRowDelimited, "TAB");
        editor.EditSetting(CLayoutEditorPresenter::kRowStartRow, "3");
        EXPECT_NE(editor.CurrentLayout()->Description, "Other");
        EXPECT_EQ(editor.CurrentLayout()->Separation, 0);
        EXPECT_EQ(editor.CurrentLayout()->StartRow, 3);
        EXPECT_TRUE(editor.SettingsCells()[CLayoutEditorPresenter::kRowName].readOnly);
        // The combo box marks a locked layout with an asterisk after its name; the description
        // itself does not get one.
        EXPECT_EQ(editor.ComboItems().texts[0].back(), '*');
    }
}

TEST_F(LayoutFiles, CommandsAndButtonStates)
{
    CCategoryContainer categories = SvpCategories();
    CLayoutEditorPresenter editor(categories, true, file, (dir / "sample.txt").string());
    editor.NewLayout();
    for (int i = 0; i < 3; ++i)
        editor.AddField();
    // Lists the field IDs in their current order. An ID stays with its field, so the list shows
    // which field moved and not only how many there are.
    auto ids = [&]() {
        std::vector<int> v;
        for (const CField& f : editor.CurrentLayout()->Fields)
            v.push_back(f.ID);
        return v;
    };
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
    // The new field takes the place at index 1 and pushes the rest back. It gets ID 4, the next
    // unused number, and the call returns its index.
    EXPECT_EQ(editor.InsertField(1), 1);
    EXPECT_EQ(ids(), (std::vector<int>{1, 4, 2, 3}));
    // Moving index 3 up swaps IDs 2 and 3. The returned index 2 is the field's new place, which
    // lets a caller keep the same field selected.
    EXPECT_EQ(editor.MoveField(3, true), 2);
    EXPECT_EQ(ids(), (std::vector<int>{1, 4, 3, 2}));
    editor.RemoveField(0);
    // Removing a field does not renumber the others: 4, 3 and 2 keep their IDs.
    EXPECT_EQ(ids(), (std::vector<int>{4, 3, 2}));
    // The focused row is a grid row: 0 is the header, -1 means no focus, and the three fields are
    // rows 1 to 3. Hence "up" is off at row 1 and "down" at row 3.
    const struct
    {
        int focusedRow;
        bool insert, up, down;
    } rows[] = {{-1, false, false, false},
                {0, false, false, false},
                {1, true, false, true},
                {2, true, true, true},
                {3, true, true, false}};
    for (const auto& r : rows)
    {
        const auto b = editor.Buttons(r.focusedRow, true);
        EXPECT_EQ(b.insert, r.insert) << r.focusedRow;
        EXPECT_EQ(b.remove, r.insert) << r.focusedRow;
        EXPECT_EQ(b.up, r.up) << r.focusedRow;
        EXPECT_EQ(b.down, r.down) << r.focusedRow;
        EXPECT_TRUE(b.preview);
    }
    // The row is the same as in the table above, so the second argument alone turns the preview
    // button off.
    EXPECT_FALSE(editor.Buttons(1, false).preview);
    // Locked: no field commands.
    editor.ToggleReadOnly();
    EXPECT_FALSE(editor.Buttons(2, true).add);
    EXPECT_FALSE(editor.Buttons(2, true).deleteLayout);
    // -1 tells the caller that no field was added; otherwise the field count below would be 4.
    EXPECT_EQ(editor.AddField(), -1);
    EXPECT_EQ(ids().size(), 3u);
    // Duplicate: "Copy of ...", not locked, current.
    editor.DuplicateLayout();
    EXPECT_EQ(editor.Current(), 1);
    EXPECT_EQ(editor.CurrentLayout()->Description, "Copy of NEW IMPORT LAYOUT");
    EXPECT_FALSE(editor.CurrentLayout()->ReadOnly);
    // Delete asks; No keeps it; deleting the last layout leaves none current.
    std::string asked;
    editor.confirm = [&asked](const std::string& q) {
        asked = q;
        return false;
    };
    EXPECT_FALSE(editor.DeleteLayout());
    EXPECT_EQ(asked, "Are you sure you want to remove current layout \"Copy of NEW IMPORT LAYOUT\"");
    // Without a callback DeleteLayout goes ahead unasked. The layout left after the first deletion
    // is still locked, and is deleted too: the lock disables the button, not this call.
    editor.confirm = nullptr;
    EXPECT_TRUE(editor.DeleteLayout());
    EXPECT_EQ(editor.Current(), 0);
    EXPECT_TRUE(editor.DeleteLayout());
    EXPECT_EQ(editor.Current(), -1);
    EXPECT_FALSE(editor.Buttons(-1, true).combo);
}

TEST_F(LayoutFiles, LoadDropsLayoutsOfOtherCategoriesAndSaveRefusesInvalidOnes)
{
    // Only "svp" shares a real category with the request, "Depth" at index 2. "Easting" is not
    // among the requested ones, and a Skip category does not count as a match, so the other two
    // are dropped on loading.
    std::vector<CLayout> stored(3);
    stored[0].Description = "svp";
    stored[0].SetCategory(0, {Skip, "ignored"});
    stored[0].SetCategory(2, {Real, "Depth"});
    stored[1].Description = "foreign";
    stored[1].SetCategory(0, {Real, "Easting"});
    stored[2].Description = "only skip";
    stored[2].SetCategory(0, {Skip, "x"});
    ASSERT_TRUE(CLayoutFile(stored).Save(file));
    CCategoryContainer categories = SvpCategories();
    CLayoutEditorPresenter editor(categories, true, file, "");
    editor.Load();
    ASSERT_EQ(editor.Layouts().size(), 1u);
    EXPECT_EQ(editor.Layouts()[0].Description, "svp");
    // The stored layout had two categories. Loading fills it up to the request's five, "[Skip]"
    // included.
    EXPECT_EQ(editor.Layouts()[0].Categories.size(), categories.size());
    // A fixed-column field without length is invalid: nothing is written.
    editor.SetCurrent(0);
    editor.EditSetting(CLayoutEditorPresenter::kRowDelimited, "[None]");
    editor.AddField();
    // The layouts are checked before the file is opened for writing. The file therefore still
    // holds all three stored layouts, including the two that Load dropped from memory.
    EXPECT_EQ(editor.Save(), CLayoutEditorPresenter::SaveResult::InvalidLayout);
    std::vector<CLayout> again;
    CLayoutFile(again).Load(file);
    EXPECT_EQ(again.size(), 3u);
    // A file that cannot be written is said, not taken for saved.
    CCategoryContainer c2 = SvpCategories();
    // The parent folders do not exist, so the file cannot be created. The new layout has no fields
    // and passes the check, which lets the save get as far as writing.
    CLayoutEditorPresenter unwritable(c2, true, (dir / "no" / "such" / "folder.xml").string(), "");
    unwritable.NewLayout();
    EXPECT_EQ(unwritable.Save(), CLayoutEditorPresenter::SaveResult::WriteFailed);
}

TEST_F(LayoutFiles, DialogOffscreenEditsLayoutsAndTheSavedFileLoadsEqual)
{
    // Message boxes are answered without a window, so none can stop the test waiting for a click.
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const auto&) {}));
    CCategoryContainer categories = SvpCategories();
    std::ofstream(dir / "sample.txt") << "1.0,1500\n";
    CDiaLayoutAscii dialog(categories, true, file, (dir / "sample.txt").string(), 0);
    dialog.resize(720, 480);
    // The test calls the handlers directly and runs no event loop, so it has to start the dialog
    // itself before it uses the controls.
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.LayoutCombo()->count(), 0);
    EXPECT_FALSE(dialog.Button(CDiaLayoutAscii::IDC_ADD)->isEnabled());
    dialog.OnCommand(CDiaLayoutAscii::IDC_NEW);
    dialog.OnCommand(CDiaLayoutAscii::IDC_ADD);
    dialog.OnCommand(CDiaLayoutAscii::IDC_ADD);
    // Two fields and the header row.
    EXPECT_EQ(dialog.FieldGrid()->GetRowCount(), 3);
    // The settings grid: comma delimited, named.
    dialog.SettingsGrid()->SetItemText(CLayoutEditorPresenter::kRowDelimited, 1, "COMMA");
    dialog.OnEndEditSettings(CLayoutEditorPresenter::kRowDelimited, 1);
    dialog.SettingsGrid()->SetItemText(CLayoutEditorPresenter::kRowName, 1, "Probe CSV");
    dialog.OnEndEditSettings(CLayoutEditorPresenter::kRowName, 1);
    EXPECT_EQ(dialog.LayoutCombo()->currentText(), "Probe CSV");
    // The field grid: Depth then Velocity.
    dialog.FieldGrid()->SetItemText(1, 1, "Depth");
    dialog.OnEndEditFields(1, 1);
    dialog.FieldGrid()->SetItemText(2, 1, "Velocity");
    dialog.OnEndEditFields(2, 1);
    EXPECT_EQ(dialog.FieldGrid()->GetItemText(2, 5), "1.00000");
    // A duplicate, locked; another layout deleted.
    dialog.OnCommand(CDiaLayoutAscii::ID_DUPLICATE);
    dialog.OnCommand(CDiaLayoutAscii::ID_READ_ONLY);
    EXPECT_EQ(dialog.LayoutCombo()->currentText(), "Copy of Probe CSV*");
    // The new layout gets index 2, after "Probe CSV" and its copy. Deleting it makes the locked
    // copy at index 1 current again.
    dialog.OnCommand(CDiaLayoutAscii::IDC_NEW);
    dialog.OnCommand(CDiaLayoutAscii::IDC_DELETE_LAYOUT);
    EXPECT_EQ(dialog.LayoutCombo()->count(), 2);
    EXPECT_EQ(dialog.Current(), 1);
    // Preview of the sample file.
    EXPECT_TRUE(dialog.Button(CDiaLayoutAscii::IDC_PREVIEW)->isEnabled());
    dialog.OnCommand(CDiaLayoutAscii::IDC_PREVIEW);
    ASSERT_NE(dialog.Preview(), nullptr);
    EXPECT_TRUE(dialog.Preview()->isVisible());

    ASSERT_TRUE(dialog.OnOK());
    // Read back as the editor reads a file (the file leaves out the "[Skip]"
    // category, which every loaded layout gets back from the request).
    CCategoryContainer fresh = SvpCategories();
    CLayoutEditorPresenter reader(fresh, true, file, "");
    reader.Load();
    const std::vector<CLayout>& saved = reader.Layouts();
    // The loop below indexes both lists with the same counter, so a different size has to end the
    // test here.
    ASSERT_EQ(saved.size(), dialog.Presenter().Layouts().size());
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(Xml(saved[i]), Xml(dialog.Presenter().Layouts()[i])) << i;
    EXPECT_TRUE(saved[1].ReadOnly);
    // Category 3 is "Velocity", set in the second field's row; 44 is the code of "COMMA".
    EXPECT_EQ(saved[0].Fields[1].Category, 3);
    EXPECT_EQ(saved[0].Separation, 44);

    // The request runs the dialog: Cancel gives back the index passed in.
    CDiaLayoutAscii again(categories, true, file, "", 1);
    again.OnInitDialog();
    EXPECT_EQ(again.LayoutCombo()->count(), 2);
    again.OnCommand(CDiaLayoutAscii::IDC_NEW);
    again.reject();
    EXPECT_EQ(again.result(), ::QDialog::Rejected);
}
} // namespace
