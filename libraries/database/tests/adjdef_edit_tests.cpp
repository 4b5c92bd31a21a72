/*
 * Exercises the edits made to one computation definition and to the list that holds it: age
 * limits, adding and removing systems and objects, height modes, link searches and entry flags.
 * Except for the flag test at the end, a test builds a fresh Vessel, asks it for computations with
 * a given set of active observations, and adds observations, nodes or node links of its own. Node
 * links live in a header list that is passed to the searches along with the object and node lists.
 * Expected results lean on the sample's ids: object 1 is the vessel, 2 the fish and 3 the
 * streamer.
 */
#include <gtest/gtest.h>

#include <map>

#include "libraries/database/AdjDefList.h"
#include "libraries/database/DefTreeItems.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/tests/vessel_sample.h"

using namespace vesseltest;

namespace
{

// Node links of the header list: 112-byte payloads, the two node ids first.
void AddNodeLink(CHdrList& header, int first, int second)
{
    // Zero-filled, so that the bytes behind the two ids are the same in each record.
    uint8_t payload[112] = {};
    // Copied byte by byte because the payload is a raw buffer: the first id takes bytes 0 to 3,
    // the second bytes 4 to 7. Which id comes first matters, as some searches tell the two ends of
    // a link apart.
    std::memcpy(payload, &first, 4);
    std::memcpy(payload + 4, &second, 4);
    header.AddRecord(HdrId::NodeLink, sizeof payload, payload, -1);
}

} // namespace

// A new lower limit raises ages that are in use but too small, in the computation's entries and in
// the filters of its objects alike. An age of 0 stays 0, and an age already above the limit is
// kept.
TEST(AdjustDefEdit, LowerLimitOnEntriesAndFilters)
{
    Vessel v;
    CFiltDefList filters;
    CAdjustDef* a = v.Computation(Join({kAntennaA, kUsbl}));
    // ApplyLowerLimit below receives nothing but the limit, yet it is expected to change filters
    // too, so the computation gets its lists first.
    a->SetLists(&v.objects, &v.systems, &v.observations, &v.nodes, &filters, nullptr);
    struct
    {
        // With a limit of 12 the rows cover the three outcomes: 5 is raised to 12, 0 stays 0 and
        // 20 stays 20. The height row mixes two of them, which shows that the maximum age and the
        // skew age are judged separately.
        int obs;
        float maxAge, skew, expectedAge, expectedSkew;
    } entries[] = {{Vessel::kLatA, 5, 5, 12, 12},
                   {Vessel::kLonA, 0, 0, 0, 0},
                   {Vessel::kHgtA, 5, 0, 12, 0},
                   {Vessel::kUsblX, 20, 20, 20, 20}};
    for (const auto& e : entries)
    {
        a->FindEntry(e.obs)->maxAge = e.maxAge;
        a->FindEntry(e.obs)->skewAge = e.skew;
    }
    // Creates one filter for each object that the entries refer to. It has to run before the Find
    // calls, whose results are used without a null check.
    a->SyncFilterDefs(&filters, &v.objects, &v.nodes);
    ASSERT_EQ(filters.GetCount(), 2); // the vessel and the fish
    sFiltDef* vesselFilter = filters.Find(a->GetId(), 1);
    sFiltDef* fishFilter = filters.Find(a->GetId(), 2);
    // The vessel's stop age of 30 lies above the coming limit and the fish's stop age of 8 below
    // it, so both outcomes for a stop age are seen.
    vesselFilter->startPredictionAge = 10;
    vesselFilter->stopPredictionAge = 30;
    fishFilter->startPredictionAge = 5;
    fishFilter->stopPredictionAge = 8;
    // A limit of 4 or 61 is refused as a whole, not clamped into range: the entry keeps its 5 and
    // the filter its 10.
    for (float refused : {4.0f, 61.0f})
    {
        a->ApplyLowerLimit(refused);
        EXPECT_EQ(a->FindEntry(Vessel::kLatA)->maxAge, 5.0f);
        EXPECT_EQ(vesselFilter->startPredictionAge, 10.0);
    }
    a->ApplyLowerLimit(12.0f);
    for (const auto& e : entries)
    {
        EXPECT_EQ(a->FindEntry(e.obs)->maxAge, e.expectedAge) << e.obs;
        EXPECT_EQ(a->FindEntry(e.obs)->skewAge, e.expectedSkew) << e.obs;
    }
    EXPECT_EQ(vesselFilter->startPredictionAge, 12.0);
    EXPECT_EQ(vesselFilter->stopPredictionAge, 30.0);
    EXPECT_EQ(fishFilter->startPredictionAge, 12.0);
    // The fish's stop age of 8 fell below its raised start age of 12. It is not merely lifted to
    // 12 but moved to 72, so that prediction still stops later than it starts.
    EXPECT_EQ(fishFilter->stopPredictionAge, 72.0);

    // The fish is dropped but still referenced by its not-used entries: its
    // filter stays, and no second one is made.
    a->RemoveObject(v.objects.FindById(2));
    a->SyncFilterDefs(&filters, &v.objects, &v.nodes);
    EXPECT_EQ(filters.GetCount(), 2);
    // With the entries gone nothing refers to either object, so the next sync removes both
    // filters.
    a->RemoveAllEntries();
    a->SyncFilterDefs(&filters, &v.objects, &v.nodes);
    EXPECT_EQ(filters.GetCount(), 0);
}

