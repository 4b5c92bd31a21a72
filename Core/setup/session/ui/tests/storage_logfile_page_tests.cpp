// The log file page in the dialog over layout files in a project: the
// layouts grid, property edits, the format-specifier and layout editors
// (stand-ins answered by the test), delete to the trash, and a folder-change
// reload that keeps a layout with unsaved edits.
#include <gtest/gtest.h>

#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/SessionStorageLogFile.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/ascii/output/Tabolu.h"
#include "libraries/ascii/output/TaboluHeader.h"
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/suite/qt/GenericEditor.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTimerEvent>

#include <filesystem>
#include <fstream>

using namespace Rux::SessionSetup;
using Rux::SessionSetup::Testing::DialogFixture;
using LogFilePage = CSessionStorageLogFile;
namespace fs = std::filesystem;

namespace
{
// The arguments go into the XML as they are, unescaped, so pass names and triggers without markup
// characters. The tests rely on enabled 1 showing as "yes" and -1 as "no" in the layouts grid.
std::string LayoutXml(const char* name, int enabled, const char* trigger, const char* file)
{
    return std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Template>\n<Layout Name=\"") + name +
           "\">\n<Header Mode=\"Log File\">\n<Output Enabled=\"" + std::to_string(enabled) + "\" Trigger=\"" + trigger +
           "\" Folder=\"/data/logs\" Filename=\"" + file +
           "\"/>\n</Header>\n<Items>\n<Item Id=\"Vessel Name\"/>\n</Items>\n</Layout>\n</Template>\n";
}

// Puts two layout files on disk before the dialog exists. Tests may still change the folder
// between construction and Open(), as NoLayouts does.
struct LogFixture : DialogFixture
{
    LogFixture()
    {
        CProjectSettings& project = CProjectSettings::Instance();
        const std::string folder = std::string(std::getenv("HOME")) + "/project-logfile";
        fs::create_directories(folder);
        // Saving first gives LoadProjectFile a file to read; the layout folder is then asked of
        // the loaded project.
        project.SaveProjectFile((folder + "/Project.rps").c_str(), false);
        project.LoadProjectFile((folder + "/Project.rps").c_str());
        layouts = GetTemplateFolder(3, &project).GetString();
        // Each fixture uses the same project folder, so layouts left by an earlier test must go,
        // or the expected count of two would be wrong.
        fs::remove_all(layouts);
        fs::create_directories(layouts);
        Write("a.xml", LayoutXml("Alpha", 1, "Time", "log.txt"));
        Write("b.xml", LayoutXml("Beta", -1, "Fix", "b.csv"));
    }
    // Clears the handler a test may have installed, so its lambda does not stay behind for the
    // next test.
    ~LogFixture() { SetFormatSpecifierHandler({}); }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next line runs. Opening truncates, which lets the reload test rewrite a layout.
    void Write(const char* name, const std::string& text) { std::ofstream(fs::path(layouts) / name) << text; }
    // The group, page and logger values must be set before OnInitDialog. The result is null when
    // the dialog does not start or shows another kind of page, so tests assert it before use.
    LogFilePage* Open()
    {
        dialog->Bar().initialGroup = kGroupStorage;
        dialog->Bar().initialPage = 16;
        dialog->Values().genericLogger = true;
        if (!dialog->OnInitDialog())
            return nullptr;
        return qobject_cast<LogFilePage*>(dialog->Property().GetContent());
    }
    std::string layouts;
};

// Imitates a finished cell edit: text first, then the modified bit added to the cell's other state
// bits, and the notification last so that its handler finds both in place.
void Put(QGridCtrl& g, int row, const QString& text)
{
    g.SetItemText(row, 1, text);
    g.GetCell(row, 1)->SetState(g.GetCell(row, 1)->GetState() | GVIS_MODIFIED);
    g.NotifyEndEdit(row, 1, 0);
}

void Press(QGridCtrl& g, int row)
{
    // The row must hold a button cell. ASSERT_NE leaves only this helper on failure, so the
    // calling test would go on with its own checks.
    auto* b = dynamic_cast<CGridBtnCellBase*>(g.GetCell(row, 1));
    ASSERT_NE(b, nullptr);
    b->ClickBtn(0, 0, &g);
    b->ClickBtn(0, 1, &g);
    g.NotifyClick(row, 1);
}
} // namespace

