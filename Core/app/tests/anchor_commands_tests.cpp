// Anchor handling on a stand-in host: each command kind's effect on the
// anchor model, the message line and its time, the event stamp's epoch, the
// worker request, and the locally edited settings.
#include "Core/app/tests/doc_access.h"
#include "Core/app/tests/fake_anchor_handling_host.h"
#include "libraries/marine/AnchorResults.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"
#include "platform/win32/MessageBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace
{
using namespace Rux::Anchor;

sAnchorDef MakeAnchorDef(int id, const char* name, int32_t flags = 0)
{
    sAnchorDef a{};
    std::strncpy(a.name, name, sizeof a.name - 1);
    a.anchorId = id;
    a.flags = flags;
    TugObjectId(a) = TugComputationId(a) = TugNodeId(a) = kNoTug;
    RigObjectId(a) = 1;
    RigComputationId(a) = 1;
    WinchNodeId(a) = 5;
    return a;
}

void AddObject(CObjDefList& list, int id, const char* name)
{
    auto o = std::make_unique<sObjDef>();
    std::memset(o.get(), 0, sizeof(sObjDef));
    o->id = id;
    std::strncpy(o->name, name, sizeof o->name - 1);
    list.Adopt(std::move(o));
}

// The node of an object, and a computation of one observation from it (so
// that the computation positions the object).
void AddPositionedNode(CNodeDefList& nodes, CObsDefList& observations, CAdjDefList& computations, int object, int node,
                       int computation)
{
    sNodeDef n{};
    n.id = node;
    n.type = 3;
    n.objectId = object;
    nodes.Adopt(CNodeDefList::NewCopy(n));
    sObsDef o{};
    o.id = 1000 + computation;
    o.type = 1;
    o.fromNode = node;
    const sObsDef* stored = observations.Adopt(CObsDefList::NewCopy(o));
    auto* c = new CAdjustDef(computation, CString("C"));
    c->AddEntry(stored, nullptr);
    computations.AddTail(c);
}

// A rig (winch node 5, computation 1) with three racked anchors and two tugs
// (nodes 7 and 8, computations 2 and 3), in the given operation type, the
// clock at 12:04:05 UTC on 2026-12-17. Every command re-validates the setup
// against these definitions.
class AnchorDoc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddObject(objects, 1, "Rig");
        AddObject(objects, 20, "Tug Alpha");
        AddObject(objects, 21, "Tug Bravo");
        AddPositionedNode(nodes, observations, computations, 1, 5, 1);
        AddPositionedNode(nodes, observations, computations, 20, 7, 2);
        AddPositionedNode(nodes, observations, computations, 21, 8, 3);
        for (int id : {1, 2, 3})
            DocAccess::anchors(part).anchor_defs.AddTail(MakeAnchorDef(id, ("A" + std::to_string(id)).c_str(), RACKED));
        CAnchors::sVesselWrap alpha, bravo, winch;
        alpha.object_id = 20, alpha.computation_id = 2, alpha.node_id = 7;
        bravo.object_id = 21, bravo.computation_id = 3, bravo.node_id = 8;
        winch.object_id = 1, winch.computation_id = 1, winch.node_id = 5;
        DocAccess::anchors(part).tugs = {alpha, bravo};
        DocAccess::anchors(part).winches = {winch};
        DocAccess::anchors(part).Rig.object_id = 1;
        DocAccess::anchors(part).Rig.computation_id = 1;
        DocAccess::anchors(part).SetOperationType(1);
        DocAccess::utcNow(part) = [] { return CRUXTime(sMjdTime{61391, 12 * 3600 + 4 * 60 + 5.75}); };
        DocAccess::redrawAnchorWindow(part) = [this] { ++redraws; };
    }
    sAnchorDef& Anchor(int id) { return *DocAccess::anchors(part).anchor_defs.FindById(id); }
    Rux::App::sAnchorCommand Command(int kind, int anchor, int tug = 0, double e = 0, double n = 0)
    {
        Rux::App::sAnchorCommand c{};
        c.kind = kind;
        c.anchorId = anchor;
        c.tug = static_cast<uint8_t>(tug);
        c.easting = e;
        c.northing = n;
        return c;
    }
    const std::vector<std::string>& Lines() { return messages; }

    CObjDefList objects;
    CObsDefList observations;
    CNodeDefList nodes;
    CAdjDefList computations;
    Rux::App::CDocumentMutex mutex;
    std::vector<std::string> messages;
    Rux::Anchor::AnchorHandlingResults tugResults;
    Rux::App::CFakeAnchorHandlingHost host;
    Rux::App::CAnchorHandling part{host, mutex, objects, computations, nodes, messages, tugResults};
    int redraws = 0;
};