// For each system added, either its heights or its height aiding become active, not both. Which
// one depends on what the computation already uses.
TEST(AdjustDefEdit, AddSystemFollowsTheHeightMode)
{
    Vessel v;
    CAdjustDef* a = v.Computation({});
    // A GNSS system with a height-aiding observation, nothing active yet.
    Add(v.observations, deftest::Obs(1000100, 11, 40, 101));
    // Nothing is active for system 11 yet, so the aiding observation wins and the antenna's height
    // stays off.
    a->AddSystem(v.systems.FindById(11));
    EXPECT_TRUE(a->IsObsIdActive(Vessel::kLatA));
    EXPECT_TRUE(a->IsObsIdActive(Vessel::kLonA));
    EXPECT_FALSE(a->IsObsIdActive(Vessel::kHgtA));
    EXPECT_TRUE(a->IsObsIdActive(1000100));

    // Heights in use: adding again keeps heights and leaves the aiding out.
    a->SetHeightMode(11, 0);
    a->AddSystem(v.systems.FindById(11));
    EXPECT_TRUE(a->IsObsIdActive(Vessel::kHgtA));
    EXPECT_FALSE(a->IsObsIdActive(1000100));

    // The second antenna's height is checked against the first's.
    a->AddSystem(v.systems.FindById(12), TRUE);
    EXPECT_FALSE(a->IsObsIdActive(Vessel::kHgtB));
    EXPECT_TRUE(a->IsObsIdActive(Vessel::kLatB));

    // USBL dZ between two objects: the fish has its own height aiding.
    CAdjustDef* b = v.Computation({Vessel::kFishAiding});
    b->AddSystem(v.systems.FindById(20), TRUE);
    EXPECT_TRUE(b->IsObsIdActive(Vessel::kUsblX));
    EXPECT_FALSE(b->IsObsIdActive(Vessel::kUsblZ));

    // Removal touches only what belongs to system 20. The fish's height aiding was active before
    // the system was added and must outlive it.
    b->RemoveSystem(v.systems.FindById(20));
    EXPECT_FALSE(b->IsObsIdActive(Vessel::kUsblX));
    EXPECT_TRUE(b->IsObsIdActive(Vessel::kFishAiding));
}

