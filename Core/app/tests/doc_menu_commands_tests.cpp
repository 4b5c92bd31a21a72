// The document's menu commands with a dialog behind them, with scripted
// dialogs: the three resets hand the worker the operator's choice and one
// request bit; Cancel leaves everything as it was. The area rules hold
// automatic recording off while they are edited.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "Core/worker/WorkerRequest.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/database/AdjustDef.h"
#include "platform/win32/Process.h"

using namespace Rux::App;

namespace
{
// Dialogs that answer from the test.
class ScriptedResets : public IDocumentTools
{
public:
    // An empty function counts as Cancel: each Run method below tests its function before calling
    // it, because calling an empty std::function throws std::bad_function_call.
    std::function<bool(const CAdjDefList&, std::map<int, int>&)> computations;
    std::function<bool(const CObjDefList&, std::vector<int>&)> objects;
    std::function<bool(const CSysDefList&, std::vector<int>&)> systems;
    std::function<bool(CAutoSurvey&, int&)> area;
    // Each hint passed to UpdateAllViews, in call order, so a test can tell both that the views
    // were refreshed and how often.
    std::vector<int> hints;

    bool RunResetComputations(const CAdjDefList& list, std::map<int, int>& reset) override
    {
        return computations && computations(list, reset);
    }
    bool RunResetPositionFilters(const CObjDefList& list, std::vector<int>& reset) override
    {
        return objects && objects(list, reset);
    }
    bool RunResetSystemIo(const CSysDefList& list, std::vector<int>& reset) override
    {
        return systems && systems(list, reset);
    }
    bool RunAutoSurveyArea(CAutoSurvey& autoSurvey, int& startRecording) override
    {
        return area && area(autoSurvey, startRecording);
    }
    void UpdateAllViews(int hint) override { hints.push_back(hint); }
};

// A document opened in replay mode from a freshly written database, with the scripted dialogs
// attached and three computations added. Members are destroyed in reverse order, so tools goes
// before doc; the destructor therefore detaches it first, or the document would hold a dangling
// pointer during its own teardown.
struct MenuFixture
{
    MenuFixture()
    {
        path = dir.File("menu.db");
        EXPECT_TRUE(doctest_template::WriteTemplate(path));
        EXPECT_TRUE(doc.OnOpenDocument(path, sOpenOptions{RunModeReplay, false, false}));
        // Attached only after the open, so hints holds nothing from the open itself.
        doc.Services().SetTools(&tools);
        // The ids are deliberately out of numeric order: 7, 3, 12 in the list against 3, 7, 12 in
        // a std::map. A result can then show which of the two orders it follows.
        for (auto [id, name] : {std::pair{7, "North"}, std::pair{3, "South"}, std::pair{12, "Tug"}})
            DocAccess::computations(doc).AddTail(new CAdjustDef(id, CString(name)));
        // Taking the requests also clears them, so what the open left behind cannot mix with the
        // bits a test expects from its own command.
        doc.RunState().TakeRequests();
    }
    ~MenuFixture() { doc.Services().SetTools(nullptr); }
    doctest_fixture::BoxScope boxes;
    doctest_fixture::ScratchDir dir;
    std::string path;
    CControllerDoc doc;
    ScriptedResets tools;
};
} // namespace

TEST(DocMenuCommands, ResetComputationsHandsTheCheckedOnesToTheWorker)
{
    MenuFixture f;
    // All eight low bits are set, so each bit a command clears can be seen.
    DocAccess::operations(f.doc).doNotTellAgainFlag = 0xFF;
    // Cancel: nothing changes.
    f.tools.computations = [&](const CAdjDefList& list, std::map<int, int>& reset) {
        EXPECT_EQ(list.GetCount(), DocAccess::computations(f.doc).GetCount());
        // The script ticks a computation before it cancels, which shows that edits made in a
        // cancelled dialog are dropped and not merely absent.
        reset[7] = 1;
        return false;
    };
    EXPECT_FALSE(f.doc.Commands().OnResetAdjustments());
    EXPECT_EQ(f.doc.RunState().TakeRequests(), WorkerRequest::None);
    EXPECT_TRUE(f.doc.Exchange().Requests().resetComputations.empty());
    EXPECT_EQ(f.doc.Settings().Operations().doNotTellAgainFlag, 0xFFu);

    // OK: the checked computations in the list's order, and the questions
    // of the computations are asked again.
    f.tools.computations = [](const CAdjDefList&, std::map<int, int>& reset) {
        reset = {{3, 1}, {7, 1}, {12, 0}};
        return true;
    };
    EXPECT_TRUE(f.doc.Commands().OnResetAdjustments());
    EXPECT_EQ(f.doc.RunState().TakeRequests(), WorkerRequest::ResetComputations);
    // The map iterates as 3, 7, 12, but the worker gets 7 before 3 because the list decides the
    // order. Computation 12 is in the map with value 0, so it counts as unchecked and is left out.
    EXPECT_EQ(f.doc.Exchange().Requests().resetComputations, (std::vector<int>{7, 3}));
    // 0xB0 covers bits 4, 5 and 7, so 0xFF becomes 0x4F and the other questions stay silenced.
    EXPECT_EQ(f.doc.Settings().Operations().doNotTellAgainFlag, 0xFFu & ~0xB0u);
}

