// The anchor setup page on a live anchor setup of three anchors: every write
// happens while the fake document's mutex is held and raises the request
// the worker needs (0x400 edits, 0x2000000 actions), actions reach the
// document's anchor-action record, and the message timer reads and trims
// the list under a short wait and skips a busy tick.
#include <gtest/gtest.h>

#include "Core/setup/session/AnchorPages.h"
#include "Core/shell/LineProjectFile.h"
#include "Core/app/tests/fake_document_port.h"
// The anchor library's datum fixture; its archive tools are not used here.
#ifndef RUX_PYTHON3
#define RUX_PYTHON3 "python3"
#define RUX_MARINE_TOOLS "."
#endif
#include "libraries/marine/tests/anchor_test_support.h"
#include "Core/setup/session/ui/SessionAnchorGenerate.h"
#include "Core/setup/session/ui/SessionAnchorSettings.h"
#include "Core/setup/session/ui/SessionAnchorSetup.h"
#include "Core/setup/session/ui/SessionAnchorVesselSetup.h"
#include "Core/setup/session/ui/SessionBargetrack.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/geometry/SurveyLine.h"
#include "Core/session/ProjectSettings.h"
#include "libraries/ui/ColorCells.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/Label.h"
#include "libraries/util/S52Colours.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

#include <QFile>
#include <QGroupBox>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstring>
#include <filesystem>

using Rux::Worker::WorkerRequest;

using namespace Rux::SessionSetup;
using namespace Rux::Anchor;
using Rux::SessionSetup::Testing::DialogFixture;

namespace
{
// Records what a live write must do: hold the mutex, then ask the worker.
class FakeAnchorDocument : public IAnchorDocument, public Rux::App::CFakeDocumentPort
{
public:
    FakeAnchorDocument()
    {
        // The fake port calls this for each request raised. It counts those that come while the
        // mutex is still held; the tests expect 0, meaning that a write gives the mutex back first
        // and asks the worker afterwards.
        onRequest = [this](WorkerRequest) { requestsWhileHeld += held > 0 ? 1 : 0; };
    }
    bool WaitDocumentMutex(const char*, int, int timeoutMs) override
    {
        // The timeout is noted before the busy check, so a refused attempt is recorded as well.
        waits.push_back(timeoutMs);
        // A refusal leaves held unchanged, so a caller that got false must not release.
        if (busy)
            return false;
        ++held;
        return true;
    }
    // Counts down without a check: a release too many shows as a negative held, one too few as a
    // positive one. The tests compare with 0 to catch both.
    void ReleaseDocumentMutex() override { --held; }
    // The document is its own port, so a page's requests end up in the requests list the tests
    // read.
    Rux::App::IDocumentPort& Port() override { return *this; }
    // Takes a copy of the anchor as it is at the time of the call, so a test can tell whether the
    // action had been applied before it was recorded. The added message stands for the line an
    // action leaves in the message list.
    void RecordAnchorAction(sAnchorDef& anchor, bool writeLine) override
    {
        heldAtAction = held > 0;
        actionRecord = anchor;
        historyLines += writeLine ? 1 : 0;
        messages.push_back(std::string("action ") + anchor.name);
    }
    std::vector<std::string>& AnchorMessages() override
    {
        // Once the list has been fetched without the mutex this stays false, however many proper
        // reads follow.
        messagesReadWhileHeld = messagesReadWhileHeld && held > 0;
        return messages;
    }
    void MarkLineStatisticsStale() override { staleWhileHeld.push_back(held > 0); }
    const CObjDefList& Objects() const override { return objects; }
    const CNodeDefList& Nodes() const override { return nodes; }
    const CAdjDefList& Computations() const override { return computations; }

    // While true, each wait for the mutex is refused, as when the worker keeps the document too
    // long.
    bool busy = false;
    // One entry per time the line statistics were made stale: whether the mutex was held.
    std::vector<bool> staleWhileHeld;
    // How many waits were granted and not yet released; 0 between two page calls.
    int held = 0;
    std::vector<int> waits;
    int requestsWhileHeld = 0;
    bool heldAtAction = false;
    bool messagesReadWhileHeld = true;
    // The anchor of the latest action; an earlier one is overwritten.
    sAnchorDef actionRecord{};
    int historyLines = 0;
    std::vector<std::string> messages;
    CObjDefList objects;
    CNodeDefList nodes;
    CAdjDefList computations;
};

// A setup page on data the test can reach from outside: the page works on anchors and doc through
// the dialog's links, so a test reads the result straight from these members. The page is declared
// last and therefore goes first, before the dialog, anchors and document it uses.
struct AnchorPageFixture
{
    AnchorPageFixture()
    {
        // One vessel (object 1) with one winch node racking three anchors
        // numbered 1 to 3, valid against the definitions.
        auto rig = CObjDefList::NewRecord();
        rig->id = 1;
        std::snprintf(rig->name, sizeof rig->name, "Rig");
        // The rig's reference node is its winch node; the generate page takes it over as its own
        // reference.
        rig->referenceNode = 10001;
        doc.objects.AddTail(rig.release());
        auto winch = CNodeDefList::NewRecord();
        winch->id = 10001;
        winch->objectId = 1;
        std::snprintf(winch->name, sizeof winch->name, "Winch 1");
        doc.nodes.AddTail(winch.release());
        anchors.Rig.object_id = 1;
        anchors.Rig.computation_id = -1;
        anchors.winches.resize(1);
        anchors.winches[0].object_id = 1;
        anchors.winches[0].node_id = 10001;
        // Type 0 is the setup without tugs. The vessel page changes it to 1 for "Multiple Vessel
        // (Rig and Tugs)".
        anchors.OperationType = 0;
        anchors.ShowAdditionalSettings = 1;
        for (int i = 1; i <= 3; ++i)
        {
            sAnchorDef a{};
            a.anchorId = i;
            std::snprintf(a.name, sizeof a.name, "A%d", i);
            // No tug on any anchor, which is what allows a racked anchor to be dropped directly.
            TugObjectId(a) = TugComputationId(a) = TugNodeId(a) = kNoTug;
            WinchNodeId(a) = 10001;
            SetAnchorRacked(a.flags);
            anchors.anchor_defs.AddTail(a);
        }
        // The links come before the page, which finds the anchors and the document through them.
        f.dialog->Links().anchors = &anchors;
        f.dialog->Links().anchorDoc = &doc;
        page = std::make_unique<CSessionAnchorSetup>(*f.dialog, nullptr);
        page->resize(500, 700);
        page->OnInitDialog();
    }
    // The number must belong to an existing anchor, 1 to 3 at the start: the pointer found is used
    // without a check.
    sAnchorDef& Anchor(int number) { return *anchors.anchor_defs.FindById(number); }
    // Types text into a cell as the grid's editor would, then ends the edit.
    void Type(int row, int col, const QString& text)
    {
        QGridCtrl& g = page->Grid();
        g.SetItemText(row, col, text);
        // Setting the text from code does not mark the cell as edited, so the flag is added to its
        // state by hand before the end-of-edit handler is called.
        g.GetCell(row, col)->SetState(g.GetCell(row, col)->GetState() | GVIS_MODIFIED);
        page->OnEndLabelEdit(row, col);
    }

    DialogFixture f;
    CAnchors anchors;
    FakeAnchorDocument doc;
    std::unique_ptr<CSessionAnchorSetup> page;
};
} // namespace