// Checks which objects can be reached from another one over node links, and how an object without
// a height of its own finds one through such a link or through a USBL observation.
TEST(AdjustDefEdit, LinkedObjectsAndHeightSources)
{
    Vessel v;
    // Tow point on the vessel linked to the fish; the streamer hangs on the
    // fish.
    Add(v.nodes, deftest::Node(104, 3, 1));
    Add(v.nodes, deftest::Node(202, 3, 2));
    CHdrList header;
    // The order of the ids gives the link a direction: vessel to fish here, then fish to streamer
    // in the next record.
    AddNodeLink(header, 104, 202);
    AddNodeLink(header, 202, 301);
    CAdjustDef* a = v.Computation(Join({kAntennaA, kUsbl, {Vessel::kFishAiding}}));
    Add(v.observations, deftest::Obs(1000200, 40, 30, 301));
    a->EnableObservation(v.observations.FindById(1000200));

    std::map<int, int> map;
    // The map is keyed by the object found. A search without recursion stores -1 for an object
    // reached over a node link.
    ASSERT_TRUE(a->CollectLinkedObjects(map, 1, &v.objects, &v.nodes, &header, FALSE, FALSE));
    EXPECT_EQ(map, (std::map<int, int>{{2, -1}}));
    // With both switches on, the value is the number of hops instead: the vessel's link reaches
    // the fish at 1, and the fish's link reaches the streamer at 2.
    ASSERT_TRUE(a->CollectLinkedObjects(map, 1, &v.objects, &v.nodes, &header, TRUE, TRUE));
    EXPECT_EQ(map, (std::map<int, int>{{2, 1}, {3, 2}}));
    // The streamer is left out without all types.
    ASSERT_TRUE(a->CollectLinkedObjects(map, 2, &v.objects, &v.nodes, &header, FALSE, FALSE));
    EXPECT_EQ(map, (std::map<int, int>{{1, -1}})); // the fish is the link's second end
    EXPECT_FALSE(a->CollectLinkedObjects(map, 3, &v.objects, &v.nodes, &header, FALSE, FALSE));
    // Without a header list there are no node links to follow, and the search reports that nothing
    // was found.
    EXPECT_FALSE(a->CollectLinkedObjects(map, 1, &v.objects, &v.nodes, nullptr, FALSE, FALSE));

    // These two queries respect direction. The vessel's node 104 stands first in its link and the
    // fish's node 202 second, so the fish is linked from another object while the vessel is only
    // linked to one.
    EXPECT_TRUE(a->ObjectLinkedFrom(2, &v.objects, &v.nodes, &header));
    EXPECT_FALSE(a->ObjectLinkedFrom(1, &v.objects, &v.nodes, &header));
    EXPECT_TRUE(a->ObjectLinkedTo(1, &v.objects, &v.nodes, &header));

    int count = 0, first = 0;
    // Only heights are counted: latitude and longitude of the antenna are active on the vessel
    // too, yet the count is 1 and the first id is the height.
    EXPECT_TRUE(a->CountObjectObservations(1, &v.nodes, -1, &count, &first));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(first, int(Vessel::kHgtA));
    // Passing 11 leaves out the system that supplies the antenna's height, so no height remains
    // for the vessel.
    EXPECT_FALSE(a->CountObjectObservations(1, &v.nodes, 11, &count, &first));
    EXPECT_TRUE(a->CountHeightAiding(2, &v.nodes, -1, &count, &first));
    EXPECT_EQ(first, int(Vessel::kFishAiding));

    // The vessel without its own height: the USBL dZ to the fish, which has
    // height aiding, is the link.
    int obs = 0, link = 0;
    EXPECT_TRUE(a->FindHeightSourceLink(1, &v.objects, &v.nodes, nullptr, -1, &obs, &link));
    EXPECT_EQ(obs, int(Vessel::kUsblZ));
    // System 11 is left out again, so the vessel's own height does not count and the answer has to
    // come over the USBL dZ from the aided fish.
    EXPECT_TRUE(a->HasHeightSource(1, &v.objects, &v.nodes, nullptr, 11, -1));
    EXPECT_TRUE(a->HasHeightAidingSource(1, &v.objects, &v.nodes, nullptr, -1, -1));
    // With the USBL excluded, only the node link to the fish remains.
    a->DisableObservation(v.observations.FindById(Vessel::kUsblZ));
    EXPECT_FALSE(a->HasHeightSource(1, &v.objects, &v.nodes, nullptr, 11, -1));
    EXPECT_TRUE(a->HasHeightSource(1, &v.objects, &v.nodes, &header, 11, -1));
    EXPECT_TRUE(a->FindHeightSourceLink(1, &v.objects, &v.nodes, &header, -1, &obs, &link));
    // An observation id of -1 tells the caller that the height comes over a node link and not over
    // an observation.
    EXPECT_EQ(obs, -1);
}