TEST(DocMenuCommands, ResetPositionFiltersAndSystemIo)
{
    MenuFixture f;
    const int firstObject = DocAccess::objects(f.doc).GetAt(0)->id;
    f.tools.objects = [&](const CObjDefList& list, std::vector<int>& reset) {
        EXPECT_EQ(list.GetCount(), DocAccess::objects(f.doc).GetCount());
        reset = {firstObject};
        return true;
    };
    EXPECT_TRUE(f.doc.Commands().OnResetKalmanFilters());
    EXPECT_EQ(f.doc.RunState().TakeRequests(), WorkerRequest::ResetPositionFilters);
    EXPECT_EQ(f.doc.Exchange().Requests().resetObjects, (std::vector<int>{firstObject}));

    // System I/O: the dialog starts from the systems chosen before; nothing
    // chosen does nothing.
    f.doc.Exchange().Requests().resetSystems = {1};
    std::vector<int> offered;
    f.tools.systems = [&](const CSysDefList&, std::vector<int>& reset) {
        // The vector is both input and output, so the offered systems must be copied before the
        // script clears it.
        offered = reset;
        reset.clear();
        return true;
    };
    // The dialog answered OK here; the empty choice alone makes the command return false and
    // request nothing.
    EXPECT_FALSE(f.doc.Commands().OnResetSystemIO());
    EXPECT_EQ(offered, (std::vector<int>{1}));
    EXPECT_EQ(f.doc.RunState().TakeRequests(), WorkerRequest::None);
    EXPECT_FALSE(f.doc.Exchange().Requests().systemIoReset);
    // The hints have been collected since the fixture was built, so this also shows that the
    // position filter reset above sent none.
    EXPECT_TRUE(f.tools.hints.empty());

    f.tools.systems = [](const CSysDefList&, std::vector<int>& reset) {
        reset = {1, 2};
        return true;
    };
    EXPECT_TRUE(f.doc.Commands().OnResetSystemIO());
    EXPECT_EQ(f.doc.RunState().TakeRequests(), WorkerRequest::ResetSystemIO);
    EXPECT_EQ(f.doc.Exchange().Requests().resetSystems, (std::vector<int>{1, 2}));
    EXPECT_TRUE(f.doc.Exchange().Requests().systemIoReset);
    EXPECT_EQ(f.tools.hints, (std::vector<int>{106}));
}

