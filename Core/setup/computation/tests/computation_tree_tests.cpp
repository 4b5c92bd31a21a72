// The tree's views, state images and clicks over a small hand-made template.
// The expected dumps were written from the tree's rules, item by item.
#include <gtest/gtest.h>

#include "Core/setup/computation/ComputationTree.h"
#include "Core/setup/computation/tests/tree_fixture.h"

namespace Rux::ComputationSetup
{
namespace
{
using Testing::TreeFixture;

// One expected view: the fill filter, whether an output definition is bound first, and the full
// text that Dump must return. The whole text is compared, so a changed icon, order, indent or
// selection in the tree or the fixture fails the case.
struct ViewCase
{
    int filter;
    // Set for the 1024 case. The bound definition names node 40002, which is why Antenna is the
    // one node that dump expects as enabled.
    bool withOutputNode;
    // One line per item, two spaces of indent per tree level. "state=-" stands for an item without
    // a state image, and " selected" ends the line of the selected item.
    const char* dump;
};

// The filters are sums of bits: 752 is 512 + 128 + 64 + 32 + 16, and 96 is 64 + 32. In these cases
// the views with bit 16 have the computations as roots and repeat the objects under each of them;
// the others start at the objects. The 752 dump has no output system although bit 512 is set,
// because such a system also needs an output definition in the bound lists.
const ViewCase kViews[] = {
    {752, false,
     "computation Primary icon=13 state=-\n"
     "  object Vessel icon=24 state=enabled selected\n"
     "    system DGPS icon=51 state=enabled\n"
     "    system USBL icon=42 state=enabled\n"
     "      observation Beacon icon=109 state=enabled\n"
     "    system Gyro icon=45 state=enabled\n"
     "    system MRU icon=43 state=disabled\n"
     "    system Sounder icon=41 state=disabled\n"
     "  object ROV icon=27 state=enabled\n"
     "  object Cutter icon=25 state=disabled\n"
     "  system Range icon=52 state=disabled\n"
     "    node Shore icon=36 state=disabled\n"
     "computation Backup icon=16 state=-\n"
     "  object Vessel icon=24 state=disabled\n"
     "    system DGPS icon=51 state=-\n"
     "    system USBL icon=42 state=-\n"
     "      observation Beacon icon=109 state=-\n"
     "    system Gyro icon=45 state=enabled\n"
     "    system MRU icon=43 state=disabled\n"
     "    system Sounder icon=41 state=disabled\n"
     "  object ROV icon=27 state=disabled\n"
     "  object Cutter icon=25 state=disabled\n"
     "  system Range icon=52 state=disabled\n"
     "    node Shore icon=36 state=disabled\n"},
    {16, false,
     "computation Primary icon=13 state=-\n"
     "  object Vessel icon=24 state=enabled\n"
     "    system DGPS icon=51 state=enabled selected\n"
     "    system USBL icon=42 state=enabled\n"
     "      observation Beacon icon=109 state=enabled\n"
     "  object ROV icon=27 state=enabled\n"
     "  object Cutter icon=25 state=disabled\n"
     "  system Range icon=52 state=disabled\n"
     "    node Shore icon=36 state=disabled\n"
     "computation Backup icon=16 state=-\n"
     "  object Vessel icon=24 state=disabled\n"
     "    system DGPS icon=51 state=-\n"
     "    system USBL icon=42 state=-\n"
     "      observation Beacon icon=109 state=-\n"
     "  object ROV icon=27 state=disabled\n"
     "  object Cutter icon=25 state=disabled\n"
     "  system Range icon=52 state=disabled\n"
     "    node Shore icon=36 state=disabled\n"},
    {96, false,
     "object Vessel icon=24 state=-\n"
     "  system Gyro icon=45 state=enabled selected\n"
     "  system MRU icon=43 state=disabled\n"
     "object ROV icon=27 state=-\n"
     "object Cutter icon=25 state=-\n"},
    {128, false,
     "object Vessel icon=24 state=-\n"
     "  system Sounder icon=41 state=disabled selected\n"
     "object ROV icon=27 state=-\n"
     "object Cutter icon=25 state=-\n"},
    {256, false,
     "object Vessel icon=24 state=-\n"
     "  node CRP icon=38 state=disabled selected\n"
     "  node Antenna icon=35 state=disabled\n"
     "object ROV icon=27 state=-\n"
     "  node Beacon icon=35 state=disabled\n"
     "object Cutter icon=25 state=-\n"},
    {2048, false, "object Cutter icon=25 state=- selected\n"},
    {1024, true,
     "object Vessel icon=24 state=-\n"
     "  node CRP icon=38 state=disabled selected\n"
     "  node Antenna icon=35 state=enabled\n"
     "object ROV icon=27 state=-\n"
     "  node Beacon icon=35 state=disabled\n"
     "object Cutter icon=25 state=-\n"},
};

TEST(ComputationTree, ViewsShowWhatTheirFilterSelects)
{
    for (const ViewCase& v : kViews)
    {
        // A new fixture and a new tree for each case, so that no selection or state carries over
        // from the view before.
        TreeFixture t;
        COutputDef output;
        output.m_nSystemId = 7;
        output.m_nAdjustmentId = 1;
        output.m_nNodeId = 40002;
        // The lists hold pointers to the test's own records. The output definition is declared
        // before the tree and so outlives it.
        TreeLists lists = t.Lists();
        if (v.withOutputNode)
            lists.output = &output;
        ComputationTree tree;
        tree.Bind(lists);
        tree.Fill(v.filter);
        EXPECT_EQ(tree.Dump(), v.dump) << "filter " << v.filter;
    }
}

// Runs the same filter, 0x200, twice over one tree. With the fixture's own lists the result is
// empty; once a definition for system 7 is in the output list, that system appears as a root and
// is selected.
TEST(ComputationTree, OutputSystemsOnlyWithTheirDefinitions)
{
    TreeFixture t;
    COutputDefList outputs;
    COutputDef def;
    def.m_nSystemId = 7;
    outputs.Add(def);
    ComputationTree tree;
    TreeLists lists = t.Lists();
    tree.Bind(lists);
    tree.Fill(0x200);
    EXPECT_EQ(tree.Dump(), "");
    lists.outputs = &outputs;
    // The lists changed after the first Bind, so they are bound again before the refill.
    tree.Bind(lists);
    tree.Fill(0x200);
    EXPECT_EQ(tree.Dump(), "system Output icon=55 state=- selected\n");
}

// Uses filter 96 as in the view table, where no observations appear under the gyro and MRU. With
// the raised level they do, but the systems that the filter leaves out, such as the sounder, stay
// hidden.
TEST(ComputationTree, AdvancedUsersSeeEveryObservationOfAVisibleSystem)
{
    TreeFixture t;
    ComputationTree tree;
    tree.Bind(t.Lists());
    // Set before the fill, since the fill decides which items exist.
    tree.SetLevels({1, 0});
    tree.Fill(96);
    EXPECT_EQ(tree.Dump(), "object Vessel icon=24 state=-\n"
                           "  system Gyro icon=45 state=enabled selected\n"
                           "    observation Heading icon=95 state=enabled\n"
                           "  system MRU icon=43 state=disabled\n"
                           "    observation Pitch icon=106 state=disabled\n"
                           "    observation Roll icon=107 state=disabled\n"
                           "    observation Heave icon=105 state=disabled\n"
                           "object ROV icon=27 state=-\n"
                           "object Cutter icon=25 state=-\n");
}

// The USBL observation under "Primary": each click moves the state one step
// (enabled, standby, disabled, enabled) and its two companions follow.
TEST(ComputationTree, StateClicksCycleAndCarryCompanions)
{
    TreeFixture t;
    ComputationTree tree;
    tree.Bind(t.Lists());
    tree.Fill(16);
    CAdjustDef* primary = t.computations.FindById(1);
    // The second argument is the computation id. It is needed because the same observation has an
    // item under each computation, and id 1 picks the one under "Primary".
    const int item = tree.FindTreeItem(t.observations.FindById(1000007), 1);
    ASSERT_GE(item, 0);
    // The expected result of one click: the image on the tree item and the state written to the
    // computation's entries.
    struct Step
    {
        int image;
        int entryState;
    };
    const Step steps[] = {
        {kStateStandby, kAdjEntrySuspended},
        {kStateDisabled, kAdjEntryDisabled},
        {kStateEnabled, kAdjEntryActive},
    };
    // The order of the steps matters, as each click starts from the state the last one left. The
    // item begins as enabled, so the first click gives standby and the third returns it to
    // enabled.
    for (const Step& s : steps)
    {
        ASSERT_TRUE(tree.SwitchState(item));
        // The index found before the loop is used after every click, so a click must change items
        // in place and not renumber them.
        EXPECT_EQ(tree.Items()[size_t(item)].state, s.image);
        for (int id : {1000007, 1000008, 1000009})
            EXPECT_EQ(primary->FindEntry(id)->state, s.entryState) << id;
    }
    // The other computation is not touched.
    EXPECT_EQ(t.computations.FindById(2)->FindEntry(1000007)->state, kAdjEntryDisabled);
}

// Unlike an observation, an enabled object goes straight to disabled in one click, with no standby
// step between. The click must also hand the owning computation to the trigger check.
TEST(ComputationTree, DisablingAnObjectAsksForTheTriggerCheck)
{
    TreeFixture t;
    ComputationTree tree;
    tree.Bind(t.Lists());
    CAdjustDef* checked = nullptr;
    // The callback only records its argument, so a null pointer afterwards would mean that the
    // check was never asked for.
    tree.SetTriggerCheck([&](CAdjustDef* c) { checked = c; });
    tree.Fill(16);
    const int vessel = tree.FindTreeItem(t.objects.FindById(1), 1);
    ASSERT_TRUE(tree.SwitchState(vessel));
    EXPECT_EQ(checked, t.computations.FindById(1));
    EXPECT_FALSE(t.computations.FindById(1)->UsesObject(1, &t.nodes, FALSE));
    EXPECT_EQ(tree.Items()[size_t(vessel)].state, kStateDisabled);
    // Enabling again brings the vessel's entries back.
    ASSERT_TRUE(tree.SwitchState(vessel));
    EXPECT_TRUE(t.computations.FindById(1)->UsesObject(1, &t.nodes, FALSE));
    EXPECT_EQ(tree.Items()[size_t(vessel)].state, kStateEnabled);
}

// A click is refused with false when the item has no state image or the index is outside the list.
// System 1 has an image under computation 1 but none under computation 2, so the same system can
// be clickable in one place and not in the other.
TEST(ComputationTree, ItemsWithoutAnImageIgnoreClicks)
{
    TreeFixture t;
    ComputationTree tree;
    tree.Bind(t.Lists());
    tree.Fill(752);
    EXPECT_FALSE(tree.SwitchState(0)); // a computation
    EXPECT_FALSE(tree.SwitchState(tree.FindTreeItem(t.systems.FindById(1), 2)));
    EXPECT_FALSE(tree.SwitchState(-1));
    // The item count is one past the last valid index, the upper counterpart of the -1 above.
    EXPECT_FALSE(tree.SwitchState(int(tree.Items().size())));
}

// In views without computations a click writes to the definition behind the item: the sounder's
// option bit 0x1000 in the first half, the output's node in the second.
TEST(ComputationTree, EchosounderSnippetAndOutputClicksWriteTheirDefinitions)
{
    TreeFixture t;
    auto def = CEsDtmDefList::NewRecord();
    def->systemId = 4;
    // Adopt takes over the record and returns a plain pointer to it, through which the test
    // watches the options after the unique pointer has been moved from.
    sEsDtmDef* sounder = t.esDtm.Adopt(std::move(def));
    ComputationTree tree;
    tree.Bind(t.Lists());
    tree.Fill(128);
    // Items that lie under no computation are looked up with -1.
    const int item = tree.FindTreeItem(t.systems.FindById(4), -1);
    ASSERT_TRUE(tree.SwitchState(item));
    EXPECT_EQ(sounder->options & 0x1000, 0x1000);
    ASSERT_TRUE(tree.SwitchState(item)); // enabled becomes standby: cleared
    EXPECT_EQ(sounder->options & 0x1000, 0);

    COutputDef output;
    TreeLists lists = t.Lists();
    lists.output = &output;
    tree.Bind(lists);
    tree.Fill(1024);
    ASSERT_TRUE(tree.SwitchState(tree.FindTreeItem(t.nodes.FindById(40003), -1)));
    // The click edits the bound definition itself. Its computation id becomes -1, the same value
    // that stands for "no computation" in the lookup.
    EXPECT_EQ(output.m_nNodeId, 40003);
    EXPECT_EQ(output.m_nAdjustmentId, -1);
}

// Here the clicks write to the object record: the steered node in view 256, the heading, attitude
// and heave lists in view 96.
TEST(ComputationTree, SteeredNodeAndAttitudeSourcesWithoutComputation)
{
    TreeFixture t;
    ComputationTree tree;
    tree.Bind(t.Lists());
    tree.Fill(256);
    ASSERT_TRUE(tree.SwitchState(tree.FindTreeItem(t.nodes.FindById(40002), -1)));
    EXPECT_EQ(t.objects.FindById(1)->priorityNode, 40002);

    tree.Fill(96);
    // Looked up after the refill, because indexes from the 256 view do not apply to the items of
    // this one.
    const int gyro = tree.FindTreeItem(t.systems.FindById(2), -1);
    ASSERT_TRUE(tree.SwitchState(gyro)); // enabled -> standby: taken out
    EXPECT_EQ(t.objects.FindById(1)->headingObs[0], 0);
    EXPECT_EQ(tree.Items()[size_t(gyro)].state, kStateDisabled);
    const int mru = tree.FindTreeItem(t.systems.FindById(3), -1);
    ASSERT_TRUE(tree.SwitchState(mru)); // disabled -> enabled: pitch and heave listed
    EXPECT_EQ(t.objects.FindById(1)->attitudeObs[0], 1000003);
    EXPECT_EQ(t.objects.FindById(1)->heaveObs[0], 1000005);
    EXPECT_EQ(tree.Items()[size_t(mru)].state, kStateEnabled);
}

// Under a computation as without one, enabling lists the gyro's heading
// first and anything else takes it out, leaving the other slots alone.
TEST(ComputationTree, AttitudeSourcesUnderAComputation)
{
    TreeFixture t;
    ComputationTree tree;
    tree.Bind(t.Lists());
    tree.Fill(752);
    const int gyro = tree.FindTreeItem(t.systems.FindById(2), 1);
    ASSERT_EQ(tree.Items()[size_t(gyro)].state, kStateEnabled);
    // A second heading source behind the gyro shows how the slots move. The list starts as
    // {1000002, 1000099}; taking the gyro out moves the other up to {1000099, 0}, and enabling it
    // again puts it back in front.
    t.objects.FindById(1)->headingObs[1] = 1000099;
    // Mode 3 has no standby image: after a removal the next click enables.
    const int listed[] = {0, 1000002, 0};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(tree.SwitchState(gyro));
        const int32_t* heading = t.objects.FindById(1)->headingObs;
        EXPECT_EQ(heading[0], listed[i] ? listed[i] : 1000099) << i;
        EXPECT_EQ(heading[1], listed[i] ? 1000099 : 0) << i;
        // The image follows the lists, not the click.
        EXPECT_EQ(tree.Items()[size_t(gyro)].state, listed[i] ? kStateEnabled : kStateDisabled) << i;
    }
}

// A selection is stored as 12 bytes that identify the data record, the kind of item and the
// computation, not the item's index. It can therefore be found again in another tree.
TEST(ComputationTree, RememberedSelectionRoundTripsOnlyAtItsExactSize)
{
    TreeFixture t;
    ComputationTree tree;
    tree.Bind(t.Lists());
    tree.Fill(752);
    tree.SetSelected(tree.FindTreeItem(t.systems.FindById(3), 2));
    const std::vector<uint8_t> stored = EncodeSelection(tree.Remembered());
    ASSERT_EQ(stored.size(), 12u);
    EXPECT_EQ(tree.Remembered().dataId, 3);
    EXPECT_EQ(tree.Remembered().kind, kKindSystem);
    EXPECT_EQ(tree.Remembered().computationId, 2);

    ComputationTree again;
    again.Bind(t.Lists());
    again.Fill(752);
    // A filter of -1 keeps the current view, so the stored system 3 under computation 2 is looked
    // for among the same items.
    again.Fill(-1, DecodeSelection(stored.data(), stored.size()));
    EXPECT_EQ(again.Selected(), again.FindTreeItem(t.systems.FindById(3), 2));
    // The parent must be open, or the restored selection would be hidden in a closed branch.
    EXPECT_TRUE(again.Items()[size_t(again.Items()[size_t(again.Selected())].parent)].expanded);

    // One byte too few and one too many are both rejected; there is no partial decoding.
    EXPECT_FALSE(DecodeSelection(stored.data(), 11));
    std::vector<uint8_t> longer = stored;
    longer.push_back(0);
    EXPECT_FALSE(DecodeSelection(longer.data(), longer.size()));
    // Without a stored value the previous selection stays.
    again.Fill(-1, std::nullopt);
    EXPECT_EQ(again.Remembered().dataId, 3);
}

// The extra flag acts on this fill alone: the view filter reads 752 afterwards. The last
// computation, id 2, is selected and opened down to its objects, while everything below the first
// one stays closed.
TEST(ComputationTree, NewestComputationViewOpensTheLastComputation)
{
    TreeFixture t;
    ComputationTree tree;
    tree.Bind(t.Lists());
    tree.Fill(752 | kViewNewestComputation);
    EXPECT_EQ(tree.ViewFilter(), 752);
    const TreeItem* selected = tree.FindItem(tree.Selected());
    // Stops the test here if nothing is selected, since the next lines read through the pointer.
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->kind, kKindComputation);
    EXPECT_EQ(selected->computationId, 2);
    for (const TreeItem& item : tree.Items())
        if (item.computationId == 1 && item.kind != kKindComputation)
        {
            EXPECT_FALSE(item.expanded) << static_cast<const char*>(item.text);
        }
    EXPECT_TRUE(tree.FindItem(tree.FindTreeItem(t.objects.FindById(1), 2))->expanded);
    // The opening ends at the object; the systems below it are visible but stay closed themselves.
    EXPECT_FALSE(tree.FindItem(tree.FindTreeItem(t.systems.FindById(2), 2))->expanded);
}

// Several types share an icon, such as system types 12 and 46 with icon 52, so a type cannot be
// told from its icon. A null computation is allowed and has an icon of its own, 11.
TEST(ComputationTree, IconTables)
{
    EXPECT_EQ(ComputationIcon(nullptr), 11);
    for (auto [type, icon] :
         std::vector<std::pair<int, int>>{{12, 52}, {46, 52}, {18, 58}, {43, 58}, {1, 41}, {45, 85}, {0, 40}, {47, 40}})
        EXPECT_EQ(SystemIcon(type), icon) << type;
    for (auto [type, icon] : std::vector<std::pair<int, int>>{
             {1, 88}, {3, 89}, {57, 95}, {75, 139}, {98, 135}, {99, 154}, {113, 168}, {114, 87}, {0, 87}, {80, 87}})
        EXPECT_EQ(ObservationIcon(type), icon) << type;
}

} // namespace
} // namespace Rux::ComputationSetup
