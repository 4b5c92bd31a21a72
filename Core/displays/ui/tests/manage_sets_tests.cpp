// "Manage Display Sets" on a scratch display settings folder: new, remove,
// clone, rename, back up, restore, import and open or close sets, with the
// grid's buttons and layout following.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "Core/displays/DisplaySetFiles.h"
#include "Core/displays/ui/DiaManageSets.h"
#include "Core/displays/ui/tests/dm_support.h"
#include "libraries/ui/DialogControls.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/base/MessageBoxCheck.h"

namespace
{
using MS = CDiaManageSets;
namespace fs = std::filesystem;

// Chooses the folder it was given.
class PickFolder : public Rux::IFileDialogService
{
public:
    explicit PickFolder(std::string folder) : m_folder(std::move(folder)) {}
    // Only the folder browser is answered with a choice; a file dialog run through this service is
    // cancelled.
    int RunFileDialog(CRUXFileDialog&) override { return IDCANCEL; }
    // Returning true with the path filled in stands for a user who confirmed the choice.
    bool BrowseForFolder(CString& path, const CString&, QWidget*, bool) override
    {
        path = m_folder.c_str();
        return true;
    }

private:
    std::string m_folder;
};

struct ManageSets : dialog_test::DialogFixture
{
    std::unique_ptr<dialog_test::ScratchProjectSettings> project;
    std::unique_ptr<MS> dlg;
    // The settings take a copy of the displays path as it is after the base's SetUp(), so the base
    // has to run first.
    void SetUp() override
    {
        DialogFixture::SetUp();
        project = std::make_unique<dialog_test::ScratchProjectSettings>(displays);
    }
    // The dialog goes first because it was given a raw pointer to project. The file dialog service
    // is global, so it is reset here to keep a test's PickFolder from answering in the next test.
    void TearDown() override
    {
        dlg.reset();
        Rux::SetFileDialogService(nullptr);
        DialogFixture::TearDown();
    }
    // The tests put their sets on disk before calling this, so that the grid starts with them.
    // Calling it again replaces the dialog; the old one is destroyed after the new one has been
    // constructed.
    void Open(const char* active = "", CDiaDisplayManager* manager = nullptr)
    {
        dlg = std::make_unique<MS>(active, project.get(), manager, nullptr);
        dlg->OnInitDialog();
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // Row 0 is the grid's header, so the sets start at row 1.
        for (int r = 1; r < dlg->Grid()->GetRowCount(); ++r)
            names.push_back(dlg->Grid()->GetItemText(r, 0).toStdString());
        return names;
    }
    std::vector<std::string> OnDisk() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(displays))
            if (e.is_directory())
                names.push_back(e.path().filename().string());
        // directory_iterator gives no fixed order, so the names are sorted to be comparable. The
        // order is by character code, with capitals before small letters: "a_b" comes after
        // "Gamma".
        std::sort(names.begin(), names.end());
        return names;
    }
    // Turns a position in Names() into a grid row by adding 1 for the header. With Alpha and Beta
    // in the grid, Beta is row 2, and a name that is not there gives 3, one past the last row.
    int RowOf(const std::string& name) const
    {
        const std::vector<std::string> names = Names();
        return int(std::find(names.begin(), names.end(), name) - names.begin()) + 1;
    }
    // Selects whole rows, from column 0 to the last one, and updates the buttons by hand, as the
    // range is set from code and not by a user.
    void SelectRows(int first, int last)
    {
        dlg->Grid()->SetSelectedRange(first, 0, last, MS::kColumns - 1);
        dlg->UpdateButtons();
    }
    bool Enabled(int id) const { return dlg->Button(id)->isEnabled(); }
};
} // namespace