TEST(DocMenuCommands, AreaRulesHoldAutomaticRecordingWhileEdited)
{
    MenuFixture f;
    // A reference to the session's live object. The dialogs below edit a separate copy, so reading
    // through this reference shows what the command really took over.
    CAutoSurvey& autoSurvey = f.doc.Session().AutoSurvey;
    autoSurvey.Type = CAutoSurvey::AreaBased;
    autoSurvey.StartRecording = 1;
    // Not online: nothing happens.
    f.tools.area = [](CAutoSurvey&, int&) {
        ADD_FAILURE() << "the dialog ran outside online mode";
        return false;
    };
    EXPECT_FALSE(f.doc.Commands().OnOpenDiaAutoSurveyArea());
    ASSERT_TRUE(f.doc.SetRunMode(RunModeOnline));
    // Drops whatever the change to online mode requested, leaving only the command's own request
    // for the checks below.
    f.doc.RunState().TakeRequests();

    // Cancel: automatic recording is switched back on.
    f.tools.area = [&](CAutoSurvey& copy, int& start) {
        // While the dialog runs, the live flag is 0, yet the dialog receives the operator's
        // earlier setting of 1 through start. That value is what Cancel puts back.
        EXPECT_EQ(f.doc.Session().AutoSurvey.StartRecording, 0) << "held off while the dialog is open";
        EXPECT_EQ(start, 1);
        copy.AddAreaRule(sAreaRule{});
        return false;
    };
    EXPECT_FALSE(f.doc.Commands().OnOpenDiaAutoSurveyArea());
    EXPECT_EQ(autoSurvey.StartRecording, 1);
    // The rule was added to the copy only, so after Cancel the session still has none.
    EXPECT_EQ(autoSurvey.GetAreaRuleCount(), 0u);
    // Cancel leaves this request as well, although the session ends with the values it began with.
    EXPECT_EQ(f.doc.RunState().TakeRequests(), WorkerRequest::StorageAndSession);

    // OK: the rules and the activation are taken back.
    f.tools.area = [](CAutoSurvey& copy, int& start) {
        sAreaRule rule{};
        rule.What = 2;
        copy.AddAreaRule(rule);
        // Differs from the 1 held before the dialog, so the result can be told apart from a plain
        // restore.
        start = 0;
        return true;
    };
    EXPECT_TRUE(f.doc.Commands().OnOpenDiaAutoSurveyArea());
    EXPECT_EQ(autoSurvey.StartRecording, 0);
    ASSERT_EQ(autoSurvey.GetAreaRuleCount(), 1u);
    EXPECT_EQ(autoSurvey.GetAreaRules()[0].What, 2);
    EXPECT_EQ(f.doc.RunState().TakeRequests(), WorkerRequest::StorageAndSession);

    // Another automatic-survey type has no area rules.
    autoSurvey.Type = CAutoSurvey::FixBased;
    f.tools.area = nullptr;
    EXPECT_FALSE(f.doc.Commands().OnOpenDiaAutoSurveyArea());
}

namespace
{
// Other programs' windows as a test arranges them; records what was asked.
class FakeWindows : public Rux::IWindowFinder
{
public:
    // At most one window per process id, which is all WindowsOfProcess can return here.
    std::map<pid_t, Rux::WindowHandle> windows;
    // Does two jobs: a key means the window exists, its value whether it is visible. A hidden
    // window therefore needs an entry with false.
    std::map<Rux::WindowHandle, bool> visible;
    std::map<Rux::WindowHandle, UINT> showState; // 2 minimised
    std::vector<std::pair<Rux::WindowHandle, int>> shown;

    std::vector<Rux::WindowHandle> WindowsOfProcess(pid_t pid) override
    {
        const auto it = windows.find(pid);
        return it == windows.end() ? std::vector<Rux::WindowHandle>{} : std::vector<Rux::WindowHandle>{it->second};
    }
    bool IsWindow(Rux::WindowHandle window) override { return visible.count(window) != 0; }
    // The count comes first because operator[] would insert a missing handle, and IsWindow would
    // then report it as existing.
    bool IsWindowVisible(Rux::WindowHandle window) override { return visible.count(window) && visible[window]; }
    bool GetPlacement(Rux::WindowHandle window, WINDOWPLACEMENT& placement) override
    {
        placement = WINDOWPLACEMENT{};
        // A window without an entry reports 1, the normal state.
        placement.showCmd = showState.count(window) ? showState[window] : 1;
        return true;
    }
    bool ShowWindow(Rux::WindowHandle window, int showCmd) override
    {
        shown.emplace_back(window, showCmd);
        // Command 0 hides; any other command makes the window visible.
        visible[window] = showCmd != 0;
        // Only 9, restore, ends the minimised state. Showing with 5 leaves a state of 2 as it is.
        if (showCmd == 9)
            showState[window] = 1;
        return true;
    }
};

// Installs the finder for the lifetime of a test. Declare it after the finder it refers to, so
// that it is destroyed first and no pointer to a dead object stays installed.
struct FinderScope
{
    explicit FinderScope(Rux::IWindowFinder& finder) { Rux::SetWindowFinder(&finder); }
    ~FinderScope() { Rux::SetWindowFinder(nullptr); }
};

using Shown = std::vector<std::pair<Rux::WindowHandle, int>>;
} // namespace

