#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentMessages.h"
#include "Core/app/RunPlanFromDocument.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "Core/app/tests/fake_computation_setup_host.h"
#include "libraries/database/AdjustDef.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/worker/RunPlan.h"

using namespace Rux::App;

namespace
{
// Vessel (1, node 20001), ROV (2, node 20002) and a streamer (3, type 1,
// nodes 20003 and 20004), with position, height and vertical-link
// observations that the cases below combine into computations; on a
// document's lists or on lists of the test's own.
struct SetupLists
{
    CObjDefList& objects;
    CNodeDefList& nodes;
    CSysDefList& systems;
    CObsDefList& observations;
    CAdjDefList& computations;
    CComputationLists& lists;

    void Fill()
    {
        struct Obj
        {
            int id, type;
            const char* name;
        } objectRecords[] = {{1, 0, "Vessel"}, {2, 0, "ROV"}, {3, 1, "Streamer"}};
        for (const Obj& o : objectRecords)
            doctest_template::AddTemplateObject(objects, o.id, o.type, o.name);
        for (auto [id, object] : {std::pair{20001, 1}, std::pair{20002, 2}, std::pair{20003, 3}, std::pair{20004, 3}})
        {
            auto n = CNodeDefList::NewRecord();
            n->id = id;
            n->objectId = object;
            n->type = 3; // a movable node
            nodes.AddTail(n.release());
        }
        for (int system = 1; system <= 4; ++system)
            doctest_template::AddTemplateSystem(systems, system, 12, 100001, "Sensor");
        struct Obs
        {
            int id, system, type, from, to;
            const char* name;
        } obs[] = {
            {1000001, 1, 30, 20001, 0, "Latitude"},      {1000002, 1, 31, 20001, 0, "Longitude"},
            {1000003, 1, 32, 20001, 0, "Vessel height"}, {1000004, 2, 32, 20001, 0, "Vessel height 2"},
            {1000005, 3, 32, 20002, 0, "ROV height"},    {1000006, 4, 45, 20001, 20002, "Umbilical"},
            {1000007, 3, 32, 20003, 0, "Streamer head"}, {1000008, 4, 32, 20004, 0, "Streamer tail"},
        };
        for (const Obs& o : obs)
        {
            auto r = CObsDefList::NewRecord();
            r->id = o.id;
            r->systemId = o.system;
            r->type = o.type;
            r->fromNode = o.from;
            r->toNode = o.to;
            std::strncpy(r->name, o.name, sizeof r->name - 1);
            observations.AddTail(r.release());
        }
    }

    CAdjustDef* AddComputation(int id, const char* name, std::initializer_list<int> enabled, int status = 0,
                               int priority = 0)
    {
        auto* c = new CAdjustDef(id, CString(name));
        c->SetLists(&objects, &systems, &observations, &nodes, &lists.m_positionFilters, &lists.m_tides);
        for (int obsId : enabled)
            c->EnableObservation(observations.FindById(obsId));
        c->Record().status = status;
        c->Record().priority = priority;
        computations.AddTail(c);
        return c;
    }
};

// The setup fixture on a document.
struct SetupFixture
{
    CControllerDoc doc;
    SetupLists setupLists{DocAccess::objects(doc),      DocAccess::nodes(doc),        DocAccess::systems(doc),
                          DocAccess::observations(doc), DocAccess::computations(doc), doc.ComputationLists()};

    SetupFixture() { setupLists.Fill(); }
    CAdjustDef* AddComputation(int id, const char* name, std::initializer_list<int> enabled, int status = 0,
                               int priority = 0)
    {
        return setupLists.AddComputation(id, name, enabled, status, priority);
    }
};

// The setup fixture on the setup part alone, over a fake host.
struct SetupBench
{
    FakeComputationSetupBench bench;
    SetupLists setupLists{bench.objects,      bench.nodes,        bench.systems,
                          bench.observations, bench.computations, bench.lists};