// Filling a computation with entries must not switch anything on: new entries arrive disabled, but
// take over the ages already set in another computation.
TEST(AdjustDefEdit, PopulateEntriesAndRemoveObject)
{
    Vessel v;
    CAdjustDef* source = v.Computation({Vessel::kGyro});
    source->FindEntry(Vessel::kGyro)->maxAge = 7.5f;
    CAdjustDef* a = v.Computation({Vessel::kRovDepth});
    a->PopulateEntries(&v.computations);
    // Every computation and single-ended observation has an entry.
    for (const sObsDef* o : v.observations)
        EXPECT_NE(a->FindEntry(o->id), nullptr) << o->id;
    EXPECT_EQ(a->FindEntry(Vessel::kGyro)->maxAge, 7.5f); // taken from the other computation
    EXPECT_EQ(a->FindEntry(Vessel::kGyro)->state, kAdjEntryDisabled);
    // ROV depth keeps its state only where the computation uses its system
    // by a computation observation; here it does not.
    EXPECT_EQ(a->FindEntry(Vessel::kRovDepth)->state, kAdjEntryDisabled);

    a->AddSystem(v.systems.FindById(11));
    a->AddSystem(v.systems.FindById(20));
    EXPECT_TRUE(a->UsesObject(2, &v.nodes, FALSE));
    // Dropping the fish disables the USBL observations that end on it, while the vessel's own
    // position stays active.
    a->RemoveObject(v.objects.FindById(2));
    EXPECT_FALSE(a->IsObsIdActive(Vessel::kUsblX));
    EXPECT_TRUE(a->IsObsIdActive(Vessel::kLatA));
}

// Covers the helpers that fill a setup page: combo box rows, tree items, lookups in a computation
// and the prediction age.
TEST(AdjustDefEdit, SetupPageHelpers)
{
    Vessel v;
    CAdjustDef* first = v.Computation(Join({kAntennaA, kUsbl}));
    CAdjustDef* second = v.Computation({Vessel::kLatB});
    std::vector<sAdjComboItem> items;
    // Starts at a value that no call below is expected to return, so an index that was not written
    // would show up.
    int selected = -2;
    // Two computations plus the priority row make 3. Id 0 stands for that row, which is why index
    // 0 is selected.
    EXPECT_EQ(v.computations.FillComboBox(items, &selected, 0, TRUE), 3);
    EXPECT_EQ(items[0].text, CString("From Priority List"));
    EXPECT_EQ(items[0].computation, nullptr);
    EXPECT_EQ(selected, 0);
    v.computations.FillComboBox(items, &selected, second->GetId(), FALSE);
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(items[1].computation, second);
    CAdjDefList empty;
    // An empty list yields no rows at all, not even the priority row that was asked for, and the
    // selection becomes -1.
    EXPECT_EQ(empty.FillComboBox(items, &selected, 0, TRUE), 0);
    EXPECT_EQ(selected, -1);

    CDefTree tree;
    const int root = first->AddToTree(&tree, CDefTree::kRoot, 4);
    // Only computations that use the given observation are added. The second one uses the other
    // antenna, so the tree holds the root and one child.
    v.computations.AddComputationsToTree(&tree, root, Vessel::kLatA, 0);
    ASSERT_EQ(tree.GetCount(), 2);
    EXPECT_EQ(tree.GetAt(0).record, first);
    EXPECT_EQ(tree.GetAt(1).parent, root);

    // The order of the ids passed in decides: 0 and 5 match nothing, and the USBL id comes before
    // the latitude, which is active as well.
    EXPECT_EQ(first->FindListedObservation({0, 5, Vessel::kUsblY, Vessel::kLatA}), int(Vessel::kUsblY));
    EXPECT_EQ(second->FindListedObservation({Vessel::kUsblY}), -1);
    EXPECT_EQ(first->FindReferencedMovableNode(&v.nodes), v.nodes.FindById(101));
    EXPECT_TRUE(first->ReferencesObjectOfNode(201, &v.objects, &v.nodes));
    EXPECT_FALSE(second->ReferencesObjectOfNode(201, &v.objects, &v.nodes));
    CHdrList header;
    AddNodeLink(header, 102, 201);
    // The second computation uses the vessel only; the fish is linked to it.
    EXPECT_FALSE(second->UsesObject(2, &v.nodes, TRUE));
    EXPECT_TRUE(second->UsesObjectOrLinked(2, &v.objects, &v.nodes, &header, TRUE));
    EXPECT_FALSE(second->UsesObjectOrLinked(2, &v.objects, &v.nodes, nullptr, TRUE));
    EXPECT_FALSE(first->ReferencesObjectOrLinked(3, &v.objects, &v.nodes, &header));

    // Prediction age: the own value, else the smallest of 5 s and the used
    // objects' filter starts.
    CFiltDefList filters;
    first->SyncFilterDefs(&filters, &v.objects, &v.nodes);
    EXPECT_FLOAT_EQ(first->GetPredictionAge(nullptr, &v.objects, &v.nodes), 5.0f);
    filters.Find(first->GetId(), 2)->startPredictionAge = 3.0;
    // The fish filter's 3 s is below the 5 s default and wins. The computation's own 20 s, set
    // next, overrides both although it is larger.
    EXPECT_FLOAT_EQ(first->GetPredictionAge(&filters, &v.objects, &v.nodes), 3.0f);
    first->Record().predictionAge = 20.0f;
    EXPECT_FLOAT_EQ(first->GetPredictionAge(&filters, &v.objects, &v.nodes), 20.0f);
}