TEST(AnchorSetupPage, AnActionWritesUnderTheMutexAndReachesTheWorkerAtOnce)
{
    AnchorPageFixture p;
    QGridCtrl& g = p.page->Grid();
    // One heading column and one per anchor, so at the start column 2 is anchor 2.
    ASSERT_EQ(g.GetColumnCount(), 4);
    EXPECT_EQ(g.GetItemText(kAsName, 2), "A2");
    EXPECT_EQ(g.GetItemText(kAsState, 2), "Racked");
    // Drops whatever was asked while the page was being built, so the comparison below counts the
    // action alone.
    p.doc.requests.clear();

    // Drop on anchor 2 (a racked anchor without a tug can be dropped).
    p.page->OnGridClick(kAsDrop, 2);
    EXPECT_TRUE(IsDropped(p.Anchor(2)));
    EXPECT_TRUE(IsRacked(p.Anchor(1)));
    // The action was recorded between taking and releasing the mutex.
    EXPECT_TRUE(p.doc.heldAtAction);
    EXPECT_EQ(int(p.doc.actionRecord.anchorId), 2);
    // Byte for byte the same as the stored anchor: the record was made after the drop had been
    // applied and nothing changed the anchor afterwards.
    EXPECT_EQ(std::memcmp(&p.doc.actionRecord, &p.Anchor(2), sizeof(sAnchorDef)), 0);
    EXPECT_EQ(p.doc.historyLines, 1);
    // An action raises exactly one TugPosition request, unlike an edit, which raises
    // AnchorSettings.
    EXPECT_EQ(p.doc.requests, (std::vector<WorkerRequest>{WorkerRequest::TugPosition}));
    EXPECT_EQ(p.doc.held, 0);
    EXPECT_EQ(p.doc.requestsWhileHeld, 0);
    EXPECT_TRUE(p.page->Notice().IsFlashing());
    EXPECT_EQ(g.GetItemText(kAsState, 2), "Dropped");
    // The shown colour is the dropped colour of the S-52 table (6 "Blue").
    EXPECT_EQ(std::uint32_t(g.GetCell(kAsState, 2)->GetBackClr()),
              GetS52ColorRGB(6, std::uint32_t(CProjectSettings::Instance().GetColourScheme())));

    // Rack is not offered for a racked anchor: nothing is written or asked.
    p.doc.requests.clear();
    // The notice was still flashing from the drop; a click that writes nothing leaves it off.
    p.page->OnGridClick(kAsRack, 1);
    EXPECT_TRUE(IsRacked(p.Anchor(1)));
    EXPECT_TRUE(p.doc.requests.empty());
    EXPECT_FALSE(p.page->Notice().IsFlashing());

    // A busy document: the action is not applied.
    p.doc.busy = true;
    // Racking anchor 2 would be possible, as it is dropped; the refused mutex alone keeps it from
    // happening.
    p.page->OnGridClick(kAsRack, 2);
    EXPECT_TRUE(IsDropped(p.Anchor(2)));
    EXPECT_TRUE(p.doc.requests.empty());
}

TEST(AnchorSetupPage, EditsStoreUnderTheMutexWithRequest0x400)
{
    AnchorPageFixture p;
    p.doc.requests.clear();
    struct Case
    {
        int row;
        const char* typed;
        const char* shown;
    };
    // All typed into column 3, anchor 3, from top to bottom. Buoy distances lose the empty part
    // and come back sorted, a radius loses its sign, and lengths show two decimals. The pennant
    // row has to be there along with the depth row for the tooltip checked after the loop.
    const Case cases[] = {
        {kAsBuoys, "200,50,,100", "50,100,200"},
        {kAsRadius1, "-12.5", "12.50"},
        {kAsPennant, "30", "30.00"},
        {kAsDepth, "18", "18.00"},
        {kAsName, "", "A3"}, // an empty name is ignored
        {kAsName, "Bow Port", "Bow Port"},
    };
    for (const Case& c : cases)
    {
        p.doc.requests.clear();
        p.Type(c.row, 3, QString::fromUtf8(c.typed));
        EXPECT_EQ(p.page->Grid().GetItemText(c.row, 3).toStdString(), c.shown) << c.row;
        // Each case asks the worker once, the ignored empty name included: the old name stays but
        // the edit still goes through the write.
        EXPECT_EQ(p.doc.requests, (std::vector<WorkerRequest>{WorkerRequest::AnchorSettings})) << c.row;
        EXPECT_EQ(p.doc.held, 0);
    }
    // The stored radius is positive too, not just its text.
    EXPECT_EQ(GetAnchorRadius1(p.Anchor(3)), 12.5);
    // From the cases above: a wire of 30 at a depth of 18 reaches sqrt(30 x 30 - 18 x 18) =
    // sqrt(576) = 24 sideways.
    EXPECT_EQ(p.page->Grid().GetCell(kAsPennant, 3)->GetTooltip().toStdString(),
              "Radius will be 24.00, from given pennant wire length and depth");
    EXPECT_EQ(p.doc.requestsWhileHeld, 0);

    // While the document is busy an edit is not stored and the old value shows again.
    p.doc.busy = true;
    p.doc.requests.clear();
    // Radius 2 of anchor 1 was never set, so the refused 7 has to give way to 0.00 again.
    p.Type(kAsRadius2, 1, "7");
    EXPECT_EQ(GetAnchorRadius2(p.Anchor(1)), 0.0);
    EXPECT_EQ(p.page->Grid().GetItemText(kAsRadius2, 1), "0.00");
    EXPECT_TRUE(p.doc.requests.empty());
}

TEST(AnchorSetupPage, AddAndRemoveAnchors)
{
    AnchorPageFixture p;
    p.doc.requests.clear();
    // Yes to "Adding a new anchor": numbered above the highest, no request.
    p.f.boxes->answers = {IDYES};
    p.page->OnAdd();
    ASSERT_EQ(p.anchors.anchor_defs.GetCount(), 4);
    // Appended at the end with number 4, one above the highest of 1 to 3.
    EXPECT_EQ(int(p.anchors.anchor_defs.GetAt(3)->anchorId), 4);
    EXPECT_EQ(p.page->Grid().GetColumnCount(), 5);
    EXPECT_TRUE(p.doc.requests.empty());

    // Remove the selected column's anchor after the question.
    EXPECT_FALSE(p.page->RemoveButton().isEnabled());
    // A selection made from code, so the button's state is brought up to date by the call that
    // follows.
    p.page->Grid().SetSelectedRange(1, 2, 1, 2);
    p.page->UpdateRemoveButton();
    EXPECT_TRUE(p.page->RemoveButton().isEnabled());
    p.f.boxes->answers = {IDYES};
    p.page->OnRemove();
    // The question names the state as well as the anchor, so the user sees what is being removed.
    EXPECT_EQ(p.f.boxes->texts.back(), "Remove Racked anchor \"A2\" from the anchor setup");
    ASSERT_EQ(p.anchors.anchor_defs.GetCount(), 3);
    // From here columns and numbers differ: anchors 1, 3 and 4 stand in columns 1, 2 and 3.
    EXPECT_EQ(p.anchors.anchor_defs.FindById(2), nullptr);
    EXPECT_EQ(p.doc.requests, (std::vector<WorkerRequest>{WorkerRequest::AnchorSettings}));

    // The 21st anchor is refused with the warning.
    while (p.anchors.anchor_defs.GetCount() < kMaxAnchors)
        p.anchors.anchor_defs.AddTail(MakeNewAnchor(p.anchors));
    // The loop filled the list to kMaxAnchors directly, past the page, so the next OnAdd is the
    // first attempt beyond the limit.
    p.f.boxes->texts.clear();
    p.page->OnAdd();
    // A single box: the warning comes instead of the question, not after it.
    ASSERT_EQ(p.f.boxes->texts.size(), 1u);
    EXPECT_EQ(p.f.boxes->texts[0], "No more than 20 anchors can be defined.");
    EXPECT_EQ(p.anchors.anchor_defs.GetCount(), kMaxAnchors);

    // Remove All after Yes.
    p.doc.requests.clear();
    p.f.boxes->answers = {IDYES};
    p.page->OnContextCommand(CSessionAnchorSetup::kCmdRemoveAll);
    EXPECT_EQ(p.anchors.anchor_defs.GetCount(), 0);
    // Just the heading column is left.
    EXPECT_EQ(p.page->Grid().GetColumnCount(), 1);
    EXPECT_EQ(p.doc.requests, (std::vector<WorkerRequest>{WorkerRequest::AnchorSettings}));
}

