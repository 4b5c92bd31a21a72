// The height page: the draft choices offered for the vessel's draft sensors
// and how a choice fills the sensors, the pressure conversion limits and
// their synchronisation, the negative-draft warning, and heave ages that
// reach the pitch and roll of the same sensor.
#include <gtest/gtest.h>

#include <cstring>

#include "Core/setup/computation/ui/PageObjectHeight.h"
#include "Core/setup/computation/ui/tests/page_fixture.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "platform/win32/MessageBox.h"

namespace Rux::ComputationSetup
{
namespace
{
using namespace Testing;

// Opens the height page on a vessel or another object and checks how draft, pressure and heave
// edits reach the object definitions and computation entries. The fixture builds the sensors and
// the reference point, a test may then adjust the vessel, and Open shows the page, so anything the
// first fill should see must be set before Open. Edits are made in the grids and passed on by
// calling the page's end-edit methods directly. Message boxes are caught as text, which lets the
// tests count warnings.
struct HeightFixture : PageFixture
{
    std::vector<std::string> boxes;
    CPageObjectHeight* page = nullptr;
    sObjDef* vessel = nullptr;

    explicit HeightFixture(int draftSensors, bool pressure = false)
    {
        // The callback holds this fixture's address and the service is process-wide, so the
        // destructor has to remove it. When two fixtures exist, the later one receives the boxes.
        SetMessageBoxService(std::make_shared<HeadlessMessageBoxService>(
            [this](const MessageBoxRequest& r) { boxes.push_back(r.text); }));
        vessel = objects.FindById(1);
        System(9, "Draft", 23);
        // The sensors get the ids 1000030, 1000031 and so on, which the tests expect back in this
        // order.
        for (int i = 0; i < draftSensors; ++i)
            Obs(1000030 + i, ("Draft " + std::to_string(i + 1)).c_str(), 88, 9, 40001, 0);
        if (pressure)
            Obs(1000040, "Pressure", 91, 9, 40001, 0);
        // The vessel's reference point (kind 10) with a draft reference.
        sHdrReferencePointRecord point{};
        point.number = 1;
        point.type = 10;
        point.value12 = 2.5f;
        header.AddRecord(HdrId::ReferencePoint_iH10n0, sizeof point, &point, -1);
        // Starts as -1 so that a test can see opening the page change it to 0 when a draft
        // reference exists.
        vessel->vesselFlag = -1;
    }
    ~HeightFixture() { SetMessageBoxService(nullptr); }
    CPageObjectHeight* Open(int objectId = 1)
    {
        EXPECT_EQ(ShowObject(objectId, 1, 16), 1);
        page = PageOf<CPageObjectHeight>();
        return page;
    }
    // Finds the n-th row of a kind, counting from 0, or -1. The counter drops only on a matching
    // row: in {0, 3, 3, 3, 2, 4} with kind 3 and n = 1, index 1 lowers it to 0 and index 2 is
    // returned.
    int DraftRow(int kind, int n = 0)
    {
        const std::vector<int>& rows = page->DraftRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == kind && n-- == 0)
                return int(i);
        return -1;
    }
    // An empty result means that the method cell is not a combo box.
    std::vector<std::uint32_t> MethodChoices()
    {
        auto* c = dynamic_cast<const CGridCellCombo*>(page->DraftGrid().GetCell(DraftRow(kDraftRowMethod), 1));
        return c ? c->GetItemData() : std::vector<std::uint32_t>{};
    }
};

TEST(ObjectHeightPage, DraftMethodsFollowTheDraftSensors)
{
    // Choice 0 is the manual draft and each further number a count of sensors, so 3 sensors give 0
    // to 3, while 5 stop at 4. The second caption mentions the count only when there is more than
    // one sensor.
    struct Case
    {
        int sensors;
        std::vector<std::uint32_t> choices;
        const char* second;
    } cases[] = {
        {1, {0, 1}, "Draft Observation"},
        {3, {0, 1, 2, 3}, "Draft Observation - 1 Sensor"},
        {5, {0, 1, 2, 3, 4}, "Draft Observation - 1 Sensor"}, // the dialog's maximum of 4
    };
    for (const Case& c : cases)
    {
        HeightFixture f(c.sensors);
        ASSERT_NE(f.Open(), nullptr);
        EXPECT_EQ(f.MethodChoices(), c.choices) << c.sensors;
        auto* combo = dynamic_cast<const CGridCellCombo*>(f.page->DraftGrid().GetCell(0, 1));
        EXPECT_EQ(combo->GetOptions().at(1), c.second);
        // The reference point switched the draft on and gave its reference.
        EXPECT_EQ(f.vessel->vesselFlag, 0);
        EXPECT_EQ(f.vessel->referenceValue, 2.5);
    }
}

TEST(ObjectHeightPage, AMeanOfSensorsFillsTheSensorsOnce)
{
    HeightFixture f(3);
    ASSERT_NE(f.Open(), nullptr);
    Choose(f.page->DraftGrid(), f.DraftRow(kDraftRowMethod), 1, 3);
    f.page->OnDraftEndEdit(f.DraftRow(kDraftRowMethod));
    EXPECT_EQ(f.vessel->vesselFlag, 1);
    // The count goes into `settingI` and the sensors into `settingJ` in list order; the unused
    // fourth place stays 0.
    EXPECT_EQ(f.vessel->settingI, 3);
    EXPECT_EQ(std::vector<int>(f.vessel->settingJ, f.vessel->settingJ + 4),
              (std::vector<int>{1000030, 1000031, 1000032, 0}));
    EXPECT_EQ(f.page->DraftRows(), (std::vector<int>{0, 3, 3, 3, 2, 4}));
    // The same sensor twice is kept once; the place goes to the one left.
    Choose(f.page->DraftGrid(), f.DraftRow(kDraftRowSensor, 0), 1, 1000032);
    // Both picks are passed on by the one end of edit below. The third place already holds
    // 1000032, so all three cells name it; it is kept in the first place and the two unused
    // sensors fill the rest.
    Choose(f.page->DraftGrid(), f.DraftRow(kDraftRowSensor, 1), 1, 1000032);
    f.page->OnDraftEndEdit(f.DraftRow(kDraftRowSensor, 1));
    EXPECT_EQ(std::vector<int>(f.vessel->settingJ, f.vessel->settingJ + 3),
              (std::vector<int>{1000032, 1000030, 1000031}));
    // The filter length is held between 1 and 600: 0 and -3 become 1, 900 becomes 600, and 20
    // passes unchanged.
    for (auto [typed, stored] : {std::pair{"0", 1}, {"900", 600}, {"-3", 1}, {"20", 20}})
    {
        f.page->DraftGrid().SetItemText(f.DraftRow(kDraftRowFilterLength), 1, typed);
        f.page->OnDraftEndEdit(f.DraftRow(kDraftRowFilterLength));
        EXPECT_EQ(f.vessel->settingH, stored) << typed;
    }
    EXPECT_EQ(f.owner.modified, 1);
}

TEST(ObjectHeightPage, ANegativeDraftIsWarnedAboutOnceAndKept)
{
    HeightFixture f(1);
    // Replaces the fixture's -1, so the vessel opens with a manual draft that is already negative.
    f.vessel->vesselFlag = 0;
    f.vessel->referenceValue = 2.5;
    f.vessel->valueG = -1.0;
    ASSERT_NE(f.Open(), nullptr);
    EXPECT_TRUE(f.boxes.empty()); // the first activation is silent
    f.page->DraftGrid().SetItemText(f.DraftRow(kDraftRowManual), 1, "-1.5");
    f.page->OnDraftEndEdit(f.DraftRow(kDraftRowManual));
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0], "A negative draft value was entered.\nDraft is normally a positive value.");
    EXPECT_EQ(f.vessel->valueG, -1.5);
    EXPECT_TRUE(f.page->OnKillActive()); // right after the edit: silent, and never refused
    EXPECT_EQ(f.boxes.size(), 1u);
    EXPECT_TRUE(f.owner.navigation);
    // Coming back to the page warns again, since the stored draft is still negative; only the
    // first activation and the leave right after the edit are silent.
    f.page->OnSetActive();
    EXPECT_EQ(f.boxes.size(), 2u);
}