// Calls on the list reach the entries in all its computations, so two computations with different
// ages for the same observation are compared here.
TEST(AdjustDefEdit, AgesAndHeightModeOverTheList)
{
    Vessel v;
    CAdjustDef* a = v.Computation(kAntennaA);
    CAdjustDef* b = v.Computation(Join({kAntennaA, kAntennaB}));
    a->FindEntry(Vessel::kLatA)->maxAge = 8.0f;
    b->FindEntry(Vessel::kLatA)->maxAge = 12.0f;
    b->FindEntry(Vessel::kLatA)->skewAge = 12.0f;
    EXPECT_FLOAT_EQ(v.computations.GetMinMaxAgeOfType(30, FALSE, TRUE), 8.0f);
    EXPECT_FLOAT_EQ(v.computations.GetMaxAgeOfType(30, FALSE, TRUE), 12.0f);
    b->Record().lowerLimitMaxAge = 10.0f;
    // A skew age that is switched off stays at 0 in the first computation, while the second one's
    // 12 follows the maximum age down to 6. The second one's lower limit of 10 comes down to 6
    // too, as it may not exceed the new age.
    v.computations.SetMaxAgeKeepSkew(v.observations.FindById(Vessel::kLatA), 6.0f);
    EXPECT_FLOAT_EQ(a->FindEntry(Vessel::kLatA)->skewAge, 0.0f);
    EXPECT_FLOAT_EQ(b->FindEntry(Vessel::kLatA)->skewAge, 6.0f);
    EXPECT_FLOAT_EQ(b->Record().lowerLimitMaxAge, 6.0f);

    Add(v.observations, deftest::Obs(1000300, 11, 40, 101));
    // Changing the mode only switches existing entries. The aiding observation is in the
    // observation list but has no entry yet, so the heights go off and nothing replaces them until
    // the entry is added and the mode set again.
    v.computations.SetHeightModeAll(11, 1);
    EXPECT_FALSE(a->IsObsIdActive(Vessel::kHgtA));
    EXPECT_EQ(v.computations.GetHeightModeAll(11, -1, -1), -1); // no aiding entry yet
    a->AddEntry(v.observations.FindById(1000300), nullptr);
    v.computations.SetHeightModeAll(11, 1);
    EXPECT_TRUE(v.computations.AnyUsesHeightAiding(11, -1, -1));
    EXPECT_FALSE(v.computations.AnyUsesHeightObservations(11, -1, -1));
}