TEST(AnchorSetupPage, MessageTimerReadsAndTrimsUnderAShortWait)
{
    AnchorPageFixture p;
    // The page started the timer itself; the ticks below are called by hand, so the test does not
    // wait for it.
    EXPECT_TRUE(p.page->Timer().isActive());
    for (int i = 0; i < 105; ++i)
        p.doc.messages.push_back("m" + std::to_string(i));
    // Keeps the waits of this one tick, to show that it takes the mutex once and with the short
    // timer timeout.
    p.doc.waits.clear();
    p.page->OnTimer();
    EXPECT_EQ(p.doc.waits, (std::vector<int>{CLiveAnchorWrite::kTimerWait}));
    EXPECT_TRUE(p.doc.messagesReadWhileHeld);
    // The tick shows all 105 messages and then takes the ten oldest, m0 to m9, from the document's
    // list, which keeps 95 with m10 in front.
    EXPECT_EQ(p.page->Messages().topLevelItemCount(), 105);
    ASSERT_EQ(p.doc.messages.size(), 95u);
    EXPECT_EQ(p.doc.messages.front(), "m10");
    EXPECT_TRUE(p.page->Messages().headerItem()->text(0).endsWith("Messages"));

    // Frozen while the list has the focus: the items stay, the list is still trimmed.
    p.page->m_bFreeze = true;
    // The document now has 96 messages while the frozen view still shows the 105 of the first
    // tick.
    p.doc.messages.push_back("new");
    p.page->OnTimer();
    EXPECT_EQ(p.page->Messages().topLevelItemCount(), 105);
    p.page->m_bFreeze = false;
    p.page->OnTimer();
    // Once unfrozen, the next tick fills the view anew from the document: the 95 kept plus "new".
    EXPECT_EQ(p.page->Messages().topLevelItemCount(), 96);

    // A busy document: the tick is skipped, nothing is read.
    p.doc.busy = true;
    // The list holds 97 now, so a view that stays at 96 proves that the busy tick did not read it.
    p.doc.messages.push_back("later");
    p.page->OnTimer();
    EXPECT_EQ(p.page->Messages().topLevelItemCount(), 96);

    // Clear Message List below empties the document's list under the mutex.
    p.doc.busy = false;
    p.page->OnContextCommand(CSessionAnchorSetup::kCmdClearMessages);
    EXPECT_TRUE(p.doc.messages.empty());
    EXPECT_EQ(p.doc.held, 0);
}

TEST(AnchorSetupPage, HostShowsThePageForTheAnchorSetupItem)
{
    AnchorPageFixture p;
    // Set before the initialisation, so that the bar has the anchor group to show.
    p.f.dialog->Bar().showSessionFlags = 0xFFFF;
    ASSERT_TRUE(p.f.dialog->OnInitDialog());
    p.f.dialog->Property().ShowPage(18, 21, 0, true);
    // Gives null for a page of any other class, so the check below fails if the numbers 18 and 21
    // lead elsewhere.
    auto* shown = qobject_cast<CSessionAnchorSetup*>(p.f.dialog->Property().GetContent());
    ASSERT_NE(shown, nullptr);
    // The page made by the host found the fixture's three anchors through the dialog's links.
    EXPECT_EQ(shown->Grid().GetColumnCount(), 4);
}

TEST(BargetrackPage, RowsColoursAndEditsOnTheRunCopy)
{
    DialogFixture f;
    Rux::App::sSessionSetupRun run;
    f.dialog->Links().run = &run;
    // Refers to the dialog's own copy of the barge-track settings, not to run. The page edits this
    // copy, so t shows each change at once.
    Rux::Pipe::sTouchdownSettings& t = f.dialog->Bargetrack().bargetrack.catenary_settings.touchdown_settings;
    t.method = 3;
    t.construction = 0;
    t.stinger_radius = 1;
    // A quarter circle of radius 1 is about 1.57 long, so a length of 2 is too much and turns both
    // rows red.
    t.stinger_length = 2;
    CSessionBargetrack page(*f.dialog, nullptr);
    page.resize(500, 700);
    page.OnInitDialog();
    QGridCtrl& g = page.Grid();
    ASSERT_EQ(g.GetRowCount(), kBargetrackRowCount);
    // A hidden row has height 0. Every row is compared with the rule function, so the grid and
    // IsBargetrackRowShown cannot drift apart unnoticed.
    for (int row = 0; row < kBargetrackRowCount; ++row)
        EXPECT_EQ(g.GetRowHeight(row) > 0, IsBargetrackRowShown(row, t)) << row;
    const std::uint32_t scheme = std::uint32_t(CProjectSettings::Instance().GetColourScheme());
    // A stinger longer than a quarter circle: both rows red.
    EXPECT_EQ(std::uint32_t(g.GetCell(kBtStingerLength, 1)->GetTextClr()), GetS52ColorRGB(2, scheme));
    EXPECT_EQ(std::uint32_t(g.GetCell(kBtStingerRadius, 1)->GetTextClr()), GetS52ColorRGB(2, scheme));
    // No current line: the notice shows.
    EXPECT_FALSE(page.Notice().isHidden());

    // The method "Touchdown" from the grid rebuilds the rows for it.
    g.SetItemText(kBtMethod, 1, "Touchdown");
    g.GetCell(kBtMethod, 1)->SetState(g.GetCell(kBtMethod, 1)->GetState() | GVIS_MODIFIED);
    page.OnEndLabelEdit(kBtMethod, 1);
    // The text shown in the list was turned into its stored number, 5.
    EXPECT_EQ(t.method, 5);
    // The source row of the new method appears and the departure row is gone, so the rows were
    // laid out again within the same edit.
    EXPECT_GT(g.GetRowHeight(kBtTouchdownSource), 0);
    EXPECT_EQ(g.GetRowHeight(kBtDepartureObservation), 0);

    // Two numbers set the layback and its depth; a horizontal angle of 270 is stored as -90.
    for (auto [row, text] : {std::pair{kBtLaybackValue, "12.5, 3"}, std::pair{kBtHorizontalValue, "270"}})
    {
        g.SetItemText(row, 1, QString::fromUtf8(text));
        g.GetCell(row, 1)->SetState(g.GetCell(row, 1)->GetState() | GVIS_MODIFIED);
        page.OnEndLabelEdit(row, 1);
    }
    // The text "12.5, 3" is split at the comma: the first number is the layback, the second its
    // depth.
    EXPECT_EQ(t.layback, 12.5);
    EXPECT_EQ(t.layback_depth, 3.0);
    // 270 - 360 = -90.
    EXPECT_EQ(t.horizontal_angle_value, -90.0);
}

TEST(AnchorSettingsPage, ColoursAndCatenaryReachTheWorkerUnderTheMutex)
{
    AnchorPageFixture p;
    CSessionAnchorSettings page(*p.f.dialog, nullptr);
    page.resize(500, 700);
    page.OnInitDialog();
    QGridCtrl& g = page.AnchorGrid();
    ASSERT_EQ(g.GetRowCount(), kAnchorSettingsRowCount);
    // Building the page may ask the worker for something; the tests count from here.
    p.doc.requests.clear();

    // A new colour for dropped anchors: 0x400, stored while the mutex is held.
    auto* colour = dynamic_cast<CGridCellComboColor*>(g.GetCell(kSetColourDropped, 1));
    // The colour cell has its own class, and SetColor on it takes an index of the S-52 table
    // instead of a text.
    ASSERT_NE(colour, nullptr);
    colour->SetColor(2);
    colour->SetState(colour->GetState() | GVIS_MODIFIED);
    // Goes through the grid's own notification, so the connection from grid to page is tested
    // along with the handler.
    g.NotifyEndEdit(kSetColourDropped, 1, 0);
    EXPECT_EQ(p.anchors.s52StateDropped, 2);
    EXPECT_EQ(p.doc.requests, (std::vector<WorkerRequest>{WorkerRequest::AnchorSettings}));
    EXPECT_EQ(p.doc.requestsWhileHeld, 0);
    EXPECT_TRUE(page.Notice().IsFlashing());

    // "Default Colors..." answered No changes nothing; Yes gives White, Yellow, Green, Blue.
    p.doc.requests.clear();
    p.f.boxes->answers = {IDNO};
    page.OnDefaultColors();
    // Still the 2 chosen above: with No the page neither writes nor asks the worker.
    EXPECT_EQ(p.anchors.s52StateDropped, 2);
    EXPECT_TRUE(p.doc.requests.empty());
    p.f.boxes->answers = {IDYES};
    page.OnDefaultColors();
    // In the order free, racked, transit, dropped; the dropped colour goes from 2 back to 6.
    EXPECT_EQ((std::vector<int>{p.anchors.s52StateFree, p.anchors.s52StateRacked, p.anchors.s52StateTransit,
                                p.anchors.s52StateDropped}),
              (std::vector<int>{1, 11, 4, 6}));
    EXPECT_EQ(p.doc.requests, (std::vector<WorkerRequest>{WorkerRequest::AnchorSettings}));

    // "Text File" with no file: "Anchor History.log" in the project's log folder.
    p.anchors.HistoryFile.clear();
    g.SetItemText(kSetHistoryStorage, 1, "Text File");
    g.GetCell(kSetHistoryStorage, 1)->SetState(GVIS_MODIFIED);
    g.NotifyEndEdit(kSetHistoryStorage, 1, 0);
    EXPECT_EQ(p.anchors.HistoryMode, 1);
    // The cell shows the file name alone, without the folder.
    EXPECT_EQ(g.GetItemText(kSetHistoryFile, 1), "Anchor History.log");
    EXPECT_GT(g.GetRowHeight(kSetHistoryFile), 0);

    // OrcaFlex from the catenary grid: request 0x10 and the OrcaFlex rows.
    QGridCtrl& c = page.CatenaryGrid();
    p.doc.requests.clear();
    c.SetItemText(kCatMethod, 1, "OrcaFlex");
    c.GetCell(kCatMethod, 1)->SetState(GVIS_MODIFIED);
    c.NotifyEndEdit(kCatMethod, 1, 0);
    EXPECT_EQ(p.anchors.catenary_settings.method, 2);
    // Catenary edits have a request of their own, not the AnchorSettings that edits in the upper
    // grid raise.
    EXPECT_EQ(p.doc.requests, (std::vector<WorkerRequest>{WorkerRequest::CatenarySettings}));
    EXPECT_GT(c.GetRowHeight(kCatModelFile), 0);
    EXPECT_EQ(c.GetItemText(kCatModelFile, 1), "[not selected]");
    // The depth row belongs to the other methods and is folded away for OrcaFlex.
    EXPECT_EQ(c.GetRowHeight(kCatDepth), 0);
}

