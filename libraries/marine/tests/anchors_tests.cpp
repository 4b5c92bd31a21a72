// The anchor-handling setup: its archive form against the independent writer
// (tools/anchor_archive_reference.py), the bytes handed to the module, the
// registry form with its older record sizes, the object roles; and the anchor
// states, texts, messages, colours, tug assignment and re-validation against
// small definition lists.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "libraries/core/RUXRegistry.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/marine/Anchors.h"
#include "libraries/marine/SettingsKeys.h"
#include "libraries/marine/tests/anchor_test_support.h"
#include "libraries/util/S52Colours.h"
#include "platform/mfc/ByteArray.h"
#include "platform/win32/MessageBox.h"

using namespace Rux::Anchor;
using AnchorTest::AnchorRegistryTest;
using AnchorTest::ArchiveLoadError;
using AnchorTest::ArchiveReference;
using AnchorTest::LoadArchive;
using AnchorTest::StoreArchive;

namespace
{
// The name field is cleared to its full length before the text goes in, because these records are
// written to the registry as raw bytes. A name that is too long is cut by snprintf and stays
// terminated.
CAnchors::sVesselWrap VesselRecord(int object, int computation, int node, const char* name)
{
    CAnchors::sVesselWrap v;
    v.object_id = object;
    v.computation_id = computation;
    v.node_id = node;
    std::memset(v.name, 0, sizeof v.name);
    std::snprintf(v.name, sizeof v.name, "%s", name);
    return v;
}

// Everything not set here is zero, the colour index included, so a colour of 0 in the state tests
// means that the operation did not choose one. The tug fields need kNoTug, as zero would not mark
// them as empty.
sAnchorDef AnchorRecord(int id, const char* name, int flags = 0)
{
    sAnchorDef a;
    std::memset(&a, 0, sizeof a);
    std::snprintf(a.name, sizeof a.name, "%s", name);
    a.anchorId = id;
    a.flags = flags;
    TugObjectId(a) = TugComputationId(a) = TugNodeId(a) = kNoTug;
    return a;
}

// A rig (object 1: reference node 101, winch nodes 111 and 112) and two tugs
// (objects 2 and 3 on nodes 201 and 301), each positioned by its own computation (10, 20, 30).
struct Definitions
{
    CObjDefList objects;
    CNodeDefList nodes;
    CObsDefList observations;
    // Declared last and so destroyed first, before the observations that its entries were given
    // pointers to.
    CAdjDefList computations;

