// The GPS system page inside the page host, on the tree fixture's DGPS
// (system 1 on the vessel's antenna) with three GPS observations, a height
// and a height-aiding observation: the trigger, the height status across
// computations with the dialog's answer to the all-computations question, the
// pseudo-range SD kinds and the observation list's multi-cell copy.
#include <gtest/gtest.h>

#include <QTest>

#include "Core/setup/computation/GnssRows.h"
#include "Core/setup/computation/tests/tree_fixture.h"
#include "Core/setup/computation/ui/ComputationPageFactory.h"
#include "Core/setup/computation/ui/PageSystemGPS.h"
#include "libraries/ui/MessageBoxWithCheck.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/tests/message_box_script.h"

namespace Rux::ComputationSetup
{
namespace
{
using Testing::TreeFixture;

// Runs the GPS system page in a real page host and checks the computations it edits. A test
// changes a grid cell and calls NotifyEndEdit; the page then writes to the computation's record or
// observation entries and reports to the owner. The owner records these reports and answers the
// all-computations question from a script, so the replies must be loaded before the edit that
// asks. Every host has its own fixture data, but the message box service is shared by the whole
// process and is put back when a host goes away.
struct GpsOwner : IAdjustmentSetupOwner
{
    int modified = 0;
    int itemChanges = 0;
    // Keeps the last flag and does not count calls, so a check for 1 says that something was
    // reported, not how often.
    void SetModified(int flag) override { modified = flag; }
    void SyncObjectSources(CAdjustDef*) override { ++itemChanges; }
    void RefreshComputations(CAdjustDef*) override {}
    void SetNavigation(bool) override {}
    // The dialog's question (its text and remembered answer are the setup
    // dialog's tests): what it was asked, and the scripted replies.
    int AskApplyHeightToAll(const CAdjustDef* computation, const sSysDef* system) override
    {
        // Recorded before the reply is chosen, so an unexpected question is counted even when no
        // answer is left. With answers {1}, a first call returns 1 and a second would return 0,
        // which keeps the change to one computation.
        asked.emplace_back(computation->Record().id, system->id);
        if (answers.empty())
            return 0;
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    std::vector<std::pair<int, int>> asked;
    std::vector<int> answers;
};

constexpr int kPr = 1000030, kCode = 1000031, kCarrier = 1000032, kHeight = 1000033, kAiding = 1000034;

struct GpsFixture : TreeFixture
{
    // The two switches decide whether computation 2 uses the GPS system and whether the vessel has
    // a height from elsewhere.
    explicit GpsFixture(bool backupUsesGps, bool otherHeight)
    {
        // The SD is set on the definitions before the entries are added, and 0.8 is also what the
        // entries start with, as the list test relies on.
        for (auto [id, name, type] : std::vector<std::tuple<int, const char*, int>>{{kPr, "Pseudo-range", 20},
                                                                                    {kCode, "Code phase", 21},
                                                                                    {kCarrier, "Carrier phase", 22},
                                                                                    {kHeight, "GPS height", 32},
                                                                                    {kAiding, "Height aiding", 40}})
            Obs(id, name, type, 1, 40002, 0)->stdDev = 0.8f;
        for (int i = 0; i < computations.GetCount(); ++i)
            for (int id : {kPr, kCode, kCarrier, kHeight, kAiding})
                computations.GetAt(i)->AddEntry(observations.FindById(id), nullptr);
        // Height aiding is left out here, so computation 1 starts on its GPS height observation.
        CAdjustDef* primary = computations.FindById(1);
        for (int id : {kPr, kCode, kCarrier, kHeight})
            primary->FindEntry(id)->state = kAdjEntryActive;
        // A height of the vessel from another system.
        if (otherHeight)
        {
            // Has the same type as the GPS height but belongs to system 3, so the vessel still has
            // a height once the GPS system gives none.
            Obs(1000035, "Pressure height", 32, 3, 40001, 0);
            primary->AddEntry(observations.FindById(1000035), nullptr);
            primary->FindEntry(1000035)->state = kAdjEntryActive;
        }
        // Entries exist in both computations already; a system counts as used only through active
        // ones, so without this step computation 2 shows the page's "not used" text.
        if (backupUsesGps)
            for (int id : {1000001, kPr, kHeight})
                computations.FindById(2)->FindEntry(id)->state = kAdjEntryActive;
    }
};

// The members' order matters: the host holds references to the owner and factory and works on the
// fixture's lists, so it is declared after them and destroyed before them.
struct GpsHost
{
    GpsFixture t;
    GpsOwner owner;
    CComputationPageFactory factory;
    CAdjustmentProperty host{owner, factory};
    std::shared_ptr<test_support::MessageBoxScript> boxes = std::make_shared<test_support::MessageBoxScript>();

