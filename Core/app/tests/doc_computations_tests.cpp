#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "Core/app/tests/fake_computation_set_host.h"
#include "libraries/core/QLog.h"
#include "libraries/database/AdjustDef.h"
#include "platform/mfc/MemFile.h"

using namespace Rux::App;

namespace
{
// Two rigid bodies (vessel 1 with node 101, ROV 2 with node 201) and a tow
// fish (type 1, not a rigid body). Systems: 1 satellite navigation, 2 position
// navigation, 3 a reference station. The GNSS observations sit on the vessel,
// the position-navigation ones on the ROV and the fish: every object, rigid
// or not, gets computations; only the observation slots are for rigid bodies.
void FillComputationFixture(CObjDefList& objectList, CNodeDefList& nodes, CSysDefList& systems,
                            CObsDefList& observations)
{
    struct Obj
    {
        int id, type;
        const char* name;
    } objects[] = {{1, 0, "Vessel"}, {2, 0, "ROV"}, {3, 1, "Fish"}};
    for (const Obj& o : objects)
        doctest_template::AddTemplateObject(objectList, o.id, o.type, o.name);
    for (auto [id, object] : {std::pair{101, 1}, std::pair{201, 2}, std::pair{301, 3}})
    {
        auto n = CNodeDefList::NewRecord();
        n->id = id;
        n->objectId = object;
        nodes.AddTail(n.release());
    }
    doctest_template::AddTemplateSystem(systems, 1, 11, 100001, "GNSS");
    doctest_template::AddTemplateSystem(systems, 2, 12, 100001, "Position Nav");
    doctest_template::AddTemplateSystem(systems, 3, 20, 100001, "Reference Station");
    struct Obs
    {
        int id, system, type, from;
    } obs[] = {
        {1000001, 1, 20, 101}, // pseudo-range on the vessel
        {1000002, 1, 22, 101}, // carrier phase on the vessel
        {1000003, 3, 33, 0},   // differential correction of another system
        {1000004, 2, 30, 201}, // latitude on the ROV
        {1000005, 2, 31, 201}, // longitude on the ROV
        {1000006, 1, 46, 101}, // pitch: not a navigation type
        {1000007, 2, 68, 301}, // easting on the fish
    };
    for (const Obs& o : obs)
    {
        auto r = CObsDefList::NewRecord();
        r->id = o.id;
        r->systemId = o.system;
        r->type = o.type;
        r->fromNode = o.from;
        observations.AddTail(r.release());
    }
}

void FillComputationFixture(CControllerDoc& doc)
{
    FillComputationFixture(DocAccess::objects(doc), DocAccess::nodes(doc), DocAccess::systems(doc),
                           DocAccess::observations(doc));
}

void FillComputationFixture(FakeComputationSet& f)
{
    FillComputationFixture(f.objects, f.nodes, f.systems, f.observations);
}

std::vector<int> ActiveIds(const CAdjustDef& computation)
{
    std::vector<int> ids;
    for (const sAdjObsEntry* e : computation.Entries())
        if (IsEntryActive(e) && e->obs)
            ids.push_back(e->obs->id);
    std::sort(ids.begin(), ids.end());
    return ids;
}
} // namespace

TEST(DocComputations, DefaultComputationsPerObjectAndNavigationSystem)
{
    FakeComputationSet f;
    FillComputationFixture(f);
    EXPECT_EQ(f.set.RebuildComputations(), 3);
    EXPECT_TRUE(f.set.ComputationsAutoBuilt());
    ASSERT_EQ(f.computations.GetCount(), 3);
    // Built, they are the template's: it is to be saved.
    EXPECT_EQ(f.setHost.modified, 1);

    // The vessel's satellite system, with every differential correction; the
    // vessel has no position-navigation observation and the ROV no GNSS one,
    // so those pairs give nothing (a correction alone does not make one).
    const CAdjustDef* gnss = f.computations.GetAt(0);
    EXPECT_EQ(std::string(gnss->GetName().GetString()), "GNSS");
    EXPECT_EQ(gnss->GetId(), 1);
    EXPECT_EQ(ActiveIds(*gnss), (std::vector<int>{1000001, 1000002, 1000003}));

    const CAdjustDef* position = f.computations.GetAt(1);
    EXPECT_EQ(std::string(position->GetName().GetString()), "Position Nav");
    EXPECT_EQ(position->GetId(), 2);
    EXPECT_EQ(ActiveIds(*position), (std::vector<int>{1000004, 1000005}));

    const CAdjustDef* fish = f.computations.GetAt(2);
    EXPECT_EQ(std::string(fish->GetName().GetString()), "Position Nav");
    EXPECT_EQ(fish->GetId(), 3);
    // Numbered in list order: the first is the priority computation.
    EXPECT_EQ(gnss->Record().priority, 0);
    EXPECT_EQ(position->Record().priority, 1);
    EXPECT_EQ(fish->Record().priority, 2);
    EXPECT_EQ(ActiveIds(*fish), (std::vector<int>{1000007}));
}

