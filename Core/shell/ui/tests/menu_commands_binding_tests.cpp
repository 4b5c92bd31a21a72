// The Reset and Options commands in the main window: each menu command runs
// its dialog through the frame's tools on the document's copies, and what the
// operator chose there reaches the document and the worker's request word;
// the folder commands open the project's folders.
#include "Core/app/tests/doc_access.h"
#include "Core/dialogs/ui/DiaAutoSurveyArea.h"
#include "Core/dialogs/ui/DiaResetLineOffset.h"
#include "Core/dialogs/ui/DiaResetLists.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/MainFrame.h"
#include "Core/shell/ui/MenuDialogsHost.h"
#include "Core/worker/WorkerRequest.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/ui/CheckListBoxEx.h"
#include "platform/win32/MessageBox.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using Rux::Worker::WorkerRequest;

namespace
{
// Registered during static initialisation, before any test runs, so the environment is set up
// ahead of the first MenuFrame. GoogleTest owns the object, which must not be deleted here.
const auto* g_menuHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);
using Rux::App::CControllerDocTestAccess;

// An online main frame over a small document that each test builds anew. The app is declared
// before the frame because the frame is built from it and has to be destroyed first.
struct MenuFrame
{
    Rux::Shell::CControllerApp app;
    std::unique_ptr<Rux::Shell::CMainFrame> frame;
    MenuFrame()
    {
        // The callback ignores every request, so a message box raised during a test does not by
        // itself fail that test.
        Rux::SetMessageBoxService(
            std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
        app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameTestMenuCommands", 2, 1);
        frame = std::make_unique<Rux::Shell::CMainFrame>(app);
        EXPECT_TRUE(frame->Create(app.Document()));
        Rux::App::CControllerDoc& doc = app.Document();
        EXPECT_TRUE(doc.SetRunMode(2));
        doc.RunState().SetStarted(true);
        // List order decides the dialog rows: id 7 is row 0 and id 3 is row 1. The ids differ from
        // the rows, so a mix-up of the two would show in the requests.
        for (auto [id, name] : {std::pair{7, "North"}, std::pair{3, "South"}})
        {
            auto* c = new CAdjustDef(id, CString(name));
            c->Record().status = 0; // computed before
            CControllerDocTestAccess::computations(doc).AddTail(c);
        }
        // Of these three, the type 16 system is left out of the reset list, which leaves two rows
        // with ids 1 and 4.
        for (auto [id, type, name] : {std::tuple{1, 11, "DGPS"}, std::tuple{2, 16, "Offset"}, std::tuple{4, 1, "Gyro"}})
        {
            auto s = CSysDefList::NewRecord();
            s->id = id;
            s->type = type;
            std::strcpy(s->name, name);
            CControllerDocTestAccess::systems(doc).Adopt(std::move(s));
        }
        auto o = CObjDefList::NewRecord();
        o->id = 1;
        std::strcpy(o->name, "Vessel");
        CControllerDocTestAccess::objects(doc).Adopt(std::move(o));
        // Taking the requests also clears them. Whatever the setup raised is dropped here, because
        // the tests compare the whole request word for equality.
        doc.RunState().TakeRequests();
    }
    // The frame goes while the app and the message box service still exist; only then is the
    // service removed.
    ~MenuFrame()
    {
        frame.reset();
        Rux::SetMessageBoxService(nullptr);
    }
    Rux::App::CControllerDoc& Doc() { return app.Document(); }
    Rux::Shell::CMenuDialogsHost& Host() { return *frame->MenuDialogs(); }
};

// A route of four sections along the easting.
CSurveyLine Route()
{
    // Five vertices 100 apart give four sections, with indices 0 to 3.
    sLineInfo info;
    info.fileName = "/lines/plan.ylm";
    info.lineName = "Route";
    info.recordNumber = 1;
    CSurveyLine line(info);
    for (int i = 0; i <= 4; ++i)
        line.AppendVertex(100.0 * i, 0, 0, 100.0 * i, 0, 0);
    return line;
}
} // namespace