TEST_F(AnchorDoc, EachKindChangesTheAnchorAndLogsTheEvent)
{
    std::vector<std::pair<double, double>> stored;
    DocAccess::storeAnchorEvent(part) = [&](const sAnchorDef&, double e, double n) { stored.emplace_back(e, n); };

    // Connect tug 1 (Alpha): assigned; nothing stored, the message names the tug.
    EXPECT_TRUE(part.ExecuteAnchorCommand(Command(6, 3, 1)));
    EXPECT_TRUE(StateFlags(Anchor(3)) & TUG_ASSIGNED);
    EXPECT_TRUE(stored.empty());
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "[I] 12:04:05 : [ID3] Anchor A3 is racked on Rig. Target for tug Tug Alpha: Rig position");
    EXPECT_EQ(std::exchange(host.settingsRequests, 0), 1);
    EXPECT_EQ(redraws, 1);

    // Pick up by tug 1: in transit on the tug, the drop position cleared,
    // the event stored at the command's position.
    Anchor(3).position[0] = 5;
    EXPECT_TRUE(part.ExecuteAnchorCommand(Command(3, 3, 1, 100.5, 200.5)));
    EXPECT_EQ(StateFlags(Anchor(3)) & (RACKED | IN_TRANSIT | DROPPED), IN_TRANSIT);
    EXPECT_EQ(TugObjectId(Anchor(3)), 20);
    EXPECT_EQ(TugNodeId(Anchor(3)), 7);
    EXPECT_EQ(double(Anchor(3).position[0]), 0.0);
    EXPECT_EQ(GetColorIndex(Anchor(3)), DocAccess::anchors(part).s52StateTransit);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], std::make_pair(100.5, 200.5));
    EXPECT_EQ(Lines().back(), "[I] 12:04:05 : [ID3] Anchor A3 is on board Tug Alpha. Target for the tug: Planned "
                              "Anchor location");
    // Drop at a position: dropped, stored there.
    EXPECT_TRUE(part.ExecuteAnchorCommand(Command(4, 3, 0, 10, 20)));
    EXPECT_EQ(StateFlags(Anchor(3)) & (RACKED | IN_TRANSIT | DROPPED), DROPPED);
    EXPECT_EQ(GetColorIndex(Anchor(3)), DocAccess::anchors(part).s52StateDropped);
    EXPECT_EQ(double(Anchor(3).position[1]), 20.0);
    EXPECT_EQ(stored.back(), std::make_pair(10.0, 20.0));
    EXPECT_EQ(Lines().back(), "[I] 12:04:05 : [ID3] Anchor A3 is dropped on seabed. Target for tug Tug Alpha: "
                              "Dropped Anchor location");
    // Connect with an unknown tug number: disconnected, as kind 7.
    EXPECT_TRUE(part.ExecuteAnchorCommand(Command(6, 3, 9)));
    EXPECT_FALSE(StateFlags(Anchor(3)) & TUG_ASSIGNED);
    EXPECT_EQ(TugObjectId(Anchor(3)), kNoTug);
    // Rack; planned and dropped positions are stored at (0, 0).
    EXPECT_TRUE(part.ExecuteAnchorCommand(Command(5, 3)));
    EXPECT_EQ(StateFlags(Anchor(3)) & (RACKED | IN_TRANSIT | DROPPED), RACKED);
    const size_t storedBefore = stored.size();
    EXPECT_TRUE(part.ExecuteAnchorCommand(Command(1, 2, 0, 7, 8)));
    EXPECT_EQ(double(Anchor(2).planned[0]), 7.0);
    EXPECT_TRUE(part.ExecuteAnchorCommand(Command(2, 2, 0, 9, 10)));
    EXPECT_EQ(double(Anchor(2).position[0]), 9.0);
    ASSERT_EQ(stored.size(), storedBefore + 2);
    EXPECT_EQ(stored.back(), std::make_pair(0.0, 0.0));
    EXPECT_EQ(Lines().size(), 7u);

    // Hook-up kinds do nothing outside the hook-up operation; unknown anchor
    // or kind, nothing at all.
    const size_t lines = Lines().size();
    for (const Rux::App::sAnchorCommand& c :
         {Command(8, 1), Command(9, 1), Command(4, 99), Command(10, 1), Command(0, 1)})
        EXPECT_FALSE(part.ExecuteAnchorCommand(c)) << c.kind << " " << c.anchorId;
    EXPECT_EQ(Lines().size(), lines);
}

