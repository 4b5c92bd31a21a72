// The offset system's page inside the page host, on an offset system with
// two X offsets (port and starboard) and one Z offset: one row per offset
// or one per direction, the multi-cell copy, and the common-SD choice that
// goes to the document.
#include <gtest/gtest.h>

#include <QTest>

#include "Core/setup/computation/GnssRows.h"
#include "Core/setup/computation/tests/tree_fixture.h"
#include "Core/setup/computation/ui/ComputationPageFactory.h"
#include "Core/setup/computation/ui/PageSystemOffset.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

namespace Rux::ComputationSetup
{
namespace
{
using Testing::TreeFixture;

// Runs the offset system's page in the page host and checks the SDs it writes to the computation's
// entries. The owner stands in for the document: it holds the common-SD choice, which the page
// reads to decide between a row per offset and a row per direction, and it records each change of
// that choice. An edit is a changed cell followed by NotifyEndEdit; the page then updates one
// offset, a whole direction or the selected rows.
struct OffsetOwner : IAdjustmentSetupOwner
{
    int modified = 0;
    int common = 0;
    std::vector<int> written;
    void SetModified(int flag) override { modified = flag; }
    void SyncObjectSources(CAdjustDef*) override {}
    void RefreshComputations(CAdjustDef*) override {}
    void SetNavigation(bool) override {}
    int CommonOffsetSds() const override { return common; }
    // Stores the choice as well as logging it, so that the page reads the new value when it
    // refills its rows.
    void SetCommonOffsetSds(int on) override { written.push_back(common = on); }
};

constexpr int kXPort = 1000040, kXStbd = 1000041, kZ = 1000042;

// The host refers to the owner, the factory and the fixture's data, so it is declared last and
// destroyed first.
struct OffsetHost
{
    TreeFixture t;
    OffsetOwner owner;
    CComputationPageFactory factory;
    CAdjustmentProperty host{owner, factory};