// Runs one set of links through the searches that take options and flags. A direct hit is stored
// as -1 for a node link and -2 for an observation.
TEST(AdjustDefEdit, LinkedObjectsByOptions)
{
    Vessel v;
    Add(v.observations, deftest::Obs(1000400, 20, 43, 201, 301)); // fish to streamer
    CAdjustDef* a = v.Computation(Join({kAntennaA, kUsbl, {1000400}}));
    Add(v.nodes, deftest::Node(104, 3, 1));
    Add(v.nodes, deftest::Node(105, 1, 1)); // not movable
    CHdrList header;
    AddNodeLink(header, 104, 201);
    // This link joins the vessel to the streamer through a node that is not movable, so no case
    // may report object 3 with -1.
    AddNodeLink(header, 105, 301);
    using O = LinkSearchOptions;
    // The end option names the end at which the searched object itself must stand. USBL runs from
    // vessel to fish, so the vessel finds nothing at the to end while the fish finds the vessel.
    // In the recursive case observation hops count from 2: fish 2, streamer 3.
    const struct
    {
        const char* what;
        O options;
        int object;
        std::map<int, int> expected;
    } cases[] = {
        {"node links between movable nodes", {O::kLinkByNodeLinks, O::kLinkBothEnds, 0, 0}, 1, {{2, -1}}},
        {"observations", {O::kLinkByObservations, O::kLinkBothEnds, 0, 0}, 1, {{2, -2}}},
        {"the object at the to end only", {O::kLinkByObservations, O::kLinkToEnd, 0, 0}, 1, {}},
        {"the fish at the to end", {O::kLinkByObservations, O::kLinkToEnd, 0, 0}, 2, {{1, -2}}},
        {"streamers left out", {O::kLinkByObservations, O::kLinkFromEnd, 0, 0}, 2, {}},
        {"streamers with all types", {O::kLinkByObservations, O::kLinkFromEnd, O::kLinkAllTypes, 0}, 2, {{3, -2}}},
        {"recursive hops",
         {O::kLinkByObservations | O::kLinkRecursive, O::kLinkBothEnds, O::kLinkAllTypes, 0},
         1,
         {{2, 2}, {3, 3}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::map<int, int> map;
        // The return value has to agree with the map: true exactly when something was found.
        EXPECT_EQ(a->CollectLinkedObjectsEx(map, c.object, &v.objects, &v.nodes, &header, c.options),
                  !c.expected.empty());
        EXPECT_EQ(map, c.expected);
    }
    std::map<int, int> map;
    EXPECT_TRUE(a->CollectNodeLinkedObjectsEx(map, 2, &v.objects, &v.nodes, &header, O{}));
    EXPECT_EQ(map, (std::map<int, int>{{1, -1}}));

    // The search by flags: either end, streamers left out; an observation
    // between two objects outweighs their node link.
    const struct
    {
        const char* what;
        uint32_t flags;
        int object;
        std::map<int, int> expected;
    } byFlags[] = {
        {"node links", O::kLinkByNodeLinks, 1, {{2, -1}}},
        {"observations", O::kLinkByObservations, 2, {{1, -2}}},
        {"both", O::kLinkByNodeLinks | O::kLinkByObservations, 1, {{2, -2}}},
        {"nothing asked", 0, 1, {}},
        {"a streamer is never searched from", O::kLinkByObservations, 3, {}},
    };
    for (const auto& c : byFlags)
    {
        SCOPED_TRACE(c.what);
        std::map<int, int> found{{99, 1}}; // emptied first
        EXPECT_EQ(a->CollectLinkedObjectsWithObs(found, c.object, &v.objects, &v.nodes, &header, c.flags),
                  !c.expected.empty());
        // For the streamer only the false return is checked, not the content of the map.
        if (c.object != 3)
        {
            EXPECT_EQ(found, c.expected);
        }
    }
}

// Bits 0x10 and 0x20 each select an aiding value, 1.5 and -2.5 here. When both are set, 0x30 is
// stored as 0x10 and the first value is used. The low bits pass through unchanged, so 0x27 keeps
// its 7, and 0x7 alone selects no value and gives 0.
TEST(AdjustDefEdit, HeightAidingFlagsKeepOneModeAndItsValue)
{
    const struct
    {
        int flags;
        uint32_t stored;
        float value;
    } cases[] = {
        {0x10, 0x10, 1.5f}, {0x20, 0x20, -2.5f}, {0x30, 0x10, 1.5f}, {0x7, 0x7, 0.0f}, {0x27, 0x27, -2.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        sAdjObsEntry entry{};
        InitObsEntry(&entry);
        SetHeightAidingFlags(&entry, c.flags, 1.5f, -2.5f);
        EXPECT_EQ(entry.flags, c.stored);
        EXPECT_EQ(GetHeightAidingValue(entry), c.value);
        // The value survives the stored form of the entry.
        sAdjObsEntry back{};
        RecordToEntry(EntryToRecord(entry), &back);
        EXPECT_EQ(GetHeightAidingValue(back), c.value);
    }
    SetHeightAidingFlags(nullptr, 0x10, 1, 2); // no entry: nothing to do
}