    // A computation leads to its object through the observation's node: computation 20 holds
    // observation 1000020, which starts at node 201, and that node belongs to object 2.
    Definitions()
    {
        const auto object = [&](int id, const char* name, int reference) {
            sObjDef o;
            std::memset(&o, 0, sizeof o);
            o.id = id;
            std::snprintf(o.name, sizeof o.name, "%s", name);
            o.referenceNode = reference;
            objects.Adopt(CObjDefList::NewCopy(o));
        };
        const auto node = [&](int id, int object) {
            sNodeDef n;
            std::memset(&n, 0, sizeof n);
            n.id = id;
            n.type = 3;
            n.objectId = object;
            nodes.Adopt(CNodeDefList::NewCopy(n));
        };
        object(1, "Rig", 101);
        object(2, "Tug A", 201);
        object(3, "Tug B", 301);
        for (auto [id, obj] : {std::pair{101, 1}, {111, 1}, {112, 1}, {201, 2}, {301, 3}})
            node(id, obj);
        for (auto [adj, fromNode] : {std::pair{10, 101}, {20, 201}, {30, 301}})
        {
            sObsDef o;
            std::memset(&o, 0, sizeof o);
            o.id = 1000000 + adj;
            o.type = 1;
            o.fromNode = fromNode;
            // The entry is given the list's record, because o itself ends with each pass of the
            // loop.
            const sObsDef* stored = observations.Adopt(CObsDefList::NewCopy(o));
            auto* c = new CAdjustDef(adj, CString("C"));
            c->AddEntry(stored, nullptr);
            computations.AddTail(c);
        }
    }
};

// The values the reference script writes for "anchors", checked alike after archive, byte and
// registry loads. The ASSERT lines guard the indexes that follow them, but they leave only this
// function, so the calling test goes on.
void ExpectSampleSetup(const CAnchors& a)
{
    EXPECT_EQ(a.ProjectFile, "D:\\Jobs\\Anchors.pro");
    EXPECT_EQ(a.UseMainline, 0);
    EXPECT_EQ(a.SaveDropAnchor, 1);
    EXPECT_EQ(a.SavePickAnchor, 1);
    EXPECT_EQ(a.NameConvention, 1);
    EXPECT_EQ(a.NameCounter, 7);
    EXPECT_EQ(a.Radius1, 25.0);
    EXPECT_EQ(a.Radius2, 50.0);
    EXPECT_EQ(a.ColorDropAnchor, 3);
    EXPECT_EQ(a.ColorPickAnchor, 5);
    EXPECT_EQ(a.ColorGenAnchor, 12);
    EXPECT_EQ(a.HistoryMode, 1);
    EXPECT_EQ(a.HistoryFile, "/data/history.txt");
    EXPECT_EQ(a.OperationType, 1);
    EXPECT_EQ(a.Rig.object_id, 10);
    EXPECT_EQ(a.Rig.computation_id, 20);
    EXPECT_EQ(a.Rig.node_id, 30);
    ASSERT_EQ(a.GetWinchCount(), 2);
    EXPECT_EQ(a.winches[1].node_id, 32);
    EXPECT_STREQ(a.winches[1].name, "W2");
    ASSERT_EQ(a.GetTugCount(), 1);
    EXPECT_STREQ(a.tugs[0].name, "Tug A");
    EXPECT_EQ(a.catenary_settings.thread_count, 4);
    EXPECT_EQ(a.catenary_settings.touchdown_settings.flags, 7);
}
} // namespace

TEST(AnchorSetup, ReferenceArchiveLoadsAndResavesIdentically)
{
    const std::vector<BYTE> bytes = ArchiveReference("anchors");
    ASSERT_FALSE(bytes.empty());
    CAnchors a;
    // Both are moved away from their defaults first, so that a load which left them alone would be
    // noticed.
    a.ShowAdditionalSettings = 0;
    a.s52StateDropped = 13;
    ASSERT_EQ(ArchiveLoadError(a, bytes), "");
    ExpectSampleSetup(a);
    // What the archive does not hold is back at its default.
    EXPECT_EQ(a.ShowAdditionalSettings, 1);
    EXPECT_EQ(a.s52StateDropped, 6);
    const std::vector<BYTE> saved = StoreArchive(a);
    EXPECT_EQ(saved, bytes);
    // The winches end with a count of 2 and 80 bytes, then the tugs' count.
    ASSERT_GT(saved.size(), 124u);
    // The archive ends with a 2-byte count and one 40-byte tug, so that count starts 42 bytes
    // before the end. The winch count lies another 80 + 2 bytes before it.
    const size_t tugs = saved.size() - 2 - 40;
    EXPECT_EQ(saved[tugs - 80 - 2], 2);
    EXPECT_EQ(saved[tugs], 1);

    std::vector<BYTE> other = bytes;
    // An altered first byte makes the schema unknown, and the load has to say so with the class
    // name and badSchema.
    other[0] = 5;
    CAnchors b;
    int cause = 0;
    EXPECT_EQ(ArchiveLoadError(b, other, &cause), "File : (CAnchors class)");
    EXPECT_EQ(cause, CArchiveException::badSchema);
}