TEST(StorageLogFilePage, LayoutsAndPropertyEdits)
{
    LogFixture f;
    LogFilePage* page = f.Open();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(f.dialog->m_pAsciiHeaders, nullptr);
    ASSERT_EQ(f.dialog->m_pAsciiHeaders->size(), 2u);
    QGridCtrl& l = page->LayoutsGrid();
    // One header row plus two layouts: grid row n belongs to entry n - 1 of m_pAsciiHeaders, and
    // Selection() counts like the entries, from 0.
    ASSERT_EQ(l.GetRowCount(), 3);
    EXPECT_EQ(l.GetItemText(1, 0), "yes");
    EXPECT_EQ(l.GetItemText(1, 1), "Alpha");
    EXPECT_EQ(l.GetItemText(2, 0), "no");
    EXPECT_EQ(page->Selection(), 0);
    EXPECT_EQ(page->PropertiesGroup().title(), "Alpha Properties");

    // Unticking the first layout clears its bit, marks and selects it.
    if (auto* c = dynamic_cast<CGridCellCheck*>(l.GetCell(1, 0)))
        c->SetCheck(false);
    // SetCheck is called on the cell alone; this notification is what reports the edit, as a click
    // by the operator would.
    l.NotifyEndEdit(1, 0, 0);
    CTaboluHeader& alpha = *(*f.dialog->m_pAsciiHeaders)[0];
    EXPECT_EQ(alpha.m_output.m_flags & CQOutput::kEnabled, 0u);
    EXPECT_TRUE(alpha.m_modified);
    EXPECT_EQ(l.GetItemText(1, 0), "no");

    QGridCtrl& p = page->PropertiesGrid();
    // A name typed without an extension takes the old one: "log.txt" edited to "log_%j" becomes
    // "log_%j.txt". The next edit brings its own extension, which replaces it.
    Put(p, LogFilePage::kPropLogFile, "log_%j");
    EXPECT_EQ(alpha.m_output.m_filename, "log_%j.txt") << "the extension stays";
    Put(p, LogFilePage::kPropLogFile, "log.csv");
    EXPECT_EQ(alpha.m_output.m_filename, "log.csv");
    Put(p, LogFilePage::kPropWhen, "Recording");
    // The mask covers bits 0x10 and 0x2. "Recording" must leave 0x2 set and 0x10 clear, so both
    // are checked at once.
    EXPECT_EQ(alpha.m_output.m_flags & 0x12u, 0x2u);
    // Still "no" from the unticking above; the choice of when to log only adds "(rec)".
    EXPECT_EQ(l.GetItemText(1, 0), "no (rec)");
    Put(p, LogFilePage::kPropTrigger, "Event based");
    EXPECT_EQ(alpha.m_output.m_trigger, 4);
    // Rows that do not fit the trigger shrink to height 0 instead of being removed, so the kProp
    // row numbers stay valid for every trigger.
    EXPECT_EQ(p.GetRowHeight(LogFilePage::kPropUpdateRate), 0);
    EXPECT_GT(p.GetRowHeight(LogFilePage::kPropEvents), 0);
    Put(p, LogFilePage::kPropTrigger, "System based");
    EXPECT_GT(p.GetRowHeight(LogFilePage::kPropSystem), 0);
    EXPECT_EQ(p.GetItemText(LogFilePage::kPropSystem, 1), "[not selected]");
    EXPECT_EQ(p.GetCell(LogFilePage::kPropSystem, 1)->GetTextClr(), 0x0000FFu) << "red";

    // The format-specifier editor: the record carries the path and option bits.
    SetFormatSpecifierHandler([](sFormatSpecifierRequest& r) {
        EXPECT_EQ(r.what, 7);
        const std::string value = GetRequestText(r.value, sizeof r.value);
        // "/log.csv" is eight characters long, so the tail shows that folder and file name reach
        // the editor joined as one path.
        EXPECT_EQ(value.substr(value.size() - 8), "/log.csv") << value;
        SetRequestText(r.value, sizeof r.value, "/data/other/day_%d.txt");
        r.option3 = 1;
        return 1;
    });
    // The handler has to be installed before this press, which calls it. The returned path is
    // split at its last slash into folder and file name, and option3 = 1 arrives as flag 0x8.
    Press(p, LogFilePage::kPropLogFile);
    EXPECT_EQ(alpha.m_output.m_folder, "/data/other");
    EXPECT_EQ(alpha.m_output.m_filename, "day_%d.txt");
    EXPECT_NE(alpha.m_output.m_flags & 0x8u, 0u);
    f.dialog->OnCancel();
}