TEST(ObjectHeightPage, PressureLimitsAndSynchronisation)
{
    HeightFixture f(0, true);
    f.vessel->waterDensity = 1025.0f;
    ASSERT_NE(f.Open(), nullptr);
    ASSERT_TRUE(f.page->ShowsPressure());
    EXPECT_EQ(f.page->PressureRows(), (std::vector<int>{7, 8, 9, 10}));
    // Index 3 is row kind 10, the water density. 1200 is cut to the upper limit of 1100, and the
    // limited value goes to every object, not only the vessel.
    f.page->PressureGrid().SetItemText(3, 1, "1200");
    f.page->OnPressureEndEdit(3);
    EXPECT_EQ(f.vessel->waterDensity, 1100.0f);
    for (const sObjDef* o : f.objects)
        EXPECT_EQ(o->waterDensity, 1100.0f) << o->id;
    Choose(f.page->PressureGrid(), 0, 1, 1000040);
    f.page->OnPressureEndEdit(0);
    EXPECT_EQ(f.vessel->draftSetting1, 1000040);
    // Row 8 goes once a pressure observation is chosen as the source.
    EXPECT_EQ(f.page->PressureRows(), (std::vector<int>{7, 9, 10}));

    // An object that is neither a vessel nor a tool measuring pressure shows
    // only its height sources.
    HeightFixture rov(0);
    ASSERT_NE(rov.Open(2), nullptr);
    EXPECT_FALSE(rov.page->ShowsDraft());
    EXPECT_FALSE(rov.page->ShowsPressure());
}

TEST(ObjectHeightPage, HeaveAgesReachPitchAndRoll)
{
    HeightFixture f(0);
    // The list holds a gap and a repeated id. The page drops the 0 and the second 1000005 but
    // keeps -1, which is an entry of its own.
    const int32_t heights[10] = {1000005, 0, -1, 1000005};
    std::memcpy(f.vessel->heaveObs, heights, sizeof heights);
    ASSERT_NE(f.Open(), nullptr);
    EXPECT_EQ(f.page->Heights().List(), (std::vector<int32_t>{1000005, -1}));
    // The edit is bracketed: the page is told before the cell changes and again afterwards.
    f.page->OnHeightBeginEdit();
    f.page->Heights().Grid().SetItemText(1, 2, "12");
    f.page->OnHeightEndEdit();
    for (int obs : {1000003, 1000004, 1000005})
        EXPECT_EQ(f.computations.FindById(2)->FindEntry(obs)->maxAge, 12.0f) << obs;
    // This observation is not from the same sensor, so its age must stay 0.
    EXPECT_EQ(f.computations.FindById(2)->FindEntry(1000006)->maxAge, 0.0f);
    const int32_t stored[10] = {1000005, -1};
    // Compares all ten places, so the closed-up list must also be followed by zeros.
    EXPECT_EQ(std::memcmp(f.vessel->heaveObs, stored, sizeof stored), 0);
}

} // namespace
} // namespace Rux::ComputationSetup