TEST(AnchorSetup, BytesForTheModuleLoadWholeOrNotAtAll)
{
    CAnchors a;
    LoadArchive(a, ArchiveReference("anchors"));
    // State colours are not part of the bytes, which is why the result still equals the reference
    // archive after this change.
    a.s52StateFree = 17;
    a.ShowAdditionalSettings = 0;
    CByteArray bytes;
    a.SerializeToBytes(bytes);
    EXPECT_EQ(std::vector<BYTE>(bytes.GetData(), bytes.GetData() + bytes.GetSize()), ArchiveReference("anchors"));

    CAnchors loaded;
    ASSERT_TRUE(loaded.SerializeFromBytes(bytes));
    ExpectSampleSetup(loaded);

    CAnchors copy;
    copy.Copy(a);
    EXPECT_EQ(copy.s52StateFree, 17);          // colours travel with a copy
    EXPECT_EQ(copy.ShowAdditionalSettings, 1); // this does not

    // Cut short, or a count larger than the bytes: refused, nothing changed.
    for (size_t cut : {size_t(1), size_t(50), size_t(bytes.GetSize() - 41), size_t(bytes.GetSize() - 1)})
    {
        // The four cuts leave a single byte, stop early in the setup, split the tugs' 2-byte
        // count, and take the last byte off the tug record.
        CByteArray part;
        part.SetSize(int(cut));
        std::memcpy(part.GetData(), bytes.GetData(), cut);
        CAnchors kept;
        // A mark that a partly applied load would replace with the sample's 7.
        kept.NameCounter = 99;
        EXPECT_FALSE(kept.SerializeFromBytes(part)) << cut;
        EXPECT_EQ(kept.NameCounter, 99);
    }
    CByteArray huge(bytes);
    // The low byte comes first, so the count becomes 0x7FFE, or 32766 winches of 40 bytes. That is
    // about 1.3 MB, while only 122 bytes follow the count.
    huge.GetData()[huge.GetSize() - 2 - 40 - 80 - 2] = 0xFE; // winch count 0x..FE
    huge.GetData()[huge.GetSize() - 2 - 40 - 80 - 1] = 0x7F;
    EXPECT_FALSE(CAnchors().SerializeFromBytes(huge));
}

class AnchorSetupRegistry : public AnchorRegistryTest
{
protected:
    CRUXRegistry owner{"Projects", "Harbour", 1, 1};
};

TEST_F(AnchorSetupRegistry, RoundTripsAndAShorterListLeavesNoOldValues)
{
    CAnchors a;
    LoadArchive(a, ArchiveReference("anchors"));
    a.s52StateTransit = 20;
    a.ShowAdditionalSettings = 0;
    // The two loaded winches stay and three are added, so the first save writes Winch0 to Winch4.
    // The second save has to remove Winch2 to Winch4 again.
    a.winches.resize(5, VesselRecord(10, 20, 33, "W"));
    CAnchorGenerate::sNodeWrap n = MakeNodeWrap();
    n.node_id = 4;
    a.generator.AddNode(n);
    a.SaveToRegistry(owner, "db1");
    a.winches.resize(2);
    a.SaveToRegistry(owner, "db1");

    // Opens the stored key directly, since a load reads only as many winches as the count says and
    // would not show values left behind.
    CRUXRegistry key("Projects\\Harbour", "Anchors\\db1", 1, 1);
    BYTE probe[40];
    EXPECT_TRUE(key.ReadBinary("Winch1", probe, sizeof probe));
    EXPECT_FALSE(key.ReadBinary("Winch2", probe, sizeof probe));

    CAnchors loaded;
    ASSERT_TRUE(loaded.LoadFromRegistry(owner, "db1"));
    ExpectSampleSetup(loaded);
    EXPECT_EQ(loaded.s52StateTransit, 20);
    EXPECT_EQ(loaded.ShowAdditionalSettings, 0);
    EXPECT_EQ(loaded.generator.GetNodeCount(), 1);

    CAnchors none;
    none.NameCounter = 5;
    EXPECT_FALSE(none.LoadFromRegistry(owner, "other")); // never saved
    // A load that finds nothing still puts the object back to its defaults: the counter is 1 and
    // no longer 5.
    EXPECT_EQ(none.NameCounter, 1);
    // The attempt to load must not have created the key.
    EXPECT_FALSE(Rux::Anchor::RegistryKeyExists("Projects\\Harbour", "Anchors\\other", 1, 1));
}