TEST_F(ManageSets, NewSetsAreNamedAfterTheTemplateDatabase)
{
    Open();
    EXPECT_FALSE(dlg->Grid()->isVisibleTo(dlg.get()));
    EXPECT_TRUE(dlg->EmptyLabel()->isVisibleTo(dlg.get()));
    // These commands work on a selected set, and with an empty folder there is none. Import below
    // needs no selection and stays enabled.
    for (int id :
         {MS::ID_REMOVE_SET, MS::ID_CLONE_SET, MS::ID_EXPLORE, MS::ID_OPEN_CLOSE, MS::ID_BACKUP, MS::ID_RESTORE})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(MS::ID_IMPORT));
    EXPECT_EQ(dlg->Button(MS::ID_OPEN_CLOSE)->text().toStdString(), "None");

    // The set's name is the file name without folder and extension: "Vessel". The second new set
    // finds that name taken and gets "Vessel1". With an empty template path the same happens to
    // "Untitled Set".
    project->templateDb = "C:\\Data\\Vessel.db";
    dlg->OnCommand(MS::ID_NEW_SET);
    dlg->OnCommand(MS::ID_NEW_SET);
    project->templateDb = "";
    dlg->OnCommand(MS::ID_NEW_SET);
    dlg->OnCommand(MS::ID_NEW_SET);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Untitled Set", "Untitled Set1", "Vessel", "Vessel1"}));
    // OnDisk() is sorted, so this equality also shows that the grid lists its sets in sorted order
    // and not in the order they were made.
    EXPECT_EQ(OnDisk(), Names());
    EXPECT_TRUE(dlg->SetsChanged());
    EXPECT_TRUE(dlg->Grid()->isVisibleTo(dlg.get()));
    // Unlike the set's name, the template column keeps the file's extension.
    EXPECT_EQ(dlg->Grid()->GetItemText(RowOf("Vessel"), 2).toStdString(), "Vessel.db");
    EXPECT_EQ(dlg->Grid()->GetItemText(RowOf("Vessel"), 3).toStdString(), "Surveyor");
    EXPECT_EQ(dlg->Grid()->GetItemText(RowOf("Vessel"), 4).toStdString(), "<No Displays>");
    // Only the eight characters of "Created " are compared; what follows them is left open.
    EXPECT_EQ(dlg->Grid()->GetItemText(RowOf("Vessel"), 1).left(8).toStdString(), "Created ");
    // The last one made is selected.
    EXPECT_EQ(dlg->Button(MS::ID_OPEN_CLOSE)->text().toStdString(), "Open Set");
}