TEST(AnchorSettingsPage, ChoosingTheSameModelFileKeepsTheOriginAndTellsTheWorker)
{
    AnchorPageFixture p;
    QTemporaryDir dir;
    const QString model = dir.filePath("Rig.yml");
    {
        // The inner block closes the file, so its text is on disk before the page reads it.
        QFile f(model);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each line's connection table has its two ends, as the model writes them.
        f.write("Lines:\n  - Name: Line1\n    # Connections\n    - [Anchor1, 0, 0]\n    - [Rig, 1, 1]\n"
                "  - Name: Line2\n    # Connections\n    - [Anchor2, 0, 0]\n    - [Rig, 1, 1]\nLinks:\n");
    }
    p.anchors.catenary_settings.method = 2;
    p.anchors.catenary_settings.model_file = model.toStdString();
    // A value that would show whether choosing the file again resets the origin.
    p.anchors.catenary_settings.origin_easting = 500000.0;
    Rux::SessionSetup::Testing::ScriptedFileDialog files;
    p.f.dialog->m_fileDialogs = &files;
    CSessionAnchorSettings page(*p.f.dialog, nullptr);
    page.OnInitDialog();
    p.doc.requests.clear();

    // Emptied so that finding Line1 afterwards proves that the file was read again, although its
    // path did not change.
    p.anchors.catenary_settings.line_names.clear();
    files.path = model.toStdString(); // the same file again
    page.OnCatenaryGridClick(kCatModelFile, 1);
    EXPECT_EQ(files.presets.title,
              "Select OrcaFlex Model file in " + CProjectSettings::Instance().GetFolder(kProjectFolderSettings, false));
    EXPECT_EQ(files.presets.filter, "OrcaFlex Model (*.yml, *.dat)|*.yml;*.dat||");
    // The dialog must insist on an existing file, because the model is read straight after the
    // choice.
    EXPECT_NE(files.flags & OFN_FILEMUSTEXIST, 0u);
    EXPECT_EQ(p.anchors.catenary_settings.origin_easting, 500000.0);
    ASSERT_FALSE(p.anchors.catenary_settings.line_names.empty());
    EXPECT_EQ(p.anchors.catenary_settings.line_names.front(), "Line1");
    // One request even for the same path, since the names were read anew. The barge-track page
    // differs: there the same file raises none.
    EXPECT_EQ(p.doc.requests, (std::vector<WorkerRequest>{WorkerRequest::CatenarySettings}));
    EXPECT_EQ(page.CatenaryGrid().GetItemText(kCatModelFile, 1), "Rig.yml");

    // A cancelled dialog changes nothing; a missing file shows in its row.
    p.doc.requests.clear();
    // An empty path is how the scripted dialog plays a cancel.
    files.path.clear();
    page.OnCatenaryGridClick(kCatModelFile, 1);
    EXPECT_TRUE(p.doc.requests.empty());
    // Written past the page, so its values have to be shown again by hand. The row then gives the
    // bare name with the not-found mark.
    p.anchors.catenary_settings.model_file = dir.filePath("Gone.dat").toStdString();
    page.ShowCatenaryValues();
    EXPECT_EQ(page.CatenaryGrid().GetItemText(kCatModelFile, 1), "Gone.dat [NOT FOUND]");
}

namespace
{
// The session-setup document of a program that allows project files as line databases.
class ProSupportDocument : public Rux::SessionSetup::Testing::FakeDocument
{
public:
    bool AllowSessionProSupport() const override { return true; }
};
} // namespace

TEST(AnchorSettingsPage, FileButtonsAskInTheProjectFoldersAndANewLineDatabaseMakesTheStatisticsStale)
{
    AnchorPageFixture p;
    QTemporaryDir dir;
    Rux::Shell::CLineProjectReader reader;
    // The session reads line databases through this reader; it is declared before the page and
    // stays in use for the whole test.
    p.f.session.SetLineDatabaseReader(&reader);
    const std::string planned = dir.filePath("Planned.ylmline").toStdString();
    {
        // The line file is written and closed within this block. It holds one line, P1, running
        // 100 due north in the layer PLAN.
        CYlmFile file;
        CSurveyLine line(sLineInfo{"", "P1", CSurveyLine::SingleLine, 1, 0});
        line.SetSection(500000.0, 6000000.0, 0, 500000.0, 6000100.0, 0, 0, 100, 0, 0, 0);
        file.AddLine(file.AddLayer("PLAN", Rux::color{0.0f, 1.0f, 1.0f, 1.0f}), line);
        ASSERT_TRUE(file.WriteAs(planned));
    }
    Rux::SessionSetup::Testing::ScriptedFileDialog files;
    p.f.dialog->m_fileDialogs = &files;
    // The history file row, clicked at the end, belongs to this storage.
    p.anchors.HistoryMode = 1; // a text file
    CSessionAnchorSettings page(*p.f.dialog, nullptr);
    page.OnInitDialog();
    const CProjectSettings& project = CProjectSettings::Instance();
    const char* lineExtension = Rux::ylm::file_extension(Rux::ylm::kind_line_planning);

    struct Case
    {
        const char* what;
        bool proSupport;
        std::string chosen;
        bool sessionTakesIt;
    };
    // The first file does not exist on disk, so the session has nothing to read, yet the path is
    // still stored as the anchors' project file. The second exists and holds a line, so the
    // session takes it as well.
    const Case cases[] = {
        {"a new file the session cannot read yet", false, dir.filePath("New.ylmline").toStdString(), false},
        {"a line database of planned lines", true, planned, true},
    };
    ProSupportDocument proDocument;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The two documents have different types, so one side is cast to the interface to give the
        // conditional a common type.
        p.f.dialog->Links().doc = c.proSupport ? static_cast<ISessionSetupDocument*>(&proDocument) : &p.f.doc;
        // Emptied for each case, so that the list holds this click's entries alone.
        p.doc.staleWhileHeld.clear();
        files.path = c.chosen;
        page.OnAnchorGridClick(kSetLineDatabase, 1);
        EXPECT_EQ(p.anchors.ProjectFile, c.chosen);
        EXPECT_EQ(files.presets.title,
                  "Save Anchor storage file in " + project.GetFolder(kProjectFolderLineData, false));
        // With the support for project files the filter gets a second pair for .pro; without it
        // the general filter of the planning kind is expected.
        CString proFilter;
        proFilter.Format("YLM Files (*.%s)|*.%s|PRO Files (*.pro)|*.pro||", lineExtension, lineExtension);
        EXPECT_EQ(files.presets.filter,
                  c.proSupport
                      ? proFilter
                      : CString(Rux::ylm::file_dialog_filter(Rux::ylm::kind_line_planning, true, "YLM Files").c_str()));
        // The storage file is added to, so no question about replacing it.
        EXPECT_EQ(files.flags & (OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR),
                  DWORD(OFN_HIDEREADONLY | OFN_NOCHANGEDIR));
        EXPECT_EQ(p.f.session.IsLineDatabase(CString(c.chosen.c_str())), c.sessionTakesIt);
        // Taking the file into the session makes the statistics stale exactly once and under the
        // mutex; a file that is not taken leaves them as they are.
        EXPECT_EQ(p.doc.staleWhileHeld, c.sessionTakesIt ? std::vector<bool>{true} : std::vector<bool>{});
    }

    files.path = dir.filePath("Rig.log").toStdString();
    page.OnAnchorGridClick(kSetHistoryFile, 1);
    EXPECT_EQ(p.anchors.HistoryFile, files.path);
    EXPECT_EQ(files.presets.title, "Save Anchor History file in " + project.GetFolder(kProjectFolderLogFiles, false));
    // The full path is stored, the cell shows just the name.
    EXPECT_EQ(page.AnchorGrid().GetItemText(kSetHistoryFile, 1), "Rig.log");
}

