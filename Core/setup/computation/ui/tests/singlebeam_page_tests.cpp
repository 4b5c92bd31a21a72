// The single-beam echosounder page in both of its hosts: the computation
// setup's page host (made by the page factory for a type-1 system) and a
// stand-in for the echosounder settings dialog that knows the page only as
// an IPageHost. The sounder is the tree fixture's system 4 with a fresh
// echosounder/DTM definition; the session holds route lines of 3, 50 and 51
// sections and a single line. Expected values are the page's rules worked
// by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "Core/setup/computation/ui/PageSystemSinglebeam.h"
#include "Core/setup/computation/ui/tests/page_fixture.h"
#include "Core/setup/echosounder/QuickBlocking.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/PageHost.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/kits/grid/GridCtrl.h"
#include "platform/suite/UnitLibrary.h"

namespace Rux::ComputationSetup
{
namespace
{
using Testing::PageFixture;
using SinglebeamPage = CPageSystemSinglebeam;
using Rules = CPageSystemSinglebeam::Rules;
namespace Es = Rux::Echosounder;

// The definition record, the page and D() are all tied together by this id.
constexpr int kSounder = 4;

// Counts a change only when the flags are exactly 1 and apply is enabled. A notification with
// another flag value leaves the counter alone, so a test that expects Modified() to rise also
// checks the flag the page sends.
struct SbEchoHost : QWidget, IPageHost
{
    int modified = 0;
    void SetModified(int flags, bool enableApply) override
    {
        if (flags == 1 && enableApply)
            ++modified;
    }
    void ApplySettings(bool) override {}
};

// Makes a line whose sections lie end to end along the easting, 10 units each: section 2 runs from
// 20 to 30. The tests depend on the number of sections, the two names and the record number, not
// on the shape.
CSurveyLine RouteLine(const std::string& file, const std::string& name, int record, int sections)
{
    sLineInfo info;
    info.fileName = file;
    info.lineName = name;
    info.recordNumber = record;
    CSurveyLine line(info);
    std::vector<sSectionRecord> records(static_cast<size_t>(sections));
    for (int i = 0; i < sections; ++i)
    {
        records[i].startEasting = i * 10.0;
        records[i].endEasting = i * 10.0 + 10.0;
    }
    line.SetSections(&records);
    return line;
}

// Holds one echosounder definition, a session with four lines, and the page in the chosen host.
// Tests act on the page through the grid helpers and read the outcome from the record with D(), so
// they check what was stored as well as what is displayed.
struct SbRig : PageFixture
{
    bool inSetup;
    CSession session;
    SbEchoHost echo;
    SinglebeamPage* echoPage = nullptr;
    bool qualityDriver = false;