TEST_F(AnchorSetupRegistry, OlderVersionsReadTheFirstBytesOfEachRecord)
{
    // The version decides how much of a stored record counts. Without one, or with 2, only the
    // three ids are read; 3 adds observation_id, whose expected value is in the reserved column; 4
    // takes the whole record with its name.
    const struct
    {
        const char* version; // null: no "Version" value
        int node;
        int reserved;
    } cases[] = {{nullptr, 30, 0}, {"2", 30, 0}, {"3", 30, 77}, {"4", 30, 77}};
    for (const auto& c : cases)
    {
        // Empties the key so that no value of the case before, its version above all, is read in
        // this one.
        DeleteRegistrySettings("Projects\\Harbour", "Anchors", 1, 1);
        {
            CRUXRegistry key("Projects\\Harbour", "Anchors", 1, 1);
            key.WriteString("ProjectFile", "x.ylmline");
            if (c.version)
                key.WriteInt("Version", std::atoi(c.version));
            CAnchors::sVesselWrap rig = VesselRecord(10, 20, 30, "Stored");
            rig.observation_id = 77;
            key.WriteBinary("Rig", reinterpret_cast<const BYTE*>(&rig), sizeof rig);
            // Two tugs are claimed but only Tug0 is written, which covers a record that is missing
            // from the store.
            key.WriteInt("TugCount", 2);
            key.WriteBinary("Tug0", reinterpret_cast<const BYTE*>(&rig), sizeof rig);
        }
        CAnchors a;
        ASSERT_TRUE(a.LoadFromRegistry(owner, ""));
        const bool whole = c.version && std::atoi(c.version) >= 4;
        for (const CAnchors::sVesselWrap* v : {&a.Rig, &a.tugs[0]})
        {
            EXPECT_EQ(v->node_id, c.node);
            EXPECT_EQ(v->observation_id, c.reserved) << (c.version ? c.version : "none");
            EXPECT_STREQ(v->name, whole ? "Stored" : "<none>");
        }
        ASSERT_EQ(a.GetTugCount(), 2);
        EXPECT_EQ(a.tugs[1].computation_id, -1); // a missing value leaves the new record
    }
}

TEST_F(AnchorSetupRegistry, ObjectRolesLoadOnlyForObjectsThatExist)
{
    Definitions d;
    CAnchors a;
    sAnchorDef anchor = AnchorRecord(1, "A1");
    RigObjectId(anchor) = 1;
    RigComputationId(anchor) = 10;
    TugObjectId(anchor) = 2;
    TugComputationId(anchor) = 20;
    TugNodeId(anchor) = 201;
    a.anchor_defs.AddTail(anchor);
    // The call returns false here and still fills the roles from the anchor list: object 1 becomes
    // the rig and object 2 a tug.
    EXPECT_FALSE(a.SetDefinitions(nullptr, &d.objects, &a.anchor_defs));
    EXPECT_EQ(a.object_setup.CountRole(CAnchorObjectSetup::RoleRig), 1);
    ASSERT_NE(a.object_setup.GetNthOfRole(0, CAnchorObjectSetup::RoleTug), nullptr);
    EXPECT_EQ(a.object_setup.GetNthOfRole(0, CAnchorObjectSetup::RoleTug)->node_id, 201);

    // There is no object 42. The entry is accepted and saved all the same, and has to be left out
    // on loading.
    CAnchorObjectSetup::sEntry ghost{42, 1, 1, 1};
    a.object_setup.SetAt(ghost);
    a.SaveToRegistry(owner, "");
    // The fields are object, computation, node and role. Object 3 is named by no anchor, so its
    // role and node can reach b only through the registry.
    CAnchorObjectSetup::sEntry changed{3, 30, 301, 1};
    {
        CRUXRegistry key("Projects\\Harbour", "Anchors", 1, 1);
        key.WriteBinary("Anchor Object 2", reinterpret_cast<const BYTE*>(&changed), sizeof changed);
    }
    CAnchors b;
    // Has to come before the load, which keeps only the entries whose object is in this list.
    b.SetDefinitions(nullptr, &d.objects, &a.anchor_defs);
    ASSERT_TRUE(b.LoadFromRegistry(owner, ""));
    EXPECT_EQ(b.object_setup.Find(42), nullptr);
    CAnchorObjectSetup::sEntry e;
    EXPECT_TRUE(b.object_setup.Get(3, e));
    EXPECT_EQ(e.role, 1);
    EXPECT_EQ(e.node_id, 301);
}

