// The document's display sets and the active display set file, on a scratch
// project folder.
#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/DisplaySets.h"
#include "Core/worker/WorkerRequest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Core/app/tests/doc_fixture.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/RUXSettings.h"
#include "platform/suite/WindowDocking.h"

namespace
{
using Rux::App::CControllerDoc;
using Rux::App::WorkerRequest;
namespace fs = std::filesystem;

// A project "Harbour" in a scratch folder, its display settings below it.
class DisplaySetProjectFolders : public Rux::IProjectFolders
{
public:
    explicit DisplaySetProjectFolders(std::string root) : m_root(std::move(root)) {}
    CString GetFolder(DWORD kind, bool trailing) const override
    {
        std::string path = kind == 0x200000 ? m_root + "/Settings/Display" : m_root;
        return CString((trailing ? path + "/" : path).c_str());
    }
    CString GetProjectFolder() const override { return CString(m_root.c_str()); }

private:
    std::string m_root;
};

struct DisplaySetsFixture : ::testing::Test
{
    doctest_fixture::ScratchDir dir;
    std::string root;
    std::string displays;
    void SetUp() override
    {
        root = dir.File("Harbour");
        displays = root + "/Settings/Display";
        fs::create_directories(displays);
        Rux::SetProjectFolders(std::make_shared<DisplaySetProjectFolders>(root));
    }
    void TearDown() override { Rux::SetProjectFolders(nullptr); }