TEST(DocComputations, ObservationSlotsOfRigidBodiesAtRebuild)
{
    FakeComputationSet f;
    FillComputationFixture(f);
    sObjDef* vessel = f.objects.GetAt(0);
    vessel->headingObs[0] = 0;
    vessel->headingObs[1] = 1000006;
    vessel->attitudeObs[0] = 1000006;
    vessel->attitudeObs[1] = 12;
    vessel->heaveObs[0] = 0;
    sObjDef* fish = f.objects.GetAt(2);
    fish->headingObs[0] = 0;
    f.set.RebuildComputations();
    struct Case
    {
        const char* slot;
        int32_t value, expected;
    } cases[] = {
        {"primary heading 0", vessel->headingObs[0], -1},
        {"secondary heading kept", vessel->headingObs[1], 1000006},
        {"primary attitude kept", vessel->attitudeObs[0], 1000006},
        {"secondary attitude below the first id", vessel->attitudeObs[1], -2},
        {"heave 0", vessel->heaveObs[0], -2},
        {"not a rigid body: unchanged", fish->headingObs[0], 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.slot;
}

TEST(DocComputations, StoredComputationsAreReadAndKept)
{
    // A stored list written as the database keeps it, in the current block.
    std::vector<BYTE> block;
    {
        CAdjDefList stored;
        auto* adj = new CAdjustDef(7, CString("Stored"));
        stored.AddTail(adj);
        CMemFile out;
        stored.WriteBlock(out);
        const ULONGLONG size = out.GetLength();
        BYTE* bytes = out.Detach();
        block.assign(bytes, bytes + size);
        free(bytes);
    }
    struct Case
    {
        const char* name;
        size_t cut;
        int expected;
    } cases[] = {{"whole block", 0, 1}, {"block cut inside the record", 40, 0}};
    for (const Case& c : cases)
    {
        CControllerDoc doc;
        FillComputationFixture(doc);
        std::vector<BYTE> data(block.begin(), block.end() - std::ptrdiff_t(std::min(c.cut, block.size())));
        DocAccess::settingsBlocks(doc).Set(34, data);
        EXPECT_EQ(doc.ComputationSet().ReadComputationList(), c.expected) << c.name;
        doc.ComputationSet().RebuildComputations();
        if (c.expected)
        {
            // A template with computations gets no default ones.
            ASSERT_EQ(DocAccess::computations(doc).GetCount(), 1) << c.name;
            EXPECT_EQ(std::string(DocAccess::computations(doc).GetAt(0)->GetName().GetString()), "Stored");
            EXPECT_FALSE(doc.ComputationSet().ComputationsAutoBuilt());
        }
        else
        {
            EXPECT_EQ(DocAccess::computations(doc).GetCount(), 3) << c.name;
        }
    }
}

TEST(DocComputations, DraftSensorCountIsCutToTen)
{
    for (auto [stored, expected] : {std::pair{12, 10}, std::pair{10, 10}, std::pair{4, 4}})
    {
        CControllerDoc doc;
        DocAccess::registry(doc).maximumDraftSensorCount = stored;
        doc.ComputationSet().RebuildComputations();
        EXPECT_EQ(DocAccess::registry(doc).maximumDraftSensorCount, expected) << stored;
    }
}

namespace
{
// Subsystems that note each call and place the approximate position.
class NotingSubsystems : public IDocumentSubsystems
{
public:
    void SetUpLegacyDatum(CHdrList&, const CSysDefList&, CNodeDefList& nodes) override
    {
        calls.push_back("datum");
        nodesAtDatum = nodes.GetCount();
    }
    bool ApproximatePositionToReference(const sApproximatePosition& position, double xyz[3]) override
    {
        calls.push_back("position");
        xyz[0] = position.longitude * 2;
        xyz[1] = position.latitude * 2;
        xyz[2] = 7.0;
        return place;
    }
    void SetUpSurveyLineTransformation(CSession&) override { calls.push_back("survey line"); }
    void RefreshEchosounderDialog(const CEsDtmDefList&) override { calls.push_back("echosounder dialog"); }
    std::vector<std::string> calls;
    int nodesAtDatum = 0;
    bool place = true;
};
} // namespace

TEST(DocComputations, ReferencePointOfDefaultComputations)
{
    struct Case
    {
        const char* name;
        bool wired, place;
        int sync;
        double x, y, z;
        int kind, format;
        // Each computation left without a point is told, by its name.
        bool told;
    } cases[] = {
        // Without a datum front end the reference point stays as created.
        {"default subsystems", false, false, 0, 0, 0, 0, 0, 0, true},
        {"no transformation", true, false, 0, 0, 0, 0, 0, 0, true},
        {"placed approximate position", true, true, 0, 8, 6, 7, 2, 25, false},
        // Synchronised: the first computation's point is shared by the later.
        {"synchronised", true, true, 1, 8, 6, 7, 2, 25, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CControllerDoc doc;
        FillComputationFixture(doc);
        NotingSubsystems subsystems;
        subsystems.place = c.place;
        if (c.wired)
            DocAccess::subsystems(doc) = &subsystems;
        DocAccess::registry(doc).syncApproximatePosition = c.sync;
        DocAccess::registry(doc).latApproximatePosition = 3;
        DocAccess::registry(doc).lonApproximatePosition = 4;
        std::vector<std::string> logged;
        const int level = QLog::SetLevel(2);
        const int flags = QLog::SetFlags(QLog::FlagSignal);
        {
            QLog::EntrySignalType::ScopedConnection connection = QLog::EntrySignal.connect(
                [&](const CRUXTime&, QLog::eSeverity, const std::string& text) { logged.push_back(text); });
            doc.ComputationSet().RebuildComputations();
        }
        QLog::SetFlags(flags);
        QLog::SetLevel(level);
        ASSERT_EQ(DocAccess::computations(doc).GetCount(), 3);
        std::vector<std::string> told;
        for (const std::string& line : logged)
            if (line.find("The approximate position (latitude 3.00000000, longitude 4.00000000, height 0.0) cannot be "
                          "converted with the survey's datum and projection") != std::string::npos)
                told.push_back(line);
        ASSERT_EQ(told.size(), c.told ? 3u : 0u) << ::testing::PrintToString(logged);
        for (int i = 0; i < 3; ++i)
        {
            const sAdjustDef& r = DocAccess::computations(doc).GetAt(i)->Record();
            EXPECT_EQ(r.refX, c.x);
            EXPECT_EQ(r.refY, c.y);
            EXPECT_EQ(r.refZ, c.z);
            EXPECT_EQ(r.refKind, c.kind);
            EXPECT_EQ(r.refFormat1, c.format);
            if (c.told)
            {
                EXPECT_NE(told[size_t(i)].find("computation '" +
                                               std::string(DocAccess::computations(doc).GetAt(i)->GetName().str()) +
                                               "' has no approximate position"),
                          std::string::npos)
                    << told[size_t(i)];
            }
        }
        // Only the first asks the datum front end when the point is shared.
        if (c.wired)
        {
            EXPECT_EQ(subsystems.calls.size(), c.sync ? 1u : 3u);
        }
    }
}

TEST(DocComputations, OpenCallsTheSubsystemsInItsOrder)
{
    doctest_fixture::BoxScope boxes;
    doctest_fixture::ScratchDir dir;
    const std::string path = dir.File("survey.db");
    ASSERT_TRUE(doctest_template::WriteTemplate(path));
    CControllerDoc doc;
    NotingSubsystems subsystems;
    subsystems.place = false;
    DocAccess::subsystems(doc) = &subsystems;
    sOpenOptions options;
    options.templateRunMode = RunModeReplay;
    ASSERT_TRUE(doc.OnOpenDocument(path, options));
    // The datum is set up from the lists as read; the first default
    // computation has no point to share and asks for the approximate position.
    EXPECT_GT(subsystems.nodesAtDatum, 0);
    EXPECT_EQ(subsystems.calls, (std::vector<std::string>{"datum", "survey line", "position", "echosounder dialog"}));
    EXPECT_EQ(DocAccess::computations(doc).GetCount(), 1);
}