TEST_F(AnchorDoc, HookupOperation)
{
    DocAccess::anchors(part).SetOperationType(2);
    SetAnchorDropped(Anchor(1).flags);
    // Pick-up and rack belong to the rig's own handling: nothing changes and
    // no line is written.
    EXPECT_FALSE(part.ExecuteAnchorCommand(Command(3, 1, 1)));
    EXPECT_FALSE(part.ExecuteAnchorCommand(Command(5, 1)));
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(TugObjectId(Anchor(1)), kNoTug);
    // Deploy (9) and hook (8) toggle bit 64 on a dropped anchor.
    EXPECT_TRUE(part.ExecuteAnchorCommand(Command(9, 1)));
    EXPECT_EQ(StateFlags(Anchor(1)) & (DROPPED | DEPLOYED), DROPPED | DEPLOYED);
    EXPECT_EQ(GetAnchorStateText(Anchor(1)), "Dropped (Connected)");
    EXPECT_TRUE(part.ExecuteAnchorCommand(Command(8, 1)));
    EXPECT_EQ(StateFlags(Anchor(1)) & (DROPPED | DEPLOYED), DROPPED);
    EXPECT_EQ(Lines().back(), "[I] 12:04:05 : [ID1] Dropped anchor A1 is connected to rig Rig");
}

// The validation after each command keeps only what the definitions allow:
// the event and the message show the state that holds.
TEST_F(AnchorDoc, TheCommandsStateIsValidatedBeforeItIsStoredAndShown)
{
    std::vector<int32_t> storedStates;
    DocAccess::storeAnchorEvent(part) = [&](const sAnchorDef& a, double, double) {
        storedStates.push_back(a.flags & (RACKED | IN_TRANSIT | DROPPED));
    };
    // Picked up by a tug that is not connected to it: back on the rig.
    EXPECT_TRUE(part.ExecuteAnchorCommand(Command(3, 1, 1, 1, 2)));
    EXPECT_EQ(StateFlags(Anchor(1)) & (RACKED | IN_TRANSIT | DROPPED), RACKED);
    EXPECT_EQ(GetColorIndex(Anchor(1)), DocAccess::anchors(part).s52StateRacked);
    EXPECT_EQ(Lines().back(),
              "[I] 12:04:05 : [ID1] Anchor A1 is racked on Rig. No tug has been assigned to pick it up");
    // Dropped without a winch node: the rig cannot have run it out, it is free.
    WinchNodeId(Anchor(2)) = 0;
    EXPECT_TRUE(part.ExecuteAnchorCommand(Command(4, 2, 0, 3, 4)));
    EXPECT_EQ(StateFlags(Anchor(2)) & (RACKED | IN_TRANSIT | DROPPED), 0);
    EXPECT_EQ(Lines().back(),
              "[I] 12:04:05 : [ID2] Anchor A2 is free. No winch node (fairlead) has been connected to this anchor");
    EXPECT_EQ(storedStates, (std::vector<int32_t>{RACKED, 0}));
}