// The replaced m_runModal receives the dialog that the command built, operates its controls and
// returns the result code, so no modal loop waits for input. The requests are taken after each
// command, so each comparison sees that command alone.
TEST(MenuCommandsBinding, ResetCommandsRunTheirDialogsAndReachTheWorker)
{
    MenuFrame f;
    // Computations: the second one unchecked.
    f.Host().m_runModal = [](QDialog& d) {
        auto* dialog = dynamic_cast<Rux::Dialogs::CDiaResetAdjustments*>(&d);
        EXPECT_NE(dialog, nullptr);
        // An ASSERT macro cannot be used in a lambda that returns int, so a wrong dialog type is
        // recorded above and then answered as a cancel.
        if (!dialog)
            return int(QDialog::Rejected);
        EXPECT_EQ(dialog->List()->GetCount(), 2);
        // Rows start checked: unchecking row 1 (id 3) leaves id 7 as the only one requested.
        dialog->List()->SetCheck(1, false);
        dialog->OkButton()->click();
        return dialog->result();
    };
    EXPECT_TRUE(f.frame->RunCommand(32828));
    EXPECT_EQ(f.Doc().RunState().TakeRequests(), WorkerRequest::ResetComputations);
    EXPECT_EQ(f.Doc().Exchange().Requests().resetComputations, (std::vector<int>{7}));

    // Position filters: every object as it stands.
    f.Host().m_runModal = [](QDialog& d) {
        auto* dialog = dynamic_cast<Rux::Dialogs::CDiaResetKalmanFilters*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->OkButton()->click();
        return dialog->result();
    };
    EXPECT_TRUE(f.frame->RunCommand(32830));
    EXPECT_EQ(f.Doc().RunState().TakeRequests(), WorkerRequest::ResetPositionFilters);
    EXPECT_EQ(f.Doc().Exchange().Requests().resetObjects, (std::vector<int>{1}));

    // System I/O: the offset system is not listed; once a reset is pending
    // the command is no longer offered.
    f.Host().m_runModal = [](QDialog& d) {
        auto* dialog = dynamic_cast<Rux::Dialogs::CDiaResetSystemIO*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        EXPECT_EQ(dialog->List()->GetCount(), 2);
        dialog->SelectAllButton()->click();
        dialog->OkButton()->click();
        return dialog->result();
    };
    EXPECT_TRUE(f.frame->RunCommand(32829));
    EXPECT_EQ(f.Doc().RunState().TakeRequests(), WorkerRequest::ResetSystemIO);
    EXPECT_EQ(f.Doc().Exchange().Requests().resetSystems, (std::vector<int>{1, 4}));
    // The request word was already taken above, so the pending state must come from elsewhere in
    // the document. Both the menu action and RunCommand itself have to refuse.
    f.frame->UpdateCommandUi();
    ASSERT_NE(f.frame->MenuAction(32829), nullptr);
    EXPECT_FALSE(f.frame->MenuAction(32829)->isEnabled());
    EXPECT_FALSE(f.frame->RunCommand(32829));

    // Cancel leaves the document as it was.
    f.Host().m_runModal = [](QDialog& d) {
        d.reject();
        return d.result();
    };
    // The list still holds 7 from the first command; without clearing it, the final check could
    // not tell a cancel from an accepted dialog.
    f.Doc().Exchange().Requests().resetComputations.clear();
    // True means that the command ran its dialog, even though the dialog was cancelled.
    EXPECT_TRUE(f.frame->RunCommand(32828));
    EXPECT_EQ(f.Doc().RunState().TakeRequests(), WorkerRequest::None);
    EXPECT_TRUE(f.Doc().Exchange().Requests().resetComputations.empty());
}

