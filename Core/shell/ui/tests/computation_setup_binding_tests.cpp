// The computation setup dialog in the main window: command 32800 has the
// document run the setup, the frame's tools run the dialog on the
// document's copies; OK and Apply reach the document's apply, Cancel leaves
// the document's computations as they were, and the "Computation Shortcuts"
// open the dialog on their views.
#include "Core/app/tests/doc_access.h"
#include "Core/setup/computation/ui/DiaAdjustmentSetup.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/ComputationSetupHost.h"
#include "Core/shell/ui/MainFrame.h"
#include "libraries/database/AdjustDef.h"
#include "platform/win32/MessageBox.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
const auto* g_csHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);
using Rux::App::CControllerDocTestAccess;
using Rux::ComputationSetup::CDiaAdjustmentSetup;

constexpr int kGps = 1000001;
constexpr int kSecondGps = 1000002;

// A vessel with two GPS antennas and one computation triggered by their
// receiver.
void AddTemplate(Rux::App::CControllerDoc& doc)
{
    auto object = CObjDefList::NewRecord();
    object->id = 1;
    object->type = 0;
    std::strcpy(object->name, "Vessel");
    CControllerDocTestAccess::objects(doc).Adopt(std::move(object));
    auto node = CNodeDefList::NewRecord();
    node->id = 40001;
    node->objectId = 1;
    node->type = 4;
    std::strcpy(node->name, "Antenna");
    CControllerDocTestAccess::nodes(doc).Adopt(std::move(node));
    auto system = CSysDefList::NewRecord();
    system->id = 1;
    system->type = 11;
    std::strcpy(system->name, "DGPS");
    CControllerDocTestAccess::systems(doc).Adopt(std::move(system));
    auto obs = CObsDefList::NewRecord();
    obs->id = kGps;
    obs->type = 1;
    obs->systemId = 1;
    obs->fromNode = 40001;
    std::strcpy(obs->name, "GPS");
    const sObsDef* gps = CControllerDocTestAccess::observations(doc).Adopt(std::move(obs));
    obs = CObsDefList::NewRecord();
    *obs = *gps;
    obs->id = kSecondGps;
    std::strcpy(obs->name, "GPS 2");
    const sObsDef* second = CControllerDocTestAccess::observations(doc).Adopt(std::move(obs));
    auto* c = new CAdjustDef(1, CString("Primary"));
    c->SetLists(&CControllerDocTestAccess::objects(doc), &CControllerDocTestAccess::systems(doc),
                &CControllerDocTestAccess::observations(doc), &CControllerDocTestAccess::nodes(doc), nullptr, nullptr);
    for (const sObsDef* o : {gps, second})
    {
        c->AddEntry(o, nullptr);
        c->EnableObservation(o);
    }
    c->Record().status = 0;
    c->Record().priority = 0;
    c->Record().triggerSystem = 1;
    CControllerDocTestAccess::computations(doc).AddTail(c);
}

struct Frame
{
    Rux::Shell::CControllerApp app;
    std::unique_ptr<Rux::Shell::CMainFrame> frame;
    Frame()
    {
        Rux::SetMessageBoxService(
            std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
        app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameTestComputationSetup", 2, 1);
        frame = std::make_unique<Rux::Shell::CMainFrame>(app);
        EXPECT_TRUE(frame->Create(app.Document()));
        AddTemplate(app.Document());
        app.Document().SetStarted(true);
    }
    ~Frame()
    {
        frame.reset();
        Rux::SetMessageBoxService(nullptr);
    }
    Rux::App::CControllerDoc& Doc() { return app.Document(); }
    Rux::Shell::CComputationSetupHost& Host() { return *frame->ComputationSetup(); }
    int GpsState() { return Doc().Computations().GetAt(0)->FindEntry(kSecondGps)->state; }
};

// The operator switches the second GPS to standby in the dialog's copies.
void SwitchGpsOff(CDiaAdjustmentSetup& d)
{
    CAdjustDef* c = d.Copies().computations.GetAt(0);
    c->SuspendObservation(d.Copies().observations.FindById(kSecondGps));
    d.SetModified(1);
}
} // namespace