TEST_F(AnchorDoc, TheTugOfAnAnchorInTransitIsReassignedOnlyWhenConfirmed)
{
    EXPECT_TRUE(part.ExecuteAnchorCommand(Command(6, 1, 1)));
    EXPECT_TRUE(part.ExecuteAnchorCommand(Command(3, 1, 1)));
    // Anchor 2 wants tug 1, which carries anchor 1: No keeps everything.
    class Answer : public Rux::IMessageBoxService
    {
    public:
        explicit Answer(int a) : answer(a) {}
        int Show(const Rux::MessageBoxRequest& r) override
        {
            texts.push_back(r.text);
            return answer;
        }
        int answer;
        std::vector<std::string> texts;
    };
    auto no = std::make_shared<Answer>(IDNO);
    Rux::SetMessageBoxService(no);
    const size_t lines = Lines().size();
    EXPECT_FALSE(part.ExecuteAnchorCommand(Command(6, 2, 1)));
    ASSERT_EQ(no->texts.size(), 1u);
    EXPECT_EQ(no->texts[0],
              "This tug is already assigned to anchor A1\nAre you sure to re-assign the tug to the selected anchor");
    EXPECT_EQ(Lines().size(), lines);
    EXPECT_TRUE(StateFlags(Anchor(1)) & TUG_ASSIGNED);
    // Yes: anchor 2 takes the tug, anchor 1 is racked again and keeps its tug
    // fields without the assignment.
    Rux::SetMessageBoxService(std::make_shared<Answer>(IDYES));
    EXPECT_TRUE(part.ExecuteAnchorCommand(Command(6, 2, 1)));
    EXPECT_TRUE(StateFlags(Anchor(2)) & TUG_ASSIGNED);
    EXPECT_FALSE(StateFlags(Anchor(1)) & TUG_ASSIGNED);
    EXPECT_EQ(StateFlags(Anchor(1)) & (RACKED | IN_TRANSIT), RACKED);
    EXPECT_EQ(TugObjectId(Anchor(1)), 20);
    Rux::SetMessageBoxService(nullptr);
}

TEST_F(AnchorDoc, EventStampCountsFromTheAnchorEpoch)
{
    // 2000-01-01 00:00:00 UTC is MJD 51544: seven days after the epoch.
    DocAccess::utcNow(part) = [] { return CRUXTime(sMjdTime{51544, 0.0}); };
    EXPECT_TRUE(part.ExecuteAnchorCommand(Command(5, 2)));
    EXPECT_EQ(EventStamp(Anchor(2)), 7 * 86400);
    EXPECT_EQ(Lines().back().substr(0, 21), "[I] 00:00:00 : [ID2] ");
    // 1999-12-25 00:00:01 is second 1.
    DocAccess::utcNow(part) = [] { return CRUXTime(sMjdTime{51537, 1.9}); };
    EXPECT_TRUE(part.ExecuteAnchorCommand(Command(5, 2)));
    EXPECT_EQ(EventStamp(Anchor(2)), 1);
}

TEST_F(AnchorDoc, CommandFromAQueueEntry)
{
    CByteArray entry;
    entry.SetSize(464);
    const Rux::App::sAnchorCommand c = Command(4, 2, 0, 123.25, 456.5);
    std::memcpy(entry.GetData(), &c, sizeof c);
    EXPECT_TRUE(part.ExecuteAnchorCommand(entry));
    EXPECT_EQ(double(Anchor(2).position[0]), 123.25);
    // A short entry is zero-filled: kind 0 does nothing.
    CByteArray shortEntry;
    shortEntry.SetSize(3);
    EXPECT_FALSE(part.ExecuteAnchorCommand(shortEntry));
    EXPECT_FALSE(part.ExecuteAnchorCommand(CByteArray()));
}