TEST(AnchorSettingsPage, TheAnchorGridsContextMenuGivesTheDefaultColours)
{
    AnchorPageFixture p;
    QStringList offered;
    // Captured by reference below, so changing it later changes the answer of the next menu
    // without installing the hook again.
    unsigned choose = CSessionAnchorSettings::kCmdCancel;
    // Stands in for the user at the popup menu: notes the entries, with "-" for a separator, and
    // returns the chosen command.
    p.f.dialog->m_trackPopup = [&](QMenu& menu) {
        offered.clear();
        for (QAction* a : menu.actions())
            offered << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return choose;
    };
    // 2 is none of the four default colours, so each of them visibly changes when the defaults are
    // applied.
    p.anchors.s52StateFree = p.anchors.s52StateRacked = p.anchors.s52StateTransit = p.anchors.s52StateDropped = 2;
    CSessionAnchorSettings page(*p.f.dialog, nullptr);
    page.OnInitDialog();
    p.doc.requests.clear();
    page.OnAnchorGridRClick(kSetColourRacked, 1);
    EXPECT_EQ(offered, (QStringList{"Default Colors...", "-", "Cancel"}));
    // The right click moves the focus and the selection to the clicked cell, even when the menu is
    // then cancelled.
    EXPECT_EQ(page.AnchorGrid().GetFocusRow(), int(kSetColourRacked));
    EXPECT_TRUE(page.AnchorGrid().IsCellSelected(kSetColourRacked, 1));
    EXPECT_EQ(p.anchors.s52StateRacked, 2) << "Cancel changes nothing";
    EXPECT_TRUE(p.doc.requests.empty());

    choose = CSessionAnchorSettings::kCmdDefaultColors;
    p.f.boxes->answers = {IDYES};
    // The menu leads to the same question as the page's default-colours command, so Yes is needed
    // as well before anything is written.
    page.OnAnchorGridRClick(kSetColourRacked, 1);
    EXPECT_EQ(p.f.boxes->texts.back(), "Are you sure to change all to default colors");
    EXPECT_EQ((std::vector<int>{p.anchors.s52StateFree, p.anchors.s52StateRacked, p.anchors.s52StateTransit,
                                p.anchors.s52StateDropped}),
              (std::vector<int>{1, 11, 4, 6}));
    EXPECT_EQ(p.doc.requests, (std::vector<WorkerRequest>{WorkerRequest::AnchorSettings}));
    EXPECT_EQ(p.doc.requestsWhileHeld, 0);
}

TEST(AnchorVesselSetupPage, ArraysFollowTheCountsAndTugsNeverListTheRig)
{
    AnchorPageFixture p;
    p.anchors.anchor_defs.RemoveAll(); // the operation type may change only without anchors
    // Two more vessels for the tugs.
    for (int id : {2, 3})
    {
        auto o = CObjDefList::NewRecord();
        o->id = id;
        std::snprintf(o->name, sizeof o->name, "Tug %d", id);
        p.doc.objects.AddTail(o.release());
    }
    CSessionAnchorVesselSetup page(*p.f.dialog, nullptr);
    page.resize(500, 700);
    page.OnInitDialog();
    QGridCtrl& g = page.GeneralGrid();
    // The setup starts as type 0, without tugs, so the tug part is hidden.
    EXPECT_TRUE(page.TugGroup().isHidden());
    EXPECT_EQ(page.WinchGroup().title(), "Fairlead Setup for Rig");

    // Writes a cell as a user would and ends the edit through the grid. The grid is a parameter
    // because both the general and the tug grid are edited.
    auto edit = [](QGridCtrl& grid, int row, int col, const QString& text) {
        grid.SetItemText(row, col, text);
        grid.GetCell(row, col)->SetState(GVIS_MODIFIED);
        grid.NotifyEndEdit(row, col, 0);
    };
    // 0 winches leaves the list; 3 resizes it, keeping the first winch.
    p.doc.requests.clear();
    edit(g, CSessionAnchorVesselSetup::kGenWinches, 1, "0");
    // A count of 0 is refused without a request, so the winch and its node stay.
    EXPECT_EQ(p.anchors.GetWinchCount(), 1);
    EXPECT_TRUE(p.doc.requests.empty());
    edit(g, CSessionAnchorVesselSetup::kGenWinches, 1, "3");
    ASSERT_EQ(p.anchors.GetWinchCount(), 3);
    // Growing the list keeps what was set for the first winch; the added ones start with
    // computation -1.
    EXPECT_EQ(p.anchors.winches[0].node_id, 10001);
    EXPECT_EQ(p.anchors.winches[2].computation_id, -1);
    // A heading row and three winches.
    EXPECT_EQ(page.WinchGrid().GetRowCount(), 4);
    EXPECT_EQ(p.doc.requests, (std::vector<WorkerRequest>{WorkerRequest::AnchorSettings}));
    EXPECT_EQ(p.doc.requestsWhileHeld, 0);

    // Rig and tugs with two tugs; each tug's vessel list leaves out the rig and the other tug.
    edit(g, CSessionAnchorVesselSetup::kGenOperationType, 1, "Multiple Vessel (Rig and Tugs)");
    EXPECT_EQ(p.anchors.OperationType, 1);
    EXPECT_FALSE(page.TugGroup().isHidden());
    edit(page.GeneralGrid(), CSessionAnchorVesselSetup::kGenTugs, 1, "2");
    ASSERT_EQ(p.anchors.GetTugCount(), 2);
    QGridCtrl& t = page.TugGrid();
    // A heading row and two tugs.
    ASSERT_EQ(t.GetRowCount(), 3);
    edit(t, 1, 1, "Tug 2");
    EXPECT_EQ(p.anchors.tugs[0].object_id, 2);
    // Fetched after the first tug has its vessel, because the options of the second depend on that
    // choice.
    auto* second = dynamic_cast<CGridCellCombo*>(page.TugGrid().GetCell(2, 1));
    ASSERT_NE(second, nullptr);
    // Of the three vessels, the rig (object 1) is left out and Tug 2 is taken by the first tug,
    // which leaves one.
    EXPECT_EQ(second->GetOptions(), (QStringList{"Tug 3"}));
}