TEST_F(ManageSets, ButtonsFollowTheSelection)
{
    MakeSet("Alpha", {{dialog_test::kinds::kNav, "Bridge", true}});
    MakeSet("Beta");
    // The backup exists before the dialog opens, so Restore can be told apart by row: Beta has
    // one, Alpha has none.
    ASSERT_TRUE(BackupDisplaySet(displays.c_str(), "Beta"));
    Open("Alpha");
    EXPECT_EQ(dlg->Grid()->GetItemText(RowOf("Alpha"), 4).toStdString(), "1 Displays");
    // The active set is selected at the start.
    EXPECT_EQ(dlg->Button(MS::ID_OPEN_CLOSE)->text().toStdString(), "Close Set");
    EXPECT_FALSE(Enabled(MS::ID_REMOVE_SET));
    // Backup is expected to follow the remove column and Explore the clone column. The active set
    // may be cloned and explored but not removed or backed up, and a selection of two rows that
    // includes it turns off all five.
    struct Case
    {
        int first, last;
        bool remove, clone, restore;
        const char* openClose;
    } cases[] = {
        {1, 2, false, false, false, "None"},  // with the active set
        {2, 2, true, true, true, "Open Set"}, // Beta has a backup
        {1, 1, false, true, false, "Close Set"},
    };
    for (const Case& c : cases)
    {
        SelectRows(c.first, c.last);
        EXPECT_EQ(Enabled(MS::ID_REMOVE_SET), c.remove);
        EXPECT_EQ(Enabled(MS::ID_BACKUP), c.remove);
        EXPECT_EQ(Enabled(MS::ID_CLONE_SET), c.clone);
        EXPECT_EQ(Enabled(MS::ID_EXPLORE), c.clone);
        EXPECT_EQ(Enabled(MS::ID_RESTORE), c.restore);
        EXPECT_EQ(dlg->Button(MS::ID_OPEN_CLOSE)->text().toStdString(), c.openClose);
    }
    // Remove: asked, then gone from the grid and the disk.
    SelectRows(2, 2);
    // Answers the confirmation box; the set is removed after IDYES.
    boxes->answers = {IDYES};
    dlg->OnCommand(MS::ID_REMOVE_SET);
    EXPECT_EQ(boxes->texts.back(), "Do you really want to remove set 'Beta'?");
    EXPECT_EQ(Names(), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(OnDisk(), std::vector<std::string>{"Alpha"});
}

TEST_F(ManageSets, RenamesInTheGrid)
{
    MakeSet("Alpha");
    MakeSet("Beta");
    MakeSet("Gamma");
    Open();
    fs::create_directories(displays + "/Stray"); // on disk, not a set: a rename to it fails
    const std::string exists = "Set Name '%s' already exists, name must be unique";
    // The rows build on each other in one dialog: Beta becomes "a_b", which becomes "NoName",
    // which then fails to become "Stray". The "BETA" row shows that a set's own name in other
    // capitals is refused as well. The slash in "a/b" is replaced by an underscore, as it would
    // otherwise split the path.
    struct Case
    {
        const char* from;
        const char* typed;
        std::vector<std::string> names; // after the edit
        std::string warning;
    } cases[] = {
        {"Beta", "ALPHA", {"Alpha", "Beta", "Gamma"}, "Set Name 'ALPHA' already exists, name must be unique"},
        {"Beta", "BETA", {"Alpha", "Beta", "Gamma"}, "Set Name 'BETA' already exists, name must be unique"},
        {"Beta", "a/b", {"Alpha", "Gamma", "a_b"}, ""},
        {"a_b", "", {"Alpha", "Gamma", "NoName"}, ""},
        {"NoName", "Stray", {"Alpha", "Gamma", "NoName"}, "Unable to rename set 'NoName' to 'Stray'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        boxes->texts.clear();
        // Looked up for each row because a rename moves the set in the sorted grid: Beta is in row
        // 2, but as "a_b" it comes after Gamma, in row 3.
        const int row = RowOf(c.from);
        SelectRows(row, row);
        // Together these two calls play a finished cell edit: the text is put in the cell, then
        // OnEndEdit() checks and applies it. After a refusal the cell must show the old name
        // again, which the comparison of names checks.
        dlg->Grid()->SetItemText(row, 0, c.typed);
        dlg->OnEndEdit(row, 0);
        EXPECT_EQ(Names(), c.names);
        if (c.warning.empty())
            EXPECT_TRUE(boxes->texts.empty());
        else
            EXPECT_EQ(boxes->texts, std::vector<std::string>{c.warning});
    }
    // The disk follows the grid, and the stray folder is left alone.
    EXPECT_EQ(OnDisk(), (std::vector<std::string>{"Alpha", "Gamma", "NoName", "Stray"}));
    // Renaming has to change the set file inside the folder too, since its name is made from the
    // set's name.
    EXPECT_TRUE(fs::exists(displays + "/NoName/" + FormatDisplaySetFileName("NoName").str()));

    // A description is stored in the set file.
    const int row = RowOf("Gamma");
    SelectRows(row, row);
    dlg->Grid()->SetItemText(row, 1, "North block");
    dlg->OnEndEdit(row, 1);
    // A fresh set is loaded from the folder, so the check sees what was written to disk and not
    // what the dialog holds in memory.
    dm::CSet gamma;
    ASSERT_TRUE(gamma.Load((displays + "/Gamma").c_str()));
    EXPECT_EQ(gamma.m_description, CString("North block"));
}

TEST_F(ManageSets, CloneDropsTheLastDottedPart)
{
    MakeSet("Survey.North", {{dialog_test::kinds::kNav, "Bridge", true}});
    Open();
    // "Survey.North" loses ".North" and gives "Survey". On the second pass that name is taken by
    // the first clone, so a 1 is added.
    for (const char* expected : {"Survey", "Survey1"})
    {
        // The row is looked up on each pass because the first clone adds a row to the grid.
        SelectRows(RowOf("Survey.North"), RowOf("Survey.North"));
        dlg->OnCommand(MS::ID_CLONE_SET);
        EXPECT_EQ(boxes->texts.back(), "Successfully cloned set 'Survey.North' to set '" + std::string(expected) + "'");
    }
    EXPECT_EQ(OnDisk(), (std::vector<std::string>{"Survey", "Survey.North", "Survey1"}));
    // The second clone is loaded from disk to show that the source's one display was copied along
    // with the name.
    dm::CSet clone;
    ASSERT_TRUE(clone.Load((displays + "/Survey1").c_str()));
    EXPECT_EQ(clone.m_displays.size(), 1u);
}

TEST_F(ManageSets, BackupAnswersForAllSets)
{
    // In the first row one Yes to All covers all three questions, leaving three IDOK for the
    // result boxes. In the second, A is backed up and its result confirmed, then No to All at B
    // also settles C. In the third each set is asked about: no, yes with a result box, no.
    struct Case
    {
        std::deque<int> answers;
        std::vector<bool> backedUp;
    } cases[] = {
        // Each result box takes an answer too (IDOK).
        {{IDYESTOALL, IDOK, IDOK, IDOK}, {true, true, true}},
        {{IDYES, IDOK, IDNOTOALL}, {true, false, false}},
        {{IDNO, IDYES, IDOK, IDNO}, {false, true, false}},
    };
    for (const Case& c : cases)
    {
        // Backups from the row before would change both the question's text and the result of
        // HasDisplaySetBackup(), so each row starts from an empty folder.
        fs::remove_all(displays);
        fs::create_directories(displays);
        for (const char* s : {"A", "B", "C"})
            MakeSet(s);
        // Opened with no active set; with one among the selected rows, Backup would be disabled.
        Open();
        SelectRows(1, 3);
        boxes->texts.clear();
        boxes->answers = c.answers;
        dlg->OnCommand(MS::ID_BACKUP);
        int results = 0;
        for (size_t i = 0; i < 3; ++i)
        {
            const std::string name(1, char('A' + i));
            EXPECT_EQ(HasDisplaySetBackup(displays.c_str(), name.c_str()), c.backedUp[i]) << name;
            results += c.backedUp[i] ? 1 : 0;
        }
        // Each question, then a result box for each set backed up.
        EXPECT_EQ(boxes->texts.front(), "You are about to backup the 'A' set.\nDo you wish to continue?");
        // rfind() with position 0 matches only at the start of the text, so this counts the result
        // boxes and skips the questions.
        EXPECT_EQ(int(std::count_if(boxes->texts.begin(), boxes->texts.end(),
                                    [](const std::string& t) { return t.rfind("Successfully backed up", 0) == 0; })),
                  results);
    }
    // Once backed up: the question warns of the override, and restore is offered.
    SelectRows(2, 2);
    // The dialog and folder of the last row are still in use. Its answers backed up B alone, and B
    // is in row 2.
    EXPECT_TRUE(Enabled(MS::ID_RESTORE));
    boxes->texts.clear();
    boxes->answers = {IDYES, IDOK};
    dlg->OnCommand(MS::ID_BACKUP);
    EXPECT_EQ(boxes->texts.front(),
              "You are about to backup the 'B' set.\nThe existing backup files will be overridden.\nDo you wish to "
              "continue?");
    EXPECT_EQ(boxes->texts.back(), "Successfully backed up the display set 'B'");
    boxes->texts.clear();
    boxes->answers = {IDYES, IDOK};
    dlg->OnCommand(MS::ID_RESTORE);
    EXPECT_EQ(boxes->texts.back(), "Successfully restored the display set 'B'");
}

TEST_F(ManageSets, ImportRefusesItsOwnFolder)
{
    MakeSet("Alpha");
    // Lies outside the display settings folder, so importing from it is allowed.
    const fs::path other = root / "Elsewhere";
    {
        dm::CSet s("Remote", "", false);
        ASSERT_TRUE(s.Save(other.c_str(), true));
    }
    Open();
    // The picker returns the very folder the dialog works on, which must be refused before a set
    // is imported.
    Rux::SetFileDialogService(std::make_shared<PickFolder>(displays));
    dlg->OnCommand(MS::ID_IMPORT);
    EXPECT_EQ(boxes->texts.back(),
              "The selected folder is the current display settings folder, can not import from this folder.");
    Rux::SetFileDialogService(std::make_shared<PickFolder>(other.string()));
    dlg->OnCommand(MS::ID_IMPORT);
    EXPECT_EQ(boxes->texts.back(), "Imported 1 display sets:\n'Remote'");
    // The imported set appears in the grid beside the existing one without the dialog being opened
    // again.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Remote"}));
    EXPECT_TRUE(dlg->SetsChanged());
}

TEST_F(ManageSets, OpenCloseFollowsTheDisplayManager)
{
    MakeSet("Alpha");
    MakeSet("Beta");
    // The manager gets pointers to these locals. They are declared before it and so are destroyed
    // after it.
    dm::CAvailableDisplays kinds;
    dm::CSet active;
    ASSERT_TRUE(active.Load((displays + "/Alpha").c_str()));
    // The set has to be open to begin with: the fake manager saves only an open set before
    // switching, and the last check of the test looks for it being closed.
    active.SetOpen(true, false);
    std::mutex mutex;
    CDiaDisplayManager::IData data;
    data.activeSet = &active;
    data.displayKinds = &kinds;
    data.projectSettings = project.get();
    dialog_test::FakeDocumentDM manager(data, -1, 0, mutex);
    manager.OnInitDialog();
    Open("Alpha", &manager);

    manager.allowSwitch = false; // refused: the dialog keeps the set really open
    SelectRows(RowOf("Beta"), RowOf("Beta"));
    dlg->OnCommand(MS::ID_OPEN_CLOSE);
    // The request did reach the manager, marked quiet, and was turned down there. The dialog must
    // then go on treating Alpha as active.
    EXPECT_EQ(manager.switches, std::vector<std::string>{"Beta quiet"});
    EXPECT_EQ(dlg->ActiveSetName(), CString("Alpha"));

    manager.allowSwitch = true;
    // Selected anew, so that this attempt does not depend on what the refused one left selected.
    SelectRows(RowOf("Beta"), RowOf("Beta"));
    dlg->OnCommand(MS::ID_OPEN_CLOSE);
    EXPECT_EQ(dlg->ActiveSetName(), CString("Beta"));
    EXPECT_EQ(manager.SetCombo()->currentText().toStdString(), "Beta");
    EXPECT_EQ(dlg->Button(MS::ID_OPEN_CLOSE)->text().toStdString(), "Close Set");
    // The same command closes the set when the selected one is active. The manager is then asked
    // for an empty name, which makes the fake clear the active set.
    dlg->OnCommand(MS::ID_OPEN_CLOSE);
    EXPECT_EQ(dlg->ActiveSetName(), CString(""));
    EXPECT_FALSE(active.m_open);
}

TEST_F(ManageSets, LayoutFollowsTheDialogsSize)
{
    MakeSet("Alpha");
    Open();
    // Qt holds back the resize event of a hidden widget until it is shown, so the dialog is shown
    // before its size is changed and the controls are measured.
    dlg->show();
    dlg->resize(900, 500);
    auto rect = [&](int id) { return GetDlgItem(dlg.get(), id)->geometry(); };
    // The positions at 900 by 500 are the baseline. The dialog then grows by 100 and 50: the
    // group, grid and empty label take up both amounts, the New button only moves down by 50, and
    // control 57670 keeps its distance to the bottom right corner.
    const QRect group = rect(MS::IDC_GROUP), grid = rect(MS::IDC_GRID), empty = rect(MS::IDC_EMPTY);
    const QRect newSet = rect(MS::ID_NEW_SET), help = rect(57670);
    dlg->resize(1000, 550);
    EXPECT_EQ(rect(MS::IDC_GROUP).size(), group.size() + QSize(100, 50));
    EXPECT_EQ(rect(MS::IDC_GRID).size(), grid.size() + QSize(100, 50));
    EXPECT_EQ(rect(MS::IDC_EMPTY).size(), empty.size() + QSize(100, 50));
    EXPECT_EQ(rect(MS::ID_NEW_SET), newSet.translated(0, 50));
    EXPECT_EQ(rect(57670), help.translated(100, 50));
}