    SetupBench() { setupLists.Fill(); }
};

std::string SetupText(const char* format, std::initializer_list<std::string> values)
{
    std::string text = format;
    for (const std::string& v : values)
        text.replace(text.find("%s"), 2, v);
    return text;
}

// Records what the document asks of the program around it and edits the
// setup copies as an operator would.
class RecordingTools : public IDocumentTools
{
public:
    bool RunComputationSetup(sComputationSetupCopies& copies, int page, bool shortcut) override
    {
        runs.push_back({page, shortcut});
        seenComputations = copies.computations.GetCount();
        seenSelectedText = selectedText;
        if (copies.computations.GetCount() > 0)
            std::strncpy(copies.computations.GetAt(0)->Record().name, "Edited", 10);
        if (!copies.dredgeHeadPairs.empty())
            copies.dredgeHeadPairs[0].pair.Model().Create(1.0, 1.0, editedCellCount, 1);
        return answerOk;
    }
    void SelectComputationText(const std::string& name) override { selectedText = name; }
    void FillComputationCombo(const CAdjDefList& computations) override
    {
        refilledWith = computations.GetCount() ? computations.GetAt(0)->GetName().str() : "";
    }

    bool answerOk = true;
    int editedCellCount = 7;
    std::vector<std::pair<int, bool>> runs;
    int seenComputations = -1;
    std::string selectedText, seenSelectedText, refilledWith;
};
} // namespace

// The height check of one computation: an object without height, an object
// with two, a streamer (which may have several), a connected pair that both
// have a height (reported once for the pair) and a well-defined object.
TEST(DocComputationSetup, HeightCheckOfOneComputation)
{
    SetupFixture f;
    struct Case
    {
        const char* name;
        std::vector<int> observations;
        uint32_t flags;
        std::string text;
    } cases[] = {
        {"no height", {1000001, 1000002}, 0x10, SetupText(DocText::kObjectWithoutHeight, {"no height", "Vessel"})},
        {"two heights",
         {1000001, 1000003, 1000004},
         0x20,
         SetupText(DocText::kSeveralHeights, {"two heights", "Vessel"})},
        {"streamer", {1000007, 1000008}, 0, ""},
        {"connected",
         {1000003, 1000005, 1000006},
         0x20,
         SetupText(DocText::kConnectedHeights, {"connected", "Vessel", "ROV", "Umbilical"})},
        {"one height", {1000001, 1000003}, 0, ""},
    };
    int id = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CAdjustDef* computation = f.AddComputation(id++, c.name, {});
        for (int obsId : c.observations)
            computation->EnableObservation(DocAccess::observations(f.doc).FindById(obsId));
        std::string text = "left over";
        uint32_t flags = 0xFF;
        CComputationSetup::CheckComputationHeights(*computation, &DocAccess::header(f.doc), &DocAccess::objects(f.doc),
                                                   &DocAccess::observations(f.doc), &DocAccess::nodes(f.doc), text,
                                                   flags);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(text, c.text);
    }
    // Missing lists give no messages.
    std::string text;
    uint32_t flags = 0;
    EXPECT_FALSE(CComputationSetup::CheckComputationHeights(*DocAccess::computations(f.doc).GetAt(0), nullptr, nullptr,
                                                            nullptr, nullptr, text, flags));
    EXPECT_TRUE(text.empty());
}

// Only computations at the first status level are recommended, with the
// priority-only flag only the priority computation; the recommendation names
// the first such computation and opens the setup on its first page.
TEST(DocComputationSetup, RecommendationOfTheFirstComputationWithoutHeight)
{
    SetupBench f;
    f.setupLists.AddComputation(1, "Backup", {1000001, 1000002}, 1, 0);    // no height, second level
    f.setupLists.AddComputation(2, "Secondary", {1000001, 1000002}, 0, 1); // no height
    f.setupLists.AddComputation(3, "Priority", {1000001, 1000003}, 0, 0);  // fine
    RecordingTools tools;
    tools.answerOk = false;
    f.bench.setupHost.tools = &tools;
    doctest_fixture::BoxScope boxes;

    EXPECT_FALSE(f.bench.setup.RecommendComputationHeights(true));
    EXPECT_TRUE(boxes.boxes->Shown().empty());
    EXPECT_TRUE(tools.runs.empty());

    EXPECT_TRUE(f.bench.setup.RecommendComputationHeights(false));
    const auto shown = boxes.boxes->Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, SetupText(DocText::kComputationWithoutHeight, {"Secondary"}));
    EXPECT_EQ(shown[0].caption, CComputationSetup::kHeightRecommendationCaption);
    ASSERT_EQ(tools.runs.size(), 1u);
    EXPECT_EQ(tools.runs[0], (std::pair<int, bool>{0, false}));
}

