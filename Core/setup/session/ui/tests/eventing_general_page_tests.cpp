// The eventing general page in the dialog: the logging mode, the database
// chosen in a scripted file dialog or made by the new-database dialog, a
// path over the record's 259 characters refused with a message, and the
// entry editor's "changed" raising the change counter and locking Cancel.
#include <gtest/gtest.h>

#include "Core/app/SessionSetupRun.h"
#include "Core/dialogs/ui/DiaNewEventDb.h"
#include "Core/setup/session/ui/SessionEventingGeneral.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/suite/EventDatabase.h"
#include "platform/suite/qt/EventDatabaseEditor.h"

#include <QLabel>
#include <QPushButton>

#include <filesystem>

using namespace Rux::SessionSetup;
using Rux::SessionSetup::Testing::DialogFixture;

namespace
{
// Prepares the dialog with default eventing settings, a run and a scripted file dialog, so that a
// test can set a database or a file answer and then call Open. The tests drive the page's handlers
// directly and read the results back from the dialog's settings, the grid and the recorded message
// boxes.
struct GeneralFixture : DialogFixture
{
    GeneralFixture()
    {
        dialog->Eventing().settings = Rux::Event::DefaultEventingSettings();
        dialog->Links().run = &run;
        dialog->m_fileDialogs = &files;
    }
    CSessionEventingGeneral* Open()
    {
        if (!dialog->OnInitDialog())
            return nullptr;
        dialog->Property().ShowPage(31, 32, 0, true);
        // The cast yields null when the content shown is not this page, so one null check in a
        // test covers both a failed init and a wrong page.
        return qobject_cast<CSessionEventingGeneral*>(dialog->Property().GetContent());
    }
    std::string Database() const
    {
        return Rux::Event::GetEventingText(dialog->Eventing().settings.database).GetString();
    }
    Rux::App::sSessionSetupRun run;
    Testing::ScriptedFileDialog files;
};
} // namespace

TEST(EventingGeneralPage, LoggingModeAndTheDatabaseFile)
{
    GeneralFixture f;
    CSessionEventingGeneral* page = f.Open();
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->Grid();
    // The modes do not follow a plain order: recording-only is 0, enabled 1 and disabled 2. A text
    // that matches none of them stores -1.
    for (const auto& [text, mode] : std::vector<std::pair<QString, int>>{
             {"Enabled", 1}, {"Disabled", 2}, {"Enabled When Recording", 0}, {"Nonsense", -1}})
    {
        g.SetItemText(CSessionEventingGeneral::kRowLoggingMode, 1, text);
        page->OnEndEdit(CSessionEventingGeneral::kRowLoggingMode, 1);
        EXPECT_EQ(f.dialog->Eventing().settings.loggingMode, mode) << text.toStdString();
    }

    // The chosen file goes in whole; the cell shows its name.
    f.files.path = "/p/LogFiles/Events 7.evtdb";
    page->OnBrowseDatabase();
    EXPECT_EQ(f.Database(), "/p/LogFiles/Events 7.evtdb");
    EXPECT_EQ(g.GetItemText(CSessionEventingGeneral::kRowDatabase, 1), "Events 7.evtdb");
    // Cancel changes nothing; a path the record cannot hold is refused with a message.
    f.files.path.clear();
    // An empty scripted path plays the operator cancelling the file dialog.
    page->OnBrowseDatabase();
    EXPECT_EQ(f.Database(), "/p/LogFiles/Events 7.evtdb");
    // 3 + 300 + 6 = 309 characters, well over what the record holds.
    f.files.path = "/p/" + std::string(300, 'x') + ".evtdb";
    // Counted just before the call, so that only a message from this refusal satisfies the check
    // below.
    const size_t messages = f.boxes->texts.size();
    page->OnBrowseDatabase();
    EXPECT_EQ(f.Database(), "/p/LogFiles/Events 7.evtdb");
    EXPECT_EQ(f.boxes->texts.size(), messages + 1);
}

