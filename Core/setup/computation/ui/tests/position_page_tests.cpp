// The position system page inside the page host, on a total station
// (system 8, type 12, on the vessel's antenna) with easting, northing,
// height and height-aiding observations: the trigger, the height rows by
// status, the SD kinds and the height SD kept in proportion, dynamic
// weighting, and the thresholds aggregated over the entries and stored
// back with the solution-mode question 5184. Expected values are worked by
// hand from the page's rules.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/setup/computation/GnssRows.h"
#include "Core/setup/computation/PositionRows.h"
#include "Core/setup/computation/ui/GnssPageCells.h"
#include "Core/setup/computation/ui/PageSystemPos.h"
#include "Core/setup/computation/ui/tests/page_fixture.h"
#include "platform/win32/tests/message_box_script.h"

namespace Rux::ComputationSetup
{
namespace
{
using Testing::PageFixture;

constexpr int kTsEast = 1000040, kTsNorth = 1000041, kTsHeight = 1000042, kTsAiding = 1000043;

// Adds system 8 with four observations to the template and shows its page for computation 1. Tests
// change entries directly, then call Show() to have the page read them.
struct PosHost : PageFixture
{
    // Scripted answers to message boxes, plus the texts that were asked.
    std::shared_ptr<test_support::MessageBoxScript> boxes = std::make_shared<test_support::MessageBoxScript>();