TEST_F(AnchorDoc, LocalSettingsOfTheSelectedAnchor)
{
    std::vector<std::pair<double, double>> stored;
    DocAccess::storeAnchorEvent(part) = [&](const sAnchorDef&, double e, double n) { stored.emplace_back(e, n); };
    // No anchor selected: nothing.
    part.HandleLocalAnchorSettings();
    EXPECT_TRUE(Lines().empty());

    // Neither flag: the drop position is reset and the event still logged.
    DocAccess::localAnchor(part).selectedAnchor = 2;
    DocAccess::localAnchor(part).rememberedEasting = 11;
    DocAccess::localAnchor(part).rememberedNorthing = 12;
    Anchor(2).position[0] = 50;
    Anchor(2).position[1] = 60;
    part.HandleLocalAnchorSettings();
    EXPECT_EQ(double(Anchor(2).position[0]), 0.0);
    EXPECT_EQ(double(Anchor(2).position[1]), 0.0);
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(stored.back(), std::make_pair(11.0, 12.0));
    // Keep the remembered position.
    DocAccess::localAnchor(part).flags = Rux::App::kKeepRememberedPosition;
    part.HandleLocalAnchorSettings();
    EXPECT_EQ(double(Anchor(2).position[0]), 11.0);
    // Take the anchor end of the tug's result of kind 2, and its depth.
    Rux::Anchor::AnchorResult result;
    Rux::Anchor::MakeSampleAnchorResult(result, 2, {0, 0, 0}, {300, 400, -35});
    result.kind = 2;
    tugResults.anchors.push_back(result);
    Rux::Anchor::sPoint3 end;
    ASSERT_TRUE(result.GetAnchorEnd(end));
    DocAccess::localAnchor(part).flags = Rux::App::kTakeTugAnchorPosition;
    part.HandleLocalAnchorSettings();
    EXPECT_EQ(double(Anchor(2).position[0]), end.x);
    EXPECT_EQ(double(Anchor(2).position[1]), end.y);
    EXPECT_EQ(GetWaterDepth(Anchor(2)), end.z);
    // In the hook-up operation the remembered position is the anchor's own
    // and the tug result gives only the depth.
    DocAccess::anchors(part).SetOperationType(2);
    DocAccess::localAnchor(part).flags = Rux::App::kTakeTugAnchorPosition | Rux::App::kKeepRememberedPosition;
    Anchor(2).position[0] = 1;
    Anchor(2).position[1] = 2;
    part.HandleLocalAnchorSettings();
    EXPECT_EQ(double(Anchor(2).position[0]), 1.0);
    EXPECT_EQ(DocAccess::localAnchor(part).rememberedEasting, 1.0);
    EXPECT_EQ(stored.back(), std::make_pair(1.0, 2.0));
}

TEST(AnchorStateTexts, TextsAndMessagesByState)
{
    struct Case
    {
        int32_t flags;
        bool rigConnected;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {RACKED, true, "Racked", "Anchor X is racked on Rig"},
        {IN_TRANSIT, true, "Transit", "Anchor X is on board Rig. Target for the vessel: Planned Anchor location"},
        {0, true, "Free", "Anchor X is free. No winch node has been connected to this anchor"},
        {TUG_OPERATION | RACKED, true, "Not Assigned",
         "Anchor X is racked on Rig. No tug has been assigned to pick it up"},
        {TUG_OPERATION | IN_TRANSIT, true, "Transit (n/a)", ""},
        {TUG_OPERATION | TUG_ASSIGNED | RACKED, true, "Racked",
         "Anchor X is racked on Rig. Target for tug Tug: Rig position"},
        {TUG_OPERATION | TUG_ASSIGNED, true, "Free", ""},
        {TUG_OPERATION | HOOKUP_OPERATION | DROPPED, true, "Dropped (Connected)",
         "Dropped anchor X is connected to rig Rig"},
        {TUG_OPERATION | HOOKUP_OPERATION | DROPPED, false, "Dropped (Not Assigned)",
         "Anchor X is dropped on seabed but unconnected"},
        {TUG_OPERATION | HOOKUP_OPERATION | TUG_ASSIGNED | DROPPED | DEPLOYED, false, "Dropped (Deployed)",
         "Dropped anchor X is deployed by tug Tug to connect with rig Rig"},
        {TUG_OPERATION | HOOKUP_OPERATION | TUG_ASSIGNED | DROPPED | REMOTE, false, "Dropped (Hooked)",
         "Remote Dropped anchor X is connected to tug Tug"},
    };
    for (const Case& c : cases)
    {
        sAnchorDef a = MakeAnchorDef(1, "X");
        a.flags = c.flags;
        if (!c.rigConnected)
            WinchNodeId(a) = 0;
        EXPECT_EQ(GetAnchorStateText(a), c.text) << c.flags;
        EXPECT_EQ(GetAnchorStateMessage(a, "Rig", "Tug"), c.message) << c.flags;
    }
}
} // namespace