TEST(AnchorGeneratePage, GenerateWritesALineFileTheSessionReadsBack)
{
    AnchorPageFixture p;
    QTemporaryDir dir;
    // A second node of the rig, 10 m along x and 5 m back along y from the reference node.
    auto node = CNodeDefList::NewRecord();
    node->id = 10002;
    node->objectId = 1;
    node->x = 10.0;
    node->y = -5.0;
    std::snprintf(node->name, sizeof node->name, "Winch 2");
    p.doc.nodes.AddTail(node.release());
    // With the main line off, the anchors go to the project file set here, which does not exist
    // yet.
    p.anchors.UseMainline = 0;
    p.anchors.ProjectFile = dir.filePath("Plan.ylmline").toStdString();
    CAnchorGenerate& g = p.anchors.generator;
    g.use_grid = 1;
    g.reference_easting = 500000.0;
    g.reference_northing = 6000000.0;
    g.grid_heading = 0.0f;
    // The second column of numbers is read as a bearing, not as an angle relative to the heading;
    // the heading "Grid Bearing" below follows from this and from use_grid.
    g.use_bearing = 1;

    Rux::Shell::CLineProjectReader reader; // the program's line-database reader
    p.f.session.SetLineDatabaseReader(&reader);
    CSessionAnchorGenerate page(*p.f.dialog, nullptr);
    page.resize(500, 700);
    page.OnInitDialog();
    // The page filled in the reference by itself: the rig and the rig's reference node.
    EXPECT_EQ(g.reference_object_id, 1);
    EXPECT_EQ(g.reference_node_id, 10001);
    QGridCtrl& n = page.NodeGrid();
    // A heading row and the rig's two nodes; row 1 is Winch 1 and row 2 is Winch 2.
    ASSERT_EQ(n.GetRowCount(), 3);
    EXPECT_EQ(n.GetItemText(0, 0), "Rig Nodes");
    EXPECT_EQ(n.GetItemText(0, 2), "Grid Bearing");
    // The page proposes a name for each node, here for row 2.
    EXPECT_EQ(n.GetItemText(2, 3), "A2");
    EXPECT_TRUE(page.GenerateButton().isEnabled());

    // Nothing used yet: the warning, nothing written.
    p.f.boxes->texts.clear();
    // False means that nothing was generated, with the reason in the last message box.
    EXPECT_FALSE(page.OnGenerate());
    EXPECT_EQ(p.f.boxes->texts.back(), "No anchors can be generated.\nEnter range and bearing from at least one node.");

    // Two used nodes with equal names (case aside) are refused.
    auto set = [&](int row, bool use, const char* range, const char* bearing, const char* name) {
        // The row must be 1 or 2, as the cell is used as a check box without testing the cast.
        dynamic_cast<CGridCellCheck*>(n.GetCell(row, 0))->SetCheck(use);
        n.SetItemText(row, 1, range);
        n.SetItemText(row, 2, bearing);
        n.SetItemText(row, 3, name);
        // The cells were filled from code, so one end-of-edit call makes the page take the whole
        // row over.
        page.OnNodeEndEdit(row, 0);
    };
    set(1, true, "100", "90", "a1");
    set(2, true, "200", "180", " A1 ");
    // "a1" and " A1 " count as the same name: blanks around a name are dropped and case is
    // ignored.
    EXPECT_FALSE(page.OnGenerate());
    EXPECT_EQ(p.f.boxes->texts.back(),
              "Two or more anchors have the same name\nPlease enter a unique name for each anchor to generate.");

    // Unique names, confirmed: the anchors are points of the line database the session now reads.
    set(2, true, "200", "180", "B2");
    p.f.boxes->answers = {IDOK};
    ASSERT_TRUE(page.OnGenerate());
    // rfind from position 0 gives 0 when the text begins with these words; what follows in the
    // message is left open.
    EXPECT_EQ(p.f.boxes->texts.back().rfind("2 anchors will be generated.", 0), 0u);
    struct Expected
    {
        const char* name;
        double easting, northing;
    };
    // Worked by hand: the node offset on a heading of 0, then range along the grid bearing.
    const Expected expected[] = {{"a1", 500100.0, 6000000.0}, {"B2", 500010.0, 5999795.0}};
    // Anchor a1 lies 100 on bearing 90 from the reference node: 500000 + 100 east. For B2 the node
    // is first placed at (500000 + 10, 6000000 - 5), then 200 on bearing 180 takes the northing
    // from 5999995 to 5999795.
    for (const Expected& e : expected)
    {
        // The anchors are looked up by name, so the test does not depend on their order in the
        // session.
        const CSurveyLine* found = nullptr;
        for (int i = 0; i < p.f.session.GetLineCount(); ++i)
            if (p.f.session.GetLine(i)->GetLineName() == e.name)
                found = p.f.session.GetLine(i);
        ASSERT_NE(found, nullptr) << e.name;
        EXPECT_EQ(found->GetLineType(), 0);
        ASSERT_FALSE(found->GetSections().empty());
        EXPECT_NEAR(found->GetSections().front().GetStartEasting(), e.easting, 1e-6) << e.name;
        EXPECT_NEAR(found->GetSections().front().GetStartNorthing(), e.northing, 1e-6) << e.name;
    }
    // The last request is the one that matters here; the page may have asked for others on the
    // way.
    EXPECT_EQ(p.doc.requests.back(), WorkerRequest::AnchorSettings);
    EXPECT_EQ(p.doc.held, 0);
    // The session took a new line database: the line statistics are worked out again.
    EXPECT_EQ(p.doc.staleWhileHeld, std::vector<bool>{true});
}

TEST(AnchorGeneratePage, HeadingsAreNormalisedAndInputFormatSwitchesRows)
{
    AnchorPageFixture p;
    CSessionAnchorGenerate page(*p.f.dialog, nullptr);
    page.OnInitDialog();
    QGridCtrl& g = page.PositionGrid();
    auto edit = [&](int row, const QString& text) {
        g.SetItemText(row, 1, text);
        g.GetCell(row, 1)->SetState(GVIS_MODIFIED);
        page.OnPositionEndEdit(row, 1);
    };
    edit(CSessionAnchorGenerate::kGenGridHeading, "-10");
    // A negative heading is brought into the circle: -10 + 360 = 350.
    EXPECT_FLOAT_EQ(p.anchors.generator.grid_heading, 350.0f);
    edit(CSessionAnchorGenerate::kGenInputFormat, "Geo (on Survey Datum)");
    // The same position can be entered in two ways. The geographic one clears use_grid, hides the
    // easting row and shows latitude and true heading; the node grid's headings change from grid
    // to true along with it.
    EXPECT_EQ(p.anchors.generator.use_grid, 0);
    EXPECT_EQ(g.GetRowHeight(CSessionAnchorGenerate::kGenEasting), 0);
    EXPECT_GT(g.GetRowHeight(CSessionAnchorGenerate::kGenLatitude), 0);
    EXPECT_GT(g.GetRowHeight(CSessionAnchorGenerate::kGenTrueHeading), 0);
    EXPECT_EQ(page.NodeGrid().GetItemText(0, 1), "True Range");
    // Switches the input from bearings to relative angles: the stored flag, the page's button and
    // the heading all have to follow.
    page.OnContextCommand(CSessionAnchorGenerate::kCmdRangeAngle);
    EXPECT_EQ(p.anchors.generator.use_bearing, 0);
    EXPECT_TRUE(page.RelativeAngles().isChecked());
    EXPECT_EQ(page.NodeGrid().GetItemText(0, 2), "True Angle");
}

TEST(AnchorGeneratePage, GeodeticAnchorsAgreeWithProj)
{
    AnchorPageFixture p;
    // Lives as long as the page, since the generator below keeps its address.
    AnchorTest::AnchorDatumEngine datum; // ED50 / UTM zone 31N as the survey datum
    ASSERT_TRUE(datum.built);
    QTemporaryDir dir;
    auto node = CNodeDefList::NewRecord();
    node->id = 10002;
    node->objectId = 1;
    node->x = 10.0;
    node->y = -5.0;
    std::snprintf(node->name, sizeof node->name, "Winch 2");
    p.doc.nodes.AddTail(node.release());
    p.anchors.UseMainline = 0;
    p.anchors.ProjectFile = dir.filePath("Geo.ylmline").toStdString();
    CAnchorGenerate& g = p.anchors.generator;
    g.datum_transformation = &datum.engine;
    // Without the grid, range and bearing are geodetic, so the result is not a plain shift of the
    // grid coordinates and is compared with PROJ.
    g.use_grid = 0;
    g.reference_easting = 500000.0;
    g.reference_northing = 6000000.0;
    g.use_bearing = 1;
    Rux::Shell::CLineProjectReader reader;
    p.f.session.SetLineDatabaseReader(&reader);
    CSessionAnchorGenerate page(*p.f.dialog, nullptr);
    page.OnInitDialog();
    QGridCtrl& n = page.NodeGrid();
    ASSERT_EQ(n.GetRowCount(), 3);
    // Winch 2 alone is used; its offset of (10, -5) from the reference gives the starting point
    // passed to the script.
    dynamic_cast<CGridCellCheck*>(n.GetCell(2, 0))->SetCheck(true);
    n.SetItemText(2, 1, "300");
    n.SetItemText(2, 2, "45");
    n.SetItemText(2, 3, "G2");
    page.OnNodeEndEdit(2, 0);
    p.f.boxes->answers = {IDOK};
    ASSERT_TRUE(page.OnGenerate());

    // PROJ's answer for the fairlead at (500010, 5999995), 300 m on azimuth 45.
    const std::string script =
        (std::filesystem::path(RUX_TESTDATA_DIR).parent_path() / "scripts" / "planned_anchor_reference.sh").string();
    // Collects what the script prints. If it cannot be started the text stays empty, and the
    // sscanf check below fails instead of comparing with zeros.
    std::string out;
    if (FILE* pipe = popen((script + " 500010 5999995 45 300").c_str(), "r"))
    {
        char buf[256];
        while (size_t k = fread(buf, 1, sizeof buf, pipe))
            out.append(buf, k);
        pclose(pipe);
    }
    double easting = 0, northing = 0;
    // Both numbers must have been read; otherwise the script's output is shown with the failure.
    ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf", &easting, &northing), 2) << out;
    const CSurveyLine* found = nullptr;
    for (int i = 0; i < p.f.session.GetLineCount(); ++i)
        if (p.f.session.GetLine(i)->GetLineName() == "G2")
            found = p.f.session.GetLine(i);
    ASSERT_NE(found, nullptr);
    // Allows 0.001, where the plain grid test allows 0.000001, as two separate geodetic
    // calculations are compared.
    EXPECT_NEAR(found->GetSections().front().GetStartEasting(), easting, 1e-3);
    EXPECT_NEAR(found->GetSections().front().GetStartNorthing(), northing, 1e-3);
}