    explicit OffsetHost(int common, int computation = 1)
    {
        // Must come before the page opens, as the first fill already depends on it.
        owner.common = common;
        t.System(9, "Offsets", 16);
        for (auto [id, name, type] : std::vector<std::tuple<int, const char*, int>>{
                 {kXPort, "Offset X Port", 37}, {kXStbd, "Offset X Stbd", 37}, {kZ, "Offset Z", 39}})
        {
            const sObsDef* o = t.Obs(id, name, type, 9, 40001, 40002);
            for (int i = 0; i < t.computations.GetCount(); ++i)
                t.computations.GetAt(i)->AddEntry(o, nullptr);
            // Every computation has the entries but only computation 1 enables them, so opening
            // the page on computation 2 shows a system that is not used. The SD of 0.5 is the
            // value that refused input must leave in place.
            t.computations.FindById(1)->EnableObservation(o);
            t.computations.FindById(1)->FindEntry(id)->aprioriSd = 0.5f;
        }
        PlanContext c;
        c.lists = t.Lists();
        host.SetContext(c);
        host.resize(400, 400);
        host.show();
        EXPECT_EQ(host.ShowSystemPage(t.systems.FindById(9), computation), 1);
    }
    CPageSystemOffset& Page() { return *dynamic_cast<CPageSystemOffset*>(host.GetContent()); }
    float Sd(int obs) { return t.computations.FindById(1)->FindEntry(obs)->aprioriSd; }
    void Type(int row, const char* text)
    {
        Page().OffsetsGrid().SetItemText(row, 1, QString::fromUtf8(text));
        Page().OffsetsGrid().NotifyEndEdit(row, 1, 0);
    }
};

TEST(OffsetSystemPage, RowsPerOffsetOrPerDirection)
{
    // With common SDs the two X offsets share a row. Names are cut at the first blank, so "Offset
    // X Port" and "Offset Z" both read "Offset".
    struct Case
    {
        int common;
        std::vector<QString> names;
    } cases[] = {
        {0, {"Offset X Port", "Offset X Stbd", "Offset Z"}},
        {1, {"Offset", "Offset"}}, // X then Z, cut before the first blank
    };
    for (const Case& c : cases)
    {
        OffsetHost h(c.common);
        QGridCtrl& g = h.Page().OffsetsGrid();
        ASSERT_EQ(g.GetRowCount(), 1 + int(c.names.size())) << c.common;
        EXPECT_EQ(g.GetItemText(0, 0), QStringLiteral("Offset"));
        EXPECT_EQ(g.GetItemText(0, 1), QStringLiteral("A priori SD"));
        for (int r = 0; r < int(c.names.size()); ++r)
        {
            EXPECT_EQ(g.GetItemText(r + 1, 0), c.names[size_t(r)]) << c.common << " " << r;
            EXPECT_TRUE(g.GetItemText(r + 1, 1).endsWith(QStringLiteral(" [m]")));
        }
    }
}

TEST(OffsetSystemPage, TypedValues)
{
    for (auto [text, stored] :
         std::vector<std::pair<const char*, float>>{{"0.2", 0.2f}, {"-0.05", 0.05f}, {"0", 0.5f}, {"abc", 0.5f}})
    {
        // A new host for each text, so every case starts from 0.5. The sign is dropped from -0.05,
        // while 0 and "abc" store nothing.
        OffsetHost h(0);
        h.Type(2, text);
        EXPECT_FLOAT_EQ(h.Sd(kXStbd), stored) << text;
        EXPECT_FLOAT_EQ(h.Sd(kXPort), 0.5f) << text;
        // The cell is read back as well: after refused input it must show the stored 0.5 again,
        // not the typed text.
        EXPECT_FLOAT_EQ(ReadCellNumber(h.Page().OffsetsGrid().GetItemText(2, 1).toLocal8Bit().constData()), stored);
        EXPECT_EQ(h.owner.modified, 1);
    }
    // With common SDs the direction's value goes to all of its offsets.
    OffsetHost h(1);
    // Row 1 is the X direction, so both X offsets take 0.3 and Z keeps 0.5.
    h.Type(1, "0.3");
    EXPECT_FLOAT_EQ(h.Sd(kXPort), 0.3f);
    EXPECT_FLOAT_EQ(h.Sd(kXStbd), 0.3f);
    EXPECT_FLOAT_EQ(h.Sd(kZ), 0.5f);
}

TEST(OffsetSystemPage, OneEditSetsTheSelection)
{
    OffsetHost h(0);
    // Selects the SD column of all three offsets; typing in row 3 alone must then set every one of
    // them.
    h.Page().OffsetsGrid().SetSelectedRange(1, 1, 3, 1);
    h.Type(3, "0.07");
    for (int id : {kXPort, kXStbd, kZ})
        EXPECT_FLOAT_EQ(h.Sd(id), 0.07f) << id;
}

TEST(OffsetSystemPage, CommonChoiceGoesToTheDocument)
{
    OffsetHost h(0);
    auto* check = dynamic_cast<CGridCellCheck*>(h.Page().SystemGrid().GetCell(0, 0));
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->GetCheck());
    check->SetCheck(true);
    h.Page().SystemGrid().NotifyEndEdit(0, 0, 0);
    // Exactly one write with the value 1; a repeated notification to the document would fail here.
    EXPECT_EQ(h.owner.written, std::vector<int>{1});
    // The header and two directions, where separate SDs gave the header and three offsets.
    EXPECT_EQ(h.Page().OffsetsGrid().GetRowCount(), 3); // X and Z
    EXPECT_EQ(h.owner.modified, 1);
}

TEST(OffsetSystemPage, AComputationWithoutTheSystem)
{
    OffsetHost h(0, 2);
    EXPECT_EQ(h.Page().SystemGrid().GetItemText(0, 0), QStringLiteral("This system is not used by the computation"));
    // Only the header is left, since computation 2 has no active offset.
    EXPECT_EQ(h.Page().OffsetsGrid().GetRowCount(), 1);
}

} // namespace
} // namespace Rux::ComputationSetup