TEST_F(AnchorSetupRegistry, ACrashBetweenDeleteAndRewriteKeepsTheOldSetup)
{
    CAnchors a;
    a.NameCounter = 5;
    a.winches.resize(3, VesselRecord(1, 10, 111, "W"));
    a.SaveToRegistry(owner, "");
    // The crash is played in a child process. Its death leaves the store as it was at that moment,
    // and the parent then reads it as the next start of the program would.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The observer runs in the middle of the save and ends the child with _exit. That runs no
        // destructors, so the child's copy of the fixture does not remove the folder the parent
        // still needs.
        Rux::Anchor::SetRegistrySaveObserverForTest([] { ::_exit(0); });
        CAnchors changed;
        changed.NameCounter = 9;
        CRUXRegistry mine("Projects", "Harbour", 1, 1);
        changed.SaveToRegistry(mine, "");
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // 0 means that the observer was reached, 3 that the save ran through without calling it; only
    // the first makes the rest of the test meaningful.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    CAnchors read;
    ASSERT_TRUE(read.LoadFromRegistry(owner, ""));
    // The old setup is back in full: counter 5 and all three winches, with nothing of the child's
    // 9.
    EXPECT_EQ(read.NameCounter, 5);
    EXPECT_EQ(read.GetWinchCount(), 3);
}

TEST(AnchorStates, OperationsTextsMessagesAndColours)
{
    enum Op
    {
        Rack,
        PickUp,
        Drop,
        Deploy,
        HookUp,
        Assign,
        Unassign
    };
    // Type 0 works with a single vessel, 1 with tugs, and 2 is the hook-up of anchors already
    // dropped. Each row starts from its flags, carries out one operation and gives the text,
    // message and colour that result. Assigning and unassigning choose no colour, so their rows
    // expect the 0 that AnchorRecord() leaves.
    const struct
    {
        int operationType;
        int flags; // before, with the assignment bits
        Op op;
        const char* text;
        const char* message;
        int colour;
    } cases[] = {
        {0, 0, Rack, "Racked", "Anchor A1 is racked on Rig", 11},
        {0, RACKED, PickUp, "Transit", "Anchor A1 is on board Rig. Target for the vessel: Planned Anchor location", 4},
        {0, IN_TRANSIT, Drop, "Dropped", "Anchor A1 is dropped on seabed", 6},
        {1, 0, Rack, "Not Assigned", "Anchor A1 is racked on Rig. No tug has been assigned to pick it up", 11},
        {1, RACKED, Assign, "Racked", "Anchor A1 is racked on Rig. Target for tug Tug A: Rig position", 0},
        {1, RACKED | TUG_ASSIGNED, PickUp, "Transit",
         "Anchor A1 is on board Tug A. Target for the tug: Planned Anchor location", 4},
        {1, IN_TRANSIT | TUG_ASSIGNED, Drop, "Dropped",
         "Anchor A1 is dropped on seabed. Target for tug Tug A: Dropped Anchor location", 6},
        {1, IN_TRANSIT | TUG_ASSIGNED, Unassign, "Not Assigned",
         "Anchor A1 is racked on Rig. No tug has been assigned to pick it up", 0},
        {1, DROPPED, Unassign, "Dropped", "Anchor A1 is dropped on seabed. No tug has been assigned to pick it up", 0},
        {2, DROPPED, Assign, "Dropped (Hooked)", "Dropped anchor A1 is connected to tug Tug A", 0},
        {2, DROPPED | TUG_ASSIGNED, Deploy, "Dropped (Deployed)",
         "Dropped anchor A1 is deployed by tug Tug A to connect with rig Rig", 6},
        {2, DROPPED | DEPLOYED | TUG_ASSIGNED, HookUp, "Dropped (Hooked)",
         "Dropped anchor A1 is connected to tug Tug A", 4},
        {2, DROPPED | DEPLOYED | TUG_ASSIGNED, Unassign, "Dropped (Not Assigned)",
         "Anchor A1 is dropped on seabed but unconnected", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text + std::string(" / ") + c.message);
        CAnchors setup;
        setup.anchor_defs.AddTail(AnchorRecord(1, "A1", c.flags));
        // Called after the anchor is in the list, because the type has to reach the anchor's own
        // flags: the texts below are made from the anchor alone.
        setup.SetOperationType(c.operationType);
        sAnchorDef& a = *setup.anchor_defs.FindById(1);
        switch (c.op)
        {
        case Rack: setup.RackAnchor(1); break;
        case PickUp: setup.PickUpAnchor(1); break;
        case Drop: setup.DropAnchor(1); break;
        case Deploy: setup.DeployAnchor(1); break;
        case HookUp: setup.HookUpAnchor(1); break;
        case Assign: setup.AssignTugById(1, 2, 20, 201); break;
        // An anchor in transit goes back to the rig when its tug is taken away, since nothing
        // carries it any more. A dropped one stays dropped.
        case Unassign: setup.UnassignTugById(1); break;
        }
        EXPECT_EQ(GetAnchorStateText(a), c.text);
        EXPECT_EQ(GetAnchorStateMessage(a, "Rig", "Tug A"), c.message);
        EXPECT_EQ(GetColorIndex(a), c.colour);
        if (c.op == Unassign)
        {
            // Unassigning empties the tug field, while an anchor that loses its tug to another
            // anchor keeps it.
            EXPECT_EQ(TugObjectId(a), kNoTug);
        }
    }
    // Unknown ids change nothing.
    CAnchors setup;
    setup.anchor_defs.AddTail(AnchorRecord(1, "A1"));
    setup.DropAnchor(7);
    setup.AssignTugById(7, 2, 20, 201);
    EXPECT_EQ(setup.anchor_defs.GetAt(0)->flags, 0);
    EXPECT_EQ(CAnchors::GetStateName(2), "Dropped");
    EXPECT_EQ(CAnchors::GetStateName(3), "Unknown");
}

