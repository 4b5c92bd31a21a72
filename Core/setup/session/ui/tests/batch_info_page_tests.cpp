// The batch information page over a scripted document and batch list: the
// replay rows per run, the stored numbers of the speed and trigger choices,
// start and stop times corrected into the database by a second and shown in
// UTC, and the read-only batch list with durations, gaps and splits.
#include <gtest/gtest.h>

#include "Core/session/CtrlBatch.h"
#include "Core/setup/session/BatchInfoRules.h"
#include "Core/setup/session/ui/SessionBatchInfo.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

using namespace Rux::SessionSetup;
using Rux::SessionSetup::Testing::DialogFixture;
using Rux::SessionSetup::Testing::FakeDocument;

namespace
{
// Packs the fields into a SYSTEMTIME and converts them to the MJD based time with no time zone
// step, so what is passed in is what the replay definition and the batch entries hold. The value
// initialisation leaves the milliseconds at zero.
CRUXTime BatchUtc(int y, int mo, int d, int h, int mi, int s)
{
    SYSTEMTIME st{};
    st.wYear = WORD(y);
    st.wMonth = WORD(mo);
    st.wDay = WORD(d);
    st.wHour = WORD(h);
    st.wMinute = WORD(mi);
    st.wSecond = WORD(s);
    return CRUXTime(SystemTimeToMjdTime(st));
}

// Hands the page a pointer to its own member, so entries are added to `batch` through the fixture
// and the page reads that same list.
class BatchDocument : public FakeDocument
{
public:
    const CCtrlBatch* BatchList() const override { return &batch; }
    CCtrlBatch batch;
};

struct BatchFixture : DialogFixture
{
    BatchFixture() : DialogFixture(1)
    {
        // Has to happen before Open(), since the page finds its batch list through this link.
        dialog->Links().doc = &doc2;
        // Fixes 100 to 200 from 10:00 to 11:00 UTC.
        session.ReplayDef.SetDatabaseBounds(100, 200, BatchUtc(2024, 3, 31, 10, 0, 0), BatchUtc(2024, 3, 31, 11, 0, 0));
    }
    // Runs the dialog's initialisation and brings up the page under test. Returns null if
    // initialisation fails or if the shown content is another kind of page, hence the ASSERT_NE in
    // the tests. Replay values, storage choices and batch entries are set before this call, so
    // that the page is built from them.
    CSessionBatchInfo* Open()
    {
        dialog->Bar().initialGroup = 24;
        if (!dialog->OnInitDialog())
            return nullptr;
        dialog->Property().ShowPage(24, -1, 0, true);
        return qobject_cast<CSessionBatchInfo*>(dialog->Property().GetContent());
    }
    // Builds an entry and moves its ownership into the list. The flags argument replaces the
    // default instead of adding to it, so a chained entry that should stay selected must pass both
    // flags.
    void AddEntry(const char* path, const CRUXTime& start, const CRUXTime& end, int first, int last,
                  std::uint32_t flags = CBatchEntry::kSelected)
    {
        auto e = std::make_unique<CBatchEntry>();
        e->m_database = path;
        e->m_dtmStorageName = std::string(path) + ".pts";
        e->m_sailedLine = "L1";
        e->m_start = start;
        e->m_end = end;
        e->m_firstFix = first;
        e->m_lastFix = last;
        e->m_flags = flags;
        doc2.batch.Add(std::move(e));
    }
    BatchDocument doc2;
};

// Imitates a user's edit: the text is set and the cell marked as modified. Nothing reaches the
// replay definition until the caller reports the end of the edit with OnReplayEndEdit.
void BatchType(QGridCtrl& grid, int row, int col, const QString& text)
{
    grid.SetItemText(row, col, text);
    CGridCellBase* cell = grid.GetCell(row, col);
    cell->SetState(cell->GetState() | GVIS_MODIFIED);
}

// The cell takes a full date and time whether the row shows the date or the time. A failed
// assertion leaves only this helper, not the calling test.
void BatchSetDateTime(QGridCtrl& grid, int row, const QDateTime& t)
{
    auto* cell = dynamic_cast<CGridCellDateTime*>(grid.GetCell(row, 1));
    ASSERT_NE(cell, nullptr);
    cell->SetTime(t);
    cell->SetState(cell->GetState() | GVIS_MODIFIED);
}

// Hidden rows stay in the grid with height zero, so row numbers do not shift and the kReplayRow
// constants hold in every mode.
std::vector<bool> BatchVisible(const QGridCtrl& g)
{
    std::vector<bool> rows;
    for (int row = 0; row < g.GetRowCount(); ++row)
        rows.push_back(g.GetRowHeight(row) > 0);
    return rows;
}
} // namespace