TEST(ComputationSetupBinding, OkAppliesTheCopiesAndCancelLeavesTheDocument)
{
    Frame f;
    const int before = f.GpsState();
    ASSERT_EQ(before, kAdjEntryActive);

    // Cancel: nothing reaches the document.
    bool ran = false;
    f.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
        ran = true;
        EXPECT_TRUE(f.Doc().IsComputationSetupOpen());
        SwitchGpsOff(d);
        d.OnCancel();
        return d.result();
    };
    f.Doc().TakeRequests();
    EXPECT_TRUE(f.frame->RunCommand(32800));
    EXPECT_TRUE(ran);
    EXPECT_EQ(f.GpsState(), before);
    EXPECT_EQ(f.Doc().TakeRequests() & Rux::App::kRequestComputations, 0u);
    EXPECT_FALSE(f.Doc().IsComputationSetupOpen());

    // OK: the document applies the copies and asks the modules to take them.
    f.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
        SwitchGpsOff(d);
        d.Copies().snippets.Add(CSnippetSettings());
        d.OkButton()->click();
        return d.result();
    };
    EXPECT_TRUE(f.frame->RunCommand(33009));
    EXPECT_NE(f.GpsState(), kAdjEntryActive);
    EXPECT_EQ(f.Doc().SnippetSettings().GetSize(), 1); // the copies' snippet settings are taken back
    EXPECT_NE(f.Doc().TakeRequests() & Rux::App::kRequestComputations, 0u);
}

TEST(ComputationSetupBinding, ApplyReachesTheDocumentWhileTheDialogStaysOpen)
{
    Frame f;
    f.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
        SwitchGpsOff(d);
        d.ApplyButton()->click();
        EXPECT_NE(f.GpsState(), kAdjEntryActive);
        EXPECT_FALSE(d.ApplyButton()->isEnabled());
        d.OnCancel();
        return d.result();
    };
    f.frame->RunCommand(32800);
    // Cancel after Apply keeps what was applied.
    EXPECT_NE(f.GpsState(), kAdjEntryActive);
}

TEST(ComputationSetupBinding, ShortcutsOpenTheirViews)
{
    Frame f;
    struct Case
    {
        unsigned command;
        int filter;
    } cases[] = {{33180, 752},
                 {33181, 256},
                 {33183, 752},
                 // Without a dredging tool the bar has no "Dredge Models": the overview.
                 {33182, 752}};
    for (const Case& c : cases)
    {
        int filter = -1;
        f.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
            filter = d.Tree()->Data().ViewFilter() & ~0x3;
            d.OnCancel();
            return d.result();
        };
        EXPECT_TRUE(f.frame->RunCommand(c.command)) << c.command;
        EXPECT_EQ(filter, c.filter) << c.command;
    }
}

TEST(ComputationSetupBinding, EchosounderAppliedElsewhereReachesTheOpenDialog)
{
    Frame f;
    CControllerDocTestAccess::echosounderSettingsOpen(f.Doc()) = true;
    f.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
        EXPECT_EQ(d.Copies().esDtm.GetCount(), 0);
        Rux::App::CControllerDoc::sEchosounderSettingsCopies applied;
        auto definition = CEsDtmDefList::NewRecord();
        std::memset(definition->bytes, 0, sizeof definition->bytes);
        definition->systemId = 1;
        definition->maxDepth = 80.0;
        applied.esDtm.AddTail(definition.release());
        applied.snippets.Add(CSnippetSettings());
        EXPECT_TRUE(f.Doc().ApplyEchosounderSettings(applied));
        EXPECT_EQ(d.Copies().esDtm.GetCount(), 1);
        EXPECT_EQ(d.Snippets().GetSize(), 1);
        d.OnCancel();
        return d.result();
    };
    f.frame->RunCommand(32800);
    // The document keeps what the echosounder dialog applied.
    EXPECT_EQ(f.Doc().EchosounderDefinitions().GetCount(), 1);
    EXPECT_EQ(f.Doc().SnippetSettings().GetSize(), 1);
}