TEST(AnchorStates, ColoursOfTextAndBuoyRadius)
{
    sAnchorDef a = AnchorRecord(1, "A1");
    const struct
    {
        uint32_t scheme;
        int index;
        int text; // S-52 index
    } cases[] = {
        {1, 1, 0}, {1, 11, 0}, {1, 0, 1}, {1, 6, 1}, {3, 1, 0}}; // at night white is black: the other one is taken
    // The fill is the anchor's own index. The text takes index 0 or 1, whichever stands out
    // against that fill in the scheme.
    for (const auto& c : cases)
    {
        SetColorIndex(a, c.index);
        EXPECT_EQ(GetAnchorColor(a, c.scheme), GetS52ColorRGB(uint32_t(c.index), c.scheme));
        EXPECT_EQ(GetAnchorTextColor(a, c.scheme), GetS52ColorRGB(uint32_t(c.text), c.scheme)) << c.index;
    }
    const struct
    {
        double pennant, depth;
        bool ok;
        double radius;
    } buoys[] = {{50, 30, true, 40}, {30, 50, false, 0}, {30, 30, true, 0}, {0, 30, false, 0}};
    // Pennant line, depth and radius form a right triangle: 50 m of line in 30 m of water reach
    // sqrt(2500 - 900) = 40 m. Equal lengths give 0 and still count, while a line shorter than the
    // depth is refused.
    for (const auto& b : buoys)
    {
        SetRecordDouble(a, 16, b.pennant);
        SetWaterDepth(a, b.depth);
        double r = -1;
        EXPECT_EQ(GetBuoyRadius(a, r), b.ok);
        // On refusal the radius is not looked at, so callers have to go by the return value.
        if (b.ok)
        {
            EXPECT_DOUBLE_EQ(r, b.radius);
        }
    }
}