namespace
{
// The barge-track lists on a rig (object 1: "Winch 1", "Beadstall") and an
// ROV (object 2), positioned by computation 5 (first in priority: the
// trigger computation) over all three nodes and computation 6 over the ROV
// alone; a USBL range from the winch to the ROV and one to a node that is
// gone; a single-beam depth beside a generic observation of its system.
struct BargetrackListFixture
{
    BargetrackListFixture()
    {
        auto rov = CObjDefList::NewRecord();
        rov->id = 2;
        std::snprintf(rov->name, sizeof rov->name, "ROV");
        p.doc.objects.AddTail(rov.release());
        // Adds a node to the document of the inner fixture, which already has 10001, "Winch 1", on
        // the rig.
        const auto node = [&](int id, int object, const char* name) {
            auto n = CNodeDefList::NewRecord();
            n->id = id;
            n->objectId = object;
            std::snprintf(n->name, sizeof n->name, "%s", name);
            p.doc.nodes.AddTail(n.release());
        };
        node(10003, 1, "Beadstall");
        node(20001, 2, "ROV");
        const auto system = [&](int id, int type, const char* name) {
            auto s = CSysDefList::NewRecord();
            s->id = id;
            s->type = type;
            std::snprintf(s->name, sizeof s->name, "%s", name);
            systems.AddTail(s.release());
        };
        system(7, 2, "HiPAP");
        system(8, 1, "Echo");
        // Returns the record now owned by the list, because the computations below refer to
        // observations by pointer.
        const auto observation = [&](int id, int sys, int type, int from, int to, const char* name) {
            auto o = CObsDefList::NewRecord();
            o->id = id;
            o->systemId = sys;
            o->type = type;
            o->fromNode = from;
            o->toNode = to;
            std::snprintf(o->name, sizeof o->name, "%s", name);
            return observations.Adopt(std::move(o));
        };
        // Types 43 and 50 are the ones the pages list as USBL ranges and single-beam depths.
        // Observation 71 ends at node 99999, which does not exist, and 81 is of another type, so
        // both must be missing from the lists.
        const sObsDef* toRov = observation(70, 7, 43, 10001, 20001, "dX");
        observation(71, 7, 43, 10001, 99999, "dX lost");
        observation(80, 8, 50, 10003, 0, "Depth");
        observation(81, 8, 61, 10003, 0, "Heave");
        // Brings the Beadstall node into computation 5; the range dX covers the other two nodes.
        const sObsDef* atBeadstall = observation(90, 8, 1, 10003, 0, "Offset");
        const auto computation = [&](int id, const char* name, int priority,
                                     std::initializer_list<const sObsDef*> uses) {
            // Made with new and handed to the document's list, which takes the plain pointer. The
            // entries are marked active one by one after they have been added.
            auto* c = new CAdjustDef(id, CString(name));
            c->Record().status = 0;
            c->Record().priority = priority;
            for (const sObsDef* o : uses)
                c->AddEntry(o, nullptr);
            for (sAdjObsEntry* e : c->Entries())
                e->state = kAdjEntryActive;
            p.doc.computations.AddTail(c);
        };
        const sObsDef* rovOnly = observation(91, 8, 1, 20001, 0, "ROV fix");
        // Added before computation 5 although its priority number is higher, so the trigger
        // computation has to be found by priority and not by list order.
        computation(6, "ROV Track", 1, {rovOnly});
        computation(5, "Rig Position", 0, {toRov, atBeadstall});
        p.f.dialog->Links().systems = &systems;
        p.f.dialog->Links().observations = &observations;
        p.f.dialog->Links().run = &run;
    }
    // The dialog's copy of the settings, which the page both reads and corrects while it builds
    // its grid.
    Rux::Pipe::sTouchdownSettings& T()
    {
        return p.f.dialog->Bargetrack().bargetrack.catenary_settings.touchdown_settings;
    }
    // The texts of a row's options.
    static QStringList Options(CSessionBargetrack& page, int row)
    {
        // A cell of another class gives "(no combo)", so a wrong row fails with a readable list
        // instead of a null pointer.
        auto* combo = dynamic_cast<CGridCellCombo*>(page.Grid().GetCell(row, 1));
        return combo ? combo->GetOptions() : QStringList{"(no combo)"};
    }

    AnchorPageFixture p;
    CSysDefList systems;
    CObsDefList observations;
    Rux::App::sSessionSetupRun run;
};
} // namespace

TEST(BargetrackPage, NodeAndSourceListsFollowTheirComputations)
{
    BargetrackListFixture b;
    auto& t = b.T();
    t.method = 1;
    t.bargetrack_computation = -1; // "[ Priority List ]": the trigger computation, 5
    t.bargetrack_node = 10003;
    t.touchdown_computation = -1;
    t.layback_observation = -4;
    t.hinge_node = 10001;
    CSessionBargetrack page(*b.p.f.dialog, nullptr);
    page.OnInitDialog();
    // Sorted without regard to case, "[ not selected ]" first.
    EXPECT_EQ(BargetrackListFixture::Options(page, kBtNode),
              (QStringList{"[ not selected ]", "Rig - Beadstall", "Rig - Winch 1", "ROV - ROV"}));
    // The touchdown node leaves out the barge-track node's object (the rig).
    EXPECT_EQ(BargetrackListFixture::Options(page, kBtTouchdownNode), (QStringList{"[ not selected ]", "ROV - ROV"}));
    // Ranges to a node that is gone are not offered.
    EXPECT_EQ(BargetrackListFixture::Options(page, kBtLaybackSource),
              (QStringList{"[ Manual ]", "[ From Node ]", "HiPAP - Range from Winch 1 to ROV"}));
    // Single-beam depths only, after the three fixed sources.
    EXPECT_EQ(BargetrackListFixture::Options(page, kBtWaterDepthSource),
              (QStringList{"[ Manual ]", "[ Current Route ]", "[ From Additional Terrain ]", "Echo - Depth"}));
    // A listed computation has no "[ not selected ]" entry.
    EXPECT_EQ(BargetrackListFixture::Options(page, kBtComputation),
              (QStringList{"[ Priority List ]", "ROV Track", "Rig Position"}));
    // Both stored nodes are among those listed, so building the grid left them alone.
    EXPECT_EQ(t.bargetrack_node, 10003);
    EXPECT_EQ(t.hinge_node, 10001);

    // The ROV's own computation for the barge track: its node lists shrink
    // and the stored nodes it no longer lists are cleared.
    t.bargetrack_computation = 6;
    // The computation was changed past the page, so the lists are rebuilt by hand.
    page.BuildGrid();
    // Computation 6 uses a single observation at node 20001, so the ROV is the one node left.
    EXPECT_EQ(BargetrackListFixture::Options(page, kBtNode), (QStringList{"[ not selected ]", "ROV - ROV"}));
    // Nodes 10003 and 10001 belong to the rig and are no longer listed; 0 stands for "[ not
    // selected ]".
    EXPECT_EQ(t.bargetrack_node, 0);
    EXPECT_EQ(t.hinge_node, 0);
    // With no barge-track node nothing is left out of the touchdown nodes.
    EXPECT_EQ(BargetrackListFixture::Options(page, kBtTouchdownNode).size(), 4);
}

TEST(BargetrackPage, ADeletedComputationLeavesNoUsblLaybackAndNoNodes)
{
    BargetrackListFixture b;
    auto& t = b.T();
    t.method = 1;
    t.bargetrack_computation = 99; // deleted
    t.bargetrack_node = 10003;
    t.layback_observation = 70;
    CSessionBargetrack page(*b.p.f.dialog, nullptr);
    page.OnInitDialog();
    // A number that matches no computation is put back to 0 in the settings themselves, not just
    // shown as missing.
    EXPECT_EQ(t.bargetrack_computation, 0);
    EXPECT_EQ(BargetrackListFixture::Options(page, kBtComputation),
              (QStringList{"[ not selected ]", "[ Priority List ]", "ROV Track", "Rig Position"}));
    EXPECT_EQ(page.Grid().GetItemText(kBtComputation, 1), "[ not selected ]");
    const std::uint32_t scheme = std::uint32_t(CProjectSettings::Instance().GetColourScheme());
    // The unselected computation is drawn in colour 2, the red also used for a stinger that is too
    // long.
    EXPECT_EQ(std::uint32_t(page.Grid().GetCell(kBtComputation, 1)->GetTextClr()), GetS52ColorRGB(2, scheme));
    EXPECT_EQ(BargetrackListFixture::Options(page, kBtNode), (QStringList{"[ not selected ]"}));
    EXPECT_EQ(t.bargetrack_node, 0);
    EXPECT_EQ(BargetrackListFixture::Options(page, kBtLaybackSource), (QStringList{"[ Manual ]", "[ From Node ]"}));
    // Observation 70 itself still exists; it is cleared because no USBL range is offered without a
    // computation.
    EXPECT_EQ(t.layback_observation, 0);
}