    // The options go into the record before the first Show, because the page may already change
    // them while it builds its rows. The quality argument reaches only the dialog's context
    // function; in the computation setup it has no effect.
    SbRig(bool computationSetup, int32_t options = 0, bool quality = false)
        : inSetup(computationSetup), qualityDriver(quality)
    {
        sEsDtmDef d;
        InitEsDtmDef(&d);
        d.systemId = kSounder;
        d.options = options;
        CEsDtmDefView one;
        one.AddTail(&d);
        esDtm.AppendCopies(one);
        // The files are placed in the line data folder, yet the polygon test expects the bare
        // titles "Area" and "beta" in the record.
        const std::string lines = CProjectSettings::Instance().GetLineDataFolder(true).GetString();
        // The lines are added out of name order, and the line "Alpha" has the file title "Area",
        // so sorting by line name and storing by file title can be told apart. The counts 50 and
        // 51 lie on either side of the section limit for polygons.
        session.AddLine(RouteLine(lines + "beta.ylmline", "Beta", 11, 3), -1);
        session.AddLine(RouteLine(lines + "Area.ylmarea", "Alpha", 12, 50), -1);
        session.AddLine(RouteLine(lines + "long.ylmline", "Long", 13, 51), -1);
        session.AddLine(RouteLine(lines + "single.ylmline", "Single", 14, 1), -1);
        Show();
    }
    // Builds the page again from the record as it now stands. In the dialog case the old page is
    // deleted, so a reference to it or to its grids must not be kept across this call; P() and G()
    // fetch the current ones.
    void Show()
    {
        if (inSetup)
        {
            // The context has to be complete before SetContext passes it on, and the page is
            // requested only after that.
            context.lists = All();
            context.settings.session = &session;
            host->SetContext(context);
            EXPECT_EQ(host->ShowSystemPage(systems.FindById(kSounder), -1), 1);
            return;
        }
        // On the first call the pointer is null, and deleting null does nothing.
        delete echoPage;
        echoPage = new SinglebeamPage(&echo, &echo);
        echoPage->resize(500, 400);
        // The page gets a function rather than a finished context, so each call reads the session
        // and driver flag as they are at that moment. The function captures the rig, which
        // therefore has to outlive any use of it.
        echoPage->SetSystem(systems.FindById(kSounder), &esDtm, [this] {
            Es::sProcessingContext c;
            c.drivers.quality = qualityDriver;
            c.hasSession = true;
            c.lines = Es::SessionLines(session);
            Es::ReadProjectSettings(c);
            return c;
        });
        // Called by hand since no dialog is run here. It follows SetSystem so that the system, the
        // definitions and the context function are in place when the page initialises.
        echoPage->OnInitDialog();
    }
    SinglebeamPage& P() { return inSetup ? *PageOf<SinglebeamPage>() : *echoPage; }
    // Looks the record up in the list each time; the local definition in the constructor is only
    // the source for the copy. The system must have a record, as the result is dereferenced
    // unchecked.
    sEsDtmDef& D() { return *esDtm.FindById(kSounder); }
    int Modified() const { return inSetup ? owner.modified : echo.modified; }
    void ResetModified() { owner.modified = 0, echo.modified = 0; }
    // Any value other than FlagData gives the accuracy grid.
    CGridCtrl& G(Rules::eGrid g) { return g == Rules::FlagData ? P().BlockingGrid() : P().AccuracyGrid(); }
    // Translates a row kind into its present position, which changes as rows come and go. A
    // missing row is reported but does not stop the test, so the helpers that write to cells
    // return early on a negative result.
    int Row(Rules::eGrid g, int kind)
    {
        const int row = P().RowOf(g, kind);
        EXPECT_GE(row, 0) << "no row of kind " << kind;
        return row;
    }
    // The operator types into a cell (or picks a combo text) and leaves it.
    void Type(Rules::eGrid g, int kind, int col, const char* text)
    {
        const int row = Row(g, kind);
        if (row < 0)
            return;
        // The text and the modified state are set before the end-edit notice, because the page
        // reacts to that notice and has to find the finished cell.
        G(g).SetItemText(row, col, QString::fromUtf8(text));
        G(g).GetCell(row, col)->SetState(G(g).GetCell(row, col)->GetState() | GVIS_MODIFIED);
        G(g).NotifyEndEdit(row, col, 0);
    }
    // Both limits of a row typed before the row is left.
    void TypeRow(Rules::eGrid g, int kind, const char* min, const char* max)
    {
        const int row = Row(g, kind);
        if (row < 0)
            return;
        // One notice covers both cells. With two separate edits, the first limit would be put in
        // order against the old value of the second. Only column 2 is marked and notified, so the
        // page has to read the minimum from its cell as well.
        G(g).SetItemText(row, 1, QString::fromUtf8(min));
        G(g).SetItemText(row, 2, QString::fromUtf8(max));
        G(g).GetCell(row, 2)->SetState(G(g).GetCell(row, 2)->GetState() | GVIS_MODIFIED);
        G(g).NotifyEndEdit(row, 2, 0);
    }
    // The check box sits in column 0. Unlike the typing helpers, this sends the notice without
    // marking the cell modified. A failed assertion leaves only this helper, and the calling test
    // goes on.
    void Tick(Rules::eGrid g, int kind, bool on)
    {
        const int row = Row(g, kind);
        if (row < 0)
            return;
        auto* check = dynamic_cast<CGridCellCheck*>(G(g).GetCell(row, 0));
        ASSERT_NE(check, nullptr);
        check->SetCheck(on);
        G(g).NotifyEndEdit(row, 0, 0);
    }
    QString Text(Rules::eGrid g, int kind, int col) { return G(g).GetItemText(Row(g, kind), col); }
};

// The body builds its own rig on each pass, so nothing stored in one host carries over to the
// other. The trace names the host in a failure message.
void SbInBothHosts(const std::function<void(bool)>& test)
{
    for (bool setup : {true, false})
    {
        SCOPED_TRACE(setup ? "computation setup" : "echosounder dialog");
        test(setup);
    }
}

TEST(SinglebeamPage, BlockingRowsHeaderAndDriverFlags)
{
    SbInBothHosts([](bool setup) {
        // Quality and range bits on in the record, a driver without quality.
        SbRig r(setup, Es::ProcessingOption::Quality | Es::ProcessingOption::Range);
        // No quality row appears although the record asked for one: the driver flag decides, and
        // the bit is dropped with it.
        EXPECT_EQ(r.P().GetRules().Grid(Rules::FlagData).rows,
                  (std::vector<int>{Rules::RowHeader, Rules::RowDepth, Rules::RowHeave, Rules::RowHeight,
                                    Rules::RowPolygon}));
        EXPECT_EQ(r.D().options & Es::ProcessingOption::Quality, 0); // cleared before the rows are built
        CGridCtrl& g = r.G(Rules::FlagData);
        ASSERT_EQ(g.GetRowCount(), 5);
        // The unit is asked for at run time, so the header check does not depend on which unit is
        // set.
        const QString unit = QString::fromLatin1(GetUnitAbbr());
        EXPECT_EQ(g.GetItemText(0, 0), "Item");
        EXPECT_EQ(g.GetItemText(0, 1), "Min  [" + unit + "]");
        EXPECT_EQ(g.GetItemText(0, 2), "Max  [" + unit + "]");
        EXPECT_EQ(r.Text(Rules::FlagData, Rules::RowDepth, 0), "Depth outside");
        EXPECT_EQ(r.Text(Rules::FlagData, Rules::RowHeave, 0), "Heave above");
        EXPECT_EQ(r.Text(Rules::FlagData, Rules::RowPolygon, 0), "Inside / outside polygon");
        EXPECT_EQ(g.GetColumnWidth(0), SinglebeamPage::kLabelWidth);
        // Unchecked rows are read-only; the heave row has no minimum at all.
        EXPECT_TRUE(g.GetCell(r.Row(Rules::FlagData, Rules::RowDepth), 1)->IsReadOnly());
        r.Tick(Rules::FlagData, Rules::RowHeave, true);
        const int heave = r.Row(Rules::FlagData, Rules::RowHeave);
        EXPECT_TRUE(g.GetCell(heave, 1)->IsReadOnly());
        EXPECT_FALSE(g.GetCell(heave, 2)->IsReadOnly());
        // The label column changes from its initial width to this one once an edit has been
        // handled.
        EXPECT_EQ(g.GetColumnWidth(0), SinglebeamPage::kLabelWidthAfterEdit);
        // Range has no row here: its bit goes with the first store.
        EXPECT_EQ(r.D().options, Es::ProcessingOption::Heave);
    });
}

TEST(SinglebeamPage, BlockingLimitsAreStoredOrdered)
{
    SbInBothHosts([](bool setup) {
        SbRig r(setup);
        r.ResetModified();
        r.Tick(Rules::FlagData, Rules::RowDepth, true);
        EXPECT_GE(r.Modified(), 1);
        // The limits are typed the wrong way round: 12.5 as minimum and -3 as maximum. They are
        // stored swapped, and the cells are rewritten with the stored values to two decimals.
        r.TypeRow(Rules::FlagData, Rules::RowDepth, "12.5", "-3");
        EXPECT_DOUBLE_EQ(r.D().minDepth, -3.0);
        EXPECT_DOUBLE_EQ(r.D().maxDepth, 12.5);
        EXPECT_EQ(r.Text(Rules::FlagData, Rules::RowDepth, 1), "-3.00");
        EXPECT_EQ(r.Text(Rules::FlagData, Rules::RowDepth, 2), "12.50");

        r.Tick(Rules::FlagData, Rules::RowHeave, true);
        // Heave has only a maximum, so there is nothing to swap with; the sign is dropped instead
        // and -0.4 becomes 0.4.
        r.Type(Rules::FlagData, Rules::RowHeave, 2, "-0.4");
        EXPECT_DOUBLE_EQ(r.D().maxHeave, 0.4);

        r.Tick(Rules::FlagData, Rules::RowHeight, true);
        r.TypeRow(Rules::FlagData, Rules::RowHeight, "5", "-2");
        // The height limits are floats read by their offset in the record, so the template type
        // must match what is stored there.
        EXPECT_FLOAT_EQ(Es::EsDtmField<float>(r.D(), Es::kHeightMinOffset), -2.0f);
        EXPECT_FLOAT_EQ(Es::EsDtmField<float>(r.D(), Es::kHeightMaxOffset), 5.0f);
        using namespace Es::ProcessingOption;
        // Compared as a whole rather than by mask, which also shows that no other option bit was
        // set on the way.
        EXPECT_EQ(r.D().options, Depth | Heave | Height);

        // Unticked: the bit goes, the limits stay, the cells lock.
        r.Tick(Rules::FlagData, Rules::RowDepth, false);
        EXPECT_EQ(r.D().options, Heave | Height);
        EXPECT_DOUBLE_EQ(r.D().maxDepth, 12.5);
        EXPECT_TRUE(r.G(Rules::FlagData).GetCell(r.Row(Rules::FlagData, Rules::RowDepth), 2)->IsReadOnly());
    });
}

TEST(SinglebeamPage, QualityRowWithAQualityDriver)
{
    // Only the dialog's context carries driver flags in this rig.
    SbRig r(false, Es::ProcessingOption::Quality, true);
    EXPECT_NE(r.D().options & Es::ProcessingOption::Quality, 0);
    r.Tick(Rules::FlagData, Rules::RowQuality, true);
    // Both rules apply here: values are held within 0 to 255 and then ordered. 300 becomes 255 and
    // -5 becomes 0, giving 0 and 255; swapping first would end the same, so this case does not fix
    // the order of the steps.
    r.TypeRow(Rules::FlagData, Rules::RowQuality, "300", "-5");
    EXPECT_EQ(Es::EsDtmField<int32_t>(r.D(), Es::kQualityMinOffset), 0);
    EXPECT_EQ(Es::EsDtmField<int32_t>(r.D(), Es::kQualityMaxOffset), 255);
    EXPECT_EQ(r.Text(Rules::FlagData, Rules::RowQuality, 2), "255");
}

TEST(SinglebeamPage, PolygonChoicesFromTheSessionsRoutes)
{
    SbInBothHosts([](bool setup) {
        SbRig r(setup);
        const int row = r.Row(Rules::FlagData, Rules::RowPolygon);
        auto* inside = dynamic_cast<CGridCellCombo*>(r.G(Rules::FlagData).GetCell(row, 1));
        ASSERT_NE(inside, nullptr);
        // Routes of at most 50 sections, sorted by name; "<None>" first.
        EXPECT_EQ(inside->GetOptions(), (QStringList{"<None>", "Alpha", "Beta"}));
        EXPECT_TRUE(inside->IsReadOnly()); // the polygon filter is off

        r.Tick(Rules::FlagData, Rules::RowPolygon, true);
        EXPECT_FALSE(r.G(Rules::FlagData).GetCell(row, 1)->IsReadOnly());
        r.Type(Rules::FlagData, Rules::RowPolygon, 1, "Alpha");
        r.Type(Rules::FlagData, Rules::RowPolygon, 2, "Beta");
        const char* names = reinterpret_cast<const char*>(r.D().bytes + Es::kPolygonNamesOffset);
        // The record keeps file titles, not the line names shown in the combo: "Alpha" is stored
        // as "Area" and "Beta" as "beta". The record numbers 12 and 11 are kept in separate
        // fields.
        EXPECT_STREQ(names, "Area|beta||");
        EXPECT_EQ(Es::EsDtmField<int32_t>(r.D(), Es::kInsidePolygonOffset), 12);
        EXPECT_EQ(Es::EsDtmField<int32_t>(r.D(), Es::kOutsidePolygonOffset), 11);
        EXPECT_NE(r.D().options & Es::ProcessingOption::Polygon, 0);

        // Shown again after the page was made anew: matched by file title and record.
        r.Show();
        // The way back from the record: title "Area" with record 12 leads to the line name
        // "Alpha".
        EXPECT_EQ(r.Text(Rules::FlagData, Rules::RowPolygon, 1), "Alpha");
        EXPECT_EQ(r.Text(Rules::FlagData, Rules::RowPolygon, 2), "Beta");
    });
}

TEST(SinglebeamPage, AccuracyCheckAndUserLimits)
{
    SbInBothHosts([](bool setup) {
        SbRig r(setup);
        EXPECT_EQ(r.G(Rules::Accuracy).GetRowCount(), 1);
        EXPECT_TRUE(r.G(Rules::Accuracy).GetCell(0, 1)->IsReadOnly());

        // Ticked without a choice: depth and position limit, the default standard.
        r.Tick(Rules::Accuracy, Rules::RowTpe, true);
        // Type 3 limits both depth and position, which is why a user-defined standard later adds
        // both a horizontal and a vertical row.
        EXPECT_EQ(Es::EsDtmField<int32_t>(r.D(), Es::kErrorLimitTypeOffset), 3);
        EXPECT_EQ(r.Text(Rules::Accuracy, Rules::RowTpe, 1), "Depth and position limit");
        EXPECT_EQ(r.P().GetRules().Grid(Rules::Accuracy).rows, (std::vector<int>{Rules::RowTpe, Rules::RowStandard}));

        // A user-defined standard (3) brings both limits for type 3.
        const int row = r.Row(Rules::Accuracy, Rules::RowStandard);
        auto* standards = dynamic_cast<CGridCellCombo*>(r.G(Rules::Accuracy).GetCell(row, 1));
        ASSERT_NE(standards, nullptr);
        QString user;
        // The upper 16 bits of an item's data hold the kind of standard, and options and data
        // share an index. Searching for kind 3 keeps the test free of the displayed text.
        for (int i = 0; i < standards->GetOptions().size(); ++i)
            if ((standards->GetItemData()[static_cast<size_t>(i)] >> 16) == 3)
            {
                user = standards->GetOptions()[i];
                break;
            }
        ASSERT_FALSE(user.isEmpty());
        r.Type(Rules::Accuracy, Rules::RowStandard, 1, user.toUtf8().constData());
        EXPECT_EQ(Es::EsDtmField<int32_t>(r.D(), Es::kStandardKindOffset), 3);
        EXPECT_EQ(
            r.P().GetRules().Grid(Rules::Accuracy).rows,
            (std::vector<int>{Rules::RowTpe, Rules::RowStandard, Rules::RowMaxHorizontal, Rules::RowMaxVertical}));

        struct Case
        {
            int kind;
            const char* typed;
            double stored;
            size_t offset;
        };
        // A value outside the range falls back to a default instead of the nearest bound: 10000 is
        // kept, but 10000.5 gives 1, not 10000. For the vertical limit 1500 and -1 both give 0.5,
        // while 0.25 is kept.
        const Case cases[] = {
            {Rules::RowMaxHorizontal, "0", 1.0, Es::kMaxHorizontalTpeOffset},
            {Rules::RowMaxHorizontal, "10000", 10000.0, Es::kMaxHorizontalTpeOffset},
            {Rules::RowMaxHorizontal, "10000.5", 1.0, Es::kMaxHorizontalTpeOffset},
            {Rules::RowMaxVertical, "1500", 0.5, Es::kMaxVerticalTpeOffset},
            {Rules::RowMaxVertical, "0.25", 0.25, Es::kMaxVerticalTpeOffset},
            {Rules::RowMaxVertical, "-1", 0.5, Es::kMaxVerticalTpeOffset},
        };
        // The cases share one record and run in order. An accepted value stands between the two
        // rejected ones for each limit, so the second default must come from a new store and
        // cannot be left over from the first.
        for (const Case& c : cases)
        {
            r.Type(Rules::Accuracy, c.kind, 1, c.typed);
            EXPECT_DOUBLE_EQ(Es::EsDtmField<double>(r.D(), c.offset), c.stored) << c.typed;
        }

        // Unticked: no check, and only the first row is left.
        r.Tick(Rules::Accuracy, Rules::RowTpe, false);
        EXPECT_EQ(Es::EsDtmField<int32_t>(r.D(), Es::kErrorLimitTypeOffset), 0);
        EXPECT_EQ(r.G(Rules::Accuracy).GetRowCount(), 1);
    });
}

TEST(SinglebeamPage, AFocusCellInOneGridClearsTheOther)
{
    SbRig r(false);
    // Row 1 is the depth row, below the header; the accuracy grid has no header, so its first row
    // is 0. A focus row of -1 means that no cell has the focus.
    r.G(Rules::FlagData).SetFocusCell(1, 1);
    r.G(Rules::Accuracy).SetFocusCell(0, 1);
    EXPECT_EQ(r.G(Rules::FlagData).GetFocusRow(), -1);
    EXPECT_EQ(r.G(Rules::Accuracy).GetFocusRow(), 0);
}

} // namespace
} // namespace Rux::ComputationSetup