TEST(AnchorStates, ReassigningATugHeldInTransitAsksAndRacksTheOther)
{
    CAnchors setup;
    setup.SetOperationType(1);
    setup.anchor_defs.AddTail(AnchorRecord(1, "A1", RACKED));
    setup.anchor_defs.AddTail(AnchorRecord(2, "A2", RACKED));
    // Repeated because the first call met an empty list; this one reaches the two anchors added
    // since.
    setup.SetOperationType(1);
    setup.AssignTugById(2, 2, 20, 201);
    // A2 now holds Tug A in transit, the case in which giving the tug to another anchor needs a
    // question.
    setup.PickUpAnchor(2);
    sAnchorDef& a1 = *setup.anchor_defs.FindById(1);
    sAnchorDef& a2 = *setup.anchor_defs.FindById(2);
    // The headless message box answers the default, No.
    EXPECT_FALSE(setup.ConfirmTugReassignment(a1, 2, 20, 201));
    // Tug B serves no anchor, so there is nothing to ask and the answer is yes.
    EXPECT_TRUE(setup.ConfirmTugReassignment(a1, 3, 30, 301));
    // AssignTug itself does not ask, so a confirmation has to come before it. It takes the tug
    // from A2 and racks A2, which keeps one tug from carrying two anchors.
    setup.AssignTug(a1, 2, 20, 201);
    EXPECT_TRUE(a1.flags & TUG_ASSIGNED);
    EXPECT_FALSE(a2.flags & TUG_ASSIGNED);
    EXPECT_TRUE(IsRacked(a2));
    EXPECT_EQ(TugObjectId(a2), 2); // keeps its tug fields
}