    explicit GpsHost(bool backupUsesGps = true, int computation = 1, bool otherHeight = false)
        : t(backupUsesGps, otherHeight)
    {
        // Installed before the page opens, so that a message box raised while it fills goes to the
        // script too.
        SetMessageBoxService(boxes);
        PlanContext c;
        c.lists = t.Lists();
        host.SetContext(c);
        host.resize(420, 600);
        host.show();
        EXPECT_EQ(host.ShowSystemPage(t.systems.FindById(1), computation), 1);
    }
    ~GpsHost() { SetMessageBoxService(nullptr); }
    // Valid only while the GPS page is the one showing, since the cast result is dereferenced
    // directly.
    CPageSystemGPS& Page() { return *dynamic_cast<CPageSystemGPS*>(host.GetContent()); }
    sAdjObsEntry* Entry(int computation, int obs) { return t.computations.FindById(computation)->FindEntry(obs); }
    // Selecting the item changes only the cell; NotifyEndEdit is what makes the page act. Item
    // data is unsigned, so status -1 travels as 0xFFFFFFFF.
    static void Choose(QGridCtrl& grid, int row, int value)
    {
        grid.SelectComboItemData(row, 1, static_cast<std::uint32_t>(value));
        grid.NotifyEndEdit(row, 1, 0);
    }
    static void Type(QGridCtrl& grid, int row, int col, const char* text)
    {
        grid.SetItemText(row, col, QString::fromUtf8(text));
        grid.NotifyEndEdit(row, col, 0);
    }
};

// Gives null when the cell is not a check box.
CGridCellCheck* Check(QGridCtrl& grid, int row, int col)
{
    return dynamic_cast<CGridCellCheck*>(grid.GetCell(row, col));
}

TEST(GpsSystemPage, TriggerIsSetByCheckingOnly)
{
    GpsHost h;
    CGridCellCheck* box = Check(h.Page().TriggerGrid(), 0, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->GetCheck());
    box->SetCheck(true);
    h.Page().TriggerGrid().NotifyEndEdit(0, 0, 0);
    EXPECT_EQ(h.t.computations.FindById(1)->Record().triggerSystem, 1);
    // The cell is fetched again because the page may refill the grid after an edit, which would
    // leave the earlier pointer stale.
    Check(h.Page().TriggerGrid(), 0, 0)->SetCheck(false);
    h.Page().TriggerGrid().NotifyEndEdit(0, 0, 0);
    EXPECT_EQ(h.t.computations.FindById(1)->Record().triggerSystem, 1); // unchanged
    EXPECT_EQ(h.owner.modified, 1);

    // Computation 2 has no active GPS entry here, so the trigger grid shows a text in place of the
    // check box and the list keeps only its header.
    GpsHost unused(false, 2);
    EXPECT_EQ(unused.Page().TriggerGrid().GetItemText(0, 0),
              QStringLiteral("This system is not used by the computation"));
    EXPECT_EQ(unused.Page().ObservationList().GetRowCount(), 1); // header only
}

TEST(GpsSystemPage, HeightStatusAcrossComputations)
{
    // A status of 0 means height observations, 1 height aiding and -1 neither. In the first case
    // the answer 1 turns aiding on in computation 2 as well; in the second, the answer 0 leaves
    // computation 2 as it was.
    struct Case
    {
        const char* what;
        bool backupUses;
        int status;
        std::vector<int> answers; // the dialog's: 1 apply to all
        std::size_t questions;
        bool backupAiding; // Backup's height aiding enabled afterwards
    } cases[] = {
        {"yes applies to every computation using the system", true, 1, {1}, 1, true},
        {"no keeps it to this computation", true, 1, {0}, 1, false},
        {"one computation using it still asks (two in the setup)", false, 1, {0}, 1, false},
        {"neither is never asked", true, -1, {}, 0, false},
        {"height observations, yes", true, 0, {1}, 1, false},
    };
    for (const Case& c : cases)
    {
        // The other height is needed for status -1, because the combo does not offer "neither"
        // without it.
        GpsHost h(c.backupUses, 1, c.status == -1);
        h.owner.answers = c.answers;
        h.Choose(h.Page().HeightGrid(), 0, c.status);
        EXPECT_EQ(h.owner.asked.size(), c.questions) << c.what;
        // Guards the index: the -1 case asks nothing and leaves the list empty.
        if (c.questions)
        {
            EXPECT_EQ(h.owner.asked[0], std::make_pair(1, 1)) << c.what; // Primary, DGPS
        }
        EXPECT_EQ(h.t.computations.FindById(1)->IsObsIdActive(kHeight), c.status == 0) << c.what;
        EXPECT_EQ(h.t.computations.FindById(2)->IsObsIdActive(kAiding), c.backupAiding) << c.what;
        EXPECT_EQ(h.t.computations.FindById(1)->IsObsIdActive(kAiding), c.status == 1) << c.what;
        // Height aiding adds its two SD rows.
        EXPECT_EQ(h.Page().ObservationGrid().GetRowCount(), c.status == 1 ? 4 : 2) << c.what;
        EXPECT_EQ(h.owner.modified, 1);
        EXPECT_GE(h.owner.itemChanges, 1);
    }
}

TEST(GpsSystemPage, NeitherIsOfferedOnlyWhenTheObjectKeepsAHeight)
{
    for (bool otherHeight : {false, true})
    {
        GpsHost h(true, 1, otherHeight);
        auto* combo = dynamic_cast<CGridCellCombo*>(h.Page().HeightGrid().GetCell(0, 1));
        ASSERT_NE(combo, nullptr);
        // The third option is "neither"; it needs the other active height of the vessel.
        EXPECT_EQ(combo->GetOptions().size(), otherHeight ? 3 : 2) << otherHeight;
        EXPECT_EQ(h.Page().HeightGrid().GetComboItemData(0, 1), 0); // its height observation is active
    }
}

TEST(GpsSystemPage, PseudoRangeSdKinds)
{
    GpsHost h;
    QGridCtrl& g = h.Page().ObservationGrid();
    ASSERT_EQ(g.GetRowCount(), 2);
    EXPECT_EQ(g.GetComboItemData(0, 1), kSdOwn);
    // A typed value goes to every GPS observation; 0 is not stored.
    for (auto [text, stored] : std::vector<std::pair<const char*, float>>{{"1.25", 1.25f}, {"0", 1.25f}, {"-2", 2.0f}})
    {
        h.Type(g, 1, 1, text);
        for (int id : {kPr, kCode, kCarrier})
            EXPECT_FLOAT_EQ(h.Entry(1, id)->aprioriSd, stored) << text << " " << id;
    }
    // The definition's value: shown read-only whatever the entry holds.
    h.Choose(g, 0, kSdDefinition);
    EXPECT_EQ(EntrySdKind(*h.Entry(1, kCode)), kSdDefinition);
    EXPECT_FLOAT_EQ(ReadCellNumber(g.GetItemText(1, 1).toLocal8Bit().constData()), 0.8f);
    EXPECT_TRUE(g.GetCell(1, 1)->IsReadOnly());
    // Switching to the definition's SD changes only the kind: the cell shows 0.8 while the entry
    // keeps its own 2.0.
    EXPECT_FLOAT_EQ(h.Entry(1, kPr)->aprioriSd, 2.0f);
}

TEST(GpsSystemPage, ObservationListCopiesToTheSelection)
{
    GpsHost h;
    QGridCtrl& list = h.Page().ObservationList();
    // A header and the three range observations; the height and the height aiding are not listed.
    ASSERT_EQ(list.GetRowCount(), 4);
    for (int r = 1; r <= 3; ++r)
        EXPECT_TRUE(Check(list, r, 0)->GetCheck()) << r;
    // The range covers rows 1 to 3 of the check column, so unticking row 2 alone must switch off
    // all three.
    list.SetSelectedRange(1, 0, 3, 0);
    Check(list, 2, 0)->SetCheck(false);
    list.NotifyEndEdit(2, 0, 0);
    for (int id : {kPr, kCode, kCarrier})
        EXPECT_FALSE(h.t.computations.FindById(1)->IsObsIdActive(id)) << id;

    list.SetSelectedRange(2, 1, 3, 1);
    h.Type(list, 3, 1, "0.4");
    EXPECT_FLOAT_EQ(h.Entry(1, kPr)->aprioriSd, 0.8f); // not selected
    EXPECT_FLOAT_EQ(h.Entry(1, kCode)->aprioriSd, 0.4f);
    EXPECT_FLOAT_EQ(h.Entry(1, kCarrier)->aprioriSd, 0.4f);
    // Without this the selection of rows 2 and 3 would still stand when row 1 is edited. Here -1
    // is refused, whereas the pseudo-range grid drops the sign and stores the value.
    list.ClearSelection();
    h.Type(list, 1, 1, "-1"); // 0 or below is not stored
    EXPECT_FLOAT_EQ(h.Entry(1, kPr)->aprioriSd, 0.8f);
}

} // namespace
} // namespace Rux::ComputationSetup
