// The fixing page in the dialog over a scripted document with a fake port
// list: rows per event mode, the last fix number, the options that exclude
// each other, the port filter and the closures grid.
#include <gtest/gtest.h>

#include "Core/setup/session/FixingRules.h"
#include "Core/setup/session/ui/SessionFixing.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/database/SysDefList.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/UnitLibrary.h"

#include <QGroupBox>

#include <cstring>

using namespace Rux::SessionSetup;
using Rux::SessionSetup::Testing::DialogFixture;
using Rux::SessionSetup::Testing::FakeDocument;

namespace
{
// Ports of the computer and the drivers that read a serial port.
class PortDocument : public FakeDocument
{
public:
    std::vector<unsigned> SerialPorts() override { return ports; }
    bool IsSerialPortDriver(int driverId) const override { return driverId == 500; }
    std::vector<unsigned> ports{1, 3, 4};
};

struct FixingFixture : DialogFixture
{
    explicit FixingFixture(int mode = 2) : DialogFixture(mode), runMode(mode)
    {
        dialog->Links().doc = &ports;
        dialog->Links().systems = &systems;
        AddSystem(1, 3, 500, 10, "GPS");  // serial driver on COM3
        AddSystem(2, 4, 600, 23, "Misc"); // port 4 of another driver kind
    }
    void AddSystem(int id, int port, int driver, int type, const char* name)
    {
        auto s = CSysDefList::NewRecord();
        s->id = id;
        s->interface5 = port;
        s->driverCode = driver;
        s->type = type;
        std::strncpy(s->name, name, sizeof s->name - 1);
        systems.Adopt(std::move(s));
    }
    CSessionFixing* Open()
    {
        // The bar offers the group online only; the host shows it whenever asked.
        dialog->Bar().initialGroup = runMode == 2 ? 17 : -1;
        dialog->Bar().initialPage = -1;
        if (!dialog->OnInitDialog())
            return nullptr;
        if (runMode != 2)
            dialog->Property().ShowPage(17, -1, 0, true);
        return qobject_cast<CSessionFixing*>(dialog->Property().GetContent());
    }
    int runMode;
    PortDocument ports;
    CSysDefList systems;
};

// What the grid does when the operator ends an edit: the text and the modified mark.
void Type(QGridCtrl& grid, int row, int col, const QString& text)
{
    grid.SetItemText(row, col, text);
    CGridCellBase* cell = grid.GetCell(row, col);
    cell->SetState(cell->GetState() | GVIS_MODIFIED);
}

void Toggle(QGridCtrl& grid, int row, int col, bool on)
{
    auto* check = dynamic_cast<CGridCellCheck*>(grid.GetCell(row, col));
    ASSERT_NE(check, nullptr);
    check->SetCheck(on);
    check->SetState(check->GetState() | GVIS_MODIFIED);
}

std::vector<bool> VisibleRows(const QGridCtrl& grid)
{
    std::vector<bool> rows;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        rows.push_back(grid.GetRowHeight(row) > 0);
    return rows;
}

QStringList ComboOptions(const QGridCtrl& grid, int row, int col)
{
    auto* combo = dynamic_cast<CGridCellCombo*>(grid.GetCell(row, col));
    return combo ? combo->GetOptions() : QStringList();
}
} // namespace