    // A set on disk with the given displays (title, active).
    void MakeSet(const std::string& name, std::vector<std::pair<std::string, bool>> members)
    {
        dm::CSet set(name.c_str(), "/db/harbour.db", false);
        for (const auto& [title, active] : members)
            set.AddDisplay(dm::CDisplay(12, title.c_str(), active, true));
        ASSERT_TRUE(set.Save(displays.c_str(), true));
    }
    void WriteActiveFile(const std::string& name)
    {
        dm::CSet set(name.c_str(), "", false);
        ASSERT_TRUE(Rux::App::WriteActiveDisplaySetFile(displays, set));
    }
};

TEST_F(DisplaySetsFixture, ActiveDisplaySetFileRoundTrip)
{
    std::string out = "untouched";
    // No folder: nothing touched on disk, both refuse.
    dm::CSet set("Survey", "/db/x.db", true);
    set.m_description = "Survey set";
    set.AddDisplay(dm::CDisplay(12, "Nav", true, true));
    std::error_code ec;
    fs::remove("Active Project Display.xml", ec); // left by another test in this folder
    EXPECT_FALSE(Rux::App::WriteActiveDisplaySetFile("", set));
    EXPECT_FALSE(Rux::App::ReadActiveDisplaySetFile("", "Fallback", out));
    EXPECT_FALSE(fs::exists("Active Project Display.xml"));
    // A missing file leaves the out value.
    EXPECT_FALSE(Rux::App::ReadActiveDisplaySetFile(displays, "Fallback", out));
    EXPECT_EQ(out, "untouched");

    ASSERT_TRUE(Rux::App::WriteActiveDisplaySetFile(displays, set));
    ASSERT_TRUE(fs::exists(displays + "/Active Project Display.xml"));
    EXPECT_TRUE(Rux::App::ReadActiveDisplaySetFile(displays, "Fallback", out));
    EXPECT_EQ(out, "Survey");

    // The informative values, as another reader sees them.
    CRUXSettings file("Displays", "Survey", "");
    ASSERT_TRUE(file.LoadFile(displays.c_str(), "Active Project Display.xml"));
    file.SetSection("General");
    CString text;
    int number = 0;
    EXPECT_TRUE(file.ReadString("XMLFILE", text));
    EXPECT_EQ(text.str(), "Settings.Displays.Survey.xml");
    EXPECT_TRUE(file.ReadString("Description", text));
    EXPECT_EQ(text.str(), "Survey set");
    EXPECT_TRUE(file.ReadInt("Number of Displays", number));
    EXPECT_EQ(number, 1);

    // Each close rewrites it with the set then active.
    dm::CSet other("Dredge", "", true);
    ASSERT_TRUE(Rux::App::WriteActiveDisplaySetFile(displays, other));
    EXPECT_TRUE(Rux::App::ReadActiveDisplaySetFile(displays, "Fallback", out));
    EXPECT_EQ(out, "Dredge");

    // A file without the value reads nothing.
    std::ofstream(displays + "/Active Project Display.xml") << "<Displays/>";
    out = "kept";
    EXPECT_FALSE(Rux::App::ReadActiveDisplaySetFile(displays, "Fallback", out));
    EXPECT_EQ(out, "kept");
}

TEST_F(DisplaySetsFixture, FirstStartCreatesTheProjectSet)
{
    CControllerDoc doc;
    DocAccess::displaySets(doc).retrieveMode = 2;
    doc.Displays().StartDisplaySets();
    EXPECT_EQ(doc.Displays().GetActiveDisplaySetName(), "Harbour");
    EXPECT_EQ(DocAccess::displaySets(doc).retrieveMode, 1);
    ASSERT_EQ(DocAccess::displaySets(doc).current.Displays().size(), 1u);
    const dm::CDisplay& nav = DocAccess::displaySets(doc).current.Displays().begin()->second;
    EXPECT_EQ(nav.m_kind, 12);
    EXPECT_EQ(nav.m_title.str(), "Harbour"); // no vessel object: the project's name
    EXPECT_TRUE(fs::exists(displays + "/Harbour/Settings.Displays.Harbour.xml"));
    EXPECT_EQ(DocAccess::displaySets(doc).current.m_userName.str(), "Controller");
    EXPECT_EQ(doc.RunState().TakeRequests() & WorkerRequest::DisplayOptions, WorkerRequest::DisplayOptions);
    EXPECT_EQ(Rux::Suite::GetPlinxOptions().count("bFreeze"), 1u);
}

TEST_F(DisplaySetsFixture, StartReopensTheSetOfTheActiveFile)
{
    MakeSet("Survey", {{"Nav", true}});
    MakeSet("Dredge", {{"Head", true}, {"Profile", false}});
    struct Case
    {
        const char* what;
        int mode;
        const char* last;
        const char* user;
        const char* inFile; // null: a file without "ActiveSet"
        const char* expected;
    };
    const Case cases[] = {
        {"mode 1 takes the file's set", 1, "Survey", "", "Dredge", "Dredge"},
        {"mode 2 takes the file's set too", 2, "", "Survey", "Dredge", "Dredge"},
        {"unreadable value falls back to the name", 1, "Survey", "", nullptr, "Survey"},
        {"no name, no set", 1, "", "Dredge", "Dredge", ""},
        {"other mode, no set", 3, "Survey", "Survey", "Survey", ""},
        {"a path in the file opens nothing", 1, "Survey", "", "../Harbour/Settings/Display/Survey", ""},
        {"a set that does not exist", 1, "Survey", "", "Gone", ""},
    };
    for (const Case& c : cases)
    {
        if (c.inFile != nullptr)
            WriteActiveFile(c.inFile);
        else
            std::ofstream(displays + "/Active Project Display.xml") << "<Displays/>";
        CControllerDoc doc;
        DocAccess::displaySets(doc).retrieveMode = c.mode;
        DocAccess::displaySets(doc).lastActiveSet = c.last;
        DocAccess::displaySets(doc).userDefinedActiveSet = c.user;
        doc.Displays().StartDisplaySets();
        EXPECT_EQ(doc.Displays().GetActiveDisplaySetName(), c.expected) << c.what;
        EXPECT_EQ(DocAccess::displaySets(doc).retrieveMode, c.mode) << c.what;
    }
    EXPECT_FALSE(fs::exists(displays + "/Harbour")); // the file was there: nothing created
}

TEST_F(DisplaySetsFixture, SwitchingSetsAsksOnlyWithActiveDisplays)
{
    MakeSet("Survey", {{"Nav", true}});
    MakeSet("Quiet", {{"Nav", false}});
    MakeSet("Dredge", {{"Head", true}});
    WriteActiveFile("Survey");

    struct Case
    {
        const char* what;
        const char* from;
        const char* to;
        bool noQuestion;
        int answer;
        bool result;
        const char* question; // empty: none asked
        const char* activeAfter;
        // The box's caption; null for a notice, whose text then starts with
        // the question's.
        const char* caption = "Display Management";
    };
    const Case cases[] = {
        {"same set", "Survey", "Survey", false, IDYES, false, "", "Survey"},
        {"switch, yes", "Survey", "Dredge", false, IDYES, true,
         "Do you really want to switch to display set 'Dredge' ?\n[This will close all active displays]", "Dredge"},
        {"switch, no", "Survey", "Dredge", false, IDNO, false,
         "Do you really want to switch to display set 'Dredge' ?\n[This will close all active displays]", "Survey"},
        {"close, yes", "Survey", "", false, IDYES, true, "Do you really want to close active set 'Survey' ?", ""},
        {"close without active displays", "Quiet", "", false, IDNO, true, "", ""},
        {"switch without question", "Survey", "Dredge", true, IDNO, true, "", "Dredge"},
        // Told, naming it and why.
        {"a set that cannot be loaded", "Quiet", "Gone", false, IDNO, true,
         "The display set Gone could not be opened: its folder ", "", nullptr},
        {"a path is no set name", "Quiet", "../Survey", false, IDNO, false, "", "Quiet"},
    };
    for (const Case& c : cases)
    {
        doctest_fixture::BoxScope scope(c.answer);
        CControllerDoc doc;
        DocAccess::displaySets(doc).lastActiveSet = c.from;
        WriteActiveFile(c.from);
        doc.Displays().StartDisplaySets();
        ASSERT_EQ(doc.Displays().GetActiveDisplaySetName(), c.from) << c.what;
        EXPECT_EQ(doc.Displays().SetActiveDisplaySet(c.to, c.noQuestion), c.result) << c.what;
        const auto shown = scope.boxes->Shown();
        if (*c.question == '\0')
        {
            EXPECT_TRUE(shown.empty()) << c.what;
        }
        else
        {
            ASSERT_EQ(shown.size(), 1u) << c.what;
            if (c.caption)
            {
                EXPECT_EQ(shown[0].text, c.question) << c.what;
                EXPECT_EQ(shown[0].caption, c.caption) << c.what;
            }
            else
            {
                EXPECT_EQ(shown[0].text.rfind(c.question, 0), 0u) << c.what << ": " << shown[0].text;
                EXPECT_NE(shown[0].text.find("Gone is not there."), std::string::npos) << shown[0].text;
            }
        }
        EXPECT_EQ(doc.Displays().GetActiveDisplaySetName(), c.activeAfter) << c.what;
    }
}

TEST_F(DisplaySetsFixture, DisplayOptionsReachTheWindowsOnlyWhenTheirOptionsChange)
{
    CControllerDoc doc;
    doc.Displays().StartDisplaySets();
    doc.RunState().TakeRequests();
    ASSERT_TRUE(DocAccess::displaySets(doc).layoutLibraryInstalled);

    // No dialog: nothing changes.
    EXPECT_FALSE(doc.Displays().EditDisplayOptions());

    int calls = 0;
    DocAccess::mainWindowPresent(doc) = true;
    DocAccess::displayOptionsDialog(doc) = [&calls](Rux::App::sDisplayOptions& o) {
        ++calls;
        o.saveStateOnExit = !o.saveStateOnExit;
        o.loadSharedSettings = true;
        return true;
    };
    Rux::Suite::SetPlinx({{"marker", 1}}, 1);
    EXPECT_TRUE(doc.Displays().EditDisplayOptions());
    EXPECT_EQ(Rux::Suite::GetPlinxOptions().count("marker"), 1u); // not passed on
    EXPECT_EQ(doc.RunState().TakeRequests(), WorkerRequest::DisplayOptions);
    EXPECT_TRUE(DocAccess::displaySets(doc).loadSharedSettings);

    DocAccess::displayOptionsDialog(doc) = [](Rux::App::sDisplayOptions& o) {
        o.enableFreeze = true;
        return true;
    };
    EXPECT_TRUE(doc.Displays().EditDisplayOptions());
    EXPECT_EQ(Rux::Suite::GetPlinxOptions().at("bFreeze"), 1);

    DocAccess::displayOptionsDialog(doc) = [](Rux::App::sDisplayOptions& o) {
        o.enableClose = true;
        return false; // cancelled
    };
    EXPECT_FALSE(doc.Displays().EditDisplayOptions());
    EXPECT_FALSE(DocAccess::displaySets(doc).enableClose);
}

TEST_F(DisplaySetsFixture, DisplayManagerEndAndRemoteReapply)
{
    CControllerDoc doc;
    doc.Displays().StartDisplaySets();
    doc.RunState().TakeRequests();
    std::string comboFolder, comboActive;
    DocAccess::fillDisplaySetCombo(doc) = [&](const std::string& folder, const std::string& active) {
        comboFolder = folder;
        comboActive = active;
    };
    int closed = 0;
    DocAccess::closeDisplayManager(doc) = [&doc, &closed]() {
        ++closed;
        doc.Displays().OnDisplayManagerClosed();
    };
    doc.Displays().ReapplyDisplaySet();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(DocAccess::closeDisplayManager(doc));
    EXPECT_EQ(comboFolder, displays);
    EXPECT_EQ(comboActive, "Harbour");
    EXPECT_EQ(doc.RunState().TakeRequests(), WorkerRequest::RestoreDisplaySet);
    doc.Displays().ReapplyDisplaySet();
    EXPECT_EQ(closed, 1);

    EXPECT_TRUE(doc.Displays().WriteActiveDisplaySet());
    std::string active;
    EXPECT_TRUE(Rux::App::ReadActiveDisplaySetFile(displays, "", active));
    EXPECT_EQ(active, "Harbour");
}
} // namespace