TEST(BatchInfoPage, ReplayRowsAndTheirStoredNumbers)
{
    using R = std::vector<bool>;
    struct Case
    {
        bool batch;
        const char* range;
        R rows;
    };
    // One flag per grid row, from the top. A fix range opens rows 3 and 6, a timespan rows 4, 5, 7
    // and 8. Batch mode leaves just the first two rows, even with a timespan typed.
    const Case cases[] = {
        {false, "Entire Database", R{1, 1, 1, 0, 0, 0, 0, 0, 0}},
        {false, "Partial (Fixrange)", R{1, 1, 1, 1, 0, 0, 1, 0, 0}},
        {false, "Partial (Timespan)", R{1, 1, 1, 0, 1, 1, 0, 1, 1}},
        {true, "Partial (Timespan)", R{1, 1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        BatchFixture f;
        f.dialog->Values().batchMode = c.batch;
        CSessionBatchInfo* page = f.Open();
        ASSERT_NE(page, nullptr);
        BatchType(page->ReplayGrid(), kReplayRowRange, 1, c.range);
        page->OnReplayEndEdit(kReplayRowRange, 1);
        EXPECT_EQ(BatchVisible(page->ReplayGrid()), c.rows) << c.range << c.batch;
    }

    BatchFixture f;
    CSessionBatchInfo* page = f.Open();
    QGridCtrl& g = page->ReplayGrid();
    struct Choice
    {
        int row;
        const char* text;
        int stored;
    };
    // Speeds are stored as 1000 divided by the factor: 10 x gives 100, 0.1 x gives 10000. Fastest
    // is the special value 1. The odd capitals in "recording TIME" show that case is ignored.
    // Triggers store the frequency itself, with -1 for all positions and 0 for the computation
    // setup.
    const Choice choices[] = {
        {kReplayRowSpeed, "10 x Recording time", 100},      {kReplayRowSpeed, "0.1 x Recording time", 10000},
        {kReplayRowSpeed, "Fastest Possible", 1},           {kReplayRowSpeed, "1 x recording TIME", 1000},
        {kReplayRowTrigger, "Max 5 Hz - Recommended", 5},   {kReplayRowTrigger, "All Positions - Slowest Replay", -1},
        {kReplayRowTrigger, "<From Computation Setup>", 0},
    };
    for (const Choice& c : choices)
    {
        BatchType(g, c.row, 1, c.text);
        page->OnReplayEndEdit(c.row, 1);
        EXPECT_EQ(c.row == kReplayRowSpeed ? f.dialog->Replay().cycleMode : f.dialog->Replay().maxTriggerFrequency,
                  c.stored)
            << c.text;
    }
}

TEST(BatchInfoPage, RangeChoicesFollowTheDatabase)
{
    struct Case
    {
        int lastFix;
        int endHour;
        std::vector<int> modes;
    };
    // Mode 0 is offered in all three cases. Mode 1 drops out when first and last fix are both 100,
    // and mode 2 when start and end are both 10:00.
    for (const Case& c : {Case{200, 11, {0, 1, 2}}, Case{100, 11, {0, 2}}, Case{100, 10, {0}}})
    {
        CReplayDef replay;
        replay.SetDatabaseBounds(100, c.lastFix, BatchUtc(2024, 3, 31, 10, 0, 0),
                                 BatchUtc(2024, 3, 31, c.endHour, 0, 0));
        EXPECT_EQ(ReplayModeChoices(replay), c.modes) << c.lastFix << " " << c.endHour;
    }
}

TEST(BatchInfoPage, TimesAreUtcAndHeldInsideTheDatabase)
{
    BatchFixture f;
    f.session.ReplayDef.Mode = 2;
    // From and To are the on/off flags of the two limits, not times; the uncheck at the end of
    // this test turns From back to 0.
    f.session.ReplayDef.From = f.session.ReplayDef.To = 1;
    f.session.ReplayDef.FromTime = BatchUtc(2024, 3, 31, 10, 15, 0);
    f.session.ReplayDef.ToTime = BatchUtc(2024, 3, 31, 10, 45, 0);
    CSessionBatchInfo* page = f.Open();
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->ReplayGrid();
    // The cells hold the stored UTC values as they are.
    const auto* startTime = dynamic_cast<const CGridCellDateTime*>(g.GetCell(kReplayRowStartTime, 1));
    ASSERT_NE(startTime, nullptr);
    // Date and time are compared separately, so the time zone setting of the cell's QDateTime
    // plays no part.
    EXPECT_EQ(startTime->GetTime().date(), QDate(2024, 3, 31));
    EXPECT_EQ(startTime->GetTime().time(), QTime(10, 15, 0));

    struct Case
    {
        int row;
        QDateTime typed;
        CRUXTime from, to;
    };
    // The cases run in order on one page and each starts from the limits the last one left. After
    // the second the stop is 10:00:01, which is why the third, with a start of 10:59:59, pushes it
    // to 11:00:00; the fourth then still expects that stop.
    const Case cases[] = {
        // A start before the database: its start (the replay definition's own range).
        {kReplayRowStartTime, QDateTime(QDate(2024, 3, 31), QTime(9, 0, 0)), BatchUtc(2024, 3, 31, 10, 0, 0),
         BatchUtc(2024, 3, 31, 10, 45, 0)},
        // A stop before the database's start: a second after its start.
        {kReplayRowStopDate, QDateTime(QDate(2024, 3, 30), QTime(10, 45, 0)), BatchUtc(2024, 3, 31, 10, 0, 0),
         BatchUtc(2024, 3, 31, 10, 0, 1)},
        // A start after the database's end: a second before its end (and the
        // stop, now before the start, goes to the end).
        {kReplayRowStartTime, QDateTime(QDate(2024, 3, 31), QTime(12, 0, 0)), BatchUtc(2024, 3, 31, 10, 59, 59),
         BatchUtc(2024, 3, 31, 11, 0, 0)},
        // Inside: taken as typed.
        {kReplayRowStartTime, QDateTime(QDate(2024, 3, 31), QTime(10, 20, 0)), BatchUtc(2024, 3, 31, 10, 20, 0),
         BatchUtc(2024, 3, 31, 11, 0, 0)},
    };
    for (const Case& c : cases)
    {
        BatchSetDateTime(g, c.row, c.typed);
        page->OnReplayEndEdit(c.row, 1);
        // Both limits are checked after each edit because changing one can move the other. The
        // tolerance absorbs rounding in the floating point times.
        EXPECT_NEAR(f.session.ReplayDef.FromTime - c.from, 0.0, 1e-3) << c.typed.toString().toStdString();
        EXPECT_NEAR(f.session.ReplayDef.ToTime - c.to, 0.0, 1e-3) << c.typed.toString().toStdString();
    }
    // Unchecking the start greys its date and time.
    EXPECT_FALSE(g.GetCell(kReplayRowStartDate, 1)->IsReadOnly());
    // The check box sits in column 0 of the date row and governs the time row below as well. The
    // stop has its own and stays editable.
    auto* check = dynamic_cast<CGridCellCheck*>(g.GetCell(kReplayRowStartDate, 0));
    check->SetCheck(false);
    check->SetState(check->GetState() | GVIS_MODIFIED);
    page->OnReplayEndEdit(kReplayRowStartDate, 0);
    EXPECT_EQ(f.session.ReplayDef.From, 0);
    EXPECT_TRUE(g.GetCell(kReplayRowStartDate, 1)->IsReadOnly());
    EXPECT_TRUE(g.GetCell(kReplayRowStartTime, 1)->IsReadOnly());
    EXPECT_FALSE(g.GetCell(kReplayRowStopTime, 1)->IsReadOnly());
}

TEST(BatchInfoPage, BatchListWithDurationsGapsAndSplits)
{
    BatchFixture f;
    f.dialog->Values().dtmAvailable = true;
    f.dialog->Storage().mainGridKind = 1;
    f.dialog->Storage().dtmType = 0;
    f.AddEntry("/p/Database/A.db", BatchUtc(2024, 3, 31, 10, 0, 0), BatchUtc(2024, 3, 31, 11, 0, 0), 100, 160);
    // Starts five minutes after A ended.
    f.AddEntry("/p/Database/B.db", BatchUtc(2024, 3, 31, 11, 5, 0), BatchUtc(2024, 3, 31, 11, 30, 30), 161, 200);
    // A continuation of a split recording.
    f.AddEntry("/p/Database/C.db", BatchUtc(2024, 3, 31, 11, 30, 30), BatchUtc(2024, 3, 31, 12, 0, 0), 201, 230,
               CBatchEntry::kChained | CBatchEntry::kSelected);
    // Starts before C ended.
    f.AddEntry("/p/Database/D.db", BatchUtc(2024, 3, 31, 11, 59, 0), BatchUtc(2024, 3, 31, 12, 10, 0), 231, 240);
    CSessionBatchInfo* page = f.Open();
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->BatchGrid();
    // A header row plus the four entries.
    ASSERT_EQ(g.GetRowCount(), 5);
    EXPECT_EQ(g.GetItemText(0, 9), "Line change");
    struct Row
    {
        const char* name;
        const char* duration;
        const char* gap;
        bool red;
    };
    // A gap is the start minus the previous entry's end: B gives 11:05:00 - 11:00:00 = 00:05:00, D
    // gives 11:59:00 - 12:00:00 = -00:01:00, and the negative one is red. A has no predecessor. C
    // follows B without a pause, but its chained flag puts "<split>" in place of a zero.
    const Row rows[] = {
        {"1 - A.db", "01:00:00", "n/a", false},
        {"2 - B.db", "00:25:30", "00:05:00", false},
        {"3 - C.db", "00:29:30", "<split>", false},
        {"4 - D.db", "00:11:00", "-00:01:00", true},
    };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(g.GetItemText(i + 1, 0), rows[i].name);
        EXPECT_EQ(g.GetItemText(i + 1, 8), rows[i].duration) << rows[i].name;
        EXPECT_EQ(g.GetItemText(i + 1, 9), rows[i].gap) << rows[i].name;
        // Comparing the two booleans also proves that the other gaps are not red.
        EXPECT_EQ(g.GetCell(i + 1, 9)->GetTextClr() == kBatchRed, rows[i].red) << rows[i].name;
        // Grid storage on: the setup's grid name in blue; DTM storage off.
        EXPECT_EQ(g.GetCell(i + 1, 1)->GetTextClr(), kBatchBlue);
        EXPECT_EQ(g.GetItemText(i + 1, 2), "n/a");
    }
    // Columns 5 and 7 hold the first and last fix, here those of B.
    EXPECT_EQ(g.GetItemText(2, 5), "161");
    EXPECT_EQ(g.GetItemText(2, 7), "200");
    EXPECT_GT(g.GetColumnWidth(9), 0);
    EXPECT_GT(g.GetColumnWidth(1), 0);

    // One database and no multibeam processing: no gaps column, no storage columns.
    BatchFixture one;
    one.AddEntry("/p/Database/A.db", BatchUtc(2024, 3, 31, 10, 0, 0), BatchUtc(2024, 3, 31, 11, 0, 0), 100, 160);
    CSessionBatchInfo* single = one.Open();
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->BatchGrid().GetColumnWidth(9), 0);
    EXPECT_EQ(single->BatchGrid().GetColumnWidth(1), 0);
    EXPECT_EQ(single->BatchGrid().GetColumnWidth(2), 0);
    // A column of width zero is only hidden; its cells are still filled in.
    EXPECT_EQ(single->BatchGrid().GetItemText(1, 1), "n/a");
}