// The setup edits copies: OK takes them into the document, Cancel leaves it
// as it was. The combo shows the priority computation while the dialog is up
// and is refilled afterwards either way.
TEST(DocComputationSetup, SetupWorksOnCopies)
{
    for (bool ok : {false, true})
    {
        SCOPED_TRACE(ok);
        SetupFixture f;
        f.AddComputation(1, "Priority", {1000001, 1000003}, 0, 0);
        DocAccess::operations(f.doc).dredgeHeadPairs = {{1, 5, "Dredger", {}}};
        DocAccess::operations(f.doc).dredgeHeadPairs[0].pair.Model().Create(1.0, 1.0, 3, 1);
        RecordingTools tools;
        tools.answerOk = ok;
        DocAccess::tools(f.doc) = &tools;

        EXPECT_EQ(f.doc.ComputationSetup().ExecuteComputationSetup(4, true), ok);
        // Dredge-head edits survive a cancelled setup as well as an applied one.
        ASSERT_EQ(DocAccess::operations(f.doc).dredgeHeadPairs.size(), 1u);
        EXPECT_EQ(DocAccess::operations(f.doc).dredgeHeadPairs[0].CellCount(), 7);
        EXPECT_EQ(DocAccess::operations(f.doc).dredgeHeadPairs[0].objectName, "Dredger");

        ASSERT_EQ(tools.runs.size(), 1u);
        EXPECT_EQ(tools.runs[0], (std::pair<int, bool>{4, true}));
        EXPECT_EQ(tools.seenComputations, 1);
        EXPECT_EQ(tools.seenSelectedText, "Priority");
        EXPECT_FALSE(f.doc.ComputationSetup().IsComputationSetupOpen());
        const std::string name = DocAccess::computations(f.doc).GetAt(0)->GetName().str();
        EXPECT_EQ(name, ok ? "Edited" : "Priority");
        EXPECT_EQ(tools.refilledWith, name);
        if (ok)
        {
            // The taken computation works on the document's own lists.
            EXPECT_TRUE(DocAccess::computations(f.doc).GetAt(0)->IsObsIdActive(1000003));
            EXPECT_NE(DocAccess::positionFilters(f.doc).Find(1, 1), nullptr);
        }
    }
}

TEST(DocComputationSetup, DefaultApproximatePosition)
{
    CControllerDoc doc;
    DocAccess::defaultApproximateLatitude(doc) = 52.5;
    DocAccess::defaultApproximateLongitude(doc) = 4.25;
    sApproxPositionRecord record;
    std::memset(&record, 0x5A, sizeof record);
    doc.ComputationSetup().GetDefaultApproximatePosition(record);
    EXPECT_EQ(record.latitude, 52.5);
    EXPECT_EQ(record.longitude, 4.25);
    EXPECT_EQ(record.format, 0x00190100u);
    EXPECT_EQ(record.height, 0.0);
    for (double v : record.values)
        EXPECT_EQ(v, 0.0);
}

// The dialog starts from the registry's approximate position; the configured
// format stays unless the registry names one. Cancelled, nothing is applied.
TEST(DocComputationSetup, SetupStartsFromTheRegistrysApproximatePosition)
{
    class PositionTools : public IDocumentTools
    {
    public:
        bool RunComputationSetup(sComputationSetupCopies& copies, int, bool) override
        {
            seen = copies.approximatePosition;
            return false;
        }
        sApproxPositionRecord seen{};
    };
    struct Case
    {
        unsigned char format;
        uint32_t expected;
    } cases[] = {{0, 0x00190100u}, {7, 0x00190107u}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.format));
        SetupBench f;
        f.bench.setupHost.approximatePosition.latitude = 52.5;
        f.bench.setupHost.approximatePosition.longitude = 4.25;
        f.bench.setupHost.approximatePosition.format = c.format;
        PositionTools tools;
        f.bench.setupHost.tools = &tools;
        EXPECT_FALSE(f.bench.setup.ExecuteComputationSetup(0, false));
        EXPECT_EQ(tools.seen.latitude, 52.5);
        EXPECT_EQ(tools.seen.longitude, 4.25);
        EXPECT_EQ(tools.seen.format, c.expected);
        EXPECT_TRUE(f.bench.setupHost.applied.empty());
    }
}