TEST(FixingPage, RowsFollowTheEventMode)
{
    ASSERT_TRUE(SetUnit(UNIT_METERS));
    FixingFixture f;
    CSessionFixing* page = f.Open();
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->EventsGrid();
    using R = std::vector<bool>;
    struct Case
    {
        const char* mode;
        R rows; // mode, port, interval, increment, first, last, preload, timeout
    };
    const Case cases[] = {
        {"Manual (F9)", R{1, 0, 0, 1, 1, 0, 0, 0}},      {"Time", R{1, 0, 1, 1, 1, 0, 0, 0}},
        {"Trigger", R{1, 1, 0, 1, 1, 0, 0, 0}},          {"Distance Sailed", R{1, 0, 1, 1, 1, 1, 0, 0}},
        {"Distance Along", R{1, 0, 1, 1, 1, 1, 0, 0}},   {"Distance Seismic", R{1, 0, 1, 1, 1, 1, 0, 0}},
        {"Distance Preload", R{1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        Type(g, kFixRowMode, 1, c.mode);
        page->OnEventsEndEdit(kFixRowMode, 1);
        EXPECT_EQ(VisibleRows(g), c.rows) << c.mode;
        EXPECT_EQ(CFixDef::GetModeName(f.session.FixDef.m_nMode), CString(c.mode));
    }
    // The interval shows in seconds for Time and the survey unit otherwise.
    EXPECT_EQ(g.GetItemText(kFixRowInterval, 1), "10.000 [m]");
    Type(g, kFixRowMode, 1, "Time");
    page->OnEventsEndEdit(kFixRowMode, 1);
    EXPECT_EQ(g.GetItemText(kFixRowInterval, 1), "10.000 [sec]");
    // A mode the list does not hold stores -1 and shows the three rows.
    Type(g, kFixRowMode, 1, "Nonsense");
    page->OnEventsEndEdit(kFixRowMode, 1);
    EXPECT_EQ(f.session.FixDef.m_nMode, -1);
    EXPECT_EQ(VisibleRows(g), (R{1, 0, 0, 1, 1, 0, 0, 0}));
    // Notifications without a cell are ignored.
    page->OnEventsEndEdit(-1, 1);
    page->OnEventsEndEdit(2, -1);
}

TEST(FixingPage, ValuesAndTheLastFixNumber)
{
    ASSERT_TRUE(SetUnit(UNIT_METERS));
    FixingFixture f;
    CSurveyLine line(sLineInfo{"/data/Lines/Demo.ldb", "L1", 1, 2, 0});
    line.SetSection(0, 0, 0, 600, 800, 0, 0, 0, 0, 0, 0); // 1000 m long
    f.session.FixDef.m_nMode = FIX_MODE_DISTANCE_ALONG;
    f.session.FixDef.m_dInterval = 0; // shows and counts as 10
    f.session.FixDef.m_nIncrement = 1;
    f.session.FixDef.m_nSOLFix = 100;
    // Without a current line the last fix is the first.
    {
        CSessionFixing* page = f.Open();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->EventsGrid().GetItemText(kFixRowInterval, 1), "10.000 [m]");
        EXPECT_EQ(page->EventsGrid().GetItemText(kFixRowLastFix, 1), "100");
    }
    FixingFixture g;
    g.session.FixDef = f.session.FixDef;
    ASSERT_NE(g.session.AddLineCopy(line, true), nullptr);
    ASSERT_NE(g.session.GetCurrentLine(), nullptr);
    CSessionFixing* page = g.Open();
    ASSERT_NE(page, nullptr);
    QGridCtrl& grid = page->EventsGrid();
    EXPECT_EQ(grid.GetItemText(kFixRowLastFix, 1), "200");
    EXPECT_EQ(g.session.FixDef.m_dInterval, 0.0); // kept until edited
    // The page's example: interval 25, increment 1, first fix 100 on 1000 m.
    Type(grid, kFixRowInterval, 1, "25 [m]");
    page->OnEventsEndEdit(kFixRowInterval, 1);
    EXPECT_EQ(g.session.FixDef.m_dInterval, 25.0);
    EXPECT_EQ(grid.GetItemText(kFixRowLastFix, 1), "140");
    EXPECT_EQ(grid.GetItemText(kFixRowInterval, 1), "25.000 [m]");
    // Numbers are read as far as they go; no number reads as 0; only marked cells are read.
    Type(grid, kFixRowIncrement, 1, "5x");
    Type(grid, kFixRowFirstFix, 1, "abc");
    grid.SetItemText(kFixRowInterval, 1, "99"); // not marked: not read
    page->OnEventsEndEdit(kFixRowIncrement, 1);
    EXPECT_EQ(g.session.FixDef.m_nIncrement, 5);
    EXPECT_EQ(g.session.FixDef.m_nSOLFix, 0);
    EXPECT_EQ(g.session.FixDef.m_dInterval, 25.0);
    EXPECT_EQ(grid.GetItemText(kFixRowLastFix, 1), "200");
    // The time-outs are the stored milliseconds.
    Type(grid, kFixRowMode, 1, "Distance Preload");
    Type(grid, kFixRowPreload, 1, "250.5 [ms]");
    page->OnEventsEndEdit(kFixRowPreload, 1);
    EXPECT_EQ(g.session.FixDef.m_dPreloadTime, 250.5);
    EXPECT_EQ(grid.GetItemText(kFixRowPreload, 1), "250.50 [ms]");
}

TEST(FixingPage, PortsInUseByASerialDriverAreNotOffered)
{
    struct Case
    {
        std::vector<unsigned> computer;
        int stored;
        QStringList portOptions;
        int modeCount;
        int portAfterOpen;
    };
    const Case cases[] = {
        // COM3 is the GPS's; COM4 belongs to a driver of another kind. A stored
        // port that is not free gives way to the first free one.
        {{1, 3, 4}, 3, {"COM1", "COM4"}, 7, 1},
        {{1, 3, 4}, 4, {"COM1", "COM4"}, 7, 4},
        // No free port: neither the port list nor the modes that need one.
        {{3}, 3, {}, 5, 3},
        {{}, 0, {}, 5, 0},
    };
    for (const Case& c : cases)
    {
        FixingFixture f;
        f.ports.ports = c.computer;
        f.session.FixDef.m_nPortNumber = c.stored;
        CSessionFixing* page = f.Open();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(ComboOptions(page->EventsGrid(), kFixRowPort, 1), c.portOptions);
        EXPECT_EQ(ComboOptions(page->EventsGrid(), kFixRowMode, 1).size(), c.modeCount);
        EXPECT_EQ(f.session.FixDef.m_nPortNumber, c.portAfterOpen);
    }
    // A port text that matches no option leaves the port as it is.
    FixingFixture f;
    f.session.FixDef.m_nPortNumber = 4;
    CSessionFixing* page = f.Open();
    Type(page->EventsGrid(), kFixRowPort, 1, "COM9");
    page->OnEventsEndEdit(kFixRowPort, 1);
    EXPECT_EQ(f.session.FixDef.m_nPortNumber, 4);
    Type(page->EventsGrid(), kFixRowPort, 1, "COM1");
    page->OnEventsEndEdit(kFixRowPort, 1);
    EXPECT_EQ(f.session.FixDef.m_nPortNumber, 1);
}

TEST(FixingPage, FirstFixOnRecordingAndUniqueNumbersExcludeEachOther)
{
    FixingFixture f;
    f.session.FixDef.m_nFlags = FIX_FLAG_RESET_ON_RECORD | FIX_FLAG_BEEP;
    CSessionFixing* page = f.Open();
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->OptionsGrid();
    EXPECT_EQ(VisibleRows(g), (std::vector<bool>{1, 1, 1, 1, 0}));
    struct Step
    {
        int row;
        bool on;
        int flags;
        bool resetRowShown;
    };
    const Step steps[] = {
        {kFixOptUnique, true, FIX_FLAG_GENERATE_UNIQUE | FIX_FLAG_BEEP, true},
        {kFixOptResetUnique, true, FIX_FLAG_GENERATE_UNIQUE | FIX_FLAG_RESET_UNIQUE | FIX_FLAG_BEEP, true},
        {kFixOptFirstOnRecord, true, FIX_FLAG_RESET_ON_RECORD | FIX_FLAG_RESET_UNIQUE | FIX_FLAG_BEEP, false},
        {kFixOptBeep, false, FIX_FLAG_RESET_ON_RECORD | FIX_FLAG_RESET_UNIQUE, false},
        {kFixOptOnlyRecording, true, FIX_FLAG_RESET_ON_RECORD | FIX_FLAG_RESET_UNIQUE | FIX_FLAG_GENERATE_ON_RECORD,
         false},
    };
    for (const Step& s : steps)
    {
        Toggle(g, s.row, 0, s.on);
        page->OnOptionsEndEdit(s.row, 0);
        EXPECT_EQ(f.session.FixDef.m_nFlags, s.flags) << s.row;
        EXPECT_EQ(g.GetRowHeight(kFixOptResetUnique) > 0, s.resetRowShown) << s.row;
        // The boxes show what is stored.
        EXPECT_EQ(dynamic_cast<CGridCellCheck*>(g.GetCell(kFixOptUnique, 0))->GetCheck(),
                  (s.flags & FIX_FLAG_GENERATE_UNIQUE) != 0);
    }
}

TEST(FixingPage, ClosuresOnlyOnlineWithAClosureOutputSystem)
{
    struct Case
    {
        int runMode;
        bool closureSystem;
        bool shown;
    };
    for (const Case c : {Case{2, true, true}, Case{2, false, false}, Case{1, true, false}})
    {
        FixingFixture f(c.runMode);
        if (c.closureSystem)
            f.AddSystem(7, 0, 700, kClosureOutputSystemType, "Closure Out");
        CSessionFixing* page = f.Open();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(!page->ClosuresGroup().isHidden(), c.shown) << c.runMode;
        EXPECT_EQ(!page->ClosuresGrid().isHidden(), c.shown) << c.runMode;
        if (c.shown)
        {
            EXPECT_EQ(page->ClosuresGroup().title(), "Closure Generation to Closure Out");
        }
    }

    FixingFixture f;
    f.AddSystem(7, 0, 700, kClosureOutputSystemType, "Closure Out");
    f.session.ClosureDef.Flags = 0;
    CSessionFixing* page = f.Open();
    QGridCtrl& g = page->ClosuresGrid();
    EXPECT_EQ(g.GetItemText(kClosureRowMode, 1), "Disabled");
    EXPECT_EQ(VisibleRows(g), (std::vector<bool>{1, 0, 0}));
    Type(g, kClosureRowMode, 1, "Use fixnumber criteria");
    page->OnClosuresEndEdit(kClosureRowMode, 1);
    EXPECT_EQ(f.session.ClosureDef.Flags, CClosureDef::kUseFixCriteria);
    EXPECT_EQ(VisibleRows(g), (std::vector<bool>{1, 1, 1}));
    // The numbers are greyed and read-only until their box is checked.
    EXPECT_TRUE(g.GetCell(kClosureRowStart, 1)->IsReadOnly());
    Toggle(g, kClosureRowStart, 0, true);
    page->OnClosuresEndEdit(kClosureRowStart, 0);
    EXPECT_FALSE(g.GetCell(kClosureRowStart, 1)->IsReadOnly());
    EXPECT_TRUE(g.GetCell(kClosureRowStop, 1)->IsReadOnly());
    Type(g, kClosureRowStart, 1, "120");
    page->OnClosuresEndEdit(kClosureRowStart, 1);
    EXPECT_EQ(f.session.ClosureDef.StartClsFix, 120);
    EXPECT_EQ(f.session.ClosureDef.Flags, CClosureDef::kUseFixCriteria | CClosureDef::kStartFixInForce);
    Type(g, kClosureRowMode, 1, "Always active");
    page->OnClosuresEndEdit(kClosureRowMode, 1);
    EXPECT_EQ(f.session.ClosureDef.Flags, CClosureDef::kAlwaysActive | CClosureDef::kStartFixInForce);
    EXPECT_EQ(VisibleRows(g), (std::vector<bool>{1, 0, 0}));
}

TEST(FixingPage, AClickClearsTheOtherGridsSelection)
{
    FixingFixture f;
    CSessionFixing* page = f.Open();
    ASSERT_NE(page, nullptr);
    page->EventsGrid().SetFocusCell(3, 1);
    page->EventsGrid().SetSelectedRange(3, 1, 3, 1);
    page->OptionsGrid().NotifyClick(1, 0);
    EXPECT_EQ(page->EventsGrid().GetFocusRow(), -1);
    int r0, c0, r1, c1;
    page->EventsGrid().GetSelectedRange(r0, c0, r1, c1);
    EXPECT_EQ(r0, -1);
}