TEST(EventingGeneralPage, NewDatabaseFromTheNameTemplate)
{
    GeneralFixture f;
    // The old database supplies the folder: the new name given below has none, yet the result
    // lands in /p/LogFiles/.
    Rux::Event::SetEventingText(f.dialog->Eventing().settings.database, "/p/LogFiles/Old.evtdb");
    CSessionEventingGeneral* page = f.Open();
    ASSERT_NE(page, nullptr);
    std::string shownCurrent;
    // Stands in for running the dialog: it notes the current name the page passed in, fills the
    // fields as an operator would and accepts.
    page->m_runNewDatabase = [&](CDiaNewEventDb& d) {
        shownCurrent = d.m_strCurrentFileName;
        d.m_strPatternPath = "%Y%m%d_#P.txt";
        d.m_strNewFileName = "20240331_Demo.evtdb";
        d.m_bUtc = 1;
        return int(QDialog::Accepted);
    };
    page->OnNewDatabase();
    EXPECT_EQ(shownCurrent, "Old.evtdb");
    EXPECT_EQ(f.Database(), "/p/LogFiles/20240331_Demo.evtdb");
    // The template is stored with the database extension in place of the .txt that was typed.
    EXPECT_EQ(std::string(Rux::Event::GetEventingText(f.dialog->Eventing().settings.formatSpecifier).GetString()),
              "%Y%m%d_#P.evtdb");
    // The UTC choice is kept in the lowest bit of flag.
    EXPECT_EQ(f.dialog->Eventing().settings.flag & 1, 1);
    EXPECT_EQ(page->Grid().GetItemText(CSessionEventingGeneral::kRowDatabase, 1), "20240331_Demo.evtdb");
}

TEST(EventingGeneralPage, EditedEventsRaiseTheCounterAndLockCancel)
{
    GeneralFixture f;
    const std::string path = (std::filesystem::temp_directory_path() / "page_events.evtdb").string();
    // A file left by an earlier run would make the no-file step open the editor.
    std::filesystem::remove(path);
    Rux::Event::SetEventingText(f.dialog->Eventing().settings.database, path.c_str());
    CSessionEventingGeneral* page = f.Open();
    ASSERT_NE(page, nullptr);
    // The button is found by its object name, which is the decimal text of IDCANCEL.
    auto* cancel = f.dialog->findChild<QPushButton*>(QString::number(IDCANCEL));
    ASSERT_NE(cancel, nullptr);
    int editorRuns = 0;
    bool add = false;
    // The runner replaces the editor's own run and accepts each time; the add flag decides whether
    // an event is added first, so acceptance and a real change are tested apart.
    Rux::Suite::SetEventEditorRunner([&](Rux::Suite::CEventDatabaseEditor& e) {
        ++editorRuns;
        if (add)
            e.AddEvent("FIX", "Buoy");
        return int(QDialog::Accepted);
    });
    // No file: the editor is not opened.
    page->OnEditEvents();
    EXPECT_EQ(editorRuns, 0);
    std::string error;
    // An empty database is enough for the editor to open.
    ASSERT_TRUE(Rux::Suite::WriteEventDatabase(path, {}, error));
    // Opened but unchanged: nothing moves.
    page->OnEditEvents();
    EXPECT_EQ(editorRuns, 1);
    EXPECT_EQ(f.dialog->Eventing().settings.changeCounter, 0);
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_TRUE(page->ModifiedText().isHidden());
    // Changed: the counter rises, Cancel is locked and the notice shows.
    add = true;
    page->OnEditEvents();
    EXPECT_EQ(f.dialog->Eventing().settings.changeCounter, 1);
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_FALSE(page->ModifiedText().isHidden());
    // The runner refers to this test's local variables, so it must not stay installed after they
    // are gone.
    Rux::Suite::SetEventEditorRunner(nullptr);
    std::filesystem::remove(path);
}