TEST(BargetrackPage, AUsblLaybackSetsTheReferenceNodeFromItsFromNode)
{
    BargetrackListFixture b;
    auto& t = b.T();
    t.method = 1;
    t.bargetrack_computation = 5;
    t.hinge_node = 0;
    CSessionBargetrack page(*b.p.f.dialog, nullptr);
    page.OnInitDialog();
    QGridCtrl& g = page.Grid();
    // The option text is made of the system's name and the two nodes, and is matched back to
    // observation 70.
    g.SetItemText(kBtLaybackSource, 1, "HiPAP - Range from Winch 1 to ROV");
    g.GetCell(kBtLaybackSource, 1)->SetState(GVIS_MODIFIED);
    page.OnEndLabelEdit(kBtLaybackSource, 1);
    EXPECT_EQ(t.layback_observation, 70);
    // Node 10001 is the from-node of that range, taken over without the user choosing it.
    EXPECT_EQ(t.hinge_node, 10001);
    EXPECT_EQ(g.GetItemText(kBtReferenceNode, 0), "Layback Reference Node:");
    // A stored observation with no reference node brings its from-node at the build too.
    t.hinge_node = 0;
    page.BuildGrid();
    EXPECT_EQ(t.hinge_node, 10001);
    // A layback observation that no longer exists is not selected.
    b.p.f.dialog->Links().observations = nullptr;
    // Without an observation list 70 cannot be found any more, so the stored number is cleared at
    // the build.
    page.BuildGrid();
    EXPECT_EQ(t.layback_observation, 0);
}

namespace
{
// The session-setup document of a program that offers the model-file touchdown method.
class ModelMethodDocument : public Rux::SessionSetup::Testing::FakeDocument
{
public:
    bool ShowOrcaFlexTouchdownMethod() const override { return true; }
};
} // namespace

TEST(BargetrackPage, TheModelFileMethodOnlyWhereTheSettingOffersIt)
{
    BargetrackListFixture b;
    auto& t = b.T();
    t.method = 3; // a cable method, its water depth from the additional terrain
    t.water_depth_source = -2;
    // The first page is built on the fixture's usual document, to have the lists without the
    // model-file method.
    CSessionBargetrack plain(*b.p.f.dialog, nullptr);
    plain.OnInitDialog();
    EXPECT_EQ(BargetrackListFixture::Options(plain, kBtMethod),
              (QStringList{"[None]", "USBL Layback", "Departure Angle", "Tension", "Touchdown"}));
    EXPECT_FALSE(BargetrackListFixture::Options(plain, kBtTerrain).contains("[ From OrcaFlex Model File ]"));

    ModelMethodDocument offering;
    // Replaced before the second page is made, so that its method list is built with the setting
    // on.
    b.p.f.dialog->Links().doc = &offering;
    QTemporaryDir dir;
    const QString model = dir.filePath("Lay.yml");
    {
        QFile f(model);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Lines:\n  - Name: Pipe\n    # Connections\n    - [Barge, 0, 0]\n    - [Anchored, 1, 1]\nLinks:\n");
    }
    Rux::SessionSetup::Testing::ScriptedFileDialog files;
    b.p.f.dialog->m_fileDialogs = &files;
    CSessionBargetrack page(*b.p.f.dialog, nullptr);
    page.OnInitDialog();
    QGridCtrl& g = page.Grid();
    EXPECT_EQ(BargetrackListFixture::Options(page, kBtMethod),
              (QStringList{"[None]", "USBL Layback", "OrcaFlex", "Departure Angle", "Tension", "Touchdown"}));
    g.SetItemText(kBtMethod, 1, "OrcaFlex");
    g.GetCell(kBtMethod, 1)->SetState(GVIS_MODIFIED);
    page.OnEndLabelEdit(kBtMethod, 1);
    // The rest depends on the method being 2, so the test stops here if the edit was not taken.
    ASSERT_EQ(t.method, 2);
    for (int row : {int(kBtModelFile), int(kBtSaving), int(kBtObservation1), int(kBtObservation2), int(kBtTerrain)})
        EXPECT_GT(g.GetRowHeight(row), 0) << row;
    EXPECT_EQ(BargetrackListFixture::Options(page, kBtTerrain).front(), "[ From OrcaFlex Model File ]");
    EXPECT_EQ(g.GetItemText(kBtModelFile, 1), "[ not selected ]");

    // A model file: stored in the run's copy, its names read, the worker told once.
    b.p.doc.requests.clear();
    files.path = model.toStdString();
    page.OnGridClick(kBtModelFile, 1);
    EXPECT_EQ(files.presets.title,
              "Select OrcaFlex Model file in " + CProjectSettings::Instance().GetFolder(kProjectFolderSettings, false));
    EXPECT_EQ(files.presets.filter, "OrcaFlex Model (*.yml, *.dat)|*.yml;*.dat||");
    const CCatenarySettings& c = b.p.f.dialog->Bargetrack().bargetrack.catenary_settings;
    EXPECT_EQ(c.model_file, model.toStdString());
    // The file's one line, read when it was chosen.
    EXPECT_EQ(c.line_names, std::vector<std::string>{"Pipe"});
    EXPECT_EQ(g.GetItemText(kBtModelFile, 1), "Lay.yml");
    EXPECT_EQ(b.p.doc.requests, (std::vector<WorkerRequest>{WorkerRequest::CatenarySettings}));
    // The same file in other letters, or a cancelled dialog, tells nobody.
    files.path = model.toUpper().toStdString();
    // The whole path is in capitals, so the comparison with the stored path has to ignore case;
    // the path stays as first written.
    page.OnGridClick(kBtModelFile, 1);
    files.path.clear();
    page.OnGridClick(kBtModelFile, 1);
    EXPECT_EQ(c.model_file, model.toStdString());
    // Still the one request of the first choice.
    EXPECT_EQ(b.p.doc.requests.size(), 1u);
}

TEST(AnchorSetupPage, SaveDroppedLocationWritesTheAnchorObject)
{
    AnchorPageFixture p;
    QTemporaryDir dir;
    const std::string objects = dir.filePath("Anchors.ylmline").toStdString();
    p.anchors.UseMainline = 0;
    p.anchors.SaveDropAnchor = 0; // the command saves whatever the switch says
    p.anchors.ProjectFile = objects;
    // The drop is written straight into the data, so the page is told to show its values again
    // before the command is used.
    SetAnchorDropped(p.Anchor(2).flags);
    SetDropLocation(p.Anchor(2), 500120.5, 6000240.25);
    p.page->ShowValues();
    // The command works on the anchor in the focused column, here column 1.
    p.page->Grid().SetFocusCell(kAsName, 1);
    p.page->OnContextCommand(CSessionAnchorSetup::kCmdSaveDropped); // anchor 1 is racked: nothing
    // The racked anchor did not even create an empty file.
    EXPECT_FALSE(std::filesystem::exists(objects));
    p.page->Grid().SetFocusCell(kAsName, 2);
    p.page->OnContextCommand(CSessionAnchorSetup::kCmdSaveDropped);
    CYlmFile file(objects);
    ASSERT_TRUE(file.IsLoaded());
    std::vector<sYlmPrimitiveInfo> points;
    file.GetPrimitives(CYlmFile::KindPoint, points);
    // One point, for the dropped anchor alone.
    ASSERT_EQ(points.size(), 1u);
    sYlmPointInfo point;
    ASSERT_TRUE(file.GetPoint(points[0].id, point));
    // Compared exactly: the coordinates are stored without rounding.
    EXPECT_EQ(point.x, 500120.5);
    EXPECT_EQ(point.y, 6000240.25);
    // The command overrides the switch for this one save and leaves it as it was.
    EXPECT_EQ(p.anchors.SaveDropAnchor, 0);
    EXPECT_EQ(p.doc.held, 0);
}
