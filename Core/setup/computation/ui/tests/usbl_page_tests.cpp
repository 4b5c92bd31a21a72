// The USBL system's page inside the page host, on the tree fixture's USBL
// (system 5: dX, dY, dZ 1000007-1000009 to the ROV's beacon) with a second
// target of the same system: slots online only and their conflicts, the
// SD in the definitions' ratio, ages and the age limit, use of dZ and the
// rotation column of the system record.
#include <gtest/gtest.h>

#include <QTest>

#include "Core/setup/computation/GnssRows.h"
#include "Core/setup/computation/SurfaceRows.h"
#include "Core/setup/computation/tests/tree_fixture.h"
#include "Core/setup/computation/ui/ComputationPageFactory.h"
#include "Core/setup/computation/ui/PageSystemUSBL.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/ui/MessageBoxWithCheck.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/tests/message_box_script.h"

namespace Rux::ComputationSetup
{
namespace
{
using Testing::TreeFixture;

struct UsblOwner : IAdjustmentSetupOwner
{
    int modified = 0;
    int resyncs = 0;
    void SetModified(int flag) override { modified = flag; }
    void SyncObjectSources(CAdjustDef*) override { ++resyncs; }
    void RefreshComputations(CAdjustDef*) override {}
    void SetNavigation(bool) override {}
};

constexpr int kUsblX = 1000007, kUsblY = 1000008, kUsblZ = 1000009, kUsblX2 = 1000070;

struct UsblHost
{
    TreeFixture t;
    UsblOwner owner;
    CComputationPageFactory factory;
    CAdjustmentProperty host{owner, factory};
    std::shared_ptr<test_support::MessageBoxScript> boxes = std::make_shared<test_support::MessageBoxScript>();

    CHdrList header;