    explicit PosHost(bool used = true)
    {
        System(8, "Total station", 12);
        for (auto [id, name, type] : std::vector<std::tuple<int, const char*, int>>{{kTsEast, "Easting", 68},
                                                                                    {kTsNorth, "Northing", 69},
                                                                                    {kTsHeight, "TS height", 32},
                                                                                    {kTsAiding, "TS aiding", 40}})
            Obs(id, name, type, 8, 40002, 0)->stdDev = 0.25f;
        // Every computation gets all four entries, but only computation 1 has any made active.
        for (int i = 0; i < computations.GetCount(); ++i)
            for (int id : {kTsEast, kTsNorth, kTsHeight, kTsAiding})
                computations.GetAt(i)->AddEntry(observations.FindById(id), nullptr);
        // Height aiding is never activated here; the SD test switches it on through the page. With
        // used false no entry is active and the page treats the system as unused.
        if (used)
            for (int id : {kTsEast, kTsNorth, kTsHeight})
                computations.FindById(1)->FindEntry(id)->state = kAdjEntryActive;
        // Installed before the page is shown, so that no question can open a real box and block
        // the run.
        SetMessageBoxService(boxes);
        host->show();
        Show();
    }
    // Removes the script so that it does not serve later tests.
    ~PosHost() { SetMessageBoxService(nullptr); }
    // The tests fetch Page() and its grids again after each call instead of keeping references
    // from before it.
    void Show()
    {
        context.lists = All();
        host->SetContext(context);
        EXPECT_EQ(host->ShowSystemPage(systems.FindById(8), 1), 1);
    }
    CPageSystemPos& Page() { return *PageOf<CPageSystemPos>(); }
    sAdjObsEntry* Entry(int id) { return computations.FindById(1)->FindEntry(id); }
    // Gives -1 for a row the page does not show at present, which the tests use to check for
    // absence.
    int Row(const std::vector<int>& rows, int kind) { return RowIndex(rows, kind); }
    // Sets the text and then reports the end of the edit, which makes the page act. Tests that
    // need several cells stored together use SetItemText for all but the last.
    static void Type(QGridCtrl& g, int row, int col, const char* text)
    {
        g.SetItemText(row, col, QString::fromUtf8(text));
        g.NotifyEndEdit(row, col, 0);
    }
    static float Number(QGridCtrl& g, int row, int col)
    {
        return ReadCellNumber(g.GetItemText(row, col).toLocal8Bit().constData());
    }
};

TEST(PositionSystemPage, TriggerAndAnUnusedSystem)
{
    PosHost h;
    QGridCtrl& t = h.Page().TriggerGrid();
    Testing::Tick(t, 0, 0, true);
    t.NotifyEndEdit(0, 0, 0);
    EXPECT_EQ(h.computations.FindById(1)->Record().triggerSystem, 8);
    // Unticking is no way to give up the trigger: the record keeps system 8 and the page puts the
    // tick back.
    Testing::Tick(t, 0, 0, false);
    t.NotifyEndEdit(0, 0, 0);
    EXPECT_EQ(h.computations.FindById(1)->Record().triggerSystem, 8);
    EXPECT_TRUE(dynamic_cast<CGridCellCheck*>(t.GetCell(0, 0))->GetCheck()) << "checked again";

    // No entry is active, so a message replaces the trigger check, the thresholds shrink to their
    // header and the SD cells are locked.
    PosHost unused(false);
    EXPECT_EQ(unused.Page().TriggerGrid().GetItemText(0, 0),
              QStringLiteral("This system is not used by the computation"));
    EXPECT_EQ(unused.Page().ThresholdGrid().GetRowCount(), 1); // the header only
    EXPECT_TRUE(unused.Page().ObservationGrid().GetCell(1, 1)->GetState() & GVIS_READONLY);
}

TEST(PositionSystemPage, SdKindsAndTheHeightKeptInProportion)
{
    PosHost h;
    // Both position entries get the same value because the page shows them as one position SD.
    h.Entry(kTsEast)->aprioriSd = h.Entry(kTsNorth)->aprioriSd = 3.0f;
    h.Show();
    QGridCtrl& g = h.Page().ObservationGrid();
    const int kind = h.Row(h.Page().ObservationRows(), CPageSystemPos::kRowPreferredPositionSd);
    const int pos = h.Row(h.Page().ObservationRows(), CPageSystemPos::kRowPositionSd);
    ASSERT_GE(h.Row(h.Page().ObservationRows(), CPageSystemPos::kRowHeightSd), 0) << "status 0 shows the height rows";
    EXPECT_FLOAT_EQ(PosHost::Number(g, pos, 1), 3.0f) << "kind 1 shows the entry's own value";

    // Kind 4: the definition's value, read-only, whatever the entry holds.
    Testing::Choose(g, kind, 1, 4);
    g.NotifyEndEdit(kind, 1, 0);
    EXPECT_EQ(EntrySdKind(*h.Entry(kTsNorth)), 4);
    // The entries were set to 3.0 above, so 0.25 can only be the definition's value.
    EXPECT_FLOAT_EQ(PosHost::Number(g, pos, 1), 0.25f);
    EXPECT_TRUE(g.GetCell(pos, 1)->GetState() & GVIS_READONLY);

    // Kind 2 with typed values: absolute values; 0 never replaces one.
    Testing::Choose(g, kind, 1, 2);
    g.NotifyEndEdit(kind, 1, 0);
    struct Case
    {
        const char* text;
        float stored;
    } cases[] = {{"1.5", 1.5f}, {"-0.75", 0.75f}, {"0", 0.75f}, {"abc", 0.75f}};
    // The cases build on each other: "-0.75" stores 0.75, and "0" and "abc" must then leave that
    // value in place.
    for (const Case& c : cases)
    {
        PosHost::Type(g, pos, 1, c.text);
        for (int id : {kTsEast, kTsNorth})
            EXPECT_FLOAT_EQ(h.Entry(id)->aprioriSd, c.stored) << c.text;
    }

    // Height aiding shown: old position 1.0 and height 1.5, a new position
    // SD of 2.0 stores 3.0 into the height entries.
    h.owner.modified = 0;
    // The kind is still 2 from the edits above, so these values are the ones the page shows. The
    // height is scaled by new over old position SD: 1.5 * 2.0 / 1.0 = 3.0.
    h.Entry(kTsEast)->aprioriSd = h.Entry(kTsNorth)->aprioriSd = 1.0f;
    h.Entry(kTsHeight)->aprioriSd = 1.5f;
    h.Show();
    CPageSystemPos& p = h.Page();
    Testing::Choose(p.HeightGrid(), 0, 1, 1);
    p.HeightGrid().NotifyEndEdit(0, 1, 0);
    ASSERT_TRUE(h.computations.FindById(1)->IsObsIdActive(kTsAiding));
    // With aiding active its SD row takes the place of the height SD row. The row indices taken
    // earlier may no longer fit, so the position row is looked up again below.
    EXPECT_EQ(h.Row(p.ObservationRows(), CPageSystemPos::kRowHeightSd), -1);
    EXPECT_GE(h.Row(p.ObservationRows(), CPageSystemPos::kRowAidingSd), 0);
    PosHost::Type(p.ObservationGrid(), h.Row(p.ObservationRows(), CPageSystemPos::kRowPositionSd), 1, "2.0");
    EXPECT_FLOAT_EQ(h.Entry(kTsHeight)->aprioriSd, 3.0f);
    EXPECT_FLOAT_EQ(h.Entry(kTsEast)->aprioriSd, 2.0f);
    EXPECT_EQ(h.owner.modified, 1);
}

// One choice in the weighting grid is written to the easting, northing and height entries, and the
// factor and offset typed after it go the same way.
TEST(PositionSystemPage, DynamicWeightingGoesToPositionsAndHeightsOnly)
{
    PosHost h;
    for (int id : {kTsEast, kTsNorth, kTsHeight})
        SetEntrySdKind(*h.Entry(id), 2);
    h.Show();
    QGridCtrl& w = h.Page().WeightingGrid();
    // Only the kind row is there until a dynamic kind is chosen; then the factor in row 1 and the
    // offset in row 2 appear.
    ASSERT_EQ(w.GetRowCount(), 1);
    Testing::Choose(w, 0, 1, 256);
    w.NotifyEndEdit(0, 1, 0);
    ASSERT_EQ(w.GetRowCount(), 3);
    for (int id : {kTsEast, kTsNorth, kTsHeight})
    {
        EXPECT_EQ(h.Entry(id)->sdMode & kDynamicSdMask, 256u) << id;
        EXPECT_TRUE(h.Entry(id)->flags & kOptDynamicSd) << id;
        EXPECT_FLOAT_EQ(h.Entry(id)->distanceWeight, 1.0f) << "the working factor";
    }
    // Aiding belongs to the same system but must not receive the weighting.
    EXPECT_EQ(h.Entry(kTsAiding)->sdMode & kDynamicSdMask, 0u);
    EXPECT_EQ(w.GetItemText(2, 1), QStringLiteral("5")) << "an offset under kind 256 shows no decimals";
    PosHost::Type(w, 1, 1, "0.5");
    PosHost::Type(w, 2, 1, "12");
    // The factor is kept in distanceWeight and the offset in elevationMask.
    EXPECT_FLOAT_EQ(h.Entry(kTsHeight)->distanceWeight, 0.5f);
    EXPECT_FLOAT_EQ(h.Entry(kTsHeight)->elevationMask, 12.0f);
    // Factor and offset both 0: nothing is written.
    w.SetItemText(1, 1, QStringLiteral("0"));
    PosHost::Type(w, 2, 1, "0");
    EXPECT_FLOAT_EQ(h.Entry(kTsEast)->distanceWeight, 0.5f);
}

TEST(PositionSystemPage, ThresholdsAggregateOverTheEntries)
{
    PosHost h;
    // Overwrites all flags of the entry but only the threshold-kind bits of sdMode, so its SD kind
    // and weighting stay as they were.
    auto set = [&](int id, float age, int solMin, int solMax, float sd, float rms, float sats, float hdop,
                   uint32_t flags) {
        sAdjObsEntry* e = h.Entry(id);
        e->maxAge = age;
        e->flags = flags;
        e->sdMode = (e->sdMode & ~kSdThresholdKindMask) | kSdThresholdKindSd;
        SetThresholds(*e, {sd, rms, solMin, solMax, sats, hdop});
    };
    set(kTsEast, 10, 2, 4, 0.5f, 0.9f, 6, 2.5f, kOptSdThreshold | kOptSolutionMode);
    set(kTsNorth, 15, 1, 5, 0.4f, 0.8f, 7, 3.0f, 0);
    set(kTsHeight, 20, 0, 9, 0.3f, 1.2f, 4, 9.0f, kOptSatellites); // heights give no solution, HDOP or satellites
    set(kTsAiding, 99, 0, 0, 0.0f, 0.0f, 0, 0.0f, 0);
    h.Show();
    CPageSystemPos& p = h.Page();
    QGridCtrl& g = p.ThresholdGrid();
    // The header and seven threshold rows.
    ASSERT_EQ(g.GetRowCount(), 8);
    auto row = [&](int kind) { return h.Row(p.ThresholdRows(), kind); };
    // The largest age of easting, northing and height, from 10, 15 and 20; the 99 of the aiding
    // entry is left out.
    EXPECT_EQ(g.GetItemText(row(CPageSystemPos::kRowAge), 2), QStringLiteral("20.00 [s]"));
    // The widest range over the two position entries: the smaller minimum of 2 and 1, the larger
    // maximum of 4 and 5. The height entry's 0 and 9 would show if it were counted.
    EXPECT_EQ(g.GetItemText(row(CPageSystemPos::kRowSolutionMode), 1), QStringLiteral("1"));
    EXPECT_EQ(g.GetItemText(row(CPageSystemPos::kRowSolutionMode), 2), QStringLiteral("5"));
    // The smaller of 6 and 7 satellites and the larger of 2.5 and 3.0 HDOP, each being the looser
    // limit; the height entry's 4 and 9.0 are ignored.
    EXPECT_EQ(g.GetItemText(row(CPageSystemPos::kRowSatellites), 1), QStringLiteral("6"));
    EXPECT_FLOAT_EQ(PosHost::Number(g, row(CPageSystemPos::kRowHdop), 2), 3.0f);
    // The position SD check is on: the RMS follows the SDs,
    // sqrt(2 * 0.5^2 + 0.3^2) + 0.005 = 0.7731, shown with two decimals.
    EXPECT_NEAR(PosHost::Number(g, row(CPageSystemPos::kRowRms), 2), 0.7731, 0.006);
    auto checked = [&](int kind) { return dynamic_cast<CGridCellCheck*>(g.GetCell(row(kind), 0))->GetCheck(); };
    // Only the easting entry carries the solution-mode and SD bits, so one position entry is
    // enough to tick a row.
    EXPECT_TRUE(checked(CPageSystemPos::kRowSolutionMode));
    EXPECT_TRUE(checked(CPageSystemPos::kRowPositionSdLimit));
    EXPECT_FALSE(checked(CPageSystemPos::kRowHeightSdLimit));
    EXPECT_FALSE(checked(CPageSystemPos::kRowSatellites)) << "a height entry's bit does not count";
    EXPECT_FALSE(checked(CPageSystemPos::kRowRms));
}

TEST(PositionSystemPage, ThresholdsAreStoredWithTheSolutionModeQuestion)
{
    // In each case an age and a solution range are typed; the case then names the answers given,
    // the questions expected and what must be stored.
    struct Case
    {
        const char* what;
        const char* age;
        bool solutionOn;
        const char* solMin;
        const char* solMax;
        std::vector<int> answers;
        std::size_t questions;
        bool stored;
        int storedMax;
        float limit; // the computation's age limit after the store, from 60
    } cases[] = {
        {"an age of 3 s is stored, the limit stays", "3", true, "1", "4", {}, 0, true, 4, 60.0f},
        {"30 s lowers the limit", "30", true, "1", "4", {}, 0, true, 4, 30.0f},
        {"max below min, check off: no question", "-30", false, "4", "2", {}, 0, true, 4, 30.0f},
        {"max below min, no: nothing written", "30", true, "4", "2", {IDNO}, 1, false, 0, 60.0f},
        {"max below min, yes: the maximum becomes the minimum", "30", true, "4", "2", {IDYES}, 1, true, 4, 30.0f},
    };
    for (const Case& c : cases)
    {
        // A new fixture for each case, so that every age limit starts from 60 and no entry has
        // been stored yet.
        PosHost h;
        h.computations.FindById(1)->Record().lowerLimitMaxAge = 60.0f;
        // Cases without an answer expect no question at all.
        h.boxes->answers.assign(c.answers.begin(), c.answers.end());
        CPageSystemPos& p = h.Page();
        QGridCtrl& g = p.ThresholdGrid();
        auto row = [&](int kind) { return h.Row(p.ThresholdRows(), kind); };
        // Age, check and minimum are set silently; only the edit of the maximum is reported, so
        // the page judges all four together and asks at most once.
        g.SetItemText(row(CPageSystemPos::kRowAge), 2, QString::fromUtf8(c.age));
        Testing::Tick(g, row(CPageSystemPos::kRowSolutionMode), 0, c.solutionOn);
        g.SetItemText(row(CPageSystemPos::kRowSolutionMode), 1, QString::fromUtf8(c.solMin));
        PosHost::Type(g, row(CPageSystemPos::kRowSolutionMode), 2, c.solMax);
        EXPECT_EQ(h.boxes->texts.size(), c.questions) << c.what;
        if (c.questions)
        {
            EXPECT_EQ(h.boxes->texts[0], "Minimum value is larger than maximum value.\nDo you wish to proceed anyway?");
        }
        // One position entry and the height entry: the age and solution settings are written to
        // both, though the page reads the solution range from positions only.
        for (int id : {kTsEast, kTsHeight})
        {
            const sAdjObsEntry* e = h.Entry(id);
            // The version field marks an entry whose thresholds were stored, so it also shows that
            // a refused store left the entry alone.
            EXPECT_EQ(e->reservedInt76 == kThresholdVersion, c.stored) << c.what;
            if (!c.stored)
                continue;
            // A typed sign is dropped, so "-30" stores 30 and lowers the limit to 30 as well.
            EXPECT_FLOAT_EQ(e->maxAge, std::fabs(std::atof(c.age))) << c.what;
            // For the range 4 to 2 the stored maximum is 4, both after a yes and when the check is
            // off and nothing is asked.
            EXPECT_EQ(ThresholdsOf(*e).solutionMax, c.storedMax) << c.what;
            EXPECT_EQ(bool(e->flags & kOptSolutionMode), c.solutionOn) << c.what;
        }
        // After a no the limit must still be 60, although the typed age of 30 would have lowered
        // it.
        EXPECT_FLOAT_EQ(h.computations.FindById(1)->Record().lowerLimitMaxAge, c.limit) << c.what;
    }
}

TEST(PositionSystemPage, AnSdCheckBesideTheRmsCheckStoresTheRmsKind)
{
    PosHost h;
    CPageSystemPos& p = h.Page();
    QGridCtrl& g = p.ThresholdGrid();
    auto row = [&](int kind) { return h.Row(p.ThresholdRows(), kind); };
    // Both checks and the RMS limit are in place before the one reported edit, so the store has to
    // choose between them: the RMS kind wins, while the SD limit of 0.4 is still kept.
    Testing::Tick(g, row(CPageSystemPos::kRowRms), 0, true);
    g.SetItemText(row(CPageSystemPos::kRowRms), 2, QStringLiteral("0.9"));
    Testing::Tick(g, row(CPageSystemPos::kRowPositionSdLimit), 0, true);
    PosHost::Type(g, row(CPageSystemPos::kRowPositionSdLimit), 2, "0.4");
    // The page writes into this same entry, so the pointer also sees the second store below.
    const sAdjObsEntry* e = h.Entry(kTsEast);
    EXPECT_TRUE(IsRmsThresholdOn(*e));
    EXPECT_FALSE(IsSdThresholdOn(*e));
    EXPECT_FLOAT_EQ(ThresholdsOf(*e).rmsThreshold, 0.9f);
    EXPECT_FLOAT_EQ(ThresholdsOf(*e).sdThreshold, 0.4f);

    // The RMS check off: the SD check counts and is the RMS threshold too.
    Testing::Tick(g, row(CPageSystemPos::kRowRms), 0, false);
    // The first store left the entry with the RMS kind and no SD check, so the SD row is ticked
    // again before the edit is reported.
    Testing::Tick(g, row(CPageSystemPos::kRowPositionSdLimit), 0, true);
    PosHost::Type(g, row(CPageSystemPos::kRowPositionSdLimit), 2, "0.4");
    EXPECT_TRUE(IsSdThresholdOn(*e));
    // The earlier 0.9 is replaced by the SD limit.
    EXPECT_FLOAT_EQ(ThresholdsOf(*e).rmsThreshold, 0.4f);
    // Height aiding loses its checks.
    EXPECT_EQ(h.Entry(kTsAiding)->flags & 0xF0u, 0u);
}

} // namespace
} // namespace Rux::ComputationSetup