// The first toggle after a display started applies the stored visibility
// (hidden when nothing is stored); later ones toggle, and a minimised window
// shown is restored. Without a configured display nothing is done.
TEST(DocMenuCommands, TimeSyncDisplayVisibility)
{
    MenuFixture f;
    FakeWindows windows;
    FinderScope scope(windows);
    // The stored choice outlives a document, so a value from an earlier run would spoil the
    // "nothing stored" case.
    CRUXRegistry(kDocRegistryProduct, kDocRegistryComponent).DeleteValue("HideTimeSyncDisplay");
    EXPECT_FALSE(f.doc.Commands().ToggleTimeSyncDisplay());
    EXPECT_TRUE(windows.shown.empty());

    f.doc.Exchange().Requests().timeSyncDisplay.processId = 4242;
    windows.windows[4242] = 77;
    windows.visible[77] = true;
    EXPECT_FALSE(f.doc.Commands().ToggleTimeSyncDisplay()) << "nothing stored: hidden";
    EXPECT_EQ(windows.shown, (Shown{{77, 0}}));
    EXPECT_TRUE(f.doc.Commands().ToggleTimeSyncDisplay());
    EXPECT_FALSE(f.doc.Commands().ToggleTimeSyncDisplay());
    // Minimised while hidden: shown means restored.
    windows.showState[77] = 2;
    EXPECT_TRUE(f.doc.Commands().ToggleTimeSyncDisplay());
    // In order: hidden at the first call, shown with 5, hidden again, then shown with 9 instead of
    // 5 because the window's state was 2.
    EXPECT_EQ(windows.shown, (Shown{{77, 0}, {77, 5}, {77, 0}, {77, 9}}));
    EXPECT_TRUE(f.doc.Commands().IsTimeSyncDisplayVisible());

    // The next start takes the last choice (shown) without toggling.
    CControllerDoc next;
    next.Exchange().Requests().timeSyncDisplay.processId = 4242;
    windows.shown.clear();
    // Window 77 is visible at this point, so a plain toggle would have hidden it and returned
    // false.
    EXPECT_TRUE(next.Commands().ToggleTimeSyncDisplay());
    EXPECT_TRUE(windows.shown.empty()) << "already shown";
    // Both the start value and the default are -1, so a missing entry cannot pass for the stored
    // 0, which means shown.
    int hide = -1;
    CRUXRegistry(kDocRegistryProduct, kDocRegistryComponent).GetInt("HideTimeSyncDisplay", hide, -1);
    EXPECT_EQ(hide, 0);
}

TEST(DocMenuCommands, LogEditorAndTideMonitor)
{
    MenuFixture f;
    FakeWindows windows;
    FinderScope scope(windows);
    CRUXRegistry(kDocRegistryProduct, kDocRegistryComponent).DeleteValue("HideLogEditorDisplay");
    f.doc.Exchange().Requests().logEditor.processId = 5151;
    windows.windows[5151] = 88;
    windows.visible[88] = false;
    EXPECT_FALSE(f.doc.Commands().ToggleLogEditorDisplay()); // the log editor is always told
    EXPECT_TRUE(f.doc.Commands().ToggleLogEditorDisplay());
    // The first pair is sent although window 88 was already hidden, unlike the time sync display,
    // which gets no call when it is already in the wanted state.
    EXPECT_EQ(windows.shown, (Shown{{88, 0}, {88, 5}}));

    // The tide monitor: not configured, nothing; no window yet, the worker
    // starts it; a window known, it comes to the front.
    f.doc.RunState().TakeRequests();
    f.doc.Commands().OnOptionsTideMonitor();
    EXPECT_EQ(f.doc.RunState().TakeRequests(), WorkerRequest::None);
    f.doc.Exchange().Requests().tideManager.program = "/opt/none/TideManager-not-running";
    f.doc.Commands().OnOptionsTideMonitor();
    EXPECT_EQ(f.doc.RunState().TakeRequests(), WorkerRequest::TideManager);
    // The entry makes handle 99 exist for IsWindow. With the state of 2 below, bringing it to the
    // front means restoring it with 9.
    windows.visible[99] = true;
    windows.showState[99] = 2;
    f.doc.Exchange().Requests().tideManagerWindow = 99;
    // Forgets the log editor's calls, so that the last comparison covers the tide monitor alone.
    windows.shown.clear();
    f.doc.Commands().OnOptionsTideMonitor();
    EXPECT_EQ(f.doc.RunState().TakeRequests(), WorkerRequest::None);
    EXPECT_EQ(windows.shown, (Shown{{99, 9}}));

    f.doc.Commands().OnOptionsSocketServer();
    EXPECT_EQ(f.doc.RunState().TakeRequests(), WorkerRequest::SocketServer);
}