TEST(AnchorStates, ValidationAgainstTheDefinitions)
{
    Definitions d;
    // Tug n gets computation n * 10 and node n * 100 + 1, which fits the definitions for 2 and 3;
    // 9 gives 90 and 901, which do not exist. With 0 the tug fields stay at kNoTug.
    const auto anchor = [](int id, int flags, int winch, int tug) {
        sAnchorDef a = AnchorRecord(id, ("A" + std::to_string(id)).c_str(), flags);
        RigObjectId(a) = 1;
        RigComputationId(a) = 10;
        WinchNodeId(a) = winch;
        if (tug)
        {
            TugObjectId(a) = tug;
            TugComputationId(a) = tug * 10;
            TugNodeId(a) = tug * 100 + 1;
        }
        return a;
    };
    CAnchors setup;
    // The order matters: anchors 2 and 3 both claim Tug A in transit, and the one that comes first
    // in the list keeps it.
    setup.anchor_defs.AddTail(anchor(1, RACKED, 111, 0));
    setup.anchor_defs.AddTail(anchor(2, IN_TRANSIT | TUG_ASSIGNED, 112, 2));
    setup.anchor_defs.AddTail(anchor(3, IN_TRANSIT | TUG_ASSIGNED, 112, 2)); // the same tug: loses it
    setup.anchor_defs.AddTail(anchor(4, DROPPED, 0, 0));                     // no winch: free
    setup.anchor_defs.AddTail(anchor(5, IN_TRANSIT | TUG_ASSIGNED, 111, 9)); // tug object unknown
    // Fills the rig, the winches and the tugs from what the anchors refer to, and corrects the
    // state of anchors whose references do not hold.
    setup.UpdateFromDefinitions(d.objects, d.computations, d.nodes);

    EXPECT_EQ(setup.Rig.object_id, 1);
    EXPECT_EQ(setup.Rig.computation_id, 10);
    // No anchor gives a node for the rig; 101 is the reference node of object 1.
    EXPECT_EQ(setup.Rig.node_id, 101);
    ASSERT_EQ(setup.GetWinchCount(), 3); // 111, 112 and the 0 of anchor 4, which keeps no node
    EXPECT_EQ(setup.GetWinch(2).node_id, 0);
    // Valid indexes are 0 to 2, and the one past the end throws.
    EXPECT_THROW(setup.GetWinch(3), CInvalidArgException);
    EXPECT_EQ(setup.OperationType, 1); // tugs were found
    ASSERT_EQ(setup.GetTugCount(), 2); // -9 (anchor 1), 2; object 9 is over the objects' count
    EXPECT_EQ(setup.GetTug(0).object_id, 0);
    EXPECT_EQ(setup.GetTug(1).object_id, 2);
    ASSERT_NE(setup.FindWinchOfAnchor(2), nullptr);
    EXPECT_EQ(setup.FindWinchOfAnchor(2)->node_id, 112);

    // Anchors 3 and 5 both end as Not Assigned with colour 11 but differ in the tug: 3 keeps the
    // id of a tug that exists, 5 loses that of the unknown object 9.
    const struct
    {
        int id;
        const char* text;
        int colour;
        int tug;
    } expected[] = {{1, "Not Assigned", 11, kNoTug},
                    {2, "Transit", 4, 2},
                    {3, "Not Assigned", 11, 2},
                    {4, "Free", 1, kNoTug},
                    {5, "Not Assigned", 11, kNoTug}};
    for (const auto& e : expected)
    {
        sAnchorDef& a = *setup.anchor_defs.FindById(e.id);
        EXPECT_EQ(GetAnchorStateText(a), e.text) << e.id;
        EXPECT_EQ(GetColorIndex(a), e.colour) << e.id;
        EXPECT_EQ(TugObjectId(a), e.tug) << e.id;
        // The operation type found by the update is also marked on every anchor, including those
        // without a tug.
        EXPECT_TRUE(a.flags & TUG_OPERATION);
    }

    // With one object only, one vessel: every anchor without winch node is free.
    CObjDefList single;
    // A copy goes into the new list, because the original belongs to d.objects.
    single.Adopt(CObjDefList::NewCopy(*d.objects.FindById(1)));
    CAnchors one;
    one.anchor_defs.AddTail(anchor(1, DROPPED, 0, 0));
    one.anchor_defs.AddTail(anchor(2, DROPPED, 111, 0));
    // The computations and nodes of the tugs are still passed in, so it is the object list alone
    // that leads to operation type 0.
    one.UpdateFromDefinitions(single, d.computations, d.nodes);
    EXPECT_EQ(one.OperationType, 0);
    EXPECT_EQ(GetAnchorStateText(*one.anchor_defs.FindById(1)), "Free");
    EXPECT_EQ(GetAnchorStateText(*one.anchor_defs.FindById(2)), "Dropped");

    // Hook-up: a dropped anchor with rig, computation and winch reads connected.
    CAnchors hook;
    hook.anchor_defs.AddTail(anchor(1, DROPPED, 111, 0));
    SetDropLocation(*hook.anchor_defs.FindById(1), 5.0, 6.0);
    hook.anchor_defs.AddTail(anchor(2, 0, 112, 2));
    hook.UpdateFromDefinitions(d.objects, d.computations, d.nodes);
    hook.SetOperationType(2);
    // The state depends on the operation type as well, so the update runs again after the change
    // to hook-up.
    hook.UpdateFromDefinitions(d.objects, d.computations, d.nodes);
    sAnchorDef& h = *hook.anchor_defs.FindById(1);
    EXPECT_EQ(GetAnchorStateText(h), "Dropped (Connected)");
    // The placeholder given for the tug must not appear, since a connected anchor hangs on the
    // rig.
    EXPECT_EQ(GetAnchorStateMessage(h, "Rig", "---"), "Dropped anchor A1 is connected to rig Rig");
}

TEST(AnchorStates, PurgeKeepsNamedAnchorsWithValidIds)
{
    CAnchors setup;
    // Ids 0 and 201 lie just outside the accepted 1 to 200, and a name made of blanks and tabs
    // counts as empty, so two of the five remain.
    for (auto [id, name] : {std::pair{0, "zero"}, {1, "one"}, {200, "max"}, {201, "over"}, {5, "  \t"}})
        setup.anchor_defs.AddTail(AnchorRecord(id, name));
    // An easting of 1e21 is no usable coordinate. Purging then clears the location as a pair, so
    // the northing goes from 7 to 0 although it was in range itself.
    SetDropLocation(*setup.anchor_defs.FindById(1), 1e21, 7.0);
    SetPlannedLocation(*setup.anchor_defs.FindById(200), 3.0, 4.0);
    setup.PurgeAnchorDefs();
    std::vector<std::string> names;
    EXPECT_EQ(setup.GetAnchorNames(&names), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"one", "max"}));
    // Looked up again by id, since purging takes records out of the list.
    EXPECT_EQ(DropNorthing(*setup.anchor_defs.FindById(1)), 0.0);
    EXPECT_EQ(PlannedEasting(*setup.anchor_defs.FindById(200)), 3.0);
}