TEST(MenuCommandsBinding, LineOffsetRestartsTheCurrentSectionOfARoute)
{
    MenuFrame f;
    f.Doc().Session().AddLineCopy(Route(), true);
    CSurveyLine* line = f.Doc().Session().GetCurrentLine();
    ASSERT_NE(line, nullptr);
    // Starts in the second of the four sections, so a move to index 3 is visible.
    line->SetCurrentSectionIndex(1);
    // Offered only with the narrow search.
    EXPECT_FALSE(f.frame->RunCommand(33186));
    // The last value, 10, is the narrow search distance that the dialog must show when it opens.
    f.Doc().Lines().SetLineOffsetSettings({0, 5.0, 10.0});
    f.Host().m_runModal = [](QDialog& d) {
        auto* dialog = dynamic_cast<CDiaResetLineOffset*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        EXPECT_DOUBLE_EQ(dialog->m_dNarrowSearchLength, 10.0);
        // The typed 25 has to reach both the line's search window and the document's settings,
        // replacing the 10.
        dialog->EditCell(CDiaResetLineOffset::kLengthRow, "25");
        dialog->PositionRadio(2)->click();
        dialog->OnOK();
        return dialog->result();
    };
    EXPECT_TRUE(f.frame->RunCommand(33186));
    EXPECT_EQ(line->GetCurrentSectionIndex(), 3); // the end of the line was passed
    EXPECT_DOUBLE_EQ(line->GetSearchWindow(), 25.0);
    EXPECT_DOUBLE_EQ(f.Doc().Lines().LineOffsetSettings().narrowSearchDistance, 25.0);
    EXPECT_EQ(f.Doc().RunState().TakeRequests(), WorkerRequest::StorageAndSession);
    // This choice is reached without a document, so it outlives the fixture; it is reset to keep
    // it from carrying over into later tests.
    Rux::App::CControllerDocTestAccess::lineOffsetChoice() = {};
}

TEST(MenuCommandsBinding, AreaRulesAndFolders)
{
    MenuFrame f;
    f.Doc().Session().AutoSurvey.Type = CAutoSurvey::AreaBased;
    f.Doc().Session().AutoSurvey.StartRecording = 1;
    f.Host().m_runModal = [](QDialog& d) {
        auto* dialog = dynamic_cast<CDiaAutoSurveyArea*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        // The activation box mirrors StartRecording, which must still be 1 after OK.
        EXPECT_EQ(dialog->m_bActivate, 1);
        dialog->Button(CDiaAutoSurveyArea::IDC_ADD)->click();
        dialog->OnOK();
        return dialog->result();
    };
    EXPECT_TRUE(f.frame->RunCommand(33228));
    EXPECT_EQ(f.Doc().Session().AutoSurvey.GetAreaRuleCount(), 1u);
    EXPECT_EQ(f.Doc().Session().AutoSurvey.StartRecording, 1);

    // The folders open only when they exist.
    std::vector<QString> opened;
    // Records the folder instead of opening it. The vector is declared after the fixture and
    // destroyed before it, so this callback must not run during teardown.
    f.Host().m_openFolder = [&](const QString& folder) {
        opened.push_back(folder);
        return true;
    };
    const std::string project = f.Host().ProjectFolder();
    // Both commands report success whether or not their folder exists; only the recorded list
    // shows what was opened.
    EXPECT_TRUE(f.frame->RunCommand(33223));
    EXPECT_TRUE(f.frame->RunCommand(33225));
    // Built in the order of the two commands, project before data, and only from folders present
    // on disk. The error_code overload keeps a failed lookup from throwing.
    std::vector<QString> expected;
    std::error_code ec;
    if (!project.empty() && std::filesystem::is_directory(project, ec))
        expected.push_back(QString::fromStdString(project));
    const std::string data = f.Host().DataFolder();
    if (!data.empty() && std::filesystem::is_directory(data, ec))
        expected.push_back(QString::fromStdString(data));
    EXPECT_EQ(opened, expected);
    // The callback always returns true, so the false here comes from the host's own check of the
    // folder.
    EXPECT_FALSE(f.Host().ExploreFolder(shell_test::PrivateHome::Dir() + "/no such folder"));
    EXPECT_TRUE(f.Host().ExploreFolder(shell_test::PrivateHome::Dir()));
    EXPECT_EQ(opened.back().toStdString(), shell_test::PrivateHome::Dir());
}
