// The computation properties page on the tree fixture's computations
// ("Primary" priority 1, "Backup" priority 0, both enabled): the parameter
// rows and how typed values are kept in range, the lower limit of maximum
// ages, the approximate position through the document's datum, and the
// priority grid with its status choices and moves.
#include <gtest/gtest.h>

#include <QPushButton>

#include <cstring>

#include "Core/setup/computation/tests/tree_fixture.h"
#include "Core/setup/computation/ui/PageAdjustmentProperties.h"
#include "Core/setup/computation/ui/tests/fake_document.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/ui/GridCellMaskedEdit.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/tests/message_box_script.h"

namespace Rux::ComputationSetup
{
namespace
{
using Page = CPageAdjustmentProperties;

// One page on its own fixture. The page is given pointers to doc and block and the lists of t, so
// these are declared before it. It is held by pointer because the scripted message boxes are
// installed before it is built.
struct PageRig
{
    Testing::TreeFixture t;
    Testing::FakeDocument doc;
    App::sApproxPositionRecord block{};
    std::shared_ptr<test_support::MessageBoxScript> boxes = std::make_shared<test_support::MessageBoxScript>();
    std::unique_ptr<Page> page;

    // The computation is given by id, 1 being Primary. The lists and the computation are set
    // first, so that both are in place when OnInitDialog runs.
    explicit PageRig(int computation = 1, int sync = 1)
    {
        SetMessageBoxService(boxes);
        // The low byte tells the format: 0 here, and 1 once a test chooses Grid.
        block.format = 0x00190000; // geographic, survey unit
        page = std::make_unique<Page>();
        page->SetDefinitionLists(t.Lists());
        page->SetComputation(computation, &doc, &block, sync);
        page->OnInitDialog();
    }
    // The page goes first, while the document, the block and the scripted boxes are still there.
    ~PageRig()
    {
        page.reset();
        SetMessageBoxService(nullptr);
    }
    // Gives the live record, so a test can preset fields and read results from it; the id must
    // exist in the fixture.
    sAdjustDef& Record(int id) { return t.computations.FindById(id)->Record(); }
    // Types a value into a parameter row and ends the edit.
    void Type(int kind, const QString& text)
    {
        // The kind is a row's fixed number, while its grid row depends on which rows are shown; -1
        // means the row is absent. ASSERT_GE then leaves this helper only, not the calling test.
        const int row = page->ParameterGridRow(kind);
        ASSERT_GE(row, 0) << kind;
        page->Parameters().SetItemText(row, 1, text);
        page->OnEndEditParameters(row);
    }
    void TypePosition(int kind, const QString& text)
    {
        const int row = page->PositionGridRow(kind);
        ASSERT_GE(row, 0) << kind;
        page->Position().SetItemText(row, 1, text);
        page->OnEndEditPosition(row);
    }
    // The row counts from 0 without the header. The status goes in as the page's own text for it,
    // not as a number.
    void ChooseStatus(int row, int status)
    {
        page->Priorities().SetItemText(row + 1, 1, Page::StatusText(status));
        page->OnEndEditPriority();
    }
    // Skips the header in row 0. The tests read column 0 for the number, 1 for the status and 3
    // for the name.
    std::vector<std::string> PriorityColumn(int col)
    {
        std::vector<std::string> v;
        for (int r = 1; r < page->Priorities().GetRowCount(); ++r)
            v.push_back(page->Priorities().GetItemText(r, col).toStdString());
        return v;
    }
};

// Values out of range are not all treated alike: a significance of 0 or -4 falls back to 1, while
// the positive 0.0001 is raised to the limit 0.001 and 250 is cut to 100.
TEST(ComputationPropertiesPage, TypedParametersAreKeptInRange)
{
    struct Case
    {
        int row;
        const char* text;
        // Reads the field under test as a double. A float field widened this way equals 0.001f
        // exactly but not the double 0.001, which is why that row is written with the suffix.
        std::function<double(const sAdjustDef&)> field;
        double stored;
    } cases[] = {
        {Page::kRowIteration, "1", [](const sAdjustDef& r) { return r.iterationThreshold; }, 2},
        {Page::kRowIteration, "seven", [](const sAdjustDef& r) { return r.iterationThreshold; }, 2},
        {Page::kRowIteration, "12", [](const sAdjustDef& r) { return r.iterationThreshold; }, 12},
        {Page::kRowRedundancy, "-3", [](const sAdjustDef& r) { return r.redundancyMinimum; }, 3},
        {Page::kRowSignificance, "0", [](const sAdjustDef& r) { return r.significance; }, 1},
        {Page::kRowSignificance, "-4", [](const sAdjustDef& r) { return r.significance; }, 1},
        {Page::kRowSignificance, "250", [](const sAdjustDef& r) { return r.significance; }, 100},
        {Page::kRowSignificance, "0.0001", [](const sAdjustDef& r) { return r.significance; }, 0.001f},
        {Page::kRowPowerOfTest, "95", [](const sAdjustDef& r) { return r.powerOfTest; }, 95},
    };
    for (const Case& c : cases)
    {
        PageRig s;
        s.Record(1).options = 0x11; // data snooping on: the redundancy row is there
        // The record was changed directly; this call makes the page build its rows from it again
        // before one is looked up.
        s.page->OnSysColorChange();
        s.Type(c.row, QString::fromLatin1(c.text));
        EXPECT_EQ(c.field(s.Record(1)), c.stored) << c.row << " " << c.text;
    }
    PageRig s;
    // Sixty characters are typed and 49 kept. The name is read from grid row 2 below because
    // Backup is listed first.
    s.Type(Page::kRowName, QString(60, QChar('N')));
    EXPECT_EQ(std::string(s.Record(1).name), std::string(49, 'N'));
    EXPECT_EQ(s.page->Priorities().GetItemText(2, 3).toStdString(), std::string(49, 'N'))
        << "the priority grid follows";
}

TEST(ComputationPropertiesPage, RowsFollowDataSnoopingAndTheUserLevel)
{
    PageRig s;
    // The low four bits hold data snooping and the next four the statistical testing: 0x11 has
    // both at 1, Off clears the low ones, and the third testing choice turns the next ones into 3.
    s.Record(1).options = 0x11;
    s.page->OnSysColorChange();
    EXPECT_EQ(s.page->ParameterRows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Rows 7 and 8 are for advanced users only.
    EXPECT_TRUE(s.page->Parameters().GetCell(Page::kRowSignificance, 1)->IsReadOnly());
    EXPECT_FALSE(s.page->Parameters().GetCell(Page::kRowIteration, 1)->IsReadOnly());
    s.doc.advanced = 1;
    // The level was changed in the document only; the refresh brings it to the cells.
    s.page->OnSysColorChange();
    EXPECT_FALSE(s.page->Parameters().GetCell(Page::kRowSignificance, 1)->IsReadOnly());
    s.Type(Page::kRowDataSnooping, QStringLiteral("Off"));
    EXPECT_EQ(s.Record(1).options & 0xF, 0u);
    EXPECT_EQ(s.page->ParameterGridRow(Page::kRowRedundancy), -1);
    s.Type(Page::kRowDataSnooping, QStringLiteral("On"));
    // With all ten rows shown, a row's kind and its grid row are the same number. Off had removed
    // the row before, and the lookup gave -1.
    EXPECT_EQ(s.page->ParameterGridRow(Page::kRowRedundancy), Page::kRowRedundancy);

    // The third testing choice warns once, not again while it stays.
    s.Type(Page::kRowStatisticalTesting, QStringLiteral("On, ignore failures"));
    EXPECT_EQ(s.Record(1).options & 0xF0, 0x30u);
    s.Type(Page::kRowIteration, QStringLiteral("11"));
    // Counted after the edit of another row, so a second warning from that edit would show here.
    ASSERT_EQ(s.boxes->texts.size(), 1u);
    EXPECT_EQ(s.boxes->texts[0], "Statistical test failures normally indicate computation problems.\nIgnoring test "
                                 "failures might cause position and height shifts.");
    // A choice that matches nothing reads as the default.
    s.Type(Page::kRowStatisticalTesting, QStringLiteral("?"));
    EXPECT_EQ(s.Record(1).options & 0xF0, 0x10u);
}

TEST(ComputationPropertiesPage, TriggeringSystemsAreThoseThatPositionTheComputation)
{
    PageRig s;
    const int row = s.page->ParameterGridRow(Page::kRowTrigger);
    // Primary's active GPS and USBL; the range system has no active observation.
    s.page->Parameters().SetItemText(row, 1, QStringLiteral("USBL"));
    s.page->OnEndEditParameters(row);
    EXPECT_EQ(s.Record(1).triggerSystem, 5);
    // A system that is not offered clears the earlier choice instead of keeping it: USBL's 5
    // becomes -1.
    s.page->Parameters().SetItemText(row, 1, QStringLiteral("Range"));
    s.page->OnEndEditParameters(row);
    EXPECT_EQ(s.Record(1).triggerSystem, -1);
    EXPECT_EQ(s.page->Parameters().GetItemText(row, 1), QStringLiteral("<none>"));
    s.page->Parameters().SetItemText(row, 1, QStringLiteral("DGPS"));
    s.page->OnEndEditParameters(row);
    EXPECT_EQ(s.Record(1).triggerSystem, 1);
}

// Starting from 8, the limits 3 and 75 are refused and 8 is no change, all without a box. A limit
// of 20 asks first, and 0 is taken silently.
TEST(ComputationPropertiesPage, LowerLimitOfMaximumAgesAsksAndRaisesTheAges)
{
    struct Case
    {
        const char* text;
        std::deque<int> answers;
        float stored;
        size_t boxes;
    } cases[] = {
        {"3", {}, 8, 0},      {"75", {}, 8, 0},       {"8", {}, 8, 0},
        {"20", {IDNO}, 8, 1}, {"20", {IDYES}, 20, 1}, {"0", {}, 0, 0},
    };
    for (const Case& c : cases)
    {
        PageRig s;
        s.Record(1).lowerLimitMaxAge = 8;
        // The entry is held by pointer and read after the edit. Its age of 2 lies below the new
        // limit of 20, so accepting must raise it and declining must leave it.
        sAdjObsEntry* gps = s.t.computations.FindById(1)->FindEntry(1000001);
        gps->maxAge = 2;
        s.boxes->answers = c.answers;
        s.Type(Page::kRowMaxAgeLimit, QString::fromLatin1(c.text));
        EXPECT_EQ(s.Record(1).lowerLimitMaxAge, c.stored) << c.text;
        ASSERT_EQ(s.boxes->texts.size(), c.boxes) << c.text;
        if (c.boxes)
        {
            EXPECT_EQ(s.boxes->texts[0].rfind("Computation 'Primary'.\nYou are about to set a lower limit", 0), 0u);
        }
        EXPECT_EQ(gps->maxAge, c.stored == 20 ? 20.0f : 2.0f) << c.text;
    }
}

TEST(ComputationPropertiesPage, ApproximatePositionGoesThroughTheDatum)
{
    for (int sync : {1, 0})
    {
        PageRig s(1, sync);
        // Geocentric 2052.5, 2004.25, 2010 shows as 52.5 N, 4.25 E, height 10.
        sAdjustDef& r = s.Record(1);
        // With the fake document the conversion amounts to offsets: 2052.5 - 2000 = 52.5, 2004.25
        // - 2000 = 4.25 and 2010 - 2000 = 10. In the grid format the first coordinate is 2052.5 -
        // 1000 = 1052.5.
        r.refX = 2052.5;
        r.refY = 2004.25;
        r.refZ = 2010;
        r.refKind = 2;
        r.refFormat1 = 25;
        r.refFormatFlag = 1;
        s.page->OnSysColorChange();
        // Kinds 1 and 2 are the geographic pair, 3 and 4 the grid pair. Format and height stay in
        // both, so the height is always grid row 3.
        EXPECT_EQ(s.page->PositionRowList(), (std::vector<int>{0, 1, 2, 5}));
        EXPECT_DOUBLE_EQ(s.block.latitude, 52.5);
        auto* lat = dynamic_cast<CGridCellMaskedEdit*>(s.page->Position().GetCell(1, 1));
        ASSERT_NE(lat, nullptr);
        sAngleValue v;
        lat->GetAngleValue(v, false);
        EXPECT_EQ(v.degrees, 52);
        EXPECT_EQ(v.minutes, 30);
        EXPECT_EQ(v.hemisphere, 'N');
        EXPECT_EQ(s.page->Position().GetItemText(3, 1), QStringLiteral("10.0"));

        // A new height is stored geocentric, in every computation when synced.
        s.TypePosition(Page::kRowHeight, QStringLiteral("12.5"));
        EXPECT_DOUBLE_EQ(r.refZ, 2012.5);
        EXPECT_DOUBLE_EQ(r.refX, 2052.5);
        EXPECT_EQ(r.refKind, 2);
        EXPECT_EQ(r.refFormat1, 25);
        EXPECT_EQ(r.refNode, -1);
        // Compares two truths: the other computation has the new height exactly when syncing is
        // on.
        EXPECT_EQ(s.Record(2).refZ == 2012.5, sync == 1) << sync;

        // The grid format shows the same point as easting and northing.
        s.TypePosition(Page::kRowFormat, QStringLiteral("Grid"));
        EXPECT_EQ(s.block.format & 0xFF, 1u);
        EXPECT_EQ(s.page->PositionRowList(), (std::vector<int>{0, 3, 4, 5}));
        EXPECT_EQ(s.page->Position().GetItemText(1, 1), QStringLiteral("1052.5"));
        EXPECT_DOUBLE_EQ(r.refX, 2052.5) << "the point itself did not move";
        s.TypePosition(Page::kRowFirstGrid, QStringLiteral("1100"));
        // The typed grid value goes back by the same offset: 1100 + 1000 = 2100.
        EXPECT_DOUBLE_EQ(r.refX, 2100.0);
    }
}

TEST(ComputationPropertiesPage, PriorityGridOrdersAndNumbersTheComputations)
{
    PageRig s;
    // Backup has priority 0 and comes first; the frame's box shows it.
    EXPECT_EQ(s.PriorityColumn(3), (std::vector<std::string>{"Backup", "Primary"}));
    EXPECT_EQ(s.PriorityColumn(0), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(s.doc.priorityComputation, "Backup");

    // Standby at -3 shows 4, a disabled one nothing.
    auto* third = new CAdjustDef(3, CString("Spare"));
    third->Record().status = 1;
    third->Record().priority = -3;
    s.t.computations.AddTail(third);
    auto* fourth = new CAdjustDef(4, CString("Off"));
    fourth->Record().status = 2;
    fourth->Record().priority = -4;
    s.t.computations.AddTail(fourth);
    // The number is the distance from 0 plus one, here 3 + 1 = 4. Standby priorities are negative,
    // enabled ones count up from 0.
    EXPECT_EQ(Page::PriorityText(third->Record()), QStringLiteral("4"));
    EXPECT_EQ(Page::PriorityText(fourth->Record()), QString());
    s.page->OnSysColorChange();
    EXPECT_EQ(s.PriorityColumn(3), (std::vector<std::string>{"Backup", "Primary", "Spare", "Off"}));
    EXPECT_EQ(s.PriorityColumn(1), (std::vector<std::string>{"Enabled", "Enabled", "Standby", "Disabled"}));

    // Backup to standby: Primary takes priority 0.
    s.ChooseStatus(0, 1);
    EXPECT_EQ(s.Record(1).priority, 0);
    EXPECT_EQ(s.Record(1).status, 0);
    EXPECT_EQ(s.Record(2).status, 1);
    EXPECT_LT(s.Record(2).priority, 0);
    EXPECT_EQ(s.PriorityColumn(3).front(), "Primary");
    EXPECT_TRUE(s.boxes->texts.empty());
}

TEST(ComputationPropertiesPage, NoEnabledComputationEnablesTheFirst)
{
    {
        PageRig s;
        // Backup goes to standby and Primary moves up into row 0, so the second call disables the
        // last enabled computation.
        s.ChooseStatus(0, 1);
        s.ChooseStatus(0, 2);
        ASSERT_FALSE(s.boxes->texts.empty());
        EXPECT_EQ(s.boxes->texts.back(), "Priority must be enabled for at least one of the available computations.");
        EXPECT_EQ(s.page->PriorityOrder().front()->Record().status, 0);
        EXPECT_EQ(s.page->PriorityOrder().front()->Record().priority, 0);
    }
    PageRig s;
    s.t.computations.Remove(s.t.computations.FindById(2));
    s.page->OnSysColorChange();
    s.ChooseStatus(0, 1);
    EXPECT_TRUE(s.boxes->texts.empty()) << "a single computation is enabled again silently";
    EXPECT_EQ(s.Record(1).status, 0);
    EXPECT_EQ(s.Record(1).priority, 0);
}

TEST(ComputationPropertiesPage, MovesSwapPrioritiesWithinOneStatus)
{
    PageRig s;
    auto* third = new CAdjustDef(3, CString("Spare"));
    third->Record().status = 1;
    third->Record().priority = -2;
    s.t.computations.AddTail(third);
    s.page->OnSysColorChange();
    // Rows: Backup, Primary (enabled), Spare (standby).
    struct Case
    {
        int row;
        bool up, down;
    } cases[] = {{0, false, true}, {1, true, false}, {2, false, false}};
    // A move needs a neighbour of the same status: Primary in row 1 cannot go below the standby
    // Spare, and Spare, alone in its status, cannot move.
    for (const Case& c : cases)
    {
        s.page->SelectPriorityRow(c.row);
        EXPECT_EQ(s.page->MoveUpButton().isEnabled(), c.up) << c.row;
        EXPECT_EQ(s.page->MoveDownButton().isEnabled(), c.down) << c.row;
    }
    s.page->SelectPriorityRow(1);
    s.page->MoveUpButton().click();
    EXPECT_EQ(s.PriorityColumn(3), (std::vector<std::string>{"Primary", "Backup", "Spare"}));
    EXPECT_EQ(s.Record(1).priority, 0);
    EXPECT_EQ(s.Record(2).priority, 1);
    EXPECT_EQ(s.page->SelectedPriorityRow(), 0) << "the moved computation stays selected";
    // Works without a new selection, as the selection followed Primary to row 0.
    s.page->MoveDownButton().click();
    EXPECT_EQ(s.PriorityColumn(3), (std::vector<std::string>{"Backup", "Primary", "Spare"}));
}

TEST(ComputationPropertiesPage, AMissingComputationShowsEmptyGrids)
{
    // The fixture has no computation 99, so the grids have no rows at all, not even a header, and
    // the edit handlers below are called with a row that does not exist.
    PageRig s(99);
    EXPECT_EQ(s.page->Parameters().GetRowCount(), 0);
    EXPECT_EQ(s.page->Position().GetRowCount(), 0);
    s.page->OnEndEditParameters(0);
    s.page->OnEndEditPosition(0);
    EXPECT_EQ(s.Record(1).iterationThreshold, s.t.computations.FindById(1)->Record().iterationThreshold);
}

} // namespace
} // namespace Rux::ComputationSetup