    explicit UsblHost(int runMode, bool rotation = false)
    {
        SetMessageBoxService(boxes);
        if (rotation)
        {
            // The system's records 202 and 195, 202's word at byte 36 asking
            // for the rotation of the targets.
            sSysDef* usbl = t.systems.FindById(5);
            usbl->headerKey1 = 31;
            usbl->headerKey2 = 32;
            uint8_t r202[sizeof(sHdrUsblSystem202Record)] = {}, r195[sizeof(sHdrUsblSystem195Record)] = {};
            const int32_t keys[2] = {31, 32}, eight = 8;
            std::memcpy(r202, keys, sizeof keys);
            std::memcpy(r195, keys, sizeof keys);
            std::memcpy(r202 + 36, &eight, sizeof eight);
            header.AddRecord(HdrId::UsblSystem_iH16n0, sizeof r202, r202, -1);
            header.AddRecord(HdrId::UsblSystem_iH16n1, sizeof r195, r195, -1);
        }
        t.systems.FindById(5)->settingC1 = 1; // the system carries slots
        t.Node(40004, "Tow fish", 4, 2);
        for (auto [id, type] : std::vector<std::pair<int, int>>{{kUsblX2, 43}, {kUsblX2 + 1, 44}, {kUsblX2 + 2, 45}})
        {
            sObsDef* o = t.Obs(id, "Fish", type, 5, 40001, 40004);
            std::strcpy(o->label1, "B2");
            CAdjustDef* c = t.computations.FindById(1);
            c->AddEntry(o, nullptr);
            c->EnableObservation(o);
        }
        for (auto [id, sd] : std::vector<std::pair<int, float>>{{kUsblX, 1.0f}, {kUsblY, 1.0f}, {kUsblZ, 2.0f}})
        {
            t.observations.FindById(id)->stdDev = sd;
            t.computations.FindById(1)->FindEntry(id)->aprioriSd = 3.0f;
        }
        t.computations.FindById(1)->Record().lowerLimitMaxAge = 30.0f;
        PlanContext c;
        c.lists = t.Lists();
        c.lists.header = &header;
        c.runMode = runMode;
        host.SetContext(c);
        host.resize(600, 400);
        host.show();
        EXPECT_EQ(host.ShowSystemPage(t.systems.FindById(5), 1), 1);
    }
    ~UsblHost() { SetMessageBoxService(nullptr); }
    CPageSystemUSBL& Page() { return *dynamic_cast<CPageSystemUSBL*>(host.GetContent()); }
    sAdjObsEntry* Entry(int obs) { return t.computations.FindById(1)->FindEntry(obs); }
    void Type(int row, int kind, const char* text)
    {
        const int col = Page().ColumnOf(kind);
        Page().TargetGrid().SetItemText(row, col, QString::fromUtf8(text));
        Page().TargetGrid().NotifyEndEdit(row, col, 0);
    }
    std::string Slot(int obs) { return t.observations.FindById(obs)->label1; }
};

TEST(UsblSystemPage, TargetsAndColumns)
{
    UsblHost h(2);
    QGridCtrl& g = h.Page().TargetGrid();
    ASSERT_EQ(g.GetRowCount(), 3);
    EXPECT_EQ(g.GetItemText(1, 0), QStringLiteral("Beacon"));
    EXPECT_EQ(g.GetItemText(2, 0), QStringLiteral("Tow fish"));
    EXPECT_EQ(g.GetItemText(0, h.Page().ColumnOf(CPageSystemUSBL::kColSlot)), QStringLiteral("Slot"));
    // No USBL system record with rotation: no rotation column.
    EXPECT_EQ(h.Page().ColumnOf(CPageSystemUSBL::kColRotation), -1);
    EXPECT_EQ(g.GetItemText(1, h.Page().ColumnOf(CPageSystemUSBL::kColMaxAge)), QStringLiteral("Not Used"));
}

TEST(UsblSystemPage, SlotsOnlineOnlyAndTheirConflicts)
{
    struct Case
    {
        const char* what;
        int runMode;
        const char* typed;
        std::vector<int> answers;
        std::size_t questions;
        std::string target, other; // slots afterwards
    } cases[] = {
        {"a free slot", 2, "A1", {}, 0, "A1", "B2"},
        {"in use, yes: taken from the other", 2, "b2", {IDYES}, 1, "b2", ""},
        {"in use, no: left empty", 2, "B2", {IDNO}, 1, "", "B2"},
        {"cut to 9 characters", 2, "ABCDEFGHIJK", {}, 0, "ABCDEFGHI", "B2"},
        {"replay: not stored", 1, "A1", {}, 0, "", "B2"},
    };
    for (const Case& c : cases)
    {
        UsblHost h(c.runMode);
        h.boxes->answers.assign(c.answers.begin(), c.answers.end());
        const int col = h.Page().ColumnOf(CPageSystemUSBL::kColSlot);
        EXPECT_EQ(h.Page().TargetGrid().GetCell(1, col)->IsReadOnly(), c.runMode != 2) << c.what;
        h.Type(1, CPageSystemUSBL::kColSlot, c.typed);
        EXPECT_EQ(h.boxes->texts.size(), c.questions) << c.what;
        if (c.questions)
        {
            EXPECT_EQ(h.boxes->texts[0],
                      "Slot " + std::string(c.typed) + " is already in use.\nDo you wish to proceed anyway?");
        }
        for (int id : {kUsblX, kUsblY, kUsblZ})
            EXPECT_EQ(h.Slot(id), c.target) << c.what << " " << id;
        for (int id : {kUsblX2, kUsblX2 + 1, kUsblX2 + 2})
            EXPECT_EQ(h.Slot(id), c.other) << c.what << " " << id;
    }
}

TEST(UsblSystemPage, SdAgeAndUseZ)
{
    UsblHost h(0);
    h.Type(1, CPageSystemUSBL::kColSd, "0.5");
    EXPECT_FLOAT_EQ(h.Entry(kUsblX)->aprioriSd, 0.5f);
    EXPECT_FLOAT_EQ(h.Entry(kUsblY)->aprioriSd, 0.5f);
    EXPECT_FLOAT_EQ(h.Entry(kUsblZ)->aprioriSd, 1.0f); // 2.0 / 1.0
    h.Type(1, CPageSystemUSBL::kColSd, "0");
    EXPECT_FLOAT_EQ(h.Entry(kUsblX)->aprioriSd, 0.5f);

    h.Type(1, CPageSystemUSBL::kColMaxAge, "75");
    for (int id : {kUsblX, kUsblY, kUsblZ})
        EXPECT_FLOAT_EQ(h.Entry(id)->maxAge, 75.0f) << id;
    EXPECT_FLOAT_EQ(h.t.computations.FindById(1)->Record().lowerLimitMaxAge, 30.0f);
    h.Type(1, CPageSystemUSBL::kColMaxAge, "12");
    EXPECT_FLOAT_EQ(h.t.computations.FindById(1)->Record().lowerLimitMaxAge, 12.0f);

    const int zc = h.Page().ColumnOf(CPageSystemUSBL::kColUseZ);
    auto* check = dynamic_cast<CGridCellCheck*>(h.Page().TargetGrid().GetCell(1, zc));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->GetCheck());
    const int before = h.owner.resyncs;
    check->SetCheck(false);
    h.Page().TargetGrid().NotifyEndEdit(1, zc, 0);
    EXPECT_FALSE(h.t.computations.FindById(1)->IsObsIdActive(kUsblZ));
    EXPECT_GT(h.owner.resyncs, before); // the computation's tree item is refreshed
    EXPECT_EQ(h.owner.modified, 1);
}

TEST(UsblSystemPage, RotationColumnOfARotatingSystem)
{
    UsblHost h(2, true);
    SetEntryRotation(*h.Entry(kUsblX), 0);
    h.owner.modified = 0;
    h.host.ShowSystemPage(h.t.systems.FindById(5), 1);
    const int col = h.Page().ColumnOf(CPageSystemUSBL::kColRotation);
    ASSERT_GE(col, 0);
    QGridCtrl& g = h.Page().TargetGrid();
    // A target without a rotation is given the course of its from-node's
    // object, and the setup counts as changed.
    EXPECT_EQ(EntryRotation(*h.Entry(kUsblX)), 32u);
    EXPECT_EQ(g.GetItemText(1, col), QStringLiteral("COG Vessel"));
    EXPECT_EQ(h.owner.modified, 1);
    auto* combo = dynamic_cast<CGridCellCombo*>(g.GetCell(1, col));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetOptions(), QStringList({"Heading Vessel", "COG Vessel", "Heading ROV", "COG ROV"}));
    // A choice goes to the target's three observations only.
    g.SelectComboItemData(1, col, 64);
    g.NotifyEndEdit(1, col, 0);
    for (int id : {kUsblX, kUsblY, kUsblZ})
        EXPECT_EQ(EntryRotation(*h.Entry(id)), 64u) << id;
    EXPECT_EQ(EntryRotation(*h.Entry(kUsblX2)), 32u);
    EXPECT_EQ(h.Page().TargetGrid().GetItemText(1, col), QStringLiteral("Heading ROV"));
}

} // namespace
} // namespace Rux::ComputationSetup