// The worker's run plan copies the computations with entries that point into
// the plan's own observations and nodes: the document's lists, which the open
// of the next database frees while the worker still writes from the plan,
// are never reached through it.
TEST(DocComputationSetup, TheRunPlansComputationsPointIntoItsOwnLists)
{
    SetupFixture f;
    f.AddComputation(1, "Vessel", {1000001, 1000002, 1000006});
    const auto plan = MakeRunPlan(f.doc);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->computations.GetCount(), 1);
    const auto holds = [](const auto& list, const void* record) {
        for (const auto* r : list)
            if (r == record)
                return true;
        return false;
    };
    const CAdjustDef* c = plan->computations.GetAt(0);
    ASSERT_EQ(c->Entries().size(), 3u);
    int nodes = 0;
    for (const sAdjObsEntry* e : c->Entries())
    {
        ASSERT_NE(e->obs, nullptr);
        EXPECT_TRUE(holds(plan->observations, e->obs)) << e->obs->id;
        EXPECT_FALSE(holds(DocAccess::observations(f.doc), e->obs)) << e->obs->id;
        for (const sNodeDef* n : {e->fromNode, e->toNode})
        {
            if (!n)
                continue;
            ++nodes;
            EXPECT_TRUE(holds(plan->nodes, n)) << n->id;
            EXPECT_FALSE(holds(DocAccess::nodes(f.doc), n)) << n->id;
        }
    }
    // Both ends of the umbilical and the vessel's node of the other two.
    EXPECT_EQ(nodes, 4);
}

// The worker takes its run plans under the document mutex while the operator
// opens the computation setup, which works out the computations' flags anew:
// the plan never copies a computation while its flags are being written
// (ThreadSanitizer reports a race on the computations otherwise). The plans
// are taken as the worker takes them, on a thread of their own.
TEST(DocComputationSetup, OpeningTheSetupWhileTheWorkerTakesRunPlansShareNoComputation)
{
    SetupFixture f;
    f.AddComputation(1, "Priority", {1000001, 1000003, 1000006}, 0, 0);
    f.AddComputation(2, "ROV", {1000005, 1000006}, 0, 1);
    RecordingTools tools;
    tools.answerOk = false;
    DocAccess::tools(f.doc) = &tools;

    // Stale flags, which the setup works out again.
    for (int i = 0; i < DocAccess::computations(f.doc).GetCount(); ++i)
        DocAccess::computations(f.doc).GetAt(i)->Record().obsKinds |= 0x20u;

    std::atomic<bool> stop{false};
    std::atomic<int> plans{0};
    std::thread worker([&] {
        while (!stop.load())
        {
            CDocumentLock lock(f.doc.Mutex(), false);
            if (lock && MakeRunPlan(f.doc)->computations.GetCount() == 2)
                plans.fetch_add(1);
        }
    });
    // Until the worker has taken plans before and after the setup was opened.
    for (int opened = 0; opened < 20 || plans.load() < 2; ++opened)
        f.doc.ComputationSetup().ExecuteComputationSetup(0, false);
    stop = true;
    worker.join();

    EXPECT_GE(plans.load(), 2);
    // Both computations hold a height observation of a vessel's node and no
    // height aiding.
    for (int i = 0; i < DocAccess::computations(f.doc).GetCount(); ++i)
    {
        CAdjustDef* c = DocAccess::computations(f.doc).GetAt(i);
        EXPECT_EQ(c->Record().obsKinds & 0x30u, 0x10u) << c->GetName().str();
    }
}