TEST(StorageLogFilePage, ReloadKeepsUnsavedEditsAndDeleteGoesToTheTrash)
{
    LogFixture f;
    LogFilePage* page = f.Open();
    ASSERT_NE(page, nullptr);
    // Used only up to the reload; the later checks fetch the headers from the list again, since a
    // reload may replace them.
    CTaboluHeader* alpha = (*f.dialog->m_pAsciiHeaders)[0].get();
    // This edit sets m_modified, the mark that must protect the first layout from the reload
    // below.
    Put(page->PropertiesGrid(), LogFilePage::kPropTransferMethod, "Move after Logging");
    ASSERT_TRUE(alpha->m_modified);
    // Another program rewrites both files; the folder watch tells the page.
    f.Write("a.xml", LayoutXml("Alpha on disk", 1, "Time", "log.txt"));
    f.Write("b.xml", LayoutXml("Beta on disk", 1, "Fix", "b.csv"));
    // The timer event is sent by hand, and sendEvent returns only after the page has handled it,
    // so the test needs no waiting.
    QTimerEvent tick(LogFilePage::kFolderChangeTimer);
    QCoreApplication::sendEvent(page, &tick);
    ASSERT_EQ(f.dialog->m_pAsciiHeaders->size(), 2u);
    EXPECT_EQ((*f.dialog->m_pAsciiHeaders)[0]->m_name, "Alpha") << "the unsaved edit is kept";
    EXPECT_EQ((*f.dialog->m_pAsciiHeaders)[0]->m_output.m_transferMode, 2);
    EXPECT_EQ((*f.dialog->m_pAsciiHeaders)[1]->m_name, "Beta on disk");
    QTimerEvent other(7);
    QCoreApplication::sendEvent(page, &other); // other timers are ignored

    std::vector<QString> trashed;
    // Stands in for the real trash: it records the path and really removes the file, so a later
    // scan of the folder cannot bring the layout back.
    page->m_moveToTrash = [&](const QString& path) {
        trashed.push_back(path);
        return QFile::remove(path);
    };
    // The context menu of a right click on the second layout: Delete is offered and chosen.
    bool deleteEnabled = false;
    f.popupCommand = LogFilePage::ID_DELETE_LAYOUT;
    f.dialog->m_trackPopup = [&](QMenu& menu) {
        for (const QAction* a : menu.actions())
            if (a->data().toUInt() == LogFilePage::ID_DELETE_LAYOUT)
                deleteEnabled = a->isEnabled();
        return f.popupCommand;
    };
    // Row 2 is entry 1, the layout from b.xml. Menu, choice and delete all happen inside this
    // call.
    page->OnLayoutsRClick(2, 1);
    EXPECT_TRUE(deleteEnabled);
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_TRUE(trashed[0].endsWith("b.xml"));
    EXPECT_EQ(f.dialog->m_pAsciiHeaders->size(), 1u);
    EXPECT_TRUE(f.dialog->IsFolderWatchRunning());

    // "New..." with an editor that saves nothing leaves the selection on the last layout.
    SetGenericEditorHandler([](sGenericEditorRequest& r, QWidget*) {
        EXPECT_EQ(GetRequestText(r.templatePath, sizeof r.templatePath), "");
        EXPECT_EQ(r.kind, 3);
    });
    page->OnNewLayout();
    // The fixture's destructor clears only the format-specifier handler, so this one is reset
    // here.
    SetGenericEditorHandler({});
    // One layout is left after the delete, so the last one has index 0.
    EXPECT_EQ(page->Selection(), 0);
    f.dialog->OnCancel();
}

TEST(StorageLogFilePage, NoLayouts)
{
    LogFixture f;
    // The fixture has already written two layouts; they must go before Open() fills the page.
    fs::remove_all(f.layouts);
    fs::create_directories(f.layouts);
    LogFilePage* page = f.Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->LayoutsGrid().GetRowCount(), 1) << "the header only";
    EXPECT_FALSE(page->EditButton().isEnabled());
    // The title is the layout's name plus " Properties", so an empty name leaves the leading
    // blank.
    EXPECT_EQ(page->PropertiesGroup().title(), " Properties");
    EXPECT_TRUE(page->PropertiesGrid().GetCell(LogFilePage::kPropLogFile, 1)->IsReadOnly());
    // Starts as true, so the check below fails too if the menu never opens or has no Delete entry.
    bool deleteEnabled = true;
    f.dialog->m_trackPopup = [&](QMenu& menu) {
        for (const QAction* a : menu.actions())
            if (a->data().toUInt() == LogFilePage::ID_DELETE_LAYOUT)
                deleteEnabled = a->isEnabled();
        // Zero means that no command was chosen, so the menu closes without an action.
        return 0u;
    };
    page->OnPropertiesRClick(1, 1);
    EXPECT_FALSE(deleteEnabled);
    f.dialog->OnCancel();
}
